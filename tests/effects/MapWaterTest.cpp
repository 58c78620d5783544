// The maps' water: the texture set a map's kind loads (once per kind), the water each map sets
// up, the tiles drawn and culled on the recording device, and the glow colours of maps 6 and 65.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/Random.h"
#include "common/Settings.h"
#include "effects/DayNight.h"
#include "effects/MapWater.h"
#include "effects/ViewCulling.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/RenderStates.h"
#include "engine/graphics/TextureFile.h"
#include "engine/graphics/Water.h"
#include "platform/d3d8/Recorder.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/TextureFixtures.h"
#include "tools/datawriters/DataWriters.h"
#include "world/MapState.h"

using d3d8::CommandType;

namespace {

// Builds a 4 by 4, 32-bit TGA file in memory in which all 16 pixels share the one ARGB value
// given.
std::string SolidTga(uint32_t argb) {
    texturefixtures::TgaPicture p;
    p.width = 4;
    p.height = 4;
    p.pixelDepth = 32;
    p.pixels = texturefixtures::Le32(std::vector<uint32_t>(16, argb));
    return texturefixtures::TgaFile(p);
}

// Runs each test against the recording device: the water object, the view globals and the texture
// files are set up fresh, so the commands a test reads are only those its own calls record.
class MapWaterTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        RecordDeviceTest::SetUp();
        g_pd3dDevice = device();
        m_water = std::make_unique<CWater>(device());
        g_pWater = m_water.get();
        // With the kind reset, the first map a test enters switches to a new kind and loads that
        // kind's textures.
        g_iWaterKind = WATER_KIND_NONE;
        g_fWaterSizeX = g_fWaterSizeY = 0.0f;
        g_bEnableWave = 1;
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
        snprintf(g_szTexExt, sizeof g_szTexExt, "tga");
        D3DXMatrixIdentity(&g_matWorld);
        memset(&g_UIMaterial, 0, sizeof g_UIMaterial);
        g_UIMaterial.Power = 1.0f;
        // Everything in view unless a test says otherwise.
        g_vCameraEye = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        g_fViewDistance = 10000.0f;
        // A plane with a, b and c at zero gives 1e6 for every point, so none of the four planes
        // cuts anything until a test replaces one.
        for (D3DXPLANE& p : g_Frustum) p = D3DXPLANE(0.0f, 0.0f, 0.0f, 1.0e6f);
        // The sixteen water frames get pictures differing in their low colour byte (frame i holds
        // 0xFF0000ii), and the blood river gets one picture.
        for (int i = 0; i < 16; ++i) WriteTexture("Water%02d.tga", i);
        WriteTexture("BloodRiver.tga", 0);
        // Setting up writes files and may touch the device, so the recording is emptied for the
        // test to see only its own commands.
        d3d8::ClearRecording();
    }
    void TearDown() override {
        // The global pointer is cleared before the water object it points at is destroyed, and the
        // device is dropped before the base class tears it down.
        g_pWater = nullptr;
        m_water.reset();
        g_pd3dDevice = nullptr;
        g_iWaterKind = WATER_KIND_NONE;
        g_iMapNo = 0;
        g_fViewDistance = 0.0f;
        memset(g_Frustum, 0, sizeof g_Frustum);
        g_szCurrentDir[0] = '\0';
        RecordDeviceTest::TearDown();
    }
    // The format takes the index through one integer field, and a format without one, as for the
    // blood river, ignores it; the name is cut to 64 bytes.
    void WriteTexture(const char* format, int i) {
        char name[64];
        snprintf(name, sizeof name, format, i);
        datawriters::WriteFile(dataPath(std::string("Texture/") + name), SolidTga(0xFF000000u | (DWORD)i));
    }
    // Entering a map here only sets the map number and runs the water set-up; no ambient counters
    // or frame counter are touched.
    void Enter(int map) {
        g_iMapNo = map;
        SetupMapWater();
    }
    int LoadedSlots() const {
        int n = 0;
        for (DWORD loaded : m_water->m_abLoaded) n += loaded ? 1 : 0;
        return n;
    }
    // The translations of the tiles drawn since the recording was cleared.
    std::vector<std::vector<float>> DrawnCentres() {
        std::vector<std::vector<float>> centres;
        const d3d8::Command* world = nullptr;
        for (const d3d8::Command& c : d3d8::RecordedCommands()) {
            if (c.type == CommandType::Transform && c.state == D3DTS_WORLD) world = &c;
            if (c.type == CommandType::DrawIndexedPrimitive && world != nullptr)
                centres.push_back({world->matrix._41, world->matrix._42, world->matrix._43});
        }
        return centres;
    }
    // Each water tile is one indexed draw, so this counts the tiles drawn.
    size_t Draws() { return d3d8::RecordedCommands(CommandType::DrawIndexedPrimitive).size(); }

    std::unique_ptr<CWater> m_water;
};

