// The effect manager's slots and spawning: construction, the particle textures and their frames,
// the spawning of a descriptor's particles, the registered emitters and the clear.
#include "engine/graphics/Particles.h"

#include <cstdint>
#include <cstring>

#include "common/Random.h"
#include "engine/graphics/Colour.h"
#include "engine/graphics/ParticleMath.h"
#include "engine/graphics/TextureFile.h"
#include "platform/win32/Files.h"

CEffectManager* g_pEffectManager = NULL;
EmitterDesc g_EmitterDesc;

const float g_afEffectAtlasFrame[EFFECT_ATLAS_FRAMES][4] = {
    {1, 1, 62, 62},      {64, 1, 62, 62},     {127, 1, 62, 62},    {190, 1, 62, 62},
    {1, 64, 62, 62},     {64, 64, 62, 62},    {127, 64, 62, 62},   {191, 65, 60, 60},
    {1, 127, 62, 62},    {64, 127, 62, 62},   {127, 127, 62, 62},  {190, 127, 62, 62},
    {1, 190, 62, 62},    {64, 190, 62, 62},   {127, 190, 62, 62},  {253, 1, 62, 62},
    {253, 64, 62, 62},   {253, 127, 62, 62},  {316, 1, 188, 188},  {316, 190, 188, 188},
    {190, 190, 62, 62},  {253, 190, 62, 62},  {1, 253, 62, 62},    {1, 316, 125, 125},
    {64, 253, 62, 62},   {1, 442, 125, 62},   {127, 420, 125, 84}, {127, 253, 62, 62},
    {379, 445, 22, 22},  {190, 253, 62, 62},  {253, 253, 62, 62},  {127, 316, 62, 62},
    {190, 316, 62, 62},  {253, 442, 32, 42},  {253, 316, 62, 62},  {379, 376, 22, 22},
    {423, 376, 22, 22},  {379, 398, 22, 22},  {423, 398, 22, 22},  {401, 376, 22, 22},
    {445, 376, 22, 22},  {401, 398, 22, 22},  {445, 398, 22, 22},  {379, 420, 22, 22},
    {401, 420, 22, 22},  {423, 420, 22, 22},  {401, 442, 22, 22},  {423, 442, 22, 22},
    {445, 442, 22, 22},
};

