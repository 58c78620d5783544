// The OpenGL device's gathering of draws must not change the picture: a crowded frame modelled on
// a play frame (lit, fogged two-texture ground in indexed chunks, a crowd of billboards with their
// own transforms and textures, 2,000 particles whose blending and depth test change from one to
// the next, screen-space panels in strips and indexed lists, states set again to the values they
// have) is drawn once with the gathering off and once with it on, and the two pictures must be the
// same pixel for pixel while the second took far fewer GL draws.
//
// Small scenes then aim at the moving of draws past others: a draw that meets an earlier draw of
// other blending, a draw that reaches behind the eye, a draw whose rectangle only touches
// another's along one row or column wherever that falls on the grid, and states outside a
// batch's key changed between draws of one key. Each is drawn both ways and must not differ.
//
// Gathered, the vertices go to the GL through buffers that all batches share; drawn one at a
// time, from the device's own memory. Frames many times larger than those buffers, every vertex
// adding to the picture, make them start over and grow while batches wait and between frames.
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/d3d8/GlBackend.h"
#include "platform/win32/Window.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const UINT kSize = 256;

struct TlVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
const DWORD kTlFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct SpriteVertex {
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR color;
    float u, v;
};
const DWORD kSpriteFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct MeshVertex {
    float x, y, z;
    float nx, ny, nz;
    float u0, v0, u1, v1;
};
const DWORD kMeshFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2;

// A fixed sequence, so that both pictures are of the same frame.
struct Lcg {
    uint32_t state = 12345;
    uint32_t Next() { return state = state * 1664525u + 1013904223u; }
    float Unit() { return (float)(Next() >> 8) / 16777216.0f; }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
};

DWORD FloatBits(float f) {
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

struct Figures {
    std::vector<DWORD> picture;
    uint64_t glDraws = 0;
    uint64_t deviceDraws = 0;
};

class Frame {
public:
    explicit Frame(IDirect3DDevice8* device) : d(device) {}
    ~Frame() {
        for (IDirect3DTexture8* t : textures)
            t->Release();
    }

    IDirect3DTexture8* Texture(uint32_t seed, bool alpha) {
        IDirect3DTexture8* t = nullptr;
        EXPECT_EQ(d->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
        if (!t)
            return nullptr;
        D3DLOCKED_RECT locked = {};
        EXPECT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
        Lcg r{seed};
        for (UINT y = 0; y < 8; ++y)
            for (UINT x = 0; x < 8; ++x) {
                DWORD texel = r.Next() | 0xFF000000u;
                if (alpha)
                    texel = (texel & 0xFFFFFFu) | (DWORD)(((x + y) * 18) & 0xFF) << 24;
                std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * 4, &texel, 4);
            }
        t->UnlockRect(0);
        textures.push_back(t);
        return t;
    }

    void Draw() {
        IDirect3DTexture8* ground[2] = {Texture(1, false), Texture(2, false)};
        IDirect3DTexture8* sprites[3] = {Texture(3, true), Texture(4, true), Texture(5, true)};
        IDirect3DTexture8* spark = Texture(6, true);
        IDirect3DTexture8* panel[2] = {Texture(7, false), Texture(8, true)};
        Lcg r;

        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
        d->BeginScene();
        D3DXMATRIX identity, view, projection;
        D3DXMatrixIdentity(&identity);
        const D3DXVECTOR3 eye(0.0f, -14.0f, 12.0f), at(0.0f, 0.0f, 0.0f), up(0.0f, 0.0f, 1.0f);
        D3DXMatrixLookAtRH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovRH(&projection, 0.9f, 1.0f, 1.0f, 100.0f);
        d->SetTransform(D3DTS_VIEW, &view);
        d->SetTransform(D3DTS_PROJECTION, &projection);

        // The ground: lit and fogged, two textures, 8 x 8 cells drawn as 16 chunks of 4 cells,
        // every fourth chunk with a world transform of its own.
        D3DLIGHT8 light = {};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {0.9f, 0.8f, 0.7f, 1.0f};
        light.Ambient = {0.2f, 0.2f, 0.3f, 1.0f};
        light.Direction = {0.3f, 0.5f, -0.8f};
        d->SetLight(0, &light);
        d->LightEnable(0, TRUE);
        D3DMATERIAL8 material = {};
        material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
        d->SetMaterial(&material);
        d->SetRenderState(D3DRS_LIGHTING, TRUE);
        d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRS_FOGENABLE, TRUE);
        d->SetRenderState(D3DRS_FOGCOLOR, 0xFF8090A0);
        d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
        d->SetRenderState(D3DRS_FOGSTART, FloatBits(10.0f));
        d->SetRenderState(D3DRS_FOGEND, FloatBits(30.0f));
        d->SetTexture(0, ground[0]);
        d->SetTexture(1, ground[1]);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
        d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
        d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
        d->SetVertexShader(kMeshFvf);
        for (int chunk = 0; chunk < 16; ++chunk) {
            D3DXMATRIX world = identity;
            if (chunk % 4 == 3)
                D3DXMatrixTranslation(&world, 0.0f, 0.0f, 0.25f);
            d->SetTransform(D3DTS_WORLD, &world);
            std::vector<MeshVertex> v;
            std::vector<WORD> index;
            for (int cell = 0; cell < 4; ++cell) {
                const float x0 = -8.0f + (float)((chunk % 4) * 4 + cell) * 1.0f, y0 = -8.0f + (float)(chunk / 4) * 4.0f;
                const WORD base = (WORD)v.size();
                for (int k = 0; k < 4; ++k) {
                    const float x = x0 + (float)(k & 1) * 1.0f, y = y0 + (float)(k >> 1) * 4.0f;
                    v.push_back({x, y, r.Range(0.0f, 0.4f), 0.0f, 0.0f, 1.0f, x * 0.25f, y * 0.25f, x * 0.5f, y * 0.5f});
                }
                for (WORD i : {0, 1, 2, 1, 3, 2})
                    index.push_back((WORD)(base + i));
            }
            d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, (UINT)v.size(), (UINT)index.size() / 3, index.data(),
                                      D3DFMT_INDEX16, v.data(), sizeof(MeshVertex));
        }

        // The crowd: 200 billboards in groups of four with one transform each, their textures
        // changing every few, alpha-tested.
        d->SetRenderState(D3DRS_LIGHTING, FALSE);
        d->SetRenderState(D3DRS_FOGENABLE, FALSE);
        d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        d->SetTexture(1, nullptr);
        d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        d->SetRenderState(D3DRS_ALPHAREF, 0x40);
        d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        d->SetVertexShader(kSpriteFvf);
        for (int i = 0; i < 200; ++i) {
            if (i % 4 == 0) {
                D3DXMATRIX world;
                D3DXMatrixTranslation(&world, r.Range(-6.0f, 6.0f), r.Range(-6.0f, 6.0f), 0.0f);
                d->SetTransform(D3DTS_WORLD, &world);
            }
            d->SetTexture(0, sprites[(i / 3) % 3]);
            d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);  // again, to the value it has
            const float x = r.Range(-1.0f, 1.0f), y = r.Range(-1.0f, 1.0f), h = r.Range(0.8f, 1.6f);
            const D3DCOLOR c = 0xFF000000u | (r.Next() & 0xFFFFFF);
            const SpriteVertex quad[4] = {{x - 0.3f, y, h, 0, -1, 0, c, 0, 0},
                                          {x + 0.3f, y, h, 0, -1, 0, c, 1, 0},
                                          {x - 0.3f, y, 0, 0, -1, 0, c, 0, 1},
                                          {x + 0.3f, y, 0, 0, -1, 0, c, 1, 1}};
            d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SpriteVertex));
        }

        // The particles: one quad each, additive in runs of random length, half without a depth
        // test.
        d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        d->SetTransform(D3DTS_WORLD, &identity);
        d->SetTexture(0, spark);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        bool additive = false;
        for (int i = 0; i < 2000; ++i) {
            if (r.Unit() < 0.1f) {
                additive = !additive;
                d->SetRenderState(D3DRS_DESTBLEND, additive ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
            }
            d->SetRenderState(D3DRS_ZENABLE, i < 1000 ? D3DZB_TRUE : D3DZB_FALSE);
            const float x = r.Range(-7.0f, 7.0f), y = r.Range(-7.0f, 7.0f), z = r.Range(0.2f, 3.0f);
            const float s = r.Range(0.1f, 0.4f);
            const D3DCOLOR c = (DWORD)(r.Next() & 0xFF) << 24 | (r.Next() & 0xFFFFFF);
            const SpriteVertex quad[4] = {{x - s, y, z + s, 0, -1, 0, c, 0, 0},
                                          {x + s, y, z + s, 0, -1, 0, c, 1, 0},
                                          {x - s, y, z - s, 0, -1, 0, c, 0, 1},
                                          {x + s, y, z - s, 0, -1, 0, c, 1, 1}};
            d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SpriteVertex));
        }
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);

        // The interface: screen-space panels, strips and indexed lists, two textures in turn.
        d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        d->SetVertexShader(kTlFvf);
        for (int i = 0; i < 60; ++i) {
            d->SetTexture(0, panel[(i / 10) % 2]);
            const float x = (float)(i % 10) * 25.0f + 2.0f, y = (float)(i / 10) * 12.0f + 170.0f;
            const D3DCOLOR c = 0xC0000000u | (r.Next() & 0xFFFFFF);
            const TlVertex quad[4] = {{x - 0.5f, y - 0.5f, 0, 1, c, 0, 0},
                                      {x + 19.5f, y - 0.5f, 0, 1, c, 1, 0},
                                      {x - 0.5f, y + 9.5f, 0, 1, c, 0, 1},
                                      {x + 19.5f, y + 9.5f, 0, 1, c, 1, 1}};
            if (i % 20 < 10) {
                d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TlVertex));
            } else {
                const WORD index[6] = {0, 1, 2, 1, 3, 2};
                d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, index, D3DFMT_INDEX16, quad,
                                          sizeof(TlVertex));
            }
        }
        // Indexed strips side by side.
        for (int i = 0; i < 10; ++i) {
            const float x = (float)i * 25.0f + 2.0f, y = 245.0f;
            const TlVertex quad[4] = {{x, y, 0, 1, 0xFFFFFFFF, 0, 0},
                                      {x + 20, y, 0, 1, 0xFF8080FF, 1, 0},
                                      {x, y + 8, 0, 1, 0xFF80FF80, 0, 1},
                                      {x + 20, y + 8, 0, 1, 0xFFFF8080, 1, 1}};
            const WORD index[4] = {0, 1, 2, 3};
            d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLESTRIP, 0, 4, 2, index, D3DFMT_INDEX16, quad, sizeof(TlVertex));
        }
        d->EndScene();
    }

    IDirect3DDevice8* d;
    std::vector<IDirect3DTexture8*> textures;
};

