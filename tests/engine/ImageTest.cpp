// Screen-space images on the recording device: the quad's vertices as each placing and drawing
// operation leaves them and as the draw hands them to the device, and the vertex colours.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/Settings.h"
#include "engine/graphics/Image.h"
#include "platform/d3d8/Recorder.h"
#include "tests/support/DeviceFixture.h"

namespace {

using d3d8::CommandType;
using devicefixture::Recorded;
using devicefixture::RecordedScreenVertex;
using devicefixture::ScreenVertices;

// Position and texture coordinates of one corner.
struct Corner {
    // Screen position and texture coordinates. ExpectQuad compares x and y within a tolerance but
    // u and v exactly.
    float x, y, u, v;
};

// The four corners in the order of the quad: top-right, top-left, bottom-right, bottom-left.
struct Quad {
    // Index i matches the i-th drawn or stored vertex and kCornerNames[i].
    Corner c[4];
};

// Every test runs on a 1024 x 768 screen set in the globals, which is the size a new image spans
// in the first test. TearDown puts the old values back so other tests see them unchanged.
class ImageTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        devicefixture::RecordDeviceTest::SetUp();
        m_oldWidth = g_fScreenWidth;
        m_oldHeight = g_fScreenHeight;
        g_fScreenWidth = 1024.0f;
        g_fScreenHeight = 768.0f;
        // The image vertex format is set before the recording is cleared, so the commands a test
        // checks are only those its own calls record.
        device()->SetVertexShader(D3DFVF_IMAGEVERTEX);
        d3d8::ClearRecording();
    }
    void TearDown() override {
        g_fScreenWidth = m_oldWidth;
        g_fScreenHeight = m_oldHeight;
        devicefixture::RecordDeviceTest::TearDown();
    }

    // The one draw recorded since the last clear: a strip of two triangles of four 28-byte
    // vertices in the image format.
    std::vector<RecordedScreenVertex> OnlyDraw() {
        // Only DrawPrimitive commands count here; render states and other commands recorded
        // alongside are ignored.
        std::vector<d3d8::Command> draws = Recorded(CommandType::DrawPrimitive);
        EXPECT_EQ(draws.size(), 1u);
        // On a wrong count the vertices are not read, and the empty result then fails the size
        // assertion in ExpectQuad.
        if (draws.size() != 1)
            return {};
        EXPECT_EQ(draws[0].primitive, D3DPT_TRIANGLESTRIP);
        EXPECT_EQ(draws[0].primitiveCount, 2u);
        // 28 bytes is seven 4-byte fields: x, y, z, rhw, colour, u and v, as RecordedScreenVertex
        // holds them.
        EXPECT_EQ(draws[0].stride, 28u);
        // For a draw the recorder keeps the vertex format in value, and it must be the image
        // format set in SetUp.
        EXPECT_EQ(draws[0].value, static_cast<DWORD>(D3DFVF_IMAGEVERTEX));
        return ScreenVertices(draws[0]);
    }

    float m_oldWidth = 0, m_oldHeight = 0;
};

const char* const kCornerNames[4] = {"top-right", "top-left", "bottom-right", "bottom-left"};

// ASSERT_EQ returns from this helper only, so the calling test goes on to its next check after a
// size failure. Every corner must have z of 0 and rhw of 1, and only the positions get the
// tolerance.
void ExpectQuad(const std::vector<RecordedScreenVertex>& drawn, const Quad& expected, float eps) {
    ASSERT_EQ(drawn.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kCornerNames[i]);
        EXPECT_NEAR(drawn[i].x, expected.c[i].x, eps);
        EXPECT_NEAR(drawn[i].y, expected.c[i].y, eps);
        EXPECT_EQ(drawn[i].z, 0.0f);
        EXPECT_EQ(drawn[i].rhw, 1.0f);
        EXPECT_EQ(drawn[i].u, expected.c[i].u);
        EXPECT_EQ(drawn[i].v, expected.c[i].v);
    }
}

// Reads the image's own four vertices into the draw's record type, so the quad an operation leaves
// behind is checked with the same helper as the drawn one.
std::vector<RecordedScreenVertex> Stored(const CImage& image) {
    std::vector<RecordedScreenVertex> out(4);
    for (int i = 0; i < 4; ++i) {
        const ImageVertex& v = image.m_aVertex[i];
        out[i] = {v.x, v.y, v.z, v.rhw, v.color, v.u, v.v};
    }
    return out;
}

// The quad of an image with the given edges and the texture rectangle used below.
Quad Edges(float left, float top, float right, float bottom) {
    // Rectangle 32 x 16 at (64, 32) of a 256 x 128 texture.
    const float u0 = 0.25f, u1 = 0.375f, v0 = 0.25f, v1 = 0.375f;
    // The texture coordinates follow from the rectangle: u0 = 64 / 256 = 0.25, u1 = 96 / 256 =
    // 0.375, v0 = 32 / 128 = 0.25 and v1 = 48 / 128 = 0.375.
    return Quad{{{right, top, u1, v0}, {left, top, u0, v0}, {right, bottom, u1, v1}, {left, bottom, u0, v1}}};
}

