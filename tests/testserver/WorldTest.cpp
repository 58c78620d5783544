// The test server's world under a fake clock: the entry answers, the actors of the map, the
// walker's cycle, the answers to moves and chat, the gate and the re-entry, the in-game requests'
// lengths and record words, and the scripted bad traffic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "tests/testserver/WorldTraffic.h"
#include "tools/sampledata/SampleMaps.h"
#include "tools/sampledata/SampleTables.h"
#include "tools/testserver/Settings.h"
#include "tools/testserver/World.h"

namespace {

using testserver::OutList;
using testserver::SlotBytes;
using testserver::World;
using testserver::WorldOptions;
using worldtest::Bytes;
using worldtest::InGame;

// The two sample maps. The gate tests walk from the first to the second and back, so each map's
// gate is expected to lead to the other.
const sampledata::SampleMapInfo& First = sampledata::kFirstSampleMap;
const sampledata::SampleMapInfo& Second = sampledata::kSecondSampleMap;
// Both the character id given to World and the sender word put into every request built below; the
// entry and re-entry messages are expected to carry it back.
constexpr uint16_t kOwnId = 101;

SlotBytes Slot(int map, const std::string& name = "Ashwood") {
    // The record starts zeroed, so a name shorter than 16 bytes is followed by zero bytes, and
    // everything not set below stays 0.
    SlotBytes s{};
    // A name longer than 16 bytes is cut to its first 16 bytes. No terminator is added when the
    // name fills all 16.
    std::memcpy(s.data(), name.data(), std::min<size_t>(name.size(), 16));
    // Bytes 56 to 59 get 3, 4, 5 and 6; the entry test finds the first of them at byte 36 and the
    // last at byte 43 of the enter message.
    for (int i = 0; i < 4; ++i) s[56 + static_cast<size_t>(i)] = static_cast<uint8_t>(3 + i);
    s[60] = 1;  // class
    s[61] = 4;  // level
    // The map byte decides which sample map the World starts on. A number that names no sample map
    // falls back to the first map, as the map test below checks.
    s[62] = static_cast<uint8_t>(map);
    s[63] = 1;  // head
    s[64] = 0;  // face
    return s;
}

// Every in-game message of a list of top-level messages, in order.
std::vector<InGame> Messages(const OutList& out) {
    // Each top-level output may pack several in-game messages; Split unpacks them so a test can
    // look at codes and payloads in the order they were sent.
    std::vector<InGame> all;
    for (const auto& o : out) {
        for (const InGame& m : worldtest::Split(o.bytes)) all.push_back(m);
    }
    return all;
}

std::vector<uint32_t> Codes(const OutList& out) {
    // Only the codes, in send order, for comparing against expected lists such as {210, 244, 265,
    // 266}.
    std::vector<uint32_t> codes;
    for (const InGame& m : Messages(out)) codes.push_back(m.code);
    return codes;
}

// The walk grid as the sample data writes it, read here without the server's help.
bool GridWalkable(const sampledata::SampleMapInfo& map, int x, int y) {
    // Grids are cached by map number for the whole test run, so each sample grid is built once
    // however often it is asked for.
    static std::map<int, std::vector<uint8_t>> grids;
    auto& grid = grids[map.number];
    if (grid.empty()) grid = sampledata::SampleWalkGrid(map.number);
    // Points off the map count as blocked. The short-walk check relies on this when a walk is cut
    // at the map's edge.
    if (x < 0 || y < 0 || x >= map.size || y >= map.size) return false;
    // Rows are stored one after another: on a map of size 256, point (10, 2) is cell 2 x 256 + 10
    // = 522. Only the value 1 counts as open ground.
    return grid[static_cast<size_t>(y) * static_cast<size_t>(map.size) + static_cast<size_t>(x)] == 1;
}

Bytes MoveRequest(uint16_t x, uint16_t y, uint16_t sender = kOwnId) {
    // The same eight-byte head that Request builds below, with code 101 in the second 32-bit word.
    // The result equals Request(101, {sender, x, y, 0}).
    Bytes r = {50, 0, 0, 0, 101, 0, 0, 0};
    // Four little-endian 16-bit words follow, so every move request is 16 bytes, the length the
    // request-length test expects.
    for (uint16_t v : {sender, x, y, uint16_t(0)}) {
        r.push_back(static_cast<uint8_t>(v));
        r.push_back(static_cast<uint8_t>(v >> 8));
    }
    return r;
}

Bytes ChatRequest(const std::string& text, uint16_t sender = kOwnId) {
    // Code 100, then the sender and a 16-bit text length, then the raw text with no terminator:
    // "hi!" gives 12 + 3 = 15 bytes. The length comes from text.size(), so a string with an
    // embedded zero byte still sends all of its bytes.
    Bytes r = {50, 0, 0, 0, 100, 0, 0, 0, static_cast<uint8_t>(sender), static_cast<uint8_t>(sender >> 8),
               static_cast<uint8_t>(text.size()), static_cast<uint8_t>(text.size() >> 8)};
    r.insert(r.end(), text.begin(), text.end());
    return r;
}

// Hands the whole request to the world at the given time. Most tests pass a time no later than the
// world's last Advance.
OutList Ask(World& w, const Bytes& request, int64_t now) { return w.Request(request.data(), request.size(), now); }

// A world that has entered and plays from time 0.
struct Played {
    // Asking for part 1 with push set delivers all four entry parts at once. EntryDone(0) then
    // starts play at time 0 and returns the presence, which is kept for the tests that check it.
    explicit Played(WorldOptions o = {}, int map = First.number) : world(o, kOwnId, Slot(map)) {
        world.EntryPart(1, true);
        presence = world.EntryDone(0);
    }
    World world;
    OutList presence;
};

// Steps the world by 100 ms up to `until`, keeping what came and when.
struct Timed {
    // The time of the Advance call that returned the message. It is always a step of the clock,
    // not the exact moment the world meant the message for.
    int64_t at;
    InGame message;
};
std::vector<Timed> RunClock(World& w, int64_t from, int64_t until) {
    // Each step is its own Advance call, and both ends are included: RunClock(w, 0, 1000) makes 11
    // calls, at 0, 100, ..., 1000.
    std::vector<Timed> seen;
    for (int64_t t = from; t <= until; t += 100) {
        for (const InGame& m : Messages(w.Advance(t))) seen.push_back({t, m});
    }
    return seen;
}

// ---------------------------------------------------------------------------------------------
// The world entry.

TEST(TestServerWorldEntry, TheEnterMessageCarriesTheSelectedCharacterOnItsMap) {
    // A world that has not entered yet; EntryPart alone builds the enter message from the slot.
    World w(WorldOptions{}, kOwnId, Slot(First.number));
    OutList out = w.EntryPart(1, true);
    // One top-level output per part, because push asks for the later parts along with the first.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].note, "world 1 210");
    EXPECT_EQ(out[3].note, "world 4 266");
    EXPECT_EQ(Codes(out), (std::vector<uint32_t>{210, 244, 265, 266}));
    // The offsets below are read from the first in-game message, the enter message with code 210.
    const Bytes p = Messages(out)[0].payload;
    EXPECT_EQ(worldtest::U16(p, 0), kOwnId);
    EXPECT_EQ(p[3], 1);                                    // day
    EXPECT_EQ(worldtest::U16(p, 6), 100);                  // one ground unit per 100 ms
    // Slot(0) is used because the name bytes do not depend on the map number.
    EXPECT_EQ(std::memcmp(&p[8], Slot(0).data(), 16), 0);  // the slot's name, byte for byte
    EXPECT_EQ(worldtest::U16(p, 28), worldtest::U16(p, 30));
    EXPECT_EQ(p[36], 3);                                   // the slot's attributes
    EXPECT_EQ(p[43], 6);
    EXPECT_EQ(worldtest::U16(p, 60), First.start.x);
    EXPECT_EQ(worldtest::U16(p, 62), First.start.y);
    EXPECT_EQ(p[64], 1);  // head
    EXPECT_EQ(p[66], 1);  // class
    EXPECT_EQ(p[74], First.number);
    // Asserted so that the gate's place at 76 and 78 and its destination at 80 are read only when
    // byte 75 is 1.
    ASSERT_EQ(p[75], 1);
    EXPECT_EQ(worldtest::U16(p, 76), First.gate.x);
    EXPECT_EQ(worldtest::U16(p, 78), First.gate.y);
    EXPECT_EQ(worldtest::U32(p, 80), static_cast<uint32_t>(Second.number));  // where it leads
    // The other three parts: the skills, the worn and the carried items, each list in one
    // piece, the last (what they hold is tested with the items).
    const std::vector<InGame> m = Messages(out);
    // One skill entry per row of the sample skill table.
    EXPECT_EQ(worldtest::SkillsOf(m[1]).size(), sampledata::SampleSkillRows().size());
    for (size_t i : {2u, 3u}) {
        EXPECT_FALSE(worldtest::SlotsOf(m[i]).empty()) << m[i].code;
        EXPECT_EQ(worldtest::U16(m[i].payload, 2), 0) << m[i].code;
    }
}

TEST(TestServerWorldEntry, PartsAskedAloneOrWithTheLaterOnes) {
    // Part numbers with and without push. With push, a part comes with every later part; without
    // it, the part comes alone. Part 0 gets the single code 51 and part 5 gets nothing.
    struct Case {
        int part;
        bool push;
        std::vector<uint32_t> codes;
    } cases[] = {
        {1, false, {210}}, {2, true, {244, 265, 266}}, {3, false, {265}}, {4, true, {266}},
        {0, true, {51}},   {5, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        // A fresh world for each case, so an earlier request cannot change what a later one sees.
        World w(WorldOptions{}, kOwnId, Slot(First.number));
        EXPECT_EQ(Codes(w.EntryPart(c.part, c.push)), c.codes);
    }
}

TEST(TestServerWorldEntry, TheSlotsMapPicksTheMapAndANumberOutsideTheWorldTheFirst) {
    struct Case {
        int slotMap;
        const sampledata::SampleMapInfo* map;
    } cases[] = {{Second.number, &Second}, {First.number, &First}, {0, &First}, {200, &First}};
    // Map numbers 0 and 200 name no sample map, so both land on the first map.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slotMap);
        World w(WorldOptions{}, kOwnId, Slot(c.slotMap));
        // The map is fixed by the constructor, before any entry part is asked for.
        EXPECT_EQ(w.MapNumber(), c.map->number);
        const Bytes p = Messages(w.EntryPart(1, false))[0].payload;
        EXPECT_EQ(worldtest::U16(p, 60), c.map->start.x);
        EXPECT_EQ(p[74], c.map->number);
        EXPECT_EQ(worldtest::U16(p, 76), c.map->gate.x);
    }
}

// ---------------------------------------------------------------------------------------------
// The world in play.

TEST(TestServerWorldPlay, NothingPlaysBeforeTheEntryIsDoneAndThePresenceComesOnce) {
    World w(WorldOptions{}, kOwnId, Slot(First.number));
    // Only the enter message is asked for here; without EntryDone the world stays idle.
    w.EntryPart(1, true);
    // Ten minutes of clock, a move and a chat all give nothing. NextDue then reports INT64_MAX,
    // meaning no event is waiting.
    EXPECT_TRUE(w.Advance(600000).empty());
    EXPECT_TRUE(Ask(w, MoveRequest(140, 136), 0).empty());
    EXPECT_TRUE(Ask(w, ChatRequest("hello"), 0).empty());
    EXPECT_EQ(w.NextDue(), INT64_MAX);

    // Only the first EntryDone sends the presence; the second call, at 10 ms, returns nothing.
    OutList presence = w.EntryDone(0);
    // The actors in one block; the own values and the ground items follow in their own.
    ASSERT_GE(presence.size(), 2u);
    // rfind at position 0 is a prefix test: the second block's note must start with "world own ".
    EXPECT_EQ(presence[1].note.rfind("world own ", 0), 0u) << presence[1].note;
    std::vector<InGame> m = Messages({presence[0]});
    ASSERT_FALSE(m.empty());
    // The actor block opens with a code 225 message whose first 32-bit word is 1 at entry. The day
    // test below reads the same word as the turning phase.
    EXPECT_EQ(m[0].code, 225u);
    EXPECT_EQ(worldtest::U32(m[0].payload, 0), 1u);
    int npcs = 0, monsters = 0;
    std::set<uint16_t> ids;
    for (const InGame& g : m) {
        // Code 213 counts as an NPC and 214 as a monster, to match the two NPCs and three monsters
        // the sample map is expected to hold.
        if (g.code != 213 && g.code != 214) continue;
        (g.code == 213 ? npcs : monsters)++;
        worldtest::Appear a = worldtest::AppearOf(g);
        // Ids stay under 5600; the "ids" bad scenario is checked for ids of 5600 and more.
        EXPECT_LT(a.id, 5600);
        // set::insert returns false for an id already seen, so a duplicate id fails here.
        EXPECT_TRUE(ids.insert(a.id).second) << a.id;
        EXPECT_FALSE(a.name.empty());
        EXPECT_TRUE(GridWalkable(First, a.x, a.y)) << a.name << " " << a.x << " " << a.y;
    }
    EXPECT_EQ(npcs, 2);
    EXPECT_EQ(monsters, 3);
    EXPECT_TRUE(w.EntryDone(10).empty());
}

TEST(TestServerWorldPlay, EveryPlaceTheWorldWalksToIsOpenGroundOnBothMaps) {
    // Both maps are checked because each has its own grid, start and gate.
    for (const sampledata::SampleMapInfo* map : {&First, &Second}) {
        SCOPED_TRACE(map->number);
        EXPECT_TRUE(GridWalkable(*map, map->start.x, map->start.y));
        EXPECT_TRUE(GridWalkable(*map, map->gate.x, map->gate.y));
        Played p(WorldOptions{}, map->number);
        int moves = 0;
        // A minute of play from time 0, stepping every 100 ms.
        for (const Timed& t : RunClock(p.world, 0, 60000)) {
            // Appearances (212) must land on open ground, as must the move targets (221).
            if (t.message.code == 212) {
                worldtest::Appear a = worldtest::AppearOf(t.message);
                EXPECT_TRUE(GridWalkable(*map, a.x, a.y));
            }
            if (t.message.code != 221) continue;
            for (const worldtest::MoveEntry& e : worldtest::MovesOf(t.message)) {
                ++moves;
                EXPECT_TRUE(GridWalkable(*map, e.x, e.y)) << e.id << " to " << e.x << " " << e.y;
                // A zero duration would be a stop, not a walk, so every move of the world's actors
                // must take time.
                EXPECT_GT(e.duration, 0);
            }
        }
        // More than ten move entries in a minute, so that an idle world cannot pass the checks
        // above.
        EXPECT_GT(moves, 10);
    }
}

TEST(TestServerWorldPlay, TheWalkerAppearsWalksItsLoopTalksLeavesAndComesAgain) {
    // On both maps: the second one's start is not on the diagonal, so x and y cannot stand in
    // for each other.
    for (const sampledata::SampleMapInfo* map : {&First, &Second}) {
        SCOPED_TRACE(map->number);
        Played p(WorldOptions{}, map->number);
        // The walker is picked out by its id in each kind of message it sends: an appearance, a
        // chat line, a move (first entry only) and a leave (the word at offset 4).
        const uint16_t walker = World::WalkerId();
        std::vector<Timed> seen;
        for (const Timed& t : RunClock(p.world, 0, 60000)) {
            const InGame& m = t.message;
            const bool mine = (m.code == 212 && worldtest::AppearOf(m).id == walker) ||
                              (m.code == 220 && worldtest::ChatOf(m).id == walker) ||
                              (m.code == 221 && worldtest::MovesOf(m)[0].id == walker) ||
                              (m.code == 215 && worldtest::U16(m.payload, 4) == walker);
            if (mine) seen.push_back(t);
        }
        std::vector<uint32_t> codes;
        for (const Timed& t : seen) codes.push_back(t.message.code);
        // Appear, speak, three legs, speak, a leg, speak, leave: the order that one pass of the
        // walker's cycle must take.
        const std::vector<uint32_t> cycle = {212, 220, 221, 221, 221, 220, 221, 220, 215};
        // At least one message more than the cycle, so that the next appearance can be checked.
        ASSERT_GE(codes.size(), cycle.size() + 1);
        EXPECT_EQ(std::vector<uint32_t>(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(cycle.size())), cycle);
        EXPECT_EQ(codes[cycle.size()], 212u) << "the walker comes again";

        const worldtest::Appear start = worldtest::AppearOf(seen[0].message);
        EXPECT_EQ(start.name, World::WalkerName());
        EXPECT_EQ(worldtest::ChatOf(seen[1].message).kind, 0);  // speech, over its head
        // The legs: each starts once the one before has ended, and the loop closes where it began.
        int64_t freeAt = seen[0].at;
        std::set<std::pair<int, int>> corners;
        uint16_t lastX = 0, lastY = 0;
        for (size_t i = 0; i < cycle.size(); ++i) {
            const Timed& t = seen[i];
            if (t.message.code != 221) continue;
            const worldtest::MoveEntry e = worldtest::MovesOf(t.message)[0];
            EXPECT_GE(t.at, freeAt);
            freeAt = t.at + e.duration * 100;
            corners.insert({e.x, e.y});
            lastX = e.x;
            lastY = e.y;
        }
        // Four distinct leg ends, with the last one back at the appearance point, close the loop.
        EXPECT_EQ(corners.size(), 4u);
        EXPECT_EQ(lastX, start.x);
        EXPECT_EQ(lastY, start.y);
        // seen[8] is the leave (215), the last code of the cycle.
        EXPECT_GE(seen[8].at, freeAt) << "it leaves after its walk";
    }
}

TEST(TestServerWorldPlay, ALateCallGivesWhatSteadyCallsWouldHaveGiven) {
    // Two identical worlds: one is stepped every 100 ms, the other jumps straight to 40 s.
    Played steady, late;
    std::vector<std::string> a, b;
    for (int64_t t = 0; t <= 40000; t += 100) {
        for (const auto& o : steady.world.Advance(t)) a.push_back(o.note);
    }
    // The late call has to catch up on every event due up to 40000 ms and emit them in the same
    // order with the same notes.
    for (const auto& o : late.world.Advance(40000)) b.push_back(o.note);
    // Without this check, two empty lists would also compare equal.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST(TestServerWorldPlay, OptionsLeaveOutTheWalkerThePlayAndTheTurningDay) {
    {
        WorldOptions o;
        o.walker = false;
        Played p(o);
        // With the walker off, no 212 message comes at all in 30 s.
        for (const Timed& t : RunClock(p.world, 0, 30000)) EXPECT_NE(t.message.code, 212u);
    }
    {
        WorldOptions o;
        o.play = false;
        Played p(o);
        // With play off, the entry still completes but no presence is sent, and neither the clock
        // nor a move request produces anything.
        EXPECT_TRUE(p.presence.empty());
        EXPECT_TRUE(p.world.Advance(600000).empty());
        EXPECT_TRUE(Ask(p.world, MoveRequest(140, 136), 0).empty());
    }
    {
        WorldOptions o;
        o.dayLength = 10;  // a second each
        o.walker = false;
        Played p(o);
        std::vector<uint32_t> phases;
        // Only the code 225 messages of the run are collected, with their first word taken as the
        // phase. The run starts at 0, after the presence has been sent.
        for (const Timed& t : RunClock(p.world, 0, 4000)) {
            if (t.message.code == 225) phases.push_back(worldtest::U32(t.message.payload, 0));
        }
        // With dayLength 10, the phases seen in four seconds are expected to be 3, 5, 1, 3.
        EXPECT_EQ(phases, (std::vector<uint32_t>{3, 5, 1, 3}));
    }
}

// ---------------------------------------------------------------------------------------------
// Moves of the own character.

TEST(TestServerWorldMoves, TheAnswerWalksTheOwnCharacterAsFarAsTheGridLets) {
    // Each case is a move from the first map's start along a straight line.
    const int sx = First.start.x, sy = First.start.y;
    struct Case {
        int x, y;
        int duration;   // -1: not fixed here
        bool whole;     // the walk reaches the point asked for
    } cases[] = {
        {sx + 4, sy, 5, true},      // 4 units at one unit per 100 ms, and the step the client adds
        {sx + 1, sy, 2, true},
        {sx, sy, 0, true},          // nothing to walk: a stop where it stands
        {400, sy, -1, false},       // off the grid
        {207, 219, -1, false},      // into the pond
    };
    // A fresh world for each case, so each move starts from the start point.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
        Played p;
        OutList out = Ask(p.world, MoveRequest(static_cast<uint16_t>(c.x), static_cast<uint16_t>(c.y)), 0);
        std::vector<InGame> m = Messages(out);
        // A move is answered by exactly one message: a code 221 with one entry, for the own
        // character.
        ASSERT_EQ(m.size(), 1u);
        ASSERT_EQ(m[0].code, 221u);
        std::vector<worldtest::MoveEntry> e = worldtest::MovesOf(m[0]);
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].id, kOwnId);
        // The blocked cases leave the duration unchecked, since it depends on where the grid cuts
        // the walk.
        if (c.duration >= 0) {
            EXPECT_EQ(e[0].duration, c.duration);
        }
        // A reachable target is reached exactly; the remaining checks apply only to walks that are
        // cut short.
        if (c.whole) {
            EXPECT_EQ(e[0].x, c.x);
            EXPECT_EQ(e[0].y, c.y);
            continue;
        }
        // Short of the point, on open ground, on the line toward it, with blocked ground just beyond.
        EXPECT_TRUE(GridWalkable(First, e[0].x, e[0].y));
        // dx and dy give the direction from start to target. along is the stop point's projection
        // onto that line, and off is its distance from the line (a 2D cross product divided by the
        // length). For the case at (400, sy), dy is 0, so off is just the stop's distance in y
        // from sy.
        const float dx = static_cast<float>(c.x - sx), dy = static_cast<float>(c.y - sy);
        const float length = std::hypot(dx, dy);
        const float along = ((e[0].x - sx) * dx + (e[0].y - sy) * dy) / length;
        const float off = std::fabs((e[0].x - sx) * dy - (e[0].y - sy) * dx) / length;
        // The stop must lie more than five units along the way and short of the target.
        EXPECT_GT(along, 5.0f);
        EXPECT_LT(along, length);
        EXPECT_LT(off, 1.5f);
        // The point two units further along the same line must be blocked, so the walk stopped at
        // the edge of open ground and not somewhere before it.
        const float bx = static_cast<float>(sx) + dx / length * (along + 2.0f);
        const float by = static_cast<float>(sy) + dy / length * (along + 2.0f);
        EXPECT_FALSE(GridWalkable(First, static_cast<int>(bx), static_cast<int>(by)));
        // The first output's note says the walk ended "short of" the target.
        EXPECT_NE(out[0].note.find("short of"), std::string::npos) << out[0].note;
    }
}

