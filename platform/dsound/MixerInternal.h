// The software mixer under the sound buffers and the music graph: the state it mixes, the audio
// output it feeds, and the seams the tests drive it through without an audio device.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dsound/DShow.h"
#include "platform/dsound/DSound.h"
#include "platform/win32/Types.h"

namespace dsound {

// The output: 44100 frames per second, two channels (left, right) of float samples.
constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;

// Hundredths of a decibel (0 to -10000) as a gain: 10^(level / 2000), and exactly 0 at -10000.
float GainOfLevel(LONG level);

// One sound buffer as the mixer sees it. Owned by its buffer object; every field is guarded by
// the mixer's lock.
struct BufferVoice {
    std::vector<BYTE> data;
    WORD channels = 1;
    WORD bitsPerSample = 8;
    WORD blockAlign = 1;
    DWORD formatRate = 22050;
    DWORD frames = 0;         // whole frames in data
    DWORD frequency = 22050;  // playback rate
    LONG volume = 0;
    LONG pan = 0;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    uint64_t position = 0;  // in frames, 32.32 fixed point
    bool playing = false;
    bool looping = false;
    bool locked = false;  // the game is writing: not mixed meanwhile
};

// Decoded PCM for the music stream: the file's frames at its own rate, 1 or 2 channels.
class StreamSource {
public:
    virtual ~StreamSource() = default;
    virtual int Rate() const = 0;
    virtual int Channels() const = 0;
    // Up to count frames, interleaved, samples in [-1, 1]; 0 at the end of the file.
    virtual int Read(float* out, int count) = 0;
    // To the frame counted from the start; false when the source cannot get there.
    virtual bool Seek(int64_t frame) = 0;
    // The frames in the file, -1 when not known.
    virtual int64_t Length() = 0;
};

// Opens a source for a native path; null with the RenderFile result when it cannot.
typedef std::function<std::unique_ptr<StreamSource>(const std::string& path, HRESULT* result)> StreamSourceOpener;
// The libmpg123 decoder over the whole file read into memory.
std::unique_ptr<StreamSource> OpenMp3Source(const std::string& path, HRESULT* result);

struct GraphEvent {
    LONG code;
    LONG_PTR param1;
    LONG_PTR param2;
};

// The music graph as the mixer sees it: the source, its playing state, the resampler between the
// file's rate and the output, and the event queue with the window its events are posted to.
// Owned by the graph object; guarded by the mixer's lock.
struct StreamVoice {
    std::unique_ptr<StreamSource> source;
    bool running = false;
    bool ended = false;
    LONG volume = 0;
    float gain = 1.0f;
    // Resampler: the frames either side of the output position and the fraction between them.
    float current[2] = {0, 0};
    float next[2] = {0, 0};
    bool haveCurrent = false;
    bool haveNext = false;
    int64_t currentFrame = 0;  // the source frame in current
    uint32_t fraction = 0;     // 0.32 fixed point
    std::vector<float> chunk;  // decoded and not yet used
    size_t chunkUsed = 0;      // frames of chunk used
    // Events.
    std::deque<GraphEvent> events;
    HWND notifyWindow = nullptr;
    UINT notifyMessage = 0;
    LONG_PTR notifyInstance = 0;
};

class Mixer {
public:
    static Mixer& Get();

    // Guards every voice and the event queues; the audio callback mixes under it.
    std::mutex lock;
    // Signalled whenever an event is queued on any graph.
    std::condition_variable eventQueued;

    // Voices are registered by their owners for their whole lifetime.
    void AddBuffer(BufferVoice* voice);
    void RemoveBuffer(BufferVoice* voice);
    void AddStream(StreamVoice* voice);
    void RemoveStream(StreamVoice* voice);

    // The audio output, shared by every DirectSound object and every graph that has a file: opened
    // by the first user, closed after the last. False when it cannot be opened (then the user does
    // not count) or BRIGHTMEADOW_AUDIO_FAIL is 1. Not to be called under the lock.
    bool AcquireOutput();
    void ReleaseOutput();
    bool OutputOpen();

    // Mixes count output frames into out (interleaved, overwritten), advancing every voice, and
    // posts the notify messages of the graphs that reached their end.
    void Mix(float* out, int count);

    // Moves a stream to a source frame (kept within the file) and refills its resampler; false,
    // with the stream silent, when the source cannot seek. Under the lock.
    static bool SeekStream(StreamVoice& voice, int64_t frame);

    std::vector<BufferVoice*> buffers;
    std::vector<StreamVoice*> streams;

    StreamSourceOpener opener;  // null: OpenMp3Source
    bool deviceless = false;

private:
    Mixer() = default;
    std::mutex m_outputLock;
    int m_users = 0;
    bool m_open = false;
    UINT m_device = 0;
};

// ---------------------------------------------------------------------------------------------
// Test seams.

// true: the output is not opened at all (acquiring it still succeeds, unless the failure is
// forced), so nothing mixes but MixForTesting. Set before the first DirectSoundCreate.
void SetDevicelessForTesting(bool deviceless);
// Mixes as the audio callback would; count output frames into out (2 x count floats).
void MixForTesting(float* out, int count);
// Replaces the MP3 decoder of RenderFile (null: back to libmpg123).
void SetStreamSourceOpenerForTesting(StreamSourceOpener opener);
// What the MP3 decoder was held to while it opened a file: whether the tags at the file's start
// were stepped over unread, and how many bytes past damage it looked for the next frame (-1: the
// decoder was not made). *result gets what RenderFile would have returned.
struct Mp3DecoderBounds {
    bool skipsTags = false;
    long resyncBytes = -1;
};
Mp3DecoderBounds Mp3DecoderBoundsForTesting(const std::string& path, HRESULT* result);
// Whether the audio output is open now.
bool OutputOpenForTesting();

}  // namespace dsound
