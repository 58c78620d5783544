// The pre-game states of the frame function, driven frame by frame with a fake clock and a fake
// link (the link's state and result set directly, or a connect to a loopback listener): logos,
// world groups, the login and server waits with their message boxes, the character waits, the
// lost-link rules and the quit.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/AppWindow.h"
#include "common/Catalogue.h"
#include "common/Random.h"
#include "common/Registry.h"
#include "common/Settings.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "engine/sound/BgmPlayer.h"
#include "net/Net.h"
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/Recorder.h"
#include "platform/win32/Registry.h"
#include "platform/win32/TestHooks.h"
#include "platform/win32/Win32.h"
#include "shell/MainWindow.h"
#include "shell/RunFrame.h"
#include "shell/WinMain.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/Resets.h"
#include "tests/support/SampleCatalogue.h"
#include "tests/support/SampleSpriteFolder.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/TestEnv.h"
#include "ui/CharacterSettings.h"
#include "ui/Chat.h"
#include "ui/EditBox.h"
#include "ui/Input.h"
#include "ui/PreGame.h"
#include "ui/WindowManager.h"
#include "world/SpriteSets.h"

namespace {

// The fake clock's reading; Frames adds 16 before every frame, so a test that starts at 1000 runs
// its frames at 1016, 1032 and so on.
DWORD g_fakeNow = 1000;
// Installed as the time source in SetUp and removed in TearDown, so every time the frame code
// reads through that source follows g_fakeNow and not the real clock.
DWORD FakeNow() { return g_fakeNow; }

// The catalogue line as the sample catalogue has it.
std::string Line(int n) { return samplecatalogue::Lines()[n - 1]; }

// Fixture that works in a scratch work directory. It loads the sample catalogues, starts Winsock,
// makes the frame lock, lends the send queue and drain buffer, and creates the text renderer, UI
// textures and edit boxes. It also resets the link, account, page, server list and characters
// before each test. TearDown undoes each step, closing any socket the test left open.
class PreGameStatesTest : public testenv::WorkDirTest {
protected:
    void SetUp() override {
        testenv::WorkDirTest::SetUp();
        // Set first, so that nothing the set-up or the frames read sees the real clock.
        platform_test::SetTimeSource(FakeNow);
        // The catalogues are written into the work dir and g_szCurrentDir points there before
        // LoadCatalogues reads them. Line(n) reads the same sample lines, so the expected texts
        // match what the frame puts in the box.
        ASSERT_TRUE(samplecatalogue::WriteCatalogues(workDir()));
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
        ASSERT_EQ(LoadCatalogues(), 1);
        WSADATA data;
        // Winsock 1.1 must be up for FakeOpenLink and the loopback connects to make sockets;
        // TearDown pairs it with WSACleanup.
        ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
        // The lock is created only if no one made it yet. m_bMadeFrameLock records that this
        // fixture owns it, so TearDown deletes only a lock it created.
        if (!g_bFrameLockCreated) {
            InitializeCriticalSection(&g_csFrame);
            g_bFrameLockCreated = 1;
            m_bMadeFrameLock = true;
        }
        InitSendQueue();
        // The globals point into the fixture's own vectors, which live as long as the test.
        // TearDown nulls the pointers before the vectors go.
        queue.assign(SEND_QUEUE_BYTES, 0);
        drain.assign(DRAIN_BUF_BYTES, 0);
        g_pSendQueue = queue.data();
        g_pDrainBuf = drain.data();
        g_iSendQueueLen = 0;
        // Both are made with a null argument; the renderer's Init has to return 1 or the test
        // stops here.
        g_pUITextures = new CUITextures(nullptr);
        g_pTextRenderer = new CTextRenderer(nullptr);
        ASSERT_EQ(g_pTextRenderer->Init(), 1);
        // One fresh edit box per slot; BoxText and the login tests read and type into these, and
        // TearDown deletes them.
        for (int i = 0; i < EDITBOX_COUNT; ++i) g_apEditBox[i] = new CEditBox();
        // With no main window handle, the tests look for what the frame posts on this thread's
        // queue through PeekMessageA with a NULL window.
        g_hMainWnd = NULL;
        resets::Link();
        resets::Account();
        resets::PreGamePage();
        resets::ServerList();
        resets::Characters();
        // All window states are zeroed so that no window counts as open. The play test opens the
        // error window itself when it needs that rule.
        memset(g_aWindowState, 0, sizeof g_aWindowState);
    }

    void TearDown() override {
        // Music settings go back only when TitleMusicOn saved them in this test; g_iCurrentBgm
        // returns to -1 (nothing playing).
        if (m_bMusicOn) {
            g_bMusicDevice = m_bOldMusicDevice;
            g_bEnableMusic = m_bOldEnableMusic;
            memcpy(g_szBgmFile[0], m_szOldTitleTune, sizeof m_szOldTitleTune);
            g_iCurrentBgm = -1;
        }
        for (int i = 0; i < EDITBOX_COUNT; ++i) {
            delete g_apEditBox[i];
            g_apEditBox[i] = nullptr;
        }
        delete g_pTextRenderer;
        g_pTextRenderer = nullptr;
        delete g_pUITextures;
        g_pUITextures = nullptr;
        // A value below NO_SOCKET means an open link. The socket set's other sockets are closed
        // too, skipping the link's own so it is not closed twice.
        if (g_hSocket < NO_SOCKET) closesocket(g_hSocket);
        for (UINT i = 0; i < g_SocketSet.m_nCount; ++i) {
            if (g_SocketSet.m_aSockets[i] != g_hSocket) closesocket(g_SocketSet.m_aSockets[i]);
        }
        g_SocketSet.m_nCount = 0;
        g_hSocket = NO_SOCKET;
        // The peer ends accepted from loopback listeners are closed here, after the client side.
        for (int fd : peers) loopback::CloseFd(fd);
        WSACleanup();
        // The globals are unhooked before DeleteSendQueue and before the vectors they point into
        // are destroyed with the fixture.
        g_pSendQueue = nullptr;
        g_pDrainBuf = nullptr;
        g_iSendQueueLen = 0;
        DeleteSendQueue();
        // Only a lock this fixture created is deleted, and its flag cleared so the next SetUp
        // makes a new one.
        if (m_bMadeFrameLock) {
            g_bFrameLockCreated = 0;
            DeleteCriticalSection(&g_csFrame);
        }
        FreeCatalogues();
        // Drains every posted message (WM_CLOSE, mouse moves) so that no test sees another test's
        // messages in MouseRefreshed or a WM_CLOSE scan.
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        }
        g_iGamePhase = 0;
        g_iGameState = 0;
        platform_test::SetTimeSource(nullptr);
        testenv::WorkDirTest::TearDown();
    }

    // Runs frames as the tick does, inside the frame lock.
    void Frames(int n) {
        // The clock moves 16 before each frame, so n frames advance g_fakeNow by 16*n;
        // Frames(120), for example, moves it by 1920.
        for (int i = 0; i < n; ++i) {
            g_fakeNow += 16;
            LockFrame();
            RunFrame();
            UnlockFrame();
        }
    }

    // Sets phase and state directly, skipping whatever would lead there. The next frame runs that
    // state with the globals exactly as the test left them.
    void Enter(int phase, int state) {
        g_iGamePhase = phase;
        g_iGameState = state;
    }

    std::string BoxText(int box) {
        // The buffer is zeroed and sized EDITBOX_BUFFER_SIZE, so an empty box comes back as an
        // empty string.
        char text[EDITBOX_BUFFER_SIZE] = {};
        g_apEditBox[box]->GetText(text);
        return text;
    }

