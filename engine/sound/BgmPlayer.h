// Background music: the looped MP3 player and the music table by number.
#pragma once
#include "platform/win32/Types.h"

class CBgmPlayer;

extern BOOL g_bMusicDevice;
extern int g_iCurrentBgm;
extern CBgmPlayer* g_pBgmPlayer;

// Plays music number n (0 the pre-game screens, map number + 1 in the world); -1 stops it.
void PlayBgm(int n);
// The window procedure's handler of the music player's graph-event message.
void BgmOnGraphEvent();
void DeleteBgmPlayer();
