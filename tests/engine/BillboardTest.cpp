// The number popups on the recording device: the value's clamping, the frames, fades, the floor
// bounce, the size program, the full table, culling, the sort and the device states of a draw.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "common/Random.h"
#include "engine/graphics/Billboard.h"
#include "platform/d3d8/Recorder.h"
#include "tests/support/DeviceFixture.h"

namespace {

using d3d8::CommandType;
using devicefixture::Recorded;

const float kOpen[16] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
const float kView[3] = {0.0f, 1.0f, 0.0f};

class BillboardTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        devicefixture::RecordDeviceTest::SetUp();
        InitRandom(777);
        m_bb = std::make_unique<CBillboard>(device());
        // The glyphs as start-up sets them on the 512 x 512 effect atlas.
        for (int i = 0; i < 10; ++i) m_bb->SetDigitRect(i, 512, 512, 11, 15, 373.0f + 14.0f * i, 495);
        m_bb->SetDigitRect(10, 512, 512, 1, 1, 511, 511);
        m_bb->SetPictureRect(512, 512, 40, 24, 373, 468);
        m_bb->SetViewPlanes(kOpen);
    }
    void TearDown() override {
        m_bb.reset();
        devicefixture::RecordDeviceTest::TearDown();
    }
    static BillboardDesc Number(int value, int life) {
        BillboardDesc d;
        memset(&d, 0, sizeof d);
        d.m_iValue = value;
        d.m_iLifeMin = d.m_iLifeMax = life;
        d.m_fSizeMin = d.m_fSizeMax = 4.0f;
        for (int c = 0; c < 4; ++c) d.m_afColorStart[c] = d.m_afColorEnd[c] = 1.0f;
        return d;
    }
    void Update() { m_bb->Update(0.0f, 0.0f, kView); }
    bool Sorted(int slot) const {
        for (int i = 0; i < m_bb->m_iSortCount; ++i)
            if (m_bb->m_aSortList[i].m_iSlot == slot) return true;
        return false;
    }
    std::unique_ptr<CBillboard> m_bb;
};

