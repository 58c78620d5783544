// The shop lists their messages bring.
#pragma once
#include "platform/win32/Types.h"

#pragma pack(push, 1)
struct ShopListEntry {
    WORD m_wItemId;
    WORD m_wHave;
    WORD m_wCount;
    WORD m_wIcon;
    WORD m_wStep;
    BYTE m_byUpgrade;
    BYTE m_byUnused;
    DWORD m_dwPrice;
    DWORD m_dwSellPrice;
};
#pragma pack(pop)
static_assert(sizeof(ShopListEntry) == 20, "ShopListEntry is 20 bytes on the wire");
#define SHOP_LIST_ROWS 32
#define SUMMON_SHOP_ROWS 8
extern ShopListEntry g_aShopList[SHOP_LIST_ROWS];
extern int g_iShopListCount;
extern int g_iShopListTotal;
extern BYTE g_abSummonShopOffered[SUMMON_SHOP_ROWS];
extern int g_iSummonShopCount;
