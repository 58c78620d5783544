/*
 * Puts the globals of the link, the account, the world-group and server lists, the character
 * screens and the pre-game pages back to their starting values. Each function stands on its own,
 * so a fixture calls only the ones for what its test touches.
 */
#include "tests/support/Resets.h"

#include <cstring>

#include "common/Settings.h"
#include "net/Net.h"
#include "shell/WinMain.h"
#include "ui/PreGame.h"

namespace resets {

void Link() {
    g_hSocket = NO_SOCKET;
    g_iSocketState = 0;
    g_iNetResult = 0;
    // Only the set's count is cleared; its entries stay as they were.
    g_SocketSet.m_nCount = 0;
    g_bProtocolReady = 0;
    g_bLinkLostShown = 0;
    g_bWorldEntered = 0;
    g_szErrorWindowText[0] = '\0';
    g_szServerErrorText[0] = '\0';
}

void Account() {
    g_szCmdLineId[0] = '\0';
    g_szCmdLinePassword[0] = '\0';
    g_szUserId[0] = '\0';
    g_szPassword[0] = '\0';
}

void WorldGroupList() {
    g_nWorldGroups = 0;
    // memset clears every name byte, not just the first characters, so no earlier list leaves text
    // behind.
    memset(g_aszWorldGroupName, 0, sizeof g_aszWorldGroupName);
    g_iSelectedWorldGroup = 0;
    g_iWorldGroupScroll = 0;
    g_iWorldGroupMaxScroll = 0;
    g_fWorldGroupRowsPerPixel = 0.0f;
    g_iWorldGroupThumbPos = 0;
    g_bWorldGroupThumbDrag = 0;
    // The thumb range goes back to 53 rather than zero, as the server list's does; the other
    // scroll values start at zero.
    g_iWorldGroupThumbRange = 53;
}

void ServerList() {
    g_nGameServers = 0;
    g_iSelectedServer = 0;
    memset(g_aGameServers, 0, sizeof g_aGameServers);
    g_iServerListScroll = 0;
    g_iServerListScrollMax = 0;
    g_fServerListScrollStep = 0.0f;
    g_iServerListThumbPos = 0;
    g_bServerListThumbDrag = 0;
    g_iServerListThumbRange = 53;
}

void Characters() {
    memset(g_aCharSlots, 0, sizeof g_aCharSlots);
    g_iSelectedCharSlot = 0;
    g_iSelectedClass = 0;
    g_iCreateClassButton = 0;
    g_iCreatePointsLeft = 0;
    for (float& h : g_afClassHighlight) h = 0.0f;
    g_fCreateTurntable = 0.0f;
}

void PreGamePage() {
    g_fDialogX = 390.0f;
    // The dialog and character panel anchors go back to their places in the 1024 x 768 layout, not
    // to zero.
    g_fDialogY = 485.0f;
    g_fCharPanelX = 362.0f;
    g_fCharPanelY = 120.0f;
    g_iPressedButton = 0;
    g_bCursorShown = 0;
    g_dwFade = 0;
    g_iDialogAlpha = 0;
    g_iWaitFrames = 0;
    g_szMessageBoxText[0] = '\0';
    g_szLoadingText[0] = '\0';
}

}  // namespace resets
