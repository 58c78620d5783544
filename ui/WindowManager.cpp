// The window manager: the table of the 48 interface windows, their records and z-order list, the
// operations that open, close, raise and place them, the slot-grid hover and the saved layout.
#include "ui/WindowManager.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "common/AppWindow.h"
#include "common/Registry.h"
#include "common/Settings.h"
#include "net/EventMessages.h"
#include "net/ItemMessages.h"
#include "net/Requests.h"
#include "net/SocialMessages.h"
#include "platform/win32/Window.h"
#include "ui/CharacterWindows.h"
#include "ui/CompositionWindows.h"
#include "ui/EditBox.h"
#include "ui/EventWindows.h"
#include "ui/Input.h"
#include "ui/ItemWindows.h"
#include "ui/PreGame.h"
#include "ui/ShopWindows.h"
#include "ui/SocialWindows.h"
#include "ui/SystemWindows.h"
#include "ui/TradeWindows.h"
#include "world/DataTables.h"

const WindowDef g_aWindowDef[WINDOW_COUNT] = {
    {0, 0, 0, 0, 0, 0, "CnltNone"},
    {0, 0, 448, 18, 0, 1, "CnltMain"},
    {2, -97, 538, 97, 0, 1, "CnltChatLog"},
    {-20, 41, 18, 51, 0, 1, "CnltSmallMap"},
    {532, -40, 296, 38, 1, 1, "CnltShortCut"},
    {460, 216, 176, 244, 1, 0, "CnltState"},
    {42, 360, 409, 138, 1, 0, "CnltEQ"},
    {22, 335, 0, 0, 1, 0, "CnltEQSummon"},
    {174, 192, 209, 166, 1, 0, "CnltItem"},
    {325, 334, 0, 0, 1, 0, "CnltCarrySummon"},
    {530, 324, 253, 217, 1, 0, "CnltSkill"},
    {90, 140, 193, 303, 1, 0, "CnltSummon"},
    {598, 175, 193, 217, 1, 0, "CnltParty"},
    {598, 232, 193, 217, 1, 0, "CnltFriend"},
    {598, 282, 194, 219, 1, 0, "CnltGuild"},
    {120, 162, 413, 138, 0, 0, "CnltTradeLeft"},
    {540, 162, 209, 166, 0, 0, "CnltTradeRight"},
    {255, 144, 193, 217, 1, 0, "CnltBuyMenu"},
    {255, 144, 193, 217, 1, 0, "CnltSellMenu"},
    {218, 292, 400, 138, 1, 0, "CnltEventMessage"},
    {218, 222, 400, 276, 1, 0, "CnltEventSelect"},
    {255, 144, 176, 268, 1, 0, "CnltPlayerInfo"},
    {318, 292, 209, 138, 1, 0, "CnltInviteParty"},
    {318, 292, 209, 138, 1, 0, "CnltInviteGuild"},
    {318, 292, 209, 138, 1, 0, "CnltInviteTrade"},
    {318, 292, 209, 138, 1, 0, "CnltInviteFriend"},
    {318, 292, 209, 138, 1, 0, "CnltInvitePtBattle"},
    {517, 325, 303, 138, 1, 0, "CnltItemDesc"},
    {200, 100, 193, 217, 1, 0, "CnltItemComposite"},
    {220, 120, 193, 217, 1, 0, "CnltSummonComposite"},
    {255, 181, 209, 138, 1, 0, "CnltCompItemReport"},
    {255, 181, 209, 138, 1, 0, "CnltCompSummonReport"},
    {324, 210, 158, 65, 1, 0, "CnltAskDragAmount"},
    {418, 292, 188, 217, 1, 0, "CnltBank"},
    {418, 292, 188, 217, 1, 0, "CnltGuildBank"},
    {255, 144, 209, 138, 1, 0, "CnltErrorMessage"},
    {467, 194, 193, 219, 1, 0, "CnltGameOption"},
    {318, 192, 209, 276, 1, 0, "CnltAskGuildName"},
    {255, 144, 193, 217, 1, 0, "CnltPersonalItemSell"},
    {255, 144, 193, 217, 1, 0, "CnltPersonalSummonSell"},
    {255, 144, 193, 217, 1, 0, "CnltBuyPersonalItemSell"},
    {255, 144, 193, 217, 1, 0, "CnltBuyPersonalSummonSell"},
    {227, 56, 512, 512, 1, 0, "CnltOnlineHelp"},
    {517, 325, 209, 138, 1, 0, "CnltGuildNote"},
    {5, 20, 768, 512, 0, 0, "CnltOnlineShop"},
    {318, 292, 209, 138, 1, 0, "CnltAskBuyShop"},
    {100, 202, 193, 217, 1, 0, "CnltQuest"},
    {298, 242, 400, 138, 1, 0, "CnltQuestDesc"},
};

