// The key handlers: the modifiers, the once-per-press guard against auto-repeat, Esc with many
// windows, the window toggles and minimap modes in play, the camera keys, the chat line's send,
// mode and recall keys, and the pre-game keys, with messages handed to the handlers directly.
#include <gtest/gtest.h>

#include "tests/ui/InputFixture.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/Settings.h"
#include "net/Net.h"
#include "platform/win32/Win32.h"
#include "shell/MainWindow.h"
#include "shell/RunFrame.h"
#include "ui/Chat.h"
#include "ui/EditBox.h"
#include "ui/Input.h"
#include "ui/PreGame.h"
#include "ui/Shortcut.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/CameraControl.h"

namespace {

class KeyboardTest : public inputtest::InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        ResetInputAndWindows();
        g_iChatMode = 1;
        g_iSentLineCursor = -1;
        g_iWhisperCursor = -1;
        memset(g_aWhisperName, 0, sizeof g_aWhisperName);
        memset(g_aSentChatLine, 0, sizeof g_aSentChatLine);
        g_iShortcutPage = 0;
        g_iNameDisplayMode = 0;
        g_fCameraDistance = 50.0f;
        g_fCameraDistanceMin = 50.0f;
        g_fCameraDistanceMax = 70.0f;
    }

    void Press(WPARAM vk) {
        OnKeyDown(vk);
        OnKeyUp(vk);
    }

    std::string ChatText() {
        char out[EDITBOX_BUFFER_SIZE];
        int n = m_aBox[EDITBOX_CHAT].GetText(out);
        return std::string(out, n > 0 ? n : 0);
    }

};

// The keys that send a request, with the send queue and the own character of the test's own.
class KeyRequestTest : public KeyboardTest {
protected:
    static constexpr WORD kMyId = 0x1234;
    static constexpr WORD kMySlot = 5;

    void SetUp() override {
        KeyboardTest::SetUp();
        m_queue.assign(SEND_QUEUE_BYTES, 0);
        m_request.assign(REQUEST_BUF_BYTES, 0xEE);
        m_savedQueue = g_pSendQueue;
        m_savedRequest = g_pRequestBuf;
        m_savedActors = g_pActors;
        m_savedMySlot = g_wMyActor;
        m_savedMyId = g_wMyServerId;
        g_pSendQueue = m_queue.data();
        g_pRequestBuf = m_request.data();
        g_iSendQueueLen = 0;
        g_pActors = static_cast<Actor*>(calloc(MAX_ACTORS, sizeof(Actor)));
        g_wMyActor = kMySlot;
        g_pActors[kMySlot].m_bUsed = g_pActors[kMySlot].m_bActive = 1;
        g_pActors[kMySlot].m_wServerId = kMyId;
        g_wMyServerId = kMyId;
    }
    void TearDown() override {
        free(g_pActors);
        g_pActors = m_savedActors;
        g_wMyActor = m_savedMySlot;
        g_wMyServerId = m_savedMyId;
        g_pSendQueue = m_savedQueue;
        g_pRequestBuf = m_savedRequest;
        g_iSendQueueLen = 0;
        KeyboardTest::TearDown();
    }

    // What the keys queued since the last look, taken out of the queue.
    std::vector<BYTE> Sent() {
        std::vector<BYTE> sent(m_queue.begin(), m_queue.begin() + g_iSendQueueLen);
        g_iSendQueueLen = 0;
        return sent;
    }
    static std::vector<BYTE> Request(DWORD code) {
        return {50, 0, 0, 0, (BYTE)code, (BYTE)(code >> 8), 0, 0};
    }
    // A request of the own id and one word.
    static std::vector<BYTE> RequestWithWord(DWORD code, WORD value) {
        std::vector<BYTE> r = Request(code);
        for (BYTE b : {(BYTE)kMyId, (BYTE)(kMyId >> 8), (BYTE)value, (BYTE)(value >> 8)}) r.push_back(b);
        return r;
    }
    static std::vector<BYTE> Times(const std::vector<BYTE>& one, int n) {
        std::vector<BYTE> all;
        for (int i = 0; i < n; ++i) all.insert(all.end(), one.begin(), one.end());
        return all;
    }

