// The main window, its fonts and its window procedure.
#pragma once
#include "common/AppWindow.h"
#include "platform/win32/Types.h"
#include "platform/win32/Window.h"

// 1 once the start-up has finished and the message loop runs; until then the window's
// destruction tears nothing down (WinMain does it after its log lines).
extern BOOL g_bStartupDone;

int InitWindow(HINSTANCE instance);
LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
int ShutdownApp();
// Deletes the three fonts that exist and clears their handles.
void DeleteFonts();
// The main window's own messages: the frame tick the frame timer posts, and the music graph's
// events.
constexpr UINT WM_FRAME_TICK = WM_USER;
constexpr UINT WM_BGM_GRAPH_EVENT = WM_USER + 4;

// The frame tick: send-queue pacing, then the frame inside g_csFrame.
void OnFrameTick();
// The quit that focus loss in full screen and the close box start: in play, cancels the trade,
// refuses open invitations and saves the per-character settings and the window layout; then
// moves to the quitting state. Runs inside g_csFrame.
void RequestQuit();
