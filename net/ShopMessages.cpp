// The bank, guild bank, shop and trade tables and the messages that fill them: the banks opened,
// closed and listed, the buy and sell lists of an NPC shop, another player's personal item and
// summon shops, and the trade's invitation, start, offers and end.
#include "net/ShopMessages.h"

#include <cstring>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "net/GameMessages.h"
#include "net/Net.h"
#include "net/Requests.h"
#include "net/WireRead.h"
#include "world/DataTables.h"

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

InvSlot g_aBankSlots[BANK_SLOTS];
int g_aiBankUsedSlots[BANK_SLOTS];
WORD g_wBankUsedCount;
WORD g_wBankCapacity;
InvSlot g_aGuildBankSlots[BANK_SLOTS];
int g_aiGuildBankUsedSlots[BANK_SLOTS];
WORD g_wGuildBankUsedCount;
int g_iSummonShopTotal;

char g_szTradeInviter[TRADE_NAME_BYTES];
char g_szTradePartner[TRADE_NAME_BYTES];
InvSlot g_aTradeInvCopy[TRADE_COPY_ROWS];
WORD g_awTradeCopySlot[TRADE_COPY_ROWS];
InvSlot g_aTradePartnerOffer[TRADE_OFFER_ROWS];
int g_iTradePartnerMoney;
int g_iTradePartnerStep;

static ShopListener* s_pShopListener;
void SetShopListener(ShopListener* listener) { s_pShopListener = listener; }
ShopListener* GetShopListener() { return s_pShopListener; }

namespace {

const int kWndItem = 8;
const int kWndTradeLeft = 15;
const int kWndTradeRight = 16;
const int kWndBuyMenu = 17;
const int kWndSellMenu = 18;
const int kWndTradeInvite = 24;
const int kWndBank = 33;
const int kWndGuildBank = 34;
const int kWndPersonalItemShop = 40;
const int kWndPersonalSummonShop = 41;

const int kLineGuildBankOpened = 361;
const int kLineTradeInviteRefused = 308;
const int kChatKindNotice = 0;

// The buy and sell menus show five rows at a time.
const int kShopRowsShown = 5;

// Bank lists: u16 count, u16 capacity (own bank only), then per entry u16 slot, u16 not read
// and the 8-byte item.
const DWORD kListHeaderBytes = 4;
const DWORD kBankEntryBytes = 12;
const DWORD kBankEntryItemOffset = 4;
static_assert(kBankEntryBytes - kBankEntryItemOffset == sizeof(InvSlot), "a bank entry ends with its item");

// The trade offer: u32 money, then the partner's 15 items.
const DWORD kTradeOfferBytes = 4 + TRADE_OFFER_ROWS * sizeof(InvSlot);

using wire::Fits;
using wire::U16;
using wire::U32;

bool InPlay() { return g_iGameState == STATE_PLAY; }

void Open(int id) {
    if (s_pShopListener != nullptr) s_pShopListener->OpenWindow(id);
}
void Close(int id) {
    if (s_pShopListener != nullptr) s_pShopListener->CloseWindow(id);
}
void Notice(int catalogueLine) {
    if (s_pShopListener != nullptr) s_pShopListener->AddChatLine(CatalogueLine(catalogueLine), kChatKindNotice);
}

// An item record is copied whole, as the wire lays it out.
InvSlot ReadSlot(const BYTE* p) {
    InvSlot s;
    memcpy(&s, p, sizeof s);
    return s;
}

// A name field of TRADE_NAME_BYTES: it ends at its first zero byte; one that fills its field is
// cut to leave room for the terminator.
void CopyName(char* out, const BYTE* wire) {
    const size_t n = strnlen((const char*)wire, TRADE_NAME_BYTES - 1);
    memcpy(out, wire, n);
    memset(out + n, 0, TRADE_NAME_BYTES - n);
}

// One bank list onto its 50 rows: entries naming a slot past the table are skipped, the others'
// items kept as they came; then the used list is rebuilt from all rows.
int ApplyBankList(const BYTE* data, DWORD len, DWORD* pPos, InvSlot* rows, int* used, WORD* usedCount,
                  WORD* capacity) {
    if (!Fits(len, *pPos, kListHeaderBytes)) return 0;
    const BYTE* p = data + *pPos;
    const DWORD n = U16(p);
    const unsigned long long bytes = kListHeaderBytes + (unsigned long long)n * kBankEntryBytes;
    if (!Fits(len, *pPos, bytes)) return 0;
    if (capacity != nullptr) *capacity = U16(p + 2);
    for (DWORD i = 0; i < n; ++i) {
        const BYTE* e = p + kListHeaderBytes + i * kBankEntryBytes;
        const WORD slot = U16(e);
        if (slot >= BANK_SLOTS) continue;
        rows[slot] = ReadSlot(e + kBankEntryItemOffset);
    }
    WORD count = 0;
    for (int r = 0; r < BANK_SLOTS; ++r) {
        if (rows[r].m_wCount > 0) used[count++] = r;
    }
    *usedCount = count;
    *pPos += (DWORD)bytes;
    return 1;
}

// An item shop list (buy, sell or personal): u16 count (at most 32), u16 (the seller in a
// personal shop), the 20-byte rows, kept as they came. Nothing is written unless the whole list
// fits. Returns the rows' count, or -1 refused.
int ReadShopList(const BYTE* data, DWORD len, DWORD* pPos, WORD* second) {
    if (!Fits(len, *pPos, kListHeaderBytes)) return -1;
    const BYTE* p = data + *pPos;
    const DWORD n = U16(p);
    if (n > SHOP_LIST_ROWS) return -1;
    const DWORD bytes = kListHeaderBytes + n * (DWORD)sizeof(ShopListEntry);
    if (!Fits(len, *pPos, bytes)) return -1;
    memcpy(g_aShopList, p + kListHeaderBytes, n * sizeof(ShopListEntry));
    g_iShopListCount = (int)n;
    *second = U16(p + 2);
    *pPos += bytes;
    return (int)n;
}

// The buy and sell lists: every shop window closes first, whatever follows.
int NpcShopList(const BYTE* data, DWORD len, DWORD* pPos, int window) {
    Close(kWndBuyMenu);
    Close(kWndSellMenu);
    Close(kWndPersonalItemShop);
    Close(kWndPersonalSummonShop);
    if (!InPlay()) return 0;
    WORD unused;
    const int n = ReadShopList(data, len, pPos, &unused);
    if (n < 0) return 0;
    if (s_pShopListener != nullptr) s_pShopListener->ResetListScroll(window, n, kShopRowsShown);
    Open(window);
    g_iShopListTotal = 0;
    return 1;
}

void ClearTradeOffers() {
    memset(g_aTradeOwnOffer, 0, sizeof g_aTradeOwnOffer);
    memset(g_awTradeOfferSlot, 0, sizeof g_awTradeOfferSlot);
    memset(g_aTradePartnerOffer, 0, sizeof g_aTradePartnerOffer);
}

}  // namespace

