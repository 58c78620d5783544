// The particle presets of the login screen, of missiles and attacks, of status changes and of
// walking and mounted actors, and the number popup of an effect's hit. Each preset clears the
// whole shared descriptor, fills the fields of its row and hands it to the effect manager, which
// copies it at once.
#include "effects/ParticlePresets.h"

#include <cstring>

#include "common/Random.h"
#include "common/Settings.h"
#include "engine/graphics/Billboard.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Colour.h"
#include "engine/graphics/Particles.h"
#include "world/Actors.h"

D3DXVECTOR3 TowardCamera(const float* p, float fDistance) {
    const D3DXVECTOR3 at(p[0], p[1], p[2]);
    D3DXVECTOR3 to = g_vCameraEye - at;
    if (D3DXVec3Length(&to) == 0.0f) return at;
    D3DXVec3Normalize(&to, &to);
    return at + to * fDistance;
}

namespace {

// One spark point of the login screen: the screen point, the distance along its picking ray and
// the drift of its sparks.
struct LoginSparkPoint {
    float fScreenX;
    float fScreenY;
    float fDistance;
    float vVelocity[3];
};

static const LoginSparkPoint s_aLoginSparkPoint[6] = {
    {196.5f, 291.5f, 150.0f, {-0.002f, -0.005f, 0.0f}},
    {335.0f, 263.0f, 170.0f, {0.005f, 0.0f, 0.0f}},
    {94.0f, 270.0f, 170.0f, {-0.005f, 0.0f, 0.0f}},
    {194.5f, 397.5f, 145.0f, {0.0f, 0.0f, 0.0f}},
    {89.0f, 352.0f, 165.0f, {0.0f, 0.0f, 0.0f}},
    {340.0f, 340.0f, 165.0f, {0.0f, 0.0f, 0.0f}},
};

}  // namespace

void SpawnLoginSparks() {
    // No particle-option gate: the login screen always has its sparks.
    for (int k = 0; k < 6; ++k) {
        ++g_aAmbientTimers[k];
        if (g_aAmbientTimers[k] % 3 != 0) continue;
        g_aAmbientTimers[k] = 0;
        if (g_pEffectManager == NULL) continue;

        const LoginSparkPoint& point = s_aLoginSparkPoint[k];
        float afPos[3] = {0.0f, 0.0f, 0.0f};
        if (g_pCamera != NULL) g_pCamera->ScreenToRay(point.fScreenX, point.fScreenY, point.fDistance, afPos);

        memset(&g_EmitterDesc, 0, sizeof g_EmitterDesc);
        g_EmitterDesc.m_byDepthMode = 1;
        g_EmitterDesc.m_bFaceCamera = 1;
        g_EmitterDesc.m_byTexture = 0;
        g_EmitterDesc.m_wCount = 1;
        g_EmitterDesc.m_vPos = D3DXVECTOR3(afPos[0], afPos[1], afPos[2]);
        g_EmitterDesc.m_iFadeIn = 10;
        g_EmitterDesc.m_iFadeOut = 20;
        if (k < 3) {
            // Slowly falling sparks that fade out.
            g_EmitterDesc.m_byFrame = 7;
            g_EmitterDesc.m_iLifeMin = 200;
            g_EmitterDesc.m_iLifeMax = 200;
            g_EmitterDesc.m_fSizeMin = 0.7f;
            g_EmitterDesc.m_fSizeMax = 0.7f;
            g_EmitterDesc.m_afColorStart[0] = 1.0f;
            g_EmitterDesc.m_afColorStart[1] = 1.0f;
            g_EmitterDesc.m_afColorStart[2] = 1.0f;
            g_EmitterDesc.m_afColorStart[3] = 1.0f;
            g_EmitterDesc.m_afColorEnd[0] = 1.0f;
            g_EmitterDesc.m_afColorEnd[1] = 1.0f;
            g_EmitterDesc.m_afColorEnd[2] = 1.0f;
            g_EmitterDesc.m_afColorEnd[3] = 0.0f;
            g_EmitterDesc.m_vVelocity = D3DXVECTOR3(point.vVelocity[0], point.vVelocity[1], point.vVelocity[2]);
            g_EmitterDesc.m_vAccel = D3DXVECTOR3(0.0f, 0.0f, -0.001f);
            g_EmitterDesc.m_fSpreadMin = 0.0f;
            g_EmitterDesc.m_fSpreadMax = 0.2f;
        } else {
            // Twinkles in place.
            g_EmitterDesc.m_byFrame = 1;
            g_EmitterDesc.m_iLifeMin = 40;
            g_EmitterDesc.m_iLifeMax = 50;
            g_EmitterDesc.m_fSizeMin = 0.4f;
            g_EmitterDesc.m_fSizeMax = 0.8f;
            for (int c = 0; c < 3; ++c) {
                g_EmitterDesc.m_afColorStart[c] = 1.0f;
                g_EmitterDesc.m_afColorEnd[c] = 1.0f;
            }
            g_EmitterDesc.m_afColorStart[3] = 0.7f;
            g_EmitterDesc.m_afColorEnd[3] = 0.7f;
            g_EmitterDesc.m_fSpreadMin = 0.5f;
            g_EmitterDesc.m_fSpreadMax = 1.5f;
        }
        g_pEffectManager->AddEffect(&g_EmitterDesc);
    }
}