namespace {

const float kFullTurn = 6.28319f;
const int kTxbScratchBytes = 8388608;

// A value between a and b: a itself when they are equal, else a point of [lo, hi).
float RandomBetween(float a, float b) {
    if (a == b) return a;
    float lo = a < b ? a : b;
    float hi = a < b ? b : a;
    return lo + GetRandomFloat() * (hi - lo);
}

// Whether a descriptor names a texture and frame the tables have and the texture is loaded.
bool DescUsable(const CEffectManager* m, const EmitterDesc* d) {
    if (d == NULL) return false;
    if (d->m_byTexture >= MAX_PARTICLE_TEXTURES || d->m_byFrame >= MAX_PARTICLE_FRAMES) return false;
    return m->m_abTexLoaded[d->m_byTexture] != 0;
}

// Fills one free slot from a descriptor. With a parent the particle starts at the parent's
// position (unless it follows a point) and its velocity starts at zero or the parent's.
void SpawnParticle(CEffectManager* m, ParticleSlot* p, const EmitterDesc* d, const ParticleSlot* parent) {
    // 3. The slot, its flags and the copied values.
    memset(p, 0, sizeof *p);
    p->m_bUsed = 1;
    p->m_bApplyMatrix = d->m_bApplyMatrix;
    p->m_bFaceCamera = d->m_bFaceCamera;
    p->m_bAdditive = d->m_bAdditive;
    p->m_byDepthMode = d->m_byDepthMode;
    p->m_bCorners = d->m_bCorners;
    p->m_bTexCoords = d->m_bTexCoords;
    p->m_bMoveCorners = d->m_bMoveCorners;
    p->m_bFollow = d->m_bFollow;
    p->m_bHermite = d->m_bHermite;
    p->m_bOrbit = d->m_bOrbit;
    p->m_bBounce = d->m_bBounce;
    p->m_bSteer = d->m_bSteer;
    p->m_bStopWhenAligned = d->m_bStopWhenAligned;
    p->m_bDieAtTarget = d->m_bDieAtTarget;
    p->m_bStreak = d->m_bStreak;
    p->m_bFlicker = d->m_bFlicker;
    p->m_bInheritVelocity = d->m_bInheritVelocity;
    p->m_bSway = d->m_bSway;
    p->m_byTexture = d->m_byTexture;
    p->m_byFrame = d->m_byFrame;
    p->m_byTrailLength = d->m_byTrailLength;
    p->m_iDelay = d->m_iDelay;
    p->m_iAge = 0;
    p->m_fTrailSize = d->m_fTrailSize;
    p->m_fTrailSizeStep = d->m_fTrailSizeStep;
    p->m_fTrailAlpha = d->m_fTrailAlpha;
    p->m_fTrailAlphaStep = d->m_fTrailAlphaStep;
    p->m_fDamping = d->m_fDamping;
    p->m_fInheritScale = d->m_fInheritScale;
    p->m_fSwayPhase = d->m_fSwayPhase;
    p->m_fSwaySpeed = d->m_fSwaySpeed;
    p->m_fSwayAmplitude = d->m_fSwayAmplitude;
    for (int k = 0; k < 4; ++k) {
        p->m_aVertex[k].nx = 1.0f;
    }

    // 4. The death emitter: below 1 is none.
    p->m_iDeathEmitter = d->m_iDeathEmitter >= 1 ? d->m_iDeathEmitter : -1;

    // 5. The keys; the count comes from the caller and is kept within the ten pairs.
    int iKeys = d->m_iKeyCount;
    if (iKeys > MAX_PARTICLE_KEYS) iKeys = MAX_PARTICLE_KEYS;
    for (int k = 0; k < iKeys; ++k) {
        p->m_aiKeyAge[k] = d->m_aiKeyAge[k];
        p->m_aiKeyEmitter[k] = d->m_aiKeyEmitter[k];
    }
    if (iKeys >= 1) p->m_bHasKeys = 1;

    // 6. Lifetime in [min, max); the difference is taken wide so that extreme ends cannot wrap.
    if (d->m_iLifeMin == d->m_iLifeMax) {
        p->m_iLife = d->m_iLifeMax;
    } else {
        int64_t diff = static_cast<int64_t>(d->m_iLifeMax) - d->m_iLifeMin;
        if (diff < 1 || diff > 65535)
            p->m_iLife = d->m_iLifeMin;
        else
            p->m_iLife = d->m_iLifeMin + GetRandomBelow(static_cast<int>(diff));
    }

    // 7. Corners or a square.
    if (p->m_bCorners) {
        for (int k = 0; k < 4; ++k) p->m_avCorner[k] = d->m_avCorner[k];
    } else {
        p->m_fSize = RandomBetween(d->m_fSizeMin, d->m_fSizeMax);
        p->m_fSizeStep = d->m_fSizeStep;
    }

    // 8. Texture coordinates.
    if (p->m_bTexCoords) {
        for (int k = 0; k < 4; ++k) {
            p->m_aVertex[k].u = d->m_afTexCoord[2 * k];
            p->m_aVertex[k].v = d->m_afTexCoord[2 * k + 1];
        }
    } else {
        const int t = p->m_byTexture, f = p->m_byFrame;
        const float u0 = m->m_afU0[t][f], u1 = m->m_afU1[t][f], v0 = m->m_afV0[t][f], v1 = m->m_afV1[t][f];
        p->m_aVertex[0].u = u1;
        p->m_aVertex[0].v = v0;
        p->m_aVertex[1].u = u0;
        p->m_aVertex[1].v = v0;
        p->m_aVertex[2].u = u1;
        p->m_aVertex[2].v = v1;
        p->m_aVertex[3].u = u0;
        p->m_aVertex[3].v = v1;
    }

    // 9. Corner steps, the curve, the matrices.
    if (p->m_bMoveCorners)
        for (int k = 0; k < 4; ++k) p->m_avCornerStep[k] = d->m_avCornerStep[k];
    if (p->m_bHermite) {
        p->m_vHermiteP1 = d->m_vHermiteP1;
        p->m_vHermiteT1 = d->m_vHermiteT1;
        p->m_vHermiteP2 = d->m_vHermiteP2;
        p->m_vHermiteT2 = d->m_vHermiteT2;
    }
    if (p->m_bApplyMatrix || p->m_bSteer) p->m_matTransform = d->m_matTransform;
    if (p->m_bSway) p->m_matSway = d->m_matSway;

    // 10. Position. A follow mode without a point to follow keeps the offset as the position.
    if (p->m_bFollow) {
        p->m_pvFollow = d->m_pvFollow;
        p->m_vFollowOffset = d->m_vPos;
        p->m_vPos = p->m_pvFollow != NULL ? *p->m_pvFollow + p->m_vFollowOffset : p->m_vFollowOffset;
    } else if (parent != NULL) {
        p->m_vPos = parent->m_vPos;
        p->m_vBase = parent->m_vPos;
    } else {
        p->m_vPos = d->m_vPos;
        p->m_vBase = d->m_vPos;
    }
    p->m_vLocal = D3DXVECTOR3(0.0f, 0.0f, 0.0f);

    // 11. The orbit offset and growth.
    p->m_vOrbitOffset = d->m_vOrbitOffset;
    p->m_vOrbitGrowth = d->m_vOrbitGrowth;

    // 12. Spread: a point in a cube of edge s about the position.
    float s = RandomBetween(d->m_fSpreadMin, d->m_fSpreadMax);
    if (s != 0.0f) {
        p->m_vPos.x += GetRandomFloat() * s - s / 2.0f;
        p->m_vPos.y += GetRandomFloat() * s - s / 2.0f;
        p->m_vPos.z += GetRandomFloat() * s - s / 2.0f;
    }

    // 13. Velocity: the start (zero, or the parent's), the random part, the base velocity.
    D3DXVECTOR3 v(0.0f, 0.0f, 0.0f);
    if (parent != NULL && p->m_bInheritVelocity) {
        v = parent->m_vVelocity;
        // A steering parent's velocity is in its frame; turned into the world. The frame is a
        // direction transform, so its translation (if any) does not apply.
        if (parent->m_bSteer) D3DXVec3TransformNormal(&v, &parent->m_vVelocity, &parent->m_matTransform);
        if (p->m_fInheritScale > 0.0f) v *= p->m_fInheritScale;
    }
    if (d->m_fSpeedMax != 0.0f) {
        if (d->m_fSpeedMin == d->m_fSpeedMax) {
            D3DXMATRIX rx, ry, rz, r;
            D3DXMatrixRotationX(&rx, kFullTurn * GetRandomFloat());
            D3DXMatrixRotationY(&ry, kFullTurn * GetRandomFloat());
            D3DXMatrixRotationZ(&rz, kFullTurn * GetRandomFloat());
            D3DXMatrixMultiply(&r, &rx, &ry);
            D3DXMatrixMultiply(&r, &r, &rz);
            D3DXVECTOR3 base(d->m_fSpeedMax, 0.0f, 0.0f), turned;
            D3DXVec3TransformCoord(&turned, &base, &r);
            v += turned;
        } else {
            float sp = RandomBetween(d->m_fSpeedMin, d->m_fSpeedMax);
            v.x += GetRandomFloat() * sp - sp / 2.0f;
            v.y += GetRandomFloat() * sp - sp / 2.0f;
            v.z += GetRandomFloat() * sp - sp / 2.0f;
        }
    }
    v += d->m_vVelocity;
    p->m_vVelocity = v;

    // 14. to 17.
    p->m_vAccel = d->m_vAccel;
    p->m_vAttractor = d->m_vAttractor;
    p->m_fAttractorPull = d->m_fAttractorPull;
    p->m_fBounce = d->m_fBounce;
    p->m_fFloorZ = d->m_fFloorZ;
    p->m_fAngle = d->m_bRandomAngle ? kFullTurn * GetRandomFloat() : 0.0f;
    p->m_fSpin = d->m_fSpin != 0.0f ? GetRandomFloat() * 2.0f * d->m_fSpin - d->m_fSpin : 0.0f;
    p->m_vOrbitAngle = d->m_vOrbitAngle;
    p->m_vOrbitSpin = d->m_vOrbitSpin;
    p->m_iFadeIn = d->m_iFadeIn;
    p->m_iFadeOut = d->m_iFadeOut;

    // 18. Colour: start and per-update step, A, R, G, B. A particle without a lifetime is freed
    // before it is shown, so it gets no step (rather than a division by zero).
    for (int k = 0; k < 4; ++k) {
        p->m_afColorStart[k] = d->m_afColorStart[k];
        p->m_afColorEnd[k] = d->m_afColorEnd[k];
    }
    const float fLife = static_cast<float>(p->m_iLife);
    static const int kArgbFromRgba[4] = {3, 0, 1, 2};
    for (int k = 0; k < 4; ++k) {
        const int c = kArgbFromRgba[k];
        p->m_afColorStep[k] = p->m_iLife > 0 ? (d->m_afColorEnd[c] - d->m_afColorStart[c]) / fLife : 0.0f;
        p->m_afColor[k] = d->m_afColorStart[c];
    }

    // 19. Steering.
    p->m_fSteerTargetX = d->m_fSteerTargetX;
    p->m_fMaxTurn = d->m_fMaxTurn;
    p->m_iSteerDelay = d->m_iSteerDelay;
    p->m_iSteerPeriod = d->m_iSteerPeriod;
    p->m_vSteerAngle = d->m_vSteerAngle;
    p->m_iSteerCountdown = p->m_iSteerPeriod;

    // 20.
    for (int k = 0; k < 4; ++k) p->m_aVertex[k].color = 0xFFFFFFFF;
    p->m_pTexture = d->m_pTexture;

    // 21. A streak places its head edge at once, so that its first update draws from here.
    if (p->m_bStreak) {
        D3DXMATRIX w, t;
        D3DXMatrixTranslation(&t, p->m_vPos.x, p->m_vPos.y, p->m_vPos.z);
        if (p->m_bSteer) {
            D3DXMATRIX m;
            D3DXMatrixRotationZ(&w, Angle2D(p->m_vVelocity.x, p->m_vVelocity.y));
            D3DXMatrixMultiply(&w, &w, D3DXMatrixRotationX(&m, p->m_vSteerAngle.x));
            D3DXMatrixMultiply(&w, &w, D3DXMatrixRotationY(&m, p->m_vSteerAngle.y));
            D3DXMatrixMultiply(&w, &w, D3DXMatrixRotationZ(&m, p->m_vSteerAngle.z));
            D3DXMatrixMultiply(&w, &w, &t);
        } else {
            w = t;
        }
        D3DXVECTOR3 head2, head3;
        if (p->m_bCorners) {
            D3DXVec3TransformCoord(&head2, &p->m_avCorner[0], &w);
            D3DXVec3TransformCoord(&head3, &p->m_avCorner[1], &w);
        } else {
            if (p->m_fSize < 0.0f) p->m_fSize = 0.0f;
            const float sz = p->m_fSize;
            if (p->m_bOrbit) {
                p->m_vOrbitAngle.x = WrapOnce(p->m_vOrbitAngle.x);
                p->m_vOrbitAngle.y = WrapOnce(p->m_vOrbitAngle.y);
                p->m_vOrbitAngle.z = WrapOnce(p->m_vOrbitAngle.z);
                D3DXMATRIX r = OrbitRotation(p->m_fAngle, p->m_vOrbitAngle), ot;
                D3DXVECTOR3 off;
                D3DXVec3TransformCoord(&off, &p->m_vOrbitOffset, &r);
                D3DXMatrixMultiply(&w, &w, D3DXMatrixTranslation(&ot, off.x, off.y, off.z));
            }
            D3DXVECTOR3 c2(0.0f, sz, sz), c3(0.0f, -sz, sz);
            D3DXVec3TransformCoord(&head2, &c2, &w);
            D3DXVec3TransformCoord(&head3, &c3, &w);
        }
        p->m_aVertex[2].x = head2.x;
        p->m_aVertex[2].y = head2.y;
        p->m_aVertex[2].z = head2.z;
        p->m_aVertex[3].x = head3.x;
        p->m_aVertex[3].y = head3.y;
        p->m_aVertex[3].z = head3.z;
    }
}

// Spawns a descriptor's count of particles into the free slots from 0 upward (the slots below
// m_iFreeFrom are known to be in use). Every slot the search passed is in use afterwards.
void SpawnParticles(CEffectManager* m, const EmitterDesc* d, const ParticleSlot* parent) {
    int iPlaced = 0;
    int i = m->m_iFreeFrom > 0 && m->m_iFreeFrom <= MAX_PARTICLES ? m->m_iFreeFrom : 0;
    for (; i < MAX_PARTICLES && iPlaced < d->m_wCount; ++i) {
        if (m->m_aSlot[i].m_bUsed) continue;
        SpawnParticle(m, &m->m_aSlot[i], d, parent);
        ++iPlaced;
    }
    m->m_iFreeFrom = i;
}

// Creates a particle texture at the file's size and decodes the picture into its top level.
template <typename Decode>
int LoadParticleTexture(CEffectManager* m, D3DFORMAT format, int iTexture, UINT width, UINT height,
                        Decode decode) {
    m->m_adwTexWidth[iTexture] = width;
    m->m_adwTexHeight[iTexture] = height;
    if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_A1R5G5B5) return -1;
    IDirect3DTexture8* texture = NULL;
    if (FAILED(m->m_pDevice->CreateTexture(width, height, 0, 0, format, m->m_Pool, &texture)) || texture == NULL)
        return -1;
    D3DLOCKED_RECT locked;
    if (FAILED(texture->LockRect(0, &locked, NULL, 0))) {
        texture->Release();
        return -1;
    }
    const int ok = decode(locked.pBits, locked.Pitch);
    texture->UnlockRect(0);
    if (!ok) {
        texture->Release();
        return -1;
    }
    m->m_apTexture[iTexture] = texture;
    m->m_abTexLoaded[iTexture] = 1;
    return iTexture;
}

