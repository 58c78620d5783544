// The effect slots: the table and its free-slot search, the plain effect, the layer animation,
// the quads and their colour, the delays, the draw list, and the update of the kinds with their
// hits, hops, motion and end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "common/AppWindow.h"
#include "common/Random.h"
#include "common/Settings.h"
#include "effects/DayNight.h"
#include "effects/EffectLists.h"
#include "effects/EffectSlots.h"
#include "effects/HitEffects.h"
#include "effects/ViewCulling.h"
#include "engine/graphics/Billboard.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Particles.h"
#include "engine/graphics/UITextures.h"
#include "tests/support/ParticleFixtures.h"
#include "world/Actors.h"
#include "world/SpritePass.h"
#include "world/SpriteSets.h"
#include "world/WorldUpdate.h"

namespace {

// The sprite set the tests load by hand: the set of kind 63, which the strike kinds and the
// default kind tests borrow by writing it into their slots.
const int kSet = 70;

// A hit shockwave counter standing in for the hit effects' installed spawner.
class CountingSpawner : public WorldEffectSpawner {
public:
    void HitEffect(WORD, const float*, int, int) override {}
    void HitSparks(WORD, int) override {}
    void HitShockwave(WORD slot) override { shockwaves.push_back(slot); }
    void GlowPuff(const float*, WORD) override {}
    void StatusSmoke(const float*, int, int) override {}
    void StatusSparkle(const float*, int, int) override {}
    void StatusMist(const float*, int, int) override {}
    void StatusStars(const float*, int, int) override {}
    void StatusDust(const float*, int, int) override {}
    void StatusAuraAimed(const float*, float, const float*) override {}
    void StatusGlitterSmall(const float*, WORD, const float*) override {}
    void StatusGlitter(const float*, WORD, const float*) override {}
    std::vector<WORD> shockwaves;
};

// Shows the world update's hits as the installed spawner does and keeps the number each popup
// was given.
class PopupSpawner : public CountingSpawner {
public:
    void HitEffect(WORD slot, const float* pDirection, int iKind, int iValue) override {
        float dir[3] = {pDirection[0], pDirection[1], pDirection[2]};
        g_BillboardDesc.m_iValue = -1;
        SpawnHitEffect(slot, dir, iKind, iValue);
        shown.push_back(g_BillboardDesc.m_iValue);
    }
    std::vector<int> shown;
};

class EffectSlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        g_nEffectDrawList = 0;
        g_bSceneDimmed = 0;
        g_iFrameSteps = 1;
        g_iFrameCounter = 1;
        g_bEnableParticle = 1;
        m_actors.assign(MAX_ACTORS, Actor{});
        g_pActors = m_actors.data();
        D3DXMatrixIdentity(&g_matBillboard);
        g_vViewDir = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
        g_vCameraEye = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        g_fViewDistance = 1000.0f;
        for (D3DXPLANE& p : g_Frustum) p = D3DXPLANE(0.0f, 0.0f, 0.0f, 1.0e6f);
        m_index.assign(1 + SPRITE_ENTRIES_EFFECT, -1);
        m_index[0] = 0;
        m_frames.clear();
        SeedLcgRandom(12345);
    }
    void TearDown() override {
        UnloadSet();
        memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        g_nEffectDrawList = 0;
        g_bSceneDimmed = 0;
        g_pActors = nullptr;
        g_bEnableParticle = 1;
        SetWorldEffectSpawner(nullptr);
        SetActorAimQuery(nullptr);
        memset(g_Frustum, 0, sizeof g_Frustum);
        g_fViewDistance = 0.0f;
    }

    // Adds a frame to layer l at frame f of the hand-made set.
    void AddFrame(int l, int f, WORD duration, float alpha255 = -1.0f, WORD flags = 0) {
        SpriteFrame fr{};
        fr.m_fRight = 15.0f;
        fr.m_fBottom = 15.0f;
        fr.m_afCorner[0] = 15.0f;  // top-right
        fr.m_afCorner[2] = 0.0f;   // top-left
        fr.m_afCorner[4] = 15.0f;
        fr.m_afCorner[5] = 15.0f;  // bottom-right
        fr.m_afCorner[7] = 15.0f;  // bottom-left
        fr.m_wDuration = duration;
        fr.m_wFlags = flags;
        if (alpha255 >= 0.0f) {
            fr.m_wFlags |= SPRITE_FLAG_ALPHA;
            fr.m_fAlpha = alpha255;
        }
        m_frames.push_back(fr);
        m_index[1 + l * SPRITE_MOTION_FRAMES + f] = static_cast<int>(m_frames.size()) - 1;
        m_index[0] = static_cast<int>(m_frames.size());
    }
    // Makes the hand-made set the loaded set kSet.
    void LoadSet() {
        g_apEffectSetIndex[kSet] = m_index.data();
        g_apEffectSetFrames[kSet] = m_frames.data();
        g_afEffectSetTexW[kSet] = 64.0f;
        g_afEffectSetTexH[kSet] = 64.0f;
        g_aiEffectSetTex[kSet] = 7;
    }
    void UnloadSet() {
        g_apEffectSetIndex[kSet] = nullptr;
        g_apEffectSetFrames[kSet] = nullptr;
        g_afEffectSetTexW[kSet] = g_afEffectSetTexH[kSet] = 0.0f;
        g_aiEffectSetTex[kSet] = -1;
    }
    // An effect with a layer 0 of n frames of the given duration.
    void LoadPlainSet(int nFrames, WORD duration) {
        for (int f = 0; f < nFrames; ++f) AddFrame(0, f, duration);
        LoadSet();
    }

    Actor& Present(WORD slot) {
        Actor& a = m_actors[slot];
        a.m_bUsed = 1;
        a.m_bActive = 1;
        return a;
    }

    // A skill slot of a kind with the hits on its first target; the slot carries the hits.
    EffectSlot& Skill(int i, WORD kind, WORD caster, std::vector<EffectTarget> targets, int set = kSet) {
        EffectSlot& e = g_EffectSlots[i];
        memset(&e, 0, sizeof e);
        e.m_bUsed = 1;
        e.m_bHitsPending = 1;
        e.m_wKind = kind;
        e.m_iSpriteSet = set;
        e.m_wCaster = caster;
        e.m_wTargetCount = static_cast<WORD>(targets.size());
        for (size_t t = 0; t < targets.size(); ++t) e.m_aTargets[t] = targets[t];
        D3DXMatrixIdentity(&e.m_matOrient);
        ResetEffectSlotQuads(i);
        return e;
    }

    std::vector<int> PendingDelays(WORD slot) const {
        std::vector<int> out;
        for (const ActorHitPopup& p : m_actors[slot].m_aHitPopup)
            if (p.m_iDelay != 0) out.push_back(p.m_iDelay);
        return out;
    }

    std::vector<Actor> m_actors;
    std::vector<int> m_index;
    std::vector<SpriteFrame> m_frames;
};

