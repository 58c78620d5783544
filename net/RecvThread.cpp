// The network receive thread: it lives for the whole run and ends as soon as it is asked, by the
// stop event or by the thread message WM_USER+8.
#include "net/Net.h"
#include "platform/win32/Win32.h"

HANDLE g_hNetStopEvent;
HANDLE g_hNetThread;
DWORD g_dwNetThreadId;
BYTE* g_pLoginRequestBuf;
BYTE* g_pMessageBuf;
BYTE* g_pRecvBuf;
BYTE* g_pRecvShiftBuf;

DWORD WinSockRecvBlockThreadProc(LPVOID parameter) {
    (void)parameter;
    MSG msg;
    // The queue exists before the stop event is first looked at: a stop whose thread message
    // came too early to be queued is then still seen through the event.
    PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE);
    for (;;) {
        if (g_hNetStopEvent != NULL && WaitForSingleObject(g_hNetStopEvent, 0) == WAIT_OBJECT_0) break;
        // No socket yet: the thread sleeps until a thread message arrives. Waiting on the
        // sockets comes with the connections.
        BOOL got = GetMessageA(&msg, NULL, 0, 0);
        if (got <= 0) break;
        if (msg.message == WM_USER + 8) break;
    }
    // The handle belongs to whoever stops the thread; it waits on it and closes it.
    return 0;
}

void OnLoginSocketEvent(WPARAM socket, LPARAM event) {
    // The socket notices only make the socket non-blocking; the receive thread reads.
    (void)socket;
    (void)event;
}

void OnGameSocketEvent(WPARAM socket, LPARAM event) {
    // As for the login link.
    (void)socket;
    (void)event;
}
