// The party, friend and guild windows and the invitations. Their painters are not built yet and
// draw nothing.
#pragma once
// The friend list and its selection g_iFriendSel live with the friend messages.
#include "net/SocialMessages.h"

// The row chosen in the party list, -1 none.
extern int g_iPartySel;

// The painters; the argument is 1 when the window is not the topmost one.
void DrawWndParty(int notTop);
void DrawWndFriend(int notTop);
void DrawWndGuild(int notTop);
void DrawWndInviteParty(int notTop);
void DrawWndInviteGuild(int notTop);
void DrawWndInviteFriend(int notTop);
void DrawWndInvitePtBattle(int notTop);
void DrawWndAskGuildName(int notTop);
void DrawWndGuildNote(int notTop);
