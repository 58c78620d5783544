// The missiles with a stepped clock and a seeded generator: the records a launch takes and refuses,
// what it reads from the attack's block and target list, the flight by the clock, the landing with
// its hits by type and value, targets that leave, icons outside the icon table, the impact bursts
// and the clearing of the table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/AppWindow.h"
#include "common/Random.h"
#include "common/Settings.h"
#include "effects/Missiles.h"
#include "engine/graphics/Particles.h"
#include "tests/support/ActorFixtures.h"
#include "tests/support/ParticleFixtures.h"
#include "world/Actors.h"
#include "world/SpritePass.h"

namespace {

DWORD s_now;
DWORD FakeNow() { return s_now; }

struct HitCall {
    WORD slot;
    int kind;
    int value;
    float direction[3];
};
std::vector<HitCall> s_hits;
void RecordHit(WORD slot, float* d, int kind, int value) { s_hits.push_back({slot, kind, value, {d[0], d[1], d[2]}}); }

// Each icon's corners carry its number, so that a quad tells which picture it took.
class FakeIconSource : public ItemIconSource {
public:
    std::vector<WORD> asked;
    int GetItemIconTexCoords(WORD wIcon, float afUV[4][2]) override {
        asked.push_back(wIcon);
        for (int v = 0; v < 4; ++v) {
            afUV[v][0] = wIcon + 0.25f * v;
            afUV[v][1] = -(wIcon + 0.5f * v);
        }
        return 1;
    }
};

struct Target {
    WORD id;
    WORD value;
};

struct Shot {
    D3DXVECTOR3 from{0.0f, 0.0f, 2.0f};
    D3DXVECTOR3 to{100.0f, 0.0f, 2.0f};
    WORD delay = 0;
    BYTE type = 1;
    BYTE hits = 1;
    WORD flags = 0;
    WORD icon = 17;
    WORD size = 0;
    std::vector<Target> targets;
};

const WORD kMonster = 20, kMonsterId = 300;
const WORD kPlayer = 21, kPlayerId = 301;
const WORD kOther = 22, kOtherId = 302;

class MissileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedActors = g_pActors;
        m_savedIds = g_pActorSlotById;
        m_savedSteps = g_iFrameSteps;
        g_pActors = static_cast<Actor*>(calloc(MAX_ACTORS, sizeof(Actor)));
        g_pActorSlotById = static_cast<WORD*>(calloc(MAX_ACTORS, sizeof(WORD)));
        s_now = 50000;
        s_hits.clear();
        SetMissileClock(FakeNow);
        SetMissileHitHandler(RecordHit);
        SetItemIconSource(&m_icons);
        g_iFrameSteps = 1;
        D3DXMatrixIdentity(&g_matBillboard);
        const float corners[4][3] = {{2.5f, 1.066f, 0.93f}, {2.5f, -1.066f, 0.93f}, {2.5f, 1.066f, -0.93f}, {2.5f, -1.066f, -0.93f}};
        memcpy(g_avMissileCorner, corners, sizeof corners);
        InitMissiles();

