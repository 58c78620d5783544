// The head-up display: the main panel, the shortcut bar, the status icons, the minimap and the
// input-method line. Not built yet beyond these names: the painters draw nothing.
#pragma once

// The two show switches of the main panel's pictures.
extern int g_abMainPanelShow[2];
// The input-method line (composition and candidates) drawn over the screens with text fields.
void DrawChatInput();
// The painters the scene calls after the windows (the minimap before them, when it is shown).
void DrawMiniMap();
void DrawMainPanel();
void DrawShortCutBar();
void DrawStatusEffectIcons();

// Per gate of the current map (g_aMoonGates): its marker on the minimap and its ground height,
// computed when play starts on the map.
#define MAP_GATE_MARKERS 10
extern float g_afGateMiniMapX[MAP_GATE_MARKERS];
extern float g_afGateMiniMapY[MAP_GATE_MARKERS];
extern float g_afGateZ[MAP_GATE_MARKERS];