    // Music on, with a file for the title tune (music 0), nothing playing; put back after the test.
    void TitleMusicOn() {
        // The old values are saved only on the first call in a test, so a second call cannot
        // overwrite them with this test's own settings.
        if (!m_bMusicOn) {
            m_bOldMusicDevice = g_bMusicDevice;
            m_bOldEnableMusic = g_bEnableMusic;
            memcpy(m_szOldTitleTune, g_szBgmFile[0], sizeof m_szOldTitleTune);
            m_bMusicOn = true;
        }
        g_bMusicDevice = 1;
        g_bEnableMusic = 1;
        snprintf(g_szBgmFile[0], sizeof g_szBgmFile[0], "title.mp3");
        // -1 means nothing is playing, so a state that starts the title tune shows up as
        // g_iCurrentBgm becoming 0.
        g_iCurrentBgm = -1;
    }

    // The selected character's settings key: the whole path the readers take, or the subkey the
    // writers take.
    static std::string CharacterKey(bool readerForm) {
        char key[512];
        BuildCharacterKeyPath(key, sizeof key, readerForm);
        // An empty key would make every registry check on it meaningless, so a non-empty first
        // byte is required.
        EXPECT_NE(key[0], '\0');
        return key;
    }

    // Whether the frames since the last call asked for the pointer to be looked at again (a
    // mouse move to where it is), so that what lies under it lights up without the player
    // moving it.
    bool MouseRefreshed() {
        MSG msg;
        bool seen = false;
        while (PeekMessageA(&msg, NULL, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) seen = true;
        return seen;
    }

    // An open socket of our own that stands for the link while the test sets its results.
    void FakeOpenLink() {
        // A real TCP socket that is never connected. It must come out below NO_SOCKET, since the
        // frame code and TearDown treat such values as an open link.
        g_hSocket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        ASSERT_NE(g_hSocket, INVALID_SOCKET);
        ASSERT_LT(g_hSocket, NO_SOCKET);
        // State 1 is the open link here; the tests use 3 for a closed one.
        g_iSocketState = 1;
    }

    std::vector<BYTE> queue, drain;
    // Descriptors accepted from loopback listeners, closed in TearDown.
    std::vector<int> peers;
    bool m_bMadeFrameLock = false;
    bool m_bMusicOn = false;
    BOOL m_bOldMusicDevice = 0, m_bOldEnableMusic = 0;
    // Room for the title tune's name, copied back into g_szBgmFile[0] after the test.
    char m_szOldTitleTune[BGM_NAME_BYTES] = {};
};

// With zero world groups the very first frame goes to phase 99, state 95. The values 77 and 9 are
// planted beforehand so that any write to the splash texture or the fade would show.
TEST_F(PreGameStatesTest, WithoutAWorldGroupTheFirstFrameQuitsAndNoLogoIsShown) {
    g_nWorldGroups = 0;
    g_iSplashTex = 77;
    g_dwFade = 9;
    Enter(0, 0);
    Frames(1);
    EXPECT_EQ(g_iGamePhase, 99);
    EXPECT_EQ(g_iGameState, 95);
    EXPECT_EQ(g_iSplashTex, 77);
    EXPECT_EQ(g_dwFade, 9u);
}

// First frame: state 1, fade 400, cursor shown. The fade drops 20 a frame: 400 - 19*20 = 20 after
// 19 frames, and 0 at the 20th. The logo then holds to frame 120, and frame 121 moves on.
TEST_F(PreGameStatesTest, EachLogoStays121FramesFadingInOverTheFirst20) {
    g_nWorldGroups = 1;
    Enter(0, 0);
    Frames(1);  // the first logo's set-up
    ASSERT_EQ(g_iGameState, 1);
    EXPECT_EQ(g_dwFade, 400u);
    EXPECT_EQ(g_bCursorShown, 1);
    for (int logo = 0; logo < 2; ++logo) {
        SCOPED_TRACE(logo);
        // The first logo shows in state 1 and leaves to 2; the second shows in state 4 and leaves
        // to 5.
        const int showing = logo == 0 ? 1 : 4;
        Frames(19);
        EXPECT_EQ(g_dwFade, 20u);
        Frames(1);
        EXPECT_EQ(g_dwFade, 0u);
        Frames(100);  // 120 frames on the logo
        EXPECT_EQ(g_iGameState, showing);
        Frames(1);
        EXPECT_EQ(g_iGameState, showing + 1);
        // Between the logos the first passes through state 2 and then 3, where the frame counter
        // is back at 0. The next frame sets up the second logo at state 4, with fade 400 and no
        // wait frames.
        if (logo == 0) {
            Frames(1);
            EXPECT_EQ(g_iGameState, 3);
            EXPECT_EQ(g_iFrameCounter, 0);
            Frames(1);  // the second logo's set-up
            ASSERT_EQ(g_iGameState, 4);
            EXPECT_EQ(g_dwFade, 400u);
            EXPECT_EQ(g_iWaitFrames, 0);
        }
    }
    // After the second logo's state 5, the world group list follows in phase 1: first state 6,
    // then 7 on the next frame.
    Frames(1);
    EXPECT_EQ(g_iGamePhase, 1);
    EXPECT_EQ(g_iGameState, 6);
    Frames(1);
    EXPECT_EQ(g_iGameState, 7);
}

TEST_F(PreGameStatesTest, AClickOnTheFirstLogoSkipsToTheSecondWhichRunsItsFullTime) {
    g_nWorldGroups = 1;
    Enter(0, 0);
    Frames(6);
    ASSERT_EQ(g_iGameState, 1);
    // A full click (button down then up) at any point on the first logo zeroes the fade at once.
    OnLButtonDown(MAKELPARAM(10, 10));
    OnLButtonUp(MAKELPARAM(10, 10));
    EXPECT_EQ(g_dwFade, 0u);
    Frames(2);  // 0.2 and the second logo's set-up
    ASSERT_EQ(g_iGameState, 4);
    // The second logo still holds for its 120 frames and leaves on the 121st; the skip does not
    // carry over to it.
    Frames(120);
    EXPECT_EQ(g_iGameState, 4);
    Frames(1);
    EXPECT_EQ(g_iGameState, 5);
}

TEST_F(PreGameStatesTest, TheWorldGroupListTakesOnlyAGroupThatExists) {
    // The [Harbour] section lists two login servers, so a group named Harbour loads two addresses
    // and leaves the third empty.
    FILE* ini = fopen(dataPath("IPData.ini").c_str(), "w");
    ASSERT_NE(ini, nullptr);
    fputs("[Harbour]\r\nLoginServerIP_1=127.0.0.1\r\nLoginServerPort_1=5100\r\n"
          "LoginServerIP_2=127.0.0.2\r\nLoginServerPort_2=5200\r\n",
          ini);
    fclose(ini);
    struct Case {
        const char* name;
        int groups;
        int selected;
        int button;
        int phase, state;
    };
    // Only a press of button 1 on an index from 0 to count-1 whose name is not empty goes to phase
    // 2, state 10. For example, index 3 with a count of 3 fails. Button 2 quits to 99/95, and no
    // button leaves the list at 1/7.
    const Case cases[] = {
        {"a listed group", 3, 1, 1, 2, 10},
        {"one past the count", 3, 3, 1, 99, 95},
        {"a negative index", 3, -1, 1, 99, 95},
        {"an empty name", 3, 2, 1, 99, 95},
        {"row 20 with a count of 20", 20, 20, 1, 99, 95},
        {"a count past the table", 40, 25, 1, 99, 95},
        {"the exit button", 3, 1, 2, 99, 95},
        {"no button", 3, 1, 0, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memset(g_aszWorldGroupName, 0, sizeof g_aszWorldGroupName);
        // Every row is named Group<i>, row 1 is renamed to match the ini section, and row 2 is
        // blanked for the empty-name case.
        for (int i = 0; i < MAX_WORLD_GROUPS; ++i) snprintf(g_aszWorldGroupName[i], 64, "Group%d", i);
        snprintf(g_aszWorldGroupName[1], 64, "Harbour");
        g_aszWorldGroupName[2][0] = '\0';
        g_nWorldGroups = c.groups;
        g_iSelectedWorldGroup = c.selected;
        g_iPressedButton = c.button;
        g_dwFade = 100;
        // The addresses are cleared before each case, so the phase-2 checks show what was read
        // from the ini and not what remained.
        memset(g_aszLoginServerIp, 0, sizeof g_aszLoginServerIp);
        Enter(1, 7);
        WorldGroupListLButtonUp();
        EXPECT_EQ(g_iGamePhase, c.phase);
        EXPECT_EQ(g_iGameState, c.state);
        if (c.button == 2) {
            // The exit button also clears the fade, whatever it was.
            EXPECT_EQ(g_dwFade, 0u);
        }
        if (c.phase == 2) {
            EXPECT_STREQ(g_aszLoginServerIp[0], "127.0.0.1");
            EXPECT_STREQ(g_aszLoginServerIp[1], "127.0.0.2");
            EXPECT_STREQ(g_aszLoginServerIp[2], "");
            EXPECT_EQ(g_aiLoginServerPort[0], 5100u);
            EXPECT_EQ(g_aiLoginServerPort[1], 5200u);
            EXPECT_EQ(g_aiLoginServerPort[2], 0u);
            EXPECT_EQ(g_iLoginServer, 1);
        }
    }
}

TEST_F(PreGameStatesTest, TheExitButtonOfTheWorldGroupListQuitsOnTheNextFrame) {
    g_iPressedButton = 2;
    Enter(1, 7);
    // The release alone only marks the quit; the following frame is what posts the close.
    WorldGroupListLButtonUp();
    Frames(1);
    EXPECT_EQ(g_iGamePhase, 99);
    EXPECT_EQ(g_iGameState, 96);
    MSG msg;
    bool closed = false;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) closed = closed || msg.message == WM_CLOSE;
    EXPECT_TRUE(closed);
    // Once in state 96 further frames stay there.
    Frames(1);
    EXPECT_EQ(g_iGameState, 96);
}

// The refusals of both servers show the same lines, but for result 9.
struct Refusal {
    // The value placed in g_iNetResult before the wait's frame.
    int result;
    int loginLine;  // in the login server's wait (state 16)
    int gameLine;   // in the game server's wait (state 18)
};
const Refusal kRefusals[] = {
    {1, 67, 67}, {2, 68, 68}, {3, 69, 69}, {4, 70, 70}, {5, 71, 71},
    {6, 72, 72}, {7, 73, 73}, {8, 74, 74}, {9, 75, 85}, {10, 150, 150},
};

// For every result, in both waits, one frame moves to the message box (phase 2, state 14) with the
// result's line and releases the held button. In the login wait only results 1 and 3 also empty
// the stored password.
TEST_F(PreGameStatesTest, EveryRefusalShowsItsLineInBothWaitsAndOnlyOneAndThreeForgetThePassword) {
    for (int wait : {16, 18}) {
        for (const Refusal& r : kRefusals) {
            SCOPED_TRACE("state " + std::to_string(wait) + " result " + std::to_string(r.result));
            // The password is refilled every round, so each result's effect on it is seen on its
            // own.
            snprintf(g_szPassword, sizeof g_szPassword, "secret");
            g_iPressedButton = 5;
            g_iNetResult = r.result;
            // The login link keeps its state; the game link has closed when it reports.
            g_iSocketState = wait == 16 ? 1 : 3;
            Enter(2, wait);
            Frames(1);
            EXPECT_EQ(g_iGamePhase, 2);
            EXPECT_EQ(g_iGameState, 14);
            EXPECT_EQ(g_szMessageBoxText, Line(wait == 16 ? r.loginLine : r.gameLine));
            EXPECT_EQ(g_iPressedButton, 0);
            if (wait == 16) {
                EXPECT_EQ(g_szPassword[0] == '\0', r.result == 1 || r.result == 3);
            }
        }
    }
}

TEST_F(PreGameStatesTest, TheLoginServerWaitActsOnTheListAndOnALinkClosedWithoutAnswer) {
    struct Case {
        const char* name;
        int result;
        int socketState;
        int servers;
        int selectedBefore;
        int state;
        int line;  // 0: no box
        int selectedAfter;
    };
    const Case cases[] = {
        {"a list of one", 99, 3, 1, 0, 17, 0, 0},
        {"a list of three, index kept", 99, 3, 3, 2, 17, 0, 2},
        {"a list of three, index past it", 99, 3, 3, 3, 17, 0, 0},
        {"a registry index far out", 99, 3, 3, 57, 17, 0, 0},
        {"a negative index", 99, 3, 20, -4, 17, 0, 0},
        {"an empty list", 99, 3, 0, 0, 14, 66, 0},
        {"a list of 21", 99, 3, 21, 0, 14, 66, 0},
        {"closed without a result", 0, 3, 0, 0, 14, 76, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The box is emptied first so that cases without a box cannot pass on a leftover line.
        g_szMessageBoxText[0] = '\0';
        g_iNetResult = c.result;
        g_iSocketState = c.socketState;
        g_nGameServers = c.servers;
        g_iSelectedServer = c.selectedBefore;
        g_iPressedButton = 1;  // the login button, released long ago
        Enter(2, 16);
        Frames(1);
        EXPECT_EQ(g_iGameState, c.state);
        EXPECT_EQ(g_iPressedButton, 0);
        if (c.line != 0) {
            EXPECT_EQ(g_szMessageBoxText, Line(c.line));
        }
        if (c.state == 17) {
            EXPECT_EQ(g_iSelectedServer, c.selectedAfter);
        }
    }
}

TEST_F(PreGameStatesTest, TheGameServerWaitShowsTheServersTextAsItStands) {
    struct Case {
        const char* name;
        int result;
        const char* serverText;
        std::string expected;
    };
    const Case cases[] = {
        {"a server error", 999, "Closed for %s maintenance %n %d%%", "Closed for %s maintenance %n %d%%"},
        {"closed without an answer", 0, "", Line(60)},
        {"an unknown result", 12, "", Line(60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        snprintf(g_szServerErrorText, sizeof g_szServerErrorText, "%s", c.serverText);
        g_iNetResult = c.result;
        g_iSocketState = 3;
        Enter(2, 18);
        Frames(1);
        EXPECT_EQ(g_iGameState, 14);
        EXPECT_EQ(g_szMessageBoxText, c.expected);
    }
    // A server text that fills its whole buffer without an end is cut to the box.
    memset(g_szServerErrorText, 'A', sizeof g_szServerErrorText);
    g_iNetResult = 999;
    Enter(2, 18);
    Frames(1);
    // The copy stops one byte short of the box, leaving room for its terminator.
    EXPECT_EQ(strlen(g_szMessageBoxText), sizeof g_szMessageBoxText - 1);
}

TEST_F(PreGameStatesTest, AnAcceptedGameServerLeadsToTheCharacterListWithTheSlotClamped) {
    for (int slot : {1, 3, -2, 200}) {
        SCOPED_TRACE(slot);
        g_iSelectedCharSlot = slot;
        g_iNetResult = 99;
        g_iWaitFrames = 40;
        g_iSocketState = 1;
        g_iPressedButton = 3;
        Enter(2, 18);
        Frames(1);
        EXPECT_EQ(g_iPressedButton, 0);
        EXPECT_EQ(g_iGamePhase, 3);
        EXPECT_EQ(g_iGameState, 30);
        EXPECT_EQ(g_iNetResult, 0);
        EXPECT_EQ(g_iWaitFrames, 0);
        EXPECT_EQ(g_szMessageBoxText, Line(61));
        EXPECT_EQ(g_iSelectedCharSlot, slot == 1 ? 1 : 0);
    }
}

TEST_F(PreGameStatesTest, TheServerWaitsTimeOutAfter600FramesAndCloseTheLink) {
    for (int wait : {16, 18}) {
        SCOPED_TRACE(wait);
        FakeOpenLink();
        g_iNetResult = 0;
        g_iWaitFrames = 0;
        Enter(2, wait);
        Frames(599);
        EXPECT_EQ(g_iGameState, wait);
        EXPECT_LT(g_hSocket, NO_SOCKET);
        // Clears earlier mouse moves so the next call sees only the timeout frame's.
        MouseRefreshed();
        Frames(1);
        EXPECT_TRUE(MouseRefreshed());
        EXPECT_EQ(g_iGamePhase, 2);
        EXPECT_EQ(g_iGameState, 14);
        EXPECT_EQ(g_szMessageBoxText, Line(77));
        EXPECT_EQ(g_hSocket, NO_SOCKET);
        EXPECT_EQ(g_iSocketState, 3);
    }
}

// The character-list requests in the send queue.
int CharacterListRequests() {
    int n = 0;
    for (int at = 0; at + 4 <= g_iSendQueueLen; at += 4) {
        const BYTE* m = g_pSendQueue + at;
        if (m[0] == 33 && m[1] == 0 && m[2] == 0 && m[3] == 0) ++n;
    }
    return n * 4 == g_iSendQueueLen ? n : -1;
}

// The open link never answers. A request is added on frames 0, 300, 600, 900, 1200 and 1500, and
// frame 1800 ends the wait without asking again.
TEST_F(PreGameStatesTest, TheCharacterListIsAskedEvery300FramesAndTheWaitEndsAt1800) {
    FakeOpenLink();
    g_iNetResult = 0;
    g_iWaitFrames = 0;
    Enter(3, 30);
    std::vector<int> askedAt;
    int before = 0;
    int frame = 0;
    for (; frame < 2000 && g_iGamePhase == 3; ++frame) {
        Frames(1);
        int now = CharacterListRequests();
        // Fails at once if anything but list requests, such as a ping, reached the queue.
        ASSERT_GE(now, 0) << "the queue holds something else at frame " << frame;
        if (now != before) askedAt.push_back(frame);
        before = now;
    }
    EXPECT_EQ(askedAt, (std::vector<int>{0, 300, 600, 900, 1200, 1500}));
    // The loop's ++ runs once more after the frame that left phase 3, so frame - 1 is that frame's
    // index.
    EXPECT_EQ(frame - 1, 1800);
    EXPECT_EQ(g_iGamePhase, 2);
    EXPECT_EQ(g_iGameState, 14);
    EXPECT_EQ(g_szMessageBoxText, Line(77));
    EXPECT_EQ(g_hSocket, NO_SOCKET);
}

TEST_F(PreGameStatesTest, TheArrivedListGoesToTheSelectScreenWithBadLookBytesLeftAlone) {
    FakeOpenLink();
    // Slot 0 holds an ordinary look; slot 2 holds bytes past any set, which must not stop the move
    // to the select screen.
    g_aCharSlots[0].m_byClass = 1;
    g_aCharSlots[0].m_byBody = 2;
    g_aCharSlots[0].m_byHead = 1;
    g_aCharSlots[2].m_byClass = 200;
    g_aCharSlots[2].m_byBody = 255;
    g_aCharSlots[2].m_byHead = 255;
    // Every class texture is set to 9 first, so -1 afterwards proves each entry was reset.
    for (int& tex : g_aiClassTex) tex = 9;
    g_bPingPending = 1;
    g_iNetIdleFrames = 33;
    // Result 2 on the list wait means the list arrived; the frame moves to 31 and clears the ping
    // flag and the idle count.
    g_iNetResult = 2;
    Enter(3, 30);
    Frames(1);
    EXPECT_EQ(g_iGameState, 31);
    for (int tex : g_aiClassTex) EXPECT_EQ(tex, -1);
    EXPECT_EQ(g_bPingPending, 0);
    EXPECT_EQ(g_iNetIdleFrames, 0);
}

// The arrived list loads the body and head sets of the slots that hold a character, the first
// slot as much as the others, and nothing for an empty slot.
TEST_F(PreGameStatesTest, TheArrivedListLoadsTheLooksOfTheUsedSlots) {
    // The sample sprites are read and the set caches emptied, so only loads made by this frame
    // show as non-null.
    samplesprites::ReadSpritesFromFolder();
    ResetSpriteSetCaches();
    FakeOpenLink();
    memset(g_aCharSlots, 0, sizeof g_aCharSlots);
    g_aCharSlots[0].m_byClass = 1;
    g_aCharSlots[0].m_byBody = 1;
    g_aCharSlots[0].m_byHead = 4;
    g_aCharSlots[1].m_byBody = 2;  // an empty slot's look bytes mean nothing
    g_aCharSlots[1].m_byHead = 2;
    g_iNetResult = 2;
    Enter(3, 30);
    Frames(1);
    EXPECT_EQ(g_iGameState, 31);
    // Slot 0 (class 1) gets body set 1 and head set 4. Slot 1 keeps class 0 from the memset, so
    // its bytes 2 and 2 load nothing.
    EXPECT_NE(g_apBodyIndex[1], nullptr);
    EXPECT_NE(g_apHeadIndex[4], nullptr);
    EXPECT_EQ(g_apBodyIndex[2], nullptr);
    EXPECT_EQ(g_apHeadIndex[2], nullptr);
    // Blocks and caches are freed and reset so later tests start without these sets.
    FreeSpriteSetBlocks();
    ResetSpriteSetCaches();
}

TEST_F(PreGameStatesTest, EveryCreationAnswerHasItsLineAndPage) {
    struct Case {
        int result;
        int line;
        int state;
    };
    const Case cases[] = {{0, 61, 30}, {1, 80, 34}, {2, 81, 35}, {3, 82, 35}, {4, 73, 34}, {5, 73, 34}, {6, 340, 34}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // A result-0 case may leave the link closed, so a fresh one is opened when none is.
        if (g_hSocket == NO_SOCKET) FakeOpenLink();
        g_iNetResult = c.result;
        g_iWaitFrames = 70;
        g_iPressedButton = 3;
        Enter(3, 41);
        MouseRefreshed();
        Frames(1);
        EXPECT_TRUE(MouseRefreshed());
        EXPECT_EQ(g_iGamePhase, 3);
        EXPECT_EQ(g_iGameState, c.state);
        EXPECT_EQ(g_szMessageBoxText, Line(c.line));
        EXPECT_EQ(g_iPressedButton, 0);
        if (c.result == 0) {
            // Only the return to the list clears the result and the wait count.
            EXPECT_EQ(g_iNetResult, 0);
            EXPECT_EQ(g_iWaitFrames, 0);
        }
    }
}

TEST_F(PreGameStatesTest, TheCreationWaitTimesOutAt1800EvenOnAnAnswerItDoesNotKnow) {
    for (int result : {99, 7, -1}) {
        SCOPED_TRACE(result);
        FakeOpenLink();
        g_iNetResult = result;
        g_iWaitFrames = 0;
        Enter(3, 41);
        Frames(1799);
        EXPECT_EQ(g_iGameState, 41);
        MouseRefreshed();
        Frames(1);
        EXPECT_TRUE(MouseRefreshed());
        EXPECT_EQ(g_iGamePhase, 2);
        EXPECT_EQ(g_iGameState, 14);
        EXPECT_EQ(g_szMessageBoxText, Line(77));
        EXPECT_EQ(g_hSocket, NO_SOCKET);
    }
}

TEST_F(PreGameStatesTest, TheDeletionAnswerReturnsToTheList) {
    FakeOpenLink();
    snprintf(g_aGameServers[0].m_szName, sizeof g_aGameServers[0].m_szName, "Harbour");
    snprintf(g_aCharSlots[0].m_szName, sizeof g_aCharSlots[0].m_szName, "Hero");
    // The same character's key in both forms: the writer's subkey for planting the value, and the
    // reader's full path for checking it.
    const std::string key = CharacterKey(false), path = CharacterKey(true);
    // A refusal keeps the character's stored settings; a deletion takes them with it.
    for (auto [result, line] : {std::pair{2, 79}, std::pair{1, 61}}) {
        SCOPED_TRACE(result);
        // Written fresh each round, so result 1's removal shows on its own after result 2 kept it.
        char stored[32] = "friend";
        ASSERT_EQ(WriteRegString(HKEY_CURRENT_USER, REG_SETTINGS_KEY, key.c_str(), "SecretIDList1", stored,
                                 sizeof stored),
                  1);
        g_iNetResult = result;
        g_iWaitFrames = 5;
        g_iPressedButton = 3;
        Enter(3, 33);
        Frames(1);
        // Both answers go back to the list and clear the result, the wait count and the held
        // button.
        EXPECT_EQ(g_iGameState, 30);
        EXPECT_EQ(g_iNetResult, 0);
        EXPECT_EQ(g_iWaitFrames, 0);
        EXPECT_EQ(g_iPressedButton, 0);
        EXPECT_EQ(g_szMessageBoxText, Line(line));
        char text[256] = {};
        // The stored value stays only after the refusal (2); the deletion (1) removes it.
        EXPECT_EQ(ReadRegString(text, HKEY_CURRENT_USER, path.c_str(), "SecretIDList1") == 1, result == 2);
    }
    // No answer yet, or one the client does not know: the wait goes on.
    for (int result : {0, 3}) {
        SCOPED_TRACE(result);
        g_iNetResult = result;
        Enter(3, 33);
        // Three frames on an unknown or absent answer leave the deletion wait in place.
        Frames(3);
        EXPECT_EQ(g_iGameState, 33);
    }
}

// The turntable turns 0.15 a frame and wraps past 2π: 6.2 + 0.15 = 6.35, less 6.28319, leaves
// about 0.067. Class 2's glow sits at index 1 and rises while the others fall. After 20 frames it
// stands at 0.5, short of the 1.0 that twenty steps would reach. An index at 0 stays at 0.
TEST_F(PreGameStatesTest, TheCreationScreenGrowsTheChosenClassAndTurnsTheTable) {
    FakeOpenLink();
    for (float& f : g_afClassHighlight) f = 0.0f;
    g_afClassHighlight[4] = 0.2f;
    g_afClassHighlight[5] = 0.1f;  // the last class button fades too
    g_iSelectedClass = 2;
    g_fCreateTurntable = 6.2f;
    Enter(3, 40);
    Frames(1);
    EXPECT_NEAR(g_fCreateTurntable, 6.35f - 6.28319f, 1e-4);
    // The glow comes and goes by a twentieth a frame.
    EXPECT_NEAR(g_afClassHighlight[1], 0.05f, 1e-5);
    EXPECT_NEAR(g_afClassHighlight[4], 0.15f, 1e-5);
    EXPECT_NEAR(g_afClassHighlight[5], 0.05f, 1e-5);
    Frames(19);
    EXPECT_NEAR(g_afClassHighlight[1], 0.5f, 1e-4);
    EXPECT_LE(g_afClassHighlight[4], 0.0f);
    EXPECT_EQ(g_afClassHighlight[0], 0.0f);
}

TEST_F(PreGameStatesTest, ALostLinkOnTheCharacterScreensShowsConnectionLostOnce) {
    g_iSocketState = 3;
    g_bWorldEntered = 1;
    g_iPressedButton = 3;  // a button held when the link went
    Enter(3, 31);
    Frames(1);
    EXPECT_EQ(g_iGamePhase, 2);
    EXPECT_EQ(g_iGameState, 14);
    EXPECT_EQ(g_szMessageBoxText, Line(78));
    EXPECT_EQ(g_iPressedButton, 0);
    EXPECT_EQ(g_bLinkLostShown, 1);
    EXPECT_EQ(g_bWorldEntered, 0);
    // Once shown, the reason already in the box stays.
    snprintf(g_szMessageBoxText, sizeof g_szMessageBoxText, "Refused by the server");
    // With the loss already marked, the creation screen still goes to the box, but the text in it
    // is kept.
    Enter(3, 40);
    Frames(1);
    EXPECT_EQ(g_iGameState, 14);
    EXPECT_STREQ(g_szMessageBoxText, "Refused by the server");
}

TEST_F(PreGameStatesTest, ALostLinkWhileLoadingReturnsToTheCharacterMessageBox) {
    // The tick time should land in g_dwLastSendFlush, which starts at 0 so the change shows.
    g_dwTickTime = 4242;
    g_dwLastSendFlush = 0;
    Enter(5, 51);
    g_iSocketState = 1;
    // Socket state 1 with no socket at all is treated as a lost link during loading.
    g_hSocket = NO_SOCKET;  // no link at all counts as lost
    g_iCurrentBgm = 5;
    g_iPressedButton = 3;
    g_bWorldEntered = 1;
    // One chat line is added so that emptying the chat can be seen.
    AddChatLine("a line of the world", 0);
    Frames(1);
    EXPECT_EQ(g_iGamePhase, 3);
    EXPECT_EQ(g_iGameState, 34);
    EXPECT_EQ(g_szMessageBoxText, Line(78));
    // The loss copies the tick time into the last flush.
    EXPECT_EQ(g_dwLastSendFlush, 4242u);
    // The world's music and chat stay behind; the box starts with no button held.
    EXPECT_EQ(g_iCurrentBgm, -1);
    EXPECT_EQ(g_iChatLineCount, 0);
    EXPECT_EQ(g_iPressedButton, 0);
    EXPECT_EQ(g_bWorldEntered, 0);
    // Then the reason the receive thread stored.
    snprintf(g_szErrorWindowText, sizeof g_szErrorWindowText, "%s", "Kicked: %s%n");
    // A socket still open while the link is closed counts as lost too; an open link waits on.
    FakeOpenLink();
    Enter(5, 51);
    Frames(1);
    EXPECT_EQ(g_iGamePhase, 5);
    EXPECT_EQ(g_iGameState, 51);
    g_iSocketState = 3;
    Frames(1);
    EXPECT_EQ(g_iGamePhase, 3);
    EXPECT_EQ(g_iGameState, 34);
    EXPECT_STREQ(g_szMessageBoxText, "Kicked: %s%n");
}

// In play, a closed link waits while the error window is open (two frames at 6/60). Once it
// closes, the next frame goes to the login screen (2/11), leaving the world and stopping the
// music.
TEST_F(PreGameStatesTest, ALostLinkInPlayReturnsToTheLoginScreenUnlessTheErrorWindowIsOpen) {
    g_iSocketState = 3;
    g_bWorldEntered = 1;
    g_aWindowState[CnltErrorMessage].m_bOpen = 1;
    Enter(6, 60);
    Frames(2);
    EXPECT_EQ(g_iGamePhase, 6);
    EXPECT_EQ(g_iGameState, 60);
    g_aWindowState[CnltErrorMessage].m_bOpen = 0;
    // What the player leaves behind is kept: the character's settings and the window layout.
    snprintf(g_aGameServers[0].m_szName, sizeof g_aGameServers[0].m_szName, "Harbour");
    snprintf(g_aCharSlots[0].m_szName, sizeof g_aCharSlots[0].m_szName, "Hero");
    snprintf(g_aWhisperName[0], WHISPER_NAME_BYTES, "friend");
    g_aWindowState[0].m_iX = 123;
    g_iCurrentBgm = 5;
    Frames(1);
    EXPECT_EQ(g_iGamePhase, 2);
    EXPECT_EQ(g_iGameState, 11);
    EXPECT_EQ(g_bWorldEntered, 0);
    EXPECT_EQ(g_iCurrentBgm, -1);
    EXPECT_STREQ(g_aChatLine[(g_iChatWrite + CHAT_LINES - 1) % CHAT_LINES].m_szText, Line(78).c_str());
    EXPECT_EQ(g_aChatLine[(g_iChatWrite + CHAT_LINES - 1) % CHAT_LINES].m_dwColour, g_adwChatColour[7]);
    const std::string character = CharacterKey(true);
    char whisper[256] = {};
    // The whisper name is saved under the character's key and the window's X as a DWORD named
    // after the window plus "X".
    EXPECT_EQ(ReadRegString(whisper, HKEY_CURRENT_USER, character.c_str(), "SecretIDList1"), 1);
    EXPECT_STREQ(whisper, "friend");
    DWORD x = 0;
    const std::string windowX = std::string(g_aWindowDef[0].m_szName) + "X";
    EXPECT_EQ(ReadRegDword(&x, HKEY_CURRENT_USER, REG_SETTINGS_PATH, windowX.c_str()), 1);
    EXPECT_EQ(x, 123u);
}

TEST_F(PreGameStatesTest, ACommandLineLoginConnectsWithoutTheDialogAndARefusalBringsItBack) {
    // All three login servers point at this listener, so whichever one is chosen, the connect
    // lands here.
    loopback::Listener listener;
    unsigned char key[GAME_KEY_BYTES] = {};
    memcpy(g_abyLoginKey, "Ab3#x", LOGIN_KEY_BYTES);
    memcpy(g_abyGameKey, key, GAME_KEY_BYTES);
    g_bProtocolReady = 1;
    for (int d = 0; d < 3; ++d) {
        snprintf(g_aszLoginServerIp[d], sizeof g_aszLoginServerIp[d], "127.0.0.1");
        g_aiLoginServerPort[d] = listener.port();
    }
    snprintf(g_szCmdLineId, sizeof g_szCmdLineId, "hero");
    // The %% is a literal percent, so the password is "secret%s", and a % must reach the boxes and
    // fields as typed.
    snprintf(g_szCmdLinePassword, sizeof g_szCmdLinePassword, "se%cret%%s", 'c');
    g_bTextInputOn = 1;  // typing stops while the login goes out
    Enter(2, 10);
    Frames(1);
    EXPECT_EQ(g_iGameState, 15);
    EXPECT_EQ(BoxText(EDITBOX_LOGIN_ID), "hero");
    EXPECT_EQ(BoxText(EDITBOX_PASSWORD), "secret%s");
    EXPECT_EQ(g_iActiveEditBox, EDITBOX_PASSWORD);
    EXPECT_EQ(g_bTextInputOn, 0);
    EXPECT_EQ(g_iLoginDialogFrames, 0);
    EXPECT_EQ(g_szMessageBoxText, Line(58));
    // The connect shows the waiting caption whatever was shown before, with no button held.
    snprintf(g_szMessageBoxText, sizeof g_szMessageBoxText, "stale");
    g_iPressedButton = 3;
    // State 15 connects and moves to 16, copying the boxes into g_szUserId and g_szPassword and
    // choosing server 0, 1 or 2.
    Frames(1);
    ASSERT_EQ(g_iGameState, 16);
    EXPECT_EQ(g_szMessageBoxText, Line(58));
    EXPECT_EQ(g_iPressedButton, 0);
    EXPECT_STREQ(g_szUserId, "hero");
    EXPECT_STREQ(g_szPassword, "secret%s");
    EXPECT_GE(g_iLoginServer, 0);
    EXPECT_LE(g_iLoginServer, 2);
    int fd = listener.Accept();
    ASSERT_GE(fd, 0);
    peers.push_back(fd);
    char user[256] = {};
    // The connect also stores the id under "User" in the settings key.
    ASSERT_EQ(ReadRegString(user, HKEY_CURRENT_USER, REG_SETTINGS_PATH, "User"), 1);
    EXPECT_STREQ(user, "hero");

    // A refusal with result 2 keeps the password in its box when the dialog comes back.
    g_iNetResult = 2;
    Frames(1);
    ASSERT_EQ(g_iGameState, 14);
    EXPECT_EQ(g_szMessageBoxText, Line(68));
    // Closing the box is stood in by state 12 with the fade done, so the next frame brings back
    // the dialog.
    g_iGameState = 12;  // the message box closed
    g_dwFade = 0;
    Frames(1);
    EXPECT_EQ(g_iGameState, 13);
    // After result 2 both boxes keep their text and the cursor, and typing is on again.
    EXPECT_EQ(BoxText(EDITBOX_LOGIN_ID), "hero");
    EXPECT_EQ(BoxText(EDITBOX_PASSWORD), "secret%s");
    EXPECT_EQ(g_iActiveEditBox, EDITBOX_PASSWORD);
    EXPECT_EQ(g_bTextInputOn, 1);
}

// Nothing leads from the world back to a call of the game server: a login state past the game
// server's wait is no page, and the frame does nothing in it.
TEST_F(PreGameStatesTest, ALoginStatePastTheServerWaitCallsNoServer) {
    // A game server, the ready flag and a known result are all set, so any connect or wait
    // handling in state 19 would change something checked below.
    g_bProtocolReady = 1;
    g_nGameServers = 1;
    memset(g_aGameServers, 0, sizeof g_aGameServers);
    snprintf(g_aGameServers[0].m_szIp, sizeof g_aGameServers[0].m_szIp, "127.0.0.1");
    g_iSocketState = 0;
    g_iNetResult = 7;
    g_dwFade = 0;
    Enter(2, 19);
    Frames(1);
    EXPECT_EQ(g_iGamePhase, 2);
    EXPECT_EQ(g_iGameState, 19);
    EXPECT_EQ(g_iSocketState, 0);
    EXPECT_EQ(g_iNetResult, 7);
    EXPECT_EQ(g_dwFade, 0u);
}

TEST_F(PreGameStatesTest, AWrongPasswordEmptiesItsBoxWhenTheDialogComesBack) {
    snprintf(g_szUserId, sizeof g_szUserId, "hero");
    snprintf(g_szPassword, sizeof g_szPassword, "wrong");
    g_apEditBox[EDITBOX_PASSWORD]->InsertText("wrong");
    g_iNetResult = 1;
    g_iSocketState = 3;
    Enter(2, 16);
    Frames(1);
    ASSERT_EQ(g_iGameState, 14);
    EXPECT_EQ(g_szMessageBoxText, Line(67));
    g_iGameState = 12;
    g_dwFade = 12;
    // The fade drops 5 a frame, from 12 to 7 to 2. The next frame takes it to 0 and brings up the
    // dialog.
    Frames(2);  // the fade still runs: nothing else happens
    EXPECT_EQ(g_iGameState, 12);
    EXPECT_EQ(g_dwFade, 2u);
    Frames(1);
    EXPECT_EQ(g_iGameState, 13);
    EXPECT_EQ(BoxText(EDITBOX_LOGIN_ID), "hero");
    EXPECT_EQ(BoxText(EDITBOX_PASSWORD), "");
}

TEST_F(PreGameStatesTest, WithoutACommandLineTheLoginScreenShowsTheStoredId) {
    // "keeper" is stored as the User value in a buffer of 36 bytes, written with that size.
    char stored[36] = "keeper";
    ASSERT_EQ(WriteRegString(HKEY_CURRENT_USER, REG_SETTINGS_KEY, REG_SETTINGS_SUBKEY, "User", stored, sizeof stored), 1);
    Enter(2, 10);
    // Two frames: 10 finds no command-line login and goes to 11, which sets up the page and moves
    // to 12.
    Frames(2);
    EXPECT_EQ(g_iGameState, 12);
    EXPECT_STREQ(g_szUserId, "keeper");
    EXPECT_EQ(BoxText(EDITBOX_LOGIN_ID), "keeper");
    EXPECT_EQ(g_iActiveEditBox, EDITBOX_PASSWORD);
    EXPECT_EQ(g_bTextInputOn, 1);
    // The login box's text is cut to the 36-byte field when the login starts.
    g_apEditBox[EDITBOX_LOGIN_ID]->Clear();
    g_apEditBox[EDITBOX_LOGIN_ID]->SetMaxLength(200);
    // The limit is raised to 200 so the box can hold 100 bytes, more than the id field takes.
    g_apEditBox[EDITBOX_LOGIN_ID]->InsertText(std::string(100, 'x').c_str());
    g_iSocketState = 1;  // left from a link before
    Enter(2, 15);
    Frames(1);
    // Only sizeof g_szUserId - 1 characters are kept, leaving the terminator.
    EXPECT_EQ(strlen(g_szUserId), sizeof g_szUserId - 1);
    // No connection can be made (no protocol settings): the box says so, and the link is closed.
    EXPECT_EQ(g_iGameState, 14);
    EXPECT_EQ(g_szMessageBoxText, Line(60));
    // The failed connect closes the link left open from before.
    EXPECT_EQ(g_iSocketState, 3);
}

// The login screen comes up with the stored id in its box and the cursor where the player types
// next; nothing held or typed on the page before carries over, and the title music starts. The
// fade then runs five steps a frame and brings up the dialog as it was set up.
TEST_F(PreGameStatesTest, TheLoginScreenSetsUpItsBoxesAndItsFadeEndsOnTheDialog) {
    TitleMusicOn();
    struct Case {
        const char* id;
        int activeBox;
        DWORD fade;
        int fadeFrames;  // frames at state 12 before the one that brings up the dialog
    };
    // With a stored id the cursor goes to the password box; with none it goes to the id box. Fade
    // 10 steps to 5, then the next frame brings up the dialog. Fade 11 steps 6, 1, then the
    // dialog, so it takes one more frame at state 12.
    const Case cases[] = {{"keeper", EDITBOX_PASSWORD, 10, 1}, {"", EDITBOX_LOGIN_ID, 11, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        snprintf(g_szUserId, sizeof g_szUserId, "%s", c.id);
        snprintf(g_szPassword, sizeof g_szPassword, "old");
        for (int box : {EDITBOX_LOGIN_ID, EDITBOX_PASSWORD}) {
            g_apEditBox[box]->Clear();
            g_apEditBox[box]->InsertText("left over");
        }
        // The cursor starts in the other box so the check shows that the set-up moved it.
        g_iActiveEditBox = c.activeBox == EDITBOX_PASSWORD ? EDITBOX_LOGIN_ID : EDITBOX_PASSWORD;
        g_bTextInputOn = 0;
        // Shift held and button 3 pressed stand for what the page before left, and both must be
        // cleared.
        g_bShiftDown = 1;
        g_iPressedButton = 3;
        g_iCurrentBgm = -1;
        Enter(2, 11);
        Frames(1);
        ASSERT_EQ(g_iGameState, 12);
        EXPECT_EQ(g_dwFade, 260u);  // the fade starts on the next frame, from black
        EXPECT_EQ(BoxText(EDITBOX_LOGIN_ID), c.id);
        EXPECT_EQ(BoxText(EDITBOX_PASSWORD), "");
        EXPECT_EQ(g_szPassword[0], '\0');
        EXPECT_EQ(g_iActiveEditBox, c.activeBox);
        EXPECT_EQ(g_bTextInputOn, 1);
        EXPECT_EQ(g_bShiftDown, 0);
        EXPECT_EQ(g_iCurrentBgm, 0);

        g_dwFade = c.fade;
        Frames(c.fadeFrames);
        EXPECT_EQ(g_iGameState, 12);
        MouseRefreshed();
        Frames(1);
        ASSERT_EQ(g_iGameState, 13);
        EXPECT_TRUE(MouseRefreshed());
        EXPECT_EQ(g_dwFade, 0u);
        EXPECT_EQ(BoxText(EDITBOX_LOGIN_ID), c.id);
        EXPECT_EQ(BoxText(EDITBOX_PASSWORD), "");
        EXPECT_EQ(std::string(g_szUserId), c.id);
        EXPECT_EQ(g_iActiveEditBox, c.activeBox);
        EXPECT_EQ(g_bTextInputOn, 1);
        EXPECT_EQ(g_iPressedButton, 0);

        // Back from a message box the fade's end puts the cursor there again.
        g_iActiveEditBox = c.activeBox == EDITBOX_PASSWORD ? EDITBOX_LOGIN_ID : EDITBOX_PASSWORD;
        Enter(2, 12);
        Frames(1);
        ASSERT_EQ(g_iGameState, 13);
        EXPECT_EQ(g_iActiveEditBox, c.activeBox);
    }
}

TEST_F(PreGameStatesTest, TheLoginBoxesTakeAtMost32Characters) {
    struct Case {
        const char* name;
        const char* cmdLineId;
        int state;
    };
    // Each of these three set-ups limits both boxes to 32 characters, overriding the 200 set
    // below.
    const Case cases[] = {
        {"a command-line login", "hero", 10},
        {"the login screen", "", 11},
        {"the dialog's fade ends", "", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        snprintf(g_szCmdLineId, sizeof g_szCmdLineId, "%s", c.cmdLineId);
        // The password follows the id, so only the first case has both and uses the command-line
        // path.
        snprintf(g_szCmdLinePassword, sizeof g_szCmdLinePassword, "%s", c.cmdLineId);
        g_szUserId[0] = '\0';
        for (int box : {EDITBOX_LOGIN_ID, EDITBOX_PASSWORD}) {
            g_apEditBox[box]->Clear();
            g_apEditBox[box]->SetMaxLength(200);
        }
        g_dwFade = 0;
        Enter(2, c.state);
        Frames(1);
        for (int box : {EDITBOX_LOGIN_ID, EDITBOX_PASSWORD}) {
            // 40 single characters are typed into each box; only the first 32 stay.
            for (int typed = 0; typed < 40; ++typed) g_apEditBox[box]->InsertText("x");
            EXPECT_EQ(BoxText(box).size(), 32u) << box;
        }
    }
}

TEST_F(PreGameStatesTest, ALoginIsTakenOnly100FramesAfterTheDialogOrItsBoxCameUp) {
    g_apEditBox[EDITBOX_LOGIN_ID]->InsertText("hero");
    g_apEditBox[EDITBOX_PASSWORD]->InsertText("secret");
    for (int shown : {13, 14}) {
        for (int frames : {99, 100}) {
            SCOPED_TRACE("state " + std::to_string(shown) + ", " + std::to_string(frames) + " frames");
            g_iLoginDialogFrames = 0;
            Enter(2, shown);
            Frames(frames);
            // Whichever state counted, the release is tried from the dialog with the login button
            // held.
            g_iGameState = 13;
            g_iPressedButton = 1;
            LoginDialogLButtonUp();
            EXPECT_EQ(g_iGameState, frames == 100 ? 15 : 14);
            if (frames == 99) {
                EXPECT_EQ(g_szMessageBoxText, Line(57));
            }
        }
    }
}

TEST_F(PreGameStatesTest, EachLoginCallsOneOfTheThreeLoginServers) {
    // Without the protocol settings every connect fails at once, after the server is chosen.
    InitRandom(20261216);
    std::set<int> chosen;
    for (int i = 0; i < 60; ++i) {
        g_iLoginServer = -1;
        Enter(2, 15);
        Frames(1);
        ASSERT_EQ(g_iGameState, 14);
        ASSERT_EQ(g_szMessageBoxText, Line(60));
        chosen.insert(g_iLoginServer);
    }
    EXPECT_EQ(chosen, (std::set<int>{0, 1, 2}));
}

TEST_F(PreGameStatesTest, ANewLoginWaitsItsFullTimeWhateverTheLastOneLeft) {
    loopback::Listener listener;
    memcpy(g_abyLoginKey, "Ab3#x", LOGIN_KEY_BYTES);
    g_bProtocolReady = 1;
    for (int d = 0; d < 3; ++d) {
        snprintf(g_aszLoginServerIp[d], sizeof g_aszLoginServerIp[d], "127.0.0.1");
        g_aiLoginServerPort[d] = listener.port();
    }
    g_apEditBox[EDITBOX_LOGIN_ID]->InsertText("hero");
    g_apEditBox[EDITBOX_PASSWORD]->InsertText("secret");
    // What a refused login before left behind, a longer id and password among it.
    g_iNetResult = 1;
    g_iWaitFrames = 599;
    // Both fields are filled with Z up to the byte before their end.
    memset(g_szUserId, 'Z', sizeof g_szUserId - 1);
    memset(g_szPassword, 'Z', sizeof g_szPassword - 1);
    Enter(2, 15);
    Frames(1);
    ASSERT_EQ(g_iGameState, 16);
    // The fields go whole to the server: nothing of the last ones past the new texts.
    EXPECT_EQ(std::string(g_szUserId, sizeof g_szUserId), std::string("hero") + std::string(sizeof g_szUserId - 4, '\0'));
    EXPECT_EQ(std::string(g_szPassword, sizeof g_szPassword),
              std::string("secret") + std::string(sizeof g_szPassword - 6, '\0'));
    int fd = listener.Accept();
    ASSERT_GE(fd, 0);
    peers.push_back(fd);
    Frames(599);
    EXPECT_EQ(g_iGameState, 16);
    Frames(1);
    EXPECT_EQ(g_iGameState, 14);
    EXPECT_EQ(g_szMessageBoxText, Line(77));
}

TEST_F(PreGameStatesTest, TheCharacterPagesThatWaitOnThePlayerOrTheServerKeepTheLinkAlive) {
    // A static 64-byte buffer stands as the request buffer for the test, and is unhooked at its
    // end.
    static BYTE request[64];
    g_pRequestBuf = request;
    struct Case {
        const char* name;
        int state;
        int result;
    };
    const Case cases[] = {
        {"the select screen", 31, 0},   {"the deletion question", 32, 0}, {"the deletion wait", 33, 0},
        {"the deletion wait on an answer it does not know", 33, 99},
        {"the creation screen", 40, 0}, {"the creation wait", 41, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (g_hSocket == NO_SOCKET) FakeOpenLink();
        g_iSendQueueLen = 0;
        g_bPingPending = 0;
        // At 300 idle frames the next frame of every listed page sends a ping and keeps its state,
        // including waits on an answer they do not know.
        g_iNetIdleFrames = 300;  // the server silent so long that the next frame pings
        g_iNetResult = c.result;
        g_iWaitFrames = 0;
        Enter(3, c.state);
        Frames(1);
        EXPECT_EQ(g_iGameState, c.state);
        EXPECT_EQ(g_bPingPending, 1);
        ASSERT_EQ(g_iSendQueueLen, 4);
        // The ping is four zero bytes, unlike the 33,0,0,0 list request.
        EXPECT_EQ(memcmp(g_pSendQueue, "\0\0\0\0", 4), 0);
    }
    g_bPingPending = 0;
    g_iNetIdleFrames = 0;
    g_pRequestBuf = nullptr;
}

TEST_F(PreGameStatesTest, TheLoginDialogFadesInOnlyWhileItTakesTheLogin) {
    struct Case {
        const char* name;
        int phase, state;
        int alphaAfter;
    };
    // Starting from alpha 100, only the dialog (13) raises it, by 5 to 105; every other listed
    // state lowers it by 5 to 95.
    const Case cases[] = {
        {"the dialog", 2, 13, 105},          {"its message box", 2, 14, 95},
        {"the login server wait", 2, 16, 95}, {"the server list", 2, 17, 95},
        {"the game server wait", 2, 18, 95},  {"the character screens", 3, 31, 95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (g_hSocket == NO_SOCKET) FakeOpenLink();
        g_iNetResult = 0;
        g_iWaitFrames = 0;
        g_iDialogAlpha = 100;
        Enter(c.phase, c.state);
        Frames(1);
        EXPECT_EQ(g_iGameState, c.state);
        EXPECT_EQ(g_iDialogAlpha, c.alphaAfter);
    }
}

// The states drawn on a recording device: every state the player can stay in shows a frame each
// frame, or the screen would stand still.
class PreGameStatesDrawTest : public PreGameStatesTest {
protected:
    void SetUp() override {
        PreGameStatesTest::SetUp();
        ASSERT_TRUE(record.Open(800, 600));
        oldDevice = g_pd3dDevice;
        g_pd3dDevice = record.device();
        wasActive = g_bAppActive;
        g_bAppActive = 1;
    }
    void TearDown() override {
        g_pd3dDevice = oldDevice;
        g_bAppActive = wasActive;
        record.Close();
        PreGameStatesTest::TearDown();
    }
    size_t Presents() { return d3d8::RecordedCommands(d3d8::CommandType::Present).size(); }

    devicefixture::RecordDevice record;
    LPDIRECT3DDEVICE8 oldDevice = nullptr;
    BYTE wasActive = 0;
};

TEST_F(PreGameStatesDrawTest, EveryStateThatWaitsShowsAFrameEachFrame) {
    struct Case {
        const char* name;
        int phase, state;
        int result;
        DWORD fade;
    };
    // Each state runs two frames, stays where it is and records exactly two presents. The list
    // wait uses result 1 and the creation wait 99, so neither leaves its state.
    const Case cases[] = {
        {"the login screen fading in", 2, 12, 0, 100},
        {"the dialog", 2, 13, 0, 0},
        {"its message box", 2, 14, 0, 0},
        {"the login server wait", 2, 16, 0, 0},
        {"the server list", 2, 17, 0, 0},
        {"the game server wait", 2, 18, 0, 0},
        {"the character list wait", 3, 30, 1, 0},
        {"the select screen", 3, 31, 0, 0},
        {"the deletion question", 3, 32, 0, 0},
        {"the deletion wait", 3, 33, 0, 0},
        {"the deletion wait on an answer it does not know", 3, 33, 99, 0},
        {"a message on the select screen", 3, 34, 0, 0},
        {"a message on the creation screen", 3, 35, 0, 0},
        {"the creation screen", 3, 40, 0, 0},
        {"the creation wait", 3, 41, 99, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (g_hSocket == NO_SOCKET) FakeOpenLink();
        g_iNetResult = c.result;
        g_iWaitFrames = 0;
        g_dwFade = c.fade;
        Enter(c.phase, c.state);
        const size_t before = Presents();
        Frames(2);
        EXPECT_EQ(g_iGameState, c.state);
        EXPECT_EQ(Presents() - before, 2u);
    }
    // The fade's last frame, which brings up the dialog, is shown too.
    g_dwFade = 0;
    // With the fade at 0, state 12's frame moves to 13 and still presents once.
    Enter(2, 12);
    const size_t before = Presents();
    Frames(1);
    EXPECT_EQ(g_iGameState, 13);
    EXPECT_EQ(Presents() - before, 1u);
}

TEST_F(PreGameStatesTest, ACommandLineWithoutBothIdAndPasswordShowsTheDialog) {
    // A command line missing either the id or the password goes from 10 to the login screen (11)
    // and not to the login.
    for (auto [id, password] : {std::pair{"", "secret"}, std::pair{"hero", ""}}) {
        SCOPED_TRACE(std::string(id) + "/" + password);
        snprintf(g_szCmdLineId, sizeof g_szCmdLineId, "%s", id);
        snprintf(g_szCmdLinePassword, sizeof g_szCmdLinePassword, "%s", password);
        Enter(2, 10);
        Frames(1);
        EXPECT_EQ(g_iGameState, 11);
    }
}

}  // namespace
