// Drag and drop: every source container against every drop target (the move-item request, the
// change of the shortcut bar or the amount dialog, and nothing for the pairs without a rule),
// where a release over the interface drops the icon, and the amount dialog's confirmation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/ShortcutFixture.h"

namespace {

using shortcuttest::Sent;

const WORD kNo = 0xFFFF;
const WORD kSword = 2600;   // inventory slot 3, one piece, worn in equipment slot 0
const WORD kPotion = 50;    // inventory slot 4, a stack of 5
const WORD kHelmet = 3000;  // equipment slot 2

class DragDropTest : public shortcuttest::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        Fill();
    }
    // Five items in the first slots, a piece of equipment, summons, a skill and two shortcuts.
    void Fill() {
        Item(0, 100, 1, 1);
        Item(1, 101, 1, 1);
        Item(2, 102, 1, 1);
        Item(3, kSword, 10, 1);
        Item(4, kPotion, 2, 5);
        // Slot 5 is the lowest empty one; slot 6 was emptied and keeps its id.
        Item(6, 103, 1, 0);
        Item(7, 104, 1, 2);
        g_aEquipSlots[2] = {kHelmet, 9, 5, 0, 1};
        g_aSummonSlots[0].m_bPresent = 1;
        g_aSummonSlots[1].m_bPresent = 1;
        g_aSummonSlots[3].m_bPresent = 1;
        g_OwnSummon.m_bPresent = 1;
        Skill(3, 17, 5, 0x02);
        Shortcut(0, 2) = {SHORTCUT_ITEM, 3, kSword, 0, 1};
        Shortcut(1, 2) = {SHORTCUT_ITEM, 4, kPotion, 0, 5};
        g_aWindowState[CnltShortCut].m_iX = 500;
        g_aWindowState[CnltShortCut].m_iY = 700;
        OpenWindow(CnltItem);
        g_aWindowState[CnltItem].m_iX = 100;
        g_aWindowState[CnltItem].m_iY = 100;
        g_aWindowState[CnltItem].m_iFirstRow = 0;
    }

    static void Drag(int window, int slot) {
        g_bDragIcon = 1;
        g_iDragSrcWindow = window;
        g_iDragSrcSlot = slot;
    }
    // Drops straight onto a container and slot, as the release finds them.
    void DropOn(int window, WORD slot) {
        ForgetRequests();
        g_iDropWindow = window;
        g_wDropSlot = slot;
        DoGameLButtonUp();
    }
    // Releases the button with the cursor at (x, y) over a window (0: the world).
    void ReleaseAt(int window, int x, int y) {
        ForgetRequests();
        g_iMouseOverWindow = window;
        g_iMouseX = x;
        g_iMouseY = y;
        GameLButtonUp();
    }
    Sent Only() {
        const std::vector<Sent> all = Requests();
        EXPECT_LE(all.size(), 1u);
        return all.empty() ? Sent{} : all[0];
    }
    // The move request's five values, or an empty list when the one request is not 112.
    std::vector<WORD> Move() {
        const Sent s = Only();
        if (s.code != 112 || s.bytes.size() != 20) return {};
        EXPECT_EQ(s.U16(8), shortcuttest::kMyId);
        return {s.U16(10), s.U16(12), s.U16(14), s.U16(16), s.U16(18)};
    }
    static bool DialogOpen() { return g_aWindowState[CnltAskDragAmount].m_bOpen != 0; }
};

bool SameSlot(const ShortcutSlot& a, const ShortcutSlot& b) {
    return a.m_iClass == b.m_iClass && a.m_iNumber == b.m_iNumber && a.m_iItemNum == b.m_iItemNum &&
           a.m_iLevel == b.m_iLevel;
}

// ---------------------------------------------------------------------------------------------
// The rules

