// Patcher replacement against a fake window look-up and a fake one-second wait, and the client
// version bytes of "Patch.ver".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/ErrorLog.h"
#include "common/Patcher.h"
#include "common/Settings.h"
#include "platform/win32/TestHooks.h"
#include "tests/support/TestEnv.h"
#include "tools/datawriters/DataWriters.h"

namespace {

// The fake clock advances only by the waits the code asks for.
DWORD g_fakeNowMs = 0;
// Fake time in milliseconds at which the patcher window vanishes: a look finds it only while the
// fake clock is still below this value, so 0 means the very first look finds nothing.
DWORD g_windowGoneAtMs = 0;
int g_sleeps = 0;
int g_looks = 0;
std::string g_lookedForTitle;
bool g_lookedForAnyClass = true;

// Counts each look, stays true only if every look passed a null class (any window class), keeps
// the last title asked for, and returns a non-null handle while the window still stands.
HWND FakeFindWindow(LPCSTR className, LPCSTR windowName) {
    ++g_looks;
    g_lookedForAnyClass = g_lookedForAnyClass && className == nullptr;
    g_lookedForTitle = windowName ? windowName : "<null>";
    return g_fakeNowMs < g_windowGoneAtMs ? reinterpret_cast<HWND>(0x1234) : nullptr;
}

// Each wait moves the fake clock forward by exactly its length, so when the window disappears
// depends only on how many waits ReplacePatcher asks for.
void FakeSleep(DWORD milliseconds) {
    ++g_sleeps;
    g_fakeNowMs += milliseconds;
}

class PatcherTest : public testenv::WorkDirTest {
protected:
    void SetUp() override {
        testenv::WorkDirTest::SetUp();
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
        std::vector<std::string> lines;
        for (int n = 1; n <= 50; ++n) lines.push_back("line " + std::to_string(n));
        // Zero-based indexes: catalogue entries 40, 41, 44 and 45 carry the window title looked
        // for, the log text of a replacement, a start text and a time format; every other entry is
        // a filler.
        lines[39] = "Patcher Window";
        lines[40] = "Patcher replaced";
        lines[43] = "start";
        lines[44] = "%02d:%02d:%02d %s";
        ASSERT_TRUE(datawriters::WriteCatalogue(dataPath("Data/Message.cat"), lines));
        ASSERT_TRUE(datawriters::WriteCatalogue(dataPath("Data/Message2.cat"), {"x"}));
        // Only the first catalogue is expected to count as loaded.
        ASSERT_EQ(1, LoadCatalogues());
        std::string log = workDir() + "\\Error.Log";
        CreateErrorLog(log.c_str());
        g_fakeNowMs = 0;
        g_sleeps = 0;
        g_looks = 0;
        g_lookedForTitle.clear();
        g_lookedForAnyClass = true;
        platform_test::SetFindWindowHook(FakeFindWindow);
        platform_test::SetSleepHook(FakeSleep);
    }
    void TearDown() override {
        platform_test::SetFindWindowHook(nullptr);
        platform_test::SetSleepHook(nullptr);
        // Clears the error log path set in SetUp, so it does not keep pointing into this test's
        // work directory.
        memset(g_szErrorLogPath, 0, sizeof g_szErrorLogPath);
        FreeCatalogues();
        testenv::WorkDirTest::TearDown();
    }
};

TEST_F(PatcherTest, WaitsForThePatcherWindowAtMostSixteenSeconds) {
    struct Case {
        int windowSeconds;
        bool newCopy;
        int result;
        int waits;
        bool moved;
    };
    // Looks happen at 0, 1, … 16 s. With the window gone at 16 s, the 17th look (at 16000 ms, not
    // below 16000) finds nothing, so the result is 1 after 16 waits. With 17 s the window still
    // stands at that look, and the patcher gives up.
    const Case cases[] = {
        {20, true, 0, 16, false},  // still there at the 17th look: gives up, file untouched
        {17, true, 0, 16, false},
        {16, true, 1, 16, true},   // gone exactly at the 17th look
        {5, true, 1, 5, true},
        {0, true, 1, 0, true},
        {0, false, 1, 0, false},   // nothing to move: nothing logged
        {20, false, 0, 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("window " + std::to_string(c.windowSeconds) + " s, new copy " + std::to_string(c.newCopy));
        std::string log = workDir() + "\\Error.Log";
        CreateErrorLog(log.c_str());
        ASSERT_TRUE(datawriters::WriteFile(dataPath("Patch.exe"), "old patcher"));
        std::remove(dataPath("Patch/Patch.new").c_str());
        if (c.newCopy) {
            ASSERT_TRUE(datawriters::WriteFile(dataPath("Patch/Patch.new"), "new patcher"));
        }
        g_fakeNowMs = 0;
        g_sleeps = 0;
        g_looks = 0;
        // Seconds become the fake clock's milliseconds.
        g_windowGoneAtMs = static_cast<DWORD>(c.windowSeconds) * 1000;

        EXPECT_EQ(c.result, ReplacePatcher());
        EXPECT_EQ(c.waits, g_sleeps);
        // One look more than waits: there is a look before each wait and one final look.
        EXPECT_EQ(c.waits + 1, g_looks);
        EXPECT_EQ("Patcher Window", g_lookedForTitle);
        EXPECT_TRUE(g_lookedForAnyClass);
        EXPECT_EQ(c.moved ? "new patcher" : "old patcher", testenv::ReadFile(dataPath("Patch.exe")));
        // Patch.new is left behind only when it existed and was not moved.
        EXPECT_EQ(c.newCopy && !c.moved, testenv::FileExists(dataPath("Patch/Patch.new")));
        std::string text = testenv::ReadFile(dataPath("Error.Log"));
        EXPECT_EQ(c.moved, text.find("Patcher replaced\r\n") != std::string::npos) << text;
        // Creating the log writes one line; a replacement adds exactly one more.
        EXPECT_EQ(c.moved ? 2 : 1, static_cast<int>(std::count(text.begin(), text.end(), '\n'))) << text;
    }
}

TEST_F(PatcherTest, NewCopyIsMovedIntoPlaceWhenNoPatcherExistsYet) {
    // The window is already gone at the first look, and Patch.exe is never written, so the new
    // copy has nothing to replace.
    g_windowGoneAtMs = 0;
    ASSERT_TRUE(datawriters::WriteFile(dataPath("Patch/Patch.new"), "first patcher"));
    EXPECT_EQ(1, ReplacePatcher());
    EXPECT_EQ("first patcher", testenv::ReadFile(dataPath("Patch.exe")));
}

class PatchVerTest : public testenv::WorkDirTest {};

TEST_F(PatchVerTest, VersionBytesComeFromTheFirstThreeBytes) {
    struct Case {
        std::string bytes;
        int v0, v1, v2;
    };
    const Case cases[] = {
        {std::string("\x01\x02\x03\x00", 4), 1, 2, 3},
        {std::string("\x05\x06\x07\x08\x09", 5), 5, 6, 7},
        {std::string("\xff\x80\x00\x01", 4), 255, 128, 0},
        // Shorter than three bytes: the missing ones read as 0 and the file still counts.
        {std::string("\x09\x08", 2), 9, 8, 0},
        {std::string(), 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        // 0xEE is poured in first so that every value checked must have come from the file,
        // including the zeros for bytes it lacks.
        g_byPatchVer0 = g_byPatchVer1 = g_byPatchVer2 = 0xEE;
        ASSERT_TRUE(datawriters::WriteFile(dataPath("Patch.ver"), c.bytes));
        std::string path = workDir() + "\\Patch.ver";
        // Even the empty file counts as read; only a missing file returns 0.
        EXPECT_EQ(1, ReadPatchVer(path.c_str()));
        EXPECT_EQ(c.v0, g_byPatchVer0);
        EXPECT_EQ(c.v1, g_byPatchVer1);
        EXPECT_EQ(c.v2, g_byPatchVer2);
    }
}

TEST_F(PatchVerTest, MissingFileFailsAndKeepsTheVersion) {
    g_byPatchVer0 = 4;
    g_byPatchVer1 = 5;
    g_byPatchVer2 = 6;
    std::string path = workDir() + "\\Patch.ver";
    EXPECT_EQ(0, ReadPatchVer(path.c_str()));
    EXPECT_EQ(4, g_byPatchVer0);
    EXPECT_EQ(5, g_byPatchVer1);
    EXPECT_EQ(6, g_byPatchVer2);
}

}  // namespace
