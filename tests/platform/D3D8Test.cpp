// The Direct3D 8 and utility layer on the recording back end: the math against hand-computed
// values, texture memory and mip chains, DXT storage, the command stream, the failures that can
// be set on purpose, and BMP pictures.
#include <gtest/gtest.h>

#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/d3d8/Formats.h"
#include "platform/d3d8/Objects.h"
#include "platform/d3d8/Recorder.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestEnv.h"

namespace {

// Tolerance for the float comparisons of the math tests; the projection round trip passes a looser
// one of its own.
const float kEps = 1e-4f;

// Compares all 16 elements in row-major order from _11; the message names an element by row and
// column, so i = 6 prints "23" (6 / 4 + 1 = 2, 6 % 4 + 1 = 3).
void ExpectMatrixNear(const D3DXMATRIX& actual, const float (&expected)[16], float eps = kEps) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR((&actual._11)[i], expected[i], eps) << "element " << i / 4 + 1 << i % 4 + 1;
}

void ExpectVecNear(const D3DXVECTOR3& v, float x, float y, float z, float eps = kEps) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

// Environment for one test: the record back end and the given failure tokens; restored after.
class DeviceEnv {
public:
    // Saves both variables before changing them, then selects the recording back end and either
    // sets the failure tokens or removes the variable, so a device made without tokens never
    // inherits them from the environment or an earlier test.
    explicit DeviceEnv(const char* fail = nullptr) {
        Save("BRIGHTMEADOW_DEVICE", &m_device, &m_hadDevice);
        Save("BRIGHTMEADOW_DEVICE_FAIL", &m_fail, &m_hadFail);
        setenv("BRIGHTMEADOW_DEVICE", "record", 1);
        if (fail)
            setenv("BRIGHTMEADOW_DEVICE_FAIL", fail, 1);
        else
            unsetenv("BRIGHTMEADOW_DEVICE_FAIL");
    }
    // Puts back exactly what Save found: the old value if the variable existed, otherwise it
    // removes the variable.
    ~DeviceEnv() {
        Restore("BRIGHTMEADOW_DEVICE", m_device, m_hadDevice);
        Restore("BRIGHTMEADOW_DEVICE_FAIL", m_fail, m_hadFail);
    }

private:
    // Presence is kept apart from the value, so a variable that was set to nothing is restored as
    // set rather than removed.
    static void Save(const char* name, std::string* value, bool* had) {
        const char* v = std::getenv(name);
        *had = v != nullptr;
        if (v)
            *value = v;
    }
    static void Restore(const char* name, const std::string& value, bool had) {
        if (had)
            setenv(name, value.c_str(), 1);
        else
            unsetenv(name);
    }
    std::string m_device, m_fail;
    bool m_hadDevice = false, m_hadFail = false;
};

// Windowed parameters use the copy swap effect and full screen the flip one; both ask for a 16-bit
// auto depth buffer. The default 64 by 32 size is the render target size the clear checks read
// back.
D3DPRESENT_PARAMETERS PresentParams(BOOL windowed, D3DFORMAT format, UINT width = 64, UINT height = 32) {
    D3DPRESENT_PARAMETERS pp = {};
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = format;
    pp.BackBufferCount = 1;
    pp.SwapEffect = windowed ? D3DSWAPEFFECT_COPY : D3DSWAPEFFECT_FLIP;
    pp.Windowed = windowed;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    return pp;
}

// A Direct3D object and a recording device, released at the end.
class RecordDevice {
public:
    // m_env is constructed before the body runs, so the environment is already set when
    // Direct3DCreate8 and CreateDevice read it; members are destroyed after the destructor body,
    // so the device is released before m_env restores the environment.
    explicit RecordDevice(const char* fail = nullptr, D3DFORMAT format = D3DFMT_X8R8G8B8, BOOL windowed = TRUE)
        : m_env(fail) {
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        // If the Direct3D object cannot be made, device stays null and created keeps E_FAIL, which
        // the tests assert against.
        if (!d3d)
            return;
        D3DPRESENT_PARAMETERS pp = PresentParams(windowed, format);
        created = d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device);
        // Clears the stream so a test sees only the commands it caused; because every RecordDevice
        // does this, creating a second device also drops what the first had recorded.
        d3d8::ClearRecording();
    }
    ~RecordDevice() {
        if (device) {
            // The device must come back with no references left, so every object taken from it,
            // such as a surface from GetRenderTarget or a texture from GetTexture, has to be
            // released first.
            EXPECT_EQ(device->Release(), 0u);
        }
        if (d3d)
            d3d->Release();
    }
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    HRESULT created = E_FAIL;

private:
    DeviceEnv m_env;
};

// ---------------------------------------------------------------------------------------------
// Math.

TEST(D3DXMathTest, LookAtRHFromZUpEye) {
    // The game's world is Z-up: an eye 10 units down -y looking at the origin.
    D3DXVECTOR3 eye(0, -10, 0), at(0, 0, 0), up(0, 0, 1);
    D3DXMATRIX view;
    // With z = normalised eye - at = (0, -1, 0), x = up x z = (1, 0, 0) and y = z x x = (0, 0, 1);
    // these are the columns, and the last row is -x.eye, -y.eye, -z.eye = 0, 0, -10.
    D3DXMatrixLookAtRH(&view, &eye, &at, &up);
    const float expected[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, -10, 1};
    ExpectMatrixNear(view, expected);

    // A general eye: the eye goes to the origin and the target straight down -z.
    D3DXVECTOR3 eye2(3, -4, 12), at2(-1, 2, 0);
    D3DXMatrixLookAtRH(&view, &eye2, &at2, &up);
    D3DXVECTOR3 v;
    D3DXVec3TransformCoord(&v, &eye2, &view);
    ExpectVecNear(v, 0, 0, 0);
    D3DXVECTOR3 d = eye2 - at2;
    D3DXVec3TransformCoord(&v, &at2, &view);
    // The target lies |eye2 - at2| = |(4, -6, 12)| = 14 units in front of the eye, so it maps to
    // (0, 0, -14).
    ExpectVecNear(v, 0, 0, -D3DXVec3Length(&d));
    // World up stays in the upper half of the view.
    D3DXVECTOR3 above = at2 + D3DXVECTOR3(0, 0, 1);
    D3DXVec3TransformCoord(&v, &above, &view);
    EXPECT_GT(v.y, 0.0f);
}

TEST(D3DXMathTest, PerspectiveFovRHMapsNearAndFarToZeroAndOne) {
    D3DXMATRIX proj;
    // For a 90-degree field of view the y scale is cot(45°) = 1 and the x scale 1 / aspect = 0.5;
    // with near 1 and far 101, _33 = far / (near - far) = -1.01, _43 = near * far / (near - far) =
    // -1.01, and _34 = -1 makes w equal to -z.
    D3DXMatrixPerspectiveFovRH(&proj, D3DX_PI / 2, 2.0f, 1.0f, 101.0f);
    const float expected[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.01f, -1, 0, 0, -1.01f, 0};
    ExpectMatrixNear(proj, expected);
    // For view z = -2: z' = -1.01 * -2 - 1.01 = 1.01 and w = 2, so the depth is 0.505, which is
    // the written (101 / 100) * (1 - 1 / 2); the near plane gives 0 and the far plane 1.
    struct Case {
        float viewZ, depth;
    } cases[] = {{-1.0f, 0.0f}, {-101.0f, 1.0f}, {-2.0f, (101.0f / 100.0f) * (1.0f - 1.0f / 2.0f)}};
    for (const Case& c : cases) {
        D3DXVECTOR3 p(0, 0, c.viewZ), out;
        D3DXVec3TransformCoord(&out, &p, &proj);
        EXPECT_NEAR(out.z, c.depth, kEps) << "view z " << c.viewZ;
    }
    // The top edge of the field of view (45 degrees up) lands on y = 1.
    D3DXVECTOR3 edge(0, 5, -5), out;
    D3DXVec3TransformCoord(&out, &edge, &proj);
    // The point (0, 5, -5) has y' = 5 and w = 5, so y lands on 1.
    EXPECT_NEAR(out.y, 1.0f, kEps);
}

TEST(D3DXMathTest, InverseOfScaleThenTranslateAndSingular) {
    D3DXMATRIX s, t, m, inv;
    D3DXMatrixScaling(&s, 2, 4, 8);
    D3DXMatrixTranslation(&t, 1, 2, 3);
    D3DXMatrixMultiply(&m, &s, &t);  // v x S x T = (2x + 1, 4y + 2, 8z + 3)
    float det = 0;
    ASSERT_NE(D3DXMatrixInverse(&inv, &det, &m), nullptr);
    // The determinant is the product of the scales, 2 * 4 * 8 = 64.
    EXPECT_NEAR(det, 64.0f, kEps);
    // Undoing v x S x T gives x = (x' - 1) / 2 and likewise for y and z, so the translation row is
    // -1/2, -2/4 and -3/8.
    const float expected[16] = {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -0.5f, -0.5f, -0.375f, 1};
    ExpectMatrixNear(inv, expected);

    // A general matrix times its inverse is the identity.
    D3DXMATRIX r, g, back;
    D3DXVECTOR3 axis(1, 2, 3);
    D3DXMatrixRotationAxis(&r, &axis, 0.7f);
    D3DXMatrixMultiply(&g, &r, &m);
    // The determinant pointer may be null when only the inverse is wanted.
    ASSERT_NE(D3DXMatrixInverse(&inv, nullptr, &g), nullptr);
    D3DXMatrixMultiply(&back, &g, &inv);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ExpectMatrixNear(back, identity);

    // A singular matrix gives null and leaves the output alone.
    D3DXMATRIX flat;
    // A zero y scale makes the determinant 0.
    D3DXMatrixScaling(&flat, 1, 0, 1);
    D3DXMATRIX untouched = t;
    EXPECT_EQ(D3DXMatrixInverse(&untouched, nullptr, &flat), nullptr);
    // On failure the output matrix is not written: it still equals t.
    EXPECT_TRUE(untouched == t);
}

