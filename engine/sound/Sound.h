// Sound effects: the 92-slot table of DirectSound buffers.
#pragma once
#include "platform/win32/Types.h"

extern BOOL g_bSoundDevice;

int InitSound(HWND window);
void SetSoundVolume(int volumeDb);
void PlaySoundEffect(int slot, int loop);
void ReleaseAllSounds();
