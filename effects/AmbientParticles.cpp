// The map ambient particle presets. Each clears the whole shared descriptor, fills the fields of
// its row and hands it to the effect manager, which copies it at once; random values are drawn
// in the order the row lists them.
#include "effects/AmbientParticles.h"

#include <cmath>
#include <cstring>

#include "common/Random.h"
#include "common/Settings.h"
#include "effects/MapWater.h"
#include "effects/ParticlePresets.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Colour.h"
#include "engine/graphics/Particles.h"

namespace {

// Angles are radians: kOneDegree is pi/180 and kFullTurn two pi, both rounded; the spins 0.026175,
// 0.05235 and 0.08725 below are 1.5, 3 and 5 times kOneDegree.
const float kOneDegree = 0.01745f;
const float kFullTurn = 6.28319f;
// The smoke rows turn by a fifth of a degree at most.
const float kSmokeSpin = 0.00349f;

// The flags of a row.
enum : unsigned {
    // Each flag is its own bit, and Begin turns each into a separate 0 or 1 field of the
    // descriptor.
    kDepth = 1u,      // depth-tested
    kFace = 2u,       // turned to the camera
    kAdditive = 4u,
    kRandomAngle = 8u,
    kBounce = 16u,
    kSway = 32u,
    kHermite = 64u,
    kOrbit = 128u,
    kCorners = 256u,
};

// One emission of a preset: everything but the count, the position and what the preset
// computes per call.
struct AmbientRow {
    // The rows are filled by position, so a new field needs the same place in every row and a line
    // in Begin; byCell becomes m_byFrame and afGhost the four trail fields.
    BYTE byCell;
    int iLifeMin, iLifeMax;
    float fSizeMin, fSizeMax, fSizeStep;
    float fSpin;
    int iFadeIn, iFadeOut;
    float afColourStart[4];
    float afColourEnd[4];
    float afVelocity[3];
    float afAccel[3];
    float fSpeedMin, fSpeedMax;
    float fSpreadMin, fSpreadMax;
    unsigned uFlags;
    BYTE byTrail;
    float afGhost[4];  // trail size, size step, alpha, alpha step
};

// Each colour macro expands to two RGBA arrays, start then end; only SPARK_COOLING changes, from
// green 0.7 and blue 0.3 to 0.4 and 0.2.
#define GLOW_ORANGE {1, 0.6f, 0.3f, 1}, {1, 0.6f, 0.3f, 1}
#define GREY_SMOKE {0.5f, 0.5f, 0.5f, 0.3f}, {0.5f, 0.5f, 0.5f, 0.3f}
#define PALE_SMOKE(a) {0.9f, 0.9f, 0.9f, a}, {0.9f, 0.9f, 0.9f, a}
#define SPARK_COOLING {1, 0.7f, 0.3f, 1}, {1, 0.4f, 0.2f, 1}
// The caller's colour replaces these.
#define GIVEN_COLOUR {0, 0, 0, 0}, {0, 0, 0, 0}
#define NO_TRAIL 0, {0, 0, 0, 0}

// Glow and smoke flags differ only in kAdditive.
const unsigned kGlowFlags = kDepth | kFace | kAdditive | kRandomAngle;
const unsigned kSmokeFlags = kDepth | kFace | kRandomAngle;

// Read by position: cell 4, life 15 to 20, size 1 to 2 with step -0.03, spin one degree, fade in 3
// and out 8, orange, velocity and acceleration 0.005 up, speed 0 to 0.03, spread 0.2 to 0.7.
const AmbientRow kRisingGlowSmall = {4, 15, 20, 1, 2, -0.03f, kOneDegree, 3, 8, GLOW_ORANGE, {0, 0, 0.005f},
                                     {0, 0, 0.005f}, 0, 0.03f, 0.2f, 0.7f, kGlowFlags, NO_TRAIL};
const AmbientRow kRisingGlowLarge = {4, 15, 20, 3, 4, -0.03f, kOneDegree, 3, 8, GLOW_ORANGE, {0, 0, 0.02f},
                                     {0, 0, 0.01f}, 0, 0.03f, 0, 0.3f, kGlowFlags, NO_TRAIL};
const AmbientRow kRisingGlow = {4, 20, 30, 2, 3, -0.03f, kOneDegree, 3, 8, GLOW_ORANGE, {0, 0, 0.025f},
                                {0, 0, 0.015f}, 0, 0.03f, 0, 0.3f, kGlowFlags, NO_TRAIL};
const AmbientRow kRisingGlowHuge = {4, 15, 20, 5, 7.5f, -0.03f, kOneDegree, 3, 8, GLOW_ORANGE, {0, 0, 0.02f},
                                    {0, 0, 0.01f}, 0, 0.03f, 0, 0.3f, kGlowFlags, NO_TRAIL};
// The one trailed row of this group: length 2, trail size 0, size step -0.2, alpha -0.2, alpha
// step -0.05.
const AmbientRow kRisingEmbers = {30, 20, 30, 1, 1.2f, -0.01f, kOneDegree, 3, 8,
                                  {0.2f, 0.2f, 1, 0.7f}, {0.2f, 0.2f, 1, 0.7f}, {0, 0, 0.01f}, {0, 0, 0.007f},
                                  0, 0.03f, 0, 0.3f, kGlowFlags, 2, {0, -0.2f, -0.2f, -0.05f}};

const AmbientRow kSmokeColumnDark = {8, 60, 60, 2, 2, -0.02f, kSmokeSpin, 5, 20, GREY_SMOKE, {0, 0, 0.04f},
                                     {0, 0, 0.005f}, 0, 0.02f, 0, 0, kSmokeFlags, NO_TRAIL};
const AmbientRow kSmokeColumnLight = {8, 60, 60, 2, 2, -0.01f, kSmokeSpin, 5, 20, PALE_SMOKE(0.3f),
                                      {0, 0, 0.05f}, {0, 0, 0.004f}, 0, 0.02f, 0, 0, kSmokeFlags, NO_TRAIL};
const AmbientRow kSmokeColumnSmall = {8, 60, 60, 1, 1, -0.01f, kSmokeSpin, 5, 20, GREY_SMOKE, {0, 0, 0.03f},
                                      {0, 0, 0.002f}, 0, 0.02f, 0, 0, kSmokeFlags, NO_TRAIL};
// Of the four columns only this one has a positive size step (0.02); the others shrink.
const AmbientRow kSmokeColumnWide = {8, 60, 60, 2, 2, 0.02f, kSmokeSpin, 5, 20, GREY_SMOKE, {0, 0, 0.03f},
                                     {0, 0, 0.003f}, 0, 0.02f, 0, 0, kSmokeFlags, NO_TRAIL};
// The drifting smokes add the caller's velocity to their own.
const AmbientRow kDriftingSmoke = {8, 60, 60, 0.6f, 1.2f, -0.01f, kSmokeSpin, 5, 20, PALE_SMOKE(0.3f),
                                   {0, 0, 0.05f}, {0, 0, 0.002f}, 0, 0.02f, 0, 0, kSmokeFlags, NO_TRAIL};
const AmbientRow kDriftingSmokeLarge = {8, 80, 100, 1, 2, 0.04f, kSmokeSpin, 5, 20, PALE_SMOKE(0.2f),
                                        {0, 0, 0.05f}, {0, 0, 0.002f}, 0, 0.02f, 0, 0, kSmokeFlags, NO_TRAIL};

// The jets' velocity is turned per call.
const AmbientRow kWaterJet = {27, 60, 60, 0.5f, 1, 0.1f, 0.026175f, 0, 5,
                              {0.6f, 0.6f, 0.9f, 0.7f}, {0.6f, 0.6f, 0.9f, 0.7f}, {0, 0, 0}, {0, 0, -0.03f},
                              0.01f, 0.05f, 0, 0.5f, kGlowFlags, NO_TRAIL};
// EmitJet replaces the zero velocity and SpawnWaterJetSmall the zero colour; only the z
// acceleration of -0.02 pulls the jet down.
const AmbientRow kWaterJetSmall = {27, 60, 60, 0.5f, 1, 0.1f, 0.026175f, 0, 5, GIVEN_COLOUR, {0, 0, 0},
                                   {0, 0, -0.02f}, 0.01f, 0.05f, 0, 0.5f, kGlowFlags, NO_TRAIL};
const AmbientRow kDripDroplets = {27, 60, 60, 0.5f, 1.5f, 0.02f, 0.026175f, 0, 5,
                                  {0.3f, 0.3f, 0.5f, 0.3f}, {0.3f, 0.3f, 0.5f, 0.3f}, {0, 0, 0}, {0, 0, -0.02f},
                                  0.01f, 0.02f, 0.2f, 0.5f, kGlowFlags, NO_TRAIL};
// kBounce alone sets no floor: SpawnWaterfallSpray writes floor and factor after Begin, which
// zeroes them.
const AmbientRow kWaterfallSpray = {27, 58, 58, 3, 4.5f, 0.05f, 0.026175f, 0, 5,
                                    {0.25f, 0.4f, 0.3f, 0.4f}, {0.25f, 0.4f, 0.3f, 0.4f}, {0, 0, 0},
                                    {0, 0, -0.028f}, 0.02f, 0.05f, 0.2f, 0.5f, kGlowFlags | kBounce, NO_TRAIL};
// The basin of the falls: the spray bounces here whatever the ground under it.
const float kSprayFloorZ = 35.4f;
const float kSprayBounce = -0.7f;

// The fog banks' alpha is drawn per call.
const AmbientRow kFogBankFast = {8, 60, 60, 15, 30, 0.02f, 0.026175f, 5, 5, {0.7f, 0.7f, 0.4f, 0},
                                 {0.7f, 0.7f, 0.4f, 0}, {-3, 0, 0}, {0, 0, 0}, 0.01f, 0.02f, 0.2f, 0.5f,
                                 kSmokeFlags, NO_TRAIL};
// Alpha 0 in both fog rows is overwritten by EmitFog; the slow bank moves at -0.5 on x against -3
// for the fast one.
const AmbientRow kFogBank = {8, 60, 60, 10, 30, 0.02f, 0.026175f, 5, 5, {0.7f, 0.7f, 0.7f, 0},
                             {0.7f, 0.7f, 0.7f, 0}, {-0.5f, 0, 0}, {0, 0, 0}, 0.005f, 0.01f, 0.2f, 0.5f,
                             kSmokeFlags, NO_TRAIL};
// Speed and velocity are zero: the path comes from the curve points and tangents SpawnFireflies
// sets after Begin.
const AmbientRow kFireflies = {0, 300, 300, 0.2f, 1, 0, kOneDegree, 30, 30, GIVEN_COLOUR, {0, 0, 0}, {0, 0, 0},
                               0, 0, 0, 0, kGlowFlags | kHermite, 5, {0, -0.05f, 0, -0.05f}};
// The flakes' cell, velocity and sway are set per flake.
const AmbientRow kSnowflakes = {34, 400, 400, 0.2f, 0.3f, 0, 0.05235f, 5, 20, {1, 1, 1, 0.9f}, {1, 1, 1, 0.9f},
                                {0, 0, 0}, {0, 0, 0}, 0.01f, 0.05f, 0.2f, 0.5f, kSmokeFlags | kSway, NO_TRAIL};
const AmbientRow kBlowingFlakes = {34, 80, 80, 0.3f, 0.4f, 0, 0.05235f, 5, 5, {1, 1, 1, 0.9f}, {1, 1, 1, 0.9f},
                                   {0, 0, 0}, {0, 0, 0}, 0.05f, 0.1f, 0.2f, 0.5f, kSmokeFlags | kSway, NO_TRAIL};

const unsigned kLampFlags = kDepth | kFace | kAdditive;
// The glow rows have no motion; size alone separates lamp (14.5 to 15), small lamp (6.5 to 7),
// torch (1.5) and large glow (23 to 28).
const AmbientRow kLampGlow = {0, 7, 7, 14.5f, 15, 0, 0, 2, 2, GIVEN_COLOUR, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, 0,
                              kLampFlags, NO_TRAIL};
const AmbientRow kLampGlowSmall = {0, 7, 7, 6.5f, 7, 0, 0, 2, 2, GIVEN_COLOUR, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, 0,
                                   kLampFlags, NO_TRAIL};
const AmbientRow kTorchGlow = {0, 7, 7, 1.5f, 1.5f, 0, 0, 2, 2, GIVEN_COLOUR, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, 0,
                               kLampFlags, NO_TRAIL};
// The flame itself is not additive and stays on the torch.
const AmbientRow kTorchFlame = {12, 7, 7, 0.08f, 0.1f, 0, 0, 2, 2, GIVEN_COLOUR, {0, 0, 0.005f}, {0, 0, 0},
                                0, 0, 0, 0, kDepth | kFace, 5, {0, -0.01f, -0.2f, -0.066f}};
const AmbientRow kLargeGlow = {0, 7, 7, 23, 28, 0, 0, 2, 2, GIVEN_COLOUR, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, 0,
                               kLampFlags, NO_TRAIL};

// Size 0: with kCorners the four corner vectors EmitBeam writes give the shape. The slow row lives
// 360 against 120.
const AmbientRow kLightBeam = {3, 120, 120, 0, 0, 0, 0, 40, 40, GIVEN_COLOUR, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, 0,
                               kDepth | kAdditive | kCorners, NO_TRAIL};
const AmbientRow kLightBeamSlow = {32, 360, 360, 0, 0, 0, 0, 120, 120, GIVEN_COLOUR, {0, 0, 0}, {0, 0, 0},
                                   0, 0, 0, 0, kDepth | kAdditive | kCorners, NO_TRAIL};
const AmbientRow kOrbitingMotes = {0, 100, 150, 1, 1.5f, -0.01f, 0, 15, 10, {0.8f, 0.8f, 0.2f, 1},
                                   {0.8f, 0.8f, 0.2f, 1}, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, 0, kLampFlags | kOrbit,
                                   NO_TRAIL};
// The floor and bounce factor that kBounce needs are set per call by SpawnRisingSparkTrails.
const AmbientRow kRisingSparkTrails = {0, 40, 80, 0.1f, 0.2f, 0, 0, 0, 0, SPARK_COOLING, {0, 0, 0.07f},
                                       {0, 0, -0.003f}, 0.04f, 0.08f, 0, 0, kLampFlags | kBounce, 5,
                                       {0, -0.01f, 0, -0.1f}};
const AmbientRow kFountainSparks = {0, 120, 160, 0.5f, 1, 0, 0, 0, 0, SPARK_COOLING, {0, 0, 0.4f},
                                    {0, 0, -0.005f}, 0.1f, 0.2f, 0, 0, kLampFlags, 5, {0, -0.1f, 0, -0.1f}};

#undef GLOW_ORANGE
#undef GREY_SMOKE
#undef PALE_SMOKE
#undef SPARK_COOLING
#undef GIVEN_COLOUR
#undef NO_TRAIL

// Tested before any emission, so Add is not reached through these paths with a null
// g_pEffectManager.
bool ParticlesOff() { return g_bEnableParticle == 0 || g_pEffectManager == NULL; }

// Reads p[0] to p[2]; every position and velocity argument must hold at least three floats.
D3DXVECTOR3 Vec(const float* p) { return D3DXVECTOR3(p[0], p[1], p[2]); }

// (x, y, z) turned about Z by the angle.
D3DXVECTOR3 TurnAboutZ(float x, float y, float z, float fAngle) {
    // A positive angle turns x toward y: (1, 0, z) turned by kFullTurn / 4 gives about (0, 1, z);
    // z is never changed.
    const float c = cosf(fAngle), s = sinf(fAngle);
    return D3DXVECTOR3(x * c - y * s, x * s + y * c, z);
}

// A random value in [-w/2, w/2).
float Centred(float w) { return (GetRandomFloat() - 0.5f) * w; }

// Writes the same four floats to start and end, so the colour stays fixed and replaces the row's.
void SetColour(EmitterDesc& e, const float* rgba) {
    memcpy(e.m_afColorStart, rgba, sizeof e.m_afColorStart);
    memcpy(e.m_afColorEnd, rgba, sizeof e.m_afColorEnd);
}

// Clears the shared descriptor and fills it from the row, count particles at the point.
EmitterDesc& Begin(const AmbientRow& row, WORD count, const D3DXVECTOR3& pos) {
    // Clearing first zeroes every field the row does not cover (sway, curve, orbit, corners,
    // bounce, floor), so the previous preset never carries over; callers set those after Begin.
    memset(&g_EmitterDesc, 0, sizeof g_EmitterDesc);
    // The reference is the shared g_EmitterDesc itself, so every edit must come before Add and
    // before the next Begin.
    EmitterDesc& e = g_EmitterDesc;
    e.m_byDepthMode = (row.uFlags & kDepth) ? 1 : 0;
    e.m_bFaceCamera = (row.uFlags & kFace) ? 1 : 0;
    e.m_bAdditive = (row.uFlags & kAdditive) ? 1 : 0;
    e.m_bRandomAngle = (row.uFlags & kRandomAngle) ? 1 : 0;
    e.m_bBounce = (row.uFlags & kBounce) ? 1 : 0;
    e.m_bSway = (row.uFlags & kSway) ? 1 : 0;
    e.m_bHermite = (row.uFlags & kHermite) ? 1 : 0;
    e.m_bOrbit = (row.uFlags & kOrbit) ? 1 : 0;
    e.m_bCorners = (row.uFlags & kCorners) ? 1 : 0;
    e.m_byTexture = 0;
    e.m_byFrame = row.byCell;
    e.m_wCount = count;
    e.m_vPos = pos;
    e.m_iLifeMin = row.iLifeMin;
    e.m_iLifeMax = row.iLifeMax;
    e.m_fSizeMin = row.fSizeMin;
    e.m_fSizeMax = row.fSizeMax;
    e.m_fSizeStep = row.fSizeStep;
    e.m_fSpin = row.fSpin;
    e.m_iFadeIn = row.iFadeIn;
    e.m_iFadeOut = row.iFadeOut;
    memcpy(e.m_afColorStart, row.afColourStart, sizeof e.m_afColorStart);
    memcpy(e.m_afColorEnd, row.afColourEnd, sizeof e.m_afColorEnd);
    e.m_vVelocity = Vec(row.afVelocity);
    e.m_vAccel = Vec(row.afAccel);
    e.m_fSpeedMin = row.fSpeedMin;
    e.m_fSpeedMax = row.fSpeedMax;
    e.m_fSpreadMin = row.fSpreadMin;
    e.m_fSpreadMax = row.fSpreadMax;
    e.m_byTrailLength = row.byTrail;
    e.m_fTrailSize = row.afGhost[0];
    e.m_fTrailSizeStep = row.afGhost[1];
    e.m_fTrailAlpha = row.afGhost[2];
    e.m_fTrailAlphaStep = row.afGhost[3];
    return e;
}

// No null test here: each caller reaches Add only after ParticlesOff or SpawnFlickerGlow's own
// g_pEffectManager check.
void Add() { g_pEffectManager->AddEffect(&g_EmitterDesc); }

// A row emitted as it stands at the point.
void EmitRow(const AmbientRow& row, const float* pos, WORD count) {
    // A count of 0 returns before Begin and leaves the shared descriptor untouched.
    if (ParticlesOff() || count == 0) return;
    Begin(row, count, Vec(pos));
    Add();
}

// One particle from a random foot within ±w/2 of the point on x and y.
void EmitFromFoot(const AmbientRow& row, const float* pos, float w) {
    if (ParticlesOff()) return;
    // x then y are drawn; with w 15 each offset spans -7.5 up to 7.5, and z stays at the point.
    const float dx = w * GetRandomFloat() - w * 0.5f;
    const float dy = w * GetRandomFloat() - w * 0.5f;
    Begin(row, 1, D3DXVECTOR3(pos[0] + dx, pos[1] + dy, pos[2]));
    Add();
}

// The drifting smokes and the falling water: the caller's velocity added to the row's.
void EmitWithVelocity(const AmbientRow& row, const float* pos, const float* vel, WORD count) {
    if (ParticlesOff() || count == 0) return;
    EmitterDesc& e = Begin(row, count, Vec(pos));
    // Adds rather than replaces: drifting smoke's (0, 0, 0.05) plus a caller's (0.1, 0, 0) gives
    // (0.1, 0, 0.05).
    e.m_vVelocity += Vec(vel);
    Add();
}

// A jet thrown in one random direction of the ground plane.
void EmitJet(const AmbientRow& row, const float* pos, WORD count, float fReach, float fLift) {
    // Neither gates nor adds: callers test ParticlesOff first and call Add last, so
    // SpawnWaterJetSmall can set its colour between.
    EmitterDesc& e = Begin(row, count, Vec(pos));
    // Replaces the row velocity: reach 0.12 and lift 0.5 at angle 0 give (0.12, 0, 0.5); the angle
    // turns only the horizontal part.
    e.m_vVelocity = TurnAboutZ(fReach, 0.0f, fLift, kFullTurn * GetRandomFloat());
}

// A glow of count particles at the point moved toward the camera.
void EmitGlow(const AmbientRow& row, const float* pos, WORD count, float fDistance, const float* colour) {
    // No gate here; every caller tests first. The caller's colour overwrites the glow rows' zero
    // colour.
    EmitterDesc& e = Begin(row, count, TowardCamera(pos, fDistance));
    SetColour(e, colour);
    Add();
}

// The shared start of the fog banks: the alpha of the call, then a place ahead of the point.
void EmitFog(const AmbientRow& row, const float* pos, WORD count) {
    // Draws run alpha, x, y, z: alpha 0.1 to 0.3, x 5 to 55 on the +x side only, y within ±75, z
    // within ±25.
    const float fAlpha = 0.1f + 0.2f * GetRandomFloat();
    const float dx = 5.0f + 50.0f * GetRandomFloat();
    const float dy = Centred(150.0f);
    const float dz = Centred(50.0f);
    EmitterDesc& e = Begin(row, count, D3DXVECTOR3(pos[0] + dx, pos[1] + dy, pos[2] + dz));
    e.m_afColorStart[3] = fAlpha;
    e.m_afColorEnd[3] = fAlpha;
    Add();
}

// A random vector of ±w/2 on x and y and ±h/2 on z.
D3DXVECTOR3 Scatter(float w, float h) {
    const float x = Centred(w);
    const float y = Centred(w);
    const float z = Centred(h);
    return D3DXVECTOR3(x, y, z);
}

// The flakes of one call: a sway shared by the call, one add per flake with its own sway
// orientation and place on a ring round the point.
void EmitFlakes(const AmbientRow& row, float fSwaySpeed, float fSwayAmplitude, const float* pos, int count,
                bool bSnow) {
    // count only counts loop turns: Begin is made with 1 and each Add sends one flake.
    if (ParticlesOff() || count <= 0) return;
    EmitterDesc& e = Begin(row, 1, Vec(pos));
    // Phase, speed and amplitude are written once, so every flake of the call shares them.
    e.m_fSwayPhase = kFullTurn * GetRandomFloat();
    e.m_fSwaySpeed = fSwaySpeed;
    e.m_fSwayAmplitude = fSwayAmplitude;
    for (int i = 0; i < count; ++i) {
        // Each flake rewrites its sway matrix, place and velocity before its own Add; anything not
        // rewritten stays from the previous flake.
        D3DXMatrixRotationZ(&e.m_matSway, kFullTurn * GetRandomFloat());
        if (bSnow) {
            // Snow starts 30 above the point at GetRandomBelow(200) less 100 on each axis, that
            // pair then turned by a random angle.
            const float x = static_cast<float>(GetRandomBelow(200) - 100);
            const float y = static_cast<float>(GetRandomBelow(200) - 100);
            e.m_vPos = Vec(pos) + TurnAboutZ(x, y, 30.0f, kFullTurn * GetRandomFloat());
            e.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, -0.075f - 0.025f * GetRandomFloat());
            // Cell 5 when GetRandomBelow(6) gives 0, else 34; set on every flake so the previous
            // flake's choice does not remain.
            e.m_byFrame = GetRandomBelow(6) == 0 ? 5 : 34;
        } else {
            // Subtracting 50 rather than 100 shifts the start 50 units toward +x, the side the -1
            // x velocity comes from.
            const float x = static_cast<float>(GetRandomBelow(200) - 50);
            const float y = static_cast<float>(GetRandomBelow(200) - 100);
            e.m_vPos = Vec(pos) + D3DXVECTOR3(x, y, 40.0f);
            e.m_vVelocity = D3DXVECTOR3(-1.0f, 0.0f, -0.4f - 0.5f * GetRandomFloat());
        }
        Add();
    }
}

