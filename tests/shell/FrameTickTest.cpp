// The frame tick and the frame timer, on a fake clock: send-queue pacing, the tick given back
// after the frame, at most one tick queued, the timer period and the frame-rate counter.
#include <gtest/gtest.h>

#include <cstring>

#include "common/Settings.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "net/Net.h"
#include "platform/win32/TestHooks.h"
#include "platform/win32/Win32.h"
#include "shell/FrameTimer.h"
#include "shell/MainWindow.h"
#include "shell/RunFrame.h"
#include "ui/PreGame.h"

namespace {

// The fake clock: FakeNow hands this value to the code under test once it is installed as the time
// source, so each test sets it before a tick or a CountFps call.
DWORD g_dwFakeNow;
DWORD FakeNow() { return g_dwFakeNow; }

// Each test gets a frame lock, an empty send queue and a game state past the prologue, so
// OnFrameTick runs its whole path. TearDown releases these in the reverse order.
class FrameTickTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The code under test now reads g_dwFakeNow. TearDown passes nullptr to give the time
        // source back.
        platform_test::SetTimeSource(FakeNow);
        InitializeCriticalSection(&g_csFrame);
        // The flag says the lock exists. TearDown clears it before it deletes the critical
        // section.
        g_bFrameLockCreated = 1;
        InitSendQueue();
        // GPTR gives fixed, zeroed memory of SEND_QUEUE_BYTES. The full-queue test fills up to
        // exactly that size.
        g_pSendQueue = (BYTE*)GlobalAlloc(GPTR, SEND_QUEUE_BYTES);
        ASSERT_NE(g_pSendQueue, nullptr);
        g_iSendQueueLen = 0;
        // With no socket, these tests still see a flush empty the queue and restart the flush
        // clock.
        g_hSocket = NO_SOCKET;
        // Both flush clocks start at zero. The pacing test sets the last flush time itself.
        g_dwLastSendFlush = 0;
        g_dwSinceSendFlush = 0;
        // A state in which the frame does nothing beyond its prologue.
        g_iGamePhase = 99;
        g_iGameState = 96;
        // The frame goes past its prologue only with the interface textures and the text renderer.
        g_pUITextures = new CUITextures(nullptr);
        g_pTextRenderer = new CTextRenderer(nullptr);
    }

    void TearDown() override {
        delete g_pTextRenderer;
        g_pTextRenderer = nullptr;
        delete g_pUITextures;
        g_pUITextures = nullptr;
        GlobalFree((HGLOBAL)g_pSendQueue);
        g_pSendQueue = nullptr;
        g_iSendQueueLen = 0;
        DeleteSendQueue();
        g_bFrameLockCreated = 0;
        DeleteCriticalSection(&g_csFrame);
        platform_test::SetTimeSource(nullptr);
    }

    // Every tick stamps g_dwTickTime with this clock value, which the pacing steps check.
    void TickAt(DWORD now) {
        g_dwFakeNow = now;
        OnFrameTick();
    }

    // Each request adds four bytes, so a queued length of 4 means one request is waiting.
    void QueueRequest() {
        const BYTE request[4] = {33, 0, 0, 0};
        SendQueueAppend(request, sizeof request);
    }
};

// The steps run with the last flush at 1000 ms. At 1100 ms, 100 ms have passed and the empty queue
// keeps the flush time. At 1201 ms, 201 ms have passed, so the empty queue moves the flush time to
// 1201 and the count goes to 0. A request queued at 1300 ms waits through 99 and then 200 ms, and
// leaves at 1402 ms (201 ms). The next one leaves at 1618 ms, 216 ms after 1402.
TEST_F(FrameTickTest, QueuedRequestsLeaveWithTheFirstTickMoreThan200msAfterTheLastFlush) {
    struct Step {
        const char* name;
        DWORD now;
        bool queueBefore;
        int queuedAfter;
        DWORD lastFlushAfter;
        DWORD sinceFlushAfter;
    };
    const Step steps[] = {
        {"100 ms after a flush", 1100, false, 0, 1000, 100},
        {"an empty queue restarts the 200 ms", 1201, false, 0, 1201, 0},
        {"request queued, 99 ms", 1300, true, 4, 1201, 99},
        {"exactly 200 ms is not more", 1401, false, 4, 1201, 200},
        {"201 ms: it leaves", 1402, false, 0, 1402, 0},
        {"queued just after that flush", 1410, true, 4, 1402, 8},
        {"200 ms after the flush", 1602, false, 4, 1402, 200},
        {"the first tick beyond", 1618, false, 0, 1618, 0},
        {"long idle: nothing to flush", 5000, false, 0, 5000, 0},
    };
    // Starting at 1000 ms makes the first step measure 100 ms.
    g_dwLastSendFlush = 1000;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.queueBefore) QueueRequest();
        TickAt(s.now);
        EXPECT_EQ(g_iSendQueueLen, s.queuedAfter);
        EXPECT_EQ(g_dwLastSendFlush, s.lastFlushAfter);
        EXPECT_EQ(g_dwSinceSendFlush, s.sinceFlushAfter);
        EXPECT_EQ(g_dwTickTime, s.now);
    }
}

