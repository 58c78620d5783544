// The in-game requests (top-level message 50): what the interface asks of the game server.
// Every one is sent only in play and once the own character is known; those not built yet send
// nothing.
#pragma once
#include "platform/win32/Types.h"

// The thing the own character last walked toward, set by the request senders: kind 1 ground
// item, 2 item of the second list, 3 monster, 4 player character; its slot, -1 none.
extern int g_iWalkTargetKind;
extern int g_iWalkTargetSlot;

// The bank and guild-bank lists, asked for by the play frame after the server opened them.
void RequestBankList();
void RequestGuildBankList();

// Requests the window procedure sends when the client quits in play.
void RequestTradeCancel();
void RequestPartyInviteReply(int answer);
void RequestGuildInviteReply(int answer);
void RequestTradeInviteReply(int answer);

void RequestKeyCommand150();
void RequestQuickCommand(int n);
void RequestQuestList(WORD serverId);
void RequestItemAction(int operation, int argument);
void RequestMoveTo();
void RequestActorContext(WORD serverId);
void RequestOnlineShop(int entry);
// The drag-amount box's confirmation and a shortcut slot's use.
void ConfirmDragAmount();
void UseShortcutSlot(int slot);
