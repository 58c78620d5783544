// The start-up sequence of the real client process: which failure shows which box and writes
// which log lines, and that every way out of a running client ends cleanly with the shutdown
// line.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/SampleCatalogue.h"
#include "tests/support/TestEnv.h"
#include "tools/datawriters/DataWriters.h"

namespace {

// One world group with one login server, with CRLF line ends. Only the signal test uses it, so the
// client keeps running until it is signalled.
const char kIniWithWorldGroup[] =
    "[WebSite]\r\nAddress=http://localhost/\r\n"
    "[WorldGroup]\r\nGroupAmount=1\r\nGroupName1=Dawn\r\n"
    "[Dawn]\r\nLoginServerIP_1=127.0.0.1\r\nLoginServerPort_1=5000\r\n";
// GroupAmount=0 is the setting under which the failure table expects the client to quit at its
// first frame.
const char kIniWithoutWorldGroup[] = "[WebSite]\r\nAddress=http://localhost/\r\n[WorldGroup]\r\nGroupAmount=0\r\n";

// By default, the catalogues and Patch.ver are present and there is no world group. Case tables
// list the fields positionally: catalogues, patchVer, worldGroup.
struct Folder {
    bool catalogues = true;
    bool patchVer = true;
    bool worldGroup = false;
};

// The texts of the error log's lines without their time of day.
std::vector<std::string> LogTexts(const std::string& path) {
    std::vector<std::string> texts;
    std::istringstream in(testenv::ReadFile(path));
    std::string line;
    while (std::getline(in, line)) {
        // CRLF line ends would otherwise leave a '\r' on each line and break the comparisons.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A line of the form "hh:mm:ss text" loses its first 9 characters: "12:34:56 Log started"
        // becomes "Log started". Lines of any other shape are kept whole.
        if (line.size() >= 9 && line[2] == ':' && line[5] == ':' && line[8] == ' ') line = line.substr(9);
        texts.push_back(line);
    }
    return texts;
}

// The message boxes the client showed: headless, each is one "caption: text" line on stderr.
std::vector<std::string> Boxes(const std::string& errors) {
    std::vector<std::string> boxes;
    std::istringstream in(errors);
    std::string line;
    while (std::getline(in, line)) {
        // rfind with position 0 is a starts-with test, and 14 is the length of "Brightmeadow: ".
        // Any other stderr output is ignored.
        if (line.rfind("Brightmeadow: ", 0) == 0) boxes.push_back(line.substr(14));
    }
    return boxes;
}

// Each wanted line must match a later log line than the one before it, and extra lines may come in
// between. An empty list always matches. Each repeat consumes its own log line, so the six
// identical CreateDevice lines need six such lines in the log.
bool ContainsInOrder(const std::vector<std::string>& all, const std::vector<std::string>& wanted) {
    size_t next = 0;
    for (const std::string& text : all) {
        if (next < wanted.size() && text == wanted[next]) ++next;
    }
    return next == wanted.size();
}

// Brackets make empty lines and trailing spaces visible in failure messages.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "[" + line + "] ";
    return out;
}

class StartupTest : public ::testing::Test {
protected:
    // A failed ASSERT here returns only from Prepare, not from the test that called it.
    void Prepare(const Folder& folder) {
        if (folder.catalogues) {
            ASSERT_TRUE(samplecatalogue::WriteCatalogues(m_work.path()));
        }
        ASSERT_TRUE(datawriters::WriteFile(m_work / "IPData.ini",
                                           folder.worldGroup ? kIniWithWorldGroup : kIniWithoutWorldGroup));
        if (folder.patchVer) {
            // The size is given explicitly so that the trailing NUL is written and Patch.ver holds
            // exactly 4 bytes.
            ASSERT_TRUE(datawriters::WriteFile(m_work / "Patch.ver", std::string("\1\2\3\0", 4)));
        }
    }

    // Dummy SDL drivers make the run headless. The config and runtime directories point into this
    // fixture's temporary folders, where SettingsWritten and WaitForWindow look. Entries in extra
    // override the defaults.
    std::map<std::string, std::string> Env(const std::map<std::string, std::string>& extra = {}) const {
        std::map<std::string, std::string> env = {
            {"SDL_VIDEODRIVER", "dummy"},       {"SDL_AUDIODRIVER", "dummy"},
            {"BRIGHTMEADOW_DEVICE", "record"},  {"XDG_CONFIG_HOME", m_config.path()},
            {"XDG_RUNTIME_DIR", m_runtime.path()},
        };
        for (const auto& [k, v] : extra) env[k] = v;
        return env;
    }

