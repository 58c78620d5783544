// The data tables: parsing of the row files (".ctn") and record files (".cat") into their fixed
// tables, the bounds on indices and field lengths, the files that cannot be read, the NPC
// dialogue block, the skill record readers and the sample folder's tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "platform/win32/CodePage.h"
#include "tests/support/TestEnv.h"
#include "tools/datawriters/DataWriters.h"
#include "tools/sampledata/SampleTables.h"
#include "world/DataTables.h"

namespace {

// The order of these names must match the order in which LoadTextTables reads the files, because
// the failure test expects exactly the files before the broken one to be loaded, and MarkersLoaded
// lists its flags in this same order.
const char* const kTextTableFiles[] = {"Item.ctn",       "ItemDesc.cat",    "Skill.ctn",        "SkillDesc.cat",
                                       "SummonDesc.cat", "MonsterChat.cat", "NPCServerData.ctn"};
// The log line written when unpacking fails; the tests look for it to tell a broken file from a
// missing or empty one, which log nothing.
const char kInflateError[] = "inflate Z_NO_FLUSH Error !";
// A double-byte character of the code page (a lead byte and its second byte).
const char kWide[] = "\xB0\xA1";

// Zeroes every table and frees the NPC dialogue block, so each test and each loop pass starts from
// empty rows; the marker checks read a non-empty first byte as "this file was loaded".
void ClearTables() {
    memset(g_aszItemCode, 0, sizeof g_aszItemCode);
    memset(g_aszItemName, 0, sizeof g_aszItemName);
    memset(g_aszItemDesc, 0, sizeof g_aszItemDesc);
    memset(g_aszSkillName, 0, sizeof g_aszSkillName);
    memset(g_aszSkillDesc, 0, sizeof g_aszSkillDesc);
    memset(g_aszSummonDesc, 0, sizeof g_aszSummonDesc);
    memset(g_aszMonsterChat, 0, sizeof g_aszMonsterChat);
    memset(g_aszNpcName, 0, sizeof g_aszNpcName);
    FreeNpcClientText();
}

class DataTablesTest : public testenv::WorkDirTest {
protected:
    void SetUp() override {
        testenv::WorkDirTest::SetUp();
        // Points the data folder at this test's work directory, so the loaders read the files
        // WriteData put under Data/.
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
        // Opened before any load so that Log() can later show whether an error line was written.
        CreateErrorLog("Error.Log");
        ClearTables();
    }
    void TearDown() override {
        ClearTables();
        // Tests point this at function-static tables; clearing it keeps the "no table yet" check
        // in the skill record test true whichever test ran before.
        g_pSkillData = nullptr;
        testenv::WorkDirTest::TearDown();
    }