TEST(TestServerWorldMoves, ANewMoveStartsFromWhereTheWalkHasGot) {
    Played p;
    const int sx = First.start.x, sy = First.start.y;
    // Ten units away, which takes 1100 ms by the duration rule checked above.
    Ask(p.world, MoveRequest(static_cast<uint16_t>(sx + 10), static_cast<uint16_t>(sy)), 0);  // 11 units
    float x = 0, y = 0;
    // Midway through the walk, the test expects the character at sx + 5.
    p.world.OwnPosition(550, x, y);
    EXPECT_NEAR(x, sx + 5.0f, 0.01f);
    // The second move is answered at 550 ms and starts from that midway point.
    std::vector<InGame> m =
        Messages(Ask(p.world, MoveRequest(static_cast<uint16_t>(sx + 5), static_cast<uint16_t>(sy + 10)), 550));
    ASSERT_EQ(m.size(), 1u);
    // (sx + 5, sy) to (sx + 5, sy + 10) is 10 units, so the duration is 10 + 1.
    EXPECT_EQ(worldtest::MovesOf(m[0])[0].duration, 11);  // 10 units from where it had got
    // Long after both walks, the position is exactly the second target, so the first walk does not
    // go on after it has been overtaken.
    p.world.OwnPosition(100000, x, y);
    EXPECT_EQ(x, sx + 5.0f);
    EXPECT_EQ(y, sy + 10.0f);
}

