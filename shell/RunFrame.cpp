// The frame function: the prologue run every tick and the branch on the game phase, with the
// logo and world-group phases and the quitting state; also the frame lock and the network thread
// stop that the quitting state and the window's destruction share.
#include "shell/RunFrame.h"

#include <atomic>
#include <cstdio>

#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "effects/ParticlePresets.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Particles.h"
#include "engine/graphics/ScreenCapture.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "engine/sound/BgmPlayer.h"
#include "net/Net.h"
#include "platform/win32/Win32.h"
#include "shell/Config.h"
#include "shell/FrameTimer.h"
#include "shell/GameInit.h"
#include "shell/MainWindow.h"
#include "ui/Input.h"
#include "ui/PreGame.h"
#include "ui/UISprites.h"
#include "world/SpriteSets.h"


void StopNetThread() {
    if (g_hNetStopEvent != NULL) SetEvent(g_hNetStopEvent);
    if (g_hNetThread != NULL) {
        if (g_dwNetThreadId != 0) PostThreadMessageA(g_dwNetThreadId, WM_NET_THREAD_STOP, 0, 0);
        // The thread may be waiting for the frame lock to apply what it has read; it can end only
        // once it gets it, so the lock is given up for the whole wait.
        const int depth = ReleaseFrameLockForWait();
        if (WaitForSingleObject(g_hNetThread, 1000) == WAIT_TIMEOUT) {
            // The thread is never ended by force: it ends whenever it is asked, only perhaps
            // later (every wait of it can be woken).
            WriteErrorLog("Net Thread Stop Timeout, Waiting ...");
            WaitForSingleObject(g_hNetThread, INFINITE);
        }
        RetakeFrameLock(depth);
        CloseHandle(g_hNetThread);
        g_hNetThread = NULL;
        g_dwNetThreadId = 0;
    }
    if (g_hNetStopEvent != NULL) {
        CloseHandle(g_hNetStopEvent);
        g_hNetStopEvent = NULL;
    }
}

void RunQuitState() {
    StopNetThread();
    PlayBgm(-1);
    WinSockCleanup();
    SaveUserSettings();
    // The window procedure lets the close in state 96 destroy the window.
    g_iGameState = STATE_QUIT_DONE;
    PostMessageA(g_hMainWnd, WM_CLOSE, 0, 0);
}

// The set-up of each publisher logo: the previous screen's pictures go, the logo picture of the
// screen width is loaded, the camera and the render states of the two-dimensional screens are set.
static void SetUpLogo(int iSecond) {
    g_pUITextures->ReleaseGroup(3);
    g_pUITextures->ReleaseGroup(2);
    if (g_pEffectManager != NULL) g_pEffectManager->Clear();
    g_pTextRenderer->FlushCache();
    if (g_pScreenCapture != NULL) g_pScreenCapture->Upload();
    if (g_pd3dDevice != NULL) g_pd3dDevice->Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);

    char szName[96];
    snprintf(szName, sizeof szName, "Texture\\%s_%d.%s", iSecond ? "Tidewater" : "QRL", g_iScreenWidth, g_szTexExt);
    g_iSplashTex = g_pUITextures->Load(szName, D3DFMT_A1R5G5B5, 3);
    if (g_iSplashTex > 0) g_pUITextures->ConvertFormat(g_iSplashTex, D3DFMT_DXT1);
    if (g_pImagePreGameBack != NULL) {
        const float fSrc = iSecond ? 0.0f : 1.0f;
        g_pImagePreGameBack->Init(1024.0f, 1024.0f, g_fScreenWidth, g_fScreenHeight, fSrc, fSrc);
        g_pImagePreGameBack->SetPos(0.0f, 0.0f);
    }

    g_dwFade = 400;
    g_fCameraRoll = 1.5705f;
    g_iWaitFrames = 0;
    ResetPreGameCamera();

    SetPreGameRenderStates();
    g_bCursorShown = 1;
    g_iCursorTargetKind = 0;
    PlayBgm(-1);
    ClearInputState();
}

static void RunLogoPhase() {
    switch (g_iGameState) {
    case STATE_FIRST_LOGO_LOAD:
        if (g_nWorldGroups < 1) {
            g_iGamePhase = PHASE_QUIT;
            g_iGameState = STATE_QUIT;
            return;
        }
        SetUpLogo(0);
        g_iGameState = STATE_FIRST_LOGO;
        break;
    case STATE_FIRST_LOGO:
    case STATE_SECOND_LOGO:
        g_dwFade = g_dwFade < 21 ? 0 : g_dwFade - 20;
        ++g_iWaitFrames;
        if (g_iWaitFrames > 120) {
            g_dwFade = 0;
            g_iGameState = g_iGameState == STATE_FIRST_LOGO ? 2 : 5;
        }
        DrawPreGameScreen();
        break;
    case STATE_FIRST_LOGO_END:
        g_iFrameCounter = 0;
        g_iGameState = STATE_SECOND_LOGO_LOAD;
        break;
    case STATE_SECOND_LOGO_LOAD:
        SetUpLogo(1);
        g_iGameState = STATE_SECOND_LOGO;
        break;
    case STATE_SECOND_LOGO_END:
        g_iGamePhase = PHASE_WORLD_GROUPS;
        g_iFrameCounter = 0;
        g_iGameState = STATE_WORLD_GROUPS_LOAD;
        break;
    default:
        break;
    }
}

static void RunWorldGroupPhase() {
    switch (g_iGameState) {
    case STATE_WORLD_GROUPS_LOAD:
        LoadLoginScreen();
        PlayBgm(0);
        RefreshMouse();
        ClearInputState();
        g_iGameState = STATE_WORLD_GROUPS;
        break;
    case STATE_WORLD_GROUPS:
        // Choosing a group or leaving is the list's click handlers' business.
        SpawnLoginSparks();
        if (g_pEffectManager != NULL) g_pEffectManager->Update(g_fCameraRoll, 0.0f, &g_vViewDir);
        ScreenFadeIn();
        DialogFadeIn();
        DrawPreGameScreen();
        break;
    default:
        break;
    }
}

void RunFrame() {
    CountFps();
    RepeatHeldMouseButton();

    // Without the interface textures or the text renderer there is nothing to draw with: the
    // frame ends here. The first interface bind of the frame always reaches the device, and the
    // text pictures age by one frame.
    if (g_pUITextures == NULL) return;
    g_pUITextures->m_iLastBound = -1;
    if (g_pTextRenderer == NULL) return;
    g_pTextRenderer->AgeCache();

    // No phase 4 exists; a phase or state not known does nothing beyond the prologue.
    switch (g_iGamePhase) {
    case PHASE_LOGOS:
        RunLogoPhase();
        break;
    case PHASE_WORLD_GROUPS:
        RunWorldGroupPhase();
        break;
    case PHASE_LOGIN:
        RunLoginPhase();
        break;
    case PHASE_CHARACTERS:
        RunCharacterPhase();
        break;
    case PHASE_LOADING:
        RunLoadingPhase();
        break;
    case PHASE_PLAY:
        RunPlayPhase();
        break;
    case PHASE_QUIT:
        if (g_iGameState == STATE_QUIT) RunQuitState();
        break;
    default:
        break;
    }
}
