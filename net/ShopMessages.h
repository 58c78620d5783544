// The shop lists their messages bring.
#pragma once
#include "net/ItemMessages.h"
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

// Another player's personal summon shop as its list brings it (28 bytes a row).
#pragma pack(push, 1)
struct SummonShopEntry {
    WORD m_wSummonId;  // the summon's key, given back by the purchase request
    BYTE m_bOffered;   // 0 hides the row
    BYTE m_byUnused0;
    BYTE m_bChosen;    // 1 when the player has chosen to buy it
    BYTE m_byIcon;
    BYTE m_byLevel;
    BYTE m_byColour;
    DWORD m_dwPrice;
    char m_szName[16];
};
#pragma pack(pop)
static_assert(sizeof(SummonShopEntry) == 28, "SummonShopEntry is 28 bytes on the wire");
extern SummonShopEntry g_aSummonShopList[SUMMON_SHOP_ROWS];
// The server id of the player whose personal shop was listed last.
extern int g_iPersonalShopSeller;

// The own side of a trade: the 15 offer rows, the inventory slot each came from, the money
// offered, and the step (0 no trade, 1 putting the offer together, 2 offer sent, 3 confirmed).
#define TRADE_OFFER_ROWS 15
extern InvSlot g_aTradeOwnOffer[TRADE_OFFER_ROWS];
extern WORD g_awTradeOfferSlot[TRADE_OFFER_ROWS];
extern int g_iTradeOwnMoney;
extern int g_iTradeStep;

// The own personal shop's five offer rows: an inventory slot (item shop) or a carried summon
// row (summon shop), -1 empty, and each row's price, 0 none.
#define PERSONAL_SHOP_ROWS 5
extern int g_aiPersonalShopSlot[PERSONAL_SHOP_ROWS];
extern DWORD g_adwPersonalShopPrice[PERSONAL_SHOP_ROWS];
