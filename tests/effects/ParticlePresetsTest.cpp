// The event and actor particle presets: what each emits (cell, count, flags, ranges, colours),
// where and how its random values fall (checked against a replay of each preset's draws), the
// particle-option gates, the type-9 missile's trail and burst, an aura that follows its actor
// and ends after 35 frames, the dust of a mount-40 actor through the world update, the number
// popup of an effect's hit, and the flare of an attack message.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/AppWindow.h"
#include "common/Random.h"
#include "common/Settings.h"
#include "effects/EffectSlots.h"
#include "effects/Missiles.h"
#include "effects/ParticlePresets.h"
#include "engine/graphics/Billboard.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Colour.h"
#include "engine/graphics/Particles.h"
#include "platform/win32/TestHooks.h"
#include "tests/net/GameMessageFixture.h"
#include "tests/support/ActorFixtures.h"
#include "tests/support/ParticleFixtures.h"
#include "world/Actors.h"
#include "world/SpritePass.h"
#include "world/WorldUpdate.h"

namespace {

const WORD kSlot = 12;
const float kAttach[3] = {-4.0f, 6.0f, 3.5f};
const float kPoint[3] = {10.0f, -20.0f, 5.0f};
const float kVel[3] = {0.1f, -0.2f, 0.05f};
const float kRgba[4] = {0.25f, 0.5f, 0.75f, 0.4f};
const D3DXVECTOR3 kEye(40.0f, 30.0f, 25.0f);
const D3DXVECTOR3 kViewDir(0.0f, 1.0f, 0.0f);
const float kFullTurn = 6.28319f;

DWORD s_now;
DWORD FakeNow() { return s_now; }

// The whole state the presets touch, saved and put back around each test.
class PresetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedActors = g_pActors;
        m_savedIds = g_pActorSlotById;
        m_savedBillboard = g_pBillboard;
        m_savedWorldSpawner = GetWorldEffectSpawner();
        m_savedActorSpawner = GetActorParticleSpawner();
        g_pActors = static_cast<Actor*>(calloc(MAX_ACTORS, sizeof(Actor)));
        g_pActorSlotById = static_cast<WORD*>(calloc(MAX_ACTORS, sizeof(WORD)));
        Actor& a = g_pActors[kSlot];
        a.m_bUsed = 1;
        a.m_bActive = 1;
        a.m_byKind = ACTOR_KIND_MONSTER;
        memcpy(a.m_vAttach, kAttach, sizeof kAttach);
        m_billboard = std::make_unique<CBillboard>(nullptr);
        g_pBillboard = m_billboard.get();
        g_vCameraEye = kEye;
    }

    void TearDown() override {
        SetWorldEffectSpawner(m_savedWorldSpawner);
        SetActorParticleSpawner(m_savedActorSpawner);
        g_pBillboard = m_savedBillboard;
        free(g_pActors);
        free(g_pActorSlotById);
        g_pActors = m_savedActors;
        g_pActorSlotById = m_savedIds;
    }

    std::vector<const ParticleSlot*> Used(const CEffectManager& m) const { return particlefixture::Used(m); }
    int Count() const { return particlefixture::CountUsed(*m_fx); }
    void Update() { m_fx->Update(0.0f, 0.0f, &kViewDir); }

    std::unique_ptr<CEffectManager> m_fx = particlefixture::MakeManager();
    // Replays a preset's draws for comparison.
    std::unique_ptr<CEffectManager> m_ref = particlefixture::MakeManager();
    std::unique_ptr<CBillboard> m_billboard;

private:
    particlefixture::PresetScope m_scope{*m_fx, 777};
    Actor* m_savedActors = nullptr;
    WORD* m_savedIds = nullptr;
    CBillboard* m_savedBillboard = nullptr;
    WorldEffectSpawner* m_savedWorldSpawner = nullptr;
    ActorParticleSpawner* m_savedActorSpawner = nullptr;
};

using ParticlePresetsTest = PresetFixture;

const float kSmokeStart[4] = {0.7f, 0.7f, 0.6f, 0.3f};
const float kGreyEnd[4] = {0.7f, 0.7f, 0.6f, 0.01f};
const float kWhiteFading[4] = {1.0f, 1.0f, 1.0f, 0.6f};
const float kMistStart[4] = {0.9f, 0.9f, 0.8f, 0.2f};
const float kMistEnd[4] = {0.9f, 0.9f, 0.8f, 0.01f};
const float kFountain[4] = {0.7f, 0.7f, 0.9f, 0.6f};
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// One preset call and the row it must emit.
struct Row {
    const char* name;
    std::function<void()> spawn;
    int count;
    int cell;
    int depth;
    bool face, additive, randomAngle, follow, orbit, corners;
    int lifeMin, lifeMax;
    float sizeMin, sizeMax, sizeStep;  // unused with corners
    float spin;
    int fadeIn, fadeOut;
    float speedMin, speedMax, spreadMin, spreadMax;
    float accelZ;
    const float* colourStart;  // null: a colour of its own per particle (the missile sparks)
    const float* colourEnd;
};

