// The engine and game-data start-up and its teardown: start values and constants, the work
// buffers, the engine objects in their order, the effect atlas by texture extension, the skill
// records, and a teardown after a failure at each allocation that leaves nothing behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/AppWindow.h"
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "effects/DayNight.h"
#include "effects/Missiles.h"
#include "engine/graphics/Billboard.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Particles.h"
#include "engine/graphics/ScreenCapture.h"
#include "engine/graphics/Terrain.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "engine/graphics/Water.h"
#include "engine/sound/BgmPlayer.h"
#include "net/Net.h"
#include "platform/win32/Win32.h"
#include "shell/FrameTimer.h"
#include "shell/GameInit.h"
#include "shell/MainWindow.h"
#include "shell/RunFrame.h"
#include "shell/WinMain.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TextureFixtures.h"
#include "ui/Chat.h"
#include "ui/EditBox.h"
#include "ui/Hud.h"
#include "ui/Input.h"
#include "ui/PreGame.h"
#include "ui/UISprites.h"
#include "world/Actors.h"
#include "world/CameraControl.h"
#include "world/DataTables.h"
#include "world/GroundItems.h"

namespace {

// Allocations of a whole start-up: the images, the eight engine objects, six edit boxes, the
// music player, sixteen work buffers, the stop event and the network thread.
const int kImages = 1788;
// This comes to 1821 allocations, and the ones after the images are numbers 1789 to 1821.
const int kStartupAllocations = kImages + 8 + 6 + 1 + 16 + 2;

// Each test starts from a 1024x768 window with no main window, txb textures, a fresh Error.Log and
// no allocation set to fail.
class GameInitTest : public testenv::WorkDirTest {
protected:
    void SetUp() override {
        testenv::WorkDirTest::SetUp();
        setenv("BRIGHTMEADOW_DEVICE", "record", 1);
        setenv("BRIGHTMEADOW_DEVICE_FAIL", "desktop=1280x1024", 1);
        g_hMainWnd = NULL;
        g_bFullScreen = 0;
        g_bEnableLowPerformance = 0;
        // The screen and display sizes, in integers and in floats, all agree.
        g_iScreenWidth = g_iDisplayWidth = 1024;
        g_iScreenHeight = g_iDisplayHeight = 768;
        g_fScreenWidth = 1024.0f;
        g_fScreenHeight = 768.0f;
        snprintf(g_szTexExt, sizeof g_szTexExt, "txb");
        // The current directory is the test's work directory, where dataPath writes its files.
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
        CreateErrorLog("Error.Log");
        // A failure index of 0 means no allocation fails.
        g_iStartupAllocCount = 0;
        g_iStartupAllocFailAt = 0;
    }
    // The frame timer and the network thread are stopped before ShutdownGame. Then every message
    // still queued for the thread is removed, so none carries over into the next test.
    void TearDown() override {
        if (g_bFrameTimerOn) {
            g_bFrameTimerOn = 0;
            StopFrameTimer();
        }
        StopNetThread();
        ShutdownGame();
        g_iStartupAllocFailAt = 0;
        g_bEnableLowPerformance = 0;
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        }
        unsetenv("BRIGHTMEADOW_DEVICE_FAIL");
        testenv::WorkDirTest::TearDown();
    }

    // InitGraphics, then InitGame with the n-th allocation failing (0: none).
    int StartWithFailureAt(int failAt) {
        // The counter is reset after InitGraphics, so only InitGame's allocations are counted and
        // g_iStartupAllocFailAt numbers only those.
        EXPECT_EQ(1, InitGraphics());
        g_iStartupAllocCount = 0;
        g_iStartupAllocFailAt = failAt;
        int result = InitGame();
        // Cleared at once so no later allocation fails.
        g_iStartupAllocFailAt = 0;
        return result;
    }