// A beam standing on foot offset F with lean W, both turned by one angle, its width axis turned
// by another: corners (±h, 0, 0) and (±h, 0, 50) + W.
void EmitBeam(const AmbientRow& row, const float* pos, const float* colour, bool bSlow) {
    // a places the foot and the lean, b turns the width axis; both are drawn before any size.
    const float a = kFullTurn * GetRandomFloat();
    const float b = kFullTurn * GetRandomFloat();
    float fFoot, fLean, fHalfWidth;
    if (bSlow) {
        // One draw r1 feeds foot and lean, so a farther foot leans farther: r1 0.5 gives foot 4.75
        // and lean 4.75 to 9.75.
        const float r1 = GetRandomFloat();
        fFoot = 1.0f + 7.5f * r1;
        fLean = 1.0f + 5.0f * GetRandomFloat() + 7.5f * r1;
        fHalfWidth = 1.0f + 2.0f * GetRandomFloat();
    } else {
        fFoot = 1.0f + static_cast<float>(GetRandomBelow(2)) / 10.0f;
        fLean = 1.5f;
        fHalfWidth = 0.5f;
    }
    EmitterDesc& e = Begin(row, 1, Vec(pos) + TurnAboutZ(fFoot, 0.0f, 0.0f, a));
    SetColour(e, colour);
    // Foot and lean share angle a, so the top leans outward: a fast beam with a 0, b a quarter
    // turn and foot 1 has corners (0, ±0.5, 0) and (1.5, ±0.5, 50).
    const D3DXVECTOR3 lean = TurnAboutZ(fLean, 0.0f, 0.0f, a);
    e.m_avCorner[0] = TurnAboutZ(fHalfWidth, 0.0f, 0.0f, b);
    e.m_avCorner[1] = TurnAboutZ(-fHalfWidth, 0.0f, 0.0f, b);
    e.m_avCorner[2] = TurnAboutZ(fHalfWidth, 0.0f, 50.0f, b) + lean;
    e.m_avCorner[3] = TurnAboutZ(-fHalfWidth, 0.0f, 50.0f, b) + lean;
    Add();
}

}  // namespace

