// Actor records as the in-game messages read them: the bounded name and title copies, the slot
// an appearing actor takes, the record parts of the appear messages, the vertex templates of a
// fresh record and the own actor kept across a map change.
#include <cstring>

#include "common/Catalogue.h"
#include "net/Net.h"
#include "world/Actors.h"
#include "world/SpriteSets.h"

Actor g_SavedOwnActor;
WORD g_wSavedMyServerId = 0xFFFF;

namespace {

// Badge sprites chosen by appearance and title.
const int kBadgeHeadgear = 140;    // headgear 168 or 169
const int kBadgeClass = 145;       // classes 34 to 37
const int kBadgeTitleFirst = 178;  // the title of catalogue line 1112
const int kBadgeTitleSecond = 175; // the title of catalogue line 1113
const int kTitleLineFirst = 1112;
const int kTitleLineSecond = 1113;
// Monster names beginning like these lines (first 6 bytes) take these size classes.
const int kSizeClassLines[3] = {1082, 1083, 1084};
const int kSizeClasses[3] = {3, 6, 10};
const size_t kSizeClassPrefix = 6;

WORD GetU16(const BYTE* at) { return (WORD)(at[0] | (at[1] << 8)); }

// Every channel starts its first frame again.
void ResetChannels(Actor* a) {
    for (int i = 0; i < ACTOR_CHANNELS; ++i) {
        a->m_afFrameIndex[i] = 0.0f;
        a->m_afFrameTime[i] = 0.0f;
        a->m_aiPrevFrame[i] = 9999;
    }
}

// A catalogue line matches a fixed-width field only when the line is there: a missing catalogue
// must not turn every empty title into a badge.
bool FieldEqualsLine(const char* field, size_t width, int line) {
    const char* text = CatalogueLine(line);
    if (!text || !text[0]) return false;
    return strncmp(field, text, width) == 0;
}

int TitleBadge(const char* title) {
    if (FieldEqualsLine(title, ACTOR_TITLE_BYTES, kTitleLineFirst)) return kBadgeTitleFirst;
    if (FieldEqualsLine(title, ACTOR_TITLE_BYTES, kTitleLineSecond)) return kBadgeTitleSecond;
    return 0;
}

void SetLookBadges(Actor* a) {
    a->m_aBadge[0].m_iNumber = (a->m_abyLook[4] == 168 || a->m_abyLook[4] == 169) ? kBadgeHeadgear : 0;
    a->m_aBadge[1].m_iNumber = (a->m_abyLook[2] >= 34 && a->m_abyLook[2] <= 37) ? kBadgeClass : 0;
}

// Position, move target and velocity of an appear message; a duration of 0 stands still.
void SetAppearMove(Actor* a, WORD x, WORD y, WORD duration, WORD targetX, WORD targetY, float now) {
    a->m_fX = (float)x;
    a->m_fY = (float)y;
    a->m_fMoveStart = now;
    a->m_fMoveLast = now;
    if (duration == 0) {
        a->m_fMoveTime2 = 0.0f;
        a->m_fTargetX = a->m_fX;
        a->m_fTargetY = a->m_fY;
        a->m_fVelX = 0.0f;
        a->m_fVelY = 0.0f;
    } else {
        float d = (float)duration;
        a->m_fMoveTime2 = d;
        a->m_fTargetX = (float)targetX;
        a->m_fTargetY = (float)targetY;
        a->m_fVelX = (a->m_fTargetX - a->m_fX) / d;
        a->m_fVelY = (a->m_fTargetY - a->m_fY) / d;
    }
}

void SetDeadFlag(Actor* a, BYTE dead) {
    if (dead) {
        a->m_bDead = 1;
        a->m_byMotion = 4;
    } else {
        a->m_bDead = 0;
    }
}

// The checks every appear message makes before it reads: the whole payload is there and its id
// can have a map entry.
bool AppearFits(const BYTE* data, DWORD length, DWORD bytes, Actor* record) {
    if (!data || !record) return false;
    memset(record, 0, sizeof *record);
    if (length < bytes) return false;
    return GetU16(data) < MAX_ACTORS;
}

void SetQuadTemplate(SpriteVertex* quad, float nx, float nz) {
    for (int i = 0; i < 4; ++i) {
        quad[i].nx = nx;
        quad[i].ny = 0.0f;
        quad[i].nz = nz;
        quad[i].color = 0xFFFFFFFF;
    }
}

// Texture coordinates of the shadow and sign pictures, vertices 0 to 3 (mirrored left to right).
const float kShadowUV[4][2] = {{31.0f / 511.0f, 67.0f / 511.0f}, {2.0f / 511.0f, 67.0f / 511.0f},
                               {31.0f / 511.0f, 96.0f / 511.0f}, {2.0f / 511.0f, 96.0f / 511.0f}};
const float kSignUV[4][2] = {{145.0f / 511.0f, 2.0f / 511.0f}, {68.0f / 511.0f, 2.0f / 511.0f},
                             {145.0f / 511.0f, 93.0f / 511.0f}, {68.0f / 511.0f, 93.0f / 511.0f}};

}  // namespace

