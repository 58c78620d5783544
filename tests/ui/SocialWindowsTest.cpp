// The party, friend and guild windows, the guild note, the invitations and the two-answer
// question on the recording device: what each painter shows of the tables (names bounded to
// their fields, rows bounded to their tables whatever count the server sent, the selection bar
// only on a row in view, the guild gauge held to its width), the requests each click leaves in
// the send queue, the whisper a double click starts, and the player-information window's party
// and guild invitations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/EventMessages.h"
#include "net/Requests.h"
#include "net/SocialMessages.h"
#include "tests/ui/TogetherWindowsFixture.h"
#include "ui/CharacterWindows.h"
#include "ui/EditBox.h"
#include "ui/SocialWindows.h"
#include "world/DataTables.h"

namespace {

using shortcuttest::kMyId;
using shortcuttest::kMySlot;
using togethertest::Drawn;
using togethertest::Find;
using togethertest::kImageWidth;
using togethertest::Named;
using togethertest::Sent;
using togethertest::Texts;

// Window origin for every placed window. Click and draw positions in the tests are offsets from
// it, and drawn items are expected at kX or kY plus an offset.
const int kX = 300, kY = 200;
// Actor id that the question answer must carry. SetUp stores it as the talking actor, and the
// answer test reads it back at byte 10 of the request.
const WORD kTalkId = 777;
// NPC texts the question shows.
const int kTextQuestion = 30, kTextYes = 31, kTextNo = 32, kTextMax = 40;

// Each test starts with empty party, friend and guild tables and no selections. Every social
// window sits at (kX, kY), unscrolled. The NPC text table holds only texts 0, 30, 31 and 32, with
// 40 as the highest number.
class SocialWindowsTest : public togethertest::Fixture {
protected:
    void SetUp() override {
        // Catalogue entries that the painters and chat lines format. 320 takes a level and a
        // percentage, 325 to 329 take the inviter's name, and 783 to 785 are the rank words that
        // the guild rows show for ranks 0, 1 and 2.
        SetUpWith({{105, "The question is gone"},
                   {304, "You have no guild"},
                   {320, "Guild level %d  %.1f%%"},
                   {325, "%s asks you into a party"},
                   {326, "%s asks you into a guild"},
                   {328, "%s asks you to a party battle"},
                   {329, "%s asks to be your friend"},
                   {783, "Member"},
                   {784, "Officer"},
                   {785, "Leader"}});
        // The tables are zeroed whole so that no name, flag or key from an earlier test leaks into
        // a row this test does not fill.
        memset(g_aPartyMembers, 0, sizeof g_aPartyMembers);
        memset(g_aFriends, 0, sizeof g_aFriends);
        memset(&g_GuildInfo, 0, sizeof g_GuildInfo);
        memset(g_szGuildNote, 0, sizeof g_szGuildNote);
        g_bInParty = 0;
        g_bPartyOption1 = g_bPartyOption2 = 0;
        g_iPartyCount = 0;
        g_wPartyListedCount = 0;
        g_nFriends = 0;
        g_wGuildListedCount = 0;
        // -1 is the no-selection value that the tests compare against after clicks that land off
        // the rows.
        g_iPartySel = g_iFriendSel = g_iGuildSel = -1;
        g_iGuildNoteLength = g_iGuildNoteLines = 0;
        g_szPartyInviter[0] = g_szGuildInviter[0] = g_szFriendInviter[0] = '\0';
        // Every window the tests touch gets the same reset. A first row, thumb position or drag
        // left over from another test would shift every expected row and bar.
        for (int id : {CnltParty, CnltFriend, CnltGuild, CnltGuildNote, CnltInviteParty, CnltInviteGuild,
                       CnltInviteFriend, CnltInvitePtBattle, CnltAskGuildName, CnltEventSelect}) {
            WindowState& w = g_aWindowState[id];
            w.m_bThumbDrag = 0;
            w.m_iFirstRow = w.m_iThumbPos = w.m_iMaxFirstRow = 0;
            w.m_fRowsPerPixel = 0.0f;
            w.m_iX = kX;
            w.m_iY = kY;
        }
        // Thumb travel in pixels for each scrolling window. The friend thumb positions 0, 56 and
        // 113 and the guild thumb offset of 90 follow from these values.
        g_aWindowState[CnltFriend].m_iThumbRange = 113;
        g_aWindowState[CnltGuild].m_iThumbRange = 90;
        g_aWindowState[CnltGuildNote].m_iThumbRange = 57;

        // The NPC text table is global, so its pointers and lengths are saved here and restored in
        // TearDown. They are then cleared, so only the texts set below exist.
        m_savedTextMax = g_nNpcTextMax;
        for (int n = 0; n <= kTextMax; ++n) {
            m_savedText[n] = g_apNpcText[n];
            m_savedTextLen[n] = g_adwNpcTextLen[n];
            g_apNpcText[n] = nullptr;
            g_adwNpcTextLen[n] = 0;
        }
        // Any text number above this counts as past the table. The question tests use kTextMax + 1
        // for that case.
        g_nNpcTextMax = kTextMax;
        // Text 0 is present on purpose. The tests can then show that question or answer number 0
        // is still refused even though the table has a text for it.
        NpcText(0, "Text zero");
        NpcText(kTextQuestion, "Found a guild?");
        NpcText(kTextYes, "Yes");
        NpcText(kTextNo, "No");
        g_wEventText = EVENT_TEXT_NONE;
        memset(g_awEventChoice, 0, sizeof g_awEventChoice);
        g_iTalkActorId = kTalkId;
        // Reading the sound flag once discards any sound from setup. The first Sounded() check in
        // a test then sees only what that test's own clicks caused.
        Sounded();
    }

    // Puts back the saved NPC texts and returns every shared table, counter and selection to its
    // empty state before the base fixture tears down, because other tests read the same globals.
    void TearDown() override {
        for (int n = 0; n <= kTextMax; ++n) {
            g_apNpcText[n] = m_savedText[n];
            g_adwNpcTextLen[n] = m_savedTextLen[n];
        }
        g_nNpcTextMax = m_savedTextMax;
        g_wEventText = EVENT_TEXT_NONE;
        memset(g_awEventChoice, 0, sizeof g_awEventChoice);
        // 0xFFFF leaves no talking actor set.
        g_iTalkActorId = 0xFFFF;
        memset(g_aPartyMembers, 0, sizeof g_aPartyMembers);
        memset(g_aFriends, 0, sizeof g_aFriends);
        memset(&g_GuildInfo, 0, sizeof g_GuildInfo);
        memset(g_szGuildNote, 0, sizeof g_szGuildNote);
        g_bInParty = 0;
        g_iPartyCount = g_nFriends = 0;
        g_wPartyListedCount = g_wGuildListedCount = 0;
        g_iPartySel = g_iFriendSel = g_iGuildSel = -1;
        g_iGuildNoteLength = g_iGuildNoteLines = 0;
        g_wSelectedActorSlot = 0;
        togethertest::Fixture::TearDown();
    }

    // The string is kept in m_texts so that the pointer handed to the global table stays valid for
    // the whole test. std::map nodes do not move when other entries are added.
    void NpcText(int n, const std::string& text) {
        m_texts[n] = text;
        g_apNpcText[n] = m_texts[n].data();
        g_adwNpcTextLen[n] = (DWORD)m_texts[n].size();
    }

