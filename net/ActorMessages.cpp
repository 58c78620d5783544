// Actor presence and actor values: the own character entering the world and coming back after a
// map change, other actors appearing and leaving, and the per-actor values the server sends
// (level, status, HP and MP, title, size class, speed, team).
#include <cstring>

#include "common/Settings.h"
#include "effects/DayNight.h"
#include "effects/ParticlePresets.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/RenderStates.h"
#include "engine/graphics/Terrain.h"
#include "net/GameMessages.h"
#include "net/LinkListener.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/WireRead.h"
#include "platform/win32/Timer.h"
#include "world/Actors.h"
#include "world/CameraControl.h"
#include "world/MapState.h"
#include "world/Motion.h"
#include "world/SpriteSets.h"

namespace {

// Payload sizes after the u32 code.
const DWORD kEnterWorldBytes = 196;
const DWORD kReenterWorldBytes = 132;
const DWORD kLevelBytes = 4;
const DWORD kTitleBytes = 20;
const DWORD kSizeClassBytes = 8;
const DWORD kSpeedBytes = 4;
const DWORD kTeamBytes = 4;
const DWORD kLeaveEntryBytes = 2;
const DWORD kValueEntryBytes = 8;

const WORD kNoServerId = 0xFFFF;
const int kMaxLevel = 250;
const WORD kStatusSparks = 0x04;
const WORD kStatusPersonalShop = 0x80;
const int kStatusSparkCount = 10;
// Money of the character slot at or above this is not believed.
const DWORD kMoneyLimit = 99999999;
// The point above the ground from which the floor is looked for.
const float kFloorProbeHeight = 600.0f;
const float kFloorProbeTop = 600.05f;
const float kLookAtRise = 50.0f;

using wire::Fits;
using wire::U16;
using wire::U32;

// The slot of an actor a value message names, or NO_ACTOR to skip it.
WORD FoundActor(WORD id) {
    WORD slot = FindActorByServerId(id);
    return (slot == 0 || slot >= MAX_ACTORS) ? (WORD)NO_ACTOR : slot;
}

// value / maximum x 100 for the main panel; a value above its maximum is lowered to it first.
float OwnPercent(WORD* value, WORD maximum) {
    if (*value == 0 || maximum == 0) return 0.0f;
    if (*value > maximum) {
        *value = maximum;
        return 100.0f;
    }
    return (float)*value / (float)maximum * 100.0f;
}

float OwnExpPercent(DWORD* exp, DWORD next) {
    if (*exp == 0 || next == 0) return 0.0f;
    if (*exp > next) {
        *exp = next;
        return 100.0f;
    }
    return (float)*exp / (float)next * 100.0f;
}

// A day phase from the wire: 1 to 6, anything else means day.
int DayPhaseOf(BYTE b) { return (b >= 1 && b <= 6) ? b : 1; }

void TakeGates(const BYTE* wire, int n) {
    g_nMoonGates = n;
    memcpy(g_aMoonGates, wire, (size_t)n * sizeof(MoonGate));
}

// The ground height and the light under the own actor.
void PutOnFloor(Actor& a) {
    if (g_pTerrain == NULL) return;
    float point[3] = {a.m_fX, a.m_fY, kFloorProbeHeight};
    float distance = 0.0f, u = 0.0f, v = 0.0f;
    DWORD floor = 0, face = 0;
    g_pTerrain->GetFloorUnder(point, &distance, &floor, &face, &u, &v);
    a.m_dwShade = g_pTerrain->GetLightAt(floor, face, u, v);
    a.m_fZ = kFloorProbeTop - distance;
}

// The camera stands on the own actor at once, without a glide.
void AimCamera(const Actor& a, float lookAtRise) {
    g_vCameraTarget.x = a.m_fX;
    g_vCameraTarget.y = a.m_fY;
    g_vCameraTarget.z = a.m_fZ;
    g_vCameraGlide.x = 0.0f;
    g_vCameraGlide.y = 0.0f;
    g_vCameraGlide.z = 0.0f;
    g_vCameraLookAt.x = a.m_fX;
    g_vCameraLookAt.y = a.m_fY;
    g_vCameraLookAt.z = a.m_fZ + lookAtRise;
}

// The part the two enter messages share once the record holds the own character: present,
// standing, its templates, the panel's gauges, its sprite sets, its map entry, its place on the
// ground and the camera on it.
void FinishOwnActor(WORD slot, WORD id, float lookAtRise) {
    Actor& a = g_pActors[slot];
    a.m_bUsed = 1;
    a.m_bActive = 1;
    a.m_fVelX = 0.0f;
    a.m_fVelY = 0.0f;
    a.m_fMoveTime2 = 0.0f;
    a.m_fBrightness = 1.0f;
    a.m_bShowGauge = 1;
    ResetActor(slot);
    a.m_bGroundDirty = 1;
    UpdateAttackSpeedFactor(slot);

    g_fHpPercent = OwnPercent(&a.m_wHp, a.m_wMaxHp);
    g_fMpPercent = OwnPercent(&a.m_wMp, a.m_wMaxMp);
    g_fExpPercent = OwnExpPercent(&a.m_dwExp, a.m_dwExpNext);

    LoadBodySpriteSet(a.m_abyLook[2]);
    LoadHeadSpriteSets(a.m_abyLook[0]);
    LoadWeaponSpriteSet(a.m_abyLook[2]);
    UpdateLevelUpHints();

    g_pActorSlotById[id] = slot;
    PutOnFloor(a);
    AimCamera(a, lookAtRise);
}

// The day phase of an enter message, applied; entering the world also takes the phase's
// colours at once instead of blending toward them.
void ApplyEnterLighting(BYTE phase, bool takeTargets) {
    g_iDayPhase = DayPhaseOf(phase);
    SetupDayNightLighting();
    if (!takeTargets) return;
    TakeDayNightTargets();
    g_dwFogColor = PackLightColor(g_vFogColor);
    g_dwAmbientColor = PackLightColor(g_vAmbientColor);
    if (g_pd3dDevice != NULL) g_pd3dDevice->SetRenderState(D3DRS_FOGCOLOR, g_dwFogColor);
}

// A malformed enter message: the own id is forgotten and the link is dropped.
int RefuseEnterWorld() {
    g_wMyServerId = kNoServerId;
    CloseGameSocket();
    return 0;
}

// The world entry starts again with part 1 to be asked.
void AskPartOneAgain() {
    g_aiWorldEntryPart[0] = 1;
    g_aiWorldEntryPart[1] = 0;
    g_aiWorldEntryPart[2] = 0;
    g_aiWorldEntryPart[3] = 0;
}

// An enter message for another character than the one chosen: the id stays written, the world
// counts as not entered and part 1 is asked again.
int RefuseOtherCharacter() {
    AskPartOneAgain();
    g_bWorldEntered = 0;
    return 0;
}

// A re-enter message that cannot be used: the own id is forgotten and the world entry starts
// again with part 1 to be asked.
int RefuseReenterWorld() {
    g_wMyServerId = kNoServerId;
    AskPartOneAgain();
    g_bWorldEntered = 0;
    return 0;
}

// The used slots by the id they carry: s_awCarrierFirst[id] to s_awCarrierFirst[id + 1] index
// s_awCarrierSlot. Ids past the map are carried by nobody, since the appear messages refuse them.
WORD s_awCarrierFirst[MAX_ACTORS + 1];
WORD s_awCarrierSlot[MAX_ACTORS];
bool s_bCarriersKnown;
bool s_bInBlock;

void GatherCarriers() {
    memset(s_awCarrierFirst, 0, sizeof s_awCarrierFirst);
    for (WORD s = 1; s < MAX_ACTORS; ++s) {
        const Actor& a = g_pActors[s];
        if (a.m_bUsed && a.m_wServerId < MAX_ACTORS) ++s_awCarrierFirst[a.m_wServerId + 1];
    }
    for (int id = 0; id < MAX_ACTORS; ++id) s_awCarrierFirst[id + 1] += s_awCarrierFirst[id];
    WORD next[MAX_ACTORS];
    memcpy(next, s_awCarrierFirst, sizeof next);
    for (WORD s = 1; s < MAX_ACTORS; ++s) {
        const Actor& a = g_pActors[s];
        if (a.m_bUsed && a.m_wServerId < MAX_ACTORS) s_awCarrierSlot[next[a.m_wServerId]++] = s;
    }
    s_bCarriersKnown = true;
}


// One actor the server removes: out of the id map, and despawned, or for a monster that is
// dying, dead or still aimed at, left for the world update to finish.
void ActorLeaves(WORD slot, WORD id) {
    if (id < MAX_ACTORS) g_pActorSlotById[id] = 0;
    Actor& a = g_pActors[slot];
    if (a.m_byKind != ACTOR_KIND_MONSTER) {
        DespawnActor(slot);
        return;
    }
    a.m_bLeavePending = 1;
    if (a.m_byMotion != MOTION_DEATH && !a.m_bDead && !IsActorReferenced(slot)) DespawnActor(slot);
}

// The list messages: the whole list inside the block, its entries after the count.
const BYTE* ListEntries(const BYTE* data, DWORD len, DWORD* pPos, DWORD entryBytes, DWORD* count) {
    if (*pPos > len) return NULL;
    DWORD bytes = ReadActorListCount(data + *pPos, len - *pPos, entryBytes, count);
    if (bytes == 0) return NULL;
    const BYTE* entries = data + *pPos + 4;
    *pPos += bytes;
    return entries;
}

// 254 and 255: a value and its maximum for each actor found.
int ApplyPointList(const BYTE* data, DWORD len, DWORD* pPos, bool mana) {
    if (g_iGameState != STATE_PLAY) return 0;
    DWORD n = 0;
    const BYTE* e = ListEntries(data, len, pPos, kValueEntryBytes, &n);
    if (e == NULL) return 0;
    for (DWORD i = 0; i < n; ++i, e += kValueEntryBytes) {
        WORD slot = FoundActor(U16(e));
        if (slot == NO_ACTOR) continue;
        Actor& a = g_pActors[slot];
        WORD* value = mana ? &a.m_wMp : &a.m_wHp;
        WORD* maximum = mana ? &a.m_wMaxMp : &a.m_wMaxHp;
        *value = U16(e + 2);
        *maximum = U16(e + 4);
        if (*value > *maximum) *value = *maximum;
        if (slot == g_wMyActor) {
            float percent = *maximum == 0 ? 0.0f : (float)*value / (float)*maximum * 100.0f;
            (mana ? g_fMpPercent : g_fHpPercent) = percent;
        }
    }
    return 1;
}

// The single-actor messages: the fixed payload inside the block; the actor it names, or
// NO_ACTOR (the message is then consumed without effect).
const BYTE* SinglePayload(const BYTE* data, DWORD len, DWORD* pPos, DWORD bytes, WORD* slot) {
    if (!Fits(len, *pPos, bytes)) return NULL;
    const BYTE* p = data + *pPos;
    *pPos += bytes;
    *slot = FoundActor(U16(p));
    return p;
}

}  // namespace

