// The frozen frame of the transitions and the screen shots, on a recording device: where the
// copy lies in the capture texture at each screen size and the texture rectangle that follows
// it, the turn and fade, the BMP file's header, rows and padding, the 16-bit conversions, and
// the numbering of the capture files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/ScreenCapture.h"
#include "platform/d3d8/Recorder.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/TestEnv.h"
#include "ui/UISprites.h"
#include "world/SpriteSets.h"

namespace {

namespace fs = std::filesystem;

// The engine globals the capture reads, set for one test and put back after it.
class CaptureGlobals {
public:
    // Every global the constructor changes is saved before the first write, so the destructor can
    // put all of them back. It then installs the test's screen size, device, pixel mode 3, working
    // directory and an Error.Log inside that directory.
    CaptureGlobals(IDirect3DDevice8* device, UINT width, UINT height, const std::string& workDir) {
        m_screenWidth = g_fScreenWidth;
        m_screenHeight = g_fScreenHeight;
        m_displayWidth = g_iDisplayWidth;
        m_displayHeight = g_iDisplayHeight;
        m_device = g_pd3dDevice;
        m_mode = g_iPixelMode;
        m_masks[0] = g_dwRedMask, m_masks[1] = g_dwGreenMask, m_masks[2] = g_dwBlueMask;
        m_shifts[0] = g_iRedShift, m_shifts[1] = g_iGreenShift, m_shifts[2] = g_iBlueShift;
        // The saved arrays are declared with the globals' own sizes, so these copies are whole and
        // exact in both directions.
        memcpy(m_currentDir, g_szCurrentDir, sizeof m_currentDir);
        memcpy(m_logPath, g_szErrorLogPath, sizeof m_logPath);

        g_fScreenWidth = (float)width;
        g_fScreenHeight = (float)height;
        g_iDisplayWidth = (int)width;
        g_iDisplayHeight = (int)height;
        g_pd3dDevice = device;
        // Mode 3 takes the last branch of SetPixelMode, which leaves every mask and shift at zero.
        SetPixelMode(3);
        // snprintf cuts a working directory longer than the buffer instead of running past it, and
        // "%s" keeps any percent sign in the path literal.
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir.c_str());
        // The old log path is zeroed before CreateErrorLog runs, so nothing of the previous path
        // is left behind it.
        memset(g_szErrorLogPath, 0, sizeof g_szErrorLogPath);
        CreateErrorLog((workDir + "\\Error.Log").c_str());
    }
    ~CaptureGlobals() {
        // Only the path string of the error log is restored; the Error.Log file the constructor
        // created stays in the working directory.
        g_fScreenWidth = m_screenWidth;
        g_fScreenHeight = m_screenHeight;
        g_iDisplayWidth = m_displayWidth;
        g_iDisplayHeight = m_displayHeight;
        g_pd3dDevice = m_device;
        g_iPixelMode = m_mode;
        g_dwRedMask = m_masks[0], g_dwGreenMask = m_masks[1], g_dwBlueMask = m_masks[2];
        g_iRedShift = m_shifts[0], g_iGreenShift = m_shifts[1], g_iBlueShift = m_shifts[2];
        memcpy(g_szCurrentDir, m_currentDir, sizeof m_currentDir);
        memcpy(g_szErrorLogPath, m_logPath, sizeof m_logPath);
    }

    // The pixel-mode globals as the graphics start-up sets them.
    static void SetPixelMode(int mode) {
        // Mode 1 is the 5-6-5 layout: red in the top five bits, green in six bits from bit 5, blue
        // in the low five. Mode 2 is 5-5-5 with the top bit in no mask. Any other mode, including
        // 0 and 4, is stored as given with zero masks and shifts.
        g_iPixelMode = mode;
        if (mode == 1) {
            g_dwRedMask = 0xF800, g_dwGreenMask = 0x07E0, g_dwBlueMask = 0x001F;
            g_iRedShift = 11, g_iGreenShift = 5, g_iBlueShift = 0;
        } else if (mode == 2) {
            g_dwRedMask = 0x7C00, g_dwGreenMask = 0x03E0, g_dwBlueMask = 0x001F;
            g_iRedShift = 10, g_iGreenShift = 5, g_iBlueShift = 0;
        } else {
            g_dwRedMask = g_dwGreenMask = g_dwBlueMask = 0;
            g_iRedShift = g_iGreenShift = g_iBlueShift = 0;
        }
    }

private:
    float m_screenWidth, m_screenHeight;
    int m_displayWidth, m_displayHeight;
    IDirect3DDevice8* m_device;
    int m_mode;
    DWORD m_masks[3];
    int m_shifts[3];
    char m_currentDir[sizeof g_szCurrentDir];
    char m_logPath[sizeof g_szErrorLogPath];
};

