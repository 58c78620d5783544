// The bank and shop messages: the banks opened, closed and listed (in several pieces, with slots
// past the table and unknown items skipped), the buy and sell lists with the shop windows they
// close and the list scroll they reset, and another player's personal item and summon shops,
// each fed inside a block with the bounds that refuse a message before it writes anything.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "net/GameMessages.h"
#include "net/ShopMessages.h"
#include "tests/net/ShopMessageFixture.h"
#include "ui/Listeners.h"
#include "ui/WindowManager.h"
#include "world/DataTables.h"

namespace {

using gamemsgtest::Block;
using shopmsgtest::Item;
using shopmsgtest::SameSlot;
using Calls = std::vector<std::string>;

// Gives the tests in this file their own name on the shop fixture, so each one starts with the
// shop tables emptied and the recording listener installed, and ends with both undone.
class ShopMessagesTest : public shopmsgtest::ShopMessageTest {};

// One bank row as it goes on the wire: the slot it names and the item to put there.
struct BankEntry {
    WORD slot;
    InvSlot item;
};

// 272 or 275 with its entries (count as given when not -1).
Block& BankList(Block& b, DWORD code, WORD capacity, const std::vector<BankEntry>& entries, int count = -1) {
    // The header is the row count, then the capacity. With count at -1 the count matches the
    // entries that follow; any other value lets a test claim more rows than the block holds.
    b.Code(code).U16((WORD)(count < 0 ? entries.size() : count)).U16(capacity);
    for (const BankEntry& e : entries) {
        // Each entry is 12 bytes: slot, a u16 of 0xEEEE, then item id, icon, kind, upgrade and
        // count. The 0xEEEE is never read back, since the slots are compared with the item alone.
        b.U16(e.slot).U16(0xEEEE).U16(e.item.m_wItemId).U16(e.item.m_wIcon).U8(e.item.m_byKind);
        b.U8(e.item.m_byUpgrade).U16(e.item.m_wCount);
    }
    return b;
}

// The row is zeroed first so that its padding is zero too. The tests compare whole rows with
// memcmp against g_aShopList, and stray bytes would fail that compare.
ShopListEntry ShopRow(WORD item, WORD icon, WORD have, WORD count, DWORD price) {
    ShopListEntry e;
    memset(&e, 0, sizeof e);
    e.m_wItemId = item;
    e.m_wHave = have;
    e.m_wCount = count;
    e.m_wIcon = icon;
    // Step, upgrade and the 0x5A byte are fixed, so a memcmp also shows that these fields are
    // copied as they came.
    e.m_wStep = 10;
    e.m_byUpgrade = 2;
    e.m_byUnused = 0x5A;
    e.m_dwPrice = price;
    // The sell price is half the price, truncated; for example, 3000 gives 1500.
    e.m_dwSellPrice = price / 2;
    return e;
}

// Row i has item 100+i, icon 5+i, have i, count 0 and price 1000*(i+1). Row 3, for example, is
// item 103 at 4000 with a sell price of 2000, which is the item later expected in g_aShopList[3].
std::vector<ShopListEntry> ShopRows(int n) {
    std::vector<ShopListEntry> rows;
    for (int i = 0; i < n; ++i) rows.push_back(ShopRow((WORD)(100 + i), (WORD)(5 + i), (WORD)i, 0, 1000u * (i + 1)));
    return rows;
}

// 290 to 292 with their rows, the second u16 as given (count as given when not -1).
Block& ShopList(Block& b, DWORD code, const std::vector<ShopListEntry>& rows, WORD second = 0, int count = -1) {
    // The header is the count and then a second u16. The personal list (292) takes that u16 as the
    // seller, as with 0x1234 below, while the buy and sell lists leave the seller at 0 even when
    // it is 0xBEEF.
    b.Code(code).U16((WORD)(count < 0 ? rows.size() : count)).U16(second);
    for (const ShopListEntry& e : rows) {
        // Each row is 20 bytes: five u16, two u8 and two u32, in the field order of ShopListEntry.
        b.U16(e.m_wItemId).U16(e.m_wHave).U16(e.m_wCount).U16(e.m_wIcon).U16(e.m_wStep).U8(e.m_byUpgrade);
        b.U8(e.m_byUnused).U32(e.m_dwPrice).U32(e.m_dwSellPrice);
    }
    return b;
}

// One summon shop row as it is sent. The chosen flag goes out as given, but the tests expect it to
// come back as 0.
struct SummonOffer {
    WORD id;
    BYTE offered;
    BYTE chosen;
    BYTE icon;
    BYTE level;
    BYTE colour;
    DWORD price;
    std::string name;
};

Block& SummonShop(Block& b, const std::vector<SummonOffer>& rows, WORD seller, int count = -1) {
    // Summon shop message 293: the row count, then the seller's number.
    b.Code(293).U16((WORD)(count < 0 ? rows.size() : count)).U16(seller);
    for (const SummonOffer& r : rows) {
        // The byte 0x77 after the offered flag has no field in the offer, and no expectation reads
        // it back.
        b.U16(r.id).U8(r.offered).U8(0x77).U8(r.chosen).U8(r.icon).U8(r.level).U8(r.colour).U32(r.price);
        // The name goes in a fixed 16-byte field. A 16-character name fills it completely and is
        // read back cut to 15 characters.
        b.Field(r.name, 16);
    }
    return b;
}

// The listener's record of a kind-0 chat line whose text is the given catalogue line.
std::string NoticeCall(int line) { return std::string("chat 0 ") + CatalogueLine(line); }

TEST_F(ShopMessagesTest, BankOpenedAndClosedDriveTheirWindowsAndAskForTheList) {
    Block opened;
    opened.Code(270);
    // Apply returns how much of the block was taken. Equal to size means every message was
    // accepted, and 0 means the first message was refused.
    ASSERT_EQ(opened.Apply(), opened.size());
    EXPECT_EQ(shop.calls, (Calls{"open 8", "open 33"}));
    EXPECT_EQ(g_bBankListWanted, 1);
    EXPECT_EQ(g_bGuildBankListWanted, 0);

    shop.calls.clear();
    Block guild;
    guild.Code(273);
    ASSERT_EQ(guild.Apply(), guild.size());
    // The guild bank opens window 34 instead of 33, adds a notice line, and asks for the guild
    // list rather than the bank list.
    EXPECT_EQ(shop.calls, (Calls{"open 8", "open 34", NoticeCall(361)}));
    EXPECT_EQ(g_bGuildBankListWanted, 1);

    // Closing keeps the tables.
    g_aBankSlots[3] = Item(7, 7, 2);
    g_aGuildBankSlots[4] = Item(8, 8, 3);
    shop.calls.clear();
    Block closed;
    // Both close codes sit in one block and are applied in order, which is why the closes are
    // recorded as 33 then 34.
    closed.Code(271).Code(274);
    ASSERT_EQ(closed.Apply(), closed.size());
    EXPECT_EQ(shop.calls, (Calls{"close 33", "close 34"}));
    EXPECT_TRUE(SameSlot(g_aBankSlots[3], Item(7, 7, 2)));
    EXPECT_TRUE(SameSlot(g_aGuildBankSlots[4], Item(8, 8, 3)));
}

// The used list is rebuilt from every row with a nonzero count. Here that is slots 0, 2, 5, 6, 7,
// 8, 12 and 30: slot 9 drops out because its count is now 0, and slots 50 and 0xFFFF are never
// written.
TEST_F(ShopMessagesTest, BankListReplacesNamedRowsAndRebuildsTheUsedList) {
    // Rows the list does not name are kept, so a list may come in pieces.
    g_aBankSlots[2] = Item(40, 40, 1);
    g_aBankSlots[9] = Item(41, 41, 5);
    // Slot 12 is taken even though the capacity is 10 at that point, so rows are bounded by the
    // table's size and not by the capacity.
    g_wBankCapacity = 10;
    Block b;
    BankList(b, 272, 30,
             {{12, Item(500, 2100, 3, 2, 4)},
              {9, Item(41, 41, 0)},             // count 0 empties the row
              {50, Item(60, 60, 9)},            // past the table: skipped
              {0xFFFF, Item(61, 61, 9)},        // far past it
              {5, Item(ITEM_ROWS, 1, 1)},       // an item the tables do not know: kept as it came
              {8, Item(65535, 1, 3)},
              {6, Item(62, ITEM_ICON_CELLS, 1)},  // an icon without a picture: kept as it came
              {7, Item(63, 65535, 2)},
              {0, Item(9999, 1, 1)}});
    // A second piece in the same block. Its capacity of 31 replaces the 30 of the first piece,
    // because the last list's capacity wins.
    BankList(b, 272, 31, {{30, Item(70, 70, 7)}});
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(g_wBankCapacity, 31);
    EXPECT_TRUE(SameSlot(g_aBankSlots[12], Item(500, 2100, 3, 2, 4)));
    EXPECT_TRUE(SameSlot(g_aBankSlots[9], Item(41, 41, 0)));
    EXPECT_TRUE(SameSlot(g_aBankSlots[2], Item(40, 40, 1)));
    EXPECT_TRUE(SameSlot(g_aBankSlots[30], Item(70, 70, 7)));
    EXPECT_TRUE(SameSlot(g_aBankSlots[5], Item(ITEM_ROWS, 1, 1)));
    EXPECT_TRUE(SameSlot(g_aBankSlots[8], Item(65535, 1, 3)));
    EXPECT_TRUE(SameSlot(g_aBankSlots[6], Item(62, ITEM_ICON_CELLS, 1)));
    EXPECT_TRUE(SameSlot(g_aBankSlots[7], Item(63, 65535, 2)));
    EXPECT_EQ(g_wBankUsedCount, 8);
    // The used slots come out in ascending slot order, whatever order the entries arrived in.
    EXPECT_EQ(std::vector<int>(g_aiBankUsedSlots, g_aiBankUsedSlots + 8), (std::vector<int>{0, 2, 5, 6, 7, 8, 12, 30}));
    EXPECT_TRUE(shop.calls.empty());
    // The guild bank's tables are not touched.
    EXPECT_EQ(g_wGuildBankUsedCount, 0);
    for (const InvSlot& s : g_aGuildBankSlots) EXPECT_EQ(s.m_wCount, 0);
}

TEST_F(ShopMessagesTest, EmptyBankListSetsTheCapacityAndRecountsTheRows) {
    g_aBankSlots[49] = Item(1, 1, 1);
    g_aBankSlots[0] = Item(2, 2, 2);
    // The stale 17 is not kept or added to. The count is rebuilt from the two filled rows, 0 and
    // 49, even though no entries arrived.
    g_wBankUsedCount = 17;  // stale
    Block b;
    BankList(b, 272, 45, {});
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(g_wBankCapacity, 45);
    EXPECT_EQ(g_wBankUsedCount, 2);
    EXPECT_EQ(g_aiBankUsedSlots[0], 0);
    EXPECT_EQ(g_aiBankUsedSlots[1], 49);
}

// The guild list ignores the capacity of 99 and skips slot 50, as the bank list does. Its used
// slots are 1 and 49, in ascending order.
TEST_F(ShopMessagesTest, GuildBankListFillsTheGuildRowsAndIgnoresTheCapacity) {
    g_wBankCapacity = 20;
    Block b;
    BankList(b, 275, 99, {{49, Item(3, 3, 3)}, {1, Item(4, 4, 4)}, {50, Item(5, 5, 5)}});
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(g_wBankCapacity, 20);
    EXPECT_TRUE(SameSlot(g_aGuildBankSlots[49], Item(3, 3, 3)));
    EXPECT_TRUE(SameSlot(g_aGuildBankSlots[1], Item(4, 4, 4)));
    EXPECT_EQ(g_wGuildBankUsedCount, 2);
    EXPECT_EQ(g_aiGuildBankUsedSlots[0], 1);
    EXPECT_EQ(g_aiGuildBankUsedSlots[1], 49);
    EXPECT_EQ(g_wBankUsedCount, 0);
    for (const InvSlot& s : g_aBankSlots) EXPECT_EQ(s.m_wCount, 0);
}

TEST_F(ShopMessagesTest, BankListsThatDoNotFitWriteNothing) {
    struct Case {
        const char* what;
        DWORD code;
        int count;
        size_t cut;
    };
    // Each case is one list with a single entry at slot 4, cut or given a count too large. A
    // refused list must write nothing at all: not the capacity, not the slot, and not either used
    // count.
    const Case cases[] = {
        {"header cut short", 272, -1, 11},
        {"last entry cut short", 272, -1, 1},
        {"count past the entries", 272, 3, 0},
        {"count far past the block", 272, 0xFFFF, 0},
        {"guild header cut short", 275, -1, 11},
        {"guild entry cut short", 275, -1, 1},
        {"guild count past the entries", 275, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These values are preset before each case, so any write by a refused list would show up.
        g_wBankCapacity = 7;
        g_wBankUsedCount = 0;
        g_wGuildBankUsedCount = 0;
        Block b;
        BankList(b, c.code, 40, {{4, Item(9, 9, 9)}}, c.count).Cut(c.cut);
        EXPECT_EQ(b.Apply(), 0u);  // refused: the pass ends
        EXPECT_EQ(g_wBankCapacity, 7);
        EXPECT_EQ(g_aBankSlots[4].m_wCount, 0);
        EXPECT_EQ(g_aGuildBankSlots[4].m_wCount, 0);
        EXPECT_EQ(g_wBankUsedCount, 0);
        EXPECT_EQ(g_wGuildBankUsedCount, 0);
    }
}

TEST_F(ShopMessagesTest, BankListsAreTakenInEveryStateAndTheOtherBankMessagesOnlyInPlay) {
    // The bare numbers are game states from the program's own tables. In each one, the open and
    // close bank messages are refused while the two list messages are accepted.
    const int states[] = {STATE_WORLD_ENTRY, 61, 63, 50};
    for (int state : states) {
        SCOPED_TRACE(state);
        g_iGameState = state;
        shop.calls.clear();
        g_bBankListWanted = 0;
        g_bGuildBankListWanted = 0;
        for (DWORD code : {270u, 271u, 273u, 274u}) {
            Block b;
            b.Code(code);
            // The block holds a single code, so the result 0 shows that this code alone was
            // refused.
            EXPECT_EQ(b.Apply(), 0u) << code;
        }
        EXPECT_TRUE(shop.calls.empty());
        EXPECT_EQ(g_bBankListWanted, 0);
        EXPECT_EQ(g_bGuildBankListWanted, 0);
        Block lists;
        BankList(lists, 272, 12, {{1, Item(2, 2, 2)}});
        BankList(lists, 275, 0, {{3, Item(2, 2, 2)}});
        ASSERT_EQ(lists.Apply(), lists.size());
        EXPECT_EQ(g_wBankCapacity, 12);
        EXPECT_EQ(g_aBankSlots[1].m_wCount, 2);
        EXPECT_EQ(g_aGuildBankSlots[3].m_wCount, 2);
        // The fixture only clears the tables between tests, so each state here starts from empty
        // tables by hand.
        shopmsgtest::ClearShopTables();
    }
}

TEST_F(ShopMessagesTest, BuyAndSellListsCloseEveryShopWindowAndShowTheirRows) {
    const struct {
        DWORD code;
        int window;
    } cases[] = {{290, 17}, {291, 18}};
    // Message 290 shows window 17 and message 291 shows window 18. Both close all four shop
    // windows first, then reset the list scroll with 6 rows and 5 shown, then open their own
    // window.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        shopmsgtest::ClearShopTables();
        // Rows past the new list keep their stale contents (never shown).
        g_aShopList[7] = ShopRow(77, 77, 1, 1, 1);
        // A stale total is set here so the test can show that a new list resets it to 0.
        g_iShopListTotal = 5000;
        shop.calls.clear();
        const std::vector<ShopListEntry> rows = ShopRows(6);
        Block b;
        ShopList(b, c.code, rows, 0xBEEF);
        ASSERT_EQ(b.Apply(), b.size());
        const std::string w = std::to_string(c.window);
        EXPECT_EQ(shop.calls, (Calls{"close 17", "close 18", "close 40", "close 41", "scroll " + w + " 6 5", "open " + w}));
        EXPECT_EQ(g_iShopListCount, 6);
        EXPECT_EQ(g_iShopListTotal, 0);
        EXPECT_EQ(g_iPersonalShopSeller, 0);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(memcmp(&g_aShopList[i], &rows[i], sizeof rows[i]), 0) << i;
        EXPECT_EQ(g_aShopList[7].m_wItemId, 77);
    }
}

// The 33-row cases are one row past what the lists take: the full-list test takes SHOP_LIST_ROWS
// rows, and the scroll test takes 32.
TEST_F(ShopMessagesTest, ShopListsRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        DWORD code;
        int state;
        std::vector<ShopListEntry> rows;
        int count;
        size_t cut;
    };
    const Case cases[] = {
        {"buy list of 33", 290, STATE_PLAY, ShopRows(33), -1, 0},
        {"sell list of 33", 291, STATE_PLAY, ShopRows(33), -1, 0},
        {"personal list of 33", 292, STATE_PLAY, ShopRows(33), -1, 0},
        {"count past the rows", 290, STATE_PLAY, ShopRows(2), 3, 0},
        {"last row cut short", 291, STATE_PLAY, ShopRows(2), -1, 1},
        {"header cut short", 290, STATE_PLAY, {}, -1, 1},
        {"personal row cut short", 292, STATE_PLAY, ShopRows(2), -1, 1},
        {"buy list out of play", 290, STATE_WORLD_ENTRY, ShopRows(2), -1, 0},
        {"sell list while leaving", 291, 61, ShopRows(2), -1, 0},
        {"personal list out of play", 292, 63, ShopRows(2), -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_iGameState = c.state;
        shop.calls.clear();
        // Nonzero count, total and seller values, and a zeroed table, make any write by a refused
        // list visible.
        g_iShopListCount = 4;
        g_iShopListTotal = 900;
        g_iPersonalShopSeller = 12;
        memset(g_aShopList, 0, sizeof g_aShopList);
        Block b;
        ShopList(b, c.code, c.rows, 55, c.count).Cut(c.cut);
        EXPECT_EQ(b.Apply(), 0u);
        EXPECT_EQ(g_iShopListCount, 4);
        EXPECT_EQ(g_iShopListTotal, 900);
        EXPECT_EQ(g_iPersonalShopSeller, 12);
        for (const ShopListEntry& e : g_aShopList) EXPECT_EQ(e.m_wItemId, 0);
        // The NPC lists close the shop windows even when refused; the personal shop does nothing.
        if (c.code == 292) {
            EXPECT_TRUE(shop.calls.empty());
        } else {
            EXPECT_EQ(shop.calls, (Calls{"close 17", "close 18", "close 40", "close 41"}));
        }
    }
}

TEST_F(ShopMessagesTest, FullShopListIsTaken) {
    Block b;
    // ShopRows gives the last row item 100+SHOP_LIST_ROWS-1, so checking that one field shows
    // every row was copied.
    ShopList(b, 290, ShopRows(SHOP_LIST_ROWS));
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(g_iShopListCount, SHOP_LIST_ROWS);
    EXPECT_EQ(g_aShopList[SHOP_LIST_ROWS - 1].m_wItemId, 100 + SHOP_LIST_ROWS - 1);
    // An empty list is a list too.
    Block empty;
    ShopList(empty, 291, {});
    ASSERT_EQ(empty.Apply(), empty.size());
    EXPECT_EQ(g_iShopListCount, 0);
}

TEST_F(ShopMessagesTest, TheShopMenusScrollOnlyPastFiveRows) {
    // The interface's own listener, on the window state it keeps.
    InstallInterfaceListeners();
    ASSERT_NE(GetShopListener(), nullptr);
    WindowState& w = g_aWindowState[CnltBuyMenu];
    w.m_iThumbRange = 84;
    const struct {
        int n;
        int maxFirstRow;
        float rowsPerPixel;
    } cases[] = {{0, 0, 0.0f}, {2, 0, 0.0f}, {5, 0, 0.0f}, {6, 1, 1.0f / 84.0f}, {32, 27, 27.0f / 84.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        // The drag flag, first row and thumb position are set to nonzero values, so each new list
        // must be seen clearing them.
        w.m_bThumbDrag = 1;
        w.m_iFirstRow = 3;
        w.m_iThumbPos = 40;
        Block b;
        ShopList(b, 290, ShopRows(c.n));
        ASSERT_EQ(b.Apply(), b.size());
        EXPECT_EQ(w.m_bThumbDrag, 0);
        EXPECT_EQ(w.m_iFirstRow, 0);
        EXPECT_EQ(w.m_iThumbPos, 0);
        EXPECT_EQ(w.m_iMaxFirstRow, c.maxFirstRow);
        EXPECT_FLOAT_EQ(w.m_fRowsPerPixel, c.rowsPerPixel);
        EXPECT_EQ(w.m_bOpen, 1);
    }
    // A buy list while the sell menu is open: the sell menu closes.
    OpenWindow(CnltSellMenu);
    ASSERT_EQ(g_aWindowState[CnltSellMenu].m_bOpen, 1);
    Block b;
    ShopList(b, 290, ShopRows(3));
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(g_aWindowState[CnltSellMenu].m_bOpen, 0);
    EXPECT_EQ(w.m_bOpen, 1);
    // This closes the buy menu the lists opened, and the next line puts the fixture's recording
    // listener back in place of the interface's.
    CloseWindow(CnltBuyMenu);
    SetShopListener(&shop);
}

TEST_F(ShopMessagesTest, PersonalItemShopNamesItsSellerAndOpensItsWindow) {
    g_iShopListTotal = 300;
    const std::vector<ShopListEntry> rows = ShopRows(3);
    Block b;
    ShopList(b, 292, rows, 0x1234);
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(g_iPersonalShopSeller, 0x1234);
    EXPECT_EQ(g_iShopListCount, 3);
    EXPECT_EQ(g_iShopListTotal, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(memcmp(&g_aShopList[i], &rows[i], sizeof rows[i]), 0) << i;
    // The personal shop shows window 40 from the top and opens it between its closes. It does not
    // reset the list scroll as the buy and sell lists do.
    EXPECT_EQ(shop.calls, (Calls{"top 40", "close 17", "close 18", "open 40", "close 41"}));
}

TEST_F(ShopMessagesTest, PersonalSummonShopTakesItsRowsWithNothingChosen) {
    g_iSummonShopTotal = 700;
    Block b;
    SummonShop(b,
               {{11, 1, 1, 4, 3, 9, 1500, "Wolf"},
                {12, 0, 1, 200, 0, 200, 0, "hidden"},  // a hidden row may hold anything
                {13, 1, 0, 0, 0, 0, 20, "SixteenCharsName"}},
               0x0102);
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(g_iPersonalShopSeller, 0x0102);
    EXPECT_EQ(g_iSummonShopCount, 3);
    // A new summon list resets the stale total of 700 to 0.
    EXPECT_EQ(g_iSummonShopTotal, 0);
    const SummonShopEntry& wolf = g_aSummonShopList[0];
    EXPECT_EQ(wolf.m_wSummonId, 11);
    EXPECT_EQ(wolf.m_bOffered, 1);
    EXPECT_EQ(wolf.m_byIcon, 4);
    EXPECT_EQ(wolf.m_byLevel, 3);
    EXPECT_EQ(wolf.m_byColour, 9);
    EXPECT_EQ(wolf.m_dwPrice, 1500u);
    EXPECT_STREQ(wolf.m_szName, "Wolf");
    // The player has chosen nothing yet, whatever the list says.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g_aSummonShopList[i].m_bChosen, 0) << i;
    // A name filling its field is cut inside it.
    EXPECT_EQ(std::string(g_aSummonShopList[2].m_szName), "SixteenCharsNam");
    // The offered flags are copied into their own table: 1, 0 and 1 for the three rows sent, and
    // zero for the rest of the eight.
    EXPECT_EQ(std::vector<BYTE>(g_abSummonShopOffered, g_abSummonShopOffered + SUMMON_SHOP_ROWS),
              (std::vector<BYTE>{1, 0, 1, 0, 0, 0, 0, 0}));
    // The summon shop shows window 41 from the top, closes the other three shop windows, then
    // opens 41.
    EXPECT_EQ(shop.calls, (Calls{"top 41", "close 17", "close 18", "close 40", "open 41"}));
}

TEST_F(ShopMessagesTest, ShopRowsOfUnknownItemsOrWithoutPicturesAreTakenAsTheyCame) {
    // An icon cell past the icon table (either sheet), or a summon icon past the five, is only
    // not drawn; an item number past the item tables shows no name, a summon colour past the ten
    // the first colour: the list is taken, its window opens and the block goes on.
    for (DWORD code : {290u, 291u, 292u}) {
        SCOPED_TRACE(code);
        shopmsgtest::ClearShopTables();
        g_iSummonValue = 0;
        std::vector<ShopListEntry> rows = ShopRows(4);
        rows[0].m_wIcon = ITEM_ICON_CELLS;
        rows[1].m_wIcon = 2000 + ITEM_ICON_CELLS;
        rows[2].m_wIcon = 65535;
        rows[2].m_wItemId = ITEM_ROWS;
        rows[3].m_wItemId = 65535;
        Block b;
        ShopList(b, code, rows, 9);
        // A message 288 follows the list. Seeing its value of 5 arrive shows the block carried on
        // past the list with odd rows.
        b.Code(288).U32(5);
        ASSERT_EQ(b.Apply(), b.size());
        EXPECT_EQ(g_iShopListCount, 4);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(memcmp(&g_aShopList[i], &rows[i], sizeof rows[i]), 0) << i;
        // Lists 290 and 291 end by opening window 17 or 18, which is code minus 273. The personal
        // list's last call is the close of window 41.
        EXPECT_EQ(shop.calls.back(), code == 292 ? "close 41" : "open " + std::to_string(code - 273));
        EXPECT_EQ(g_iSummonValue, 5u);
    }
    shop.calls.clear();
    Block summons;
    SummonShop(summons,
               {{11, 1, 0, SUMMON_ICON_CELLS, 0, 1, 10, "Imp"},
                {12, 1, 0, 255, 0, 2, 20, "Bat"},
                {13, 1, 0, 1, 0, SUMMON_NAME_COLOURS, 30, "Elf"},
                {14, 1, 0, 2, 0, 255, 40, "Orc"}},
               6);
    summons.Code(288).U32(7);
    ASSERT_EQ(summons.Apply(), summons.size());
    EXPECT_EQ(g_iSummonShopCount, 4);
    EXPECT_EQ(g_aSummonShopList[0].m_byIcon, SUMMON_ICON_CELLS);
    EXPECT_EQ(g_aSummonShopList[1].m_byIcon, 255);
    EXPECT_EQ(g_aSummonShopList[2].m_byColour, SUMMON_NAME_COLOURS);
    EXPECT_EQ(g_aSummonShopList[3].m_byColour, 255);
    EXPECT_EQ(g_aSummonShopList[3].m_wSummonId, 14);
    EXPECT_EQ(g_iSummonValue, 7u);
    EXPECT_EQ(shop.calls.back(), "open 41");
}

// Unlike the buy and sell lists, a refused summon list makes no listener calls at all.
TEST_F(ShopMessagesTest, PersonalSummonShopRefusedLeavesTheWindowsAsTheyWere) {
    struct Case {
        const char* what;
        int state;
        int rows;
        int count;
        size_t cut;
    };
    const Case cases[] = {
        {"nine rows", STATE_PLAY, 9, -1, 0},
        {"count past the rows", STATE_PLAY, 2, 3, 0},
        {"last row cut short", STATE_PLAY, 2, -1, 1},
        {"header cut short", STATE_PLAY, 0, -1, 1},
        {"out of play", STATE_WORLD_ENTRY, 2, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_iGameState = c.state;
        shop.calls.clear();
        // These stale values must survive every refused case unchanged.
        g_iSummonShopCount = 2;
        g_iSummonShopTotal = 40;
        g_iPersonalShopSeller = 3;
        memset(g_aSummonShopList, 0, sizeof g_aSummonShopList);
        std::vector<SummonOffer> rows;
        for (int i = 0; i < c.rows; ++i) rows.push_back({(WORD)(i + 1), 1, 0, 0, 0, 0, 10, "S"});
        Block b;
        SummonShop(b, rows, 77, c.count).Cut(c.cut);
        EXPECT_EQ(b.Apply(), 0u);
        EXPECT_TRUE(shop.calls.empty());
        EXPECT_EQ(g_iSummonShopCount, 2);
        EXPECT_EQ(g_iSummonShopTotal, 40);
        EXPECT_EQ(g_iPersonalShopSeller, 3);
        for (const SummonShopEntry& e : g_aSummonShopList) EXPECT_EQ(e.m_wSummonId, 0);
    }
}

TEST_F(ShopMessagesTest, EightSummonRowsAreTaken) {
    std::vector<SummonOffer> rows;
    for (int i = 0; i < SUMMON_SHOP_ROWS; ++i) rows.push_back({(WORD)(i + 1), 1, 0, 0, 0, 0, 10, "S"});
    Block b;
    SummonShop(b, rows, 5);
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(g_iSummonShopCount, SUMMON_SHOP_ROWS);
    EXPECT_EQ(g_aSummonShopList[SUMMON_SHOP_ROWS - 1].m_wSummonId, SUMMON_SHOP_ROWS);
}

TEST_F(ShopMessagesTest, WorldEntryEmptiesTheBanksAndPlayStartForgetsShopAndTrade) {
    Block b;
    BankList(b, 272, 40, {{3, Item(1, 1, 1)}, {49, Item(2, 2, 2)}});
    BankList(b, 275, 0, {{0, Item(3, 3, 3)}});
    ShopList(b, 290, ShopRows(4));
    // A further message with a 16-byte name field in the same block, applied along with the lists.
    b.Code(321).Field("Alder", 16);
    ASSERT_EQ(b.Apply(), b.size());
    g_bBankListWanted = 1;
    g_bGuildBankListWanted = 1;
    g_iShopListTotal = 80;
    g_iTradeStep = 2;
    g_iTradePartnerStep = 2;
    g_aTradeInvCopy[5] = Item(4, 4, 4);

    // This resets the shop list count and total, the trade inviter and both trade steps. It leaves
    // the banks, the shop rows and the trade inventory copy as they were.
    ResetShopAndTradeForPlay();
    EXPECT_EQ(g_iShopListCount, 0);
    EXPECT_EQ(g_iShopListTotal, 0);
    EXPECT_STREQ(g_szTradeInviter, "");
    EXPECT_EQ(g_iTradeStep, 0);
    EXPECT_EQ(g_iTradePartnerStep, 0);
    // A map change keeps the banks, the shop rows and the trade tables.
    EXPECT_EQ(g_wBankUsedCount, 2);
    EXPECT_EQ(g_aShopList[3].m_wItemId, 103);
    EXPECT_EQ(g_aTradeInvCopy[5].m_wCount, 4);

    // This empties both banks' rows and used counts, the capacity, and both want flags.
    ResetBankTables();
    for (int r = 0; r < BANK_SLOTS; ++r) {
        EXPECT_EQ(g_aBankSlots[r].m_wCount, 0) << r;
        EXPECT_EQ(g_aGuildBankSlots[r].m_wCount, 0) << r;
    }
    EXPECT_EQ(g_wBankUsedCount, 0);
    EXPECT_EQ(g_wGuildBankUsedCount, 0);
    EXPECT_EQ(g_wBankCapacity, 0);
    EXPECT_EQ(g_bBankListWanted, 0);
    EXPECT_EQ(g_bGuildBankListWanted, 0);
}

}  // namespace
