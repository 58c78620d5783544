// The drops into and out of the trade, own-shop, composition and bank containers: the rows they
// change, the move requests they send, the amount dialog they open and what its confirmed
// number does in each of its modes, and the drops that must do nothing (a frozen offer, a full
// container, an empty or unknown source row, a shop that is not being set up).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/CompositionMessages.h"
#include "net/ShopMessages.h"
#include "tests/ui/ShortcutFixture.h"
#include "ui/ShopWindows.h"

namespace {

using shortcuttest::Sent;

const WORD kPotion = 50;
const WORD kSword = 2600;
const WORD kNo = 0xFFFF;

class ContainerDropTest : public shortcuttest::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        Item(0, kSword, 10, 1);
        Item(4, kPotion, 2, 5);
        g_aSummonSlots[1].m_bPresent = 1;
        g_aSummonSlots[2].m_bPresent = 1;
        ClearContainers();
    }
    void TearDown() override {
        ClearContainers();
        PlayFixture::TearDown();
    }
    static void ClearContainers() {
        memset(g_aTradeOwnOffer, 0, sizeof g_aTradeOwnOffer);
        memset(g_awTradeOfferSlot, 0, sizeof g_awTradeOfferSlot);
        memset(g_aTradeInvCopy, 0, sizeof g_aTradeInvCopy);
        memset(g_awTradeCopySlot, 0, sizeof g_awTradeCopySlot);
        memset(g_aBankSlots, 0, sizeof g_aBankSlots);
        memset(g_aGuildBankSlots, 0, sizeof g_aGuildBankSlots);
        for (int k = 0; k < COMP_ROWS; ++k) {
            g_aiCompRowSlot[k] = -1;
            g_aiCompRowCount[k] = 0;
            g_aiPersonalShopSlot[k] = -1;
            g_adwPersonalShopPrice[k] = 0;
        }
        g_iPersonalShopState = 0;
        g_iTradeStep = g_iTradePartnerStep = 0;
    }

    // The trade copy as the trade start makes it, the offer empty, the offer open to changes.
    static void StartTrade() {
        memcpy(g_aTradeInvCopy, g_aInventory, sizeof g_aInventory);
        for (WORD r = 0; r < INVENTORY_SLOTS; ++r) g_awTradeCopySlot[r] = r;
        g_iTradeStep = g_iTradePartnerStep = 1;
        OpenWindow(CnltTradeLeft);
        OpenWindow(CnltTradeRight);
    }

    // Drags from a container's slot and drops on a container and slot, as the release finds them.
    void DragDrop(int from, int slot, int to, WORD toSlot = 0) {
        ForgetRequests();
        g_bDragIcon = 1;
        g_iDragSrcWindow = from;
        g_iDragSrcSlot = slot;
        g_iDropWindow = to;
        g_wDropSlot = toSlot;
        DoGameLButtonUp();
    }
    // Return in the amount dialog with a number typed.
    void Confirm(const char* typed) {
        ForgetRequests();
        m_aBox[EDITBOX_AMOUNT].Clear();
        m_aBox[EDITBOX_AMOUNT].InsertText(typed);
        ConfirmDragAmount();
    }
    static bool DialogOpen() { return g_aWindowState[CnltAskDragAmount].m_bOpen != 0; }
    static void ExpectDialog(int most, int mode) {
        EXPECT_TRUE(DialogOpen());
        EXPECT_EQ(g_iMoveAmountMax, most);
        EXPECT_EQ(g_iMoveAmountMode, mode);
        EXPECT_EQ(g_iMoveCount, 1);
        EXPECT_EQ(g_iActiveEditBox, EDITBOX_AMOUNT);
    }
    // The one move request sent, as its five values; empty when there is none.
    std::vector<WORD> Move() {
        const std::vector<Sent> all = Requests();
        EXPECT_LE(all.size(), 1u);
        if (all.size() != 1 || all[0].code != 112 || all[0].bytes.size() != 20) return {};
        std::vector<WORD> v;
        for (int at = 10; at < 20; at += 2) v.push_back(all[0].U16(at));
        return v;
    }
};

