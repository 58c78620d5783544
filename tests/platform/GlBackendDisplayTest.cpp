// The OpenGL device drawing for real under Xvfb: where vertices land, blending, alpha test, depth,
// culling, lighting, fog, texture formats and stages, clears, presents and reading back.
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/d3d8/GlBackend.h"
#include "platform/win32/Window.h"
#include "tests/support/TestDevice.h"
#include "tests/support/XScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const UINT kWidth = 64;
const UINT kHeight = 64;

struct TlVertex {  // D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 28 bytes
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
const DWORD kTlFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct TlVertex2 {  // D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX2
    float x, y, z, rhw;
    D3DCOLOR color;
    float u0, v0, u1, v1;
};
[[maybe_unused]] const DWORD kTl2Fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX2;

struct ColorVertex {  // D3DFVF_XYZ | D3DFVF_DIFFUSE
    float x, y, z;
    D3DCOLOR color;
};
const DWORD kColorFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

struct SpriteVertex {  // D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1, 36 bytes
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR color;
    float u, v;
};
const DWORD kSpriteFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct MeshVertex {  // D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2, 40 bytes
    float x, y, z;
    float nx, ny, nz;
    float u0, v0, u1, v1;
};
const DWORD kMeshFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2;

static_assert(sizeof(TlVertex) == 28 && sizeof(SpriteVertex) == 36 && sizeof(MeshVertex) == 40);

DWORD FloatBits(float f) {
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

int Red(DWORD c) { return (int)((c >> 16) & 0xFF); }
int Green(DWORD c) { return (int)((c >> 8) & 0xFF); }
int Blue(DWORD c) { return (int)(c & 0xFF); }

// Colour channels each within tolerance.
::testing::AssertionResult Near(DWORD actual, DWORD expected, int tolerance) {
    if (std::abs(Red(actual) - Red(expected)) <= tolerance && std::abs(Green(actual) - Green(expected)) <= tolerance &&
        std::abs(Blue(actual) - Blue(expected)) <= tolerance)
        return ::testing::AssertionSuccess();
    char text[96];
    std::snprintf(text, sizeof(text), "pixel %06X, expected %06X (+-%d)", actual & 0xFFFFFFu, expected & 0xFFFFFFu,
                  tolerance);
    return ::testing::AssertionFailure() << text;
}

class GlDeviceDisplayTest : public ::testing::Test {
protected:
    // Failures the device is opened with (BRIGHTMEADOW_DEVICE_FAIL), none by default.
    virtual const char* FailTokens() const { return nullptr; }

    void SetUp() override {
        setenv("BRIGHTMEADOW_DEVICE", "gl", 1);
        if (FailTokens())
            setenv("BRIGHTMEADOW_DEVICE_FAIL", FailTokens(), 1);
        else
            unsetenv("BRIGHTMEADOW_DEVICE_FAIL");
        m_window = testdevice::CreateClientWindow("GlDeviceDisplayTest", "GL device test", kWidth, kHeight);
        ASSERT_NE(m_window, nullptr);
        // Shown, so that what is presented reaches the screen.
        ShowWindow(m_window, SW_SHOW);
        m_d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
        HRESULT hr = testdevice::CreateWindowedDevice(m_d3d, m_window, kWidth, kHeight,
                                                      D3DPRESENTFLAG_LOCKABLE_BACKBUFFER, &m_device);
        ASSERT_EQ(hr, D3D_OK) << "no OpenGL device: these tests need an X display (xvfb-run -a)";
        unsetenv("BRIGHTMEADOW_DEVICE_FAIL");
        static bool logged = false;
        if (!logged) {
            logged = true;
            std::printf("[ renderer ] %s\n", d3d8::LastGlRendererName().c_str());
            RecordProperty("renderer", d3d8::LastGlRendererName());
        }
        // Flat two-dimensional drawing unless a test says otherwise.
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    }

    void TearDown() override {
        for (IDirect3DTexture8* t : m_textures)
            t->Release();
        if (m_device)
            m_device->Release();
        if (m_d3d)
            m_d3d->Release();
        if (m_window)
            DestroyWindow(m_window);
    }

    void ClearTo(D3DCOLOR color) {
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0), D3D_OK);
    }

    // The back buffer through the device's render target, as 0x00RRGGBB, top row first; it is
    // then presented and must be what the X server shows in the window, pixel for pixel.
    std::vector<DWORD> Grab() {
        std::vector<DWORD> pixels = testdevice::ReadBackBuffer(m_device, kWidth, kHeight);
        ExpectWindowShows(pixels);
        return pixels;
    }

    void ExpectWindowShows(const std::vector<DWORD>& pixels) {
        ASSERT_EQ(pixels.size(), (size_t)kWidth * kHeight);
        ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        // A read through the device waits for the render thread, and so for the present.
        IDirect3DSurface8* front = nullptr;
        ASSERT_EQ(m_device->CreateImageSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, &front), D3D_OK);
        EXPECT_EQ(m_device->GetFrontBuffer(front), D3D_OK);
        front->Release();
        if (!m_screen.open())
            return;  // no display of our own to look at: the device's own tests still ran
        const unsigned long window = m_screen.FindWindow(getpid(), kWidth, kHeight);
        ASSERT_NE(window, 0ul) << "the test window is not on the X server";
        xscreen::Picture shown;
        ASSERT_TRUE(m_screen.Grab(window, &shown));
        int differ = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < (int)kHeight; ++y)
            for (int x = 0; x < (int)kWidth; ++x)
                if (shown.At(x, y) != pixels[(size_t)y * kWidth + x] && differ++ == 0) {
                    firstX = x;
                    firstY = y;
                }
        EXPECT_EQ(differ, 0) << "the window shows another picture, first at " << firstX << "," << firstY;
    }

    DWORD At(const std::vector<DWORD>& pixels, int x, int y) {
        if (x < 0 || y < 0 || x >= (int)kWidth || y >= (int)kHeight || pixels.size() != kWidth * kHeight)
            return 0xDEADBEEFu;
        return pixels[(size_t)y * kWidth + x];
    }

    // A texture of one level, texels given as values of its format (row by row).
    IDirect3DTexture8* MakeTexture(D3DFORMAT format, UINT w, UINT h, const std::vector<DWORD>& texels,
                                   UINT levels = 1) {
        IDirect3DTexture8* texture = nullptr;
        EXPECT_EQ(m_device->CreateTexture(w, h, levels, 0, format, D3DPOOL_MANAGED, &texture), D3D_OK);
        if (!texture)
            return nullptr;
        m_textures.push_back(texture);
        FillLevel(texture, 0, texels);
        return texture;
    }

    void FillLevel(IDirect3DTexture8* texture, UINT level, const std::vector<DWORD>& texels) {
        D3DSURFACE_DESC desc = {};
        texture->GetLevelDesc(level, &desc);
        D3DLOCKED_RECT locked = {};
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        const UINT bytes = desc.Format == D3DFMT_A8R8G8B8 || desc.Format == D3DFMT_X8R8G8B8 ? 4 : 2;
        for (UINT y = 0; y < desc.Height; ++y)
            for (UINT x = 0; x < desc.Width; ++x) {
                DWORD v = texels.size() == 1 ? texels[0] : texels[y * desc.Width + x];
                std::memcpy(static_cast<BYTE*>(locked.pBits) + (size_t)y * locked.Pitch + x * bytes, &v, bytes);
            }
        texture->UnlockRect(level);
    }

    // A screen-space quad from (x0, y0) to (x1, y1) in Direct3D's pixel coordinates.
    void DrawTlQuad(float x0, float y0, float x1, float y1, D3DCOLOR color, float z = 0.0f, float u0 = 0.0f,
                    float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f) {
        const TlVertex quad[4] = {{x0, y0, z, 1.0f, color, u0, v0},
                                  {x1, y0, z, 1.0f, color, u1, v0},
                                  {x0, y1, z, 1.0f, color, u0, v1},
                                  {x1, y1, z, 1.0f, color, u1, v1}};
        m_device->SetVertexShader(kTlFvf);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TlVertex)), D3D_OK);
    }

    // View and projection of a camera at the origin looking down -z.
    void LookDownMinusZ(float zn = 1.0f, float zf = 1000.0f) {
        D3DXMATRIX identity, projection;
        D3DXMatrixIdentity(&identity);
        D3DXMatrixPerspectiveFovRH(&projection, 0.5f, 1.0f, zn, zf);
        m_device->SetTransform(D3DTS_WORLD, &identity);
        m_device->SetTransform(D3DTS_VIEW, &identity);
        m_device->SetTransform(D3DTS_PROJECTION, &projection);
    }

    HWND m_window = nullptr;
    IDirect3D8* m_d3d = nullptr;
    IDirect3DDevice8* m_device = nullptr;
    std::vector<IDirect3DTexture8*> m_textures;
    xscreen::Screen m_screen;
};

