// The sound layer without an audio device: the mixer's output for sound buffers and the music
// stream checked sample by sample, the RIFF reading of wave files, and the music graph's events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/dsound/DShow.h"
#include "platform/dsound/DSound.h"
#include "platform/dsound/MixerInternal.h"
#include "platform/dsound/Mmio.h"
#include "platform/win32/Window.h"
#include "tests/support/TestEnv.h"

namespace {

// Run directly (not by ctest) the tests still stay off any display and sound card.
const bool kHeadless = (setenv("SDL_VIDEODRIVER", "dummy", 0), setenv("SDL_AUDIODRIVER", "dummy", 0), true);

constexpr float kTolerance = 1e-4f;

// Builds a PCM format whose block size and byte rate follow from the other three fields. For
// example, 2 channels of 16 bits at 22050 Hz give nBlockAlign 4 and nAvgBytesPerSec 88200. Cases
// that need an inconsistent format patch a copy afterwards, as the "block size" case does.
WAVEFORMATEX Format(WORD channels, DWORD rate, WORD bits) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

// Lays each sample down little-endian. The cast to uint16_t keeps the two's-complement bit
// pattern, so -8192 (0xE000) becomes the bytes 0x00, 0xE0.
std::vector<BYTE> Pcm16(std::initializer_list<int16_t> samples) {
    std::vector<BYTE> out;
    for (int16_t s : samples) {
        out.push_back(static_cast<BYTE>(static_cast<uint16_t>(s) & 0xFF));
        out.push_back(static_cast<BYTE>(static_cast<uint16_t>(s) >> 8));
    }
    return out;
}

// The output is interleaved stereo, two floats a frame. It is pre-filled with 99 so a frame the
// mixer fails to write shows up as 99 rather than as a plausible silence of 0.
std::vector<float> Mix(int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2, 99.0f);
    dsound::MixForTesting(out.data(), frames);
    return out;
}

// Only the first expected.size() frames are compared, and any further mixed frames are ignored. A
// failed ASSERT_GE returns from this helper only, not from the calling test.
void ExpectFrames(const std::vector<float>& out, const std::vector<std::pair<float, float>>& expected,
                  const char* what) {
    ASSERT_GE(out.size(), expected.size() * 2) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(out[2 * i], expected[i].first, kTolerance) << what << ": left of frame " << i;
        EXPECT_NEAR(out[2 * i + 1], expected[i].second, kTolerance) << what << ": right of frame " << i;
    }
}

// Asking for the frequency, pan and volume controls is what lets the setters succeed. The bare
// buffer in ControlsOutOfRangeOrNotAskedForAreRefused leaves them out and gets
// DSERR_CONTROLUNAVAIL.
constexpr DWORD kAllControls =
    DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS;

// The DirectSound object on the mixer without a device; buffers are made filled as the game
// fills them (Lock, copy, Unlock).
class SoundBufferTest : public ::testing::Test {
protected:
    // Deviceless mode is set before DirectSoundCreate, so no output is opened. The mixer then runs
    // only when a test calls Mix.
    void SetUp() override {
        dsound::SetDevicelessForTesting(true);
        ASSERT_EQ(DirectSoundCreate(nullptr, &m_ds, nullptr), DS_OK);
        ASSERT_EQ(m_ds->SetCooperativeLevel(nullptr, DSSCL_EXCLUSIVE), DS_OK);
    }
    void TearDown() override {
        // Each Release must return 0, which proves the test held the only reference. Buffers go
        // before the DirectSound object that made them.
        for (IDirectSoundBuffer* b : m_buffers) EXPECT_EQ(b->Release(), 0u);
        if (m_ds) {
            EXPECT_EQ(m_ds->Release(), 0u);
        }
    }

