/*
 * Defines the main window's shared globals declared in the header; both frame-step values start at
 * one, and every other one starts at zero.
 */
#include "common/AppWindow.h"

HWND g_hMainWnd;
RECT g_rcClient;
RECT g_rcPresentDest;
RECT g_rcPresentSource;
HFONT g_hFont12;
HFONT g_hFont10;
HFONT g_hFont20;
int g_iFont12Width;
int g_iFont12Height;
int g_iFont20Width;
int g_iFont20Height;
BYTE g_bAppActive;
DWORD g_dwTickTime;
int g_iFrameSteps = 1;
float g_fFrameSteps = 1.0f;
int g_iFrameCounter;
int g_iFrameCounter720;
float g_fFps;
