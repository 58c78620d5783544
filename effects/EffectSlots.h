// The effect slots: the 128 sprite-set effects that stand in the world for a while (skills,
// arrivals, departures, level-ups, the moon gates), their animation, their quads, their update
// by kind and what the actor table asks of them.
#pragma once
#include "engine/graphics/SpriteVertex.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/win32/Types.h"

#define EFFECT_SLOTS 128
#define EFFECT_TARGETS 24
#define EFFECT_SLOT_LAYERS 8
// The moon gate's effect kind; the world entry places gate i in slot i.
#define EFFECT_KIND_MOON_GATE 121

// One target of a skill effect: the server's target entry with the server id turned into the
// actor slot.
struct EffectTarget {
    WORD m_wActor;  // actor slot; 0 none or already applied
    WORD m_wValue;  // number shown on each hit; 0 no hit to show
    WORD m_wDelay;  // frame steps until a queued hit shows; 0 the kind's own spacing
    WORD m_wHits;   // hits shown on this target
};
static_assert(sizeof(EffectTarget) == 8, "an effect target is 8 bytes");

struct EffectSlot {
    BYTE m_bUsed;
    BYTE m_bHitsPending;  // this slot applies the skill's hits (the first slot of a skill)
    BYTE m_bFirstStep;    // the kind's one-time first-step work is done
    WORD m_wDelay;        // frames before the effect starts, counted down one per frame
    WORD m_wLife;         // life limit in frames of the kinds that count frames
    int m_iSpriteSet;     // effect sprite set, -1 none
    float m_fScale;       // size factor, or the skill level as a float, by kind
    float m_fAngle;       // facing angle, or a frame counter (kinds 101, 118)
    float m_vPos[3];
    float m_vVel[3];      // movement per frame
    WORD m_wKind;         // 0: no picture, hits only
    WORD m_wLevel;
    WORD m_wCaster;       // actor slot, 0 none
    WORD m_wHop;          // current hop of a chain (kind 67)
    WORD m_wTargetCount;  // valid entries of m_aTargets
    D3DXMATRIX m_matOrient;
    EffectTarget m_aTargets[EFFECT_TARGETS];
    BYTE m_abLayerVisible[EFFECT_SLOT_LAYERS];
    BYTE m_abLayerAdditive[EFFECT_SLOT_LAYERS];
    WORD m_awFrame[EFFECT_SLOT_LAYERS];  // layer 0's is also the frame counter of counting kinds
    WORD m_awClock[EFFECT_SLOT_LAYERS];  // steps spent in the current frame
    SpriteVertex m_aQuad[EFFECT_SLOT_LAYERS][4];
};

// Zeroed when the world is entered.
extern EffectSlot g_EffectSlots[EFFECT_SLOTS];

// The first free slot from slot 0 upward, -1 when all are used.
int FindFreeEffectSlot();
// Every vertex of the slot's quads at the origin with the normal (0, 0, 1); colours and texture
// coordinates stay.
void ResetEffectSlotQuads(int iSlot);
// A plain effect of a kind (0 to 127) at a point, without caster or targets, after delay frames.
// Nothing is created when the table is full or the kind lies outside the table.
void CreateSimpleEffect(const float* pfPos, int iKind, WORD wDelay);
// Advances the slot's layers by the frame's steps: layer 0 plays once and ends the effect, the
// others loop meanwhile. 1 when the effect has ended (at once for a set that is not loaded).
int AnimateEffectLayers(int iSlot, int iSet);
// Builds the quads of the layers that have a frame in world space by the matrix, with their
// visible and additive flags and their colour.
void BuildEffectQuads(int iSlot, int iSet, const D3DXMATRIX* pWorld);
// The vertex colour of a frame's alpha: white with the alpha in the top byte, 0 at or below 0.
DWORD EffectLayerColour(float fAlpha);

// 1 while a live slot lists the actor in the slot among its targets.
int IsEffectAimedAt(WORD slot);
// Installs the effects' answers to the actor table's questions.
void InstallEffectQueries();

// Once per play frame: counts the delays down, runs each live slot's kind (animation, motion,
// hits, particles, end), raises g_bSceneDimmed for the dimming kinds and lists the drawable slots
// in g_EffectDrawList with their quads built.
void UpdateEffects();