// ---------------------------------------------------------------------------------------------
// The gate.

TEST(TestServerWorldGate, AWalkToTheGateChangesTheMapOnArrivalAndTheReentryPlacesTheCharacter) {
    WorldOptions o;
    // With the walker off, its messages stay out of the map-change checks.
    o.walker = false;
    Played p(o);
    // The start and the gate are on one row, so the distance is the difference in x and the walk
    // is not cut by the grid.
    const int distance = First.gate.x - First.start.x;  // straight along the road
    ASSERT_EQ(First.gate.y, First.start.y);
    OutList out = Ask(p.world, MoveRequest(static_cast<uint16_t>(First.gate.x), static_cast<uint16_t>(First.gate.y)), 0);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NE(out[0].note.find("to the gate"), std::string::npos);
    // The arrival follows the duration rule: a gate 40 units away gives (40 + 1) x 100 = 4100 ms.
    const int64_t arrival = (distance + 1) * 100;
    // One millisecond earlier, no map change (224) may be sent.
    for (const InGame& m : Messages(p.world.Advance(arrival - 1))) EXPECT_NE(m.code, 224u);
    std::vector<InGame> change = Messages(p.world.Advance(arrival));
    ASSERT_FALSE(change.empty());
    // The map change is the last message of the arrival's block, and it names the second map.
    EXPECT_EQ(change.back().code, 224u);
    EXPECT_EQ(worldtest::U32(change.back().payload, 0), static_cast<uint32_t>(Second.number));

    // While the client loads nothing plays and nothing is answered.
    EXPECT_TRUE(p.world.Advance(arrival + 600000).empty());
    // After the map change the world waits for Reenter: ten minutes of clock and a move request
    // give nothing.
    EXPECT_TRUE(Ask(p.world, MoveRequest(10, 10), arrival + 10).empty());

    // Reenter gives one code 211 message. It places the character at the second map's start, with
    // that map's gate leading back to the first.
    std::vector<InGame> re = Messages(p.world.Reenter());
    ASSERT_EQ(re.size(), 1u);
    ASSERT_EQ(re[0].code, 211u);
    const Bytes& r = re[0].payload;
    EXPECT_EQ(worldtest::U16(r, 0), kOwnId);
    // The word at offset 2 is only required to be above 0.
    EXPECT_GT(worldtest::U16(r, 2), 0);
    EXPECT_EQ(worldtest::U16(r, 4), Second.start.x);
    EXPECT_EQ(worldtest::U16(r, 6), Second.start.y);
    EXPECT_EQ(r[8], 0);
    EXPECT_EQ(r[10], Second.number);
    ASSERT_EQ(r[11], 1);
    EXPECT_EQ(worldtest::U16(r, 12), Second.gate.x);
    EXPECT_EQ(worldtest::U16(r, 14), Second.gate.y);
    EXPECT_EQ(worldtest::U32(r, 16), static_cast<uint32_t>(First.number));
    // The world's map number has changed by the time Reenter returns.
    EXPECT_EQ(p.world.MapNumber(), Second.number);

    // The second map's world, round its start; its gate leads back.
    std::vector<InGame> there = Messages(p.world.EntryDone(arrival + 1000));
    // EntryDone after Reenter sends the second map's actors, each expected within a Manhattan
    // distance of 60 of that map's start.
    ASSERT_FALSE(there.empty());
    for (const InGame& m : there) {
        if (m.code != 213 && m.code != 214) continue;
        worldtest::Appear a = worldtest::AppearOf(m);
        EXPECT_LT(std::abs(a.x - Second.start.x) + std::abs(a.y - Second.start.y), 60);
    }
    const int64_t t = arrival + 2000;
    // Aiming two units past the second map's gate still takes the gate, since a walk that ends
    // within three units counts (see the next test).
    Ask(p.world, MoveRequest(static_cast<uint16_t>(Second.gate.x + 2), static_cast<uint16_t>(Second.gate.y)), t);
    // 100 s is far past any arrival on the way, and the last message must be the change back to
    // the first map.
    std::vector<InGame> back = Messages(p.world.Advance(t + 100000));
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.back().code, 224u);
    EXPECT_EQ(worldtest::U32(back.back().payload, 0), static_cast<uint32_t>(First.number));
}

