// The data tables read once at start-up: the skill records of "Skill.dat", the NPC dialogue texts
// of "NPCClientData.cat", and the item, skill, summon, monster-chat and NPC-name texts.
#include "world/DataTables.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "engine/graphics/TextRenderer.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Files.h"

char g_aszItemCode[ITEM_ROWS][ITEM_CODE_BYTES];
char g_aszItemName[ITEM_ROWS][ITEM_NAME_BYTES];
char g_aszItemDesc[ITEM_ROWS][ITEM_DESC_BYTES];

ItemTableRow LookUpItem(int itemId) {
    if (itemId < 0 || itemId >= ITEM_ROWS) return ItemTableRow{"", "", "", g_acrItemClassText[0]};
    static_assert((ITEM_ROWS - 1) / 2500 < sizeof g_acrItemClassText / sizeof g_acrItemClassText[0],
                  "every row of the item tables has a class colour");
    return ItemTableRow{g_aszItemCode[itemId], g_aszItemName[itemId], g_aszItemDesc[itemId],
                        g_acrItemClassText[itemId / 2500]};
}

char g_aszSkillName[SKILL_COUNT][SKILL_NAME_BYTES];
char g_aszSkillDesc[SKILL_COUNT][SKILL_DESC_BYTES];
char g_aszSummonDesc[SUMMON_ROWS][SUMMON_DESC_BYTES];
char g_aszMonsterChat[MONSTER_CHAT_ROWS][MONSTER_CHAT_BYTES];
char g_aszNpcName[NPC_NAME_ROWS][NPC_NAME_BYTES];

SkillData* g_pSkillData;
char* g_pNpcClientText;
char* g_apNpcText[NPC_TEXT_ENTRIES];
DWORD g_adwNpcTextLen[NPC_TEXT_ENTRIES];
int g_nNpcTextMax;

static const char s_szInflateError[] = "inflate Z_NO_FLUSH Error !";

// The kinds of text file: three tables of tab-separated rows and the "#"-terminated records.
enum {
    TEXT_FILE_ITEMS,
    TEXT_FILE_SKILLS,
    TEXT_FILE_NPCS,
    TEXT_FILE_RECORDS,
};

struct TextTableFile {
    const char* m_szName;
    int m_iKind;
    char* m_pRows;  // the record table of a catalogue file
    int m_nRows;
    int m_nRowBytes;
};

static const TextTableFile s_aTextTableFiles[] = {
    {"Item.ctn", TEXT_FILE_ITEMS, NULL, 0, 0},
    {"ItemDesc.cat", TEXT_FILE_RECORDS, &g_aszItemDesc[0][0], ITEM_ROWS, ITEM_DESC_BYTES},
    {"Skill.ctn", TEXT_FILE_SKILLS, NULL, 0, 0},
    {"SkillDesc.cat", TEXT_FILE_RECORDS, &g_aszSkillDesc[0][0], SKILL_COUNT, SKILL_DESC_BYTES},
    {"SummonDesc.cat", TEXT_FILE_RECORDS, &g_aszSummonDesc[0][0], SUMMON_ROWS, SUMMON_DESC_BYTES},
    {"MonsterChat.cat", TEXT_FILE_RECORDS, &g_aszMonsterChat[0][0], MONSTER_CHAT_ROWS, MONSTER_CHAT_BYTES},
    {"NPCServerData.ctn", TEXT_FILE_NPCS, NULL, 0, 0},
};

// How many bytes of text (length bytes) to keep so that at most limit bytes remain and no
// double-byte character is split. A lead byte without its second byte inside the text is an
// incomplete character and is dropped with the rest.
static DWORD CutLength(const char* text, DWORD length, DWORD limit) {
    DWORD i = 0;
    while (i < length) {
        DWORD step = IsDBCSLeadByte((BYTE)text[i]) ? 2 : 1;
        if (i + step > length || i + step > limit) break;
        i += step;
    }
    return i;
}

