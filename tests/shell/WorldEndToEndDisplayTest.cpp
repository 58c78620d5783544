// Into the world end to end: the real client on an X display against the loopback test server,
// driven by the pointer (clicks, and the left button held) and typed keys as a player
// drives it, and watched from outside: the window's pixels as the X server holds them and the
// server's record of what the client sent.
//
// Where a world point shows on the screen, and the fixture's road into the world: tests/support/WorldPlay.h.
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
#include "tests/support/WorldPlay.h"
#include "tests/support/XScreen.h"
#include "tools/sampledata/SampleFolder.h"
#include "tools/sampledata/SampleMaps.h"

namespace {

using namespace worldplay;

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

// The scripted player (class 2) wears red; nothing else near the first map's start is that red
// over a figure's size (the NPCs' hat bands are a thin line).
bool IsWalkerRed(uint32_t c) { return Red(c) >= 150 && Green(c) <= 110 && Blue(c) <= 100; }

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

// The record's lines of the client's move requests.
constexpr const char* kMoveRequest = "game in-game 101 ";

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

class WorldEndToEndDisplayTest : public WorldPlayTest {
protected:
    void SetUp() override {
        WorldPlayTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        StartServer(kWorldScript);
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
        // Once the chat box is full a new line pushes the oldest out, so the box may hold no
        // more text than before: it only has to have changed.
        return CountDifferent(beforeChat, p, kOwnBalloon) > 800 &&
               Count(p, kOwnBalloon, IsWhite) > Count(beforeChat, kOwnBalloon, IsWhite) + 80 &&
               CountDifferent(beforeChat, p, kChatLines) > 80;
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
    // is blocked, for longer than a held button takes to walk again (30 frames, four times over,
    // counted in the pictures the client shows), sends nothing: the next request is the one to
    // the gate.
    const double pillarX = first.gate.x - 0.5, pillarY = first.gate.y - 6.5;
    ASSERT_FALSE(walkable(static_cast<int>(pillarX), static_cast<int>(pillarY)));
    const ScreenPoint pillar = Project(pillarX - ox, pillarY - oy, 0.0);
    long letGo = -1;
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(120);
    ASSERT_TRUE(HoldAt(static_cast<int>(std::lround(pillar.x)), static_cast<int>(std::lround(pillar.y)), [&] {
        if (letGo < 0) letGo = Presented() + 4 * 30;
        return Presented() < letGo && Clock::now() < giveUp;
    }));
    ASSERT_GE(Presented(), letGo) << "the client stopped showing pictures while the button was held";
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
    ASSERT_NO_FATAL_FAILURE(QuitByCloseBox());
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
