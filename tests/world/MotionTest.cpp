// The actor motions: starting motions, frame stepping by the frames' durations, loops, one-shot,
// attack and death endings, direction changes, motion lengths, attack speed, the emotion overlay,
// and indices outside the sets that must find no frame instead of being read past.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "common/AppWindow.h"
#include "common/Settings.h"
#include "engine/sound/Sound.h"
#include "platform/dsound/DSound.h"
#include "tests/support/SilentSounds.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/Motion.h"
#include "world/SpriteSets.h"

namespace {

// A sprite set in its loaded form: the index block (count, then one record number or -1 per
// entry, exactly as many entries as the family has, so a read past it is caught) and the frames.
struct FixtureSet {
    // Slot 0 holds the frame count and slots 1 to entries hold one record number each, all -1 (no
    // frame) at first. For example, FixtureSet(3) starts as {0, -1, -1, -1}. Because the vector is
    // exactly entries + 1 long, any read past the family's last entry leaves the vector.
    explicit FixtureSet(int entries) : index(static_cast<size_t>(entries) + 1, -1) { index[0] = 0; }
    std::vector<int> index;
    std::vector<SpriteFrame> frames;

    // Entries base, base + 1 ... name new frames with these durations (and flags).
    void Sequence(int base, std::vector<WORD> durations, std::vector<WORD> flags = {}) {
        // ASSERT_GE in a void helper ends only this call, not the test. A negative base would
        // write below entry 0 into the count slot or before the vector.
        ASSERT_GE(base, 0);
        for (size_t i = 0; i < durations.size(); ++i) {
            SpriteFrame frame = {};
            frame.m_wDuration = durations[i];
            frame.m_wFlags = i < flags.size() ? flags[i] : 0;
            frames.push_back(frame);
            // Entry e lives at index[1 + e] because slot 0 is the count. Records are numbered in
            // the order frames are pushed. For example, a first call with base 10 and durations
            // {3, 5} makes frames 0 and 1, sets index[11] = 0 and index[12] = 1, and leaves the
            // count at 2.
            index[1 + base + i] = static_cast<int>(frames.size()) - 1;
        }
        // The count is the total number of frames so far, so sequences added by several calls all
        // stay counted and numbered.
        index[0] = static_cast<int>(frames.size());
    }
    // Both pointers point into vector storage. A later Sequence call that grows the vectors can
    // move that storage, so the Load helpers must run only after the last Sequence on a set.
    int* Index() { return index.data(); }
    SpriteFrame* Frames() { return frames.data(); }
};

// Table numbers shared by the fixture and Place. kMonster indexes the monster sets and is a
// monster's m_wModel. kClass indexes the body and weapon sets. kHead indexes the head and tail
// sets. kRider indexes the rider sets. kNpcModel is an NPC's m_wModel.
const int kMonster = 7;
const int kClass = 1;
const int kHead = 2;
const int kRider = 3;
const int kNpcModel = 5;

// Each test gets its own zeroed actor table. The sprite-set globals point into this fixture's
// vectors only while the test runs.
class MotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The real actor table, slot map and own-actor number are kept here and put back in
        // TearDown, so other tests see them unchanged.
        savedActors = g_pActors;
        savedMap = g_pActorSlotById;
        savedMe = g_wMyActor;
        // calloc zeroes every actor, so every slot is unused, inactive and at motion 0 until a
        // test Places it.
        g_pActors = (Actor*)calloc(MAX_ACTORS, sizeof(Actor));
        g_pActorSlotById = (WORD*)calloc(MAX_ACTORS, sizeof(WORD));
        // No actor is the own character unless a test sets g_wMyActor itself.
        g_wMyActor = NO_ACTOR;
        // One step per frame is the unit behind every duration and time in the tables below. Tests
        // that change it set it back themselves.
        g_iFrameSteps = 1;
        g_fFrameSteps = 1.0f;
        g_iMoveMarkerTime = 0;
        ResetWindowStates();
    }
    void TearDown() override {
        free(g_pActors);
        free(g_pActorSlotById);
        g_pActors = savedActors;
        g_pActorSlotById = savedMap;
        g_wMyActor = savedMe;
        g_iFrameSteps = 1;
        g_fFrameSteps = 1.0f;
        // These globals point into vectors that die with the fixture, so they are cleared before
        // the next test can reach them.
        g_apMonsterIndex[kMonster] = nullptr;
        g_apMonsterFrames[kMonster] = nullptr;
        g_apBodyIndex[kClass] = nullptr;
        g_apBodyFrames[kClass] = nullptr;
        g_apHeadIndex[kHead] = nullptr;
        g_apHeadFrames[kHead] = nullptr;
        g_apTailIndex[kHead] = nullptr;
        g_apTailFrames[kHead] = nullptr;
        g_apWeaponIndex[kClass] = nullptr;
        g_apWeaponFrames[kClass] = nullptr;
        g_apRiderIndex[kRider] = nullptr;
        g_apRiderFrames[kRider] = nullptr;
        g_pNpcIndex = nullptr;
        g_pNpcFrames = nullptr;
        g_pEmotionIndex = nullptr;
        g_pEmotionFrames = nullptr;
        ResetWindowStates();
    }

    // The sets are filled first, then put in place (the vectors no longer move).
    void LoadMonster() {
        g_apMonsterIndex[kMonster] = monster.Index();
        g_apMonsterFrames[kMonster] = monster.Frames();
    }
    void LoadPlayer(bool tail = true, bool weapon = true, bool rider = true) {
        g_apBodyIndex[kClass] = body.Index();
        g_apBodyFrames[kClass] = body.Frames();
        g_apHeadIndex[kHead] = head.Index();
        g_apHeadFrames[kHead] = head.Frames();
        if (tail) {
            g_apTailIndex[kHead] = tailSet.Index();
            g_apTailFrames[kHead] = tailSet.Frames();
        }
        if (weapon) {
            g_apWeaponIndex[kClass] = weaponSet.Index();
            g_apWeaponFrames[kClass] = weaponSet.Frames();
        }
        if (rider) {
            g_apRiderIndex[kRider] = riderSet.Index();
            g_apRiderFrames[kRider] = riderSet.Frames();
        }
    }
    void LoadNpc() {
        g_pNpcIndex = npc.Index();
        g_pNpcFrames = npc.Frames();
    }
    void LoadEmotion() {
        g_pEmotionIndex = emotion.Index();
        g_pEmotionFrames = emotion.Frames();
    }

    // Place touches only these fields. Every other field keeps whatever an earlier case left in
    // the same slot, which is why the looping tests reset frame indices, times and flags
    // themselves. Look byte 0 is the head, 2 the class and 7 the rider.
    Actor& Place(WORD slot, BYTE kind, BYTE motion) {
        Actor& a = g_pActors[slot];
        a.m_bUsed = 1;
        a.m_bActive = 1;
        a.m_byKind = kind;
        a.m_byMotion = motion;
        a.m_wCircleTarget = NO_ACTOR;
        if (kind == ACTOR_KIND_MONSTER) a.m_wModel = kMonster;
        if (kind == ACTOR_KIND_NPC) a.m_wModel = kNpcModel;
        if (kind == ACTOR_KIND_PLAYER) {
            a.m_abyLook[0] = kHead;
            a.m_abyLook[2] = kClass;
            a.m_abyLook[7] = kRider;
        }
        return a;
    }

    // The first n entries of a monster layer in a motion and direction.
    void MonsterSequence(int motion, int layer, int dir, std::vector<WORD> durations, std::vector<WORD> flags = {}) {
        // Sequence fills entries base, base + 1 and so on. Frame k of this layer and direction
        // must therefore be entry MonsterSpriteEntry(motion, layer, dir, 0) + k.
        monster.Sequence(MonsterSpriteEntry(motion, layer, dir, 0), durations, flags);
    }
    static void CharacterSequence(FixtureSet& set, int motion, int dir, std::vector<WORD> durations,
                                  std::vector<WORD> flags = {}) {
        set.Sequence(CharacterSpriteEntry(motion, dir, 0), durations, flags);
    }

    // Each set is sized to its family's entry count, so an entry number the code computes past the
    // family runs off the vector.
    FixtureSet monster{SPRITE_ENTRIES_MONSTER};
    FixtureSet body{SPRITE_ENTRIES_CHARACTER};
    FixtureSet head{SPRITE_ENTRIES_CHARACTER};
    FixtureSet tailSet{SPRITE_ENTRIES_CHARACTER};
    FixtureSet weaponSet{SPRITE_ENTRIES_CHARACTER};
    FixtureSet riderSet{SPRITE_ENTRIES_CHARACTER};
    FixtureSet npc{SPRITE_ENTRIES_NPC};
    FixtureSet emotion{SPRITE_ENTRIES_EMOTION};

    Actor* savedActors = nullptr;
    WORD* savedMap = nullptr;
    WORD savedMe = NO_ACTOR;
};

