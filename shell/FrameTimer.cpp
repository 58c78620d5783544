// The frame timer: a periodic multimedia timer that posts the frame tick only when the
// previous tick has been consumed, and the frames-per-second counter.
#include "shell/FrameTimer.h"

#include "platform/win32/Win32.h"
#include "shell/MainWindow.h"

float g_fTargetFps = 60.0f;
UINT g_uFrameTimerId;
volatile LONG g_bFrameTickDone;
BOOL g_bFrameTimerOn;

// CountFps's own measurement state.
static DWORD s_dwFpsFrames;
static float s_fFpsLastTime;

UINT FrameTimerPeriod() {
    // A wanted rate that is not a positive number would make no period; keep the usual one.
    double fps = g_fTargetFps > 0.0f ? (double)g_fTargetFps : 60.0;
    double period = 1000.0 / fps;
    if (period < 1.0) return 1;
    if (period > 1000.0) return 1000;
    return (UINT)period;
}

void StartFrameTimer() {
    TIMECAPS caps = {1, 1000};
    timeGetDevCaps(&caps, sizeof caps);
    timeBeginPeriod(caps.wPeriodMin);
    g_uFrameTimerId = timeSetEvent(FrameTimerPeriod(), caps.wPeriodMin, FrameTimerProc, 0, TIME_PERIODIC);
}

void StopFrameTimer() {
    // A callback already under way then posts nothing.
    InterlockedExchange(&g_bFrameTickDone, 0);
    if (g_uFrameTimerId != 0) timeKillEvent(g_uFrameTimerId);
    g_uFrameTimerId = 0;
    TIMECAPS caps = {1, 1000};
    timeGetDevCaps(&caps, sizeof caps);
    timeEndPeriod(caps.wPeriodMin);
}

void FrameTimerProc(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1, DWORD_PTR reserved2) {
    (void)timerId;
    (void)message;
    (void)user;
    (void)reserved1;
    (void)reserved2;
    // Taking the flag and clearing it is one step, so at most one tick is ever queued.
    if (InterlockedExchange(&g_bFrameTickDone, 0) == 1) PostMessageA(g_hMainWnd, WM_FRAME_TICK, 0, 0);
}

void CountFps() {
    float now = (float)((double)timeGetTime() * 0.001);
    ++s_dwFpsFrames;
    float elapsed = now - s_fFpsLastTime;
    if (elapsed > 1.0f) {
        g_fFps = (float)s_dwFpsFrames / elapsed;
        s_dwFpsFrames = 0;
        s_fFpsLastTime = now;
    }
}
