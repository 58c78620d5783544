// The graphics start-up on the recording device: the order of device fallbacks and what each
// failure leaves in the error code and the error log, the back buffer's pixel mode, the
// full-screen and windowed present parameters, the window placement and the capability flags.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "engine/graphics/D3DWrapper.h"
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/Recorder.h"
#include "platform/win32/Win32.h"
#include "shell/MainWindow.h"
#include "tests/support/SampleCatalogue.h"
#include "tests/support/TestEnv.h"

namespace {

const char kNotAvailable[] = "D3DSetMode CreateDevice Failed D3DERR_NOTAVAILABLE";
const char kInvalidCall[] = "D3DSetMode CreateDevice Failed D3DERR_INVALIDCALL";
// Ends in a blank, and LogLines keeps trailing blanks, so this expectation only matches with that
// space in place.
const char kOutOfVideoMemory[] = "D3DSetMode CreateDevice Failed D3DERR_OUTOFVIDEOMEMORY ";
const char kTrySoftware[] = "D3D Hal Failed, Try Software ...";
const char kAllFailed[] = "D3DInit Failed";

// A windowed 1024 x 768 client on a desktop of the given size (so that SDL's idea of the desktop
// never matters), with a catalogue, an error log and a window of its own as the main window.
class GraphicsStartupTest : public testenv::WorkDirTest {
protected:
    void SetUp() override {
        testenv::WorkDirTest::SetUp();
        setenv("BRIGHTMEADOW_DEVICE", "record", 1);
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
        ASSERT_TRUE(samplecatalogue::WriteCatalogues(workDir()));
        ASSERT_EQ(1, LoadCatalogues());
        snprintf(g_szCaption, sizeof g_szCaption, "%s", CatalogueLine(2));
        CreateErrorLog((workDir() + "/Error.Log").c_str());

        // The window class is registered once per process, because registering the same class name
        // a second time fails; the static flag carries over from test to test.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = DefWindowProcA;
            wc.lpszClassName = "GraphicsStartupTestWindow";
            ASSERT_NE(RegisterClassA(&wc), 0);
            registered = true;
        }
        // The window starts at 7, 9 with size 200 x 100, so the placement test can tell whether
        // start-up moved it.
        g_hMainWnd = CreateWindowExA(0, "GraphicsStartupTestWindow", "test", WS_CAPTION, 7, 9, 200, 100, NULL, NULL,
                                     NULL, NULL);
        ASSERT_NE(g_hMainWnd, nullptr);

        // Globals go back to a windowed 1024 x 768 start with no error code, since each test and
        // each case reads them after start-up.
        g_bFullScreen = 0;
        g_bEnableLowPerformance = 0;
        g_iScreenWidth = 1024;
        g_iScreenHeight = 768;
        g_iDisplayWidth = 1024;
        g_iDisplayHeight = 768;
        g_iD3DError = 0;
        d3d8::ClearRecording();
    }

    // Graphics are released first, while the main window still exists. The failure setting is
    // cleared so that the next Direct3D object made does not inherit it.
    void TearDown() override {
        ReleaseGraphics();
        unsetenv("BRIGHTMEADOW_DEVICE_FAIL");
        if (g_hMainWnd != NULL && IsWindow(g_hMainWnd)) DestroyWindow(g_hMainWnd);
        g_hMainWnd = NULL;
        g_bFullScreen = 0;
        g_bEnableLowPerformance = 0;
        g_iD3DError = 0;
        // The stored log path pointed into the work dir that the base class removes next.
        memset(g_szErrorLogPath, 0, sizeof g_szErrorLogPath);
        FreeCatalogues();
        testenv::WorkDirTest::TearDown();
    }

    // The Direct3D object reads the setting when it is made, so this comes before InitGraphics.
    static void SetDeviceFailures(const std::string& tokens) {
        // The last argument 1 overwrites any value left by an earlier call in the same test.
        setenv("BRIGHTMEADOW_DEVICE_FAIL", tokens.c_str(), 1);
    }

