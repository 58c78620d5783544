#include "net/SocialMessages.h"

BYTE g_bInParty;
BYTE g_byPartyMode;
int g_iPartyCount;
WORD g_wPartyListedCount;
int g_nFriends;
FriendEntry g_aFriends[MAX_FRIENDS];
int g_iFriendSel = -1;
GuildInfo g_GuildInfo;
char g_szGuildNote[16384];
int g_iGuildNoteLength;
int g_iGuildNoteLines;