std::vector<Row> PresetRows(const Actor& a) {
    const float* attach = a.m_vAttach;
    return {
        {"missile trail", [] { SpawnMissileTrail(kPoint, kVel, 5); }, 5, 1, 1, true, true, true, false, false, false,
         15, 30, 0.5f, 1.0f, 0.0f, 0.05235f, 5, 5, 0.15f, 0.3f, 0.2f, 0.5f, 0.0f, nullptr, nullptr},
        {"missile burst", [] { SpawnMissileImpactBurst(kPoint, kVel, 25); }, 25, 0, 1, true, true, true, false, false,
         false, 40, 60, 1.0f, 3.0f, 0.0f, 0.05235f, 5, 15, 0.25f, 0.5f, 0.2f, 0.5f, -0.02f, nullptr, nullptr},
        {"rotating flare", [] { SpawnRotatingFlare(kSlot, 20); }, 20, 10, 1, false, true, false, false, false, true, 30,
         30, 0, 0, 0, 0.0f, 10, 10, 0, 0, 0, 0, 0.0f, kWhite, kWhite},
        {"rising fountain", [] { SpawnRisingFountain(kPoint, 10); }, 10, 24, 1, true, true, true, false, false, false,
         10, 30, 0.5f, 2.0f, 0.0f, 0.05235f, 5, 5, 0.4f, 0.6f, 0.2f, 0.5f, -0.05f, kFountain, kFountain},
        {"status aura", [attach] { SpawnStatusAura(attach, 2.0f, kRgba); }, 1, 0, 1, true, true, false, true, true,
         false, 35, 35, 6.0f, 6.0f, 0.3f, 0.0f, 10, 10, 0, 0, 0, 0, 0.0f, kRgba, kRgba},
        {"aimed aura", [attach] { SpawnStatusAuraAimed(attach, 0.5f, kRgba); }, 1, 0, 1, true, true, false, true, true,
         false, 35, 35, 6.0f, 6.0f, 0.2f, 0.0f, 10, 10, 0, 0, 0, 0, 0.0f, kRgba, kRgba},
        {"smoke", [] { SpawnStatusSmoke(kPoint, 3, 4); }, 4, 8, 1, true, false, true, false, false, false, 30, 45,
         0.3f, 0.6f, 0.02f, 0.05235f, 5, 10, 0.1f, 0.25f, 0.2f, 0.5f, -0.003f, kSmokeStart, kGreyEnd},
        {"sparkle", [] { SpawnStatusSparkle(kPoint, 3, 4); }, 4, 5, 1, true, false, true, false, false, false, 30, 45,
         0.3f, 0.6f, 0.02f, 0.05235f, 5, 10, 0.1f, 0.25f, 0.2f, 0.5f, -0.003f, kWhiteFading, kGreyEnd},
        {"stars", [] { SpawnStatusStars(kPoint, 3, 2); }, 2, 44, 1, true, false, true, false, false, false, 30, 45,
         0.3f, 0.6f, 0.02f, 0.05235f, 5, 10, 0.1f, 0.25f, 0.2f, 0.5f, -0.003f, kWhiteFading, kGreyEnd},
        {"dust", [] { SpawnStatusDust(kPoint, 1, 10); }, 10, 1, 1, true, false, true, false, false, false, 30, 45,
         0.1f, 0.2f, 0.02f, 0.05235f, 5, 10, 0.1f, 0.25f, 0.2f, 0.5f, -0.003f, kWhiteFading, kGreyEnd},
        {"mist", [] { SpawnStatusMist(kPoint, 40, 3); }, 3, 8, 1, true, false, true, false, false, false, 30, 45,
         8.0f, 12.0f, 0.02f, 0.05235f, 5, 10, 0.05f, 0.1f, 0.5f, 1.5f, 0.0f, kMistStart, kMistEnd},
        {"glitter small", [] { SpawnStatusGlitterSmall(kPoint, 1, kRgba); }, 1, 1, 1, true, true, false, false, true,
         false, 5, 20, 0.1f, 0.4f, -0.01f, 0.0f, 30, 10, 0, 0, 0, 0, 0.0f, kRgba, kRgba},
        {"glitter", [] { SpawnStatusGlitter(kPoint, 10, kRgba); }, 10, 1, 1, true, true, false, false, true, false, 5,
         20, 0.1f, 0.4f, -0.01f, 0.0f, 30, 10, 0, 0, 0, 0, 0.0f, kRgba, kRgba},
    };
}

// Every preset's row: the particles it adds and the description it leaves.
TEST_F(ParticlePresetsTest, EachPresetEmitsItsRow) {
    for (const Row& r : PresetRows(g_pActors[kSlot])) {
        SCOPED_TRACE(r.name);
        m_fx->Clear();
        r.spawn();
        const EmitterDesc& e = g_EmitterDesc;
        EXPECT_EQ(e.m_bRandomAngle, r.randomAngle ? 1 : 0);
        EXPECT_EQ(e.m_byTexture, 0);
        EXPECT_EQ(e.m_bApplyMatrix, 0);
        EXPECT_EQ(e.m_bBounce, 0);
        EXPECT_EQ(e.m_iDelay, 0);
        EXPECT_EQ(e.m_byTrailLength, 0);
        EXPECT_FLOAT_EQ(e.m_fSpeedMin, r.speedMin);
        EXPECT_FLOAT_EQ(e.m_fSpeedMax, r.speedMax);
        EXPECT_FLOAT_EQ(e.m_fSpreadMin, r.spreadMin);
        EXPECT_FLOAT_EQ(e.m_fSpreadMax, r.spreadMax);
        EXPECT_EQ(e.m_vAccel.x, 0.0f);
        EXPECT_EQ(e.m_vAccel.y, 0.0f);
        EXPECT_FLOAT_EQ(e.m_vAccel.z, r.accelZ);
        EXPECT_EQ(e.m_iDeathEmitter, 0);
        EXPECT_EQ(e.m_iKeyCount, 0);

        const auto used = Used(*m_fx);
        ASSERT_EQ(static_cast<int>(used.size()), r.count);
        std::set<DWORD> colours;
        for (const ParticleSlot* p : used) {
            EXPECT_EQ(p->m_byFrame, r.cell);
            EXPECT_EQ(p->m_byDepthMode, r.depth);
            EXPECT_EQ(p->m_bFaceCamera, r.face ? 1 : 0);
            EXPECT_EQ(p->m_bAdditive, r.additive ? 1 : 0);
            EXPECT_EQ(p->m_bFollow, r.follow ? 1 : 0);
            EXPECT_EQ(p->m_bOrbit, r.orbit ? 1 : 0);
            EXPECT_EQ(p->m_bCorners, r.corners ? 1 : 0);
            EXPECT_EQ(p->m_bMoveCorners, r.corners ? 1 : 0);
            if (r.lifeMin == r.lifeMax) {
                EXPECT_EQ(p->m_iLife, r.lifeMin);
            } else {
                EXPECT_GE(p->m_iLife, r.lifeMin);
                EXPECT_LT(p->m_iLife, r.lifeMax);
            }
            if (!r.corners) {
                EXPECT_GE(p->m_fSize, r.sizeMin - 1e-5f);
                EXPECT_LE(p->m_fSize, r.sizeMax + 1e-5f);
                EXPECT_FLOAT_EQ(p->m_fSizeStep, r.sizeStep);
            }
            EXPECT_LE(std::fabs(p->m_fSpin), r.spin);
            if (!r.randomAngle) {
                EXPECT_EQ(p->m_fAngle, 0.0f);
            }
            EXPECT_EQ(p->m_iFadeIn, r.fadeIn);
            EXPECT_EQ(p->m_iFadeOut, r.fadeOut);
            if (r.colourStart != nullptr) {
                for (int k = 0; k < 4; ++k) {
                    EXPECT_FLOAT_EQ(p->m_afColorStart[k], r.colourStart[k]) << k;
                    EXPECT_FLOAT_EQ(p->m_afColorEnd[k], r.colourEnd[k]) << k;
                }
            } else {
                // Full saturation, a value of 0.8 to 1, opaque, the same at start and end.
                const float* c = p->m_afColorStart;
                const float hi = std::fmax(c[0], std::fmax(c[1], c[2]));
                const float lo = std::fmin(c[0], std::fmin(c[1], c[2]));
                EXPECT_GE(hi, 0.8f - 1e-5f);
                EXPECT_LE(hi, 1.0f);
                EXPECT_NEAR(lo, 0.0f, 1e-6f);
                EXPECT_EQ(c[3], 1.0f);
                for (int k = 0; k < 4; ++k) EXPECT_EQ(p->m_afColorEnd[k], c[k]);
                DWORD key = 0;
                for (int k = 0; k < 3; ++k) key = key * 256 + static_cast<DWORD>(c[k] * 255.0f);
                colours.insert(key);
            }
        }
        // Each missile spark is coloured anew.
        if (r.colourStart == nullptr) {
            EXPECT_GT(colours.size(), static_cast<size_t>(r.count) / 2);
        }
    }
}

