// The map ambient update: how many particles each map's sites spawn over a stretch of frames,
// the staggered counters, the night lamps' fade, the drift colour, the particle and wave gates,
// the view culling of a site, and the water that only a created water object animates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/AppWindow.h"
#include "common/Random.h"
#include "common/Settings.h"
#include "effects/DayNight.h"
#include "effects/MapAmbient.h"
#include "effects/MapWater.h"
#include "effects/ViewCulling.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Particles.h"
#include "engine/graphics/Water.h"
#include "tests/support/ParticleFixtures.h"
#include "world/Actors.h"
#include "world/DayNightState.h"
#include "world/MapState.h"

namespace {

const WORD kOwnSlot = 7;
const float kOwnPoint[3] = {150.0f, 150.0f, 0.0f};

class MapAmbientTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved.camera = g_pCamera;
        m_saved.water = g_pWater;
        m_saved.actors = g_pActors;
        m_saved.myActor = g_wMyActor;
        m_saved.wave = g_bEnableWave;
        m_saved.map = g_iMapNo;
        m_saved.phase = g_iDayPhase;
        m_saved.frame = g_iFrameCounter;
        m_saved.lampAlpha = g_fLampAlpha;
        m_saved.waterCreated = g_bWaterCreated;
        m_saved.viewDistance = g_fViewDistance;
        memcpy(m_saved.frustum, g_Frustum, sizeof g_Frustum);
        memcpy(m_saved.timers, g_aAmbientTimers, sizeof g_aAmbientTimers);

        m_water = std::make_unique<CWater>(nullptr);
        g_pWater = m_water.get();
        g_bWaterCreated = 1;
        g_pCamera = nullptr;
        g_pActors = static_cast<Actor*>(calloc(MAX_ACTORS, sizeof(Actor)));
        g_pActors[kOwnSlot].m_bUsed = 1;
        memcpy(g_pActors[kOwnSlot].m_vBasePos, kOwnPoint, sizeof kOwnPoint);
        g_wMyActor = kOwnSlot;
        g_bEnableWave = 1;
        g_iDayPhase = 1;
        g_fLampAlpha = 0.0f;
        ResetDrift();
        // Everything in view unless a test says otherwise.
        g_vCameraEye = D3DXVECTOR3(200.0f, 200.0f, 50.0f);
        g_fViewDistance = 10000.0f;
        for (D3DXPLANE& p : g_Frustum) p = D3DXPLANE(0.0f, 0.0f, 0.0f, 1.0e6f);
    }

    void TearDown() override {
        memcpy(g_aAmbientTimers, m_saved.timers, sizeof g_aAmbientTimers);
        memcpy(g_Frustum, m_saved.frustum, sizeof g_Frustum);
        g_fViewDistance = m_saved.viewDistance;
        g_bWaterCreated = m_saved.waterCreated;
        g_fLampAlpha = m_saved.lampAlpha;
        g_iFrameCounter = m_saved.frame;
        g_iDayPhase = m_saved.phase;
        g_iMapNo = m_saved.map;
        g_bEnableWave = m_saved.wave;
        g_wMyActor = m_saved.myActor;
        free(g_pActors);
        g_pActors = m_saved.actors;
        g_pWater = m_saved.water;
        g_pCamera = m_saved.camera;
    }

    static void ResetDrift() {
        g_fDriftR = g_fDriftTargetR = 0.4f;
        g_fDriftG = g_fDriftTargetG = 0.4f;
        g_fDriftB = g_fDriftTargetB = 1.0f;
    }

    // What a map load does: counter i starts at i; the frame counter starts at 0 here.
    static void Enter(int map) {
        g_iMapNo = map;
        for (int i = 0; i < AMBIENT_TIMER_COUNT; ++i) g_aAmbientTimers[i] = i;
        g_iFrameCounter = 0;
    }

    int Used() const { return particlefixture::CountUsed(*m_fx); }
    // Particles of one frame, counted by a test of the slot.
    template <class Pred>
    int UsedWhere(Pred pred) const {
        int n = 0;
        for (const ParticleSlot& s : m_fx->m_aSlot) n += (s.m_bUsed && pred(s)) ? 1 : 0;
        return n;
    }

    // One play frame: the update, then the frame counter moves on as the frame function does.
    static void Frame() {
        UpdateMapAmbientEffects();
        if (++g_iFrameCounter >= 180) g_iFrameCounter = 0;
    }
    // The particles spawned over n frames (the slots emptied after each frame, so none ages out
    // and the table never fills).
    int Run(int n) {
        int total = 0;
        for (int i = 0; i < n; ++i) {
            Frame();
            total += Used();
            m_fx->Clear();
        }
        return total;
    }

    std::unique_ptr<CEffectManager> m_fx = particlefixture::MakeManager();
    std::unique_ptr<CWater> m_water;

