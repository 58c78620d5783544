// The day and night of the map environment: each map's fog distances and colour presets, and
// the routine that applies a day phase to the current map.
#pragma once
#include "world/DayNightState.h"

#define MAP_ENV_COUNT 81

// One colour preset of a map: colours on a 0 to 255 scale, reflectances and light colours 0 to 1.
struct MapEnvPreset {
    float m_fFogColor[3];
    float m_fAmbientColor[3];
    float m_fMaterialAmbient[4];
    float m_fMaterialDiffuse[4];
    float m_fSunAmbient[4];
    float m_fSunDiffuse[4];
    float m_fFillAmbient[4];
    float m_fFillDiffuse[4];
};
static_assert(sizeof(MapEnvPreset) == 120, "MapEnvPreset is 30 floats");

// One map's environment: fog start and end (the end is the view distance) in low-performance mode
// and otherwise, and the day, dusk and night presets.
struct MapEnv {
    float m_fFogStartLow;
    float m_fFogEndLow;
    float m_fFogStart;
    float m_fFogEnd;
    MapEnvPreset m_aPreset[3];
};

// By map number 0 to 80.
extern const MapEnv g_MapEnv[MAP_ENV_COUNT];

// The fog start and end of the map; the end is also the culling distance of IsSphereInView.
extern float g_fFogStart;
extern float g_fViewDistance;
// 1 or 0, the specular level of both lights.
extern float g_fLightSpecular;
// 0 until the first SetupDayNightLighting, then 1: the scene switches fog on only when this and
// the fog option are both 1.
extern int g_bLightingReady;

// Applies g_iDayPhase (1 to 6) to the map g_iMapNo: a steady phase takes the preset at once, a
// transition phase starts a blend of DAY_PHASE_STEPS world updates toward it.
void SetupDayNightLighting();

// The day phase that message 225's phase p leads to from the current phase: steady values start
// the transition toward them unless already there; a value outside 1 to 6 means day.
int NextDayPhase(int iCurrent, DWORD dwPhase);
