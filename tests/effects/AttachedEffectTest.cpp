// The figures over casters: the table's refusals, the grow, play and fade phases frame by frame,
// the layers that hold their last frame, the figure that stays where the cast began, and the
// scene pass that draws the listed ones.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/AppWindow.h"
#include "common/Settings.h"
#include "effects/AttachedEffects.h"
#include "effects/EffectLists.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/SpriteVertex.h"
#include "engine/graphics/UITextures.h"
#include "platform/d3d8/Recorder.h"
#include "shell/Scene.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/TestEnv.h"
#include "world/Actors.h"
#include "world/DrawLists.h"
#include "world/SpritePass.h"
#include "world/SpriteSets.h"

namespace {

using d3d8::Command;
using d3d8::CommandType;

// The figure the tests play, and one that has no set (both have summon names, so the loader,
// finding the first one's set in place, reads nothing).
const WORD kFigure = 4;
const WORD kBareFigure = 5;

// An in-memory summon set for kFigure: per layer a run of frames of the given durations, each a
// 30 x 30 pixel square (31 with the edge pixel) with its pivot at the top-left corner.
class SummonSetFixture {
public:
    SummonSetFixture() { m_index.assign(1 + SPRITE_ENTRIES_EFFECT, -1); }

    void Layer(int iLayer, const std::vector<int>& durations, WORD wFlags = 0) {
        for (size_t f = 0; f < durations.size(); ++f) {
            SpriteFrame frame = {};
            const float corners[8] = {30, 0, 0, 0, 30, 30, 0, 30};
            memcpy(frame.m_afCorner, corners, sizeof corners);
            frame.m_fRight = frame.m_fBottom = 30.0f;
            frame.m_wDuration = static_cast<WORD>(durations[f]);
            frame.m_wFlags = wFlags;
            m_index[1 + iLayer * SPRITE_MOTION_FRAMES + static_cast<int>(f)] = static_cast<int>(m_frames.size());
            m_frames.push_back(frame);
        }
    }

    void Install() {
        m_index[0] = static_cast<int>(m_frames.size());
        g_apSummonIndex[kFigure] = m_index.data();
        g_apSummonFrames[kFigure] = m_frames.data();
        g_aiMonsterTex[kFigure] = 7;
        g_afMonsterTexW[kFigure] = g_afMonsterTexH[kFigure] = 256.0f;
        g_apSummonIndex[kBareFigure] = nullptr;
        g_apSummonFrames[kBareFigure] = nullptr;
        g_aiMonsterTex[kBareFigure] = 0;
        g_afMonsterTexW[kBareFigure] = g_afMonsterTexH[kBareFigure] = 0.0f;
    }

    static void Uninstall() {
        for (WORD k : {kFigure, kBareFigure}) {
            g_apSummonIndex[k] = nullptr;
            g_apSummonFrames[k] = nullptr;
            g_aiMonsterTex[k] = -1;
            g_afMonsterTexW[k] = g_afMonsterTexH[k] = 0.0f;
        }
    }

private:
    std::vector<int> m_index;
    std::vector<SpriteFrame> m_frames;
};

// The world the effects run in: an actor table, the figure's set, particles on, one step a
// frame and a billboard turn that turns nothing.
class AttachedEffectTest : public testenv::WorkDirTest {
protected:
    void SetUp() override {
        WorkDirTest::SetUp();
        m_actors.assign(MAX_ACTORS, Actor{});
        g_pActors = m_actors.data();
        ClearAttachedEffects();
        g_iAttachedDrawCount = 0;
        g_bEnableParticle = 1;
        g_iFrameSteps = 1;
        D3DXMatrixIdentity(&g_matBillboard);
        g_vViewDir = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    }
    void TearDown() override {
        SummonSetFixture::Uninstall();
        ClearAttachedEffects();
        g_iAttachedDrawCount = 0;
        g_pActors = nullptr;
        g_bEnableParticle = 0;
        g_iFrameSteps = 0;
        g_vViewDir = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        WorkDirTest::TearDown();
    }

