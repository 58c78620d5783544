// What the pre-game painter uses from parts of the client that are not there yet: the class
// picture's image, the input-method line,
// the class pictures and the appearance tables of the character figures. Each has the least
// behaviour in PreGamePaintNeeds.cpp until its own code replaces it.
#pragma once
#include "platform/d3d8/D3D8.h"
#include "platform/win32/Types.h"
#include "world/SpriteSets.h"

class CImage;

// The chosen class's picture on the creation screen, placed; null until the image table makes it.
extern CImage* g_pImageClassPicture;

// The input-method line (composition and candidates) drawn over the screens with text fields.
void DrawChatInput();
// Loads "Texture\class%02d" for class picture index 0 to 5 into g_aiClassTex once; other
// indices do nothing.
void LoadClassTexture(int iIndex);

// The appearance tables the character figures are drawn with (the sets are in world/SpriteSets.h).
// Rows of the layer-order table (one per headgear number), and its six part codes of the first
// facing: 1 body, 2 head, 3 tail, 5 helmet.
#define LAYER_ORDER_ROWS 201
#define LAYER_ORDER_FACINGS 8
#define LAYER_ORDER_PARTS 6
extern BYTE g_abyLayerOrder[LAYER_ORDER_ROWS][LAYER_ORDER_FACINGS][LAYER_ORDER_PARTS];
// Per layer-order row: 1 when the tail layer is drawn.
#define TAIL_SHOWN_ROWS 202
extern BYTE g_abTailShown[TAIL_SHOWN_ROWS];
// Face variants of each head set: the texture offset (du, dv) in pixels of entry face + 10 x head.
#define HEAD_VARIANTS 10
extern float g_aHeadVariant[HEAD_SETS * HEAD_VARIANTS][2];
// The overlay colours (R, G, B) of the body's tint layer; entry 0 is none.
#define DYE_COLOURS 16
extern BYTE g_aDyeColor[DYE_COLOURS][3];

// The line under the world-entry loading bar, set by the frame code at each loading step.
#define LOADING_TEXT_BYTES 256
extern char g_szLoadingText[LOADING_TEXT_BYTES];
