// The play frame: the time step and frame counters, the camera's coast and tilt easing, and the
// fixed order in which the world's pipeline runs each play frame.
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

// The last per-frame change of the camera's tilt in use (g_fCameraTilt).
extern float g_fCameraTiltSpeed;
// The heading coasts on the turn the mouse left (g_fCameraSpin), losing a tenth a frame until it
// is too small to matter; the heading stays in [0, 6.28319) by one wrap.
void CoastCameraHeading();
// The tilt in use eases toward the tilt the follow camera wants (g_fCameraPitch): fast when far,
// slower when near, and very near it creeps on at its last small speed.
void EaseCameraTilt();

// The bank and guild-bank lists the server asked the client to fetch (messages 270 and 273 set
// them); the end of the next play frame sends each request once. They live with the requests.

// One step of the world's pipeline, in the order the play frame runs them.
struct PlayFrameStep {
    const char* m_szName;
    void (*m_pfnRun)();
};
#define PLAY_FRAME_STEPS 20
extern PlayFrameStep g_aPlayFrameSteps[PLAY_FRAME_STEPS];
extern const int g_nPlayFrameSteps;

// The play state's frame after the lost-link check: the fade of the map-change picture, the time
// step, the counters, then every step of g_aPlayFrameSteps in order.
void RunPlayFrame();
