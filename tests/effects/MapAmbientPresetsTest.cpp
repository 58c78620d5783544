// The map ambient particle presets: each row's emission, the computed places and velocities, the
// flicker glow's colour cycle and its index bound, the fog bank's odds, the gates and counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "common/Random.h"
#include "common/Settings.h"
#include "effects/AmbientParticles.h"
#include "effects/MapWater.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Particles.h"
#include "tests/support/ParticleFixtures.h"

namespace {

// Tests the map ambient particle presets by calling each spawn function and reading what it leaves
// behind: the emitter description in g_EmitterDesc, the slots it fills in the fixture's effect
// manager, and the global glow colour table. The fixture saves the glow table, zeroes it and puts
// the camera eye at the origin before each test, then restores the table afterwards. Presets that
// draw random numbers are called many times. Each result must stay inside its bounds, and the
// widest result must come near those bounds, so a narrower range also fails. The last test checks
// the gates: particles switched off, a zero count and no effect manager.
const float kPos[3] = {120.0f, 80.0f, 6.0f};
const float kVel[3] = {0.3f, -0.2f, 0.1f};
const float kColour[4] = {0.25f, 0.5f, 0.75f, 0.6f};

// Single bits that FlagsOf ORs together, so that a row can state its flags as one mask. For
// example, D1 | F | A | R is 1+2+4+8 = 15. The bits 1024 to 8192 have no name here because no row
// expects them, so any preset that sets one fails its row.
const unsigned D1 = 1, F = 2, A = 4, R = 8, B = 16, Sw = 32, H = 64, O = 128, Cn = 256;

class AmbientPresetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The table is copied out before it is zeroed, and TearDown copies it back, so no test's
        // changes reach the next one.
        memcpy(m_savedGlow, g_MapGlowColors, sizeof m_savedGlow);
        // The default eye sits at the origin. GlowsMoveTowardTheCamera moves it to test the glows'
        // offset.
        g_vCameraEye = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        memset(g_MapGlowColors, 0, sizeof g_MapGlowColors);
    }
    void TearDown() override { memcpy(g_MapGlowColors, m_savedGlow, sizeof m_savedGlow); }
    // Counts the manager's used slots through the fixture helper. After a Clear it counts only
    // what the calls since then have added.
    int Used() const { return particlefixture::CountUsed(*m_fx); }
    // Declared before m_scope, so it is built first and *m_fx is valid when m_scope binds to it.
    // It is also destroyed after m_scope.
    std::unique_ptr<CEffectManager> m_fx = particlefixture::MakeManager();

private:
    // Takes the manager and the number 4242 for the whole test, and lives exactly as long as the
    // fixture.
    particlefixture::PresetScope m_scope{*m_fx, 4242};
    // Holds the table saved in SetUp. Its size comes from MAP_GLOW_COLORS, and both memcpy calls
    // use it.
    MapGlowColor m_savedGlow[MAP_GLOW_COLORS];
};

// Packs the emitter's booleans into one mask so that a single EXPECT_EQ compares them all. The
// depth mode counts only when it equals exactly 1.
unsigned FlagsOf(const EmitterDesc& e) {
    return (e.m_byDepthMode == 1 ? D1 : 0) | (e.m_bFaceCamera ? F : 0) | (e.m_bAdditive ? A : 0) |
           (e.m_bRandomAngle ? R : 0) | (e.m_bBounce ? B : 0) | (e.m_bSway ? Sw : 0) | (e.m_bHermite ? H : 0) |
           (e.m_bOrbit ? O : 0) | (e.m_bCorners ? Cn : 0) | (e.m_bApplyMatrix ? 1024u : 0u) |
           (e.m_bFollow ? 2048u : 0u) | (e.m_bSteer ? 4096u : 0u) | (e.m_bMoveCorners ? 8192u : 0u);
}

