// The recording device the headless tests draw on: made once a process, with its window, and
// kept for every input; the commands recorded for an input are dropped after it.
#pragma once
#include <cstdlib>

#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/Recorder.h"
#include "platform/win32/Win32.h"

namespace fuzzdevice {

inline IDirect3DDevice8* Device() {
    // Both live as long as the process.
    static IDirect3D8* d3d = nullptr;
    static IDirect3DDevice8* device = [] {
        setenv("BRIGHTMEADOW_DEVICE", "record", 1);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "bm_fuzz";
        if (!RegisterClassA(&wc)) abort();
        HWND window = CreateWindowExA(0, "bm_fuzz", "fuzz", WS_CAPTION, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                                      nullptr);
        d3d = window ? Direct3DCreate8(D3D_SDK_VERSION) : nullptr;
        if (!d3d) abort();
        D3DPRESENT_PARAMETERS pp = {};
        pp.BackBufferWidth = 640;
        pp.BackBufferHeight = 480;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_COPY;
        pp.hDeviceWindow = window;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D16;
        IDirect3DDevice8* made = nullptr;
        if (d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp,
                              &made) != D3D_OK || !made)
            abort();
        return made;
    }();
    return device;
}

}  // namespace fuzzdevice