TEST_F(EffectSlotsTest, AFullTableDropsTheNextEffectAndOverwritesNone) {
    for (int i = 0; i < EFFECT_SLOTS; ++i) {
        const float p[3] = {static_cast<float>(i), 1.0f, 2.0f};
        CreateSimpleEffect(p, 119, 0);
    }
    EXPECT_EQ(FindFreeEffectSlot(), -1);
    const float extra[3] = {-5.0f, -5.0f, -5.0f};
    CreateSimpleEffect(extra, 122, 3);
    for (int i = 0; i < EFFECT_SLOTS; ++i) {
        EXPECT_EQ(g_EffectSlots[i].m_vPos[0], static_cast<float>(i));
        EXPECT_EQ(g_EffectSlots[i].m_wKind, 119);
    }
    // A freed slot is the one taken next, and a plain effect starts with nothing but its kind,
    // point, delay and set.
    g_EffectSlots[40].m_bUsed = 0;
    g_EffectSlots[40].m_wCaster = 9;
    g_EffectSlots[40].m_aTargets[0].m_wActor = 12;
    CreateSimpleEffect(extra, 122, 3);
    const EffectSlot& e = g_EffectSlots[40];
    EXPECT_EQ(e.m_wKind, 122);
    EXPECT_EQ(e.m_wDelay, 3);
    EXPECT_EQ(e.m_iSpriteSet, g_EffectKinds[122].m_iSpriteSet);
    EXPECT_EQ(e.m_wCaster, 0);
    EXPECT_EQ(e.m_aTargets[0].m_wActor, 0);
    EXPECT_EQ(e.m_vPos[2], -5.0f);
    EXPECT_EQ(e.m_aQuad[7][3].nz, 1.0f);
}

TEST_F(EffectSlotsTest, KindsOutsideTheTableCreateNothing) {
    const float p[3] = {0, 0, 0};
    CreateSimpleEffect(p, -1, 0);
    CreateSimpleEffect(p, EFFECT_KINDS, 0);
    EXPECT_EQ(FindFreeEffectSlot(), 0);
    EXPECT_EQ(g_EffectSlots[0].m_bUsed, 0);
}

