// The drop of a dragged icon: the rules by source and target container, the pending move and
// the amount dialog's confirmation.
#include "ui/GameMouse.h"

#include <cstring>

#include "common/Settings.h"
#include "net/CompositionMessages.h"
#include "net/ItemMessages.h"
#include "net/Net.h"
#include "net/Requests.h"
#include "net/ShopMessages.h"
#include "ui/EditBox.h"
#include "ui/Input.h"
#include "ui/ShopWindows.h"
#include "ui/Shortcut.h"
#include "ui/WindowManager.h"

int g_iDropWindow;
WORD g_wDropSlot = 0xFFFF;

int g_iMoveSrcWindow;
int g_iMoveSrcSlot;
int g_iMoveDstWindow;
int g_iMoveDstSlot;
int g_iMoveCount;
int g_iMoveAmountMax;
int g_iMoveAmountMode;

namespace {

const WORD kNoSlot = 0xFFFF;
// The own summon's slot number in the move requests.
const WORD kOwnSummonSlot = 7;
// The equipment slots the EQ window shows.
const int kShownEquipSlots = 7;
// What the amount dialog's number does: a move request, a move between the trade rows, the
// price of an own shop row (item, summon), the amount of a composition row (item, summon).
const int kAmountModeMove = 0;
const int kAmountModeTrade = 1;
const int kAmountModeItemPrice = 2;
const int kAmountModeSummonPrice = 3;
const int kAmountModeItemComposite = 4;
const int kAmountModeSummonComposite = 5;
// The highest price the dialog takes for an own shop row.
const int kMaxShopPrice = 999999999;
// The own trade step in which the offer may still change; the own shop's set-up state.
const int kTradeOffering = 1;
const int kShopSettingUp = 1;

bool IsInventorySlot(int n) { return n >= 0 && n < INVENTORY_SLOTS; }

// The lowest inventory slot without a count, or -1 when every slot holds something.
int LowestEmptyInventorySlot() {
    for (int i = 0; i < INVENTORY_SLOTS; ++i) {
        if (g_aInventory[i].m_wCount == 0) return i;
    }
    return -1;
}

// The first carried summon row without a summon, or -1.
int FirstFreeSummonRow() {
    for (int r = 0; r < CARRIED_SUMMON_ROWS; ++r) {
        if (!g_aSummonSlots[r].m_bPresent) return r;
    }
    return -1;
}

// The equipment slot an item kind is worn in, or -1 for a kind that is not worn.
int EquipSlotForKind(int kind) {
    switch (kind) {
    case 10: return 0;
    case 13: return 1;
    case 5: case 6: case 7: case 8: return 2;
    case 9: return 3;
    case 11: return 4;
    case 12: return 5;
    case 14: return 6;
    default: return -1;
    }
}

// Moves n from a slot to another container: the pending move is filled; a single piece, or a
// stack with Ctrl held, goes at once, a larger stack asks for the amount first.
void MoveAmount(int srcWindow, int srcSlot, int dstWindow, int dstSlot, int n) {
    g_iMoveSrcWindow = srcWindow;
    g_iMoveSrcSlot = srcSlot;
    g_iMoveDstWindow = dstWindow;
    g_iMoveDstSlot = dstSlot;
    if (n < 2 || g_bCtrlDown == 1) {
        g_iMoveCount = n;
        RequestMoveItem((WORD)srcWindow, (WORD)srcSlot, (WORD)dstWindow, (WORD)dstSlot, (WORD)n);
        return;
    }
    g_iMoveAmountMax = n;
    g_iMoveCount = 1;
    g_iMoveAmountMode = kAmountModeMove;
    OpenWindow(CnltAskDragAmount);
    SetActiveEditBox(EDITBOX_AMOUNT, 1);
}

// Opens the amount dialog for the pending move: up to `most`, in a mode.
void AskAmount(int most, int mode) {
    g_iMoveAmountMax = most;
    g_iMoveCount = 1;
    g_iMoveAmountMode = mode;
    OpenWindow(CnltAskDragAmount);
    SetActiveEditBox(EDITBOX_AMOUNT, 1);
}

void SetPendingMove(int srcWindow, int srcSlot, int dstWindow, int dstSlot) {
    g_iMoveSrcWindow = srcWindow;
    g_iMoveSrcSlot = srcSlot;
    g_iMoveDstWindow = dstWindow;
    g_iMoveDstSlot = dstSlot;
}

// ---- The trade rows: the own offer (window 15) and the trade copy of the inventory (16).

bool SameItem(const InvSlot& a, const InvSlot& b) {
    return a.m_wItemId == b.m_wItemId && a.m_wIcon == b.m_wIcon && a.m_byKind == b.m_byKind &&
           a.m_byUpgrade == b.m_byUpgrade;
}

// One side of the trade: its rows and the inventory slot each row stands for.
struct TradeRows {
    InvSlot* rows;
    WORD* slots;
    int count;
};
TradeRows TradeSide(int window) {
    if (window == CnltTradeLeft) return {g_aTradeOwnOffer, g_awTradeOfferSlot, TRADE_OFFER_ROWS};
    return {g_aTradeInvCopy, g_awTradeCopySlot, TRADE_COPY_ROWS};
}

// A row that can take n of the source row: an empty one, or one holding the same item for the
// same inventory slot with room for n more.
bool TakesTradeItems(const TradeRows& to, int row, const InvSlot& item, WORD slot, int n) {
    if (row < 0 || row >= to.count) return false;
    const InvSlot& d = to.rows[row];
    if (d.m_wCount == 0) return true;
    return SameItem(d, item) && to.slots[row] == slot && (int)d.m_wCount + n <= 0xFFFF;
}

// Where items of a source row go. Into the offer: its lowest empty row. Back into the trade
// copy: the row of their inventory slot (window 16 drags a slot's items from the copy row of
// that number, so they must come back to it); when that row cannot take them, the lowest empty
// of the rows past the inventory, and only then of the inventory's rows. -1 when none can.
int TradeDestination(int dstWindow, const InvSlot& item, WORD slot, int n) {
    const TradeRows to = TradeSide(dstWindow);
    int first = 0;
    if (dstWindow == CnltTradeRight) {
        if (TakesTradeItems(to, slot, item, slot, n)) return slot;
        first = INVENTORY_SLOTS;
    }
    for (int k = 0; k < to.count; ++k) {
        const int r = (first + k) % to.count;
        if (to.rows[r].m_wCount == 0) return r;
    }
    return -1;
}

// Moves n of a trade row to a row of the other side; the destination takes the whole item with
// the inventory slot it stands for. 1 when moved.
int MoveTradeItems(int srcWindow, int src, int dstWindow, int dst, int n) {
    if (g_iTradeStep != kTradeOffering || n < 1) return 0;
    if (!((srcWindow == CnltTradeLeft && dstWindow == CnltTradeRight) ||
          (srcWindow == CnltTradeRight && dstWindow == CnltTradeLeft)))
        return 0;
    const TradeRows from = TradeSide(srcWindow), to = TradeSide(dstWindow);
    if (src < 0 || src >= from.count || from.rows[src].m_wCount < n) return 0;
    const InvSlot item = from.rows[src];
    const WORD slot = from.slots[src];
    if (!TakesTradeItems(to, dst, item, slot, n)) return 0;
    InvSlot& d = to.rows[dst];
    const int had = d.m_wCount;
    d = item;
    d.m_wCount = (WORD)(had + n);
    to.slots[dst] = slot;
    from.rows[src].m_wCount = (WORD)(item.m_wCount - n);
    return 1;
}

// A drop from one trade window on the other: a single piece, or any stack with Ctrl held, goes
// whole; a larger stack asks how many first. Nothing while the offer is frozen, from an empty
// row or with no row to take the items.
void DropTradeRow(int srcWindow, int src) {
    const int dstWindow = srcWindow == CnltTradeLeft ? CnltTradeRight : CnltTradeLeft;
    if (g_iDropWindow != dstWindow || g_iTradeStep != kTradeOffering) return;
    const TradeRows from = TradeSide(srcWindow);
    if (src < 0 || src >= from.count || from.rows[src].m_wCount == 0) return;
    const int n = from.rows[src].m_wCount;
    const int dst = TradeDestination(dstWindow, from.rows[src], from.slots[src], n);
    if (dst < 0) return;
    SetPendingMove(srcWindow, src, dstWindow, dst);
    if (n > 1 && g_bCtrlDown != 1) {
        AskAmount(n, kAmountModeTrade);
        return;
    }
    g_iMoveCount = n;
    MoveTradeItems(srcWindow, src, dstWindow, dst, n);
    g_iMoveSrcWindow = CnltNone;
}

// ---- The own personal shop's five rows and the five composition rows.

// The row of five that already holds `slot`, else the first one free, else -1. A row counts as
// free when it holds nothing, or nothing the window shows (no price, no amount): such a row
// was left by an amount dialog that was closed without a number.
int RowFor(const int* rowSlots, int slot, const int* value, const DWORD* price) {
    for (int k = 0; k < COMP_ROWS; ++k) {
        if (rowSlots[k] == slot) return k;
    }
    for (int k = 0; k < COMP_ROWS; ++k) {
        const bool empty = value != nullptr ? value[k] == 0 : price[k] == 0;
        if (rowSlots[k] < 0 || empty) return k;
    }
    return -1;
}
static_assert(COMP_ROWS == PERSONAL_SHOP_ROWS, "the shop and composition windows both show five rows");

// An inventory slot or a carried summon row put into the own shop being set up: the row takes
// it, and the dialog asks its price.
void DropIntoOwnShop(int srcWindow, int slot) {
    if (g_iPersonalShopState != kShopSettingUp) return;
    const int k = RowFor(g_aiPersonalShopSlot, slot, nullptr, g_adwPersonalShopPrice);
    if (k < 0) return;
    if (g_aiPersonalShopSlot[k] != slot) g_adwPersonalShopPrice[k] = 0;
    g_aiPersonalShopSlot[k] = slot;
    SetPendingMove(srcWindow, slot, srcWindow == CnltItem ? CnltPersonalItemSell : CnltPersonalSummonSell, k);
    AskAmount(kMaxShopPrice, srcWindow == CnltItem ? kAmountModeItemPrice : kAmountModeSummonPrice);
}

void DropIntoItemComposite(int s, int n) {
    const int k = RowFor(g_aiCompRowSlot, s, g_aiCompRowCount, nullptr);
    if (k < 0) return;
    if (g_aiCompRowSlot[k] != s) g_aiCompRowCount[k] = 0;
    g_aiCompRowSlot[k] = s;
    if (n > 1) {
        SetPendingMove(CnltItem, s, CnltItemComposite, k);
        AskAmount(n, kAmountModeItemComposite);
        return;
    }
    g_aiCompRowCount[k] = 1;
}

void DropIntoSummonComposite(int r) {
    const int k = RowFor(g_aiCompRowSlot, r, g_aiCompRowCount, nullptr);
    if (k < 0) return;
    g_aiCompRowSlot[k] = r;
    g_aiCompRowCount[k] = 1;
}

// A bank or guild bank slot dropped on the Item window: the server is asked to move it in.
void DropFromBank(int window, int b) {
    const InvSlot* rows = window == CnltBank ? g_aBankSlots : g_aGuildBankSlots;
    if (g_iDropWindow != CnltItem || b < 0 || b >= BANK_SLOTS || rows[b].m_wCount == 0) return;
    MoveAmount(window, b, CnltItem, 0, rows[b].m_wCount);
}

void DropFromShortcutBar(int s) {
    ShortcutSlot* source = CurrentPageShortcut(s);
    if (source == nullptr) return;
    if (g_iDropWindow == CnltNone) {
        *source = ShortcutSlot{};
    } else if (g_iDropWindow == CnltShortCut) {
        ShortcutSlot* target = CurrentPageShortcut(g_wDropSlot);
        if (target == nullptr || target == source) return;
        *target = *source;
        *source = ShortcutSlot{};
    }
}

void DropSkill(int row) {
    ShortcutSlot* target = g_iDropWindow == CnltShortCut ? CurrentPageShortcut(g_wDropSlot) : nullptr;
    if (target == nullptr) return;
    *target = ShortcutSlot{};
    SetShortcutSlot(g_wDropSlot, SHORTCUT_SKILL, row);
}

void DropFromInventory(int s) {
    if (g_iDropWindow != CnltItemComposite) {
        if (g_aWindowState[CnltItemComposite].m_bOpen) CloseWindow(CnltItemComposite);
        if (g_aWindowState[CnltSummonComposite].m_bOpen) CloseWindow(CnltSummonComposite);
    }
    if (!IsInventorySlot(s) || g_aInventory[s].m_wCount == 0) return;
    const InvSlot& item = g_aInventory[s];
    const int n = item.m_wCount;
    switch (g_iDropWindow) {
    case CnltNone: MoveAmount(CnltItem, s, CnltNone, g_wDropSlot, n); break;
    case CnltShortCut:
        if (ShortcutSlot* target = CurrentPageShortcut(g_wDropSlot)) {
            *target = ShortcutSlot{};
            SetShortcutSlot(g_wDropSlot, SHORTCUT_ITEM, s);
        }
        break;
    case CnltItem: {
        // A drop on an empty cell goes to the lowest free slot, not to that cell.
        const int d = g_wDropSlot == kNoSlot ? LowestEmptyInventorySlot() : g_wDropSlot;
        if (IsInventorySlot(d)) MoveAmount(CnltItem, s, CnltItem, d, n);
        break;
    }
    case CnltEQ: {
        const int e = EquipSlotForKind(item.m_byKind);
        if (e >= 0) RequestMoveItem(CnltItem, (WORD)s, CnltEQ, (WORD)e, 1);
        break;
    }
    case CnltBank:
    case CnltGuildBank: MoveAmount(CnltItem, s, g_iDropWindow, 0, n); break;
    case CnltPersonalItemSell: DropIntoOwnShop(CnltItem, s); break;
    case CnltItemComposite: DropIntoItemComposite(s, n); break;
    default: break;
    }
}

void DropFromCarriedSummons(int r) {
    if (g_iDropWindow != CnltSummonComposite) {
        if (g_aWindowState[CnltItemComposite].m_bOpen) CloseWindow(CnltItemComposite);
        if (g_aWindowState[CnltSummonComposite].m_bOpen) CloseWindow(CnltSummonComposite);
    }
    if (r < 0 || r >= CARRIED_SUMMON_ROWS || !g_aSummonSlots[r].m_bPresent) return;
    if (g_iDropWindow == CnltNone) {
        RequestMoveItem(CnltCarrySummon, (WORD)r, CnltNone, g_wDropSlot, 1);
    } else if (g_iDropWindow == CnltEQ || g_iDropWindow == CnltEQSummon) {
        RequestMoveItem(CnltCarrySummon, (WORD)r, CnltEQSummon, kOwnSummonSlot, 1);
    } else if (g_iDropWindow == CnltPersonalSummonSell) {
        DropIntoOwnShop(CnltCarrySummon, r);
    } else if (g_iDropWindow == CnltSummonComposite) {
        DropIntoSummonComposite(r);
    }
}

void DropOwnSummon() {
    if (!g_OwnSummon.m_bPresent) return;
    if (g_iDropWindow == CnltNone) {
        RequestMoveItem(CnltEQSummon, kOwnSummonSlot, CnltNone, g_wDropSlot, 1);
    } else if (g_iDropWindow == CnltItem || g_iDropWindow == CnltCarrySummon) {
        const int row = g_wDropSlot == kNoSlot ? FirstFreeSummonRow() : g_wDropSlot;
        if (row >= 0 && row < CARRIED_SUMMON_ROWS) {
            RequestMoveItem(CnltEQSummon, kOwnSummonSlot, CnltCarrySummon, (WORD)row, 1);
        }
    }
}

void DropFromEquipment(int e) {
    if (e < 0 || e >= kShownEquipSlots || g_aEquipSlots[e].m_wCount == 0) return;
    const int n = g_aEquipSlots[e].m_wCount;
    if (g_iDropWindow == CnltNone) {
        MoveAmount(CnltEQ, e, CnltNone, g_wDropSlot, n);
    } else if (g_iDropWindow == CnltItem) {
        const int d = g_wDropSlot == kNoSlot ? LowestEmptyInventorySlot() : g_wDropSlot;
        if (IsInventorySlot(d)) MoveAmount(CnltEQ, e, CnltItem, d, n);
    }
}

// The decimal number at the start of a text: 1 when there is none or it is 0; -1 when it is
// negative or larger than 32 bits hold, so that it is refused rather than wrapped.
long long ReadAmount(const char* text) {
    const char* p = text;
    while (*p == ' ') ++p;
    if (*p == '-' && p[1] >= '0' && p[1] <= '9') return -1;
    unsigned long long amount = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        amount = amount * 10 + (unsigned long long)(*p - '0');
        if (amount > 0xFFFFFFFFull) return -1;
    }
    return amount == 0 ? 1 : (long long)amount;
}

