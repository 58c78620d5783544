/*
 * Switches the mixer to run without an output device, creates it, and gives each listed slot its
 * own buffer of 8-bit mono PCM at 11,025 bytes a second, so `bytes` of 11,025 lasts one second.
 * The sound globals are turned on only once every buffer is made; a failed buffer releases the
 * mixer and returns null.
 */
#include "tests/support/SilentSounds.h"

#include "common/Settings.h"
#include "engine/sound/Sound.h"
#include "platform/dsound/MixerInternal.h"

namespace silentsounds {

IDirectSound* Make(const int* slots, int count, DWORD bytes) {
    dsound::SetDevicelessForTesting(true);
    IDirectSound* pSound = nullptr;
    if (DirectSoundCreate(nullptr, &pSound, nullptr) != DS_OK) return nullptr;
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = 11025;
    format.nAvgBytesPerSec = 11025;
    format.nBlockAlign = 1;
    format.wBitsPerSample = 8;
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat = &format;
    for (int i = 0; i < count; ++i) {
        if (pSound->CreateSoundBuffer(&desc, &g_apSoundBuffer[slots[i]], nullptr) != DS_OK) {
            pSound->Release();
            return nullptr;
        }
        g_abSoundLoaded[slots[i]] = 1;
    }
    g_bSoundDevice = 1;
    g_bEnableSound = 1;
    return pSound;
}

}  // namespace silentsounds