    // A party of `count` whose rows 0 to count - 1 are present, named "P0", "P1", ... with server
    // ids 1000 + row; the list already set for that count.
    static void Party(int count) {
        g_bInParty = 1;
        g_iPartyCount = count;
        // The listed count is set equal to the party count, so the painter sees no new count and
        // keeps the scroll state. Tests that want a reset set the two apart.
        g_wPartyListedCount = (WORD)count;
        // Rows stop at PARTY_MEMBERS while g_iPartyCount keeps the requested count. A test can
        // therefore claim more members than the table holds.
        for (int i = 0; i < count && i < PARTY_MEMBERS; ++i) {
            PartyMember& m = g_aPartyMembers[i];
            m.m_bPresent = 1;
            m.m_wServerId = (WORD)(1000 + i);
            snprintf(m.m_szName, sizeof m.m_szName, "P%d", i);
        }
    }

    // `count` friends named "F0", "F1", ..., the even ones online, and the Friend window open with
    // its list set for them.
    static void Friends(int count) {
        for (int i = 0; i < count && i < MAX_FRIENDS; ++i) {
            FriendEntry& f = g_aFriends[i];
            // Keys differ per row, so the remove request shows which friend's keys went out; row 1
            // carries 0x1001 and 0x2001.
            f.m_byIndex = (BYTE)i;
            f.m_bOnline = i % 2 == 0;
            f.m_adwKey[0] = (DWORD)(0x1000 + i);
            f.m_adwKey[1] = (DWORD)(0x2000 + i);
            snprintf(f.m_szName, sizeof f.m_szName, "F%d", i);
        }
        g_nFriends = count;
        Place(CnltFriend, kX, kY);
    }

    // A guild of `count` members "G0", "G1", ... (level 10 + row, rank row % 3, the odd ones
    // online) with its list set as the guild record sets it.
    static void Guild(int count, BYTE level = 1, DWORD points = 0) {
        // The member count is stored as given, even above GUILD_MEMBERS, so tests can claim more
        // members than the table holds.
        g_GuildInfo.m_wMemberCount = (WORD)count;
        g_GuildInfo.m_byLevel = level;
        g_GuildInfo.m_dwPoints = points;
        for (int i = 0; i < count && i < GUILD_MEMBERS; ++i) {
            GuildMember& m = g_GuildInfo.m_aMembers[i];
            m.m_bOnline = i % 2 == 1;
            m.m_byLevel = (BYTE)(10 + i);
            m.m_byRank = (BYTE)(i % 3);
            snprintf(m.m_szName, sizeof m.m_szName, "G%d", i);
        }
        WindowState& w = g_aWindowState[CnltGuild];
        // Eight rows are in view and the thumb travels 90 pixels. Twelve members give a first-row
        // range of 4 and 4/90 rows per pixel; eight or fewer give 0 and no scrolling.
        w.m_iMaxFirstRow = count > 8 ? count - 8 : 0;
        w.m_fRowsPerPixel = count > 8 ? (float)(count - 8) / 90.0f : 0.0f;
        Place(CnltGuild, kX, kY);
    }

    // At puts the cursor at (x, y) relative to the window, then the window's click handler runs.
    // The friend and guild handlers also take a double-click flag.
    static void ClickParty(int x, int y) {
        At(CnltParty, x, y);
        ClickWndParty(0);
    }
    static void ClickFriend(int x, int y, int doubleClick = 0) {
        At(CnltFriend, x, y);
        ClickWndFriend(doubleClick);
    }
    static void ClickGuild(int x, int y, int doubleClick = 0) {
        At(CnltGuild, x, y);
        ClickWndGuild(doubleClick);
    }

    // The y of each selection bar drawn.
    static std::vector<float> BarYs(const std::vector<Drawn>& all) {
        std::vector<float> ys;
        for (const Drawn& d : Named(all, "selection")) ys.push_back(d.y);
        return ys;
    }

    // Text of the chat edit box, where a double click on a name is expected to type a whisper.
    std::string ChatBox() const { return m_aBox[EDITBOX_CHAT].m_szText; }