void ForgetCarriedIds() { s_bCarriersKnown = false; }

// The world moves on between blocks: nothing gathered is kept past one.
CarriedIdsBlock::CarriedIdsBlock() {
    s_bInBlock = true;
    s_bCarriersKnown = false;
}

CarriedIdsBlock::~CarriedIdsBlock() {
    s_bInBlock = false;
    s_bCarriersKnown = false;
}

bool KeepsCarriedIds(DWORD code) { return code == 215 || code == 240; }

void ForEachSlotCarrying(WORD id, void (*apply)(WORD slot, WORD id)) {
    if (g_pActors == NULL || id >= MAX_ACTORS) return;
    if (!s_bCarriersKnown) GatherCarriers();
    for (WORD i = s_awCarrierFirst[id]; i < s_awCarrierFirst[id + 1]; ++i) {
        const WORD s = s_awCarrierSlot[i];
        // Taken away since the gathering, or by an earlier call of apply.
        if (g_pActors[s].m_bUsed && g_pActors[s].m_wServerId == id) apply(s, id);
    }
    if (!s_bInBlock) s_bCarriersKnown = false;
}

int GameMsgEnterWorld(const BYTE* data, DWORD len, DWORD* pPos) {
    if (g_iGameState != STATE_WORLD_ENTRY && g_iGameState != STATE_MAP_CHANGE) {
        CloseGameSocket();
        return 0;
    }
    // The length first: nothing is read from a payload that is not all there.
    if (!Fits(len, *pPos, kEnterWorldBytes)) return RefuseEnterWorld();
    const BYTE* p = data + *pPos;
    const WORD id = U16(p);
    const int nGates = p[75];
    if (id >= MAX_ACTORS || nGates > MAX_MOON_GATES) return RefuseEnterWorld();

    g_wMyServerId = id;
    const WORD slot = ChooseActorSlot(id);
    if (slot == NO_ACTOR) {
        g_wMyServerId = kNoServerId;
        *pPos += kEnterWorldBytes;
        return 1;
    }
    if (g_iSelectedCharSlot < 0 || g_iSelectedCharSlot >= CHAR_SLOTS) return RefuseOtherCharacter();
    const CharSlot& cs = g_aCharSlots[g_iSelectedCharSlot];
    if (strncmp((const char*)p + 8, cs.m_szName, sizeof cs.m_szName) != 0) return RefuseOtherCharacter();

    Actor& a = g_pActors[slot];
    memset(&a, 0, sizeof a);
    g_wMyActor = slot;
    a.m_wServerId = id;
    a.m_byTeam = p[2];

    ApplyEnterLighting(p[3], true);

    CopyWireName(a.m_szName, (const BYTE*)cs.m_szName);
    CopyWireTitle(a.m_szTitle, (const BYTE*)cs.m_szTitle);
    a.m_aBadge[2].m_iNumber = ActorTitleBadge(a.m_szTitle);

    if (p[4]) {
        a.m_bDead = 1;
        a.m_byMotion = MOTION_DEATH;
    }
    a.m_fSpeed = (float)U16(p + 6) / 100.0f;

    a.m_wHp = U16(p + 28);
    a.m_wMaxHp = U16(p + 30);
    a.m_wMp = U16(p + 32);
    a.m_wMaxMp = U16(p + 34);
    for (int i = 0; i < OWN_STATS; ++i) {
        g_aiStatBase[i] = p[36 + i];
        g_aiStat[i] = p[40 + i];
    }
    a.m_iAttackSpeed = U16(p + 44);
    g_aiCombatValue[0] = U16(p + 46);
    g_aiCombatValue[1] = U16(p + 48);
    for (int i = 0; i < OWN_COMBAT_PERCENTS; ++i) g_aiCombatPercent[i] = p[50 + i];
    g_aiCombatValue[2] = U16(p + 56);
    g_aiCombatValue[3] = U16(p + 58);
    a.m_fMotionTime = 0.0f;
    ResetActorChannels(&a);

    a.m_byKind = ACTOR_KIND_PLAYER;
    a.m_wModel = 0;
    a.m_byClass = cs.m_byClass;
    a.m_byLevel = cs.m_byLevel;
    a.m_dwExp = cs.m_dwExp;
    g_iMoney = cs.m_dwMoney >= kMoneyLimit ? 0 : (int)cs.m_dwMoney;
    g_iStatPoints = cs.m_wAttrPoints;
    g_iSkillPoints = cs.m_wSkillPoints;
    a.m_dwExpNext = U32(p + 24);
    g_iOnlineShopValue = 0;

    a.m_fX = (float)U16(p + 60);
    a.m_fY = (float)U16(p + 62);
    a.m_fFacing = 0.0f;
    memcpy(a.m_abyLook, p + 64, sizeof a.m_abyLook);
    SetActorLookBadges(&a);
    a.m_byMap = p[74];

    TakeGates(p + 76, nGates);

    FinishOwnActor(slot, id, kLookAtRise);

    if (g_iGameState == STATE_WORLD_ENTRY) {
        g_fLoadProgress = 60.0f;
        g_aiWorldEntryPart[0] = 3;
        g_aiWorldEntryPart[1] = 2;
        g_fLoadProgressTarget = 70.0f;
        g_iWorldEntryFrames = 40;
    }
    *pPos += kEnterWorldBytes;
    return 1;
}

