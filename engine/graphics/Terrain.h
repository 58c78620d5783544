// The terrain: the current map's floors and objects, their textures and light map, the
// settings the rest of the client gives it, and the release of all map data.
#pragma once
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/win32/Types.h"

struct TxbWorkBuffers;

// The texture slot table.
#define TERRAIN_MAX_TEXTURES 1024
#define TERRAIN_TEX_NAME_LENGTH 17
// No texture: a mesh with this texture number is not drawn.
#define TERRAIN_NO_TEXTURE 0xFFFF

// The bytes of a .me2 file the map loader reads at most, and the most a picture of the scaled
// texture loaders may take.
#define TERRAIN_WORK_BUFFER_BYTES 16777216
// The room for the inflated .me2 data: eight times the file's bytes (ME2_MIN_INFLATE_ROOM at
// least) at first, doubled while the stream asks for more, up to ME2_INFLATE_ROOM.
#define ME2_INFLATE_ROOM 16777212
#define ME2_MIN_INFLATE_ROOM 65536
#define ME2_MAX_VERTICES 50000
#define ME2_MAX_FACES 50000

// Mesh flags.
#define TERRAIN_MESH_FLOOR 0x01
#define TERRAIN_MESH_BUMP 0x02
#define TERRAIN_MESH_SPECULAR 0x04
#define TERRAIN_MESH_ALPHA 0x08
#define TERRAIN_MESH_FULLBRIGHT 0x10

// Work buffers held by one load and given back when it returns, on every path: a map's file and
// its inflated data, a scaled picture's texels, are needed only while it loads.
struct TerrainWorkBuffers {
    BYTE* p[3] = {NULL, NULL, NULL};
    TerrainWorkBuffers() = default;
    TerrainWorkBuffers(const TerrainWorkBuffers&) = delete;
    TerrainWorkBuffers& operator=(const TerrainWorkBuffers&) = delete;
    ~TerrainWorkBuffers();
    // The first n buffers of the given bytes each, those missing made: false when one cannot be had.
    bool Allocate(int n, size_t bytes);
    // Gives buffer i back now.
    void Free(int i);
};

// The record layouts of the .me2 file's inflated data (little-endian, no padding).
#define ME2_HEADER_BYTES 40
#define ME2_MESH_RECORD_BYTES 68
#define ME2_VERTEX_BYTES 40
#define ME2_FACE_BYTES 32
#define ME2_VERTEX_FVF (D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2)

struct Me2Header {
    DWORD dwUnused;
    DWORD dwTexNum;
    DWORD dwFloorNum;
    DWORD dwObjectNum;
    float afUnused[6];
};

struct Me2MeshRecord {
    BYTE abyUnused[32];
    DWORD dwVertexNum;
    DWORD dwFaceNum;
    DWORD dwTexture;
    DWORD dwFlags;
    float afCenter[3];
    float fRadius;
    float fRadiusSq;
};

// One vertex as the file stores it and the floor and object passes draw it.
struct Me2Vertex {
    float x, y, z;
    float nx, ny, nz;
    float tu, tv;
    float lu, lv;
};

struct Me2Face {
    float afCenter[3];
    float fRadius;
    float fRadiusSq;
    DWORD adwIndex[3];
};

struct TerrainVertexList {
    WORD m_iVertexNum;
    Me2Vertex* m_pVertex;
};

struct TerrainMesh {
    WORD m_wMeshFlags;
    WORD m_wFaceNum;
    WORD m_wTexture;
    D3DXVECTOR3 m_vCenter;
    float m_fRadius;
    float m_fRadiusSq;
    WORD* m_pFaceIndex;           // 3 per face
    D3DXVECTOR3* m_pFaceCenter;   // 1 per face
    float* m_pFaceRadius;
    float* m_pFaceRadiusSq;
};

struct TerrainDrawEntry {
    WORD m_wMesh;
    DWORD m_dwTexture;
    float m_fDistSq;
};

