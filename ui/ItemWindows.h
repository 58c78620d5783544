// The inventory, equipment, item description and drag-amount windows. Their painters are not
// built yet and draw nothing.
#pragma once
#include "net/ItemMessages.h"

// The inventory's lists by kind and the tab shown.
extern int g_aiInvListByKind[4][30];
extern int g_iInvTab;

// Item description window: the slot operation that asked for the text; the text and what it
// describes come with the item messages (net/ItemMessages.h).
extern int g_iItemDescSource;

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
