// The skill-effect particle presets. Each clears the one shared description, fills its row and
// hands it to the effect manager, which copies it at once; a preset with several emissions
// either clears again or changes only what differs before the next add. Random values are drawn
// one statement at a time so that their order is fixed.
#include "effects/SkillParticles.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "common/Random.h"
#include "common/Settings.h"
#include "effects/ParticlePresets.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Colour.h"
#include "engine/graphics/Particles.h"
#include "engine/graphics/Terrain.h"
#include "engine/graphics/UITextures.h"
#include "world/Actors.h"
#include "world/SpriteSets.h"

namespace {

const float kOneDegree = 0.01745f;
const float kHalfTurn = 3.14159f;
const float kFullTurn = 6.28319f;
// A quarter turn about y lays a quad that stands on its x axis flat on the ground.
const float kQuarterTurn = 1.5705f;
// The chain lightning's kind, whose sprite set the cast flash draws with.
const int kChainLightningKind = 67;
// Frames of that set's first layer the flash picks from.
const int kFlashFrames = 8;

// The flags of a table row.
enum : unsigned {
    kD1 = 1u << 0,    // depth-tested
    kF = 1u << 1,     // faces the camera
    kA = 1u << 2,     // additive
    kB = 1u << 3,     // bounces
    kR = 1u << 4,     // random start angle
    kM = 1u << 5,     // placed through the matrix
    kCn = 1u << 6,    // explicit corners
    kCnM = 1u << 7,   // moving corners
    kO = 1u << 8,     // orbits
    kFl = 1u << 9,    // flickers
    kUV = 1u << 10,   // explicit texture coordinates
};

// The gate every preset here has: particles enabled and a particle system to take them.
bool ParticlesOn() { return g_bEnableParticle != 0 && g_pEffectManager != NULL; }

// More particles than the system's slots never fit: a count is held to that.
int HeldCount(int n) {
    if (n <= 0) return 0;
    return n < MAX_PARTICLES ? n : MAX_PARTICLES;
}

// The gate and the count of a counted preset: false when it emits nothing.
bool Ready(int count, int* n) {
    if (!ParticlesOn()) return false;
    *n = HeldCount(count);
    return *n > 0;
}

EmitterDesc& ClearDesc() {
    memset(&g_EmitterDesc, 0, sizeof g_EmitterDesc);
    return g_EmitterDesc;
}

void AddDesc() { g_pEffectManager->AddEffect(&g_EmitterDesc); }

void SetFlags(EmitterDesc& e, unsigned f) {
    e.m_byDepthMode = (f & kD1) ? 1 : 0;
    e.m_bFaceCamera = (f & kF) ? 1 : 0;
    e.m_bAdditive = (f & kA) ? 1 : 0;
    e.m_bBounce = (f & kB) ? 1 : 0;
    e.m_bRandomAngle = (f & kR) ? 1 : 0;
    e.m_bApplyMatrix = (f & kM) ? 1 : 0;
    e.m_bCorners = (f & kCn) ? 1 : 0;
    e.m_bMoveCorners = (f & kCnM) ? 1 : 0;
    e.m_bOrbit = (f & kO) ? 1 : 0;
    e.m_bFlicker = (f & kFl) ? 1 : 0;
    e.m_bTexCoords = (f & kUV) ? 1 : 0;
}

// The columns every row has: cell, count, life, half-size range and step, spin, fades.
void SetRow(EmitterDesc& e, unsigned flags, BYTE cell, int count, int lifeMin, int lifeMax, float sizeMin,
            float sizeMax, float sizeStep, float spin, int fadeIn, int fadeOut) {
    SetFlags(e, flags);
    e.m_byFrame = cell;
    e.m_wCount = static_cast<WORD>(count);
    e.m_iLifeMin = lifeMin;
    e.m_iLifeMax = lifeMax;
    e.m_fSizeMin = sizeMin;
    e.m_fSizeMax = sizeMax;
    e.m_fSizeStep = sizeStep;
    e.m_fSpin = spin;
    e.m_iFadeIn = fadeIn;
    e.m_iFadeOut = fadeOut;
}

void SetColour(float* c, float r, float g, float b, float a) {
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
}

// One colour from start to end.
void SetColours(EmitterDesc& e, float r, float g, float b, float a) {
    SetColour(e.m_afColorStart, r, g, b, a);
    SetColour(e.m_afColorEnd, r, g, b, a);
}

void SetTrail(EmitterDesc& e, BYTE length, float size, float sizeStep, float alpha, float alphaStep) {
    e.m_byTrailLength = length;
    e.m_fTrailSize = size;
    e.m_fTrailSizeStep = sizeStep;
    e.m_fTrailAlpha = alpha;
    e.m_fTrailAlphaStep = alphaStep;
}

D3DXVECTOR3 Vec(const float* p) { return D3DXVECTOR3(p[0], p[1], p[2]); }

D3DXVECTOR3 Turned(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}

// The turn about x, then y, then z.
D3DXMATRIX RotationXYZ(float x, float y, float z) {
    D3DXMATRIX rx, ry, rz, r;
    D3DXMatrixRotationX(&rx, x);
    D3DXMatrixRotationY(&ry, y);
    D3DXMatrixRotationZ(&rz, z);
    D3DXMatrixMultiply(&r, &rx, &ry);
    D3DXMatrixMultiply(&r, &r, &rz);
    return r;
}

// v turned about z by an angle.
D3DXVECTOR3 TurnedZ(const D3DXVECTOR3& v, float angle) {
    D3DXMATRIX m;
    D3DXMatrixRotationZ(&m, angle);
    return Turned(v, m);
}

// A flat square on the ground that widens by step on every side each frame.
void FillGroundShockwave(EmitterDesc& e, const float* pos, float step) {
    SetFlags(e, kM | kA | kCn | kCnM | kR);
    e.m_byFrame = 9;
    e.m_wCount = 1;
    e.m_vPos = Vec(pos);
    D3DXMatrixRotationY(&e.m_matTransform, -kQuarterTurn);
    static const float kSide[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    for (int k = 0; k < 4; ++k) {
        e.m_avCorner[k] = D3DXVECTOR3(0.2f, kSide[k][0], kSide[k][1]);
        e.m_avCornerStep[k] = D3DXVECTOR3(0.0f, kSide[k][0] * step, kSide[k][1] * step);
    }
    e.m_fSpin = kOneDegree;
    e.m_iFadeIn = 1;
    e.m_iFadeOut = 15;
}

// Orange glow puffs of the given sizes.
void SpawnGlowPuffSized(const float* pos, int count, float sizeMin, float sizeMax, float sizeStep) {
    int n = 0;
    if (!Ready(count, &n)) return;
    EmitterDesc& e = ClearDesc();
    SetRow(e, kF | kA | kR, 4, n, 20, 35, sizeMin, sizeMax, sizeStep, kOneDegree, 5, 8);
    SetColours(e, 1.0f, 0.6f, 0.3f, 1.0f);
    e.m_vPos = Vec(pos);
    e.m_fSpeedMin = 0.05f;
    e.m_fSpeedMax = 0.15f;
    e.m_fSpreadMin = 1.5f;
    e.m_fSpreadMax = 2.0f;
    AddDesc();
}

// Green sparkles that sink, one add each; where each starts is the caller's.
template <typename Place>
void SpawnBuffSparkles(int count, float sizeMin, float sizeMax, Place place) {
    int n = 0;
    if (!Ready(count, &n)) return;
    EmitterDesc& e = ClearDesc();
    const float spin = (GetRandomFloat() + 1.0f) * kOneDegree;
    SetRow(e, kD1 | kF | kA | kR, 1, 1, 60, 100, sizeMin, sizeMax, 0.0f, spin, 10, 10);
    SetColours(e, 0.5f, 1.0f, 0.5f, 0.7f);
    e.m_fSpeedMin = 0.02f;
    e.m_fSpeedMax = 0.07f;
    e.m_iDelay = 10;
    for (int i = 0; i < n; ++i) {
        e.m_vPos = place();
        const float r = GetRandomFloat();
        e.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, -0.1f - 0.1f * r);
        AddDesc();
    }
}

// The largest turn per frame of a needle that has distance to go.
float NeedleMaxTurn(float distance) {
    if (distance < 5.0f) return 1.047f;
    if (distance < 10.0f) return 0.2792f;
    if (distance < 20.0f) return 0.1745f;
    return 0.08725f;
}

// The puffs a needle sheds and the splash of its heads, stored in the emitter table; the ten
// puff copies and the splash, or -1 where the table had no room.
void StoreNeedleEmitters(const float* to, int* puffs, int* splash) {
    EmitterDesc& a = ClearDesc();
    SetRow(a, kF | kA | kD1 | kR, 8, 2, 20, 30, 1.5f, 2.0f, 0.0f, 0.05235f, 5, 5);
    a.m_bInheritVelocity = 1;
    a.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, -0.1f);
    a.m_fSpeedMin = 0.05f;
    a.m_fSpeedMax = 0.15f;
    a.m_fSpreadMin = 0.5f;
    a.m_fSpreadMax = 1.0f;
    SetColours(a, 0.6f, 0.6f, 1.0f, 0.3f);
    a.m_fInheritScale = 0.1f;
    for (int k = 0; k < MAX_PARTICLE_KEYS; ++k)
        puffs[k] = g_pEffectManager->AddEmitter(&a, static_cast<WORD>(50 + 5 * k));

