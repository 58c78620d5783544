// The interface image table: how many images it makes and how they are reached, the rectangles
// and places of the images the screens depend on, the two array rules, and what an image that
// cannot be allocated leaves behind.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Image.h"
#include "shell/GameInit.h"
#include "tests/support/DeviceFixture.h"
#include "ui/UISprites.h"

namespace {

// Each test starts from a recording device, a 1024 x 768 screen, an allocation counter at zero
// with no failure point, and a fresh error log; TearDown deletes the images and clears the failure
// point and device, so no image or global outlives a test. The base SetUp runs first because
// device() is only ready after it.
class UISpritesTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        devicefixture::RecordDeviceTest::SetUp();
        // The images take this device when they are made; the first test checks every image's
        // m_pDevice against it.
        g_pd3dDevice = device();
        g_fScreenWidth = 1024.0f;
        g_fScreenHeight = 768.0f;
        g_iStartupAllocCount = 0;
        // With the failure point at 0, CreateUISprites returns 1 in every test but the last, which
        // sets its own points from 1 up.
        g_iStartupAllocFailAt = 0;
        // The allocation test reads this file back for the line that reports which image could not
        // be made.
        CreateErrorLog("Error.Log");
    }
    void TearDown() override {
        // This runs even when a test failed halfway through creation; the first test shows a
        // second delete on an empty table does nothing harmful.
        DeleteUISprites();
        g_iStartupAllocFailAt = 0;
        g_pd3dDevice = nullptr;
        devicefixture::RecordDeviceTest::TearDown();
    }

    // Every image slot of the table, in the order the table makes them.
    static std::vector<CImage**> Slots() {
        // The addresses of the slots, not their contents, are collected, so a caller can look
        // again after a create or delete and see the new values.
        std::vector<CImage**> slots;
        for (int r = 0; r < g_nUISpriteRows; ++r) {
            // Each row names its first slot and a count, so a row of count 1 is a single image and
            // a longer row is an array laid out in order.
            for (int i = 0; i < g_aUISpriteRow[r].m_iCount; ++i) slots.push_back(&g_aUISpriteRow[r].m_ppImage[i]);
        }
        return slots;
    }
};

TEST_F(UISpritesTest, MakesEveryImageOnceAndDeletesThemAll) {
    int singles = 0, arrays = 0, total = 0;
    for (int r = 0; r < g_nUISpriteRows; ++r) {
        total += g_aUISpriteRow[r].m_iCount;
        (g_aUISpriteRow[r].m_iCount == 1 ? singles : arrays) += 1;
    }
    EXPECT_EQ(205, singles);
    EXPECT_EQ(6, arrays);
    EXPECT_EQ(1788, total);
    EXPECT_EQ(&g_pImageBlank, g_aUISpriteRow[0].m_ppImage) << "the blank image is the first made";

    ASSERT_EQ(1, CreateUISprites());
    // One allocation is counted per image, so the counter matches the table's total.
    EXPECT_EQ(1788, g_iStartupAllocCount);
    std::set<CImage*> distinct;
    for (CImage** slot : Slots()) {
        ASSERT_NE(nullptr, *slot);
        EXPECT_EQ(device(), (*slot)->m_pDevice);
        distinct.insert(*slot);
    }
    // With 1788 slots and 1788 distinct pointers, no two slots share one image.
    EXPECT_EQ(1788u, distinct.size()) << "every image has a slot of its own";
    // The arrays, by their counts.
    EXPECT_NE(nullptr, g_aCursorImage[CURSOR_CELLS - 1][1]);
    EXPECT_NE(nullptr, g_apItemIconImage[ITEM_ICON_IMAGES - 1]);
    EXPECT_NE(nullptr, g_apSkillIcon[SKILL_ICON_IMAGES - 1]);

    // A second start-up replaces the images rather than leaving the first ones behind.
    ASSERT_EQ(1, CreateUISprites());
    DeleteUISprites();
    // After the second create and one delete, no slot keeps a pointer, so the images of the first
    // create were not left in the slots.
    for (CImage** slot : Slots()) EXPECT_EQ(nullptr, *slot);
    DeleteUISprites();  // nothing left to delete twice
}

struct RectCase {
    const char* name;
    CImage** image;
    float texW, texH, w, h, srcX, srcY, posX, posY;
};

