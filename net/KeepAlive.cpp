// The keep-alive: a ping when the server has been silent for 300 frames, again every 60 frames
// while it stays unanswered, and the link dropped after 3600.
#include <cstring>

#include "common/Settings.h"
#include "net/Net.h"

void SendKeepAlive() {
    // Loading the world or a map: the frames do not run at their pace, so silence means nothing.
    if (g_iGameState == STATE_WORLD_ENTRY_LOAD || g_iGameState == STATE_MAP_CHANGE_LOAD) return;
    if (g_pRequestBuf == NULL) return;
    const DWORD ping = 0;  // NetMsgPing
    memcpy(g_pRequestBuf, &ping, sizeof ping);
    SendQueueAppend(g_pRequestBuf, sizeof ping);
    g_bPingPending = 1;
}

void UpdateKeepAlive() {
    ++g_iNetIdleFrames;
    if (g_bPingPending == 1) {
        if (g_iNetIdleFrames > 3600) {
            CloseGameSocket();
        } else if (g_iNetIdleFrames > 300 && g_iNetIdleFrames % 60 == 0) {
            SendKeepAlive();
        }
    } else if (g_iNetIdleFrames > 300) {
        SendKeepAlive();
    }
}