private:
    particlefixture::PresetScope m_scope{*m_fx, 1234};
    struct {
        CCamera* camera;
        CWater* water;
        Actor* actors;
        WORD myActor;
        BOOL wave;
        int map, phase, frame;
        float lampAlpha;
        int waterCreated;
        float viewDistance;
        D3DXPLANE frustum[4];
        int timers[AMBIENT_TIMER_COUNT];
    } m_saved;
};

// 120 frames is a whole number of every interval (2, 3, 5, 8, 10, 15, 30, 60), so each counted
// site fires 120 / interval times whatever its counter's start. A lamp, a flicker glow, a large
// glow, a beam, a mote, a huge glow and a fountain spark are one particle; a torch two; the other
// presets their count.
TEST_F(MapAmbientTest, ParticlesPerMapOver120Frames) {
    struct Case {
        int map;
        int phase;
        float lampAlpha;
        int particles;
    };
    const Case cases[] = {
        {0, 1, 0.5f, 0},       {1, 5, 0.5f, 0},       {3, 5, 0.5f, 0},       {4, 1, 0.5f, 0},
        {24, 1, 0.5f, 0},      {40, 1, 0.5f, 0},      {79, 1, 0.5f, 0},
        // fountain 12, huge glow 120, snow 120, or blowing flakes 5 a frame at night
        {2, 1, 0, 252},        {2, 5, 0, 732},
        // smoke 24, 22 lamps x 24 at the held alpha even by day
        {5, 1, 0, 552},        {72, 3, 0, 552},
        // 34 flicker glows x 24, 2 large smokes x 24, small column 40, wide 24, trails 24, jet 120,
        // snow 120 by day, 15 at dusk, none at night
        {6, 1, 0, 1192},       {65, 3, 0, 1087},      {6, 5, 0, 1072},
        // 16 lamps x 24, embers 2 x 24 x 3, smoke 2 x 24 x 3, large smoke 2 x 24; no lamps unlit
        {8, 5, 0.5f, 720},     {67, 1, 0.0f, 336},
        // fireflies 12 x 2
        {10, 1, 0, 24},        {10, 5, 0, 24},
        // 8 lamps x 24, drips 120 x 2
        {12, 5, 0.5f, 432},
        // 7 lamps x 24, 4 torches x 24 x 2, 4 embers x 24 x 3, 2 jets x 120
        {13, 5, 0.5f, 888},    {58, 5, 0.5f, 888},
        // 19 lamps x 24, dark smoke 120, jet 120
        {14, 5, 0.5f, 696},    {68, 5, 0.5f, 696},
        // night fireflies 12 x 2, large rising glow 24 x 3, jet every 2: 60; map 41 adds fog 120
        {17, 5, 0, 156},       {17, 1, 0, 132},       {41, 5, 0, 276},
        {19, 1, 0, 120},
        // 5 lamps x 24, 7 rising glows x 24 x 2, slow beam 2
        {20, 5, 0.5f, 458},    {63, 5, 0.5f, 458},
        // large glow 24, night rising glow 24 x 3, smoke on the 8 frames with counter % 15 = 0,
        // small jet 120; by day the glow lasts until the falling alpha drops below 0 (4 glows)
        {21, 5, 0.3f, 224},    {21, 1, 0.3f, 124},
        // 21 lamps x 24, small jet 120
        {22, 5, 0.5f, 624},    {66, 5, 0.5f, 624},
        {23, 5, 0.5f, 144},
        // fireflies 12 x 2, 8 small lamps x 24
        {25, 1, 0, 216},       {70, 5, 0, 216},
        // lamp 24, motes 24, two rising glows on one counter 2 x 24 x 2, beam 4
        {26, 5, 0.5f, 148},    {76, 5, 0.5f, 148},
        // small rising glow 24 x 2, light smoke 8
        {27, 1, 0, 56},
        // 2 rising glows x 24 x 2, 4 sprays x 120
        {33, 1, 0, 576},       {62, 5, 0, 576},
        {42, 1, 0, 120},
        {80, 1, 0, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "map " << c.map << " phase " << c.phase);
        Enter(c.map);
        g_iDayPhase = c.phase;
        g_fLampAlpha = c.lampAlpha;
        ResetDrift();
        EXPECT_EQ(Run(120), c.particles);
    }
}