void ResetBankTables() {
    memset(g_aBankSlots, 0, sizeof g_aBankSlots);
    memset(g_aiBankUsedSlots, 0, sizeof g_aiBankUsedSlots);
    g_wBankUsedCount = 0;
    g_wBankCapacity = 0;
    memset(g_aGuildBankSlots, 0, sizeof g_aGuildBankSlots);
    memset(g_aiGuildBankUsedSlots, 0, sizeof g_aiGuildBankUsedSlots);
    g_wGuildBankUsedCount = 0;
    g_bBankListWanted = 0;
    g_bGuildBankListWanted = 0;
}

void ResetShopAndTradeForPlay() {
    g_iShopListCount = 0;
    g_iShopListTotal = 0;
    memset(g_szTradeInviter, 0, sizeof g_szTradeInviter);
    g_iTradeStep = 0;
    g_iTradePartnerStep = 0;
}

int GameMsgBankOpened(const BYTE*, DWORD, DWORD*) {
    if (!InPlay()) return 0;
    Open(kWndItem);
    Open(kWndBank);
    g_bBankListWanted = 1;
    return 1;
}

int GameMsgBankClosed(const BYTE*, DWORD, DWORD*) {
    if (!InPlay()) return 0;
    Close(kWndBank);
    return 1;
}

int GameMsgGuildBankOpened(const BYTE*, DWORD, DWORD*) {
    if (!InPlay()) return 0;
    Open(kWndItem);
    Open(kWndGuildBank);
    Notice(kLineGuildBankOpened);
    g_bGuildBankListWanted = 1;
    return 1;
}

int GameMsgGuildBankClosed(const BYTE*, DWORD, DWORD*) {
    if (!InPlay()) return 0;
    Close(kWndGuildBank);
    return 1;
}

int GameMsgBankList(const BYTE* data, DWORD len, DWORD* pPos) {
    return ApplyBankList(data, len, pPos, g_aBankSlots, g_aiBankUsedSlots, &g_wBankUsedCount, &g_wBankCapacity);
}

int GameMsgGuildBankList(const BYTE* data, DWORD len, DWORD* pPos) {
    return ApplyBankList(data, len, pPos, g_aGuildBankSlots, g_aiGuildBankUsedSlots, &g_wGuildBankUsedCount,
                         nullptr);
}

int GameMsgShopOpened(const BYTE* data, DWORD len, DWORD* pPos) {
    return NpcShopList(data, len, pPos, kWndBuyMenu);
}

int GameMsgSellMenuOpened(const BYTE* data, DWORD len, DWORD* pPos) {
    return NpcShopList(data, len, pPos, kWndSellMenu);
}

int GameMsgPersonalItemShop(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!InPlay()) return 0;
    WORD seller;
    if (ReadShopList(data, len, pPos, &seller) < 0) return 0;
    g_iPersonalShopSeller = seller;
    if (s_pShopListener != nullptr) s_pShopListener->ShowListFromTop(kWndPersonalItemShop);
    Close(kWndBuyMenu);
    Close(kWndSellMenu);
    Open(kWndPersonalItemShop);
    Close(kWndPersonalSummonShop);
    g_iShopListTotal = 0;
    return 1;
}