// The last emission of every preset against its row: cell, count, life, size, spin, fade, the
// colours, the fixed motion, speed and spread, the flags and the trail.
TEST_F(AmbientPresetsTest, EachPresetFillsItsRow) {
    // One expected emission per preset. ghost holds the trail's size, size step, alpha and alpha
    // step in that order, and an empty {} means all four are zero.
    struct Row {
        const char* name;
        void (*spawn)();
        int cell, count, lifeMin, lifeMax;
        float sizeMin, sizeMax, sizeStep, spin;
        int fadeIn, fadeOut;
        float start[4], end[4];
        float accel[3];
        float speedMin, speedMax, spreadMin, spreadMax;
        unsigned flags;
        int trail;
        float ghost[4];
    };
    // The lambdas capture nothing, because kPos, kVel and kColour are namespace globals, so each
    // one converts to the plain function pointer in spawn.
    static const Row rows[] = {
        {"RisingGlowSmall", [] { SpawnRisingGlowSmall(kPos, 4); }, 4, 4, 15, 20, 1, 2, -0.03f, 0.01745f, 3, 8,
         {1, 0.6f, 0.3f, 1}, {1, 0.6f, 0.3f, 1}, {0, 0, 0.005f}, 0, 0.03f, 0.2f, 0.7f, D1 | F | A | R, 0, {}},
        {"RisingGlowLarge", [] { SpawnRisingGlowLarge(kPos, 3); }, 4, 3, 15, 20, 3, 4, -0.03f, 0.01745f, 3, 8,
         {1, 0.6f, 0.3f, 1}, {1, 0.6f, 0.3f, 1}, {0, 0, 0.01f}, 0, 0.03f, 0, 0.3f, D1 | F | A | R, 0, {}},
        {"RisingGlow", [] { SpawnRisingGlow(kPos, 2); }, 4, 2, 20, 30, 2, 3, -0.03f, 0.01745f, 3, 8,
         {1, 0.6f, 0.3f, 1}, {1, 0.6f, 0.3f, 1}, {0, 0, 0.015f}, 0, 0.03f, 0, 0.3f, D1 | F | A | R, 0, {}},
        {"RisingGlowHuge", [] { SpawnRisingGlowHuge(kPos); }, 4, 1, 15, 20, 5, 7.5f, -0.03f, 0.01745f, 3, 8,
         {1, 0.6f, 0.3f, 1}, {1, 0.6f, 0.3f, 1}, {0, 0, 0.01f}, 0, 0.03f, 0, 0.3f, D1 | F | A | R, 0, {}},
        {"RisingEmbers", [] { SpawnRisingEmbers(kPos, 3); }, 30, 3, 20, 30, 1, 1.2f, -0.01f, 0.01745f, 3, 8,
         {0.2f, 0.2f, 1, 0.7f}, {0.2f, 0.2f, 1, 0.7f}, {0, 0, 0.007f}, 0, 0.03f, 0, 0.3f, D1 | F | A | R, 2,
         {0, -0.2f, -0.2f, -0.05f}},
        {"SmokeColumnDark", [] { SpawnSmokeColumnDark(kPos, 1); }, 8, 1, 60, 60, 2, 2, -0.02f, 0.00349f, 5, 20,
         {0.5f, 0.5f, 0.5f, 0.3f}, {0.5f, 0.5f, 0.5f, 0.3f}, {0, 0, 0.005f}, 0, 0.02f, 0, 0, D1 | F | R, 0, {}},
        {"SmokeColumnLight", [] { SpawnSmokeColumnLight(kPos, 1); }, 8, 1, 60, 60, 2, 2, -0.01f, 0.00349f, 5, 20,
         {0.9f, 0.9f, 0.9f, 0.3f}, {0.9f, 0.9f, 0.9f, 0.3f}, {0, 0, 0.004f}, 0, 0.02f, 0, 0, D1 | F | R, 0, {}},
        {"SmokeColumnSmall", [] { SpawnSmokeColumnSmall(kPos, 1); }, 8, 1, 60, 60, 1, 1, -0.01f, 0.00349f, 5, 20,
         {0.5f, 0.5f, 0.5f, 0.3f}, {0.5f, 0.5f, 0.5f, 0.3f}, {0, 0, 0.002f}, 0, 0.02f, 0, 0, D1 | F | R, 0, {}},
        {"SmokeColumnWide", [] { SpawnSmokeColumnWide(kPos, 7); }, 8, 7, 60, 60, 2, 2, 0.02f, 0.00349f, 5, 20,
         {0.5f, 0.5f, 0.5f, 0.3f}, {0.5f, 0.5f, 0.5f, 0.3f}, {0, 0, 0.003f}, 0, 0.02f, 0, 0, D1 | F | R, 0, {}},
        {"DriftingSmoke", [] { SpawnDriftingSmoke(kPos, kVel, 3); }, 8, 3, 60, 60, 0.6f, 1.2f, -0.01f, 0.00349f,
         5, 20, {0.9f, 0.9f, 0.9f, 0.3f}, {0.9f, 0.9f, 0.9f, 0.3f}, {0, 0, 0.002f}, 0, 0.02f, 0, 0, D1 | F | R, 0,
         {}},
        {"DriftingSmokeLarge", [] { SpawnDriftingSmokeLarge(kPos, kVel, 1); }, 8, 1, 80, 100, 1, 2, 0.04f,
         0.00349f, 5, 20, {0.9f, 0.9f, 0.9f, 0.2f}, {0.9f, 0.9f, 0.9f, 0.2f}, {0, 0, 0.002f}, 0, 0.02f, 0, 0,
         D1 | F | R, 0, {}},
        {"WaterJet", [] { SpawnWaterJet(kPos, 1); }, 27, 1, 60, 60, 0.5f, 1, 0.1f, 0.026175f, 0, 5,
         {0.6f, 0.6f, 0.9f, 0.7f}, {0.6f, 0.6f, 0.9f, 0.7f}, {0, 0, -0.03f}, 0.01f, 0.05f, 0, 0.5f,
         D1 | F | A | R, 0, {}},
        {"WaterJetSmall", [] { SpawnWaterJetSmall(kPos, 1, kColour); }, 27, 1, 60, 60, 0.5f, 1, 0.1f, 0.026175f, 0,
         5, {0.25f, 0.5f, 0.75f, 0.6f}, {0.25f, 0.5f, 0.75f, 0.6f}, {0, 0, -0.02f}, 0.01f, 0.05f, 0, 0.5f,
         D1 | F | A | R, 0, {}},
        {"DripDroplets", [] { SpawnDripDroplets(kPos, kVel, 2); }, 27, 2, 60, 60, 0.5f, 1.5f, 0.02f, 0.026175f, 0,
         5, {0.3f, 0.3f, 0.5f, 0.3f}, {0.3f, 0.3f, 0.5f, 0.3f}, {0, 0, -0.02f}, 0.01f, 0.02f, 0.2f, 0.5f,
         D1 | F | A | R, 0, {}},
        {"WaterfallSpray", [] { SpawnWaterfallSpray(kPos, kVel, 1); }, 27, 1, 58, 58, 3, 4.5f, 0.05f, 0.026175f, 0,
         5, {0.25f, 0.4f, 0.3f, 0.4f}, {0.25f, 0.4f, 0.3f, 0.4f}, {0, 0, -0.028f}, 0.02f, 0.05f, 0.2f, 0.5f,
         D1 | F | A | B | R, 0, {}},
        {"Fireflies", [] { SpawnFireflies(kPos, 2, kColour); }, 0, 2, 300, 300, 0.2f, 1, 0, 0.01745f, 30, 30,
         {0.25f, 0.5f, 0.75f, 0.6f}, {0.25f, 0.5f, 0.75f, 0.6f}, {0, 0, 0}, 0, 0, 0, 0, D1 | F | A | H | R, 5,
         {0, -0.05f, 0, -0.05f}},
        {"LampGlow", [] { SpawnLampGlow(kPos, 3.5f, kColour); }, 0, 1, 7, 7, 14.5f, 15, 0, 0, 2, 2,
         {0.25f, 0.5f, 0.75f, 0.6f}, {0.25f, 0.5f, 0.75f, 0.6f}, {0, 0, 0}, 0, 0, 0, 0, D1 | F | A, 0, {}},
        {"LampGlowSmall", [] { SpawnLampGlowSmall(kPos, 3.5f, kColour); }, 0, 1, 7, 7, 6.5f, 7, 0, 0, 2, 2,
         {0.25f, 0.5f, 0.75f, 0.6f}, {0.25f, 0.5f, 0.75f, 0.6f}, {0, 0, 0}, 0, 0, 0, 0, D1 | F | A, 0, {}},
        {"TorchFlame", [] { SpawnTorchFlame(kPos, 0.5f, kColour); }, 12, 1, 7, 7, 0.08f, 0.1f, 0, 0, 2, 2,
         {0.25f, 0.5f, 0.75f, 0.6f}, {0.25f, 0.5f, 0.75f, 0.6f}, {0, 0, 0}, 0, 0, 0, 0, D1 | F, 5,
         {0, -0.01f, -0.2f, -0.066f}},
        {"LargeGlow", [] { SpawnLargeGlow(kPos, 2, kColour); }, 0, 2, 7, 7, 23, 28, 0, 0, 2, 2,
         {0.25f, 0.5f, 0.75f, 0.6f}, {0.25f, 0.5f, 0.75f, 0.6f}, {0, 0, 0}, 0, 0, 0, 0, D1 | F | A, 0, {}},
        {"LightBeam", [] { SpawnLightBeam(kPos, kColour); }, 3, 1, 120, 120, 0, 0, 0, 0, 40, 40,
         {0.25f, 0.5f, 0.75f, 0.6f}, {0.25f, 0.5f, 0.75f, 0.6f}, {0, 0, 0}, 0, 0, 0, 0, D1 | A | Cn, 0, {}},
        {"LightBeamSlow", [] { SpawnLightBeamSlow(kPos, kColour); }, 32, 1, 360, 360, 0, 0, 0, 0, 120, 120,
         {0.25f, 0.5f, 0.75f, 0.6f}, {0.25f, 0.5f, 0.75f, 0.6f}, {0, 0, 0}, 0, 0, 0, 0, D1 | A | Cn, 0, {}},
        {"OrbitingMotes", [] { SpawnOrbitingMotes(kPos, 2); }, 0, 1, 100, 150, 1, 1.5f, -0.01f, 0, 15, 10,
         {0.8f, 0.8f, 0.2f, 1}, {0.8f, 0.8f, 0.2f, 1}, {0, 0, 0}, 0, 0, 0, 0, D1 | F | A | O, 0, {}},
        {"RisingSparkTrails", [] { SpawnRisingSparkTrails(kPos, 3); }, 0, 3, 40, 80, 0.1f, 0.2f, 0, 0, 0, 0,
         {1, 0.7f, 0.3f, 1}, {1, 0.4f, 0.2f, 1}, {0, 0, -0.003f}, 0.04f, 0.08f, 0, 0, D1 | F | A | B, 5,
         {0, -0.01f, 0, -0.1f}},
        {"FountainSparks", [] { SpawnFountainSparks(kPos); }, 0, 1, 120, 160, 0.5f, 1, 0, 0, 0, 0,
         {1, 0.7f, 0.3f, 1}, {1, 0.4f, 0.2f, 1}, {0, 0, -0.005f}, 0.1f, 0.2f, 0, 0, D1 | F | A, 5,
         {0, -0.1f, 0, -0.1f}},
    };
    // Each row runs on an emptied manager, and SCOPED_TRACE names the preset when an expectation
    // fails.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        m_fx->Clear();
        r.spawn();
        // Only the last emission's description stays here. For TorchFlame that is the flame (cell
        // 12), not the glow it adds first.
        const EmitterDesc& e = g_EmitterDesc;
        // Every preset uses texture 0, so the rows leave it out.
        EXPECT_EQ(e.m_byTexture, 0);
        EXPECT_EQ(e.m_byFrame, r.cell);
        EXPECT_EQ(e.m_wCount, r.count);
        EXPECT_EQ(e.m_iLifeMin, r.lifeMin);
        EXPECT_EQ(e.m_iLifeMax, r.lifeMax);
        EXPECT_FLOAT_EQ(e.m_fSizeMin, r.sizeMin);
        EXPECT_FLOAT_EQ(e.m_fSizeMax, r.sizeMax);
        EXPECT_FLOAT_EQ(e.m_fSizeStep, r.sizeStep);
        EXPECT_FLOAT_EQ(e.m_fSpin, r.spin);
        EXPECT_EQ(e.m_iFadeIn, r.fadeIn);
        EXPECT_EQ(e.m_iFadeOut, r.fadeOut);
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(e.m_afColorStart[k], r.start[k]) << k;
            EXPECT_FLOAT_EQ(e.m_afColorEnd[k], r.end[k]) << k;
        }
        EXPECT_FLOAT_EQ(e.m_vAccel.x, r.accel[0]);
        EXPECT_FLOAT_EQ(e.m_vAccel.y, r.accel[1]);
        EXPECT_FLOAT_EQ(e.m_vAccel.z, r.accel[2]);
        EXPECT_FLOAT_EQ(e.m_fSpeedMin, r.speedMin);
        EXPECT_FLOAT_EQ(e.m_fSpeedMax, r.speedMax);
        EXPECT_FLOAT_EQ(e.m_fSpreadMin, r.spreadMin);
        EXPECT_FLOAT_EQ(e.m_fSpreadMax, r.spreadMax);
        // The whole mask has to match, so an extra flag fails as surely as a missing one.
        EXPECT_EQ(FlagsOf(e), r.flags);
        EXPECT_EQ(e.m_byTrailLength, r.trail);
        EXPECT_FLOAT_EQ(e.m_fTrailSize, r.ghost[0]);
        EXPECT_FLOAT_EQ(e.m_fTrailSizeStep, r.ghost[1]);
        EXPECT_FLOAT_EQ(e.m_fTrailAlpha, r.ghost[2]);
        EXPECT_FLOAT_EQ(e.m_fTrailAlphaStep, r.ghost[3]);
        // No preset sets a delay, keys or a death emitter.
        EXPECT_EQ(e.m_iDelay, 0);
        EXPECT_EQ(e.m_iKeyCount, 0);
        EXPECT_EQ(e.m_iDeathEmitter, 0);
        // The torch adds its glow before the flame.
        EXPECT_EQ(Used(), r.count + (strcmp(r.name, "TorchFlame") == 0 ? 1 : 0));
    }
}

