// The play frame's time step and frame counters: the real time since the last play frame turned
// into whole nominal 1/60-second steps, which every animation, effect and timer advances by.
#pragma once
#include "platform/win32/Types.h"

// timeGetTime of the previous play frame; the milliseconds between the last two play frames; the
// nominal frame time; the fraction of a step carried to the next frame. The steps themselves are
// g_iFrameSteps and g_fFrameSteps (common/AppWindow.h).
extern DWORD g_dwLastFrameTime;
extern float g_fFrameElapsedMs;
extern float g_fFrameTimeMs;
extern float g_fFrameStepCarry;

// The most steps one frame stands for. After a stall (the window dragged, the machine busy) the
// world moves on by this much and drops the rest, rather than by hundreds of steps at once.
#define MAX_FRAME_STEPS 30

// The start values on entering the world: the clock read now, one step, no carry.
void StartTimeStep(DWORD dwNow);
// One frame's step count from the clock: up to one frame time is one step and keeps the carry; a
// late frame that does not reach two steps with the carry is one step and drops it; a longer one
// is several steps (at most MAX_FRAME_STEPS) and keeps the fraction.
void AdvanceTimeStep(DWORD dwNow);
// g_iFrameCounter (0 to 179) and g_iFrameCounter720 (0 to 719), one per play frame.
void AdvanceFrameCounters();
