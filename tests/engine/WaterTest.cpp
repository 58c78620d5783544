// The water object: frame loading into its 32 slots, the tile and its wave table, the per-update
// frame, wave and drift animation, and the culled tile draw on the recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/Random.h"
#include "engine/graphics/TextureFile.h"
#include "engine/graphics/Water.h"
#include "platform/d3d8/Recorder.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/TextureFixtures.h"
#include "tools/datawriters/DataWriters.h"

using d3d8::CommandType;
using devicefixture::Recorded;
using devicefixture::TextureId;

namespace {

// A 32-bit picture of one colour (0xAARRGGBB) as TXB, and as TGA (B, G, R, A bytes).
std::string SolidTxb(uint16_t width, uint16_t height, uint32_t argb) {
    // The size_t cast makes the product size_t, so even 65535 x 65535 multiplies without int
    // overflow; every pixel holds the same ARGB word.
    std::vector<uint32_t> pixels((size_t)width * height, argb);
    return texturefixtures::TxbFile(width, height, TXB_TYPE_32BIT, "", texturefixtures::Le32(pixels));
}
std::string SolidTga(uint16_t width, uint16_t height, uint32_t argb) {
    texturefixtures::TgaPicture p;
    p.width = width;
    p.height = height;
    // 32 bits per pixel, to match the one 32-bit word per pixel laid out below.
    p.pixelDepth = 32;
    p.pixels = texturefixtures::Le32(std::vector<uint32_t>((size_t)width * height, argb));
    return texturefixtures::TgaFile(p);
}

// Each test gets a fresh CWater on the recording device, built after the device fixture is up and
// destroyed before it goes down.
class WaterTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        RecordDeviceTest::SetUp();
        // Seeding before the object is made keeps any random draws in its construction or later
        // calls the same on every run.
        InitRandom(4242);
        m_water = std::make_unique<CWater>(device());
    }
    void TearDown() override {
        // The water goes first, so anything it holds on the device is released while the device
        // fixture still exists.
        m_water.reset();
        RecordDeviceTest::TearDown();
    }
    // Writes the bytes under the fixture's data folder and returns the path. A failed write is
    // only a non-fatal failure, and the path is still returned, so the later load fails in its
    // place.
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = dataPath(name);
        EXPECT_TRUE(datawriters::WriteFile(path, bytes));
        return path;
    }
    // A flat tile of the given size, white and opaque, without drift.
    void Flat(float sx = 100.0f, float sy = 60.0f) {
        // ASSERT_EQ in a void helper returns only from the helper, so a caller keeps running after
        // a failed Create. The arguments are size, drift, amplitude, wave count, then red, green,
        // blue and alpha.
        ASSERT_EQ(m_water->Create(sx, sy, 0.0f, 0.0f, 0, 1.0f, 1.0f, 1.0f, 1.0f), 1);
    }
    void Updates(int n) {
        for (int i = 0; i < n; ++i) m_water->Update();
    }
    // Reads one 32-bit texel of mip level 0 through a read-only lock.
    DWORD Texel(IDirect3DTexture8* t, UINT x, UINT y) {
        D3DLOCKED_RECT r;
        EXPECT_EQ(t->LockRect(0, &r, NULL, D3DLOCK_READONLY), D3D_OK);
        DWORD v;
        // Rows are Pitch bytes apart, which can be more than 4 x width, so y is scaled by Pitch
        // and x by 4. memcpy reads the word without assuming alignment.
        memcpy(&v, static_cast<BYTE*>(r.pBits) + (size_t)y * r.Pitch + 4 * x, 4);
        t->UnlockRect(0);
        return v;
    }

    std::unique_ptr<CWater> m_water;
};

