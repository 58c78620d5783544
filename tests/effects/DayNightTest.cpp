// The day and night lighting: steady phases taking a map's preset at once, transitions blending
// toward it over the world updates, the fog distances, the packed colours and the server's phases,
// against a terrain and a backdrop on the recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "common/Settings.h"
#include "effects/DayNight.h"
#include "effects/MapAmbient.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Terrain.h"
#include "platform/d3d8/Recorder.h"
#include "tests/support/DeviceFixture.h"
#include "world/MapState.h"

using d3d8::CommandType;

namespace {

// Reinterprets a DWORD's bits as a float. D3D8 takes FOGSTART and FOGEND as a float's bit pattern
// passed through SetRenderState, so the recorded values must be read back this way. memcpy copies
// the bits without breaking aliasing rules.
float FloatOf(DWORD bits) {
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

// The values the recorded SetRenderState calls gave one state, oldest first.
std::vector<DWORD> StateValues(D3DRENDERSTATETYPE state) {
    std::vector<DWORD> values;
    // Only RenderState commands are asked for, then filtered by state. Comparing against the whole
    // vector checks both how many times the state was set and in what order.
    for (const d3d8::Command& c : d3d8::RecordedCommands(CommandType::RenderState))
        if (c.state == static_cast<DWORD>(state)) values.push_back(c.value);
    return values;
}

// EXPECT_FLOAT_EQ allows only a few ULPs of difference. It suits colours that a steady phase
// copies straight from the table, not colours reached by summing steps. `what` labels the failing
// channel.
void ExpectColour(const D3DCOLORVALUE& c, float r, float g, float b, float a, const char* what) {
    EXPECT_FLOAT_EQ(c.r, r) << what;
    EXPECT_FLOAT_EQ(c.g, g) << what;
    EXPECT_FLOAT_EQ(c.b, b) << what;
    EXPECT_FLOAT_EQ(c.a, a) << what;
}

// Used for colours reached by thousands of per-update additions, where single-precision rounding
// keeps them from landing exactly on the target.
void ExpectColourNear(const D3DCOLORVALUE& c, const D3DCOLORVALUE& want, float tolerance, const char* what) {
    EXPECT_NEAR(c.r, want.r, tolerance) << what;
    EXPECT_NEAR(c.g, want.g, tolerance) << what;
    EXPECT_NEAR(c.b, want.b, tolerance) << what;
    EXPECT_NEAR(c.a, want.a, tolerance) << what;
}

// Compares byte by byte, so -0.0 and 0.0 count as different while identical NaN bits count as
// equal.
bool SamePreset(const MapEnvPreset& a, const MapEnvPreset& b) { return memcmp(&a, &b, sizeof a) == 0; }

// Every value of the lighting state as a fresh client holds it.
void ResetLighting() {
    // Zeroing everything, including g_bLightingReady and the two fog distances, makes each Apply
    // in a test behave like the first one after entering the world.
    // AWorldEnteredInATransitionStillHasAViewDistance depends on this.
    g_iDayPhase = 0;
    g_iPhaseSteps = 0;
    memset(g_vFogColor, 0, sizeof g_vFogColor);
    memset(g_vFogColorTarget, 0, sizeof g_vFogColorTarget);
    memset(g_vFogColorStep, 0, sizeof g_vFogColorStep);
    memset(g_vAmbientColor, 0, sizeof g_vAmbientColor);
    memset(g_vAmbientColorTarget, 0, sizeof g_vAmbientColorTarget);
    memset(g_vAmbientColorStep, 0, sizeof g_vAmbientColorStep);
    memset(&g_CurrentMaterial, 0, sizeof g_CurrentMaterial);
    memset(&g_Material, 0, sizeof g_Material);
    memset(g_MaterialAmbientStep, 0, sizeof g_MaterialAmbientStep);
    memset(g_MaterialDiffuseStep, 0, sizeof g_MaterialDiffuseStep);
    memset(&g_SunLight, 0, sizeof g_SunLight);
    memset(&g_SunLightTarget, 0, sizeof g_SunLightTarget);
    memset(g_SunAmbientStep, 0, sizeof g_SunAmbientStep);
    memset(g_SunDiffuseStep, 0, sizeof g_SunDiffuseStep);
    memset(&g_FillLight, 0, sizeof g_FillLight);
    memset(&g_FillLightTarget, 0, sizeof g_FillLightTarget);
    memset(g_FillAmbientStep, 0, sizeof g_FillAmbientStep);
    memset(g_FillDiffuseStep, 0, sizeof g_FillDiffuseStep);
    g_dwFogColor = 0;
    g_dwAmbientColor = 0;
    g_fFogStart = 0.0f;
    g_fViewDistance = 0.0f;
    g_fLightSpecular = 0.0f;
    g_bLightingReady = 0;
    g_fDriftR = g_fDriftG = g_fDriftB = 0.0f;
    g_fDriftTargetR = g_fDriftTargetG = g_fDriftTargetB = 0.0f;
}

// Builds a terrain and a 1024 x 768 backdrop on the recording device and installs them in the
// globals the lighting code writes into. Map 1 is the default, and the light-map and bump-map
// options are on. Recording is cleared last, so each test sees only the commands its own calls
// make.
class DayNightTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        RecordDeviceTest::SetUp();
        g_pd3dDevice = device();
        m_terrain = std::make_unique<CTerrain>(device());
        g_pTerrain = m_terrain.get();
        m_backdrop = std::make_unique<CImage>(device());
        m_backdrop->Init(1024, 768, 1024, 768, 0, 0);
        g_pBackgroundImage = m_backdrop.get();
        ResetLighting();
        g_bEnableLightMap = 1;
        g_bEnableBumpMap = 1;
        g_bEnableLowPerformance = 0;
        g_iMapNo = 1;
        d3d8::ClearRecording();
    }
    // The globals are cleared before the objects they point at are freed, so nothing is left
    // pointing at freed memory. The options go back to their defaults for later tests.
    void TearDown() override {
        g_pBackgroundImage = nullptr;
        g_pTerrain = nullptr;
        m_terrain.reset();
        m_backdrop.reset();
        g_pd3dDevice = nullptr;
        ResetLighting();
        g_iMapNo = 0;
        g_bEnableLightMap = 1;
        g_bEnableLowPerformance = 0;
        RecordDeviceTest::TearDown();
    }
    // Sets map and phase the way the client would, then runs the setup. A steady phase applies at
    // once; a transition phase only prepares targets and per-update steps.
    void Apply(int iMap, int iPhase) {
        g_iMapNo = iMap;
        g_iDayPhase = iPhase;
        SetupDayNightLighting();
    }
    // n world updates of a running transition; each update that is still counting down moves every
    // colour by its step.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) StepDayNightTransition();
    }
    // All four backdrop vertices carry the packed fog colour, so the sky behind the terrain
    // matches the fog.
    void ExpectBackdrop(DWORD color) {
        for (int i = 0; i < 4; ++i) EXPECT_EQ(m_backdrop->m_aVertex[i].color, color) << "backdrop vertex " << i;
    }

    std::unique_ptr<CTerrain> m_terrain;
    std::unique_ptr<CImage> m_backdrop;
};

