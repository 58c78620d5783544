// Skill effect creation: which slots a kind takes with which position, delay, life, scale and
// targets; how the caster turns and moves; the figure and its delay; a full slot table; values
// from the wire that lie outside their tables; the particles of the sparkle kinds; the chain
// lightning's hops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "common/Random.h"
#include "common/Settings.h"
#include "effects/AttachedEffects.h"
#include "effects/EffectSlots.h"
#include "effects/SkillEffects.h"
#include "engine/graphics/Colour.h"
#include "engine/graphics/Particles.h"
#include "engine/sound/Sound.h"
#include "platform/dsound/DSound.h"
#include "platform/dsound/MixerInternal.h"
#include "tests/support/ParticleFixtures.h"
#include "tests/support/SilentSounds.h"
#include "world/Actors.h"
#include "world/DataTables.h"
#include "world/Motion.h"
#include "world/SpriteSets.h"

namespace {

// Seed passed to the particle preset scope; the rain test re-seeds the generator with it to replay
// the scatter draws.
const DWORD kSeed = 777;
// Each actor has a table slot and a server id. The tests pass ids to CreateSkillEffect and check
// slots in the results, so mixing the two up shows as a wrong m_wActor or m_wCaster.
const WORD kCaster = 10, kCasterId = 100;
const WORD kT1 = 11, kT1Id = 101;
const WORD kT2 = 12, kT2Id = 102;
const WORD kT3 = 13, kT3Id = 103;
const WORD kT4 = 14, kT4Id = 104;
const WORD kUnknownId = 555;  // names no actor
const BYTE kStand = 10, kCast = 6, kAttack = 20;  // a monster's motions
// Matches the slot count handed to silentsounds::Make and walked by Played and TearDown.
const int kSoundSlots = 92;
const float kEps = 1e-4f;

// Where PlaceActor puts one actor. z is the ground height, and the base and attach points are
// derived from it.
struct Place {
    WORD slot, id;
    float x, y, z;
};
const Place kPlaces[] = {
    {kCaster, kCasterId, 10.0f, 10.0f, 1.0f},
    {kT1, kT1Id, 40.0f, 10.0f, 4.0f},
    {kT2, kT2Id, 10.0f, 70.0f, 7.0f},
    {kT3, kT3Id, 70.0f, 70.0f, 0.0f},
    {kT4, kT4Id, 100.0f, 70.0f, 0.0f},
};

// Builds one wire target entry. The defaults give value 9, delay 3 and hits 2, so tests that check
// those fields pass their own numbers.
SkillEffectTarget Target(WORD id, WORD value = 9, WORD delay = 3, WORD hits = 2) { return {id, value, delay, hits}; }

class SkillEffectTest : public ::testing::Test {
protected:
    // Swaps the global actor, id-map and skill tables for zeroed copies, so each test starts with
    // only the five placed actors and all skill words at zero. The originals are kept so TearDown
    // can put them back.
    void SetUp() override {
        m_savedActors = g_pActors;
        m_savedById = g_pActorSlotById;
        m_savedSkills = g_pSkillData;
        m_savedSoundDevice = g_bSoundDevice;
        m_savedEnableSound = g_bEnableSound;
        g_pActors = static_cast<Actor*>(calloc(MAX_ACTORS, sizeof(Actor)));
        g_pActorSlotById = static_cast<WORD*>(calloc(MAX_ACTORS, sizeof(WORD)));
        g_pSkillData = static_cast<SkillData*>(calloc(SKILL_COUNT, sizeof(SkillData)));
        for (const Place& p : kPlaces) PlaceActor(p);
        // Effect slots and attached figures are globals too, and would otherwise carry over from
        // an earlier test.
        memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        ClearAttachedEffects();
        MakeSounds();
    }

    // Undoes SetUp in reverse order: sound buffers first, then the sound flags, then the tables
    // are freed and the saved pointers restored.
    void TearDown() override {
        for (int slot = 0; slot < kSoundSlots; ++slot) {
            // Each buffer is released and nulled, so the next test's MakeSounds starts from empty
            // slots and no pointer is left dangling.
            if (g_apSoundBuffer[slot] != nullptr) g_apSoundBuffer[slot]->Release();
            g_apSoundBuffer[slot] = nullptr;
            g_abSoundLoaded[slot] = 0;
        }
        if (m_pSound != nullptr) m_pSound->Release();
        m_pSound = nullptr;
        g_bSoundDevice = m_savedSoundDevice;
        g_bEnableSound = m_savedEnableSound;
        memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        ClearAttachedEffects();
        free(g_pSkillData);
        g_pSkillData = m_savedSkills;
        free(g_pActorSlotById);
        g_pActorSlotById = m_savedById;
        free(g_pActors);
        g_pActors = m_savedActors;
    }

    // Makes an active, standing monster and maps its id to its slot. For T1 at ground z 4, the
    // base point is 4.5 and the attach point 7; most expected positions in these tests are one of
    // these two points.
    static void PlaceActor(const Place& p) {
        Actor& a = g_pActors[p.slot];
        memset(&a, 0, sizeof a);
        a.m_bUsed = 1;
        a.m_bActive = 1;
        a.m_byKind = ACTOR_KIND_MONSTER;
        a.m_byMotion = kStand;
        a.m_wServerId = p.id;
        a.m_fX = p.x;
        a.m_fY = p.y;
        a.m_fZ = p.z;
        const float base[3] = {p.x, p.y, p.z + 0.5f};
        const float attach[3] = {p.x, p.y, p.z + 3.0f};
        memcpy(a.m_vBasePos, base, sizeof base);
        memcpy(a.m_vAttach, attach, sizeof attach);
        g_pActorSlotById[p.id] = p.slot;
    }

    static Actor& A(WORD slot) { return g_pActors[slot]; }

