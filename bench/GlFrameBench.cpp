// Whole frames on the OpenGL back end and on the record back end, in one run: the pre-game list
// (the world-group list over the login screen, its sparks flying), the crowded play frame of
// bench/PlayFrameBench.cpp (200 actors, 2,000 particles) and the interface with every window of
// bench/InterfaceBench.cpp open (its pass alone, then the present). The program plays the three
// scenes on the record back end ("/record"), on the OpenGL one with its batching turned off
// ("/gl_unbatched", BRIGHTMEADOW_GL_BATCH=0) and on the OpenGL one batching ("/gl",
// BRIGHTMEADOW_GL_BATCH=1), one
// after the other, the first two in forked children, each in a sample folder of its own.
//
// Counters, per frame: "wall_ms" from the frame's start until the render thread has run its
// Present (on the record back end, until the frame function returns); "game_cpu_ms" the CPU time
// of the thread that runs the frame; "render_cpu_ms" the render thread's CPU time (its own
// thread clock); "gl_draws" and "gl_states" the GL draw calls and the GL calls that set a state;
// "device_draws" the draw calls the game handed to the device; "render_wakes" the times the render
// thread, having found no work, was woken for more. Each frame waits for the render thread
// before the next starts, so that the figures belong to one frame.
//
// Needs an X server with OpenGL (Mesa), e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" build-rel/bench/GlFrameBench
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <utility>

#include "bench/BenchCrowd.h"
#include "bench/BenchInterface.h"
#include "bench/BenchWorld.h"
#include "bench/SampleClient.h"
#include "common/Settings.h"
#include "engine/graphics/D3DWrapper.h"
#include "platform/d3d8/Backend.h"
#include "platform/d3d8/GlBackend.h"
#include "platform/d3d8/Recorder.h"
#include "shell/PlayFrame.h"
#include "shell/RunFrame.h"
#include "shell/Scene.h"