TEST(D3DXMathTest, RotationsTurnCounterClockwiseAndAgreeWithAxisRotation) {
    struct Case {
        const char* name;
        D3DXMATRIX* (*rotate)(D3DXMATRIX*, float);
        D3DXVECTOR3 axis, from, to;
    } cases[] = {
        {"x", D3DXMatrixRotationX, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"y", D3DXMatrixRotationY, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {"z", D3DXMatrixRotationZ, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXMATRIX m, a;
        // At a quarter turn each axis rotation takes from to to, counter-clockwise when looking
        // down the axis toward the origin: y to z about x, z to x about y, x to y about z.
        c.rotate(&m, D3DX_PI / 2);
        D3DXVECTOR3 out;
        D3DXVec3TransformCoord(&out, &c.from, &m);
        ExpectVecNear(out, c.to.x, c.to.y, c.to.z);
        // At 0.3 radians the rotation about a general axis along a coordinate axis must equal the
        // specific rotation element by element; m is reused for it.
        D3DXMatrixRotationAxis(&a, &c.axis, 0.3f);
        c.rotate(&m, 0.3f);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR((&a._11)[i], (&m._11)[i], kEps);
    }
    // Multiply applies the left matrix first: translate, then turn about z.
    D3DXMATRIX t, r, m;
    D3DXMatrixTranslation(&t, 1, 0, 0);
    D3DXMatrixRotationZ(&r, D3DX_PI / 2);
    // Matrices act on row vectors, so v x T x R translates first: the origin goes to (1, 0, 0),
    // and a quarter turn about z then takes it to (0, 1, 0).
    D3DXMatrixMultiply(&m, &t, &r);
    D3DXVECTOR3 origin(0, 0, 0), out;
    D3DXVec3TransformCoord(&out, &origin, &m);
    ExpectVecNear(out, 0, 1, 0);
    // Normals ignore the translation.
    D3DXVECTOR3 n(1, 0, 0);
    // TransformNormal uses only the upper 3 x 3 part, so (1, 0, 0) is turned but not moved.
    D3DXVec3TransformNormal(&out, &n, &m);
    ExpectVecNear(out, 0, 1, 0);
}

TEST(D3DXMathTest, ProjectAndUnprojectRoundTrip) {
    D3DVIEWPORT8 vp = {0, 0, 800, 600, 0.0f, 1.0f};
    D3DXMATRIX proj, view, world;
    D3DXMatrixPerspectiveFovRH(&proj, D3DX_PI / 4, 800.0f / 600.0f, 1.0f, 1000.0f);
    D3DXVECTOR3 eye(10, -50, 30), at(10, 0, 0), up(0, 0, 1);
    D3DXMatrixLookAtRH(&view, &eye, &at, &up);
    D3DXMatrixTranslation(&world, 2, 3, 1);

    // The target (in world space: at - world offset) lands on the viewport centre.
    D3DXVECTOR3 target(8, -3, -1), screen;
    // The world offset (2, 3, 1) takes the target (8, -3, -1) to (10, 0, 0), the point the view
    // looks at, so it projects onto the viewport centre (400, 300) with a depth strictly between 0
    // and 1.
    D3DXVec3Project(&screen, &target, &vp, &proj, &view, &world);
    EXPECT_NEAR(screen.x, 400.0f, 1e-2f);
    EXPECT_NEAR(screen.y, 300.0f, 1e-2f);
    EXPECT_GT(screen.z, 0.0f);
    EXPECT_LT(screen.z, 1.0f);

    const D3DXVECTOR3 points[] = {{0, 0, 0}, {12, 5, -3}, {-4, 20, 6}, {8, -3, -1}};
    for (const D3DXVECTOR3& p : points) {
        D3DXVECTOR3 s, back;
        D3DXVec3Project(&s, &p, &vp, &proj, &view, &world);
        // Unproject returns null when it cannot invert the combined matrices; the assertion stops
        // there before comparing points.
        ASSERT_NE(D3DXVec3Unproject(&back, &s, &vp, &proj, &view, &world), nullptr);
        ExpectVecNear(back, p.x, p.y, p.z, 2e-2f);
    }
    // A viewport offset moves the screen point by the offset.
    D3DVIEWPORT8 shifted = {100, 50, 800, 600, 0.0f, 1.0f};
    D3DXVECTOR3 s2;
    D3DXVec3Project(&s2, &target, &shifted, &proj, &view, &world);
    // The viewport's X and Y offsets add to the centre: 400 + 100 and 300 + 50.
    EXPECT_NEAR(s2.x, 500.0f, 1e-2f);
    EXPECT_NEAR(s2.y, 350.0f, 1e-2f);
}

TEST(D3DXMathTest, HermiteEndpointsAndMidpoint) {
    D3DXVECTOR2 p1(0, 0), t1(1, 0), p2(1, 1), t2(0, 1), out;
    D3DXVec2Hermite(&out, &p1, &t1, &p2, &t2, 0.0f);
    EXPECT_FLOAT_EQ(out.x, 0.0f);
    EXPECT_FLOAT_EQ(out.y, 0.0f);
    D3DXVec2Hermite(&out, &p1, &t1, &p2, &t2, 1.0f);
    EXPECT_FLOAT_EQ(out.x, 1.0f);
    EXPECT_FLOAT_EQ(out.y, 1.0f);
    // s = 0.5: basis 0.5, 0.125, 0.5, -0.125.
    D3DXVec2Hermite(&out, &p1, &t1, &p2, &t2, 0.5f);
    // With the basis 0.5, 0.125, 0.5 and -0.125 for p1, t1, p2 and t2: x = 0.125 * 1 + 0.5 * 1 =
    // 0.625 and y = 0.5 * 1 - 0.125 * 1 = 0.375.
    EXPECT_FLOAT_EQ(out.x, 0.625f);
    EXPECT_FLOAT_EQ(out.y, 0.375f);
    D3DXVECTOR3 q1(1, 2, 3), u1(0, 0, 0), q2(5, 6, 7), u2(0, 0, 0), o3;
    // With zero tangents, s = 1 gives exactly the second point.
    D3DXVec3Hermite(&o3, &q1, &u1, &q2, &u2, 1.0f);
    ExpectVecNear(o3, 5, 6, 7);
}

TEST(D3DXMathTest, PlanesFromPointsNormaliseAndDot) {
    D3DXVECTOR3 a(0, 0, 1), b(1, 0, 1), c(0, 1, 1);
    D3DXPLANE p;
    // The normal is (b - a) x (c - a) = (1, 0, 0) x (0, 1, 0) = (0, 0, 1) and d = -n.a = -1, so
    // the plane is z = 1.
    D3DXPlaneFromPoints(&p, &a, &b, &c);
    EXPECT_NEAR(p.a, 0, kEps);
    EXPECT_NEAR(p.b, 0, kEps);
    EXPECT_NEAR(p.c, 1, kEps);
    EXPECT_NEAR(p.d, -1, kEps);
    D3DXVECTOR3 above(5, 5, 3);
    // A point at z = 3 is 3 - 1 = 2 units on the normal's side.
    EXPECT_NEAR(D3DXPlaneDotCoord(&p, &above), 2.0f, kEps);
    // The other winding faces the other way.
    D3DXPlaneFromPoints(&p, &a, &c, &b);
    EXPECT_NEAR(D3DXPlaneDotCoord(&p, &above), -2.0f, kEps);

    D3DXPLANE raw(0, 3, 4, 10), n;
    // The length of (0, 3, 4) is 5, and d is divided by it too: 10 / 5 = 2.
    D3DXPlaneNormalize(&n, &raw);
    EXPECT_NEAR(n.a, 0, kEps);
    EXPECT_NEAR(n.b, 0.6f, kEps);
    EXPECT_NEAR(n.c, 0.8f, kEps);
    EXPECT_NEAR(n.d, 2.0f, kEps);

    D3DXVECTOR3 zero(0, 0, 0), out;
    // Normalising a zero vector gives the zero vector rather than a division by its length.
    D3DXVec3Normalize(&out, &zero);
    ExpectVecNear(out, 0, 0, 0);
    // A colour built from a DWORD converts back to the same DWORD.
    EXPECT_EQ((DWORD)D3DXCOLOR(0x80FF4000u), 0x80FF4000u);
}

// ---------------------------------------------------------------------------------------------
// Textures.

TEST(D3D8TextureTest, LockGivesSystemMemoryWithTheFormatsPitch) {
    RecordDevice rd;
    ASSERT_EQ(rd.created, D3D_OK);
    struct Case {
        D3DFORMAT format;
        UINT width, height;
        INT pitch;
    } cases[] = {
        {D3DFMT_A8R8G8B8, 10, 4, 40}, {D3DFMT_X8R8G8B8, 3, 4, 12},  {D3DFMT_R5G6B5, 7, 2, 14},
        {D3DFMT_X1R5G5B5, 7, 2, 14},  {D3DFMT_A1R5G5B5, 16, 2, 32}, {D3DFMT_A4R4G4B4, 5, 5, 10},
        {D3DFMT_DXT1, 16, 8, 32},     {D3DFMT_DXT4, 16, 8, 64},     {D3DFMT_DXT1, 2, 2, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " width " << c.width);
        IDirect3DTexture8* t = nullptr;
        // One level in the managed pool for each case.
        ASSERT_EQ(rd.device->CreateTexture(c.width, c.height, 1, 0, c.format, D3DPOOL_MANAGED, &t), D3D_OK);
        D3DLOCKED_RECT lr;
        ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
        // Plain formats have a pitch of width times bytes per texel (10 * 4 = 40, 7 * 2 = 14); a
        // DXT pitch is one row of 4 x 4 blocks, 8 bytes a block for DXT1 and 16 for DXT4, so 16
        // texels wide is 4 blocks, 32 or 64 bytes, and a width of 2 still takes one whole block, 8
        // bytes.
        EXPECT_EQ(lr.Pitch, c.pitch);
        ASSERT_NE(lr.pBits, nullptr);
        // The whole level is writable (ASan would object otherwise).
        UINT rows = (c.format == D3DFMT_DXT1 || c.format == D3DFMT_DXT4) ? (c.height + 3) / 4 : c.height;
        // DXT levels have one row of blocks per four texel rows, rounded up, so 8 texel rows are 2
        // block rows; the whole level is then pitch times those rows.
        std::memset(lr.pBits, 0x5A, (size_t)lr.Pitch * rows);
        // A locked level cannot be locked again, and unlocking a level that is not locked fails.
        EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL);  // already locked
        EXPECT_EQ(t->UnlockRect(0), D3D_OK);
        EXPECT_EQ(t->UnlockRect(0), D3DERR_INVALIDCALL);
        D3DSURFACE_DESC desc;
        ASSERT_EQ(t->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Format, c.format);
        EXPECT_EQ(desc.Width, c.width);
        EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
        t->Release();
    }

    // A rectangle lock points into the level at the rectangle's corner.
    IDirect3DTexture8* t = nullptr;
    ASSERT_EQ(rd.device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &t), D3D_OK);
    D3DLOCKED_RECT whole, part;
    // The whole-level lock is taken only to learn the level's address and is released before the
    // rectangle lock.
    ASSERT_EQ(t->LockRect(0, &whole, nullptr, D3DLOCK_READONLY), D3D_OK);
    t->UnlockRect(0);
    RECT r = {2, 3, 5, 7};
    ASSERT_EQ(t->LockRect(0, &part, &r, 0), D3D_OK);
    // With a pitch of 8 * 4 = 32 bytes, the corner (2, 3) is 3 * 32 + 2 * 4 = 104 bytes into the
    // level.
    EXPECT_EQ(static_cast<BYTE*>(part.pBits), static_cast<BYTE*>(whole.pBits) + 3 * 32 + 2 * 4);
    t->UnlockRect(0);
    RECT outside = {6, 0, 9, 1};
    // The right edge 9 lies past the width of 8, so the lock is refused.
    EXPECT_EQ(t->LockRect(0, &part, &outside, 0), D3DERR_INVALIDCALL);
    t->Release();
}

TEST(D3D8TextureTest, MipChainLevelSizes) {
    RecordDevice rd;
    ASSERT_EQ(rd.created, D3D_OK);
    IDirect3DTexture8* t = nullptr;
    // Zero levels asks for the whole chain: each level halves width and height, never below 1,
    // down to 1 x 1, which for 256 x 64 is 9 levels.
    ASSERT_EQ(rd.device->CreateTexture(256, 64, 0, 0, D3DFMT_A1R5G5B5, D3DPOOL_MANAGED, &t), D3D_OK);
    const UINT sizes[][2] = {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}};
    ASSERT_EQ(t->GetLevelCount(), 9u);
    for (DWORD i = 0; i < 9; ++i) {
        D3DSURFACE_DESC desc;
        ASSERT_EQ(t->GetLevelDesc(i, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, sizes[i][0]) << "level " << i;
        EXPECT_EQ(desc.Height, sizes[i][1]) << "level " << i;
        D3DLOCKED_RECT lr;
        ASSERT_EQ(t->LockRect(i, &lr, nullptr, 0), D3D_OK);
        // A1R5G5B5 has 2 bytes a texel, so each level's pitch is its own width times 2.
        EXPECT_EQ(lr.Pitch, (INT)sizes[i][0] * 2);
        t->UnlockRect(i);
    }
    D3DSURFACE_DESC desc;
    // Level 9 is one past the last level.
    EXPECT_EQ(t->GetLevelDesc(9, &desc), D3DERR_INVALIDCALL);
    t->Release();

    // D3DX_DEFAULT levels make the full chain too; more levels than the chain holds are refused.
    ASSERT_EQ(D3DXCreateTexture(rd.device, 512, 512, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t), D3D_OK);
    // 512 halves down to 1 in 9 steps, so the chain has 10 levels.
    EXPECT_EQ(t->GetLevelCount(), 10u);
    t->Release();
    // A 4 x 4 chain holds only 4, 2 and 1, three levels, so asking for 4 is refused; a zero width
    // is refused as well.
    EXPECT_EQ(rd.device->CreateTexture(4, 4, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3DERR_INVALIDCALL);
    EXPECT_EQ(rd.device->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3DERR_INVALIDCALL);
}

// Reads level 0 of a texture through a copy into an A8R8G8B8 texture.
std::vector<DWORD> ReadBack(IDirect3DDevice8* device, IDirect3DTexture8* t, UINT w, UINT h) {
    // ReadBack converts level 0 without filtering into a new system memory A8R8G8B8 texture and
    // returns its texels top row first, w per row, stepping rows by the pitch; it returns an empty
    // vector if that texture cannot be made or locked, which callers catch by asserting the size.
    IDirect3DTexture8* plain = nullptr;
    std::vector<DWORD> out;
    if (FAILED(device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &plain)))
        return out;
    IDirect3DSurface8 *from = nullptr, *to = nullptr;
    t->GetSurfaceLevel(0, &from);
    plain->GetSurfaceLevel(0, &to);
    EXPECT_EQ(D3DXLoadSurfaceFromSurface(to, nullptr, nullptr, from, nullptr, nullptr, D3DX_FILTER_NONE, 0), D3D_OK);
    from->Release();
    to->Release();
    D3DLOCKED_RECT lr;
    if (SUCCEEDED(plain->LockRect(0, &lr, nullptr, D3DLOCK_READONLY))) {
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x)
                out.push_back(reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch)[x]);
        plain->UnlockRect(0);
    }
    plain->Release();
    return out;
}

// Copies between A8R8G8B8 and each plain format, into and out of a rectangle that starts inside
// a row: every texel of the rectangle is the format's coding of its own source texel (the rows
// are converted as runs, the oracle texel by texel), and the texels beside it are not touched.
TEST(D3D8TextureTest, ConversionOfEachPlainFormatKeepsEveryTexelOfTheRectangle) {
    RecordDevice rd;
    ASSERT_EQ(rd.created, D3D_OK);
    // The rectangle part covers x 2 to 7 and y 1 to 2, six texels in each of two rows, starting
    // two texels into row 1.
    const UINT w = 9, h = 3;
    const RECT part = {2, 1, 8, 3};
    // For R5G6B5, 0x80FF4020 keeps red 0xFF >> 3 = 31, green 0x40 >> 2 = 16 and blue 0x20 >> 3 =
    // 4, the word 0xFA04 stored low byte first as 04 FA; reading widens each channel by repeating
    // its top bits, 31 to 0xFF, 16 to 0x41 and 4 to 0x21, with alpha 0xFF as the format has none.
    // unit is the bytes per texel.
    struct Case {
        D3DFORMAT format;
        UINT unit;
        BYTE first[4];  // the coding of 0x80FF4020
        DWORD back;     // and that read back
    } cases[] = {
        {D3DFMT_A8R8G8B8, 4, {0x20, 0x40, 0xFF, 0x80}, 0x80FF4020u},
        {D3DFMT_X8R8G8B8, 4, {0x20, 0x40, 0xFF, 0x80}, 0xFFFF4020u},
        {D3DFMT_R8G8B8, 3, {0x20, 0x40, 0xFF}, 0xFFFF4020u},
        {D3DFMT_R5G6B5, 2, {0x04, 0xFA}, 0xFFFF4121u},
        {D3DFMT_X1R5G5B5, 2, {0x04, 0xFD}, 0xFFFF4221u},
        {D3DFMT_A1R5G5B5, 2, {0x04, 0xFD}, 0xFFFF4221u},
        {D3DFMT_A4R4G4B4, 2, {0x42, 0x8F}, 0x88FF4422u},
    };
    std::vector<DWORD> source(w * h);
    // Each texel differs from the next by 0x0713171B, wrapping, so every channel changes from
    // texel to texel.
    for (UINT i = 0; i < w * h; ++i)
        source[i] = 0x80FF4020u + i * 0x0713171Bu;
    const UINT firstIndex = (UINT)part.top * w + (UINT)part.left;
    // The rectangle's first texel, index 1 * 9 + 2 = 11, is set to the value whose coding the case
    // table lists.
    source[firstIndex] = 0x80FF4020u;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        IDirect3DTexture8 *plain = nullptr, *coded = nullptr;
        ASSERT_EQ(rd.device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &plain), D3D_OK);
        ASSERT_EQ(rd.device->CreateTexture(w, h, 1, 0, c.format, D3DPOOL_MANAGED, &coded), D3D_OK);
        D3DLOCKED_RECT lr;
        ASSERT_EQ(plain->LockRect(0, &lr, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < h; ++y)
            std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, &source[y * w], w * 4);
        plain->UnlockRect(0);
        ASSERT_EQ(coded->LockRect(0, &lr, nullptr, 0), D3D_OK);
        // Fills the coded level with 0xA5 so any texel the copy must not touch still shows that
        // byte.
        std::memset(lr.pBits, 0xA5, (size_t)lr.Pitch * h);
        coded->UnlockRect(0);
        IDirect3DSurface8 *from = nullptr, *to = nullptr;
        plain->GetSurfaceLevel(0, &from);
        coded->GetSurfaceLevel(0, &to);
        // The same rectangle is given for destination and source, so each texel keeps its place.
        EXPECT_EQ(D3DXLoadSurfaceFromSurface(to, nullptr, &part, from, nullptr, &part, D3DX_FILTER_NONE, 0), D3D_OK);
        ASSERT_EQ(coded->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        const BYTE* bits = static_cast<const BYTE*>(lr.pBits);
        std::vector<BYTE> stored(bits, bits + (size_t)lr.Pitch * h);
        const UINT pitch = (UINT)lr.Pitch;
        coded->UnlockRect(0);
        EXPECT_EQ(std::memcmp(&stored[(size_t)part.top * pitch + (size_t)part.left * c.unit], c.first, c.unit), 0);
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x) {
                // The rectangle's bottom is row 3, the level's height, so y >= top is the only row
                // test needed.
                const bool inside = x >= (UINT)part.left && x < (UINT)part.right && y >= (UINT)part.top;
                BYTE expected[4];
                // The oracle codes each source texel alone with WritePixel; the copy's runs must
                // match it byte for byte.
                if (inside)
                    d3d8::WritePixel(c.format, expected, source[y * w + x]);
                else
                    std::memset(expected, 0xA5, sizeof expected);
                EXPECT_EQ(std::memcmp(&stored[(size_t)y * pitch + (size_t)x * c.unit], expected, c.unit), 0)
                    << "texel " << x << "," << y;
            }
        // And back: the rectangle read out of the coded level, into another place of a clear one.
        IDirect3DTexture8* again = nullptr;
        ASSERT_EQ(rd.device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &again), D3D_OK);
        IDirect3DSurface8* into = nullptr;
        again->GetSurfaceLevel(0, &into);
        // moved has the same 6 x 2 size as part, so destination texel (x, y) comes from coded
        // texel (x + 2, y + 1); texels outside it stay 0 from creation.
        const RECT moved = {0, 0, 6, 2};
        EXPECT_EQ(D3DXLoadSurfaceFromSurface(into, nullptr, &moved, to, nullptr, &part, D3DX_FILTER_NONE, 0), D3D_OK);
        ASSERT_EQ(again->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x) {
                const DWORD got = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch)[x];
                // Inside the moved rectangle the texel must be ReadPixel's decoding of the stored
                // bytes it came from; outside it must still be 0.
                DWORD expected = 0;
                if (x < 6 && y < 2)
                    expected = d3d8::ReadPixel(c.format, &stored[(size_t)(y + 1) * pitch + (size_t)(x + 2) * c.unit]);
                EXPECT_EQ(got, expected) << "texel " << x << "," << y;
            }
        // Texel (0, 0) is the rectangle's first texel read back, so it equals the case's back
        // value.
        EXPECT_EQ(reinterpret_cast<const DWORD*>(lr.pBits)[0], c.back);
        again->UnlockRect(0);
        into->Release();
        again->Release();
        from->Release();
        to->Release();
        plain->Release();
        coded->Release();
    }
}

