// The day and night of the map environment: the maps' fog and colour presets, and the routine
// that applies a day phase to the current map.
#include "effects/DayNight.h"

#include <string.h>

#include "common/Settings.h"
#include "effects/MapAmbient.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Terrain.h"
#include "world/MapState.h"

// Fog, ambient, material ambient and diffuse, sun ambient and diffuse, fill ambient and diffuse.
// The forest day, dusk and night presets and the machine preset are the world's own; the others
// give each kind of place a light of its own.
static constexpr MapEnvPreset kForestDay = {
    {200, 250, 200}, {150, 200, 150}, {0.3f, 0.5f, 0.3f, 1}, {0.7f, 1, 0.7f, 1},
    {0.2f, 0.2f, 0.2f, 1}, {0.7f, 0.7f, 0.7f, 1}, {0.2f, 0.2f, 0.2f, 1}, {0.7f, 0.7f, 0.7f, 1}};
// A thin fog under a clear sky: a pale grey fog and an even white light, which leaves the
// ground its own colours.
static constexpr MapEnvPreset kThinFogDay = {
    {205, 210, 215}, {170, 170, 170}, {0.4f, 0.4f, 0.4f, 1}, {0.85f, 0.85f, 0.85f, 1},
    {0.2f, 0.2f, 0.2f, 1}, {0.7f, 0.7f, 0.7f, 1}, {0.2f, 0.2f, 0.2f, 1}, {0.7f, 0.7f, 0.7f, 1}};
static constexpr MapEnvPreset kForestDusk = {
    {220, 185, 120}, {175, 175, 145}, {0.45f, 0.55f, 0.25f, 1}, {0.65f, 0.65f, 0.35f, 1},
    {0.35f, 0.25f, 0.15f, 1}, {0.6f, 0.5f, 0.3f, 1}, {0.35f, 0.25f, 0.15f, 1}, {0.6f, 0.5f, 0.3f, 1}};
static constexpr MapEnvPreset kForestNight = {
    {80, 90, 130}, {70, 80, 140}, {0.23f, 0.27f, 0.11f, 1}, {0.43f, 0.47f, 0.53f, 1},
    {0.15f, 0.15f, 0.11f, 1}, {0.35f, 0.35f, 0.45f, 1}, {0.15f, 0.15f, 0.2f, 1}, {0.35f, 0.35f, 0.45f, 1}};
static constexpr MapEnvPreset kMachine = {
    {120, 120, 210}, {105, 105, 225}, {0.375f, 0.375f, 0.195f, 1}, {0.675f, 0.675f, 0.825f, 1},
    {0.225f, 0.225f, 0.165f, 1}, {0.525f, 0.525f, 0.675f, 1}, {0.225f, 0.225f, 0.3f, 1}, {0.525f, 0.525f, 0.675f, 1}};
static constexpr MapEnvPreset kWaterDay = {
    {190, 220, 250}, {150, 180, 210}, {0.3f, 0.4f, 0.5f, 1}, {0.7f, 0.85f, 1, 1},
    {0.2f, 0.2f, 0.2f, 1}, {0.7f, 0.7f, 0.7f, 1}, {0.2f, 0.2f, 0.2f, 1}, {0.7f, 0.7f, 0.7f, 1}};
static constexpr MapEnvPreset kVillageDay = {
    {230, 225, 205}, {185, 180, 160}, {0.4f, 0.4f, 0.35f, 1}, {0.85f, 0.85f, 0.8f, 1},
    {0.2f, 0.2f, 0.2f, 1}, {0.7f, 0.7f, 0.7f, 1}, {0.2f, 0.2f, 0.2f, 1}, {0.7f, 0.7f, 0.7f, 1}};
static constexpr MapEnvPreset kGloomDay = {
    {150, 135, 150}, {125, 110, 130}, {0.3f, 0.25f, 0.3f, 1}, {0.6f, 0.55f, 0.6f, 1},
    {0.2f, 0.15f, 0.2f, 1}, {0.55f, 0.5f, 0.55f, 1}, {0.2f, 0.15f, 0.2f, 1}, {0.55f, 0.5f, 0.55f, 1}};
