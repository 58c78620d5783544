// Character select, the delete question, the message boxes back to the list and the creation
// screen, and the waits' cancel: the click rectangles, the pages they lead to and the requests
// they queue or send.
#include "tests/ui/PreGameCharacterFixture.h"

namespace {

using chartest::CharacterScreenTest;
using chartest::kDialogX;
using chartest::kDialogY;
using chartest::kPanelX;
using chartest::kPanelY;

// Points of the select page, relative to the panel anchor, and what a press there picks.
struct SelectPoint {
    int dx, dy;
    int slot;    // slot selected, -1 none
    int button;  // button pressed, 0 none
};

TEST_F(CharacterScreenTest, SelectPageHitRectangles) {
    PutCharacter(0, "Aldis", 1, 3);
    static const SelectPoint kPoints[] = {
        // Slot panels: x 17..137, three bands of y with gaps of seven pixels between them.
        {17, 29, 0, 0},   {137, 150, 0, 0}, {16, 29, -1, 0},  {138, 100, -1, 0},
        {17, 28, -1, 0},  {60, 151, -1, 0}, {60, 157, -1, 0}, {60, 158, 1, 0},
        {60, 279, 1, 0},  {60, 280, -1, 0}, {60, 287, 2, 0},  {60, 408, 2, 0},
        {60, 409, -1, 0},
        // Start and back.
        {150, 345, -1, 1}, {215, 377, -1, 1}, {149, 360, -1, 0}, {215, 378, -1, 0},
        {237, 345, -1, 2}, {301, 377, -1, 2}, {236, 360, -1, 0}, {302, 360, -1, 0},
        // Delete (the selected slot 0 holds a character).
        {198, 389, -1, 3}, {253, 414, -1, 3}, {197, 400, -1, 0}, {220, 415, -1, 0},
    };
    for (const SelectPoint& p : kPoints) {
        SCOPED_TRACE(testing::Message() << "point +" << p.dx << ", +" << p.dy);
        g_iPressedButton = 0;
        g_iSelectedCharSlot = p.slot >= 0 ? (p.slot + 1) % 3 : 0;
        const int before = g_iSelectedCharSlot;
        // Only the press is sent: the release would act on the button.
        Press(kPanelX + p.dx, kPanelY + p.dy);
        EXPECT_EQ(g_iPressedButton, p.button);
        EXPECT_EQ(g_iSelectedCharSlot, p.slot >= 0 ? p.slot : before);
    }
}

TEST_F(CharacterScreenTest, PanelAnchorIsTruncatedToWholePixels) {
    g_fCharPanelX = 362.9f;
    g_fCharPanelY = 120.9f;
    g_iSelectedCharSlot = 2;
    Press(362 + 17, 120 + 29);
    EXPECT_EQ(g_iSelectedCharSlot, 0);
}

TEST_F(CharacterScreenTest, DeleteButtonNeedsACharacterInTheSelectedSlot) {
    PutCharacter(1, "Brannoc", 2, 0);
    g_iSelectedCharSlot = 0;
    Press(kPanelX + 220, kPanelY + 400);
    EXPECT_EQ(g_iPressedButton, 0);
    OnLButtonUp(MAKELPARAM(kPanelX + 220, kPanelY + 400));
    EXPECT_EQ(g_iGameState, 31);

    g_iSelectedCharSlot = 1;
    Click(kPanelX + 220, kPanelY + 400);
    EXPECT_EQ(g_iGameState, 32);
    EXPECT_EQ(MessageText(), Line(43));
    EXPECT_EQ(g_iPressedButton, 0);
}

TEST_F(CharacterScreenTest, StartSendsTheSelectionAtOnceAndEntersTheWorld) {
    const int peer = Connect(1);
    PutCharacter(2, "Corwyn", 3, 17);
    g_iSelectedCharSlot = 2;
    g_iNetIdleFrames = 40;
    g_bPingPending = 1;
    g_dwLastSendFlush = 0;
    g_iGameState = 31;
    Click(kPanelX + 180, kPanelY + 360);

    nettest::PeerFrame frame = nettest::ReadPeerFrame(peer, 1);
    ASSERT_TRUE(frame.ok);
    EXPECT_EQ(frame.payload, (std::vector<uint8_t>{31, 0, 0, 0, 2}));
    EXPECT_EQ(g_iSendQueueLen, 0);
    EXPECT_EQ(g_iGamePhase, 5);
    EXPECT_EQ(g_iGameState, 50);
    EXPECT_EQ(g_iMapNo, 17);
    EXPECT_EQ(g_dwLastSendFlush, g_dwTickTime);
    EXPECT_EQ(g_iNetIdleFrames, 0);
    EXPECT_EQ(g_bPingPending, 0);
}

TEST_F(CharacterScreenTest, MapOfTheRecordAbove80CountsAsMapZero) {
    struct Case {
        BYTE map;
        int expected;
    };
    static const Case kCases[] = {{0, 0}, {80, 80}, {81, 0}, {255, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "map " << (int)c.map);
        PutCharacter(0, "Dara", 4, c.map);
        g_iGamePhase = 3;
        g_iGameState = 31;
        g_iMapNo = 55;
        g_iSelectedCharSlot = 0;
        Click(kPanelX + 180, kPanelY + 360);
        EXPECT_EQ(g_iGameState, 50);
        EXPECT_EQ(g_iMapNo, c.expected);
    }
}

TEST_F(CharacterScreenTest, SelectionOutsideTheSlotsIsClampedBeforeUse) {
    // A CharacterNumber from a damaged registry, or one kept from before.
    PutCharacter(0, "Edda", 1, 5);
    for (int bad : {3, -1, 1000000}) {
        SCOPED_TRACE(bad);
        g_iGamePhase = 3;
        g_iGameState = 31;
        g_iSelectedCharSlot = bad;
        g_iPressedButton = 1;
        CharSelectLButtonUp();
        EXPECT_EQ(g_iSelectedCharSlot, 0);
        EXPECT_EQ(g_iGameState, 50);
    }
    // Delete and its question do nothing with such a selection.
    g_iGamePhase = 3;
    g_iGameState = 31;
    g_iSelectedCharSlot = 7;
    g_iPressedButton = 3;
    CharSelectLButtonUp();
    EXPECT_EQ(g_iGameState, 31);
    g_iGameState = 32;
    g_iPressedButton = 1;
    DeleteConfirmLButtonUp();
    EXPECT_EQ(g_iGameState, 31);
    EXPECT_EQ(g_iSendQueueLen, 0);
}

TEST_F(CharacterScreenTest, RecordsFromTheServerAreReadWithinTheirFields) {
    // A name that fills all 16 bytes without a terminator still selects, and the per-character
    // settings it names are read without running past the record.
    CharSlot& slot = g_aCharSlots[1];
    memset(&slot, 0, sizeof slot);
    memset(slot.m_szName, 'N', sizeof slot.m_szName);
    memset(slot.m_szTitle, 'T', sizeof slot.m_szTitle);
    slot.m_byClass = 200;  // a class the creation screen never gives
    slot.m_byMap = 250;
    g_iSelectedCharSlot = 1;
    Click(kPanelX + 180, kPanelY + 360);
    EXPECT_EQ(g_iGameState, 50);
    EXPECT_EQ(g_iMapNo, 0);

    // A class without a name, or a name without a class, is an empty slot: Start creates.
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        CharSlot& s = g_aCharSlots[0];
        memset(&s, 0, sizeof s);
        if (variant == 0) s.m_byClass = 3;
        else snprintf(s.m_szName, sizeof s.m_szName, "Ghost");
        g_iGamePhase = 3;
        g_iGameState = 31;
        g_iSelectedCharSlot = 0;
        Click(kPanelX + 180, kPanelY + 360);
        EXPECT_EQ(g_iGamePhase, 3);
        EXPECT_EQ(g_iGameState, 40);
        EXPECT_EQ(g_iSendQueueLen, 0);
    }
}