WindowState g_aWindowState[WINDOW_COUNT];
WindowOrderEntry g_aWindowOrder[WINDOW_COUNT];
int g_iOpenWindowCount;

int g_iMouseOverWindow;
int g_iClickedWindow;
int g_iDragAnchorX;
int g_iDragAnchorY;
BOOL g_bSkipMouseMove;

WindowPainter g_apfnWindowPainter[WINDOW_COUNT] = {
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    DrawWndState,
    DrawWndEQ,
    nullptr,
    DrawWndItem,
    nullptr,
    DrawWndSkill,
    DrawWndSummon,
    DrawWndParty,
    DrawWndFriend,
    DrawWndGuild,
    DrawWndTradeLeft,
    DrawWndTradeRight,
    DrawWndBuyMenu,
    DrawWndSellMenu,
    DrawWndEventMessage,
    DrawWndEventSelect,
    DrawWndPlayerInfo,
    DrawWndInviteParty,
    DrawWndInviteGuild,
    DrawWndInviteTrade,
    DrawWndInviteFriend,
    DrawWndInvitePtBattle,
    DrawWndItemDesc,
    DrawWndItemComposite,
    DrawWndSummonComposite,
    DrawWndCompItemReport,
    DrawWndCompSummonReport,
    DrawWndAskDragAmount,
    DrawWndBank,
    DrawWndGuildBank,
    DrawWndErrorMessage,
    DrawWndGameOption,
    DrawWndAskGuildName,
    DrawWndPersonalItemSell,
    DrawWndPersonalSummonSell,
    DrawWndBuyPersonalItemSell,
    DrawWndBuyPersonalSummonSell,
    DrawWndOnlineHelp,
    DrawWndGuildNote,
    DrawWndOnlineShop,
    DrawWndAskBuyShop,
    DrawWndQuest,
    DrawWndQuestDesc,
};

// Windows that Esc (CloseAllWindows with 0) leaves open: the head-up display, trade, NPC dialog,
// banks, the error window, the guild-name question and the personal shops.
static const int s_aiKeptWindows[] = {1, 2, 3, 4, 15, 16, 19, 20, 33, 34, 35, 37, 38, 39, 40, 41};

// The design screen the table's positions are given for, and so the largest screen there is.
static const int kDesignWidth = 1024;
static const int kDesignHeight = 768;

// Initial list geometry: thumb track length, largest first row, rows per thumb pixel.
struct ListGeometry {
    int m_iWindowId;
    int m_iThumbRange;
    int m_iMaxFirstRow;
    float m_fRowsPerPixel;
};

static const ListGeometry s_aListGeometry[] = {
    {CnltChatLog, 212, 0, 0.0f},
    {CnltItem, 63, 2, 2.0f / 63.0f},
    {CnltTradeRight, 63, 2, 2.0f / 63.0f},
    {CnltSkill, 113, 0, 0.0f},
    {CnltGuild, 90, 0, 0.0f},
    {CnltBuyMenu, 84, 0, 0.0f},
    {CnltSellMenu, 84, 0, 0.0f},
    {CnltPersonalItemSell, 84, 0, 0.0f},
    {CnltPersonalSummonSell, 84, 0, 0.0f},
    {CnltBuyPersonalItemSell, 84, 0, 0.0f},
    {CnltBuyPersonalSummonSell, 84, 0, 0.0f},
    {CnltItemDesc, 57, 0, 0.0f},
    {CnltCompItemReport, 57, 0, 0.0f},
    {CnltCompSummonReport, 57, 0, 0.0f},
    {CnltGuildNote, 57, 0, 0.0f},
    {CnltBank, 113, 44, 44.0f / 113.0f},
    {CnltGuildBank, 113, 44, 44.0f / 113.0f},
    {CnltParty, 0, 0, 0.0f},
    {CnltItemComposite, 0, 0, 0.0f},
    {CnltSummonComposite, 0, 0, 0.0f},
    {CnltGameOption, 0, 0, 0.0f},
};

static int IsValidWindowId(int id) { return id >= 1 && id < WINDOW_COUNT; }

