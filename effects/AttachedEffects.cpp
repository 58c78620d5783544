// The attached-effect table: creation over a caster, the grow, play and fade phases, the frame
// animation and the quads of the summon sprite sets, and the per-frame draw list.
#include "effects/AttachedEffects.h"

#include <cstring>

#include "common/AppWindow.h"
#include "common/Settings.h"
#include "effects/EffectLists.h"
#include "engine/graphics/Camera.h"
#include "world/Actors.h"
#include "world/SpritePass.h"
#include "world/SpriteQuad.h"
#include "world/SpriteSets.h"

AttachedEffect g_AttachedEffects[MAX_ATTACHED_EFFECTS];

// The figure stands this many local units above the attach point.
#define ATTACHED_LIFT 3.0f
// Never cached: each build evaluates its frame.
#define ATTACHED_CACHE_KEY 9999

namespace {

// A figure's summon set, or false when the figure is outside the monster kinds or its set is
// not (fully) loaded.
struct SummonSet {
    const int* m_pIndex;
    const SpriteFrame* m_pFrames;
    float m_fTexW, m_fTexH;
};

bool GetSummonSet(int iFigure, SummonSet* pSet) {
    if (iFigure < 0 || iFigure >= MONSTER_KINDS) return false;
    pSet->m_pIndex = g_apSummonIndex[iFigure];
    pSet->m_pFrames = g_apSummonFrames[iFigure];
    pSet->m_fTexW = g_afMonsterTexW[iFigure];
    pSet->m_fTexH = g_afMonsterTexH[iFigure];
    return pSet->m_pIndex != nullptr && pSet->m_pFrames != nullptr && pSet->m_fTexW != 0.0f &&
           pSet->m_fTexH != 0.0f;
}

const SpriteFrame* SummonFrame(const SummonSet& set, int iLayer, int iFrame) {
    return GetSpriteSetFrame(set.m_pIndex, set.m_pFrames, SPRITE_ENTRIES_EFFECT, EffectSpriteEntry(iLayer, iFrame));
}

DWORD FrameColour(float fAlpha) {
    if (!(fAlpha > 0.0f)) return 0x00000000;
    if (fAlpha >= 1.0f) return 0xFFFFFFFF;
    return static_cast<DWORD>(fAlpha * 255.0f) << 24 | 0x00FFFFFF;
}

// Lists the record and builds its quads at the given stretch and alpha, when particles are on.
void DrawStep(int iRecord, float fScaleY, float fScaleZ, float fFactor) {
    if (g_bEnableParticle != 1) return;
    AttachedEffect& e = g_AttachedEffects[iRecord];
    if (g_iAttachedDrawCount >= 0 && g_iAttachedDrawCount < ATTACHED_DRAW_LIST_ENTRIES) {
        const D3DXVECTOR3 vPos(e.m_vPos[0], e.m_vPos[1], e.m_vPos[2]);
        g_AttachedDrawList[g_iAttachedDrawCount].m_dwSlot = static_cast<DWORD>(iRecord);
        g_AttachedDrawList[g_iAttachedDrawCount].m_fDepth = D3DXVec3Dot(&vPos, &g_vViewDir);
        ++g_iAttachedDrawCount;
    }
    D3DXMATRIX matScale, matLift, matPlace, matWorld;
    D3DXMatrixScaling(&matScale, 1.0f, fScaleY, fScaleZ);
    D3DXMatrixTranslation(&matLift, 0.0f, 0.0f, ATTACHED_LIFT);
    D3DXMatrixTranslation(&matPlace, e.m_vPos[0], e.m_vPos[1], e.m_vPos[2]);
    D3DXMatrixMultiply(&matWorld, &matScale, &matLift);
    D3DXMatrixMultiply(&matWorld, &matWorld, &g_matBillboard);
    D3DXMatrixMultiply(&matWorld, &matWorld, &matPlace);
    BuildAttachedEffectQuads(iRecord, e.m_wFigure, fFactor, &matWorld);
}

}  // namespace

void ClearAttachedEffects() { memset(g_AttachedEffects, 0, sizeof g_AttachedEffects); }

void CreateAttachedEffect(WORD wActor, WORD wFigure) {
    // Figures come from the wire: one past the monster kinds names no summon set.
    if (wFigure >= MONSTER_KINDS) return;
    if (g_pActors == nullptr || wActor == 0 || wActor >= MAX_ACTORS || !g_pActors[wActor].m_bUsed) return;
    LoadSummonSpriteSet(wFigure);
    for (int i = 0; i < MAX_ATTACHED_EFFECTS; ++i) {
        AttachedEffect& e = g_AttachedEffects[i];
        if (e.m_bUsed) continue;
        memset(&e, 0, sizeof e);
        e.m_bUsed = 1;
        e.m_wFigure = wFigure;
        memcpy(e.m_vPos, g_pActors[wActor].m_vAttach, sizeof e.m_vPos);
        return;
    }
}

