// The DirectSound object and its secondary buffers: each buffer is a voice of the software mixer,
// holding its PCM data with the volume, pan, frequency and play state the game sets.
#include <atomic>
#include <new>

#include "platform/dsound/DSound.h"
#include "platform/dsound/MixerInternal.h"

namespace {

using dsound::BufferVoice;
using dsound::GainOfLevel;
using dsound::Mixer;

// Every IDirectSound handed out is one of these, and Object() casts back to it. That cast is only
// valid for pointers that came from DirectSoundCreate.
class DirectSoundObject : public IDirectSound {
public:
    // The count starts at 1 for the pointer returned to the caller. It is atomic so that AddRef
    // and Release on different threads keep an exact count.
    std::atomic<ULONG> refs{1};
    // Holds the last level accepted by SetCooperativeLevel, and is 0 before any call.
    DWORD level = 0;
};

// The voice is registered with the mixer from creation until the last Release. Because the mixer
// reads it under mixer.lock, each method here that touches the voice takes that lock first.
class SoundBufferObject : public IDirectSoundBuffer {
public:
    std::atomic<ULONG> refs{1};
    // This is the DirectSoundObject that created the buffer. The buffer holds one of its
    // references.
    DirectSoundObject* owner = nullptr;
    // These are the creation flags. Their DSBCAPS_CTRL* bits decide whether the volume, pan and
    // frequency calls are allowed.
    DWORD flags = 0;
    WAVEFORMATEX format{};
    BufferVoice voice;  // guarded by the mixer's lock
};

SoundBufferObject* Object(IDirectSoundBuffer* buffer) { return static_cast<SoundBufferObject*>(buffer); }
DirectSoundObject* Object(IDirectSound* directSound) { return static_cast<DirectSoundObject*>(directSound); }

// Pan only lowers the opposite side. Positive pan scales left by GainOfLevel(-pan), negative pan
// scales right by GainOfLevel(pan), and pan 0 leaves both at the volume's gain. The callers hold
// the mixer lock, except at creation before the voice is registered.
void UpdateGains(BufferVoice& v) {
    float level = GainOfLevel(v.volume);
    v.gainLeft = level * (v.pan > 0 ? GainOfLevel(-v.pan) : 1.0f);
    v.gainRight = level * (v.pan < 0 ? GainOfLevel(v.pan) : 1.0f);
}

// The value always fits a DWORD, because CreateSoundBuffer bounds the size by DSBSIZE_MAX.
DWORD SizeOf(const BufferVoice& v) { return static_cast<DWORD>(v.data.size()); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// IDirectSound

HRESULT DirectSoundCreate(LPCGUID, IDirectSound** directSound, LPUNKNOWN outer) {
    // A null out-pointer is rejected before anything is written; otherwise it is cleared first, so
    // every failure leaves the caller holding null.
    if (!directSound) return DSERR_INVALIDPARAM;
    *directSound = nullptr;
    if (outer) return DSERR_NOAGGREGATION;
    // The mixer's output is acquired before the object exists. Release hands it back when the
    // count reaches zero, so each successful create is paired with exactly one ReleaseOutput.
    if (!Mixer::Get().AcquireOutput()) return DSERR_NODRIVER;
    *directSound = new DirectSoundObject();
    return DS_OK;
}

// A single count serves every holder, including each buffer this object created.
ULONG IDirectSound::AddRef() { return ++Object(this)->refs; }

// Each buffer holds a reference on its owner, so this reaches zero only after every buffer made
// here has been released. Only then is the object deleted and the mixer output from
// DirectSoundCreate released.
ULONG IDirectSound::Release() {
    DirectSoundObject* self = Object(this);
    ULONG left = --self->refs;
    if (left == 0) {
        delete self;
        Mixer::Get().ReleaseOutput();
    }
    return left;
}

// The window is ignored. Any level within DSSCL_NORMAL..DSSCL_WRITEPRIMARY inclusive is stored
// unchanged.
HRESULT IDirectSound::SetCooperativeLevel(HWND, DWORD level) {
    if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
    Object(this)->level = level;
    return DS_OK;
}

// Only 8- or 16-bit mono or stereo PCM is accepted, with its rate and size inside the DSB limits.
// The out-pointer is cleared first, so every error return leaves it null.
HRESULT IDirectSound::CreateSoundBuffer(LPCDSBUFFERDESC desc, IDirectSoundBuffer** buffer, LPUNKNOWN outer) {
    if (!buffer) return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (outer) return DSERR_NOAGGREGATION;
    if (!desc || desc->dwSize != sizeof(DSBUFFERDESC) || !desc->lpwfxFormat) return DSERR_INVALIDPARAM;
    const WAVEFORMATEX& f = *desc->lpwfxFormat;
    if (f.wFormatTag != WAVE_FORMAT_PCM) return DSERR_BADFORMAT;
    if (f.nChannels != 1 && f.nChannels != 2) return DSERR_BADFORMAT;
    if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return DSERR_BADFORMAT;
    // The block alignment must be exactly one frame's bytes. For example, 16-bit stereo needs 2 *
    // 16 / 8 = 4, and any other value is refused.
    if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return DSERR_BADFORMAT;
    if (f.nSamplesPerSec < DSBFREQUENCY_MIN || f.nSamplesPerSec > DSBFREQUENCY_MAX) return DSERR_BADFORMAT;
    if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;

    // The nothrow form turns a failed allocation into DSERR_OUTOFMEMORY rather than an exception.
    SoundBufferObject* object = new (std::nothrow) SoundBufferObject();
    if (!object) return DSERR_OUTOFMEMORY;
    BufferVoice& v = object->voice;
    // A large dwBufferBytes can throw here. At this point the voice is not yet in the mixer and
    // the owner holds no extra reference, so a plain delete undoes everything.
    try {
        // Silence until filled: 128 is the centre of unsigned 8-bit samples.
        v.data.assign(desc->dwBufferBytes, f.wBitsPerSample == 8 ? 128 : 0);
    } catch (const std::bad_alloc&) {
        delete object;
        return DSERR_OUTOFMEMORY;
    }
    object->flags = desc->dwFlags;
    object->format = f;
    // Only the base WAVEFORMATEX is copied, so no extra bytes follow it, and GetFormat reports
    // exactly sizeof(WAVEFORMATEX).
    object->format.cbSize = 0;
    v.channels = f.nChannels;
    v.bitsPerSample = f.wBitsPerSample;
    v.blockAlign = f.nBlockAlign;
    v.formatRate = f.nSamplesPerSec;
    // Playback starts at the format's own rate. SetFrequency(DSBFREQUENCY_ORIGINAL) returns here
    // through formatRate.
    v.frequency = f.nSamplesPerSec;
    // Only whole frames count. With 1001 bytes at block align 4 there are 250 frames, and byte
    // 1000 is never mixed.
    v.frames = desc->dwBufferBytes / f.nBlockAlign;
    UpdateGains(v);
    object->owner = Object(this);
    // This reference on the owner is given back by the buffer's Release, so the DirectSound object
    // outlives all of its buffers.
    AddRef();
    // The voice is handed to the mixer only after every field above is set, so the mixer never
    // sees a half-built voice.
    Mixer::Get().AddBuffer(&v);
    *buffer = object;
    return DS_OK;
}

// ---------------------------------------------------------------------------------------------
// IDirectSoundBuffer

ULONG IDirectSoundBuffer::AddRef() { return ++Object(this)->refs; }

// The voice leaves the mixer before the object is deleted, so the mixer no longer touches freed
// memory. The owner pointer is saved first because self is gone after delete, and releasing the
// owner last may in turn free the DirectSound object and its output.
ULONG IDirectSoundBuffer::Release() {
    SoundBufferObject* self = Object(this);
    ULONG left = --self->refs;
    if (left == 0) {
        Mixer::Get().RemoveBuffer(&self->voice);
        DirectSoundObject* owner = self->owner;
        delete self;
        owner->Release();
    }
    return left;
}

HRESULT IDirectSoundBuffer::GetStatus(LPDWORD status) {
    if (!status) return DSERR_INVALIDPARAM;
    Mixer& mixer = Mixer::Get();
    std::lock_guard<std::mutex> guard(mixer.lock);
    const BufferVoice& v = Object(this)->voice;
    *status = v.playing ? (DSBSTATUS_PLAYING | (v.looping ? DSBSTATUS_LOOPING : 0)) : 0;
    return DS_OK;
}

// Hands out pointers straight into the voice's data, and only one lock may be outstanding, until
// Unlock. A range running past the end wraps: with size 1000, offset 900 and 300 bytes, audio1
// gets 100 bytes at 900 and audio2 gets 200 bytes at the start. Without audio2 and bytes2, only
// the first part is given.
HRESULT IDirectSoundBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* audio1, LPDWORD bytes1, LPVOID* audio2,
                                 LPDWORD bytes2, DWORD flags) {
    if (!audio1 || !bytes1) return DSERR_INVALIDPARAM;
    *audio1 = nullptr;
    *bytes1 = 0;
    if (audio2) *audio2 = nullptr;
    if (bytes2) *bytes2 = 0;
    Mixer& mixer = Mixer::Get();
    std::lock_guard<std::mutex> guard(mixer.lock);
    BufferVoice& v = Object(this)->voice;
    const DWORD size = SizeOf(v);
    if (v.locked) return DSERR_INVALIDCALL;
    // The high 32 bits of position are the whole frame being played. Frame 10 at block align 4
    // gives a write offset of byte 40.
    if (flags & DSBLOCK_FROMWRITECURSOR) offset = static_cast<DWORD>(v.position >> 32) * v.blockAlign;
    if (flags & DSBLOCK_ENTIREBUFFER) {
        offset = 0;
        bytes = size;
    }
    // With DSBLOCK_ENTIREBUFFER, offset 0 and bytes == size always pass these checks.
    if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
    DWORD first = bytes <= size - offset ? bytes : size - offset;
    *audio1 = v.data.data() + offset;
    *bytes1 = first;
    if (first < bytes && audio2 && bytes2) {
        *audio2 = v.data.data();
        *bytes2 = bytes - first;
    }
    v.locked = true;
    return DS_OK;
}

// Data was written in place, so nothing is copied. The only checks are that audio1 and its length
// lie inside the data and that a second part, if given, starts at the buffer's beginning.
HRESULT IDirectSoundBuffer::Unlock(LPVOID audio1, DWORD bytes1, LPVOID audio2, DWORD bytes2) {
    Mixer& mixer = Mixer::Get();
    std::lock_guard<std::mutex> guard(mixer.lock);
    BufferVoice& v = Object(this)->voice;
    if (!v.locked) return DSERR_INVALIDCALL;
    BYTE* begin = v.data.data();
    BYTE* end = begin + v.data.size();
    BYTE* p1 = static_cast<BYTE*>(audio1);
    BYTE* p2 = static_cast<BYTE*>(audio2);
    if (!p1 || p1 < begin || bytes1 > static_cast<size_t>(end - p1)) return DSERR_INVALIDPARAM;
    if (p2 && (p2 != begin || bytes2 > v.data.size())) return DSERR_INVALIDPARAM;
    v.locked = false;
    return DS_OK;
}

// The data lives in ordinary memory held by the voice, so there is nothing to bring back and
// success is reported.
HRESULT IDirectSoundBuffer::Restore() { return DS_OK; }

// Both cursors are the same value: the play position rounded down to a whole frame and given in
// bytes.
HRESULT IDirectSoundBuffer::GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor) {
    Mixer& mixer = Mixer::Get();
    std::lock_guard<std::mutex> guard(mixer.lock);
    const BufferVoice& v = Object(this)->voice;
    DWORD position = static_cast<DWORD>(v.position >> 32) * v.blockAlign;
    if (playCursor) *playCursor = position;
    if (writeCursor) *writeCursor = position;
    return DS_OK;
}

