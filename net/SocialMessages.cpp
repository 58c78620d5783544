// The party, friend and guild tables and their messages: the party list and its updates with the
// members' gauges and minimap dots, the invitations and their refusals, the friend list, the
// guild record, its values and its note.
#include "net/SocialMessages.h"

#include <cstring>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "engine/graphics/TextRenderer.h"
#include "net/GameMessages.h"
#include "net/Net.h"
#include "net/WireRead.h"
#include "world/Actors.h"
#include "world/MapLoad.h"
#include "world/MapState.h"

BYTE g_bInParty;
BYTE g_bPartyOption1;
BYTE g_bPartyOption2;
BYTE g_byPartyMode;
int g_iPartyCount;
PartyMember g_aPartyMembers[PARTY_MEMBERS];
PartyDot g_aPartyDots[PARTY_MEMBERS];
WORD g_wPartyListedCount;
int g_iPartySel = -1;
char g_szPartyInviter[SOCIAL_NAME_BYTES];
int g_nFriends;
FriendEntry g_aFriends[MAX_FRIENDS];
int g_iFriendSel = -1;
char g_szFriendInviter[SOCIAL_NAME_BYTES];
GuildInfo g_GuildInfo;
WORD g_wGuildListedCount;
int g_iGuildSel = -1;
char g_szGuildInviter[SOCIAL_NAME_BYTES];
char g_szGuildNote[GUILD_NOTE_BYTES];
int g_iGuildNoteLength;
int g_iGuildNoteLines;
const DWORD g_adwGuildLevelPoints[GUILD_GAUGE_LEVELS] = {1800000, 5040000, 15840000, 34560000, 71280000};

static SocialListener* s_pSocialListener;
void SetSocialListener(SocialListener* listener) { s_pSocialListener = listener; }
SocialListener* GetSocialListener() { return s_pSocialListener; }

double GuildLevelPercent() {
    if (g_GuildInfo.m_byLevel >= GUILD_GAUGE_LEVELS) return 0.0;
    return (double)g_GuildInfo.m_dwPoints / g_adwGuildLevelPoints[g_GuildInfo.m_byLevel] * 100.0;
}