void SpawnRisingGlowSmall(const float* pos, WORD count) { EmitRow(kRisingGlowSmall, pos, count); }
void SpawnRisingGlowLarge(const float* pos, WORD count) { EmitRow(kRisingGlowLarge, pos, count); }
void SpawnRisingGlow(const float* pos, WORD count) { EmitRow(kRisingGlow, pos, count); }
// One spark, from a foot within ±7.5 of the point.
void SpawnRisingGlowHuge(const float* pos) { EmitFromFoot(kRisingGlowHuge, pos, 15.0f); }
void SpawnRisingEmbers(const float* pos, WORD count) { EmitRow(kRisingEmbers, pos, count); }

void SpawnSmokeColumnDark(const float* pos, WORD count) { EmitRow(kSmokeColumnDark, pos, count); }
void SpawnSmokeColumnLight(const float* pos, WORD count) { EmitRow(kSmokeColumnLight, pos, count); }
void SpawnSmokeColumnSmall(const float* pos, WORD count) { EmitRow(kSmokeColumnSmall, pos, count); }
void SpawnSmokeColumnWide(const float* pos, WORD count) { EmitRow(kSmokeColumnWide, pos, count); }
void SpawnDriftingSmoke(const float* pos, const float* vel, WORD count) {
    EmitWithVelocity(kDriftingSmoke, pos, vel, count);
}
void SpawnDriftingSmokeLarge(const float* pos, const float* vel, WORD count) {
    EmitWithVelocity(kDriftingSmokeLarge, pos, vel, count);
}

