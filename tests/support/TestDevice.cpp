// Windows and windowed Direct3D devices for tests that make their own.
#include "tests/support/TestDevice.h"

namespace testdevice {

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

}  // namespace testdevice
