// The NPC dialog, quest and online-shop windows. Their painters are not built yet and draw
// nothing.
#pragma once

// Quest list: the row chosen and the page.
extern int g_iQuestSel;
extern int g_iQuestPage;

// Online shop.
extern int g_iOnlineShopCategory;
extern int g_iOnlineShopSubCategory;
extern int g_iOnlineShopSay;
extern int g_iOnlineShopAnim;
extern int g_iOnlineShopChoice;

// The painters; the argument is 1 when the window is not the topmost one.
void DrawWndEventMessage(int notTop);
void DrawWndEventSelect(int notTop);
void DrawWndOnlineShop(int notTop);
void DrawWndAskBuyShop(int notTop);
void DrawWndQuest(int notTop);
void DrawWndQuestDesc(int notTop);

// The click handlers, not built yet: a press on the window does nothing. Those with an
// argument get 1 for a double click, 0 for a press.
void ClickWndEventMessage();
void ClickWndEventSelect();
void ClickWndOnlineShop();
void ClickWndAskBuyShop();
void ClickWndQuest(int doubleClick);
void ClickWndQuestDesc();