        Stand(kMonster, kMonsterId, ACTOR_KIND_MONSTER, 100.0f, 0.0f);
        Stand(kPlayer, kPlayerId, ACTOR_KIND_PLAYER, 100.0f, 10.0f);
        Stand(kOther, kOtherId, ACTOR_KIND_MONSTER, 90.0f, -10.0f);
    }

    void TearDown() override {
        InitMissiles();
        SetMissileClock(nullptr);
        SetMissileHitHandler(nullptr);
        SetItemIconSource(nullptr);
        free(g_pActors);
        free(g_pActorSlotById);
        g_pActors = m_savedActors;
        g_pActorSlotById = m_savedIds;
        g_iFrameSteps = m_savedSteps;
    }

    static Actor& Stand(WORD slot, WORD id, BYTE kind, float x, float y) {
        Actor& a = actorfixture::Place(slot, id, x, y, kind);
        a.m_vBasePos[0] = x;
        a.m_vBasePos[1] = y;
        a.m_vBasePos[2] = 0.0f;
        a.m_vAttach[0] = x;
        a.m_vAttach[1] = y;
        a.m_vAttach[2] = 3.0f;
        return a;
    }

    // The server removes an actor: out of the id map, and fading out from its slot.
    static void Leave(WORD slot, WORD id) {
        g_pActorSlotById[id] = 0;
        DespawnActor(slot);
    }

    // Launches a shot; the index of the record it took, or -1 when none changed to used.
    static int Launch(const Shot& s) {
        BYTE block[MISSILE_BLOCK_BYTES];
        memset(block, 0xEE, sizeof block);  // the bytes the launch does not read
        block[1] = s.type;
        block[2] = s.hits;
        memcpy(block + 4, &s.flags, 2);
        memcpy(block + 8, &s.icon, 2);
        memcpy(block + 10, &s.size, 2);
        std::vector<BYTE> entries(s.targets.size() * MISSILE_TARGET_ENTRY_BYTES + 1, 0xEE);
        for (size_t i = 0; i < s.targets.size(); ++i) {
            memcpy(&entries[i * MISSILE_TARGET_ENTRY_BYTES], &s.targets[i].id, 2);
            memcpy(&entries[i * MISSILE_TARGET_ENTRY_BYTES + 2], &s.targets[i].value, 2);
        }
        bool used[MAX_MISSILES];
        for (int i = 0; i < MAX_MISSILES; ++i) used[i] = g_Missiles[i].m_bUsed != 0;
        LaunchMissile(s.from.x, s.from.y, s.from.z, s.to.x, s.to.y, s.to.z, s.delay, block,
                      static_cast<WORD>(s.targets.size()), entries.data());
        for (int i = 0; i < MAX_MISSILES; ++i)
            if (!used[i] && g_Missiles[i].m_bUsed) return i;
        return -1;
    }

    // Advances the clock, then runs one update.
    static void Tick(DWORD ms) {
        s_now += ms;
        UpdateMissiles();
    }

    // Updates with the clock stepping by ms until the record is freed; the updates it took.
    static int UpdatesUntilFree(int record, DWORD ms, int limit = 1000) {
        for (int n = 1; n <= limit; ++n) {
            Tick(ms);
            if (!g_Missiles[record].m_bUsed) return n;
        }
        return -1;
    }

    // The particles spawned of one cell of the effect atlas.
    std::vector<const ParticleSlot*> Cell(int frame) const {
        std::vector<const ParticleSlot*> out;
        for (const ParticleSlot& p : m_fx->m_aSlot)
            if (p.m_bUsed && p.m_byFrame == frame) out.push_back(&p);
        return out;
    }
    int Used() const { return particlefixture::CountUsed(*m_fx); }

    std::unique_ptr<CEffectManager> m_fx = particlefixture::MakeManager();
    particlefixture::PresetScope m_scope{*m_fx, 4711};
    Actor* m_savedActors = nullptr;
    WORD* m_savedIds = nullptr;
    int m_savedSteps = 1;
    FakeIconSource m_icons;
};

// ---------------------------------------------------------------------------------------------
// Records.

TEST_F(MissileTest, ALaunchTakesTheLowestFreeRecordAndAFullTableRefusesWithoutTouchingIt) {
    Shot longShot;
    Shot still;  // start and end in one point: it lands at its first update
    still.to = still.from;
    EXPECT_EQ(0, Launch(longShot));
    EXPECT_EQ(1, Launch(still));
    EXPECT_EQ(2, Launch(longShot));
    Tick(10);
    ASSERT_FALSE(g_Missiles[1].m_bUsed);
    ASSERT_TRUE(g_Missiles[0].m_bUsed && g_Missiles[2].m_bUsed);

    // The landed record is the lowest free one again; the others keep flying untouched.
    const Missile before0 = g_Missiles[0];
    Shot marked = longShot;
    marked.icon = 33;
    EXPECT_EQ(1, Launch(marked));
    EXPECT_EQ(33, g_Missiles[1].m_wIcon);
    EXPECT_EQ(0, memcmp(&before0, &g_Missiles[0], sizeof before0));

    for (int i = 3; i < MAX_MISSILES; ++i) ASSERT_EQ(i, Launch(longShot));
    Missile table[MAX_MISSILES];
    memcpy(table, g_Missiles, sizeof table);
    const int random = g_iR250Index;
    Shot refused = longShot;
    refused.icon = 99;
    refused.targets = {{kMonsterId, 5}};
    EXPECT_EQ(-1, Launch(refused));
    EXPECT_EQ(0, memcmp(table, g_Missiles, sizeof table));
    EXPECT_EQ(random, g_iR250Index) << "a refused launch draws no random number";
}

