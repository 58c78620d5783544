// The sample maps read back through the client's own loaders: each loads with LoadMap without a
// log line, its walk grid is the one written, its pictures have the sizes of its map-table row,
// the start and the gate stand on open ground joined by an open road, the pond lies where the
// map's water tile is drawn, and the textures fit the client's clamped addressing while their
// patterns still repeat across the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/Catalogue.h"
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "effects/DayNight.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Terrain.h"
#include "engine/graphics/UITextures.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/SampleCatalogue.h"
#include "tools/sampledata/SampleMaps.h"
#include "world/MapLoad.h"

namespace {

using sampledata::SampleMapInfo;

// Where each sample map's water tile lies (the map's row of the water tables): centre, height
// and side.
struct WaterTile {
    int map;
    float x, y, z, side;
};
const WaterTile kWaterTiles[] = {{32, 207.5f, 219.0f, -3.0f, 67.0f}, {31, 151.0f, 249.0f, -2.5f, 107.0f}};

class SampleMapsTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        RecordDeviceTest::SetUp();
        ASSERT_TRUE(sampledata::WriteSampleMaps(workDir()));
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
        snprintf(g_szTexExt, sizeof g_szTexExt, "txb");
        ASSERT_TRUE(samplecatalogue::WriteCatalogues(workDir()));
        ASSERT_EQ(LoadCatalogues(), 1);
        m_logPath = dataPath("Error.Log");
        CreateErrorLog(m_logPath.c_str());
        m_logStart = testenv::ReadFile(m_logPath).size();
        g_iGameState = STATE_MAP_CHANGE_LOAD;
        g_fScreenWidth = 1024.0f;
        g_pTerrain = new CTerrain(device());
        g_pUITextures = new CUITextures(device());
        g_pSmallMapImage = new CImage(device());
        g_pBigMapImage = new CImage(device());
    }
    void TearDown() override {
        FreeWalkGrid();
        g_bMapLoaded = 0;
        delete g_pSmallMapImage;
        delete g_pBigMapImage;
        g_pSmallMapImage = g_pBigMapImage = nullptr;
        delete g_pTerrain;
        g_pTerrain = nullptr;
        delete g_pUITextures;
        g_pUITextures = nullptr;
        FreeCatalogues();
        g_szErrorLogPath[0] = '\0';
        RecordDeviceTest::TearDown();
    }
    std::string NewLog() const { return testenv::ReadFile(m_logPath).substr(m_logStart); }
    // The ground's height under a point, as the actors are placed on it.
    static float Ground(float x, float y) {
        const float point[3] = {x, y, 100.0f};
        return 100.0f - g_pTerrain->GetHeight(point);
    }

    std::string m_logPath;
    size_t m_logStart = 0;
};

TEST_F(SampleMapsTest, EachMapLoadsCleanlyWithItsGridAndPictures) {
    for (const SampleMapInfo& info : sampledata::kSampleMaps) {
        SCOPED_TRACE(info.stem);
        ASSERT_TRUE(IsValidMapNo(info.number));
        ASSERT_EQ(std::string(g_MapInfo[info.number].m_szFile), info.stem);
        g_iMapNo = info.number;
        m_logStart = testenv::ReadFile(m_logPath).size();
        ASSERT_EQ(LoadMap(), 1u) << NewLog();
        // No texture lost or listed without use, no record refused.
        EXPECT_EQ(NewLog(), "");

        const DWORD side = (DWORD)info.size;
        ASSERT_EQ(g_iWalkGridWidth, side);
        ASSERT_EQ(g_iWalkGridHeight, side);
        EXPECT_EQ(std::vector<uint8_t>(g_pWalkGrid, g_pWalkGrid + side * side),
                  sampledata::SampleWalkGrid(info.number));
        EXPECT_EQ(g_fMiniMapCellPixels, 149.0f / (float)side);

        // Every floor and object is drawn with a loaded texture, and the light map is there.
        const CTerrain& t = *g_pTerrain;
        EXPECT_EQ(t.m_iFloorNum, (side / 16) * (side / 16));
        EXPECT_GT(t.m_iObjectNum, 0u);
        for (DWORD i = 0; i < t.m_iFloorNum + t.m_iObjectNum; ++i) {
            const TerrainMesh& mesh = i < t.m_iFloorNum ? t.m_pMeshFloor[i] : t.m_pMeshObject[i - t.m_iFloorNum];
            ASSERT_LT(mesh.m_wTexture, t.m_iTexNum) << "mesh " << i;
            EXPECT_NE(t.m_apTexture[mesh.m_wTexture], nullptr) << "mesh " << i;
            EXPECT_GT(mesh.m_wFaceNum, 0) << "mesh " << i;
        }
        EXPECT_EQ(t.m_bLightMap, 1u);

        // The two pictures at the sizes the map table gives.
        const float* rect = g_MapInfo[info.number].m_afRect;
        ASSERT_GT(g_iMiniMapTex, 0);
        ASSERT_GT(g_iBigMapTex, 0);
        EXPECT_EQ((float)g_pUITextures->m_aiWidth[g_iMiniMapTex], rect[0]);
        EXPECT_EQ((float)g_pUITextures->m_aiHeight[g_iMiniMapTex], rect[1]);
        EXPECT_EQ((float)g_pUITextures->m_aiWidth[g_iBigMapTex], rect[4]);
        EXPECT_EQ((float)g_pUITextures->m_aiHeight[g_iBigMapTex], rect[5]);
        g_pUITextures->ReleaseGroup(2);
    }
}

