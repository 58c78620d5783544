// The two ground-item lists and their id maps: lookups, the quad template, placing and removing
// items for the ground-item messages, and the per-frame fall, billboard, blink and draw lists.
#include "world/GroundItems.h"

#include <cstring>

#include "engine/graphics/Camera.h"
#include "platform/d3d8/D3DX8.h"

// Item records are indexed by slot and the id-to-slot maps by server id; each table is checked for
// null before it is used here. Slot 0 is never filled, so a map value of 0 means no item.
GroundItem* g_pGroundItems;
WORD* g_pGroundItemSlotById;
GroundItem* g_pGroundItems2;
WORD* g_pGroundItem2SlotById;
float g_avGroundItemCorner[4][3];
float g_avGroundItem2Corner[4][3];
// The quad colour shown during the blink frames of UpdateList; at other times the quad is opaque
// white.
DWORD g_dwGroundItemColor;

DrawListEntry g_VisibleGroundItems[MAX_GROUND_ITEMS];
int g_nVisibleGroundItems;
DrawListEntry g_VisibleGroundItems2[MAX_GROUND_ITEMS2];
int g_nVisibleGroundItems2;

// The two lists differ only in their records, sizes, corners and draw lists; the functions of
// each list run the same code on its own row here.
struct GroundItemList {
    // These are the addresses of the global pointers rather than their values, so the constant
    // rows built at static start-up still see tables allocated later.
    GroundItem** m_ppItems;
    WORD** m_ppSlotById;
    int m_nSlots;
    int m_nIds;
    float (*m_pCorner)[3];
    DrawListEntry* m_pVisible;
    int* m_pnVisible;
};
static const GroundItemList s_MainList = {&g_pGroundItems,      &g_pGroundItemSlotById, MAX_GROUND_ITEMS,
                                          GROUND_ITEM_IDS,      g_avGroundItemCorner,   g_VisibleGroundItems,
                                          &g_nVisibleGroundItems};
static const GroundItemList s_SecondList = {&g_pGroundItems2,      &g_pGroundItem2SlotById, MAX_GROUND_ITEMS2,
                                            GROUND_ITEM2_IDS,      g_avGroundItem2Corner,   g_VisibleGroundItems2,
                                            &g_nVisibleGroundItems2};

static int ListReady(const GroundItemList& list) { return *list.m_ppItems != NULL && *list.m_ppSlotById != NULL; }

static WORD FindInList(const GroundItemList& list, WORD wId) {
    if (!ListReady(list) || wId >= list.m_nIds) return NO_GROUND_ITEM;
    const WORD wSlot = (*list.m_ppSlotById)[wId];
    // A map entry counts only if the slot it names is in range, still used and carries the same
    // id: a stale entry for id 7 that still points at a slot since given to id 9 yields
    // NO_GROUND_ITEM.
    if (wSlot == 0 || wSlot >= list.m_nSlots) return NO_GROUND_ITEM;
    const GroundItem& item = (*list.m_ppItems)[wSlot];
    if (!item.m_bUsed || item.m_wServerId != wId) return NO_GROUND_ITEM;
    return wSlot;
}

WORD FindGroundItemById(WORD wId) { return FindInList(s_MainList, wId); }
WORD FindGroundItem2ById(WORD wId) { return FindInList(s_SecondList, wId); }

static void ResetInList(const GroundItemList& list, int iSlot) {
    if (*list.m_ppItems == NULL || iSlot < 0 || iSlot >= list.m_nSlots) return;
    // Only the normals and colour are set here; the quad positions come from UpdateList.
    SpriteVertex* pQuad = (*list.m_ppItems)[iSlot].m_Quad;
    for (int i = 0; i < 4; ++i) {
        pQuad[i].nx = 1.0f;
        pQuad[i].ny = 0.0f;
        pQuad[i].nz = 0.0f;
        pQuad[i].color = 0xFFFFFFFF;
    }
}