// Nonzero values in the motion time and every channel let Restarted tell a real restart apart from
// fields left untouched.
void Scatter(Actor& a) {
    a.m_fMotionTime = 7.0f;
    for (int ch = 0; ch < ACTOR_CHANNELS; ++ch) {
        a.m_afFrameIndex[ch] = 3.0f;
        a.m_afFrameTime[ch] = 2.0f;
    }
}

// Returns true only when the motion time and every channel's frame index and frame time are all
// exactly zero.
bool Restarted(const Actor& a) {
    if (a.m_fMotionTime != 0.0f) return false;
    for (int ch = 0; ch < ACTOR_CHANNELS; ++ch) {
        if (a.m_afFrameIndex[ch] != 0.0f || a.m_afFrameTime[ch] != 0.0f) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Starting motions.

TEST_F(MotionTest, SettersFollowKindDeathAndTheSameMotionRule) {
    enum Call { kSet, kChange };
    struct Case {
        const char* name;
        BYTE kind;
        BYTE before;
        BYTE dead;
        Call call;
        BYTE motion;
        BYTE expect;
        bool restarted;
        bool circleReset;
    };
    // Motion 4 is death. SetActorMotion restarts even the same motion. ChangeActorMotion restarts
    // only when the motion differs. Setting death clears the circle and cast fields, but changing
    // to death does so only when the actor is already dead. A monster already in death keeps it
    // against set or change, except a set to death again.
    const Case cases[] = {
        {"set restarts the same motion", ACTOR_KIND_PLAYER, 1, 0, kSet, 1, 1, true, false},
        {"change to the same motion keeps the frames", ACTOR_KIND_PLAYER, 1, 0, kChange, 1, 1, false, false},
        {"change to another motion restarts", ACTOR_KIND_PLAYER, 1, 0, kChange, 0, 0, true, false},
        {"set death resets the circle", ACTOR_KIND_PLAYER, 0, 0, kSet, 4, 4, true, true},
        {"change to death while alive is a plain motion", ACTOR_KIND_PLAYER, 0, 0, kChange, 4, 4, true, false},
        {"change to death while dead resets the circle", ACTOR_KIND_PLAYER, 0, 1, kChange, 4, 4, true, true},
        {"a dying monster keeps death", ACTOR_KIND_MONSTER, 4, 0, kSet, 3, 4, false, false},
        {"a dying monster keeps death on change", ACTOR_KIND_MONSTER, 4, 1, kChange, 10, 4, false, false},
        {"a monster set to death resets the circle", ACTOR_KIND_MONSTER, 0, 0, kSet, 4, 4, true, true},
        {"a monster set to death again restarts it", ACTOR_KIND_MONSTER, 4, 0, kSet, 4, 4, true, true},
        {"an NPC takes any motion", ACTOR_KIND_NPC, 0, 0, kSet, 7, 7, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Actor& a = Place(10, c.kind, c.before);
        a.m_bDead = c.dead;
        // The circle and cast fields are seeded nonzero, so a reset is seen to clear all four of
        // them.
        a.m_fCastTotal = 5.0f;
        a.m_fCastElapsed = 2.0f;
        a.m_byCircleKind = 3;
        a.m_wCircleTarget = 44;
        Scatter(a);
        if (c.call == kSet) SetActorMotion(10, c.motion);
        else ChangeActorMotion(10, c.motion);
        EXPECT_EQ(a.m_byMotion, c.expect);
        EXPECT_EQ(Restarted(a), c.restarted);
        // Without a restart, the scattered values survive. Channel 5 and the motion time are
        // sampled to show that.
        if (!c.restarted) {
            EXPECT_EQ(a.m_afFrameIndex[5], 3.0f);
            EXPECT_EQ(a.m_fMotionTime, 7.0f);
        }
        EXPECT_EQ(a.m_byCircleKind == 0 && a.m_wCircleTarget == NO_ACTOR && a.m_fCastTotal == 0.0f &&
                      a.m_fCastElapsed == 0.0f,
                  c.circleReset);
    }
}

TEST_F(MotionTest, OwnCharacterStandingHidesTheMoveMarkerOnlyThroughSet) {
    Place(12, ACTOR_KIND_PLAYER, 1);
    g_wMyActor = 12;
    g_iMoveMarkerTime = 200;
    // Changing the own character to standing leaves the marker. Only SetActorMotion to 0 clears
    // it, and only for the own character.
    ChangeActorMotion(12, 0);
    EXPECT_EQ(g_iMoveMarkerTime, 200);
    SetActorMotion(12, 1);
    SetActorMotion(12, 0);
    EXPECT_EQ(g_iMoveMarkerTime, 0);
    g_iMoveMarkerTime = 200;
    Place(13, ACTOR_KIND_PLAYER, 1);
    SetActorMotion(13, 0);  // another character standing leaves the marker
    EXPECT_EQ(g_iMoveMarkerTime, 200);
}

TEST_F(MotionTest, StanceAttackAndRefreshChooseByWeaponType) {
    struct Case {
        BYTE kind;
        BYTE weapon;
        BYTE stance;
        BYTE attack;
    };
    // Weapon byte m_abyLook[5] chooses the motions for players and NPCs. Weapons 2, 3, 5 and 6
    // give stance 10 + w and attack 20 + w. Weapons 0, 1, 4 and 255 fall back to 10 and 20.
    // Monsters always get 10 and 20, whatever the byte.
    const Case cases[] = {
        {ACTOR_KIND_PLAYER, 0, 10, 20}, {ACTOR_KIND_PLAYER, 1, 10, 20}, {ACTOR_KIND_PLAYER, 2, 12, 22},
        {ACTOR_KIND_PLAYER, 3, 13, 23}, {ACTOR_KIND_PLAYER, 4, 10, 20}, {ACTOR_KIND_PLAYER, 5, 15, 25},
        {ACTOR_KIND_PLAYER, 6, 16, 26}, {ACTOR_KIND_PLAYER, 255, 10, 20}, {ACTOR_KIND_NPC, 3, 13, 23},
        {ACTOR_KIND_MONSTER, 2, 10, 20}, {ACTOR_KIND_MONSTER, 6, 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " weapon " << int(c.weapon));
        Actor& a = Place(20, c.kind, 1);
        a.m_abyLook[5] = c.weapon;
        SetActorIdleMotion(20);
        EXPECT_EQ(a.m_byMotion, c.stance);
        SetActorAttackMotion(20);
        EXPECT_EQ(a.m_byMotion, c.attack);
    }
    // Refresh changes a stance after an equipment change, and nothing else.
    Actor& a = Place(21, ACTOR_KIND_PLAYER, 10);
    // With weapon 5, Refresh turns stance 10 into 15. Weapon 0 turns it back to 10. Motion 1 is
    // not a stance and stays 1.
    a.m_abyLook[5] = 5;
    RefreshIdleMotion(21);
    EXPECT_EQ(a.m_byMotion, 15);
    a.m_abyLook[5] = 0;
    RefreshIdleMotion(21);
    EXPECT_EQ(a.m_byMotion, 10);
    a.m_byMotion = 1;
    a.m_abyLook[5] = 2;
    RefreshIdleMotion(21);
    EXPECT_EQ(a.m_byMotion, 1);
}

TEST_F(MotionTest, HitReactionSparesAttacksAndTheDeadWaitForTheirPendingHits) {
    struct Case {
        const char* name;
        BYTE kind;
        BYTE before;
        BYTE dead;
        bool pendingHit;
        int force;
        BYTE expect;
        BYTE gauge;
    };
    // Motion 3 is the hit reaction. Force 0 and force 2 spare an attack, but force 1 interrupts
    // it. For a monster only 20 counts as an attack, so 22 reacts. A dead actor with no hit popup
    // still delayed dies and loses its gauge. With a delay pending it reacts, or keeps attacking.
    const Case cases[] = {
        {"standing player reacts", ACTOR_KIND_PLAYER, 0, 0, false, 0, 3, 1},
        {"attacking player keeps attacking", ACTOR_KIND_PLAYER, 22, 0, false, 0, 22, 1},
        {"player attack 26 kept", ACTOR_KIND_PLAYER, 26, 0, false, 2, 26, 1},
        {"forced hit interrupts the attack", ACTOR_KIND_PLAYER, 22, 0, false, 1, 3, 1},
        {"attacking monster keeps attacking", ACTOR_KIND_MONSTER, 20, 0, false, 0, 20, 1},
        {"a monster in 22 is not attacking", ACTOR_KIND_MONSTER, 22, 0, false, 0, 3, 1},
        {"dead, nothing pending: death, gauge off", ACTOR_KIND_PLAYER, 0, 1, false, 0, 4, 0},
        {"dead monster, nothing pending", ACTOR_KIND_MONSTER, 20, 1, false, 0, 4, 0},
        {"dead with a pending hit reacts first", ACTOR_KIND_MONSTER, 0, 1, true, 0, 3, 1},
        {"dead attacking with a pending hit keeps attacking", ACTOR_KIND_MONSTER, 20, 1, true, 0, 20, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Actor& a = Place(30, c.kind, c.before);
        a.m_bDead = c.dead;
        a.m_bShowGauge = 1;
        // The pending hit is a nonzero delay in a hit popup slot. The tests use slots 4, 0 and 2
        // in turn, and each slot counts.
        a.m_aHitPopup[4].m_iDelay = c.pendingHit ? 3 : 0;
        SetActorHitMotion(30, c.force);
        EXPECT_EQ(a.m_byMotion, c.expect);
        EXPECT_EQ(a.m_bShowGauge, c.gauge);
    }
}

// ---------------------------------------------------------------------------------------------
// Frame stepping.

TEST_F(MotionTest, MonsterLoopStepsByDurationsAndTheLeadLayerRestartsTheWholeMotion) {
    // Trace: the lead layer (3) takes 3 then 2 steps. Layer 0 changes frame every step and wraps
    // on its own after 2 steps. On the fifth step the lead's last frame runs out, and everything,
    // motion time included, goes back to 0. The sixth step repeats the first.
    MonsterSequence(1, 0, 2, {1, 1});  // layer 0 ends after 2 frames and restarts alone
    MonsterSequence(1, 3, 2, {3, 2});  // the lead: 3 + 2 steps
    LoadMonster();
    Actor& a = Place(40, ACTOR_KIND_MONSTER, 1);
    a.m_iDir4 = 2;
    a.m_iLeadLayer = 3;
    // Per frame: lead index, lead time, layer-0 index, motion time.
    const float expect[][4] = {
        {0, 1, 1, 1}, {0, 2, 0, 2}, {1, 0, 1, 3}, {1, 1, 0, 4}, {0, 0, 0, 0}, {0, 1, 1, 1},
    };
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame + 1);
        UpdateActorMotions();
        EXPECT_EQ(a.m_afFrameIndex[3], expect[frame][0]);
        EXPECT_EQ(a.m_afFrameTime[3], expect[frame][1]);
        EXPECT_EQ(a.m_afFrameIndex[0], expect[frame][2]);
        EXPECT_EQ(a.m_fMotionTime, expect[frame][3]);
        EXPECT_EQ(a.m_byMotion, 1);
    }
    // When the lead ends, the later layers do not advance that frame.
    Scatter(a);
    a.m_fMotionTime = 0;
    for (int ch = 0; ch < ACTOR_CHANNELS; ++ch) a.m_afFrameIndex[ch] = 0, a.m_afFrameTime[ch] = 0;
    // The lead is one step short of the end of its last frame (duration 2), with every other
    // channel at zero, so this single advance ends the motion.
    a.m_afFrameIndex[3] = 1;
    a.m_afFrameTime[3] = 1;
    AdvanceMonsterMotion(40);
    EXPECT_TRUE(Restarted(a));
}

TEST_F(MotionTest, SeveralStepsPerFrameDropTheExcessAndTheAttackAddsItsFactor) {
    MonsterSequence(0, 0, 0, {3, 3, 3});
    MonsterSequence(20, 0, 0, {3, 3, 3});
    LoadMonster();
    Actor& a = Place(41, ACTOR_KIND_MONSTER, 0);
    // Five steps in one call move only one frame. Frame time 5 reaches duration 3, the index goes
    // to 1, the time restarts at 0, and the motion time still takes all 5.
    g_fFrameSteps = 5.0f;
    AdvanceMonsterMotion(41);
    EXPECT_EQ(a.m_afFrameIndex[0], 1.0f);
    EXPECT_EQ(a.m_afFrameTime[0], 0.0f);  // 5 steps over a 3-step frame: the 2 left are dropped
    EXPECT_EQ(a.m_fMotionTime, 5.0f);

    g_fFrameSteps = 1.0f;
    // In attack motion 20 a factor of 0.5 makes each step count 1.5. After two calls the frame
    // time is 3.0, which meets duration 3, and the motion time is 3.0.
    a.m_fAttackSpeedFactor = 0.5f;
    SetActorMotion(41, 20);
    AdvanceMonsterMotion(41);
    EXPECT_EQ(a.m_afFrameIndex[0], 0.0f);
    EXPECT_EQ(a.m_afFrameTime[0], 1.5f);
    AdvanceMonsterMotion(41);
    EXPECT_EQ(a.m_afFrameIndex[0], 1.0f);  // 3.0 reaches the duration on the second frame
    EXPECT_EQ(a.m_fMotionTime, 3.0f);
    // Outside an attack the factor does not count.
    SetActorMotion(41, 0);
    // SetActorMotion restarted the frame time, so a time of 1.0 shows that a plain step adds only
    // 1, with no factor.
    AdvanceMonsterMotion(41);
    EXPECT_EQ(a.m_afFrameTime[0], 1.0f);
}

TEST_F(MotionTest, MonsterOneShotAndAttackEndRules) {
    // Every listed motion has one frame of duration 1, so a single advance ends it. Motion 5, the
    // cast, is longer so that it can be the target motion.
    for (int motion : {3, 6, 7, 10, 20}) MonsterSequence(motion, 0, 0, {1});
    MonsterSequence(5, 0, 0, {1, 1, 1});
    LoadMonster();
    struct Case {
        const char* name;
        BYTE motion;
        BYTE dead;
        bool pending;
        float cast;
        BYTE expect;
        BYTE gauge;
    };
    // Endings seen here: hit 3 and server one-shot 7 return to the cast 5 while cast time has
    // elapsed, and otherwise go to stance 10. Skill 6 with no cast goes to the stance. Attack 20
    // always goes to the stance. Dead with nothing pending dies and loses the gauge. Dead with a
    // pending hit goes to the stance, even while casting.
    const Case cases[] = {
        {"hit ends in the stance", 3, 0, false, 0.0f, 10, 1},
        {"hit ends back in the cast", 3, 0, false, 0.5f, 5, 1},
        {"skill ends in the stance", 6, 0, false, 0.0f, 10, 1},
        {"server one-shot back to the cast", 7, 0, false, 2.0f, 5, 1},
        {"the stance restarts itself", 10, 0, false, 0.0f, 10, 1},
        {"dead, nothing pending: death", 3, 1, false, 0.5f, 4, 0},
        {"dead, a hit pending: stance", 6, 1, true, 0.5f, 10, 1},
        {"attack ends in the stance", 20, 0, false, 0.5f, 10, 1},
        {"dead attacker dies", 20, 1, false, 0.0f, 4, 0},
        {"dead attacker with a pending hit: stance", 20, 1, true, 0.0f, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Actor& a = Place(42, ACTOR_KIND_MONSTER, c.motion);
        // Slot 42 is reused, so each case starts its frames from zero.
        memset(a.m_afFrameIndex, 0, sizeof a.m_afFrameIndex);
        memset(a.m_afFrameTime, 0, sizeof a.m_afFrameTime);
        a.m_bDead = c.dead;
        a.m_bShowGauge = 1;
        a.m_fCastElapsed = c.cast;
        a.m_aHitPopup[0].m_iDelay = c.pending ? 9 : 0;
        AdvanceMonsterMotion(42);
        EXPECT_EQ(a.m_byMotion, c.expect);
        EXPECT_EQ(a.m_bShowGauge, c.gauge);
        // Whatever motion follows, including the stance restarting itself, it begins from frame 0
        // and time 0.
        EXPECT_TRUE(Restarted(a));
    }
}

TEST_F(MotionTest, MonsterDeathHoldsEveryLayerThenDespawnsWhenTheLeadEnds) {
    // Trace: both layers step twice to reach frame 1. On the third step the lead's duration-1 last
    // frame runs out. Layer 0 has two more frames to go, yet only the lead decides the despawn.
    MonsterSequence(4, 0, 1, {2, 2, 2, 2});  // a longer layer that is not the lead
    MonsterSequence(4, 1, 1, {2, 1});        // the lead
    LoadMonster();
    Actor& a = Place(43, ACTOR_KIND_MONSTER, 0);
    a.m_iDir4 = 1;
    a.m_iLeadLayer = 1;
    a.m_bDead = 1;
    SetActorMotion(43, 4);
    for (int frame = 1; frame <= 2; ++frame) AdvanceMonsterMotion(43);
    EXPECT_EQ(a.m_afFrameIndex[1], 1.0f);
    EXPECT_EQ(a.m_afFrameIndex[0], 1.0f);
    EXPECT_EQ(a.m_bActive, 1);
    AdvanceMonsterMotion(43);  // the lead's last frame runs out: it is despawned
    EXPECT_EQ(a.m_bActive, 0);
    EXPECT_EQ(a.m_afFrameIndex[1], 1.0f);  // still on its last frame
    EXPECT_EQ(a.m_byMotion, 4);
    // Despawned, it is no longer advanced.
    const float held = a.m_afFrameTime[0];
    UpdateActorMotions();
    EXPECT_EQ(a.m_afFrameTime[0], held);
}

TEST_F(MotionTest, PlayerDeathHoldsItsLastFrameForever) {
    // Death uses the 4-direction row (2), not row 7 of the 8 directions. After 50 steps the body
    // sits on its last frame, and its frame time is kept below that frame's duration 1.
    CharacterSequence(body, 4, 2, {2, 1});
    CharacterSequence(head, 4, 2, {1});
    LoadPlayer(false, false, false);
    Actor& a = Place(44, ACTOR_KIND_PLAYER, 4);
    a.m_iDir4 = 2;
    a.m_iDir8 = 7;
    for (int frame = 0; frame < 50; ++frame) AdvancePlayerMotion(44);
    EXPECT_EQ(a.m_byMotion, 4);
    EXPECT_EQ(a.m_bActive, 1);
    EXPECT_EQ(a.m_afFrameIndex[0], 1.0f);
    EXPECT_EQ(a.m_afFrameIndex[1], 0.0f);
    EXPECT_LT(a.m_afFrameTime[0], 1.0f);
}

// Every sound slot holds a long silent buffer of a mixer that never runs, so that "played" means
// started since the last question.
class MotionSoundTest : public MotionTest {
protected:
    void SetUp() override {
        MotionTest::SetUp();
        // The global sound switches are saved here and restored in TearDown.
        savedDevice = g_bSoundDevice;
        savedEnable = g_bEnableSound;
        int slots[SOUND_SLOTS];
        for (int i = 0; i < SOUND_SLOTS; ++i) slots[i] = i;
        mixer = silentsounds::Make(slots, SOUND_SLOTS, 11025 * 4);
        ASSERT_NE(mixer, nullptr);
    }
    void TearDown() override {
        // Buffers are released before the mixer that made them. Clearing the loaded flags keeps
        // later tests from using the released slots.
        for (int slot = 0; slot < SOUND_SLOTS; ++slot) {
            if (g_apSoundBuffer[slot] != nullptr) g_apSoundBuffer[slot]->Release();
            g_apSoundBuffer[slot] = nullptr;
            g_abSoundLoaded[slot] = 0;
        }
        if (mixer != nullptr) mixer->Release();
        g_bSoundDevice = savedDevice;
        g_bEnableSound = savedEnable;
        MotionTest::TearDown();
    }
    // Each buffer is stopped after its status is read, so a sound counts once. Slots come back in
    // ascending order, which the expected vectors follow.
    std::vector<int> Played() {
        std::vector<int> played;
        for (int slot = 0; slot < SOUND_SLOTS; ++slot) {
            DWORD status = 0;
            g_apSoundBuffer[slot]->GetStatus(&status);
            g_apSoundBuffer[slot]->Stop();
            if (status & DSBSTATUS_PLAYING) played.push_back(slot);
        }
        return played;
    }
    IDirectSound* mixer = nullptr;
    BOOL savedDevice = 0;
    BOOL savedEnable = 0;
};

// A dead character dies when its hit reaction or attack runs out, or when a hit reaches it with
// nothing else on the way; the death sound is the own character's alone, and plays once.
TEST_F(MotionSoundTest, OnlyTheOwnCharacterDyingPlaysTheDeathSound) {
    // Hit 3 and attack 20 last one step, so one update ends them. Stand 0 and stance 10 have two
    // frames of 9, so they cannot end within the seven updates a case runs. Death {2, 1} then
    // holds.
    for (int motion : {3, 20}) {
        CharacterSequence(body, motion, 0, {1});
        CharacterSequence(head, motion, 0, {1});
    }
    for (int motion : {0, 10}) {
        CharacterSequence(body, motion, 0, {9, 9});
        CharacterSequence(head, motion, 0, {9, 9});
    }
    CharacterSequence(body, 4, 0, {2, 1});
    CharacterSequence(head, 4, 0, {2, 1});
    LoadPlayer(false, false, false);
    const WORD own = 90;
    const WORD other = 91;
    enum How { kMotionsRun, kHitArrives };
    struct Case {
        const char* name;
        WORD slot;
        BYTE before;
        bool pending;
        How how;
        BYTE expect;
        std::vector<int> sounds;
    };
    // Only the own character's death plays a sound, on slot 4. A hit reaction ending while a hit
    // is pending goes to stance 10 instead of death. A hit arriving at an actor already in motion
    // 4 stays silent.
    const Case cases[] = {
        {"own hit reaction runs out", own, 3, false, kMotionsRun, 4, {4}},
        {"own attack runs out", own, 20, false, kMotionsRun, 4, {4}},
        {"a hit reaches the own character", own, 0, false, kHitArrives, 4, {4}},
        {"own, a hit still on its way", own, 3, true, kMotionsRun, 10, {}},
        {"own, already lying dead", own, 4, false, kHitArrives, 4, {}},
        {"another's hit reaction runs out", other, 3, false, kMotionsRun, 4, {}},
        {"another's attack runs out", other, 20, false, kMotionsRun, 4, {}},
        {"a hit reaches another", other, 0, false, kHitArrives, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_wMyActor = own;
        Actor& a = Place(c.slot, ACTOR_KIND_PLAYER, c.before);
        a.m_bDead = 1;
        a.m_aHitPopup[2].m_iDelay = c.pending ? 5 : 0;
        // Slots 90 and 91 are reused across cases, so the channels are zeroed before each case.
        for (int ch = 0; ch < ACTOR_CHANNELS; ++ch) a.m_afFrameIndex[ch] = a.m_afFrameTime[ch] = 0.0f;
        // Drains any sound started by earlier cases, so the next Played sees only this case.
        Played();
        if (c.how == kMotionsRun) UpdateActorMotions();
        else SetActorHitMotion(c.slot, 0);
        EXPECT_EQ(a.m_byMotion, c.expect);
        EXPECT_EQ(Played(), c.sounds);
        // Lying dead (or standing) afterwards is silent.
        for (int frame = 0; frame < 6; ++frame) UpdateActorMotions();
        EXPECT_EQ(a.m_byMotion, c.expect);
        EXPECT_EQ(Played(), std::vector<int>{});
        // The slot is released so the next case's updates no longer advance this actor, which
        // could otherwise still end a motion and play a sound.
        a.m_bUsed = 0;
    }
}

TEST_F(MotionTest, PlayerChannelsByMotionSitLoopsAloneAndMountedUsesSittingFrames) {
    // Channel 0 is the body, 1 the head, 2 the tail, 3 the weapon and 4 the mount. Sitting (motion
    // 2) and the mounted stand (8) both read direction 5 of the 8 directions. The stance (10)
    // reads direction 1 of 4.
    CharacterSequence(body, 2, 5, {2});
    CharacterSequence(head, 2, 5, {1, 1, 1});
    CharacterSequence(tailSet, 2, 5, {1, 1, 1});
    CharacterSequence(riderSet, 8, 5, {1, 1, 1});
    CharacterSequence(body, 10, 1, {1, 1, 1});
    CharacterSequence(head, 10, 1, {1, 1, 1});
    CharacterSequence(weaponSet, 10, 1, {1, 1});
    LoadPlayer();
    Actor& a = Place(45, ACTOR_KIND_PLAYER, 2);
    a.m_iDir8 = 5;
    a.m_iDir4 = 1;
    // Sitting: the body restarts alone and the motion time with it; the head goes on.
    AdvancePlayerMotion(45);
    AdvancePlayerMotion(45);
    EXPECT_EQ(a.m_afFrameIndex[0], 0.0f);
    EXPECT_EQ(a.m_fMotionTime, 0.0f);
    EXPECT_EQ(a.m_afFrameIndex[1], 2.0f);
    EXPECT_EQ(a.m_afFrameIndex[2], 2.0f);
    EXPECT_EQ(a.m_afFrameIndex[4], 0.0f);  // no mount in plain sitting

    // Mounted stand: body, head and tail play the sitting frames, the mount its own.
    SetActorMotion(45, 8);
    AdvancePlayerMotion(45);
    EXPECT_EQ(a.m_afFrameIndex[0], 0.0f);
    EXPECT_EQ(a.m_afFrameTime[0], 1.0f);
    EXPECT_EQ(a.m_afFrameIndex[1], 1.0f);
    EXPECT_EQ(a.m_afFrameIndex[4], 1.0f);
    AdvancePlayerMotion(45);  // the body ends: everything restarts
    EXPECT_TRUE(Restarted(a));

    // A stance: 4 directions, and the weapon channel advances and restarts alone.
    SetActorMotion(45, 10);
    // Two steps take the body to frame 2, while the two-frame weapon wraps alone back to 0. The
    // third step ends the body and restarts the whole stance.
    AdvancePlayerMotion(45);
    AdvancePlayerMotion(45);
    EXPECT_EQ(a.m_afFrameIndex[0], 2.0f);
    EXPECT_EQ(a.m_afFrameIndex[3], 0.0f);
    EXPECT_EQ(a.m_afFrameIndex[4], 0.0f);
    AdvancePlayerMotion(45);
    EXPECT_TRUE(Restarted(a));
    EXPECT_EQ(a.m_byMotion, 10);
}

// A weapon or mount set that is not loaded (or a rider number past the table) leaves its channel
// where it was; the body, head and tail go on as with the set there.
TEST_F(MotionTest, AMissingWeaponOrMountSetLeavesOnlyItsOwnChannelStill) {
    // Every sequence has two frames of 5, so one update moves times to 1 without ending anything.
    // The weapon has no sitting frames, and the rider has only the mounted motions 8 and 9.
    for (int motion : {2, 3, 5, 12, 22}) {
        CharacterSequence(body, motion, 0, {5, 5});
        CharacterSequence(head, motion, 0, {5, 5});
        CharacterSequence(tailSet, motion, 0, {5, 5});
    }
    for (int motion : {3, 5, 12, 22}) CharacterSequence(weaponSet, motion, 0, {5, 5});
    for (int motion : {8, 9}) CharacterSequence(riderSet, motion, 0, {5, 5});
    struct Case {
        const char* name;
        BYTE motion;
        bool weapon, rider;
        int riderNumber;
        int channel;  // the channel of the set under test
        bool moves;
    };
    const Case cases[] = {
        {"hit, weapon set there", 3, true, true, kRider, CHANNEL_WEAPON, true},
        {"hit, no weapon set", 3, false, true, kRider, CHANNEL_WEAPON, false},
        {"cast, weapon set there", 5, true, true, kRider, CHANNEL_WEAPON, true},
        {"cast, no weapon set", 5, false, true, kRider, CHANNEL_WEAPON, false},
        {"stance, weapon set there", 12, true, true, kRider, CHANNEL_WEAPON, true},
        {"stance, no weapon set", 12, false, true, kRider, CHANNEL_WEAPON, false},
        {"attack, weapon set there", 22, true, true, kRider, CHANNEL_WEAPON, true},
        {"attack, no weapon set", 22, false, true, kRider, CHANNEL_WEAPON, false},
        {"mounted stand, mount set there", 8, true, true, kRider, CHANNEL_MOUNT, true},
        {"mounted stand, no mount set", 8, true, false, kRider, CHANNEL_MOUNT, false},
        {"mounted walk, mount set there", 9, false, true, kRider, CHANNEL_MOUNT, true},
        {"mounted walk, no mount set", 9, true, false, kRider, CHANNEL_MOUNT, false},
        {"rider number 64", 8, true, true, RIDER_SETS, CHANNEL_MOUNT, false},
        {"rider number 255", 9, true, true, 255, CHANNEL_MOUNT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's sets are cleared before loading, so a set absent from this case is
        // truly null.
        g_apWeaponIndex[kClass] = nullptr;
        g_apWeaponFrames[kClass] = nullptr;
        g_apRiderIndex[kRider] = nullptr;
        g_apRiderFrames[kRider] = nullptr;
        LoadPlayer(true, c.weapon, c.rider);
        Actor& a = Place(49, ACTOR_KIND_PLAYER, c.motion);
        // Rider numbers RIDER_SETS and 255 are past the rider table, so the mount channel behaves
        // as with no set.
        a.m_abyLook[7] = static_cast<BYTE>(c.riderNumber);
        a.m_iDir4 = 0;
        a.m_iDir8 = 0;
        a.m_fMotionTime = 0.0f;
        for (int ch = 0; ch < ACTOR_CHANNELS; ++ch) {
            a.m_afFrameIndex[ch] = 0.0f;
            a.m_afFrameTime[ch] = 0.0f;
            a.m_aiPrevFrame[ch] = 0;
        }
        // The channel under test is on its second frame, its quad built from the first.
        a.m_afFrameIndex[c.channel] = 1.0f;
        a.m_aiPrevFrame[c.channel] = 5;
        UpdateActorMotions();
        EXPECT_EQ(a.m_fMotionTime, 1.0f);
        for (int ch : {CHANNEL_BODY, CHANNEL_HEAD, CHANNEL_TAIL}) {
            EXPECT_EQ(a.m_afFrameTime[ch], 1.0f) << "channel " << ch;
        }
        EXPECT_EQ(a.m_afFrameIndex[c.channel], 1.0f);
        EXPECT_EQ(a.m_afFrameTime[c.channel], c.moves ? 1.0f : 0.0f);
        EXPECT_EQ(a.m_aiPrevFrame[c.channel], 5);
        EXPECT_EQ(a.m_byMotion, c.motion);
    }
}

TEST_F(MotionTest, PlayerWithoutItsBodyOrHeadSetDoesNotMoveAndAMissingTailIsSkipped) {
    CharacterSequence(body, 0, 0, {5});
    CharacterSequence(head, 0, 0, {5});
    Actor& a = Place(46, ACTOR_KIND_PLAYER, 0);
    // Nothing is loaded yet, so the motion time stays 0. The body alone still leaves it at 0,
    // because the head set is required too.
    AdvancePlayerMotion(46);
    EXPECT_EQ(a.m_fMotionTime, 0.0f);  // nothing loaded
    g_apBodyIndex[kClass] = body.Index();
    g_apBodyFrames[kClass] = body.Frames();
    AdvancePlayerMotion(46);
    EXPECT_EQ(a.m_fMotionTime, 0.0f);  // the head set is missing
    LoadPlayer(false, false, false);
    AdvancePlayerMotion(46);
    // With body and head loaded, the step runs. The tail, not loaded, keeps frame time 0 instead
    // of stopping the others.
    EXPECT_EQ(a.m_fMotionTime, 1.0f);
    EXPECT_EQ(a.m_afFrameTime[1], 1.0f);
    EXPECT_EQ(a.m_afFrameTime[2], 0.0f);  // no tail set: the channel stays
}

TEST_F(MotionTest, PlayerOneShotAndAttackEndInTheStanceOfTheirWeapon) {
    CharacterSequence(body, 3, 0, {1});
    CharacterSequence(head, 3, 0, {1});
    CharacterSequence(body, 25, 0, {2});
    CharacterSequence(head, 25, 0, {2});
    LoadPlayer();
    Actor& a = Place(47, ACTOR_KIND_PLAYER, 3);
    // Weapon 5: the one-step hit ends in stance 15. With cast time elapsed, the same hit ends in
    // cast 5 instead.
    a.m_abyLook[5] = 5;
    AdvancePlayerMotion(47);
    EXPECT_EQ(a.m_byMotion, 15);
    a.m_fCastElapsed = 1.0f;
    SetActorMotion(47, 3);
    AdvancePlayerMotion(47);
    EXPECT_EQ(a.m_byMotion, 5);
    // Attack 25 has one frame of duration 2. It is still running after the first step and ends in
    // stance 15 after the second, even with m_fCastElapsed still 1.
    SetActorAttackMotion(47);
    ASSERT_EQ(a.m_byMotion, 25);
    AdvancePlayerMotion(47);
    EXPECT_EQ(a.m_byMotion, 25);
    AdvancePlayerMotion(47);
    EXPECT_EQ(a.m_byMotion, 15);  // an attack ends in the stance even while casting
}

TEST_F(MotionTest, NpcLoopsOneSequencePerModelAndDirectionWhateverItsMotion) {
    // The NPC entry depends only on model, direction and frame, so motion 20 and the attack factor
    // have no effect. Trace with durations {1, 2}: steps go to index 1, 1, then wrap to 0 on the
    // third, then 1 again. The wrap leaves the motion time at 1.
    npc.Sequence(NpcSpriteEntry(kNpcModel, 3, 0), {1, 2});
    LoadNpc();
    Actor& a = Place(48, ACTOR_KIND_NPC, 20);
    a.m_iDir4 = 3;
    a.m_fAttackSpeedFactor = 5.0f;  // not an attack for an NPC
    const float index[] = {1, 1, 0, 1};
    for (int frame = 0; frame < 4; ++frame) {
        UpdateActorMotions();
        EXPECT_EQ(a.m_afFrameIndex[0], index[frame]) << "frame " << frame + 1;
    }
    EXPECT_EQ(a.m_fMotionTime, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Directions.

TEST_F(MotionTest, DirectionChoosesTheRowAndSeekReplacesAMonsterInItsNewDirection) {
    CharacterSequence(body, 1, 6, {1, 1, 1});
    CharacterSequence(head, 1, 6, {1, 1, 1});
    CharacterSequence(body, 1, 2, {1});
    CharacterSequence(head, 1, 2, {1});
    LoadPlayer();
    Actor& p = Place(50, ACTOR_KIND_PLAYER, 1);
    // Walking (motion 1) reads the 8-direction row, so m_iDir4 is ignored here.
    p.m_iDir8 = 6;
    p.m_iDir4 = 2;  // walking uses the 8 directions: row 6
    AdvancePlayerMotion(50);
    EXPECT_EQ(p.m_afFrameIndex[0], 1.0f);
    p.m_iDir8 = 2;  // turned: row 2 has one frame, so frame 1 is past its end
    AdvancePlayerMotion(50);
    EXPECT_TRUE(Restarted(p));

    // The motion time is 4 in direction 1. Layer 0 {3, 5, 4}: 4 = 3 + 1, giving frame 1 at time 1.
    // Layer 2 {9}: frame 0 at time 4. Layer 4 {2, 0, 7}: 2 plus the zero frame passed over leaves
    // frame 2 at time 2.
    MonsterSequence(1, 0, 1, {3, 5, 4});
    MonsterSequence(1, 2, 1, {9});
    MonsterSequence(1, 4, 1, {2, 0, 7});  // a zero duration is walked over with time -1
    LoadMonster();
    Actor& m = Place(51, ACTOR_KIND_MONSTER, 1);
    m.m_iDir4 = 1;
    m.m_fMotionTime = 4.0f;
    // Scatter overwrites the motion time with 7, so it is set to 4 again afterwards.
    Scatter(m);
    m.m_fMotionTime = 4.0f;
    SeekMonsterMotion(51);
    EXPECT_EQ(m.m_afFrameIndex[0], 1.0f);
    EXPECT_EQ(m.m_afFrameTime[0], 1.0f);
    EXPECT_EQ(m.m_afFrameIndex[2], 0.0f);
    EXPECT_EQ(m.m_afFrameTime[2], 4.0f);
    EXPECT_EQ(m.m_afFrameIndex[4], 2.0f);
    EXPECT_EQ(m.m_afFrameTime[4], 2.0f);
    EXPECT_EQ(m.m_afFrameIndex[1], 0.0f);  // a layer without frames starts over
    EXPECT_EQ(m.m_afFrameTime[1], 0.0f);
    EXPECT_EQ(m.m_fMotionTime, 4.0f);
    // A direction outside the monster's four finds no frames.
    m.m_iDir4 = 4;
    SeekMonsterMotion(51);
    // With no frames in direction 4, every layer starts over, as an empty layer did above.
    EXPECT_TRUE(m.m_afFrameIndex[0] == 0.0f && m.m_afFrameTime[2] == 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Indices outside the sets.

TEST_F(MotionTest, BadMotionDirectionFrameModelAndLayerFindNoFrame) {
    // Each family is given a sequence at its last valid index. Monster layer 7 and direction 3,
    // character motion 29 and direction 7, and NPC model 127 all read within bounds, while one
    // past each must not.
    MonsterSequence(0, 0, 0, {4, 4});
    MonsterSequence(20, 7, 3, {4, 4});
    LoadMonster();
    CharacterSequence(body, 29, 7, {4});
    CharacterSequence(head, 29, 7, {4});
    CharacterSequence(body, 0, 7, {4});
    CharacterSequence(head, 0, 7, {4});
    LoadPlayer();
    npc.Sequence(NpcSpriteEntry(127, 3, 0), {4});
    LoadNpc();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        BYTE kind;
        BYTE motion;
        int dir4, dir8;
        float frameIndex;
        int model;  // monster kind or NPC model; -1 the fixture's
        int cls, head;
        int lead;
        bool advances;  // the motion time moves
        bool restarts;  // the channel's sequence is over: back to frame 0
    };
    // A case with advances and no restart moves its lead's time to 1. A case with restarts finds
    // no frame and goes back to frame 0 with the motion time at 0. A case with neither is not
    // animated: an unloaded class, head or monster kind, or motions 21 and 255 for monsters and 24
    // and 27 for players.
    const Case cases[] = {
        {"monster in range", ACTOR_KIND_MONSTER, 0, 0, 0, 1, -1, 0, 0, 0, true, false},
        {"monster last layer and direction", ACTOR_KIND_MONSTER, 20, 3, 0, 1, -1, 0, 0, 7, true, false},
        {"monster direction 4", ACTOR_KIND_MONSTER, 0, 4, 0, 0, -1, 0, 0, 0, true, true},
        {"monster direction -1", ACTOR_KIND_MONSTER, 0, -1, 0, 0, -1, 0, 0, 0, true, true},
        {"monster frame 20", ACTOR_KIND_MONSTER, 0, 0, 0, 20, -1, 0, 0, 0, true, true},
        {"monster frame -1", ACTOR_KIND_MONSTER, 0, 0, 0, -1, -1, 0, 0, 0, true, true},
        {"monster frame NaN", ACTOR_KIND_MONSTER, 0, 0, 0, nan, -1, 0, 0, 0, true, true},
        {"monster frame huge", ACTOR_KIND_MONSTER, 0, 0, 0, 3e9f, -1, 0, 0, 0, true, true},
        {"monster frame infinite", ACTOR_KIND_MONSTER, 0, 0, 0, inf, -1, 0, 0, 0, true, true},
        {"monster lead -1 counts as 0", ACTOR_KIND_MONSTER, 0, 0, 0, 20, -1, 0, 0, -1, true, true},
        {"monster lead 8 counts as 0", ACTOR_KIND_MONSTER, 0, 0, 0, 20, -1, 0, 0, 8, true, true},
        {"monster kind 500", ACTOR_KIND_MONSTER, 0, 0, 0, 1, 500, 0, 0, 0, false, false},
        {"monster kind 65535", ACTOR_KIND_MONSTER, 0, 0, 0, 1, 65535, 0, 0, 0, false, false},
        {"monster motion 21 not animated", ACTOR_KIND_MONSTER, 21, 0, 0, 1, -1, 0, 0, 0, false, false},
        {"monster motion 255 not animated", ACTOR_KIND_MONSTER, 255, 0, 0, 1, -1, 0, 0, 0, false, false},
        {"player attack row without frames", ACTOR_KIND_PLAYER, 26, 3, 0, 0, -1, kClass, kHead, 0, true, true},
        {"player direction 8", ACTOR_KIND_PLAYER, 0, 0, 8, 0, -1, kClass, kHead, 0, true, true},
        {"player direction -5", ACTOR_KIND_PLAYER, 0, 0, -5, 0, -1, kClass, kHead, 0, true, true},
        {"player 4-direction motion, dir 7", ACTOR_KIND_PLAYER, 10, 7, 7, 0, -1, kClass, kHead, 0, true, true},
        {"player frame 25", ACTOR_KIND_PLAYER, 0, 0, 7, 25, -1, kClass, kHead, 0, true, true},
        {"player frame NaN", ACTOR_KIND_PLAYER, 0, 0, 7, nan, -1, kClass, kHead, 0, true, true},
        {"player class 38", ACTOR_KIND_PLAYER, 0, 0, 7, 0, -1, 38, kHead, 0, false, false},
        {"player class 255", ACTOR_KIND_PLAYER, 0, 0, 7, 0, -1, 255, kHead, 0, false, false},
        {"player head 30", ACTOR_KIND_PLAYER, 0, 0, 7, 0, -1, kClass, 30, 0, false, false},
        {"player motion 27 not animated", ACTOR_KIND_PLAYER, 27, 0, 7, 0, -1, kClass, kHead, 0, false, false},
        {"player motion 24 not animated", ACTOR_KIND_PLAYER, 24, 0, 7, 0, -1, kClass, kHead, 0, false, false},
        {"NPC last model", ACTOR_KIND_NPC, 0, 3, 0, 0, 127, 0, 0, 0, true, false},
        {"NPC model 128", ACTOR_KIND_NPC, 0, 3, 0, 0, 128, 0, 0, 0, true, true},
        {"NPC direction 9", ACTOR_KIND_NPC, 0, 9, 0, 0, 127, 0, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Actor& a = Place(60, c.kind, c.motion);
        // A model of -1 keeps the model Place gave the actor.
        if (c.model >= 0) a.m_wModel = static_cast<WORD>(c.model);
        a.m_iDir4 = c.dir4;
        a.m_iDir8 = c.dir8;
        a.m_iLeadLayer = c.lead;
        a.m_abyLook[2] = static_cast<BYTE>(c.cls);
        a.m_abyLook[0] = static_cast<BYTE>(c.head);
        a.m_fMotionTime = 0.0f;
        for (int ch = 0; ch < ACTOR_CHANNELS; ++ch) {
            a.m_afFrameIndex[ch] = c.frameIndex;
            a.m_afFrameTime[ch] = 0.0f;
        }
        // Restates the rule the lead cases expect: a lead layer outside 0 to 7 counts as layer 0.
        const int lead = c.lead >= 0 && c.lead < 8 ? c.lead : 0;
        UpdateActorMotions();
        EXPECT_EQ(a.m_fMotionTime != 0.0f, c.advances && !c.restarts);
        if (c.restarts) {
            EXPECT_EQ(a.m_afFrameIndex[lead], 0.0f);
            EXPECT_EQ(a.m_afFrameTime[lead], 0.0f);
        } else if (c.advances) {
            EXPECT_EQ(a.m_afFrameTime[lead], 1.0f);
        } else if (!std::isnan(c.frameIndex)) {
            EXPECT_EQ(a.m_afFrameIndex[0], c.frameIndex);
            EXPECT_EQ(a.m_afFrameTime[0], 0.0f);
        }
        // None of these index errors despawns the actor.
        EXPECT_EQ(a.m_bActive, 1);
    }
    // Slots outside the table and a missing table are refused by every entry point.
    for (WORD slot : {WORD(0), WORD(MAX_ACTORS), WORD(NO_ACTOR), WORD(65535)}) {
        SetActorMotion(slot, 3);
        ChangeActorMotion(slot, 3);
        SetActorHitMotion(slot, 1);
        SetActorIdleMotion(slot);
        SetActorAttackMotion(slot);
        RefreshIdleMotion(slot);
        SeekMonsterMotion(slot);
        AdvancePlayerMotion(slot);
        AdvanceNpcMotion(slot);
        AdvanceMonsterMotion(slot);
        AdvanceActorEmotion(slot);
        UpdateAttackSpeedFactor(slot);
        EXPECT_EQ(GetAttackDuration(slot), 0);
        EXPECT_EQ(GetPlayerMotionFrames(slot, 0), 0);
        EXPECT_EQ(GetMonsterMotionHitFrames(slot, 0), 0);
    }
    // With the table pointer null, the calls must return at once. The pointer is put back so
    // TearDown frees the table allocated in SetUp.
    Actor* table = g_pActors;
    g_pActors = nullptr;
    UpdateActorMotions();
    SetActorMotion(1, 3);
    EXPECT_EQ(GetAttackDuration(1), 0);
    g_pActors = table;
}

// ---------------------------------------------------------------------------------------------
// Motion lengths and attack speed.

TEST_F(MotionTest, MotionLengthsCountDurationsPlusOneAndStopAtTheHitMoment) {
    // Each frame counts its duration + 1, and the sequence adds 1 at its end. {3, 5} gives 4 + 6 +
    // 1 = 11. A zero duration ends the sequence, and a sequence that fills 20 frames gets no extra
    // 1. Up to a 0x40 frame, the hit count takes the frames before it plus half its duration,
    // rounded down.
    CharacterSequence(body, 3, 0, {0});                 // a zero first frame: length 1
    CharacterSequence(body, 6, 0, {3, 5});              // 4 + 6 + 1
    CharacterSequence(body, 7, 0, {3, 5, 2}, {0, 0x40});  // to the hit: 4 + 5 / 2
    CharacterSequence(body, 20, 0, std::vector<WORD>(20, 1));  // 20 full frames, nothing more
    CharacterSequence(body, 22, 0, {9, 9, 9, 1}, {0, 0, 0, 0x40});  // hit at 30
    CharacterSequence(body, 23, 0, {29, 29});                       // 60 steps
    CharacterSequence(body, 3, 1, {50});  // other directions do not count
    CharacterSequence(head, 0, 0, {1});
    LoadPlayer();
    Actor& a = Place(70, ACTOR_KIND_PLAYER, 22);
    struct Case {
        int motion;
        int frames;
        int hit;
    };
    // Motion 22 {9, 9, 9, 1}: 10 + 10 + 10 + 2 + 1 = 33 frames, and the hit at 10 + 10 + 10 + 1 /
    // 2 = 30. Motions without body frames, or outside the table, count 1.
    const Case cases[] = {{3, 1, 1}, {6, 11, 11}, {7, 14, 6}, {20, 40, 40}, {22, 33, 30}, {23, 61, 61}, {0, 1, 1},
                          {29, 1, 1}, {30, 1, 1}, {-1, 1, 1}, {1000, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.motion);
        EXPECT_EQ(GetPlayerMotionFrames(70, c.motion), c.frames);
        EXPECT_EQ(GetPlayerMotionHitFrames(70, c.motion), c.hit);
    }
    a.m_abyLook[2] = 0;  // class 0 counts as class 1
    EXPECT_EQ(GetPlayerMotionFrames(70, 6), 11);
    a.m_abyLook[2] = 2;  // not loaded
    EXPECT_EQ(GetPlayerMotionFrames(70, 6), 0);
    a.m_abyLook[2] = 200;
    EXPECT_EQ(GetPlayerMotionHitFrames(70, 6), 0);
    a.m_abyLook[2] = kClass;

    // The actor is in motion 22, whose hit comes at step 30. A factor of 0.5 gives 30 / 1.5 = 20,
    // and a factor of 0 gives 30.
    a.m_fAttackSpeedFactor = 0.5f;
    EXPECT_EQ(GetAttackDuration(70), 20);
    a.m_fAttackSpeedFactor = 0.0f;
    EXPECT_EQ(GetAttackDuration(70), 30);
    a.m_fAttackSpeedFactor = -1.0f;  // never given by the speed rule: no endless delay
    EXPECT_EQ(GetAttackDuration(70), 0);

    // Motion 23 is 61 steps, a = 61 / 60; the interval i = 1000 / (speed x 10).
    struct Speed {
        int speed;
        float factor;
    };
    // Speed 200 gives i = 0.5 and factor a / i ≈ 2.033. Speed 100 gives i = 1 and factor ≈ 1.0167.
    // For 98, i ≈ 1.0204 and a / i ≈ 0.996, and the test expects 0, as for 0 and negative speeds.
    const Speed speeds[] = {{200, (61.0f / 60.0f) / 0.5f}, {100, 61.0f / 60.0f}, {98, 0.0f}, {0, 0.0f}, {-5, 0.0f}};
    for (const Speed& s : speeds) {
        SCOPED_TRACE(s.speed);
        a.m_iAttackSpeed = s.speed;
        // The factor is preset to 9, so a speed the update left untouched would show.
        a.m_fAttackSpeedFactor = 9.0f;
        UpdateAttackSpeedFactor(70);
        EXPECT_FLOAT_EQ(a.m_fAttackSpeedFactor, s.factor);
    }
    a.m_iAttackSpeed = 120;  // i = 0.8333: factor 1.0167 / 0.8333
    UpdateAttackSpeedFactor(70);
    EXPECT_NEAR(a.m_fAttackSpeedFactor, 1.22f, 0.001f);

    // The NPC is in motion 22 too, yet it has no attack duration and its factor is left alone.
    Actor& npcActor = Place(71, ACTOR_KIND_NPC, 22);
    npcActor.m_fAttackSpeedFactor = 0.25f;
    npcActor.m_iAttackSpeed = 500;
    EXPECT_EQ(GetAttackDuration(71), 0);
    UpdateAttackSpeedFactor(71);
    EXPECT_EQ(npcActor.m_fAttackSpeedFactor, 0.25f);  // NPCs unchanged
}

TEST_F(MotionTest, MonsterLengthsUseTheFirstLayerCarryingTheLeadFlag) {
    MonsterSequence(20, 0, 0, {5});
    // Layer 3 is the first layer with the lead flag, so it sets the length: {2, 2, 7} gives 3 + 3
    // + 8 + 1 = 15. Its hit frame gives 3 + 3 + 7 / 2 = 9. Layer 5's lead flag comes later and is
    // not used.
    MonsterSequence(20, 3, 0, {2, 2, 7}, {SPRITE_FLAG_LEAD, 0, SPRITE_FLAG_HIT});
    MonsterSequence(20, 5, 0, {1}, {SPRITE_FLAG_LEAD});
    MonsterSequence(20, 3, 2, {90}, {SPRITE_FLAG_LEAD});  // only direction 0 counts
    MonsterSequence(23, 1, 0, {59});                        // no lead flag: layer 0, which has none
    MonsterSequence(23, 0, 0, {29, 29});
    LoadMonster();
    Actor& a = Place(72, ACTOR_KIND_MONSTER, 20);
    a.m_iDir4 = 2;
    EXPECT_EQ(GetMonsterMotionFrames(72, 20), 3 + 3 + 8 + 1);
    EXPECT_EQ(GetMonsterMotionHitFrames(72, 20), 3 + 3 + 3);
    EXPECT_EQ(GetMonsterMotionFrames(72, 23), 61);
    // Duration 9 / (1 + 2) = 3. Speed 200 then gives the same factor as for the player, since
    // motion 23 is 61 steps here too.
    a.m_fAttackSpeedFactor = 2.0f;
    EXPECT_EQ(GetAttackDuration(72), 3);
    a.m_iAttackSpeed = 200;
    UpdateAttackSpeedFactor(72);
    EXPECT_FLOAT_EQ(a.m_fAttackSpeedFactor, (61.0f / 60.0f) / 0.5f);
    // Kind 499 has no set loaded, and kind 500 is past the table; both give 0.
    a.m_wModel = 499;  // a kind without a loaded set
    EXPECT_EQ(GetMonsterMotionFrames(72, 20), 0);
    a.m_wModel = 500;
    EXPECT_EQ(GetMonsterMotionHitFrames(72, 20), 0);
}

// ---------------------------------------------------------------------------------------------
// The emotion overlay.

TEST_F(MotionTest, EmotionEndsWithTrackZeroWhileTheOtherTracksLoop) {
    struct Case {
        const char* name;
        std::vector<WORD> lead;
        int endsIn;
    };
    // The expected counts follow this pattern: moving track 0 onto a frame of duration 0 ends it
    // at once, while running past the last frame ends it one update later. For {5, 5, 5}, updates
    // 5, 10 and 15 reach frames 1, 2 and 3, and the end comes on update 16. Twenty frames end
    // exactly on update 20.
    const Case cases[] = {
        {"three frames, no fourth: ends one frame later", {5, 5, 5}, 16},
        {"a fourth frame of duration 0 ends it at once", {5, 5, 5, 0}, 15},
        {"only the next frame's zero duration ends it", {0, 5}, 7},
        {"twenty frames end at the twentieth", std::vector<WORD>(20, 1), 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh set per case, loaded after its sequences, so the globals point into this case's
        // vectors.
        emotion = FixtureSet(SPRITE_ENTRIES_EMOTION);
        emotion.Sequence(EmotionSpriteEntry(24, 0, 0), c.lead);
        emotion.Sequence(EmotionSpriteEntry(24, 1, 0), {2, 2});
        // Track 3 is {1, 0, 1}. Reaching its zero frame wraps it to 0, so its frame never rises
        // above 0. Track 1 {2, 2} loops between frames 0 and 1.
        emotion.Sequence(EmotionSpriteEntry(24, 3, 0), {1, 0, 1});  // wraps at the zero duration
        LoadEmotion();
        Actor& a = Place(80, ACTOR_KIND_PLAYER, 0);
        a.m_bActive = 0;  // the overlay runs for leaving actors too
        a.m_iEmotion = 24;
        memset(a.m_aiEmotionFrame, 0, sizeof a.m_aiEmotionFrame);
        memset(a.m_aiEmotionTime, 0, sizeof a.m_aiEmotionTime);
        int frame = 0;
        int track1Max = 0;
        int track3Max = 0;
        // The cap of 100 updates makes an emotion that never ends fail the count instead of
        // hanging the test.
        while (a.m_iEmotion != 0 && frame < 100) {
            UpdateActorMotions();
            ++frame;
            track1Max = std::max(track1Max, a.m_aiEmotionFrame[1]);
            track3Max = std::max(track3Max, a.m_aiEmotionFrame[3]);
            EXPECT_LE(a.m_aiEmotionFrame[2], 0);  // no frames on track 2: stays at 0
        }
        EXPECT_EQ(frame, c.endsIn);
        EXPECT_EQ(a.m_aiEmotionFrame[0], 0);
        EXPECT_EQ(a.m_aiEmotionTime[0], 0);
        if (c.endsIn > 4) {
            EXPECT_EQ(track1Max, 1);
            EXPECT_EQ(track3Max, 0);
        }
    }
}

TEST_F(MotionTest, EmotionOutsideTheSetOrWithoutTheSetEnds) {
    emotion.Sequence(EmotionSpriteEntry(1, 0, 0), {3});
    struct Case {
        const char* name;
        int emotion;
        int frame0;
        bool loaded;
        bool ends;
    };
    // Emotion 1, with one frame of 3 on track 0, keeps running, and its track time becomes 1. An
    // emotion past the set, an unloaded set, a track-0 frame outside 0 to 19, or an emotion
    // without frames each end it, setting m_iEmotion to 0.
    const Case cases[] = {
        {"first emotion runs", 1, 0, true, false},     {"emotion 25", 25, 0, true, true},
        {"emotion 1000", 1000, 0, true, true},         {"set not loaded", 1, 0, false, true},
        {"track frame 20", 1, 20, true, true},         {"track frame -3", 1, -3, true, true},
        {"an emotion without frames", 2, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.loaded) LoadEmotion();
        else g_pEmotionIndex = nullptr, g_pEmotionFrames = nullptr;
        Actor& a = Place(81, ACTOR_KIND_MONSTER, 0);
        a.m_iEmotion = c.emotion;
        a.m_aiEmotionFrame[0] = c.frame0;
        a.m_aiEmotionTime[0] = 0;
        AdvanceActorEmotion(81);
        EXPECT_EQ(a.m_iEmotion == 0, c.ends);
        if (!c.ends) {
            EXPECT_EQ(a.m_aiEmotionTime[0], 1);
        }
    }
    // A negative emotion is no emotion: left as it is.
    Actor& a = Place(82, ACTOR_KIND_MONSTER, 0);
    // The actor has a negative emotion, and a full update must leave the value unchanged.
    a.m_iEmotion = -4;
    UpdateActorMotions();
    EXPECT_EQ(a.m_iEmotion, -4);
}

}  // namespace