    // Checks a 12-byte request with the own id at byte 8 and one 16-bit value at byte 10. The
    // ASSERTs stop the helper on a wrong code or size before the bytes are read.
    static void ExpectWord(const Sent& s, DWORD code, WORD value) {
        ASSERT_EQ(s.code, code);
        ASSERT_EQ(s.bytes.size(), 12u);
        EXPECT_EQ(s.U16(8), kMyId);
        EXPECT_EQ(s.U16(10), value);
    }

private:
    // Owns the strings whose data pointers NpcText places in the global text table.
    std::map<int, std::string> m_texts;
    // Global text pointers and lengths saved for numbers 0 to kTextMax, restored in TearDown.
    char* m_savedText[kTextMax + 1] = {};
    DWORD m_savedTextLen[kTextMax + 1] = {};
    int m_savedTextMax = 0;
};

// ---------------------------------------------------------------------------------------------
// Party

TEST_F(SocialWindowsTest, LeavingAPartyRemovesTheOwnRow) {
    // Party of three whose own row, found by kMyId, is row 1.
    Party(3);
    g_aPartyMembers[1].m_wServerId = kMyId;
    Place(CnltParty, kX, kY);
    // (80, 200) lies on the button that sends request 132 with the row holding the own id, here 1.
    ClickParty(80, 200);
    ExpectWord(Queued(), 132, 1);
    // The own row is found however the party is listed: here in row 9 of a party of two.
    ForgetRequests();
    // Table cleared first, so the only present rows are 0 and 1 from Party(2) and row 9 below.
    memset(g_aPartyMembers, 0, sizeof g_aPartyMembers);
    Party(2);
    // Row 9 lies past the party count of two, yet it is still searched for the own id.
    g_aPartyMembers[9].m_bPresent = 1;
    g_aPartyMembers[9].m_wServerId = kMyId;
    ClickParty(62, 193);
    ExpectWord(Queued(), 132, 9);
    // An own row that is not present is not removed.
    ForgetRequests();
    // With row 9 absent, no present row carries the own id, so the same button queues nothing.
    g_aPartyMembers[9].m_bPresent = 0;
    ClickParty(102, 210);
    EXPECT_EQ(Queued().code, 0u);
}

TEST_F(SocialWindowsTest, AnEmptyPartyRowLeavesNoSelectionAndTheRemoveButtonThenDoesNothing) {
    Party(3);
    g_aPartyMembers[1].m_bPresent = 0;
    Place(CnltParty, kX, kY);
    struct Case {
        int y;
        int selection;
    };
    // Rows are 14 pixels high, 15 apart: the gap between them selects nothing either.
    for (const Case& c : {Case{34, 0}, Case{47, 0}, Case{48, -1}, Case{49, -1}, Case{62, -1}, Case{64, 2}, Case{77, 2},
                          Case{79, -1}, Case{169, -1}}) {
        SCOPED_TRACE(c.y);
        // The selection is set to 0 before each click, so a -1 afterwards shows the click cleared
        // it. Rows start at y 34: 34 to 47 is row 0 and 49 to 62 is row 1 (absent here). 64 is row
        // 2, 79 is row 3 (past the count of three) and 169 is row 9.
        g_iPartySel = 0;
        ClickParty(100, c.y);
        EXPECT_EQ(g_iPartySel, c.selection);
    }
    // The loop's last click left no selection, so the button at (30, 200) queues nothing.
    ClickParty(30, 200);
    EXPECT_EQ(Queued().code, 0u);
    // A present member is removed by its row.
    ClickParty(160, 64);
    ASSERT_EQ(g_iPartySel, 2);
    // (14, 193) sends request 132 carrying the selected row, 2.
    ClickParty(14, 193);
    ExpectWord(Queued(), 132, 2);
}

TEST_F(SocialWindowsTest, ThePartyButtonsAnswerOnlyInAParty) {
    Party(2);
    Place(CnltParty, kX, kY);
    // (111, 194) and (178, 209) are two further buttons. The second sends an 8-byte request, four
    // bytes shorter than those ExpectWord checks, so it carries no id or value.
    ClickParty(111, 194);
    EXPECT_EQ(Queued().code, 130u);
    ForgetRequests();
    ClickParty(178, 209);
    const Sent s = Queued();
    EXPECT_EQ(s.code, 131u);
    EXPECT_EQ(s.bytes.size(), 8u);
    // Out of a party every button does nothing and a selection is dropped.
    ForgetRequests();
    // A selection is set, then the party flag cleared. Each click that follows must leave nothing
    // queued and the selection at -1.
    g_iPartySel = 1;
    g_bInParty = 0;
    for (int x : {120, 160, 30, 80, 100}) {
        // x 120, 160, 30 and 80 at y 200 hit the buttons; x 100 at y 34 hits row 0.
        ClickParty(x, x == 100 ? 34 : 200);
        EXPECT_EQ(Queued().code, 0u) << x;
        EXPECT_EQ(g_iPartySel, -1);
    }
    // The corner closes the window, with sound, in a party or not.
    ClickParty(189, 3);
    EXPECT_FALSE(g_aWindowState[CnltParty].m_bOpen);
    EXPECT_TRUE(Sounded());
}

TEST_F(SocialWindowsTest, APartyCountAboveTheTableReadsNoRowBeyondIt) {
    // The count comes from the wire as a byte; the table holds ten rows.
    Party(10);
    // Both counts are far past the ten rows, and they are equal, so the painter does no reset and
    // only the row bound keeps reads inside the table.
    g_iPartyCount = 200;
    g_wPartyListedCount = 200;
    Place(CnltParty, kX, kY);
    g_aWindowState[CnltParty].m_iFirstRow = 3;
    g_iPartySel = 9;
    // Scrolled to row 3, only P3 to P9 are drawn: seven names, because the table ends at row 9.
    std::vector<Drawn> all = Paint(DrawWndParty);
    std::vector<std::string> names;
    for (const Drawn& d : Texts(all)) names.push_back(d.what);
    EXPECT_EQ(names, (std::vector<std::string>{"text:P3", "text:P4", "text:P5", "text:P6", "text:P7", "text:P8",
                                                "text:P9"}));
    // Selection 9 minus first row 3 is view row 6, so the bar is at kY + 34 + 15 × 6.
    EXPECT_EQ(BarYs(all), std::vector<float>{kY + 34.0f + 15.0f * 6});
    // A row past the table is neither selected nor removed.
    ClickParty(100, 34 + 15 * 7);
    EXPECT_EQ(g_iPartySel, -1);
    // A selection of 12, past the table, makes the remove button queue nothing.
    g_iPartySel = 12;
    ClickParty(14, 193);
    EXPECT_EQ(Queued().code, 0u);
}

TEST_F(SocialWindowsTest, ThePartyListShowsNamesInTheirRowColoursAndTheBarOnlyOnARowInView) {
    Party(10);
    // A name filling its 16 bytes with no terminator is drawn no further than its field.
    memset(g_aPartyMembers[9].m_szName, 'N', sizeof g_aPartyMembers[9].m_szName);
    g_aPartyMembers[4].m_bPresent = 0;
    // Only the second option is on, so only light2 is drawn, at (kX + 167, kY + 197).
    g_bPartyOption2 = 1;
    Place(CnltParty, kX, kY);
    std::vector<Drawn> all = Paint(DrawWndParty);
    ASSERT_NE(Find(all, "party"), nullptr);
    EXPECT_EQ(Find(all, "light1"), nullptr);
    ASSERT_NE(Find(all, "light2"), nullptr);
    EXPECT_FLOAT_EQ(Find(all, "light2")->x, kX + 167.0f);
    EXPECT_FLOAT_EQ(Find(all, "light2")->y, kY + 197.0f);
    const Drawn* first = Find(all, "text:P0");
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->x, kX + 21.0f);
    EXPECT_FLOAT_EQ(first->y, kY + 35.0f);
    // Row 0 and row 9 are expected in different text colours.
    EXPECT_EQ(first->textColour, (COLORREF)0x0000FFFF);
    // Row 4 is absent, so no name is drawn for it.
    EXPECT_EQ(Find(all, "text:P4"), nullptr);
    const Drawn* last = Find(all, "text:" + std::string(16, 'N'));
    ASSERT_NE(last, nullptr);
    EXPECT_FLOAT_EQ(last->y, kY + 35.0f + 135.0f);
    EXPECT_EQ(last->textColour, (COLORREF)0x00B0E0E0);
    // With no selection (-1), no bar is drawn.
    EXPECT_TRUE(BarYs(all).empty());

    struct Case {
        int firstRow, selection;
        float barRow;  // -1: no bar
    };
    // The first and the last row, a scrolled list, a selection scrolled out of view above, one
    // past the count.
    for (const Case& c : {Case{0, 0, 0}, Case{0, 9, 9}, Case{3, 5, 2}, Case{3, 9, 6}, Case{3, 2, -1}}) {
        SCOPED_TRACE(c.selection);
        // Bar row is the selection minus the first row. With first row 3, selection 5 gives row 2
        // and selection 9 gives row 6; selection 2 is above the view.
        g_aWindowState[CnltParty].m_iFirstRow = c.firstRow;
        g_iPartySel = c.selection;
        all = Paint(DrawWndParty);
        if (c.barRow < 0) {
            EXPECT_TRUE(BarYs(all).empty());
        } else {
            EXPECT_EQ(BarYs(all), std::vector<float>{kY + 34.0f + 15.0f * c.barRow});
            EXPECT_FLOAT_EQ(Named(all, "selection")[0].x, kX + 13.0f);
        }
    }
}