// ---------------------------------------------------------------------------------------------
// Between the trade copy (16) and the own offer (15)

TEST_F(ContainerDropTest, AnInventoryRowGoesIntoTheOfferWholeOrByTheConfirmedAmount) {
    StartTrade();
    // A single piece moves at once, with the inventory slot it stands for.
    DragDrop(CnltTradeRight, 0, CnltTradeLeft);
    EXPECT_FALSE(DialogOpen());
    EXPECT_EQ(g_aTradeOwnOffer[0].m_wItemId, kSword);
    EXPECT_EQ(g_aTradeOwnOffer[0].m_wCount, 1);
    EXPECT_EQ(g_awTradeOfferSlot[0], 0);
    EXPECT_EQ(g_aTradeInvCopy[0].m_wCount, 0);
    EXPECT_EQ(g_iMoveSrcWindow, CnltNone);

    // A stack asks how many; 3 of the 5 go into the lowest empty offer row.
    DragDrop(CnltTradeRight, 4, CnltTradeLeft);
    ExpectDialog(5, 1);
    EXPECT_EQ(g_aTradeInvCopy[4].m_wCount, 5) << "nothing moves before the number";
    Confirm("3");
    EXPECT_FALSE(DialogOpen());
    EXPECT_EQ(g_aTradeOwnOffer[1].m_wItemId, kPotion);
    EXPECT_EQ(g_aTradeOwnOffer[1].m_wCount, 3);
    EXPECT_EQ(g_awTradeOfferSlot[1], 4);
    EXPECT_EQ(g_aTradeInvCopy[4].m_wCount, 2);
    EXPECT_EQ(g_iMoveSrcWindow, CnltNone);
    EXPECT_EQ(g_iActiveEditBox, EDITBOX_CHAT);

    // With Ctrl the rest goes whole; a trade move is never a request.
    g_bCtrlDown = 1;
    DragDrop(CnltTradeRight, 4, CnltTradeLeft);
    EXPECT_FALSE(DialogOpen());
    EXPECT_EQ(g_aTradeOwnOffer[2].m_wCount, 2);
    EXPECT_EQ(g_aTradeInvCopy[4].m_wCount, 0);
    EXPECT_TRUE(Requests().empty());

    // An emptied row has nothing more to give.
    DragDrop(CnltTradeRight, 4, CnltTradeLeft);
    EXPECT_EQ(g_aTradeOwnOffer[3].m_wCount, 0);
}

TEST_F(ContainerDropTest, AnOfferRowGoesBackToTheRowOfItsInventorySlot) {
    StartTrade();
    g_bCtrlDown = 1;
    DragDrop(CnltTradeRight, 0, CnltTradeLeft);  // the sword: offer row 0, copy row 0 empty
    g_bCtrlDown = 0;
    DragDrop(CnltTradeRight, 4, CnltTradeLeft);
    Confirm("3");  // 3 potions: offer row 1, copy row 4 keeps 2

    // The potions go back onto the 2 left of their stack, not into the empty row 0.
    g_bCtrlDown = 1;
    DragDrop(CnltTradeLeft, 1, CnltTradeRight);
    EXPECT_EQ(g_aTradeOwnOffer[1].m_wCount, 0);
    EXPECT_EQ(g_aTradeInvCopy[4].m_wCount, 5);
    EXPECT_EQ(g_aTradeInvCopy[0].m_wCount, 0);
    // The sword back into its own, empty row.
    DragDrop(CnltTradeLeft, 0, CnltTradeRight);
    EXPECT_EQ(g_aTradeInvCopy[0].m_wItemId, kSword);
    EXPECT_EQ(g_aTradeInvCopy[0].m_wCount, 1);
    EXPECT_EQ(g_awTradeCopySlot[0], 0);

    // Part of a stack back through the dialog.
    g_bCtrlDown = 0;
    DragDrop(CnltTradeRight, 4, CnltTradeLeft);
    Confirm("0");  // no number counts as 1
    EXPECT_EQ(g_aTradeOwnOffer[0].m_wCount, 1);
    g_aTradeOwnOffer[0].m_wCount = 4;  // as if more had been put in
    g_aTradeInvCopy[4].m_wCount = 1;
    DragDrop(CnltTradeLeft, 0, CnltTradeRight);
    ExpectDialog(4, 1);
    Confirm("2");
    EXPECT_EQ(g_aTradeOwnOffer[0].m_wCount, 2);
    EXPECT_EQ(g_aTradeInvCopy[4].m_wCount, 3);
}