namespace {

const float kFullTurn = 6.28319f;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// The gate of every preset below but the flare's: particles on and a particle system to take them.
bool ParticlesOn() { return g_bEnableParticle != 0 && g_pEffectManager != NULL; }

// The flags of a row, as the preset tables give them.
enum RowFlags {
    ROW_DEPTH = 1,     // depth-tested
    ROW_FACE = 2,      // faces the camera
    ROW_ADDITIVE = 4,  // additive blending
    ROW_ANGLE = 8,     // random start angle
    ROW_FOLLOW = 16,   // follows a point
    ROW_ORBIT = 32,    // drawn on an orbit offset
    ROW_CORNERS = 64,  // explicit corners that move by their steps
};

// The shared descriptor, cleared for a new row: its cell of the effect atlas, the particles of
// one add and its flags.
EmitterDesc& StartRow(BYTE byCell, WORD wCount, int iFlags) {
    memset(&g_EmitterDesc, 0, sizeof g_EmitterDesc);
    EmitterDesc& e = g_EmitterDesc;
    e.m_byDepthMode = (iFlags & ROW_DEPTH) ? 1 : 0;
    e.m_bFaceCamera = (iFlags & ROW_FACE) ? 1 : 0;
    e.m_bAdditive = (iFlags & ROW_ADDITIVE) ? 1 : 0;
    e.m_bRandomAngle = (iFlags & ROW_ANGLE) ? 1 : 0;
    e.m_bFollow = (iFlags & ROW_FOLLOW) ? 1 : 0;
    e.m_bOrbit = (iFlags & ROW_ORBIT) ? 1 : 0;
    e.m_bCorners = (iFlags & ROW_CORNERS) ? 1 : 0;
    e.m_bMoveCorners = (iFlags & ROW_CORNERS) ? 1 : 0;
    e.m_byTexture = 0;
    e.m_byFrame = byCell;
    e.m_wCount = wCount;
    return e;
}

// The Life, Size, Spin and Fade columns of a row.
void SetLook(EmitterDesc& e, int iLifeMin, int iLifeMax, float fSizeMin, float fSizeMax, float fSizeStep, float fSpin,
             int iFadeIn, int iFadeOut) {
    e.m_iLifeMin = iLifeMin;
    e.m_iLifeMax = iLifeMax;
    e.m_fSizeMin = fSizeMin;
    e.m_fSizeMax = fSizeMax;
    e.m_fSizeStep = fSizeStep;
    e.m_fSpin = fSpin;
    e.m_iFadeIn = iFadeIn;
    e.m_iFadeOut = iFadeOut;
}

// The random speed and spread of a row.
void SetScatter(EmitterDesc& e, float fSpeedMin, float fSpeedMax, float fSpreadMin, float fSpreadMax) {
    e.m_fSpeedMin = fSpeedMin;
    e.m_fSpeedMax = fSpeedMax;
    e.m_fSpreadMin = fSpreadMin;
    e.m_fSpreadMax = fSpreadMax;
}

void SetColours(EmitterDesc& e, const float* pStart, const float* pEnd) {
    memcpy(e.m_afColorStart, pStart, sizeof e.m_afColorStart);
    memcpy(e.m_afColorEnd, pEnd, sizeof e.m_afColorEnd);
}

// How many adds a count asks for: none for 0 or less, and never more than the particle table
// holds (the rest could not be placed anyway).
int AddsFor(int count) {
    if (count <= 0) return 0;
    return count < MAX_PARTICLES ? count : MAX_PARTICLES;
}

// The sparks of a type-9 missile: each its own colour of full saturation and a bright value,
// drifting with the velocity it is given.
struct MissileSparkLook {
    BYTE byCell;
    int iLifeMin, iLifeMax;
    float fSizeMin, fSizeMax;
    int iFadeOut;
    float fFall;  // downward acceleration per frame
    float fSpeedMin, fSpeedMax;
};

static const MissileSparkLook s_TrailLook = {1, 15, 30, 0.5f, 1.0f, 5, 0.0f, 0.15f, 0.3f};
static const MissileSparkLook s_BurstLook = {0, 40, 60, 1.0f, 3.0f, 15, 0.02f, 0.25f, 0.5f};

void SpawnMissileSparks(const MissileSparkLook& look, const float* pos, const float* vel, int count) {
    if (!ParticlesOn() || pos == NULL || vel == NULL) return;
    EmitterDesc& e = StartRow(look.byCell, 1, ROW_DEPTH | ROW_FACE | ROW_ADDITIVE | ROW_ANGLE);
    SetLook(e, look.iLifeMin, look.iLifeMax, look.fSizeMin, look.fSizeMax, 0.0f, 0.05235f, 5, look.iFadeOut);
    SetScatter(e, look.fSpeedMin, look.fSpeedMax, 0.2f, 0.5f);
    e.m_vPos = D3DXVECTOR3(pos);
    e.m_vVelocity = D3DXVECTOR3(vel);
    e.m_vAccel = D3DXVECTOR3(0.0f, 0.0f, -look.fFall);
    const int n = AddsFor(count);
    for (int i = 0; i < n; ++i) {
        // The hue, then the value; only the colour differs from one add to the next.
        const float hue = 360.0f * GetRandomFloat();
        const float value = 0.8f + 0.2f * GetRandomFloat();
        float rgba[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        HsvToRgb(hue, 1.0f, value, &rgba[0], &rgba[1], &rgba[2]);
        SetColours(e, rgba, rgba);
        g_pEffectManager->AddEffect(&e);
    }
}

// One aura: a large soft glow that follows the point for 35 frames, swelling as it goes.
EmitterDesc& AuraDesc(const float* pos, const float* rgba, float fGrowth) {
    EmitterDesc& e = StartRow(0, 1, ROW_DEPTH | ROW_FACE | ROW_ADDITIVE | ROW_FOLLOW | ROW_ORBIT);
    SetLook(e, 35, 35, 6.0f, 6.0f, fGrowth, 0.0f, 10, 10);
    // The point is a field of the actor record: the aura moves with the actor.
    e.m_pvFollow = reinterpret_cast<const D3DXVECTOR3*>(pos);
    SetColours(e, rgba, rgba);
    return e;
}

// The particles a moving actor trails, one row each; sizes are per unit of the size factor.
struct TrailLook {
    BYTE byCell;
    float fSizeMin, fSizeMax;
    float afStart[4], afEnd[4];
    float fFall;  // downward acceleration per frame
    float fSpeedMin, fSpeedMax;
    float fSpreadMin, fSpreadMax;
    BYTE bScatter;  // the whole call moved by up to one unit about the point and one above it
};

static const TrailLook s_SmokeLook = {8,      0.1f, 0.2f, {0.7f, 0.7f, 0.6f, 0.3f}, {0.7f, 0.7f, 0.6f, 0.01f},
                                      0.003f, 0.1f, 0.25f, 0.2f, 0.5f, 0};
static const TrailLook s_SparkleLook = {5,      0.1f, 0.2f, {1.0f, 1.0f, 1.0f, 0.6f}, {0.7f, 0.7f, 0.6f, 0.01f},
                                        0.003f, 0.1f, 0.25f, 0.2f, 0.5f, 0};
static const TrailLook s_StarsLook = {44,     0.1f, 0.2f, {1.0f, 1.0f, 1.0f, 0.6f}, {0.7f, 0.7f, 0.6f, 0.01f},
                                      0.003f, 0.1f, 0.25f, 0.2f, 0.5f, 0};
static const TrailLook s_DustLook = {1,      0.1f, 0.2f, {1.0f, 1.0f, 1.0f, 0.6f}, {0.7f, 0.7f, 0.6f, 0.01f},
                                     0.003f, 0.1f, 0.25f, 0.2f, 0.5f, 0};
static const TrailLook s_MistLook = {8,    0.2f, 0.3f, {0.9f, 0.9f, 0.8f, 0.2f}, {0.9f, 0.9f, 0.8f, 0.01f},
                                     0.0f, 0.05f, 0.1f, 0.5f, 1.5f, 1};

void SpawnTrail(const TrailLook& look, const float* pos, int size, int count) {
    if (!ParticlesOn() || pos == NULL) return;
    const int n = AddsFor(count);
    if (n == 0) return;
    D3DXVECTOR3 at(pos);
    if (look.bScatter) {
        const float dx = 2.0f * GetRandomFloat() - 1.0f;
        const float dy = 2.0f * GetRandomFloat() - 1.0f;
        at += D3DXVECTOR3(dx, dy, 1.0f);
    }
    const float f = static_cast<float>(size);
    EmitterDesc& e = StartRow(look.byCell, 1, ROW_DEPTH | ROW_FACE | ROW_ANGLE);
    SetLook(e, 30, 45, look.fSizeMin * f, look.fSizeMax * f, 0.02f, 0.05235f, 5, 10);
    SetScatter(e, look.fSpeedMin, look.fSpeedMax, look.fSpreadMin, look.fSpreadMax);
    e.m_vPos = at;
    e.m_vAccel = D3DXVECTOR3(0.0f, 0.0f, -look.fFall);
    SetColours(e, look.afStart, look.afEnd);
    for (int i = 0; i < n; ++i) {
        // Each particle rises at its own pace.
        e.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, 0.02f + 0.025f * GetRandomFloat());
        g_pEffectManager->AddEffect(&e);
    }
}

// count specks round a point, on one sideways orbit offset drawn for the call.
void SpawnGlitterAt(const D3DXVECTOR3& at, WORD count, const float* rgba) {
    const float o = 2.5f * GetRandomFloat() - 1.5f;
    EmitterDesc& e = StartRow(1, count, ROW_DEPTH | ROW_FACE | ROW_ADDITIVE | ROW_ORBIT);
    SetLook(e, 5, 20, 0.1f, 0.4f, -0.01f, 0.0f, 30, 10);
    e.m_vPos = at;
    e.m_vOrbitOffset = D3DXVECTOR3(o, o, 0.0f);
    SetColours(e, rgba, rgba);
    g_pEffectManager->AddEffect(&e);
}

}  // namespace