TEST_F(SocialWindowsTest, ThePartyPainterResetsTheListForANewCountAndDropsASelectionPastIt) {
    Party(9);
    Place(CnltParty, kX, kY);
    // A listed count of 4 differs from the party count of 9. Painting must adopt 9 and clear the
    // first row, thumb position and drag.
    g_wPartyListedCount = 4;
    WindowState& w = g_aWindowState[CnltParty];
    w.m_iFirstRow = 2;
    w.m_iThumbPos = 7;
    w.m_bThumbDrag = 1;
    Paint(DrawWndParty);
    EXPECT_EQ(g_wPartyListedCount, 9);
    EXPECT_EQ(w.m_iFirstRow, 0);
    EXPECT_EQ(w.m_iThumbPos, 0);
    EXPECT_EQ(w.m_bThumbDrag, 0);
    // 9 members give a first-row range of 2, and 2/22 rows per pixel matches a 22-pixel thumb
    // travel.
    EXPECT_EQ(w.m_iMaxFirstRow, 2);
    EXPECT_FLOAT_EQ(w.m_fRowsPerPixel, 2.0f / 22.0f);
    // A count past the ten rows sets the range from the count; scrolled to its end, the list
    // still stops at the table's last row.
    Party(11);
    g_wPartyListedCount = 9;
    Paint(DrawWndParty);
    EXPECT_EQ(g_wPartyListedCount, 11);
    EXPECT_EQ(w.m_iMaxFirstRow, 4);
    EXPECT_FLOAT_EQ(w.m_fRowsPerPixel, 4.0f / 22.0f);
    w.m_iFirstRow = w.m_iMaxFirstRow;
    std::vector<std::string> names;
    for (const Drawn& d : Texts(Paint(DrawWndParty))) names.push_back(d.what);
    EXPECT_EQ(names, (std::vector<std::string>{"text:P4", "text:P5", "text:P6", "text:P7", "text:P8", "text:P9"}));
    // A small party has nothing to scroll.
    Party(3);
    g_wPartyListedCount = 9;
    Paint(DrawWndParty);
    EXPECT_EQ(w.m_iMaxFirstRow, 0);
    EXPECT_FLOAT_EQ(w.m_fRowsPerPixel, 0.0f);
    // With the same count a selection past it goes.
    g_iPartySel = 3;
    Paint(DrawWndParty);
    EXPECT_EQ(g_iPartySel, -1);
    g_iPartySel = 2;
    Paint(DrawWndParty);
    EXPECT_EQ(g_iPartySel, 2);
}

// ---------------------------------------------------------------------------------------------
// Friends

TEST_F(SocialWindowsTest, TwelveFriendsShowTheScrollBarAndItsArrowsStepTheList) {
    Friends(12);
    // Twelve friends draw ten names, one per row in view.
    std::vector<Drawn> all = Paint(DrawWndFriend);
    ASSERT_NE(Find(all, "thumb"), nullptr);
    EXPECT_FLOAT_EQ(Find(all, "thumb")->x, kX + 172.0f);
    EXPECT_FLOAT_EQ(Find(all, "thumb")->y, kY + 40.0f);
    EXPECT_FLOAT_EQ(Find(all, "up")->x, kX + 170.0f);
    EXPECT_FLOAT_EQ(Find(all, "up")->y, kY + 28.0f);
    EXPECT_FLOAT_EQ(Find(all, "down")->y, kY + 179.0f);
    EXPECT_EQ(Texts(all).size(), 10u);

    WindowState& w = g_aWindowState[CnltFriend];
    // 12 friends minus 10 rows in view gives a first-row range of 2.
    ASSERT_EQ(w.m_iMaxFirstRow, 2);
    struct Step {
        int y;
        int firstRow, thumb;
    };
    // Down to the end and one more, then up past the top; the thumb follows the first row.
    for (const Step& s : {Step{179, 1, 56}, Step{190, 2, 113}, Step{185, 2, 113}, Step{28, 1, 56}, Step{39, 0, 0},
                          Step{30, 0, 0}}) {
        SCOPED_TRACE(s.y);
        ClickFriend(175, s.y);
        EXPECT_EQ(w.m_iFirstRow, s.firstRow);
        EXPECT_EQ(w.m_iThumbPos, s.thumb);
        EXPECT_TRUE(Sounded());
    }
    all = Paint(DrawWndFriend);
    // Back at row 0, the thumb is drawn again at its top, kY + 40.
    EXPECT_FLOAT_EQ(Find(all, "thumb")->y, kY + 40.0f);
    // The thumb starts a drag anchored at the cursor.
    ClickFriend(179, 65);
    EXPECT_EQ(w.m_bThumbDrag, 1);
    EXPECT_EQ(g_iDragAnchorX, kX + 179);
    EXPECT_EQ(g_iDragAnchorY, kY + 65);
}

TEST_F(SocialWindowsTest, TenFriendsShowNoScrollBarAndItsPlacesDoNothing) {
    Friends(10);
    const std::vector<Drawn> all = Paint(DrawWndFriend);
    EXPECT_EQ(Find(all, "thumb"), nullptr);
    EXPECT_EQ(Find(all, "up"), nullptr);
    EXPECT_EQ(Find(all, "down"), nullptr);
    WindowState& w = g_aWindowState[CnltFriend];
    // y 45 is where the thumb would be, 28 the up arrow and 179 the down arrow. With ten friends
    // none of them scrolls, drags or sounds.
    for (int y : {45, 28, 179}) {
        ClickFriend(175, y);
        EXPECT_EQ(w.m_iFirstRow, 0);
        EXPECT_EQ(w.m_bThumbDrag, 0);
        EXPECT_FALSE(Sounded()) << y;
    }
}

TEST_F(SocialWindowsTest, TheFriendListShowsOnlineFriendsOnTheirBarAndTheSelectionOnlyInView) {
    Friends(20);
    std::vector<Drawn> all = Paint(DrawWndFriend);
    ASSERT_NE(Find(all, "strip"), nullptr);
    EXPECT_FLOAT_EQ(Find(all, "strip")->y, kY + 20.0f);
    EXPECT_FLOAT_EQ(Find(all, "title")->x, kX + 5.0f);
    const Drawn* online = Find(all, "text:F0");
    ASSERT_NE(online, nullptr);
    // Online and offline names are expected in different text colours.
    EXPECT_EQ(online->textColour, (COLORREF)0x00141414);
    EXPECT_FLOAT_EQ(online->x, kX + 28.0f);
    EXPECT_FLOAT_EQ(online->y, kY + 35.0f);
    ASSERT_NE(Find(all, "text:F1"), nullptr);
    EXPECT_EQ(Find(all, "text:F1")->textColour, (COLORREF)0x00FAFAFA);
    const std::vector<Drawn> bars = Named(all, "online");
    // Of the ten rows in view, the even ones (0, 2, 4, 6, 8) are online, so there are five bars.
    // Bars sit at kY + 36 + 15 × row, so the second bar, on row 2, is at +30.
    ASSERT_EQ(bars.size(), 5u);
    EXPECT_FLOAT_EQ(bars[0].x, kX + 13.0f);
    EXPECT_FLOAT_EQ(bars[1].y, kY + 36.0f + 30.0f);

    struct Case {
        int firstRow, selection;
        float barRow;
    };
    // First and last rows in view; the row just below the view (first row + 10) is not in it.
    for (const Case& c :
         {Case{0, 0, 0}, Case{0, 9, 9}, Case{0, 10, -1}, Case{5, 14, 9}, Case{5, 4, -1}, Case{10, 19, 9}}) {
        SCOPED_TRACE(c.selection);
        // Selection 10 with first row 0 falls just below the view. Selection 14 with first row 5
        // and selection 19 with first row 10 both land on view row 9. Friend bars are at x kX +
        // 12.
        g_aWindowState[CnltFriend].m_iFirstRow = c.firstRow;
        g_iFriendSel = c.selection;
        all = Paint(DrawWndFriend);
        if (c.barRow < 0) {
            EXPECT_TRUE(BarYs(all).empty());
        } else {
            EXPECT_EQ(BarYs(all), std::vector<float>{kY + 35.0f + 15.0f * c.barRow});
            EXPECT_FLOAT_EQ(Named(all, "selection")[0].x, kX + 12.0f);
        }
    }
}