// The number of list entries the walks may look at: the count, kept inside the list.
static int ListedCount() {
    if (g_iOpenWindowCount < 0) return 0;
    if (g_iOpenWindowCount > WINDOW_COUNT) return WINDOW_COUNT;
    return g_iOpenWindowCount;
}

// Index of the first of the first g_iOpenWindowCount entries holding id, -1 when none.
static int FindListedEntry(int id) {
    int n = ListedCount();
    for (int i = 0; i < n; ++i) {
        if (g_aWindowOrder[i].m_iWindowId == id) return i;
    }
    return -1;
}

static int TopmostWindow() {
    int n = ListedCount();
    return n > 0 ? g_aWindowOrder[n - 1].m_iWindowId : CnltNone;
}

static int IsKeptWindow(int id) {
    for (int kept : s_aiKeptWindows) {
        if (kept == id) return 1;
    }
    return 0;
}

static void FreeEntry(WindowOrderEntry* entry) {
    entry->m_iWindowId = CnltNone;
    entry->m_iOrder = -1;
}

// Every used entry above the given order moves down by one.
static void LowerOrdersAbove(int order) {
    for (WindowOrderEntry& entry : g_aWindowOrder) {
        if (entry.m_iWindowId > 0 && entry.m_iOrder > order) --entry.m_iOrder;
    }
}

static void ResetList(WindowState* state) {
    state->m_bThumbDrag = 0;
    state->m_iFirstRow = 0;
    state->m_iThumbPos = 0;
}

// A list of n rows of which ten are shown, scrolled over a 113-pixel track.
static void SetTenRowList(WindowState* state, int n) {
    if (n > 10) {
        state->m_iMaxFirstRow = n - 10;
        state->m_fRowsPerPixel = static_cast<float>(n - 10) / 113.0f;
    } else {
        state->m_iMaxFirstRow = 0;
        state->m_fRowsPerPixel = 0.0f;
    }
}

static void ClearItemDescription() {
    g_iItemDescSource = 0;
    g_iItemDescId = 0;
    g_iItemDescKind = 0;
    g_iItemDescLength = 0;
    g_iItemDescLines = 0;
}

static void ClearGuildNote() {
    memset(g_szGuildNote, 0, sizeof g_szGuildNote);
    g_iGuildNoteLength = 0;
    g_iGuildNoteLines = 0;
}

static void PrepareWindow(int id) {
    WindowState* state = &g_aWindowState[id];
    switch (id) {
    case CnltParty:
        if (!g_bInParty) {
            g_iPartySel = -1;
            ResetList(state);
            g_wPartyListedCount = 0;
        } else if (g_iPartyCount != static_cast<int>(g_wPartyListedCount)) {
            g_wPartyListedCount = static_cast<WORD>(g_iPartyCount);
            ResetList(state);
            SetTenRowList(state, g_iPartyCount);
        } else if (g_iPartySel >= g_iPartyCount) {
            g_iPartySel = -1;
        }
        break;
    case CnltFriend:
        ResetList(state);
        if (g_nFriends == 0) {
            g_iFriendSel = -1;
        } else {
            SetTenRowList(state, g_nFriends);
        }
        break;
    case CnltOnlineHelp:
        g_iHelpPage = 0;
        LoadOnlineHelpTexture(0);
        break;
    case CnltOnlineShop:
        // Each visit starts on the front page, with no clerk's word and no purchase running.
        g_iOnlineShopCategory = 0;
        g_iOnlineShopSubCategory = 0;
        g_iOnlineShopChoice = 0;
        g_iOnlineShopSay = 0;
        g_iOnlineShopAnim = 0;
        state->m_iFirstRow = 0;
        state->m_iThumbPos = 0;
        LoadShopTextures();
        RequestOnlineShop(512);
        break;
    case CnltQuest:
        g_iQuestSel = -1;
        g_iQuestPage = 1;
        ResetList(state);
        if (g_iQuestCount > 0) SetTenRowList(state, g_iQuestCount);
        break;
    default: break;
    }
}

void OpenWindow(int id) {
    if (!IsValidWindowId(id)) return;
    // The hover state is recomputed at the next message.
    if (g_hMainWnd != nullptr) {
        PostMessageA(g_hMainWnd, WM_MOUSEMOVE, 0, MAKELPARAM(g_iMouseX, g_iMouseY));
    }
    // A window whose flag was cleared while its entry stayed in the list counts as listed: a
    // second entry would make the repair close every window. An entry behind the count is first
    // brought back inside it.
    int listed = 0;
    for (const WindowOrderEntry& entry : g_aWindowOrder) {
        if (entry.m_iWindowId == id) listed = 1;
    }
    if (listed && FindListedEntry(id) < 0) SortWindowOrder();
    PrepareWindow(id);
    if (listed) {
        g_aWindowState[id].m_bOpen = 1;
        BringWindowToFront(id);
        return;
    }
    for (WindowOrderEntry& entry : g_aWindowOrder) {
        if (entry.m_iWindowId < 1) {
            entry.m_iWindowId = id;
            entry.m_iOrder = g_iOpenWindowCount;
            ++g_iOpenWindowCount;
            g_aWindowState[id].m_bOpen = 1;
            SortWindowOrder();
            return;
        }
    }
}