    static void WriteBytes(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
};

// What the start-up makes after the images, in its order: a name and whether it exists.
struct Made {
    const char* name;
    bool exists;
};
// The entries follow the start-up's order after the images. Entry i is allocation kImages + 1 + i,
// and the failure test relies on that mapping.
std::vector<Made> MadeAfterImages() {
    std::vector<Made> made = {
        {"CCamera", g_pCamera != NULL},           {"CTextRenderer", g_pTextRenderer != NULL},
        {"CUITextures", g_pUITextures != NULL},   {"CScreenCapture", g_pScreenCapture != NULL},
        {"CTerrain", g_pTerrain != NULL},         {"CWater", g_pWater != NULL},
        {"CBillboard", g_pBillboard != NULL},     {"CEffectManager", g_pEffectManager != NULL},
    };
    for (int i = 0; i < EDITBOX_COUNT; ++i) made.push_back({"CEditBox", g_apEditBox[i] != NULL});
    made.push_back({"CBgmPlayer", g_pBgmPlayer != NULL});
    const std::vector<std::pair<const char*, const void*>> buffers = {
        {"g_pSendQueue", g_pSendQueue},
        {"g_pRequestBuf", g_pRequestBuf},
        {"g_pDrainBuf", g_pDrainBuf},
        {"g_pFrameBuf", g_pFrameBuf},
        {"g_pLoginRequestBuf", g_pLoginRequestBuf},
        {"g_pMessageBuf", g_pMessageBuf},
        {"g_pRecvBuf", g_pRecvBuf},
        {"g_pRecvShiftBuf", g_pRecvShiftBuf},
        {"g_pActors", g_pActors},
        {"g_pActorSlotById", g_pActorSlotById},
        {"g_pGroundItems", g_pGroundItems},
        {"g_pGroundItemSlotById", g_pGroundItemSlotById},
        {"g_pGroundItems2", g_pGroundItems2},
        {"g_pGroundItem2SlotById", g_pGroundItem2SlotById},
        {"g_pDecals", g_pDecals},
        {"g_pSkillData", g_pSkillData},
    };
    for (const auto& b : buffers) made.push_back({b.first, b.second != NULL});
    made.push_back({"the network stop event", g_hNetStopEvent != NULL});
    made.push_back({"the network receive thread", g_hNetThread != NULL});
    return made;
}

TEST_F(GameInitTest, StartValuesColoursAndConstants) {
    ASSERT_EQ(1, StartWithFailureAt(0));
    // A clean start makes exactly the counted number of allocations.
    EXPECT_EQ(kStartupAllocations, g_iStartupAllocCount);
    EXPECT_TRUE(g_bFrameLockCreated);

    const struct {
        const char* name;
        double value;
        double expected;
    } values[] = {
        {"g_wMyServerId", (double)g_wMyServerId, 0xFFFF},
        {"g_wMyActor", (double)g_wMyActor, 9999},
        {"g_iDragTarget", (double)g_iDragTarget, -1},
        {"g_iChatMode", (double)g_iChatMode, 1},
        {"g_iRaidaMapMode", (double)g_iRaidaMapMode, 3},
        {"g_iBgmOffset", (double)g_iBgmOffset, 1},
        {"main panel switch 1", (double)g_abMainPanelShow[0], 1},
        {"main panel switch 2", (double)g_abMainPanelShow[1], 1},
        {"g_fCameraDistance", g_fCameraDistance, 50.0f},
        {"g_fCameraDistanceMin", g_fCameraDistanceMin, 50.0f},
        {"g_fCameraDistanceMax", g_fCameraDistanceMax, 70.0f},
        {"g_fCameraYaw", g_fCameraYaw, 0.26175f},
        {"g_fCameraTilt", g_fCameraTilt, 0.26175f},
        {"g_fCameraYawMin", g_fCameraYawMin, 0.26175f},
        {"g_fCameraTiltLimit", g_fCameraTiltLimit, 0.91275f},
        {"g_iGamePhase", (double)g_iGamePhase, 0},
        {"g_iGameState", (double)g_iGameState, 0},
        {"g_iFrameCounter720", (double)g_iFrameCounter720, 0},
        {"g_iDayPhase", (double)g_iDayPhase, 0},
        {"g_iSocketState", (double)g_iSocketState, 0},
        {"g_iLoadingPictureTex", (double)g_iLoadingPictureTex, -1},
        {"g_iMouseTex without a picture", (double)g_iMouseTex, -1},
        {"g_fTargetFps", g_fTargetFps, 60.0f},
        {"g_crTextWhite", (double)g_crTextWhite, 0xFAFAFA},
        {"g_crTextDarkGrey", (double)g_crTextDarkGrey, 0x323232},
        {"g_crTextDarkGrey2", (double)g_crTextDarkGrey2, 0x323232},
        {"g_crTextLightGrey", (double)g_crTextLightGrey, 0xE6E6E6},
        {"g_crTextOlive", (double)g_crTextOlive, 0x143228},
        {"g_crTextYellow", (double)g_crTextYellow, 0x00FAFA},
        {"g_crTextPink", (double)g_crTextPink, 0xBEBEFA},
        {"g_dwGroundItemColor", (double)g_dwGroundItemColor, 0xFFF24C4C},
        {"g_SocketSet count", (double)g_SocketSet.m_nCount, 0},
    };
    // Float values and float constants are both widened to double, so an exact comparison holds
    // whenever the stored float equals the float constant.
    for (const auto& v : values) EXPECT_EQ(v.expected, v.value) << v.name;

    const COLORREF itemClass[4] = {0xFAFAFA, 0xFA965A, 0x46FA5D, 0x0AFAFA};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(itemClass[i], g_acrItemClassText[i]) << i;
    const D3DCOLOR decal[8] = {0xFF7F7F7F, 0xFF0066FF, 0xFFFF0000, 0xFF8400FF,
                               0xFFFFAE00, 0xFF00F0FF, 0xFF8C8C8C, 0xFF12FF00};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(decal[i], g_adwDecalColor[i]) << i;
    EXPECT_EQ(242.25f, g_aStatusTint[0][1]);
    EXPECT_EQ(216.75f, g_aStatusTint[3][2]);
    EXPECT_EQ(76.5f, g_aStatusTint[8][0]);
    // Every skill level starts at 1.
    for (int i = 0; i < SKILL_LEVELS; ++i) ASSERT_EQ(1, g_aiSkillLevel[i]) << i;

    // Corner vectors of the ground items and missiles, vertex 3.
    EXPECT_EQ(-1.066f, g_avGroundItemCorner[3][1]);
    EXPECT_EQ(-0.7f, g_avGroundItem2Corner[3][2]);
    EXPECT_EQ(2.5f, g_avMissileCorner[3][0]);
    EXPECT_EQ(-0.93f, g_avMissileCorner[3][2]);
    // The ground cursor marker and every decal's vertices: normal up, colour, texture corners.
    EXPECT_EQ(65.0f / 511.0f, g_GroundCursorQuad[0].u);
    EXPECT_EQ(97.0f / 511.0f, g_GroundCursorQuad[3].v);
    EXPECT_EQ(34.0f / 511.0f, g_GroundCursorQuad[3].u);
    // Every decal gets the same quad: normal along +z, colour 0xFF9F9F9F and the same texture
    // corners.
    for (int d = 0; d < MAX_DECALS; ++d) {
        for (int k = 0; k < 4; ++k) {
            const SpriteVertex& v = g_pDecals[d].m_aQuad[k];
            ASSERT_EQ(1.0f, v.nz);
            ASSERT_EQ(0xFF9F9F9Fu, v.color);
        }
        ASSERT_EQ(0.00390625f, g_pDecals[d].m_aQuad[1].u);
        ASSERT_EQ(0.8828125f, g_pDecals[d].m_aQuad[2].v);
    }
    // The engine objects as the start-up leaves them.
    ASSERT_NE(nullptr, g_pCamera);
    // The music player reports through WM_USER + 4.
    EXPECT_EQ(WM_USER + 4, g_pBgmPlayer->m_uNotifyMessage);
    EXPECT_NE(nullptr, g_hNetThread);
}

// GlobalSize gives the size of each allocation. Every byte is checked to be zero.
TEST_F(GameInitTest, WorkBuffersHaveTheirSizesAndStartZeroed) {
    ASSERT_EQ(1, StartWithFailureAt(0));
    const struct {
        const char* name;
        const void* buffer;
        SIZE_T bytes;
    } buffers[] = {
        {"g_pSendQueue", g_pSendQueue, 16384},
        {"g_pRequestBuf", g_pRequestBuf, 16384},
        {"g_pDrainBuf", g_pDrainBuf, 65535},
        {"g_pFrameBuf", g_pFrameBuf, 65535},
        {"g_pLoginRequestBuf", g_pLoginRequestBuf, 16384},
        {"g_pMessageBuf", g_pMessageBuf, 65535},
        {"g_pRecvBuf", g_pRecvBuf, 65535},
        {"g_pRecvShiftBuf", g_pRecvShiftBuf, 65535},
        {"g_pActors", g_pActors, 5600 * sizeof(Actor)},
        {"g_pActorSlotById", g_pActorSlotById, 5600 * 2},
        {"g_pGroundItems", g_pGroundItems, 400 * sizeof(GroundItem)},
        {"g_pGroundItemSlotById", g_pGroundItemSlotById, 10000 * 2},
        {"g_pGroundItems2", g_pGroundItems2, 10 * sizeof(GroundItem)},
        {"g_pGroundItem2SlotById", g_pGroundItem2SlotById, 100 * 2},
        {"g_pSkillData", g_pSkillData, 41472},
    };
    for (const auto& b : buffers) {
        SCOPED_TRACE(b.name);
        ASSERT_NE(nullptr, b.buffer);
        EXPECT_EQ(b.bytes, GlobalSize((HGLOBAL)b.buffer));
        const BYTE* bytes = (const BYTE*)b.buffer;
        SIZE_T nonZero = 0;
        for (SIZE_T i = 0; i < b.bytes; ++i) nonZero += bytes[i] != 0;
        EXPECT_EQ(0u, nonZero);
    }
    // The decals are checked only for size and for two fields. The start-up fills their quads with
    // normals, colour and texture corners, as the previous test shows.
    EXPECT_EQ(24 * sizeof(Decal), GlobalSize((HGLOBAL)g_pDecals));
    EXPECT_EQ(0, g_pDecals[5].m_byType);
    EXPECT_EQ(0.0f, g_pDecals[5].m_aQuad[0].x);
}

// In low-performance mode the farthest zoom is 60 instead of 70, and the device values keep their
// defaults: alpha test 0, mip filter caps 0 and z-buffer mode 1.
TEST_F(GameInitTest, LowPerformanceShortensTheZoomAndIgnoresTheDevice) {
    g_bEnableLowPerformance = 1;
    ASSERT_EQ(1, StartWithFailureAt(0));
    EXPECT_EQ(60.0f, g_fCameraDistanceMax);
    EXPECT_EQ(0, g_bAlphaTestAvailable);
    EXPECT_EQ(0, g_iMipFilterCaps);
    EXPECT_EQ(1, g_iZBufferMode);
}

// A failure at any allocation of the start-up is logged, leaves everything before it made and
// nothing after it, and the teardown then releases all of it; running the teardown again
// releases nothing twice. The images are sampled: their own test covers every one.
TEST_F(GameInitTest, TeardownAfterAFailureAtEachStepLeavesNothingBehind) {
    // Three sample failures fall among the images, followed by every allocation after them.
    std::vector<int> failures = {1, 900, kImages};
    for (int n = kImages + 1; n <= kStartupAllocations; ++n) failures.push_back(n);
    for (int failAt : failures) {
        SCOPED_TRACE("allocation " + std::to_string(failAt));
        // InitGame returns 0 when any allocation fails.
        ASSERT_EQ(0, StartWithFailureAt(failAt));
        EXPECT_EQ(failAt, g_iStartupAllocCount) << "the start-up stops at the failure";
        EXPECT_FALSE(g_bFrameTimerOn);
        if (failAt > kImages) {
            std::vector<Made> made = MadeAfterImages();
            for (size_t i = 0; i < made.size(); ++i) {
                // An entry should exist only if it came before the failure. Failing at kImages +
                // 3, for example, leaves the camera and the text renderer made and nothing after
                // them.
                bool wanted = (int)(kImages + 1 + i) < failAt;
                // A thread that cannot be started takes its stop event with it.
                if (failAt == kStartupAllocations && i + 2 == made.size()) wanted = false;
                EXPECT_EQ(wanted, made[i].exists) << made[i].name;
            }
            // The logged name is that of the entry whose allocation failed.
            const std::string wanted = made[failAt - kImages - 1].name + std::string(" cannot be allocated");
            EXPECT_NE(std::string::npos, testenv::ReadFile("Error.Log").find(wanted)) << wanted;
            // Counting from the images, allocation 16 is g_pSendQueue, so a failure there or later
            // finds the lock already made.
            EXPECT_EQ(failAt > kImages + 15, (bool)g_bFrameLockCreated) << "the lock comes with the game data";
        }
        // The device is kept in a local so it can be unbound and its live resources counted after
        // the objects are deleted.
        IDirect3DDevice8* device = g_pd3dDevice;
        FreeGameBuffers();
        DeleteUISprites();
        DeleteEngineObjects();
        // A bound Direct3D texture keeps a reference, so all eight stages are unbound before live
        // resources are counted.
        for (DWORD stage = 0; stage < 8; ++stage) device->SetTexture(stage, nullptr);
        EXPECT_EQ(0u, devicefixture::LiveResources(device));
        for (const Made& m : MadeAfterImages()) EXPECT_FALSE(m.exists) << m.name;
        EXPECT_EQ(nullptr, g_pImageBlank);
        EXPECT_EQ(nullptr, g_apItemIconImage[0]);
        // A second ShutdownGame after the first must find nothing left to release.
        ShutdownGame();
        ShutdownGame();
        EXPECT_EQ(nullptr, g_pD3DWrapper);
        EXPECT_FALSE(g_bFrameLockCreated);
        EXPECT_EQ(nullptr, g_hNetStopEvent);
    }
}

// Only Effect.tga is written. The atlas loads under the tga extension and stays unloaded under
// txb, since no txb file exists.
TEST_F(GameInitTest, TheEffectAtlasIsReadByTheTextureExtension) {
    std::filesystem::create_directories(dataPath("Texture"));
    texturefixtures::TgaPicture tga;
    tga.width = 4;
    tga.height = 4;
    // The 4x4 picture has four bytes per pixel.
    tga.pixels = std::string(4 * 4 * 4, '\x7F');
    WriteBytes(dataPath("Texture/Effect.tga"), texturefixtures::TgaFile(tga));
    const struct {
        const char* ext;
        int loaded;
    } cases[] = {{"tga", 1}, {"txb", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ext);
        snprintf(g_szTexExt, sizeof g_szTexExt, "%s", c.ext);
        ASSERT_EQ(1, StartWithFailureAt(0));
        EXPECT_EQ(c.loaded, g_pEffectManager->m_abTexLoaded[0]);
        // Each case tears down its own start-up, so the next case starts from nothing.
        if (g_bFrameTimerOn) {
            g_bFrameTimerOn = 0;
            StopFrameTimer();
        }
        StopNetThread();
        ShutdownGame();
    }
}

// A missing file returns 0, and an empty file returns 1, but neither copies anything. A file one
// byte short returns 0 without copying. A file of exactly SKILL_TABLE_BYTES, or a longer one, is
// copied up to the table size and any tail is ignored.
TEST_F(GameInitTest, SkillRecordsAreCopiedWholeOrNotAtAll) {
    static BYTE table[SKILL_TABLE_BYTES];
    // LoadSkillDat writes into this static table without a start-up.
    g_pSkillData = (SkillData*)table;
    std::filesystem::create_directories(dataPath("Data"));
    std::string records(SKILL_TABLE_BYTES, '\0');
    // The pattern i * 7 + 1 puts 8 at byte 1, so any copy, even a partial one, shows there.
    for (size_t i = 0; i < records.size(); ++i) records[i] = (char)(i * 7 + 1);
    const struct {
        const char* name;
        bool present;
        std::string file;
        DWORD result;
        bool copied;
        const char* log;
    } cases[] = {
        {"missing", false, "", 0, false, "Skill.dat Not Found !"},
        {"empty", true, "", 1, false, "Skill.dat No Data !"},
        {"one byte short", true, records.substr(0, SKILL_TABLE_BYTES - 1), 0, false, "Skill.dat Size Error !"},
        {"exact", true, records, 1, true, nullptr},
        {"longer", true, records + "tail", 1, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        memset(table, 0, sizeof table);
        std::filesystem::remove(dataPath("Data/Skill.dat"));
        if (c.present) WriteBytes(dataPath("Data/Skill.dat"), c.file);
        // A fresh log for each case means the find sees only this case's message.
        CreateErrorLog("Error.Log");
        EXPECT_EQ(c.result, LoadSkillDat());
        EXPECT_EQ(c.copied, memcmp(table, records.data(), sizeof table) == 0);
        if (!c.copied) {
            EXPECT_EQ(0, table[1]) << "the table stays as it was";
        }
        std::string log = testenv::ReadFile("Error.Log");
        if (c.log != nullptr) {
            EXPECT_NE(std::string::npos, log.find(c.log)) << log;
        }
    }
    // The pointer is cleared so it no longer refers to the static table after this test.
    g_pSkillData = nullptr;
}

}  // namespace
