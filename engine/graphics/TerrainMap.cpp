// The map's terrain file (.me2): one zlib stream of a header, the texture list and the floor and
// object meshes; its load fills the mesh arrays and texture slots, drops unused textures, builds
// the normal maps of bump-mapped textures, compresses the rest to DXT4 and loads the light map.
#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "common/ErrorLog.h"
#include "engine/graphics/Terrain.h"
#include "engine/graphics/TextureFile.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/win32/Files.h"

namespace {

// Texture use states during one load.
enum { kTexNotLoaded = 0, kTexLoaded = 1, kTexUsed = 2, kTexUsedBump = 3 };

// Reads the inflated data; every read is checked against the bytes the stream gave.
struct Me2Reader {
    const BYTE* data;
    size_t size;
    size_t pos;

    bool Has(size_t n) const { return n <= size - pos; }
    DWORD U32At(size_t at) const {
        return (DWORD)data[at] | ((DWORD)data[at + 1] << 8) | ((DWORD)data[at + 2] << 16) | ((DWORD)data[at + 3] << 24);
    }
    float F32At(size_t at) const {
        DWORD v = U32At(at);
        float f;
        memcpy(&f, &v, 4);
        return f;
    }
};

// The file name of a texture path: behind the last "\", "/" or ":", up to its last ".".
void TextureFileName(const char* path, char* out, size_t outSize) {
    const char* start = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') start = p + 1;
    const char* dot = strrchr(start, '.');
    size_t n = dot != NULL ? (size_t)(dot - start) : strlen(start);
    if (n >= outSize) n = outSize - 1;
    memcpy(out, start, n);
    out[n] = '\0';
}

void* AllocZeroed(size_t count, size_t bytes, bool* failed) {
    if (count == 0) return NULL;
    void* p = GlobalAlloc(GPTR, count * bytes);
    if (p == NULL) *failed = true;
    return p;
}

}  // namespace

DWORD PackNormalToColor(const D3DXVECTOR3* v, float fAlpha) {
    auto pack = [](float f) -> DWORD {
        // A component outside -1..1 is held to the byte's range instead of wrapping.
        if (!(f > 0.0f)) return 0;
        if (f >= 255.0f) return 255;
        return (DWORD)f;
    };
    DWORD x = pack((v->x + 1.0f) * 127.5f);
    DWORD y = pack((v->y + 1.0f) * 127.5f);
    DWORD z = pack((v->z + 1.0f) * 127.5f);
    DWORD a = pack(fAlpha * 255.0f);
    return (a << 24) | (x << 16) | (y << 8) | z;
}

int CTerrain::ConvertTexture(int iSlot, int iWidth, int iHeight, int iLevels, D3DFORMAT format) {
    if (m_pDevice == NULL || iSlot < 0 || iSlot >= TERRAIN_MAX_TEXTURES || m_apTexture[iSlot] == NULL) return 0;
    if (iWidth <= 0 || iHeight <= 0 || iLevels < 0) return 0;
    IDirect3DTexture8* pNew = NULL;
    if (FAILED(m_pDevice->CreateTexture((UINT)iWidth, (UINT)iHeight, (UINT)iLevels, 0, format, D3DPOOL_MANAGED,
                                        &pNew)) ||
        pNew == NULL)
        return 0;
    IDirect3DTexture8* pOld = m_apTexture[iSlot];
    int copies = iLevels == 0 ? 1 : iLevels;
    for (int L = 0; L < copies; ++L) {
        IDirect3DSurface8* pTo = NULL;
        IDirect3DSurface8* pFrom = NULL;
        bool ok = SUCCEEDED(pNew->GetSurfaceLevel((UINT)L, &pTo)) && SUCCEEDED(pOld->GetSurfaceLevel((UINT)L, &pFrom)) &&
                  SUCCEEDED(D3DXLoadSurfaceFromSurface(pTo, NULL, NULL, pFrom, NULL, NULL, D3DX_FILTER_TRIANGLE, 0));
        if (pTo != NULL) pTo->Release();
        if (pFrom != NULL) pFrom->Release();
        if (!ok) {
            // The slot keeps the uncompressed texture it has.
            pNew->Release();
            return 0;
        }
    }
    pOld->Release();
    m_apTexture[iSlot] = pNew;
    return 1;
}