// Pixel centres sit at whole coordinates: a quad from (x - 0.5, y - 0.5) over n pixels samples
// every texel centre, so a 2 x 2 texture lands texel for texel, here also magnified.
TEST_F(GlDeviceDisplayTest, TransformedQuadMapsTexelsOntoWholePixels) {
    const DWORD texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    IDirect3DTexture8* texture = MakeTexture(D3DFMT_A8R8G8B8, 2, 2, {texels[0], texels[1], texels[2], texels[3]});
    ASSERT_NE(texture, nullptr);
    struct Case {
        int x, y, size;
    };
    const Case cases[] = {{0, 0, 2}, {10, 20, 4}, {30, 5, 6}, {57, 50, 2}};
    ClearTo(0xFF000000);
    m_device->SetTexture(0, texture);
    for (const Case& c : cases)
        DrawTlQuad(c.x - 0.5f, c.y - 0.5f, c.x + c.size - 0.5f, c.y + c.size - 0.5f, 0xFFFFFFFF);
    std::vector<DWORD> pixels = Grab();
    for (const Case& c : cases) {
        for (int py = c.y - 1; py <= c.y + c.size; ++py) {
            for (int px = c.x - 1; px <= c.x + c.size; ++px) {
                if (px < 0 || py < 0)
                    continue;
                bool inside = px >= c.x && px < c.x + c.size && py >= c.y && py < c.y + c.size;
                DWORD expected = 0;
                if (inside)
                    expected = texels[((py - c.y) * 2 / c.size) * 2 + (px - c.x) * 2 / c.size];
                EXPECT_TRUE(Near(At(pixels, px, py), expected, 0)) << "quad at " << c.x << "," << c.y << " pixel " << px
                                                                    << "," << py;
            }
        }
    }
}

// 1/rhw is the depth the texture coordinates are interpolated with: with the right edge four
// times farther, the texel boundary of a two-texel texture moves from the middle to 80 %.
TEST_F(GlDeviceDisplayTest, RhwMakesTexturingPerspectiveCorrect) {
    IDirect3DTexture8* texture = MakeTexture(D3DFMT_A8R8G8B8, 2, 1, {0xFF000000, 0xFFFFFFFF});
    ASSERT_NE(texture, nullptr);
    ClearTo(0xFF0000FF);
    m_device->SetTexture(0, texture);
    const TlVertex quad[4] = {{-0.5f, 10.0f, 0.5f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f},
                              {39.5f, 10.0f, 0.5f, 0.25f, 0xFFFFFFFF, 1.0f, 0.0f},
                              {-0.5f, 20.0f, 0.5f, 1.0f, 0xFFFFFFFF, 0.0f, 1.0f},
                              {39.5f, 20.0f, 0.5f, 0.25f, 0xFFFFFFFF, 1.0f, 1.0f}};
    m_device->SetVertexShader(kTlFvf);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TlVertex)), D3D_OK);
    std::vector<DWORD> pixels = Grab();
    // Pixel x has t = (x + 0.5) / 40 and u = 0.25 t / (1 - 0.75 t).
    struct Case {
        int x;
        DWORD expected;
    };
    const Case cases[] = {{2, 0x000000}, {20, 0x000000}, {28, 0x000000}, {35, 0xFFFFFF}, {39, 0xFFFFFF}};
    for (const Case& c : cases)
        EXPECT_TRUE(Near(At(pixels, c.x, 15), c.expected, 0)) << "x " << c.x;
}

TEST_F(GlDeviceDisplayTest, BlendFactorsMixWithTheBackBuffer) {
    m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    struct Case {
        const char* name;
        BOOL enable;
        DWORD src, dest;
        D3DCOLOR clear, color, expected;
    };
    const Case cases[] = {
        {"half transparent over blue", TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFF0000FF, 0x80FF0000, 0x800080},
        {"additive", TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0xFF404040, 0x80FF8000, 0xC08040},
        {"one one", TRUE, D3DBLEND_ONE, D3DBLEND_ONE, 0xFF404040, 0xFF206080, 0x60A0C0},
        {"zero one keeps the target", TRUE, D3DBLEND_ZERO, D3DBLEND_ONE, 0xFF123456, 0xFFFFFFFF, 0x123456},
        // The back buffer has no alpha: its alpha reads 1, so the saturated factor is 0.
        {"saturated source alpha", TRUE, D3DBLEND_SRCALPHASAT, D3DBLEND_INVSRCALPHA, 0xFF808080, 0x40FFFFFF,
         0x606060},
        {"blending off", FALSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFF0000FF, 0x10FF0000, 0xFF0000},
    };
    for (const Case& c : cases) {
        ClearTo(c.clear);
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, c.enable);
        m_device->SetRenderState(D3DRS_SRCBLEND, c.src);
        m_device->SetRenderState(D3DRS_DESTBLEND, c.dest);
        // No texture on stage 0: it reads as opaque white, and the diffuse colour and alpha
        // come through the modulation.
        DrawTlQuad(8, 8, 24, 24, c.color);
        std::vector<DWORD> pixels = Grab();
        EXPECT_TRUE(Near(At(pixels, 16, 16), c.expected, 2)) << c.name;
        EXPECT_TRUE(Near(At(pixels, 30, 30), c.clear, 0)) << c.name;
    }
}

// Four texels of alpha 0x00, 0x7F, 0x80 and 0xFF, each four pixels wide.
TEST_F(GlDeviceDisplayTest, AlphaTestDropsTexelsByReference) {
    IDirect3DTexture8* texture =
        MakeTexture(D3DFMT_A8R8G8B8, 4, 1, {0x00FFFFFF, 0x7FFFFFFF, 0x80FFFFFF, 0xFFFFFFFF});
    ASSERT_NE(texture, nullptr);
    struct Case {
        BOOL enable;
        DWORD func, ref;
        bool drawn[4];
    };
    const Case cases[] = {
        {TRUE, D3DCMP_GREATEREQUAL, 0x80, {false, false, true, true}},
        {TRUE, D3DCMP_GREATEREQUAL, 20, {false, true, true, true}},
        {TRUE, D3DCMP_GREATER, 0x80, {false, false, false, true}},
        {TRUE, D3DCMP_LESS, 0x80, {true, true, false, false}},
        {TRUE, D3DCMP_EQUAL, 0x7F, {false, true, false, false}},
        {TRUE, D3DCMP_NEVER, 0, {false, false, false, false}},
        {FALSE, D3DCMP_NEVER, 0, {true, true, true, true}},
    };
    m_device->SetTexture(0, texture);
    for (const Case& c : cases) {
        ClearTo(0xFF000000);
        m_device->SetRenderState(D3DRS_ALPHATESTENABLE, c.enable);
        m_device->SetRenderState(D3DRS_ALPHAFUNC, c.func);
        m_device->SetRenderState(D3DRS_ALPHAREF, c.ref);
        DrawTlQuad(-0.5f, -0.5f, 15.5f, 3.5f, 0xFFFFFFFF);
        std::vector<DWORD> pixels = Grab();
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(Near(At(pixels, i * 4 + 1, 1), c.drawn[i] ? 0xFFFFFF : 0x000000, 0))
                << "func " << c.func << " ref " << c.ref << " texel " << i;
    }
}