// The byte offset is rounded down to its frame and stored as 32.32 fixed point with a zero
// fraction. Offset 1001 at block align 4 is frame 250, stored as 250 << 32.
HRESULT IDirectSoundBuffer::SetCurrentPosition(DWORD position) {
    Mixer& mixer = Mixer::Get();
    std::lock_guard<std::mutex> guard(mixer.lock);
    BufferVoice& v = Object(this)->voice;
    if (position >= SizeOf(v)) return DSERR_INVALIDPARAM;
    DWORD frame = position / v.blockAlign;
    if (frame >= v.frames) frame = 0;  // inside a last partial frame, which is never played
    v.position = static_cast<uint64_t>(frame) << 32;
    return DS_OK;
}

// A null format asks only for the size needed. Otherwise the caller's block must hold at least a
// WAVEFORMATEX.
HRESULT IDirectSoundBuffer::GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, LPDWORD sizeWritten) {
    const SoundBufferObject* self = Object(this);
    if (!format) {
        if (!sizeWritten) return DSERR_INVALIDPARAM;
        *sizeWritten = sizeof(WAVEFORMATEX);
        return DS_OK;
    }
    if (sizeAllocated < sizeof(WAVEFORMATEX)) return DSERR_INVALIDPARAM;
    *format = self->format;
    if (sizeWritten) *sizeWritten = sizeof(WAVEFORMATEX);
    return DS_OK;
}

