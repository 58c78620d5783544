// The map ambient effects: once a play frame the current map's sites fire their particle
// presets on their own counters, the night lamps fade in and out, the drift colour wanders, and
// the maps with water animate it. Every place, interval and culling radius is fixed here.
#include "effects/MapAmbient.h"

#include <cmath>

#include "common/AppWindow.h"
#include "common/Random.h"
#include "common/Settings.h"
#include "effects/AmbientParticles.h"
#include "effects/MapWater.h"
#include "effects/ViewCulling.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Water.h"
#include "world/Actors.h"
#include "world/DayNightState.h"
#include "world/MapState.h"

int g_aAmbientTimers[AMBIENT_TIMER_COUNT];
float g_fLampAlpha;
float g_fDriftR, g_fDriftG, g_fDriftB;
float g_fDriftTargetR, g_fDriftTargetG, g_fDriftTargetB;

namespace {

// The sites' points, map by map, in the order of their counters.

const float kFountain2[3] = {102.25f, 194.02f, 3};

const float kSmoke5[3] = {180, 200, 12};
const float kLamps5[][3] = {
    {100, 150, 7}, {130, 150, 7}, {160, 150, 7}, {190, 150, 7}, {220, 150, 7}, {250, 150, 7},
    {280, 150, 7}, {310, 150, 7}, {340, 150, 7}, {370, 150, 7}, {400, 150, 7}, {100, 250, 7},
    {130, 250, 7}, {160, 250, 7}, {190, 250, 7}, {220, 250, 7}, {250, 250, 7}, {280, 250, 7},
    {310, 250, 7}, {340, 250, 7}, {370, 250, 7}, {400, 250, 7},
};

const float kFlicker6[][3] = {
    {128.63f, 459.4f, 8.2f}, {171.44f, 459.31f, 8.2f}, {242.43f, 459.2f, 8.2f}, {285.4f, 459.2f, 8.2f},
    {328.4f, 459.2f, 8.2f}, {371.4f, 459.2f, 8.2f}, {414.4f, 459.2f, 8.2f},
    {128.6f, 400, 8.2f}, {171.6f, 400, 8.2f}, {214.6f, 400, 8.2f}, {257.6f, 400, 8.2f}, {300.6f, 400, 8.2f},
    {343.6f, 400, 8.2f}, {386.6f, 400, 8.2f}, {429.6f, 400, 8.2f}, {472.6f, 400, 8.2f},
    {128.6f, 330, 8.2f}, {171.6f, 330, 8.2f}, {214.6f, 330, 8.2f}, {257.6f, 330, 8.2f}, {300.6f, 330, 8.2f},
    {343.6f, 330, 8.2f}, {386.6f, 330, 8.2f}, {429.6f, 330, 8.2f}, {472.6f, 330, 8.2f},
    {128.6f, 260, 8.2f}, {171.6f, 260, 8.2f}, {214.6f, 260, 8.2f}, {257.6f, 260, 8.2f}, {300.6f, 260, 8.2f},
    {343.6f, 260, 8.2f}, {386.6f, 260, 8.2f}, {429.6f, 260, 8.2f}, {472.6f, 260, 8.2f},
};
const float kSmokeLarge6[][3] = {{300, 300, 10}, {340, 300, 10}};
const float kSmokeSmall6[3] = {250, 350, 12};
const float kSmokeWide6[3] = {200, 300, 12};
const float kSparkTrails6[3] = {220, 380, 6};
const float kWaterJet6[3] = {375.5f, 363.7f, 8};

const float kLamps8[][3] = {
    {60, 440, 4}, {110, 440, 4}, {160, 440, 4}, {210, 440, 4}, {260, 440, 4}, {310, 440, 4}, {360, 440, 4},
    {410, 440, 4}, {60, 480, 4}, {110, 480, 4}, {160, 480, 4}, {210, 480, 4}, {260, 480, 4}, {310, 480, 4},
    {360, 480, 4}, {410, 480, 4},
};
const float kEmbers8[][3] = {{470, 430, 2}, {470, 490, 2}};
const float kSmoke8[][3] = {{500, 430, 8}, {500, 490, 8}};
const float kSmokeLarge8[][3] = {{530, 460, 12}, {570, 460, 12}};

// Round the pond.
const float kLamps12[][3] = {
    {335.5f, 171.5f, 4}, {298.9f, 259.9f, 4}, {210.5f, 296.5f, 4}, {122.1f, 259.9f, 4},
    {85.5f, 171.5f, 4},  {122.1f, 83.1f, 4},  {210.5f, 46.5f, 4},  {298.9f, 83.1f, 4},
};
const float kDrip12[3] = {100, 320, 20};
const float kDripVelocity12[3] = {0.055f, 0, -0.05f};

// Maps 13 and 58 share one layout of sites with their own points.
struct TorchSquare {
    float afLamps[7][3];
    float afTorches[4][3];
    float afEmbers[4][3];
    float afWaterJets[2][3];
};
const TorchSquare kSquare13 = {
    {{340, 280, 23}, {340, 300, 23}, {340, 320, 23}, {340, 340, 23}, {340, 360, 23}, {340, 380, 23},
     {340, 400, 23}},
    {{375.5f, 297.25f, 21.67f}, {388.76f, 326.04f, 21.67f}, {375.53f, 367.17f, 21.67f},
     {388.75f, 395.95f, 21.67f}},
    {{382, 297.25f, 21}, {382, 326, 21}, {382, 367.17f, 21}, {382, 396, 21}},
    {{139.86f, 355.57f, 22.13f}, {139.8f, 177.84f, 22.13f}},
};
const TorchSquare kSquare58 = {
    {{80, 450, 6}, {140, 450, 6}, {200, 450, 6}, {260, 450, 6}, {320, 450, 6}, {380, 450, 6}, {440, 450, 6}},
    {{180, 470, 5}, {240, 470, 5}, {300, 470, 5}, {360, 470, 5}},
    {{180, 480, 4}, {240, 480, 4}, {300, 480, 4}, {360, 480, 4}},
    {{120, 500, 8}, {420, 500, 8}},
};

const float kLamps14[][3] = {
    {60, 150, 6},  {100, 150, 6}, {140, 150, 6}, {180, 150, 6}, {220, 150, 6}, {260, 150, 6}, {300, 150, 6},
    {340, 150, 6}, {380, 150, 6}, {420, 150, 6}, {80, 250, 6},  {120, 250, 6}, {160, 250, 6}, {200, 250, 6},
    {240, 250, 6}, {280, 250, 6}, {320, 250, 6}, {360, 250, 6}, {400, 250, 6},
};
const float kSmoke14[3] = {200, 200, 10};
const float kWaterJet14[3] = {250, 200, 5};

const float kRisingGlow17[3] = {196.31f, 262.58f, -1.5f};
const float kWaterJet17[3] = {168.26f, 360.21f, 15};

// Along the ship's deck.
const float kLamps20[][3] = {{300, 100, 10}, {300, 140, 10}, {300, 180, 10}, {300, 220, 10}, {300, 260, 10}};
const float kRisingGlow20[][3] = {
    {320, 90, 2}, {320, 115, 2}, {320, 140, 2}, {320, 165, 2}, {320, 190, 2}, {320, 215, 2}, {320, 240, 2},
};
const float kLightBeam20[3] = {260, 180, 0};

const float kLargeGlow21[3] = {319.31f, 330.58f, 2};
const float kSmoke21[3] = {319.31f, 330.58f, 6.5f};
const float kWaterJet21[3] = {154.7f, 93, 13.4f};

const float kLamps22[][3] = {
    {40, 60, 3},  {80, 60, 3},  {120, 60, 3}, {160, 60, 3}, {200, 60, 3}, {240, 60, 3}, {280, 60, 3},
    {320, 60, 3}, {360, 60, 3}, {400, 60, 3}, {440, 60, 3}, {60, 345, 3}, {100, 345, 3}, {140, 345, 3},
    {180, 345, 3}, {220, 345, 3}, {260, 345, 3}, {300, 345, 3}, {340, 345, 3}, {380, 345, 3}, {420, 345, 3},
};
const float kWaterJet22[3] = {250, 30, 5};

const float kLamp23[3] = {200, 200, 6};
const float kWaterJet23[3] = {220, 200, 4};

const float kLamps25[][3] = {
    {200, 220, 2}, {200, 250, 2}, {200, 280, 2}, {200, 310, 2}, {200, 340, 2}, {200, 370, 2}, {200, 400, 2},
    {200, 430, 2},
};

// On the island amid the blood river.
const float kLamp26[3] = {235.5f, 250.5f, 5};
const float kMotes26[3] = {235.5f, 250.5f, 0};
const float kRisingGlow26[][3] = {{220, 250.5f, 0}, {251, 250.5f, 0}};
const float kLightBeam26[3] = {235.5f, 250.5f, 0};

const float kRisingGlow27[3] = {287.42f, 115.64f, -10.58f};
const float kSmoke27[3] = {287.42f, 115.64f, -3.5f};

const float kRisingGlow33[][3] = {{344.8f, 196.67f, 7.9f}, {371.78f, 196.58f, 7.9f}};
struct SpraySite {
    float afPos[3];
    float afVelocity[3];
};
const SpraySite kSprays33[] = {
    {{179.37f, 230.23f, 55}, {0.45f, -0.55f, 0.3f}},
    {{239.74f, 230.04f, 55}, {-0.55f, -0.55f, 0.3f}},
    {{180.4f, 170.51f, 55}, {0.45f, 0.5f, 0.3f}},
    {{239.57f, 170.83f, 55}, {-0.55f, 0.5f, 0.3f}},
};

#define COUNT_OF(a) static_cast<int>(sizeof(a) / sizeof(a[0]))
static_assert(COUNT_OF(kLamps5) == 22 && COUNT_OF(kFlicker6) == 34 && COUNT_OF(kLamps8) == 16 &&
                  COUNT_OF(kLamps12) == 8 && COUNT_OF(kLamps14) == 19 && COUNT_OF(kLamps20) == 5 &&
                  COUNT_OF(kRisingGlow20) == 7 && COUNT_OF(kLamps22) == 21 && COUNT_OF(kLamps25) == 8,
              "each map has its number of sites");

const float kNoVelocity[3] = {0, 0, 0};
const float kDriftVelocity5[3] = {0.02f, 0, 0};
const float kFireflyYellow[4] = {231 / 255.0f, 241 / 255.0f, 156 / 255.0f, 0.3f};
const float kFireflyGreen[4] = {0.1f, 1, 0.15f, 0.3f};
const float kBeamColour[4] = {1, 1, 1, 0.6f};
const float kSlowBeamColour[4] = {1, 1, 1, 0.5f};

// The lamps' pull toward the camera, and the farther one of the ship maps.
const float kLampPull = 3.5f;
const float kLampPullFar = 5.5f;
// The alpha held on the maps whose lamps never go out.
const float kSteadyLampAlpha = 0.7f;

typedef void (*CountPreset)(const float* pos, WORD count);
typedef void (*FlowPreset)(const float* pos, const float* vel, WORD count);

// The options gate on exactly 1: any other value a settings file brings counts as off.
bool ParticlesOn() { return g_bEnableParticle == 1; }
bool WavesOn() { return g_bEnableWave == 1; }
bool Night() { return g_iDayPhase == 4 || g_iDayPhase == 5; }

// The own actor's point on the ground, round which the weather falls; null while there is none.
const float* OwnPoint() {
    if (g_pActors == NULL || g_wMyActor < 1 || g_wMyActor >= MAX_ACTORS) return NULL;
    return g_pActors[g_wMyActor].m_vBasePos;
}

// Advances a counter; 1 when its interval has come round, and the counter starts again.
int Tick(int iCounter, int iInterval) {
    int& c = g_aAmbientTimers[iCounter];
    ++c;
    if (c % iInterval != 0) return 0;
    c = 0;
    return 1;
}

// A counted site: 1 when its interval has come round and its sphere can be seen.
int Due(int iCounter, int iInterval, const float* pos, float fRadius) {
    return Tick(iCounter, iInterval) && IsSphereInView(pos, fRadius);
}

// n counted sites of one preset from counter iFirst on; the next free counter.
int CountedSites(int iFirst, const float (*pts)[3], int n, int iInterval, float fRadius, CountPreset preset,
                 WORD count) {
    for (int i = 0; i < n; ++i)
        if (Due(iFirst + i, iInterval, pts[i], fRadius)) preset(pts[i], count);
    return iFirst + n;
}

int FlowSites(int iFirst, const float (*pts)[3], int n, int iInterval, float fRadius, FlowPreset preset,
              const float* vel, WORD count) {
    for (int i = 0; i < n; ++i)
        if (Due(iFirst + i, iInterval, pts[i], fRadius)) preset(pts[i], vel, count);
    return iFirst + n;
}

// n sites of every frame.
void FrameSites(const float (*pts)[3], int n, float fRadius, CountPreset preset, WORD count) {
    for (int i = 0; i < n; ++i)
        if (IsSphereInView(pts[i], fRadius)) preset(pts[i], count);
}

// The lamps, every 5 frames, culled at 75; lit only while the lamp alpha is above 0.
int LampSites(int iFirst, const float (*pts)[3], int n, float fPull) {
    const float colour[4] = {1, 1, 0.5f, g_fLampAlpha};
    for (int i = 0; i < n; ++i)
        if (Tick(iFirst + i, 5) && g_fLampAlpha > 0.0f && IsSphereInView(pts[i], 75.0f))
            SpawnLampGlow(pts[i], fPull, colour);
    return iFirst + n;
}

// Counter 0 of the maps with night lamps, every 5 frames: at night the alpha rises by 0.02
// while below the ceiling, by day it falls while above 0. The steps are added in double
// precision, as the lamps' fade times depend on it.
void LampClock(double dCeiling, double dFall) {
    if (!Tick(0, 5)) return;
    if (Night()) {
        if (g_fLampAlpha < dCeiling) g_fLampAlpha = static_cast<float>(g_fLampAlpha + 0.02);
    } else if (g_fLampAlpha > 0.0f) {
        g_fLampAlpha = static_cast<float>(g_fLampAlpha - dFall);
    }
}
void LampClock() { LampClock(0.7, 0.04); }

// One channel of the drift colour moves 0.001 toward its target and takes it once within that.
void DriftToward(float* pfCurrent, float fTarget) {
    if (fabsf(fTarget - *pfCurrent) <= 0.001f)
        *pfCurrent = fTarget;
    else
        *pfCurrent += fTarget > *pfCurrent ? 0.001f : -0.001f;
}

// At night each channel wanders to a new random target whenever it has reached its own; by day
// the colour returns to the lighting's pale blue.
void DriftColour() {
    float* apCurrent[3] = {&g_fDriftR, &g_fDriftG, &g_fDriftB};
    float* apTarget[3] = {&g_fDriftTargetR, &g_fDriftTargetG, &g_fDriftTargetB};
    if (Night()) {
        for (int k = 0; k < 3; ++k) {
            if (*apCurrent[k] == *apTarget[k])
                *apTarget[k] = GetRandomFloat();
            else
                DriftToward(apCurrent[k], *apTarget[k]);
        }
    } else {
        const float afDay[3] = {0.4f, 0.4f, 1.0f};
        for (int k = 0; k < 3; ++k) {
            *apTarget[k] = afDay[k];
            DriftToward(apCurrent[k], afDay[k]);
        }
    }
}

// The small water jets, in the drift colour.
void DriftJet(const float* pos, float fRadius) {
    const float colour[4] = {g_fDriftR, g_fDriftG, g_fDriftB, 0.4f};
    if (IsSphereInView(pos, fRadius)) SpawnWaterJetSmall(pos, 1, colour);
}

void Fireflies(const float* colour) {
    const float* own = OwnPoint();
    if (own != NULL) SpawnFireflies(own, 2, colour);
}

void Map2() {
    if (!ParticlesOn()) return;
    if (Due(0, 10, kFountain2, 40.0f)) SpawnFountainSparks(kFountain2);
    if (IsSphereInView(kFountain2, 40.0f)) SpawnRisingGlowHuge(kFountain2);
    const float* own = OwnPoint();
    if (own == NULL) return;
    if (Night())
        SpawnBlowingFlakes(own, 5);
    else
        SpawnSnowflakes(own, 1);
}

void Map5() {
    g_fLampAlpha = kSteadyLampAlpha;
    if (!ParticlesOn()) return;
    if (Due(0, 5, kSmoke5, 75.0f)) SpawnDriftingSmoke(kSmoke5, kDriftVelocity5, 1);
    LampSites(1, kLamps5, COUNT_OF(kLamps5), kLampPull);
}

void Map6() {
    g_fLampAlpha = kSteadyLampAlpha;
    if (!ParticlesOn()) return;
    int c = 0;
    for (int i = 0; i < COUNT_OF(kFlicker6); ++i, ++c)
        if (Due(c, 5, kFlicker6[i], 75.0f))
            SpawnFlickerGlow(kFlicker6[i], kLampPull, i == 0 ? kSteadyLampAlpha : g_fLampAlpha, i);
    c = FlowSites(c, kSmokeLarge6, COUNT_OF(kSmokeLarge6), 5, 30.0f, SpawnDriftingSmokeLarge, kNoVelocity, 1);
    c = CountedSites(c, &kSmokeSmall6, 1, 3, 30.0f, SpawnSmokeColumnSmall, 1);
    c = CountedSites(c, &kSmokeWide6, 1, 5, 30.0f, SpawnSmokeColumnWide, 1);
    c = CountedSites(c, &kSparkTrails6, 1, 5, 30.0f, SpawnRisingSparkTrails, 1);
    FrameSites(&kWaterJet6, 1, 100.0f, SpawnWaterJet, 1);
    // Snow by day, thinning at dusk and dawn (the snow clock runs only then), none at night.
    const float* own = OwnPoint();
    if (g_iDayPhase == 1 || g_iDayPhase == 2) {
        if (own != NULL) SpawnSnowflakes(own, 1);
    } else if (g_iDayPhase == 3 || g_iDayPhase == 6) {
        if (Tick(c, 8) && own != NULL) SpawnSnowflakes(own, 1);
    }
}

void Map7() {
    const float* own = OwnPoint();
    if (ParticlesOn() && own != NULL) SpawnFogBank(own, 1);
}

void Map8() {
    LampClock();
    if (!ParticlesOn()) return;
    int c = LampSites(1, kLamps8, COUNT_OF(kLamps8), kLampPull);
    c = CountedSites(c, kEmbers8, COUNT_OF(kEmbers8), 5, 5.0f, SpawnRisingEmbers, 3);
    c = FlowSites(c, kSmoke8, COUNT_OF(kSmoke8), 5, 25.0f, SpawnDriftingSmoke, kNoVelocity, 3);
    FlowSites(c, kSmokeLarge8, COUNT_OF(kSmokeLarge8), 5, 75.0f, SpawnDriftingSmokeLarge, kNoVelocity, 1);
}

void Map10() {
    if (ParticlesOn() && Tick(0, 10)) Fireflies(kFireflyYellow);
}

// Map 12 and map 77 share their sites; only 77 has fireflies, by chance in any phase.
void Map12() {
    if (g_iMapNo == 77 && ParticlesOn() && GetRandomBelow(10) == 1) Fireflies(kFireflyYellow);
    LampClock();
    if (!ParticlesOn()) return;
    LampSites(1, kLamps12, COUNT_OF(kLamps12), kLampPull);
    if (IsSphereInView(kDrip12, 100.0f)) SpawnDripDroplets(kDrip12, kDripVelocity12, 2);
}

void TorchSquareSites(const TorchSquare& s) {
    LampClock();
    if (!ParticlesOn()) return;
    int c = LampSites(1, s.afLamps, 7, kLampPull);
    const float torch[4] = {1, 0.7f, 0.5f, g_fLampAlpha};
    for (int i = 0; i < 4; ++i, ++c)
        if (Tick(c, 5) && g_fLampAlpha > 0.0f && IsSphereInView(s.afTorches[i], 5.0f))
            SpawnTorchFlame(s.afTorches[i], 0.5f, torch);
    CountedSites(c, s.afEmbers, 4, 5, 5.0f, SpawnRisingEmbers, 3);
    FrameSites(s.afWaterJets, 2, 100.0f, SpawnWaterJet, 1);
}

void Map14() {
    // Here the lamps' fade waits while particles are off.
    if (!ParticlesOn()) return;
    LampClock();
    LampSites(1, kLamps14, COUNT_OF(kLamps14), kLampPull);
    FrameSites(&kSmoke14, 1, 30.0f, SpawnSmokeColumnDark, 1);
    FrameSites(&kWaterJet14, 1, 100.0f, SpawnWaterJet, 1);
}

// Map 17, and map 41 with its fog.
void Map17() {
    if (!ParticlesOn()) return;
    // The fireflies' clock runs only at night.
    if (Night() && Tick(0, 10)) Fireflies(kFireflyYellow);
    CountedSites(1, &kRisingGlow17, 1, 5, 5.0f, SpawnRisingGlowLarge, 3);
    CountedSites(2, &kWaterJet17, 1, 2, 10.0f, SpawnWaterJet, 1);
    const float* own = OwnPoint();
    if (g_iMapNo == 41 && own != NULL) SpawnFogBankFast(own, 1);
}

void Map19() {
    const float* own = OwnPoint();
    if (ParticlesOn() && own != NULL) SpawnSnowflakes(own, 1);
}

void Map20() {
    LampClock();
    if (!ParticlesOn()) return;
    int c = LampSites(1, kLamps20, COUNT_OF(kLamps20), kLampPullFar);
    c = CountedSites(c, kRisingGlow20, COUNT_OF(kRisingGlow20), 5, 5.0f, SpawnRisingGlow, 2);
    if (Due(c, 60, kLightBeam20, 100.0f)) SpawnLightBeamSlow(kLightBeam20, kSlowBeamColour);
}

void Map21() {
    // A dimmer lamp that goes out faster.
    LampClock(0.4, 0.08);
    if (!ParticlesOn()) return;
    const float glow[4] = {1, 0.4f, 0.3f, g_fLampAlpha};
    if (Tick(1, 5) && g_fLampAlpha > 0.0f && IsSphereInView(kLargeGlow21, 75.0f))
        SpawnLargeGlow(kLargeGlow21, 1, glow);
    if (Night()) {
        // The rising glow's clock runs only at night; the smoke over it every 15th frame.
        CountedSites(2, &kLargeGlow21, 1, 5, 5.0f, SpawnRisingGlowLarge, 3);
        if (g_iFrameCounter % 15 == 0 && IsSphereInView(kSmoke21, 5.0f)) SpawnSmokeColumnDark(kSmoke21, 1);
    }
    DriftJet(kWaterJet21, 100.0f);
}

void Map22() {
    LampClock();
    if (ParticlesOn()) LampSites(1, kLamps22, COUNT_OF(kLamps22), kLampPull);
    DriftColour();
    if (ParticlesOn()) DriftJet(kWaterJet22, 50.0f);
}

void Map23() {
    LampClock();
    if (!ParticlesOn()) return;
    LampSites(1, &kLamp23, 1, kLampPull);
    DriftJet(kWaterJet23, 50.0f);
}

void Map75() {
    const float* own = OwnPoint();
    if (!ParticlesOn() || own == NULL) return;
    SpawnBlowingFlakes(own, 10);
    SpawnFogBank(own, 5);
}

void Map25() {
    g_fLampAlpha = kSteadyLampAlpha;
    if (!ParticlesOn()) return;
    if (g_iFrameCounter % 10 == 0) Fireflies(kFireflyGreen);
    // All eight lamps on one counter.
    if (!Tick(0, 5)) return;
    const float colour[4] = {1, 1, 0.5f, kSteadyLampAlpha};
    for (int i = 0; i < COUNT_OF(kLamps25); ++i)
        if (IsSphereInView(kLamps25[i], 75.0f)) SpawnLampGlowSmall(kLamps25[i], kLampPull, colour);
}

void Map26() {
    LampClock();
    if (!ParticlesOn()) return;
    LampSites(1, &kLamp26, 1, kLampPull);
    CountedSites(2, &kMotes26, 1, 5, 5.0f, SpawnOrbitingMotes, 2);
    // Both rising glows tick the same counter, so it advances twice a frame and they take turns.
    for (int i = 0; i < COUNT_OF(kRisingGlow26); ++i)
        CountedSites(3, &kRisingGlow26[i], 1, 5, 5.0f, SpawnRisingGlow, 2);
    if (Due(4, 30, kLightBeam26, 75.0f)) SpawnLightBeam(kLightBeam26, kBeamColour);
}

void Map27() {
    if (!ParticlesOn()) return;
    CountedSites(0, &kRisingGlow27, 1, 5, 5.0f, SpawnRisingGlowSmall, 2);
    CountedSites(1, &kSmoke27, 1, 15, 25.0f, SpawnSmokeColumnLight, 1);
}

void Map33() {
    if (!ParticlesOn()) return;
    CountedSites(0, kRisingGlow33, COUNT_OF(kRisingGlow33), 5, 5.0f, SpawnRisingGlow, 2);
    for (const SpraySite& s : kSprays33)
        if (IsSphereInView(s.afPos, 75.0f)) SpawnWaterfallSpray(s.afPos, s.afVelocity, 1);
}

void Map42() {
    const float* own = OwnPoint();
    if (ParticlesOn() && own != NULL) SpawnFogBankFast(own, 1);
}

// Map 80's fireflies follow the wave option; the preset itself still keeps to the particle one.
void Map80() {
    if (WavesOn() && g_iFrameCounter % 10 == 0) Fireflies(kFireflyGreen);
}

// The maps whose ambient update animates the water; 10 and 19 have none of their own and animate
// whatever water an earlier map left.
bool MapAnimatesWater(int iMap) {
    switch (iMap) {
    case 2: case 3: case 4: case 8: case 10: case 11: case 12: case 13: case 17: case 19: case 20:
    case 21: case 22: case 24: case 25: case 26: case 27: case 28: case 29: case 31: case 32: case 33:
    case 34: case 41: case 42: case 57: case 58: case 62: case 63: case 66: case 67: case 70: case 71:
    case 75: case 76: case 77: case 80:
        return true;
    default:
        return false;
    }
}

}  // namespace