// The fixed and computed motion of the rows that have one.
TEST_F(AmbientPresetsTest, VelocitiesAddTheCallersAndJetsTurnOnTheGround) {
    // The caller's velocity is used as given, except that z gains 0.05 for the drifting smokes:
    // 0.1 + 0.05 = 0.15.
    SpawnDriftingSmoke(kPos, kVel, 1);
    EXPECT_FLOAT_EQ(g_EmitterDesc.m_vVelocity.x, 0.3f);
    EXPECT_FLOAT_EQ(g_EmitterDesc.m_vVelocity.y, -0.2f);
    EXPECT_FLOAT_EQ(g_EmitterDesc.m_vVelocity.z, 0.15f);
    SpawnDriftingSmokeLarge(kPos, kVel, 1);
    EXPECT_FLOAT_EQ(g_EmitterDesc.m_vVelocity.z, 0.15f);
    // The drip and the spray keep the caller's z of 0.1 unchanged.
    SpawnDripDroplets(kPos, kVel, 1);
    EXPECT_FLOAT_EQ(g_EmitterDesc.m_vVelocity.z, 0.1f);
    SpawnWaterfallSpray(kPos, kVel, 1);
    EXPECT_FLOAT_EQ(g_EmitterDesc.m_vVelocity.x, 0.3f);
    EXPECT_FLOAT_EQ(g_EmitterDesc.m_vVelocity.z, 0.1f);
    // The basin's height, whatever the point's.
    EXPECT_FLOAT_EQ(g_EmitterDesc.m_fFloorZ, 35.4f);
    // A negative bounce goes with the B flag set in the WaterfallSpray row.
    EXPECT_FLOAT_EQ(g_EmitterDesc.m_fBounce, -0.7f);

    // reach is the horizontal speed and lift is the vertical speed that every call must give.
    const struct {
        void (*spawn)();
        float reach, lift;
    } jets[] = {
        {[] { SpawnWaterJet(kPos, 1); }, 0.12f, 0.5f},
        {[] { SpawnWaterJetSmall(kPos, 1, kColour); }, 0.08f, 0.4f},
    };
    for (const auto& j : jets) {
        float minX = 1, maxX = -1;
        // The direction is random on each call, but the horizontal length must always equal reach.
        for (int i = 0; i < 200; ++i) {
            j.spawn();
            const D3DXVECTOR3& v = g_EmitterDesc.m_vVelocity;
            EXPECT_NEAR(std::hypot(v.x, v.y), j.reach, 1e-5f);
            EXPECT_FLOAT_EQ(v.z, j.lift);
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
        }
        // Every direction of the ground plane, one per call.
        EXPECT_LT(minX, -0.9f * j.reach);
        // x must pass 0.9 of the reach on both sides, so directions near opposite ends of the
        // circle both occur within 200 calls. For example, with reach 0.12 the minimum must fall
        // below -0.108 and the maximum rise above 0.108.
        EXPECT_GT(maxX, 0.9f * j.reach);
    }

    // Fixed rising speeds for the presets whose rows give no speed range. The torch value is the
    // flame's, because the flame is emitted last.
    SpawnSmokeColumnDark(kPos, 1);
    EXPECT_FLOAT_EQ(g_EmitterDesc.m_vVelocity.z, 0.04f);
    SpawnRisingGlowHuge(kPos);
    EXPECT_FLOAT_EQ(g_EmitterDesc.m_vVelocity.z, 0.02f);
    SpawnFountainSparks(kPos);
    EXPECT_FLOAT_EQ(g_EmitterDesc.m_vVelocity.z, 0.4f);
    SpawnTorchFlame(kPos, 0.5f, kColour);
    EXPECT_FLOAT_EQ(g_EmitterDesc.m_vVelocity.z, 0.005f);
}