void CloseWindow(int id) {
    if (!IsValidWindowId(id)) return;
    WindowState* state = &g_aWindowState[id];
    int wasOpen = state->m_bOpen == 1;
    if (wasOpen) {
        --g_iOpenWindowCount;
        state->m_bOpen = 0;
        switch (id) {
        case CnltTradeLeft:
        case CnltAskDragAmount: SetActiveEditBox(EDITBOX_CHAT, 0); break;
        case CnltItemDesc: ClearItemDescription(); break;
        case CnltOnlineHelp: g_iHelpPage = 0; break;
        case CnltGuildNote: ClearGuildNote(); break;
        case CnltOnlineShop:
            g_iOnlineShopChoice = 0;
            g_iOnlineShopCategory = 0;
            g_iOnlineShopSubCategory = 0;
            break;
        default: break;
        }
    }
    int removedOrder = -1;
    int removed = 0;
    for (WindowOrderEntry& entry : g_aWindowOrder) {
        if (entry.m_iWindowId == id) {
            removedOrder = entry.m_iOrder;
            removed = 1;
            FreeEntry(&entry);
        }
    }
    if (!removed) {
        // An open window that was never listed leaves the count one below the list: repair it.
        if (wasOpen) SortWindowOrder();
        return;
    }
    LowerOrdersAbove(removedOrder);
    SortWindowOrder();
    if (g_iMouseOverWindow == id) g_iMouseOverWindow = 0;
    if (g_iClickedWindow == id) g_iClickedWindow = 0;
    g_iLButtonHeldFrames = 0;
    g_iMoveRepeatFrames = 0;
    g_iRepeatPhase = 0;
    g_iRepeatCount = 0;
}

void CloseAllWindows(int all) {
    if (g_iOpenWindowCount < 1) {
        SortWindowOrder();
        g_iMouseOverWindow = 0;
        g_iClickedWindow = 0;
        return;
    }
    int n = ListedCount();
    for (int i = 0; i < n; ++i) {
        WindowOrderEntry* entry = &g_aWindowOrder[i];
        int id = entry->m_iWindowId;
        if (id < 1) continue;
        if (id == CnltItemDesc) ClearItemDescription();
        if (id == CnltAskDragAmount) SetActiveEditBox(EDITBOX_CHAT, 0);
        if (id == CnltGuildNote) ClearGuildNote();
        if (all != 1 && IsKeptWindow(id)) continue;
        LowerOrdersAbove(entry->m_iOrder);
        --g_iOpenWindowCount;
        FreeEntry(entry);
        if (id < WINDOW_COUNT) {
            WindowState* state = &g_aWindowState[id];
            state->m_bThumbDrag = 0;
            state->m_iFirstRow = 0;
            state->m_byHoverSlot = WINDOW_NO_HOVER;
            state->m_bOpen = 0;
        }
    }
    SortWindowOrder();
    g_iMouseOverWindow = 0;
    g_iClickedWindow = 0;
}

void BringWindowToFront(int id) {
    int n = ListedCount();
    if (n < 1) return;
    int found = FindListedEntry(id);
    if (found < 0) return;
    int order = g_aWindowOrder[found].m_iOrder;
    for (int i = 0; i < n; ++i) {
        WindowOrderEntry& entry = g_aWindowOrder[i];
        if (entry.m_iWindowId > 0 && entry.m_iOrder > order) --entry.m_iOrder;
    }
    g_aWindowOrder[found].m_iOrder = n - 1;
    SortWindowOrder();
}

void OpenDefaultWindows() {
    CloseWindow(CnltGameOption);
    for (int id = 1; id < WINDOW_COUNT; ++id) {
        if (g_aWindowDef[id].m_bDefaultOpen == 1) OpenWindow(id);
    }
    SortWindowOrder();
}