TEST(TestServerWorldGate, OnlyAWalkThatEndsNearTheGateAndIsNotOvertakenTakesIt) {
    const int gx = First.gate.x, gy = First.gate.y;
    struct Case {
        int x;
        bool overtaken;
        bool gate;
    } cases[] = {{gx, false, true}, {gx - 3, false, true}, {gx - 4, false, false}, {gx, true, false}};
    // A walk ending 3 units short of the gate still takes it, but one ending 4 units short does
    // not. A move sent at 1000 ms back toward the start overtakes the walk to the gate, and then
    // no change comes.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + (c.overtaken ? " overtaken" : ""));
        WorldOptions o;
        o.walker = false;
        Played p(o);
        Ask(p.world, MoveRequest(static_cast<uint16_t>(c.x), static_cast<uint16_t>(gy)), 0);
        if (c.overtaken) Ask(p.world, MoveRequest(static_cast<uint16_t>(First.start.x), static_cast<uint16_t>(gy)), 1000);
        bool changed = false;
        // 20 s covers the walk from the start to the gate on the first map; any 224 in the run
        // counts as a change.
        for (const Timed& t : RunClock(p.world, 0, 20000)) changed = changed || t.message.code == 224;
        EXPECT_EQ(changed, c.gate);
    }
}

// ---------------------------------------------------------------------------------------------
// Chat.

