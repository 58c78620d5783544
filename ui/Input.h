// Keyboard, mouse and input-method handlers that the window procedure calls, and the input
// state the shell resets.
#pragma once
#include "platform/win32/Types.h"

extern int g_iMouseX;
extern int g_iMouseY;
extern int g_iMousePrevX;
extern int g_iMousePrevY;
extern int g_iLButtonHeldFrames;
extern BOOL g_bRightDragCamera;
extern DWORD g_dwLastKeyDown;
extern BOOL g_bCtrlDown;
extern DWORD g_dwImeProperty;
// Bit 0 composing, bit 1 a candidate list is open.
extern DWORD g_dwImeFlags;
// Characters handed to OnChar (the edit boxes take them once they exist).
extern int g_nCharsTaken;

void InitIme(HWND window);
int IsImeComposing();
void GetKeyboardLayoutText();
void OnInputLangChange();
void OnKeyDown(WPARAM virtualKey);
void OnKeyUp(WPARAM virtualKey);
void OnChar(WPARAM character);
void OnImeStartComposition(WPARAM wParam, LPARAM lParam);
void OnImeEndComposition(WPARAM wParam, LPARAM lParam);
void OnImeComposition(WPARAM wParam, LPARAM lParam);
// Returns 1 when it handled the notice, 0 when the default procedure should.
int OnImeNotify(WPARAM wParam, LPARAM lParam);
void OnMouseMove(LPARAM position);
void OnLButtonDown(LPARAM position);
void OnLButtonUp(LPARAM position);
void OnLButtonDblClk(LPARAM position);
void OnRButtonDown(LPARAM position);
void OnRButtonUp(LPARAM position);
void OnRButtonDblClk(LPARAM position);
void OnMouseWheel(WPARAM wParam, LPARAM lParam);
void RepeatHeldMouseButton();
void ClearInputState();
// Redraws the screen of the current phase and state (WM_PAINT, WM_SETFOCUS).
void RenderByPhase();
