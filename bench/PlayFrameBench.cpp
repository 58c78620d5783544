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
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

constexpr double kTickMs = 16.0;

// The crowd: the own character and 199 others.
constexpr int kPlayers = 99;
constexpr int kNpcs = 30;
constexpr int kMonsters = 70;
constexpr int kParticles = 2000;
constexpr int kGroundItems = 20;
constexpr int kBalloons = 10;
constexpr WORD kOwnId = 100;
constexpr WORD kFirstOtherId = 1000;
const char kOwnName[] = "Bencher";

// The page faults of this thread so far (a frame that keeps to memory it already has makes none).
size_t MinorFaults() {
    rusage r;
    getrusage(RUSAGE_THREAD, &r);
    return static_cast<size_t>(r.ru_minflt);
}

double ThreadCpuMs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void Put16(BYTE* p, unsigned v) {
    p[0] = static_cast<BYTE>(v & 0xFF);
    p[1] = static_cast<BYTE>((v >> 8) & 0xFF);
}
void Put32(BYTE* p, unsigned v) {
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}
void PutName(BYTE* p, const char* name) { memcpy(p, name, strnlen(name, 15)); }

// One in-game message handed to its handler as the dispatcher would; false when it refused it.
bool Deliver(GameMsgHandler handler, const std::vector<BYTE>& payload) {
    DWORD pos = 0;
    return handler(payload.data(), static_cast<DWORD>(payload.size()), &pos) == 1 && pos == payload.size();
}

// Places around the start point on a sunflower spiral, so that the crowd fills the view around
// the own character evenly without standing on one another.
struct Spot {
    float x, y;
};
Spot CrowdSpot(int i, float cx, float cy) {
    // Spot i lies at radius 0.65 sqrt(i + 2) cells: the 200 of the crowd within about 9 cells.
    const float golden = 2.39996323f;
    const float r = 0.65f * std::sqrt(static_cast<float>(i + 2));
    const float a = golden * static_cast<float>(i);
    return {cx + r * std::cos(a), cy + r * std::sin(a)};
}

// A walk of about ten cells that lasts 100 minutes (the duration counts 100 ms units), so that
// the walkers are still under way at the end of the run.
constexpr unsigned kWalkDuration = 60000;

std::vector<BYTE> PlayerAppear(WORD id, int i, Spot s, bool walks) {
    std::vector<BYTE> p(PLAYER_APPEAR_BYTES, 0);
    Put16(&p[0], id);
    char name[16];
    snprintf(name, sizeof name, "Player%03d", i);
    PutName(&p[4], name);
    Put16(&p[36], static_cast<unsigned>(s.x));
    Put16(&p[38], static_cast<unsigned>(s.y));
    Put16(&p[40], static_cast<unsigned>((i * 37) % 628));
    if (walks) {
        Put16(&p[42], kWalkDuration);
        Put16(&p[44], static_cast<unsigned>(s.x) + (i % 2 ? 10 : -10));
        Put16(&p[46], static_cast<unsigned>(s.y) + (i % 3 ? 6 : -6));
    }
    Put16(&p[50], 100);                       // attack speed
    const int cls = 1 + (i % 37);             // every body class of the sample sets
    p[52] = static_cast<BYTE>(cls);
    p[53] = static_cast<BYTE>(1 + i % 50);
    Put16(&p[54], 50);                        // speed x 100
    p[58] = static_cast<BYTE>(i % 30);        // head
    p[60] = static_cast<BYTE>(cls);           // body
    p[63] = static_cast<BYTE>(sampledata::kSampleWeaponTypes[i % 4]);
    Put16(&p[68], 120);
    Put16(&p[70], 120);
    return p;
}

std::vector<BYTE> NpcAppear(WORD id, int i, Spot s) {
    std::vector<BYTE> p(NPC_APPEAR_BYTES, 0);
    Put16(&p[0], id);
    char name[16];
    snprintf(name, sizeof name, "Npc%03d", i);
    PutName(&p[4], name);
    Put16(&p[20], static_cast<unsigned>(s.x));
    Put16(&p[22], static_cast<unsigned>(s.y));
    Put16(&p[24], static_cast<unsigned>((i * 53) % 628));
    Put16(&p[26], sampledata::kSampleNpcModel);
    return p;
}

std::vector<BYTE> MonsterAppear(WORD id, int i, Spot s, bool walks) {
    std::vector<BYTE> p(MONSTER_APPEAR_BYTES, 0);
    Put16(&p[0], id);
    p[4] = static_cast<BYTE>(1 + i % 40);
    Put16(&p[6], 40);
    char name[16];
    snprintf(name, sizeof name, "Monster%03d", i);
    PutName(&p[8], name);
    Put16(&p[24], static_cast<unsigned>(s.x));
    Put16(&p[26], static_cast<unsigned>(s.y));
    Put16(&p[28], static_cast<unsigned>((i * 71) % 628));
    if (walks) {
        Put16(&p[30], kWalkDuration);
        Put16(&p[32], static_cast<unsigned>(s.x) + (i % 2 ? -8 : 8));
        Put16(&p[34], static_cast<unsigned>(s.y) + (i % 3 ? -5 : 5));
    }
    Put16(&p[36], sampledata::kSampleMonsterKind);
    Put16(&p[38], 100);
    Put16(&p[40], 50);
    Put16(&p[42], 50);
    return p;
}