void ResetGroundItem(int iSlot) { ResetInList(s_MainList, iSlot); }
void ResetGroundItem2(int iSlot) { ResetInList(s_SecondList, iSlot); }

// A tossed item starts this high above its rest height, rising at first.
#define GROUND_ITEM_TOSS_HEIGHT 3.5f
#define GROUND_ITEM_TOSS_SPEED 0.5f

static int PlaceInList(const GroundItemList& list, WORD wId, int bToss, float fX, float fY, float fRestZ,
                       const BYTE* pItemData) {
    if (!ListReady(list) || wId >= list.m_nIds) return -1;
    GroundItem* pItems = *list.m_ppItems;
    // An id already placed keeps its slot and is overwritten; otherwise the first unused slot from
    // 1 is taken, and -1 means the list is full.
    int iSlot = FindInList(list, wId);
    if (iSlot == NO_GROUND_ITEM) {
        iSlot = -1;
        for (int s = 1; s < list.m_nSlots; ++s) {
            if (!pItems[s].m_bUsed) {
                iSlot = s;
                break;
            }
        }
        if (iSlot < 0) return -1;
    }
    GroundItem& item = pItems[iSlot];
    // Clearing first restarts the tick, fall state and label of a re-placed item; ResetInList then
    // restores the normals and white colour that the clear zeroed.
    memset(&item, 0, sizeof item);
    (*list.m_ppSlotById)[wId] = (WORD)iSlot;
    item.m_bUsed = 1;
    item.m_wServerId = wId;
    item.m_wTick = 0;
    item.m_fX = fX;
    item.m_fY = fY;
    // Without item data the bytes stay zero from the clear.
    if (pItemData != NULL) memcpy(item.m_abyItemData, pItemData, sizeof item.m_abyItemData);
    ResetInList(list, iSlot);
    item.m_fRestZ = fRestZ;
    item.m_vPos[0] = fX;
    item.m_vPos[1] = fY;
    item.m_vPos[2] = fRestZ;
    // Only exactly 1 tosses; any other value sets the item straight at its rest height.
    if (bToss == 1) {
        item.m_bFalling = 1;
        item.m_fFallSpeed = GROUND_ITEM_TOSS_SPEED;
        item.m_vPos[2] = fRestZ + GROUND_ITEM_TOSS_HEIGHT;
    }
    return iSlot;
}

int PlaceGroundItem(WORD wId, int bToss, float fX, float fY, float fRestZ, const BYTE* pItemData) {
    return PlaceInList(s_MainList, wId, bToss, fX, fY, fRestZ, pItemData);
}
int PlaceGroundItem2(WORD wId, int bToss, float fX, float fY, float fRestZ, const BYTE* pItemData) {
    return PlaceInList(s_SecondList, wId, bToss, fX, fY, fRestZ, pItemData);
}

static int RemoveFromList(const GroundItemList& list, WORD wId) {
    // Id 0 is refused. Returns how many records went: 1 through the map, otherwise the count found
    // by scanning.
    if (!ListReady(list) || wId == 0) return 0;
    GroundItem* pItems = *list.m_ppItems;
    WORD* pSlotById = *list.m_ppSlotById;
    const WORD wSlot = FindInList(list, wId);
    if (wSlot != NO_GROUND_ITEM) {
        memset(&pItems[wSlot], 0, sizeof pItems[wSlot]);
        pSlotById[wId] = 0;
        return 1;
    }
    // A record the map has lost track of still goes; an id beyond the map has no entry to clear.
    int nCleared = 0;
    // The scan clears every used record carrying the id, so duplicates left behind by a lost map
    // entry all go.
    for (int s = 1; s < list.m_nSlots; ++s) {
        if (!pItems[s].m_bUsed || pItems[s].m_wServerId != wId) continue;
        memset(&pItems[s], 0, sizeof pItems[s]);
        if (wId < list.m_nIds) pSlotById[wId] = 0;
        ++nCleared;
    }
    return nCleared;
}