void ResetWindowStates() {
    for (WindowState& state : g_aWindowState) {
        state.m_bOpen = 0;
        state.m_byHoverSlot = WINDOW_NO_HOVER;
    }
    for (WindowOrderEntry& entry : g_aWindowOrder) FreeEntry(&entry);
    g_iOpenWindowCount = 0;
    g_iMouseOverWindow = 0;
    g_iClickedWindow = 0;
}

int CompareWindowOrder(const void* a, const void* b) {
    const WindowOrderEntry* first = static_cast<const WindowOrderEntry*>(a);
    const WindowOrderEntry* second = static_cast<const WindowOrderEntry*>(b);
    int firstValid = IsValidWindowId(first->m_iWindowId);
    int secondValid = IsValidWindowId(second->m_iWindowId);
    // Entries without a window go behind every window; among themselves they are equal.
    if (firstValid != secondValid) return firstValid ? -1 : 1;
    if (!firstValid) return 0;
    if (first->m_iOrder != second->m_iOrder) return first->m_iOrder < second->m_iOrder ? -1 : 1;
    if (first->m_iWindowId != second->m_iWindowId) return first->m_iWindowId < second->m_iWindowId ? -1 : 1;
    return 0;
}

void SortWindowOrder() {
    int used = 0;
    int repeatedId = 0;
    int repeatedOrder = 0;
    for (int i = 0; i < WINDOW_COUNT; ++i) {
        WindowOrderEntry& entry = g_aWindowOrder[i];
        // An id the table does not know cannot be painted or hit: the entry is dropped.
        if (entry.m_iWindowId < 0 || entry.m_iWindowId >= WINDOW_COUNT) {
            FreeEntry(&entry);
            repeatedOrder = 1;
            continue;
        }
        if (entry.m_iWindowId == 0) continue;
        ++used;
        for (int j = i + 1; j < WINDOW_COUNT; ++j) {
            const WindowOrderEntry& later = g_aWindowOrder[j];
            if (later.m_iWindowId <= 0 || later.m_iWindowId >= WINDOW_COUNT) continue;
            if (later.m_iWindowId == entry.m_iWindowId) repeatedId = 1;
            if (later.m_iOrder == entry.m_iOrder) repeatedOrder = 1;
        }
    }
    if (used != g_iOpenWindowCount) repeatedOrder = 1;
    // An order outside 0 .. count - 1 leaves a gap or a window above the top: renumber.
    for (const WindowOrderEntry& entry : g_aWindowOrder) {
        if (entry.m_iWindowId > 0 && (entry.m_iOrder < 0 || entry.m_iOrder >= used)) repeatedOrder = 1;
    }

    if (repeatedId) {
        for (WindowOrderEntry& entry : g_aWindowOrder) FreeEntry(&entry);
        for (WindowState& state : g_aWindowState) state.m_bOpen = 0;
        g_iOpenWindowCount = 0;
    } else if (repeatedOrder) {
        g_iOpenWindowCount = 0;
        for (WindowOrderEntry& entry : g_aWindowOrder) {
            if (entry.m_iWindowId > 0) entry.m_iOrder = g_iOpenWindowCount++;
        }
    }

    // Compaction: used entries to the front, keeping their relative order.
    int next = 0;
    for (int i = 0; i < WINDOW_COUNT; ++i) {
        if (g_aWindowOrder[i].m_iWindowId > 0) {
            if (i != next) {
                g_aWindowOrder[next] = g_aWindowOrder[i];
                FreeEntry(&g_aWindowOrder[i]);
            }
            ++next;
        }
    }

    std::sort(g_aWindowOrder, g_aWindowOrder + ListedCount(),
              [](const WindowOrderEntry& a, const WindowOrderEntry& b) { return CompareWindowOrder(&a, &b) < 0; });
}

void ClearWindowHover() {
    for (WindowState& state : g_aWindowState) state.m_byHoverSlot = WINDOW_NO_HOVER;
}

static int InRange(int value, int low, int high) { return value >= low && value <= high; }

// 1 when the inventory page's list, at the shown row and column, names a slot holding items.
static int InventoryCellFilled(const WindowState* state, int row, int column) {
    if (g_iInvTab < 0 || g_iInvTab > 2) return 0;
    int entry = (state->m_iFirstRow + row) * 5 + column;
    if (entry < 0 || entry >= 30) return 0;
    int slot = g_aiInvListByKind[g_iInvTab][entry];
    if (slot < 0 || slot >= 30) return 0;
    return g_aInventory[slot].m_wCount > 0;
}

