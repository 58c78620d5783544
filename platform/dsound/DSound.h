// The DirectSound interfaces the sound effects are played through: the DirectSound object and its
// secondary buffers, with the wave format, buffer description, flags and results they take.
//
// Every buffer is mixed in software into the one audio output (44100 Hz stereo), with its own
// volume, pan and frequency; sounds keep playing whatever window has the focus. The interfaces are
// ordinary classes reached through pointers (p->Method(...)); the objects behind them are made only
// by DirectSoundCreate and CreateSoundBuffer and live until their last Release. Any thread may
// call them. The wave format's layout and the PCM tag are those of the RIFF WAVE file; the other
// values are our own.
#pragma once
#include "platform/dsound/Guid.h"
#include "platform/win32/Types.h"

// The wave format as a WAVE file's "fmt " chunk holds it: 18 bytes, no padding.
#pragma pack(push, 2)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18, "WAVEFORMATEX is the 18 bytes of the file");
typedef WAVEFORMATEX* LPWAVEFORMATEX;
typedef const WAVEFORMATEX* LPCWAVEFORMATEX;

#define WAVE_FORMAT_PCM 1

// Results.
#define DS_OK S_OK
#define BM_DSERR(code) ((HRESULT)(0x88D50000u | (code)))
#define DSERR_GENERIC BM_DSERR(1)
#define DSERR_INVALIDPARAM BM_DSERR(2)
#define DSERR_INVALIDCALL BM_DSERR(3)
#define DSERR_OUTOFMEMORY BM_DSERR(4)
#define DSERR_BADFORMAT BM_DSERR(5)
#define DSERR_CONTROLUNAVAIL BM_DSERR(6)
#define DSERR_BUFFERLOST BM_DSERR(7)
#define DSERR_NODRIVER BM_DSERR(8)
#define DSERR_ALLOCATED BM_DSERR(9)
#define DSERR_NOAGGREGATION BM_DSERR(10)

// Cooperative levels. All are accepted; none changes how the mixing is done.
#define DSSCL_NORMAL 0x00000001
#define DSSCL_PRIORITY 0x00000002
#define DSSCL_EXCLUSIVE 0x00000003
#define DSSCL_WRITEPRIMARY 0x00000004

// Buffer capabilities. Volume, pan and frequency may be changed only on a buffer made with the
// matching CTRL flag; the others are accepted and change nothing (all mixing is software, and
// every buffer is heard whatever window has the focus).
#define DSBCAPS_STATIC 0x00000002
#define DSBCAPS_LOCSOFTWARE 0x00000008
#define DSBCAPS_CTRLFREQUENCY 0x00000020
#define DSBCAPS_CTRLPAN 0x00000040
#define DSBCAPS_CTRLVOLUME 0x00000080
#define DSBCAPS_GETCURRENTPOSITION2 0x00010000
#define DSBCAPS_STICKYFOCUS 0x00004000
#define DSBCAPS_GLOBALFOCUS 0x00008000

// Buffer sizes in bytes.
#define DSBSIZE_MIN 4
#define DSBSIZE_MAX 0x0FFFFFFF

// Play flags, status bits and lock flags.
#define DSBPLAY_LOOPING 0x00000001
#define DSBSTATUS_PLAYING 0x00000001
#define DSBSTATUS_BUFFERLOST 0x00000002
#define DSBSTATUS_LOOPING 0x00000004
#define DSBLOCK_FROMWRITECURSOR 0x00000001
#define DSBLOCK_ENTIREBUFFER 0x00000002

// Volume in hundredths of a decibel: 0 is the level of the wave itself, -10000 silence; the gain
// is 10^(volume / 2000). Pan likewise: the side panned away from is attenuated by |pan|.
#define DSBVOLUME_MIN (-10000)
#define DSBVOLUME_MAX 0
#define DSBPAN_LEFT (-10000)
#define DSBPAN_CENTER 0
#define DSBPAN_RIGHT 10000
// Playback frequency in samples per second; ORIGINAL returns to the wave format's rate.
#define DSBFREQUENCY_ORIGINAL 0
#define DSBFREQUENCY_MIN 100
#define DSBFREQUENCY_MAX 200000

struct DSBUFFERDESC {
    DWORD dwSize;         // sizeof(DSBUFFERDESC)
    DWORD dwFlags;        // DSBCAPS_ flags
    DWORD dwBufferBytes;  // DSBSIZE_MIN to DSBSIZE_MAX
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;  // PCM, 1 or 2 channels, 8 (unsigned) or 16 (signed) bits
};
typedef DSBUFFERDESC* LPDSBUFFERDESC;
typedef const DSBUFFERDESC* LPCDSBUFFERDESC;

class IDirectSoundBuffer {
public:
    ULONG AddRef();
    // The references left; the buffer goes (and stops sounding) at 0.
    ULONG Release();
    HRESULT GetStatus(LPDWORD status);
    // The buffer's memory, from an offset in bytes and for a length (wrapping to the start when it
    // passes the end: the second part is null with length 0 when it does not). Silent while locked.
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* audio1, LPDWORD bytes1, LPVOID* audio2, LPDWORD bytes2,
                 DWORD flags);
    HRESULT Unlock(LPVOID audio1, DWORD bytes1, LPVOID audio2, DWORD bytes2);
    // Memory is never lost here; kept for the loss handling of the callers.
    HRESULT Restore();
    HRESULT GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor);
    HRESULT SetCurrentPosition(DWORD position);
    HRESULT GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, LPDWORD sizeWritten);
    HRESULT SetVolume(LONG volume);
    HRESULT GetVolume(LPLONG volume);
    HRESULT SetPan(LONG pan);
    HRESULT GetPan(LPLONG pan);
    HRESULT SetFrequency(DWORD frequency);
    HRESULT GetFrequency(LPDWORD frequency);
    // Plays from the current position, once (then stops) or with DSBPLAY_LOOPING until Stop.
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags);
    // Stops and keeps the position.
    HRESULT Stop();

protected:
    IDirectSoundBuffer() = default;
    ~IDirectSoundBuffer() = default;
    IDirectSoundBuffer(const IDirectSoundBuffer&) = delete;
    IDirectSoundBuffer& operator=(const IDirectSoundBuffer&) = delete;
};

class IDirectSound {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT SetCooperativeLevel(HWND window, DWORD level);
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, IDirectSoundBuffer** buffer, LPUNKNOWN outer);

protected:
    IDirectSound() = default;
    ~IDirectSound() = default;
    IDirectSound(const IDirectSound&) = delete;
    IDirectSound& operator=(const IDirectSound&) = delete;
};

typedef IDirectSound* LPDIRECTSOUND;
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;

// The DirectSound object on the default output (the device is ignored). Fails with
// DSERR_NODRIVER when the audio output cannot be opened, or when the environment variable
// BRIGHTMEADOW_AUDIO_FAIL is 1.
HRESULT DirectSoundCreate(LPCGUID device, IDirectSound** directSound, LPUNKNOWN outer);
