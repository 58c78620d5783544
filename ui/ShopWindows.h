// The shop, personal-shop and bank windows: an NPC shop's buy and sell lists, another player's
// personal item and summon shops, the own personal shop being set up or open, the bank and the
// guild bank. (The shop pictures are loaded by LoadShopTextures, ui/SystemWindows.h.)
#pragma once
#include "net/ShopMessages.h"
#include "platform/win32/Types.h"

// 1 while the character in an actor slot sits behind its open personal shop.
int IsActorShopOpen(WORD slot);
// The own personal shop: 0 none, 1 being set up, 2 open for sale.
extern int g_iPersonalShopState;

// The 1-based visible row whose plus (minus) button was pressed last, 0 none: the buy menu and
// the other players' shops share one pair, the sell menu has its own. The hold repeat reads them;
// the release of the button clears them.
extern int g_iShopPlusRow;
extern int g_iShopMinusRow;
extern int g_iSellPlusRow;
extern int g_iSellMinusRow;

// Colour of a personal-shop price by its number of decimal digits (1 to 10; 0 is never a count).
#define PRICE_DIGIT_COLOURS 11
extern const COLORREF g_acrPriceDigits[PRICE_DIGIT_COLOURS];
COLORREF PriceDigitColour(DWORD price);

// The list's total (g_iShopListTotal) at the buying and at the selling prices.
void SumShopListCountTimesPrice();
void SumShopListCountTimesPrice2();
// The summon shop's total (g_iSummonShopTotal): the prices of the offered summons chosen.
void SumSummonShopChosenPrices();

// One repeat step of a held plus or minus button of a shop list (windows 17, 18, 40, 41) in the
// window where the left button went down: the held row's amount moves by step within its bounds
// (the summon shop chooses or unchooses the row). Any other window, or no held row, does nothing.
void RepeatHeldShopButton(int windowId, int step);

// The bank slot (window 33) or guild bank slot (34) listed in the window's visible row k, or -1
// (past the used list, a used entry naming no slot, or an empty slot).
int BankListedSlot(int id, int k);

// The painters; the argument is 1 when the window is not the topmost one.
void DrawWndBuyMenu(int notTop);
void DrawWndSellMenu(int notTop);
void DrawWndBank(int notTop);
void DrawWndGuildBank(int notTop);
void DrawWndPersonalItemSell(int notTop);
void DrawWndPersonalSummonSell(int notTop);
void DrawWndBuyPersonalItemSell(int notTop);
void DrawWndBuyPersonalSummonSell(int notTop);

// The click handlers at g_iMouseX, g_iMouseY; a double click runs the press again.
void ClickWndBuyMenu();
void ClickWndSellMenu();
void ClickWndBank();
void ClickWndGuildBank();
void ClickWndPersonalItemSell();
void ClickWndPersonalSummonSell();
void ClickWndBuyPersonalItemSell();
void ClickWndBuyPersonalSummonSell();