// Releases whatever a texture number holds.
void ReleaseParticleTexture(CEffectManager* m, int iTexture) {
    if (m->m_apTexture[iTexture] != NULL) {
        m->m_apTexture[iTexture]->Release();
        m->m_apTexture[iTexture] = NULL;
    }
    m->m_abTexLoaded[iTexture] = 0;
}

}  // namespace

float WrapOnce(float a) {
    if (a > kFullTurn) return a - kFullTurn;
    if (a < 0.0f) return a + kFullTurn;
    return a;
}

D3DXMATRIX OrbitRotation(float fAngle, const D3DXVECTOR3& o) {
    D3DXMATRIX r;
    particlemath::Store(&r, particlemath::OrbitRotation(fAngle, o));
    return r;
}

CEffectManager::CEffectManager(IDirect3DDevice8* device) {
    m_pDevice = device;
    memset(m_aSlot, 0, sizeof m_aSlot);
    for (ParticleSlot& slot : m_aSlot) {
        for (SpriteVertex& v : slot.m_aVertex) {
            v.nx = 1.0f;
            v.color = 0xFFFFFFFF;
        }
    }
    memset(m_aDrawList, 0, sizeof m_aDrawList);
    m_iDrawCount = 0;
    memset(m_aEmitter, 0, sizeof m_aEmitter);
    for (int t = 0; t < MAX_PARTICLE_TEXTURES; ++t) {
        m_abTexLoaded[t] = 0;
        m_apTexture[t] = NULL;
        m_adwTexWidth[t] = 0;
        m_adwTexHeight[t] = 0;
        for (int f = 0; f < MAX_PARTICLE_FRAMES; ++f) {
            m_afU0[t][f] = 0.0f;
            m_afU1[t][f] = 1.0f;
            m_afV0[t][f] = 0.0f;
            m_afV1[t][f] = 1.0f;
        }
    }
    m_dwZMode = D3DZB_TRUE;
    if (m_pDevice != NULL) {
        D3DCAPS8 caps;
        memset(&caps, 0, sizeof caps);
        if (SUCCEEDED(m_pDevice->GetDeviceCaps(&caps))) {
            const DWORD both = D3DPRASTERCAPS_WBUFFER | D3DPRASTERCAPS_WFOG;
            if ((caps.RasterCaps & both) == both) m_dwZMode = D3DZB_USEW;
        }
    }
    memset(m_aViewPlane, 0, sizeof m_aViewPlane);
    m_Pool = D3DPOOL_MANAGED;
    m_iFreeFrom = 0;
}