// The own character's enter message (code 210) on the first sample map's start point.
std::vector<BYTE> EnterWorld(const sampledata::SampleMapInfo& map) {
    std::vector<BYTE> p(196, 0);
    Put16(&p[0], kOwnId);
    p[3] = 1;  // day
    Put16(&p[6], 100);
    PutName(&p[8], kOwnName);
    Put32(&p[24], 100);
    Put16(&p[28], 120);
    Put16(&p[30], 120);
    Put16(&p[32], 40);
    Put16(&p[34], 40);
    for (int i = 0; i < 4; ++i) p[36 + i] = p[40 + i] = 10;
    Put16(&p[44], 100);
    Put16(&p[60], static_cast<unsigned>(map.start.x));
    Put16(&p[62], static_cast<unsigned>(map.start.y));
    p[64] = 2;  // head
    p[66] = 2;  // class
    p[69] = static_cast<BYTE>(sampledata::kSampleWeaponTypes[0]);
    p[74] = static_cast<BYTE>(map.number);
    p[75] = 0;  // no gates
    return p;
}

// Particles that outlive the run and stay where the crowd stands: spinning squares, bouncing
// sparks and orbiting glows in the three depth modes, half of them additive.
void FillParticles(float cx, float cy, float z) {
    for (int i = 0; i < kParticles; ++i) {
        EmitterDesc d;
        memset(&d, 0, sizeof d);
        d.m_wCount = 1;
        d.m_iLifeMin = d.m_iLifeMax = 100000000;
        d.m_fSizeMin = 0.1f;
        d.m_fSizeMax = 0.4f;
        d.m_iFadeIn = 10;
        d.m_iFadeOut = 20;
        for (int c = 0; c < 4; ++c) {
            d.m_afColorStart[c] = 1.0f;
            d.m_afColorEnd[c] = 0.5f;
        }
        const Spot s = CrowdSpot(i % 200, cx, cy);
        d.m_vPos = D3DXVECTOR3(s.x, s.y, z + 0.5f + static_cast<float>(i % 7) * 0.3f);
        d.m_fSpreadMin = 0.1f;
        d.m_fSpreadMax = 0.5f;
        d.m_byDepthMode = static_cast<BYTE>(i % 3);
        d.m_bAdditive = static_cast<BYTE>(i & 1);
        d.m_bFaceCamera = 1;
        d.m_bRandomAngle = 1;
        d.m_byFrame = static_cast<BYTE>(i % 8);
        D3DXMatrixIdentity(&d.m_matTransform);
        switch (i % 3) {
        case 0:
            d.m_fSpin = 0.05f;
            break;
        case 1:
            d.m_bBounce = 1;
            d.m_fSpin = 0.1745f;
            d.m_fFloorZ = z;
            d.m_fBounce = 0.0f;  // the speed is kept at each bounce
            d.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, 0.05f);
            d.m_vAccel = D3DXVECTOR3(0.0f, 0.0f, -0.005f);
            break;
        default:
            d.m_bOrbit = 1;
            d.m_vOrbitOffset = D3DXVECTOR3(0.0f, 0.5f, 0.0f);
            d.m_vOrbitSpin = D3DXVECTOR3(0.0f, 0.0f, 0.05f);
            break;
        }
        g_pEffectManager->AddEffect(&d);
    }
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

bool Fail(const char* what) { return benchclient::Fail("PlayFrameBench", what); }