void UpdateMapAmbientEffects() {
    if (g_pCamera != NULL) {
        for (int i = 0; i < 4; ++i) g_Frustum[i] = g_pCamera->m_Frustum[i];
    }
    switch (g_iMapNo) {
    case 2: Map2(); break;
    case 5: case 72: Map5(); break;
    case 6: case 65: Map6(); break;
    case 7: Map7(); break;
    case 8: case 67: Map8(); break;
    case 10: Map10(); break;
    case 12: case 77: Map12(); break;
    case 13: TorchSquareSites(kSquare13); break;
    case 58: TorchSquareSites(kSquare58); break;
    case 14: case 68: Map14(); break;
    case 17: case 41: Map17(); break;
    case 19: Map19(); break;
    case 20: case 63: Map20(); break;
    case 21: Map21(); break;
    case 22: case 66: Map22(); break;
    case 23: Map23(); break;
    case 75: Map75(); break;
    case 25: case 70: Map25(); break;
    case 26: case 76: Map26(); break;
    case 27: Map27(); break;
    case 33: case 62: Map33(); break;
    case 42: Map42(); break;
    case 80: Map80(); break;
    default: break;
    }
    // A water object that no map has set up yet has nothing to animate.
    if (MapAnimatesWater(g_iMapNo) && WavesOn() && g_bWaterCreated && g_pWater != NULL) g_pWater->Update();
}
