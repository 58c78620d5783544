// The set-up of the login screen on the recording device: the previous screen's pictures go, the
// three login pictures come into group 3 (the dialog sheet as DXT1), the background and title
// images are cut from them, the chat ring is emptied, the counters are reset and the sparks are
// already in the air.
#include <gtest/gtest.h>

#include <string>

#include "common/Settings.h"
#include "effects/ParticlePresets.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Particles.h"
#include "engine/graphics/UITextures.h"
#include "shell/RunFrame.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/TextureFixtures.h"
#include "tools/datawriters/DataWriters.h"
#include "ui/Chat.h"
#include "ui/Input.h"
#include "ui/PreGame.h"
#include "ui/UISprites.h"
#include "world/SpriteSets.h"
#include "world/WorldUpdate.h"

namespace {

// A small opaque TGA of 32-bit pixels.
std::string SmallTga() {
    texturefixtures::TgaPicture p;
    p.width = 4;
    p.height = 4;
    p.pixelDepth = 32;
    p.pixels = std::string(4 * 4 * 4, '\x7f');
    return texturefixtures::TgaFile(p);
}

class PreGameLoginScreenTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        devicefixture::RecordDeviceTest::SetUp();
        m_pSavedBack = g_pImagePreGameBack;
        m_pSavedTitle = g_pImageLoginTitle;
        g_pd3dDevice = device();
        g_pUITextures = new CUITextures(device());
        g_pEffectManager = new CEffectManager(device());
        // The sparks' sheet, as the start-up loads it.
        g_pEffectManager->m_abTexLoaded[0] = 1;
        g_pCamera = new CCamera(device());
        g_pImagePreGameBack = new CImage(device());
        g_pImageLoginTitle = new CImage(device());
        g_iScreenWidth = 1024;
        g_fScreenWidth = 1024.0f;
        g_fScreenHeight = 768.0f;
        snprintf(g_szTexExt, sizeof g_szTexExt, "%s", "tga");
        for (const char* name : {"LoginBG_1024.tga", "LoginTitle.tga", "LoginDialog.tga", "Old.tga"}) {
            ASSERT_TRUE(datawriters::WriteFile(dataPath(std::string("Texture/") + name), SmallTga()));
        }
    }

    void TearDown() override {
        delete g_pImagePreGameBack;
        delete g_pImageLoginTitle;
        g_pImagePreGameBack = m_pSavedBack;
        g_pImageLoginTitle = m_pSavedTitle;
        delete g_pCamera;
        g_pCamera = nullptr;
        delete g_pEffectManager;
        g_pEffectManager = nullptr;
        delete g_pUITextures;
        g_pUITextures = nullptr;
        for (DWORD stage = 0; stage < 8; ++stage) device()->SetTexture(stage, nullptr);
        g_pd3dDevice = nullptr;
        devicefixture::RecordDeviceTest::TearDown();
    }

    int SlotNamed(const char* name) {
        for (int i = 1; i < UI_TEXTURE_SLOTS; ++i) {
            if (g_pUITextures->m_aiUsed[i] && std::string(g_pUITextures->m_aszName[i]).find(name) != std::string::npos)
                return i;
        }
        return -1;
    }

    CImage* m_pSavedBack = nullptr;
    CImage* m_pSavedTitle = nullptr;
};

