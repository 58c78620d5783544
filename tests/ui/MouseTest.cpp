// The mouse handlers: the window under the cursor, drags of windows, list thumbs and edit-box
// selections, the echo of a cursor put back, the camera on the right button, the wheel's zoom
// and scroll, the dispatch of presses by state, and the frame-counted repeat of a held button.
#include <gtest/gtest.h>

#include "tests/ui/InputFixture.h"

#include <cstring>

#include "common/Settings.h"
#include "engine/graphics/Camera.h"
#include "net/Net.h"
#include "net/ShopMessages.h"
#include "platform/win32/Win32.h"
#include "shell/MainWindow.h"
#include "shell/RunFrame.h"
#include "ui/EditBox.h"
#include "ui/GameMouse.h"
#include "ui/Input.h"
#include "ui/PreGame.h"
#include "ui/ShopWindows.h"
#include "ui/WindowManager.h"
#include "world/CameraControl.h"

namespace {

// Packs x into the low word and y into the high word of an LPARAM, the layout the mouse handlers
// read a cursor position from.
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }
// Puts the wheel delta in the high word of a WPARAM; going through short and then WORD keeps a
// negative delta such as -120 as its 16-bit two's complement pattern, so it reads back as
// negative.
WPARAM Wheel(int delta) { return MAKEWPARAM(0, (WORD)(short)delta); }

// Each test starts from reset input and windows at 1024 x 768, with the chat log placed and the
// camera set to fixed values that the expected numbers below are worked from.
class MouseTest : public inputtest::InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        g_iScreenWidth = 1024;
        g_iScreenHeight = 768;
        // The screen size is set before ResetInputAndWindows runs, and the window positions
        // written after it are the ones the cases use.
        ResetInputAndWindows();
        // The chat log where it sits at 1024 x 768 (window 2 wins every point of its rectangle).
        g_aWindowState[CnltChatLog].m_iX = 2;
        g_aWindowState[CnltChatLog].m_iY = 671;
        // No window is held, no put-back echo is pending, no icon is dragged and no skill waits
        // for a target, so a handler only sees the state a test sets up.
        g_iClickedWindow = 0;
        g_bSkipMouseMove = 0;
        g_bDragIcon = 0;
        g_iTargetingMode = 0;
        // Distance 50 is where the first wheel case starts; rotate speed 15 and yaw 0.5 are the
        // inputs of the right-drag expectation.
        g_fCameraDistance = 50.0f;
        g_fCameraRotateSpeed = 15.0f;
        g_fCameraYaw = 0.5f;
        g_fCameraSpin = 0.0f;
    }

    // Puts a window at (x, y), opens it and makes it the one the left button holds.
    void HoldOn(int id, int x, int y) {
        OpenWindow(id);
        g_aWindowState[id].m_iX = x;
        g_aWindowState[id].m_iY = y;
        g_iClickedWindow = id;
        // One held frame marks the left button as down; with 0 the handlers treat it as up (see
        // NothingRepeatsWhileTheButtonIsUp).
        g_iLButtonHeldFrames = 1;
    }

};