namespace {

// Party list: u8 count, u8 option 1, u8 option 2, u8 party-battle flag, the ten rows.
const DWORD kPartyListHeaderBytes = 4;
const DWORD kPartyListBytes = kPartyListHeaderBytes + PARTY_MEMBERS * sizeof(PartyMember);
// Party update: ten entries of u8 present, u8 active, u16 id, u16 map, u16 not read, u16 x, u16 y
// and the four gauge values.
const DWORD kUpdateEntryBytes = 20;
const DWORD kPartyUpdateBytes = PARTY_MEMBERS * kUpdateEntryBytes;
// Friend list: u16 n, u16 reset flag, n entries.
const DWORD kFriendHeaderBytes = 4;
const int kFriendRowsShown = 10;
const int kFriendThumbTrack = 113;
// Guild record: eight rows shown over a 90-pixel track.
const int kGuildRowsShown = 8;
const float kGuildThumbTrack = 90.0f;
// Guild note: u16 n, u16 not read, n bytes of text; six lines over a 57-pixel track.
const DWORD kNoteHeaderBytes = 4;
const int kNoteRowsShown = 6;
const float kNoteThumbTrack = 57.0f;
// Guild values: u8 level, 3 bytes not read, u32 points.
const DWORD kGuildValuesBytes = 8;
// The refusals' chat line, in colour kind 0.
const int kRefusedLine = 307;
// Actor slots a member's gauge may be written to.
const WORD kFirstGaugeSlot = 1;
const WORD kLastGaugeSlot = 9998;

using wire::Fits;
using wire::U16;
using wire::U32;

// A name field of the wire: it ends at its first zero byte, and a field without one is cut so that
// the kept name is terminated inside `out`.
void CopyName(char (&out)[SOCIAL_NAME_BYTES], const BYTE* field) {
    const size_t n = strnlen((const char*)field, SOCIAL_NAME_BYTES - 1);
    memcpy(out, field, n);
    memset(out + n, 0, SOCIAL_NAME_BYTES - n);
}

void TerminateName(char (&name)[SOCIAL_NAME_BYTES]) { name[SOCIAL_NAME_BYTES - 1] = '\0'; }

// The actor a member's gauge goes to, or null.
Actor* GaugeActor(WORD serverId, bool ownToo) {
    const WORD slot = FindActorByServerId(serverId);
    if (slot < kFirstGaugeSlot || slot > kLastGaugeSlot) return nullptr;
    if (!ownToo && slot == g_wMyActor) return nullptr;
    return ActorInSlot(slot);
}

// The members listed so far lose their gauges, except the own actor.
void ClearMemberGauges() {
    const int n = g_iPartyCount < 0 ? 0 : (g_iPartyCount > PARTY_MEMBERS ? PARTY_MEMBERS : g_iPartyCount);
    for (int i = 0; i < n; ++i) {
        Actor* a = GaugeActor(g_aPartyMembers[i].m_wServerId, false);
        if (a == nullptr) continue;
        a->m_wHp = a->m_wMaxHp = a->m_wMp = a->m_wMaxMp = 0;
        a->m_bShowGauge = 0;
    }
}

// A member on the current map gets its minimap dot and its actor's gauge values.
void ApplyMember(int i) {
    const PartyMember& m = g_aPartyMembers[i];
    PartyDot& dot = g_aPartyDots[i];
    dot.m_bShown = 0;
    if (!m.m_bPresent || !m.m_bActive || (int)m.m_wMapNo != g_iMapNo) return;
    dot.m_bShown = 1;
    dot.m_fX = (float)m.m_wX * g_fMiniMapCellPixels + g_fMiniMapLeft;
    dot.m_fY = ((float)g_iWalkGridHeight - (float)m.m_wY) * g_fMiniMapCellPixels + g_fMiniMapTop;
    Actor* a = GaugeActor(m.m_wServerId, true);
    if (a == nullptr) return;
    a->m_wHp = m.m_wHp;
    a->m_wMaxHp = m.m_wMaxHp;
    a->m_wMp = m.m_wMp;
    a->m_wMaxMp = m.m_wMaxMp;
    a->m_bShowGauge = 1;
}

void ResetList(int window, const SocialListScroll& scroll) {
    if (s_pSocialListener) s_pSocialListener->ResetListScroll(window, scroll);
}

// The list goes to its top with no rows-per-pixel factor (the window sets its range itself).
void PartyListToTop() {
    SocialListScroll scroll;
    scroll.m_fRowsPerPixel = 0.0f;
    ResetList(SOCIAL_WND_PARTY, scroll);
}

// The Party window's list after the party changed, while in a party.
void ListPartyInParty() {
    if ((int)g_wPartyListedCount != g_iPartyCount) {
        g_wPartyListedCount = (WORD)g_iPartyCount;
        PartyListToTop();
    } else if (g_iPartySel >= g_iPartyCount) {
        g_iPartySel = -1;
    }
}

void ListPartyNotInParty() {
    g_iPartySel = -1;
    g_wPartyListedCount = 0;
    PartyListToTop();
}

void OpenSocialWindow(int id) {
    if (s_pSocialListener) s_pSocialListener->OpenWindow(id);
}

void CloseSocialWindow(int id) {
    if (s_pSocialListener) s_pSocialListener->CloseWindow(id);
}

// The invitations: the inviter's name, then the question.
int Invitation(const BYTE* data, DWORD len, DWORD* pPos, char (&inviter)[SOCIAL_NAME_BYTES], int window) {
    if (g_iGameState != STATE_PLAY) return 0;
    if (!Fits(len, *pPos, SOCIAL_NAME_BYTES)) return 0;
    CopyName(inviter, data + *pPos);
    OpenSocialWindow(window);
    *pPos += SOCIAL_NAME_BYTES;
    return 1;
}

// The refusals: a chat line, then the question closes.
int Refusal(int window) {
    if (g_iGameState != STATE_PLAY) return 0;
    if (s_pSocialListener) s_pSocialListener->AddChatLine(CatalogueLine(kRefusedLine), 0);
    CloseSocialWindow(window);
    return 1;
}

// The largest first row of a list of `rows` rows that shows `shown`: never below 0.
int MaxFirstRow(int rows, int shown) { return rows > shown ? rows - shown : 0; }

}  // namespace

void ForgetParty() {
    g_bInParty = 0;
    g_bPartyOption1 = g_bPartyOption2 = 0;
    g_byPartyMode = 0;
    g_iPartyCount = 0;
    memset(g_aPartyMembers, 0, sizeof g_aPartyMembers);
    memset(g_aPartyDots, 0, sizeof g_aPartyDots);
}

