// The road into the world for the end-to-end tests: the real client on an X display against the
// loopback test server, driven by the pointer and typed keys as a player drives it, and watched
// from outside: the window's pixels as the X server holds them and the server's record of what
// the client sent.
//
// Where a world point shows on the screen comes from the follow camera's defaults: it orbits the
// own character (its ground point raised by two units) at distance 50, heading north, at the
// lowest tilt the player may ask for plus the margin it keeps on open ground, and the view has a
// vertical field of 0.5 radians over the 768 rows of the screen. The first map is flat near its
// start point.
#pragma once
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
#include "tools/sampledata/SampleFolder.h"

namespace worldplay {

using testenv::FindProgram;
using testenv::Lines;
using testenv::SanitizerFindings;

using Clock = std::chrono::steady_clock;
using Picture = xscreen::Picture;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// The follow camera (see the top of the file).
constexpr double kCameraDistance = 50.0;
constexpr double kCameraTilt = 0.26175 + 0.08725;
constexpr double kLookAtRaise = 2.0;
inline const double kFocal = (kScreenHeight / 2.0) / std::tan(0.25);

// The dialog of the world-group and server lists and the character panel (1024 x 768 layout).
constexpr int kDialogX = 390;
constexpr int kDialogY = 485;
constexpr int kListOkX = kDialogX + 250;
constexpr int kListOkY = kDialogY + 44;
constexpr int kStartX = 362 + 182;
constexpr int kStartY = 120 + 361;
// Where the pointer rests between clicks: over open ground at the lower right, away from every
// place the test looks at.
constexpr int kParkX = 1000;
constexpr int kParkY = 740;


// A rectangle of pixels, left and top included.
struct Region {
    int left, top, right, bottom;
};
constexpr Region kWholeScreen = {0, 0, kScreenWidth, kScreenHeight};
constexpr Region kListRows = {kDialogX + 15, kDialogY + 27, kDialogX + 196, kDialogY + 62};
constexpr Region kCharPanel = {362, 120, 662, 540};
constexpr Region kFirstSlotFigure = {372, 142, 510, 266};
// The title of the loading pictures, in large letters.
constexpr Region kLoadingTitle = {100, 150, 924, 300};
// The own character stands at the screen centre, its feet a little below it; its speech
// balloon hangs over its head.
constexpr Region kOwnFigure = {482, 270, 542, 450};
constexpr Region kOwnBalloon = {432, 280, 592, 322};
// The head-up display: the map's name and the own position at the top right, the minimap
// below it, the chat lines at the bottom left.
constexpr Region kPositionText = {826, 0, 1000, 16};
constexpr Region kMiniMap = {858, 22, 1002, 166};
constexpr Region kChatLines = {0, 660, 400, 750};

inline int Red(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
inline int Green(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int Blue(uint32_t c) { return static_cast<int>(c & 0xFF); }

// The sample figures' clothes by class: the own character (class 1) wears blue; nothing else near
// the first map's start is that blue over a figure's size.
inline bool IsOwnBlue(uint32_t c) { return Blue(c) >= 110 && Blue(c) >= Red(c) + 60 && Blue(c) >= Green(c) + 40; }
// The first map's grass as the light shows it.
inline bool IsGrass(uint32_t c) { return Green(c) >= Red(c) + 60 && Green(c) >= Blue(c) + 60; }
// The minimap pictures hold the maps' own colours: the first map's grass, the second's meadow.
inline bool IsMiniMapGrass(uint32_t c) { return c == 0x4E9A3A; }
inline bool IsMiniMapMeadow(uint32_t c) { return c == 0xC8B040; }
// The cream title of the loading pictures; white text.
inline bool IsTitleCream(uint32_t c) { return Red(c) >= 220 && Green(c) >= 210 && Blue(c) >= 160 && Blue(c) <= 215; }
inline bool IsWhite(uint32_t c) { return Red(c) >= 230 && Green(c) >= 230 && Blue(c) >= 230; }
// The highlighted row of the pre-game lists.
inline bool IsRowHighlight(uint32_t c) {
    return Red(c) >= 110 && Red(c) <= 170 && Green(c) >= 80 && Green(c) <= 130 && Blue(c) <= 70;
}

inline Region Clip(Region r) {
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, kScreenWidth);
    r.bottom = std::min(r.bottom, kScreenHeight);
    return r;
}

inline int Count(const Picture& p, Region r, bool (*test)(uint32_t)) {
    r = Clip(r);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) n += test(p.At(x, y)) ? 1 : 0;
    }
    return n;
}