    // Starts the graphics with these failure tokens on a desktop of this size.
    int Start(const std::string& tokens, const char* desktop = "1280x1024") {
        // The desktop token always comes first: Start("hal") sends "desktop=1280x1024,hal", and
        // Start("") sends just "desktop=1280x1024".
        std::string all = std::string("desktop=") + desktop;
        if (!tokens.empty()) all += "," + tokens;
        SetDeviceFailures(all);
        return InitGraphics();
    }

    // The texts of the log lines after the first, without their time of day; a trailing blank
    // is kept.
    std::vector<std::string> LogLines() const {
        // Splits on CRLF. A final line without CRLF runs to the end of the file, and a file ending
        // in CRLF yields no empty last line, because start then equals the size.
        std::string all = testenv::ReadFile(dataPath("Error.Log"));
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find("\r\n", start);
            if (end == std::string::npos) end = all.size();
            std::string line = all.substr(start, end - start);
            // Strips a "hh:mm:ss " prefix of 9 characters, found by the colons at 2 and 5 and the
            // blank at 8. For example, "12:34:56 D3DInit Failed" becomes "D3DInit Failed".
            if (line.size() >= 9 && line[2] == ':' && line[5] == ':' && line[8] == ' ') line = line.substr(9);
            lines.push_back(line);
            start = end + 2;
        }
        // The expectations begin after the first line, so a clean start compares equal to an empty
        // list.
        if (!lines.empty()) lines.erase(lines.begin());
        return lines;
    }

    static RECT WindowRect() {
        // Stays all zero if GetWindowRect fails.
        RECT rect = {};
        GetWindowRect(g_hMainWnd, &rect);
        return rect;
    }
};

// Brackets around each line make blanks and empty lines visible in a failure message.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "[" + line + "] ";
    return out;
}

struct StartupCase {
    const char* tokens;
    int result;
    int error;
    std::vector<std::string> log;
    // The type of device made, or 0 when none is. The pixel mode is the value g_iPixelMode holds
    // afterwards.
    D3DDEVTYPE deviceType;  // of the device made; 0 when none is
    int pixelMode;
};

TEST_F(GraphicsStartupTest, EachDeviceSettingGivesItsAttemptCodeAndLogLines) {
    const D3DDEVTYPE none = (D3DDEVTYPE)0;
    const StartupCase cases[] = {
        {"", 1, 0, {}, D3DDEVTYPE_HAL, 3},
        // No hardware vertex processing: the third attempt, with software vertex processing.
        {"nohwvp", 1, 4, {kNotAvailable, kNotAvailable}, D3DDEVTYPE_HAL, 3},
        // A later success leaves the code of an earlier failed attempt behind.
        {"attempt1:invalidcall", 1, 4, {kInvalidCall}, D3DDEVTYPE_HAL, 3},
        {"hal", 1, 4, {kNotAvailable, kNotAvailable, kNotAvailable, kTrySoftware}, D3DDEVTYPE_SW, 3},
        {"hal:invalidcall,attempt4:outofvideomemory",
         1,
         4,
         {kInvalidCall, kInvalidCall, kInvalidCall, kTrySoftware, kOutOfVideoMemory},
         D3DDEVTYPE_SW,
         3},
        // A result without a Direct3D name logs nothing, yet leaves the code.
        {"hal:fail,attempt4:fail,attempt5", 1, 4, {kTrySoftware, kNotAvailable}, D3DDEVTYPE_SW, 3},
        {"hal,sw",
         0,
         4,
         {kNotAvailable, kNotAvailable, kNotAvailable, kTrySoftware, kNotAvailable, kNotAvailable, kNotAvailable,
          kAllFailed},
         none,
         1},
        {"hal:fail,sw:fail", 0, 4, {kTrySoftware, kAllFailed}, none, 1},
        {"create", 0, 1, {"D3DInit DirectX Version Error", "D3D Init Failed !"}, none, 1},
        {"displaymode", 0, 3, {"D3DInit GetAdapterDisplayMode", "D3D Init Failed !"}, none, 1},
        // A 24-bit back buffer fits none of the three modes.
        {"backbuffer=20", 0, 7, {"UnKnown Mode", "RenderInit Failed"}, D3DDEVTYPE_HAL, 4},
        {"desc", 0, 7, {"Release 2D Graphic Failed", "RenderInit Failed"}, D3DDEVTYPE_HAL, 1},
        {"rendertarget", 0, 0, {"2D Graphic Failed", "RenderInit Failed"}, D3DDEVTYPE_HAL, 1},
    };
    for (const StartupCase& c : cases) {
        SCOPED_TRACE(c.tokens);
        // Each case starts from released graphics, a fresh log, error code 0 and pixel mode 1. A
        // case that never reaches the back buffer check therefore shows 1.
        ReleaseGraphics();
        CreateErrorLog((workDir() + "/Error.Log").c_str());
        g_iD3DError = 0;
        g_iPixelMode = 1;

        EXPECT_EQ(c.result, Start(c.tokens));
        EXPECT_EQ(c.error, g_iD3DError);
        EXPECT_EQ(c.log, LogLines()) << Joined(LogLines());
        EXPECT_EQ(c.pixelMode, g_iPixelMode);
        // The wrapper object exists even when start-up fails. Only its device is absent then.
        ASSERT_NE(g_pD3DWrapper, nullptr);
        LPDIRECT3DDEVICE8 device = g_pD3DWrapper->GetDevice();
        if (c.deviceType == none) {
            EXPECT_EQ(device, nullptr);
        } else {
            ASSERT_NE(device, nullptr);
            EXPECT_EQ(c.deviceType, g_pD3DWrapper->m_Caps.DeviceType);
        }
    }
}

