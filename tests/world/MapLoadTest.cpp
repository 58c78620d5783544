// The map load: a small map written here (walk grid, minimap pictures, terrain) loads with its
// progress steps; a walk grid that ends early loads with the cells it lacks blocked; walk grids
// without a size a file can hold and missing files fail it and leave no grid and no loaded map
// behind; the minimap layout places the pictures for each zoom and never divides by a
// missing grid; the walk-grid lookup stays inside the grid.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Terrain.h"
#include "engine/graphics/TextureFile.h"
#include "engine/graphics/UITextures.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/SampleCatalogue.h"
#include "tests/support/TextureFixtures.h"
#include "tools/datawriters/DataWriters.h"
#include "world/MapLoad.h"
#include "world/MapState.h"
#include "world/Movement.h"

namespace {

using datawriters::Me2MapData;
using datawriters::Me2MeshData;
using datawriters::Me2VertexData;

// Map 32 of the table; its pictures are 256 x 256 (213 x 213 used) and 512 x 512.
constexpr int kMap = 32;
const std::string kStem = "32ThinFogForest";

std::string SolidTxb(uint16_t w, uint16_t h, uint32_t argb) {
    return texturefixtures::TxbFile(w, h, TXB_TYPE_32BIT, "",
                                    texturefixtures::Le32(std::vector<uint32_t>((size_t)w * h, argb)));
}

// One flat floor square of side 10 on texture 0.
Me2MapData OneFloorMap() {
    Me2MapData map;
    map.textures = {"Ground.tga"};
    Me2MeshData floor;
    for (float y : {0.0f, 10.0f})
        for (float x : {0.0f, 10.0f}) {
            Me2VertexData v;
            v.x = x;
            v.y = y;
            v.lu = x / 10;
            v.lv = y / 10;
            floor.vertices.push_back(v);
        }
    floor.faces = {{0, 1, 2}, {1, 3, 2}};
    map.floors.push_back(floor);
    return map;
}

// What the load showed: each redraw with its screen, progress and the caption at that moment.
struct Shown {
    bool loadingScreen;
    float progress;
    std::string caption;
};

class RecordingScreen : public MapLoadScreen {
public:
    void DrawLoadingScreen(float f) override { shown.push_back({true, f, g_szLoadingText}); }
    void DrawMapChangeScreen(float f) override { shown.push_back({false, f, g_szLoadingText}); }
    std::vector<Shown> shown;
};

class MapLoadTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        RecordDeviceTest::SetUp();
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
        ASSERT_TRUE(samplecatalogue::WriteCatalogues(workDir()));
        ASSERT_EQ(LoadCatalogues(), 1);
        m_logPath = dataPath("Error.Log");
        CreateErrorLog(m_logPath.c_str());
        snprintf(g_szTexExt, sizeof g_szTexExt, "txb");
        g_fScreenWidth = 1024.0f;
        g_iGameState = STATE_WORLD_ENTRY_LOAD;
        g_iRaidaMapMode = 3;
        g_iMapNo = kMap;
        g_szLoadingText[0] = '\0';
        g_pTerrain = new CTerrain(device());
        g_pUITextures = new CUITextures(device());
        g_pSmallMapImage = new CImage(device());
        g_pBigMapImage = new CImage(device());
        SetMapLoadScreen(&m_screen);

        Write("Map/" + kStem + ".blk", datawriters::WalkGridFile(300, 200, Cells(300, 200)));
        Write("Map/" + kStem + ".txb", SolidTxb(256, 256, 0xFF30A030u));
        Write("Map/" + kStem + "Original.txb", SolidTxb(512, 512, 0xFF30A030u));
        Write("Map/" + kStem + ".me2", datawriters::Me2File(OneFloorMap()));
        Write("Map/Textures/Ground.txb", SolidTxb(8, 8, 0xFF40A040u));
        Write("Map/" + kStem + "Shadow.txb", SolidTxb(4, 4, 0xFFFFFFFFu));
        m_logStart = testenv::ReadFile(m_logPath).size();
    }
    void TearDown() override {
        SetMapLoadScreen(nullptr);
        FreeWalkGrid();
        g_bMapLoaded = 0;
        g_iMiniMapMode = 0;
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

    // Cells that tell their place: 1 where (x + y) is even, else 2 (blocked).
    static std::vector<uint8_t> Cells(uint32_t w, uint32_t h) {
        std::vector<uint8_t> cells((size_t)w * h);
        for (size_t i = 0; i < cells.size(); ++i) cells[i] = (i % w + i / w) % 2 == 0 ? 1 : 2;
        return cells;
    }
    void Write(const std::string& name, const std::string& bytes) {
        EXPECT_TRUE(datawriters::WriteFile(dataPath(name), bytes)) << name;
    }
    void Remove(const std::string& name) { std::remove(dataPath(name).c_str()); }
    std::string NewLog() const { return testenv::ReadFile(m_logPath).substr(m_logStart); }

    RecordingScreen m_screen;
    std::string m_logPath;
    size_t m_logStart = 0;
};

