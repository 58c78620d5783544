#include "net/CompositionMessages.h"

WORD g_wCompTarget = 0xFFFF;
int g_aiCompRowSlot[COMP_ROWS] = {-1, -1, -1, -1, -1};
int g_aiCompRowCount[COMP_ROWS];
