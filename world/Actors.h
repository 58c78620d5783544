// The actor table: one record per thing that stands in the world (player characters, NPCs,
// monsters), the server-id map, the own actor's slot, and the per-frame ground decals.
#pragma once
#include "engine/graphics/ParticleNeeds.h"
#include "platform/win32/Types.h"

#define MAX_ACTORS 5600
// Wherever a slot number is stored or returned: no actor.
#define NO_ACTOR 9999
#define ACTOR_HIT_POPUPS 20
#define MAX_DECALS 24

// One hit waiting to be shown on an actor.
struct ActorHitPopup {
    WORD m_wStepsLeft;
    WORD m_wSource;  // actor slot of the hit's source
    BYTE m_byKind;
    BYTE m_byEffect;
    int m_iValue;
};

// The record's leading fields in their order; the movement, animation, vital values, speech,
// cast and sprite-pass fields follow them as the world's code arrives.
struct Actor {
    BYTE m_bUsed;
    BYTE m_bActive;
    BYTE m_bGroundDirty;
    BYTE m_bSitting;
    BYTE m_bLeavePending;
    BYTE m_byKind;  // 1 player character, 2 NPC, 3 monster
    BYTE m_byGrade;
    BYTE m_byLevel;
    BYTE m_byNameColour;
    BYTE m_byEntryByte;
    BYTE m_byMotion;
    BYTE m_bShowGauge;
    BYTE m_bDead;
    WORD m_wServerId;
    WORD m_wModel;
    DWORD m_dwExp;
    DWORD m_dwExpNext;
    DWORD m_dwGuildId;
    ActorHitPopup m_aHitPopup[ACTOR_HIT_POPUPS];
};

// One ground decal of the frame: a circle under an actor (type 1) or at a fixed point (2).
struct Decal {
    BYTE m_byType;
    BYTE m_byColour;  // 0 to 7, index of g_adwDecalColor
    WORD m_wSize;
    float m_vCentre[3];
    SpriteVertex m_aQuad[4];
};

// The work buffers of the actor table, allocated zero-filled at start-up: 5,600 records and the
// map from a server id (0 to 5,599) to its slot (0 none).
extern Actor* g_pActors;
extern WORD* g_pActorSlotById;
// The own character's slot; NO_ACTOR while there is none.
extern WORD g_wMyActor;
// The decals of the frame (at most 23 are filled).
extern Decal* g_pDecals;
extern int g_nDecals;