int GameMsgReenterWorld(const BYTE* data, DWORD len, DWORD* pPos) {
    if (g_iGameState != STATE_WORLD_ENTRY && g_iGameState != STATE_MAP_CHANGE_LOAD &&
        g_iGameState != STATE_MAP_CHANGE)
        return 0;
    if (!Fits(len, *pPos, kReenterWorldBytes)) return RefuseReenterWorld();
    const BYTE* p = data + *pPos;
    const WORD id = U16(p);
    const int nGates = p[11];
    // The saved id is 0xFFFF when no map change kept one: an id past the map never passes.
    if (id != g_wSavedMyServerId || id >= MAX_ACTORS || nGates > MAX_MOON_GATES) return RefuseReenterWorld();

    g_wMyServerId = id;
    const WORD slot = FindFreeActorSlot();
    if (slot == NO_ACTOR) {
        g_wMyServerId = kNoServerId;
        *pPos += kReenterWorldBytes;
        return 1;
    }

    Actor& a = g_pActors[slot];
    memcpy(&a, &g_SavedOwnActor, sizeof a);
    memset(&g_SavedOwnActor, 0, sizeof g_SavedOwnActor);

    g_wMyActor = slot;
    a.m_wServerId = id;
    a.m_byMotion = 0;
    a.m_fMotionTime = 0.0f;
    ResetActorChannels(&a);
    if (p[8]) {
        a.m_bDead = 1;
        a.m_byMotion = MOTION_DEATH;
    } else {
        a.m_bDead = 0;
    }

    ApplyEnterLighting(p[9], false);

    a.m_wModel = 0;
    a.m_wHp = U16(p + 2);
    a.m_fX = (float)U16(p + 4);
    a.m_fY = (float)U16(p + 6);
    a.m_byMap = p[10];
    TakeGates(p + 12, nGates);

    FinishOwnActor(slot, id, 0.0f);

    g_aiWorldEntryPart[0] = 3;
    g_fLoadProgress = 99.0f;
    g_iWorldEntryFrames = 0;
    g_fLoadProgressTarget = 100.0f;
    *pPos += kReenterWorldBytes;
    return 1;
}