TEST(D3D8TextureTest, DxtConversionKeepsAlphaRulesAndBlockLocks) {
    RecordDevice rd;
    ASSERT_EQ(rd.created, D3D_OK);
    IDirect3DTexture8 *src = nullptr, *dxt1 = nullptr, *dxt4 = nullptr;
    ASSERT_EQ(rd.device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &src), D3D_OK);
    const DWORD texels[4] = {0xFFFF0000u, 0xC800FF00u, 0x800000FFu, 0x7FFFFFFFu};  // alpha 255, 200, 128, 127
    D3DLOCKED_RECT lr;
    ASSERT_EQ(src->LockRect(0, &lr, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x)
            reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch)[x] = texels[y];
    src->UnlockRect(0);
    // Zero levels gives the whole chain of 4, 2 and 1, though only level 0 is written here.
    ASSERT_EQ(rd.device->CreateTexture(4, 4, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &dxt1), D3D_OK);
    ASSERT_EQ(rd.device->CreateTexture(4, 4, 0, 0, D3DFMT_DXT4, D3DPOOL_MANAGED, &dxt4), D3D_OK);
    for (IDirect3DTexture8* t : {dxt1, dxt4}) {
        IDirect3DSurface8 *from = nullptr, *to = nullptr;
        src->GetSurfaceLevel(0, &from);
        t->GetSurfaceLevel(0, &to);
        // The triangle filter is accepted for a copy with no change of size.
        EXPECT_EQ(D3DXLoadSurfaceFromSurface(to, nullptr, nullptr, from, nullptr, nullptr, D3DX_FILTER_TRIANGLE, 0),
                  D3D_OK);
        from->Release();
        to->Release();
    }
    // DXT1: one bit of alpha from 128 up, transparent texels black.
    std::vector<DWORD> back1 = ReadBack(rd.device, dxt1, 4, 4);
    ASSERT_EQ(back1.size(), 16u);
    // The first texel of each row: alpha 255, 200 and 128 come back opaque with alpha 0xFF, and
    // the row of alpha 127 comes back as 0, transparent black.
    const DWORD expected1[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0};
    for (UINT y = 0; y < 4; ++y)
        EXPECT_EQ(back1[y * 4], expected1[y]) << "row " << y;
    // DXT4: kept premultiplied (what the back end is given), read back as the colours given.
    std::vector<DWORD> back4 = ReadBack(rd.device, dxt4, 4, 4);
    ASSERT_EQ(back4.size(), 16u);
    EXPECT_EQ(back4[0], 0xFFFF0000u);
    EXPECT_EQ(back4[4] >> 24, 200u);
    // The green of the alpha 200 row has gone through premultiplying and back, so it may be off by
    // 2.
    EXPECT_NEAR((int)((back4[4] >> 8) & 255), 255, 2);
    EXPECT_EQ(back4[12] >> 24, 127u);
    d3d8::ClearRecording();
    // Binding the texture with a vertex format set makes the device send its level to the back
    // end, recorded as one upload.
    rd.device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    rd.device->SetTexture(0, dxt4);
    auto uploads = d3d8::RecordedCommands(d3d8::CommandType::UploadTextureLevel);
    ASSERT_EQ(uploads.size(), 1u);
    // The DXT4 level is sent as A8R8G8B8 texels.
    EXPECT_EQ(uploads[0].format, D3DFMT_A8R8G8B8);
    DWORD stored;
    std::memcpy(&stored, uploads[0].pixels->data() + 4 * 4, 4);  // row 1: alpha 200 green
    // Row 1 starts 4 texels of 4 bytes in; its full green at alpha 200 premultiplies to 255 * 200
    // / 255 = 200, giving 0xC800C800.
    EXPECT_EQ(stored, 0xC800C800u);

    // A lock of a DXT level shows blocks; a block written there is what the level then holds.
    ASSERT_EQ(dxt1->LockRect(0, &lr, nullptr, 0), D3D_OK);
    // A DXT1 level 4 texels wide is one block, 8 bytes, across.
    EXPECT_EQ(lr.Pitch, 8);
    const BYTE solidBlue[8] = {0x1F, 0x00, 0x00, 0x00, 0, 0, 0, 0};  // c0 = blue, c1 = black, all index 0
    // Writing the whole block through the lock replaces the level's picture once it is unlocked.
    std::memcpy(lr.pBits, solidBlue, 8);
    ASSERT_EQ(dxt1->UnlockRect(0), D3D_OK);
    back1 = ReadBack(rd.device, dxt1, 4, 4);
    // Every texel uses index 0, so each one reads back as opaque blue.
    for (DWORD v : back1)
        EXPECT_EQ(v, 0xFF0000FFu);
    // And a read-only lock of it codes the picture back into the same block.
    ASSERT_EQ(dxt1->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    // The first two bytes are c0 = 0x001F stored low byte first.
    EXPECT_EQ(std::memcmp(lr.pBits, "\x1F\x00", 2), 0);
    dxt1->UnlockRect(0);

    src->Release();
    dxt1->Release();
    dxt4->Release();
}

// ---------------------------------------------------------------------------------------------
// The command stream.

struct Vertex {
    // 28 bytes: position and rhw, a colour and one pair of texture coordinates, the layout of
    // D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1.
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};

TEST(D3D8RecorderTest, RecordsStatesDrawsAndTextureUploadsInOrder) {
    RecordDevice rd;
    ASSERT_EQ(rd.created, D3D_OK);
    IDirect3DDevice8* dev = rd.device;
    DWORD value = 0;
    // Defaults the back end starts from too.
    dev->GetRenderState(D3DRS_ZENABLE, &value);
    // The getters answer from the device's own state, which starts at these defaults.
    EXPECT_EQ(value, (DWORD)D3DZB_TRUE);
    dev->GetTextureStageState(1, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, (DWORD)D3DTOP_DISABLE);

    IDirect3DTexture8* t = nullptr;
    ASSERT_EQ(dev->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
    // Writing through the lock marks level 0 as changed, so the next binding uploads it.
    static_cast<DWORD*>(lr.pBits)[0] = 0x12345678u;
    t->UnlockRect(0);

    float fogStart = 25.5f;
    DWORD fogBits;
    // Render states hold DWORDs, so the float's bits are copied into one.
    std::memcpy(&fogBits, &fogStart, 4);
    ASSERT_EQ(dev->SetRenderState(D3DRS_ZENABLE, D3DZB_USEW), D3D_OK);
    ASSERT_EQ(dev->SetRenderState(D3DRS_FOGSTART, fogBits), D3D_OK);
    ASSERT_EQ(dev->SetRenderState(D3DRS_FOGSTART, fogBits), D3D_OK);  // repeated sets are all recorded
    ASSERT_EQ(dev->SetTextureStageState(1, D3DTSS_MIPFILTER, D3DTEXF_LINEAR), D3D_OK);
    ASSERT_EQ(dev->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1), D3D_OK);
    // The texture reaches the back end only at its first binding: the expected order has its
    // CreateTexture, then its level's upload, then the Texture command, all after the vertex
    // shader command.
    ASSERT_EQ(dev->SetTexture(0, t), D3D_OK);
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
    Vertex quad[4] = {{10, 0, 0, 1, 0xFFFFFFFF, 1, 0}, {0, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                      {10, 10, 0, 1, 0x80FFFFFF, 1, 1}, {0, 10, 0, 1, 0x80FFFFFF, 0, 1}};
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    // Changing the caller's array after the draw leaves the recorded copy at x = 10.
    quad[0].x = 99;  // the command holds a copy
    // A change after the draw reaches the back end before the next draw.
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
    static_cast<DWORD*>(lr.pBits)[0] = 0xCAFEF00Du;
    t->UnlockRect(0);
    const WORD indices[3] = {0, 2, 1};
    // Indices 0, 2 and 1 with a vertex count of 4 stay inside the data.
    ASSERT_EQ(dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 1, indices, D3DFMT_INDEX16, quad,
                                          sizeof(Vertex)),
              D3D_OK);
    ASSERT_EQ(dev->EndScene(), D3D_OK);
    ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    using d3d8::CommandType;
    const CommandType expectedOrder[] = {
        CommandType::RenderState,   CommandType::RenderState,    CommandType::RenderState,
        CommandType::TextureStageState, CommandType::VertexShader, CommandType::CreateTexture,
        CommandType::UploadTextureLevel, CommandType::Texture,     CommandType::BeginScene,
        CommandType::DrawPrimitive, CommandType::UploadTextureLevel, CommandType::DrawIndexedPrimitive,
        CommandType::EndScene,      CommandType::Present,
    };
    std::vector<d3d8::Command> all = d3d8::RecordedCommands();
    ASSERT_EQ(all.size(), sizeof(expectedOrder) / sizeof(expectedOrder[0]));
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i].type, expectedOrder[i]) << "command " << i;

    EXPECT_EQ(all[0].state, (DWORD)D3DRS_ZENABLE);
    EXPECT_EQ(all[0].value, (DWORD)D3DZB_USEW);
    EXPECT_EQ(all[1].value, fogBits);
    EXPECT_EQ(all[3].stage, 1u);
    EXPECT_EQ(all[3].value, (DWORD)D3DTEXF_LINEAR);
    // 0x144 is D3DFVF_XYZRHW (0x004) | D3DFVF_DIFFUSE (0x040) | D3DFVF_TEX1 (0x100), the format
    // set by the vertex shader call; draws carry it in value too.
    EXPECT_EQ(all[4].value, 0x144u);
    // The Texture command names the back end texture that CreateTexture made.
    EXPECT_EQ(all[7].texture, all[5].texture);

    const d3d8::Command& draw = all[9];
    EXPECT_EQ(draw.primitive, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(draw.primitiveCount, 2u);
    EXPECT_EQ(draw.vertexCount, 4u);
    // The stride is sizeof(Vertex), 28, so the four vertices take 4 * 28 bytes.
    EXPECT_EQ(draw.stride, 28u);
    EXPECT_EQ(draw.value, 0x144u);
    ASSERT_EQ(draw.vertices.size(), 4u * 28u);
    Vertex first;
    std::memcpy(&first, draw.vertices.data(), sizeof(first));
    EXPECT_EQ(first.x, 10.0f);
    Vertex third;
    // The third vertex starts 2 * 28 bytes in.
    std::memcpy(&third, draw.vertices.data() + 2 * 28, sizeof(third));
    EXPECT_EQ(third.colour, 0x80FFFFFFu);

    DWORD firstTexel, secondTexel;
    // The first upload holds the texel written before the draws, the second the value written
    // between them.
    std::memcpy(&firstTexel, all[6].pixels->data(), 4);
    std::memcpy(&secondTexel, all[10].pixels->data(), 4);
    EXPECT_EQ(firstTexel, 0x12345678u);
    EXPECT_EQ(secondTexel, 0xCAFEF00Du);
    // 16-bit indices are recorded widened to UINT.
    EXPECT_EQ(all[11].indices, (std::vector<UINT>{0, 2, 1}));

    DWORD got;
    dev->GetRenderState(D3DRS_FOGSTART, &got);
    EXPECT_EQ(got, fogBits);
    IDirect3DBaseTexture8* bound = nullptr;
    // GetTexture adds a reference, released just after so the device can end with none.
    ASSERT_EQ(dev->GetTexture(0, &bound), D3D_OK);
    EXPECT_EQ(bound, static_cast<IDirect3DBaseTexture8*>(t));
    bound->Release();
    // Unbinding and then releasing the last reference records one ReleaseTexture for the texture's
    // back end id.
    dev->SetTexture(0, nullptr);
    t->Release();
    auto released = d3d8::RecordedCommands(CommandType::ReleaseTexture);
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].texture, all[5].texture);
}