    std::string LogPath() const { return m_work / "Error.Log"; }

    // True when some file of the settings store holds a value of the global settings.
    bool SettingsWritten() const {
        std::error_code ec;
        // With the error_code form, a missing or unreadable folder yields an empty iteration, so
        // the function returns false instead of throwing.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_config.path(), ec)) {
            if (!entry.is_regular_file()) continue;
            if (testenv::ReadFile(entry.path().string()).find("CharacterNumber") != std::string::npos) return true;
        }
        return false;
    }

    // Waits until the process has announced its window, which it does once the window exists.
    bool WaitForWindow(int pid, int timeoutMs) const {
        // Polls every 20 ms until a file named "<pid>-..." appears. The hyphen keeps pid 4321 from
        // matching a file of pid 43210. A folder that does not exist yet just iterates empty, and
        // polling goes on.
        const std::string folder = m_runtime / "brightmeadow-windows";
        const std::string prefix = std::to_string(pid) + "-";
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            std::error_code ec;
            for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
                if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The fixture uses three temporary folders: the client's working folder, its settings home and
    // its runtime folder.
    testenv::TempDir m_work;
    testenv::TempDir m_config;
    testenv::TempDir m_runtime;
};

struct FailureCase {
    const char* name;
    Folder folder;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    bool logCreated;
    // These are the expected message box texts, compared exactly and in order.
    std::vector<std::string> boxes;
    std::vector<std::string> logLines;  // in this order after the first line, others may come between
};