// A missing file gives an empty vector, because the failed stream yields no characters. The extra
// parentheses stop the declaration from being parsed as a function.
std::vector<BYTE> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reads in little-endian order, as the BMP header stores it, with no bounds check. The tests
// compare the file size before they read fields.
DWORD U32At(const std::vector<BYTE>& b, size_t at) {
    return (DWORD)b[at] | ((DWORD)b[at + 1] << 8) | ((DWORD)b[at + 2] << 16) | ((DWORD)b[at + 3] << 24);
}

// Returns DWORD so it compares directly with the DWORD field values in the header table.
DWORD U16At(const std::vector<BYTE>& b, size_t at) { return (DWORD)b[at] | ((DWORD)b[at + 1] << 8); }

// The right and bottom edges are exclusive, so 0, 0, 801, 3 covers the whole 801 by 3 screen. Only
// the render target is cleared.
HRESULT ClearRect(IDirect3DDevice8* device, LONG left, LONG top, LONG right, LONG bottom, D3DCOLOR color) {
    D3DRECT rect = {left, top, right, bottom};
    return device->Clear(1, &rect, D3DCLEAR_TARGET, color, 1.0f, 0);
}

// The capture texture's pixel at a texel, without alpha.
DWORD CapturePixel(IDirect3DTexture8* texture, UINT x, UINT y) {
    // The whole of level 0 is locked for each texel read, and the row is found through Pitch,
    // which can be wider than four bytes times the width. A failed lock returns a value with its
    // top byte set, which no masked pixel can equal, so the expectation fails.
    D3DLOCKED_RECT locked;
    if (FAILED(texture->LockRect(0, &locked, NULL, D3DLOCK_READONLY)))
        return 0xDEADBEEF;
    DWORD value = ((const DWORD*)((const BYTE*)locked.pBits + (size_t)y * locked.Pitch))[x];
    texture->UnlockRect(0);
    // The top byte of an X8R8G8B8 texel carries no colour, so it is masked off before comparing.
    return value & 0x00FFFFFF;
}

// ---------------------------------------------------------------------------------------------
// The transition at each screen size.

struct Screen {
    UINT width, height;
    float texelX, texelY;  // where the copy must lie
};

class TransitionTest : public devicefixture::RecordDeviceTest, public testing::WithParamInterface<Screen> {
protected:
    // The device size comes from the test parameter, read in the constructor so the fixture is
    // built at that size.
    TransitionTest() : devicefixture::RecordDeviceTest(GetParam().width, GetParam().height) {}
};