TEST(D3D8RecorderTest, RefusesDrawsThatWouldReadOutsideTheirData) {
    RecordDevice rd;
    ASSERT_EQ(rd.created, D3D_OK);
    IDirect3DDevice8* dev = rd.device;
    // Until a vertex format is set a draw is refused.
    Vertex quad[4] = {};
    // No vertex format yet.
    EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, quad, sizeof(Vertex)), D3DERR_INVALIDCALL);
    dev->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    // Index 4 is past a vertex count of 4, whose valid indices are 0 to 3, and a stride of 24 is
    // smaller than the 28 bytes the format needs; refused draws record nothing, so only the first
    // case shows in the stream.
    struct Case {
        const char* name;
        WORD index;
        UINT stride;
        HRESULT result;
    } cases[] = {
        {"index inside", 3, 28, D3D_OK},
        {"index past the vertex count", 4, 28, D3DERR_INVALIDCALL},
        {"stride below the format", 3, 24, D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases) {
        const WORD indices[3] = {0, 1, c.index};
        EXPECT_EQ(dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 1, indices, D3DFMT_INDEX16, quad, c.stride),
                  c.result)
            << c.name;
    }
    EXPECT_EQ(d3d8::RecordedCommands(d3d8::CommandType::DrawIndexedPrimitive).size(), 1u);
    // EndScene with no scene begun, a second BeginScene inside a scene, and a Present inside a
    // scene are all refused.
    EXPECT_EQ(dev->EndScene(), D3DERR_INVALIDCALL);
    dev->BeginScene();
    EXPECT_EQ(dev->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);  // inside a scene
    dev->EndScene();
}

TEST(D3D8RecorderTest, ClearFillsTheRenderTargetAndCopiesConvertToItsFormat) {
    // Full screen with a 16-bit back buffer, as the start-up prefers.
    RecordDevice rd(nullptr, D3DFMT_R5G6B5, FALSE);
    ASSERT_EQ(rd.created, D3D_OK);
    IDirect3DDevice8* dev = rd.device;
    // Clears the whole target to black, then the 4 x 2 corner at the origin to red.
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0), D3D_OK);
    D3DRECT corner = {0, 0, 4, 2};
    ASSERT_EQ(dev->Clear(1, &corner, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0), D3D_OK);
    std::vector<DWORD> target;
    UINT w = 0, h = 0;
    // The recorded target reads as A8R8G8B8 values, 64 by 32 from PresentParams, even for a 16-bit
    // back buffer; index 4 is just right of the corner and 2 * 64 is the first texel of row 2,
    // just below it.
    ASSERT_TRUE(d3d8::RecordedRenderTarget(&target, &w, &h));
    EXPECT_EQ(w, 64u);
    EXPECT_EQ(h, 32u);
    EXPECT_EQ(target[0], 0xFFFF0000u);
    EXPECT_EQ(target[4], 0xFF000000u);
    EXPECT_EQ(target[2 * 64], 0xFF000000u);

    IDirect3DSurface8* rt = nullptr;
    ASSERT_EQ(dev->GetRenderTarget(&rt), D3D_OK);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(rt->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
    EXPECT_EQ(desc.Width, 64u);
    D3DLOCKED_RECT lr;
    // The render target cannot be locked, so its texels are reached by copying.
    EXPECT_EQ(rt->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3DERR_INVALIDCALL);  // not lockable

    // The capture's copy: into a texture of the back buffer's format, at an offset.
    IDirect3DTexture8* copy = nullptr;
    ASSERT_EQ(D3DXCreateTexture(dev, 16, 16, 1, 0, desc.Format, D3DPOOL_SYSTEMMEM, &copy), D3D_OK);
    IDirect3DSurface8* level = nullptr;
    copy->GetSurfaceLevel(0, &level);
    RECT src = {0, 0, 8, 4};
    POINT at = {3, 5};
    // The 8 x 4 source rectangle lands at (3, 5), covering x 3 to 10 and y 5 to 8 of the 16 x 16
    // texture; the red corner, x 0 to 3 and y 0 to 1, lands at x 3 to 6 and y 5 to 6.
    ASSERT_EQ(dev->CopyRects(rt, &src, 1, level, &at), D3D_OK);
    RECT tooBig = {0, 0, 64, 32};
    // 64 x 32 placed at (3, 5) cannot fit into 16 x 16.
    EXPECT_EQ(dev->CopyRects(rt, &tooBig, 1, level, &at), D3DERR_INVALIDCALL);  // does not fit
    ASSERT_EQ(copy->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    auto pixel = [&](UINT x, UINT y) {
        WORD v;
        std::memcpy(&v, static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * 2, 2);
        return v;
    };
    EXPECT_EQ(pixel(3, 5), 0xF800);   // red in 5-6-5
    // Texel (7, 6) comes from source texel (4, 1), just right of the corner.
    EXPECT_EQ(pixel(7, 6), 0x0000);   // black beside the red corner
    EXPECT_EQ(pixel(2, 5), 0x0000);   // outside the copy: untouched
    copy->UnlockRect(0);
    level->Release();
    copy->Release();
    rt->Release();
}

// The picture presented is the back buffer as it stood at the present, whether the clears
// before it covered the whole target or a part, and later clears change only the back buffer.
TEST(D3D8RecorderTest, PresentKeepsTheFrameWholeAndPartClearsMadeIt) {
    RecordDevice rd;
    ASSERT_EQ(rd.created, D3D_OK);
    IDirect3DDevice8* dev = rd.device;
    IDirect3DTexture8* grab = nullptr;
    ASSERT_EQ(D3DXCreateTexture(dev, 64, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &grab), D3D_OK);
    IDirect3DSurface8* level = nullptr;
    ASSERT_EQ(grab->GetSurfaceLevel(0, &level), D3D_OK);
    // Copies the front buffer, the picture of the last present, into grab and returns one texel of
    // it.
    auto front = [&](UINT x, UINT y) {
        EXPECT_EQ(dev->GetFrontBuffer(level), D3D_OK);
        D3DLOCKED_RECT lr;
        EXPECT_EQ(grab->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        DWORD v;
        std::memcpy(&v, static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * 4, 4);
        grab->UnlockRect(0);
        return v;
    };
    // Reads one texel of the recorded back buffer, or 0xDEAD when it cannot be read or the point
    // lies outside it, so a missing buffer fails the comparison.
    auto back = [](UINT x, UINT y) {
        std::vector<DWORD> target;
        UINT w = 0, h = 0;
        EXPECT_TRUE(d3d8::RecordedRenderTarget(&target, &w, &h));
        return target.size() == (size_t)w * h && x < w && y < h ? target[(size_t)y * w + x] : 0xDEADu;
    };
    const D3DRECT corner = {0, 0, 4, 2};
    const D3DRECT whole = {0, 0, 64, 32};
    const D3DRECT past = {-5, -5, 100, 100};  // cut to the whole target
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
    dev->Present(nullptr, nullptr, nullptr, nullptr);
    dev->Clear(1, &corner, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0);
    // The red corner was cleared after the first present, so the front buffer is still that
    // present's blue while the back buffer already holds the red.
    EXPECT_EQ(front(0, 0), 0xFF0000FFu);  // not presented yet
    EXPECT_EQ(back(0, 0), 0xFFFF0000u);
    EXPECT_EQ(back(4, 0), 0xFF0000FFu);
    dev->Present(nullptr, nullptr, nullptr, nullptr);
    dev->Clear(1, &whole, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
    // The second present took the red corner with the blue around it; the green clear after it
    // changed only the back buffer.
    EXPECT_EQ(front(3, 1), 0xFFFF0000u);
    EXPECT_EQ(front(4, 1), 0xFF0000FFu);
    EXPECT_EQ(front(63, 31), 0xFF0000FFu);
    EXPECT_EQ(back(3, 1), 0xFF00FF00u);
    const D3DRECT band = {0, 0, 64, 8};  // the whole width, not the whole height
    dev->Clear(1, &band, D3DCLEAR_TARGET, 0xFF444444u, 1.0f, 0);
    EXPECT_EQ(back(63, 7), 0xFF444444u);
    EXPECT_EQ(back(0, 8), 0xFF00FF00u);
    dev->Clear(1, &corner, D3DCLEAR_TARGET, 0xFF111111u, 1.0f, 0);
    // The rectangle past the target is clipped to the whole target, so it paints over the corner's
    // colour as well.
    dev->Clear(1, &past, D3DCLEAR_TARGET, 0xFF222222u, 1.0f, 0);
    EXPECT_EQ(back(0, 0), 0xFF222222u);
    EXPECT_EQ(back(63, 31), 0xFF222222u);
    // A viewport smaller than the target: a clear of it leaves the rest.
    D3DVIEWPORT8 vp = {8, 4, 16, 8, 0.0f, 1.0f};
    // The viewport covers x 8 to 23 and y 4 to 11; a clear with no rectangles clears only it, so
    // (7, 4) and (24, 11) just outside keep the earlier clear's colour.
    ASSERT_EQ(dev->SetViewport(&vp), D3D_OK);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF333333u, 1.0f, 0);
    dev->Present(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(front(8, 4), 0xFF333333u);
    EXPECT_EQ(front(23, 11), 0xFF333333u);
    EXPECT_EQ(front(7, 4), 0xFF222222u);
    EXPECT_EQ(front(24, 11), 0xFF222222u);
    level->Release();
    grab->Release();
}

// The store reuses its slots and the device its draw command: every recorded draw still holds
// exactly its own vertices and indices, and the other commands none, however the sizes of the
// draws before them in the same slots ran.
TEST(D3D8RecorderTest, ReusedSlotsHoldOnlyTheirOwnCommandsData) {
    RecordDevice rd;
    ASSERT_EQ(rd.created, D3D_OK);
    IDirect3DDevice8* dev = rd.device;
    dev->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    // Thirty vertices, each with its index in x and in the colour, so a copy from the wrong place
    // or of the wrong length shows.
    std::vector<Vertex> many(30);
    for (size_t i = 0; i < many.size(); ++i) many[i] = {(float)i, 1, 0, 1, 0xFF000000u | (DWORD)i, 0, 0};
    const WORD indices[6] = {0, 1, 2, 2, 1, 3};
    // Each round records a 30-vertex draw, a state on even rounds only, a 4-vertex indexed draw
    // from offset r and a 3-vertex strip from the same offset.
    auto round = [&](int r) {
        // Large, indexed, small, then a state, in turns that shift the store's slots.
        dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 10, many.data(), sizeof(Vertex));
        if (r % 2 == 0) dev->SetRenderState(D3DRS_ALPHAREF, (DWORD)r);
        dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX16, many.data() + r,
                                    sizeof(Vertex));
        dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 1, many.data() + r, sizeof(Vertex));
    };
    for (int r = 0; r < 3; ++r) round(r);
    // The first three rounds fill slots that the clear leaves for rounds 3 to 6 to reuse.
    d3d8::ClearRecording();
    for (int r = 3; r < 7; ++r) round(r);
    const std::vector<d3d8::Command> all = d3d8::RecordedCommands();
    // Four rounds of three draws, plus the states of rounds 4 and 6, give 14 commands.
    ASSERT_EQ(all.size(), 4u * 3u + 2u);
    size_t at = 0;
    for (int r = 3; r < 7; ++r) {
        SCOPED_TRACE(r);
        const d3d8::Command& big = all[at++];
        ASSERT_EQ(big.type, d3d8::CommandType::DrawPrimitive);
        ASSERT_EQ(big.vertices.size(), 30u * sizeof(Vertex));
        EXPECT_EQ(std::memcmp(big.vertices.data(), many.data(), big.vertices.size()), 0);
        EXPECT_TRUE(big.indices.empty());
        if (r % 2 == 0) {
            const d3d8::Command& state = all[at++];
            EXPECT_EQ(state.type, d3d8::CommandType::RenderState);
            EXPECT_EQ(state.value, (DWORD)r);
            EXPECT_TRUE(state.vertices.empty());
            EXPECT_TRUE(state.indices.empty());
        }
        const d3d8::Command& indexed = all[at++];
        ASSERT_EQ(indexed.type, d3d8::CommandType::DrawIndexedPrimitive);
        EXPECT_EQ(indexed.indices, (std::vector<UINT>{0, 1, 2, 2, 1, 3}));
        ASSERT_EQ(indexed.vertices.size(), 4u * sizeof(Vertex));
        EXPECT_EQ(std::memcmp(indexed.vertices.data(), many.data() + r, indexed.vertices.size()), 0);
        const d3d8::Command& small = all[at++];
        ASSERT_EQ(small.type, d3d8::CommandType::DrawPrimitive);
        EXPECT_EQ(small.primitive, D3DPT_TRIANGLESTRIP);
        // A plain draw in a slot an indexed draw used before still records minIndex 0 and no
        // indices.
        EXPECT_EQ(small.minIndex, 0u);
        EXPECT_TRUE(small.indices.empty());
        ASSERT_EQ(small.vertices.size(), 3u * sizeof(Vertex));
        EXPECT_EQ(std::memcmp(small.vertices.data(), many.data() + r, small.vertices.size()), 0);
    }
}