TEST_F(StartupTest, EachFailureShowsItsBoxAndWritesItsLogLines) {
    const FailureCase cases[] = {
        {"no catalogue", {false, true, false}, {"/patchover"}, {}, false, {}, {}},
        {"command line refused", {}, {"/other"}, {}, false, {"Line 7"}, {}},
        {"empty command line", {}, {}, {}, false, {"Line 7"}, {}},
        {"no Patch.ver", {true, false, false}, {"/patchover"}, {}, true, {"Line 8"}, {}},
        {"WinSock start-up",
         {},
         {"/patchover"},
         {{"BRIGHTMEADOW_WINSOCK_FAIL", "startup"}},
         true,
         {"Line 10"},
         {"WinSock start-up failed 10091 WSASYSNOTREADY: Network subsystem is unavailable", "Line 10"}},
        {"WinSock version", {}, {"/patchover"}, {{"BRIGHTMEADOW_WINSOCK_FAIL", "version"}}, true, {"Line 10"},
         {"WinSock version not supported", "Line 10"}},
        {"host name", {}, {"/patchover"}, {{"BRIGHTMEADOW_WINSOCK_FAIL", "hostname"}}, true, {"Line 11"},
         {"Gethostname Error", "Line 11"}},
        {"host look-up", {}, {"/patchover"}, {{"BRIGHTMEADOW_WINSOCK_FAIL", "hostlookup"}}, true, {"Line 11"},
         {"Gethostbyname Error", "Line 11"}},
        {"Direct3D cannot be made", {}, {"/patchover"}, {{"BRIGHTMEADOW_DEVICE_FAIL", "create"}}, true, {"Line 16"},
         {"D3DInit DirectX Version Error", "D3D Init Failed !", "Line 14", "Line 16", "Line 24"}},
        {"display mode", {}, {"/patchover"}, {{"BRIGHTMEADOW_DEVICE_FAIL", "displaymode"}}, true, {"Line 17"},
         {"D3DInit GetAdapterDisplayMode", "D3D Init Failed !", "Line 14", "Line 17", "Line 24"}},
        {"no device",
         {},
         {"/patchover"},
         {{"BRIGHTMEADOW_DEVICE_FAIL", "hal,sw"}},
         true,
         {"Line 18"},
         {"D3DSetMode CreateDevice Failed D3DERR_NOTAVAILABLE", "D3DSetMode CreateDevice Failed D3DERR_NOTAVAILABLE",
          "D3DSetMode CreateDevice Failed D3DERR_NOTAVAILABLE", "D3D Hal Failed, Try Software ...",
          "D3DSetMode CreateDevice Failed D3DERR_NOTAVAILABLE", "D3DSetMode CreateDevice Failed D3DERR_NOTAVAILABLE",
          "D3DSetMode CreateDevice Failed D3DERR_NOTAVAILABLE", "D3DInit Failed", "Line 14", "Line 18", "Line 24"}},
        {"render set-up", {}, {"/patchover"}, {{"BRIGHTMEADOW_DEVICE_FAIL", "backbuffer=20"}}, true, {"Line 21"},
         {"UnKnown Mode", "RenderInit Failed", "Line 14", "Line 21", "Line 24"}},
        {"graphics failure without a code", {}, {"/patchover"}, {{"BRIGHTMEADOW_DEVICE_FAIL", "rendertarget"}}, true,
         {}, {"2D Graphic Failed", "RenderInit Failed", "Line 14", "Line 24"}},
        {"desktop smaller than the screen", {}, {"/patchover"}, {{"BRIGHTMEADOW_DEVICE_FAIL", "desktop=800x600"}},
         true, {"Line 25"}, {"Line 14", "Line 24"}},
        {"no world group: quits at the first frame", {}, {"/patchover"}, {}, true, {}, {"Line 24"}},
        {"automatic login and no world group", {}, {"alice", "secret"}, {}, true, {}, {"Line 24"}},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // The work folder is emptied between cases so that a log, catalogue or Patch.ver left by
        // the previous case cannot leak into this one.
        for (const auto& entry : std::filesystem::directory_iterator(m_work.path(), ec)) {
            std::filesystem::remove_all(entry.path(), ec);
        }
        Prepare(c.folder);
        testenv::ProcessResult result =
            testenv::RunProcess(BM_CLIENT_PATH, c.args, m_work.path(), Env(c.env), 60000);
        ASSERT_FALSE(result.timedOut);
        // Every failure path is expected to exit with code 0, even after showing a box.
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        EXPECT_EQ(Boxes(result.errors), c.boxes) << result.errors;
        if (!c.folder.catalogues) {
            // Without catalogues, the client writes nothing at all to stderr, not merely no box.
            EXPECT_EQ(result.errors, "");
        }
        EXPECT_EQ(testenv::FileExists(LogPath()), c.logCreated);
        if (c.logCreated) {
            std::vector<std::string> log = LogTexts(LogPath());
            ASSERT_FALSE(log.empty());
            EXPECT_EQ(log.front(), "Log started");
            EXPECT_TRUE(ContainsInOrder(log, c.logLines)) << Joined(log);
            if (c.logLines.empty()) {
                // An empty list of expected lines means the log must hold "Log started" and
                // nothing else.
                EXPECT_EQ(log.size(), 1u) << Joined(log);
            }
            // The password given on the command line is never written anywhere.
            EXPECT_EQ(testenv::ReadFile(LogPath()).find("secret"), std::string::npos);
        }
        // No user id is known before the login screen, so nothing is stored at exit.
        EXPECT_FALSE(SettingsWritten());
    }
}

TEST_F(StartupTest, ASignalEndsARunningClientThroughTheQuittingState) {
    const int signals[] = {SIGTERM, SIGINT};
    for (int signal : signals) {
        SCOPED_TRACE(signal);
        std::error_code ec;
        // Prepare rewrites files in place without clearing the folder. Removing the old log keeps
        // this run's first and last lines from mixing with the previous signal's.
        std::filesystem::remove(LogPath(), ec);
        Folder folder;
        // With a world group present, the client does not quit at its first frame, so it is still
        // running when the signal arrives.
        folder.worldGroup = true;
        Prepare(folder);
        testenv::ChildProcess child(BM_CLIENT_PATH, {"/patchover"}, m_work.path(), Env());
        ASSERT_TRUE(child.started());
        // Waiting for the window makes the signal reach a client that is running, not one still
        // starting up.
        ASSERT_TRUE(WaitForWindow(child.pid(), 60000));
        ASSERT_TRUE(child.Signal(signal));
        testenv::ProcessResult result = child.Wait(60000);
        ASSERT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        EXPECT_TRUE(Boxes(result.errors).empty()) << result.errors;
        std::vector<std::string> log = LogTexts(LogPath());
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), "Log started");
        EXPECT_EQ(log.back(), "Line 24") << Joined(log);
        EXPECT_FALSE(SettingsWritten());
    }
}

}  // namespace
