// What the login-side screens do on a release, driven through the mouse and keyboard code as the
// window procedure hands on presses: choosing a world group, logging in and its refusals, the
// web button, the message box, cancelling the waits, choosing a game server and scrolling the
// lists with their arrows and thumbs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/LoopbackPeer.h"
#include "tests/ui/PreGameLoginFixture.h"

namespace {

using logintest::Line;
using logintest::LoginFixture;
using logintest::Opener;

// Adds only a reader for the error log to the login fixture, whose setup points that log into the
// work directory; each test drives presses, releases, keys and moves through OnLButtonDown,
// OnLButtonUp, OnKeyDown and OnMouseMove, then reads the page globals.
class PreGameLoginActionTest : public LoginFixture {
protected:
    // Reads the whole log file back so a test can search it for a line that a refused action
    // wrote.
    std::string LogText() { return testenv::ReadFile(workDir() + "/Error.Log"); }
};

// Points on the buttons of the 1024 x 768 layout (anchor 390, 485).
const int kListOkX = 640, kListOkY = 530;
// The exit button of the world-group list; the login and game-server waits take their cancel, and
// the server list its back, at this same point, as the tests below use it.
const int kListExitX = 640, kListExitY = 580;
// Login, exit and web share one column of the login dialog and differ only in y.
const int kLoginX = 640, kLoginY = 520;
const int kLoginExitY = 560;
const int kWebY = 600;
// A point on no button: a press here leaves no button pressed, so the release that follows must do
// nothing.
const int kNowhereX = 100, kNowhereY = 100;

TEST_F(PreGameLoginActionTest, WorldGroupListChoosesAGroupOrQuits) {
    // The section is named as SetGroups names the group at index 1, so choosing the second row
    // must load this server's address and port.
    FILE* ini = fopen(dataPath("IPData.ini").c_str(), "w");
    ASSERT_NE(ini, nullptr);
    fputs("[Group1]\r\nLoginServerIP_1=127.0.0.1\r\nLoginServerPort_1=5100\r\n", ini);
    fclose(ini);
    snprintf(g_szIniName, sizeof g_szIniName, "%s", "IPData.ini");
    struct Case {
        const char* name;
        // The y of a list row pressed before the button: 531 picks index 1 and 512 picks index 0,
        // as the expectations show.
        int rowY;  // a row pressed first, 0 none
        int downX, downY, upX, upY;
        int phase, state;
    };
    const Case cases[] = {
        {"the second row, then OK", 531, kListOkX, kListOkY, kListOkX, kListOkY, 2, 10},
        {"OK released elsewhere still acts on the pressed button", 531, kListOkX, kListOkY, kNowhereX, kNowhereY, 2, 10},
        {"pressed elsewhere, released on OK", 531, kNowhereX, kNowhereY, kListOkX, kListOkY, 1, 7},
        {"OK on a group without a name quits", 512, kListOkX, kListOkY, kListOkX, kListOkY, 99, 95},
        {"exit", 0, kListExitX, kListExitY, kListExitX, kListExitY, 99, 95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetGroups(3);
        // The first group loses its name, which makes the row at 512 the nameless group whose OK
        // quits.
        g_aszWorldGroupName[0][0] = '\0';
        g_iSelectedWorldGroup = 0;
        g_dwFade = 100;
        // Emptied so that the later check on the address proves it was read from the ini and not
        // left over.
        memset(g_aszLoginServerIp, 0, sizeof g_aszLoginServerIp);
        Enter(1, 7);
        if (c.rowY != 0) ClickAt(500, c.rowY);
        Down(c.downX, c.downY);
        // The release acts on the button recorded at the press, not on where it is released: OK
        // released elsewhere still proceeds, while a release on OK after an off-button press stays
        // on page 1.7.
        Up(c.upX, c.upY);
        EXPECT_EQ(g_iGamePhase, c.phase);
        EXPECT_EQ(g_iGameState, c.state);
        // Every release, whether it acts or not, clears the pressed button.
        EXPECT_EQ(g_iPressedButton, 0);
        if (c.phase == 2) {
            EXPECT_EQ(g_iSelectedWorldGroup, 1);
            EXPECT_STREQ(g_aszLoginServerIp[0], "127.0.0.1");
            EXPECT_EQ(g_aiLoginServerPort[0], 5100u);
        }
        // Only the exit button clears the fade.
        EXPECT_EQ(g_dwFade, c.downY == kListExitY ? 0u : 100u);
    }
    // Return presses OK.
    SetGroups(3);
    g_iSelectedWorldGroup = 1;
    Enter(1, 7);
    // Return acts as OK on the selected group, with the click sound, and needs no mouse event.
    OnKeyDown(VK_RETURN);
    EXPECT_EQ(g_iGamePhase, 2);
    EXPECT_EQ(g_iGameState, 10);
    EXPECT_TRUE(Clicked());
}

TEST_F(PreGameLoginActionTest, LoginIsRefusedForEmptyBoxesAndUntilTheDialogHasStood100Frames) {
    struct Case {
        const char* name;
        const char* id;
        const char* password;
        int frames;
        int state;
        int line;
    };
    const Case cases[] = {
        {"no id", "", "secret", 100, 14, 55},
        {"no id and no password", "", "", 100, 14, 55},
        {"no password", "hero", "", 100, 14, 56},
        {"99 frames", "hero", "secret", 99, 14, 57},
        {"100 frames", "hero", "secret", 100, 15, 58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(2, 13);
        SetText(EDITBOX_LOGIN_ID, c.id);
        SetText(EDITBOX_PASSWORD, c.password);
        g_iLoginDialogFrames = c.frames;
        g_bTextInputOn = 1;
        g_szMessageBoxText[0] = '\0';
        ClickAt(kLoginX, kLoginY);
        EXPECT_EQ(g_iGamePhase, 2);
        EXPECT_EQ(g_iGameState, c.state);
        EXPECT_EQ(g_szMessageBoxText, Line(c.line));
        EXPECT_EQ(g_iPressedButton, 0);
        EXPECT_TRUE(Clicked());
        // Only an accepted login turns text input off and restarts the dialog's frame count; a
        // refusal leaves both as they were.
        if (c.state == 15) {
            EXPECT_EQ(g_bTextInputOn, 0);
            EXPECT_EQ(g_iLoginDialogFrames, 0);
        } else {
            EXPECT_EQ(g_bTextInputOn, 1);
            EXPECT_EQ(g_iLoginDialogFrames, c.frames);
        }
        // The boxes keep what was typed.
        EXPECT_EQ(m_aBox[EDITBOX_LOGIN_ID].m_iLength, (int)strlen(c.id));
        EXPECT_EQ(m_aBox[EDITBOX_PASSWORD].m_iLength, (int)strlen(c.password));
    }
}

TEST_F(PreGameLoginActionTest, LoginDialogReleaseActsOnlyOnThePressedButton) {
    SetText(EDITBOX_LOGIN_ID, "hero");
    SetText(EDITBOX_PASSWORD, "secret");
    // A press beside the buttons, released on login: nothing happens.
    Enter(2, 13);
    Down(kNowhereX, kNowhereY);
    Up(kLoginX, kLoginY);
    EXPECT_EQ(g_iGameState, 13);
    // In 2.12 the dialog is still fading in: a press is taken but a release is not acted on.
    Enter(2, 12);
    ClickAt(kLoginX, kLoginY);
    EXPECT_EQ(g_iGameState, 12);
    EXPECT_EQ(g_iPressedButton, 0);
    // Exit quits.
    Enter(2, 13);
    // Exit sits under login in the same column; it quits to 99.95 and never reaches the opener, as
    // the recorder's zero call count confirms.
    ClickAt(kLoginX, kLoginExitY);
    EXPECT_EQ(g_iGamePhase, 99);
    EXPECT_EQ(g_iGameState, 95);
    EXPECT_EQ(Opener().calls, 0);
}

TEST_F(PreGameLoginActionTest, ReturnLogsInAndTabMovesBetweenTheBoxes) {
    Enter(2, 13);
    g_iActiveEditBox = EDITBOX_LOGIN_ID;
    // Tab alternates between the id and password boxes, wrapping from the password back to the id.
    OnKeyDown(VK_TAB);
    EXPECT_EQ(g_iActiveEditBox, EDITBOX_PASSWORD);
    OnKeyDown(VK_TAB);
    EXPECT_EQ(g_iActiveEditBox, EDITBOX_LOGIN_ID);

    // Return with an empty password: the refusal; then typed, the login.
    SetText(EDITBOX_LOGIN_ID, "hero");
    OnKeyDown(VK_RETURN);
    EXPECT_EQ(g_iGameState, 14);
    EXPECT_EQ(g_szMessageBoxText, Line(56));
    EXPECT_TRUE(Clicked());
    // In state 14, Return presses the message box's OK: the page goes back to 2.12 with the fade
    // cleared and one pointer-refresh move posted.
    OnKeyDown(VK_RETURN);  // the message box's OK
    EXPECT_EQ(g_iGameState, 12);
    EXPECT_EQ(g_dwFade, 0u);
    EXPECT_EQ(DrainMessages(), 1);

    Enter(2, 13);
    // The id typed above is still in its box, so with a password both checks pass and the login
    // goes on to state 15.
    SetText(EDITBOX_PASSWORD, "secret");
    g_bTextInputOn = 1;
    OnKeyDown(VK_RETURN);
    EXPECT_EQ(g_iGameState, 15);
    EXPECT_EQ(g_bTextInputOn, 0);
    EXPECT_EQ(g_szMessageBoxText, Line(58));
}

TEST_F(PreGameLoginActionTest, WebButtonHandsTheAddressToTheOpenerAsOneArgument) {
    struct Case {
        const char* name;
        const char* address;
        bool opened;
    };
    // Addresses with an http or https scheme in any case, text after the scheme and no blank reach
    // the opener as a single argv element after xdg-open, so shell characters arrive unexpanded;
    // the file, script, option, blank and bare-scheme cases do not.
    const Case cases[] = {
        {"a web address", "http://127.0.0.1/news", true},
        {"secure, any case", "HTTPS://example.test/a?b=1&c=2", true},
        {"shell text stays text", "http://a.test/$(touch${IFS}x);`id`|y", true},
        {"a blank would split a command line", "http://a.test/ rm -rf", false},
        {"a local file", "file:///etc/passwd", false},
        {"a script", "javascript:alert(1)", false},
        {"an option for the opener", "--help", false},
        {"nothing after the scheme", "http://", false},
        {"empty", "", false},
    };
    Enter(2, 13);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case so that the call count and argv belong to this click alone.
        Opener() = logintest::OpenerRecord();
        snprintf(g_szWebSite, sizeof g_szWebSite, "%s", c.address);
        ClickAt(kLoginX, kWebY);
        // The web button never leaves the login dialog, whether the address is opened or refused,
        // and it plays the click either way.
        EXPECT_EQ(g_iGameState, 13);
        EXPECT_TRUE(Clicked());
        if (c.opened) {
            ASSERT_EQ(Opener().calls, 1);
            EXPECT_EQ(Opener().argv, (std::vector<std::string>{"xdg-open", c.address}));
        } else {
            EXPECT_EQ(Opener().calls, 0);
        }
    }
    // At least one refused address writes this failure line to the error log.
    EXPECT_NE(LogText().find("OpenWebSite: ShellExecute Failed !"), std::string::npos);

    // An address that fills the whole field without an end is cut at the field.
    Opener() = logintest::OpenerRecord();
    // The address is exactly as long as the field, and memcpy copies it with no terminator; the
    // opener still gets a bounded string, all of it except the field's last byte.
    std::string longAddress = "http://" + std::string(sizeof g_szWebSite - 7, 'a');
    memcpy(g_szWebSite, longAddress.data(), sizeof g_szWebSite);
    ClickAt(kLoginX, kWebY);
    ASSERT_EQ(Opener().calls, 1);
    EXPECT_EQ(Opener().argv[1], longAddress.substr(0, sizeof g_szWebSite - 1));
}

TEST_F(PreGameLoginActionTest, MessageBoxOkGoesBackToTheDialog) {
    Enter(2, 14);
    snprintf(g_szMessageBoxText, sizeof g_szMessageBoxText, "%s", "kept");
    Down(kNowhereX, kNowhereY);
    // Released on OK after a press elsewhere: the message box stays, and no pointer refresh is
    // posted.
    Up(640, 530);
    EXPECT_EQ(g_iGameState, 14);
    EXPECT_EQ(DrainMessages(), 0);
    ClickAt(640, 530);
    EXPECT_EQ(g_iGamePhase, 2);
    EXPECT_EQ(g_iGameState, 12);
    EXPECT_EQ(g_dwFade, 0u);
    EXPECT_TRUE(Clicked());
    // The pointer is refreshed for the dialog's hover.
    EXPECT_EQ(DrainMessages(), 1);
}

TEST_F(PreGameLoginActionTest, CancelClosesTheLinkOnlyWhileNoAnswerHasCome) {
    struct Case {
        const char* name;
        int state;
        int result;
        bool cancels;
    };
    // Result 0 means no answer has come yet; 99, or a refusal code such as 3, means the answer is
    // in and cancel is ignored.
    const Case cases[] = {
        {"login wait", 16, 0, true},
        {"login wait, answered", 16, 99, false},
        {"login wait, refused", 16, 3, false},
        {"game-server wait", 18, 0, true},
        {"game-server wait, answered", 18, 99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOpenLink();
        Enter(2, c.state);
        g_iNetResult = c.result;
        g_dwFade = 100;
        // Cancel sits at the list-exit point in both wait states.
        ClickAt(kListExitX, kListExitY);
        EXPECT_TRUE(Clicked());
        if (c.cancels) {
            EXPECT_EQ(g_iGameState, 12);
            EXPECT_EQ(g_hSocket, NO_SOCKET);
            // After cancel the link is closed, the socket state is 3, and the page returns to the
            // dialog at 2.12 with the fade cleared.
            EXPECT_EQ(g_iSocketState, 3);
            EXPECT_EQ(g_dwFade, 0u);
        } else {
            EXPECT_EQ(g_iGameState, c.state);
            EXPECT_NE(g_hSocket, NO_SOCKET);
            EXPECT_EQ(g_dwFade, 100u);
            // The handler left the link open, so the test closes it before the next case opens
            // another.
            closesocket(g_hSocket);
            g_hSocket = NO_SOCKET;
        }
    }
    // A release on cancel after a press elsewhere does nothing.
    FakeOpenLink();
    Enter(2, 16);
    g_iNetResult = 0;
    Down(kNowhereX, kNowhereY);
    Up(kListExitX, kListExitY);
    EXPECT_EQ(g_iGameState, 16);
    EXPECT_NE(g_hSocket, NO_SOCKET);
}

TEST_F(PreGameLoginActionTest, ServerListConnectsToTheChosenServer) {
    loopback::Listener listener;
    // With the protocol ready the connect is really attempted, unlike the failing cases further
    // down, where it is off.
    g_bProtocolReady = 1;
    SetServers(3);
    // The name comes from the wire: it fills its field without an end and holds format text.
    memcpy(g_aGameServers[2].m_szName, "%s%n%x-Rocky-Shore-%d-0123456789", 32);
    // Every server points at the listener, so the connect reaches it whichever row is chosen.
    for (int i = 0; i < 3; ++i) g_aGameServers[i].m_wPort = listener.port();
    Enter(2, 17);
    // A press at y 550 is on the third row, index 2.
    ClickAt(500, 550);  // the third row
    ASSERT_EQ(g_iSelectedServer, 2);
    EXPECT_TRUE(Clicked());
    // Stale values that OK must reset: the result and wait frames go to 0, and the socket state
    // goes to 1, connecting, with page 2.18 shown.
    g_iSocketState = 0;
    g_iNetResult = 5;
    g_iWaitFrames = 9;
    ClickAt(kListOkX, kListOkY);
    EXPECT_EQ(g_iGameState, 18);
    EXPECT_EQ(g_iNetResult, 0);
    EXPECT_EQ(g_iWaitFrames, 0);
    EXPECT_EQ(g_iSocketState, 1);
    EXPECT_NE(g_hSocket, NO_SOCKET);
    EXPECT_STREQ(g_szMessageBoxText, "Connecting to %s%n%x-Rocky-Shore-%d-0123456789 ...");
    // The loopback listener accepts the pending connect, which shows the request went to the
    // chosen server's port.
    int fd = listener.Accept();
    EXPECT_GE(fd, 0);
    loopback::CloseFd(fd);
}

TEST_F(PreGameLoginActionTest, ServerListSelectionOutsideTheListIsClampedAndAFailedConnectShowsLine60) {
    struct Case {
        const char* name;
        int servers;
        int selected;
        int kept;
    };
    // A selection is kept only inside both the list count and the table: 19 survives with 30
    // servers but 25 does not, and 7 or -2 fall outside a list of 3; each of these is reset to 0.
    const Case cases[] = {
        {"a selection past the list", 3, 7, 0},
        {"a negative selection", 3, -2, 0},
        {"a selection within a list longer than the table", 30, 19, 19},
        {"a selection past the table", 30, 25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scramble settings are missing, so every connect fails at once.
        g_bProtocolReady = 0;
        SetServers(c.servers);
        g_iSelectedServer = c.selected;
        Enter(2, 17);
        g_iPressedButton = 1;
        // The handler is called directly with OK pressed, since the selection lies past any row a
        // click could reach.
        ServerListLButtonUp();
        EXPECT_EQ(g_iSelectedServer, c.kept);
        EXPECT_EQ(g_iGameState, 14);
        EXPECT_EQ(g_szMessageBoxText, Line(60));
        EXPECT_EQ(g_iSocketState, 3);
        EXPECT_EQ(g_hSocket, NO_SOCKET);
    }
    // No list at all: nothing to connect to.
    SetServers(0);
    Enter(2, 17);
    // With zero servers, Return has nothing to choose and ends in the same failure.
    OnKeyDown(VK_RETURN);
    EXPECT_EQ(g_iGameState, 14);
    EXPECT_EQ(g_szMessageBoxText, Line(60));
}

TEST_F(PreGameLoginActionTest, ServerListBackReturnsToTheDialog) {
    SetServers(3);
    Enter(2, 17);
    g_dwFade = 50;
    // Back acts only on its own press; a full click then returns to the dialog and clears the
    // fade.
    Down(kNowhereX, kNowhereY);
    Up(kListExitX, kListExitY);
    EXPECT_EQ(g_iGameState, 17);
    ClickAt(kListExitX, kListExitY);
    EXPECT_EQ(g_iGameState, 12);
    EXPECT_EQ(g_dwFade, 0u);
}

TEST_F(PreGameLoginActionTest, ListsScrollByArrowAndThumb) {
    for (int list = 0; list < 2; ++list) {
        SCOPED_TRACE(list ? "game servers" : "world groups");
        // The pointers pick one list's globals, so a single body checks both lists; with 12
        // entries and five rows shown, the largest first row is 7, and the step is 7/53 rows per
        // pixel of thumb travel.
        int* first = list ? &g_iServerListScroll : &g_iWorldGroupScroll;
        int* thumb = list ? &g_iServerListThumbPos : &g_iWorldGroupThumbPos;
        int* drag = list ? &g_bServerListThumbDrag : &g_bWorldGroupThumbDrag;
        const float* step = list ? &g_fServerListScrollStep : &g_fWorldGroupRowsPerPixel;
        if (list) {
            SetServers(12);
            Enter(2, 17);
        } else {
            SetGroups(12);
            Enter(1, 7);
        }
        *first = 0;
        *thumb = 0;

        // The up arrow at the top keeps the list where it is but clicks.
        ClickAt(600, 512);
        EXPECT_EQ(*first, 0);
        EXPECT_EQ(*thumb, 0);
        EXPECT_TRUE(Clicked());
        // The down arrow, then past the end.
        for (int i = 1; i <= 9; ++i) {
            ClickAt(600, 605);
            // The down arrow raises the first row by one until it reaches 7, then stops; the thumb
            // is the row divided by the step, so row 1 gives (int)(1 / (7/53)) = 7.
            const int expected = i < 7 ? i : 7;
            EXPECT_EQ(*first, expected);
            EXPECT_EQ(*thumb, (int)((float)expected / *step));
            EXPECT_TRUE(Clicked());
        }
        ClickAt(600, 512);
        // One press on the up arrow from 7 moves the list to 6.
        EXPECT_EQ(*first, 6);
        EXPECT_TRUE(Clicked());

        // The thumb follows the pointer while held and stops at both ends of its track.
        *first = 0;
        *thumb = 0;
        // A press on the thumb starts a drag and plays no click.
        Down(600, 530);
        EXPECT_EQ(*drag, 1);
        EXPECT_FALSE(Clicked());
        OnMouseMove(MAKELPARAM(600, 550));
        // The thumb moves by the pointer's 20 pixels, and the first row follows: (int)(20 × 7/53)
        // = (int)2.64 = 2.
        EXPECT_EQ(*thumb, 20);
        EXPECT_EQ(*first, (int)(20.0f * *step));
        OnMouseMove(MAKELPARAM(600, 700));
        // 53 pixels is the end of the track and gives the largest row, 7; above the top, the thumb
        // clamps to 0.
        EXPECT_EQ(*thumb, 53);
        EXPECT_EQ(*first, 7);
        OnMouseMove(MAKELPARAM(600, 400));
        EXPECT_EQ(*thumb, 0);
        EXPECT_EQ(*first, 0);
        OnMouseMove(MAKELPARAM(600, 530));
        Up(600, 530);
        // The release ends the drag, and after it moves leave the thumb where it was.
        EXPECT_EQ(*drag, 0);
        // Let go, the thumb no longer follows.
        const int held = *thumb;
        OnMouseMove(MAKELPARAM(600, 600));
        EXPECT_EQ(*thumb, held);
    }
}

}  // namespace