void ShowEffectHitNumber(const float* pos, int value) {
    if (g_pBillboard == NULL || pos == NULL) return;
    memset(&g_BillboardDesc, 0, sizeof g_BillboardDesc);
    BillboardDesc& d = g_BillboardDesc;
    d.m_bFaceCamera = 1;
    d.m_bFollow = 1;
    d.m_pvFollow = pos;
    d.m_vPos[2] = 1.0f;
    d.m_bSizeProgram = 1;
    d.m_byGlyphMode = 0;
    d.m_iValue = static_cast<WORD>(value);
    d.m_vVelocity[2] = 0.1f;
    d.m_iLifeMin = 60;
    d.m_iLifeMax = 60;
    d.m_iFadeIn = 0;
    d.m_iFadeOut = 30;
    d.m_fSizeMin = 4.0f;
    d.m_fSizeMax = 4.0f;
    memcpy(d.m_afColorStart, kWhite, sizeof d.m_afColorStart);
    memcpy(d.m_afColorEnd, kWhite, sizeof d.m_afColorEnd);
    // Shrinks from 4 to 1 as it rises.
    d.m_aSizeStep[0].m_iTest = 3;
    d.m_aSizeStep[0].m_fLimit = 1.0f;
    d.m_aSizeStep[0].m_fChange = -0.15f;
    g_pBillboard->Add(&d);
}