TEST_F(WaterTest, ANewObjectHasNoWaterAndTheTileTriangles) {
    CWater& w = *m_water;
    for (int i = 0; i < WATER_TEXTURE_SLOTS; ++i) {
        EXPECT_EQ(w.m_abLoaded[i], 0u);
        EXPECT_EQ(w.m_apTexture[i], nullptr);
        EXPECT_EQ(w.m_adwWidth[i], 0u);
    }
    EXPECT_EQ(w.m_iWaveCount, 0);
    EXPECT_EQ(w.m_pfWaveTable, nullptr);
    EXPECT_EQ(w.m_iFrame, 0);
    EXPECT_EQ(w.m_fFlowSpeed, 0.0f);
    // Vertex k sits at row k / 3 and column k % 3. Each of the four cells gives two triangles: the
    // cell with top-left 0 uses vertices 0, 1, 3 and 4 as {1,0,3} and {1,3,4}, and the cell with
    // top-left 4 gives {5,4,7} and {5,7,8}.
    const WORD expect[24] = {1, 0, 3, 1, 3, 4, 2, 1, 4, 2, 4, 5, 4, 3, 6, 4, 6, 7, 5, 4, 7, 5, 7, 8};
    EXPECT_EQ(memcmp(w.m_awIndex, expect, sizeof expect), 0);
    // Before Create, every vertex field checked here is zero.
    for (const SpriteVertex& v : w.m_aVertex) EXPECT_TRUE(v.x == 0 && v.y == 0 && v.nz == 0 && v.color == 0);
}

TEST_F(WaterTest, TheTileGridSizeRadiusAndColour) {
    ASSERT_EQ(m_water->Create(100.0f, 60.0f, 0.0f, 0.0f, 0, 113.0f / 255.0f, 0.5f, 0.25f, 0.95f), 1);
    CWater& w = *m_water;
    // The radius is the diagonal of the full size, sqrt(100² + 60²) ≈ 116.6, which is twice the
    // distance from the centre to a corner at (50, 30).
    EXPECT_FLOAT_EQ(w.m_fRadius, sqrtf(100.0f * 100.0f + 60.0f * 60.0f));
    // Each product is truncated: 0.95 x 255 = 242.25, 0.5 x 255 = 127.5, 0.25 x 255 = 63.75.
    const DWORD colour = 242u << 24 | (DWORD)(113.0f / 255.0f * 255.0f) << 16 | 127u << 8 | 63u;
    EXPECT_EQ(w.m_dwColour, colour);
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        // Vertex 4 is the centre. For k = 5, c = 2 and r = 1, which gives x = 50, y = 0, u = 1.0
        // and v = 0.5.
        const int c = k % 3, r = k / 3;
        const SpriteVertex& v = w.m_aVertex[k];
        EXPECT_FLOAT_EQ(v.x, -50.0f + 50.0f * c);  // u grows with x
        EXPECT_FLOAT_EQ(v.y, 30.0f - 30.0f * r);   // row 0 is the +y edge
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_TRUE(v.nx == 0 && v.ny == 0 && v.nz == 1.0f);
        EXPECT_EQ(v.color, colour);
        EXPECT_FLOAT_EQ(v.u, 0.5f * c);
        EXPECT_FLOAT_EQ(v.v, 0.5f * r);
    }
}

// Fractions outside 0 to 1 must not carry into the neighbouring channel.
TEST_F(WaterTest, ColourFractionsOutsideTheirRangeStayInTheirChannel) {
    // Red 2.0 gives 0xFF, green -1 and blue NaN give 0, and alpha 1 gives 0xFF, so the word is
    // 0xFFFF0000 with no spill between channels.
    ASSERT_EQ(m_water->Create(10.0f, 10.0f, 0.0f, 0.0f, 0, 2.0f, -1.0f, NAN, 1.0f), 1);
    EXPECT_EQ(m_water->m_dwColour, 0xFFFF0000u);
}

