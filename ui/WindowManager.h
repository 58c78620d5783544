// The 48 interface windows: the static window table, their run-time records, the z-order list and
// the operations that open, close, raise, place and persist them (layout kept in the registry).
#pragma once
#include "platform/win32/Types.h"

#define WINDOW_COUNT 48
// No slot of a window's grid is under the cursor.
#define WINDOW_NO_HOVER 255

enum WindowId {
    CnltNone = 0,
    CnltMain = 1,
    CnltChatLog = 2,
    CnltSmallMap = 3,
    CnltShortCut = 4,
    CnltState = 5,
    CnltEQ = 6,
    CnltEQSummon = 7,
    CnltItem = 8,
    CnltCarrySummon = 9,
    CnltSkill = 10,
    CnltSummon = 11,
    CnltParty = 12,
    CnltFriend = 13,
    CnltGuild = 14,
    CnltTradeLeft = 15,
    CnltTradeRight = 16,
    CnltBuyMenu = 17,
    CnltSellMenu = 18,
    CnltEventMessage = 19,
    CnltEventSelect = 20,
    CnltPlayerInfo = 21,
    CnltInviteParty = 22,
    CnltInviteGuild = 23,
    CnltInviteTrade = 24,
    CnltInviteFriend = 25,
    CnltInvitePtBattle = 26,
    CnltItemDesc = 27,
    CnltItemComposite = 28,
    CnltSummonComposite = 29,
    CnltCompItemReport = 30,
    CnltCompSummonReport = 31,
    CnltAskDragAmount = 32,
    CnltBank = 33,
    CnltGuildBank = 34,
    CnltErrorMessage = 35,
    CnltGameOption = 36,
    CnltAskGuildName = 37,
    CnltPersonalItemSell = 38,
    CnltPersonalSummonSell = 39,
    CnltBuyPersonalItemSell = 40,
    CnltBuyPersonalSummonSell = 41,
    CnltOnlineHelp = 42,
    CnltGuildNote = 43,
    CnltOnlineShop = 44,
    CnltAskBuyShop = 45,
    CnltQuest = 46,
    CnltQuestDesc = 47,
};

// One row of the static window table. A negative default x (y) is an offset from the right
// (bottom) edge of the screen.
struct WindowDef {
    int m_iX;
    int m_iY;
    int m_iWidth;
    int m_iHeight;
    UINT m_bMovable;
    UINT m_bDefaultOpen;
    char m_szName[64];
};

// The run-time record of one window; m_bOpen stays the first byte (the shell reads only it).
struct WindowState {
    BYTE m_bOpen;
    BYTE m_byHoverSlot;
    BYTE m_bThumbDrag;
    int m_iThumbPos;
    int m_iThumbRange;
    int m_iFirstRow;
    int m_iMaxFirstRow;
    float m_fRowsPerPixel;
    int m_iX;
    int m_iY;
};

// One entry of the z-order list: id 0 and order -1 when free; the higher the order, the later
// the window is painted (the highest is the topmost).
struct WindowOrderEntry {
    int m_iWindowId;
    int m_iOrder;
};

// A window painter; the argument is 1 when the window is not the topmost one.
typedef void (*WindowPainter)(int notTop);

extern const WindowDef g_aWindowDef[WINDOW_COUNT];
// The painter of each window id, none for the head-up windows 1 to 4 (painted after the window
// loop) and for the zero-size windows.
extern WindowPainter g_apfnWindowPainter[WINDOW_COUNT];
extern WindowState g_aWindowState[WINDOW_COUNT];
extern WindowOrderEntry g_aWindowOrder[WINDOW_COUNT];
extern int g_iOpenWindowCount;

// Window variables shared with the mouse code (defined with the window manager).
extern int g_iMouseOverWindow;
extern int g_iClickedWindow;
extern int g_iDragAnchorX;
extern int g_iDragAnchorY;
extern BOOL g_bSkipMouseMove;

void OpenWindow(int id);
void CloseWindow(int id);
// all = 1 closes every window; any other value keeps the head-up, trade, event, bank, error,
// guild-name and personal-shop windows open.
void CloseAllWindows(int all);
void BringWindowToFront(int id);
void OpenDefaultWindows();
void ResetWindowStates();
void SortWindowOrder();
// qsort-style comparison of two WindowOrderEntry: negative, 0 or positive, a total order (used
// entries by order then id, free entries after them).
int CompareWindowOrder(const void* a, const void* b);
void ClearWindowHover();
void UpdateWindowHover(int id);
// A list's scroll thumb grabbed at the cursor; the mouse-move code drags it.
void StartListThumbDrag(WindowState& w);
// One step (-1 or +1) of a list's arrows within 0 .. its last first row. The thumb follows the
// first row (it stays while the list has no rows per pixel) and never leaves its track; the last
// row puts it at the end of its track, since the rows per pixel are a rounded fraction and the
// division alone may stop a pixel short.
void StepListFirstRow(WindowState& w, int step);
void LoadWindowLayout();
void SaveWindowLayout();
void ResetWindowPositions();

// Paints the open windows from the bottom of the z-order list to its top, each by its painter
// (argument 1 when the window is not the topmost one). Returns 1 when it painted the online shop
// and the shop is the topmost window, so the scene paints it once more over the main panel.
int DrawOpenWindows();
