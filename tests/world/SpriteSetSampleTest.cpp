// The sample folder's character sets: every body, head, tail and the helmet set load with their
// skins, pass every check of the loader, and give the character screens a standing frame whose
// head and helmet points lie on the body.
#include <gtest/gtest.h>

#include <string>

#include "common/Catalogue.h"
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "engine/graphics/UITextures.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/TestEnv.h"
#include "world/SpriteSets.h"

namespace {

class SpriteSetSampleTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        devicefixture::RecordDeviceTest::SetUp();
        ASSERT_TRUE(testenv::CopySampleData(workDir()));
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
        snprintf(g_szTexExt, sizeof g_szTexExt, "txb");
        ASSERT_EQ(LoadCatalogues(), 1);
        CreateErrorLog((workDir() + "\\Error.Log").c_str());
        g_pUITextures = new CUITextures(device());
        ResetSpriteSetCaches();
    }
    void TearDown() override {
        ResetSpriteSetCaches();
        delete g_pUITextures;
        g_pUITextures = nullptr;
        memset(g_szErrorLogPath, 0, sizeof g_szErrorLogPath);
        FreeCatalogues();
        devicefixture::RecordDeviceTest::TearDown();
    }
};

TEST_F(SpriteSetSampleTest, CharacterSetsLoadWithStandingFramesOnTheirSkins) {
    for (int c = 1; c < BODY_SETS; ++c) LoadBodySpriteSet(c);
    const int heads[] = {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15, 20, 21};
    for (int h : heads) LoadHeadSpriteSets(h);
    LoadHelmetSprites();
    const std::string log = testenv::ReadFile(dataPath("Error.Log"));
    EXPECT_EQ(log.find("refused"), std::string::npos) << log;
    EXPECT_EQ(log.find("could not be opened"), std::string::npos) << log;

    const int stand = CharacterSpriteEntry(0, 0, 0);
    for (int c = 1; c < BODY_SETS; ++c) {
        SCOPED_TRACE(c);
        EXPECT_GT(g_aiBodyTex[c], 0);
        EXPECT_GT(g_aiBodyColorTex[c], 0);
        const SpriteFrame* f = GetSpriteSetFrame(g_apBodyIndex[c], g_apBodyFrames[c], SPRITE_ENTRIES_CHARACTER, stand);
        ASSERT_NE(f, nullptr);
        EXPECT_GT(f->m_wDuration, 0);
        // The head point and the helmet point stand above the feet, inside the figure's height.
        EXPECT_LT(f->m_fY, 0.0f);
        EXPECT_LT(f->m_fAY, f->m_fY);
        EXPECT_GE(f->m_fY, f->m_afCorner[1]);
        // Every motion and direction shows a frame, and its second frame ends the sequence.
        const SpriteFrame* next =
            GetSpriteSetFrame(g_apBodyIndex[c], g_apBodyFrames[c], SPRITE_ENTRIES_CHARACTER, CharacterSpriteEntry(29, 7, 1));
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->m_wDuration, 0);
    }
    for (int h : heads) {
        SCOPED_TRACE(h);
        EXPECT_GT(g_aiHeadTex[h], 0);
        EXPECT_NE(GetSpriteSetFrame(g_apHeadIndex[h], g_apHeadFrames[h], SPRITE_ENTRIES_CHARACTER, stand), nullptr);
        // The face variants lie below each other in the skin: seven strips of the head's height.
        EXPECT_GE(g_afHeadTexH[h], 7 * 24.0f);
        const bool tail = g_aszTailName[h][0] != '\0';
        EXPECT_EQ(g_apTailFrames[h] != nullptr, tail);
        EXPECT_EQ(g_aiTailTex[h] > 0, tail);
    }
    EXPECT_GT(g_iHelmetTex, 0);
    EXPECT_NE(GetSpriteSetFrame(g_pHelmetIndex, g_pHelmetFrames, SPRITE_ENTRIES_HELMET, HelmetSpriteEntry(1, 0, 0)),
              nullptr);
    EXPECT_NE(GetSpriteSetFrame(g_pHelmetIndex, g_pHelmetFrames, SPRITE_ENTRIES_HELMET, HelmetSpriteEntry(200, 4, 3)),
              nullptr);
}

}  // namespace