TEST_F(WaterTest, WaveCountsAndAmplitudesThatGiveAFlatTile) {
    struct Case {
        const char* what;
        int waves;
        float amplitude;
    } cases[] = {{"no waves", 0, 0.2f},     {"10000 waves", 10000, 0.2f}, {"negative count", -4, 0.2f},
                 {"amplitude 0", 100, 0.0f}, {"negative amplitude", 100, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(m_water->Create(10.0f, 10.0f, 0.0f, c.amplitude, c.waves, 1, 1, 1, 1), 1);
        EXPECT_EQ(m_water->m_iWaveCount, 0);
        EXPECT_EQ(m_water->m_pfWaveTable, nullptr);
        // With no table, seven updates still leave every height at 0.
        Updates(7);
        for (const SpriteVertex& v : m_water->m_aVertex) EXPECT_EQ(v.z, 0.0f);
    }
    // The largest count still makes a table.
    ASSERT_EQ(m_water->Create(10.0f, 10.0f, 0.0f, 0.2f, 9999, 1, 1, 1, 1), 1);
    EXPECT_EQ(m_water->m_iWaveCount, 9999);
    ASSERT_NE(m_water->m_pfWaveTable, nullptr);
}

TEST_F(WaterTest, OneWaveIsATableOfOneZeroAndStaysFlat) {
    ASSERT_EQ(m_water->Create(10.0f, 10.0f, 0.0f, 0.5f, 1, 1, 1, 1, 1), 1);
    ASSERT_EQ(m_water->m_iWaveCount, 1);
    // The only entry is the height at phase 0, and with a table of one, every phase wraps back to
    // 0.
    EXPECT_EQ(m_water->m_pfWaveTable[0], 0.0f);
    for (int u = 0; u < 3; ++u) {
        m_water->Update();
        for (int k = 0; k < 9; ++k) {
            EXPECT_EQ(m_water->m_aiWavePhase[k], 0);
            EXPECT_EQ(m_water->m_aVertex[k].z, 0.0f);
        }
    }
}

// Four waves: heights 0, A, about 0, -A; the edge midpoints are two steps behind.
TEST_F(WaterTest, WavesTravelWithTheMidpointsHalfAPeriodBehind) {
    const float A = 0.5f;
    ASSERT_EQ(m_water->Create(40.0f, 20.0f, 0.0f, A, 4, 1, 1, 1, 1), 1);
    const float* t = m_water->m_pfWaveTable;
    ASSERT_NE(t, nullptr);
    // Each entry is recomputed with the same float expression as the code, so equality here is
    // exact, while the next two checks only allow nearness to ±A.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t[i], A * sinf((float)(90 * i) * 0.01745f)) << i;
    EXPECT_NEAR(t[1], A, 1e-4f);
    EXPECT_NEAR(t[3], -A, 1e-4f);
    for (int u = 0; u <= 9; ++u) {
        SCOPED_TRACE(u);
        for (int k = 0; k < 9; ++k) {
            // Corners and the centre (even k) start at phase 0 and edge midpoints (odd k) at 2,
            // and each update adds 1 modulo 4. At u = 3, vertex 1 has phase (2 + 3) % 4 = 1, a
            // height near A, while vertex 0 has phase 3, a height near -A.
            const int phase = ((k & 1) ? 2 + u : u) % 4;
            EXPECT_EQ(m_water->m_aiWavePhase[k], phase);
            EXPECT_EQ(m_water->m_aVertex[k].z, t[phase]);
            // The heights move, the grid does not.
            EXPECT_FLOAT_EQ(m_water->m_aVertex[k].x, -20.0f + 20.0f * (k % 3));
            EXPECT_FLOAT_EQ(m_water->m_aVertex[k].y, 10.0f - 10.0f * (k / 3));
        }
        m_water->Update();
    }
}

// The loaded flags decide the cycle: each frame shows for three updates, and an unloaded slot
// (or the end of the table) sends the animation back to slot 0.
TEST_F(WaterTest, FramesCycleThroughTheLoadedSlotsFromSlotZero) {
    struct Case {
        const char* what;
        std::vector<int> loaded;
        std::vector<int> cycle;
    } cases[] = {
        {"slot 0 only", {0}, {0}},
        {"none", {}, {0}},
        {"sixteen", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"a gap at 3", {0, 1, 2, 4, 5}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flags and counters are set directly, so each case starts from slot 0 on its first
        // update of three.
        memset(m_water->m_abLoaded, 0, sizeof m_water->m_abLoaded);
        m_water->m_iFrame = 0;
        m_water->m_iFrameStep = 0;
        for (int s : c.loaded) m_water->m_abLoaded[s] = 1;
        const int n = (int)c.cycle.size();
        // 3 x n x 2 + 1 checks cover two full cycles and the first update of a third. With a gap
        // at 3, n = 3, and at u = 9 the frame is back to 0 because slot 3 is not loaded.
        for (int u = 0; u < 3 * n * 2 + 1; ++u) {
            EXPECT_EQ(m_water->m_iFrame, c.cycle[(u / 3) % n]) << "update " << u;
            m_water->Update();
        }
    }
    // All 32 loaded: slot 31 is followed by slot 0.
    for (int i = 0; i < WATER_TEXTURE_SLOTS; ++i) m_water->m_abLoaded[i] = 1;
    m_water->m_iFrame = 31;
    // Step 2 puts slot 31 on the last of its three updates, so the next update moves past the end
    // of the 32 slots.
    m_water->m_iFrameStep = 2;
    m_water->Update();
    EXPECT_EQ(m_water->m_iFrame, 0);
}

TEST_F(WaterTest, WithoutDriftTheTextureStaysOnItsGrid) {
    ASSERT_EQ(m_water->Create(10.0f, 10.0f, 0.0f, 0.2f, 100, 1, 1, 1, 1), 1);
    // Fifty updates with waves running still leave u and v on their grid, because the drift is 0.
    Updates(50);
    for (int k = 0; k < 9; ++k) {
        EXPECT_FLOAT_EQ(m_water->m_aVertex[k].u, 0.5f * (k % 3));
        EXPECT_FLOAT_EQ(m_water->m_aVertex[k].v, 0.5f * (k / 3));
    }
}

// With one degree per update the first curve reaches its end point at update 90 (its start is
// drawn anew then) and its start point at update 270 (its end drawn anew); the second, starting
// at 180, crosses 270 first.
TEST_F(WaterTest, DriftFollowsTheCurvesAndRedrawsTheEndsItLeaves) {
    // A drift of 1.0 turns both curve angles by one degree per update.
    ASSERT_EQ(m_water->Create(10.0f, 10.0f, 1.0f, 0.0f, 0, 1, 1, 1, 1), 1);
    CWater& w = *m_water;
    EXPECT_EQ(w.m_fFlowAngle1, 0.0f);
    EXPECT_EQ(w.m_fFlowAngle2, 180.0f);
    // True only when all four control points lie in [lo, hi) on both axes.
    auto inRange = [](const D3DXVECTOR2* set, float lo, float hi) {
        for (int i = 0; i < 4; ++i)
            if (!(set[i].x >= lo && set[i].x < hi && set[i].y >= lo && set[i].y < hi)) return false;
        return true;
    };
    // The small allowance below the lower bound lets a point drawn exactly at the bound pass
    // despite float rounding.
    EXPECT_TRUE(inRange(w.m_avFlowSet1, 0.3f - 1e-6f, 0.7f));
    EXPECT_TRUE(inRange(w.m_avFlowSet2, -0.15f - 1e-6f, 0.15f));

    Updates(89);
    D3DXVECTOR2 before1[4], before2[4];
    memcpy(before1, w.m_avFlowSet1, sizeof before1);
    memcpy(before2, w.m_avFlowSet2, sizeof before2);
    m_water->Update();  // angle 1: 89 -> 90, angle 2: 269 -> 270
    EXPECT_FLOAT_EQ(w.m_fFlowAngle1, 90.0f);
    // At 90, curve 1 keeps its points 1 and 3 and its offset sits on point 1, while points 0 and 2
    // are drawn anew. Curve 2, at 270, does the mirror of this around its point 0.
    EXPECT_TRUE(w.m_avFlowSet1[1] == before1[1] && w.m_avFlowSet1[3] == before1[3]);
    EXPECT_FALSE(w.m_avFlowSet1[0] == before1[0] && w.m_avFlowSet1[2] == before1[2]);
    EXPECT_NEAR(w.m_vFlowOffset1.x, w.m_avFlowSet1[1].x, 1e-3f);
    EXPECT_NEAR(w.m_vFlowOffset1.y, w.m_avFlowSet1[1].y, 1e-3f);
    EXPECT_TRUE(w.m_avFlowSet2[0] == before2[0] && w.m_avFlowSet2[2] == before2[2]);
    EXPECT_FALSE(w.m_avFlowSet2[1] == before2[1] && w.m_avFlowSet2[3] == before2[3]);
    EXPECT_NEAR(w.m_vFlowOffset2.x, w.m_avFlowSet2[0].x, 1e-3f);
    EXPECT_TRUE(inRange(w.m_avFlowSet1, 0.3f - 1e-6f, 0.7f));
    EXPECT_TRUE(inRange(w.m_avFlowSet2, -0.15f - 1e-6f, 0.15f));

    // A window half the picture's size around the first curve's point, the centre pulled by the second.
    const float ox = w.m_vFlowOffset1.x, oy = w.m_vFlowOffset1.y;
    for (int k = 0; k < 9; ++k) {
        if (k == 4) continue;
        // Each non-centre vertex steps 0.25 from the first offset: k = 0 gives (ox - 0.25, oy -
        // 0.25), and k = 8 gives (ox + 0.25, oy + 0.25).
        EXPECT_FLOAT_EQ(w.m_aVertex[k].u, ox + 0.25f * (k % 3 - 1)) << k;
        EXPECT_FLOAT_EQ(w.m_aVertex[k].v, oy + 0.25f * (k / 3 - 1)) << k;
    }
    EXPECT_FLOAT_EQ(w.m_aVertex[4].u, ox + w.m_vFlowOffset2.x);
    EXPECT_FLOAT_EQ(w.m_aVertex[4].v, oy + w.m_vFlowOffset2.y);

    // The angle goes from 90 to 269 here, and the next update brings it to 270.
    Updates(179);
    memcpy(before1, w.m_avFlowSet1, sizeof before1);
    m_water->Update();  // angle 1: 269 -> 270
    EXPECT_TRUE(w.m_avFlowSet1[0] == before1[0] && w.m_avFlowSet1[2] == before1[2]);
    EXPECT_FALSE(w.m_avFlowSet1[1] == before1[1] && w.m_avFlowSet1[3] == before1[3]);
    EXPECT_NEAR(w.m_vFlowOffset1.x, w.m_avFlowSet1[0].x, 1e-3f);
    EXPECT_NEAR(w.m_vFlowOffset1.y, w.m_avFlowSet1[0].y, 1e-3f);

    // The angle goes on to 360 and then back to 0.
    Updates(90);
    EXPECT_FLOAT_EQ(w.m_fFlowAngle1, 360.0f);
    // The update after 360 sets 0, not 1.
    m_water->Update();
    EXPECT_EQ(w.m_fFlowAngle1, 0.0f);
}

// The tile is 30 x 40 with a radius of sqrt(30² + 40²) = 50, which gives exact culling edges
// below.
class WaterDrawTest : public WaterTest {
protected:
    void SetUp() override {
        WaterTest::SetUp();
        Flat(30.0f, 40.0f);  // radius 50
        // The map's water pass sets the tile's vertex format before drawing its tiles.
        device()->SetVertexShader(D3DFVF_SPRITEVERTEX);
        // Clearing after the setup leaves only the commands that DrawTile itself records.
        d3d8::ClearRecording();
    }
    void Draw(float x, float y, float z) {
        const float pos[3] = {x, y, z};
        m_water->DrawTile(&pos);
    }
};

TEST_F(WaterDrawTest, ATileIsMovedByTheWorldTransformAndDrawnAsEightTriangles) {
    Draw(100.0f, 200.0f, -5.5f);
    auto transforms = Recorded(CommandType::Transform);
    ASSERT_EQ(transforms.size(), 1u);
    EXPECT_EQ(transforms[0].state, (DWORD)D3DTS_WORLD);
    // The position goes into the translation row of the world matrix, and _11 = 1 shows no scaling
    // or rotation is added.
    EXPECT_EQ(transforms[0].matrix._41, 100.0f);
    EXPECT_EQ(transforms[0].matrix._42, 200.0f);
    EXPECT_EQ(transforms[0].matrix._43, -5.5f);
    EXPECT_EQ(transforms[0].matrix._11, 1.0f);
    auto draws = Recorded(CommandType::DrawIndexedPrimitive);
    ASSERT_EQ(draws.size(), 1u);
    const d3d8::Command& d = draws[0];
    EXPECT_EQ(d.primitive, D3DPT_TRIANGLELIST);
    EXPECT_EQ(d.primitiveCount, 8u);
    EXPECT_EQ(d.minIndex, 0u);
    EXPECT_EQ(d.vertexCount, 9u);
    // 36 bytes is nine 4-byte fields: position, normal, colour and u, v.
    EXPECT_EQ(d.stride, 36u);
    EXPECT_EQ(d.value, (DWORD)D3DFVF_SPRITEVERTEX);
    ASSERT_EQ(d.indices.size(), 24u);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(d.indices[i], m_water->m_awIndex[i]);
    ASSERT_EQ(d.vertices.size(), sizeof m_water->m_aVertex);
    // The drawn vertices are the object's array byte for byte, so the wave heights and drift reach
    // the device as stored.
    EXPECT_EQ(memcmp(d.vertices.data(), m_water->m_aVertex, d.vertices.size()), 0);
    // No frame loaded: drawn untextured.
    auto textures = Recorded(CommandType::Texture);
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0].stage, 0u);
    // With no frame loaded, stage 0 is bound to no texture.
    EXPECT_EQ(textures[0].texture, 0u);
}