// How a device draws: every draw at once, or gathered (as a device opens), or gathered with
// each batch's vertices in memory of its own as where the GL has no buffers to map.
enum class Gathering { Off, On, OnWithoutBuffers };

const char* NameOf(Gathering gathering) {
    return gathering == Gathering::Off ? "gathering off"
           : gathering == Gathering::On ? "gathering on"
                                        : "gathering without buffers";
}

// A GL device of its own, opened to draw that way, and let go with its window whichever way the
// drawing ends.
struct BatchDevice {
    explicit BatchDevice(Gathering gathering) {
        if (gathering == Gathering::Off)
            setenv("BRIGHTMEADOW_GL_BATCH", "0", 1);
        else
            unsetenv("BRIGHTMEADOW_GL_BATCH");
        if (gathering == Gathering::OnWithoutBuffers)
            setenv("BRIGHTMEADOW_GL_STREAM", "0", 1);
        else
            unsetenv("BRIGHTMEADOW_GL_STREAM");
        testdevice::OpenGlDevice("GlBatchDisplayTest", "GL batching test", kSize, kSize, &window, &d3d, &device);
        unsetenv("BRIGHTMEADOW_GL_BATCH");
        unsetenv("BRIGHTMEADOW_GL_STREAM");
    }
    ~BatchDevice() {
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
        if (window)
            DestroyWindow(window);
    }
    BatchDevice(const BatchDevice&) = delete;
    BatchDevice& operator=(const BatchDevice&) = delete;
    HWND window = nullptr;
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
};

// The frame drawn on a device of its own, drawing that way.
void DrawOnce(Gathering gathering, Figures* out) {
    BatchDevice opened(gathering);
    IDirect3DDevice8* device = opened.device;
    if (device) {
        d3d8::GlFigures before, after;
        ASSERT_TRUE(d3d8::ReadGlFigures(&before));
        const uint64_t deviceDraws = d3d8::DeviceDrawCount();
        {
            Frame frame(device);
            frame.Draw();
            out->picture = testdevice::ReadBackBuffer(device, kSize, kSize);
        }
        ASSERT_TRUE(d3d8::ReadGlFigures(&after));
        out->glDraws = after.draws - before.draws;
        out->deviceDraws = d3d8::DeviceDrawCount() - deviceDraws;
    }
}

// Pixels of two pictures that differ, with the first of them, as a failure message; "" when
// none does.
std::string Difference(const std::vector<DWORD>& a, const std::vector<DWORD>& b) {
    if (a.size() != (size_t)kSize * kSize || b.size() != a.size())
        return "pictures of " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + " pixels";
    int differ = 0, firstX = -1, firstY = -1;
    for (UINT y = 0; y < kSize; ++y)
        for (UINT x = 0; x < kSize; ++x)
            if (a[y * kSize + x] != b[y * kSize + x] && differ++ == 0) {
                firstX = (int)x;
                firstY = (int)y;
            }
    if (differ == 0)
        return "";
    return std::to_string(differ) + " pixels differ, first at " + std::to_string(firstX) + "," +
           std::to_string(firstY);
}

