// The world-group list, the login dialog, its message box, the waits for the servers and the
// game-server list: their click rectangles and the actions of their buttons.
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "common/AppWindow.h"
#include "common/Catalogue.h"
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "engine/sound/Sound.h"
#include "net/Net.h"
#include "platform/win32/Files.h"
#include "platform/win32/Shell.h"
#include "platform/win32/Window.h"
#include "ui/EditBox.h"
#include "ui/Input.h"
#include "ui/PreGame.h"
#include "ui/WindowManager.h"

// Rows a list shows at once; more entries than this bring the thumb and the arrows.
#define LIST_ROWS_SHOWN 5
// Row positions the world-group list tests, and the highest group index a click may choose.
#define WORLD_GROUP_ROW_POSITIONS 10
#define WORLD_GROUP_CLICK_LIMIT 10

// Whether the pointer lies in a rectangle given against the float anchors, both ends included.
static int InsideF(float fLeft, float fRight, float fTop, float fBottom) {
    const float x = (float)g_iMouseX;
    const float y = (float)g_iMouseY;
    return x >= fLeft && x <= fRight && y >= fTop && y <= fBottom;
}

// The same against whole pixels.
static int InsideI(int iLeft, int iRight, int iTop, int iBottom) {
    return g_iMouseX >= iLeft && g_iMouseX <= iRight && g_iMouseY >= iTop && g_iMouseY <= iBottom;
}

static void Click() { PlaySoundEffect(0, 0); }

static void Quit() {
    g_iGamePhase = PHASE_QUIT;
    g_iGameState = STATE_QUIT;
}

// The number of world groups the name table can hold, whatever the settings' count says.
static int WorldGroupCount() {
    int n = g_nWorldGroups;
    if (n < 0) n = 0;
    if (n > WORLD_GROUP_LIST_ROWS) n = WORLD_GROUP_LIST_ROWS;
    return n;
}

// The number of game servers the list can hold.
static int GameServerCount() {
    int n = g_nGameServers;
    if (n < 0) n = 0;
    if (n > MAX_GAME_SERVERS) n = MAX_GAME_SERVERS;
    return n;
}

// The thumb offset that shows a first row: first row / rows per thumb pixel, truncated, on the
// track.
static int ThumbForRow(int iFirstRow, float fRowsPerPixel, int iRange) {
    if (fRowsPerPixel <= 0.0f) return 0;
    int iThumb = (int)((float)iFirstRow / fRowsPerPixel);
    if (iThumb < 0) iThumb = 0;
    if (iRange > 0 && iThumb > iRange) iThumb = iRange;
    return iThumb;
}

// A list's scroll controls: the thumb (held for the mouse-move code) and the two arrows. The
// arrows click even when the list is already at that end. 1 when the pointer hit one of them.
struct ListScroll {
    int* piFirstRow;
    int iMaxFirstRow;
    int* piThumb;
    int* pbThumbDrag;
    float fRowsPerPixel;
    int iThumbRange;
};

static int ListScrollDown(const ListScroll& list) {
    const float X = g_fDialogX;
    const float Y = g_fDialogY;
    if (InsideF(X + 207.0f, X + 214.0f, Y + 35.0f + (float)*list.piThumb, Y + 60.0f + (float)*list.piThumb)) {
        *list.pbThumbDrag = 1;
        g_iDragAnchorX = g_iMouseX;
        g_iDragAnchorY = g_iMouseY - *list.piThumb;
        return 1;
    }
    if (InsideF(X + 205.0f, X + 216.0f, Y + 23.0f, Y + 34.0f)) {
        if (*list.piFirstRow > 0) {
            --*list.piFirstRow;
            *list.piThumb = ThumbForRow(*list.piFirstRow, list.fRowsPerPixel, list.iThumbRange);
        }
        Click();
        return 1;
    }
    if (InsideF(X + 205.0f, X + 216.0f, Y + 114.0f, Y + 125.0f)) {
        if (*list.piFirstRow < list.iMaxFirstRow) {
            ++*list.piFirstRow;
            *list.piThumb = ThumbForRow(*list.piFirstRow, list.fRowsPerPixel, list.iThumbRange);
        }
        Click();
        return 1;
    }
    return 0;
}

// The OK (1) and exit or back (2) buttons the lists share; 1 when one was hit.
static int ListButtonsDown() {
    const float X = g_fDialogX;
    const float Y = g_fDialogY;
    if (InsideF(X + 216.0f, X + 284.0f, Y + 25.36f, Y + 63.36f)) {
        g_iPressedButton = 1;
        Click();
        return 1;
    }
    if (InsideF(X + 217.0f, X + 285.0f, Y + 77.36f, Y + 115.36f)) {
        g_iPressedButton = 2;
        Click();
        return 1;
    }
    return 0;
}

