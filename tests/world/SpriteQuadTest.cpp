// The sprite quad builder against hand-worked vertices: plain, mirrored and offset records, pivot
// motion with rotation, scale about a corner, corner motion, the alpha program and the outputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "world/SpriteQuad.h"

namespace {

// Expected y, z, u and v of one vertex; the depth x is the same for all four corners, so
// ExpectQuad takes it once.
struct Corner {
    float y, z, u, v;
};

class SpriteQuadTest : public ::testing::Test {
protected:
    // Zeroing g_SpriteQuad first means every input a test leaves alone (offsets, layer, time,
    // alpha) starts at 0, so each test changes only what it names.
    void SetUp() override {
        memset(&g_SpriteQuad, 0, sizeof g_SpriteQuad);
        for (SpriteVertex& v : m_quad) {
            v = {};
            v.nx = 7, v.ny = 8, v.nz = 9;  // the builder leaves normals and colours alone
            v.color = 0x12345678;
        }
        // Pointing the builder's four vertex slots at m_quad lets each test read the builder's
        // output straight from the fixture.
        for (int i = 0; i < 4; ++i) g_SpriteQuad.m_apVertex[i] = &m_quad[i];
        g_SpriteQuad.m_fTexWidth = 64.0f;
        g_SpriteQuad.m_fTexHeight = 32.0f;
        g_SpriteQuad.m_pFrame = &m_frame;
        // The cleared record has zero flags, pivot, angle, scale and rates; the nonzero duration
        // matters because a zero duration makes the builder write nothing.
        m_frame = {};
        // Corners 0 to 3: top-right, top-left, bottom-right, bottom-left of a 20 x 20 box whose
        // bottom edge is the pivot's row.
        const float corner[8] = {10, -20, -10, -20, 10, 0, -10, 0};
        // m_afCorner holds x, y pairs, so indices 0 and 1 are corner 0 and indices 6 and 7 are
        // corner 3.
        memcpy(m_frame.m_afCorner, corner, sizeof corner);
        m_frame.m_fLeft = 0;
        m_frame.m_fTop = 0;
        m_frame.m_fRight = 20;
        m_frame.m_fBottom = 20;
        m_frame.m_wDuration = 5;
    }

    // A zero tolerance compares y and z with EXPECT_FLOAT_EQ; the rotation test passes a tolerance
    // for values built from cos and sin. u, v, normals and colour are always compared exactly.
    void ExpectQuad(float x, const Corner (&expected)[4], float tolerance = 0.0f) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(m_quad[i].x, x);
            if (tolerance == 0.0f) {
                EXPECT_FLOAT_EQ(m_quad[i].y, expected[i].y);
                EXPECT_FLOAT_EQ(m_quad[i].z, expected[i].z);
            } else {
                EXPECT_NEAR(m_quad[i].y, expected[i].y, tolerance);
                EXPECT_NEAR(m_quad[i].z, expected[i].z, tolerance);
            }
            EXPECT_FLOAT_EQ(m_quad[i].u, expected[i].u);
            EXPECT_FLOAT_EQ(m_quad[i].v, expected[i].v);
            EXPECT_EQ(m_quad[i].nx, 7);
            EXPECT_EQ(m_quad[i].nz, 9);
            EXPECT_EQ(m_quad[i].color, 0x12345678u);
        }
    }

    SpriteVertex m_quad[4];
    SpriteFrame m_frame;
};

// Corner 0 at (10, -20) gains one pixel on x and becomes 11; corner 2 gains one on both axes, (10,
// 0) becoming (11, 1). Vertex y is pixel x over 15, z is minus pixel y over 15, and x is 3 plus
// 0.05 per layer. u is an edge over the width 64 and v an edge over the height 32.
TEST_F(SpriteQuadTest, PlainFrameIsItsCornersPlusOnePixelRightAndDownOverFifteen) {
    EXPECT_EQ(BuildSpriteQuad(), 2);
    // (11, -20), (-10, -20), (11, 1), (-10, 1) in pixels.
    ExpectQuad(3.0f, {{11 / 15.0f, 20 / 15.0f, 20 / 64.0f, 0},
                      {-10 / 15.0f, 20 / 15.0f, 0, 0},
                      {11 / 15.0f, -1 / 15.0f, 20 / 64.0f, 20 / 32.0f},
                      {-10 / 15.0f, -1 / 15.0f, 0, 20 / 32.0f}});
    EXPECT_FLOAT_EQ(g_SpriteQuad.m_fAlpha, 1.0f);
    EXPECT_EQ(g_SpriteQuad.m_bAdditive, 0);
}