TEST_F(DayNightTest, ASteadyPhaseTakesTheMapsPresetAtOnce) {
    Apply(1, 1);

    EXPECT_EQ(g_bLightingReady, 1);
    EXPECT_EQ(g_iPhaseSteps, 0);
    EXPECT_EQ(g_dwFogColor, 0xFFC8FAC8u);  // (200, 250, 200)
    EXPECT_EQ(g_dwAmbientColor, 0xFF96C896u);  // (150, 200, 150)
    // A steady phase leaves no distance to travel: every current colour equals its target and
    // every step is zero.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g_vFogColor[i], g_vFogColorTarget[i]);
        EXPECT_EQ(g_vFogColorStep[i], 0.0f);
    }
    ExpectBackdrop(0xFFC8FAC8u);

    ExpectColour(g_Material.Ambient, 0.3f, 0.5f, 0.3f, 1, "material ambient");
    ExpectColour(g_Material.Diffuse, 0.7f, 1, 0.7f, 1, "material diffuse");
    ExpectColour(g_Material.Specular, 1, 1, 1, 1, "material specular");
    ExpectColour(g_Material.Emissive, 0, 0, 0, 0, "material emissive");
    EXPECT_EQ(g_Material.Power, 30.0f);
    // The drawn material and the target material are the same bytes once a steady phase has been
    // applied.
    EXPECT_EQ(memcmp(&g_CurrentMaterial, &g_Material, sizeof g_Material), 0);

    EXPECT_EQ(g_SunLight.Type, D3DLIGHT_DIRECTIONAL);
    ExpectColour(g_SunLight.Diffuse, 0.7f, 0.7f, 0.7f, 1, "sun diffuse");
    ExpectColour(g_SunLight.Specular, 1, 1, 1, 1, "sun specular");
    EXPECT_EQ(g_SunLight.Direction.x, 0.0f);
    EXPECT_EQ(g_SunLight.Direction.z, -1.0f);
    EXPECT_EQ(g_FillLight.Type, D3DLIGHT_DIRECTIONAL);
    // The fill light points along (-1, 1, -1), normalised, so each component has size 1/sqrt(3),
    // about 0.577.
    const float k = 1.0f / std::sqrt(3.0f);
    EXPECT_NEAR(g_FillLight.Direction.x, -k, 1e-6);
    EXPECT_NEAR(g_FillLight.Direction.y, k, 1e-6);
    EXPECT_NEAR(g_FillLight.Direction.z, -k, 1e-6);
    EXPECT_EQ(g_FillLight.Range, 0.0f);
    EXPECT_EQ(memcmp(&g_SunLightTarget, &g_SunLight, sizeof g_SunLight), 0);
    EXPECT_EQ(memcmp(&g_FillLightTarget, &g_FillLight, sizeof g_FillLight), 0);

    // The terrain: distances and both materials.
    EXPECT_EQ(m_terrain->m_fViewDistance, 220.0f);
    // The detail distance is kept squared, 70 x 70 = 4900, which is map 1's fog start.
    EXPECT_EQ(m_terrain->m_fDetailDistSq, 70.0f * 70.0f);
    EXPECT_EQ(memcmp(&m_terrain->m_mtrlFloor, &g_CurrentMaterial, sizeof g_CurrentMaterial), 0);
    EXPECT_EQ(memcmp(&m_terrain->m_mtrlObject, &g_CurrentMaterial, sizeof g_CurrentMaterial), 0);

    // The device: linear vertex fog from 70 to 220 in the fog colour.
    EXPECT_EQ(StateValues(D3DRS_FOGCOLOR), std::vector<DWORD>{0xFFC8FAC8u});
    EXPECT_EQ(StateValues(D3DRS_FOGTABLEMODE), std::vector<DWORD>{D3DFOG_NONE});
    EXPECT_EQ(StateValues(D3DRS_FOGVERTEXMODE), std::vector<DWORD>{D3DFOG_LINEAR});
    ASSERT_EQ(StateValues(D3DRS_FOGSTART).size(), 1u);
    EXPECT_EQ(FloatOf(StateValues(D3DRS_FOGSTART)[0]), 70.0f);
    ASSERT_EQ(StateValues(D3DRS_FOGEND).size(), 1u);
    EXPECT_EQ(FloatOf(StateValues(D3DRS_FOGEND)[0]), 220.0f);

    // The ambient glows' drift colour starts again.
    EXPECT_EQ(g_fDriftR, 0.4f);
    EXPECT_EQ(g_fDriftTargetG, 0.4f);
    EXPECT_EQ(g_fDriftB, 1.0f);
    EXPECT_EQ(g_fDriftTargetB, 1.0f);
}