// The list row position (0 .. positions - 1) under the pointer, -1 none; the three pixels
// between two rows belong to none.
static int ListRowUnderPointer(int nPositions) {
    const float X = g_fDialogX;
    const float Y = g_fDialogY;
    for (int r = 0; r < nPositions; ++r) {
        if (InsideF(X + 15.0f, X + 195.0f, Y + 27.0f + 19.0f * (float)r, Y + 42.0f + 19.0f * (float)r)) return r;
    }
    return -1;
}

void WorldGroupListLButtonDown() {
    if (ListButtonsDown()) return;

    const int nGroups = WorldGroupCount();
    const int r = ListRowUnderPointer(WORLD_GROUP_ROW_POSITIONS);
    if (r >= 0) {
        // Only a row that holds a group may be chosen.
        const int iGroup = g_iWorldGroupScroll + r;
        if (iGroup >= 0 && iGroup < WORLD_GROUP_CLICK_LIMIT && iGroup < nGroups &&
            g_aszWorldGroupName[iGroup][0] != '\0') {
            g_iSelectedWorldGroup = iGroup;
            Click();
        }
        return;
    }

    if (nGroups > LIST_ROWS_SHOWN) {
        const ListScroll list = {&g_iWorldGroupScroll,   g_iWorldGroupMaxScroll,   &g_iWorldGroupThumbPos,
                                 &g_bWorldGroupThumbDrag, g_fWorldGroupRowsPerPixel, g_iWorldGroupThumbRange};
        ListScrollDown(list);
    }
}

