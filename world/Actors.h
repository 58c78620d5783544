// The actor table: one record per thing that stands in the world (player characters, NPCs,
// monsters), the server-id map, the own actor's slot, and the per-frame ground decals.
#pragma once
#include "engine/graphics/SpriteVertex.h"
#include "platform/win32/Types.h"

#define MAX_ACTORS 5600
// Wherever a slot number is stored or returned: no actor.
#define NO_ACTOR 9999
#define ACTOR_HIT_POPUPS 20
#define ACTOR_CHANNELS 8
#define ACTOR_LAYERS 8
#define ACTOR_EMOTION_TRACKS 4
#define ACTOR_BADGES 3
#define ACTOR_NAME_BYTES 16
#define ACTOR_TITLE_BYTES 16
#define ACTOR_GUILD_NAME_BYTES 24
#define ACTOR_BALLOON_BYTES 256
#define ACTOR_BALLOON_MAX_LINES 10
#define MAX_DECALS 24

// Actor kinds.
#define ACTOR_KIND_PLAYER 1
#define ACTOR_KIND_NPC 2
#define ACTOR_KIND_MONSTER 3

// One hit waiting to be shown on an actor, 20 per actor; filled by the hit sources, counted down
// and shown by the world update.
struct ActorHitPopup {
    int m_iDelay;          // frame steps until the hit shows; 0 free, above 0 pending
    WORD m_wAttacker;      // slot of the actor that dealt it (the hit's direction); 0 or 9999 none
    BYTE m_byAttackKind;   // attack kind from the message
    BYTE m_byGrade;        // 0 miss or plain, 1 to 4 spark grades, 5 heavy, 7, 8, 10 other forms
    WORD m_wEffectFlags;   // extra particle bursts: 0x1, 0x2, 0x4, 0x8, 0x10
    short m_iDamage;       // the number shown; 0 shows the no-damage form
};
static_assert(sizeof(ActorHitPopup) == 12, "a hit popup is 12 bytes");

// One badge layer drawn from the headgear set: its sprite number (0 none) and its quad.
struct ActorBadgeLayer {
    int m_iNumber;  // headgear-set sprite number; 0 none
    SpriteVertex m_aQuad[4];
};
static_assert(sizeof(ActorBadgeLayer) == 148, "a badge layer is 148 bytes");

