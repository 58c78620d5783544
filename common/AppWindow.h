// The main window as every floor sees it: its handle, its client and present rectangles, the
// interface fonts, whether it is active, and the time and steps of the current frame tick. The window
// procedure (in the shell) keeps them.
#pragma once
#include "platform/win32/Types.h"
#include "platform/win32/Window.h"

extern HWND g_hMainWnd;
extern RECT g_rcClient;
extern RECT g_rcPresentDest;
extern RECT g_rcPresentSource;
extern HFONT g_hFont12;
extern HFONT g_hFont10;
extern HFONT g_hFont20;
extern int g_iFont12Width;
extern int g_iFont12Height;
extern int g_iFont20Width;
extern int g_iFont20Height;
extern BYTE g_bAppActive;
extern DWORD g_dwTickTime;
// Whole 1/60-second steps the current play frame stands for (at least 1), and the same count as a
// float; the play frame's time step sets them.
extern int g_iFrameSteps;
extern float g_fFrameSteps;

// The play frame's counters: 0 to 179 and 0 to 719, one step per play frame (the pre-game
// screens also count their frames in g_iFrameCounter).
extern int g_iFrameCounter;
extern int g_iFrameCounter720;

// The frame rate the frame timer measures (frames a second, 0 before the first measurement); the
// world update times its play-time notices by it.
extern float g_fFps;
