// The software mixer: every playing sound buffer and the music stream, resampled to the output
// rate by linear interpolation, with volume and pan, summed in the audio output's callback.
#include <SDL.h>
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/dsound/MixerInternal.h"
#include "platform/win32/Window.h"

namespace dsound {

namespace {

// Frames decoded from the stream at a time.
constexpr int kStreamChunkFrames = 1152;
constexpr double kFractionScale = 4294967296.0;

bool AudioFailForced() {
    const char* value = std::getenv("BRIGHTMEADOW_AUDIO_FAIL");
    return value && std::strcmp(value, "1") == 0;
}

void AudioCallback(void*, Uint8* stream, int length) {
    Mixer::Get().Mix(reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float) * kOutputChannels));
}

// One sample of a buffer as a float in [-1, 1): 8-bit samples are unsigned around 128, 16-bit
// ones signed little-endian.
inline float BufferSample(const BufferVoice& v, DWORD frame, int channel) {
    const BYTE* p = v.data.data() + static_cast<size_t>(frame) * v.blockAlign;
    if (v.bitsPerSample == 8) return (static_cast<int>(p[channel]) - 128) * (1.0f / 128.0f);
    int16_t s =
        static_cast<int16_t>(static_cast<uint16_t>(p[2 * channel]) | (static_cast<uint16_t>(p[2 * channel + 1]) << 8));
    return s * (1.0f / 32768.0f);
}

void MixBuffer(BufferVoice& v, float* out, int count) {
    if (!v.playing || v.locked || v.frames == 0) return;
    const uint64_t step = (static_cast<uint64_t>(v.frequency) << 32) / kOutputRate;
    const uint64_t end = static_cast<uint64_t>(v.frames) << 32;
    const bool stereo = v.channels == 2;
    for (int i = 0; i < count; ++i) {
        DWORD frame = static_cast<DWORD>(v.position >> 32);
        float f = static_cast<float>((v.position & 0xFFFFFFFFu) / kFractionScale);
        // The frame after the last is the first again when looping; a sound played once holds
        // its last frame for the final fraction.
        DWORD after = frame + 1 < v.frames ? frame + 1 : (v.looping ? 0 : frame);
        float left = BufferSample(v, frame, 0) * (1.0f - f) + BufferSample(v, after, 0) * f;
        float right = stereo ? BufferSample(v, frame, 1) * (1.0f - f) + BufferSample(v, after, 1) * f : left;
        out[2 * i] += left * v.gainLeft;
        out[2 * i + 1] += right * v.gainRight;
        v.position += step;
        if (v.position >= end) {
            if (v.looping) {
                v.position %= end;
            } else {
                v.playing = false;
                v.position = 0;
                return;
            }
        }
    }
}

// The next frame of the stream's source into frame; false at its end. channels is the source's
// (fixed when it opened), asked once a mix rather than once a frame.
bool NextStreamFrame(StreamVoice& v, int channels, float* frame) {
    if (v.chunkUsed * channels >= v.chunk.size()) {
        v.chunk.resize(static_cast<size_t>(kStreamChunkFrames) * channels);
        int got = v.source->Read(v.chunk.data(), kStreamChunkFrames);
        if (got <= 0) {
            v.chunk.clear();
            v.chunkUsed = 0;
            return false;
        }
        v.chunk.resize(static_cast<size_t>(std::min(got, kStreamChunkFrames)) * channels);
        v.chunkUsed = 0;
    }
    const float* p = v.chunk.data() + v.chunkUsed * channels;
    frame[0] = p[0];
    frame[1] = channels == 2 ? p[1] : p[0];
    ++v.chunkUsed;
    return true;
}

// One output frame of the stream at i, and the source frames it steps over, a frame at a time:
// near the stream's end and where the chunk must be refilled.
void MixStreamFrame(StreamVoice& v, int channels, uint64_t step, float* out, int i) {
    float f = static_cast<float>(v.fraction / kFractionScale);
    const float* after = v.haveNext ? v.next : v.current;
    out[2 * i] += (v.current[0] * (1.0f - f) + after[0] * f) * v.gain;
    out[2 * i + 1] += (v.current[1] * (1.0f - f) + after[1] * f) * v.gain;
    uint64_t position = v.fraction + step;
    v.fraction = static_cast<uint32_t>(position & 0xFFFFFFFFu);
    for (uint64_t advance = position >> 32; advance > 0 && v.haveCurrent; --advance) {
        v.current[0] = v.next[0];
        v.current[1] = v.next[1];
        v.haveCurrent = v.haveNext;
        ++v.currentFrame;
        v.haveNext = v.haveCurrent && NextStreamFrame(v, channels, v.next);
    }
}

