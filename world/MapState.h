// The current map: its number and its walk grid.
#pragma once
#include "platform/win32/Types.h"

// The current map, 0 to 80.
extern int g_iMapNo;
// The walk grid of the current map (a GlobalAlloc block), null before the first map.
extern BYTE* g_pWalkGrid;

// The percent the loading screens show, and the percent it creeps toward: the map load and the
// server's answers during the world entry raise the target.
extern float g_fLoadProgress;
extern float g_fLoadProgressTarget;
