// The map's terrain file: a small .me2 map written here, loaded and checked (meshes, faces,
// textures compressed or dropped, normal maps, light map), and every damaged file refused.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/ErrorLog.h"
#include "engine/graphics/Terrain.h"
#include "engine/graphics/TextureFile.h"
#include "platform/d3d8/Formats.h"
#include "platform/d3d8/Objects.h"
#include "platform/d3d8/Recorder.h"
#include "tests/support/Colours.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/HeapBytes.h"
#include "tests/support/TextureFixtures.h"
#include "tools/datawriters/DataWriters.h"

using texturefixtures::Le32;
using texturefixtures::TgaFile;
using texturefixtures::TgaPicture;
using texturefixtures::TxbFile;

namespace {

using heapbytes::InUse;

using datawriters::Me2MapData;
using datawriters::Me2MeshData;
using datawriters::Me2VertexData;

Me2VertexData Vertex(float x, float y, float z) {
    Me2VertexData v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.tu = x / 10;
    v.tv = y / 10;
    v.lu = x / 20;
    v.lv = y / 20;
    return v;
}

// A floor square of 4 vertices and 2 faces at the given heights.
Me2MeshData FloorSquare(uint32_t texture, float z0, float z1, float z2, float z3) {
    Me2MeshData m;
    m.texture = texture;
    m.center[0] = 5;
    m.center[1] = 5;
    m.radius = 7.5f;
    m.vertices = {Vertex(0, 0, z0), Vertex(10, 0, z1), Vertex(0, 10, z2), Vertex(10, 10, z3)};
    m.faces = {{0, 1, 2}, {1, 3, 2}};
    return m;
}

std::string SolidTxb(uint16_t w, uint16_t h, uint32_t argb) {
    return TxbFile(w, h, TXB_TYPE_32BIT, "", Le32(std::vector<uint32_t>((size_t)w * h, argb)));
}

std::string SolidTga(uint16_t w, uint16_t h, uint32_t argb) {
    TgaPicture p;
    p.width = w;
    p.height = h;
    p.pixels = Le32(std::vector<uint32_t>((size_t)w * h, argb));
    return TgaFile(p);
}

// The recording device's caps and failure settings, changed in place: the terrain reads the
// caps when it is made and at each map load, the device its failures at each texture made.
void EditDevice(IDirect3DDevice8* device, const std::function<void(d3d8::DeviceObject&)>& edit) {
    d3d8::DeviceObject* object = static_cast<d3d8::DeviceObject*>(device);
    std::lock_guard<std::recursive_mutex> guard(object->lock);
    edit(*object);
}

// What was in force at each recorded draw: stage 0's mip filter, stage 1's colour operation
// and the two stages' textures (~0u: never set since the recording began).
struct DrawSeen {
    DWORD mipFilter = ~0u;
    DWORD stage1ColorOp = ~0u;
    UINT texture[2] = {~0u, ~0u};
};
std::vector<DrawSeen> DrawsSeen() {
    std::vector<DrawSeen> draws;
    DrawSeen now;
    for (const d3d8::Command& c : d3d8::RecordedCommands()) {
        if (c.type == d3d8::CommandType::TextureStageState && c.stage == 0 && c.state == D3DTSS_MIPFILTER)
            now.mipFilter = c.value;
        if (c.type == d3d8::CommandType::TextureStageState && c.stage == 1 && c.state == D3DTSS_COLOROP)
            now.stage1ColorOp = c.value;
        if (c.type == d3d8::CommandType::Texture && c.stage < 2) now.texture[c.stage] = c.texture;
        if (c.type == d3d8::CommandType::DrawIndexedPrimitive) draws.push_back(now);
    }
    return draws;
}

DWORD Texel(IDirect3DTexture8* t, UINT x, UINT y) {
    D3DLOCKED_RECT r;
    DWORD v = 0;
    if (t->LockRect(0, &r, NULL, D3DLOCK_READONLY) != D3D_OK) return 0xDEADBEEFu;
    memcpy(&v, static_cast<BYTE*>(r.pBits) + (size_t)y * r.Pitch + 4 * (size_t)x, 4);
    t->UnlockRect(0);
    return v;
}

// The first texel of a level of a DXT4 texture, decoded from its first block.
DWORD CompressedTexel(IDirect3DTexture8* t, UINT level) {
    D3DLOCKED_RECT r;
    if (t->LockRect(level, &r, NULL, D3DLOCK_READONLY) != D3D_OK) return 0xDEADBEEFu;
    DWORD block[16];
    d3d8::DecodeBlock(D3DFMT_DXT4, static_cast<const BYTE*>(r.pBits), block);
    t->UnlockRect(level);
    return block[0];
}

// A one-colour picture as DXT4 gives it back: the coding rounds the colour.
DWORD AsDxt4(DWORD argb) {
    DWORD in[16], out[16];
    BYTE block[16];
    for (DWORD& v : in) v = argb;
    d3d8::EncodeBlock(D3DFMT_DXT4, in, block);
    d3d8::DecodeBlock(D3DFMT_DXT4, block, out);
    return out[0];
}

class TerrainMapTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        RecordDeviceTest::SetUp();
        m_logPath = dataPath("Error.Log");
        CreateErrorLog(m_logPath.c_str());
        m_logStart = testenv::ReadFile(m_logPath).size();
        m_terrain = new CTerrain(device());
        Write("Map/Textures/Grass.txb", SolidTxb(16, 16, 0xFF40A040u));
        Write("Map/Textures/Rock.txb", SolidTxb(8, 8, 0xFF808080u));
        Write("Map/Textures/Spare.txb", SolidTxb(4, 4, 0xFF0000FFu));
        Write("Map/TestShadow.txb", TxbFile(2, 2, TXB_TYPE_32BIT, "",
                                           Le32({0xFF111111u, 0xFF222222u, 0xFF333333u, 0xFF444444u})));
    }
    void TearDown() override {
        // A texture a pass left bound holds on to the device: the stages let go first.
        device()->SetTexture(0, nullptr);
        device()->SetTexture(1, nullptr);
        delete m_terrain;
        m_terrain = nullptr;
        g_szErrorLogPath[0] = '\0';
        RecordDeviceTest::TearDown();
    }
    void Write(const std::string& name, const std::string& bytes) {
        EXPECT_TRUE(datawriters::WriteFile(dataPath(name), bytes));
    }
    std::string NewLog() const { return testenv::ReadFile(m_logPath).substr(m_logStart); }
    int Load(const std::string& fileBytes) {
        Write("Map/Test.me2", fileBytes);
        return m_terrain->LoadFromMe2("Map\\Test.me2", "Map\\Textures", "txb", "TestShadow.txb", "Map", 0, 1);
    }
    // A new terrain on the device as it now is.
    void Remake() {
        delete m_terrain;
        m_terrain = new CTerrain(device());
    }
    // The floor and object passes over the whole map, seen from above it, recorded afresh.
    void DrawEverything() {
        D3DXPLANE planes[4];
        for (D3DXPLANE& p : planes) p = D3DXPLANE(0, 0, 0, 1);
        m_terrain->SetFrustum(planes);
        m_terrain->SetViewDistance(1000.0f, 1000.0f);
        const float eye[3] = {5.0f, 5.0f, 20.0f};
        m_terrain->CullAndSort(eye);
        d3d8::ClearRecording();
        m_terrain->DrawFloor();
        m_terrain->DrawObjects();
    }

    // The small map: two floors (one alpha) on texture 0, a bump-mapped object on texture 1,
    // texture 2 listed but used by nothing, texture 3 an empty entry.
    static Me2MapData SmallMap() {
        Me2MapData map;
        map.textures = {"D:\\art\\maps\\Grass.tga", "rock.bmp/../Rock.psd", "Spare.tga", ""};
        map.floors.push_back(FloorSquare(0, 1.0f, 2.0f, 3.0f, 4.0f));
        Me2MeshData alpha = FloorSquare(0, 5.0f, 5.0f, 5.0f, 5.0f);
        alpha.flags = TERRAIN_MESH_FLOOR | TERRAIN_MESH_ALPHA;
        map.floors.push_back(alpha);
        Me2MeshData object;
        object.flags = TERRAIN_MESH_BUMP | TERRAIN_MESH_SPECULAR;
        object.texture = 1;
        object.center[2] = 3;
        object.radius = 2;
        object.vertices = {Vertex(1, 1, 1), Vertex(2, 1, 1), Vertex(1, 2, 3)};
        object.faces = {{0, 1, 2}};
        map.objects.push_back(object);
        return map;
    }

    CTerrain* m_terrain = nullptr;
    std::string m_logPath;
    size_t m_logStart = 0;
};

