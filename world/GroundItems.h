// The items lying on the ground: the main list of 400 records and the second list of 10, each
// with its map from item id to slot; slot 0 of either list is never used.
#pragma once
#include "engine/graphics/ParticleNeeds.h"
#include "platform/win32/Types.h"

#define MAX_GROUND_ITEMS 400
#define GROUND_ITEM_IDS 10000
#define MAX_GROUND_ITEMS2 10
#define GROUND_ITEM2_IDS 100

struct GroundItem {
    BYTE m_bUsed;
    BYTE m_bFalling;
    WORD m_wId;         // key of the id map
    WORD m_wBlinkTick;
    float m_fRestZ;     // resting height
    float m_fFallSpeed;
    float m_vPos[3];
    float m_vLabel[3];  // written by the update
    SpriteVertex m_aQuad[4];
};

// Work buffers allocated zero-filled at start-up.
extern GroundItem* g_pGroundItems;
extern WORD* g_pGroundItemSlotById;
extern GroundItem* g_pGroundItems2;
extern WORD* g_pGroundItem2SlotById;

// The quads of both lists: corner offsets in the billboard's frame and the blink colour.
extern float g_avGroundItemCorner[4][3];
extern float g_avGroundItem2Corner[4][3];
extern DWORD g_dwGroundItemColor;