    std::vector<BYTE> m_queue, m_request;
    BYTE* m_savedQueue = nullptr;
    BYTE* m_savedRequest = nullptr;
    Actor* m_savedActors = nullptr;
    WORD m_savedMySlot = 0, m_savedMyId = 0;
};

TEST_F(KeyRequestTest, InsertAndNumpadPlusSendRequest150OncePerPressSharingOneFlag) {
    struct Key {
        bool down;
        WPARAM vk;
    };
    struct Case {
        const char* name;
        std::vector<Key> keys;
        int requests;
    };
    const Case cases[] = {
        {"Insert", {{true, VK_INSERT}, {false, VK_INSERT}}, 1},
        {"numpad +", {{true, VK_ADD}, {false, VK_ADD}}, 1},
        {"Insert held", {{true, VK_INSERT}, {true, VK_INSERT}, {true, VK_INSERT}, {false, VK_INSERT}}, 1},
        {"numpad + while Insert is held", {{true, VK_INSERT}, {true, VK_ADD}, {false, VK_ADD}}, 1},
        {"numpad + released frees Insert", {{true, VK_ADD}, {false, VK_ADD}, {true, VK_INSERT}}, 2},
        {"Insert released frees numpad +", {{true, VK_INSERT}, {false, VK_INSERT}, {true, VK_ADD}}, 2},
        {"pressed twice", {{true, VK_INSERT}, {false, VK_INSERT}, {true, VK_INSERT}, {false, VK_INSERT}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearInputState();
        for (const Key& k : c.keys) k.down ? OnKeyDown(k.vk) : OnKeyUp(k.vk);
        EXPECT_EQ(Sent(), Times(Request(150), c.requests));
    }
    ClearInputState();

    // Riding, or on another screen, the keys send nothing.
    g_pActors[kMySlot].m_abyLook[7] = 3;
    Press(VK_INSERT);
    EXPECT_TRUE(Sent().empty());
    g_pActors[kMySlot].m_abyLook[7] = 0;
    g_iGameState = STATE_CHAR_SELECT;
    Press(VK_INSERT);
    Press(VK_ADD);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(KeyRequestTest, CtrlWithTheDigitsSendsTheQuickCommandsAndCtrlZeroIsTen) {
    OnKeyDown(VK_CONTROL);
    std::vector<BYTE> expected;
    for (WPARAM key = '1'; key <= '9'; ++key) {
        Press(key);
        const std::vector<BYTE> one = RequestWithWord(116, (WORD)(key - '0'));
        expected.insert(expected.end(), one.begin(), one.end());
    }
    Press('0');
    const std::vector<BYTE> ten = RequestWithWord(116, 10);
    expected.insert(expected.end(), ten.begin(), ten.end());
    EXPECT_EQ(Sent(), expected);

    // Held, a digit sends once; released and pressed again, once more.
    for (int i = 0; i < 4; ++i) OnKeyDown('7');
    EXPECT_EQ(Sent(), RequestWithWord(116, 7));
    OnKeyUp('7');
    OnKeyDown('7');
    EXPECT_EQ(Sent(), RequestWithWord(116, 7));
    OnKeyUp('7');
    OnKeyUp(VK_CONTROL);

    // Without Ctrl the digits send nothing.
    for (WPARAM key = '0'; key <= '9'; ++key) Press(key);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(KeyRequestTest, CtrlLAsksForTheQuestListWithTheOwnIdOnlyWhileTheWindowIsClosed) {
    OnKeyDown(VK_CONTROL);
    Press('L');
    EXPECT_EQ(Sent(), RequestWithWord(178, kMyId));
    EXPECT_FALSE(g_aWindowState[CnltQuest].m_bOpen);
    // Held, it asks once.
    for (int i = 0; i < 3; ++i) OnKeyDown('L');
    OnKeyUp('L');
    EXPECT_EQ(Sent(), RequestWithWord(178, kMyId));
    // With the window open the key closes it and asks nothing.
    OpenWindow(CnltQuest);
    Press('L');
    EXPECT_FALSE(g_aWindowState[CnltQuest].m_bOpen);
    EXPECT_TRUE(Sent().empty());
    // Before the own id is known nothing leaves.
    g_wMyServerId = 0xFFFF;
    Press('L');
    EXPECT_TRUE(Sent().empty());
    OnKeyUp(VK_CONTROL);
}

TEST_F(KeyboardTest, ModifiersFollowTheirOwnKeys) {
    struct Step {
        bool down;
        WPARAM vk;
        BOOL shift;
        BOOL ctrl;
    };
    struct Case {
        const char* name;
        Step steps[4];
        int count;
    };
    const Case cases[] = {
        {"Shift alone", {{true, VK_SHIFT, 1, 0}, {false, VK_SHIFT, 0, 0}}, 2},
        {"Ctrl alone", {{true, VK_CONTROL, 0, 1}, {false, VK_CONTROL, 0, 0}}, 2},
        // Releasing Shift while Ctrl is still held keeps Ctrl.
        {"Shift released under Ctrl",
         {{true, VK_CONTROL, 0, 1}, {true, VK_SHIFT, 1, 1}, {false, VK_SHIFT, 0, 1}, {false, VK_CONTROL, 0, 0}},
         4},
        {"Ctrl released under Shift",
         {{true, VK_SHIFT, 1, 0}, {true, VK_CONTROL, 1, 1}, {false, VK_CONTROL, 1, 0}, {false, VK_SHIFT, 0, 0}},
         4},
        {"process key up clears both", {{true, VK_SHIFT, 1, 0}, {true, VK_CONTROL, 1, 1}, {false, VK_PROCESSKEY, 0, 0}},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearInputState();
        for (int i = 0; i < c.count; ++i) {
            const Step& s = c.steps[i];
            if (s.down) {
                OnKeyDown(s.vk);
            } else {
                OnKeyUp(s.vk);
            }
            EXPECT_EQ(g_bShiftDown, s.shift) << "step " << i;
            EXPECT_EQ(g_bCtrlDown, s.ctrl) << "step " << i;
        }
    }
}

TEST_F(KeyboardTest, LostFocusClearsModifiersAndOnceFlags) {
    OnKeyDown(VK_CONTROL);
    OnKeyDown(VK_SHIFT);
    OnKeyDown(VK_ESCAPE);
    ASSERT_TRUE(g_aWindowState[CnltGameOption].m_bOpen);
    // The key-ups go to the window that took the focus.
    g_bFullScreen = 0;
    WndProc(NULL, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(g_bShiftDown, 0);
    EXPECT_EQ(g_bCtrlDown, 0);
    EXPECT_EQ(m_aBox[EDITBOX_CHAT].m_bShift, 0);
    EXPECT_EQ(m_aBox[EDITBOX_CHAT].m_bCtrl, 0);
    // Without the key-up, Esc acts again at its next press.
    OnKeyDown(VK_ESCAPE);
    EXPECT_FALSE(g_aWindowState[CnltGameOption].m_bOpen);
}

TEST_F(KeyboardTest, ClearingTheInputEndsHoldsButLeavesThePointerWhereItIs) {
    // A new screen or a map change clears the input; the pointer has not moved, so the cursor
    // is still drawn (and picks) where it is, not in the corner.
    OnMouseMove(MAKELPARAM(300, 200));
    OnLButtonDown(MAKELPARAM(310, 210));
    g_bRightDragCamera = 1;
    ClearInputState();
    EXPECT_EQ(g_iMouseX, 310);
    EXPECT_EQ(g_iMouseY, 210);
    EXPECT_EQ(g_iLButtonHeldFrames, 0);
    EXPECT_EQ(g_bRightDragCamera, 0);
    // The next move is measured from there: no jump of the camera or of a dragged window.
    EXPECT_EQ(g_iMousePrevX, 310);
    EXPECT_EQ(g_iMousePrevY, 210);
}

TEST_F(KeyboardTest, OncePerPressKeysIgnoreAutoRepeat) {
    // Holding Esc with only the head-up windows open opens the options once.
    for (int i = 0; i < 5; ++i) OnKeyDown(VK_ESCAPE);
    EXPECT_TRUE(g_aWindowState[CnltGameOption].m_bOpen);
    OnKeyUp(VK_ESCAPE);
    OnKeyDown(VK_ESCAPE);
    EXPECT_FALSE(g_aWindowState[CnltGameOption].m_bOpen);
    OnKeyUp(VK_ESCAPE);

    // Ctrl+S toggles once per press; repeats of S while held do nothing.
    OnKeyDown(VK_CONTROL);
    for (int i = 0; i < 3; ++i) OnKeyDown('S');
    EXPECT_TRUE(g_aWindowState[CnltState].m_bOpen);
    OnKeyUp('S');
    OnKeyDown('S');
    EXPECT_FALSE(g_aWindowState[CnltState].m_bOpen);
    OnKeyUp('S');
    // Without Ctrl the letter toggles nothing.
    OnKeyUp(VK_CONTROL);
    Press('S');
    EXPECT_FALSE(g_aWindowState[CnltState].m_bOpen);
}

TEST_F(KeyboardTest, RepeatKeysActOnEveryAutoRepeat) {
    struct Case {
        const char* name;
        WPARAM vk;
        int* value;
        int expected[4];
    };
    const Case cases[] = {
        {"F9 toggles the shortcut page", VK_F9, &g_iShortcutPage, {1, 0, 1, 0}},
        {"F12 steps the chat mode", VK_F12, &g_iChatMode, {2, 3, 4, 1}},
        {"Tab steps the name display", VK_TAB, &g_iNameDisplayMode, {1, 2, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 4; ++i) {
            OnKeyDown(c.vk);
            EXPECT_EQ(*c.value, c.expected[i]) << "repeat " << i;
        }
        OnKeyUp(c.vk);
    }
}

TEST_F(KeyboardTest, EscWithManyWindowsClosesAllButTheKeptOnes) {
    const int opened[] = {CnltState, CnltGameOption, CnltTradeLeft, CnltTradeRight, CnltPersonalItemSell, CnltBank};
    for (int id : opened) OpenWindow(id);
    Press(VK_ESCAPE);
    struct Case {
        int id;
        bool open;
    };
    const Case cases[] = {{CnltMain, true},       {CnltChatLog, true},    {CnltSmallMap, true},
                          {CnltShortCut, true},   {CnltState, false},     {CnltGameOption, false},
                          {CnltTradeLeft, true},  {CnltTradeRight, true}, {CnltPersonalItemSell, true},
                          {CnltBank, true}};
    for (const Case& c : cases) EXPECT_EQ(g_aWindowState[c.id].m_bOpen != 0, c.open) << "window " << c.id;
    // The kept windows still count as more than four, so the options do not open.
    Press(VK_ESCAPE);
    EXPECT_FALSE(g_aWindowState[CnltGameOption].m_bOpen);
    // Esc refreshes the hover with a mouse move.
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, NULL, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
}

TEST_F(KeyboardTest, CtrlLetterTogglesInPlay) {
    struct Case {
        WPARAM key;
        int window;
    };
    const Case cases[] = {{'B', CnltOnlineShop}, {'E', CnltEQ},     {'F', CnltFriend}, {'G', CnltGuild},
                          {'H', CnltOnlineHelp}, {'I', CnltItem},   {'K', CnltSkill},  {'P', CnltParty},
                          {'S', CnltState}};
    OnKeyDown(VK_CONTROL);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<char>(c.key));
        Press(c.key);
        EXPECT_TRUE(g_aWindowState[c.window].m_bOpen);
        Press(c.key);
        EXPECT_FALSE(g_aWindowState[c.window].m_bOpen);
    }
    // Ctrl+L never opens the quests itself: the server's answer does.
    Press('L');
    EXPECT_FALSE(g_aWindowState[CnltQuest].m_bOpen);
    OpenWindow(CnltQuest);
    Press('L');
    EXPECT_FALSE(g_aWindowState[CnltQuest].m_bOpen);
    OnKeyUp(VK_CONTROL);
}

TEST_F(KeyboardTest, InventoryDoesNotOpenOverATradeButCloses) {
    const int blockers[] = {CnltTradeRight, CnltItemComposite, CnltSummonComposite};
    OnKeyDown(VK_CONTROL);
    for (int blocker : blockers) {
        SCOPED_TRACE(blocker);
        OpenWindow(blocker);
        Press('I');
        EXPECT_FALSE(g_aWindowState[CnltItem].m_bOpen);
        CloseWindow(blocker);
        Press('I');
        EXPECT_TRUE(g_aWindowState[CnltItem].m_bOpen);
        OpenWindow(blocker);
        Press('I');
        EXPECT_FALSE(g_aWindowState[CnltItem].m_bOpen);
        CloseWindow(blocker);
    }
}

TEST_F(KeyboardTest, CtrlMStepsTheMinimapMode) {
    g_iRaidaMapMode = 3;
    const int expected[] = {0, 1, 2, 3, 0};
    OnKeyDown(VK_CONTROL);
    for (int mode : expected) {
        Press('M');
        EXPECT_EQ(g_iRaidaMapMode, mode);
    }
}

TEST_F(KeyboardTest, PageKeysStepTheCameraWithCtrlAndTheShortcutPageWithout) {
    struct Case {
        const char* name;
        BOOL ctrl;
        WPARAM vk;
        float distanceBefore;
        float distanceAfter;
        int pageAfter;
    };
    const Case cases[] = {
        {"Ctrl+PageUp below the maximum", 1, VK_PRIOR, 69.0f, 71.0f, 1},
        {"Ctrl+PageUp past the maximum", 1, VK_PRIOR, 71.0f, 70.0f, 1},
        {"Ctrl+PageDown above the minimum", 1, VK_NEXT, 51.0f, 49.0f, 1},
        {"Ctrl+PageDown past the minimum", 1, VK_NEXT, 49.0f, 50.0f, 1},
        {"PageUp", 0, VK_PRIOR, 60.0f, 60.0f, 0},
        {"PageDown", 0, VK_NEXT, 60.0f, 60.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_iShortcutPage = 1;
        g_fCameraDistance = c.distanceBefore;
        if (c.ctrl) OnKeyDown(VK_CONTROL);
        Press(c.vk);
        if (c.ctrl) OnKeyUp(VK_CONTROL);
        EXPECT_FLOAT_EQ(g_fCameraDistance, c.distanceAfter);
        EXPECT_EQ(g_iShortcutPage, c.pageAfter);
    }
}

TEST_F(KeyboardTest, ReturnSendsTheLineAndPutsTheModePrefixBack) {
    struct Case {
        const char* name;
        int mode;
        const char* whisper;
        const char* typed;
        const char* after;
        int whisperCursor;
    };
    const Case cases[] = {
        {"normal chat", 1, "", "hello", "", -1},
        {"empty box in party mode", 3, "", "", "#", -1},
        {"guild mode", 4, "", "hi", "$", -1},
        {"whisper mode with a partner", 2, "alice", "hey", "/alice ", 0},
        {"whisper mode without a partner", 2, "", "hey", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_iChatMode = c.mode;
        snprintf(g_aWhisperName[0], sizeof g_aWhisperName[0], "%s", c.whisper);
        m_aBox[EDITBOX_CHAT].Clear();
        if (c.typed[0] != '\0') m_aBox[EDITBOX_CHAT].InsertText(c.typed);
        g_iSentLineCursor = 3;
        Press(VK_RETURN);
        EXPECT_EQ(ChatText(), c.after);
        EXPECT_EQ(g_iSentLineCursor, -1);
        EXPECT_EQ(g_iWhisperCursor, c.whisperCursor);
    }
}

TEST_F(KeyboardTest, UpAndDownRecallWhisperPartnersAndSentLines) {
    snprintf(g_aWhisperName[0], sizeof g_aWhisperName[0], "%s", "ann");
    snprintf(g_aWhisperName[1], sizeof g_aWhisperName[1], "%s", "bob");
    // Up: one further each press, an empty name clears the box and the cursor.
    Press(VK_UP);
    EXPECT_EQ(ChatText(), "/ann ");
    Press(VK_UP);
    EXPECT_EQ(ChatText(), "/bob ");
    Press(VK_UP);
    EXPECT_EQ(ChatText(), "");
    EXPECT_EQ(g_iWhisperCursor, -1);
    // Down from none goes to the last entry (empty here).
    Press(VK_DOWN);
    EXPECT_EQ(ChatText(), "");
    EXPECT_EQ(g_iWhisperCursor, -1);

    // With Ctrl, the sent lines: Up older, Down newer, wrapping at 9.
    snprintf(g_aSentChatLine[0], sizeof g_aSentChatLine[0], "%s", "newest");
    snprintf(g_aSentChatLine[9], sizeof g_aSentChatLine[9], "%s", "oldest");
    OnKeyDown(VK_CONTROL);
    Press(VK_DOWN);
    EXPECT_EQ(ChatText(), "oldest");
    EXPECT_EQ(g_iSentLineCursor, 9);
    Press(VK_UP);
    EXPECT_EQ(ChatText(), "newest");
    EXPECT_EQ(g_iSentLineCursor, 0);
    Press(VK_UP);
    EXPECT_EQ(ChatText(), "");
    EXPECT_EQ(g_iSentLineCursor, -1);
    OnKeyUp(VK_CONTROL);
}

TEST_F(KeyboardTest, ChatKeysNeedTheChatBoxActive) {
    snprintf(g_aWhisperName[0], sizeof g_aWhisperName[0], "%s", "ann");
    g_iActiveEditBox = EDITBOX_AMOUNT;
    Press(VK_UP);
    EXPECT_EQ(ChatText(), "");
    EXPECT_EQ(g_iWhisperCursor, -1);
}

TEST_F(KeyboardTest, PreGameKeysByState) {
    g_iGamePhase = 3;
    g_iGameState = 31;
    memset(g_aCharSlots, 0, sizeof g_aCharSlots);
    snprintf(g_aCharSlots[1].m_szName, sizeof g_aCharSlots[1].m_szName, "%s", "hero");

    // The character list wraps both ways.
    g_iSelectedCharSlot = 0;
    Press(VK_UP);
    EXPECT_EQ(g_iSelectedCharSlot, 2);
    Press(VK_DOWN);
    EXPECT_EQ(g_iSelectedCharSlot, 0);
    // Delete on an empty slot does nothing; on a character it asks.
    Press(VK_DELETE);
    EXPECT_EQ(g_iGameState, 31);
    g_iSelectedCharSlot = 1;
    Press(VK_DELETE);
    EXPECT_EQ(g_iGameState, 32);

    // Tab on the login dialog swaps the two boxes.
    g_iGamePhase = 2;
    g_iGameState = 13;
    g_iActiveEditBox = EDITBOX_LOGIN_ID;
    Press(VK_TAB);
    EXPECT_EQ(g_iActiveEditBox, EDITBOX_PASSWORD);
    Press(VK_TAB);
    EXPECT_EQ(g_iActiveEditBox, EDITBOX_LOGIN_ID);

    // Return skips the first logo.
    g_iGamePhase = 0;
    g_iGameState = 1;
    g_dwFade = 200;
    Press(VK_RETURN);
    EXPECT_EQ(g_iGameState, 2);
    EXPECT_EQ(g_dwFade, 0u);
}

TEST_F(KeyboardTest, ServerListSelectionWrapsAndScrollsIntoView) {
    g_iGamePhase = 2;
    g_iGameState = 17;
    g_nGameServers = 8;
    g_iServerListScroll = 0;
    g_iServerListScrollMax = 3;
    g_fServerListScrollStep = 3.0f / 53.0f;
    struct Case {
        WPARAM vk;
        int selected;
        int firstRow;
    };
    // From 0: Up wraps to the last (7, first row 3), Down wraps back to 0 (first row 0).
    g_iSelectedServer = 0;
    const Case cases[] = {{VK_UP, 7, 3}, {VK_DOWN, 0, 0}, {VK_DOWN, 1, 0}, {VK_DOWN, 2, 0},
                          {VK_DOWN, 3, 0}, {VK_DOWN, 4, 0}, {VK_DOWN, 5, 1}};
    for (const Case& c : cases) {
        Press(c.vk);
        EXPECT_EQ(g_iSelectedServer, c.selected);
        EXPECT_EQ(g_iServerListScroll, c.firstRow);
        EXPECT_EQ(g_iServerListThumbPos, (int)((float)c.firstRow / g_fServerListScrollStep));
    }
}

TEST_F(KeyboardTest, CaptureKeyIsOncePerPressOnEveryScreen) {
    const int states[] = {1, 13, 31, 60};
    for (int state : states) {
        SCOPED_TRACE(state);
        g_iGameState = state;
        OnKeyDown(VK_F11);
        EXPECT_EQ(g_abKeyOnce[VK_F11], 1);
        OnKeyUp(VK_F11);
        EXPECT_EQ(g_abKeyOnce[VK_F11], 0);
    }
}

}  // namespace