void SpawnWaterJet(const float* pos, WORD count) {
    if (ParticlesOff() || count == 0) return;
    EmitJet(kWaterJet, pos, count, 0.12f, 0.5f);
    Add();
}

void SpawnWaterJetSmall(const float* pos, WORD count, const float* colour) {
    if (ParticlesOff() || count == 0) return;
    EmitJet(kWaterJetSmall, pos, count, 0.08f, 0.4f);
    // Written to the shared descriptor after EmitJet, and before Add.
    SetColour(g_EmitterDesc, colour);
    Add();
}

void SpawnDripDroplets(const float* pos, const float* vel, WORD count) {
    EmitWithVelocity(kDripDroplets, pos, vel, count);
}

void SpawnWaterfallSpray(const float* pos, const float* vel, WORD count) {
    if (ParticlesOff() || count == 0) return;
    EmitterDesc& e = Begin(kWaterfallSpray, count, Vec(pos));
    // Assigned, not added; the row's velocity is zero, so the sum would match.
    e.m_vVelocity = Vec(vel);
    e.m_fBounce = kSprayBounce;
    e.m_fFloorZ = kSprayFloorZ;
    Add();
}

void SpawnFogBankFast(const float* pos, WORD count) {
    if (ParticlesOff() || count == 0) return;
    EmitFog(kFogBankFast, pos, count);
}

