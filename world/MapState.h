// The current map: its number, its row of the built-in map table and its walk grid, and the
// loading screen's progress and caption that the map load and the world entry move.
#pragma once
#include "platform/win32/Types.h"

// The world's maps, numbered 0 to 80.
#define MAP_COUNT 81
#define MAP_NAME_BYTES 32
#define MAP_FILE_BYTES 32

// One row of the map table: the display name (the minimap caption), the file stem of the map's
// files in the Map folder, and the two minimap pictures' sizes: [0] texture width, [1] texture
// height, [2] map picture width, [3] map picture height, [4] to [7] the same for the big map.
struct MapInfo {
    char m_szName[MAP_NAME_BYTES];
    char m_szFile[MAP_FILE_BYTES];
    float m_afRect[8];
};
static_assert(sizeof(MapInfo) == 96, "a map table row is 96 bytes");

extern const MapInfo g_MapInfo[MAP_COUNT];

// 1 when n names a row of the map table.
inline int IsValidMapNo(long long n) { return n >= 0 && n < MAP_COUNT; }

// The current map, 0 to 80.
extern int g_iMapNo;
// The walk grid of the current map (a GlobalAlloc block), null before the first map. A file that
// ends early gives fewer cells than its width x height: the block holds the cells it gave, row by
// row, and the last g_dwWalkGridCellsLacking cells of the grid, which it lacks, are blocked.
extern BYTE* g_pWalkGrid;
extern DWORD g_dwWalkGridCellsLacking;
// 1 from a successful LoadMap until the next one starts: what the map's water, lighting and
// ambient set-up look at before they use the map.
extern int g_bMapLoaded;

// The percent the loading screens show, and the percent it creeps toward: the map load and the
// server's answers during the world entry raise the target.
extern float g_fLoadProgress;
extern float g_fLoadProgressTarget;
// The line under the world-entry loading bar, set at each loading step.
#define LOADING_TEXT_BYTES 256
extern char g_szLoadingText[LOADING_TEXT_BYTES];
