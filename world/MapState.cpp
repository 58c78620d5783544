#include "world/MapState.h"

int g_iMapNo;
BYTE* g_pWalkGrid;