// A replay of a preset: the description it leaves, with the fields its draws set filled again in
// the order its row gives, added to a second particle system, must give the very same particles
// and leave the generator in the same place.
class ReplayTest : public PresetFixture {
protected:
    void ExpectReplay(const std::function<void()>& spawn,
                      const std::function<void(EmitterDesc&, CEffectManager&)>& replay) {
        InitRandom(4242);
        spawn();
        EmitterDesc d = g_EmitterDesc;
        const DWORD next = GetRandom();
        InitRandom(4242);
        replay(d, *m_ref);
        EXPECT_EQ(GetRandom(), next) << "the same number of draws";
        const auto got = Used(*m_fx);
        const auto want = Used(*m_ref);
        ASSERT_EQ(got.size(), want.size());
        ASSERT_FALSE(got.empty());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            const ParticleSlot& g = *got[i];
            const ParticleSlot& w = *want[i];
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(g.m_vPos[k], w.m_vPos[k]) << k;
                EXPECT_EQ(g.m_vVelocity[k], w.m_vVelocity[k]) << k;
                EXPECT_EQ(g.m_vOrbitOffset[k], w.m_vOrbitOffset[k]) << k;
                EXPECT_EQ(g.m_vOrbitGrowth[k], w.m_vOrbitGrowth[k]) << k;
                for (int c = 0; c < 4; ++c) {
                    EXPECT_NEAR(g.m_avCorner[c][k], w.m_avCorner[c][k], 1e-5f) << c << k;
                    EXPECT_EQ(g.m_avCornerStep[c][k], w.m_avCornerStep[c][k]) << c << k;
                }
            }
            for (int k = 0; k < 4; ++k) EXPECT_EQ(g.m_afColorStart[k], w.m_afColorStart[k]) << k;
            EXPECT_EQ(g.m_fSize, w.m_fSize);
            EXPECT_EQ(g.m_iLife, w.m_iLife);
        }
    }
};

// Each of the dust family's particles rises at its own speed 0.02 + 0.025r from the point.
TEST_F(ReplayTest, DustRisesEachAtItsOwnSpeed) {
    ExpectReplay([] { SpawnStatusDust(kPoint, 1, 10); },
                 [](EmitterDesc& d, CEffectManager& m) {
                     d.m_vPos = D3DXVECTOR3(kPoint);
                     for (int i = 0; i < 10; ++i) {
                         d.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, 0.02f + 0.025f * GetRandomFloat());
                         m.AddEffect(&d);
                     }
                 });
}

// The mist moves the whole call by (2r - 1, 2r - 1, 1) first, then each particle rises.
TEST_F(ReplayTest, MistIsMovedOncePerCall) {
    ExpectReplay([] { SpawnStatusMist(kPoint, 2, 4); },
                 [](EmitterDesc& d, CEffectManager& m) {
                     const float dx = 2.0f * GetRandomFloat() - 1.0f;
                     const float dy = 2.0f * GetRandomFloat() - 1.0f;
                     d.m_vPos = D3DXVECTOR3(kPoint[0] + dx, kPoint[1] + dy, kPoint[2] + 1.0f);
                     for (int i = 0; i < 4; ++i) {
                         d.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, 0.02f + 0.025f * GetRandomFloat());
                         m.AddEffect(&d);
                     }
                 });
}