// The output frames from i on that step only over source frames the chunk already holds, while
// both frames either side are there: those frames (current, next and the chunk's) are laid out
// as stereo pairs in one row, and each output frame reads its two from there, with no test of
// the stream's state per frame. The samples are those MixStreamFrame gives, the same sums in the
// same order. Returns the output frames mixed; 0 when the next one needs MixStreamFrame.
int MixStreamRun(StreamVoice& v, int channels, uint64_t step, float* out, int i, int count) {
    if (!v.haveCurrent || !v.haveNext || (channels != 1 && channels != 2)) return 0;
    const size_t channelCount = static_cast<size_t>(channels);
    const size_t used = v.chunkUsed * channelCount;
    size_t held = used < v.chunk.size() ? (v.chunk.size() - used) / channelCount : 0;
    held = std::min(held, static_cast<size_t>(kStreamChunkFrames));
    // The output frames whose steps together stay within the held frames.
    const uint64_t room = ((static_cast<uint64_t>(held) + 1) << 32) - 1 - v.fraction;
    const uint64_t fit = room / step;
    const int frames = static_cast<int>(std::min<uint64_t>(fit, static_cast<uint64_t>(count - i)));
    if (frames <= 0) return 0;
    const uint64_t last = v.fraction + static_cast<uint64_t>(frames) * step;
    const size_t taken = static_cast<size_t>(last >> 32);  // source frames stepped over, <= held

    float row[(kStreamChunkFrames + 2) * 2];
    row[0] = v.current[0];
    row[1] = v.current[1];
    row[2] = v.next[0];
    row[3] = v.next[1];
    const float* from = v.chunk.data() + used;
    float* to = row + 4;
    if (taken == 0) {
        // Only the frames either side are read.
    } else if (channels == 2) {
        std::memcpy(to, from, taken * 2 * sizeof(float));
    } else {
        for (const float* end = from + taken; from != end; ++from, to += 2) {
            const float pair[2] = {*from, *from};
            std::memcpy(to, pair, sizeof pair);
        }
    }

    // The frames either side and the output frame are copied in and out whole: in the fuzzing
    // builds each address computed from another is checked, and a frame's four reads and two
    // writes cost more than the mixing.
    const float gain = v.gain;
    uint64_t position = v.fraction;
    for (float *o = out + 2 * static_cast<size_t>(i), *end = o + 2 * static_cast<size_t>(frames); o != end;
         o += 2, position += step) {
        float around[4], mixed[2];
        std::memcpy(around, row + 2 * static_cast<size_t>(position >> 32), sizeof around);
        std::memcpy(mixed, o, sizeof mixed);
        const float f = static_cast<float>(static_cast<uint32_t>(position) / kFractionScale);
        mixed[0] += (around[0] * (1.0f - f) + around[2] * f) * gain;
        mixed[1] += (around[1] * (1.0f - f) + around[3] * f) * gain;
        std::memcpy(o, mixed, sizeof mixed);
    }

    v.fraction = static_cast<uint32_t>(last & 0xFFFFFFFFu);
    v.current[0] = row[2 * taken];
    v.current[1] = row[2 * taken + 1];
    v.next[0] = row[2 * taken + 2];
    v.next[1] = row[2 * taken + 3];
    v.chunkUsed += taken;
    v.currentFrame += static_cast<int64_t>(taken);
    return frames;
}

// Mixes the stream; true when it reached its end during these frames.
bool MixStream(StreamVoice& v, float* out, int count) {
    if (!v.running || v.ended || !v.source) return false;
    const int rate = v.source->Rate();
    if (rate <= 0) return false;
    const uint64_t step = (static_cast<uint64_t>(rate) << 32) / kOutputRate;
    const int channels = v.source->Channels();
    for (int i = 0; i < count;) {
        if (!v.haveCurrent) {
            v.ended = true;
            return true;
        }
        const int run = MixStreamRun(v, channels, step, out, i, count);
        if (run > 0) {
            i += run;
            continue;
        }
        MixStreamFrame(v, channels, step, out, i);
        ++i;
    }
    if (!v.haveCurrent) {
        v.ended = true;
        return true;
    }
    return false;
}

struct Notification {
    HWND window;
    UINT message;
    LONG_PTR instance;
};

}  // namespace

float GainOfLevel(LONG level) {
    if (level <= DSBVOLUME_MIN) return 0.0f;
    if (level >= 0) return 1.0f;
    return static_cast<float>(std::pow(10.0, level / 2000.0));
}

Mixer& Mixer::Get() {
    static Mixer* mixer = new Mixer();  // never destroyed: the audio thread may outlive static teardown
    return *mixer;
}

void Mixer::AddBuffer(BufferVoice* voice) {
    std::lock_guard<std::mutex> guard(lock);
    buffers.push_back(voice);
}

void Mixer::RemoveBuffer(BufferVoice* voice) {
    std::lock_guard<std::mutex> guard(lock);
    buffers.erase(std::remove(buffers.begin(), buffers.end(), voice), buffers.end());
}

void Mixer::AddStream(StreamVoice* voice) {
    std::lock_guard<std::mutex> guard(lock);
    streams.push_back(voice);
}

void Mixer::RemoveStream(StreamVoice* voice) {
    std::lock_guard<std::mutex> guard(lock);
    streams.erase(std::remove(streams.begin(), streams.end(), voice), streams.end());
}

