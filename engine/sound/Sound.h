// Sound effects: the 92-slot table of DirectSound buffers, each holding one whole RIFF WAVE sound
// loaded at start-up, played by slot number.
#pragma once
#include "platform/dsound/DSound.h"
#include "platform/win32/Types.h"

#define SOUND_SLOTS 92
#define SOUND_NAME_BYTES 64
// The size of the unfilled buffer that holds a silent slot's place.
#define SILENT_SOUND_BYTES 12400

extern BOOL g_bSoundDevice;

extern IDirectSound* g_pDirectSound;
extern IDirectSoundBuffer* g_apSoundBuffer[SOUND_SLOTS];  // null = slot free
extern BYTE* g_apSoundData[SOUND_SLOTS];                  // the wave data; null for silent slots
extern DWORD g_adwSoundLength[SOUND_SLOTS];               // bytes of wave data, the buffer size
extern int g_abSoundLoaded[SOUND_SLOTS];                  // 1 = playable
extern int g_iSoundVolume;                                // hundredths of a decibel, 0 = full
extern char g_szSoundFile[SOUND_SLOTS][SOUND_NAME_BYTES]; // empty = a silent slot

// Creates DirectSound for the window and loads the 92 slots; 0 when DirectSound cannot be had.
int InitSound(HWND window);
// Loads one wave file into the first free slot: the slot, or -1.
int LoadWave(const char* path);
int FindFreeSoundSlot();
void CreateSilentSoundBuffer(int slot);
void FillSoundBuffer(int slot);
void ReleaseSoundBuffer(int slot);
// Plays slot 0 to 91 from its start; loop 1 loops it, any other value plays it once.
void PlaySoundEffect(int slot, int loop);
// The volume of the following plays, in hundredths of a decibel.
void SetSoundVolume(int volumeDb);
int ReleaseAllSounds();