// Each plane in turn: a centre farther than the radius outside it, or exactly the radius
// (the sphere touching from outside), is not drawn; just inside is.
TEST_F(WaterDrawTest, TilesOutsideAFrustumPlaneAreNotDrawn) {
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        D3DXPLANE planes[4];
        // Plane (0, 0, 1, 1000) puts z = 0 at a distance of 1000, far inside. The plane under test
        // puts the signed distance equal to x.
        for (int i = 0; i < 4; ++i) planes[i] = D3DXPLANE(0.0f, 0.0f, 1.0f, 1000.0f);  // all far inside
        planes[p] = D3DXPLANE(1.0f, 0.0f, 0.0f, 0.0f);                                  // x >= 0 inside
        m_water->SetFrustum(planes);
        EXPECT_EQ(memcmp(m_water->m_aFrustum, planes, sizeof planes), 0);
        struct Case {
            float x;
            bool drawn;
        } cases[] = {{-80.0f, false}, {-50.0f, false}, {-49.99f, true}, {0.0f, true}, {300.0f, true}};
        for (const Case& c : cases) {
            d3d8::ClearRecording();
            Draw(c.x, 7.0f, 0.0f);
            EXPECT_EQ(Recorded(CommandType::DrawIndexedPrimitive).size(), c.drawn ? 1u : 0u) << "x " << c.x;
            if (!c.drawn) {
                // A culled tile records nothing at all, not even the world transform or the
                // texture.
                EXPECT_TRUE(d3d8::RecordedCommands().empty());
            }
        }
    }
}