// Corner 0 still takes the extra pixel on x, so -10 becomes -9, and it still takes m_fRight for u.
// Swapping m_fLeft and m_fRight therefore mirrors the texture.
TEST_F(SpriteQuadTest, MirroredFrameSwapsItsCornersAndTextureEdges) {
    const float corner[8] = {-10, -20, 10, -20, -10, 0, 10, 0};
    memcpy(m_frame.m_afCorner, corner, sizeof corner);
    m_frame.m_fLeft = 20;
    m_frame.m_fRight = 0;
    EXPECT_EQ(BuildSpriteQuad(), 2);
    // (-9, -20), (10, -20), (-9, 1), (10, 1).
    ExpectQuad(3.0f, {{-9 / 15.0f, 20 / 15.0f, 0, 0},
                      {10 / 15.0f, 20 / 15.0f, 20 / 64.0f, 0},
                      {-9 / 15.0f, -1 / 15.0f, 0, 20 / 32.0f},
                      {10 / 15.0f, -1 / 15.0f, 20 / 64.0f, 20 / 32.0f}});
}

// The offsets are added after the extra pixel: (11 + 30, -20 - 6) = (41, -26). The texture offsets
// shift both edges, giving u from 16/64 to 36/64. Layer 2 moves x to 3.1.
TEST_F(SpriteQuadTest, OffsetsMoveTheCornersLastAndTheTextureWindowOnItsEdges) {
    g_SpriteQuad.m_fOffsetX = 30;
    g_SpriteQuad.m_fOffsetY = -6;
    g_SpriteQuad.m_fTexOffsetX = 16;
    g_SpriteQuad.m_fTexOffsetY = 8;
    g_SpriteQuad.m_iLayer = 2;
    EXPECT_EQ(BuildSpriteQuad(), 2);
    // (41, -26), (20, -26), (41, -5), (20, -5); rectangle 16..36 x 8..28.
    ExpectQuad(2 * 0.05f + 3.0f, {{41 / 15.0f, 26 / 15.0f, 36 / 64.0f, 8 / 32.0f},
                                  {20 / 15.0f, 26 / 15.0f, 16 / 64.0f, 8 / 32.0f},
                                  {41 / 15.0f, 5 / 15.0f, 36 / 64.0f, 28 / 32.0f},
                                  {20 / 15.0f, 5 / 15.0f, 16 / 64.0f, 28 / 32.0f}});
}

// The corners turn about the pivot as x cos - y sin and x sin + y cos; corner 2 at (10, 10) goes
// to (10c - 10s, 10s + 10c). Both the pivot and the angle advance by their rate times m_iTime.
TEST_F(SpriteQuadTest, RotationTurnsAboutTheMovingPivotByTheAngleProgram) {
    // Pivot (2.5 - 0.25 t, 0) is (0, 0) at t = 10; the angle 80 + 1 t is 90 degrees there.
    const float corner[8] = {9, 0, 0, 0, 9, 9, 0, 9};
    memcpy(m_frame.m_afCorner, corner, sizeof corner);
    m_frame.m_fX = 2.5f;
    m_frame.m_fVX = -0.25f;
    m_frame.m_fAngle = 80;
    m_frame.m_fAngleRate = 1;
    m_frame.m_wFlags = SPRITE_FLAG_ROTATE;
    g_SpriteQuad.m_iTime = 10;
    EXPECT_EQ(BuildSpriteQuad(), 2);
    const float a = 90 * 0.01745f;  // 1.5705, a little short of a right angle
    const float c = std::cos(a), s = std::sin(a);
    // Before the turn: (10, 0), (0, 0) on the pivot, (10, 10), (0, 10).
    ExpectQuad(3.0f,
               {{10 * c / 15.0f, -(10 * s) / 15.0f, 20 / 64.0f, 0},
                {0, 0, 0, 0},
                {(10 * c - 10 * s) / 15.0f, -(10 * s + 10 * c) / 15.0f, 20 / 64.0f, 20 / 32.0f},
                {-10 * s / 15.0f, -(10 * c) / 15.0f, 0, 20 / 32.0f}},
               1e-5f);
    EXPECT_GT(m_quad[0].y, 0.0f);  // 1.5705 leaves the turned corner just right of the pivot
}

// The scale is m_fScale + m_fScaleRate * t = 1.5 + 0.25 * 2 = 2, applied about the pivot (m_fX,
// m_fY) = (0, 0). Corner 0 at (10, -20) goes to (20, -40), which gives z = 40/15.
TEST_F(SpriteQuadTest, ScaleAboutACornerKeepsItAndDoublesTheOthersDistance) {
    // Pivot (0, 0) is corner 3 once its extra pixel is added: (0, -1 + 1).
    const float corner[8] = {9, -20, -0, -20, 9, -1, 0, -1};
    memcpy(m_frame.m_afCorner, corner, sizeof corner);
    m_frame.m_fScale = 1.5f;
    m_frame.m_fScaleRate = 0.25f;
    m_frame.m_wFlags = SPRITE_FLAG_SCALE;
    g_SpriteQuad.m_iTime = 2;  // scale 2
    EXPECT_EQ(BuildSpriteQuad(), 2);
    // (10, -20), (0, -20), (10, 0), (0, 0) doubled about (0, 0).
    ExpectQuad(3.0f, {{20 / 15.0f, 40 / 15.0f, 20 / 64.0f, 0},
                      {0, 40 / 15.0f, 0, 0},
                      {20 / 15.0f, 0, 20 / 64.0f, 20 / 32.0f},
                      {0, 0, 0, 20 / 32.0f}});
}