TEST_F(MissileTest, TheLaunchReadsItsBlockAndKeepsTheKnownTargetsInOrder) {
    Shot s;
    s.from = D3DXVECTOR3(10.0f, 20.0f, 3.0f);
    s.to = D3DXVECTOR3(40.0f, 60.0f, 3.0f);  // 50 units: 10 steps of (3, 4, 0)
    s.delay = 7;
    s.type = 5;
    s.hits = 1;
    s.flags = 0x5;
    s.icon = 1220;
    s.size = 12;
    // An id nobody carries, one past the id map, and one whose actor is leaving are dropped.
    g_pActors[kOther].m_bActive = 0;
    s.targets = {{kMonsterId, 40}, {4000, 1}, {MAX_ACTORS, 2}, {kPlayerId, 0}, {kOtherId, 3}, {kMonsterId, 9}};
    const int r = Launch(s);
    ASSERT_EQ(0, r);
    const Missile& m = g_Missiles[r];
    EXPECT_EQ(7, m.m_iDelay);
    EXPECT_EQ(5, m.m_wType);
    EXPECT_EQ(1, m.m_bHits);
    EXPECT_EQ(0x5, m.m_wImpactFlags);
    EXPECT_EQ(1220, m.m_wIcon);
    EXPECT_EQ(12, m.m_wImpactSize);
    EXPECT_FLOAT_EQ(10.0f, m.m_fSteps);
    EXPECT_FLOAT_EQ(3.0f, m.m_vStep[0]);
    EXPECT_FLOAT_EQ(4.0f, m.m_vStep[1]);
    EXPECT_FLOAT_EQ(0.0f, m.m_vStep[2]);
    EXPECT_EQ(10.0f, m.m_vPos[0]);
    EXPECT_EQ(20.0f, m.m_vPos[1]);
    EXPECT_EQ(3.0f, m.m_vPos[2]);
    EXPECT_EQ(50000.0f, m.m_fStartTime);
    EXPECT_EQ(50000.0f, m.m_fLastTime);
    EXPECT_GE(m.m_fSpin, 0.0f);
    EXPECT_LT(m.m_fSpin, 6.2832f);

    ASSERT_EQ(3, m.m_wTargetCount);
    EXPECT_EQ((std::vector<WORD>{kMonster, kPlayer, kMonster}),
              (std::vector<WORD>(m.m_awTarget, m.m_awTarget + 3)));
    EXPECT_EQ((std::vector<WORD>{40, 0, 9}), (std::vector<WORD>(m.m_awValue, m.m_awValue + 3)));

    // The picture of icon 1220, vertex by vertex; the quad stands at the start already.
    EXPECT_EQ((std::vector<WORD>{1220}), m_icons.asked);
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(1220.0f + 0.25f * v, m.m_aVertex[v].u) << v;
        EXPECT_EQ(-(1220.0f + 0.5f * v), m.m_aVertex[v].v) << v;
        EXPECT_FLOAT_EQ(12.5f, m.m_aVertex[v].x) << v;
    }
}

TEST_F(MissileTest, OnlyTheFirstTwentyFourTargetEntriesAreRead) {
    Shot s;
    s.type = 3;
    for (int i = 0; i < 30; ++i) {
        const WORD slot = static_cast<WORD>(100 + i), id = static_cast<WORD>(1000 + i);
        Stand(slot, id, ACTOR_KIND_MONSTER, 100.0f, 0.0f);
        s.targets.push_back({id, static_cast<WORD>(i + 1)});
    }
    const int r = Launch(s);
    ASSERT_EQ(MISSILE_TARGETS, g_Missiles[r].m_wTargetCount);
    UpdatesUntilFree(r, 50);
    ASSERT_EQ(24u, s_hits.size());
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(100 + i, s_hits[i].slot);
        EXPECT_EQ(i + 1, s_hits[i].value);
    }
}

// ---------------------------------------------------------------------------------------------
// Flight.

// The flight runs on the clock in 10 ms units, 5 world units to a unit: 500 units a second.
TEST_F(MissileTest, AHundredUnitsFlyTwoHundredMillisecondsAfterTheDelayWhateverTheFrameRate) {
    for (DWORD ms : {1u, 7u, 16u, 33u, 199u, 250u}) {
        SCOPED_TRACE(testing::Message() << ms << " ms a frame");
        InitMissiles();
        s_hits.clear();
        Shot s;
        s.delay = 3;
        s.targets = {{kMonsterId, 5}};
        const int r = Launch(s);
        // Three frame steps of waiting: the flight's clock starts in the third update.
        Tick(ms);
        Tick(ms);
        EXPECT_EQ(1, g_Missiles[r].m_iDelay);
        EXPECT_EQ(0.0f, g_Missiles[r].m_vPos[0]) << "a waiting missile does not move";
        Tick(ms);
        EXPECT_EQ(0, g_Missiles[r].m_iDelay);
        const DWORD start = s_now;
        EXPECT_EQ(static_cast<float>(start), g_Missiles[r].m_fStartTime);

        float last = 0.0f;
        DWORD overAt = 0;
        while (g_Missiles[r].m_bUsed && s_now - start < 1000) {
            Tick(ms);
            const Missile& m = g_Missiles[r];
            if (!m.m_bUsed) break;
            // On the line, forward only, never past the end.
            EXPECT_GE(m.m_vPos[0], last);
            EXPECT_LE(m.m_vPos[0], 100.0f);
            EXPECT_EQ(0.0f, m.m_vPos[1]);
            if (s_now - start < 200) {
                // 200 float sums of a millisecond each drift by far less than 0.01.
                EXPECT_NEAR(0.5f * static_cast<float>(s_now - start), m.m_vPos[0], 0.01f);
                EXPECT_GT(m.m_fSteps, 0.0f);
            } else if (overAt == 0) {
                overAt = s_now;
                EXPECT_EQ(0.0f, m.m_fSteps) << "the flight ends once its time is up";
                EXPECT_TRUE(s_hits.empty()) << "it lands at the next update";
            }
            last = m.m_vPos[0];
        }
        EXPECT_FALSE(g_Missiles[r].m_bUsed);
        EXPECT_GE(overAt - start, 200u);
        EXPECT_LT(overAt - start, 200u + ms);
        EXPECT_EQ(overAt + ms, s_now) << "landed one update after the flight time ran out";
        EXPECT_EQ(1u, s_hits.size());
    }
}

