// Sound effects: the 92-slot table of sound buffers played by number. Until the mixer is built
// there is no sound device and every play is skipped, which leaves the game silent.
#include "engine/sound/Sound.h"

BOOL g_bSoundDevice = 1;

// The volume given to every play, in hundredths of a decibel.
static int s_iSoundVolume;

int InitSound(HWND window) {
    // The sound device and the 92 slots are set up here with the mixer; without them the start-up
    // goes on silent.
    (void)window;
    return 0;
}

void SetSoundVolume(int volumeDb) {
    s_iSoundVolume = volumeDb;
}

void PlaySoundEffect(int slot, int loop) {
    // Slots are played here once they are loaded.
    (void)slot;
    (void)loop;
}

void ReleaseAllSounds() {
    // The buffers and the device are released here once they exist.
}
