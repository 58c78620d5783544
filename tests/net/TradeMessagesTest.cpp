// The trade messages: the invitation and its refusal, the trade start that copies the inventory,
// the partner's offer, the trade end that empties the whole trade copy, and the windows closed,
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
#include "world/DataTables.h"

namespace {

using gamemsgtest::Block;
using shopmsgtest::Item;
using shopmsgtest::SameSlot;
using Calls = std::vector<std::string>;

// Adds nothing to the shop-message fixture; the tests compare its shop.calls list, the window
// opens, closes and chat lines in order, against what each trade message should cause.
class TradeMessagesTest : public shopmsgtest::ShopMessageTest {};

// Builds a code 325 offer: the money as a U32, then exactly TRADE_OFFER_ROWS rows of item id U16,
// icon U16, kind U8, upgrade U8 and count U16. It returns the block so that more messages can be
// chained behind it.
Block& Offer(Block& b, DWORD money, const std::vector<InvSlot>& rows) {
    b.Code(325).U32(money);
    for (int i = 0; i < TRADE_OFFER_ROWS; ++i) {
        // Rows past the given list go out as empty slots, so every offer carries the full row
        // count whatever the caller passes.
        const InvSlot s = i < (int)rows.size() ? rows[i] : Item(0, 0, 0, 0);
        b.U16(s.m_wItemId).U16(s.m_wIcon).U8(s.m_byKind).U8(s.m_byUpgrade).U16(s.m_wCount);
    }
    return b;
}

// Codes 321 and 323 each carry a 16-byte name field; 321 writes the inviter and 323 the partner. A
// name that fills all 16 bytes keeps only 15, since the last byte becomes the terminator:
// "ABCDEFGHIJKLMNOP" is read as "ABCDEFGHIJKLMNO".
TEST_F(TradeMessagesTest, InvitationNamesAreReadInsideTheirField) {
    const struct {
        const char* what;
        DWORD code;
        std::string wire;
        std::string name;
    } cases[] = {
        {"a short name", 321, std::string("Alder\0\0\0\0\0\0\0\0\0\0\0", 16), "Alder"},
        {"bytes after the terminator", 321, std::string("Bo\0junkjunkjunkj", 16), "Bo"},
        {"a name filling the field", 321, "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO"},
        {"a partner's short name", 323, std::string("Cedar\0\0\0\0\0\0\0\0\0\0\0", 16), "Cedar"},
        {"a partner's name filling the field", 323, "QRSTUVWXYZabcdef", "QRSTUVWXYZabcde"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both fields are filled with 'x' first, so any byte the message leaves unwritten shows up
        // in the zero check below.
        memset(g_szTradeInviter, 'x', sizeof g_szTradeInviter);
        memset(g_szTradePartner, 'x', sizeof g_szTradePartner);
        Block b;
        b.Code(c.code).Text(c.wire);
        // Apply returns the bytes it took; the whole block size means every message in it was
        // accepted, and 0 marks a refusal, as the later tests use.
        ASSERT_EQ(b.Apply(), b.size());
        char* field = c.code == 321 ? g_szTradeInviter : g_szTradePartner;
        // strnlen is bounded by the field size, so the check cannot read past a field left without
        // a terminator.
        EXPECT_EQ(std::string(field, strnlen(field, TRADE_NAME_BYTES)), c.name);
        // The field is zero from the end of the name on, with no stale bytes.
        for (size_t i = c.name.size(); i < TRADE_NAME_BYTES; ++i) EXPECT_EQ(field[i], 0) << i;
    }
}

TEST_F(TradeMessagesTest, InvitationOpensTheInvitationWindowAndARefusalClosesIt) {
    Block invite;
    invite.Code(321).Field("Alder", 16);
    ASSERT_EQ(invite.Apply(), invite.size());
    EXPECT_EQ(shop.calls, (Calls{"open 24"}));

    shop.calls.clear();
    Block refused;
    refused.Code(322);
    ASSERT_EQ(refused.Apply(), refused.size());
    EXPECT_EQ(shop.calls, (Calls{std::string("chat 0 ") + CatalogueLine(308), "close 24"}));
}

TEST_F(TradeMessagesTest, TradeStartCopiesTheInventoryAndEmptiesTheRowsBeyondIt) {
    // Each row differs (id 100+r, icon r, count r+1), so a row copied into the wrong place fails
    // at its own index.
    for (int r = 0; r < INVENTORY_SLOTS; ++r) g_aInventory[r] = Item((WORD)(100 + r), (WORD)r, (WORD)(r + 1));
    // An earlier, unfinished trade left items in the copy's rows past the inventory.
    g_aTradeInvCopy[30] = Item(7, 7, 7);
    g_aTradeInvCopy[49] = Item(8, 8, 8);
    g_awTradeCopySlot[30] = 4;
    g_aTradeOwnOffer[3] = Item(9, 9, 9);
    g_awTradeOfferSlot[3] = 12;
    g_aTradePartnerOffer[14] = Item(10, 10, 10);
    g_iTradeOwnMoney = 50;
    g_iTradePartnerMoney = 60;
    Block b;
    b.Code(323).Field("Cedar", 16);
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_STREQ(g_szTradePartner, "Cedar");
    for (int r = 0; r < INVENTORY_SLOTS; ++r) {
        EXPECT_TRUE(SameSlot(g_aTradeInvCopy[r], g_aInventory[r])) << r;
        // The copy's slot table maps each copy row back to its own inventory row: row r holds r.
        EXPECT_EQ(g_awTradeCopySlot[r], r);
    }
    // Nothing of the earlier trade can be offered in this one.
    for (int r = INVENTORY_SLOTS; r < TRADE_COPY_ROWS; ++r) {
        EXPECT_TRUE(SameSlot(g_aTradeInvCopy[r], Item(0, 0, 0, 0))) << r;
        EXPECT_EQ(g_awTradeCopySlot[r], 0) << r;
    }
    for (int i = 0; i < TRADE_OFFER_ROWS; ++i) {
        EXPECT_TRUE(SameSlot(g_aTradeOwnOffer[i], Item(0, 0, 0, 0))) << i;
        EXPECT_TRUE(SameSlot(g_aTradePartnerOffer[i], Item(0, 0, 0, 0))) << i;
        EXPECT_EQ(g_awTradeOfferSlot[i], 0) << i;
    }
    EXPECT_EQ(g_iTradeOwnMoney, 0);
    EXPECT_EQ(g_iTradePartnerMoney, 0);
    EXPECT_EQ(g_iTradeStep, 1);
    EXPECT_EQ(g_iTradePartnerStep, 1);
    // The start opens the money box, closes windows 24 and 8, then opens 15 and 16, exactly in
    // that order.
    EXPECT_EQ(shop.calls, (Calls{"money box", "close 24", "close 8", "open 15", "open 16"}));
}

TEST_F(TradeMessagesTest, PartnersOfferReplacesTheLastOne) {
    g_iTradePartnerStep = 1;
    Block first;
    Offer(first, 123456, {Item(1, 1, 1), Item(2, 2, 2), Item(3, 3, 3)});
    ASSERT_EQ(first.Apply(), first.size());
    EXPECT_EQ(g_iTradePartnerMoney, 123456);
    EXPECT_EQ(g_iTradePartnerStep, 2);
    EXPECT_TRUE(SameSlot(g_aTradePartnerOffer[2], Item(3, 3, 3)));

    // An empty row may carry an item number the tables do not know.
    Block second;
    // Item(ITEM_ROWS, 0, 0) uses an item number one past the item tables; it is stored unchanged.
    Offer(second, 7, {Item(4, 2100, 4, 3, 5), Item(ITEM_ROWS, 0, 0)});
    // A second offer cut short in the same pass is refused; the first stands.
    second.Code(325).U32(8);
    ASSERT_EQ(second.Apply(), 0u);
    EXPECT_EQ(g_iTradePartnerMoney, 7);
    EXPECT_EQ(g_iTradePartnerStep, 2);
    EXPECT_TRUE(SameSlot(g_aTradePartnerOffer[0], Item(4, 2100, 4, 3, 5)));
    EXPECT_TRUE(SameSlot(g_aTradePartnerOffer[1], Item(ITEM_ROWS, 0, 0)));
    // Row 2 from the first offer is now empty, so an offer replaces every row rather than merging
    // with the last one.
    EXPECT_TRUE(SameSlot(g_aTradePartnerOffer[2], Item(0, 0, 0, 0)));
    EXPECT_TRUE(shop.calls.empty());
}

TEST_F(TradeMessagesTest, AnOfferOfUnknownItemsOrItemsWithoutPicturesIsTakenAsItCame) {
    // Icon cells past the icon table, on either sheet, are only not drawn; item numbers past the
    // item tables show no name.
    g_iTradePartnerStep = 1;
    const std::vector<InvSlot> rows = {Item(1, ITEM_ICON_CELLS, 2), Item(2, 2000 + ITEM_ICON_CELLS, 1),
                                       Item(3, 65535, 4),          Item(4, 4, 1),
                                       Item(ITEM_ROWS, 5, 1),      Item(65535, 6, 2)};
    Block b;
    Offer(b, 90, rows);
    // A trade end (324) follows the offer in the same block; the offer is read in full before the
    // end clears the trade.
    b.Code(324);
    g_iTradeStep = 2;
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(g_iTradePartnerMoney, 90);
    // The offer was taken whole before the trade end behind it in the block emptied it.
    EXPECT_EQ(g_iTradeStep, 0);
    Block again;
    Offer(again, 91, rows);
    ASSERT_EQ(again.Apply(), again.size());
    // Right after the trade end, a new offer again sets the partner's step to 2.
    EXPECT_EQ(g_iTradePartnerStep, 2);
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_TRUE(SameSlot(g_aTradePartnerOffer[i], rows[i])) << i;
}

TEST_F(TradeMessagesTest, TradeEndEmptiesTheWholeTradeCopy) {
    // Every copy row is filled, the rows past the inventory included, so the check shows the end
    // clears all TRADE_COPY_ROWS.
    for (int r = 0; r < TRADE_COPY_ROWS; ++r) {
        g_aTradeInvCopy[r] = Item(1, 1, 1);
        g_awTradeCopySlot[r] = (WORD)r;
    }
    for (int i = 0; i < TRADE_OFFER_ROWS; ++i) {
        g_aTradeOwnOffer[i] = Item(2, 2, 2);
        g_awTradeOfferSlot[i] = 5;
        g_aTradePartnerOffer[i] = Item(3, 3, 3);
    }
    g_iTradeStep = 3;
    g_iTradePartnerStep = 2;
    g_iTradeOwnMoney = 11;
    g_iTradePartnerMoney = 22;
    Block b;
    b.Code(324);
    ASSERT_EQ(b.Apply(), b.size());
    for (int r = 0; r < TRADE_COPY_ROWS; ++r) {
        EXPECT_TRUE(SameSlot(g_aTradeInvCopy[r], Item(0, 0, 0, 0))) << r;
        EXPECT_EQ(g_awTradeCopySlot[r], 0) << r;
    }
    for (int i = 0; i < TRADE_OFFER_ROWS; ++i) {
        EXPECT_TRUE(SameSlot(g_aTradeOwnOffer[i], Item(0, 0, 0, 0))) << i;
        EXPECT_TRUE(SameSlot(g_aTradePartnerOffer[i], Item(0, 0, 0, 0))) << i;
        EXPECT_EQ(g_awTradeOfferSlot[i], 0) << i;
    }
    EXPECT_EQ(g_iTradeStep, 0);
    EXPECT_EQ(g_iTradePartnerStep, 0);
    // The money values are left as they are.
    EXPECT_EQ(g_iTradeOwnMoney, 11);
    EXPECT_EQ(g_iTradePartnerMoney, 22);
    // Only windows 15 and 16, the two the start opened, are closed.
    EXPECT_EQ(shop.calls, (Calls{"close 15", "close 16"}));
}

TEST_F(TradeMessagesTest, WindowsClosedInAnyStateKeepTheTrade) {
    // State 61 is used as it stands; in each of the three states, 320 is accepted.
    const int states[] = {STATE_PLAY, STATE_WORLD_ENTRY, 61};
    for (int state : states) {
        SCOPED_TRACE(state);
        g_iGameState = state;
        shop.calls.clear();
        g_iTradeStep = 2;
        g_iTradePartnerStep = 2;
        g_aTradeInvCopy[31] = Item(5, 5, 5);
        Block b;
        b.Code(320);
        ASSERT_EQ(b.Apply(), b.size());
        // Code 320 closes windows 15 to 18, but it leaves the steps and copy row 31 as they were.
        EXPECT_EQ(shop.calls, (Calls{"close 15", "close 16", "close 17", "close 18"}));
        EXPECT_EQ(g_iTradeStep, 2);
        EXPECT_EQ(g_iTradePartnerStep, 2);
        EXPECT_EQ(g_aTradeInvCopy[31].m_wCount, 5);
    }
    // The next trade start sets the steps again.
    g_iGameState = STATE_PLAY;
    Block start;
    start.Code(323).Field("Dune", 16);
    ASSERT_EQ(start.Apply(), start.size());
    EXPECT_EQ(g_iTradeStep, 1);
    EXPECT_EQ(g_iTradePartnerStep, 1);
}

TEST_F(TradeMessagesTest, TradeMessagesRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        int state;
        DWORD code;
        size_t cut;
    };
    // A cut of 0 leaves the message whole, so in those cases the refusal comes from the game state
    // alone.
    const Case cases[] = {
        {"invitation out of play", STATE_WORLD_ENTRY, 321, 0},
        {"invitation cut short", STATE_PLAY, 321, 1},
        {"refusal while leaving", 61, 322, 0},
        {"start out of play", 63, 323, 0},
        {"start cut short", STATE_PLAY, 323, 1},
        {"end out of play", STATE_WORLD_ENTRY, 324, 0},
        {"offer out of play", STATE_WORLD_ENTRY, 325, 0},
        {"offer cut short", STATE_PLAY, 325, 1},
        {"offer without its rows", STATE_PLAY, 325, TRADE_OFFER_ROWS * sizeof(InvSlot)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_iGameState = c.state;
        shop.calls.clear();
        strcpy(g_szTradeInviter, "before");
        strcpy(g_szTradePartner, "before");
        // Inventory row 0 differs from copy row 0, so a trade start that slipped through would
        // change the copy and fail the check below.
        g_aInventory[0] = Item(1, 1, 1);
        g_aTradeInvCopy[0] = Item(2, 2, 2);
        g_aTradeInvCopy[40] = Item(2, 2, 2);
        g_aTradePartnerOffer[0] = Item(3, 3, 3);
        g_iTradeStep = 2;
        g_iTradePartnerStep = 1;
        g_iTradePartnerMoney = 9;
        Block b;
        if (c.code == 325) {
            Offer(b, 100, {Item(4, 4, 4), Item(5, 5, 5)});
        } else if (c.code == 321 || c.code == 323) {
            b.Code(c.code).Field("After", 16);
        } else {
            b.Code(c.code);
        }
        b.Cut(c.cut);
        // A refused message writes nothing: no window calls, and both names, the copy, the
        // partner's offer, the steps and the money are unchanged.
        EXPECT_EQ(b.Apply(), 0u);
        EXPECT_TRUE(shop.calls.empty());
        EXPECT_STREQ(g_szTradeInviter, "before");
        EXPECT_STREQ(g_szTradePartner, "before");
        EXPECT_TRUE(SameSlot(g_aTradeInvCopy[0], Item(2, 2, 2)));
        EXPECT_TRUE(SameSlot(g_aTradeInvCopy[40], Item(2, 2, 2)));
        EXPECT_TRUE(SameSlot(g_aTradePartnerOffer[0], Item(3, 3, 3)));
        EXPECT_EQ(g_iTradeStep, 2);
        EXPECT_EQ(g_iTradePartnerStep, 1);
        EXPECT_EQ(g_iTradePartnerMoney, 9);
    }
}

}  // namespace
