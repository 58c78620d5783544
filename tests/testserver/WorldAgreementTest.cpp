// The test server's world as the client takes it: the server's blocks given to the client's own
// message walk, so that an offset the two sides read differently shows; and each scenario of bad
// traffic refused by the client's checks, with nothing of it applied.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/net/GameMessageFixture.h"
#include "tests/testserver/WorldTraffic.h"
#include "tools/sampledata/SampleMaps.h"
#include "tools/testserver/World.h"

namespace {

using testserver::OutList;
using testserver::World;
using testserver::WorldOptions;

const sampledata::SampleMapInfo& First = sampledata::kFirstSampleMap;
const sampledata::SampleMapInfo& Second = sampledata::kSecondSampleMap;
constexpr uint16_t kOwnId = 101;

testserver::SlotBytes Slot() {
    testserver::SlotBytes s{};
    std::memcpy(s.data(), "Ashwood", 7);
    s[60] = 1;
    s[61] = 4;
    s[62] = static_cast<uint8_t>(First.number);
    s[63] = 1;
    return s;
}

std::vector<uint8_t> MoveRequest(uint16_t x, uint16_t y) {
    std::vector<uint8_t> r = {50, 0, 0, 0, 101, 0, 0, 0};
    for (uint16_t v : {kOwnId, x, y, uint16_t(0)}) {
        r.push_back(static_cast<uint8_t>(v));
        r.push_back(static_cast<uint8_t>(v >> 8));
    }
    return r;
}

std::vector<uint8_t> ChatRequest(const std::string& text) {
    std::vector<uint8_t> r = {50, 0, 0, 0, 100, 0, 0, 0, kOwnId, 0, static_cast<uint8_t>(text.size()), 0};
    r.insert(r.end(), text.begin(), text.end());
    return r;
}

class WorldAgreement : public gamemsgtest::GameMessageTest {
protected:
    void SetUp() override {
        GameMessageTest::SetUp();
        static_assert(sizeof(CharSlot) == testserver::kSlotBytes, "a slot is the 84 bytes of the list");
        std::memset(g_aCharSlots, 0, sizeof g_aCharSlots);
        std::memcpy(&g_aCharSlots[0], Slot().data(), sizeof(CharSlot));
        g_iSelectedCharSlot = 0;
        std::memset(g_aiWorldEntryPart, 0, sizeof g_aiWorldEntryPart);
        g_wSavedMyServerId = 0xFFFF;
        std::memset(&g_SavedOwnActor, 0, sizeof g_SavedOwnActor);
    }
    // Each top-level block given to the client's walk, as the receive thread gives it (the
    // bytes after the code 51); the results in order.
    std::vector<DWORD> Apply(const OutList& out) {
        std::vector<DWORD> results;
        for (const auto& o : out) {
            if (o.bytes.size() < 4 || worldtest::U32(o.bytes, 0) != 51) continue;
            results.push_back(GameMessageIn(o.bytes.data() + 4, static_cast<DWORD>(o.bytes.size() - 4)));
        }
        return results;
    }
    // Every block applied whole.
    void ApplyAll(const OutList& out) {
        for (const auto& o : out) {
            SCOPED_TRACE(o.note);
            const std::vector<DWORD> r = Apply({o});
            if (!r.empty()) {
                EXPECT_EQ(r[0], o.bytes.size() - 4);
            }
        }
    }
    const Actor* ById(WORD id) {
        WORD slot = FindActorByServerId(id);
        return slot == NO_ACTOR ? nullptr : &g_pActors[slot];
    }
    // The world entered, its presence applied and the game in play.
    void Enter(World& w) {
        g_iGameState = STATE_WORLD_ENTRY;
        ApplyAll(w.EntryPart(1, true));
        g_iGameState = STATE_PLAY;
        ApplyAll(w.EntryDone(0));
    }
    int Used() const {
        int n = 0;
        for (WORD s = 1; s < MAX_ACTORS; ++s) n += g_pActors[s].m_bUsed;
        return n;
    }
};

TEST_F(WorldAgreement, TheClientEntersMeetsTheWorldWalksTalksAndTakesTheGate) {
    WorldOptions o;
    World w(o, kOwnId, Slot());
    g_iGameState = STATE_WORLD_ENTRY;
    ApplyAll(w.EntryPart(1, false));
    EXPECT_EQ(g_wMyServerId, kOwnId);
    ASSERT_NE(g_wMyActor, NO_ACTOR);
    const Actor& me = g_pActors[g_wMyActor];
    EXPECT_STREQ(me.m_szName, "Ashwood");
    EXPECT_EQ(me.m_fX, static_cast<float>(First.start.x));
    EXPECT_EQ(me.m_fY, static_cast<float>(First.start.y));
    EXPECT_EQ(me.m_fSpeed, 1.0f);
    EXPECT_EQ(g_aiWorldEntryPart[0], 3);
    ASSERT_EQ(g_nMoonGates, 1);
    EXPECT_EQ(g_aMoonGates[0].m_wX, First.gate.x);
    EXPECT_EQ(g_aMoonGates[0].m_wY, First.gate.y);

    g_iGameState = STATE_PLAY;
    ApplyAll(w.EntryDone(0));
    const Actor* elder = ById(2001);
    ASSERT_NE(elder, nullptr);
    EXPECT_EQ(elder->m_byKind, ACTOR_KIND_NPC);
    EXPECT_STREQ(elder->m_szName, "Elder");
    const Actor* slime = ById(3001);
    ASSERT_NE(slime, nullptr);
    EXPECT_EQ(slime->m_byKind, ACTOR_KIND_MONSTER);
    EXPECT_EQ(Used(), 6);  // the own character, two NPCs and three monsters

    // The walker's visit, its speech reaching the chat code.
    ApplyAll(w.Advance(5000));
    const Actor* walker = ById(World::WalkerId());
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->m_byKind, ACTOR_KIND_PLAYER);
    EXPECT_STREQ(walker->m_szName, World::WalkerName());
    EXPECT_GT(walker->m_fMoveTime2, 0.0f);  // on its first leg
    ASSERT_FALSE(chat.calls.empty());
    EXPECT_EQ(chat.calls.back().serverId, World::WalkerId());