TEST_F(EffectSlotsTest, LayerZeroPlaysOnceWhileTheOtherLayersLoop) {
    AddFrame(0, 0, 5);
    AddFrame(1, 0, 1);
    AddFrame(1, 1, 1);
    LoadSet();
    Skill(0, 122, 0, {});
    std::vector<int> layer1;
    int steps = 0;
    while (!AnimateEffectLayers(0, kSet)) {
        layer1.push_back(g_EffectSlots[0].m_awFrame[1]);
        ASSERT_LT(++steps, 10);
    }
    // Ends on the fifth step of its single frame of five.
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(layer1, (std::vector<int>{1, 0, 1, 0}));
    for (int l = 0; l < EFFECT_SLOT_LAYERS; ++l) EXPECT_EQ(g_EffectSlots[0].m_abLayerVisible[l], 0);
}

TEST_F(EffectSlotsTest, SeveralStepsInAFrameAdvanceALayerByOneFrame) {
    for (int f = 0; f < 5; ++f) AddFrame(0, f, 1);
    LoadSet();
    Skill(0, 122, 0, {});
    g_iFrameSteps = 3;
    EXPECT_EQ(AnimateEffectLayers(0, kSet), 0);
    EXPECT_EQ(g_EffectSlots[0].m_awFrame[0], 1);
    EXPECT_EQ(AnimateEffectLayers(0, kSet), 0);
    EXPECT_EQ(g_EffectSlots[0].m_awFrame[0], 2);
}

TEST_F(EffectSlotsTest, ALayerAboveZeroStartsAgainAtItsEnd) {
    // Layer 0 runs long; the upper layers end their sequence three ways.
    for (int f = 0; f < 20; ++f) AddFrame(0, f, 100);
    for (int f = 0; f < 20; ++f) AddFrame(1, f, 1);  // runs past frame 19
    AddFrame(2, 0, 1);                                 // the next entry is -1
    AddFrame(3, 0, 1);
    AddFrame(3, 1, 0);                                 // the next frame lasts 0
    LoadSet();
    Skill(0, 122, 0, {});
    for (int call = 1; call <= 25; ++call) {
        ASSERT_EQ(AnimateEffectLayers(0, kSet), 0);
        EXPECT_EQ(g_EffectSlots[0].m_awFrame[1], call % 20) << call;
        EXPECT_EQ(g_EffectSlots[0].m_awFrame[2], 0) << call;
        EXPECT_EQ(g_EffectSlots[0].m_awFrame[3], 0) << call;
    }
    // A layer 0 standing past its last frame ends the effect.
    g_EffectSlots[0].m_awFrame[0] = 20;
    EXPECT_EQ(AnimateEffectLayers(0, kSet), 1);
}

TEST_F(EffectSlotsTest, ASetThatIsNotLoadedEndsAtOnceAndBuildsNothing) {
    Skill(0, 122, 0, {});
    EXPECT_EQ(AnimateEffectLayers(0, kSet), 1);
    EXPECT_EQ(AnimateEffectLayers(0, -1), 1);
    AddFrame(0, 0, 5);
    LoadSet();
    g_afEffectSetTexH[kSet] = 0.0f;  // a skin that did not load
    EXPECT_EQ(AnimateEffectLayers(0, kSet), 1);
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    g_EffectSlots[0].m_abLayerVisible[0] = 1;
    BuildEffectQuads(0, kSet, &m);
    EXPECT_EQ(g_EffectSlots[0].m_abLayerVisible[0], 0);
}

TEST_F(EffectSlotsTest, TheFrameAlphaBecomesTheTopByteOfWhite) {
    struct Case {
        float alpha;
        DWORD colour;
    };
    const Case cases[] = {{0.5f, 0x7FFFFFFF}, {1.2f, 0xFFFFFFFF}, {1.0f, 0xFFFFFFFF},
                          {-0.1f, 0x00000000}, {0.0f, 0x00000000}, {0.999f, 0xFEFFFFFF}};
    for (const Case& c : cases) EXPECT_EQ(EffectLayerColour(c.alpha), c.colour) << c.alpha;
}