// The store keeps the newest 200,000 commands. Marks (draws whose first vertex holds their
// place in the stream) spread over a longer stream show exactly those inside it, in order, each
// with its own vertices; after a clear only what follows it shows.
TEST(D3D8RecorderTest, KeepsTheNewestCommandsInOrderOverItsBoundAndClears) {
    RecordDevice rd;
    ASSERT_EQ(rd.created, D3D_OK);
    IDirect3DDevice8* dev = rd.device;
    dev->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    d3d8::ClearRecording();
    // 212,345 commands are issued and the newest 200,000 kept, so the first kept is number 12,345.
    const DWORD kept = 200000, total = kept + 12345, firstKept = total - kept;
    // Besides every 997th command, marks sit just before the kept range, at its first command and
    // at the last, so both edges of the bound are checked.
    auto isMark = [&](DWORD i) { return i % 997 == 0 || i == firstKept - 1 || i == firstKept || i == total - 1; };
    std::vector<DWORD> expected;
    for (DWORD i = 0; i < total; ++i) {
        if (isMark(i)) {
            // The first vertex holds the command's number in x and in the colour's low bits; i
            // stays below 2^24, so the float holds it exactly.
            Vertex tri[3] = {{(float)i, 1, 0, 1, 0xFF000000u | i, 0, 0}, {0, 2, 0, 1, 0, 0, 0}, {3, 3, 0, 1, 0, 0, 0}};
            ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(Vertex)), D3D_OK);
            if (i >= firstKept)
                expected.push_back(i);
        } else {
            // Commands that are not marks are state sets that fill the stream between them.
            dev->SetRenderState(D3DRS_ALPHAREF, i & 0xFF);
        }
    }
    std::vector<DWORD> marks;
    for (const d3d8::Command& draw : d3d8::RecordedCommands(d3d8::CommandType::DrawPrimitive)) {
        ASSERT_EQ(draw.vertices.size(), 3 * sizeof(Vertex));
        Vertex first;
        std::memcpy(&first, draw.vertices.data(), sizeof first);
        // The colour must agree with x, so a draw holding another draw's vertices is caught.
        EXPECT_EQ(first.colour, 0xFF000000u | (DWORD)first.x);
        marks.push_back((DWORD)first.x);
    }
    EXPECT_EQ(marks, expected);

    d3d8::ClearRecording();
    // A zero matrix but for _41, enough to show the Transform command carries the matrix.
    D3DMATRIX world = {};
    world._41 = 7.0f;
    dev->SetTransform(D3DTS_WORLD, &world);
    const WORD indices[3] = {2, 0, 1};
    Vertex tri[3] = {{5, 0, 0, 1, 0, 0, 0}, {6, 0, 0, 1, 0, 0, 0}, {7, 0, 0, 1, 0, 0, 0}};
    dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, indices, D3DFMT_INDEX16, tri, sizeof(Vertex));
    const std::vector<d3d8::Command> after = d3d8::RecordedCommands();
    // After the clear only the transform and the indexed draw show.
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].type, d3d8::CommandType::Transform);
    EXPECT_EQ(after[0].matrix._41, 7.0f);
    EXPECT_EQ(after[1].indices, (std::vector<UINT>{2, 0, 1}));
    ASSERT_EQ(after[1].vertices.size(), sizeof tri);
    EXPECT_EQ(std::memcmp(after[1].vertices.data(), tri, sizeof tri), 0);
}

// Each kind of draw as the store keeps it: every field of its command and every byte of its
// vertices and indices, for vertex data of lengths round the store's ways of copying (under 16
// bytes, not a multiple of 16, a multiple of it, larger than a block of the store), 16- and
// 32-bit indices (one past 65,535) and a first index above zero. Then draws of many sizes in a
// row, between states, cross the store's blocks and chunks, before and after a clear, each
// holding only its own bytes.
TEST(D3D8RecorderTest, DrawsKeepEveryFieldAndByteTheyWereGiven) {
    RecordDevice rd;
    ASSERT_EQ(rd.created, D3D_OK);
    IDirect3DDevice8* dev = rd.device;
    // Bytes that differ from vertex to vertex; each draw starts at an odd place in them.
    std::vector<BYTE> source(65541 * 28 + 64);
    // The source holds 65,541 vertices of 28 bytes and 64 spare bytes, enough from any start
    // offset used, at most 2 * 6 + 1 = 13 bytes in.
    for (size_t i = 0; i < source.size(); ++i) source[i] = (BYTE)(i * 7 + i / 251 + 1);
    const DWORD rhw = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    struct Case {
        const char* name;
        DWORD fvf;
        UINT stride;
        D3DPRIMITIVETYPE primitive;
        UINT primitiveCount;
        D3DFORMAT indexFormat;  // D3DFMT_UNKNOWN: not indexed
        UINT minIndex, vertexCount;  // the indexed call's
        std::vector<UINT> indices;
        UINT recordedVertices;
    };
    // recordedVertices is what the command must hold: for a plain draw the primitive's own count
    // (1 point, 3 for a triangle, 2 * 2 for two lines, 3 + 2 for a fan of 3, 2 + 2 for a strip of
    // 2); for an indexed draw minIndex + vertexCount from the start of the data, 3 + 5 = 8.
    const Case cases[] = {
        {"one point of 12 bytes", D3DFVF_XYZ, 12, D3DPT_POINTLIST, 1, D3DFMT_UNKNOWN, 0, 0, {}, 1},
        {"a triangle of 84 bytes", rhw, 28, D3DPT_TRIANGLELIST, 1, D3DFMT_UNKNOWN, 0, 0, {}, 3},
        {"lines of 112 bytes", rhw, 28, D3DPT_LINELIST, 2, D3DFMT_UNKNOWN, 0, 0, {}, 4},
        {"a fan with a stride past its format", rhw, 33, D3DPT_TRIANGLEFAN, 3, D3DFMT_UNKNOWN, 0, 0, {}, 5},
        {"a strip of 144 bytes", D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1, 36,
         D3DPT_TRIANGLESTRIP, 2, D3DFMT_UNKNOWN, 0, 0, {}, 4},
        {"16-bit indices from index 3", D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2, 40, D3DPT_TRIANGLELIST, 2,
         D3DFMT_INDEX16, 3, 5, {3, 4, 5, 7, 6, 5}, 8},
        {"32-bit indices past 65,535, larger than a block and not a multiple of 8", rhw, 28, D3DPT_TRIANGLELIST, 1,
         D3DFMT_INDEX32, 0, 65541, {0, 65536, 65540}, 65541},
    };
    auto draw = [&](const Case& c, const BYTE* vertices) {
        dev->SetVertexShader(c.fvf);
        if (c.indexFormat == D3DFMT_UNKNOWN)
            return dev->DrawPrimitiveUP(c.primitive, c.primitiveCount, vertices, c.stride);
        // 16-bit cases pass WORD copies of the listed indices; 32-bit ones pass the UINT vector
        // itself.
        std::vector<WORD> narrow(c.indices.begin(), c.indices.end());
        const void* indices = c.indexFormat == D3DFMT_INDEX16 ? (const void*)narrow.data() : c.indices.data();
        return dev->DrawIndexedPrimitiveUP(c.primitive, c.minIndex, c.vertexCount, c.primitiveCount, indices,
                                           c.indexFormat, vertices, c.stride);
    };
    // Each case's vertices start at an odd offset, 2 * k + 1, so the data is not aligned.
    for (size_t k = 0; k < std::size(cases); ++k) ASSERT_EQ(draw(cases[k], source.data() + 2 * k + 1), D3D_OK) << cases[k].name;
    // Keeps only the draws; the vertex shader calls between them are recorded too.
    std::vector<d3d8::Command> draws;
    for (const d3d8::Command& c : d3d8::RecordedCommands())
        if (c.type == d3d8::CommandType::DrawPrimitive || c.type == d3d8::CommandType::DrawIndexedPrimitive)
            draws.push_back(c);
    ASSERT_EQ(draws.size(), std::size(cases));
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        const d3d8::Command& got = draws[k];
        SCOPED_TRACE(c.name);
        const bool indexed = c.indexFormat != D3DFMT_UNKNOWN;
        EXPECT_EQ(got.type, indexed ? d3d8::CommandType::DrawIndexedPrimitive : d3d8::CommandType::DrawPrimitive);
        // Fields a draw does not use must be zero, not left over from a command that used the slot
        // before.
        EXPECT_EQ(got.stage, 0u);
        EXPECT_EQ(got.state, 0u);
        EXPECT_EQ(got.texture, 0u);
        EXPECT_EQ(got.value, c.fvf);
        EXPECT_EQ(got.primitive, c.primitive);
        EXPECT_EQ(got.primitiveCount, c.primitiveCount);
        EXPECT_EQ(got.vertexCount, c.recordedVertices);
        EXPECT_EQ(got.minIndex, c.minIndex);
        EXPECT_EQ(got.stride, c.stride);
        EXPECT_EQ(got.indices, c.indices);
        ASSERT_EQ(got.vertices.size(), (size_t)c.recordedVertices * c.stride);
        EXPECT_EQ(std::memcmp(got.vertices.data(), source.data() + 2 * k + 1, got.vertices.size()), 0);
        EXPECT_TRUE(got.rects.empty());
        EXPECT_FALSE(got.pixels);
    }

    // Many sizes in a row: a draw's vertex count and place in the source come from its number.
    dev->SetVertexShader(rhw);
    // Vertex counts run from 3 to 600 in steps of 3: n = 1 gives (37 % 200 + 1) * 3 = 114.
    auto vertices = [](UINT n) { return (n * 37 % 200 + 1) * 3; };
    auto fill = [&](UINT first, UINT end) {
        for (UINT n = first; n < end; ++n) {
            // Fifteen states before each draw give every n 16 commands: the first state carries n
            // & 0xFF and the draw is the sixteenth.
            for (int s = 0; s < 15; ++s) dev->SetRenderState(D3DRS_ALPHAREF, (n + (UINT)s) & 0xFF);
            const BYTE* from = source.data() + n % 61;
            if (n % 3 == 0) {
                // The indices are the last vertex, the first, and n modulo the count, all inside
                // the draw's data.
                const WORD indices[3] = {(WORD)(vertices(n) - 1), 0, (WORD)(n % vertices(n))};
                ASSERT_EQ(dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, vertices(n), 1, indices, D3DFMT_INDEX16,
                                                      from, 28),
                          D3D_OK);
            } else {
                ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, vertices(n) / 3, from, 28), D3D_OK);
            }
        }
    };
    auto check = [&](UINT first, UINT end) {
        const std::vector<d3d8::Command> all = d3d8::RecordedCommands();
        // Each n left exactly 16 commands, so draw n sits at (n - first) * 16 + 15.
        ASSERT_EQ(all.size(), (size_t)(end - first) * 16);
        for (UINT n = first; n < end; ++n) {
            const d3d8::Command& got = all[(size_t)(n - first) * 16 + 15];
            SCOPED_TRACE(n);
            ASSERT_EQ(got.vertices.size(), (size_t)vertices(n) * 28);
            EXPECT_EQ(std::memcmp(got.vertices.data(), source.data() + n % 61, got.vertices.size()), 0);
            EXPECT_EQ(got.primitiveCount, n % 3 == 0 ? 1 : vertices(n) / 3);
            if (n % 3 == 0)
                EXPECT_EQ(got.indices, (std::vector<UINT>{vertices(n) - 1, 0, n % vertices(n)}));
            else
                EXPECT_TRUE(got.indices.empty());
            EXPECT_EQ(all[(size_t)(n - first) * 16].value, n & 0xFF);
        }
    };
    d3d8::ClearRecording();
    // Two batches with a clear between; the second starts from other numbers, so other sizes land
    // in the reused blocks.
    fill(0, 600);
    check(0, 600);
    d3d8::ClearRecording();
    fill(1000, 1450);
    check(1000, 1450);
}

// An upload's pixels are held while its record may still be read, and let go once a clear has
// taken the records and the device has moved on from their chunk, however many uploads it held.
TEST(D3D8RecorderTest, LetsGoOfUploadedPixelsOnceTheirRecordsLeave) {
    RecordDevice rd;
    ASSERT_EQ(rd.created, D3D_OK);
    IDirect3DDevice8* dev = rd.device;
    dev->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    IDirect3DTexture8* t = nullptr;
    ASSERT_EQ(dev->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
    Vertex tri[3] = {};
    // Weak pointers let the test watch the pixel buffers without keeping them alive.
    std::vector<std::weak_ptr<const std::vector<BYTE>>> held;
    for (DWORD i = 0; i < 3; ++i) {
        D3DLOCKED_RECT lr;
        ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
        static_cast<DWORD*>(lr.pBits)[0] = 0xAB000000u + i;
        t->UnlockRect(0);
        dev->SetTexture(0, t);
        dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(Vertex));
        // A hundred state sets after each draw spread the uploads over the stream.
        for (int s = 0; s < 100; ++s) dev->SetRenderState(D3DRS_ALPHAREF, (DWORD)s);
    }
    for (const d3d8::Command& c : d3d8::RecordedCommands(d3d8::CommandType::UploadTextureLevel)) held.push_back(c.pixels);
    ASSERT_EQ(held.size(), 3u);
    for (const auto& w : held) EXPECT_FALSE(w.expired());
    d3d8::ClearRecording();
    for (const auto& w : held) EXPECT_FALSE(w.expired());  // the device still writes their chunk
    // Five thousand more commands move the device's writing past the chunk that held the uploads,
    // so the second clear lets their pixels go.
    for (int s = 0; s < 5000; ++s) dev->SetRenderState(D3DRS_ALPHAREF, (DWORD)s & 0xFF);
    d3d8::ClearRecording();
    for (size_t i = 0; i < held.size(); ++i) EXPECT_TRUE(held[i].expired()) << "upload " << i;
    dev->SetTexture(0, nullptr);
    t->Release();
}

// The values of one render state in a stream, in order.
std::vector<DWORD> StateValues(const std::vector<d3d8::Command>& all, D3DRENDERSTATETYPE state) {
    // Collects, in stream order, every value set for one render state.
    std::vector<DWORD> values;
    for (const d3d8::Command& c : all)
        if (c.type == d3d8::CommandType::RenderState && c.state == (DWORD)state)
            values.push_back(c.value);
    return values;
}