// Random feet: within their half-widths of the point on the ground, never above or below it.
TEST_F(AmbientPresetsTest, RandomFeetStayWithinTheirSquare) {
    // half is the largest x or y offset from the point allowed for each preset's random foot.
    const struct {
        const char* name;
        void (*spawn)();
        float half;
    } feet[] = {
        {"FountainSparks", [] { SpawnFountainSparks(kPos); }, 10.0f},
        {"RisingGlowHuge", [] { SpawnRisingGlowHuge(kPos); }, 7.5f},
        {"RisingSparkTrails", [] { SpawnRisingSparkTrails(kPos, 1); }, 1.0f},
    };
    for (const auto& f : feet) {
        SCOPED_TRACE(f.name);
        float widest = 0.0f;
        for (int i = 0; i < 300; ++i) {
            f.spawn();
            const D3DXVECTOR3& p = g_EmitterDesc.m_vPos;
            // The 1e-4 allows for float rounding at the edge of the square.
            EXPECT_LE(std::fabs(p.x - kPos[0]), f.half + 1e-4f);
            EXPECT_LE(std::fabs(p.y - kPos[1]), f.half + 1e-4f);
            // Exact equality: the foot keeps the point's height untouched.
            EXPECT_EQ(p.z, kPos[2]);
            widest = std::max(widest, std::fabs(p.x - kPos[0]));
        }
        // If no foot passes 0.8 of the half-width in 300 calls, the range used is narrower than
        // expected.
        EXPECT_GT(widest, 0.8f * f.half);
    }
    SpawnRisingSparkTrails(kPos, 1);
    // RisingSparkTrails gets a floor 2.5 below the point (6 - 2.5 = 3.5) and a weak bounce of
    // -0.01.
    EXPECT_FLOAT_EQ(g_EmitterDesc.m_fFloorZ, kPos[2] - 2.5f);
    EXPECT_FLOAT_EQ(g_EmitterDesc.m_fBounce, -0.01f);
}

