// The graphics start-up and the device wrapper. Until the device is built the start-up only
// places and shows the window and seeds the random generator; a failure can be asked for through
// the environment so that the start-up's failure boxes can be tried.
#include "engine/graphics/D3DWrapper.h"

#include <cstdlib>
#include <ctime>

#include "platform/win32/Win32.h"
#include "shell/ErrorLog.h"
#include "shell/MainWindow.h"
#include "shell/Random.h"
#include "shell/Settings.h"

CD3DWrapper* g_pD3DWrapper;
int g_iD3DError;
int g_iDisplayWidth;
int g_iDisplayHeight;
int g_iPixelMode = 1;
DWORD g_dwRedMask = 0xF800;
DWORD g_dwGreenMask = 0x07E0;
DWORD g_dwBlueMask = 0x001F;
int g_iRedShift = 11;
int g_iGreenShift = 5;
int g_iBlueShift = 0;

int InitGraphics() {
    // BRIGHTMEADOW_DEVICE_FAIL=n makes the start-up fail with error code n.
    const char* fail = getenv("BRIGHTMEADOW_DEVICE_FAIL");
    if (fail != NULL && fail[0] != '\0') {
        g_iD3DError = (int)strtol(fail, NULL, 10);
        WriteErrorLog("D3DInit Failed");
        return 0;
    }

    // The device and its fallbacks are created here with the device layer.

    if (g_bFullScreen != 1) {
        int width = g_iScreenWidth + 2 * GetSystemMetrics(SM_CXFRAME);
        int height = g_iScreenHeight + 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
        int desktopWidth = GetSystemMetrics(SM_CXSCREEN);
        int desktopHeight = GetSystemMetrics(SM_CYSCREEN);
        // A quarter of the free width and a twentieth of the free height, not centred.
        SetWindowPos(g_hMainWnd, HWND_TOP, (desktopWidth - width) / 4, ((desktopHeight - height) / 2) / 10, width,
                     height, 0);
    }
    ShowWindow(g_hMainWnd, SW_SHOWNORMAL);
    UpdateWindow(g_hMainWnd);

    InitRandom((DWORD)time(NULL));
    return 1;
}

void ReleaseGraphics() {
    // The device, Direct3D and the wrapper are released here once they exist.
}