TEST_F(MissileTest, TheQuadSpinsAboutItsAxisAndStandsAtThePosition) {
    Shot s;
    const int r = Launch(s);
    const float spin = g_Missiles[r].m_fSpin;
    Tick(40);
    const Missile& m = g_Missiles[r];
    float expected = spin + 0.349f;
    if (expected > 6.28319f) expected -= 6.28319f;
    EXPECT_FLOAT_EQ(expected, m.m_fSpin);
    EXPECT_FLOAT_EQ(20.0f, m.m_vPos[0]);
    // With the billboard turn the identity, each corner is turned about x by the spin and moved.
    for (int v = 0; v < 4; ++v) {
        const float y = g_avMissileCorner[v][1], z = g_avMissileCorner[v][2];
        EXPECT_FLOAT_EQ(22.5f, m.m_aVertex[v].x) << v;
        EXPECT_NEAR(y * cosf(m.m_fSpin) - z * sinf(m.m_fSpin), m.m_aVertex[v].y, 1e-5f) << v;
        EXPECT_NEAR(y * sinf(m.m_fSpin) + z * cosf(m.m_fSpin) + 2.0f, m.m_aVertex[v].z, 1e-5f) << v;
        EXPECT_EQ(1.0f, m.m_aVertex[v].nx);
        EXPECT_EQ(0xFFFFFFFFu, m.m_aVertex[v].color);
    }
    // The spin wraps below one turn.
    for (int i = 0; i < 40; ++i) {
        Tick(1);
        ASSERT_GT(g_Missiles[r].m_fSpin, 0.0f);
        ASSERT_LE(g_Missiles[r].m_fSpin, 6.28319f);
    }
}

TEST_F(MissileTest, AMissileWhoseStartAndEndCoincideLandsAtTheFirstUpdateAfterItsDelay) {
    Shot s;
    s.to = s.from;
    s.delay = 2;
    s.targets = {{kMonsterId, 8}};
    const int r = Launch(s);
    EXPECT_EQ(0.0f, g_Missiles[r].m_fSteps);
    EXPECT_TRUE(std::isfinite(g_Missiles[r].m_vStep[0])) << "no division by a zero flight time";
    Tick(16);
    Tick(16);
    EXPECT_TRUE(g_Missiles[r].m_bUsed);
    EXPECT_TRUE(s_hits.empty());
    Tick(16);
    EXPECT_FALSE(g_Missiles[r].m_bUsed);
    ASSERT_EQ(1u, s_hits.size());
    EXPECT_EQ(kMonster, s_hits[0].slot);
}

TEST_F(MissileTest, TheLiveFlagFollowsWhetherARecordWasInUseAtTheUpdate) {
    UpdateMissiles();
    EXPECT_EQ(0, g_bMissilesLive);
    Shot s;
    s.to = s.from;
    Launch(s);
    Tick(1);  // lands in this update, which still found it in use
    EXPECT_EQ(1, g_bMissilesLive);
    Tick(1);
    EXPECT_EQ(0, g_bMissilesLive);
}

// ---------------------------------------------------------------------------------------------
// Landing.

// The sparks of a grade, told apart by their sizes; the shock blades by their cell.
struct SparkGradeSizes {
    float fMin, fMax;
} const kSparkSizes[5] = {{0, 0}, {0.4f, 0.6f}, {0.6f, 1.0f}, {1.2f, 1.5f}, {2.0f, 2.5f}};

