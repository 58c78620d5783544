// The light of the day and night as it stands: what is drawn now, the preset it moves toward and
// the per-update steps of a running transition. The map environment sets it; the world update
// advances a transition here, below the environment, so that it can do so without reaching up.
#pragma once
#include "engine/graphics/Image.h"
#include "engine/graphics/RenderStates.h"
#include "platform/d3d8/D3D8.h"
#include "platform/win32/Types.h"

// World updates a transition from one preset to the next takes.
#define DAY_PHASE_STEPS 5400

// The time-of-day phase (1 day, 2 towards dusk, 3 dusk, 4 towards night, 5 night, 6 towards day;
// 0 before the world is entered) and the world updates left of the running transition.
extern int g_iDayPhase;
extern int g_iPhaseSteps;

// Fog (also the sky) and ambient light colours, R, G, B on a 0 to 255 scale.
extern float g_vFogColor[3];
extern float g_vFogColorTarget[3];
extern float g_vFogColorStep[3];
extern float g_vAmbientColor[3];
extern float g_vAmbientColorTarget[3];
extern float g_vAmbientColorStep[3];

// The world material as drawn and the one approached.
extern D3DMATERIAL8 g_CurrentMaterial;
extern D3DMATERIAL8 g_Material;
extern float g_MaterialAmbientStep[4];
extern float g_MaterialDiffuseStep[4];

// The sun lights the terrain floors; the fill light (beside the start-up's render states) the
// passes after them.
extern D3DLIGHT8 g_SunLight;
extern D3DLIGHT8 g_SunLightTarget;
extern float g_SunAmbientStep[4];
extern float g_SunDiffuseStep[4];
extern D3DLIGHT8 g_FillLightTarget;
extern float g_FillAmbientStep[4];
extern float g_FillDiffuseStep[4];

// The fog and ambient colours packed as 0xFFRRGGBB for D3DRS_FOGCOLOR and D3DRS_AMBIENT.
extern DWORD g_dwFogColor;
extern DWORD g_dwAmbientColor;

// The screen-sized, untextured picture drawn first in every play frame: its vertex colours are
// the fog colour, so the sky shows it. One of the interface pictures, kept here because the
// lighting colours it.
extern CImage* g_pBackgroundImage;

// 0xFF000000 | R << 16 | G << 8 | B, each component truncated toward zero and held to 0..255, so
// a colour that drifted past the scale never spills into the next channel.
DWORD PackLightColor(const float* pfRgb);

// Gives the backdrop picture's four vertices the colour (its alpha byte included).
void ColourBackdrop(DWORD dwColor);

// One world update of a running transition (while g_iPhaseSteps > 0): counts down; at 0 the
// drawn colours take their targets, otherwise every step is added, the terrain is handed the
// current material (whether or not the scene is dimmed), the fog colour is packed, set on the
// device and given to the backdrop, and the ambient colour is packed. Does nothing when no
// transition runs.
void StepDayNightTransition();
// The material, the lights, the fog and the ambient colour set to the phase's targets at once.
void TakeDayNightTargets();