TEST_F(EffectSlotsTest, QuadsStandByLayerInWorldSpaceWithTheirBlend) {
    AddFrame(0, 0, 5, 127.5f);
    AddFrame(7, 0, 5, -1.0f, SPRITE_FLAG_ADDITIVE);
    LoadSet();
    Skill(0, 122, 0, {});
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 100.0f, 200.0f, 300.0f);
    BuildEffectQuads(0, kSet, &m);
    const EffectSlot& e = g_EffectSlots[0];
    EXPECT_EQ(e.m_abLayerVisible[0], 1);
    EXPECT_EQ(e.m_abLayerAdditive[0], 0);
    EXPECT_EQ(e.m_abLayerVisible[7], 1);
    EXPECT_EQ(e.m_abLayerAdditive[7], 1);
    for (int l = 1; l < 7; ++l) EXPECT_EQ(e.m_abLayerVisible[l], 0);
    EXPECT_FLOAT_EQ(e.m_aQuad[0][0].x, 103.4f);
    EXPECT_FLOAT_EQ(e.m_aQuad[7][0].x, 103.75f);
    EXPECT_NEAR(e.m_aQuad[0][0].y, 201.0f, 0.1f);  // 15 pixels make one unit
    EXPECT_EQ(e.m_aQuad[0][2].color, 0x7FFFFFFFu);
    EXPECT_EQ(e.m_aQuad[7][2].color, 0xFFFFFFFFu);
}

TEST_F(EffectSlotsTest, ADelayedEffectWaitsItsFramesBeforeItRunsOrShows) {
    LoadPlainSet(2, 1);
    Skill(0, 122, 0, {}).m_wDelay = 30;
    g_EffectSlots[0].m_bHitsPending = 0;
    g_iFrameSteps = 4;  // a delay counts frames, not steps
    for (int frame = 0; frame < 30; ++frame) {
        UpdateEffects();
        EXPECT_EQ(g_nEffectDrawList, 0) << frame;
        EXPECT_EQ(g_EffectSlots[0].m_awClock[0], 0) << frame;
    }
    UpdateEffects();
    EXPECT_EQ(g_nEffectDrawList, 1);
    EXPECT_EQ(g_EffectDrawList[0].m_dwSlot, 0u);
}

TEST_F(EffectSlotsTest, TheDrawListHoldsAHundredAndTwentyEightWhileAllRun) {
    // Every slot visible: the list holds them all, each once, rebuilt every frame.
    LoadPlainSet(20, 50);
    for (int i = 0; i < EFFECT_SLOTS; ++i) {
        Skill(i, 122, 0, {});
        g_EffectSlots[i].m_vPos[0] = static_cast<float>(i);
    }
    UpdateEffects();
    ASSERT_EQ(g_nEffectDrawList, EFFECT_DRAW_LIST_ENTRIES);
    EXPECT_FLOAT_EQ(g_EffectDrawList[5].m_fDepth, 5.0f);  // depth along the view direction
    // The list is rebuilt each frame; an entry stands for a slot only once.
    UpdateEffects();
    EXPECT_EQ(g_nEffectDrawList, EFFECT_DRAW_LIST_ENTRIES);
    for (int i = 0; i < EFFECT_SLOTS; ++i) EXPECT_EQ(g_EffectSlots[i].m_awClock[0], 2) << i;
}

TEST_F(EffectSlotsTest, QueuedHitsFollowTheKindsSpacingOrTheEntrysDelay) {
    LoadPlainSet(3, 20);
    Present(5);
    Present(6);
    Present(9);  // caster
    Skill(0, 63, 9, {{5, 120, 0, 3}, {6, 80, 40, 3}});
    EXPECT_EQ(IsEffectAimedAt(5), 1);
    // The actor table hears of it through the installed query.
    InstallEffectQueries();
    EXPECT_EQ(IsActorReferenced(6), 1);
    EXPECT_EQ(IsActorReferenced(7), 0);
    UpdateEffects();
    EXPECT_EQ(PendingDelays(5), (std::vector<int>{10, 16, 22}));
    EXPECT_EQ(PendingDelays(6), (std::vector<int>{40, 40, 40}));
    const ActorHitPopup& p = m_actors[5].m_aHitPopup[0];
    EXPECT_EQ(p.m_wAttacker, 9);
    EXPECT_EQ(p.m_byGrade, 8);
    EXPECT_EQ(p.m_iDamage, 120);
    // A value past the signed 16-bit range is kept whole in the popup's 16 bits.
    Skill(1, 63, 9, {{9, 40000, 0, 1}});
    // Once queued, the effect no longer holds its targets, and it does not queue again.
    EXPECT_EQ(IsEffectAimedAt(5), 0);
    EXPECT_EQ(IsEffectAimedAt(6), 0);
    UpdateEffects();
    EXPECT_EQ(PendingDelays(5).size(), 3u);
    EXPECT_EQ(static_cast<WORD>(m_actors[9].m_aHitPopup[0].m_iDamage), 40000);
    EXPECT_EQ(g_EffectSlots[0].m_bUsed, 1);
    EXPECT_EQ(g_bSceneDimmed, 0);  // kind 63 does not dim the world
}

