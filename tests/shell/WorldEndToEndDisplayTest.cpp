// Into the world end to end: the real client on an X display against the loopback test server,
// driven by the pointer (clicks, and the left button held) and typed keys as a player
// drives it, and watched from outside: the window's pixels as the X server holds them and the
// server's record of what the client sent.
//
// Where a world point shows on the screen comes from the follow camera's defaults: it orbits the
// own character (its ground point raised by two units) at distance 50, heading north, at the
// lowest tilt the player may ask for plus the margin it keeps on open ground, and the view has a
// vertical field of 0.5 radians over the 768 rows of the screen. The first map is flat where
// the test looks.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestEnv.h"
#include "tests/support/XScreen.h"
#include "tools/sampledata/SampleFolder.h"
#include "tools/sampledata/SampleMaps.h"

namespace {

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
const double kFocal = (kScreenHeight / 2.0) / std::tan(0.25);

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

// The world the server plays: the scripted player first stands 7 units south-west of the start
// point and walks a loop of four legs from there, back to where it began.
constexpr const char* kWalkerName = "Rowan";
constexpr int kWalkerFirstCorner[2] = {-7, -7};
constexpr int kWalkerLegs = 4;
// The world clock runs at half speed, so that each state of the walker shows for seconds; it is
// always day, so that colours hold. The first two asks for the own character (the game link's
// fifth and sixth requests: greeting, login, list, select, then the asks) go unanswered, so
// that the loading screen stays while the client asks again, every 60 frames.
constexpr const char* kWorldScript = "world-tick-ms=200;day-length=0;game-answer-at=5:;game-answer-at=6:";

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

int Red(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int Green(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(uint32_t c) { return static_cast<int>(c & 0xFF); }

// The sample figures' clothes by class: the own character (class 1) wears blue, the scripted
// player (class 2) red; nothing else near the first map's start is that red or that blue over a
// figure's size (the NPCs' hat bands are a thin line).
bool IsWalkerRed(uint32_t c) { return Red(c) >= 150 && Green(c) <= 110 && Blue(c) <= 100; }
bool IsOwnBlue(uint32_t c) { return Blue(c) >= 110 && Blue(c) >= Red(c) + 60 && Blue(c) >= Green(c) + 40; }
// The first map's grass as the light shows it.
bool IsGrass(uint32_t c) { return Green(c) >= Red(c) + 60 && Green(c) >= Blue(c) + 60; }
// The minimap pictures hold the maps' own colours: the first map's grass, the second's meadow.
bool IsMiniMapGrass(uint32_t c) { return c == 0x4E9A3A; }
bool IsMiniMapMeadow(uint32_t c) { return c == 0xC8B040; }
// The cream title of the loading pictures; white text.
bool IsTitleCream(uint32_t c) { return Red(c) >= 220 && Green(c) >= 210 && Blue(c) >= 160 && Blue(c) <= 215; }
bool IsWhite(uint32_t c) { return Red(c) >= 230 && Green(c) >= 230 && Blue(c) >= 230; }
// The highlighted row of the pre-game lists.
bool IsRowHighlight(uint32_t c) {
    return Red(c) >= 110 && Red(c) <= 170 && Green(c) >= 80 && Green(c) <= 130 && Blue(c) <= 70;
}

Region Clip(Region r) {
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, kScreenWidth);
    r.bottom = std::min(r.bottom, kScreenHeight);
    return r;
}

int Count(const Picture& p, Region r, bool (*test)(uint32_t)) {
    r = Clip(r);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) n += test(p.At(x, y)) ? 1 : 0;
    }
    return n;
}

double Share(const Picture& p, const Region& r, bool (*test)(uint32_t)) {
    const Region c = Clip(r);
    const int area = std::max(0, c.right - c.left) * std::max(0, c.bottom - c.top);
    return area > 0 ? static_cast<double>(Count(p, c, test)) / area : 0.0;
}

int CountDifferent(const Picture& a, const Picture& b, Region r) {
    r = Clip(r);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) n += a.At(x, y) != b.At(x, y) ? 1 : 0;
    }
    return n;
}