TEST_F(CharacterScreenTest, StartOnAnEmptySlotOpensAFreshCreationScreen) {
    // What an earlier creation left behind.
    CharSlot& slot = g_aCharSlots[1];
    memset(&slot, 0x5A, sizeof slot);
    slot.m_byClass = 0;
    g_iSelectedClass = 9;
    g_iCreateClassButton = 5;
    g_iCreateClassRow = 6;
    g_iCreateHead = 21;
    g_iCreateFace = 3;
    g_iCreateBody = 20;
    g_iCreateColour = 4;
    g_iCreatePointsLeft = 3;
    g_bCreateReady = 1;
    g_fCreateTurntable = 2.0f;
    for (float& f : g_afClassHighlight) f = 0.4f;
    m_aBox[EDITBOX_CHAR_NAME].InsertText("Leftover");

    g_iSelectedCharSlot = 1;
    Click(kPanelX + 180, kPanelY + 360);

    EXPECT_EQ(g_iGameState, 40);
    CharSlot expected;
    memset(&expected, 0, sizeof expected);
    memset(expected.m_abyAttr, 5, sizeof expected.m_abyAttr);
    EXPECT_EQ(memcmp(&slot, &expected, sizeof slot), 0);
    EXPECT_EQ(g_iSelectedClass, 0);
    EXPECT_EQ(g_iCreateClassButton, 0);
    EXPECT_EQ(g_iCreateClassRow, 0);
    EXPECT_EQ(g_iCreateHead, 0);
    EXPECT_EQ(g_iCreateFace, 0);
    EXPECT_EQ(g_iCreateBody, 0);
    EXPECT_EQ(g_iCreateColour, 0);
    EXPECT_EQ(g_iCreatePointsLeft, 0);
    EXPECT_EQ(g_bCreateReady, 0);
    ExpectCreationScreenOpened();
}