TEST_F(SampleMapsTest, StartAndGateStandOnOpenGroundJoinedByAnOpenRoad) {
    for (const SampleMapInfo& info : sampledata::kSampleMaps) {
        SCOPED_TRACE(info.stem);
        g_iMapNo = info.number;
        ASSERT_EQ(LoadMap(), 1u);
        for (const auto& p : {info.start, info.gate}) {
            EXPECT_EQ(IsWalkGridOpen((float)p.x + 0.5f, (float)p.y + 0.5f), 1) << p.x << ", " << p.y;
            EXPECT_NEAR(Ground((float)p.x + 0.5f, (float)p.y + 0.5f), 0.0f, 0.01f) << p.x << ", " << p.y;
        }
        // The straight line between them, cell by cell, so a walk from one to the other is open.
        const int steps = 4 * (std::abs(info.gate.x - info.start.x) + std::abs(info.gate.y - info.start.y));
        for (int i = 0; i <= steps; ++i) {
            const float f = (float)i / (float)steps;
            const float x = (float)info.start.x + 0.5f + f * (float)(info.gate.x - info.start.x);
            const float y = (float)info.start.y + 0.5f + f * (float)(info.gate.y - info.start.y);
            EXPECT_EQ(IsWalkGridOpen(x, y), 1) << x << ", " << y;
        }
        g_pUITextures->ReleaseGroup(2);
    }
}

TEST_F(SampleMapsTest, ThePondFillsTheMiddleOfTheWaterTileAndIsBlocked) {
    for (const WaterTile& w : kWaterTiles) {
        SCOPED_TRACE(w.map);
        g_iMapNo = w.map;
        ASSERT_EQ(LoadMap(), 1u);
        // Water shows in the middle: the ground lies below it, and nobody walks there.
        EXPECT_LT(Ground(w.x, w.y), w.z - 2.0f);
        EXPECT_EQ(IsWalkGridOpen(w.x, w.y), 0);
        // At the tile's edges and corners the ground covers the water, so its square never shows.
        const float h = w.side / 2 - 0.5f;
        const std::vector<std::pair<float, float>> edges = {{-h, -h}, {h, -h}, {-h, h}, {h, h},
                                                            {0, h},   {h, 0},  {-h, 0}, {0, -h}};
        for (const auto& d : edges)
            EXPECT_GT(Ground(w.x + d.first, w.y + d.second), w.z + 1.0f) << d.first << ", " << d.second;
        g_pUITextures->ReleaseGroup(2);
    }
}

