// What the pre-game painter uses from parts of the client that are not there yet: the class
// picture's image, the input-method line,
// the class pictures and the sprite-set data of the character figures. Each has the least
// behaviour in PreGamePaintNeeds.cpp until its own code replaces it.
#pragma once
#include "platform/d3d8/D3D8.h"
#include "platform/win32/Types.h"

class CImage;

// The chosen class's picture on the creation screen, placed; null until the image table makes it.
extern CImage* g_pImageClassPicture;

// The input-method line (composition and candidates) drawn over the screens with text fields.
void DrawChatInput();
// Loads "Texture\class%02d" for class picture index 0 to 5 into g_aiClassTex once; other
// indices do nothing.
void LoadClassTexture(int iIndex);

// The sprite-set data the character figures are drawn from.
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
#define HEAD_SETS 30
#define HEAD_VARIANTS 10
extern float g_aHeadVariant[HEAD_SETS * HEAD_VARIANTS][2];
// The overlay colours (R, G, B) of the body's tint layer; entry 0 is none.
#define DYE_COLOURS 16
extern BYTE g_aDyeColor[DYE_COLOURS][3];

// A figure layer's current frame of the first facing: its points, its corners relative to the
// figure's place (top-right, top-left, bottom-right, bottom-left) and its texture rectangle, all
// in pixels; a duration of 0 is no frame.
struct FigureFrame {
    float m_fHeadX, m_fHeadY;      // where a head sits on a body frame
    float m_fHelmX, m_fHelmY;      // where a helmet sits on a body frame
    float m_afCornerX[4];
    float m_afCornerY[4];
    float m_fLeft, m_fTop, m_fRight, m_fBottom;
    int m_iDuration;
};
// What a loaded sprite set gives a figure layer: the skin and its size, the body's tint texture
// (null for none and for other sets) and the current frame.
struct FigureSprite {
    IDirect3DBaseTexture8* m_pSkin;
    IDirect3DBaseTexture8* m_pTint;
    float m_fSkinWidth, m_fSkinHeight;
    const FigureFrame* m_pFrame;
};
// The sets by number (bodies below 38, heads and their tails below 30, the helmet set); each
// fills the record and returns 1 when the set is loaded, 0 when it is not.
int GetBodyFigureSprite(int iBody, FigureSprite* pSprite);
int GetHeadFigureSprite(int iHead, FigureSprite* pSprite);
int GetTailFigureSprite(int iHead, FigureSprite* pSprite);
int GetHelmetFigureSprite(int iRow, FigureSprite* pSprite);
// The stand-in sets behind the four calls above, all unloaded; tests fill them.
extern FigureSprite g_aFigureBody[38];
extern FigureSprite g_aFigureHead[HEAD_SETS];
extern FigureSprite g_aFigureTail[HEAD_SETS];
extern FigureSprite g_FigureHelmet;

// The line under the world-entry loading bar, set by the frame code at each loading step.
#define LOADING_TEXT_BYTES 256
extern char g_szLoadingText[LOADING_TEXT_BYTES];
