// The missile table: the launch from the attack message, the flight by the millisecond clock, the
// landing with its hits and impact bursts, and what the actor table asks of it.
#include "effects/Missiles.h"

#include <cmath>
#include <cstring>

#include "common/AppWindow.h"
#include "common/Random.h"
#include "common/Settings.h"
#include "effects/HitEffects.h"
#include "effects/HitParticles.h"
#include "effects/ParticlePresets.h"
#include "engine/graphics/Billboard.h"
#include "engine/graphics/Particles.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/win32/Timer.h"
#include "world/Actors.h"
#include "world/SpritePass.h"

Missile g_Missiles[MAX_MISSILES];
float g_avMissileCorner[4][3];
int g_bMissilesLive;

namespace {

ItemIconSource* s_pIconSource = nullptr;
MissileClock s_pClock = nullptr;
MissileHitHandler s_pHitHandler = nullptr;

// The clock as the flight keeps it: the unsigned millisecond count as a float.
float ClockNow() { return static_cast<float>(static_cast<DWORD>(s_pClock != nullptr ? s_pClock() : timeGetTime())); }

void Hit(WORD wSlot, float* pDirection, int iKind, int iValue) {
    if (s_pHitHandler != nullptr) s_pHitHandler(wSlot, pDirection, iKind, iValue);
    else SpawnHitEffect(wSlot, pDirection, iKind, iValue);
}

WORD ReadWord(const BYTE* p) {
    WORD w;
    memcpy(&w, p, sizeof w);
    return w;
}

// The record a target's hits go to: its slot, as long as the slot still holds the actor the
// launch found. One that has left since (fading out, or held back by the missile) is hit all the
// same; a newcomer that took the slot under another id is not, nor a slot the table has emptied.
const Actor* TargetRecord(const Missile& m, int k) {
    const WORD wSlot = m.m_awTarget[k];
    if (g_pActors == nullptr || wSlot == 0 || wSlot >= MAX_ACTORS) return nullptr;
    const Actor& a = g_pActors[wSlot];
    if (!a.m_bUsed || a.m_wServerId != m.m_awTargetId[k]) return nullptr;
    return &a;
}

// The picture's quad: the corners turned by the spin about their own x axis, then to the camera,
// then moved to the missile's position.
void PlaceQuad(Missile& m) {
    D3DXMATRIX spin, turned, move, world;
    D3DXMatrixRotationX(&spin, m.m_fSpin);
    D3DXMatrixMultiply(&turned, &spin, &g_matBillboard);
    D3DXMatrixTranslation(&move, m.m_vPos[0], m.m_vPos[1], m.m_vPos[2]);
    D3DXMatrixMultiply(&world, &turned, &move);
    for (int v = 0; v < 4; ++v) {
        const D3DXVECTOR3 corner(g_avMissileCorner[v]);
        D3DXVECTOR3 out;
        D3DXVec3TransformCoord(&out, &corner, &world);
        m.m_aVertex[v].x = out.x;
        m.m_aVertex[v].y = out.y;
        m.m_aVertex[v].z = out.z;
    }
}

void SetColour(float* pRgba, float r, float g, float b, float a) {
    pRgba[0] = r;
    pRgba[1] = g;
    pRgba[2] = b;
    pRgba[3] = a;
}

// The fields every impact burst shares, on a cleared descriptor.
void StartBurst(BYTE byCell) {
    memset(&g_EmitterDesc, 0, sizeof g_EmitterDesc);
    g_EmitterDesc.m_bFaceCamera = 1;
    g_EmitterDesc.m_bRandomAngle = 1;
    g_EmitterDesc.m_byTexture = 0;
    g_EmitterDesc.m_byFrame = byCell;
}

// The two clouds of bit 1: a cloud of small specks, then one of larger puffs, both sinking from
// above the impact point.
void BlueCloud(const D3DXVECTOR3& p, int iSize, BYTE byCell, float fSizeMin, float fSizeMax, float fSizeStep) {
    const float s = static_cast<float>(iSize);
    StartBurst(byCell);
    g_EmitterDesc.m_wCount = static_cast<WORD>(iSize + 10);
    g_EmitterDesc.m_vPos = D3DXVECTOR3(p.x, p.y, p.z + 5.0f);
    g_EmitterDesc.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, -0.15f);
    g_EmitterDesc.m_fSpeedMin = 0.05f;
    g_EmitterDesc.m_fSpeedMax = 0.15f;
    g_EmitterDesc.m_fSpreadMin = s + 1.5f;
    g_EmitterDesc.m_fSpreadMax = s + 2.0f;
    g_EmitterDesc.m_iLifeMin = 20;
    g_EmitterDesc.m_iLifeMax = 30;
    g_EmitterDesc.m_fSizeMin = fSizeMin;
    g_EmitterDesc.m_fSizeMax = fSizeMax;
    g_EmitterDesc.m_fSizeStep = fSizeStep;
    g_EmitterDesc.m_fSpin = 0.026175f;
    g_EmitterDesc.m_iFadeIn = 5;
    g_EmitterDesc.m_iFadeOut = 5;
    SetColour(g_EmitterDesc.m_afColorStart, 0.6f, 0.6f, 1.0f, 1.0f);
    SetColour(g_EmitterDesc.m_afColorEnd, 0.6f, 0.6f, 1.0f, 1.0f);
    g_EmitterDesc.m_bAdditive = 1;
    g_pEffectManager->AddEffect(&g_EmitterDesc);
}

