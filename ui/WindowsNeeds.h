// What the window manager uses of the window painters, lists and tables that come with the
// individual windows; each declaration here has a least stand-in in WindowsNeeds.cpp until its
// own file defines it.
#pragma once
#include "ui/PreGame.h"
#include "platform/win32/Types.h"

// Pre-game anchor points (pre-game screens); the layout code scales them once.

// Option window: the two volume sliders held by the mouse.
extern int g_bMusicSliderHeld;
extern int g_bSoundSliderHeld;

// Help window.
extern int g_iHelpPage;
void LoadOnlineHelpTexture(int page);
void LoadShopTextures();

// Party and friend lists.
extern BYTE g_bInParty;
extern int g_iPartyCount;
extern WORD g_wPartyListedCount;
extern int g_iPartySel;
extern int g_nFriends;
extern int g_iFriendSel;

// Guild note.
extern char g_szGuildNote[16384];
extern int g_iGuildNoteLength;
extern int g_iGuildNoteLines;

// Quest list.
extern int g_iQuestCount;
extern int g_iQuestSel;
extern int g_iQuestPage;

// Online shop.
extern int g_iOnlineShopCategory;
extern int g_iOnlineShopSubCategory;
extern int g_iOnlineShopSay;
extern int g_iOnlineShopAnim;
extern int g_iOnlineShopChoice;
void RequestOnlineShop(int entry);

// Item description window.
extern int g_iItemDescSource;
extern int g_iItemDescId;
extern int g_iItemDescKind;
extern int g_iItemDescLength;
extern int g_iItemDescLines;

// Inventory and carried summons, as far as the slot grids' hover needs them.
struct InvSlot {
    WORD m_wItemId;
    WORD m_wIcon;
    BYTE m_byKind;
    BYTE m_byUpgrade;
    WORD m_wCount;
};

struct SummonRow {
    char m_szName[16];
    WORD m_wMonsterKind;
    WORD m_wGauge;
    WORD m_wGaugeMax;
    BYTE m_abyUnused0[2];
    BYTE m_bPresent;
    BYTE m_byIcon;
    BYTE m_byLevel;
    BYTE m_byColour;
    BYTE m_abySkill[3];
    BYTE m_byUnused1;
};

extern InvSlot g_aInventory[30];
extern int g_aiInvListByKind[4][30];
extern int g_iInvTab;
extern SummonRow g_aSummonSlots[5];

// NPC dialog: the answer texts and the highest valid text number.
extern WORD g_awEventChoice[5];
extern int g_nNpcTextMax;

// The window painters; the argument is 1 when the window is not the topmost one.
void DrawWndState(int notTop);
void DrawWndEQ(int notTop);
void DrawWndItem(int notTop);
void DrawWndSkill(int notTop);
void DrawWndSummon(int notTop);
void DrawWndParty(int notTop);
void DrawWndFriend(int notTop);
void DrawWndGuild(int notTop);
void DrawWndTradeLeft(int notTop);
void DrawWndTradeRight(int notTop);
void DrawWndBuyMenu(int notTop);
void DrawWndSellMenu(int notTop);
void DrawWndEventMessage(int notTop);
void DrawWndEventSelect(int notTop);
void DrawWndPlayerInfo(int notTop);
void DrawWndInviteParty(int notTop);
void DrawWndInviteGuild(int notTop);
void DrawWndInviteTrade(int notTop);
void DrawWndInviteFriend(int notTop);
void DrawWndInvitePtBattle(int notTop);
void DrawWndItemDesc(int notTop);
void DrawWndItemComposite(int notTop);
void DrawWndSummonComposite(int notTop);
void DrawWndCompItemReport(int notTop);
void DrawWndCompSummonReport(int notTop);
void DrawWndAskDragAmount(int notTop);
void DrawWndBank(int notTop);
void DrawWndGuildBank(int notTop);
void DrawWndErrorMessage(int notTop);
void DrawWndGameOption(int notTop);
void DrawWndAskGuildName(int notTop);
void DrawWndPersonalItemSell(int notTop);
void DrawWndPersonalSummonSell(int notTop);
void DrawWndBuyPersonalItemSell(int notTop);
void DrawWndBuyPersonalSummonSell(int notTop);
void DrawWndOnlineHelp(int notTop);
void DrawWndGuildNote(int notTop);
void DrawWndOnlineShop(int notTop);
void DrawWndAskBuyShop(int notTop);
void DrawWndQuest(int notTop);
void DrawWndQuestDesc(int notTop);
