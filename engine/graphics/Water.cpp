// The water object: frame textures in 32 slots, the one shared 3 x 3 tile with its wave table and
// texture drift, and the culled draw of that tile at each water position of a map.
#include "engine/graphics/Water.h"

#include <cmath>
#include <cstring>
#include <new>

#include "common/Random.h"
#include "engine/graphics/TextureFile.h"

CWater* g_pWater = NULL;

// The tile's 8 triangles over the 3 x 3 grid.
static const WORD s_awTileIndex[24] = {1, 0, 3, 1, 3, 4, 2, 1, 4, 2, 4, 5, 4, 3, 6, 4, 6, 7, 5, 4, 7, 5, 7, 8};

// Degrees to radians as the waves and the drift have always converted them.
static const float kDegToRad = 0.01745f;

CWater::CWater(IDirect3DDevice8* pDevice)
    : m_pDevice(pDevice), m_fSizeX(0.0f), m_fSizeY(0.0f), m_iWaveCount(0), m_fRadius(0.0f), m_dwColour(0),
      m_iFrame(0), m_iFrameStep(0), m_pfWaveTable(NULL), m_fFlowSpeed(0.0f), m_fFlowAngle1(0.0f),
      m_fFlowAngle2(0.0f) {
    memset(m_abLoaded, 0, sizeof m_abLoaded);
    memset(m_adwFormat, 0, sizeof m_adwFormat);
    memset(m_apTexture, 0, sizeof m_apTexture);
    memset(m_adwWidth, 0, sizeof m_adwWidth);
    memset(m_adwHeight, 0, sizeof m_adwHeight);
    memset(m_aFrustum, 0, sizeof m_aFrustum);
    memset(m_aiWavePhase, 0, sizeof m_aiWavePhase);
    memcpy(m_awIndex, s_awTileIndex, sizeof m_awIndex);
    memset(m_aVertex, 0, sizeof m_aVertex);
    memset(m_avFlowSet1, 0, sizeof m_avFlowSet1);
    memset(m_avFlowSet2, 0, sizeof m_avFlowSet2);
    memset(&m_vFlowOffset1, 0, sizeof m_vFlowOffset1);
    memset(&m_vFlowOffset2, 0, sizeof m_vFlowOffset2);
}

CWater::~CWater() {
    Clear();
}

void CWater::Clear() {
    m_iFrame = 0;
    m_iFrameStep = 0;
    for (int i = 0; i < WATER_TEXTURE_SLOTS; ++i) {
        if (m_apTexture[i] != NULL) {
            m_apTexture[i]->Release();
            m_apTexture[i] = NULL;
        }
        m_abLoaded[i] = 0;
    }
    delete[] m_pfWaveTable;
    m_pfWaveTable = NULL;
}

void CWater::LoadTextureTGA(const char* path, DWORD dwFormat, DWORD dwSlot) {
    if (m_pDevice == NULL) return;
    LoadTexture(path, dwFormat, dwSlot, NULL, NULL);
}

void CWater::LoadTextureTXB(const char* path, DWORD dwFormat, DWORD dwSlot) {
    if (m_pDevice == NULL) return;
    BYTE* pFileBuf = new (std::nothrow) BYTE[WATER_TXB_BUFFER_BYTES];
    BYTE* pInflateBuf = new (std::nothrow) BYTE[WATER_TXB_BUFFER_BYTES];
    if (pFileBuf != NULL && pInflateBuf != NULL) LoadTexture(path, dwFormat, dwSlot, pFileBuf, pInflateBuf);
    delete[] pFileBuf;
    delete[] pInflateBuf;
}

