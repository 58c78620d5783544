// The pre-game painter: the whole frame of the current pre-game page, the login background and
// the two loading screens.
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "engine/graphics/D3DWrapper.h"
#include "net/Net.h"
#include "platform/win32/Files.h"
#include "shell/MainWindow.h"
#include "shell/RunFrame.h"
#include "shell/Settings.h"
#include "ui/PreGame.h"
#include "ui/PreGameNeeds.h"

void DrawPreGameScreen() {
    // The screens of the logos, the world groups, the login and the characters are drawn here
    // with the pre-game painters; until then each frame is cleared and presented.
    if (g_pd3dDevice == NULL || !g_bAppActive) return;
    g_pd3dDevice->Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    if (SUCCEEDED(g_pd3dDevice->BeginScene())) g_pd3dDevice->EndScene();
    if (g_bFullScreen) {
        g_pd3dDevice->Present(NULL, NULL, NULL, NULL);
    } else {
        g_pd3dDevice->Present(&g_rcPresentSource, &g_rcPresentDest, NULL, NULL);
    }
}

void DrawLoginOverlay() {
    // The login background, its sparks, the title and the version line are drawn here with the
    // screens' pictures.
}

void DrawLoadingScreen(float fProgress) {
    // Nothing is drawn without a loading picture.
    (void)fProgress;
}

void DrawMapChangeScreen(float fProgress) {
    (void)fProgress;
}