int GameMsgPlayerAppear(const BYTE* data, DWORD len, DWORD* pPos) {
    if (*pPos > len) return 0;
    static Actor record;
    if (!ReadGameMsgPlayerAppear(data + *pPos, len - *pPos, &record, (float)timeGetTime())) return 0;
    *pPos += PLAYER_APPEAR_BYTES;
    const WORD slot = PlaceAppearingActor(&record);
    if (slot == NO_ACTOR) return 1;
    const BYTE* look = g_pActors[slot].m_abyLook;
    LoadBodySpriteSet(look[2]);
    LoadHeadSpriteSets(look[0]);
    LoadWeaponSpriteSet(look[2]);
    LoadRiderSpriteSet(look[7]);
    UpdateAttackSpeedFactor(slot);
    return 1;
}

int GameMsgNpcAppear(const BYTE* data, DWORD len, DWORD* pPos) {
    if (*pPos > len) return 0;
    static Actor record;
    if (!ReadGameMsgNpcAppear(data + *pPos, len - *pPos, &record)) return 0;
    *pPos += NPC_APPEAR_BYTES;
    // The NPC sprite sets are loaded at start-up.
    PlaceAppearingActor(&record);
    return 1;
}

int GameMsgMonsterAppear(const BYTE* data, DWORD len, DWORD* pPos) {
    if (*pPos > len) return 0;
    static Actor record;
    if (!ReadGameMsgMonsterAppear(data + *pPos, len - *pPos, &record, (float)timeGetTime())) return 0;
    *pPos += MONSTER_APPEAR_BYTES;
    const WORD slot = PlaceAppearingActor(&record);
    if (slot == NO_ACTOR) return 1;
    LoadMonsterSpriteSet(g_pActors[slot].m_wModel);
    UpdateAttackSpeedFactor(slot);
    return 1;
}

