// Sound effects: the 92 numbered slots, each a DirectSound secondary buffer holding one whole
// RIFF WAVE sound from the "Sound" folder, loaded once at start-up and played by number.
#include "engine/sound/Sound.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "platform/dsound/Mmio.h"
#include "platform/win32/Files.h"

BOOL g_bSoundDevice = 1;

IDirectSound* g_pDirectSound;
IDirectSoundBuffer* g_apSoundBuffer[SOUND_SLOTS];
BYTE* g_apSoundData[SOUND_SLOTS];
DWORD g_adwSoundLength[SOUND_SLOTS];
int g_abSoundLoaded[SOUND_SLOTS];
int g_iSoundVolume;

char g_szSoundFile[SOUND_SLOTS][SOUND_NAME_BYTES] = {
    "System01.wav", "System02.wav", "System03.wav", "System04.wav", "System05.wav",  // 0 to 4
    "Wepson01.wav", "Wepson02.wav", "Wepson03.wav", "Wepson04.wav", "Wepson05.wav",  // 5 to 9
    "Hit01.wav", "Hit02.wav", "Hit03.wav", "Hit04.wav",                              // 10 to 13
    "War01.wav", "War02.wav", "War03.wav", "War04.wav", "War05.wav", "War06.wav", "War07.wav",  // 14 to 20
    "Swd01.wav", "Swd02.wav", "Swd03.wav", "Swd04.wav",                              // 21 to 24
    "Swd05.wav", "Swd06.wav", "Swd07.wav", "Swd08.wav",                              // 25 to 28
    "Ele01.wav", "Ele02.wav",                                                        // 29, 30
    "Clg01.wav", "Clg02.wav", "Clg03.wav", "Clg04.wav", "Clg05.wav",                 // 31 to 35
    "Tool01.wav", "Tool02.wav", "Tool03.wav", "Tool04.wav",                          // 36 to 39
    "Ice01.wav", "Ice02.wav", "Ice03.wav", "Ice04.wav", "Ice05.wav",                 // 40 to 44
    "Fire01.wav", "Fire02.wav",                                                      // 45, 46
    "", "",                                                                          // 47, 48
    "Fire05.wav",                                                                    // 49
    "Thunder01.wav", "Thunder02.wav", "Thunder03.wav", "Thunder04.wav", "Thunder05.wav",  // 50 to 54
    "", "", "", "", "",                                                              // 55 to 59
    "Wind01.wav", "Wind02.wav", "Wind03.wav", "Wind04.wav", "Wind05.wav",            // 60 to 64
    "Dark01.wav", "Dark02.wav", "Dark03.wav", "Dark04.wav",                          // 65 to 68
    "",                                                                              // 69
    "Event01.wav", "Event02.wav", "Event03.wav", "Event04.wav", "Event05.wav",       // 70 to 74
    "Bg01.wav", "Bg02.wav", "Bg03.wav", "Bg04.wav", "Bg05.wav", "Bg06.wav",          // 75 to 80
    "Bg07.wav", "Bg08.wav", "Bg09.wav", "Bg10.wav", "Bg11.wav", "Bg12.wav",          // 81 to 86
    "Bg13.wav", "Bg14.wav", "Bg15.wav", "Bg16.wav", "Bg17.wav",                      // 87 to 91
};

// The wave file's "fmt " chunk: the short PCM form stops before the size word.
#define WAVE_FORMAT_SHORT_BYTES 16

namespace {

// The size of a file in bytes, -1 when it cannot be opened. The chunk headers only say what the
// file claims; the data chunk is held against what it really has before anything is allocated.
LONG WaveFileBytes(const char* path) {
    HFILE file = _lopen(path, OF_READ);
    if (file == HFILE_ERROR) return -1;
    LONG bytes = _llseek(file, 0, SEEK_END);
    _lclose(file);
    return bytes;
}

// A PCM layout the buffers can play: one or two channels of 8 or 16 bits, whole sample frames,
// a rate the buffers take. Anything else (a zero channel count or block size among them) is
// refused at the file rather than handed on.
bool IsPlayablePcm(const WAVEFORMATEX& format) {
    if (format.nChannels != 1 && format.nChannels != 2) return false;
    if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16) return false;
    if (format.nBlockAlign != format.nChannels * format.wBitsPerSample / 8) return false;
    return format.nSamplesPerSec >= DSBFREQUENCY_MIN && format.nSamplesPerSec <= DSBFREQUENCY_MAX;
}

void FreeWaveCopy(int slot) {
    delete[] g_apSoundData[slot];
    g_apSoundData[slot] = NULL;
    g_adwSoundLength[slot] = 0;
}

// Logs a failure of LoadWave, closes the file and gives the failure result.
int WaveFailed(HMMIO file, const char* text) {
    if (text != NULL) WriteErrorLog(text);
    mmioClose(file, 0);
    return -1;
}

}  // namespace

