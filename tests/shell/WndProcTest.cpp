// The window procedure's routing: which messages reach the input handlers, what the system
// keys and the window frame messages return, and how focus loss and closing end the client.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/Registry.h"
#include "common/Settings.h"
#include "engine/graphics/UITextures.h"
#include "net/Net.h"
#include "platform/win32/Win32.h"
#include "shell/FrameTimer.h"
#include "shell/MainWindow.h"
#include "shell/RunFrame.h"
#include "tests/support/TestEnv.h"
#include "ui/CharacterSettings.h"
#include "ui/Input.h"
#include "ui/PreGame.h"
#include "ui/WindowManager.h"

namespace {

// IME property value used by the last input-method case; with it set, the start of a composition
// leaves g_dwImeFlags at 0 even in full screen.
const DWORD kSpecialUi = 0x00020000u;

// A window of its own class stands in for the main window; the messages are handed to WndProc
// directly, so the window only gives DefWindowProc something real to work on.
class WndProcTest : public testenv::WorkDirTest {
protected:
    // Brings every global that WndProc reads to a known baseline before each test: a windowed
    // 1024x768 client that is active, at phase 1 and state 7, with no IME state, no Ctrl and no
    // window open; the later tests change only the globals their cases need.
    void SetUp() override {
        testenv::WorkDirTest::SetUp();
        // RegisterClassA fails for a class name already registered in the process, and the fixture
        // runs once per test, so this static flag limits registration to the first SetUp.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = DefWindowProcA;
            wc.lpszClassName = "WndProcTestWindow";
            ASSERT_NE(RegisterClassA(&wc), 0);
            registered = true;
        }
        m_hwnd = CreateWindowExA(0, "WndProcTestWindow", "test", WS_CAPTION, 0, 0, 200, 100, NULL, NULL, NULL,
                                 NULL);
        ASSERT_NE(m_hwnd, nullptr);
        g_hMainWnd = m_hwnd;
        // The flag and the lock go together: TearDown deletes the critical section only while the
        // flag is still 1, and the WM_DESTROY test checks that WndProc left the flag at 1.
        InitializeCriticalSection(&g_csFrame);
        g_bFrameLockCreated = 1;

        g_bFullScreen = 0;
        g_bFrameTimerOn = 0;
        g_bStartupDone = 0;
        g_iGamePhase = 1;
        g_iGameState = 7;
        g_iScreenWidth = 1024;
        g_iScreenHeight = 768;
        g_bAppActive = 1;
        g_dwImeFlags = 0;
        g_dwImeProperty = 0;
        g_dwLastKeyDown = 0;
        g_bCtrlDown = 0;
        g_nCharsTaken = 0;
        memset(g_aWindowState, 0, sizeof g_aWindowState);
        // Empties the thread's queue so that Posted() in this test cannot see a WM_CLOSE or
        // WM_QUIT left by an earlier test.
        DrainQueue();
    }

    void TearDown() override {
        DrainQueue();
        // The close test can leave m_hwnd destroyed, so IsWindow keeps DestroyWindow from running
        // on a dead handle.
        if (m_hwnd != nullptr && IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
        g_hMainWnd = NULL;
        g_bFrameTimerOn = 0;
        if (g_bFrameLockCreated) {
            g_bFrameLockCreated = 0;
            DeleteCriticalSection(&g_csFrame);
        }
        testenv::WorkDirTest::TearDown();
    }

    // Calls WndProc directly rather than through SendMessage, so the result is WndProc's own
    // return value and any state change can be checked right after the call.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return WndProc(m_hwnd, message, wParam, lParam);
    }

    // True when a message of this kind waits in the queue (taken out).
    bool Posted(UINT message) {
        MSG msg;
        // A NULL window matches every window of the thread, and the filter range is this one
        // message; PM_REMOVE means a second call does not see the same message again.
        return PeekMessageA(&msg, NULL, message, message, PM_REMOVE) != 0;
    }

    void DrainQueue() {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        }
    }

    HWND m_hwnd = nullptr;
};