TEST_F(SocialWindowsTest, AFriendCountAboveTheTableReadsNoRowBeyondIt) {
    Friends(50);
    memset(g_aFriends[49].m_szName, 'Z', sizeof g_aFriends[49].m_szName);
    // The count claims 70 friends while only 50 rows are filled.
    g_nFriends = 70;
    WindowState& w = g_aWindowState[CnltFriend];
    // From row 45 only rows 45 to 49 exist, so five names are drawn, the last being the 16-byte
    // name bounded to its field.
    w.m_iFirstRow = 45;
    // Selection 52 lies past the table, so no bar is drawn.
    g_iFriendSel = 52;
    const std::vector<Drawn> all = Paint(DrawWndFriend);
    EXPECT_EQ(Texts(all).size(), 5u);
    EXPECT_NE(Find(all, "text:" + std::string(16, 'Z')), nullptr);
    EXPECT_TRUE(BarYs(all).empty());
    // View row 7 plus 45 is index 52, past the table, so nobody is selected.
    ClickFriend(100, 35 + 15 * 7);
    EXPECT_EQ(g_iFriendSel, -1);
    // View row 4 plus 45 is 49, the last row. A double click selects it and types its 16-byte name
    // as a whisper.
    ClickFriend(100, 35 + 15 * 4, 1);
    EXPECT_EQ(g_iFriendSel, 49);
    EXPECT_EQ(ChatBox(), "/" + std::string(16, 'Z') + " ");
}

TEST_F(SocialWindowsTest, ADoubleClickOnAFriendStartsAWhisperAndAPressOnlySelects) {
    Friends(12);
    // The chat box already holds text; a single press on a name must leave it untouched.
    m_aBox[EDITBOX_CHAT].InsertText("half a sentence");
    ClickFriend(40, 35 + 15 * 3);
    EXPECT_EQ(g_iFriendSel, 3);
    EXPECT_EQ(ChatBox(), "half a sentence");
    // (158, 92) still lies inside row 3, which spans y 80 to 93. The double click replaces the
    // box's text with "/F3 " rather than appending to it.
    ClickFriend(158, 47 + 15 * 3, 1);
    EXPECT_EQ(g_iFriendSel, 3);
    EXPECT_EQ(ChatBox(), "/F3 ");
    // Scrolled by two, the first row shown is friend 2.
    g_aWindowState[CnltFriend].m_iFirstRow = 2;
    // x 27 is the leftmost point that picks a name row.
    ClickFriend(27, 35, 1);
    EXPECT_EQ(g_iFriendSel, 2);
    EXPECT_EQ(ChatBox(), "/F2 ");
    // A double click beside the names or past the list selects nobody and types nothing.
    m_aBox[EDITBOX_CHAT].Clear();
    // One pixel left, at x 26, the double click selects nobody, types nothing and queues nothing.
    ClickFriend(26, 35, 1);
    EXPECT_EQ(g_iFriendSel, -1);
    EXPECT_EQ(ChatBox(), "");
    EXPECT_EQ(Queued().code, 0u);
}

TEST_F(SocialWindowsTest, TheFriendButtonsSendTheCommandAndRemoveTheSelectedFriend) {
    Friends(3);
    // Without a selection the remove button does nothing.
    ClickFriend(112, 194);
    EXPECT_EQ(Queued().code, 0u);
    ClickFriend(40, 35 + 15);
    ASSERT_EQ(g_iFriendSel, 1);
    // (152, 211) removes the selected friend, row 1.
    ClickFriend(152, 211);
    Sent s = Queued();
    ASSERT_EQ(s.code, 161u);
    ASSERT_EQ(s.bytes.size(), 20u);
    // The two keys of friend 1 follow at bytes 12 to 19, each read as two 16-bit halves: 0x1001
    // and 0x2001.
    EXPECT_EQ(s.U16(12) | s.U16(14) << 16, 0x1001);
    EXPECT_EQ(s.U16(16) | s.U16(18) << 16, 0x2001);
    // The list closes the gap: the count drops to 2, F2 moves into row 1 and the selection is
    // cleared.
    EXPECT_EQ(g_nFriends, 2);
    EXPECT_STREQ(g_aFriends[1].m_szName, "F2");
    EXPECT_EQ(g_iFriendSel, -1);
    ForgetRequests();
    g_iFriendSel = 0;
    // (16, 194) sends an 8-byte request and also clears the selection.
    ClickFriend(16, 194);
    s = Queued();
    EXPECT_EQ(s.code, 160u);
    EXPECT_EQ(s.bytes.size(), 8u);
    EXPECT_EQ(g_iFriendSel, -1);
    ForgetRequests();
    // (189, 18) is the friend window's close corner. It sounds and queues nothing.
    ClickFriend(189, 18);
    EXPECT_FALSE(g_aWindowState[CnltFriend].m_bOpen);
    EXPECT_TRUE(Sounded());
    EXPECT_EQ(Queued().code, 0u);
}

// ---------------------------------------------------------------------------------------------
// Guild