// The glows lie dist (plus up to 1, 0.1 for the torch, 10 for the large glow) toward the eye; a
// point at the eye itself has no direction and stays put, with no division by a zero length.
TEST_F(AmbientPresetsTest, GlowsMoveTowardTheCamera) {
    // The offset (30, -40, 0) has length 50, so the unit direction toward the eye is (0.6, -0.8,
    // 0).
    g_vCameraEye = D3DXVECTOR3(kPos[0] + 30.0f, kPos[1] - 40.0f, kPos[2]);  // 50 away
    const struct {
        const char* name;
        void (*spawn)();
        // least and most bound the distance from the point. For LargeGlow the second argument is
        // its count, so the range of 10 to 11 does not come from it.
        float least, most;
    } glows[] = {
        {"LampGlow", [] { SpawnLampGlow(kPos, 3.5f, kColour); }, 3.5f, 4.5f},
        {"LampGlowSmall", [] { SpawnLampGlowSmall(kPos, 5.5f, kColour); }, 5.5f, 6.5f},
        {"FlickerGlow", [] { SpawnFlickerGlow(kPos, 3.5f, 0.7f, 0); }, 3.5f, 4.5f},
        {"LargeGlow", [] { SpawnLargeGlow(kPos, 1, kColour); }, 10.0f, 11.0f},
    };
    // Fifty calls per glow cover the random part of the distance.
    for (const auto& g : glows) {
        SCOPED_TRACE(g.name);
        for (int i = 0; i < 50; ++i) {
            g.spawn();
            const D3DXVECTOR3 d = g_EmitterDesc.m_vPos - D3DXVECTOR3(kPos[0], kPos[1], kPos[2]);
            const float len = D3DXVec3Length(&d);
            EXPECT_GE(len, g.least - 1e-4f);
            EXPECT_LT(len, g.most + 1e-4f);
            // These two ratios already use up the whole unit length (0.36 + 0.64 = 1), so the
            // offset has no z part.
            EXPECT_NEAR(d.x / len, 0.6f, 1e-4f);
            EXPECT_NEAR(d.y / len, -0.8f, 1e-4f);
        }
    }
    // The torch: its glow toward the eye, its flame on the torch (within 0.0005 on each axis).
    m_fx->Clear();
    // The torch adds its glow into slot 0 and its flame into slot 1 of the emptied manager.
    SpawnTorchFlame(kPos, 0.5f, kColour);
    ASSERT_EQ(Used(), 2);
    const ParticleSlot& glow = m_fx->m_aSlot[0];
    const ParticleSlot& flame = m_fx->m_aSlot[1];
    EXPECT_EQ(glow.m_byFrame, 0);
    EXPECT_EQ(glow.m_bAdditive, 1);
    // The glow is additive, uses cell 0 and has size 1.5. The flame uses cell 12 and is not
    // additive.
    EXPECT_FLOAT_EQ(glow.m_fSize, 1.5f);
    const float gx = glow.m_vPos.x - kPos[0], gy = glow.m_vPos.y - kPos[1];
    // The torch's distance of 0.5 plus up to 0.1 gives a horizontal offset of 0.5 to 0.6.
    EXPECT_GE(std::hypot(gx, gy), 0.5f - 1e-4f);
    EXPECT_LT(std::hypot(gx, gy), 0.6f + 1e-4f);
    EXPECT_EQ(flame.m_byFrame, 12);
    EXPECT_EQ(flame.m_bAdditive, 0);
    // Only x is checked for the flame; it must be within 0.0005 of the torch.
    EXPECT_LE(std::fabs(flame.m_vPos.x - kPos[0]), 0.0005f + 1e-6f);

    // With the eye on the point, the direction has zero length. The glow must stay exactly on the
    // point rather than take a NaN from dividing by zero.
    g_vCameraEye = D3DXVECTOR3(kPos[0], kPos[1], kPos[2]);
    SpawnLampGlow(kPos, 3.5f, kColour);
    EXPECT_EQ(g_EmitterDesc.m_vPos.x, kPos[0]);
    EXPECT_EQ(g_EmitterDesc.m_vPos.y, kPos[1]);
    EXPECT_EQ(g_EmitterDesc.m_vPos.z, kPos[2]);
}