// A quad moved by the world matrix and seen through the game's kind of camera: its corners
// land where D3DXVec3Project puts them, the view's depth passes a cleared z-buffer, and a
// translation in the world matrix only works if the matrices are not transposed on the way.
TEST_F(GlDeviceDisplayTest, ProjectedQuadLandsWhereVec3ProjectSays) {
    D3DXMATRIX world, view, projection;
    D3DXMatrixTranslation(&world, 3.0f, 4.0f, 0.0f);
    D3DXVECTOR3 eye(0.0f, -50.0f, 30.0f), at(0.0f, 0.0f, 0.0f), up(0.0f, 0.0f, 1.0f);
    D3DXMatrixLookAtRH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovRH(&projection, 0.5f, 1.0f, 5.0f, 500.0f);
    m_device->SetTransform(D3DTS_WORLD, &world);
    m_device->SetTransform(D3DTS_VIEW, &view);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_USEW);
    ClearTo(0xFF000000);
    const D3DXVECTOR3 corners[4] = {{-4, -4, 0}, {4, -4, 0}, {-4, 4, 0}, {4, 4, 0}};
    ColorVertex quad[4];
    for (int i = 0; i < 4; ++i)
        quad[i] = {corners[i].x, corners[i].y, corners[i].z, 0xFF00FF00};
    m_device->SetVertexShader(kColorFvf);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColorVertex)), D3D_OK);
    std::vector<DWORD> pixels = Grab();

    D3DVIEWPORT8 viewport = {0, 0, kWidth, kHeight, 0.0f, 1.0f};
    D3DXVECTOR3 screen[4], centre(0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        D3DXVec3Project(&screen[i], &corners[i], &viewport, &projection, &view, &world);
        centre += screen[i] * 0.25f;
        ASSERT_GT(screen[i].z, 0.0f);
        ASSERT_LT(screen[i].z, 1.0f);
    }
    EXPECT_TRUE(Near(At(pixels, (int)std::lround(centre.x), (int)std::lround(centre.y)), 0x00FF00, 0));
    for (int i = 0; i < 4; ++i) {
        D3DXVECTOR3 toCentre = centre - screen[i];
        toCentre /= D3DXVec3Length(&toCentre);
        D3DXVECTOR3 in = screen[i] + toCentre * 2.0f, out = screen[i] - toCentre * 2.0f;
        EXPECT_TRUE(Near(At(pixels, (int)std::lround(in.x), (int)std::lround(in.y)), 0x00FF00, 0)) << "corner " << i;
        EXPECT_TRUE(Near(At(pixels, (int)std::lround(out.x), (int)std::lround(out.y)), 0x000000, 0)) << "corner " << i;
    }
}

// Clockwise means clockwise as seen on the screen, for transformed vertices and projected ones.
TEST_F(GlDeviceDisplayTest, CullModesRemoveTrianglesByScreenWinding) {
    D3DXMATRIX identity, view, projection;
    D3DXMatrixIdentity(&identity);
    D3DXVECTOR3 eye(10.0f, -40.0f, 25.0f), at(0.0f, 0.0f, 0.0f), up(0.0f, 0.0f, 1.0f);
    D3DXMatrixLookAtRH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovRH(&projection, 0.5f, 1.0f, 5.0f, 500.0f);
    m_device->SetTransform(D3DTS_WORLD, &identity);
    m_device->SetTransform(D3DTS_VIEW, &view);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    D3DVIEWPORT8 viewport = {0, 0, kWidth, kHeight, 0.0f, 1.0f};

    // World triangle, ordered so that it is clockwise on screen (Direct3D's y points down).
    D3DXVECTOR3 world[3] = {{-5, 0, -3}, {5, 0, -3}, {0, 0, 6}};
    D3DXVECTOR3 s[3];
    for (int i = 0; i < 3; ++i)
        D3DXVec3Project(&s[i], &world[i], &viewport, &projection, &view, &identity);
    float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
    if (area < 0)
        std::swap(world[1], world[2]);
    const D3DXVECTOR3 centre3d = (world[0] + world[1] + world[2]) / 3.0f;
    D3DXVECTOR3 c3;
    D3DXVec3Project(&c3, &centre3d, &viewport, &projection, &view, &identity);

    struct Case {
        DWORD cull;
        bool clockwise;
        bool drawn;
    };
    const Case cases[] = {{D3DCULL_NONE, true, true},  {D3DCULL_NONE, false, true}, {D3DCULL_CW, true, false},
                          {D3DCULL_CW, false, true},   {D3DCULL_CCW, true, true},   {D3DCULL_CCW, false, false}};
    for (const Case& c : cases) {
        for (int kind = 0; kind < 2; ++kind) {
            ClearTo(0xFF000000);
            m_device->SetRenderState(D3DRS_CULLMODE, c.cull);
            int px, py;
            if (kind == 0) {
                // On screen: (10, 10) -> (40, 10) -> (10, 40) turns clockwise.
                TlVertex tri[3] = {{10, 10, 0, 1, 0xFFFFFFFF, 0, 0},
                                   {40, 10, 0, 1, 0xFFFFFFFF, 0, 0},
                                   {10, 40, 0, 1, 0xFFFFFFFF, 0, 0}};
                if (!c.clockwise)
                    std::swap(tri[1], tri[2]);
                m_device->SetVertexShader(kTlFvf);
                ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(TlVertex)), D3D_OK);
                px = 18;
                py = 18;
            } else {
                ColorVertex tri[3];
                for (int i = 0; i < 3; ++i)
                    tri[i] = {world[i].x, world[i].y, world[i].z, 0xFFFFFFFF};
                if (!c.clockwise)
                    std::swap(tri[1], tri[2]);
                m_device->SetVertexShader(kColorFvf);
                ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(ColorVertex)), D3D_OK);
                px = (int)std::lround(c3.x);
                py = (int)std::lround(c3.y);
            }
            std::vector<DWORD> pixels = Grab();
            EXPECT_TRUE(Near(At(pixels, px, py), c.drawn ? 0xFFFFFF : 0x000000, 0))
                << (kind == 0 ? "transformed" : "projected") << " cull " << c.cull
                << (c.clockwise ? " clockwise" : " counter-clockwise");
        }
    }
}

// A near red quad, then a far blue one over it.
TEST_F(GlDeviceDisplayTest, DepthBufferKeepsTheNearestUnlessSwitchedOff) {
    struct Case {
        const char* name;
        DWORD zenable;
        BOOL firstWrites;
        DWORD func;
        D3DCOLOR expected;
    };
    const Case cases[] = {
        {"z-buffer", D3DZB_TRUE, TRUE, D3DCMP_LESSEQUAL, 0xFF0000},
        {"w-buffer is depth too", D3DZB_USEW, TRUE, D3DCMP_LESSEQUAL, 0xFF0000},
        {"no depth test", D3DZB_FALSE, TRUE, D3DCMP_LESSEQUAL, 0x0000FF},
        {"first without z-writes", D3DZB_TRUE, FALSE, D3DCMP_LESSEQUAL, 0x0000FF},
        {"greater than the cleared 1.0 never passes", D3DZB_TRUE, TRUE, D3DCMP_GREATER, 0x00FF00},
        {"always", D3DZB_TRUE, TRUE, D3DCMP_ALWAYS, 0x0000FF},
    };
    for (const Case& c : cases) {
        ClearTo(0xFF00FF00);
        m_device->SetRenderState(D3DRS_ZENABLE, c.zenable);
        m_device->SetRenderState(D3DRS_ZFUNC, c.func);
        m_device->SetRenderState(D3DRS_ZWRITEENABLE, c.firstWrites);
        DrawTlQuad(10, 10, 40, 40, 0xFFFF0000, 0.2f);
        m_device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        DrawTlQuad(20, 20, 50, 50, 0xFF0000FF, 0.8f);
        std::vector<DWORD> pixels = Grab();
        EXPECT_TRUE(Near(At(pixels, 30, 30), c.expected, 0)) << c.name;
    }
    // Clearing the z-buffer alone leaves the colours and lets the far quad through again.
    m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    ClearTo(0xFF000000);
    DrawTlQuad(10, 10, 40, 40, 0xFFFF0000, 0.2f);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
    std::vector<DWORD> pixels = Grab();
    EXPECT_TRUE(Near(At(pixels, 30, 30), 0xFF0000, 0));
    DrawTlQuad(20, 20, 50, 50, 0xFF0000FF, 0.8f);
    pixels = Grab();
    EXPECT_TRUE(Near(At(pixels, 30, 30), 0x0000FF, 0));
}