TEST_F(WaterDrawTest, TheCurrentFrameTextureIsBound) {
    m_water->LoadTextureTGA(Write("a.tga", SolidTga(2, 2, 0xFF0000FF)).c_str(), D3DFMT_A8R8G8B8, 0);
    m_water->LoadTextureTGA(Write("b.tga", SolidTga(2, 2, 0xFF00FF00)).c_str(), D3DFMT_A8R8G8B8, 1);
    ASSERT_TRUE(m_water->m_abLoaded[0] && m_water->m_abLoaded[1]);
    d3d8::ClearRecording();
    Draw(0, 0, 0);
    // Three updates end frame 0's showing, so the second draw binds slot 1.
    Updates(3);
    Draw(0, 0, 0);
    auto bound = devicefixture::BoundTextures(0);
    ASSERT_EQ(bound.size(), 2u);
    EXPECT_EQ(bound[0], TextureId(m_water->m_apTexture[0]));
    EXPECT_EQ(bound[1], TextureId(m_water->m_apTexture[1]));
    EXPECT_NE(bound[0], bound[1]);
    // Stage 0 is unbound after the checks, so the device no longer points at the frame textures
    // when the water frees them.
    m_water->m_pDevice->SetTexture(0, NULL);
}

TEST_F(WaterDrawTest, NoPositionOrNoDeviceDrawsNothing) {
    m_water->DrawTile(NULL);
    m_water->SetFrustum(NULL);
    CWater noDevice(NULL);
    // The object without a device is still created, but its draw and load record nothing.
    noDevice.Create(10, 10, 0, 0, 0, 1, 1, 1, 1);
    const float pos[3] = {0, 0, 0};
    noDevice.DrawTile(&pos);
    noDevice.LoadTextureTGA("x.tga", D3DFMT_A8R8G8B8, 0);
    EXPECT_TRUE(d3d8::RecordedCommands().empty());
}