TEST(TestServerWorldChat, EachKindOfLineIsEchoedAsTheServerSendsIt) {
    // The walker's name is used both as a whisper target and in the refusal text.
    const std::string walker = World::WalkerName();
    // Each case lists the chat lines expected back, in order, as kind, sender id, name and text.
    // Whispers give kind 2 with the typed name. A "~" followed by a number sets the kind, capped
    // at 255. A "~" with no number stays plain text.
    struct Case {
        std::string text;
        bool walkerHere;
        std::vector<worldtest::Chat> answer;
    } cases[] = {
        {"hello all", false, {{0, kOwnId, "Ashwood", "hello all"}}},
        {"", false, {{0, kOwnId, "Ashwood", ""}}},
        {"/" + walker + " how are   you", true,
         {{2, kOwnId, walker, "how are   you"}, {1, World::WalkerId(), walker, "I hear you, Ashwood."}}},
        {"/rowan hi", true, {{2, kOwnId, "rowan", "hi"}, {1, World::WalkerId(), walker, "I hear you, Ashwood."}}},
        {"/" + walker + " hi", false, {{2, kOwnId, walker, "hi"}, {9, 0, "", walker + " is not in this world."}}},
        {"/Nobody", true, {{2, kOwnId, "Nobody", ""}, {9, 0, "", "Nobody is not in this world."}}},
        {"~3 to the party", false, {{3, kOwnId, "Ashwood", "to the party"}}},
        {"~5 a notice", false, {{5, kOwnId, "Ashwood", "a notice"}}},
        {"~10 over my head", false, {{10, kOwnId, "Ashwood", "over my head"}}},
        {"~11 past the table", false, {{11, kOwnId, "Ashwood", "past the table"}}},
        {"~999 far past", false, {{255, kOwnId, "Ashwood", "far past"}}},
        {"~ not a kind", false, {{0, kOwnId, "Ashwood", "~ not a kind"}}},
        {std::string("ab\0cd", 5), false, {{0, kOwnId, "Ashwood", "ab"}}},  // the text ends at a zero byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Played p;
        // The walker's whisper replies need it in the world, so those cases run at 3000 ms, after
        // the clock has been advanced far enough to bring it in.
        const int64_t now = c.walkerHere ? 3000 : 0;  // the walker comes at 3 s
        p.world.Advance(now);
        std::vector<InGame> m = Messages(Ask(p.world, ChatRequest(c.text), now));
        // Asserted first, so the checks on each line below never index past either list.
        ASSERT_EQ(m.size(), c.answer.size());
        for (size_t i = 0; i < m.size(); ++i) {
            ASSERT_EQ(m[i].code, 220u);
            worldtest::Chat got = worldtest::ChatOf(m[i]);
            EXPECT_EQ(got.kind, c.answer[i].kind) << i;
            EXPECT_EQ(got.id, c.answer[i].id) << i;
            EXPECT_EQ(got.name, c.answer[i].name) << i;
            EXPECT_EQ(got.text, c.answer[i].text) << i;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The in-game requests as the server reads them.

Bytes Request(uint32_t code, std::vector<uint16_t> words) {
    // The generic in-game request: the first 32-bit word is 50, then the code as a little-endian
    // 32-bit word, then the words little-endian. The move and chat builders above make the same
    // head.
    Bytes r = {50, 0, 0, 0};
    for (int i = 0; i < 4; ++i) r.push_back(static_cast<uint8_t>(code >> (8 * i)));
    for (uint16_t w : words) {
        r.push_back(static_cast<uint8_t>(w));
        r.push_back(static_cast<uint8_t>(w >> 8));
    }
    return r;
}

TEST(TestServerRequests, EachRequestIsAsLongAsTheClientMakesIt) {
    // Code 107 with six words, 20 bytes in all.
    Bytes list = Request(107, {2001, 2, 10, 1, 11, 0});
    // left is how many bytes are available. The length is the whole request's size when it fits,
    // and 0 when the request needs more bytes than are there or its code gets no length. So 34
    // words after the eight-byte head give 76, and seven bytes, fewer than the head, give 0.
    struct Case {
        Bytes bytes;
        size_t left;
        size_t length;
    } cases[] = {
        {ChatRequest("hi!"), 15, 15},
        {ChatRequest("hi!"), 14, 0},       // the text runs past the bytes there
        {MoveRequest(1, 2), 16, 16},
        {MoveRequest(1, 2), 15, 0},
        {Request(130, {}), 8, 8},
        {list, list.size(), 20},           // 12 + 4 x 2
        {Request(141, std::vector<uint16_t>(34, 0)), 76, 76},
        {Request(110, {1, 2}), 12, 0},     // never sent by the client
        {Request(179, {1, 2}), 12, 0},
        {Request(101, {}), 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testserver::GetU32(c.bytes.data() + 4));
        EXPECT_EQ(testserver::InGameRequestLength(c.bytes.data(), c.left), c.length);
    }
    // Whether a code is known is checked on its own, apart from the lengths.
    EXPECT_TRUE(testserver::IsKnownRequestCode(178));
    EXPECT_FALSE(testserver::IsKnownRequestCode(168));
}

TEST(TestServerRequests, TheRecordNamesTheRequestItsSenderAndItsFields) {
    // Each line starts with "in-game", the code and the sender word, followed, for known codes, by
    // a name and the decoded fields. In chat, a space and a backslash are written as \x20 and \x5C
    // and an empty text as "-". 0x1503 splits into its low byte 3 as the level and its high byte
    // 0x15 = 21 as the skill.
    struct Case {
        Bytes bytes;
        std::string line;
    } cases[] = {
        {MoveRequest(140, 136), "in-game 101 101 move 140 136"},
        {ChatRequest("hi you\\"), "in-game 100 101 chat hi\\x20you\\x5C"},
        {ChatRequest(""), "in-game 100 101 chat -"},
        {Request(102, {101, 3001}), "in-game 102 101 act 3001"},
        // Target kind, then the level and skill bytes, the target and the ground point.
        {Request(113, {101, 8, 0x1503, 9999, 40, 41}), "in-game 113 101 skill 8 3 21 9999 40 41"},
        {Request(143, {0xFFFF, 513}), "in-game 143 65535 face 513"},
        {Request(130, {}), "in-game 130 -"},
        {Request(112, {101, 6, 3, 8, 0, 1}), "in-game 112 101 6 3 8 0 1"},
        {Request(175, {0x13, 0}), "in-game 175 19"},  // the option word fills the sender's place
    };
    // The sender is printed unsigned, so 0xFFFF shows as 65535. A request with no words prints "-"
    // in the sender's place, and code 112 gets no name, only its words as they are.
    for (const Case& c : cases) EXPECT_EQ(testserver::DescribeInGameRequest(c.bytes.data(), c.bytes.size()), c.line);
}

// ---------------------------------------------------------------------------------------------
// Bad traffic.

// Everything a world sends through a whole visit: the entry, the play, a gate and the re-entry.
std::vector<testserver::Outgoing> Visit(const std::set<std::string>& bad) {
    // With the walker off, its messages do not mix into the scenario's. The list is built in the
    // order a client would receive it.
    WorldOptions o;
    o.bad = bad;
    o.walker = false;
    World w(o, kOwnId, Slot(First.number));
    std::vector<testserver::Outgoing> all;
    auto add = [&](const OutList& out) { all.insert(all.end(), out.begin(), out.end()); };
    add(w.EntryPart(1, true));
    add(w.EntryDone(0));
    // A move to the gate at time 0, then an Advance far past the arrival, so that both the map
    // change and the re-entry happen.
    add(Ask(w, MoveRequest(static_cast<uint16_t>(First.gate.x), static_cast<uint16_t>(First.gate.y)), 0));
    add(w.Advance(100000));
    add(w.Reenter());
    return all;
}

// The in-game messages of the notes that begin with "bad".
std::vector<InGame> BadMessages(const std::vector<testserver::Outgoing>& all, std::vector<Bytes>* bare = nullptr) {
    // Outputs are selected by "bad" anywhere in the note, not only as a prefix.
    std::vector<InGame> out;
    for (const auto& o : all) {
        if (o.note.find("bad") == std::string::npos) continue;
        std::vector<InGame> m = worldtest::Split(o.bytes);
        // An output that splits into no in-game messages is kept whole in bare, when the caller
        // asks for it.
        if (m.empty() && bare) bare->push_back(o.bytes);
        for (const InGame& g : m) out.push_back(g);
    }
    return out;
}

// (4 + n x entry) as 32 bits would give it, and as it is.
void CountWraps(const InGame& m, uint64_t entry) {
    // The first 32-bit word is the entry count n. The full size 4 + n x entry must exceed the
    // payload, while its low 32 bits equal it. With entry 2 and n = 2^31 + 3, 4 + 2n is 2^32 + 10,
    // which a 32-bit size sees as 10.
    const uint64_t n = worldtest::U32(m.payload, 0);
    EXPECT_GT(4 + n * entry, m.payload.size()) << m.code;
    EXPECT_EQ(static_cast<uint32_t>(4 + n * entry), m.payload.size()) << m.code << " wraps onto the bytes there";
}

TEST(TestServerBadTraffic, EachScenarioSendsWhatItNamesAndTheGoodWorldSendsNone) {
    // A visit with no scenario sends nothing whose note says "bad".
    EXPECT_TRUE(BadMessages(Visit({})).empty());
    for (const std::string& name : testserver::BadTrafficNames()) {
        SCOPED_TRACE(name);
        std::vector<Bytes> bare;
        std::vector<testserver::Outgoing> all = Visit({name});
        std::vector<InGame> bad = BadMessages(all, &bare);
        // Every scenario sends at least one bad message or one bare output.
        ASSERT_FALSE(bad.empty() && bare.empty());
        std::multiset<uint32_t> codes;
        for (const InGame& m : bad) codes.insert(m.code);
        // Each branch below checks what its own scenario sends. A name with no branch fails at the
        // end, so every scenario in BadTrafficNames needs one here.
        if (name == "short") {
            ASSERT_EQ(bad.size(), 2u);
            EXPECT_EQ(bad[0].code, 220u);
            // The short scenario's appearance runs past the data Split had, and Split marks it as
            // cut.
            EXPECT_EQ(bad[1].code, 212u);
            EXPECT_TRUE(bad[1].cut);
        } else if (name == "ids") {
            for (const InGame& m : bad) {
                // Codes that carry an actor id in their first word must carry an id of 5600 or
                // more.
                if (m.code == 212 || m.code == 213 || m.code == 214 || m.code == 223) {
                    EXPECT_GE(worldtest::U16(m.payload, 0), 5600) << m.code;
                }
            }
            // The move's first entry names the actor 5600 itself.
            EXPECT_EQ(worldtest::MovesOf(*std::find_if(bad.begin(), bad.end(), [](const InGame& m) { return m.code == 221; }))[0].id, 5600);
            EXPECT_EQ(codes, (std::multiset<uint32_t>{212, 213, 214, 215, 221, 223}));
        } else if (name == "counts") {
            for (const InGame& m : bad) {
                // Entry sizes by code: 2 bytes for 215, 8 for 221 and 12 for 222. Each count must
                // wrap a 32-bit size onto the payload.
                if (m.code == 215) CountWraps(m, 2);
                if (m.code == 221) CountWraps(m, 8);
                if (m.code == 222) CountWraps(m, 12);
                if (m.code == 253) {
                    // For 253 the count only has to overrun the payload; no wrap is required.
                    EXPECT_GT(4 + 8ull * worldtest::U32(m.payload, 0), m.payload.size());
                }
                if (m.code == 220) {
                    worldtest::Chat c = worldtest::ChatOf(m);
                    // The chat text is longer than 511 bytes.
                    EXPECT_GT(c.text.size(), 511u);
                }
                if (m.code == 260) {
                    EXPECT_GE(worldtest::U16(m.payload, 2), 2500);
                }
            }
            EXPECT_EQ(codes, (std::multiset<uint32_t>{215, 220, 221, 222, 253, 260}));
        } else if (name == "unknown") {
            // The codes the client does not know, including the largest 32-bit code, each sent
            // once.
            EXPECT_EQ(codes, (std::multiset<uint32_t>{216, 347, 0xFFFFFFFFu}));
            for (const InGame& m : bad) EXPECT_FALSE(m.known);
            ASSERT_EQ(bare.size(), 1u);
            // The bare output is CodeMessage(52) as a whole, with no in-game message inside.
            EXPECT_EQ(bare[0], testserver::CodeMessage(52));
        } else if (name == "early") {
            EXPECT_EQ(codes, (std::multiset<uint32_t>{221, 223}));
            // Right after the enter message, before the other parts.
            EXPECT_EQ(all[0].note, "world 1 210");
            EXPECT_NE(all[1].note.find("bad early"), std::string::npos);
            EXPECT_EQ(all[3].note, "world 2 244");
        } else if (name == "map") {
            ASSERT_EQ(bad.size(), 2u);
            // The two map changes name 81 and the largest 32-bit number.
            EXPECT_EQ(worldtest::U32(bad[0].payload, 0), 81u);
            EXPECT_EQ(worldtest::U32(bad[1].payload, 0), 0xFFFFFFFFu);
        } else if (name == "enter-id") {
            ASSERT_EQ(bad.size(), 1u);
            EXPECT_EQ(worldtest::U16(bad[0].payload, 0), 5600);
        } else if (name == "enter-gates") {
            ASSERT_EQ(bad.size(), 1u);
            EXPECT_EQ(bad[0].code, 210u);
            // Byte 75 of the enter message, which is 1 in the good world, is 11 here.
            EXPECT_EQ(bad[0].payload[75], 11);
        } else if (name == "reenter-gates") {
            ASSERT_EQ(bad.size(), 1u);
            EXPECT_EQ(bad[0].code, 211u);
            // The same value in the re-entry message, at offset 11.
            EXPECT_EQ(bad[0].payload[11], 11);
        } else if (name == "skills") {
            // Each value past its table at least once: levels past 15, figures of 500 and more,
            // a chain with no target, hit counts of 65,535, ids of 5,600 and more.
            bool level = false, figure = false, emptyChain = false, hits = false, id = false, caster = false;
            std::set<uint16_t> kinds, kindsPastLevel, kindsPastHits;
            for (const InGame& m : bad) {
                // Only the effect that claims 25 targets runs past its data.
                if (m.cut) {
                    // A cut message is allowed only for code 230 with byte 11 equal to 25;
                    // everything else must fit.
                    EXPECT_TRUE(m.code == 230 && m.payload[11] == 25) << m.code;
                }
                if (m.code != 230 || m.cut) continue;
                const Bytes& p = m.payload;
                const uint16_t kind = worldtest::U16(p, 0);
                kinds.insert(kind);
                // Kinds 2 to 123 are the drawn ones, the same range the walker's show is checked
                // against below.
                const bool drawn = kind >= 2 && kind <= 123;
                if (drawn && p[10] > 15) kindsPastLevel.insert(kind);
                level = level || p[10] > 15;
                figure = figure || worldtest::U16(p, 8) >= 500;
                emptyChain = emptyChain || (worldtest::U16(p, 0) == 67 && p[11] == 0);
                caster = caster || worldtest::U16(p, 2) >= 5600;
                // Target entries are 8 bytes each, from offset 12, and only whole entries are
                // read: a 28-byte payload gives entries at 12 and 20. An entry's id is the word at
                // +0 and its hit count the word at +6.
                for (size_t t = 0; 12 + 8 * (t + 1) <= p.size(); ++t) {
                    hits = hits || worldtest::U16(p, 12 + 8 * t + 6) == 65535;
                    if (drawn && worldtest::U16(p, 12 + 8 * t + 6) == 65535) kindsPastHits.insert(kind);
                    id = id || worldtest::U16(p, 12 + 8 * t) >= 5600;
                }
            }
            EXPECT_TRUE(level && figure && emptyChain && hits && id && caster);
            // At least 83 kinds are required, at least as many drawn kinds with each past value,
            // and the kinds 0, 124 and 65535 outside the drawn range.
            EXPECT_GE(kinds.size(), 83u) << "every kind the client draws, and some it does not";
            // Each drawn kind both with a level past 15 and with hit counts of 65,535.
            EXPECT_GE(kindsPastLevel.size(), 83u);
            EXPECT_GE(kindsPastHits.size(), 83u);
            EXPECT_TRUE(kinds.count(0) && kinds.count(124) && kinds.count(65535));
            // Compared as a set, since the scenario sends some codes more than once.
            EXPECT_EQ(std::set<uint32_t>(codes.begin(), codes.end()), (std::set<uint32_t>{230, 231, 232, 284}));
        } else if (name == "items") {
            // Each value past its table at least once.
            std::set<uint16_t> ids, icons, invSlots, eqSlots;
            std::set<uint8_t> skills, levels;
            std::set<uint32_t> cut, wraps, unended, longTexts;
            for (const InGame& m : bad) {
                const Bytes& p = m.payload;
                // Cut messages are collected only by code; their fields are not read.
                if (m.cut) {
                    // Counts past the data; the two near 2^32 wrap a 32-bit size onto the bytes there.
                    cut.insert(m.code);
                    // For 281, and for 244 whose first word is above 51, the count must wrap a
                    // 32-bit size, with entries of 2 and 8 bytes respectively.
                    if (m.code == 281 || (m.code == 244 && worldtest::U32(p, 0) > 51)) {
                        CountWraps(m, m.code == 281 ? 2 : 8);
                        wraps.insert(m.code);
                    }
                    continue;
                }
                // Slots of 265 and 266 give ids, icons and slot numbers; the slot numbers are kept
                // apart for each of the two lists.
                if (m.code == 265 || m.code == 266) {
                    for (const worldtest::SlotEntry& e : worldtest::SlotsOf(m)) {
                        ids.insert(e.id);
                        icons.insert(e.icon);
                        (m.code == 266 ? invSlots : eqSlots).insert(e.slot);
                    }
                } else if (m.code == 244) {
                    for (const worldtest::SkillEntry& e : worldtest::SkillsOf(m)) {
                        skills.insert(e.skill);
                        levels.insert(e.level);
                    }
                } else if (m.code == 257) {
                    // A fixed text field with no zero byte runs to its end unterminated: 24 bytes
                    // from offset 8 for 257, 16 from 0 for 267 and 16 from 8 for 268.
                    if (std::memchr(&p[8], 0, 24) == nullptr) unended.insert(257);
                } else if (m.code == 267) {
                    if (std::memchr(&p[0], 0, 16) == nullptr) unended.insert(267);
                } else if (m.code == 268) {
                    if (std::memchr(&p[8], 0, 16) == nullptr) unended.insert(268);
                } else if (m.code == 282 || m.code == 287) {
                    // A text-length word above 2048 counts as long.
                    if (worldtest::U16(p, 2) > 2048) longTexts.insert(m.code);
                } else if (m.code == 280 || m.code == 285) {
                    // For 285 with a first word of 100 or more, the id is recorded as 10000;
                    // otherwise the word at 8 is taken as the id. The word at 10 is taken as the
                    // icon in both cases.
                    ids.insert(worldtest::U16(p, 0) >= 100 && m.code == 285 ? uint16_t(10000) : worldtest::U16(p, 8));
                    icons.insert(worldtest::U16(p, 10));
                }
            }
            // Each value past its table must show up at least once among the collected ones.
            for (uint16_t v : {uint16_t(10000), uint16_t(65535)}) EXPECT_TRUE(ids.count(v)) << v;
            for (uint16_t v : {uint16_t(1221), uint16_t(3221), uint16_t(65535)}) EXPECT_TRUE(icons.count(v)) << v;
            EXPECT_TRUE(invSlots.count(30) && invSlots.count(65535));
            EXPECT_TRUE(eqSlots.count(8));
            EXPECT_TRUE(skills.count(128) && skills.count(255));
            EXPECT_TRUE(levels.count(16) && levels.count(255) && levels.count(0));
            EXPECT_EQ(unended, (std::set<uint32_t>{257, 267, 268}));
            EXPECT_EQ(longTexts, (std::set<uint32_t>{282, 287}));
            EXPECT_EQ(cut, (std::set<uint32_t>{244, 265, 266, 268, 281, 282}));
            EXPECT_EQ(wraps, (std::set<uint32_t>{244, 281}));
            // Then the truth again: every inventory slot, the worn ones, the skills.
            const auto again = std::find_if(all.begin(), all.end(), [](const testserver::Outgoing& o) {
                return o.note.rfind("world items again", 0) == 0;
            });
            ASSERT_NE(again, all.end());
            const std::vector<InGame> m = worldtest::Split(again->bytes);
            ASSERT_FALSE(m.empty());
            EXPECT_EQ(worldtest::SlotsOf(m[0]).size(), 30u);
        } else if (name == "together") {
            // Each message of playing with others (WorldTogetherTest reads their values); without
            // the option the truth again carries no money, which the client keeps from the slot.
            EXPECT_EQ(std::set<uint32_t>(codes.begin(), codes.end()),
                      (std::set<uint32_t>{272, 275, 290, 291, 292, 293, 302, 303, 304, 305, 310, 311, 314, 315, 321, 323,
                                          324, 325, 331, 332, 335, 336, 338, 339, 340, 342, 343, 345, 346}));
            // The truth sent again is found by its note prefix, and the whole note is compared,
            // codes in their order.
            const auto again = std::find_if(all.begin(), all.end(), [](const testserver::Outgoing& o) {
                return o.note.rfind("world together again", 0) == 0;
            });
            ASSERT_NE(again, all.end());
            EXPECT_EQ(again->note, "world together again 312 316 330 337 322 320 310 332 335 272 345 346");
        } else if (name == "past-tables") {
            // Exactly these four bad messages, once each.
            EXPECT_EQ(codes, (std::multiset<uint32_t>{266, 212, 220, 224}));
            for (const InGame& m : bad) {
                if (m.code == 266) {
                    const std::vector<worldtest::SlotEntry> slots = worldtest::SlotsOf(m);
                    ASSERT_FALSE(slots.empty());
                    // The inventory's last slot is slot 20 with icon 1221, and it is sent along
                    // with the true slots.
                    EXPECT_EQ(slots.back().slot, 20);
                    EXPECT_EQ(slots.back().icon, 1221);
                    EXPECT_GT(slots.size(), 1u) << "the true inventory comes with it";
                }
                // Byte 58 of the appearance is 30 and the chat kind is 12, both past their tables.
                if (m.code == 212) EXPECT_EQ(m.payload[58], 30);
                if (m.code == 220) EXPECT_EQ(worldtest::ChatOf(m).kind, 12);
            }
            // The head, the chat and the map change share one message, the map change last.
            const auto one = std::find_if(all.begin(), all.end(), [](const testserver::Outgoing& o) {
                return o.note.rfind("bad past-tables 212", 0) == 0;
            });
            ASSERT_NE(one, all.end());
            // One top-level output holds the appearance, the chat and the map change, with the map
            // change third.
            const std::vector<InGame> m = worldtest::Split(one->bytes);
            ASSERT_EQ(m.size(), 3u);
            EXPECT_EQ(m[2].code, 224u);
        } else if (name == "taken-values") {
            // One message: the four values past their tables, each in a message of its full
            // length, and the map change the client answers last.
            const auto one = std::find_if(all.begin(), all.end(), [](const testserver::Outgoing& o) {
                return o.note.rfind("bad taken-values ", 0) == 0;
            });
            ASSERT_NE(one, all.end());
            const std::vector<InGame> m = worldtest::Split(one->bytes);
            // Five messages in one output, each checked for code, exact payload size and the value
            // past its table.
            ASSERT_EQ(m.size(), 5u);
            EXPECT_EQ(codes, (std::multiset<uint32_t>{238, 310, 335, 340, 224}));
            EXPECT_EQ(m[0].code, 238u);
            ASSERT_EQ(m[0].payload.size(), 4u);
            EXPECT_EQ(m[0].payload[2], 25);
            // The emotion's actor, an NPC, is on the client before it.
            std::set<uint16_t> npcs;
            // Collects every code 213 actor sent before the taken-values output; the emotion's
            // actor must be among them.
            for (auto o = all.begin(); o != one; ++o)
                for (const InGame& g : worldtest::Split(o->bytes))
                    if (g.code == 213) npcs.insert(worldtest::U16(g.payload, 0));
            EXPECT_TRUE(npcs.count(worldtest::U16(m[0].payload, 0)));
            EXPECT_EQ(m[1].code, 310u);
            ASSERT_EQ(m[1].payload.size(), 364u);
            EXPECT_EQ(m[1].payload[0], 11);
            EXPECT_EQ(m[2].code, 335u);
            ASSERT_EQ(m[2].payload.size(), 608u);
            EXPECT_EQ(worldtest::U16(m[2].payload, 0), 31);
            EXPECT_EQ(m[3].code, 340u);
            ASSERT_EQ(m[3].payload.size(), 4u);
            EXPECT_EQ(worldtest::U16(m[3].payload, 0), 30);
            EXPECT_EQ(m[4].code, 224u);
            // The note names each code with the value it carries, ending with the map change and
            // the second map's number.
            EXPECT_EQ(worldtest::U32(m[4].payload, 0), static_cast<uint32_t>(Second.number));
            EXPECT_EQ(one->note, "bad taken-values 238 emotion 25 310 count 11 335 count 31 340 slot 30 map-change 224 " +
                                     std::to_string(Second.number));
        } else {
            // A scenario name with no branch here fails the test.
            ADD_FAILURE() << "a scenario this test does not know";
        }
    }
}

TEST(TestServerBadTraffic, ScriptOptionsOfTheWorld) {
    // One Script is filled by several texts in turn; options a text does not name keep their
    // values from the earlier texts.
    testserver::Script script;
    std::string error;
    // Options are separated by semicolons. One bad option may list several names separated by
    // commas, and repeated bad options add up.
    ASSERT_TRUE(testserver::ApplyScriptText(script, "bad=short, ids;bad=map;world-tick-ms=5;day-length=0;walker=0", error))
        << error;
    EXPECT_EQ(script.bad, (std::set<std::string>{"short", "ids", "map"}));
    EXPECT_EQ(script.worldTickMs, 5);
    EXPECT_EQ(script.dayLength, 0);
    EXPECT_FALSE(script.walker);
    // walkerSkills stays off unless asked for.
    EXPECT_FALSE(script.walkerSkills);
    ASSERT_TRUE(testserver::ApplyScriptText(script, "walker-skills=1;bad=skills", error)) << error;
    EXPECT_TRUE(script.walkerSkills);
    EXPECT_TRUE(script.bad.count("skills"));
    // bad=none empties the list, and world=0 turns play off.
    ASSERT_TRUE(testserver::ApplyScriptText(script, "bad=none;world=0", error));
    EXPECT_TRUE(script.bad.empty());
    EXPECT_FALSE(script.worldPlay);
    EXPECT_FALSE(script.fullInventory);
    // Values of inventory and trade are read without regard to case and stored lower-case, so
    // "Cancel-Offer" becomes "cancel-offer".
    ASSERT_TRUE(testserver::ApplyScriptText(script, "inventory=Full;bad=items", error)) << error;
    EXPECT_TRUE(script.fullInventory);
    EXPECT_TRUE(script.bad.count("items"));
    ASSERT_TRUE(testserver::ApplyScriptText(script, "inventory=start", error)) << error;
    EXPECT_FALSE(script.fullInventory);
    EXPECT_FALSE(script.together);
    // The default trade scenario is "money", and the default monster return is 20000 ms.
    EXPECT_EQ(script.trade, "money");
    ASSERT_TRUE(testserver::ApplyScriptText(script, "together=1;trade=Cancel-Offer;bad=together", error)) << error;
    EXPECT_TRUE(script.together);
    EXPECT_EQ(script.trade, "cancel-offer");
    EXPECT_TRUE(script.bad.count("together"));
    // Every name that TradeScenarioNames reports is accepted and stored as given.
    for (const std::string& trade : testserver::TradeScenarioNames()) {
        ASSERT_TRUE(testserver::ApplyScriptText(script, "trade=" + trade, error)) << error;
        EXPECT_EQ(script.trade, trade);
    }
    EXPECT_EQ(script.mobReturnMs, 20000);
    ASSERT_TRUE(testserver::ApplyScriptText(script, "mob-return-ms=0", error)) << error;
    EXPECT_EQ(script.mobReturnMs, 0);
    // Each rejected text goes to a fresh Script: an unknown bad name, a trailing comma, a tick of
    // 0, negative lengths, flags other than 0 and 1, an empty or unknown inventory or trade, and a
    // list of trades.
    for (const char* bad : {"bad=sideways", "bad=short,", "world-tick-ms=0", "day-length=-1", "walker=2", "mob-return-ms=-1",
                            "inventory=1", "inventory=", "together=2", "trade=", "trade=cancel", "trade=item,money"}) {
        testserver::Script s;
        EXPECT_FALSE(testserver::ApplyScriptText(s, bad, error)) << bad;
    }
}

// ---------------------------------------------------------------------------------------------
// Fights.

using Fight = testserver::FightNumbers;
// The monsters of the presence: the first walks, the second stands 14 east and 16 north of the
// start point.
constexpr uint16_t kWalkingMonster = 3001;
// The ids of the two monsters the fight tests attack; 3003 also appears among the walker's targets
// below.
constexpr uint16_t kStandingMonster = 3002;

Bytes SkillRequest(uint16_t targetKind, uint8_t level, uint8_t skill, uint16_t target, uint16_t x, uint16_t y) {
    // The level goes in the low byte and the skill in the high byte of the third word, followed by
    // the target, x and y. The result is a code 113 request from the own character.
    return Request(113, {kOwnId, targetKind, static_cast<uint16_t>(level | skill << 8), target, x, y});
}

struct Blow {
    // Read from a code 232 payload: the attacker word at 0, the target at 2, the kind at 4, the
    // grade byte at 6 and the damage word at 10.
    int64_t at;
    uint16_t attacker, target, kind;
    uint8_t grade;
    uint16_t damage;
};
Blow BlowOf(const Timed& t) {
    const Bytes& p = t.message.payload;
    return {t.at, worldtest::U16(p, 0), worldtest::U16(p, 2), worldtest::U16(p, 4), p[6], worldtest::U16(p, 10)};
}

// The messages of a run about one actor: its blows given and taken, its death, its leaving and
// its coming again.
struct FightLog {
    // given holds the blows whose target word names the actor, and taken those whose attacker word
    // does. clears collects every code 234, whatever its actor.
    std::vector<Blow> given, taken;
    std::vector<Timed> deaths, clears, leaves, returns, moves;
};
FightLog Log(const std::vector<Timed>& run, uint16_t id) {
    // The run is scanned once, in order, so each list keeps its messages in the order they came.
    FightLog log;
    for (const Timed& t : run) {
        const Bytes& p = t.message.payload;
        switch (t.message.code) {
            case 232:
                if (worldtest::U16(p, 2) == id) log.given.push_back(BlowOf(t));
                if (worldtest::U16(p, 0) == id) log.taken.push_back(BlowOf(t));
                break;
            case 240: if (worldtest::U16(p, 0) == id) log.deaths.push_back(t); break;
            case 234: log.clears.push_back(t); break;
            // A leave counts only when its first 32-bit word is 1 and the word at 4 names the
            // actor.
            case 215: if (worldtest::U32(p, 0) == 1 && worldtest::U16(p, 4) == id) log.leaves.push_back(t); break;
            case 214: if (worldtest::U16(p, 0) == id) log.returns.push_back(t); break;
            case 221:
                for (const worldtest::MoveEntry& e : worldtest::MovesOf(t.message)) {
                    // A move message with several entries for the actor adds the message once per
                    // entry.
                    if (e.id == id) log.moves.push_back(t);
                }
                break;
            default: break;
        }
    }
    return log;
}

WorldOptions Quiet() {
    // With the walker off and the day length 0, the fight runs carry no walker messages.
    WorldOptions o;
    o.walker = false;
    o.dayLength = 0;
    return o;
}

TEST(TestServerWorldFights, AnAttackWalksToTheMonsterAndStrikesInRoundsToItsDeathRemovalAndReturn) {
    Played p(Quiet());
    // The attack request gets no answer at once; the walk and the blows come with the clock.
    EXPECT_TRUE(Ask(p.world, Request(102, {kOwnId, kStandingMonster}), 0).empty());
    // Walking there: the walk of 4.5 units short of the monster at one unit each 100 ms.
    const double walk = std::hypot(14.0, 16.0) - Fight::kReach;
    // The own character walks ceil(walk) units at 100 ms each, and the first blow lands a quarter
    // round later. If walk is 16.8, ceil gives 17, and the blow is due at 1700 ms plus kRoundMs /
    // 4.
    const int64_t first = static_cast<int64_t>(std::ceil(walk)) * 100 + Fight::kRoundMs / 4;
    float x = 0, y = 0;
    p.world.OwnPosition(first, x, y);
    // At the first blow, the own character stands kReach from the monster.
    EXPECT_NEAR(std::hypot(First.start.x + 14 - x, First.start.y + 16 - y), Fight::kReach, 0.01);

    // The run starts at 100 because the world has already been asked at 0.
    const std::vector<Timed> run = RunClock(p.world, 100, 60000);
    const FightLog log = Log(run, kStandingMonster);
    // Hit, miss, hit, hit: 50, 30, 30, 10, dead at the fourth blow.
    ASSERT_EQ(log.given.size(), 4u);
    const uint16_t damage[] = {Fight::kBlowDamage, 0, Fight::kBlowDamage, Fight::kBlowDamage};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Blow& b = log.given[i];
        // The blows fall one round apart, counted from the first.
        EXPECT_EQ(b.at, first + static_cast<int64_t>(i) * Fight::kRoundMs);
        EXPECT_EQ(b.attacker, kOwnId);
        EXPECT_EQ(b.kind, 0);  // the attacker stops and plays its attack
        EXPECT_EQ(b.damage, damage[i]);
        // Grade 1 for a hit and 0 for the miss.
        EXPECT_EQ(b.grade, damage[i] == 0 ? 0 : 1);
    }
    // It strikes back while it lives, in the same moment.
    ASSERT_EQ(log.taken.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // The monster's counter blows share the times of the blows it took and target the own
        // character.
        EXPECT_EQ(log.taken[i].at, log.given[i].at);
        EXPECT_EQ(log.taken[i].target, kOwnId);
        EXPECT_GT(log.taken[i].damage, 0);
    }
    // It dies with the last blow, the own target lock ends, it is removed once it has fallen and
    // comes back whole at home.
    ASSERT_EQ(log.deaths.size(), 1u);
    EXPECT_EQ(log.deaths[0].at, log.given[3].at);
    // The death message's word at 2 is 1.
    EXPECT_EQ(worldtest::U16(log.deaths[0].message.payload, 2), 1);
    ASSERT_EQ(log.clears.size(), 1u);
    EXPECT_EQ(log.clears[0].at, log.given[3].at);
    ASSERT_EQ(log.leaves.size(), 1u);
    // The monster leaves kFallMs after the killing blow and returns kReturnMs after leaving, at
    // its home, with full hit points at payload offset 40.
    EXPECT_EQ(log.leaves[0].at, log.given[3].at + Fight::kFallMs);
    ASSERT_EQ(log.returns.size(), 1u);
    EXPECT_EQ(log.returns[0].at, log.leaves[0].at + Fight::kReturnMs);
    const worldtest::Appear back = worldtest::AppearOf(log.returns[0].message);
    EXPECT_EQ(back.x, First.start.x + 14);
    EXPECT_EQ(back.y, First.start.y + 16);
    EXPECT_EQ(worldtest::U16(log.returns[0].message.payload, 40), Fight::kMonsterHp);
    // The death and the clear come in the blow's own block, after it.
    size_t blowAt = 0, deathAt = 0;
    for (size_t i = 0; i < run.size(); ++i) {
        // Finds the index of the killing blow and of the death; the death must come right after
        // the blow within the run.
        if (run[i].message.code == 232 && run[i].at == log.given[3].at && worldtest::U16(run[i].message.payload, 0) == kOwnId) blowAt = i;
        if (run[i].message.code == 240) deathAt = i;
    }
    EXPECT_EQ(deathAt, blowAt + 1);
    // After the return, the world's own actor list has the monster present with full hit points.
    const auto it = std::find_if(p.world.Actors().begin(), p.world.Actors().end(),
                                 [](const testserver::WorldActor& a) { return a.id == kStandingMonster; });
    ASSERT_NE(it, p.world.Actors().end());
    EXPECT_TRUE(it->present);
    EXPECT_EQ(it->hp, Fight::kMonsterHp);
}

// A script may keep a dead monster away, so that a test watching the client let it go is not
// raced by its return; a shorter return comes that much sooner.
TEST(TestServerWorldFights, TheReturnOfARemovedMonsterFollowsTheScript) {
    // 0 keeps the monster away for the whole 300 s run; 5000 brings it back 5000 ms after it
    // leaves, in place of the default.
    for (int returnMs : {0, 5000}) {
        SCOPED_TRACE(returnMs);
        WorldOptions o = Quiet();
        o.mobReturnMs = returnMs;
        Played p(o);
        ASSERT_TRUE(Ask(p.world, Request(102, {kOwnId, kStandingMonster}), 0).empty());
        const FightLog log = Log(RunClock(p.world, 100, 300000), kStandingMonster);
        ASSERT_EQ(log.leaves.size(), 1u);
        if (returnMs == 0) {
            EXPECT_TRUE(log.returns.empty());
        } else {
            ASSERT_EQ(log.returns.size(), 1u);
            EXPECT_EQ(log.returns[0].at, log.leaves[0].at + returnMs);
        }
    }
}

TEST(TestServerWorldFights, OnlyALivingMonsterIsFoughtAndAMoveEndsTheFight) {
    {
        Played p(Quiet());
        // NPCs, the own character, ids nobody has: nothing, then or later.
        for (uint16_t id : {uint16_t(2001), kOwnId, uint16_t(4001), uint16_t(5600), uint16_t(0)}) {
            // 2001, the own id, 4001, 5600 and 0 name no living monster, so no attack starts and
            // no blow comes in ten seconds.
            EXPECT_TRUE(Ask(p.world, Request(102, {kOwnId, id}), 0).empty()) << id;
        }
        for (const Timed& t : RunClock(p.world, 0, 10000)) EXPECT_NE(t.message.code, 232u);
    }
    {
        // The walking monster stands while it is fought; a move ends the fight, and it walks
        // again after its rest. Asking again for the same fight changes nothing.
        Played p(Quiet());
        ASSERT_TRUE(Ask(p.world, Request(102, {kOwnId, kWalkingMonster}), 0).empty());
        // Five seconds of fighting the walking monster; repeating the request at 5000 ms gives
        // nothing new.
        std::vector<Timed> run = RunClock(p.world, 100, 5000);
        EXPECT_TRUE(Ask(p.world, Request(102, {kOwnId, kWalkingMonster}), 5000).empty());
        FightLog log = Log(run, kWalkingMonster);
        ASSERT_GE(log.given.size(), 1u);
        // The walking monster sends no moves while it is being fought.
        EXPECT_TRUE(log.moves.empty());
        const size_t blows = log.given.size();
        // A move request by the own character ends the fight, and the move is answered at once.
        ASSERT_FALSE(Ask(p.world, MoveRequest(static_cast<uint16_t>(First.start.x), static_cast<uint16_t>(First.start.y)), 5050).empty());
        run = RunClock(p.world, 5100, 20000);
        log = Log(run, kWalkingMonster);
        // After the move, no blow lands on the monster, and it starts walking again no sooner than
        // 3000 ms after the move.
        EXPECT_TRUE(log.given.empty()) << "a blow after the move";
        ASSERT_FALSE(log.moves.empty());
        EXPECT_GE(log.moves[0].at, 5050 + 3000);
        // At most three blows landed during the fight's five seconds.
        EXPECT_LE(blows, 3u);
    }
    {
        // A dead monster is not fought again; another fight takes the place of the first.
        Played p(Quiet());
        ASSERT_TRUE(Ask(p.world, Request(102, {kOwnId, kStandingMonster}), 0).empty());
        // By 9000 ms the standing monster has died, so asking for it again starts nothing and no
        // blow comes.
        RunClock(p.world, 100, 9000);
        EXPECT_TRUE(Ask(p.world, Request(102, {kOwnId, kStandingMonster}), 9000).empty());
        for (const Timed& t : RunClock(p.world, 9100, 12000)) EXPECT_NE(t.message.code, 232u);
        // A new fight with the walking monster replaces the first and produces blows.
        ASSERT_TRUE(Ask(p.world, Request(102, {kOwnId, kWalkingMonster}), 12000).empty());
        EXPECT_FALSE(Log(RunClock(p.world, 12100, 30000), kWalkingMonster).given.empty());
    }
}

TEST(TestServerWorldFights, ASkillShowsItsKindFromTheOwnCharacterAndHurtsOnlyMonsters) {
    Played p(Quiet());
    // At the monster: the skill's kind, its level, no figure, two hits of 15 each.
    OutList out = Ask(p.world, SkillRequest(3, 4, 63, kStandingMonster, 0, 0), 0);
    // Kind 3 with skill 63 at the standing monster, at time 0, while the own character still
    // stands at the start.
    std::vector<InGame> m = Messages(out);
    ASSERT_EQ(m.size(), 1u);
    ASSERT_EQ(m[0].code, 230u);
    Bytes e = m[0].payload;
    // The effect's kind is the skill number and its place is the target monster's. It carries the
    // request's level and one target entry, with the damage at 14 and the hit count at 18.
    EXPECT_EQ(worldtest::U16(e, 0), 63);
    EXPECT_EQ(worldtest::U16(e, 2), kOwnId);
    EXPECT_EQ(worldtest::U16(e, 4), First.start.x + 14);
    EXPECT_EQ(worldtest::U16(e, 6), First.start.y + 16);
    // The word at 8 is only required to be 500 or more.
    EXPECT_GE(worldtest::U16(e, 8), 500);
    EXPECT_EQ(e[10], 4);
    ASSERT_EQ(e[11], 1);
    EXPECT_EQ(worldtest::U16(e, 12), kStandingMonster);
    EXPECT_EQ(worldtest::U16(e, 14), Fight::kSkillDamage);
    EXPECT_EQ(worldtest::U16(e, 18), Fight::kSkillHits);
    // 50 - 30 lives; the second use kills it, with its death after the effect.
    m = Messages(Ask(p.world, SkillRequest(3, 4, 200, kStandingMonster, 0, 0), 100));
    // Skill 200 is shown with kind 5. The killing use is followed by the monster's death (240) in
    // the same answer.
    ASSERT_GE(m.size(), 2u);
    EXPECT_EQ(worldtest::U16(m[0].payload, 0), 5) << "a kind the client does not draw shows the strike";
    EXPECT_EQ(m[1].code, 240u);
    // A skill aimed at the dead monster gets no answer.
    EXPECT_TRUE(Ask(p.world, SkillRequest(3, 4, 63, kStandingMonster, 0, 0), 200).empty()) << "at the dead";

    // On the ground: the monsters within reach of the point, none far from it.
    const uint16_t wx = static_cast<uint16_t>(First.start.x - 20), wy = static_cast<uint16_t>(First.start.y + 14);
    // Kind 8 aims at the ground point in the request. Near (start - 20, start + 14) it finds the
    // walking monster as its single target, and at (5, 5) it finds none; the target word 9999
    // never shows up as a target.
    m = Messages(Ask(p.world, SkillRequest(8, 1, 54, 9999, wx, wy), 300));
    ASSERT_EQ(m.size(), 1u);
    ASSERT_EQ(m[0].payload[11], 1);
    EXPECT_EQ(worldtest::U16(m[0].payload, 12), kWalkingMonster);
    EXPECT_EQ(worldtest::U16(m[0].payload, 4), wx);
    m = Messages(Ask(p.world, SkillRequest(8, 1, 54, 9999, 5, 5), 400));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].payload[11], 0);
    // On the own character: shown on it, for nothing.
    for (uint16_t kind : {uint16_t(6), uint16_t(0)}) {
        // Kinds 6 and 0 with target 0xFFFF are shown on the own character, with damage 0.
        m = Messages(Ask(p.world, SkillRequest(kind, 2, 101, 0xFFFF, 0, 0), 500));
        ASSERT_EQ(m.size(), 1u);
        ASSERT_EQ(m[0].payload[11], 1);
        EXPECT_EQ(worldtest::U16(m[0].payload, 12), kOwnId);
        EXPECT_EQ(worldtest::U16(m[0].payload, 14), 0);
    }
}

