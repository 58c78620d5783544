// The actor table, its server-id map, the own actor's slot and the frame's decals, with the
// table's look-up, reference test, despawn and slot search.
#include "world/Actors.h"

#include <cstring>


Actor* g_pActors;
WORD* g_pActorSlotById;
WORD g_wMyActor = NO_ACTOR;
Decal* g_pDecals;
int g_nDecals;

WORD FindActorByServerId(WORD id) {
    if (!g_pActors || !g_pActorSlotById || id >= MAX_ACTORS) return NO_ACTOR;
    WORD slot = g_pActorSlotById[id];
    if (slot == 0 || slot >= MAX_ACTORS) return NO_ACTOR;
    const Actor& a = g_pActors[slot];
    if (!a.m_bUsed || !a.m_bActive || a.m_wServerId != id) return NO_ACTOR;
    return slot;
}

Actor* ActorInSlot(WORD slot) {
    if (g_pActors == NULL || slot < 1 || slot >= MAX_ACTORS) return NULL;
    return &g_pActors[slot];
}

Actor* OwnActor() { return ActorInSlot(g_wMyActor); }

Actor* OwnUsedActor() {
    Actor* a = OwnActor();
    return a != NULL && a->m_bUsed ? a : NULL;
}

static ActorAimQuery* s_pAimQuery = nullptr;

void SetActorAimQuery(ActorAimQuery* query) { s_pAimQuery = query; }

int IsActorReferenced(WORD slot) {
    if (!g_pActors || slot == 0 || slot >= MAX_ACTORS) return 0;
    const Actor& a = g_pActors[slot];
    for (const ActorHitPopup& popup : a.m_aHitPopup) {
        if (popup.m_iDelay > 0) return 1;
    }
    if (s_pAimQuery != nullptr && s_pAimQuery->IsMissileAimedAt(slot)) return 1;
    if (s_pAimQuery != nullptr && s_pAimQuery->IsEffectAimedAt(slot)) return 1;
    return 0;
}

static ActorListener* s_pActorListener = nullptr;

void SetActorListener(ActorListener* listener) { s_pActorListener = listener; }
ActorListener* GetActorListener() { return s_pActorListener; }

void DespawnActor(WORD slot) {
    if (!g_pActors || slot == 0 || slot >= MAX_ACTORS) return;
    // 1. The windows that show the actor follow it.
    if (ActorListener* listener = GetActorListener()) listener->ActorLeaving(slot);

    // 2. Presence, movement, cast, circle, gauge, flash, move clock, emotion, status box and
    // balloon end; the fade-out starts from the tint's alpha.
    Actor& a = g_pActors[slot];
    a.m_bActive = 0;
    a.m_fMoveTime2 = 0.0f;
    a.m_fCastTotal = 0.0f;
    a.m_fCastElapsed = 0.0f;
    a.m_byCircleKind = 0;
    a.m_wCircleTarget = NO_ACTOR;
    a.m_wEffectTimer = 0;
    a.m_bShowGauge = 0;
    a.m_iHitFlash = 0;
    a.m_fMoveStart = 0.0f;
    a.m_fMoveNow = 0.0f;
    a.m_fMoveLast = 0.0f;
    a.m_iEmotion = 0;
    memset(a.m_aiEmotionFrame, 0, sizeof a.m_aiEmotionFrame);
    memset(a.m_aiEmotionTime, 0, sizeof a.m_aiEmotionTime);
    a.m_bStatusBox = 0;
    a.m_wBalloonTimer = 0;
    a.m_fAlpha = (float)(a.m_dwTint >> 24) / 255.0f;
    memset(a.m_szBalloon, 0, sizeof a.m_szBalloon);
}

WORD FindFreeActorSlot() {
    if (!g_pActors) return NO_ACTOR;
    for (WORD slot = 1; slot < MAX_ACTORS; ++slot) {
        if (!g_pActors[slot].m_bUsed) return slot;
    }
    return NO_ACTOR;
}

const char* GetActorName(WORD slot) {
    if (!g_pActors || slot == 0 || slot >= MAX_ACTORS || !g_pActors[slot].m_bUsed) return "";
    const char* name = g_pActors[slot].m_szName;
    // A name that fills its field is not one of ours: never read past the record's field.
    if (memchr(name, 0, ACTOR_NAME_BYTES) == nullptr) return "";
    return name;
}

void SetActorBalloon(WORD slot, const char* text, WORD length, WORD lines, WORD frames) {
    if (!g_pActors || !text || slot == 0 || slot >= MAX_ACTORS || !g_pActors[slot].m_bUsed) return;
    Actor& a = g_pActors[slot];
    size_t kept = strnlen(text, (size_t)length);
    if (kept > ACTOR_BALLOON_BYTES - 1) kept = ACTOR_BALLOON_BYTES - 1;
    memset(a.m_szBalloon, 0, sizeof a.m_szBalloon);
    memcpy(a.m_szBalloon, text, kept);
    a.m_wBalloonLen = (WORD)kept;
    a.m_wBalloonLines = lines > ACTOR_BALLOON_MAX_LINES ? (WORD)ACTOR_BALLOON_MAX_LINES : lines;
    a.m_wBalloonTimer = frames;
}