TEST_F(WaterTest, FramesLoadFromTgaAndTxbWithAFullMipChain) {
    m_water->LoadTextureTGA(Write("w.tga", SolidTga(4, 2, 0x80112233)).c_str(), D3DFMT_A8R8G8B8, 3);
    m_water->LoadTextureTXB(Write("w.txb", SolidTxb(8, 4, 0xFF445566)).c_str(), D3DFMT_A8R8G8B8, 31);
    struct Case {
        int slot;
        DWORD w, h, levels, texel;
    } cases[] = {{3, 4, 2, 3, 0x80112233}, {31, 8, 4, 4, 0xFF445566}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(m_water->m_abLoaded[c.slot], 1u);
        EXPECT_EQ(m_water->m_adwFormat[c.slot], (DWORD)D3DFMT_A8R8G8B8);
        EXPECT_EQ(m_water->m_adwWidth[c.slot], c.w);
        EXPECT_EQ(m_water->m_adwHeight[c.slot], c.h);
        IDirect3DTexture8* t = m_water->m_apTexture[c.slot];
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->GetLevelCount(), c.levels);
        EXPECT_EQ(Texel(t, 0, 0), c.texel);
        // The first and last texels both match, so the whole picture was copied, not only its
        // first row.
        EXPECT_EQ(Texel(t, c.w - 1, c.h - 1), c.texel);
    }
    EXPECT_EQ(devicefixture::LiveResources(device()), 2u);
    // Clear releases both textures and lowers their loaded flags.
    m_water->Clear();
    EXPECT_EQ(devicefixture::LiveResources(device()), 0u);
    EXPECT_EQ(m_water->m_abLoaded[3], 0u);
    EXPECT_EQ(m_water->m_abLoaded[31], 0u);
}