int GameMsgPersonalSummonShop(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!InPlay()) return 0;
    if (!Fits(len, *pPos, kListHeaderBytes)) return 0;
    const BYTE* p = data + *pPos;
    const DWORD n = U16(p);
    if (n > SUMMON_SHOP_ROWS) return 0;
    const DWORD bytes = kListHeaderBytes + n * (DWORD)sizeof(SummonShopEntry);
    if (!Fits(len, *pPos, bytes)) return 0;
    // Rows are kept as they came: an icon past the summon icons has no picture, a name colour
    // past the ten is drawn in the first.
    SummonShopEntry rows[SUMMON_SHOP_ROWS];
    for (DWORD i = 0; i < n; ++i) {
        SummonShopEntry& r = rows[i];
        memcpy(&r, p + kListHeaderBytes + i * sizeof(SummonShopEntry), sizeof r);
        r.m_szName[sizeof r.m_szName - 1] = '\0';
        // What the player chooses to buy is the player's own: nothing is chosen when the list comes.
        r.m_bChosen = 0;
    }
    g_iPersonalShopSeller = U16(p + 2);
    memcpy(g_aSummonShopList, rows, n * sizeof(SummonShopEntry));
    for (DWORD i = 0; i < SUMMON_SHOP_ROWS; ++i) g_abSummonShopOffered[i] = i < n ? rows[i].m_bOffered : 0;
    g_iSummonShopCount = (int)n;
    if (s_pShopListener != nullptr) s_pShopListener->ShowListFromTop(kWndPersonalSummonShop);
    Close(kWndBuyMenu);
    Close(kWndSellMenu);
    Close(kWndPersonalItemShop);
    Open(kWndPersonalSummonShop);
    g_iSummonShopTotal = 0;
    *pPos += bytes;
    return 1;
}

int GameMsgTradeClosed(const BYTE*, DWORD, DWORD*) {
    Close(kWndTradeLeft);
    Close(kWndTradeRight);
    Close(kWndBuyMenu);
    Close(kWndSellMenu);
    return 1;
}

int GameMsgTradeInvite(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!InPlay() || !Fits(len, *pPos, TRADE_NAME_BYTES)) return 0;
    CopyName(g_szTradeInviter, data + *pPos);
    Open(kWndTradeInvite);
    *pPos += TRADE_NAME_BYTES;
    return 1;
}

int GameMsgTradeInviteRefused(const BYTE*, DWORD, DWORD*) {
    if (!InPlay()) return 0;
    Notice(kLineTradeInviteRefused);
    Close(kWndTradeInvite);
    return 1;
}

int GameMsgTradeStart(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!InPlay() || !Fits(len, *pPos, TRADE_NAME_BYTES)) return 0;
    CopyName(g_szTradePartner, data + *pPos);
    // The copy is the inventory as it is now. The rows past it start empty: a trade whose
    // windows were closed without its end left them holding items of that trade, with slot
    // numbers that need not name those items any more.
    static_assert(INVENTORY_SLOTS <= TRADE_COPY_ROWS, "the trade copy holds the whole inventory");
    memset(g_aTradeInvCopy, 0, sizeof g_aTradeInvCopy);
    memset(g_awTradeCopySlot, 0, sizeof g_awTradeCopySlot);
    memcpy(g_aTradeInvCopy, g_aInventory, sizeof g_aInventory);
    for (WORD r = 0; r < INVENTORY_SLOTS; ++r) g_awTradeCopySlot[r] = r;
    ClearTradeOffers();
    if (s_pShopListener != nullptr) s_pShopListener->ActivateTradeMoneyBox();
    g_iTradeOwnMoney = 0;
    g_iTradePartnerMoney = 0;
    g_iTradeStep = 1;
    g_iTradePartnerStep = 1;
    Close(kWndTradeInvite);
    Close(kWndItem);
    Open(kWndTradeLeft);
    Open(kWndTradeRight);
    *pPos += TRADE_NAME_BYTES;
    return 1;
}

int GameMsgTradeEnd(const BYTE*, DWORD, DWORD*) {
    if (!InPlay()) return 0;
    memset(g_aTradeInvCopy, 0, sizeof g_aTradeInvCopy);
    memset(g_awTradeCopySlot, 0, sizeof g_awTradeCopySlot);
    ClearTradeOffers();
    Close(kWndTradeLeft);
    Close(kWndTradeRight);
    g_iTradeStep = 0;
    g_iTradePartnerStep = 0;
    return 1;
}

int GameMsgTradeOffer(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!InPlay() || !Fits(len, *pPos, kTradeOfferBytes)) return 0;
    const BYTE* p = data + *pPos;
    InvSlot rows[TRADE_OFFER_ROWS];
    for (int i = 0; i < TRADE_OFFER_ROWS; ++i) rows[i] = ReadSlot(p + 4 + i * sizeof(InvSlot));
    g_iTradePartnerMoney = (int)U32(p);
    memcpy(g_aTradePartnerOffer, rows, sizeof rows);
    g_iTradePartnerStep = 2;
    *pPos += kTradeOfferBytes;
    return 1;
}