TEST(GlBatchDisplayTest, GatheringDrawsKeepsThePictureOfACrowdedFrame) {
    Figures off, on, onWithoutBuffers;
    ASSERT_NO_FATAL_FAILURE(DrawOnce(Gathering::Off, &off));
    ASSERT_NO_FATAL_FAILURE(DrawOnce(Gathering::On, &on));
    ASSERT_NO_FATAL_FAILURE(DrawOnce(Gathering::OnWithoutBuffers, &onWithoutBuffers));
    ASSERT_EQ(off.picture.size(), (size_t)kSize * kSize);
    EXPECT_EQ(Difference(on.picture, off.picture), "");
    EXPECT_EQ(Difference(onWithoutBuffers.picture, off.picture), "");
    EXPECT_EQ(onWithoutBuffers.glDraws, on.glDraws);
    // The frame is not empty: the ground, the crowd and the panels all left colours.
    int distinct = 0;
    for (size_t i = 1; i < off.picture.size(); ++i)
        distinct += off.picture[i] != off.picture[i - 1];
    EXPECT_GT(distinct, 1000);

    // Without the gathering every device draw is a GL draw; with it, the ground, the crowd's
    // groups, the particles' runs and the panels' runs are one each.
    EXPECT_EQ(off.deviceDraws, 16u + 200u + 2000u + 60u + 10u);
    EXPECT_EQ(on.deviceDraws, off.deviceDraws);
    EXPECT_EQ(off.glDraws, off.deviceDraws);
    EXPECT_LT(on.glDraws * 4, off.glDraws);
}

// ---------------------------------------------------------------------------------------------
// Small scenes on the moving of draws.

struct ColorVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
};
const DWORD kColorTlFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

struct ColorXyzVertex {
    float x, y, z;
    D3DCOLOR color;
};
const DWORD kColorXyzFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// The pixels [x0, x1) x [y0, y1) in one colour, blended as the destination factor says:
// INVSRCALPHA and ONE make two batch keys.
void Rect(IDirect3DDevice8* d, DWORD destBlend, int x0, int y0, int x1, int y1, D3DCOLOR color) {
    d->SetRenderState(D3DRS_DESTBLEND, destBlend);
    d->SetVertexShader(kColorTlFvf);
    const float l = (float)x0 - 0.5f, t = (float)y0 - 0.5f, r = (float)x1 - 0.5f, b = (float)y1 - 0.5f;
    const ColorVertex quad[4] = {{l, t, 0, 1, color}, {r, t, 0, 1, color}, {l, b, 0, 1, color}, {r, b, 0, 1, color}};
    d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColorVertex));
}

const DWORD kOver = D3DBLEND_INVSRCALPHA;
const DWORD kAdd = D3DBLEND_ONE;
const D3DCOLOR kRed = 0x80FF2020, kGreen = 0x8020FF20, kBlue = 0x802020FF;

// A first-key draw that the later ones of that key may join, away from everything else.
void Anchor(IDirect3DDevice8* d) { Rect(d, kOver, 200, 200, 240, 240, kRed); }

void OverlapOfOtherBlending(IDirect3DDevice8* d, int) {
    Anchor(d);
    Rect(d, kAdd, 40, 40, 120, 120, kGreen);
    Rect(d, kOver, 100, 100, 160, 160, kBlue);  // over the additive one: must stay after it
}

void DisjointDraws(IDirect3DDevice8* d, int) {
    Anchor(d);
    Rect(d, kAdd, 40, 40, 120, 120, kGreen);
    Rect(d, kOver, 130, 20, 180, 60, kBlue);  // meets nothing: joins the anchor
}

// Variants 0-47: the second rectangle meets the first along one column, at every offset on the
// grid; 48-95: along one row.
void TouchingAlongOneLine(IDirect3DDevice8* d, int variant) {
    Anchor(d);
    const int s = variant % 48;
    if (variant < 48) {
        Rect(d, kAdd, s, 100, s + 8, 120, kGreen);
        Rect(d, kOver, s + 7, 100, s + 20, 120, kBlue);
    } else {
        Rect(d, kAdd, 100, s, 120, s + 8, kGreen);
        Rect(d, kOver, 100, s + 7, 120, s + 20, kBlue);
    }
}

// A quad whose far edge lies behind the eye: what is drawn of it reaches across the picture to
// the left, although the far corners, divided by their negative w, land right of it.
void ReachingBehindTheEye(IDirect3DDevice8* d, int) {
    D3DXMATRIX identity, projection;
    D3DXMatrixIdentity(&identity);
    D3DXMatrixPerspectiveFovLH(&projection, 1.5707964f, 1.0f, 0.1f, 100.0f);
    d->SetTransform(D3DTS_WORLD, &identity);
    d->SetTransform(D3DTS_VIEW, &identity);
    d->SetTransform(D3DTS_PROJECTION, &projection);
    Anchor(d);
    d->SetRenderState(D3DRS_DESTBLEND, kAdd);
    d->SetVertexShader(kColorXyzFvf);
    const ColorXyzVertex quad[4] = {{0.9f, -0.5f, 1.0f, kGreen},
                                    {0.9f, 0.5f, 1.0f, kGreen},
                                    {-3.0f, -0.5f, -1.0f, kGreen},
                                    {-3.0f, 0.5f, -1.0f, kGreen}};
    d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColorXyzVertex));
    Rect(d, kOver, 20, 100, 60, 140, kBlue);  // on the quad's left part
}

// States outside the key change between draws of one key that meet nothing in between: each
// draw keeps the value it was drawn with. Variant 0: the texture factor the stage selects;
// 1: the world transform; 2: the second stage's colour operation.
void StateOutsideTheKey(IDirect3DDevice8* d, int variant) {
    D3DXMATRIX identity, moved;
    D3DXMatrixIdentity(&identity);
    D3DXMatrixTranslation(&moved, 0.5f, 0.0f, 0.0f);
    d->SetTransform(D3DTS_WORLD, &identity);
    d->SetTransform(D3DTS_VIEW, &identity);
    d->SetTransform(D3DTS_PROJECTION, &identity);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
    d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xC0FF8000);
    d->SetRenderState(D3DRS_DESTBLEND, kOver);
    d->SetVertexShader(kColorXyzFvf);
    // The left quarter of the picture, then (moved) the third quarter.
    const ColorXyzVertex quad[4] = {{-1.0f, 0.5f, 0.5f, kRed},
                                    {-0.5f, 0.5f, 0.5f, kRed},
                                    {-1.0f, -0.5f, 0.5f, kRed},
                                    {-0.5f, -0.5f, 0.5f, kRed}};
    d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColorXyzVertex));
    Rect(d, kAdd, 10, 220, 30, 240, kGreen);
    if (variant == 0) {
        d->SetRenderState(D3DRS_TEXTUREFACTOR, 0x6000FFFF);
    } else if (variant == 1) {
        d->SetTransform(D3DTS_WORLD, &moved);
    } else {
        d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    }
    d->SetRenderState(D3DRS_DESTBLEND, kOver);
    d->SetVertexShader(kColorXyzFvf);
    const ColorXyzVertex right[4] = {{0.0f, 0.5f, 0.5f, kBlue},
                                     {0.5f, 0.5f, 0.5f, kBlue},
                                     {0.0f, -0.5f, 0.5f, kBlue},
                                     {0.5f, -0.5f, 0.5f, kBlue}};
    d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, right, sizeof(ColorXyzVertex));
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
}

