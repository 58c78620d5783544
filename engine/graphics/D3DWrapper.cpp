// The device wrapper: the Direct3D object and the one device, made at start-up with a fixed
// order of fallbacks; the first clear, the back buffer's pixel mode and the device capabilities.
#include "engine/graphics/D3DWrapper.h"

#include <cstring>
#include <ctime>

#include "common/AppWindow.h"
#include "common/Catalogue.h"
#include "common/ErrorLog.h"
#include "common/Random.h"
#include "common/Settings.h"
#include "platform/win32/Win32.h"

// Null until InitGraphics makes the wrapper, and set back to null by ReleaseGraphics; InitGraphics
// releases a wrapper already held here before making a new one.
CD3DWrapper* g_pD3DWrapper;
LPDIRECT3DDEVICE8 g_pd3dDevice;
int g_iD3DError;
int g_iDisplayWidth;
int g_iDisplayHeight;
// These starting values are the same ones RenderInit writes for an R5G6B5 back buffer, and they
// stay in force until RenderInit has read the real format.
int g_iPixelMode = 1;
DWORD g_dwRedMask = 0xF800;
DWORD g_dwGreenMask = 0x07E0;
DWORD g_dwBlueMask = 0x001F;
int g_iRedShift = 11;
int g_iGreenShift = 5;
int g_iBlueShift = 0;

// Zero until ReadDeviceCapabilityFlags runs; g_iZBufferMode starts at 1, which is also the value
// that function resets it to.
BOOL g_bAlphaTestAvailable;
int g_iMipFilterCaps;
int g_iZBufferMode = 1;

// No Direct3D call is made here. With m_lpD3D null, GetDevice returns null and Release does
// nothing on a wrapper that was never started.
CD3DWrapper::CD3DWrapper() {
    m_lpD3D = NULL;
    m_dwModeWidth = 0;
    m_dwModeHeight = 0;
    m_ModeFormat = D3DFMT_UNKNOWN;
    memset(&m_DisplayMode, 0, sizeof m_DisplayMode);
    memset(&m_PresentParams, 0, sizeof m_PresentParams);
    memset(&m_Caps, 0, sizeof m_Caps);
}

int CD3DWrapper::D3DInit() {
    // GPTR memory is fixed and zero-filled, so both pointers in the block start null; GetDevice
    // and ReleaseDevice rely on that.
    m_lpD3D = (D3DBlock*)GlobalAlloc(GPTR, sizeof(D3DBlock));
    if (m_lpD3D == NULL) {
        g_iD3DError = 2;
        WriteErrorLog("D3DInit m_lpD3D GlobalAlloc Error");
        return 0;
    }
    // Direct3DCreate8 returns null when the installed runtime cannot serve the SDK version this
    // was built against, hence the version message.
    m_lpD3D->m_lpD3D8 = Direct3DCreate8(D3D_SDK_VERSION);
    if (m_lpD3D->m_lpD3D8 == NULL) {
        g_iD3DError = 1;
        WriteErrorLog("D3DInit DirectX Version Error");
        return 0;
    }
    memset(&m_PresentParams, 0, sizeof m_PresentParams);
    // The desktop mode is read in both modes; a windowed device later takes its back-buffer format
    // from it.
    if (FAILED(m_lpD3D->m_lpD3D8->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &m_DisplayMode))) {
        g_iD3DError = 3;
        WriteErrorLog("D3DInit GetAdapterDisplayMode");
        return 0;
    }
    // In full screen the recorded mode format is always X1R5G5B5, while D3DSetMode picks the back
    // buffer from its own list, so the two can differ.
    if (g_bFullScreen == 1) {
        m_dwModeWidth = (DWORD)g_iDisplayWidth;
        m_dwModeHeight = (DWORD)g_iDisplayHeight;
        m_ModeFormat = D3DFMT_X1R5G5B5;
    } else {
        m_dwModeWidth = m_DisplayMode.Width;
        m_dwModeHeight = m_DisplayMode.Height;
        m_ModeFormat = m_DisplayMode.Format;
    }
    return 1;
}

// Full-screen back buffers in the order of preference: 16-bit first, 32-bit only as the last
// choice.
static const D3DFORMAT s_aFullScreenFormats[] = {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8};