// By the expected values, only the table's two g_dwImeFlags settings are used: 0 lets key down and
// Ctrl reach the handlers, while with 2 set a key down leaves g_dwLastKeyDown at 0 and a Ctrl
// release leaves g_bCtrlDown at 1.
TEST_F(WndProcTest, KeysReachTheKeyHandlersOnlyWhileNothingIsComposed) {
    struct Case {
        const char* name;
        DWORD imeFlags;
        UINT message;
        WPARAM key;
        BOOL ctrlBefore;
        DWORD lastKeyAfter;
        BOOL ctrlAfter;
    };
    const Case cases[] = {
        {"key down", 0, WM_KEYDOWN, 'A', 0, 'A', 0},
        {"Ctrl down", 0, WM_KEYDOWN, VK_CONTROL, 0, VK_CONTROL, 1},
        {"Ctrl up", 0, WM_KEYUP, VK_CONTROL, 1, 0, 0},
        {"key down with a candidate list open", 2, WM_KEYDOWN, 'A', 0, 0, 0},
        {"Ctrl up with a candidate list open", 2, WM_KEYUP, VK_CONTROL, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_dwImeFlags = c.imeFlags;
        // Reset for every case, so a case expecting 0 cannot pass on a value the previous case
        // stored.
        g_dwLastKeyDown = 0;
        g_bCtrlDown = c.ctrlBefore;
        EXPECT_EQ(Send(c.message, c.key), 0);
        EXPECT_EQ(g_dwLastKeyDown, c.lastKeyAfter);
        EXPECT_EQ(g_bCtrlDown, c.ctrlAfter);
    }
}

// The cases show that a WM_CHAR is taken from state 13 on (13 and 60 take it, 1 and 12 do not);
// Ctrl held blocks it unless the last key down was VK_PROCESSKEY.
TEST_F(WndProcTest, CharactersAreTakenFromTheLoginDialogOnAndNotUnderCtrl) {
    struct Case {
        const char* name;
        int state;
        BOOL ctrl;
        DWORD lastKey;
        int taken;
    };
    const Case cases[] = {
        {"before the login dialog", 12, 0, 'A', 0},
        {"logo screen", 1, 0, 'A', 0},
        {"login dialog", 13, 0, 'A', 1},
        {"play", 60, 0, 'A', 1},
        {"Ctrl held", 13, 1, 'A', 0},
        {"Ctrl held after the input method's key", 13, 1, VK_PROCESSKEY, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_iGameState = c.state;
        g_bCtrlDown = c.ctrl;
        g_dwLastKeyDown = c.lastKey;
        g_nCharsTaken = 0;
        EXPECT_EQ(Send(WM_CHAR, 'a'), 0);
        EXPECT_EQ(g_nCharsTaken, c.taken);
    }
}

TEST_F(WndProcTest, SystemKeysAndFrameMessagesAreSwallowed) {
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
    };
    // Bit 29 of a system key's lParam is the context code, set when Alt is held; the F10 case
    // leaves it clear.
    const LPARAM altHeld = (LPARAM)1 << 29;
    const Case cases[] = {
        {"Alt+F4", WM_SYSKEYDOWN, VK_F4, altHeld, 0},
        {"Alt+F4 released", WM_SYSKEYUP, VK_F4, altHeld, 0},
        {"Alt+Space", WM_SYSKEYDOWN, VK_SPACE, altHeld, 0},
        {"F10", WM_SYSKEYDOWN, VK_F10, 0, 0},
        {"moving", WM_MOVING, 0, 0, 1},
        {"middle button", WM_MBUTTONDOWN, 0, MAKELPARAM(5, 5), 0},
        {"middle double click", WM_MBUTTONDBLCLK, 0, MAKELPARAM(5, 5), 0},
        {"input method control", WM_IME_CONTROL, 0, 0, 0},
        {"application activation", WM_ACTIVATEAPP, 1, 0, 0},
    };
    // Every case expects 0 except WM_MOVING, which WndProc answers with 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Send(c.message, c.wParam, c.lParam), c.result);
    }
    // Nothing reached the default procedure's system handling: the window is still there and
    // no close was asked for.
    EXPECT_TRUE(IsWindow(m_hwnd));
    EXPECT_FALSE(Posted(WM_CLOSE));
    EXPECT_FALSE(Posted(WM_QUIT));
    // Alt+F4 and the close-related keys did not start a quit: the phase and state keep the 1 and 7
    // set in SetUp.
    EXPECT_EQ(g_iGamePhase, 1);
    EXPECT_EQ(g_iGameState, 7);
}

