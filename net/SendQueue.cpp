// The send queue through which every outgoing message passes: whole messages appended back to
// back, serialised between the user interface thread and the network receive thread.
#include <cstring>

#include "net/Net.h"
#include "shell/MainWindow.h"

BYTE* g_pSendQueue;
int g_iSendQueueLen;
DWORD g_dwLastSendFlush;
DWORD g_dwSinceSendFlush;
CRITICAL_SECTION g_csSendQueue;
BYTE* g_pRequestBuf;
BYTE* g_pFrameBuf;

static BOOL s_bSendQueueLockCreated;

static void LockSendQueue() {
    if (s_bSendQueueLockCreated) EnterCriticalSection(&g_csSendQueue);
}

static void UnlockSendQueue() {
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

void SendQueueAppend(const void* message, int length) {
    if (message == NULL || length <= 0) return;
    LockSendQueue();
    // The queue always stays below its size; a message that would reach it is dropped whole,
    // never split.
    if (g_pSendQueue != NULL && g_iSendQueueLen >= 0 && length < SEND_QUEUE_BYTES - g_iSendQueueLen) {
        memcpy(g_pSendQueue + g_iSendQueueLen, message, (size_t)length);
        g_iSendQueueLen += length;
    }
    UnlockSendQueue();
}

void SendQueueFlush() {
    LockSendQueue();
    if (g_hSocket >= NO_SOCKET) {
        // Without a link nothing can leave: what waits is dropped, and the flush counts as done
        // so the pacing starts again from this tick.
        g_iSendQueueLen = 0;
        g_dwLastSendFlush = g_dwTickTime;
        g_dwSinceSendFlush = 0;
    }
    // Scrambling the queue into one frame and sending it on the link come with the connections.
    UnlockSendQueue();
}
