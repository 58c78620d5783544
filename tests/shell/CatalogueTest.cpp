// Message catalogues: splitting the inflated text into numbered lines, the bounds of the offset
// table and the text block, lookups of lines that do not exist, and files that cannot be loaded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "platform/win32/Files.h"
#include "tests/support/TestEnv.h"
#include "tools/datawriters/DataWriters.h"

namespace {

class CatalogueTest : public testenv::WorkDirTest {
protected:
    void TearDown() override {
        if (m_text) GlobalFree(m_text);
        m_text = nullptr;
        FreeCatalogues();
        testenv::WorkDirTest::TearDown();
    }

    // Loads raw catalogue text (as it is after inflating) through a file of its own.
    int LoadText(const std::string& text) {
        std::string path = dataPath("Test.cat");
        EXPECT_TRUE(datawriters::WriteFile(path, datawriters::ZlibCompress(text)));
        return LoadCatalogue(path.c_str(), &m_text, m_offsets);
    }

    std::string Line(int n) const {
        if (m_offsets[n] == CATALOGUE_NO_LINE) return "<none>";
        return std::string(m_text + m_offsets[n]);
    }

    char* m_text = nullptr;
    DWORD m_offsets[CATALOGUE_LINES];
};

TEST_F(CatalogueTest, SplitsLinesAndTurnsBackslashNIntoLineBreaks) {
    ASSERT_EQ(1, LoadText("first\r\ntwo\\nwords\r\nthird\r\n"));
    EXPECT_EQ(CATALOGUE_NO_LINE, m_offsets[0]);
    EXPECT_EQ("first", Line(1));
    EXPECT_EQ("two\r\nwords", Line(2));
    EXPECT_EQ("third", Line(3));
    for (int n = 4; n < CATALOGUE_LINES; ++n) ASSERT_EQ(CATALOGUE_NO_LINE, m_offsets[n]) << n;
}

TEST_F(CatalogueTest, LineEndsAndEscapesAtTheEdges) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;  // expected lines 1, 2, ...; the next entry is unset
    };
    const Case cases[] = {
        {"last line without CR LF has no entry", "one\r\ntwo", {"one"}},
        {"empty line gets its own entry", "one\r\n\r\nthree\r\n", {"one", "", "three"}},
        {"text of only a line end", "\r\n", {""}},
        {"backslash-n right before the line end", "a\\n\r\nb\r\n", {"a\r\n", "b"}},
        // The escape is tested first: backslash then "n" is a break even when CR LF follows.
        {"backslash-n-CR-LF run", "x\\n\\n\r\n", {"x\r\n\r\n"}},
        {"backslash alone stays", "a\\b\r\n", {"a\\b"}},
        {"lone CR and lone LF stay inside a line", "a\rb\nc\r\n", {"a\rb\nc"}},
        {"CR LF made from an escape does not end the line", "a\\nb\r\n", {"a\r\nb"}},
        {"backslash as the last byte", "a\r\n\\", {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (m_text) GlobalFree(m_text);
        m_text = nullptr;
        ASSERT_EQ(1, LoadText(c.text));
        for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(c.lines[i], Line(static_cast<int>(i + 1)));
        EXPECT_EQ(CATALOGUE_NO_LINE, m_offsets[c.lines.size() + 1]);
    }
}

// 2,047 lines that fill the 2 MB text block to its last byte: every line is found, and the text
// stays terminated although inflating left no room.
TEST_F(CatalogueTest, TextFillingTheWholeBlockIsScannedToItsEnd) {
    std::string text;
    text.reserve(CATALOGUE_BYTES);
    for (int n = 1; n <= 2046; ++n) {
        char head[16];
        snprintf(head, sizeof head, "L%04d:", n);
        std::string line = head;
        line.resize(1023, static_cast<char>('a' + n % 26));
        text += line + "\r\n";
    }
    text += "\r\n";
    ASSERT_EQ(static_cast<size_t>(CATALOGUE_BYTES), text.size());
    ASSERT_EQ(1, LoadText(text));
    for (int n = 1; n <= 2046; ++n) {
        char head[16];
        snprintf(head, sizeof head, "L%04d:", n);
        std::string line = Line(n);
        ASSERT_EQ(1023u, line.size()) << n;
        ASSERT_EQ(0, line.compare(0, 6, head)) << n;
    }
    EXPECT_EQ("", Line(2047));
    EXPECT_EQ(CATALOGUE_BYTES - 2, m_offsets[2047]);
    EXPECT_EQ('\0', m_text[CATALOGUE_BYTES]);
}

// Over 1 MB with a last line that has no CR LF: it reaches the block's end and must still read as
// a terminated text from the block.
TEST_F(CatalogueTest, FullBlockWithoutFinalLineEndStaysTerminated) {
    std::string text = "head\r\n";
    text.resize(CATALOGUE_BYTES, 'z');
    ASSERT_EQ(1, LoadText(text));
    EXPECT_EQ("head", Line(1));
    EXPECT_EQ(CATALOGUE_NO_LINE, m_offsets[2]);
    EXPECT_EQ(CATALOGUE_BYTES - 6, strlen(m_text + 6));
}

TEST_F(CatalogueTest, LinesBeyondTheTableGetNoEntryAndWriteNothingPastIt) {
    std::string text;
    for (int n = 1; n <= 3000; ++n) text += "line" + std::to_string(n) + "\\nmore\r\n";
    // On the heap with nothing after it, so a write past the table is caught.
    std::vector<DWORD> offsets(CATALOGUE_LINES, CATALOGUE_NO_LINE);
    std::vector<char> block(text.begin(), text.end());
    block.push_back('\0');
    SplitCatalogueText(block.data(), static_cast<DWORD>(text.size()), offsets.data());
    EXPECT_EQ(CATALOGUE_NO_LINE, offsets[0]);
    EXPECT_STREQ("line1\r\nmore", block.data() + offsets[1]);
    EXPECT_STREQ("line2047\r\nmore", block.data() + offsets[2047]);
    // The rest is still split: the 3,000th line ends in NULs like every other.
    EXPECT_EQ('\0', block[text.size() - 1]);
    EXPECT_EQ('\0', block[text.size() - 2]);
}

TEST_F(CatalogueTest, FilesThatCannotBeLoadedFailAndLeaveNothing) {
    std::string big(CATALOGUE_BYTES + 1, 'x');
    std::string valid = datawriters::ZlibCompress("line\r\n");
    std::string badCheck = valid;
    badCheck.back() = static_cast<char>(badCheck.back() ^ 0x55);
    struct Case {
        const char* name;
        bool write;
        std::string bytes;
    };
    const Case cases[] = {
        {"missing file", false, ""},
        {"empty file", true, ""},
        {"not a zlib stream", true, "this is plain text, not compressed\r\n"},
        {"stream cut short", true, valid.substr(0, valid.size() - 3)},
        {"damaged check value", true, badCheck},
        {"text over 2 MB", true, datawriters::ZlibCompress(big)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dataPath(std::string("Bad") + std::to_string(&c - cases) + ".cat");
        if (c.write) {
            ASSERT_TRUE(datawriters::WriteFile(path, c.bytes));
        }
        char* text = reinterpret_cast<char*>(1);
        DWORD offsets[CATALOGUE_LINES];
        memset(offsets, 0, sizeof offsets);
        EXPECT_EQ(0, LoadCatalogue(path.c_str(), &text, offsets));
        EXPECT_EQ(nullptr, text);
        EXPECT_EQ(CATALOGUE_NO_LINE, offsets[1]);
    }
}

TEST_F(CatalogueTest, BothCataloguesLoadFromTheWorkingDirectoryAndLookUpsAreBounded) {
    ASSERT_TRUE(datawriters::WriteCatalogue(dataPath("Data/Message.cat"), {"one", "two", "three"}));
    ASSERT_TRUE(datawriters::WriteCatalogue(dataPath("Data/Message2.cat"), {"error one", "error two"}));
    snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
    ASSERT_EQ(1, LoadCatalogues());
    EXPECT_STREQ("two", CatalogueLine(2));
    EXPECT_STREQ("error two", Catalogue2Line(2));
    for (int n : {0, -1, 4, 2047, 2048, 100000, -2147483647 - 1}) {
        EXPECT_STREQ("", CatalogueLine(n)) << n;
        EXPECT_STREQ("", Catalogue2Line(n)) << n;
    }
    FreeCatalogues();
    EXPECT_EQ(nullptr, g_pMessageText);
    EXPECT_EQ(nullptr, g_pMessage2Text);
    EXPECT_STREQ("", CatalogueLine(1));
    EXPECT_STREQ("", Catalogue2Line(1));
    EXPECT_EQ(CATALOGUE_NO_LINE, g_aMessageOffset[1]);
}

TEST_F(CatalogueTest, SecondCatalogueMissingFailsAndFreesTheFirst) {
    ASSERT_TRUE(datawriters::WriteCatalogue(dataPath("Data/Message.cat"), {"one"}));
    snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
    EXPECT_EQ(0, LoadCatalogues());
    EXPECT_EQ(nullptr, g_pMessageText);
    EXPECT_EQ(nullptr, g_pMessage2Text);
    EXPECT_STREQ("", CatalogueLine(1));
}

}  // namespace