TEST_F(DayNightTest, EachPhaseChoosesItsPresetLightMapAndSpecularLevel) {
    struct Case {
        int phase;
        int preset;
        DWORD lightMap;  // with the light-map option on
        float specular;
    };
    // In these cases phases 1 and 6 use preset 0, phases 2 and 3 use preset 1, and phases 4 and 5
    // use preset 2. The two night phases also turn off the light map and the specular level, while
    // the bump map stays on in every case.
    const Case cases[] = {{1, 0, 1, 1}, {2, 1, 1, 1}, {3, 1, 1, 1}, {4, 2, 0, 0}, {5, 2, 0, 0}, {6, 0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        Apply(1, c.phase);
        EXPECT_EQ(m_terrain->m_bUseLightMap, c.lightMap);
        EXPECT_EQ(m_terrain->m_bUseBumpMap, 1u);
        EXPECT_EQ(g_fLightSpecular, c.specular);
        EXPECT_EQ(g_SunLightTarget.Specular.r, c.specular);
        EXPECT_EQ(g_FillLightTarget.Specular.a, c.specular);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(g_vFogColorTarget[i], g_MapEnv[1].m_aPreset[c.preset].m_fFogColor[i]);
    }
    // With the option off no phase has the light map.
    g_bEnableLightMap = 0;
    Apply(1, 1);
    EXPECT_EQ(m_terrain->m_bUseLightMap, 0u);
}

TEST_F(DayNightTest, NightLightsKeepTheirSpecularUntilTheNextSteadyPhase) {
    Apply(1, 5);
    EXPECT_EQ(g_SunLight.Specular.g, 0.0f);
    // Towards day: the light map is on from the start, but the drawn lights keep 0 until a
    // steady phase sets them again.
    Apply(1, 6);
    EXPECT_EQ(m_terrain->m_bUseLightMap, 1u);
    EXPECT_EQ(g_SunLight.Specular.g, 0.0f);
    EXPECT_EQ(g_FillLight.Specular.g, 0.0f);
    // The target already holds the day specular of 1 even though the drawn light still has 0.
    EXPECT_EQ(g_SunLightTarget.Specular.g, 1.0f);
    Apply(1, 1);
    EXPECT_EQ(g_SunLight.Specular.g, 1.0f);
}

TEST_F(DayNightTest, ATransitionBlendsEveryColourOverItsWorldUpdates) {
    Apply(1, 1);  // day
    const D3DCOLORVALUE dayFillAmbient = g_FillLight.Ambient;
    d3d8::ClearRecording();
    Apply(1, 2);  // towards dusk

    // Nothing visible changes yet: no fog states, the packed colours and the backdrop wait.
    EXPECT_EQ(g_iPhaseSteps, DAY_PHASE_STEPS);
    EXPECT_TRUE(StateValues(D3DRS_FOGCOLOR).empty());
    EXPECT_TRUE(StateValues(D3DRS_FOGEND).empty());
    EXPECT_EQ(g_dwAmbientColor, 0xFF96C896u);
    ExpectBackdrop(0xFFC8FAC8u);
    EXPECT_EQ(g_vFogColor[0], 200.0f);
    // Each step is (target - current) / DAY_PHASE_STEPS, here 5400. Fog red goes from 200 to 220,
    // so 20/5400 per update; green goes from 250 to 185, so -65/5400.
    EXPECT_NEAR(g_vFogColorStep[0], 20.0 / 5400, 1e-9);
    EXPECT_NEAR(g_vFogColorStep[1], -65.0 / 5400, 1e-9);
    EXPECT_NEAR(g_MaterialDiffuseStep[2], (0.35 - 0.7) / 5400, 1e-9);
    EXPECT_NEAR(g_SunAmbientStep[0], (0.35 - 0.2) / 5400, 1e-9);
    // g_Material holds the dusk target, while g_CurrentMaterial keeps the day values until the
    // updates move it.
    ExpectColour(g_Material.Diffuse, 0.65f, 0.65f, 0.35f, 1, "target material");

    // Halfway the colours stand halfway, and the device, the backdrop and the terrain follow.
    d3d8::ClearRecording();
    // After 2700 of 5400 updates the fog stands halfway: red 200 + 10 = 210, green 250 - 32.5 =
    // 217.5, blue 200 - 40 = 160. Material blue goes from 0.7 toward 0.35 and is at 0.525.
    Steps(2700);
    EXPECT_EQ(g_iPhaseSteps, 2700);
    // (Single-precision sums drift by a few hundredths over 2,700 additions.)
    EXPECT_NEAR(g_vFogColor[0], 210.0f, 0.05f);
    EXPECT_NEAR(g_vFogColor[1], 217.5f, 0.05f);
    EXPECT_NEAR(g_vFogColor[2], 160.0f, 0.05f);
    EXPECT_NEAR(g_CurrentMaterial.Diffuse.b, 0.525f, 1e-4f);
    EXPECT_NEAR(g_SunLight.Diffuse.r, 0.65f, 1e-4f);
    EXPECT_NEAR(g_FillLight.Ambient.g, 0.225f, 1e-4f);
    const DWORD halfway = PackLightColor(g_vFogColor);
    // Packing always sets the alpha byte to FF, whatever the channels hold.
    EXPECT_EQ(halfway & 0xFF000000u, 0xFF000000u);
    EXPECT_EQ(g_dwFogColor, halfway);
    // Every update sets the fog colour on the device once, so 2700 updates leave 2700 records.
    EXPECT_EQ(StateValues(D3DRS_FOGCOLOR).size(), 2700u);
    EXPECT_EQ(StateValues(D3DRS_FOGCOLOR).back(), halfway);
    ExpectBackdrop(halfway);
    EXPECT_EQ(g_dwAmbientColor, PackLightColor(g_vAmbientColor));
    EXPECT_EQ(memcmp(&m_terrain->m_mtrlFloor, &g_CurrentMaterial, sizeof g_CurrentMaterial), 0);
    EXPECT_EQ(memcmp(&m_terrain->m_mtrlObject, &g_CurrentMaterial, sizeof g_CurrentMaterial), 0);

    // The last update lands on the targets; the fill light's ambient colour keeps its steps.
    Steps(2700);
    EXPECT_EQ(g_iPhaseSteps, 0);
    EXPECT_EQ(memcmp(&g_CurrentMaterial, &g_Material, sizeof g_Material), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g_vFogColor[i], g_vFogColorTarget[i]);
        EXPECT_EQ(g_vAmbientColor[i], g_vAmbientColorTarget[i]);
    }
    EXPECT_EQ(memcmp(&g_SunLight.Diffuse, &g_SunLightTarget.Diffuse, sizeof(D3DCOLORVALUE)), 0);
    EXPECT_EQ(memcmp(&g_SunLight.Ambient, &g_SunLightTarget.Ambient, sizeof(D3DCOLORVALUE)), 0);
    EXPECT_EQ(memcmp(&g_FillLight.Diffuse, &g_FillLightTarget.Diffuse, sizeof(D3DCOLORVALUE)), 0);
    ExpectColourNear(g_FillLight.Ambient, g_FillLightTarget.Ambient, 1e-4f, "fill ambient");
    // The fill ambient did move away from its day value, so its steps were applied.
    EXPECT_NE(memcmp(&g_FillLight.Ambient, &dayFillAmbient, sizeof dayFillAmbient), 0);

    // Once done, further updates change nothing.
    const D3DMATERIAL8 done = g_CurrentMaterial;
    d3d8::ClearRecording();
    Steps(3);
    EXPECT_EQ(g_iPhaseSteps, 0);
    EXPECT_EQ(memcmp(&g_CurrentMaterial, &done, sizeof done), 0);
    EXPECT_TRUE(StateValues(D3DRS_FOGCOLOR).empty());
}