namespace {

const char kProgram[] = "GlFrameBench";
constexpr WORD kOwnId = 100;
const char kOwnName[] = "Bencher";

bool g_gl = false;

// How far the client has come: each scene sets up what it needs once, in the order the scenes
// run (the pre-game list, the crowd, the windows).
enum class Stage { None, PreGame, Crowd, Windows, Failed };
Stage g_stage = Stage::None;

bool ReachPreGame() {
    if (!benchclient::StartSampleClient(kProgram, g_gl)) return false;
    g_iGamePhase = PHASE_WORLD_GROUPS;
    g_iGameState = STATE_WORLD_GROUPS_LOAD;
    for (int i = 0; i < 200; ++i) {
        RunFrame();
        d3d8::ClearRecording();
    }
    return g_iGameState == STATE_WORLD_GROUPS || benchclient::Fail(kProgram, "the world-group list did not open");
}

bool ReachCrowd() {
    return benchworld::EnterStartedClient(kProgram, kOwnId, kOwnName) && benchcrowd::FillCrowd(kProgram);
}

bool ReachWindows() {
    if (!benchinterface::FillTables()) return false;
    benchinterface::OpenAllWindows();
    return true;
}

bool Reach(Stage want) {
    static bool (*const steps[])() = {ReachPreGame, ReachCrowd, ReachWindows};
    while (g_stage != Stage::Failed && g_stage < want) {
        const int next = static_cast<int>(g_stage);  // None -> PreGame is step 0
        g_stage = steps[next]() ? static_cast<Stage>(next + 1) : Stage::Failed;
    }
    return g_stage == want;
}

void InterfaceFrame() {
    if (SUCCEEDED(g_pd3dDevice->BeginScene())) {
        DrawInterface();
        g_pd3dDevice->EndScene();
    }
    // As the scene presents: windowed, the source and destination rectangles.
    if (g_bFullScreen)
        g_pd3dDevice->Present(nullptr, nullptr, nullptr, nullptr);
    else
        g_pd3dDevice->Present(&g_rcPresentSource, &g_rcPresentDest, nullptr, nullptr);
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The frames of one scene, each waited for, with the figures per frame.
void MeasureScene(benchmark::State& state, Stage stage, void (*frame)()) {
    if (!Reach(stage)) {
        state.SkipWithError("the scene could not be set up");
        return;
    }
    for (int i = 0; i < 10; ++i) frame();  // whatever loads on first use
    d3d8::GlFigures start, now;
    d3d8::ReadGlFigures(&start);
    d3d8::ClearRecording();
    const uint64_t deviceDraws = d3d8::DeviceDrawCount();
    double wallMs = 0.0, pausedCpu = 0.0;
    int sinceClear = 0;
    const double cpu0 = benchworld::ThreadCpuMs();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        d3d8::ReadGlFigures(&now);
        wallMs += Ms(std::chrono::steady_clock::now() - t0);
        if (++sinceClear == 8) {
            state.PauseTiming();
            const double p0 = benchworld::ThreadCpuMs();
            d3d8::ClearRecording();
            sinceClear = 0;
            pausedCpu += benchworld::ThreadCpuMs() - p0;
            state.ResumeTiming();
        }
    }
    const double gameCpu = benchworld::ThreadCpuMs() - cpu0 - pausedCpu;
    d3d8::ReadGlFigures(&now);
    const double n = state.iterations() ? static_cast<double>(state.iterations()) : 1.0;
    state.counters["wall_ms"] = wallMs / n;
    state.counters["game_cpu_ms"] = gameCpu / n;
    state.counters["render_cpu_ms"] = g_gl ? (now.cpuMs - start.cpuMs) / n : 0.0;
    state.counters["gl_draws"] = g_gl ? static_cast<double>(now.draws - start.draws) / n : 0.0;
    state.counters["gl_states"] = g_gl ? static_cast<double>(now.stateChanges - start.stateChanges) / n : 0.0;
    state.counters["device_draws"] = static_cast<double>(d3d8::DeviceDrawCount() - deviceDraws) / n;
    state.counters["render_wakes"] = g_gl ? static_cast<double>(now.wakes - start.wakes) / n : 0.0;
}

void BM_PreGameList(benchmark::State& state) { MeasureScene(state, Stage::PreGame, RunFrame); }
void BM_CrowdedFrame(benchmark::State& state) { MeasureScene(state, Stage::Crowd, RunPlayPhase); }
void BM_InterfaceWindows(benchmark::State& state) { MeasureScene(state, Stage::Windows, InterfaceFrame); }

int RunOn(bool gl, const char* variant) {
    g_gl = gl;
    const std::string suffix = std::string("/") + variant;
    using Fn = void (*)(benchmark::State&);
    const std::pair<const char*, Fn> scenes[] = {
        {"PreGameList", BM_PreGameList}, {"CrowdedFrame", BM_CrowdedFrame}, {"InterfaceWindows", BM_InterfaceWindows}};
    for (const auto& [name, fn] : scenes)
        benchmark::RegisterBenchmark((name + suffix).c_str(), fn)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    benchmark::RunSpecifiedBenchmarks();
    const bool ok = g_stage != Stage::Failed;
    benchclient::StopSampleClient();
    std::cout.flush();
    std::fflush(nullptr);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The record back end, then the OpenGL one without batching, each in a child of its own.
    bool childrenOk = true;
    for (const char* variant : {"record", "gl_unbatched"}) {
        std::cout.flush();
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child < 0) {
            perror("fork");
            return 1;
        }
        if (child == 0) {
            const bool gl = std::string(variant) != "record";
            if (gl) setenv("BRIGHTMEADOW_GL_BATCH", "0", 1);
            const int rc = RunOn(gl, variant);
            benchmark::Shutdown();
            return rc;
        }
        int status = 0;
        waitpid(child, &status, 0);
        childrenOk = childrenOk && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    setenv("BRIGHTMEADOW_GL_BATCH", "1", 1);
    const int rc = RunOn(true, "gl");
    benchmark::Shutdown();
    return rc != 0 || !childrenOk ? 1 : 0;
}
