// The effect manager's per-frame update: emission keys, ageing, fades and colours, motion and
// steering, the world corners of each quad, culling into the draw list, death emitters, trail
// copies, emitter expiry and the sort.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/Random.h"
#include "engine/graphics/Colour.h"
#include "engine/graphics/ParticleMath.h"
#include "engine/graphics/Particles.h"

namespace {

using particlemath::M4;
using particlemath::Mul;
using particlemath::Splat;
using particlemath::TransformCoord;
using particlemath::V4;

const float kHalfTurn = 3.14159f;
const float kFullTurn = 6.28319f;
const float kSnap = 0.001f;

float Snap(float a) { return (a > -kSnap && a < kSnap) ? 0.0f : a; }

// One colour channel in a vertex colour: the product truncated, kept within its byte so that a
// running colour past 1 or below 0 cannot spill into its neighbours.
DWORD Channel(float f) {
    int i = static_cast<int>(f * 255.0f);
    if (i < 0) i = 0;
    if (i > 255) i = 255;
    return static_cast<DWORD>(i);
}

void SetVertex(SpriteVertex* v, V4 p) {
    v->x = p[0];
    v->y = p[1];
    v->z = p[2];
}

// The head edge of a streak moves back: vertices 2 and 3 become 0 and 1.
void ShiftStreakEdge(ParticleSlot* p) {
    p->m_aVertex[0].x = p->m_aVertex[2].x;
    p->m_aVertex[0].y = p->m_aVertex[2].y;
    p->m_aVertex[0].z = p->m_aVertex[2].z;
    p->m_aVertex[1].x = p->m_aVertex[3].x;
    p->m_aVertex[1].y = p->m_aVertex[3].y;
    p->m_aVertex[1].z = p->m_aVertex[3].z;
}

// The four view planes side by side, one lane a plane, so that a point meets all four at once.
struct ViewPlanes {
    V4 a, b, c, d;
};

ViewPlanes SplitPlanes(const D3DXPLANE* planes) {
    ViewPlanes v;
    for (int i = 0; i < 4; ++i) {
        v.a[i] = planes[i].a;
        v.b[i] = planes[i].b;
        v.c[i] = planes[i].c;
        v.d[i] = planes[i].d;
    }
    return v;
}

// Whether the point lies at or above the margin of every plane: ((a x + b y) + c z) + d, as a
// plane's distance is taken everywhere.
bool PassesPlanes(const ViewPlanes& pl, float x, float y, float z, float fMargin) {
    const V4 dist = ((pl.a * Splat(x) + pl.b * Splat(y)) + pl.c * Splat(z)) + pl.d;
    return !(dist[0] < fMargin || dist[1] < fMargin || dist[2] < fMargin || dist[3] < fMargin);
}

bool PassesPlanes(const ViewPlanes& pl, const SpriteVertex& v, float fMargin) {
    return PassesPlanes(pl, v.x, v.y, v.z, fMargin);
}

void TurnOrbit(ParticleSlot* p) {
    p->m_vOrbitAngle.x = WrapOnce(p->m_vOrbitAngle.x + p->m_vOrbitSpin.x);
    p->m_vOrbitAngle.y = WrapOnce(p->m_vOrbitAngle.y + p->m_vOrbitSpin.y);
    p->m_vOrbitAngle.z = WrapOnce(p->m_vOrbitAngle.z + p->m_vOrbitSpin.z);
    p->m_vOrbitOffset += p->m_vOrbitGrowth;
}

// One steering step in the frame m_matTransform toward (m_fSteerTargetX, 0, 0).
void SteerStep(ParticleSlot* p) {
    D3DXVECTOR3 v;
    if (p->m_iSteerDelay > 0) {
        --p->m_iSteerDelay;
        v = p->m_vVelocity * 0.5f;
    } else {
        if (p->m_fMaxTurn > 0.0f) {
            if (p->m_iSteerCountdown > 0) {
                --p->m_iSteerCountdown;
            } else {
                p->m_iSteerCountdown = p->m_iSteerPeriod;
                const D3DXVECTOR3 target(p->m_fSteerTargetX, 0.0f, 0.0f);
                D3DXVECTOR3 d = target - p->m_vLocal;
                d.x = Snap(d.x);
                d.y = Snap(d.y);
                float a1 = Angle2D(d.x, d.y);
                if (a1 > kHalfTurn) a1 -= kFullTurn;
                p->m_vVelocity.x = Snap(p->m_vVelocity.x);
                p->m_vVelocity.y = Snap(p->m_vVelocity.y);
                float a2 = Angle2D(p->m_vVelocity.x, p->m_vVelocity.y);
                if (a2 > kHalfTurn) a2 -= kFullTurn;
                float t = a1 - a2;
                if (t > kHalfTurn) t -= kFullTurn;
                if (t < -3.1416f) t += kFullTurn;
                const float maxTurn = p->m_fMaxTurn;
                if (t > maxTurn) t = maxTurn;
                if (t < -maxTurn) t = -maxTurn;
                if (p->m_bStopWhenAligned && t > -maxTurn && t < maxTurn) p->m_fMaxTurn = 0.0f;
                D3DXMATRIX rz;
                D3DXMatrixRotationZ(&rz, t);
                D3DXVECTOR3 turned;
                D3DXVec3TransformCoord(&turned, &p->m_vVelocity, &rz);
                turned.x = Snap(turned.x);
                turned.y = Snap(turned.y);
                p->m_vVelocity = turned;
            }
        }
        v = p->m_vVelocity;
    }
    p->m_vLocal += v;
    // The frame turns a direction: its translation (the presets give none) does not apply.
    D3DXVECTOR3 world;
    D3DXVec3TransformNormal(&world, &v, &p->m_matTransform);
    p->m_vPos += world;
    if (p->m_bDieAtTarget && p->m_iAge + 1 < p->m_iLife) {
        const D3DXVECTOR3 target(p->m_fSteerTargetX, 0.0f, 0.0f);
        D3DXVECTOR3 d = p->m_vLocal - target;
        if (D3DXVec3LengthSq(&d) < D3DXVec3LengthSq(&p->m_vVelocity)) p->m_iAge = p->m_iLife - 1;
    }
}

// Position of the offset (follow mode) or of the particle itself with a bounce on the floor.
void MoveFollow(ParticleSlot* p) {
    if (!p->m_bBounce || p->m_fFloorZ < p->m_vFollowOffset.z + p->m_vVelocity.z) {
        p->m_vFollowOffset += p->m_vVelocity;
    } else {
        p->m_vFollowOffset.x += p->m_vVelocity.x;
        p->m_vFollowOffset.y += p->m_vVelocity.y;
        p->m_vFollowOffset.z = p->m_fFloorZ;
        if (p->m_vVelocity.z < 0.0f) p->m_vVelocity.z = p->m_fBounce - p->m_vVelocity.z;
    }
    // A follow mode without a point to follow keeps the offset as the position.
    p->m_vPos = p->m_pvFollow != NULL ? *p->m_pvFollow + p->m_vFollowOffset : p->m_vFollowOffset;
}

void MoveBounce(ParticleSlot* p) {
    p->m_vPos.x += p->m_vVelocity.x;
    if (p->m_vPos.z + p->m_vVelocity.z <= p->m_fFloorZ) {
        p->m_vPos.y += p->m_vVelocity.y;
        p->m_vPos.z = p->m_fFloorZ;
        if (p->m_vVelocity.z < 0.0f) p->m_vVelocity.z = p->m_fBounce - p->m_vVelocity.z;
    } else {
        p->m_vPos.y += p->m_vVelocity.y;
        p->m_vPos.z += p->m_vVelocity.z;
    }
}

void MoveSway(ParticleSlot* p) {
    p->m_fSwayPhase += p->m_fSwaySpeed;
    if (p->m_fSwayPhase > kFullTurn) p->m_fSwayPhase -= kFullTurn;
    D3DXVECTOR3 d(0.0f, std::sin(p->m_fSwayPhase) * p->m_fSwayAmplitude, 0.0f), dw;
    D3DXVec3TransformCoord(&dw, &d, &p->m_matSway);
    p->m_vBase += p->m_vVelocity;
    p->m_vPos = p->m_vBase + dw;
}

// Steps 1 to 9 for one live slot; true when it is to be listed.
bool UpdateSlot(CEffectManager* m, int i, const M4& faceYZ, const ViewPlanes& planes, const D3DXVECTOR3& viewDir) {
    ParticleSlot* p = &m->m_aSlot[i];
    // 1. Waiting out the delay.
    if (p->m_iDelay > 0) {
        --p->m_iDelay;
        return false;
    }
    // 2. Ageing; a particle whose age has reached its lifetime ends.
    if (p->m_iAge >= p->m_iLife) {
        p->m_bUsed = 0;
        if (i < m->m_iFreeFrom) m->m_iFreeFrom = i;
        return false;
    }
    ++p->m_iAge;
    const float fAge = static_cast<float>(p->m_iAge);
    const float fLife = static_cast<float>(p->m_iLife);

    // 3. Alpha with its fades, then R, G and B.
    float a = p->m_afColorStart[3] + fAge * p->m_afColorStep[0];
    if (p->m_iAge < p->m_iFadeIn)
        a *= fAge / static_cast<float>(p->m_iFadeIn);
    else if (p->m_iAge > p->m_iLife - p->m_iFadeOut)
        a *= (fLife - fAge) / static_cast<float>(p->m_iFadeOut);
    if (a < 0.0f) a = 0.0f;
    if (a > 1.0f) a = 1.0f;
    p->m_afColor[0] = a;
    p->m_afColor[1] += p->m_afColorStep[1];
    p->m_afColor[2] += p->m_afColorStep[2];
    p->m_afColor[3] += p->m_afColorStep[3];
    const DWORD colour = Channel(a) << 24 | Channel(p->m_afColor[1]) << 16 | Channel(p->m_afColor[2]) << 8 |
                         Channel(p->m_afColor[3]);
    for (SpriteVertex& v : p->m_aVertex) v.color = colour;

    // 4.
    if (p->m_fDamping > 0.0f) p->m_vVelocity *= p->m_fDamping;
    p->m_vVelocity += p->m_vAccel;
    p->m_fAngle += p->m_fSpin;

    // 5. Motion (trail copies stand still).
    if (!p->m_bTrailCopy) {
        if (p->m_fAttractorPull != 0.0f) {
            D3DXVECTOR3 toward = p->m_vAttractor - p->m_vPos, n;
            D3DXVec3Normalize(&n, &toward);
            p->m_vVelocity += n * p->m_fAttractorPull;
        }
        if (p->m_fAngle < 0.0f)
            p->m_fAngle += kFullTurn;
        else if (p->m_fAngle >= kFullTurn)
            p->m_fAngle -= kFullTurn;
        if (p->m_bHermite)
            D3DXVec3Hermite(&p->m_vPos, &p->m_vHermiteP1, &p->m_vHermiteT1, &p->m_vHermiteP2, &p->m_vHermiteT2,
                            fAge / fLife);
        if (p->m_bFollow)
            MoveFollow(p);
        else if (p->m_bBounce)
            MoveBounce(p);
        else if (p->m_bSteer)
            SteerStep(p);
        else if (p->m_bSway)
            MoveSway(p);
        else
            p->m_vPos += p->m_vVelocity;
    }

    // 6. The world matrix W and the streak translation T.
    M4 w, t = particlemath::Translation(p->m_vPos.x, p->m_vPos.y, p->m_vPos.z);
    if (p->m_bStreak && p->m_bSteer) {
        w = particlemath::RotationZ(Angle2D(p->m_vVelocity.x, p->m_vVelocity.y));
        w = Mul(w, particlemath::RotationX(p->m_vSteerAngle.x));
        w = Mul(w, particlemath::RotationY(p->m_vSteerAngle.y));
        w = Mul(w, particlemath::RotationZ(p->m_vSteerAngle.z));
        w = Mul(w, t);
        t = w;
    } else if (p->m_bOrbit && p->m_bFaceCamera) {
        TurnOrbit(p);
        const M4 o = particlemath::OrbitRotation(0.0f, p->m_vOrbitAngle);
        p->m_vBase = p->m_vPos + particlemath::Vec3(TransformCoord(p->m_vOrbitOffset, o));
        M4 r = p->m_fAngle != 0.0f ? particlemath::RotationX(p->m_fAngle) : particlemath::Identity();
        if (p->m_bApplyMatrix) r = Mul(r, particlemath::Load(p->m_matTransform));
        r = Mul(r, faceYZ);
        w = Mul(r, particlemath::Translation(p->m_vBase.x, p->m_vBase.y, p->m_vBase.z));
    } else {
        M4 r = particlemath::OrbitRotation(p->m_fAngle, p->m_vOrbitAngle);
        if (p->m_bApplyMatrix) r = Mul(r, particlemath::Load(p->m_matTransform));
        if (p->m_bFaceCamera) r = Mul(r, faceYZ);
        w = Mul(r, t);
    }

    // 7.
    if (p->m_bMoveCorners)
        for (int k = 0; k < 4; ++k) p->m_avCorner[k] += p->m_avCornerStep[k];

    // 8. The corners in the world and the centre.
    const bool bHeadStreak = p->m_bStreak && !p->m_bTrailCopy;
    V4 c;
    if (p->m_bCorners) {
        if (!p->m_bTrailCopy) {
            if (!p->m_bStreak) {
                for (int k = 0; k < 4; ++k) SetVertex(&p->m_aVertex[k], TransformCoord(p->m_avCorner[k], w));
            } else {
                ShiftStreakEdge(p);
                SetVertex(&p->m_aVertex[2], TransformCoord(p->m_avCorner[0], t));
                SetVertex(&p->m_aVertex[3], TransformCoord(p->m_avCorner[1], t));
            }
        }
        c = TransformCoord(0.0f, 0.0f, 0.0f, bHeadStreak ? t : w);
    } else {
        p->m_fSize += p->m_fSizeStep;
        if (p->m_fSize < 0.0f) p->m_fSize = 0.0f;
        const float s = p->m_fSize;
        if (p->m_bOrbit && !p->m_bFaceCamera) {
            TurnOrbit(p);
            const M4 r2 = particlemath::OrbitRotation(p->m_fAngle, p->m_vOrbitAngle);
            const V4 off = TransformCoord(p->m_vOrbitOffset, r2);
            w = Mul(w, particlemath::Translation(off[0], off[1], off[2]));
        }
        if (!bHeadStreak) {
            SetVertex(&p->m_aVertex[0], TransformCoord(0.0f, s, s, w));
            SetVertex(&p->m_aVertex[1], TransformCoord(0.0f, -s, s, w));
            SetVertex(&p->m_aVertex[2], TransformCoord(0.0f, s, -s, w));
            SetVertex(&p->m_aVertex[3], TransformCoord(0.0f, -s, -s, w));
            c = TransformCoord(0.0f, 0.0f, 0.0f, w);
        } else {
            ShiftStreakEdge(p);
            SetVertex(&p->m_aVertex[2], TransformCoord(0.0f, s, s, t));
            SetVertex(&p->m_aVertex[3], TransformCoord(0.0f, -s, s, t));
            c = TransformCoord(0.0f, 0.0f, 0.0f, t);
        }
    }

    // 9. Listing: flicker, then the view planes with the margin -size.
    if (p->m_bFlicker && GetRandomBelow(2) != 0) return false;
    const float fMargin = -p->m_fSize;
    bool bVisible;
    if (!p->m_bCorners) {
        bVisible = PassesPlanes(planes, p->m_vPos.x, p->m_vPos.y, p->m_vPos.z, fMargin);
    } else {
        bVisible = PassesPlanes(planes, p->m_aVertex[0], fMargin) || p->m_fSize == 0.0f ||
                   PassesPlanes(planes, p->m_aVertex[1], fMargin) || PassesPlanes(planes, p->m_aVertex[2], fMargin) ||
                   PassesPlanes(planes, p->m_aVertex[3], fMargin);
    }
    if (!bVisible) return false;
    ParticleDrawEntry& e = m->m_aDrawList[m->m_iDrawCount++];
    e.m_wSlot = static_cast<WORD>(i);
    e.m_byLayer = p->m_byDepthMode;
    e.m_bPointerTexture = p->m_pTexture != NULL ? 1 : 0;
    e.m_fDepth = p->m_byDepthMode == 2 ? c[2] * viewDir.z : (c[0] * viewDir.x + c[1] * viewDir.y) + c[2] * viewDir.z;
    return true;
}

// Makes a fresh clone of a listed particle into its frozen trail copy.
void MakeTrailCopy(ParticleSlot* copy, const ParticleSlot* from) {
    copy->m_bTrailCopy = 1;
    copy->m_bMoveCorners = 0;
    copy->m_bHermite = 0;
    copy->m_bBounce = 0;
    copy->m_bSteer = 0;
    copy->m_iDeathEmitter = -1;
    copy->m_fSpin = 0.0f;
    copy->m_vOrbitSpin = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    copy->m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    copy->m_vAccel = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    copy->m_vAttractor = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    copy->m_vOrbitGrowth = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    copy->m_iLife = from->m_byTrailLength;
    copy->m_iAge = 0;
    copy->m_byTrailLength = 0;
    copy->m_iFadeIn = 0;
    copy->m_iFadeOut = 0;
    copy->m_bHasKeys = 0;
    copy->m_fSize += from->m_fTrailSize;
    copy->m_fSizeStep = from->m_fTrailSizeStep;
    copy->m_afColorStep[0] = from->m_fTrailAlphaStep;
    float a = copy->m_afColorStart[3] + from->m_fTrailAlpha;
    if (a < 0.0f) a = 0.0f;
    if (a > 1.0f) a = 1.0f;
    copy->m_afColorStart[3] = a;
}

// The sort of the draw list, in the order CompareEntries gives: the higher layer first, numbered
// textures before textures of their own, then back to front. Ties keep the order of the list.
//
// The merge sort below is the library qsort's own (halves of n / 2 and the rest, the left one
// taken on a tie), so that its order is the same even for a list that no order fits, one with a
// depth that is not a number. Such a list is rare; every other list has one stable order, which
// the radix sort reaches in a few passes without the comparisons.
void MergeSortEntries(ParticleDrawEntry* b, size_t n, ParticleDrawEntry* tmp) {
    if (n <= 1) return;
    size_t n1 = n / 2, n2 = n - n1;
    ParticleDrawEntry* b1 = b;
    ParticleDrawEntry* b2 = b + n1;
    MergeSortEntries(b1, n1, tmp);
    MergeSortEntries(b2, n2, tmp);
    ParticleDrawEntry* out = tmp;
    while (n1 > 0 && n2 > 0) {
        if (CEffectManager::CompareEntries(b1, b2) <= 0) {
            *out++ = *b1++;
            --n1;
        } else {
            *out++ = *b2++;
            --n2;
        }
    }
    if (n1 > 0) memcpy(out, b1, n1 * sizeof *b1);
    memcpy(b, tmp, (n - n2) * sizeof *b);
}

void MergeSortEntries(ParticleDrawEntry* list, size_t n) {
    ParticleDrawEntry tmp[MAX_PARTICLES];
    MergeSortEntries(list, n < MAX_PARTICLES ? n : MAX_PARTICLES, tmp);
}

// A float's bits turned so that unsigned order is the order of the values; the two zeros, which
// compare equal, give one key.
uint32_t AscendingKey(float f) {
    if (f == 0.0f) f = 0.0f;
    uint32_t u;
    memcpy(&u, &f, sizeof u);
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

const int kIndexBits = 11;  // a list index below MAX_PARTICLES
static_assert(MAX_PARTICLES <= (1 << kIndexBits), "a list index fits its bits");
const int kRadixPasses = 6;  // 8 bits each: 32 of depth, 8 of texture kind, 8 of layer

void SortEntries(ParticleDrawEntry* list, int n) {
    if (n <= 1) return;
    // Each entry's key: layer (reversed), texture kind, depth (reversed), then its own index,
    // which makes every key different and keeps ties in list order.
    uint64_t keys[MAX_PARTICLES], other[MAX_PARTICLES];
    uint32_t counts[kRadixPasses][256];
    memset(counts, 0, sizeof counts);
    bool bNumbers = true;
    for (int i = 0; i < n; ++i) {
        const ParticleDrawEntry& e = list[i];
        if (e.m_fDepth != e.m_fDepth) bNumbers = false;
        const uint64_t group = static_cast<uint64_t>(255 - e.m_byLayer) << 8 | e.m_bPointerTexture;
        const uint64_t k = group << (32 + kIndexBits) |
                           static_cast<uint64_t>(~AscendingKey(e.m_fDepth)) << kIndexBits |
                           static_cast<uint64_t>(i);
        keys[i] = k;
        for (int d = 0; d < kRadixPasses; ++d) ++counts[d][(k >> (kIndexBits + 8 * d)) & 0xFF];
    }
    if (!bNumbers) {
        MergeSortEntries(list, static_cast<size_t>(n));
        return;
    }
    uint64_t* from = keys;
    uint64_t* to = other;
    for (int d = 0; d < kRadixPasses; ++d) {
        const int shift = kIndexBits + 8 * d;
        uint32_t* c = counts[d];
        if (c[(from[0] >> shift) & 0xFF] == static_cast<uint32_t>(n)) continue;  // one digit for all
        uint32_t sum = 0;
        for (int b = 0; b < 256; ++b) {
            const uint32_t k = c[b];
            c[b] = sum;
            sum += k;
        }
        for (int i = 0; i < n; ++i) to[c[(from[i] >> shift) & 0xFF]++] = from[i];
        uint64_t* swap = from;
        from = to;
        to = swap;
    }
    ParticleDrawEntry copy[MAX_PARTICLES];
    memcpy(copy, list, static_cast<size_t>(n) * sizeof *list);
    for (int i = 0; i < n; ++i) list[i] = copy[from[i] & ((1u << kIndexBits) - 1)];
}

}  // namespace

void CEffectManager::SetViewPlanes(const D3DXPLANE* pPlanes) {
    if (pPlanes == NULL) return;
    memcpy(m_aViewPlane, pPlanes, sizeof m_aViewPlane);
}

int CEffectManager::CloneSlot(int iSlot) {
    if (iSlot < 0 || iSlot >= MAX_PARTICLES) return -1;
    int i = m_iFreeFrom > 0 && m_iFreeFrom <= MAX_PARTICLES ? m_iFreeFrom : 0;
    for (; i < MAX_PARTICLES; ++i) {
        if (m_aSlot[i].m_bUsed) continue;
        m_aSlot[i] = m_aSlot[iSlot];
        m_iFreeFrom = i + 1;
        return i;
    }
    m_iFreeFrom = MAX_PARTICLES;
    return -1;
}

void CEffectManager::Update(float fYaw, float fPitch, const D3DXVECTOR3* pViewDir) {
    const D3DXVECTOR3 viewDir = pViewDir != NULL ? *pViewDir : D3DXVECTOR3(0.0f, 0.0f, 0.0f);

    // 1. The facing for the whole update.
    float fZ = fYaw + kHalfTurn;
    if (fZ > kFullTurn) fZ -= kFullTurn;
    const M4 faceYZ = Mul(particlemath::RotationY(fPitch), particlemath::RotationZ(fZ));
    // Slots freed from outside since the last update are found again.
    m_iFreeFrom = 0;
    const ViewPlanes planes = SplitPlanes(m_aViewPlane);

    // 2. The emission keys due at the age before this update's ageing.
    for (int i = 0; i < MAX_PARTICLES; ++i) {
        ParticleSlot* p = &m_aSlot[i];
        if (!p->m_bUsed || !p->m_bHasKeys || p->m_iDelay != 0) continue;
        p->m_bHasKeys = 0;
        for (int k = 0; k < MAX_PARTICLE_KEYS; ++k) {
            if (p->m_aiKeyAge[k] >= p->m_iAge) p->m_bHasKeys = 1;
            if (p->m_aiKeyAge[k] == p->m_iAge) {
                SpawnFromEmitter(p->m_aiKeyEmitter[k], i);
                p->m_aiKeyAge[k] = 0;
            }
        }
    }

    // 3. Every particle, and the draw list.
    m_iDrawCount = 0;
    for (int i = 0; i < MAX_PARTICLES; ++i) {
        if (m_aSlot[i].m_bUsed) UpdateSlot(this, i, faceYZ, planes, viewDir);
    }

    // 4. Death emitters and trail copies, for listed particles only.
    const int iListed = m_iDrawCount;
    for (int n = 0; n < iListed; ++n) {
        const int i = m_aDrawList[n].m_wSlot;
        ParticleSlot* p = &m_aSlot[i];
        if (p->m_iDeathEmitter >= 0 && p->m_iAge == p->m_iLife - 1) {
            const int iEmitter = p->m_iDeathEmitter;
            p->m_iDeathEmitter = -1;
            SpawnFromEmitter(iEmitter, i);
        }
        if (p->m_byTrailLength > 2) {
            const int iCopy = CloneSlot(i);
            if (iCopy >= 0) MakeTrailCopy(&m_aSlot[iCopy], p);
        }
    }

    // 5. Registered emitters count down and expire.
    for (EmitterSlot& emitter : m_aEmitter) {
        if (!emitter.m_bUsed) continue;
        if (emitter.m_wLifetime == 0)
            emitter.m_bUsed = 0;
        else
            --emitter.m_wLifetime;
    }

    // 6.
    SortEntries(m_aDrawList, m_iDrawCount);
}