TEST_F(MouseTest, WindowUnderTheCursorIsTheTopmostHit) {
    OpenWindow(CnltState);
    g_aWindowState[CnltState].m_iX = 300;
    g_aWindowState[CnltState].m_iY = 300;
    // The equipment window is opened after the state window, so where their rectangles overlap it
    // is the later, upper window.
    OpenWindow(CnltEQ);
    g_aWindowState[CnltEQ].m_iX = 350;
    g_aWindowState[CnltEQ].m_iY = 350;
    struct Case {
        const char* name;
        int x, y;
        int over;
    };
    // Each case names a point and the window id expected under it; 0 means no window, which is the
    // world.
    const Case cases[] = {
        {"the menu corner", 58, 238, CnltMain},
        {"the chat log", 100, 700, CnltChatLog},
        {"where two windows overlap the later one", 360, 360, CnltEQ},
        {"only the lower window", 300, 300, CnltState},
        {"the far edge is inside", 476, 544, CnltState},
        {"the world", 900, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnMouseMove(At(c.x, c.y));
        EXPECT_EQ(g_iMouseOverWindow, c.over);
    }
    // Raised, the first window wins the overlap.
    BringWindowToFront(CnltState);
    // The overlap point is probed again after the raise, so the result depends only on stacking
    // order and not on which window was opened first.
    OnMouseMove(At(360, 360));
    EXPECT_EQ(g_iMouseOverWindow, CnltState);
}

// The drag adds the cursor's motion to the window position: the last position is 400, 400 and the
// move is to 413, 393, so +13 and -7 take 200, 200 to 213, 193.
TEST_F(MouseTest, HeldButtonDragsMovableWindowsByTheMotion) {
    struct Case {
        const char* name;
        int id;
        bool moves;
    };
    const Case cases[] = {
        {"movable window", CnltState, true},
        {"the options move when no slider is held", CnltGameOption, true},
        {"fixed window", CnltTradeLeft, false},
        {"head-up window", CnltChatLog, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // HoldOn runs before the last cursor position is set, so each case drags from the same
        // base.
        HoldOn(c.id, 200, 200);
        g_iMouseX = 400;
        g_iMouseY = 400;
        OnMouseMove(At(413, 393));
        EXPECT_EQ(g_aWindowState[c.id].m_iX, c.moves ? 213 : 200);
        EXPECT_EQ(g_aWindowState[c.id].m_iY, c.moves ? 193 : 200);
        // Closing the window leaves only the next case's window open and held.
        CloseWindow(c.id);
    }
}

// The thumb follows the vertical motion, clamped to 0..63, and the first row is the thumb times
// 2/63, truncated: 31 gives 0.98 and so 0, 32 gives 1.02 and so 1, and 63 gives the maximum of 2.
TEST_F(MouseTest, ThumbDragStopsAtBothEndsOfTheTrack) {
    HoldOn(CnltItem, 100, 100);
    WindowState& w = g_aWindowState[CnltItem];
    w.m_bThumbDrag = 1;
    w.m_iThumbRange = 63;
    w.m_iMaxFirstRow = 2;
    w.m_fRowsPerPixel = 2.0f / 63.0f;
    g_iMouseX = 200;
    g_iMouseY = 200;
    w.m_iThumbPos = 0;
    struct Case {
        int y;
        int thumb;
        int firstRow;
    };
    // From y 200: 31 and 32 pixels down, far past the end, far past the start.
    const Case cases[] = {{231, 31, 0}, {232, 32, 1}, {400, 63, 2}, {100, 0, 0}};
    for (const Case& c : cases) {
        OnMouseMove(At(200, c.y));
        EXPECT_EQ(w.m_iThumbPos, c.thumb) << "y " << c.y;
        EXPECT_EQ(w.m_iFirstRow, c.firstRow) << "y " << c.y;
    }
    // The window keeps its x of 100, so while the thumb is dragged the motion does not move the
    // window.
    EXPECT_EQ(w.m_iX, 100);
}

TEST_F(MouseTest, EchoOfAPutBackCursorMovesNothing) {
    HoldOn(CnltState, 200, 200);
    g_iMouseX = 400;
    g_iMouseY = 400;
    g_bSkipMouseMove = 1;
    // This move is the echo: it is ignored and it clears the flag.
    OnMouseMove(At(450, 450));
    EXPECT_EQ(g_aWindowState[CnltState].m_iX, 200);
    EXPECT_EQ(g_bSkipMouseMove, 0);
    // The next move counts from the echo's position: 451 - 450 and 452 - 450 move the window by 1
    // and 2.
    OnMouseMove(At(451, 452));
    EXPECT_EQ(g_aWindowState[CnltState].m_iX, 201);
    EXPECT_EQ(g_aWindowState[CnltState].m_iY, 202);
}

TEST_F(MouseTest, DraggingOnTheChatLineSelectsSixPixelsPerCharacter) {
    CEditBox& chat = m_aBox[EDITBOX_CHAT];
    chat.InsertText("hello world");
    chat.StartSelection(0);
    g_iDragTarget = EDITBOX_CHAT;
    g_iLButtonHeldFrames = 1;
    g_iMouseOverWindow = CnltChatLog;
    // x 59 is 33 pixels past 26; at six pixels a character that is 5 whole characters, and the 3
    // pixels left over do not round up to a sixth.
    OnMouseMove(At(26 + 6 * 5 + 3, 700));
    EXPECT_EQ(chat.m_iSelStart, 0);
    EXPECT_EQ(chat.m_iSelEnd, 5);
    EXPECT_EQ(chat.m_bSelection, 1);
    // The window under the cursor is left as it was.
    OnMouseMove(At(900, 100));
    EXPECT_EQ(g_iMouseOverWindow, CnltChatLog);
    // A point far to the right clamps the selection end at the text length, 11 for "hello world".
    EXPECT_EQ(chat.m_iSelEnd, 11);
    // The release ends the drag.
    OnLButtonUp(At(900, 100));
    EXPECT_EQ(g_iDragTarget, -1);
}

TEST_F(MouseTest, RightDragTurnsTheCameraWithinItsTilt) {
    // This first move sets the base position before the right button goes down.
    OnMouseMove(At(100, 100));
    OnRButtonDown(At(100, 100));
    // The move from 100, 100 to 85, 115 is 15 pixels on each axis, and speed 15 turns 15 pixels
    // into one step of 0.01745 for yaw and for spin.
    OnMouseMove(At(85, 115));
    EXPECT_NEAR(g_fCameraYaw, 0.5f + 15.0f / 15.0f * 0.01745f, 1e-6);
    EXPECT_NEAR(g_fCameraSpin, 15.0f / 15.0f * 0.01745f, 1e-6);
    // A huge vertical motion pins the yaw at its maximum and a motion back to y 0 pins it at its
    // minimum, so yaw follows the vertical axis; spin stays the same, since x stays 85.
    OnMouseMove(At(85, 2000));
    EXPECT_FLOAT_EQ(g_fCameraYaw, g_fCameraYawMax);
    OnMouseMove(At(85, 0));
    EXPECT_FLOAT_EQ(g_fCameraYaw, g_fCameraYawMin);
    OnRButtonUp(At(85, 0));
    float spin = g_fCameraSpin;
    // After the release, motion no longer turns the camera.
    OnMouseMove(At(300, 300));
    EXPECT_FLOAT_EQ(g_fCameraSpin, spin);
}

// Over the world, each wheel message changes the distance by 2 whatever its size: a negative delta
// moves the camera out and a positive one moves it in, clamped to 50..70 (71 - 120 gives 70, 49 +
// 240 gives 50).
TEST_F(MouseTest, WheelZoomsOnceOverTheWorldAndScrollsLists) {
    g_iMouseOverWindow = 0;
    struct Case {
        const char* name;
        int delta;
        float before;
        float after;
    };
    const Case cases[] = {
        {"towards the user", -120, 50.0f, 52.0f},
        {"a fast turn still one step", -360, 52.0f, 54.0f},
        {"past the maximum", -120, 71.0f, 70.0f},
        {"away from the user", 120, 60.0f, 58.0f},
        {"past the minimum", 240, 49.0f, 50.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_fCameraDistance = c.before;
        OnMouseWheel(Wheel(c.delta), 0);
        EXPECT_FLOAT_EQ(g_fCameraDistance, c.after);
    }

    // Over a bank list: the first row moves by the notches within 0 .. the maximum.
    OpenWindow(CnltBank);
    WindowState& bank = g_aWindowState[CnltBank];
    bank.m_iMaxFirstRow = 44;
    bank.m_iThumbRange = 113;
    bank.m_fRowsPerPixel = 44.0f / 113.0f;
    bank.m_iFirstRow = 0;
    g_iMouseOverWindow = CnltBank;
    g_fCameraDistance = 60.0f;
    // Over a list the delta counts in notches of 120: -360 is three rows down, and the thumb
    // becomes rows over rows-per-pixel, 3 / (44/113) = 7.7, truncated to 7.
    OnMouseWheel(Wheel(-360), 0);
    EXPECT_EQ(bank.m_iFirstRow, 3);
    EXPECT_EQ(bank.m_iThumbPos, (int)(3.0f / bank.m_fRowsPerPixel));
    // 600 is five notches up, and 3 - 5 clamps at row 0; the camera distance stays 60 throughout.
    OnMouseWheel(Wheel(600), 0);
    EXPECT_EQ(bank.m_iFirstRow, 0);
    EXPECT_EQ(bank.m_iThumbPos, 0);
    EXPECT_FLOAT_EQ(g_fCameraDistance, 60.0f);

    // Over a window without a list nothing changes but the hover refresh.
    g_iMouseOverWindow = CnltState;
    OnMouseWheel(Wheel(-120), 0);
    EXPECT_FLOAT_EQ(g_fCameraDistance, 60.0f);
    MSG msg;
    // The wheel posts a mouse move so the hover is refreshed; removing it with PM_REMOVE also
    // keeps it from reaching later tests.
    EXPECT_TRUE(PeekMessageA(&msg, NULL, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
}

// While a skill waits for a target, the wheel steps its level instead of zooming: +120 goes down
// and -120 goes up within min..max, wrapping from 1 to 5 and from 5 back to 1.
TEST_F(MouseTest, WheelStepsAWaitingSkillsLevelWithWrapAround) {
    g_iMouseOverWindow = 0;
    g_iTargetingMode = 1;
    g_byTargetSkillLevelMin = 1;
    g_byTargetSkillLevelMax = 5;
    struct Case {
        int delta;
        int before;
        int after;
    };
    const Case cases[] = {{120, 3, 2}, {120, 1, 5}, {-120, 4, 5}, {-120, 5, 1}};
    for (const Case& c : cases) {
        g_byTargetSkillLevel = (BYTE)c.before;
        OnMouseWheel(Wheel(c.delta), 0);
        EXPECT_EQ(g_byTargetSkillLevel, c.after) << c.before << " by " << c.delta;
    }
    // The distance is still the fixture's 50, so no zoom happened.
    EXPECT_FLOAT_EQ(g_fCameraDistance, 50.0f);
}

TEST_F(MouseTest, PressesDispatchByPhaseAndState) {
    struct Case {
        const char* name;
        int phase, state;
        int stateAfter;
    };
    const Case cases[] = {
        {"first logo", 0, 1, 2},
        {"second logo", 0, 4, 5},
        {"the logo fading in", 0, 2, 2},
    };
    // In phase 0 a press moves the first logo state from 1 to 2 and the second from 4 to 5, but
    // leaves state 2 as it is; every press starts the held button counters at 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_iGamePhase = c.phase;
        g_iGameState = c.state;
        g_dwFade = 100;
        OnLButtonDown(At(10, 10));
        EXPECT_EQ(g_iGameState, c.stateAfter);
        EXPECT_EQ(g_iLButtonHeldFrames, 1);
        EXPECT_EQ(g_iRepeatPhase, 1);
        EXPECT_EQ(g_iMoveRepeatFrames, 1);
    }
    // A server-list press or release lets go of its thumb.
    g_iGamePhase = 2;
    g_iGameState = 17;
    g_bServerListThumbDrag = 1;
    OnLButtonDown(At(10, 10));
    EXPECT_EQ(g_bServerListThumbDrag, 0);
    g_bServerListThumbDrag = 1;
    g_iPressedButton = 2;
    g_iDragTarget = 1;
    // The release also clears the pressed button and ends any drag target.
    OnLButtonUp(At(10, 10));
    EXPECT_EQ(g_bServerListThumbDrag, 0);
    EXPECT_EQ(g_iPressedButton, 0);
    EXPECT_EQ(g_iDragTarget, -1);
}

// Moving from y 100 to 130 puts the thumb at 30, and the scroll becomes 30 x 7/53 = 3.96,
// truncated to 3; beyond the track the thumb clamps to 53 and 0, and the scroll to 7 and 0.
TEST_F(MouseTest, PreGameThumbDragSetsTheFirstRow) {
    g_iGamePhase = 2;
    g_iGameState = 17;
    g_bServerListThumbDrag = 1;
    g_iServerListThumbPos = 0;
    g_iServerListThumbRange = 53;
    g_iServerListScrollMax = 7;
    g_fServerListScrollStep = 7.0f / 53.0f;
    g_iMouseX = 10;
    g_iMouseY = 100;
    OnMouseMove(At(10, 130));
    EXPECT_EQ(g_iServerListThumbPos, 30);
    EXPECT_EQ(g_iServerListScroll, (int)(30.0f * g_fServerListScrollStep));
    OnMouseMove(At(10, 500));
    EXPECT_EQ(g_iServerListThumbPos, 53);
    EXPECT_EQ(g_iServerListScroll, 7);
    OnMouseMove(At(10, 0));
    EXPECT_EQ(g_iServerListThumbPos, 0);
    EXPECT_EQ(g_iServerListScroll, 0);
}

TEST_F(MouseTest, DoubleClickOnTheLoginFieldsSelectsAll) {
    g_iGamePhase = 2;
    g_iGameState = 13;
    g_fDialogX = 390.0f;
    g_fDialogY = 485.0f;
    m_aBox[EDITBOX_LOGIN_ID].InsertText("account");
    m_aBox[EDITBOX_PASSWORD].InsertText("secret");
    // The dialog is anchored at 390, 485; the offsets 100, 55 hit the login field and 100, 90 the
    // password field, and only the box that was hit selects its text.
    OnLButtonDblClk(At(390 + 100, 485 + 55));
    EXPECT_EQ(m_aBox[EDITBOX_LOGIN_ID].m_bSelection, 1);
    EXPECT_EQ(m_aBox[EDITBOX_PASSWORD].m_bSelection, 0);
    OnLButtonDblClk(At(390 + 100, 485 + 90));
    EXPECT_EQ(m_aBox[EDITBOX_PASSWORD].m_bSelection, 1);
    EXPECT_EQ(g_iDragTarget, -1);
}

TEST_F(MouseTest, DoubleClickOnTheCreationNameFieldSelectsAll) {
    g_iGamePhase = 3;
    g_iGameState = 40;
    m_aBox[EDITBOX_CHAR_NAME].InsertText("Newleaf");
    // x 500 is left of the name field and selects nothing, while x 640 lies inside it.
    OnLButtonDblClk(At(500, 380));  // left of the field
    EXPECT_EQ(m_aBox[EDITBOX_CHAR_NAME].m_bSelection, 0);
    OnLButtonDblClk(At(640, 380));
    EXPECT_EQ(m_aBox[EDITBOX_CHAR_NAME].m_bSelection, 1);
    EXPECT_EQ(g_iDragTarget, -1);
}

TEST_F(MouseTest, RightDoubleClickOnTheGroundResetsTheCamera) {
    g_iMouseOverWindow = 0;
    g_iCursorTargetKind = 0;
    g_fCameraDistance = 55.0f;
    g_fCameraRoll = 0.2f;
    g_fCameraYaw = 0.3f;
    // With no window and no target under the cursor, a right double-click sets the distance to 70,
    // the roll to 1.5705 and the yaw to 0.78525.
    OnRButtonDblClk(At(500, 300));
    EXPECT_FLOAT_EQ(g_fCameraDistance, 70.0f);
    EXPECT_FLOAT_EQ(g_fCameraRoll, 1.5705f);
    EXPECT_FLOAT_EQ(g_fCameraYaw, 0.78525f);
    // A waiting skill is cancelled instead.
    g_iTargetingMode = 1;
    g_fCameraDistance = 55.0f;
    // When a skill is waiting, the double-click only cancels it; the distance stays 55.
    OnRButtonDblClk(At(500, 300));
    EXPECT_EQ(g_iTargetingMode, 0);
    EXPECT_FLOAT_EQ(g_fCameraDistance, 55.0f);
}

// Holds the buy list's plus button on a row and counts frames.
class HeldButtonTest : public MouseTest {
protected:
    void SetUp() override {
        MouseTest::SetUp();
        OpenWindow(CnltBuyMenu);
        g_aWindowState[CnltBuyMenu].m_iFirstRow = 2;
        // Zeroing the list makes every count start at 0, so the first repeat shows as a change
        // from 0.
        memset(g_aShopList, 0, sizeof g_aShopList);
        g_iShopListCount = 7;
        for (int i = 0; i < 7; ++i) g_aShopList[i].m_dwPrice = 10;
        g_iShopPlusRow = 5;  // the bottom row: entry 2 + 5 - 1 = 6
        g_iShopMinusRow = 0;
        g_iClickedWindow = CnltBuyMenu;
        // These values are the state a press leaves, as PressesDispatchByPhaseAndState shows:
        // button held, repeat phase 1, no repeats counted yet.
        g_iLButtonHeldFrames = 1;
        g_iMoveRepeatFrames = 1;
        g_iRepeatPhase = 1;
        g_iRepeatCount = 0;
    }
};

TEST_F(HeldButtonTest, FirstRepeatAfter19FramesThenEvery7WithAGrowingStep) {
    int lastCount = 0;
    int repeats[8] = {};
    int n = 0;
    // The loop records the frame of each change in entry 6's count, stopping after eight changes
    // or 100 frames.
    for (int frame = 1; frame <= 100 && n < 8; ++frame) {
        RepeatHeldMouseButton();
        if (g_aShopList[6].m_wCount != lastCount) {
            repeats[n++] = frame;
            lastCount = g_aShopList[6].m_wCount;
        }
    }
    const int expected[8] = {19, 26, 33, 40, 47, 54, 61, 68};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(repeats[i], expected[i]) << "repeat " << i;
    // The running total is the count times the price of 10.
    EXPECT_EQ(g_iShopListTotal, (int)g_aShopList[6].m_wCount * 10);

    // After 50 frames of repeating the step is 2.
    for (int frame = 0; frame < 60; ++frame) RepeatHeldMouseButton();
    // The check stops the test unless at least 100 repeats have been counted.
    ASSERT_GE(g_iRepeatCount, 100);
    int before = g_aShopList[6].m_wCount;
    int step = 0;
    // Up to seven frames are run, enough for one repeat at the 7-frame interval; the step is the
    // change that repeat makes.
    for (int frame = 0; frame < 7 && step == 0; ++frame) {
        RepeatHeldMouseButton();
        step = g_aShopList[6].m_wCount - before;
    }
    EXPECT_EQ(step, g_iRepeatCount / 50 + 1);
}

TEST_F(HeldButtonTest, AmountsStayWithinTheirBounds) {
    struct Case {
        const char* name;
        int window;
        int plusRow, minusRow;
        int firstRow;
        int have;
        int countBefore;
        int countAfter;
    };
    const Case cases[] = {
        {"buy list stops at 999", CnltBuyMenu, 1, 0, 0, 0, 998, 999},
        {"buy list at 999 stays", CnltBuyMenu, 1, 0, 0, 0, 999, 999},
        {"buy list minus stops at 0", CnltBuyMenu, 0, 1, 0, 0, 1, 0},
        {"sell list stops at the owned amount", CnltSellMenu, 1, 0, 0, 4, 4, 4},
        {"personal shop stops at the stock", CnltBuyPersonalItemSell, 1, 0, 3, 2, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_iClickedWindow = c.window;
        g_aWindowState[c.window].m_iFirstRow = c.firstRow;
        g_iShopPlusRow = g_iSellPlusRow = c.plusRow;
        g_iShopMinusRow = g_iSellMinusRow = c.minusRow;
        // The row numbers are 1-based, so 1 is subtracted; the personal shop's entry ignores the
        // first row, so its case uses entry 0 + 1 - 1 = 0.
        int entry = (c.window == CnltBuyPersonalItemSell ? 0 : c.firstRow) + (c.plusRow ? c.plusRow : c.minusRow) - 1;
        g_aShopList[entry].m_wHave = (WORD)c.have;
        g_aShopList[entry].m_wCount = (WORD)c.countBefore;
        g_iLButtonHeldFrames = 1;
        // Phase 2 with 1000 repeats already counted starts the repeating directly with a step of
        // 1000/50 + 1 = 21, so a single repeat within the seven frames would overshoot each bound
        // unless it were clamped.
        g_iRepeatPhase = 2;
        g_iRepeatCount = 1000;  // step 21
        for (int frame = 0; frame < 7; ++frame) RepeatHeldMouseButton();
        EXPECT_EQ(g_aShopList[entry].m_wCount, c.countAfter);
    }
    // A row beyond the list is never touched.
    g_iClickedWindow = CnltBuyMenu;
    // First row 40 with row 5 points at entry 44, past the seven entries; these frames only run
    // and nothing is checked.
    g_aWindowState[CnltBuyMenu].m_iFirstRow = 40;
    g_iShopPlusRow = 5;
    for (int frame = 0; frame < 30; ++frame) RepeatHeldMouseButton();
}

TEST_F(HeldButtonTest, NothingRepeatsWhileTheButtonIsUp) {
    g_iLButtonHeldFrames = 0;
    for (int frame = 0; frame < 50; ++frame) RepeatHeldMouseButton();
    EXPECT_EQ(g_aShopList[6].m_wCount, 0);
    // The held count stays 0, so frames are not counted while the button is up.
    EXPECT_EQ(g_iLButtonHeldFrames, 0);
}

TEST_F(HeldButtonTest, CreationAttributeButtonRepeatsWithinPoints) {
    g_iGamePhase = 3;
    g_iGameState = 40;
    g_iSelectedCharSlot = 0;
    g_aCharSlots[0].m_abyAttr[0] = 5;
    g_iCreatePointsLeft = 2;
    g_iCreateHeldControl = 1;
    // 54 frames are the first repeat at 19 plus five more at 7 each, but only 2 points exist, so
    // the attribute stops at 7 with none left.
    for (int frame = 0; frame < 19 + 7 * 5; ++frame) RepeatHeldMouseButton();
    EXPECT_EQ(g_aCharSlots[0].m_abyAttr[0], 7);
    EXPECT_EQ(g_iCreatePointsLeft, 0);
    g_iCreateHeldControl = 2;
    // Seventy frames of minus take the attribute from 7 down to its floor of 1 and free 6 points.
    for (int frame = 0; frame < 7 * 10; ++frame) RepeatHeldMouseButton();
    EXPECT_EQ(g_aCharSlots[0].m_abyAttr[0], 1);
    EXPECT_EQ(g_iCreatePointsLeft, 6);
    // The held control is cleared so no later frame repeats it.
    g_iCreateHeldControl = 0;
}

}  // namespace