void SpawnMissileTrail(const float* pos, const float* vel, int count) { SpawnMissileSparks(s_TrailLook, pos, vel, count); }

void SpawnMissileImpactBurst(const float* pos, const float* vel, int count) {
    SpawnMissileSparks(s_BurstLook, pos, vel, count);
}

void SpawnRotatingFlare(WORD slot, int count) {
    // A heavy preset: only at the full particle setting.
    if (g_bEnableParticle != 1 || g_pEffectManager == NULL) return;
    const Actor* a = ActorInSlot(slot);
    if (a == NULL) return;
    const int n = AddsFor(count);

    EmitterDesc& e = StartRow(10, 1, ROW_DEPTH | ROW_ADDITIVE | ROW_CORNERS);
    SetLook(e, 30, 30, 0.0f, 0.0f, 0.0f, 0.0f, 10, 10);
    SetColours(e, kWhite, kWhite);
    for (int i = 0; i < n; ++i) {
        float jitter[3];
        for (int k = 0; k < 3; ++k) jitter[k] = (GetRandomFloat() - 0.5f) * 0.5f;
        e.m_vPos = D3DXVECTOR3(a->m_vAttach[0] + jitter[0], a->m_vAttach[1] + jitter[1], a->m_vAttach[2] + jitter[2]);

        const float ax = kFullTurn * GetRandomFloat();
        const float ay = kFullTurn * GetRandomFloat();
        const float az = kFullTurn * GetRandomFloat();
        D3DXMATRIX rx, ry, rz, m;
        D3DXMatrixRotationX(&rx, ax);
        D3DXMatrixRotationY(&ry, ay);
        D3DXMatrixRotationZ(&rz, az);
        D3DXMatrixMultiply(&m, &rx, &ry);
        D3DXMatrixMultiply(&m, &m, &rz);

        // A long thin wedge: wide at its far end L out, narrow near the centre.
        const float L = 16.0f + 5.0f * GetRandomFloat();
        const D3DXVECTOR3 local[4] = {D3DXVECTOR3(0.0f, L, 1.5f), D3DXVECTOR3(0.0f, 1.0f, 0.1f),
                                      D3DXVECTOR3(0.0f, L, -1.5f), D3DXVECTOR3(0.0f, 1.0f, -0.1f)};
        for (int k = 0; k < 4; ++k) D3DXVec3TransformCoord(&e.m_avCorner[k], &local[k], &m);

        const float da = (GetRandomFloat() - 0.5f) * 0.5f;
        const float db = (GetRandomFloat() - 0.5f) * 0.5f;
        e.m_vVelocity = D3DXVECTOR3(0.0f, da, db);
        // The far corners drift the same way again, so the wedge spreads as it moves.
        e.m_avCornerStep[0] = e.m_vVelocity;
        e.m_avCornerStep[2] = e.m_vVelocity;
        g_pEffectManager->AddEffect(&e);
    }
}