int GameMsgActorsLeave(const BYTE* data, DWORD len, DWORD* pPos) {
    DWORD n = 0;
    const BYTE* e = ListEntries(data, len, pPos, kLeaveEntryBytes, &n);
    if (e == NULL) return 0;
    for (DWORD i = 0; i < n; ++i, e += kLeaveEntryBytes) {
        const WORD id = U16(e);
        if (id == 0) continue;
        const WORD slot = FoundActor(id);
        if (slot != NO_ACTOR) {
            ActorLeaves(slot, id);
            continue;
        }
        // Not present (perhaps leaving already): whoever still carries the id.
        ForEachSlotCarrying(id, ActorLeaves);
    }
    return 1;
}

int GameMsgActorLevel(const BYTE* data, DWORD len, DWORD* pPos) {
    if (g_iGameState != STATE_PLAY) return 0;
    WORD slot = NO_ACTOR;
    const BYTE* p = SinglePayload(data, len, pPos, kLevelBytes, &slot);
    if (p == NULL) return 0;
    const WORD level = U16(p + 2);
    if (slot != NO_ACTOR && level >= 1 && level <= kMaxLevel) g_pActors[slot].m_byLevel = (BYTE)level;
    return 1;
}

int GameMsgActorStatusList(const BYTE* data, DWORD len, DWORD* pPos) {
    DWORD n = 0;
    const BYTE* e = ListEntries(data, len, pPos, kValueEntryBytes, &n);
    if (e == NULL) return 0;
    for (DWORD i = 0; i < n; ++i, e += kValueEntryBytes) {
        const WORD slot = FoundActor(U16(e));
        if (slot == NO_ACTOR) continue;
        Actor& a = g_pActors[slot];
        const WORD status = U16(e + 4);
        const bool wasSparks = (a.m_wStatus & kStatusSparks) != 0;
        const bool isSparks = (status & kStatusSparks) != 0;
        if (wasSparks && !isSparks) {
            SpawnRisingFountain(a.m_vAttach, kStatusSparkCount);
            SpawnSwirlSparks(a.m_vNameAnchor, kStatusSparkCount);
        } else if (!wasSparks && isSparks) {
            SpawnSwirlSparks(a.m_vNameAnchor, kStatusSparkCount);
        }
        a.m_wFlags = U16(e + 2);
        a.m_wStatus = status;
        if (status & kStatusPersonalShop) {
            a.m_bPersonalShop = 1;
            a.m_byMotion = MOTION_SIT;
        } else {
            a.m_bPersonalShop = 0;
            if (slot == g_wMyActor) {
                if (LinkListener* listener = GetLinkListener()) listener->OwnPersonalShopEnded();
            }
        }
    }
    return 1;
}