TEST_F(UISpritesTest, ImagesHaveTheirRectanglesAndPlaces) {
    // A smaller screen shows which images follow its size: the backgrounds draw 800 x 600 from a
    // 1024 texture, and the fade quad's texture is the screen itself.
    g_fScreenWidth = 800.0f;
    g_fScreenHeight = 600.0f;
    ASSERT_EQ(1, CreateUISprites());
    const RectCase cases[] = {
        {"blank", &g_pImageBlank, 1, 1, 0, 0, 0, 0, 0, 0},
        {"pre-game background", &g_pImagePreGameBack, 1024, 1024, 800, 600, 1, 1, 0, 0},
        {"loading background", &g_pImageLoadingBack, 1024, 1024, 800, 600, 1, 1, 0, 0},
        {"screen fade quad", &g_pBackgroundImage, 800, 600, 800, 600, 0, 0, 0, 0},
        {"minimap", &g_pSmallMapImage, 256, 256, 256, 256, 0, 0, 0, 0},
        {"big map", &g_pBigMapImage, 256, 256, 256, 256, 0, 0, 0, 0},
        {"help", &g_pImageHelp, 512, 512, 512, 512, 1, 1, 0, 0},
        {"shop", &g_pImageShop, 1024, 512, 768, 512, 1, 1, 0, 0},
        {"main panel piece", &g_pImageHpGauge, 1024, 1024, 110, 12, 587, 521, 31, 44},
        {"shortcut bar piece", &g_pImageShortcutBar, 1024, 1024, 146, 38, 845, 43, 400, 2},
        {"gauge frame 2", &g_pGaugeFrame2Image, 1024, 1024, 42, 9, 119, 844, 0, 0},
        {"gauge frame 1", &g_pGaugeFrame1Image, 1024, 1024, 42, 5, 119, 844, 0, 0},
        {"HP bar", &g_pHpBarImage, 1024, 1024, 40, 3, 170, 867, 0, 0},
        {"MP bar", &g_pMpBarImage, 1024, 1024, 40, 3, 170, 873, 0, 0},
        {"cast frame", &g_pCastFrameImage, 1024, 1024, 47, 5, 213, 871, 0, 0},
        {"cast bar", &g_pCastBarImage, 1024, 1024, 45, 3, 213, 865, 0, 0},
        {"sit sign", &g_pSitSignImage, 1024, 1024, 38, 25, 322, 825, 0, 0},
        {"notice box", &g_pBoxImage, 512, 512, 123, 75, 131, 180, 0, 0},
        {"login title", &g_pImageLoginTitle, 512, 256, 462, 192, 2, 2, 0, 0},
        {"status icon 1", &g_pImageStatusIcon01, 512, 512, 30, 26, 1, 1, 0, 0},
        {"status icon 17 starts the second row", &g_pImageStatusIcon17, 512, 512, 30, 26, 1, 28, 0, 0},
        {"status icon 22", &g_pImageStatusIcon22, 512, 512, 30, 26, 156, 28, 0, 0},
        {"class button 5", &g_pImageClassButton5, 1024, 1024, 116, 52, 424, 816, 339, 330},
    };
    // All expected values are whole numbers, so exact float comparison holds.
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CImage* image = *c.image;
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(c.texW, image->m_fTexWidth);
        EXPECT_EQ(c.texH, image->m_fTexHeight);
        EXPECT_EQ(c.w, image->m_fWidth);
        EXPECT_EQ(c.h, image->m_fHeight);
        EXPECT_EQ(c.srcX, image->m_fSrcX);
        EXPECT_EQ(c.srcY, image->m_fSrcY);
        EXPECT_EQ(c.posX, image->m_fX);
        EXPECT_EQ(c.posY, image->m_fY);
    }
}

TEST_F(UISpritesTest, CursorPairsAndMinimapDigitsFollowTheirRules) {
    ASSERT_EQ(1, CreateUISprites());
    for (int cell = 0; cell < CURSOR_CELLS; ++cell) {
        SCOPED_TRACE(cell);
        for (int k = 0; k < 2; ++k) {
            const CImage* image = g_aCursorImage[cell][k];
            EXPECT_EQ(256.0f, image->m_fTexWidth);
            EXPECT_EQ(128.0f, image->m_fTexHeight);
            EXPECT_EQ(32.0f, image->m_fWidth);
            EXPECT_EQ(32.0f, image->m_fHeight);
            // Eight 32-pixel cells fill the 256-wide texture per row, so cell 10 sits at column 2,
            // row 1: source 64, 32. The shadow and picture of a pair share that rectangle.
            EXPECT_EQ(32.0f * (cell % 8), image->m_fSrcX);
            EXPECT_EQ(32.0f * (cell / 8), image->m_fSrcY);
        }
        // The shadow is a black copy at alpha 80, the picture opaque white.
        for (int v = 0; v < 4; ++v) {
            EXPECT_EQ(0x50000000u, g_aCursorImage[cell][0]->m_aVertex[v].color);
            EXPECT_EQ(0xFFFFFFFFu, g_aCursorImage[cell][1]->m_aVertex[v].color);
        }
    }
    for (int i = 0; i < MINIMAP_DIGITS; ++i) {
        SCOPED_TRACE(i);
        const CImage* digit = g_apMiniMapDigit[i];
        EXPECT_EQ(1024.0f, digit->m_fTexWidth);
        EXPECT_EQ(5.0f, digit->m_fWidth);
        EXPECT_EQ(5.0f, digit->m_fHeight);
        // Digits are 5 pixels wide and 8 apart, leaving a 3-pixel gap; digit 2 starts at 853 + 16
        // = 869.
        EXPECT_EQ(853.0f + 8.0f * i, digit->m_fSrcX);
        EXPECT_EQ(106.0f, digit->m_fSrcY);
    }
    // The icons wait for their loaders: as made, without a rectangle (a 256 x 256 texture).
    EXPECT_EQ(256.0f, g_apItemIconImage[0]->m_fTexWidth);
    // A width of 0 marks an icon whose rectangle has not been set yet.
    EXPECT_EQ(0.0f, g_apItemIconImage[0]->m_fWidth);
    EXPECT_EQ(256.0f, g_apSkillIcon[255]->m_fTexWidth);
}