TEST_F(DayNightTest, EachTransitionStepHandsTheTerrainTheMaterialOnScreen) {
    Apply(1, 1);
    const D3DMATERIAL8 day = m_terrain->m_mtrlFloor;
    // Phase 4 starts a night transition; a single update is enough to show the terrain receiving
    // the material currently on screen.
    Apply(1, 4);  // towards night
    StepDayNightTransition();
    EXPECT_NE(memcmp(&g_CurrentMaterial, &day, sizeof day), 0);
    EXPECT_EQ(memcmp(&m_terrain->m_mtrlFloor, &g_CurrentMaterial, sizeof day), 0);
    EXPECT_EQ(memcmp(&m_terrain->m_mtrlObject, &g_CurrentMaterial, sizeof day), 0);
    EXPECT_EQ(g_dwFogColor, PackLightColor(g_vFogColor));
}

TEST_F(DayNightTest, RepeatingATransitionRestartsItFromTheColoursOnScreen) {
    Apply(1, 1);
    Apply(1, 2);
    Steps(1000);
    const float fogRed = g_vFogColor[0];
    // Applying the same transition again resets the counter to the full length. The steps are
    // recomputed from the current colour: after 1000 updates red is about 203.7, so the new step
    // is (220 - 203.7)/5400.
    Apply(1, 2);
    EXPECT_EQ(g_iPhaseSteps, DAY_PHASE_STEPS);
    EXPECT_EQ(g_vFogColor[0], fogRed);
    EXPECT_NEAR(g_vFogColorStep[0], (220.0 - fogRed) / 5400, 1e-7);
}