CEffectManager::~CEffectManager() {
    for (int t = 0; t < MAX_PARTICLE_TEXTURES; ++t) ReleaseParticleTexture(this, t);
}

int CEffectManager::LoadTextureTGA(const char* path, D3DFORMAT format, int iTexture) {
    if (m_pDevice == NULL || path == NULL) return -1;
    if (iTexture < 0 || iTexture >= MAX_PARTICLE_TEXTURES) return -1;
    ReleaseParticleTexture(this, iTexture);
    TgaHeader header;
    if (!ReadTGAHeader(path, &header) || header.wWidth == 0 || header.wHeight == 0) return -1;
    return LoadParticleTexture(this, format, iTexture, header.wWidth, header.wHeight, [&](void* bits, INT pitch) {
        int w = 0, h = 0;
        return DecodeTGA(path, &header, bits, format, pitch, &w, &h);
    });
}

int CEffectManager::LoadTextureTXB(const char* path, D3DFORMAT format, int iTexture) {
    if (m_pDevice == NULL || path == NULL) return -1;
    if (iTexture < 0 || iTexture >= MAX_PARTICLE_TEXTURES) return -1;
    ReleaseParticleTexture(this, iTexture);
    TxbHeader header;
    if (!ReadTXBHeader(path, &header) || header.wWidth == 0 || header.wHeight == 0) return -1;
    BYTE* pFile = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, kTxbScratchBytes));
    BYTE* pInflate = pFile != NULL ? static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, kTxbScratchBytes)) : NULL;
    int result = -1;
    if (pFile != NULL && pInflate != NULL) {
        result = LoadParticleTexture(this, format, iTexture, header.wWidth, header.wHeight, [&](void* bits, INT pitch) {
            int w = 0, h = 0;
            return DecodeTXB(path, &header, bits, format, pitch, &w, &h, pFile, pInflate);
        });
    }
    if (pInflate != NULL) GlobalFree(pInflate);
    if (pFile != NULL) GlobalFree(pFile);
    return result;
}

