// The head-up display: the top bar with the main menu and the status panel, the chat log with its
// input line and mode selector, the minimap with its button strip, the shortcut bar, the column of
// status-effect icons and the input-method overlay, with the clicks of the four head-up windows.
#pragma once
#include "platform/win32/Types.h"

// The two show switches of the main panel's pictures.
extern int g_abMainPanelShow[2];
// The main menu column and the status panel (bars, level, HP, MP, experience, inventory fill and
// money) are shown; both 1 at start-up, toggled by the top bar's buttons.
extern int g_bMenuShown;
extern int g_bStatusPanelShown;
// The inventory's fill shown beside the inventory picture: filled slots and capacity (15 to 30),
// kept by the inventory sort.
extern int g_iInvCount;
extern int g_iInvCapacity;

class CEditBox;

// An edit box's text at (x, y) in its colours, as plain text; while the box is active and has a
// selection, in three runs with the selection on pink. The caret's character index, held to the
// text, is returned for the caller's caret picture.
int DrawEditBoxText(CEditBox& box, bool active, int x, int y, COLORREF text, COLORREF shadow);

// The input-method line (composition and candidates) drawn over the screens with text fields.
void DrawChatInput();
// The painters the scene calls after the windows (the minimap before them, when it is shown).
void DrawMiniMap();
void DrawMainPanel();
void DrawShortCutBar();
void DrawStatusEffectIcons();

// The clicks of the head-up windows at g_iMouseX, g_iMouseY, called by the in-game button-down
// dispatch; doubleClick is 1 for the second press of a double click.
void ClickWndMain();
void ClickWndChatLog(int doubleClick);
void ClickWndSmallMap();
void ClickWndShortCut(int doubleClick);

// Per gate of the current map (g_aMoonGates): its marker on the minimap and its ground height,
// computed when play starts on the map.
#define MAP_GATE_MARKERS 10
extern float g_afGateMiniMapX[MAP_GATE_MARKERS];
extern float g_afGateMiniMapY[MAP_GATE_MARKERS];
extern float g_afGateZ[MAP_GATE_MARKERS];

// The rows of the main menu from the top: the window each one opens and closes.
#define MAIN_MENU_ROWS 12
extern const int g_aiMainMenuWindow[MAIN_MENU_ROWS];