// The clock falls from 0xFFFFFF00 to 0x20, so now is below the last flush time. The tick then only
// sets the last flush time to now. It sends nothing and leaves the elapsed count at 77. The 200 ms
// rule then counts from 0x20: the request is still queued at 0x20+200 and leaves at 0x20+201.
TEST_F(FrameTickTest, AClockThatWrapsRestartsTheLastFlushTime) {
    g_dwLastSendFlush = 0xFFFFFF00u;
    g_dwSinceSendFlush = 77;
    QueueRequest();
    TickAt(0x20);
    EXPECT_EQ(g_dwLastSendFlush, 0x20u);
    EXPECT_EQ(g_dwSinceSendFlush, 77u);
    EXPECT_EQ(g_iSendQueueLen, 4);
    TickAt(0x20 + 200);
    EXPECT_EQ(g_iSendQueueLen, 4);
    TickAt(0x20 + 201);
    EXPECT_EQ(g_iSendQueueLen, 0);
}

// An append is taken whole or not at all. A message that would bring the length to
// SEND_QUEUE_BYTES is dropped, while SEND_QUEUE_BYTES - 1 is the longest queue accepted. A
// negative length or null data leaves the queue unchanged.
TEST_F(FrameTickTest, AFullQueueDropsWholeMessages) {
    // In static storage the buffer starts zeroed.
    static BYTE big[SEND_QUEUE_BYTES];
    SendQueueAppend(big, SEND_QUEUE_BYTES - 4);
    EXPECT_EQ(g_iSendQueueLen, SEND_QUEUE_BYTES - 4);
    const BYTE four[4] = {1, 2, 3, 4};
    SendQueueAppend(four, 4);  // would reach the size: dropped
    EXPECT_EQ(g_iSendQueueLen, SEND_QUEUE_BYTES - 4);
    // Three bytes reach SEND_QUEUE_BYTES - 1. The memcmp shows they land right after the bytes
    // already queued.
    SendQueueAppend(four, 3);
    EXPECT_EQ(g_iSendQueueLen, SEND_QUEUE_BYTES - 1);
    EXPECT_EQ(memcmp(g_pSendQueue + SEND_QUEUE_BYTES - 4, four, 3), 0);
    SendQueueAppend(four, -1);
    SendQueueAppend(nullptr, 4);
    EXPECT_EQ(g_iSendQueueLen, SEND_QUEUE_BYTES - 1);
}

// State 2 moves to state 3, the frame counter goes back to 0, and the done flag is raised again so
// the timer may post the next tick.
TEST_F(FrameTickTest, TheTickRunsTheFrameAndGivesTheTickBack) {
    g_iGamePhase = 0;
    g_iGameState = 2;
    g_iFrameCounter = 99;
    InterlockedExchange(&g_bFrameTickDone, 0);
    TickAt(5000);
    EXPECT_EQ(g_iGameState, 3);
    EXPECT_EQ(g_iFrameCounter, 0);
    // InterlockedExchange reads the flag and clears it in one step.
    EXPECT_EQ(InterlockedExchange(&g_bFrameTickDone, 0), 1);
}

// A window of its own receives the WM_USER ticks. A class name can be registered only once per
// process, so the static flag keeps later tests from registering it again.
class FrameTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = DefWindowProcA;
            wc.lpszClassName = "FrameTimerTestWindow";
            ASSERT_NE(RegisterClassA(&wc), 0);
            registered = true;
        }
        // Without WS_VISIBLE the window is never shown. g_hMainWnd points at it, and that is where
        // the ticks are counted.
        m_hwnd = CreateWindowExA(0, "FrameTimerTestWindow", "test", WS_CAPTION, 0, 0, 100, 100, NULL, NULL, NULL,
                                 NULL);
        ASSERT_NE(m_hwnd, nullptr);
        g_hMainWnd = m_hwnd;
        // Leftover ticks from an earlier test are removed so the counts start at zero.
        TakeTicks();
    }

    void TearDown() override {
        TakeTicks();
        DestroyWindow(m_hwnd);
        g_hMainWnd = NULL;
        // 60 fps is restored for the tests that follow.
        g_fTargetFps = 60.0f;
    }

    // Removes and counts the WM_USER messages queued for the window. These are the frame ticks.
    int TakeTicks() {
        int ticks = 0;
        MSG msg;
        while (PeekMessageA(&msg, m_hwnd, WM_USER, WM_USER, PM_REMOVE)) ++ticks;
        return ticks;
    }

    HWND m_hwnd = nullptr;
};

