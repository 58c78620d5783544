// What every end-to-end test does with the real client on an X display and the loopback test
// server: both started on folders of the test's own, the sample world groups pointed at the
// server's login port, the client's window found and driven through xdotool, its pixels compared
// region by region, and the server's record of what the client sent read and waited on.
#pragma once
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestEnv.h"
#include "tests/support/XScreen.h"

namespace endtoend {

using Clock = std::chrono::steady_clock;
using Picture = xscreen::Picture;

// The client's window: the 1024 x 768 layout.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// A rectangle of pixels, left and top included, right and bottom excluded.
struct Region {
    int left, top, right, bottom;
};
constexpr Region kWholeScreen = {0, 0, kScreenWidth, kScreenHeight};

inline int Red(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
inline int Green(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int Blue(uint32_t c) { return static_cast<int>(c & 0xFF); }

inline Region Clip(Region r) {
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, kScreenWidth);
    r.bottom = std::min(r.bottom, kScreenHeight);
    return r;
}

inline int Count(const Picture& p, Region r, bool (*test)(uint32_t)) {
    r = Clip(r);
    return static_cast<int>(xscreen::CountWhere(p, r.left, r.top, r.right, r.bottom, test));
}

inline int CountDifferent(const Picture& a, const Picture& b, Region r) {
    r = Clip(r);
    return static_cast<int>(xscreen::CountDifferent(a, b, r.left, r.top, r.right, r.bottom));
}

inline bool Same(const Picture& a, const Picture& b, const Region& r) { return CountDifferent(a, b, r) == 0; }

inline bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Every wait is for something the test can see (a window, a picture, a file, a record line); its
// deadline only ends the wait on a client that hangs, and is far beyond what a machine busy with
// other tests and builds takes.
inline bool WaitUntil(int timeoutMs, const std::function<bool()>& done) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (done()) return true;
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
}

class ClientServerTest : public ::testing::Test {
protected:
    // The pointer rests at (parkX, parkY) whenever the test is not pointing at something.
    ClientServerTest(int parkX, int parkY) : m_parkX(parkX), m_parkY(parkY) {}

    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "no X display";
        m_xdotool = testenv::FindProgram("xdotool");
        if (m_xdotool.empty()) GTEST_SKIP() << "xdotool is not installed (scripts/deps installs it)";
        ASSERT_TRUE(m_screen.open());
        ASSERT_TRUE(testenv::CopySampleData(m_data.path()));
    }

    // The processes go with their objects; what the server recorded and wrote helps when a test
    // failed.
    void TearDown() override {
        if (HasFailure()) {
            std::fprintf(stderr, "--- server record ---\n%s", testenv::ReadFile(RecordPath()).c_str());
            if (m_server) {
                m_server->Signal(SIGTERM);
                const testenv::ProcessResult r = m_server->Wait(5000);
                std::fprintf(stderr, "--- server exit %d, standard error ---\n%s", r.exitCode, r.errors.c_str());
            }
        }
    }

    std::string RecordPath() const { return m_io / "record"; }

    // The pictures the client has shown so far (-1 before its first): waits that must span some
    // of the client's frames count them here, so a client slowed by a busy machine is given the
    // frames it needs, not a time.
    std::string PresentCountPath() const { return m_io / "presented"; }
    long Presented() const {
        const std::string text = testenv::ReadFile(PresentCountPath());
        return text.empty() ? -1 : std::atol(text.c_str());
    }
    // A give-up time in the client's own time: it passes once the clock has passed it and the
    // client has shown the pictures it draws in that time at its full pace (62.5 a second), so a
    // client slowed by a busy machine gets the frames it needs; one that shows nothing more is
    // given up on after ten times as long.
    class Deadline {
    public:
        Deadline(const ClientServerTest& test, int timeoutMs)
            : m_test(test), m_timeoutMs(timeoutMs), m_began(Clock::now()), m_pictures(test.Presented()) {}
        bool Passed() const {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_began).count();
            if (ms < m_timeoutMs) return false;
            if (ms >= 10LL * m_timeoutMs) return true;
            return m_test.Presented() - m_pictures >= static_cast<long>(m_timeoutMs * 0.0625);
        }

