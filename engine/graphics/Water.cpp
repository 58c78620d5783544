// The water object: made at start-up with no water, cleared on a change of water and at exit.
#include "engine/graphics/Water.h"

#include <cstring>

CWater* g_pWater = NULL;

// The tile's 8 triangles over the 3 x 3 grid.
static const WORD s_awTileIndex[24] = {1, 0, 3, 1, 3, 4, 2, 1, 4, 2, 4, 5, 4, 3, 6, 4, 6, 7, 5, 4, 7, 5, 7, 8};

CWater::CWater(IDirect3DDevice8* pDevice)
    : m_pDevice(pDevice), m_fSizeX(0.0f), m_fSizeY(0.0f), m_iWaveCount(0), m_fRadius(0.0f), m_dwColour(0),
      m_iFrame(0), m_iFrameStep(0), m_pfWaveTable(NULL), m_fFlowSpeed(0.0f) {
    memset(m_abLoaded, 0, sizeof m_abLoaded);
    memset(m_adwFormat, 0, sizeof m_adwFormat);
    memset(m_apTexture, 0, sizeof m_apTexture);
    memset(m_adwWidth, 0, sizeof m_adwWidth);
    memset(m_adwHeight, 0, sizeof m_adwHeight);
    memcpy(m_awIndex, s_awTileIndex, sizeof m_awIndex);
    memset(m_aVertex, 0, sizeof m_aVertex);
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