TEST_F(TerrainMapTest, LoadsTheSmallMap) {
    ASSERT_EQ(Load(datawriters::Me2File(SmallMap())), 1) << NewLog();
    CTerrain& t = *m_terrain;
    EXPECT_EQ(t.m_iTexNum, 4u);
    EXPECT_EQ(t.m_iFloorNum, 2u);
    EXPECT_EQ(t.m_iObjectNum, 1u);
    EXPECT_EQ(t.m_iMipMode, 2u);

    // Meshes: counts, heights, faces.
    ASSERT_NE(t.m_pVertexFloor, nullptr);
    ASSERT_EQ(t.m_pVertexFloor[0].m_iVertexNum, 4);
    const float heights[4] = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.m_pVertexFloor[0].m_pVertex[i].z, heights[i]);
    EXPECT_EQ(t.m_pVertexFloor[0].m_pVertex[3].lu, 0.5f);
    const TerrainMesh& floor = t.m_pMeshFloor[0];
    EXPECT_EQ(floor.m_wFaceNum, 2);
    EXPECT_EQ(floor.m_wTexture, 0);
    EXPECT_EQ(floor.m_wMeshFlags, TERRAIN_MESH_FLOOR);
    EXPECT_EQ(floor.m_fRadius, 7.5f);
    EXPECT_EQ(floor.m_fRadiusSq, 56.25f);
    // Each record's sphere, centre and radius, as the file gives it.
    const struct {
        const TerrainMesh& mesh;
        float x, y, z, radius;
    } spheres[] = {{floor, 5, 5, 0, 7.5f}, {t.m_pMeshObject[0], 0, 0, 3, 2}};
    for (const auto& s : spheres) {
        EXPECT_EQ(s.mesh.m_vCenter.x, s.x);
        EXPECT_EQ(s.mesh.m_vCenter.y, s.y);
        EXPECT_EQ(s.mesh.m_vCenter.z, s.z);
        EXPECT_EQ(s.mesh.m_fRadius, s.radius);
    }
    const WORD indices[6] = {0, 1, 2, 1, 3, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(floor.m_pFaceIndex[i], indices[i]);
    // The second face, (10, 0, 2), (10, 10, 4), (0, 10, 3): its sphere as the file gives it.
    EXPECT_EQ(floor.m_pFaceCenter[1].x, 5.0f);
    EXPECT_EQ(floor.m_pFaceCenter[1].z, 3.0f);
    EXPECT_FLOAT_EQ(floor.m_pFaceRadiusSq[1], 51.0f);
    EXPECT_FLOAT_EQ(floor.m_pFaceRadius[1] * floor.m_pFaceRadius[1], 51.0f);
    EXPECT_EQ(t.m_pMeshFloor[1].m_wMeshFlags, TERRAIN_MESH_FLOOR | TERRAIN_MESH_ALPHA);
    EXPECT_EQ(t.m_pVertexFloor[1].m_pVertex[2].z, 5.0f);
    EXPECT_EQ(t.m_pVertexObject[0].m_iVertexNum, 3);
    EXPECT_EQ(t.m_pMeshObject[0].m_wFaceNum, 1);
    EXPECT_EQ(t.m_pVertexObject[0].m_pVertex[2].z, 3.0f);
    ASSERT_NE(t.m_pDrawFloor, nullptr);
    ASSERT_NE(t.m_pDrawObject, nullptr);
    ASSERT_NE(t.m_pDrawAlpha, nullptr);

    // Textures: used ones compressed to DXT4 (format field as loaded), the bump-mapped one with
    // a normal map, the unused one logged and freed, the empty entry left empty.
    for (int slot : {0, 1}) {
        ASSERT_NE(t.m_apTexture[slot], nullptr) << slot;
        D3DSURFACE_DESC d;
        ASSERT_EQ(t.m_apTexture[slot]->GetLevelDesc(0, &d), D3D_OK);
        EXPECT_EQ(d.Format, D3DFMT_DXT4) << slot;
        EXPECT_EQ(t.m_aiTexFormat[slot], D3DFMT_A8R8G8B8);
    }
    EXPECT_EQ(t.m_aiTexLevels[0], 5);
    EXPECT_EQ(t.m_apTexture[0]->GetLevelCount(), 5u);
    // Every level keeps its picture through the compression (the smaller ones, filtered down
    // from the first, a little darker).
    const struct {
        int slot;
        UINT levels;
        DWORD argb;
    } pictures[] = {{0, 5, 0xFF40A040u}, {1, 4, 0xFF808080u}};
    for (const auto& p : pictures) {
        EXPECT_EQ(CompressedTexel(t.m_apTexture[p.slot], 0), AsDxt4(p.argb)) << p.slot;
        for (UINT level = 1; level < p.levels; ++level)
            EXPECT_TRUE(colours::Near(CompressedTexel(t.m_apTexture[p.slot], level), p.argb, 8, true)) << p.slot << " " << level;
    }
    EXPECT_EQ(t.m_apNormalMap[0], nullptr);
    ASSERT_NE(t.m_apNormalMap[1], nullptr);
    // The unused texture's slot was freed, and the light map then took it, the lowest free one.
    EXPECT_EQ(t.m_iLightMapSlot, 2);
    EXPECT_EQ(t.m_aiTexWidth[2], 2);
    EXPECT_EQ(t.m_apTexture[3], nullptr);
    std::string log = NewLog();
    EXPECT_NE(log.find("Texture UnUsed: 2 "), std::string::npos) << log;
    EXPECT_EQ(log.find("Texture Lost"), std::string::npos) << log;

    // A flat picture's normals all face out of it: (0, 0, 1) packs to x = y = 127, z = 255.
    D3DLOCKED_RECT r;
    ASSERT_EQ(t.m_apNormalMap[1]->LockRect(0, &r, NULL, D3DLOCK_READONLY), D3D_OK);
    DWORD n;
    memcpy(&n, static_cast<BYTE*>(r.pBits) + (size_t)7 * r.Pitch + 7 * 4, 4);  // the last texel
    t.m_apNormalMap[1]->UnlockRect(0);
    EXPECT_EQ(n, 0xFF7F7FFFu);

    // The light map and its copy in memory.
    EXPECT_EQ(t.m_bLightMap, 1u);
    EXPECT_EQ(t.m_bLightMapLoaded, 1);
    ASSERT_NE(t.m_pdwLightMap, nullptr);
    EXPECT_EQ(t.m_pdwLightMap[0], 0xFF333333u);
    EXPECT_EQ(t.m_pdwLightMap[3], 0xFF222222u);

    // Release gives everything back; a second one is harmless.
    t.Release();
    t.Release();
    EXPECT_EQ(t.m_pVertexFloor, nullptr);
    EXPECT_EQ(t.m_pDrawAlpha, nullptr);
    EXPECT_EQ(t.m_iFloorNum, 0u);
    EXPECT_EQ(t.m_iLightMapSlot, -1);
    EXPECT_EQ(t.m_pdwLightMap, nullptr);
    EXPECT_EQ(devicefixture::LiveResources(device()), 0u);
}