TEST_F(DayNightTest, AMapWithOneLightBlendsWithNothingToChange) {
    Apply(5, 1);
    const D3DMATERIAL8 steady = g_CurrentMaterial;
    const DWORD fog = g_dwFogColor;
    // Map 5's presets are identical, so every step is zero. The counter still runs the full 5400
    // updates (2000 + 3400) while the material and fog stay put.
    Apply(5, 2);
    EXPECT_EQ(g_iPhaseSteps, DAY_PHASE_STEPS);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g_MaterialAmbientStep[i], 0.0f);
        EXPECT_EQ(g_SunDiffuseStep[i], 0.0f);
        EXPECT_EQ(g_FillAmbientStep[i], 0.0f);
    }
    Steps(2000);
    EXPECT_EQ(memcmp(&g_CurrentMaterial, &steady, sizeof steady), 0);
    EXPECT_EQ(g_dwFogColor, fog);
    Steps(3400);
    EXPECT_EQ(g_iPhaseSteps, 0);
    EXPECT_EQ(memcmp(&g_CurrentMaterial, &steady, sizeof steady), 0);
}

TEST_F(DayNightTest, AMapChangeInATransitionKeepsTheFogDistancesItFinds) {
    Apply(1, 1);  // 70 / 220
    // A transition keeps map 1's distances of 70 and 220 even after switching to map 2. Only the
    // fog colour target comes from map 2's dusk preset.
    Apply(2, 2);
    EXPECT_EQ(g_fFogStart, 70.0f);
    EXPECT_EQ(g_fViewDistance, 220.0f);
    EXPECT_EQ(m_terrain->m_fViewDistance, 220.0f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g_vFogColorTarget[i], g_MapEnv[2].m_aPreset[1].m_fFogColor[i]);
    // A steady phase takes the new map's distances.
    Apply(2, 3);
    EXPECT_EQ(g_fFogStart, 160.0f);
    EXPECT_EQ(g_fViewDistance, 200.0f);
}

