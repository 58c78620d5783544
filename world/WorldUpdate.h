// The world update, the first step of every play frame: one walk over the actor table (hits
// shown, movement, the ground under each actor, walk motions, casts with their ground circles,
// view-relative directions, the actor draw list), then the camera target, the minimap, the
// play-time notices, auto-follow, the link upkeep, the player information window, the step of
// the day and night light and the dimming of the scene.
#pragma once
#include "platform/d3d8/D3D8.h"
#include "platform/win32/Types.h"

// Ground decals a frame keeps at most (the table has one more entry).
#define MAX_FRAME_DECALS 23
// The cap of the play-frame count.
#define PLAY_FRAMES_CAP 99999999

// The own character's facing, copied each frame for the minimap.
extern float g_fOwnFacing;
// Play frames since the last return to the login screen (start-up and the login screen set it
// to 0): the play-time notices and auto-follow count them.
extern int g_iPlayFrames;
// The actor the own character follows; 0 none. Set by the interface.
extern WORD g_wFollowActorSlot;

// Set by the skill effects of the dimming kinds in every frame they run; the play frame clears it
// once a frame. While it is set the scene brightness falls toward 0.74, else it climbs back to 1.
extern int g_bSceneDimmed;
// The factor on the world material's colours: 1.0 on entering the world.
extern float g_fSceneBrightness;
// The material of the lit world passes: the day and night material scaled by the brightness.
extern D3DMATERIAL8 g_WorldMaterial;

// What the world update asks the floors above it (the chat, the windows, the link). The interface
// installs it at start-up; without it nothing is shown, nothing is requested and the link is not
// looked after.
class WorldUpdateListener {
public:
    virtual ~WorldUpdateListener() = default;
    // A line of the chat (the play-time notices, colour kind 5).
    virtual void AddChatLine(const char* text, int kind) = 0;
    // Auto-follow: the world update has put g_vPickPoint beside the followed actor and set
    // g_bGroundCursor; send the move request (and start the local move where the player may act).
    virtual void RequestMoveTo() = 0;
    // The link upkeep of one play frame: the idle count rises; while the own server id is still
    // unknown the own character is asked for ({42, 0}) whenever the idle count is a multiple of
    // 15, otherwise the keep-alive pings, and closes the link after 3,600 silent frames.
    virtual void KeepLinkAlive() = 0;
    // 1 while the player information window is open, with the slot of the actor it shows.
    virtual int GetPlayerInfoActor(WORD* pSlot) = 0;
    virtual void ClosePlayerInfo() = 0;
};
void SetWorldUpdateListener(WorldUpdateListener* listener);
WorldUpdateListener* GetWorldUpdateListener();

// The hit effects and the particles of walking and mounted actors. They live with the effects,
// above the world: the effects implement this and install it. Without it none is shown. A point
// handed over is a field of the actor record or a value that lives during the call only.
class WorldEffectSpawner {
public:
    virtual ~WorldEffectSpawner() = default;
    // A hit on the actor: its number popup or miss form, sparks, reaction and sound.
    virtual void HitEffect(WORD slot, const float* pDirection, int iKind, int iValue) = 0;
    // The sparks of grade 1 to 4.
    virtual void HitSparks(WORD slot, int iGrade) = 0;
    virtual void HitShockwave(WORD slot) = 0;
    virtual void GlowPuff(const float* pPoint, WORD wCount) = 0;
    virtual void StatusSmoke(const float* pPoint, int iSize, int iCount) = 0;
    virtual void StatusSparkle(const float* pPoint, int iSize, int iCount) = 0;
    virtual void StatusMist(const float* pPoint, int iSize, int iCount) = 0;
    virtual void StatusStars(const float* pPoint, int iSize, int iCount) = 0;
    virtual void StatusDust(const float* pPoint, int iSize, int iCount) = 0;
    virtual void StatusAuraAimed(const float* pPoint, float fDistance, const float* pRgba) = 0;
    virtual void StatusGlitterSmall(const float* pPoint, WORD wCount, const float* pRgba) = 0;
    virtual void StatusGlitter(const float* pPoint, WORD wCount, const float* pRgba) = 0;
};
void SetWorldEffectSpawner(WorldEffectSpawner* spawner);
WorldEffectSpawner* GetWorldEffectSpawner();

// The world update of one play frame.
void UpdateWorld();