void ResetActorChannels(Actor* a) { ResetChannels(a); }
int ActorTitleBadge(const char* title) { return TitleBadge(title); }
void SetActorLookBadges(Actor* a) { SetLookBadges(a); }

void ResetActor(WORD slot) {
    if (!g_pActors || slot == 0 || slot >= MAX_ACTORS) return;
    Actor& a = g_pActors[slot];
    for (int layer = 0; layer < ACTOR_LAYERS; ++layer) SetQuadTemplate(a.m_aLayerQuad[layer], 1.0f, 0.0f);
    SetQuadTemplate(a.m_ExtraBodyQuad, 0.0f, 1.0f);
    SetQuadTemplate(a.m_ShadowQuad, 0.0f, 1.0f);
    SetQuadTemplate(a.m_SignQuad, 0.0f, 1.0f);
    // Only the first two emotion quads have a template; the sprite pass fills the others.
    SetQuadTemplate(a.m_aEmotionQuad[0], 0.0f, 1.0f);
    SetQuadTemplate(a.m_aEmotionQuad[1], 0.0f, 1.0f);
    for (int i = 0; i < 4; ++i) {
        a.m_ShadowQuad[i].u = kShadowUV[i][0];
        a.m_ShadowQuad[i].v = kShadowUV[i][1];
        a.m_SignQuad[i].u = kSignUV[i][0];
        a.m_SignQuad[i].v = kSignUV[i][1];
    }
}

void CopyWireName(char* field, const BYTE* wire) {
    memset(field, 0, ACTOR_NAME_BYTES);
    size_t n = strnlen((const char*)wire, ACTOR_NAME_BYTES - 1);
    memcpy(field, wire, n);
}

void CopyWireTitle(char* field, const BYTE* wire) { memcpy(field, wire, ACTOR_TITLE_BYTES); }

WORD ChooseActorSlot(WORD id) {
    if (!g_pActors || !g_pActorSlotById || id >= MAX_ACTORS) return NO_ACTOR;
    WORD slot = FindActorByServerId(id);
    if (slot != NO_ACTOR) return slot;
    return FindFreeActorSlot();
}

int ReadGameMsgPlayerAppear(const BYTE* data, DWORD length, Actor* record, float now) {
    if (!AppearFits(data, length, PLAYER_APPEAR_BYTES, record)) return 0;
    Actor* a = record;
    a->m_wServerId = GetU16(data);
    CopyWireName(a->m_szName, data + 4);
    CopyWireName(a->m_szTitle, data + 20);
    a->m_aBadge[2].m_iNumber = TitleBadge(a->m_szTitle);
    a->m_byTeam = data[3];
    a->m_fFacing = (float)GetU16(data + 40) / 100.0f;
    a->m_fSpeed = (float)GetU16(data + 54) / 100.0f;
    SetAppearMove(a, GetU16(data + 36), GetU16(data + 38), GetU16(data + 42), GetU16(data + 44),
                  GetU16(data + 46), now);
    a->m_wModel = GetU16(data + 48);
    a->m_byKind = ACTOR_KIND_PLAYER;
    a->m_byClass = data[52];
    a->m_byLevel = data[53];
    a->m_wHp = GetU16(data + 68);
    a->m_wMaxHp = GetU16(data + 70);
    a->m_wMp = 1;
    a->m_wMaxMp = 1;
    a->m_iAttackSpeed = GetU16(data + 50);
    a->m_byMotion = 0;
    a->m_fMotionTime = 0.0f;
    ResetChannels(a);
    SetDeadFlag(a, data[2]);
    // Kept as sent: a look past the sprite tables only leaves its layers undrawn.
    memcpy(a->m_abyLook, data + 58, sizeof a->m_abyLook);
    SetLookBadges(a);
    a->m_wFlags = GetU16(data + 72);
    a->m_wStatus = GetU16(data + 74);
    if (a->m_wStatus & 0x80) {
        a->m_bPersonalShop = 1;
        a->m_byMotion = 2;
    }
    return PLAYER_APPEAR_BYTES;
}

