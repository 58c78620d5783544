#include "net/ItemMessages.h"

InvSlot g_aInventory[INVENTORY_SLOTS];
SummonRow g_aSummonSlots[CARRIED_SUMMON_ROWS];
SummonRow g_OwnSummon;