// Two recording devices: their commands keep the order of the calls, whether they take turns
// on one thread or run on two at once while a third reads and clears the stream. Each device's
// commands then stay in its own order with none lost between the first and the last seen, and
// each of its draws holds its own vertices.
TEST(D3D8RecorderTest, TwoDevicesKeepTheOrderOfTheirCalls) {
    RecordDevice a;
    ASSERT_EQ(a.created, D3D_OK);
    {
        RecordDevice b;
        ASSERT_EQ(b.created, D3D_OK);
        // Commands of two devices on one thread keep the order of the calls, interleaved rather
        // than grouped by device.
        a.device->SetRenderState(D3DRS_ALPHAREF, 1);
        b.device->SetRenderState(D3DRS_ALPHAREF, 2);
        a.device->SetRenderState(D3DRS_ALPHAREF, 3);
        a.device->SetRenderState(D3DRS_ALPHAREF, 4);
        b.device->SetRenderState(D3DRS_ALPHAREF, 5);
    }
    a.device->SetRenderState(D3DRS_ALPHAREF, 6);  // alone again
    // Values 1 to 6 are all there, in call order.
    EXPECT_EQ(StateValues(d3d8::RecordedCommands(), D3DRS_ALPHAREF), (std::vector<DWORD>{1, 2, 3, 4, 5, 6}));
    {
        // Creating this device clears the stream, as every RecordDevice does, so 1 to 6 are gone
        // and only 7 and 8 remain.
        RecordDevice b;  // while a is silent
        ASSERT_EQ(b.created, D3D_OK);
        b.device->SetRenderState(D3DRS_ALPHAREF, 7);
    }
    a.device->SetRenderState(D3DRS_ALPHAREF, 8);
    EXPECT_EQ(StateValues(d3d8::RecordedCommands(), D3DRS_ALPHAREF), (std::vector<DWORD>{7, 8}));

    // Its constructor clears the stream again before the threads start.
    RecordDevice c;
    ASSERT_EQ(c.created, D3D_OK);
    const DWORD calls = 20000;
    // Device a draws with 28-byte vertices, c with 32: a draw's stride names its device, and its
    // first vertex holds the value of that device's state before it.
    struct Writer {
        IDirect3DDevice8* device;
        D3DRENDERSTATETYPE state;
        UINT stride;
    };
    // The two writers use different states and strides, so every command can be traced to its
    // device.
    const Writer writers[2] = {{a.device, D3DRS_ALPHAREF, 28}, {c.device, D3DRS_FOGCOLOR, 32}};
    for (const Writer& w : writers) w.device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    // Checks one snapshot; returns the last value of each writer's state in it.
    auto check = [&](const std::vector<d3d8::Command>& all, DWORD* last) {
        // Each writer sets its state to 1, 2, 3 and so on, so within one snapshot its values must
        // rise by exactly 1: a clear may drop the oldest, but never leave a gap or a swap.
        for (int k = 0; k < 2; ++k) {
            const std::vector<DWORD> values = StateValues(all, writers[k].state);
            for (size_t i = 1; i < values.size(); ++i)
                if (values[i] != values[i - 1] + 1) {
                    ADD_FAILURE() << "writer " << k << ": " << values[i] << " after " << values[i - 1];
                    return false;
                }
            last[k] = values.empty() ? 0 : values.back();
        }
        // A draw of writer k issued after its state i has x = i; a draw seen before any of that
        // writer's states in the snapshot is skipped, since its state was cleared away.
        DWORD seen[2] = {0, 0};
        for (const d3d8::Command& cmd : all) {
            for (int k = 0; k < 2; ++k) {
                if (cmd.type == d3d8::CommandType::RenderState && cmd.state == (DWORD)writers[k].state)
                    seen[k] = cmd.value;
                if (cmd.type == d3d8::CommandType::DrawPrimitive && cmd.stride == writers[k].stride && seen[k] != 0) {
                    float x = -1;
                    // A draw that does not hold three vertices of the writer's stride leaves x at
                    // -1, which never matches.
                    if (cmd.vertices.size() == 3u * writers[k].stride)
                        std::memcpy(&x, cmd.vertices.data(), sizeof x);
                    if (x != (float)seen[k]) {
                        ADD_FAILURE() << "writer " << k << ": a draw after " << seen[k] << " holds " << x;
                        return false;
                    }
                }
            }
        }
        return true;
    };
    std::atomic<int> running{2};
    auto write = [&](const Writer& w) {
        std::vector<BYTE> tri(3 * w.stride, 0);
        for (DWORD i = 1; i <= calls; ++i) {
            w.device->SetRenderState(w.state, i);
            if (i % 7 == 0) {
                const float x = (float)i;
                std::memcpy(tri.data(), &x, sizeof x);
                // Every seventh call draws once, its first vertex holding the state value just
                // set.
                w.device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri.data(), w.stride);
            }
        }
        // The reader keeps taking snapshots until both writers have finished.
        --running;
    };
    std::thread first(write, writers[0]), second(write, writers[1]);
    bool ok = true;
    // Every other snapshot is followed by a clear, so clears race with the writers.
    for (int round = 0; ok && running > 0; ++round) {
        DWORD last[2];
        ok = check(d3d8::RecordedCommands(), last);
        if (round % 2 == 1)
            d3d8::ClearRecording();
    }
    first.join();
    second.join();
    // After both threads end, one more state each must be the last value seen, so no command was
    // lost at the end.
    for (const Writer& w : writers) w.device->SetRenderState(w.state, calls + 1);
    DWORD last[2] = {0, 0};
    EXPECT_TRUE(ok && check(d3d8::RecordedCommands(), last));
    EXPECT_EQ(last[0], calls + 1);
    EXPECT_EQ(last[1], calls + 1);
}

// Textures that go leave their memory for the next ones of their size: a new texture still
// starts all zero, and an upload holds the pixels as they were when it was made.
TEST(D3D8TextureTest, TexturesMadeAfterOthersWentStartEmptyAndUploadTheirOwnPixels) {
    RecordDevice rd;
    ASSERT_EQ(rd.created, D3D_OK);
    IDirect3DDevice8* dev = rd.device;
    // Checks that every texel of a new texture starts at 0 before filling it, stopping at the
    // first nonzero one so a buffer handed over dirty fails once rather than 65,536 times.
    auto make = [&](DWORD fill, IDirect3DTexture8** out) {
        ASSERT_EQ(dev->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, out), D3D_OK);
        D3DLOCKED_RECT lr;
        ASSERT_EQ((*out)->LockRect(0, &lr, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < 256; ++y) {
            DWORD* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch);
            for (UINT x = 0; x < 256; ++x) {
                EXPECT_EQ(row[x], 0u) << x << "," << y;
                if (row[x] != 0u) return;
                row[x] = fill;
            }
        }
        (*out)->UnlockRect(0);
        dev->SetTexture(0, *out);  // uploads it
        dev->SetTexture(0, nullptr);
    };
    for (DWORD fill : {0xFFAA5500u, 0x12345678u, 0xFFFFFFFFu}) {
        IDirect3DTexture8* t = nullptr;
        make(fill, &t);
        // Releasing the texture leaves its 256 x 256 buffer for the next texture of that size.
        if (t) t->Release();
    }
    const std::vector<d3d8::Command> uploads = d3d8::RecordedCommands(d3d8::CommandType::UploadTextureLevel);
    ASSERT_EQ(uploads.size(), 3u);
    const DWORD fills[] = {0xFFAA5500u, 0x12345678u, 0xFFFFFFFFu};
    for (size_t i = 0; i < uploads.size(); ++i) {
        // Each upload holds its own 256 * 256 * 4 bytes, with its texture's fill from the first
        // texel to the last.
        ASSERT_EQ(uploads[i].pixels->size(), 256u * 256u * 4u);
        DWORD first, last;
        std::memcpy(&first, uploads[i].pixels->data(), 4);
        std::memcpy(&last, uploads[i].pixels->data() + uploads[i].pixels->size() - 4, 4);
        EXPECT_EQ(first, fills[i]) << i;
        EXPECT_EQ(last, fills[i]) << i;
    }
}

// The buffers textures and uploads let go are there for the next textures for kIdlePresents
// frames, and after that go back: a burst let go, then frames that take none, leaves nothing
// kept; a texture made before that takes one, and the one it gives back is kept its own time
// unless it has been idle half as long when the others go.
TEST(D3D8TextureTest, KeptBuffersGoBackAfterFramesThatTakeNone) {
    RecordDevice rd;
    ASSERT_EQ(rd.created, D3D_OK);
    IDirect3DDevice8* dev = rd.device;
    // The size in bytes of one 256 x 256 A8R8G8B8 level.
    const size_t picture = 256u * 256u * 4u;
    auto present = [&](uint64_t frames) {
        for (uint64_t i = 0; i < frames; ++i) ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        // Each run of presents ends with a clear, so upload records do not keep their buffers.
        d3d8::ClearRecording();
    };
    auto make = [&]() {
        IDirect3DTexture8* t = nullptr;
        EXPECT_EQ(dev->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
        return t;
    };
    present(d3d8::staging::kIdlePresents);  // what earlier tests left
    ASSERT_EQ(d3d8::staging::KeptBytes(), 0u);

    // The burst: four textures uploaded and let go, their uploads with them.
    std::vector<IDirect3DTexture8*> burst;
    for (int i = 0; i < 4; ++i) burst.push_back(make());
    for (IDirect3DTexture8* t : burst) {
        ASSERT_NE(t, nullptr);
        D3DLOCKED_RECT lr;
        ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);  // written, so uploaded
        static_cast<BYTE*>(lr.pBits)[0] = 1;
        t->UnlockRect(0);
        dev->SetTexture(0, t);
        dev->SetTexture(0, nullptr);
    }
    // Releasing the textures after their uploads leaves their buffers and the uploads' copies to
    // be kept.
    for (IDirect3DTexture8* t : burst) t->Release();
    d3d8::ClearRecording();
    dev->SetRenderState(D3DRS_ALPHAREF, 0);  // the next record ends the cleared ones' uploads
    const size_t kept = d3d8::staging::KeptBytes();
    // Four texture buffers and four upload copies make at least 8 pictures.
    EXPECT_GE(kept, 8 * picture);  // the pictures and their upload copies

    // Two textures made and let go later take one of the burst's each and give it back: the
    // one given half the idle time before the burst's go goes with them, the later one stays.
    const uint64_t idle = d3d8::staging::kIdlePresents;
    auto takeAndGive = [&]() {
        IDirect3DTexture8* t = make();
        ASSERT_NE(t, nullptr);
        // Making a texture takes one picture from what is kept, and releasing it gives the picture
        // back.
        EXPECT_EQ(d3d8::staging::KeptBytes(), kept - picture);
        t->Release();
        EXPECT_EQ(d3d8::staging::KeptBytes(), kept);
    };
    // With idle = kIdlePresents: the first give comes idle / 2 frames after the burst and the
    // second one frame later; after idle - idle / 2 - 2 more frames the burst has been idle idle -
    // 1 frames, so everything is still kept.
    present(idle / 2);
    takeAndGive();
    present(1);
    takeAndGive();
    present(idle - idle / 2 - 2);
    EXPECT_EQ(d3d8::staging::KeptBytes(), kept);
    present(1);  // the burst's have been idle kIdlePresents frames
    // One more frame makes the burst idle for idle frames and its buffers go; the first buffer
    // given back, idle for idle - idle / 2 frames, at least half the time, goes with them, and the
    // second, one frame younger, stays as one picture.
    EXPECT_EQ(d3d8::staging::KeptBytes(), picture);
    present(idle / 2);
    EXPECT_EQ(d3d8::staging::KeptBytes(), picture);
    present(1);
    // After idle / 2 + 1 more frames the second buffer has been idle idle frames of its own, so it
    // goes too.
    EXPECT_EQ(d3d8::staging::KeptBytes(), 0u);
}

// A sweep frees its buffers and asks the allocator for its free room back outside the device's
// lock: while it runs, inside one present, another thread finds the lock free and presents.
IDirect3DDevice8* g_sweepDevice = nullptr;
// Shared with the hook's thread; the test resets them before installing the hook.
int g_sweeps = 0;
bool g_sweepLockFree = false;
bool g_presentedDuringSweep = false;

// Installed as the sweep hook: counts the sweep, then on another thread tries the device lock
// without waiting and presents from there if it is free. The join makes the sweep wait for that
// thread, so a present that had to wait for the lock would never finish.
void PresentFromAnotherThread() {
    ++g_sweeps;
    std::thread([] {
        // The device object's lock is a recursive mutex; a try_to_lock from another thread fails
        // while any thread holds it.
        auto* device = static_cast<d3d8::DeviceObject*>(g_sweepDevice);
        std::unique_lock<std::recursive_mutex> held(device->lock, std::try_to_lock);
        g_sweepLockFree = held.owns_lock();
        if (!g_sweepLockFree)
            return;  // a present here would wait for the sweep
        // Present takes the lock itself, so the probe's hold is dropped first.
        held.unlock();
        g_presentedDuringSweep = g_sweepDevice->Present(nullptr, nullptr, nullptr, nullptr) == D3D_OK;
    }).join();
}