    Actor& PlaceActor(WORD slot, float x, float y, float z) {
        Actor& a = m_actors[slot];
        a.m_bUsed = 1;
        a.m_vAttach[0] = x;
        a.m_vAttach[1] = y;
        a.m_vAttach[2] = z;
        return a;
    }

    // Updates until the record is free; the number of updates it lived.
    static int UpdatesUntilFree(int iRecord, int iLimit = 1000) {
        for (int n = 1; n <= iLimit; ++n) {
            UpdateAttachedEffects();
            if (!g_AttachedEffects[iRecord].m_bUsed) return n;
        }
        return -1;
    }

    std::vector<Actor> m_actors;
    SummonSetFixture m_set;
};

int UsedRecords() {
    int n = 0;
    for (const AttachedEffect& e : g_AttachedEffects) n += e.m_bUsed;
    return n;
}

// The quad's extent along local y and z (the billboard turns nothing) and its first colour.
struct QuadShape {
    float width, height;
    DWORD colour;
};
QuadShape Shape(const SpriteVertex* q) {
    // Top-right, top-left, bottom-right, bottom-left.
    return {q[0].y - q[1].y, q[0].z - q[2].z, q[0].color};
}

TEST_F(AttachedEffectTest, AFullTableRefusesAndOverwritesNothing) {
    m_set.Layer(0, {6, 6});
    m_set.Install();
    for (WORD i = 0; i < MAX_ATTACHED_EFFECTS; ++i) {
        PlaceActor(static_cast<WORD>(1 + i), static_cast<float>(i), 2.0f * i, 1.0f);
        CreateAttachedEffect(static_cast<WORD>(1 + i), kFigure);
    }
    ASSERT_EQ(UsedRecords(), MAX_ATTACHED_EFFECTS);
    for (int i = 0; i < MAX_ATTACHED_EFFECTS; ++i) {
        EXPECT_EQ(g_AttachedEffects[i].m_vPos[0], static_cast<float>(i)) << i;
        EXPECT_EQ(g_AttachedEffects[i].m_vPos[1], 2.0f * i) << i;
    }
    UpdateAttachedEffects();
    UpdateAttachedEffects();
    std::vector<AttachedEffect> before(g_AttachedEffects, g_AttachedEffects + MAX_ATTACHED_EFFECTS);

    PlaceActor(200, 99.0f, 99.0f, 99.0f);
    CreateAttachedEffect(200, kFigure);
    EXPECT_EQ(memcmp(before.data(), g_AttachedEffects, sizeof g_AttachedEffects), 0);

    // A freed record in the middle is the one taken next, started afresh.
    g_AttachedEffects[37].m_bUsed = 0;
    CreateAttachedEffect(200, kFigure);
    const AttachedEffect& e = g_AttachedEffects[37];
    EXPECT_EQ(e.m_bUsed, 1);
    EXPECT_EQ(e.m_wGrow, 0);
    EXPECT_EQ(e.m_wFade, 0);
    EXPECT_EQ(e.m_vPos[0], 99.0f);
    EXPECT_EQ(e.m_abLayerVisible[0], 0);
    EXPECT_EQ(memcmp(&before[36], &g_AttachedEffects[36], sizeof(AttachedEffect)), 0);
    EXPECT_EQ(memcmp(&before[38], &g_AttachedEffects[38], sizeof(AttachedEffect)), 0);
}

TEST_F(AttachedEffectTest, AFigureOutsideTheMonsterKindsOrAnEmptyActorSlotMakesNothing) {
    m_set.Layer(0, {6});
    m_set.Install();
    PlaceActor(3, 1.0f, 1.0f, 1.0f);
    struct Case {
        WORD actor, figure;
        int made;
    };
    const Case cases[] = {
        {3, MONSTER_KINDS, 0},       // one past the summon table
        {3, 0xFFFF, 0},
        {3, MONSTER_KINDS - 1, 1},   // the last kind: a record even without a set
        {0, kFigure, 0},             // slot 0 names no actor
        {4, kFigure, 0},             // a slot that holds no actor
        {MAX_ACTORS, kFigure, 0},    // outside the table
        {NO_ACTOR, kFigure, 0},
        {3, kFigure, 1},
    };
    for (const Case& c : cases) {
        ClearAttachedEffects();
        CreateAttachedEffect(c.actor, c.figure);
        EXPECT_EQ(UsedRecords(), c.made) << c.actor << " " << c.figure;
    }
    g_pActors = nullptr;
    ClearAttachedEffects();
    CreateAttachedEffect(3, kFigure);
    EXPECT_EQ(UsedRecords(), 0);
}

TEST_F(AttachedEffectTest, AFigureGrowsInPlaysAndShrinksWhileItFadesFrameByFrame) {
    // Layer 0: 10 frames of 6 steps, so 60 updates of play.
    m_set.Layer(0, {6, 6, 6, 6, 6, 6, 6, 6, 6, 6});
    m_set.Install();
    PlaceActor(9, 10.0f, 20.0f, 1.0f);
    CreateAttachedEffect(9, kFigure);
    const AttachedEffect& e = g_AttachedEffects[0];
    const float side = 31.0f / 15.0f;  // the square's side in world units before stretching

    for (int g = 0; g < 15; ++g) {
        UpdateAttachedEffects();
        SCOPED_TRACE(g);
        EXPECT_EQ(e.m_wGrow, g + 1);
        EXPECT_EQ(e.m_awFrame[0], 0);  // the frames wait while it grows
        EXPECT_EQ(e.m_awClock[0], 0);
        ASSERT_EQ(g_iAttachedDrawCount, 1);
        EXPECT_EQ(g_AttachedDrawList[0].m_dwSlot, 0u);
        EXPECT_FLOAT_EQ(g_AttachedDrawList[0].m_fDepth, 20.0f);
        ASSERT_EQ(e.m_abLayerVisible[0], 1);
        const QuadShape s = Shape(e.m_aQuad[0]);
        EXPECT_NEAR(s.width, side * g / 7.5f, 1e-4);
        EXPECT_NEAR(s.height, side * (3.5f - g / 10.0f), 1e-4);
        const DWORD alpha = static_cast<DWORD>(g * 0.05f * 255.0f);
        EXPECT_EQ(s.colour, g == 0 ? 0u : alpha << 24 | 0x00FFFFFF);
    }
    for (int k = 1; k <= 60; ++k) {
        UpdateAttachedEffects();
        SCOPED_TRACE(k);
        EXPECT_EQ(e.m_wFade, k < 60 ? 0 : ATTACHED_FADE_STEPS);
        EXPECT_EQ(e.m_awFrame[0], k < 60 ? k / 6 : 9);
        ASSERT_EQ(g_iAttachedDrawCount, 1);
        ASSERT_EQ(e.m_abLayerVisible[0], 1);  // the ending update still draws, at full size
        const QuadShape s = Shape(e.m_aQuad[0]);
        EXPECT_NEAR(s.width, side * 2.0f, 1e-4);
        EXPECT_NEAR(s.height, side * 2.0f, 1e-4);
        EXPECT_EQ(s.colour, 0xFFFFFFFFu);
    }
    for (int fade = 20; fade >= 1; --fade) {
        UpdateAttachedEffects();
        SCOPED_TRACE(fade);
        EXPECT_EQ(e.m_bUsed, fade > 1 ? 1 : 0);
        EXPECT_EQ(e.m_wFade, fade - 1);
        EXPECT_EQ(e.m_awFrame[0], 9);
        ASSERT_EQ(g_iAttachedDrawCount, 1);
        ASSERT_EQ(e.m_abLayerVisible[0], 1);
        const QuadShape s = Shape(e.m_aQuad[0]);
        const float f = fade / 10.0f;
        EXPECT_NEAR(s.width, side * f, 1e-4);
        EXPECT_NEAR(s.height, side * (4.0f - f), 1e-4);
        EXPECT_EQ(s.colour, static_cast<DWORD>(fade * 0.03f * 255.0f) << 24 | 0x00FFFFFF);
    }
    // Freed: nothing is listed after it.
    UpdateAttachedEffects();
    EXPECT_EQ(g_iAttachedDrawCount, 0);
}

TEST_F(AttachedEffectTest, TheFigureStandsThreeUnitsAboveTheCastPointTurnedByTheBillboard) {
    m_set.Layer(0, {6});
    m_set.Install();
    PlaceActor(9, 10.0f, 20.0f, 1.0f);
    CreateAttachedEffect(9, kFigure);
    for (int i = 0; i < 16; ++i) UpdateAttachedEffects();  // the first update of play: scaling (1, 2, 2)
    const SpriteVertex* q = g_AttachedEffects[0].m_aQuad[0];
    // Layer 0 stands at local x 3 + 0.05 x 8; the top-left corner is the pivot.
    EXPECT_FLOAT_EQ(q[1].x, 10.0f + 3.4f);
    EXPECT_FLOAT_EQ(q[1].y, 20.0f);
    EXPECT_FLOAT_EQ(q[1].z, 1.0f + 3.0f);
    EXPECT_FLOAT_EQ(q[2].z, 1.0f + 3.0f - 2.0f * 31.0f / 15.0f);

    // A billboard turn of a quarter about y turns the lifted figure (the lift with it), then it
    // is placed: local (3.4, 0, 3) becomes (3, 0, -3.4).
    D3DXMatrixRotationY(&g_matBillboard, D3DX_PI / 2);
    UpdateAttachedEffects();
    EXPECT_NEAR(q[1].x, 10.0f + 3.0f, 1e-4);
    EXPECT_NEAR(q[1].y, 20.0f, 1e-4);
    EXPECT_NEAR(q[1].z, 1.0f - 3.4f, 1e-4);
}

TEST_F(AttachedEffectTest, LayersAboveTheFirstHoldTheirLastFrameUntilTheFirstEnds) {
    m_set.Layer(0, {25});
    m_set.Layer(1, {2, 2, 2});  // runs out at frame 2 and stays there
    m_set.Layer(2, {3, 0});     // the next frame's duration 0: stays on frame 0
    m_set.Layer(3, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});  // all 20 frames
    m_set.Install();
    PlaceActor(9, 0.0f, 0.0f, 0.0f);
    CreateAttachedEffect(9, kFigure);
    const AttachedEffect& e = g_AttachedEffects[0];
    for (int i = 0; i < 15; ++i) UpdateAttachedEffects();
    for (int k = 1; k < 25; ++k) {
        UpdateAttachedEffects();
        SCOPED_TRACE(k);
        EXPECT_EQ(e.m_awFrame[1], k < 4 ? k / 2 : 2);
        EXPECT_EQ(e.m_awClock[1], k % 2);  // the clock still runs and returns to 0 at the duration
        EXPECT_EQ(e.m_awFrame[2], 0);
        EXPECT_EQ(e.m_awClock[2], k % 3);
        EXPECT_EQ(e.m_awFrame[3], k < 19 ? k : 19);  // past frame 19 it does not start again
        EXPECT_EQ(e.m_awClock[3], 0);
        EXPECT_EQ(e.m_wFade, 0);
        for (int l = 0; l < 4; ++l) EXPECT_EQ(e.m_abLayerVisible[l], 1) << l;
        EXPECT_EQ(e.m_abLayerVisible[4], 0);
    }
    UpdateAttachedEffects();
    EXPECT_EQ(e.m_wFade, ATTACHED_FADE_STEPS);
}

