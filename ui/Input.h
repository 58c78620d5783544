// Keyboard and mouse handlers that the window procedure calls (the input method's are in Ime.h), and the input
// state the shell resets.
#pragma once
#include "platform/win32/Types.h"
#include "ui/Ime.h"
#include "world/Picking.h"

// Keyboard: one flag per virtual key for the keys that act once per press (cleared on release
// and by ClearInputState), the modifiers kept by the key handlers, the last key-down (read by
// the WM_CHAR filter) and which names and gauges the scene shows over actors (0, 1, 2).
extern BYTE g_abKeyOnce[256];
extern BOOL g_bShiftDown;
extern BOOL g_bCtrlDown;
extern DWORD g_dwLastKeyDown;
extern int g_iNameDisplayMode;

// Mouse: the cursor in client pixels and its value before the last update.
extern int g_iMouseX;
extern int g_iMouseY;
extern int g_iMousePrevX;
extern int g_iMousePrevY;
// The cursor within [x0, x1] x [y0, y1], both ends included.
bool MouseIn(int x0, int x1, int y0, int y1);
// The edit box (0 to 5) whose text a left-button drag selects, -1 none.
extern int g_iDragTarget;
// Left-button hold: 0 while up, 1 on a press, counted up each frame while held; the move
// repeat counter, the repeat phase (1 first delay, 2 repeating) and the frames repeated.
extern int g_iLButtonHeldFrames;
extern int g_iMoveRepeatFrames;
extern int g_iRepeatPhase;
extern int g_iRepeatCount;
// 1 while the right button is down (the mouse turns the camera).
extern BOOL g_bRightDragCamera;
// Characters handed to OnChar (the edit boxes take them once they exist).
extern int g_nCharsTaken;

void OnKeyDown(WPARAM virtualKey);
void OnKeyUp(WPARAM virtualKey);
void OnChar(WPARAM character);
void OnMouseMove(LPARAM position);
void OnLButtonDown(LPARAM position);
void OnLButtonUp(LPARAM position);
void OnLButtonDblClk(LPARAM position);
void OnRButtonDown(LPARAM position);
void OnRButtonUp(LPARAM position);
void OnRButtonDblClk(LPARAM position);
void OnMouseWheel(WPARAM wParam, LPARAM lParam);
// Once per frame: counts the held left button and repeats its action (first after 19 frames,
// then every 7).
void RepeatHeldMouseButton();
// Between screens and on a lost focus: the once-per-press flags, both modifiers (the active edit
// box's too) and the button holds; the pointer keeps its position.
void ClearInputState();
// Redraws the screen of the current phase and state (WM_PAINT, WM_SETFOCUS).
void RenderByPhase();
// The play scene is composed above the interface; its painter is given here for the repaint of
// the play pages (null: they are not repainted).
void SetPlaySceneRepaint(void (*repaint)());
