// The composition state that the composition messages open and the composition requests send:
// the inventory slot the composition is for and the five rows put in.
#pragma once
#include "platform/win32/Types.h"

#define COMP_ROWS 5
// The inventory slot of the item the composition is for; 0xFFFF none (also after leaving the
// world).
extern WORD g_wCompTarget;
// Per row the inventory slot (item composition) or carried summon row (summon composition) put
// in, -1 free; and the amount put in.
extern int g_aiCompRowSlot[COMP_ROWS];
extern int g_aiCompRowCount[COMP_ROWS];