static constexpr MapEnvPreset kSpirit = {
    {170, 220, 210}, {140, 190, 190}, {0.3f, 0.45f, 0.45f, 1}, {0.7f, 0.95f, 0.9f, 1},
    {0.2f, 0.2f, 0.2f, 1}, {0.7f, 0.7f, 0.7f, 1}, {0.2f, 0.2f, 0.2f, 1}, {0.7f, 0.7f, 0.7f, 1}};
static constexpr MapEnvPreset kSky = {
    {175, 205, 250}, {160, 180, 220}, {0.35f, 0.4f, 0.5f, 1}, {0.8f, 0.85f, 1, 1},
    {0.25f, 0.25f, 0.3f, 1}, {0.75f, 0.75f, 0.85f, 1}, {0.25f, 0.25f, 0.3f, 1}, {0.75f, 0.75f, 0.85f, 1}};
static constexpr MapEnvPreset kSea = {
    {80, 120, 190}, {100, 130, 200}, {0.3f, 0.35f, 0.45f, 1}, {0.6f, 0.7f, 0.9f, 1},
    {0.2f, 0.2f, 0.25f, 1}, {0.55f, 0.6f, 0.75f, 1}, {0.2f, 0.2f, 0.25f, 1}, {0.55f, 0.6f, 0.75f, 1}};
static constexpr MapEnvPreset kDesert = {
    {235, 205, 150}, {200, 180, 140}, {0.45f, 0.4f, 0.3f, 1}, {0.9f, 0.8f, 0.6f, 1},
    {0.25f, 0.2f, 0.15f, 1}, {0.75f, 0.65f, 0.5f, 1}, {0.25f, 0.2f, 0.15f, 1}, {0.75f, 0.65f, 0.5f, 1}};
static constexpr MapEnvPreset kTemple = {
    {60, 55, 70}, {90, 80, 100}, {0.25f, 0.22f, 0.28f, 1}, {0.5f, 0.45f, 0.55f, 1},
    {0.15f, 0.12f, 0.15f, 1}, {0.45f, 0.4f, 0.5f, 1}, {0.15f, 0.12f, 0.15f, 1}, {0.45f, 0.4f, 0.5f, 1}};
static constexpr MapEnvPreset kDarkWater = {
    {50, 60, 80}, {70, 75, 100}, {0.22f, 0.24f, 0.3f, 1}, {0.45f, 0.5f, 0.6f, 1},
    {0.12f, 0.12f, 0.15f, 1}, {0.4f, 0.4f, 0.5f, 1}, {0.12f, 0.12f, 0.15f, 1}, {0.4f, 0.4f, 0.5f, 1}};
static constexpr MapEnvPreset kDream = {
    {240, 200, 230}, {210, 180, 210}, {0.45f, 0.35f, 0.45f, 1}, {0.9f, 0.8f, 0.9f, 1},
    {0.25f, 0.2f, 0.25f, 1}, {0.75f, 0.65f, 0.75f, 1}, {0.25f, 0.2f, 0.25f, 1}, {0.75f, 0.65f, 0.75f, 1}};
static constexpr MapEnvPreset kDemonCity = {
    {90, 60, 110}, {110, 80, 140}, {0.3f, 0.2f, 0.35f, 1}, {0.55f, 0.45f, 0.65f, 1},
    {0.15f, 0.1f, 0.2f, 1}, {0.45f, 0.35f, 0.55f, 1}, {0.15f, 0.1f, 0.2f, 1}, {0.45f, 0.35f, 0.55f, 1}};
static constexpr MapEnvPreset kStorm = {
    {130, 135, 145}, {120, 125, 140}, {0.3f, 0.3f, 0.33f, 1}, {0.6f, 0.62f, 0.68f, 1},
    {0.18f, 0.18f, 0.2f, 1}, {0.5f, 0.5f, 0.55f, 1}, {0.18f, 0.18f, 0.2f, 1}, {0.5f, 0.5f, 0.55f, 1}};