    // offset counts bytes into the skill record, and halving it gives the word index, so offset
    // 146 is word 73.
    static void SetSkillWord(int kind, int offset, WORD value) { g_pSkillData[kind].m_awWord[offset / 2] = value; }
    // The per-level words start at byte 146 for the area and byte 242 for the count, one word per
    // level; for example, level 4's count sits at byte 250.
    static void SetArea(int kind, int level, WORD v) { SetSkillWord(kind, 146 + 2 * level, v); }
    static void SetCount(int kind, int level, WORD v) { SetSkillWord(kind, 242 + 2 * level, v); }

    // Every sound slot as a long silent buffer of a mixer that never runs: "played" means started
    // since the last question.
    void MakeSounds() {
        int slots[kSoundSlots];
        for (int slot = 0; slot < kSoundSlots; ++slot) slots[slot] = slot;
        m_pSound = silentsounds::Make(slots, kSoundSlots, 11025 * 4);
        ASSERT_NE(m_pSound, nullptr);
    }

    // Reads each buffer's status and then stops it, so the next call sees only sounds started in
    // between. Tests call it once before Create to throw away earlier starts.
    std::vector<int> Played() {
        std::vector<int> played;
        for (int slot = 0; slot < kSoundSlots; ++slot) {
            DWORD status = 0;
            g_apSoundBuffer[slot]->GetStatus(&status);
            g_apSoundBuffer[slot]->Stop();
            if (status & DSBSTATUS_PLAYING) played.push_back(slot);
        }
        return played;
    }

    // Returns the used slot indices in table order. Tests treat used[0] as the first slot a kind
    // took, which holds only after the table was cleared.
    static std::vector<int> UsedSlots() {
        std::vector<int> used;
        for (int i = 0; i < EFFECT_SLOTS; ++i) {
            if (g_EffectSlots[i].m_bUsed) used.push_back(i);
        }
        return used;
    }

    static int AttachedInUse() {
        int n = 0;
        for (const AttachedEffect& e : g_AttachedEffects) n += e.m_bUsed ? 1 : 0;
        return n;
    }

    // Counts live particles but leaves out trail copies, so each emitted particle counts once.
    int Particles() const {
        int n = 0;
        for (const ParticleSlot& p : m_fx->m_aSlot) n += p.m_bUsed && !p.m_bTrailCopy ? 1 : 0;
        return n;
    }

    int Emitters() const { return particlefixture::CountEmitters(*m_fx); }

    // Passes the entries' count and pointer. An empty list sends a null pointer with a count of
    // zero.
    static void Create(WORD kind, BYTE level, const std::vector<SkillEffectTarget>& targets, WORD x = 0, WORD y = 0,
                       WORD figure = SKILL_EFFECT_NO_FIGURE, WORD caster = kCasterId) {
        CreateSkillEffect(caster, kind, level, figure, x, y, static_cast<BYTE>(targets.size()),
                          targets.empty() ? nullptr : targets.data());
    }

    static void ExpectPos(const float* got, float x, float y, float z) {
        EXPECT_NEAR(got[0], x, kEps);
        EXPECT_NEAR(got[1], y, kEps);
        EXPECT_NEAR(got[2], z, kEps);
    }