// The impact bursts of the flags at the impact point, sized by the impact size.
void ImpactBursts(const Missile& m, const D3DXVECTOR3& p) {
    if (g_pEffectManager == nullptr) return;
    const int iSize = m.m_wImpactSize;
    const float s = static_cast<float>(iSize);

    if (m.m_wImpactFlags & 0x1) {
        // An orange flash that swells.
        StartBurst(4);
        g_EmitterDesc.m_wCount = static_cast<WORD>(iSize + 10);
        g_EmitterDesc.m_vPos = p;
        g_EmitterDesc.m_fSpeedMin = 0.05f;
        g_EmitterDesc.m_fSpeedMax = 0.15f;
        g_EmitterDesc.m_fSpreadMin = s + 1.5f;
        g_EmitterDesc.m_fSpreadMax = s + 2.0f;
        g_EmitterDesc.m_iLifeMin = 30;
        g_EmitterDesc.m_iLifeMax = 30;
        g_EmitterDesc.m_fSizeMin = static_cast<float>(iSize + 20) * 0.1f;
        g_EmitterDesc.m_fSizeMax = static_cast<float>(iSize + 30) * 0.1f;
        g_EmitterDesc.m_fSizeStep = 0.05f;
        g_EmitterDesc.m_fSpin = 0.026175f;
        g_EmitterDesc.m_iFadeIn = 5;
        g_EmitterDesc.m_iFadeOut = 5;
        SetColour(g_EmitterDesc.m_afColorStart, 1.0f, 0.6f, 0.3f, 1.0f);
        SetColour(g_EmitterDesc.m_afColorEnd, 1.0f, 0.6f, 0.3f, 1.0f);
        g_EmitterDesc.m_bAdditive = 1;
        g_pEffectManager->AddEffect(&g_EmitterDesc);
    }
    if (m.m_wImpactFlags & 0x2) {
        BlueCloud(p, iSize, 5, 1.5f, 2.0f, -0.02f);
        BlueCloud(p, iSize, 8, static_cast<float>(iSize + 15) * 0.1f, static_cast<float>(iSize + 20) * 0.1f, 0.0f);
    }
    if (m.m_wImpactFlags & 0x4) {
        // A flat ring of 18 blades running outward, one every 20 degrees.
        for (int iDegrees = 0; iDegrees < 360; iDegrees += 20) {
            const float a = static_cast<float>(iDegrees) * 0.01745f;
            StartBurst(11);
            g_EmitterDesc.m_wCount = 1;
            g_EmitterDesc.m_vPos = p;
            g_EmitterDesc.m_vVelocity = D3DXVECTOR3(0.5f * cosf(a), 0.5f * sinf(a), 0.0f);
            g_EmitterDesc.m_iLifeMin = 3 * iSize;
            g_EmitterDesc.m_iLifeMax = 3 * iSize;
            g_EmitterDesc.m_fSizeMin = static_cast<float>(iSize + 15) * 0.1f;
            g_EmitterDesc.m_fSizeMax = g_EmitterDesc.m_fSizeMin;
            g_EmitterDesc.m_fSizeStep = -0.01f;
            g_EmitterDesc.m_fSpin = 0.05235f;
            g_EmitterDesc.m_iFadeIn = 5;
            g_EmitterDesc.m_iFadeOut = iSize;
            SetColour(g_EmitterDesc.m_afColorStart, 1.0f, 1.0f, 1.0f, 1.0f);
            SetColour(g_EmitterDesc.m_afColorEnd, 1.0f, 1.0f, 1.0f, 1.0f);
            g_pEffectManager->AddEffect(&g_EmitterDesc);
        }
    }
}