TEST_F(AttachedEffectTest, SeveralStepsInOneFrameAdvanceAFrameByOneFrame) {
    m_set.Layer(0, {1, 1, 1, 6});
    m_set.Install();
    g_iFrameSteps = 3;
    PlaceActor(9, 0.0f, 0.0f, 0.0f);
    CreateAttachedEffect(9, kFigure);
    // 15 of grow-in; of play one update for each short frame and two of 3 steps for the last
    // (the second ends it); 20 of fade-out.
    EXPECT_EQ(UpdatesUntilFree(0), 15 + 3 + 2 + 20);
}

TEST_F(AttachedEffectTest, LifetimesWithoutASetAndWithParticlesOff) {
    m_set.Layer(0, {6, 6, 6, 6, 6, 6, 6, 6, 6, 6});
    m_set.Install();
    PlaceActor(9, 0.0f, 0.0f, 0.0f);

    // A figure without a set ends its play at once and draws nothing.
    CreateAttachedEffect(9, kBareFigure);
    int drawn = 0;
    int n = 0;
    while (g_AttachedEffects[0].m_bUsed && n < 1000) {
        UpdateAttachedEffects();
        ++n;
        for (BYTE b : g_AttachedEffects[0].m_abLayerVisible) drawn += b;
    }
    EXPECT_EQ(n, 15 + 1 + 20);
    EXPECT_EQ(drawn, 0);

    // With particles off the figure is never listed yet lives its 95 updates.
    g_bEnableParticle = 0;
    CreateAttachedEffect(9, kFigure);
    int listed = 0;
    n = 0;
    while (g_AttachedEffects[0].m_bUsed && n < 1000) {
        UpdateAttachedEffects();
        ++n;
        listed += g_iAttachedDrawCount;
    }
    EXPECT_EQ(n, 15 + 60 + 20);
    EXPECT_EQ(listed, 0);
}

