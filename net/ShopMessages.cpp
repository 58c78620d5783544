#include "net/ShopMessages.h"

ShopListEntry g_aShopList[SHOP_LIST_ROWS];
int g_iShopListCount;
int g_iShopListTotal;
BYTE g_abSummonShopOffered[SUMMON_SHOP_ROWS];
int g_iSummonShopCount;