int GameMsgPartyList(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!Fits(len, *pPos, kPartyListBytes)) return 0;
    const BYTE* p = data + *pPos;
    // Any count is taken: the table's readers list, clear and apply no more than its ten rows.
    const int count = p[0];
    if (g_bInParty) ClearMemberGauges();
    if (count == 0) {
        ForgetParty();
    } else {
        g_bInParty = 1;
        g_bPartyOption1 = p[1];
        g_bPartyOption2 = p[2];
        g_byPartyMode = p[3];
        g_iPartyCount = count;
        // Rows past the count are taken too: the server fills all ten.
        for (int i = 0; i < PARTY_MEMBERS; ++i) {
            memcpy(&g_aPartyMembers[i], p + kPartyListHeaderBytes + i * sizeof(PartyMember), sizeof(PartyMember));
            TerminateName(g_aPartyMembers[i].m_szName);
            ApplyMember(i);
        }
    }
    if (g_bInParty) {
        ListPartyInParty();
    } else {
        ListPartyNotInParty();
    }
    *pPos += kPartyListBytes;
    return 1;
}

int GameMsgPartyInvite(const BYTE* data, DWORD len, DWORD* pPos) {
    return Invitation(data, len, pPos, g_szPartyInviter, SOCIAL_WND_INVITE_PARTY);
}

int GameMsgPartyInviteRefused(const BYTE*, DWORD, DWORD*) { return Refusal(SOCIAL_WND_INVITE_PARTY); }

int GameMsgPartyOpen(const BYTE*, DWORD, DWORD*) {
    OpenSocialWindow(SOCIAL_WND_PARTY);
    return 1;
}

int GameMsgPartyUpdate(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!Fits(len, *pPos, kPartyUpdateBytes)) return 0;
    const BYTE* p = data + *pPos;
    ClearMemberGauges();
    for (int i = 0; i < PARTY_MEMBERS; ++i) {
        const BYTE* e = p + i * kUpdateEntryBytes;
        PartyMember& m = g_aPartyMembers[i];
        m.m_bPresent = e[0];
        m.m_bActive = e[1];
        m.m_wServerId = U16(e + 2);
        m.m_wMapNo = U16(e + 4);
        m.m_wX = U16(e + 8);
        m.m_wY = U16(e + 10);
        m.m_wHp = U16(e + 12);
        m.m_wMaxHp = U16(e + 14);
        m.m_wMp = U16(e + 16);
        m.m_wMaxMp = U16(e + 18);
        ApplyMember(i);
    }
    if (g_bInParty) {
        ListPartyInParty();
    } else {
        CloseSocialWindow(SOCIAL_WND_PARTY);
        ListPartyNotInParty();
    }
    *pPos += kPartyUpdateBytes;
    return 1;
}

int GameMsgPtBattleInvite(const BYTE* data, DWORD len, DWORD* pPos) {
    return Invitation(data, len, pPos, g_szPartyInviter, SOCIAL_WND_INVITE_PT_BATTLE);
}

int GameMsgPtBattleInviteRefused(const BYTE*, DWORD, DWORD*) { return Refusal(SOCIAL_WND_INVITE_PT_BATTLE); }

int GameMsgFriendInviteRefused(const BYTE*, DWORD, DWORD*) { return Refusal(SOCIAL_WND_INVITE_FRIEND); }

int GameMsgFriendInvite(const BYTE* data, DWORD len, DWORD* pPos) {
    return Invitation(data, len, pPos, g_szFriendInviter, SOCIAL_WND_INVITE_FRIEND);
}

