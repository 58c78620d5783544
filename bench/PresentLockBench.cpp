// The game thread's message calls against the device's presents, in play on the first sample map
// on the OpenGL back end: the client's own message loop (peek, get, translate, dispatch, wait)
// with the frame timer running, as the program runs it, one frame tick dispatched an iteration.
// The render thread presents each frame while the game thread goes on with its messages; what
// the two share is the windows' lock, which the message calls take several times a frame.
//
// Counters, per frame: "lock_wait_us" the microseconds the game thread's message calls waited
// for the windows' lock while another thread held it; "lock_waits" the times they found it
// held; "lock_takes" the times they took it.
//
// Needs an X server with OpenGL (Mesa), e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" build-rel/bench/PresentLockBench
#include <benchmark/benchmark.h>

#include "bench/BenchWorld.h"
#include "bench/SampleClient.h"
#include "platform/win32/WindowInternal.h"
#include "shell/FrameTimer.h"
#include "shell/MainWindow.h"

namespace {

const char kProgram[] = "PresentLockBench";

// The client's message loop until one frame tick has been dispatched; false when it ended.
bool RunOneTick() {
    MSG msg;
    for (;;) {
        if (PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
            if (GetMessageA(&msg, NULL, 0, 0) <= 0) return false;
            const bool tick = msg.message == WM_FRAME_TICK && msg.hwnd == g_hMainWnd;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            if (tick) return true;
        } else {
            WaitMessage();
        }
    }
}

void BM_PlayFrameMessageLoop(benchmark::State& state) {
    for (int i = 0; i < 30; ++i)  // whatever loads on first use
        if (!RunOneTick()) {
            state.SkipWithError("the message loop ended");
            return;
        }
    const MessageLockFigures start = MessageLockWaits();
    for (auto _ : state)
        if (!RunOneTick()) {
            state.SkipWithError("the message loop ended");
            return;
        }
    const MessageLockFigures end = MessageLockWaits();
    const double n = state.iterations() ? static_cast<double>(state.iterations()) : 1.0;
    state.counters["lock_wait_us"] = static_cast<double>(end.waitNs - start.waitNs) / 1e3 / n;
    state.counters["lock_waits"] = static_cast<double>(end.waits - start.waits) / n;
    state.counters["lock_takes"] = static_cast<double>(end.takes - start.takes) / n;
}

bool Start() {
    if (!benchclient::StartSampleClient(kProgram, true) || !benchworld::EnterStartedClient(kProgram, 100, "Bencher"))
        return false;
    // The frames come from the frame timer, as in the program.
    g_fTargetFps = 60.0f;
    StartFrameTimer();
    g_bFrameTimerOn = 1;
    InterlockedExchange(&g_bFrameTickDone, 1);
    benchmark::RegisterBenchmark("PlayFrameMessageLoop/gl", BM_PlayFrameMessageLoop)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1200)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    return true;
}

}  // namespace

int main(int argc, char** argv) { return benchworld::RunBenchmarks(argc, argv, Start); }
