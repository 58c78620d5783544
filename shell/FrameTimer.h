// The 16 ms frame timer: posts the frame tick only when the previous one has been consumed.
#pragma once
#include "common/AppWindow.h"
#include "platform/win32/Types.h"

extern float g_fTargetFps;
extern UINT g_uFrameTimerId;
extern volatile LONG g_bFrameTickDone;
extern BOOL g_bFrameTimerOn;
// g_fFps, the measured frame rate, lives with the frame values in common/AppWindow.h.

// The timer period in milliseconds: 1000 / g_fTargetFps, truncated (16 at 60 frames a second).
UINT FrameTimerPeriod();
void StartFrameTimer();
void StopFrameTimer();
void FrameTimerProc(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1, DWORD_PTR reserved2);
void CountFps();
