/*
 * Holds the current map number, its walk-grid pointer and the loading-screen progress values.
 */
#include "world/MapState.h"

int g_iMapNo;
BYTE* g_pWalkGrid;
float g_fLoadProgress;
float g_fLoadProgressTarget;
