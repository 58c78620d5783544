// The party, friend and guild windows and the invitations. Their painters are not built yet and
// draw nothing.
#pragma once
// The friend list and its selection g_iFriendSel live with the friend messages.
#include "net/SocialMessages.h"

// The invitations of the player-information window to the actor in g_wSelectedActorSlot: to the
// own party, to the own guild, to a trade (1 when asked). Not built yet: nothing is sent.
void InviteSelectedActorToParty();
void InviteSelectedActorToGuild();
int InviteSelectedActorToTrade();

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

// The click handlers, not built yet: a press on the window does nothing. Those with an
// argument get 1 for a double click, 0 for a press.
void ClickWndParty(int doubleClick);
void ClickWndFriend(int doubleClick);
void ClickWndGuild(int doubleClick);
void ClickWndInviteParty();
void ClickWndInviteGuild();
void ClickWndInviteFriend();
void ClickWndInvitePtBattle();
void ClickWndAskGuildName();
void ClickWndGuildNote();
