#include "ui/SocialWindows.h"

void InviteSelectedActorToParty() {}
void InviteSelectedActorToGuild() {}
int InviteSelectedActorToTrade() { return 0; }

void DrawWndParty(int) {}
void DrawWndFriend(int) {}
void DrawWndGuild(int) {}
void DrawWndInviteParty(int) {}
void DrawWndInviteGuild(int) {}
void DrawWndInviteFriend(int) {}
void DrawWndInvitePtBattle(int) {}
void DrawWndAskGuildName(int) {}
void DrawWndGuildNote(int) {}

void ClickWndParty(int) {}
void ClickWndFriend(int) {}
void ClickWndGuild(int) {}
void ClickWndInviteParty() {}
void ClickWndInviteGuild() {}
void ClickWndInviteFriend() {}
void ClickWndInvitePtBattle() {}
void ClickWndAskGuildName() {}
void ClickWndGuildNote() {}