// Every call refills the present parameters, so InitGraphics can call it once per attempt; on
// failure the device pointer is left null.
int CD3DWrapper::D3DSetMode(D3DDEVTYPE deviceType, DWORD behaviourFlags, int lockable) {
    D3DFORMAT backBufferFormat;
    if (g_bFullScreen == 1) {
        backBufferFormat = D3DFMT_UNKNOWN;
        // Each format is checked as both the display and the back-buffer format, full screen. If
        // R5G6B5 is refused and X1R5G5B5 accepted, the back buffer is X1R5G5B5.
        for (D3DFORMAT format : s_aFullScreenFormats) {
            if (CheckBackBufferFormat(format, format, FALSE)) {
                backBufferFormat = format;
                break;
            }
        }
        // Returns without a log line or error code. The check always asks the hardware device with
        // the same formats, so any later attempt stops here as well.
        if (backBufferFormat == D3DFMT_UNKNOWN) return 0;
        m_DisplayMode.Width = (UINT)g_iDisplayWidth;
        m_DisplayMode.Height = (UINT)g_iDisplayHeight;
        m_DisplayMode.RefreshRate = 0;
        m_DisplayMode.Format = backBufferFormat;
        m_PresentParams.BackBufferWidth = (UINT)g_iDisplayWidth;
        m_PresentParams.BackBufferHeight = (UINT)g_iDisplayHeight;
        m_PresentParams.BackBufferFormat = backBufferFormat;
        m_PresentParams.BackBufferCount = 1;
        m_PresentParams.MultiSampleType = D3DMULTISAMPLE_NONE;
        m_PresentParams.SwapEffect = D3DSWAPEFFECT_FLIP;
        m_PresentParams.hDeviceWindow = g_hMainWnd;
        m_PresentParams.Windowed = FALSE;
    } else {
        // Windowed, the back buffer takes the desktop format read by D3DInit, and its size comes
        // from the configured display size rather than the desktop's.
        backBufferFormat = m_DisplayMode.Format;
        m_DisplayMode.RefreshRate = 0;
        m_PresentParams.BackBufferWidth = (UINT)g_iDisplayWidth;
        m_PresentParams.BackBufferHeight = (UINT)g_iDisplayHeight;
        m_PresentParams.BackBufferFormat = backBufferFormat;
        m_PresentParams.BackBufferCount = 1;
        m_PresentParams.MultiSampleType = D3DMULTISAMPLE_NONE;
        m_PresentParams.SwapEffect = D3DSWAPEFFECT_COPY;
        m_PresentParams.hDeviceWindow = g_hMainWnd;
        m_PresentParams.Windowed = TRUE;
    }

    // The device makes and owns the depth buffer; D24X8 is checked with the chosen back-buffer
    // format standing in as the adapter format.
    m_PresentParams.EnableAutoDepthStencil = TRUE;
    // D16 is kept even when the device refuses it too; CreateDevice then says so.
    m_PresentParams.AutoDepthStencilFormat =
        CheckDepthFormat(D3DFMT_D24X8, backBufferFormat) ? D3DFMT_D24X8 : D3DFMT_D16;
    // InitGraphics always passes 0, so its back buffers are never lockable.
    m_PresentParams.Flags = lockable != 0 ? D3DPRESENTFLAG_LOCKABLE_BACKBUFFER : 0;
    m_PresentParams.FullScreen_RefreshRateInHz = D3DPRESENT_RATE_DEFAULT;
    m_PresentParams.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;

    // The new device goes straight into the block, where GetDevice reads it.
    HRESULT result = m_lpD3D->m_lpD3D8->CreateDevice(D3DADAPTER_DEFAULT, deviceType, g_hMainWnd, behaviourFlags,
                                                     &m_PresentParams, &m_lpD3D->m_lpDevice);
    if (SUCCEEDED(result) && m_lpD3D->m_lpDevice != NULL) {
        // The caps are read only here, after a successful creation; ReadDeviceCapabilityFlags
        // reads them later.
        m_lpD3D->m_lpDevice->GetDeviceCaps(&m_Caps);
        return 1;
    }
    m_lpD3D->m_lpDevice = NULL;
    g_iD3DError = 4;
    // Any other failure code still sets g_iD3DError to 4 and returns 0, but writes no log line.
    if (result == D3DERR_INVALIDCALL) {
        WriteErrorLog("D3DSetMode CreateDevice Failed D3DERR_INVALIDCALL");
    } else if (result == D3DERR_NOTAVAILABLE) {
        WriteErrorLog("D3DSetMode CreateDevice Failed D3DERR_NOTAVAILABLE");
    } else if (result == D3DERR_OUTOFVIDEOMEMORY) {
        WriteErrorLog("D3DSetMode CreateDevice Failed D3DERR_OUTOFVIDEOMEMORY ");
    }
    return 0;
}

LPDIRECT3DDEVICE8 CD3DWrapper::GetDevice() {
    // Null-safe, so RenderInit can call it even when D3DInit failed before the block existed.
    if (m_lpD3D == NULL) return NULL;
    return m_lpD3D->m_lpDevice;
}

