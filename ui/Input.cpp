// Keyboard, mouse and input-method handlers that the window procedure calls. For now they keep
// the mouse position, the button and modifier state and the composing flags; the screens and the
// in-game dispatch act on them as they are built.
#include "ui/Input.h"

#include "engine/graphics/ScreenCapture.h"

#include "platform/win32/Window.h"
#include "shell/RunFrame.h"
#include "shell/Settings.h"
#include "ui/PreGame.h"

int g_iMouseX;
int g_iMouseY;
int g_iMousePrevX;
int g_iMousePrevY;
int g_iLButtonHeldFrames;
BOOL g_bRightDragCamera;
DWORD g_dwLastKeyDown;
BOOL g_bCtrlDown;
int g_nCharsTaken;

// Every button and move handler first keeps the previous position, then takes the new one.
static void TakeMousePosition(LPARAM position) {
    g_iMousePrevX = g_iMouseX;
    g_iMousePrevY = g_iMouseY;
    g_iMouseX = LOWORD(position);
    g_iMouseY = HIWORD(position);
}

// The capture key acts once per press, not on every auto-repeat.
static BOOL s_bCaptureKeyHeld;

void OnKeyDown(WPARAM virtualKey) {
    g_dwLastKeyDown = (DWORD)virtualKey;
    if (virtualKey == VK_CONTROL) g_bCtrlDown = 1;
    // F11 writes a numbered capture of the screen on every screen.
    if (virtualKey == VK_F11 && !s_bCaptureKeyHeld) {
        s_bCaptureKeyHeld = 1;
        DrawCaptureStamp();
        CapScreen();
    }
    // The other keys' actions on the screens, the edit boxes and in play are built with the
    // keyboard.
}

void OnKeyUp(WPARAM virtualKey) {
    if (virtualKey == VK_F11) s_bCaptureKeyHeld = 0;
    if (virtualKey == VK_CONTROL || virtualKey == VK_SHIFT || virtualKey == VK_PROCESSKEY) g_bCtrlDown = 0;
    // The release of the once-per-press keys is built with the keyboard.
}

void OnChar(WPARAM character) {
    // Characters go into the active edit box once the edit boxes exist.
    (void)character;
    ++g_nCharsTaken;
}

void OnMouseMove(LPARAM position) {
    TakeMousePosition(position);
    // Hover, window drags and the camera drag are built with the mouse input.
}

void OnLButtonDown(LPARAM position) {
    TakeMousePosition(position);
    g_iLButtonHeldFrames = 1;
    // A click skips a publisher logo; the other screens' buttons are built with the screens.
    if (g_iGamePhase == 0 && g_iGameState == 1) {
        g_dwFade = 0;
        g_iGameState = 2;
    } else if (g_iGamePhase == 0 && g_iGameState == 4) {
        g_dwFade = 0;
        g_iGameState = 5;
    }
}

void OnLButtonUp(LPARAM position) {
    TakeMousePosition(position);
    // The screens' button releases are built with the screens.
}

void OnLButtonDblClk(LPARAM position) {
    TakeMousePosition(position);
    g_iLButtonHeldFrames = 1;
    // Double clicks in play are built with the in-game dispatch.
}

void OnRButtonDown(LPARAM position) {
    TakeMousePosition(position);
    g_bRightDragCamera = 1;
    // Right clicks in play are built with the in-game dispatch.
}

void OnRButtonUp(LPARAM position) {
    TakeMousePosition(position);
    g_bRightDragCamera = 0;
}

void OnRButtonDblClk(LPARAM position) {
    TakeMousePosition(position);
    // Right double clicks in play are built with the in-game dispatch.
}

void OnMouseWheel(WPARAM wParam, LPARAM lParam) {
    // Scrolling and the camera zoom are built with the mouse input.
    (void)wParam;
    (void)lParam;
}

void RepeatHeldMouseButton() {
    // The held left button's repeat is built with the mouse input.
}

void ClearInputState() {
    // The once-per-press key table is cleared here once the keyboard is built.
}

void RenderByPhase() {
    // The loading screens and the play scene are repainted here as they are built.
    if (g_iGamePhase < 5) DrawPreGameScreen();
}
