// The party, friend and guild messages fed inside a block: the party list and its updates with
// the members' gauges and minimap dots, the invitations and refusals, the friend list, the guild
// record, its values and its note; the bounds that refuse a message before anything is written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "engine/graphics/TextRenderer.h"
#include "net/GameMessages.h"
#include "net/SocialMessages.h"
#include "tests/net/GameMessageFixture.h"
#include "tests/support/SampleCatalogue.h"
#include "tests/support/TestEnv.h"
#include "world/Actors.h"
#include "world/MapLoad.h"
#include "world/MapState.h"

namespace {

using gamemsgtest::Block;

// The block is fed and read to its end (its size is taken after it is built).
::testing::AssertionResult Whole(const Block& b) {
    // Apply returns how many bytes were consumed, and a refused message gives 0. Comparing that
    // count with the block's size catches both a refusal and a read that stops short of the end.
    const DWORD read = b.Apply();
    if (read == b.size()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "read " << read << " of " << b.size() << " bytes";
}

// One recorded ResetListScroll call: the window it named and the scroll values it passed.
struct ListCall {
    int id;
    SocialListScroll scroll;
};

// A listener that only records each call in the order it arrives. Tests can then check which
// windows opened or closed, which lines were said and which lists were reset, with no interface
// involved.
class RecordingSocial : public SocialListener {
public:
    void OpenWindow(int id) override { opened.push_back(id); }
    void CloseWindow(int id) override { closed.push_back(id); }
    // A null text is stored as an empty string, so the recorded pairs never hold a null pointer.
    void AddChatLine(const char* text, int kind) override { lines.push_back({text ? text : "", kind}); }
    void ResetListScroll(int id, const SocialListScroll& scroll) override { lists.push_back({id, scroll}); }
    // Called between steps so that the next checks see only the calls made by the message applied
    // after it.
    void Clear() {
        opened.clear();
        closed.clear();
        lines.clear();
        lists.clear();
    }
    std::vector<int> opened, closed;
    std::vector<std::pair<std::string, int>> lines;
    std::vector<ListCall> lists;
};

// One member row as the party list carries it.
struct Member {
    // The defaults give a present, active member on map 1. The all-zero row the builders use for
    // unused slots reads as absent.
    BYTE present = 1;
    BYTE active = 1;
    WORD id = 0;
    std::string name;
    WORD map = 1;
    WORD x = 0, y = 0;
    WORD hp = 0, maxHp = 0, mp = 0, maxMp = 0;
};

// Builds message 310: the count byte, two option bytes and a battle byte, then always
// PARTY_MEMBERS rows whatever the count, so count and rows can disagree on purpose. Each row holds
// present, active, id, a 16-byte name, a filler word, map, x, y and the four gauge words.
Block& PartyList(Block& b, int count, const std::vector<Member>& rows, BYTE opt1 = 0, BYTE opt2 = 0,
                 BYTE battle = 0) {
    b.Code(310).U8((BYTE)count).U8(opt1).U8(opt2).U8(battle);
    for (int i = 0; i < PARTY_MEMBERS; ++i) {
        // Slots past the given rows are written all zero, so they arrive as absent members.
        Member m = i < (int)rows.size() ? rows[i] : Member{0, 0, 0, "", 0, 0, 0, 0, 0, 0, 0};
        b.U8(m.present).U8(m.active).U16(m.id).Field(m.name, 16).U16(0xEEEE).U16(m.map).U16(m.x).U16(m.y);
        b.U16(m.hp).U16(m.maxHp).U16(m.mp).U16(m.maxMp);
    }
    return b;
}

// Message 314 carries the same ten rows but no name, and its map word comes before the filler
// rather than after it. An update therefore has no bytes that could rename a member.
Block& PartyUpdate(Block& b, const std::vector<Member>& rows) {
    b.Code(314);
    for (int i = 0; i < PARTY_MEMBERS; ++i) {
        Member m = i < (int)rows.size() ? rows[i] : Member{0, 0, 0, "", 0, 0, 0, 0, 0, 0, 0};
        b.U8(m.present).U8(m.active).U16(m.id).U16(m.map).U16(0xEEEE).U16(m.x).U16(m.y);
        b.U16(m.hp).U16(m.maxHp).U16(m.mp).U16(m.maxMp);
    }
    return b;
}

struct Friend {
    BYTE index;
    std::string name;
    BYTE online = 1;
};

// Message 332: entry count and reset flag, then for each entry its index, online byte, a filler
// word, a key of 100 plus the index, a second word of 7 and a 16-byte name. A count below zero
// takes entries.size(); any other count is written as given, so a test can claim more entries than
// the bytes hold.
Block& FriendList(Block& b, const std::vector<Friend>& entries, WORD resetFlag = 0, int count = -1) {
    b.Code(332).U16((WORD)(count < 0 ? entries.size() : count)).U16(resetFlag);
    for (const Friend& f : entries) b.U8(f.index).U8(f.online).U16(0xEEEE).U32(100 + f.index).U32(7).Field(f.name, 16);
    return b;
}

std::vector<Friend> Friends(int first, int last) {
    std::vector<Friend> v;
    // Friends(0, 2) gives indices 0, 1 and 2 named F0, F1 and F2, all online through the struct's
    // default.
    for (int i = first; i <= last; ++i) v.push_back({(BYTE)i, "F" + std::to_string(i)});
    return v;
}

// Message 335: member count, a zero byte, level and points, then always GUILD_MEMBERS rows of four
// bytes and a 16-byte name. Row i's third byte is 10 + i, which the tests read back as that
// member's level. named limits how many rows carry a name and defaults to the count.
Block& GuildInfoMsg(Block& b, int count, BYTE level = 1, DWORD points = 1000, int named = -1) {
    b.Code(335).U16((WORD)count).U8(0).U8(level).U32(points);
    const int n = named < 0 ? count : named;
    for (int i = 0; i < GUILD_MEMBERS; ++i) {
        b.U8(0).U8(i % 2).U8((BYTE)(10 + i)).U8((BYTE)(i % 3)).Field(i < n ? "G" + std::to_string(i) : "", 16);
    }
    return b;
}

Block& GuildNote(Block& b, const std::string& text, int count = -1) {
    // Message 338: the text length, or a forced count, then a filler word and the text bytes with
    // no terminator.
    b.Code(338).U16((WORD)(count < 0 ? text.size() : count)).U16(0xEEEE);
    return b.Text(text);
}

class SocialMessagesTest : public gamemsgtest::GameMessageTest {
protected:
    void SetUp() override {
        GameMessageTest::SetUp();
        // Every party, friend, guild, inviter and note global is cleared, so each test starts
        // outside any party or guild with no selection.
        g_bInParty = g_bPartyOption1 = g_bPartyOption2 = g_byPartyMode = 0;
        g_iPartyCount = 0;
        memset(g_aPartyMembers, 0, sizeof g_aPartyMembers);
        memset(g_aPartyDots, 0, sizeof g_aPartyDots);
        g_wPartyListedCount = 0;
        g_iPartySel = -1;
        g_nFriends = 0;
        memset(g_aFriends, 0, sizeof g_aFriends);
        g_iFriendSel = -1;
        memset(&g_GuildInfo, 0, sizeof g_GuildInfo);
        g_wGuildListedCount = 0;
        g_iGuildSel = -1;
        memset(g_szPartyInviter, 0, sizeof g_szPartyInviter);
        memset(g_szFriendInviter, 0, sizeof g_szFriendInviter);
        memset(g_szGuildInviter, 0, sizeof g_szGuildInviter);
        memset(g_szGuildNote, 0, sizeof g_szGuildNote);
        g_iGuildNoteLength = g_iGuildNoteLines = 0;
        // The minimap values are saved here and restored in TearDown. The fixed values make each
        // dot a plain sum, x * 0.5 + 700 and (200 - y) * 0.5 + 20, so a member at x 40, y 60 lands
        // at 720, 90.
        saved.height = g_iWalkGridHeight;
        saved.cell = g_fMiniMapCellPixels;
        saved.left = g_fMiniMapLeft;
        saved.top = g_fMiniMapTop;
        g_iWalkGridHeight = 200;
        g_fMiniMapCellPixels = 0.5f;
        g_fMiniMapLeft = 700.0f;
        g_fMiniMapTop = 20.0f;
        // The recorder is installed for every test. TearDown detaches it before the globals are
        // put back.
        SetSocialListener(&social);
    }
    void TearDown() override {
        SetSocialListener(nullptr);
        g_iWalkGridHeight = saved.height;
        g_fMiniMapCellPixels = saved.cell;
        g_fMiniMapLeft = saved.left;
        g_fMiniMapTop = saved.top;
        g_bInParty = 0;
        g_iPartyCount = 0;
        GameMessageTest::TearDown();
    }
    // A party of four on map 1: the own actor (slot 3, id 30) and three others (slots 4 to 6).
    void PartyOfFour() {
        // The own actor and the three players are placed first so that the list finds actors for
        // all four ids.
        PlaceOwn(3, 30, 10, 10);
        for (WORD s = 4; s <= 6; ++s) Place(s, (WORD)(s * 10), 10, 10, ACTOR_KIND_PLAYER);
        std::vector<Member> rows;
        // Every row is on map 1 at x 4, y 6 with hp 50 of 60 and mp 20 of 30. Later tests can
        // therefore tell these values apart from the ones their own messages send.
        for (WORD s = 3; s <= 6; ++s) rows.push_back({1, 1, (WORD)(s * 10), "M" + std::to_string(s), 1, 4, 6, 50, 60, 20, 30});
        Block b;
        // An ASSERT inside a helper returns only from the helper. The calling test carries on even
        // if this one fails.
        ASSERT_TRUE(Whole(PartyList(b, 4, rows)));
        // Drops the calls made by this list, so the test's own checks start from an empty record.
        social.Clear();
    }

    RecordingSocial social;
    // The four minimap globals as they were before SetUp changed them.
    struct {
        DWORD height;
        float cell, left, top;
    } saved;
};

// --- Party list ---

TEST_F(SocialMessagesTest, PartyListTakesRowsDotsAndGauges) {
    // The own actor is in slot 3 with id 30, and players 40 and 50 are in slots 4 and 5. Id 77 has
    // no actor.
    PlaceOwn(3, 30, 10, 10);
    Place(4, 40, 10, 10, ACTOR_KIND_PLAYER);
    Place(5, 50, 10, 10, ACTOR_KIND_PLAYER);
    Block b;
    // Four rows for four cases: the own member on map 1, a member on map 2, one on map 1 with no
    // actor, and one present but inactive. The options are 1 and 1 and the battle byte is 2.
    PartyList(b, 4,
              {{1, 1, 30, "Own", 1, 40, 60, 11, 12, 13, 14},
               {1, 1, 40, "Elsewhere", 2, 40, 60, 21, 22, 23, 24},
               {1, 1, 77, "Unseen", 1, 8, 190, 31, 32, 33, 34},
               {1, 0, 50, "Idle", 1, 8, 190, 41, 42, 43, 44}},
              1, 1, 2);
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(g_bInParty, 1);
    EXPECT_EQ(g_bPartyOption1, 1);
    EXPECT_EQ(g_bPartyOption2, 1);
    EXPECT_EQ(g_byPartyMode, 2);
    EXPECT_EQ(g_iPartyCount, 4);
    EXPECT_STREQ(g_aPartyMembers[1].m_szName, "Elsewhere");
    EXPECT_EQ(g_aPartyMembers[2].m_wY, 190);
    // The own actor on this map: a dot and the gauge.
    ASSERT_EQ(g_aPartyDots[0].m_bShown, 1u);
    // Worked: 40 * 0.5 + 700 = 720 and (200 - 60) * 0.5 + 20 = 90.
    EXPECT_FLOAT_EQ(g_aPartyDots[0].m_fX, 40 * 0.5f + 700.0f);
    EXPECT_FLOAT_EQ(g_aPartyDots[0].m_fY, (200 - 60) * 0.5f + 20.0f);
    const Actor& own = g_pActors[3];
    EXPECT_EQ(own.m_bShowGauge, 1);
    EXPECT_EQ(own.m_wHp, 11);
    EXPECT_EQ(own.m_wMaxHp, 12);
    EXPECT_EQ(own.m_wMp, 13);
    EXPECT_EQ(own.m_wMaxMp, 14);
    // On another map: no dot, no gauge, the name still listed.
    EXPECT_EQ(g_aPartyDots[1].m_bShown, 0u);
    EXPECT_EQ(g_pActors[4].m_bShowGauge, 0);
    EXPECT_EQ(g_pActors[4].m_wHp, 0);
    // Not in the actor table: the dot only.
    EXPECT_EQ(g_aPartyDots[2].m_bShown, 1u);
    // Worked: (200 - 190) * 0.5 + 20 = 25. The row's id has no actor, yet its dot is still placed.
    EXPECT_FLOAT_EQ(g_aPartyDots[2].m_fY, (200 - 190) * 0.5f + 20.0f);
    // Not active: neither.
    EXPECT_EQ(g_aPartyDots[3].m_bShown, 0u);
    EXPECT_EQ(g_pActors[5].m_bShowGauge, 0);
    // The Party window's list is set for four members from its top.
    EXPECT_EQ(g_wPartyListedCount, 4);
    ASSERT_EQ(social.lists.size(), 1u);
    EXPECT_EQ(social.lists[0].id, SOCIAL_WND_PARTY);
    // Four rows fit the Party window without scrolling, so the rows-per-pixel value is 0.
    EXPECT_EQ(social.lists[0].scroll.m_fRowsPerPixel, 0.0f);
}

TEST_F(SocialMessagesTest, PartyListOfNoneClearsTheBlockAndTheGaugesButTheOwn) {
    PartyOfFour();
    // A selection is set so the test can check that a list of none drops it.
    g_iPartySel = 2;
    ASSERT_EQ(g_pActors[4].m_bShowGauge, 1);
    Block b;
    // After a count of 0 the stale row in the bytes is not taken: the table is cleared anyway.
    ASSERT_TRUE(Whole(PartyList(b, 0, {{1, 1, 99, "Stale", 1, 1, 1, 1, 1, 1, 1}}, 1, 1, 1)));
    for (WORD s = 4; s <= 6; ++s) {
        EXPECT_EQ(g_pActors[s].m_bShowGauge, 0) << s;
        EXPECT_EQ(g_pActors[s].m_wMaxHp, 0) << s;
    }
    EXPECT_EQ(g_pActors[3].m_bShowGauge, 1);
    // The own actor keeps its gauge and the hp of 50 from PartyOfFour, while the other three lose
    // theirs.
    EXPECT_EQ(g_pActors[3].m_wHp, 50);
    EXPECT_EQ(g_bInParty, 0);
    EXPECT_EQ(g_bPartyOption1 | g_bPartyOption2 | g_byPartyMode, 0);
    EXPECT_EQ(g_iPartyCount, 0);
    EXPECT_EQ(g_aPartyMembers[0].m_bPresent, 0);
    EXPECT_EQ(g_aPartyMembers[0].m_szName[0], '\0');
    EXPECT_EQ(g_aPartyDots[0].m_bShown, 0u);
    EXPECT_EQ(g_iPartySel, -1);
    EXPECT_EQ(g_wPartyListedCount, 0);
    ASSERT_EQ(social.lists.size(), 1u);
    EXPECT_EQ(social.lists[0].id, SOCIAL_WND_PARTY);
    // The window stays open until the next update.
    EXPECT_TRUE(social.closed.empty());
}

TEST_F(SocialMessagesTest, PartyListSelectionAndListedCount) {
    PartyOfFour();
    // The same count keeps the list; a selection inside it stays, one past it goes.
    g_iPartySel = 3;
    Block same;
    ASSERT_TRUE(Whole(PartyList(same, 4, {})));
    EXPECT_EQ(g_iPartySel, 3);
    // An unchanged count of four does not reset the list.
    EXPECT_TRUE(social.lists.empty());
    Block smaller;
    ASSERT_TRUE(Whole(PartyList(smaller, 3, {})));
    EXPECT_EQ(g_wPartyListedCount, 3);
    // Dropping to three sets the listed count and resets the list exactly once.
    EXPECT_EQ(social.lists.size(), 1u);
    Block again;
    ASSERT_TRUE(Whole(PartyList(again, 3, {})));
    // With three rows listed, selection 3 is past the last row, 2, and is dropped. The test checks
    // it only after the second list of three.
    EXPECT_EQ(g_iPartySel, -1);
}

TEST_F(SocialMessagesTest, PartyListCutIsRefused) {
    PartyOfFour();
    // A copy of row 1, compared byte for byte after each refused message.
    const PartyMember before = g_aPartyMembers[1];
    struct Case {
        const char* what;
        // Bytes removed from the end of the block. The larger cut takes off as many bytes as the
        // table's rows hold, so at most part of the rows is left.
        size_t cut;
    } cases[] = {
        {"the last byte missing", 1},
        {"only the header", PARTY_MEMBERS * sizeof(PartyMember)},
    };
    for (const Case& c : cases) {
        Block b;
        // Count 2 with one real row. The builder still writes ten rows before Cut shortens the
        // block.
        PartyList(b, 2, {{1, 1, 77, "Other", 1, 1, 1, 1, 1, 1, 1}}).Cut(c.cut);
        EXPECT_EQ(b.Apply(), 0u) << c.what;
        EXPECT_EQ(g_iPartyCount, 4) << c.what;
        EXPECT_EQ(g_aPartyMembers[0].m_wServerId, 30) << c.what;
        EXPECT_EQ(memcmp(&g_aPartyMembers[1], &before, sizeof before), 0) << c.what;
        EXPECT_EQ(g_pActors[4].m_bShowGauge, 1) << c.what;  // the gauges are not cleared either
    }
}

// The count is the server's, past the ten rows too: all ten rows are taken and applied, the
// message behind it in the block is read, and the next list clears the gauges of the ten rows
// and of no row past them.
TEST_F(SocialMessagesTest, PartyListPastTheTenRowsIsTakenAndBoundedAtTheTable) {
    // Exactly the table's ten rows, one more than that, and the largest value a count byte holds.
    for (int count : {PARTY_MEMBERS, PARTY_MEMBERS + 1, 255}) {
        SCOPED_TRACE(testing::Message() << "count " << count);
        // The actor tables are wiped for each case, so each count starts from the same ten actors
        // in slots 10 to 19 with ids 100 to 109.
        memset(g_pActors, 0, MAX_ACTORS * sizeof(Actor));
        memset(g_pActorSlotById, 0, MAX_ACTORS * sizeof(WORD));
        std::vector<Member> rows;
        for (int i = 0; i < PARTY_MEMBERS; ++i) {
            const WORD slot = (WORD)(10 + i);
            Place(slot, (WORD)(100 + i), 10, 10, ACTOR_KIND_PLAYER);
            rows.push_back({1, 1, (WORD)(100 + i), "R" + std::to_string(i), 1, 4, 6, 50, 60, 20, 30});
        }
        // The actor just past the table's rows, whose id the rows do not carry.
        Place(20, 110, 10, 10, ACTOR_KIND_PLAYER).m_bShowGauge = 1;
        social.Clear();
        Block b;
        // Message 313 is appended. Its opening of the Party window shows that the list was read to
        // its exact end.
        PartyList(b, count, rows).Code(313);
        ASSERT_TRUE(Whole(b));
        EXPECT_EQ(g_bInParty, 1);
        // The count is kept as sent, 255 included, even though the rows stop at the table.
        EXPECT_EQ(g_iPartyCount, count);
        EXPECT_STREQ(g_aPartyMembers[PARTY_MEMBERS - 1].m_szName, "R9");
        EXPECT_EQ(g_aPartyDots[PARTY_MEMBERS - 1].m_bShown, 1u);
        EXPECT_EQ(g_pActors[10 + PARTY_MEMBERS - 1].m_bShowGauge, 1);
        EXPECT_EQ(g_pActors[10 + PARTY_MEMBERS - 1].m_wMaxHp, 60);
        EXPECT_EQ(g_wPartyListedCount, count);
        EXPECT_EQ(social.opened, std::vector<int>{SOCIAL_WND_PARTY});

        Block none;
        ASSERT_TRUE(Whole(PartyList(none, 0, {})));
        for (int i = 0; i < PARTY_MEMBERS; ++i) EXPECT_EQ(g_pActors[10 + i].m_bShowGauge, 0) << i;
        // Slot 20 keeps its gauge: clearing goes by the ten rows' ids, and 110 is not among them.
        EXPECT_EQ(g_pActors[20].m_bShowGauge, 1);
        EXPECT_EQ(g_iPartyCount, 0);
    }
}

TEST_F(SocialMessagesTest, MemberNameFillingItsFieldIsCut) {
    Block b;
    // Twenty letters into a 16-byte field. The builder keeps 16, and the table keeps the first 15
    // plus a terminator.
    PartyList(b, 1, {{1, 1, 5, "ABCDEFGHIJKLMNOPQRST", 1, 1, 1, 1, 1, 1, 1}});
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_STREQ(g_aPartyMembers[0].m_szName, "ABCDEFGHIJKLMNO");
}

// --- Party update and opening ---

TEST_F(SocialMessagesTest, PartyUpdateReplacesFieldsAndKeepsNames) {
    PartyOfFour();
    Block b;
    // The update rows carry no names, so the names from the earlier list must remain.
    PartyUpdate(b, {{1, 1, 30, "", 1, 100, 150, 1, 2, 3, 4}, {1, 1, 40, "", 1, 10, 20, 5, 6, 7, 8}});
    ASSERT_EQ(b.Apply(), b.size());
    const PartyMember& m = g_aPartyMembers[1];
    EXPECT_STREQ(m.m_szName, "M4");
    EXPECT_EQ(m.m_wX, 10);
    EXPECT_EQ(m.m_wY, 20);
    EXPECT_EQ(m.m_wMapNo, 1);
    EXPECT_EQ(m.m_wMaxMp, 8);
    // Worked: 100 * 0.5 + 700 = 750 and (200 - 150) * 0.5 + 20 = 45.
    EXPECT_FLOAT_EQ(g_aPartyDots[0].m_fX, 100 * 0.5f + 700.0f);
    EXPECT_FLOAT_EQ(g_aPartyDots[0].m_fY, (200 - 150) * 0.5f + 20.0f);
    EXPECT_EQ(g_pActors[4].m_wHp, 5);
    EXPECT_EQ(g_pActors[4].m_bShowGauge, 1);
    // Rows 2 and 3 came absent: their actors lost their gauges.
    EXPECT_EQ(g_pActors[5].m_bShowGauge, 0);
    EXPECT_EQ(g_pActors[6].m_wMaxHp, 0);
    EXPECT_EQ(g_aPartyDots[2].m_bShown, 0u);
    EXPECT_STREQ(g_aPartyMembers[2].m_szName, "M5");
}

// Each field of an entry is its own: a member whose id changed gives its gauge to the actor of
// the new id, one present but idle or on another map shows no dot; the update ends where its
// ten entries end.
TEST_F(SocialMessagesTest, PartyUpdateTakesEveryFieldOfAnEntry) {
    PartyOfFour();
    Block b;
    // Row 1 now carries id 60, the actor in slot 6; row 2 is inactive; row 3 is on map 2 with id
    // 70.
    PartyUpdate(b, {{1, 1, 30, "", 1, 100, 150, 1, 2, 3, 4},
                    {1, 1, 60, "", 1, 10, 20, 5, 6, 7, 8},
                    {1, 0, 50, "", 1, 30, 40, 9, 9, 9, 9},
                    {1, 1, 70, "", 2, 30, 40, 9, 9, 9, 9}})
        .Code(313);
    ASSERT_TRUE(Whole(b));
    // The message behind it is read from where the update ends.
    EXPECT_EQ(social.opened, std::vector<int>{SOCIAL_WND_PARTY});
    EXPECT_EQ(g_aPartyMembers[1].m_wServerId, 60);
    const Actor& moved = g_pActors[6];
    EXPECT_EQ(moved.m_bShowGauge, 1);
    EXPECT_EQ(moved.m_wHp, 5);
    EXPECT_EQ(moved.m_wMaxHp, 6);
    EXPECT_EQ(moved.m_wMp, 7);
    EXPECT_EQ(moved.m_wMaxMp, 8);
    const PartyMember& idle = g_aPartyMembers[2];
    EXPECT_EQ(idle.m_bPresent, 1);
    EXPECT_EQ(idle.m_bActive, 0);
    // Present but inactive: the member is kept in the table but gets no dot.
    EXPECT_EQ(g_aPartyDots[2].m_bShown, 0u);
    EXPECT_EQ(g_aPartyMembers[3].m_wMapNo, 2);
    EXPECT_EQ(g_aPartyDots[3].m_bShown, 0u);
    // Row 1 is active on map 1, so it keeps a dot under its new id.
    EXPECT_EQ(g_aPartyDots[1].m_bShown, 1u);
}

TEST_F(SocialMessagesTest, PartyUpdateClosesTheWindowOnlyOutsideAParty) {
    PartyOfFour();
    // A selection is set, then an update arrives with every row absent while the party flag is
    // still on.
    g_iPartySel = 1;
    Block absent;
    ASSERT_TRUE(Whole(PartyUpdate(absent, {})));
    for (int i = 0; i < PARTY_MEMBERS; ++i) {
        EXPECT_EQ(g_aPartyMembers[i].m_bPresent, 0) << i;
        EXPECT_EQ(g_aPartyDots[i].m_bShown, 0u) << i;
    }
    EXPECT_TRUE(social.closed.empty());
    // Inside a party, an all-absent update clears the rows and dots but keeps the selection and
    // the window.
    EXPECT_EQ(g_iPartySel, 1);

    Block none;
    ASSERT_TRUE(Whole(PartyList(none, 0, {})));
    social.Clear();
    // The listed count is set by hand so that the reset below can be seen.
    g_wPartyListedCount = 4;
    Block after;
    ASSERT_TRUE(Whole(PartyUpdate(after, {})));
    // Once a list of none has left the party, the same update closes the window, drops the
    // selection and listed count, and resets the list once.
    EXPECT_EQ(social.closed, std::vector<int>{SOCIAL_WND_PARTY});
    EXPECT_EQ(g_iPartySel, -1);
    EXPECT_EQ(g_wPartyListedCount, 0);
    EXPECT_EQ(social.lists.size(), 1u);
}

TEST_F(SocialMessagesTest, PartyUpdateCutIsRefused) {
    PartyOfFour();
    Block b;
    // One byte short of the ten rows. Nothing may change, not even the gauges.
    PartyUpdate(b, {}).Cut(1);
    EXPECT_EQ(b.Apply(), 0u);
    EXPECT_EQ(g_aPartyMembers[0].m_bPresent, 1);
    EXPECT_EQ(g_pActors[4].m_bShowGauge, 1);
}

TEST_F(SocialMessagesTest, PartyOpenOpensThePartyWindowInAnyState) {
    // An early game state still opens the Party window; this is unlike the invitations, which are
    // refused.
    g_iGameState = STATE_WORLD_ENTRY;
    Block b;
    b.Code(313);
    EXPECT_EQ(b.Apply(), b.size());
    EXPECT_EQ(social.opened, std::vector<int>{SOCIAL_WND_PARTY});
}

// --- Invitations and refusals ---

struct Invite {
    // The message code, the global buffer the name should land in, and the window expected to
    // open.
    DWORD code;
    char* inviter;
    int window;
};

TEST_F(SocialMessagesTest, InvitationsTakeTheNameAndAsk) {
    const Invite invites[] = {
        {311, g_szPartyInviter, SOCIAL_WND_INVITE_PARTY},
        {315, g_szPartyInviter, SOCIAL_WND_INVITE_PT_BATTLE},
        {331, g_szFriendInviter, SOCIAL_WND_INVITE_FRIEND},
        {336, g_szGuildInviter, SOCIAL_WND_INVITE_GUILD},
    };
    for (const Invite& c : invites) {
        social.Clear();
        Block b;
        // The name is padded with zeros to its 16-byte field.
        b.Code(c.code).Field("Rowan", 16);
        ASSERT_EQ(b.Apply(), b.size()) << c.code;
        EXPECT_STREQ(c.inviter, "Rowan") << c.code;
        EXPECT_EQ(social.opened, std::vector<int>{c.window}) << c.code;

        // The name ends at its first zero byte, and one filling its field is cut.
        Block z;
        // Sixteen bytes with a zero after "Al". The bytes after that zero must not reach the
        // stored name.
        z.Code(c.code).Text(std::string("Al\0garbage12345", 16));
        ASSERT_EQ(z.Apply(), z.size()) << c.code;
        EXPECT_STREQ(c.inviter, "Al") << c.code;
        // If the whole field were copied, byte 5 would hold a letter from the trailing bytes; the
        // test expects zero there.
        EXPECT_EQ(c.inviter[5], '\0') << c.code;
        Block full;
        // Sixteen letters with no terminator are stored as the first 15.
        full.Code(c.code).Text("ABCDEFGHIJKLMNOP");
        ASSERT_EQ(full.Apply(), full.size()) << c.code;
        EXPECT_STREQ(c.inviter, "ABCDEFGHIJKLMNO") << c.code;
    }
}

TEST_F(SocialMessagesTest, InvitationsAreRefusedCutOrOutOfPlay) {
    const DWORD codes[] = {311, 315, 331, 336};
    for (DWORD code : codes) {
        social.Clear();
        Block cut;
        // One byte short of the name field, so nothing is read.
        cut.Code(code).Field("Rowan", 16).Cut(1);
        EXPECT_EQ(cut.Apply(), 0u) << code;
        // Outside STATE_PLAY a complete invitation is refused with 0 bytes read. The state is
        // restored before the next code.
        g_iGameState = STATE_WORLD_ENTRY;
        Block early;
        early.Code(code).Field("Rowan", 16);
        EXPECT_EQ(early.Apply(), 0u) << code;
        g_iGameState = STATE_PLAY;
        EXPECT_TRUE(social.opened.empty()) << code;
    }
    // No case wrote any of the three inviter buffers.
    EXPECT_EQ(g_szPartyInviter[0] | g_szFriendInviter[0] | g_szGuildInviter[0], 0);
}

TEST_F(SocialMessagesTest, RefusalsSayItAndCloseTheQuestion) {
    // Catalogue lines that differ from one another, so that the line said is the one meant.
    testenv::TempDir dir;
    ASSERT_TRUE(samplecatalogue::WriteCatalogues(dir.path()));
    char savedDir[sizeof g_szCurrentDir];
    memcpy(savedDir, g_szCurrentDir, sizeof savedDir);
    // LoadCatalogues runs with g_szCurrentDir pointing at the temporary directory. The saved value
    // is copied back right after the load.
    snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", dir.path().c_str());
    ASSERT_EQ(LoadCatalogues(), 1);
    memcpy(g_szCurrentDir, savedDir, sizeof savedDir);
    ASSERT_STRNE(CatalogueLine(307), "");
    ASSERT_STRNE(CatalogueLine(307), CatalogueLine(306));
    const struct {
        DWORD code;
        int window;
    } refusals[] = {
        {312, SOCIAL_WND_INVITE_PARTY},
        {316, SOCIAL_WND_INVITE_PT_BATTLE},
        {330, SOCIAL_WND_INVITE_FRIEND},
        {337, SOCIAL_WND_INVITE_GUILD},
    };
    for (const auto& c : refusals) {
        social.Clear();
        Block b;
        b.Code(c.code);
        ASSERT_EQ(b.Apply(), b.size()) << c.code;
        ASSERT_EQ(social.lines.size(), 1u) << c.code;
        EXPECT_EQ(social.lines[0].first, CatalogueLine(307)) << c.code;
        EXPECT_EQ(social.lines[0].second, 0) << c.code;
        EXPECT_EQ(social.closed, std::vector<int>{c.window}) << c.code;

        social.Clear();
        g_iGameState = STATE_WORLD_ENTRY;
        // The same bytes are applied again outside play: they are refused, and nothing is said or
        // closed.
        EXPECT_EQ(b.Apply(), 0u) << c.code;
        g_iGameState = STATE_PLAY;
        EXPECT_TRUE(social.lines.empty() && social.closed.empty()) << c.code;
    }
    // The catalogues this test loaded are released before it ends.
    FreeCatalogues();
}

// --- Friend list ---

TEST_F(SocialMessagesTest, FriendListInTwoPiecesAndResent) {
    Block first;
    // Twenty friends, then ten more, both with flag 0. The second piece adds to the first because
    // its indices start at 20.
    ASSERT_TRUE(Whole(FriendList(first, Friends(0, 19))));
    EXPECT_EQ(g_nFriends, 20);
    Block second;
    FriendList(second, Friends(20, 29));
    ASSERT_EQ(second.Apply(), second.size());
    EXPECT_EQ(g_nFriends, 30);
    EXPECT_STREQ(g_aFriends[25].m_szName, "F25");
    // The first key word is the builder's 100 plus the index, 125 here.
    EXPECT_EQ(g_aFriends[25].m_adwKey[0], 125u);
    EXPECT_EQ(g_aFriends[25].m_bOnline, 1);
    // Sent again: the rows are rewritten, no row is added.
    Block again;
    // A single entry with index 20 rewrites that row, and the count stays at 30.
    FriendList(again, {{20, "Renamed"}});
    ASSERT_EQ(again.Apply(), again.size());
    EXPECT_EQ(g_nFriends, 30);
    EXPECT_STREQ(g_aFriends[20].m_szName, "Renamed");
    // A list from row 0 starts over.
    Block restart;
    // A list starting from index 0 replaces the table, and the count falls to 5.
    ASSERT_TRUE(Whole(FriendList(restart, Friends(0, 4))));
    EXPECT_EQ(g_nFriends, 5);
}

TEST_F(SocialMessagesTest, FriendEntriesPastTheTableAreSkipped) {
    Block b;
    // The indices arrive out of order. Indices 60 and 50 are past the 50-row table and skipped.
    // Index 49 is the last row, and the count reaches MAX_FRIENDS though only three rows are
    // written.
    FriendList(b, {{0, "A"}, {60, "Far"}, {50, "Edge"}, {1, "B"}, {49, "Last"}});
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(g_nFriends, MAX_FRIENDS);
    EXPECT_STREQ(g_aFriends[1].m_szName, "B");
    EXPECT_STREQ(g_aFriends[49].m_szName, "Last");
}

TEST_F(SocialMessagesTest, AFriendListOfMoreEntriesThanTheTableIsTakenWhole) {
    // 50 rows and then twelve more entries: those with an index of 50 or more are skipped, the
    // others rewrite their rows; the message after the list in the same block is applied.
    std::vector<Friend> entries = Friends(0, MAX_FRIENDS - 1);
    // Six entries with indices 50 to 55, all past the table.
    for (int i = 0; i < 6; ++i) entries.push_back({(BYTE)(MAX_FRIENDS + i), "Past"});
    for (int i = 0; i < 6; ++i) entries.push_back({(BYTE)(10 + i), "Again"});
    Block b;
    FriendList(b, entries);
    // An invitation follows in the same block. Its name arriving shows that the list was read to
    // its end.
    b.Code(331).Field("Inviter", 16);
    g_iGameState = STATE_PLAY;
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(g_nFriends, MAX_FRIENDS);
    // Row 9 keeps its first name, while row 12 is rewritten by the second pass.
    EXPECT_STREQ(g_aFriends[9].m_szName, "F9");
    EXPECT_STREQ(g_aFriends[12].m_szName, "Again");
    EXPECT_STREQ(g_aFriends[MAX_FRIENDS - 1].m_szName, ("F" + std::to_string(MAX_FRIENDS - 1)).c_str());
    EXPECT_STREQ(g_szFriendInviter, "Inviter");
}

TEST_F(SocialMessagesTest, FriendListScroll) {
    struct Case {
        int friends;
        int maxFirstRow;
    } cases[] = {{5, 0}, {10, 0}, {11, 1}, {30, 20}, {50, 40}};
    for (const Case& c : cases) {
        social.Clear();
        Block b;
        ASSERT_TRUE(Whole(FriendList(b, Friends(0, c.friends - 1)))) << c.friends;
        ASSERT_EQ(social.lists.size(), 1u) << c.friends;
        const SocialListScroll& s = social.lists[0].scroll;
        EXPECT_EQ(social.lists[0].id, SOCIAL_WND_FRIEND);
        EXPECT_EQ(s.m_iMaxFirstRow, c.maxFirstRow) << c.friends;
        EXPECT_EQ(s.m_fRowsPerPixel, 0.0f) << c.friends;
        EXPECT_EQ(s.m_iThumbRange, 113) << c.friends;
    }
    // A piece with the flag set leaves the list alone.
    social.Clear();
    Block more;
    // With the reset flag set, the piece does not touch the list's scroll.
    ASSERT_TRUE(Whole(FriendList(more, Friends(0, 3), 1)));
    EXPECT_TRUE(social.lists.empty());
    // No friends: no selection, the list only to its top.
    g_iFriendSel = 2;
    Block none;
    ASSERT_TRUE(Whole(FriendList(none, {})));
    EXPECT_EQ(g_nFriends, 0);
    EXPECT_EQ(g_iFriendSel, -1);
    ASSERT_EQ(social.lists.size(), 1u);
    // With no friends, the selection is dropped and the list is reset with kKeep as its highest
    // first row.
    EXPECT_EQ(social.lists[0].scroll.m_iMaxFirstRow, SocialListScroll::kKeep);
}

TEST_F(SocialMessagesTest, FriendListBounds) {
    Block start;
    // The table starts with three friends; each refused case must leave it as it is.
    ASSERT_TRUE(Whole(FriendList(start, Friends(0, 2))));
    struct Case {
        const char* what;
        std::vector<Friend> entries;
        int count;
        // Bytes removed from the end. A count of 3 with two entries claims more than the bytes
        // hold.
        size_t cut;
    } cases[] = {
        {"a count beyond the bytes", Friends(0, 1), 3, 0},
        {"the last entry cut", Friends(0, 1), -1, 1},
        {"the header cut", {}, -1, 1},
    };
    for (const Case& c : cases) {
        Block b;
        FriendList(b, c.entries, 0, c.count).Cut(c.cut);
        EXPECT_EQ(b.Apply(), 0u) << c.what;
        EXPECT_EQ(g_nFriends, 3) << c.what;
        EXPECT_STREQ(g_aFriends[0].m_szName, "F0") << c.what;
        // Row 3 stays empty: no case wrote past the existing three.
        EXPECT_EQ(g_aFriends[3].m_byIndex, 0) << c.what;
    }
    // A name filling its field is cut.
    Block full;
    FriendList(full, {{0, "ABCDEFGHIJKLMNOPQ"}});
    ASSERT_EQ(full.Apply(), full.size());
    EXPECT_STREQ(g_aFriends[0].m_szName, "ABCDEFGHIJKLMNO");
}

// --- Guild record, values and note ---

TEST_F(SocialMessagesTest, GuildRecordAndItsList) {
    struct Case {
        int count;
        int maxFirstRow;
        float rowsPerPixel;
    } cases[] = {{1, 0, 0.0f}, {8, 0, 0.0f}, {9, 1, 1.0f / 90.0f}, {30, 22, 22.0f / 90.0f}};
    for (const Case& c : cases) {
        social.Clear();
        Block b;
        ASSERT_TRUE(Whole(GuildInfoMsg(b, c.count, 3, 4242))) << c.count;
        EXPECT_EQ(g_GuildInfo.m_wMemberCount, c.count);
        EXPECT_EQ(g_GuildInfo.m_byLevel, 3);
        EXPECT_EQ(g_GuildInfo.m_dwPoints, 4242u);
        // The last member that the count covers is checked for its name and its level of 10 plus
        // its index.
        EXPECT_STREQ(g_GuildInfo.m_aMembers[c.count - 1].m_szName, ("G" + std::to_string(c.count - 1)).c_str());
        EXPECT_EQ(g_GuildInfo.m_aMembers[c.count - 1].m_byLevel, 10 + c.count - 1);
        EXPECT_EQ(g_wGuildListedCount, c.count);
        ASSERT_EQ(social.lists.size(), 1u) << c.count;
        EXPECT_EQ(social.lists[0].id, SOCIAL_WND_GUILD);
        EXPECT_EQ(social.lists[0].scroll.m_iMaxFirstRow, c.maxFirstRow) << c.count;
        EXPECT_FLOAT_EQ(social.lists[0].scroll.m_fRowsPerPixel, c.rowsPerPixel) << c.count;
    }
    // The same count keeps the list; a selection past it goes.
    social.Clear();
    // Selection 29 is the last row of thirty.
    g_iGuildSel = 29;
    Block same;
    ASSERT_TRUE(Whole(GuildInfoMsg(same, 30)));
    EXPECT_TRUE(social.lists.empty());
    EXPECT_EQ(g_iGuildSel, 29);
    Block fewer;
    ASSERT_TRUE(Whole(GuildInfoMsg(fewer, 29)));
    Block fewerAgain;
    ASSERT_TRUE(Whole(GuildInfoMsg(fewerAgain, 29)));
    // Twenty-nine members leave rows 0 to 28, so selection 29 goes. It is checked after the second
    // list of 29.
    EXPECT_EQ(g_iGuildSel, -1);
    // No members: no guild.
    g_iGuildSel = 3;
    social.Clear();
    Block none;
    // A count of 0 with level 4, points 99 and five named rows zeroes the whole record, with
    // nothing kept.
    ASSERT_TRUE(Whole(GuildInfoMsg(none, 0, 4, 99, 5)));
    const GuildInfo empty{};
    EXPECT_EQ(memcmp(&g_GuildInfo, &empty, sizeof empty), 0);
    EXPECT_EQ(g_wGuildListedCount, 0);
    EXPECT_EQ(g_iGuildSel, -1);
    EXPECT_EQ(social.lists.size(), 1u);
}

// The 608 bytes replace the record whatever the member count; the Guild window's scroll range
// comes from the count, and the message behind the record in the block is read.
TEST_F(SocialMessagesTest, GuildRecordPastTheThirtyRowsIsTakenWhole) {
    const struct {
        int count;
        int maxFirstRow;
    } cases[] = {{GUILD_MEMBERS + 1, 23}, {65535, 65527}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count);
        social.Clear();
        Block start;
        ASSERT_TRUE(Whole(GuildInfoMsg(start, 5)));
        g_iGuildSel = 4;
        social.Clear();
        Block b;
        // Message 339 is appended: level 3, three zero bytes and 5000 points.
        GuildInfoMsg(b, c.count, 2, 777, GUILD_MEMBERS).Code(339).U8(3).U8(0).U8(0).U8(0).U32(5000);
        ASSERT_TRUE(Whole(b));
        EXPECT_EQ(g_GuildInfo.m_wMemberCount, c.count);
        EXPECT_STREQ(g_GuildInfo.m_aMembers[GUILD_MEMBERS - 1].m_szName, "G29");
        EXPECT_EQ(g_GuildInfo.m_aMembers[GUILD_MEMBERS - 1].m_byLevel, 10 + GUILD_MEMBERS - 1);
        EXPECT_EQ(g_wGuildListedCount, c.count);
        ASSERT_EQ(social.lists.size(), 1u);
        EXPECT_EQ(social.lists[0].id, SOCIAL_WND_GUILD);
        EXPECT_EQ(social.lists[0].scroll.m_iMaxFirstRow, c.maxFirstRow);
        EXPECT_FLOAT_EQ(social.lists[0].scroll.m_fRowsPerPixel, c.maxFirstRow / 90.0f);
        // 339 in a guild: its values replace the record's.
        EXPECT_EQ(g_GuildInfo.m_byLevel, 3);
        EXPECT_EQ(g_GuildInfo.m_dwPoints, 5000u);
        // The same count again keeps a selection below it.
        Block same;
        // Sent again with the same count, the record leaves selection 4 in place.
        ASSERT_TRUE(Whole(GuildInfoMsg(same, c.count)));
        EXPECT_EQ(g_iGuildSel, 4);
    }
}

TEST_F(SocialMessagesTest, GuildRecordCutIsRefusedAndNamesAreCut) {
    Block start;
    ASSERT_TRUE(Whole(GuildInfoMsg(start, 5)));
    Block cut;
    // One byte short, so the record keeps its five members and 1000 points.
    GuildInfoMsg(cut, 5, 2, 777).Cut(1);
    EXPECT_EQ(cut.Apply(), 0u);
    EXPECT_EQ(g_GuildInfo.m_wMemberCount, 5);
    EXPECT_EQ(g_GuildInfo.m_dwPoints, 1000u);
    // Member names filling their fields are cut.
    Block b;
    // One member, level 0 and 0 points, then thirty rows whose names fill their 16 bytes.
    b.Code(335).U16(1).U8(0).U8(0).U32(0);
    for (int i = 0; i < GUILD_MEMBERS; ++i) b.U8(0).U8(1).U8(2).U8(0).Text("ABCDEFGHIJKLMNOP");
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_STREQ(g_GuildInfo.m_aMembers[0].m_szName, "ABCDEFGHIJKLMNO");
    EXPECT_STREQ(g_GuildInfo.m_aMembers[GUILD_MEMBERS - 1].m_szName, "ABCDEFGHIJKLMNO");
}

TEST_F(SocialMessagesTest, GuildValuesOnlyInAGuild) {
    Block outside;
    // Message 339 with level 2 and 5000 points, applied before any guild exists. Its bytes are
    // consumed, but the record does not change.
    outside.Code(339).U8(2).U8(9).U8(9).U8(9).U32(5000);
    ASSERT_EQ(outside.Apply(), outside.size());
    EXPECT_EQ(g_GuildInfo.m_byLevel, 0);
    EXPECT_EQ(g_GuildInfo.m_dwPoints, 0u);
    Block join;
    ASSERT_TRUE(Whole(GuildInfoMsg(join, 3, 1, 10)));
    // The same block is applied again, now that the guild has three members.
    ASSERT_EQ(outside.Apply(), outside.size());
    EXPECT_EQ(g_GuildInfo.m_byLevel, 2);
    EXPECT_EQ(g_GuildInfo.m_dwPoints, 5000u);
    EXPECT_EQ(g_GuildInfo.m_wMemberCount, 3);
    Block cut;
    // One byte short, so the level set before is kept.
    cut.Code(339).U8(4).U8(0).U8(0).U8(0).U32(1).Cut(1);
    EXPECT_EQ(cut.Apply(), 0u);
    EXPECT_EQ(g_GuildInfo.m_byLevel, 2);
}

// More points than the level needs give more than 100 percent: only the gauge stops at full.
TEST_F(SocialMessagesTest, GuildLevelPercentIsThePointsOverTheLevelsThreshold) {
    // Worked from the cases: level 0 needs 1800000 points for 100 percent, level 1 needs 5040000,
    // level 2 15840000, level 3 34560000 and level 4 71280000. Levels 5 and 255 give 0 whatever
    // the points.
    const struct {
        BYTE level;
        DWORD points;
        double percent;
    } cases[] = {
        {0, 0, 0.0},
        {0, 900000, 50.0},
        {2, 7920000, 50.0},
        {4, 71280000, 100.0},
        {1, 5040001, 5040001.0 / 5040000.0 * 100.0},
        {0, 3600000, 200.0},
        {3, 0xFFFFFFFF, 4294967295.0 / 34560000.0 * 100.0},
        {5, 1000, 0.0},
        {255, 0xFFFFFFFF, 0.0},
    };
    for (const auto& c : cases) {
        g_GuildInfo.m_byLevel = c.level;
        g_GuildInfo.m_dwPoints = c.points;
        // GuildLevelPercent is given no arguments and is checked against the level and points
        // written into g_GuildInfo just before it.
        EXPECT_DOUBLE_EQ(GuildLevelPercent(), c.percent) << (int)c.level << " " << c.points;
    }
}

class GuildNoteTest : public SocialMessagesTest {
protected:
    void SetUp() override {
        SocialMessagesTest::SetUp();
        savedRenderer = g_pTextRenderer;
        // A fresh renderer is put in place for each note test, and the previous pointer is kept.
        renderer = new CTextRenderer(nullptr);
        // Init must return 1, or the test stops in SetUp.
        ASSERT_EQ(renderer->Init(), 1);
        g_pTextRenderer = renderer;
    }
    void TearDown() override {
        g_pTextRenderer = savedRenderer;
        // Deleted only after the saved pointer is back, so g_pTextRenderer never holds the freed
        // one.
        delete renderer;
        SocialMessagesTest::TearDown();
    }
    CTextRenderer* renderer = nullptr;
    CTextRenderer* savedRenderer = nullptr;
};

TEST_F(GuildNoteTest, NoteLinesAndScroll) {
    struct Case {
        std::string text;
        int lines;
        int maxFirstRow;
    } cases[] = {
        {std::string("Meet at dawn\nBring\nfood\nand rope!!!!!").substr(0, 40), 4, 0},
        {"1\n2\n3\n4\n5\n6", 6, 0},
        {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10", 10, 4},
    };
    // Worked: the cases fit six visible lines, with the rows-per-pixel value being the highest
    // first row over 57. Ten lines give 4 and 4/57, while four or six lines give 0.
    for (const Case& c : cases) {
        social.Clear();
        Block b;
        ASSERT_TRUE(Whole(GuildNote(b, c.text))) << c.text;
        EXPECT_EQ(std::string(g_szGuildNote), c.text);
        EXPECT_EQ(g_iGuildNoteLength, (int)c.text.size());
        EXPECT_EQ(g_iGuildNoteLines, c.lines) << c.text;
        ASSERT_EQ(social.lists.size(), 1u);
        EXPECT_EQ(social.lists[0].id, SOCIAL_WND_GUILD_NOTE);
        EXPECT_EQ(social.lists[0].scroll.m_iMaxFirstRow, c.maxFirstRow) << c.text;
        EXPECT_FLOAT_EQ(social.lists[0].scroll.m_fRowsPerPixel, c.maxFirstRow / 57.0f) << c.text;
        EXPECT_EQ(social.opened, std::vector<int>{SOCIAL_WND_GUILD_NOTE});
    }
    // A shorter note leaves nothing of the longer one.
    Block shorter;
    ASSERT_TRUE(Whole(GuildNote(shorter, "x")));
    // Byte 2 lies past the new terminator and must be zero too, so no byte of the earlier note
    // remains.
    EXPECT_EQ(g_szGuildNote[2], '\0');
}

TEST_F(GuildNoteTest, LongNoteKeepsItsFirstBytesAndIsConsumedWhole) {
    // One hundred bytes more than the note buffer holds.
    const std::string text(GUILD_NOTE_BYTES + 100, 'a');
    Block b;
    GuildNote(b, text);
    b.Code(313);
    ASSERT_EQ(b.Apply(), b.size());
    // The last byte of the buffer is kept for the terminator.
    EXPECT_EQ(g_iGuildNoteLength, GUILD_NOTE_BYTES - 1);
    EXPECT_EQ(g_szGuildNote[GUILD_NOTE_BYTES - 2], 'a');
    EXPECT_EQ(g_szGuildNote[GUILD_NOTE_BYTES - 1], '\0');
    // The message after it was read.
    EXPECT_EQ(social.opened.back(), SOCIAL_WND_PARTY);
}

TEST_F(GuildNoteTest, NoteBounds) {
    Block first;
    ASSERT_TRUE(Whole(GuildNote(first, "kept")));
    social.Clear();
    struct Case {
        const char* what;
        int count;
        size_t cut;
        // The game state the case is applied in. The cases cover a count of 10 for seven bytes, a
        // cut that leaves part of the four header bytes, and an early state.
        int state;
    } cases[] = {
        {"text shorter than its count", 10, 0, STATE_PLAY},
        {"header cut", -1, 9, STATE_PLAY},
        {"out of play", -1, 0, STATE_WORLD_ENTRY},
    };
    for (const Case& c : cases) {
        g_iGameState = c.state;
        Block b;
        // "abcdefg" is seven text bytes behind four header bytes. A cut of 9 leaves two of the
        // header bytes.
        GuildNote(b, "abcdefg", c.count).Cut(c.cut);
        EXPECT_EQ(b.Apply(), 0u) << c.what;
        EXPECT_STREQ(g_szGuildNote, "kept") << c.what;
        EXPECT_EQ(g_iGuildNoteLength, 4) << c.what;
        // A refused note opens no window, and the note "kept" stays.
        EXPECT_TRUE(social.opened.empty()) << c.what;
    }
}

// Without a listener the tables are still filled.
TEST_F(SocialMessagesTest, WithoutAListenerTheTablesAreFilled) {
    // The listener is detached for this test only; TearDown detaches it again anyway.
    SetSocialListener(nullptr);
    Block b;
    PartyList(b, 1, {{1, 1, 5, "Solo", 1, 1, 1, 1, 1, 1, 1}});
    // A refusal between the two lists must also be consumed with no listener present.
    b.Code(312);
    FriendList(b, Friends(0, 0));
    GuildInfoMsg(b, 2);
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(g_iPartyCount, 1);
    EXPECT_EQ(g_nFriends, 1);
    EXPECT_EQ(g_GuildInfo.m_wMemberCount, 2);
}

}  // namespace
