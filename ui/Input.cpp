// The input state shared by the key and mouse handlers: what ClearInputState resets between
// screens and on a lost focus, the typed-character hand-over and the repaint by phase.
#include "ui/Input.h"

#include <cstring>

#include "common/AppWindow.h"
#include "common/Settings.h"
#include "platform/win32/Window.h"
#include "ui/EditBox.h"
#include "ui/PreGame.h"

int g_nCharsTaken;

void OnChar(WPARAM character) {
    // The input method's character handler joins double-byte pairs and feeds the active box.
    ++g_nCharsTaken;
    OnChar(g_hMainWnd, character);
}

void ClearInputState() {
    // A key released while another window had the focus never sends its key-up here, so a lost
    // focus must not leave a modifier or a once-per-press key held.
    memset(g_abKeyOnce, 0, sizeof g_abKeyOnce);
    g_bShiftDown = 0;
    g_bCtrlDown = 0;
    if (g_iActiveEditBox >= 0 && g_iActiveEditBox < EDITBOX_COUNT && g_apEditBox[g_iActiveEditBox] != NULL) {
        g_apEditBox[g_iActiveEditBox]->ResetModifiers();
    }
    // The pointer stays where it is: the cursor is drawn and picks there until it moves.
    g_iMousePrevX = g_iMouseX;
    g_iMousePrevY = g_iMouseY;
    g_iLButtonHeldFrames = 0;
    g_iMoveRepeatFrames = 0;
    g_iRepeatPhase = 0;
    g_iRepeatCount = 0;
    g_bRightDragCamera = 0;
    g_iDragTarget = -1;
}