// The common body of the two loaders; TXB when the scratch buffers are given, else TGA.
void CWater::LoadTexture(const char* path, DWORD dwFormat, DWORD dwSlot, BYTE* pFileBuf, BYTE* pInflateBuf) {
    // The slot comes from the caller: one outside the table is refused before anything changes.
    if (path == NULL || dwSlot >= WATER_TEXTURE_SLOTS) return;
    const bool bTxb = pFileBuf != NULL;
    // A slot whose texture goes is no longer loaded, so the animation never lands on it empty.
    if (m_apTexture[dwSlot] != NULL) {
        m_apTexture[dwSlot]->Release();
        m_apTexture[dwSlot] = NULL;
    }
    m_abLoaded[dwSlot] = 0;
    m_adwFormat[dwSlot] = dwFormat;
    m_adwWidth[dwSlot] = 0;
    m_adwHeight[dwSlot] = 0;

    TxbHeader txb;
    TgaHeader tga;
    if (bTxb) {
        if (!ReadTXBHeader(path, &txb)) return;
        m_adwWidth[dwSlot] = txb.wWidth;
        m_adwHeight[dwSlot] = txb.wHeight;
    } else {
        if (!ReadTGAHeader(path, &tga)) return;
        m_adwWidth[dwSlot] = tga.wWidth;
        m_adwHeight[dwSlot] = tga.wHeight;
    }
    if (m_adwWidth[dwSlot] == 0 || m_adwHeight[dwSlot] == 0) return;
    if (dwFormat != D3DFMT_A1R5G5B5 && dwFormat != D3DFMT_A4R4G4B4 && dwFormat != D3DFMT_A8R8G8B8) return;

    const D3DFORMAT format = (D3DFORMAT)dwFormat;
    IDirect3DTexture8* pTexture = NULL;
    if (FAILED(m_pDevice->CreateTexture(m_adwWidth[dwSlot], m_adwHeight[dwSlot], 0, 0, format, D3DPOOL_MANAGED,
                                        &pTexture)) ||
        pTexture == NULL)
        return;
    D3DLOCKED_RECT locked;
    if (FAILED(pTexture->LockRect(0, &locked, NULL, 0))) {
        pTexture->Release();
        return;
    }
    int iWidth = 0, iHeight = 0;
    int bDecoded = bTxb ? DecodeTXB(path, &txb, locked.pBits, format, locked.Pitch, &iWidth, &iHeight, pFileBuf,
                                    pInflateBuf)
                        : DecodeTGA(path, &tga, locked.pBits, format, locked.Pitch, &iWidth, &iHeight);
    pTexture->UnlockRect(0);
    if (!bDecoded) {
        pTexture->Release();
        return;
    }
    m_apTexture[dwSlot] = pTexture;
    m_abLoaded[dwSlot] = 1;
}

// One colour channel from its fraction, truncated toward zero. A fraction outside 0 to 1 (or not
// a number) is held to the channel's range so that it cannot spill into its neighbours.
static DWORD ColourChannel(float fFraction) {
    float f = fFraction * 255.0f;
    if (!(f > 0.0f)) return 0;
    if (f >= 255.0f) return 255;
    return (DWORD)f;
}

// One random point of a drift curve: set 1 lies near the middle of the picture, set 2 is the
// small pull on the centre vertex.
static void DrawFlowPoint(int iSet, D3DXVECTOR2* pPoint) {
    if (iSet == 1) {
        pPoint->x = (float)GetRandomBelow(400) / 1000.0f + 0.3f;
        pPoint->y = (float)GetRandomBelow(400) / 1000.0f + 0.3f;
    } else {
        pPoint->x = (float)GetRandomBelow(300) / 1000.0f - 0.15f;
        pPoint->y = (float)GetRandomBelow(300) / 1000.0f - 0.15f;
    }
}

// Vertex k on its grid place with the height of its wave phase (texture coordinates untouched).
void CWater::PlaceVertex(int k) {
    const int c = k % 3, r = k / 3;
    SpriteVertex& v = m_aVertex[k];
    v.x = -m_fSizeX / 2.0f + (float)c * m_fSizeX / 2.0f;
    v.y = m_fSizeY / 2.0f - (float)r * m_fSizeY / 2.0f;
    v.z = 0.0f;
    if (m_iWaveCount > 0 && m_pfWaveTable != NULL && m_aiWavePhase[k] >= 0 && m_aiWavePhase[k] < m_iWaveCount)
        v.z = m_pfWaveTable[m_aiWavePhase[k]];
    v.nx = 0.0f;
    v.ny = 0.0f;
    v.nz = 1.0f;
    v.color = m_dwColour;
}

int CWater::Create(float fSizeX, float fSizeY, float fFlowSpeed, float fAmplitude, int iWaveCount, float fRed,
                   float fGreen, float fBlue, float fAlpha) {
    // A new water replaces the old one's table.
    delete[] m_pfWaveTable;
    m_pfWaveTable = NULL;
    if (iWaveCount >= 1 && iWaveCount <= WATER_MAX_WAVE_COUNT && fAmplitude > 0.0f) {
        m_pfWaveTable = new (std::nothrow) float[iWaveCount];
        if (m_pfWaveTable == NULL) {
            Clear();
            return 0;
        }
        m_iWaveCount = iWaveCount;
        const float fStep = 360.0f / (float)iWaveCount;
        float fAngle = 0.0f;
        for (int i = 0; i < iWaveCount; ++i) {
            m_pfWaveTable[i] = fAmplitude * sinf(fAngle * kDegToRad);
            fAngle += fStep;
        }
    } else {
        m_iWaveCount = 0;
    }

    m_fRadius = sqrtf(fSizeX * fSizeX + fSizeY * fSizeY);
    m_fSizeX = fSizeX;
    m_fSizeY = fSizeY;
    m_dwColour = ColourChannel(fAlpha) << 24 | ColourChannel(fRed) << 16 | ColourChannel(fGreen) << 8 |
                 ColourChannel(fBlue);

    for (int k = 0; k < WATER_VERTEX_COUNT; ++k) {
        // The edge midpoints run half a wave behind the corners and the centre.
        m_aiWavePhase[k] = (m_iWaveCount > 0 && (k & 1) != 0) ? m_iWaveCount / 2 : 0;
        PlaceVertex(k);
        m_aVertex[k].u = (float)(k % 3) / 2.0f;
        m_aVertex[k].v = (float)(k / 3) / 2.0f;
    }

    m_fFlowSpeed = fFlowSpeed;
    if (fFlowSpeed > 0.0f) {
        m_fFlowAngle1 = 0.0f;
        m_fFlowAngle2 = 180.0f;
        for (int i = 0; i < 4; ++i) DrawFlowPoint(1, &m_avFlowSet1[i]);
        for (int i = 0; i < 4; ++i) DrawFlowPoint(2, &m_avFlowSet2[i]);
    }
    return 1;
}

