// The message catalogues: loading "Data\Message.cat" and "Data\Message2.cat" (one zlib stream
// each), splitting them into numbered lines and looking a line up by its number.
#include "common/Catalogue.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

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
    ResetOffsets(offsets);
    FILE* file = FileOpen(path, "rb");
    if (!file) return 0;
    // The file's first 2 MB are read, into a buffer of the file's size: a catalogue is far
    // smaller than the room it may fill, and the room is not allocated in full.
    long size = -1;
    if (fseek(file, 0, SEEK_END) == 0) size = ftell(file);
    if (size < 0 || fseek(file, 0, SEEK_SET) != 0) {
        fclose(file);
        return 0;
    }
    std::vector<Bytef> input(std::min<size_t>(static_cast<size_t>(size), CATALOGUE_BYTES));
    const size_t bytesRead = input.empty() ? 0 : fread(input.data(), 1, input.size(), file);
    fclose(file);
    if (bytesRead == 0) return 0;

    // The text is inflated into a buffer grown as it fills, up to the 2 MB a catalogue may hold;
    // a stream that does not end within them is refused.
    std::vector<char> inflated(std::min<size_t>(std::max<size_t>(bytesRead * 4, 4096), CATALOGUE_BYTES));
    z_stream stream;
    memset(&stream, 0, sizeof stream);
    int result = inflateInit(&stream);
    if (result != Z_OK) return 0;
    stream.next_in = input.data();
    stream.avail_in = static_cast<uInt>(bytesRead);
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(inflated.data()) + stream.total_out;
        stream.avail_out = static_cast<uInt>(inflated.size() - stream.total_out);
        result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_STREAM_END || (result != Z_OK && result != Z_BUF_ERROR)) break;
        // Room left over with the stream unfinished: the input ended early.
        if (stream.avail_out > 0 || inflated.size() == CATALOGUE_BYTES) break;
        // Grown by a plain copy into a new buffer: a vector's own growth moves the text through
        // memmove, which the address sanitizer runs a byte at a time.
        std::vector<char> bigger(std::min<size_t>(inflated.size() * 2, CATALOGUE_BYTES));
        memcpy(bigger.data(), inflated.data(), stream.total_out);
        inflated.swap(bigger);
    }
    const DWORD length = static_cast<DWORD>(stream.total_out);
    inflateEnd(&stream);
    if (result != Z_STREAM_END) return 0;

    // One byte beyond the text, so that a text filling the whole 2 MB still ends with a NUL.
    char* block = static_cast<char*>(GlobalAlloc(GMEM_FIXED, length + 1));
    if (!block) return 0;
    memcpy(block, inflated.data(), length);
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

// A width or precision of at most three digits: a longer one (a line asking for millions of
// padding characters) would make every print of the line cost that much, whatever buffer it
// lands in.
static bool SkipFieldSize(const char*& p) {
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (++digits > 3) return false;
    return true;
}

// Whether every conversion of a format from the catalogue takes the argument the log passes at
// its place: 'i' an int (d, i, u, x, X, o, c), 's' a text. Flags, a width and a precision of
// up to three digits are fine; '*', '$', length modifiers and anything else are not, nor more conversions than
// arguments. Fewer are fine (arguments left over are ignored).
static bool FormatTakes(const char* format, const char* arguments) {
    const char* next = arguments;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0') ++p;
        if (!SkipFieldSize(p)) return false;
        if (*p == '.') {
            ++p;
            if (!SkipFieldSize(p)) return false;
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
