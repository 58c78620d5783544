// The party, friend and guild state their messages bring.
#pragma once
#include "platform/win32/Types.h"

// Party and friend lists.
extern BYTE g_bInParty;
// The party's mode from the party-state message; with g_bInParty, not 0 lets target picking
// choose any actor.
extern BYTE g_byPartyMode;
extern int g_iPartyCount;
extern WORD g_wPartyListedCount;
extern int g_nFriends;
// The friend list: MAX_FRIENDS rows, g_nFriends of them in use from row 0, each copied whole from
// the wire (28 bytes); the Friend window's selected row, -1 none.
#define MAX_FRIENDS 50
#pragma pack(push, 1)
struct FriendEntry {
    BYTE m_byIndex;  // the row this entry goes to
    BYTE m_bOnline;
    BYTE m_abyUnused[2];
    DWORD m_adwKey[2];  // given back by the removal request
    char m_szName[16];
};
#pragma pack(pop)
static_assert(sizeof(FriendEntry) == 28, "FriendEntry is 28 bytes on the wire");
extern FriendEntry g_aFriends[MAX_FRIENDS];
extern int g_iFriendSel;

// The own guild, copied whole from the wire (608 bytes); no member listed: no guild.
#define GUILD_MEMBERS 30
#pragma pack(push, 1)
struct GuildMember {
    BYTE m_byUnused;
    BYTE m_bOnline;
    BYTE m_byLevel;
    BYTE m_byRank;
    char m_szName[16];
};
struct GuildInfo {
    WORD m_wMemberCount;
    BYTE m_byUnused;
    BYTE m_byLevel;
    DWORD m_dwPoints;
    GuildMember m_aMembers[GUILD_MEMBERS];
};
#pragma pack(pop)
static_assert(sizeof(GuildMember) == 20, "GuildMember is 20 bytes on the wire");
static_assert(sizeof(GuildInfo) == 608, "GuildInfo is 608 bytes on the wire");
extern GuildInfo g_GuildInfo;

// Guild note.
extern char g_szGuildNote[16384];
extern int g_iGuildNoteLength;
extern int g_iGuildNoteLines;
