// Engine and game-data start-up once the device exists, and the teardown that releases it all:
// the frame lock, the start values, the fixed work buffers, the window layout and the network
// receive thread.
#include "shell/GameInit.h"

#include <cstring>

#include "engine/graphics/D3DWrapper.h"
#include "engine/sound/BgmPlayer.h"
#include "net/Net.h"
#include "platform/win32/Win32.h"
#include "shell/MainWindow.h"
#include "shell/RunFrame.h"
#include "shell/Settings.h"
#include "ui/Shortcut.h"
#include "ui/WindowManager.h"

// The work buffers in the order they are allocated.
struct WorkBuffer {
    BYTE** m_ppBuffer;
    SIZE_T m_dwBytes;
};

static const WorkBuffer s_aWorkBuffers[] = {
    {&g_pSendQueue, SEND_QUEUE_BYTES},
    {&g_pRequestBuf, REQUEST_BUF_BYTES},
    {&g_pDrainBuf, DRAIN_BUF_BYTES},
    {&g_pFrameBuf, FRAME_BUF_BYTES},
    {&g_pLoginRequestBuf, LOGIN_REQUEST_BUF_BYTES},
    {&g_pMessageBuf, MESSAGE_BUF_BYTES},
    {&g_pRecvBuf, RECV_BUF_BYTES},
    {&g_pRecvShiftBuf, RECV_SHIFT_BUF_BYTES},
};

void SetupRenderStates() {
    // The projection, the light, the materials and the device's first render states are set
    // here once the device exists.
}

int CreateEngineObjects() {
    // The camera, text renderer, interface textures, screen capture, terrain, water, billboards,
    // effect manager and edit boxes are made here as their engine parts arrive.
    return 1;
}

int CreateBgmPlayer() {
    // The music player is made here with the music engine.
    return 1;
}

int InitGameData() {
    // 1. The frame lock, before any thread that takes it exists.
    InitializeCriticalSection(&g_csFrame);
    g_bFrameLockCreated = 1;
    InitSendQueue();

    // 2. Start values.
    g_wMyServerId = 0xFFFF;
    g_iRaidaMapMode = 3;
    g_iGamePhase = 0;
    g_iGameState = 0;
    g_iFrameCounter = 0;
    g_iSocketState = 0;
    g_iShortcutPage = 0;
    g_dwTickTime = 0;
    g_dwLastSendFlush = 0;
    g_dwSinceSendFlush = 0;
    memset(g_szUserId, 0, sizeof g_szUserId);
    memset(g_szPassword, 0, sizeof g_szPassword);

    // 3. The work buffers; the first that cannot be had ends the start-up (ShutdownGame frees
    // those already allocated).
    for (const WorkBuffer& buffer : s_aWorkBuffers) {
        *buffer.m_ppBuffer = (BYTE*)GlobalAlloc(GPTR, buffer.m_dwBytes);
        if (*buffer.m_ppBuffer == NULL) return 0;
    }

    // 4. The shortcut slots and the skill levels.
    memset(g_aShortcut, 0, sizeof g_aShortcut);
    for (int i = 0; i < SKILL_LEVELS; ++i) g_aiSkillLevel[i] = 1;

    // 5. The window layout.
    LoadWindowLayout();

    // The interface pictures, the data tables and the device capabilities come here with the
    // engine and the world.

    // 6. The network receive thread.
    g_hNetStopEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
    if (g_hNetStopEvent == NULL) return 0;
    g_hNetThread = CreateThread(NULL, 0, WinSockRecvBlockThreadProc, NULL, 0, &g_dwNetThreadId);
    if (g_hNetThread == NULL) {
        SetEvent(g_hNetStopEvent);
        CloseHandle(g_hNetStopEvent);
        g_hNetStopEvent = NULL;
        g_dwNetThreadId = 0;
        return 0;
    }
    return 1;
}

void FreeGameBuffers() {
    if (g_bMusicDevice == 1 && g_pBgmPlayer != NULL) DeleteBgmPlayer();
    for (const WorkBuffer& buffer : s_aWorkBuffers) {
        if (*buffer.m_ppBuffer != NULL) {
            GlobalFree((HGLOBAL)*buffer.m_ppBuffer);
            *buffer.m_ppBuffer = NULL;
        }
    }
    g_iSendQueueLen = 0;
}

void DeleteEngineObjects() {
    // The engine objects are deleted here, each only if it exists, once they are made.
}

void ShutdownGame() {
    if (g_bFrameLockCreated) {
        g_bFrameLockCreated = 0;
        DeleteCriticalSection(&g_csFrame);
    }
    FreeGameBuffers();
    DeleteEngineObjects();
    ReleaseGraphics();
    DeleteSendQueue();
}