TEST_F(MapWaterTest, AKindsTexturesLoadOnceAndAnotherKindReplacesThem) {
    Enter(76);  // water
    EXPECT_EQ(g_iWaterKind, WATER_KIND_WATER);
    EXPECT_EQ(LoadedSlots(), 16);
    for (int i = 0; i < 16; ++i) EXPECT_NE(m_water->m_abLoaded[i], 0u) << "slot " << i;

    // Another map of the same kind loads nothing again: the same textures stay.
    std::vector<UINT> ids;
    // The device's texture ids are kept so the next map of the same kind can be checked to hold
    // the very same textures, not reloaded copies.
    for (int i = 0; i < 16; ++i) ids.push_back(devicefixture::TextureId(m_water->m_apTexture[i]));
    Enter(2);
    EXPECT_EQ(LoadedSlots(), 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(devicefixture::TextureId(m_water->m_apTexture[i]), ids[i]) << "slot " << i;

    // The blood river: the 16 frames go, the one picture comes.
    Enter(26);
    EXPECT_EQ(g_iWaterKind, WATER_KIND_BLOOD);
    EXPECT_EQ(LoadedSlots(), 1);
    EXPECT_NE(m_water->m_abLoaded[0], 0u);
    for (int i = 1; i < 16; ++i) EXPECT_EQ(m_water->m_apTexture[i], nullptr) << "slot " << i;

    Enter(76);
    EXPECT_EQ(g_iWaterKind, WATER_KIND_WATER);
    EXPECT_EQ(LoadedSlots(), 16);
}

TEST_F(MapWaterTest, MissingFilesLeaveTheirSlotsEmptyAndOtherKindsDoNothing) {
    // No Lava file was written, so every slot stays unloaded while the kind still switches to
    // lava.
    LoadWaterTextures(WATER_KIND_LAVA);  // no Lava file
    EXPECT_EQ(g_iWaterKind, WATER_KIND_LAVA);
    EXPECT_EQ(LoadedSlots(), 0);
    // These values are not loadable kinds: each leaves the kind as lava and loads nothing.
    for (int kind : {0, 4, -1}) {
        LoadWaterTextures(kind);
        EXPECT_EQ(g_iWaterKind, WATER_KIND_LAVA) << kind;
    }
}

TEST_F(MapWaterTest, TheTxbExtensionLoadsTxbPictures) {
    std::vector<uint32_t> pixels(16, 0xFF102030u);
    datawriters::WriteFile(dataPath("Texture/BloodRiver.txb"),
                           texturefixtures::TxbFile(4, 4, TXB_TYPE_32BIT, "", texturefixtures::Le32(pixels)));
    // Changing the extension makes the loader read BloodRiver.txb instead of the TGA written in
    // set-up.
    snprintf(g_szTexExt, sizeof g_szTexExt, "txb");
    LoadWaterTextures(WATER_KIND_BLOOD);
    EXPECT_NE(m_water->m_abLoaded[0], 0u);
}

TEST_F(MapWaterTest, EachMapCreatesItsWater) {
    struct Case {
        int map;
        float sizeX, sizeY;
        bool waves;
        int waveCount;
    };
    const Case cases[] = {
        {2, 129, 119, true, 100}, {4, 106, 64, true, 100},  {13, 136, 141, true, 80}, {34, 129, 128, true, 200},
        {25, 101, 101, false, 0}, {70, 101, 101, false, 0}, {26, 79, 69, false, 0},   {76, 79, 69, false, 0},
        {27, 187, 146, false, 0}, {80, 136, 141, true, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        Enter(c.map);
        EXPECT_EQ(g_fWaterSizeX, c.sizeX);
        EXPECT_EQ(g_fWaterSizeY, c.sizeY);
        EXPECT_EQ(m_water->m_fSizeX, c.sizeX);
        EXPECT_EQ(m_water->m_fSizeY, c.sizeY);
        // Only maps with waves get a wave table, and its count then varies by map (80, 100 or
        // 200).
        EXPECT_EQ(m_water->m_pfWaveTable != nullptr, c.waves);
        EXPECT_EQ(m_water->m_iWaveCount, c.waveCount);
    }
    // The colours: 113, 112, 220 of 255 at 0.95 on map 11; the blood river drifts.
    Enter(11);
    // The alpha byte is masked off; the remaining 24 bits are 0x71, 0x70 and 0xDC, which are 113,
    // 112 and 220.
    EXPECT_EQ(m_water->m_dwColour & 0x00FFFFFFu, 0x007170DCu);
    Enter(26);
    EXPECT_GT(m_water->m_fFlowSpeed, 0.0f);
    Enter(33);
    EXPECT_EQ(m_water->m_fFlowSpeed, 0.0f);
}

TEST_F(MapWaterTest, AMapWithoutWaterKeepsTheWaterAsItWas) {
    Enter(2);
    d3d8::ClearRecording();
    // Maps without water, out-of-range numbers -1 and 81 included, leave map 2's size and kind and
    // record no device command at all.
    for (int map : {1, 60, 79, -1, 81}) Enter(map);
    EXPECT_EQ(g_fWaterSizeX, 129.0f);
    EXPECT_EQ(m_water->m_fSizeY, 119.0f);
    EXPECT_EQ(g_iWaterKind, WATER_KIND_WATER);
    EXPECT_TRUE(d3d8::RecordedCommands().empty());
}

TEST_F(MapWaterTest, TheTileCountsOfTheLargeMaps) {
    struct Case {
        int map;
        size_t tiles;
    };
    // Each case is one map's number of tiles, counted as indexed draws after a fresh recording.
    const Case cases[] = {{13, 20}, {29, 20}, {80, 20}, {71, 20}, {58, 12}, {4, 13}, {24, 12}, {3, 1}, {21, 9}};
    for (const Case& c : cases) {
        Enter(c.map);
        d3d8::ClearRecording();
        DrawMapWater();
        EXPECT_EQ(Draws(), c.tiles) << "map " << c.map;
    }
}

TEST_F(MapWaterTest, TilesAreDrawnInTheirOrderThenTheWorldAndMaterialReturn) {
    Enter(28);
    d3d8::ClearRecording();
    DrawMapWater();
    // Map 28 draws one tile of its own first, then two columns of four at x 343.5 and 468.5, each
    // column in rising y.
    const std::vector<std::vector<float>> expected = {
        {74.5f, 288, 4.3f}, {343.5f, 50, -28}, {343.5f, 152, -28}, {343.5f, 254, -28}, {343.5f, 356, -28},
        {468.5f, 50, -28},  {468.5f, 152, -28}, {468.5f, 254, -28}, {468.5f, 356, -28},
    };
    EXPECT_EQ(DrawnCentres(), expected);

    std::vector<d3d8::Command> commands = d3d8::RecordedCommands();
    ASSERT_GE(commands.size(), 3u);
    // The vertex format is set before any tile: position, normal, diffuse colour and one texture
    // coordinate.
    EXPECT_EQ(commands.front().type, CommandType::VertexShader);
    EXPECT_EQ(commands.front().value, static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1));
    // After the last tile the world matrix goes back to the global one and, as the very last
    // command, the UI material is restored.
    const d3d8::Command& world = commands[commands.size() - 2];
    ASSERT_EQ(world.type, CommandType::Transform);
    EXPECT_EQ(memcmp(&world.matrix, &g_matWorld, sizeof g_matWorld), 0);
    ASSERT_EQ(commands.back().type, CommandType::Material);
    EXPECT_EQ(memcmp(&commands.back().material, &g_UIMaterial, sizeof g_UIMaterial), 0);

    // A grid map goes row by row.
    Enter(8);
    d3d8::ClearRecording();
    DrawMapWater();
    const std::vector<std::vector<float>> grid = {{79, 105, -3}, {238, 105, -3}, {397, 105, -3},
                                                  {79, 317, -3}, {238, 317, -3}, {397, 317, -3}};
    EXPECT_EQ(DrawnCentres(), grid);
}

TEST_F(MapWaterTest, ATileOutOfViewIsNotDrawn) {
    Enter(2);  // tiles at (168, 60) and (168, 179); radius 129 / 2 + 20 = 84.5
    // By distance: the second tile's sphere is out of reach.
    g_vCameraEye = D3DXVECTOR3(168.0f, 60.0f, 0.0f);
    g_fViewDistance = 20.0f;
    d3d8::ClearRecording();
    DrawMapWater();
    ASSERT_EQ(DrawnCentres().size(), 1u);
    EXPECT_EQ(DrawnCentres()[0][1], 60.0f);

    // By a plane: y <= 60 keeps the first (on the plane) and cuts the second (119 behind).
    g_fViewDistance = 10000.0f;
    g_Frustum[2] = D3DXPLANE(0.0f, -1.0f, 0.0f, 60.0f);
    d3d8::ClearRecording();
    DrawMapWater();
    ASSERT_EQ(DrawnCentres().size(), 1u);
    EXPECT_EQ(DrawnCentres()[0][1], 60.0f);

    // The radius is the larger side: a sphere reaching just past the plane is kept.
    g_Frustum[2] = D3DXPLANE(0.0f, -1.0f, 0.0f, 179.0f - 84.0f);
    d3d8::ClearRecording();
    DrawMapWater();
    EXPECT_EQ(DrawnCentres().size(), 2u);
}

TEST_F(MapWaterTest, NoWaterIsDrawnWithWavesOffOrOnMapsWithoutTiles) {
    Enter(2);
    g_bEnableWave = 0;
    d3d8::ClearRecording();
    // With waves off the draw returns before even the vertex format is set.
    DrawMapWater();
    EXPECT_TRUE(d3d8::RecordedCommands().empty());

    g_bEnableWave = 1;
    for (int map : {1, 60, 81}) {
        // Only the map number changes here; the tiles looked up belong to that number, and there
        // are none for these maps.
        g_iMapNo = map;
        d3d8::ClearRecording();
        DrawMapWater();
        // The vertex format only: neither tiles nor the world and material reset.
        std::vector<d3d8::Command> commands = d3d8::RecordedCommands();
        ASSERT_EQ(commands.size(), 1u) << "map " << map;
        EXPECT_EQ(commands[0].type, CommandType::VertexShader);
    }
}

TEST_F(MapWaterTest, TheGlowMapsDrawTheirColoursAndLeaveTheWater) {
    // Map 2 is entered first so that the glow maps can be seen to leave its water size and kind
    // untouched.
    Enter(2);
    for (int map : {6, 65}) {
        // A fixed seed makes the drawn lives and hues repeat from run to run.
        InitRandom(77);
        memset(g_MapGlowColors, 0, sizeof g_MapGlowColors);
        Enter(map);
        EXPECT_EQ(g_fWaterSizeX, 129.0f);
        EXPECT_EQ(g_iWaterKind, WATER_KIND_WATER);
        bool lifeVaries = false;
        for (int i = 0; i < MAP_GLOW_COLORS; ++i) {
            const MapGlowColor& glow = g_MapGlowColors[i];
            SCOPED_TRACE(i);
            EXPECT_GE(glow.m_iLife, 100);
            EXPECT_LE(glow.m_iLife, 299);
            lifeVaries |= glow.m_iLife != g_MapGlowColors[0].m_iLife;
            // A hue at full saturation and value: one channel 1, one 0.
            float hi = std::fmax(glow.m_fRed, std::fmax(glow.m_fGreen, glow.m_fBlue));
            float lo = std::fmin(glow.m_fRed, std::fmin(glow.m_fGreen, glow.m_fBlue));
            EXPECT_NEAR(hi, 1.0f, 1e-5f);
            EXPECT_NEAR(lo, 0.0f, 1e-5f);
            // Its life of steps ends on another such colour.
            float r = glow.m_fRed + glow.m_fStepRed * glow.m_iLife;
            float g = glow.m_fGreen + glow.m_fStepGreen * glow.m_iLife;
            float b = glow.m_fBlue + glow.m_fStepBlue * glow.m_iLife;
            EXPECT_NEAR(std::fmax(r, std::fmax(g, b)), 1.0f, 1e-4f);
            EXPECT_NEAR(std::fmin(r, std::fmin(g, b)), 0.0f, 1e-4f);
        }
        // At least one life differs from the first, so the lives are drawn per colour and not one
        // shared value.
        EXPECT_TRUE(lifeVaries);
    }
}

}  // namespace
