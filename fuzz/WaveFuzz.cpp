// A sound effect's WAVE file, loaded as the sound engine loads it (RIFF chunks through the mmio
// reader, the format checked, the data copied into a buffer), over the mixer without an audio
// device; everything is released after each input.
#include <cstdint>

#include "FuzzFile.h"
#include "engine/sound/Sound.h"
#include "platform/dsound/MixerInternal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzfile::Write("sound.wav", data, size);
    dsound::SetDevicelessForTesting(true);
    if (DirectSoundCreate(nullptr, &g_pDirectSound, nullptr) != DS_OK) __builtin_trap();
    int slot = LoadWave(path.c_str());
    if (slot >= 0 && (slot >= SOUND_SLOTS || g_apSoundBuffer[slot] == nullptr)) __builtin_trap();
    ReleaseAllSounds();
    return 0;
}