TEST_F(AttachedEffectTest, AFigureStaysWhereTheCastBeganWhenItsActorMovesOrLeaves) {
    m_set.Layer(0, {6, 6, 6, 6, 6, 6, 6, 6, 6, 6});
    m_set.Install();
    Actor& caster = PlaceActor(9, 10.0f, 20.0f, 1.0f);
    CreateAttachedEffect(9, kFigure);
    const AttachedEffect& e = g_AttachedEffects[0];
    for (int i = 0; i < 20; ++i) UpdateAttachedEffects();

    // The caster walks on: the figure plays on at the point where the cast began.
    caster.m_vAttach[0] = 50.0f;
    caster.m_vAttach[1] = 60.0f;
    for (int i = 0; i < 20; ++i) UpdateAttachedEffects();
    EXPECT_EQ(e.m_vPos[0], 10.0f);
    EXPECT_EQ(e.m_vPos[1], 20.0f);
    EXPECT_NEAR(e.m_aQuad[0][1].y, 20.0f, 1e-4);
    EXPECT_FLOAT_EQ(g_AttachedDrawList[0].m_fDepth, 20.0f);

    // The caster leaves and its slot is taken by another: the figure still ends on time.
    memset(&caster, 0, sizeof caster);
    PlaceActor(9, -100.0f, -100.0f, 0.0f);
    EXPECT_EQ(UpdatesUntilFree(0), 95 - 40);
    EXPECT_EQ(e.m_vPos[0], 10.0f);
}