// Hover slot of the 5 x 4 inventory grid of windows 8 and 16, 255 when none.
static int InventoryHover(const WindowState* state, int x, int y) {
    int X = state->m_iX;
    int Y = state->m_iY;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 5; ++c) {
            if (InRange(x, X + 26 + 32 * c, X + 55 + 32 * c) && InRange(y, Y + 24 + 28 * r, Y + 49 + 28 * r)) {
                return InventoryCellFilled(state, r, c) ? 5 * r + c : WINDOW_NO_HOVER;
            }
        }
    }
    return WINDOW_NO_HOVER;
}

// Hover row of an NPC answer list (windows 20 and 37): row k + 1 when its answer's text number is
// a valid one (text number 0 is no answer at all).
static int AnswerHover(const WindowState* state, int x, int y, int right, int rows) {
    int X = state->m_iX;
    int Y = state->m_iY;
    if (!InRange(x, X + 10, X + right)) return WINDOW_NO_HOVER;
    for (int k = 0; k < rows && k < EVENT_CHOICES; ++k) {
        if (InRange(y, Y + 168 + 21 * k, Y + 181 + 21 * k)) {
            const int text = g_awEventChoice[k];
            return text != 0 && text <= g_nNpcTextMax ? k + 1 : WINDOW_NO_HOVER;
        }
    }
    return WINDOW_NO_HOVER;
}

static int GridHover(int id, const WindowState* state, int x, int y) {
    int X = state->m_iX;
    int Y = state->m_iY;
    switch (id) {
    case CnltShortCut:
        if (!InRange(y, Y + 7, Y + 33)) return WINDOW_NO_HOVER;
        for (int c = 0; c < 8; ++c) {
            if (InRange(x, X + 6 + 35 * c, X + 36 + 35 * c)) return c;
        }
        return WINDOW_NO_HOVER;
    case CnltItem:
        if (g_iInvTab < 3) return InventoryHover(state, x, y);
        if (!InRange(y, Y + 24, Y + 49)) return WINDOW_NO_HOVER;
        for (int c = 0; c < 5; ++c) {
            if (InRange(x, X + 26 + 32 * c, X + 55 + 32 * c)) return g_aSummonSlots[c].m_bPresent ? c : WINDOW_NO_HOVER;
        }
        return WINDOW_NO_HOVER;
    case CnltTradeRight: return InventoryHover(state, x, y);
    case CnltItemComposite:
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 5; ++c) {
                if (InRange(x, X + 278 + 42 * c, X + 309 + 42 * c) && InRange(y, Y + 40 + 34 * r, Y + 67 + 34 * r)) {
                    return 5 * r + c;
                }
            }
        }
        return WINDOW_NO_HOVER;
    case CnltEventSelect: return AnswerHover(state, x, y, 340, 5);
    case CnltAskGuildName: return AnswerHover(state, x, y, 179, 2);
    default: return WINDOW_NO_HOVER;
    }
}

void UpdateWindowHover(int id) {
    ClearWindowHover();
    if (!IsValidWindowId(id)) return;
    WindowState* state = &g_aWindowState[id];
    if (state->m_bOpen != 1) return;
    if (state->m_bThumbDrag == 1 && g_iLButtonHeldFrames > 0) {
        int range = state->m_iThumbRange > 0 ? state->m_iThumbRange : 0;
        state->m_iThumbPos = std::clamp(state->m_iThumbPos + (g_iMouseY - g_iMousePrevY), 0, range);
        int firstRow = static_cast<int>(static_cast<float>(state->m_iThumbPos) * state->m_fRowsPerPixel);
        // The rows per pixel come with the list; the first row never passes the list's end.
        int maxFirstRow = state->m_iMaxFirstRow > 0 ? state->m_iMaxFirstRow : 0;
        state->m_iFirstRow = std::clamp(firstRow, 0, maxFirstRow);
        if (!g_bSkipMouseMove) {
            SetCursorPos(g_rcClient.left + g_iDragAnchorX, g_rcClient.top + g_iDragAnchorY + state->m_iThumbPos);
            g_bSkipMouseMove = 1;
        }
        return;
    }
    state->m_byHoverSlot = static_cast<BYTE>(GridHover(id, state, g_iMouseX, g_iMouseY));
}

// Applies the table's edge offsets: a negative table coordinate is measured from the right or
// bottom edge of the screen.
static void ApplyEdgeAnchors(int id) {
    const WindowDef& def = g_aWindowDef[id];
    WindowState& state = g_aWindowState[id];
    if (def.m_iX < 0) state.m_iX = def.m_iX + g_iScreenWidth;
    if (def.m_iY < 0) state.m_iY = def.m_iY + g_iScreenHeight;
}