int FindFreeSoundSlot() {
    // A slot whose silent placeholder could not be made still has its length: it stays taken,
    // so the sounds after it keep their own numbers.
    for (int slot = 0; slot < SOUND_SLOTS; ++slot) {
        if (g_apSoundBuffer[slot] == NULL && g_adwSoundLength[slot] == 0) return slot;
    }
    return -1;
}

int LoadWave(const char* path) {
    HMMIO file = mmioOpenA(path, NULL, MMIO_READ | MMIO_ALLOCBUF);
    if (file == NULL) return -1;
    LONG fileBytes = WaveFileBytes(path);

    MMCKINFO riff;
    memset(&riff, 0, sizeof riff);
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(file, &riff, NULL, MMIO_FINDRIFF) != MMSYSERR_NOERROR) return WaveFailed(file, "Wave Bad #1");

    MMCKINFO chunk;
    memset(&chunk, 0, sizeof chunk);
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return WaveFailed(file, "Wave Bad #2");

    // The format is read only as far as its chunk goes: standard PCM files have the 16-byte
    // form without the size word, which then counts as 0.
    WAVEFORMATEX format;
    memset(&format, 0, sizeof format);
    LONG formatBytes = chunk.cksize < sizeof format ? (LONG)chunk.cksize : (LONG)sizeof format;
    if (formatBytes < WAVE_FORMAT_SHORT_BYTES || mmioRead(file, (HPSTR)&format, formatBytes) != formatBytes) {
        return WaveFailed(file, "Wave Bad #3");
    }
    if (formatBytes < (LONG)sizeof format) format.cbSize = 0;
    if (format.wFormatTag != WAVE_FORMAT_PCM || !IsPlayablePcm(format)) return WaveFailed(file, "Wave Bad #4");
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    format.cbSize = 0;

    if (mmioAscend(file, &chunk, 0) != MMSYSERR_NOERROR) return WaveFailed(file, "Wave Bad #5");

    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return WaveFailed(file, "Wave Bad #6");
    // A data chunk that claims more than the file holds is cut short: refused before its block
    // is allocated.
    if (fileBytes < 0 || chunk.dwDataOffset > (DWORD)fileBytes ||
        chunk.cksize > (DWORD)fileBytes - chunk.dwDataOffset) {
        return WaveFailed(file, "Can't Read Wave");
    }

    int slot = FindFreeSoundSlot();
    if (slot < 0) return WaveFailed(file, NULL);
    g_apSoundData[slot] = new (std::nothrow) BYTE[chunk.cksize == 0 ? 1 : chunk.cksize];
    if (g_apSoundData[slot] == NULL) return WaveFailed(file, "DirectSound Sound Buffer Failed");
    g_adwSoundLength[slot] = chunk.cksize;

    DSBUFFERDESC desc;
    memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                   DSBCAPS_GLOBALFOCUS;
    desc.dwBufferBytes = g_adwSoundLength[slot];
    desc.lpwfxFormat = &format;
    if (g_pDirectSound == NULL || FAILED(g_pDirectSound->CreateSoundBuffer(&desc, &g_apSoundBuffer[slot], NULL)) ||
        g_apSoundBuffer[slot] == NULL) {
        g_apSoundBuffer[slot] = NULL;
        FreeWaveCopy(slot);
        return WaveFailed(file, "DirectSound Alloc Sound Buffer Failed");
    }

    if (mmioRead(file, (HPSTR)g_apSoundData[slot], (LONG)chunk.cksize) != (LONG)chunk.cksize) {
        ReleaseSoundBuffer(slot);
        FreeWaveCopy(slot);
        return WaveFailed(file, "Can't Read Wave");
    }

    mmioClose(file, 0);
    FillSoundBuffer(slot);
    return slot;
}

void CreateSilentSoundBuffer(int slot) {
    if (slot < 0 || slot >= SOUND_SLOTS) return;
    WAVEFORMATEX format;
    memset(&format, 0, sizeof format);
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = 22050;
    format.nAvgBytesPerSec = 22050;
    format.nBlockAlign = 1;
    format.wBitsPerSample = 8;

    DSBUFFERDESC desc;
    memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = g_adwSoundLength[slot];
    desc.lpwfxFormat = &format;
    if (g_pDirectSound == NULL || FAILED(g_pDirectSound->CreateSoundBuffer(&desc, &g_apSoundBuffer[slot], NULL)) ||
        g_apSoundBuffer[slot] == NULL) {
        g_apSoundBuffer[slot] = NULL;
        WriteErrorLog("DirectSound Alloc Sound Buffer Failed");
    }
}