    // The answer to a move and to a chat line.
    std::vector<uint8_t> move = MoveRequest(static_cast<uint16_t>(First.start.x + 4), static_cast<uint16_t>(First.start.y));
    ApplyAll(w.Request(move.data(), move.size(), 5000));
    EXPECT_EQ(me.m_fTargetX, static_cast<float>(First.start.x + 4));
    EXPECT_EQ(me.m_fMoveTime2, 5.0f);
    EXPECT_EQ(me.m_fVelX, 0.8f);
    chat.calls.clear();
    std::vector<uint8_t> line = ChatRequest("/Rowan hi");
    ApplyAll(w.Request(line.data(), line.size(), 5000));
    ASSERT_EQ(chat.calls.size(), 2u);
    EXPECT_EQ(chat.calls[0].kind, 2);
    EXPECT_EQ(chat.calls[0].name, "Rowan");
    EXPECT_EQ(chat.calls[1].kind, 1);

    // The gate: the map change, then the re-entry on the second map.
    std::vector<uint8_t> gate = MoveRequest(static_cast<uint16_t>(First.gate.x), static_cast<uint16_t>(First.gate.y));
    ApplyAll(w.Request(gate.data(), gate.size(), 6000));
    ApplyAll(w.Advance(60000));
    EXPECT_EQ(g_iGameState, STATE_MAP_CHANGE_LOAD);
    EXPECT_EQ(g_iMapNo, Second.number);
    EXPECT_EQ(g_wSavedMyServerId, kOwnId);
    g_iGameState = STATE_MAP_CHANGE;
    ApplyAll(w.Reenter());
    EXPECT_EQ(g_wMyServerId, kOwnId);
    ASSERT_NE(g_wMyActor, NO_ACTOR);
    EXPECT_EQ(g_pActors[g_wMyActor].m_fX, static_cast<float>(Second.start.x));
    EXPECT_EQ(g_pActors[g_wMyActor].m_byMap, Second.number);
    EXPECT_EQ(g_aMoonGates[0].m_wX, Second.gate.x);
}

TEST_F(WorldAgreement, EachBadScenarioIsRefusedAndAppliesNothing) {
    // Which blocks of a scenario the client must stop at (0) and which it takes whole.
    struct Case {
        const char* name;
        int state;  // when the blocks come
        bool enter;
    } cases[] = {{"short", STATE_PLAY, true},  {"ids", STATE_PLAY, true},   {"counts", STATE_PLAY, true},
                 {"map", STATE_PLAY, true},    {"early", STATE_WORLD_ENTRY, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        WorldOptions o;
        o.walker = false;
        o.bad = {c.name};
        World w(o, kOwnId, Slot());
        OutList blocks;
        g_iGameState = STATE_WORLD_ENTRY;
        for (const auto& b : w.EntryPart(1, false)) {
            if (b.note.find("bad") == std::string::npos) {
                ApplyAll({b});
            } else {
                blocks.push_back(b);
            }
        }
        if (c.enter) {
            g_iGameState = STATE_PLAY;
            for (const auto& b : w.EntryDone(0)) {
                if (b.note.find("bad") == std::string::npos) {
                    ApplyAll({b});
                } else {
                    blocks.push_back(b);
                }
            }
        }
        ASSERT_FALSE(blocks.empty());
        g_iGameState = c.state;
        const int used = Used();
        const int map = g_iMapNo;
        for (const auto& b : blocks) {
            SCOPED_TRACE(b.note);
            const std::vector<DWORD> r = Apply({b});
            ASSERT_EQ(r.size(), 1u);
            // A move list whose bad entry is skipped goes on; everything else stops the walk.
            if (b.note == "bad id 221 5600" || b.note == "bad id 215 5600 65535" || b.note == "bad id 223 6000") {
                EXPECT_EQ(r[0], b.bytes.size() - 4);
            } else {
                EXPECT_EQ(r[0], 0u);
            }
        }
        EXPECT_EQ(Used(), used) << "no actor came or went";
        EXPECT_EQ(g_iMapNo, map);
        EXPECT_EQ(g_iGameState, c.state);
    }
}

}  // namespace