static void PlaceWindowFromTable(int id) {
    const WindowDef& def = g_aWindowDef[id];
    WindowState& state = g_aWindowState[id];
    if (def.m_bMovable == 1) {
        state.m_iX = static_cast<int>(static_cast<float>(def.m_iX) * g_fScaleX);
        state.m_iY = static_cast<int>(static_cast<float>(def.m_iY) * g_fScaleY);
    } else {
        state.m_iX = def.m_iX;
        state.m_iY = def.m_iY;
    }
    ApplyEdgeAnchors(id);
    if (id == CnltOnlineShop && g_iScreenWidth == kDesignWidth) {
        state.m_iX = 132;
        state.m_iY = 142;
    }
}

// A saved coordinate is one a drag on the largest screen can leave: from a whole window's size
// beyond the top-left edge to the last pixel. Anything else is not a saved position.
static int IsSavedCoordinate(int value, int size, int largest) { return value >= -size && value < largest; }

// Keeps a saved coordinate on the current screen, so a window saved on a larger screen or pulled
// over the edge comes back where it can be grabbed.
static int KeepOnScreen(int value, int size, int screen) {
    int high = screen - (size > 0 ? size : 1);
    if (high < 0) high = 0;
    return std::clamp(value, 0, high);
}

// The value names of a window's layout, made once from the window table: the layout is read and
// saved a hundred and more names at a time, and formatting each name again cost more than
// reading its value.
struct LayoutNames {
    char m_szOpen[96];
    char m_szX[96];
    char m_szY[96];
};

static const LayoutNames& LayoutNamesOf(int id) {
    static const std::array<LayoutNames, WINDOW_COUNT> names = [] {
        std::array<LayoutNames, WINDOW_COUNT> made{};
        for (int i = 0; i < WINDOW_COUNT; ++i) {
            snprintf(made[i].m_szOpen, sizeof made[i].m_szOpen, "%sOpen", g_aWindowDef[i].m_szName);
            snprintf(made[i].m_szX, sizeof made[i].m_szX, "%sX", g_aWindowDef[i].m_szName);
            snprintf(made[i].m_szY, sizeof made[i].m_szY, "%sY", g_aWindowDef[i].m_szName);
        }
        return made;
    }();
    return names[id];
}

static void ReadSavedLayout(int id) {
    const WindowDef& def = g_aWindowDef[id];
    WindowState& state = g_aWindowState[id];
    const LayoutNames& names = LayoutNamesOf(id);
    DWORD value = 0;
    if (def.m_bDefaultOpen == 1) {
        if (ReadRegDword(&value, HKEY_CURRENT_USER, REG_SETTINGS_PATH, names.m_szOpen) && value <= 1) {
            state.m_bOpen = static_cast<BYTE>(value & 0xFF);
        }
    }
    if (def.m_bMovable == 1) {
        DWORD storedX = 0;
        DWORD storedY = 0;
        if (ReadRegDword(&storedX, HKEY_CURRENT_USER, REG_SETTINGS_PATH, names.m_szX)) {
            if (ReadRegDword(&storedY, HKEY_CURRENT_USER, REG_SETTINGS_PATH, names.m_szY)) {
                int x = static_cast<int>(storedX);
                int y = static_cast<int>(storedY);
                if (IsSavedCoordinate(x, def.m_iWidth, kDesignWidth) &&
                    IsSavedCoordinate(y, def.m_iHeight, kDesignHeight)) {
                    state.m_iX = KeepOnScreen(x, def.m_iWidth, g_iScreenWidth);
                    state.m_iY = KeepOnScreen(y, def.m_iHeight, g_iScreenHeight);
                }
            }
        }
    }
    // An edge-anchored coordinate never comes from the registry.
    ApplyEdgeAnchors(id);
}

