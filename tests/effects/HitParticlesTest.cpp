// The hit particle presets (sparks by grade, the shock blades) and the effects' spawner of the
// world update: each grade's burst, the blades' geometry, the particle-option gates, slots
// outside the table, and which preset each world request reaches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

#include "common/Random.h"
#include "common/Settings.h"
#include "effects/EffectSlots.h"
#include "effects/HitEffects.h"
#include "effects/HitParticles.h"
#include "engine/graphics/Billboard.h"
#include "engine/graphics/Particles.h"
#include "tests/support/ParticleFixtures.h"
#include "world/Actors.h"
#include "world/WorldUpdate.h"

namespace {

const WORD kSlot = 12;
const float kAttach[3] = {-4.0f, 6.0f, 3.5f};
const float kOneDegree = 0.01745f;
const float kFullTurn = 6.28319f;

class HitParticlesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedActors = g_pActors;
        m_savedBillboard = g_pBillboard;
        m_savedSpawner = GetWorldEffectSpawner();
        g_pActors = static_cast<Actor*>(calloc(MAX_ACTORS, sizeof(Actor)));
        Actor& a = g_pActors[kSlot];
        a.m_bUsed = 1;
        a.m_byKind = ACTOR_KIND_MONSTER;
        memcpy(a.m_vAttach, kAttach, sizeof kAttach);
        m_billboard = std::make_unique<CBillboard>(nullptr);
        g_pBillboard = m_billboard.get();
    }

    void TearDown() override {
        SetWorldEffectSpawner(m_savedSpawner);
        g_pBillboard = m_savedBillboard;
        free(g_pActors);
        g_pActors = m_savedActors;
    }

    int ParticlesInUse() const { return particlefixture::CountUsed(*m_fx); }

    std::unique_ptr<CEffectManager> m_fx = particlefixture::MakeManager();
    std::unique_ptr<CBillboard> m_billboard;

private:
    particlefixture::PresetScope m_scope{*m_fx, 777};
    Actor* m_savedActors = nullptr;
    CBillboard* m_savedBillboard = nullptr;
    WorldEffectSpawner* m_savedSpawner = nullptr;
};

