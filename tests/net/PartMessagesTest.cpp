// The own character's lists as the server sends them: the skill list (244), the equipment list
// (265) and the inventory list (266): what each stores, what it tells the interface, the world
// entry's parts they answer, and the lists that are refused with nothing of them applied.
#include <cstring>

#include "net/ItemMessages.h"
#include "tests/net/GameMessageFixture.h"
#include "ui/Listeners.h"
#include "ui/WindowManager.h"

namespace {

using gamemsgtest::Block;

// One row of the 244 list as these tests write it; Skills adds a 16-bit filler word after the
// flags, so each row is 8 bytes on the wire after the 4-byte count.
struct SkillRow {
    BYTE skill, base, level, max;
    WORD flags;
};

// One entry of the 265 and 266 lists; Items writes it as slot, a filler word, item, icon, kind,
// upgrade and count, 12 bytes each.
struct ItemEntry {
    WORD slot;
    WORD itemId, icon;
    BYTE kind, upgrade;
    WORD count;
};

// Records every listener call as one string in call order, so a test can compare the whole
// sequence, or check that a refused list made no call at all.
class RecordingLists : public OwnListListener {
public:
    // Window id, row count and shown rows; six skill rows in window 10 give "scroll 10 6 6".
    void ResetListScroll(int windowId, int n, int shownRows) override {
        calls.push_back("scroll " + std::to_string(windowId) + " " + std::to_string(n) + " " +
                        std::to_string(shownRows));
    }
    void RefreshShortcutBar(int shortcutClass) override {
        calls.push_back("shortcuts " + std::to_string(shortcutClass));
    }
    void SortInventorySlots() override { calls.push_back("sort"); }
    // Nothing here clears it; a test that applies several blocks within one fixture has to clear
    // it itself before each comparison.
    std::vector<std::string> calls;
};

class PartMessagesTest : public gamemsgtest::GameMessageTest {
protected:
    // Zeroes every table and counter the three lists and the world entry write, so each
    // expectation starts from a known value.
    void SetUp() override {
        GameMessageTest::SetUp();
        memset(g_aSkillList, 0, sizeof g_aSkillList);
        g_nSkillList = 0;
        // Each chosen level starts at 1, the lowest accepted level, so a test sets only the rows
        // it probes.
        for (int& level : g_aiSkillLevel) level = 1;
        memset(g_aInventory, 0, sizeof g_aInventory);
        memset(g_aEquipSlots, 0, sizeof g_aEquipSlots);
        memset(g_aiStatBase, 0, sizeof g_aiStatBase);
        memset(g_aiStat, 0, sizeof g_aiStat);
        g_iStatPoints = 0;
        g_iSkillPoints = 0;
        memset(g_aiWorldEntryPart, 0, sizeof g_aiWorldEntryPart);
        g_fLoadProgress = 0.0f;
        g_fLoadProgressTarget = 0.0f;
        g_iWorldEntryFrames = 0;
        // TearDown removes it again before the base teardown, so no pointer to this member stays
        // installed once the fixture goes.
        SetOwnListListener(&lists);
    }
    void TearDown() override {
        SetOwnListListener(nullptr);
        GameMessageTest::TearDown();
    }