// The glitters: 2 above the point, or 1 above and up to 3 aside; one orbit offset per call.
TEST_F(ReplayTest, GlitterStandsAboveThePointOnOneOrbitOffset) {
    ExpectReplay([] { SpawnStatusGlitterSmall(kPoint, 3, kRgba); },
                 [](EmitterDesc& d, CEffectManager& m) {
                     const float o = 2.5f * GetRandomFloat() - 1.5f;
                     d.m_vPos = D3DXVECTOR3(kPoint[0], kPoint[1], kPoint[2] + 2.0f);
                     d.m_vOrbitOffset = D3DXVECTOR3(o, o, 0.0f);
                     m.AddEffect(&d);
                 });
    m_fx->Clear();
    m_ref->Clear();
    ExpectReplay([] { SpawnStatusGlitter(kPoint, 10, kRgba); },
                 [](EmitterDesc& d, CEffectManager& m) {
                     const float dx = 6.0f * GetRandomFloat() - 3.0f;
                     const float o = 2.5f * GetRandomFloat() - 1.5f;
                     d.m_vPos = D3DXVECTOR3(kPoint[0] + dx, kPoint[1], kPoint[2] + 1.0f);
                     d.m_vOrbitOffset = D3DXVECTOR3(o, o, 0.0f);
                     m.AddEffect(&d);
                 });
}

// A missile spark's colour: hue 360r, then value 0.8 + 0.2r; it drifts with the given velocity.
TEST_F(ReplayTest, MissileSparksTakeAHueThenAValue) {
    ExpectReplay([] { SpawnMissileTrail(kPoint, kVel, 5); },
                 [](EmitterDesc& d, CEffectManager& m) {
                     d.m_vPos = D3DXVECTOR3(kPoint);
                     d.m_vVelocity = D3DXVECTOR3(kVel);
                     for (int i = 0; i < 5; ++i) {
                         const float hue = 360.0f * GetRandomFloat();
                         const float value = 0.8f + 0.2f * GetRandomFloat();
                         HsvToRgb(hue, 1.0f, value, &d.m_afColorStart[0], &d.m_afColorStart[1],
                                  &d.m_afColorStart[2]);
                         d.m_afColorStart[3] = 1.0f;
                         memcpy(d.m_afColorEnd, d.m_afColorStart, sizeof d.m_afColorEnd);
                         m.AddEffect(&d);
                     }
                 });
}

// The aimed aura lies dist + 0.1r toward the eye and 1 higher, and keeps drifting toward it.
TEST_F(ReplayTest, AimedAuraLiesTowardTheEye) {
    const float* attach = g_pActors[kSlot].m_vAttach;
    ExpectReplay([attach] { SpawnStatusAuraAimed(attach, 2.0f, kRgba); },
                 [attach](EmitterDesc& d, CEffectManager& m) {
                     D3DXVECTOR3 n = kEye - D3DXVECTOR3(attach);
                     D3DXVec3Normalize(&n, &n);
                     const D3DXVECTOR3 o = n * (2.0f + 0.1f * GetRandomFloat());
                     d.m_vOrbitOffset = o + D3DXVECTOR3(0.0f, 0.0f, 1.0f);
                     d.m_vOrbitGrowth = o * 0.001f;
                     m.AddEffect(&d);
                 });
    // An eye standing in the point gives no direction: just 1 above, nothing divided by zero.
    g_vCameraEye = D3DXVECTOR3(attach);
    m_fx->Clear();
    SpawnStatusAuraAimed(attach, 2.0f, kRgba);
    ASSERT_EQ(Count(), 1);
    const ParticleSlot& p = *Used(*m_fx)[0];
    EXPECT_EQ(p.m_vOrbitOffset.x, 0.0f);
    EXPECT_EQ(p.m_vOrbitOffset.y, 0.0f);
    EXPECT_EQ(p.m_vOrbitOffset.z, 1.0f);
    EXPECT_EQ(p.m_vOrbitGrowth.z, 0.0f);
}

// The flare's wedges: jittered round the attach point, turned at random, L = 16 + 5r long,
// moving by (0, a, b) with their far corners.
TEST_F(ReplayTest, FlareWedgesFollowTheirDraws) {
    ExpectReplay([] { SpawnRotatingFlare(kSlot, 20); },
                 [](EmitterDesc& d, CEffectManager& m) {
                     for (int i = 0; i < 20; ++i) {
                         float j[3];
                         for (int k = 0; k < 3; ++k) j[k] = (GetRandomFloat() - 0.5f) * 0.5f;
                         d.m_vPos = D3DXVECTOR3(kAttach[0] + j[0], kAttach[1] + j[1], kAttach[2] + j[2]);
                         const float ax = kFullTurn * GetRandomFloat();
                         const float ay = kFullTurn * GetRandomFloat();
                         const float az = kFullTurn * GetRandomFloat();
                         D3DXMATRIX rx, ry, rz, r;
                         D3DXMatrixMultiply(&r, D3DXMatrixRotationX(&rx, ax), D3DXMatrixRotationY(&ry, ay));
                         D3DXMatrixMultiply(&r, &r, D3DXMatrixRotationZ(&rz, az));
                         const float L = 16.0f + 5.0f * GetRandomFloat();
                         const D3DXVECTOR3 c[4] = {{0.0f, L, 1.5f}, {0.0f, 1.0f, 0.1f}, {0.0f, L, -1.5f},
                                                   {0.0f, 1.0f, -0.1f}};
                         for (int k = 0; k < 4; ++k) D3DXVec3TransformCoord(&d.m_avCorner[k], &c[k], &r);
                         const float a = (GetRandomFloat() - 0.5f) * 0.5f;
                         const float b = (GetRandomFloat() - 0.5f) * 0.5f;
                         d.m_vVelocity = D3DXVECTOR3(0.0f, a, b);
                         d.m_avCornerStep[0] = d.m_avCornerStep[2] = d.m_vVelocity;
                         d.m_avCornerStep[1] = d.m_avCornerStep[3] = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
                         m.AddEffect(&d);
                     }
                 });
    // The wedge's shape does not depend on the turn: 3 wide far out, 0.2 near, L - 1 long.
    for (const ParticleSlot* p : Used(*m_fx)) {
        const D3DXVECTOR3 farEdge = p->m_avCorner[0] - p->m_avCorner[2];
        const D3DXVECTOR3 nearEdge = p->m_avCorner[1] - p->m_avCorner[3];
        EXPECT_NEAR(D3DXVec3Length(&farEdge), 3.0f, 1e-4f);
        EXPECT_NEAR(D3DXVec3Length(&nearEdge), 0.2f, 1e-4f);
        const D3DXVECTOR3 arm = p->m_avCorner[0] - p->m_avCorner[1];
        const float len = D3DXVec3Length(&arm);
        EXPECT_GE(len, 15.0f - 1e-3f);
        EXPECT_LT(len, 20.1f);
        EXPECT_EQ(p->m_vVelocity.x, 0.0f);
        EXPECT_LE(std::fabs(p->m_vVelocity.y), 0.25f);
    }
}