// The sites that fire by chance: the slow fog bank on one call in five, map 77's fireflies on
// about one frame in ten in every phase (map 12, which shares its sites, has none).
TEST_F(MapAmbientTest, ChanceSites) {
    const int kFrames = 1000;
    Enter(7);
    const int fog7 = Run(kFrames);
    EXPECT_GT(fog7, kFrames / 5 - 60);
    EXPECT_LT(fog7, kFrames / 5 + 60);

    // Map 75: ten blowing flakes a frame, and a slow bank of five on about one frame in five.
    Enter(75);
    const int fog75 = Run(kFrames) - 10 * kFrames;
    EXPECT_EQ(fog75 % 5, 0);
    EXPECT_GT(fog75, 5 * (kFrames / 5 - 60));
    EXPECT_LT(fog75, 5 * (kFrames / 5 + 60));

    auto fireflies = [](const ParticleSlot& s) { return s.m_iLife == 300 && s.m_bHermite; };
    for (int phase : {1, 5}) {
        for (int map : {12, 77}) {
            SCOPED_TRACE(testing::Message() << "map " << map << " phase " << phase);
            Enter(map);
            g_iDayPhase = phase;
            g_fLampAlpha = 0.5f;
            int n = 0;
            for (int i = 0; i < kFrames; ++i) {
                Frame();
                n += UsedWhere(fireflies);
                m_fx->Clear();
            }
            if (map == 12) {
                EXPECT_EQ(n, 0);
            } else {
                EXPECT_EQ(n % 2, 0);
                EXPECT_GT(n, 2 * (kFrames / 10 - 40));
                EXPECT_LT(n, 2 * (kFrames / 10 + 40));
            }
        }
    }
}

// Counter i starts at i, so a map's sites on one interval fire on different frames: map 5's
// smoke (counter 0) and 22 lamps (counters 1 to 22) spread over the first five frames.
TEST_F(MapAmbientTest, EnteringAMapStaggersTheSites) {
    Enter(5);
    const int expected[5] = {4, 4, 5, 5, 5};
    for (int f = 0; f < 5; ++f) {
        Frame();
        EXPECT_EQ(Used(), expected[f]) << "frame " << f + 1;
        m_fx->Clear();
    }
    // And the same pattern again: each site every fifth frame.
    for (int f = 0; f < 5; ++f) {
        Frame();
        EXPECT_EQ(Used(), expected[f]) << "frame " << f + 6;
        m_fx->Clear();
    }
    // Map 6's snow clock (counter 39) runs only at dusk and dawn.
    Enter(6);
    g_iDayPhase = 5;
    Run(7);
    EXPECT_EQ(g_aAmbientTimers[39], 39);
    g_iDayPhase = 3;
    Run(1);
    EXPECT_EQ(g_aAmbientTimers[39], 0) << "40 is a multiple of 8";
    // The sites of a map use counters from 0 in order; nothing beyond map 6's 40 moves.
    for (int i = 40; i < AMBIENT_TIMER_COUNT; ++i) EXPECT_EQ(g_aAmbientTimers[i], i) << i;
}

