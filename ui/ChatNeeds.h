// What the chat uses from the in-game requests and the actor table until they provide it.
#pragma once
#include "platform/win32/Types.h"
// The actor look-ups the chat uses (FindActorByServerId, GetActorName, SetActorBalloon).
#include "world/Actors.h"

// Request 100, the chat line on Return: "/savechat" (any letter case) saves the chat log instead;
// otherwise the first n bytes (1 to CHAT_REQUEST_MAX_BYTES) are sent, a whisper's partner is
// remembered and the line joins the sent lines.
#define CHAT_REQUEST_MAX_BYTES 76
void RequestChat(const char* text, int n);

// Pixels per line of interface text (12).
extern int g_iLineHeight;
