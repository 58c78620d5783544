// The party, friend and guild windows, the guild note, the invitations and the server's
// two-answer question, and the player-information window's invitations to a party or the guild.
#pragma once
// The friend list and its selection g_iFriendSel live with the friend messages.
#include "net/SocialMessages.h"

// The invitations of the player-information window to the actor in g_wSelectedActorSlot: to the
// own party (request 120), to the own guild (request 122; without a guild a chat line says so and
// nothing is sent), to a trade (1 when asked; built with the trade windows). Nothing is sent for a
// slot without an actor.
void InviteSelectedActorToParty();
void InviteSelectedActorToGuild();
int InviteSelectedActorToTrade();

// The painters; the argument is 1 when the window is not the topmost one. Rows are read only
// inside their tables (10 party members, 50 friends, 30 guild members) whatever count the
// server sent, and names no further than their fields.
void DrawWndParty(int notTop);
void DrawWndFriend(int notTop);
void DrawWndGuild(int notTop);
void DrawWndInviteParty(int notTop);
void DrawWndInviteGuild(int notTop);
void DrawWndInviteFriend(int notTop);
void DrawWndInvitePtBattle(int notTop);
// Closes itself (with a chat line) when the question's text cannot be shown.
void DrawWndAskGuildName(int notTop);
void DrawWndGuildNote(int notTop);

// The click handlers at g_iMouseX, g_iMouseY. Those with an argument get 1 for a double click,
// 0 for a press; a double click on a friend or guild member starts a whisper to it in the chat
// line.
void ClickWndParty(int doubleClick);
void ClickWndFriend(int doubleClick);
void ClickWndGuild(int doubleClick);
void ClickWndInviteParty();
void ClickWndInviteGuild();
void ClickWndInviteFriend();
void ClickWndInvitePtBattle();
void ClickWndAskGuildName();
void ClickWndGuildNote();