inline double Share(const Picture& p, const Region& r, bool (*test)(uint32_t)) {
    const Region c = Clip(r);
    const int area = std::max(0, c.right - c.left) * std::max(0, c.bottom - c.top);
    return area > 0 ? static_cast<double>(Count(p, c, test)) / area : 0.0;
}

inline int CountDifferent(const Picture& a, const Picture& b, Region r) {
    r = Clip(r);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) n += a.At(x, y) != b.At(x, y) ? 1 : 0;
    }
    return n;
}

inline bool Same(const Picture& a, const Picture& b, const Region& r) { return CountDifferent(a, b, r) == 0; }

// Where a point (dx, dy) units along the ground from the own character, dz above the ground,
// shows on the screen, with the pixels one world unit takes at its depth.
struct ScreenPoint {
    double x, y, unit;
};
inline ScreenPoint Project(double dx, double dy, double dz) {
    const double c = std::cos(kCameraTilt), s = std::sin(kCameraTilt);
    // The point seen from the eye, which stands back (south) of the look-at point and above it.
    const double vx = dx, vy = dy + kCameraDistance * c, vz = dz - kLookAtRaise - kCameraDistance * s;
    const double depth = vy * c - vz * s;
    const double up = vy * s + vz * c;
    return {kScreenWidth / 2.0 + kFocal * vx / depth, kScreenHeight / 2.0 - kFocal * up / depth, kFocal / depth};
}

// The part of a figure standing at (dx, dy) from the own character that its clothes cover: the
// body from one to four units above its feet, a unit and a half to either side.
inline Region FigureBody(double dx, double dy) {
    const ScreenPoint feet = Project(dx, dy, 0.0);
    return {static_cast<int>(feet.x - 1.6 * feet.unit), static_cast<int>(feet.y - 4.2 * feet.unit),
            static_cast<int>(feet.x + 1.6 * feet.unit), static_cast<int>(feet.y - 0.8 * feet.unit)};
}

inline bool OwnCharacterCentred(const Picture& p) { return Count(p, kOwnFigure, IsOwnBlue) > 300; }

inline bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

inline bool WaitUntil(int timeoutMs, const std::function<bool()>& done) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (done()) return true;
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
}


