// The effects' share of a play frame, without a device: 64 live skill effects of mixed kinds
// (strikes, plain animations, oriented waves, flying bolts with their trails, blades, moon gates,
// counting kinds) updated and listed with their quads built and the list sorted; 32 missiles in
// flight, moved, landed on their targets with hits and impact bursts, and listed as the scene
// lists them to draw; and 8,192 live particles updated, culled, listed and sorted. A particle
// pool holds 2,048, so the 8,192 stand in four pools. In the whole frame the effects and missiles
// spawn into the first of them, the one the game has, which keeps room for them; alone, they
// spawn into a pool of their own, updated with them.
//
// Effects that end and missiles that land are started again in the same frame, so that the
// counts hold. Every benchmark reports "tick", its CPU time per frame as a share of the 16 ms
// tick, and the particle ones "ns_per_particle".
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchParticles.h"
#include "common/AppWindow.h"
#include "common/Random.h"
#include "common/Settings.h"
#include "effects/DayNight.h"
#include "effects/EffectLists.h"
#include "effects/EffectSlots.h"
#include "effects/Missiles.h"
#include "effects/ViewCulling.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Particles.h"
#include "world/Actors.h"
#include "world/DrawLists.h"
#include "world/SpritePass.h"
#include "world/SpriteSets.h"
#include "world/WorldUpdate.h"