static constexpr MapEnvPreset kMist = {
    {150, 175, 215}, {130, 150, 200}, {0.3f, 0.35f, 0.45f, 1}, {0.65f, 0.72f, 0.9f, 1},
    {0.2f, 0.2f, 0.25f, 1}, {0.6f, 0.62f, 0.75f, 1}, {0.2f, 0.2f, 0.25f, 1}, {0.6f, 0.62f, 0.75f, 1}};
static constexpr MapEnvPreset kEmerald = {
    {120, 210, 160}, {110, 190, 150}, {0.25f, 0.45f, 0.35f, 1}, {0.6f, 0.95f, 0.75f, 1},
    {0.18f, 0.25f, 0.2f, 1}, {0.55f, 0.75f, 0.6f, 1}, {0.18f, 0.25f, 0.2f, 1}, {0.55f, 0.75f, 0.6f, 1}};
static constexpr MapEnvPreset kBlood = {
    {170, 60, 50}, {160, 80, 70}, {0.45f, 0.2f, 0.18f, 1}, {0.85f, 0.45f, 0.4f, 1},
    {0.25f, 0.1f, 0.1f, 1}, {0.7f, 0.4f, 0.35f, 1}, {0.25f, 0.1f, 0.1f, 1}, {0.7f, 0.4f, 0.35f, 1}};

