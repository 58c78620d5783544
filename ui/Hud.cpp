#include "ui/Hud.h"

int g_abMainPanelShow[2];
float g_afGateMiniMapX[MAP_GATE_MARKERS];
float g_afGateMiniMapY[MAP_GATE_MARKERS];
float g_afGateZ[MAP_GATE_MARKERS];

void DrawChatInput() {}
void DrawMiniMap() {}
void DrawMainPanel() {}
void DrawShortCutBar() {}
void DrawStatusEffectIcons() {}