int AnimateAttachedEffect(int iRecord, int iFigure) {
    if (iRecord < 0 || iRecord >= MAX_ATTACHED_EFFECTS) return 1;
    SummonSet set;
    if (!GetSummonSet(iFigure, &set)) return 1;
    AttachedEffect& e = g_AttachedEffects[iRecord];
    int bEnded = 0;
    for (int l = 0; l < ATTACHED_EFFECT_LAYERS && !bEnded; ++l) {
        e.m_awClock[l] = static_cast<WORD>(e.m_awClock[l] + g_iFrameSteps);
        const int f = e.m_awFrame[l];
        // Layer 0 plays its frames once and its end is the figure's; the other layers do not
        // loop but hold their last frame until then.
        const SpriteFrame* pFrame = f < SPRITE_MOTION_FRAMES ? SummonFrame(set, l, f) : nullptr;
        if (pFrame == nullptr) {
            if (l == 0) bEnded = 1;
            continue;
        }
        if (e.m_awClock[l] < pFrame->m_wDuration) continue;
        e.m_awClock[l] = 0;
        const int n = f + 1;
        const SpriteFrame* pNext = n < SPRITE_MOTION_FRAMES ? SummonFrame(set, l, n) : nullptr;
        if (pNext == nullptr || pNext->m_wDuration == 0) {
            if (l == 0) bEnded = 1;
            continue;
        }
        e.m_awFrame[l] = static_cast<WORD>(n);
    }
    if (bEnded) memset(e.m_abLayerVisible, 0, sizeof e.m_abLayerVisible);
    memset(e.m_aQuad, 0, sizeof e.m_aQuad);
    return bEnded;
}

void BuildAttachedEffectQuads(int iRecord, int iFigure, float fFactor, const D3DXMATRIX* pWorld) {
    if (iRecord < 0 || iRecord >= MAX_ATTACHED_EFFECTS || pWorld == nullptr) return;
    AttachedEffect& e = g_AttachedEffects[iRecord];
    memset(e.m_abLayerVisible, 0, sizeof e.m_abLayerVisible);
    SummonSet set;
    if (!GetSummonSet(iFigure, &set)) return;
    g_SpriteQuad.m_fTexWidth = set.m_fTexW;
    g_SpriteQuad.m_fTexHeight = set.m_fTexH;
    g_SpriteQuad.m_fOffsetX = g_SpriteQuad.m_fOffsetY = 0.0f;
    g_SpriteQuad.m_fTexOffsetX = g_SpriteQuad.m_fTexOffsetY = 0.0f;
    for (int l = 0; l < ATTACHED_EFFECT_LAYERS; ++l) {
        const SpriteFrame* pFrame = SummonFrame(set, l, e.m_awFrame[l]);
        if (pFrame == nullptr) continue;
        SpriteVertex* pQuad = e.m_aQuad[l];
        g_SpriteQuad.m_pFrame = pFrame;
        g_SpriteQuad.m_iTime = e.m_awClock[l];
        g_SpriteQuad.m_iFrame = e.m_awFrame[l];
        g_SpriteQuad.m_iLayer = l + 8;
        g_SpriteQuad.m_iCacheKey = ATTACHED_CACHE_KEY;
        for (int v = 0; v < 4; ++v) g_SpriteQuad.m_apVertex[v] = &pQuad[v];
        if (BuildSpriteQuad() <= 0) continue;
        const DWORD dwColour = FrameColour(g_SpriteQuad.m_fAlpha * fFactor);
        for (int v = 0; v < 4; ++v) {
            const D3DXVECTOR3 vLocal(pQuad[v].x, pQuad[v].y, pQuad[v].z);
            D3DXVECTOR3 vWorld;
            D3DXVec3TransformCoord(&vWorld, &vLocal, pWorld);
            pQuad[v].x = vWorld.x;
            pQuad[v].y = vWorld.y;
            pQuad[v].z = vWorld.z;
            pQuad[v].color = dwColour;
        }
        e.m_abLayerVisible[l] = 1;
    }
}

void UpdateAttachedEffects() {
    g_iAttachedDrawCount = 0;
    for (int i = 0; i < MAX_ATTACHED_EFFECTS; ++i) {
        AttachedEffect& e = g_AttachedEffects[i];
        if (!e.m_bUsed) continue;
        if (e.m_wFade == 0 && e.m_wGrow < ATTACHED_GROW_STEPS) {
            // From a thin line 3.5 high to double width and height; the frames wait.
            const float g = static_cast<float>(e.m_wGrow);
            DrawStep(i, g / 7.5f, 3.5f - g / 10.0f, g * 0.05f);
            ++e.m_wGrow;
        } else if (e.m_wFade == 0) {
            if (AnimateAttachedEffect(i, e.m_wFigure)) e.m_wFade = ATTACHED_FADE_STEPS;
            DrawStep(i, 2.0f, 2.0f, 1.0f);
        } else {
            // Back into a line 3.9 high while the alpha falls; the frames stay where they ended.
            const float f = static_cast<float>(e.m_wFade) / 10.0f;
            DrawStep(i, f, 4.0f - f, static_cast<float>(e.m_wFade) * 0.03f);
            if (--e.m_wFade == 0) e.m_bUsed = 0;
        }
    }
}
