// The click rectangles of the login-side screens: the world-group list's buttons and rows, the
// login dialog's buttons and text fields, the message box's OK, the waits' cancel and the
// game-server list's rows, each tested at points just inside and just outside its edges.
#include <gtest/gtest.h>

#include "tests/ui/PreGameLoginFixture.h"

namespace {

using logintest::LoginFixture;

struct HitCase {
    const char* name;
    int x, y;
    int button;  // g_iPressedButton after the press
};

class PreGameLoginHitTest : public LoginFixture {
protected:
    // Presses the page's handler at each point and checks the button it remembered and the click.
    void CheckButtons(void (*down)(), const HitCase* cases, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const HitCase& c = cases[i];
            SCOPED_TRACE(c.name);
            g_iPressedButton = 0;
            PointAt(c.x, c.y);
            down();
            EXPECT_EQ(g_iPressedButton, c.button);
            EXPECT_EQ(Clicked(), c.button != 0);
        }
    }
};

// With the anchor at (390, 485): OK X+216..X+284, Y+25.36..Y+63.36 and exit X+217..X+285,
// Y+77.36..Y+115.36; the fractions put the top edges between whole pixels.
const HitCase kListButtons[] = {
    {"OK top-left", 606, 511, 1},
    {"OK bottom-right", 674, 548, 1},
    {"left of OK", 605, 530, 0},
    {"above OK", 640, 510, 0},
    {"right of OK", 675, 530, 0},
    {"below OK", 640, 549, 0},
    {"exit top-left", 607, 563, 2},
    {"exit bottom-right", 675, 600, 2},
    {"left of exit", 606, 580, 0},
    {"above exit", 640, 562, 0},
    {"right of exit", 676, 580, 0},
    {"below exit", 640, 601, 0},
};

TEST_F(PreGameLoginHitTest, WorldGroupListButtons) {
    SetGroups(3);
    Enter(1, 7);
    CheckButtons(WorldGroupListLButtonDown, kListButtons, std::size(kListButtons));
}

TEST_F(PreGameLoginHitTest, GameServerListButtons) {
    SetServers(3);
    Enter(2, 17);
    CheckButtons(ServerListLButtonDown, kListButtons, std::size(kListButtons));
}

TEST_F(PreGameLoginHitTest, WaitCancelButton) {
    const HitCase cases[] = {
        {"top-left", 607, 563, 2},    {"bottom-right", 675, 600, 2}, {"left", 606, 580, 0},
        {"above", 640, 562, 0},       {"right", 676, 580, 0},        {"below", 640, 601, 0},
        {"where OK would be", 640, 530, 0},
    };
    for (int state : {16, 18}) {
        SCOPED_TRACE(state);
        Enter(2, state);
        CheckButtons(WaitCancelLButtonDown, cases, std::size(cases));
    }
}

TEST_F(PreGameLoginHitTest, MessageBoxOkAgainstWholePixels) {
    // Xi+215..Xi+291, Yi+30..Yi+70 of the truncated anchor: the fractions change nothing.
    const HitCase cases[] = {
        {"top-left", 605, 515, 1}, {"bottom-right", 681, 555, 1}, {"left", 604, 530, 0},
        {"above", 640, 514, 0},    {"right", 682, 530, 0},        {"below", 640, 556, 0},
    };
    for (float fraction : {0.0f, 0.9f}) {
        SCOPED_TRACE(fraction);
        g_fDialogX = 390.0f + fraction;
        g_fDialogY = 485.0f + fraction;
        Enter(2, 14);
        CheckButtons(MessageBoxLButtonDown, cases, std::size(cases));
    }
}

TEST_F(PreGameLoginHitTest, LoginDialogButtonsAgainstWholePixels) {
    // Login Xi+230..Xi+277 with Yi+29..Yi+50, exit Yi+64..Yi+85, web Yi+101..Yi+122.
    const HitCase cases[] = {
        {"login top-left", 620, 514, 1},  {"login bottom-right", 667, 535, 1},
        {"left of login", 619, 520, 0},   {"above login", 640, 513, 0},
        {"right of login", 668, 520, 0},  {"between login and exit", 640, 542, 0},
        {"exit top-left", 620, 549, 2},   {"exit bottom-right", 667, 570, 2},
        {"between exit and web", 640, 580, 0},
        {"web top-left", 620, 586, 4},    {"web bottom-right", 667, 607, 4},
        {"below web", 640, 608, 0},
    };
    for (float fraction : {0.0f, 0.9f}) {
        SCOPED_TRACE(fraction);
        g_fDialogX = 390.0f + fraction;
        g_fDialogY = 485.0f + fraction;
        Enter(2, 13);
        CheckButtons(LoginDialogLButtonDown, cases, std::size(cases));
    }
}