// One texel of each format, blended by its alpha over grey.
TEST_F(GlDeviceDisplayTest, SixteenBitAndAlphaLessFormatsSampleAsStored) {
    struct Case {
        const char* name;
        D3DFORMAT format;
        DWORD texel;
        D3DCOLOR expected;
        int tolerance;
    };
    const Case cases[] = {
        {"A1R5G5B5 opaque red", D3DFMT_A1R5G5B5, 0xFC00, 0xFF0000, 0},
        {"A1R5G5B5 transparent", D3DFMT_A1R5G5B5, 0x7C00, 0x808080, 0},
        {"A1R5G5B5 mixed", D3DFMT_A1R5G5B5, 0x8000 | (16 << 10) | (8 << 5) | 31, 0x8442FF, 1},
        {"X1R5G5B5 samples opaque", D3DFMT_X1R5G5B5, 0x03E0, 0x00FF00, 0},
        {"R5G6B5 blue", D3DFMT_R5G6B5, 0x001F, 0x0000FF, 0},
        {"R5G6B5 mid", D3DFMT_R5G6B5, (16 << 11) | (32 << 5) | 16, 0x848284, 1},
        {"A4R4G4B4 opaque green", D3DFMT_A4R4G4B4, 0xF0F0, 0x00FF00, 0},
        {"A4R4G4B4 half red", D3DFMT_A4R4G4B4, 0x8F00, 0xC43C3C, 2},
        {"X8R8G8B8 samples opaque", D3DFMT_X8R8G8B8, 0x00FF00FF, 0xFF00FF, 0},
        {"A8R8G8B8 transparent", D3DFMT_A8R8G8B8, 0x00FFFFFF, 0x808080, 0},
    };
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    for (const Case& c : cases) {
        IDirect3DTexture8* texture = MakeTexture(c.format, 2, 2, {c.texel});
        ASSERT_NE(texture, nullptr) << c.name;
        ClearTo(0xFF808080);
        m_device->SetTexture(0, texture);
        DrawTlQuad(-0.5f, -0.5f, 7.5f, 7.5f, 0xFFFFFFFF);
        std::vector<DWORD> pixels = Grab();
        EXPECT_TRUE(Near(At(pixels, 3, 3), c.expected, c.tolerance)) << c.name;
    }
    m_device->SetTexture(0, nullptr);
}

// Linear vertex fog over the eye distance: nothing before FOGSTART, all fog at FOGEND.
TEST_F(GlDeviceDisplayTest, LinearFogReachesTheFogColourAtFogEnd) {
    LookDownMinusZ();
    m_device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    m_device->SetRenderState(D3DRS_FOGCOLOR, 0xFF00FF00);
    m_device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    m_device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    m_device->SetRenderState(D3DRS_FOGSTART, FloatBits(10.0f));
    m_device->SetRenderState(D3DRS_FOGEND, FloatBits(110.0f));
    struct Case {
        float distance;
        D3DCOLOR expected;
        int tolerance;
    };
    const Case cases[] = {{5.0f, 0xFF0000, 1}, {60.0f, 0x808000, 3}, {110.0f, 0x00FF00, 1}, {300.0f, 0x00FF00, 1}};
    m_device->SetVertexShader(kColorFvf);
    for (const Case& c : cases) {
        ClearTo(0xFF000000);
        const float d = c.distance, r = d * 0.2f;
        const ColorVertex quad[4] = {{-r, -r, -d, 0xFFFF0000},
                                     {r, -r, -d, 0xFFFF0000},
                                     {-r, r, -d, 0xFFFF0000},
                                     {r, r, -d, 0xFFFF0000}};
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColorVertex)), D3D_OK);
        std::vector<DWORD> pixels = Grab();
        EXPECT_TRUE(Near(At(pixels, 32, 32), c.expected, c.tolerance)) << "distance " << d;
    }
}

// One directional light on a quad facing the camera (normal +z), seen at its centre.
TEST_F(GlDeviceDisplayTest, DirectionalLightMaterialAndAmbientLightTheQuad) {
    LookDownMinusZ();
    D3DMATERIAL8 material = {};
    material.Diffuse = {0.6f, 0.6f, 0.6f, 1.0f};
    material.Ambient = {0.5f, 0.5f, 0.5f, 1.0f};
    material.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Power = 10.0f;
    m_device->SetMaterial(&material);
    m_device->SetRenderState(D3DRS_AMBIENT, 0x00404040);

    // Lit grey: material ambient x (global ambient + light ambient) + material diffuse x light
    // diffuse x N.L = 0.5 x (0.251 + 0.1) + 0.6 x 0.7 x N.L.
    struct Case {
        const char* name;
        BOOL lighting;
        BOOL colorVertex;
        BOOL specular;
        D3DVECTOR direction;
        D3DCOLOR vertexColor;
        D3DCOLOR expected;
    };
    const float s = std::sqrt(3.0f) / 2.0f;
    const Case cases[] = {
        {"facing the light", TRUE, FALSE, FALSE, {0, 0, -1}, 0xFF808080, 0x989898},
        {"lit from behind: ambient only", TRUE, FALSE, FALSE, {0, 0, 1}, 0xFF808080, 0x2D2D2D},
        {"at sixty degrees", TRUE, FALSE, FALSE, {s, 0, -0.5f}, 0xFF808080, 0x626262},
        {"vertex colour as diffuse material", TRUE, TRUE, FALSE, {0, 0, -1}, 0xFFFF0000, 0xDF2D2D},
        // The highlight is seen from the vertices (a local viewer): (N.H)^10 = 0.865 at the corners.
        {"specular highlight added", TRUE, FALSE, TRUE, {0, 0, -1}, 0xFF808080, 0xDADADA},
        {"lighting off: the vertex colour", FALSE, TRUE, FALSE, {0, 0, -1}, 0xFF808080, 0x808080},
    };
    m_device->SetVertexShader(kSpriteFvf);
    for (const Case& c : cases) {
        D3DLIGHT8 light = {};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {0.7f, 0.7f, 0.7f, 0.7f};
        light.Ambient = {0.1f, 0.1f, 0.1f, 0.1f};
        light.Specular = {0.3f, 0.3f, 0.3f, 0.3f};
        light.Direction = c.direction;
        m_device->SetLight(0, &light);
        m_device->LightEnable(0, TRUE);
        m_device->SetRenderState(D3DRS_LIGHTING, c.lighting);
        m_device->SetRenderState(D3DRS_COLORVERTEX, c.colorVertex);
        m_device->SetRenderState(D3DRS_SPECULARENABLE, c.specular);
        ClearTo(0xFF000000);
        const D3DCOLOR col = c.vertexColor;
        const SpriteVertex quad[4] = {{-5, -5, -20, 0, 0, 1, col, 0, 0},
                                      {5, -5, -20, 0, 0, 1, col, 1, 0},
                                      {-5, 5, -20, 0, 0, 1, col, 0, 1},
                                      {5, 5, -20, 0, 0, 1, col, 1, 1}};
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SpriteVertex)), D3D_OK);
        std::vector<DWORD> pixels = Grab();
        EXPECT_TRUE(Near(At(pixels, 32, 32), c.expected, 2)) << c.name;
    }
}

