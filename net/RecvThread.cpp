// The network receive thread, the only reader of the socket: it waits for the link's socket,
// reads, deframes and parses what arrived inside the frame lock, drains stale sockets of
// earlier links, and ends as soon as it is asked (stop event or its stop message).
#include <cstring>

#include "common/FrameLock.h"
#include "net/Net.h"
#include "platform/win32/Win32.h"

HANDLE g_hNetStopEvent;
HANDLE g_hNetThread;
DWORD g_dwNetThreadId;
BYTE* g_pLoginRequestBuf;
BYTE* g_pMessageBuf;
BYTE* g_pRecvBuf;
BYTE* g_pRecvShiftBuf;
fd_set g_SelectSet;

// The peer closed the link or a read failed: the close routine of the link, inside the frame
// lock.
static void CloseLinkAfterRead() {
    LockFrame();
    if (g_iNetPeer == 0) {
        OnLoginSocketClose(g_hSocket);
    } else {
        OnGameSocketClose(g_hSocket);
    }
    UnlockFrame();
}

int ParseMessageBuf() {
    bool stopped = false;
    LockFrame();
    int pos = 0;
    if (g_iMessageLen > MESSAGE_BUF_BYTES) g_iMessageLen = MESSAGE_BUF_BYTES;
    while (pos < g_iMessageLen && g_hSocket < NO_SOCKET) {
        // A code cut off at the end of the decoded bytes is not read past them.
        if (g_iMessageLen - pos < 4) break;
        DWORD code;
        memcpy(&code, g_pMessageBuf + pos, sizeof code);
        pos += 4;
        const BYTE* data = g_pMessageBuf + pos;
        const int available = g_iMessageLen - pos;
        int used;
        if (g_iNetPeer != 0 && code == 51) {
            g_iNetIdleFrames = 0;
            g_bPingPending = 0;
            DWORD consumed = GameMessageIn(data, (DWORD)available);
            if (consumed == 0) {
                stopped = true;
                break;
            }
            used = consumed > (DWORD)available ? available : (int)consumed;
        } else {
            used = g_iNetPeer == 0 ? LoginLinkMessage(code, data, available) : GameLinkMessage(code, data, available);
            if (used < 0) {
                stopped = true;
                break;
            }
            if (used > available) used = available;
        }
        pos += used;
    }
    g_iMessageLen = 0;
    UnlockFrame();
    return stopped ? 1 : 0;
}

// Reads the link's socket while it has data: peek, read, deframe, parse.
static void ReadLinkSocket(SOCKET s) {
    bool stop = false;
    if (g_iRecvLen < 0 || g_iRecvLen > RECV_BUF_BYTES) g_iRecvLen = 0;
    int room = RECV_BUF_BYTES - g_iRecvLen;
    // A full buffer asks for 0 bytes and gets 0: a frame that can never complete ends the link.
    int n = recv(s, reinterpret_cast<char*>(g_pRecvBuf + g_iRecvLen), room, MSG_PEEK);
    if (n == SOCKET_ERROR) {
        if (WSAGetLastError() != WSAEWOULDBLOCK) CloseLinkAfterRead();
        return;
    }
    if (n == 0 || n > room) {
        CloseLinkAfterRead();
        return;
    }
    for (;;) {
        int r = recv(s, reinterpret_cast<char*>(g_pRecvBuf + g_iRecvLen), n, 0);
        if (r == SOCKET_ERROR) {
            if (WSAGetLastError() != WSAEWOULDBLOCK) {
                CloseLinkAfterRead();
                return;
            }
            Sleep(500);
        } else if (r == 0) {
            CloseLinkAfterRead();
            return;
        } else {
            g_iRecvLen += r;
        }
        DeframeRecvBuf();
        if (g_iMessageLen > 0 && ParseMessageBuf()) stop = true;
        if (stop) return;
        // A message may have closed the link.
        if (g_hSocket != s) return;
        room = RECV_BUF_BYTES - g_iRecvLen;
        n = recv(s, reinterpret_cast<char*>(g_pRecvBuf + g_iRecvLen), room, MSG_PEEK);
        if (n == SOCKET_ERROR) {
            if (WSAGetLastError() != WSAEWOULDBLOCK) CloseLinkAfterRead();
            return;
        }
        if (n == 0 || n > room) {
            CloseLinkAfterRead();
            return;
        }
    }
}