struct SmallScene {
    const char* name;
    void (*draw)(IDirect3DDevice8*, int);
    int variants;
};
const SmallScene kSmallScenes[] = {
    {"a draw over one of other blending", OverlapOfOtherBlending, 1},
    {"draws that meet nothing", DisjointDraws, 1},
    {"rectangles touching along one line", TouchingAlongOneLine, 96},
    {"a quad reaching behind the eye", ReachingBehindTheEye, 1},
    {"a state outside the key", StateOutsideTheKey, 3},
};

struct SmallPicture {
    std::string name;
    std::vector<DWORD> pixels;
    uint64_t glDraws = 0;
};

// Every small scene on one device, each on a cleared target with blending on and the stages
// at their defaults (the diffuse colour).
void DrawSmallScenes(Gathering gathering, std::vector<SmallPicture>* out) {
    BatchDevice opened(gathering);
    IDirect3DDevice8* device = opened.device;
    if (device) {
        for (const SmallScene& scene : kSmallScenes)
            for (int v = 0; v < scene.variants; ++v) {
                d3d8::GlFigures before, after;
                ASSERT_TRUE(d3d8::ReadGlFigures(&before));
                device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF303030, 1.0f, 0);
                device->BeginScene();
                device->SetRenderState(D3DRS_LIGHTING, FALSE);
                device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
                device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
                device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
                device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
                device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
                device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
                device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
                device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
                scene.draw(device, v);
                device->EndScene();
                SmallPicture picture;
                picture.name = std::string(scene.name) + " #" + std::to_string(v);
                picture.pixels = testdevice::ReadBackBuffer(device, kSize, kSize);
                ASSERT_TRUE(d3d8::ReadGlFigures(&after));
                picture.glDraws = after.draws - before.draws;
                out->push_back(std::move(picture));
            }
    }
}

TEST(GlBatchDisplayTest, DrawsMoveOnlyPastDrawsTheyCannotTouch) {
    std::vector<SmallPicture> off, on;
    ASSERT_NO_FATAL_FAILURE(DrawSmallScenes(Gathering::Off, &off));
    ASSERT_NO_FATAL_FAILURE(DrawSmallScenes(Gathering::On, &on));
    ASSERT_EQ(on.size(), off.size());
    ASSERT_FALSE(off.empty());
    for (size_t i = 0; i < off.size(); ++i) {
        ASSERT_EQ(off[i].pixels.size(), (size_t)kSize * kSize) << off[i].name;
        ASSERT_EQ(on[i].pixels.size(), off[i].pixels.size()) << on[i].name;
        int differ = 0, firstX = -1, firstY = -1;
        for (UINT y = 0; y < kSize; ++y)
            for (UINT x = 0; x < kSize; ++x)
                if (on[i].pixels[y * kSize + x] != off[i].pixels[y * kSize + x] && differ++ == 0) {
                    firstX = (int)x;
                    firstY = (int)y;
                }
        EXPECT_EQ(differ, 0) << off[i].name << ": pixels differ, first at " << firstX << "," << firstY;
        EXPECT_LE(on[i].glDraws, off[i].glDraws) << off[i].name;
    }
    // The draw that meets nothing did move: its scene took a GL draw fewer.
    for (size_t i = 0; i < off.size(); ++i)
        if (off[i].name.rfind("draws that meet nothing", 0) == 0) {
            EXPECT_EQ(off[i].glDraws, 3u);
            EXPECT_EQ(on[i].glDraws, 2u);
        }
}

// ---------------------------------------------------------------------------------------------
// Frames larger than the buffers the gathered draws share.

// One frame of 2 x 2 pixel cells over the whole target, drawn again in eight passes that add up
// (no channel saturates), each pass a row at a time: lists, indexed lists and indexed strips in
// turn, every vertex of its own colour, so a vertex lost, moved or read from another draw shows.
// The upper half's rows and the lower half's are drawn in turn under two keys (no alpha test, or
// one that passes everything), so that each half's rows join one batch while the other half's
// come between them in the buffers; a state outside the keys between passes draws all that waits.
// Screen-space vertices drawn in their own colour: no light, depth, blending, alpha test,
// culling or texture.
void DrawScreenColours(IDirect3DDevice8* d) {
    d->SetVertexShader(kTlFvf);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetTexture(0, nullptr);
}

void DrawCells(IDirect3DDevice8* d, uint32_t seed) {
    Lcg r{seed};
    auto color = [&r]() { return 0xFF000000u | (r.Next() & 0x1F1F1Fu); };
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    d->BeginScene();
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    d->SetRenderState(D3DRS_ALPHAREF, 0);
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetVertexShader(kColorTlFvf);
    const int cells = (int)kSize / 2;
    std::vector<ColorVertex> v;
    std::vector<WORD> index;
    for (int pass = 0; pass < 8; ++pass) {
        d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF000000u + (DWORD)pass);
        for (int i = 0; i < cells; ++i) {
            const int half = i % 2, row = half * cells / 2 + i / 2;
            d->SetRenderState(D3DRS_ALPHATESTENABLE, half ? TRUE : FALSE);
            const float top = (float)(row * 2) - 0.5f, bottom = top + 2.0f;
            v.clear();
            index.clear();
            const int kind = (i / 16 + pass) % 3;
            if (kind == 2) {
                // One strip along the row.
                for (int x = 0; x <= cells; ++x) {
                    const float left = (float)(x * 2) - 0.5f;
                    v.push_back({left, top, 0.0f, 1.0f, color()});
                    v.push_back({left, bottom, 0.0f, 1.0f, color()});
                }
                for (size_t i = 0; i < v.size(); ++i)
                    index.push_back((WORD)i);
                d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLESTRIP, 0, (UINT)v.size(), (UINT)index.size() - 2,
                                          index.data(), D3DFMT_INDEX16, v.data(), sizeof(ColorVertex));
                continue;
            }
            for (int x = 0; x < cells; ++x) {
                const float left = (float)(x * 2) - 0.5f, right = left + 2.0f;
                const ColorVertex corner[4] = {{left, top, 0.0f, 1.0f, color()},
                                               {right, top, 0.0f, 1.0f, color()},
                                               {left, bottom, 0.0f, 1.0f, color()},
                                               {right, bottom, 0.0f, 1.0f, color()}};
                const WORD base = (WORD)v.size();
                if (kind == 0) {
                    for (int k : {0, 1, 2, 1, 3, 2})
                        v.push_back(corner[k]);
                } else {
                    v.insert(v.end(), corner, corner + 4);
                    for (WORD k : {0, 1, 2, 1, 3, 2})
                        index.push_back((WORD)(base + k));
                }
            }
            if (kind == 0)
                d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, (UINT)v.size() / 3, v.data(), sizeof(ColorVertex));
            else
                d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, (UINT)v.size(), (UINT)index.size() / 3,
                                          index.data(), D3DFMT_INDEX16, v.data(), sizeof(ColorVertex));
        }
    }
    d->EndScene();
}

