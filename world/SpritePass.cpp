// The sprite pass's shared steps, the billboard turn and the draw-list entry that the
// player-character layers and the ground items use.
#include "world/SpritePass.h"

#include <cstring>

D3DXMATRIX g_matBillboard;

// The ±9999 sentinels let the first joined corner replace them; m_nBuilt = 0 tells
// FinishActorPickRect that no layer was built.
void BeginActorPickRect(ActorSpriteState* pState) {
    pState->m_fMinY = 9999.0f;
    pState->m_fMaxY = -9999.0f;
    pState->m_fMinZ = 9999.0f;
    pState->m_fMaxZ = -9999.0f;
    pState->m_nBuilt = 0;
}

// A channel value truncated and kept inside 0 to 255: the fading alpha may pass 1.0 for a frame
// and would otherwise run into the neighbouring channel.
static DWORD Channel(float fValue) {
    if (!(fValue > 0.0f)) return 0;
    if (fValue >= 255.0f) return 255;
    return (DWORD)fValue;
}

// The tint sums are averaged over m_nTints (0 counted as 1) and scaled by fAlpha only when it is
// below 1. For example, m_fA = 510 with n = 2 gives 255, and fAlpha = 0.5 gives 127.
DWORD ActorLayerColour(const ActorSpriteState* pState, float fAlpha) {
    const float n = pState->m_nTints > 0 ? (float)pState->m_nTints : 1.0f;
    float a = pState->m_fA / n, r = pState->m_fR / n, g = pState->m_fG / n, b = pState->m_fB / n;
    if (fAlpha < 1.0f) {
        a *= fAlpha;
        r *= fAlpha;
        g *= fAlpha;
        b *= fAlpha;
    }
    return (Channel(a) << 24) | (Channel(r) << 16) | (Channel(g) << 8) | Channel(b);
}

// The frame, skin size and counters go into g_SpriteQuad, and BuildSpriteQuad writes the local
// quad into pQuad. That quad is then moved by m_matWorld and coloured. The result is
// BuildSpriteQuad's, or 0 for a null frame or quad.
int BuildActorLayer(ActorSpriteState* pState, const SpriteFrame* pFrame, int iLayer, int iFrame, int iTime,
                    float fTexW, float fTexH, float fFade, SpriteVertex* pQuad, float afLocal[4][2]) {
    if (pFrame == NULL || pQuad == NULL) return 0;
    g_SpriteQuad.m_fTexWidth = fTexW;
    g_SpriteQuad.m_fTexHeight = fTexH;
    g_SpriteQuad.m_iLayer = iLayer;
    g_SpriteQuad.m_iFrame = iFrame;
    g_SpriteQuad.m_iTime = iTime;
    g_SpriteQuad.m_pFrame = pFrame;
    for (int i = 0; i < 4; ++i) g_SpriteQuad.m_apVertex[i] = &pQuad[i];
    const int iResult = BuildSpriteQuad();
    if (iResult == 0) return 0;
    for (int i = 0; i < 4; ++i) {
        // The local y and z, taken before the world transform, are what the picking rectangle is
        // measured in.
        afLocal[i][0] = pQuad[i].y;
        afLocal[i][1] = pQuad[i].z;
        D3DXVECTOR3 v(pQuad[i].x, pQuad[i].y, pQuad[i].z);
        D3DXVECTOR3 w;
        D3DXVec3TransformCoord(&w, &v, &pState->m_matWorld);
        pQuad[i].x = w.x;
        pQuad[i].y = w.y;
        pQuad[i].z = w.z;
    }
    const DWORD dwColour = ActorLayerColour(pState, g_SpriteQuad.m_fAlpha * fFade);
    for (int i = 0; i < 4; ++i) pQuad[i].color = dwColour;
    return iResult;
}

// Widens the local y and z bounds by the four corners and counts the layer as built.
void JoinActorPickRect(ActorSpriteState* pState, const float afLocal[4][2]) {
    for (int i = 0; i < 4; ++i) {
        if (afLocal[i][0] < pState->m_fMinY) pState->m_fMinY = afLocal[i][0];
        if (afLocal[i][0] > pState->m_fMaxY) pState->m_fMaxY = afLocal[i][0];
        if (afLocal[i][1] < pState->m_fMinZ) pState->m_fMinZ = afLocal[i][1];
        if (afLocal[i][1] > pState->m_fMaxZ) pState->m_fMaxZ = afLocal[i][1];
    }
    ++pState->m_nBuilt;
}