TEST_F(EffectSlotsTest, ShownHitsQueueTheRestSixStepsApartAndDimTheWorld) {
    Present(5);
    Skill(0, 53, 0, {{5, 120, 0, 3}});
    UpdateEffects();
    EXPECT_EQ(PendingDelays(5), (std::vector<int>{6, 12}));
    EXPECT_EQ(g_EffectSlots[0].m_bUsed, 0);
    EXPECT_EQ(g_bSceneDimmed, 1);
}

TEST_F(EffectSlotsTest, HitsNeedTheFlagAValueAndAPresentTarget) {
    Present(5);
    Present(6).m_bActive = 0;  // leaving
    Skill(0, 53, 0, {{5, 0, 0, 3}, {6, 50, 0, 3}, {MAX_ACTORS, 50, 0, 3}, {NO_ACTOR, 50, 0, 3}});
    Skill(1, 53, 0, {{5, 50, 0, 3}}).m_bHitsPending = 0;
    UpdateEffects();
    EXPECT_TRUE(PendingDelays(5).empty());
    EXPECT_TRUE(PendingDelays(6).empty());
    // The entries are released all the same.
    EXPECT_EQ(IsEffectAimedAt(6), 0);
}

TEST_F(EffectSlotsTest, AHugeHitCountStopsAtTheActorsTwentyPopups) {
    Present(5);
    // A first hit due at 0 steps would sit in a free popup and never show: it is due at 1.
    Skill(0, 115, 0, {{5, 30, 0, 0xFFFF}});
    UpdateEffects();
    const std::vector<int> delays = PendingDelays(5);
    ASSERT_EQ(delays.size(), static_cast<size_t>(ACTOR_HIT_POPUPS));
    EXPECT_EQ(delays[0], 1);
    EXPECT_EQ(delays[1], 6);
    EXPECT_EQ(m_actors[5].m_aHitPopup[0].m_byGrade, 5);
    // A full actor loses the further hits and nothing else is touched.
    Skill(1, 63, 0, {{5, 30, 0, 4}});
    LoadPlainSet(1, 50);
    UpdateEffects();
    EXPECT_EQ(PendingDelays(5).size(), static_cast<size_t>(ACTOR_HIT_POPUPS));
}

TEST_F(EffectSlotsTest, ATargetCountAboveTheTableReadsNoFurther) {
    Present(5);
    EffectSlot& e = Skill(0, 53, 0, {{5, 10, 0, 1}});
    e.m_wTargetCount = 0xFFFF;
    EXPECT_EQ(IsEffectAimedAt(7), 0);
    UpdateEffects();
    EXPECT_EQ(g_EffectSlots[0].m_bUsed, 0);
}

TEST_F(EffectSlotsTest, AThrownBladeFliesAndHitsWhenItsAnimationEnds) {
    LoadPlainSet(3, 2);
    Actor& caster = Present(9);
    Actor& target = Present(5);
    caster.m_vBasePos[0] = 0.0f;
    target.m_vBasePos[0] = 10.0f;
    EffectSlot& e = Skill(0, 2, 9, {{5, 70, 0, 1}});
    e.m_wLevel = 5;
    e.m_vVel[0] = 0.5f;
    for (int frame = 1; frame <= 5; ++frame) {
        UpdateEffects();
        EXPECT_FLOAT_EQ(g_EffectSlots[0].m_vPos[0], 0.5f * frame);
        EXPECT_EQ(IsEffectAimedAt(5), 1) << frame;
        EXPECT_EQ(g_nEffectDrawList, 1);
        EXPECT_EQ(g_bSceneDimmed, 1);
    }
    UpdateEffects();  // the sixth step ends layer 0's three frames of two
    EXPECT_EQ(g_EffectSlots[0].m_bUsed, 0);
    EXPECT_EQ(IsEffectAimedAt(5), 0);
    EXPECT_EQ(g_nEffectDrawList, 0);
}