struct TerrainAlphaEntry {
    WORD m_wMesh;
    WORD m_wMeshFlags;
    float m_fDistSq;
};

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

    // Texture slot loaders: slot or -1. The TXB loaders decode in the caller's pair of work
    // buffers, which each file makes as large as it needs (DecodeTXB).
    int LoadTextureTGA(int iSlot, const char* path, D3DFORMAT format);
    int LoadTextureTXB(int iSlot, const char* path, D3DFORMAT format, TxbWorkBuffers* pWork);
    int LoadTextureTGAMipMap(int iSlot, const char* path, D3DFORMAT format, int iLevels);
    int LoadTextureTXBMipMap(int iSlot, const char* path, D3DFORMAT format, TxbWorkBuffers* pWork);
    int LoadTextureFromTXB(int iSlot, const char* path, int iQuality, D3DFORMAT format, TxbWorkBuffers* pWork);
    int LoadTextureFromTXBMipMap(int iSlot, const char* path, int iQuality, D3DFORMAT format,
                                 TxbWorkBuffers* pWork);
    int CreateBlankTexture(D3DFORMAT format, int iWidth, int iHeight);
    // 1 or 0.
    int LoadLightMap(const char* folder, const char* fileName);

    // The map file and what its load prepares: 1 or 0.
    int LoadFromMe2(const char* path, const char* texFolder, const char* texExt, const char* lightMapName,
                    const char* lightMapFolder, int iTextureQuality, int bMipMap);
    int ConvertTexture(int iSlot, int iWidth, int iHeight, int iLevels, D3DFORMAT format);
    int BuildNormalMap(int iSlot, int iMode);

    // The settings the lighting code and the frame give it.
    void SetFrustum(const D3DXPLANE* pPlanes);
    void SetViewDistance(float fDetailDistance, float fViewDistance);
    void SetMaterial(const D3DMATERIAL8* pMaterial);
    void SetObjectMaterial(const D3DMATERIAL8* pMaterial);

    // Each frame: the draw lists for the eye (3 floats), then the passes; each pass returns the
    // triangles it drew.
    void CullAndSort(const float* pEye);
    DWORD DrawFloor();
    DWORD DrawObjects();
    DWORD DrawAlphaObjects();

    // The ground under a point and along a ray; the floors only. TERRAIN_NO_HIT when nothing.
    float GetHeight(const float* pPoint);
    void GetFloorUnder(const float* pPoint, float* pDistance, DWORD* pFloor, DWORD* pFace, float* pU, float* pV);
    float Pick(const float* pOrigin, const float* pDirection);
    // The light map's shade under a point of a floor face: 3 x (255 - blue), 0 when unreadable.
    DWORD GetLightAt(DWORD iFloor, DWORD iFace, float fU, float fV);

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
    TerrainVertexList* m_pVertexFloor;
    TerrainMesh* m_pMeshFloor;
    TerrainVertexList* m_pVertexObject;
    TerrainMesh* m_pMeshObject;

    int m_aiTexState[TERRAIN_MAX_TEXTURES];
    D3DFORMAT m_aiTexFormat[TERRAIN_MAX_TEXTURES];
    int m_aiTexLevels[TERRAIN_MAX_TEXTURES];
    int m_aiTexWidth[TERRAIN_MAX_TEXTURES];
    int m_aiTexHeight[TERRAIN_MAX_TEXTURES];
    IDirect3DTexture8* m_apTexture[TERRAIN_MAX_TEXTURES];
    IDirect3DTexture8* m_apNormalMap[TERRAIN_MAX_TEXTURES];
    char m_aszTexName[TERRAIN_MAX_TEXTURES][TERRAIN_TEX_NAME_LENGTH];

    DWORD m_iDrawFloorNum;
    DWORD m_iDrawObjectNum;
    DWORD m_iDrawAlphaNum;
    TerrainDrawEntry* m_pDrawFloor;
    TerrainDrawEntry* m_pDrawObject;
    TerrainAlphaEntry* m_pDrawAlpha;

    int m_bLightMapLoaded;
    int m_iLightMapSlot;
    DWORD* m_pdwLightMap;

    D3DMATERIAL8 m_mtrlFullBright;


    // Zero until the lighting code and the frame set them.
    float m_fDetailDistSq = 0.0f;
    float m_fViewDistance = 0.0f;
    D3DXPLANE m_aFrustum[4] = {};  // left, right, top, bottom
    D3DMATERIAL8 m_mtrlFloor = {};
    D3DMATERIAL8 m_mtrlObject = {};
    D3DMATERIAL8 m_mtrlObjectBump = {};
};

// What the ray queries answer when no floor is hit.
#define TERRAIN_NO_HIT 9999.0f

// The draw-list orders for qsort: texture slot highest first; nearest first; farthest first.
int CompareTerrainByTexture(const void* a, const void* b);
int CompareTerrainByDistance(const void* a, const void* b);
int CompareTerrainAlphaByDistance(const void* a, const void* b);

// Packs a vector of components in -1..1 and an alpha in 0..1 as an A8R8G8B8 colour.
DWORD PackNormalToColor(const D3DXVECTOR3* v, float fAlpha);

// Halves a picture of srcWidth x srcHeight texels into dstWidth x dstHeight with the 3 x 3
// weighted filter; D3DFMT_A8R8G8B8, D3DFMT_A1R5G5B5 or D3DFMT_X1R5G5B5 (1, else 0).
int HalvingFilter3x3(const BYTE* src, int srcPitch, int srcWidth, int srcHeight, BYTE* dst, int dstPitch,
                     int dstWidth, int dstHeight, D3DFORMAT format);
// Mip levels for a picture by its smaller side: log2 + 1 for powers of two up to 2048, else 0.
int TerrainMipLevels(int iWidth, int iHeight);

extern CTerrain* g_pTerrain;
