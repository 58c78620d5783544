// The party, friend and guild state their messages bring.
#pragma once
#include "platform/win32/Types.h"

// Party and friend lists.
extern BYTE g_bInParty;
extern int g_iPartyCount;
extern WORD g_wPartyListedCount;
extern int g_nFriends;

// Guild note.
extern char g_szGuildNote[16384];
extern int g_iGuildNoteLength;
extern int g_iGuildNoteLines;
