// "Error.Log": the first line and the event lines in the catalogue's wording, CR LF line ends,
// nothing before the log is created, a deleted log, long texts, and catalogue lines whose
// conversions do not fit the log's arguments.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "tests/support/TestEnv.h"
#include "tools/datawriters/DataWriters.h"

namespace {

class ErrorLogTest : public testenv::WorkDirTest {
protected:
    void SetUp() override {
        testenv::WorkDirTest::SetUp();
        memset(g_szErrorLogPath, 0, sizeof g_szErrorLogPath);
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
        m_logPath = workDir() + "\\Error.Log";
    }
    void TearDown() override {
        memset(g_szErrorLogPath, 0, sizeof g_szErrorLogPath);
        FreeCatalogues();
        testenv::WorkDirTest::TearDown();
    }

    void LoadCatalogueWith(const std::string& line44, const std::string& line45) {
        std::vector<std::string> lines;
        for (int n = 1; n <= 60; ++n) lines.push_back("line " + std::to_string(n));
        lines[43] = line44;
        lines[44] = line45;
        ASSERT_TRUE(datawriters::WriteCatalogue(dataPath("Data/Message.cat"), lines));
        ASSERT_TRUE(datawriters::WriteCatalogue(dataPath("Data/Message2.cat"), {"x"}));
        ASSERT_EQ(1, LoadCatalogues());
    }

    std::string Log() const { return testenv::ReadFile(dataPath("Error.Log")); }

    std::string m_logPath;
};

const char kClock[] = "[0-2][0-9]:[0-5][0-9]:[0-6][0-9]";

TEST_F(ErrorLogTest, FirstLineThenOneLinePerEventWithCrLf) {
    LoadCatalogueWith("Log opened %02d:%02d:%02d", "[%02d:%02d:%02d] %s");
    CreateErrorLog(m_logPath.c_str());
    EXPECT_EQ(m_logPath, g_szErrorLogPath);
    WriteErrorLog("first event");
    // Outside text is an argument only: its conversions are written as they stand.
    WriteErrorLog("%s%n%d 100%");
    WriteErrorLogLine(3);
    std::string c = kClock;
    std::regex expected("Log opened " + c + "\r\n\\[" + c + "\\] first event\r\n\\[" + c +
                        "\\] %s%n%d 100%\r\n\\[" + c + "\\] line 3\r\n");
    EXPECT_TRUE(std::regex_match(Log(), expected)) << Log();
}

TEST_F(ErrorLogTest, NothingIsWrittenBeforeTheLogIsCreated) {
    LoadCatalogueWith("start %d:%d:%d", "%d:%d:%d %s");
    WriteErrorLog("too early");
    WriteErrorLogLine(1);
    EXPECT_FALSE(testenv::FileExists(dataPath("Error.Log")));
}

TEST_F(ErrorLogTest, NewStartReplacesTheLogAndADeletedLogComesBackWithoutFirstLine) {
    LoadCatalogueWith("start %02d:%02d:%02d", "%02d:%02d:%02d %s");
    CreateErrorLog(m_logPath.c_str());
    WriteErrorLog("old run");
    CreateErrorLog(m_logPath.c_str());
    std::string c = kClock;
    EXPECT_TRUE(std::regex_match(Log(), std::regex("start " + c + "\r\n"))) << Log();

    std::filesystem::remove(dataPath("Error.Log"));
    WriteErrorLog("after delete");
    EXPECT_TRUE(std::regex_match(Log(), std::regex(c + " after delete\r\n"))) << Log();
}

TEST_F(ErrorLogTest, LongTextIsCutToTheLineBuffer) {
    LoadCatalogueWith("start %02d:%02d:%02d", "%02d:%02d:%02d %s");
    CreateErrorLog(m_logPath.c_str());
    std::string text(1000, 'q');
    WriteErrorLog(text.c_str());
    std::string log = Log();
    size_t second = log.find("\r\n") + 2;
    std::string line = log.substr(second);
    // 255 characters and the NUL fill the 256-byte buffer; then the line end.
    ASSERT_EQ(255u + 2u, line.size());
    EXPECT_EQ(std::string(255 - 9, 'q') + "\r\n", line.substr(9));
}

// Catalogue lines are data: one whose conversions do not match hour, minute, second (and text)
// gives way to the built-in wording instead of reading arguments that were never passed.
TEST_F(ErrorLogTest, CatalogueFormatsThatDoNotFitTheArgumentsFallBack) {
    struct Case {
        const char* line44;
        const char* line45;
        const char* firstLine;  // regex; "C" stands for a clock
        const char* eventLine;
    };
    const Case cases[] = {
        {"Start %d-%d-%d", "%x|%i|%u: %s", "Start [0-9]+-[0-9]+-[0-9]+", "[0-9a-f]+\\|[0-9]+\\|[0-9]+: evt"},
        {"Start %s", "%s %d %d %d", "C", "C evt"},
        {"%d %d %d %d", "%d:%d:%d %s %s", "C", "C evt"},
        {"%n", "%02d:%02d:%02d %n", "C", "C evt"},
        {"%*d", "%*d:%d:%d %s", "C", "C evt"},
        {"%ld:%d:%d", "%ld:%d:%d %s", "C", "C evt"},
        {"%1$d", "%1$d %s", "C", "C evt"},
        {"%f", "%d:%d:%d %p", "C", "C evt"},
        {"trailing %", "%d:%d:%d %", "C", "C evt"},
        // Widths and precisions of more than three digits would cost the log millions of
        // characters a line; up to three are kept.
        {"Start %2222222d", "%02d:%02d:%02d %.22222222s", "C", "C evt"},
        {"Start %0002d", "%02d:%02d:%02d %1111s", "Start [0-9]+", "C evt"},
        {"Start %99d", "%02d:%02d:%02d %.999s", "Start +[0-9]+", "C evt"},
        // Fewer conversions than arguments is safe and kept as written.
        {"Started", "Hour %02d", "Started", "Hour [0-2][0-9]"},
        {"100%% ready %d", "%%%d", "100% ready [0-9]+", "%[0-9]+"},
        // An empty line (or no catalogue at all) keeps the log readable.
        {"", "", "C", "C evt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line44) + " / " + c.line45);
        FreeCatalogues();
        LoadCatalogueWith(c.line44, c.line45);
        CreateErrorLog(m_logPath.c_str());
        WriteErrorLog("evt");
        std::string first = std::regex_replace(std::string(c.firstLine), std::regex("^C$"), kClock);
        std::string event = std::regex_replace(std::string(c.eventLine), std::regex("^C "), std::string(kClock) + " ");
        EXPECT_TRUE(std::regex_match(Log(), std::regex(first + "\r\n" + event + "\r\n"))) << Log();
    }
}

TEST_F(ErrorLogTest, WithoutCataloguesTheBuiltInWordingIsUsed) {
    CreateErrorLog(m_logPath.c_str());
    WriteErrorLog("no texts");
    std::string c = kClock;
    EXPECT_TRUE(std::regex_match(Log(), std::regex(c + "\r\n" + c + " no texts\r\n"))) << Log();
}

TEST_F(ErrorLogTest, LogThatCannotBeOpenedLosesLinesQuietly) {
    std::string inMissingFolder = workDir() + "\\NoSuchFolder\\Error.Log";
    CreateErrorLog(inMissingFolder.c_str());
    EXPECT_EQ(inMissingFolder, g_szErrorLogPath);
    WriteErrorLog("lost");
    EXPECT_FALSE(testenv::FileExists(dataPath("NoSuchFolder")));
}

}  // namespace
