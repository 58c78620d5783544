// The program entry: the start-up sequence in its fixed order, the command-line check for the
// automatic login, the engine and game start-up once the device exists, and the message loop.
#include "shell/WinMain.h"

#include <cstdio>
#include <cstring>

#include "common/Catalogue.h"
#include "common/ErrorLog.h"
#include "common/Patcher.h"
#include "common/Settings.h"
#include "effects/EffectSlots.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/sound/Sound.h"
#include "net/GameMessages.h"
#include "net/Net.h"
#include "platform/win32/Win32.h"
#include "shell/Config.h"
#include "shell/FrameTimer.h"
#include "shell/GameInit.h"
#include "shell/MainWindow.h"
#include "shell/Scene.h"
#include "ui/Input.h"
#include "ui/Listeners.h"
#include "ui/UISprites.h"

HINSTANCE g_hInstance;
char g_szCmdLineId[256];
char g_szCmdLinePassword[256];

// The command line is examined in a working buffer of this size; a valid line is far shorter.
#define CMDLINE_BUFFER_BYTES 1024
#define CMDLINE_FIELD_MAX 32

void ShowCatalogueBox(int catalogueLine, UINT icon) {
    MessageBoxA(NULL, CatalogueLine(catalogueLine), g_szCaption, MB_OK | icon);
}

// Overwrites a buffer that held the password, in a way the compiler keeps.
static void WipeBuffer(char* buffer, size_t bytes) {
    volatile char* p = buffer;
    for (size_t i = 0; i < bytes; ++i) p[i] = 0;
}

int CheckCommandLine(const char* commandLine) {
    memset(g_szCmdLineId, 0, sizeof g_szCmdLineId);
    memset(g_szCmdLinePassword, 0, sizeof g_szCmdLinePassword);

    if (commandLine == NULL || commandLine[0] == '\0') return 0;
    if (commandLine[0] == '/') return strcmp(commandLine, "/patchover") == 0 ? 1 : 0;

    // A line that does not fit the working buffer cannot hold a valid id and password, so it is
    // refused rather than cut.
    size_t length = strnlen(commandLine, CMDLINE_BUFFER_BYTES);
    if (length >= CMDLINE_BUFFER_BYTES) return 0;

    char buffer[CMDLINE_BUFFER_BYTES];
    memcpy(buffer, commandLine, length);
    buffer[length] = '\0';

    int result = 0;
    char* p = buffer;
    while (*p == ' ') ++p;
    char* id = p;
    while (*p != '\0' && *p != ' ') ++p;
    if (p != id && *p == ' ') {
        *p++ = '\0';
        char* password = p;
        char* lineFeed = strchr(password, '\n');
        if (lineFeed != NULL) *lineFeed = '\0';
        size_t idLength = strlen(id);
        size_t passwordLength = strlen(password);
        if (idLength >= 1 && idLength <= CMDLINE_FIELD_MAX && passwordLength >= 1 &&
            passwordLength <= CMDLINE_FIELD_MAX) {
            // Both fit: at most 32 bytes each into 256-byte fields that were zeroed.
            memcpy(g_szCmdLineId, id, idLength);
            memcpy(g_szCmdLinePassword, password, passwordLength);
            result = 1;
        }
    }
    WipeBuffer(buffer, sizeof buffer);
    return result;
}

