// The sample maps read back through the client's own loaders: each loads with LoadMap without a
// log line, its walk grid is the one written, its pictures have the sizes of its map-table row,
// the start and the gate stand on open ground joined by an open road, and the pond lies where
// the map's water tile is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/ErrorLog.h"
#include "common/Settings.h"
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

}  // namespace