    EmitterDesc& b = ClearDesc();
    SetRow(b, kF | kA | kD1 | kB | kR, 8, 5, 20, 30, 3.0f, 4.5f, 0.0f, 0.026175f, 5, 5);
    b.m_bInheritVelocity = 1;
    b.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, -0.1f);
    b.m_fSpeedMin = 0.2f;
    b.m_fSpeedMax = 0.35f;
    b.m_fSpreadMin = 0.5f;
    b.m_fSpreadMax = 1.0f;
    SetColours(b, 0.6f, 0.6f, 1.0f, 0.3f);
    // A splash particle that reaches the height is thrown far below the ground.
    b.m_fBounce = -50.0f;
    b.m_fFloorZ = to[2] - 2.0f;
    b.m_fDamping = 0.98f;
    b.m_fInheritScale = 0.2f;
    *splash = g_pEffectManager->AddEmitter(&b, 220);
}

// The texture of the chain lightning's set, or null while it is not loaded.
IDirect3DTexture8* FlashTexture(int* set) {
    *set = g_EffectKinds[kChainLightningKind].m_iSpriteSet;
    if (*set < 0 || *set >= EFFECT_SETS) return NULL;
    if (g_apEffectSetIndex[*set] == NULL || g_apEffectSetFrames[*set] == NULL) return NULL;
    const int tex = g_aiEffectSetTex[*set];
    if (g_pUITextures == NULL || tex <= 0 || tex >= UI_TEXTURE_SLOTS) return NULL;
    return g_pUITextures->m_apTexture[tex];
}