// The swirl: per count a small spark (cell 5) and a larger one (cell 8) at the same speed
// 0.08 to 0.28 along the ground, each its own direction.
TEST_F(ParticlePresetsTest, SwirlSparksComeInPairsAtOneSpeed) {
    SpawnSwirlSparks(kPoint, 10);
    const auto used = Used(*m_fx);
    ASSERT_EQ(used.size(), 20u);
    for (size_t i = 0; i < used.size(); i += 2) {
        const ParticleSlot& small = *used[i];
        const ParticleSlot& large = *used[i + 1];
        EXPECT_EQ(small.m_byFrame, 5);
        EXPECT_EQ(large.m_byFrame, 8);
        EXPECT_EQ(small.m_byDepthMode, 0);
        EXPECT_EQ(large.m_byDepthMode, 0);
        EXPECT_GE(small.m_fSize, 1.0f);
        EXPECT_LE(small.m_fSize, 2.0f);
        EXPECT_FLOAT_EQ(small.m_fSizeStep, -0.02f);
        EXPECT_GE(large.m_fSize, 1.5f);
        EXPECT_FLOAT_EQ(large.m_fSizeStep, 0.0f);
        EXPECT_GE(small.m_iLife, 10);
        EXPECT_LT(small.m_iLife, 20);
        EXPECT_LE(std::fabs(small.m_fSpin), 0.026175f);
        for (const ParticleSlot* p : {&small, &large}) {
            EXPECT_FLOAT_EQ(p->m_afColorStart[0], 0.6f);
            EXPECT_FLOAT_EQ(p->m_afColorStart[2], 1.0f);
            EXPECT_FLOAT_EQ(p->m_afColorEnd[3], 0.3f);
        }
        // The random speeds are small (at most 0.025 and 0.075 per axis): the base shows.
        const float vs = std::hypot(small.m_vVelocity.x, small.m_vVelocity.y);
        const float vl = std::hypot(large.m_vVelocity.x, large.m_vVelocity.y);
        EXPECT_GE(vs, 0.08f - 0.036f);
        EXPECT_LT(vs, 0.28f + 0.036f);
        EXPECT_LE(std::fabs(small.m_vVelocity.z), 0.025f);
        EXPECT_LE(std::fabs(large.m_vVelocity.z), 0.075f);
        EXPECT_NEAR(vs, vl, 0.036f + 0.107f);
    }
}

// With particles off nothing is added and nothing drawn; the flare needs the option at exactly
// 1, the others any value but 0. A bad slot, a null point or colour and a count of 0 or less
// emit nothing and draw nothing either.
TEST_F(ParticlePresetsTest, GatesAndEmptyCalls) {
    const float* attach = g_pActors[kSlot].m_vAttach;
    const std::vector<Row> rows = PresetRows(g_pActors[kSlot]);
    for (BOOL option : {0, 1, 2}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << r.name << " option " << option);
            m_fx->Clear();
            g_bEnableParticle = option;
            InitRandom(99);
            const DWORD first = GetRandom();
            InitRandom(99);
            r.spawn();
            const bool flare = std::string(r.name) == "rotating flare";
            const int expected = option == 0 || (flare && option != 1) ? 0 : r.count;
            EXPECT_EQ(Count(), expected);
            if (expected == 0) {
                EXPECT_EQ(GetRandom(), first);
            }
        }
    }

    g_bEnableParticle = 1;
    const std::vector<std::function<void()>> empty = {
        [] { SpawnRotatingFlare(0, 20); },
        [] { SpawnRotatingFlare(MAX_ACTORS, 20); },
        [] { SpawnRotatingFlare(65535, 20); },
        [] { SpawnRotatingFlare(kSlot, 0); },
        [] { SpawnMissileTrail(kPoint, kVel, 0); },
        [] { SpawnMissileTrail(kPoint, kVel, -3); },
        [] { SpawnMissileTrail(nullptr, kVel, 5); },
        [] { SpawnMissileImpactBurst(kPoint, nullptr, 5); },
        [] { SpawnRisingFountain(kPoint, 0); },
        [] { SpawnRisingFountain(kPoint, -1); },
        [] { SpawnSwirlSparks(kPoint, -5); },
        [] { SpawnSwirlSparks(nullptr, 5); },
        [attach] { SpawnStatusAura(attach, 2.0f, nullptr); },
        [] { SpawnStatusAuraAimed(nullptr, 2.0f, kRgba); },
        [] { SpawnStatusMist(kPoint, 2, 0); },
        [] { SpawnStatusDust(kPoint, 1, -10); },
        [] { SpawnStatusSmoke(nullptr, 3, 1); },
        [] { SpawnStatusGlitter(kPoint, 0, kRgba); },
        [] { SpawnStatusGlitterSmall(kPoint, 2, nullptr); },
    };
    int i = 0;
    for (const auto& call : empty) {
        SCOPED_TRACE(i++);
        m_fx->Clear();
        InitRandom(99);
        const DWORD first = GetRandom();
        InitRandom(99);
        call();
        EXPECT_EQ(Count(), 0);
        EXPECT_EQ(GetRandom(), first);
    }
    // No particle system: nothing, and no crash.
    g_pEffectManager = nullptr;
    for (const Row& r : rows) r.spawn();
    g_pEffectManager = m_fx.get();
    EXPECT_EQ(Count(), 0);
}