TEST_F(GraphicsStartupTest, ReleasingTwiceAndRenderInitWithoutWrapperAreSafe) {
    // Releasing the device or the Direct3D object a second time must leave the pointers null
    // without failing. After ReleaseGraphics, both globals are null.
    ASSERT_EQ(1, Start(""));
    g_pD3DWrapper->ReleaseDevice();
    EXPECT_EQ(nullptr, g_pD3DWrapper->GetDevice());
    g_pD3DWrapper->ReleaseDevice();
    g_pD3DWrapper->Release();
    EXPECT_EQ(nullptr, g_pD3DWrapper->m_lpD3D);
    EXPECT_EQ(nullptr, g_pD3DWrapper->GetDevice());
    ReleaseGraphics();
    EXPECT_EQ(nullptr, g_pD3DWrapper);
    EXPECT_EQ(nullptr, g_pd3dDevice);

    CreateErrorLog((workDir() + "/Error.Log").c_str());
    // With no wrapper, RenderInit returns 0 and logs its single line.
    EXPECT_EQ(0, RenderInit());
    EXPECT_EQ(std::vector<std::string>{"lpDev Failed"}, LogLines());
}

struct PixelCase {
    int format;
    int mode;
    // Shifts and masks are filled only for the 16-bit modes. For example, R5G6B5 puts 5 red bits
    // at shift 11, giving mask 0xF800, and 6 green bits at 5, giving 0x07E0. The 32-bit modes
    // leave all six at 0.
    int shifts[3];
    DWORD masks[3];
};