void FillSoundBuffer(int slot) {
    if (slot < 0 || slot >= SOUND_SLOTS || g_apSoundBuffer[slot] == NULL || g_apSoundData[slot] == NULL) return;
    IDirectSoundBuffer* buffer = g_apSoundBuffer[slot];
    const DWORD length = g_adwSoundLength[slot];
    LPVOID part1 = NULL, part2 = NULL;
    DWORD bytes1 = 0, bytes2 = 0;
    HRESULT hr = buffer->Lock(0, length, &part1, &bytes1, &part2, &bytes2, 0);
    if (hr == DSERR_BUFFERLOST) {
        buffer->Restore();
        hr = buffer->Lock(0, length, &part1, &bytes1, &part2, &bytes2, 0);
    }
    if (FAILED(hr)) {
        WriteErrorLog("DirectSound Lock Sound Buffer Failed");
        return;
    }
    // The parts are never taken as longer than the copy.
    DWORD first = bytes1 < length ? bytes1 : length;
    if (part1 != NULL) memcpy(part1, g_apSoundData[slot], first);
    if (part2 != NULL && first < length) {
        DWORD rest = length - first;
        memcpy(part2, g_apSoundData[slot] + first, bytes2 < rest ? bytes2 : rest);
    }
    if (FAILED(buffer->Unlock(part1, bytes1, part2, bytes2))) WriteErrorLog("DirectSound Unlock Sound Buffer Failed");
}

void ReleaseSoundBuffer(int slot) {
    if (slot < 0 || slot >= SOUND_SLOTS || g_apSoundBuffer[slot] == NULL) return;
    if (g_apSoundBuffer[slot]->Release() != 0) WriteErrorLog("DirectSound Release Sound Buffer Failed");
    g_apSoundBuffer[slot] = NULL;
}

int InitSound(HWND window) {
    // 1. Every slot empty.
    for (int slot = 0; slot < SOUND_SLOTS; ++slot) {
        g_apSoundBuffer[slot] = NULL;
        g_apSoundData[slot] = NULL;
        g_adwSoundLength[slot] = 0;
        g_abSoundLoaded[slot] = 0;
    }
    // 2. and 3. DirectSound, with the window owning it.
    if (FAILED(DirectSoundCreate(NULL, &g_pDirectSound, NULL)) || g_pDirectSound == NULL) {
        g_pDirectSound = NULL;
        WriteErrorLog("DirectSound Failed");
        return 0;
    }
    if (FAILED(g_pDirectSound->SetCooperativeLevel(window, DSSCL_EXCLUSIVE))) {
        WriteErrorLog("DirectSound SetCooperativeLevel Failed");
        return 0;
    }
    // 4. The names in slot order; every one takes the first free slot, so sound n lands in slot n.
    for (int n = 0; n < SOUND_SLOTS; ++n) {
        int slot = -1;
        if (g_szSoundFile[n][0] != '\0') {
            char path[sizeof g_szCurrentDir + SOUND_NAME_BYTES + 16];
            // Each name is read within its own array, so the path always has room for both.
            snprintf(path, sizeof path, "%.*s\\Sound\\%.*s", (int)sizeof g_szCurrentDir - 1, g_szCurrentDir,
                     SOUND_NAME_BYTES - 1, g_szSoundFile[n]);
            slot = LoadWave(path);
        }
        if (slot == -1) {
            int silent = FindFreeSoundSlot();
            if (silent < 0) continue;
            g_apSoundData[silent] = NULL;
            g_adwSoundLength[silent] = SILENT_SOUND_BYTES;
            CreateSilentSoundBuffer(silent);
            g_abSoundLoaded[silent] = 0;
        } else if (slot < 0 || slot >= SOUND_SLOTS) {
            WriteErrorLog("Sound Buffer Error");
        } else {
            g_abSoundLoaded[slot] = 1;
        }
    }
    return 1;
}

void PlaySoundEffect(int slot, int loop) {
    if (g_bSoundDevice == 0 || g_bEnableSound == 0) return;
    if (slot < 0 || slot >= SOUND_SLOTS || g_abSoundLoaded[slot] != 1 || g_apSoundBuffer[slot] == NULL) return;
    IDirectSoundBuffer* buffer = g_apSoundBuffer[slot];
    buffer->SetCurrentPosition(0);
    buffer->SetVolume(g_iSoundVolume);
    if (FAILED(buffer->Play(0, 0, loop == 1 ? DSBPLAY_LOOPING : 0))) {
        char text[64];
        snprintf(text, sizeof text, "DirectSound Play Sound Buffer %d Failed", slot);
        WriteErrorLog(text);
    }
}

void SetSoundVolume(int volumeDb) {
    g_iSoundVolume = volumeDb;
}

int ReleaseAllSounds() {
    for (int slot = 0; slot < SOUND_SLOTS; ++slot) {
        if (g_apSoundBuffer[slot] != NULL) ReleaseSoundBuffer(slot);
        FreeWaveCopy(slot);
        g_abSoundLoaded[slot] = 0;
    }
    if (g_pDirectSound != NULL) {
        g_pDirectSound->Release();
        g_pDirectSound = NULL;
    }
    return 1;
}