// A huge count is held to what the particle table can take, and the table is never overrun.
TEST_F(ParticlePresetsTest, HugeCountsFillTheTableAndNoMore) {
    SpawnStatusDust(kPoint, 1, 1000000);
    EXPECT_EQ(Count(), MAX_PARTICLES);
    m_fx->Clear();
    SpawnRisingFountain(kPoint, 65536 + 10);  // beyond 16 bits: not wrapped into a few
    EXPECT_EQ(Count(), MAX_PARTICLES);
}

// The aura follows the attach point it was given while the actor moves, 0.8 above it, and is
// gone after its 35 frames. It comes through the sprite pass's spawner, which start-up installs.
TEST_F(ParticlePresetsTest, AuraFollowsItsActorAndEndsAfter35Frames) {
    SetActorParticleSpawner(nullptr);
    InstallEffectQueries();
    ActorParticleSpawner* spawner = GetActorParticleSpawner();
    ASSERT_NE(spawner, nullptr);
    Actor& a = g_pActors[kSlot];
    spawner->StatusAura(a.m_vAttach, 2.0f, kRgba);
    ASSERT_EQ(Count(), 1);
    const ParticleSlot& p = *Used(*m_fx)[0];
    for (int frame = 1; frame <= 35; ++frame) {
        SCOPED_TRACE(frame);
        a.m_vAttach[0] += 0.5f;
        a.m_vAttach[1] -= 0.25f;
        Update();
        ASSERT_EQ(Count(), 1);
        EXPECT_EQ(p.m_vPos.x, a.m_vAttach[0]);
        EXPECT_EQ(p.m_vPos.y, a.m_vAttach[1]);
        EXPECT_EQ(p.m_vPos.z, a.m_vAttach[2]);
        EXPECT_FLOAT_EQ(p.m_vBase.z, a.m_vAttach[2] + 0.8f);
        EXPECT_NEAR(p.m_fSize, 6.0f + 0.3f * frame, 1e-4f);
    }
    Update();
    EXPECT_EQ(Count(), 0);

    // The other requests of the sprite pass reach their presets too.
    const float ground[3] = {1.0f, 2.0f, 0.0f};
    spawner->StatusAuraAimed(a.m_vAttach, 0.5f, kRgba);
    EXPECT_EQ(Count(), 1);
    spawner->StatusSmoke(ground, 60, 1);
    spawner->StatusMist(ground, 40, 1);
    EXPECT_EQ(Count(), 3);
    spawner->SmokeColumnWide(ground, 5);
    EXPECT_GT(Count(), 3);
}

// Start-up installs the world update's spawner; its particle requests reach the presets.
TEST_F(ParticlePresetsTest, WorldRequestsReachTheActorPresets) {
    SetWorldEffectSpawner(nullptr);
    InstallEffectQueries();
    WorldEffectSpawner* spawner = GetWorldEffectSpawner();
    ASSERT_NE(spawner, nullptr);
    struct Case {
        const char* name;
        std::function<void()> call;
        int count;
        int cell;
    };
    const float* attach = g_pActors[kSlot].m_vAttach;
    const Case cases[] = {
        {"smoke", [&] { spawner->StatusSmoke(kPoint, 3, 1); }, 1, 8},
        {"sparkle", [&] { spawner->StatusSparkle(kPoint, 3, 1); }, 1, 5},
        {"mist", [&] { spawner->StatusMist(kPoint, 2, 1); }, 1, 8},
        {"stars", [&] { spawner->StatusStars(kPoint, 3, 2); }, 2, 44},
        {"dust", [&] { spawner->StatusDust(kPoint, 1, 10); }, 10, 1},
        {"aimed aura", [&] { spawner->StatusAuraAimed(attach, 2.0f, kRgba); }, 1, 0},
        {"glitter small", [&] { spawner->StatusGlitterSmall(kPoint, 1, kRgba); }, 1, 1},
        {"glitter", [&] { spawner->StatusGlitter(kPoint, 10, kRgba); }, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_fx->Clear();
        c.call();
        const auto used = Used(*m_fx);
        ASSERT_EQ(static_cast<int>(used.size()), c.count);
        for (const ParticleSlot* p : used) EXPECT_EQ(p->m_byFrame, c.cell);
    }
}

// A mount-40 actor walking through the world update trails ten small dust particles a frame,
// from one unit below its ground point; standing, none.
TEST_F(ParticlePresetsTest, Mount40ActorTrailsTenDustParticlesAFrame) {
    SetWorldEffectSpawner(nullptr);
    InstallEffectQueries();
    const WORD savedMine = g_wMyActor;
    const int savedSteps = g_iFrameSteps;
    g_wMyActor = NO_ACTOR;
    g_iFrameSteps = 1;
    g_iFrameCounter = 0;
    s_now = 50000;
    platform_test::SetTimeSource(FakeNow);

    Actor& a = g_pActors[20];
    a.m_bUsed = 1;
    a.m_bActive = 1;
    a.m_byKind = ACTOR_KIND_PLAYER;
    a.m_fX = 20.0f;
    a.m_fY = 20.0f;
    a.m_wCircleTarget = NO_ACTOR;
    a.m_abyLook[7] = 40;
    a.m_fTargetX = 60.0f;
    a.m_fTargetY = 20.0f;
    a.m_fVelX = 1.0f;
    a.m_fVelY = 0.0f;
    a.m_fMoveTime2 = 40.0f;
    a.m_fMoveStart = a.m_fMoveLast = static_cast<float>(s_now);

    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        s_now += 16;
        UpdateWorld();
        const auto used = Used(*m_fx);
        ASSERT_EQ(static_cast<int>(used.size()), 10 * frame);
        for (int i = 10 * (frame - 1); i < 10 * frame; ++i) {
            const ParticleSlot& p = *used[i];
            EXPECT_EQ(p.m_byFrame, 1);
            EXPECT_GE(p.m_fSize, 0.1f);
            EXPECT_LT(p.m_fSize, 0.2f);
            // Spread at most 0.25 either way about the point one below the ground.
            EXPECT_NEAR(p.m_vPos.x, a.m_vHitPoint[0], 0.25f + 1e-4f);
            EXPECT_NEAR(p.m_vPos.z, a.m_vHitPoint[2] - 1.0f, 0.25f + 1e-4f);
        }
    }
    // Standing: no dust.
    a.m_fMoveTime2 = 0.0f;
    m_fx->Clear();
    s_now += 16;
    UpdateWorld();
    EXPECT_EQ(Count(), 0);

    platform_test::SetTimeSource(nullptr);
    g_wMyActor = savedMine;
    g_iFrameSteps = savedSteps;
}

