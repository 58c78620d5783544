// The two ground-item lists and their id maps, with the quads' corners and blink colour.
#include "world/GroundItems.h"

GroundItem* g_pGroundItems;
WORD* g_pGroundItemSlotById;
GroundItem* g_pGroundItems2;
WORD* g_pGroundItem2SlotById;
float g_avGroundItemCorner[4][3];
float g_avGroundItem2Corner[4][3];
DWORD g_dwGroundItemColor;