TEST_F(PreGameLoginScreenTest, PreparesPicturesCountersAndSparks) {
    const int oldScreen = g_pUITextures->Load("Texture\\Old.tga", D3DFMT_A8R8G8B8, 3);
    const int onDemand = g_pUITextures->Load("Texture\\Old.tga", D3DFMT_A8R8G8B8, 2);
    const int kept = g_pUITextures->Load("Texture\\Old.tga", D3DFMT_A8R8G8B8, 1);
    ASSERT_GT(oldScreen, 0);
    ASSERT_GT(onDemand, 0);
    ASSERT_GT(kept, 0);
    AddChatLine("left over from play", 0);
    ASSERT_GT(g_iChatLineCount, 0);
    g_dwFade = 0;
    g_iLoginDialogFrames = 3;
    g_iDialogAlpha = 200;
    g_iFrameCounter = 17;
    g_iPlayFrames = 215999;  // an hour of play at 60 frames a second, less one frame
    g_iCursorTargetKind = 4;
    g_iCreateClassButton = 3;
    g_fCameraRoll = 0.2f;

    LoadLoginScreen();

    // Only the screen pictures of groups 2 and 3 went.
    EXPECT_EQ(g_pUITextures->m_aiUsed[kept], 1);
    const int back = SlotNamed("LoginBG_1024.tga");
    const int title = SlotNamed("LoginTitle.tga");
    const int dialog = SlotNamed("LoginDialog.tga");
    EXPECT_EQ(SlotNamed("Old.tga"), kept);
    ASSERT_GT(back, 0);
    ASSERT_GT(title, 0);
    ASSERT_GT(dialog, 0);
    EXPECT_EQ(g_iLoginBackTex, back);
    EXPECT_EQ(g_iLoginTitleTex, title);
    EXPECT_EQ(g_iLoginDialogTex, dialog);
    for (int slot : {back, title, dialog}) EXPECT_EQ(g_pUITextures->m_aiGroup[slot], 3);
    D3DSURFACE_DESC desc = {};
    ASSERT_EQ(g_pUITextures->m_apTexture[dialog]->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_DXT1);

    // The background over the whole screen from a 1024 x 1024 picture, the title 462 x 192 from
    // 512 x 256, both from (2, 2).
    EXPECT_FLOAT_EQ(g_pImagePreGameBack->m_fTexWidth, 1024.0f);
    EXPECT_FLOAT_EQ(g_pImagePreGameBack->m_fTexHeight, 1024.0f);
    EXPECT_FLOAT_EQ(g_pImagePreGameBack->m_fWidth, 1024.0f);
    EXPECT_FLOAT_EQ(g_pImagePreGameBack->m_fHeight, 768.0f);
    EXPECT_FLOAT_EQ(g_pImagePreGameBack->m_fSrcX, 2.0f);
    EXPECT_FLOAT_EQ(g_pImagePreGameBack->m_fSrcY, 2.0f);
    EXPECT_FLOAT_EQ(g_pImageLoginTitle->m_fTexWidth, 512.0f);
    EXPECT_FLOAT_EQ(g_pImageLoginTitle->m_fTexHeight, 256.0f);
    EXPECT_FLOAT_EQ(g_pImageLoginTitle->m_fWidth, 462.0f);
    EXPECT_FLOAT_EQ(g_pImageLoginTitle->m_fHeight, 192.0f);
    EXPECT_FLOAT_EQ(g_pImageLoginTitle->m_fSrcX, 2.0f);
    EXPECT_FLOAT_EQ(g_pImageLoginTitle->m_fSrcY, 2.0f);

    EXPECT_EQ(g_iChatLineCount, 0);
    EXPECT_EQ(g_iChatWrite, 0);
    EXPECT_EQ(g_dwFade, 260u);
    // The first login click is taken at once.
    EXPECT_EQ(g_iLoginDialogFrames, 100);
    EXPECT_EQ(g_iDialogAlpha, 0u);
    EXPECT_EQ(g_iFrameCounter, 0);
    EXPECT_EQ(g_iPlayFrames, 0);
    EXPECT_EQ(g_iCursorTargetKind, 0);
    EXPECT_EQ(g_iCreateClassButton, 0);
    EXPECT_FLOAT_EQ(g_fCameraRoll, 1.5705f);
    EXPECT_FLOAT_EQ(g_vViewDir.y, 1.0f);

    // The timers start at 0 .. 63; the sparks' six have been counting through the 200 steps.
    for (int i = 6; i < AMBIENT_TIMER_COUNT; ++i) EXPECT_EQ(g_aAmbientTimers[i], i) << i;
    for (int i = 0; i < 6; ++i) EXPECT_LT(g_aAmbientTimers[i], 3) << i;
    int live = 0;
    for (const ParticleSlot& slot : g_pEffectManager->m_aSlot) live += slot.m_bUsed != 0;
    EXPECT_GT(live, 100);
}

TEST_F(PreGameLoginScreenTest, MissingPicturesLeaveNoSlots) {
    for (const char* name : {"LoginBG_1024.tga", "LoginTitle.tga", "LoginDialog.tga"}) {
        remove(dataPath(std::string("Texture/") + name).c_str());
    }
    LoadLoginScreen();
    EXPECT_EQ(g_iLoginBackTex, -1);
    EXPECT_EQ(g_iLoginTitleTex, -1);
    EXPECT_EQ(g_iLoginDialogTex, -1);
    EXPECT_EQ(g_iLoginDialogFrames, 100);
}

}  // namespace