// The scene on the record device with one figure listed.
class AttachedEffectSceneTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        RecordDeviceTest::SetUp();
        g_pd3dDevice = device();
        g_pUITextures = new CUITextures(device());
        m_actors.assign(MAX_ACTORS, Actor{});
        g_pActors = m_actors.data();
        g_nActorDrawList = 0;
        g_bAppActive = 1;
        g_iGameState = STATE_PLAY;
        g_iGamePhase = PHASE_PLAY;
        g_wMyActor = NO_ACTOR;
        ClearAttachedEffects();
        g_iAttachedDrawCount = 0;
        g_bEnableParticle = 1;
        g_iFrameSteps = 1;
        D3DXMatrixIdentity(&g_matBillboard);
    }
    void TearDown() override {
        SummonSetFixture::Uninstall();
        ClearAttachedEffects();
        g_iAttachedDrawCount = 0;
        g_bEnableParticle = 0;
        g_iFrameSteps = 0;
        delete g_pUITextures;
        g_pUITextures = nullptr;
        g_pd3dDevice = nullptr;
        g_pActors = nullptr;
        g_iGameState = g_iGamePhase = 0;
        g_bAppActive = 0;
        RecordDeviceTest::TearDown();
    }

    std::vector<Actor> m_actors;
    SummonSetFixture m_set;
};