TEST_F(CharacterScreenTest, DoubleClickOnAPanelSelectsAndActs) {
    PutCharacter(1, "Fenwick", 2, 9);
    g_iSelectedCharSlot = 0;
    DoubleClick(kPanelX + 60, kPanelY + 200);
    EXPECT_EQ(g_iSelectedCharSlot, 1);
    EXPECT_EQ(g_iGameState, 50);
    EXPECT_EQ(g_iMapNo, 9);

    // An empty slot opens the creation screen; the release after the double click does nothing
    // there.
    g_iGamePhase = 3;
    g_iGameState = 31;
    DoubleClick(kPanelX + 60, kPanelY + 300);
    EXPECT_EQ(g_iSelectedCharSlot, 2);
    EXPECT_EQ(g_iGameState, 40);
    EXPECT_EQ(g_iSendQueueLen, 0);

    // Off the panels a double click does nothing.
    g_iGameState = 31;
    DoubleClick(kPanelX + 5, kPanelY + 200);
    EXPECT_EQ(g_iGameState, 31);
}

TEST_F(CharacterScreenTest, BackClosesTheLinkAndForgetsThePassword) {
    Connect(1);
    snprintf(g_szPassword, sizeof g_szPassword, "secret");
    m_aBox[EDITBOX_PASSWORD].InsertText("secret");
    g_dwFade = 200;
    Click(kPanelX + 260, kPanelY + 360);
    EXPECT_EQ(g_hSocket, NO_SOCKET);
    EXPECT_EQ(g_iSocketState, 3);
    EXPECT_EQ(g_iGamePhase, 2);
    EXPECT_EQ(g_iGameState, 12);
    EXPECT_EQ(g_dwFade, 0u);
    EXPECT_EQ(g_szPassword[0], '\0');
    EXPECT_EQ(m_aBox[EDITBOX_PASSWORD].m_szText[0], '\0');
}

// Points of the delete question relative to the dialog anchor (float edges at .36).
struct QuestionPoint {
    float dx, dy;
    int button;
};

TEST_F(CharacterScreenTest, DeleteQuestionHitRectangles) {
    static const QuestionPoint kPoints[] = {
        {216, 26, 1}, {284, 63, 1}, {215, 40, 0}, {285, 40, 0}, {250, 25, 0}, {250, 64, 0},
        {217, 78, 2}, {285, 115, 2}, {286, 90, 0}, {250, 77, 0}, {250, 116, 0}, {216, 90, 0},
    };
    for (const QuestionPoint& p : kPoints) {
        SCOPED_TRACE(testing::Message() << "point +" << p.dx << ", +" << p.dy);
        g_iGameState = 32;
        g_iPressedButton = 0;
        Press((int)(kDialogX + p.dx), (int)(kDialogY + p.dy));
        EXPECT_EQ(g_iPressedButton, p.button);
    }
}