TEST_F(WaterTest, BadFramesLeaveTheSlotEmpty) {
    const std::string good = Write("good.tga", SolidTga(2, 2, 0xFFFFFFFF));
    const std::string goodTxb = Write("good.txb", SolidTxb(2, 2, 0xFFFFFFFF));
    std::string cut = SolidTxb(16, 16, 0xFFFFFFFF);
    // Only the first half of a 16 x 16 file is kept, so the header can be read but the pixels run
    // out.
    const std::string cutTxb = Write("cut.txb", cut.substr(0, cut.size() / 2));
    const std::string zeroTga = Write("zero.tga", SolidTga(0, 0, 0));
    struct Case {
        const char* what;
        std::string path;
        bool txb;
        DWORD format;
    } cases[] = {
        {"X8R8G8B8", good, false, D3DFMT_X8R8G8B8},
        {"R5G6B5 TXB", goodTxb, true, D3DFMT_R5G6B5},
        {"missing file", dataPath("none.tga"), false, D3DFMT_A8R8G8B8},
        {"missing TXB", dataPath("none.txb"), true, D3DFMT_A8R8G8B8},
        {"cut TXB", cutTxb, true, D3DFMT_A8R8G8B8},
        {"TGA of size 0", zeroTga, false, D3DFMT_A8R8G8B8},
        {"TGA read as TXB", good, true, D3DFMT_A8R8G8B8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A slot that held a frame loses it, and with it its loaded flag.
        m_water->LoadTextureTGA(good.c_str(), D3DFMT_A8R8G8B8, 5);
        ASSERT_EQ(m_water->m_abLoaded[5], 1u);
        if (c.txb)
            m_water->LoadTextureTXB(c.path.c_str(), c.format, 5);
        else
            m_water->LoadTextureTGA(c.path.c_str(), c.format, 5);
        EXPECT_EQ(m_water->m_abLoaded[5], 0u);
        EXPECT_EQ(m_water->m_apTexture[5], nullptr);
        // The requested format is recorded even when the load fails.
        EXPECT_EQ(m_water->m_adwFormat[5], c.format);
        EXPECT_EQ(devicefixture::LiveResources(device()), 0u);
    }
    // The picture's size is kept even when its format is refused.
    m_water->LoadTextureTGA(Write("big.tga", SolidTga(4, 2, 0)).c_str(), D3DFMT_X8R8G8B8, 6);
    EXPECT_EQ(m_water->m_adwWidth[6], 4u);
    EXPECT_EQ(m_water->m_abLoaded[6], 0u);
}

TEST_F(WaterTest, SlotsOutsideTheTableAndNoPathChangeNothing) {
    const std::string good = Write("good.tga", SolidTga(2, 2, 0xFFFFFFFF));
    // The slots run from 0 to 31, so 32, 33 and the largest DWORD are all outside the table.
    const DWORD slots[] = {32, 33, 0xFFFFFFFFu};
    for (DWORD s : slots) {
        m_water->LoadTextureTGA(good.c_str(), D3DFMT_A8R8G8B8, s);
        m_water->LoadTextureTXB(good.c_str(), D3DFMT_A8R8G8B8, s);
    }
    m_water->LoadTextureTGA(NULL, D3DFMT_A8R8G8B8, 0);
    m_water->LoadTextureTXB(NULL, D3DFMT_A8R8G8B8, 0);
    EXPECT_EQ(devicefixture::LiveResources(device()), 0u);
    // No format entry was written, so neither the bad slots nor the null paths touched the table.
    for (int i = 0; i < WATER_TEXTURE_SLOTS; ++i) EXPECT_EQ(m_water->m_adwFormat[i], 0u);
}

// Clear frees the table but keeps the count: the waves then stand still instead of reading the
// freed table, and a new Create brings them back. Creating twice frees the first table.
TEST_F(WaterTest, UpdatesAfterClearAndRepeatedCreatesAreSafe) {
    ASSERT_EQ(m_water->Create(10.0f, 10.0f, 0.0f, 0.4f, 80, 1, 1, 1, 1), 1);
    // The second Create on the same object replaces the first table.
    ASSERT_EQ(m_water->Create(10.0f, 10.0f, 0.0f, 0.4f, 80, 1, 1, 1, 1), 1);
    Updates(5);
    float z[9];
    for (int k = 0; k < 9; ++k) z[k] = m_water->m_aVertex[k].z;
    m_water->Clear();
    EXPECT_EQ(m_water->m_iWaveCount, 80);
    EXPECT_EQ(m_water->m_pfWaveTable, nullptr);
    EXPECT_EQ(m_water->m_iFrame, 0);
    Updates(10);
    // With the table gone, ten updates leave every height where the fifth update put it.
    for (int k = 0; k < 9; ++k) EXPECT_EQ(m_water->m_aVertex[k].z, z[k]);
    ASSERT_EQ(m_water->Create(10.0f, 10.0f, 0.0f, 0.4f, 80, 1, 1, 1, 1), 1);
    Updates(20);
    // Create starts the phases again: vertex 0, an even vertex, counts from 0 to 20 in twenty
    // updates, below the 80 waves, so there is no wrap.
    EXPECT_EQ(m_water->m_aiWavePhase[0], 20);
    EXPECT_EQ(m_water->m_aVertex[0].z, m_water->m_pfWaveTable[20]);
}

}  // namespace
