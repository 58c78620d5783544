// The data tables of the start-up, read as the start-up reads them: the input's first byte
// (its upper seven bits, over the nine tables) chooses the table ("Skill.dat",
// "Data\NPCClientData.cat" or one of the seven text files), the rest is its file. The loaded
// rows are then read through the client's accessors (the skill bytes by every skill and offset,
// the words where a word's bounds change, the NPC texts by every number) and the text rows as
// the windows read them, and the tables are freed.
//
// The first byte's low bit: for the zlib-packed files, whether the harness deflates the rest
// (mutated streams seldom inflate); for "Skill.dat", whether the harness fills the table out
// with zeros to its full 41 KB (so that small inputs reach the copy).
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "FuzzFile.h"
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "net/EventMessages.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Files.h"
#include "world/DataTables.h"

namespace {

// The text files in the order the loader reads them; the ones before the chosen file are
// written as empty texts so that the loader reaches it.
const char* const kTextFiles[] = {"Item.ctn",        "ItemDesc.cat",    "Skill.ctn",        "SkillDesc.cat",
                                  "SummonDesc.cat",  "MonsterChat.cat", "NPCServerData.ctn"};
const size_t kTextFileCount = sizeof kTextFiles / sizeof kTextFiles[0];
enum { kSkillDat, kNpcClientData, kFirstTextFile };
const size_t kTableCount = kFirstTextFile + kTextFileCount;

volatile size_t g_sink;

// Every row of a text table ends inside its row, and no double-byte character is split by the
// cut: walked character by character, the text ends on a character's end. Each row that holds a
// text is cleared again after it is read, so that the next input finds the table empty, as at
// start-up; clearing the whole table (20 MB for the item descriptions) for every input cost more
// than the load.
template <size_t Rows, size_t Bytes>
void ReadAndClearRows(char (&rows)[Rows][Bytes]) {
    size_t sum = 0;
    for (size_t r = 0; r < Rows; ++r) {
        const size_t n = strnlen(rows[r], Bytes);
        if (n == Bytes) __builtin_trap();
        size_t i = 0;
        while (i < n) i += IsDBCSLeadByte(static_cast<BYTE>(rows[r][i])) ? 2 : 1;
        if (i != n) __builtin_trap();
        sum += n;
        if (n > 0) memset(rows[r], 0, Bytes);
    }
    g_sink = sum;
}

std::vector<uint8_t> Deflated(const char* text) {
    uLongf packed = compressBound(static_cast<uLong>(strlen(text)));
    std::vector<uint8_t> stream(packed);
    if (compress(stream.data(), &packed, reinterpret_cast<const Bytef*>(text), static_cast<uLong>(strlen(text))) !=
        Z_OK)
        abort();
    stream.resize(packed);
    return stream;
}

void SkillTable(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data + 1, data + size);
    if ((data[0] & 1) && file.size() < SKILL_TABLE_BYTES) file.resize(SKILL_TABLE_BYTES, 0);
    const std::string path = fuzzfile::Write("Data/Skill.dat", file.data(), file.size());
    // The start-up allocates the table zero-filled before the loader runs.
    g_pSkillData = static_cast<SkillData*>(GlobalAlloc(GPTR, SKILL_TABLE_BYTES));
    if (!g_pSkillData) abort();
    const DWORD loaded = LoadSkillDat();
    // A table loaded holds the file's first 128 records; one refused stays zero.
    const bool copied = loaded && file.size() >= SKILL_TABLE_BYTES;
    const auto expectedByte = [&](int skill, int offset) -> BYTE {
        const bool inside = skill >= 0 && skill < SKILL_COUNT && offset >= 0 && offset < SKILL_DATA_BYTES;
        return inside && copied ? file[static_cast<size_t>(skill) * SKILL_DATA_BYTES + static_cast<size_t>(offset)]
                                : 0;
    };
    size_t sum = 0;
    for (int skill = -1; skill <= SKILL_COUNT; ++skill) {
        for (int offset = -2; offset <= SKILL_DATA_BYTES + 1; ++offset) {
            const BYTE b = SkillDataByte(skill, offset);
            if (b != expectedByte(skill, offset)) __builtin_trap();
            sum += b;
        }
        // A word is its two bytes, low first, where both lie inside the record, and 0 elsewhere:
        // checked where that changes (a word at every offset cost more than the load).
        for (int offset : {-2, -1, 0, 1, 2, SKILL_DATA_BYTES - 3, SKILL_DATA_BYTES - 2, SKILL_DATA_BYTES - 1,
                           SKILL_DATA_BYTES, SKILL_DATA_BYTES + 1}) {
            const WORD w = SkillDataWord(skill, offset);
            const bool inside = offset >= 0 && offset + 1 < SKILL_DATA_BYTES;
            const WORD expected =
                inside ? static_cast<WORD>(expectedByte(skill, offset) | expectedByte(skill, offset + 1) << 8) : 0;
            if (w != expected) __builtin_trap();
            sum += w;
        }
    }
    g_sink = sum;
    GlobalFree(g_pSkillData);
    g_pSkillData = nullptr;
    unlink(path.c_str());
}