// Faces of different sizes in one record: each keeps the sphere the file gives it, in its order.
TEST_F(TerrainMapTest, EachFaceKeepsItsOwnSphere) {
    Me2MapData map = SmallMap();
    Me2MeshData& m = map.floors[0];
    m.vertices = {Vertex(0, 0, 0), Vertex(2, 0, 0), Vertex(0, 2, 0), Vertex(10, 0, 1), Vertex(0, 10, 5)};
    m.faces = {{0, 1, 2}, {0, 3, 4}, {1, 3, 2}};
    ASSERT_EQ(Load(datawriters::Me2File(map)), 1) << NewLog();
    const TerrainMesh& mesh = m_terrain->m_pMeshFloor[0];
    ASSERT_EQ(mesh.m_wFaceNum, 3);
    const struct {
        float x, y, z, radiusSq;
    } spheres[] = {{1, 1, 0, 2}, {5, 5, 2.5f, 56.25f}, {5, 1, 0.5f, 26.25f}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(mesh.m_pFaceCenter[k].x, spheres[k].x);
        EXPECT_EQ(mesh.m_pFaceCenter[k].y, spheres[k].y);
        EXPECT_EQ(mesh.m_pFaceCenter[k].z, spheres[k].z);
        EXPECT_FLOAT_EQ(mesh.m_pFaceRadius[k] * mesh.m_pFaceRadius[k], spheres[k].radiusSq);
        EXPECT_FLOAT_EQ(mesh.m_pFaceRadiusSq[k], spheres[k].radiusSq);
    }
}

TEST_F(TerrainMapTest, MissingTexturesAndBadRecordsDoNotFailTheMap) {
    Me2MapData map = SmallMap();
    map.textures[1] = "Nowhere.tga";
    // A record with no vertices: logged, left empty, the next record read right behind it.
    Me2MeshData empty;
    empty.vertexCount = 0;
    map.floors.insert(map.floors.begin(), empty);
    // A texture number past the table draws nothing.
    map.floors[2].texture = 2000;
    ASSERT_EQ(Load(datawriters::Me2File(map)), 1);
    std::string log = NewLog();
    EXPECT_NE(log.find("Texture Lost4: Map\\Textures\\Nowhere.txb"), std::string::npos) << log;
    EXPECT_NE(log.find("m_pVertexFloor[ i ].m_iVertexNum Amount Error !"), std::string::npos);
    EXPECT_EQ(m_terrain->m_pVertexFloor[0].m_iVertexNum, 0);
    EXPECT_EQ(m_terrain->m_pVertexFloor[0].m_pVertex, nullptr);
    EXPECT_EQ(m_terrain->m_pMeshFloor[0].m_wFaceNum, 0);
    EXPECT_EQ(m_terrain->m_pVertexFloor[1].m_pVertex[3].z, 4.0f);
    EXPECT_EQ(m_terrain->m_pMeshFloor[2].m_wTexture, TERRAIN_NO_TEXTURE);
    EXPECT_EQ(m_terrain->m_pVertexObject[0].m_iVertexNum, 3);
    EXPECT_EQ(m_terrain->m_iLightMapSlot, 1);  // the lost texture's slot was free
    EXPECT_EQ(m_terrain->m_apNormalMap[1], nullptr);
}

// A list as long as the slot table fills its last slot too, and a mesh keeps a texture number
// that names a slot; one past the table is no texture, and the map loads either way.
TEST_F(TerrainMapTest, TextureNumbersPastTheTableDrawNothing) {
    const struct {
        uint32_t texture;
        WORD kept;
    } cases[] = {{1023, 1023}, {1024, TERRAIN_NO_TEXTURE}, {0xFFFF, TERRAIN_NO_TEXTURE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texture);
        Me2MapData map = SmallMap();
        map.textures.resize(TERRAIN_MAX_TEXTURES, "");
        map.textures.back() = "Rock.tga";
        map.objects[0].texture = c.texture;
        ASSERT_EQ(Load(datawriters::Me2File(map)), 1) << NewLog();
        EXPECT_EQ(m_terrain->m_pMeshObject[0].m_wTexture, c.kept);
        EXPECT_EQ(m_terrain->m_pVertexObject[0].m_iVertexNum, 3);
        EXPECT_EQ(m_terrain->m_apNormalMap[1], nullptr);
        // The bump-mapped object's texture in the last slot, or the slot dropped as unused.
        EXPECT_EQ(m_terrain->m_apNormalMap[1023] != nullptr, c.kept == 1023);
        EXPECT_EQ(m_terrain->m_apTexture[1023] != nullptr, c.kept == 1023);
    }
}

TEST_F(TerrainMapTest, WithoutMipMapsOneScaledLevelAndNoLightMapWithoutAName) {
    // Without mip filtering the TXB textures take the plain scaled loader and keep one level.
    Me2MapData map = SmallMap();
    Write("Map/Test.me2", datawriters::Me2File(map));
    ASSERT_EQ(m_terrain->LoadFromMe2("Map\\Test.me2", "Map\\Textures", "txb", "", "Map", 1, 0), 1);
    EXPECT_EQ(m_terrain->m_iMipMode, 0u);
    EXPECT_EQ(m_terrain->m_aiTexWidth[0], 8);  // quality 1 halves
    EXPECT_EQ(m_terrain->m_aiTexLevels[0], 0);
    EXPECT_EQ(m_terrain->m_bLightMap, 0u);  // no light-map name
    EXPECT_EQ(m_terrain->m_pdwLightMap, nullptr);
}

