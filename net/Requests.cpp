// The requests the window procedure sends when the client quits in play: the trade cancel and
// the refusals of open invitations.
#include "common/Settings.h"
#include "net/Net.h"

// Every in-game request is sent only in play and once the own character is known.
static bool CanSendGameRequest() {
    return g_iGameState == STATE_PLAY && g_wMyServerId != 0xFFFF;
}

void RequestTradeCancel() {
    if (!CanSendGameRequest()) return;
    // Request 140 and the client-side end of the trade are built with the in-game requests.
}

void RequestPartyInviteReply(int answer) {
    (void)answer;
    if (!CanSendGameRequest()) return;
    // Request 121 is built with the in-game requests.
}

void RequestGuildInviteReply(int answer) {
    (void)answer;
    if (!CanSendGameRequest()) return;
    // Request 123 is built with the in-game requests.
}

void RequestTradeInviteReply(int answer) {
    (void)answer;
    if (!CanSendGameRequest()) return;
    // Request 125 is built with the in-game requests.
}