// The quads of one lightning strike of the ground ring: a bolt from the sky point s to the
// ground point g in the two colours.
void SpawnStrike(int delay, const D3DXVECTOR3& s, const D3DXVECTOR3& g, float angle, const float* dark,
                 const float* bright) {
    struct Half {
        D3DXVECTOR3 v;
        const float* colour;
    };
    const Half halves[4] = {
        {TurnedZ(D3DXVECTOR3(0.0f, 1.2f, 0.0f), angle), dark},
        {TurnedZ(D3DXVECTOR3(0.0f, 0.8f, 0.0f), angle), bright},
        {TurnedZ(D3DXVECTOR3(1.2f, 0.0f, 0.0f), angle), dark},
        {TurnedZ(D3DXVECTOR3(0.8f, 0.0f, 0.0f), angle), bright},
    };
    const D3DXVECTOR3 down = (g - s) * 0.1f;
    const D3DXVECTOR3 zero(0.0f, 0.0f, 0.0f);

    // Phase one: the lower edge runs from the sky to the ground in ten frames. Corners are kept
    // about the sky point, which is the particle's position.
    EmitterDesc& e = ClearDesc();
    SetRow(e, kA | kCn | kCnM, 32, 1, 10, 10, 0.0f, 0.0f, 0.0f, 0.0f, 5, 0);
    e.m_vPos = s;
    e.m_iDelay = delay;
    for (const Half& h : halves) {
        memcpy(e.m_afColorStart, h.colour, sizeof e.m_afColorStart);
        memcpy(e.m_afColorEnd, h.colour, sizeof e.m_afColorEnd);
        e.m_avCorner[0] = e.m_avCorner[2] = h.v;
        e.m_avCorner[1] = e.m_avCorner[3] = -h.v;
        e.m_avCornerStep[0] = e.m_avCornerStep[1] = zero;
        e.m_avCornerStep[2] = e.m_avCornerStep[3] = down;
        AddDesc();
    }

    // Phase two: the whole bolt, widening as it fades.
    e.m_iDelay = delay + 9;
    e.m_iLifeMin = e.m_iLifeMax = 20;
    e.m_iFadeIn = 0;
    e.m_iFadeOut = 10;
    const D3DXVECTOR3 foot = g - s;
    for (const Half& h : halves) {
        memcpy(e.m_afColorStart, h.colour, sizeof e.m_afColorStart);
        memcpy(e.m_afColorEnd, h.colour, sizeof e.m_afColorEnd);
        D3DXVECTOR3 out;
        D3DXVec3Normalize(&out, &h.v);
        out *= 0.05f;
        e.m_avCorner[0] = h.v;
        e.m_avCorner[1] = -h.v;
        e.m_avCorner[2] = foot + h.v;
        e.m_avCorner[3] = foot - h.v;
        e.m_avCornerStep[0] = e.m_avCornerStep[2] = out;
        e.m_avCornerStep[1] = e.m_avCornerStep[3] = -out;
        AddDesc();
    }

    // Two flat flashes where it strikes.
    EmitterDesc& f = ClearDesc();
    SetRow(f, kM | kA, 0, 1, 20, 20, 0.0f, 0.0f, 1.5f, 0.0f, 0, 5);
    D3DXMatrixRotationY(&f.m_matTransform, kQuarterTurn);
    f.m_vPos = g;
    f.m_iDelay = delay + 9;
    memcpy(f.m_afColorStart, dark, sizeof f.m_afColorStart);
    memcpy(f.m_afColorEnd, dark, sizeof f.m_afColorEnd);
    AddDesc();
    f.m_iLifeMin = f.m_iLifeMax = 15;
    f.m_iDelay = delay + 14;
    memcpy(f.m_afColorStart, bright, sizeof f.m_afColorStart);
    memcpy(f.m_afColorEnd, bright, sizeof f.m_afColorEnd);
    AddDesc();
}

}  // namespace

bool EffectSetFrameCoords(int set, int frame, float* uv) {
    if (set < 0 || set >= EFFECT_SETS) return false;
    const SpriteFrame* f = GetSpriteSetFrame(g_apEffectSetIndex[set], g_apEffectSetFrames[set], SPRITE_ENTRIES_EFFECT,
                                             EffectSpriteEntry(0, frame));
    const float w = g_afEffectSetTexW[set], h = g_afEffectSetTexH[set];
    if (f == NULL || w == 0.0f || h == 0.0f) return false;
    const float l = f->m_fLeft / w, r = f->m_fRight / w, t = f->m_fTop / h, b = f->m_fBottom / h;
    const float c[8] = {l, t, l, b, r, t, r, b};
    memcpy(uv, c, sizeof c);
    return true;
}

void SpawnAnthemCastParticles(const float* pos, int count) {
    int n = 0;
    if (!Ready(count, &n)) return;
    EmitterDesc& e = ClearDesc();
    const float spin = (GetRandomFloat() + 1.0f) * kOneDegree;
    SetRow(e, kD1 | kF | kA | kR, 28, n, 30, 50, 0.5f, 1.5f, 0.0f, spin, 5, 10);
    SetColours(e, 1.0f, 1.0f, 1.0f, 0.5f);
    e.m_vPos = Vec(pos);
    e.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, -0.05f);
    e.m_fSpeedMin = 0.1f;
    e.m_fSpeedMax = 0.15f;
    e.m_iDelay = 10;
    AddDesc();
}

void SpawnBuffCastParticles(const float* pos, WORD count) {
    const D3DXVECTOR3 at = Vec(pos);
    SpawnBuffSparkles(count, 0.1f, 0.3f, [&at]() {
        const float r = GetRandomFloat();
        return D3DXVECTOR3(at.x, at.y, at.z + 8.0f * r);
    });
}

void SpawnBuffAuraParticles(const float* pos, WORD count) {
    // All of them in front of the point, toward the camera.
    SpawnBuffSparkles(count, 0.2f, 0.6f, [pos]() { return TowardCamera(pos, 4.0f); });
}

void SpawnContinuousMagicSparks(const float* pos, int count) {
    int n = 0;
    if (!Ready(count, &n)) return;
    EmitterDesc& e = ClearDesc();
    SetRow(e, kD1 | kF | kA | kB | kR, 22, n, 30, 50, 1.0f, 3.0f, 0.0f, 0.1745f, 2, 5);
    SetColours(e, 0.4f, 0.6f, 1.0f, 1.0f);
    e.m_vPos = Vec(pos);
    e.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, 0.4f);
    e.m_vAccel = D3DXVECTOR3(0.0f, 0.0f, -0.03f);
    e.m_fSpeedMin = 0.3f;
    e.m_fSpeedMax = 0.6f;
    e.m_fSpreadMin = 0.5f;
    e.m_fSpreadMax = 1.0f;
    e.m_fBounce = -0.01f;
    e.m_fFloorZ = pos[2] + 0.5f;
    AddDesc();
}