TEST_F(CharacterScreenTest, DeleteQuestionYesQueuesTheDeletionNoGoesBack) {
    PutCharacter(2, "Gorse", 4, 1);
    g_iSelectedCharSlot = 2;
    Click(kPanelX + 220, kPanelY + 400);
    ASSERT_EQ(g_iGameState, 32);

    Click((int)kDialogX + 250, (int)kDialogY + 100);  // no
    EXPECT_EQ(g_iGameState, 31);
    EXPECT_EQ(g_iSendQueueLen, 0);

    Click(kPanelX + 220, kPanelY + 400);
    g_iNetResult = 5;
    Click((int)kDialogX + 250, (int)kDialogY + 40);  // yes
    EXPECT_EQ(Queued(), (std::vector<uint8_t>{34, 0, 0, 0, 2}));
    EXPECT_EQ(g_iNetResult, 0);
    EXPECT_EQ(MessageText(), Line(62));
    EXPECT_EQ(g_iGameState, 33);
}

TEST_F(CharacterScreenTest, MessageBoxesReturnToTheListOrTheCreationScreen) {
    // 3.34: back to the list, which is asked for again.
    g_iGameState = 34;
    g_iNetResult = 4;
    g_iPressedButton = 0;
    CharMessageLButtonUp();
    EXPECT_EQ(g_iGameState, 34);
    g_iPressedButton = 1;
    CharMessageLButtonUp();
    EXPECT_EQ(g_iGameState, 30);
    EXPECT_EQ(g_iNetResult, 0);
    EXPECT_EQ(g_iWaitFrames, 0);
    EXPECT_EQ(MessageText(), Line(61));

    // 3.35: back to creation with the choices kept, the name box empty and active.
    g_iGameState = 35;
    g_iSelectedClass = 3;
    g_iCreateClassButton = 3;
    g_iCreateHead = 12;
    g_fCreateTurntable = 1.5f;
    for (float& f : g_afClassHighlight) f = 0.3f;
    m_aBox[EDITBOX_CHAR_NAME].InsertText("Taken");
    g_iActiveEditBox = EDITBOX_LOGIN_ID;
    g_bTextInputOn = 0;
    g_iPressedButton = 1;
    CharCreateMessageLButtonUp();
    EXPECT_EQ(g_iGameState, 40);
    EXPECT_EQ(g_iSelectedClass, 3);
    EXPECT_EQ(g_iCreateHead, 12);
    ExpectCreationScreenOpened();
}

TEST_F(CharacterScreenTest, CancelInTheListWaitClosesTheLink) {
    Connect(1);
    g_iGameState = 30;
    snprintf(g_szMessageBoxText, sizeof g_szMessageBoxText, "waiting");
    g_iPressedButton = 1;
    CharListWaitLButtonUp();
    EXPECT_EQ(g_iGameState, 30);
    EXPECT_NE(g_hSocket, NO_SOCKET);
    g_iPressedButton = 2;
    CharListWaitLButtonUp();
    EXPECT_EQ(g_hSocket, NO_SOCKET);
    EXPECT_EQ(g_iGamePhase, 2);
    EXPECT_EQ(g_iGameState, 14);
    EXPECT_EQ(MessageText(), "waiting");
}

TEST_F(CharacterScreenTest, CancelInTheCreationWaitActsOnlyBeforeAKnownAnswer) {
    struct Case {
        int result;
        bool cancels;
    };
    // 99 is the request still unanswered; 0 to 6 are answers the next frame shows; anything else
    // the client does not know, and cancel is the way out.
    static const Case kCases[] = {{99, true}, {0, false}, {1, false}, {6, false}, {-1, true}, {7, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.result);
        Connect(1);
        g_iGamePhase = 3;
        g_iGameState = 41;
        g_iNetResult = c.result;
        g_iPressedButton = 2;
        CreateWaitLButtonUp();
        EXPECT_EQ(g_hSocket == NO_SOCKET, c.cancels);
        EXPECT_EQ(g_iGameState, c.cancels ? 14 : 41);
        EXPECT_EQ(g_iGamePhase, c.cancels ? 2 : 3);
        if (g_hSocket != NO_SOCKET) CloseGameSocket();
    }
}

}  // namespace
