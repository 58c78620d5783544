// Text on a real OpenGL device under Xvfb: the text colour lands exactly where the text picture
// has glyph pixels, the background shows elsewhere, and alpha 128 blends the text half over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/Settings.h"
#include "engine/graphics/TextRenderer.h"
#include "platform/d3d8/D3D8.h"
#include "platform/win32/Win32.h"
#include "shell/MainWindow.h"
#include "tests/support/Colours.h"
#include "tests/support/TestDevice.h"

namespace {

const UINT kWidth = 256;
const UINT kHeight = 128;
const D3DCOLOR kBackground = 0xFF203080u;

int Channel(DWORD c, int shift) { return (int)((c >> shift) & 0xFF); }

using colours::Near;

class TextDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(
            testdevice::OpenGlDevice("TextDisplayTest", "text test", kWidth, kHeight, &m_window, &m_d3d, &m_device));
        // As the game's render set-up leaves the device.
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);

        m_savedWidth = g_iScreenWidth;
        m_savedHeight = g_iScreenHeight;
        m_savedFont = g_hFont12;
        g_iScreenWidth = kWidth;
        g_iScreenHeight = kHeight;
        m_font = CreateFontA(12, 6, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_DONTCARE, "");
        ASSERT_NE(m_font, nullptr);
        g_hFont12 = m_font;
        m_pText = new CTextRenderer(m_device);
        ASSERT_EQ(m_pText->Init(), 1);
    }

    void TearDown() override {
        delete m_pText;
        if (m_device) m_device->Release();
        if (m_d3d) m_d3d->Release();
        if (m_window) DestroyWindow(m_window);
        if (m_font) DeleteObject(m_font);
        g_hFont12 = m_savedFont;
        g_iScreenWidth = m_savedWidth;
        g_iScreenHeight = m_savedHeight;
    }

    // The back buffer as 0x00RRGGBB, top row first.
    std::vector<DWORD> Grab() {
        std::vector<DWORD> pixels = testdevice::ReadBackBuffer(m_device, kWidth, kHeight);
        EXPECT_EQ(pixels.size(), static_cast<size_t>(kWidth) * kHeight) << "the back buffer was not read";
        return pixels;
    }

    // Level 0 of an entry's texture, texture width x height texels.
    std::vector<DWORD> Texels(const TextCacheEntry& e) {
        std::vector<DWORD> texels(e.m_dwTexWidth * e.m_dwTexHeight);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(e.m_pTexture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        for (DWORD y = 0; y < e.m_dwTexHeight; ++y)
            memcpy(&texels[y * e.m_dwTexWidth], (const BYTE*)locked.pBits + y * locked.Pitch, e.m_dwTexWidth * 4);
        e.m_pTexture->UnlockRect(0);
        return texels;
    }

    // Checks the screen over a picture drawn at (x, y): each pixel shows the texel its centre
    // samples (point filtering; the quad's texture coordinates end at the picture side divided by
    // the texture side - 1, which with pixel centres on whole coordinates maps the picture one
    // texel to one pixel), blended with the given alpha over the background. Pixels whose centre
    // falls on a texel boundary could go either way and are skipped. The number of pixels showing
    // text colour.
    int CheckPicture(const std::vector<DWORD>& screen, int entry, int x0, int y0, int alpha) {
        const TextCacheEntry& e = m_pText->m_pCache[entry];
        const std::vector<DWORD> texels = Texels(e);
        const double sx = (double)e.m_dwTexWidth / (e.m_dwTexWidth - 1);
        const double sy = (double)e.m_dwTexHeight / (e.m_dwTexHeight - 1);
        int textPixels = 0, mismatches = 0;
        for (DWORD y = 0; y < e.m_dwBitmapHeight; ++y)
            for (DWORD x = 0; x < e.m_dwBitmapWidth; ++x) {
                // Pixel centres lie on whole screen coordinates, the quad's left and top edges.
                double u = x * sx, v = y * sy;
                if ((u > 0 && std::fabs(u - std::round(u)) < 0.02) || (v > 0 && std::fabs(v - std::round(v)) < 0.02))
                    continue;
                // Clamped addressing: beyond the last texel the last one is sampled.
                DWORD tu = std::min((DWORD)u, e.m_dwTexWidth - 1), tv = std::min((DWORD)v, e.m_dwTexHeight - 1);
                DWORD texel = texels[tv * e.m_dwTexWidth + tu];
                DWORD expected = kBackground & 0xFFFFFFu;
                if (texel != 0) {
                    DWORD mixed = 0;
                    for (int shift = 0; shift <= 16; shift += 8) {
                        int c = (Channel(texel, shift) * alpha + Channel(kBackground, shift) * (255 - alpha)) / 255;
                        mixed |= (DWORD)c << shift;
                    }
                    expected = mixed;
                    ++textPixels;
                }
                DWORD actual = screen[(y0 + y) * kWidth + (x0 + x)];
                if (!Near(actual, expected, 2) && ++mismatches <= 5)
                    ADD_FAILURE() << "at " << x << ", " << y << ": " << std::hex << actual << " not " << expected;
            }
        EXPECT_EQ(mismatches, 0);
        return textPixels;
    }

    HWND m_window = nullptr;
    IDirect3D8* m_d3d = nullptr;
    IDirect3DDevice8* m_device = nullptr;
    CTextRenderer* m_pText = nullptr;
    HFONT m_font = nullptr;

private:
    int m_savedWidth = 0;
    int m_savedHeight = 0;
    HFONT m_savedFont = nullptr;
};

TEST_F(TextDisplayTest, TextColourAppearsWhereTheGlyphsAre) {
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    int plain = m_pText->DrawText(0, 20, 30, 255, RGB(255, 255, 0), 0, "Hello %d", 42);
    int shadow = m_pText->DrawText(1, 20, 70, 255, RGB(255, 255, 255), RGB(255, 0, 0), "%s", "Shadow");
    int half = m_pText->DrawText(0, 150, 30, 128, RGB(255, 255, 0), 0, "Half");
    int offEdge = m_pText->DrawText(0, kWidth - 10, 100, 255, RGB(255, 255, 0), 0, "Edge");
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    ASSERT_GE(plain, 0);
    ASSERT_GE(shadow, 0);
    ASSERT_GE(half, 0);
    ASSERT_GE(offEdge, 0);
    const std::vector<DWORD> screen = Grab();
    ASSERT_EQ(screen.size(), (size_t)(kWidth * kHeight));

    EXPECT_GT(CheckPicture(screen, plain, 20, 30, 255), 20) << "the text shows";
    EXPECT_GT(CheckPicture(screen, shadow, 20, 70, 255), 20);
    EXPECT_GT(CheckPicture(screen, half, 150, 30, 128), 10);
    // Both colours of the shadowed text are on the screen.
    int white = 0, red = 0;
    for (int y = 70; y < 70 + 14; ++y)
        for (int x = 20; x < 20 + 6 * 6 + 2; ++x) {
            DWORD p = screen[y * kWidth + x];
            white += Near(p, 0xFFFFFF, 2);
            red += Near(p, 0xFF0000, 2);
        }
    EXPECT_GT(white, 10);
    EXPECT_GT(red, 10);
    // A picture that would cross the right edge is not drawn at all.
    for (int y = 100; y < 114; ++y)
        for (int x = kWidth - 10; x < (int)kWidth; ++x) ASSERT_TRUE(Near(screen[y * kWidth + x], kBackground, 2));
}

}  // namespace