TEST(D3D8TextureTest, ASweepRunsOutsideTheDeviceLock) {
    RecordDevice rd;
    ASSERT_EQ(rd.created, D3D_OK);
    IDirect3DDevice8* dev = rd.device;
    auto present = [&](uint64_t frames) {
        for (uint64_t i = 0; i < frames; ++i) ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        d3d8::ClearRecording();
    };
    present(d3d8::staging::kIdlePresents);  // what earlier tests left
    IDirect3DTexture8* t = nullptr;
    // One texture made and released leaves a kept buffer, so the presents below have something to
    // sweep.
    ASSERT_EQ(dev->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
    t->Release();
    ASSERT_GT(d3d8::staging::KeptBytes(), 0u);

    g_sweepDevice = dev;
    g_sweeps = 0;
    g_sweepLockFree = g_presentedDuringSweep = false;
    d3d8::staging::SetSweepHookForTesting(PresentFromAnotherThread);
    // Over kIdlePresents frames the kept buffer ages out once, so the hook must run exactly one
    // sweep.
    present(d3d8::staging::kIdlePresents);
    d3d8::staging::SetSweepHookForTesting(nullptr);
    EXPECT_EQ(g_sweeps, 1);
    EXPECT_TRUE(g_sweepLockFree) << "the sweep ran under the device's lock";
    EXPECT_TRUE(g_presentedDuringSweep);
    EXPECT_EQ(d3d8::staging::KeptBytes(), 0u);
}

// The one-bit alphas, over every code: each of the 65536 A1R5G5B5 texels reads as its channels
// widened and its top bit as alpha 0 or 255; written from A8R8G8B8, the bit is set from alpha 128
// up; and a DXT1 picture keeps a texel from alpha 128 up as opaque and clears the others to
// transparent black.
TEST(D3D8TextureTest, OneBitAlphaFollowsItsRuleForEveryCode) {
    RecordDevice rd;
    ASSERT_EQ(rd.created, D3D_OK);
    IDirect3DDevice8* dev = rd.device;
    // Widens a 5-bit channel to 8 bits by repeating its top bits: 31 gives 248 | 7 = 255 and 16
    // gives 128 | 4 = 132.
    auto widen5 = [](DWORD c) { return (c << 3) | (c >> 2); };
    IDirect3DTexture8* codes = nullptr;
    ASSERT_EQ(dev->CreateTexture(256, 256, 1, 0, D3DFMT_A1R5G5B5, D3DPOOL_MANAGED, &codes), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(codes->LockRect(0, &lr, nullptr, 0), D3D_OK);
    // Texel (x, y) holds the code y * 256 + x, so the level holds each 16-bit code once and
    // ReadBack's order puts code v at index v.
    for (UINT y = 0; y < 256; ++y)
        for (UINT x = 0; x < 256; ++x)
            reinterpret_cast<WORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch)[x] = (WORD)(y * 256 + x);
    codes->UnlockRect(0);
    const std::vector<DWORD> read = ReadBack(dev, codes, 256, 256);
    ASSERT_EQ(read.size(), 65536u);
    size_t wrong = 0;
    // Reports at most five wrong codes.
    for (DWORD v = 0; v < 65536 && wrong < 5; ++v) {
        const DWORD expected = ((v & 0x8000) ? 0xFF000000u : 0) | widen5((v >> 10) & 31) << 16 |
                               widen5((v >> 5) & 31) << 8 | widen5(v & 31);
        if (read[v] != expected) {
            ++wrong;
            ADD_FAILURE() << "code " << v << " reads as " << read[v] << ", not " << expected;
        }
    }
    codes->Release();

    // Every alpha, with colours that change along the row.
    IDirect3DTexture8 *plain = nullptr, *coded = nullptr, *dxt1 = nullptr;
    ASSERT_EQ(dev->CreateTexture(256, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &plain), D3D_OK);
    ASSERT_EQ(dev->CreateTexture(256, 4, 1, 0, D3DFMT_A1R5G5B5, D3DPOOL_MANAGED, &coded), D3D_OK);
    ASSERT_EQ(dev->CreateTexture(256, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &dxt1), D3D_OK);
    // Texel a has alpha a and colours that change with a, so each alpha is tried with a colour of
    // its own.
    auto texel = [](DWORD a) { return a << 24 | ((a * 7) & 255) << 16 | ((a * 13 + 5) & 255) << 8 | ((255 - a) & 255); };
    ASSERT_EQ(plain->LockRect(0, &lr, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < 4; ++y)
        for (UINT a = 0; a < 256; ++a) reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch)[a] = texel(a);
    plain->UnlockRect(0);
    IDirect3DSurface8 *from = nullptr, *to = nullptr, *blocks = nullptr;
    plain->GetSurfaceLevel(0, &from);
    coded->GetSurfaceLevel(0, &to);
    dxt1->GetSurfaceLevel(0, &blocks);
    EXPECT_EQ(D3DXLoadSurfaceFromSurface(to, nullptr, nullptr, from, nullptr, nullptr, D3DX_FILTER_NONE, 0), D3D_OK);
    EXPECT_EQ(D3DXLoadSurfaceFromSurface(blocks, nullptr, nullptr, from, nullptr, nullptr, D3DX_FILTER_NONE, 0),
              D3D_OK);
    from->Release();
    to->Release();
    blocks->Release();
    ASSERT_EQ(coded->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (UINT a = 0; a < 256; ++a) {
        const DWORD v = texel(a);
        // Written from A8R8G8B8, the top bit is set from alpha 128 up and each colour keeps its
        // top 5 bits; only row 3 is checked, since all four rows are alike.
        const WORD expected = (WORD)((a >= 128 ? 0x8000 : 0) | (((v >> 16) & 255) >> 3) << 10 |
                                     (((v >> 8) & 255) >> 3) << 5 | ((v & 255) >> 3));
        EXPECT_EQ(reinterpret_cast<const WORD*>(static_cast<const BYTE*>(lr.pBits) + 3 * lr.Pitch)[a], expected)
            << "alpha " << a;
    }
    coded->UnlockRect(0);
    const std::vector<DWORD> kept = ReadBack(dev, dxt1, 256, 4);
    ASSERT_EQ(kept.size(), 1024u);
    // DXT1 gives back a texel of alpha 128 or more as its colour with alpha 0xFF, and any other as
    // 0.
    for (UINT y = 0; y < 4; ++y)
        for (UINT a = 0; a < 256; ++a)
            EXPECT_EQ(kept[y * 256 + a], a >= 128 ? texel(a) | 0xFF000000u : 0u) << "alpha " << a << ", row " << y;
    // DXT4 keeps each texel premultiplied in its own place, and reads back with its own alpha.
    IDirect3DTexture8* dxt4 = nullptr;
    ASSERT_EQ(dev->CreateTexture(256, 4, 1, 0, D3DFMT_DXT4, D3DPOOL_MANAGED, &dxt4), D3D_OK);
    dxt4->GetSurfaceLevel(0, &blocks);
    plain->GetSurfaceLevel(0, &from);
    EXPECT_EQ(D3DXLoadSurfaceFromSurface(blocks, nullptr, nullptr, from, nullptr, nullptr, D3DX_FILTER_NONE, 0),
              D3D_OK);
    from->Release();
    blocks->Release();
    const std::vector<DWORD> premultiplied = ReadBack(dev, dxt4, 256, 4);
    ASSERT_EQ(premultiplied.size(), 1024u);
    for (UINT y = 0; y < 4; ++y)
        for (UINT a = 0; a < 256; ++a) {
            EXPECT_EQ(premultiplied[y * 256 + a] >> 24, a) << "row " << y;
            // The only change DXT4 makes is the rounding of premultiplying and unpremultiplying
            // each texel.
            EXPECT_EQ(premultiplied[y * 256 + a], d3d8::Unpremultiply(d3d8::Premultiply(texel(a))))
                << "alpha " << a << ", row " << y;
        }
    dxt4->Release();
    plain->Release();
    coded->Release();
    dxt1->Release();
}

// Rows of every length into the DXT pictures, which store texels of their own rule: each texel
// of a row, also of a row shorter than four texels or past the last four, follows the rule.
TEST(D3D8TextureTest, EveryTexelOfRowsOfAnyLengthGoesIntoTheDxtPictures) {
    RecordDevice rd;
    ASSERT_EQ(rd.created, D3D_OK);
    IDirect3DDevice8* dev = rd.device;
    auto texel = [](UINT x, UINT y) {
        // Alpha and colours change with both x and y, so the texels of a block differ.
        const DWORD a = (x * 61 + y * 97 + 3) & 255;
        return a << 24 | ((x * 29 + 7) & 255) << 16 | ((y * 53 + x) & 255) << 8 | ((x * 11 + y * 5) & 255);
    };
    // Widths 1 to 3 are shorter than a block, 4 is one block, 5 to 8 take two, and 9 reaches into
    // a third; two rows are fewer than a block's four.
    for (UINT w = 1; w <= 9; ++w) {
        const UINT h = 2;
        IDirect3DTexture8* plain = nullptr;
        ASSERT_EQ(dev->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &plain), D3D_OK);
        D3DLOCKED_RECT lr;
        ASSERT_EQ(plain->LockRect(0, &lr, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x)
                reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch)[x] = texel(x, y);
        plain->UnlockRect(0);
        for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_DXT4}) {
            IDirect3DTexture8* blocks = nullptr;
            ASSERT_EQ(dev->CreateTexture(w, h, 1, 0, format, D3DPOOL_MANAGED, &blocks), D3D_OK);
            IDirect3DSurface8 *from = nullptr, *to = nullptr;
            plain->GetSurfaceLevel(0, &from);
            blocks->GetSurfaceLevel(0, &to);
            EXPECT_EQ(D3DXLoadSurfaceFromSurface(to, nullptr, nullptr, from, nullptr, nullptr, D3DX_FILTER_NONE, 0),
                      D3D_OK);
            from->Release();
            to->Release();
            const std::vector<DWORD> kept = ReadBack(dev, blocks, w, h);
            ASSERT_EQ(kept.size(), (size_t)w * h);
            for (UINT y = 0; y < h; ++y)
                for (UINT x = 0; x < w; ++x) {
                    const DWORD v = texel(x, y);
                    // DXT1 keeps a texel of alpha 128 or more with alpha 0xFF and clears the
                    // others to 0; DXT4 keeps the premultiplied round trip.
                    const DWORD expected = format == D3DFMT_DXT1 ? ((v >> 24) >= 128 ? v | 0xFF000000u : 0u)
                                                                 : d3d8::Unpremultiply(d3d8::Premultiply(v));
                    EXPECT_EQ(kept[y * w + x], expected) << "width " << w << ", texel " << x << "," << y
                                                         << (format == D3DFMT_DXT1 ? " DXT1" : " DXT4");
                }
            blocks->Release();
        }
        plain->Release();
    }
}

// A level that a conversion wrote is sent to the back end again at its next use, with the
// converted texels, whether it was sent before or not; one that it did not write is not.
TEST(D3D8TextureTest, AConvertedLevelIsUploadedAgainWithItsNewTexels) {
    RecordDevice rd;
    ASSERT_EQ(rd.created, D3D_OK);
    IDirect3DDevice8* dev = rd.device;
    IDirect3DTexture8 *plain = nullptr, *coded = nullptr;
    ASSERT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &plain), D3D_OK);
    // Two levels, so there is a level the copy does not write, which must not be uploaded.
    ASSERT_EQ(dev->CreateTexture(4, 4, 2, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &coded), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(plain->LockRect(0, &lr, nullptr, 0), D3D_OK);
    // Each texel holds its row from bit 20 up and its column in the low bits, so a texel from the
    // wrong place shows.
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x)
            reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch)[x] = 0xFF000000u | (y << 20) | x;
    plain->UnlockRect(0);
    dev->SetTexture(0, coded);  // sent once, all zero
    dev->SetTexture(0, nullptr);
    // Clearing drops the first upload, so only an upload caused by the copy is counted.
    d3d8::ClearRecording();
    IDirect3DSurface8 *from = nullptr, *to = nullptr;
    plain->GetSurfaceLevel(0, &from);
    coded->GetSurfaceLevel(0, &to);
    const RECT part = {1, 1, 4, 3};
    // The 3 x 2 rectangle from (1, 1) goes to (0, 2), so destination (x, y) takes source (x + 1, y
    // - 1), as the check below codes; the other texels stay 0 from creation.
    const RECT there = {0, 2, 3, 4};
    EXPECT_EQ(D3DXLoadSurfaceFromSurface(to, nullptr, &there, from, nullptr, &part, D3DX_FILTER_NONE, 0), D3D_OK);
    from->Release();
    to->Release();
    dev->SetTexture(0, coded);
    const std::vector<d3d8::Command> uploads = d3d8::RecordedCommands(d3d8::CommandType::UploadTextureLevel);
    ASSERT_EQ(uploads.size(), 1u);  // level 1 was not written
    EXPECT_EQ(uploads[0].stage, 0u);
    // R5G6B5 at 2 bytes a texel gives 4 * 4 * 2 = 32 bytes, 8 a row.
    ASSERT_EQ(uploads[0].pixels->size(), 4u * 4u * 2u);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x) {
            const bool inside = x < 3 && y >= 2;
            BYTE expected[2] = {0, 0};
            if (inside) d3d8::WritePixel(D3DFMT_R5G6B5, expected, 0xFF000000u | ((y - 1) << 20) | (x + 1));
            EXPECT_EQ(std::memcmp(uploads[0].pixels->data() + (size_t)y * 8 + (size_t)x * 2, expected, 2), 0)
                << "texel " << x << "," << y;
        }
    dev->SetTexture(0, nullptr);
    plain->Release();
    coded->Release();
}

// A clear lets an upload's pixels go at the device's next command, not when its store fills:
// a headless run that clears after each frame holds no frame's pictures past the next. The
// commands after the clear are the only ones seen, in their order, and an upload made before a
// clear that nothing recorded after is still held while no command came.
TEST(D3D8RecorderTest, AClearedUploadLetsItsPixelsGoAtTheNextCommand) {
    RecordDevice rd;
    ASSERT_EQ(rd.created, D3D_OK);
    IDirect3DDevice8* dev = rd.device;
    IDirect3DTexture8* t = nullptr;
    ASSERT_EQ(dev->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
    auto upload = [&](DWORD fill) {
        D3DLOCKED_RECT lr;
        ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
        *static_cast<DWORD*>(lr.pBits) = fill;
        t->UnlockRect(0);
        dev->SetTexture(0, t);
        dev->SetTexture(0, nullptr);
    };
    // Returns the pixels of the single upload in the stream, or an empty pointer, which reads as
    // expired, when there is not exactly one.
    auto heldPixels = [] {
        const std::vector<d3d8::Command> uploads = d3d8::RecordedCommands(d3d8::CommandType::UploadTextureLevel);
        return uploads.size() == 1u ? std::weak_ptr<const std::vector<BYTE>>(uploads[0].pixels)
                                    : std::weak_ptr<const std::vector<BYTE>>();
    };
    for (int round = 0; round < 3; ++round) {
        // Each round starts from a clear, so the stream then holds only this round's upload.
        d3d8::ClearRecording();
        upload(0xFF000000u + (DWORD)round);
        const std::weak_ptr<const std::vector<BYTE>> pixels = heldPixels();
        ASSERT_FALSE(pixels.expired()) << round;
        d3d8::ClearRecording();
        // A clear empties the stream at once, yet the pixels stay held until the device records
        // something.
        EXPECT_TRUE(d3d8::RecordedCommands().empty());
        EXPECT_FALSE(pixels.expired()) << round;  // no command since
        dev->SetRenderState(D3DRS_ALPHAREF, 10 + (DWORD)round);
        dev->SetRenderState(D3DRS_ALPHAREF, 20 + (DWORD)round);
        // The first command after the clear lets them go; both states then show, in order.
        EXPECT_TRUE(pixels.expired()) << round;
        EXPECT_EQ(StateValues(d3d8::RecordedCommands(), D3DRS_ALPHAREF),
                  (std::vector<DWORD>{10 + (DWORD)round, 20 + (DWORD)round}));
    }
    // Commands after the clear that come before the device's next one keep theirs.
    upload(0xFF0000AAu);
    const std::weak_ptr<const std::vector<BYTE>> kept = heldPixels();
    ASSERT_FALSE(kept.expired());
    dev->SetRenderState(D3DRS_ALPHAREF, 30);
    // This upload came after the last clear, so a command after it does not let it go.
    EXPECT_FALSE(kept.expired());
    DWORD first = 0;
    const std::vector<d3d8::Command> uploads = d3d8::RecordedCommands(d3d8::CommandType::UploadTextureLevel);
    ASSERT_EQ(uploads.size(), 1u);
    std::memcpy(&first, uploads[0].pixels->data(), 4);
    EXPECT_EQ(first, 0xFF0000AAu);
    t->Release();
}

// ---------------------------------------------------------------------------------------------
// Failures set on purpose.

TEST(D3D8FailureTest, EachTokenMakesItsCallFail) {
    {
        DeviceEnv env("create");
        // The "create" token makes the Direct3D object itself fail.
        EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION), nullptr);
    }
    {
        DeviceEnv env;
        // Any SDK version other than D3D_SDK_VERSION is refused.
        EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION + 1), nullptr);
        IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DDISPLAYMODE mode;
        EXPECT_EQ(d3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
        d3d->Release();
    }
    {
        DeviceEnv env("displaymode");
        IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DDISPLAYMODE mode;
        EXPECT_TRUE(FAILED(d3d->GetAdapterDisplayMode(0, &mode)));
        d3d->Release();
    }
    {
        // The tokens set the desktop mode; the format token is a D3DFORMAT number, 20 being
        // D3DFMT_R8G8B8.
        DeviceEnv env("desktop=800x600,desktopformat=20");
        IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DDISPLAYMODE mode;
        ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
        EXPECT_EQ(mode.Width, 800u);
        EXPECT_EQ(mode.Height, 600u);
        EXPECT_EQ(mode.Format, D3DFMT_R8G8B8);
        d3d->Release();
    }

    // CreateDevice by token, for the six start-up attempts in their order.
    struct Attempt {
        D3DDEVTYPE type;
        DWORD flags;
    };
    // Each attempt is a device type with a vertex processing flag; each case's results list the
    // outcome of every attempt in this order.
    const Attempt order[6] = {
        {D3DDEVTYPE_HAL, D3DCREATE_MIXED_VERTEXPROCESSING},    {D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING},
        {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING}, {D3DDEVTYPE_SW, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
        {D3DDEVTYPE_SW, D3DCREATE_HARDWARE_VERTEXPROCESSING},  {D3DDEVTYPE_SW, D3DCREATE_MIXED_VERTEXPROCESSING},
    };
    // attempt2 fails only that attempt with D3DERR_NOTAVAILABLE; nohwvp fails hardware and mixed
    // processing for both device types; hal: or sw: with a code fails every attempt of that type
    // with it, and a space after a comma is allowed; an attemptN: code takes precedence over
    // another token for that attempt; software fails software processing.
    struct Case {
        const char* tokens;
        HRESULT results[6];
    } cases[] = {
        {"", {D3D_OK, D3D_OK, D3D_OK, D3D_OK, D3D_OK, D3D_OK}},
        {"attempt2", {D3D_OK, D3DERR_NOTAVAILABLE, D3D_OK, D3D_OK, D3D_OK, D3D_OK}},
        {"nohwvp",
         {D3DERR_NOTAVAILABLE, D3DERR_NOTAVAILABLE, D3D_OK, D3D_OK, D3DERR_NOTAVAILABLE, D3DERR_NOTAVAILABLE}},
        {"hal:invalidcall",
         {D3DERR_INVALIDCALL, D3DERR_INVALIDCALL, D3DERR_INVALIDCALL, D3D_OK, D3D_OK, D3D_OK}},
        {"hal:outofvideomemory, sw:fail",
         {D3DERR_OUTOFVIDEOMEMORY, D3DERR_OUTOFVIDEOMEMORY, D3DERR_OUTOFVIDEOMEMORY, E_FAIL, E_FAIL, E_FAIL}},
        {"mixed,attempt6:invalidcall",
         {D3DERR_NOTAVAILABLE, D3D_OK, D3D_OK, D3D_OK, D3D_OK, D3DERR_INVALIDCALL}},
        {"software", {D3D_OK, D3D_OK, D3DERR_NOTAVAILABLE, D3DERR_NOTAVAILABLE, D3D_OK, D3D_OK}},
    };
    for (const Case& c : cases) {
        DeviceEnv env(c.tokens);
        IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        for (int i = 0; i < 6; ++i) {
            D3DPRESENT_PARAMETERS pp = PresentParams(TRUE, D3DFMT_X8R8G8B8);
            IDirect3DDevice8* dev = nullptr;
            EXPECT_EQ(d3d->CreateDevice(0, order[i].type, nullptr, order[i].flags, &pp, &dev), c.results[i])
                << "\"" << c.tokens << "\" attempt " << i + 1;
            // A device pointer comes back only on success.
            EXPECT_EQ(dev != nullptr, c.results[i] == D3D_OK);
            if (dev)
                dev->Release();
        }
        d3d->Release();
    }
}