TEST_F(MapLoadTest, LoadsGridPicturesAndTerrainWithTheEntryProgress) {
    g_iMiniMapMode = 3;
    ASSERT_EQ(LoadMap(), 1u) << NewLog();
    EXPECT_EQ(g_bMapLoaded, 1);
    ASSERT_NE(g_pWalkGrid, nullptr);
    EXPECT_EQ(g_iWalkGridWidth, 300u);
    EXPECT_EQ(g_iWalkGridHeight, 200u);
    EXPECT_EQ(std::vector<uint8_t>(g_pWalkGrid, g_pWalkGrid + 300 * 200), Cells(300, 200));

    // Both pictures in the map's group, compressed.
    ASSERT_GT(g_iMiniMapTex, 0);
    ASSERT_GT(g_iBigMapTex, 0);
    EXPECT_NE(g_iMiniMapTex, g_iBigMapTex);
    for (int slot : {g_iMiniMapTex, g_iBigMapTex}) {
        EXPECT_EQ(g_pUITextures->m_aiGroup[slot], 2) << slot;
        D3DSURFACE_DESC desc;
        ASSERT_EQ(g_pUITextures->m_apTexture[slot]->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Format, D3DFMT_DXT4) << slot;
    }
    EXPECT_EQ(g_pUITextures->m_aiWidth[g_iBigMapTex], 512);
    EXPECT_EQ(g_pTerrain->m_iFloorNum, 1u);
    EXPECT_EQ(g_pTerrain->m_bLightMap, 1u);

    // The loading screen at each step with the caption of that step.
    const std::vector<std::pair<float, int>> steps = {{20, 34}, {25, 35}, {35, 37}, {45, 38}};
    ASSERT_EQ(m_screen.shown.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_TRUE(m_screen.shown[i].loadingScreen) << i;
        EXPECT_EQ(m_screen.shown[i].progress, steps[i].first) << i;
        EXPECT_EQ(m_screen.shown[i].caption, CatalogueLine(steps[i].second)) << i;
    }
    EXPECT_EQ(g_fLoadProgress, 45.0f);
    EXPECT_EQ(g_fLoadProgressTarget, 45.0f);

    // The zoom starts at 1 and the layout is made for it: 149 pixels over 300 cells.
    EXPECT_EQ(g_iMiniMapMode, 1);
    EXPECT_EQ(g_fMiniMapCellPixels, 149.0f / 300.0f);
    EXPECT_FLOAT_EQ(g_pSmallMapImage->m_fWidth, 149.0f);
    EXPECT_EQ(NewLog(), "");
}

TEST_F(MapLoadTest, AMapChangeShowsTheChangeScreenAndKeepsTheCaption) {
    g_iGameState = STATE_MAP_CHANGE_LOAD;
    snprintf(g_szLoadingText, sizeof g_szLoadingText, "earlier");
    ASSERT_EQ(LoadMap(), 1u);
    ASSERT_EQ(m_screen.shown.size(), 4u);
    for (const Shown& s : m_screen.shown) {
        EXPECT_FALSE(s.loadingScreen);
        EXPECT_EQ(s.caption, "earlier");
    }
    EXPECT_EQ(m_screen.shown.back().progress, 45.0f);
}

TEST_F(MapLoadTest, MissingPicturesDoNotFailTheMap) {
    Remove("Map/" + kStem + ".txb");
    Remove("Map/" + kStem + "Original.txb");
    ASSERT_EQ(LoadMap(), 1u);
    EXPECT_EQ(g_iMiniMapTex, -1);
    EXPECT_EQ(g_iBigMapTex, -1);
    EXPECT_EQ(g_bMapLoaded, 1);
}