TEST(TestServerWorldFights, TheWalkersShowUsesEveryKindAtMonstersAndTheOwnCharacterWithMissilesAndHeals) {
    WorldOptions o = Quiet();
    // The walker with its skill show on, over 900 s of clock.
    o.walker = true;
    o.walkerSkills = true;
    Played p(o);
    std::set<uint16_t> kinds;
    std::set<uint16_t> skillTargets, missileTargets;
    std::set<uint8_t> missileTypes;
    std::set<uint16_t> burstFlags;
    bool chainHops = false;
    for (const Timed& t : RunClock(p.world, 0, 900000)) {
        const Bytes& b = t.message.payload;
        if (t.message.code == 230) {
            // Every effect must be the walker's, have at least one target and have a level of 15
            // or less.
            ASSERT_EQ(worldtest::U16(b, 2), World::WalkerId());
            ASSERT_GE(b[11], 1) << "every kind of the show has its target";
            ASSERT_LE(b[10], 15);
            kinds.insert(worldtest::U16(b, 0));
            skillTargets.insert(worldtest::U16(b, 12));
            // Kind 67 with more than one target counts as a chain that hops.
            chainHops = chainHops || (worldtest::U16(b, 0) == 67 && b[11] > 1);
        } else if (t.message.code == 284) {
            // Missiles (284) come from the walker with the word at 2 equal to 1. Byte 5 is the
            // missile type and the word at 16 its target.
            ASSERT_EQ(worldtest::U16(b, 0), World::WalkerId());
            ASSERT_EQ(worldtest::U16(b, 2), 1);
            missileTypes.insert(b[5]);
            missileTargets.insert(worldtest::U16(b, 16));
        } else if (t.message.code == 231) {
            // Code 231 messages name the own character at offset 4, and their flag words at offset
            // 2 must cover exactly 1, 2, 4 and 8.
            EXPECT_EQ(worldtest::U16(b, 4), kOwnId);
            burstFlags.insert(worldtest::U16(b, 2));
        }
    }
    // At least 83 kinds must be seen, and every kind seen must be a drawn one.
    EXPECT_GE(kinds.size(), 83u);
    for (uint16_t k : kinds) EXPECT_TRUE(k >= 2 && k <= 123) << k;
    EXPECT_TRUE(chainHops);
    EXPECT_TRUE(skillTargets.count(kOwnId));
    // Both the own character and at least one of the monsters must have been targets.
    EXPECT_TRUE(skillTargets.count(kWalkingMonster) || skillTargets.count(kStandingMonster) || skillTargets.count(3003));
    EXPECT_TRUE(missileTargets.count(kOwnId));
    EXPECT_GT(missileTargets.size(), 1u);
    // The missile types must be exactly this set.
    EXPECT_EQ(missileTypes, (std::set<uint8_t>{1, 2, 3, 4, 5, 9}));
    EXPECT_EQ(burstFlags, (std::set<uint16_t>{1, 2, 4, 8}));
}

}  // namespace