int InitGame() {
    // 1. The device every drawing call uses; without one nothing can be drawn.
    g_pd3dDevice = g_pD3DWrapper != NULL ? g_pD3DWrapper->GetDevice() : NULL;
    if (g_pd3dDevice == NULL) return 0;

    POINT centre;
    centre.x = g_rcClient.left + g_iScreenWidth / 2;
    centre.y = g_rcClient.top + g_iScreenHeight / 2;
    SetCursorPos(centre.x, centre.y);
    g_iMouseX = g_iScreenWidth / 2;
    g_iMousePrevX = g_iScreenWidth / 2;
    g_iMouseY = g_iScreenHeight / 2;
    g_iMousePrevY = g_iScreenHeight / 2;

    InstallInterfaceListeners();
    InstallEffectQueries();
    // The map change draws the last frame of the old map with the scene.
    SetLastFrameDrawer(DrawScene);
    // WM_PAINT in play draws the scene again.
    SetPlaySceneRepaint(DrawScene);
    SetupRenderStates();
    if (!CreateUISprites()) return 0;
    if (!CreateEngineObjects()) return 0;
    if (!CreateBgmPlayer()) return 0;
    if (!InitGameData()) return 0;

    g_fTargetFps = 60.0f;
    StartFrameTimer();
    g_bFrameTimerOn = 1;
    InterlockedExchange(&g_bFrameTickDone, 1);
    return 1;
}

// The message box of a graphics start-up failure, by its error code; 0 for none.
static int GraphicsErrorLine(int error) {
    switch (error) {
    case 1: return 16;
    case 2: return 15;
    case 3: return 17;
    case 4: return 18;
    case 7: return 21;
    default: return 0;
    }
}

static int RunMessageLoop() {
    MSG msg;
    for (;;) {
        if (PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
            BOOL got = GetMessageA(&msg, NULL, 0, 0);
            if (got == 0) return (int)msg.wParam;
            if (got < 0) return 0;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            WaitMessage();
        }
    }
}

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
    (void)previous;
    (void)showCommand;
    char path[MAX_PATH + 32];

    // 1. Configuration and catalogues; nothing can be shown or logged without them.
    if (!LoadConfig()) return 0;

    // 2. The command line.
    if (!CheckCommandLine(commandLine)) {
        ShowCatalogueBox(7, MB_ICONWARNING);
        return 0;
    }

    // 3. to 5. The error log, the patcher, the client version.
    snprintf(path, sizeof path, "%s\\Error.Log", g_szCurrentDir);
    CreateErrorLog(path);
    ReplacePatcher();
    snprintf(path, sizeof path, "%s\\Patch.ver", g_szCurrentDir);
    if (!ReadPatchVer(path)) {
        ShowCatalogueBox(8, MB_ICONERROR);
        return 0;
    }

    // 6. The interface draws its own cursor.
    ShowCursor(FALSE);
    g_hInstance = instance;

    // 7. The window and its fonts. A failed window never ran the teardown on its destruction,
    // so the catalogue is still there for the log line; it is freed afterwards.
    if (!InitWindow(instance)) {
        WriteErrorLogLine(9);
        DeleteFonts();
        FreeCatalogues();
        ShowCursor(TRUE);
        return 0;
    }

    // 8. and 9. WinSock and the local addresses.
    if (!WinSockStartup()) {
        ShowCatalogueBox(10, MB_ICONERROR);
        WriteErrorLogLine(10);
        return 0;
    }
    if (GetLocalIpList() != 0) {
        ShowCatalogueBox(11, MB_ICONERROR);
        WinSockCleanup();
        WriteErrorLogLine(11);
        return 0;
    }

    // 10. to 12. Sound (a failure leaves the game silent), its volume, COM.
    if (g_bSoundDevice == 1) InitSound(g_hMainWnd);
    SetSoundVolume(g_iSoundVolumeDb);
    CoInitialize(NULL);

    // 13. Graphics. The box and its log line come before the teardown frees the catalogue.
    if (!InitGraphics()) {
        WriteErrorLogLine(14);
        int line = GraphicsErrorLine(g_iD3DError);
        if (line != 0) {
            ShowCatalogueBox(line, MB_ICONERROR);
            WriteErrorLogLine(line);
        }
        ShutdownGame();
        ShutdownApp();
        return 0;
    }

    // 14. The engine and the game data.
    if (!InitGame()) {
        ShutdownGame();
        ShutdownApp();
        return 0;
    }

    // 15. From here on the window's destruction tears the program down.
    g_bStartupDone = 1;
    return RunMessageLoop();
}
