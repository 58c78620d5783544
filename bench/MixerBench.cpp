// The sound mixer's cost: one second of output with 16 effect voices playing and the music stream
// running, mixed as the audio callback mixes it (without an audio device).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/dsound/DSound.h"
#include "platform/dsound/DShow.h"
#include "platform/dsound/MixerInternal.h"
#include "platform/win32/Win32.h"

namespace {

// A music source of PCM made on the fly: 22050 Hz mono, like the sample music, endless.
class ToneSource : public dsound::StreamSource {
public:
    int Rate() const override { return 22050; }
    int Channels() const override { return 1; }
    int Read(float* out, int count) override {
        for (int i = 0; i < count; ++i) out[i] = 0.25f * std::sin(0.05f * static_cast<float>(m_frame++));
        return count;
    }
    bool Seek(int64_t frame) override {
        m_frame = frame;
        return true;
    }
    int64_t Length() override { return -1; }

private:
    int64_t m_frame = 0;
};

struct Scene {
    IDirectSound* sound = nullptr;
    std::vector<IDirectSoundBuffer*> voices;
    IGraphBuilder* graph = nullptr;
    IMediaControl* control = nullptr;

    explicit Scene(bool realMp3) {
        dsound::SetDevicelessForTesting(true);
        if (!realMp3) {
            dsound::SetStreamSourceOpenerForTesting([](const std::string&, HRESULT* result) {
                *result = S_OK;
                return std::unique_ptr<dsound::StreamSource>(new ToneSource());
            });
        }
        DirectSoundCreate(nullptr, &sound, nullptr);
        sound->SetCooperativeLevel(nullptr, DSSCL_EXCLUSIVE);
        // 16 effect voices: one second each, 8- and 16-bit, mono and stereo, at rates that need
        // resampling, with volumes and pans, all looping so every voice plays the whole second.
        for (int i = 0; i < 16; ++i) {
            WAVEFORMATEX f{};
            f.wFormatTag = WAVE_FORMAT_PCM;
            f.nChannels = static_cast<WORD>(1 + (i & 1));
            f.nSamplesPerSec = (i & 2) ? 22050 : 11025;
            f.wBitsPerSample = static_cast<WORD>((i & 4) ? 8 : 16);
            f.nBlockAlign = static_cast<WORD>(f.nChannels * f.wBitsPerSample / 8);
            f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
            DSBUFFERDESC desc{};
            desc.dwSize = sizeof desc;
            desc.dwFlags = DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                           DSBCAPS_GLOBALFOCUS;
            desc.dwBufferBytes = f.nAvgBytesPerSec;
            desc.lpwfxFormat = &f;
            IDirectSoundBuffer* b = nullptr;
            if (sound->CreateSoundBuffer(&desc, &b, nullptr) != DS_OK || !b) continue;
            LPVOID p1 = nullptr, p2 = nullptr;
            DWORD n1 = 0, n2 = 0;
            if (b->Lock(0, desc.dwBufferBytes, &p1, &n1, &p2, &n2, 0) == DS_OK) {
                for (DWORD k = 0; k < n1; ++k) static_cast<BYTE*>(p1)[k] = static_cast<BYTE>(k * 7 + i);
                b->Unlock(p1, n1, p2, n2);
            }
            b->SetVolume(-200 * i);
            b->SetPan((i % 3 - 1) * 1500);
            b->SetFrequency(f.nSamplesPerSec + 1000 * static_cast<DWORD>(i));
            b->Play(0, 0, DSBPLAY_LOOPING);
            voices.push_back(b);
        }
        CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                         reinterpret_cast<void**>(&graph));
        graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
        const char* file = realMp3 ? std::getenv("BM_BENCH_MP3") : "music.mp3";
        WCHAR path[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, file, -1, path, MAX_PATH);
        graph->RenderFile(path, nullptr);
        control->Run();
    }
    ~Scene() {
        control->Stop();
        control->Release();
        graph->Release();
        for (IDirectSoundBuffer* b : voices) b->Release();
        sound->Release();
        dsound::SetStreamSourceOpenerForTesting(nullptr);
    }
};

void MixOneSecond(benchmark::State& state, bool realMp3) {
    Scene scene(realMp3);
    std::vector<float> out(2 * 512);
    for (auto _ : state) {
        // The audio callback's blocks: 44100 frames in blocks of 512.
        for (int done = 0; done < dsound::kOutputRate; done += 512) {
            dsound::MixForTesting(out.data(), 512);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = static_cast<double>(scene.voices.size());
}

void BM_Mix16VoicesAndToneStream(benchmark::State& state) { MixOneSecond(state, false); }

// The same with the music decoded from an MP3 file named by BM_BENCH_MP3 (skipped without it).
void BM_Mix16VoicesAndMp3Stream(benchmark::State& state) {
    if (std::getenv("BM_BENCH_MP3") == nullptr) {
        state.SkipWithError("BM_BENCH_MP3 names no MP3 file");
        return;
    }
    MixOneSecond(state, true);
}

}  // namespace

BENCHMARK(BM_Mix16VoicesAndToneStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mix16VoicesAndMp3Stream)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
