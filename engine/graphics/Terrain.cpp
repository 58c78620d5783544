// The terrain object: made at start-up with no map, given its options, and the release of a
// map's meshes, draw lists, texture slots and light map.
#include "engine/graphics/Terrain.h"

#include <cstring>

#include "platform/win32/Files.h"

// Null until something assigns it.
CTerrain* g_pTerrain = NULL;

// Ten floats make 40 bytes, the size of the file's vertex record, so an array of Me2Vertex matches
// the stored layout.
static_assert(sizeof(Me2Vertex) == ME2_VERTEX_BYTES, "the passes draw the file's vertices as they are");

// Starts with no map: every count is zero and every pointer null, the light-map and bump-map
// options are on, and the alpha reference is 100.
CTerrain::CTerrain(IDirect3DDevice8* pDevice)
    : m_pDevice(pDevice), m_bAlphaTest(0), m_bLightMap(0), m_bUseLightMap(1), m_bUseBumpMap(1),
      m_iMaxBlendStages(0), m_iMipMode(0), m_dwAlphaRef(100), m_iFloorNum(0), m_iObjectNum(0), m_iTexNum(0),
      m_pVertexFloor(NULL), m_pMeshFloor(NULL), m_pVertexObject(NULL), m_pMeshObject(NULL), m_iDrawFloorNum(0),
      m_iDrawObjectNum(0), m_iDrawAlphaNum(0), m_pDrawFloor(NULL), m_pDrawObject(NULL), m_pDrawAlpha(NULL),
      m_bLightMapLoaded(0), m_iLightMapSlot(-1), m_pdwLightMap(NULL) {
    // Every texture slot starts empty, with an unknown format and an empty name.
    for (int i = 0; i < TERRAIN_MAX_TEXTURES; ++i) {
        m_aiTexState[i] = 0;
        m_aiTexFormat[i] = D3DFMT_UNKNOWN;
        m_aiTexLevels[i] = 0;
        m_aiTexWidth[i] = 0;
        m_aiTexHeight[i] = 0;
        m_apTexture[i] = NULL;
        m_apNormalMap[i] = NULL;
        m_aszTexName[i][0] = '\0';
    }
    memset(&m_mtrlFullBright, 0, sizeof m_mtrlFullBright);
    // The full-bright material is white in all four colours, with power 30.
    D3DCOLORVALUE white = {1.0f, 1.0f, 1.0f, 1.0f};
    m_mtrlFullBright.Diffuse = white;
    m_mtrlFullBright.Ambient = white;
    m_mtrlFullBright.Specular = white;
    m_mtrlFullBright.Emissive = white;
    m_mtrlFullBright.Power = 30.0f;
    if (m_pDevice != NULL) {
        D3DCAPS8 caps;
        // If the caps query fails, the capability fields stay zero: no alpha test, no blend stages
        // and no mip mapping.
        if (SUCCEEDED(m_pDevice->GetDeviceCaps(&caps))) {
            // Alpha testing needs at least one active light and the greater-or-equal compare.
            m_bAlphaTest = (caps.MaxActiveLights > 0 && (caps.AlphaCmpCaps & D3DPCMPCAPS_GREATEREQUAL)) ? 1 : 0;
            m_iMaxBlendStages = caps.MaxTextureBlendStages;
            if (caps.TextureCaps & D3DPTEXTURECAPS_MIPMAP) {
                // m_iMipMode is 0 for no mip maps, 1 for mip maps without linear filtering between
                // levels, and 2 with it.
                m_iMipMode = (caps.TextureFilterCaps & D3DPTFILTERCAPS_MIPFLINEAR) ? 2 : 1;
            }
        }
    }
}

CTerrain::~CTerrain() {
    Release();
}

TerrainWorkBuffers::~TerrainWorkBuffers() {
    // All three buffers are given back, however many Allocate made.
    for (int i = 0; i < 3; ++i) Free(i);
}

