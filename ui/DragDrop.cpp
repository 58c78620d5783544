// The drop of a dragged icon: the rules by source and target container, the pending move and
// the amount dialog's confirmation.
#include "ui/GameMouse.h"

#include <cstring>

#include "common/Settings.h"
#include "net/ItemMessages.h"
#include "net/Net.h"
#include "net/Requests.h"
#include "ui/EditBox.h"
#include "ui/Input.h"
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
const int kAmountModeMove = 0;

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
        if (g_iMoveAmountMode == kAmountModeMove && g_iMoveSrcWindow != CnltNone) {
            RequestMoveItem((WORD)g_iMoveSrcWindow, (WORD)g_iMoveSrcSlot, (WORD)g_iMoveDstWindow, (WORD)g_iMoveDstSlot,
                            (WORD)amount);
        }
    }
    CloseWindow(CnltAskDragAmount);
    SetActiveEditBox(EDITBOX_CHAT, 0);
}