void SpawnRisingFountain(const float* pos, int count) {
    if (!ParticlesOn() || pos == NULL || count <= 0) return;
    static const float kColour[4] = {0.7f, 0.7f, 0.9f, 0.6f};
    EmitterDesc& e = StartRow(24, static_cast<WORD>(AddsFor(count)), ROW_DEPTH | ROW_FACE | ROW_ADDITIVE | ROW_ANGLE);
    SetLook(e, 10, 30, 0.5f, 2.0f, 0.0f, 0.05235f, 5, 5);
    SetScatter(e, 0.4f, 0.6f, 0.2f, 0.5f);
    e.m_vPos = D3DXVECTOR3(pos);
    e.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, 0.6f);
    e.m_vAccel = D3DXVECTOR3(0.0f, 0.0f, -0.05f);
    SetColours(e, kColour, kColour);
    g_pEffectManager->AddEffect(&e);
}

void SpawnSwirlSparks(const float* pos, int count) {
    if (!ParticlesOn() || pos == NULL) return;
    static const float kColour[4] = {0.6f, 0.6f, 1.0f, 0.3f};
    const int n = AddsFor(count);
    for (int i = 0; i < n; ++i) {
        const float speed = 0.08f + 0.2f * GetRandomFloat();
        D3DXMATRIX turn;
        D3DXMatrixRotationZ(&turn, kFullTurn * GetRandomFloat());
        D3DXVECTOR3 v(speed, 0.0f, 0.0f);
        D3DXVec3TransformCoord(&v, &v, &turn);
        // A small spark, then a larger one sent off at another angle at the same speed.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                D3DXMatrixRotationZ(&turn, kFullTurn * GetRandomFloat());
                D3DXVec3TransformCoord(&v, &v, &turn);
            }
            EmitterDesc& e = StartRow(pass == 0 ? 5 : 8, 1, ROW_FACE | ROW_ADDITIVE | ROW_ANGLE);
            if (pass == 0) {
                SetLook(e, 10, 20, 1.0f, 2.0f, -0.02f, 0.026175f, 5, 5);
                SetScatter(e, 0.01f, 0.05f, 0.5f, 1.0f);
            } else {
                SetLook(e, 10, 20, 1.5f, 2.0f, 0.0f, 0.026175f, 5, 5);
                SetScatter(e, 0.05f, 0.15f, 0.5f, 1.0f);
            }
            e.m_vPos = D3DXVECTOR3(pos);
            e.m_vVelocity = v;
            SetColours(e, kColour, kColour);
            g_pEffectManager->AddEffect(&e);
        }
    }
}