// Stage 0 (and 1) combiners on one texel and the vertex colour, shown blended by the result's
// alpha over black, so both colour and alpha operations count.
TEST_F(GlDeviceDisplayTest, TextureStageOperationsCombineAsSet) {
    struct Case {
        const char* name;
        DWORD colorOp, colorArg1, colorArg2;
        DWORD alphaOp, alphaArg1, alphaArg2;
        DWORD texel, diffuse;
        DWORD stage1Op;  // MODULATE of a grey texture and CURRENT, or DISABLE
        D3DCOLOR expected;
    };
    const DWORD T = D3DTA_TEXTURE, D = D3DTA_DIFFUSE, C = D3DTA_CURRENT;
    const Case cases[] = {
        {"select texture", D3DTOP_SELECTARG1, T, D, D3DTOP_SELECTARG1, T, D, 0xFFFF8040, 0xFF4080C0, D3DTOP_DISABLE,
         0xFF8040},
        {"select diffuse", D3DTOP_SELECTARG2, T, D, D3DTOP_SELECTARG1, T, D, 0xFFFF8040, 0xFF4080C0, D3DTOP_DISABLE,
         0x4080C0},
        {"modulate", D3DTOP_MODULATE, T, D, D3DTOP_SELECTARG1, T, D, 0xFFFF8040, 0xFF4080C0, D3DTOP_DISABLE, 0x404030},
        {"modulate 2x", D3DTOP_MODULATE2X, T, D, D3DTOP_SELECTARG1, T, D, 0xFFFF8040, 0xFF4080C0, D3DTOP_DISABLE,
         0x808060},
        {"add saturates", D3DTOP_ADD, T, D, D3DTOP_SELECTARG1, T, D, 0xFFFF8040, 0xFF4080C0, D3DTOP_DISABLE, 0xFFFFFF},
        {"current on stage 0 is diffuse", D3DTOP_MODULATE, T, C, D3DTOP_SELECTARG1, T, D, 0xFFFF8040, 0xFF4080C0,
         D3DTOP_DISABLE, 0x404030},
        {"dot product of equal normals", D3DTOP_DOTPRODUCT3, T, D, D3DTOP_SELECTARG1, T, D, 0xFFFF8080, 0xFFFF8080,
         D3DTOP_DISABLE, 0xFFFFFF},
        {"dot product of crossed normals", D3DTOP_DOTPRODUCT3, T, D, D3DTOP_SELECTARG1, T, D, 0xFFFF8080, 0xFF80FF80,
         D3DTOP_DISABLE, 0x000000},
        {"alpha modulated", D3DTOP_SELECTARG1, T, D, D3DTOP_MODULATE, T, D, 0x80FFFFFF, 0x80FFFFFF, D3DTOP_DISABLE,
         0x404040},
        {"alpha from diffuse", D3DTOP_SELECTARG1, T, D, D3DTOP_SELECTARG2, T, D, 0xFFFFFFFF, 0x40FFFFFF, D3DTOP_DISABLE,
         0x404040},
        {"second stage modulates", D3DTOP_MODULATE, T, D, D3DTOP_SELECTARG1, T, D, 0xFFFF8040, 0xFF4080C0,
         D3DTOP_MODULATE, 0x202018},
    };
    IDirect3DTexture8* grey = MakeTexture(D3DFMT_A8R8G8B8, 1, 1, {0xFF808080});
    ASSERT_NE(grey, nullptr);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    for (const Case& c : cases) {
        IDirect3DTexture8* texture = MakeTexture(D3DFMT_A8R8G8B8, 1, 1, {c.texel});
        ASSERT_NE(texture, nullptr);
        m_device->SetTexture(0, texture);
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, c.colorOp);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG1, c.colorArg1);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG2, c.colorArg2);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, c.alphaOp);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, c.alphaArg1);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, c.alphaArg2);
        m_device->SetTexture(1, c.stage1Op == D3DTOP_DISABLE ? nullptr : grey);
        m_device->SetTextureStageState(1, D3DTSS_COLOROP, c.stage1Op);
        m_device->SetTextureStageState(1, D3DTSS_COLORARG1, T);
        m_device->SetTextureStageState(1, D3DTSS_COLORARG2, C);
        m_device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        ClearTo(0xFF000000);
        DrawTlQuad(4, 4, 12, 12, c.diffuse);
        std::vector<DWORD> pixels = Grab();
        EXPECT_TRUE(Near(At(pixels, 8, 8), c.expected, 2)) << c.name;
    }
}

// The light-map pass of the floors: the 40-byte mesh vertices, lit, with stage 1 reading the
// second coordinate pair through TEXCOORDINDEX.
TEST_F(GlDeviceDisplayTest, SecondStageReadsTheCoordinatePairItIsGiven) {
    LookDownMinusZ();
    D3DMATERIAL8 material = {};
    material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    m_device->SetMaterial(&material);
    D3DLIGHT8 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
    light.Direction = {0, 0, -1};
    m_device->SetLight(0, &light);
    m_device->LightEnable(0, TRUE);
    m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
    m_device->SetRenderState(D3DRS_AMBIENT, 0);
    IDirect3DTexture8* base = MakeTexture(D3DFMT_A8R8G8B8, 1, 1, {0xFFFF8000});
    IDirect3DTexture8* lightMap = MakeTexture(D3DFMT_X8R8G8B8, 2, 1, {0xFF000000, 0xFFFFFFFF});
    ASSERT_TRUE(base && lightMap);
    m_device->SetTexture(0, base);
    m_device->SetTexture(1, lightMap);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    m_device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    m_device->SetVertexShader(kMeshFvf);
    // The first pair points at the light map's black texel, the second at its white one.
    MeshVertex quad[4] = {{-5, -5, -20, 0, 0, 1, 0.25f, 0.5f, 0.75f, 0.5f},
                          {5, -5, -20, 0, 0, 1, 0.25f, 0.5f, 0.75f, 0.5f},
                          {-5, 5, -20, 0, 0, 1, 0.25f, 0.5f, 0.75f, 0.5f},
                          {5, 5, -20, 0, 0, 1, 0.25f, 0.5f, 0.75f, 0.5f}};
    struct Case {
        DWORD index;
        D3DCOLOR expected;
    };
    const Case cases[] = {{1, 0x804000}, {0, 0x000000}};
    for (const Case& c : cases) {
        m_device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, c.index);
        ClearTo(0xFF0000FF);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(MeshVertex)), D3D_OK);
        std::vector<DWORD> pixels = Grab();
        EXPECT_TRUE(Near(At(pixels, 32, 32), c.expected, 2)) << "coordinate pair " << c.index;
    }
}

// A two-texel texture (red, blue) over eight pixels with u from 0 to 2, and over four pixels
// with u from 0 to 1 for the filters.
TEST_F(GlDeviceDisplayTest, AddressModesAndFiltersSampleAsSet) {
    IDirect3DTexture8* texture = MakeTexture(D3DFMT_A8R8G8B8, 2, 1, {0xFFFF0000, 0xFF0000FF});
    ASSERT_NE(texture, nullptr);
    m_device->SetTexture(0, texture);
    struct Case {
        const char* name;
        DWORD address, filter;
        float width, uMax;
        std::vector<D3DCOLOR> expected;
    };
    const D3DCOLOR R = 0xFF0000, B = 0x0000FF;
    const Case cases[] = {
        {"wrap", D3DTADDRESS_WRAP, D3DTEXF_POINT, 8, 2.0f, {R, R, B, B, R, R, B, B}},
        {"clamp", D3DTADDRESS_CLAMP, D3DTEXF_POINT, 8, 2.0f, {R, R, B, B, B, B, B, B}},
        {"linear", D3DTADDRESS_CLAMP, D3DTEXF_LINEAR, 4, 1.0f, {R, 0xBF003F, 0x3F00BF, B}},
        {"anisotropic magnifies linearly", D3DTADDRESS_CLAMP, D3DTEXF_ANISOTROPIC, 4, 1.0f, {R, 0xBF003F, 0x3F00BF, B}},
    };
    for (const Case& c : cases) {
        m_device->SetTextureStageState(0, D3DTSS_ADDRESSU, c.address);
        m_device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
        m_device->SetTextureStageState(0, D3DTSS_MINFILTER, c.filter);
        m_device->SetTextureStageState(0, D3DTSS_MAGFILTER, c.filter);
        ClearTo(0xFF000000);
        DrawTlQuad(-0.5f, -0.5f, c.width - 0.5f, 1.5f, 0xFFFFFFFF, 0.0f, 0.0f, 0.0f, c.uMax, 1.0f);
        std::vector<DWORD> pixels = Grab();
        for (size_t x = 0; x < c.expected.size(); ++x)
            EXPECT_TRUE(Near(At(pixels, (int)x, 0), c.expected[x], 2)) << c.name << " x " << x;
    }
}