TEST_F(SocialWindowsTest, TheGuildLevelLineShowsTheProgressAndTheGaugeNeverPassesItsWidth) {
    struct Case {
        BYTE level;
        DWORD points;
        const char* text;
        float gaugeWidth;  // -1: no gauge
    };
    // Level 2 with 7,920,000 points reads 50.0% and draws the gauge at half of kImageWidth. Levels
    // 5 and 200 draw no gauge at all.
    const Case cases[] = {
        {2, 7920000, "Guild level 2  50.0%", kImageWidth / 2},
        {0, 0, "Guild level 0  0.0%", 0},
        {4, 71280000, "Guild level 4  100.0%", kImageWidth},
        // More points than the level needs: the line shows them all, the gauge stops at full.
        {1, 4000000000u, "Guild level 1  79365.1%", kImageWidth},
        {0, 3600000, "Guild level 0  200.0%", kImageWidth},
        {3, 0xFFFFFFFFu, "Guild level 3  12427.6%", kImageWidth},
        {5, 7920000, "Guild level 5  0.0%", -1},
        {200, 1, "Guild level 200  0.0%", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Three members are enough; the level line and gauge depend only on the level and points.
        Guild(3, c.level, c.points);
        const std::vector<Drawn> all = Paint(DrawWndGuild);
        const Drawn* line = Find(all, std::string("text:") + c.text);
        ASSERT_NE(line, nullptr);
        EXPECT_FLOAT_EQ(line->x, kX + 9.0f);
        EXPECT_FLOAT_EQ(line->y, kY + 25.0f);
        const std::vector<Drawn> gauge = Named(all, "gauge");
        if (c.gaugeWidth < 0) {
            EXPECT_TRUE(gauge.empty());
            continue;
        }
        ASSERT_EQ(gauge.size(), 1u);
        EXPECT_FLOAT_EQ(gauge[0].x, kX + 54.0f);
        EXPECT_FLOAT_EQ(gauge[0].y, kY + 49.0f);
        EXPECT_NEAR(gauge[0].width, c.gaugeWidth, 0.01f);
        // The gauge is drawn with alpha 250.
        EXPECT_EQ(gauge[0].colour >> 24, 250u);
    }
    // The gauge is left opaque for its next user.
    EXPECT_EQ(g_pImageWndPartGuildGauge->m_aVertex[0].color >> 24, 255u);
}

TEST_F(SocialWindowsTest, AGuildLevelLineThatDoesNotTakeALevelAndAPercentageIsNotUsedAsTheFormat) {
    // Entry 320 is replaced by a format taking two strings. The painter is expected to show the
    // fixed "Lv 2  50.0%" wording instead.
    Catalogue({{320, "Level %s %s"}});
    Guild(1, 2, 7920000);
    EXPECT_NE(Find(Paint(DrawWndGuild), "text:Lv 2  50.0%"), nullptr);
}

TEST_F(SocialWindowsTest, TheGuildListShowsMembersWithLevelAndRankAndTheSelectionOnlyInView) {
    Guild(12);
    std::vector<Drawn> all = Paint(DrawWndGuild);
    // Each row reads name, "Lv:" plus level, then the rank word. G0 has level 10 and rank 0, which
    // is Member.
    const Drawn* first = Find(all, "text:G0 Lv:10 Member");
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->x, kX + 27.0f);
    EXPECT_FLOAT_EQ(first->y, kY + 69.0f);
    // G7 has level 17 and rank 7 % 3 = 1, which is Officer. G8 is the ninth row, outside the eight
    // in view.
    EXPECT_NE(Find(all, "text:G7 Lv:17 Officer"), nullptr);
    EXPECT_EQ(Find(all, "text:G8 Lv:18 Leader"), nullptr);
    const std::vector<Drawn> bars = Named(all, "online");
    // Odd members are online, so in rows 0 to 7 that is rows 1, 3, 5 and 7: four bars, the first
    // at kY + 70 + 15.
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_FLOAT_EQ(bars[0].y, kY + 70.0f + 15.0f);
    ASSERT_NE(Find(all, "thumb"), nullptr);
    EXPECT_FLOAT_EQ(Find(all, "thumb")->y, kY + 75.0f);
    EXPECT_FLOAT_EQ(Find(all, "up")->y, kY + 67.0f);
    EXPECT_FLOAT_EQ(Find(all, "down")->y, kY + 179.0f);

    struct Case {
        int firstRow, selection;
        float barRow;
    };
    for (const Case& c :
         {Case{0, 0, 0}, Case{0, 7, 7}, Case{0, 8, -1}, Case{4, 11, 7}, Case{4, 3, -1}, Case{4, 12, -1}}) {
        SCOPED_TRACE(c.selection);
        g_aWindowState[CnltGuild].m_iFirstRow = c.firstRow;
        g_iGuildSel = c.selection;
        all = Paint(DrawWndGuild);
        if (c.barRow < 0) {
            EXPECT_TRUE(BarYs(all).empty());
        } else {
            EXPECT_EQ(BarYs(all), std::vector<float>{kY + 69.0f + 15.0f * c.barRow});
        }
    }
    // Eight members need no scroll bar.
    Guild(8);
    g_aWindowState[CnltGuild].m_iFirstRow = 0;
    EXPECT_EQ(Find(Paint(DrawWndGuild), "thumb"), nullptr);
}

TEST_F(SocialWindowsTest, AGuildMemberCountAboveTheTableReadsNoRowBeyondIt) {
    Guild(30);
    memset(g_GuildInfo.m_aMembers[29].m_szName, 'M', sizeof g_GuildInfo.m_aMembers[29].m_szName);
    // The count claims 45 members while 30 rows are filled.
    g_GuildInfo.m_wMemberCount = 45;
    // From row 27 only rows 27, 28 and 29 exist. Member rows are counted by their x of kX + 27,
    // which leaves out the level line at kX + 9.
    g_aWindowState[CnltGuild].m_iFirstRow = 27;
    const std::vector<Drawn> all = Paint(DrawWndGuild);
    int rows = 0;
    for (const Drawn& d : Texts(all)) rows += d.x == kX + 27.0f;
    EXPECT_EQ(rows, 3);
    // Member 29 has level 10 + 29 = 39 and rank 29 % 3 = 2, which is Leader. Its name is the 16
    // unterminated 'M's, bounded to the field.
    EXPECT_NE(Find(all, "text:" + std::string(16, 'M') + " Lv:39 Leader"), nullptr);
    // View row 3 plus 27 is 30, past the table, so nobody is selected.
    ClickGuild(100, 69 + 15 * 3);
    EXPECT_EQ(g_iGuildSel, -1);
    // A selection of 31, past the table, makes the button queue nothing.
    g_iGuildSel = 31;
    ClickGuild(112, 194);
    EXPECT_EQ(Queued().code, 0u);
}

TEST_F(SocialWindowsTest, GuildClicksSelectWhisperSendTheCommandAndScroll) {
    Guild(9);
    // A double click on view row 7 selects member 7 and types its whisper.
    ClickGuild(27, 69 + 15 * 7, 1);
    EXPECT_EQ(g_iGuildSel, 7);
    EXPECT_EQ(ChatBox(), "/G7 ");
    // (152, 211) sends request 167 with the selected row, 7.
    ClickGuild(152, 211);
    ExpectWord(Queued(), 167, 7);
    ForgetRequests();
    // The press after it, off the rows, drops the selection; the button then sends nothing.
    ClickGuild(100, 60);
    EXPECT_EQ(g_iGuildSel, -1);
    ClickGuild(112, 194);
    EXPECT_EQ(Queued().code, 0u);
    // Nine members scroll by one row.
    WindowState& w = g_aWindowState[CnltGuild];
    // (175, 185) is the down arrow. Nine members allow one row of scroll, so the thumb moves to
    // the end of its 90 pixels.
    ClickGuild(175, 185);
    EXPECT_EQ(w.m_iFirstRow, 1);
    EXPECT_EQ(w.m_iThumbPos, 90);
    EXPECT_TRUE(Sounded());
    EXPECT_FLOAT_EQ(Find(Paint(DrawWndGuild), "thumb")->y, kY + 75.0f + 90.0f);
    // With first row 1, view row 0 is member 1.
    ClickGuild(27, 69, 0);
    EXPECT_EQ(g_iGuildSel, 1);
    // (175, 70) is the up arrow, which returns the list to row 0.
    ClickGuild(175, 70);
    EXPECT_EQ(w.m_iFirstRow, 0);
    EXPECT_EQ(w.m_iThumbPos, 0);
    ClickGuild(189, 3);
    EXPECT_FALSE(g_aWindowState[CnltGuild].m_bOpen);
}

// ---------------------------------------------------------------------------------------------
// Guild note

