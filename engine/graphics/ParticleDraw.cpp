// The effect manager's drawing: the order of the draw list and one textured quad per listed
// particle, with the blending, depth test and texture changed only where particles differ.
#include "engine/graphics/Particles.h"
#include "engine/graphics/UITextures.h"

int CEffectManager::CompareEntries(const void* a, const void* b) {
    const ParticleDrawEntry* e1 = static_cast<const ParticleDrawEntry*>(a);
    const ParticleDrawEntry* e2 = static_cast<const ParticleDrawEntry*>(b);
    // The higher layer first, so that the particles without a depth test come last.
    if (e1->m_byLayer != e2->m_byLayer) return e1->m_byLayer > e2->m_byLayer ? -1 : 1;
    // Numbered textures before textures of their own.
    if (e1->m_bPointerTexture != e2->m_bPointerTexture) return e1->m_bPointerTexture < e2->m_bPointerTexture ? -1 : 1;
    // Back to front.
    if (e1->m_fDepth > e2->m_fDepth) return -1;
    if (e1->m_fDepth < e2->m_fDepth) return 1;
    return 0;
}

void CEffectManager::Draw() {
    if (m_iDrawCount <= 0 || m_pDevice == NULL) return;
    IDirect3DDevice8* d = m_pDevice;

    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);

    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_COLORVERTEX, TRUE);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetVertexShader(D3DFVF_SPRITEVERTEX);

    bool bAdditive = false;
    bool bDepth = false;
    int iLastNumber = -1;
    IDirect3DTexture8* pLastPointer = NULL;
    bool bBound = false;
    const int iCount = m_iDrawCount > MAX_PARTICLES ? MAX_PARTICLES : m_iDrawCount;
    for (int n = 0; n < iCount; ++n) {
        const ParticleDrawEntry& e = m_aDrawList[n];
        if (e.m_wSlot >= MAX_PARTICLES) continue;
        const ParticleSlot& p = m_aSlot[e.m_wSlot];

        if (p.m_bAdditive && !bAdditive) {
            d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
            bAdditive = true;
        } else if (!p.m_bAdditive && bAdditive) {
            d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            bAdditive = false;
        }

        const bool bWantDepth = p.m_byDepthMode == 1 || p.m_byDepthMode == 2;
        if (bWantDepth && !bDepth) {
            d->SetRenderState(D3DRS_ZENABLE, m_dwZMode);
            bDepth = true;
        } else if (!bWantDepth && bDepth) {
            d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
            bDepth = false;
        }

        if (p.m_pTexture != NULL) {
            if (p.m_pTexture != pLastPointer) {
                d->SetTexture(0, p.m_pTexture);
                bBound = true;
            }
            pLastPointer = p.m_pTexture;
            iLastNumber = -1;
        } else if (p.m_byTexture != iLastNumber) {
            // A texture that is not there leaves the previous binding in place.
            if (p.m_byTexture < MAX_PARTICLE_TEXTURES && m_apTexture[p.m_byTexture] != NULL) {
                d->SetTexture(0, m_apTexture[p.m_byTexture]);
                bBound = true;
            }
            iLastNumber = p.m_byTexture;
            pLastPointer = NULL;
        }

        d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, p.m_aVertex, sizeof(SpriteVertex));
    }

    d->SetRenderState(D3DRS_COLORVERTEX, FALSE);
    // The interface textures must bind again after a texture was bound here.
    if (bBound && g_pUITextures != NULL) g_pUITextures->m_iLastBound = -1;
}
