// The effect slots in the scene of a play frame on the record device: a running effect's layers
// are drawn by the scene's effect pass, and nothing of it once it has ended.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/AppWindow.h"
#include "common/Settings.h"
#include "effects/EffectLists.h"
#include "effects/EffectSlots.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/SpriteVertex.h"
#include "engine/graphics/UITextures.h"
#include "platform/d3d8/Recorder.h"
#include "shell/Scene.h"
#include "tests/support/DeviceFixture.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/DrawLists.h"
#include "world/GroundItems.h"
#include "world/SpritePass.h"
#include "world/SpriteSets.h"

namespace {

using d3d8::Command;
using d3d8::CommandType;

const int kSet = 3;  // the level-up's set
const float kX = 500.0f;

class EffectSlotsSceneTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        RecordDeviceTest::SetUp();
        g_pd3dDevice = device();
        g_pUITextures = new CUITextures(device());
        m_actors.assign(MAX_ACTORS, Actor{});
        m_items.assign(MAX_GROUND_ITEMS, GroundItem{});
        m_items2.assign(MAX_GROUND_ITEMS2, GroundItem{});
        m_decals.assign(MAX_DECALS, Decal{});
        g_pActors = m_actors.data();
        g_pGroundItems = m_items.data();
        g_pGroundItems2 = m_items2.data();
        g_pDecals = m_decals.data();
        g_nDecals = g_nActorDrawList = g_nVisibleGroundItems = g_nVisibleGroundItems2 = 0;
        g_bAppActive = 1;
        g_iGameState = STATE_PLAY;
        g_iGamePhase = PHASE_PLAY;
        g_wMyActor = NO_ACTOR;
        ResetWindowStates();
        memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        g_nEffectDrawList = 0;
        g_iFrameSteps = 1;
        g_bEnableParticle = 1;
        D3DXMatrixIdentity(&g_matBillboard);
        // Layer 0 of two frames of two steps, layer 1 additive and looping.
        m_index.assign(1 + SPRITE_ENTRIES_EFFECT, -1);
        for (int f = 0; f < 2; ++f) {
            SpriteFrame fr{};
            fr.m_fRight = fr.m_fBottom = 15.0f;
            fr.m_wDuration = 2;
            m_frames.push_back(fr);
            m_index[1 + f] = static_cast<int>(m_frames.size()) - 1;
        }
        SpriteFrame glow{};
        glow.m_wDuration = 1;
        glow.m_wFlags = SPRITE_FLAG_ADDITIVE;
        m_frames.push_back(glow);
        m_index[1 + SPRITE_MOTION_FRAMES] = static_cast<int>(m_frames.size()) - 1;
        m_index[0] = static_cast<int>(m_frames.size());
        g_apEffectSetIndex[kSet] = m_index.data();
        g_apEffectSetFrames[kSet] = m_frames.data();
        g_afEffectSetTexW[kSet] = g_afEffectSetTexH[kSet] = 32.0f;
        g_aiEffectSetTex[kSet] = 9;
        d3d8::ClearRecording();
    }

    void TearDown() override {
        g_apEffectSetIndex[kSet] = nullptr;
        g_apEffectSetFrames[kSet] = nullptr;
        g_afEffectSetTexW[kSet] = g_afEffectSetTexH[kSet] = 0.0f;
        g_aiEffectSetTex[kSet] = -1;
        memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        g_nEffectDrawList = 0;
        ResetWindowStates();
        delete g_pUITextures;
        g_pUITextures = nullptr;
        g_pd3dDevice = nullptr;
        g_pActors = nullptr;
        g_pGroundItems = g_pGroundItems2 = nullptr;
        g_pDecals = nullptr;
        g_iGameState = g_iGamePhase = 0;
        g_bAppActive = 0;
        RecordDeviceTest::TearDown();
    }

    // The sprite quads of the frame that stand at the effect (local x 3.4 and 3.45 from its
    // point), each with the destination blend it was drawn with.
    std::vector<DWORD> EffectDraws() {
        std::vector<DWORD> blends;
        DWORD blend = 0;
        for (const Command& c : d3d8::RecordedCommands()) {
            if (c.type == CommandType::RenderState && c.state == D3DRS_DESTBLEND) blend = c.value;
            if (c.type != CommandType::DrawPrimitive || c.stride != sizeof(SpriteVertex)) continue;
            SpriteVertex v;
            memcpy(&v, c.vertices.data(), sizeof v);
            if (v.x > kX + 3.0f && v.x < kX + 4.0f) blends.push_back(blend);
        }
        return blends;
    }

    std::vector<Actor> m_actors;
    std::vector<GroundItem> m_items, m_items2;
    std::vector<Decal> m_decals;
    std::vector<int> m_index;
    std::vector<SpriteFrame> m_frames;
};

TEST_F(EffectSlotsSceneTest, ALiveEffectIsDrawnByTheScenePassAndNothingOnceItEnds) {
    const float p[3] = {kX, 0.0f, 0.0f};
    CreateSimpleEffect(p, 122, 0);
    ASSERT_EQ(g_EffectSlots[0].m_iSpriteSet, kSet);
    UpdateEffects();
    DrawScene();
    // Both layers, the second with the additive blend.
    EXPECT_EQ(EffectDraws(), (std::vector<DWORD>{D3DBLEND_INVSRCALPHA, D3DBLEND_ONE}));

    // Runs out after its two frames of two steps.
    int frames = 1;
    while (g_EffectSlots[0].m_bUsed && frames < 10) {
        UpdateEffects();
        ++frames;
    }
    EXPECT_EQ(frames, 4);
    d3d8::ClearRecording();
    DrawScene();
    EXPECT_TRUE(EffectDraws().empty());

    // A list entry left over from a slot that has since ended draws nothing either.
    g_EffectDrawList[0] = DrawListEntry{0, 0.0f};
    g_nEffectDrawList = 1;
    d3d8::ClearRecording();
    DrawScene();
    EXPECT_TRUE(EffectDraws().empty());
}

TEST_F(EffectSlotsSceneTest, AnEffectWhoseSetHasNoSkinIsSkipped) {
    const float p[3] = {kX, 0.0f, 0.0f};
    CreateSimpleEffect(p, 122, 0);
    UpdateEffects();
    g_aiEffectSetTex[kSet] = -1;
    DrawScene();
    EXPECT_TRUE(EffectDraws().empty());
}

}  // namespace
