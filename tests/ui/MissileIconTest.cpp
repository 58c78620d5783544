// The interface hands the missiles the pictures of its item icon table: a launched missile's
// quad takes its icon's texture coordinates vertex by vertex, and an icon without a picture
// leaves the missile unseen.
#include <gtest/gtest.h>

#include <cstring>

#include "effects/Missiles.h"
#include "engine/graphics/Image.h"
#include "ui/Listeners.h"
#include "ui/UISprites.h"

namespace {

class MissileIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        memcpy(m_saved, g_apItemIconImage, sizeof m_saved);
        memset(g_apItemIconImage, 0, sizeof g_apItemIconImage);
        InstallInterfaceListeners();
        InitMissiles();
    }
    void TearDown() override {
        InitMissiles();
        SetItemIconSource(nullptr);
        for (CImage*& pImage : g_apItemIconImage) delete pImage;
        memcpy(g_apItemIconImage, m_saved, sizeof m_saved);
    }

    static const Missile& Launch(WORD icon) {
        BYTE block[MISSILE_BLOCK_BYTES] = {};
        block[1] = 1;
        memcpy(block + 8, &icon, sizeof icon);
        LaunchMissile(0.0f, 0.0f, 2.0f, 50.0f, 0.0f, 2.0f, 0, block, 0, nullptr);
        for (const Missile& m : g_Missiles)
            if (m.m_bUsed && m.m_wIcon == icon) return m;
        static Missile none;
        return none;
    }

    CImage* m_saved[ITEM_ICON_IMAGES];
};

TEST_F(MissileIconTest, AMissileShowsTheTextureCoordinatesOfItsIconsPicture) {
    for (int icon : {0, 34, ITEM_ICON_IMAGES - 1}) {
        CImage* pImage = new CImage(nullptr);
        // Row 1, column 1 of the sheet: 30 x 26 at (32, 28).
        pImage->Init(1024.0f, 1024.0f, 30.0f, 26.0f, 32.0f, 28.0f);
        g_apItemIconImage[icon] = pImage;
        const Missile& m = Launch(static_cast<WORD>(icon));
        ASSERT_TRUE(m.m_bUsed) << icon;
        for (int v = 0; v < 4; ++v) {
            EXPECT_EQ(pImage->m_aVertex[v].u, m.m_aVertex[v].u) << icon << " vertex " << v;
            EXPECT_EQ(pImage->m_aVertex[v].v, m.m_aVertex[v].v) << icon << " vertex " << v;
        }
        EXPECT_EQ(1, m.m_bPicture);
    }
}

TEST_F(MissileIconTest, AnIconWithoutAPictureLeavesTheMissileUnseen) {
    const Missile& m = Launch(12);  // no image made for it
    ASSERT_TRUE(m.m_bUsed);
    EXPECT_EQ(0, m.m_bPicture);
    EXPECT_EQ(0, IsMissileDrawn(m));
}

}  // namespace
