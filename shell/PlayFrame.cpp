// The play frame: the time step that turns real time into whole 1/60-second steps, the frame
// counters, the camera's coast and tilt easing, and the world's pipeline in its fixed order.
#include "shell/PlayFrame.h"

#include "common/AppWindow.h"
#include "effects/AttachedEffects.h"
#include "effects/EffectSlots.h"
#include "effects/MapAmbient.h"
#include "effects/Missiles.h"
#include "engine/graphics/Billboard.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Particles.h"
#include "engine/graphics/ScreenCapture.h"
#include "engine/graphics/Terrain.h"
#include "engine/graphics/Water.h"
#include "net/Requests.h"
#include "platform/win32/Win32.h"
#include "shell/ActorTableHook.h"
#include "shell/DrawListSort.h"
#include "shell/Scene.h"
#include "ui/PreGame.h"
#include "world/CameraControl.h"
#include "world/GroundItems.h"
#include "world/Motion.h"
#include "world/Picking.h"
#include "world/SpritePass.h"
#include "world/WorldUpdate.h"

DWORD g_dwLastFrameTime;
float g_fFrameElapsedMs;
float g_fFrameTimeMs = 16.666666f;
float g_fFrameStepCarry;
float g_fCameraTiltSpeed;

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

void CoastCameraHeading() {
    if (g_fCameraSpin > -0.001f && g_fCameraSpin < 0.001f) {
        g_fCameraSpin = 0.0f;
        return;
    }
    // The decay is per frame, not per step.
    g_fCameraSpin *= 0.9f;
    g_fCameraRoll += g_fCameraSpin;
    if (g_fCameraRoll > 6.28319f) {
        g_fCameraRoll -= 6.28319f;
    } else if (g_fCameraRoll < 0.0f) {
        g_fCameraRoll += 6.28319f;
    }
}

void EaseCameraTilt() {
    const float d = g_fCameraTilt - g_fCameraPitch;
    if (d == 0.0f) {
        g_fCameraTiltSpeed = 0.0f;
        return;
    }
    const float size = d < 0.0f ? -d : d;
    if (size > 0.2f) {
        g_fCameraTiltSpeed = -0.4f * d;
    } else if (size > 0.05f) {
        g_fCameraTiltSpeed = -0.15f * d;
    } else {
        // Near the target a small speed that already moves toward it is kept, so the tilt
        // creeps on instead of slowing further.
        const bool creeping = d > 0.0f ? (g_fCameraTiltSpeed > -0.005f && g_fCameraTiltSpeed < 0.0f)
                                       : (g_fCameraTiltSpeed > 0.0f && g_fCameraTiltSpeed < 0.005f);
        if (!creeping) g_fCameraTiltSpeed = -0.15f * d;
    }
    g_fCameraTilt += g_fCameraTiltSpeed;
}

// The pipeline's steps that take arguments or test something first.
static void UpdateCameraStep() {
    if (g_bCameraTransition) {
        UpdateTransitionCamera();
    } else {
        UpdateFollowCamera();
    }
}

static void SetViewPlanesStep() {
    if (g_pCamera == nullptr) return;
    if (g_pWater != nullptr) g_pWater->SetFrustum(g_pCamera->m_Frustum);
    if (g_pTerrain != nullptr) g_pTerrain->SetFrustum(g_pCamera->m_Frustum);
}

// The dimming skill effects set it again in every frame they run.
static void ClearSceneDimmedStep() { g_bSceneDimmed = 0; }

static void UpdateParticlesStep() {
    if (g_pEffectManager == nullptr) return;
    g_pEffectManager->Update(g_fCameraRoll, -g_fCameraTilt, &g_vViewDir);
    if (g_pCamera != nullptr) g_pEffectManager->SetViewPlanes(g_pCamera->m_Frustum);
}

static void UpdateBillboardsStep() {
    if (g_pBillboard == nullptr) return;
    g_pBillboard->Update(g_fCameraRoll, -g_fCameraTilt, &g_vViewDir.x);
    if (g_pCamera != nullptr) g_pBillboard->SetViewPlanes(&g_pCamera->m_Frustum[0].a);
}

// The lists a server message asked for, each sent once at the end of the next play frame.
static void RequestWantedListsStep() {
    if (g_bBankListWanted == 1) {
        RequestBankList();
        g_bBankListWanted = 0;
    }
    if (g_bGuildBankListWanted == 1) {
        RequestGuildBankList();
        g_bGuildBankListWanted = 0;
    }
}

PlayFrameStep g_aPlayFrameSteps[PLAY_FRAME_STEPS] = {
    {"CoastCameraHeading", CoastCameraHeading},
    {"EaseCameraTilt", EaseCameraTilt},
    {"UpdateWorld", UpdateWorld},
    {"UpdateCamera", UpdateCameraStep},
    {"SetViewPlanes", SetViewPlanesStep},
    {"ClearSceneDimmed", ClearSceneDimmedStep},
    {"UpdateMapAmbientEffects", UpdateMapAmbientEffects},
    {"UpdateActorSprites", UpdateActorSprites},
    {"UpdateGroundItems", UpdateGroundItems},
    {"UpdateGroundItems2", UpdateGroundItems2},
    {"UpdateMissiles", UpdateMissiles},
    {"UpdateEffects", UpdateEffects},
    {"UpdateAttachedEffects", UpdateAttachedEffects},
    {"UpdateParticles", UpdateParticlesStep},
    {"UpdateBillboards", UpdateBillboardsStep},
    {"SortDrawLists", SortDrawLists},
    {"PickUnderCursor", PickUnderCursor},
    {"DrawScene", DrawScene},
    {"UpdateActorMotions", UpdateActorMotions},
    {"RequestWantedLists", RequestWantedListsStep},
};
const int g_nPlayFrameSteps = PLAY_FRAME_STEPS;

void RunPlayFrame() {
    // The transition from the previous map: its picture turns and zooms while the fade lasts.
    if (g_dwFade > 5) {
        g_dwFade -= 5;
        if (g_pScreenCapture != nullptr) g_pScreenCapture->Rotate();
    } else {
        g_dwFade = 0;
    }
    AdvanceTimeStep(timeGetTime());
    AdvanceFrameCounters();
    for (const PlayFrameStep& step : g_aPlayFrameSteps) step.m_pfnRun();
    WriteActorTableForTests();
    WriteItemTableForTests();
}