TEST_P(TransitionTest, CopyLiesWhereItFitsAndTheTextureRectangleFollows) {
    const Screen s = GetParam();
    CaptureGlobals globals(device(), s.width, s.height, workDir());
    CScreenCapture capture(device());
    IDirect3DSurface8* target = nullptr;
    ASSERT_EQ(device()->GetRenderTarget(&target), D3D_OK);
    // Init returns 1 when the capture texture is made. The render target's extra reference from
    // GetRenderTarget is released right after.
    EXPECT_EQ(capture.Init(target), 1);
    target->Release();
    ASSERT_NE(capture.m_pCaptureTexture, nullptr);

    // Exact equality holds because the expected positions are whole numbers.
    EXPECT_EQ(capture.m_fTexelX, s.texelX);
    EXPECT_EQ(capture.m_fTexelY, s.texelY);
    EXPECT_EQ(capture.m_fWidth, (float)s.width);
    EXPECT_EQ(capture.m_fHeight, (float)s.height);
    const float w = (float)s.width, h = (float)s.height;
    // Top-right, top-left, bottom-right, bottom-left, over the whole screen.
    const float x[4] = {w, 0, w, 0}, y[4] = {0, 0, h, h};
    // Texture coordinates divide by 1023, not by the texture's 1024 width. For 800 by 600 at texel
    // 112, 211, the right edge is u = 912 / 1023 and the bottom edge is v = 811 / 1023.
    const float u[4] = {(s.texelX + w) / 1023, s.texelX / 1023, (s.texelX + w) / 1023, s.texelX / 1023};
    const float v[4] = {s.texelY / 1023, s.texelY / 1023, (s.texelY + h) / 1023, (s.texelY + h) / 1023};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "vertex " << i);
        EXPECT_EQ(capture.m_aQuad[i].x, x[i]);
        EXPECT_EQ(capture.m_aQuad[i].y, y[i]);
        EXPECT_EQ(capture.m_aQuad[i].z, 0.0f);
        EXPECT_EQ(capture.m_aQuad[i].rhw, 1.0f);
        EXPECT_FLOAT_EQ(capture.m_aQuad[i].u, u[i]);
        EXPECT_FLOAT_EQ(capture.m_aQuad[i].v, v[i]);
    }

    // The copy really lands there: its corners hold the frame, the texels around it stay blank.
    ASSERT_EQ(device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0), D3D_OK);
    EXPECT_EQ(capture.Grab(), 1);
    // Right and bottom are the last texels inside the copy. For 912 by 813 at 112, 211 they are
    // 1023 and 1023, the texture's last texels.
    UINT left = (UINT)s.texelX, top = (UINT)s.texelY, right = left + s.width - 1, bottom = top + s.height - 1;
    // The frame was cleared to 0xFF336699, and CapturePixel drops the top byte, giving 0x336699.
    EXPECT_EQ(CapturePixel(capture.m_pCaptureTexture, left, top), 0x336699u);
    EXPECT_EQ(CapturePixel(capture.m_pCaptureTexture, right, bottom), 0x336699u);
    // A copy starting at column 0 has no texel to its left, and one ending at 1023 has none to its
    // right or below. These guards skip those checks.
    if (left > 0) {
        EXPECT_EQ(CapturePixel(capture.m_pCaptureTexture, left - 1, top), 0u);
    }
    if (right < 1023) {
        EXPECT_EQ(CapturePixel(capture.m_pCaptureTexture, right + 1, bottom), 0u);
    }
    if (bottom < 1023) {
        EXPECT_EQ(CapturePixel(capture.m_pCaptureTexture, left, bottom + 1), 0u);
    }

    // Turned and zoomed, the rectangle stays centred on the copy and shrinks with the zoom.
    capture.SetPos(0.01f, -0.02f);
    // After SetPos, ten Rotate steps give a turn of 0.1 and a zoom of 0.8. That is a start of 1
    // plus ten steps of -0.02, as checked below.
    for (int step = 0; step < 10; ++step)
        capture.Rotate();
    float cu = 0, cv = 0;
    for (int i = 0; i < 4; ++i)
        cu += capture.m_aQuad[i].u / 4, cv += capture.m_aQuad[i].v / 4;
    // The corners' average is the copy's centre whatever the turn: for 800 by 600 at 112, 211 that
    // is 512 / 1023 and 511 / 1023.
    EXPECT_NEAR(cu, (s.texelX + w / 2) / 1023, 1e-5f);
    EXPECT_NEAR(cv, (s.texelY + h / 2) / 1023, 1e-5f);
    // Vertex 0 is top-right and vertex 1 top-left, so this is the top edge. A turn keeps its
    // length, leaving only the zoom: 0.8 times the width over 1023.
    float du = capture.m_aQuad[0].u - capture.m_aQuad[1].u, dv = capture.m_aQuad[0].v - capture.m_aQuad[1].v;
    EXPECT_NEAR(std::sqrt(du * du + dv * dv), capture.m_fZoom * w / 1023, 1e-5f);
    EXPECT_NEAR(capture.m_fZoom, 0.8f, 1e-5f);
    // Inside the copy all the way, so the blank border never shows.
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(capture.m_aQuad[i].u * 1023, s.texelX);
        EXPECT_LE(capture.m_aQuad[i].u * 1023, s.texelX + w);
        EXPECT_GE(capture.m_aQuad[i].v * 1023, s.texelY);
        EXPECT_LE(capture.m_aQuad[i].v * 1023, s.texelY + h);
    }
    // SetPos puts the whole copy back.
    capture.SetPos(0.01f, -0.02f);
    // A second SetPos resets the turn and zoom: the top-left u and the bottom-right v are the
    // copy's own edges again.
    EXPECT_FLOAT_EQ(capture.m_aQuad[1].u, s.texelX / 1023);
    EXPECT_FLOAT_EQ(capture.m_aQuad[2].v, (s.texelY + h) / 1023);

    // The screen reset makes the texture blank again.
    EXPECT_EQ(capture.Upload(), 1);
    // After Upload returns 1, the texels that held the frame read zero.
    EXPECT_EQ(CapturePixel(capture.m_pCaptureTexture, left, top), 0u);
    EXPECT_EQ(CapturePixel(capture.m_pCaptureTexture, right, bottom), 0u);
}