bool Same(const Picture& a, const Picture& b, const Region& r) { return CountDifferent(a, b, r) == 0; }

// Where a point (dx, dy) units along the ground from the own character, dz above the ground,
// shows on the screen, with the pixels one world unit takes at its depth.
struct ScreenPoint {
    double x, y, unit;
};
ScreenPoint Project(double dx, double dy, double dz) {
    const double c = std::cos(kCameraTilt), s = std::sin(kCameraTilt);
    // The point seen from the eye, which stands back (south) of the look-at point and above it.
    const double vx = dx, vy = dy + kCameraDistance * c, vz = dz - kLookAtRaise - kCameraDistance * s;
    const double depth = vy * c - vz * s;
    const double up = vy * s + vz * c;
    return {kScreenWidth / 2.0 + kFocal * vx / depth, kScreenHeight / 2.0 - kFocal * up / depth, kFocal / depth};
}

// The part of a figure standing at (dx, dy) from the own character that its clothes cover: the
// body from one to four units above its feet, a unit and a half to either side.
Region FigureBody(double dx, double dy) {
    const ScreenPoint feet = Project(dx, dy, 0.0);
    return {static_cast<int>(feet.x - 1.6 * feet.unit), static_cast<int>(feet.y - 4.2 * feet.unit),
            static_cast<int>(feet.x + 1.6 * feet.unit), static_cast<int>(feet.y - 0.8 * feet.unit)};
}
// The clothes of a whole figure cover more than half a square unit; a hat band or a mouth far
// less.
int WalkerPixels(const Picture& p, double dx, double dy) { return Count(p, FigureBody(dx, dy), IsWalkerRed); }
bool WalkerAt(const Picture& p, double dx, double dy) {
    const double unit = Project(dx, dy, 0.0).unit;
    return WalkerPixels(p, dx, dy) > 0.6 * unit * unit;
}
bool WalkerNotAt(const Picture& p, double dx, double dy) {
    const double unit = Project(dx, dy, 0.0).unit;
    return WalkerPixels(p, dx, dy) < 0.1 * unit * unit;
}

bool OwnCharacterCentred(const Picture& p) { return Count(p, kOwnFigure, IsOwnBlue) > 300; }

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The record's lines of the client's move requests.
constexpr const char* kMoveRequest = "game in-game 101 ";

bool WaitUntil(int timeoutMs, const std::function<bool()>& done) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (done()) return true;
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
}

// One move request of the record ("game in-game 101 <sender> move <x> <y>"), and the server's
// answer to it ("game sent world move <id> <units> <x> <y> ...").
struct MoveRequest {
    int sender, x, y;
};
bool ParseMoveRequest(const std::string& line, MoveRequest& out) {
    char tail = 0;
    return std::sscanf(line.c_str(), "game in-game 101 %d move %d %d%c", &out.sender, &out.x, &out.y, &tail) == 3;
}
struct MoveAnswer {
    int id, units, x, y;
};
bool ParseMoveAnswer(const std::string& line, MoveAnswer& out) {
    return std::sscanf(line.c_str(), "game sent world move %d %d %d %d", &out.id, &out.units, &out.x, &out.y) == 4;
}

