// Pre-game screen state that the shell sets at start-up.
#pragma once

extern int g_iWorldGroupScroll;
extern int g_iWorldGroupThumbPos;
extern int g_bWorldGroupThumbDrag;
extern int g_iWorldGroupThumbRange;
extern int g_iWorldGroupMaxScroll;
extern float g_fWorldGroupRowsPerPixel;

// Draws and presents the frame of the current pre-game phase and state.
void DrawPreGameScreen();