    // Appends to the given block instead of making a new one, so several messages can follow one
    // another in one block; the filler is nonzero, so a read that took those two bytes into a
    // field would show.
    static Block& Skills(Block& b, const std::vector<SkillRow>& rows) {
        b.Code(244).U32((DWORD)rows.size());
        for (const SkillRow& r : rows) b.U8(r.skill).U8(r.base).U8(r.level).U8(r.max).U16(r.flags).U16(0xBEEF);
        return b;
    }
    // The header is the code, a 16-bit entry count and a 16-bit more flag: nonzero marks a piece
    // with more to follow, 0 the last piece of the list.
    static Block& Items(Block& b, DWORD code, WORD more, const std::vector<ItemEntry>& entries) {
        b.Code(code).U16((WORD)entries.size()).U16(more);
        for (const ItemEntry& e : entries)
            b.U16(e.slot).U16(0x5555).U16(e.itemId).U16(e.icon).U8(e.kind).U8(e.upgrade).U16(e.count);
        return b;
    }
    static void ExpectSlot(const InvSlot& s, WORD itemId, WORD icon, BYTE kind, BYTE upgrade, WORD count) {
        EXPECT_EQ(s.m_wItemId, itemId);
        EXPECT_EQ(s.m_wIcon, icon);
        EXPECT_EQ(s.m_byKind, kind);
        EXPECT_EQ(s.m_byUpgrade, upgrade);
        EXPECT_EQ(s.m_wCount, count);
    }
    // The world entry with part 1 answered and part 2 asked for.
    void EnteringAfterPartOne() {
        // Part states here are 0 untouched, 2 asked for and 3 answered, as the sequence test
        // traces.
        g_iGameState = STATE_WORLD_ENTRY;
        memset(g_aiWorldEntryPart, 0, sizeof g_aiWorldEntryPart);
        g_aiWorldEntryPart[0] = 3;
        g_aiWorldEntryPart[1] = 2;
        // Taking the skill list from this point moves the progress from 60 to 70 and the target
        // from 70 to 80.
        g_fLoadProgress = 60.0f;
        g_fLoadProgressTarget = 70.0f;
        g_iWorldEntryFrames = 40;
    }
    // Checks all four part states, the progress, its target and the frame count together, so a
    // refused list is shown to touch none of them.
    void ExpectEntry(int p1, int p2, int p3, int p4, float progress, float target, int frames) {
        EXPECT_EQ(g_aiWorldEntryPart[0], p1);
        EXPECT_EQ(g_aiWorldEntryPart[1], p2);
        EXPECT_EQ(g_aiWorldEntryPart[2], p3);
        EXPECT_EQ(g_aiWorldEntryPart[3], p4);
        EXPECT_EQ(g_fLoadProgress, progress);
        EXPECT_EQ(g_fLoadProgressTarget, target);
        EXPECT_EQ(g_iWorldEntryFrames, frames);
    }

