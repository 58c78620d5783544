// The steps the actor sprite pass shares between its kinds (the player-character layers and the
// ground items among them), the billboard turn of the camera and the draw-list entry.
#pragma once
#include "platform/d3d8/D3DX8.h"
#include "platform/win32/Types.h"
#include "world/Actors.h"
#include "world/DrawLists.h"
#include "world/SpriteQuad.h"

// What the sprite pass has worked out for one actor before its layers: the world matrix W
// (billboard turn and position), the placement matrix T (position alone), the fade factor, the
// sums of the status tints with their count, and the picking rectangle gathered from the built
// layers' local y and z.
struct ActorSpriteState {
    D3DXMATRIX m_matWorld;
    D3DXMATRIX m_matPlace;
    float m_fFade;
    float m_fA, m_fR, m_fG, m_fB;
    int m_nTints;
    float m_fMinY, m_fMaxY, m_fMinZ, m_fMaxZ;
    int m_nBuilt;
};

// Empties the picking rectangle before an actor's layers.
void BeginActorPickRect(ActorSpriteState* pState);
// Builds one layer from pFrame: fills g_SpriteQuad (the caller has set its offsets), runs the
// quad builder, keeps the four local (y, z) in afLocal, carries the vertices into the world by W
// and gives them the layer colour with fade factor fFade. Returns the builder's result (0 not
// built); the builder's alpha and additive outputs stay in g_SpriteQuad.
int BuildActorLayer(ActorSpriteState* pState, const SpriteFrame* pFrame, int iLayer, int iFrame, int iTime,
                    float fTexW, float fTexH, float fFade, SpriteVertex* pQuad, float afLocal[4][2]);
// Joins a built layer's local (y, z) to the picking rectangle.
void JoinActorPickRect(ActorSpriteState* pState, const float afLocal[4][2]);
// The four picking corners at local x 3.5 from the rectangle of the built layers (at least one).
void PlaceActorPickCorners(Actor* pActor, const ActorSpriteState* pState);
// The picking corners from the rectangle (zero when no layer was built) and, with status 0x4,
// the status box with the given margins to the sides, above and below.
void FinishActorPickRect(Actor* pActor, ActorSpriteState* pState, float fSide, float fTop,
                         float fBottom);
// The ground shadow from the half-width w (0: the default shadow) and the frame's packed tint.
void BuildActorShadow(Actor* pActor, const ActorSpriteState* pState, float fHalfWidth);
// The packed colour of a layer whose alpha (builder alpha x fade) is fAlpha.
DWORD ActorLayerColour(const ActorSpriteState* pState, float fAlpha);

// The turn that makes sprites face the camera; camera control writes it every play frame.
extern D3DXMATRIX g_matBillboard;


// Colour constants of the pass, set at start-up (and filled before the program runs, so that a
// pass without a start-up draws the same): the decal colours by colour index, and the nine status
// tints (alpha, red, green, blue, 0 to 255) in the order the pass tests them: hit flash, status
// 0x8, 0x4, 0x2, 0x1, 0x40, 0x100, flag 0x4, flag 0x200.
#define DECAL_COLOURS 8
#define STATUS_TINTS 9
extern D3DCOLOR g_adwDecalColor[DECAL_COLOURS];
extern float g_aStatusTint[STATUS_TINTS][4];

// The particles the sprite pass starts at actors (status auras, smoke, mist). The presets live
// with the effects, above the world: the effects implement this and install it at start-up.
// Without it the pass starts none (the random numbers the starts take are drawn all the same).
// An aura may keep its point pointer (it follows the actor's attach point), so the pass gives
// the auras fields of the actor record; smoke, mist and the smoke column copy their point.
class ActorParticleSpawner {
public:
    virtual ~ActorParticleSpawner() = default;
    virtual void SmokeColumnWide(const float* pPoint, WORD wCount) = 0;
    virtual void StatusAura(const float* pPoint, float fSize, const float* pRgba) = 0;
    virtual void StatusAuraAimed(const float* pPoint, float fDistance, const float* pRgba) = 0;
    virtual void StatusSmoke(const float* pPoint, int iSize, int iCount) = 0;
    virtual void StatusMist(const float* pPoint, int iSize, int iCount) = 0;
};
void SetActorParticleSpawner(ActorParticleSpawner* pSpawner);
ActorParticleSpawner* GetActorParticleSpawner();

// The actor sprite pass of one play frame: turns the ground decals, fades every actor in or out
// (erasing those that have faded away), and builds each actor's layers, shadow, picking corners,
// status box, emotion tracks and anchors for the scene.
void UpdateActorSprites();
