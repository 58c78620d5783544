// The map's terrain as the map load reads it: "Map\Fuzz.me2" with its textures in
// "Map\Textures" and its light map "Map\FuzzShadow.txb", below the harness's folder (the
// client's folder stand-in), loaded by CTerrain::LoadFromMe2 on the recording device with the
// arguments the map load gives. A few textures the sample maps name (Grass, Dirt, Bark, Leaves)
// are there, of different sizes and kinds; the others are missing, as a damaged installation
// would have them. A refused map must leave the terrain empty. A loaded one is used as the
// client uses it: the ground under points of its floors (height, floor and light-map shade),
// picking rays, and one frame's culling and passes. The terrain is released after each input
// and must then be empty.
//
// The input: one byte of flags, the light map's length (2 bytes, little-endian), the light map,
// then the map. Flag 1: the map's bytes are deflated by the harness (the map file is one zlib
// stream; mutations of a stream seldom inflate); flag 2: the light map's pixel rows are, as the
// TXB target does it. A length of 0 leaves no light map.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <zlib.h>

#include "FuzzFile.h"
#include "GameFolder.h"
#include "RecordDevice.h"
#include "engine/graphics/Terrain.h"
#include "engine/graphics/TextureFile.h"
#include "platform/d3d8/Recorder.h"