    void WriteData(const std::string& name, const std::string& bytes) {
        // A failed ASSERT here returns only from this helper, and the calling test then goes on.
        ASSERT_TRUE(datawriters::WriteFile(dataPath("Data/" + name), bytes));
    }
    // Writes all seven text-table files, each packed; a file not named holds an empty text.
    void WriteTextTables(const std::map<std::string, std::string>& texts) {
        // Every file is written because a missing one stops LoadTextTables; a packed empty text
        // loads as an empty table, while an empty file does not.
        for (const char* name : kTextTableFiles) {
            auto it = texts.find(name);
            WriteData(name, datawriters::ZlibCompress(it == texts.end() ? std::string() : it->second));
        }
    }
    std::string Log() const { return testenv::ReadFile("Error.Log"); }
};

// Ends every row with a line feed, so a row given with a trailing "\r" becomes a CR LF line.
std::string Rows(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

TEST_F(DataTablesTest, ItemRowsAreCutAtTheirLimitsAndEndAtTheFirstBlank) {
    ASSERT_TRUE(IsDBCSLeadByte(0xB0)) << "the tests expect a double-byte code page";
    // A name of 3000 bytes, far past the name field, which must come out cut to 23 bytes like row
    // 4.
    const std::string longRow = "14\tLONGROW\t" + std::string(3000, 'n');
    std::string text = Rows({
        "1\tWS0001\tShortsword\r",
        "2\tWB0001\tWillow bow",
        "3\tABCDEFGHIJKLMNO\tLongcode",
        "4\tC4\tabcdefghijklmnopqrstuvwxyz",
        "5\t\t",
        std::string("6\tABCDEFGHIJ") + kWide + "\tWide",
        std::string("7\tC7\tabcdefghijklmnopqrstuv") + kWide,
        "8\tC8\tFull 100% %s%n",
        "9999\tLAST\tLastRow",
        "10000\tOUT\tOutside",
        "-1\tNEG\tNegative",
        "abc\tHDR\tHeader",
        "12abc\tJNK\tJunk",
        " \v+15 \tSP\tSpaced",
        "11\tONLYCODE",
        "",
        "\r",
        longRow,
    }) + "13\tC13\tNoLineFeed";
    // Only Item.ctn gets rows; the other six files hold empty packed texts.
    WriteTextTables({{"Item.ctn", text}});
    // LoadTextTables returns 1 when all seven files were read and 0 otherwise.
    ASSERT_EQ(1u, LoadTextTables());

    // Traced from the rows above: codes keep at most 11 bytes and names at most 23; a name ends at
    // its first space ("Willow bow" gives "Willow"); 10000 and -1 fall outside the table; blank
    // rows are skipped without ending the file, since rows 14 and 13 after them still load; atoi
    // skips the leading " \v" and reads "+15" as 15.
    const struct {
        int index;
        const char* code;
        const char* name;
    } expected[] = {
        {0, "HDR", "Header"},  // an index field without digits reads as 0, as atoi reads it
        {1, "WS0001", "Shortsword"},
        {2, "WB0001", "Willow"},
        {3, "ABCDEFGHIJK", "Longcode"},
        {4, "C4", "abcdefghijklmnopqrstuvw"},
        {5, "", ""},
        {6, "ABCDEFGHIJ", "Wide"},  // the double-byte character would pass the 11th byte
        {7, "C7", "abcdefghijklmnopqrstuv"},
        {8, "C8", "Full"},
        {11, "", ""},  // no name field: the row is skipped
        {12, "JNK", "Junk"},  // the number ends at the first byte that is not a digit
        {15, "SP", "Spaced"},
        {13, "C13", "NoLineFeed"},
        {14, "LONGROW", "nnnnnnnnnnnnnnnnnnnnnnn"},
        {9999, "LAST", "LastRow"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.index);
        EXPECT_STREQ(e.code, g_aszItemCode[e.index]);
        EXPECT_STREQ(e.name, g_aszItemName[e.index]);
    }
    // Each stored text is terminated inside its row.
    for (int i = 0; i < ITEM_ROWS; ++i) {
        // Even the rows cut at their limits (3, 4 and 14) keep a zero in their last byte.
        ASSERT_EQ('\0', g_aszItemCode[i][ITEM_CODE_BYTES - 1]) << i;
        ASSERT_EQ('\0', g_aszItemName[i][ITEM_NAME_BYTES - 1]) << i;
    }
    // Plain rows inflate without error, so nothing may be logged.
    EXPECT_EQ(std::string::npos, Log().find(kInflateError));
}

TEST_F(DataTablesTest, SkillNamesAndNpcNamesKeepToTheirTables) {
    WriteTextTables({
        {"Skill.ctn", Rows({"0\tStrike\r", "5\tFire bolt", "6\tabcdefghijklmnopqrstuvwxyz", "127\tLast", "128\tOutside",
                            "-3\tNegative", "7", "4294967297\tWrapped", "-4294967295\tWrapped"})},
        {"NPCServerData.ctn",
         Rows({"0\t9999\tElder Rowan\r", "1\t12\tGatePost", "2\t9999", "3\t9999x\tMarked", "4\t9999\tABCDEFGHIJKLMNOP",
               "499\t9999\tLastNpc", "500\t9999\tOutside", "6\t\tNoMark", "7\t99990\tTooLong",
               "8\t 9999 \tSpaced", "9x\t9999\tIndexed"})},
    });
    // Skill names follow the item name rules: cut at the first space and at 23 bytes, with 127 the
    // last index; a row with no name field ("7") stores nothing.
    ASSERT_EQ(1u, LoadTextTables());
    EXPECT_STREQ("Strike", g_aszSkillName[0]);
    EXPECT_STREQ("Fire", g_aszSkillName[5]);
    EXPECT_STREQ("abcdefghijklmnopqrstuvw", g_aszSkillName[6]);
    EXPECT_STREQ("Last", g_aszSkillName[127]);
    EXPECT_STREQ("", g_aszSkillName[7]);
    // 4294967297 is 2^32 + 1 and -4294967295 is -2^32 + 1, so both would give index 1 if cut to 32
    // bits; row 1 must stay empty.
    EXPECT_STREQ("", g_aszSkillName[1]) << "an index too large for an int must not wrap into the table";

    // An NPC row is stored only when its second field reads as 9999 by atoi: "9999x" and " 9999 "
    // do, "12", "" and "99990" do not, and a row with no third field stores nothing.
    EXPECT_STREQ("Elder", g_aszNpcName[0]);
    EXPECT_STREQ("", g_aszNpcName[1]) << "a second field other than 9999 names no NPC";
    EXPECT_STREQ("", g_aszNpcName[2]);
    EXPECT_STREQ("Marked", g_aszNpcName[3]) << "the mark is read as atoi reads it";
    // NPC names keep at most 14 bytes: "ABCDEFGHIJKLMNOP" loses its last two.
    EXPECT_STREQ("ABCDEFGHIJKLMN", g_aszNpcName[4]);
    EXPECT_STREQ("LastNpc", g_aszNpcName[499]);
    EXPECT_STREQ("", g_aszNpcName[6]);
    EXPECT_STREQ("", g_aszNpcName[7]);
    EXPECT_STREQ("Spaced", g_aszNpcName[8]);
    // The index field is read by atoi as well, so "9x" names row 9.
    EXPECT_STREQ("Indexed", g_aszNpcName[9]);
}

// The record files of the text tables, each with its table's rows and row size.
struct RecordTable {
    const char* file;
    // The first byte of a two-dimensional table; row i starts at rows + i * rowBytes.
    char* rows;
    int count;
    int rowBytes;
};

// Runs the same record file through each of the four record tables. A record is an atoi index, a
// tab and text up to "#"; the text is stored byte for byte, including CR LF, '%' and later tabs,
// and cut to rowBytes - 1 bytes.
TEST_F(DataTablesTest, RecordTextsAreKeptUnchangedAndCutAtTheRowSize) {
    const RecordTable tables[] = {
        {"ItemDesc.cat", &g_aszItemDesc[0][0], ITEM_ROWS, ITEM_DESC_BYTES},
        {"SkillDesc.cat", &g_aszSkillDesc[0][0], SKILL_COUNT, SKILL_DESC_BYTES},
        {"SummonDesc.cat", &g_aszSummonDesc[0][0], SUMMON_ROWS, SUMMON_DESC_BYTES},
        {"MonsterChat.cat", &g_aszMonsterChat[0][0], MONSTER_CHAT_ROWS, MONSTER_CHAT_BYTES},
    };
    for (const RecordTable& t : tables) {
        SCOPED_TRACE(t.file);
        ClearTables();
        const std::string last = std::to_string(t.count - 1);
        // The most text bytes a row keeps; the byte at this offset stays the terminator.
        const size_t limit = (size_t)t.rowBytes - 1;
        std::string text;
        text += "0\tTwo lines,\r\nwith 100% and %s%n kept#\r\n";
        text += "1\t#\r\n";                                                          // empty text
        text += "2\t" + std::string(limit + 500, 'x') + "#\r\n";                    // too long
        // limit - 1 bytes plus a two-byte pair would need limit + 1 bytes, so the whole pair is
        // dropped rather than split, and row 3 keeps only the 'w's.
        text += "3\t" + std::string(limit - 1, 'w') + kWide + "#\r\n";              // pair at the limit
        text += "4\tTabs\tinside#\r\n";                                             // only the first tab splits
        text += "No tab here#\r\n";                                                 // skipped
        text += "7x\tNumbered as 7#\r\n";                                           // 7, as atoi reads it
        text += std::to_string(t.count) + "\tOutside#\r\n";                         // skipped
        text += "-1\tNegative#\r\n";                                                // skipped
        // This record ends "#\n" rather than "#\r\n"; the next record must still be read with
        // index 16.
        text += "5\tLone line feed#\n";
        text += "16\tAfter a lone line feed#\r\n";
        text += last + "\tLast row#";  // the text ends right at the last "#"
        WriteTextTables({{t.file, text}});
        ASSERT_EQ(1u, LoadTextTables());

        // Reads row i as a C string from the start of its slot.
        auto row = [&](int i) { return std::string(t.rows + (size_t)i * (size_t)t.rowBytes); };
        EXPECT_EQ("Two lines,\r\nwith 100% and %s%n kept", row(0));
        EXPECT_EQ("", row(1));
        EXPECT_EQ(std::string(limit, 'x'), row(2));
        EXPECT_EQ(std::string(limit - 1, 'w'), row(3));
        EXPECT_EQ("Tabs\tinside", row(4));
        EXPECT_EQ("Lone line feed", row(5));
        EXPECT_EQ("After a lone line feed", row(16));
        EXPECT_EQ("", row(6)) << "the lone line feed must not shift the next index";
        EXPECT_EQ("Numbered as 7", row(7));
        EXPECT_EQ("Last row", row(t.count - 1));
        // Every row, including the too-long row 2, ends by its limit.
        for (int i = 0; i < t.count; ++i) ASSERT_EQ('\0', t.rows[(size_t)i * t.rowBytes + limit]) << i;
    }
}

// "1\tUnfinished" has no closing "#", so row 1 stays empty while row 0 loads.
TEST_F(DataTablesTest, TextAfterTheLastRecordMarkIsNoRecord) {
    WriteTextTables({{"MonsterChat.cat", "0\tFirst#\r\n1\tUnfinished"}});
    ASSERT_EQ(1u, LoadTextTables());
    EXPECT_STREQ("First", g_aszMonsterChat[0]);
    EXPECT_STREQ("", g_aszMonsterChat[1]);
}

// One marker row per file, so that a test sees which files were loaded.
std::map<std::string, std::string> MarkerTexts() {
    return {
        {"Item.ctn", "1\tCODE\tItem\r\n"},       {"ItemDesc.cat", "1\tItemDesc#\r\n"},
        {"Skill.ctn", "1\tSkill\r\n"},           {"SkillDesc.cat", "1\tSkillDesc#\r\n"},
        {"SummonDesc.cat", "1\tSummon#\r\n"},    {"MonsterChat.cat", "1\tChat#\r\n"},
        {"NPCServerData.ctn", "1\t9999\tNpc\r\n"},
    };
}
// Flags in kTextTableFiles order, true where row 1 of that file's table is not empty.
std::vector<bool> MarkersLoaded() {
    return {g_aszItemName[1][0] != 0,  g_aszItemDesc[1][0] != 0,    g_aszSkillName[1][0] != 0,
            g_aszSkillDesc[1][0] != 0, g_aszSummonDesc[1][0] != 0, g_aszMonsterChat[1][0] != 0,
            g_aszNpcName[1][0] != 0};
}

TEST_F(DataTablesTest, ATextLongerThanOneInflatedBlockIsReadWhole) {
    // Records over some 400 KB, so the text outgrows its first buffers several times; the smaller
    // file read after it goes into the buffer the long one left, and nothing of the long one
    // shows through in it.
    const std::string filler(2000, 'f');
    // 200 records of about 2010 bytes each; each expected row holds the whole text, so
    // ITEM_DESC_BYTES must take more than "desc199" plus the 2000 fillers.
    std::string descs;
    for (int i = 0; i < 200; ++i) descs += std::to_string(i) + "\tdesc" + std::to_string(i) + filler + "#\r\n";
    WriteTextTables({{"ItemDesc.cat", descs}, {"MonsterChat.cat", "7\tchat seven#\r\n"}});
    ASSERT_EQ(1u, LoadTextTables());
    for (int i : {0, 1, 31, 32, 33, 63, 64, 65, 127, 128, 129, 198, 199})
        EXPECT_EQ("desc" + std::to_string(i) + filler, g_aszItemDesc[i]) << "row " << i;
    // Row 200 had no record and must stay empty.
    EXPECT_EQ(0, g_aszItemDesc[200][0]);
    EXPECT_STREQ("chat seven", g_aszMonsterChat[7]);
    for (int i : {0, 1, 6, 8, 199}) EXPECT_EQ(0, g_aszMonsterChat[i][0]) << "row " << i;
}

TEST_F(DataTablesTest, AFileThatCannotBeReadStopsTheLoadingThere) {
    // A file of the input buffer's size and one more byte, and a stream whose text overflows the
    // output buffer.
    const std::string tooLongFile(TEXT_TABLE_BUF_BYTES + 1, 'x');
    auto overflowing = [](const std::string& t) {
        // The marker row plus TEXT_TABLE_BUF_BYTES spaces packs small but unpacks past the output
        // buffer.
        return datawriters::ZlibCompress(t + std::string(TEXT_TABLE_BUF_BYTES, ' '));
    };
    const struct {
        const char* name;
        bool present;
        std::function<std::string(const std::string&)> bytes;
        bool logged;
    } failures[] = {
        {"missing", false, nullptr, false},
        {"empty file", true, [](const std::string&) { return std::string(); }, false},
        {"not a stream", true, [](const std::string& t) { return "plain " + t; }, true},
        {"cut stream",
         true,
         [](const std::string& t) {
             std::string p = datawriters::ZlibCompress(t);
             // Drops the last six bytes, cutting off the stream's end together with its four-byte
             // checksum.
             return p.substr(0, p.size() - 6);
         },
         true},
        {"text larger than the buffer", true, overflowing, true},
        {"file larger than the buffer", true, [&](const std::string&) { return tooLongFile; }, true},
    };
    // Each file in turn is made unreadable in each way, while every other file keeps its marker
    // row.
    for (size_t f = 0; f < std::size(kTextTableFiles); ++f) {
        for (const auto& failure : failures) {
            SCOPED_TRACE(std::string(kTextTableFiles[f]) + ": " + failure.name);
            ClearTables();
            CreateErrorLog("Error.Log");
            WriteTextTables(MarkerTexts());
            const std::string path = dataPath(std::string("Data/") + kTextTableFiles[f]);
            // Removed first so that the "missing" case finds no file at all.
            std::remove(path.c_str());
            if (failure.present) WriteData(kTextTableFiles[f], failure.bytes(MarkerTexts()[kTextTableFiles[f]]));
            // Every kind of failure, an empty file included, makes the load return 0.
            EXPECT_EQ(0u, LoadTextTables());
            std::vector<bool> loaded = MarkersLoaded();
            for (size_t g = 0; g < loaded.size(); ++g) {
                // Loading stops at the broken file: files before f keep their markers, and f and
                // every file after it load nothing.
                EXPECT_EQ(g < f, loaded[g]) << kTextTableFiles[g];
            }
            // Only bytes that reach the unpacker log the error; a missing or empty file logs
            // nothing.
            EXPECT_EQ(failure.logged, Log().find(kInflateError) != std::string::npos) << Log();
        }
    }
    ClearTables();
    WriteTextTables(MarkerTexts());
    // With every file intact again the load succeeds, so a failed load leaves nothing that blocks
    // a later one.
    EXPECT_EQ(1u, LoadTextTables());
    EXPECT_EQ(std::vector<bool>(7, true), MarkersLoaded());
}

// Dialogue texts are not copied into rows: each entry points into one kept block of
// NPC_TEXT_BLOCK_BYTES, with its length in g_adwNpcTextLen and the highest stored index in
// g_nNpcTextMax.
TEST_F(DataTablesTest, NpcDialogueTextsPointIntoTheKeptBlock) {
    std::string text;
    text += "1\tWelcome, %s! 100% honey.\r\nMind the bees.#\r\n";
    text += "7\t#\r\n";  // an empty text
    text += "No tab#\r\n";
    text += "16384\tOutside#\r\n";
    text += "-1\tNegative#\r\n";
    text += "x9\tNot numbered#\r\n";  // read as 0, as atoi reads it
    text += "5\tLone line feed#\n";
    text += "16\tNext#\r\n";
    // Index 16383 is the last entry and has no CR LF after its "#"; its double-byte character is
    // kept whole, since these texts are not cut.
    text += std::string("16383\tLast") + kWide + "#";
    WriteData("NPCClientData.cat", datawriters::ZlibCompress(text));
    // The file is looked for relative to the working directory, whatever the data folder says.
    snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", (workDir() + "/Elsewhere").c_str());
    // Returns an int, unlike LoadTextTables.
    ASSERT_EQ(1, LoadNpcClientData());
    ASSERT_NE(nullptr, g_pNpcClientText);

    const struct {
        int index;
        const char* text;
    } expected[] = {
        {1, "Welcome, %s! 100% honey.\r\nMind the bees."}, {0, "Not numbered"}, {7, ""}, {5, "Lone line feed"},
        {16, "Next"},
        {16383, "Last\xB0\xA1"},
    };
    int stored = 0;
    for (const auto& e : expected) {
        SCOPED_TRACE(e.index);
        ASSERT_NE(nullptr, g_apNpcText[e.index]);
        EXPECT_STREQ(e.text, g_apNpcText[e.index]);
        EXPECT_EQ(strlen(e.text), g_adwNpcTextLen[e.index]);
        EXPECT_GE(g_apNpcText[e.index], g_pNpcClientText);
        EXPECT_LT(g_apNpcText[e.index], g_pNpcClientText + NPC_TEXT_BLOCK_BYTES);
    }
    // Exactly six entries are set: the rows without a tab, at 16384 and at -1 store nothing.
    for (int i = 0; i < NPC_TEXT_ENTRIES; ++i) stored += g_apNpcText[i] != nullptr;
    EXPECT_EQ((int)std::size(expected), stored);
    // 16383 is the highest index stored here.
    EXPECT_EQ(16383, g_nNpcTextMax);

    // A second load releases the first block and starts from empty entries.
    WriteData("NPCClientData.cat", datawriters::ZlibCompress("3\tAgain#\r\n"));
    // Entry 0 and the old maximum vanish, so the reload starts from empty entries rather than
    // adding to the first load.
    ASSERT_EQ(1, LoadNpcClientData());
    EXPECT_STREQ("Again", g_apNpcText[3]);
    EXPECT_EQ(nullptr, g_apNpcText[0]);
    EXPECT_EQ(3, g_nNpcTextMax);
}

// Unlike the text tables, an empty dialogue file counts as a success and returns 1; a missing file
// returns 0 without logging, and data that will not unpack returns 0 and logs.
TEST_F(DataTablesTest, NpcDialogueFilesThatCannotBeRead) {
    const struct {
        const char* name;
        bool present;
        std::string bytes;
        int result;
        bool logged;
    } cases[] = {
        {"missing", false, "", 0, false},
        {"empty file", true, "", 1, false},
        {"not a stream", true, "0\tplain text#\r\n", 0, true},
        {"text larger than the block", true, datawriters::ZlibCompress(std::string(NPC_TEXT_BLOCK_BYTES, 'a') + "#"), 0,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CreateErrorLog("Error.Log");
        // A good load first, so that a failure is seen to clear what was there.
        WriteData("NPCClientData.cat", datawriters::ZlibCompress("2\tBefore#\r\n"));
        ASSERT_EQ(1, LoadNpcClientData());
        std::remove(dataPath("Data/NPCClientData.cat").c_str());
        if (c.present) WriteData("NPCClientData.cat", c.bytes);
        EXPECT_EQ(c.result, LoadNpcClientData());
        // Whatever the result, the entry from the good load before is cleared and the maximum
        // falls to 0.
        EXPECT_EQ(nullptr, g_apNpcText[2]);
        EXPECT_EQ(0u, g_adwNpcTextLen[2]);
        EXPECT_EQ(0, g_nNpcTextMax);
        if (c.logged) {
            // Only for failures that reached the unpacker is the block also gone.
            EXPECT_EQ(nullptr, g_pNpcClientText) << "a failed inflate keeps no block";
        }
        EXPECT_EQ(c.logged, Log().find(kInflateError) != std::string::npos) << Log();
    }
}

TEST_F(DataTablesTest, SkillRecordFieldsAreReadLittleEndianWithinTheTable) {
    // Function-static so it outlives the test body; TearDown clears the pointer to it.
    static SkillData table[SKILL_COUNT];
    // With g_pSkillData null the reader returns 0 instead of reading.
    EXPECT_EQ(0, SkillDataWord(0, SKILL_FLAGS_OFFSET)) << "no table yet";
    g_pSkillData = table;
    memset(table, 0, sizeof table);
    BYTE* bytes = (BYTE*)table;
    bytes[5 * SKILL_DATA_BYTES + SKILL_CIRCLE_COLOUR_OFFSET] = 6;
    // Low byte first: 0x34 and then 0x01 read back as the word 0x0134.
    bytes[5 * SKILL_DATA_BYTES + SKILL_FLAGS_OFFSET] = 0x34;
    bytes[5 * SKILL_DATA_BYTES + SKILL_FLAGS_OFFSET + 1] = 0x01;
    // The last two bytes of the last record, 0xCD and 0xAB, read as 0xABCD.
    bytes[127 * SKILL_DATA_BYTES + SKILL_DATA_BYTES - 2] = 0xCD;
    bytes[127 * SKILL_DATA_BYTES + SKILL_DATA_BYTES - 1] = 0xAB;
    const struct {
        int skill;
        int offset;
        WORD word;
    } cases[] = {
        {5, SKILL_FLAGS_OFFSET, 0x134}, {5, SKILL_CIRCLE_COLOUR_OFFSET, 6},   {127, SKILL_DATA_BYTES - 2, 0xABCD},
        {127, SKILL_DATA_BYTES - 1, 0}, {128, SKILL_FLAGS_OFFSET, 0},         {-1, SKILL_FLAGS_OFFSET, 0},
        {5, -1, 0},                     {5, SKILL_DATA_BYTES, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.skill) + " @" + std::to_string(c.offset));
        EXPECT_EQ(c.word, SkillDataWord(c.skill, c.offset));
    }
    EXPECT_EQ(6, SkillDataByte(5, SKILL_CIRCLE_COLOUR_OFFSET));
    EXPECT_EQ(0xAB, SkillDataByte(127, SKILL_DATA_BYTES - 1));
    EXPECT_EQ(0, SkillDataByte(127, SKILL_DATA_BYTES));
    // The test expects 0x0134 to carry this flag bit.
    EXPECT_TRUE(SkillDataWord(5, SKILL_FLAGS_OFFSET) & SKILL_FLAG_GROUND_CIRCLE);
}

TEST_F(DataTablesTest, TheSampleFolderTablesLoad) {
    // Copies the sample Data folder into the work directory, so the loads below read real tables.
    ASSERT_TRUE(testenv::CopySampleData(workDir()));
    static SkillData table[SKILL_COUNT];
    memset(table, 0, sizeof table);
    g_pSkillData = table;
    ASSERT_EQ(1u, LoadSkillDat());
    ASSERT_EQ(1, LoadNpcClientData());
    ASSERT_EQ(1u, LoadTextTables());
    // None of the logged error lines may appear; like kInflateError, they end in " !".
    EXPECT_EQ(std::string::npos, Log().find(" !")) << Log();

    for (const auto& item : sampledata::SampleItemRows()) {
        SCOPED_TRACE(item.index);
        EXPECT_EQ(item.code, g_aszItemCode[item.index]);
        EXPECT_EQ(item.name, g_aszItemName[item.index]);
        EXPECT_EQ(item.description, g_aszItemDesc[item.index]);
    }
    for (const auto& skill : sampledata::SampleSkillNames()) EXPECT_EQ(skill.second, g_aszSkillName[skill.first]);
    for (const auto& text : sampledata::SampleSkillDescriptions()) EXPECT_EQ(text.second, g_aszSkillDesc[text.first]);
    for (const auto& text : sampledata::SampleSummonDescriptions()) {
        EXPECT_EQ(text.second, g_aszSummonDesc[text.first]);
    }
    for (const auto& line : sampledata::SampleMonsterChat()) EXPECT_EQ(line.second, g_aszMonsterChat[line.first]);
    for (const auto& npc : sampledata::SampleNpcRows()) {
        // A sample NPC gets a name only when its mark equals NPC_NAME_MARK; every other row must
        // stay empty.
        EXPECT_EQ(npc.mark == NPC_NAME_MARK ? npc.name : std::string(), g_aszNpcName[npc.index]);
    }
    for (const auto& text : sampledata::SampleNpcDialogue()) {
        ASSERT_NE(nullptr, g_apNpcText[text.first]);
        EXPECT_EQ(text.second, g_apNpcText[text.first]);
    }
    // The loaded skill records must equal the sample records byte for byte.
    EXPECT_EQ(0, memcmp(table, sampledata::SampleSkillRecords().data(), sizeof table));
    // Sample skill 2 carries the ground circle flag and a circle size above zero.
    EXPECT_EQ(SKILL_FLAG_GROUND_CIRCLE, SkillDataWord(2, SKILL_FLAGS_OFFSET) & SKILL_FLAG_GROUND_CIRCLE);
    EXPECT_LT(0, SkillDataWord(2, SKILL_CIRCLE_SIZE_OFFSET));
}

}  // namespace