int CTerrain::BuildNormalMap(int iSlot, int iMode) {
    if (iMode != 1 || iSlot < 0 || iSlot >= TERRAIN_MAX_TEXTURES) return 0;
    IDirect3DTexture8* pTexture = m_apTexture[iSlot];
    IDirect3DTexture8* pNormal = m_apNormalMap[iSlot];
    if (pTexture == NULL || pNormal == NULL) return 0;
    D3DSURFACE_DESC texDesc, normalDesc;
    if (FAILED(pTexture->GetLevelDesc(0, &texDesc)) || FAILED(pNormal->GetLevelDesc(0, &normalDesc))) return 0;
    if (texDesc.Format != D3DFMT_A8R8G8B8 || normalDesc.Format != D3DFMT_A8R8G8B8) return 0;
    // Written texel for texel: the normal map must be at least the texture's size.
    if (normalDesc.Width < texDesc.Width || normalDesc.Height < texDesc.Height) return 0;
    D3DLOCKED_RECT src, dst;
    if (FAILED(pTexture->LockRect(0, &src, NULL, D3DLOCK_READONLY))) return 0;
    if (FAILED(pNormal->LockRect(0, &dst, NULL, 0))) {
        pTexture->UnlockRect(0);
        return 0;
    }
    const int width = (int)texDesc.Width, height = (int)texDesc.Height;
    auto texel = [&](int x, int y) {
        DWORD v;
        memcpy(&v, static_cast<const BYTE*>(src.pBits) + (size_t)y * src.Pitch + 4 * (size_t)x, 4);
        return v;
    };
    auto heightOf = [](DWORD v) {
        return 0.5f * (float)((v >> 16) & 0xFF) / 255.0f + 0.86f * (float)((v >> 8) & 0xFF) / 255.0f +
               0.278f * (float)(v & 0xFF) / 255.0f;
    };
    for (int y = 0; y < height; ++y) {
        BYTE* out = static_cast<BYTE*>(dst.pBits) + (size_t)y * dst.Pitch;
        for (int x = 0; x < width; ++x) {
            DWORD v = texel(x, y);
            DWORD result = 0x80808080u;
            if (v != 0) {
                // The last column and row take their neighbour from themselves: the picture ends there.
                int xr = x + 1 < width ? x + 1 : x;
                int yb = y + 1 < height ? y + 1 : y;
                float hs = heightOf(v), hr = heightOf(texel(xr, y)), hb = heightOf(texel(x, yb));
                D3DXVECTOR3 n(hs - hr, hs - hb, 1.0f);
                D3DXVec3Normalize(&n, &n);
                result = (PackNormalToColor(&n, hs) & 0x00FFFFFFu) | 0xFF000000u;
            }
            memcpy(out + 4 * (size_t)x, &result, 4);
        }
    }
    pNormal->UnlockRect(0);
    pTexture->UnlockRect(0);
    return 1;
}