// Without Init the texture counts as 256 x 256. The quad covers the whole screen with the whole
// texture and no half-pixel shift, and every vertex is opaque white.
TEST_F(ImageTest, NewImageCoversTheWholeScreenWithTheWholeTexture) {
    CImage image(device());
    EXPECT_EQ(image.m_fTexWidth, 256.0f);
    EXPECT_EQ(image.m_fTexHeight, 256.0f);
    image.Draw();
    std::vector<RecordedScreenVertex> drawn = OnlyDraw();
    const Quad whole = {{{1024, 0, 1, 0}, {0, 0, 0, 0}, {1024, 768, 1, 1}, {0, 768, 0, 1}}};
    ExpectQuad(drawn, whole, 0.0f);
    for (const RecordedScreenVertex& v : drawn)
        EXPECT_EQ(v.color, 0xFFFFFFFFu);
}

// Each case places an image made with Init (rectangle 32 x 16 at (64, 32) of a 256 x 128
// texture) and draws it; the drawn corners, and where the call leaves the stored corners.
TEST_F(ImageTest, PlacingAndDrawingOperationsGiveTheseCorners) {
    // This is pi / 2 to single precision, and neither it nor the sines are exact, so the turned
    // quad below is compared within 1e-3.
    const float halfPi = 1.5707963f;
    struct Case {
        const char* what;
        std::function<void(CImage&)> act;
        Quad drawn;
        Quad storedAfter;
    };
    // Init at (0, 0) with a 32 x 16 rectangle gives edges shifted half a pixel, -0.5 to 31.5 and
    // -0.5 to 15.5. SetRect(10, 20, 64, 8) sizes the quad 64 x 8 at (10, 20), so x runs 9.5 to
    // 73.5. DrawPercent keeps the stored quad at full width and draws only the share, so 50 of 32
    // pixels ends at 99.5 + 16 = 115.5. After DrawAt(0, 0) the vertices lie at -0.5 but the
    // position stays 100, so 25 percent ends at 100 + 8 - 0.5 = 107.5.
    const Case cases[] = {
        {"Init places it at (0, 0)", [](CImage& im) { im.Draw(); },
         Edges(-0.5f, -0.5f, 31.5f, 15.5f), Edges(-0.5f, -0.5f, 31.5f, 15.5f)},
        {"SetPos", [](CImage& im) { im.SetPos(100, 200); im.Draw(); },
         Edges(99.5f, 199.5f, 131.5f, 215.5f), Edges(99.5f, 199.5f, 131.5f, 215.5f)},
        {"SetRect stretches the same texels", [](CImage& im) { im.SetRect(10, 20, 64, 8); im.Draw(); },
         Edges(9.5f, 19.5f, 73.5f, 27.5f), Edges(9.5f, 19.5f, 73.5f, 27.5f)},
        {"DrawAt", [](CImage& im) { im.SetPos(100, 200); im.DrawAt(5, 6); },
         Edges(4.5f, 5.5f, 36.5f, 21.5f), Edges(4.5f, 5.5f, 36.5f, 21.5f)},
        {"DrawPercent 50", [](CImage& im) { im.SetPos(100, 200); im.DrawPercent(50); },
         Edges(99.5f, 199.5f, 115.5f, 215.5f), Edges(99.5f, 199.5f, 131.5f, 215.5f)},
        {"DrawPercent 0 has no width", [](CImage& im) { im.SetPos(100, 200); im.DrawPercent(0); },
         Edges(99.5f, 199.5f, 99.5f, 215.5f), Edges(99.5f, 199.5f, 131.5f, 215.5f)},
        {"DrawPercent 100", [](CImage& im) { im.SetPos(100, 200); im.DrawPercent(100); },
         Edges(99.5f, 199.5f, 131.5f, 215.5f), Edges(99.5f, 199.5f, 131.5f, 215.5f)},
        {"DrawPercent after DrawAt measures from the stored position",
         [](CImage& im) { im.SetPos(100, 200); im.DrawAt(0, 0); d3d8::ClearRecording(); im.DrawPercent(25); },
         Edges(-0.5f, -0.5f, 107.5f, 15.5f), Edges(-0.5f, -0.5f, 31.5f, 15.5f)},
        {"SetScale 1 drops the half-pixel offset", [](CImage& im) { im.SetPos(100, 200); im.SetScale(1); im.Draw(); },
         Edges(100, 200, 132, 216), Edges(100, 200, 132, 216)},
        {"SetScale 2 about the centre", [](CImage& im) { im.SetPos(100, 200); im.SetScale(2); im.Draw(); },
         Edges(84, 192, 148, 224), Edges(84, 192, 148, 224)},
        {"SetRectFromPoints", [](CImage& im) { im.SetRectFromPoints(10, 20, 50, 60); im.Draw(); },
         Edges(10, 20, 49.5f, 59.5f), Edges(10, 20, 49.5f, 59.5f)},
        {"SetRectFromPoints, points swapped", [](CImage& im) { im.SetRectFromPoints(50, 60, 10, 20); im.Draw(); },
         Edges(10, 20, 49.5f, 59.5f), Edges(10, 20, 49.5f, 59.5f)},
    };
    // SetScale drops the half-pixel shift and scales about the centre. At (100, 200) the centre is
    // (116, 208), and a scale of 2 gives half sizes 32 and 16, so the edges run 84 to 148 and 192
    // to 224. SetRectFromPoints takes the smaller point unshifted as the top-left and the larger,
    // less half a pixel, as the far corner, in either order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh image per case keeps one case's stored corners from carrying into the next.
        CImage image(device());
        ASSERT_EQ(image.Init(256, 128, 32, 16, 64, 32), 1);
        // Cleared after Init so OnlyDraw sees just the case's draw.
        d3d8::ClearRecording();
        c.act(image);
        ExpectQuad(OnlyDraw(), c.drawn, 0.0f);
        // DrawAt leaves the stored corners where it drew, while DrawPercent leaves them at full
        // width.
        ExpectQuad(Stored(image), c.storedAfter, 0.0f);
    }

    // A quarter turn about the centre of the quad placed at (100, 200): each corner goes to
    // (centre x - dy, centre y + dx). The angle is brought into range once, either way, and
    // the quad stays turned.
    const Quad turned = {{{123.5f, 223.5f, 0.375f, 0.25f},
                          {123.5f, 191.5f, 0.25f, 0.25f},
                          {107.5f, 223.5f, 0.375f, 0.375f},
                          {107.5f, 191.5f, 0.25f, 0.375f}}};
    // DrawRotated is given the quad's own centre, (115.5, 207.5). The top-right corner (131.5,
    // 199.5) lies dx = 16, dy = -8 from it, so it goes to (115.5 + 8, 207.5 + 16) = (123.5,
    // 223.5). Each corner keeps its texture coordinates, and adding or taking 6.28319 lands on the
    // same quad.
    for (float angle : {halfPi, halfPi + 6.28319f, halfPi - 6.28319f}) {
        SCOPED_TRACE(angle);
        CImage image(device());
        image.Init(256, 128, 32, 16, 64, 32);
        image.SetPos(100, 200);
        d3d8::ClearRecording();
        image.DrawRotated(angle, 115.5f, 207.5f);
        ExpectQuad(OnlyDraw(), turned, 1e-3f);
        // The turn is written into the stored vertices as well as drawn.
        ExpectQuad(Stored(image), turned, 1e-3f);
    }
}

