// The input method: the composition, its result and the candidate lists, as the window
// procedure hands them over.
#include "ui/Input.h"

DWORD g_dwImeProperty;
DWORD g_dwImeFlags;

#define IME_FLAG_COMPOSING 0x1u
#define IME_FLAG_CANDIDATES 0x2u

void InitIme(HWND window) {
    // The input context and the keyboard layout's properties are read here with the input method.
    (void)window;
    g_dwImeFlags = 0;
}

int IsImeComposing() {
    // A composition counts only with its cursor away from the start, which the input method
    // tells; an open candidate list always does.
    return (g_dwImeFlags & IME_FLAG_CANDIDATES) != 0 ? 1 : 0;
}

void GetKeyboardLayoutText() {
    // The keyboard layout's name is read here with the input method.
}

void OnInputLangChange() {
    // The candidate lists and windows are reset here with the input method.
}

void OnImeStartComposition(WPARAM wParam, LPARAM lParam) {
    (void)wParam;
    (void)lParam;
    g_dwImeFlags |= IME_FLAG_COMPOSING;
}

void OnImeEndComposition(WPARAM wParam, LPARAM lParam) {
    (void)wParam;
    (void)lParam;
    g_dwImeFlags &= ~IME_FLAG_COMPOSING;
}

void OnImeComposition(WPARAM wParam, LPARAM lParam) {
    // The composition and result strings are read here with the input method.
    (void)wParam;
    (void)lParam;
}

int OnImeNotify(WPARAM wParam, LPARAM lParam) {
    // The candidate lists are handled here with the input method; until then the default
    // procedure handles every notice.
    (void)wParam;
    (void)lParam;
    return 0;
}