TEST_F(MissileTest, EachTargetGetsTheHitOfTheTypeAndValueFromTheImpactPoint) {
    struct Case {
        BYTE type;
        WORD value;
        WORD slot;    // kMonster or kPlayer
        int kind;     // -1: no hit
        int sparks;   // the grade of the sparks, 0 none
        bool blades;  // the shock blades
    } cases[] = {
        {1, 30, kMonster, 3, 1, false}, {2, 30, kPlayer, 2, 2, false}, {3, 30, kMonster, 3, 3, false},
        {4, 30, kPlayer, 2, 4, false},  {5, 30, kMonster, 4, 0, true}, {5, 30, kPlayer, 4, 0, true},
        {9, 30, kMonster, 4, 0, false}, {9, 65535, kPlayer, 4, 0, false},
        // A miss whatever the type, even one that shows nothing otherwise.
        {1, 0, kMonster, 1, 0, false}, {5, 0, kPlayer, 0, 0, false}, {9, 0, kMonster, 1, 0, false},
        {7, 0, kPlayer, 0, 0, false},
        // Types other than 1 to 5 and 9 show nothing on a hit.
        {0, 30, kMonster, -1, 0, false}, {6, 30, kMonster, -1, 0, false}, {7, 30, kPlayer, -1, 0, false},
        {8, 30, kMonster, -1, 0, false}, {10, 30, kMonster, -1, 0, false}, {255, 30, kMonster, -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " value " << c.value << " slot " << c.slot);
        InitMissiles();
        m_fx->Clear();
        s_hits.clear();
        Shot s;
        s.type = c.type;
        s.to = D3DXVECTOR3(60.0f, 0.0f, 2.0f);
        s.targets = {{c.slot == kMonster ? kMonsterId : kPlayerId, c.value}};
        const int r = Launch(s);
        UpdatesUntilFree(r, 16);
        if (c.kind < 0) {
            EXPECT_TRUE(s_hits.empty());
        } else {
            ASSERT_EQ(1u, s_hits.size());
            EXPECT_EQ(c.slot, s_hits[0].slot);
            EXPECT_EQ(c.kind, s_hits[0].kind);
            EXPECT_EQ(c.value, s_hits[0].value);
            // From where the missile ended toward the target's ground point.
            const Actor& a = g_pActors[c.slot];
            const float* p = g_Missiles[r].m_vPos;
            EXPECT_FLOAT_EQ(a.m_vBasePos[0] - p[0], s_hits[0].direction[0]);
            EXPECT_FLOAT_EQ(a.m_vBasePos[1] - p[1], s_hits[0].direction[1]);
            EXPECT_FLOAT_EQ(a.m_vBasePos[2] - p[2], s_hits[0].direction[2]);
        }
        // Type 9 sheds its trail (cell 1) in flight, five a frame, and bursts (cell 0) on a hit.
        const bool bTrail = c.type == 9;
        const bool bBurst = c.type == 9 && c.value > 0;
        const size_t trail = Cell(1).size();
        if (bTrail) {
            EXPECT_GT(trail, 0u);
            EXPECT_EQ(trail % 5, 0u);
        } else {
            EXPECT_EQ(trail, 0u);
        }
        const auto sparks = Cell(0);
        EXPECT_EQ((c.sparks ? 8u : 0u) + (bBurst ? 25u : 0u), sparks.size());
        for (const ParticleSlot* spark : sparks) {
            if (bBurst) break;
            EXPECT_GE(spark->m_fSize, kSparkSizes[c.sparks].fMin - 1e-5f);
            EXPECT_LT(spark->m_fSize, kSparkSizes[c.sparks].fMax);
            EXPECT_NEAR(g_pActors[c.slot].m_vAttach[0], spark->m_vPos.x, 1.0f) << "at the target";
            EXPECT_NEAR(g_pActors[c.slot].m_vAttach[1], spark->m_vPos.y, 1.0f) << "at the target";
        }
        EXPECT_EQ(c.blades ? 20u : 0u, Cell(22).size());
        EXPECT_EQ((c.sparks ? 8 : 0) + (c.blades ? 20 : 0) + (bBurst ? 25 : 0) + static_cast<int>(trail), Used())
            << "and nothing else";
    }
}

TEST_F(MissileTest, WithoutTheHitFlagOrWithoutTargetsThereIsAFlightButNoHit) {
    Shot noFlag;
    noFlag.hits = 0;
    noFlag.targets = {{kMonsterId, 5}};
    Shot noTargets;
    for (const Shot& s : {noFlag, noTargets}) {
        InitMissiles();
        s_hits.clear();
        const int r = Launch(s);
        Tick(100);
        EXPECT_FLOAT_EQ(50.0f, g_Missiles[r].m_vPos[0]) << "it flies";
        // Its 200 ms are up 2 updates later; it lands at the next.
        EXPECT_EQ(3, UpdatesUntilFree(r, 50));
        EXPECT_TRUE(s_hits.empty());
        EXPECT_EQ(0, Used());
    }
}