int GameMsgFriendList(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!Fits(len, *pPos, kFriendHeaderBytes)) return 0;
    const BYTE* p = data + *pPos;
    const DWORD n = U16(p);
    const unsigned long long bytes = kFriendHeaderBytes + (unsigned long long)n * sizeof(FriendEntry);
    if (!Fits(len, *pPos, bytes)) return 0;
    // Any number of entries is taken: each one's own row is checked where it is written. The rows
    // in use reach past the highest row written: an entry sent again rewrites its row and does
    // not add one.
    for (DWORD i = 0; i < n; ++i) {
        const BYTE* e = p + kFriendHeaderBytes + i * sizeof(FriendEntry);
        const int row = e[0];
        if (row >= MAX_FRIENDS) continue;
        if (row == 0) g_nFriends = 0;
        memcpy(&g_aFriends[row], e, sizeof(FriendEntry));
        g_aFriends[row].m_szName[sizeof g_aFriends[row].m_szName - 1] = '\0';
        if (row + 1 > g_nFriends) g_nFriends = row + 1;
    }
    if (n == 0) g_nFriends = 0;
    if (g_nFriends > MAX_FRIENDS) g_nFriends = MAX_FRIENDS;
    if (U16(p + 2) == 0) {
        SocialListScroll scroll;
        if (g_nFriends > 0) {
            scroll.m_iMaxFirstRow = MaxFirstRow(g_nFriends, kFriendRowsShown);
            scroll.m_fRowsPerPixel = 0.0f;
            scroll.m_iThumbRange = kFriendThumbTrack;
        } else {
            g_iFriendSel = -1;
        }
        ResetList(SOCIAL_WND_FRIEND, scroll);
    }
    *pPos += (DWORD)bytes;
    return 1;
}

int GameMsgGuildInfo(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!Fits(len, *pPos, sizeof(GuildInfo))) return 0;
    const BYTE* p = data + *pPos;
    // Any member count is taken: the record's readers list no more than its thirty rows, and
    // the Guild window's scroll range follows the count.
    const int count = U16(p);
    if (count == 0) {
        memset(&g_GuildInfo, 0, sizeof g_GuildInfo);
        ResetList(SOCIAL_WND_GUILD, SocialListScroll());
        g_wGuildListedCount = 0;
        g_iGuildSel = -1;
    } else {
        memcpy(&g_GuildInfo, p, sizeof g_GuildInfo);
        for (GuildMember& m : g_GuildInfo.m_aMembers) TerminateName(m.m_szName);
        if (g_wGuildListedCount != count) {
            g_wGuildListedCount = (WORD)count;
            SocialListScroll scroll;
            scroll.m_iMaxFirstRow = MaxFirstRow(count, kGuildRowsShown);
            scroll.m_fRowsPerPixel = (float)scroll.m_iMaxFirstRow / kGuildThumbTrack;
            ResetList(SOCIAL_WND_GUILD, scroll);
        } else if (g_iGuildSel >= count) {
            g_iGuildSel = -1;
        }
    }
    *pPos += sizeof(GuildInfo);
    return 1;
}

int GameMsgGuildInvite(const BYTE* data, DWORD len, DWORD* pPos) {
    return Invitation(data, len, pPos, g_szGuildInviter, SOCIAL_WND_INVITE_GUILD);
}

int GameMsgGuildInviteRefused(const BYTE*, DWORD, DWORD*) { return Refusal(SOCIAL_WND_INVITE_GUILD); }

int GameMsgGuildNote(const BYTE* data, DWORD len, DWORD* pPos) {
    if (g_iGameState != STATE_PLAY) return 0;
    if (!Fits(len, *pPos, kNoteHeaderBytes)) return 0;
    const BYTE* p = data + *pPos;
    const DWORD n = U16(p);
    const DWORD bytes = kNoteHeaderBytes + n;
    if (!Fits(len, *pPos, bytes)) return 0;
    memset(g_szGuildNote, 0, sizeof g_szGuildNote);
    const DWORD kept = n < GUILD_NOTE_BYTES - 1 ? n : GUILD_NOTE_BYTES - 1;
    memcpy(g_szGuildNote, p + kNoteHeaderBytes, kept);
    g_iGuildNoteLength = (int)kept;
    g_iGuildNoteLines = g_pTextRenderer ? g_pTextRenderer->Format(g_szGuildNote) : 0;
    SocialListScroll scroll;
    scroll.m_iMaxFirstRow = MaxFirstRow(g_iGuildNoteLines, kNoteRowsShown);
    scroll.m_fRowsPerPixel = (float)scroll.m_iMaxFirstRow / kNoteThumbTrack;
    ResetList(SOCIAL_WND_GUILD_NOTE, scroll);
    OpenSocialWindow(SOCIAL_WND_GUILD_NOTE);
    *pPos += bytes;
    return 1;
}

int GameMsgGuildValues(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!Fits(len, *pPos, kGuildValuesBytes)) return 0;
    const BYTE* p = data + *pPos;
    if (g_GuildInfo.m_wMemberCount > 0) {
        g_GuildInfo.m_byLevel = p[0];
        g_GuildInfo.m_dwPoints = U32(p + 4);
    }
    *pPos += kGuildValuesBytes;
    return 1;
}
