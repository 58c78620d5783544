#include "ui/ShopWindows.h"

#include "net/ShopMessages.h"

BYTE g_abSummonShopChosen[SUMMON_SHOP_ROWS];
int g_iShopPlusRow;
int g_iShopMinusRow;
int g_iSellPlusRow;
int g_iSellMinusRow;
int g_iPersonalShopState;

int IsActorShopOpen(WORD slot) {
    (void)slot;
    return 0;
}

// The listed rows' counts times their buying or selling prices, into the list's total; the count
// is held to the list's rows.
static void SumShopList(bool bSelling) {
    int count = g_iShopListCount < 0 ? 0 : (g_iShopListCount > SHOP_LIST_ROWS ? SHOP_LIST_ROWS : g_iShopListCount);
    DWORD total = 0;
    for (int i = 0; i < count; ++i) {
        const ShopListEntry& row = g_aShopList[i];
        total += (DWORD)row.m_wCount * (bSelling ? row.m_dwSellPrice : row.m_dwPrice);
    }
    g_iShopListTotal = (int)total;
}

void SumShopListCountTimesPrice() { SumShopList(false); }

void SumShopListCountTimesPrice2() { SumShopList(true); }

void DrawWndBuyMenu(int) {}
void DrawWndSellMenu(int) {}
void DrawWndBank(int) {}
void DrawWndGuildBank(int) {}
void DrawWndPersonalItemSell(int) {}
void DrawWndPersonalSummonSell(int) {}
void DrawWndBuyPersonalItemSell(int) {}
void DrawWndBuyPersonalSummonSell(int) {}

void ClickWndBuyMenu() {}
void ClickWndSellMenu() {}
void ClickWndBank() {}
void ClickWndGuildBank() {}
void ClickWndPersonalItemSell() {}
void ClickWndPersonalSummonSell() {}
void ClickWndBuyPersonalItemSell() {}
void ClickWndBuyPersonalSummonSell() {}