bool TerrainWorkBuffers::Allocate(int n, size_t bytes) {
    for (int i = 0; i < n; ++i) {
        // A buffer already present is kept whatever its size, so a later call asking for more
        // bytes does not grow it.
        if (p[i] == NULL) p[i] = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, bytes));
        // On failure, the buffers made before it stay held until Free or the destructor.
        if (p[i] == NULL) return false;
    }
    return true;
}

void TerrainWorkBuffers::Free(int i) {
    // An empty buffer is skipped, and the pointer is nulled either way.
    if (p[i] != NULL) GlobalFree(p[i]);
    p[i] = NULL;
}

void CTerrain::SetRenderOptions(DWORD bUseLightMap, DWORD bUseBumpMap) {
    m_bUseLightMap = bUseLightMap;
    m_bUseBumpMap = bUseBumpMap;
}

static void FreeBlock(void* p) {
    if (p != NULL) GlobalFree(p);
}

// The pointers are taken by reference so the caller's copies are nulled. iNum entries are walked,
// and a null array skips its per-entry frees.
static void FreeMeshes(TerrainVertexList*& pVertex, TerrainMesh*& pMesh, DWORD iNum) {
    for (DWORD i = 0; i < iNum; ++i) {
        if (pVertex != NULL) FreeBlock(pVertex[i].m_pVertex);
        if (pMesh != NULL) {
            FreeBlock(pMesh[i].m_pFaceIndex);
            FreeBlock(pMesh[i].m_pFaceCenter);
            FreeBlock(pMesh[i].m_pFaceRadius);
            FreeBlock(pMesh[i].m_pFaceRadiusSq);
        }
    }
    FreeBlock(pVertex);
    FreeBlock(pMesh);
    pVertex = NULL;
    pMesh = NULL;
}

void CTerrain::Release() {
    // These run while m_iFloorNum and m_iObjectNum still hold the counts; the counts are zeroed
    // only afterwards.
    FreeMeshes(m_pVertexFloor, m_pMeshFloor, m_iFloorNum);
    FreeMeshes(m_pVertexObject, m_pMeshObject, m_iObjectNum);

    // The light map's slot is released and nulled first, so the slot loop below does not release
    // it again.
    if (m_bLightMapLoaded == 1) {
        if (m_iLightMapSlot >= 0 && m_iLightMapSlot < TERRAIN_MAX_TEXTURES && m_apTexture[m_iLightMapSlot] != NULL) {
            m_apTexture[m_iLightMapSlot]->Release();
            m_apTexture[m_iLightMapSlot] = NULL;
        }
        m_bLightMapLoaded = 0;
    }
    FreeBlock(m_pdwLightMap);
    m_pdwLightMap = NULL;

    // Every slot is cleared back to the state the constructor gave it, whether or not it held a
    // texture.
    for (int i = 0; i < TERRAIN_MAX_TEXTURES; ++i) {
        if (m_apTexture[i] != NULL) m_apTexture[i]->Release();
        if (m_apNormalMap[i] != NULL) m_apNormalMap[i]->Release();
        m_apTexture[i] = NULL;
        m_apNormalMap[i] = NULL;
        m_aiTexState[i] = 0;
        m_aiTexFormat[i] = D3DFMT_UNKNOWN;
        m_aiTexLevels[i] = 0;
        m_aiTexWidth[i] = 0;
        m_aiTexHeight[i] = 0;
        m_aszTexName[i][0] = '\0';
    }

    m_iLightMapSlot = -1;
    m_bLightMap = 0;
    m_iFloorNum = 0;
    m_iObjectNum = 0;
    m_iTexNum = 0;
    FreeBlock(m_pDrawFloor);
    FreeBlock(m_pDrawObject);
    FreeBlock(m_pDrawAlpha);
    m_pDrawFloor = NULL;
    m_pDrawObject = NULL;
    m_pDrawAlpha = NULL;
}
