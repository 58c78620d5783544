#include "shell/PlayFrame.h"

#include "common/AppWindow.h"
#include "ui/PreGame.h"

DWORD g_dwLastFrameTime;
float g_fFrameElapsedMs;
float g_fFrameTimeMs = 16.666666f;
float g_fFrameStepCarry;

void StartTimeStep(DWORD dwNow) {
    g_dwLastFrameTime = dwNow;
    g_fFrameSteps = 1.0f;
    g_fFrameStepCarry = 0.0f;
    g_iFrameSteps = 1;
    g_fFrameTimeMs = 16.666666f;
}

void AdvanceTimeStep(DWORD dwNow) {
    // The unsigned difference: a wrap of the millisecond clock still gives the true interval.
    g_fFrameElapsedMs = static_cast<float>(static_cast<DWORD>(dwNow - g_dwLastFrameTime));
    g_dwLastFrameTime = dwNow;
    if (g_fFrameElapsedMs <= g_fFrameTimeMs) {
        g_iFrameSteps = 1;
        g_fFrameSteps = 1.0f;
        return;
    }
    g_fFrameStepCarry += g_fFrameElapsedMs / g_fFrameTimeMs;
    if (g_fFrameStepCarry < 2.0f) g_fFrameStepCarry = 1.0f;
    if (g_fFrameStepCarry >= static_cast<float>(MAX_FRAME_STEPS + 1)) {
        g_iFrameSteps = MAX_FRAME_STEPS;
        g_fFrameSteps = static_cast<float>(MAX_FRAME_STEPS);
        g_fFrameStepCarry = 0.0f;
        return;
    }
    g_iFrameSteps = static_cast<int>(g_fFrameStepCarry);
    g_fFrameSteps = static_cast<float>(g_iFrameSteps);
    g_fFrameStepCarry -= g_fFrameSteps;
}

void AdvanceFrameCounters() {
    if (++g_iFrameCounter >= 180) g_iFrameCounter = 0;
    if (++g_iFrameCounter720 >= 720) g_iFrameCounter720 = 0;
}