// The three out pointers are written without checks and must be valid.
void CD3DWrapper::GetDisplayMode(DWORD* width, DWORD* height, D3DFORMAT* format) {
    *width = m_dwModeWidth;
    *height = m_dwModeHeight;
    *format = m_ModeFormat;
}

// Both checks ask about the hardware device, also while the software device is tried.
bool CD3DWrapper::CheckBackBufferFormat(D3DFORMAT displayFormat, D3DFORMAT backBufferFormat, BOOL windowed) {
    HRESULT result = m_lpD3D->m_lpD3D8->CheckDeviceType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, displayFormat,
                                                        backBufferFormat, windowed);
    return SUCCEEDED(result);
}

bool CD3DWrapper::CheckDepthFormat(D3DFORMAT depthFormat, D3DFORMAT adapterFormat) {
    HRESULT result = m_lpD3D->m_lpD3D8->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, adapterFormat,
                                                          D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, depthFormat);
    return SUCCEEDED(result);
}

// The device goes before the Direct3D object it came from. Each pointer is nulled, so a second
// call finds nothing left to release.
void CD3DWrapper::ReleaseDevice() {
    if (m_lpD3D == NULL) return;
    if (m_lpD3D->m_lpDevice != NULL) {
        m_lpD3D->m_lpDevice->Release();
        m_lpD3D->m_lpDevice = NULL;
    }
    if (m_lpD3D->m_lpD3D8 != NULL) {
        m_lpD3D->m_lpD3D8->Release();
        m_lpD3D->m_lpD3D8 = NULL;
    }
}

void CD3DWrapper::Release() {
    ReleaseDevice();
    if (m_lpD3D != NULL) {
        // GlobalFree matches the GlobalAlloc in D3DInit.
        GlobalFree((HGLOBAL)m_lpD3D);
        m_lpD3D = NULL;
    }
}

// The device attempts in the order they are tried: the hardware device with each kind of
// vertex processing, then the pluggable software device (not the reference device).
struct DeviceAttempt {
    D3DDEVTYPE m_Type;
    DWORD m_dwBehaviour;
};