TEST_F(GraphicsStartupTest, BackBufferFormatGivesPixelModeShiftsAndMasks) {
    const PixelCase cases[] = {
        {D3DFMT_R5G6B5, 1, {11, 5, 0}, {0xF800, 0x07E0, 0x001F}},
        {D3DFMT_X1R5G5B5, 2, {10, 5, 0}, {0x7C00, 0x03E0, 0x001F}},
        {D3DFMT_A1R5G5B5, 2, {10, 5, 0}, {0x7C00, 0x03E0, 0x001F}},
        {D3DFMT_X8R8G8B8, 3, {0, 0, 0}, {0, 0, 0}},
        {D3DFMT_A8R8G8B8, 3, {0, 0, 0}, {0, 0, 0}},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.format);
        ReleaseGraphics();
        d3d8::ClearRecording();
        // Sentinel values that no case expects show that start-up writes every field, including
        // the zeros.
        g_iPixelMode = 9;
        g_iRedShift = g_iGreenShift = g_iBlueShift = 99;
        g_dwRedMask = g_dwGreenMask = g_dwBlueMask = 0xABCD;
        g_iDisplayWidth = 1024;

        ASSERT_EQ(1, Start("backbuffer=" + std::to_string(c.format)));
        EXPECT_EQ(0, g_iD3DError);
        EXPECT_EQ(c.mode, g_iPixelMode);
        EXPECT_EQ(c.shifts[0], g_iRedShift);
        EXPECT_EQ(c.shifts[1], g_iGreenShift);
        EXPECT_EQ(c.shifts[2], g_iBlueShift);
        EXPECT_EQ(c.masks[0], g_dwRedMask);
        EXPECT_EQ(c.masks[1], g_dwGreenMask);
        EXPECT_EQ(c.masks[2], g_dwBlueMask);
        // Start-up leaves the display width as it found it.
        EXPECT_EQ(1024, g_iDisplayWidth);

        // The first clear: target and depth, opaque black, depth 1, stencil 0.
        std::vector<d3d8::Command> clears = d3d8::RecordedCommands(d3d8::CommandType::Clear);
        ASSERT_EQ(1u, clears.size());
        EXPECT_TRUE(clears[0].rects.empty());
        EXPECT_EQ((DWORD)(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER), clears[0].value);
        EXPECT_EQ(0xFF000000u, clears[0].color);
        EXPECT_EQ(1.0f, clears[0].z);
        EXPECT_EQ(0u, clears[0].stencil);
    }
}

struct PresentCase {
    BOOL fullScreen;
    const char* tokens;
    D3DFORMAT backBuffer;
    D3DFORMAT depth;
};

TEST_F(GraphicsStartupTest, PresentParametersAndDisplayModeByWindowMode) {
    const PresentCase cases[] = {
        // Full screen takes a 16-bit back buffer whenever the adapter offers one.
        {TRUE, "", D3DFMT_R5G6B5, D3DFMT_D24X8},
        {TRUE, "16bitonly", D3DFMT_R5G6B5, D3DFMT_D24X8},
        {TRUE, "nod24x8", D3DFMT_R5G6B5, D3DFMT_D16},
        // Windowed takes the desktop's format.
        {FALSE, "", D3DFMT_X8R8G8B8, D3DFMT_D24X8},
        {FALSE, "desktopformat=23", D3DFMT_R5G6B5, D3DFMT_D24X8},
        {FALSE, "nod24x8", D3DFMT_X8R8G8B8, D3DFMT_D16},
    };
    for (const PresentCase& c : cases) {
        SCOPED_TRACE(std::string(c.fullScreen ? "full screen " : "windowed ") + c.tokens);
        ReleaseGraphics();
        g_bFullScreen = c.fullScreen;
        // Screen and display are set to 800 x 600, unlike the 1280 x 1024 desktop. This shows full
        // screen takes its mode from the screen size and windowed mode takes it from the desktop.
        g_iScreenWidth = g_iDisplayWidth = 800;
        g_iScreenHeight = g_iDisplayHeight = 600;
        // Taken before start-up, so the full-screen case can show the window was not placed.
        RECT before = WindowRect();

        ASSERT_EQ(1, Start(c.tokens));
        const CD3DWrapper& w = *g_pD3DWrapper;
        const D3DPRESENT_PARAMETERS& pp = w.m_PresentParams;
        EXPECT_EQ(800u, pp.BackBufferWidth);
        EXPECT_EQ(600u, pp.BackBufferHeight);
        EXPECT_EQ(c.backBuffer, pp.BackBufferFormat);
        EXPECT_EQ(1u, pp.BackBufferCount);
        EXPECT_EQ(D3DMULTISAMPLE_NONE, pp.MultiSampleType);
        EXPECT_EQ(c.fullScreen ? D3DSWAPEFFECT_FLIP : D3DSWAPEFFECT_COPY, pp.SwapEffect);
        EXPECT_EQ(g_hMainWnd, pp.hDeviceWindow);
        EXPECT_EQ(!c.fullScreen, pp.Windowed != 0);
        EXPECT_TRUE(pp.EnableAutoDepthStencil);
        EXPECT_EQ(c.depth, pp.AutoDepthStencilFormat);
        EXPECT_EQ(0u, pp.Flags);
        EXPECT_EQ(0u, pp.FullScreen_RefreshRateInHz);
        EXPECT_EQ(0u, pp.FullScreen_PresentationInterval);
        EXPECT_EQ(0u, w.m_DisplayMode.RefreshRate);

        DWORD width = 0, height = 0;
        D3DFORMAT format = D3DFMT_UNKNOWN;
        // In full screen this reports X1R5G5B5 even though the stored mode holds the chosen
        // back-buffer format.
        g_pD3DWrapper->GetDisplayMode(&width, &height, &format);
        if (c.fullScreen) {
            EXPECT_EQ(800u, w.m_DisplayMode.Width);
            EXPECT_EQ(600u, w.m_DisplayMode.Height);
            EXPECT_EQ(c.backBuffer, w.m_DisplayMode.Format);
            EXPECT_EQ(800u, width);
            EXPECT_EQ(600u, height);
            EXPECT_EQ(D3DFMT_X1R5G5B5, format);
            // Full screen does not place the window.
            RECT after = WindowRect();
            EXPECT_EQ(before.left, after.left);
            EXPECT_EQ(before.top, after.top);
        } else {
            EXPECT_EQ(1280u, w.m_DisplayMode.Width);
            EXPECT_EQ(1024u, w.m_DisplayMode.Height);
            EXPECT_EQ(1280u, width);
            EXPECT_EQ(1024u, height);
            EXPECT_EQ(c.backBuffer, format);
        }
    }
}