    RecordingLists lists;
};

// ---- 244, the skill list ----

TEST_F(PartMessagesTest, TheSkillListReplacesTheRowsInOrderAndLeavesUnbelievedRowsEmpty) {
    // Rows 6 and 7 lie past the new count of 6, so their expected 0 shows that the rest of the
    // table is emptied, not merely written over.
    for (int i = 0; i < 8; ++i) g_aSkillList[i].m_bySkill = 99;  // a longer earlier list
    Block b;
    Skills(b, {{7, 2, 3, 9, 0x0004},
               {129, 1, 1, 5, 0},  // no such skill number
               {128, 1, 15, 15, 0},  // one row past the skill tables
               {5, 1, 0, 5, 0},    // level 0
               {6, 1, 16, 20, 0},  // level past 15
               {1, 0, 1, 1, 0x0001}});
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(g_nSkillList, 6);
    const SkillEntry& first = g_aSkillList[0];
    EXPECT_EQ(first.m_bySkill, 7);
    EXPECT_EQ(first.m_byBaseLevel, 2);
    EXPECT_EQ(first.m_byLevel, 3);
    EXPECT_EQ(first.m_byMaxLevel, 9);
    EXPECT_EQ(first.m_wFlags, 0x0004);
    // Rows 1 to 4 are refused and left empty, yet the count stays 6; the last row, skill 1 at base
    // 0, is taken.
    const BYTE expected[8] = {7, 0, 0, 0, 0, 1, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(g_aSkillList[i].m_bySkill, expected[i]) << "row " << i;
    // The level-0 row is emptied whole, so its level reads 0, not the 0 that came on the wire.
    EXPECT_EQ(g_aSkillList[3].m_byLevel, 0);
    EXPECT_EQ(g_aSkillList[5].m_wFlags, 0x0001);
    // The window's list starts again at its top, then the skill shortcuts are recounted.
    EXPECT_EQ(lists.calls, (std::vector<std::string>{"scroll 10 6 6", "shortcuts 10"}));
}

// Without flag 0x0040 the chosen level is the row's level; with it, a choice from 1 to the level
// stays, one above drops to the level, and one of 0 or below takes the level; the 0x0004 flag
// changes none of this.
TEST_F(PartMessagesTest, TheChosenLevelFollowsTheRowUnlessThePlayerChoosesItWithinTheLevel) {
    const struct {
        const char* what;
        WORD flags;
        int chosen;
        BYTE level;
        int expected;
    } cases[] = {
        {"fixed level, below", 0x0000, 3, 5, 5},
        {"fixed level, above", 0x0004, 9, 5, 5},
        {"chosen 3 within level 5 stays", 0x0040, 3, 5, 3},
        {"chosen 5 above level 4 drops to it", 0x0040, 5, 4, 4},
        {"chosen equal to the level stays", 0x0040, 4, 4, 4},
        {"no choice yet takes the level", 0x0040, 0, 6, 6},
        {"a bad saved choice takes the level", 0x0044, -3, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_aiSkillLevel[0] = c.chosen;
        g_aiSkillLevel[1] = 11;  // an empty row's choice is left alone
        Block b;
        // Skill 200 makes the second row empty, which is why its choice of 11 must be left alone.
        Skills(b, {{9, 1, c.level, 10, c.flags}, {200, 1, 1, 1, 0}});
        ASSERT_EQ(b.Apply(), b.size());
        EXPECT_EQ(g_aiSkillLevel[0], c.expected);
        EXPECT_EQ(g_aiSkillLevel[1], 11);
    }
}

// InstallInterfaceListeners replaces the recorder with the interface's listener, which the test
// removes at its end.
TEST_F(PartMessagesTest, TheSkillWindowScrollsOnlyPastSixRows) {
    // The interface's own listener, on the window state it keeps.
    InstallInterfaceListeners();
    WindowState& w = g_aWindowState[CnltSkill];
    w.m_iThumbRange = 113;
    const struct {
        int rows;
        int maxFirstRow;
        float rowsPerPixel;
    } cases[] = {{0, 0, 0.0f}, {6, 0, 0.0f}, {7, 1, 1.0f / 113.0f}, {50, 44, 44.0f / 113.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        // Stale values before each list; every reset ends a drag and returns the first row and the
        // thumb to 0.
        w.m_bThumbDrag = 1;
        w.m_iFirstRow = 3;
        w.m_iThumbPos = 40;
        w.m_iMaxFirstRow = 17;
        w.m_fRowsPerPixel = 9.0f;
        Block b;
        Skills(b, std::vector<SkillRow>(c.rows, SkillRow{3, 1, 1, 5, 0}));
        ASSERT_EQ(b.Apply(), b.size());
        EXPECT_EQ(w.m_bThumbDrag, 0);
        EXPECT_EQ(w.m_iFirstRow, 0);
        EXPECT_EQ(w.m_iThumbPos, 0);
        EXPECT_EQ(w.m_iMaxFirstRow, c.maxFirstRow);
        EXPECT_FLOAT_EQ(w.m_fRowsPerPixel, c.rowsPerPixel);
    }
    SetOwnListListener(nullptr);
}

TEST_F(PartMessagesTest, RaiseHintsFollowTheCostsAndTheFreePoints) {
    // Attributes: shown at 199 never; base 120 costs 5, base 150 costs 6, with 5 points.
    g_iStatPoints = 5;
    g_aiStat[0] = 199;
    g_aiStatBase[0] = 0;
    g_aiStat[1] = 120;
    g_aiStatBase[1] = 120;
    g_aiStat[2] = 150;
    g_aiStatBase[2] = 150;
    g_aiStat[3] = 198;
    g_aiStatBase[3] = 29;
    g_iSkillPoints = 3;
    Block b;
    Skills(b, {{4, 4, 4, 9, 0},      // base 4 costs 2
               {4, 5, 5, 9, 0},      // base 5 costs 3
               {4, 10, 10, 15, 0},   // base 10 costs 9999
               {4, 3, 3, 3, 0},      // learned to its maximum
               {128, 1, 1, 5, 0},    // past the skill tables: an empty row
               {4, 0, 1, 5, 0},      // not learned
               {4, 20, 15, 30, 0}}); // past the cost table
    // A skill list recomputes the attribute hints as well, from the attribute values and points
    // set above.
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(g_bStatUpHint, 1);
    const WORD statCosts[4] = {0, 5, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g_awStatUpCost[i], statCosts[i]) << "attribute " << i;
    EXPECT_EQ(g_bSkillUpHint, 1);
    const WORD skillCosts[8] = {2, 3, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(g_awSkillUpCost[i], skillCosts[i]) << "row " << i;

    // Only 9999 free points buy a skill past level 9; fewer points than any cost, no hint.
    g_iSkillPoints = 9999;
    // Called directly, the hints are recomputed from the list and points as they stand, without
    // any message.
    UpdateLevelUpHints();
    EXPECT_EQ(g_awSkillUpCost[2], 9999);
    g_iSkillPoints = 1;
    g_iStatPoints = 0;
    UpdateLevelUpHints();
    EXPECT_EQ(g_bSkillUpHint, 0);
    EXPECT_EQ(g_bStatUpHint, 0);
    // When the points buy nothing, every skill cost is cleared, not only those of the rows that
    // were offered before.
    for (WORD cost : g_awSkillUpCost) EXPECT_EQ(cost, 0);
}

TEST_F(PartMessagesTest, ASkillListPastItsRowsOrCutShortIsRefusedWholeInAnyState) {
    // A one-row list with a chosen level of 7 that a refused message must leave as it is.
    g_aSkillList[0].m_bySkill = 42;
    g_nSkillList = 1;
    g_aiSkillLevel[0] = 7;
    Block tooMany, rowCut, countCut, wraps, largest;
    Skills(tooMany, std::vector<SkillRow>(51, SkillRow{3, 1, 1, 5, 0}));
    Skills(rowCut, {{3, 1, 1, 5, 0}}).Cut(1);
    countCut.Code(244).U16(1);
    // 0x20000000 times 8 is 2 to the 32nd, so a length check done in 32 bits would see only the
    // 4-byte count.
    wraps.Code(244).U32(0x20000000u);  // 4 + 8n is 4 in 32 bits
    // A count of 0xFFFFFFFF with four bytes behind it, in the world entry state.
    largest.Code(244).U32(0xFFFFFFFFu).U32(0);
    const struct {
        const char* what;
        int state;
        const Block* block;
    } cases[] = {
        {"51 rows", STATE_PLAY, &tooMany},
        {"a row cut short", STATE_WORLD_ENTRY, &rowCut},
        {"the count cut short", STATE_PLAY, &countCut},
        {"a count whose size wraps", STATE_PLAY, &wraps},
        {"the largest count", STATE_WORLD_ENTRY, &largest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_iGameState = c.state;
        EXPECT_EQ(c.block->Apply(), 0u);
        EXPECT_EQ(g_aSkillList[0].m_bySkill, 42);
        EXPECT_EQ(g_nSkillList, 1);
        EXPECT_EQ(g_aiSkillLevel[0], 7);
        EXPECT_TRUE(lists.calls.empty());
        // Refused in the world entry state, the list answers no part and moves neither progress
        // nor frames.
        ExpectEntry(0, 0, 0, 0, 0.0f, 0.0f, 0);
    }
    // The longest list is taken, in a state other than play as well.
    g_iGameState = STATE_MAP_CHANGE;
    Block b;
    Skills(b, std::vector<SkillRow>(50, SkillRow{3, 1, 1, 5, 0}));
    EXPECT_EQ(b.Apply(), b.size());
    EXPECT_EQ(g_nSkillList, 50);
    EXPECT_EQ(g_aSkillList[49].m_bySkill, 3);
}

// ---- 265 and 266, the equipment and inventory lists ----

TEST_F(PartMessagesTest, TheEquipmentListCopiesEachEntryWholeIntoItsSlot) {
    // Slot 2 is named by the list and replaced; slot 6 is not named and must keep all five values.
    g_aEquipSlots[2] = InvSlot{11, 12, 13, 14, 15};
    g_aEquipSlots[6] = InvSlot{21, 22, 23, 24, 25};
    Block b;
    Items(b, 265, 0, {{0, 9999, 2001, 5, 3, 1}, {7, 400, 17, 2, 0, 2}, {2, 300, 4, 1, 0, 0}});
    ASSERT_EQ(b.Apply(), b.size());
    ExpectSlot(g_aEquipSlots[0], 9999, 2001, 5, 3, 1);
    ExpectSlot(g_aEquipSlots[7], 400, 17, 2, 0, 2);
    ExpectSlot(g_aEquipSlots[2], 300, 4, 1, 0, 0);  // a count of 0 is copied whole as well
    ExpectSlot(g_aEquipSlots[6], 21, 22, 23, 24, 25);
    EXPECT_TRUE(lists.calls.empty());  // the equipment window reads the table as it is
}

TEST_F(PartMessagesTest, TheInventoryListEmptiesByCountAndReplacesTheRest) {
    g_aInventory[4] = InvSlot{310, 77, 6, 2, 9};
    g_aInventory[5] = InvSlot{311, 78, 7, 0, 3};
    g_aInventory[29] = InvSlot{312, 79, 8, 1, 1};
    Block b;
    // The first entry has a count of 0, so only its count is taken; its item, icon, kind and
    // upgrade are dropped.
    Items(b, 266, 0, {{4, 9000, 5, 5, 5, 0}, {5, 1, 2001, 12, 4, 20}, {0, 0, 3, 1, 0, 1}});
    ASSERT_EQ(b.Apply(), b.size());
    ExpectSlot(g_aInventory[4], 310, 77, 6, 2, 0);  // emptied: item and icon stay
    ExpectSlot(g_aInventory[5], 1, 2001, 12, 4, 20);
    ExpectSlot(g_aInventory[0], 0, 3, 1, 0, 1);
    ExpectSlot(g_aInventory[29], 312, 79, 8, 1, 1);  // not named, kept
}

TEST_F(PartMessagesTest, PiecesChangeTheSlotsAndOnlyTheLastOneSortsAndRecounts) {
    Block first;
    // A piece with the more flag set: its slots change, but no sort and no shortcut recount
    // follow.
    Items(first, 266, 1, {{3, 50, 6, 2, 0, 4}});
    ASSERT_EQ(first.Apply(), first.size());
    ExpectSlot(g_aInventory[3], 50, 6, 2, 0, 4);
    EXPECT_TRUE(lists.calls.empty());
    Block last;
    // A last piece even with no entries brings the sort, then the recount of shortcut class 8.
    Items(last, 266, 0, {});
    ASSERT_EQ(last.Apply(), last.size());
    EXPECT_EQ(lists.calls, (std::vector<std::string>{"sort", "shortcuts 8"}));
}

TEST_F(PartMessagesTest, ItemListsPastTheirTablesAreRefusedWithNothingApplied) {
    const struct {
        const char* what;
        DWORD code;
        std::vector<ItemEntry> entries;
        size_t cut;
    } cases[] = {
        {"equipment, 8 entries", 265, std::vector<ItemEntry>(8, ItemEntry{1, 5, 5, 1, 0, 1}), 0},
        {"equipment slot 8", 265, {{0, 5, 5, 1, 0, 1}, {8, 5, 5, 1, 0, 1}}, 0},
        {"equipment cut short", 265, {{0, 5, 5, 1, 0, 1}}, 1},
        {"inventory, 31 entries", 266, std::vector<ItemEntry>(31, ItemEntry{1, 5, 5, 1, 0, 1}), 0},
        {"inventory slot 30 after a good one", 266, {{0, 5, 5, 1, 0, 1}, {30, 5, 5, 1, 0, 1}}, 0},
        {"inventory slot 65535", 266, {{65535, 5, 5, 1, 0, 1}}, 0},
        {"inventory cut short", 266, {{0, 5, 5, 1, 0, 1}}, 1},
        {"inventory header cut short", 266, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        memset(g_aInventory, 0, sizeof g_aInventory);
        memset(g_aEquipSlots, 0, sizeof g_aEquipSlots);
        // Parts 1 to 3 answered and part 4 asked for, so a wrongly taken list would show as a
        // changed part or progress.
        EnteringAfterPartOne();
        g_aiWorldEntryPart[1] = 3;
        g_aiWorldEntryPart[2] = 3;
        g_aiWorldEntryPart[3] = 2;
        Block b;
        Items(b, c.code, 0, c.entries).Cut(c.cut);
        EXPECT_EQ(b.Apply(), 0u);
        // Even the good first entry before a bad slot is not applied: a list is checked whole
        // before any slot changes.
        for (const InvSlot& s : g_aInventory) EXPECT_EQ(s.m_wItemId, 0);
        for (const InvSlot& s : g_aEquipSlots) EXPECT_EQ(s.m_wItemId, 0);
        EXPECT_TRUE(lists.calls.empty());
        ExpectEntry(3, 3, 3, 2, 60.0f, 70.0f, 40);
    }
    // The bounds themselves are taken: seven equipment entries up to slot 7, thirty inventory
    // entries up to slot 29, item 9999, items past the item tables (kept as they came, shown
    // without a name), and an emptied slot whose stale item number is past the table.
    g_iGameState = STATE_PLAY;
    Block b;
    std::vector<ItemEntry> equipment, inventory;
    // Equipment slots 1 to 7 with item 9999; the third entry is then given item 65535.
    for (WORD i = 0; i < 7; ++i) equipment.push_back({(WORD)(i + 1), 9999, 1, 1, 0, 1});
    // Inventory slots 0 to 29; slot 0 has a count of 0, so its item 60000 is never stored and the
    // slot keeps item 0.
    for (WORD i = 0; i < 30; ++i) inventory.push_back({i, (WORD)(i + 1), 1, 1, 0, (WORD)(i == 0 ? 0 : 1)});
    inventory[0].itemId = 60000;
    inventory[5].itemId = 10000;
    equipment[2].itemId = 65535;
    Items(b, 265, 0, equipment);
    Items(b, 266, 0, inventory);
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(g_aEquipSlots[7].m_wItemId, 9999);
    EXPECT_EQ(g_aInventory[29].m_wItemId, 30);
    EXPECT_EQ(g_aEquipSlots[3].m_wItemId, 65535);
    EXPECT_EQ(g_aInventory[5].m_wItemId, 10000);
    EXPECT_EQ(g_aInventory[5].m_wCount, 1);
    EXPECT_EQ(g_aInventory[0].m_wItemId, 0);  // an emptied slot takes only the count
}

// ---- the world entry's parts 2 to 4 ----

TEST_F(PartMessagesTest, TheThreeListsAnswerThePartsInTurnWhileEnteringTheWorld) {
    // The skill list answers part 2 and asks for part 3, moving progress 60 to 70 and target 70 to
    // 80.
    EnteringAfterPartOne();
    Block skills;
    Skills(skills, {{3, 1, 1, 5, 0}});
    ASSERT_EQ(skills.Apply(), skills.size());
    ExpectEntry(3, 3, 2, 0, 70.0f, 80.0f, 40);

    g_iWorldEntryFrames = 55;
    Block piece;
    Items(piece, 265, 1, {{0, 5, 5, 1, 0, 1}});
    ASSERT_EQ(piece.Apply(), piece.size());
    // Only the final equipment piece answers part 3; it asks for part 4, sets progress 80 and
    // target 95, and puts the frame count back to 40 from 55.
    ExpectEntry(3, 3, 2, 0, 70.0f, 80.0f, 55);  // more to follow: the part is not answered yet
    Block equipment;
    Items(equipment, 265, 0, {});
    ASSERT_EQ(equipment.Apply(), equipment.size());
    ExpectEntry(3, 3, 3, 2, 80.0f, 95.0f, 40);

    Block inventoryPiece;
    Items(inventoryPiece, 266, 1, {{0, 5, 5, 1, 0, 1}});
    ASSERT_EQ(inventoryPiece.Apply(), inventoryPiece.size());
    // An inventory piece with more to follow changes no part either.
    ExpectEntry(3, 3, 3, 2, 80.0f, 95.0f, 40);
    Block inventory;
    Items(inventory, 266, 0, {{1, 6, 5, 1, 0, 1}});
    ASSERT_EQ(inventory.Apply(), inventory.size());
    // The last inventory piece answers part 4, sets progress 99 and target 100, and clears the
    // frame count.
    ExpectEntry(3, 3, 3, 3, 99.0f, 100.0f, 0);
}

// The same block is applied in three states; calls are cleared first because the fixture is reused
// across the loop.
TEST_F(PartMessagesTest, AllThreeInOneBlockAreWalkedThroughAndOutsideTheEntryTouchNoPart) {
    const int states[] = {STATE_WORLD_ENTRY, STATE_PLAY, STATE_MAP_CHANGE};
    for (int state : states) {
        SCOPED_TRACE(state);
        lists.calls.clear();
        EnteringAfterPartOne();
        g_iGameState = state;
        Block b;
        Skills(b, {{3, 1, 1, 5, 0}, {4, 1, 2, 5, 0}});
        Items(b, 265, 0, {{3, 7, 8, 1, 0, 1}});
        Items(b, 266, 0, {{9, 10, 11, 1, 0, 1}});
        // Code 201 after the three lists shows that the walk reaches a message placed behind them.
        b.Code(201);  // the walk goes on past the three
        g_iNetIdleFrames = 12;
        ASSERT_EQ(b.Apply(), b.size());
        // Applying the block clears the idle frame count.
        EXPECT_EQ(g_iNetIdleFrames, 0);
        EXPECT_EQ(g_aSkillList[1].m_byLevel, 2);
        EXPECT_EQ(g_aEquipSlots[3].m_wItemId, 7);
        EXPECT_EQ(g_aInventory[9].m_wIcon, 11);
        // The listener calls are the same in every state; only the world entry parts depend on the
        // state.
        EXPECT_EQ(lists.calls, (std::vector<std::string>{"scroll 10 2 6", "shortcuts 10", "sort", "shortcuts 8"}));
        if (state == STATE_WORLD_ENTRY) {
            ExpectEntry(3, 3, 3, 3, 99.0f, 100.0f, 0);
        } else {
            // Outside the world entry the parts, the progress and the frames stay as
            // EnteringAfterPartOne left them.
            ExpectEntry(3, 2, 0, 0, 60.0f, 70.0f, 40);
        }
    }
}

}  // namespace