void SpawnKikusyoTrail(WORD slot, int count, int size) {
    int n = 0;
    const Actor* a = ActorInSlot(slot);
    if (a == NULL || !Ready(count, &n)) return;
    EmitterDesc& e = ClearDesc();
    const float l = static_cast<float>(size);
    SetRow(e, kD1 | kF | kA | kR, 0, 1, 0, 0, l + 3.0f, l + 5.0f, -0.1f, kOneDegree, 0, 2);
    SetColours(e, 124.0f / 255.0f, 246.0f / 255.0f, 56.0f / 255.0f, 1.0f);
    SetTrail(e, 5, 0.0f, -0.2f, -0.5f, -0.05f);
    e.m_vPos = Vec(a->m_vBasePos);
    for (int i = 0; i < n; ++i) {
        const int m = GetRandomBelow(14);
        const float speed = static_cast<float>(m + 14) / 20.0f + 0.5f;
        const float ax = GetRandomFloat() * kFullTurn;
        const float ay = GetRandomFloat() * kFullTurn;
        const float az = GetRandomFloat() * kFullTurn;
        D3DXVECTOR3 v = Turned(D3DXVECTOR3(speed, 0.0f, 0.0f), RotationXYZ(ax, ay, az));
        // Never downward into the ground.
        if (v.z < 0.0f) v = -v;
        // The spark slows evenly and comes to rest as its life ends (m + 14 is never 0).
        e.m_vVelocity = v;
        e.m_vAccel = -v / static_cast<float>(m + 14);
        e.m_iLifeMin = e.m_iLifeMax = m + 14;
        AddDesc();
    }
}

void SpawnFountainTrails(WORD slot, int count, int level) {
    int n = 0;
    const Actor* a = ActorInSlot(slot);
    if (a == NULL || !Ready(count, &n)) return;
    EmitterDesc& e = ClearDesc();
    const float l = static_cast<float>(level);
    SetRow(e, kD1 | kF | kA | kB | kR, 2, 1, 60, 100, (l + 10.0f) * 0.1f, (l + 15.0f) * 0.1f, -0.01f, 0.1396f, 5, 5);
    SetTrail(e, 20, 0.0f, -0.15f, -0.2f, -0.01f);
    e.m_vPos = Vec(a->m_vBasePos);
    e.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, 0.7f);
    e.m_vAccel = D3DXVECTOR3(0.0f, 0.0f, -0.04f);
    e.m_fSpeedMin = 0.3f;
    e.m_fSpeedMax = 0.6f;
    e.m_fSpreadMin = 0.2f;
    e.m_fSpreadMax = 0.5f;
    e.m_fBounce = -0.01f;
    e.m_fFloorZ = a->m_vBasePos[2];
    for (int i = 0; i < n; ++i) {
        for (float* c : {e.m_afColorStart, e.m_afColorEnd}) {
            const float hue = 360.0f * GetRandomFloat();
            const float value = 0.8f + 0.2f * GetRandomFloat();
            HsvToRgb(hue, 1.0f, value, &c[0], &c[1], &c[2]);
            c[3] = 0.7f;
        }
        AddDesc();
    }
}

void SpawnGlowPuff(const float* pos, int count) { SpawnGlowPuffSized(pos, count, 2.0f, 4.0f, 0.03f); }

void SpawnGlowPuffSmall(const float* pos, int count) { SpawnGlowPuffSized(pos, count, 1.0f, 2.0f, 0.02f); }

void SpawnMagicDescendingLights(const float* pos, int count) {
    int n = 0;
    if (!Ready(count, &n)) return;
    EmitterDesc& e = ClearDesc();
    SetRow(e, kD1 | kF | kA | kR, 31, 1, 45, 60, 2.0f, 5.0f, 0.0f, 0.1745f, 10, 10);
    SetColours(e, 1.0f, 1.0f, 1.0f, 1.0f);
    e.m_vPos = D3DXVECTOR3(pos[0], pos[1], pos[2] + 10.0f);
    e.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, -0.2f);
    e.m_fSpeedMin = 0.05f;
    e.m_fSpeedMax = 0.2f;
    e.m_fSpreadMin = 1.0f;
    e.m_fSpreadMax = 5.0f;
    for (int k = 0; k < n; ++k) {
        e.m_iDelay = 20 + 6 * k;
        AddDesc();
    }
}

void SpawnSkillHitSparks(const float* pos, int count, float scale) {
    int n = 0;
    if (!Ready(count, &n)) return;
    EmitterDesc& e = ClearDesc();
    SetRow(e, kD1 | kF | kO | kR, 28, 1, 40, 60, 0.5f, 1.0f, -0.01f, 0.26175f, 5, 10);
    SetColours(e, 1.0f, 1.0f, 1.0f, 0.8f);
    e.m_vPos = Vec(pos);
    e.m_vAccel = D3DXVECTOR3(0.0f, 0.0f, -0.02f);
    e.m_vOrbitSpin = D3DXVECTOR3(0.0f, 0.0f, 0.05235f);
    for (int i = 0; i < n; ++i) {
        const float lift = GetRandomFloat();
        const float offset = GetRandomFloat();
        const float growth = GetRandomFloat();
        const float angle = GetRandomFloat();
        e.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, 0.7f + 0.7f * lift);
        e.m_vOrbitOffset = D3DXVECTOR3(1.0f + 5.0f * offset + scale, 0.0f, 0.0f);
        e.m_vOrbitGrowth = D3DXVECTOR3(growth + 0.1f + scale / 10.0f, 0.0f, 0.0f);
        e.m_vOrbitAngle = D3DXVECTOR3(0.0f, 0.0f, kFullTurn * angle);
        AddDesc();
    }
}