// Each case's x texel matches 112 or 1024 minus the width, whichever is smaller. The y texel is
// 211 every time, so 1000 by 700 starts at 24 and ends exactly at texel 1024.
INSTANTIATE_TEST_SUITE_P(Screens, TransitionTest,
                         testing::Values(Screen{1024, 768, 0, 211},  // the default: moved left to fit
                                         Screen{800, 600, 112, 211},  // fits the usual place
                                         Screen{912, 813, 112, 211},  // the largest that does
                                         Screen{1000, 700, 24, 211}),
                         [](const testing::TestParamInfo<Screen>& info) {
                             // Test names such as 800x600 use only letters and digits, as
                             // parameterized test names must.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

class CaptureTest : public devicefixture::RecordDeviceTest {
protected:
    // The default is the 1024 by 768 screen. CaptureFileTest passes its own smaller size.
    explicit CaptureTest(UINT width = 1024, UINT height = 768)
        : devicefixture::RecordDeviceTest(width, height), m_screenWidth(width), m_screenHeight(height) {}
    void SetUp() override {
        // The globals are made after the base set-up, since they need its device and working
        // directory. They are deleted before the base tear-down, in the reverse order.
        devicefixture::RecordDeviceTest::SetUp();
        m_globals = new CaptureGlobals(device(), m_screenWidth, m_screenHeight, workDir());
    }
    void TearDown() override {
        delete m_globals;
        m_globals = nullptr;
        devicefixture::RecordDeviceTest::TearDown();
    }

    // A capture made and placed as the engine start-up does.
    void Make(CScreenCapture* capture) {
        // Unlike TransitionTest, this ignores Init's result. An ASSERT failing here returns only
        // from Make, not from the test that called it.
        IDirect3DSurface8* target = nullptr;
        ASSERT_EQ(device()->GetRenderTarget(&target), D3D_OK);
        capture->Init(target);
        target->Release();
    }

    // Shots are numbered from 1 in the Cap folder under the working directory.
    std::string CapPath(int n) const { return workDir() + "/Cap/Cap" + std::to_string(n) + ".bmp"; }

    UINT m_screenWidth;
    UINT m_screenHeight;
    CaptureGlobals* m_globals = nullptr;
};

TEST_F(CaptureTest, DrawFadesWithAlphaAndIsOpaqueFrom256) {
    CScreenCapture capture(device());
    Make(&capture);
    // The caller sets the vertex format (and the blending).
    ASSERT_EQ(device()->SetVertexShader(D3DFVF_IMAGEVERTEX), D3D_OK);
    // The device hears of a texture when it is first bound: only the capture texture is.
    d3d8::ClearRecording();
    // The first Draw binds the capture texture, which is when the device records its creation. So
    // exactly one CreateTexture appears, 1024 square with one level, and its id is compared with
    // each later bind.
    capture.Draw(255);
    std::vector<d3d8::Command> created = devicefixture::Recorded(d3d8::CommandType::CreateTexture);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].width, 1024u);
    EXPECT_EQ(created[0].height, 1024u);
    EXPECT_EQ(created[0].levels, 1u);
    EXPECT_EQ(created[0].format, D3DFMT_X8R8G8B8);
    UINT captureId = created[0].texture;

    struct Case {
        DWORD alpha, color;
    } cases[] = {{0, 0x00FFFFFF}, {1, 0x01FFFFFF}, {128, 0x80FFFFFF}, {255, 0xFFFFFFFF}, {256, 0xFFFFFFFF},
                 {300, 0xFFFFFFFF}, {0xFFFFFFFF, 0xFFFFFFFF}};
    // The alpha is the top byte of every vertex colour, over white. Values past 255 clamp to 0xFF
    // rather than being masked: 256 masked to a byte would be 0, yet 0xFF is expected, and
    // likewise for 300 and 0xFFFFFFFF.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha);
        d3d8::ClearRecording();
        capture.Draw(c.alpha);
        // The last texture bound to stage 0 must be the capture texture, whatever was bound before
        // it.
        std::vector<UINT> bound = devicefixture::BoundTextures(0);
        ASSERT_FALSE(bound.empty());
        EXPECT_EQ(bound.back(), captureId);
        std::vector<d3d8::Command> draws = devicefixture::Recorded(d3d8::CommandType::DrawPrimitive);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].primitive, D3DPT_TRIANGLESTRIP);
        EXPECT_EQ(draws[0].primitiveCount, 2u);
        // The stride is checked so that any change to the vertex layout shows up here.
        EXPECT_EQ(draws[0].stride, 28u);
        std::vector<devicefixture::RecordedScreenVertex> vertices = devicefixture::ScreenVertices(draws[0]);
        ASSERT_EQ(vertices.size(), 4u);
        for (const devicefixture::RecordedScreenVertex& v : vertices)
            EXPECT_EQ(v.color, c.color);
    }
}

TEST_F(CaptureTest, AngleWrapsFirstAtThe629thStep) {
    CScreenCapture capture(device());
    Make(&capture);
    // The first SetPos argument is the turn added by each Rotate. With 0.01, step 628 reaches
    // about 6.28, below two pi (about 6.2832), and step 629 passes it.
    capture.SetPos(0.01f, 0.0f);
    int wrappedAt = 0;
    // The 700-step bound ends the loop if the angle never wraps; wrappedAt then stays 0 and the
    // check fails.
    for (int step = 1; step <= 700 && wrappedAt == 0; ++step) {
        float before = capture.m_fAngle;
        capture.Rotate();
        if (capture.m_fAngle < before)
            wrappedAt = step;
    }
    EXPECT_EQ(wrappedAt, 629);
    // After the wrap, the angle is what is left over two pi: about 6.29 minus 6.2832, near 0.0068.
    EXPECT_GE(capture.m_fAngle, 0.0f);
    EXPECT_LT(capture.m_fAngle, 0.01f);
}