// The night lamps of map 8: with the alpha at 0 when the night begins, the lamps start at the
// next tick of the lamp clock (counter 0, every fifth frame) and the alpha rises by 0.02 per tick
// while below 0.7: 36 ticks to 0.72. By day it falls by 0.04 while above 0: 18 ticks to just
// below 0, and the lamps go out.
TEST_F(MapAmbientTest, LampAlphaFadesInAtNightAndOutByDay) {
    auto lamps = [](const ParticleSlot& s) { return s.m_byFrame == 0 && s.m_fSize >= 14.5f; };
    Enter(8);
    g_iDayPhase = 4;
    g_fLampAlpha = 0.0f;
    int lit = 0;
    for (int f = 1; f <= 4; ++f) {
        Frame();
        lit += UsedWhere(lamps);
        m_fx->Clear();
    }
    EXPECT_EQ(lit, 0) << "unlit before the first tick";
    EXPECT_EQ(g_fLampAlpha, 0.0f);
    Frame();  // frame 5: the first tick, and the lamps on counters 5, 10 and 15 fire
    EXPECT_FLOAT_EQ(g_fLampAlpha, 0.02f);
    EXPECT_EQ(UsedWhere(lamps), 3);
    EXPECT_FLOAT_EQ(m_fx->m_aSlot[0].m_afColorStart[3], 0.02f);
    m_fx->Clear();
    Run(5 * 34);  // 35 ticks
    EXPECT_LT(g_fLampAlpha, 0.7f);
    EXPECT_GT(g_fLampAlpha, 0.69f);
    Run(5);
    EXPECT_NEAR(g_fLampAlpha, 0.72f, 1e-5f);
    Run(50);
    EXPECT_NEAR(g_fLampAlpha, 0.72f, 1e-5f) << "held above the ceiling";

    g_iDayPhase = 6;
    Run(5 * 17);
    EXPECT_GT(g_fLampAlpha, 0.0f);
    EXPECT_NEAR(g_fLampAlpha, 0.04f, 1e-5f);
    Run(5);
    EXPECT_LE(g_fLampAlpha, 0.0f);
    EXPECT_GT(g_fLampAlpha, -0.001f) << "just below 0";
    const float out = g_fLampAlpha;
    lit = 0;
    for (int f = 0; f < 30; ++f) {
        Frame();
        lit += UsedWhere(lamps);
        m_fx->Clear();
    }
    EXPECT_EQ(lit, 0);
    EXPECT_EQ(g_fLampAlpha, out) << "the fall stops at or below 0";

    // Brought at 0.7 from a map that holds it there: stored as a float it lies just below the
    // ceiling, so one night tick still raises it, to 0.72 and no further.
    Enter(5);
    Frame();
    Enter(8);
    g_iDayPhase = 5;
    Run(50);
    EXPECT_NEAR(g_fLampAlpha, 0.72f, 1e-6f);
}

// Map 21's lamp: the ceiling is 0.4 and the fall 0.08; a higher value brought from another map
// stays at night and only the day lowers it.
TEST_F(MapAmbientTest, Map21HasADimmerLamp) {
    Enter(21);
    g_iDayPhase = 5;
    g_fLampAlpha = 0.0f;
    Run(5 * 19);
    EXPECT_LT(g_fLampAlpha, 0.4f);
    Run(5);
    EXPECT_GE(g_fLampAlpha, 0.4f);
    EXPECT_LT(g_fLampAlpha, 0.4001f);
    Run(50);
    EXPECT_LT(g_fLampAlpha, 0.4001f);

    Enter(21);
    g_fLampAlpha = 0.72f;
    Run(100);
    EXPECT_FLOAT_EQ(g_fLampAlpha, 0.72f);
    g_iDayPhase = 1;
    Run(5);
    EXPECT_NEAR(g_fLampAlpha, 0.64f, 1e-5f);
    Run(5 * 8);
    EXPECT_GT(g_fLampAlpha, 0.0f);
    EXPECT_NEAR(g_fLampAlpha, 0.0f, 1e-5f);
    Run(5);
    EXPECT_NEAR(g_fLampAlpha, -0.08f, 1e-5f) << "a value just above 0 falls once more";
}