// One drift curve's step: its angle moves on, the end it has left is drawn anew, and its point
// is read off the curve.
static void StepFlow(int iSet, float fSpeed, float* pfAngle, D3DXVECTOR2* pSet, D3DXVECTOR2* pOffset) {
    const float a = *pfAngle;
    int iMarker = 0;
    if (a < 90.0f && a + fSpeed >= 90.0f) iMarker = 1;
    if (a < 270.0f && a + fSpeed >= 270.0f) iMarker = 2;
    *pfAngle = a >= 360.0f ? 0.0f : a + fSpeed;
    if (iMarker == 1) {
        DrawFlowPoint(iSet, &pSet[0]);
        DrawFlowPoint(iSet, &pSet[2]);
    } else if (iMarker == 2) {
        DrawFlowPoint(iSet, &pSet[1]);
        DrawFlowPoint(iSet, &pSet[3]);
    }
    const float s = (sinf(*pfAngle * kDegToRad) + 1.0f) * 0.5f;
    D3DXVec2Hermite(pOffset, &pSet[0], &pSet[2], &pSet[1], &pSet[3], s);
}

void CWater::Update() {
    if (++m_iFrameStep >= WATER_FRAME_UPDATES) {
        m_iFrameStep = 0;
        ++m_iFrame;
        if (m_iFrame < 0 || m_iFrame >= WATER_TEXTURE_SLOTS || !m_abLoaded[m_iFrame]) m_iFrame = 0;
    }

    // After a Clear the table is gone while the count stays: the tile then stays as it is
    // until the next Create, rather than reading freed memory.
    if (m_iWaveCount > 0 && m_pfWaveTable != NULL) {
        for (int k = 0; k < WATER_VERTEX_COUNT; ++k) {
            if (++m_aiWavePhase[k] >= m_iWaveCount || m_aiWavePhase[k] < 0) m_aiWavePhase[k] = 0;
            PlaceVertex(k);
        }
    }

    if (m_fFlowSpeed > 0.0f) {
        StepFlow(1, m_fFlowSpeed, &m_fFlowAngle1, m_avFlowSet1, &m_vFlowOffset1);
        StepFlow(2, m_fFlowSpeed, &m_fFlowAngle2, m_avFlowSet2, &m_vFlowOffset2);
        const float ox = m_vFlowOffset1.x, oy = m_vFlowOffset1.y;
        for (int k = 0; k < WATER_VERTEX_COUNT; ++k) {
            const int c = k % 3, r = k / 3;
            m_aVertex[k].u = ox + (float)(c - 1) * 0.25f;
            m_aVertex[k].v = oy + (float)(r - 1) * 0.25f;
        }
        m_aVertex[4].u = ox + m_vFlowOffset2.x;
        m_aVertex[4].v = oy + m_vFlowOffset2.y;
    }
}

void CWater::SetFrustum(const D3DXPLANE* pPlanes) {
    if (pPlanes == NULL) return;
    memcpy(m_aFrustum, pPlanes, sizeof m_aFrustum);
}

void CWater::DrawTile(const float (*pPosition)[3]) {
    if (m_pDevice == NULL || pPosition == NULL) return;
    const float x = (*pPosition)[0], y = (*pPosition)[1], z = (*pPosition)[2];
    for (int i = 0; i < 4; ++i) {
        const D3DXPLANE& p = m_aFrustum[i];
        // A sphere that only touches a plane from outside is not drawn.
        if (!(p.a * x + p.b * y + p.c * z + p.d > -m_fRadius)) return;
    }
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, x, y, z);
    m_pDevice->SetTransform(D3DTS_WORLD, &world);
    const int iFrame = (m_iFrame >= 0 && m_iFrame < WATER_TEXTURE_SLOTS) ? m_iFrame : 0;
    m_pDevice->SetTexture(0, m_apTexture[iFrame]);
    m_pDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, WATER_VERTEX_COUNT, WATER_TRIANGLE_COUNT, m_awIndex,
                                      D3DFMT_INDEX16, m_aVertex, sizeof(SpriteVertex));
}
