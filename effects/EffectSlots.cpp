// The effect slots: the table, the free-slot search, the plain effect, the layer animation and
// quads, the per-frame update of every kind with its hits, particles and end, and the draw list.
#include "effects/EffectSlots.h"

#include <cmath>
#include <cstring>

#include "common/AppWindow.h"
#include "common/Random.h"
#include "common/Settings.h"
#include "effects/EffectLists.h"
#include "effects/HitEffects.h"
#include "effects/Missiles.h"
#include "effects/ParticlePresets.h"
#include "effects/SkillParticles.h"
#include "effects/ViewCulling.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Colour.h"
#include "engine/graphics/Particles.h"
#include "engine/graphics/UITextures.h"
#include "engine/sound/Sound.h"
#include "world/Actors.h"
#include "world/Motion.h"
#include "world/SpritePass.h"
#include "world/SpriteQuad.h"
#include "world/SpriteSets.h"
#include "world/WorldUpdate.h"

EffectSlot g_EffectSlots[EFFECT_SLOTS];

namespace {

const float kDegree = 0.01745f;
// The spacing of a target's queued hits, and where the kinds that queue on their first update
// put the first one.
const int kHitSpacing = 6;
const int kQueueBase = 10;
// The hit popups' grades: the effect's hit form, and the heavy hit of kind 115.
const BYTE kGradeEffect = 8;
const BYTE kGradeHeavy = 5;
// The hit kind of SpawnHitEffect for an effect's hits.
const int kEffectHitKind = 5;

bool SetLoaded(int iSet) {
    if (iSet < 0 || iSet >= EFFECT_SETS) return false;
    return g_afEffectSetTexW[iSet] != 0.0f && g_afEffectSetTexH[iSet] != 0.0f && g_apEffectSetIndex[iSet] != nullptr &&
           g_apEffectSetFrames[iSet] != nullptr;
}

// The frame of layer l at frame f of a loaded set, null for none (-1 or outside the block).
const SpriteFrame* LayerFrame(int iSet, int l, int f) {
    return GetSpriteSetFrame(g_apEffectSetIndex[iSet], g_apEffectSetFrames[iSet], SPRITE_ENTRIES_EFFECT,
                             EffectSpriteEntry(l, f));
}

// The stored targets that may be read: never more than the table holds, whatever a creator set.
int TargetCount(const EffectSlot& e) { return e.m_wTargetCount > EFFECT_TARGETS ? EFFECT_TARGETS : e.m_wTargetCount; }

Actor* UsedActor(WORD slot) {
    Actor* a = ActorInSlot(slot);
    return a != nullptr && a->m_bUsed ? a : nullptr;
}

Actor* ValidTarget(WORD slot) {
    Actor* a = UsedActor(slot);
    return a != nullptr && a->m_bActive ? a : nullptr;
}

// Queues one hit on the actor in its first free popup; dropped when all 20 are busy. A hit due
// in 0 steps would lie in a free entry and never show, so it is due in 1.
void QueueHitPopup(Actor* a, int iSteps, WORD wAttacker, BYTE byGrade, WORD wValue) {
    for (ActorHitPopup& p : a->m_aHitPopup) {
        if (p.m_iDelay != 0) continue;
        p.m_iDelay = iSteps < 1 ? 1 : iSteps;
        p.m_wAttacker = wAttacker;
        p.m_byAttackKind = 0;
        p.m_byGrade = byGrade;
        p.m_wEffectFlags = 0;
        // The popup's number field is 16 bits wide and is shown as a 16-bit value, so every
        // value up to 65535 comes out whole.
        p.m_iDamage = static_cast<short>(wValue);
        return;
    }
}

// Queues hits first .. hits - 1 of a target, the k-th after base + 6 k steps or after the
// entry's own delay. An actor holds no more than 20 waiting hits, so a larger count from the
// wire stops there instead of spinning through the rest.
void QueueTargetHits(Actor* a, const EffectTarget& t, int iFirst, int iBase, WORD wAttacker, BYTE byGrade) {
    int iLast = t.m_wHits;
    if (iLast > iFirst + ACTOR_HIT_POPUPS) iLast = iFirst + ACTOR_HIT_POPUPS;
    for (int k = iFirst; k < iLast; ++k) {
        QueueHitPopup(a, t.m_wDelay != 0 ? t.m_wDelay : iBase + kHitSpacing * k, wAttacker, byGrade, t.m_wValue);
    }
}

// After its hits are shown or queued, the effect holds none of its targets any more.
void ReleaseTargets(EffectSlot& e) { memset(e.m_aTargets, 0, sizeof e.m_aTargets); }

void End(EffectSlot& e) { e.m_bUsed = 0; }

// Queue hits (base b) of every valid target with a value.
void QueueHits(EffectSlot& e, int iBase) {
    if (e.m_bHitsPending) {
        const int n = TargetCount(e);
        for (int i = 0; i < n; ++i) {
            const EffectTarget& t = e.m_aTargets[i];
            Actor* a = ValidTarget(t.m_wActor);
            if (t.m_wValue == 0 || a == nullptr) continue;
            QueueTargetHits(a, t, 0, iBase, e.m_wCaster, kGradeEffect);
        }
    }
    ReleaseTargets(e);
}

// Show hits now: the first at once, the rest queued 6 steps apart; with bGlow a glow puff at
// each target shown. bAnyTarget: only the value is tested, not whether the target is present.
void ShowHitsNow(EffectSlot& e, bool bGlow, bool bAnyTarget) {
    if (e.m_bHitsPending) {
        const int n = TargetCount(e);
        for (int i = 0; i < n; ++i) {
            const EffectTarget& t = e.m_aTargets[i];
            if (t.m_wValue == 0) continue;
            Actor* a = bAnyTarget ? ActorInSlot(t.m_wActor) : ValidTarget(t.m_wActor);
            if (a == nullptr) continue;
            float dir[3] = {0.0f, 0.0f, 0.0f};
            SpawnHitEffect(t.m_wActor, dir, kEffectHitKind, t.m_wValue);
            QueueTargetHits(a, t, 1, 0, e.m_wCaster, kGradeEffect);
            if (bGlow) SpawnGlowPuff(a->m_vBasePos, 5);
        }
    }
    ReleaseTargets(e);
}

// The direction of a hit: from the caster's base point to the target's, zero without a caster.
void HitDirection(const EffectSlot& e, const Actor* pTarget, float* dir) {
    const Actor* c = UsedActor(e.m_wCaster);
    for (int i = 0; i < 3; ++i) dir[i] = c != nullptr ? pTarget->m_vBasePos[i] - c->m_vBasePos[i] : 0.0f;
}

// The frame counter of the kinds without sprite animation: layer 0's frame, raised once an update.
WORD RaiseCounter(EffectSlot& e) {
    if (e.m_awFrame[0] < 0xFFFF) ++e.m_awFrame[0];
    return e.m_awFrame[0];
}

bool FirstAnimationStep(const EffectSlot& e) { return e.m_awFrame[0] == 0 && e.m_awClock[0] == 0; }

// The world matrix forms of the effect quads.
enum DrawForm { FORM_BILLBOARD, FORM_SCALED, FORM_SIZE_SCALED, FORM_ORIENTED, FORM_ORIENTED_SCALED };

void DrawSlot(int iSlot, DrawForm form, float fOrientScale = 1.0f) {
    EffectSlot& e = g_EffectSlots[iSlot];
    if (g_nEffectDrawList < EFFECT_DRAW_LIST_ENTRIES) {
        const float fDepth = e.m_vPos[0] * g_vViewDir.x + e.m_vPos[1] * g_vViewDir.y + e.m_vPos[2] * g_vViewDir.z;
        g_EffectDrawList[g_nEffectDrawList++] = DrawListEntry{static_cast<DWORD>(iSlot), fDepth};
    }
    D3DXMATRIX mT, mS, mW;
    D3DXMatrixTranslation(&mT, e.m_vPos[0], e.m_vPos[1], e.m_vPos[2]);
    switch (form) {
    case FORM_BILLBOARD:
        D3DXMatrixMultiply(&mW, &g_matBillboard, &mT);
        break;
    case FORM_SCALED:
    case FORM_SIZE_SCALED: {
        D3DXMatrixScaling(&mS, form == FORM_SCALED ? e.m_fScale : 1.0f, e.m_fScale, e.m_fScale);
        D3DXMATRIX mSB;
        D3DXMatrixMultiply(&mSB, &mS, &g_matBillboard);
        D3DXMatrixMultiply(&mW, &mSB, &mT);
        break;
    }
    case FORM_ORIENTED:
        D3DXMatrixMultiply(&mW, &e.m_matOrient, &mT);
        break;
    case FORM_ORIENTED_SCALED: {
        D3DXMatrixScaling(&mS, fOrientScale, fOrientScale, 1.0f);
        D3DXMATRIX mOS;
        D3DXMatrixMultiply(&mOS, &e.m_matOrient, &mS);
        D3DXMatrixMultiply(&mW, &mOS, &mT);
        break;
    }
    }
    BuildEffectQuads(iSlot, e.m_iSpriteSet, &mW);
}

void DrawIfParticles(int iSlot, DrawForm form, float fOrientScale = 1.0f) {
    if (g_bEnableParticle == 1) DrawSlot(iSlot, form, fOrientScale);
}

D3DXVECTOR3 Turned(const D3DXMATRIX& m, float x, float y, float z) {
    const D3DXVECTOR3 v(x, y, z);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}

void ClearDesc() { memset(&g_EmitterDesc, 0, sizeof g_EmitterDesc); }

void AddDesc() {
    if (g_pEffectManager != nullptr) g_pEffectManager->AddEffect(&g_EmitterDesc);
}

void SetColour(float* c, float r, float g, float b, float a) {
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
}

// The slash of kinds 2 and 89 at level 11 and above: two crossed bands that open 8 units ahead
// of the caster and sweep forward, and two pairs of glints, the second pair flying along.
void SpawnSlashBurst(const EffectSlot& e) {
    if (g_pEffectManager == nullptr) return;
    D3DXMATRIX r;
    D3DXMatrixRotationZ(&r, e.m_fAngle);
    const D3DXVECTOR3 o = Turned(r, 8.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 p(e.m_vPos[0] + o.x, e.m_vPos[1] + o.y, e.m_vPos[2] + o.z);
    for (int q = 0; q < 4; ++q) {
        const float w = (q % 2 == 0) ? 2.0f : 1.2f;
        const bool bAcross = q < 2;  // the first band lies across y, the second across z
        ClearDesc();
        g_EmitterDesc.m_bAdditive = 1;
        g_EmitterDesc.m_bCorners = 1;
        g_EmitterDesc.m_bMoveCorners = 1;
        g_EmitterDesc.m_byFrame = 32;
        g_EmitterDesc.m_wCount = 1;
        g_EmitterDesc.m_iLifeMin = g_EmitterDesc.m_iLifeMax = 60;
        g_EmitterDesc.m_iFadeIn = 5;
        g_EmitterDesc.m_iFadeOut = 10;
        SetColour(g_EmitterDesc.m_afColorStart, 1.0f, 1.0f, 0.6f, 1.0f);
        SetColour(g_EmitterDesc.m_afColorEnd, 1.0f, 1.0f, 0.6f, 1.0f);
        const float s = 0.075f;
        for (int c = 0; c < 4; ++c) {
            const float sign = (c % 2 == 0) ? 1.0f : -1.0f;
            const float fAhead = c < 2 ? 0.0f : 3.0f;
            const D3DXVECTOR3 corner = bAcross ? Turned(r, 0.0f, sign * w, 0.0f) : Turned(r, 0.0f, 0.0f, sign * w);
            g_EmitterDesc.m_avCorner[c] = p + corner;
            g_EmitterDesc.m_avCornerStep[c] =
                bAcross ? Turned(r, fAhead, sign * s, 0.0f) : Turned(r, fAhead, 0.0f, sign * s);
        }
        AddDesc();
    }
    // Each pair of glints is one description handed over twice: one spin draw a pair, the first
    // pair standing at p, the second flying along.
    for (int iPair = 0; iPair < 2; ++iPair) {
        ClearDesc();
        g_EmitterDesc.m_bFaceCamera = 1;
        g_EmitterDesc.m_bAdditive = 1;
        g_EmitterDesc.m_bRandomAngle = 1;
        g_EmitterDesc.m_byFrame = 11;
        g_EmitterDesc.m_wCount = 1;
        g_EmitterDesc.m_vPos = p;
        if (iPair == 1) g_EmitterDesc.m_vVelocity = Turned(r, 3.0f, 0.0f, 0.0f);
        g_EmitterDesc.m_iLifeMin = g_EmitterDesc.m_iLifeMax = 60;
        g_EmitterDesc.m_fSizeMin = g_EmitterDesc.m_fSizeMax = 0.25f;
        g_EmitterDesc.m_fSizeStep = 0.15f;
        g_EmitterDesc.m_fSpin = (1.0f + GetRandomFloat()) * kDegree;
        g_EmitterDesc.m_iFadeIn = 5;
        g_EmitterDesc.m_iFadeOut = 10;
        SetColour(g_EmitterDesc.m_afColorStart, 1.0f, 1.0f, 0.6f, 1.0f);
        SetColour(g_EmitterDesc.m_afColorEnd, 1.0f, 1.0f, 0.6f, 1.0f);
        AddDesc();
        AddDesc();
    }
}

// The trail of the cold bolt (kind 56): a quad of the bolt's own first frame that turns and
// shrinks behind it. A set without that frame leaves no trail.
void SpawnColdBoltTrail(const EffectSlot& e, int iCounter) {
    if (g_pEffectManager == nullptr || !SetLoaded(e.m_iSpriteSet)) return;
    const SpriteFrame* f = LayerFrame(e.m_iSpriteSet, 0, 0);
    if (f == nullptr) return;
    const int iTex = g_aiEffectSetTex[e.m_iSpriteSet];
    if (g_pUITextures == nullptr || iTex <= 0 || iTex >= UI_TEXTURE_SLOTS) return;
    const float fW = g_afEffectSetTexW[e.m_iSpriteSet], fH = g_afEffectSetTexH[e.m_iSpriteSet];
    D3DXMATRIX x;
    D3DXMatrixRotationX(&x, static_cast<float>(iCounter) * 10.0f * kDegree);
    const float s = 0.65f * e.m_fScale + 2.0f;
    static const float kCorner[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    ClearDesc();
    g_EmitterDesc.m_bFaceCamera = 1;
    g_EmitterDesc.m_bAdditive = 1;
    g_EmitterDesc.m_bCorners = 1;
    g_EmitterDesc.m_bTexCoords = 1;
    g_EmitterDesc.m_bMoveCorners = 1;
    g_EmitterDesc.m_wCount = 1;
    g_EmitterDesc.m_vPos = D3DXVECTOR3(e.m_vPos[0], e.m_vPos[1], e.m_vPos[2]);
    g_EmitterDesc.m_iLifeMin = g_EmitterDesc.m_iLifeMax = 20;
    SetColour(g_EmitterDesc.m_afColorStart, 0.5f, 0.5f, 0.5f, 1.0f);
    SetColour(g_EmitterDesc.m_afColorEnd, 0.5f, 0.5f, 0.5f, 0.0f);
    for (int c = 0; c < 4; ++c) {
        g_EmitterDesc.m_avCorner[c] = Turned(x, 0.0f, kCorner[c][0] * s, kCorner[c][1] * s);
        g_EmitterDesc.m_avCornerStep[c] = Turned(x, 0.0f, -kCorner[c][0] * 0.05f, -kCorner[c][1] * 0.05f);
    }
    const float l = f->m_fLeft / fW, r = f->m_fRight / fW, t = f->m_fTop / fH, b = f->m_fBottom / fH;
    const float uv[8] = {r, t, l, t, r, b, l, b};
    memcpy(g_EmitterDesc.m_afTexCoord, uv, sizeof uv);
    g_EmitterDesc.m_pTexture = g_pUITextures->m_apTexture[iTex];
    AddDesc();
}

// The fire bolt of kind 58 below level 11: one ghosting flame that flies with the effect.
void SpawnFireBolt(const EffectSlot& e) {
    if (g_pEffectManager == nullptr) return;
    ClearDesc();
    g_EmitterDesc.m_bFaceCamera = 1;
    g_EmitterDesc.m_bAdditive = 1;
    g_EmitterDesc.m_byDepthMode = 1;
    g_EmitterDesc.m_bRandomAngle = 1;
    g_EmitterDesc.m_byFrame = 15;
    g_EmitterDesc.m_byTrailLength = 10;
    g_EmitterDesc.m_wCount = 1;
    g_EmitterDesc.m_vPos = D3DXVECTOR3(e.m_vPos[0], e.m_vPos[1], e.m_vPos[2]);
    g_EmitterDesc.m_vVelocity = D3DXVECTOR3(e.m_vVel[0], e.m_vVel[1], e.m_vVel[2]);
    g_EmitterDesc.m_iLifeMin = g_EmitterDesc.m_iLifeMax = e.m_wLife;
    g_EmitterDesc.m_fSizeMin = g_EmitterDesc.m_fSizeMax = (2.0f * e.m_wLevel + 10.0f) * 0.1f;
    g_EmitterDesc.m_fSpin = 0.1745f;
    g_EmitterDesc.m_iFadeIn = g_EmitterDesc.m_iFadeOut = 2;
    g_EmitterDesc.m_fTrailSizeStep = -0.15f;
    g_EmitterDesc.m_fTrailAlpha = -0.2f;
    g_EmitterDesc.m_fTrailAlphaStep = -0.08f;
    SetColour(g_EmitterDesc.m_afColorStart, 1.0f, 0.8f, 0.6f, 1.0f);
    SetColour(g_EmitterDesc.m_afColorEnd, 1.0f, 0.8f, 0.6f, 1.0f);
    AddDesc();
}

// One sparkle rising in front of a moon gate, of a random hue.
void SpawnGateSparkle(const EffectSlot& e) {
    if (g_pEffectManager == nullptr) return;
    D3DXVECTOR3 toEye(g_vCameraEye.x - e.m_vPos[0], g_vCameraEye.y - e.m_vPos[1], g_vCameraEye.z - e.m_vPos[2]);
    D3DXVec3Normalize(&toEye, &toEye);
    ClearDesc();
    g_EmitterDesc.m_bFaceCamera = 1;
    g_EmitterDesc.m_bAdditive = 1;
    g_EmitterDesc.m_byDepthMode = 1;
    g_EmitterDesc.m_bRandomAngle = 1;
    g_EmitterDesc.m_byFrame = 1;
    g_EmitterDesc.m_wCount = 1;
    g_EmitterDesc.m_vPos = D3DXVECTOR3(e.m_vPos[0] + 4.0f * toEye.x, e.m_vPos[1] + 4.0f * toEye.y,
                                       e.m_vPos[2] + 4.0f * toEye.z + 3.4f);
    g_EmitterDesc.m_vAccel = D3DXVECTOR3(0.0f, 0.0f, 0.0015f);
    const float u1 = GetRandomFloat(), u2 = GetRandomFloat(), u3 = GetRandomFloat();
    g_EmitterDesc.m_vVelocity = D3DXVECTOR3((u1 - 0.5f) * 0.05f, (u2 - 0.5f) * 0.05f, (u3 - 0.5f) * 0.05f + 0.02f);
    g_EmitterDesc.m_fSpreadMin = 0.1f;
    g_EmitterDesc.m_fSpreadMax = 0.6f;
    g_EmitterDesc.m_iLifeMin = g_EmitterDesc.m_iLifeMax = 120;
    g_EmitterDesc.m_fSizeMin = 0.2f;
    g_EmitterDesc.m_fSizeMax = 0.5f;
    g_EmitterDesc.m_fSpin = 0.26175f;
    g_EmitterDesc.m_iFadeIn = 5;
    g_EmitterDesc.m_iFadeOut = 20;
    float rgb[3];
    const float u = GetRandomFloat();
    HsvToRgb(u * 360.0f, 1.0f, 0.8f + 0.2f * u, &rgb[0], &rgb[1], &rgb[2]);
    SetColour(g_EmitterDesc.m_afColorStart, rgb[0], rgb[1], rgb[2], 1.0f);
    SetColour(g_EmitterDesc.m_afColorEnd, rgb[0], rgb[1], rgb[2], 1.0f);
    AddDesc();
}

bool DimsWorld(int iKind) {
    switch (iKind) {
    case 0: case 2: case 5: case 53: case 56: case 58: case 60: case 61: case 67: case 87: case 89:
        return true;
    default:
        return false;
    }
}

// Kinds that queue their hits once and then play their animation, drawn size-scaled.
bool IsStrikeKind(int k) {
    switch (k) {
    case 6: case 7: case 14: case 21: case 54: case 55: case 57: case 63: case 64: case 65: case 66: case 68:
    case 69: case 72: case 77: case 78: case 79: case 80: case 81: case 82: case 83: case 84: case 91: case 92:
    case 94: case 103:
        return true;
    default:
        return false;
    }
}

// Kinds that only play their animation, drawn as plain billboards.
bool IsPlainKind(int k) {
    switch (k) {
    case 8: case 10: case 11: case 15: case 17: case 19: case 22: case 23: case 31: case 33: case 37: case 40:
    case 42: case 43: case 45: case 70: case 71: case 74: case 76: case 85: case 88: case 90: case 93: case 96:
    case 98: case 99: case 100: case 102: case 104: case 106: case 107: case 109: case 119: case 120: case 122:
        return true;
    default:
        return false;
    }
}

// Kinds 2 and 89: a thrown blade below level 11, a slash at the caster from level 11.
void UpdateBlade(int i, EffectSlot& e) {
    if (e.m_wLevel < 11) {
        const int bEnded = AnimateEffectLayers(i, e.m_iSpriteSet);
        if (!bEnded) {
            if (g_bEnableParticle == 1)
                for (int c = 0; c < 3; ++c) e.m_vPos[c] += e.m_vVel[c];
            DrawIfParticles(i, FORM_SCALED);
            return;
        }
        if (e.m_bHitsPending) {
            const int n = TargetCount(e);
            for (int t = 0; t < n; ++t) {
                Actor* a = ValidTarget(e.m_aTargets[t].m_wActor);
                if (a == nullptr || e.m_aTargets[t].m_wValue == 0) continue;
                float dir[3];
                HitDirection(e, a, dir);
                SetActorHitMotion(e.m_aTargets[t].m_wActor, 1);
                SpawnHitEffect(e.m_aTargets[t].m_wActor, dir, kEffectHitKind, e.m_aTargets[t].m_wValue);
                SpawnKikusyoTrail(e.m_aTargets[t].m_wActor, 20, static_cast<int>(e.m_fScale));
            }
        }
        ReleaseTargets(e);
        End(e);
        return;
    }
    if (UsedActor(e.m_wCaster) == nullptr) {
        End(e);
        return;
    }
    const WORD c = RaiseCounter(e);
    if (c == 1) SpawnSlashBurst(e);
    if (c <= e.m_wLife) return;
    if (e.m_bHitsPending) {
        const int n = TargetCount(e);
        for (int t = 0; t < n; ++t) {
            const EffectTarget& et = e.m_aTargets[t];
            Actor* a = ValidTarget(et.m_wActor);
            if (a == nullptr || et.m_wValue == 0) continue;
            // A single hit flies in from the caster; several land as shown at once, the first
            // without a direction.
            float dir[3] = {0.0f, 0.0f, 0.0f};
            if (et.m_wHits < 2) HitDirection(e, a, dir);
            SpawnHitEffect(et.m_wActor, dir, kEffectHitKind, et.m_wValue);
            if (et.m_wHits >= 2) QueueTargetHits(a, et, 1, 0, e.m_wCaster, kGradeEffect);
        }
    }
    ReleaseTargets(e);
    End(e);
}

// Kinds 5, 56 and 58: they fly from the caster to the first target and need both there.
bool CasterAndFirstTargetThere(const EffectSlot& e) {
    return UsedActor(e.m_wCaster) != nullptr && UsedActor(e.m_aTargets[0].m_wActor) != nullptr;
}

void UpdateFountain(EffectSlot& e) {
    if (!CasterAndFirstTargetThere(e)) {
        End(e);
        return;
    }
    if (RaiseCounter(e) <= e.m_wLife) return;
    if (e.m_bHitsPending) {
        const int n = TargetCount(e);
        for (int t = 0; t < n; ++t) {
            const EffectTarget& et = e.m_aTargets[t];
            Actor* a = ValidTarget(et.m_wActor);
            if (a == nullptr || et.m_wValue == 0) continue;
            float dir[3];
            HitDirection(e, a, dir);
            SetActorHitMotion(et.m_wActor, 1);
            SpawnHitEffect(et.m_wActor, dir, kEffectHitKind, et.m_wValue);
            SpawnFountainTrails(et.m_wActor, 2 * e.m_wLevel + 3, e.m_wLevel);
        }
    }
    ReleaseTargets(e);
    End(e);
}

void UpdateBolt(EffectSlot& e) {
    if (!CasterAndFirstTargetThere(e)) {
        End(e);
        return;
    }
    const int iCounter = e.m_awFrame[0];
    if (RaiseCounter(e) > e.m_wLife) {
        ShowHitsNow(e, e.m_wKind == 58, false);
        End(e);
        return;
    }
    for (int c = 0; c < 3; ++c) e.m_vPos[c] += e.m_vVel[c];
    if (e.m_wKind == 56) {
        // The bolt is seen only through its trail and fire: they are made whatever the
        // particle option says.
        SpawnColdBoltTrail(e, iCounter);
        return;
    }
    if (e.m_wLevel < 11) {
        if (!e.m_bFirstStep) SpawnFireBolt(e);
        SpawnGlowPuffSmall(e.m_vPos, 2);
    } else if (!e.m_bFirstStep) {
        const Actor* c = UsedActor(e.m_wCaster);
        const Actor* t = UsedActor(e.m_aTargets[0].m_wActor);
        SpawnSwirlingPuff(c->m_vBasePos, t->m_vBasePos);
    }
    e.m_bFirstStep = 1;
}

// Kind 67: a chain that hops from target to target, a strike at each destination and its hits
// two frames later.
void UpdateChain(EffectSlot& e) {
    const int h = e.m_wHop;
    const int n = TargetCount(e);
    const bool bPair = h + 1 < n;  // a count of 0 or 1 has no pair at all
    Actor* src = bPair ? UsedActor(e.m_aTargets[h].m_wActor) : nullptr;
    Actor* dst = bPair ? UsedActor(e.m_aTargets[h + 1].m_wActor) : nullptr;
    const bool bLive = src != nullptr && dst != nullptr;
    if (e.m_awFrame[0] == 2 && bLive && g_bEnableParticle == 1) {
        const int s = FindFreeEffectSlot();
        if (s >= 0) {
            EffectSlot& k = g_EffectSlots[s];
            memset(&k, 0, sizeof k);
            k.m_bUsed = 1;
            k.m_wKind = 65;
            k.m_iSpriteSet = g_EffectKinds[65].m_iSpriteSet;
            memcpy(k.m_vPos, dst->m_vBasePos, sizeof k.m_vPos);
            k.m_wCaster = e.m_aTargets[h].m_wActor;
            k.m_fScale = 1.0f;
            k.m_wLife = 20;
            LoadEffectSpriteSet(65);
            ResetEffectSlotQuads(s);
        }
    }
    if (e.m_awFrame[0] == 4) {
        if (bLive) {
            const EffectTarget& d = e.m_aTargets[h + 1];
            if (d.m_wValue != 0 && e.m_bHitsPending) {
                if (dst->m_bActive) QueueTargetHits(dst, d, 0, kQueueBase, e.m_wCaster, kGradeEffect);
                if (g_bEnableParticle == 1) SpawnContinuousMagicSparks(dst->m_vBasePos, 5);
            }
        }
        e.m_wHop = static_cast<WORD>(h + 1);
        if (h + 1 < n - 1) e.m_awFrame[0] = 0;
    }
    if (RaiseCounter(e) > e.m_wLife) {
        ReleaseTargets(e);
        End(e);
    }
}

void UpdateMoonGate(int i, EffectSlot& e) {
    if (!IsSphereInView(e.m_vPos, 5.0f)) return;
    bool bRestarted = false;
    if (AnimateEffectLayers(i, e.m_iSpriteSet)) {
        for (WORD& f : e.m_awFrame) f = 0;
        AnimateEffectLayers(i, e.m_iSpriteSet);
        bRestarted = true;
    }
    DrawSlot(i, FORM_BILLBOARD);
    if (g_iFrameCounter % 3 == 0 && g_bEnableParticle == 1 && !bRestarted) SpawnGateSparkle(e);
}

// The default update: frames counted up to the life, then a plain number at every target.
void UpdateDefault(EffectSlot& e) {
    if (RaiseCounter(e) <= e.m_wLife) return;
    const int n = TargetCount(e);
    WorldEffectSpawner* pSpawner = GetWorldEffectSpawner();
    for (int t = 0; t < n; ++t) {
        const EffectTarget& et = e.m_aTargets[t];
        Actor* a = UsedActor(et.m_wActor);
        if (a == nullptr || et.m_wValue == 0) continue;
        ShowEffectHitNumber(a->m_vHeadAnchor, et.m_wValue);
        SetActorHitMotion(et.m_wActor, 1);
        if (pSpawner != nullptr) pSpawner->HitShockwave(et.m_wActor);
    }
    ReleaseTargets(e);
    End(e);
}

void UpdateSlot(int i) {
    EffectSlot& e = g_EffectSlots[i];
    const int k = e.m_wKind;
    if (DimsWorld(k)) g_bSceneDimmed = 1;
    if (IsStrikeKind(k)) {
        if (!e.m_bFirstStep) {
            QueueHits(e, kQueueBase);
            e.m_bFirstStep = 1;
        }
        if (AnimateEffectLayers(i, e.m_iSpriteSet)) {
            End(e);
            return;
        }
        if (g_bEnableParticle == 1) {
            DrawSlot(i, FORM_SIZE_SCALED);
            if (k == 77) {
                const float p[3] = {e.m_vPos[0], e.m_vPos[1], e.m_vPos[2] + 2.0f};
                SpawnSkillHitSparks(p, 3, e.m_fScale);
            }
        }
        return;
    }
    if (IsPlainKind(k)) {
        if (AnimateEffectLayers(i, e.m_iSpriteSet)) {
            End(e);
            if (k == 31) PlaySoundEffect(29, 0);
            return;
        }
        if (k == 40 && e.m_awFrame[0] == 0) {
            const float p[3] = {e.m_vPos[0], e.m_vPos[1], e.m_vPos[2] + 10.0f};
            SpawnBuffAuraParticles(p, 50);
        }
        DrawIfParticles(i, FORM_BILLBOARD);
        return;
    }
    switch (k) {
    case 0:
        ShowHitsNow(e, false, true);
        End(e);
        break;
    case 2:
    case 89:
        UpdateBlade(i, e);
        break;
    case 5:
        UpdateFountain(e);
        break;
    case 20:
    case 59:
    case 86:
    case 73:
    case 75: {
        if (FirstAnimationStep(e)) QueueHits(e, kQueueBase);
        if (AnimateEffectLayers(i, e.m_iSpriteSet)) {
            End(e);
            return;
        }
        for (int c = 0; c < 3; ++c) e.m_vPos[c] += e.m_vVel[c];
        if (k == 20)
            DrawIfParticles(i, FORM_ORIENTED_SCALED, 1.0f + e.m_awClock[0] * e.m_fScale / 75.0f);
        else
            DrawIfParticles(i, (k == 73 || k == 75) ? FORM_ORIENTED : FORM_BILLBOARD);
        break;
    }
    case 53:
    case 87:
        ShowHitsNow(e, false, false);
        End(e);
        break;
    case 56:
    case 58:
        UpdateBolt(e);
        break;
    case 60:
    case 61:
        ShowHitsNow(e, true, false);
        End(e);
        break;
    case 62:
        if (!e.m_bFirstStep) {
            QueueHits(e, kQueueBase);
            e.m_bFirstStep = 1;
        }
        if (AnimateEffectLayers(i, e.m_iSpriteSet)) {
            SpawnMeteoriteShockwave(e.m_vPos);
            End(e);
            return;
        }
        DrawIfParticles(i, FORM_BILLBOARD);
        break;
    case 67:
        UpdateChain(e);
        break;
    case 101:
    case 118:
        e.m_fAngle += 1.0f;
        if (e.m_fAngle > static_cast<float>(e.m_wLife) || AnimateEffectLayers(i, e.m_iSpriteSet)) {
            End(e);
            return;
        }
        DrawIfParticles(i, FORM_BILLBOARD);
        break;
    case 115:
        if (e.m_bHitsPending) {
            const int n = TargetCount(e);
            for (int t = 0; t < n; ++t) {
                Actor* a = ActorInSlot(e.m_aTargets[t].m_wActor);
                if (a == nullptr || e.m_aTargets[t].m_wValue == 0) continue;
                QueueTargetHits(a, e.m_aTargets[t], 0, 0, e.m_wCaster, kGradeHeavy);
            }
        }
        ReleaseTargets(e);
        End(e);
        break;
    case EFFECT_KIND_MOON_GATE:
        UpdateMoonGate(i, e);
        break;
    default:
        UpdateDefault(e);
        break;
    }
}

class EffectAimQuery : public ActorAimQuery {
public:
    int IsMissileAimedAt(WORD slot) override { return ::IsMissileAimedAt(slot); }
    int IsEffectAimedAt(WORD slot) override { return ::IsEffectAimedAt(slot); }
};

EffectAimQuery s_aimQuery;

}  // namespace

int FindFreeEffectSlot() {
    for (int i = 0; i < EFFECT_SLOTS; ++i)
        if (!g_EffectSlots[i].m_bUsed) return i;
    return -1;
}

void ResetEffectSlotQuads(int iSlot) {
    if (iSlot < 0 || iSlot >= EFFECT_SLOTS) return;
    for (auto& quad : g_EffectSlots[iSlot].m_aQuad) {
        for (SpriteVertex& v : quad) {
            v.x = v.y = v.z = 0.0f;
            v.nx = v.ny = 0.0f;
            v.nz = 1.0f;
        }
    }
}

void CreateSimpleEffect(const float* pfPos, int iKind, WORD wDelay) {
    if (iKind < 0 || iKind >= EFFECT_KINDS) return;
    LoadEffectSpriteSet(iKind);
    const int s = FindFreeEffectSlot();
    if (s < 0) return;
    EffectSlot& e = g_EffectSlots[s];
    memset(&e, 0, sizeof e);
    e.m_bUsed = 1;
    e.m_wDelay = wDelay;
    e.m_wKind = static_cast<WORD>(iKind);
    e.m_iSpriteSet = g_EffectKinds[iKind].m_iSpriteSet;
    memcpy(e.m_vPos, pfPos, sizeof e.m_vPos);
    ResetEffectSlotQuads(s);
}

int AnimateEffectLayers(int iSlot, int iSet) {
    if (iSlot < 0 || iSlot >= EFFECT_SLOTS || !SetLoaded(iSet)) return 1;
    EffectSlot& e = g_EffectSlots[iSlot];
    const int iSteps = g_iFrameSteps > 0 ? g_iFrameSteps : 0;
    int bEnded = 0;
    for (int l = 0; l < EFFECT_SLOT_LAYERS && !bEnded; ++l) {
        const int iClock = e.m_awClock[l] + iSteps;
        e.m_awClock[l] = static_cast<WORD>(iClock > 0xFFFF ? 0xFFFF : iClock);
        int f = e.m_awFrame[l];
        if (f >= SPRITE_MOTION_FRAMES) {
            if (l == 0) {
                bEnded = 1;
                break;
            }
            f = 0;
            e.m_awFrame[l] = 0;
            e.m_awClock[l] = 0;
        }
        const SpriteFrame* pFrame = LayerFrame(iSet, l, f);
        if (pFrame == nullptr) {
            if (l == 0) {
                bEnded = 1;
            } else {
                e.m_awFrame[l] = 0;
                e.m_awClock[l] = 0;
            }
            continue;
        }
        if (e.m_awClock[l] < pFrame->m_wDuration) continue;
        e.m_awClock[l] = 0;
        int n = f + 1;
        if (n >= SPRITE_MOTION_FRAMES) {
            if (l == 0) {
                bEnded = 1;
                continue;
            }
            e.m_awFrame[l] = 0;
            n = 0;
        }
        const SpriteFrame* pNext = LayerFrame(iSet, l, n);
        if (pNext == nullptr || pNext->m_wDuration == 0) {
            if (l == 0) {
                bEnded = 1;
            } else {
                e.m_awFrame[l] = 0;
                e.m_awClock[l] = 0;
            }
        } else {
            e.m_awFrame[l] = static_cast<WORD>(n);
        }
    }
    if (bEnded) {
        memset(e.m_abLayerVisible, 0, sizeof e.m_abLayerVisible);
        memset(e.m_abLayerAdditive, 0, sizeof e.m_abLayerAdditive);
    }
    memset(e.m_aQuad, 0, sizeof e.m_aQuad);
    return bEnded;
}

DWORD EffectLayerColour(float fAlpha) {
    if (!(fAlpha > 0.0f)) return 0x00000000;
    if (fAlpha >= 1.0f) return 0xFFFFFFFF;
    const DWORD a = static_cast<DWORD>(fAlpha * 255.0f);
    return (a << 24) | 0x00FFFFFF;
}

void BuildEffectQuads(int iSlot, int iSet, const D3DXMATRIX* pWorld) {
    if (iSlot < 0 || iSlot >= EFFECT_SLOTS) return;
    EffectSlot& e = g_EffectSlots[iSlot];
    memset(e.m_abLayerVisible, 0, sizeof e.m_abLayerVisible);
    memset(e.m_abLayerAdditive, 0, sizeof e.m_abLayerAdditive);
    if (!SetLoaded(iSet)) return;
    g_SpriteQuad.m_fTexWidth = g_afEffectSetTexW[iSet];
    g_SpriteQuad.m_fTexHeight = g_afEffectSetTexH[iSet];
    g_SpriteQuad.m_fOffsetX = g_SpriteQuad.m_fOffsetY = 0.0f;
    g_SpriteQuad.m_fTexOffsetX = g_SpriteQuad.m_fTexOffsetY = 0.0f;
    for (int l = 0; l < EFFECT_SLOT_LAYERS; ++l) {
        const SpriteFrame* pFrame = LayerFrame(iSet, l, e.m_awFrame[l]);
        if (pFrame == nullptr) continue;
        SpriteVertex* q = e.m_aQuad[l];
        g_SpriteQuad.m_pFrame = pFrame;
        g_SpriteQuad.m_iTime = e.m_awClock[l];
        g_SpriteQuad.m_iFrame = e.m_awFrame[l];
        g_SpriteQuad.m_iLayer = l + 8;
        g_SpriteQuad.m_iCacheKey = 9999;
        for (int v = 0; v < 4; ++v) g_SpriteQuad.m_apVertex[v] = &q[v];
        if (BuildSpriteQuad() <= 0) continue;
        const DWORD dwColour = EffectLayerColour(g_SpriteQuad.m_fAlpha);
        for (int v = 0; v < 4; ++v) {
            const D3DXVECTOR3 p(q[v].x, q[v].y, q[v].z);
            D3DXVECTOR3 w;
            D3DXVec3TransformCoord(&w, &p, pWorld);
            q[v].x = w.x;
            q[v].y = w.y;
            q[v].z = w.z;
            q[v].color = dwColour;
        }
        e.m_abLayerVisible[l] = 1;
        if (g_SpriteQuad.m_bAdditive) e.m_abLayerAdditive[l] = 1;
    }
}

int IsEffectAimedAt(WORD slot) {
    if (slot == 0) return 0;
    for (const EffectSlot& e : g_EffectSlots) {
        if (!e.m_bUsed) continue;
        const int n = TargetCount(e);
        for (int t = 0; t < n; ++t)
            if (e.m_aTargets[t].m_wActor == slot) return 1;
    }
    return 0;
}

void InstallEffectQueries() {
    SetActorAimQuery(&s_aimQuery);
    InstallWorldEffectSpawner();
}

void UpdateEffects() {
    g_nEffectDrawList = 0;
    for (int i = 0; i < EFFECT_SLOTS; ++i) {
        EffectSlot& e = g_EffectSlots[i];
        if (!e.m_bUsed) continue;
        if (e.m_wDelay > 0) {
            --e.m_wDelay;
            continue;
        }
        UpdateSlot(i);
    }
}
