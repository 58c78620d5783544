#include "ui/EventWindows.h"

int g_iQuestSel = -1;
int g_iQuestPage;
int g_iOnlineShopCategory;
int g_iOnlineShopSubCategory;
int g_iOnlineShopSay;
int g_iOnlineShopAnim;
int g_iOnlineShopChoice;

void DrawWndEventMessage(int) {}
void DrawWndEventSelect(int) {}
void DrawWndOnlineShop(int) {}
void DrawWndAskBuyShop(int) {}
void DrawWndQuest(int) {}
void DrawWndQuestDesc(int) {}

void ClickWndEventMessage() {}
void ClickWndEventSelect() {}
void ClickWndOnlineShop() {}
void ClickWndAskBuyShop() {}
void ClickWndQuest(int) {}
void ClickWndQuestDesc() {}