    private:
        const ClientServerTest& m_test;
        long long m_timeoutMs;
        Clock::time_point m_began;
        long m_pictures;
    };
    Deadline GiveUpAfter(int timeoutMs) const { return Deadline(*this, timeoutMs); }
    // The fixture's waits give up by the client's time (the free WaitUntil, by the clock, is
    // for what comes before the client).
    bool WaitUntil(int timeoutMs, const std::function<bool()>& done) const {
        const Deadline deadline = GiveUpAfter(timeoutMs);
        for (;;) {
            if (done()) return true;
            if (deadline.Passed()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    }

    // Waits until the client has shown `pictures` more, so that what was sent to its window
    // before has been taken by one of its frames.
    bool WaitForPictures(long pictures, int timeoutMs = 60000) {
        const long until = Presented() + pictures;
        if (endtoend::WaitUntil(timeoutMs, [&] { return Presented() >= until; })) return true;
        ADD_FAILURE() << "the client stopped showing pictures";
        return false;
    }

    // The test server on ports of its own choosing, playing a script when one is given, for at
    // most maxSeconds; the sample world groups are pointed at its login port so that runs side
    // by side never meet.
    void StartServer(const std::string& script = {}, int maxSeconds = 600) {
        const std::string portsFile = m_io / "ports";
        std::vector<std::string> args = {"--data",       m_data.path(), "--login-port", "0",
                                         "--game-port",  "0",           "--ports-file", portsFile,
                                         "--record",     RecordPath()};
        if (!script.empty()) args.insert(args.end(), {"--script", script});
        args.insert(args.end(), {"--max-seconds", std::to_string(maxSeconds)});
        m_server = std::make_unique<testenv::ChildProcess>(BM_TESTSERVER_PATH, args, m_data.path(),
                                                           std::map<std::string, std::string>{});
        ASSERT_TRUE(m_server->started());
        int loginPort = 0, gamePort = 0;
        ASSERT_TRUE(endtoend::WaitUntil(30000, [&] {
            return std::sscanf(testenv::ReadFile(portsFile).c_str(), "ports %d %d", &loginPort, &gamePort) == 2;
        })) << "the test server did not start";
        const std::string iniPath = m_data / "IPData.ini";
        std::string ini;
        for (const std::string& line : testenv::Lines(testenv::ReadFile(iniPath))) {
            if (StartsWith(line, "LoginServerPort_") && line.find('=') != std::string::npos) {
                ini += line.substr(0, line.find('=') + 1) + std::to_string(loginPort) + "\n";
            } else {
                ini += line + "\n";
            }
        }
        FILE* f = std::fopen(iniPath.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(ini.data(), 1, ini.size(), f);
        std::fclose(f);
    }

    // The client with the given command line, its own settings store, no desktop opener and no
    // blocking message boxes, on the X display; then its window, with the pointer at rest on it.
    // Extra variables of its environment come from `extra`; the window is looked for at the size
    // the client's settings give it.
    void StartClient(const std::vector<std::string>& args, const std::map<std::string, std::string>& extra = {},
                     int width = kScreenWidth, int height = kScreenHeight) {
        std::map<std::string, std::string> env = {
            {"XDG_CONFIG_HOME", m_config.path()},
            {"XDG_RUNTIME_DIR", m_runtime.path()},
            {"BRIGHTMEADOW_SHELL_OPEN", "none"},
            {"BRIGHTMEADOW_NO_MESSAGEBOX", "1"},
            {"BRIGHTMEADOW_DEVICE", "gl"},
            {"SDL_VIDEODRIVER", "x11"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"BRIGHTMEADOW_PRESENT_COUNT", PresentCountPath()},
        };
        // Leak reports go to stderr, where the test judges them (the display driver's own are
        // not ours), and do not replace the client's exit code.
        const char* lsan = std::getenv("LSAN_OPTIONS");
        env["LSAN_OPTIONS"] = (lsan != nullptr ? std::string(lsan)
                                               : std::string("suppressions=") + BM_SOURCE_DIR +
                                                     "/tests/lsan.supp:print_suppressions=0") +
                              ":exitcode=0";
        for (const auto& [name, value] : extra) env[name] = value;
        chmod(m_runtime.path().c_str(), 0700);
        m_client = std::make_unique<testenv::ChildProcess>(BM_CLIENT_PATH, args, m_data.path(), env);
        ASSERT_TRUE(m_client->started());
        // The window comes once the graphics are up; it is looked for again until it is there.
        ASSERT_TRUE(endtoend::WaitUntil(120000, [&] {
            return (m_window = m_screen.FindWindow(m_client->pid(), width, height)) != 0;
        })) << "no " << width << " x " << height << " client window";
        Park();
    }

    std::string Xdo(const std::vector<std::string>& args) {
        return testenv::RunProcess(m_xdotool, args, m_io.path(), {}, 10000).output;
    }
    std::string WindowId() const { return std::to_string(m_window); }
    std::string ParkX() const { return std::to_string(m_parkX); }
    std::string ParkY() const { return std::to_string(m_parkY); }
    void Park() { Xdo({"mousemove", "--window", WindowId(), ParkX(), ParkY()}); }
    void Key(const std::string& key) { Xdo({"key", key}); }
    // Typed keys reach the window under the pointer, which rests on the client.
    void Type(const std::string& text) { Xdo({"type", "--delay", "30", text}); }

    std::vector<std::string> Record() const { return testenv::Lines(testenv::ReadFile(RecordPath())); }
    std::vector<std::string> RecordStarting(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& l : Record()) {
            if (StartsWith(l, prefix)) found.push_back(l);
        }
        return found;
    }
    int RecordCount(const std::string& line) const {
        int n = 0;
        for (const std::string& l : Record()) n += l == line ? 1 : 0;
        return n;
    }
    bool RecordHas(const std::string& line) const { return RecordCount(line) > 0; }
    bool WaitForRecord(const std::string& line, int count = 1, int timeoutMs = 60000) {
        if (WaitUntil(timeoutMs, [&] { return RecordCount(line) >= count; })) return true;
        ADD_FAILURE() << "the server never recorded: " << line << " (" << count << " times)";
        return false;
    }
    // Waits for the n-th record line that starts with the prefix, and returns it.
    bool WaitForRecordStarting(const std::string& prefix, size_t n, std::string& line, int timeoutMs = 60000) {
        if (WaitUntil(timeoutMs, [&] {
                std::vector<std::string> found = RecordStarting(prefix);
                if (found.size() < n) return false;
                line = found[n - 1];
                return true;
            })) {
            return true;
        }
        ADD_FAILURE() << "the server never recorded a line starting: " << prefix << " (" << n << " times)";
        return false;
    }

    testenv::TempDir m_data;
    testenv::TempDir m_config;
    testenv::TempDir m_runtime;
    testenv::TempDir m_io;
    std::string m_xdotool;
    xscreen::Screen m_screen;
    unsigned long m_window = 0;
    std::unique_ptr<testenv::ChildProcess> m_server;
    std::unique_ptr<testenv::ChildProcess> m_client;

private:
    int m_parkX;
    int m_parkY;
};

}  // namespace endtoend