void WorldGroupListLButtonUp() {
    // A held thumb is let go with the button.
    g_bWorldGroupThumbDrag = 0;
    if (g_iPressedButton == 1) {
        const int nGroups = WorldGroupCount();
        const int iGroup = g_iSelectedWorldGroup;
        if (iGroup < 0 || iGroup >= nGroups || g_aszWorldGroupName[iGroup][0] == '\0') {
            Quit();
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
        g_iGamePhase = PHASE_LOGIN;
        g_iGameState = STATE_LOGIN_START;
    } else if (g_iPressedButton == 2) {
        g_dwFade = 0;
        Quit();
    } else {
        DrawPreGameScreen();
    }
}

// A press on a login text field: the box becomes the active one with its text kept; on the text
// itself the caret and the selection anchor go to the character under the pointer, and a drag
// from there selects.
static void PressLoginField(int iBox, int iInnerTop, int iInnerBottom) {
    const int Xi = (int)g_fDialogX;
    SetActiveEditBox(iBox, 0);
    Click();
    if (!InsideI(Xi + 74, Xi + 194, iInnerTop, iInnerBottom)) return;
    g_iDragTarget = g_iActiveEditBox;
    CEditBox* pBox = g_apEditBox[iBox];
    if (pBox == NULL) return;
    const int iChar = (g_iMouseX - Xi - 71) / 6;
    pBox->SetCaret(iChar);
    pBox->StartSelection(iChar);
}

void LoginDialogLButtonDown() {
    const int Xi = (int)g_fDialogX;
    const int Yi = (int)g_fDialogY;
    if (InsideI(Xi + 230, Xi + 277, Yi + 29, Yi + 50)) {
        g_iPressedButton = 1;
        Click();
    } else if (InsideI(Xi + 230, Xi + 277, Yi + 64, Yi + 85)) {
        g_iPressedButton = 2;
        Click();
    } else if (InsideI(Xi + 230, Xi + 277, Yi + 101, Yi + 122)) {
        g_iPressedButton = 4;
        Click();
    } else if (InsideI(Xi + 71, Xi + 197, Yi + 50, Yi + 64)) {
        PressLoginField(EDITBOX_LOGIN_ID, Yi + 51, Yi + 63);
    } else if (InsideI(Xi + 71, Xi + 197, Yi + 85, Yi + 99)) {
        PressLoginField(EDITBOX_PASSWORD, Yi + 86, Yi + 98);
    }
}

// 1 when a login box holds no text (or does not exist).
static int LoginBoxEmpty(int iBox) {
    CEditBox* pBox = g_apEditBox[iBox];
    if (pBox == NULL) return 1;
    char szText[EDITBOX_BUFFER_SIZE];
    memset(szText, 0, sizeof szText);
    return pBox->GetText(szText) <= 0;
}

// A refused login: the reason in the message box, with a click.
static void RefuseLogin(int iLine) {
    ShowMessageBox(iLine, STATE_LOGIN_MESSAGE);
    Click();
}

// The web address of the settings, opened by the desktop: handed over as one argument, never
// read by a command interpreter; an address that is not a web address is refused there.
static void OpenWebSite() {
    char szAddress[sizeof g_szWebSite + 1];
    snprintf(szAddress, sizeof szAddress, "%.*s", (int)sizeof g_szWebSite - 1, g_szWebSite);
    const INT_PTR result = (INT_PTR)ShellExecuteA(g_hMainWnd, "open", szAddress, NULL, NULL, SW_SHOWNORMAL);
    if (result <= 32) WriteErrorLog("OpenWebSite: ShellExecute Failed !");
}

void LoginDialogLButtonUp() {
    switch (g_iPressedButton) {
    case 1:
        if (LoginBoxEmpty(EDITBOX_LOGIN_ID)) {
            RefuseLogin(55);
        } else if (LoginBoxEmpty(EDITBOX_PASSWORD)) {
            RefuseLogin(56);
        } else if (g_iLoginDialogFrames <= 99) {
            // A login is taken only 100 frames after the dialog or its message box came up.
            RefuseLogin(57);
        } else {
            SetMessageBoxText(CatalogueLine(58));
            g_bTextInputOn = 0;
            g_iLoginDialogFrames = 0;
            g_iGameState = STATE_LOGIN_CONNECT;
        }
        break;
    case 2:
        Quit();
        break;
    case 4:
        OpenWebSite();
        break;
    default:
        DrawPreGameScreen();
        break;
    }
}

void MessageBoxLButtonDown() {
    const int Xi = (int)g_fDialogX;
    const int Yi = (int)g_fDialogY;
    if (InsideI(Xi + 215, Xi + 291, Yi + 30, Yi + 70)) {
        g_iPressedButton = 1;
        Click();
    }
}

void MessageBoxLButtonUp() {
    if (g_iPressedButton != 1) return;
    g_iGameState = STATE_LOGIN_FADE;
    g_dwFade = 0;
    RefreshMouse();
}

void WaitCancelLButtonDown() {
    const float X = g_fDialogX;
    const float Y = g_fDialogY;
    if (InsideF(X + 217.0f, X + 285.0f, Y + 77.36f, Y + 115.36f)) {
        g_iPressedButton = 2;
        Click();
    }
}

void LoginWaitLButtonUp() {
    // Once the login server has answered, the frame code takes the answer.
    if (g_iPressedButton != 2 || g_iNetResult != 0) return;
    CloseLoginSocket();
    g_dwFade = 0;
    g_iGameState = STATE_LOGIN_FADE;
}

void ServerWaitLButtonUp() {
    if (g_iPressedButton != 2 || g_iNetResult != 0) return;
    CloseGameSocket();
    g_dwFade = 0;
    g_iGameState = STATE_LOGIN_FADE;
}

void ServerListLButtonDown() {
    if (ListButtonsDown()) return;

    const int nServers = GameServerCount();
    const int r = ListRowUnderPointer(LIST_ROWS_SHOWN);
    if (r >= 0) {
        const int iServer = g_iServerListScroll + r;
        if (iServer >= 0 && iServer < nServers) {
            g_iSelectedServer = iServer;
            Click();
        }
        return;
    }

    if (nServers > LIST_ROWS_SHOWN) {
        const ListScroll list = {&g_iServerListScroll,   g_iServerListScrollMax,  &g_iServerListThumbPos,
                                 &g_bServerListThumbDrag, g_fServerListScrollStep, g_iServerListThumbRange};
        ListScrollDown(list);
    }
}

void ConnectChosenServer() {
    const int nServers = GameServerCount();
    g_iSocketState = 3;
    g_iNetResult = 0;
    g_iWaitFrames = 0;
    if (nServers < 1) {
        ShowMessageBox(60, STATE_LOGIN_MESSAGE);
        return;
    }
    // The selection may come from the registry or from a longer list before: it is kept on the
    // list.
    if (g_iSelectedServer < 0 || g_iSelectedServer >= nServers) g_iSelectedServer = 0;
    if (ConnectGameServer() != 0) {
        ShowMessageBox(60, STATE_LOGIN_MESSAGE);
        return;
    }
    // The server's name came from the wire: its field need not be ended.
    const ServerInfo& server = g_aGameServers[g_iSelectedServer];
    char szName[sizeof server.m_szName + 1];
    memcpy(szName, server.m_szName, sizeof server.m_szName);
    szName[sizeof server.m_szName] = '\0';
    snprintf(g_szMessageBoxText, sizeof g_szMessageBoxText, CatalogueFormat(59, "s", "%s"), szName);
    g_iPressedButton = 0;
    g_iGameState = STATE_SERVER_WAIT;
}

void ServerListLButtonUp() {
    if (g_iPressedButton == 1) {
        ConnectChosenServer();
    } else if (g_iPressedButton == 2) {
        g_dwFade = 0;
        g_iGameState = STATE_LOGIN_FADE;
    }
}