TEST_F(DragDropTest, EachSourceAndTargetPairMovesChangesTheBarOrAsksOrDoesNothing) {
    enum Outcome { kNothing, kRequest, kDialog, kBar };
    struct Case {
        int src, srcSlot, dst;
        WORD dstSlot;
        Outcome outcome;
        std::vector<WORD> move;  // the request, or the pending move of the dialog
        int barSlot;             // kBar: the slot of page 0 that changed (and the one emptied)
        ShortcutSlot bar;
        int barEmptied;
    };
    const ShortcutSlot swordSlot = {SHORTCUT_ITEM, 3, kSword, 0, 1};
    const std::vector<Case> cases = {
        // The shortcut bar.
        {CnltShortCut, 2, CnltNone, kNo, kBar, {}, 2, {}, -1},
        {CnltShortCut, 2, CnltShortCut, 5, kBar, {}, 5, swordSlot, 2},
        {CnltShortCut, 2, CnltShortCut, 2, kNothing, {}, -1, {}, -1},
        {CnltShortCut, 2, CnltItem, kNo, kNothing, {}, -1, {}, -1},
        {CnltShortCut, 2, CnltEQ, kNo, kNothing, {}, -1, {}, -1},
        {CnltShortCut, 6, CnltNone, kNo, kBar, {}, 6, {}, -1},  // an empty slot stays empty
        // A skill row goes only onto the bar.
        {CnltSkill, 3, CnltShortCut, 5, kBar, {}, 5, {SHORTCUT_SKILL, 3, 0, 0, 0}, -1},
        {CnltSkill, 3, CnltShortCut, 2, kBar, {}, 2, {SHORTCUT_SKILL, 3, 0, 0, 0}, -1},
        {CnltSkill, 3, CnltNone, kNo, kNothing, {}, -1, {}, -1},
        {CnltSkill, 3, CnltItem, kNo, kNothing, {}, -1, {}, -1},
        // One piece from the inventory.
        {CnltItem, 3, CnltNone, kNo, kRequest, {8, 3, 0, kNo, 1}, -1, {}, -1},
        {CnltItem, 3, CnltShortCut, 5, kBar, {}, 5, swordSlot, 2},
        {CnltItem, 3, CnltItem, kNo, kRequest, {8, 3, 8, 5, 1}, -1, {}, -1},
        {CnltItem, 3, CnltItem, 1, kRequest, {8, 3, 8, 1, 1}, -1, {}, -1},
        {CnltItem, 3, CnltEQ, kNo, kRequest, {8, 3, 6, 0, 1}, -1, {}, -1},
        {CnltItem, 3, CnltEQSummon, 7, kNothing, {}, -1, {}, -1},
        {CnltItem, 3, CnltCarrySummon, kNo, kNothing, {}, -1, {}, -1},
        {CnltItem, 3, CnltSkill, kNo, kNothing, {}, -1, {}, -1},
        {CnltItem, 3, CnltState, kNo, kNothing, {}, -1, {}, -1},
        // A stack of five asks how many.
        {CnltItem, 4, CnltNone, kNo, kDialog, {8, 4, 0, kNo, 5}, -1, {}, -1},
        {CnltItem, 4, CnltItem, kNo, kDialog, {8, 4, 8, 5, 5}, -1, {}, -1},
        {CnltItem, 4, CnltItem, 7, kDialog, {8, 4, 8, 7, 5}, -1, {}, -1},
        {CnltItem, 4, CnltEQ, kNo, kNothing, {}, -1, {}, -1},
        // An empty inventory slot, or one past the table, moves nothing.
        {CnltItem, 6, CnltNone, kNo, kNothing, {}, -1, {}, -1},
        {CnltItem, 6, CnltShortCut, 5, kNothing, {}, -1, {}, -1},
        {CnltItem, 30, CnltNone, kNo, kNothing, {}, -1, {}, -1},
        // Carried summons.
        {CnltCarrySummon, 1, CnltNone, kNo, kRequest, {9, 1, 0, kNo, 1}, -1, {}, -1},
        {CnltCarrySummon, 1, CnltEQSummon, kNo, kRequest, {9, 1, 7, 7, 1}, -1, {}, -1},
        {CnltCarrySummon, 1, CnltEQ, kNo, kRequest, {9, 1, 7, 7, 1}, -1, {}, -1},
        {CnltCarrySummon, 1, CnltItem, kNo, kNothing, {}, -1, {}, -1},
        {CnltCarrySummon, 1, CnltShortCut, 5, kNothing, {}, -1, {}, -1},
        {CnltCarrySummon, 2, CnltNone, kNo, kNothing, {}, -1, {}, -1},  // no summon in row 2
        {CnltCarrySummon, 5, CnltNone, kNo, kNothing, {}, -1, {}, -1},
        // The own summon.
        {CnltEQSummon, 7, CnltNone, kNo, kRequest, {7, 7, 0, kNo, 1}, -1, {}, -1},
        {CnltEQSummon, 7, CnltCarrySummon, kNo, kRequest, {7, 7, 9, 2, 1}, -1, {}, -1},
        {CnltEQSummon, 7, CnltCarrySummon, 4, kRequest, {7, 7, 9, 4, 1}, -1, {}, -1},
        {CnltEQSummon, 7, CnltCarrySummon, 5, kNothing, {}, -1, {}, -1},
        {CnltEQSummon, 7, CnltItem, kNo, kRequest, {7, 7, 9, 2, 1}, -1, {}, -1},
        {CnltEQSummon, 7, CnltEQ, kNo, kNothing, {}, -1, {}, -1},
        {CnltEQSummon, 7, CnltShortCut, 5, kNothing, {}, -1, {}, -1},
        // Equipment.
        {CnltEQ, 2, CnltNone, kNo, kRequest, {6, 2, 0, kNo, 1}, -1, {}, -1},
        {CnltEQ, 2, CnltItem, kNo, kRequest, {6, 2, 8, 5, 1}, -1, {}, -1},
        {CnltEQ, 2, CnltItem, 7, kRequest, {6, 2, 8, 7, 1}, -1, {}, -1},
        {CnltEQ, 2, CnltItem, 30, kNothing, {}, -1, {}, -1},
        {CnltEQ, 2, CnltShortCut, 5, kNothing, {}, -1, {}, -1},
        {CnltEQ, 2, CnltEQ, kNo, kNothing, {}, -1, {}, -1},
        {CnltEQ, 3, CnltNone, kNo, kNothing, {}, -1, {}, -1},  // nothing worn there
        {CnltEQ, 7, CnltNone, kNo, kNothing, {}, -1, {}, -1},
        // A window that is no container; the trade takes nothing from the Item window; the banks
        // ask the server (the composition and own-shop rows are tests/ui/ContainerDropTest.cpp).
        {CnltState, 0, CnltNone, kNo, kNothing, {}, -1, {}, -1},
        {CnltItem, 3, CnltTradeLeft, kNo, kNothing, {}, -1, {}, -1},
        {CnltItem, 3, CnltTradeRight, kNo, kNothing, {}, -1, {}, -1},
        {CnltItem, 3, CnltItemComposite, 0, kNothing, {}, -1, {}, -1},
        {CnltItem, 3, CnltBank, 0, kRequest, {8, 3, 33, 0, 1}, -1, {}, -1},
        {CnltItem, 3, CnltGuildBank, 0, kRequest, {8, 3, 34, 0, 1}, -1, {}, -1},
        {CnltItem, 3, CnltPersonalItemSell, 0, kNothing, {}, -1, {}, -1},
        {CnltCarrySummon, 1, CnltSummonComposite, 0, kNothing, {}, -1, {}, -1},
        {CnltCarrySummon, 1, CnltPersonalSummonSell, 0, kNothing, {}, -1, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.src) + "/" + std::to_string(c.srcSlot) + " -> " + std::to_string(c.dst) + "/" +
                     std::to_string(c.dstSlot));
        ResetTables();
        Fill();
        const std::vector<ShortcutSlot> before(g_aShortcut, g_aShortcut + SHORTCUT_SLOTS);
        Drag(c.src, c.srcSlot);
        DropOn(c.dst, c.dstSlot);
        const std::vector<Sent> sent = Requests();
        EXPECT_EQ(DialogOpen(), c.outcome == kDialog);
        if (c.outcome == kRequest) {
            EXPECT_EQ(Move(), c.move);
        } else {
            EXPECT_TRUE(sent.empty());
        }
        if (c.outcome == kDialog) {
            EXPECT_EQ(std::vector<WORD>({(WORD)g_iMoveSrcWindow, (WORD)g_iMoveSrcSlot, (WORD)g_iMoveDstWindow,
                                         (WORD)g_iMoveDstSlot, (WORD)g_iMoveAmountMax}),
                      c.move);
            EXPECT_EQ(g_iMoveCount, 1);
            EXPECT_EQ(g_iMoveAmountMode, 0);
            EXPECT_EQ(g_iActiveEditBox, EDITBOX_AMOUNT);
        }
        for (int i = 0; i < SHORTCUT_SLOTS; ++i) {
            SCOPED_TRACE(i);
            if (c.outcome == kBar && i == c.barSlot) {
                EXPECT_TRUE(SameSlot(g_aShortcut[i], c.bar));
            } else if (c.outcome == kBar && i == c.barEmptied) {
                EXPECT_EQ(g_aShortcut[i].m_iClass, SHORTCUT_EMPTY);
            } else {
                EXPECT_TRUE(SameSlot(g_aShortcut[i], before[i]));
            }
        }
    }
}