// The pending move's row of five, or -1 when it names none.
int PendingRow() { return g_iMoveDstSlot >= 0 && g_iMoveDstSlot < COMP_ROWS ? g_iMoveDstSlot : -1; }

// A confirmed amount of modes 1 to 5, applied only when the pending move is still the kind the
// mode was opened for and its rows still hold what the drop put there: the trade may have
// ended, the shop been opened or the composition reopened while the dialog was up.
void ApplyAmount(int amount) {
    const int src = g_iMoveSrcWindow, dst = g_iMoveDstWindow, k = PendingRow();
    switch (g_iMoveAmountMode) {
    case kAmountModeTrade: MoveTradeItems(src, g_iMoveSrcSlot, dst, g_iMoveDstSlot, amount); break;
    case kAmountModeItemPrice:
    case kAmountModeSummonPrice: {
        const bool items = g_iMoveAmountMode == kAmountModeItemPrice;
        const bool kind = items ? src == CnltItem && dst == CnltPersonalItemSell
                                : src == CnltCarrySummon && dst == CnltPersonalSummonSell;
        if (!kind || g_iPersonalShopState != kShopSettingUp || k < 0) break;
        if (g_aiPersonalShopSlot[k] == g_iMoveSrcSlot) g_adwPersonalShopPrice[k] = (DWORD)amount;
        break;
    }
    case kAmountModeItemComposite:
    case kAmountModeSummonComposite: {
        const bool items = g_iMoveAmountMode == kAmountModeItemComposite;
        const bool kind = items ? src == CnltItem && dst == CnltItemComposite
                                : src == CnltCarrySummon && dst == CnltSummonComposite;
        if (!kind || k < 0 || g_aiCompRowSlot[k] != g_iMoveSrcSlot) break;
        // No more than the stack holds now.
        if (items && (!IsInventorySlot(g_iMoveSrcSlot) || amount > g_aInventory[g_iMoveSrcSlot].m_wCount)) break;
        g_aiCompRowCount[k] = amount;
        break;
    }
    default: break;
    }
}

}  // namespace

