#include "ui/Hud.h"

int g_abMainPanelShow[2];

void DrawChatInput() {}
