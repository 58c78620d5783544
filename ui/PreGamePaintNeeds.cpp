// Least stand-ins for what the pre-game painter uses in parts of the client that are not there
// yet; each goes when its own code arrives.
#include "ui/PreGamePaintNeeds.h"

#include <cstdio>

#include "engine/graphics/UITextures.h"
#include "shell/Settings.h"
#include "ui/PreGame.h"

void DrawChatInput() {}

void LoadClassTexture(int iIndex) {
    if (iIndex < 0 || iIndex >= CREATE_CLASS_BUTTONS || g_aiClassTex[iIndex] != -1) return;
    if (g_pUITextures == NULL) return;
    char szPath[512];
    snprintf(szPath, sizeof szPath, "%s\\Texture\\class%02d.%s", g_szCurrentDir, iIndex, g_szTexExt);
    g_aiClassTex[iIndex] = g_pUITextures->Load(szPath, D3DFMT_A8R8G8B8, 2);
}

BYTE g_abyLayerOrder[LAYER_ORDER_ROWS][LAYER_ORDER_FACINGS][LAYER_ORDER_PARTS];
BYTE g_abTailShown[TAIL_SHOWN_ROWS];
float g_aHeadVariant[HEAD_SETS * HEAD_VARIANTS][2];
BYTE g_aDyeColor[DYE_COLOURS][3];

FigureSprite g_aFigureBody[38];
FigureSprite g_aFigureHead[HEAD_SETS];
FigureSprite g_aFigureTail[HEAD_SETS];
FigureSprite g_FigureHelmet;

// A set counts as loaded when it has a skin of a positive size.
static int GiveSprite(const FigureSprite& set, FigureSprite* pSprite) {
    if (pSprite == NULL || set.m_pSkin == NULL || set.m_fSkinWidth <= 0.0f || set.m_fSkinHeight <= 0.0f) return 0;
    *pSprite = set;
    return 1;
}

int GetBodyFigureSprite(int iBody, FigureSprite* pSprite) {
    if (iBody < 0 || iBody >= 38) return 0;
    return GiveSprite(g_aFigureBody[iBody], pSprite);
}

int GetHeadFigureSprite(int iHead, FigureSprite* pSprite) {
    if (iHead < 0 || iHead >= HEAD_SETS) return 0;
    return GiveSprite(g_aFigureHead[iHead], pSprite);
}

int GetTailFigureSprite(int iHead, FigureSprite* pSprite) {
    if (iHead < 0 || iHead >= HEAD_SETS) return 0;
    return GiveSprite(g_aFigureTail[iHead], pSprite);
}

int GetHelmetFigureSprite(int iRow, FigureSprite* pSprite) {
    (void)iRow;
    return GiveSprite(g_FigureHelmet, pSprite);
}

char g_szLoadingText[LOADING_TEXT_BYTES];
