// The party, friend and guild state their messages bring, the messages that fill it, and what
// the interface is told when it changes.
#pragma once
#include "platform/win32/Types.h"

// Party block.
#define PARTY_MEMBERS 10
// Names as the messages carry them: 16 bytes, cut to 15 and terminated when kept.
#define SOCIAL_NAME_BYTES 16
#pragma pack(push, 1)
// One member row, 36 bytes, as the party list carries it.
struct PartyMember {
    BYTE m_bPresent;  // 0: an empty row
    BYTE m_bActive;   // not 0: the member has a minimap dot and gauge values
    WORD m_wServerId;
    char m_szName[SOCIAL_NAME_BYTES];
    BYTE m_abyUnused[2];
    WORD m_wMapNo;
    WORD m_wX, m_wY;  // walk-grid cells
    WORD m_wHp, m_wMaxHp, m_wMp, m_wMaxMp;
};
#pragma pack(pop)
static_assert(sizeof(PartyMember) == 36, "PartyMember is 36 bytes on the wire");
// A member's dot on the minimap, in screen pixels.
struct PartyDot {
    DWORD m_bShown;
    float m_fX, m_fY;
};

extern BYTE g_bInParty;
// The two party options the Party window lights.
extern BYTE g_bPartyOption1;
extern BYTE g_bPartyOption2;
// The party's mode from the party list; with g_bInParty, not 0 lets target picking choose any
// actor (party battle).
extern BYTE g_byPartyMode;
// Members, 0 to PARTY_MEMBERS.
extern int g_iPartyCount;
extern PartyMember g_aPartyMembers[PARTY_MEMBERS];
extern PartyDot g_aPartyDots[PARTY_MEMBERS];
// No party: its flags, options, mode, members and their dots cleared.
void ForgetParty();
// The member count the Party window's list was last set for.
extern WORD g_wPartyListedCount;
// The row chosen in the party list, -1 none.
extern int g_iPartySel;
// Who invites the player to a party or to a party battle.
extern char g_szPartyInviter[SOCIAL_NAME_BYTES];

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
extern int g_nFriends;
extern FriendEntry g_aFriends[MAX_FRIENDS];
extern int g_iFriendSel;
extern char g_szFriendInviter[SOCIAL_NAME_BYTES];

// The own guild, copied whole from the wire (608 bytes); no member listed: no guild.
#define GUILD_MEMBERS 30
#pragma pack(push, 1)
struct GuildMember {
    BYTE m_byUnused;
    BYTE m_bOnline;
    BYTE m_byLevel;
    BYTE m_byRank;  // its name is catalogue line 783 + rank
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
// The member count the Guild window's list was last set for; its selected row, -1 none.
extern WORD g_wGuildListedCount;
extern int g_iGuildSel;
extern char g_szGuildInviter[SOCIAL_NAME_BYTES];

// Guild note: the text, always terminated inside the buffer, its bytes and its lines.
#define GUILD_NOTE_BYTES 16384
extern char g_szGuildNote[GUILD_NOTE_BYTES];
extern int g_iGuildNoteLength;
extern int g_iGuildNoteLines;

// Guild levels 0 to GUILD_GAUGE_LEVELS - 1 show their progress toward the next level.
#define GUILD_GAUGE_LEVELS 5
extern const DWORD g_adwGuildLevelPoints[GUILD_GAUGE_LEVELS];
// The own guild's progress toward its next level in percent, as the guild window's line shows
// it: more points than the level needs give more than 100 (only the gauge stops at full); 0 from
// level GUILD_GAUGE_LEVELS on.
double GuildLevelPercent();

// How a list window's scroll is set when a message changes its rows. The list always goes back to
// its top (no thumb drag, first row 0, thumb at 0); the fields below that are not kKeep are set.
struct SocialListScroll {
    static constexpr int kKeep = -1;
    int m_iMaxFirstRow = kKeep;      // 0 or more
    float m_fRowsPerPixel = -1.0f;   // below 0: kept
    int m_iThumbRange = kKeep;       // pixels of the thumb track
};

// What the party, friend and guild messages ask of the interface, which implements it and
// installs it at start-up. Without a listener the tables are still filled and nothing is shown.
class SocialListener {
public:
    virtual ~SocialListener() = default;
    virtual void OpenWindow(int /*id*/) {}
    virtual void CloseWindow(int /*id*/) {}
    virtual void AddChatLine(const char* /*text*/, int /*kind*/) {}
    // The list of window `id` goes back to its top and takes the values of `scroll`.
    virtual void ResetListScroll(int /*id*/, const SocialListScroll& /*scroll*/) {}
};
// The listener, or null; set by the start-up (and by tests), read inside the frame lock.
void SetSocialListener(SocialListener* listener);
SocialListener* GetSocialListener();

// The windows these messages open, close and scroll.
#define SOCIAL_WND_PARTY 12
#define SOCIAL_WND_FRIEND 13
#define SOCIAL_WND_GUILD 14
#define SOCIAL_WND_INVITE_PARTY 22
#define SOCIAL_WND_INVITE_GUILD 23
#define SOCIAL_WND_INVITE_FRIEND 25
#define SOCIAL_WND_INVITE_PT_BATTLE 26
#define SOCIAL_WND_GUILD_NOTE 43

// The messages.
int GameMsgPartyList(const BYTE* data, DWORD len, DWORD* pPos);              // 310
int GameMsgPartyInvite(const BYTE* data, DWORD len, DWORD* pPos);            // 311
int GameMsgPartyInviteRefused(const BYTE* data, DWORD len, DWORD* pPos);     // 312
int GameMsgPartyOpen(const BYTE* data, DWORD len, DWORD* pPos);              // 313
int GameMsgPartyUpdate(const BYTE* data, DWORD len, DWORD* pPos);            // 314
int GameMsgPtBattleInvite(const BYTE* data, DWORD len, DWORD* pPos);         // 315
int GameMsgPtBattleInviteRefused(const BYTE* data, DWORD len, DWORD* pPos);  // 316
int GameMsgFriendInviteRefused(const BYTE* data, DWORD len, DWORD* pPos);    // 330
int GameMsgFriendInvite(const BYTE* data, DWORD len, DWORD* pPos);           // 331
int GameMsgFriendList(const BYTE* data, DWORD len, DWORD* pPos);             // 332
int GameMsgGuildInfo(const BYTE* data, DWORD len, DWORD* pPos);              // 335
int GameMsgGuildInvite(const BYTE* data, DWORD len, DWORD* pPos);            // 336
int GameMsgGuildInviteRefused(const BYTE* data, DWORD len, DWORD* pPos);     // 337
int GameMsgGuildNote(const BYTE* data, DWORD len, DWORD* pPos);              // 338
int GameMsgGuildValues(const BYTE* data, DWORD len, DWORD* pPos);            // 339