void LoadWindowLayout() {
    ResetWindowStates();
    for (int id = 0; id < WINDOW_COUNT; ++id) {
        PlaceWindowFromTable(id);
        g_aWindowState[id].m_bOpen = 0;
        ReadSavedLayout(id);
    }
    for (WindowState& state : g_aWindowState) {
        state.m_bThumbDrag = 0;
        state.m_iThumbPos = 0;
        state.m_iThumbRange = 0;
        state.m_iFirstRow = 0;
        state.m_iMaxFirstRow = 0;
        state.m_fRowsPerPixel = 0.0f;
    }
    for (const ListGeometry& geometry : s_aListGeometry) {
        WindowState& state = g_aWindowState[geometry.m_iWindowId];
        state.m_iThumbRange = geometry.m_iThumbRange;
        state.m_iMaxFirstRow = geometry.m_iMaxFirstRow;
        state.m_fRowsPerPixel = geometry.m_fRowsPerPixel;
    }
    g_bMusicSliderHeld = 0;
    g_bSoundSliderHeld = 0;
    // Set from the design values rather than multiplied in place, so a second call cannot scale
    // the anchors twice.
    g_fDialogX = 390.0f * g_fScaleX;
    g_fDialogY = 485.0f * g_fScaleY;
    g_fCharPanelX = 362.0f * g_fScaleX;
    g_fCharPanelY = 120.0f * g_fScaleY;
}

void SaveWindowLayout() {
    for (int id = 0; id < WINDOW_COUNT; ++id) {
        const WindowDef& def = g_aWindowDef[id];
        const WindowState& state = g_aWindowState[id];
        const LayoutNames& names = LayoutNamesOf(id);
        if (def.m_bDefaultOpen == 1) {
            WriteRegDword(HKEY_CURRENT_USER, REG_SETTINGS_KEY, REG_SETTINGS_SUBKEY, names.m_szOpen, state.m_bOpen, 4);
        }
        WriteRegDword(HKEY_CURRENT_USER, REG_SETTINGS_KEY, REG_SETTINGS_SUBKEY, names.m_szX,
                      static_cast<DWORD>(state.m_iX), 4);
        WriteRegDword(HKEY_CURRENT_USER, REG_SETTINGS_KEY, REG_SETTINGS_SUBKEY, names.m_szY,
                      static_cast<DWORD>(state.m_iY), 4);
    }
}

void ResetWindowPositions() {
    for (int id = 0; id < WINDOW_COUNT; ++id) PlaceWindowFromTable(id);
}

int DrawOpenWindows() {
    // The painters run against a copy of the list: a painter, or the description window's
    // close below, may close windows and so shift the entries still to be painted.
    int aiPaint[WINDOW_COUNT];
    int nPaint = 0;
    int n = ListedCount();
    for (int i = 0; i < n; ++i) {
        int id = g_aWindowOrder[i].m_iWindowId;
        if (id < 0 || id >= WINDOW_COUNT) break;
        aiPaint[nPaint++] = id;
    }
    int tradePainted = 0;
    int shopPainted = 0;
    for (int k = 0; k < nPaint; ++k) {
        int id = aiPaint[k];
        WindowPainter painter = g_apfnWindowPainter[id];
        if (painter == nullptr) continue;
        if (FindListedEntry(id) < 0) continue;
        if (id == CnltItemDesc && g_iItemDescSource == 0) {
            CloseWindow(CnltItemDesc);
            continue;
        }
        int top = TopmostWindow();
        if (id == CnltTradeLeft || id == CnltTradeRight) {
            if (tradePainted) continue;
            tradePainted = 1;
            int notTop = (top == CnltTradeLeft || top == CnltTradeRight) ? 0 : 1;
            if (g_apfnWindowPainter[CnltTradeLeft] != nullptr) g_apfnWindowPainter[CnltTradeLeft](notTop);
            if (g_apfnWindowPainter[CnltTradeRight] != nullptr) g_apfnWindowPainter[CnltTradeRight](notTop);
            continue;
        }
        painter(id != top ? 1 : 0);
        if (id == CnltOnlineShop) shopPainted = 1;
    }
    return shopPainted && TopmostWindow() == CnltOnlineShop;
}

void StartListThumbDrag(WindowState& w) {
    w.m_bThumbDrag = 1;
    g_iDragAnchorX = g_iMouseX;
    g_iDragAnchorY = g_iMouseY - w.m_iThumbPos;
    g_bSkipMouseMove = 0;
}

void StepListFirstRow(WindowState& w, int step) {
    if (step < 0 && w.m_iFirstRow > 0) --w.m_iFirstRow;
    if (step > 0 && w.m_iFirstRow < w.m_iMaxFirstRow) ++w.m_iFirstRow;
    if (w.m_fRowsPerPixel <= 0.0f) return;
    int thumb = (int)((float)w.m_iFirstRow / w.m_fRowsPerPixel);
    if (w.m_iThumbRange > 0 && (thumb > w.m_iThumbRange || w.m_iFirstRow >= w.m_iMaxFirstRow)) thumb = w.m_iThumbRange;
    w.m_iThumbPos = thumb > 0 ? thumb : 0;
}
