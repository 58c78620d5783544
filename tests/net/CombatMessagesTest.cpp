// The combat and skill-effect messages: skill-effect damage, heals and their bursts, melee hits
// queued on the target, motion lists, the target lock's end, casting circles, emotions,
// appearance changes, deaths and revivals and ranged attacks, each fed inside a block, with the
// bounds that refuse a message or skip an entry.
#include <gtest/gtest.h>

#include <vector>

#include "common/Random.h"
#include "common/Settings.h"
#include "engine/graphics/Colour.h"
#include "engine/graphics/Particles.h"
#include "net/GameMessages.h"
#include "net/Requests.h"
#include "tests/net/GameMessageFixture.h"
#include "world/Actors.h"
#include "world/DataTables.h"
#include "world/Motion.h"
#include "world/Movement.h"

namespace {

using gamemsgtest::Block;

// One target entry of a skill effect, written by SkillEffect as four little words in this order, 8
// bytes per target.
struct Target {
    WORD id, value, delay, hits;
};

// Writes message 230: a fixed header, a count byte, then the targets. A count of -1 writes the
// real number of targets; any other count is written as given, so a test can claim more targets
// than the block carries, as the two-for-one case below does.
Block& SkillEffect(Block& b, const std::vector<Target>& targets, int count = -1) {
    b.Code(230).U16(7).U16(100).U16(10).U16(20).U16(500).U8(3);
    b.U8((BYTE)(count < 0 ? targets.size() : count));
    for (const Target& t : targets) b.U16(t.id).U16(t.value).U16(t.delay).U16(t.hits);
    return b;
}

// Message 231: kind, flags, the healed actor's id, the source actor's id, a zero word, then the
// amount. The tests compare the source with the own actor's id to decide on the gauge.
Block& Burst(Block& b, WORD kind, WORD flags, WORD healed, WORD source, WORD amount) {
    return b.Code(231).U16(kind).U16(flags).U16(healed).U16(source).U16(0).U16(amount);
}

// Message 232: attacker and target ids, the attack kind, a grade byte, a zero pad byte, effect
// flags and the damage.
Block& Attack(Block& b, WORD attacker, WORD target, WORD kind, BYTE grade, WORD flags, WORD damage) {
    return b.Code(232).U16(attacker).U16(target).U16(kind).U8(grade).U8(0).U16(flags).U16(damage);
}

// Message 235: caster, target (0 in the ground-point and self cases), skill, level, circle kind, a
// zero pad byte, the ground point x and y, then progress and total of the cast.
Block& Cast(Block& b, WORD caster, WORD target, BYTE skill, BYTE level, BYTE kind, WORD x, WORD y, WORD progress,
            WORD total) {
    return b.Code(235).U16(caster).U16(target).U8(skill).U8(level).U8(kind).U8(0).U16(x).U16(y).U16(progress).U16(
        total);
}

// Message 239: the actor id, the 8 look bytes copied as the actor's appearance, and a trailing
// zero word.
Block& Equipment(Block& b, WORD id, const BYTE look[8]) {
    return b.Code(239).U16(id).Bytes(look, 8).U16(0);
}

// Message 284: attacker, a 16-bit count, a 12-byte missile block, then 8 bytes per target (id, the
// word 10, a zero dword). Passing a count writes it unchanged, so a count and target list that
// disagree can be built.
Block& Ranged(Block& b, WORD attacker, const std::vector<WORD>& targets, int count = -1) {
    b.Code(284).U16(attacker).U16((WORD)(count < 0 ? targets.size() : count));
    const BYTE missile[12] = {0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    b.Bytes(missile, sizeof missile);
    for (WORD id : targets) b.U16(id).U16(10).U32(0);
    return b;
}

// Request listener that records window opens; the own-death test reads `opened` to count how often
// the options window opened.
class RecordingWindows : public RequestListener {
public:
    // Ids outside 0–47 report closed instead of reading outside `open`.
    int IsWindowOpen(int id) override { return id >= 0 && id < 48 && open[id]; }
    void CloseWindow(int id) override { open[id] = 0; }
    void OpenWindow(int id) override {
        open[id] = 1;
        // Every open is appended in order, so a second open of the same window would show as a
        // duplicate entry.
        opened.push_back(id);
    }
    void GiveTextInputToChat() override {}
    int ReadTradeMoney() override { return 0; }
    void ForgetItemDescription() override {}
    int open[48] = {};
    std::vector<int> opened;
};

// Counts the effect manager's used particle slots; g_pEffectManager must be non-null, which the
// burst test sees to before calling it.
int UsedParticles() {
    int n = 0;
    for (const ParticleSlot& s : g_pEffectManager->m_aSlot) n += s.m_bUsed ? 1 : 0;
    return n;
}

// Adds a zeroed skill table, the window listener and known walk values on top of the shared
// game-message fixture; TearDown undoes them in reverse order.
class CombatMessagesTest : public gamemsgtest::GameMessageTest {
protected:
    void SetUp() override {
        // The base SetUp runs first so its world state exists before this fixture changes globals.
        GameMessageTest::SetUp();
        savedSkills = g_pSkillData;
        // g_pSkillData points into this vector's buffer, so it must not be reassigned or resized
        // after this line while the pointer is in use.
        skills.assign(SKILL_COUNT, SkillData{});
        g_pSkillData = skills.data();
        // Registers the window listener so an own death's window request is recorded rather than
        // lost.
        SetRequestListener(&windows);
        // Non-default values so the tests can see the own motion entry reset the marker to 0 and
        // message 234 reset slot and kind to -1 and 0.
        g_iMoveMarkerTime = 40;
        g_iWalkTargetSlot = 12;
        g_iWalkTargetKind = 3;
    }
    void TearDown() override {
        // Cleared before the fixture and its listener member are destroyed, so no dangling
        // listener stays registered.
        SetRequestListener(nullptr);
        g_pSkillData = savedSkills;
        g_iMoveMarkerTime = 0;
        g_iWalkTargetSlot = -1;
        g_iWalkTargetKind = 0;
        GameMessageTest::TearDown();
    }
    // A skill record's flags, colour and the circle size of a level.
    void SetSkill(BYTE skill, WORD flags, BYTE colour) {
        // Writes the raw record bytes: flags low byte first, then one 16-bit circle size per level
        // 0–15 as 10 + level, so level 3 reads 13 and level 15 reads 25.
        BYTE* r = reinterpret_cast<BYTE*>(&skills[skill]);
        r[SKILL_FLAGS_OFFSET] = (BYTE)flags;
        r[SKILL_FLAGS_OFFSET + 1] = (BYTE)(flags >> 8);
        r[SKILL_CIRCLE_COLOUR_OFFSET] = colour;
        for (int level = 0; level < 16; ++level) {
            const WORD size = (WORD)(10 + level);
            r[SKILL_CIRCLE_SIZE_OFFSET + 2 * level] = (BYTE)size;
            r[SKILL_CIRCLE_SIZE_OFFSET + 2 * level + 1] = (BYTE)(size >> 8);
        }
    }
    // Places an actor through the base fixture and sets its HP and maximum HP.
    Actor& Fighter(WORD slot, WORD id, WORD hp, WORD maxHp, float x = 100.0f, float y = 100.0f) {
        Actor& a = Place(slot, id, x, y);
        a.m_wHp = hp;
        a.m_wMaxHp = maxHp;
        return a;
    }
    // A chat message after the one under test shows whether the walk went on past it.
    static void Then(Block& b) { b.Chat(3, "after"); }
    // True only when the last recorded chat call is the "after" text, meaning the block was read
    // past the message under test.
    bool WalkWentOn() const { return !chat.calls.empty() && chat.calls.back().text == "after"; }

    std::vector<SkillData> skills;
    SkillData* savedSkills = nullptr;
    RecordingWindows windows;
};

// ---- 230 skill effect -------------------------------------------------------------------------

TEST_F(CombatMessagesTest, SkillEffectLowersHpByDamageTimesHitsAndShowsGauges) {
    Actor& a = Fighter(10, 110, 1000, 1000);
    Actor& b = Fighter(11, 111, 300, 1000);      // HP equal to the damage: the death comes apart
    Actor& c = Fighter(12, 112, 1000, 1000);     // 257 x 256 passes 16 bits: never wrapped
    Actor& d = Fighter(13, 113, 500, 1000);      // damage 0: skipped
    Block blk;
    // 110 takes 30 × 3 = 90 and drops to 910; 111's damage 300 equals its HP so HP stays; 112's
    // 257 × 256 = 65792 overflows 16 bits so HP is left; 113's zero damage is skipped with no
    // gauge; ids 4000 and 6000 find no actor and are skipped.
    SkillEffect(blk, {{110, 30, 0, 3}, {111, 100, 0, 3}, {112, 257, 0, 256}, {113, 0, 0, 5}, {4000, 9, 0, 1},
                      {6000, 9, 0, 1}});
    Then(blk);
    // Apply returns the bytes consumed; the full size means every message in the block was read.
    EXPECT_EQ(blk.Apply(), blk.size());
    EXPECT_TRUE(WalkWentOn());
    EXPECT_EQ(a.m_wHp, 910);
    EXPECT_EQ(b.m_wHp, 300);
    EXPECT_EQ(c.m_wHp, 1000);
    EXPECT_EQ(d.m_wHp, 500);
    EXPECT_EQ(a.m_bShowGauge, 1);
    EXPECT_EQ(b.m_bShowGauge, 1);
    EXPECT_EQ(c.m_bShowGauge, 1);
    EXPECT_EQ(d.m_bShowGauge, 0);
}

TEST_F(CombatMessagesTest, SkillEffectWithMoreThan24TargetsIsConsumedAndSkipped) {
    Actor& a = Fighter(10, 110, 1000, 1000);
    // 25 entries, one over the 24 limit: the message is still consumed so the block goes on, but
    // no target is applied.
    std::vector<Target> many(25, Target{110, 10, 0, 1});
    Block blk;
    SkillEffect(blk, many);
    Then(blk);
    EXPECT_EQ(blk.Apply(), blk.size());
    EXPECT_TRUE(WalkWentOn());
    EXPECT_EQ(a.m_wHp, 1000);
    EXPECT_EQ(a.m_bShowGauge, 0);
    // 24 targets are applied.
    Block ok;
    // Exactly 24 entries of 10 damage each lower HP by 240.
    SkillEffect(ok, std::vector<Target>(24, Target{110, 10, 0, 1}));
    EXPECT_EQ(ok.Apply(), ok.size());
    EXPECT_EQ(a.m_wHp, 1000 - 240);
}

TEST_F(CombatMessagesTest, SkillEffectCutOrOutOfPlayAppliesNothing) {
    Actor& a = Fighter(10, 110, 1000, 1000);
    {
        Block blk;
        // A cut message makes Apply return 0: the whole block is refused and neither entry is
        // applied.
        SkillEffect(blk, {{110, 30, 0, 1}, {110, 30, 0, 1}}).Cut(1);
        EXPECT_EQ(blk.Apply(), 0u);
    }
    {
        Block blk;  // a count naming more targets than the block carries
        // The count says 2 but only one target's bytes follow, so the count is checked against the
        // bytes before any entry is applied.
        SkillEffect(blk, {{110, 30, 0, 1}}, 2);
        EXPECT_EQ(blk.Apply(), 0u);
    }
    {
        // Outside STATE_PLAY the message is refused; the state is put back so the checks after
        // this block run in play.
        g_iGameState = 0;
        Block blk;
        SkillEffect(blk, {{110, 30, 0, 1}});
        EXPECT_EQ(blk.Apply(), 0u);
        g_iGameState = STATE_PLAY;
    }
    EXPECT_EQ(a.m_wHp, 1000);
    EXPECT_EQ(a.m_bShowGauge, 0);
}

// ---- 231 burst --------------------------------------------------------------------------------

TEST_F(CombatMessagesTest, BurstHealsUpToTheMaximumAndShowsTheGaugeOnlyForTheOwnSource) {
    // Own actor id 50, so the burst's source can be compared against it.
    PlaceOwn(1, 50, 0, 0);
    Actor& a = Fighter(10, 110, 900, 1000);
    Block blk;
    // Source 77 is not the own actor: 900 + 60 = 960 with no gauge.
    Burst(blk, 99, 0, 110, 77, 60);
    EXPECT_EQ(blk.Apply(), blk.size());
    EXPECT_EQ(a.m_wHp, 960);
    EXPECT_EQ(a.m_bShowGauge, 0);
    Block own;
    // Source 50 is the own actor, so the gauge shows; 900 + 65535 is clamped to the maximum of
    // 1000 instead of wrapping.
    Burst(own, 99, 0, 110, 50, 65535);
    EXPECT_EQ(own.Apply(), own.size());
    EXPECT_EQ(a.m_wHp, 1000);
    EXPECT_EQ(a.m_bShowGauge, 1);
    // An unknown actor is skipped; a cut burst is refused.
    Block unknown;
    // Id 5700 has no actor: the entry is skipped and the following chat message is still read.
    Burst(unknown, 99, 0, 5700, 50, 10);
    Then(unknown);
    EXPECT_EQ(unknown.Apply(), unknown.size());
    EXPECT_TRUE(WalkWentOn());
    // HP set low so a wrongly applied cut burst would change it.
    a.m_wHp = 10;
    Block cut;
    Burst(cut, 99, 0, 110, 50, 10).Cut(1);
    EXPECT_EQ(cut.Apply(), 0u);
    EXPECT_EQ(a.m_wHp, 10);
}

TEST_F(CombatMessagesTest, BurstFlagsAddTheirEmittersOnlyWithParticlesOn) {
    Fighter(10, 110, 10, 1000);
    CEffectManager* saved = g_pEffectManager;
    // A fresh manager with texture 0 marked loaded, so emitters can add particles; the old manager
    // is restored at the end.
    g_pEffectManager = new CEffectManager(nullptr);
    g_pEffectManager->m_abTexLoaded[0] = 1;
    const BOOL savedParticle = g_bEnableParticle;
    // Fixed seed so each run draws the same values.
    InitRandom(7);
    struct Case {
        BOOL particles;
        WORD flags;
        int particlesAdded;
    } cases[] = {{1, 0x0, 0}, {1, 0x1, 5}, {1, 0x2, 8}, {1, 0x4, 5}, {1, 0x8, 5}, {1, 0xF, 23}, {0, 0xF, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // Emptied per case so each count covers only its own burst.
        g_pEffectManager->Clear();
        g_bEnableParticle = c.particles;
        Block blk;
        Burst(blk, 99, c.flags, 110, 0, 1);
        EXPECT_EQ(blk.Apply(), blk.size());
        EXPECT_EQ(UsedParticles(), c.particlesAdded);
    }
    g_bEnableParticle = savedParticle;
    delete g_pEffectManager;
    g_pEffectManager = saved;
}

// ---- 232 attack -------------------------------------------------------------------------------

TEST_F(CombatMessagesTest, AttackQueuesTheHitAndLowersHp) {
    // Target 10 units to the attacker's right, so the attacker turns to Angle2D(10, 0).
    Actor& attacker = Fighter(10, 110, 100, 100, 100.0f, 100.0f);
    Actor& target = Fighter(11, 111, 500, 500, 110.0f, 100.0f);
    // A running move, to see which attack kinds stop it.
    attacker.m_fMoveTime2 = 7.0f;
    Block blk;
    Attack(blk, 110, 111, 2, 3, 0x5, 40);
    EXPECT_EQ(blk.Apply(), blk.size());
    const ActorHitPopup& h = target.m_aHitPopup[0];
    // The first free hit entry takes the hit, delayed by GetAttackDuration(10) plus 15.
    EXPECT_EQ(h.m_iDelay, GetAttackDuration(10) + 15);
    EXPECT_EQ(h.m_wAttacker, 10);
    EXPECT_EQ(h.m_byAttackKind, 2);
    EXPECT_EQ(h.m_byGrade, 3);
    EXPECT_EQ(h.m_wEffectFlags, 0x5);
    EXPECT_EQ(h.m_iDamage, 40);
    // 500 − 40 = 460, lowered at once while the popup waits.
    EXPECT_EQ(target.m_wHp, 460);
    EXPECT_EQ(attacker.m_fMoveTime2, 7.0f);  // kind 2 does not stop the attacker
    EXPECT_FLOAT_EQ(attacker.m_fFacing, Angle2D(10.0f, 0.0f));
    EXPECT_EQ(target.m_bShowGauge, 0);  // not the own attacker

    // Kind 0 stops the attacker toward its target; the next free entry takes the hit, which
    // shows however short the attack.
    Block melee;
    // Damage 500 against HP 460: HP not above the damage is left for the death message, and the
    // hit lands in entry 1 since entry 0 is still waiting.
    Attack(melee, 110, 111, 0, 1, 0, 500);
    EXPECT_EQ(melee.Apply(), melee.size());
    EXPECT_EQ(attacker.m_fMoveTime2, 0.0f);
    EXPECT_EQ(attacker.m_fTargetX, 110.0f);
    EXPECT_EQ(attacker.m_fTargetY, 100.0f);
    EXPECT_GE(target.m_aHitPopup[1].m_iDelay, 1);
    EXPECT_EQ(target.m_wHp, 460);  // HP not above the damage stays
}

TEST_F(CombatMessagesTest, AttackOnAFullHitQueueOnlyTurnsTheAttacker) {
    // Own attacker, so its target's gauge is shown.
    PlaceOwn(10, 110, 100.0f, 100.0f);
    Actor& attacker = g_pActors[10];
    Actor& target = Fighter(11, 111, 500, 500, 100.0f, 120.0f);
    // Every hit entry busy: the attack finds no free entry, so HP and the queue stay unchanged.
    for (ActorHitPopup& h : target.m_aHitPopup) h.m_iDelay = 9;
    Block blk;
    Attack(blk, 110, 111, 3, 1, 0, 40);
    EXPECT_EQ(blk.Apply(), blk.size());
    EXPECT_EQ(target.m_wHp, 500);
    for (const ActorHitPopup& h : target.m_aHitPopup) EXPECT_EQ(h.m_iDelay, 9);
    // Target 20 units ahead on y, so the turn is Angle2D(0, 20) even with no hit queued.
    EXPECT_FLOAT_EQ(attacker.m_fFacing, Angle2D(0.0f, 20.0f));
    EXPECT_EQ(target.m_bShowGauge, 1);  // the own attacker shows its target's gauge
    // An unknown target skips the message; a cut one is refused.
    Block unknown;
    // Target id 999 has no actor: the message is skipped, not refused.
    Attack(unknown, 110, 999, 3, 1, 0, 40);
    Then(unknown);
    EXPECT_EQ(unknown.Apply(), unknown.size());
    EXPECT_TRUE(WalkWentOn());
    Block cut;
    Attack(cut, 110, 111, 3, 1, 0, 40).Cut(1);
    EXPECT_EQ(cut.Apply(), 0u);
}

// ---- 233 motion list, 234 clear target ----------------------------------------------------------

TEST_F(CombatMessagesTest, MotionListSetsMotionsAndOnlyTheOwnEntryPutsTheWalkSignOut) {
    Actor& m = Place(10, 110, 0, 0);
    Block blk;
    // A 32-bit count, then id and motion pairs; ids 4000 and 7000 find no actor and are skipped.
    blk.Code(233).U32(3).U16(110).U16(MOTION_WALK).U16(4000).U16(MOTION_WALK).U16(7000).U16(MOTION_WALK);
    EXPECT_EQ(blk.Apply(), blk.size());
    EXPECT_EQ(m.m_byMotion, MOTION_WALK);
    // No own actor, and unknown ids: the sign stays.
    EXPECT_EQ(g_iMoveMarkerTime, 40);
    // Own actor id 50; an entry for another id still leaves the marker at 40.
    PlaceOwn(1, 50, 0, 0);
    Block other;
    other.Code(233).U32(1).U16(110).U16(MOTION_STAND);
    other.Apply();
    EXPECT_EQ(g_iMoveMarkerTime, 40);
    Block own;
    // Only an entry naming the own actor resets the move marker to 0.
    own.Code(233).U32(1).U16(50).U16(MOTION_SIT);
    EXPECT_EQ(own.Apply(), own.size());
    EXPECT_EQ(g_iMoveMarkerTime, 0);
    EXPECT_EQ(g_pActors[1].m_byMotion, MOTION_SIT);
}

TEST_F(CombatMessagesTest, MotionListDeathKeepsADyingMonsterAndCutListsApplyNothing) {
    Actor& m = Place(10, 110, 0, 0);
    Block blk;
    // A monster entering death keeps MOTION_DEATH once marked dead; a second death entry leaves
    // it.
    blk.Code(233).U32(1).U16(110).U16(MOTION_DEATH);
    EXPECT_EQ(blk.Apply(), blk.size());
    EXPECT_EQ(m.m_byMotion, MOTION_DEATH);
    m.m_bDead = 1;
    Block again;
    again.Code(233).U32(1).U16(110).U16(MOTION_DEATH);
    again.Apply();
    EXPECT_EQ(m.m_byMotion, MOTION_DEATH);
    // Each entry is 4 bytes and one entry is present: 2 needs 8 bytes; 0x40000001 × 4 wraps to 4
    // in 32 bits and would match the one entry if multiplied unchecked; 0xFFFFFFFF is far past the
    // block.
    for (DWORD count : {2u, 0x40000001u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(count);
        Block cut;
        cut.Code(233).U32(count).U16(110).U16(MOTION_WALK);
        EXPECT_EQ(cut.Apply(), 0u);
        EXPECT_EQ(m.m_byMotion, MOTION_DEATH);
    }
}

TEST_F(CombatMessagesTest, ClearTargetEndsTheTargetLock) {
    Block blk;
    // Message 234 has no body after its code.
    blk.Code(234);
    Then(blk);
    EXPECT_EQ(blk.Apply(), blk.size());
    EXPECT_TRUE(WalkWentOn());
    EXPECT_EQ(g_iWalkTargetSlot, -1);
    EXPECT_EQ(g_iWalkTargetKind, 0);
}

// ---- 235 cast, 237 circle end ------------------------------------------------------------------

TEST_F(CombatMessagesTest, CastAtAGroundPointGrowsACircleThere) {
    // Flags 0x200 and 0x100, circle colour 4.
    SetSkill(9, 0x200 | 0x100, 4);
    Actor& c = Fighter(10, 110, 1, 1, 100.0f, 100.0f);
    Block blk;
    // Caster at (100, 100), ground point (100, 130): the circle centres there, faces Angle2D(0,
    // 30), and level 3 gives size 10 + 3 = 13.
    Cast(blk, 110, 0, 9, 3, 8, 100, 130, 2, 10);
    EXPECT_EQ(blk.Apply(), blk.size());
    EXPECT_FLOAT_EQ(c.m_vCircleCentre[0], 100.0f);
    EXPECT_FLOAT_EQ(c.m_vCircleCentre[1], 130.0f);
    EXPECT_FLOAT_EQ(c.m_fCircleTargetSize, 13.0f);
    EXPECT_EQ(c.m_byCircleColour, 4);
    EXPECT_FLOAT_EQ(c.m_fFacing, Angle2D(0.0f, 30.0f));
    EXPECT_FLOAT_EQ(c.m_fCircleElapsed, 2.0f);
    EXPECT_FLOAT_EQ(c.m_fCircleTotal, 10.0f);
    EXPECT_EQ(c.m_byCircleType, 8);
    EXPECT_EQ(c.m_byMotion, MOTION_CAST);
    // A level past the record's 15 takes level 15's size.
    Block high;
    // Level 200 clamps to level 15's size, 10 + 15 = 25.
    Cast(high, 110, 0, 9, 200, 8, 100, 130, 2, 10);
    EXPECT_EQ(high.Apply(), high.size());
    EXPECT_FLOAT_EQ(c.m_fCircleTargetSize, 25.0f);
}

TEST_F(CombatMessagesTest, CastOnATargetLinksItAndKeepsTheKindOnlyWithTheFlag) {
    // No flags: kind 3 is dropped to 0 and the circle links to the target.
    SetSkill(5, 0, 2);
    Actor& c = Fighter(10, 110, 1, 1, 100.0f, 100.0f);
    // Target 20 units to the caster's left, so facing is Angle2D(−20, 0).
    Fighter(11, 111, 1, 1, 80.0f, 100.0f);
    Block blk;
    Cast(blk, 110, 111, 5, 1, 3, 0, 0, 0, 10);
    EXPECT_EQ(blk.Apply(), blk.size());
    EXPECT_EQ(c.m_wCircleLinked, 11);
    EXPECT_EQ(c.m_byCircleType, 0);
    EXPECT_FLOAT_EQ(c.m_fCircleTargetSize, 5.0f);
    EXPECT_EQ(c.m_byCircleColour, 2);
    EXPECT_FLOAT_EQ(c.m_fFacing, Angle2D(-20.0f, 0.0f));
    // On the caster itself.
    SetSkill(6, 0x100, 1);
    Block self;
    Cast(self, 110, 0, 6, 1, 6, 0, 0, 0, 10);
    self.Apply();
    EXPECT_EQ(c.m_wCircleLinked, 10);
    EXPECT_EQ(c.m_byCircleType, 6);
}

TEST_F(CombatMessagesTest, CastWithProgressAtItsEndStartsNoCast) {
    SetSkill(9, 0x2, 4);
    Actor& c = Fighter(10, 110, 1, 1, 100.0f, 100.0f);
    Block blk;
    // Progress 10 of total 10: the circle takes level 1's size 11 at the caster, the total stays 0
    // and no cast motion starts.
    Cast(blk, 110, 0, 9, 1, 8, 0, 0, 10, 10);
    EXPECT_EQ(blk.Apply(), blk.size());
    EXPECT_FLOAT_EQ(c.m_vCircleCentre[0], 100.0f);
    EXPECT_FLOAT_EQ(c.m_vCircleCentre[2], 5.5f);
    EXPECT_FLOAT_EQ(c.m_fCircleTargetSize, 11.0f);
    EXPECT_FLOAT_EQ(c.m_fCircleTotal, 0.0f);
    EXPECT_EQ(c.m_byMotion, MOTION_STAND);
}

TEST_F(CombatMessagesTest, CastOfAnUnknownSkillOrCutIsRefused) {
    Actor& c = Fighter(10, 110, 1, 1);
    // Skills 128 and 255 are refused, so the whole block returns 0.
    for (BYTE skill : {(BYTE)128, (BYTE)255}) {
        Block blk;
        Cast(blk, 110, 0, skill, 1, 6, 0, 0, 0, 10);
        EXPECT_EQ(blk.Apply(), 0u);
    }
    Block cut;
    Cast(cut, 110, 0, 5, 1, 6, 0, 0, 0, 10).Cut(1);
    EXPECT_EQ(cut.Apply(), 0u);
    EXPECT_EQ(c.m_byMotion, MOTION_STAND);
    EXPECT_FLOAT_EQ(c.m_fCircleTotal, 0.0f);
    EXPECT_FLOAT_EQ(c.m_fCircleTargetSize, 0.0f);
}

TEST_F(CombatMessagesTest, CircleEndClearsTheCircleAndEndsOnlyTheCastMotion) {
    Actor& c = Fighter(10, 110, 1, 1);
    c.m_fCircleTotal = 10.0f;
    c.m_fCircleElapsed = 3.0f;
    c.m_byCircleType = 8;
    c.m_wCircleLinked = 10;
    c.m_byMotion = MOTION_CAST;
    Block blk;
    // Message 237: actor id and a zero word.
    blk.Code(237).U16(110).U16(0);
    EXPECT_EQ(blk.Apply(), blk.size());
    EXPECT_FLOAT_EQ(c.m_fCircleTotal, 0.0f);
    EXPECT_FLOAT_EQ(c.m_fCircleElapsed, 0.0f);
    EXPECT_EQ(c.m_byCircleType, 0);
    EXPECT_EQ(c.m_wCircleLinked, NO_ACTOR);
    EXPECT_EQ(c.m_byMotion, MOTION_STAND);
    // A second circle end leaves a non-cast motion as it is.
    c.m_byMotion = MOTION_WALK;
    blk.Apply();
    EXPECT_EQ(c.m_byMotion, MOTION_WALK);
}

// ---- 238 emotion, 239 equipment ----------------------------------------------------------------

TEST_F(CombatMessagesTest, EmotionStartsAgainWhateverItsNumberAndTheBlockGoesOn) {
    Actor& a = Fighter(10, 110, 1, 1);
    // The emotion sprites hold 24 rows; one past them, or the largest byte, is taken all the
    // same (the overlay finds no frame for it), and the message behind it is applied.
    for (BYTE emotion : {BYTE(24), BYTE(25), BYTE(255)}) {
        SCOPED_TRACE(testing::Message() << "emotion " << (int)emotion);
        a.m_iEmotion = 2;
        // Nonzero frames and timers, so the reset to 0 by message 238 is visible.
        for (int t = 0; t < ACTOR_EMOTION_TRACKS; ++t) a.m_aiEmotionFrame[t] = a.m_aiEmotionTimer[t] = 5;
        chat.calls.clear();
        Block blk;
        blk.Code(238).U16(110).U8(emotion).U8(0);
        Then(blk);
        EXPECT_EQ(blk.Apply(), blk.size());
        EXPECT_TRUE(WalkWentOn());
        EXPECT_EQ(a.m_iEmotion, emotion);
        for (int t = 0; t < ACTOR_EMOTION_TRACKS; ++t) {
            EXPECT_EQ(a.m_aiEmotionFrame[t], 0);
            EXPECT_EQ(a.m_aiEmotionTimer[t], 0);
        }
    }
}

TEST_F(CombatMessagesTest, EquipmentSetsLookBadgesAndTheRiderMotions) {
    Actor& a = Place(10, 110, 0, 0, ACTOR_KIND_PLAYER);
    // Look bytes that give badges 140 and 145; the last byte 5 is a rider, so the motion becomes
    // the mounted stand.
    const BYTE mounted[8] = {3, 0, 35, 0, 168, 0, 0, 5};
    Block blk;
    Equipment(blk, 110, mounted);
    EXPECT_EQ(blk.Apply(), blk.size());
    EXPECT_EQ(memcmp(a.m_abyLook, mounted, 8), 0);
    EXPECT_EQ(a.m_aBadge[0].m_iNumber, 140);
    EXPECT_EQ(a.m_aBadge[1].m_iNumber, 145);
    EXPECT_EQ(a.m_byMotion, MOTION_MOUNT_STAND);
    // Rider byte 0 and no badge-giving bytes: back to MOTION_STAND with both badges cleared.
    const BYTE plain[8] = {3, 0, 2, 0, 1, 0, 0, 0};
    Block off;
    Equipment(off, 110, plain);
    EXPECT_EQ(off.Apply(), off.size());
    EXPECT_EQ(a.m_byMotion, MOTION_STAND);
    EXPECT_EQ(a.m_aBadge[0].m_iNumber, 0);
    EXPECT_EQ(a.m_aBadge[1].m_iNumber, 0);
    // A dead actor keeps its death under a rider.
    a.m_bDead = 1;
    a.m_byMotion = MOTION_DEATH;
    // Reassigned to an empty block so the old messages are not applied again.
    Equipment(off = Block(), 110, mounted);
    off.Apply();
    EXPECT_EQ(a.m_byMotion, MOTION_DEATH);
}

TEST_F(CombatMessagesTest, EquipmentPastTheSpriteTablesIsTakenAsSent) {
    Actor& a = Place(10, 110, 0, 0, ACTOR_KIND_PLAYER);
    // Each look is stored as sent; the emotion message after it shows the block was read through.
    const BYTE past[][8] = {{30, 0, 2, 0, 0, 0, 0, 0},
                            {0, 0, 38, 0, 0, 0, 0, 0},
                            {0, 0, 2, 0, 0, 0, 0, 64},
                            {255, 255, 255, 255, 255, 255, 255, 255}};
    for (const auto& look : past) {
        Block blk;
        Equipment(blk, 110, look);
        blk.Code(238).U16(110).U8(3).U8(0);  // the message behind it is still read
        EXPECT_EQ(blk.Apply(), blk.size());
        EXPECT_EQ(memcmp(a.m_abyLook, look, 8), 0);
        EXPECT_EQ(a.m_iEmotion, 3);
        a.m_iEmotion = 0;
    }
    // Rider 64 or 255 still counts as mounted: the motion follows the byte, the layer is skipped.
    EXPECT_EQ(a.m_byMotion, MOTION_MOUNT_STAND);
}

// ---- 240 death ---------------------------------------------------------------------------------

TEST_F(CombatMessagesTest, DeathWaitsForPendingHitsAndRevivalStandsUp) {
    Actor& a = Place(10, 110, 0, 0, ACTOR_KIND_PLAYER);
    // Shown before death so its clearing can be seen.
    a.m_bShowGauge = 1;
    Actor& b = Fighter(11, 111, 1, 1);
    // A pending hit on b keeps it standing: its death sets the flag but waits to change the
    // motion.
    b.m_aHitPopup[3].m_iDelay = 5;
    Block blk;
    // Two deaths in one block, value 1 each.
    blk.Code(240).U16(110).U16(1).Code(240).U16(111).U16(1);
    EXPECT_EQ(blk.Apply(), blk.size());
    EXPECT_EQ(a.m_bDead, 1);
    EXPECT_EQ(a.m_byMotion, MOTION_DEATH);
    EXPECT_EQ(a.m_bShowGauge, 0);
    EXPECT_EQ(b.m_bDead, 1);
    EXPECT_EQ(b.m_byMotion, MOTION_STAND);
    Block up;
    // Value 2 revives the player and stands it up.
    up.Code(240).U16(110).U16(2);
    EXPECT_EQ(up.Apply(), up.size());
    EXPECT_EQ(a.m_bDead, 0);
    EXPECT_EQ(a.m_byMotion, MOTION_STAND);
    // A monster that lives again leaves the death motion it keeps against every other motion.
    Actor& m = Place(12, 112, 0, 0);
    Block down;
    down.Code(240).U16(112).U16(1);
    down.Apply();
    ASSERT_EQ(m.m_byMotion, MOTION_DEATH);
    Block back;
    // Value 0 brings the monster back and lets it leave the death motion.
    back.Code(240).U16(112).U16(0);
    EXPECT_EQ(back.Apply(), back.size());
    EXPECT_EQ(m.m_bDead, 0);
    EXPECT_EQ(m.m_byMotion, MOTION_STAND);
}

TEST_F(CombatMessagesTest, DeathReachesALeavingActorAndSkipsIdsPastTheTable) {
    Actor& a = Fighter(10, 110, 1, 1);
    // Inactive, yet its death is still applied.
    a.m_bActive = 0;  // leaving: the map no longer finds it
    Block blk;
    // Ids 5600 and 0xFFFF are past the table: skipped while the block goes on.
    blk.Code(240).U16(110).U16(1).Code(240).U16(5600).U16(1).Code(240).U16(0xFFFF).U16(1);
    Then(blk);
    EXPECT_EQ(blk.Apply(), blk.size());
    EXPECT_TRUE(WalkWentOn());
    EXPECT_EQ(a.m_bDead, 1);
    Block cut;
    // Value written as one byte instead of a word: cut, so refused.
    cut.Code(240).U16(110).U8(0);
    EXPECT_EQ(cut.Apply(), 0u);
}

TEST_F(CombatMessagesTest, OwnDeathOpensTheOptionsWindowOnce) {
    PlaceOwn(1, 50, 0, 0);
    Block blk;
    // Two own deaths in one block: the options window (36) opens only once, since the listener
    // then reports it open.
    blk.Code(240).U16(50).U16(1).Code(240).U16(50).U16(1);
    EXPECT_EQ(blk.Apply(), blk.size());
    EXPECT_EQ(windows.opened, std::vector<int>{36});
    EXPECT_EQ(g_pActors[1].m_bDead, 1);
}

// ---- 284 ranged attack -------------------------------------------------------------------------

TEST_F(CombatMessagesTest, RangedAttackTurnsTheOwnAttackerAndShowsItsTargetsGauge) {
    // Own attacker at (100, 100) with target 111 40 units behind on y; id 112 has no actor.
    PlaceOwn(10, 110, 100.0f, 100.0f);
    Actor& t = Fighter(11, 111, 1, 1, 100.0f, 60.0f);
    Block blk;
    Ranged(blk, 110, {111, 112});
    Then(blk);
    EXPECT_EQ(blk.Apply(), blk.size());
    EXPECT_TRUE(WalkWentOn());
    EXPECT_EQ(g_pActors[10].m_byMotion, MOTION_ATTACK);
    EXPECT_EQ(t.m_bShowGauge, 1);
    EXPECT_FLOAT_EQ(g_pActors[10].m_fFacing, Angle2D(0.0f, -40.0f));
}

// Unknown target: the attack motion still plays but facing stays at 1.0.
TEST_F(CombatMessagesTest, RangedAttackOnAnUnknownTargetStillAttacks) {
    Actor& a = Fighter(10, 110, 1, 1);
    a.m_fFacing = 1.0f;
    Block blk;
    Ranged(blk, 110, {4444});
    EXPECT_EQ(blk.Apply(), blk.size());
    EXPECT_EQ(a.m_byMotion, MOTION_ATTACK);
    EXPECT_FLOAT_EQ(a.m_fFacing, 1.0f);
}

TEST_F(CombatMessagesTest, RangedAttackCountsOutsideOneTo24OrCutAreRefused) {
    Actor& a = Fighter(10, 110, 1, 1);
    Fighter(11, 111, 1, 1);
    struct Case {
        int count;
        size_t targets;
        size_t cut;
    } cases[] = {{0, 0, 0}, {25, 25, 0}, {0xFFFF, 1, 0}, {2, 1, 0}, {1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Block blk;
        Ranged(blk, 110, std::vector<WORD>(c.targets, 111), c.count).Cut(c.cut);
        EXPECT_EQ(blk.Apply(), 0u);
        EXPECT_EQ(a.m_byMotion, MOTION_STAND);
    }
    Block full;
    // 24 targets, the top of the range, are accepted.
    Ranged(full, 110, std::vector<WORD>(24, 111));
    EXPECT_EQ(full.Apply(), full.size());
    EXPECT_EQ(a.m_byMotion, MOTION_ATTACK);
}

}  // namespace