// Maps 5, 6, 25, 65, 70 and 72 hold the alpha at 0.7 on every frame, particles or not; on maps
// 14 and 68 the lamp clock waits while particles are off, on map 8 it runs on.
TEST_F(MapAmbientTest, LampClockAndParticles) {
    for (int map : {5, 6, 25, 65, 70, 72}) {
        SCOPED_TRACE(map);
        Enter(map);
        g_bEnableParticle = 0;
        g_fLampAlpha = 0.1f;
        Frame();
        EXPECT_FLOAT_EQ(g_fLampAlpha, 0.7f);
    }
    g_iDayPhase = 5;
    for (int map : {14, 68, 8}) {
        SCOPED_TRACE(map);
        Enter(map);
        g_bEnableParticle = 0;
        g_fLampAlpha = 0.1f;
        Run(50);
        if (map == 8)
            EXPECT_NEAR(g_fLampAlpha, 0.3f, 1e-5f);
        else
            EXPECT_EQ(g_fLampAlpha, 0.1f);
        g_bEnableParticle = 1;
        Run(50);
        EXPECT_NEAR(g_fLampAlpha, map == 8 ? 0.5f : 0.3f, 1e-5f);
    }
}

// The drift colour of maps 22 and 66: at night each channel wanders 0.001 a frame toward a random
// target, drawing a new one whenever it arrives; by day it returns to (0.4, 0.4, 1). Maps 21 and
// 23 use it unchanged. The small jets take it with alpha 0.4.
TEST_F(MapAmbientTest, DriftColour) {
    Enter(22);
    g_iDayPhase = 5;
    Frame();
    // Every channel stood on its target, so each has drawn a new one and not yet moved.
    EXPECT_EQ(g_fDriftR, 0.4f);
    EXPECT_EQ(g_fDriftB, 1.0f);
    EXPECT_NE(g_fDriftTargetR, 0.4f);
    const float target = g_fDriftTargetR;
    m_fx->Clear();
    Frame();
    EXPECT_NEAR(std::fabs(g_fDriftR - 0.4f), 0.001f, 1e-6f);
    EXPECT_EQ(g_fDriftR > 0.4f, target > 0.4f);
    auto jet = [](const ParticleSlot& s) { return s.m_byFrame == 27; };
    ASSERT_EQ(UsedWhere(jet), 1);
    for (const ParticleSlot& s : m_fx->m_aSlot) {
        if (!s.m_bUsed || s.m_byFrame != 27) continue;
        EXPECT_EQ(s.m_afColorStart[0], g_fDriftR);
        EXPECT_EQ(s.m_afColorStart[2], g_fDriftB);
        EXPECT_FLOAT_EQ(s.m_afColorStart[3], 0.4f);
    }
    // Over many frames every channel keeps within 0 to 1 and moves at most 0.001 a frame.
    for (int i = 0; i < 3000; ++i) {
        const float r = g_fDriftR, g = g_fDriftG, b = g_fDriftB;
        Frame();
        m_fx->Clear();
        EXPECT_LE(std::fabs(g_fDriftR - r), 0.001f + 1e-6f);
        EXPECT_LE(std::fabs(g_fDriftG - g), 0.001f + 1e-6f);
        EXPECT_LE(std::fabs(g_fDriftB - b), 0.001f + 1e-6f);
        ASSERT_GE(g_fDriftR, 0.0f);
        ASSERT_LE(g_fDriftR, 1.0f);
    }
    // By day: back to the lighting's colour, taken once within 0.001.
    g_iDayPhase = 1;
    g_fDriftR = 0.4005f;
    g_fDriftG = 0.3f;
    g_fDriftB = 0.9985f;
    Frame();
    EXPECT_EQ(g_fDriftTargetR, 0.4f);
    EXPECT_EQ(g_fDriftTargetB, 1.0f);
    EXPECT_EQ(g_fDriftR, 0.4f);
    EXPECT_NEAR(g_fDriftG, 0.301f, 1e-6f);
    EXPECT_NEAR(g_fDriftB, 0.9995f, 1e-6f);
    Run(200);
    EXPECT_EQ(g_fDriftG, 0.4f);
    EXPECT_EQ(g_fDriftB, 1.0f);

    for (int map : {21, 23}) {
        SCOPED_TRACE(map);
        Enter(map);
        g_iDayPhase = 5;
        g_fDriftR = 0.1f;
        g_fDriftTargetR = 0.9f;
        Run(30);
        EXPECT_EQ(g_fDriftR, 0.1f);
        EXPECT_EQ(g_fDriftTargetR, 0.9f);
    }
}