struct CellFrames {
    std::vector<std::vector<DWORD>> pictures;
    uint64_t bufferStorages = 0;  // given while the frames were drawn
    uint64_t glDraws = 0;
};

// Three frames of cells, each read back and presented before the next.
void DrawCellFrames(Gathering gathering, CellFrames* out) {
    BatchDevice opened(gathering);
    IDirect3DDevice8* device = opened.device;
    if (!device)
        return;
    d3d8::GlFigures before, after;
    ASSERT_TRUE(d3d8::ReadGlFigures(&before));
    for (uint32_t frame = 0; frame < 3; ++frame) {
        DrawCells(device, 777 + frame);
        out->pictures.push_back(testdevice::ReadBackBuffer(device, kSize, kSize));
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    ASSERT_TRUE(d3d8::ReadGlFigures(&after));
    out->bufferStorages = after.bufferStorages - before.bufferStorages;
    out->glDraws = after.draws - before.draws;
}

TEST(GlBatchDisplayTest, FramesLargerThanTheSharedBuffersKeepEveryVertex) {
    CellFrames off, on, onWithoutBuffers;
    ASSERT_NO_FATAL_FAILURE(DrawCellFrames(Gathering::Off, &off));
    ASSERT_NO_FATAL_FAILURE(DrawCellFrames(Gathering::On, &on));
    ASSERT_NO_FATAL_FAILURE(DrawCellFrames(Gathering::OnWithoutBuffers, &onWithoutBuffers));
    ASSERT_EQ(off.pictures.size(), 3u);
    ASSERT_EQ(on.pictures.size(), 3u);
    ASSERT_EQ(onWithoutBuffers.pictures.size(), 3u);
    for (size_t f = 0; f < 3; ++f) {
        EXPECT_EQ(Difference(on.pictures[f], off.pictures[f]), "") << "frame " << f;
        EXPECT_EQ(Difference(onWithoutBuffers.pictures[f], off.pictures[f]), "") << "frame " << f;
        // Every pass left its mark: the cells are not one colour, and the frames differ.
        int distinct = 0;
        for (size_t i = 1; i < off.pictures[f].size(); ++i)
            distinct += off.pictures[f][i] != off.pictures[f][i - 1];
        EXPECT_GT(distinct, 30000) << "frame " << f;
        if (f > 0)
            EXPECT_NE(Difference(off.pictures[f], off.pictures[f - 1]), "") << "frame " << f;
    }
    // The rows of each half were gathered, and the frames outgrew the first buffers: they
    // started over while drawing, more than once.
    EXPECT_EQ(off.glDraws, 3u * 8u * kSize / 2u);
    EXPECT_LT(on.glDraws * 4, off.glDraws);
    EXPECT_GE(on.bufferStorages, 2u);
    EXPECT_EQ(off.bufferStorages, 0u);
    EXPECT_EQ(onWithoutBuffers.bufferStorages, 0u);
}

// Frames of a play frame's size (a few hundred kilobytes of vertices) lap the shared buffers
// every few presents: each lap goes over the storage the buffer has, with no new one, and every
// frame is whole, its cells drawn partly from lists and partly from indices.
TEST(GlBatchDisplayTest, FramesOfAPlayFramesSizeLapTheSharedBuffersOverTheirOwnStorage) {
    BatchDevice opened(Gathering::On);
    IDirect3DDevice8* device = opened.device;
    if (!device)
        return;
    DrawScreenColours(device);
    constexpr int kCells = 32, kCell = (int)kSize / kCells, kFrames = 120;
    auto colourOf = [](int frame, int cell) {
        return 0xFF000000u | (DWORD)((cell * 7 + frame * 13) & 0xFF) << 16 | (DWORD)((cell >> 3) & 0xFF) << 8 |
               (DWORD)((frame * 29 + cell) & 0xFF);
    };
    d3d8::GlFigures before, after;
    int wrongFrames = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        std::vector<TlVertex> list, shared;
        std::vector<WORD> index;
        for (int cell = 0; cell < kCells * kCells; ++cell) {
            const float left = (float)(cell % kCells * kCell) - 0.5f, top = (float)(cell / kCells * kCell) - 0.5f;
            const DWORD c = colourOf(frame, cell);
            const TlVertex corner[4] = {{left, top, 0.5f, 1.0f, c, 0, 0},
                                        {left + kCell, top, 0.5f, 1.0f, c, 0, 0},
                                        {left, top + kCell, 0.5f, 1.0f, c, 0, 0},
                                        {left + kCell, top + kCell, 0.5f, 1.0f, c, 0, 0}};
            if ((cell + frame) % 2 == 0) {
                for (int k : {0, 1, 2, 1, 3, 2})
                    list.push_back(corner[k]);
            } else {
                const WORD base = (WORD)shared.size();
                shared.insert(shared.end(), corner, corner + 4);
                for (WORD k : {0, 1, 2, 1, 3, 2})
                    index.push_back((WORD)(base + k));
            }
            // Many draws of a few quads each, as sprites and text come.
            if (cell % 16 == 15) {
                if (!list.empty())
                    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, (UINT)list.size() / 3, list.data(), sizeof(TlVertex));
                if (!index.empty())
                    device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, (UINT)shared.size(), (UINT)index.size() / 3,
                                                   index.data(), D3DFMT_INDEX16, shared.data(), sizeof(TlVertex));
                list.clear();
                shared.clear();
                index.clear();
            }
        }
        device->EndScene();
        const std::vector<DWORD> picture = testdevice::ReadBackBuffer(device, kSize, kSize);
        ASSERT_EQ(picture.size(), (size_t)kSize * kSize);
        int wrong = 0;
        for (UINT y = 0; y < kSize; ++y)
            for (UINT x = 0; x < kSize; ++x)
                wrong += (picture[(size_t)y * kSize + x] | 0xFF000000u) != colourOf(frame, (int)(y / kCell * kCells + x / kCell));
        wrongFrames += wrong != 0;
        EXPECT_EQ(wrong, 0) << "frame " << frame;
        device->Present(nullptr, nullptr, nullptr, nullptr);
        // The first frame may find the buffers' first sizes too small; the rest are alike.
        if (frame == 0)
            ASSERT_TRUE(d3d8::ReadGlFigures(&before));
    }
    ASSERT_TRUE(d3d8::ReadGlFigures(&after));
    EXPECT_EQ(wrongFrames, 0);
    std::printf("[ laps ] %llu laps over the storages, %llu new storages, buffers of %llu and %llu bytes\n",
                (unsigned long long)(after.bufferRewinds - before.bufferRewinds),
                (unsigned long long)(after.bufferStorages - before.bufferStorages),
                (unsigned long long)after.vertexBufferBytes, (unsigned long long)after.indexBufferBytes);
    EXPECT_EQ(after.bufferStorages, before.bufferStorages);
    // Both buffers went round several times: the vertices every few frames, the indices at
    // least once.
    EXPECT_GE(after.bufferRewinds - before.bufferRewinds, 6u);
}