TEST_F(MissileTest, AMissileIsAimedAtItsFirstTargetWhileItLivesWithAValueAboveZero) {
    Shot s;
    s.targets = {{kMonsterId, 12}, {kPlayerId, 9}};
    const int r = Launch(s);
    EXPECT_EQ(1, IsMissileAimedAt(kMonster));
    EXPECT_EQ(0, IsMissileAimedAt(kPlayer)) << "only the first target is looked at";
    EXPECT_EQ(0, IsMissileAimedAt(0));
    EXPECT_EQ(0, IsMissileAimedAt(NO_ACTOR));
    // The actor table asks through the effects' answer.
    UpdatesUntilFree(r, 50);
    EXPECT_EQ(0, IsMissileAimedAt(kMonster)) << "a landed missile aims at no one";

    Shot miss;
    miss.targets = {{kMonsterId, 0}};
    Launch(miss);
    EXPECT_EQ(0, IsMissileAimedAt(kMonster)) << "a miss does not hold the target back";
}

// ---------------------------------------------------------------------------------------------
// Targets that leave.

// A target that leaves while the missile is under way still gets its hits through its slot; the
// flight goes on to its end whoever has left.
TEST_F(MissileTest, ATargetThatLeftStillGetsItsHitsAndTheFlightRunsItsWholeWay) {
    Shot s;
    s.flags = 0x1;
    s.targets = {{kMonsterId, 0}, {kOtherId, 6}};
    const int r = Launch(s);
    Tick(60);
    ASSERT_FLOAT_EQ(30.0f, g_Missiles[r].m_vPos[0]);

    Leave(kMonster, kMonsterId);  // the first target: fading out from now on
    Tick(60);
    EXPECT_TRUE(g_Missiles[r].m_bUsed) << "the first target's leaving does not end the flight";
    EXPECT_FLOAT_EQ(60.0f, g_Missiles[r].m_vPos[0]);
    EXPECT_GT(g_Missiles[r].m_fSteps, 0.0f);
    // At 180 ms it stands at 90; at 240 its time is up and it stays; the update after lands it.
    EXPECT_EQ(3, UpdatesUntilFree(r, 60)) << "it lands when its 200 ms are up";
    EXPECT_FLOAT_EQ(90.0f, g_Missiles[r].m_vPos[0]);

    ASSERT_EQ(2u, s_hits.size());
    EXPECT_EQ(kMonster, s_hits[0].slot);
    EXPECT_EQ(1, s_hits[0].kind) << "the miss on the monster that left";
    EXPECT_FLOAT_EQ(100.0f - 90.0f, s_hits[0].direction[0]) << "from the impact point to where it stood";
    EXPECT_EQ(kOther, s_hits[1].slot);
    EXPECT_EQ(6, s_hits[1].value);
    EXPECT_FLOAT_EQ(0.0f, s_hits[1].direction[0]);
    EXPECT_FLOAT_EQ(-10.0f, s_hits[1].direction[1]);
}

TEST_F(MissileTest, AWaitingMissileWhoseTargetLeftFliesAfterItsDelayAndLandsItsHit) {
    Shot s;
    s.delay = 3;
    s.targets = {{kPlayerId, 4}};
    const int r = Launch(s);
    Tick(16);
    Leave(kPlayer, kPlayerId);
    Tick(16);
    EXPECT_EQ(1, g_Missiles[r].m_iDelay) << "it keeps waiting for the hit frame";
    Tick(16);
    EXPECT_EQ(0, g_Missiles[r].m_iDelay);
    EXPECT_EQ(0.0f, g_Missiles[r].m_vPos[0]);
    Tick(100);
    EXPECT_FLOAT_EQ(50.0f, g_Missiles[r].m_vPos[0]) << "and then flies";
    UpdatesUntilFree(r, 50);
    ASSERT_EQ(1u, s_hits.size());
    EXPECT_EQ(kPlayer, s_hits[0].slot);
    EXPECT_EQ(2, s_hits[0].kind);
    EXPECT_EQ(4, s_hits[0].value);
}

// What a target's slot holds at the landing decides whether the hit goes to it: the actor the
// launch found, present or leaving, is hit; a newcomer under another id is not, nor a slot that
// has been emptied since.
TEST_F(MissileTest, AtTheLandingOnlyTheActorTheLaunchFoundInTheSlotIsHit) {
    const WORD kFading = 23, kFadingId = 303, kGone = 24, kGoneId = 304;
    Stand(kFading, kFadingId, ACTOR_KIND_MONSTER, 95.0f, 5.0f);
    Stand(kGone, kGoneId, ACTOR_KIND_MONSTER, 95.0f, -5.0f);
    Shot s;
    s.targets = {{kMonsterId, 3}, {kPlayerId, 4}, {kOtherId, 5}, {kFadingId, 6}, {kGoneId, 7}};
    const int r = Launch(s);
    Tick(50);
    memset(&g_pActors[kPlayer], 0, sizeof(Actor));
    Stand(kPlayer, 888, ACTOR_KIND_PLAYER, 100.0f, 10.0f);  // the slot taken again
    EXPECT_EQ(0, IsMissileAimedAt(kPlayer)) << "the newcomer in the slot is not the one aimed at";
    DespawnActor(kOther);                                   // fading out
    Leave(kFading, kFadingId);                              // out of the id map and fading
    memset(&g_pActors[kGone], 0, sizeof(Actor));            // faded out and emptied
    UpdatesUntilFree(r, 50);
    std::vector<WORD> slots, values;
    for (const HitCall& h : s_hits) {
        slots.push_back(h.slot);
        values.push_back(static_cast<WORD>(h.value));
    }
    EXPECT_EQ((std::vector<WORD>{kMonster, kOther, kFading}), slots);
    EXPECT_EQ((std::vector<WORD>{3, 5, 6}), values);
}