// Each texture loader names the texture it could not read: the TGA one, the mip-mapped TXB one
// and the plain TXB one. The lost slot stays empty and the map loads without it.
TEST_F(TerrainMapTest, EachLoaderNamesTheTextureItLost) {
    Write("Map/Textures/Grass.tga", SolidTga(32, 16, 0xFF40A040u));
    Write("Map/Textures/Rock.tga", SolidTga(8, 8, 0xFF808080u));
    Write("Map/Textures/Spare.tga", SolidTga(4, 4, 0xFF0000FFu));
    const struct {
        const char* ext;
        int mipMap;
        const char* line;
    } cases[] = {
        {"tga", 1, "Texture Lost3: Map\\Textures\\Nowhere.tga"},
        {"txb", 1, "Texture Lost4: Map\\Textures\\Nowhere.txb"},
        {"txb", 0, "Texture Lost5: Map\\Textures\\Nowhere.txb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Me2MapData map = SmallMap();
        map.textures[1] = "E:\\art\\Nowhere.psd";
        Write("Map/Test.me2", datawriters::Me2File(map));
        m_logStart = testenv::ReadFile(m_logPath).size();
        ASSERT_EQ(m_terrain->LoadFromMe2("Map\\Test.me2", "Map\\Textures", c.ext, "TestShadow.txb", "Map", 0,
                                         c.mipMap),
                  1);
        const std::string log = NewLog();
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        EXPECT_EQ(log.find("Texture Lost"), log.rfind("Texture Lost")) << "only the one texture: " << log;
        EXPECT_NE(m_terrain->m_apTexture[0], nullptr);
        EXPECT_EQ(m_terrain->m_apNormalMap[1], nullptr);
        EXPECT_EQ(m_terrain->m_pVertexObject[0].m_iVertexNum, 3);
        // Slot 2 held nothing used, slot 1 nothing at all: the light map takes the lost one.
        EXPECT_EQ(m_terrain->m_iLightMapSlot, 1);
    }
}

// With ".tga" texture files every texture takes the TGA loader: read at its own size whatever
// the quality, one level written even where mip maps are on, then compressed like the rest.
TEST_F(TerrainMapTest, TgaTexturesKeepTheirSizeAndOneWrittenLevel) {
    // Other sizes than the TXB files of the same names, so the TGA files are seen to be read.
    Write("Map/Textures/Grass.tga", SolidTga(32, 16, 0xFF40A040u));
    Write("Map/Textures/Rock.tga", SolidTga(8, 4, 0xFF808080u));
    Write("Map/Test.me2", datawriters::Me2File(SmallMap()));
    ASSERT_EQ(m_terrain->LoadFromMe2("Map\\Test.me2", "Map\\Textures", "tga", "TestShadow.txb", "Map", 2, 1), 1);
    CTerrain& t = *m_terrain;
    EXPECT_EQ(t.m_iMipMode, 2u);
    const std::string log = NewLog();
    // Spare.tga was never written, but it is used by nothing either.
    EXPECT_NE(log.find("Texture Lost3: Map\\Textures\\Spare.tga"), std::string::npos) << log;
    EXPECT_EQ(log.find("Texture UnUsed"), std::string::npos) << log;
    const struct {
        int slot, width, height;
        DWORD argb;
    } slots[] = {{0, 32, 16, 0xFF40A040u}, {1, 8, 4, 0xFF808080u}};
    for (const auto& s : slots) {
        SCOPED_TRACE(s.slot);
        ASSERT_NE(t.m_apTexture[s.slot], nullptr);
        EXPECT_EQ(t.m_aiTexWidth[s.slot], s.width);  // quality 2 would have quartered a TXB
        EXPECT_EQ(t.m_aiTexHeight[s.slot], s.height);
        EXPECT_EQ(t.m_aiTexLevels[s.slot], 0);
        D3DSURFACE_DESC d;
        ASSERT_EQ(t.m_apTexture[s.slot]->GetLevelDesc(0, &d), D3D_OK);
        EXPECT_EQ(d.Format, D3DFMT_DXT4);
        EXPECT_EQ(d.Width, (UINT)s.width);
        EXPECT_EQ(CompressedTexel(t.m_apTexture[s.slot], 0), AsDxt4(s.argb));
    }
    // The bump-mapped object's normal map comes from the TGA picture: flat, at its size.
    ASSERT_NE(t.m_apNormalMap[1], nullptr);
    D3DSURFACE_DESC n;
    ASSERT_EQ(t.m_apNormalMap[1]->GetLevelDesc(0, &n), D3D_OK);
    ASSERT_EQ(n.Width, 8u);
    ASSERT_EQ(n.Height, 4u);
    EXPECT_EQ(Texel(t.m_apNormalMap[1], 7, 3), 0xFF7F7FFFu);
    EXPECT_EQ(t.m_bLightMap, 1u);
    t.Release();
    EXPECT_EQ(devicefixture::LiveResources(device()), 0u);
}

// The mip mode comes from the device at each load: linear mip filtering (2), point only (1) or
// none (0). The textures get their chains in modes 1 and 2, and the passes filter with the mode.
TEST_F(TerrainMapTest, MipModeFollowsTheDeviceCaps) {
    D3DCAPS8 full;
    ASSERT_EQ(device()->GetDeviceCaps(&full), D3D_OK);
    const struct {
        const char* what;
        DWORD textureCaps, filterCaps;
        DWORD mode;
        int levels;  // of the 16 x 16 grass texture
    } cases[] = {
        {"linear mip filtering", full.TextureCaps, full.TextureFilterCaps, 2, 5},
        {"point mip filtering only", full.TextureCaps, full.TextureFilterCaps & ~(DWORD)D3DPTFILTERCAPS_MIPFLINEAR, 1,
         5},
        {"no mip maps", full.TextureCaps & ~(DWORD)D3DPTEXTURECAPS_MIPMAP,
         full.TextureFilterCaps & ~(DWORD)(D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MIPFPOINT), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EditDevice(device(), [&](d3d8::DeviceObject& d) {
            d.caps.TextureCaps = c.textureCaps;
            d.caps.TextureFilterCaps = c.filterCaps;
        });
        m_logStart = testenv::ReadFile(m_logPath).size();
        ASSERT_EQ(Load(datawriters::Me2File(SmallMap())), 1);
        EXPECT_EQ(m_terrain->m_iMipMode, c.mode);
        EXPECT_EQ(m_terrain->m_aiTexLevels[0], c.levels);
        EXPECT_EQ(NewLog().find("Texture Lost"), std::string::npos);
        DrawEverything();
        const std::vector<DrawSeen> draws = DrawsSeen();
        ASSERT_FALSE(draws.empty());
        EXPECT_EQ(draws[0].mipFilter, c.mode);  // the floor
    }
}

// A device that cannot make DXT textures: the textures stay as loaded, mip chain and all, and
// the map draws with them; nothing is lost or left behind.
TEST_F(TerrainMapTest, FailedCompressionKeepsTheLoadedTextures) {
    EditDevice(device(), [](d3d8::DeviceObject& d) { d.fail.noDxt = true; });
    ASSERT_EQ(Load(datawriters::Me2File(SmallMap())), 1) << NewLog();
    CTerrain& t = *m_terrain;
    const struct {
        int slot;
        UINT levels;
        DWORD texel;
    } slots[] = {{0, 5, 0xFF40A040u}, {1, 4, 0xFF808080u}};
    for (const auto& s : slots) {
        SCOPED_TRACE(s.slot);
        ASSERT_NE(t.m_apTexture[s.slot], nullptr);
        D3DSURFACE_DESC d;
        ASSERT_EQ(t.m_apTexture[s.slot]->GetLevelDesc(0, &d), D3D_OK);
        EXPECT_EQ(d.Format, D3DFMT_A8R8G8B8);
        EXPECT_EQ(t.m_apTexture[s.slot]->GetLevelCount(), s.levels);
        EXPECT_EQ(Texel(t.m_apTexture[s.slot], 1, 1), s.texel);
    }
    ASSERT_NE(t.m_apNormalMap[1], nullptr);
    EXPECT_EQ(t.m_bLightMap, 1u);
    DrawEverything();
    const std::vector<DrawSeen> draws = DrawsSeen();
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws[0].texture[0], devicefixture::TextureId(t.m_apTexture[0]));
    device()->SetTexture(0, nullptr);
    t.Release();
    EXPECT_EQ(devicefixture::LiveResources(device()), 0u);
}

// The light map needs a second blend stage: with one the map loads without it, its slot stays
// free and the floors draw with stage 1 off; with two it is loaded and drawn on stage 1.
TEST_F(TerrainMapTest, LightMapOnlyWithASecondBlendStage) {
    const struct {
        DWORD stages;
        bool lightMap;
    } cases[] = {{1, false}, {2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stages);
        EditDevice(device(), [&](d3d8::DeviceObject& d) { d.caps.MaxTextureBlendStages = c.stages; });
        Remake();
        ASSERT_EQ(Load(datawriters::Me2File(SmallMap())), 1);
        CTerrain& t = *m_terrain;
        EXPECT_EQ(t.m_bLightMap, c.lightMap ? 1u : 0u);
        EXPECT_EQ(t.m_bLightMapLoaded, c.lightMap ? 1 : 0);
        EXPECT_EQ(t.m_iLightMapSlot, c.lightMap ? 2 : -1);
        EXPECT_EQ(t.m_pdwLightMap != nullptr, c.lightMap);
        EXPECT_EQ(t.m_apTexture[2] != nullptr, c.lightMap);  // the unused texture's slot
        EXPECT_EQ(NewLog().find("LightMap"), std::string::npos);
        DrawEverything();
        const std::vector<DrawSeen> draws = DrawsSeen();
        ASSERT_FALSE(draws.empty());
        const DrawSeen& floor = draws[0];
        if (c.lightMap) {
            EXPECT_EQ(floor.texture[1], devicefixture::TextureId(t.m_apTexture[2]));
            EXPECT_EQ(floor.stage1ColorOp, (DWORD)D3DTOP_MODULATE);
        } else {
            EXPECT_EQ(floor.texture[1], ~0u);  // never bound
            EXPECT_EQ(floor.stage1ColorOp, (DWORD)D3DTOP_DISABLE);
        }
        device()->SetTexture(0, nullptr);
        device()->SetTexture(1, nullptr);
    }
}

// Every entry of the texture list is loaded into its own slot, even a file listed before: the
// meshes name their slot, and an entry no mesh names is dropped like any other.
TEST_F(TerrainMapTest, TextureListedTwiceFillsTwoSlots) {
    Me2MapData map = SmallMap();
    map.textures = {"Grass.tga", "Rock.tga", "..\\other\\Grass.tga", "Grass.tga"};
    map.floors[1].texture = 2;  // the second floor, opaque, on the second grass
    map.floors[1].flags = TERRAIN_MESH_FLOOR;
    ASSERT_EQ(Load(datawriters::Me2File(map)), 1) << NewLog();
    CTerrain& t = *m_terrain;
    ASSERT_NE(t.m_apTexture[0], nullptr);
    ASSERT_NE(t.m_apTexture[2], nullptr);
    EXPECT_NE(t.m_apTexture[0], t.m_apTexture[2]);
    EXPECT_EQ(t.m_aiTexWidth[2], 16);
    EXPECT_EQ(t.m_aiTexLevels[2], 5);
    EXPECT_EQ(t.m_pMeshFloor[1].m_wTexture, 2);
    const std::string log = NewLog();
    EXPECT_NE(log.find("Texture UnUsed: 3 "), std::string::npos) << log;
    EXPECT_EQ(log.find("Texture UnUsed: 2 "), std::string::npos) << log;
    EXPECT_EQ(log.find("Texture UnUsed: 0 "), std::string::npos) << log;
    // The dropped copy's slot is the lowest free one.
    EXPECT_EQ(t.m_iLightMapSlot, 3);
    // Each floor draws with its own slot's texture, the higher slot first.
    DrawEverything();
    const std::vector<DrawSeen> draws = DrawsSeen();
    ASSERT_GE(draws.size(), 2u);
    EXPECT_EQ(draws[0].texture[0], devicefixture::TextureId(t.m_apTexture[2]));
    EXPECT_EQ(draws[1].texture[0], devicefixture::TextureId(t.m_apTexture[0]));
}

// Several bump-mapped objects on one texture, mixed with plain ones before and after: the
// texture gets one normal map, and every bump-mapped object draws with it.
TEST_F(TerrainMapTest, SecondBumpMappedMeshSharesTheNormalMap) {
    Me2MapData map = SmallMap();
    const Me2MeshData bumped = map.objects[0];
    Me2MeshData plain = bumped;
    plain.flags = 0;
    map.objects = {plain, bumped, bumped, plain};
    // Nearest first: each a little farther from the eye (5, 5, 20) than the one before.
    for (size_t i = 0; i < map.objects.size(); ++i) map.objects[i].center[2] = 3.0f - (float)i;
    ASSERT_EQ(Load(datawriters::Me2File(map)), 1) << NewLog();
    CTerrain& t = *m_terrain;
    ASSERT_NE(t.m_apNormalMap[1], nullptr);
    EXPECT_EQ(t.m_apNormalMap[0], nullptr);
    // Two textures, one normal map, the light map: nothing made twice and left behind.
    EXPECT_EQ(devicefixture::LiveResources(device()), 4u);
    const UINT normal = devicefixture::TextureId(t.m_apNormalMap[1]);
    const UINT rock = devicefixture::TextureId(t.m_apTexture[1]);
    DrawEverything();
    const std::vector<DrawSeen> draws = DrawsSeen();
    // The opaque floor, then the objects: plain, bumped twice over (texture, then normal map
    // with the texture on stage 1), plain.
    ASSERT_EQ(draws.size(), 1u + 6u);
    const UINT stage0[6] = {rock, rock, normal, rock, normal, rock};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(draws[1 + i].texture[0], stage0[i]) << i;
    EXPECT_EQ(draws[3].texture[1], rock);
    EXPECT_EQ(draws[5].texture[1], rock);
}

// Pictures sloping up to the right in one channel (alpha full) whose last two columns are
// empty texels, and the red one turned to slope down the rows. A texel's height weighs red by
// 0.5, green by 0.86 and blue by 0.278: red rising 51 a texel is a rise of 0.1, so the normal
// leans against the slope, (-0.1, 0, 1) / |..|, packed 0x72 7F FE; at the top of the slope the
// height drops 0.5 to the empty texel, (0.5, 0, 1) / |..|, packed B8 7F F1. Green rising 30 a
// texel rises 0.101 (packed the same) up to 0.506 (B9 7F F1); blue rising 51 a texel rises
// 0.056 (78 7F FE) up to 0.278 (A1 7F FA). An empty texel has no normal: 0x80808080. The last
// row (column) has nothing below (beside) it and leans only the other way.
TEST_F(TerrainMapTest, NormalMapOfASlopedPicture) {
    const struct {
        const char* name;
        int shift, step;
        DWORD lean, top;
    } slopes[] = {
        {"Red", 16, 51, 0xFF727FFEu, 0xFFB87FF1u},
        {"Green", 8, 30, 0xFF727FFEu, 0xFFB97FF1u},
        {"Blue", 0, 51, 0xFF787FFEu, 0xFFA17FFAu},
    };
    auto ramp = [](int i, int shift, int step) {
        return i < 6 ? 0xFF000000u | ((uint32_t)(step * i) << shift) : 0u;
    };
    // The first slot takes a normal map like any other: the sloped pictures take the first
    // slots, the floors the grass behind them.
    Me2MapData map = SmallMap();
    const Me2MeshData bumped = map.objects[0];
    map.textures.clear();
    map.objects.clear();
    for (const auto& slope : slopes) {
        std::vector<uint32_t> across;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) across.push_back(ramp(x, slope.shift, slope.step));
        Write(std::string("Map/Textures/") + slope.name + ".txb", TxbFile(8, 4, TXB_TYPE_32BIT, "", Le32(across)));
        map.textures.push_back(std::string(slope.name) + ".tga");
    }
    std::vector<uint32_t> down;
    for (int r = 0; r < 8; ++r)  // the file's rows are bottom-up
        for (int x = 0; x < 4; ++x) down.push_back(ramp(7 - r, 16, 51));
    Write("Map/Textures/Down.txb", TxbFile(4, 8, TXB_TYPE_32BIT, "", Le32(down)));
    map.textures.push_back("Down.tga");
    map.textures.push_back("Grass.tga");
    for (uint32_t slot = 0; slot < 4; ++slot) {
        map.objects.push_back(bumped);
        map.objects.back().texture = slot;
    }
    for (Me2MeshData& floor : map.floors) floor.texture = 4;
    ASSERT_EQ(Load(datawriters::Me2File(map)), 1) << NewLog();
    for (int slot = 0; slot < 4; ++slot) ASSERT_NE(m_terrain->m_apNormalMap[slot], nullptr) << slot;
    for (int slot = 0; slot < 3; ++slot) {
        const auto& slope = slopes[slot];
        const DWORD expected[8] = {slope.lean, slope.lean, slope.lean, slope.lean,
                                   slope.lean, slope.top,  0x80808080u, 0x80808080u};
        for (UINT i = 0; i < 8; ++i) {
            for (UINT j = 0; j < 4; ++j) {
                EXPECT_EQ(Texel(m_terrain->m_apNormalMap[slot], i, j), expected[i])
                    << slope.name << " " << i << ", " << j;
                if (slot != 0) continue;
                // Down the rows the lean is in green instead of red.
                const DWORD turned = (expected[i] & 0xFF0000FFu) | ((expected[i] >> 8) & 0xFF00u) |
                                     ((expected[i] << 8) & 0xFF0000u);
                EXPECT_EQ(Texel(m_terrain->m_apNormalMap[3], j, i), turned) << "down " << j << ", " << i;
            }
        }
    }
}