void SpawnStatusAura(const float* pos, float dist, const float* rgba) {
    // The plain aura stands over the point; the distance is the aimed aura's.
    (void)dist;
    if (!ParticlesOn() || pos == NULL || rgba == NULL) return;
    EmitterDesc& e = AuraDesc(pos, rgba, 0.3f);
    e.m_vOrbitOffset = D3DXVECTOR3(0.0f, 0.0f, 0.8f);
    g_pEffectManager->AddEffect(&e);
}

void SpawnStatusAuraAimed(const float* pos, float dist, const float* rgba) {
    if (!ParticlesOn() || pos == NULL || rgba == NULL) return;
    EmitterDesc& e = AuraDesc(pos, rgba, 0.2f);
    // Toward the eye; an eye in the point itself gives no direction (and no division by zero).
    D3DXVECTOR3 toEye = g_vCameraEye - D3DXVECTOR3(pos);
    D3DXVec3Normalize(&toEye, &toEye);
    const D3DXVECTOR3 o = toEye * (dist + 0.1f * GetRandomFloat());
    e.m_vOrbitOffset = o + D3DXVECTOR3(0.0f, 0.0f, 1.0f);
    e.m_vOrbitGrowth = o * 0.001f;
    g_pEffectManager->AddEffect(&e);
}

void SpawnStatusSmoke(const float* pos, int size, int count) { SpawnTrail(s_SmokeLook, pos, size, count); }
void SpawnStatusSparkle(const float* pos, int size, int count) { SpawnTrail(s_SparkleLook, pos, size, count); }
void SpawnStatusStars(const float* pos, int size, int count) { SpawnTrail(s_StarsLook, pos, size, count); }
void SpawnStatusDust(const float* pos, int size, int count) { SpawnTrail(s_DustLook, pos, size, count); }
void SpawnStatusMist(const float* pos, int size, int count) { SpawnTrail(s_MistLook, pos, size, count); }

void SpawnStatusGlitterSmall(const float* pos, WORD count, const float* rgba) {
    if (!ParticlesOn() || pos == NULL || rgba == NULL || count == 0) return;
    SpawnGlitterAt(D3DXVECTOR3(pos[0], pos[1], pos[2] + 2.0f), count, rgba);
}

void SpawnStatusGlitter(const float* pos, WORD count, const float* rgba) {
    if (!ParticlesOn() || pos == NULL || rgba == NULL || count == 0) return;
    const float dx = 6.0f * GetRandomFloat() - 3.0f;
    SpawnGlitterAt(D3DXVECTOR3(pos[0] + dx, pos[1], pos[2] + 1.0f), count, rgba);
}
