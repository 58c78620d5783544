// Least stand-ins for the window painters, lists and tables the window manager uses, until the
// windows' own files define them: painters draw nothing, loaders load nothing, requests send nothing.
#include "ui/WindowsNeeds.h"


// Namespace-scope objects without an initialiser start at zero, so every flag, count, page, length
// and choice below begins at 0 and the guild note buffer begins empty.
int g_bMusicSliderHeld;
int g_bSoundSliderHeld;

int g_iHelpPage;
void LoadOnlineHelpTexture(int) {}
void LoadShopTextures() {}

BYTE g_bInParty;
int g_iPartyCount;
WORD g_wPartyListedCount;
// The three list selections are the only values here that start at -1, an index that names no row,
// so nothing is chosen until a row is picked.
int g_iPartySel = -1;
int g_nFriends;
int g_iFriendSel = -1;

char g_szGuildNote[16384];
int g_iGuildNoteLength;
int g_iGuildNoteLines;

int g_iQuestCount;
int g_iQuestSel = -1;
int g_iQuestPage;

int g_iOnlineShopCategory;
int g_iOnlineShopSubCategory;
int g_iOnlineShopSay;
int g_iOnlineShopAnim;
int g_iOnlineShopChoice;
void RequestOnlineShop(int) {}

int g_iItemDescSource;
int g_iItemDescId;
int g_iItemDescKind;
int g_iItemDescLength;
int g_iItemDescLines;

InvSlot g_aInventory[30];
// Four rows, one per kind, each with 30 entries like the inventory; all zero at start.
int g_aiInvListByKind[4][30];
int g_iInvTab;
SummonRow g_aSummonSlots[5];

WORD g_awEventChoice[5];

// Each painter ignores its notTop argument. They run in increasing window-id order from the State
// window (5) to the quest description (47), skipping the ids that have no painter.
void DrawWndState(int) {}
void DrawWndEQ(int) {}
void DrawWndItem(int) {}
void DrawWndSkill(int) {}
void DrawWndSummon(int) {}
void DrawWndParty(int) {}
void DrawWndFriend(int) {}
void DrawWndGuild(int) {}
void DrawWndTradeLeft(int) {}
void DrawWndTradeRight(int) {}
void DrawWndBuyMenu(int) {}
void DrawWndSellMenu(int) {}
void DrawWndEventMessage(int) {}
void DrawWndEventSelect(int) {}
void DrawWndPlayerInfo(int) {}
void DrawWndInviteParty(int) {}
void DrawWndInviteGuild(int) {}
void DrawWndInviteTrade(int) {}
void DrawWndInviteFriend(int) {}
void DrawWndInvitePtBattle(int) {}
void DrawWndItemDesc(int) {}
void DrawWndItemComposite(int) {}
void DrawWndSummonComposite(int) {}
void DrawWndCompItemReport(int) {}
void DrawWndCompSummonReport(int) {}
void DrawWndAskDragAmount(int) {}
void DrawWndBank(int) {}
void DrawWndGuildBank(int) {}
void DrawWndErrorMessage(int) {}
void DrawWndGameOption(int) {}
void DrawWndAskGuildName(int) {}
void DrawWndPersonalItemSell(int) {}
void DrawWndPersonalSummonSell(int) {}
void DrawWndBuyPersonalItemSell(int) {}
void DrawWndBuyPersonalSummonSell(int) {}
void DrawWndOnlineHelp(int) {}
void DrawWndGuildNote(int) {}
void DrawWndOnlineShop(int) {}
void DrawWndAskBuyShop(int) {}
void DrawWndQuest(int) {}
void DrawWndQuestDesc(int) {}
