// The pre-game screens: the world-group list's scroll state and the painter of the current screen.
#include "ui/PreGame.h"

#include "engine/graphics/D3DWrapper.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"

int g_iWorldGroupScroll;
int g_iWorldGroupThumbPos;
int g_bWorldGroupThumbDrag;
int g_iWorldGroupThumbRange = 53;
int g_iWorldGroupMaxScroll;
float g_fWorldGroupRowsPerPixel;
int g_iServerListScroll;
int g_iServerListScrollMax;
float g_fServerListScrollStep;
int g_iServerListThumbPos;
int g_bServerListThumbDrag;
int g_iServerListThumbRange = 53;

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