int ReadGameMsgNpcAppear(const BYTE* data, DWORD length, Actor* record) {
    if (!AppearFits(data, length, NPC_APPEAR_BYTES, record)) return 0;
    Actor* a = record;
    CopyWireName(a->m_szName, data + 4);
    a->m_dwGuildId = 0;
    a->m_iSizeClass = 0;
    a->m_fX = (float)GetU16(data + 20);
    a->m_fY = (float)GetU16(data + 22);
    a->m_fTargetX = a->m_fX;
    a->m_fTargetY = a->m_fY;
    a->m_fFacing = (float)GetU16(data + 24) / 100.0f;
    a->m_wServerId = GetU16(data);
    // Kept as sent: a model past the NPC sets is not drawn.
    a->m_wModel = GetU16(data + 26);
    a->m_byKind = ACTOR_KIND_NPC;
    a->m_byLevel = 1;
    a->m_wHp = 9999;
    a->m_wMaxHp = 9999;
    a->m_iAttackSpeed = 100;
    a->m_byMotion = 0;
    a->m_fMotionTime = 0.0f;
    ResetChannels(a);
    a->m_bDead = 0;
    a->m_fVelX = 0.0f;
    a->m_fVelY = 0.0f;
    a->m_fMoveTime2 = 0.0f;
    return NPC_APPEAR_BYTES;
}

int ReadGameMsgMonsterAppear(const BYTE* data, DWORD length, Actor* record, float now) {
    if (!AppearFits(data, length, MONSTER_APPEAR_BYTES, record)) return 0;
    Actor* a = record;
    CopyWireName(a->m_szName, data + 8);
    a->m_dwGuildId = 0;
    a->m_iSizeClass = 0;
    a->m_fFacing = (float)GetU16(data + 28) / 100.0f;
    a->m_fSpeed = (float)GetU16(data + 6) / 100.0f;
    SetAppearMove(a, GetU16(data + 24), GetU16(data + 26), GetU16(data + 30), GetU16(data + 32),
                  GetU16(data + 34), now);
    a->m_wServerId = GetU16(data);
    // Kept as sent: a kind past the monster tables loads no set and is not drawn.
    a->m_wModel = GetU16(data + 36);
    a->m_byKind = ACTOR_KIND_MONSTER;
    a->m_byLevel = data[4];
    a->m_wMp = 1;
    a->m_wMaxMp = 1;
    a->m_wHp = GetU16(data + 40);
    a->m_wMaxHp = GetU16(data + 42);
    a->m_iAttackSpeed = GetU16(data + 38);
    a->m_byMotion = 0;
    a->m_fMotionTime = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (FieldEqualsLine(a->m_szName, kSizeClassPrefix, kSizeClassLines[i])) {
            a->m_iSizeClass = kSizeClasses[i];
            break;
        }
    }
    ResetChannels(a);
    SetDeadFlag(a, data[5]);
    a->m_wFlags = GetU16(data + 44);
    a->m_wStatus = GetU16(data + 46);
    a->m_fAlpha = 0.0f;
    return MONSTER_APPEAR_BYTES;
}

WORD PlaceAppearingActor(const Actor* record) {
    if (!record) return NO_ACTOR;
    WORD id = record->m_wServerId;
    WORD slot = ChooseActorSlot(id);
    if (slot == NO_ACTOR) return NO_ACTOR;
    Actor& a = g_pActors[slot];
    memcpy(&a, record, sizeof a);
    g_pActorSlotById[id] = slot;
    ResetActor(slot);
    a.m_bUsed = 1;
    a.m_bActive = 1;
    a.m_fBrightness = 1.0f;
    a.m_bGroundDirty = 1;
    return slot;
}

DWORD ReadActorListCount(const BYTE* data, DWORD length, DWORD entryBytes, DWORD* count) {
    if (count) *count = 0;
    if (!data || !count || length < 4 || entryBytes == 0) return 0;
    DWORD n = (DWORD)data[0] | ((DWORD)data[1] << 8) | ((DWORD)data[2] << 16) | ((DWORD)data[3] << 24);
    // Measured in 64 bits: a count near 2^32 must not wrap round to a small size.
    unsigned long long bytes = 4ull + (unsigned long long)n * entryBytes;
    if (bytes > length) return 0;
    *count = n;
    return (DWORD)bytes;
}