TEST_F(ContainerDropTest, AnOfferRowWhoseOwnRowCannotTakeItGoesToTheLowestSpareRow) {
    StartTrade();
    // Potions from slot 0, whose row holds the sword: the rows past the inventory come first,
    // so no inventory slot's row takes items that are not its own while one of them is free.
    g_aTradeOwnOffer[7] = InvSlot{kPotion, 5, 2, 0, 2};
    g_awTradeOfferSlot[7] = 0;
    g_aTradeInvCopy[30] = InvSlot{kSword, 5, 10, 0, 1};
    g_awTradeCopySlot[30] = 9;
    g_bCtrlDown = 1;
    DragDrop(CnltTradeLeft, 7, CnltTradeRight);
    EXPECT_EQ(g_aTradeInvCopy[31].m_wItemId, kPotion);
    EXPECT_EQ(g_aTradeInvCopy[31].m_wCount, 2);
    EXPECT_EQ(g_awTradeCopySlot[31], 0) << "the row now stands for the slot the items came from";
    EXPECT_EQ(g_aTradeInvCopy[0].m_wItemId, kSword);
    EXPECT_EQ(g_aTradeInvCopy[0].m_wCount, 1);
    EXPECT_EQ(g_aTradeOwnOffer[7].m_wCount, 0);

    // Every spare row taken: the lowest empty inventory row.
    for (int r = INVENTORY_SLOTS; r < TRADE_COPY_ROWS; ++r) g_aTradeInvCopy[r] = InvSlot{kSword, 5, 10, 0, 1};
    g_aTradeOwnOffer[2] = InvSlot{kPotion, 6, 2, 0, 1};
    g_awTradeOfferSlot[2] = 0;
    DragDrop(CnltTradeLeft, 2, CnltTradeRight);
    EXPECT_EQ(g_aTradeInvCopy[1].m_wIcon, 6);
    EXPECT_EQ(g_awTradeCopySlot[1], 0);
}

