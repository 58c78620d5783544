// One whole play frame on the record back end: the client started as the program starts it, in
// a sample folder written for the run, entered into the first sample map with 200 actors in view
// (the own character, other players, NPCs and monsters, half of the movers walking), a few items
// on the ground, a few speech balloons and 2,000 live particles. Beside the whole frame, the
// world update, the culling, the sort and the building of the draw lists are measured apart, and
// one run times every step of the frame's pipeline on its own.
//
// Every benchmark reports its time per frame as mean, median and spread over repetitions; "tick"
// is that CPU time as a share of the 16 ms tick, "faults" the page faults per frame, "actors"
// the actors whose ground point lies in the view and "particles" the particles listed to draw.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchCrowd.h"
#include "bench/BenchWorld.h"
#include "bench/SampleClient.h"
#include "common/AppWindow.h"
#include "common/Settings.h"
#include "effects/EffectLists.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Particles.h"
#include "engine/graphics/Terrain.h"
#include "engine/graphics/Water.h"
#include "net/GameMessages.h"
#include "net/Net.h"
#include "platform/d3d8/Recorder.h"
#include "platform/win32/Win32.h"
#include "shell/DrawListSort.h"
#include "shell/PlayFrame.h"
#include "shell/RunFrame.h"
#include "shell/Scene.h"
#include "shell/WorldEntry.h"
#include "tools/sampledata/SampleMaps.h"
#include "tools/sampledata/SampleWorldSprites.h"
#include "ui/PreGame.h"
#include "world/Actors.h"
#include "world/DrawLists.h"
#include "world/GroundItems.h"
#include "world/MapState.h"
#include "world/SpritePass.h"
#include "world/WorldUpdate.h"