// The sprite quads drawn, each with the source and destination blend it was drawn with.
struct Draw {
    SpriteVertex quad[4];
    DWORD src, dest;
};
std::vector<Draw> SpriteDraws(DWORD* pSrcAfter) {
    std::vector<Draw> out;
    DWORD src = 0, dest = 0;
    const std::vector<Command> commands = d3d8::RecordedCommands();
    for (size_t i = 0; i < commands.size(); ++i) {
        const Command& c = commands[i];
        if (c.type == CommandType::RenderState && c.state == D3DRS_SRCBLEND) src = c.value;
        if (c.type == CommandType::RenderState && c.state == D3DRS_DESTBLEND) dest = c.value;
        if (c.type != CommandType::DrawPrimitive || c.stride != sizeof(SpriteVertex)) continue;
        Draw d;
        memcpy(d.quad, c.vertices.data(), sizeof d.quad);
        d.src = src;
        d.dest = dest;
        out.push_back(d);
        // What the pass sets straight after its last draw.
        const Command* pNext = i + 1 < commands.size() ? &commands[i + 1] : nullptr;
        *pSrcAfter = pNext != nullptr && pNext->type == CommandType::RenderState && pNext->state == D3DRS_SRCBLEND
                         ? pNext->value
                         : 0;
    }
    return out;
}

TEST_F(AttachedEffectSceneTest, TheScenePassDrawsALiveFigureAndNothingOnceItHasEnded) {
    m_set.Layer(0, {6, 6, 6, 6, 6, 6, 6, 6, 6, 6});
    m_set.Layer(1, {6}, SPRITE_FLAG_ADDITIVE);  // its additive flag plays no part here
    m_set.Install();
    m_actors[9].m_bUsed = 1;
    CreateAttachedEffect(9, kFigure);
    const AttachedEffect& e = g_AttachedEffects[0];
    for (int i = 0; i < 20; ++i) UpdateAttachedEffects();

    d3d8::ClearRecording();
    DrawScene();
    DWORD srcAfter = 0;
    std::vector<Draw> draws = SpriteDraws(&srcAfter);
    ASSERT_EQ(draws.size(), 2u);
    for (int l = 0; l < 2; ++l) {
        EXPECT_EQ(memcmp(draws[l].quad, e.m_aQuad[l], sizeof draws[l].quad), 0) << l;
        EXPECT_EQ(draws[l].src, static_cast<DWORD>(D3DBLEND_ONE)) << l;
        EXPECT_EQ(draws[l].dest, static_cast<DWORD>(D3DBLEND_INVSRCALPHA)) << l;
    }
    EXPECT_EQ(srcAfter, static_cast<DWORD>(D3DBLEND_SRCALPHA));  // restored for what follows

    // The last update of the fade frees the record, yet its frame is still drawn once.
    for (int i = 0; i < 200 && e.m_wFade != 1; ++i) UpdateAttachedEffects();
    ASSERT_EQ(e.m_wFade, 1);
    UpdateAttachedEffects();
    ASSERT_EQ(e.m_bUsed, 0);
    d3d8::ClearRecording();
    DrawScene();
    EXPECT_EQ(SpriteDraws(&srcAfter).size(), 2u);

    // After that nothing.
    UpdateAttachedEffects();
    d3d8::ClearRecording();
    DrawScene();
    EXPECT_TRUE(SpriteDraws(&srcAfter).empty());
}

TEST_F(AttachedEffectSceneTest, AFigureWithoutASkinOrAnEntryOutsideTheTableIsPassedOver) {
    m_set.Layer(0, {6, 6});
    m_set.Install();
    m_actors[9].m_bUsed = 1;
    CreateAttachedEffect(9, kFigure);
    CreateAttachedEffect(9, kFigure);
    for (int i = 0; i < 16; ++i) UpdateAttachedEffects();
    ASSERT_EQ(g_iAttachedDrawCount, 2);

    g_aiMonsterTex[kFigure] = -1;
    d3d8::ClearRecording();
    DrawScene();
    DWORD finalSrc = 0;
    EXPECT_TRUE(SpriteDraws(&finalSrc).empty());

    g_aiMonsterTex[kFigure] = 7;
    g_AttachedDrawList[0].m_dwSlot = MAX_ATTACHED_EFFECTS;
    d3d8::ClearRecording();
    DrawScene();
    EXPECT_EQ(SpriteDraws(&finalSrc).size(), 1u);
}

}  // namespace