// A device that cannot draw from system memory and has no render target: nothing is copied,
// drawn or written.
class CaptureWithoutTargetTest : public CaptureTest {
protected:
    void SetUp() override {
        // The failure list is set before the base set-up runs, so the device it makes has both
        // failures. It is removed only after the base tear-down, so the device is released under
        // the same setting.
        setenv("BRIGHTMEADOW_DEVICE_FAIL", "nocanblt,rendertarget", 1);
        CaptureTest::SetUp();
    }
    void TearDown() override {
        CaptureTest::TearDown();
        unsetenv("BRIGHTMEADOW_DEVICE_FAIL");
    }
};

TEST_F(CaptureWithoutTargetTest, NothingIsGrabbedDrawnOrSaved) {
    CScreenCapture capture(device());
    // Init is never called here, and the constructor alone already gives a capture that cannot
    // draw.
    EXPECT_EQ(capture.m_iCanDraw, 0);
    EXPECT_EQ(capture.Grab(), 0);
    d3d8::ClearRecording();
    capture.Draw(255);
    EXPECT_TRUE(devicefixture::Recorded(d3d8::CommandType::DrawPrimitive).empty());
    // With no render target, CapScreen does not even make the Cap folder.
    CapScreen();
    EXPECT_FALSE(fs::exists(workDir() + "/Cap"));
}

// ---------------------------------------------------------------------------------------------
// Screen shots.

// 801 pixels of 3 bytes: rows of 2403 bytes padded to 2404.
class CaptureFileTest : public CaptureTest {
protected:
    // A three-row screen keeps the file small while one row needs a padding byte.
    CaptureFileTest() : CaptureTest(801, 3) {}
};

TEST_F(CaptureFileTest, BmpHeaderRowsBottomUpAndPadding) {
    // The top screen row in one colour, the rest in another.
    ASSERT_EQ(ClearRect(device(), 0, 0, 801, 3, 0xFF102030), D3D_OK);
    // The second clear covers only the first row, over the colour the first clear gave all three
    // rows.
    ASSERT_EQ(ClearRect(device(), 0, 0, 801, 1, 0xFFA0B0C0), D3D_OK);
    CapScreen();
    std::vector<BYTE> file = ReadBytes(CapPath(1));
    const size_t rowSize = 2404;
    // 54 is the 14-byte file header plus the 40-byte information header, and 54 + 2404 * 3 = 7266
    // bytes.
    ASSERT_EQ(file.size(), 54 + rowSize * 3);

    struct Field {
        size_t offset, size;
        DWORD value;
        const char* name;
    } fields[] = {
        {0, 2, 0x4D42, "BM"},
        {2, 4, (DWORD)(54 + rowSize * 3), "file size"},
        {6, 2, 0, "reserved"},
        {8, 2, 0, "reserved"},
        {10, 4, 54, "pixel offset"},
        {14, 4, 40, "information size"},
        {18, 4, 801, "width"},
        {22, 4, 3, "height, positive: bottom-up"},
        {26, 2, 1, "colour layers"},
        {28, 2, 24, "bits per pixel"},
        {30, 4, 0, "compression"},
        {34, 4, 0, "image size"},
        {38, 4, 0, "horizontal resolution"},
        {42, 4, 0, "vertical resolution"},
        {46, 4, 0, "colours used"},
        {50, 4, 0, "important colours"},
    };
    // Two-byte fields are read with U16At. The letters BM read little-endian are 0x4D42.
    for (const Field& f : fields)
        EXPECT_EQ(f.size == 2 ? U16At(file, f.offset) : U32At(file, f.offset), f.value) << f.name;

    // Pixels are stored blue, green, red, and rows go bottom-up. File rows 0 and 1 hold 0x102030
    // as 30 20 10, and file row 2 holds the top colour 0xA0B0C0 as C0 B0 A0.
    for (size_t row = 0; row < 3; ++row) {
        SCOPED_TRACE(testing::Message() << "file row " << row);
        const BYTE* p = file.data() + 54 + row * rowSize;
        // The last file row is the top screen row.
        const BYTE expected[3] = {row == 2 ? (BYTE)0xC0 : (BYTE)0x30, row == 2 ? (BYTE)0xB0 : (BYTE)0x20,
                                  row == 2 ? (BYTE)0xA0 : (BYTE)0x10};
        // The first, middle and last pixel of each row are checked.
        for (size_t x : {(size_t)0, (size_t)400, (size_t)800}) {
            EXPECT_EQ(p[x * 3 + 0], expected[0]) << "blue at " << x;
            EXPECT_EQ(p[x * 3 + 1], expected[1]) << "green at " << x;
            EXPECT_EQ(p[x * 3 + 2], expected[2]) << "red at " << x;
        }
        // Byte 2403 is the single padding byte after 801 pixels of three bytes.
        EXPECT_EQ(p[2403], 0) << "padding";
    }
}