// Needs DSBCAPS_CTRLVOLUME at creation. Volume and gains change together under the mixer's lock,
// so the mixer never sees them disagree.
HRESULT IDirectSoundBuffer::SetVolume(LONG volume) {
    SoundBufferObject* self = Object(this);
    if (!(self->flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    Mixer& mixer = Mixer::Get();
    std::lock_guard<std::mutex> guard(mixer.lock);
    self->voice.volume = volume;
    UpdateGains(self->voice);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetVolume(LPLONG volume) {
    SoundBufferObject* self = Object(this);
    if (!volume) return DSERR_INVALIDPARAM;
    if (!(self->flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    Mixer& mixer = Mixer::Get();
    std::lock_guard<std::mutex> guard(mixer.lock);
    *volume = self->voice.volume;
    return DS_OK;
}

// Needs DSBCAPS_CTRLPAN. The gains are recomputed under the lock just as in SetVolume.
HRESULT IDirectSoundBuffer::SetPan(LONG pan) {
    SoundBufferObject* self = Object(this);
    if (!(self->flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
    Mixer& mixer = Mixer::Get();
    std::lock_guard<std::mutex> guard(mixer.lock);
    self->voice.pan = pan;
    UpdateGains(self->voice);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetPan(LPLONG pan) {
    SoundBufferObject* self = Object(this);
    if (!pan) return DSERR_INVALIDPARAM;
    if (!(self->flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
    Mixer& mixer = Mixer::Get();
    std::lock_guard<std::mutex> guard(mixer.lock);
    *pan = self->voice.pan;
    return DS_OK;
}

// DSBFREQUENCY_ORIGINAL is accepted outside the range check and maps back to the format's rate.
// Any other value must lie within DSBFREQUENCY_MIN..MAX.
HRESULT IDirectSoundBuffer::SetFrequency(DWORD frequency) {
    SoundBufferObject* self = Object(this);
    if (!(self->flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
    if (frequency != DSBFREQUENCY_ORIGINAL && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
        return DSERR_INVALIDPARAM;
    Mixer& mixer = Mixer::Get();
    std::lock_guard<std::mutex> guard(mixer.lock);
    self->voice.frequency = frequency == DSBFREQUENCY_ORIGINAL ? self->voice.formatRate : frequency;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetFrequency(LPDWORD frequency) {
    SoundBufferObject* self = Object(this);
    if (!frequency) return DSERR_INVALIDPARAM;
    if (!(self->flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
    Mixer& mixer = Mixer::Get();
    std::lock_guard<std::mutex> guard(mixer.lock);
    *frequency = self->voice.frequency;
    return DS_OK;
}

// The reserved and priority arguments are ignored, and playback continues from the current
// position. Each call sets looping afresh from the flags, so a Play without DSBPLAY_LOOPING turns
// a looping buffer into a one-shot.
HRESULT IDirectSoundBuffer::Play(DWORD, DWORD, DWORD flags) {
    Mixer& mixer = Mixer::Get();
    std::lock_guard<std::mutex> guard(mixer.lock);
    BufferVoice& v = Object(this)->voice;
    v.playing = true;
    v.looping = (flags & DSBPLAY_LOOPING) != 0;
    return DS_OK;
}

// The position is kept, so the next Play resumes where this stopped.
HRESULT IDirectSoundBuffer::Stop() {
    Mixer& mixer = Mixer::Get();
    std::lock_guard<std::mutex> guard(mixer.lock);
    Object(this)->voice.playing = false;
    return DS_OK;
}