// The slash of a blade at level 11 and above, on the frame its counter reaches 1: four band
// quads, then two pairs of glints 8 units ahead of the caster. Each pair is one glint twice: one
// spin range drawn for the pair, the first pair at rest, the second flying along the facing.
TEST_F(EffectSlotsTest, TheSlashBurstsGlintsComeInPairsThatShareOneSpinDraw) {
    std::unique_ptr<CEffectManager> fx = particlefixture::MakeManager();
    particlefixture::PresetScope scope(*fx, 4242);
    Present(9);
    Present(5);
    EffectSlot& e = Skill(0, 2, 9, {{5, 70, 0, 1}});
    e.m_wLevel = 11;
    e.m_wLife = 30;
    e.m_fAngle = 0.5f;
    e.m_vPos[0] = 10.0f;
    e.m_vPos[1] = 20.0f;
    e.m_vPos[2] = 3.0f;
    DWORD ring[250];
    memcpy(ring, g_adwR250, sizeof ring);
    const int index = g_iR250Index;
    UpdateEffects();

    std::vector<const ParticleSlot*> bands, glints;
    for (const ParticleSlot* p : particlefixture::Used(*fx)) (p->m_byFrame == 11 ? glints : bands).push_back(p);
    ASSERT_EQ(bands.size(), 4u);
    ASSERT_EQ(glints.size(), 4u);
    for (const ParticleSlot* b : bands) EXPECT_EQ(b->m_byFrame, 32);
    const float px = 10.0f + 8.0f * std::cos(0.5f), py = 20.0f + 8.0f * std::sin(0.5f);
    for (size_t g = 0; g < glints.size(); ++g) {
        SCOPED_TRACE(g);
        EXPECT_NEAR(glints[g]->m_vPos.x, px, 1e-4f);
        EXPECT_NEAR(glints[g]->m_vPos.y, py, 1e-4f);
        EXPECT_FLOAT_EQ(glints[g]->m_vPos.z, 3.0f);
        const bool flying = g >= 2;
        EXPECT_NEAR(glints[g]->m_vVelocity.x, flying ? 3.0f * std::cos(0.5f) : 0.0f, 1e-5f);
        EXPECT_NEAR(glints[g]->m_vVelocity.y, flying ? 3.0f * std::sin(0.5f) : 0.0f, 1e-5f);
        EXPECT_EQ(glints[g]->m_iLife, 60);
        EXPECT_FLOAT_EQ(glints[g]->m_fSize, 0.25f);
    }

    // The draws the burst made, replayed from the generator as it stood: the bands draw nothing;
    // each pair draws its spin range, then each of its two glints its start angle and its spin
    // within that range.
    memcpy(g_adwR250, ring, sizeof ring);
    g_iR250Index = index;
    for (int pair = 0; pair < 2; ++pair) {
        const float range = (1.0f + GetRandomFloat()) * 0.01745f;
        for (int twice = 0; twice < 2; ++twice) {
            const ParticleSlot* glint = glints[2 * pair + twice];
            SCOPED_TRACE(testing::Message() << "pair " << pair << " glint " << twice);
            EXPECT_FLOAT_EQ(glint->m_fAngle, 6.28319f * GetRandomFloat());
            EXPECT_FLOAT_EQ(glint->m_fSpin, GetRandomFloat() * 2.0f * range - range);
        }
    }
}

// A hit's value is a 16-bit number: every popup of an effect's hits, the first one shown at once
// and those the world update shows when they fall due, carries it whole up to 65535.
TEST_F(EffectSlotsTest, EffectHitValuesShowWholeUpTo65535OnEveryPopup) {
    CBillboard billboard(nullptr);
    CBillboard* const savedBillboard = g_pBillboard;
    g_pBillboard = &billboard;
    const WORD savedMine = g_wMyActor;
    g_wMyActor = NO_ACTOR;
    PopupSpawner spawner;
    SetWorldEffectSpawner(&spawner);
    const struct {
        WORD kind;
        const char* what;
        bool firstAtOnce;
    } kinds[] = {
        {53, "shows the first hit at once, queues the rest", true},
        {63, "queues every hit", false},
        {115, "queues heavy hits", false},
    };
    for (const WORD value : {32767, 32768, 40000, 65535}) {
        for (const auto& k : kinds) {
            SCOPED_TRACE(testing::Message() << k.what << ", " << value);
            Present(5);
            Present(9);
            memset(m_actors[5].m_aHitPopup, 0, sizeof m_actors[5].m_aHitPopup);
            spawner.shown.clear();
            billboard.Clear();
            g_BillboardDesc.m_iValue = -1;
            Skill(0, k.kind, 9, {{5, value, 0, 3}});
            UpdateEffects();
            if (k.firstAtOnce) EXPECT_EQ(g_BillboardDesc.m_iValue, value);
            for (int frame = 0; frame < 40; ++frame) UpdateWorld();
            EXPECT_TRUE(PendingDelays(5).empty());
            EXPECT_EQ(spawner.shown, std::vector<int>(k.firstAtOnce ? 2 : 3, value));
            g_EffectSlots[0].m_bUsed = 0;
        }
    }
    g_wMyActor = savedMine;
    g_pBillboard = savedBillboard;
}

