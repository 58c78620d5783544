// The pre-game screens' page state, the set-up of the login screen and the check of a new
// character's name.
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

float g_fDialogX;
float g_fDialogY;
float g_fCharPanelX;
float g_fCharPanelY;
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