// The number at the start of a field of length bytes, as atoi reads it: white space before it,
// an optional sign, then the digits up to the first byte that is not one. A field without digits
// (a header row, an empty field) reads as 0, "12x" as 12. A number too large for an int is held at
// the int's limit rather than wrapped, so that it can never come back inside a table.
static int FieldNumber(const char* field, DWORD length) {
    DWORD i = 0;
    while (i < length && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r'))) ++i;
    int bNegative = 0;
    if (i < length && (field[i] == '-' || field[i] == '+')) {
        bNegative = field[i] == '-';
        ++i;
    }
    long long value = 0;
    while (i < length && field[i] >= '0' && field[i] <= '9') {
        if (value <= INT_MAX) value = value * 10 + (field[i] - '0');
        ++i;
    }
    if (value > INT_MAX) value = INT_MAX;
    return (int)(bNegative ? -value : value);
}

// Stores a short text field in its row: cut to the row's limit, zero-terminated, and ended at
// its first blank, carriage return or line feed.
static void StoreShortField(char* pRow, DWORD dwRowBytes, DWORD dwLimit, const char* field, DWORD length) {
    memset(pRow, 0, dwRowBytes);
    DWORD keep = CutLength(field, length, dwLimit);
    memcpy(pRow, field, keep);
    DWORD i = 0;
    while (i < keep) {
        if (pRow[i] == ' ' || pRow[i] == '\r' || pRow[i] == '\n') {
            pRow[i] = '\0';
            break;
        }
        i += IsDBCSLeadByte((BYTE)pRow[i]) ? 2 : 1;
    }
}

// Finds c in text[from, length); its position or -1.
static long FindByte(const char* text, DWORD from, DWORD length, char c) {
    if (from >= length) return -1;
    const void* p = memchr(text + from, c, length - from);
    return p != NULL ? (long)((const char*)p - text) : -1;
}

// One row of a ".ctn" file. Rows whose index lies outside the table, and rows that lack one of
// the file's fields, are skipped whole.
static void ParseTableRow(int iKind, const char* row, DWORD length) {
    long tab1 = FindByte(row, 0, length, '\t');
    if (tab1 < 0) return;
    const int iIndex = FieldNumber(row, (DWORD)tab1);
    DWORD second = (DWORD)tab1 + 1;
    if (iKind == TEXT_FILE_SKILLS) {
        if (iIndex < 0 || iIndex >= SKILL_COUNT) return;
        StoreShortField(g_aszSkillName[iIndex], SKILL_NAME_BYTES, SKILL_NAME_LIMIT, row + second, length - second);
        return;
    }
    long tab2 = FindByte(row, second, length, '\t');
    if (tab2 < 0) return;
    DWORD third = (DWORD)tab2 + 1;
    if (iKind == TEXT_FILE_ITEMS) {
        if (iIndex < 0 || iIndex >= ITEM_ROWS) return;
        StoreShortField(g_aszItemCode[iIndex], ITEM_CODE_BYTES, ITEM_CODE_LIMIT, row + second,
                        (DWORD)tab2 - second);
        StoreShortField(g_aszItemName[iIndex], ITEM_NAME_BYTES, ITEM_NAME_LIMIT, row + third, length - third);
        return;
    }
    if (FieldNumber(row + second, (DWORD)tab2 - second) != NPC_NAME_MARK) return;
    if (iIndex < 0 || iIndex >= NPC_NAME_ROWS) return;
    StoreShortField(g_aszNpcName[iIndex], NPC_NAME_BYTES, NPC_NAME_LIMIT, row + third, length - third);
}

// A ".ctn" file: rows split at "\n", the last one also when no line feed ends it.
static void ParseTableRows(int iKind, const char* text, DWORD length) {
    DWORD start = 0;
    while (start < length) {
        long end = FindByte(text, start, length, '\n');
        DWORD rowEnd = end < 0 ? length : (DWORD)end;
        ParseTableRow(iKind, text + start, rowEnd - start);
        start = rowEnd + 1;
    }
}

// The next record of a "#"-terminated file from start: its end (the "#"), or -1 when no "#"
// follows. *pNext gets where the record after it starts: past the "#" and its line break. Only
// line-break bytes are stepped over, so a record ended by a lone LF does not lose the first
// digit of the next index.
static long NextRecord(const char* text, DWORD start, DWORD length, DWORD* pNext) {
    long end = FindByte(text, start, length, '#');
    if (end < 0) return -1;
    DWORD next = (DWORD)end + 1;
    for (int i = 0; i < 2 && next < length && (text[next] == '\r' || text[next] == '\n'); ++i) ++next;
    *pNext = next;
    return end;
}

// A ".cat" file of the text tables: the text after the index's tab, unchanged, cut to the row's
// size less one. Records without a tab or with an index outside the table are skipped.
static void ParseTextRecords(const TextTableFile& file, const char* text, DWORD length) {
    DWORD start = 0;
    DWORD next = 0;
    long end;
    while (start < length && (end = NextRecord(text, start, length, &next)) >= 0) {
        const char* record = text + start;
        DWORD recordLength = (DWORD)end - start;
        start = next;
        long tab = FindByte(record, 0, recordLength, '\t');
        if (tab < 0) continue;
        const int iIndex = FieldNumber(record, (DWORD)tab);
        if (iIndex < 0 || iIndex >= file.m_nRows) continue;
        char* pRow = file.m_pRows + (size_t)iIndex * (size_t)file.m_nRowBytes;
        const char* body = record + tab + 1;
        DWORD bodyLength = recordLength - (DWORD)tab - 1;
        memset(pRow, 0, (size_t)file.m_nRowBytes);
        memcpy(pRow, body, CutLength(body, bodyLength, (DWORD)file.m_nRowBytes - 1));
    }
}

// A buffer of inflated text: its bytes are neither cleared nor moved by anything but the
// inflating (a vector clears what it allocates and moves its bytes through memmove, which the
// address sanitizer runs a byte at a time: over megabytes of text that was most of a load).
struct TextBuffer {
    std::unique_ptr<char[]> bytes;
    size_t capacity = 0;
};

// Makes room for more text in out, of which the first used bytes are kept: double the size (a
// block to start with), never past room.
static void GrowText(TextBuffer* pOut, size_t used, size_t room) {
    const size_t wanted = std::min(room, std::max<size_t>(65536, 2 * pOut->capacity));
    std::unique_ptr<char[]> bigger(new char[wanted]);
    if (used > 0) memcpy(bigger.get(), pOut->bytes.get(), used);
    pOut->bytes = std::move(bigger);
    pOut->capacity = wanted;
}

// Inflates a whole stream of inputLength bytes into *pOut, up to room bytes: the text is
// inflated straight into a buffer that grows as it fills, as a text is far smaller than the room
// it may fill and the room is not allocated in full (a buffer that held a text before is reused).
// The length of the text (up to its first NUL), or -1 with the log line when the stream does not
// end inside the room.
static long InflateText(const BYTE* input, DWORD inputLength, DWORD room, TextBuffer* pOut) {
    TextBuffer& out = *pOut;
    size_t used = 0;
    z_stream stream;
    memset(&stream, 0, sizeof stream);
    int result = inflateInit(&stream);
    if (result == Z_OK) {
        stream.next_in = (Bytef*)input;
        stream.avail_in = inputLength;
        for (;;) {
            if (used == std::min(out.capacity, (size_t)room)) GrowText(&out, used, room);
            const DWORD block = (DWORD)(std::min(out.capacity, (size_t)room) - used);
            stream.next_out = (Bytef*)out.bytes.get() + used;
            stream.avail_out = block;
            result = inflate(&stream, Z_NO_FLUSH);
            used += block - stream.avail_out;
            if (result == Z_STREAM_END || (result != Z_OK && result != Z_BUF_ERROR)) break;
            // Room left over with the stream unfinished: the input ended early; none left: the
            // text does not fit.
            if (stream.avail_out > 0 || used == room) break;
        }
        inflateEnd(&stream);
    }
    if (result != Z_STREAM_END) {
        WriteErrorLog(s_szInflateError);
        return -1;
    }
    if (used == 0) return 0;
    const void* nul = memchr(out.bytes.get(), '\0', used);
    return nul != NULL ? (long)((const char*)nul - out.bytes.get()) : (long)used;
}

// The size of an open file, or -1.
static long FileSize(FILE* file) {
    long lSize = -1;
    if (fseek(file, 0, SEEK_END) == 0) lSize = ftell(file);
    if (lSize < 0 || fseek(file, 0, SEEK_SET) != 0) return -1;
    return lSize;
}

static void FreeBlock(char** ppBlock) {
    if (*ppBlock != NULL) GlobalFree((HGLOBAL)*ppBlock);
    *ppBlock = NULL;
}

DWORD LoadSkillDat() {
    char szPath[512];
    snprintf(szPath, sizeof szPath, "%s\\Data\\Skill.dat", g_szCurrentDir);
    FILE* file = FileOpen(szPath, "rb");
    if (file == NULL) {
        WriteErrorLog("Skill.dat Not Found !");
        return 0;
    }
    long lSize = FileSize(file);
    if (lSize < 0) {
        fclose(file);
        WriteErrorLog("Skill.dat GetFileSize Size Error !");
        return 0;
    }
    if (lSize == 0) {
        fclose(file);
        WriteErrorLog("Skill.dat No Data !");
        return 1;
    }
    // The table is copied whole: a shorter file would be read past its end, so it is refused
    // and the table stays as it was.
    if (lSize < (long)SKILL_TABLE_BYTES || g_pSkillData == NULL) {
        fclose(file);
        WriteErrorLog("Skill.dat Size Error !");
        return 0;
    }
    static BYTE s_abRecords[SKILL_TABLE_BYTES];
    size_t read = fread(s_abRecords, 1, sizeof s_abRecords, file);
    fclose(file);
    if (read != sizeof s_abRecords) {
        WriteErrorLog("Skill.dat Size Error !");
        return 0;
    }
    memcpy(g_pSkillData, s_abRecords, sizeof s_abRecords);
    return 1;
}

int LoadNpcClientData() {
    memset(g_apNpcText, 0, sizeof g_apNpcText);
    memset(g_adwNpcTextLen, 0, sizeof g_adwNpcTextLen);
    g_nNpcTextMax = 0;

    FILE* file = FileOpen("Data\\NPCClientData.cat", "rb");
    if (file == NULL) return 0;
    long lSize = FileSize(file);
    if (lSize <= 0) {
        fclose(file);
        return lSize == 0 ? 1 : 0;
    }

    FreeBlock(&g_pNpcClientText);
    char* pPacked = (char*)GlobalAlloc(GPTR, (SIZE_T)lSize + 4);
    if (pPacked == NULL) {
        fclose(file);
        return 0;
    }
    size_t read = fread(pPacked, 1, (size_t)lSize, file);
    fclose(file);
    long length = -1;
    TextBuffer inflated;
    if (read == (size_t)lSize) length = InflateText((BYTE*)pPacked, (DWORD)lSize, NPC_TEXT_BLOCK_BYTES, &inflated);
    FreeBlock(&pPacked);
    if (length < 0) return 0;
    // The block keeps the text and a NUL after it, as long as the run.
    g_pNpcClientText = (char*)GlobalAlloc(GMEM_FIXED, (SIZE_T)length + 1);
    if (g_pNpcClientText == NULL) return 0;
    if (length > 0) memcpy(g_pNpcClientText, inflated.bytes.get(), (size_t)length);
    g_pNpcClientText[length] = '\0';

    char* text = g_pNpcClientText;
    DWORD dwLength = (DWORD)length;
    DWORD start = 0;
    DWORD next = 0;
    long end;
    while (start < dwLength && (end = NextRecord(text, start, dwLength, &next)) >= 0) {
        char* record = text + start;
        DWORD recordLength = (DWORD)end - start;
        start = next;
        // A record without a tab names no text; one with nothing after its tab is an empty text.
        long tab = FindByte(record, 0, recordLength, '\t');
        if (tab < 0) continue;
        const int iIndex = FieldNumber(record, (DWORD)tab);
        if (iIndex < 0 || iIndex >= NPC_TEXT_ENTRIES) continue;
        record[recordLength] = '\0';
        g_apNpcText[iIndex] = record + tab + 1;
        g_adwNpcTextLen[iIndex] = recordLength - (DWORD)tab - 1;
        if (iIndex > g_nNpcTextMax) g_nNpcTextMax = iIndex;
    }
    return 1;
}

DWORD LoadTextTables() {
    // Each file is read into a buffer of its size and inflated into one grown as it fills (and
    // not cleared): the 2 MB either may fill are not allocated or cleared in full.
    std::vector<BYTE> input;
    TextBuffer text;
    DWORD dwResult = 1;
    for (size_t f = 0; dwResult && f < sizeof s_aTextTableFiles / sizeof s_aTextTableFiles[0]; ++f) {
        const TextTableFile& table = s_aTextTableFiles[f];
        char szPath[512];
        snprintf(szPath, sizeof szPath, "%s\\Data\\%s", g_szCurrentDir, table.m_szName);
        FILE* file = FileOpen(szPath, "rb");
        if (file == NULL) {
            dwResult = 0;
            break;
        }
        long lSize = FileSize(file);
        // An empty file cannot be mapped, so it stops the loading as an unreadable one does.
        if (lSize <= 0) {
            fclose(file);
            dwResult = 0;
            break;
        }
        // The whole stream must fit the input buffer: a longer file could only be inflated in
        // part, so it fails as a stream that does not inflate.
        if (lSize > TEXT_TABLE_BUF_BYTES) {
            fclose(file);
            WriteErrorLog(s_szInflateError);
            dwResult = 0;
            break;
        }
        input.assign((size_t)lSize, 0);
        size_t read = fread(input.data(), 1, (size_t)lSize, file);
        fclose(file);
        if (read != (size_t)lSize) {
            dwResult = 0;
            break;
        }
        long length = InflateText(input.data(), (DWORD)lSize, TEXT_TABLE_BUF_BYTES, &text);
        if (length < 0) {
            dwResult = 0;
            break;
        }
        if (table.m_iKind == TEXT_FILE_RECORDS) {
            ParseTextRecords(table, text.bytes.get(), (DWORD)length);
        } else {
            ParseTableRows(table.m_iKind, text.bytes.get(), (DWORD)length);
        }
    }
    return dwResult;
}

void FreeNpcClientText() {
    FreeBlock(&g_pNpcClientText);
    memset(g_apNpcText, 0, sizeof g_apNpcText);
    memset(g_adwNpcTextLen, 0, sizeof g_adwNpcTextLen);
    g_nNpcTextMax = 0;
}

BYTE SkillDataByte(int iSkill, int iOffset) {
    if (g_pSkillData == NULL || iSkill < 0 || iSkill >= SKILL_COUNT) return 0;
    if (iOffset < 0 || iOffset >= SKILL_DATA_BYTES) return 0;
    return ((const BYTE*)&g_pSkillData[iSkill])[iOffset];
}

WORD SkillDataWord(int iSkill, int iOffset) {
    if (iOffset < 0 || iOffset + 1 >= SKILL_DATA_BYTES) return 0;
    return (WORD)(SkillDataByte(iSkill, iOffset) | (SkillDataByte(iSkill, iOffset + 1) << 8));
}