TEST_F(MissileTest, AMonsterWhoseLeaveWaitsForTheMissileStillGetsItsHit) {
    // The server removed it, but it stays present until the hit aimed at it has been shown.
    Shot s;
    s.targets = {{kMonsterId, 10}};
    const int r = Launch(s);
    g_pActorSlotById[kMonsterId] = 0;
    g_pActors[kMonster].m_bLeavePending = 1;
    EXPECT_EQ(1, IsMissileAimedAt(kMonster));
    UpdatesUntilFree(r, 50);
    ASSERT_EQ(1u, s_hits.size());
    EXPECT_EQ(kMonster, s_hits[0].slot);
}

// ---------------------------------------------------------------------------------------------
// Icons.

TEST_F(MissileTest, AnIconOutsideTheIconTableIsNeverLookedUpAndTheMissileFliesUnseen) {
    struct Case {
        WORD icon;
        bool picture;
    } cases[] = {{0, true}, {1220, true}, {1221, false}, {2000, false}, {65535, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "icon " << c.icon);
        InitMissiles();
        s_hits.clear();
        m_icons.asked.clear();
        Shot s;
        s.icon = c.icon;
        s.targets = {{kMonsterId, 2}};
        const int r = Launch(s);
        ASSERT_NE(-1, r);
        EXPECT_EQ(c.picture ? std::vector<WORD>{c.icon} : std::vector<WORD>{}, m_icons.asked);
        Tick(16);
        EXPECT_EQ(c.picture ? 1 : 0, IsMissileDrawn(g_Missiles[r]));
        if (!c.picture) {
            for (const SpriteVertex& v : g_Missiles[r].m_aVertex) {
                EXPECT_EQ(0.0f, v.u);
                EXPECT_EQ(0.0f, v.v);
            }
        }
        UpdatesUntilFree(r, 50);
        EXPECT_EQ(1u, s_hits.size()) << "its hits are shown all the same";
    }
}

TEST_F(MissileTest, OnlyALiveMissileWhoseDelayHasRunOutAndThatHasAPictureIsDrawn) {
    Shot s;
    s.delay = 2;
    const int r = Launch(s);
    EXPECT_EQ(0, IsMissileDrawn(g_Missiles[r]));
    Tick(16);
    EXPECT_EQ(0, IsMissileDrawn(g_Missiles[r]));
    Tick(16);
    EXPECT_EQ(1, IsMissileDrawn(g_Missiles[r]));
    // Drawn in the frame its delay ran out, it stands at its start, not where a former missile of
    // the record ended.
    EXPECT_FLOAT_EQ(2.5f, g_Missiles[r].m_aVertex[0].x);
    UpdatesUntilFree(r, 50);
    EXPECT_EQ(0, IsMissileDrawn(g_Missiles[r]));

    SetItemIconSource(nullptr);
    const int r2 = Launch(Shot{});
    EXPECT_EQ(0, IsMissileDrawn(g_Missiles[r2])) << "without the icon table there is no picture";
}

// ---------------------------------------------------------------------------------------------
// Impact bursts.

class MissileBurstTest : public MissileTest {
protected:
    // A miss lands at (60, 0, 2): no sparks of a hit mix with the bursts.
    void LandAt60(WORD flags, WORD size, WORD value = 0) {
        Shot s;
        s.to = D3DXVECTOR3(60.0f, 0.0f, 2.0f);
        s.flags = flags;
        s.size = size;
        s.targets = {{kMonsterId, value}};
        UpdatesUntilFree(Launch(s), 50);
    }
};