// With particles off nothing fires on any map and no random number is drawn (map 80's fireflies
// are asked for, and their preset keeps to the option), while the water still moves.
TEST_F(MapAmbientTest, ParticlesOffFireNothing) {
    g_bEnableParticle = 0;
    for (int map = 0; map <= 80; ++map) {
        SCOPED_TRACE(map);
        Enter(map);
        g_fLampAlpha = 0.5f;
        const int index = g_iR250Index;
        EXPECT_EQ(Run(60), 0);
        EXPECT_EQ(g_iR250Index, index);
    }
    // Map 80's fireflies follow the wave option, not the particle one.
    g_bEnableParticle = 1;
    g_bEnableWave = 0;
    Enter(80);
    EXPECT_EQ(Run(60), 0);
    g_bEnableWave = 1;
    g_bEnableParticle = 0;
    Enter(2);
    const int step = m_water->m_iFrameStep, frame = m_water->m_iFrame;
    Frame();
    EXPECT_TRUE(m_water->m_iFrameStep != step || m_water->m_iFrame != frame) << "the water still moves";
}

// The particle and wave options switch the sites and the water on only at exactly 1: a settings
// file that brings another value leaves them off (map 80's fireflies are asked for by the wave
// option alone, and their preset keeps only to particles being 0).
TEST_F(MapAmbientTest, OnlyAnOptionOfExactlyOneSwitchesTheSitesAndTheWaterOn) {
    for (BOOL option : {2, -1}) {
        SCOPED_TRACE(testing::Message() << "option " << option);
        g_bEnableParticle = option;
        for (int map = 0; map < 80; ++map) {
            SCOPED_TRACE(map);
            Enter(map);
            g_iDayPhase = map % 2 == 0 ? 5 : 1;  // the night lamps too
            g_fLampAlpha = 0.5f;
            EXPECT_EQ(Run(60), 0);
        }
        g_bEnableParticle = 1;
        g_bEnableWave = option;
        Enter(80);
        EXPECT_EQ(Run(60), 0);
        Enter(2);
        const int step = m_water->m_iFrameStep, frame = m_water->m_iFrame;
        Frame();
        EXPECT_EQ(m_water->m_iFrameStep, step) << "the water stands";
        EXPECT_EQ(m_water->m_iFrame, frame);
        m_fx->Clear();
        g_bEnableWave = 1;
    }
    g_bEnableParticle = 1;
}