// The hits of one target by the missile's type; a value of 0 is a miss whatever the type.
void HitTarget(const Missile& m, int k, const Actor& a, const D3DXVECTOR3& p) {
    const WORD wSlot = m.m_awTarget[k];
    const int iValue = m.m_awValue[k];
    const bool bPlayer = a.m_byKind == ACTOR_KIND_PLAYER;
    memset(&g_BillboardDesc, 0, sizeof g_BillboardDesc);
    float afDirection[3] = {a.m_vBasePos[0] - p.x, a.m_vBasePos[1] - p.y, a.m_vBasePos[2] - p.z};

    if (iValue == 0) {
        Hit(wSlot, afDirection, bPlayer ? 0 : 1, 0);
        return;
    }
    switch (m.m_wType) {
    case 1: case 2: case 3: case 4:
        SpawnHitSparksOfGrade(wSlot, m.m_wType);
        Hit(wSlot, afDirection, bPlayer ? 2 : 3, iValue);
        break;
    case 5:
        SpawnHitShockwave(wSlot);
        Hit(wSlot, afDirection, 4, iValue);
        break;
    case 9: {
        // A burst of its own at the target's attach point, thrown upward.
        const float afLift[3] = {0.0f, 0.0f, 0.5f};
        SpawnMissileImpactBurst(a.m_vAttach, afLift, 25);
        Hit(wSlot, afDirection, 4, iValue);
        break;
    }
    default:
        break;
    }
}

void Land(Missile& m) {
    m.m_bUsed = 0;
    const D3DXVECTOR3 p(m.m_vPos);
    if (m.m_bHits) {
        const int n = m.m_wTargetCount < MISSILE_TARGETS ? m.m_wTargetCount : MISSILE_TARGETS;
        for (int k = 0; k < n; ++k) {
            if (const Actor* pActor = TargetRecord(m, k)) HitTarget(m, k, *pActor, p);
        }
    }
    if (g_bEnableParticle == 1) ImpactBursts(m, p);
}

void Fly(Missile& m) {
    const float fNow = ClockNow();
    m.m_fNowTime = fNow;
    if (m.m_wType == 9) {
        // Sparks shed behind it, drifting back along its path.
        const float afBack[3] = {-m.m_vStep[0] / 15.0f, -m.m_vStep[1] / 15.0f, -m.m_vStep[2] / 15.0f};
        SpawnMissileTrail(m.m_vPos, afBack, 5);
    }
    // The clock in 10 ms units, the unit of the flight time: 5 world units each, 500 a second.
    if ((fNow - m.m_fStartTime) * 0.1f < m.m_fSteps) {
        const float dt = (fNow - m.m_fLastTime) * 0.1f;
        m.m_fLastTime = fNow;
        for (int c = 0; c < 3; ++c) m.m_vPos[c] += dt * m.m_vStep[c];
    } else {
        // The flight time is up: it stays where it is and lands at the next update.
        m.m_fSteps = 0.0f;
    }
    m.m_fSpin += 0.349f;
    if (m.m_fSpin > 6.28319f) m.m_fSpin -= 6.28319f;
    PlaceQuad(m);
}

}  // namespace

void SetItemIconSource(ItemIconSource* pSource) { s_pIconSource = pSource; }
ItemIconSource* GetItemIconSource() { return s_pIconSource; }
void SetMissileClock(MissileClock pClock) { s_pClock = pClock; }
void SetMissileHitHandler(MissileHitHandler pHandler) { s_pHitHandler = pHandler; }

void InitMissiles() {
    memset(g_Missiles, 0, sizeof g_Missiles);
    for (Missile& m : g_Missiles) {
        for (SpriteVertex& v : m.m_aVertex) {
            v.nx = 1.0f;
            v.ny = 0.0f;
            v.nz = 0.0f;
            v.color = 0xFFFFFFFF;
        }
    }
    g_bMissilesLive = 0;
}