TEST_F(PreGameLoginHitTest, LoginFieldsTakeTheFocusAndPlaceTheCaret) {
    struct FieldCase {
        const char* name;
        int x, y;
        int active;  // the active box after the press, -1 when the press missed both fields
        int drag;    // the drag target
        int caret;   // caret and selection anchor, -1 when untouched
    };
    // Account field Xi+71..Xi+197 by Yi+50..Yi+64, its text Xi+74..Xi+194 by Yi+51..Yi+63; the
    // password field Yi+85..Yi+99 with its text Yi+86..Yi+98. Characters are 6 pixels from Xi+71.
    const FieldCase cases[] = {
        {"account field's corner", 461, 549, EDITBOX_LOGIN_ID, -1, -1},
        {"account field's frame above the text", 500, 535, EDITBOX_LOGIN_ID, -1, -1},
        {"account text's first pixel", 464, 536, EDITBOX_LOGIN_ID, EDITBOX_LOGIN_ID, 0},
        {"account text, third character", 475, 542, EDITBOX_LOGIN_ID, EDITBOX_LOGIN_ID, 2},
        {"account text past its end", 584, 548, EDITBOX_LOGIN_ID, EDITBOX_LOGIN_ID, 8},
        {"password text", 500, 577, EDITBOX_PASSWORD, EDITBOX_PASSWORD, 4},
        {"password field's bottom frame", 500, 584, EDITBOX_PASSWORD, -1, -1},
        {"between the fields", 500, 567, -1, -1, -1},
        {"right of the fields", 588, 542, -1, -1, -1},
    };
    Enter(2, 13);
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(EDITBOX_LOGIN_ID, "abcdefgh");
        SetText(EDITBOX_PASSWORD, "pass");
        m_aBox[EDITBOX_LOGIN_ID].SetCaret(3);
        m_aBox[EDITBOX_PASSWORD].SetCaret(1);
        // The focus starts on the other box, or on the chat box when the press should miss.
        g_iActiveEditBox = c.active == EDITBOX_LOGIN_ID ? EDITBOX_PASSWORD : c.active == -1 ? EDITBOX_CHAT
                                                                                           : EDITBOX_LOGIN_ID;
        g_iDragTarget = -1;
        PointAt(c.x, c.y);
        LoginDialogLButtonDown();
        EXPECT_EQ(g_iPressedButton, 0);
        EXPECT_EQ(g_iActiveEditBox, c.active == -1 ? EDITBOX_CHAT : c.active);
        EXPECT_EQ(g_iDragTarget, c.drag);
        EXPECT_EQ(Clicked(), c.active != -1);
        if (c.active >= 0) {
            const CEditBox& box = m_aBox[c.active];
            // The text is kept whatever the press.
            EXPECT_EQ(box.m_iLength, c.active == EDITBOX_LOGIN_ID ? 8 : 4);
            if (c.caret >= 0) {
                EXPECT_EQ(box.m_iCaret, c.caret);
                EXPECT_EQ(box.m_iSelAnchor, c.caret);
            } else {
                EXPECT_EQ(box.m_iCaret, c.active == EDITBOX_LOGIN_ID ? 3 : 1);
            }
        }
    }
}

struct RowCase {
    const char* name;
    int count;     // entries in the list
    int first;     // first visible row
    int y;         // pointer y (x in the rows' band)
    int x;
    int selected;  // the selection after the press; 42 stands for "unchanged"
};

// Rows X+15..X+195 (405..585), row r over Y+27+19r..Y+42+19r (512+19r..527+19r).
const RowCase kWorldGroupRows[] = {
    {"Y+27 is the first row", 3, 0, 512, 405, 0},
    {"Y+42 is the first row", 3, 0, 527, 585, 0},
    {"Y+44 lies between rows", 3, 0, 529, 500, 42},
    {"Y+46 is the second row", 3, 0, 531, 500, 1},
    {"left of the rows", 3, 0, 512, 404, 42},
    {"right of the rows", 3, 0, 512, 586, 42},
    {"the third of three", 3, 0, 550, 500, 2},
    {"the fourth position with three groups", 3, 0, 569, 500, 42},
    {"scrolled: the first row position", 12, 7, 512, 500, 7},
    {"scrolled: the third row position", 12, 7, 550, 500, 9},
    {"scrolled: the fourth position is index 10", 12, 7, 569, 500, 42},
    {"scrolled: the tenth position is index 16", 12, 7, 683, 500, 42},
    {"unscrolled: the tenth position", 12, 0, 683, 500, 9},
    {"past the tenth position", 12, 0, 702, 500, 42},
    {"a count past the name table", 40, 0, 550, 500, 2},
};