    // Creates a buffer exactly as large as the data and fills it through one Lock/Unlock. Because
    // the lock starts at 0 and covers the whole buffer, it comes back as a single span with no
    // wrapped second part. The buffer is recorded for TearDown before it is locked, so it is
    // released even if the fill checks fail. Callers ASSERT on a nullptr result.
    IDirectSoundBuffer* Make(const WAVEFORMATEX& format, const std::vector<BYTE>& data, DWORD flags = kAllControls) {
        // lpwfxFormat takes a non-const pointer, so the description points at this local copy.
        WAVEFORMATEX f = format;
        DSBUFFERDESC desc{};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = flags;
        desc.dwBufferBytes = static_cast<DWORD>(data.size());
        desc.lpwfxFormat = &f;
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(m_ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
        if (!b) return nullptr;
        m_buffers.push_back(b);
        LPVOID p1 = nullptr, p2 = nullptr;
        DWORD n1 = 0, n2 = 0;
        EXPECT_EQ(b->Lock(0, desc.dwBufferBytes, &p1, &n1, &p2, &n2, 0), DS_OK);
        EXPECT_EQ(n1, desc.dwBufferBytes);
        EXPECT_EQ(n2, 0u);
        std::memcpy(p1, data.data(), n1);
        EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
        return b;
    }

    // The starting value 0xDEAD makes a GetStatus that reports DS_OK without writing anything show
    // up as a mismatch instead of as 0.
    static DWORD Status(IDirectSoundBuffer* b) {
        DWORD status = 0xDEAD;
        EXPECT_EQ(b->GetStatus(&status), DS_OK);
        return status;
    }

    IDirectSound* m_ds = nullptr;
    std::vector<IDirectSoundBuffer*> m_buffers;
};

TEST_F(SoundBufferTest, TwoBuffersMixWithTheirVolumePanAndRate) {
    // A: 16-bit mono at the output rate, volume -600 (gain 10^-0.3 = 0.501187).
    IDirectSoundBuffer* a = Make(Format(1, 44100, 16), Pcm16({16384, -8192, 0, 32767}));
    // B: 8-bit stereo made at 11025 and played at 22050 (half a frame per output frame), panned
    // right by 2000 (left gain 0.1). Its second frame's left is the unsigned centre 128.
    IDirectSoundBuffer* b = Make(Format(2, 11025, 8), {192, 64, 128, 255});
    // Gains come from 10^(level/2000). Volume -600 gives 0.501187 on both sides of A. Pan +2000
    // leaves B's right at 1 and cuts its left to 0.1. B at 22050 steps half a source frame per
    // 44100 output frame.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->SetVolume(-600), DS_OK);
    EXPECT_EQ(b->SetPan(2000), DS_OK);
    EXPECT_EQ(b->SetFrequency(22050), DS_OK);
    DWORD frequency = 0;
    EXPECT_EQ(b->GetFrequency(&frequency), DS_OK);
    EXPECT_EQ(frequency, 22050u);
    for (IDirectSoundBuffer* p : {a, b}) {
        EXPECT_EQ(p->SetCurrentPosition(0), DS_OK);
        EXPECT_EQ(p->Play(0, 0, 0), DS_OK);
        EXPECT_EQ(Status(p), static_cast<DWORD>(DSBSTATUS_PLAYING));
    }

    // Frame 3 sums A's 0.501172 with B's held 0.992188 on the right, giving 1.49, which is clipped
    // to 1.0. Frames 4 and 5 come after both non-looping buffers have ended.
    std::vector<float> out = Mix(6);
    // A: 0.5, -0.25, 0, 0.999969 times 0.501187. B left: 0.5, 0.25 (between frames), 0, 0 (the
    // last frame held) times 0.1; B right: -0.5, 0.246094, 0.992188, 0.992188. The sum of the
    // last right sample passes full scale and is clipped.
    ExpectFrames(out,
                 {{0.300594f, -0.249406f},
                  {-0.100297f, 0.120797f},
                  {0.0f, 0.992188f},
                  {0.501172f, 1.0f},
                  {0.0f, 0.0f},
                  {0.0f, 0.0f}},
                 "two buffers");
    // A status of 0 means neither the playing nor the looping flag is set, so a one-shot buffer
    // clears itself at its end.
    EXPECT_EQ(Status(a), 0u) << "a sound played once stops at its end";
    EXPECT_EQ(Status(b), 0u);

    // Played again from the start after its end, it sounds the same.
    EXPECT_EQ(a->SetCurrentPosition(0), DS_OK);
    EXPECT_EQ(a->Play(0, 0, 0), DS_OK);
    // Only A is replayed: 16384/32768 × 0.501187 = 0.250594 on each side, with nothing added by B.
    ExpectFrames(Mix(1), {{0.250594f, 0.250594f}}, "replayed");
    EXPECT_EQ(a->Stop(), DS_OK);
}

TEST_F(SoundBufferTest, LoopingBufferWrapsAcrossItsEnd) {
    // 0.25, 0.5, -0.25, 0 played at three quarters of a frame per output frame: the frame after the
    // last is the first again.
    IDirectSoundBuffer* b = Make(Format(1, 44100, 16), Pcm16({8192, 16384, -8192, 0}));
    ASSERT_TRUE(b);
    // 33075/44100 = 0.75 source frames per output frame.
    EXPECT_EQ(b->SetFrequency(33075), DS_OK);
    EXPECT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Traced values. Position 0.75 gives 0.25×0.25 + 0.5×0.75 = 0.4375. Position 3.75 mixes the
    // last frame (0) with frame 0 (0.25) to get 0.1875, because a looping buffer's next frame
    // after its end is its first. Position 6 wraps to frame 2, giving -0.25.
    const float expected[] = {0.25f, 0.4375f, 0.125f, -0.1875f, 0.0f, 0.1875f, 0.375f, 0.3125f, -0.25f};
    std::vector<float> out = Mix(9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(out[2 * i], expected[i], kTolerance) << "frame " << i;
        EXPECT_NEAR(out[2 * i + 1], expected[i], kTolerance) << "frame " << i;
    }
    EXPECT_EQ(Status(b), static_cast<DWORD>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    // Thousands of turns later it still plays; stopped, it is silent and keeps its place.
    Mix(44100);
    EXPECT_EQ(Status(b), static_cast<DWORD>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    EXPECT_EQ(b->Stop(), DS_OK);
    EXPECT_EQ(Status(b), 0u);
    ExpectFrames(Mix(2), {{0, 0}, {0, 0}}, "stopped");
    // Back at the original rate, from the start.
    EXPECT_EQ(b->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
    EXPECT_EQ(b->SetCurrentPosition(0), DS_OK);
    EXPECT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    ExpectFrames(Mix(5), {{0.25f, 0.25f}, {0.5f, 0.5f}, {-0.25f, -0.25f}, {0, 0}, {0.25f, 0.25f}}, "original rate");
}

TEST_F(SoundBufferTest, VolumeAndPanGains) {
    struct Case {
        LONG volume, pan;
        float left, right;  // gains
    };
    // Volume and pan both use 10^(level/2000), and pan attenuates only the opposite side. For
    // example, -4080 gives 10^-2.04 = 0.009120, and pan -1000 with volume -1000 gives 0.316228 on
    // the left and 0.316228 × 0.316228 = 0.1 on the right. Level -10000 and the full pans are
    // exact zeros rather than 10^-5.
    const Case cases[] = {
        {0, 0, 1.0f, 1.0f},
        {-2000, 0, 0.1f, 0.1f},
        {-4080, 0, 0.009120f, 0.009120f},  // the quietest slider setting
        {-10000, 0, 0.0f, 0.0f},           // silent, not merely quiet
        {0, -2000, 1.0f, 0.1f},
        {0, 4000, 0.01f, 1.0f},
        {0, DSBPAN_RIGHT, 0.0f, 1.0f},
        {0, DSBPAN_LEFT, 1.0f, 0.0f},
        {-1000, -1000, 0.316228f, 0.1f},
    };
    // Every sample is 16384, i.e. 0.5, so each case's output is simply 0.5 times its two gains.
    IDirectSoundBuffer* b = Make(Format(1, 44100, 16), Pcm16({16384, 16384, 16384, 16384}));
    ASSERT_TRUE(b);
    for (const Case& c : cases) {
        EXPECT_EQ(b->SetVolume(c.volume), DS_OK);
        EXPECT_EQ(b->SetPan(c.pan), DS_OK);
        // Each case rewinds and replays, because the one-shot buffer stops after its four frames.
        EXPECT_EQ(b->SetCurrentPosition(0), DS_OK);
        EXPECT_EQ(b->Play(0, 0, 0), DS_OK);
        std::string what = "volume " + std::to_string(c.volume) + " pan " + std::to_string(c.pan);
        ExpectFrames(Mix(1), {{0.5f * c.left, 0.5f * c.right}}, what.c_str());
        LONG volume = 1, pan = 1;
        EXPECT_EQ(b->GetVolume(&volume), DS_OK);
        EXPECT_EQ(b->GetPan(&pan), DS_OK);
        EXPECT_EQ(volume, c.volume);
        EXPECT_EQ(pan, c.pan);
    }
    EXPECT_EQ(b->Stop(), DS_OK);
}

TEST_F(SoundBufferTest, ControlsOutOfRangeOrNotAskedForAreRefused) {
    IDirectSoundBuffer* b = Make(Format(1, 22050, 8), std::vector<BYTE>(64, 128));
    IDirectSoundBuffer* bare = Make(Format(1, 22050, 8), std::vector<BYTE>(64, 128), DSBCAPS_LOCSOFTWARE);
    ASSERT_TRUE(b && bare);
    // Volume must lie in -10000..0 and pan in -10000..10000. 99 is below the lowest frequency
    // accepted. A position equal to the 64-byte size is already past the last byte.
    EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetPan(10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetPan(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetFrequency(99), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetFrequency(DSBFREQUENCY_MAX + 1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetCurrentPosition(64), DSERR_INVALIDPARAM);
    // Without the control flags, even in-range values are refused.
    EXPECT_EQ(bare->SetVolume(-100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(bare->SetPan(100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(bare->SetFrequency(11025), DSERR_CONTROLUNAVAIL);
    LONG volume = 7;
    EXPECT_EQ(b->GetVolume(&volume), DS_OK);
    // The volume was never successfully changed, so it still reads as the default 0.
    EXPECT_EQ(volume, 0) << "a refused change leaves the volume";
}

TEST_F(SoundBufferTest, CreateSoundBufferChecksFormatAndSize) {
    struct Case {
        const char* what;
        WAVEFORMATEX format;
        DWORD bytes;
        DWORD descSize;
        HRESULT result;
    };
    // Tag 2 is not WAVE_FORMAT_PCM, so the format is rejected as compressed.
    WAVEFORMATEX adpcm = Format(1, 22050, 8);
    adpcm.wFormatTag = 2;
    WAVEFORMATEX wrongBlock = Format(2, 22050, 16);
    // Two channels of 16 bits need a block of 4 bytes, so 2 is inconsistent.
    wrongBlock.nBlockAlign = 2;
    const Case cases[] = {
        {"16-bit stereo", Format(2, 48000, 16), 4096, sizeof(DSBUFFERDESC), DS_OK},
        {"silent slot", Format(1, 22050, 8), 12400, sizeof(DSBUFFERDESC), DS_OK},
        {"compressed", adpcm, 4096, sizeof(DSBUFFERDESC), DSERR_BADFORMAT},
        {"three channels", Format(3, 22050, 8), 4096, sizeof(DSBUFFERDESC), DSERR_BADFORMAT},
        {"24 bits", Format(1, 22050, 24), 4096, sizeof(DSBUFFERDESC), DSERR_BADFORMAT},
        {"block size", wrongBlock, 4096, sizeof(DSBUFFERDESC), DSERR_BADFORMAT},
        {"rate 50", Format(1, 50, 8), 4096, sizeof(DSBUFFERDESC), DSERR_BADFORMAT},
        {"empty", Format(1, 22050, 8), 0, sizeof(DSBUFFERDESC), DSERR_INVALIDPARAM},
        {"too big", Format(1, 22050, 8), DSBSIZE_MAX + 1, sizeof(DSBUFFERDESC), DSERR_INVALIDPARAM},
        {"description size", Format(1, 22050, 8), 4096, 12, DSERR_INVALIDPARAM},
    };
    for (const Case& c : cases) {
        WAVEFORMATEX f = c.format;
        DSBUFFERDESC desc{};
        desc.dwSize = c.descSize;
        desc.dwFlags = kAllControls;
        desc.dwBufferBytes = c.bytes;
        desc.lpwfxFormat = &f;
        // The out-pointer starts non-null so the test can see that every failed creation writes
        // nullptr into it.
        IDirectSoundBuffer* b = reinterpret_cast<IDirectSoundBuffer*>(1);
        EXPECT_EQ(m_ds->CreateSoundBuffer(&desc, &b, nullptr), c.result) << c.what;
        if (c.result == DS_OK) {
            ASSERT_NE(b, nullptr);
            m_buffers.push_back(b);
        } else {
            EXPECT_EQ(b, nullptr) << c.what;
        }
    }
}

// The buffer is 8 bytes (four 16-bit samples). Lock(6, 4) therefore yields 2 bytes at its end plus
// 2 wrapped to its start.
TEST_F(SoundBufferTest, LockWrapsAndALockedBufferIsNotMixed) {
    IDirectSoundBuffer* b = Make(Format(1, 44100, 16), Pcm16({100, 200, 300, 400}));
    ASSERT_TRUE(b);
    LPVOID p1 = nullptr, p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    ASSERT_EQ(b->Lock(6, 4, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 2u);
    EXPECT_EQ(n2, 2u);
    std::memcpy(p1, Pcm16({16384}).data(), 2);   // the last sample
    std::memcpy(p2, Pcm16({-16384}).data(), 2);  // the first
    LPVOID again = nullptr;
    DWORD againBytes = 0;
    // A second Lock while the first is open is refused.
    EXPECT_EQ(b->Lock(0, 2, &again, &againBytes, nullptr, nullptr, 0), DSERR_INVALIDCALL) << "locked twice";
    EXPECT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // The buffer plays while it is locked, yet the mixer contributes nothing for it.
    ExpectFrames(Mix(1), {{0, 0}}, "locked");
    EXPECT_EQ(b->Unlock(p1, 2, p2, 2), DS_OK);
    // Moving to byte 6 plays the sample written through p1 (0.5), then loops to the one written
    // through p2 (-0.5). This is independent of where the locked mix left the play point.
    EXPECT_EQ(b->SetCurrentPosition(6), DS_OK);
    ExpectFrames(Mix(2), {{0.5f, 0.5f}, {-0.5f, -0.5f}}, "after the wrapped lock");
    EXPECT_EQ(b->Stop(), DS_OK);
    // Offset 8 equals the size and 9 bytes exceed it, so both locks are out of range.
    EXPECT_EQ(b->Lock(8, 1, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Lock(0, 9, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DSERR_INVALIDCALL) << "not locked";
    EXPECT_EQ(b->Restore(), DS_OK);
}

// The real output on SDL's dummy driver, and its forced failure.
TEST(DirectSoundDevice, OpensTheOutputAndFailsWhenToldTo) {
    // With deviceless mode off, DirectSoundCreate opens a real output through SDL. The headless
    // setting at the top points SDL at its dummy audio driver.
    dsound::SetDevicelessForTesting(false);
    IDirectSound* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    EXPECT_TRUE(dsound::OutputOpenForTesting());
    IDirectSound* second = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &second, nullptr), DS_OK);
    EXPECT_EQ(second->Release(), 0u);
    // The two objects share one output, and it closes only when the last of them is released.
    EXPECT_TRUE(dsound::OutputOpenForTesting()) << "still used by the first";
    EXPECT_EQ(ds->Release(), 0u);
    EXPECT_FALSE(dsound::OutputOpenForTesting());

    // The failure variable forces creation to fail with DSERR_NODRIVER, write nullptr out and
    // leave no output open.
    setenv("BRIGHTMEADOW_AUDIO_FAIL", "1", 1);
    ds = reinterpret_cast<IDirectSound*>(1);
    EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(ds, nullptr);
    EXPECT_FALSE(dsound::OutputOpenForTesting());
    unsetenv("BRIGHTMEADOW_AUDIO_FAIL");
    // Deviceless mode is restored for the tests that follow in the same process.
    dsound::SetDevicelessForTesting(true);
}

// ---------------------------------------------------------------------------------------------
// RIFF WAVE files as the wave loader reads them.

void Put32(std::string& s, DWORD v) {
    // Little-endian, lowest byte first, as RIFF stores its sizes.
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& s, WORD v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
// The stated size may differ from the body, so cases can cut a chunk short or claim too much. An
// odd body gets one pad byte that is not counted in the size. For example, "INFOabc" states 7 and
// occupies 8 bytes after the header.
std::string Chunk(const char* id, const std::string& body, DWORD statedSize) {
    std::string s(id, 4);
    Put32(s, statedSize);
    s += body;
    if (body.size() & 1) s += '\0';
    return s;
}
std::string Chunk(const char* id, const std::string& body) { return Chunk(id, body, static_cast<DWORD>(body.size())); }
// Writes a PCM fmt body of 16 bytes, or 18 bytes with a zero cbSize. For 2 channels, 16 bits and
// 22050 Hz this gives 88200 bytes a second and a block of 4.
std::string FmtBody(WORD tag, WORD channels, DWORD rate, WORD bits, bool withExtraSize) {
    std::string s;
    Put16(s, tag);
    Put16(s, channels);
    Put32(s, rate);
    Put32(s, rate * channels * bits / 8);
    Put16(s, static_cast<WORD>(channels * bits / 8));
    Put16(s, bits);
    if (withExtraSize) Put16(s, 0);
    return s;
}
// The RIFF size covers the "WAVE" form type plus every chunk inside.
std::string Riff(const std::string& inside) { return Chunk("RIFF", "WAVE" + inside); }

struct WaveRead {
    // The steps used are 1 open, 2 RIFF, 3 fmt, 4 format read, 6 ascend and 7 data.
    int failedStep = 0;  // 0: read through; else the step of the loader that failed
    WAVEFORMATEX format{};
    DWORD dataSize = 0;
    // The value -2 is left when no data read happened, which keeps it apart from mmioRead's -1 for
    // an error and 0 for the end.
    LONG dataRead = -2;
    std::string data;
};

// The loader's steps: RIFF "WAVE", "fmt ", 18 bytes, ascend, "data", read the whole chunk.
WaveRead ReadWave(const char* path) {
    WaveRead r;
    HMMIO h = mmioOpenA(path, nullptr, MMIO_READ | MMIO_ALLOCBUF);
    if (!h) {
        r.failedStep = 1;
        return r;
    }
    MMCKINFO parent{}, child{};
    parent.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    child.ckid = mmioFOURCC('f', 'm', 't', ' ');
    // MMIO_FINDRIFF matches only a RIFF chunk whose form type is WAVE. "RIFX" and "AVI " both fail
    // here.
    if (mmioDescend(h, &parent, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR)
        r.failedStep = 2;
    else if (mmioDescend(h, &child, &parent, MMIO_FINDCHUNK) != MMSYSERR_NOERROR)
        r.failedStep = 3;
    else if (mmioRead(h, reinterpret_cast<HPSTR>(&r.format), sizeof(WAVEFORMATEX)) != sizeof(WAVEFORMATEX))
        r.failedStep = 4;
    else if (mmioAscend(h, &child, 0) != MMSYSERR_NOERROR)
        r.failedStep = 6;
    else {
        child.ckid = mmioFOURCC('d', 'a', 't', 'a');
        if (mmioDescend(h, &child, &parent, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) {
            r.failedStep = 7;
        } else {
            r.dataSize = child.cksize;
            // The buffer is at most 64 KiB. For the truncated case, cksize 1000 gives a 1000-byte
            // buffer, of which only the 6 bytes actually present are read.
            std::vector<char> buffer(std::min<DWORD>(child.cksize, 1 << 16));
            r.dataRead = mmioRead(h, buffer.data(), static_cast<LONG>(buffer.size()));
            if (r.dataRead > 0) r.data.assign(buffer.data(), static_cast<size_t>(r.dataRead));
        }
    }
    // The handle is closed after failures too, since it opened.
    EXPECT_EQ(mmioClose(h, 0), MMSYSERR_NOERROR);
    return r;
}

class WaveFileTest : public testenv::WorkDirTest {};

TEST_F(WaveFileTest, ReadsWaveFilesAsTheLoaderDoes) {
    const std::string pcm = "\x01\x02\x03\x04\x05\x06";
    struct Case {
        const char* what;
        std::string file;
        int failedStep;
        DWORD dataSize;
        LONG dataRead;
    };
    const Case cases[] = {
        {"fmt of 16 bytes (the read runs into the next chunk)",
         Riff(Chunk("fmt ", FmtBody(1, 2, 22050, 16, false)) + Chunk("data", pcm)), 0, 6, 6},
        {"fmt of 18 bytes", Riff(Chunk("fmt ", FmtBody(1, 2, 22050, 16, true)) + Chunk("data", pcm)), 0, 6, 6},
        {"odd-sized chunks before and between, padded",
         Riff(Chunk("LIST", "INFOabc") + Chunk("fmt ", FmtBody(1, 2, 22050, 16, true)) + Chunk("fact", "x") +
              Chunk("data", pcm)),
         0, 6, 6},
        {"truncated data chunk", Riff(Chunk("fmt ", FmtBody(1, 2, 22050, 16, true)) + Chunk("data", pcm, 1000)), 0,
         1000, 6},
        {"not RIFF", Chunk("RIFX", "WAVE" + Chunk("fmt ", FmtBody(1, 2, 22050, 16, true))), 2, 0, -2},
        {"not WAVE", Chunk("RIFF", "AVI " + Chunk("fmt ", FmtBody(1, 2, 22050, 16, true))), 2, 0, -2},
        {"no fmt", Riff(Chunk("data", pcm)), 3, 0, -2},
        {"no data", Riff(Chunk("fmt ", FmtBody(1, 2, 22050, 16, true))), 7, 0, -2},
        {"data header cut short", Riff(Chunk("fmt ", FmtBody(1, 2, 22050, 16, true)) + "dat"), 7, 0, -2},
        // Only what the RIFF chunk holds is looked through.
        {"data after the end of the RIFF",
         Chunk("RIFF", "WAVE" + Chunk("fmt ", FmtBody(1, 2, 22050, 16, true)), 30) + Chunk("data", pcm), 7, 0, -2},
        {"fmt stating 4 GB", Riff(Chunk("fmt ", FmtBody(1, 2, 22050, 16, true), 0xFFFFFFF0u)), 6, 0, -2},
        {"empty file", "", 2, 0, -2},
    };
    for (const Case& c : cases) {
        // Every case overwrites the same file, which is then opened by its relative name.
        std::ofstream(dataPath("Test.wav"), std::ios::binary | std::ios::trunc) << c.file;
        WaveRead r = ReadWave("Test.wav");
        EXPECT_EQ(r.failedStep, c.failedStep) << c.what;
        // Failed cases check only where the loader stopped.
        if (c.failedStep != 0) continue;
        EXPECT_EQ(r.format.wFormatTag, WAVE_FORMAT_PCM) << c.what;
        EXPECT_EQ(r.format.nChannels, 2) << c.what;
        EXPECT_EQ(r.format.nSamplesPerSec, 22050u) << c.what;
        EXPECT_EQ(r.format.nBlockAlign, 4) << c.what;
        EXPECT_EQ(r.format.wBitsPerSample, 16) << c.what;
        EXPECT_EQ(r.dataSize, c.dataSize) << c.what;
        EXPECT_EQ(r.dataRead, c.dataRead) << c.what;
        EXPECT_EQ(r.data, pcm) << c.what;
    }
}

TEST_F(WaveFileTest, OpensByTheGamesPathAndNotWhenMissing) {
    std::filesystem::create_directories(dataPath("Sound"));
    std::ofstream(dataPath("Sound/System01.wav"), std::ios::binary)
        << Riff(Chunk("fmt ", FmtBody(1, 1, 11025, 8, true)) + Chunk("data", "\x80\x80"));
    // The file is named Sound/System01.wav, while the path asked for uses backslashes and a
    // different case. Opening still finds it.
    WaveRead r = ReadWave((workDir() + "\\sound\\SYSTEM01.WAV").c_str());
    EXPECT_EQ(r.failedStep, 0);
    EXPECT_EQ(r.format.nSamplesPerSec, 11025u);
    EXPECT_EQ(mmioOpenA((workDir() + "\\Sound\\Missing.wav").c_str(), nullptr, MMIO_READ), nullptr);
    // A null handle reads as -1.
    EXPECT_EQ(mmioRead(nullptr, nullptr, 0), -1);
}

// ---------------------------------------------------------------------------------------------
// The music graph over a stand-in decoder.

// count frames at rate, frame i of channel c being value(i, c); a piece above 0 is the most
// frames a read hands out, as a decoder gives a frame of its own at a time.
class CountedSource : public dsound::StreamSource {
public:
    // The fixture's opener builds one of these per RenderFile with the values current at that
    // moment.
    CountedSource(int rate, int channels, std::vector<float> samples, int piece = 0)
        : m_rate(rate), m_channels(channels), m_piece(piece), m_samples(std::move(samples)) {}
    int Rate() const override { return m_rate; }
    int Channels() const override { return m_channels; }
    int Read(float* out, int count) override {
        // The frame count is computed in 64 bits so the byte offset m_next × m_channels cannot
        // overflow int.
        int64_t frames = static_cast<int64_t>(m_samples.size()) / m_channels;
        if (m_piece > 0) count = std::min(count, m_piece);
        // At or past the end, including after a Seek beyond Length, n is not positive and the read
        // returns 0.
        int n = static_cast<int>(std::min<int64_t>(count, frames - m_next));
        if (n <= 0) return 0;
        std::memcpy(out, m_samples.data() + m_next * m_channels, sizeof(float) * n * m_channels);
        m_next += n;
        return n;
    }
    bool Seek(int64_t frame) override {
        // The frame is not checked. Read handles a position past the end by returning 0.
        m_next = frame;
        return true;
    }
    int64_t Length() override { return static_cast<int64_t>(m_samples.size()) / m_channels; }

private:
    int m_rate, m_channels, m_piece;
    std::vector<float> m_samples;
    int64_t m_next = 0;
};

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// This is the message the graph posts to the window. Its lParam is the 7 passed to
// SetNotifyWindow.
constexpr UINT kGraphMessage = WM_USER + 4;

class MusicGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        dsound::SetDevicelessForTesting(true);
        WNDCLASSA wc{};
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "SoundTestWindow";
        RegisterClassA(&wc);  // already there after the first test, which is fine
        m_window = CreateWindowExA(0, "SoundTestWindow", "sound", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        // The opener records each path it is asked for. It captures this, so it reads m_rate,
        // m_channels, m_samples and m_piece as they stand at RenderFile; tests set them first.
        dsound::SetStreamSourceOpenerForTesting([this](const std::string& path, HRESULT* result) {
            m_paths.push_back(path);
            *result = S_OK;
            return std::unique_ptr<dsound::StreamSource>(new CountedSource(m_rate, m_channels, m_samples, m_piece));
        });
        ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                   reinterpret_cast<void**>(&m_graph)),
                  S_OK);
        // Each successful QueryInterface adds a reference to one shared count. TearDown's expected
        // counts of 4, 3, 2, 1 and 0 depend on that.
        ASSERT_EQ(m_graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&m_control)), S_OK);
        ASSERT_EQ(m_graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&m_events)), S_OK);
        ASSERT_EQ(m_graph->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&m_seeking)), S_OK);
        ASSERT_EQ(m_graph->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&m_audio)), S_OK);
        ASSERT_EQ(m_events->SetNotifyWindow(reinterpret_cast<OAHWND>(m_window), kGraphMessage, 7), S_OK);
    }
    void TearDown() override {
        // Playback is stopped before the references go.
        if (m_control) m_control->Stop();
        // Released in the player's order; the graph goes with the last.
        if (m_seeking) {
            EXPECT_EQ(m_seeking->Release(), 4u);
        }
        if (m_control) {
            EXPECT_EQ(m_control->Release(), 3u);
        }
        if (m_audio) {
            EXPECT_EQ(m_audio->Release(), 2u);
        }
        if (m_events) {
            EXPECT_EQ(m_events->Release(), 1u);
        }
        if (m_graph) {
            EXPECT_EQ(m_graph->Release(), 0u);
        }
        // The opener captures this, which is gone after the test, so it is removed before any
        // later test can render.
        dsound::SetStreamSourceOpenerForTesting(nullptr);
        if (m_window) DestroyWindow(m_window);
    }

    // The graph-event messages waiting for the window.
    std::vector<LPARAM> TakeNotifications() {
        std::vector<LPARAM> out;
        MSG msg;
        while (PeekMessageA(&msg, m_window, kGraphMessage, kGraphMessage, PM_REMOVE)) out.push_back(msg.lParam);
        return out;
    }
    // The events queued, as the player takes them.
    std::vector<LONG> TakeEvents() {
        std::vector<LONG> out;
        LONG code;
        LONG_PTR p1, p2;
        // A timeout of 0 returns at once. The loop ends at the first failure, which for an empty
        // queue is E_ABORT.
        while (SUCCEEDED(m_events->GetEvent(&code, &p1, &p2, 0))) {
            out.push_back(code);
            if (code == EC_COMPLETE) {
                EXPECT_EQ(p1, S_OK);
            }
            // The parameters of every event taken are freed, as the player does.
            EXPECT_EQ(m_events->FreeEventParams(code, p1, p2), S_OK);
        }
        return out;
    }
    HRESULT Rewind() {
        LONGLONG start = 0;
        // This jumps to the start and leaves the stop position as it was.
        return m_seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    }

    int m_rate = 44100;
    int m_channels = 2;
    int m_piece = 0;
    std::vector<float> m_samples;
    std::vector<std::string> m_paths;
    HWND m_window = nullptr;
    IGraphBuilder* m_graph = nullptr;
    IMediaControl* m_control = nullptr;
    IMediaEventEx* m_events = nullptr;
    IMediaSeeking* m_seeking = nullptr;
    IBasicAudio* m_audio = nullptr;
};

TEST_F(MusicGraphTest, EndOfTheFileQueuesCompletionPostsTheMessageAndRewindPlaysAgain) {
    m_samples = {0.5f, -0.5f, 0.25f, -0.25f, 0.125f, 0.75f};
    WCHAR path[MAX_PATH];
    // The 10 characters plus the terminating NUL give 11.
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "BGM\\00.mp3", -1, path, MAX_PATH), 11);
    EXPECT_EQ(m_graph->RenderFile(path, nullptr), S_OK);
    ASSERT_EQ(m_paths.size(), 1u);
    // The opener receives the path with backslashes turned into slashes.
    EXPECT_EQ(m_paths[0], "BGM/00.mp3");

    ExpectFrames(Mix(2), {{0, 0}, {0, 0}}, "not yet run");
    EXPECT_TRUE(TakeEvents().empty());
    // Before Run, mixing is silent and queues nothing.
    ASSERT_EQ(m_control->Run(), S_OK);
    const std::vector<std::pair<float, float>> once = {{0.5f, -0.5f}, {0.25f, -0.25f}, {0.125f, 0.75f}};
    ExpectFrames(Mix(2), {once[0], once[1]}, "first part");
    EXPECT_TRUE(TakeNotifications().empty()) << "not at the end yet";
    std::vector<float> out = Mix(4);
    ExpectFrames(out, {once[2], {0, 0}, {0, 0}, {0, 0}}, "the end");
    // The end of the file posts exactly one message carrying the notify parameter 7, and queues
    // exactly one EC_COMPLETE.
    EXPECT_EQ(TakeNotifications(), std::vector<LPARAM>{7});
    EXPECT_EQ(TakeEvents(), std::vector<LONG>{EC_COMPLETE});
    LONG code;
    LONG_PTR p1, p2;
    EXPECT_EQ(m_events->GetEvent(&code, &p1, &p2, 0), E_ABORT);

    // At its end the graph is silent and says nothing more until it is rewound.
    Mix(1000);
    EXPECT_TRUE(TakeNotifications().empty());
    EXPECT_TRUE(TakeEvents().empty());
    // Rewinding while still running starts the file again and later brings a second completion.
    ASSERT_EQ(Rewind(), S_OK);
    ExpectFrames(Mix(4), {once[0], once[1], once[2], {0, 0}}, "played again");
    EXPECT_EQ(TakeNotifications(), std::vector<LPARAM>{7});
    EXPECT_EQ(TakeEvents(), std::vector<LONG>{EC_COMPLETE});
}

TEST_F(MusicGraphTest, StreamIsResampledWithItsVolumeAndStopKeepsThePlace) {
    // Mono at half the output rate: each frame is heard on both sides, with a frame between.
    m_rate = 22050;
    m_channels = 1;
    m_samples = {0.5f, -0.5f, 1.0f, 0.0f};
    ASSERT_EQ(m_graph->RenderFile(L"m.mp3", nullptr), S_OK);
    ASSERT_EQ(m_audio->put_Volume(-2000), S_OK);
    LONG volume = 0;
    EXPECT_EQ(m_audio->get_Volume(&volume), S_OK);
    EXPECT_EQ(volume, -2000);
    // Stream volume follows the same -10000..0 range as the buffers.
    EXPECT_EQ(m_audio->put_Volume(1), E_INVALIDARG);
    EXPECT_EQ(m_audio->put_Volume(-10001), E_INVALIDARG);
    ASSERT_EQ(m_control->Run(), S_OK);
    ExpectFrames(Mix(3), {{0.05f, 0.05f}, {0, 0}, {-0.05f, -0.05f}}, "first frames");
    ASSERT_EQ(m_control->Stop(), S_OK);
    ExpectFrames(Mix(2), {{0, 0}, {0, 0}}, "stopped");
    LONGLONG position = -1;
    EXPECT_EQ(m_seeking->GetCurrentPosition(&position), S_OK);
    // After three output frames the position is 1.5 source frames. It is reported as the whole
    // frame 1, in 100-ns units: 10^7/22050.
    EXPECT_EQ(position, 1 * 10000000LL / 22050);
    ASSERT_EQ(m_control->Run(), S_OK);
    // Play resumes from 1.5, not 1. That gives (-0.5 + 1)/2 × 0.1 = 0.025, then 0.1, then 0.05,
    // then the last frame (0) held, and silence from position 4 on.
    ExpectFrames(Mix(6), {{0.025f, 0.025f}, {0.1f, 0.1f}, {0.05f, 0.05f}, {0, 0}, {0, 0}, {0, 0}}, "on from there");
    EXPECT_EQ(TakeEvents(), std::vector<LONG>{EC_COMPLETE});
    // Silent at -10000, yet it still reaches its end.
    ASSERT_EQ(m_audio->put_Volume(-10000), S_OK);
    ASSERT_EQ(Rewind(), S_OK);
    // Nine output frames reach past the four source frames at step 0.5, so completion still
    // arrives while silent.
    ExpectFrames(Mix(9), std::vector<std::pair<float, float>>(9, {0.0f, 0.0f}), "silent");
    EXPECT_EQ(TakeEvents(), std::vector<LONG>{EC_COMPLETE});
    TakeNotifications();
}

// The resampled stream, sample for sample, against the rule written out a frame at a time: the
// output frame at position p (32.32 fixed point, in source frames, stepping rate / 44100 a frame)
// mixes frame p >> 32 with the one after (itself at the file's last) by the fraction, times the
// gain; from past the last frame on the stream is silent. Rates above and below the output's,
// mono and stereo, decoders that hand out a few frames a read, and mixes of uneven lengths put
// the decoded chunks' ends and the file's end anywhere in a mix.
TEST_F(MusicGraphTest, ResampledStreamIsTheRuleSampleForSample) {
    const struct {
        int rate, channels, piece;
    } cases[] = {{44100, 2, 0}, {22050, 1, 0}, {48000, 2, 5}, {32000, 1, 3}, {11025, 2, 1},
                 {96000, 2, 0}, {8000, 1, 7}, {44100, 1, 2}, {47999, 2, 1152}};
    const int mixes[] = {1, 7, 1024, 333, 2, 4096, 97};
    const LONG level = -600;
    // The expected values use the library's own level-to-gain function, so the comparison can be
    // exact.
    const float gain = dsound::GainOfLevel(level);
    uint32_t seed = 12345;
    for (const auto& c : cases) {
        m_rate = c.rate;
        m_channels = c.channels;
        m_piece = c.piece;
        // Each case is a little over 2500 frames, for example 3382 at 44100.
        const size_t frames = 2500 + static_cast<size_t>(c.rate) / 50;
        m_samples.resize(frames * static_cast<size_t>(c.channels));
        for (float& s : m_samples) {
            // A linear congruential generator. The seed carries over between cases, so each case
            // gets different samples.
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits are centred to lie in [-1, 1) and scaled by 0.9, keeping samples
            // clear of clipping.
            s = static_cast<float>(static_cast<int>(seed >> 8) - (1 << 23)) / static_cast<float>(1 << 23) * 0.9f;
        }
        // Mono files are heard from channel 0 on both sides.
        auto frame = [&](size_t k, int channel) {
            return m_samples[k * static_cast<size_t>(c.channels) + (c.channels == 2 ? channel : 0)];
        };
        const std::string what = std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels, " +
                                 std::to_string(c.piece) + " frames a read";
        // The one graph is reused. Each RenderFile replaces the stream, and the previous case
        // ended with Stop.
        ASSERT_EQ(m_graph->RenderFile(L"r.mp3", nullptr), S_OK) << what;
        ASSERT_EQ(m_audio->put_Volume(level), S_OK);
        ASSERT_EQ(m_control->Run(), S_OK);
        // The step is in 32.32 fixed point. At 22050 it is exactly 2^31, half a frame.
        const uint64_t step = (static_cast<uint64_t>(c.rate) << 32) / 44100;
        // Enough output frames to cover the whole file, plus 600 frames of silence after it.
        const uint64_t heard = frames * 44100 / static_cast<size_t>(c.rate) + 600;
        uint64_t position = 0;
        size_t mixed = 0, wrong = 0;
        for (size_t turn = 0; mixed < heard && wrong == 0; ++turn) {
            // The mix lengths cycle through uneven sizes, so chunk and file ends fall at varied
            // points within a mix.
            const int n = mixes[turn % (sizeof mixes / sizeof mixes[0])];
            const std::vector<float> out = Mix(n);
            // The comparison is exact because the expected value is computed in the same float
            // steps. Checking stops at the first wrong frame so a failing case reports once.
            for (int i = 0; i < n && wrong == 0; ++i, position += step) {
                const size_t at = static_cast<size_t>(position >> 32);
                float expected[2] = {0.0f, 0.0f};
                if (at < frames) {
                    // At the last frame the neighbour is the frame itself, so it is held rather
                    // than blended with silence.
                    const size_t after = at + 1 < frames ? at + 1 : at;
                    const float f = static_cast<float>(static_cast<uint32_t>(position) / 4294967296.0);
                    for (int ch = 0; ch < 2; ++ch)
                        expected[ch] = (frame(at, ch) * (1.0f - f) + frame(after, ch) * f) * gain;
                }
                for (int ch = 0; ch < 2; ++ch)
                    if (out[2 * static_cast<size_t>(i) + static_cast<size_t>(ch)] != expected[ch]) {
                        ADD_FAILURE() << what << ": output frame " << mixed + static_cast<size_t>(i) << " channel "
                                      << ch << " is " << out[2 * static_cast<size_t>(i) + static_cast<size_t>(ch)]
                                      << ", not " << expected[ch];
                        ++wrong;
                    }
            }
            mixed += static_cast<size_t>(n);
        }
        // Running past the end queues exactly one completion.
        EXPECT_EQ(TakeEvents(), std::vector<LONG>{EC_COMPLETE}) << what;
        TakeNotifications();
        ASSERT_EQ(m_control->Stop(), S_OK);
    }
}

TEST_F(MusicGraphTest, FilesThatAreNotMp3LeaveASilentGraphThatNeverCompletes) {
    testenv::TempDir dir;
    // Clearing the test opener makes the graph use the real decoder.
    dsound::SetStreamSourceOpenerForTesting(nullptr);  // the libmpg123 decoder
    std::ofstream(dir / "notes.mp3", std::ios::binary) << std::string(4000, 'x') + "this is not music\n";
    std::ofstream(dir / "empty.mp3", std::ios::binary);
    struct Case {
        std::string file;
        HRESULT result;
    };
    const Case cases[] = {
        {dir / "notes.mp3", VFW_E_UNSUPPORTED_STREAM},
        {dir / "empty.mp3", VFW_E_UNSUPPORTED_STREAM},
        {dir / "missing.mp3", VFW_E_NOT_FOUND},
    };
    for (const Case& c : cases) {
        std::vector<WCHAR> wide(c.file.size() + 1);
        ASSERT_GT(MultiByteToWideChar(CP_ACP, 0, c.file.c_str(), -1, wide.data(), static_cast<int>(wide.size())), 0);
        EXPECT_EQ(m_graph->RenderFile(wide.data(), nullptr), c.result) << c.file;
        // Even a failed RenderFile leaves a graph that runs, stays silent and raises no events.
        EXPECT_EQ(m_control->Run(), S_OK);
        ExpectFrames(Mix(4), std::vector<std::pair<float, float>>(4, {0.0f, 0.0f}), c.file.c_str());
        Mix(44100);
        EXPECT_TRUE(TakeEvents().empty()) << c.file;
        EXPECT_TRUE(TakeNotifications().empty()) << c.file;
        EXPECT_EQ(Rewind(), S_OK);
    }
}

// The smallest MP3 there is: MPEG-1 layer III frames at 128 kbit/s, 44100 Hz, joint stereo,
// each 417 bytes of header and zeros, so every granule is empty and decodes to silence.
std::string SilentMp3(int frames) {
    std::string frame(417, '\0');
    frame[0] = '\xFF';
    frame[1] = '\xFB';
    frame[2] = '\x90';
    frame[3] = '\x40';
    std::string out;
    // The same frame repeated n times.
    for (int i = 0; i < frames; ++i) out += frame;
    return out;
}

TEST_F(MusicGraphTest, RealDecoderPlaysAnMp3ToItsEndAndAgainAfterTheRewind) {
    testenv::TempDir dir;
    dsound::SetStreamSourceOpenerForTesting(nullptr);
    std::ofstream(dir / "10.mp3", std::ios::binary) << SilentMp3(20);
    std::vector<WCHAR> wide(MAX_PATH);
    ASSERT_GT(MultiByteToWideChar(CP_ACP, 0, (dir / "10.mp3").c_str(), -1, wide.data(), MAX_PATH), 0);
    ASSERT_EQ(m_graph->RenderFile(wide.data(), nullptr), S_OK);
    ASSERT_EQ(m_control->Run(), S_OK);
    for (int pass = 0; pass < 2; ++pass) {
        int mixed = 0;
        // The loop gives up after 10 seconds' worth of output.
        while (TakeEvents().empty() && mixed < 10 * 44100) {
            Mix(1000);
            mixed += 1000;
        }
        // 20 frames of 1152 samples, heard within the last 1000 mixed.
        EXPECT_GT(mixed, 20 * 1152) << "pass " << pass;
        // 20 × 1152 = 23040 frames. Completion arrives in the first 1000-frame mix that passes
        // them.
        EXPECT_LE(mixed, 20 * 1152 + 1000) << "pass " << pass;
        LONGLONG position = 0;
        EXPECT_EQ(m_seeking->GetCurrentPosition(&position), S_OK);
        // The end position is those 23040 frames expressed in 100-ns units at 44100 Hz.
        EXPECT_EQ(position, 20 * 1152 * 10000000LL / 44100) << "pass " << pass;
        EXPECT_EQ(TakeNotifications(), std::vector<LPARAM>{7}) << "pass " << pass;
        // Rewinding while running makes the second pass play the file again to a second
        // completion.
        ASSERT_EQ(Rewind(), S_OK);
    }
}

// An ID3v2.3 tag at the start of a file: its header claims `claimed` bytes after it, `present`
// of which follow (zeros, no frames).
std::string Id3Tag(uint32_t claimed, size_t present) {
    std::string tag = "ID3";
    tag += '\x03';
    tag += '\x00';
    tag += '\x00';
    // The size is written as four 7-bit bytes, highest first. For example, 40 becomes 0, 0, 0, 40,
    // and 0x0FFFFFFF becomes 7F 7F 7F 7F.
    for (int shift = 21; shift >= 0; shift -= 7) tag += static_cast<char>((claimed >> shift) & 0x7F);
    return tag + std::string(present, '\0');
}

// A file's header says how long its tag is and how long its frames are; opening the file must
// cost what its bytes cost, whatever the header claims: the decoder steps over tags without
// reading them into a block of their claimed size, and looks only so far for a frame after
// damage. A tag that claims more than the file holds leaves nothing to play.
TEST(Mp3Decoder, OpensHeldToItsBoundsWhateverTheFileClaims) {
    testenv::TempDir dir;
    const struct {
        const char* name;
        std::string bytes;
        HRESULT opened;
    } cases[] = {
        {"plain.mp3", SilentMp3(3), S_OK},
        {"tagged.mp3", Id3Tag(40, 40) + SilentMp3(3), S_OK},
        // A few hundred bytes whose tag claims 256 MB: once a block of that size on opening.
        {"tag_past_end.mp3", Id3Tag(0x0FFFFFFF, 100) + SilentMp3(1), VFW_E_UNSUPPORTED_STREAM},
        {"junk.mp3", std::string(5000, '\x55') + SilentMp3(3), S_OK},
    };
    for (const auto& c : cases) {
        std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
        HRESULT result = E_FAIL;
        // The bounds the decoder was opened with are reported whether or not opening found
        // anything to play.
        const dsound::Mp3DecoderBounds bounds = dsound::Mp3DecoderBoundsForTesting(dir / c.name, &result);
        EXPECT_EQ(result, c.opened) << c.name;
        EXPECT_TRUE(bounds.skipsTags) << c.name;
        EXPECT_GT(bounds.resyncBytes, 0) << c.name;
        EXPECT_LE(bounds.resyncBytes, 1024) << c.name;
    }
}

// MPEG-1 layer I frames at 48 kHz and 384 kbit/s (384 bytes, 384 samples a channel each) whose
// first four subbands carry 4-bit samples that change from sample to sample, frame to frame and
// channel to channel: a short file that decodes to sound, not silence.
std::string ToneLayer1(int frames, bool stereo) {
    std::string out;
    for (int frame = 0; frame < frames; ++frame) {
        std::vector<uint8_t> bytes(384, 0);
        size_t bit = 0;
        // Writes the value's low `bits` bits, highest first, at the running bit cursor. The
        // frame's bytes start at zero, so only ones need setting.
        auto put = [&](unsigned value, int bits) {
            for (int b = bits - 1; b >= 0; --b, ++bit)
                if ((value >> b) & 1) bytes[bit / 8] |= static_cast<uint8_t>(0x80 >> (bit % 8));
        };
        put(0xFFFF, 16);               // sync, MPEG-1, layer I, no CRC
        put(0xC4, 8);                  // 384 kbit/s, 48 kHz, no padding
        put(stereo ? 0x00 : 0xC0, 8);  // stereo or single channel
        const int channels = stereo ? 2 : 1, bands = 4;
        for (int sb = 0; sb < 32; ++sb)
            for (int ch = 0; ch < channels; ++ch) put(sb < bands ? 3 : 0, 4);  // 4-bit samples
        // Scalefactor indices 6 + sb + 2ch, distinct for each subband and channel.
        for (int sb = 0; sb < bands; ++sb)
            for (int ch = 0; ch < channels; ++ch) put(static_cast<unsigned>(6 + sb + 2 * ch), 6);
        for (int s = 0; s < 12; ++s)
            for (int sb = 0; sb < bands; ++sb)
                for (int ch = 0; ch < channels; ++ch)
                    put(static_cast<unsigned>(1 + (s * 5 + sb * 3 + ch * 7 + frame) % 14), 4);
        out.append(bytes.begin(), bytes.end());
    }
    return out;
}

// The decoder's samples as the mixer takes them: each a 16-bit sample over 32768, and the same
// samples in the same order however many frames each read asks for, to the file's end (384 a
// frame), which Length gives.
TEST(Mp3Decoder, HandsOutTheSameSamplesWhateverEachReadAsksFor) {
    testenv::TempDir dir;
    for (bool stereo : {false, true}) {
        const std::string path = dir / (stereo ? "stereo.mp3" : "mono.mp3");
        const int frames = 12;
        std::ofstream(path, std::ios::binary) << ToneLayer1(frames, stereo);
        // Opens a fresh source for each pass and reads with the counts in turn until a read
        // returns 0 or less.
        auto readAll = [&](const std::vector<int>& counts) {
            HRESULT result = E_FAIL;
            std::unique_ptr<dsound::StreamSource> source = dsound::OpenMp3Source(path, &result);
            std::vector<float> all;
            if (!source) {
                ADD_FAILURE() << path << ": " << std::hex << result;
                return all;
            }
            EXPECT_EQ(source->Rate(), 48000) << path;
            EXPECT_EQ(source->Channels(), stereo ? 2 : 1) << path;
            EXPECT_EQ(source->Length(), frames * 384) << path;
            // Room for the largest count, 1152 stereo frames, plus a spare sample for the
            // sentinel.
            std::vector<float> block(static_cast<size_t>(1152) * 2 + 2, 99.0f);
            for (size_t turn = 0;; ++turn) {
                const int count = counts[turn % counts.size()];
                // The slot just past the requested frames is reset to 99 before each read, so any
                // write beyond the request is caught.
                block[static_cast<size_t>(count) * static_cast<size_t>(source->Channels())] = 99.0f;
                const int got = source->Read(block.data(), count);
                if (got <= 0) break;
                EXPECT_LE(got, count);
                all.insert(all.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got) * source->Channels());
                EXPECT_EQ(block[static_cast<size_t>(count) * static_cast<size_t>(source->Channels())], 99.0f)
                    << "written past what was asked";
            }
            return all;
        };
        const std::vector<float> whole = readAll({1152});
        ASSERT_EQ(whole.size(), static_cast<size_t>(frames) * 384 * (stereo ? 2 : 1)) << path;
        size_t sounding = 0;
        for (float v : whole) {
            const float scaled = v * 32768.0f;
            // Each sample times 32768 must be a whole number in the 16-bit range.
            ASSERT_EQ(scaled, std::floor(scaled)) << v;
            ASSERT_GE(scaled, -32768.0f);
            ASSERT_LE(scaled, 32767.0f);
            sounding += v != 0.0f;
        }
        // More than half of the samples must be non-zero, which shows the frames decode to sound.
        EXPECT_GT(sounding, whole.size() / 2) << path;
        // Uneven counts, including 383 which ends one short of a 384-sample frame, must give
        // exactly the samples a single 1152 read gives.
        EXPECT_EQ(readAll({1, 7, 100, 383, 1152, 2}), whole) << path;
    }
}

