// Engine and game-data start-up and teardown.
#pragma once
#include "engine/graphics/ParticleNeeds.h"
#include "platform/d3d8/D3DX8.h"

// Set once by SetupRenderStates: the projection the camera and the picking share, the world
// matrix, the one directional light and the two materials.
extern float g_fAspect;
extern D3DXMATRIX g_matProjection;
extern D3DXMATRIX g_matWorld;
extern D3DLIGHT8 g_FillLight;
extern D3DMATERIAL8 g_UIMaterial;
extern D3DMATERIAL8 g_WhiteMaterial;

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

// The three interface pictures loaded at start-up (interface-texture slots, -1 when missing).
extern int g_iMouseTex;
extern int g_iSystemImeTex;
extern int g_iInterfaceTex;

// Start-up allocations (images, engine objects, work buffers, the network thread) are counted;
// a test sets g_iStartupAllocFailAt to n above 0 to make the n-th one after a reset of
// g_iStartupAllocCount fail as an exhausted heap would. 0 in the running client.
extern int g_iStartupAllocCount;
extern int g_iStartupAllocFailAt;
// 1 when the next start-up allocation may be made, 0 when it is to fail.
int StartupAllocAllowed();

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