// The colour cycle: an entry with no frames left starts a new fade of 100 to 299 frames and shows
// its unchanged colour; otherwise the step is added and a frame is used. No particle gate.
TEST_F(AmbientPresetsTest, FlickerGlowAdvancesItsEntry) {
    // Entry 5 holds red, green, blue, their three steps and the frames left, in that order. The
    // expectations below bear out this order.
    MapGlowColor& glow = g_MapGlowColors[5];
    glow = {0.2f, 0.4f, 0.6f, 0, 0, 0, 0};
    // A life of 0 starts a new fade, so this call shows the unchanged 0.2, 0.4, 0.6 with the
    // caller's alpha of 0.7.
    SpawnFlickerGlow(kPos, 3.5f, 0.7f, 5);
    EXPECT_GE(glow.m_iLife, 100);
    EXPECT_LE(glow.m_iLife, 299);
    EXPECT_FLOAT_EQ(glow.m_fRed, 0.2f);
    EXPECT_FLOAT_EQ(g_EmitterDesc.m_afColorStart[0], 0.2f);
    EXPECT_FLOAT_EQ(g_EmitterDesc.m_afColorStart[1], 0.4f);
    EXPECT_FLOAT_EQ(g_EmitterDesc.m_afColorStart[2], 0.6f);
    EXPECT_FLOAT_EQ(g_EmitterDesc.m_afColorStart[3], 0.7f);
    EXPECT_FLOAT_EQ(g_EmitterDesc.m_afColorEnd[3], 0.7f);
    // The steps reach a hue (one channel 1, one 0) when the frames run out.
    const float r = 0.2f + glow.m_fStepRed * glow.m_iLife, g = 0.4f + glow.m_fStepGreen * glow.m_iLife,
                b = 0.6f + glow.m_fStepBlue * glow.m_iLife;
    // red + stepRed × life traced to the end of the fade must give a largest channel of 1 and a
    // smallest of 0.
    EXPECT_NEAR(std::max({r, g, b}), 1.0f, 1e-4f);
    EXPECT_NEAR(std::min({r, g, b}), 0.0f, 1e-4f);

    // Seven frames left with steps (0.01, -0.02, 0.03). One call gives 0.21, 0.38 and 0.63, and 6
    // frames left.
    glow = {0.2f, 0.4f, 0.6f, 0.01f, -0.02f, 0.03f, 7};
    // With particles off, the flicker glow still steps its entry and adds its particle.
    g_bEnableParticle = 0;
    m_fx->Clear();
    SpawnFlickerGlow(kPos, 3.5f, 0.25f, 5);
    EXPECT_EQ(glow.m_iLife, 6);
    EXPECT_FLOAT_EQ(glow.m_fRed, 0.21f);
    EXPECT_FLOAT_EQ(glow.m_fGreen, 0.38f);
    EXPECT_FLOAT_EQ(glow.m_fBlue, 0.63f);
    EXPECT_EQ(Used(), 1) << "the flicker glow shows with particles off";
    // The slot shows green 0.38, the value after the step, so the step is applied before the
    // particle is emitted.
    EXPECT_FLOAT_EQ(m_fx->m_aSlot[0].m_afColorStart[1], 0.38f);
    EXPECT_FLOAT_EQ(m_fx->m_aSlot[0].m_afColorStart[3], 0.25f);
}

// An index outside the 64 entries touches nothing beside the table and shows nothing.
TEST_F(AmbientPresetsTest, FlickerGlowIndexHeldToTheTable) {
    // Snapshot of the table as SetUp zeroed it, compared byte for byte after each bad index.
    MapGlowColor before[MAP_GLOW_COLORS];
    memcpy(before, g_MapGlowColors, sizeof before);
    // Indices on both sides of the range, including far ones, must neither emit nor write to the
    // table.
    for (int index : {-1, 64, 65, 1000, -100000}) {
        SCOPED_TRACE(index);
        SpawnFlickerGlow(kPos, 3.5f, 0.7f, index);
        EXPECT_EQ(Used(), 0);
        EXPECT_EQ(memcmp(before, g_MapGlowColors, sizeof before), 0);
    }
    // 63 is the last valid entry. Its life of 0 starts a fade of at least 100 frames.
    SpawnFlickerGlow(kPos, 3.5f, 0.7f, 63);
    EXPECT_EQ(Used(), 1);
    EXPECT_GE(g_MapGlowColors[63].m_iLife, 100);
}

// The slow bank rolls in on about one call in five; the fast one on every call. Their alpha is
// drawn once per call and their place lies ahead of the point.
TEST_F(AmbientPresetsTest, FogBanks) {
    // With a count of 1, Used counts the calls that rolled in. One in five of 2000 is 400, and the
    // test accepts 320 to 480.
    const int kCalls = 2000;
    for (int i = 0; i < kCalls; ++i) SpawnFogBank(kPos, 1);
    EXPECT_GT(Used(), kCalls / 5 - 80);
    EXPECT_LT(Used(), kCalls / 5 + 80);
    m_fx->Clear();
    // The fast bank emits on every call, so 50 calls with count 2 fill exactly 100 slots.
    for (int i = 0; i < 50; ++i) {
        SpawnFogBankFast(kPos, 2);
        const EmitterDesc& e = g_EmitterDesc;
        EXPECT_GE(e.m_afColorStart[3], 0.1f);
        EXPECT_LT(e.m_afColorStart[3], 0.3f);
        // Exact equality: one draw sets both the start alpha and the end alpha.
        EXPECT_EQ(e.m_afColorStart[3], e.m_afColorEnd[3]);
        EXPECT_FLOAT_EQ(e.m_afColorStart[2], 0.4f);
        EXPECT_FLOAT_EQ(e.m_vVelocity.x, -3.0f);
        // The bank starts 5 to 55 ahead in x and moves back toward the point at -3 per frame.
        EXPECT_GE(e.m_vPos.x - kPos[0], 5.0f - 1e-4f);
        EXPECT_LT(e.m_vPos.x - kPos[0], 55.0f + 1e-4f);
        EXPECT_LE(std::fabs(e.m_vPos.y - kPos[1]), 75.0f + 1e-4f);
        EXPECT_LE(std::fabs(e.m_vPos.z - kPos[2]), 25.0f + 1e-4f);
    }
    EXPECT_EQ(Used(), 100);
}

