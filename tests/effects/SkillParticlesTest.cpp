// The skill-effect particle presets: what each one emits (count, cell, life, size, colour,
// flags, motion), the particle-option gate, counts and slots out of range, the ice needles'
// steering, emitters and cap, the lightning of the cast flash and of the ground ring.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/Random.h"
#include "common/Settings.h"
#include "effects/SkillParticles.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Colour.h"
#include "engine/graphics/Particles.h"
#include "engine/graphics/Terrain.h"
#include "engine/graphics/UITextures.h"
#include "tests/support/ParticleFixtures.h"
#include "tests/world/FloorFixture.h"
#include "world/Actors.h"
#include "world/SpriteSets.h"

namespace {

const WORD kSlot = 21;
const float kBase[3] = {30.0f, -12.0f, 4.0f};   // the actor's ground point
const float kAttach[3] = {30.0f, -12.0f, 9.0f};
const float kPos[3] = {-5.0f, 8.0f, 2.0f};
const float kEye[3] = {-5.0f, 48.0f, 32.0f};     // 50 from kPos: (0, 40, 30)
const float kOneDegree = 0.01745f;
const float kHalfTurn = 3.14159f;
const float kFullTurn = 6.28319f;
const float kTol = 1e-4f;

// The flags of a table row, read back from a particle.
enum : unsigned {
    kD1 = 1u << 0,
    kF = 1u << 1,
    kA = 1u << 2,
    kB = 1u << 3,
    kR = 1u << 4,
    kM = 1u << 5,
    kCn = 1u << 6,
    kCnM = 1u << 7,
    kO = 1u << 8,
    kFl = 1u << 9,
    kUV = 1u << 10,
    kSt = 1u << 11,
    kSk = 1u << 12,
};

unsigned FlagsOf(const ParticleSlot& p) {
    unsigned f = 0;
    if (p.m_byDepthMode == 1) f |= kD1;
    if (p.m_bFaceCamera) f |= kF;
    if (p.m_bAdditive) f |= kA;
    if (p.m_bBounce) f |= kB;
    if (p.m_fAngle != 0.0f) f |= kR;  // a random start angle is never exactly 0 here
    if (p.m_bApplyMatrix) f |= kM;
    if (p.m_bCorners) f |= kCn;
    if (p.m_bMoveCorners) f |= kCnM;
    if (p.m_bOrbit) f |= kO;
    if (p.m_bFlicker) f |= kFl;
    if (p.m_bTexCoords) f |= kUV;
    if (p.m_bSteer) f |= kSt;
    if (p.m_bStreak) f |= kSk;
    return f;
}

float Length(const D3DXVECTOR3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

bool Finite(const ParticleSlot& p) {
    const float values[] = {p.m_vPos.x, p.m_vPos.y, p.m_vPos.z, p.m_vVelocity.x, p.m_vVelocity.y, p.m_vVelocity.z,
                            p.m_vAccel.x, p.m_vAccel.y, p.m_vAccel.z, p.m_fSize, p.m_vOrbitOffset.x};
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

class SkillParticlesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedActors = g_pActors;
        m_savedTerrain = g_pTerrain;
        m_savedTextures = g_pUITextures;
        g_pActors = static_cast<Actor*>(calloc(MAX_ACTORS, sizeof(Actor)));
        Actor& a = g_pActors[kSlot];
        a.m_bUsed = 1;
        memcpy(a.m_vBasePos, kBase, sizeof kBase);
        memcpy(a.m_vAttach, kAttach, sizeof kAttach);
        g_vCameraEye = D3DXVECTOR3(kEye[0], kEye[1], kEye[2]);
        g_pTerrain = nullptr;
    }

    void TearDown() override {
        g_pUITextures = m_savedTextures;
        g_pTerrain = m_savedTerrain;
        free(g_pActors);
        g_pActors = m_savedActors;
    }

    // The particles in use, in slot order (the order they were added).
    std::vector<const ParticleSlot*> Used() const { return particlefixture::Used(*m_fx); }

    int EmittersInUse() const { return particlefixture::CountEmitters(*m_fx); }

    std::unique_ptr<CEffectManager> m_fx = particlefixture::MakeManager();

private:
    particlefixture::PresetScope m_scope{*m_fx, 4242};
    Actor* m_savedActors = nullptr;
    CTerrain* m_savedTerrain = nullptr;
    CUITextures* m_savedTextures = nullptr;
};

void ExpectColour(const float* got, const float* want, const char* what) {
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 1e-5f) << what << " " << k;
}