// A mesh holds up to 50,000 vertices and 50,000 faces: one at both limits loads whole; one
// vertex more empties the mesh (logged), one face more keeps its vertices without faces. The
// mesh under test is the map's last record.
TEST_F(TerrainMapTest, MeshesUpToTheVertexAndFaceLimits) {
    const struct {
        const char* what;
        size_t vertices, faces;
        WORD keptVertices, keptFaces;
        bool logged;
    } cases[] = {
        {"at both limits", 50000, 50000, 50000, 50000, false},
        {"one vertex past", 50001, 2, 0, 0, true},
        {"one face past", 4, 50001, 4, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Me2MapData map = SmallMap();
        Me2MeshData& m = map.objects[0];
        m.vertices.resize(c.vertices, Vertex(1, 1, 1));
        m.vertices.back() = Vertex(2, 2, 7);
        m.faces.resize(c.faces, {0, 1, 2});
        m.faces.back() = {0, 1, (uint32_t)c.vertices - 1};
        m_logStart = testenv::ReadFile(m_logPath).size();
        ASSERT_EQ(Load(datawriters::Me2File(map)), 1);
        const TerrainVertexList& list = m_terrain->m_pVertexObject[0];
        const TerrainMesh& mesh = m_terrain->m_pMeshObject[0];
        ASSERT_EQ(list.m_iVertexNum, c.keptVertices);
        ASSERT_EQ(mesh.m_wFaceNum, c.keptFaces);
        if (c.keptVertices > 0) {
            ASSERT_NE(list.m_pVertex, nullptr);
            EXPECT_EQ(list.m_pVertex[c.keptVertices - 1].z, 7.0f);
        } else {
            EXPECT_EQ(list.m_pVertex, nullptr);
        }
        if (c.keptFaces > 0) {
            EXPECT_EQ(mesh.m_pFaceIndex[3 * (size_t)c.keptFaces - 1], c.keptVertices - 1);
        }
        EXPECT_EQ(NewLog().find("m_iVertexNum Amount Error") != std::string::npos, c.logged);
        // The records before it are whole either way.
        EXPECT_EQ(m_terrain->m_pVertexFloor[1].m_pVertex[3].z, 5.0f);
    }
}

// The terrain keeps its work buffers from map to map: a map that inflates far beyond its file
// (the room grows while it loads), then a small one, then a small one cut short, then the large
// one again, each read as if it were the first.
TEST_F(TerrainMapTest, EachMapReadsOnlyItsOwnDataWhateverWasLoadedBefore) {
    Me2MapData large = SmallMap();
    large.objects[0].vertices.resize(40000, Vertex(1, 1, 1));
    large.objects[0].vertices.back() = Vertex(2, 2, 7);
    large.objects[0].faces.resize(40000, {0, 1, 2});
    const std::string largeFile = datawriters::Me2File(large);
    ASSERT_GT(datawriters::Me2Data(large).size(), largeFile.size() * 8);  // grows its room
    const std::string smallFile = datawriters::Me2File(SmallMap());
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(Load(largeFile), 1);
        ASSERT_EQ(m_terrain->m_pVertexObject[0].m_iVertexNum, 40000u);
        EXPECT_EQ(m_terrain->m_pVertexObject[0].m_pVertex[39999].z, 7.0f);
        EXPECT_EQ(m_terrain->m_pMeshObject[0].m_wFaceNum, 40000u);
        ASSERT_EQ(Load(smallFile), 1);
        ASSERT_EQ(m_terrain->m_iFloorNum, 2u);
        ASSERT_EQ(m_terrain->m_iObjectNum, 1u);
        ASSERT_EQ(m_terrain->m_pVertexObject[0].m_iVertexNum, 3u);
        EXPECT_EQ(m_terrain->m_pVertexObject[0].m_pVertex[2].z, 3.0f);
        EXPECT_EQ(m_terrain->m_pMeshObject[0].m_wFaceNum, 1u);
        EXPECT_EQ(m_terrain->m_pVertexFloor[1].m_pVertex[3].z, 5.0f);
        // The larger room kept from before does not make a stream cut short whole.
        m_logStart = testenv::ReadFile(m_logPath).size();
        EXPECT_EQ(Load(smallFile.substr(0, smallFile.size() / 2)), 0);
        EXPECT_NE(NewLog().find("LoadFromMe2 inflate Z_NO_FLUSH Error !"), std::string::npos);
        EXPECT_EQ(m_terrain->m_iFloorNum, 0u);
    }
}