namespace {

// A light map decodes the same way at any size, only slower: pictures above this many texels
// are not written (the TXB target runs the decoder on its own).
const size_t kMaxLightMapTexels = 1u << 18;
// Every entry of the texture list is read from its file, used or not, and under the sanitizers
// a few hundred take seconds: a map listing more than this (the sample maps list 7 and 10) is
// passed over. A count past the slot table still goes in, to be refused.
const uint32_t kMaxTextures = 32;

// The texture count of the map's header, inflated from the file's start; 0 when it is too short.
uint32_t TextureCount(const std::vector<uint8_t>& file) {
    uint8_t head[8];
    z_stream stream = {};
    if (inflateInit(&stream) != Z_OK) abort();
    stream.next_in = const_cast<Bytef*>(file.data());
    stream.avail_in = (uInt)file.size();
    stream.next_out = head;
    stream.avail_out = sizeof head;
    inflate(&stream, Z_SYNC_FLUSH);
    const bool whole = stream.avail_out == 0;
    inflateEnd(&stream);
    return whole ? (uint32_t)head[4] | (uint32_t)head[5] << 8 | (uint32_t)head[6] << 16 | (uint32_t)head[7] << 24 : 0;
}

std::vector<uint8_t> Txb(uint16_t w, uint16_t h, uint8_t type) {
    std::vector<uint8_t> file = {'T', 'X', 'B', ' ', (uint8_t)w, (uint8_t)(w >> 8), (uint8_t)h, (uint8_t)(h >> 8),
                                 type};
    file.resize(TXB_HEADER_BYTES);
    const size_t bytes = type == TXB_TYPE_PALETTE ? 1 : type == TXB_TYPE_16BIT ? 2 : 4;
    if (type == TXB_TYPE_PALETTE)
        for (int i = 0; i < 256; ++i)
            for (uint8_t c : {(uint8_t)0xFF, (uint8_t)i, (uint8_t)(255 - i), (uint8_t)(i * 7)}) file.push_back(c);
    std::vector<uint8_t> rows((size_t)w * h * bytes);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = (uint8_t)(i * 37 + 11);
    uLongf packed = compressBound((uLong)rows.size());
    const size_t at = file.size();
    file.resize(at + packed);
    if (compress(file.data() + at, &packed, rows.data(), (uLong)rows.size()) != Z_OK) abort();
    file.resize(at + packed);
    return file;
}

// The textures, written once a process: they are no input.
void WriteTextures() {
    static const bool written = [] {
        const struct {
            const char* name;
            uint16_t w, h;
            uint8_t type;
        } textures[] = {{"Grass", 8, 8, TXB_TYPE_32BIT},
                        {"Dirt", 4, 2, TXB_TYPE_16BIT},
                        {"Bark", 3, 5, TXB_TYPE_PALETTE},
                        {"Leaves", 1, 1, TXB_TYPE_32BIT}};
        for (const auto& t : textures) {
            const std::vector<uint8_t> file = Txb(t.w, t.h, t.type);
            fuzzfile::Write(std::string("Map/Textures/") + t.name + ".txb", file.data(), file.size());
        }
        return true;
    }();
    (void)written;
}

uint16_t Le16(const uint8_t* p) {
    return (uint16_t)(p[0] | p[1] << 8);
}

// A refused map leaves nothing behind.
void CheckEmpty(const CTerrain& t) {
    if (t.m_iFloorNum || t.m_iObjectNum || t.m_iTexNum || t.m_pMeshFloor || t.m_pVertexFloor || t.m_pMeshObject ||
        t.m_pVertexObject || t.m_pDrawFloor || t.m_pDrawObject || t.m_pDrawAlpha || t.m_pdwLightMap ||
        t.m_bLightMap || t.m_iLightMapSlot != -1)
        __builtin_trap();
    for (int i = 0; i < TERRAIN_MAX_TEXTURES; ++i)
        if (t.m_apTexture[i] || t.m_apNormalMap[i] || t.m_aiTexState[i]) __builtin_trap();
}

// What the passes and the queries rely on in a loaded map.
void CheckLoaded(const CTerrain& t) {
    for (int kind = 0; kind < 2; ++kind) {
        const DWORD num = kind == 0 ? t.m_iFloorNum : t.m_iObjectNum;
        const TerrainMesh* meshes = kind == 0 ? t.m_pMeshFloor : t.m_pMeshObject;
        const TerrainVertexList* lists = kind == 0 ? t.m_pVertexFloor : t.m_pVertexObject;
        if (num > 0 && (meshes == nullptr || lists == nullptr)) __builtin_trap();
        for (DWORD i = 0; i < num; ++i) {
            const TerrainMesh& m = meshes[i];
            if (m.m_wTexture >= TERRAIN_MAX_TEXTURES && m.m_wTexture != TERRAIN_NO_TEXTURE) __builtin_trap();
            if (lists[i].m_iVertexNum == 0) {
                if (m.m_wFaceNum != 0) __builtin_trap();
                continue;
            }
            for (size_t k = 0; k < (size_t)m.m_wFaceNum * 3; ++k)
                if (m.m_pFaceIndex[k] >= lists[i].m_iVertexNum) __builtin_trap();
        }
    }
}

// The ground under a point as the client asks for it: from high above, the height, the floor
// face with its light-map shade, and rays straight down and slanting as the picking and the
// camera cast them.
void AskGround(CTerrain& t, float x, float y) {
    const float p[3] = {x, y, 500.0f};
    volatile float sink = t.GetHeight(p);
    float distance = 0.0f, u = 0.0f, v = 0.0f;
    DWORD floor = 0, face = 0;
    t.GetFloorUnder(p, &distance, &floor, &face, &u, &v);
    sink = sink + distance + (float)t.GetLightAt(floor, face, u, v);
    const float down[3] = {0.0f, 0.0f, -1.0f};
    const float slant[3] = {0.35f, -0.2f, -0.9f};
    const float flat[3] = {1.0f, 0.0f, 0.0f};
    const float none[3] = {0.0f, 0.0f, 0.0f};
    for (const float* d : {down, slant, flat, none}) sink = sink + t.Pick(p, d);
    const float eye[3] = {x - 20.0f, y - 20.0f, 30.0f};
    sink = sink + t.Pick(eye, slant);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    gamefolder::ArtifactsWhereStarted(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    WriteTextures();
    const uint8_t flags = data[0];
    size_t lightBytes = Le16(data + 1);
    const uint8_t* light = data + 3;
    if (lightBytes > size - 3) lightBytes = size - 3;
    const uint8_t* map = light + lightBytes;
    const size_t mapBytes = size - 3 - lightBytes;

    // The light map, with a leading byte that tells Unpack what to do.
    const std::string lightPath = fuzzfile::Folder() + "/Map/FuzzShadow.txb";
    unlink(lightPath.c_str());
    if (lightBytes > 0) {
        std::vector<uint8_t> packed(1 + lightBytes);
        packed[0] = (flags >> 1) & 1;
        memcpy(packed.data() + 1, light, lightBytes);
        const size_t keep = lightBytes > 8 && light[8] == TXB_TYPE_PALETTE ? TXB_HEADER_BYTES + TXB_PALETTE_BYTES
                                                                           : TXB_HEADER_BYTES;
        const std::vector<uint8_t> file = fuzzfile::Unpack(packed.data(), packed.size(), keep);
        const size_t texels = file.size() >= 8 ? (size_t)Le16(file.data() + 4) * Le16(file.data() + 6) : 0;
        if (texels <= kMaxLightMapTexels) fuzzfile::Write("Map/FuzzShadow.txb", file.data(), file.size());
    }
    std::vector<uint8_t> packedMap(1 + mapBytes);
    packedMap[0] = flags & 1;
    if (mapBytes) memcpy(packedMap.data() + 1, map, mapBytes);
    const std::vector<uint8_t> file = fuzzfile::Unpack(packedMap.data(), packedMap.size(), 0);
    const uint32_t textures = TextureCount(file);
    if (textures > kMaxTextures && textures <= TERRAIN_MAX_TEXTURES) return 0;
    fuzzfile::Write("Map/Fuzz.me2", file.data(), file.size());

    // One terrain a process, as the client has: each load starts from the empty terrain the
    // input before left (checked below).
    static CTerrain* terrain = new CTerrain(fuzzdevice::Device());
    int loaded;
    {
        gamefolder::InGameFolder in;
        loaded = terrain->LoadFromMe2("Map\\Fuzz.me2", "Map\\Textures", "txb", "FuzzShadow.txb", "Map", 0, 1);
    }
    if (!loaded) {
        CheckEmpty(*terrain);
        return 0;
    }
    CheckLoaded(*terrain);

    CTerrain& t = *terrain;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float fixed[][2] = {{0.0f, 0.0f}, {-1e30f, 1e30f}, {nan, 1.0f}};
    for (const auto& p : fixed) AskGround(t, p[0], p[1]);
    // The first few floors: their centres, a vertex and a face's centre.
    for (DWORD i = 0; i < t.m_iFloorNum && i < 4; ++i) {
        const TerrainMesh& m = t.m_pMeshFloor[i];
        AskGround(t, m.m_vCenter.x, m.m_vCenter.y);
        if (t.m_pVertexFloor[i].m_iVertexNum > 0)
            AskGround(t, t.m_pVertexFloor[i].m_pVertex[0].x, t.m_pVertexFloor[i].m_pVertex[0].y);
        if (m.m_wFaceNum > 0) AskGround(t, m.m_pFaceCenter[0].x, m.m_pFaceCenter[0].y);
    }
    // A light-map shade asked with a floor or face the map does not have.
    volatile DWORD shade = t.GetLightAt(t.m_iFloorNum, 0, 0.5f, 0.5f) + t.GetLightAt(0, 0xFFFFu, 0.5f, 0.5f) +
                           t.GetLightAt(0, 0, -0.5f, 2.0f) + t.GetLightAt(0, 0, nan, 0.0f);
    (void)shade;

    // One frame seen from above the first floor, every mesh in the frustum.
    D3DXPLANE planes[4];
    for (D3DXPLANE& plane : planes) plane = D3DXPLANE(0.0f, 0.0f, 0.0f, 1e30f);
    t.SetFrustum(planes);
    t.SetViewDistance(64.0f, 1e6f);
    float eye[3] = {0.0f, 0.0f, 50.0f};
    if (t.m_iFloorNum > 0) {
        eye[0] = t.m_pMeshFloor[0].m_vCenter.x;
        eye[1] = t.m_pMeshFloor[0].m_vCenter.y;
    }
    t.CullAndSort(eye);
    volatile DWORD triangles = t.DrawFloor() + t.DrawObjects() + t.DrawAlphaObjects();
    (void)triangles;
    d3d8::ClearRecording();

    t.Release();
    CheckEmpty(t);
    return 0;
}