static void PlaceByMatrix(float* pOut, float x, float y, float z, const D3DXMATRIX* pMatrix) {
    D3DXVECTOR3 v(x, y, z);
    D3DXVECTOR3 w;
    D3DXVec3TransformCoord(&w, &v, pMatrix);
    pOut[0] = w.x;
    pOut[1] = w.y;
    pOut[2] = w.z;
}

// Corners lie in the plane at local x = 3.5: 0 is the highest y and z, 3 the lowest of both.
void PlaceActorPickCorners(Actor* pActor, const ActorSpriteState* pState) {
    const float y0 = pState->m_fMaxY, y1 = pState->m_fMinY, z0 = pState->m_fMaxZ, z1 = pState->m_fMinZ;
    PlaceByMatrix(pActor->m_avPickCorner[0], 3.5f, y0, z0, &pState->m_matWorld);
    PlaceByMatrix(pActor->m_avPickCorner[1], 3.5f, y1, z0, &pState->m_matWorld);
    PlaceByMatrix(pActor->m_avPickCorner[2], 3.5f, y0, z1, &pState->m_matWorld);
    PlaceByMatrix(pActor->m_avPickCorner[3], 3.5f, y1, z1, &pState->m_matWorld);
}

void FinishActorPickRect(Actor* pActor, ActorSpriteState* pState, float fSide, float fTop,
                         float fBottom) {
    // With no built layer the corners are zeroed and no status box is made.
    if (pState->m_nBuilt == 0) {
        memset(pActor->m_avPickCorner, 0, sizeof pActor->m_avPickCorner);
        return;
    }
    PlaceActorPickCorners(pActor, pState);
    const float y0 = pState->m_fMaxY, y1 = pState->m_fMinY, z0 = pState->m_fMaxZ, z1 = pState->m_fMinZ;
    // The status box is built only when status bit 0x4 is set; it lies at x = 4.0, outside the
    // bounds by the margins. A max y of 10 with fSide 1.5 gives 11.5.
    if ((pActor->m_wStatus & 0x4) == 0) return;
    const float afY[4] = {y0 + fSide, y1 - fSide, y0 + fSide, y1 - fSide};
    const float afZ[4] = {z0 + fTop, z0 + fTop, z1 - fBottom, z1 - fBottom};
    for (int i = 0; i < 4; ++i) {
        float p[3];
        PlaceByMatrix(p, 4.0f, afY[i], afZ[i], &pState->m_matWorld);
        pActor->m_aStatusBoxQuad[i].x = p[0];
        pActor->m_aStatusBoxQuad[i].y = p[1];
        pActor->m_aStatusBoxQuad[i].z = p[2];
        pActor->m_aStatusBoxQuad[i].color = 0xFFFFFFFF;
    }
    pActor->m_bStatusBox = 1;
}

// Without a width the shadow is 1.5 units half-wide at height 0.1. Otherwise it is half width +
// 0.5, lifted by a tenth of the half width, and placed by m_matPlace instead of m_matWorld.
void BuildActorShadow(Actor* pActor, const ActorSpriteState* pState, float fHalfWidth) {
    float hw = 1.5f, z = 0.1f;
    if (fHalfWidth > 0.0f) {
        hw = fHalfWidth + 0.5f;
        z = 0.1f * fHalfWidth;
    }
    const float afX[4] = {hw, -hw, hw, -hw};
    const float afY[4] = {hw, hw, -hw, -hw};
    const float n = pState->m_nTints > 0 ? (float)pState->m_nTints : 1.0f;
    // The shadow is white, with the averaged alpha alone; the low 24 bits of the shifted alpha are
    // 0, so + acts as |.
    const DWORD dwColour = (Channel(pState->m_fA / n) << 24) + 0xFFFFFF;
    for (int i = 0; i < 4; ++i) {
        float p[3];
        PlaceByMatrix(p, afX[i], afY[i], z, &pState->m_matPlace);
        pActor->m_aShadowQuad[i].x = p[0];
        pActor->m_aShadowQuad[i].y = p[1];
        pActor->m_aShadowQuad[i].z = p[2];
        pActor->m_aShadowQuad[i].color = dwColour;
    }
    // m_dwTint is the averaged tint without any fade or alpha scaling.
    pActor->m_dwTint = (Channel(pState->m_fA / n) << 24) | (Channel(pState->m_fR / n) << 16) |
                       (Channel(pState->m_fG / n) << 8) | Channel(pState->m_fB / n);
}