// Snow and blowing flakes: one add per flake, in a ring round the point, with the call's sway.
TEST_F(AmbientPresetsTest, FlakesOneAddEach) {
    // Each flake is a separate add, so 40 flakes fill 40 slots.
    SpawnSnowflakes(kPos, 40);
    ASSERT_EQ(Used(), 40);
    // Records which cells appear, so that the test can check cell 34 turns up at least once.
    bool cells[64] = {};
    for (int i = 0; i < 40; ++i) {
        const ParticleSlot& p = m_fx->m_aSlot[i];
        cells[p.m_byFrame] = true;
        EXPECT_TRUE(p.m_byFrame == 5 || p.m_byFrame == 34) << int(p.m_byFrame);
        // 30 above, up to 100 out on either axis before the turn (plus the spread).
        EXPECT_NEAR(p.m_vBase.z - kPos[2], 30.0f, 0.3f);
        // A ring of up to 100 on each axis reaches 100·√2 ≈ 141.42 at its corners, hence the bound
        // of 141.5 plus the spread.
        EXPECT_LE(std::hypot(p.m_vBase.x - kPos[0], p.m_vBase.y - kPos[1]), 141.5f + 0.3f);
        EXPECT_EQ(p.m_bSway, 1);
        EXPECT_FLOAT_EQ(p.m_fSwaySpeed, 0.026175f);
        EXPECT_FLOAT_EQ(p.m_fSwayAmplitude, 2.0f);
        // The sway phase is drawn once per call, so every flake shares slot 0's phase.
        EXPECT_EQ(p.m_fSwayPhase, m_fx->m_aSlot[0].m_fSwayPhase) << "one phase per call";
    }
    EXPECT_TRUE(cells[34]);
    m_fx->Clear();
    // Blowing flakes use only cell 34 and a wider sway. Their ring is shifted: -50 to 150 in x and
    // 40 above the point.
    SpawnBlowingFlakes(kPos, 10);
    ASSERT_EQ(Used(), 10);
    for (int i = 0; i < 10; ++i) {
        const ParticleSlot& p = m_fx->m_aSlot[i];
        EXPECT_EQ(p.m_byFrame, 34);
        EXPECT_FLOAT_EQ(p.m_fSwayAmplitude, 5.0f);
        EXPECT_GE(p.m_vBase.x - kPos[0], -50.0f - 0.3f);
        EXPECT_LT(p.m_vBase.x - kPos[0], 150.0f + 0.3f);
        EXPECT_NEAR(p.m_vBase.z - kPos[2], 40.0f, 0.3f);
    }
    // Neither flake preset adds anything for a count of 0 or -3.
    for (int count : {0, -3}) {
        m_fx->Clear();
        SpawnSnowflakes(kPos, count);
        SpawnBlowingFlakes(kPos, count);
        EXPECT_EQ(Used(), 0) << count;
    }
}

// The beams: a foot near the point, two corners at the foot and two 50 higher, leaning.
TEST_F(AmbientPresetsTest, LightBeamsStandSlanted) {
    // The foot of the fast beam lies at exactly 1.0 or exactly 1.1 from the point, never in
    // between.
    for (int i = 0; i < 100; ++i) {
        SpawnLightBeam(kPos, kColour);
        const EmitterDesc& e = g_EmitterDesc;
        const float foot = std::hypot(e.m_vPos.x - kPos[0], e.m_vPos.y - kPos[1]);
        EXPECT_TRUE(std::fabs(foot - 1.0f) < 1e-4f || std::fabs(foot - 1.1f) < 1e-4f) << foot;
        EXPECT_NEAR(D3DXVec3Length(&e.m_avCorner[0]), 0.5f, 1e-5f);
        // The two lower corners mirror each other in x about the foot.
        EXPECT_EQ(e.m_avCorner[0].x, -e.m_avCorner[1].x);
        EXPECT_FLOAT_EQ(e.m_avCorner[2].z, 50.0f);
        // Taking away the 50 of height leaves the lean, whose length is always 1.5.
        const D3DXVECTOR3 lean = e.m_avCorner[2] - e.m_avCorner[0] - D3DXVECTOR3(0, 0, 50);
        EXPECT_NEAR(D3DXVec3Length(&lean), 1.5f, 1e-4f);
    }
    // The slow beam draws its foot distance (1 to 8.5), its corner half-width (1 to 3) and a lean
    // tied to the foot.
    for (int i = 0; i < 100; ++i) {
        SpawnLightBeamSlow(kPos, kColour);
        const EmitterDesc& e = g_EmitterDesc;
        const float foot = std::hypot(e.m_vPos.x - kPos[0], e.m_vPos.y - kPos[1]);
        EXPECT_GE(foot, 1.0f - 1e-4f);
        EXPECT_LT(foot, 8.5f + 1e-4f);
        const float h = D3DXVec3Length(&e.m_avCorner[0]);
        EXPECT_GE(h, 1.0f - 1e-5f);
        EXPECT_LT(h, 3.0f + 1e-5f);
        const D3DXVECTOR3 lean = e.m_avCorner[3] - e.m_avCorner[1] - D3DXVECTOR3(0, 0, 50);
        // The lean is at least the foot's length and up to 5 longer.
        EXPECT_GE(D3DXVec3Length(&lean), foot - 1e-3f);
        EXPECT_LT(D3DXVec3Length(&lean), foot + 5.0f + 1e-3f);
    }
}

// Fireflies: all of a call's particles share one path from a base point about 40 away.
TEST_F(AmbientPresetsTest, FirefliesShareOnePath) {
    // Each round starts from an empty manager, so slots 0 and 1 are the two fireflies of one call.
    for (int i = 0; i < 30; ++i) {
        m_fx->Clear();
        SpawnFireflies(kPos, 2, kColour);
        ASSERT_EQ(Used(), 2);
        const ParticleSlot& a = m_fx->m_aSlot[0];
        const ParticleSlot& b = m_fx->m_aSlot[1];
        // Exact equality of the curve points shows the path is computed once per call and copied
        // to each particle.
        EXPECT_EQ(a.m_vHermiteP1, b.m_vHermiteP1);
        EXPECT_EQ(a.m_vHermiteT2, b.m_vHermiteT2);
        const float reach = std::hypot(a.m_vHermiteP1.x - kPos[0], a.m_vHermiteP1.y - kPos[1]);
        // The base lies 35 to 45 out horizontally, with 3.6 of slack.
        EXPECT_GT(reach, 35.0f - 3.6f);
        EXPECT_LT(reach, 45.0f + 3.6f);
        EXPECT_LE(std::fabs(a.m_vHermiteP1.z - kPos[2]), 2.5f);
        // The path's first leg is held to 50 in x and 25 in z.
        const D3DXVECTOR3 leg = a.m_vHermiteP2 - a.m_vHermiteP1;
        EXPECT_LE(std::fabs(leg.x), 50.0f);
        EXPECT_LE(std::fabs(leg.z), 25.0f);
    }
}