class WorldEndToEndDisplayTest : public ::testing::Test {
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
        StartServer();
    }

    void TearDown() override {
        if (HasFailure()) {
            std::fprintf(stderr, "--- server record ---\n%s", testenv::ReadFile(RecordPath()).c_str());
        }
    }

    std::string RecordPath() const { return m_io / "record"; }

    // The test server on ports of its own choosing; the sample world groups point at its login port.
    void StartServer() {
        const std::string portsFile = m_io / "ports";
        m_server = std::make_unique<testenv::ChildProcess>(
            BM_TESTSERVER_PATH,
            std::vector<std::string>{"--data", m_data.path(), "--login-port", "0", "--game-port", "0", "--ports-file",
                                     portsFile, "--record", RecordPath(), "--script", kWorldScript, "--max-seconds",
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
    void StartClient() {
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
    bool ReachCharacterSelect(Picture& chars) {
        StartClient();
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

    // Walks to the ground point (x, y) of the map from (ox, oy) with one click on it. Returns the
    // request and the server's answer to it.
    bool WalkTo(int ox, int oy, int x, int y, MoveRequest& request, MoveAnswer& answer) {
        const size_t requests = RecordStarting(kMoveRequest).size();
        const size_t answers = RecordStarting("game sent world move ").size();
        const ScreenPoint p = Project(x - ox, y - oy, 0.0);
        if (!ClickAt(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)))) return false;
        std::string line;
        if (!WaitForRecordStarting(kMoveRequest, requests + 1, line)) return false;
        EXPECT_TRUE(ParseMoveRequest(line, request)) << line;
        if (!WaitForRecordStarting("game sent world move ", answers + 1, line)) return false;
        EXPECT_TRUE(ParseMoveAnswer(line, answer)) << line;
        return true;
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

TEST_F(WorldEndToEndDisplayTest, EntersTheWorldSeesTheWalkerTalksWalksTakesTheGateAndQuits) {
    const sampledata::SampleMapInfo& first = sampledata::kFirstSampleMap;
    const sampledata::SampleMapInfo& second = sampledata::kSecondSampleMap;
    const std::vector<uint8_t> grid = sampledata::SampleWalkGrid(first.number);
    ASSERT_EQ(grid.size(), static_cast<size_t>(first.size) * first.size);
    auto walkable = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < first.size && y < first.size && grid[static_cast<size_t>(y) * first.size + x] == 1;
    };
    std::string line;

    // ---- Character select; the loading screen stays while the client asks for its character
    // again; then play on the first map: its terrain and minimap, the own character at the
    // centre, the loading picture faded out and the camera at rest after its glide.
    Picture chars, loading, play;
    ASSERT_TRUE(ReachCharacterSelect(chars));
    ASSERT_TRUE(ClickAt(kStartX, kStartY));
    ASSERT_TRUE(WaitForRecord("game select 0"));
    ASSERT_TRUE(WaitForPicture("a loading screen", [](const Picture& p) {
        return Count(p, kLoadingTitle, IsTitleCream) > 3000 && Share(p, kWholeScreen, IsGrass) < 0.01;
    }, loading));
    ASSERT_TRUE(WaitForRecord("game world-entry-done"));
    EXPECT_GE(RecordCount("game world-data 1"), 3);
    ASSERT_TRUE(WaitForRecordStarting("game sent world play map " + std::to_string(first.number), 1, line));
    ASSERT_TRUE(WaitForStanding("play on the first map", [](const Picture& p) {
        return Share(p, kWholeScreen, IsGrass) > 0.3 && Count(p, kLoadingTitle, IsTitleCream) < 100 &&
               Share(p, kMiniMap, IsMiniMapGrass) > 0.5;
    }, play));

    // ---- The scripted player appears at its first corner, walks its loop of four legs back to
    // it and leaves. Each of its places shows on the screen before the server sends the step that
    // ends it. The first of its comings after the camera came to rest is watched.
    const std::string appear = "game sent world walker appear ";
    const size_t comings = RecordStarting(appear).size() + 1;
    ASSERT_TRUE(WaitForRecordStarting(appear, comings, line, 120000));
    const int walkerId = std::atoi(line.c_str() + appear.size());
    const std::string moves = "game sent world walker move " + std::to_string(walkerId) + " ";
    const std::string leave = "game sent world walker leave " + std::to_string(walkerId) + " 215";
    const size_t movesBefore = RecordStarting(moves).size();
    const size_t leavesBefore = RecordStarting(leave).size();
    const std::string walker = kWalkerName;
    std::array<int, 2> here = {kWalkerFirstCorner[0], kWalkerFirstCorner[1]};
    std::vector<std::array<int, 2>> corners = {here};
    Picture seen;
    EXPECT_TRUE(WaitForPictureBefore(walker + " at its first corner", moves, movesBefore + 1, [&](const Picture& p) {
        return WalkerAt(p, here[0], here[1]);
    }, seen));
    for (int leg = 1; leg <= kWalkerLegs; ++leg) {
        ASSERT_TRUE(WaitForRecordStarting(moves, movesBefore + leg, line, 60000));
        int units = 0, x = 0, y = 0;
        ASSERT_EQ(std::sscanf(line.c_str() + moves.size(), "%d %d %d", &units, &x, &y), 3) << line;
        const std::array<int, 2> next = {x - first.start.x, y - first.start.y};
        const bool last = leg == kWalkerLegs;
        EXPECT_TRUE(WaitForPictureBefore(walker + " at the end of leg " + std::to_string(leg), last ? leave : moves,
                                         last ? leavesBefore + 1 : movesBefore + leg + 1, [&](const Picture& p) {
            return WalkerAt(p, next[0], next[1]) && WalkerNotAt(p, here[0], here[1]);
        }, seen));
        here = next;
        if (!last) corners.push_back(next);
    }
    EXPECT_EQ(here[0], kWalkerFirstCorner[0]);
    EXPECT_EQ(here[1], kWalkerFirstCorner[1]);
    // It leaves: nothing of it is left at any corner before it comes again.
    ASSERT_TRUE(WaitForRecordStarting(leave, leavesBefore + 1, line, 60000));
    EXPECT_TRUE(WaitForPictureBefore(walker + " gone", appear, comings + 1, [&](const Picture& p) {
        bool none = true;
        for (const auto& c : corners) none = none && WalkerNotAt(p, c[0], c[1]);
        return none;
    }, seen));

    // ---- A chat line: Return with nothing typed sends nothing; the text typed goes with the
    // second Return and comes back as a chat line and as the own character's speech balloon.
    Picture beforeChat, chatShown;
    ASSERT_TRUE(Grab(beforeChat));
    Key("Return");
    Type("hello meadow");
    Key("Return");
    ASSERT_TRUE(WaitForRecordStarting("game in-game 100 ", 1, line));
    // The record writes a blank as \x20.
    EXPECT_NE(line.find(" chat hello\\x20meadow"), std::string::npos) << line;
    EXPECT_TRUE(WaitForRecord("game sent world chat 0"));
    EXPECT_EQ(RecordStarting("game in-game 100 ").size(), 1u) << "Return on an empty line sent something";
    EXPECT_TRUE(WaitForPicture("the chat line and the speech balloon", [&](const Picture& p) {
        return CountDifferent(beforeChat, p, kOwnBalloon) > 800 &&
               Count(p, kOwnBalloon, IsWhite) > Count(beforeChat, kOwnBalloon, IsWhite) + 80 &&
               Count(p, kChatLines, IsWhite) > Count(beforeChat, kChatLines, IsWhite) + 80;
    }, chatShown));

    // ---- East along the road to the gate, one walk at a time: each request goes to the cell
    // under the pointer, which the walk grid allows, and the camera follows the own character
    // there. One click sends one request.
    int ox = first.start.x, oy = first.start.y;
    Picture standing = play;
    const std::vector<std::array<int, 2>> stops = {{ox + 12, oy}, {ox + 24, oy + 1}, {ox + 36, oy}};
    for (const auto& stop : stops) {
        MoveRequest request{};
        MoveAnswer answer{};
        ASSERT_TRUE(WalkTo(ox, oy, stop[0], stop[1], request, answer))
            << "the click on the ground at " << stop[0] << " " << stop[1] << " walked nowhere";
        EXPECT_EQ(request.x, stop[0]);
        EXPECT_EQ(request.y, stop[1]);
        EXPECT_EQ(answer.id, request.sender);
        EXPECT_EQ(answer.x, request.x);
        EXPECT_EQ(answer.y, request.y);
        Picture arrived;
        ASSERT_TRUE(WaitForStanding("standing at " + std::to_string(answer.x) + " " + std::to_string(answer.y),
                                    [&](const Picture& p) { return !Same(standing, p, kPositionText); }, arrived));
        standing = arrived;
        ox = answer.x;
        oy = answer.y;
    }

    // The button pressed and held on the foot of the gate's southern pillar, where the walk grid
    // is blocked, for longer than a held button takes to walk again (30 frames, twice over even
    // at half the frame rate), sends nothing: the next request is the one to the gate.
    const double pillarX = first.gate.x - 0.5, pillarY = first.gate.y - 6.5;
    ASSERT_FALSE(walkable(static_cast<int>(pillarX), static_cast<int>(pillarY)));
    const ScreenPoint pillar = Project(pillarX - ox, pillarY - oy, 0.0);
    Clock::time_point letGo{};
    ASSERT_TRUE(HoldAt(static_cast<int>(std::lround(pillar.x)), static_cast<int>(std::lround(pillar.y)), [&] {
        if (letGo == Clock::time_point{}) letGo = Clock::now() + std::chrono::seconds(2);
        return Clock::now() < letGo;
    }));
    MoveRequest toGate{};
    MoveAnswer gateAnswer{};
    ASSERT_TRUE(WalkTo(ox, oy, first.gate.x, first.gate.y, toGate, gateAnswer))
        << "the click on the gate walked nowhere";
    EXPECT_EQ(toGate.x, first.gate.x);
    EXPECT_EQ(toGate.y, first.gate.y);
    std::vector<std::array<int, 2>> targets = stops;
    targets.push_back({first.gate.x, first.gate.y});
    const std::vector<std::string> ownMoves = RecordStarting(kMoveRequest);
    EXPECT_EQ(ownMoves.size(), targets.size()) << "one request for each click";
    for (const std::string& l : ownMoves) {
        MoveRequest r{};
        ASSERT_TRUE(ParseMoveRequest(l, r)) << l;
        EXPECT_TRUE(walkable(r.x, r.y)) << l;
        EXPECT_NE(std::find(targets.begin(), targets.end(), std::array<int, 2>{r.x, r.y}), targets.end()) << l;
    }

    // ---- Through the gate: the map change, the client asks for its character again, and plays
    // on the second map: its minimap, and other ground round the own character.
    ASSERT_TRUE(WaitForRecord("game sent world map-change 224 " + std::to_string(second.number)));
    ASSERT_TRUE(WaitForRecord("game reenter"));
    ASSERT_TRUE(WaitForRecord("game sent world reenter 211 map " + std::to_string(second.number)));
    ASSERT_TRUE(WaitForRecord("game world-entry-done", 2));
    ASSERT_TRUE(WaitForRecordStarting("game sent world play map " + std::to_string(second.number), 1, line));
    const Region ground = {0, 560, kScreenWidth, kScreenHeight};
    Picture secondMap;
    ASSERT_TRUE(WaitForStanding("play on the second map", [&](const Picture& p) {
        return Share(p, kMiniMap, IsMiniMapMeadow) > 0.5 && Share(p, kWholeScreen, IsGrass) < 0.1 &&
               CountDifferent(play, p, ground) > 0.9 * (ground.right - ground.left) * (ground.bottom - ground.top);
    }, secondMap));

    // ---- Quitting by the window's close box: the client ends by itself, cleanly, the server
    // sees the link go, and the character's own settings are kept under its name.
    ASSERT_TRUE(m_screen.Close(m_window));
    testenv::ProcessResult r = m_client->Wait(30000);
    EXPECT_FALSE(r.timedOut) << "the client did not end after its close box";
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(SanitizerFindings(r.errors), "") << r.errors;
    EXPECT_TRUE(WaitForRecord("game close peer"));
    // The character's settings (the whisper partners among them) live in a key of the program's
    // settings key per game server and character: five levels below the root.
    bool saved = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_config.path())) {
        if (!entry.is_regular_file()) continue;
        std::string key;
        for (const std::string& l : Lines(testenv::ReadFile(entry.path().string()))) {
            if (StartsWith(l, "[")) key = l;
            if (StartsWith(l, "\"SecretIDList1\"=")) saved = saved || std::count(key.begin(), key.end(), '\\') >= 4;
        }
    }
    EXPECT_TRUE(saved) << "no settings of the character after quitting";
}

}  // namespace