TEST_F(ContainerDropTest, TradeDropsThatDoNothing) {
    struct Case {
        const char* what;
        void (*arrange)();
        int from, slot, to;
    };
    const Case cases[] = {
        {"a full offer",
         [] {
             for (int o = 0; o < TRADE_OFFER_ROWS; ++o) g_aTradeOwnOffer[o] = InvSlot{kSword, 5, 10, 0, 1};
         },
         CnltTradeRight, 4, CnltTradeLeft},
        {"the offer was sent", [] { g_iTradeStep = 2; }, CnltTradeRight, 4, CnltTradeLeft},
        {"no trade", [] { g_iTradeStep = 0; }, CnltTradeRight, 4, CnltTradeLeft},
        {"an empty copy row", [] {}, CnltTradeRight, 7, CnltTradeLeft},
        {"a copy row past the table", [] {}, CnltTradeRight, TRADE_COPY_ROWS, CnltTradeLeft},
        {"a negative copy row", [] {}, CnltTradeRight, -1, CnltTradeLeft},
        {"an empty offer row", [] {}, CnltTradeLeft, 3, CnltTradeRight},
        {"an offer row past the table", [] {}, CnltTradeLeft, TRADE_OFFER_ROWS, CnltTradeRight},
        {"onto its own window", [] {}, CnltTradeRight, 4, CnltTradeRight},
        {"onto the world", [] {}, CnltTradeRight, 4, CnltNone},
        {"a full copy",
         [] {
             g_aTradeOwnOffer[2] = InvSlot{kSword, 5, 10, 0, 1};
             g_awTradeOfferSlot[2] = 0;
             for (InvSlot& row : g_aTradeInvCopy) row = InvSlot{kPotion, 5, 2, 0, 1};
         },
         CnltTradeLeft, 2, CnltTradeRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetTables();
        ClearContainers();
        Item(4, kPotion, 2, 5);
        StartTrade();
        c.arrange();
        InvSlot offer[TRADE_OFFER_ROWS], copy[TRADE_COPY_ROWS];
        memcpy(offer, g_aTradeOwnOffer, sizeof offer);
        memcpy(copy, g_aTradeInvCopy, sizeof copy);
        g_iMoveSrcWindow = 77;
        DragDrop(c.from, c.slot, c.to);
        EXPECT_FALSE(DialogOpen());
        EXPECT_EQ(memcmp(offer, g_aTradeOwnOffer, sizeof offer), 0);
        EXPECT_EQ(memcmp(copy, g_aTradeInvCopy, sizeof copy), 0);
        EXPECT_EQ(g_iMoveSrcWindow, 77) << "no pending move";
        EXPECT_TRUE(Requests().empty());
    }
}

TEST_F(ContainerDropTest, AConfirmedTradeAmountChangesNothingOnceTheOfferCannotChange) {
    struct Case {
        const char* what;
        void (*meanwhile)();
    };
    const Case cases[] = {
        {"the trade ended", [] { g_iTradeStep = 0; }},
        {"the offer was sent", [] { g_iTradeStep = 2; }},
        {"the stack shrank below the number", [] { g_aTradeInvCopy[4].m_wCount = 2; }},
        {"the offer row was filled", [] { g_aTradeOwnOffer[0] = InvSlot{kSword, 5, 10, 0, 1}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetTables();
        ClearContainers();
        Item(4, kPotion, 2, 5);
        StartTrade();
        DragDrop(CnltTradeRight, 4, CnltTradeLeft);
        ASSERT_TRUE(DialogOpen());
        c.meanwhile();
        const WORD copyCount = g_aTradeInvCopy[4].m_wCount;
        const InvSlot offer = g_aTradeOwnOffer[0];
        Confirm("3");
        EXPECT_FALSE(DialogOpen());
        EXPECT_EQ(g_aTradeInvCopy[4].m_wCount, copyCount);
        EXPECT_EQ(memcmp(&offer, &g_aTradeOwnOffer[0], sizeof offer), 0);
        EXPECT_EQ(g_iMoveSrcWindow, CnltNone);
    }
}

// ---------------------------------------------------------------------------------------------
// The own personal shop (38, 39)

TEST_F(ContainerDropTest, AnItemGoesIntoTheOwnShopOnlyWhileItIsSetUpAndTheDialogAsksItsPrice) {
    for (int state : {0, 2}) {
        SCOPED_TRACE(state);
        g_iPersonalShopState = state;
        DragDrop(CnltItem, 4, CnltPersonalItemSell);
        EXPECT_FALSE(DialogOpen());
        EXPECT_EQ(g_aiPersonalShopSlot[0], -1);
    }
    g_iPersonalShopState = 1;
    DragDrop(CnltItem, 4, CnltPersonalItemSell);
    ExpectDialog(999999999, 2);
    EXPECT_EQ(g_aiPersonalShopSlot[0], 4);
    Confirm("1500");
    EXPECT_EQ(g_adwPersonalShopPrice[0], 1500u);
    EXPECT_EQ(g_iMoveSrcWindow, CnltNone);
    EXPECT_TRUE(Requests().empty());

    // The same slot again takes its own row and a new price; a price past the most changes none.
    DragDrop(CnltItem, 4, CnltPersonalItemSell);
    EXPECT_EQ(g_iMoveDstSlot, 0);
    Confirm("999999999");
    EXPECT_EQ(g_adwPersonalShopPrice[0], 999999999u);
    DragDrop(CnltItem, 4, CnltPersonalItemSell);
    Confirm("1000000000");
    EXPECT_EQ(g_adwPersonalShopPrice[0], 999999999u);

    // Another slot takes the next row; an empty slot takes none.
    DragDrop(CnltItem, 0, CnltPersonalItemSell);
    EXPECT_EQ(g_aiPersonalShopSlot[1], 0);
    Confirm("7");
    EXPECT_EQ(g_adwPersonalShopPrice[1], 7u);
    DragDrop(CnltItem, 9, CnltPersonalItemSell);
    EXPECT_FALSE(DialogOpen());
    EXPECT_EQ(g_aiPersonalShopSlot[2], -1);

    // A dialog closed without a number leaves an unpriced row, which the next item takes.
    DragDrop(CnltItem, 0, CnltPersonalItemSell);
    CloseWindow(CnltAskDragAmount);
    Item(9, kSword, 10, 1);
    for (int k = 2; k < PERSONAL_SHOP_ROWS; ++k) {
        g_aiPersonalShopSlot[k] = 20 + k;
        g_adwPersonalShopPrice[k] = 1;
    }
    g_adwPersonalShopPrice[1] = 0;
    DragDrop(CnltItem, 9, CnltPersonalItemSell);
    EXPECT_EQ(g_aiPersonalShopSlot[1], 9);
    // The shop opened while the dialog was up: the price is not set.
    g_iPersonalShopState = 2;
    Confirm("55");
    EXPECT_EQ(g_adwPersonalShopPrice[1], 0u);
    // Every row priced: no room.
    g_iPersonalShopState = 1;
    g_adwPersonalShopPrice[1] = 3;
    Item(10, kSword, 10, 1);
    DragDrop(CnltItem, 10, CnltPersonalItemSell);
    EXPECT_FALSE(DialogOpen());
    for (int k = 0; k < PERSONAL_SHOP_ROWS; ++k) EXPECT_NE(g_aiPersonalShopSlot[k], 10);
}

TEST_F(ContainerDropTest, ACarriedSummonGoesIntoTheOwnSummonShopWithAPrice) {
    g_iPersonalShopState = 1;
    DragDrop(CnltCarrySummon, 2, CnltPersonalSummonSell);
    ExpectDialog(999999999, 3);
    EXPECT_EQ(g_aiPersonalShopSlot[0], 2);
    Confirm("80");
    EXPECT_EQ(g_adwPersonalShopPrice[0], 80u);
    // A row without a summon, or past the rows, goes nowhere.
    for (int r : {0, 5, -1}) {
        DragDrop(CnltCarrySummon, r, CnltPersonalSummonSell);
        EXPECT_FALSE(DialogOpen());
    }
    EXPECT_EQ(g_aiPersonalShopSlot[1], -1);
    // An item dropped on the summon shop is no summon.
    DragDrop(CnltItem, 4, CnltPersonalSummonSell);
    EXPECT_FALSE(DialogOpen());
    EXPECT_EQ(g_aiPersonalShopSlot[1], -1);
}

// ---------------------------------------------------------------------------------------------
// The composition rows (28, 29)

TEST_F(ContainerDropTest, AnItemGoesIntoACompositionRowWithItsAmount) {
    OpenWindow(CnltItemComposite);
    DragDrop(CnltItem, 0, CnltItemComposite);
    EXPECT_FALSE(DialogOpen());
    EXPECT_EQ(g_aiCompRowSlot[0], 0);
    EXPECT_EQ(g_aiCompRowCount[0], 1);
    EXPECT_TRUE(g_aWindowState[CnltItemComposite].m_bOpen) << "the drop keeps its window";

    DragDrop(CnltItem, 4, CnltItemComposite);
    ExpectDialog(5, 4);
    EXPECT_EQ(g_aiCompRowSlot[1], 4);
    Confirm("6");  // more than the stack
    EXPECT_EQ(g_aiCompRowCount[1], 0);
    DragDrop(CnltItem, 4, CnltItemComposite);
    EXPECT_EQ(g_iMoveDstSlot, 1) << "the row already holding the slot";
    Confirm("5");
    EXPECT_EQ(g_aiCompRowCount[1], 5);
    EXPECT_EQ(g_iMoveSrcWindow, CnltNone);
    EXPECT_TRUE(Requests().empty());

    // The stack shrank while the dialog was up: no more than it holds now.
    DragDrop(CnltItem, 4, CnltItemComposite);
    g_aInventory[4].m_wCount = 2;
    Confirm("4");
    EXPECT_EQ(g_aiCompRowCount[1], 5);

    // Five rows in use: no room for another slot.
    for (int k = 2; k < COMP_ROWS; ++k) {
        g_aiCompRowSlot[k] = 10 + k;
        g_aiCompRowCount[k] = 1;
    }
    Item(9, kSword, 10, 1);
    DragDrop(CnltItem, 9, CnltItemComposite);
    for (int k = 0; k < COMP_ROWS; ++k) EXPECT_NE(g_aiCompRowSlot[k], 9);
}

TEST_F(ContainerDropTest, ACarriedSummonGoesIntoASummonCompositionRowAsOne) {
    OpenWindow(CnltSummonComposite);
    DragDrop(CnltCarrySummon, 1, CnltSummonComposite);
    EXPECT_FALSE(DialogOpen());
    EXPECT_EQ(g_aiCompRowSlot[0], 1);
    EXPECT_EQ(g_aiCompRowCount[0], 1);
    EXPECT_TRUE(g_aWindowState[CnltSummonComposite].m_bOpen);
    DragDrop(CnltCarrySummon, 1, CnltSummonComposite);
    EXPECT_EQ(g_aiCompRowSlot[1], -1) << "the same summon keeps its row";
    DragDrop(CnltCarrySummon, 0, CnltSummonComposite);
    EXPECT_EQ(g_aiCompRowSlot[1], -1) << "no summon in row 0";
    EXPECT_TRUE(Requests().empty());
}

TEST_F(ContainerDropTest, ADialogNumberOfOneModeIsNotAppliedToAnotherModesMove) {
    // The pending move is of the item composition, the mode says own-shop price.
    g_iPersonalShopState = 1;
    DragDrop(CnltItem, 4, CnltItemComposite);
    g_iMoveAmountMode = 2;
    g_aiPersonalShopSlot[1] = 4;
    Confirm("3");
    EXPECT_EQ(g_adwPersonalShopPrice[1], 0u);
    EXPECT_EQ(g_aiCompRowCount[0], 0);
}

// ---------------------------------------------------------------------------------------------
// The banks (33, 34)

TEST_F(ContainerDropTest, TheInventoryGoesIntoABankAndABankSlotComesBackToTheInventory) {
    for (int bank : {CnltBank, CnltGuildBank}) {
        SCOPED_TRACE(bank);
        OpenWindow(CnltItemComposite);
        DragDrop(CnltItem, 0, bank);
        EXPECT_EQ(Move(), (std::vector<WORD>{CnltItem, 0, (WORD)bank, 0, 1}));
        EXPECT_FALSE(g_aWindowState[CnltItemComposite].m_bOpen);
        DragDrop(CnltItem, 4, bank);
        ExpectDialog(5, 0);
        Confirm("2");
        EXPECT_EQ(Move(), (std::vector<WORD>{CnltItem, 4, (WORD)bank, 0, 2}));

        InvSlot* rows = bank == CnltBank ? g_aBankSlots : g_aGuildBankSlots;
        rows[49] = InvSlot{kPotion, 5, 2, 0, 1};
        rows[7] = InvSlot{kPotion, 5, 2, 0, 9};
        DragDrop(bank, 49, CnltItem, 12);
        EXPECT_EQ(Move(), (std::vector<WORD>{(WORD)bank, 49, CnltItem, 0, 1}));
        g_bCtrlDown = 1;
        DragDrop(bank, 7, CnltItem, kNo);
        EXPECT_EQ(Move(), (std::vector<WORD>{(WORD)bank, 7, CnltItem, 0, 9}));
        g_bCtrlDown = 0;
        DragDrop(bank, 7, CnltItem);
        ExpectDialog(9, 0);
        CloseWindow(CnltAskDragAmount);
        for (int b : {50, -1, 3}) {
            DragDrop(bank, b, CnltItem);
            EXPECT_TRUE(Requests().empty()) << b;
            EXPECT_FALSE(DialogOpen());
        }
        // Only the Item window takes a bank slot.
        DragDrop(bank, 49, CnltEQ);
        DragDrop(bank, 49, CnltNone);
        DragDrop(bank, 49, bank == CnltBank ? CnltGuildBank : CnltBank);
        EXPECT_TRUE(Requests().empty());
    }
}

}  // namespace