// Each grade's eight sparks: their row, at the attach point, bouncing at its height.
TEST_F(HitParticlesTest, EachGradeBurstsItsSparks) {
    struct Case {
        void (*spawn)(WORD);
        int lifeMin, lifeMax;
        float sizeMin, sizeMax;
        float colour[4];
        float lift;
        float speedMin, speedMax;
        float spreadMin, spreadMax;
        bool trail;
    };
    const Case cases[] = {
        {SpawnHitSparksGrade1, 20, 40, 0.4f, 0.6f, {1, 1, 0.3f, 1}, 0.2f, 0.15f, 0.3f, 0.5f, 1.0f, false},
        {SpawnHitSparksGrade2, 25, 40, 0.6f, 1.0f, {0.3f, 1, 0.3f, 1}, 0.25f, 0.25f, 0.4f, 0.1f, 0.5f, false},
        {SpawnHitSparksGrade3, 25, 40, 1.2f, 1.5f, {1, 0.2f, 1, 1}, 0.3f, 0.3f, 0.45f, 0.1f, 0.5f, true},
        {SpawnHitSparksGrade4, 30, 45, 2.0f, 2.5f, {1, 0.2f, 1, 1}, 0.35f, 0.5f, 0.7f, 0.1f, 0.5f, true},
    };
    int grade = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(++grade);
        m_fx->Clear();
        c.spawn(kSlot);
        const EmitterDesc& e = g_EmitterDesc;
        EXPECT_EQ(e.m_byDepthMode, 1);
        EXPECT_EQ(e.m_bFaceCamera, 1);
        EXPECT_EQ(e.m_bAdditive, 1);
        EXPECT_EQ(e.m_bBounce, 1);
        EXPECT_EQ(e.m_bRandomAngle, 1);
        EXPECT_EQ(e.m_bApplyMatrix, 0);
        EXPECT_EQ(e.m_bCorners, 0);
        EXPECT_EQ(e.m_byTexture, 0);
        EXPECT_EQ(e.m_byFrame, 0);
        EXPECT_EQ(e.m_wCount, 8);
        EXPECT_EQ(e.m_iLifeMin, c.lifeMin);
        EXPECT_EQ(e.m_iLifeMax, c.lifeMax);
        EXPECT_FLOAT_EQ(e.m_fSizeMin, c.sizeMin);
        EXPECT_FLOAT_EQ(e.m_fSizeMax, c.sizeMax);
        EXPECT_FLOAT_EQ(e.m_fSizeStep, -0.01f);
        EXPECT_FLOAT_EQ(e.m_fSpin, 0.1745f);
        EXPECT_EQ(e.m_iFadeIn, 2);
        EXPECT_EQ(e.m_iFadeOut, 5);
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(e.m_afColorStart[k], c.colour[k]) << k;
            EXPECT_FLOAT_EQ(e.m_afColorEnd[k], c.colour[k]) << k;
        }
        EXPECT_EQ(e.m_vVelocity.x, 0.0f);
        EXPECT_EQ(e.m_vVelocity.y, 0.0f);
        EXPECT_FLOAT_EQ(e.m_vVelocity.z, c.lift);
        EXPECT_EQ(e.m_vAccel.x, 0.0f);
        EXPECT_EQ(e.m_vAccel.y, 0.0f);
        EXPECT_FLOAT_EQ(e.m_vAccel.z, -0.02f);
        EXPECT_FLOAT_EQ(e.m_fSpeedMin, c.speedMin);
        EXPECT_FLOAT_EQ(e.m_fSpeedMax, c.speedMax);
        EXPECT_FLOAT_EQ(e.m_fSpreadMin, c.spreadMin);
        EXPECT_FLOAT_EQ(e.m_fSpreadMax, c.spreadMax);
        EXPECT_FLOAT_EQ(e.m_fBounce, -0.01f);
        EXPECT_EQ(e.m_fFloorZ, kAttach[2]);
        EXPECT_EQ(e.m_vPos.x, kAttach[0]);
        EXPECT_EQ(e.m_vPos.y, kAttach[1]);
        EXPECT_EQ(e.m_vPos.z, kAttach[2]);
        EXPECT_EQ(e.m_byTrailLength, c.trail ? 5 : 0);
        EXPECT_FLOAT_EQ(e.m_fTrailSize, 0.0f);
        EXPECT_FLOAT_EQ(e.m_fTrailSizeStep, c.trail ? -0.05f : 0.0f);
        EXPECT_FLOAT_EQ(e.m_fTrailAlpha, c.trail ? -0.5f : 0.0f);
        EXPECT_FLOAT_EQ(e.m_fTrailAlphaStep, c.trail ? -0.05f : 0.0f);
        ASSERT_EQ(ParticlesInUse(), 8);
        for (int i = 0; i < 8; ++i) {
            const ParticleSlot& p = m_fx->m_aSlot[i];
            EXPECT_EQ(p.m_fFloorZ, kAttach[2]);
            EXPECT_GE(p.m_iLife, c.lifeMin);
            EXPECT_LT(p.m_iLife, c.lifeMax);
            // The spread moves the start by at most half its largest value on each axis.
            EXPECT_LE(std::fabs(p.m_vPos.x - kAttach[0]), c.spreadMax / 2.0f + 1e-5f);
        }
    }
}

