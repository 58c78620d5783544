#include "net/SocialMessages.h"

BYTE g_bInParty;
int g_iPartyCount;
WORD g_wPartyListedCount;
int g_nFriends;
char g_szGuildNote[16384];
int g_iGuildNoteLength;
int g_iGuildNoteLines;