// The number popup of an effect's hit: white digits following the point from 1 above it,
// rising and shrinking from 4 toward 1 over its second, fading out over its last half. It is
// the hit's information: it shows with particles off too.
TEST_F(ParticlePresetsTest, EffectHitNumberPopsUpOverThePoint) {
    g_bEnableParticle = 0;
    float head[3] = {3.0f, 4.0f, 5.0f};
    ShowEffectHitNumber(head, 1234);
    const BillboardDesc& d = g_BillboardDesc;
    EXPECT_EQ(d.m_bFaceCamera, 1);
    EXPECT_EQ(d.m_bFollow, 1);
    EXPECT_EQ(d.m_pvFollow, head);
    EXPECT_EQ(d.m_bSizeProgram, 1);
    EXPECT_EQ(d.m_byGlyphMode, 0);
    EXPECT_EQ(d.m_bBounce, 0);
    EXPECT_EQ(d.m_bAdditive, 0);
    EXPECT_EQ(d.m_bDepthTest, 0);
    EXPECT_EQ(d.m_iValue, 1234);
    EXPECT_EQ(d.m_vPos[0], 0.0f);
    EXPECT_EQ(d.m_vPos[1], 0.0f);
    EXPECT_EQ(d.m_vPos[2], 1.0f);
    EXPECT_EQ(d.m_vVelocity[0], 0.0f);
    EXPECT_EQ(d.m_vVelocity[1], 0.0f);
    EXPECT_FLOAT_EQ(d.m_vVelocity[2], 0.1f);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(d.m_vAccel[k], 0.0f);
    EXPECT_EQ(d.m_iLifeMin, 60);
    EXPECT_EQ(d.m_iLifeMax, 60);
    EXPECT_EQ(d.m_iFadeIn, 0);
    EXPECT_EQ(d.m_iFadeOut, 30);
    EXPECT_EQ(d.m_fSizeMin, 4.0f);
    EXPECT_EQ(d.m_fSizeMax, 4.0f);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(d.m_afColorStart[k], 1.0f);
        EXPECT_EQ(d.m_afColorEnd[k], 1.0f);
    }
    EXPECT_EQ(d.m_aSizeStep[0].m_iTest, 3);
    EXPECT_FLOAT_EQ(d.m_aSizeStep[0].m_fLimit, 1.0f);
    EXPECT_FLOAT_EQ(d.m_aSizeStep[0].m_fChange, -0.15f);
    EXPECT_EQ(d.m_aSizeStep[1].m_iTest, 0);

    const BillboardSlot& s = m_billboard->m_aSlot[0];
    ASSERT_EQ(s.m_bUsed, 1);
    EXPECT_EQ(s.m_pvFollow, head);
    EXPECT_EQ(s.m_iLife, 60);
    EXPECT_EQ(s.m_vPos[2], 6.0f);
    // The popup goes with the point.
    head[0] = 10.0f;
    const float view[3] = {0.0f, 1.0f, 0.0f};
    m_billboard->Update(0.0f, 0.0f, view);
    EXPECT_FLOAT_EQ(s.m_vPos[0], 10.0f);
    EXPECT_GT(s.m_vPos[2], 6.0f);
    EXPECT_LT(s.m_fSize, 4.0f);

    // The value is a 16-bit number; no point or no popups: nothing.
    ShowEffectHitNumber(head, 70000);
    EXPECT_EQ(m_billboard->m_aSlot[1].m_iQuadCount, 4);  // 4464
    EXPECT_EQ(g_BillboardDesc.m_iValue, 70000 - 65536);
    ShowEffectHitNumber(nullptr, 5);
    EXPECT_EQ(m_billboard->m_aSlot[2].m_bUsed, 0);
    g_pBillboard = nullptr;
    ShowEffectHitNumber(head, 5);
    g_pBillboard = m_billboard.get();
    EXPECT_EQ(m_billboard->m_aSlot[2].m_bUsed, 0);
}

// ---------------------------------------------------------------------------------------------
// The type-9 missile.

std::vector<std::pair<WORD, int>> s_hits;
void RecordHit(WORD slot, float*, int kind, int) { s_hits.push_back({slot, kind}); }

class Type9MissileTest : public PresetFixture {
protected:
    void SetUp() override {
        PresetFixture::SetUp();
        s_now = 50000;
        s_hits.clear();
        SetMissileClock(FakeNow);
        SetMissileHitHandler(RecordHit);
        m_savedSteps = g_iFrameSteps;
        g_iFrameSteps = 1;
        InitMissiles();
        Actor& t = actorfixture::Place(kTarget, kTargetId, 100.0f, 0.0f, ACTOR_KIND_MONSTER);
        t.m_vAttach[0] = 100.0f;
        t.m_vAttach[1] = 0.0f;
        t.m_vAttach[2] = 3.0f;
    }
    void TearDown() override {
        InitMissiles();
        SetMissileClock(nullptr);
        SetMissileHitHandler(nullptr);
        g_iFrameSteps = m_savedSteps;
        PresetFixture::TearDown();
    }
    static void Launch(BYTE type, WORD value) {
        BYTE block[MISSILE_BLOCK_BYTES] = {};
        block[1] = type;
        block[2] = 1;
        BYTE entry[MISSILE_TARGET_ENTRY_BYTES] = {};
        memcpy(entry, &kTargetId, 2);
        memcpy(entry + 2, &value, 2);
        LaunchMissile(0.0f, 0.0f, 2.0f, 100.0f, 0.0f, 2.0f, 0, block, 1, entry);
    }
    int Cell(int frame) const {
        int n = 0;
        for (const ParticleSlot* p : Used(*m_fx)) n += p->m_byFrame == frame ? 1 : 0;
        return n;
    }