TEST_F(DragDropTest, TheItemKindGivesTheEquipmentSlotWhereverItIsDropped) {
    const struct {
        BYTE kind;
        int slot;  // -1: not worn
    } kinds[] = {{10, 0}, {13, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 3}, {11, 4},
                 {12, 5}, {14, 6}, {4, -1}, {1, -1}, {2, -1}, {15, -1}, {0, -1}, {255, -1}};
    for (const auto& k : kinds) {
        SCOPED_TRACE((int)k.kind);
        Item(9, 700, k.kind, 1);
        Drag(CnltItem, 9);
        DropOn(CnltEQ, (WORD)(k.slot == 2 ? 5 : kNo));
        if (k.slot < 0) {
            EXPECT_TRUE(Requests().empty());
        } else {
            EXPECT_EQ(Move(), std::vector<WORD>({8, 9, 6, (WORD)k.slot, 1}));
        }
    }
}

TEST_F(DragDropTest, AStackGoesAtOnceWithCtrlAndTheCompositionWindowsCloseOnAnyOtherDrop) {
    g_bCtrlDown = 1;
    Drag(CnltItem, 4);
    DropOn(CnltNone, kNo);
    EXPECT_EQ(Move(), std::vector<WORD>({8, 4, 0, kNo, 5}));
    EXPECT_FALSE(DialogOpen());
    g_bCtrlDown = 0;

    // From the Item window: into item composition both stay open, anywhere else both close.
    const struct {
        int src, slot, dst;
        bool stayOpen;
    } drops[] = {
        {CnltItem, 3, CnltItemComposite, true},   {CnltItem, 3, CnltNone, false},
        {CnltItem, 3, CnltSummonComposite, false}, {CnltItem, 6, CnltNone, false},
        {CnltCarrySummon, 1, CnltSummonComposite, true}, {CnltCarrySummon, 1, CnltItemComposite, false},
        {CnltCarrySummon, 1, CnltNone, false},    {CnltEQ, 2, CnltNone, true},
    };
    for (const auto& d : drops) {
        SCOPED_TRACE(std::to_string(d.src) + " -> " + std::to_string(d.dst));
        OpenWindow(CnltItemComposite);
        OpenWindow(CnltSummonComposite);
        Drag(d.src, d.slot);
        DropOn(d.dst, 0);
        EXPECT_EQ(g_aWindowState[CnltItemComposite].m_bOpen != 0, d.stayOpen);
        EXPECT_EQ(g_aWindowState[CnltSummonComposite].m_bOpen != 0, d.stayOpen);
    }
}