// Fog start and end in low-performance mode, fog start and end otherwise, day, dusk and night.
const MapEnv g_MapEnv[MAP_ENV_COUNT] = {
    {70, 120, 100, 160, {kVillageDay, kForestDusk, kForestNight}},  // 0 GMRoom
    {70, 120, 70, 220, {kForestDay, kForestDusk, kForestNight}},  // 1 BeetleForest
    {90, 120, 160, 200, {kWaterDay, kForestDusk, kMachine}},  // 2 WildLake
    {70, 120, 70, 220, {kForestDay, kForestDusk, kForestNight}},  // 3 Beetlekingdom
    {90, 120, 160, 200, {kForestDay, kForestDusk, kForestNight}},  // 4 IllusionOfRavine
    {90, 120, 160, 200, {kMachine, kMachine, kMachine}},  // 5 MachineParadise
    {90, 120, 160, 200, {kMachine, kMachine, kMachine}},  // 6 NeverNightTechnologyCastle
    {80, 120, 80, 160, {kDesert, kDesert, kDesert}},  // 7 GoldDesert
    {90, 120, 160, 200, {kVillageDay, kForestDusk, kForestNight}},  // 8 EastIllusionOfVillage
    {70, 120, 70, 220, {kForestDay, kForestDusk, kForestNight}},  // 9 ElfKingdom
    {70, 120, 100, 160, {kVillageDay, kForestDusk, kForestNight}},  // 10 AtoneOfTown
    {70, 120, 70, 220, {kForestDay, kForestDusk, kForestNight}},  // 11 HugeStone
    {90, 120, 160, 200, {kGloomDay, kForestDusk, kForestNight}},  // 12 DemonForest
    {90, 120, 160, 200, {kVillageDay, kForestDusk, kForestNight}},  // 13 WestIllusionOfVillage
    {90, 120, 160, 200, {kVillageDay, kForestDusk, kForestNight}},  // 14 HolyAngelVillage
    {90, 120, 100, 120, {kForestDay, kForestDusk, kForestNight}},  // 15 MysterySpiritMountain
    {90, 120, 160, 200, {kTemple, kTemple, kTemple}},  // 16 BlackTemple
    {70, 120, 100, 160, {kForestDay, kForestDusk, kForestNight}},  // 17 WormOfForest
    {70, 120, 70, 220, {kForestDay, kForestDusk, kForestNight}},  // 18 BeetleAlpine
    {90, 120, 160, 200, {kVillageDay, kForestDusk, kForestNight}},  // 19 ChristmasVillage
    {90, 120, 160, 200, {kWaterDay, kForestDusk, kMachine}},  // 20 SunkenPirateShip
    {90, 120, 160, 200, {kForestDay, kForestDusk, kForestNight}},  // 21 DaybreakOfForest
    {90, 120, 160, 200, {kVillageDay, kForestDusk, kForestNight}},  // 22 DawnOfVillage
    {90, 120, 160, 200, {kForestDay, kForestDusk, kForestNight}},  // 23 HabyToyRavine
    {90, 120, 160, 200, {kForestDay, kForestDusk, kForestNight}},  // 24 WildstormOfRavine
    {100, 140, 100, 200, {kSpirit, kForestDusk, kForestNight}},  // 25 SpiritHomeland
    {90, 120, 160, 200, {kGloomDay, kForestDusk, kForestNight}},  // 26 PlaceOfDevilSeal
    {90, 120, 160, 200, {kGloomDay, kForestDusk, kForestNight}},  // 27 AbandonVillage
    {90, 120, 110, 120, {kSky, kForestDusk, kForestNight}},  // 28 SkyTemple
    {90, 120, 160, 200, {kForestDay, kForestDusk, kForestNight}},  // 29 MagicCrystal
    {90, 120, 160, 200, {kForestDay, kForestDay, kForestDay}},  // 30 WindGrassland
    {90, 120, 160, 200, {kForestDay, kForestDusk, kForestNight}},  // 31 SunshineForest
    {90, 120, 160, 200, {kThinFogDay, kForestDusk, kForestNight}},  // 32 ThinFogForest
    {90, 120, 160, 200, {kWaterDay, kForestDusk, kMachine}},  // 33 LifeOfLake
    {90, 120, 160, 200, {kWaterDay, kForestDusk, kMachine}},  // 34 WhiteSandBeach
    {90, 120, 200, 240, {kSky, kSky, kSky}},  // 35 SkyArena01
    {90, 120, 320, 400, {kSky, kSky, kSky}},  // 36 SkyArena02
    {90, 120, 320, 400, {kSky, kSky, kSky}},  // 37 SkyArena03
    {90, 120, 320, 400, {kSky, kSky, kSky}},  // 38 SkyArena04
    {90, 120, 200, 240, {kSea, kSea, kSea}},  // 39 MagicSea01
    {90, 120, 320, 400, {kSea, kSea, kSea}},  // 40 MagicSea02
    {20, 120, 20, 160, {kForestNight, kForestNight, kForestNight}},  // 41 DNWormOfForest
    {20, 120, 20, 160, {kForestNight, kForestNight, kForestNight}},  // 42 DNSunshineForest
    {90, 120, 160, 200, {kForestDay, kForestDusk, kForestNight}},  // 43 FeuForest
    {90, 120, 160, 200, {kForestDay, kForestDusk, kForestNight}},  // 44 HeinForest
    {90, 120, 160, 200, {kForestDay, kForestDusk, kForestNight}},  // 45 KaugaraguForest
    {90, 120, 100, 120, {kForestDay, kForestDusk, kForestNight}},  // 46 IsyumeGrassland
    {90, 120, 160, 200, {kWaterDay, kForestDusk, kMachine}},  // 47 HomerzuCoast
    {90, 120, 160, 200, {kForestDay, kForestDusk, kForestNight}},  // 48 WikiriForest
    {70, 120, 100, 160, {kForestDay, kForestDusk, kForestNight}},  // 49 SeperegiForest
    {90, 120, 160, 200, {kForestDay, kForestDusk, kForestNight}},  // 50 GastaruForest
    {90, 120, 320, 400, {kSea, kSea, kSea}},  // 51 MaficSea03
    {90, 120, 320, 400, {kSea, kSea, kSea}},  // 52 MagicSea04
    {90, 120, 320, 400, {kSea, kSea, kSea}},  // 53 MagicSea05
    {90, 120, 320, 400, {kSea, kSea, kSea}},  // 54 MagicSea06
    {90, 120, 320, 400, {kSky, kSky, kSky}},  // 55 SkyArena05
    {90, 120, 320, 400, {kSky, kSky, kSky}},  // 56 SkyArena06
    {90, 120, 160, 200, {kDarkWater, kDarkWater, kDarkWater}},  // 57 DemonLake
    {90, 120, 160, 200, {kVillageDay, kForestDusk, kForestNight}},  // 58 ForgoCity
    {90, 120, 160, 200, {kDarkWater, kDarkWater, kDarkWater}},  // 59 DarkLake
    {90, 120, 100, 280, {kSky, kSky, kSky}},  // 60 WindTower
    {70, 120, 70, 220, {kForestDay, kForestDusk, kForestNight}},  // 61 DawnSanctuary
    {90, 120, 160, 200, {kDarkWater, kDarkWater, kDarkWater}},  // 62 DarkLifeOfLake
    {90, 120, 160, 200, {kDarkWater, kDarkWater, kDarkWater}},  // 63 DarkSunkenPirateShip
    {90, 120, 160, 200, {kDream, kDream, kDream}},  // 64 DreamGarden
    {90, 120, 160, 200, {kDemonCity, kDemonCity, kDemonCity}},  // 65 NightDemonCityS
    {90, 120, 160, 200, {kDemonCity, kDemonCity, kDemonCity}},  // 66 NightDemonCityB
    {90, 120, 160, 200, {kDemonCity, kDemonCity, kDemonCity}},  // 67 NightDemonCityE
    {90, 120, 160, 200, {kDemonCity, kDemonCity, kDemonCity}},  // 68 NightDemonCityH
    {90, 120, 90, 200, {kForestDay, kForestDay, kForestDay}},  // 69 ElfForest
    {90, 120, 160, 200, {kSpirit, kSpirit, kSpirit}},  // 70 SpiritHomeland
    {90, 120, 160, 200, {kSea, kSea, kSea}},  // 71 BlueSea
    {90, 120, 160, 200, {kDesert, kDesert, kDesert}},  // 72 Rampage
    {90, 120, 160, 200, {kDesert, kDesert, kDesert}},  // 73 WildLand
    {90, 120, 90, 120, {kForestNight, kForestNight, kForestNight}},  // 74 StarLake
    {40, 120, 80, 280, {kStorm, kStorm, kStorm}},  // 75 StormLake
    {90, 120, 160, 200, {kVillageDay, kForestDusk, kForestNight}},  // 76 RoyalTourney
    {40, 120, 80, 200, {kMist, kMist, kMist}},  // 77 BlueMist
    {70, 120, 70, 120, {kEmerald, kEmerald, kEmerald}},  // 78 EmeraldLight
    {70, 120, 70, 120, {kBlood, kBlood, kBlood}},  // 79 BloodRedFog
    {70, 120, 70, 120, {kVillageDay, kVillageDay, kVillageDay}},  // 80 RainbowSanctuary
};