void NpcClientData(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> file = fuzzfile::Unpack(data, size, 0);
    const std::string path = fuzzfile::Write("Data/NPCClientData.cat", file.data(), file.size());
    // The loader opens its file relative to the working folder, as the client, which runs in its
    // own folder; here the folder is the fuzzer's for the call, then the one it was.
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd) || chdir(fuzzfile::Folder().c_str()) != 0) abort();
    LoadNpcClientData();
    if (chdir(cwd) != 0) abort();
    size_t sum = 0;
    for (int n = -1; n <= NPC_TEXT_ENTRIES; ++n) {
        const char* text = nullptr;
        DWORD length = 0;
        if (!GetNpcText(n, &text, &length)) continue;
        // A text lies inside the inflated block, followed by the terminator the loader wrote.
        if (!g_pNpcClientText || text < g_pNpcClientText ||
            static_cast<size_t>(text - g_pNpcClientText) + length >= NPC_TEXT_BLOCK_BYTES || text[length] != '\0')
            __builtin_trap();
        for (DWORD i = 0; i < length; ++i) sum += static_cast<unsigned char>(text[i]);
    }
    g_sink = sum;
    FreeNpcClientText();
    unlink(path.c_str());
}

void TextTable(size_t chosen, const uint8_t* data, size_t size) {
    // Only the chosen file's rows are written; they start empty, as at start-up (the rows the input
    // before filled were cleared when they were read).
    static const std::vector<uint8_t> empty = Deflated("");
    std::vector<std::string> written;
    for (size_t f = 0; f < kTextFileCount; ++f) {
        const std::string name = std::string("Data/") + kTextFiles[f];
        if (f < chosen) {
            written.push_back(fuzzfile::Write(name, empty.data(), empty.size()));
        } else if (f == chosen) {
            const std::vector<uint8_t> file = fuzzfile::Unpack(data, size, 0);
            written.push_back(fuzzfile::Write(name, file.data(), file.size()));
        } else {
            unlink((fuzzfile::Folder() + "/" + name).c_str());
        }
    }
    LoadTextTables();
    switch (chosen) {
    case 0:
        ReadAndClearRows(g_aszItemCode);
        ReadAndClearRows(g_aszItemName);
        break;
    case 1: ReadAndClearRows(g_aszItemDesc); break;
    case 2: ReadAndClearRows(g_aszSkillName); break;
    case 3: ReadAndClearRows(g_aszSkillDesc); break;
    case 4: ReadAndClearRows(g_aszSummonDesc); break;
    case 5: ReadAndClearRows(g_aszMonsterChat); break;
    default: ReadAndClearRows(g_aszNpcName); break;
    }
    for (const std::string& path : written) unlink(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string& folder = fuzzfile::Folder();
    snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", folder.c_str());
    CreateErrorLog((folder + "/Error.Log").c_str());
    const size_t table = (data[0] >> 1) % kTableCount;
    if (table == kSkillDat) {
        SkillTable(data, size);
    } else if (table == kNpcClientData) {
        NpcClientData(data, size);
    } else {
        TextTable(table - kFirstTextFile, data, size);
    }
    memset(g_szErrorLogPath, 0, sizeof g_szErrorLogPath);
    return 0;
}