// The client clamps texture addresses, so a coordinate outside [0, 1] shows the texture's edge
// colour in place of its pattern. Every floor and object keeps its coordinates inside, yet
// each face shows enough of the texture for its pattern to repeat often (on the ground every
// few cells, as a whole-map stretch would not), and the tiles' own vertices meet without a
// crack: vertices at one ground point share the height and the normal.
TEST_F(SampleMapsTest, TexturesStayInsideTheirSquareAndStillRepeatAcrossTheGround) {
    struct Kind {
        const char* name;
        bool floor;
        float maxUnitsPerRepeat;  // world units one repeat of the texture spans, at most
    };
    const Kind kKinds[] = {{"floor", true, 12.0f}, {"object", false, 16.0f}};
    for (const SampleMapInfo& info : sampledata::kSampleMaps) {
        SCOPED_TRACE(info.stem);
        g_iMapNo = info.number;
        ASSERT_EQ(LoadMap(), 1u);
        const CTerrain& t = *g_pTerrain;
        for (const Kind& kind : kKinds) {
            SCOPED_TRACE(kind.name);
            const DWORD count = kind.floor ? t.m_iFloorNum : t.m_iObjectNum;
            ASSERT_GT(count, 0u);
            // The height and normal met first at each ground point.
            std::map<std::pair<float, float>, Me2Vertex> seen;
            int offSquare = 0, tooSparse = 0, cracks = 0;
            for (DWORD i = 0; i < count; ++i) {
                const TerrainVertexList& list = kind.floor ? t.m_pVertexFloor[i] : t.m_pVertexObject[i];
                const TerrainMesh& mesh = kind.floor ? t.m_pMeshFloor[i] : t.m_pMeshObject[i];
                ASSERT_NE(list.m_pVertex, nullptr) << "mesh " << i;
                for (WORD k = 0; k < list.m_iVertexNum; ++k) {
                    const Me2Vertex& v = list.m_pVertex[k];
                    // Written so that a coordinate that is not a number fails too.
                    if (!(v.tu >= 0.0f && v.tu <= 1.0f && v.tv >= 0.0f && v.tv <= 1.0f) && ++offSquare <= 5)
                        ADD_FAILURE() << "mesh " << i << " vertex " << k << " at " << v.x << ", " << v.y << ", "
                                      << v.z << ": texture " << v.tu << ", " << v.tv;
                    if (!kind.floor) continue;
                    const auto [it, first] = seen.try_emplace({v.x, v.y}, v);
                    const Me2Vertex& o = it->second;
                    if (!first && (o.z != v.z || o.nx != v.nx || o.ny != v.ny || o.nz != v.nz) && ++cracks <= 5)
                        ADD_FAILURE() << "mesh " << i << ": a crack at " << v.x << ", " << v.y << ": height " << o.z
                                      << " and " << v.z;
                }
                for (WORD f = 0; f < mesh.m_wFaceNum; ++f) {
                    const Me2Vertex* c[3];
                    for (int k = 0; k < 3; ++k) c[k] = &list.m_pVertex[mesh.m_pFaceIndex[3 * f + k]];
                    // The face's area in the world and in the texture: their ratio is the square
                    // of the world units one repeat spans (infinite where the face shows a
                    // single texel).
                    const float ax = c[1]->x - c[0]->x, ay = c[1]->y - c[0]->y, az = c[1]->z - c[0]->z;
                    const float bx = c[2]->x - c[0]->x, by = c[2]->y - c[0]->y, bz = c[2]->z - c[0]->z;
                    const float cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
                    const float world = std::sqrt(cx * cx + cy * cy + cz * cz);
                    const float texture = std::fabs((c[1]->tu - c[0]->tu) * (c[2]->tv - c[0]->tv) -
                                                    (c[2]->tu - c[0]->tu) * (c[1]->tv - c[0]->tv));
                    const float unitsPerRepeat = std::sqrt(world / texture);
                    if (!(unitsPerRepeat <= kind.maxUnitsPerRepeat) && ++tooSparse <= 5)
                        ADD_FAILURE() << "mesh " << i << " face " << f << " at " << c[0]->x << ", " << c[0]->y
                                      << ": one repeat spans " << unitsPerRepeat << " units";
                }
            }
            EXPECT_EQ(offSquare, 0) << "vertices with a texture coordinate outside [0, 1]";
            EXPECT_EQ(tooSparse, 0) << "faces whose texture repeats too seldom to show its pattern";
            EXPECT_EQ(cracks, 0) << "floor vertices at one point with different heights or normals";
        }
        g_pUITextures->ReleaseGroup(2);
    }
}

// The first sample map is the first thing a player sees of the world: by day its fog (also the
// sky), its ambient light and the ground's material tint no colour over the others, so that the
// ground shows the colours its textures have.
TEST(SampleMapLightTest, TheFirstMapsDayCastsNoColour) {
    const MapEnvPreset& day = g_MapEnv[sampledata::kFirstSampleMap.number].m_aPreset[0];
    const struct {
        const char* what;
        const float* rgb;
        float scale;
    } colours[] = {
        {"fog", day.m_fFogColor, 255.0f},
        {"ambient light", day.m_fAmbientColor, 255.0f},
        {"material ambient", day.m_fMaterialAmbient, 1.0f},
        {"material diffuse", day.m_fMaterialDiffuse, 1.0f},
        {"sun", day.m_fSunDiffuse, 1.0f},
    };
    for (const auto& c : colours) {
        const float low = std::min({c.rgb[0], c.rgb[1], c.rgb[2]}), high = std::max({c.rgb[0], c.rgb[1], c.rgb[2]});
        EXPECT_LE(high - low, 0.06f * c.scale) << c.what << " " << c.rgb[0] << ", " << c.rgb[1] << ", " << c.rgb[2];
    }
}

}  // namespace
