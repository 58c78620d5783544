// The 48 interface windows: their open state. Positions, z-order and the saved layout are built
// with the window manager.
#include "ui/WindowManager.h"

WindowState g_aWindowState[WINDOW_COUNT];

void OpenWindow(int id) {
    if (id < 0 || id >= WINDOW_COUNT) return;
    g_aWindowState[id].m_bOpen = 1;
}

void CloseWindow(int id) {
    if (id < 0 || id >= WINDOW_COUNT) return;
    g_aWindowState[id].m_bOpen = 0;
}

void SaveWindowLayout() {
    // The layout is written to the registry here once the window table exists.
}

void LoadWindowLayout() {
    // The default positions and the saved layout are read here once the window table exists.
}