// A full chain of a 4 x 4 texture, each level its own colour, drawn minified.
TEST_F(GlDeviceDisplayTest, MipLevelsAreUploadedAndChosenByTheMipFilter) {
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    m_textures.push_back(texture);
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    FillLevel(texture, 0, {0xFFFF0000});
    FillLevel(texture, 1, {0xFF00FF00});
    FillLevel(texture, 2, {0xFF0000FF});
    m_device->SetTexture(0, texture);
    struct Case {
        DWORD mip;
        float size;
        D3DCOLOR expected;
    };
    const Case cases[] = {{D3DTEXF_NONE, 1, 0xFF0000}, {D3DTEXF_POINT, 1, 0x0000FF},
                          {D3DTEXF_POINT, 2, 0x00FF00}, {D3DTEXF_POINT, 4, 0xFF0000}};
    for (const Case& c : cases) {
        m_device->SetTextureStageState(0, D3DTSS_MIPFILTER, c.mip);
        ClearTo(0xFF000000);
        DrawTlQuad(9.5f, 9.5f, 9.5f + c.size, 9.5f + c.size, 0xFFFFFFFF);
        std::vector<DWORD> pixels = Grab();
        EXPECT_TRUE(Near(At(pixels, 10, 10), c.expected, 0)) << "mip filter " << c.mip << " size " << c.size;
    }
}

// The plane x >= 1 in world space, seen through a camera off to the side: read in eye space
// instead, it would also cut the point at x = 2.5.
TEST_F(GlDeviceDisplayTest, ClipPlaneCutsInWorldSpace) {
    D3DXMATRIX identity, view, projection;
    D3DXMatrixIdentity(&identity);
    D3DXVECTOR3 eye(6.0f, -40.0f, 10.0f), at(2.0f, 0.0f, 0.0f), up(0.0f, 0.0f, 1.0f);
    D3DXMatrixLookAtRH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovRH(&projection, 0.5f, 1.0f, 5.0f, 500.0f);
    m_device->SetTransform(D3DTS_WORLD, &identity);
    m_device->SetTransform(D3DTS_VIEW, &view);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);
    const float plane[4] = {1.0f, 0.0f, 0.0f, -1.0f};
    m_device->SetClipPlane(0, plane);
    const ColorVertex quad[4] = {{-5, 0, -5, 0xFFFFFFFF}, {5, 0, -5, 0xFFFFFFFF},
                                 {-5, 0, 5, 0xFFFFFFFF}, {5, 0, 5, 0xFFFFFFFF}};
    D3DVIEWPORT8 viewport = {0, 0, kWidth, kHeight, 0.0f, 1.0f};
    const D3DXVECTOR3 left(0.0f, 0, 0), right(2.5f, 0, 0);
    D3DXVECTOR3 l, r;
    D3DXVec3Project(&l, &left, &viewport, &projection, &view, &identity);
    D3DXVec3Project(&r, &right, &viewport, &projection, &view, &identity);
    m_device->SetVertexShader(kColorFvf);
    for (DWORD enable : {0u, 1u}) {
        m_device->SetRenderState(D3DRS_CLIPPLANEENABLE, enable);
        ClearTo(0xFF000000);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColorVertex)), D3D_OK);
        std::vector<DWORD> pixels = Grab();
        EXPECT_TRUE(Near(At(pixels, (int)std::lround(r.x), (int)std::lround(r.y)), 0xFFFFFF, 0)) << enable;
        EXPECT_TRUE(Near(At(pixels, (int)std::lround(l.x), (int)std::lround(l.y)), enable ? 0x000000 : 0xFFFFFF, 0))
            << enable;
    }
}

// The same square by every triangle primitive, indexed or not; a line and a point on pixel centres.
TEST_F(GlDeviceDisplayTest, PrimitiveTypesAndIndicesCoverTheirPixels) {
    const D3DCOLOR W = 0xFFFFFFFF;
    const TlVertex list[6] = {{10, 10, 0, 1, W, 0, 0}, {20, 10, 0, 1, W, 0, 0}, {10, 20, 0, 1, W, 0, 0},
                              {20, 10, 0, 1, W, 0, 0}, {20, 20, 0, 1, W, 0, 0}, {10, 20, 0, 1, W, 0, 0}};
    const TlVertex fan[4] = {{10, 10, 0, 1, W, 0, 0}, {20, 10, 0, 1, W, 0, 0}, {20, 20, 0, 1, W, 0, 0},
                             {10, 20, 0, 1, W, 0, 0}};
    const TlVertex strip[4] = {{10, 10, 0, 1, W, 0, 0}, {20, 10, 0, 1, W, 0, 0}, {10, 20, 0, 1, W, 0, 0},
                               {20, 20, 0, 1, W, 0, 0}};
    // Indexed: a dummy vertex first, so the indices really are used.
    const TlVertex indexed[5] = {{40, 40, 0, 1, W, 0, 0}, {10, 10, 0, 1, W, 0, 0}, {20, 10, 0, 1, W, 0, 0},
                                 {20, 20, 0, 1, W, 0, 0}, {10, 20, 0, 1, W, 0, 0}};
    const WORD indices[6] = {1, 2, 4, 2, 3, 4};
    m_device->SetVertexShader(kTlFvf);
    for (int kind = 0; kind < 4; ++kind) {
        ClearTo(0xFF000000);
        HRESULT hr = kind == 0   ? m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, list, sizeof(TlVertex))
                     : kind == 1 ? m_device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, fan, sizeof(TlVertex))
                     : kind == 2 ? m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(TlVertex))
                                 : m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 5, 2, indices,
                                                                    D3DFMT_INDEX16, indexed, sizeof(TlVertex));
        ASSERT_EQ(hr, D3D_OK);
        std::vector<DWORD> pixels = Grab();
        int covered = 0;
        for (int y = 0; y < (int)kHeight; ++y)
            for (int x = 0; x < (int)kWidth; ++x)
                covered += At(pixels, x, y) != 0;
        EXPECT_EQ(covered, 100) << "kind " << kind;
        EXPECT_TRUE(Near(At(pixels, 10, 10), 0xFFFFFF, 0)) << "kind " << kind;
        EXPECT_TRUE(Near(At(pixels, 19, 19), 0xFFFFFF, 0)) << "kind " << kind;
        EXPECT_TRUE(Near(At(pixels, 20, 20), 0x000000, 0)) << "kind " << kind;
    }
    ClearTo(0xFF000000);
    const TlVertex line[2] = {{30, 40, 0, 1, W, 0, 0}, {50, 40, 0, 1, W, 0, 0}};
    const TlVertex point[1] = {{5, 50, 0, 1, W, 0, 0}};
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(TlVertex)), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, point, sizeof(TlVertex)), D3D_OK);
    std::vector<DWORD> pixels = Grab();
    EXPECT_TRUE(Near(At(pixels, 40, 40), 0xFFFFFF, 0));
    EXPECT_TRUE(Near(At(pixels, 40, 39), 0x000000, 0));
    EXPECT_TRUE(Near(At(pixels, 40, 41), 0x000000, 0));
    EXPECT_TRUE(Near(At(pixels, 5, 50), 0xFFFFFF, 0));
    for (auto [x, y] : {std::pair{4, 50}, {6, 50}, {5, 49}, {5, 51}})
        EXPECT_TRUE(Near(At(pixels, x, y), 0x000000, 0)) << x << "," << y;
}

