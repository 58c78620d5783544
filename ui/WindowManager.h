// The 48 interface windows: their run-time state, the z-order and the saved layout.
#pragma once
#include "platform/win32/Types.h"

#define WINDOW_COUNT 48

enum WindowId {
    CnltNone = 0,
    CnltMain = 1,
    CnltTradeLeft = 15,
    CnltPlayerInfo = 21,
    CnltInviteParty = 22,
    CnltInviteGuild = 23,
    CnltInviteTrade = 24,
    CnltErrorMessage = 35,
    CnltGameOption = 36,
};

struct WindowState {
    BYTE m_bOpen;
    BYTE m_abyPad[3];
    int m_iX;
    int m_iY;
};

extern WindowState g_aWindowState[WINDOW_COUNT];

void OpenWindow(int id);
void CloseWindow(int id);
void SaveWindowLayout();
void LoadWindowLayout();