TEST_F(WndProcTest, TrackingSizeIsFixedToTheWindowedOuterSize) {
    // The minimum starts at 1x1 and the maximum at 5000x5000, so the checks pass only if WndProc
    // overwrites all four values.
    MINMAXINFO info = {};
    info.ptMinTrackSize = {1, 1};
    info.ptMaxTrackSize = {5000, 5000};
    EXPECT_EQ(Send(WM_GETMINMAXINFO, 0, (LPARAM)&info), 0);
    // Outer size = client size plus a sizing frame on each side, plus one caption height
    // vertically; with a frame of 4 and a caption of 23 this would give 1032 by 799 for the
    // 1024x768 set in SetUp.
    const LONG width = 1024 + 2 * GetSystemMetrics(SM_CXSIZEFRAME);
    const LONG height = 768 + 2 * GetSystemMetrics(SM_CYSIZEFRAME) + GetSystemMetrics(SM_CYCAPTION);
    EXPECT_EQ(info.ptMinTrackSize.x, width);
    EXPECT_EQ(info.ptMinTrackSize.y, height);
    EXPECT_EQ(info.ptMaxTrackSize.x, width);
    EXPECT_EQ(info.ptMaxTrackSize.y, height);
}

TEST_F(WndProcTest, MouseMessagesReachTheMouseHandlers) {
    EXPECT_EQ(Send(WM_MOUSEMOVE, 0, MAKELPARAM(100, 200)), 0);
    EXPECT_EQ(g_iMouseX, 100);
    EXPECT_EQ(g_iMouseY, 200);
    EXPECT_EQ(Send(WM_RBUTTONDOWN, 0, MAKELPARAM(300, 40)), 0);
    // The right button press moves the last position (100, 200) into the previous one before
    // storing the press point (300, 40).
    EXPECT_EQ(g_iMousePrevX, 100);
    EXPECT_EQ(g_iMousePrevY, 200);
    EXPECT_EQ(g_iMouseX, 300);
    EXPECT_EQ(g_iMouseY, 40);
    EXPECT_EQ(g_bRightDragCamera, 1);
    EXPECT_EQ(Send(WM_RBUTTONUP, 0, MAKELPARAM(301, 41)), 0);
    EXPECT_EQ(g_bRightDragCamera, 0);
    // The middle button goes nowhere.
    EXPECT_EQ(Send(WM_MBUTTONDOWN, 0, MAKELPARAM(7, 8)), 0);
    EXPECT_EQ(g_iMouseX, 301);
    EXPECT_EQ(g_iMouseY, 41);
    // A left click on the first logo skips it.
    g_iGamePhase = 0;
    g_iGameState = 1;
    g_dwFade = 300;
    EXPECT_EQ(Send(WM_LBUTTONDOWN, 0, MAKELPARAM(10, 10)), 0);
    EXPECT_EQ(g_iGameState, 2);
    EXPECT_EQ(g_dwFade, 0u);
}

