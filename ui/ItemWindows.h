// The inventory, equipment, item description and drag-amount windows. Their painters are not
// built yet and draw nothing.
#pragma once

// The inventory's lists by kind and the tab shown.
extern int g_aiInvListByKind[4][30];
extern int g_iInvTab;

// Item description window: what is described and its text.
extern int g_iItemDescSource;
extern int g_iItemDescId;
extern int g_iItemDescKind;
extern int g_iItemDescLength;
extern int g_iItemDescLines;
#define ITEM_DESC_TEXT_BYTES 2048
extern char g_szItemDescText[ITEM_DESC_TEXT_BYTES];

// Rebuilds the inventory's page lists and its capacity from the inventory; called when an
// inventory list has come whole. Not built yet: it does nothing.
void SortInventorySlots();

// The painters; the argument is 1 when the window is not the topmost one.
void DrawWndEQ(int notTop);
void DrawWndItem(int notTop);
void DrawWndItemDesc(int notTop);
void DrawWndAskDragAmount(int notTop);

// The click handlers, not built yet: a press on the window does nothing. Those with an
// argument get 1 for a double click, 0 for a press.
void ClickWndEQ(int doubleClick);
void ClickWndItem(int doubleClick);
void ClickWndItemDesc();
void ClickWndAskDragAmount(int doubleClick);