float g_fFogStart;
float g_fViewDistance;
float g_fLightSpecular;
int g_bLightingReady;

// The blend factor of the fog and ambient colours, 1 / DAY_PHASE_STEPS in double precision.
static const double kColourStepFactor = 0.000185185185;

static void SetColour(D3DCOLORVALUE* pColour, const float* pf) {
    pColour->r = pf[0];
    pColour->g = pf[1];
    pColour->b = pf[2];
    pColour->a = pf[3];
}

static void ColourStep(float* pfStep, const D3DCOLORVALUE& target, const D3DCOLORVALUE& current) {
    pfStep[0] = (target.r - current.r) / DAY_PHASE_STEPS;
    pfStep[1] = (target.g - current.g) / DAY_PHASE_STEPS;
    pfStep[2] = (target.b - current.b) / DAY_PHASE_STEPS;
    pfStep[3] = (target.a - current.a) / DAY_PHASE_STEPS;
}

// The world material of a preset: its ambient and diffuse reflectances, white specular, power 30.
static void FillMaterial(D3DMATERIAL8* pMaterial, const MapEnvPreset& preset) {
    memset(pMaterial, 0, sizeof *pMaterial);
    SetColour(&pMaterial->Ambient, preset.m_fMaterialAmbient);
    SetColour(&pMaterial->Diffuse, preset.m_fMaterialDiffuse);
    pMaterial->Specular.r = pMaterial->Specular.g = pMaterial->Specular.b = pMaterial->Specular.a = 1.0f;
    pMaterial->Power = 30.0f;
}

