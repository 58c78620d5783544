// What the benchmarks that play on the first sample map share: the client started as the program
// starts it (bench/SampleClient.h) and entered into the map as the server would complete the world
// entry; the in-game messages they build and hand to their handlers; other players placed around
// the own character; and the timing of frames on the thread's CPU clock, with the recording of the
// record back end emptied outside the measured time.
#pragma once
#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/SampleClient.h"
#include "net/GameMessages.h"
#include "platform/d3d8/Recorder.h"
#include "shell/FrameTimer.h"
#include "shell/WorldEntry.h"
#include "tools/sampledata/SampleMaps.h"
#include "tools/sampledata/SampleWorldSprites.h"
#include "ui/PreGame.h"
#include "world/Actors.h"
#include "world/MapState.h"

namespace benchworld {

// The tick the figures are a share of.
constexpr double kTickMs = 16.0;

inline double ThreadCpuMs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

inline void Put16(BYTE* p, unsigned v) {
    p[0] = static_cast<BYTE>(v & 0xFF);
    p[1] = static_cast<BYTE>((v >> 8) & 0xFF);
}
inline void Put32(BYTE* p, unsigned v) {
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}
inline void PutName(BYTE* p, const char* name) { memcpy(p, name, strnlen(name, 15)); }

// One in-game message handed to its handler as the dispatcher would; false when it refused it.
inline bool Deliver(GameMsgHandler handler, const std::vector<BYTE>& payload) {
    DWORD pos = 0;
    return handler(payload.data(), static_cast<DWORD>(payload.size()), &pos) == 1 && pos == payload.size();
}

// Places around the start point on a sunflower spiral, so that a crowd fills the view around
// the own character evenly without standing on one another.
struct Spot {
    float x, y;
};
inline Spot CrowdSpot(int i, float cx, float cy) {
    // Spot i lies at radius 0.65 sqrt(i + 2) cells: a crowd of 200 within about 9 cells.
    const float golden = 2.39996323f;
    const float r = 0.65f * std::sqrt(static_cast<float>(i + 2));
    const float a = golden * static_cast<float>(i);
    return {cx + r * std::cos(a), cy + r * std::sin(a)};
}

// A walk of about ten cells that lasts 100 minutes (the duration counts 100 ms units), so that
// the walkers are still under way at the end of a run.
constexpr unsigned kWalkDuration = 60000;

// Another player "Player<i>" at s; i picks the body class, level, head and weapon.
inline std::vector<BYTE> PlayerAppear(WORD id, int i, Spot s, bool walks) {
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

// The own character's enter message (code 210) on the map's start point.
inline std::vector<BYTE> EnterWorld(const sampledata::SampleMapInfo& map, WORD ownId, const char* ownName) {
    std::vector<BYTE> p(196, 0);
    Put16(&p[0], ownId);
    p[3] = 1;  // day
    Put16(&p[6], 100);
    PutName(&p[8], ownName);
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

// The client started in its sample folder, then the world entry on the first sample map as the
// server would complete it: the character chosen on the select screen, the loading frame, the own
// character from the server, the other parts, the completion. False, with a line on standard
// error, when a step fails; in play, with the frame timer stopped, otherwise. EnterStartedClient
// is the same for a client already started.
inline bool EnterStartedClient(const char* program, WORD ownId, const char* ownName) {
    const sampledata::SampleMapInfo& map = sampledata::kFirstSampleMap;
    g_iSelectedCharSlot = 0;
    memset(&g_aCharSlots[0], 0, sizeof g_aCharSlots[0]);
    snprintf(g_aCharSlots[0].m_szName, sizeof g_aCharSlots[0].m_szName, "%s", ownName);
    g_aCharSlots[0].m_byClass = 2;
    g_aCharSlots[0].m_byLevel = 10;
    g_aCharSlots[0].m_byMap = static_cast<BYTE>(map.number);
    g_aCharSlots[0].m_byHead = 2;

    g_iMapNo = map.number;
    g_iGamePhase = PHASE_LOADING;
    g_iGameState = STATE_WORLD_ENTRY_LOAD;
    RunWorldEntryLoad();
    if (g_iGameState != STATE_WORLD_ENTRY) return benchclient::Fail(program, "the map did not load");
    if (!Deliver(GameMsgEnterWorld, EnterWorld(map, ownId, ownName)))
        return benchclient::Fail(program, "the enter message was refused");
    for (int& part : g_aiWorldEntryPart) part = 3;
    RunWorldEntryWait();
    if (g_iGameState != STATE_PLAY) return benchclient::Fail(program, "the world entry did not complete");
    g_bFrameTimerOn = 0;
    StopFrameTimer();
    return true;
}

inline bool EnterFirstSampleMap(const char* program, WORD ownId, const char* ownName) {
    return benchclient::StartSampleClient(program) && EnterStartedClient(program, ownId, ownName);
}

// Runs body once per iteration and returns the thread's CPU time of those frames in ms. The
// recording is emptied after every frame outside the measured time, so that each frame records
// into the room the last one left warm, rather than sweeping megabytes of a store that keeps
// several frames, and no frame pays for dropping the oldest commands of a full store.
template <typename F>
double TimeFrames(benchmark::State& state, F&& body) {
    double paused = 0.0;
    const double start = ThreadCpuMs();
    for (auto _ : state) {
        body();
        state.PauseTiming();
        const double p0 = ThreadCpuMs();
        d3d8::ClearRecording();
        paused += ThreadCpuMs() - p0;
        state.ResumeTiming();
    }
    return ThreadCpuMs() - start - paused;
}

// A benchmark program's main: the arguments read, the world set up by start, the benchmarks run
// when it succeeded, the client stopped; 1 when the arguments or the start failed.
inline int RunBenchmarks(int argc, char** argv, bool (*start)()) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const bool started = start();
    if (started) benchmark::RunSpecifiedBenchmarks();
    benchclient::StopSampleClient();
    benchmark::Shutdown();
    return started ? 0 : 1;
}

}  // namespace benchworld