// The water moves on the maps that animate it, only with the wave option on and only once a map
// has built the water object; maps 10 and 19, which build none of their own, move one that an
// earlier map left, and leave alone one that was never made.
TEST_F(MapAmbientTest, WaterOnlyWhereCreated) {
    auto moves = [&](int map) {
        Enter(map);
        m_water->m_iFrameStep = 0;
        m_water->m_iFrame = 0;
        Frame();
        return m_water->m_iFrameStep != 0;
    };
    for (int map : {2, 3, 10, 19, 21, 26, 33, 41, 42, 57, 58, 71, 75, 77, 80}) EXPECT_TRUE(moves(map)) << map;
    for (int map : {0, 1, 5, 6, 7, 14, 23, 60, 65, 68, 72}) EXPECT_FALSE(moves(map)) << map;
    g_bEnableWave = 0;
    EXPECT_FALSE(moves(2));
    g_bEnableWave = 1;
    g_bWaterCreated = 0;
    for (int map : {10, 19, 2}) EXPECT_FALSE(moves(map)) << map;
    g_pWater = nullptr;
    Enter(10);
    Frame();  // no water object at all

    // Through the set-up: the first map entered is 10, then 2 builds the water, then 10 again.
    g_pWater = m_water.get();
    g_bWaterCreated = 0;
    const int kind = g_iWaterKind;
    g_iWaterKind = WATER_KIND_WATER;  // its textures already held: nothing to load
    g_iMapNo = 10;
    SetupMapWater();
    EXPECT_FALSE(moves(10));
    g_iMapNo = 2;
    SetupMapWater();
    EXPECT_EQ(g_bWaterCreated, 1);
    EXPECT_TRUE(moves(10));
    g_iWaterKind = kind;
}

// A site exactly at the view distance plus its radius is culled, one unit nearer it fires; a
// plane of the camera's view culls it too, and the planes come from the camera each frame.
TEST_F(MapAmbientTest, SitesAreCulled) {
    auto lamps = [](const ParticleSlot& s) { return s.m_byFrame == 0; };
    g_fViewDistance = 100.0f;
    g_iDayPhase = 5;
    g_fLampAlpha = 0.5f;
    // Map 23's lamp stands at (200, 200, 6) with radius 75; its counter 1 fires on frame 4.
    const float x[] = {25.0f, 26.0f};
    for (int i = 0; i < 2; ++i) {
        Enter(23);
        g_vCameraEye = D3DXVECTOR3(x[i], 200.0f, 6.0f);
        int n = 0;
        for (int f = 1; f <= 5; ++f) {
            Frame();
            // Its counter is the map's second, after the lamp clock: it comes round on frame 4.
            EXPECT_EQ(UsedWhere(lamps), f == 4 ? i : 0) << "frame " << f;
            n += UsedWhere(lamps);
            m_fx->Clear();
        }
        EXPECT_EQ(n, i) << "eye at x " << x[i];
    }
    CCamera camera(nullptr);
    for (D3DXPLANE& p : camera.m_Frustum) p = D3DXPLANE(0.0f, 0.0f, 0.0f, 1.0e6f);
    camera.m_Frustum[2] = D3DXPLANE(-1.0f, 0.0f, 0.0f, 100.0f);  // inside where x < 100 + radius
    g_pCamera = &camera;
    Enter(23);
    int n = 0;
    for (int f = 0; f < 5; ++f) {
        Frame();
        n += UsedWhere(lamps);
        m_fx->Clear();
    }
    EXPECT_EQ(n, 0);
    EXPECT_EQ(g_Frustum[2].a, -1.0f);
    EXPECT_EQ(g_Frustum[2].d, 100.0f);
    g_pCamera = nullptr;
}

// The weather falls round the own actor and waits while there is none.
TEST_F(MapAmbientTest, WeatherFollowsTheOwnActor) {
    Enter(19);
    Frame();
    ASSERT_EQ(Used(), 1);
    const ParticleSlot& flake = m_fx->m_aSlot[0];
    EXPECT_NEAR(flake.m_vBase.z, kOwnPoint[2] + 30.0f, 1e-4f);
    EXPECT_LE(std::hypot(flake.m_vBase.x - kOwnPoint[0], flake.m_vBase.y - kOwnPoint[1]), 142.0f);
    m_fx->Clear();
    g_wMyActor = NO_ACTOR;
    for (int map : {2, 7, 10, 19, 42, 75, 80}) {
        Enter(map);
        EXPECT_EQ(Run(30), map == 2 ? 3 + 30 : 0) << map;  // map 2's fountain still plays
    }
}

}  // namespace
