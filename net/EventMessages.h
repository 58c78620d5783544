// The NPC dialog and quest state their messages bring.
#pragma once
#include "platform/win32/Types.h"

// The server id of the NPC the player talks to (requests 105 to 108 name it); 0xFFFF none.
extern int g_iTalkActorId;
// The talk id of the main menu's event button: the server answers with its own dialog.
#define TALK_ID_MENU 9998
// NPC dialog: the text numbers of the answers.
extern WORD g_awEventChoice[5];
// Quest list.
extern int g_iQuestCount;