// Twenty blades, one per eighth of a turn and more (the ring goes round two and a half times),
// each turned by up to 15 degrees either way; each grows its outer edge to 0.5 (m + 8) + 2 and
// narrows by 0.15 x 0.75 / (m + 8) per frame for a whole number of frames m + 8 from 8 to 15.
TEST_F(HitParticlesTest, ShockwaveBladesFollowTheirGeometry) {
    std::set<int> framesSeen;
    for (DWORD seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        m_fx->Clear();
        InitRandom(seed);
        SpawnHitShockwave(kSlot);
        ASSERT_EQ(ParticlesInUse(), 20);
        for (int i = 0; i < 20; ++i) {
            SCOPED_TRACE(i);
            const ParticleSlot& p = m_fx->m_aSlot[i];
            EXPECT_EQ(p.m_bApplyMatrix, 1);
            EXPECT_EQ(p.m_bFaceCamera, 1);
            EXPECT_EQ(p.m_bAdditive, 1);
            EXPECT_EQ(p.m_bCorners, 1);
            EXPECT_EQ(p.m_bMoveCorners, 1);
            EXPECT_EQ(p.m_byDepthMode, 0);
            EXPECT_EQ(p.m_byFrame, 22);
            EXPECT_EQ(p.m_byTrailLength, 5);
            EXPECT_FLOAT_EQ(p.m_fTrailAlpha, -0.25f);
            EXPECT_FLOAT_EQ(p.m_fTrailAlphaStep, -0.01f);
            EXPECT_GE(p.m_iLife, 10);
            EXPECT_LT(p.m_iLife, 20);
            EXPECT_LE(std::fabs(p.m_fSpin), 0.12215f);
            EXPECT_EQ(p.m_vPos.x, kAttach[0]);
            EXPECT_EQ(p.m_vPos.z, kAttach[2]);
            EXPECT_FLOAT_EQ(p.m_afColorStart[0], 1.0f);
            EXPECT_FLOAT_EQ(p.m_afColorStart[2], 0.5f);
            EXPECT_FLOAT_EQ(p.m_afColorStart[3], 0.5f);

            // A turn about x alone, by the blade's angle.
            const D3DXMATRIX& m = p.m_matTransform;
            EXPECT_FLOAT_EQ(m._11, 1.0f);
            EXPECT_NEAR(m._22, m._33, 1e-6f);
            float angle = std::atan2(m._23, m._22);
            const float centre = (i * 45) * kOneDegree;
            // Brought within half a turn of the blade's centre.
            while (angle - centre > kFullTurn / 2) angle -= kFullTurn;
            while (centre - angle > kFullTurn / 2) angle += kFullTurn;
            EXPECT_LE(std::fabs(angle - centre), 15.0f * kOneDegree + 1e-4f);

            const float h = p.m_avCorner[0].y - 1.0f;
            EXPECT_GE(h, 1.5f);
            EXPECT_LT(h, 3.0f);
            EXPECT_FLOAT_EQ(p.m_avCorner[0].x, 0.75f);
            EXPECT_FLOAT_EQ(p.m_avCorner[0].z, 0.75f);
            EXPECT_FLOAT_EQ(p.m_avCorner[1].y, 1.0f);
            EXPECT_FLOAT_EQ(p.m_avCorner[1].z, 0.75f);
            EXPECT_FLOAT_EQ(p.m_avCorner[2].y, h + 1.0f);
            EXPECT_FLOAT_EQ(p.m_avCorner[2].z, -0.75f);
            EXPECT_FLOAT_EQ(p.m_avCorner[3].y, 1.0f);
            EXPECT_FLOAT_EQ(p.m_avCorner[3].z, -0.75f);

            // The narrowing gives the frames; the outer edge then ends where it should.
            const float narrow = p.m_avCornerStep[2].z;
            ASSERT_GT(narrow, 0.0f);
            const float frames = 0.15f * 0.75f / narrow;
            const int f = static_cast<int>(std::lround(frames));
            EXPECT_NEAR(frames, static_cast<float>(f), 1e-3f);
            EXPECT_GE(f, 8);
            EXPECT_LE(f, 15);
            framesSeen.insert(f);
            EXPECT_FLOAT_EQ(p.m_avCornerStep[0].z, -narrow);
            EXPECT_FLOAT_EQ(p.m_avCornerStep[1].z, -narrow);
            EXPECT_FLOAT_EQ(p.m_avCornerStep[3].z, narrow);
            EXPECT_EQ(p.m_avCornerStep[1].y, 0.0f);
            EXPECT_EQ(p.m_avCornerStep[3].y, 0.0f);
            EXPECT_EQ(p.m_avCornerStep[0].y, p.m_avCornerStep[2].y);
            EXPECT_NEAR(p.m_avCorner[0].y + f * p.m_avCornerStep[0].y, 0.5f * f + 2.0f, 1e-4f);
            for (int k = 0; k < 4; ++k) EXPECT_EQ(p.m_avCornerStep[k].x, 0.0f);
        }
    }
    // The blade lengths cover the whole range of m.
    EXPECT_EQ(framesSeen.size(), 8u);
}