TEST_F(TerrainMapTest, DamagedFilesAreRefused) {
    struct Case {
        const char* what;
        std::function<std::string()> file;
        const char* logged;  // null: nothing logged
    };
    auto withData = [](std::function<void(std::string&)> edit) {
        return [edit]() {
            std::string data = datawriters::Me2Data(SmallMap());
            edit(data);
            return datawriters::ZlibCompress(data);
        };
    };
    auto withMap = [](std::function<void(Me2MapData&)> edit) {
        return [edit]() {
            Me2MapData map = SmallMap();
            edit(map);
            return datawriters::Me2File(map);
        };
    };
    const std::vector<Case> cases = {
        {"not a zlib stream", [] { return std::string("plain bytes, not a stream"); },
         "LoadFromMe2 inflate Z_NO_FLUSH Error !"},
        {"stream cut short", [] { std::string f = datawriters::Me2File(SmallMap()); return f.substr(0, f.size() / 2); },
         "LoadFromMe2 inflate Z_NO_FLUSH Error !"},
        {"empty file", [] { return std::string(); }, "LoadFromMe2 inflate Z_NO_FLUSH Error !"},
        {"header cut short", withData([](std::string& d) { d.resize(39); }), "LoadFromMe2 Header Size Error !"},
        {"more textures than slots", withMap([](Me2MapData& m) { m.textureCount = 1025; }), "LoadFromMe2 Texture Count Error !"},
        {"floor count beyond the data", withMap([](Me2MapData& m) { m.floorCount = 100000; }),
         "LoadFromMe2 Mesh Count Error !"},
        {"object count beyond the data", withMap([](Me2MapData& m) { m.objectCount = 0xFFFFFFFFu; }),
         "LoadFromMe2 Mesh Count Error !"},
        {"records beyond the data", withMap([](Me2MapData& m) { m.floorCount = 3; }), "LoadFromMe2 Mesh Size Error !"},
        {"a floor counted in a file of its header alone", [] {
             Me2MapData m;
             m.floorCount = 1;
             return datawriters::Me2File(m);
         },
         "LoadFromMe2 Mesh Count Error !"},
        {"texture name longer than the data", withData([](std::string& d) {
             // The first entry's length is the word right behind the header.
             d[40] = '\x7F';
             d[41] = '\x7F';
             d[42] = '\x7F';
         }),
         "LoadFromMe2 Texture List Error !"},
        {"texture list cut short", withData([](std::string& d) { d.resize(60); }), "LoadFromMe2 Mesh Count Error !"},
        {"vertices beyond the data", withMap([](Me2MapData& m) { m.objects[0].vertexCount = 500; }),
         "LoadFromMe2 Mesh Size Error !"},
        {"faces beyond the data", withMap([](Me2MapData& m) { m.objects[0].faceCount = 40000; }),
         "LoadFromMe2 Mesh Size Error !"},
        {"record cut in its faces", withData([](std::string& d) { d.resize(d.size() - 5); }),
         "LoadFromMe2 Mesh Size Error !"},
        {"face index past the vertices", withMap([](Me2MapData& m) { m.floors[1].faces[1][2] = 4; }),
         "LoadFromMe2 Face Index Error !"},
        {"face index past the vertices in the high word", withMap([](Me2MapData& m) { m.objects[0].faces[0][0] = 0x10003; }),
         "LoadFromMe2 Face Index Error !"},
    };
    for (const Case& c : cases) {
        // A good map first, so a refusal is seen to leave nothing of either behind.
        ASSERT_EQ(Load(datawriters::Me2File(SmallMap())), 1) << c.what;
        m_logStart = testenv::ReadFile(m_logPath).size();
        EXPECT_EQ(Load(c.file()), 0) << c.what;
        std::string log = NewLog();
        if (c.logged != nullptr) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
        }
        EXPECT_EQ(m_terrain->m_pVertexFloor, nullptr) << c.what;
        EXPECT_EQ(m_terrain->m_pMeshObject, nullptr) << c.what;
        EXPECT_EQ(m_terrain->m_iFloorNum, 0u) << c.what;
        EXPECT_EQ(m_terrain->m_iObjectNum, 0u) << c.what;
        EXPECT_EQ(m_terrain->m_bLightMap, 0u) << c.what;
        EXPECT_EQ(devicefixture::LiveResources(device()), 0u) << c.what;
    }
    // A missing file: 0, nothing logged.
    m_logStart = testenv::ReadFile(m_logPath).size();
    EXPECT_EQ(m_terrain->LoadFromMe2("Map\\None.me2", "Map\\Textures", "txb", "TestShadow.txb", "Map", 0, 1), 0);
    EXPECT_EQ(NewLog(), "");
    // A missing path, texture folder or extension: 0, and the map loaded before is gone.
    const struct {
        const char *path, *folder, *ext;
    } missing[] = {{nullptr, "Map\\Textures", "txb"}, {"Map\\Test.me2", nullptr, "txb"},
                   {"Map\\Test.me2", "Map\\Textures", nullptr}};
    for (const auto& m : missing) {
        ASSERT_EQ(Load(datawriters::Me2File(SmallMap())), 1);
        EXPECT_EQ(m_terrain->LoadFromMe2(m.path, m.folder, m.ext, "TestShadow.txb", "Map", 0, 1), 0);
        EXPECT_EQ(m_terrain->m_iFloorNum, 0u);
        EXPECT_EQ(devicefixture::LiveResources(device()), 0u);
    }
}

