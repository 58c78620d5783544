// What the pre-game painter uses from parts of the client that are not there yet: the class
// picture's image, the input-method line and the class pictures. Each has the least behaviour in
// PreGamePaintNeeds.cpp until its own code replaces it.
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

// The line under the world-entry loading bar, set by the frame code at each loading step.
#define LOADING_TEXT_BYTES 256
extern char g_szLoadingText[LOADING_TEXT_BYTES];