// The game makes commands one by one, and the render thread runs one far faster than the game
// makes the next: woken for each, both would pay a system call a command. It is woken when
// enough wait, or by a read or a present, and what it ran is all there at the read.
TEST(GlBatchDisplayTest, TheRenderThreadIsWokenForManyCommandsAtOnce) {
    BatchDevice opened(Gathering::On);
    IDirect3DDevice8* device = opened.device;
    if (!device)
        return;
    d3d8::GlFigures before, after;
    ASSERT_TRUE(d3d8::ReadGlFigures(&before));
    constexpr int kStates = 3000;
    for (int i = 0; i < kStates; ++i)
        device->SetRenderState(D3DRS_ALPHAREF, (DWORD)(i & 0xFF));
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF2040A0, 1.0f, 0);
    const std::vector<DWORD> picture = testdevice::ReadBackBuffer(device, kSize, kSize);
    ASSERT_TRUE(d3d8::ReadGlFigures(&after));
    ASSERT_EQ(picture.size(), (size_t)kSize * kSize);
    EXPECT_EQ(picture[0] & 0xFFFFFF, 0x2040A0u);
    EXPECT_EQ(picture.back() & 0xFFFFFF, 0x2040A0u);
    // Once for each 256 commands at most, and for the two reads.
    EXPECT_LE(after.wakes - before.wakes, (uint64_t)(kStates / 256 + 1 + 2));
    // A present wakes it however few commands wait: the game, two frames ahead, waits for the
    // presents to be run (left asleep, this would not return).
    const DWORD colours[] = {0xFF102030, 0xFF304050, 0xFF506070, 0xFF708090, 0xFF90A0B0};
    for (DWORD colour : colours) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    const std::vector<DWORD> last = testdevice::ReadBackBuffer(device, kSize, kSize);
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last[0] & 0xFFFFFF, 0x90A0B0u);
}

// The queue to the render thread keeps its commands, and their room, from one round to the
// next: a command filled again in the place of a larger one of another kind must draw only
// what it was given now. Rounds of a wide indexed mesh and of a single small strip alternate
// in the same places of the queue, each round read back. The queue is two lists, each filled
// every other round: the kind changes every two rounds so that each list sees both.
TEST(GlBatchDisplayTest, CommandsFilledAgainInTheQueueDrawOnlyWhatTheyHoldNow) {
    for (Gathering gathering : {Gathering::Off, Gathering::On}) {
        SCOPED_TRACE(NameOf(gathering));
        BatchDevice opened(gathering);
        IDirect3DDevice8* device = opened.device;
        if (!device)
            return;
        DrawScreenColours(device);
        const DWORD red = 0xFFFF0000, green = 0xFF00FF00, black = 0xFF000000;
        // The mesh: 16 x 16 quads over the left half, red.
        const int kCells = 16;
        std::vector<TlVertex> mesh;
        std::vector<WORD> meshIndices;
        for (int y = 0; y <= kCells; ++y)
            for (int x = 0; x <= kCells; ++x)
                mesh.push_back({(float)x * (kSize / 2) / kCells, (float)y * kSize / kCells, 0.5f, 1.0f, red, 0, 0});
        for (int y = 0; y < kCells; ++y)
            for (int x = 0; x < kCells; ++x) {
                const WORD a = (WORD)(y * (kCells + 1) + x), b = (WORD)(a + 1), c = (WORD)(a + kCells + 1),
                           e = (WORD)(c + 1);
                for (WORD i : {a, b, c, b, e, c})
                    meshIndices.push_back(i);
            }
        // The strip: the bottom right quarter, green.
        const float h = kSize / 2.0f, f = (float)kSize;
        const TlVertex strip[4] = {{h, h, 0.5f, 1.0f, green, 0, 0},
                                   {f, h, 0.5f, 1.0f, green, 0, 0},
                                   {h, f, 0.5f, 1.0f, green, 0, 0},
                                   {f, f, 0.5f, 1.0f, green, 0, 0}};
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            const bool wide = round / 2 % 2 == 0;
            device->Clear(0, nullptr, D3DCLEAR_TARGET, black, 1.0f, 0);
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            if (wide)
                device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, (UINT)mesh.size(), (UINT)meshIndices.size() / 3,
                                               meshIndices.data(), D3DFMT_INDEX16, mesh.data(), sizeof(TlVertex));
            else
                device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(TlVertex));
            const std::vector<DWORD> picture = testdevice::ReadBackBuffer(device, kSize, kSize);
            ASSERT_EQ(picture.size(), (size_t)kSize * kSize);
            int wrong = 0;
            for (UINT y = 0; y < kSize; ++y)
                for (UINT x = 0; x < kSize; ++x) {
                    const DWORD want = wide ? (x < kSize / 2 ? red : black)
                                            : (x >= kSize / 2 && y >= kSize / 2 ? green : black);
                    wrong += (picture[(size_t)y * kSize + x] | 0xFF000000u) != want;
                }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// The copies in flight to the render thread are bounded in bytes, as the device states: a burst
// of texture uploads (a crowd's sprite sets arriving) of several times the bound makes the game
// wait for the render thread instead of holding them all, and every texture still arrives.
const uint64_t kBytesInFlightBound = 16u << 20;