TEST(D3D8FailureTest, DeviceTokensChangeCapsSurfacesAndChecks) {
    {
        RecordDevice rd;
        ASSERT_EQ(rd.created, D3D_OK);
        D3DCAPS8 caps;
        // Without tokens the caps report hardware rasterisation, mipmaps, W buffering and fog, 8
        // lights and 4 blend stages, and the checks accept an X8R8G8B8 mode and a D24X8 depth
        // buffer.
        rd.device->GetDeviceCaps(&caps);
        EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_HWRASTERIZATION);
        EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_CANBLTSYSTONONLOCAL);
        EXPECT_TRUE(caps.TextureCaps & D3DPTEXTURECAPS_MIPMAP);
        EXPECT_TRUE(caps.TextureFilterCaps & D3DPTFILTERCAPS_MIPFLINEAR);
        EXPECT_TRUE(caps.AlphaCmpCaps & D3DPCMPCAPS_GREATEREQUAL);
        EXPECT_TRUE((caps.RasterCaps & D3DPRASTERCAPS_WBUFFER) && (caps.RasterCaps & D3DPRASTERCAPS_WFOG));
        EXPECT_EQ(caps.MaxActiveLights, 8u);
        EXPECT_EQ(caps.MaxTextureBlendStages, 4u);
        EXPECT_EQ(rd.d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE), D3D_OK);
        EXPECT_EQ(rd.d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DUSAGE_DEPTHSTENCIL,
                                            D3DRTYPE_SURFACE, D3DFMT_D24X8),
                  D3D_OK);
    }
    {
        // Each "no" token clears its capability bit, and lights= and stages= set the counts.
        RecordDevice rd("nohwraster,nomipmap,nogreaterequal,nowbuffer,nocanblt,lights=0,stages=1");
        ASSERT_EQ(rd.created, D3D_OK);
        D3DCAPS8 caps;
        rd.device->GetDeviceCaps(&caps);
        EXPECT_FALSE(caps.DevCaps & D3DDEVCAPS_HWRASTERIZATION);
        EXPECT_FALSE(caps.DevCaps & D3DDEVCAPS_CANBLTSYSTONONLOCAL);
        EXPECT_FALSE(caps.TextureCaps & D3DPTEXTURECAPS_MIPMAP);
        EXPECT_FALSE(caps.AlphaCmpCaps & D3DPCMPCAPS_GREATEREQUAL);
        EXPECT_FALSE(caps.RasterCaps & D3DPRASTERCAPS_WBUFFER);
        EXPECT_EQ(caps.MaxActiveLights, 0u);
        EXPECT_EQ(caps.MaxTextureBlendStages, 1u);
    }
    {
        RecordDevice rd("rendertarget");
        ASSERT_EQ(rd.created, D3D_OK);
        // Seeded with a non-null value so the test sees the failed call set it to null.
        IDirect3DSurface8* rt = reinterpret_cast<IDirect3DSurface8*>(1);
        EXPECT_TRUE(FAILED(rd.device->GetRenderTarget(&rt)));
        EXPECT_EQ(rt, nullptr);
    }
    // backbuffer= sets the format the render target reports, as a D3DFORMAT number (20 is
    // D3DFMT_R8G8B8, 25 D3DFMT_A1R5G5B5); desc makes GetDesc fail.
    struct DescCase {
        const char* tokens;
        HRESULT result;
        D3DFORMAT format;
    } descCases[] = {
        {"desc", D3DERR_INVALIDCALL, D3DFMT_UNKNOWN},
        {"backbuffer=20", D3D_OK, D3DFMT_R8G8B8},  // a 24-bit back buffer
        {"backbuffer=25", D3D_OK, D3DFMT_A1R5G5B5},
    };
    for (const DescCase& c : descCases) {
        RecordDevice rd(c.tokens);
        ASSERT_EQ(rd.created, D3D_OK);
        IDirect3DSurface8* rt = nullptr;
        ASSERT_EQ(rd.device->GetRenderTarget(&rt), D3D_OK);
        D3DSURFACE_DESC desc = {};
        EXPECT_EQ(rt->GetDesc(&desc), c.result) << c.tokens;
        if (c.result == D3D_OK) {
            EXPECT_EQ(desc.Format, c.format) << c.tokens;
        }
        // The render target is released whether or not GetDesc succeeded, so the device ends
        // without references.
        rt->Release();
    }
    {
        // 16bitonly leaves only 16-bit modes, nod24x8 refuses that depth format, and nodxt refuses
        // DXT textures.
        RecordDevice rd("16bitonly,nod24x8,nodxt");
        ASSERT_EQ(rd.created, D3D_OK);
        struct Check {
            D3DFORMAT format;
            HRESULT result;
        } checks[] = {{D3DFMT_R5G6B5, D3D_OK}, {D3DFMT_X1R5G5B5, D3D_OK}, {D3DFMT_X8R8G8B8, D3DERR_NOTAVAILABLE}};
        for (const Check& c : checks)
            EXPECT_EQ(rd.d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, c.format, c.format, FALSE), c.result) << c.format;
        EXPECT_EQ(rd.d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DUSAGE_DEPTHSTENCIL,
                                            D3DRTYPE_SURFACE, D3DFMT_D24X8),
                  D3DERR_NOTAVAILABLE);
        IDirect3DTexture8* t = nullptr;
        EXPECT_TRUE(FAILED(rd.device->CreateTexture(64, 64, 0, 0, D3DFMT_DXT4, D3DPOOL_MANAGED, &t)));
        // A failed create leaves the pointer null.
        EXPECT_EQ(t, nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// BMP pictures.

void Put16(std::vector<BYTE>& b, size_t at, UINT v) {
    // BMP fields are little-endian: the low byte goes first.
    b[at] = (BYTE)v;
    b[at + 1] = (BYTE)(v >> 8);
}
void Put32(std::vector<BYTE>& b, size_t at, UINT v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = (BYTE)(v >> (8 * i));
}

// A BMP file of the given A8R8G8B8 texels (top row first), written bottom-up with padded rows.
std::vector<BYTE> MakeBmp(UINT w, UINT h, UINT bpp, const std::vector<DWORD>& texels) {
    // Rows are padded to a multiple of 4 bytes: 2 texels of 24 bits are 48 bits, (48 + 31) / 32 =
    // 2 words, 8 bytes.
    UINT rowSize = ((w * bpp + 31) / 32) * 4;
    // 54 bytes of headers, 14 for the file header and 40 for the info header, then the rows;
    // fields not written, such as the compression, stay 0.
    std::vector<BYTE> b(54 + (size_t)rowSize * h, 0);
    b[0] = 'B';
    b[1] = 'M';
    // File size at offset 2, pixel data offset at 10, header size 40 at 14, width at 18, height at
    // 22 (positive, so rows run bottom-up), planes at 26 and bits per texel at 28.
    Put32(b, 2, (UINT)b.size());
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, w);
    Put32(b, 22, h);
    Put16(b, 26, 1);
    Put16(b, 28, bpp);
    for (UINT row = 0; row < h; ++row) {
        // The first row in the file is the bottom row of the picture.
        UINT y = h - 1 - row;
        for (UINT x = 0; x < w; ++x) {
            DWORD v = texels[y * w + x];
            BYTE* p = &b[54 + (size_t)row * rowSize + (size_t)x * (bpp / 8)];
            // Each texel is stored blue, green, red, then alpha for 32 bits.
            p[0] = (BYTE)v;
            p[1] = (BYTE)(v >> 8);
            p[2] = (BYTE)(v >> 16);
            if (bpp == 32)
                p[3] = (BYTE)(v >> 24);
        }
        for (UINT pad = w * (bpp / 8); pad < rowSize; ++pad)
            b[54 + (size_t)row * rowSize + pad] = 0xEE;  // padding bytes must be skipped
    }
    return b;
}

// The work directory fixture supplies dataPath, where the pictures are written.
class D3D8BmpTest : public testenv::WorkDirTest {};

TEST_F(D3D8BmpTest, LoadsBottomUpPaddedRowsIntoTextures) {
    RecordDevice rd;
    ASSERT_EQ(rd.created, D3D_OK);
    // 2 x 4, 24 bits: rows of 6 bytes padded to 8.
    const std::vector<DWORD> texels = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u,
                                       0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    std::vector<BYTE> file = MakeBmp(2, 4, 24, texels);
    {
        FILE* f = std::fopen(dataPath("Pic.bmp").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }
    IDirect3DTexture8* t = nullptr;
    // The loader is given the bare name and finds the file written through dataPath.
    ASSERT_EQ(D3DXCreateTextureFromFileA(rd.device, "Pic.bmp", &t), D3D_OK);
    D3DSURFACE_DESC desc;
    t->GetLevelDesc(0, &desc);
    // A 24-bit picture loads as X8R8G8B8 at its own size.
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(desc.Width, 2u);
    EXPECT_EQ(desc.Height, 4u);
    // The chain of a 2 x 4 picture is 2 x 4, 1 x 2 and 1 x 1.
    EXPECT_EQ(t->GetLevelCount(), 3u);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 2; ++x)
            EXPECT_EQ(reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch)[x], texels[y * 2 + x])
                << x << "," << y;
    t->UnlockRect(0);
    t->Release();

    // A width of 3 loads as 4; a 32-bit picture loads as A8R8G8B8 when its alpha is not zero and
    // as X8R8G8B8 when it is; a file short of its rows or without a bitmap header is refused.
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        HRESULT result;
        D3DFORMAT format;
        UINT width;
    } cases[] = {
        // A width of 3 is stretched to 4.
        {"odd width", MakeBmp(3, 2, 24, std::vector<DWORD>(6, 0xFF808080u)), D3D_OK, D3DFMT_X8R8G8B8, 4},
        {"32 bits with alpha", MakeBmp(2, 2, 32, std::vector<DWORD>(4, 0x80112233u)), D3D_OK, D3DFMT_A8R8G8B8, 2},
        {"32 bits without alpha", MakeBmp(2, 2, 32, std::vector<DWORD>(4, 0x00112233u)), D3D_OK, D3DFMT_X8R8G8B8, 2},
        {"cut short", std::vector<BYTE>(file.begin(), file.end() - 3), D3DERR_INVALIDCALL, D3DFMT_UNKNOWN, 0},
        {"not a bitmap", std::vector<BYTE>(60, 0x42), D3DERR_INVALIDCALL, D3DFMT_UNKNOWN, 0},
    };
    for (const Case& c : cases) {
        std::string name = std::string(c.name) + ".bmp";
        FILE* f = std::fopen(dataPath(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        std::fclose(f);
        t = nullptr;
        EXPECT_EQ(D3DXCreateTextureFromFileA(rd.device, name.c_str(), &t), c.result) << c.name;
        // A refused load leaves t null, so only loaded pictures are described.
        if (!t)
            continue;
        t->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Format, c.format) << c.name;
        EXPECT_EQ(desc.Width, c.width) << c.name;
        t->Release();
    }
    // A missing file fails rather than giving a texture.
    EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileA(rd.device, "Missing.bmp", &t)));
}

}  // namespace