int CTerrain::LoadFromMe2(const char* path, const char* texFolder, const char* texExt, const char* lightMapName,
                          const char* lightMapFolder, int iTextureQuality, int bMipMap) {
    Release();
    if (path == NULL || texFolder == NULL || texExt == NULL) return 0;

    m_iMipMode = 0;
    if (bMipMap && m_pDevice != NULL) {
        D3DCAPS8 caps;
        if (SUCCEEDED(m_pDevice->GetDeviceCaps(&caps)) && (caps.TextureCaps & D3DPTEXTURECAPS_MIPMAP))
            m_iMipMode = (caps.TextureFilterCaps & D3DPTFILTERCAPS_MIPFLINEAR) ? 2 : 1;
    }

    // The work buffers are as large as this map needs: the file's bytes and the inflated data
    // (grown as the stream asks, up to ME2_INFLATE_ROOM), and the picture decoder's two for the
    // textures (as large as the largest texture file and its rows). All are given back before
    // the load returns: a map stays for minutes and a map change comes seldom, so their room
    // would be held for nothing the whole time.
    TerrainWorkBuffers me2;  // the file, then the inflated data
    TxbWorkBuffers txb;

    FILE* f = FileOpen(path, "rb");
    if (f == NULL) return 0;
    // The file is read whole, up to TERRAIN_WORK_BUFFER_BYTES: a stream that goes on behind
    // them does not end, and the map is refused.
    long length = -1;
    if (fseek(f, 0, SEEK_END) == 0) length = ftell(f);
    if (length < 0 || fseek(f, 0, SEEK_SET) != 0) {
        fclose(f);
        WriteErrorLog("LoadFromMe2 File Read Error !");
        return 0;
    }
    const size_t fileRoom = (size_t)length < TERRAIN_WORK_BUFFER_BYTES ? (size_t)length : TERRAIN_WORK_BUFFER_BYTES;
    size_t dataRoom = fileRoom * 8 > ME2_MIN_INFLATE_ROOM ? fileRoom * 8 : ME2_MIN_INFLATE_ROOM;
    if (dataRoom > ME2_INFLATE_ROOM) dataRoom = ME2_INFLATE_ROOM;
    me2.p[0] = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, fileRoom > 0 ? fileRoom : 1));
    me2.p[1] = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, dataRoom));
    BYTE* const pFile = me2.p[0];
    BYTE* pData = me2.p[1];
    if (pFile == NULL || pData == NULL) {
        fclose(f);
        WriteErrorLog("Terrain Run Out Memory !");
        return 0;
    }
    size_t fileBytes = fread(pFile, 1, fileRoom, f);
    fclose(f);

    z_stream stream;
    memset(&stream, 0, sizeof stream);
    stream.next_in = pFile;
    stream.avail_in = (uInt)fileBytes;
    stream.next_out = pData;
    stream.avail_out = (uInt)dataRoom;
    if (inflateInit(&stream) != Z_OK) {
        WriteErrorLog("LoadFromMe2 inflateInit Error !");
        return 0;
    }
    int inflated = inflate(&stream, Z_FINISH);
    // A full buffer short of the stream's end: a larger one, while the room allows.
    while (inflated == Z_BUF_ERROR && stream.avail_out == 0 && dataRoom < ME2_INFLATE_ROOM) {
        const size_t larger = dataRoom * 2 < ME2_INFLATE_ROOM ? dataRoom * 2 : ME2_INFLATE_ROOM;
        BYTE* pLarger = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, larger));
        if (pLarger == NULL) break;
        memcpy(pLarger, pData, stream.total_out);
        me2.Free(1);
        pData = me2.p[1] = pLarger;
        stream.next_out = pData + stream.total_out;
        stream.avail_out = (uInt)(larger - stream.total_out);
        dataRoom = larger;
        inflated = inflate(&stream, Z_FINISH);
    }
    if (inflated != Z_STREAM_END) {
        inflateEnd(&stream);
        WriteErrorLog("LoadFromMe2 inflate Z_NO_FLUSH Error !");
        return 0;
    }
    const size_t dataBytes = stream.total_out;
    if (inflateEnd(&stream) != Z_OK) {
        WriteErrorLog("LoadFromMe2 inflateEnd Error  !");
        return 0;
    }
    me2.Free(0);

    // From here on a map whose counts, lengths or indices do not fit its data is refused whole.
    auto refuse = [&](const char* line) {
        Release();
        WriteErrorLog(line);
        return 0;
    };

    Me2Reader in = {pData, dataBytes, 0};
    if (!in.Has(ME2_HEADER_BYTES)) return refuse("LoadFromMe2 Header Size Error !");
    const DWORD texNum = in.U32At(4), floorNum = in.U32At(8), objectNum = in.U32At(12);
    in.pos = ME2_HEADER_BYTES;
    // Texture i goes to slot i; a draw entry names its mesh in 16 bits; each record takes at
    // least its 68 bytes and each texture entry its 4-byte length.
    if (texNum > TERRAIN_MAX_TEXTURES) return refuse("LoadFromMe2 Texture Count Error !");
    if (floorNum > 0xFFFF || objectNum > 0xFFFF ||
        (size_t)texNum * 4 + ((size_t)floorNum + objectNum) * ME2_MESH_RECORD_BYTES > dataBytes - in.pos)
        return refuse("LoadFromMe2 Mesh Count Error !");

    bool failed = false;
    m_pVertexFloor = static_cast<TerrainVertexList*>(AllocZeroed(floorNum, sizeof(TerrainVertexList), &failed));
    m_pVertexObject = static_cast<TerrainVertexList*>(AllocZeroed(objectNum, sizeof(TerrainVertexList), &failed));
    m_pMeshFloor = static_cast<TerrainMesh*>(AllocZeroed(floorNum, sizeof(TerrainMesh), &failed));
    m_pMeshObject = static_cast<TerrainMesh*>(AllocZeroed(objectNum, sizeof(TerrainMesh), &failed));
    m_pDrawFloor = static_cast<TerrainDrawEntry*>(AllocZeroed(floorNum, sizeof(TerrainDrawEntry), &failed));
    m_pDrawObject = static_cast<TerrainDrawEntry*>(AllocZeroed(objectNum, sizeof(TerrainDrawEntry), &failed));
    m_pDrawAlpha =
        static_cast<TerrainAlphaEntry*>(AllocZeroed((size_t)floorNum + objectNum, sizeof(TerrainAlphaEntry), &failed));
    m_iTexNum = texNum;
    m_iFloorNum = floorNum;
    m_iObjectNum = objectNum;
    if (failed) {
        Release();
        WriteErrorLog("Terrain Run Out Memory !");
        return 0;
    }

    // The texture list.
    static int s_aiUse[TERRAIN_MAX_TEXTURES];
    memset(s_aiUse, 0, sizeof s_aiUse);
    char cwd[261];
    DWORD cwdLength = GetCurrentDirectoryA(sizeof cwd, cwd);
    if (cwdLength == 0 || cwdLength >= sizeof cwd) snprintf(cwd, sizeof cwd, ".");
    const bool tga = strncmp(texExt, "tga", 3) == 0;
    for (DWORD i = 0; i < texNum; ++i) {
        if (!in.Has(4)) return refuse("LoadFromMe2 Texture List Error !");
        int32_t n = (int32_t)in.U32At(in.pos);
        in.pos += 4;
        if (n <= 0) continue;
        if (!in.Has((size_t)n)) return refuse("LoadFromMe2 Texture List Error !");
        char entry[256];
        size_t copy = (size_t)n < sizeof entry - 1 ? (size_t)n : sizeof entry - 1;
        memcpy(entry, in.data + in.pos, copy);
        entry[copy] = '\0';
        in.pos += (size_t)n;
        char fileName[256];
        TextureFileName(entry, fileName, sizeof fileName);
        char texPath[1024];
        snprintf(texPath, sizeof texPath, "%s\\%s\\%s.%s", cwd, texFolder, fileName, texExt);
        int loaded;
        const char* lost;
        if (tga) {
            loaded = LoadTextureTGA((int)i, texPath, D3DFMT_A8R8G8B8);
            lost = "Texture Lost3";
        } else if (m_iMipMode > 0) {
            loaded = LoadTextureFromTXBMipMap((int)i, texPath, iTextureQuality, D3DFMT_A8R8G8B8, &txb);
            lost = "Texture Lost4";
        } else {
            loaded = LoadTextureFromTXB((int)i, texPath, iTextureQuality, D3DFMT_A8R8G8B8, &txb);
            lost = "Texture Lost5";
        }
        if (loaded < 0) {
            char line[1024];
            snprintf(line, sizeof line, "%s: %s\\%s.%s", lost, texFolder, fileName, texExt);
            WriteErrorLog(line);
            continue;
        }
        s_aiUse[i] = kTexLoaded;
    }

    // The floor records, then the object records.
    for (int kind = 0; kind < 2; ++kind) {
        const DWORD num = kind == 0 ? floorNum : objectNum;
        TerrainVertexList* pLists = kind == 0 ? m_pVertexFloor : m_pVertexObject;
        TerrainMesh* pMeshes = kind == 0 ? m_pMeshFloor : m_pMeshObject;
        for (DWORD i = 0; i < num; ++i) {
            if (!in.Has(ME2_MESH_RECORD_BYTES)) return refuse("LoadFromMe2 Mesh Size Error !");
            const size_t r = in.pos;
            TerrainMesh& mesh = pMeshes[i];
            TerrainVertexList& list = pLists[i];
            WORD vertexNum = (WORD)in.U32At(r + 32);
            WORD faceNum = (WORD)in.U32At(r + 36);
            WORD texture = (WORD)in.U32At(r + 40);
            mesh.m_wMeshFlags = (WORD)in.U32At(r + 44);
            mesh.m_wFaceNum = faceNum;
            // The passes index the slot table by this number: one past the table draws nothing.
            mesh.m_wTexture = texture < TERRAIN_MAX_TEXTURES ? texture : (WORD)TERRAIN_NO_TEXTURE;
            mesh.m_vCenter = D3DXVECTOR3(in.F32At(r + 48), in.F32At(r + 52), in.F32At(r + 56));
            mesh.m_fRadius = in.F32At(r + 60);
            mesh.m_fRadiusSq = in.F32At(r + 64);
            list.m_iVertexNum = vertexNum;
            in.pos += ME2_MESH_RECORD_BYTES;
            if (vertexNum == 0 || vertexNum > ME2_MAX_VERTICES) {
                WriteErrorLog("m_pVertexFloor[ i ].m_iVertexNum Amount Error !");
                list.m_iVertexNum = 0;
                mesh.m_wFaceNum = 0;
                continue;
            }
            if (texture < TERRAIN_MAX_TEXTURES) {
                if (s_aiUse[texture] < kTexUsed) s_aiUse[texture] = kTexUsed;
                if ((mesh.m_wMeshFlags & TERRAIN_MESH_BUMP) && m_apNormalMap[texture] == NULL &&
                    s_aiUse[texture] < kTexUsedBump)
                    s_aiUse[texture] = kTexUsedBump;
            }
            if (faceNum > ME2_MAX_FACES) faceNum = 0;
            mesh.m_wFaceNum = faceNum;
            if (!in.Has((size_t)vertexNum * ME2_VERTEX_BYTES + (size_t)faceNum * ME2_FACE_BYTES))
                return refuse("LoadFromMe2 Mesh Size Error !");

            bool noMemory = false;
            list.m_pVertex = static_cast<Me2Vertex*>(AllocZeroed(vertexNum, sizeof(Me2Vertex), &noMemory));
            mesh.m_pFaceIndex = static_cast<WORD*>(AllocZeroed((size_t)faceNum * 3, sizeof(WORD), &noMemory));
            mesh.m_pFaceCenter = static_cast<D3DXVECTOR3*>(AllocZeroed(faceNum, sizeof(D3DXVECTOR3), &noMemory));
            mesh.m_pFaceRadius = static_cast<float*>(AllocZeroed(faceNum, sizeof(float), &noMemory));
            mesh.m_pFaceRadiusSq = static_cast<float*>(AllocZeroed(faceNum, sizeof(float), &noMemory));
            if (noMemory) {
                Release();
                WriteErrorLog("Terrain Run Out Memory !");
                return 0;
            }
            memcpy(list.m_pVertex, in.data + in.pos, (size_t)vertexNum * ME2_VERTEX_BYTES);
            in.pos += (size_t)vertexNum * ME2_VERTEX_BYTES;
            for (WORD k = 0; k < faceNum; ++k) {
                const size_t p = in.pos;
                mesh.m_pFaceCenter[k] = D3DXVECTOR3(in.F32At(p), in.F32At(p + 4), in.F32At(p + 8));
                mesh.m_pFaceRadius[k] = in.F32At(p + 12);
                mesh.m_pFaceRadiusSq[k] = in.F32At(p + 16);
                for (int c = 0; c < 3; ++c) {
                    WORD index = (WORD)in.U32At(p + 20 + 4 * (size_t)c);
                    // Drawing and the height queries read the vertex each index names.
                    if (index >= vertexNum) return refuse("LoadFromMe2 Face Index Error !");
                    mesh.m_pFaceIndex[3 * (size_t)k + c] = index;
                }
                in.pos += ME2_FACE_BYTES;
            }
        }
    }

    // The texture pass.
    for (int i = 0; i < TERRAIN_MAX_TEXTURES; ++i) {
        if (s_aiUse[i] == kTexLoaded) {
            char line[64];
            snprintf(line, sizeof line, "Texture UnUsed: %d %s", i, m_aszTexName[i]);
            WriteErrorLog(line);
            if (m_apTexture[i] != NULL) m_apTexture[i]->Release();
            m_apTexture[i] = NULL;
            m_aiTexState[i] = 0;
            m_aszTexName[i][0] = '\0';
            continue;
        }
        if (s_aiUse[i] < kTexUsed || m_apTexture[i] == NULL) continue;
        if (s_aiUse[i] == kTexUsedBump) {
            IDirect3DTexture8* pNormal = NULL;
            if (FAILED(D3DXCreateTexture(m_pDevice, (UINT)m_aiTexWidth[i], (UINT)m_aiTexHeight[i], 0, 0,
                                         D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pNormal)))
                pNormal = NULL;
            m_apNormalMap[i] = pNormal;
            if (pNormal == NULL || !BuildNormalMap(i, 1)) {
                if (m_apNormalMap[i] != NULL) m_apNormalMap[i]->Release();
                m_apNormalMap[i] = NULL;
            }
        }
        ConvertTexture(i, m_aiTexWidth[i], m_aiTexHeight[i], m_aiTexLevels[i], D3DFMT_DXT4);
    }

    // The light map's load takes its own decoder buffers: these go first.
    me2.Free(1);
    txb.Free();
    m_bLightMap = 0;
    if (m_iMaxBlendStages >= 2 && lightMapName != NULL && lightMapFolder != NULL && lightMapName[0] != '\0' &&
        lightMapFolder[0] != '\0')
        m_bLightMap = (DWORD)LoadLightMap(lightMapFolder, lightMapName);
    return 1;
}
