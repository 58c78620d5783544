#include "net/ShopMessages.h"

ShopListEntry g_aShopList[SHOP_LIST_ROWS];
int g_iShopListCount;
int g_iShopListTotal;
BYTE g_abSummonShopOffered[SUMMON_SHOP_ROWS];
int g_iSummonShopCount;
SummonShopEntry g_aSummonShopList[SUMMON_SHOP_ROWS];
int g_iPersonalShopSeller;
InvSlot g_aTradeOwnOffer[TRADE_OFFER_ROWS];
WORD g_awTradeOfferSlot[TRADE_OFFER_ROWS];
int g_iTradeOwnMoney;
int g_iTradeStep;
int g_aiPersonalShopSlot[PERSONAL_SHOP_ROWS] = {-1, -1, -1, -1, -1};
DWORD g_adwPersonalShopPrice[PERSONAL_SHOP_ROWS];
