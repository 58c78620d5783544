// The items lying on the ground: the main list of 400 records and the second list of 10, each
// with its map from item id to slot (slot 0 of either list is never used), their lookups, the
// placing and removing the ground-item messages do, and the per-frame fall, blink and draw list.
#pragma once
#include "platform/win32/Types.h"
#include "world/SpritePass.h"
#include "world/SpriteQuad.h"

#define MAX_GROUND_ITEMS 400
#define GROUND_ITEM_IDS 10000
#define MAX_GROUND_ITEMS2 10
#define GROUND_ITEM2_IDS 100
// Wherever a ground-item slot is returned: no item.
#define NO_GROUND_ITEM 9999
#define GROUND_ITEM_DATA_BYTES 20
// The second list's items are summons lying on the ground. Their block: u16 summon number, the
// icon's cell of the summon icons (the low byte of the icon word), the summon's grade (its high
// byte, the row of the grade colours) and the name, 16 bytes, ended by a zero or filling them.
#define GROUND_ITEM2_GRADE_OFFSET 3
#define GROUND_ITEM2_NAME_OFFSET 4
#define GROUND_ITEM2_NAME_BYTES 16

struct GroundItem {
    BYTE m_bUsed;
    BYTE m_bFalling;     // 1 while the drop runs
    WORD m_wServerId;    // key of the id map
    WORD m_wTick;        // frames counted for the blink
    float m_fX, m_fY;    // ground position
    float m_fRestZ;      // height at which the drop ends
    float m_fFallSpeed;  // added to z each frame, then lowered by 0.1
    BYTE m_abyItemData[GROUND_ITEM_DATA_BYTES];  // the appear message's item block, as it came
    float m_vPos[3];
    float m_vLabel[3];   // written by the update: the label anchor
    SpriteVertex m_Quad[4];
};
static_assert(sizeof(GroundItem) == 212, "a ground item record is 212 bytes");

// Work buffers allocated zero-filled at start-up.
extern GroundItem* g_pGroundItems;
extern WORD* g_pGroundItemSlotById;
extern GroundItem* g_pGroundItems2;
extern WORD* g_pGroundItem2SlotById;

// The quads of both lists: corner offsets in the billboard's frame and the blink colour.
extern float g_avGroundItemCorner[4][3];
extern float g_avGroundItem2Corner[4][3];
extern DWORD g_dwGroundItemColor;

// The draw lists the update fills each frame (sorted and drawn by the scene, tested by picking).
extern DrawListEntry g_VisibleGroundItems[MAX_GROUND_ITEMS];
extern int g_nVisibleGroundItems;
extern DrawListEntry g_VisibleGroundItems2[MAX_GROUND_ITEMS2];
extern int g_nVisibleGroundItems2;

// The slot of the item with this id, NO_GROUND_ITEM when the id is outside the map, maps to no
// slot, or its slot is free or carries another id.
WORD FindGroundItemById(WORD wId);
WORD FindGroundItem2ById(WORD wId);
// The quad template of a cleared record: normals (1, 0, 0), colours white. Slots outside the
// list do nothing.
void ResetGroundItem(int iSlot);
void ResetGroundItem2(int iSlot);

// What an appear message does once its payload is read: the record of the id is cleared and
// reused, else the lowest free slot from 1 is taken; it is filled from the message (x and y
// already in world units, the rest height already measured on the terrain; pItemData the 20-byte
// block), a tossed item starting 3.5 above its rest height. Returns the slot, or -1 when the id
// lies outside the id map (nothing changes) or no slot is free.
int PlaceGroundItem(WORD wId, int bToss, float fX, float fY, float fRestZ, const BYTE* pItemData);
int PlaceGroundItem2(WORD wId, int bToss, float fX, float fY, float fRestZ, const BYTE* pItemData);
// What a leave message does for one id: the record found by id is cleared, else every record in
// use carrying the id; each clears its map entry. Id 0 is skipped. Returns the records cleared.
int RemoveGroundItem(WORD wId);
int RemoveGroundItem2(WORD wId);

// Once per play frame after the sprite pass: fall, billboard quad, label point, blink, draw list.
void UpdateGroundItems();
void UpdateGroundItems2();