void SpawnMeteoriteShockwave(const float* pos) {
    if (!ParticlesOn()) return;
    EmitterDesc& e = ClearDesc();
    FillGroundShockwave(e, pos, 0.6f);
    e.m_iLifeMin = e.m_iLifeMax = 40;
    SetColours(e, 0.5f, 0.5f, 0.2f, 0.8f);
    AddDesc();
}

void SpawnSpiralTrails(const float* from, const float* to, int level) {
    if (!ParticlesOn()) return;
    const float dx = to[0] - from[0], dy = to[1] - from[1], dz = to[2] - from[2];
    const float d = std::sqrt(dx * dx + dy * dy);
    const float yaw = Angle2D(dx, dy);
    // With the target straight above or below there is no slope to climb: the trails run level.
    const float slope = d > 0.0f ? dz / d : 0.0f;
    const D3DXVECTOR3 v = TurnedZ(D3DXVECTOR3(1.5f, 0.0f, slope), yaw);
    const float l = static_cast<float>(level);
    const float size = (2.0f * l + 10.0f) * 0.1f;

    EmitterDesc& head = ClearDesc();
    SetRow(head, kD1 | kF | kA | kR, 4, 5, 45, 45, size, size, 0.0f, 0.1745f, 5, 10);
    SetColours(head, 1.0f, 0.6f, 0.3f, 1.0f);
    SetTrail(head, 20, 0.5f + 0.05f * l, -0.2f, 0.0f, -0.05f);
    head.m_vPos = Vec(from);
    head.m_vVelocity = v;
    AddDesc();

    // The puffs the heads shed to both sides as they pass.
    EmitterDesc& e = ClearDesc();
    SetRow(e, kD1 | kF | kA | kR, 4, 2, 35, 55, size, (2.0f * l + 20.0f) * 0.1f, 0.0f, kOneDegree, 5, 10);
    SetColours(e, 1.0f, 0.6f, 0.3f, 1.0f);
    e.m_fSpeedMin = 0.03f;
    e.m_fSpeedMax = 0.08f;
    const D3DXVECTOR3 side = TurnedZ(D3DXVECTOR3(0.0f, 0.1f, 0.0f), yaw);
    for (int i = 0; i < 45; ++i) {
        e.m_vPos = Vec(from) + v * static_cast<float>(i) - D3DXVECTOR3(0.0f, 0.0f, 4.0f);
        e.m_iDelay = i;
        e.m_vVelocity = side;
        AddDesc();
        e.m_vVelocity = -side;
        AddDesc();
    }
}

void SpawnIceNeedleEffect(const float* from, const float* to, int n) {
    if (!ParticlesOn() || n <= 0) return;
    // The angle table has room for MAX_ICE_NEEDLES; a larger count (the skill level) sends that many.
    if (n > MAX_ICE_NEEDLES) n = MAX_ICE_NEEDLES;
    const float dx = to[0] - from[0], dy = to[1] - from[1], dz = to[2] - from[2];
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A target at the caster's own point gives the needles no way to go.
    if (distance == 0.0f) return;

    // Roll angles spread evenly over a half turn, then shuffled.
    float angles[MAX_ICE_NEEDLES];
    const float step = kHalfTurn / static_cast<float>(n);
    for (int i = 0; i < n; ++i) angles[i] = step * 0.5f + static_cast<float>(i) * step;
    for (int s = 0; s < 2 * n; ++s) {
        const int a = GetRandomBelow(n);
        const int b = GetRandomBelow(n);
        if (a == b) continue;
        const float t = angles[a];
        angles[a] = angles[b];
        angles[b] = t;
    }

    const float yaw = Angle2D(dx, dy);
    const float pitch = Angle2D(distance, -dz);
    for (int i = 0; i < n; ++i) {
        int puffs[MAX_PARTICLE_KEYS];
        int splash = -1;
        StoreNeedleEmitters(to, puffs, &splash);

        const D3DXMATRIX frame = RotationXYZ(angles[i], pitch, yaw);
        // It starts backward and sideways, then steers round onto the target.
        const float speed = 1.5f + 0.5f * GetRandomFloat();
        const float turn = GetRandomFloat() * kHalfTurn;
        D3DXVECTOR3 v = TurnedZ(D3DXVECTOR3(speed, 0.0f, 0.0f), turn);
        if (v.x > 0.0f) v.x = -v.x;

        // The body: two crossed streaks.
        EmitterDesc& e = ClearDesc();
        SetRow(e, kM | kA | kCn, 32, 1, 200, 200, 0.0f, 0.0f, 0.0f, 0.0f, 0, 2);
        e.m_bSteer = 1;
        e.m_bStopWhenAligned = 1;
        e.m_bDieAtTarget = 1;
        e.m_bStreak = 1;
        SetTrail(e, 30, 0.0f, 0.0f, 0.0f, -0.033f);
        e.m_iDelay = 3 * i;
        e.m_vPos = Vec(from);
        e.m_vVelocity = v;
        SetColours(e, 0.6f, 0.6f, 1.0f, 1.0f);
        e.m_matTransform = frame;
        for (int k = 0; k < 4; ++k) e.m_avCorner[k] = D3DXVECTOR3(0.0f, 0.0f, k % 2 == 0 ? 0.5f : -0.5f);
        e.m_fSteerTargetX = distance;
        e.m_iSteerPeriod = 0;
        e.m_iSteerDelay = 5 + GetRandomBelow(10);
        e.m_fMaxTurn = NeedleMaxTurn(distance);
        e.m_vSteerAngle = D3DXVECTOR3(angles[i], pitch, yaw);
        AddDesc();

        // The second streak sheds the stored puffs along the way.
        e.m_iKeyCount = MAX_PARTICLE_KEYS;
        for (int k = 0; k < MAX_PARTICLE_KEYS; ++k) {
            e.m_aiKeyAge[k] = 10 + 5 * k + GetRandomBelow(10);
            e.m_aiKeyEmitter[k] = puffs[k];
        }
        for (int k = 0; k < 4; ++k) e.m_avCorner[k] = D3DXVECTOR3(0.0f, k % 2 == 0 ? 0.5f : -0.5f, 0.0f);
        AddDesc();

        // Three flickering heads on the same course that burst into the splash at the target.
        e.m_bApplyMatrix = 0;
        e.m_bFaceCamera = 1;
        e.m_bCorners = 0;
        e.m_bStreak = 0;
        e.m_bFlicker = 1;
        e.m_bRandomAngle = 1;
        e.m_byFrame = 0;
        e.m_byTrailLength = 0;
        e.m_wCount = 3;
        e.m_fSizeMin = 3.5f;
        e.m_fSizeMax = 4.5f;
        e.m_fSpin = 0.026175f;
        e.m_iKeyCount = 0;
        e.m_iDeathEmitter = splash;
        AddDesc();
    }
}

