// The send queue through which every outgoing message passes: whole messages appended back to
// back, serialised between the user interface thread and the network receive thread.
#include <cstring>

#include "common/AppWindow.h"
#include "common/FrameLock.h"
#include "net/Net.h"

BYTE* g_pSendQueue;
int g_iSendQueueLen;
DWORD g_dwLastSendFlush;
DWORD g_dwSinceSendFlush;
CRITICAL_SECTION g_csSendQueue;
BYTE* g_pRequestBuf;
BYTE* g_pFrameBuf;
BYTE g_abySendBacklog[SEND_BACKLOG_BYTES];
int g_iSendBacklogLen;

static BOOL s_bSendQueueLockCreated;

void LockSendQueue() {
    if (s_bSendQueueLockCreated) EnterCriticalSection(&g_csSendQueue);
}

void UnlockSendQueue() {
    if (s_bSendQueueLockCreated) LeaveCriticalSection(&g_csSendQueue);
}

void InitSendQueue() {
    if (s_bSendQueueLockCreated) return;
    InitializeCriticalSection(&g_csSendQueue);
    s_bSendQueueLockCreated = 1;
}

void DeleteSendQueue() {
    if (!s_bSendQueueLockCreated) return;
    s_bSendQueueLockCreated = 0;
    DeleteCriticalSection(&g_csSendQueue);
}

int SendQueueAppend(const void* message, int length) {
    if (message == NULL || length <= 0) return 0;
    int queued = 0;
    LockSendQueue();
    // The queue always stays below its size; a message that would reach it is dropped whole,
    // never split.
    if (g_pSendQueue != NULL && g_iSendQueueLen >= 0 && length < SEND_QUEUE_BYTES - g_iSendQueueLen) {
        memcpy(g_pSendQueue + g_iSendQueueLen, message, (size_t)length);
        g_iSendQueueLen += length;
        queued = 1;
    }
    UnlockSendQueue();
    return queued;
}

// Sends bytes once. 1 all sent; 0 part sent (the rest is kept in the backlog); -1 would
// block; -2 failed; -3 the link answered 0.
static int SendOnce(const BYTE* bytes, int length) {
    int n = send(g_hSocket, reinterpret_cast<const char*>(bytes), length, 0);
    if (n == length) return 1;
    if (n > 0 && n < length) {
        // The peer has the first n bytes of a frame; the rest must follow before anything else
        // or the stream loses its framing.
        int rest = length - n;
        if (rest > SEND_BACKLOG_BYTES) return -2;  // cannot happen: frames are smaller
        memmove(g_abySendBacklog, bytes + n, (size_t)rest);
        g_iSendBacklogLen = rest;
        return 0;
    }
    if (n == 0) return -3;
    return WSAGetLastError() == WSAEWOULDBLOCK ? -1 : -2;
}

void SendQueueFlush() {
    bool close = false;
    LockSendQueue();
    if (g_hSocket >= NO_SOCKET) {
        // Without a link nothing can leave: what waits is dropped, and the flush counts as done
        // so the pacing starts again from this tick.
        g_iSendQueueLen = 0;
        g_iSendBacklogLen = 0;
        g_dwLastSendFlush = g_dwTickTime;
        g_dwSinceSendFlush = 0;
        UnlockSendQueue();
        return;
    }
    int result = 1;
    // The rest of a frame sent only in part goes first; the queue waits until it is gone.
    if (g_iSendBacklogLen > 0 && g_iSendBacklogLen <= SEND_BACKLOG_BYTES) {
        static BYTE s_abyRest[SEND_BACKLOG_BYTES];
        int length = g_iSendBacklogLen;
        memcpy(s_abyRest, g_abySendBacklog, (size_t)length);
        g_iSendBacklogLen = 0;
        result = SendOnce(s_abyRest, length);
        if (result < 0) {
            memcpy(g_abySendBacklog, s_abyRest, (size_t)length);  // kept whole for the next flush
            g_iSendBacklogLen = length;
        }
        g_dwLastSendFlush = g_dwTickTime;
    } else {
        g_iSendBacklogLen = 0;
    }
    if (result == 1 && g_iSendQueueLen > 0 && g_iSendQueueLen < SEND_QUEUE_BYTES) {
        BYTE* frame = NULL;
        DWORD length = g_iNetPeer == 0 ? ScrambleLoginFrame(g_pSendQueue, &frame, (DWORD)g_iSendQueueLen)
                                       : ScrambleGameFrame(g_pSendQueue, &frame, (DWORD)g_iSendQueueLen);
        if (length > 0 && frame != NULL) {
            result = SendOnce(frame, (int)length);
            g_dwLastSendFlush = g_dwTickTime;
            // A frame handed over, even in part, has left the queue.
            if (result >= 0) g_iSendQueueLen = 0;
        }
    }
    if (result == 1 || result == 0) g_dwSinceSendFlush = 0;
    // A failure closes the link only once the server has also been silent for a minute; a
    // link that answers 0 is gone.
    if (result == -3 || (result == -2 && g_iNetIdleFrames > 3600)) close = true;
    SOCKET s = g_hSocket;
    UnlockSendQueue();
    if (close) {
        LockFrame();
        if (g_hSocket == s && s < NO_SOCKET) CloseLinkSocket(s);
        UnlockFrame();
    }
}
