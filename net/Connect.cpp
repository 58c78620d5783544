// Opening and closing the one link: the connects to the login and the game server, the common
// close steps and the four close routines.
#include <cstdio>
#include <cstring>

#include "common/AppWindow.h"
#include "common/Catalogue.h"
#include "common/ErrorLog.h"
#include "common/FrameLock.h"
#include "common/Settings.h"
#include "net/LinkListener.h"
#include "net/Net.h"
#include "platform/win32/Window.h"

// Makes a non-blocking socket and starts connecting it. 0 connecting, 1 no socket, 2 set-up
// or connect failed.
static int ConnectTo(const char* dotted, WORD port, int peer, UINT notice) {
    // The scramble keys and greetings come only from the settings: without them the link
    // could not be spoken, so it is not opened.
    if (!g_bProtocolReady) {
        char text[160];
        snprintf(text, sizeof text, "Protocol setting missing or malformed in %s: %s", g_szIniName,
                 g_szProtocolFault[0] ? g_szProtocolFault : "Protocol");
        WriteErrorLog(text);
        return 2;
    }
    DWORD address = inet_addr(dotted);
    if (address == INADDR_NONE) return 2;

    sockaddr_in to;
    memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = address;

    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    g_iNetPeer = peer;
    if (peer == 0) GetLocalIpList();
    if (s == INVALID_SOCKET) {
        g_hSocket = NO_SOCKET;
        return 1;
    }
    // Numbers from 0xFFFF on mean "no socket" to every check of g_hSocket.
    if (s >= NO_SOCKET) {
        closesocket(s);
        g_hSocket = NO_SOCKET;
        return 1;
    }
    if (WSAAsyncSelect(s, g_hMainWnd, notice, FD_CONNECT) == SOCKET_ERROR) {
        closesocket(s);
        g_hSocket = NO_SOCKET;
        return 2;
    }
    if (connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) == SOCKET_ERROR &&
        WSAGetLastError() != WSAEWOULDBLOCK) {
        closesocket(s);
        g_hSocket = NO_SOCKET;
        return 2;
    }
    LockFrame();
    g_hSocket = s;
    g_iSocketState = 1;
    LockSendQueue();
    g_iSendQueueLen = 0;
    g_iSendBacklogLen = 0;
    UnlockSendQueue();
    g_iMessageLen = 0;
    g_iRecvLen = 0;
    if (g_SocketSet.m_nCount < MAX_LINK_SOCKETS) g_SocketSet.m_aSockets[g_SocketSet.m_nCount++] = s;
    UnlockFrame();
    if (g_dwNetThreadId != 0) PostThreadMessageA(g_dwNetThreadId, WM_NET_SOCKETS_CHANGED, 0, 0);
    return 0;
}

int ConnectLoginServer() {
    if (g_iLoginServer < 0 || g_iLoginServer > 2) return 2;
    char dotted[64];
    snprintf(dotted, sizeof dotted, "%s", g_aszLoginServerIp[g_iLoginServer]);
    return ConnectTo(dotted, (WORD)(g_aiLoginServerPort[g_iLoginServer] & 0xFFFF), 0, WM_LOGIN_SOCKET_EVENT);
}

int ConnectGameServer() {
    if (g_iSelectedServer < 0 || g_iSelectedServer >= MAX_GAME_SERVERS) return 2;
    const ServerInfo& server = g_aGameServers[g_iSelectedServer];
    // The row came from the wire: its address need not end inside its field.
    char dotted[sizeof server.m_szIp + 1];
    memcpy(dotted, server.m_szIp, sizeof server.m_szIp);
    dotted[sizeof server.m_szIp] = '\0';
    return ConnectTo(dotted, server.m_wPort, 1, WM_GAME_SOCKET_EVENT);
}

void CloseLinkSocket(SOCKET s) {
    LockFrame();
    for (UINT i = 0; i < g_SocketSet.m_nCount && i < MAX_LINK_SOCKETS; ++i) {
        if (g_SocketSet.m_aSockets[i] != s) continue;
        for (UINT j = i + 1; j < g_SocketSet.m_nCount && j < MAX_LINK_SOCKETS; ++j) {
            g_SocketSet.m_aSockets[j - 1] = g_SocketSet.m_aSockets[j];
        }
        --g_SocketSet.m_nCount;
        break;
    }
    WSAAsyncSelect(s, g_hMainWnd, 0, 0);
    shutdown(s, SD_SEND);
    if (g_pDrainBuf != NULL) {
        while (recv(s, reinterpret_cast<char*>(g_pDrainBuf), DRAIN_BUF_BYTES, 0) > 0) {
        }
    }
    shutdown(s, SD_BOTH);
    closesocket(s);
    if (g_hSocket == s) g_hSocket = NO_SOCKET;
    g_iSocketState = 3;
    // Bytes of a frame meant for this link must never open the next one.
    LockSendQueue();
    g_iSendBacklogLen = 0;
    UnlockSendQueue();
    UnlockFrame();
}

static void ShowLinkLost() {
    if (g_bLinkLostShown) return;
    g_bLinkLostShown = 1;
    snprintf(g_szErrorWindowText, sizeof g_szErrorWindowText, "%s", CatalogueLine(78));
    if (LinkListener* listener = GetLinkListener()) listener->ShowLinkError();
}

void OnLoginSocketClose(SOCKET s) {
    if (s >= NO_SOCKET || s != g_hSocket) return;
    CloseLinkSocket(s);
}

void CloseLoginSocket() {
    if (g_iSocketState < 1 || g_hSocket >= NO_SOCKET) return;
    CloseLinkSocket(g_hSocket);
}

void OnGameSocketClose(SOCKET s) {
    if (s >= NO_SOCKET || s != g_hSocket) return;
    LockFrame();
    CloseLinkSocket(s);
    g_bWorldEntered = 0;
    ShowLinkLost();
    UnlockFrame();
}

void CloseGameSocket() {
    if (g_iSocketState <= 0 || g_hSocket >= NO_SOCKET) return;
    LockFrame();
    CloseLinkSocket(g_hSocket);
    g_bWorldEntered = 0;
    // Leaving the world on purpose closes the link without a word.
    if (g_iGameState != STATE_LEAVE_WORLD) {
        if (g_iGameState == STATE_PLAY) {
            if (LinkListener* listener = GetLinkListener()) listener->LeavingWorld();
        }
        ShowLinkLost();
    }
    UnlockFrame();
}