// The cold bolt is seen through its trail, a particle a frame, and the fire bolt through its
// flame, made once: both are made with the particle option off too.
TEST_F(EffectSlotsTest, TheColdBoltsTrailAndTheFireBoltsFlameAreMadeWhateverTheParticleOption) {
    LoadPlainSet(1, 1);
    CUITextures textures(nullptr);
    int fakeTexture = 0;
    textures.m_apTexture[7] = reinterpret_cast<IDirect3DTexture8*>(&fakeTexture);
    CUITextures* const savedTextures = g_pUITextures;
    g_pUITextures = &textures;
    std::unique_ptr<CEffectManager> fx = particlefixture::MakeManager();
    particlefixture::PresetScope scope(*fx, 4242);
    for (const BOOL particles : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "particle option " << particles);
        Present(5);
        Present(9);
        g_bEnableParticle = particles;

        fx->Clear();
        Skill(0, 56, 9, {{5, 70, 0, 1}}).m_wLife = 10;
        for (int frame = 0; frame < 3; ++frame) UpdateEffects();
        int trails = 0;
        for (const ParticleSlot* p : particlefixture::Used(*fx)) {
            EXPECT_EQ(p->m_pTexture, textures.m_apTexture[7]);
            EXPECT_EQ(p->m_bCorners, 1);
            ++trails;
        }
        EXPECT_EQ(trails, 3);

        fx->Clear();
        EffectSlot& fire = Skill(0, 58, 9, {{5, 70, 0, 1}});
        fire.m_wLife = 10;
        fire.m_wLevel = 5;
        for (int frame = 0; frame < 3; ++frame) UpdateEffects();
        int flames = 0;
        for (const ParticleSlot* p : particlefixture::Used(*fx))
            if (p->m_byFrame == 15 && p->m_byTrailLength == 10 && !p->m_bTrailCopy) ++flames;
        EXPECT_EQ(flames, 1);
        g_EffectSlots[0].m_bUsed = 0;
    }
    textures.m_apTexture[7] = nullptr;
    g_pUITextures = savedTextures;
}

TEST_F(EffectSlotsTest, ABoltWhoseCasterLeftEndsAtOnceWithoutItsHits) {
    Present(5);
    Present(9);
    EffectSlot& e = Skill(0, 56, 9, {{5, 70, 0, 2}});
    e.m_wLife = 10;
    UpdateEffects();
    EXPECT_EQ(g_EffectSlots[0].m_bUsed, 1);
    m_actors[9].m_bUsed = 0;  // the caster logs out
    UpdateEffects();
    EXPECT_EQ(g_EffectSlots[0].m_bUsed, 0);
    EXPECT_TRUE(PendingDelays(5).empty());
    // One that arrives shows its hits after its life.
    Present(9);
    Skill(1, 56, 9, {{5, 70, 0, 2}}).m_wLife = 2;
    for (int f = 0; f < 2; ++f) UpdateEffects();
    EXPECT_EQ(g_EffectSlots[1].m_bUsed, 1);
    UpdateEffects();
    EXPECT_EQ(g_EffectSlots[1].m_bUsed, 0);
    EXPECT_EQ(PendingDelays(5), (std::vector<int>{6}));
}

TEST_F(EffectSlotsTest, AChainHopsFromTargetToTargetWithAStrikeAndItsHits) {
    for (WORD a = 5; a <= 8; ++a) Present(a);
    // The chain stands above the free slots, so a strike lands below it and is not run in the
    // frame that makes it.
    const int chain = 5;
    EffectSlot& e = Skill(chain, 67, 0, {{5, 0, 0, 0}, {6, 40, 0, 1}, {7, 40, 0, 1}, {8, 40, 0, 1}});
    e.m_wLife = 4;
    std::vector<int> strikes, hits;
    int ended = -1;
    for (int frame = 0; frame < 30 && g_EffectSlots[chain].m_bUsed; ++frame) {
        UpdateEffects();
        if (!g_EffectSlots[chain].m_bUsed) ended = frame;
        // A new kind-65 strike at the destination of the hop, struck from its source.
        EffectSlot& k = g_EffectSlots[0];
        if (k.m_bUsed) {
            strikes.push_back(frame);
            EXPECT_EQ(k.m_wKind, 65);
            EXPECT_EQ(k.m_wLife, 20);
            EXPECT_EQ(k.m_fScale, 1.0f);
            EXPECT_EQ(k.m_wCaster, 5 + strikes.size() - 1);
            k.m_bUsed = 0;
        }
        for (WORD a = 6; a <= 8; ++a)
            if (!PendingDelays(a).empty() && hits.size() < static_cast<size_t>(a - 5)) hits.push_back(frame);
    }
    // Three hops: a strike at the hop's frame 2 and its hits at frame 4, the next hop counting
    // again from there.
    EXPECT_EQ(strikes, (std::vector<int>{2, 6, 10}));
    EXPECT_EQ(hits, (std::vector<int>{4, 8, 12}));
    // The last hop's hits end the chain: its counter then runs past the life.
    EXPECT_EQ(ended, 12);
    EXPECT_EQ(PendingDelays(6), (std::vector<int>{10}));
}