TEST_F(PreGameLoginHitTest, WorldGroupRowsSelectOnlyGroupsThatExist) {
    Enter(1, 7);
    for (const RowCase& c : kWorldGroupRows) {
        SCOPED_TRACE(c.name);
        SetGroups(c.count);
        g_iWorldGroupScroll = c.first;
        g_iSelectedWorldGroup = 42;
        PointAt(c.x, c.y);
        WorldGroupListLButtonDown();
        EXPECT_EQ(g_iSelectedWorldGroup, c.selected);
        EXPECT_EQ(g_iPressedButton, 0);
        EXPECT_EQ(Clicked(), c.selected != 42);
    }
    // A row whose name is empty is not a group.
    SetGroups(3);
    g_aszWorldGroupName[1][0] = '\0';
    g_iWorldGroupScroll = 0;
    g_iSelectedWorldGroup = 0;
    PointAt(500, 531);
    WorldGroupListLButtonDown();
    EXPECT_EQ(g_iSelectedWorldGroup, 0);
    EXPECT_FALSE(Clicked());
}

TEST_F(PreGameLoginHitTest, GameServerRowsSelectOnlyServersOfTheList) {
    const RowCase cases[] = {
        {"the first row", 3, 0, 512, 500, 0},
        {"between rows", 3, 0, 529, 500, 42},
        {"the fourth position with three servers", 3, 0, 569, 500, 42},
        {"scrolled: the fifth row", 8, 3, 588, 500, 7},
        {"no sixth row position", 8, 0, 607, 500, 42},
        {"a count past the table, last row of the table", 25, 15, 588, 500, 19},
        {"a count past the table, beyond it", 25, 17, 588, 500, 42},
        {"a negative count", -4, 0, 512, 500, 42},
    };
    Enter(2, 17);
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetServers(c.count);
        g_iServerListScroll = c.first;
        g_iSelectedServer = 42;
        PointAt(c.x, c.y);
        ServerListLButtonDown();
        EXPECT_EQ(g_iSelectedServer, c.selected);
        EXPECT_EQ(Clicked(), c.selected != 42);
    }
}

TEST_F(PreGameLoginHitTest, ScrollControlsExistOnlyWithMoreThanFiveEntries) {
    // Up arrow X+205..X+216 by Y+23..Y+34; down arrow the same x by Y+114..Y+125; the thumb
    // X+207..X+214 by Y+35+thumb..Y+60+thumb.
    struct ScrollCase {
        const char* name;
        int x, y;
        int first;  // first row after the press (from 2)
        int drag;
        bool click;
    };
    const ScrollCase cases[] = {
        {"up arrow top-left", 595, 508, 1, 0, true},
        {"up arrow bottom edge", 600, 519, 1, 0, true},
        {"up arrow right edge, above OK", 606, 509, 1, 0, true},
        {"left of the up arrow", 594, 512, 2, 0, false},
        {"down arrow top-left", 595, 599, 3, 0, true},
        {"down arrow bottom-right", 606, 610, 3, 0, true},
        {"below the down arrow", 600, 611, 2, 0, false},
        {"thumb top (offset 10)", 597, 530, 2, 1, false},
        {"thumb bottom", 604, 555, 2, 1, false},
        {"above the thumb", 600, 529, 2, 0, false},
        {"below the thumb", 600, 556, 2, 0, false},
    };
    for (int list = 0; list < 2; ++list) {
        for (int count : {5, 9}) {
            for (const ScrollCase& c : cases) {
                SCOPED_TRACE(testing::Message() << (list ? "servers " : "groups ") << count << ": " << c.name);
                int* first = list ? &g_iServerListScroll : &g_iWorldGroupScroll;
                int* drag = list ? &g_bServerListThumbDrag : &g_bWorldGroupThumbDrag;
                if (list) {
                    Enter(2, 17);
                    SetServers(count);
                    g_iServerListThumbPos = 10;
                } else {
                    Enter(1, 7);
                    SetGroups(count);
                    g_iWorldGroupThumbPos = 10;
                }
                *first = 2;
                *drag = 0;
                PointAt(c.x, c.y);
                if (list) {
                    ServerListLButtonDown();
                } else {
                    WorldGroupListLButtonDown();
                }
                const bool scrolls = count > 5;
                EXPECT_EQ(*first, scrolls ? c.first : 2);
                EXPECT_EQ(*drag, scrolls ? c.drag : 0);
                EXPECT_EQ(Clicked(), scrolls && c.click);
                EXPECT_EQ(g_iPressedButton, 0);
            }
        }
    }
}

}  // namespace