// A draw entry names its mesh in 16 bits: a map holds up to 65,535 floors and as many objects,
// one more of either is refused; a map of its header alone (no texture, no mesh) loads empty.
// Each mesh is the least a mesh may be (one vertex, no face, no texture), so a map that loads
// leaves nothing in the log.
TEST_F(TerrainMapTest, MeshCountsUpToWhatADrawEntryNames) {
    Me2MeshData least;
    least.texture = 0xFFFF;
    least.vertices = {Vertex(1, 2, 3)};
    const struct {
        const char* what;
        size_t floors, objects;
        int loads;
    } cases[] = {
        {"nothing at all", 0, 0, 1},
        {"65,535 floors", 65535, 0, 1},
        {"65,536 floors", 65536, 0, 0},
        {"65,535 objects", 0, 65535, 1},
        {"65,536 objects", 0, 65536, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Me2MapData map;
        map.floors.assign(c.floors, least);
        map.objects.assign(c.objects, least);
        m_logStart = testenv::ReadFile(m_logPath).size();
        ASSERT_EQ(Load(datawriters::Me2File(map)), c.loads);
        EXPECT_EQ(m_terrain->m_iFloorNum, c.loads ? c.floors : 0u);
        EXPECT_EQ(m_terrain->m_iObjectNum, c.loads ? c.objects : 0u);
        const std::string log = NewLog();
        if (c.loads) {
            EXPECT_EQ(log, "");
        } else {
            EXPECT_NE(log.find("LoadFromMe2 Mesh Count Error !"), std::string::npos) << log;
        }
    }
}

// Texture names of every length: an empty entry leaves its slot empty (even as the data's last
// bytes), a one-letter name is a name like any other, and one longer than a path is cut and
// then not found.
TEST_F(TerrainMapTest, TextureNamesOfEveryLength) {
    Me2MapData onlyEmpty;
    onlyEmpty.textures = {""};
    ASSERT_EQ(Load(datawriters::Me2File(onlyEmpty)), 1);
    EXPECT_EQ(m_terrain->m_iLightMapSlot, 0);  // the lowest free slot

    Write("Map/Textures/G.txb", SolidTxb(8, 8, 0xFF112233u));
    Me2MapData map;
    map.textures = {"", "G", std::string(256, 'L')};
    map.floors = {FloorSquare(1, 0, 0, 0, 0), FloorSquare(2, 0, 0, 0, 0)};
    m_logStart = testenv::ReadFile(m_logPath).size();
    ASSERT_EQ(Load(datawriters::Me2File(map)), 1);
    CTerrain& t = *m_terrain;
    EXPECT_EQ(t.m_iLightMapSlot, 0);
    ASSERT_NE(t.m_apTexture[1], nullptr);
    EXPECT_EQ(t.m_aiTexWidth[1], 8);
    EXPECT_EQ(t.m_apTexture[2], nullptr);
    const std::string log = NewLog();
    EXPECT_NE(log.find("Texture Lost4: Map\\Textures\\LLLL"), std::string::npos) << log;
}

// The inflated data takes the room it needs, up to ME2_INFLATE_ROOM: a map many times larger
// than its file loads whole, the same terrain loads the small map with its textures and light
// map after it, and data past the room is refused.
TEST_F(TerrainMapTest, InflatedDataGrowsUpToTheRoom) {
    // Three floors of 45000 vertices, all alike but the last: megabytes from a few kilobytes.
    Me2MapData big;
    big.textures = {"Grass.tga"};
    for (int i = 0; i < 3; ++i) {
        Me2MeshData m = FloorSquare(0, 1.0f, 2.0f, 3.0f, 4.0f);
        m.vertices.resize(45000, Vertex(1, 1, 1));
        m.vertices.back() = Vertex(7, 8, 9.0f + (float)i);
        big.floors.push_back(m);
    }
    const std::string file = datawriters::Me2File(big);
    // Past the first room (eight times the file) and doubled more than once.
    ASSERT_GT(datawriters::Me2Data(big).size(), file.size() * 8 * 4);
    ASSERT_EQ(Load(file), 1) << NewLog();
    CTerrain& t = *m_terrain;
    ASSERT_EQ(t.m_iFloorNum, 3u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(t.m_pVertexFloor[i].m_iVertexNum, 45000) << i;
        EXPECT_EQ(t.m_pVertexFloor[i].m_pVertex[44999].z, 9.0f + (float)i) << i;
        EXPECT_EQ(t.m_pMeshFloor[i].m_wFaceNum, 2) << i;
    }
    EXPECT_NE(t.m_apTexture[0], nullptr);
    EXPECT_EQ(t.m_bLightMap, 1u);

    ASSERT_EQ(Load(datawriters::Me2File(SmallMap())), 1) << NewLog();
    EXPECT_NE(t.m_apTexture[0], nullptr);
    EXPECT_NE(t.m_apTexture[1], nullptr);
    ASSERT_NE(t.m_pdwLightMap, nullptr);
    EXPECT_EQ(t.m_pdwLightMap[0], 0xFF333333u);

    // Bytes behind the records are not read, but the stream must fit the room.
    const struct {
        size_t dataBytes;
        int loads;
    } cases[] = {{(size_t)ME2_INFLATE_ROOM - 1024, 1}, {(size_t)ME2_INFLATE_ROOM + 1, 0}};
    for (const auto& c : cases) {
        std::string data = datawriters::Me2Data(SmallMap());
        data.resize(c.dataBytes, '\0');
        m_logStart = testenv::ReadFile(m_logPath).size();
        EXPECT_EQ(Load(datawriters::ZlibCompress(data)), c.loads) << c.dataBytes;
        EXPECT_EQ(t.m_iFloorNum, c.loads ? 2u : 0u) << c.dataBytes;
        if (!c.loads) {
            EXPECT_NE(NewLog().find("LoadFromMe2 inflate Z_NO_FLUSH Error !"), std::string::npos);
        }
    }
}

// The file's bytes and the inflated data are held only while the map loads: a map loaded, one
// whose data outgrew its first room, one that is not a stream and one refused after inflating
// leave the heap as they found it, however often they are loaded.
TEST_F(TerrainMapTest, EachLoadGivesBackItsWorkBuffers) {
    std::string grown = datawriters::Me2Data(SmallMap());
    grown.resize(1 << 20, '\0');  // many times the first room of its small file
    std::string cut = datawriters::Me2Data(SmallMap());
    cut.resize(39);
    // Bytes behind the stream are read with the file but not inflated: they make its buffer large.
    const std::string tail(1 << 16, 'x');
    const std::string files[] = {datawriters::Me2File(SmallMap()) + tail, datawriters::ZlibCompress(grown), tail,
                                 datawriters::ZlibCompress(cut) + tail};
    const int loads[] = {1, 1, 0, 0};
    auto loadAll = [&]() {
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(Load(files[i]), loads[i]) << i;
            d3d8::ClearRecording();
        }
    };
    loadAll();  // the terrain's own buffers, the device's and the log's are made once
    const size_t before = InUse();
    const size_t filesBefore = testenv::OpenDescriptors();
    for (int round = 0; round < 8; ++round) loadAll();
    m_terrain->Release();
    const size_t after = InUse();
    // The smallest of the buffers, a 64 KB file, left behind 8 times over would be 512 KB.
    EXPECT_LT(after, before + (256u << 10)) << "grew by " << after - before;
    // And every map file is closed again.
    EXPECT_EQ(testenv::OpenDescriptors(), filesBefore);
}

