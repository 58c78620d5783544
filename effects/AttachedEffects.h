// The figures that rise over a caster: a summoned creature's sprite set played once at the point
// where the cast began, grown in from a thin line and shrunk back into one while it fades.
#pragma once
#include "engine/graphics/SpriteVertex.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/win32/Types.h"

#define MAX_ATTACHED_EFFECTS 128
#define ATTACHED_EFFECT_LAYERS 8
// Updates of the grow-in, and the fade counter set when the animation ends.
#define ATTACHED_GROW_STEPS 15
#define ATTACHED_FADE_STEPS 20

struct AttachedEffect {
    BYTE m_bUsed;
    WORD m_wGrow;   // grow-in counter, 0 to 15
    WORD m_wFade;   // 0 while playing, 20 when the animation ends, down to 0
    float m_vPos[3];  // the caster's attach point when the effect was made; it stays there
    WORD m_wFigure;   // monster kind of the summon sprite set
    BYTE m_abLayerVisible[ATTACHED_EFFECT_LAYERS];
    WORD m_awFrame[ATTACHED_EFFECT_LAYERS];
    WORD m_awClock[ATTACHED_EFFECT_LAYERS];  // steps spent in the current frame
    SpriteVertex m_aQuad[ATTACHED_EFFECT_LAYERS][4];
};

extern AttachedEffect g_AttachedEffects[MAX_ATTACHED_EFFECTS];

// World entry and map change: every record free.
void ClearAttachedEffects();
// Starts the figure over the actor in the slot at its attach point. Nothing happens for a slot
// that holds no actor, a figure outside the monster kinds, or a full table.
void CreateAttachedEffect(WORD wActor, WORD wFigure);
// Once per play frame: grows, plays and fades the figures and lists the ones drawn in
// g_AttachedDrawList (effects/EffectLists.h).
void UpdateAttachedEffects();
// Advances the record's layers over the figure's summon set by the frame's steps; 1 when layer 0
// has run out (or the figure has no set), else 0.
int AnimateAttachedEffect(int iRecord, int iFigure);
// Builds the quads of the layers that have a frame, carried into the world by pWorld, their
// alpha multiplied by fFactor.
void BuildAttachedEffectQuads(int iRecord, int iFigure, float fFactor, const D3DXMATRIX* pWorld);
