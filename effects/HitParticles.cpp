// The hit particle presets: each clears the shared description, fills its row and hands it to
// the effect manager, which copies it at once.
#include "effects/HitParticles.h"

#include <cstring>

#include "common/Random.h"
#include "common/Settings.h"
#include "engine/graphics/Particles.h"
#include "world/Actors.h"

namespace {

// One grade of hit sparks; they all share cell 0, eight particles, spin, fades, motion and the
// bounce, and differ in these.
struct SparkGrade {
    // Lifetime range of the sparks, in frames.
    int iLifeMin, iLifeMax;
    float fSizeMin, fSizeMax;
    float afColour[4];
    float fLift;  // upward base velocity
    float fSpeedMin, fSpeedMax;
    float fSpreadMin, fSpreadMax;
    BYTE bTrail;  // the two strongest grades leave ghost trails
};

// Row k holds grade k + 1; the size, speed and lift grow from row 0 to row 3.
static const SparkGrade s_aSparkGrade[4] = {
    {20, 40, 0.4f, 0.6f, {1.0f, 1.0f, 0.3f, 1.0f}, 0.2f, 0.15f, 0.3f, 0.5f, 1.0f, 0},
    {25, 40, 0.6f, 1.0f, {0.3f, 1.0f, 0.3f, 1.0f}, 0.25f, 0.25f, 0.4f, 0.1f, 0.5f, 0},
    {25, 40, 1.2f, 1.5f, {1.0f, 0.2f, 1.0f, 1.0f}, 0.3f, 0.3f, 0.45f, 0.1f, 0.5f, 1},
    {30, 45, 2.0f, 2.5f, {1.0f, 0.2f, 1.0f, 1.0f}, 0.35f, 0.5f, 0.7f, 0.1f, 0.5f, 1},
};

// Radians per degree and one full turn, both rounded.
const float kOneDegree = 0.01745f;
const float kFullTurn = 6.28319f;

// Gates on the particle option being nonzero, so any nonzero value passes, unlike the shockwave's
// test for exactly 1.
void SpawnHitSparks(WORD wSlot, const SparkGrade& g) {
    if (g_bEnableParticle == 0 || g_pEffectManager == NULL) return;
    const Actor* a = ActorInSlot(wSlot);
    if (a == NULL) return;

    // Clearing the shared description first keeps fields set by an earlier preset, such as trails,
    // out of this one; the manager copies it on AddEffect, so reusing it afterwards is fine.
    memset(&g_EmitterDesc, 0, sizeof g_EmitterDesc);
    EmitterDesc& e = g_EmitterDesc;
    e.m_byDepthMode = 1;
    e.m_bFaceCamera = 1;
    e.m_bAdditive = 1;
    e.m_bBounce = 1;
    e.m_bRandomAngle = 1;
    e.m_byTexture = 0;
    e.m_byFrame = 0;
    e.m_wCount = 8;
    e.m_vPos = D3DXVECTOR3(a->m_vAttach[0], a->m_vAttach[1], a->m_vAttach[2]);
    e.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, g.fLift);
    e.m_vAccel = D3DXVECTOR3(0.0f, 0.0f, -0.02f);
    e.m_fSpeedMin = g.fSpeedMin;
    e.m_fSpeedMax = g.fSpeedMax;
    e.m_fSpreadMin = g.fSpreadMin;
    e.m_fSpreadMax = g.fSpreadMax;
    e.m_iLifeMin = g.iLifeMin;
    e.m_iLifeMax = g.iLifeMax;
    e.m_fSizeMin = g.fSizeMin;
    e.m_fSizeMax = g.fSizeMax;
    e.m_fSizeStep = -0.01f;
    e.m_fSpin = 0.1745f;
    e.m_iFadeIn = 2;
    e.m_iFadeOut = 5;
    memcpy(e.m_afColorStart, g.afColour, sizeof e.m_afColorStart);
    memcpy(e.m_afColorEnd, g.afColour, sizeof e.m_afColorEnd);
    e.m_fBounce = -0.01f;
    // The bounce floor is the attach point's own height, so the sparks fall back to where they
    // started and bounce there.
    e.m_fFloorZ = a->m_vAttach[2];
    // Grades 1 and 2 skip this and keep the zeroed trail fields from the memset.
    if (g.bTrail) {
        e.m_byTrailLength = 5;
        e.m_fTrailSize = 0.0f;
        e.m_fTrailSizeStep = -0.05f;
        e.m_fTrailAlpha = -0.5f;
        e.m_fTrailAlphaStep = -0.05f;
    }
    g_pEffectManager->AddEffect(&e);
}

}  // namespace

