#include "net/ItemMessages.h"

InvSlot g_aInventory[30];
SummonRow g_aSummonSlots[5];