// The single-row presets: what each of their particles carries, and their motion.
TEST_F(SkillParticlesTest, EachPresetEmitsItsRow) {
    using Check = std::function<void(const ParticleSlot&, int)>;
    struct Case {
        const char* name;
        std::function<void()> spawn;
        int count;
        int cell;
        unsigned flags;
        int lifeMin, lifeMax;  // [min, max); min = max: exactly that
        float sizeMin, sizeMax, sizeStep;
        float spin;
        int fadeIn, fadeOut;
        float colourStart[4], colourEnd[4];
        Check motion;
    };
    const D3DXVECTOR3 pos(kPos[0], kPos[1], kPos[2]);
    const D3DXVECTOR3 base(kBase[0], kBase[1], kBase[2]);
    // A base velocity plus a random part of at most half the largest speed on each axis.
    auto within = [](const D3DXVECTOR3& v, const D3DXVECTOR3& want, float s) {
        EXPECT_LE(std::fabs(v.x - want.x), s / 2 + kTol);
        EXPECT_LE(std::fabs(v.y - want.y), s / 2 + kTol);
        EXPECT_LE(std::fabs(v.z - want.z), s / 2 + kTol);
    };
    const Case cases[] = {
        {"anthem", [] { SpawnAnthemCastParticles(kPos, 20); }, 20, 28, kD1 | kF | kA | kR, 30, 50, 0.5f, 1.5f, 0.0f,
         2 * kOneDegree, 5, 10, {1, 1, 1, 0.5f}, {1, 1, 1, 0.5f},
         [&](const ParticleSlot& p, int) {
             EXPECT_EQ(p.m_iDelay, 10);
             EXPECT_EQ(p.m_vPos, pos);
             within(p.m_vVelocity, D3DXVECTOR3(0, 0, -0.05f), 0.15f);
         }},
        {"buff cast", [] { SpawnBuffCastParticles(kPos, 20); }, 20, 1, kD1 | kF | kA | kR, 60, 100, 0.1f, 0.3f, 0.0f,
         2 * kOneDegree, 10, 10, {0.5f, 1, 0.5f, 0.7f}, {0.5f, 1, 0.5f, 0.7f},
         [&](const ParticleSlot& p, int) {
             EXPECT_EQ(p.m_iDelay, 10);
             EXPECT_EQ(p.m_vPos.x, kPos[0]);
             EXPECT_EQ(p.m_vPos.y, kPos[1]);
             EXPECT_GE(p.m_vPos.z, kPos[2]);
             EXPECT_LT(p.m_vPos.z, kPos[2] + 8);
             EXPECT_LE(std::fabs(p.m_vVelocity.x), 0.035f + kTol);
             EXPECT_LE(p.m_vVelocity.z, -0.1f + 0.035f + kTol);
             EXPECT_GE(p.m_vVelocity.z, -0.2f - 0.035f - kTol);
         }},
        {"buff aura", [] { SpawnBuffAuraParticles(kPos, 50); }, 50, 1, kD1 | kF | kA | kR, 60, 100, 0.2f, 0.6f, 0.0f,
         2 * kOneDegree, 10, 10, {0.5f, 1, 0.5f, 0.7f}, {0.5f, 1, 0.5f, 0.7f},
         [&](const ParticleSlot& p, int) {
             // Four units along (0, 40, 30) / 50.
             EXPECT_NEAR(p.m_vPos.x, kPos[0], kTol);
             EXPECT_NEAR(p.m_vPos.y, kPos[1] + 3.2f, kTol);
             EXPECT_NEAR(p.m_vPos.z, kPos[2] + 2.4f, kTol);
             EXPECT_LE(p.m_vVelocity.z, -0.1f + 0.035f + kTol);
         }},
        {"continuous sparks", [] { SpawnContinuousMagicSparks(kPos, 5); }, 5, 22, kD1 | kF | kA | kB | kR, 30, 50, 1,
         3, 0, 0.1745f, 2, 5, {0.4f, 0.6f, 1, 1}, {0.4f, 0.6f, 1, 1},
         [&](const ParticleSlot& p, int) {
             EXPECT_FLOAT_EQ(p.m_fFloorZ, kPos[2] + 0.5f);
             EXPECT_FLOAT_EQ(p.m_fBounce, -0.01f);
             EXPECT_EQ(p.m_vAccel, D3DXVECTOR3(0, 0, -0.03f));
             within(p.m_vVelocity, D3DXVECTOR3(0, 0, 0.4f), 0.6f);
             EXPECT_LE(std::fabs(p.m_vPos.x - kPos[0]), 0.5f + kTol);
         }},
        {"kikusyo", [] { SpawnKikusyoTrail(kSlot, 20, 3); }, 20, 0, kD1 | kF | kA | kR, 14, 28, 6, 8, -0.1f,
         kOneDegree, 0, 2, {124 / 255.0f, 246 / 255.0f, 56 / 255.0f, 1}, {124 / 255.0f, 246 / 255.0f, 56 / 255.0f, 1},
         [&](const ParticleSlot& p, int) {
             EXPECT_EQ(p.m_vPos, base);
             EXPECT_EQ(p.m_byTrailLength, 5);
             EXPECT_FLOAT_EQ(p.m_fTrailSize, 0.0f);
             EXPECT_FLOAT_EQ(p.m_fTrailSizeStep, -0.2f);
             EXPECT_FLOAT_EQ(p.m_fTrailAlpha, -0.5f);
             EXPECT_FLOAT_EQ(p.m_fTrailAlphaStep, -0.05f);
             // Leaves upward or level at (life) / 20 + 0.5 and is at rest when its life ends.
             EXPECT_GE(p.m_vVelocity.z, 0.0f);
             EXPECT_NEAR(Length(p.m_vVelocity), p.m_iLife / 20.0f + 0.5f, kTol);
             const D3DXVECTOR3 end = p.m_vVelocity + p.m_vAccel * static_cast<float>(p.m_iLife);
             EXPECT_NEAR(Length(end), 0.0f, kTol);
         }},
        {"fountain", [] { SpawnFountainTrails(kSlot, 11, 4); }, 11, 2, kD1 | kF | kA | kB | kR, 60, 100, 1.4f, 1.9f,
         -0.01f, 0.1396f, 5, 5, {-1, -1, -1, 0.7f}, {-1, -1, -1, 0.7f},
         [&](const ParticleSlot& p, int) {
             EXPECT_EQ(p.m_vAccel, D3DXVECTOR3(0, 0, -0.04f));
             within(p.m_vVelocity, D3DXVECTOR3(0, 0, 0.7f), 0.6f);
             EXPECT_EQ(p.m_fFloorZ, kBase[2]);
             EXPECT_FLOAT_EQ(p.m_fBounce, -0.01f);
             EXPECT_EQ(p.m_byTrailLength, 20);
             EXPECT_FLOAT_EQ(p.m_fTrailSizeStep, -0.15f);
             EXPECT_FLOAT_EQ(p.m_fTrailAlpha, -0.2f);
             EXPECT_FLOAT_EQ(p.m_fTrailAlphaStep, -0.01f);
             EXPECT_LE(std::fabs(p.m_vPos.x - kBase[0]), 0.25f + kTol);
             // Fully saturated hues of value 0.8 to 1.
             for (const float* c : {p.m_afColorStart, p.m_afColorEnd}) {
                 const float hi = std::fmax(c[0], std::fmax(c[1], c[2]));
                 const float lo = std::fmin(c[0], std::fmin(c[1], c[2]));
                 EXPECT_GE(hi, 0.8f - kTol);
                 EXPECT_LE(hi, 1.0f + kTol);
                 EXPECT_NEAR(lo, 0.0f, kTol);
             }
         }},
        {"glow puff", [] { SpawnGlowPuff(kPos, 5); }, 5, 4, kF | kA | kR, 20, 35, 2, 4, 0.03f, kOneDegree, 5, 8,
         {1, 0.6f, 0.3f, 1}, {1, 0.6f, 0.3f, 1},
         [&](const ParticleSlot& p, int) {
             within(p.m_vVelocity, D3DXVECTOR3(0, 0, 0), 0.15f);
             EXPECT_LE(std::fabs(p.m_vPos.z - kPos[2]), 1.0f + kTol);
         }},
        {"glow puff small", [] { SpawnGlowPuffSmall(kPos, 2); }, 2, 4, kF | kA | kR, 20, 35, 1, 2, 0.02f, kOneDegree,
         5, 8, {1, 0.6f, 0.3f, 1}, {1, 0.6f, 0.3f, 1},
         [&](const ParticleSlot& p, int) { within(p.m_vVelocity, D3DXVECTOR3(0, 0, 0), 0.15f); }},
        {"descending lights", [] { SpawnMagicDescendingLights(kPos, 10); }, 10, 31, kD1 | kF | kA | kR, 45, 60, 2, 5,
         0, 0.1745f, 10, 10, {1, 1, 1, 1}, {1, 1, 1, 1},
         [&](const ParticleSlot& p, int k) {
             EXPECT_EQ(p.m_iDelay, 20 + 6 * k);
             EXPECT_LE(std::fabs(p.m_vPos.z - (kPos[2] + 10)), 2.5f + kTol);
             within(p.m_vVelocity, D3DXVECTOR3(0, 0, -0.2f), 0.2f);
         }},
        {"skill hit sparks", [] { SpawnSkillHitSparks(kPos, 3, 20.0f); }, 3, 28, kD1 | kF | kO | kR, 40, 60, 0.5f, 1,
         -0.01f, 0.26175f, 5, 10, {1, 1, 1, 0.8f}, {1, 1, 1, 0.8f},
         [&](const ParticleSlot& p, int) {
             EXPECT_EQ(p.m_vPos, pos);
             EXPECT_EQ(p.m_vVelocity.x, 0.0f);
             EXPECT_GE(p.m_vVelocity.z, 0.7f);
             EXPECT_LT(p.m_vVelocity.z, 1.4f);
             EXPECT_EQ(p.m_vAccel, D3DXVECTOR3(0, 0, -0.02f));
             // Both widened by the scale 20: offset 21 to 26, growth 2.1 to 3.1.
             EXPECT_GE(p.m_vOrbitOffset.x, 21.0f);
             EXPECT_LT(p.m_vOrbitOffset.x, 26.0f);
             EXPECT_GE(p.m_vOrbitGrowth.x, 2.1f - kTol);
             EXPECT_LT(p.m_vOrbitGrowth.x, 3.1f + kTol);
             EXPECT_GE(p.m_vOrbitAngle.z, 0.0f);
             EXPECT_LT(p.m_vOrbitAngle.z, kFullTurn);
             EXPECT_EQ(p.m_vOrbitSpin, D3DXVECTOR3(0, 0, 0.05235f));
         }},
        {"meteorite shockwave", [] { SpawnMeteoriteShockwave(kPos); }, 1, 9, kM | kA | kCn | kCnM | kR, 40, 40, 0, 0, 0,
         kOneDegree, 1, 15, {0.5f, 0.5f, 0.2f, 0.8f}, {0.5f, 0.5f, 0.2f, 0.8f},
         [&](const ParticleSlot& p, int) {
             EXPECT_EQ(p.m_vPos, pos);
             // Laid on the ground: x goes to the vertical.
             D3DXVECTOR3 up;
             const D3DXVECTOR3 x(1, 0, 0);
             D3DXVec3TransformNormal(&up, &x, &p.m_matTransform);
             EXPECT_NEAR(std::fabs(up.z), 1.0f, 1e-3f);
             const float side[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
             for (int k = 0; k < 4; ++k) {
                 EXPECT_EQ(p.m_avCorner[k], D3DXVECTOR3(0.2f, side[k][0], side[k][1])) << k;
                 EXPECT_EQ(p.m_avCornerStep[k], D3DXVECTOR3(0, 0.6f * side[k][0], 0.6f * side[k][1])) << k;
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_fx->Clear();
        c.spawn();
        const std::vector<const ParticleSlot*> used = Used();
        ASSERT_EQ(static_cast<int>(used.size()), c.count);
        for (int i = 0; i < c.count; ++i) {
            SCOPED_TRACE(i);
            const ParticleSlot& p = *used[i];
            EXPECT_EQ(p.m_byTexture, 0);
            EXPECT_EQ(p.m_byFrame, c.cell);
            EXPECT_EQ(FlagsOf(p), c.flags);
            if (c.lifeMin == c.lifeMax) {
                EXPECT_EQ(p.m_iLife, c.lifeMin);
            } else {
                EXPECT_GE(p.m_iLife, c.lifeMin);
                EXPECT_LT(p.m_iLife, c.lifeMax);
            }
            if (!p.m_bCorners) {
                if (c.sizeMin == c.sizeMax) {
                    EXPECT_FLOAT_EQ(p.m_fSize, c.sizeMin);
                } else {
                    EXPECT_GE(p.m_fSize, c.sizeMin - kTol);
                    EXPECT_LT(p.m_fSize, c.sizeMax + kTol);
                }
                EXPECT_FLOAT_EQ(p.m_fSizeStep, c.sizeStep);
            }
            EXPECT_LE(std::fabs(p.m_fSpin), c.spin + 1e-6f);
            EXPECT_EQ(p.m_iFadeIn, c.fadeIn);
            EXPECT_EQ(p.m_iFadeOut, c.fadeOut);
            if (c.colourStart[0] >= 0.0f) {
                ExpectColour(p.m_afColorStart, c.colourStart, "start");
                ExpectColour(p.m_afColorEnd, c.colourEnd, "end");
            } else {
                EXPECT_FLOAT_EQ(p.m_afColorStart[3], c.colourStart[3]);
                EXPECT_FLOAT_EQ(p.m_afColorEnd[3], c.colourEnd[3]);
            }
            c.motion(p, i);
        }
    }
}

// The spin drawn once per call is shared by every sparkle of the call; each sparkle draws its
// own fall speed. The kikusyo's lifetimes cover the whole of 14 to 27.
TEST_F(SkillParticlesTest, PerCallAndPerParticleDraws) {
    void (*first)() = [] { SpawnBuffCastParticles(kPos, 30); };
    for (void (*spawn)() : {first, +[] { SpawnBuffAuraParticles(kPos, 30); }, +[] { SpawnAnthemCastParticles(kPos, 30); }}) {
        m_fx->Clear();
        spawn();
        const std::vector<const ParticleSlot*> used = Used();
        ASSERT_EQ(used.size(), 30u);
        std::set<float> vz, z;
        for (const ParticleSlot* p : used) {
            vz.insert(p->m_vVelocity.z);
            z.insert(p->m_vPos.z);
        }
        EXPECT_GT(vz.size(), 20u);
        // The cast's column stands 8 high; the others start at one point.
        if (spawn == first) {
            EXPECT_GT(*z.rbegin() - *z.begin(), 6.0f);
        } else {
            EXPECT_EQ(z.size(), 1u);
        }
    }
    // Each fountain spark draws its start and its end colour apart.
    m_fx->Clear();
    SpawnFountainTrails(kSlot, 11, 1);
    int changing = 0;
    for (const ParticleSlot* p : Used()) changing += memcmp(p->m_afColorStart, p->m_afColorEnd, 12) != 0 ? 1 : 0;
    EXPECT_GE(changing, 10);
    std::set<int> lives;
    for (int round = 0; round < 10; ++round) {
        m_fx->Clear();
        SpawnKikusyoTrail(kSlot, 30, 0);
        for (const ParticleSlot* p : Used()) lives.insert(p->m_iLife);
    }
    EXPECT_EQ(lives.size(), 14u);
    EXPECT_EQ(*lives.begin(), 14);
    EXPECT_EQ(*lives.rbegin(), 27);
}

// Every preset of the family, each with the arguments its callers pass.
std::vector<std::pair<std::string, std::function<void()>>> AllPresets() {
    static const float kTo[3] = {40.0f, 20.0f, 6.0f};
    return {
        {"anthem", [] { SpawnAnthemCastParticles(kPos, 20); }},
        {"buff cast", [] { SpawnBuffCastParticles(kPos, 20); }},
        {"buff aura", [] { SpawnBuffAuraParticles(kPos, 50); }},
        {"continuous", [] { SpawnContinuousMagicSparks(kPos, 5); }},
        {"kikusyo", [] { SpawnKikusyoTrail(kSlot, 20, 1); }},
        {"fountain", [] { SpawnFountainTrails(kSlot, 5, 1); }},
        {"glow puff", [] { SpawnGlowPuff(kPos, 5); }},
        {"glow puff small", [] { SpawnGlowPuffSmall(kPos, 2); }},
        {"descending", [] { SpawnMagicDescendingLights(kPos, 10); }},
        {"hit sparks", [] { SpawnSkillHitSparks(kPos, 3, 1.0f); }},
        {"meteorite", [] { SpawnMeteoriteShockwave(kPos); }},
        {"spiral", [] { SpawnSpiralTrails(kPos, kTo, 3); }},
        {"needles", [] { SpawnIceNeedleEffect(kPos, kTo, 3); }},
        {"star burst", [] { SpawnStarBurst(kPos, 3); }},
        {"orbit trail", [] { SpawnBuffOrbitTrail(kPos, 1); }},
        {"circle", [] { SpawnMagicCircle(kPos); }},
        {"swirling", [] { SpawnSwirlingPuff(kPos, kTo); }},
    };
}

// With the option off no preset adds a particle, stores an emitter or draws a number; every
// other non-zero value emits (no preset here needs the option at exactly 1).
TEST_F(SkillParticlesTest, ParticleOptionGatesEveryPreset) {
    for (const auto& [name, spawn] : AllPresets()) {
        SCOPED_TRACE(name);
        for (BOOL option : {0, 1, 2}) {
            SCOPED_TRACE(option);
            m_fx->Clear();
            g_bEnableParticle = option;
            InitRandom(99);
            const DWORD first = GetRandom();
            InitRandom(99);
            spawn();
            if (option == 0) {
                EXPECT_TRUE(Used().empty());
                EXPECT_EQ(EmittersInUse(), 0);
                EXPECT_EQ(GetRandom(), first);
            } else {
                EXPECT_FALSE(Used().empty());
            }
        }
    }
    // No particle system: nothing happens, nothing breaks.
    m_fx->Clear();
    g_bEnableParticle = 1;
    g_pEffectManager = nullptr;
    for (const auto& [name, spawn] : AllPresets()) spawn();
    SpawnMagicGroundRing(kPos);
    SpawnMagicCastFlash(kPos, 25);
    g_pEffectManager = m_fx.get();
    EXPECT_TRUE(Used().empty());
}

// Counts of 0 or less emit nothing; a count above the particle table fills it and stops; a slot
// outside the actor table emits nothing.
TEST_F(SkillParticlesTest, CountsAndSlotsOutOfRange) {
    struct Case {
        const char* name;
        std::function<void(int)> spawn;
    };
    const Case counted[] = {
        {"anthem", [](int n) { SpawnAnthemCastParticles(kPos, n); }},
        {"continuous", [](int n) { SpawnContinuousMagicSparks(kPos, n); }},
        {"kikusyo", [](int n) { SpawnKikusyoTrail(kSlot, n, 1); }},
        {"fountain", [](int n) { SpawnFountainTrails(kSlot, n, 1); }},
        {"glow puff", [](int n) { SpawnGlowPuff(kPos, n); }},
        {"glow puff small", [](int n) { SpawnGlowPuffSmall(kPos, n); }},
        {"descending", [](int n) { SpawnMagicDescendingLights(kPos, n); }},
        {"hit sparks", [](int n) { SpawnSkillHitSparks(kPos, n, 1.0f); }},
        {"needles", [](int n) { SpawnIceNeedleEffect(kPos, kAttach, n); }},
    };
    for (const Case& c : counted) {
        SCOPED_TRACE(c.name);
        for (int n : {0, -1, -70000}) {
            m_fx->Clear();
            c.spawn(n);
            EXPECT_TRUE(Used().empty()) << n;
            EXPECT_EQ(EmittersInUse(), 0) << n;
        }
    }
    // Beyond the table: it fills; nothing wraps (65541 would become 5 in 16 bits).
    for (const Case& c : counted) {
        if (std::string(c.name) == "needles") continue;
        SCOPED_TRACE(c.name);
        m_fx->Clear();
        c.spawn(65541);
        EXPECT_EQ(static_cast<int>(Used().size()), MAX_PARTICLES);
    }
    for (WORD slot : {WORD(0), WORD(MAX_ACTORS), WORD(65535)}) {
        SCOPED_TRACE(slot);
        m_fx->Clear();
        SpawnKikusyoTrail(slot, 20, 1);
        SpawnFountainTrails(slot, 5, 1);
        EXPECT_TRUE(Used().empty());
    }
    for (WORD n : {WORD(0), WORD(65535)}) {
        m_fx->Clear();
        SpawnBuffCastParticles(kPos, n);
        SpawnBuffAuraParticles(kPos, n);
        EXPECT_EQ(static_cast<int>(Used().size()), n == 0 ? 0 : MAX_PARTICLES);
    }
}

// A point at the camera's eye is not moved toward it (no direction to normalise).
TEST_F(SkillParticlesTest, AuraAtTheEyeStaysFinite) {
    g_vCameraEye = D3DXVECTOR3(kPos[0], kPos[1], kPos[2]);
    SpawnBuffAuraParticles(kPos, 3);
    for (const ParticleSlot* p : Used()) {
        EXPECT_TRUE(Finite(*p));
        EXPECT_EQ(p->m_vPos, D3DXVECTOR3(kPos[0], kPos[1], kPos[2]));
    }
}

// The star burst's six rows in order: the swelling centre, the converging sparks, the stars on
// one turning circle, the rising glows, the trailing glows and the shockwave.
TEST_F(SkillParticlesTest, StarBurstRows) {
    SpawnStarBurst(kPos, 1);
    const std::vector<const ParticleSlot*> used = Used();
    ASSERT_EQ(used.size(), 2u + 40u + 40u + 20u + 20u + 1u);
    const D3DXVECTOR3 pos(kPos[0], kPos[1], kPos[2]);
    for (int i = 0; i < 2; ++i) {
        const ParticleSlot& p = *used[i];
        EXPECT_EQ(FlagsOf(p), kD1 | kF | kA | kR);
        EXPECT_EQ(p.m_iDelay, 30);
        EXPECT_EQ(p.m_iLife, 40);
        EXPECT_FLOAT_EQ(p.m_fSize, 0.1f);
        EXPECT_FLOAT_EQ(p.m_fSizeStep, 0.4f);
        EXPECT_FLOAT_EQ(p.m_afColorStart[1], 0.6f);
    }
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        const ParticleSlot& p = *used[2 + i];
        EXPECT_EQ(FlagsOf(p), kD1 | kF | kA | kFl | kR);
        EXPECT_EQ(p.m_iDelay, i);
        EXPECT_EQ(p.m_iLife, 30);
        // Thirty frames out at 0.75 to 1.25 a frame, flying back to the centre.
        const D3DXVECTOR3 out = p.m_vPos - pos;
        EXPECT_GE(Length(out), 22.5f - kTol);
        EXPECT_LT(Length(out), 37.5f + kTol);
        const D3DXVECTOR3 back = out + p.m_vVelocity * 30.0f;
        EXPECT_NEAR(Length(back), 0.0f, 1e-3f);
        EXPECT_FLOAT_EQ(p.m_afColorStart[2], 0.6f);
    }
    const float turn = used[42]->m_vOrbitSpin.z;
    EXPECT_LE(turn, -5 * kOneDegree + kTol);
    EXPECT_GE(turn, -14 * kOneDegree - kTol);
    for (int i = 0; i < 40; ++i) {
        const ParticleSlot& p = *used[42 + i];
        EXPECT_EQ(FlagsOf(p), kD1 | kF | kA | kO | kR);
        EXPECT_EQ(p.m_iDelay, 60);
        EXPECT_EQ(p.m_vOrbitSpin.z, turn);  // one turn for the whole circle
        EXPECT_EQ(p.m_vOrbitOffset.x, 0.0f);
        EXPECT_GE(p.m_vOrbitGrowth.x, 0.1f);
        EXPECT_LT(p.m_vOrbitGrowth.x, 0.6f);
        EXPECT_LE(std::fabs(p.m_vVelocity.z), 7.0f);
        EXPECT_FLOAT_EQ(p.m_fSizeStep, 0.03f);
    }
    std::set<float> turns;
    for (int i = 0; i < 20; ++i) {
        const ParticleSlot& p = *used[82 + i];
        EXPECT_EQ(p.m_byFrame, 4);
        EXPECT_EQ(p.m_iDelay, 65);
        EXPECT_FLOAT_EQ(p.m_fDamping, 0.99f);
        EXPECT_EQ(p.m_vAccel, D3DXVECTOR3(0, 0, 0.004f));
        EXPECT_GE(p.m_vOrbitOffset.x, 1.0f);
        EXPECT_LT(p.m_vOrbitOffset.x, 6.0f);
        EXPECT_LE(p.m_vOrbitSpin.z, -3 * kOneDegree + kTol);
        EXPECT_GE(p.m_vOrbitSpin.z, -9 * kOneDegree - kTol);
        EXPECT_GE(p.m_vVelocity.z, 0.0f);
        EXPECT_LT(p.m_vVelocity.z, 0.5f);
        EXPECT_EQ(p.m_byTrailLength, 0);
        turns.insert(p.m_vOrbitSpin.z);
    }
    EXPECT_GT(turns.size(), 1u);  // each glow its own turn
    for (int i = 0; i < 20; ++i) {
        const ParticleSlot& p = *used[102 + i];
        EXPECT_EQ(p.m_byFrame, 4);
        EXPECT_EQ(p.m_iDelay, 65);
        EXPECT_EQ(p.m_byTrailLength, 10);
        EXPECT_FLOAT_EQ(p.m_fTrailSizeStep, 0.5f);
        EXPECT_FLOAT_EQ(p.m_afColorStart[3], 1.0f);
        EXPECT_FLOAT_EQ(p.m_afColorEnd[3], 0.5f);
        EXPECT_LE(p.m_vOrbitSpin.z, -1 * kOneDegree + kTol);
        EXPECT_GE(p.m_vOrbitSpin.z, -10 * kOneDegree - kTol);
        EXPECT_GE(p.m_vOrbitGrowth.x, 0.5f);
        EXPECT_LT(p.m_vOrbitGrowth.x, 1.5f);
        EXPECT_EQ(p.m_vVelocity, D3DXVECTOR3(0, 0, 0));
    }
    const ParticleSlot& wave = *used[122];
    EXPECT_EQ(wave.m_byFrame, 9);
    EXPECT_EQ(FlagsOf(wave), kM | kA | kCn | kCnM | kR);
    EXPECT_EQ(wave.m_iDelay, 60);
    EXPECT_EQ(wave.m_iLife, 60);
    EXPECT_EQ(wave.m_avCornerStep[0], D3DXVECTOR3(0, 1.5f, 1.5f));
    EXPECT_EQ(wave.m_avCornerStep[3], D3DXVECTOR3(0, -1.5f, -1.5f));
    EXPECT_FLOAT_EQ(wave.m_afColorStart[3], 1.0f);
    EXPECT_FLOAT_EQ(wave.m_afColorEnd[3], 0.2f);
}

// The whole numbers drawn for the orbit turns cover their ranges in degrees and no more:
// 5 to 14 for the stars' one turn, 3 to 9 and 1 to 10 for each glow of the two glow rows.
TEST_F(SkillParticlesTest, StarBurstTurnRanges) {
    std::set<long> stars, large, small;
    for (DWORD seed = 1; seed <= 200; ++seed) {
        m_fx->Clear();
        InitRandom(seed);
        SpawnStarBurst(kPos, 1);
        const std::vector<const ParticleSlot*> used = Used();
        ASSERT_EQ(used.size(), 123u);
        stars.insert(std::lround(-used[42]->m_vOrbitSpin.z / kOneDegree));
        for (int i = 0; i < 20; ++i) {
            large.insert(std::lround(-used[82 + i]->m_vOrbitSpin.z / kOneDegree));
            small.insert(std::lround(-used[102 + i]->m_vOrbitSpin.z / kOneDegree));
        }
    }
    const auto range = [](long lo, long hi) {
        std::set<long> s;
        for (long v = lo; v <= hi; ++v) s.insert(v);
        return s;
    };
    EXPECT_EQ(stars, range(5, 14));
    EXPECT_EQ(large, range(3, 9));
    EXPECT_EQ(small, range(1, 10));
}

// The level changes nothing: the same draws give the same burst.
TEST_F(SkillParticlesTest, StarBurstIsTheSameAtEveryLevel) {
    InitRandom(7);
    SpawnStarBurst(kPos, 1);
    std::vector<ParticleSlot> first;
    for (const ParticleSlot* p : Used()) first.push_back(*p);
    for (int level : {0, 12, -3, 1000}) {
        SCOPED_TRACE(level);
        m_fx->Clear();
        InitRandom(7);
        SpawnStarBurst(kPos, level);
        const std::vector<const ParticleSlot*> used = Used();
        ASSERT_EQ(used.size(), first.size());
        for (size_t i = 0; i < used.size(); ++i) ASSERT_EQ(memcmp(used[i], &first[i], sizeof first[i]), 0) << i;
    }
}

// Sixteen particles whatever the count: eight pairs a eighth of a turn apart, large orange then
// small yellow, each pair the same but for size and colour.
TEST_F(SkillParticlesTest, BuffOrbitTrailIsAFixedRing) {
    for (int count : {1, 0, -4, 500}) {
        SCOPED_TRACE(count);
        m_fx->Clear();
        SpawnBuffOrbitTrail(kPos, count);
        const std::vector<const ParticleSlot*> used = Used();
        ASSERT_EQ(used.size(), 16u);
        for (int i = 0; i < 8; ++i) {
            const ParticleSlot& big = *used[2 * i];
            const ParticleSlot& small = *used[2 * i + 1];
            for (const ParticleSlot* p : {&big, &small}) {
                EXPECT_EQ(FlagsOf(*p), kF | kA | kO | kR);
                EXPECT_NEAR(p->m_vOrbitAngle.z, i * 45 * kOneDegree, kTol);
                EXPECT_EQ(p->m_vOrbitOffset, D3DXVECTOR3(11, 0, 0));
                EXPECT_EQ(p->m_vOrbitGrowth, D3DXVECTOR3(-0.2f, 0, 0));
                EXPECT_EQ(p->m_vOrbitSpin, D3DXVECTOR3(0, 0, 0.05235f));
                EXPECT_EQ(p->m_iDelay, 10);
                EXPECT_EQ(p->m_iLife, 50);
                EXPECT_EQ(p->m_byTrailLength, 40);
                EXPECT_FLOAT_EQ(p->m_fTrailSizeStep, -0.01f);
                EXPECT_FLOAT_EQ(p->m_fTrailAlphaStep, -0.012f);
            }
            EXPECT_FLOAT_EQ(big.m_fSize, 2.5f);
            EXPECT_FLOAT_EQ(small.m_fSize, 1.0f);
            const float orange[4] = {1, 0.5f, 0, 0.6f}, yellow[4] = {1, 1, 0.5f, 0.8f};
            ExpectColour(big.m_afColorStart, orange, "big");
            ExpectColour(small.m_afColorEnd, yellow, "small");
        }
    }
}

// Five heads fly at 1.5 a frame along the ground direction with the climb per unit of ground;
// then 45 steps of two puffs each, one to each side, four below the heads' path.
TEST_F(SkillParticlesTest, SpiralTrailsFollowThePath) {
    const float to[3] = {kPos[0] + 30.0f, kPos[1] + 40.0f, kPos[2] + 10.0f};  // ground distance 50
    const int level = 5;
    SpawnSpiralTrails(kPos, to, level);
    const std::vector<const ParticleSlot*> used = Used();
    ASSERT_EQ(used.size(), 5u + 45u * 4u);
    const D3DXVECTOR3 v(1.5f * 0.6f, 1.5f * 0.8f, 0.2f);
    for (int i = 0; i < 5; ++i) {
        const ParticleSlot& p = *used[i];
        EXPECT_EQ(p.m_vPos, D3DXVECTOR3(kPos[0], kPos[1], kPos[2]));
        EXPECT_NEAR(p.m_vVelocity.x, v.x, kTol);
        EXPECT_NEAR(p.m_vVelocity.y, v.y, kTol);
        EXPECT_NEAR(p.m_vVelocity.z, v.z, kTol);
        EXPECT_EQ(p.m_iLife, 45);
        EXPECT_FLOAT_EQ(p.m_fSize, 2.0f);
        EXPECT_EQ(p.m_byTrailLength, 20);
        EXPECT_FLOAT_EQ(p.m_fTrailSize, 0.75f);
        EXPECT_FLOAT_EQ(p.m_fTrailSizeStep, -0.2f);
        EXPECT_FLOAT_EQ(p.m_fTrailAlphaStep, -0.05f);
    }
    for (int i = 0; i < 45; ++i) {
        SCOPED_TRACE(i);
        for (int k = 0; k < 4; ++k) {
            const ParticleSlot& p = *used[5 + 4 * i + k];
            EXPECT_EQ(p.m_iDelay, i);
            EXPECT_NEAR(p.m_vPos.x, kPos[0] + i * v.x, 1e-3f);
            EXPECT_NEAR(p.m_vPos.y, kPos[1] + i * v.y, 1e-3f);
            EXPECT_NEAR(p.m_vPos.z, kPos[2] + i * v.z - 4.0f, 1e-3f);
            EXPECT_EQ(p.m_byTrailLength, 0);
            EXPECT_GE(p.m_fSize, 2.0f);
            EXPECT_LT(p.m_fSize, 3.0f);
            // The side is across the path: (-0.8, 0.6) x 0.1 for the first pair, the opposite
            // for the second, plus a random part of at most 0.04 on each axis.
            const float sign = k < 2 ? 1.0f : -1.0f;
            EXPECT_NEAR(p.m_vVelocity.x, sign * -0.08f, 0.04f + kTol);
            EXPECT_NEAR(p.m_vVelocity.y, sign * 0.06f, 0.04f + kTol);
        }
    }
    // A target straight above: the trails run level rather than dividing by zero.
    m_fx->Clear();
    const float above[3] = {kPos[0], kPos[1], kPos[2] + 20.0f};
    SpawnSpiralTrails(kPos, above, 1);
    ASSERT_EQ(Used().size(), 185u);
    for (const ParticleSlot* p : Used()) EXPECT_TRUE(Finite(*p));
    EXPECT_EQ(Used()[0]->m_vVelocity.z, 0.0f);
}

// Twenty columns of ten along an arc of radius D round from, each a frame later, the arc's
// eleventh column standing at the target.
TEST_F(SkillParticlesTest, SwirlingPuffSweepsAnArcThroughTheTarget) {
    const float to[3] = {kPos[0] - 12.0f, kPos[1] - 5.0f, kPos[2] + 3.0f};  // ground distance 13
    SpawnSwirlingPuff(kPos, to);
    const std::vector<const ParticleSlot*> used = Used();
    ASSERT_EQ(used.size(), 200u);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        D3DXVECTOR3 mean(0, 0, 0);
        for (int k = 0; k < 10; ++k) {
            const ParticleSlot& p = *used[10 * i + k];
            EXPECT_EQ(p.m_iDelay, i);
            EXPECT_EQ(FlagsOf(p), kD1 | kF | kA | kR);
            EXPECT_EQ(p.m_vAccel, D3DXVECTOR3(0, 0, 0.004f));
            // 0.03 k + 0.01 r plus a random part of at most 0.075.
            EXPECT_NEAR(p.m_vVelocity.z, 0.03f * k + 0.005f, 0.005f + 0.075f + kTol);
            mean += p.m_vPos / 10.0f;
        }
        const float dx = mean.x - kPos[0], dy = mean.y - kPos[1];
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 13.0f, 0.5f);
    }
    // The column of i = 10 is at angle(to) exactly; its particles lie within the spread of it.
    for (int k = 0; k < 10; ++k) {
        const ParticleSlot& p = *used[100 + k];
        EXPECT_LE(std::fabs(p.m_vPos.x - to[0]), 0.5f + 1e-3f);
        EXPECT_LE(std::fabs(p.m_vPos.y - to[1]), 0.5f + 1e-3f);
        EXPECT_LE(std::fabs(p.m_vPos.z - kPos[2]), 0.5f + 1e-3f);
    }
    // The two points the same: all at from, nothing undefined.
    m_fx->Clear();
    SpawnSwirlingPuff(kPos, kPos);
    for (const ParticleSlot* p : Used()) EXPECT_TRUE(Finite(*p));
}

// The circle opens, stays and closes on the ground; fifty sparks rise inside it one after the
// other; five motes circle out from frame 20 every 20 frames.
TEST_F(SkillParticlesTest, MagicCirclePhases) {
    SpawnMagicCircle(kPos);
    const std::vector<const ParticleSlot*> used = Used();
    ASSERT_EQ(used.size(), 3u + 50u + 5u);
    struct Phase {
        int life;
        float size, step;
        int delay;
    };
    const Phase phases[3] = {{20, 0, 1.5f, 0}, {120, 30, 0, 20}, {20, 30, -1.5f, 140}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ParticleSlot& p = *used[i];
        EXPECT_EQ(FlagsOf(p), kM | kA);
        EXPECT_EQ(p.m_byFrame, 0);
        EXPECT_EQ(p.m_iLife, phases[i].life);
        EXPECT_FLOAT_EQ(p.m_fSize, phases[i].size);
        EXPECT_FLOAT_EQ(p.m_fSizeStep, phases[i].step);
        EXPECT_EQ(p.m_iDelay, phases[i].delay);
        // The size it ends at is where the next phase takes over.
        EXPECT_NEAR(p.m_fSize + p.m_fSizeStep * p.m_iLife, i == 2 ? 0.0f : 30.0f, kTol);
        D3DXVECTOR3 up;
        const D3DXVECTOR3 x(1, 0, 0);
        D3DXVec3TransformNormal(&up, &x, &p.m_matTransform);
        EXPECT_NEAR(std::fabs(up.z), 1.0f, 1e-3f);
    }
    for (int k = 0; k < 50; ++k) {
        const ParticleSlot& p = *used[3 + k];
        EXPECT_EQ(FlagsOf(p), kM | kF | kA);
        EXPECT_EQ(p.m_byFrame, 22);
        EXPECT_EQ(p.m_iDelay, 20 + 2 * k);
        EXPECT_LE(std::fabs(p.m_vPos.x - kPos[0]), 7.5f);
        EXPECT_LE(std::fabs(p.m_vPos.y - kPos[1]), 7.5f);
        EXPECT_EQ(p.m_vPos.z, kPos[2]);
        EXPECT_GE(p.m_vVelocity.z, 0.3f);
        EXPECT_LT(p.m_vVelocity.z, 0.8f);
        EXPECT_EQ(p.m_byTrailLength, 10);
    }
    for (int k = 0; k < 5; ++k) {
        const ParticleSlot& p = *used[53 + k];
        EXPECT_EQ(FlagsOf(p), kA | kO);
        EXPECT_EQ(p.m_byFrame, 33);
        EXPECT_EQ(p.m_iDelay, 20 * (k + 1));
        EXPECT_EQ(p.m_iLife, 100);
        EXPECT_GE(p.m_vOrbitOffset.x, 7.5f);
        EXPECT_LT(p.m_vOrbitOffset.x, 17.5f);
        EXPECT_GE(p.m_vOrbitSpin.z, 4 * kOneDegree - kTol);
        EXPECT_LT(p.m_vOrbitSpin.z, 7 * kOneDegree + kTol);
        EXPECT_EQ(p.m_vOrbitGrowth, D3DXVECTOR3(0.1f, 0, 0));
    }
}

// The lightning ring: fifteen strikes of ten quads where there is ground, none where there is
// none, each bolt running from 40 above to half a unit over the ground.
TEST_F(SkillParticlesTest, GroundRingStrikesOnlyWhereThereIsGround) {
    const float groundZ = 12.0f;
    struct Case {
        const char* name;
        float x0;  // the ground covers x from here on
        int minStrikes, maxStrikes;
    };
    const Case cases[] = {
        {"everywhere", kPos[0] - 100.0f, 15, 15},
        {"half", kPos[0], 1, 14},
        {"nowhere", kPos[0] + 100.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTerrain terrain(nullptr);
        floorfixture::BuildFloors(terrain, {floorfixture::FlatRect(c.x0, -200, 200, 200, groundZ)});
        g_pTerrain = &terrain;
        m_fx->Clear();
        InitRandom(31);
        SpawnMagicGroundRing(kPos);
        g_pTerrain = nullptr;
        const std::vector<const ParticleSlot*> used = Used();
        ASSERT_EQ(used.size() % 10, 0u);
        const int strikes = static_cast<int>(used.size() / 10);
        EXPECT_GE(strikes, c.minStrikes);
        EXPECT_LE(strikes, c.maxStrikes);
        std::set<int> delays;
        for (int s = 0; s < strikes; ++s) {
            SCOPED_TRACE(s);
            const int base = used[10 * s]->m_iDelay;
            EXPECT_EQ(base % 5, 0);
            delays.insert(base);
            const ParticleSlot& flash = *used[10 * s + 8];
            const D3DXVECTOR3 g = flash.m_vPos;
            EXPECT_GE(g.x, c.x0);
            EXPECT_NEAR(g.z, groundZ + 0.5f, 1e-3f);
            const float gx = g.x - kPos[0], gy = g.y - kPos[1];
            EXPECT_GE(std::sqrt(gx * gx + gy * gy), 2.0f - kTol);
            EXPECT_LT(std::sqrt(gx * gx + gy * gy), 12.0f + kTol);
            for (int k = 0; k < 8; ++k) {
                const ParticleSlot& p = *used[10 * s + k];
                EXPECT_EQ(FlagsOf(p), kA | kCn | kCnM);
                EXPECT_EQ(p.m_byFrame, 32);
                const D3DXVECTOR3 sky = p.m_vPos;
                EXPECT_NEAR(sky.z, g.z + 40.0f, 1e-3f);
                const float dist = std::sqrt((sky.x - g.x) * (sky.x - g.x) + (sky.y - g.y) * (sky.y - g.y));
                EXPECT_GE(dist, 1.0f - kTol);
                EXPECT_LT(dist, 5.0f + kTol);
                if (k < 4) {
                    // Phase one: the lower edge reaches the ground as the life ends.
                    EXPECT_EQ(p.m_iDelay, base);
                    EXPECT_EQ(p.m_iLife, 10);
                    EXPECT_EQ(p.m_iFadeIn, 5);
                    EXPECT_EQ(p.m_iFadeOut, 0);
                    const D3DXVECTOR3 lower = sky + p.m_avCorner[2] + p.m_avCornerStep[2] * 10.0f;
                    EXPECT_NEAR(Length(lower - g - p.m_avCorner[0]), 0.0f, 1e-3f);
                    EXPECT_EQ(p.m_avCornerStep[0], D3DXVECTOR3(0, 0, 0));
                } else {
                    EXPECT_EQ(p.m_iDelay, base + 9);
                    EXPECT_EQ(p.m_iLife, 20);
                    EXPECT_EQ(p.m_iFadeOut, 10);
                    EXPECT_NEAR(Length(sky + p.m_avCorner[2] - p.m_avCorner[0] - g), 0.0f, 1e-3f);
                    EXPECT_NEAR(Length(p.m_avCornerStep[0]), 0.05f, kTol);
                }
                // Half-widths 1.2 dark and 0.8 bright, turned to one angle.
                EXPECT_NEAR(Length(p.m_avCorner[0]), k % 2 == 0 ? 1.2f : 0.8f, kTol);
                EXPECT_EQ(p.m_avCorner[1], -p.m_avCorner[0]);
                EXPECT_EQ(p.m_afColorStart[3], 1.0f);
            }
            // The dark colour is a darker shade of the bright one's hue.
            const float* dark = used[10 * s]->m_afColorStart;
            const float* bright = used[10 * s + 1]->m_afColorStart;
            const float hiBright = std::fmax(bright[0], std::fmax(bright[1], bright[2]));
            const float hiDark = std::fmax(dark[0], std::fmax(dark[1], dark[2]));
            EXPECT_NEAR(hiBright, 1.0f, kTol);
            EXPECT_GE(hiDark, 0.6f - kTol);
            EXPECT_LT(hiDark, 0.8f + kTol);
            for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(dark[ch], bright[ch] * hiDark, 1e-3f);
            EXPECT_EQ(FlagsOf(flash), kM | kA);
            EXPECT_EQ(flash.m_byFrame, 0);
            EXPECT_EQ(flash.m_iDelay, base + 9);
            EXPECT_EQ(flash.m_iLife, 20);
            EXPECT_FLOAT_EQ(flash.m_fSizeStep, 1.5f);
            ExpectColour(flash.m_afColorStart, dark, "dark flash");
            const ParticleSlot& second = *used[10 * s + 9];
            EXPECT_EQ(second.m_iDelay, base + 14);
            EXPECT_EQ(second.m_iLife, 15);
            ExpectColour(second.m_afColorStart, bright, "bright flash");
        }
        EXPECT_EQ(static_cast<int>(delays.size()), strikes);
    }
    // No terrain at all: no ground anywhere.
    m_fx->Clear();
    SpawnMagicGroundRing(kPos);
    EXPECT_TRUE(Used().empty());
}

// The cast flash draws with frames of the chain lightning's set: twenty bolts of 3 to 12
// segments, each living 2 frames a frame after the one before.
class MagicCastFlashTest : public SkillParticlesTest {
protected:
    void SetUp() override {
        SkillParticlesTest::SetUp();
        m_set = g_EffectKinds[67].m_iSpriteSet;
        ASSERT_GE(m_set, 0);
        ASSERT_LT(m_set, EFFECT_SETS);
        m_textures = std::make_unique<CUITextures>(nullptr);
        m_index.assign(1 + SPRITE_ENTRIES_EFFECT, -1);
        for (int f = 0; f < 10; ++f) {
            SpriteFrame fr{};
            fr.m_fLeft = 16.0f * f;
            fr.m_fRight = 16.0f * f + 16.0f;
            fr.m_fTop = 8.0f;
            fr.m_fBottom = 40.0f;
            fr.m_wDuration = 1;
            m_frames.push_back(fr);
            m_index[1 + f] = f;
        }
        m_index[0] = static_cast<int>(m_frames.size());
        Load();
    }

    // The set of ten frames on a 256 x 64 sheet in texture slot 9.
    void Load() {
        g_apEffectSetIndex[m_set] = m_index.data();
        g_apEffectSetFrames[m_set] = m_frames.data();
        g_afEffectSetTexW[m_set] = 256.0f;
        g_afEffectSetTexH[m_set] = 64.0f;
        g_aiEffectSetTex[m_set] = 9;
        m_textures->m_apTexture[9] = reinterpret_cast<IDirect3DTexture8*>(&m_fakeTexture);
        g_pUITextures = m_textures.get();
    }

    void TearDown() override {
        m_textures->m_apTexture[9] = nullptr;
        g_apEffectSetIndex[m_set] = nullptr;
        g_apEffectSetFrames[m_set] = nullptr;
        g_afEffectSetTexW[m_set] = g_afEffectSetTexH[m_set] = 0.0f;
        g_aiEffectSetTex[m_set] = -1;
        SkillParticlesTest::TearDown();
    }

    int m_set = -1;
    std::vector<int> m_index;
    std::vector<SpriteFrame> m_frames;
    std::unique_ptr<CUITextures> m_textures;
    int m_fakeTexture = 0;
};

TEST_F(MagicCastFlashTest, TwentyBoltsOfSegments) {
    std::set<int> framesSeen;
    std::set<size_t> totals;
    for (DWORD seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        m_fx->Clear();
        InitRandom(seed);
        SpawnMagicCastFlash(kPos, 25);
        const std::vector<const ParticleSlot*> used = Used();
        EXPECT_GE(used.size(), 60u);
        EXPECT_LE(used.size(), 240u);
        totals.insert(used.size());
        int bolts = 0;
        for (size_t i = 0; i < used.size(); ++i) {
            SCOPED_TRACE(i);
            const ParticleSlot& p = *used[i];
            EXPECT_EQ(FlagsOf(p), kD1 | kA | kCn | kUV);
            EXPECT_EQ(p.m_iLife, 2);
            EXPECT_EQ(p.m_iFadeIn, 0);
            EXPECT_EQ(p.m_iFadeOut, 0);
            EXPECT_EQ(p.m_pTexture, reinterpret_cast<IDirect3DTexture8*>(&m_fakeTexture));
            EXPECT_EQ(p.m_vPos, D3DXVECTOR3(0, 0, 0));
            const float white[4] = {1, 1, 1, 0.6f};
            ExpectColour(p.m_afColorStart, white, "colour");
            // The corners are world points a unit over pos; segment j spans 2j to 4j + 10 out.
            const D3DXVECTOR3 centre(kPos[0], kPos[1], kPos[2] + 1.0f);
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(p.m_avCorner[k].z, centre.z, kTol);
            const D3DXVECTOR3 inner = (p.m_avCorner[0] + p.m_avCorner[1]) * 0.5f - centre;
            const D3DXVECTOR3 outer = (p.m_avCorner[2] + p.m_avCorner[3]) * 0.5f - centre;
            EXPECT_NEAR(Length(p.m_avCorner[0] - p.m_avCorner[1]), 8.0f, 1e-3f);
            const float j = Length(inner) / 2.0f;
            EXPECT_NEAR(j, std::round(j), 1e-3f);
            EXPECT_NEAR(Length(outer), 4.0f * std::round(j) + 10.0f, 1e-3f);
            if (std::round(j) == 0.0f) {
                ++bolts;
                EXPECT_GE(p.m_iDelay, 26);
                EXPECT_LE(p.m_iDelay, 35);
            } else {
                ASSERT_GT(i, 0u);
                EXPECT_EQ(p.m_iDelay, used[i - 1]->m_iDelay + 1);
            }
            // The coordinates of one of the first eight frames of layer 0, in vertex order.
            const float l = p.m_aVertex[0].u, t = p.m_aVertex[0].v;
            const int f = static_cast<int>(std::lround(l * 256.0f / 16.0f));
            EXPECT_GE(f, 0);
            EXPECT_LT(f, 8);
            framesSeen.insert(f);
            EXPECT_NEAR(l, f * 16.0f / 256.0f, 1e-5f);
            EXPECT_NEAR(t, 8.0f / 64.0f, 1e-5f);
            EXPECT_NEAR(p.m_aVertex[1].u, l, 1e-5f);
            EXPECT_NEAR(p.m_aVertex[1].v, 40.0f / 64.0f, 1e-5f);
            EXPECT_NEAR(p.m_aVertex[2].u, (f * 16.0f + 16.0f) / 256.0f, 1e-5f);
            EXPECT_NEAR(p.m_aVertex[2].v, t, 1e-5f);
            EXPECT_NEAR(p.m_aVertex[3].u, p.m_aVertex[2].u, 1e-5f);
            EXPECT_NEAR(p.m_aVertex[3].v, 40.0f / 64.0f, 1e-5f);
        }
        EXPECT_EQ(bolts, 20);
    }
    EXPECT_EQ(framesSeen.size(), 8u);
    EXPECT_GT(totals.size(), 1u);
}

// Without the set or its texture the bolts are not drawn at all.
TEST_F(MagicCastFlashTest, NothingWithoutThePicture) {
    struct Case {
        const char* name;
        std::function<void()> unload;
    };
    const Case cases[] = {
        {"no frames", [this] { g_apEffectSetFrames[m_set] = nullptr; }},
        {"no index", [this] { g_apEffectSetIndex[m_set] = nullptr; }},
        {"no texture slot", [this] { g_aiEffectSetTex[m_set] = -1; }},
        {"no texture", [this] { m_textures->m_apTexture[9] = nullptr; }},
        {"no texture table", [] { g_pUITextures = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        c.unload();
        SpawnMagicCastFlash(kPos, 25);
        EXPECT_TRUE(Used().empty());
    }
    Load();
    SpawnMagicCastFlash(kPos, 25);
    EXPECT_FALSE(Used().empty());
}

// The ice needles, with the caster at from and the target at to.
class IceNeedleTest : public SkillParticlesTest {
protected:
    const float m_from[3] = {0.0f, 0.0f, 10.0f};
    const float m_to[3] = {24.0f, 18.0f, 10.0f};  // 30 away on the ground

    // The particles of needle i: the two body streaks, then three heads.
    std::vector<const ParticleSlot*> Needle(int i) const {
        const std::vector<const ParticleSlot*> used = Used();
        return std::vector<const ParticleSlot*>(used.begin() + 5 * i, used.begin() + 5 * i + 5);
    }
};

// One needle: roll angle a quarter turn, the frame toward the target, eleven emitters stored.
TEST_F(IceNeedleTest, OneNeedleAndItsEmitters) {
    SpawnIceNeedleEffect(m_from, m_to, 1);
    ASSERT_EQ(Used().size(), 5u);
    ASSERT_EQ(EmittersInUse(), 11);
    // Ten puff copies of 50 to 95 frames, then the splash of 220.
    for (int k = 0; k < 10; ++k) {
        const EmitterSlot& em = m_fx->m_aEmitter[1 + k];
        EXPECT_EQ(em.m_wLifetime, 50 + 5 * k);
        const EmitterDesc& a = em.m_Desc;
        EXPECT_EQ(a.m_byFrame, 8);
        EXPECT_EQ(a.m_wCount, 2);
        EXPECT_EQ(a.m_bInheritVelocity, 1);
        EXPECT_EQ(a.m_bBounce, 0);
        EXPECT_FLOAT_EQ(a.m_fInheritScale, 0.1f);
        EXPECT_FLOAT_EQ(a.m_fSizeMin, 1.5f);
        EXPECT_FLOAT_EQ(a.m_fSizeMax, 2.0f);
        EXPECT_EQ(a.m_iDelay, 0);
    }
    const EmitterSlot& splash = m_fx->m_aEmitter[11];
    EXPECT_EQ(splash.m_wLifetime, 220);
    EXPECT_EQ(splash.m_Desc.m_wCount, 5);
    EXPECT_EQ(splash.m_Desc.m_bBounce, 1);
    EXPECT_FLOAT_EQ(splash.m_Desc.m_fBounce, -50.0f);
    EXPECT_FLOAT_EQ(splash.m_Desc.m_fFloorZ, m_to[2] - 2.0f);
    EXPECT_FLOAT_EQ(splash.m_Desc.m_fDamping, 0.98f);
    EXPECT_FLOAT_EQ(splash.m_Desc.m_fInheritScale, 0.2f);

    const std::vector<const ParticleSlot*> n = Needle(0);
    const ParticleSlot& first = *n[0];
    EXPECT_EQ(FlagsOf(first), kM | kA | kCn | kSt | kSk);
    EXPECT_EQ(first.m_bStopWhenAligned, 1);
    EXPECT_EQ(first.m_bDieAtTarget, 1);
    EXPECT_EQ(first.m_byFrame, 32);
    EXPECT_EQ(first.m_iLife, 200);
    EXPECT_EQ(first.m_iDelay, 0);
    EXPECT_EQ(first.m_byTrailLength, 30);
    EXPECT_FLOAT_EQ(first.m_fTrailAlphaStep, -0.033f);
    EXPECT_EQ(first.m_fTrailAlpha, 0.0f);
    EXPECT_EQ(first.m_vPos, D3DXVECTOR3(m_from[0], m_from[1], m_from[2]));
    EXPECT_NEAR(first.m_vSteerAngle.x, kHalfTurn * 0.5f, kTol);
    EXPECT_NEAR(first.m_vSteerAngle.y, 0.0f, kTol);  // level
    EXPECT_NEAR(first.m_vSteerAngle.z, Angle2D(24.0f, 18.0f), kTol);
    EXPECT_FLOAT_EQ(first.m_fSteerTargetX, 30.0f);
    EXPECT_FLOAT_EQ(first.m_fMaxTurn, 0.08725f);
    EXPECT_GE(first.m_iSteerDelay, 5);
    EXPECT_LT(first.m_iSteerDelay, 15);
    EXPECT_EQ(first.m_iSteerPeriod, 0);
    // The frame's x axis points at the target.
    D3DXVECTOR3 ax;
    const D3DXVECTOR3 x(1, 0, 0);
    D3DXVec3TransformNormal(&ax, &x, &first.m_matTransform);
    EXPECT_NEAR(ax.x, 0.8f, 1e-3f);
    EXPECT_NEAR(ax.y, 0.6f, 1e-3f);
    EXPECT_NEAR(ax.z, 0.0f, 1e-3f);
    // Backward and sideways at 1.5 to 2 in that frame.
    EXPECT_LE(first.m_vVelocity.x, 0.0f);
    EXPECT_GE(first.m_vVelocity.y, 0.0f);
    EXPECT_EQ(first.m_vVelocity.z, 0.0f);
    EXPECT_GE(Length(first.m_vVelocity), 1.5f - kTol);
    EXPECT_LT(Length(first.m_vVelocity), 2.0f + kTol);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(first.m_avCorner[k], D3DXVECTOR3(0, 0, k % 2 == 0 ? 0.5f : -0.5f));
    EXPECT_EQ(first.m_bHasKeys, 0);
    EXPECT_EQ(first.m_iDeathEmitter, -1);
}

// The second streak differs from the first only in its corners and keys; the heads keep the
// course, colour and lifetime and burst into the splash.
TEST_F(IceNeedleTest, LaterEmissionsCarryTheRestOver) {
    SpawnIceNeedleEffect(m_from, m_to, 4);
    ASSERT_EQ(Used().size(), 20u);
    ASSERT_EQ(EmittersInUse(), 44);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::vector<const ParticleSlot*> n = Needle(i);
        const ParticleSlot& a = *n[0];
        const ParticleSlot& b = *n[1];
        EXPECT_EQ(a.m_iDelay, 3 * i);
        ParticleSlot a2 = a, b2 = b;
        // Blank what may differ (the corners, the keys, and the streak's head edge that the
        // corners place), then the rest must match.
        for (ParticleSlot* s : {&a2, &b2}) {
            memset(s->m_avCorner, 0, sizeof s->m_avCorner);
            memset(s->m_aiKeyAge, 0, sizeof s->m_aiKeyAge);
            memset(s->m_aiKeyEmitter, 0, sizeof s->m_aiKeyEmitter);
            memset(s->m_aVertex, 0, sizeof s->m_aVertex);
            s->m_bHasKeys = 0;
        }
        EXPECT_EQ(memcmp(&a2, &b2, sizeof a2), 0);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(b.m_avCorner[k], D3DXVECTOR3(0, k % 2 == 0 ? 0.5f : -0.5f, 0));
        // Ten keys, each firing its own puff copy of this needle between 10 + 5k and 19 + 5k.
        EXPECT_EQ(b.m_bHasKeys, 1);
        std::set<int> emitters;
        for (int k = 0; k < 10; ++k) {
            EXPECT_GE(b.m_aiKeyAge[k], 10 + 5 * k);
            EXPECT_LT(b.m_aiKeyAge[k], 20 + 5 * k);
            const int e = b.m_aiKeyEmitter[k];
            ASSERT_GE(e, 1);
            ASSERT_LT(e, MAX_EMITTERS);
            EXPECT_EQ(m_fx->m_aEmitter[e].m_wLifetime, 50 + 5 * k);
            emitters.insert(e);
        }
        EXPECT_EQ(emitters.size(), 10u);
        for (int h = 2; h < 5; ++h) {
            const ParticleSlot& head = *n[h];
            EXPECT_EQ(FlagsOf(head), kF | kA | kFl | kR | kSt);
            EXPECT_EQ(head.m_bDieAtTarget, 1);
            EXPECT_EQ(head.m_bStopWhenAligned, 1);
            EXPECT_EQ(head.m_byFrame, 0);
            EXPECT_EQ(head.m_byTrailLength, 0);
            EXPECT_EQ(head.m_bHasKeys, 0);
            EXPECT_GE(head.m_fSize, 3.5f);
            EXPECT_LT(head.m_fSize, 4.5f);
            EXPECT_LE(std::fabs(head.m_fSpin), 0.026175f);
            EXPECT_EQ(head.m_iLife, a.m_iLife);
            EXPECT_EQ(head.m_iDelay, a.m_iDelay);
            EXPECT_EQ(head.m_vVelocity, a.m_vVelocity);
            EXPECT_EQ(head.m_fSteerTargetX, a.m_fSteerTargetX);
            EXPECT_EQ(head.m_fMaxTurn, a.m_fMaxTurn);
            EXPECT_EQ(head.m_iSteerDelay, a.m_iSteerDelay);
            EXPECT_EQ(head.m_vSteerAngle, a.m_vSteerAngle);
            EXPECT_EQ(memcmp(&head.m_matTransform, &a.m_matTransform, sizeof a.m_matTransform), 0);
            EXPECT_EQ(memcmp(head.m_afColorStart, a.m_afColorStart, sizeof a.m_afColorStart), 0);
            // The splash of this needle: the emitter stored with 220 frames.
            const int d = head.m_iDeathEmitter;
            ASSERT_GE(d, 1);
            EXPECT_EQ(m_fx->m_aEmitter[d].m_wLifetime, 220);
            EXPECT_EQ(d, b.m_aiKeyEmitter[9] + 1);
        }
    }
}

// The count is held to the fifteen-entry angle table; the angles are those of the table,
// shuffled, each used once.
TEST_F(IceNeedleTest, CountIsHeldToTheTable) {
    struct Case {
        int n;
        int needles;
    };
    const Case cases[] = {{1, 1}, {2, 2}, {15, 15}, {16, 15}, {40, 15}, {65535, 15}, {2147483647, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        m_fx->Clear();
        SpawnIceNeedleEffect(m_from, m_to, c.n);
        ASSERT_EQ(static_cast<int>(Used().size()), 5 * c.needles);
        EXPECT_EQ(EmittersInUse(), 11 * c.needles);
        std::set<int> rolls;
        for (int i = 0; i < c.needles; ++i) {
            const ParticleSlot& body = *Needle(i)[0];
            EXPECT_EQ(body.m_iDelay, 3 * i);
            const float step = kHalfTurn / c.needles;
            const float slot = body.m_vSteerAngle.x / step - 0.5f;
            EXPECT_NEAR(slot, std::round(slot), 1e-3f);
            rolls.insert(static_cast<int>(std::lround(slot)));
        }
        EXPECT_EQ(static_cast<int>(rolls.size()), c.needles);
        EXPECT_EQ(*rolls.begin(), 0);
        EXPECT_EQ(*rolls.rbegin(), c.needles - 1);
    }
}

// The largest turn per frame goes by the distance to the target.
TEST_F(IceNeedleTest, TurnByDistance) {
    struct Case {
        float distance;
        float turn;
    };
    const Case cases[] = {{3, 1.047f}, {4.99f, 1.047f}, {5, 0.2792f}, {9, 0.2792f}, {10, 0.1745f},
                          {19.9f, 0.1745f}, {20, 0.08725f}, {300, 0.08725f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        m_fx->Clear();
        const float to[3] = {m_from[0] - c.distance, m_from[1], m_from[2]};
        SpawnIceNeedleEffect(m_from, to, 1);
        const ParticleSlot& body = *Needle(0)[0];
        EXPECT_FLOAT_EQ(body.m_fMaxTurn, c.turn);
        EXPECT_NEAR(body.m_fSteerTargetX, c.distance, 1e-4f);
        EXPECT_TRUE(Finite(body));
        // The frame's x axis points at the target.
        D3DXVECTOR3 ax;
        const D3DXVECTOR3 x(1, 0, 0);
        D3DXVec3TransformNormal(&ax, &x, &body.m_matTransform);
        EXPECT_NEAR(ax.x, -1.0f, 1e-3f);
    }
}

// Run by the particle system, the needles shed puffs on the way and burst into the splash; the
// stored emitters are used or run out, and nothing is left after the splash's 220 frames.
TEST_F(IceNeedleTest, NeedlesShedPuffsAndBurstAtTheTarget) {
    SpawnIceNeedleEffect(m_from, m_to, 2);
    ASSERT_EQ(EmittersInUse(), 22);
    const D3DXVECTOR3 view(1, 0, 0);
    std::set<int> framesSeen;
    bool splashSeen = false;
    for (int frame = 0; frame < 400; ++frame) {
        m_fx->Update(0.0f, 0.0f, &view);
        for (const ParticleSlot* p : Used()) {
            framesSeen.insert(p->m_byFrame);
            if (p->m_byFrame == 8 && p->m_bBounce) splashSeen = true;
        }
    }
    EXPECT_TRUE(framesSeen.count(8));
    EXPECT_TRUE(splashSeen);
    EXPECT_EQ(EmittersInUse(), 0);
    EXPECT_TRUE(Used().empty());
}

// With the emitter table full the needles still fly, with no puffs and no splash; with the two
// points the same nothing is sent.
TEST_F(IceNeedleTest, FullEmitterTableAndNoDistance) {
    for (int i = 1; i < MAX_EMITTERS; ++i) m_fx->m_aEmitter[i].m_bUsed = 1;
    SpawnIceNeedleEffect(m_from, m_to, 2);
    ASSERT_EQ(Used().size(), 10u);
    for (int i = 0; i < 2; ++i) {
        const std::vector<const ParticleSlot*> n = Needle(i);
        for (int k = 0; k < 10; ++k) EXPECT_EQ(n[1]->m_aiKeyEmitter[k], -1);
        for (int h = 2; h < 5; ++h) EXPECT_EQ(n[h]->m_iDeathEmitter, -1);
    }
    m_fx->Clear();
    SpawnIceNeedleEffect(m_from, m_from, 3);
    EXPECT_TRUE(Used().empty());
    EXPECT_EQ(EmittersInUse(), 0);
}

}  // namespace