TEST_F(CaptureFileTest, NumbersFillGapsAndNeverWriteOverAnExistingName) {
    // The first two shots take numbers 1 and 2 and create the Cap folder that the link below
    // needs.
    CapScreen();
    CapScreen();
    EXPECT_TRUE(fs::exists(CapPath(1)));
    EXPECT_TRUE(fs::exists(CapPath(2)));
    EXPECT_FALSE(fs::exists(CapPath(3)));

    // Number 3 is someone's file, number 4 a link to nothing: both are kept as they are.
    {
        // Number 3 is not a shot, yet it counts as taken, and its content must be unchanged
        // afterwards.
        std::ofstream keep(CapPath(3), std::ios::binary);
        keep << "keep";
    }
    // The link's target never exists, so fs::exists reports the link as absent. It is therefore
    // checked with is_symlink, and its target must still be missing, which shows nothing was
    // written through it.
    fs::create_symlink(workDir() + "/Cap/elsewhere.bmp", CapPath(4));
    fs::remove(CapPath(1));

    CapScreen();  // the gap at 1
    CapScreen();  // past 2, 3 and the link
    // The lowest free number, 1, is taken first. The next shot skips 2, 3 and the dangling link
    // and lands on 5.
    EXPECT_EQ(ReadBytes(CapPath(1)).size(), 54u + 2404 * 3);
    EXPECT_EQ(testenv::ReadFile(CapPath(3)), "keep");
    EXPECT_TRUE(fs::is_symlink(CapPath(4)));
    EXPECT_FALSE(fs::exists(workDir() + "/Cap/elsewhere.bmp"));
    EXPECT_EQ(ReadBytes(CapPath(5)).size(), 54u + 2404 * 3);
}

TEST_F(CaptureFileTest, AFullFolderIsLoggedAndNothingIsWritten) {
    fs::create_directory(workDir() + "/Cap");
    // Each temporary stream writes one byte and closes at the end of its statement, filling every
    // number up to CAPTURE_MAX_FILES.
    for (int n = 1; n <= CAPTURE_MAX_FILES; ++n)
        std::ofstream(CapPath(n)).put('x');
    CapScreen();
    EXPECT_FALSE(fs::exists(CapPath(CAPTURE_MAX_FILES + 1)));
    EXPECT_EQ(testenv::ReadFile(CapPath(1)), "x");
    // This line goes to the Error.Log that the globals set up in the working directory.
    EXPECT_NE(testenv::ReadFile(workDir() + "/Error.Log").find("CapScreen Error, No Empty File List !"),
              std::string::npos);
}

TEST_F(CaptureFileTest, ALongWorkingDirectoryGetsItsFullName) {
    // A working directory just short of the settings' 260 bytes; its capture name is longer.
    std::string dir = workDir() + "/";
    // The directory plus its terminating zero still fits the buffer. The shot's name adds
    // /Cap/Cap1.bmp to it, which would not fit, yet the shot must land at that full name.
    dir += std::string(sizeof g_szCurrentDir - 2 - dir.size(), 'd');
    ASSERT_EQ(dir.size(), sizeof g_szCurrentDir - 2);
    ASSERT_TRUE(fs::create_directory(dir));
    // The global is overwritten directly; the fixture's saved copy restores it at tear-down.
    snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", dir.c_str());
    CapScreen();
    EXPECT_EQ(ReadBytes(dir + "/Cap/Cap1.bmp").size(), 54u + 2404 * 3);
}

TEST_F(CaptureFileTest, OnlyPixelModes1To3AreSaved) {
    for (int mode : {0, 4}) {
        // SetPixelMode stores modes 0 and 4 as given, with zero masks. Neither mode may create
        // even the Cap folder.
        CaptureGlobals::SetPixelMode(mode);
        CapScreen();
        EXPECT_FALSE(fs::exists(workDir() + "/Cap")) << "mode " << mode;
    }
}