TEST_F(SocialWindowsTest, TheGuildNoteShowsSixLinesFromItsFirstRowAndScrollsOnlyWhenLonger) {
    // Eight lines, 'a' to 'h', separated by newlines.
    snprintf(g_szGuildNote, sizeof g_szGuildNote, "a\nb\nc\nd\ne\nf\ng\nh");
    g_iGuildNoteLength = (int)strlen(g_szGuildNote);
    Place(CnltGuildNote, kX, kY);
    WindowState& w = g_aWindowState[CnltGuildNote];
    struct Case {
        int lines, firstRow;
        bool bar;
        size_t shown;
    };
    for (const Case& c : {Case{6, 0, false, 6}, Case{8, 2, true, 6}, Case{8, 4, true, 4}, Case{3, 0, false, 3}}) {
        // The trace is lines × 10 + first row: 60, 82, 84 and 30.
        SCOPED_TRACE(c.lines * 10 + c.firstRow);
        g_iGuildNoteLines = c.lines;
        w.m_iFirstRow = c.firstRow;
        const std::vector<Drawn> all = Paint(DrawWndGuildNote);
        EXPECT_EQ(Find(all, "thumb") != nullptr, c.bar);
        ASSERT_NE(Find(all, "ok"), nullptr);
        EXPECT_FLOAT_EQ(Find(all, "ok")->x, kX + 138.0f);
        std::vector<float> ys;
        for (const Drawn& d : Texts(all)) {
            EXPECT_EQ(d.textColour, g_crTextWhite);
            if (d.x == kX + 11.0f) ys.push_back(d.y);
        }
        ASSERT_EQ(ys.size(), c.shown);
        EXPECT_FLOAT_EQ(ys[0], kY + 31.0f);
    }
    // Six lines: the scroll bar's places do nothing.
    g_iGuildNoteLines = 6;
    w.m_iFirstRow = 0;
    w.m_iMaxFirstRow = 0;
    // (190, 125) lies in the scroll bar. With six lines there is nothing to scroll, so no sound is
    // expected.
    At(CnltGuildNote, 190, 125);
    ClickWndGuildNote();
    EXPECT_FALSE(Sounded());
    // Eight: the down arrow steps to the end, the thumb to the end of its 57 pixels.
    g_iGuildNoteLines = 8;
    w.m_iMaxFirstRow = 2;
    w.m_fRowsPerPixel = 2.0f / 57.0f;
    // Three clicks on the down arrow at (198, 131) stop at row 2, the end of the range. The thumb
    // then sits at its 57-pixel end.
    for (int k = 0; k < 3; ++k) {
        At(CnltGuildNote, 198, 131);
        ClickWndGuildNote();
    }
    EXPECT_EQ(w.m_iFirstRow, 2);
    EXPECT_EQ(w.m_iThumbPos, 57);
    // OK forgets the note and closes the window.
    At(CnltGuildNote, 138, 109);
    ClickWndGuildNote();
    EXPECT_FALSE(w.m_bOpen);
    EXPECT_EQ(g_iGuildNoteLength, 0);
    EXPECT_EQ(g_iGuildNoteLines, 0);
    EXPECT_TRUE(Sounded());
}

TEST_F(SocialWindowsTest, AGuildNoteWithoutATerminatorIsNotDrawn) {
    // The whole buffer is filled with no terminator. The note image is still drawn, but no text
    // is.
    memset(g_szGuildNote, 'A', sizeof g_szGuildNote);
    g_iGuildNoteLines = 1;
    Place(CnltGuildNote, kX, kY);
    const std::vector<Drawn> all = Paint(DrawWndGuildNote);
    EXPECT_NE(Find(all, "note"), nullptr);
    EXPECT_TRUE(Texts(all).empty());
}

// ---------------------------------------------------------------------------------------------
// Invitations

TEST_F(SocialWindowsTest, EachInvitationNamesTheInviterAndSendsItsAnswer) {
    struct Case {
        int id;
        void (*paint)(int);
        void (*click)();
        char* inviter;
        const char* image;
        const char* text;
        DWORD reply;
    };
    // The party-battle invitation reads the same inviter buffer as the party invitation.
    const Case cases[] = {
        {CnltInviteParty, DrawWndInviteParty, ClickWndInviteParty, g_szPartyInviter, "inviteParty",
         "Ann asks you into a party", 121},
        {CnltInviteGuild, DrawWndInviteGuild, ClickWndInviteGuild, g_szGuildInviter, "inviteGuild",
         "Ann asks you into a guild", 123},
        {CnltInviteFriend, DrawWndInviteFriend, ClickWndInviteFriend, g_szFriendInviter, "inviteFriend",
         "Ann asks to be your friend", 127},
        {CnltInvitePtBattle, DrawWndInvitePtBattle, ClickWndInvitePtBattle, g_szPartyInviter, "invitePtBattle",
         "Ann asks you to a party battle", 129},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        // The name is written inside the field's SOCIAL_NAME_BYTES, so it is always terminated
        // here.
        snprintf(c.inviter, SOCIAL_NAME_BYTES, "Ann");
        Place(c.id, kX, kY);
        const std::vector<Drawn> all = Paint(c.paint);
        ASSERT_NE(Find(all, c.image), nullptr);
        const Drawn* text = Find(all, std::string("text:") + c.text);
        ASSERT_NE(text, nullptr);
        EXPECT_FLOAT_EQ(text->x, kX + 11.0f);
        EXPECT_FLOAT_EQ(text->y, kY + 31.0f);
        EXPECT_FLOAT_EQ(Find(all, "accept")->x, kX + 91.0f);
        EXPECT_FLOAT_EQ(Find(all, "refuse")->x, kX + 138.0f);
        EXPECT_FLOAT_EQ(Find(all, "refuse")->y, kY + 109.0f);
        struct Press {
            int x, y;
            int answer;  // -1: nothing
        };
        // (132, 115) lies between the buttons and (91, 108) is one pixel above accept. Accept
        // spans (91, 109) to (131, 126) and answers 1; refuse spans (138, 109) to (178, 126) and
        // answers 0.
        for (const Press& p : {Press{132, 115, -1}, Press{91, 108, -1}, Press{91, 109, 1}, Press{131, 126, 1},
                               Press{138, 109, 0}, Press{178, 126, 0}}) {
            SCOPED_TRACE(p.x * 1000 + p.y);
            ForgetRequests();
            // The window is reopened before each press, because an answer closes it.
            OpenWindow(c.id);
            At(c.id, p.x, p.y);
            c.click();
            if (p.answer < 0) {
                EXPECT_EQ(Queued().code, 0u);
                // A press that answers nothing also leaves the window open.
                EXPECT_TRUE(g_aWindowState[c.id].m_bOpen);
                continue;
            }
            ExpectWord(Queued(), c.reply, (WORD)p.answer);
            EXPECT_FALSE(g_aWindowState[c.id].m_bOpen);
        }
        // The buffer is cleared so that no name outlives its case; the party-battle case reuses
        // the party buffer.
        c.inviter[0] = '\0';
    }
}