void SpawnStarBurst(const float* pos, int level) {
    // The burst is the same at every level.
    (void)level;
    if (!ParticlesOn()) return;
    const D3DXVECTOR3 at = Vec(pos);

    // A small glow at the centre that swells while the sparks gather.
    EmitterDesc& e1 = ClearDesc();
    SetRow(e1, kD1 | kF | kA | kR, 0, 2, 40, 40, 0.1f, 0.1f, 0.4f, 0.05235f, 5, 5);
    SetColours(e1, 1.0f, 0.6f, 0.6f, 1.0f);
    e1.m_vPos = at;
    e1.m_iDelay = 30;
    AddDesc();

    // Forty sparks that converge on the centre.
    EmitterDesc& e2 = ClearDesc();
    SetRow(e2, kD1 | kF | kA | kFl | kR, 0, 1, 30, 30, 1.5f, 3.0f, -0.03f, 0.05235f, 5, 5);
    SetColours(e2, 1.0f, 1.0f, 0.6f, 1.0f);
    for (int i = 0; i < 40; ++i) {
        const float length = 0.75f + 0.5f * GetRandomFloat();
        const float az = kHalfTurn * GetRandomFloat();
        const float ax = kHalfTurn * GetRandomFloat();
        D3DXMATRIX rz, rx, r;
        D3DXMatrixRotationZ(&rz, az);
        D3DXMatrixRotationX(&rx, ax);
        D3DXMatrixMultiply(&r, &rz, &rx);
        const D3DXVECTOR3 d = Turned(D3DXVECTOR3(length, 0.0f, 0.0f), r);
        e2.m_vPos = at + d * 30.0f;
        e2.m_vVelocity = -d;
        e2.m_iDelay = i;
        AddDesc();
    }

    // Forty stars that spread out on one turning circle.
    EmitterDesc& e3 = ClearDesc();
    SetRow(e3, kD1 | kF | kA | kO | kR, 0, 1, 30, 45, 2.0f, 4.5f, 0.03f, 0.05235f, 5, 5);
    SetColours(e3, 1.0f, 1.0f, 0.6f, 1.0f);
    e3.m_vPos = at;
    e3.m_iDelay = 60;
    const int turn3 = GetRandomBelow(10);
    e3.m_vOrbitSpin = D3DXVECTOR3(0.0f, 0.0f, -static_cast<float>(turn3 + 5) * kOneDegree);
    for (int i = 0; i < 40; ++i) {
        const float lift = GetRandomFloat();
        const float growth = GetRandomFloat();
        const float angle = GetRandomFloat();
        e3.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, (lift - 0.5f) * 14.0f);
        e3.m_vOrbitGrowth = D3DXVECTOR3(0.1f + 0.5f * growth, 0.0f, 0.0f);
        e3.m_vOrbitAngle = D3DXVECTOR3(0.0f, 0.0f, kFullTurn * angle);
        AddDesc();
    }

    // Twenty large glows that rise while they circle.
    EmitterDesc& e4 = ClearDesc();
    SetRow(e4, kD1 | kF | kA | kO | kR, 4, 1, 45, 65, 4.5f, 9.0f, -0.03f, kOneDegree, 3, 8);
    SetColours(e4, 1.0f, 0.6f, 0.3f, 1.0f);
    e4.m_vPos = at;
    e4.m_vAccel = D3DXVECTOR3(0.0f, 0.0f, 0.004f);
    e4.m_fSpreadMin = 0.2f;
    e4.m_fSpreadMax = 0.7f;
    e4.m_iDelay = 65;
    e4.m_fDamping = 0.99f;
    for (int i = 0; i < 20; ++i) {
        const float lift = GetRandomFloat();
        const int turn = GetRandomBelow(7);
        const float offset = GetRandomFloat();
        const float growth = GetRandomFloat();
        const float angle = GetRandomFloat();
        e4.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, 0.5f * lift);
        e4.m_vOrbitSpin = D3DXVECTOR3(0.0f, 0.0f, -static_cast<float>(turn + 3) * kOneDegree);
        e4.m_vOrbitOffset = D3DXVECTOR3(1.0f + 5.0f * offset, 0.0f, 0.0f);
        e4.m_vOrbitGrowth = D3DXVECTOR3(0.05f + 0.5f * growth, 0.0f, 0.0f);
        e4.m_vOrbitAngle = D3DXVECTOR3(0.0f, 0.0f, kFullTurn * angle);
        AddDesc();
    }

    // Twenty small glows with trails on wider circles.
    EmitterDesc& e5 = ClearDesc();
    SetRow(e5, kD1 | kF | kA | kO | kR, 4, 1, 45, 55, 1.5f, 2.0f, 0.0f, 0.26175f, 3, 8);
    SetColour(e5.m_afColorStart, 1.0f, 0.6f, 0.3f, 1.0f);
    SetColour(e5.m_afColorEnd, 1.0f, 0.6f, 0.3f, 0.5f);
    SetTrail(e5, 10, 0.0f, 0.5f, 0.0f, -0.05f);
    e5.m_vPos = at;
    e5.m_fSpreadMin = 0.2f;
    e5.m_fSpreadMax = 0.7f;
    e5.m_iDelay = 65;
    e5.m_fDamping = 0.99f;
    for (int i = 0; i < 20; ++i) {
        const int turn = GetRandomBelow(10);
        const float offset = GetRandomFloat();
        const float growth = GetRandomFloat();
        const float angle = GetRandomFloat();
        e5.m_vOrbitSpin = D3DXVECTOR3(0.0f, 0.0f, -static_cast<float>(turn + 1) * kOneDegree);
        e5.m_vOrbitOffset = D3DXVECTOR3(1.0f + 5.0f * offset, 0.0f, 0.0f);
        e5.m_vOrbitGrowth = D3DXVECTOR3(growth + 0.5f, 0.0f, 0.0f);
        e5.m_vOrbitAngle = D3DXVECTOR3(0.0f, 0.0f, kFullTurn * angle);
        AddDesc();
    }

    // The shockwave on the ground.
    EmitterDesc& e6 = ClearDesc();
    FillGroundShockwave(e6, pos, 1.5f);
    e6.m_iLifeMin = e6.m_iLifeMax = 60;
    SetColour(e6.m_afColorStart, 0.5f, 0.5f, 0.2f, 1.0f);
    SetColour(e6.m_afColorEnd, 0.5f, 0.5f, 0.2f, 0.2f);
    e6.m_iDelay = 60;
    AddDesc();
}

