// The interface image table: every screen-space image of the interface, made once at start-up
// and deleted at exit, so drawing never allocates.
#include "shell/UISprites.h"

#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Image.h"

CImage* g_pImageBlank;

int CreateUISprites() {
    // The blank image comes first; the pieces of the screens, windows and bars follow it with the
    // pre-game screens and the windows that draw them.
    g_pImageBlank = new CImage(g_pd3dDevice);
    // A texture size of 1 keeps its texture coordinates defined (all 0) for the empty rectangle.
    g_pImageBlank->Init(1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    g_pImageBlank->SetPos(0.0f, 0.0f);
    return 1;
}

void DeleteUISprites() {
    delete g_pImageBlank;
    g_pImageBlank = nullptr;
}