namespace {

bool PathExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Whether any sound server or sound card is there for SDL's real drivers to open. Without one,
// trying them only fills standard error with the sound library's complaints.
bool AudioOutputPresent() {
    if (std::getenv("PULSE_SERVER")) return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        const std::string dir(runtime);
        if (PathExists(dir + "/pulse/native") || PathExists(dir + "/pipewire-0")) return true;
    }
    if (PathExists("/run/pulse/native") || PathExists("/var/run/pulse/native")) return true;
    DIR* cards = opendir("/dev/snd");
    if (!cards) return false;
    bool found = false;
    while (dirent* entry = readdir(cards)) {
        if (std::strncmp(entry->d_name, "pcmC", 4) == 0) {
            found = true;
            break;
        }
    }
    closedir(cards);
    return found;
}

// SDL's silent driver where nothing can play; a driver the user named is left alone.
void ChooseAudioDriver() {
    const char* named = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    if (named && *named) return;
    if (!AudioOutputPresent()) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
}

}  // namespace

bool Mixer::AcquireOutput() {
    if (AudioFailForced()) return false;
    std::lock_guard<std::mutex> guard(m_outputLock);
    if (m_users == 0 && !deviceless) {
        ChooseAudioDriver();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec want;
        SDL_zero(want);
        want.freq = kOutputRate;
        want.format = AUDIO_F32SYS;
        want.channels = kOutputChannels;
        want.samples = 1024;
        want.callback = AudioCallback;
        SDL_AudioSpec have;
        // No changes allowed: SDL converts our format to whatever the device takes.
        SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        m_device = device;
        m_open = true;
        SDL_PauseAudioDevice(device, 0);
    }
    ++m_users;
    return true;
}

void Mixer::ReleaseOutput() {
    std::lock_guard<std::mutex> guard(m_outputLock);
    if (m_users <= 0) return;
    if (--m_users > 0 || !m_open) return;
    // Closing waits for the callback to finish, which takes the mixer's lock: never called under it.
    SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_device = 0;
    m_open = false;
}

bool Mixer::OutputOpen() {
    std::lock_guard<std::mutex> guard(m_outputLock);
    return m_open;
}

void Mixer::Mix(float* out, int count) {
    if (count <= 0) return;
    // Silence is all zero bits; one clearing of the block rather than a store a sample.
    std::memset(out, 0, static_cast<size_t>(count) * kOutputChannels * sizeof(float));
    std::vector<Notification> posts;
    {
        std::lock_guard<std::mutex> guard(lock);
        for (BufferVoice* v : buffers) MixBuffer(*v, out, count);
        for (StreamVoice* v : streams) {
            if (!MixStream(*v, out, count)) continue;
            v->events.push_back({EC_COMPLETE, S_OK, 0});
            if (v->notifyWindow) posts.push_back({v->notifyWindow, v->notifyMessage, v->notifyInstance});
        }
        if (!posts.empty()) eventQueued.notify_all();
    }
    // As std::clamp does (a NaN stays), written out: this runs for every sample of the output,
    // a frame (both channels) a turn.
    auto clamp = [](float& sample) {
        if (sample < -1.0f) {
            sample = -1.0f;
        } else if (1.0f < sample) {
            sample = 1.0f;
        }
    };
    for (float* p = out, *end = out + static_cast<size_t>(count) * kOutputChannels; p < end; p += 2) {
        float frame[2];
        std::memcpy(frame, p, sizeof frame);
        clamp(frame[0]);
        clamp(frame[1]);
        std::memcpy(p, frame, sizeof frame);
    }
    // Posted outside the lock: the window layer takes locks of its own.
    for (const Notification& n : posts) PostMessageA(n.window, n.message, 0, n.instance);
}

bool Mixer::SeekStream(StreamVoice& v, int64_t frame) {
    v.chunk.clear();
    v.chunkUsed = 0;
    v.fraction = 0;
    v.ended = false;
    v.haveCurrent = v.haveNext = false;
    v.currentFrame = 0;
    if (!v.source) return true;
    if (frame < 0) frame = 0;
    int64_t length = v.source->Length();
    if (length >= 0 && frame > length) frame = length;
    if (!v.source->Seek(frame)) {
        v.ended = true;  // nothing to play from here; no completion either
        return false;
    }
    v.currentFrame = frame;
    const int channels = v.source->Channels();
    v.haveCurrent = NextStreamFrame(v, channels, v.current);
    v.haveNext = v.haveCurrent && NextStreamFrame(v, channels, v.next);
    return true;
}

void SetDevicelessForTesting(bool deviceless) { Mixer::Get().deviceless = deviceless; }

void MixForTesting(float* out, int count) { Mixer::Get().Mix(out, count); }

void SetStreamSourceOpenerForTesting(StreamSourceOpener opener) {
    Mixer& mixer = Mixer::Get();
    std::lock_guard<std::mutex> guard(mixer.lock);
    mixer.opener = std::move(opener);
}

bool OutputOpenForTesting() { return Mixer::Get().OutputOpen(); }

}  // namespace dsound