void SpawnFogBank(const float* pos, WORD count) {
    // The gate comes before the one-in-five draw, so no random value is used while particles are
    // off.
    if (ParticlesOff() || count == 0) return;
    // The slow bank rolls in on about one call in five.
    if (GetRandomBelow(5) != 1) return;
    EmitFog(kFogBank, pos, count);
}

void SpawnFireflies(const float* pos, WORD count, const float* colour) {
    if (ParticlesOff() || count == 0) return;
    // Base lies 35 to 45 from the point in a random direction, then shifts up to ±2.5 on each
    // axis.
    const float fReach = 40.0f + Centred(10.0f);
    D3DXVECTOR3 base = Vec(pos) + TurnAboutZ(fReach, 0.0f, 0.0f, kFullTurn * GetRandomFloat());
    base += Scatter(5.0f, 5.0f);
    EmitterDesc& e = Begin(kFireflies, count, base);
    SetColour(e, colour);
    // All count fireflies share one curve: second point and both tangents within ±50 on x and y
    // and ±25 on z, drawn T1, P2, T2.
    e.m_vHermiteP1 = base;
    e.m_vHermiteT1 = Scatter(100.0f, 50.0f);
    e.m_vHermiteP2 = base + Scatter(100.0f, 50.0f);
    e.m_vHermiteT2 = Scatter(100.0f, 50.0f);
    Add();
}