// Each m_afCornerVel entry matches the m_afCorner entry at the same index and is multiplied by
// m_iTime. At t = 3, indices 0 and 1 move corner 0 by (3, 6) and index 7 moves corner 3's y by -3.
// The first call shows the velocities do nothing without the flag.
TEST_F(SpriteQuadTest, CornersMoveByTheirVelocitiesOnlyWithTheirFlag) {
    m_frame.m_afCornerVel[0] = 1;
    m_frame.m_afCornerVel[1] = 2;
    m_frame.m_afCornerVel[7] = -1;
    g_SpriteQuad.m_iTime = 3;
    BuildSpriteQuad();
    EXPECT_FLOAT_EQ(m_quad[0].y, 11 / 15.0f);
    m_frame.m_wFlags = SPRITE_FLAG_CORNER_MOTION;
    BuildSpriteQuad();
    // Corner 0 (11 + 3, -20 + 6), corner 3 (-10, 1 - 3).
    EXPECT_FLOAT_EQ(m_quad[0].y, 14 / 15.0f);
    EXPECT_FLOAT_EQ(m_quad[0].z, 14 / 15.0f);
    EXPECT_FLOAT_EQ(m_quad[3].z, 2 / 15.0f);
    EXPECT_FLOAT_EQ(m_quad[1].y, -10 / 15.0f);
}

// The result is (m_fAlpha + m_fAlphaRate * t) / 255. At t = 25, 255 - 127.5 = 127.5 gives 0.5; at
// t = 60, 255 - 306 = -51 gives -0.2.
TEST_F(SpriteQuadTest, AlphaProgramIsPassedOnUnclamped) {
    m_frame.m_wFlags = SPRITE_FLAG_ALPHA;
    m_frame.m_fAlpha = 255;
    m_frame.m_fAlphaRate = -5.1f;
    const struct {
        int t;
        float alpha;
    } cases[] = {{0, 1.0f}, {25, 0.5f}, {60, -0.2f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        g_SpriteQuad.m_iTime = c.t;
        EXPECT_EQ(BuildSpriteQuad(), 2);
        EXPECT_NEAR(g_SpriteQuad.m_fAlpha, c.alpha, 1e-6f);
    }
    // Without the flag the alpha is 1 whatever the record says.
    m_frame.m_wFlags = 0;
    BuildSpriteQuad();
    EXPECT_EQ(g_SpriteQuad.m_fAlpha, 1.0f);
}

// LEAD makes the builder return 1 instead of 2. The HIT call returns 2 and clears the additive
// flag left set by the previous call.
TEST_F(SpriteQuadTest, LeadAndAdditiveFlagsAndAFrameOfNoDurationThatWritesNothing) {
    m_frame.m_wFlags = SPRITE_FLAG_LEAD | SPRITE_FLAG_ADDITIVE;
    EXPECT_EQ(BuildSpriteQuad(), 1);
    EXPECT_EQ(g_SpriteQuad.m_bAdditive, 1);
    m_frame.m_wFlags = SPRITE_FLAG_HIT;
    EXPECT_EQ(BuildSpriteQuad(), 2);
    EXPECT_EQ(g_SpriteQuad.m_bAdditive, 0);

    // The byte snapshot lets the zero-duration call prove that no vertex field changes at all.
    SpriteVertex before[4];
    memcpy(before, m_quad, sizeof before);
    g_SpriteQuad.m_fAlpha = 0.25f;
    m_frame.m_wDuration = 0;
    m_frame.m_wFlags = SPRITE_FLAG_ALPHA | SPRITE_FLAG_ADDITIVE;
    g_SpriteQuad.m_fOffsetX = 100;
    // With zero duration the builder returns 0. The earlier alpha of 0.25 survives, and
    // m_bAdditive keeps the 0 from the HIT call even though the ALPHA and ADDITIVE flags are set.
    EXPECT_EQ(BuildSpriteQuad(), 0);
    EXPECT_EQ(memcmp(before, m_quad, sizeof before), 0);
    EXPECT_EQ(g_SpriteQuad.m_fAlpha, 0.25f);
    EXPECT_EQ(g_SpriteQuad.m_bAdditive, 0);
}

}  // namespace
