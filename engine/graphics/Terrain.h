// The terrain: the current map's floors and objects, their textures and light map, the
// settings the rest of the client gives it, and the release of all map data.
#pragma once
#include "platform/d3d8/D3D8.h"
#include "platform/win32/Types.h"

class CTerrain {
public:
    explicit CTerrain(IDirect3DDevice8* pDevice);
    ~CTerrain();
    CTerrain(const CTerrain&) = delete;
    CTerrain& operator=(const CTerrain&) = delete;

    // The light-map and bump-map options.
    void SetRenderOptions(DWORD bUseLightMap, DWORD bUseBumpMap);
    // Releases the map's meshes, draw lists, textures and light map; the object stays usable.
    void Release();

    IDirect3DDevice8* m_pDevice;
    DWORD m_bAlphaTest;
    DWORD m_bLightMap;
    DWORD m_bUseLightMap;
    DWORD m_bUseBumpMap;
    DWORD m_iMaxBlendStages;
    DWORD m_iMipMode;
    DWORD m_dwAlphaRef;
    DWORD m_iFloorNum;
    DWORD m_iObjectNum;
    DWORD m_iTexNum;
    D3DMATERIAL8 m_mtrlFullBright;
};

extern CTerrain* g_pTerrain;