// Sway speed 0.026175 and amplitude 2 for snow, against 0.05235 and 5 for blown flakes.
void SpawnSnowflakes(const float* pos, int count) { EmitFlakes(kSnowflakes, 0.026175f, 2.0f, pos, count, true); }
void SpawnBlowingFlakes(const float* pos, int count) {
    EmitFlakes(kBlowingFlakes, 0.05235f, 5.0f, pos, count, false);
}

void SpawnLampGlow(const float* pos, float dist, const float* colour) {
    if (ParticlesOff()) return;
    EmitGlow(kLampGlow, pos, 1, dist + GetRandomFloat(), colour);
}

void SpawnLampGlowSmall(const float* pos, float dist, const float* colour) {
    if (ParticlesOff()) return;
    EmitGlow(kLampGlowSmall, pos, 1, dist + GetRandomFloat(), colour);
}

void SpawnFlickerGlow(const float* pos, float dist, float alpha, int index) {
    // No particle-option gate: the colour keeps drifting and the glow shows either way. The
    // index comes from the caller unchecked; only the table's own entries are touched.
    if (index < 0 || index >= MAP_GLOW_COLORS) return;
    MapGlowColor& glow = g_MapGlowColors[index];
    // A life below 1 ends the fade: a new fully saturated hue is picked and steps set so that life
    // calls reach it exactly; red 0 to 1 over 100 steps by 0.01.
    if (glow.m_iLife < 1) {
        float fRed, fGreen, fBlue;
        HsvToRgb(360.0f * GetRandomFloat(), 1.0f, 1.0f, &fRed, &fGreen, &fBlue);
        // 100 to 299 frames: never 0, so the steps are always defined.
        glow.m_iLife = 100 + GetRandomBelow(200);
        glow.m_fStepRed = (fRed - glow.m_fRed) / glow.m_iLife;
        glow.m_fStepGreen = (fGreen - glow.m_fGreen) / glow.m_iLife;
        glow.m_fStepBlue = (fBlue - glow.m_fBlue) / glow.m_iLife;
    } else {
        // The picking call moves nothing, so a life of 100 gives 100 stepping calls, then a new
        // pick.
        --glow.m_iLife;
        glow.m_fRed += glow.m_fStepRed;
        glow.m_fGreen += glow.m_fStepGreen;
        glow.m_fBlue += glow.m_fStepBlue;
    }
    // The colour has already advanced, so the fade keeps its pace without an effect manager.
    if (g_pEffectManager == NULL) return;
    const float colour[4] = {glow.m_fRed, glow.m_fGreen, glow.m_fBlue, alpha};
    EmitGlow(kLampGlow, pos, 1, dist + GetRandomFloat(), colour);
}

