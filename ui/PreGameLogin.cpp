// The world-group list, the login dialog, its message box, the waits for the servers and the
// game-server list: their click handlers.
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
#include "ui/PreGame.h"
#include "ui/PreGameNeeds.h"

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
void ServerListLButtonDown() {}
void ServerListLButtonUp() {}