// The client started in its sample folder, then the world entry as the server would complete
// it, then the crowd.
bool StartWorld() {
    if (!benchclient::StartSampleClient("PlayFrameBench")) return false;

    // The character chosen on the select screen.
    const sampledata::SampleMapInfo& map = sampledata::kFirstSampleMap;
    g_iSelectedCharSlot = 0;
    memset(&g_aCharSlots[0], 0, sizeof g_aCharSlots[0]);
    snprintf(g_aCharSlots[0].m_szName, sizeof g_aCharSlots[0].m_szName, "%s", kOwnName);
    g_aCharSlots[0].m_byClass = 2;
    g_aCharSlots[0].m_byLevel = 10;
    g_aCharSlots[0].m_byMap = static_cast<BYTE>(map.number);
    g_aCharSlots[0].m_byHead = 2;

    // The loading frame, the own character from the server, the other parts, the completion.
    g_iMapNo = map.number;
    g_iGamePhase = PHASE_LOADING;
    g_iGameState = STATE_WORLD_ENTRY_LOAD;
    RunWorldEntryLoad();
    if (g_iGameState != STATE_WORLD_ENTRY) return Fail("the map did not load");
    if (!Deliver(GameMsgEnterWorld, EnterWorld(map))) return Fail("the enter message was refused");
    for (int& part : g_aiWorldEntryPart) part = 3;
    RunWorldEntryWait();
    if (g_iGameState != STATE_PLAY) return Fail("the world entry did not complete");
    g_bFrameTimerOn = 0;
    StopFrameTimer();

    const Actor& own = g_pActors[g_wMyActor];
    const float cx = own.m_fX, cy = own.m_fY;
    WORD id = kFirstOtherId;
    int placed = 0;
    for (int i = 0; i < kPlayers; ++i, ++placed)
        if (!Deliver(GameMsgPlayerAppear, PlayerAppear(id++, i, CrowdSpot(placed, cx, cy), i % 2 == 0)))
            return Fail("a player appear was refused");
    for (int i = 0; i < kNpcs; ++i, ++placed)
        if (!Deliver(GameMsgNpcAppear, NpcAppear(id++, i, CrowdSpot(placed, cx, cy))))
            return Fail("an NPC appear was refused");
    for (int i = 0; i < kMonsters; ++i, ++placed)
        if (!Deliver(GameMsgMonsterAppear, MonsterAppear(id++, i, CrowdSpot(placed, cx, cy), i % 2 == 0)))
            return Fail("a monster appear was refused");
    for (int i = 0; i < kBalloons; ++i) {
        const WORD slot = FindActorByServerId(static_cast<WORD>(kFirstOtherId + i * 7));
        static const char text[] = "Well met, traveller! Fine weather for a walk.";
        SetActorBalloon(slot, text, sizeof text - 1, 2, 60000);
    }
    for (int i = 0; i < kGroundItems; ++i) {
        BYTE item[GROUND_ITEM_DATA_BYTES] = {};
        Put16(item, static_cast<unsigned>(1 + i));
        const Spot s = CrowdSpot(400 + i * 3, cx, cy);
        PlaceGroundItem(static_cast<WORD>(1 + i), 0, s.x, s.y, own.m_fZ, item);
    }
    FillParticles(cx, cy, own.m_fZ);

    // Settle: the map-change fade runs out, monsters fade in, every actor finds its floor.
    for (int i = 0; i < 300; ++i) {
        RunPlayPhase();
        d3d8::ClearRecording();
    }
    if (g_iGameState != STATE_PLAY) return Fail("play ended while settling");
    RunPlayPhase();
    const size_t draws = d3d8::RecordedCommands(d3d8::CommandType::DrawPrimitive).size() +
                         d3d8::RecordedCommands(d3d8::CommandType::DrawIndexedPrimitive).size();
    const size_t commands = d3d8::RecordedCommands().size();
    d3d8::ClearRecording();
    fprintf(stderr, "PlayFrameBench: one frame records %zu device commands, %zu of them draws\n", commands, draws);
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

// The recording is emptied now and then outside the measured time, so that no frame pays for
// dropping the oldest commands of a full store.
template <typename F>
void MeasureFrames(benchmark::State& state, F&& body) {
    double paused = 0.0;
    int sinceClear = 0;
    const size_t faults = MinorFaults();
    const double start = ThreadCpuMs();
    for (auto _ : state) {
        body();
        if (++sinceClear == 8) {
            state.PauseTiming();
            const double p0 = ThreadCpuMs();
            d3d8::ClearRecording();
            sinceClear = 0;
            paused += ThreadCpuMs() - p0;
            state.ResumeTiming();
        }
    }
    ReportFrame(state, ThreadCpuMs() - start - paused, MinorFaults() - faults);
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
    double paused = 0.0;
    int sinceClear = 0;
    const double start = ThreadCpuMs();
    for (auto _ : state) {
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
        if (++sinceClear == 8) {
            state.PauseTiming();
            const double p0 = ThreadCpuMs();
            d3d8::ClearRecording();
            sinceClear = 0;
            paused += ThreadCpuMs() - p0;
            state.ResumeTiming();
        }
    }
    const double n = state.iterations() ? static_cast<double>(state.iterations()) : 1.0;
    for (int i = 0; i < g_nPlayFrameSteps; ++i) {
        char name[64];
        snprintf(name, sizeof name, "%02d_%s_us", i, g_aPlayFrameSteps[i].m_szName);
        state.counters[name] = stepUs[i] / n;
    }
    state.counters["tick"] = (ThreadCpuMs() - start - paused) / n / kTickMs;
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

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const bool started = StartWorld();
    if (started) benchmark::RunSpecifiedBenchmarks();
    benchclient::StopSampleClient();
    benchmark::Shutdown();
    return started ? 0 : 1;
}