// A load gives back its work buffers before it returns: once it is done the heap holds the map
// and nothing of the file's bytes, the inflated data or the picture decoder's room. Each case
// makes one of them large (bytes behind the stream, data far beyond its first room, TXB textures
// and light map) on a new terrain, so that nothing is left from an earlier load.
TEST_F(TerrainMapTest, NoWorkBufferOutlivesItsLoad) {
    std::string grown = datawriters::Me2Data(SmallMap());
    grown.resize(1 << 20, '\0');
    Me2MapData badIndex = SmallMap();
    badIndex.objects[0].faces[0][2] = 3;  // refused after every texture is loaded
    const std::string tail(1 << 20, 'x');
    struct Case {
        const char* what;
        std::string file;
        const char* texExt;
        int loads;
    } cases[] = {
        {"bytes behind the stream", datawriters::Me2File(SmallMap()) + tail, "tga", 1},
        {"data beyond its first room", datawriters::ZlibCompress(grown), "tga", 1},
        {"txb textures and light map", datawriters::Me2File(SmallMap()), "txb", 1},
        {"refused after its textures", datawriters::Me2File(badIndex) + tail, "txb", 0},
    };
    Write("Map/Textures/Grass.tga", SolidTga(16, 16, 0xFF40A040u));
    Write("Map/Textures/Rock.tga", SolidTga(8, 8, 0xFF808080u));
    Write("Map/Textures/Spare.tga", SolidTga(4, 4, 0xFF0000FFu));
    auto load = [&](const Case& c) {
        Write("Map/Test.me2", c.file);
        const int loaded =
            m_terrain->LoadFromMe2("Map\\Test.me2", "Map\\Textures", c.texExt, "TestShadow.txb", "Map", 0, 1);
        d3d8::ClearRecording();
        return loaded;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(load(c), c.loads);  // the device's and the log's own memory is made here
        Remake();
        const size_t before = InUse();
        ASSERT_EQ(load(c), c.loads);
        const size_t after = InUse();
        // The small map's meshes and 16-texel pictures take a few kilobytes; the smallest of
        // the buffers, the file with its tail, is a megabyte.
        EXPECT_LT(after, before + (256u << 10)) << "holds " << after - before << " bytes more";
    }
}

// A load takes the room its files need and no more at any moment: the small map's file and its
// TXB textures of 4 to 16 texels a side are a few kilobytes, and the largest block is the blank
// 256 x 256 light map the light map's load starts from, far from the 8 MB the picture decoder's
// bounds are counted in. A light map of 512 x 512 makes its rows and its texture the largest,
// at a megabyte each, and the textures still load.
TEST_F(TerrainMapTest, EachLoadTakesTheRoomItsFilesNeed) {
    if (!heapbytes::LargestBlock::Told())
        GTEST_SKIP() << "the blocks are told one by one only under the address sanitizer";
    struct Case {
        const char* what;
        uint16_t lightSide;
        size_t atMost;
    } cases[] = {
        {"light map of 2 x 2", 2, 256u * 256 * 4},
        {"light map of 512 x 512", 512, 512u * 512 * 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("Map/TestShadow.txb", SolidTxb(c.lightSide, c.lightSide, 0xFF202020u));
        Write("Map/Test.me2", datawriters::Me2File(SmallMap()));
        size_t largest;
        {
            heapbytes::LargestBlock watch;
            ASSERT_EQ(m_terrain->LoadFromMe2("Map\\Test.me2", "Map\\Textures", "txb", "TestShadow.txb", "Map", 0, 1),
                      1);
            largest = watch.Largest();
        }
        EXPECT_LE(largest, c.atMost) << "a block of " << largest << " bytes";
        EXPECT_NE(m_terrain->m_apTexture[0], nullptr);
        EXPECT_NE(m_terrain->m_apTexture[1], nullptr);
        ASSERT_EQ(m_terrain->m_bLightMap, 1u);
        EXPECT_EQ(m_terrain->m_aiTexWidth[m_terrain->m_iLightMapSlot], c.lightSide);
        EXPECT_EQ(m_terrain->m_pdwLightMap[0], 0xFF202020u);
        d3d8::ClearRecording();
    }
}

TEST(TerrainPackNormal, ComponentsAndAlpha) {
    D3DXVECTOR3 v(-1.0f, 0.0f, 1.0f);
    EXPECT_EQ(PackNormalToColor(&v, 1.0f), 0xFF007FFFu);
    D3DXVECTOR3 w(0.5f, -0.5f, 2.0f);  // 191.25, 63.75, capped 255
    EXPECT_EQ(PackNormalToColor(&w, 0.5f), 0x7FBF3FFFu);
}

}  // namespace