TEST_F(EffectSlotsTest, AChainWithoutTargetsEndsAfterItsLife) {
    EffectSlot& e = Skill(0, 67, 0, {});
    e.m_wLife = 4;
    int frames = 0;
    while (g_EffectSlots[0].m_bUsed && frames < 100) {
        UpdateEffects();
        ++frames;
    }
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(FindFreeEffectSlot(), 0);  // no strike was made
}

TEST_F(EffectSlotsTest, AMeteorWithoutParticlesIsNotDrawnButHitsAndEnds) {
    LoadPlainSet(2, 1);
    Present(5);
    g_bEnableParticle = 0;
    Skill(0, 62, 0, {{5, 99, 0, 2}});
    UpdateEffects();
    EXPECT_EQ(PendingDelays(5), (std::vector<int>{10, 16}));
    EXPECT_EQ(g_nEffectDrawList, 0);
    EXPECT_EQ(g_EffectSlots[0].m_bUsed, 1);
    UpdateEffects();
    EXPECT_EQ(g_EffectSlots[0].m_bUsed, 0);
}

TEST_F(EffectSlotsTest, AMoonGateOutOfViewStaysAndInViewLoopsForEver) {
    LoadPlainSet(3, 1);
    const float p[3] = {50.0f, 0.0f, 0.0f};
    Skill(0, EFFECT_KIND_MOON_GATE, 0, {});
    memcpy(g_EffectSlots[0].m_vPos, p, sizeof p);
    g_bEnableParticle = 0;  // a gate shows whatever the option says
    UpdateEffects();
    EXPECT_EQ(g_EffectSlots[0].m_awFrame[0], 1);
    EXPECT_EQ(g_nEffectDrawList, 1);
    g_fViewDistance = 10.0f;
    for (int f = 0; f < 5; ++f) UpdateEffects();
    EXPECT_EQ(g_EffectSlots[0].m_awFrame[0], 1);
    EXPECT_EQ(g_nEffectDrawList, 0);
    g_fViewDistance = 1000.0f;
    // Back in view it plays on from where it stopped, and at its end starts again at once.
    std::vector<int> seen;
    for (int f = 0; f < 6; ++f) {
        UpdateEffects();
        ASSERT_EQ(g_EffectSlots[0].m_bUsed, 1);
        EXPECT_EQ(g_nEffectDrawList, 1);
        EXPECT_EQ(g_EffectSlots[0].m_abLayerVisible[0], 1) << f;
        seen.push_back(g_EffectSlots[0].m_awFrame[0]);
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 2, 1, 2, 1}));
}

TEST_F(EffectSlotsTest, TheDefaultKindCountsItsLifeThenStrikesEveryTarget) {
    Present(5);
    Present(6).m_bActive = 0;  // in use is enough for this kind
    CountingSpawner spawner;
    SetWorldEffectSpawner(&spawner);
    EffectSlot& e = Skill(0, 1, 0, {{5, 10, 0, 1}, {6, 10, 0, 1}, {7, 10, 0, 1}});
    e.m_bHitsPending = 0;  // not consulted by this kind
    e.m_wLife = 3;
    for (int f = 0; f < 3; ++f) UpdateEffects();
    EXPECT_TRUE(spawner.shockwaves.empty());
    EXPECT_EQ(g_EffectSlots[0].m_bUsed, 1);
    UpdateEffects();
    EXPECT_EQ(spawner.shockwaves, (std::vector<WORD>{5, 6}));
    EXPECT_EQ(g_EffectSlots[0].m_bUsed, 0);
}

TEST_F(EffectSlotsTest, PlainKindsEndWithTheirAnimationAndSupportKindsByTheirLife) {
    LoadPlainSet(3, 1);
    Skill(0, 119, 0, {});
    EffectSlot& support = Skill(1, 101, 0, {});
    support.m_wLife = 1;
    UpdateEffects();
    EXPECT_EQ(g_EffectSlots[0].m_bUsed, 1);
    EXPECT_EQ(g_EffectSlots[1].m_bUsed, 1);
    UpdateEffects();
    EXPECT_EQ(g_EffectSlots[1].m_bUsed, 0);  // its counter passed the life
    UpdateEffects();
    EXPECT_EQ(g_EffectSlots[0].m_bUsed, 0);  // its three frames played
}

}  // namespace