// A directional light with the preset's colours, the specular level on all four components.
static void FillLight(D3DLIGHT8* pLight, const float* pfAmbient, const float* pfDiffuse, float fSpecular, float fX,
                      float fY, float fZ) {
    memset(pLight, 0, sizeof *pLight);
    pLight->Type = D3DLIGHT_DIRECTIONAL;
    SetColour(&pLight->Ambient, pfAmbient);
    SetColour(&pLight->Diffuse, pfDiffuse);
    pLight->Specular.r = pLight->Specular.g = pLight->Specular.b = pLight->Specular.a = fSpecular;
    D3DXVECTOR3 direction(fX, fY, fZ);
    D3DXVec3Normalize(&direction, &direction);
    pLight->Direction = direction;
}

static void FillSun(D3DLIGHT8* pLight, const MapEnvPreset& preset) {
    FillLight(pLight, preset.m_fSunAmbient, preset.m_fSunDiffuse, g_fLightSpecular, 0.0f, 0.0f, -1.0f);
}

static void FillFill(D3DLIGHT8* pLight, const MapEnvPreset& preset) {
    FillLight(pLight, preset.m_fFillAmbient, preset.m_fFillDiffuse, g_fLightSpecular, -1.0f, 1.0f, -1.0f);
}

// The map's fog distances by the performance mode.
static void SelectFogDistances(const MapEnv& row) {
    if (g_bEnableLowPerformance == 1) {
        g_fFogStart = row.m_fFogStartLow;
        g_fViewDistance = row.m_fFogEndLow;
    } else {
        g_fFogStart = row.m_fFogStart;
        g_fViewDistance = row.m_fFogEnd;
    }
}

// The linear vertex fog between the fog start and the view distance (given as float bits).
static void SetFogDistanceStates() {
    if (g_pd3dDevice == NULL) return;
    g_pd3dDevice->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    g_pd3dDevice->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    DWORD dwBits;
    memcpy(&dwBits, &g_fFogStart, sizeof dwBits);
    g_pd3dDevice->SetRenderState(D3DRS_FOGSTART, dwBits);
    memcpy(&dwBits, &g_fViewDistance, sizeof dwBits);
    g_pd3dDevice->SetRenderState(D3DRS_FOGEND, dwBits);
}

