// The frame's prologue: without the interface textures or the text renderer the frame ends there;
// with both, the last-bound slot is forgotten and the text pictures age before the states run.
#include <gtest/gtest.h>

#include "common/Settings.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "shell/RunFrame.h"

namespace {

class FramePrologueTest : public ::testing::Test {
protected:
    void TearDown() override {
        delete g_pTextRenderer;
        g_pTextRenderer = nullptr;
        delete g_pUITextures;
        g_pUITextures = nullptr;
    }
};

TEST_F(FramePrologueTest, TheFrameGoesOnOnlyWithInterfaceTexturesAndTextRenderer) {
    struct Case {
        const char* name;
        bool textures;
        bool text;
        int lastBoundAfter;
        DWORD useCountAfter;
        int stateAfter;
    };
    const Case cases[] = {
        {"neither", false, false, 0, 0, 2},
        {"only the text renderer", false, true, 0, 50, 2},
        {"only the interface textures", true, false, -1, 0, 2},
        {"both", true, true, -1, 49, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        if (c.textures) {
            g_pUITextures = new CUITextures(nullptr);
            g_pUITextures->m_iLastBound = 7;
        }
        if (c.text) {
            g_pTextRenderer = new CTextRenderer(nullptr);
            ASSERT_EQ(g_pTextRenderer->Init(), 1);
            g_pTextRenderer->m_pCache[3].m_dwUseCount = 50;
        }
        // Logo state 2 moves on to state 3 when the state machine runs.
        g_iGamePhase = 0;
        g_iGameState = 2;
        RunFrame();
        EXPECT_EQ(g_iGameState, c.stateAfter);
        if (c.textures) {
            EXPECT_EQ(g_pUITextures->m_iLastBound, c.lastBoundAfter);
        }
        if (c.text) {
            EXPECT_EQ(g_pTextRenderer->m_pCache[3].m_dwUseCount, c.useCountAfter);
        }
    }
    g_iGamePhase = 0;
    g_iGameState = 0;
}

}  // namespace