// WM_IME_STARTCOMPOSITION sets the flags to 1 and WM_IME_ENDCOMPOSITION clears them only in full
// screen without kSpecialUi; when windowed, the flags keep their old value both ways.
TEST_F(WndProcTest, InputMethodMessagesAreTheClientsOnlyInFullScreenWithoutItsOwnInterface) {
    struct Case {
        const char* name;
        BOOL fullScreen;
        DWORD property;
        UINT message;
        DWORD flagsBefore;
        DWORD flagsAfter;
    };
    const Case cases[] = {
        {"full screen, composition starts", 1, 0, WM_IME_STARTCOMPOSITION, 0, 1},
        {"full screen, composition ends", 1, 0, WM_IME_ENDCOMPOSITION, 1, 0},
        {"windowed, composition starts", 0, 0, WM_IME_STARTCOMPOSITION, 0, 0},
        {"windowed, composition ends", 0, 0, WM_IME_ENDCOMPOSITION, 1, 1},
        {"input method with its own interface", 1, kSpecialUi, WM_IME_STARTCOMPOSITION, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_bFullScreen = c.fullScreen;
        g_dwImeProperty = c.property;
        g_dwImeFlags = c.flagsBefore;
        // Only the flag change is checked; the return value is not part of this test.
        Send(c.message);
        EXPECT_EQ(g_dwImeFlags, c.flagsAfter);
    }
}

// WA_INACTIVE always clears g_bAppActive; in full screen, deactivation and WM_KILLFOCUS also set
// phase 99 and state 95, unless the state is already 96. WM_KILLFOCUS leaves g_bAppActive
// unchanged.
TEST_F(WndProcTest, FocusLossEndsTheClientOnlyInFullScreen) {
    struct Case {
        const char* name;
        BOOL fullScreen;
        int phase;
        int state;
        BYTE activeBefore;
        UINT message;
        WPARAM wParam;
        int phaseAfter;
        int stateAfter;
        BYTE activeAfter;
    };
    const Case cases[] = {
        {"windowed, deactivated", 0, 1, 7, 1, WM_ACTIVATE, WA_INACTIVE, 1, 7, 0},
        {"windowed, focus lost", 0, 1, 7, 1, WM_KILLFOCUS, 0, 1, 7, 1},
        {"full screen, deactivated at the world groups", 1, 1, 7, 1, WM_ACTIVATE, WA_INACTIVE, 99, 95, 0},
        {"full screen, deactivated on a logo", 1, 0, 1, 1, WM_ACTIVATE, WA_INACTIVE, 99, 95, 0},
        {"full screen, focus lost", 1, 1, 7, 1, WM_KILLFOCUS, 0, 99, 95, 1},
        {"full screen, deactivated after the quit ran", 1, 99, 96, 1, WM_ACTIVATE, WA_INACTIVE, 99, 96, 0},
        {"activated", 1, 1, 7, 0, WM_ACTIVATE, WA_ACTIVE, 1, 7, 1},
        {"activated by a click", 0, 1, 7, 0, WM_ACTIVATE, WA_CLICKACTIVE, 1, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_bFullScreen = c.fullScreen;
        g_iGamePhase = c.phase;
        g_iGameState = c.state;
        g_bAppActive = c.activeBefore;
        EXPECT_EQ(Send(c.message, c.wParam), 0);
        EXPECT_EQ(g_iGamePhase, c.phaseAfter);
        EXPECT_EQ(g_iGameState, c.stateAfter);
        EXPECT_EQ(g_bAppActive, c.activeAfter);
    }
}

// Counter behind the repaint callback handed to SetPlaySceneRepaint, so the test counts play-scene
// repaints without drawing anything.
int s_iSceneRepaints = 0;
void CountSceneRepaint() { ++s_iSceneRepaints; }

TEST_F(WndProcTest, PaintAndFocusRepaintThePageOnlyWhileTheFrameTimerRuns) {
    // Installed only for this test; g_pUITextures is set back to null at the end so later tests do
    // not hold a pointer to this stack object.
    CUITextures textures(nullptr);
    g_pUITextures = &textures;
    SetPlaySceneRepaint(CountSceneRepaint);
    struct Case {
        UINT message;
        BOOL timerOn;
        int state;
        int repaints;
    };
    // A repaint happens only when the timer is on and the state is 60; turning the timer off or
    // moving to state 61 gives zero repaints for both WM_PAINT and WM_SETFOCUS.
    const Case cases[] = {
        {WM_PAINT, 1, 60, 1},   {WM_SETFOCUS, 1, 60, 1}, {WM_PAINT, 0, 60, 0},
        {WM_SETFOCUS, 0, 60, 0}, {WM_PAINT, 1, 61, 0},    {WM_SETFOCUS, 1, 61, 0},
    };
    g_iGamePhase = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << c.message << " timer " << c.timerOn << " state " << c.state);
        g_bFrameTimerOn = c.timerOn;
        g_iGameState = c.state;
        s_iSceneRepaints = 0;
        EXPECT_EQ(Send(c.message), 0);
        EXPECT_EQ(s_iSceneRepaints, c.repaints);
    }
    // Puts back the timer flag and the callback so later tests run without this test's hooks.
    g_bFrameTimerOn = 0;
    SetPlaySceneRepaint(nullptr);
    g_pUITextures = nullptr;
}

