// The layers of a player character's sprite: the appearance tables (layer order per headgear and
// facing, tail shown, head and tail colour variants, dye colours) and the step of the actor
// sprite pass that chooses, places and builds a player character's layers, dye and badges.
#pragma once
#include "platform/win32/Types.h"
#include "world/SpritePass.h"
#include "world/SpriteSets.h"

// Part codes of a layer, as the layer-order table and m_abyLayerPart hold them.
#define LAYER_PART_NONE 0
#define LAYER_PART_BODY 1
#define LAYER_PART_HEAD 2
#define LAYER_PART_TAIL 3
#define LAYER_PART_WEAPON 4
#define LAYER_PART_HEADGEAR 5
#define LAYER_PART_RIDER 6

// The layer-order table: per headgear number (0 to 200) eight rows (0 to 7 the eight directions;
// the motions drawn in four directions use rows 1, 3, 5, 7) of six part codes, layer 0 lowest.
#define LAYER_ORDER_ROWS 201
#define LAYER_ORDER_FACINGS 8
#define LAYER_ORDER_PARTS 6
extern BYTE g_abyLayerOrder[LAYER_ORDER_ROWS][LAYER_ORDER_FACINGS][LAYER_ORDER_PARTS];
// Per headgear number: 1 when the tail layer is drawn.
#define TAIL_SHOWN_ROWS 202
extern BYTE g_abTailShown[TAIL_SHOWN_ROWS];
// Colour variants of each head's head and tail skins: the texture offset (du, dv) in pixels of
// entry variant + 10 x head; the variant images lie below each other in the skin.
#define HEAD_VARIANTS 10
extern float g_aHeadVariant[HEAD_SETS * HEAD_VARIANTS][2];
extern float g_aTailVariant[HEAD_SETS * HEAD_VARIANTS][2];
// The overlay colours (R, G, B) of the body's dye layer; entry 0 is none.
#define DYE_COLOURS 16
extern BYTE g_aDyeColor[DYE_COLOURS][3];

// Fills the four tables with their contents. They are filled once before the program runs; this
// refills them after something has overwritten them. Returns 1.
int InitPlayerLayerTables();

// Appearance bytes of m_abyLook as the layers read them.
#define LOOK_HEAD 0
#define LOOK_VARIANT 1
#define LOOK_CLASS 2
#define LOOK_DYE 3
#define LOOK_HEADGEAR 4
#define LOOK_WEAPON 5
#define LOOK_RIDER 7

// Number of weapon types (1 to 9; 0 none) and the last headgear number.
#define WEAPON_TYPES 9
#define MAX_HEADGEAR 200

// The headgear worn for a headgear byte: a number beyond the tables is no headgear (0).
int WornHeadgear(int iHeadgear);
// The headgear number of a look (8 appearance bytes), as WornHeadgear gives it.
int LookHeadgear(const BYTE* pLook);

// In the riding motions (the mounted stand and walk) every part but the rider is drawn in motion 2
// while the rider uses its own.
#define RIDING_BODY_MOTION 2

// Chooses the part code of each of the eight layers for the actor's look, motion and facing,
// into m_abyLayerPart, and gives the direction d the frames use; returns the layer-order row.
int ChoosePlayerLayerParts(Actor* pActor, int* piDir);

// The player character's step of the sprite pass: the part codes, the seven layers with the
// seat of a rider, the dye quad, the badges, the picking rectangle and the status box. pState
// holds what the pass has already worked out for the actor this frame (world matrix, fade and
// tint sums).
void BuildPlayerLayers(Actor* pActor, ActorSpriteState* pState);
