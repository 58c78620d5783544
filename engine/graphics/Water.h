// The water of a map: one small square tile of 3 x 3 vertices drawn at every water position,
// with travelling waves and an animated texture of up to 32 frames.
#pragma once
#include "engine/graphics/SpriteVertex.h"
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/win32/Types.h"

#define WATER_TEXTURE_SLOTS 32
#define WATER_VERTEX_COUNT 9
#define WATER_INDEX_COUNT 24
#define WATER_TRIANGLE_COUNT 8
// Wave counts from 1 to this make a wave table; any other count makes a flat tile.
#define WATER_MAX_WAVE_COUNT 9999
// Updates a texture frame stays on screen.
#define WATER_FRAME_UPDATES 3
// Each TXB frame decodes through two scratch buffers of this size.
#define WATER_TXB_BUFFER_BYTES 8388608

class CWater {
public:
    explicit CWater(IDirect3DDevice8* pDevice);
    ~CWater();
    CWater(const CWater&) = delete;
    CWater& operator=(const CWater&) = delete;

    // Frame loaders: a TGA or TXB picture into one of the 32 slots, with a full mip chain of
    // which the top level is filled. Nothing is returned; the slot's loaded flag tells.
    void LoadTextureTGA(const char* path, DWORD dwFormat, DWORD dwSlot);
    void LoadTextureTXB(const char* path, DWORD dwFormat, DWORD dwSlot);
    // Builds the tile: size, texture drift speed in degrees per update (0 none), wave height and
    // count, and the colour as fractions. 1, or 0 when the wave table cannot be allocated.
    int Create(float fSizeX, float fSizeY, float fFlowSpeed, float fAmplitude, int iWaveCount, float fRed,
               float fGreen, float fBlue, float fAlpha);
    // One animation step of the frame, the waves and the drift.
    void Update();
    // The camera's left, right, top and bottom planes.
    void SetFrustum(const D3DXPLANE* pPlanes);
    // Draws the tile centred at the position unless its sphere lies outside a frustum plane.
    void DrawTile(const float (*pPosition)[3]);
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
    D3DXPLANE m_aFrustum[4];
    int m_aiWavePhase[WATER_VERTEX_COUNT];
    WORD m_awIndex[WATER_INDEX_COUNT];
    SpriteVertex m_aVertex[WATER_VERTEX_COUNT];
    float* m_pfWaveTable;
    float m_fFlowSpeed;
    float m_fFlowAngle1;
    float m_fFlowAngle2;
    // Start point, end point, start tangent, end tangent of each drift curve in texture space.
    D3DXVECTOR2 m_avFlowSet1[4];
    D3DXVECTOR2 m_avFlowSet2[4];
    D3DXVECTOR2 m_vFlowOffset1;
    D3DXVECTOR2 m_vFlowOffset2;

private:
    void LoadTexture(const char* path, DWORD dwFormat, DWORD dwSlot, BYTE* pFileBuf, BYTE* pInflateBuf);
    void PlaceVertex(int k);
};

extern CWater* g_pWater;
