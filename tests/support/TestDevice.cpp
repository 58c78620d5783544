// Windows and windowed Direct3D devices for tests that make their own.
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace testdevice {

// The result of RegisterClassA is not checked, so a class that is already registered still yields
// a window. AdjustWindowRect grows the rectangle by the frame and caption of WS_OVERLAPPEDWINDOW,
// so that the client area, not the outer window, comes out at width x height.
HWND CreateClientWindow(const char* szClass, const char* szTitle, UINT width, UINT height) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = szClass;
    RegisterClassA(&wc);
    RECT frame = {0, 0, (LONG)width, (LONG)height};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    return CreateWindowExA(0, szClass, szTitle, WS_OVERLAPPEDWINDOW, 0, 0, frame.right - frame.left,
                           frame.bottom - frame.top, nullptr, nullptr, nullptr, nullptr);
}

HRESULT CreateWindowedDevice(IDirect3D8* pD3D, HWND window, UINT width, UINT height, DWORD dwFlags,
                             IDirect3DDevice8** ppDevice) {
    D3DPRESENT_PARAMETERS pp = {};
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_COPY;
    pp.hDeviceWindow = window;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    pp.Flags = dwFlags;
    return pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp,
                              ppDevice);
}

void OpenGlDevice(const char* szClass, const char* szTitle, UINT width, UINT height, HWND* pWindow,
                  IDirect3D8** ppD3D, IDirect3DDevice8** ppDevice) {
    // The environment is set before Direct3DCreate8 and CreateDevice run. The fail variable is
    // removed so that a value left over from another test cannot make the creation fail.
    setenv("BRIGHTMEADOW_DEVICE", "gl", 1);
    unsetenv("BRIGHTMEADOW_DEVICE_FAIL");
    *pWindow = CreateClientWindow(szClass, szTitle, width, height);
    // ASSERT_* in a void function returns only from this function, so the caller must still check
    // for a fatal failure.
    ASSERT_NE(*pWindow, nullptr);
    *ppD3D = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(*ppD3D, nullptr);
    ASSERT_EQ(CreateWindowedDevice(*ppD3D, *pWindow, width, height, D3DPRESENTFLAG_LOCKABLE_BACKBUFFER, ppDevice),
              D3D_OK)
        << "no OpenGL device: this test needs an X display (xvfb-run -a)";
}

std::vector<DWORD> ReadBackBuffer(IDirect3DDevice8* pDevice, UINT width, UINT height) {
    std::vector<DWORD> pixels;
    IDirect3DSurface8* target = nullptr;
    // Stays empty when the render target cannot be had; once it was had, it is released whether or
    // not the lock succeeded.
    if (pDevice->GetRenderTarget(&target) != D3D_OK || target == nullptr) return pixels;
    D3DLOCKED_RECT locked = {};
    if (target->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK && locked.pBits != nullptr) {
        pixels.resize(static_cast<size_t>(width) * height);
        for (UINT y = 0; y < height; ++y) {
            // Rows are stepped by the locked Pitch, which may be wider than width * 4 bytes.
            const BYTE* row = static_cast<const BYTE*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch;
            for (UINT x = 0; x < width; ++x) {
                DWORD v;
                memcpy(&v, row + x * 4, 4);
                // The unused top byte of X8R8G8B8 is masked off, so 0xFF102030 reads as
                // 0x00102030.
                pixels[static_cast<size_t>(y) * width + x] = v & 0xFFFFFFu;
            }
        }
        target->UnlockRect();
    }
    target->Release();
    return pixels;
}

}  // namespace testdevice