TEST_F(MapLoadTest, MinimapAlphaFollowsTheDisplaySetting) {
    // The alpha is set before the terrain: a map without terrain still shows it.
    Remove("Map/" + kStem + ".me2");
    const struct {
        int mode;
        DWORD alpha;
    } cases[] = {{0, 255}, {1, 127}, {2, 191}, {3, 255}};
    for (const auto& c : cases) {
        g_iRaidaMapMode = c.mode;
        EXPECT_EQ(LoadMap(), 0u);
        for (CImage* image : {g_pSmallMapImage, g_pBigMapImage})
            for (const ImageVertex& v : image->m_aVertex) EXPECT_EQ(v.color >> 24, c.alpha) << "mode " << c.mode;
    }
}

// A walk grid is read up to its file's end: the cells the file lacks are blocked, for the cursor
// and for the walking alike, and the map loads. Only a file that cannot give its size, or a size
// whose cells no file of the format can hold (its product wrapping 32 bits among them), is
// refused, leaving no grid behind.
TEST_F(MapLoadTest, AWalkGridThatEndsEarlyLoadsWithTheCellsItLacksBlocked) {
    const std::vector<uint8_t> all = Cells(4, 3);
    const struct {
        const char* what;
        std::string file;
        bool loads;
        DWORD w, h;
        size_t held;  // how many of the cells, row by row, come from the file
    } cases[] = {
        {"exact", datawriters::WalkGridFile(4, 3, all), true, 4, 3, 12},
        {"longer than the grid", datawriters::WalkGridFile(4, 3, Cells(4, 4)), true, 4, 3, 12},
        {"one cell short", datawriters::WalkGridFile(4, 3, std::vector<uint8_t>(all.begin(), all.end() - 1)), true, 4,
         3, 11},
        {"ending in the second row", datawriters::WalkGridFile(4, 3, std::vector<uint8_t>(all.begin(), all.begin() + 5)),
         true, 4, 3, 5},
        {"no cells at all", datawriters::WalkGridFile(4, 3, {}), true, 4, 3, 0},
        {"width 0", datawriters::WalkGridFile(0, 3, {}), true, 0, 3, 0},
        {"height 0", datawriters::WalkGridFile(4, 0, all), true, 4, 0, 0},
        // The most cells a file of the format can describe, with its header, in 32 bits.
        {"the largest size", datawriters::WalkGridFile(0xFFFFFFF7u, 1, all), true, 0xFFFFFFF7u, 1, 12},
        {"one cell more", datawriters::WalkGridFile(0xFFFFFFF8u, 1, all), false, 0, 0, 0},
        // 65,536 x 65,537 wraps to 65,536 in 32 bits, which the file holds.
        {"product wrapping to the file's length", datawriters::WalkGridFile(0x10000, 0x10001, Cells(0x10000, 1)),
         false, 0, 0, 0},
        {"both sides at their largest", datawriters::WalkGridFile(0xFFFFFFFFu, 0xFFFFFFFFu, all), false, 0, 0, 0},
        {"header cut", std::string("\x04\x00\x00\x00\x03", 5), false, 0, 0, 0},
        {"empty", std::string(), false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A good map first, so a failure is seen to leave none of its grid behind.
        Write("Map/" + kStem + ".blk", datawriters::WalkGridFile(300, 200, Cells(300, 200)));
        ASSERT_EQ(LoadMap(), 1u);
        Write("Map/" + kStem + ".blk", c.file);
        m_logStart = testenv::ReadFile(m_logPath).size();
        EXPECT_EQ(LoadMap(), c.loads ? 1u : 0u);
        if (c.loads) {
            EXPECT_EQ(g_bMapLoaded, 1);
            EXPECT_EQ(NewLog(), "");
            EXPECT_EQ(g_iWalkGridWidth, c.w);
            EXPECT_EQ(g_iWalkGridHeight, c.h);
            EXPECT_EQ(g_fMiniMapCellPixels, c.w > c.h ? 149.0f / (float)c.w : c.h > 0 ? 149.0f / (float)c.h : 0.0f);
            // Each cell of the first three rows and four columns, inside the grid or not: open
            // only where the grid has it, the file holds it and it is 1.
            for (uint32_t y = 0; y < 3; ++y)
                for (uint32_t x = 0; x < 4; ++x) {
                    const size_t i = (size_t)y * c.w + x;
                    const int open = x < c.w && y < c.h && i < c.held && all[i] == 1;
                    EXPECT_EQ(IsWalkGridOpen(x + 0.5f, y + 0.5f), open) << x << ", " << y;
                }
        } else {
            EXPECT_EQ(g_pWalkGrid, nullptr);
            EXPECT_EQ(g_iWalkGridWidth, 0u);
            EXPECT_EQ(g_iWalkGridHeight, 0u);
            EXPECT_EQ(g_bMapLoaded, 0);
            EXPECT_NE(NewLog(), "");
        }
    }
}

// The walking sees the same grid: an open grid whose file ends after six cells lets the own
// character walk the first row and stops it at the second row's third cell, which the file lacks.
TEST_F(MapLoadTest, TheWalkingStopsWhereTheWalkGridFileEnded) {
    Write("Map/" + kStem + ".blk", datawriters::WalkGridFile(4, 3, std::vector<uint8_t>(6, 1)));
    ASSERT_EQ(LoadMap(), 1u);
    float length = -1.0f;
    EXPECT_EQ(CheckWalkLine(0.5f, 0.5f, 3.5f, 0.5f, &length), 1u);
    EXPECT_NEAR(length, 3.0f, 1e-5f);
    EXPECT_EQ(CheckWalkLine(0.5f, 1.5f, 1.5f, 1.5f, &length), 1u);
    // The walk goes up to the last grid line before the cell it may not enter.
    EXPECT_EQ(CheckWalkLine(0.5f, 1.5f, 3.5f, 1.5f, &length), 0u);
    EXPECT_NEAR(length, 0.5f, 1e-5f);
    EXPECT_EQ(CheckWalkLine(2.5f, 0.5f, 2.5f, 2.5f, &length), 0u);
    EXPECT_NEAR(length, 0.0f, 1e-5f);
}

TEST_F(MapLoadTest, FailuresLogTheirLineAndLeaveNoLoadedMap) {
    const struct {
        const char* what;
        int mapNo;
        const char* removed;  // file name behind the stem
        std::string logged;
        bool gridKept;
    } cases[] = {
        {"no walk grid", kMap, ".blk", CatalogueLine(32), false},
        {"no terrain", kMap, ".me2", CatalogueLine(36), true},
        {"map number below the table", -1, nullptr, "map number -1", false},
        {"map number past the table", MAP_COUNT, nullptr, "map number 81", false},
    };
    for (const auto& c : cases) {
        g_iMapNo = kMap;
        ASSERT_EQ(LoadMap(), 1u) << c.what;
        if (c.removed) Remove("Map/" + kStem + c.removed);
        g_iMapNo = c.mapNo;
        m_screen.shown.clear();
        m_logStart = testenv::ReadFile(m_logPath).size();
        EXPECT_EQ(LoadMap(), 0u) << c.what;
        EXPECT_EQ(g_bMapLoaded, 0) << c.what;
        EXPECT_NE(NewLog().find(c.logged), std::string::npos) << c.what << ": " << NewLog();
        EXPECT_EQ(g_pWalkGrid != nullptr, c.gridKept) << c.what;
        // Nothing past the failed step ran: no progress past it, and the terrain was reached
        // (and released by its failed load) only when the grid had loaded.
        for (const Shown& s : m_screen.shown) EXPECT_LT(s.progress, 35.0f) << c.what;
        if (!c.gridKept) {
            EXPECT_TRUE(m_screen.shown.empty()) << c.what;
        }
        EXPECT_EQ(g_pTerrain->m_iFloorNum, c.gridKept ? 0u : 1u) << c.what;
        if (c.removed) {
            Write("Map/" + kStem + ".blk", datawriters::WalkGridFile(300, 200, Cells(300, 200)));
            Write("Map/" + kStem + ".me2", datawriters::Me2File(OneFloorMap()));
        }
    }
}

TEST_F(MapLoadTest, LayoutPlacesThePictureForEachZoom) {
    // Map 0: small picture 124 x 80 of a 250 x 256 texture, big one 248 x 161 of 1024 x 1024.
    g_iMapNo = 0;
    Write("Map/00GMRoom.blk", datawriters::WalkGridFile(300, 200, Cells(300, 200)));
    Write("Map/00GMRoom.me2", datawriters::Me2File(OneFloorMap()));
    ASSERT_EQ(LoadMap(), 1u) << NewLog();
    const float smallH = 149.0f / 124.0f * 80.0f, bigH = 149.0f / 248.0f * 161.0f;
    const struct {
        int zoom;
        CImage* image;
        float left, top, width, height, uRight;
    } cases[] = {
        {1, g_pSmallMapImage, 855.5f, 94.0f - smallH / 2, 149.0f, smallH, 124.0f / 250.0f},
        {2, g_pSmallMapImage, 706.5f, 94.0f - smallH / 2, 298.0f, 2 * smallH, 124.0f / 250.0f},
        {3, g_pBigMapImage, 408.5f, 119.0f - bigH / 2, 447.0f, 3 * bigH, 248.0f / 1024.0f},
    };
    for (const auto& c : cases) {
        g_iMiniMapMode = c.zoom;
        CalcMiniMapLayout();
        EXPECT_FLOAT_EQ(g_fMiniMapLeft, c.left) << "zoom " << c.zoom;
        EXPECT_FLOAT_EQ(g_fMiniMapTop, c.top) << "zoom " << c.zoom;
        EXPECT_FLOAT_EQ(c.image->m_fX, c.left) << "zoom " << c.zoom;
        EXPECT_FLOAT_EQ(c.image->m_fY, c.top) << "zoom " << c.zoom;
        EXPECT_FLOAT_EQ(c.image->m_fWidth, c.width) << "zoom " << c.zoom;
        EXPECT_FLOAT_EQ(c.image->m_fHeight, c.height) << "zoom " << c.zoom;
        EXPECT_FLOAT_EQ(c.image->m_aVertex[0].u, c.uRight) << "zoom " << c.zoom;  // top-right corner
        EXPECT_EQ(g_fMiniMapCellPixels, 149.0f / 300.0f) << "zoom " << c.zoom;
    }
    // A narrower screen moves the picture with its right edge.
    g_fScreenWidth = 800.0f;
    g_iMiniMapMode = 1;
    CalcMiniMapLayout();
    EXPECT_FLOAT_EQ(g_fMiniMapLeft, 631.5f);
}

TEST_F(MapLoadTest, LayoutLeavesEverythingForOtherZoomsAndHasNoScaleWithoutAGrid) {
    g_iMiniMapMode = 1;
    CalcMiniMapLayout();  // no map loaded yet: no grid
    EXPECT_EQ(g_fMiniMapCellPixels, 0.0f);
    EXPECT_FLOAT_EQ(g_pSmallMapImage->m_fWidth, 149.0f);

    for (int zoom : {0, -1, 4}) {
        g_fMiniMapLeft = g_fMiniMapTop = g_fMiniMapCellPixels = 7.0f;
        g_pSmallMapImage->SetRect(1, 2, 3, 4);
        g_iMiniMapMode = zoom;
        CalcMiniMapLayout();
        EXPECT_EQ(g_fMiniMapLeft, 7.0f) << zoom;
        EXPECT_EQ(g_fMiniMapCellPixels, 7.0f) << zoom;
        EXPECT_EQ(g_pSmallMapImage->m_fWidth, 3.0f) << zoom;
    }
    // A map number outside the table places nothing (and reads no row).
    g_iMapNo = MAP_COUNT;
    g_iMiniMapMode = 1;
    CalcMiniMapLayout();
    EXPECT_EQ(g_fMiniMapLeft, 7.0f);
}

TEST_F(MapLoadTest, WalkGridLookupStaysInsideTheGrid) {
    EXPECT_EQ(IsWalkGridOpen(0.5f, 0.5f), 0) << "no grid";
    Write("Map/" + kStem + ".blk", datawriters::WalkGridFile(4, 3, Cells(4, 3)));
    ASSERT_EQ(LoadMap(), 1u);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float x, y;
        int open;
    } cases[] = {
        {0.0f, 0.0f, 1},   {1.5f, 0.2f, 0},  {1.9f, 0.9f, 0}, {1.0f, 1.0f, 1},  {3.99f, 2.99f, 0},
        {3.5f, 1.5f, 1},   {4.0f, 0.0f, 0},  {0.0f, 3.0f, 0}, {-0.5f, 0.5f, 1}, {-1.0f, 0.0f, 0},
        {0.0f, -1.5f, 0},  {nan, 0.0f, 0},   {0.0f, nan, 0},  {1e30f, 0.0f, 0}, {0.0f, -1e30f, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(IsWalkGridOpen(c.x, c.y), c.open) << c.x << ", " << c.y;
}

}  // namespace
