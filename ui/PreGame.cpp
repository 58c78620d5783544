// The pre-game screens: their page state, the painter of the current screen, the set-up of the
// login screen and the click handlers of each page.
#include "ui/PreGame.h"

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
#include "ui/PreGameNeeds.h"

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

int g_iPressedButton;
unsigned int g_iDialogAlpha;
int g_iLoginDialogFrames;
int g_bCursorShown;
int g_iSplashTex;
int g_iSelectedWorldGroup;
int g_iSelectedClass;
float g_afClassHighlight[CREATE_CLASS_BUTTONS];
float g_fCreateTurntable;
int g_aiClassTex[CREATE_CLASS_BUTTONS] = {-1, -1, -1, -1, -1, -1};
int g_iLoadingPictureTex = -1;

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

void LoadLoginScreen() {
    // The pictures, the chat ring, the title camera and the sparks come with the screens; the
    // values the frame code counts on are reset here.
    g_fCameraRoll = 1.5705f;
    g_dwFade = 260;
    g_iCursorTargetKind = 0;
    // The first login click is accepted at once.
    g_iLoginDialogFrames = 100;
    g_iFrameCounter = 0;
    g_iDialogAlpha = 0;
}

int IsValidCharacterName(const char* szName) {
    if (szName == NULL || strlen(szName) < 3) return 0;
    char szLower[32];
    memset(szLower, 0, sizeof szLower);
    snprintf(szLower, sizeof szLower, "%s", szName);
    for (char& c : szLower) c = (char)tolower((unsigned char)c);
    for (size_t i = 0; szLower[i] != '\0'; ++i) {
        if (szLower[i] == 'g' && szLower[i + 1] == 'm') return 0;
        if (strchr("%/\\(),.", szLower[i]) != NULL) return 0;
    }
    return 1;
}

// Leaving the client from the world-group list.
static void QuitFromWorldGroups() {
    g_iGamePhase = 99;
    g_iGameState = 95;
}

void WorldGroupListLButtonDown() {
    // The hit tests of the list's buttons, rows and scroll controls come with the screen.
}

void WorldGroupListLButtonUp() {
    if (g_iPressedButton == 1) {
        // The list holds 20 rows at most, whatever the settings' count says.
        int nGroups = g_nWorldGroups;
        if (nGroups > WORLD_GROUP_LIST_ROWS) nGroups = WORLD_GROUP_LIST_ROWS;
        const int iGroup = g_iSelectedWorldGroup;
        if (iGroup < 0 || iGroup >= nGroups || g_aszWorldGroupName[iGroup][0] == '\0') {
            QuitFromWorldGroups();
            return;
        }
        char szPath[512];
        snprintf(szPath, sizeof szPath, "%s\\%s", g_szCurrentDir, g_szIniName);
        char szSection[sizeof g_aszWorldGroupName[0] + 1];
        snprintf(szSection, sizeof szSection, "%.*s", (int)sizeof g_aszWorldGroupName[0] - 1,
                 g_aszWorldGroupName[iGroup]);
        for (int d = 1; d <= 3; ++d) {
            char szKey[32];
            snprintf(szKey, sizeof szKey, "LoginServerIP_%d", d);
            memset(g_aszLoginServerIp[d - 1], 0, sizeof g_aszLoginServerIp[d - 1]);
            GetPrivateProfileStringA(szSection, szKey, "", g_aszLoginServerIp[d - 1],
                                     sizeof g_aszLoginServerIp[d - 1], szPath);
            g_aszLoginServerIp[d - 1][sizeof g_aszLoginServerIp[d - 1] - 1] = '\0';
            char szPort[32];
            memset(szPort, 0, sizeof szPort);
            snprintf(szKey, sizeof szKey, "LoginServerPort_%d", d);
            GetPrivateProfileStringA(szSection, szKey, "", szPort, sizeof szPort, szPath);
            g_aiLoginServerPort[d - 1] = (DWORD)atoi(szPort);
        }
        g_iLoginServer = 1;
        g_iGamePhase = 2;
        g_iGameState = 10;
    } else if (g_iPressedButton == 2) {
        g_dwFade = 0;
        QuitFromWorldGroups();
    } else {
        DrawPreGameScreen();
    }
}

// The other pages' handlers come with their screens.
void LoginDialogLButtonDown() {}
void LoginDialogLButtonUp() {}
void MessageBoxLButtonDown() {}
void MessageBoxLButtonUp() {}
void WaitCancelLButtonDown() {}
void LoginWaitLButtonUp() {}
void ServerWaitLButtonUp() {}
void CharListWaitLButtonUp() {}
void CreateWaitLButtonUp() {}
void ServerListLButtonDown() {}
void ServerListLButtonUp() {}
void CharSelectLButtonDown() {}
void CharSelectLButtonUp() {}
void CharSelectLButtonDblClk() {}
void DeleteConfirmLButtonDown() {}
void DeleteConfirmLButtonUp() {}
void CharMessageLButtonUp() {}
void CharCreateMessageLButtonUp() {}
void CharCreateLButtonDown() {}
void CharCreateLButtonUp() {}
