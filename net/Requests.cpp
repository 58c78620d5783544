// The in-game requests. Those the window procedure sends when the client quits in play (the trade
// cancel and the refusals of open invitations) check the state; the others are not built yet.
#include "net/Requests.h"

#include "common/Settings.h"
#include "net/Net.h"

int g_bBankListWanted;
int g_bGuildBankListWanted;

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

void RequestKeyCommand150() {}
void RequestQuickCommand(int n) { (void)n; }
void RequestQuestList(WORD serverId) { (void)serverId; }
void RequestItemAction(int operation, int argument) {
    (void)operation;
    (void)argument;
}
void RequestMoveTo() {}
void RequestActorContext(WORD serverId) { (void)serverId; }
void RequestOnlineShop(int) {}
void ConfirmDragAmount() {}
void UseShortcutSlot(int slot) { (void)slot; }
void RequestBankList() {}
void RequestGuildBankList() {}
