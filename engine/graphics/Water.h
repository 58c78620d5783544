// The water of a map: one small square tile of 3 x 3 vertices drawn at every water position,
// with travelling waves and an animated texture of up to 32 frames.
#pragma once
#include "engine/graphics/ParticleNeeds.h"
#include "platform/d3d8/D3D8.h"
#include "platform/win32/Types.h"

#define WATER_TEXTURE_SLOTS 32

class CWater {
public:
    explicit CWater(IDirect3DDevice8* pDevice);
    ~CWater();
    CWater(const CWater&) = delete;
    CWater& operator=(const CWater&) = delete;

    // Frame and step 0, every frame texture released, the wave table freed.
    void Clear();

    IDirect3DDevice8* m_pDevice;
    DWORD m_abLoaded[WATER_TEXTURE_SLOTS];
    DWORD m_adwFormat[WATER_TEXTURE_SLOTS];
    IDirect3DTexture8* m_apTexture[WATER_TEXTURE_SLOTS];
    DWORD m_adwWidth[WATER_TEXTURE_SLOTS];
    DWORD m_adwHeight[WATER_TEXTURE_SLOTS];
    float m_fSizeX;
    float m_fSizeY;
    int m_iWaveCount;
    float m_fRadius;
    DWORD m_dwColour;
    int m_iFrame;
    int m_iFrameStep;
    WORD m_awIndex[24];
    SpriteVertex m_aVertex[9];
    float* m_pfWaveTable;
    float m_fFlowSpeed;
};

extern CWater* g_pWater;
