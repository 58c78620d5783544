// The NPC dialog and quest state their messages bring.
#pragma once
#include "platform/win32/Types.h"

// NPC dialog: the text numbers of the answers.
extern WORD g_awEventChoice[5];
// Quest list.
extern int g_iQuestCount;