// Clear fills the viewport, or the rectangles given cut to it; draws stay inside it too.
TEST_F(GlDeviceDisplayTest, ClearAndDrawsStayInsideRectsAndViewport) {
    ClearTo(0xFF000000);
    const D3DRECT rect = {10, 10, 20, 20};
    ASSERT_EQ(m_device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    D3DVIEWPORT8 viewport = {30, 30, 20, 20, 0.0f, 1.0f};
    ASSERT_EQ(m_device->SetViewport(&viewport), D3D_OK);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    const D3DRECT across = {0, 0, 35, 35};
    ASSERT_EQ(m_device->Clear(1, &across, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    DrawTlQuad(40, 0, 64, 64, 0xFFFFFFFF);
    std::vector<DWORD> pixels = Grab();
    struct Probe {
        int x, y;
        D3DCOLOR expected;
    };
    const Probe probes[] = {
        {10, 10, 0xFF0000}, {19, 19, 0xFF0000}, {20, 20, 0x000000}, {9, 9, 0x000000},    // the rectangle
        {36, 45, 0x00FF00}, {39, 49, 0x00FF00}, {50, 50, 0x000000}, {29, 29, 0x000000},  // the viewport
        {30, 30, 0x0000FF}, {34, 34, 0x0000FF}, {35, 35, 0x00FF00}, {25, 25, 0x000000},  // cut to it
        {45, 45, 0xFFFFFF}, {45, 20, 0x000000}, {55, 45, 0x000000},                      // the quad
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(At(pixels, p.x, p.y), p.expected, 0)) << p.x << "," << p.y;
}

// Present shows the frame and keeps it in the back buffer; the front buffer holds the last
// presented frame until the next present, also after the back buffer changes.
TEST_F(GlDeviceDisplayTest, PresentKeepsTheBackBufferAndFillsTheFrontBuffer) {
    ClearTo(0xFF203040);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    DrawTlQuad(8, 8, 16, 16, 0xFFFF0000);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    const RECT whole = {0, 0, (LONG)kWidth, (LONG)kHeight};
    ASSERT_EQ(m_device->Present(&whole, &whole, nullptr, nullptr), D3D_OK);
    std::vector<DWORD> pixels = Grab();
    EXPECT_TRUE(Near(At(pixels, 10, 10), 0xFF0000, 0));
    EXPECT_TRUE(Near(At(pixels, 40, 40), 0x203040, 0));

    ClearTo(0xFF00FF00);
    IDirect3DSurface8* front = nullptr;
    ASSERT_EQ(m_device->CreateImageSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, &front), D3D_OK);
    ASSERT_EQ(m_device->GetFrontBuffer(front), D3D_OK);
    D3DLOCKED_RECT locked = {};
    ASSERT_EQ(front->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    auto frontAt = [&](int x, int y) {
        DWORD v;
        std::memcpy(&v, static_cast<const BYTE*>(locked.pBits) + (size_t)y * locked.Pitch + x * 4, 4);
        return v;
    };
    EXPECT_TRUE(Near(frontAt(10, 10), 0xFF0000, 0));
    EXPECT_TRUE(Near(frontAt(40, 40), 0x203040, 0));
    front->UnlockRect();
    front->Release();

    // The back buffer now holds the green clear; a copy of it reads that.
    IDirect3DSurface8* target = nullptr;
    IDirect3DSurface8* copy = nullptr;
    ASSERT_EQ(m_device->GetRenderTarget(&target), D3D_OK);
    ASSERT_EQ(m_device->CreateImageSurface(kWidth, kHeight, D3DFMT_X8R8G8B8, &copy), D3D_OK);
    const RECT part = {8, 8, 24, 24};
    const POINT to = {0, 0};
    ASSERT_EQ(m_device->CopyRects(target, &part, 1, copy, &to), D3D_OK);
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    DWORD first;
    std::memcpy(&first, locked.pBits, 4);
    EXPECT_TRUE(Near(first, 0x00FF00, 0));
    copy->UnlockRect();
    copy->Release();
    target->Release();

    // Presenting with no rectangles works as well, and moves the front buffer on.
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_EQ(m_device->CreateImageSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, &front), D3D_OK);
    ASSERT_EQ(m_device->GetFrontBuffer(front), D3D_OK);
    ASSERT_EQ(front->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_TRUE(Near(frontAt(10, 10), 0x00FF00, 0));
    front->UnlockRect();
    front->Release();
}

// After a present the back buffer still holds the picture, whatever comes next: a clear of part
// of it keeps the rest, a draw lands on it, and a second present with nothing drawn between shows
// the same picture again.
TEST_F(GlDeviceDisplayTest, APresentLeavesThePictureForWhatFollows) {
    auto front = [this]() {
        std::vector<DWORD> pixels;
        IDirect3DSurface8* surface = nullptr;
        EXPECT_EQ(m_device->CreateImageSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, &surface), D3D_OK);
        if (!surface)
            return pixels;
        EXPECT_EQ(m_device->GetFrontBuffer(surface), D3D_OK);
        D3DLOCKED_RECT locked = {};
        if (surface->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
            for (UINT y = 0; y < kHeight; ++y)
                for (UINT x = 0; x < kWidth; ++x) {
                    DWORD v;
                    std::memcpy(&v, static_cast<const BYTE*>(locked.pBits) + (size_t)y * locked.Pitch + x * 4, 4);
                    pixels.push_back(v & 0xFFFFFF);
                }
            surface->UnlockRect();
        }
        surface->Release();
        return pixels;
    };
    ClearTo(0xFF203040);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    DrawTlQuad(8, 8, 16, 16, 0xFFFF0000);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    // Part of it cleared, a quad drawn on it: the rest is the picture presented.
    const D3DRECT corner = {32, 32, 64, 64};
    ASSERT_EQ(m_device->Clear(1, &corner, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    DrawTlQuad(40, 8, 48, 16, 0xFF0000FF);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    std::vector<DWORD> pixels = testdevice::ReadBackBuffer(m_device, kWidth, kHeight);
    EXPECT_TRUE(Near(At(pixels, 10, 10), 0xFF0000, 0));
    EXPECT_TRUE(Near(At(pixels, 20, 40), 0x203040, 0));
    EXPECT_TRUE(Near(At(pixels, 40, 40), 0x00FF00, 0));
    EXPECT_TRUE(Near(At(pixels, 44, 12), 0x0000FF, 0));
    // The front buffer is still what was presented.
    std::vector<DWORD> shown = front();
    EXPECT_TRUE(Near(At(shown, 10, 10), 0xFF0000, 0));
    EXPECT_TRUE(Near(At(shown, 40, 40), 0x203040, 0));
    EXPECT_TRUE(Near(At(shown, 44, 12), 0x203040, 0));

    // Presented twice with nothing drawn between: the second shows the same picture.
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    shown = front();
    EXPECT_TRUE(Near(At(shown, 10, 10), 0xFF0000, 0));
    EXPECT_TRUE(Near(At(shown, 40, 40), 0x00FF00, 0));
    EXPECT_TRUE(Near(At(shown, 44, 12), 0x0000FF, 0));
}

// The device's window destroyed before the device, as at the end of the program: the device
// presents nothing from then on, keeps drawing and reading its own buffers, and lets go of
// everything without touching the window again (the sanitizer watches for it).
TEST_F(GlDeviceDisplayTest, ADeviceWhoseWindowIsGonePresentsNothingAndClosesCleanly) {
    for (int frame = 0; frame < 3; ++frame) {
        ClearTo(0xFF000000u | (DWORD)(frame * 60) << 8);
        ASSERT_EQ(m_device->BeginScene(), D3D_OK);
        DrawTlQuad(8, 8, 24, 24, 0xFFFF0000);
        ASSERT_EQ(m_device->EndScene(), D3D_OK);
        ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
    // Gone while those presents may still be running.
    ASSERT_TRUE(DestroyWindow(m_window));
    m_window = nullptr;
    for (int frame = 0; frame < 3; ++frame) {
        ClearTo(0xFF2040A0);
        ASSERT_EQ(m_device->BeginScene(), D3D_OK);
        DrawTlQuad(32, 32, 48, 48, 0xFF00FF00);
        ASSERT_EQ(m_device->EndScene(), D3D_OK);
        EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
    const std::vector<DWORD> pixels = testdevice::ReadBackBuffer(m_device, kWidth, kHeight);
    EXPECT_TRUE(Near(At(pixels, 40, 40), 0x00FF00, 0));
    EXPECT_TRUE(Near(At(pixels, 10, 10), 0x2040A0, 0));
    // The device is released with no window (TearDown).
}

// A driver may report a buffer's storage lost as it is let go (glUnmapBuffer false, as after a
// mode change). What was gathered in it is dropped, never drawn from garbage, with one line in
// the log; the frame is not shown and the next one is drawn whole. "lostbuffer=1" makes the
// storage of frame 1 be reported lost.
class GlLostBufferDisplayTest : public GlDeviceDisplayTest {
protected:
    const char* FailTokens() const override { return "lostbuffer=1"; }

    // Pixels of the picture that are not what want(x, y) says (-1: no picture).
    template <typename Want>
    static int Wrong(const std::vector<DWORD>& picture, Want want) {
        if (picture.size() != (size_t)kWidth * kHeight)
            return -1;
        int wrong = 0;
        for (UINT y = 0; y < kHeight; ++y)
            for (UINT x = 0; x < kWidth; ++x)
                wrong += (picture[(size_t)y * kWidth + x] & 0xFFFFFFu) != want(x, y);
        return wrong;
    }

    std::vector<DWORD> Front() {
        std::vector<DWORD> pixels;
        IDirect3DSurface8* surface = nullptr;
        if (m_device->CreateImageSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, &surface) != D3D_OK)
            return pixels;
        D3DLOCKED_RECT locked = {};
        if (m_device->GetFrontBuffer(surface) == D3D_OK &&
            surface->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
            for (UINT y = 0; y < kHeight; ++y)
                for (UINT x = 0; x < kWidth; ++x) {
                    DWORD v;
                    std::memcpy(&v, static_cast<const BYTE*>(locked.pBits) + (size_t)y * locked.Pitch + x * 4, 4);
                    pixels.push_back(v);
                }
            surface->UnlockRect();
        }
        surface->Release();
        return pixels;
    }

    // Green columns 8 pixels wide every 16, of two blendings, so that they gather in two batches.
    void DrawColumns() {
        for (int i = 0; i < 4; ++i) {
            m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, i % 2 ? TRUE : FALSE);
            DrawTlQuad((float)(i * 16), 0, (float)(i * 16 + 8), (float)kHeight, 0xFF00FF00);
        }
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }
};

TEST_F(GlLostBufferDisplayTest, TheFramesGatheredDrawsAreDroppedAndTheNextFrameIsWhole) {
    auto frame0 = [](UINT x, UINT) { return x < kWidth / 2 ? 0xFF0000u : 0u; };
    auto columns = [](UINT x, UINT) { return x % 16 < 8 ? 0x00FF00u : 0u; };
    // Frame 0: red on the left half, shown.
    ClearTo(0xFF000000);
    DrawTlQuad(0, 0, kWidth / 2, kHeight, 0xFFFF0000);
    std::vector<DWORD> shown = Grab();
    EXPECT_EQ(Wrong(shown, frame0), 0);

    // Frame 1: its columns go into the storage that is lost, and are dropped.
    d3d8::GlFigures before, figures;
    ASSERT_TRUE(d3d8::ReadGlFigures(&before));
    testing::internal::CaptureStderr();
    ClearTo(0xFF000000);
    DrawColumns();
    const std::vector<DWORD> lost = testdevice::ReadBackBuffer(m_device, kWidth, kHeight);
    // A draw after the loss, in the same frame, is drawn.
    DrawTlQuad(0, kHeight / 2, kWidth, kHeight, 0xFF0000FF);
    const std::vector<DWORD> after = testdevice::ReadBackBuffer(m_device, kWidth, kHeight);
    // Not shown: the front buffer, and the window, still hold frame 0.
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const std::vector<DWORD> front = Front();
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(d3d8::ReadGlFigures(&figures));
    // Both buffers started over at the loss, once each, from nothing.
    EXPECT_EQ(figures.bufferRewinds + figures.bufferStorages - before.bufferRewinds - before.bufferStorages, 2u);
    EXPECT_EQ(Wrong(lost, [](UINT, UINT) { return 0u; }), 0) << "the draws in the lost storage";
    EXPECT_EQ(Wrong(after, [](UINT, UINT y) { return y >= kHeight / 2 ? 0x0000FFu : 0u; }), 0);
    EXPECT_EQ(Wrong(front, frame0), 0);
    if (m_screen.open()) {
        const unsigned long window = m_screen.FindWindow(getpid(), kWidth, kHeight);
        xscreen::Picture picture;
        ASSERT_TRUE(window != 0 && m_screen.Grab(window, &picture));
        int wrong = 0;
        for (UINT y = 0; y < kHeight; ++y)
            for (UINT x = 0; x < kWidth; ++x)
                wrong += (picture.At((int)x, (int)y) & 0xFFFFFFu) != frame0(x, y);
        EXPECT_EQ(wrong, 0) << "the window";
    }
    size_t lines = 0;
    for (size_t at = log.find("storage was lost"); at != std::string::npos; at = log.find("storage was lost", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;

    // Frame 2: drawn whole, shown in the window, still through the shared buffers.
    ClearTo(0xFF000000);
    DrawColumns();
    shown = Grab();
    EXPECT_EQ(Wrong(shown, columns), 0);
    EXPECT_EQ(Wrong(Front(), columns), 0);
    ASSERT_TRUE(d3d8::ReadGlFigures(&figures));
    EXPECT_GT(figures.vertexBufferBytes, 0u);
    EXPECT_GT(figures.indexBufferBytes, 0u);
}

// A driver that loses the storage frame after frame: after two lost frames in a row the vertices
// go from the batches' own memory, the shared buffers are deleted, and the pictures come again.
// "lostbuffer=1-2" makes the storage of frames 1 and 2 be reported lost.
class GlTwoLostBuffersDisplayTest : public GlLostBufferDisplayTest {
protected:
    const char* FailTokens() const override { return "lostbuffer=1-2"; }
};

TEST_F(GlTwoLostBuffersDisplayTest, TheSharedBuffersStopAndThePicturesStillCome) {
    auto frame0 = [](UINT x, UINT) { return x < kWidth / 2 ? 0xFF0000u : 0u; };
    ClearTo(0xFF000000);
    DrawTlQuad(0, 0, kWidth / 2, kHeight, 0xFFFF0000);
    EXPECT_EQ(Wrong(Grab(), frame0), 0);

    // Frames 1 and 2 are lost: neither is shown. The buffers are kept after the first.
    testing::internal::CaptureStderr();
    d3d8::GlFigures figures;
    for (int frame = 1; frame <= 2; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        ClearTo(0xFF000000);
        DrawColumns();
        ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        EXPECT_EQ(Wrong(Front(), frame0), 0);
        ASSERT_TRUE(d3d8::ReadGlFigures(&figures));
        if (frame == 1)
            EXPECT_GT(figures.vertexBufferBytes, 0u);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    for (size_t at = log.find("storage was lost"); at != std::string::npos; at = log.find("storage was lost", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u) << log;
    // Stopped, and their storage gone with them.
    EXPECT_EQ(figures.vertexBufferBytes, 0u);
    EXPECT_EQ(figures.indexBufferBytes, 0u);

    // The frames after are drawn and shown, each in the window.
    const DWORD colours[] = {0xFF00FF00, 0xFF0000FF};
    for (DWORD colour : colours) {
        SCOPED_TRACE(testing::Message() << std::hex << colour);
        ClearTo(0xFF000000);
        for (int i = 0; i < 4; ++i) {
            m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, i % 2 ? TRUE : FALSE);
            DrawTlQuad((float)(i * 16), 0, (float)(i * 16 + 8), (float)kHeight, colour);
        }
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        const std::vector<DWORD> shown = Grab();
        EXPECT_EQ(Wrong(shown, [colour](UINT x, UINT) { return x % 16 < 8 ? colour & 0xFFFFFFu : 0u; }), 0);
        EXPECT_EQ(Wrong(Front(), [colour](UINT x, UINT) { return x % 16 < 8 ? colour & 0xFFFFFFu : 0u; }), 0);
    }
}

}  // namespace
