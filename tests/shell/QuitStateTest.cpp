// The ways out of a running client: the quitting state and the window's destruction both stop
// the network receive thread before anything it uses is freed.
#include <gtest/gtest.h>

#include "common/Settings.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "net/Net.h"
#include "platform/win32/Win32.h"
#include "shell/FrameTimer.h"
#include "shell/GameInit.h"
#include "shell/MainWindow.h"
#include "shell/RunFrame.h"
#include "tests/support/TestEnv.h"

namespace {

class QuitStateTest : public testenv::WorkDirTest {
protected:
    void SetUp() override {
        testenv::WorkDirTest::SetUp();
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = DefWindowProcA;
            wc.lpszClassName = "QuitStateTestWindow";
            ASSERT_NE(RegisterClassA(&wc), 0);
            registered = true;
        }
        m_hwnd = CreateWindowExA(0, "QuitStateTestWindow", "test", WS_CAPTION, 0, 0, 100, 100, NULL, NULL, NULL,
                                 NULL);
        ASSERT_NE(m_hwnd, nullptr);
        g_hMainWnd = m_hwnd;
        g_bFrameTimerOn = 0;
        g_bStartupDone = 0;
        ASSERT_EQ(InitGameData(), 1);
        ASSERT_NE(g_hNetThread, nullptr);
        ASSERT_NE(g_hNetStopEvent, nullptr);
        // The frame goes past its prologue only with the interface textures and the text renderer;
        // ShutdownGame deletes them.
        g_pUITextures = new CUITextures(nullptr);
        g_pTextRenderer = new CTextRenderer(nullptr);
    }

    void TearDown() override {
        StopNetThread();
        ShutdownGame();
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        }
        if (IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
        g_hMainWnd = NULL;
        g_bStartupDone = 0;
        testenv::WorkDirTest::TearDown();
    }

    bool Posted(UINT message) {
        MSG msg;
        return PeekMessageA(&msg, NULL, message, message, PM_REMOVE) != 0;
    }

    HWND m_hwnd = nullptr;
};

TEST_F(QuitStateTest, TheQuittingStateStopsTheThreadAndClosesTheWindowOnce) {
    g_iGamePhase = 99;
    g_iGameState = 95;
    // The frame runs inside the frame lock, as the tick runs it.
    LockFrame();
    RunFrame();
    UnlockFrame();
    EXPECT_EQ(g_hNetThread, nullptr);
    EXPECT_EQ(g_dwNetThreadId, 0u);
    EXPECT_EQ(g_hNetStopEvent, nullptr);
    EXPECT_EQ(g_iGamePhase, 99);
    EXPECT_EQ(g_iGameState, 96);
    EXPECT_TRUE(Posted(WM_CLOSE));
    // State 96 does nothing more.
    LockFrame();
    RunFrame();
    UnlockFrame();
    EXPECT_FALSE(Posted(WM_CLOSE));
}

TEST_F(QuitStateTest, AThreadAskedToStopRightAfterItStartedStillEnds) {
    // However early the stop comes, before or after the thread has its message queue, the thread
    // ends and the stop returns.
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        if (g_hNetThread == nullptr) {
            g_hNetStopEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
            g_hNetThread = CreateThread(NULL, 0, WinSockRecvBlockThreadProc, NULL, 0, &g_dwNetThreadId);
            ASSERT_NE(g_hNetThread, nullptr);
        }
        StopNetThread();
        EXPECT_EQ(g_hNetThread, nullptr);
        EXPECT_EQ(g_hNetStopEvent, nullptr);
    }
}

TEST_F(QuitStateTest, DestroyingTheRunningWindowStopsTheThreadBeforeTheTeardown) {
    g_bStartupDone = 1;
    EXPECT_EQ(WndProc(m_hwnd, WM_DESTROY, 0, 0), 0);
    EXPECT_EQ(g_hNetThread, nullptr);
    EXPECT_EQ(g_hNetStopEvent, nullptr);
    EXPECT_EQ(g_bFrameLockCreated, 0);
    EXPECT_EQ(g_pSendQueue, nullptr);
    EXPECT_EQ(g_pRecvBuf, nullptr);
    EXPECT_EQ(g_bStartupDone, 0);
    EXPECT_TRUE(Posted(WM_QUIT));
}

}  // namespace