// 16-bit pixels: each field through the mode's mask and shift, shifted up to 8 bits.
TEST(CaptureBmpTest, SixteenBitPixelsOfModes1And2) {
    // Each field is masked, shifted down and then up to eight bits, leaving low bits zero. So a
    // full field gives 0xF8, or 0xFC for mode 1's six-bit green. For 0x8410 in mode 1, red 16
    // shifted up by 3, green 32 by 2 and blue 16 by 3 each give 0x80.
    struct Pixel {
        WORD value;
        BYTE blue, green, red;
    };
    struct Mode {
        int mode;
        std::vector<Pixel> pixels;
    } modes[] = {
        {1,
         {{0xF800, 0, 0, 0xF8},
          {0x07E0, 0, 0xFC, 0},
          {0x001F, 0xF8, 0, 0},
          {0xFFFF, 0xF8, 0xFC, 0xF8},
          {0x8410, 0x80, 0x80, 0x80},
          {0x0821, 0x08, 0x04, 0x08},
          {0x0000, 0, 0, 0}}},
        {2,
         {{0x7C00, 0, 0, 0xF8},
          {0x03E0, 0, 0xF8, 0},
          {0x001F, 0xF8, 0, 0},
          {0x8000, 0, 0, 0},  // the unused top bit
          {0xFFFF, 0xF8, 0xF8, 0xF8},
          {0x4210, 0x80, 0x80, 0x80},
          {0x0421, 0x08, 0x08, 0x08}}},
    };
    // This test has no fixture, so the pixel-mode globals are saved and restored by hand around
    // the loop.
    DWORD masks[3] = {g_dwRedMask, g_dwGreenMask, g_dwBlueMask};
    int shifts[3] = {g_iRedShift, g_iGreenShift, g_iBlueShift}, oldMode = g_iPixelMode;
    for (const Mode& m : modes) {
        SCOPED_TRACE(testing::Message() << "mode " << m.mode);
        CaptureGlobals::SetPixelMode(m.mode);
        // One row of the pixels and, below it, a row of zeros, with a wider pitch than needed.
        const UINT width = (UINT)m.pixels.size();
        // Six spare bytes per row make the pitch wider than the pixels. The writer must step by
        // the pitch, or the second row's zeros would be read from the wrong place.
        const int pitch = (int)width * 2 + 6;
        std::vector<BYTE> picture((size_t)pitch * 2, 0);
        for (UINT x = 0; x < width; ++x) {
            picture[x * 2] = (BYTE)(m.pixels[x].value & 0xFF);
            picture[x * 2 + 1] = (BYTE)(m.pixels[x].value >> 8);
        }
        FILE* file = tmpfile();
        ASSERT_NE(file, nullptr);
        // The call writes a picture two rows high at the given pitch and returns 1 when written.
        EXPECT_EQ(WriteCaptureBmp(file, picture.data(), pitch, width, 2, m.mode), 1);
        // The file position is at the end after writing, so ftell gives the size. rewind returns
        // to the start before reading.
        long size = ftell(file);
        std::vector<BYTE> bytes((size_t)size);
        rewind(file);
        ASSERT_EQ(fread(bytes.data(), 1, bytes.size(), file), bytes.size());
        fclose(file);
        // Three bytes per pixel, rounded up to a multiple of four: seven pixels give 21 bytes,
        // padded to 24.
        const size_t rowSize = (width * 3 + 3) & ~3u;
        ASSERT_EQ(bytes.size(), 54 + rowSize * 2);
        // The top picture row is the second file row.
        const BYTE* row = bytes.data() + 54 + rowSize;
        for (UINT x = 0; x < width; ++x) {
            SCOPED_TRACE(testing::Message() << std::hex << "pixel 0x" << m.pixels[x].value);
            EXPECT_EQ(row[x * 3], m.pixels[x].blue);
            EXPECT_EQ(row[x * 3 + 1], m.pixels[x].green);
            EXPECT_EQ(row[x * 3 + 2], m.pixels[x].red);
        }
    }
    g_dwRedMask = masks[0], g_dwGreenMask = masks[1], g_dwBlueMask = masks[2];
    g_iRedShift = shifts[0], g_iGreenShift = shifts[1], g_iBlueShift = shifts[2];
    g_iPixelMode = oldMode;
}

// A screen shot of a 16-bit back buffer, through the device's own copy and lock.
class SixteenBitCaptureTest : public testenv::WorkDirTest, public testing::WithParamInterface<int> {};