TEST_F(BillboardTest, TheValueIsClampedAndShownOneQuadPerDigit) {
    struct Case {
        int value;
        const char* shown;
    } cases[] = {{1234567, "999999"}, {-5, "0"}, {0, "0"}, {42, "42"}, {999999, "999999"}, {-2147483647 - 1, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        m_bb->Clear();
        BillboardDesc d = Number(c.value, 10);
        m_bb->Add(&d);
        const BillboardSlot& s = m_bb->m_aSlot[0];
        const int n = static_cast<int>(strlen(c.shown));
        ASSERT_EQ(s.m_iQuadCount, n);
        for (int j = 0; j < n; ++j) {
            const int digit = c.shown[j] - '0';
            EXPECT_FLOAT_EQ(s.m_aQuad[j][1].u, (373.0f + 14.0f * digit) / 512.0f);
            EXPECT_FLOAT_EQ(s.m_aQuad[j][0].u, (384.0f + 14.0f * digit) / 512.0f);
            EXPECT_FLOAT_EQ(s.m_aQuad[j][2].v, 510.0f / 512.0f);
        }
    }
    // The picture: one quad of its own cell, white; another glyph mode shows nothing.
    m_bb->Clear();
    BillboardDesc p = Number(0, 10);
    p.m_byGlyphMode = 1;
    m_bb->Add(&p);
    EXPECT_EQ(m_bb->m_aSlot[0].m_iQuadCount, 1);
    EXPECT_FLOAT_EQ(m_bb->m_aSlot[0].m_aQuad[0][0].u, 413.0f / 512.0f);
    EXPECT_EQ(m_bb->m_aSlot[0].m_aQuad[0][0].color, 0xFFFFFFFFu);
    p.m_byGlyphMode = 2;
    m_bb->Add(&p);
    EXPECT_EQ(m_bb->m_aSlot[1].m_iQuadCount, 0);
}

TEST_F(BillboardTest, FramesOutsideTheTableAndEmptyTexturesAreIgnored) {
    const float before = m_bb->m_afDigitU0[0];
    m_bb->SetDigitRect(11, 512, 512, 5, 5, 0, 0);
    m_bb->SetDigitRect(-1, 512, 512, 5, 5, 0, 0);
    m_bb->SetDigitRect(0, 0, 512, 5, 5, 100, 0);
    EXPECT_EQ(m_bb->m_afDigitU0[0], before);
    EXPECT_FLOAT_EQ(m_bb->m_afDigitU0[10], 511.0f / 512.0f);
}

// Life 60, alpha 1 to 1, fade-in 10, fade-out 30: full at frame 10, down to 0 over the last 30.
TEST_F(BillboardTest, FadesRampTheAlphaAndThePopupIsFreedAfterItsLife) {
    BillboardDesc d = Number(7, 60);
    d.m_iFadeIn = 10;
    d.m_iFadeOut = 30;
    m_bb->Add(&d);
    std::vector<DWORD> alpha;
    for (int f = 1; f <= 60; ++f) {
        Update();
        ASSERT_TRUE(m_bb->m_aSlot[0].m_bUsed);
        alpha.push_back(m_bb->m_aSlot[0].m_aQuad[0][0].color >> 24);
    }
    EXPECT_EQ(alpha[0], 25u);
    EXPECT_EQ(alpha[9], 255u);
    EXPECT_EQ(alpha[29], 255u);
    EXPECT_EQ(alpha[30], 246u);
    EXPECT_EQ(alpha[59], 0u);
    for (int f = 31; f < 60; ++f) EXPECT_LT(alpha[f], alpha[f - 1]);
    Update();
    EXPECT_FALSE(m_bb->m_aSlot[0].m_bUsed);
}

TEST_F(BillboardTest, ALifeOfZeroIsFreedAtOnceAndAnEmptyRangeKeepsTheMinimum) {
    BillboardDesc d = Number(5, 0);
    d.m_afColorEnd[3] = 0.0f;
    m_bb->Add(&d);
    d.m_iLifeMin = 30;
    d.m_iLifeMax = 10;
    m_bb->Add(&d);
    EXPECT_EQ(m_bb->m_aSlot[1].m_iLife, 30);
    Update();
    EXPECT_FALSE(m_bb->m_aSlot[0].m_bUsed);
    EXPECT_FALSE(Sorted(0));
}

// Bounce 0 and a falling speed of -0.5 after the frame's acceleration: the popup lands on the
// floor and leaves it at 0.5.
TEST_F(BillboardTest, AFallingPopupBouncesOnItsFloor) {
    BillboardDesc d = Number(3, 100);
    d.m_bBounce = 1;
    d.m_fBounce = 0.0f;
    d.m_fFloorZ = 0.0f;
    d.m_vPos[2] = 0.3f;
    d.m_vVelocity[0] = 0.1f;
    d.m_vVelocity[2] = -0.4f;
    d.m_vAccel[2] = -0.1f;
    m_bb->Add(&d);
    Update();
    const BillboardSlot& s = m_bb->m_aSlot[0];
    EXPECT_FLOAT_EQ(s.m_vPos[2], 0.0f);
    EXPECT_FLOAT_EQ(s.m_vPos[0], 0.1f);
    EXPECT_FLOAT_EQ(s.m_vVelocity[2], 0.5f);
    Update();
    EXPECT_FLOAT_EQ(s.m_vPos[2], 0.4f);
}

TEST_F(BillboardTest, TheSizeProgramRunsItsStepsAndEndsWithinItsTable) {
    // {3, 1.0, -0.15}: shrink while above 1.0, then the next step; a test of 0 there ends it.
    BillboardDesc d = Number(12, 100);
    d.m_bSizeProgram = 1;
    d.m_aSizeStep[0] = {3, 1.0f, -0.15f};
    m_bb->Add(&d);
    const BillboardSlot& s = m_bb->m_aSlot[0];
    std::vector<float> sizes;
    for (int f = 0; f < 24; ++f) {
        Update();
        sizes.push_back(s.m_fSize);
    }
    EXPECT_FLOAT_EQ(sizes[0], 3.85f);
    for (size_t f = 1; f < sizes.size(); ++f) {
        const float change = sizes[f] - sizes[f - 1];
        if (change != 0.0f) {
            EXPECT_NEAR(change, -0.15f, 1e-4f) << "frame " << f + 1;
        } else {
            EXPECT_LE(sizes[f - 1], 1.0f) << "stopped early at frame " << f + 1;
        }
    }
    EXPECT_LE(sizes.back(), 1.0f);
    EXPECT_GT(sizes.back(), 0.84f);
    EXPECT_EQ(sizes[22], sizes[23]);
    EXPECT_FALSE(s.m_bSizeProgram);

    // Eight steps that each move on at once: the ninth frame finds the step past the table and
    // ends the program without reading beyond it.
    BillboardDesc e = Number(12, 100);
    e.m_bSizeProgram = 1;
    for (int k = 0; k < BILLBOARD_SIZE_STEPS; ++k) e.m_aSizeStep[k] = {2, -100.0f, 1.0f};
    m_bb->Add(&e);
    const BillboardSlot& t = m_bb->m_aSlot[1];
    for (int f = 0; f < 8; ++f) Update();
    EXPECT_EQ(t.m_wSizeStep, BILLBOARD_SIZE_STEPS);
    EXPECT_TRUE(t.m_bSizeProgram);
    Update();
    EXPECT_FALSE(t.m_bSizeProgram);
    EXPECT_EQ(t.m_fSize, 4.0f);
}

TEST_F(BillboardTest, AFullTableIgnoresFurtherPopups) {
    for (int i = 0; i < MAX_BILLBOARDS; ++i) {
        BillboardDesc d = Number(i, 50);
        m_bb->Add(&d);
    }
    BillboardDesc extra = Number(5, 50);
    extra.m_vPos[0] = 99.0f;
    m_bb->Add(&extra);
    for (int i = 0; i < MAX_BILLBOARDS; ++i) EXPECT_EQ(m_bb->m_aSlot[i].m_vPos[0], 0.0f);
    EXPECT_EQ(m_bb->m_aSlot[5].m_iQuadCount, 1);
    EXPECT_EQ(m_bb->m_aSlot[127].m_iQuadCount, 3);
}

TEST_F(BillboardTest, APopupOutsideAViewBoundByMoreThanItsSizeIsNotListed) {
    struct Case {
        float x;
        bool listed;
    } cases[] = {{0.0f, true}, {-3.9f, true}, {-4.0f, false}, {-10.0f, false}};
    // The left bound: x >= 0 is inside.
    const float planes[16] = {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    m_bb->SetViewPlanes(planes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        m_bb->Clear();
        BillboardDesc d = Number(1, 50);
        d.m_vPos[0] = c.x;
        m_bb->Add(&d);
        Update();
        EXPECT_EQ(Sorted(0), c.listed);
    }
}

TEST_F(BillboardTest, OlderPopupsFirstThenFartherOnes) {
    BillboardDesc d = Number(1, 50);
    d.m_vPos[1] = 1.0f;
    m_bb->Add(&d);
    Update();
    d.m_vPos[1] = 5.0f;
    m_bb->Add(&d);
    d.m_vPos[1] = 9.0f;
    m_bb->Add(&d);
    Update();
    ASSERT_EQ(m_bb->m_iSortCount, 3);
    EXPECT_EQ(m_bb->m_aSortList[0].m_iSlot, 0);
    EXPECT_EQ(m_bb->m_aSortList[1].m_iSlot, 2);
    EXPECT_EQ(m_bb->m_aSortList[2].m_iSlot, 1);
}

TEST_F(BillboardTest, TheNumberIsCentredAndFacesTheCamera) {
    BillboardDesc d = Number(42, 50);
    d.m_bFaceCamera = 1;
    d.m_vPos[0] = 10.0f;
    m_bb->Add(&d);
    // A roll of 3.14159 plus the half turn is (just under) a whole turn: the popup's axes stay
    // the world's.
    m_bb->Update(3.14159f, 0.0f, kView);
    const BillboardSlot& s = m_bb->m_aSlot[0];
    // Two digits of size 4: from y -4 to 4 in the popup's own frame; z from -2 to 2.
    EXPECT_NEAR(s.m_aQuad[0][1].y, -4.0f, 1e-3f);
    EXPECT_NEAR(s.m_aQuad[0][0].y, 0.0f, 1e-3f);
    EXPECT_NEAR(s.m_aQuad[1][0].y, 4.0f, 1e-3f);
    EXPECT_NEAR(s.m_aQuad[0][0].z, 2.0f, 1e-4f);
    EXPECT_NEAR(s.m_aQuad[0][2].z, -2.0f, 1e-4f);
    EXPECT_NEAR(s.m_aQuad[0][0].x, 10.0f, 1e-3f);
}

TEST_F(BillboardTest, DrawSwitchesBlendingAndDepthOnlyWhenTheyChange) {
    const BYTE additive[] = {0, 1, 1, 0};
    const BYTE depth[] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        BillboardDesc d = Number(i == 0 ? 10 : 1, 50);
        d.m_bAdditive = additive[i];
        d.m_bDepthTest = depth[i];
        d.m_vPos[1] = 10.0f - static_cast<float>(i);  // farther first: slot order
        m_bb->Add(&d);
    }
    Update();
    ASSERT_EQ(m_bb->m_iSortCount, 4);
    // The scene binds the sprite vertex format before it draws the billboards.
    device()->SetVertexShader(D3DFVF_SPRITEVERTEX);
    d3d8::ClearRecording();
    m_bb->Draw();
    std::vector<DWORD> dest, z;
    for (const d3d8::Command& c : Recorded(CommandType::RenderState)) {
        if (c.state == D3DRS_DESTBLEND) dest.push_back(c.value);
        if (c.state == D3DRS_ZENABLE) z.push_back(c.value);
    }
    const std::vector<DWORD> expectDest = {D3DBLEND_INVSRCALPHA, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA};
    const std::vector<DWORD> expectZ = {D3DZB_FALSE, D3DZB_USEW, D3DZB_FALSE};
    EXPECT_EQ(dest, expectDest);
    EXPECT_EQ(z, expectZ);
    EXPECT_EQ(Recorded(CommandType::DrawPrimitive).size(), 5u) << "two digits, then one each";
}

}  // namespace
