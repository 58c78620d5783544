// The steps the pre-game states and screens share: the message box text, the fades and the
// pointer refresh.
#include <cstring>

#include "common/AppWindow.h"
#include "common/Catalogue.h"
#include "common/Settings.h"
#include "ui/Input.h"
#include "ui/PreGame.h"

DWORD g_dwFade;
int g_iWaitFrames;
char g_szMessageBoxText[1024];

void SetMessageBoxText(const char* szText) {
    if (szText == NULL) szText = "";
    // Texts from the servers and the catalogues are shown as they stand: copied, never formatted.
    size_t n = strnlen(szText, sizeof g_szMessageBoxText - 1);
    memcpy(g_szMessageBoxText, szText, n);
    g_szMessageBoxText[n] = '\0';
}

void ShowMessageBox(int iLine, int iState) {
    SetMessageBoxText(CatalogueLine(iLine));
    g_iPressedButton = 0;
    g_iGameState = iState;
}

void RefreshMouse() {
    PostMessageA(g_hMainWnd, WM_MOUSEMOVE, 0, MAKELPARAM(g_iMouseX, g_iMouseY));
}

void DialogFadeOut() {
    g_iDialogAlpha = g_iDialogAlpha <= 5 ? 0 : g_iDialogAlpha - 5;
}

void DialogFadeIn() {
    g_iDialogAlpha = g_iDialogAlpha < 250 ? g_iDialogAlpha + 5 : 255;
}

void ScreenFadeIn() {
    g_dwFade = g_dwFade <= 5 ? 0 : g_dwFade - 5;
}

// Catalogue lines of the refusal results 1 to 10, in the login server's wait and in the game
// server's; they differ only for result 9.
static const int s_aiRefusalLine[2][10] = {
    {67, 68, 69, 70, 71, 72, 73, 74, 75, 150},
    {67, 68, 69, 70, 71, 72, 73, 74, 85, 150},
};

int RefusalLine(int iResult, int bGameServer) {
    if (iResult < 1 || iResult > 10) return 0;
    return s_aiRefusalLine[bGameServer ? 1 : 0][iResult - 1];
}