TEST_F(GraphicsStartupTest, FormatChecksAlwaysAskTheHardwareDevice) {
    // Even with the hardware device refused, the checks still answer for it.
    ASSERT_EQ(1, Start("hal,16bitonly,nod24x8"));
    CD3DWrapper& w = *g_pD3DWrapper;
    EXPECT_EQ(D3DDEVTYPE_SW, w.m_Caps.DeviceType);
    EXPECT_TRUE(w.CheckBackBufferFormat(D3DFMT_R5G6B5, D3DFMT_R5G6B5, FALSE));
    EXPECT_TRUE(w.CheckBackBufferFormat(D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5, FALSE));
    EXPECT_FALSE(w.CheckBackBufferFormat(D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE));
    EXPECT_FALSE(w.CheckDepthFormat(D3DFMT_D24X8, D3DFMT_X8R8G8B8));
    EXPECT_TRUE(w.CheckDepthFormat(D3DFMT_D16, D3DFMT_X8R8G8B8));
}

struct PlacementCase {
    const char* desktop;
    bool fits;
    int x, y;
};

TEST_F(GraphicsStartupTest, WindowPlacementByDesktopSize) {
    // The table's positions are for a frame of 4 and a caption of 19: a 1032 x 795 window.
    ASSERT_EQ(4, GetSystemMetrics(SM_CXFRAME));
    ASSERT_EQ(4, GetSystemMetrics(SM_CYFRAME));
    ASSERT_EQ(19, GetSystemMetrics(SM_CYCAPTION));
    // The positions fit (desktop − window) / 4 across and / 20 down, truncated towards 0. For 1280
    // x 1024: 248 / 4 = 62 and 229 / 20 = 11. For 1024 x 768: −8 / 4 = −2 and −27 / 20 = −1. A
    // desktop smaller than the 1024 x 768 client in either direction is refused.
    const PlacementCase cases[] = {
        {"1280x1024", true, 62, 11},
        {"1920x1080", true, 222, 14},
        // Holds the screen but not the frame: a small negative position, truncated towards 0.
        {"1024x768", true, -2, -1},
        {"1027x770", true, -1, -1},
        {"1023x768", false, 0, 0},
        {"1024x767", false, 0, 0},
        {"800x600", false, 0, 0},
    };
    for (const PlacementCase& c : cases) {
        // Each desktop runs twice: once clean, and once with a failed first attempt. The second
        // run shows that code 4 and its one log line survive, whether or not the window fits.
        for (const char* before : {"", "attempt1"}) {
            SCOPED_TRACE(std::string(c.desktop) + " " + before);
            ReleaseGraphics();
            CreateErrorLog((workDir() + "/Error.Log").c_str());
            d3d8::ClearRecording();
            g_iD3DError = 0;
            // The window is put back at 7, 9 before each run, so an unchanged position shows that
            // start-up left it alone.
            SetWindowPos(g_hMainWnd, HWND_TOP, 7, 9, 200, 100, 0);
            const int codeBefore = before[0] ? 4 : 0;

            // The message box text is read from standard error, where this platform writes it.
            testing::internal::CaptureStderr();
            int result = Start(before, c.desktop);
            std::string errors = testing::internal::GetCapturedStderr();

            RECT rect = WindowRect();
            bool boxShown = errors.find("Brightmeadow: Line 25") != std::string::npos;
            EXPECT_EQ(codeBefore, g_iD3DError);
            if (c.fits) {
                EXPECT_EQ(1, result);
                EXPECT_FALSE(boxShown) << errors;
                EXPECT_EQ(c.x, rect.left);
                EXPECT_EQ(c.y, rect.top);
                EXPECT_EQ(1032, rect.right - rect.left);
                EXPECT_EQ(795, rect.bottom - rect.top);
            } else {
                EXPECT_EQ(0, result);
                EXPECT_TRUE(boxShown) << errors;
                // Nothing is logged, the window stays, and the render set-up never runs.
                std::vector<std::string> expected;
                if (codeBefore) expected.push_back(kNotAvailable);
                EXPECT_EQ(expected, LogLines()) << Joined(LogLines());
                EXPECT_EQ(7, rect.left);
                EXPECT_EQ(9, rect.top);
                // No clear recorded means the render set-up did not run.
                EXPECT_TRUE(d3d8::RecordedCommands(d3d8::CommandType::Clear).empty());
            }
        }
    }
}

