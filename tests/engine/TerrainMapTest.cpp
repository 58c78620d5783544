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
#include "tests/support/DeviceFixture.h"
#include "tests/support/TextureFixtures.h"
#include "tools/datawriters/DataWriters.h"

using texturefixtures::Le32;
using texturefixtures::TxbFile;

namespace {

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
    EXPECT_EQ(floor.m_vCenter.x, 5.0f);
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

TEST_F(TerrainMapTest, TgaTexturesAndNoLightMapWithOneStage) {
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
}

TEST(TerrainPackNormal, ComponentsAndAlpha) {
    D3DXVECTOR3 v(-1.0f, 0.0f, 1.0f);
    EXPECT_EQ(PackNormalToColor(&v, 1.0f), 0xFF007FFFu);
    D3DXVECTOR3 w(0.5f, -0.5f, 2.0f);  // 191.25, 63.75, capped 255
    EXPECT_EQ(PackNormalToColor(&w, 0.5f), 0x7FBF3FFFu);
}

}  // namespace