TEST_F(DayNightTest, AWorldEnteredInATransitionStillHasAViewDistance) {
    // Nothing applied yet: keeping the distances it finds would leave a view distance of 0.
    Apply(1, 4);
    EXPECT_EQ(g_fFogStart, 70.0f);
    EXPECT_EQ(g_fViewDistance, 220.0f);
    EXPECT_EQ(m_terrain->m_fViewDistance, 220.0f);
    ASSERT_EQ(StateValues(D3DRS_FOGEND).size(), 1u);
    EXPECT_EQ(FloatOf(StateValues(D3DRS_FOGEND)[0]), 220.0f);
    EXPECT_EQ(g_iPhaseSteps, DAY_PHASE_STEPS);
}

TEST_F(DayNightTest, LowPerformanceEndsTheFogAt120OnEveryMapBut25) {
    g_bEnableLowPerformance = 1;
    // With low performance on, the fog start comes from each row's low start, and the view
    // distance is 120 on every map except 25, which uses 140.
    for (int map = 0; map < MAP_ENV_COUNT; ++map) {
        Apply(map, 1);
        EXPECT_EQ(g_fViewDistance, map == 25 ? 140.0f : 120.0f) << "map " << map;
        EXPECT_EQ(g_fFogStart, g_MapEnv[map].m_fFogStartLow) << "map " << map;
    }
}

TEST_F(DayNightTest, AMapNumberWithoutARowChangesNothing) {
    // Map numbers below the table, at its end, and far past it leave the lighting not ready and
    // send no command to the device.
    for (int map : {-1, MAP_ENV_COUNT, 255}) {
        Apply(map, 1);
        EXPECT_EQ(g_bLightingReady, 0) << map;
    }
    EXPECT_TRUE(d3d8::RecordedCommands().empty());
}

TEST(DayNightTable, MapsThatShareALightHaveTheSameRow) {
    // Maps 3, 9, 18 and 61 share map 1's whole row, fog distances included.
    for (int map : {3, 9, 18, 61})
        EXPECT_EQ(memcmp(&g_MapEnv[map], &g_MapEnv[1], sizeof(MapEnv)), 0) << "map " << map;
    EXPECT_EQ(memcmp(&g_MapEnv[6], &g_MapEnv[5], sizeof(MapEnv)), 0);
    // Map 2's night preset is byte-for-byte map 5's day preset.
    EXPECT_TRUE(SamePreset(g_MapEnv[2].m_aPreset[2], g_MapEnv[5].m_aPreset[0]));
    const float dusk[3] = {220, 185, 120};
    EXPECT_EQ(memcmp(g_MapEnv[1].m_aPreset[1].m_fFogColor, dusk, sizeof dusk), 0);
    const float night[4] = {0.15f, 0.15f, 0.2f, 1};
    EXPECT_EQ(memcmp(g_MapEnv[1].m_aPreset[2].m_fFillAmbient, night, sizeof night), 0);
}

