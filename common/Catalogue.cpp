// The message catalogues: loading "Data\Message.cat" and "Data\Message2.cat" (one zlib stream
// each), splitting them into numbered lines and looking a line up by its number.
#include "common/Catalogue.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "common/Settings.h"
#include "platform/win32/Files.h"

char* g_pMessageText = nullptr;
char* g_pMessage2Text = nullptr;
DWORD g_aMessageOffset[CATALOGUE_LINES];
DWORD g_aMessage2Offset[CATALOGUE_LINES];

namespace {

void ResetOffsets(DWORD* offsets) {
    for (int i = 0; i < CATALOGUE_LINES; ++i) offsets[i] = CATALOGUE_NO_LINE;
}

// Every entry reads "no line" from the very start, before anything is loaded.
struct OffsetTablesAtStart {
    OffsetTablesAtStart() {
        ResetOffsets(g_aMessageOffset);
        ResetOffsets(g_aMessage2Offset);
    }
} g_offsetTablesAtStart;

void FreeBlock(char** block) {
    if (*block) GlobalFree(*block);
    *block = nullptr;
}

const char* LineOf(const char* text, const DWORD* offsets, int n) {
    static const char kEmpty[] = "";
    if (!text || n < 1 || n >= CATALOGUE_LINES) return kEmpty;
    DWORD offset = offsets[n];
    if (offset == CATALOGUE_NO_LINE || offset >= CATALOGUE_BYTES) return kEmpty;
    return text + offset;
}

}  // namespace

void SplitCatalogueText(char* text, DWORD length, DWORD* offsets) {
    DWORD lineStart = 0;
    int nextEntry = 1;
    DWORD i = 0;
    while (i < length) {
        bool pairFollows = i + 1 < length;
        if (pairFollows && text[i] == '\\' && text[i + 1] == 'n') {
            // A line break written inside a line; it does not end the line.
            text[i] = '\r';
            text[i + 1] = '\n';
            i += 2;
        } else if (pairFollows && text[i] == '\r' && text[i + 1] == '\n') {
            text[i] = '\0';
            text[i + 1] = '\0';
            // The table has room for 2,047 lines; later lines are split but get no entry.
            if (nextEntry < CATALOGUE_LINES) offsets[nextEntry++] = lineStart;
            lineStart = i + 2;
            i += 2;
        } else {
            ++i;
        }
    }
}

int LoadCatalogue(const char* path, char** text, DWORD* offsets) {
    *text = nullptr;
    char* input = static_cast<char*>(GlobalAlloc(GMEM_FIXED, CATALOGUE_BYTES));
    // One byte beyond the 2 MB of text, so that a text filling the block still ends with a NUL.
    char* block = static_cast<char*>(GlobalAlloc(GPTR, CATALOGUE_BYTES + 1));
    if (!input || !block) {
        FreeBlock(&input);
        FreeBlock(&block);
        return 0;
    }
    ResetOffsets(offsets);

    FILE* file = FileOpen(path, "rb");
    if (!file) {
        FreeBlock(&input);
        FreeBlock(&block);
        return 0;
    }
    size_t bytesRead = fread(input, 1, CATALOGUE_BYTES, file);
    fclose(file);
    if (bytesRead == 0) {
        FreeBlock(&input);
        FreeBlock(&block);
        return 0;
    }

    z_stream stream;
    memset(&stream, 0, sizeof stream);
    int result = inflateInit(&stream);
    if (result == Z_OK) {
        stream.next_in = reinterpret_cast<Bytef*>(input);
        stream.avail_in = static_cast<uInt>(bytesRead);
        stream.next_out = reinterpret_cast<Bytef*>(block);
        stream.avail_out = CATALOGUE_BYTES;
        result = inflate(&stream, Z_PARTIAL_FLUSH);
        inflateEnd(&stream);
    }
    FreeBlock(&input);
    if (result != Z_STREAM_END) {
        FreeBlock(&block);
        ResetOffsets(offsets);
        return 0;
    }

    DWORD length = CATALOGUE_BYTES - stream.avail_out;
    block[length] = '\0';
    SplitCatalogueText(block, length, offsets);
    *text = block;
    return 1;
}

int LoadCatalogues() {
    FreeCatalogues();
    char path[512];
    snprintf(path, sizeof path, "%s\\Data\\Message.cat", g_szCurrentDir);
    if (!LoadCatalogue(path, &g_pMessageText, g_aMessageOffset)) return 0;
    snprintf(path, sizeof path, "%s\\Data\\Message2.cat", g_szCurrentDir);
    if (!LoadCatalogue(path, &g_pMessage2Text, g_aMessage2Offset)) {
        FreeCatalogues();
        return 0;
    }
    return 1;
}

void FreeCatalogues() {
    FreeBlock(&g_pMessageText);
    FreeBlock(&g_pMessage2Text);
    ResetOffsets(g_aMessageOffset);
    ResetOffsets(g_aMessage2Offset);
}

const char* CatalogueLine(int n) { return LineOf(g_pMessageText, g_aMessageOffset, n); }

const char* Catalogue2Line(int n) { return LineOf(g_pMessage2Text, g_aMessage2Offset, n); }

// Whether every conversion of a format from the catalogue takes the argument the log passes at
// its place: 'i' an int (d, i, u, x, X, o, c), 's' a text. Flags, a width and a precision are
// fine; '*', '$', length modifiers and anything else are not, nor more conversions than
// arguments. Fewer are fine (arguments left over are ignored).
static bool FormatTakes(const char* format, const char* arguments) {
    const char* next = arguments;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0') ++p;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') ++p;
        }
        if (!*next || !*p) return false;
        bool isInt = strchr("diuxXoc", *p) != nullptr;
        bool isText = *p == 's';
        if ((*next == 'i' && !isInt) || (*next == 's' && !isText) || (!isInt && !isText)) return false;
        ++next;
    }
    return true;
}

const char* CatalogueFormat(int catalogueLine, const char* arguments, const char* builtIn) {
    const char* line = CatalogueLine(catalogueLine);
    if (!*line || !FormatTakes(line, arguments)) return builtIn;
    return line;
}