namespace {

using benchworld::CrowdSpot;
using benchworld::Deliver;
using benchworld::kTickMs;
using benchworld::kWalkDuration;
using benchworld::PlayerAppear;
using benchworld::Put16;
using benchworld::PutName;
using benchworld::Spot;

// The crowd of bench/BenchCrowd.h.
using namespace benchcrowd;
constexpr WORD kOwnId = 100;
const char kOwnName[] = "Bencher";


// The page faults of this thread so far (a frame that keeps to memory it already has makes none).
size_t MinorFaults() {
    rusage r;
    getrusage(RUSAGE_THREAD, &r);
    return static_cast<size_t>(r.ru_minflt);
}

int LiveParticles() {
    if (g_pEffectManager == nullptr) return 0;
    int n = 0;
    for (const ParticleSlot& s : g_pEffectManager->m_aSlot) n += s.m_bUsed ? 1 : 0;
    return n;
}

int ListedActors() { return g_nActorDrawList; }

// Actors whose ground point lies inside the camera's four side planes: the actor table lists
// every actor, so the view is checked here.
int ActorsInView() {
    if (g_pActors == nullptr || g_pCamera == nullptr) return 0;
    int n = 0;
    for (int slot = 1; slot < MAX_ACTORS; ++slot) {
        const Actor& a = g_pActors[slot];
        if (!a.m_bUsed) continue;
        bool inside = true;
        for (const D3DXPLANE& p : g_pCamera->m_Frustum)
            if (p.a * a.m_vHitPoint[0] + p.b * a.m_vHitPoint[1] + p.c * a.m_vHitPoint[2] + p.d < 0.0f) inside = false;
        n += inside ? 1 : 0;
    }
    return n;
}


// The client entered into the first sample map, then the crowd.
bool StartWorld() {
    if (!benchworld::EnterFirstSampleMap("PlayFrameBench", kOwnId, kOwnName) || !FillCrowd("PlayFrameBench"))
        return false;
    RunPlayPhase();
    size_t draws = 0, vertexBytes = 0, indices = 0;
    const std::vector<d3d8::Command> all = d3d8::RecordedCommands();
    for (const d3d8::Command& c : all) {
        if (c.type != d3d8::CommandType::DrawPrimitive && c.type != d3d8::CommandType::DrawIndexedPrimitive) continue;
        ++draws;
        vertexBytes += c.vertices.size();
        indices += c.indices.size();
    }
    d3d8::ClearRecording();
    fprintf(stderr,
            "PlayFrameBench: one frame records %zu device commands, %zu of them draws with %zu bytes of vertices and "
            "%zu indices\n",
            all.size(), draws, vertexBytes, indices);
    fprintf(stderr,
            "PlayFrameBench: %d actors listed, %d of them in view; %d particles live, %d listed; %d ground items "
            "listed\n",
            ListedActors(), ActorsInView(), LiveParticles(), g_pEffectManager->m_iDrawCount, g_nVisibleGroundItems);
    return true;
}

// The frame's own figures: its CPU time per iteration as a share of the tick, and what the
// frame had in it.
void ReportFrame(benchmark::State& state, double cpuMs, size_t faults) {
    const double perFrame = state.iterations() ? cpuMs / static_cast<double>(state.iterations()) : 0.0;
    state.counters["tick"] = perFrame / kTickMs;
    state.counters["faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
    state.counters["actors"] = ActorsInView();
    state.counters["particles"] = g_pEffectManager ? g_pEffectManager->m_iDrawCount : 0;
}

// The frames timed as benchworld::TimeFrames times them, with their page faults.
template <typename F>
void MeasureFrames(benchmark::State& state, F&& body) {
    const size_t faults = MinorFaults();
    const double cpuMs = benchworld::TimeFrames(state, body);
    ReportFrame(state, cpuMs, MinorFaults() - faults);
}

void BM_PlayFrame(benchmark::State& state) { MeasureFrames(state, [] { RunPlayPhase(); }); }

void BM_UpdateWorld(benchmark::State& state) { MeasureFrames(state, [] { UpdateWorld(); }); }

// The frustum handed to the water and the terrain, then the terrain's cull and sort of its
// floors and objects for the eye (which the pipeline runs inside SortDrawLists).
void BM_Cull(benchmark::State& state) {
    MeasureFrames(state, [] {
        g_pWater->SetFrustum(g_pCamera->m_Frustum);
        g_pTerrain->SetFrustum(g_pCamera->m_Frustum);
        const float eye[3] = {g_vCameraEye.x, g_vCameraEye.y, g_vCameraEye.z};
        g_pTerrain->CullAndSort(eye);
    });
}

// The draw lists as the sprite pass and the ground items leave them, before their sort.
struct UnsortedLists {
    std::vector<DrawListEntry> actors, items, items2, effects, attached;
    void Take() {
        actors.assign(g_ActorDrawList, g_ActorDrawList + g_nActorDrawList);
        items.assign(g_VisibleGroundItems, g_VisibleGroundItems + g_nVisibleGroundItems);
        items2.assign(g_VisibleGroundItems2, g_VisibleGroundItems2 + g_nVisibleGroundItems2);
        effects.assign(g_EffectDrawList, g_EffectDrawList + g_nEffectDrawList);
        attached.assign(g_AttachedDrawList, g_AttachedDrawList + g_iAttachedDrawCount);
    }
    void Put() const {
        std::copy(actors.begin(), actors.end(), g_ActorDrawList);
        std::copy(items.begin(), items.end(), g_VisibleGroundItems);
        std::copy(items2.begin(), items2.end(), g_VisibleGroundItems2);
        std::copy(effects.begin(), effects.end(), g_EffectDrawList);
        std::copy(attached.begin(), attached.end(), g_AttachedDrawList);
    }
};

UnsortedLists FreshLists() {
    UpdateActorSprites();
    UpdateGroundItems();
    UpdateGroundItems2();
    UnsortedLists lists;
    lists.Take();
    return lists;
}

// The pipeline's sort step as it runs (the terrain's cull and sort included), each time from the
// lists as the sprite pass leaves them (the copy back, a few hundred entries, is measured too).
void BM_SortDrawLists(benchmark::State& state) {
    const UnsortedLists lists = FreshLists();
    MeasureFrames(state, [&] {
        lists.Put();
        SortDrawLists();
    });
}

// Only the five draw lists of actors, items and effects.
void BM_SortActorAndEffectLists(benchmark::State& state) {
    const UnsortedLists lists = FreshLists();
    MeasureFrames(state, [&] {
        lists.Put();
        SortDrawList(g_VisibleGroundItems2, g_nVisibleGroundItems2, MAX_GROUND_ITEMS2);
        SortDrawList(g_VisibleGroundItems, g_nVisibleGroundItems, MAX_GROUND_ITEMS);
        SortDrawList(g_ActorDrawList, g_nActorDrawList, MAX_ACTORS);
        SortDrawList(g_EffectDrawList, g_nEffectDrawList, EFFECT_DRAW_LIST_ENTRIES);
        SortDrawList(g_AttachedDrawList, g_iAttachedDrawCount, ATTACHED_DRAW_LIST_ENTRIES);
    });
}

// The draw lists built: the actor sprite pass and both ground-item lists.
void BM_BuildDrawLists(benchmark::State& state) {
    MeasureFrames(state, [] {
        UpdateActorSprites();
        UpdateGroundItems();
        UpdateGroundItems2();
    });
}

void BM_UpdateActorSprites(benchmark::State& state) { MeasureFrames(state, [] { UpdateActorSprites(); }); }

// One pass over the whole actor table that reads only whether each slot is used, as the world
// update, the sprite pass, the motions and the minimap's NPC dots each make once a frame: 5,599
// records of 3,656 bytes, so nearly one page (and one address translation) per slot.
void BM_ActorTableScan(benchmark::State& state) {
    MeasureFrames(state, [] {
        int used = 0;
        for (int slot = 1; slot < MAX_ACTORS; ++slot) used += g_pActors[slot].m_bUsed ? 1 : 0;
        benchmark::DoNotOptimize(used);
    });
}

// The scene alone: the world, the labels, the interface and the present, on the record device.
void BM_DrawScene(benchmark::State& state) { MeasureFrames(state, [] { DrawScene(); }); }

// The frame run step by step with every step of the pipeline timed on its own: where the time
// goes, one counter per step in microseconds per frame. The steps are timed on the monotonic
// clock (a thread's CPU clock costs about a microsecond to read, as much as the smallest steps);
// the frame's share of the tick is its CPU time.
void BM_PlayFrameSteps(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> stepUs(g_nPlayFrameSteps, 0.0);
    std::vector<Clock::time_point> marks(g_nPlayFrameSteps + 1);
    const double cpuMs = benchworld::TimeFrames(state, [&] {
        if (g_dwFade > 5) {
            g_dwFade -= 5;
        } else {
            g_dwFade = 0;
        }
        AdvanceTimeStep(timeGetTime());
        AdvanceFrameCounters();
        marks[0] = Clock::now();
        for (int i = 0; i < g_nPlayFrameSteps; ++i) {
            g_aPlayFrameSteps[i].m_pfnRun();
            marks[i + 1] = Clock::now();
        }
        for (int i = 0; i < g_nPlayFrameSteps; ++i)
            stepUs[i] += std::chrono::duration<double, std::micro>(marks[i + 1] - marks[i]).count();
    });
    const double n = state.iterations() ? static_cast<double>(state.iterations()) : 1.0;
    for (int i = 0; i < g_nPlayFrameSteps; ++i) {
        char name[64];
        snprintf(name, sizeof name, "%02d_%s_us", i, g_aPlayFrameSteps[i].m_szName);
        state.counters[name] = stepUs[i] / n;
    }
    state.counters["tick"] = cpuMs / n / kTickMs;
}

}  // namespace

// The whole frame over more repetitions than its parts.
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_UpdateWorld)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Cull)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SortDrawLists)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SortActorAndEffectLists)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BuildDrawLists)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_UpdateActorSprites)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ActorTableScan)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawScene)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlayFrameSteps)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) { return benchworld::RunBenchmarks(argc, argv, StartWorld); }