int RemoveGroundItem(WORD wId) { return RemoveFromList(s_MainList, wId); }
int RemoveGroundItem2(WORD wId) { return RemoveFromList(s_SecondList, wId); }

// The label anchor in the billboard's frame.
static const D3DXVECTOR3 s_vGroundItemLabel(1.0f, 0.0f, 1.0f);
#define GROUND_ITEM_BLINK_PERIOD 240
#define GROUND_ITEM_BLINK_FRAMES 5

// The visible count restarts on each call, so the draw list holds only this update's items, in
// slot order and unsorted.
static void UpdateList(const GroundItemList& list) {
    *list.m_pnVisible = 0;
    GroundItem* pItems = *list.m_ppItems;
    if (pItems == NULL) return;
    for (int s = 1; s < list.m_nSlots; ++s) {
        GroundItem& item = pItems[s];
        if (!item.m_bUsed) continue;
        // 1. The drop: by 0.1 less each call, whatever the frame's step count.
        if (item.m_bFalling) {
            // The item moves while its next height stays at or above rest. With rest 0 and a toss,
            // z runs about 3.5, 4.0, 4.4, 4.7, 4.9, 5.0, 5.0, 4.9 and on down; when a step would
            // pass 0 it snaps to 0 and stops falling.
            if (item.m_fRestZ <= item.m_fFallSpeed + item.m_vPos[2]) {
                item.m_vPos[2] += item.m_fFallSpeed;
                item.m_fFallSpeed -= 0.1f;
            } else {
                item.m_vPos[2] = item.m_fRestZ;
                item.m_bFalling = 0;
            }
        }
        // 2. and 3. The quad turned to the camera at the item's position, and the label point.
        D3DXMATRIX matMove, matWorld;
        D3DXMatrixTranslation(&matMove, item.m_vPos[0], item.m_vPos[1], item.m_vPos[2]);
        // With D3DX row vectors the billboard rotation applies first and the translation second,
        // so the corners turn to face the camera about the item's own position.
        D3DXMatrixMultiply(&matWorld, &g_matBillboard, &matMove);
        for (int i = 0; i < 4; ++i) {
            const D3DXVECTOR3 vCorner(list.m_pCorner[i]);
            D3DXVECTOR3 v;
            D3DXVec3TransformCoord(&v, &vCorner, &matWorld);
            item.m_Quad[i].x = v.x;
            item.m_Quad[i].y = v.y;
            item.m_Quad[i].z = v.z;
        }
        D3DXVECTOR3 vLabel;
        D3DXVec3TransformCoord(&vLabel, &s_vGroundItemLabel, &matWorld);
        item.m_vLabel[0] = vLabel.x;
        item.m_vLabel[1] = vLabel.y;
        item.m_vLabel[2] = vLabel.z;
        // 4. The blink.
        ++item.m_wTick;
        // The tick grows once per call, so the quad takes the blink colour for 5 of every 240
        // calls: ticks 240 to 244 blink and ticks 245 to 479 stay white.
        const DWORD dwColour =
            item.m_wTick % GROUND_ITEM_BLINK_PERIOD < GROUND_ITEM_BLINK_FRAMES ? g_dwGroundItemColor : 0xFFFFFFFF;
        for (int i = 0; i < 4; ++i) item.m_Quad[i].color = dwColour;
        // 5. The draw list.
        if (*list.m_pnVisible < list.m_nSlots) {
            DrawListEntry& entry = list.m_pVisible[(*list.m_pnVisible)++];
            entry.m_dwSlot = (DWORD)s;
            // The depth is the dot product of the item's position with the view direction, so a
            // larger value lies farther along the view, as the draw-list order expects.
            entry.m_fDepth = item.m_vPos[0] * g_vViewDir.x + item.m_vPos[1] * g_vViewDir.y + item.m_vPos[2] * g_vViewDir.z;
        }
    }
}

void UpdateGroundItems() { UpdateList(s_MainList); }
void UpdateGroundItems2() { UpdateList(s_SecondList); }