TEST(GlBatchDisplayTest, ABurstOfTextureCopiesWaitsAtTheBoundAndEveryTextureArrives) {
    for (Gathering gathering : {Gathering::Off, Gathering::On}) {
        SCOPED_TRACE(NameOf(gathering));
        BatchDevice opened(gathering);
        IDirect3DDevice8* device = opened.device;
        if (!device)
            return;
        // 40 textures of a megabyte each, one colour apiece, each drawn on its cell of a grid
        // of 8 x 5 cells of 32 x 32 pixels: each draw sends its texture's pixels.
        const UINT kSide = 512;
        const int kTextures = 40;
        auto colourOf = [](int i) { return 0xFF000000u | (DWORD)(i * 6 + 10) << 16 | (DWORD)(250 - i * 5) << 8 | 0x40u; };
        std::vector<IDirect3DTexture8*> textures;
        for (int i = 0; i < kTextures; ++i) {
            IDirect3DTexture8* t = nullptr;
            ASSERT_EQ(device->CreateTexture(kSide, kSide, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
            textures.push_back(t);
            D3DLOCKED_RECT locked = {};
            ASSERT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
            const DWORD colour = colourOf(i);
            for (UINT y = 0; y < kSide; ++y) {
                DWORD* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + (size_t)y * locked.Pitch);
                std::fill(row, row + kSide, colour);
            }
            t->UnlockRect(0);
        }
        // The render thread is at rest after the read, and the burst is far fewer commands than
        // wake it: only the bound does.
        d3d8::GlFigures before, figures;
        ASSERT_TRUE(d3d8::ReadGlFigures(&before));
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->SetVertexShader(kTlFvf);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->BeginScene();
        for (int i = 0; i < kTextures; ++i) {
            const float x = (float)(i % 8 * 32), y = (float)(i / 8 * 32);
            const TlVertex quad[4] = {{x, y, 0.5f, 1.0f, 0xFFFFFFFF, 0, 0},
                                      {x + 32, y, 0.5f, 1.0f, 0xFFFFFFFF, 1, 0},
                                      {x, y + 32, 0.5f, 1.0f, 0xFFFFFFFF, 0, 1},
                                      {x + 32, y + 32, 0.5f, 1.0f, 0xFFFFFFFF, 1, 1}};
            device->SetTexture(0, textures[i]);
            device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TlVertex));
        }
        device->EndScene();
        const std::vector<DWORD> picture = testdevice::ReadBackBuffer(device, kSize, kSize);
        ASSERT_TRUE(d3d8::ReadGlFigures(&figures));
        device->SetTexture(0, nullptr);
        for (IDirect3DTexture8* t : textures)
            t->Release();
        ASSERT_EQ(picture.size(), (size_t)kSize * kSize);
        int wrong = 0;
        for (UINT y = 0; y < kSize; ++y)
            for (UINT x = 0; x < kSize; ++x) {
                const int cell = (int)(y / 32 * 8 + x / 32);
                const DWORD want = cell < kTextures ? colourOf(cell) : 0xFF000000u;
                wrong += (picture[(size_t)y * kSize + x] | 0xFF000000u) != want;
            }
        EXPECT_EQ(wrong, 0);
        std::printf("[ in flight ] at most %llu bytes, %llu waits for room\n",
                    (unsigned long long)figures.peakBytesInFlight, (unsigned long long)figures.bytesWaits);
        // The textures' pixels are in flight, the game waited for room, and never was more in
        // flight than the bound and the one command that passed it.
        const uint64_t textureBytes = (uint64_t)kSide * kSide * 4;
        EXPECT_GE(figures.peakBytesInFlight, textureBytes);
        EXPECT_GT(figures.bytesWaits - before.bytesWaits, 0u);
        EXPECT_LE(figures.peakBytesInFlight, kBytesInFlightBound + textureBytes);
    }
}

// Room grown for frames that no longer come is given back once frames of a while (two windows
// of 300 presents, as the device states) need far less: the shared buffers start over at their
// first sizes (1 MB of vertices, 256 KB of indices), the batches' own memory (without them) keeps
// a few quads' worth, the queue keeps a few thousand places and a few megabytes of copy room at
// most, and the small frames after still draw right. Each way of drawing, as each keeps its
// vertices elsewhere.
TEST(GlBatchDisplayTest, RoomGrownForLargeFramesIsGivenBackOnceFramesNeedFarLess) {
    for (Gathering gathering : {Gathering::On, Gathering::OnWithoutBuffers, Gathering::Off}) {
        SCOPED_TRACE(NameOf(gathering));
        BatchDevice opened(gathering);
        IDirect3DDevice8* device = opened.device;
        if (!device)
            return;
        // A frame many times the buffers' first size, with one draw of 60,000 vertices, and a
        // burst of commands besides.
        DrawCells(device, 4242);
        std::vector<TlVertex> many;
        for (int i = 0; i < 20000; ++i) {
            const float x = (float)(i % 200);
            many.push_back({x, 0, 0.5f, 1.0f, 0xFF808080, 0, 0});
            many.push_back({x + 8, 0, 0.5f, 1.0f, 0xFF808080, 0, 0});
            many.push_back({x, 8, 0.5f, 1.0f, 0xFF808080, 0, 0});
        }
        device->SetVertexShader(kTlFvf);
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 20000, many.data(), sizeof(TlVertex));
        for (int i = 0; i < 20000; ++i)
            device->SetRenderState(D3DRS_ALPHAREF, (DWORD)(i & 0xFF));
        ASSERT_FALSE(testdevice::ReadBackBuffer(device, kSize, kSize).empty());
        device->Present(nullptr, nullptr, nullptr, nullptr);
        d3d8::GlFigures grown;
        ASSERT_TRUE(d3d8::ReadGlFigures(&grown));
        if (gathering == Gathering::On)
            EXPECT_GT(grown.vertexBufferBytes, 4u << 20);
        else
            EXPECT_GT(grown.batchBytes, 1u << 20);

        DrawScreenColours(device);
        for (int frame = 0; frame < 2 * 300 + 8; ++frame) {
            const DWORD colour = 0xFF000000u | (DWORD)(frame * 37 & 0xFF) << 8 | 0x80u;
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            const float x = (float)(frame % 200);
            const TlVertex quad[4] = {{x, 16, 0.5f, 1.0f, colour, 0, 0},
                                      {x + 40, 16, 0.5f, 1.0f, colour, 0, 0},
                                      {x, 56, 0.5f, 1.0f, colour, 0, 0},
                                      {x + 40, 56, 0.5f, 1.0f, colour, 0, 0}};
            device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TlVertex));
            if (frame % 100 == 99) {
                const std::vector<DWORD> picture = testdevice::ReadBackBuffer(device, kSize, kSize);
                ASSERT_EQ(picture.size(), (size_t)kSize * kSize);
                int wrong = 0;
                for (UINT py = 0; py < kSize; ++py)
                    for (UINT px = 0; px < kSize; ++px) {
                        const bool inside = px >= x && px < x + 40 && py >= 16 && py < 56;
                        wrong += (picture[(size_t)py * kSize + px] | 0xFF000000u) != (inside ? colour : 0xFF000000u);
                    }
                EXPECT_EQ(wrong, 0) << "frame " << frame;
            }
            device->Present(nullptr, nullptr, nullptr, nullptr);
        }
        d3d8::GlFigures after;
        ASSERT_TRUE(d3d8::ReadGlFigures(&after));
        EXPECT_EQ(after.vertexBufferBytes, gathering == Gathering::On ? 1u << 20 : 0u);
        EXPECT_EQ(after.indexBufferBytes, gathering == Gathering::On ? 256u << 10 : 0u);
        EXPECT_LE(after.batchBytes, 1u << 20);
        EXPECT_LE(after.queuePlaces, 2u * 1024u);
        EXPECT_LE(after.queueCopyBytes, 2u * (2u << 20));
    }
}