TEST_P(SixteenBitCaptureTest, ShotOfA16BitBackBuffer) {
    const int mode = GetParam();
    // The device variable is saved, set to the recording device for this test, and put back or
    // removed at the end.
    const char* oldBackend = getenv("BRIGHTMEADOW_DEVICE");
    std::string savedBackend = oldBackend ? oldBackend : "";
    setenv("BRIGHTMEADOW_DEVICE", "record", 1);
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp = {};
    pp.BackBufferWidth = 10;
    pp.BackBufferHeight = 2;
    // The back-buffer format matches the layout SetPixelMode gives the mode: 5-6-5 for 1 and 5-5-5
    // for 2.
    pp.BackBufferFormat = mode == 1 ? D3DFMT_R5G6B5 : D3DFMT_X1R5G5B5;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_FLIP;
    pp.Windowed = FALSE;
    IDirect3DDevice8* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device),
              D3D_OK);
    {
        // The globals live in an inner block so the global device pointer is restored before the
        // device is released. A release count of 0 then shows CapScreen kept no reference to the
        // device.
        CaptureGlobals globals(device, 10, 2, workDir());
        CaptureGlobals::SetPixelMode(mode);
        // Full channels survive any rounding of the 16-bit conversion.
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF00FF, 1.0f, 0), D3D_OK);
        // 0xFFFF00FF is full red and blue with no green. Full five-bit channels give 0xF8 in both
        // modes and green gives 0, so no rounding in the conversion can change the result.
        CapScreen();
        std::vector<BYTE> file = ReadBytes(workDir() + "/Cap/Cap1.bmp");
        // Ten pixels take 30 bytes, padded to 32, over two rows: 54 + 64 = 118 bytes.
        ASSERT_EQ(file.size(), 54u + 32 * 2);
        EXPECT_EQ(U16At(file, 28), 24u);
        // These are the first and last pixel of file row 0 and pixel 3 of file row 1.
        for (size_t at : {(size_t)54, (size_t)54 + 27, (size_t)54 + 32 + 9}) {
            EXPECT_EQ(file[at], 0xF8) << at;
            EXPECT_EQ(file[at + 1], 0x00) << at;
            EXPECT_EQ(file[at + 2], 0xF8) << at;
        }
        // Bytes 30 and 31 of the first file row are its padding.
        EXPECT_EQ(file[54 + 30], 0);
        EXPECT_EQ(file[54 + 31], 0);
    }
    EXPECT_EQ(device->Release(), 0u);
    d3d->Release();
    if (oldBackend)
        setenv("BRIGHTMEADOW_DEVICE", savedBackend.c_str(), 1);
    else
        unsetenv("BRIGHTMEADOW_DEVICE");
}

INSTANTIATE_TEST_SUITE_P(Modes, SixteenBitCaptureTest, testing::Values(1, 2));

}  // namespace

// The stamp drawn before a screen shot: one scene that leaves the interface's two-dimensional
// states behind, draws the blank image (no area) and presents nothing.
TEST_F(CaptureTest, StampIsOneSceneWithTheInterfaceStatesAndNothingVisible) {
    // The recording is not cleared first, so the counts below cover everything since set-up:
    // exactly one scene and no Present.
    ASSERT_EQ(CreateUISprites(), 1);
    DrawCaptureStamp(g_iEffectAtlasTex, g_pImageBlank);
    EXPECT_EQ(devicefixture::Recorded(d3d8::CommandType::BeginScene).size(), 1u);
    EXPECT_EQ(devicefixture::Recorded(d3d8::CommandType::EndScene).size(), 1u);
    EXPECT_TRUE(devicefixture::Recorded(d3d8::CommandType::Present).empty());

    struct Expected {
        DWORD state, value;
    };
    const Expected states[] = {
        {D3DRS_ALPHABLENDENABLE, TRUE}, {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}, {D3DRS_ALPHATESTENABLE, FALSE},
        {D3DRS_CULLMODE, D3DCULL_NONE}, {D3DRS_ZENABLE, FALSE}, {D3DRS_LIGHTING, FALSE},
        {D3DRS_AMBIENT, 0xFFFFFFFF}, {D3DRS_FOGENABLE, FALSE},
    };
    std::vector<d3d8::Command> set = devicefixture::Recorded(d3d8::CommandType::RenderState);
    for (const Expected& e : states) {
        // Only the last value recorded for each state counts, since later sets override earlier
        // ones. A state never set keeps the starting value, which matches no expected value.
        DWORD last = 0xDEADBEEF;
        for (const d3d8::Command& c : set) {
            if (c.state == e.state) last = c.value;
        }
        EXPECT_EQ(last, e.value) << "render state " << e.state;
    }

    std::vector<d3d8::Command> draws = devicefixture::Recorded(d3d8::CommandType::DrawPrimitive);
    ASSERT_EQ(draws.size(), 1u);
    // All four corners at one point: a quad without area.
    std::vector<devicefixture::RecordedScreenVertex> corners = devicefixture::ScreenVertices(draws[0]);
    // The drawn quad has four corners, all at the first corner's position, so it covers no pixels.
    ASSERT_EQ(corners.size(), 4u);
    for (const devicefixture::RecordedScreenVertex& v : corners) {
        EXPECT_EQ(v.x, corners[0].x);
        EXPECT_EQ(v.y, corners[0].y);
    }
    // The sprites made at the start of the test are deleted at its end.
    DeleteUISprites();
}
