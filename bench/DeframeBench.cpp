// The receive side's cost: a stream of 1,000-byte game-link frames cut into unscrambled payloads,
// one read's worth (65 frames) at a time as the receive thread does it, against copying the same
// bytes with memcpy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "net/Net.h"

namespace {

// Measures how fast DeframeRecvBuf turns one receive buffer's worth of scrambled frames back into
// payloads, against a plain pair of memcpy calls over the same bytes. Buffers points the net
// globals at its own vectors and builds the stream once, by scrambling one fixed payload over and
// over. Each iteration then refills the receive buffer, resets the message length and deframes.
constexpr int kPayload = 1000;
// Counting each frame as its payload plus four bytes keeps the whole stream within the receive
// buffer.
constexpr int kFramesPerRead = RECV_BUF_BYTES / (kPayload + 4);

struct Buffers {
    std::vector<BYTE> recv = std::vector<BYTE>(RECV_BUF_BYTES);
    std::vector<BYTE> shift = std::vector<BYTE>(RECV_SHIFT_BUF_BYTES);
    std::vector<BYTE> message = std::vector<BYTE>(MESSAGE_BUF_BYTES);
    std::vector<BYTE> frame = std::vector<BYTE>(FRAME_BUF_BYTES);
    std::vector<BYTE> stream;

    Buffers() {
        // The fixed key lets the deframer undo what ScrambleGameFrame produced here.
        memcpy(g_abyGameKey, "0123456789abcdef", GAME_KEY_BYTES);
        g_pRecvBuf = recv.data();
        g_pRecvShiftBuf = shift.data();
        g_pMessageBuf = message.data();
        g_pFrameBuf = frame.data();
        g_iNetPeer = 1;
        std::vector<BYTE> payload(kPayload);
        for (int i = 0; i < kPayload; ++i) payload[i] = (BYTE)(i * 7 + 3);
        for (int f = 0; f < kFramesPerRead; ++f) {
            DWORD length = ScrambleGameFrame(payload.data(), nullptr, kPayload);
            stream.insert(stream.end(), frame.begin(), frame.begin() + length);
        }
    }
};

void BM_DeframeGameFrames(benchmark::State& state) {
    Buffers b;
    for (auto _ : state) {
        memcpy(g_pRecvBuf, b.stream.data(), b.stream.size());
        g_iRecvLen = (int)b.stream.size();
        // Without this reset each iteration's payloads would be appended after the last ones.
        g_iMessageLen = 0;
        DeframeRecvBuf();
        benchmark::DoNotOptimize(g_pMessageBuf[g_iMessageLen - 1]);
    }
    if (g_iMessageLen != kFramesPerRead * kPayload) state.SkipWithError("frames not all deframed");
    state.SetItemsProcessed(state.iterations() * kFramesPerRead);
    state.SetBytesProcessed(state.iterations() * (int64_t)b.stream.size());
}
BENCHMARK(BM_DeframeGameFrames);

void BM_MemcpySameBytes(benchmark::State& state) {
    Buffers b;
    for (auto _ : state) {
        memcpy(g_pRecvBuf, b.stream.data(), b.stream.size());
        // The copy is clamped to the message buffer's size.
        memcpy(g_pMessageBuf, g_pRecvBuf, b.stream.size() < MESSAGE_BUF_BYTES ? b.stream.size() : MESSAGE_BUF_BYTES);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFramesPerRead);
    state.SetBytesProcessed(state.iterations() * (int64_t)b.stream.size());
}
BENCHMARK(BM_MemcpySameBytes);

}  // namespace

BENCHMARK_MAIN();