static const DeviceAttempt s_aDeviceAttempts[] = {
    {D3DDEVTYPE_HAL, D3DCREATE_MIXED_VERTEXPROCESSING},
    {D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING},
    {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
    {D3DDEVTYPE_SW, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
    {D3DDEVTYPE_SW, D3DCREATE_HARDWARE_VERTEXPROCESSING},
    {D3DDEVTYPE_SW, D3DCREATE_MIXED_VERTEXPROCESSING},
};
// Index of the first software attempt, where one fallback line is logged before it is tried.
static const int s_iFirstSoftwareAttempt = 3;

// Start-up order: wrapper, Direct3D object, device attempts, window placement and showing, then
// RenderInit. A failure returns 0 and leaves the wrapper for ReleaseGraphics or the next call.
int InitGraphics() {
    // A second start-up would otherwise leave the first wrapper's objects behind.
    if (g_pD3DWrapper != NULL) ReleaseGraphics();

    g_pD3DWrapper = new CD3DWrapper;
    if (!g_pD3DWrapper->D3DInit()) {
        WriteErrorLog("D3D Init Failed !");
        return 0;
    }

    int made = 0;
    for (int i = 0; i < (int)(sizeof s_aDeviceAttempts / sizeof s_aDeviceAttempts[0]); ++i) {
        if (i == s_iFirstSoftwareAttempt) WriteErrorLog("D3D Hal Failed, Try Software ...");
        if (g_pD3DWrapper->D3DSetMode(s_aDeviceAttempts[i].m_Type, s_aDeviceAttempts[i].m_dwBehaviour, 0)) {
            made = 1;
            break;
        }
    }
    if (!made) {
        WriteErrorLog("D3DInit Failed");
        return 0;
    }

    DWORD desktopWidth, desktopHeight;
    D3DFORMAT desktopFormat;
    // Windowed, these are the desktop's size and format recorded by D3DInit.
    g_pD3DWrapper->GetDisplayMode(&desktopWidth, &desktopHeight, &desktopFormat);

    if (g_bFullScreen != 1) {
        int width = (int)desktopWidth;
        int height = (int)desktopHeight;
        if (width < g_iDisplayWidth || height < g_iDisplayHeight) {
            MessageBoxA(NULL, CatalogueLine(25), g_szCaption, MB_OK);
            return 0;
        }
        // Outer window size from the client size. Screen 640 x 480, frame 4, caption 19 gives 648
        // x 507; on a 1024 x 768 desktop, x = 376 / 4 = 94 and y = (261 / 2) / 10 = 13.
        int cx = g_iScreenWidth + 2 * GetSystemMetrics(SM_CXFRAME);
        int cy = g_iScreenHeight + 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
        // A quarter of the free width and a twentieth of the free height, not centred; signed
        // and truncating, so a desktop that holds the screen but not the frame gives a small
        // negative position.
        int x = (width - cx) / 4;
        int y = ((height - cy) / 2) / 10;
        SetWindowPos(g_hMainWnd, HWND_TOP, x, y, cx, cy, 0);
    }
    // Shown in both modes; in full screen the window keeps the placement it had.
    ShowWindow(g_hMainWnd, SW_SHOWNORMAL);
    UpdateWindow(g_hMainWnd);

    if (!RenderInit()) {
        WriteErrorLog("RenderInit Failed");
        return 0;
    }
    return 1;
}

int RenderInit() {
    LPDIRECT3DDEVICE8 device = g_pD3DWrapper != NULL ? g_pD3DWrapper->GetDevice() : NULL;
    if (device == NULL) {
        WriteErrorLog("lpDev Failed");
        return 0;
    }
    // Clears colour to opaque black, depth to 1.0 (the far end) and stencil to 0.
    device->Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);

    LPDIRECT3DSURFACE8 target = NULL;
    // GetRenderTarget adds a reference to the surface. It is released straight after GetDesc,
    // before the result is checked, so both paths drop it.
    if (FAILED(device->GetRenderTarget(&target)) || target == NULL) {
        WriteErrorLog("2D Graphic Failed");
        return 0;
    }
    D3DSURFACE_DESC desc;
    memset(&desc, 0, sizeof desc);
    HRESULT described = target->GetDesc(&desc);
    target->Release();
    if (FAILED(described)) {
        g_iD3DError = 7;
        WriteErrorLog("Release 2D Graphic Failed");
        return 0;
    }

    // The masks and shifts describe where each colour channel sits in a 16-bit pixel; for 32-bit
    // formats all six are set to 0.
    switch (desc.Format) {
    case D3DFMT_R5G6B5:
        g_iPixelMode = 1;
        g_iRedShift = 11;
        g_iGreenShift = 5;
        g_iBlueShift = 0;
        g_dwRedMask = 0xF800;
        g_dwGreenMask = 0x07E0;
        g_dwBlueMask = 0x001F;
        break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        g_iPixelMode = 2;
        g_iRedShift = 10;
        g_iGreenShift = 5;
        g_iBlueShift = 0;
        g_dwRedMask = 0x7C00;
        g_dwGreenMask = 0x03E0;
        g_dwBlueMask = 0x001F;
        break;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        g_iPixelMode = 3;
        g_iRedShift = 0;
        g_iGreenShift = 0;
        g_iBlueShift = 0;
        g_dwRedMask = 0;
        g_dwGreenMask = 0;
        g_dwBlueMask = 0;
        break;
    default:
        // The mode is set to 4 even though start-up then fails.
        g_iPixelMode = 4;
        g_iD3DError = 7;
        WriteErrorLog("UnKnown Mode");
        return 0;
    }

    // The device may have a wider back buffer than asked for; the height is not taken.
    g_iDisplayWidth = (int)desc.Width;

    // Seeded with the current time in seconds, and only once rendering set-up has succeeded.
    InitRandom((DWORD)time(NULL));
    return 1;
}

// Release calls ReleaseDevice again, which then finds both pointers null.
void ReleaseGraphics() {
    if (g_pD3DWrapper == NULL) return;
    g_pD3DWrapper->ReleaseDevice();
    g_pD3DWrapper->Release();
    delete g_pD3DWrapper;
    g_pD3DWrapper = NULL;
    // The drawing code's copy holds no reference of its own.
    g_pd3dDevice = NULL;
}

void ReadDeviceCapabilityFlags() {
    // The flags are reset first, so every call starts from 0, 0 and 1.
    g_bAlphaTestAvailable = 0;
    g_iMipFilterCaps = 0;
    g_iZBufferMode = 1;
    if (g_bEnableLowPerformance || g_pD3DWrapper == NULL) return;
    const D3DCAPS8& caps = g_pD3DWrapper->m_Caps;
    // A wrapper whose device was never made has zero-filled caps, so it returns here with the
    // defaults.
    if ((caps.DevCaps & D3DDEVCAPS_HWRASTERIZATION) == 0) return;
    if (caps.AlphaCmpCaps & D3DPCMPCAPS_GREATEREQUAL) g_bAlphaTestAvailable = 1;
    if (caps.TextureCaps & D3DPTEXTURECAPS_MIPMAP) g_iMipFilterCaps = 3;
    if ((caps.RasterCaps & D3DPRASTERCAPS_WBUFFER) && (caps.RasterCaps & D3DPRASTERCAPS_WFOG)) g_iZBufferMode = 2;
}
