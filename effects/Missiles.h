// The missiles: arrows, bolts and thrown things that fly from an actor to its target as a small
// spinning picture of an item icon, and show their hits on up to 24 targets when they land.
#pragma once
#include "engine/graphics/SpriteVertex.h"
#include "platform/win32/Types.h"

#define MAX_MISSILES 128
#define MISSILE_TARGETS 24
// The pictures of the item icon table a missile can show; a higher icon number has none.
#define MISSILE_ICON_PICTURES 1221
// The launch's missile block and its target entries, as the attack message carries them.
#define MISSILE_BLOCK_BYTES 12
#define MISSILE_TARGET_ENTRY_BYTES 8
// The largest impact size honoured: the bursts' counts, spreads, sizes and lifetimes grow with it,
// and a size from the wire beyond this would flood the particle table for minutes.
#define MISSILE_IMPACT_SIZE_MAX 50

// One missile. Free (m_bUsed 0), waiting for the attack's hit frame (m_iDelay above 0), flying
// (m_fSteps above 0) or landed (m_fSteps 0: its hits are shown and it is freed at the next update).
struct Missile {
    BYTE m_bUsed;
    BYTE m_bHits;            // non-zero: the hits are shown on arrival
    WORD m_wIcon;            // item icon whose picture the missile shows
    int m_iDelay;            // frame steps left before the flight starts
    WORD m_wImpactFlags;     // bits 0, 1 and 2: the three impact bursts
    WORD m_wType;            // hit grade 1 to 5, or 9 (a trail and an impact burst of its own)
    float m_vPos[3];
    float m_fSpin;           // turn of the picture about its own axis, 0 to 6.28319
    float m_vStep[3];        // movement per 10 ms
    float m_fSteps;          // flight time in 10 ms units; 0 once the flight is over
    float m_fStartTime;      // clock when the flight started, ms
    float m_fNowTime;        // clock at the last update
    float m_fLastTime;       // clock at the last movement
    SpriteVertex m_aVertex[4];  // the picture's quad as drawn
    WORD m_wImpactSize;      // size of the impact bursts (held to MISSILE_IMPACT_SIZE_MAX)
    WORD m_wTargetCount;     // valid targets, 0 to 24
    WORD m_awTarget[MISSILE_TARGETS];    // actor slots
    WORD m_awValue[MISSILE_TARGETS];     // value shown on each (0 a miss)
    // The server id each target carried at the launch: a slot whose actor has left may hold
    // another actor by the landing, and that one must not be hit.
    WORD m_awTargetId[MISSILE_TARGETS];
    // 1 when the launch found the icon's picture; a missile without one is not drawn.
    BYTE m_bPicture;
};

extern Missile g_Missiles[MAX_MISSILES];

// The four corner vectors of the missile quads, set by the start-up.
extern float g_avMissileCorner[4][3];

// Empties the whole table (every record free, no targets) and gives every quad its normals
// (1, 0, 0) and white colours. At start-up, and as the clearing of the table on world entry and
// on every map change.
void InitMissiles();

// Starts a missile from start to end after delay frame steps. block: the 12 bytes of missile data
// (byte 1 type, byte 2 hit flag, u16 at 4 impact flags, u16 at 8 icon, u16 at 10 impact size);
// targets: count entries of 8 bytes (u16 server id, u16 value, 4 bytes unread), at most 24 read.
// Unknown ids are dropped. Does nothing when all 128 records are busy.
void LaunchMissile(float fStartX, float fStartY, float fStartZ, float fEndX, float fEndY, float fEndZ,
                   WORD wDelay, const BYTE* pBlock, WORD wCount, const BYTE* pTargets);

// 1 while a live missile's first target is the actor in the slot with a first value above 0.
int IsMissileAimedAt(WORD slot);

// 1 when a record was in use at the last update; the scene draws the missiles only then.
extern int g_bMissilesLive;
// Once per play frame: counts the delays down, moves the missiles by the millisecond clock and
// lands them on their targets.
void UpdateMissiles();

// 1 when the scene draws the record: in use, its delay run out and its icon has a picture (the
// icon number inside the table and the interface's picture found).
int IsMissileDrawn(const Missile& m);

// Where the missiles take an icon's picture from: the interface's item icon table. The interface
// installs it at start-up; without it a missile's quad keeps texture coordinates 0.
class ItemIconSource {
public:
    virtual ~ItemIconSource() = default;
    // The (u, v) of the icon's four vertices in vertex order; 0 when the icon has no picture.
    virtual int GetItemIconTexCoords(WORD wIcon, float afUV[4][2]) = 0;
};
void SetItemIconSource(ItemIconSource* pSource);
// The installed source, or null (the ground items take their icons from it too).
ItemIconSource* GetItemIconSource();

// The millisecond clock the flights run on, timeGetTime unless another is set (tests step one of
// their own); nullptr puts timeGetTime back.
typedef DWORD (*MissileClock)();
void SetMissileClock(MissileClock pClock);

// What a landing hands each target it hits: SpawnHitEffect unless another is set (tests watch the
// hits through it); nullptr puts SpawnHitEffect back.
typedef void (*MissileHitHandler)(WORD wSlot, float* pDirection, int iKind, int iValue);
void SetMissileHitHandler(MissileHitHandler pHandler);