void LaunchMissile(float fStartX, float fStartY, float fStartZ, float fEndX, float fEndY, float fEndZ,
                   WORD wDelay, const BYTE* pBlock, WORD wCount, const BYTE* pTargets) {
    if (pBlock == nullptr) return;
    Missile* pMissile = nullptr;
    for (Missile& m : g_Missiles) {
        if (!m.m_bUsed) {
            pMissile = &m;
            break;
        }
    }
    if (pMissile == nullptr) return;
    Missile& m = *pMissile;

    m.m_bUsed = 1;
    m.m_iDelay = wDelay;
    m.m_fStartTime = m.m_fLastTime = ClockNow();

    m.m_wImpactFlags = ReadWord(pBlock + 4);
    m.m_wType = pBlock[1];
    m.m_bHits = pBlock[2];
    m.m_wIcon = ReadWord(pBlock + 8);
    const double dx = static_cast<double>(fEndX) - fStartX;
    const double dy = static_cast<double>(fEndY) - fStartY;
    const double dz = static_cast<double>(fEndZ) - fStartZ;
    m.m_fSteps = static_cast<float>(sqrt(dx * dx + dy * dy + dz * dz) / 5.0);

    m.m_fSpin = GetRandomFloat() * 360.0f * 0.01745f;

    // The icon number indexes the icon table only when it lies inside it; a missile without a
    // picture still flies and lands its hits, it is only not drawn.
    float afUV[4][2] = {};
    m.m_bPicture = m.m_wIcon < MISSILE_ICON_PICTURES && s_pIconSource != nullptr &&
                   s_pIconSource->GetItemIconTexCoords(m.m_wIcon, afUV);
    if (!m.m_bPicture) memset(afUV, 0, sizeof afUV);
    for (int v = 0; v < 4; ++v) {
        m.m_aVertex[v].u = afUV[v][0];
        m.m_aVertex[v].v = afUV[v][1];
    }

    m.m_vPos[0] = fStartX;
    m.m_vPos[1] = fStartY;
    m.m_vPos[2] = fStartZ;
    // Start and end in one point: no step (the missile lands at its first flying update).
    const double steps = m.m_fSteps;
    m.m_vStep[0] = steps > 0.0 ? static_cast<float>(dx / steps) : 0.0f;
    m.m_vStep[1] = steps > 0.0 ? static_cast<float>(dy / steps) : 0.0f;
    m.m_vStep[2] = steps > 0.0 ? static_cast<float>(dz / steps) : 0.0f;
    const WORD wSize = ReadWord(pBlock + 10);
    m.m_wImpactSize = wSize < MISSILE_IMPACT_SIZE_MAX ? wSize : MISSILE_IMPACT_SIZE_MAX;
    m.m_wTargetCount = 0;
    // The quad stands at the start at once, so that the frame in which the delay runs out does
    // not draw it where the record's last missile landed.
    PlaceQuad(m);

    if (pTargets == nullptr) return;
    for (int i = 0; i < wCount && i < MISSILE_TARGETS; ++i) {
        const BYTE* pEntry = pTargets + i * MISSILE_TARGET_ENTRY_BYTES;
        const WORD wId = ReadWord(pEntry);
        const WORD wSlot = FindActorByServerId(wId);
        if (wSlot == 0 || wSlot >= NO_ACTOR) continue;
        m.m_awTarget[m.m_wTargetCount] = wSlot;
        m.m_awValue[m.m_wTargetCount] = ReadWord(pEntry + 2);
        m.m_awTargetId[m.m_wTargetCount] = wId;
        ++m.m_wTargetCount;
    }
}

int IsMissileAimedAt(WORD slot) {
    for (const Missile& m : g_Missiles) {
        if (!m.m_bUsed || m.m_wTargetCount == 0) continue;
        if (m.m_awTarget[0] != slot || m.m_awValue[0] == 0) continue;
        // A slot that another actor has taken since is not the one aimed at.
        if (g_pActors != nullptr && slot < MAX_ACTORS && g_pActors[slot].m_wServerId != m.m_awTargetId[0]) continue;
        return 1;
    }
    return 0;
}

void UpdateMissiles() {
    g_bMissilesLive = 0;
    for (Missile& m : g_Missiles) {
        if (!m.m_bUsed) continue;
        g_bMissilesLive = 1;

        if (m.m_iDelay > 0) {
            if (m.m_iDelay > g_iFrameSteps) {
                m.m_iDelay -= g_iFrameSteps;
            } else {
                m.m_iDelay = 0;
                m.m_fStartTime = m.m_fLastTime = ClockNow();
            }
        } else if (m.m_fSteps > 0.0f) {
            Fly(m);
        } else {
            Land(m);
        }
    }
}

int IsMissileDrawn(const Missile& m) {
    return m.m_bUsed && m.m_iDelay == 0 && m.m_bPicture ? 1 : 0;
}