void SpawnHitSparksGrade1(WORD wSlot) { SpawnHitSparks(wSlot, s_aSparkGrade[0]); }
void SpawnHitSparksGrade2(WORD wSlot) { SpawnHitSparks(wSlot, s_aSparkGrade[1]); }
void SpawnHitSparksGrade3(WORD wSlot) { SpawnHitSparks(wSlot, s_aSparkGrade[2]); }
void SpawnHitSparksGrade4(WORD wSlot) { SpawnHitSparks(wSlot, s_aSparkGrade[3]); }

void SpawnHitSparksOfGrade(WORD wSlot, int iGrade) {
    // Grade g reads row g - 1, so 0, 5 or a negative grade spawns nothing.
    if (iGrade >= 1 && iGrade <= 4) SpawnHitSparks(wSlot, s_aSparkGrade[iGrade - 1]);
}

void SpawnHitShockwave(WORD wSlot) {
    // The heaviest preset: only at the full particle setting.
    if (g_bEnableParticle != 1 || g_pEffectManager == NULL) return;
    const Actor* a = ActorInSlot(wSlot);
    if (a == NULL) return;

    // Blade i aims at i × 45 degrees plus a jitter of up to ±15 degrees, so the base directions
    // repeat every eight blades. The wrap below removes at most one turn, but the rotation gives
    // the same result for any whole number of turns.
    for (int i = 0; i < 20; ++i) {
        // Drawn before the two float draws of the blade; m lies from 0 to 7, so the blade's frames
        // run from 8 to 15.
        const int m = GetRandomBelow(8);
        float angle = (static_cast<float>(i * 45) + (GetRandomFloat() - 0.5f) * 30.0f) * kOneDegree;
        if (angle < 0.0f)
            angle += kFullTurn;
        else if (angle > kFullTurn)
            angle -= kFullTurn;
        // Length of the blade beyond its inner edge at 1, from 1.5 to 3.
        const float h = 1.5f + 1.5f * GetRandomFloat();
        // The blade's frames: m + 8, never 0.
        const float frames = static_cast<float>(m + 8);

        // Cleared for each blade, since each AddEffect takes its own copy.
        memset(&g_EmitterDesc, 0, sizeof g_EmitterDesc);
        EmitterDesc& e = g_EmitterDesc;
        e.m_bApplyMatrix = 1;
        e.m_bFaceCamera = 1;
        e.m_bAdditive = 1;
        e.m_bCorners = 1;
        e.m_bMoveCorners = 1;
        e.m_bRandomAngle = 1;
        e.m_byTexture = 0;
        e.m_byFrame = 22;
        e.m_wCount = 1;
        e.m_vPos = D3DXVECTOR3(a->m_vAttach[0], a->m_vAttach[1], a->m_vAttach[2]);
        D3DXMatrixRotationX(&e.m_matTransform, angle);
        // The quad spans y from 1 to h + 1 outward and z from -0.75 to 0.75.
        e.m_avCorner[0] = D3DXVECTOR3(0.75f, h + 1.0f, 0.75f);
        e.m_avCorner[1] = D3DXVECTOR3(0.75f, 1.0f, 0.75f);
        e.m_avCorner[2] = D3DXVECTOR3(0.75f, h + 1.0f, -0.75f);
        e.m_avCorner[3] = D3DXVECTOR3(0.75f, 1.0f, -0.75f);
        // The outer edge reaches 0.5 (m + 8) + 2 after m + 8 frames while the blade narrows.
        const float grow = (0.5f * frames + 1.0f - h) / frames;
        // Over the blade's frames each corner moves 15% of the half-width toward z = 0, from 0.75
        // to 0.6375. Corners 0 and 1 step down and corners 2 and 3 step up.
        const float narrow = 0.15f * 0.75f / frames;
        e.m_avCornerStep[0] = D3DXVECTOR3(0.0f, grow, -narrow);
        e.m_avCornerStep[1] = D3DXVECTOR3(0.0f, 0.0f, -narrow);
        e.m_avCornerStep[2] = D3DXVECTOR3(0.0f, grow, narrow);
        e.m_avCornerStep[3] = D3DXVECTOR3(0.0f, 0.0f, narrow);
        e.m_iLifeMin = 10;
        e.m_iLifeMax = 20;
        e.m_fSpin = 0.12215f;
        e.m_iFadeIn = 1;
        e.m_iFadeOut = 5;
        e.m_afColorStart[0] = e.m_afColorEnd[0] = 1.0f;
        e.m_afColorStart[1] = e.m_afColorEnd[1] = 1.0f;
        e.m_afColorStart[2] = e.m_afColorEnd[2] = 0.5f;
        e.m_afColorStart[3] = e.m_afColorEnd[3] = 0.5f;
        e.m_byTrailLength = 5;
        e.m_fTrailAlpha = -0.25f;
        e.m_fTrailAlphaStep = -0.01f;
        g_pEffectManager->AddEffect(&e);
    }
}