    // Declared before m_scope, which is built from *m_fx. Members initialise in declaration order,
    // so moving this below m_scope would dereference a null pointer.
    std::unique_ptr<CEffectManager> m_fx = particlefixture::MakeManager();
    IDirectSound* m_pSound = nullptr;

private:
    particlefixture::PresetScope m_scope{*m_fx, kSeed};
    Actor* m_savedActors = nullptr;
    WORD* m_savedById = nullptr;
    SkillData* m_savedSkills = nullptr;
    BOOL m_savedSoundDevice = 0;
    BOOL m_savedEnableSound = 0;
};

// One slot-making kind: what its first slot looks like, the caster's motion and the sound.
struct KindCase {
    const char* name;
    WORD kind;
    BYTE level;
    WORD figure;
    // Total slots the kind takes; only the first slot is checked field by field.
    size_t slots;
    WORD delay, life;
    float scale;
    // Expected first-slot position, usually the caster's attach point (10,10,4) or T1's base point
    // (40,10,4.5).
    float pos[3];
    WORD targets;  // stored on the first slot
    BYTE motion;
    int sound;  // -1 none
};

// Every case runs with the targets T1, an unknown id and T2, so the expected count of 2 comes from
// skipping the middle entry. A figure below 500 adds 30 frames of delay, so the blade's 20 becomes
// 50.
const KindCase kKindCases[] = {
    // The blade leaves the caster's attach point.
    {"blade", 2, 4, 500, 1, 20, 28, 1.8f, {10, 10, 4}, 2, kAttack, 14},
    {"blade with figure", 89, 4, 499, 1, 50, 28, 1.8f, {10, 10, 4}, 2, kAttack, 14},
    // Strikes land on the first target's base point.
    {"strike 5", 5, 2, 500, 1, 1, 24, 1.05f, {40, 10, 4.5f}, 2, kAttack, 15},
    {"strike 6", 6, 2, 500, 1, 1, 24, 1.05f, {40, 10, 4.5f}, 2, kAttack, 16},
    {"strike 7", 7, 2, 500, 1, 1, 24, 1.05f, {40, 10, 4.5f}, 2, kAttack, 17},
    {"strike 14", 14, 2, 500, 1, 1, 24, 1.05f, {40, 10, 4.5f}, 2, kAttack, 21},
    {"strike 21 with figure", 21, 2, 10, 1, 31, 24, 1.05f, {40, 10, 4.5f}, 2, kAttack, 26},
    {"strike 84", 84, 2, 500, 1, 1, 24, 1.05f, {40, 10, 4.5f}, 2, kAttack, 21},
    {"ice needles", 53, 3, 500, 1, 40, 1, 3.0f, {0, 0, 0}, 2, kCast, 40},
    {"magic at target", 55, 5, 500, 1, 20, 30, 1.2f, {40, 10, 4.5f}, 2, kCast, 42},
    {"magic 83 at level 5", 83, 5, 500, 1, 20, 30, 1.2f, {40, 10, 4.5f}, 2, kCast, -1},
    {"cold bolt", 56, 3, 500, 1, 30, 60, 3.0f, {10, 10, 1.5f}, 2, kCast, 43},
    {"fire bolt two higher", 58, 3, 500, 1, 30, 30, 3.0f, {10, 10, 3.5f}, 2, kCast, 45},
    {"wind blade one lower", 73, 3, 500, 1, 30, 60, 3.0f, {10, 10, 0.5f}, 2, kCast, 60},
    {"wind blade 75", 75, 3, 499, 1, 60, 60, 3.0f, {10, 10, 0.5f}, 2, kCast, 62},
    {"fire ring", 59, 3, 500, 6, 30, 20, 3.0f, {10, 10, 1.5f}, 2, kCast, -1},
    {"spiral", 61, 3, 500, 1, 40, 1, 3.0f, {0, 0, 0}, 2, kCast, 45},
    // The second entry names no actor and there is no ground point: the chain's slot stays on the caster.
    {"chain lightning", 67, 3, 500, 1, 20, 26, 1.6f, {10, 10, 1.5f}, 2, kCast, 54},
    {"plain hit", 115, 3, 500, 1, 0, 26, 1.1f, {40, 10, 4.5f}, 2, kStand, -1},
};

// Each case starts from a cleared slot table, a standing caster and unmarked targets, so one
// kind's results cannot leak into the next.
TEST_F(SkillEffectTest, EachKindTakesItsSlotsWithTheirPositionDelayLifeAndTargets) {
    for (const KindCase& k : kKindCases) {
        SCOPED_TRACE(k.name);
        memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        A(kCaster).m_byMotion = kStand;
        A(kT1).m_wEffectTimer = A(kT2).m_wEffectTimer = 0;
        // Discards sound starts left by earlier cases.
        Played();
        Create(k.kind, k.level, {Target(kT1Id, 30, 4, 3), Target(kUnknownId), Target(kT2Id, 5, 0, 1)}, 0, 0,
               k.figure);
        const std::vector<int> used = UsedSlots();
        ASSERT_EQ(used.size(), k.slots);
        const EffectSlot& e = g_EffectSlots[used[0]];
        EXPECT_EQ(e.m_wKind, k.kind);
        EXPECT_EQ(e.m_wCaster, kCaster);
        EXPECT_EQ(e.m_wDelay, k.delay);
        EXPECT_EQ(e.m_wLife, k.life);
        EXPECT_NEAR(e.m_fScale, k.scale, kEps);
        ExpectPos(e.m_vPos, k.pos[0], k.pos[1], k.pos[2]);
        EXPECT_EQ(e.m_iSpriteSet, g_EffectKinds[k.kind].m_iSpriteSet);
        EXPECT_EQ(e.m_bHitsPending, 1);
        ASSERT_EQ(e.m_wTargetCount, k.targets);
        // The entry that names no actor is skipped; the others keep their numbers.
        EXPECT_EQ(e.m_aTargets[0].m_wActor, kT1);
        EXPECT_EQ(e.m_aTargets[0].m_wValue, 30);
        EXPECT_EQ(e.m_aTargets[0].m_wDelay, 4);
        EXPECT_EQ(e.m_aTargets[0].m_wHits, 3);
        EXPECT_EQ(e.m_aTargets[1].m_wActor, kT2);
        EXPECT_EQ(e.m_aTargets[1].m_wValue, 5);
        // Only the first slot carries targets and pending hits; for example, the fire ring's other
        // five slots carry none.
        for (size_t i = 1; i < used.size(); ++i) {
            EXPECT_EQ(g_EffectSlots[used[i]].m_wTargetCount, 0);
            EXPECT_EQ(g_EffectSlots[used[i]].m_bHitsPending, 0);
        }
        // The targets are marked while the effect is on its way (the plain hit marks T0 shortly).
        EXPECT_EQ(A(kT1).m_wEffectTimer, k.kind == 115 ? 2 : 11);
        EXPECT_EQ(A(kT2).m_wEffectTimer, k.kind == 115 ? 0 : 11);
        EXPECT_EQ(A(kCaster).m_byMotion, k.motion);
        // A figure below 500 raises one attached effect. It is cleared right after, so the next
        // case counts from zero.
        EXPECT_EQ(AttachedInUse(), k.figure < 500 ? 1 : 0);
        ClearAttachedEffects();
        const std::vector<int> played = Played();
        if (k.sound < 0) {
            EXPECT_TRUE(played.empty());
        } else {
            EXPECT_EQ(played, std::vector<int>{k.sound});
        }
    }
}

// Facing is the 2D angle of the offset from the caster at (10,10): T2 is 0 along x and 60 along y,
// and the ground point (40,40) is 30 and 30.
TEST_F(SkillEffectTest, TheCasterTurnsToTheFirstTargetElseTheGroundPoint) {
    Create(2, 1, {Target(kT2Id)});
    EXPECT_NEAR(A(kCaster).m_fFacing, Angle2D(0.0f, 60.0f), kEps);
    Create(2, 1, {Target(kUnknownId)}, 40, 40);
    EXPECT_NEAR(A(kCaster).m_fFacing, Angle2D(30.0f, 30.0f), kEps);
    // Neither: the facing stays.
    A(kCaster).m_fFacing = 1.25f;
    Create(2, 1, {Target(kUnknownId)});
    EXPECT_NEAR(A(kCaster).m_fFacing, 1.25f, kEps);
    // A support spell does not turn the caster.
    Create(8, 1, {Target(kT2Id)}, 40, 40);
    EXPECT_NEAR(A(kCaster).m_fFacing, 1.25f, kEps);
}

// At level 10 the blade covers the 30 units from the caster's attach point (10,10,4) to T1's
// (40,10,7) in 30 frames, giving a velocity of (1,0,0.1). From level 11 it has zero velocity and
// keeps only the angle toward T2.
TEST_F(SkillEffectTest, TheBladeFliesToTheTargetInThirtyFramesBelowLevelElevenAndKeepsTheAngleFromThere) {
    Create(2, 10, {Target(kT1Id)});
    ASSERT_EQ(UsedSlots().size(), 1u);
    const EffectSlot& e = g_EffectSlots[0];
    EXPECT_NEAR(e.m_vVel[0], 1.0f, kEps);
    EXPECT_NEAR(e.m_vVel[1], 0.0f, kEps);
    EXPECT_NEAR(e.m_vVel[2], 0.1f, kEps);
    EXPECT_NEAR(e.m_fScale, 3.0f, kEps);
    EXPECT_EQ(e.m_wLife, 40);

    memset(g_EffectSlots, 0, sizeof g_EffectSlots);
    Create(2, 11, {Target(kT2Id)});
    const EffectSlot& f = g_EffectSlots[0];
    ExpectPos(f.m_vVel, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(f.m_fAngle, Angle2D(0.0f, 60.0f), kEps);
}

// Velocity is the attach-to-attach offset divided by the kind's frames. T2's attach point
// (10,70,10) minus the caster's (10,10,4) gives (0,60,6), so the cold bolt's 60 frames give
// (0,1,0.1).
TEST_F(SkillEffectTest, BoltsFlyToTheTargetOverTheirFrames) {
    struct Case {
        WORD kind;
        float frames;
    } cases[] = {{56, 60.0f}, {58, 30.0f}, {73, 45.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        Create(c.kind, 5, {Target(kT2Id)});
        ExpectPos(g_EffectSlots[0].m_vVel, 0.0f, 60.0f / c.frames, 6.0f / c.frames);
    }
    // The wind blade lies along its flight, scaled by its level.
    const D3DXMATRIX& m = g_EffectSlots[0].m_matOrient;
    D3DXMATRIX ry, rz, sc, t, expected;
    D3DXMatrixRotationY(&ry, -1.5705f);
    D3DXMatrixRotationZ(&rz, Angle2D(0.0f, 60.0f));
    D3DXMatrixScaling(&sc, 1.1f, 1.1f, 1.0f);
    // The order matters: first the turn about Y, then the facing turn about Z, then the scale.
    D3DXMatrixMultiply(&t, &ry, &rz);
    D3DXMatrixMultiply(&expected, &t, &sc);
    for (int r = 0; r < 4; ++r) {
        for (int col = 0; col < 4; ++col) EXPECT_NEAR(m.m[r][col], expected.m[r][col], kEps);
    }
}

// The first entry names no actor, though the second does. These kinds look only at the first
// entry, so no slot is made, yet one sound plays and the caster leaves the stand motion.
TEST_F(SkillEffectTest, KindsThatNeedTheFirstTargetMakeNoSlotWithoutItButStillSoundAndMove) {
    for (WORD kind : {5, 56, 58, 73}) {
        SCOPED_TRACE(kind);
        A(kCaster).m_byMotion = kStand;
        Played();
        Create(kind, 3, {Target(kUnknownId), Target(kT1Id)});
        EXPECT_TRUE(UsedSlots().empty());
        EXPECT_EQ(Played().size(), 1u);
        EXPECT_NE(A(kCaster).m_byMotion, kStand);
    }
}

TEST_F(SkillEffectTest, SupportSpellsShowOnTheCasterTheGroundOrTheFirstTarget) {
    // Without targets and with a zero coordinate: on the caster.
    Create(8, 1, {}, 0, 500);
    ASSERT_EQ(UsedSlots().size(), 1u);
    ExpectPos(g_EffectSlots[0].m_vPos, 10.0f, 10.0f, 1.5f);
    EXPECT_EQ(g_EffectSlots[0].m_wKind, 8);
    EXPECT_EQ(A(kCaster).m_byMotion, kCast);
    EXPECT_EQ(Played(), std::vector<int>{18});
    // On the first target, after the figure.
    memset(g_EffectSlots, 0, sizeof g_EffectSlots);
    // Figure 7 is below 500 and adds 30 frames of delay. The position is T2's base point,
    // (10,70,7.5).
    Create(10, 1, {Target(kT2Id)}, 0, 0, 7);
    ASSERT_EQ(UsedSlots().size(), 1u);
    ExpectPos(g_EffectSlots[0].m_vPos, 10.0f, 70.0f, 7.5f);
    EXPECT_EQ(g_EffectSlots[0].m_wDelay, 30);
    EXPECT_EQ(Played(), std::vector<int>{19});
    // A first target that names no actor: no effect, the sound all the same.
    memset(g_EffectSlots, 0, sizeof g_EffectSlots);
    Create(15, 1, {Target(kUnknownId), Target(kT1Id)});
    EXPECT_TRUE(UsedSlots().empty());
    EXPECT_EQ(Played(), std::vector<int>{22});
    // Kinds without a sound play none.
    Create(31, 1, {});
    EXPECT_TRUE(Played().empty());
}

// A count of 2 at level 4 gives 3*2+5 = 11 drops. The first drop lands within the area of 8 around
// the ground point (100,200), the rest within 4, and drop i waits 6+3i frames.
TEST_F(SkillEffectTest, RainMakesThreeDropsPerCountPlusFiveAroundTheGroundPoint) {
    SetArea(54, 4, 8);
    SetCount(54, 4, 2);
    Create(54, 4, {Target(kT1Id), Target(kT2Id)}, 100, 200);
    const std::vector<int> used = UsedSlots();
    ASSERT_EQ(used.size(), 11u);
    // Re-seeding replays the two draws per drop, x then y, that creation used. The check depends
    // on the generator standing at kSeed when Create ran and on nothing else drawing between
    // drops.
    InitRandom(kSeed);
    for (size_t i = 0; i < used.size(); ++i) {
        SCOPED_TRACE(i);
        const EffectSlot& e = g_EffectSlots[used[i]];
        const float r = i == 0 ? 8.0f : 4.0f;
        const float u = GetRandomFloat() * 2.0f - 1.0f;
        const float w = GetRandomFloat() * 2.0f - 1.0f;
        ExpectPos(e.m_vPos, 100.0f + u * r, 200.0f + w * r, 1.0f);
        EXPECT_EQ(e.m_wDelay, 6 + 3 * i);
        EXPECT_EQ(e.m_wLife, 1);
        EXPECT_NEAR(e.m_fScale, 1.3f, kEps);
        EXPECT_EQ(e.m_wTargetCount, i == 0 ? 2 : 0);
    }
    // The caster turns toward the ground point: (100-10, 200-10).
    EXPECT_NEAR(A(kCaster).m_fFacing, Angle2D(90.0f, 190.0f), kEps);
    EXPECT_EQ(Played(), std::vector<int>{41});
}

// A count of 3 makes three waves, each 6 frames after the one before from a base delay of 30. All
// of them start at the same point with the same velocity.
TEST_F(SkillEffectTest, SwordWavesTravelTheReachAlongTheFacingOneAfterAnother) {
    SetArea(20, 2, 15);
    SetCount(20, 2, 3);
    Create(20, 2, {Target(kT1Id)});
    const std::vector<int> used = UsedSlots();
    ASSERT_EQ(used.size(), 3u);
    for (size_t i = 0; i < used.size(); ++i) {
        const EffectSlot& e = g_EffectSlots[used[i]];
        EXPECT_EQ(e.m_wDelay, 30 + 6 * i);
        EXPECT_EQ(e.m_wLife, 15);
        ExpectPos(e.m_vPos, 10.0f, 10.0f, 0.5f);
        // Toward +x: 30 units in 15 frames, climbing the 3 units to the target.
        ExpectPos(e.m_vVel, 2.0f, 0.0f, 0.2f);
        EXPECT_EQ(e.m_wTargetCount, i == 0 ? 1 : 0);
    }
    EXPECT_EQ(A(kCaster).m_byMotion, kAttack);
}

// Six flames at 60-degree steps, each moving 0.3 per frame; 0.01745 converts degrees to radians.
TEST_F(SkillEffectTest, FireRingFlamesLeaveInSixDirections) {
    Create(59, 1, {});
    const std::vector<int> used = UsedSlots();
    ASSERT_EQ(used.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        const float a = k * 60 * 0.01745f;
        ExpectPos(g_EffectSlots[used[k]].m_vVel, 0.3f * std::cos(a), 0.3f * std::sin(a), 0.0f);
    }
}

// The slot sits two above T2's base point: 7.5 + 2 = 9.5. Its level is 0 whatever level is passed,
// and its life is 24 at level 2, against 26 at level 3 in the table.
TEST_F(SkillEffectTest, ChainLightningAimsAtTheSecondTargetTwoHigher) {
    Create(67, 2, {Target(kT1Id), Target(kT2Id)});
    ASSERT_EQ(UsedSlots().size(), 1u);
    ExpectPos(g_EffectSlots[0].m_vPos, 10.0f, 70.0f, 9.5f);
    EXPECT_EQ(g_EffectSlots[0].m_wLevel, 0);
    EXPECT_EQ(g_EffectSlots[0].m_wLife, 24);
    EXPECT_NEAR(A(kCaster).m_fFacing, Angle2D(0.0f, 60.0f), kEps);
}

// An in-memory set for the chain's kind: eight frames on layer 0 of a 256-pixel texture.
class ChainSetFixture {
public:
    // Points the globals for kind 67's sprite set at this object's vectors. Entry 0 of the index
    // holds the frame count, entry 1+EffectSpriteEntry(0,f) maps to frame f, and every other entry
    // stays -1.
    ChainSetFixture() : m_set(g_EffectKinds[67].m_iSpriteSet) {
        m_index.assign(1 + SPRITE_ENTRIES_EFFECT, -1);
        for (int f = 0; f < 8; ++f) {
            SpriteFrame frame = {};
            frame.m_fLeft = 32.0f * f;
            frame.m_fRight = 32.0f * f + 32.0f;
            frame.m_fTop = 0.0f;
            frame.m_fBottom = 64.0f;
            frame.m_wDuration = 1;
            m_index[1 + EffectSpriteEntry(0, f)] = f;
            m_frames.push_back(frame);
        }
        m_index[0] = static_cast<int>(m_frames.size());
        g_apEffectSetIndex[m_set] = m_index.data();
        g_apEffectSetFrames[m_set] = m_frames.data();
        g_afEffectSetTexW[m_set] = g_afEffectSetTexH[m_set] = 256.0f;
    }
    // Clears the globals before the vectors are freed, so no later test reads through a dangling
    // pointer.
    ~ChainSetFixture() {
        g_apEffectSetIndex[m_set] = nullptr;
        g_apEffectSetFrames[m_set] = nullptr;
        g_afEffectSetTexW[m_set] = g_afEffectSetTexH[m_set] = 0.0f;
    }

private:
    int m_set;
    std::vector<int> m_index;
    std::vector<SpriteFrame> m_frames;
};

// Three targets give two hops, T1 to T2 and then T2 to T3. Three particles and nine emitters mean
// three passes, each owning three emitters: the first hop's partner, the second hop and that hop's
// partner.
TEST_F(SkillEffectTest, ChainLightningSendsEachPassHopByHopDownTheTargets) {
    ChainSetFixture set;
    Create(67, 2, {Target(kT1Id), Target(kT2Id), Target(kT3Id)}, 0, 0, 4);
    // Per pass: the first hop's bolt flies at once, its partner and both of the second hop wait.
    ASSERT_EQ(Particles(), 3);
    ASSERT_EQ(Emitters(), 9);
    // Emitter 0 stays unused, so an index below 1 means no link; the EXPECT_LT(..., 1) checks rely
    // on this.
    EXPECT_FALSE(m_fx->m_aEmitter[0].m_bUsed);
    for (const ParticleSlot& p : m_fx->m_aSlot) {
        if (!p.m_bUsed) continue;
        EXPECT_EQ(p.m_iDelay, 30);
        EXPECT_TRUE(p.m_bSteer);
        EXPECT_TRUE(p.m_bDieAtTarget);
        ExpectPos(&p.m_vPos.x, 40.0f, 10.0f, 7.0f);
        // Its partner, a crossed quad on the same way.
        ASSERT_TRUE(p.m_bHasKeys);
        const int partner = p.m_aiKeyEmitter[0];
        ASSERT_GE(partner, 1);
        const EmitterDesc& first = m_fx->m_aEmitter[partner].m_Desc;
        EXPECT_EQ(m_fx->m_aEmitter[partner].m_wLifetime, 600);
        ExpectPos(&first.m_vPos.x, 40.0f, 10.0f, 7.0f);
        EXPECT_NEAR(first.m_avCorner[0].z, 5.0f, kEps);
        EXPECT_NEAR(first.m_avCorner[1].z, -5.0f, kEps);
        // The partner's steer target x holds the hop's length, from T1's attach point (40,10,7) to
        // T2's (10,70,10): sqrt(30²+60²+3²).
        EXPECT_NEAR(first.m_fSteerTargetX, std::sqrt(30.0f * 30.0f + 60.0f * 60.0f + 9.0f), 1e-3f);
        // When it dies the hop from the second target to the third leaves.
        const int next = p.m_iDeathEmitter;
        ASSERT_GE(next, 1);
        const EmitterDesc& hop = m_fx->m_aEmitter[next].m_Desc;
        EXPECT_EQ(m_fx->m_aEmitter[next].m_wLifetime, 1200);
        // The second hop starts at T2's attach point and is the last one, so it names no death
        // emitter.
        ExpectPos(&hop.m_vPos.x, 10.0f, 70.0f, 10.0f);
        EXPECT_NEAR(hop.m_avCorner[0].y, 5.0f, kEps);
        EXPECT_LT(hop.m_iDeathEmitter, 1);
        ASSERT_EQ(hop.m_iKeyCount, 1);
        ASSERT_GE(hop.m_aiKeyEmitter[0], 1);
        ExpectPos(&m_fx->m_aEmitter[hop.m_aiKeyEmitter[0]].m_Desc.m_vPos.x, 10.0f, 70.0f, 10.0f);
    }
}

// With one target, or with a second entry that names no actor, the first hop has no pair, so
// neither call adds a particle or an emitter.
TEST_F(SkillEffectTest, ChainLightningWithoutAPairSendsNoBolt) {
    ChainSetFixture set;
    Create(67, 2, {Target(kT1Id)});
    Create(67, 2, {Target(kT1Id), Target(kUnknownId), Target(kT3Id)});
    EXPECT_EQ(Particles(), 0);
    EXPECT_EQ(Emitters(), 0);
    // Two targets: one hop per pass and nothing after it.
    Create(67, 2, {Target(kT1Id), Target(kT2Id)});
    EXPECT_EQ(Particles(), 3);
    EXPECT_EQ(Emitters(), 3);
    for (const ParticleSlot& p : m_fx->m_aSlot) {
        if (p.m_bUsed) {
            EXPECT_LT(p.m_iDeathEmitter, 1);
        }
    }
    // A broken link ends the chain there: the later hop is sent but never handed over to.
    m_fx->Clear();
    // T1 and T2 form the first hop and T3 to T4 a later one. The unknown id between them breaks
    // the handover, so no particle names a death emitter, though nine emitters are still made.
    Create(67, 2, {Target(kT1Id), Target(kT2Id), Target(kUnknownId), Target(kT3Id), Target(kT4Id)});
    EXPECT_EQ(Particles(), 3);
    EXPECT_EQ(Emitters(), 9);
    for (const ParticleSlot& p : m_fx->m_aSlot) {
        if (p.m_bUsed) {
            EXPECT_LT(p.m_iDeathEmitter, 1);
        }
    }
}

// At level 6, kind 83 makes a slot of kind 0 that still carries its target; at level 5, kind 103
// keeps its own kind.
TEST_F(SkillEffectTest, MagicCircleKindsBecomeHitsOnlyFromLevelSix) {
    Create(83, 6, {Target(kT1Id)});
    ASSERT_EQ(UsedSlots().size(), 1u);
    EXPECT_EQ(g_EffectSlots[0].m_wKind, 0);
    EXPECT_EQ(g_EffectSlots[0].m_wTargetCount, 1);
    memset(g_EffectSlots, 0, sizeof g_EffectSlots);
    Create(103, 5, {Target(kT1Id)});
    EXPECT_EQ(g_EffectSlots[0].m_wKind, 103);
}

TEST_F(SkillEffectTest, MagicOnAGroundSkillLandsOnThePointOrOnTheCaster) {
    // Flag 0x200 in the skill's flags word puts the magic on the ground point (30,50) at the
    // caster's base height of 1.5, and turns the caster by (20,40).
    SetSkillWord(55, SKILL_FLAGS_OFFSET, 0x200);
    Create(55, 1, {Target(kT1Id)}, 30, 50);
    ExpectPos(g_EffectSlots[0].m_vPos, 30.0f, 50.0f, 1.5f);
    EXPECT_NEAR(A(kCaster).m_fFacing, Angle2D(20.0f, 40.0f), kEps);
    memset(g_EffectSlots, 0, sizeof g_EffectSlots);
    // m_fX moves but the expected x stays 10: with a zero x coordinate, the position comes from
    // the caster's base point, not from m_fX.
    A(kCaster).m_fX = 10.75f;
    Create(55, 1, {Target(kT1Id)}, 0, 50);
    ExpectPos(g_EffectSlots[0].m_vPos, 10.0f, 10.0f, 1.5f);
    // Centred on the caster.
    memset(g_EffectSlots, 0, sizeof g_EffectSlots);
    // Flag 0x2 keeps the effect on the caster even when a ground point is given.
    SetSkillWord(55, SKILL_FLAGS_OFFSET, 0x2);
    Create(55, 1, {Target(kT1Id)}, 30, 50);
    ExpectPos(g_EffectSlots[0].m_vPos, 10.0f, 10.0f, 1.5f);
}

// A count of 1 gives 3+5 = 8 drops. Figure 499 pushes each delay from 6+3i to 36+3i, and the
// figure rises at the caster's attach point (10,10,4).
TEST_F(SkillEffectTest, TheFigureDelaysEverySlotByThirtyFramesAndRisesOverTheCaster) {
    SetCount(54, 1, 1);
    Create(54, 1, {}, 50, 50, 499);
    const std::vector<int> used = UsedSlots();
    ASSERT_EQ(used.size(), 8u);
    for (size_t i = 0; i < used.size(); ++i) EXPECT_EQ(g_EffectSlots[used[i]].m_wDelay, 36 + 3 * i);
    ASSERT_EQ(AttachedInUse(), 1);
    EXPECT_EQ(g_AttachedEffects[0].m_wFigure, 499);
    ExpectPos(g_AttachedEffects[0].m_vPos, 10.0f, 10.0f, 4.0f);
    // 500 and above: no figure, no delay.
    for (WORD figure : {500, 501, 65535}) {
        memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        ClearAttachedEffects();
        Create(54, 1, {}, 50, 50, figure);
        EXPECT_EQ(g_EffectSlots[0].m_wDelay, 6);
        EXPECT_EQ(AttachedInUse(), 0);
    }
    // The chorus raises the figure once per target that names an actor.
    ClearAttachedEffects();
    Create(42, 1, {Target(kT1Id), Target(kUnknownId), Target(kT2Id)}, 0, 0, 3);
    EXPECT_EQ(AttachedInUse(), 2);
    // The guard flash and the plain hit raise none.
    ClearAttachedEffects();
    Create(118, 0, {}, 0, 0, 0);
    Create(115, 0, {}, 0, 0, 0);
    EXPECT_EQ(AttachedInUse(), 0);
}

TEST_F(SkillEffectTest, TheGuardFlashOfAHitStartsAtOnceOnTheCasterWithTheSetOfKind33) {
    // T1's id is the caster here, so the slot belongs to T1 and sits at its base point
    // (40,10,4.5). It takes kind 33's sprite set yet keeps kind 118, and T1 stays in its stand
    // motion.
    CreateSkillEffect(kT1Id, 118, 0, 0, 0, 0, 0, nullptr);
    ASSERT_EQ(UsedSlots().size(), 1u);
    const EffectSlot& e = g_EffectSlots[0];
    EXPECT_EQ(e.m_wKind, 118);
    EXPECT_EQ(e.m_wDelay, 0);
    EXPECT_EQ(e.m_wLife, 15);
    EXPECT_EQ(e.m_wCaster, kT1);
    EXPECT_EQ(e.m_iSpriteSet, g_EffectKinds[33].m_iSpriteSet);
    ExpectPos(e.m_vPos, 40.0f, 10.0f, 4.5f);
    EXPECT_EQ(e.m_wTargetCount, 0);
    EXPECT_EQ(A(kT1).m_byMotion, kStand);
    // Without a caster it shows nothing.
    memset(g_EffectSlots, 0, sizeof g_EffectSlots);
    CreateSkillEffect(SKILL_EFFECT_NO_CASTER, 118, 0, 0, 0, 0, 0, nullptr);
    EXPECT_TRUE(UsedSlots().empty());
}

TEST_F(SkillEffectTest, ArrivalsShowOnTheCasterOrOnTheGroundPoint) {
    // Kind 122 shows on the caster at once with sound 1. Kind 119 without a caster needs a nonzero
    // ground point, so (0,0) shows nothing.
    Create(122, 1, {});
    ASSERT_EQ(UsedSlots().size(), 1u);
    ExpectPos(g_EffectSlots[0].m_vPos, 10.0f, 10.0f, 1.5f);
    EXPECT_EQ(g_EffectSlots[0].m_wDelay, 0);
    EXPECT_EQ(Played(), std::vector<int>{1});
    memset(g_EffectSlots, 0, sizeof g_EffectSlots);
    CreateSkillEffect(SKILL_EFFECT_NO_CASTER, 119, 0, 0, 0, 0, 0, nullptr);
    EXPECT_TRUE(UsedSlots().empty());
    CreateSkillEffect(SKILL_EFFECT_NO_CASTER, 119, 0, 0, 20, 30, 0, nullptr);
    ASSERT_EQ(UsedSlots().size(), 1u);
    EXPECT_NEAR(g_EffectSlots[0].m_vPos[0], 20.0f, kEps);
    EXPECT_NEAR(g_EffectSlots[0].m_vPos[1], 30.0f, kEps);
    EXPECT_TRUE(Played().empty());
}

TEST_F(SkillEffectTest, AFullSlotTableDropsOnlyTheSlots) {
    // Every slot is marked used with kind 99, so any slot write would show as a changed kind or a
    // nonzero target count. Motion, sound and figure 12 must still happen for each kind.
    for (EffectSlot& e : g_EffectSlots) {
        e.m_bUsed = 1;
        e.m_wKind = 99;
    }
    const struct {
        WORD kind;
        BYTE motion;
        int sound;
    } cases[] = {{5, kAttack, 15}, {54, kCast, 41}, {20, kAttack, 25}, {55, kCast, 42}, {8, kCast, 18}, {67, kCast, 54}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        A(kCaster).m_byMotion = kStand;
        ClearAttachedEffects();
        Create(c.kind, 3, {Target(kT1Id), Target(kT2Id)}, 40, 40, 12);
        for (const EffectSlot& e : g_EffectSlots) {
            EXPECT_EQ(e.m_wKind, 99);
            EXPECT_EQ(e.m_wTargetCount, 0);
        }
        EXPECT_EQ(A(kCaster).m_byMotion, c.motion);
        EXPECT_EQ(Played(), std::vector<int>{c.sound});
        EXPECT_EQ(AttachedInUse(), 1);
    }
    // The last free slot is taken, and the rest of the waves are dropped.
    g_EffectSlots[EFFECT_SLOTS - 1].m_bUsed = 0;
    // Level 3 asks for four waves, but only the last slot is free, so only the first wave gets a
    // slot.
    SetCount(20, 3, 4);
    Create(20, 3, {Target(kT1Id)});
    EXPECT_EQ(g_EffectSlots[EFFECT_SLOTS - 1].m_wKind, 20);
    EXPECT_EQ(g_EffectSlots[EFFECT_SLOTS - 1].m_wTargetCount, 1);
}

TEST_F(SkillEffectTest, LevelsPastTheRecordCountAsItsLastLevel) {
    // The words after level 15's count belong to other fields; they must not be read as counts.
    SetCount(54, 15, 1);
    SetSkillWord(54, 242 + 2 * 16, 5);
    for (int level : {15, 16, 40, 255}) {
        SCOPED_TRACE(level);
        memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        Create(54, static_cast<BYTE>(level), {}, 50, 50);
        const std::vector<int> used = UsedSlots();
        ASSERT_EQ(used.size(), 8u);
        EXPECT_EQ(g_EffectSlots[used[0]].m_wLevel, 15);
        EXPECT_NEAR(g_EffectSlots[used[0]].m_fScale, 2.4f, kEps);
    }
    // Needles and spirals at any level.
    for (WORD kind : {53, 61, 67, 2}) {
        memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        Create(kind, 255, {Target(kT1Id), Target(kT2Id)});
        // Kind 67 records level 0; the others record 15 even when 255 is passed.
        EXPECT_EQ(g_EffectSlots[0].m_wLevel, kind == 67 ? 0 : 15);
    }
}

TEST_F(SkillEffectTest, BadIdsAndCountsFromTheWireAreSkipped) {
    // A caster that names no actor, or an id past the table: nothing at all.
    for (WORD caster : {kUnknownId, static_cast<WORD>(5600), static_cast<WORD>(60000)}) {
        Create(5, 1, {Target(kT1Id)}, 0, 0, 3, caster);
        EXPECT_TRUE(UsedSlots().empty());
        EXPECT_TRUE(Played().empty());
        EXPECT_EQ(AttachedInUse(), 0);
    }
    // An id whose map entry holds the no-actor mark, or a slot past the table, is no target.
    g_pActorSlotById[200] = NO_ACTOR;
    g_pActorSlotById[201] = MAX_ACTORS;
    Create(2, 1, {Target(200), Target(201), Target(5600), Target(65535), Target(kT1Id)});
    ASSERT_EQ(UsedSlots().size(), 1u);
    ASSERT_EQ(g_EffectSlots[0].m_wTargetCount, 1);
    EXPECT_EQ(g_EffectSlots[0].m_aTargets[0].m_wActor, kT1);
    // More entries than a slot holds: the first 24 are read, never past the table.
    memset(g_EffectSlots, 0, sizeof g_EffectSlots);
    // 25 entries with T2 last: only 24 are read, so T2 is never marked and its timer stays 0.
    std::vector<SkillEffectTarget> many(25, Target(kT1Id));
    many[24] = Target(kT2Id);
    A(kT2).m_wEffectTimer = 0;
    CreateSkillEffect(kCasterId, 53, 3, 500, 0, 0, 25, many.data());
    EXPECT_EQ(g_EffectSlots[0].m_wTargetCount, 24);
    EXPECT_EQ(A(kT2).m_wEffectTimer, 0);
    // A count without entries, and kinds outside the range or without an effect.
    memset(g_EffectSlots, 0, sizeof g_EffectSlots);
    Played();
    // A count of 3 with a null pointer makes no slot and plays no sound.
    CreateSkillEffect(kCasterId, 2, 1, 500, 0, 0, 3, nullptr);
    for (WORD kind : {0, 1, 3, 9, 110, 121, 124, 65535}) Create(kind, 1, {Target(kT1Id)}, 40, 40);
    EXPECT_TRUE(UsedSlots().empty());
    EXPECT_TRUE(Played().empty());
}

TEST_F(SkillEffectTest, SparkleKindsAddTheirParticles) {
    // Kind 116 adds 50 orbiting particles on frame 1, each starting within 10 frames.
    Create(116, 1, {});
    EXPECT_EQ(Particles(), 50);
    for (const ParticleSlot& p : m_fx->m_aSlot) {
        if (!p.m_bUsed) continue;
        EXPECT_EQ(p.m_byFrame, 1);
        EXPECT_TRUE(p.m_bOrbit);
        EXPECT_LT(p.m_iDelay, 10);
    }
    m_fx->Clear();
    // The click marker is set before the ground-click kind, which adds 10 particles.
    g_vClickMarkerPos[0] = 5.0f;
    g_vClickMarkerPos[1] = 6.0f;
    g_vClickMarkerPos[2] = 7.0f;
    CreateSkillEffect(SKILL_EFFECT_NO_CASTER, SKILL_EFFECT_GROUND_CLICK, 0, SKILL_EFFECT_NO_FIGURE, 5, 6, 0, nullptr);
    EXPECT_EQ(Particles(), 10);
    m_fx->Clear();
    Create(123, 1, {});
    EXPECT_EQ(Particles(), 30);
    // Without a caster neither the cast sparkles nor the shower show.
    m_fx->Clear();
    // Without a caster, kinds 116 and 123 add neither particles nor slots.
    CreateSkillEffect(SKILL_EFFECT_NO_CASTER, 116, 0, 500, 0, 0, 0, nullptr);
    CreateSkillEffect(SKILL_EFFECT_NO_CASTER, 123, 0, 500, 0, 0, 0, nullptr);
    EXPECT_EQ(Particles(), 0);
    EXPECT_TRUE(UsedSlots().empty());
}

}  // namespace