namespace {

constexpr double kTickMs = 16.0;
constexpr int kEffects = 64;
constexpr int kMissiles = 32;
constexpr int kPools = 4;
constexpr int kParticles = kPools * MAX_PARTICLES;
// The first pool's room for what the effects and missiles spawn.
constexpr int kRoom = 384;
constexpr DWORD kFrameMs = 16;

// The effect sprite set every benchmark slot shows: layer 0 plays 16 frames of 4 steps once and
// ends the effect; layers 1 and 2 loop 8 frames of 3 and 5 steps, fading, under it.
constexpr int kSet = 100;
constexpr int kLayer0Frames = 16;

// The casters and targets: actor slots 1 to 16, server ids 500 up.
constexpr int kActors = 16;
constexpr WORD kFirstId = 500;

// Kinds by what their update does; each slot i takes kKinds[i % count].
const WORD kKinds[] = {
    6,   7,   14,  21,  54, 77,  // strikes, drawn scaled by size; 77 sheds sparks every frame
    8,   10,  11,  40,  45,      // plain animations
    20,  73,  59,                // waves that move, oriented or facing the camera
    56,  58,  58,                // bolts: the cold one's trail, the fire one's glow puffs
    2,   89,                     // blades, thrown (below level 11) and slashing
    62,  101, 121,               // the meteorite, a counting kind, a moon gate
    5,   3,                      // the fountain and the default kind (count to the life, then hits)
};
constexpr int kKindCount = sizeof kKinds / sizeof kKinds[0];

double ThreadCpuMs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

DWORD s_now = 100000;
DWORD BenchClock() { return s_now; }
int s_hits = 0;
void CountHit(WORD, float*, int, int) { ++s_hits; }

class BenchIcons : public ItemIconSource {
public:
    int GetItemIconTexCoords(WORD, float afUV[4][2]) override {
        static const float uv[4][2] = {{0.1f, 0.0f}, {0.0f, 0.0f}, {0.1f, 0.1f}, {0.0f, 0.1f}};
        memcpy(afUV, uv, sizeof uv);
        return 1;
    }
};

// Everything the effects read, made once for the whole program.
struct World {
    std::vector<Actor> actors;
    std::vector<WORD> slotById;
    std::vector<int> index;
    std::vector<SpriteFrame> frames;
    // Four full pools; the frame's first pool, with room; the pool of the effects alone.
    std::unique_ptr<CEffectManager> full[kPools];
    std::unique_ptr<CEffectManager> withRoom;
    std::unique_ptr<CEffectManager> solo;
    BenchIcons icons;
    int launches = 0;
    int restarts = 0;
};
World* s_world = nullptr;

void AddFrame(World& w, int l, int f, WORD duration, float alpha255) {
    SpriteFrame fr{};
    fr.m_fLeft = static_cast<float>(16 * f);
    fr.m_fRight = fr.m_fLeft + 15.0f;
    fr.m_fTop = static_cast<float>(16 * l);
    fr.m_fBottom = fr.m_fTop + 15.0f;
    const float c[8] = {15.0f, 0.0f, 0.0f, 0.0f, 15.0f, 15.0f, 0.0f, 15.0f};
    memcpy(fr.m_afCorner, c, sizeof c);
    fr.m_wDuration = duration;
    fr.m_wFlags = SPRITE_FLAG_ALPHA | (l == 1 ? SPRITE_FLAG_ROTATE : 0);
    fr.m_fAlpha = alpha255;
    fr.m_fAlphaRate = -2.0f;
    fr.m_fAngleRate = 3.0f;
    w.frames.push_back(fr);
    w.index[1 + EffectSpriteEntry(l, f)] = static_cast<int>(w.frames.size()) - 1;
    w.index[0] = static_cast<int>(w.frames.size());
}

void LoadBenchSet(World& w) {
    w.index.assign(1 + SPRITE_ENTRIES_EFFECT, -1);
    w.index[0] = 0;
    w.frames.reserve(64);
    for (int f = 0; f < kLayer0Frames; ++f) AddFrame(w, 0, f, 4, 255.0f);
    for (int f = 0; f < 8; ++f) AddFrame(w, 1, f, 3, 200.0f);
    for (int f = 0; f < 8; ++f) AddFrame(w, 2, f, 5, 120.0f);
    g_apEffectSetIndex[kSet] = w.index.data();
    g_apEffectSetFrames[kSet] = w.frames.data();
    g_afEffectSetTexW[kSet] = 256.0f;
    g_afEffectSetTexH[kSet] = 64.0f;
    g_aiEffectSetTex[kSet] = 7;
}

void PlaceActors(World& w) {
    w.actors.assign(MAX_ACTORS, Actor{});
    w.slotById.assign(MAX_ACTORS, 0);
    g_pActors = w.actors.data();
    g_pActorSlotById = w.slotById.data();
    for (int i = 1; i <= kActors; ++i) {
        Actor& a = w.actors[i];
        a.m_bUsed = 1;
        a.m_bActive = 1;
        a.m_byKind = i % 2 ? ACTOR_KIND_MONSTER : ACTOR_KIND_PLAYER;
        a.m_wServerId = static_cast<WORD>(kFirstId + i);
        w.slotById[a.m_wServerId] = static_cast<WORD>(i);
        const float x = static_cast<float>(8 * (i % 4)), y = static_cast<float>(8 * (i / 4));
        const float base[3] = {x, y, 0.0f}, attach[3] = {x, y, 3.0f}, head[3] = {x, y, 6.0f};
        memcpy(a.m_vBasePos, base, sizeof base);
        memcpy(a.m_vAttach, attach, sizeof attach);
        memcpy(a.m_vHeadAnchor, head, sizeof head);
        a.m_fX = x;
        a.m_fY = y;
    }
}

// The camera the effects read: looking along +y from behind the field, everything in view.
void PlaceCamera() {
    D3DXMatrixIdentity(&g_matBillboard);
    g_vViewDir = D3DXVECTOR3(0.3f, 0.9f, -0.3f);
    g_vCameraEye = D3DXVECTOR3(16.0f, -40.0f, 20.0f);
    g_fViewDistance = 1000.0f;
    for (D3DXPLANE& p : g_Frustum) p = D3DXPLANE(0.0f, 0.0f, 0.0f, 1.0e6f);
}

WORD Caster(int i) { return static_cast<WORD>(1 + i % kActors); }
WORD Target(int i) { return static_cast<WORD>(1 + (i + 5) % kActors); }

// Starts slot i's effect again, part way into its animation so that the ends spread over frames.
void StartEffect(int i, bool bStagger) {
    EffectSlot& e = g_EffectSlots[i];
    memset(&e, 0, sizeof e);
    e.m_bUsed = 1;
    e.m_bHitsPending = 1;
    e.m_wKind = kKinds[i % kKindCount];
    e.m_iSpriteSet = kSet;
    e.m_wCaster = Caster(i);
    e.m_wLevel = static_cast<WORD>(i % 3 == 0 ? 12 : 5);
    e.m_fScale = 1.0f + static_cast<float>(i % 4) * 0.25f;
    e.m_fAngle = static_cast<float>(i) * 0.1f;
    e.m_wLife = 60;
    const Actor& c = g_pActors[e.m_wCaster];
    memcpy(e.m_vPos, c.m_vAttach, sizeof e.m_vPos);
    const Actor& t = g_pActors[Target(i)];
    for (int k = 0; k < 3; ++k) e.m_vVel[k] = (t.m_vAttach[k] - c.m_vAttach[k]) / 60.0f;
    // One target without a value: the kinds that need a target find one, and nothing is hit.
    e.m_wTargetCount = 1;
    e.m_aTargets[0].m_wActor = Target(i);
    D3DXMatrixRotationZ(&e.m_matOrient, e.m_fAngle);
    ResetEffectSlotQuads(i);
    if (bStagger) {
        e.m_awFrame[0] = static_cast<WORD>(i % (kLayer0Frames - 1));
        if (e.m_wKind == 101) e.m_fAngle = static_cast<float>(i % 50);
    }
}

void KeepEffects() {
    for (int i = 0; i < kEffects; ++i)
        if (!g_EffectSlots[i].m_bUsed) {
            StartEffect(i, false);
            ++s_world->restarts;
        }
}

// A missile of slot i's kind from its caster toward its target.
void LaunchOne(int i) {
    BYTE block[MISSILE_BLOCK_BYTES] = {};
    static const BYTE kTypes[] = {1, 2, 3, 4, 5, 9};
    block[1] = kTypes[i % 6];
    block[2] = 1;
    const WORD flags = static_cast<WORD>(i % 8), icon = static_cast<WORD>(17 + i), size = 10;
    memcpy(block + 4, &flags, 2);
    memcpy(block + 8, &icon, 2);
    memcpy(block + 10, &size, 2);
    const Actor& c = g_pActors[Caster(i)];
    const Actor& t = g_pActors[Target(i)];
    BYTE entry[MISSILE_TARGET_ENTRY_BYTES] = {};
    const WORD value = static_cast<WORD>(i % 3 == 0 ? 0 : 12);
    memcpy(entry, &t.m_wServerId, 2);
    memcpy(entry + 2, &value, 2);
    // Start and end 60 units apart, which the flight takes 1.2 s to cross.
    const float fx = c.m_vAttach[0] - 18.0f, fy = c.m_vAttach[1] - 24.0f - static_cast<float>(i % 4);
    LaunchMissile(fx, fy, c.m_vAttach[2], fx + 36.0f, fy + 48.0f, t.m_vAttach[2], 0, block, 1, entry);
    ++s_world->launches;
}

// The missiles kept in the air; the start raises it one at a time, so that the flights spread.
int s_keep = kMissiles;

void KeepMissiles() {
    int live = 0;
    for (const Missile& m : g_Missiles) live += m.m_bUsed ? 1 : 0;
    for (int i = live; i < s_keep; ++i) LaunchOne(i);
}

// What the scene's missile pass walks: the drawn records and their quads.
int ListMissiles() {
    if (!g_bMissilesLive) return 0;
    int n = 0;
    for (const Missile& m : g_Missiles) {
        if (!IsMissileDrawn(m)) continue;
        benchmark::DoNotOptimize(m.m_aVertex[0]);
        ++n;
    }
    return n;
}

// One update of each pool, the camera turning a little each frame.
void UpdatePools(CEffectManager* const* pools, int count) {
    static float roll = 0.0f;
    roll += 0.001f;
    if (roll > 6.28319f) roll -= 6.28319f;
    const D3DXVECTOR3 viewDir = g_vViewDir;
    for (int p = 0; p < count; ++p) pools[p]->Update(roll, -0.4f, &viewDir);
}

// The whole frame's pools: the one with room for the effects, then three full ones.
void FramePools(CEffectManager** out) {
    out[0] = s_world->withRoom.get();
    for (int p = 1; p < kPools; ++p) out[p] = s_world->full[p].get();
}

std::unique_ptr<CEffectManager> NewPool(int count) {
    auto fx = std::make_unique<CEffectManager>(nullptr);
    fx->m_abTexLoaded[0] = 1;
    benchparticles::OpenView(fx.get());
    benchparticles::Fill(fx.get(), count);
    return fx;
}

int Live(CEffectManager* const* pools, int count) {
    int n = 0;
    for (int p = 0; p < count; ++p) n += benchparticles::Live(*pools[p]);
    return n;
}

// The effects' and missiles' part of a frame.
void EffectsStep() {
    ++g_iFrameCounter;
    s_now += kFrameMs;
    g_bSceneDimmed = 0;
    UpdateEffects();
    KeepEffects();
    UpdateMissiles();
    KeepMissiles();
    benchmark::DoNotOptimize(ListMissiles());
    SortDrawList(g_EffectDrawList, g_nEffectDrawList, EFFECT_DRAW_LIST_ENTRIES);
}

bool StartWorld() {
    s_world = new World;
    World& w = *s_world;
    InitRandom(4711);
    g_iFrameSteps = 1;
    g_iFrameCounter = 1;
    g_bEnableParticle = 1;
    PlaceCamera();
    PlaceActors(w);
    LoadBenchSet(w);
    for (int p = 0; p < kPools; ++p) w.full[p] = NewPool(MAX_PARTICLES);
    w.withRoom = NewPool(MAX_PARTICLES - kRoom);
    w.solo = NewPool(0);
    g_pEffectManager = w.withRoom.get();
    CEffectManager* pools[kPools];
    FramePools(pools);
    SetMissileClock(BenchClock);
    SetMissileHitHandler(CountHit);
    SetItemIconSource(&w.icons);
    const float corners[4][3] = {{0.0f, 1.0f, 1.0f}, {0.0f, -1.0f, 1.0f}, {0.0f, 1.0f, -1.0f}, {0.0f, -1.0f, -1.0f}};
    memcpy(g_avMissileCorner, corners, sizeof corners);
    InitMissiles();
    memset(g_EffectSlots, 0, sizeof g_EffectSlots);
    for (int i = 0; i < kEffects; ++i) StartEffect(i, true);
    // Settle: missiles in the air at every stage of their flight, the first pool's room taken.
    for (s_keep = 1; s_keep <= kMissiles; ++s_keep) {
        for (int k = 0; k < 2; ++k) {
            EffectsStep();
            UpdatePools(pools, kPools);
        }
    }
    int effects = 0;
    for (int i = 0; i < EFFECT_SLOTS; ++i) effects += g_EffectSlots[i].m_bUsed ? 1 : 0;
    int missiles = 0;
    for (const Missile& m : g_Missiles) missiles += m.m_bUsed ? 1 : 0;
    s_keep = kMissiles;
    const int particles = Live(pools, kPools);
    fprintf(stderr, "EffectFrameBench: %d effect slots live, %d listed; %d missiles live, %d listed; %d particles live\n",
            effects, g_nEffectDrawList, missiles, ListMissiles(), particles);
    if (effects < kEffects || missiles != kMissiles || g_nEffectDrawList == 0) {
        fprintf(stderr, "EffectFrameBench: the scene did not come up\n");
        return false;
    }
    return true;
}

void StopWorld() {
    SetMissileClock(nullptr);
    SetMissileHitHandler(nullptr);
    SetItemIconSource(nullptr);
    InitMissiles();
    memset(g_EffectSlots, 0, sizeof g_EffectSlots);
    g_apEffectSetIndex[kSet] = nullptr;
    g_apEffectSetFrames[kSet] = nullptr;
    g_afEffectSetTexW[kSet] = g_afEffectSetTexH[kSet] = 0.0f;
    g_pEffectManager = nullptr;
    g_pActors = nullptr;
    g_pActorSlotById = nullptr;
    delete s_world;
    s_world = nullptr;
}

template <typename F>
void MeasureFrames(benchmark::State& state, int particles, F&& body) {
    const int launches = s_world->launches, restarts = s_world->restarts;
    const double start = ThreadCpuMs();
    for (auto _ : state) body();
    const double n = state.iterations() ? static_cast<double>(state.iterations()) : 1.0;
    const double msPerFrame = (ThreadCpuMs() - start) / n;
    state.counters["tick"] = msPerFrame / kTickMs;
    if (particles > 0) state.counters["ns_per_particle"] = msPerFrame * 1e6 / particles;
    state.counters["particles"] = particles;
    state.counters["missile_launches"] = (s_world->launches - launches) / n;
    state.counters["effect_restarts"] = (s_world->restarts - restarts) / n;
}

// The 8,192 particles alone: four full pools.
void BM_Particles8192(benchmark::State& state) {
    CEffectManager* pools[kPools];
    for (int p = 0; p < kPools; ++p) pools[p] = s_world->full[p].get();
    MeasureFrames(state, Live(pools, kPools), [&] { UpdatePools(pools, kPools); });
    state.counters["listed"] = pools[0]->m_iDrawCount * kPools;
}

// The 64 effects and 32 missiles with the particles they spawn, in a pool of their own.
void BM_EffectsAndMissiles(benchmark::State& state) {
    CEffectManager* solo = s_world->solo.get();
    g_pEffectManager = solo;
    MeasureFrames(state, 0, [&] {
        EffectsStep();
        UpdatePools(&solo, 1);
    });
    state.counters["effects_listed"] = g_nEffectDrawList;
    state.counters["their_particles"] = benchparticles::Live(*solo);
    g_pEffectManager = s_world->withRoom.get();
}

// The whole: effects, missiles and 8,192 particles, the effects' among them.
void BM_EffectFrame(benchmark::State& state) {
    CEffectManager* pools[kPools];
    FramePools(pools);
    g_pEffectManager = pools[0];
    MeasureFrames(state, Live(pools, kPools), [&] {
        EffectsStep();
        UpdatePools(pools, kPools);
    });
    state.counters["effects_listed"] = g_nEffectDrawList;
    state.counters["particles_end"] = Live(pools, kPools);
}

}  // namespace

BENCHMARK(BM_EffectsAndMissiles)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_EffectFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Particles8192)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const bool started = StartWorld();
    if (started) benchmark::RunSpecifiedBenchmarks();
    StopWorld();
    benchmark::Shutdown();
    return started ? 0 : 1;
}