TEST(MusicGraphCreation, OffersOnlyTheFilterGraphAndItsInterfaces) {
    void* object = reinterpret_cast<void*>(1);
    // A class id other than the filter graph is refused, and the out-pointer is set to nullptr.
    EXPECT_EQ(CoCreateInstance(IID_IBasicAudio, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &object),
              E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    IMediaControl* control = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IMediaControl,
                               reinterpret_cast<void**>(&control)),
              S_OK);
    object = reinterpret_cast<void*>(1);
    // The class id is not an interface of the graph.
    EXPECT_EQ(control->QueryInterface(CLSID_FilterGraph, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    IGraphBuilder* graph = nullptr;
    ASSERT_EQ(control->QueryInterface(IID_IGraphBuilder, reinterpret_cast<void**>(&graph)), S_OK);
    // A non-null playlist argument is refused.
    EXPECT_EQ(graph->RenderFile(L"x.mp3", L"list"), E_INVALIDARG);
    // The graph interface still holds a reference, so releasing the control leaves 1.
    EXPECT_EQ(control->Release(), 1u);
    EXPECT_EQ(graph->Release(), 0u);
}

TEST(WideText, MultiByteToWideCharConvertsTheCodePage) {
    WCHAR wide[8];
    // "BGM" and the double-byte character 0xB0 0xA1 (U+AC00 in the default code page).
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "BGM\xB0\xA1", -1, wide, 8), 5);
    EXPECT_EQ(wide[0], L'B');
    EXPECT_EQ(wide[2], L'M');
    EXPECT_EQ(static_cast<uint32_t>(wide[3]), 0xAC00u);
    EXPECT_EQ(wide[4], L'\0');
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "BGM\xB0\xA1", -1, nullptr, 0), 5) << "the count only";
    // When the result does not fit, the function returns 0.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "BGM\xB0\xA1", -1, wide, 4), 0) << "does not fit";
    // An explicit length without the NUL converts just those 3 characters.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "BGMxx", 3, wide, 8), 3) << "no NUL added";
}

}  // namespace