struct CapsCase {
    const char* tokens;
    BOOL lowPerformance;
    BOOL alphaTest;
    int mipFilter;
    int zBuffer;
};

TEST_F(GraphicsStartupTest, CapabilityFlagsFromTheDevice) {
    const CapsCase cases[] = {
        {"", FALSE, 1, 3, 2},
        {"", TRUE, 0, 0, 1},
        {"nohwraster", FALSE, 0, 0, 1},
        // The software device does not rasterise in hardware.
        {"hal", FALSE, 0, 0, 1},
        {"nogreaterequal", FALSE, 0, 3, 2},
        {"nomipmap", FALSE, 1, 0, 2},
        {"nowbuffer", FALSE, 1, 3, 1},
    };
    for (const CapsCase& c : cases) {
        SCOPED_TRACE(std::string(c.tokens) + (c.lowPerformance ? " low performance" : ""));
        ReleaseGraphics();
        ASSERT_EQ(1, Start(c.tokens));
        // Set after Start, so only the flag read sees the low-performance setting. The sentinel 7
        // below shows that each flag is written.
        g_bEnableLowPerformance = c.lowPerformance;
        g_bAlphaTestAvailable = 7;
        g_iMipFilterCaps = 7;
        g_iZBufferMode = 7;
        ReadDeviceCapabilityFlags();
        EXPECT_EQ(c.alphaTest, g_bAlphaTestAvailable);
        EXPECT_EQ(c.mipFilter, g_iMipFilterCaps);
        EXPECT_EQ(c.zBuffer, g_iZBufferMode);
    }
}

}  // namespace