TEST_F(SocialWindowsTest, AnInviterNameFillingItsFieldIsDrawnNoFurther) {
    // The field is filled with no terminator; the drawn name must stop at its end.
    memset(g_szGuildInviter, 'Q', SOCIAL_NAME_BYTES);
    Place(CnltInviteGuild, kX, kY);
    EXPECT_NE(Find(Paint(DrawWndInviteGuild), "text:" + std::string(16, 'Q') + " asks you into a guild"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The player-information window's invitations

TEST_F(SocialWindowsTest, ThePlayerInformationInvitesTheSelectedActorToThePartyAndTheGuild) {
    // A player with server id 0x0555 is placed in actor slot 40.
    actorfixture::Place(40, 0x0555, 20.0f, 20.0f, ACTOR_KIND_PLAYER);
    g_wSelectedActorSlot = 40;
    // The party invitation sends request 120 carrying the actor's server id, not its slot.
    InviteSelectedActorToParty();
    ExpectWord(Queued(), 120, 0x0555);
    ForgetRequests();
    // Without a guild a chat line says so and nothing is sent.
    InviteSelectedActorToGuild();
    EXPECT_EQ(Queued().code, 0u);
    EXPECT_EQ(NewestChatLine(), "You have no guild");
    // Two members make a guild, and the same call now sends request 122 with the actor's id.
    Guild(2);
    InviteSelectedActorToGuild();
    ExpectWord(Queued(), 122, 0x0555);
    // A slot without an actor, or past the table, invites nobody.
    for (WORD slot : {(WORD)41, (WORD)0xFFFF}) {
        ForgetRequests();
        g_wSelectedActorSlot = slot;
        InviteSelectedActorToParty();
        InviteSelectedActorToGuild();
        EXPECT_EQ(Queued().code, 0u) << slot;
    }
}

// ---------------------------------------------------------------------------------------------
// The two-answer question

TEST_F(SocialWindowsTest, TheQuestionClosesAtOnceWhenItsTextCannotBeShown) {
    // No text, a text past the highest, text 0 (no text at all) and a number without a text.
    for (WORD text : {(WORD)EVENT_TEXT_NONE, (WORD)(kTextMax + 1), (WORD)0, (WORD)20}) {
        SCOPED_TRACE(text);
        // The chat ring is cleared, so the newest line checked below comes from this case.
        ClearChatRing();
        g_wEventText = text;
        Place(CnltAskGuildName, kX, kY);
        const std::vector<Drawn> all = Paint(DrawWndAskGuildName);
        EXPECT_TRUE(all.empty());
        EXPECT_FALSE(g_aWindowState[CnltAskGuildName].m_bOpen);
        EXPECT_EQ(g_wEventText, EVENT_TEXT_NONE);
        EXPECT_EQ(NewestChatLine(), "The question is gone");
    }
}

TEST_F(SocialWindowsTest, TheQuestionShowsItsTextAndValidAnswersAndHighlightsOnlyAValidOne) {
    g_wEventText = kTextQuestion;
    g_awEventChoice[0] = kTextYes;
    g_awEventChoice[1] = kTextNo;
    Place(CnltAskGuildName, kX, kY);
    WindowState& w = g_aWindowState[CnltAskGuildName];
    // Hover slots count answers from 1 (see the hover test below), so slot 2 is the second answer.
    w.m_byHoverSlot = 2;
    std::vector<Drawn> all = Paint(DrawWndAskGuildName);
    ASSERT_NE(Find(all, "ask"), nullptr);
    EXPECT_FLOAT_EQ(Find(all, "askLower")->y, kY + 138.0f);
    const Drawn* question = Find(all, "text:Found a guild?");
    ASSERT_NE(question, nullptr);
    EXPECT_FLOAT_EQ(question->x, kX + 11.0f);
    EXPECT_FLOAT_EQ(question->y, kY + 31.0f);
    // Answer rows start at kY + 168 and are 21 pixels apart, so the second answer is at 189.
    EXPECT_FLOAT_EQ(Find(all, "text:Yes")->y, kY + 168.0f);
    EXPECT_FLOAT_EQ(Find(all, "text:No")->y, kY + 189.0f);
    ASSERT_EQ(Named(all, "highlight").size(), 1u);
    EXPECT_FLOAT_EQ(Find(all, "highlight")->x, kX + 10.0f);
    EXPECT_FLOAT_EQ(Find(all, "highlight")->y, kY + 189.0f);
    // Answer text 0 is no answer: not drawn (text 0 exists in the table), not highlighted.
    g_awEventChoice[1] = 0;
    all = Paint(DrawWndAskGuildName);
    EXPECT_EQ(Find(all, "highlight"), nullptr);
    EXPECT_EQ(Find(all, "text:Text zero"), nullptr);
    // A hover slot past the two answers highlights nothing.
    w.m_byHoverSlot = 3;
    g_awEventChoice[2] = kTextYes;
    EXPECT_EQ(Find(Paint(DrawWndAskGuildName), "highlight"), nullptr);
}

TEST_F(SocialWindowsTest, AQuestionAnswerIsSentOnlyForAValidAnswer) {
    g_wEventText = kTextQuestion;
    // The first answer is number 0 and so invalid; the second is valid.
    g_awEventChoice[0] = 0;
    g_awEventChoice[1] = kTextNo;
    Place(CnltAskGuildName, kX, kY);
    // y 168 and 180 lie on the invalid first answer, 185 between the rows and 202 below the second
    // row. None of them sends anything, and the window stays open.
    for (int y : {168, 180, 185, 202}) {
        At(CnltAskGuildName, 100, y);
        ClickWndAskGuildName();
        EXPECT_EQ(Queued().code, 0u) << y;
        EXPECT_TRUE(g_aWindowState[CnltAskGuildName].m_bOpen);
    }
    // x 179 lies past the click area's right edge, though inside the second row.
    At(CnltAskGuildName, 179, 195);
    ClickWndAskGuildName();
    EXPECT_EQ(Queued().code, 0u);
    // (178, 201) is the bottom right of the second answer. It sends a 16-byte request 106 with the
    // talking actor at byte 10 and the answer index, 1, as a 32-bit value at byte 12. The window
    // then closes.
    At(CnltAskGuildName, 178, 201);
    ClickWndAskGuildName();
    const Sent s = Queued();
    ASSERT_EQ(s.code, 106u);
    ASSERT_EQ(s.bytes.size(), 16u);
    EXPECT_EQ(s.U16(10), kTalkId);
    EXPECT_EQ(s.U16(12) | s.U16(14) << 16, 1);
    EXPECT_FALSE(g_aWindowState[CnltAskGuildName].m_bOpen);
    // The first answer sends 0.
    ForgetRequests();
    // The first answer is made valid and the window is placed again, because the answer above
    // closed it.
    g_awEventChoice[0] = kTextYes;
    Place(CnltAskGuildName, kX, kY);
    // (11, 168) is the first answer, index 0.
    At(CnltAskGuildName, 11, 168);
    ClickWndAskGuildName();
    ASSERT_EQ(Queued().code, 106u);
    EXPECT_EQ(Queued().U16(12), 0);
}

TEST_F(SocialWindowsTest, TheAnswerHoverOfBothDialogsSkipsAnswersWithoutAShowableText) {
    struct Case {
        int id, right, rows;
    };
    // The two dialogs share the hover rule. The question has 2 rows with its right edge at x 179;
    // the event choice has 5 rows with its right edge at 340.
    for (const Case& c : {Case{CnltAskGuildName, 179, 2}, Case{CnltEventSelect, 340, 5}}) {
        SCOPED_TRACE(c.id);
        Place(c.id, kX, kY);
        // Text 0 (present in the table), a valid text, one past the highest, the highest.
        const WORD choices[EVENT_CHOICES] = {0, kTextYes, (WORD)(kTextMax + 1), kTextMax, kTextNo};
        memcpy(g_awEventChoice, choices, sizeof choices);
        for (int k = 0; k < c.rows; ++k) {
            SCOPED_TRACE(k);
            At(c.id, 10, 168 + 21 * k);
            UpdateWindowHover(c.id);
            // Rows 0 and 2 give no hover. Every other row k gives slot k + 1, so rows 1, 3 and 4
            // give slots 2, 4 and 5.
            const int want = k == 0 || k == 2 ? WINDOW_NO_HOVER : k + 1;
            EXPECT_EQ(g_aWindowState[c.id].m_byHoverSlot, want);
            // One pixel past the right edge gives no hover on any row.
            At(c.id, c.right + 1, 168 + 21 * k);
            UpdateWindowHover(c.id);
            EXPECT_EQ(g_aWindowState[c.id].m_byHoverSlot, WINDOW_NO_HOVER);
        }
        // The window is closed so that the next dialog's case starts with only its own window
        // open.
        CloseWindow(c.id);
    }
}

}  // namespace