TEST_F(WndProcTest, QuittingInPlaySavesTheCharacterSettingsFirst) {
    struct Case {
        const char* name;
        BOOL fullScreen;
        UINT message;
        WPARAM wParam;
        int phase;
        int state;
        const char* character;
        bool saved;
    };
    const Case cases[] = {
        {"full-screen focus loss in play", 1, WM_ACTIVATE, WA_INACTIVE, 6, 60, "Ash", true},
        {"close box in play", 0, WM_CLOSE, 0, 6, 60, "Birch", true},
        {"full-screen focus loss at the world groups", 1, WM_ACTIVATE, WA_INACTIVE, 1, 7, "Cedar", false},
        {"windowed focus loss in play", 0, WM_ACTIVATE, WA_INACTIVE, 6, 60, "Dogwood", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_bFullScreen = c.fullScreen;
        g_bFrameTimerOn = 1;
        g_iGamePhase = c.phase;
        g_iGameState = c.state;
        g_iSelectedServer = 0;
        g_iSelectedCharSlot = 0;
        snprintf(g_aGameServers[0].m_szName, sizeof g_aGameServers[0].m_szName, "Dawn");
        // Each case uses a different character name, so the registry key built below is different
        // in every case and a value saved by an earlier case cannot make a later case pass.
        snprintf(g_aCharSlots[0].m_szName, sizeof g_aCharSlots[0].m_szName, "%s", c.character);
        g_aiSkillLevel[0] = 7;
        g_aWindowState[CnltTradeLeft].m_bOpen = 1;
        g_aWindowState[CnltInviteParty].m_bOpen = 1;

        EXPECT_EQ(Send(c.message, c.wParam), 0);
        // A quit is expected for full screen or WM_CLOSE; for example the windowed WA_INACTIVE
        // case gives false, so phase 6 and state 60 stay and nothing is saved.
        bool quits = c.fullScreen == 1 || c.message == WM_CLOSE;
        EXPECT_EQ(g_iGamePhase, quits ? 99 : c.phase);
        EXPECT_EQ(g_iGameState, quits ? 95 : c.state);

        char path[512];
        // Builds the key path from the selected server and character slot just set, the same place
        // the quit should have written SkillLevel1 from g_aiSkillLevel[0].
        BuildCharacterKeyPath(path, sizeof path, true);
        DWORD level = 0;
        EXPECT_EQ(ReadRegDword(&level, HKEY_CURRENT_USER, path, "SkillLevel1") == 1, c.saved);
        if (c.saved) {
            EXPECT_EQ(level, 7u);
        }
    }
    // Quitting in play saved the settings without destroying the window, even for WM_CLOSE.
    EXPECT_TRUE(IsWindow(m_hwnd));
}

// With the frame timer on and the state not yet 96, WM_CLOSE only moves to phase 99 and state 95
// and keeps the window; at state 96, or with no frames running, the window is destroyed and phase
// and state stay as they were.
TEST_F(WndProcTest, CloseGoesThroughTheQuittingStateWhileFramesRun) {
    struct Case {
        const char* name;
        BOOL timerOn;
        int phase;
        int state;
        bool destroyed;
        int phaseAfter;
        int stateAfter;
    };
    const Case cases[] = {
        {"at the world groups", 1, 1, 7, false, 99, 95},
        {"on a logo", 1, 0, 4, false, 99, 95},
        {"quit asked already", 1, 99, 95, false, 99, 95},
        {"after the quitting state", 1, 99, 96, true, 99, 96},
        {"no frames running", 0, 0, 0, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that destroys the window is followed by one that needs it, so a fresh window is
        // made and g_hMainWnd points at it again.
        if (!IsWindow(m_hwnd)) {
            m_hwnd = CreateWindowExA(0, "WndProcTestWindow", "test", WS_CAPTION, 0, 0, 200, 100, NULL, NULL, NULL,
                                     NULL);
            ASSERT_NE(m_hwnd, nullptr);
            g_hMainWnd = m_hwnd;
        }
        g_bFrameTimerOn = c.timerOn;
        g_iGamePhase = c.phase;
        g_iGameState = c.state;
        EXPECT_EQ(Send(WM_CLOSE), 0);
        EXPECT_EQ(!IsWindow(m_hwnd), c.destroyed);
        EXPECT_EQ(g_iGamePhase, c.phaseAfter);
        EXPECT_EQ(g_iGameState, c.stateAfter);
    }
}

TEST_F(WndProcTest, DestroyingAWindowWhoseStartUpFailedTearsNothingDown) {
    // With start-up marked as not done, WM_DESTROY returns 0 and must not release the frame lock
    // or post WM_QUIT.
    g_bStartupDone = 0;
    EXPECT_EQ(Send(WM_DESTROY), 0);
    // The frame lock and everything else stay for WinMain, and the message loop is not ended.
    EXPECT_EQ(g_bFrameLockCreated, 1);
    EXPECT_FALSE(Posted(WM_QUIT));
}

}  // namespace