void DoGameLButtonUp() {
    const int s = g_iDragSrcSlot;
    switch (g_iDragSrcWindow) {
    case CnltShortCut: DropFromShortcutBar(s); break;
    case CnltSkill: DropSkill(s); break;
    case CnltItem:
        DropFromInventory(s);
        RefreshShortcutBar(SHORTCUT_ITEM);
        break;
    case CnltCarrySummon: DropFromCarriedSummons(s); break;
    case CnltEQSummon: DropOwnSummon(); break;
    case CnltEQ: DropFromEquipment(s); break;
    case CnltTradeLeft:
    case CnltTradeRight: DropTradeRow(g_iDragSrcWindow, s); break;
    case CnltBank:
    case CnltGuildBank: DropFromBank(g_iDragSrcWindow, s); break;
    default: break;
    }
    // The slot of one drop is never carried into the next (the ground takes none).
    g_wDropSlot = kNoSlot;
}

void ConfirmDragAmount() {
    if (g_iGameState != STATE_PLAY || g_wMyServerId == 0xFFFF) return;
    const CEditBox* box = g_apEditBox[EDITBOX_AMOUNT];
    char text[EDITBOX_BUFFER_SIZE] = "";
    if (box != nullptr) {
        const size_t n = strnlen(box->m_szText, sizeof text - 1);
        memcpy(text, box->m_szText, n);
        text[n] = '\0';
    }
    const long long amount = ReadAmount(text);
    // Only what the player has: the stack's count when the dialog opened.
    if (amount >= 1 && amount <= g_iMoveAmountMax && g_aWindowState[CnltAskDragAmount].m_bOpen) {
        g_iMoveCount = (int)amount;
        if (g_iMoveAmountMode == kAmountModeMove) {
            if (g_iMoveSrcWindow != CnltNone) {
                RequestMoveItem((WORD)g_iMoveSrcWindow, (WORD)g_iMoveSrcSlot, (WORD)g_iMoveDstWindow,
                                (WORD)g_iMoveDstSlot, (WORD)amount);
            }
        } else {
            ApplyAmount((int)amount);
            g_iMoveSrcWindow = CnltNone;
        }
    }
    CloseWindow(CnltAskDragAmount);
    SetActiveEditBox(EDITBOX_CHAT, 0);
}
