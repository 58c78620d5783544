// Least stand-ins for what the pre-game painter uses in parts of the client that are not there
// yet; each goes when its own code arrives.
#include "ui/PreGamePaintNeeds.h"

#include <cstdio>
#include <cstring>

#include "common/Settings.h"
#include "engine/graphics/UITextures.h"
#include "ui/PreGame.h"

void DrawChatInput() {}

void LoadClassTexture(int iIndex) {
    if (iIndex < 0 || iIndex >= CREATE_CLASS_BUTTONS || g_aiClassTex[iIndex] != -1) return;
    if (g_pUITextures == NULL) return;
    char szPath[512];
    snprintf(szPath, sizeof szPath, "%s\\Texture\\class%02d.%s", g_szCurrentDir, iIndex, g_szTexExt);
    g_aiClassTex[iIndex] = g_pUITextures->Load(szPath, D3DFMT_A8R8G8B8, 2);
}

char g_szLoadingText[LOADING_TEXT_BYTES];