void SpawnBuffOrbitTrail(const float* pos, int count) {
    // The ring is fixed: eight pairs whatever the count.
    (void)count;
    if (!ParticlesOn()) return;
    EmitterDesc& e = ClearDesc();
    SetRow(e, kF | kA | kO | kR, 0, 1, 50, 50, 2.5f, 2.5f, 0.0f, 0.05235f, 5, 5);
    SetTrail(e, 40, 0.0f, -0.01f, 0.0f, -0.012f);
    e.m_vPos = Vec(pos);
    e.m_iDelay = 10;
    e.m_vOrbitOffset = D3DXVECTOR3(11.0f, 0.0f, 0.0f);
    e.m_vOrbitGrowth = D3DXVECTOR3(-0.2f, 0.0f, 0.0f);
    e.m_vOrbitSpin = D3DXVECTOR3(0.0f, 0.0f, 0.05235f);
    for (int i = 0; i < 8; ++i) {
        e.m_vOrbitAngle = D3DXVECTOR3(0.0f, 0.0f, static_cast<float>(i * 45) * kOneDegree);
        e.m_fSizeMin = e.m_fSizeMax = 2.5f;
        SetColours(e, 1.0f, 0.5f, 0.0f, 0.6f);
        AddDesc();
        e.m_fSizeMin = e.m_fSizeMax = 1.0f;
        SetColours(e, 1.0f, 1.0f, 0.5f, 0.8f);
        AddDesc();
    }
}

void SpawnMagicCastFlash(const float* pos, int delay) {
    if (!ParticlesOn()) return;
    int set = -1;
    IDirect3DTexture8* texture = FlashTexture(&set);
    // Without the set's picture the bolts would show the effect atlas instead.
    if (texture == NULL) return;
    EmitterDesc& e = ClearDesc();
    SetRow(e, kD1 | kA | kCn | kUV, 0, 1, 2, 2, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0);
    SetColours(e, 1.0f, 1.0f, 1.0f, 0.6f);
    e.m_pTexture = texture;
    // The corners are world points: the position stays zero.
    const D3DXVECTOR3 base = Vec(pos) + D3DXVECTOR3(0.0f, 0.0f, 1.0f);
    for (int bolt = 0; bolt < 20; ++bolt) {
        e.m_iDelay = GetRandomBelow(10) + delay;
        const float angle = kFullTurn * GetRandomFloat();
        const int segments = GetRandomBelow(10) + 3;
        D3DXMATRIX dir;
        D3DXMatrixRotationZ(&dir, angle);
        for (int j = 0; j < segments; ++j) {
            ++e.m_iDelay;
            if (!EffectSetFrameCoords(set, GetRandomBelow(kFlashFrames), e.m_afTexCoord)) continue;
            const float inner = 2.0f * static_cast<float>(j), outer = 4.0f * static_cast<float>(j) + 10.0f;
            e.m_avCorner[0] = base + Turned(D3DXVECTOR3(inner, 4.0f, 0.0f), dir);
            e.m_avCorner[1] = base + Turned(D3DXVECTOR3(inner, -4.0f, 0.0f), dir);
            e.m_avCorner[2] = base + Turned(D3DXVECTOR3(outer, 4.0f, 0.0f), dir);
            e.m_avCorner[3] = base + Turned(D3DXVECTOR3(outer, -4.0f, 0.0f), dir);
            AddDesc();
        }
    }
}