int GameMsgActorHpList(const BYTE* data, DWORD len, DWORD* pPos) { return ApplyPointList(data, len, pPos, false); }

int GameMsgActorMpList(const BYTE* data, DWORD len, DWORD* pPos) { return ApplyPointList(data, len, pPos, true); }

int GameMsgActorTitle(const BYTE* data, DWORD len, DWORD* pPos) {
    if (g_iGameState != STATE_PLAY) return 0;
    WORD slot = NO_ACTOR;
    const BYTE* p = SinglePayload(data, len, pPos, kTitleBytes, &slot);
    if (p == NULL) return 0;
    if (slot == NO_ACTOR) return 1;
    Actor& a = g_pActors[slot];
    CopyWireTitle(a.m_szTitle, p + 4);
    a.m_aBadge[2].m_iNumber = ActorTitleBadge(a.m_szTitle);
    return 1;
}

int GameMsgActorSizeClass(const BYTE* data, DWORD len, DWORD* pPos) {
    WORD slot = NO_ACTOR;
    const BYTE* p = SinglePayload(data, len, pPos, kSizeClassBytes, &slot);
    if (p == NULL) return 0;
    if (slot != NO_ACTOR) g_pActors[slot].m_iSizeClass = (int)U32(p + 4);
    return 1;
}

int GameMsgActorSpeed(const BYTE* data, DWORD len, DWORD* pPos) {
    WORD slot = NO_ACTOR;
    const BYTE* p = SinglePayload(data, len, pPos, kSpeedBytes, &slot);
    if (p == NULL) return 0;
    if (slot != NO_ACTOR) g_pActors[slot].m_fSpeed = (float)U16(p + 2) / 100.0f;
    return 1;
}

int GameMsgActorTeam(const BYTE* data, DWORD len, DWORD* pPos) {
    WORD slot = NO_ACTOR;
    const BYTE* p = SinglePayload(data, len, pPos, kTeamBytes, &slot);
    if (p == NULL) return 0;
    if (slot != NO_ACTOR) g_pActors[slot].m_byTeam = p[2];
    return 1;
}