TEST_F(MissileBurstTest, EachFlagBitAddsItsBurstSizedByTheImpactSize) {
    LandAt60(0x1, 4);
    const auto flash = Cell(4);
    ASSERT_EQ(14u, flash.size());
    EXPECT_EQ(14, Used());
    EXPECT_EQ(30, flash[0]->m_iLife);
    EXPECT_TRUE(flash[0]->m_bAdditive);
    EXPECT_TRUE(flash[0]->m_bFaceCamera);
    EXPECT_EQ(1.0f, flash[0]->m_afColorStart[0]);
    EXPECT_EQ(0.6f, flash[0]->m_afColorStart[1]);
    EXPECT_EQ(0.3f, flash[0]->m_afColorStart[2]);
    for (const ParticleSlot* p : flash) {
        EXPECT_GE(p->m_fSize, 2.4f - 1e-5f);
        EXPECT_LT(p->m_fSize, 3.4f);
    }

    m_fx->Clear();
    LandAt60(0x2, 4);
    const auto specks = Cell(5), puffs = Cell(8);
    EXPECT_EQ(14u, specks.size());
    EXPECT_EQ(14u, puffs.size());
    EXPECT_EQ(28, Used());
    ASSERT_FALSE(puffs.empty());
    EXPECT_GE(puffs[0]->m_fSize, 1.9f - 1e-5f);
    EXPECT_LT(puffs[0]->m_fSize, 2.4f);
    EXPECT_EQ(0.0f, puffs[0]->m_fSizeStep);
    EXPECT_EQ(-0.02f, specks[0]->m_fSizeStep);
    // Both clouds start 5 above the impact point (with size 0 their spread is at most 1 a side).
    m_fx->Clear();
    LandAt60(0x2, 0);
    ASSERT_EQ(20, Used());
    for (const ParticleSlot& p : m_fx->m_aSlot) {
        if (!p.m_bUsed) continue;
        EXPECT_NEAR(7.0f, p.m_vPos.z, 1.0f);
        EXPECT_NEAR(-0.15f, p.m_vVelocity.z, 0.1f) << "sinking";
    }

    m_fx->Clear();
    LandAt60(0x4, 4);
    const auto ring = Cell(11);
    ASSERT_EQ(18u, ring.size());
    EXPECT_EQ(18, Used());
    for (const ParticleSlot* p : ring) {
        EXPECT_EQ(12, p->m_iLife);
        EXPECT_EQ(4, p->m_iFadeOut);
        EXPECT_FALSE(p->m_bAdditive);
        EXPECT_FLOAT_EQ(1.9f, p->m_fSize);
        EXPECT_EQ(0.0f, p->m_vVelocity.z);
        EXPECT_NEAR(0.5f, std::hypot(p->m_vVelocity.x, p->m_vVelocity.y), 1e-5f);
        EXPECT_EQ(2.0f, p->m_vPos.z) << "at the impact point";
    }
    // The first blade runs along +x, the fifth at 80 degrees.
    EXPECT_NEAR(0.5f, ring[0]->m_vVelocity.x, 1e-6f);
    EXPECT_NEAR(0.5f * sinf(80.0f * 0.01745f), ring[4]->m_vVelocity.y, 1e-6f);

    m_fx->Clear();
    LandAt60(0x7, 0);
    EXPECT_EQ(10 + 20 + 18, Used());
}

TEST_F(MissileBurstTest, WithParticlesOffOrNotExactlyOnTheHitsAreShownWithoutABurst) {
    for (BOOL option : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "option " << option);
        g_bEnableParticle = option;
        m_fx->Clear();
        s_hits.clear();
        LandAt60(0x7, 3);
        EXPECT_EQ(0, Used());
        EXPECT_EQ(1u, s_hits.size());
    }
}

TEST_F(MissileBurstTest, AnImpactSizeFromTheWireIsHeldSoTheBurstsStayBounded) {
    LandAt60(0x1, 65535);
    EXPECT_EQ(MISSILE_IMPACT_SIZE_MAX + 10, Used()) << "not wrapped into a few, not thousands";
    m_fx->Clear();
    LandAt60(0x4, 65535);
    for (const ParticleSlot* p : Cell(11)) EXPECT_EQ(3 * MISSILE_IMPACT_SIZE_MAX, p->m_iLife);
}

// ---------------------------------------------------------------------------------------------
// Clearing.

TEST_F(MissileTest, TheClearingOfTheTableEndsEveryMissileWithoutItsHits) {
    Shot s;
    s.targets = {{kMonsterId, 5}};
    for (int i = 0; i < 5; ++i) Launch(s);
    Tick(16);
    ASSERT_EQ(1, g_bMissilesLive);
    InitMissiles();
    EXPECT_EQ(0, g_bMissilesLive);
    for (const Missile& m : g_Missiles) {
        ASSERT_FALSE(m.m_bUsed);
        ASSERT_EQ(0, m.m_wTargetCount);
        for (const SpriteVertex& v : m.m_aVertex) {
            ASSERT_EQ(1.0f, v.nx);
            ASSERT_EQ(0.0f, v.ny);
            ASSERT_EQ(0.0f, v.nz);
            ASSERT_EQ(0xFFFFFFFFu, v.color);
            ASSERT_EQ(0.0f, v.x);
        }
    }
    for (int i = 0; i < 20; ++i) Tick(50);
    EXPECT_TRUE(s_hits.empty());
    EXPECT_EQ(0, IsMissileAimedAt(kMonster));
}

}  // namespace