    static constexpr WORD kTarget = 30;
    static constexpr WORD kTargetId = 333;
    int m_savedSteps = 1;
};

// Every frame of its flight a type-9 missile sheds five trail sparks where it stands before it
// moves, drifting back at a fifteenth of its step; on arrival 25 burst sparks rise from the
// target's attach point, and its hit follows.
TEST_F(Type9MissileTest, FlightShedsTheTrailAndArrivalBursts) {
    Launch(9, 40);
    const Missile& m = g_Missiles[0];
    int frames = 0;
    while (m.m_bUsed && m.m_fSteps > 0.0f) {
        SCOPED_TRACE(frames);
        const float before[3] = {m.m_vPos[0], m.m_vPos[1], m.m_vPos[2]};
        s_now += 5;
        UpdateMissiles();
        ++frames;
        EXPECT_EQ(Cell(1), 5 * frames);
        const EmitterDesc& e = g_EmitterDesc;
        EXPECT_EQ(e.m_wCount, 1);
        EXPECT_EQ(e.m_byFrame, 1);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(e.m_vPos[k], before[k]) << k;
            EXPECT_EQ(e.m_vVelocity[k], -m.m_vStep[k] / 15.0f) << k;
        }
        ASSERT_LT(frames, 100);
    }
    EXPECT_GT(frames, 30);  // a long flight, frame by frame: 200 ms in steps of 5
    EXPECT_EQ(Cell(0), 0);
    EXPECT_TRUE(s_hits.empty());

    s_now += 5;
    UpdateMissiles();
    EXPECT_FALSE(m.m_bUsed);
    EXPECT_EQ(Cell(1), 5 * frames) << "no trail on the landing";
    EXPECT_EQ(Cell(0), 25);
    const EmitterDesc& e = g_EmitterDesc;
    EXPECT_EQ(e.m_vPos.x, 100.0f);
    EXPECT_EQ(e.m_vPos.z, 3.0f);
    EXPECT_EQ(e.m_vVelocity.x, 0.0f);
    EXPECT_EQ(e.m_vVelocity.y, 0.0f);
    EXPECT_FLOAT_EQ(e.m_vVelocity.z, 0.5f);
    ASSERT_EQ(s_hits.size(), 1u);
    EXPECT_EQ(s_hits[0].first, kTarget);
    EXPECT_EQ(s_hits[0].second, 4);
}

// Another type has no trail and no burst; a miss of type 9 has its trail but no burst; with
// particles off neither, while the hit is still shown.
TEST_F(Type9MissileTest, OnlyType9TrailsAndOnlyItsHitsBurst) {
    struct Case {
        BYTE type;
        WORD value;
        BOOL option;
        bool trail, burst;
        int hitKind;
    };
    const Case cases[] = {
        {9, 40, 1, true, true, 4}, {9, 40, 2, true, true, 4},    {9, 0, 1, true, false, 1},
        {1, 40, 1, false, false, 3}, {9, 40, 0, false, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " value " << c.value << " option " << c.option);
        InitMissiles();
        m_fx->Clear();
        s_hits.clear();
        g_bEnableParticle = c.option;
        Launch(c.type, c.value);
        for (int i = 0; i < 100 && g_Missiles[0].m_bUsed; ++i) {
            s_now += 50;
            UpdateMissiles();
        }
        ASSERT_FALSE(g_Missiles[0].m_bUsed);
        EXPECT_EQ(Cell(1) > 0, c.trail);
        EXPECT_EQ(Cell(0) == 25, c.burst);
        ASSERT_EQ(s_hits.size(), 1u);
        EXPECT_EQ(s_hits[0].second, c.hitKind);
    }
}

// ---------------------------------------------------------------------------------------------
// The flare of an attack message.

class AttackFlareTest : public gamemsgtest::GameMessageTest {
protected:
    int Count() const { return particlefixture::CountUsed(*m_fx); }
    std::unique_ptr<CEffectManager> m_fx = particlefixture::MakeManager();
    particlefixture::PresetScope m_scope{*m_fx, 31};
};

// Attack kind 1 sends twenty flare wedges from the attacker (only at the full particle
// setting, and also when the target's hit queue is full); other kinds none.
TEST_F(AttackFlareTest, AttackKind1FlaresFromTheAttacker) {
    Actor& attacker = Place(10, 110, 100.0f, 100.0f);
    attacker.m_vAttach[0] = 100.0f;
    attacker.m_vAttach[1] = 100.0f;
    attacker.m_vAttach[2] = 7.0f;
    Actor& target = Place(11, 111, 110.0f, 100.0f);
    target.m_wHp = 500;
    struct Case {
        WORD kind;
        BOOL option;
        bool fullQueue;
        int particles;
    };
    const Case cases[] = {{1, 1, false, 20}, {1, 1, true, 20}, {1, 2, false, 0}, {1, 0, false, 0},
                          {0, 1, false, 0},  {2, 1, false, 0}, {3, 1, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " option " << c.option << " full " << c.fullQueue);
        m_fx->Clear();
        g_bEnableParticle = c.option;
        for (ActorHitPopup& h : target.m_aHitPopup) h.m_iDelay = c.fullQueue ? 9 : 0;
        gamemsgtest::Block b;
        b.Code(232).U16(110).U16(111).U16(c.kind).U8(1).U8(0).U16(0).U16(5);
        EXPECT_EQ(b.Apply(), b.size());
        EXPECT_EQ(Count(), c.particles);
        for (const ParticleSlot& s : m_fx->m_aSlot) {
            if (!s.m_bUsed) continue;
            EXPECT_EQ(s.m_byFrame, 10);
            EXPECT_NEAR(s.m_vPos.x, 100.0f, 0.25f);
            EXPECT_NEAR(s.m_vPos.z, 7.0f, 0.25f);
        }
    }
}

}  // namespace
