#include "ui/ShopWindows.h"

#include "net/ShopMessages.h"

BYTE g_abSummonShopChosen[SUMMON_SHOP_ROWS];
int g_iShopPlusRow;
int g_iShopMinusRow;
int g_iSellPlusRow;
int g_iSellMinusRow;

void LoadShopTextures() {}

int IsActorShopOpen(WORD slot) {
    (void)slot;
    return 0;
}

void SumShopListCountTimesPrice() {
    int count = g_iShopListCount < 0 ? 0 : (g_iShopListCount > SHOP_LIST_ROWS ? SHOP_LIST_ROWS : g_iShopListCount);
    DWORD total = 0;
    for (int i = 0; i < count; ++i) total += (DWORD)g_aShopList[i].m_wCount * g_aShopList[i].m_dwPrice;
    g_iShopListTotal = (int)total;
}

void SumShopListCountTimesPrice2() {
    int count = g_iShopListCount < 0 ? 0 : (g_iShopListCount > SHOP_LIST_ROWS ? SHOP_LIST_ROWS : g_iShopListCount);
    DWORD total = 0;
    for (int i = 0; i < count; ++i) total += (DWORD)g_aShopList[i].m_wCount * g_aShopList[i].m_dwSellPrice;
    g_iShopListTotal = (int)total;
}

void DrawWndBuyMenu(int) {}
void DrawWndSellMenu(int) {}
void DrawWndBank(int) {}
void DrawWndGuildBank(int) {}
void DrawWndPersonalItemSell(int) {}
void DrawWndPersonalSummonSell(int) {}
void DrawWndBuyPersonalItemSell(int) {}
void DrawWndBuyPersonalSummonSell(int) {}
