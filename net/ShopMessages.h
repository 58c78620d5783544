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

// The own bank and the guild bank: 50 rows each, indexed by the slot number the server names,
// and the filled rows' numbers in ascending order (the Bank windows list exactly these). The
// bank's capacity is the number of slots the character may use, 0 when unknown.
#define BANK_SLOTS 50
extern InvSlot g_aBankSlots[BANK_SLOTS];
extern int g_aiBankUsedSlots[BANK_SLOTS];
extern WORD g_wBankUsedCount;
extern WORD g_wBankCapacity;
extern InvSlot g_aGuildBankSlots[BANK_SLOTS];
extern int g_aiGuildBankUsedSlots[BANK_SLOTS];
extern WORD g_wGuildBankUsedCount;

// The summon shop's total (the list resets it; the summon shop window keeps it).
extern int g_iSummonShopTotal;

// The trade between two players. The inviter's and the partner's names, always terminated. The
// trade copy of the inventory (rows 0 to 29 the inventory at trade start, rows 30 to 49 empty at
// trade start and filled only by offer moves) and the inventory slot each copy row stands for. The partner's offer as
// the server sent it, the partner's money and the partner's step (0 no trade, 1 trading, 2 the
// offer has arrived).
#define TRADE_NAME_BYTES 16
#define TRADE_COPY_ROWS 50
extern char g_szTradeInviter[TRADE_NAME_BYTES];
extern char g_szTradePartner[TRADE_NAME_BYTES];
extern InvSlot g_aTradeInvCopy[TRADE_COPY_ROWS];
extern WORD g_awTradeCopySlot[TRADE_COPY_ROWS];
extern InvSlot g_aTradePartnerOffer[TRADE_OFFER_ROWS];
extern int g_iTradePartnerMoney;
extern int g_iTradePartnerStep;

// Entering the world after the character choice empties both banks, their used lists, the
// capacity and both list-wanted flags.
void ResetBankTables();
// Each start of play (the world entry and every map change): no shop list, no total, no
// invitation, no trade on either side. The shop rows and trade tables are kept.
void ResetShopAndTradeForPlay();

// What the bank, shop and trade messages ask of the interface, which implements it and installs
// it at start-up. Without a listener the tables are still filled; no window opens or closes, no
// chat line is shown.
class ShopListener {
public:
    virtual ~ShopListener() = default;
    virtual void OpenWindow(int /*id*/) {}
    virtual void CloseWindow(int /*id*/) {}
    // A chat line of a colour kind.
    virtual void AddChatLine(const char* /*text*/, int /*kind*/) {}
    // The trade-money edit box becomes the active edit box, emptied.
    virtual void ActivateTradeMoneyBox() {}
    // The list of a window holds n rows of which shownRows are seen at a time: it shows them
    // again from its first row, its thumb at the top, its scroll range set for n.
    virtual void ResetListScroll(int /*windowId*/, int /*n*/, int /*shownRows*/) {}
    // The list of a window that does not scroll shows its first row again, its thumb at the top.
    virtual void ShowListFromTop(int /*windowId*/) {}
};
// The listener, or null; set by the start-up (and by tests), read inside the frame lock.
void SetShopListener(ShopListener* listener);
ShopListener* GetShopListener();

// The bank, shop and trade messages (handlers of GameMessageIn, see net/GameMessages.h).
int GameMsgBankOpened(const BYTE* data, DWORD len, DWORD* pPos);          // 270
int GameMsgBankClosed(const BYTE* data, DWORD len, DWORD* pPos);          // 271
int GameMsgBankList(const BYTE* data, DWORD len, DWORD* pPos);            // 272
int GameMsgGuildBankOpened(const BYTE* data, DWORD len, DWORD* pPos);     // 273
int GameMsgGuildBankClosed(const BYTE* data, DWORD len, DWORD* pPos);     // 274
int GameMsgGuildBankList(const BYTE* data, DWORD len, DWORD* pPos);       // 275
int GameMsgShopOpened(const BYTE* data, DWORD len, DWORD* pPos);          // 290
int GameMsgSellMenuOpened(const BYTE* data, DWORD len, DWORD* pPos);      // 291
int GameMsgPersonalItemShop(const BYTE* data, DWORD len, DWORD* pPos);    // 292
int GameMsgPersonalSummonShop(const BYTE* data, DWORD len, DWORD* pPos);  // 293
int GameMsgTradeClosed(const BYTE* data, DWORD len, DWORD* pPos);         // 320
int GameMsgTradeInvite(const BYTE* data, DWORD len, DWORD* pPos);         // 321
int GameMsgTradeInviteRefused(const BYTE* data, DWORD len, DWORD* pPos);  // 322
int GameMsgTradeStart(const BYTE* data, DWORD len, DWORD* pPos);          // 323
int GameMsgTradeEnd(const BYTE* data, DWORD len, DWORD* pPos);            // 324
int GameMsgTradeOffer(const BYTE* data, DWORD len, DWORD* pPos);          // 325
