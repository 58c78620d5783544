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

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/EndToEnd.h"
#include "tests/support/TestEnv.h"
#include "tests/support/XScreen.h"

namespace worldplay {

using testenv::FindProgram;
using testenv::Lines;
using testenv::SanitizerFindings;

// The shared end-to-end pieces: screen size, regions, pixel counts, waits.
using namespace endtoend;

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

inline double Share(const Picture& p, const Region& r, bool (*test)(uint32_t)) {
    const Region c = Clip(r);
    const int area = std::max(0, c.right - c.left) * std::max(0, c.bottom - c.top);
    return area > 0 ? static_cast<double>(Count(p, c, test)) / area : 0.0;
}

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

class WorldPlayTest : public endtoend::ClientServerTest {
protected:
    WorldPlayTest() : ClientServerTest(kParkX, kParkY) {}

    // A picture counts as settled once the regions looked at have not changed for this long and
    // over this many of the client's pictures. The game runs on the clock, so the time is what
    // lets a walking character cross a unit; a slowed client shows few pictures in it, and a
    // count of them would stretch the wait over seconds of a moving world. The pictures make
    // sure the client drew in that time, rather than stood still.
    static constexpr int kSettleMs = 400;
    static constexpr long kSettlePictures = 3;

    // The pointer is moved to a point and left there until the client draws its cursor there
    // and has shown a few pictures more (so that a frame has picked under it). The picture it is
    // judged against is one the client drew after the pointer's last move: a slow client may
    // still show the cursor where the pointer was before it went to rest (the same point, on a
    // second click there), and the move back would then change nothing. A change under the
    // cursor alone does not prove the move was seen: a monster standing there moves as it
    // breathes and effects play over it, so a slow client could still be picking under the
    // resting place when the click came, and act on whatever stands there.
    bool PointAt(int x, int y) {
        Picture before;
        if (!WaitForPictures(2) || !Grab(before)) return false;
        Xdo({"mousemove", "--window", WindowId(), std::to_string(x), std::to_string(y)});
        const Region cursor = {x, y, x + 12, y + 16};
        Picture moved;
        return WaitForPicture("the cursor at " + std::to_string(x) + " " + std::to_string(y),
                              [&](const Picture& p) { return !Same(before, p, cursor); }, moved, 10000) &&
               WaitForPictures(3);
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
                        int timeoutMs = 60000) {
        const Deadline deadline = GiveUpAfter(timeoutMs);
        Picture current;
        do {
            if (!Grab(current)) return false;
            if (ready(current)) {
                out = std::move(current);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (!deadline.Passed());
        ADD_FAILURE() << "the screen never showed: " << what;
        return false;
    }

    // As WaitForPicture, for a state that a step of the server ends: the picture must show it
    // while the record still has fewer than `count` lines starting with `next` (read before the
    // picture is).
    bool WaitForPictureBefore(const std::string& what, const std::string& next, size_t count,
                              const std::function<bool(const Picture&)>& ready, Picture& out, int timeoutMs = 60000) {
        const Deadline deadline = GiveUpAfter(timeoutMs);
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
        } while (!deadline.Passed());
        ADD_FAILURE() << "the screen never showed: " << what;
        return false;
    }

    // Reads the window until a picture satisfies a condition and the regions have stayed as
    // they are in it over every picture read for kSettleMs and kSettlePictures.
    bool WaitForSettled(const std::string& what, const std::vector<Region>& still,
                        const std::function<bool(const Picture&)>& ready, Picture& out, int timeoutMs = 60000) {
        const Deadline deadline = GiveUpAfter(timeoutMs);
        Picture reference, current;
        long since = 0;
        Clock::time_point sinceTime = Clock::now();
        bool have = false;
        do {
            // Read after the picture: the reading is of one shown no later than this.
            if (!Grab(current)) return false;
            const long shown = Presented();
            const Clock::time_point now = Clock::now();
            bool same = have;
            for (const Region& r : still) same = same && Same(reference, current, r);
            if (!same) {
                reference = current;
                since = shown;
                sinceTime = now;
                have = true;
            } else if (ready(current) && shown - since >= kSettlePictures &&
                       now - sinceTime >= std::chrono::milliseconds(kSettleMs)) {
                out = std::move(current);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (!deadline.Passed());
        ADD_FAILURE() << "the screen never settled on: " << what;
        return false;
    }

    // The own character stands still at the centre of a view at rest: its figure and the
    // position it shows no longer change (the camera follows it without lag).
    bool WaitForStanding(const std::string& what, const std::function<bool(const Picture&)>& ready, Picture& out) {
        return WaitForSettled(what, {kOwnFigure, kPositionText},
                              [&](const Picture& p) { return OwnCharacterCentred(p) && ready(p); }, out);
    }

    // Quitting by the window's close box: the client ends by itself, cleanly, without a sanitizer
    // finding.
    void QuitByCloseBox() {
        ASSERT_TRUE(m_screen.Close(m_window));
        testenv::ProcessResult r = m_client->Wait(30000);
        EXPECT_FALSE(r.timedOut) << "the client did not end after its close box";
        EXPECT_EQ(r.exitCode, 0) << r.errors;
        EXPECT_EQ(SanitizerFindings(r.errors), "") << r.errors;
    }

    // From the start to the character list: the world-group list confirmed (the command line's
    // id and password log in at once), the first game server confirmed.
    bool ReachCharacterSelect(Picture& chars, const std::map<std::string, std::string>& extra = {}) {
        StartClient({"tester", "secret"}, extra);
        if (HasFatalFailure()) return false;
        Picture groups, servers;
        auto listShown = [](const Picture& p) { return Count(p, kListRows, IsRowHighlight) > 1000; };
        // A client built with the sanitizers takes a while to start on a busy machine.
        if (!WaitForSettled("the world-group list", {kListRows}, listShown, groups, 120000)) return false;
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
};

}  // namespace worldplay