void CEffectManager::SetFrameRect(DWORD dwTexture, int iFrame, float w, float h, float x, float y) {
    if (dwTexture >= MAX_PARTICLE_TEXTURES || iFrame < 0 || iFrame >= MAX_PARTICLE_FRAMES) return;
    if (!m_abTexLoaded[dwTexture]) return;
    const float fw = static_cast<float>(m_adwTexWidth[dwTexture]);
    const float fh = static_cast<float>(m_adwTexHeight[dwTexture]);
    if (fw == 0.0f || fh == 0.0f) return;
    m_afU0[dwTexture][iFrame] = x / fw;
    m_afU1[dwTexture][iFrame] = (x + w) / fw;
    m_afV0[dwTexture][iFrame] = y / fh;
    m_afV1[dwTexture][iFrame] = (y + h) / fh;
}

void CEffectManager::AddEffect(const EmitterDesc* desc) {
    if (!DescUsable(this, desc)) return;
    SpawnParticles(this, desc, NULL);
}

int CEffectManager::AddEmitter(const EmitterDesc* desc, WORD wLifetime) {
    if (!DescUsable(this, desc)) return -1;
    for (int i = 1; i < MAX_EMITTERS; ++i) {
        if (m_aEmitter[i].m_bUsed) continue;
        m_aEmitter[i].m_bUsed = 1;
        m_aEmitter[i].m_wLifetime = wLifetime;
        m_aEmitter[i].m_Desc = *desc;
        return i;
    }
    return -1;
}

void CEffectManager::SpawnFromEmitter(int iEmitter, int iParentSlot) {
    // Emitter and slot numbers arrive from descriptors that callers filled: checked here, once.
    if (iEmitter < 0 || iEmitter >= MAX_EMITTERS || !m_aEmitter[iEmitter].m_bUsed) return;
    if (iParentSlot < 0 || iParentSlot >= MAX_PARTICLES) return;
    EmitterSlot& emitter = m_aEmitter[iEmitter];
    // The spawn only takes free slots, so the parent (a used one) is read, never overwritten.
    SpawnParticles(this, &emitter.m_Desc, &m_aSlot[iParentSlot]);
    emitter.m_bUsed = 0;
    emitter.m_wLifetime = 0;
}

void CEffectManager::Clear() {
    for (ParticleSlot& slot : m_aSlot) slot.m_bUsed = 0;
    for (EmitterSlot& emitter : m_aEmitter) emitter.m_bUsed = 0;
    m_iFreeFrom = 0;
}
