// The top-level messages of the two links that keep the link itself alive: the server's ping,
// answered at once, and its answer to ours. The rest of the login and character protocol is
// added to these switches with the pre-game screens' messages.
#include <cstring>

#include "net/Net.h"

static void AnswerPing() {
    if (g_pLoginRequestBuf == NULL) return;
    const DWORD pong = 1;  // NetMsgPong
    memcpy(g_pLoginRequestBuf, &pong, sizeof pong);
    SendQueueAppend(g_pLoginRequestBuf, sizeof pong);
}

// The ping and its answer, the same on both links; 1 when the code was one of them.
static int KeepAliveMessage(DWORD code) {
    if (code != 0 && code != 1) return 0;
    if (code == 0) AnswerPing();
    g_iNetIdleFrames = 0;
    g_bPingPending = 0;
    return 1;
}

int LoginLinkMessage(DWORD code, const BYTE* data, int available) {
    (void)data;
    (void)available;
    KeepAliveMessage(code);
    // Only the code of a message the login link does not know is passed over.
    return 0;
}

int GameLinkMessage(DWORD code, const BYTE* data, int available) {
    (void)data;
    (void)available;
    if (KeepAliveMessage(code)) return 0;
    // After a code it does not know the game link cannot find the next message.
    return -1;
}
