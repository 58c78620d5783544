// Engine and game-data start-up and teardown.
#pragma once
#include "common/StartupAlloc.h"
#include "engine/graphics/RenderStates.h"
#include "engine/graphics/SpriteVertex.h"
#include "platform/d3d8/D3DX8.h"
#include "ui/UISprites.h"


// Interface text colours (COLORREF, 0x00BBGGRR) set by InitGameData.
extern COLORREF g_crTextWhite;
extern COLORREF g_acrItemClassText[4];  // item-name colour by item code / 2500
extern COLORREF g_crTextDarkGrey;
extern COLORREF g_crTextDarkGrey2;
extern COLORREF g_crTextLightGrey;
extern COLORREF g_crTextOlive;
extern COLORREF g_crTextYellow;
extern COLORREF g_crTextPink;

// Colour and geometry constants that only InitGameData sets: decal colours by kind, the nine
// status tints (alpha, red, green, blue, 0 to 255) in the order the sprite pass tests them, and
// the marker drawn on the ground under the cursor.
#define DECAL_COLOURS 8
#define STATUS_TINTS 9
extern D3DCOLOR g_adwDecalColor[DECAL_COLOURS];
extern float g_aStatusTint[STATUS_TINTS][4];
extern SpriteVertex g_GroundCursorQuad[4];



void SetupRenderStates();
// 1, or 0 when an object cannot be allocated (logged; what was made stays for the teardown).
int CreateEngineObjects();
int CreateBgmPlayer();
int InitGameData();
// Releases everything the start-up made, in any state a start-up left behind; running it twice
// releases nothing twice.
void ShutdownGame();
void FreeGameBuffers();
void DeleteEngineObjects();
