// The interface pass of a play frame on the record back end, timed alone: the minimap, the open
// windows' painters from the bottom of the z-order to its top, the main panel, the shortcut bar,
// the status-effect icons, the notice, the chat input and the cursor. The client is started in a
// sample folder written for the run and entered into the first sample map as
// bench/PlayFrameBench.cpp does it, with one other player standing beside the own character.
//
// BM_InterfaceAllWindows opens, over the four head-up windows, the character, equipment,
// inventory, skill, summon and player-information windows (the other player's), the item
// description (a text of several lines, so that it scrolls), the amount dialog (its box active
// with a typed amount), the error window, the options and the help window; with the tables full:
// 30 inventory slots (counts above 1, upgrades on some), the 8 equipment slots, 50 skills (some
// with a level the player chooses), 10 shortcuts on both pages, the own summon and chat lines in
// the log. BM_InterfaceHeadUp is the same pass with only the head-up windows open.
//
// Every benchmark reports its time per pass as mean, median and spread over repetitions; "tick"
// is that CPU time as a share of the 16 ms tick, "draws" the draw calls and "commands" the device
// commands one pass records, "windows" the windows in the z-order list. A line on standard error
// gives the draw calls of each open window's painter (0: not built yet). Run with e.g.
//   InterfaceBench --benchmark_repetitions=5 --benchmark_min_time=0.5
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchInterface.h"
#include "bench/BenchWorld.h"
#include "bench/SampleClient.h"
#include "common/Settings.h"
#include "engine/graphics/D3DWrapper.h"
#include "net/GameMessages.h"
#include "net/ItemMessages.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "platform/d3d8/Recorder.h"
#include "shell/PlayFrame.h"
#include "shell/Scene.h"
#include "tools/sampledata/SampleWorldSprites.h"
#include "ui/CharacterWindows.h"
#include "ui/Chat.h"
#include "ui/EditBox.h"
#include "ui/GameMouse.h"
#include "ui/Hud.h"
#include "ui/ItemWindows.h"
#include "ui/Shortcut.h"
#include "ui/SystemWindows.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"

namespace {

using benchworld::Deliver;
using benchworld::kTickMs;
using benchworld::Put16;
using benchworld::Put32;

using namespace benchinterface;
constexpr WORD kOwnId = 100;
const char kOwnName[] = "Bencher";

bool StartWorld() { return benchworld::EnterFirstSampleMap(kProgram, kOwnId, kOwnName) && FillTables(); }

// Paints inside a scene, as the scene's passes are painted.
template <typename F>
void InScene(F&& paint) {
    if (SUCCEEDED(g_pd3dDevice->BeginScene())) {
        paint();
        g_pd3dDevice->EndScene();
    }
}

void InterfacePass() { InScene(DrawInterface); }

size_t RecordedDraws() {
    return d3d8::RecordedCommands(d3d8::CommandType::DrawPrimitive).size() +
           d3d8::RecordedCommands(d3d8::CommandType::DrawIndexedPrimitive).size();
}

// What one pass records, after a first pass that loads whatever a painter loads on first use.
struct PassCounts {
    size_t draws, commands;
};
PassCounts CountPass() {
    InterfacePass();
    d3d8::ClearRecording();
    InterfacePass();
    const PassCounts counts = {RecordedDraws(), d3d8::RecordedCommands().size()};
    d3d8::ClearRecording();
    return counts;
}

// The draw calls of one painter called alone inside a scene.
template <typename F>
size_t PainterDraws(F&& paint) {
    d3d8::ClearRecording();
    InScene(paint);
    const size_t draws = RecordedDraws();
    d3d8::ClearRecording();
    return draws;
}

// Once: the draw calls of each open window's painter and of the shortcut bar, each called alone;
// a painter not built yet shows 0.
void ReportPainterDraws() {
    static bool reported = false;
    if (reported) return;
    reported = true;
    std::string line;
    char item[96];
    for (int i = 0; i < g_iOpenWindowCount && i < WINDOW_COUNT; ++i) {
        const int id = g_aWindowOrder[i].m_iWindowId;
        if (id <= 0 || id >= WINDOW_COUNT || g_apfnWindowPainter[id] == nullptr) continue;
        snprintf(item, sizeof item, " %s %zu,", g_aWindowDef[id].m_szName,
                 PainterDraws([id] { g_apfnWindowPainter[id](1); }));
        line += item;
    }
    snprintf(item, sizeof item, " the shortcut bar %zu", PainterDraws(DrawShortCutBar));
    line += item;
    fprintf(stderr, "%s: draw calls per painter:%s; the description has %d lines\n", kProgram, line.c_str(),
            g_iItemDescLines);
}

void MeasurePasses(benchmark::State& state) {
    const PassCounts counts = CountPass();
    const double cpuMs = benchworld::TimeFrames(state, InterfacePass);
    const double n = state.iterations() ? static_cast<double>(state.iterations()) : 1.0;
    state.counters["tick"] = cpuMs / n / kTickMs;
    state.counters["draws"] = static_cast<double>(counts.draws);
    state.counters["commands"] = static_cast<double>(counts.commands);
    state.counters["windows"] = g_iOpenWindowCount;
}

void BM_InterfaceAllWindows(benchmark::State& state) {
    OpenAllWindows();
    ReportPainterDraws();
    MeasurePasses(state);
}

void BM_InterfaceHeadUp(benchmark::State& state) {
    OpenHeadUpWindows();
    MeasurePasses(state);
}

}  // namespace

BENCHMARK(BM_InterfaceAllWindows)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_InterfaceHeadUp)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) { return benchworld::RunBenchmarks(argc, argv, StartWorld); }
