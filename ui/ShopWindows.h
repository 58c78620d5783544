// The shop, personal-shop and bank windows. Their painters are not built yet and draw nothing.
// (The shop pictures are loaded by LoadShopTextures, ui/SystemWindows.h.)
#pragma once
#include "net/ShopMessages.h"
#include "platform/win32/Types.h"

// 1 while another player's character has its personal shop open.
int IsActorShopOpen(WORD slot);
// The own personal shop: 0 none, 1 being set up, 2 open for sale.
extern int g_iPersonalShopState;

// The summons chosen in the summon shop; the rows the amount buttons change while held.
extern BYTE g_abSummonShopChosen[SUMMON_SHOP_ROWS];
extern int g_iShopPlusRow;
extern int g_iShopMinusRow;
extern int g_iSellPlusRow;
extern int g_iSellMinusRow;
// The list's total at the buying and at the selling prices.
void SumShopListCountTimesPrice();
void SumShopListCountTimesPrice2();

// The painters; the argument is 1 when the window is not the topmost one.
void DrawWndBuyMenu(int notTop);
void DrawWndSellMenu(int notTop);
void DrawWndBank(int notTop);
void DrawWndGuildBank(int notTop);
void DrawWndPersonalItemSell(int notTop);
void DrawWndPersonalSummonSell(int notTop);
void DrawWndBuyPersonalItemSell(int notTop);
void DrawWndBuyPersonalSummonSell(int notTop);

// The click handlers, not built yet: a press on the window does nothing. Those with an
// argument get 1 for a double click, 0 for a press.
void ClickWndBuyMenu();
void ClickWndSellMenu();
void ClickWndBank();
void ClickWndGuildBank();
void ClickWndPersonalItemSell();
void ClickWndPersonalSummonSell();
void ClickWndBuyPersonalItemSell();
void ClickWndBuyPersonalSummonSell();
