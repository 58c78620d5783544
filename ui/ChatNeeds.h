// What the chat uses from the in-game requests and the actor table until they provide it.
#pragma once
#include "platform/win32/Types.h"

// Request 100, the chat line on Return: "/savechat" (any letter case) saves the chat log instead;
// otherwise the first n bytes (1 to CHAT_REQUEST_MAX_BYTES) are sent, a whisper's partner is
// remembered and the line joins the sent lines.
#define CHAT_REQUEST_MAX_BYTES 76
void RequestChat(const char* text, int n);

// The actor slot of a server id, 9999 when there is none.
WORD FindActorByServerId(WORD serverId);
// The name of the actor in a slot (at most 15 bytes), the empty text when there is none.
const char* GetActorName(WORD slot);
// Gives the actor in a slot its speech balloon: the text (below 256 bytes), its length, its line
// count and its display time in frames.
void SetActorBalloon(WORD slot, const char* text, WORD length, WORD lines, WORD frames);

// Pixels per line of interface text (12).
extern int g_iLineHeight;