// One actor. Where the world's code and the network's code know a field by two names, both name
// the same bytes (an anonymous union of one type); the layout is the one the network fixes, with
// every field of either naming in its place.
struct Actor {
    BYTE m_bUsed;          // slot holds an actor
    BYTE m_bActive;        // present; 0 = leaving: faded out, then the whole record is zeroed
    BYTE m_bGroundDirty;   // the world update must take the floor height and light again
    union { BYTE m_bSitting; BYTE m_bPersonalShop; };  // status bit 0x80: sits behind a shop
    BYTE m_bLeavePending;  // monsters: the server removed it while something referred to it
    BYTE m_byKind;         // 1 player character, 2 NPC, 3 monster
    union { BYTE m_byGrade; BYTE m_byClass; };         // player characters' grade or class byte
    BYTE m_byLevel;
    union { BYTE m_byNameColour; BYTE m_byTeam; };     // team byte: name blue for 2, red for 3
    union { BYTE m_byEntryByte; BYTE m_byMap; };       // own actor: map byte of the enter messages
    BYTE m_byMotion;
    BYTE m_bShowGauge;
    BYTE m_bDead;
    WORD m_wServerId;      // key of the server-id map
    WORD m_wModel;         // monster kind (0 to 499), NPC model, or another player's model value
    DWORD m_dwExp;
    DWORD m_dwExpNext;
    DWORD m_dwGuildId;     // 0 none
    char m_szGuildName[ACTOR_GUILD_NAME_BYTES];
    int m_iSizeClass;
    char m_szName[ACTOR_NAME_BYTES];    // always ends inside the field
    char m_szTitle[ACTOR_TITLE_BYTES];  // may fill all 16 bytes: read at most 16 characters
    float m_fX, m_fY, m_fZ;
    int m_iDir8;
    int m_iDir4;
    float m_fFacing;
    float m_fTargetX, m_fTargetY;
    float m_fVelX, m_fVelY;  // ground units per 100 ms
    float m_fMoveTime;       // push (the sliding place), 100 ms units, 0 none; no turning meanwhile
    float m_fMoveTime2;      // walk (the server's moves and the own local move), 100 ms units, 0 none
    float m_fSpeed;
    float m_fMotionTime;
    float m_afFrameIndex[ACTOR_CHANNELS];
    float m_afFrameTime[ACTOR_CHANNELS];
    float m_fAttackSpeedFactor;
    int m_aiPrevFrame[ACTOR_CHANNELS];  // 9999 whenever the channel's sequence restarts
    WORD m_wHp, m_wMaxHp, m_wMp, m_wMaxMp;
    int m_iAttackSpeed;
    union { float m_vBasePos[3]; float m_vHitPoint[3]; };  // the actor's point on the ground
    float m_vAttach[3];                                     // centre of the lead sprite layer
    union { float m_vNameAnchor[3]; float m_vHeadAnchor[3]; };  // above the sprite
    float m_vLowAnchor[3];  // below the sprite: the floor on which number popups bounce
    WORD m_wBalloonTimer;
    WORD m_wBalloonLen;
    union { WORD m_wBalloonLines; WORD m_wBalloonWidth; };  // lines of the balloon, at most 10
    WORD m_wEffectTimer;
    DWORD m_dwShade;
    float m_fBrightness;
    float m_fAlpha;
    int m_iHitFlash;
    float m_fMoveStart, m_fMoveNow, m_fMoveLast;  // millisecond clock as float
    union { float m_fCircleTotal; float m_fCastTotal; };      // 100 ms units, 0 none
    union { float m_fCircleElapsed; float m_fCastElapsed; };
    union { BYTE m_byCircleType; BYTE m_byCircleKind; };     // 0 none, 8 fixed point, else actor
    BYTE m_byCircleColour;
    union { WORD m_wCircleLinked; WORD m_wCircleTarget; };   // slot followed, 9999 none
    float m_vCircleCentre[3];
    float m_fCircleTargetSize;
    float m_fCircleSize;
    float m_fCircleStart;
    union { float m_fCircleLast; float m_fCastLast; };
    union { float m_fCircleNow; float m_fCastNow; };
    WORD m_wFlags;
    WORD m_wStatus;
    int m_iEmotion;  // 1 to 24, 0 none
    int m_aiEmotionFrame[ACTOR_EMOTION_TRACKS];
    union { int m_aiEmotionTimer[ACTOR_EMOTION_TRACKS]; int m_aiEmotionTime[ACTOR_EMOTION_TRACKS]; };
    char m_szBalloon[ACTOR_BALLOON_BYTES];
    union { int m_iSpriteAux; int m_iLeadLayer; };
    DWORD m_dwTint;  // ARGB; the fade-out starts from its alpha byte
    union { SpriteVertex m_ShadowQuad[4]; SpriteVertex m_aShadowQuad[4]; };
    union { DWORD m_bSignQuad; DWORD m_bStatusBox; };
    union { SpriteVertex m_SignQuad[4]; SpriteVertex m_aStatusBoxQuad[4]; };
    union { BYTE m_abEmotionLayer[ACTOR_EMOTION_TRACKS]; BYTE m_abEmotionShown[ACTOR_EMOTION_TRACKS]; };
    SpriteVertex m_aEmotionQuad[ACTOR_EMOTION_TRACKS][4];
    union { BYTE m_abLayerBuilt[ACTOR_LAYERS]; BYTE m_abLayerShown[ACTOR_LAYERS]; };
    union { BYTE m_abLayerBlend[ACTOR_LAYERS]; BYTE m_abLayerAdditive[ACTOR_LAYERS]; };
    SpriteVertex m_aLayerQuad[ACTOR_LAYERS][4];
    union { SpriteVertex m_ExtraBodyQuad[4]; SpriteVertex m_aDyeQuad[4]; };
    float m_avPickCorner[4][3];
    union { BYTE m_abyLayerKind[ACTOR_LAYERS]; BYTE m_abyLayerPart[ACTOR_LAYERS]; };
    ActorHitPopup m_aHitPopup[ACTOR_HIT_POPUPS];
    BYTE m_abyLook[8];
    union { BYTE m_abyQuestStep[32]; BYTE m_abyQuest[32]; };
    ActorBadgeLayer m_aBadge[ACTOR_BADGES];
};
static_assert(sizeof(Actor) == 3656, "the actor record is 3,656 bytes");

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

// The slot of the present actor that carries a server id, NO_ACTOR when there is none (the id
// 5,600 or above, no map entry, the slot free, leaving, or carrying another id).
WORD FindActorByServerId(WORD id);
// The record in a slot, used or not; null for slot 0, a slot past the table or no table.
Actor* ActorInSlot(WORD slot);
// The own character's record (slot g_wMyActor); null while there is none.
Actor* OwnActor();
// The own character's record while its slot is in use; null otherwise.
Actor* OwnUsedActor();
// 1 while something still has to happen to the actor on screen: a pending hit popup, a live
// missile whose first target it is with a first value above 0, or a live skill-effect slot that
// lists it among its targets. 0 otherwise, and for a slot outside the table.
int IsActorReferenced(WORD slot);
// Ends an actor's presence without freeing its slot; the sprite pass fades it out and frees it.
void DespawnActor(WORD slot);

// What the actor table tells the floors above it: the interface implements it and installs it
// at start-up (windows that show an actor follow it). Without a listener nothing is told.
class ActorListener {
public:
    virtual ~ActorListener() = default;
    // The actor in the slot starts to leave (DespawnActor), before its record changes.
    virtual void ActorLeaving(WORD slot) = 0;
};
void SetActorListener(ActorListener* listener);
ActorListener* GetActorListener();

// What the actor table asks the effects: whether a live missile or skill effect still aims at an
// actor. The effects install it at start-up; without it nothing aims at anyone.
class ActorAimQuery {
public:
    virtual ~ActorAimQuery() = default;
    virtual int IsMissileAimedAt(WORD slot) = 0;
    virtual int IsEffectAimedAt(WORD slot) = 0;
};
void SetActorAimQuery(ActorAimQuery* query);
// The lowest free slot from 1 upward, NO_ACTOR when all 5,599 are taken.
WORD FindFreeActorSlot();

// The name of the actor in a slot (at most 15 bytes), the empty text when there is none.
const char* GetActorName(WORD slot);
// Gives the actor in a slot its speech balloon: the text (at most 255 bytes are kept), its
// length, its line count (at most 10) and its display time in frames.
void SetActorBalloon(WORD slot, const char* text, WORD length, WORD lines, WORD frames);