TEST(DayNightTable, FortyMapsKeepOneLightAllDay) {
    const int steady[] = {5,  6,  7,  16, 30, 35, 36, 37, 38, 39, 40, 41, 42, 51, 52, 53, 54, 55, 56, 57,
                          59, 60, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 77, 78, 79, 80};
    // Guards the hand-written list against a missing or extra entry.
    ASSERT_EQ(sizeof steady / sizeof steady[0], 40u);
    for (int map = 0; map < MAP_ENV_COUNT; ++map) {
        const MapEnv& row = g_MapEnv[map];
        // The check runs both ways: a map whose three presets match must be on the list, and every
        // listed map must have matching presets.
        bool keepsOne = SamePreset(row.m_aPreset[0], row.m_aPreset[1]) && SamePreset(row.m_aPreset[1], row.m_aPreset[2]);
        bool listed = std::find(std::begin(steady), std::end(steady), map) != std::end(steady);
        EXPECT_EQ(keepsOne, listed) << "map " << map;
    }
}

TEST(DayNightTable, FogDistancesByGroup) {
    struct Case {
        int map;
        float lowStart, lowEnd, start, end;
    };
    // Each case gives low-performance start and end, then normal start and end. Low performance
    // ends at 120 everywhere here except map 25, where it ends at 140.
    const Case cases[] = {
        {0, 70, 120, 100, 160},  {49, 70, 120, 100, 160}, {11, 70, 120, 70, 220},  {61, 70, 120, 70, 220},
        {4, 90, 120, 160, 200},  {76, 90, 120, 160, 200}, {68, 90, 120, 160, 200}, {7, 80, 120, 80, 160},
        {46, 90, 120, 100, 120}, {25, 100, 140, 100, 200}, {28, 90, 120, 110, 120}, {39, 90, 120, 200, 240},
        {56, 90, 120, 320, 400}, {40, 90, 120, 320, 400}, {42, 20, 120, 20, 160},  {60, 90, 120, 100, 280},
        {69, 90, 120, 90, 200},  {74, 90, 120, 90, 120},  {75, 40, 120, 80, 280},  {77, 40, 120, 80, 200},
        {80, 70, 120, 70, 120},
    };
    for (const Case& c : cases) {
        const MapEnv& row = g_MapEnv[c.map];
        EXPECT_EQ(row.m_fFogStartLow, c.lowStart) << "map " << c.map;
        EXPECT_EQ(row.m_fFogEndLow, c.lowEnd) << "map " << c.map;
        EXPECT_EQ(row.m_fFogStart, c.start) << "map " << c.map;
        EXPECT_EQ(row.m_fFogEnd, c.end) << "map " << c.map;
    }
}

TEST(DayNightColour, PackingTruncatesAndHoldsEachChannelToAByte) {
    struct Case {
        float rgb[3];
        DWORD packed;
    };
    // Channels are truncated, not rounded: 199.99 packs as C7 (199) and 254.999 as FE (254). Alpha
    // is always FF.
    const Case cases[] = {
        {{199.99f, 0.0f, 255.0f}, 0xFFC700FFu},
        {{1.5f, 2.99f, 128.0f}, 0xFF010280u},
        // Past the scale a channel stays in its byte rather than wrapping or spilling.
        {{-1.5f, 256.5f, 300.0f}, 0xFF00FFFFu},
        {{NAN, -0.0f, 254.999f}, 0xFF0000FEu},
    };
    // std::hex changes only how the expected value is printed on failure.
    for (const Case& c : cases) EXPECT_EQ(PackLightColor(c.rgb), c.packed) << std::hex << c.packed;
}

TEST(DayNightPhase, TheServersPhaseLeadsToTheClientsPhase) {
    struct Case {
        int current;
        DWORD server;
        int next;
    };
    // Each case gives the current phase, the server's value and the expected next phase.
    // Out-of-range server values (9, 0xFFFFFFFF) lead to phase 1 in these cases. From steady phase
    // 1 the server's 3 leads to transition 2 and its 5 leads to 4; from 3, the server's 1 leads to
    // 6. Transitions 2 and 6 already under way stay as they are.
    const Case cases[] = {
        {3, 3, 3}, {1, 3, 2}, {2, 4, 2}, {4, 0, 1}, {2, 9, 1}, {6, 0xFFFFFFFFu, 1},
        {1, 1, 1}, {3, 1, 6}, {6, 1, 6}, {1, 5, 4}, {5, 5, 5}, {6, 2, 6}, {2, 2, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextDayPhase(c.current, c.server), c.next) << c.current << " given " << c.server;
}

}  // namespace