void SpawnMagicCircle(const float* pos) {
    if (!ParticlesOn()) return;
    const D3DXVECTOR3 at = Vec(pos);

    // The circle on the ground: opens for 20 frames, stays 120, closes for 20.
    struct Phase {
        int life;
        float size, step;
        int delay;
    };
    static const Phase kPhases[3] = {{20, 0.0f, 1.5f, 0}, {120, 30.0f, 0.0f, 20}, {20, 30.0f, -1.5f, 140}};
    EmitterDesc& e = ClearDesc();
    SetRow(e, kM | kA, 0, 1, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0);
    SetColours(e, 1.0f, 1.0f, 1.0f, 0.8f);
    D3DXMatrixRotationY(&e.m_matTransform, kQuarterTurn);
    e.m_vPos = at;
    for (const Phase& p : kPhases) {
        e.m_iLifeMin = e.m_iLifeMax = p.life;
        e.m_fSizeMin = e.m_fSizeMax = p.size;
        e.m_fSizeStep = p.step;
        e.m_iDelay = p.delay;
        AddDesc();
    }

    // Fifty sparks that rise from inside it one after another.
    EmitterDesc& s = ClearDesc();
    SetRow(s, kM | kF | kA, 22, 1, 50, 70, 1.0f, 1.0f, 0.0f, 0.0f, 0, 0);
    SetColours(s, 1.0f, 1.0f, 1.0f, 1.0f);
    SetTrail(s, 10, 0.0f, -0.05f, 0.0f, -0.05f);
    D3DXMatrixRotationX(&s.m_matTransform, kQuarterTurn);
    for (int k = 0; k < 50; ++k) {
        const float lift = GetRandomFloat();
        const float x = GetRandomFloat();
        const float y = GetRandomFloat();
        s.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, 0.3f + 0.5f * lift);
        s.m_iDelay = 20 + 2 * k;
        s.m_vPos = at + D3DXVECTOR3((x - 0.5f) * 15.0f, (y - 0.5f) * 15.0f, 0.0f);
        AddDesc();
    }

    // Five motes that circle outward while they rise.
    EmitterDesc& m = ClearDesc();
    SetRow(m, kA | kO, 33, 1, 100, 100, 5.0f, 7.0f, 0.05f, 0.0f, 10, 10);
    SetColours(m, 1.0f, 1.0f, 1.0f, 0.8f);
    m.m_vPos = at;
    m.m_vOrbitGrowth = D3DXVECTOR3(0.1f, 0.0f, 0.0f);
    for (int k = 0; k < 5; ++k) {
        const float lift = GetRandomFloat();
        const float turn = GetRandomFloat();
        const float angle = GetRandomFloat();
        const float offset = GetRandomFloat();
        m.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, 0.15f + 0.2f * lift);
        m.m_iDelay = 20 * (k + 1);
        m.m_vOrbitSpin = D3DXVECTOR3(0.0f, 0.0f, (4.0f + 3.0f * turn) * kOneDegree);
        m.m_vOrbitAngle = D3DXVECTOR3(0.0f, 0.0f, kFullTurn * angle);
        m.m_vOrbitOffset = D3DXVECTOR3(7.5f + 10.0f * offset, 0.0f, 0.0f);
        AddDesc();
    }
}

void SpawnMagicGroundRing(const float* pos) {
    if (!ParticlesOn()) return;
    const D3DXVECTOR3 at = Vec(pos);
    for (int k = 0; k < 15; ++k) {
        const float radius = 2.0f + 10.0f * GetRandomFloat();
        const float around = kFullTurn * GetRandomFloat();
        D3DXVECTOR3 g = at + TurnedZ(D3DXVECTOR3(radius, 0.0f, 0.0f), around);
        // The ground under the point, looked for from high above; none: no strike here.
        const float probe[3] = {g.x, g.y, 500.0f};
        const float below = g_pTerrain != NULL ? g_pTerrain->GetHeight(probe) : TERRAIN_NO_HIT;
        if (below >= TERRAIN_NO_HIT) continue;
        g.z = 500.5f - below;
        const float reach = 1.0f + 4.0f * GetRandomFloat();
        const float a = kFullTurn * GetRandomFloat();
        const D3DXVECTOR3 s = g + TurnedZ(D3DXVECTOR3(reach, 0.0f, 0.0f), a) + D3DXVECTOR3(0.0f, 0.0f, 40.0f);
        const float hue = 360.0f * GetRandomFloat();
        const float value = 0.6f + 0.2f * GetRandomFloat();
        float dark[4] = {0.0f, 0.0f, 0.0f, 1.0f}, bright[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        HsvToRgb(hue, 0.75f, value, &dark[0], &dark[1], &dark[2]);
        HsvToRgb(hue, 0.75f, 1.0f, &bright[0], &bright[1], &bright[2]);
        SpawnStrike(5 * k, s, g, a, dark, bright);
    }
}

void SpawnSwirlingPuff(const float* from, const float* to) {
    if (!ParticlesOn()) return;
    const float dx = to[0] - from[0], dy = to[1] - from[1];
    const float d = std::sqrt(dx * dx + dy * dy);
    float base = Angle2D(dx, dy) - 0.8725f;
    if (base < 0.0f) base += kFullTurn;
    EmitterDesc& e = ClearDesc();
    SetRow(e, kD1 | kF | kA | kR, 4, 1, 50, 70, 4.0f, 5.0f, -0.03f, kOneDegree, 3, 8);
    SetColours(e, 1.0f, 0.6f, 0.3f, 1.0f);
    e.m_vAccel = D3DXVECTOR3(0.0f, 0.0f, 0.004f);
    e.m_fSpeedMin = 0.05f;
    e.m_fSpeedMax = 0.15f;
    e.m_fSpreadMin = 0.5f;
    e.m_fSpreadMax = 1.0f;
    for (int i = 0; i < 20; ++i) {
        float angle = base + static_cast<float>(i * 5) * kOneDegree;
        if (angle > kFullTurn) angle -= kFullTurn;
        e.m_vPos = Vec(from) + TurnedZ(D3DXVECTOR3(d, 0.0f, 0.0f), angle);
        e.m_iDelay = i;
        for (int k = 0; k < 10; ++k) {
            const float r = GetRandomFloat();
            e.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, 0.03f * static_cast<float>(k) + 0.01f * r);
            AddDesc();
        }
    }
}