// The motes: one whatever the count, 10 out and 15 up, sinking toward the centre as they circle.
TEST_F(AmbientPresetsTest, OrbitingMotesOnePerCall) {
    // Count 0 also emits one mote, which is why index 26 is left out of the zero-count list in
    // GatesAndCounts.
    for (WORD count : {0, 1, 2, 50}) {
        m_fx->Clear();
        SpawnOrbitingMotes(kPos, count);
        EXPECT_EQ(Used(), 1) << count;
        const EmitterDesc& e = g_EmitterDesc;
        const D3DXVECTOR3 d(e.m_vPos.x - kPos[0], e.m_vPos.y - kPos[1], 0.0f);
        EXPECT_NEAR(D3DXVec3Length(&d), 10.0f, 1e-4f);
        EXPECT_FLOAT_EQ(e.m_vPos.z, kPos[2] + 15.0f);
        // The velocity is -0.01 times the offset. At 10 out that is 0.1 inward, with a sink of
        // 0.15.
        EXPECT_NEAR(e.m_vVelocity.x, -0.01f * d.x, 1e-6f);
        EXPECT_NEAR(e.m_vVelocity.y, -0.01f * d.y, 1e-6f);
        EXPECT_FLOAT_EQ(e.m_vVelocity.z, -0.15f);
        EXPECT_GE(e.m_vOrbitOffset.x, 2.0f);
        EXPECT_LT(e.m_vOrbitOffset.x, 4.0f);
        // The orbit starts at a random angle between 0 and 2π and turns 0.08725 per frame.
        EXPECT_FLOAT_EQ(e.m_vOrbitSpin.z, 0.08725f);
        EXPECT_GE(e.m_vOrbitAngle.z, 0.0f);
        EXPECT_LT(e.m_vOrbitAngle.z, 6.28319f);
    }
}

// With particles off no preset but the flicker glow adds a particle or draws a random number;
// a count of 0 emits nothing; with no effect manager nothing happens at all.
TEST_F(AmbientPresetsTest, GatesAndCounts) {
    // Index order matters: presetsWithCount below names entries of this array by position. Presets
    // without a count ignore n.
    void (*const all[])(WORD) = {
        [](WORD n) { SpawnRisingGlowSmall(kPos, n); },     [](WORD n) { SpawnRisingGlowLarge(kPos, n); },
        [](WORD n) { SpawnRisingGlow(kPos, n); },          [](WORD) { SpawnRisingGlowHuge(kPos); },
        [](WORD n) { SpawnRisingEmbers(kPos, n); },        [](WORD n) { SpawnSmokeColumnDark(kPos, n); },
        [](WORD n) { SpawnSmokeColumnLight(kPos, n); },    [](WORD n) { SpawnSmokeColumnSmall(kPos, n); },
        [](WORD n) { SpawnSmokeColumnWide(kPos, n); },     [](WORD n) { SpawnDriftingSmoke(kPos, kVel, n); },
        [](WORD n) { SpawnDriftingSmokeLarge(kPos, kVel, n); }, [](WORD n) { SpawnWaterJet(kPos, n); },
        [](WORD n) { SpawnWaterJetSmall(kPos, n, kColour); }, [](WORD n) { SpawnDripDroplets(kPos, kVel, n); },
        [](WORD n) { SpawnWaterfallSpray(kPos, kVel, n); }, [](WORD n) { SpawnFogBankFast(kPos, n); },
        [](WORD n) { SpawnFogBank(kPos, n); },             [](WORD n) { SpawnFireflies(kPos, n, kColour); },
        [](WORD n) { SpawnSnowflakes(kPos, n); },          [](WORD n) { SpawnBlowingFlakes(kPos, n); },
        [](WORD) { SpawnLampGlow(kPos, 3.5f, kColour); },  [](WORD) { SpawnLampGlowSmall(kPos, 3.5f, kColour); },
        [](WORD) { SpawnTorchFlame(kPos, 0.5f, kColour); }, [](WORD n) { SpawnLargeGlow(kPos, n, kColour); },
        [](WORD) { SpawnLightBeam(kPos, kColour); },       [](WORD) { SpawnLightBeamSlow(kPos, kColour); },
        [](WORD n) { SpawnOrbitingMotes(kPos, n); },       [](WORD n) { SpawnRisingSparkTrails(kPos, n); },
        [](WORD) { SpawnFountainSparks(kPos); },
    };
    // With particles off, nothing may be added or drawn. g_iR250Index must not move, so no preset
    // consumes a random number.
    g_bEnableParticle = 0;
    const int index = g_iR250Index;
    for (auto spawn : all) spawn(3);
    EXPECT_EQ(Used(), 0);
    EXPECT_EQ(g_iR250Index, index) << "no random number drawn";

    g_bEnableParticle = 1;
    // Every preset that takes a count, except OrbitingMotes (26), must emit nothing for 0. Indices
    // 3, 20–22, 24, 25 and 28 have no count argument.
    const int presetsWithCount[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 23, 27};
    for (int i : presetsWithCount) {
        all[i](0);
        EXPECT_EQ(Used(), 0) << i;
    }

    // With no effect manager, all presets and the flicker glow must add nothing. The pointer is
    // put back before Used is read and before teardown.
    CEffectManager* fx = g_pEffectManager;
    g_pEffectManager = nullptr;
    for (auto spawn : all) spawn(3);
    SpawnFlickerGlow(kPos, 3.5f, 0.7f, 1);
    g_pEffectManager = fx;
    EXPECT_EQ(Used(), 0);
}

}  // namespace