TEST_F(DragDropTest, AnInventoryDropRecountsTheBar) {
    Shortcut(0, 4) = {SHORTCUT_ITEM, 4, kPotion, 0, 0};
    Drag(CnltItem, 3);
    DropOn(CnltNone, kNo);
    EXPECT_EQ(Shortcut(0, 4).m_iCount, 5);
}

// ---------------------------------------------------------------------------------------------
// Where the release drops

TEST_F(DragDropTest, TheShortcutBoxesTakeTheDropAndTheGapsDoNot) {
    struct Case {
        int x, y;
        int slot;  // -1: no drop
    };
    const Case cases[] = {
        {506, 707, 0}, {536, 733, 0}, {537, 720, -1}, {540, 720, -1}, {541, 720, 1},
        {751, 720, 7}, {781, 720, 7}, {782, 720, -1}, {520, 706, -1}, {520, 734, -1}, {790, 710, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        memset(g_aShortcut, 0, sizeof g_aShortcut);
        Drag(CnltItem, 7);
        ReleaseAt(CnltShortCut, c.x, c.y);
        EXPECT_EQ(g_bDragIcon, 0);
        for (int k = 0; k < SHORTCUT_SLOTS_PER_PAGE; ++k) {
            EXPECT_EQ(Shortcut(0, k).m_iClass, k == c.slot ? SHORTCUT_ITEM : SHORTCUT_EMPTY) << k;
        }
        EXPECT_TRUE(Requests().empty());
    }
}

TEST_F(DragDropTest, AnInventoryCellDropsOnTheSlotItListsAndItsOwnCellIsNoDrop) {
    // Page 0 lists slots 0, 1, 2, 3, 4, 7 in its first entries; page 1 lists slot 7 first.
    const int page0[] = {0, 1, 2, 3, 4, 7};
    for (int i = 0; i < 6; ++i) g_aiInvListByKind[0][i] = page0[i];
    g_aiInvListByKind[0][12] = 2;
    g_aiInvListByKind[0][29] = 1;
    g_aiInvListByKind[1][0] = 7;
    struct Case {
        const char* name;
        int tab, firstRow, src, x, y;
        int dst;  // the slot the request names, -1 no drop
    };
    // Cell (c, r) lies at (126 + 32c, 124 + 28r) to (155 + 32c, 149 + 28r).
    const Case cases[] = {
        {"cell 0", 0, 0, 3, 126, 124, 0},
        {"cell 0's far corner", 0, 0, 3, 155, 149, 0},
        {"cell 1", 0, 0, 3, 158, 130, 1},
        {"cell 5, second row", 0, 0, 3, 130, 152, 7},
        {"between two cells", 0, 0, 3, 156, 130, 5},
        {"below a cell", 0, 0, 3, 130, 150, 5},
        {"an empty cell", 0, 0, 3, 130, 180, 5},
        {"left of the grid", 0, 0, 3, 125, 130, 5},
        {"its own cell", 0, 0, 3, 222, 130, -1},
        {"the first row shown moves the cells", 0, 2, 3, 190, 124, 2},
        {"the last entry", 0, 2, 3, 254, 208, 1},
        {"a first row past the list", 0, 9, 3, 126, 124, 5},
        {"page 1", 1, 0, 3, 126, 124, 7},
        {"the summon page", 3, 0, 3, 126, 124, 5},
        {"a page past the lists", 7, 0, 3, 126, 124, 5},
        {"an equipped item onto a cell", 0, 0, 12, 158, 130, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_iInvTab = c.tab;
        g_aWindowState[CnltItem].m_iFirstRow = c.firstRow;
        const bool fromEq = c.src == 12;
        Drag(fromEq ? CnltEQ : CnltItem, fromEq ? 2 : c.src);
        ReleaseAt(CnltItem, c.x, c.y);
        if (c.dst < 0) {
            EXPECT_TRUE(Requests().empty());
        } else {
            EXPECT_EQ(Move(), std::vector<WORD>({(WORD)(fromEq ? 6 : 8), (WORD)(fromEq ? 2 : 3), 8, (WORD)c.dst, 1}));
        }
    }
}

TEST_F(DragDropTest, TheEquipmentWindowTakesSummonsIntoTheSummonSlotAndTheItemWindowTakesTheOwnSummon) {
    Drag(CnltCarrySummon, 1);
    ReleaseAt(CnltEQ, 200, 400);
    EXPECT_EQ(g_iDropWindow, CnltEQSummon);
    EXPECT_EQ(Move(), std::vector<WORD>({9, 1, 7, 7, 1}));
    Drag(CnltItem, 3);
    ReleaseAt(CnltEQ, 200, 400);
    EXPECT_EQ(g_iDropWindow, CnltEQ);
    EXPECT_EQ(Move(), std::vector<WORD>({8, 3, 6, 0, 1}));
    // Over the Item window the own summon goes to the first free row, whatever cell is under it.
    g_aiInvListByKind[0][0] = 1;
    Drag(CnltEQSummon, 7);
    ReleaseAt(CnltItem, 126, 124);
    EXPECT_EQ(Move(), std::vector<WORD>({7, 7, 9, 2, 1}));
}

TEST_F(DragDropTest, TheWorldDropNeverCarriesTheSlotOfAnEarlierDrop) {
    // An item laid on shortcut slot 3, then thrown away twice.
    Drag(CnltItem, 7);
    ReleaseAt(CnltShortCut, 506 + 35 * 3, 710);
    EXPECT_EQ(Shortcut(0, 3).m_iNumber, 7);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        Drag(CnltItem, 3);
        ReleaseAt(CnltNone, 400, 300);
        EXPECT_EQ(Move(), std::vector<WORD>({8, 3, 0, kNo, 1}));
    }
    // An equipment piece dropped on an inventory cell, then on the ground.
    g_aiInvListByKind[0][0] = 1;
    Drag(CnltEQ, 2);
    ReleaseAt(CnltItem, 126, 124);
    EXPECT_EQ(Move(), std::vector<WORD>({6, 2, 8, 1, 1}));
    Drag(CnltEQ, 2);
    ReleaseAt(CnltNone, 400, 300);
    EXPECT_EQ(Move(), std::vector<WORD>({6, 2, 0, kNo, 1}));
}

TEST_F(DragDropTest, NoDropWithoutADragOverOtherWindowsOrWhileASkillWaits) {
    struct Case {
        const char* name;
        int drag, window, targeting;
    };
    const Case cases[] = {
        {"no drag", 0, CnltNone, 0},
        {"a window that takes no drop", 1, CnltState, 0},
        {"the chat log", 1, CnltChatLog, 0},
        {"a skill waits for its target", 1, CnltNone, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_bDragIcon = c.drag;
        g_iDragSrcWindow = CnltItem;
        g_iDragSrcSlot = 3;
        g_iTargetingMode = c.targeting;
        ReleaseAt(c.window, 400, 300);
        EXPECT_TRUE(Requests().empty());
        EXPECT_EQ(g_bDragIcon, c.targeting ? 1 : 0);
        g_iTargetingMode = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// The amount dialog

TEST_F(DragDropTest, TheTypedAmountMovesWhenTheStackHoldsItAndTheDialogCloses) {
    struct Case {
        const char* typed;
        int amount;  // 0: nothing is moved
    };
    const Case cases[] = {
        {"3", 3},
        {"5", 5},
        {"0", 1},
        {"", 1},
        {"abc", 1},
        {"2x", 2},
        {" 2", 2},
        {"6", 0},
        {"65537", 0},
        {"4294967297", 0},
        {"99999999999999999999999", 0},
        // Numbers that a 32-bit or a 64-bit count would wrap to 3 and to 1.
        {"4294967299", 0},
        {"18446744073709551617", 0},
        {"-1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + "\"");
        Drag(CnltItem, 4);
        DropOn(CnltNone, kNo);
        ASSERT_TRUE(DialogOpen());
        ASSERT_EQ(g_iActiveEditBox, EDITBOX_AMOUNT);
        m_aBox[EDITBOX_AMOUNT].InsertText(c.typed);
        ForgetRequests();
        OnKeyDown(VK_RETURN);
        if (c.amount == 0) {
            EXPECT_TRUE(Requests().empty());
        } else {
            EXPECT_EQ(Move(), std::vector<WORD>({8, 4, 0, kNo, (WORD)c.amount}));
            EXPECT_EQ(g_iMoveCount, c.amount);
        }
        EXPECT_FALSE(DialogOpen());
        EXPECT_EQ(g_iActiveEditBox, EDITBOX_CHAT);
    }
}

TEST_F(DragDropTest, TheAmountDialogWaitsOutsidePlayAndWithoutTheOwnId) {
    Drag(CnltItem, 4);
    DropOn(CnltItem, kNo);
    ASSERT_TRUE(DialogOpen());
    m_aBox[EDITBOX_AMOUNT].InsertText("2");
    g_iGameState = STATE_PLAY - 1;
    ConfirmDragAmount();
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(DialogOpen());
    EXPECT_EQ(g_iActiveEditBox, EDITBOX_AMOUNT);
    g_iGameState = STATE_PLAY;
    g_wMyServerId = 0xFFFF;
    ConfirmDragAmount();
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(DialogOpen());
    g_wMyServerId = shortcuttest::kMyId;
    ConfirmDragAmount();
    EXPECT_EQ(Move(), std::vector<WORD>({8, 4, 8, 5, 2}));
    EXPECT_FALSE(DialogOpen());

    // Return in the amount box after the dialog was closed otherwise sends nothing.
    SetActiveEditBox(EDITBOX_AMOUNT, 0);
    ForgetRequests();
    ConfirmDragAmount();
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(g_iActiveEditBox, EDITBOX_CHAT);
}

}  // namespace