TEST_F(UISpritesTest, TheSkillIconLoaderGivesTheInterfaceSpritesTheSkillSheetsCells) {
    ASSERT_EQ(1, CreateUISprites());
    // Before InitSkillIconSprites runs, every interface sprite is still without a rectangle.
    for (int k = 0; k < INTERFACE_SPRITES; ++k) EXPECT_EQ(0.0f, g_apInterfaceSprite[k]->m_fWidth) << k;
    InitSkillIconSprites();
    struct Case {
        int sprite;
        float srcX, srcY;
    };
    // Eight 30 x 26 cells to a row of the 256 x 512 sheet, 31 x 27 apart behind a pixel of border.
    const Case cases[] = {{0, 1, 1}, {1, 32, 1}, {7, 218, 1}, {8, 1, 28}, {17, 32, 55}, {22, 187, 55}};
    // Sprite 17 is row 17 / 8 = 2, column 17 % 8 = 1, so x = 1 + 31 = 32 and y = 1 + 2 * 27 = 55;
    // sprite 22 is column 6, x = 1 + 6 * 31 = 187.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        const CImage* sprite = g_apInterfaceSprite[c.sprite];
        EXPECT_EQ(256.0f, sprite->m_fTexWidth);
        EXPECT_EQ(512.0f, sprite->m_fTexHeight);
        EXPECT_EQ(30.0f, sprite->m_fWidth);
        EXPECT_EQ(26.0f, sprite->m_fHeight);
        EXPECT_EQ(c.srcX, sprite->m_fSrcX);
        EXPECT_EQ(c.srcY, sprite->m_fSrcY);
    }
    // Every one of them has a cell of its own inside the sheet.
    std::set<std::pair<float, float>> cells;
    for (int k = 0; k < INTERFACE_SPRITES; ++k) {
        const CImage* sprite = g_apInterfaceSprite[k];
        EXPECT_LE(sprite->m_fSrcX + sprite->m_fWidth, 256.0f) << k;
        EXPECT_LE(sprite->m_fSrcY + sprite->m_fHeight, 512.0f) << k;
        cells.insert({sprite->m_fSrcX, sprite->m_fSrcY});
    }
    // Every source corner is different, so no two sprites share a cell.
    EXPECT_EQ((size_t)INTERFACE_SPRITES, cells.size());
    // A start-up whose image table is missing leaves the loader nothing to touch.
    DeleteUISprites();
    InitSkillIconSprites();
}

TEST_F(UISpritesTest, AnImageThatCannotBeAllocatedIsReportedAndTheRestIsNotMade) {
    // The failure is placed on the first image, the second, the 205th and the last.
    for (int failAt : {1, 2, 205, 1788}) {
        SCOPED_TRACE(failAt);
        g_iStartupAllocCount = 0;
        g_iStartupAllocFailAt = failAt;
        EXPECT_EQ(0, CreateUISprites());
        std::vector<CImage**> slots = Slots();
        for (size_t i = 0; i < slots.size(); ++i) {
            // Slot i holds image i + 1, so with the failure at image N only the N - 1 images
            // before it exist. With N = 205, slots 0 to 203 are made and slot 204 and all after it
            // stay null.
            EXPECT_EQ((int)i < failAt - 1, *slots[i] != nullptr) << "image " << i + 1;
        }
        DeleteUISprites();
        // Deleting after a partial create must clear every slot, so the next pass starts from an
        // empty table.
        for (CImage** slot : slots) ASSERT_EQ(nullptr, *slot);
    }
    std::string log = testenv::ReadFile("Error.Log");
    // The log collects the reports of every pass, and the pass with the failure at 205 must have
    // left its line there.
    EXPECT_NE(std::string::npos, log.find("CreateUISprites: image 205 of 1788 cannot be allocated")) << log;
}

}  // namespace
