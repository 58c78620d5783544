// The terrain object: made at start-up with no map, given its options, released at exit.
#include "engine/graphics/Terrain.h"

#include <cstring>

CTerrain* g_pTerrain = NULL;

CTerrain::CTerrain(IDirect3DDevice8* pDevice)
    : m_pDevice(pDevice), m_bAlphaTest(0), m_bLightMap(0), m_bUseLightMap(1), m_bUseBumpMap(1),
      m_iMaxBlendStages(0), m_iMipMode(0), m_dwAlphaRef(100), m_iFloorNum(0), m_iObjectNum(0), m_iTexNum(0) {
    memset(&m_mtrlFullBright, 0, sizeof m_mtrlFullBright);
    D3DCOLORVALUE white = {1.0f, 1.0f, 1.0f, 1.0f};
    m_mtrlFullBright.Diffuse = white;
    m_mtrlFullBright.Ambient = white;
    m_mtrlFullBright.Specular = white;
    m_mtrlFullBright.Emissive = white;
    m_mtrlFullBright.Power = 30.0f;
    if (m_pDevice != NULL) {
        D3DCAPS8 caps;
        if (SUCCEEDED(m_pDevice->GetDeviceCaps(&caps))) {
            m_bAlphaTest = (caps.MaxActiveLights > 0 && (caps.AlphaCmpCaps & D3DPCMPCAPS_GREATEREQUAL)) ? 1 : 0;
            m_iMaxBlendStages = caps.MaxTextureBlendStages;
        }
    }
}

CTerrain::~CTerrain() {
    Release();
}

void CTerrain::SetRenderOptions(DWORD bUseLightMap, DWORD bUseBumpMap) {
    m_bUseLightMap = bUseLightMap;
    m_bUseBumpMap = bUseBumpMap;
}

void CTerrain::Release() {
    // No map is held yet: the map loader fills the meshes and textures this releases.
    m_bLightMap = 0;
    m_iFloorNum = 0;
    m_iObjectNum = 0;
    m_iTexNum = 0;
}