// A tick is posted only while g_bFrameTickDone is 1, and posting clears it. With the flag at 1,
// five timer events therefore give one tick: the first event clears the flag and the other four
// post nothing. With the flag at 0, nothing is posted.
TEST_F(FrameTimerTest, ATickIsPostedOnlyWhenThePreviousOneWasConsumed) {
    struct Case {
        const char* name;
        LONG doneBefore;
        int calls;
        int ticks;
    };
    const Case cases[] = {
        {"frame finished", 1, 1, 1},
        {"tick still queued", 0, 1, 0},
        {"several timer events behind one tick", 1, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterlockedExchange(&g_bFrameTickDone, c.doneBefore);
        for (int i = 0; i < c.calls; ++i) FrameTimerProc(1, 0, 0, 0, 0);
        // In every case the flag is 0 afterwards.
        EXPECT_EQ(InterlockedExchange(&g_bFrameTickDone, 0), 0);
        EXPECT_EQ(TakeTicks(), c.ticks);
    }
}

// The period is 1000 / fps, cut to a whole number: 62.5 fps gives 16, 30 fps gives 33.33 and so
// 33, and 120 fps gives 8.33 and so 8.
TEST_F(FrameTimerTest, ThePeriodIsTheTruncatedFrameTime) {
    struct Case {
        float fps;
        UINT period;
    };
    const Case cases[] = {{60.0f, 16}, {62.5f, 16}, {50.0f, 20}, {30.0f, 33}, {120.0f, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        g_fTargetFps = c.fps;
        EXPECT_EQ(FrameTimerPeriod(), c.period);
    }
}

// Stopping sets the timer id to 0 and clears the done flag. A timer event that still arrives
// afterwards therefore finds the flag at 0 and posts nothing.
TEST_F(FrameTimerTest, StoppingTheTimerLetsNoFurtherTickThrough) {
    g_fTargetFps = 60.0f;
    StartFrameTimer();
    EXPECT_NE(g_uFrameTimerId, 0u);
    InterlockedExchange(&g_bFrameTickDone, 1);
    StopFrameTimer();
    EXPECT_EQ(g_uFrameTimerId, 0u);
    EXPECT_EQ(InterlockedExchange(&g_bFrameTickDone, 0), 0);
    TakeTicks();
    FrameTimerProc(1, 0, 0, 0, 0);
    EXPECT_EQ(TakeTicks(), 0);
}

// g_fFps stays unchanged until more than one second has passed since the measurement started. It
// then becomes frames / elapsed seconds. With 17 ms frames, frame 58 is at 986 ms and frame 59 at
// 1003 ms, so 59 frames over 1.003 s give about 58.8. The range 58 to 60 leaves room for float
// rounding of the seconds.
TEST(FrameRate, MeasuredOnceMoreThanASecondHasPassed) {
    platform_test::SetTimeSource(FakeNow);
    // A clock far ahead of anything earlier (also of an earlier run of this test), so the first
    // call starts a fresh measurement.
    static DWORD runs = 0;
    // The first run starts at 5000000 ms.
    const DWORD start = 5000000 + 10000 * runs++;
    g_dwFakeNow = start;
    CountFps();
    // Times become float seconds through double, the same way here and in each step, so the
    // expected rate uses the same rounding as the value it is checked against.
    const float startSeconds = (float)((double)start * 0.001);
    const float before = g_fFps;
    int frames = 0;
    for (int k = 1; k <= 200; ++k) {
        g_dwFakeNow = start + 17 * (DWORD)k;
        CountFps();
        ++frames;
        const float now = (float)((double)g_dwFakeNow * 0.001);
        if (now - startSeconds > 1.0f) {
            EXPECT_FLOAT_EQ(g_fFps, (float)frames / (now - startSeconds));
            EXPECT_GE(k, 58);
            EXPECT_LE(k, 60);
            break;
        }
        EXPECT_EQ(g_fFps, before) << "frame " << k;
    }
    // 17 ms frames make about 58.8 frames a second.
    EXPECT_NEAR(g_fFps, 1000.0f / 17.0f, 0.2f);
    platform_test::SetTimeSource(nullptr);
}

}  // namespace