// A socket of an earlier link that select reported: out of the set, drained and closed; the
// current link's bytes are not touched.
static void DrainStaleSocket(SOCKET s) {
    LockFrame();
    for (UINT i = 0; i < g_SocketSet.m_nCount && i < MAX_LINK_SOCKETS; ++i) {
        if (g_SocketSet.m_aSockets[i] != s) continue;
        for (UINT j = i + 1; j < g_SocketSet.m_nCount && j < MAX_LINK_SOCKETS; ++j) {
            g_SocketSet.m_aSockets[j - 1] = g_SocketSet.m_aSockets[j];
        }
        --g_SocketSet.m_nCount;
        shutdown(s, SD_SEND);
        if (g_pDrainBuf != NULL) {
            while (recv(s, reinterpret_cast<char*>(g_pDrainBuf), DRAIN_BUF_BYTES, 0) > 0) {
            }
        }
        shutdown(s, SD_BOTH);
        closesocket(s);
        break;
    }
    UnlockFrame();
}

DWORD WinSockRecvBlockThreadProc(LPVOID parameter) {
    (void)parameter;
    MSG msg;
    // The queue exists before the stop event is first looked at: a stop whose thread message
    // came too early to be queued is then still seen through the event.
    PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE);
    for (;;) {
        // 1. Thread messages: with no socket the thread sleeps until one arrives; with sockets
        // only the end is taken.
        UINT last = 0;
        if (g_SocketSet.m_nCount == 0) {
            if (!PeekMessageA(&msg, NULL, WM_NET_THREAD_FIRST, WM_NET_THREAD_STOP, PM_NOREMOVE)) {
                WaitMessage();
            } else {
                BOOL got = GetMessageA(&msg, NULL, 0, 0);
                if (got <= 0) break;
                last = msg.message;
            }
        } else if (PeekMessageA(&msg, NULL, WM_NET_THREAD_STOP, WM_NET_THREAD_STOP, PM_REMOVE)) {
            last = msg.message;
        }
        // 2.
        if (g_hNetStopEvent != NULL && WaitForSingleObject(g_hNetStopEvent, 0) == WAIT_OBJECT_0) break;
        // 3. Wait on the sockets; a thread message or a close also ends the wait.
        int ready = 0;
        if (g_SocketSet.m_nCount > 0) {
            LockFrame();
            FD_ZERO(&g_SelectSet);
            for (UINT i = 0; i < g_SocketSet.m_nCount && i < MAX_LINK_SOCKETS; ++i) {
                FD_SET(g_SocketSet.m_aSockets[i], &g_SelectSet);
            }
            UnlockFrame();
            if (g_SelectSet.fd_count > 0) {
                ready = select(0, &g_SelectSet, NULL, NULL, NULL);
                if (ready == SOCKET_ERROR) ready = 0;
            }
        }
        // 4.
        if (last == WM_NET_THREAD_STOP) break;
        // 5.
        if (ready > 0) {
            for (UINT i = 0; i < g_SelectSet.fd_count; ++i) {
                SOCKET s = g_SelectSet.fd_array[i];
                if (s == g_hSocket && s < NO_SOCKET) {
                    ReadLinkSocket(s);
                } else {
                    DrainStaleSocket(s);
                }
            }
        }
        // 6.
        Sleep(1);
    }
    // The handle belongs to whoever stops the thread; it waits on it and closes it.
    g_dwNetThreadId = 0;
    return 0;
}

void OnLoginSocketEvent(WPARAM s, LPARAM event) {
    // The socket notices only make the socket non-blocking; the receive thread reads.
    (void)s;
    (void)event;
}

void OnGameSocketEvent(WPARAM s, LPARAM event) {
    // As for the login link.
    (void)s;
    (void)event;
}