class WorldPlayTest : public ::testing::Test {
protected:
    // A picture counts as settled once the regions looked at have not changed for this long:
    // far longer than a frame, and long enough for a walking character to cross a unit.
    static constexpr int kSettleMs = 400;

    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "no X display";
        m_xdotool = FindProgram("xdotool");
        if (m_xdotool.empty()) GTEST_SKIP() << "xdotool is not installed (scripts/deps installs it)";
        ASSERT_TRUE(m_screen.open());
        ASSERT_TRUE(sampledata::WriteSampleData(m_data.path()));
    }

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

    // The test server on ports of its own choosing, with a script; the sample world groups point
    // at its login port.
    void StartServer(const std::string& script) {
        const std::string portsFile = m_io / "ports";
        m_server = std::make_unique<testenv::ChildProcess>(
            BM_TESTSERVER_PATH,
            std::vector<std::string>{"--data", m_data.path(), "--login-port", "0", "--game-port", "0", "--ports-file",
                                     portsFile, "--record", RecordPath(), "--script", script, "--max-seconds",
                                     "600"},
            m_data.path(), std::map<std::string, std::string>{});
        ASSERT_TRUE(m_server->started());
        int loginPort = 0, gamePort = 0;
        ASSERT_TRUE(WaitUntil(10000, [&] {
            return std::sscanf(testenv::ReadFile(portsFile).c_str(), "ports %d %d", &loginPort, &gamePort) == 2;
        })) << "the test server did not start";
        const std::string iniPath = m_data / "IPData.ini";
        std::string ini;
        for (const std::string& line : Lines(testenv::ReadFile(iniPath))) {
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

    // The client started with the id and the password on its command line, as a player may
    // start it; then its window.
    // Extra variables of its environment come from `extra`.
    void StartClient(const std::map<std::string, std::string>& extra = {}) {
        std::map<std::string, std::string> env = {
            {"XDG_CONFIG_HOME", m_config.path()},
            {"XDG_RUNTIME_DIR", m_runtime.path()},
            {"BRIGHTMEADOW_SHELL_OPEN", "none"},
            {"BRIGHTMEADOW_NO_MESSAGEBOX", "1"},
            {"BRIGHTMEADOW_DEVICE", "gl"},
            {"SDL_VIDEODRIVER", "x11"},
            {"SDL_AUDIODRIVER", "dummy"},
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
        m_client = std::make_unique<testenv::ChildProcess>(BM_CLIENT_PATH, std::vector<std::string>{"tester", "secret"},
                                                           m_data.path(), env);
        ASSERT_TRUE(m_client->started());
        ASSERT_TRUE(WaitUntil(20000, [&] {
            return (m_window = m_screen.FindWindow(m_client->pid(), kScreenWidth, kScreenHeight)) != 0;
        })) << "no 1024 x 768 client window";
        Park();
    }

    std::string Xdo(const std::vector<std::string>& args) {
        return testenv::RunProcess(m_xdotool, args, m_io.path(), {}, 10000).output;
    }
    std::string WindowId() const { return std::to_string(m_window); }
    void Park() { Xdo({"mousemove", "--window", WindowId(), std::to_string(kParkX), std::to_string(kParkY)}); }
    void Key(const std::string& key) { Xdo({"key", key}); }
    void Type(const std::string& text) { Xdo({"type", "--delay", "30", text}); }

    // The pointer is moved to a point and left there until the client draws its cursor there
    // (so that a frame has picked under it).
    bool PointAt(int x, int y) {
        Picture before;
        if (!Grab(before)) return false;
        Xdo({"mousemove", "--window", WindowId(), std::to_string(x), std::to_string(y)});
        const Region cursor = {x, y, x + 12, y + 16};
        Picture moved;
        return WaitForPicture("the cursor at " + std::to_string(x) + " " + std::to_string(y),
                              [&](const Picture& p) { return !Same(before, p, cursor); }, moved, 10000);
    }

    // A click at a point; then the pointer goes back to its resting place.
    bool ClickAt(int x, int y) {
        if (!PointAt(x, y)) return false;
        Xdo({"click", "1"});
        Park();
        return true;
    }

    // The left button pressed on a point of the world and held while `held` says so.
    bool HoldAt(int x, int y, const std::function<bool()>& held) {
        if (!PointAt(x, y)) return false;
        Xdo({"mousedown", "1"});
        while (held()) std::this_thread::sleep_for(std::chrono::milliseconds(40));
        Xdo({"mouseup", "1"});
        Park();
        return true;
    }

    bool Grab(Picture& out) {
        for (int tries = 0; tries < 50; ++tries) {
            if (m_screen.Grab(m_window, &out) && out.width == kScreenWidth && out.height == kScreenHeight) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        ADD_FAILURE() << "the client window could not be read";
        return false;
    }

    // Reads the window until a picture satisfies a condition.
    bool WaitForPicture(const std::string& what, const std::function<bool(const Picture&)>& ready, Picture& out,
                        int timeoutMs = 20000) {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        Picture current;
        do {
            if (!Grab(current)) return false;
            if (ready(current)) {
                out = std::move(current);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (Clock::now() < end);
        ADD_FAILURE() << "the screen never showed: " << what;
        return false;
    }

    // As WaitForPicture, for a state that a step of the server ends: the picture must show it
    // while the record still has fewer than `count` lines starting with `next` (read before the
    // picture is).
    bool WaitForPictureBefore(const std::string& what, const std::string& next, size_t count,
                              const std::function<bool(const Picture&)>& ready, Picture& out, int timeoutMs = 30000) {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        Picture current;
        do {
            const bool ended = RecordStarting(next).size() >= count;
            if (!Grab(current)) return false;
            if (ready(current)) {
                out = std::move(current);
                return true;
            }
            if (ended) {
                ADD_FAILURE() << "the screen did not show " << what << " before the server's next step: " << next;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (Clock::now() < end);
        ADD_FAILURE() << "the screen never showed: " << what;
        return false;
    }

    // Reads the window until a picture satisfies a condition and the regions have stayed as
    // they are in it over every picture read for kSettleMs.
    bool WaitForSettled(const std::string& what, const std::vector<Region>& still,
                        const std::function<bool(const Picture&)>& ready, Picture& out, int timeoutMs = 20000) {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        Picture reference, current;
        Clock::time_point since = Clock::now();
        bool have = false;
        do {
            if (!Grab(current)) return false;
            const Clock::time_point now = Clock::now();
            bool same = have;
            for (const Region& r : still) same = same && Same(reference, current, r);
            if (!same) {
                reference = current;
                since = now;
                have = true;
            } else if (ready(current) && now - since >= std::chrono::milliseconds(kSettleMs)) {
                out = std::move(current);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (Clock::now() < end);
        ADD_FAILURE() << "the screen never settled on: " << what;
        return false;
    }

    // The own character stands still at the centre of a view at rest: its figure and the
    // position it shows no longer change (the camera follows it without lag).
    bool WaitForStanding(const std::string& what, const std::function<bool(const Picture&)>& ready, Picture& out) {
        return WaitForSettled(what, {kOwnFigure, kPositionText},
                              [&](const Picture& p) { return OwnCharacterCentred(p) && ready(p); }, out);
    }

    std::vector<std::string> Record() const { return Lines(testenv::ReadFile(RecordPath())); }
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
    bool WaitForRecord(const std::string& line, int count = 1, int timeoutMs = 20000) {
        if (WaitUntil(timeoutMs, [&] { return RecordCount(line) >= count; })) return true;
        ADD_FAILURE() << "the server never recorded: " << line << " (" << count << " times)";
        return false;
    }
    // Waits for the n-th record line that starts with the prefix, and returns it.
    bool WaitForRecordStarting(const std::string& prefix, size_t n, std::string& line, int timeoutMs = 20000) {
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

    // From the start to the character list: the world-group list confirmed (the command line's
    // id and password log in at once), the first game server confirmed.
    bool ReachCharacterSelect(Picture& chars, const std::map<std::string, std::string>& extra = {}) {
        StartClient(extra);
        if (HasFatalFailure()) return false;
        Picture groups, servers;
        auto listShown = [](const Picture& p) { return Count(p, kListRows, IsRowHighlight) > 1000; };
        if (!WaitForSettled("the world-group list", {kListRows}, listShown, groups, 30000)) return false;
        if (!ClickAt(kListOkX, kListOkY)) return false;
        if (!WaitForRecord("login login tester ok") || !WaitForRecord("login sent server-list 2")) return false;
        if (!WaitForSettled("the server list", {kListRows}, [&](const Picture& p) {
                return listShown(p) && !Same(groups, p, kListRows);
            }, servers)) {
            return false;
        }
        if (!ClickAt(kListOkX, kListOkY)) return false;
        if (!WaitForRecord("game login tester ok") || !WaitForRecord("game sent character-list Ashwood - -")) return false;
        // The first slot is chosen, with its character in it.
        return WaitForSettled("character select", {kCharPanel}, [](const Picture& p) {
            return Count(p, kFirstSlotFigure, IsOwnBlue) > 200;
        }, chars);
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
};

}  // namespace worldplay