TEST_F(ImageTest, AlphaAndBrightnessSetAllFourColours) {
    struct Case {
        const char* what;
        std::function<void(CImage&)> act;
        DWORD color;
    };
    // The first case gives vertex 0 and vertex 3 different colours, yet all four come out with
    // vertex 0's 0x203040 and the new alpha. SetBrightness(100) puts 0x64 in red, green and blue.
    // An alpha of 300, like 0xFFFFFFFF, ends as 0xFF. Alpha 80 is 0x50, and brightness 0 then
    // blackens the colour but keeps that alpha. Brightness 256 ends as 0xFF in each channel while
    // alpha 7 stays.
    const Case cases[] = {
        {"alpha keeps the first colour's red, green and blue",
         [](CImage& im) { im.m_aVertex[0].color = 0x10203040; im.m_aVertex[3].color = 0; im.SetAlpha(0x80); },
         0x80203040},
        {"alpha above 255", [](CImage& im) { im.SetBrightness(100); im.SetAlpha(300); }, 0xFF646464},
        {"alpha read as a large unsigned number", [](CImage& im) { im.SetAlpha(0xFFFFFFFF); }, 0xFFFFFFFF},
        {"a black shadow copy", [](CImage& im) { im.SetAlpha(80); im.SetBrightness(0); }, 0x50000000},
        {"brightness above 255", [](CImage& im) { im.SetAlpha(7); im.SetBrightness(256); }, 0x07FFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CImage image(device());
        image.Init(256, 256, 8, 8, 0, 0);
        c.act(image);
        // Cleared after the case's calls so that only the draw below is checked.
        d3d8::ClearRecording();
        image.Draw();
        std::vector<RecordedScreenVertex> drawn = OnlyDraw();
        ASSERT_EQ(drawn.size(), 4u);
        for (const RecordedScreenVertex& v : drawn)
            EXPECT_EQ(v.color, c.color);
    }
}

// Every drawing call is made on an image built with a null device, and the recording must hold no
// draw afterwards.
TEST_F(ImageTest, ImageWithoutDeviceDrawsNothing) {
    CImage image(nullptr);
    image.Init(256, 256, 8, 8, 0, 0);
    image.Draw();
    image.DrawAt(1, 1);
    image.DrawPercent(50);
    image.DrawRotated(1, 0, 0);
    EXPECT_TRUE(Recorded(CommandType::DrawPrimitive).empty());
}

}  // namespace