void SpawnTorchFlame(const float* pos, float dist, const float* colour) {
    if (ParticlesOff()) return;
    // The glow is added before Begin reuses the descriptor for the flame.
    EmitGlow(kTorchGlow, pos, 1, dist + 0.1f * GetRandomFloat(), colour);
    // The flame stays at the torch, jittered within ±0.0005, and is not moved toward the camera.
    const D3DXVECTOR3 flicker = Scatter(0.001f, 0.001f);
    EmitterDesc& e = Begin(kTorchFlame, 1, Vec(pos) + flicker);
    SetColour(e, colour);
    Add();
}

void SpawnLargeGlow(const float* pos, WORD count, const float* colour) {
    if (ParticlesOff() || count == 0) return;
    // The distance is fixed at 10 plus 0 to 1.
    EmitGlow(kLargeGlow, pos, count, 10.0f + GetRandomFloat(), colour);
}

void SpawnLightBeam(const float* pos, const float* colour) {
    if (ParticlesOff()) return;
    EmitBeam(kLightBeam, pos, colour, false);
}

void SpawnLightBeamSlow(const float* pos, const float* colour) {
    if (ParticlesOff()) return;
    EmitBeam(kLightBeamSlow, pos, colour, true);
}

void SpawnOrbitingMotes(const float* pos, WORD count) {
    (void)count;  // one mote per call whatever the count
    if (ParticlesOff()) return;
    // d is 10 units in a random direction; 360 × r times kOneDegree spans about a full turn.
    const D3DXVECTOR3 d = TurnAboutZ(10.0f, 0.0f, 0.0f, 360.0f * GetRandomFloat() * kOneDegree);
    EmitterDesc& e = Begin(kOrbitingMotes, 1, Vec(pos) + d + D3DXVECTOR3(0.0f, 0.0f, 15.0f));
    // It sinks and drifts toward the centre while it circles.
    e.m_vVelocity = d * -0.01f + D3DXVECTOR3(0.0f, 0.0f, -0.15f);
    // Circles at radius 2 to 4 from a random angle, turning 0.08725 (5 × kOneDegree) about z.
    e.m_vOrbitOffset = D3DXVECTOR3(2.0f + 2.0f * GetRandomFloat(), 0.0f, 0.0f);
    e.m_vOrbitAngle = D3DXVECTOR3(0.0f, 0.0f, kFullTurn * GetRandomFloat());
    e.m_vOrbitSpin = D3DXVECTOR3(0.0f, 0.0f, 0.08725f);
    Add();
}

void SpawnRisingSparkTrails(const float* pos, WORD count) {
    if (ParticlesOff() || count == 0) return;
    // (20r - 10) × 0.1 puts the foot within ±1 of the point on x and y.
    const float dx = (20.0f * GetRandomFloat() - 10.0f) * 0.1f;
    const float dy = (20.0f * GetRandomFloat() - 10.0f) * 0.1f;
    EmitterDesc& e = Begin(kRisingSparkTrails, count, D3DXVECTOR3(pos[0] + dx, pos[1] + dy, pos[2]));
    e.m_fBounce = -0.01f;
    // Floor 2.5 below each call's point; set after Begin, which zeroes it.
    e.m_fFloorZ = pos[2] - 2.5f;
    Add();
}

// One spark from a foot within ±10 of the point.
void SpawnFountainSparks(const float* pos) { EmitFromFoot(kFountainSparks, pos, 20.0f); }