// With particles off no preset adds a particle or draws a number; the blades need the option at
// exactly 1, the sparks any value but 0.
TEST_F(HitParticlesTest, ParticleOptionGatesThePresets) {
    struct Case {
        void (*spawn)(WORD);
        BOOL option;
        int particles;
    };
    const Case cases[] = {
        {SpawnHitSparksGrade1, 0, 0}, {SpawnHitSparksGrade2, 0, 0}, {SpawnHitSparksGrade3, 0, 0},
        {SpawnHitSparksGrade4, 0, 0}, {SpawnHitShockwave, 0, 0},    {SpawnHitSparksGrade1, 2, 8},
        {SpawnHitSparksGrade4, 2, 8}, {SpawnHitShockwave, 2, 0},    {SpawnHitShockwave, 1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.option << " particles " << c.particles);
        m_fx->Clear();
        g_bEnableParticle = c.option;
        InitRandom(99);
        const DWORD first = GetRandom();
        InitRandom(99);
        c.spawn(kSlot);
        EXPECT_EQ(ParticlesInUse(), c.particles);
        if (c.particles == 0) {
            EXPECT_EQ(GetRandom(), first);
        }
    }
}

// A slot outside the actor table, or no particle system, emits nothing.
TEST_F(HitParticlesTest, BadSlotsEmitNothing) {
    for (WORD slot : {WORD(0), WORD(MAX_ACTORS), WORD(65535)}) {
        SCOPED_TRACE(slot);
        SpawnHitSparksGrade2(slot);
        SpawnHitShockwave(slot);
        EXPECT_EQ(ParticlesInUse(), 0);
    }
    g_pEffectManager = nullptr;
    SpawnHitSparksGrade1(kSlot);
    SpawnHitShockwave(kSlot);
    EXPECT_EQ(ParticlesInUse(), 0);
}

// With the particle table nearly full a burst takes what fits and nothing is overwritten.
TEST_F(HitParticlesTest, FullParticleTableTakesWhatFits) {
    for (int i = 0; i < MAX_PARTICLES - 3; ++i) {
        m_fx->m_aSlot[i].m_bUsed = 1;
        m_fx->m_aSlot[i].m_byFrame = 40;
    }
    SpawnHitSparksGrade3(kSlot);
    EXPECT_EQ(ParticlesInUse(), MAX_PARTICLES);
    for (int i = 0; i < MAX_PARTICLES - 3; ++i) ASSERT_EQ(m_fx->m_aSlot[i].m_byFrame, 40) << i;
}

// The start-up installs the effects' spawner; the world's hit requests reach the hit effect and
// the presets of their grade, and the caller's direction is left alone.
TEST_F(HitParticlesTest, WorldRequestsReachTheHitPresets) {
    SetWorldEffectSpawner(nullptr);
    InstallEffectQueries();
    WorldEffectSpawner* spawner = GetWorldEffectSpawner();
    ASSERT_NE(spawner, nullptr);

    struct Case {
        int grade;
        int particles;
        float sizeMin, sizeMax;  // the grades' sizes do not overlap
    };
    const Case cases[] = {
        {0, 0, 0, 0},          {1, 8, 0.4f, 0.6f}, {2, 8, 0.6f, 1.0f}, {3, 8, 1.2f, 1.5f},
        {4, 8, 2.0f, 2.5f},    {5, 0, 0, 0},       {-1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        m_fx->Clear();
        spawner->HitSparks(kSlot, c.grade);
        EXPECT_EQ(ParticlesInUse(), c.particles);
        for (int i = 0; i < c.particles; ++i) {
            EXPECT_GE(m_fx->m_aSlot[i].m_fSize, c.sizeMin) << i;
            EXPECT_LT(m_fx->m_aSlot[i].m_fSize, c.sizeMax) << i;
        }
    }
    m_fx->Clear();
    spawner->HitShockwave(kSlot);
    EXPECT_EQ(ParticlesInUse(), 20);

    const float dir[3] = {3.0f, 4.0f, 0.0f};
    spawner->HitEffect(kSlot, dir, HIT_OTHER, 25);
    EXPECT_EQ(dir[0], 3.0f);
    EXPECT_EQ(dir[1], 4.0f);
    EXPECT_EQ(dir[2], 0.0f);
    EXPECT_EQ(m_billboard->m_aSlot[0].m_bUsed, 1);
    EXPECT_EQ(g_BillboardDesc.m_iValue, 25);
    EXPECT_EQ(g_pActors[kSlot].m_iHitFlash, 6);
    spawner->HitEffect(kSlot, nullptr, HIT_NO_VALUE, 0);
    EXPECT_EQ(g_pActors[kSlot].m_iHitFlash, 6);
}

}  // namespace