void SetupDayNightLighting() {
    // The map number indexes the table; one without a row has no environment to apply.
    if (g_iMapNo < 0 || g_iMapNo >= MAP_ENV_COUNT) return;
    const MapEnv& row = g_MapEnv[g_iMapNo];
    int iPhase = (g_iDayPhase >= 1 && g_iDayPhase <= 6) ? g_iDayPhase : 1;
    static const int aiPreset[7] = {0, 0, 1, 1, 2, 2, 0};
    const MapEnvPreset& preset = row.m_aPreset[aiPreset[iPhase]];
    int bNight = iPhase == 4 || iPhase == 5;

    // 1. Ready, and the packed fog colour cleared until it is packed again.
    g_bLightingReady = 1;
    g_dwFogColor = 0;

    // The specular level and the light map by the phase.
    g_fLightSpecular = bNight ? 0.0f : 1.0f;
    if (g_pTerrain != NULL) g_pTerrain->SetRenderOptions(bNight ? 0 : g_bEnableLightMap, g_bEnableBumpMap);

    if (iPhase % 2 == 1) {
        // 2. A steady phase takes the preset at once.
        SelectFogDistances(row);
        g_iPhaseSteps = 0;
        for (int i = 0; i < 3; ++i) {
            g_vFogColor[i] = g_vFogColorTarget[i] = preset.m_fFogColor[i];
            g_vAmbientColor[i] = g_vAmbientColorTarget[i] = preset.m_fAmbientColor[i];
            g_vFogColorStep[i] = g_vAmbientColorStep[i] = 0.0f;
        }
        memset(g_MaterialAmbientStep, 0, sizeof g_MaterialAmbientStep);
        memset(g_MaterialDiffuseStep, 0, sizeof g_MaterialDiffuseStep);
        memset(g_SunAmbientStep, 0, sizeof g_SunAmbientStep);
        memset(g_SunDiffuseStep, 0, sizeof g_SunDiffuseStep);
        memset(g_FillAmbientStep, 0, sizeof g_FillAmbientStep);
        memset(g_FillDiffuseStep, 0, sizeof g_FillDiffuseStep);
        FillMaterial(&g_Material, preset);
        g_CurrentMaterial = g_Material;
        FillSun(&g_SunLight, preset);
        g_SunLightTarget = g_SunLight;
        FillFill(&g_FillLight, preset);
        g_FillLightTarget = g_FillLight;
        g_dwFogColor = PackLightColor(g_vFogColor);
        g_dwAmbientColor = PackLightColor(g_vAmbientColor);
        ColourBackdrop(g_dwFogColor);
        if (g_pd3dDevice != NULL) g_pd3dDevice->SetRenderState(D3DRS_FOGCOLOR, g_dwFogColor);
        SetFogDistanceStates();
        g_fDriftR = g_fDriftTargetR = 0.4f;
        g_fDriftG = g_fDriftTargetG = 0.4f;
        g_fDriftB = g_fDriftTargetB = 1.0f;
    } else {
        // 3. A transition phase blends from the colours on screen toward the preset. It keeps
        // the fog distances it finds, unless none were ever set: a world entered in the middle
        // of a transition would otherwise see nothing beyond distance 0.
        if (!(g_fViewDistance > 0.0f)) {
            SelectFogDistances(row);
            SetFogDistanceStates();
        }
        g_iPhaseSteps = DAY_PHASE_STEPS;
        for (int i = 0; i < 3; ++i) {
            g_vFogColorTarget[i] = preset.m_fFogColor[i];
            g_vFogColorStep[i] = static_cast<float>((g_vFogColorTarget[i] - g_vFogColor[i]) * kColourStepFactor);
            g_vAmbientColorTarget[i] = preset.m_fAmbientColor[i];
            g_vAmbientColorStep[i] =
                static_cast<float>((g_vAmbientColorTarget[i] - g_vAmbientColor[i]) * kColourStepFactor);
        }
        FillMaterial(&g_Material, preset);
        ColourStep(g_MaterialAmbientStep, g_Material.Ambient, g_CurrentMaterial.Ambient);
        ColourStep(g_MaterialDiffuseStep, g_Material.Diffuse, g_CurrentMaterial.Diffuse);
        FillSun(&g_SunLightTarget, preset);
        ColourStep(g_SunAmbientStep, g_SunLightTarget.Ambient, g_SunLight.Ambient);
        ColourStep(g_SunDiffuseStep, g_SunLightTarget.Diffuse, g_SunLight.Diffuse);
        FillFill(&g_FillLightTarget, preset);
        ColourStep(g_FillAmbientStep, g_FillLightTarget.Ambient, g_FillLight.Ambient);
        ColourStep(g_FillDiffuseStep, g_FillLightTarget.Diffuse, g_FillLight.Diffuse);
    }

    // 4. The terrain's distances and material.
    if (g_pTerrain != NULL) {
        g_pTerrain->SetViewDistance(g_fFogStart, g_fViewDistance);
        g_pTerrain->SetMaterial(&g_CurrentMaterial);
        g_pTerrain->SetObjectMaterial(&g_CurrentMaterial);
    }
}

int NextDayPhase(int iCurrent, DWORD dwPhase) {
    if (dwPhase < 1 || dwPhase > 6) return 1;
    if (static_cast<int>(dwPhase) == iCurrent) return iCurrent;
    switch (dwPhase) {
    case 1: return 6;
    case 3: return 2;
    case 5: return 4;
    default: return iCurrent;  // a transition value the client is not in changes nothing
    }
}