// Room is kept while frames need it: frames of several times the shared buffers' first sizes
// (two indexed grids, 1.6 MB of vertices and 768 KB of indices a frame, most of each off the
// target so that drawing them is quick), drawn across two windows of 300 presents, keep the
// storages they grew to; the buffers go round them, no new one is made, and the frames draw
// right.
TEST(GlBatchDisplayTest, RoomIsKeptAcrossTheGiveBackWindowsWhileFramesNeedIt) {
    BatchDevice opened(Gathering::On);
    IDirect3DDevice8* device = opened.device;
    if (!device)
        return;
    DrawScreenColours(device);
    // A grid of 128 x 128 cells each frame for each half of the target, one colour each: its
    // first row of cells covers the half, the rest lie above the target.
    constexpr int kCells = 128;
    std::vector<TlVertex> grid;
    std::vector<WORD> indices;
    for (int y = 0; y <= kCells; ++y)
        for (int x = 0; x <= kCells; ++x)
            grid.push_back({(float)x * (kSize / 2) / kCells, y == 0 ? (float)kSize : -(float)y, 0.5f, 1.0f, 0, 0, 0});
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x) {
            const WORD a = (WORD)(y * (kCells + 1) + x), b = (WORD)(a + 1), c = (WORD)(a + kCells + 1), e = (WORD)(c + 1);
            for (WORD i : {a, b, c, b, e, c})
                indices.push_back(i);
        }
    std::vector<TlVertex> halves[2] = {grid, grid};
    for (TlVertex& p : halves[1])
        p.x += kSize / 2;
    auto colourOf = [](int frame, int half) {
        return 0xFF000000u | (DWORD)((frame * 7 + half * 100) & 0xFF) << 16 | (DWORD)((frame * 3) & 0xFF) << 8 | 0x40u;
    };
    d3d8::GlFigures settled, after;
    for (int frame = 0; frame < 2 * 300 + 8; ++frame) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        for (int half = 0; half < 2; ++half) {
            std::vector<TlVertex>& v = halves[half];
            // The rows of the cells on the target take the frame's colour.
            for (int i = 0; i < 2 * (kCells + 1); ++i)
                v[i].color = colourOf(frame, half);
            device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, (UINT)v.size(), (UINT)indices.size() / 3,
                                           indices.data(), D3DFMT_INDEX16, v.data(), sizeof(TlVertex));
        }
        if (frame % 100 == 99) {
            const std::vector<DWORD> picture = testdevice::ReadBackBuffer(device, kSize, kSize);
            ASSERT_EQ(picture.size(), (size_t)kSize * kSize);
            int wrong = 0;
            for (UINT y = 0; y < kSize; ++y)
                for (UINT x = 0; x < kSize; ++x)
                    wrong += (picture[(size_t)y * kSize + x] | 0xFF000000u) != colourOf(frame, x >= kSize / 2);
            EXPECT_EQ(wrong, 0) << "frame " << frame;
        }
        device->Present(nullptr, nullptr, nullptr, nullptr);
        // The first frames grow the buffers; the rest are alike.
        if (frame == 3)
            ASSERT_TRUE(d3d8::ReadGlFigures(&settled));
    }
    ASSERT_TRUE(d3d8::ReadGlFigures(&after));
    std::printf("[ kept ] buffers of %llu and %llu bytes, %llu new storages and %llu laps after they settled\n",
                (unsigned long long)after.vertexBufferBytes, (unsigned long long)after.indexBufferBytes,
                (unsigned long long)(after.bufferStorages - settled.bufferStorages),
                (unsigned long long)(after.bufferRewinds - settled.bufferRewinds));
    EXPECT_GT(settled.vertexBufferBytes, 1u << 20);
    EXPECT_GT(settled.indexBufferBytes, 256u << 10);
    EXPECT_EQ(after.vertexBufferBytes, settled.vertexBufferBytes);
    EXPECT_EQ(after.indexBufferBytes, settled.indexBufferBytes);
    EXPECT_EQ(after.bufferStorages, settled.bufferStorages);
    EXPECT_GT(after.bufferRewinds, settled.bufferRewinds);
}

// The queue's places are given back in both its lists, however the frames fall between them.
// A burst of draws, each its own GL draw, grows both lists to the most the queue holds; then
// each frame of a few hundred commands is taken by the render thread at its present, and a read
// of the figures after it is a second swap, as the render thread woken half way through a frame
// is in play: the present always finds the same list. After two windows of such frames each
// list keeps at most its thousand places.
TEST(GlBatchDisplayTest, TheQueuesRoomIsGivenBackInBothListsWithTwoSwapsAFrame) {
    BatchDevice opened(Gathering::On);
    IDirect3DDevice8* device = opened.device;
    if (!device)
        return;
    DrawScreenColours(device);
    auto quad = [device](float x, float y, float side, DWORD colour) {
        const TlVertex v[4] = {{x, y, 0.5f, 1.0f, colour, 0, 0},
                               {x + side, y, 0.5f, 1.0f, colour, 0, 0},
                               {x, y + side, 0.5f, 1.0f, colour, 0, 0},
                               {x + side, y + side, 0.5f, 1.0f, colour, 0, 0}};
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TlVertex));
    };
    for (int frame = 0; frame < 3; ++frame) {
        for (int i = 0; i < 20000; ++i) {
            // A state outside the batches' key: every draw is drawn on its own.
            device->SetRenderState(D3DRS_DITHERENABLE, (DWORD)(i & 1));
            quad((float)(i % 200), 16, 4, 0xFF808080);
        }
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    d3d8::GlFigures figures;
    ASSERT_TRUE(d3d8::ReadGlFigures(&figures));
    std::printf("[ places ] %llu after the burst\n", (unsigned long long)figures.queuePlaces);

    const DWORD colour = 0xFF20C040;
    for (int frame = 0; frame < 2 * 300 + 8; ++frame) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        for (int i = 0; i < 200; ++i)
            device->SetRenderState(D3DRS_ALPHAREF, (DWORD)((frame + i) & 0xFF));
        quad((float)(frame % 200), 16, 40, colour);
        device->Present(nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(d3d8::ReadGlFigures(&figures));
    }
    const std::vector<DWORD> picture = testdevice::ReadBackBuffer(device, kSize, kSize);
    ASSERT_TRUE(d3d8::ReadGlFigures(&figures));
    std::printf("[ places ] %llu at the end\n", (unsigned long long)figures.queuePlaces);
    EXPECT_LE(figures.queuePlaces, 2u * 1024u);
    ASSERT_EQ(picture.size(), (size_t)kSize * kSize);
    const float x = (float)((2 * 300 + 7) % 200);
    int wrong = 0;
    for (UINT py = 0; py < kSize; ++py)
        for (UINT px = 0; px < kSize; ++px) {
            const bool inside = px >= x && px < x + 40 && py >= 16 && py < 56;
            wrong += (picture[(size_t)py * kSize + px] | 0xFF000000u) != (inside ? colour : 0xFF000000u);
        }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
