// Loading the current map (its walk grid, its two minimap pictures and its terrain) and placing
// the minimap picture on the screen for the zoom.
#pragma once
#include "platform/win32/Types.h"
#include "world/MapState.h"

class CImage;

// The walk grid's size in cells (0 while there is no grid). A cell covers one world unit
// square: the point (x, y) lies in cell (trunc(x), trunc(y)), byte y * width + x; 1 is walkable.
extern DWORD g_iWalkGridWidth;
extern DWORD g_iWalkGridHeight;

// Interface texture slots of the minimap and big-map pictures (-1 when not loaded).
extern int g_iMiniMapTex;
extern int g_iBigMapTex;
// The minimap zoom, 1 to 3: 1 after each map load, changed by the minimap window.
extern int g_iMiniMapMode;
// Screen position of the minimap picture, and screen pixels per walk-grid cell at zoom 1 (0
// while there is no grid).
extern float g_fMiniMapLeft;
extern float g_fMiniMapTop;
extern float g_fMiniMapCellPixels;

// The two minimap pictures of the interface image table; the layout resizes them for each map.
extern CImage* g_pSmallMapImage;
extern CImage* g_pBigMapImage;

// 1 when the point lies in a walkable cell of the current grid, the cell (trunc(x), trunc(y));
// 0 outside the grid, on a blocked cell, for a coordinate that is not a number, and while there
// is no grid.
int IsWalkGridOpen(float x, float y);
// Frees the walk grid (null pointer, size 0); at the next map load and at shutdown.
void FreeWalkGrid();
// Reads the walk grid "Map\<stem>.blk" (below the current folder) into g_pWalkGrid and its size:
// u32 width, u32 height, then width x height cells row by row, read up to the file's end (the
// cells it lacks are blocked). 1 loaded; 0 refused (logged): no file, a file too short to give
// the size, a size whose cells and header do not fit a 32-bit file length, or no memory. The
// grid is left as it was then. Whatever grid was there is not freed: LoadMap frees it first.
int LoadWalkGrid(const char* szStem);

// What the map load asks the interface: redraw the loading screen (entering the world) or the
// map-change screen at a progress of 0 to 100. The interface installs it at start-up; without
// it the load draws nothing.
class MapLoadScreen {
public:
    virtual ~MapLoadScreen() = default;
    virtual void DrawLoadingScreen(float fProgress) = 0;
    virtual void DrawMapChangeScreen(float fProgress) = 0;
};
void SetMapLoadScreen(MapLoadScreen* screen);

// Loads map g_iMapNo: walk grid, minimap pictures and terrain, with the progress shown between
// the steps. 1 loaded; 0 failed (logged), and then the map's water and lighting must not be set
// up (g_bMapLoaded stays 0).
DWORD LoadMap();

// Places the minimap picture for the zoom g_iMiniMapMode and sets g_fMiniMapCellPixels.
void CalcMiniMapLayout();
