// The Direct3D object and the one device of the program (CD3DWrapper), the graphics start-up
// with its fallbacks, and the pixel mode and device capabilities the rest of the engine reads.
#pragma once
#include "platform/d3d8/D3D8.h"
#include "platform/win32/Types.h"

// The wrapper's memory block: the Direct3D object and the device, each null until made.
struct D3DBlock {
    LPDIRECT3D8 m_lpD3D8;
    LPDIRECT3DDEVICE8 m_lpDevice;
};

class CD3DWrapper {
public:
    CD3DWrapper();

    // The block, the Direct3D object and the mode fields; 1 or 0 with g_iD3DError set.
    int D3DInit();
    // Fills the present parameters and creates the device; 1 or 0.
    int D3DSetMode(D3DDEVTYPE deviceType, DWORD behaviourFlags, int lockable);
    // The device; null before D3DSetMode succeeded.
    LPDIRECT3DDEVICE8 GetDevice();
    void GetDisplayMode(DWORD* width, DWORD* height, D3DFORMAT* format);
    // Whether the hardware device takes this back buffer on this display format.
    bool CheckBackBufferFormat(D3DFORMAT displayFormat, D3DFORMAT backBufferFormat, BOOL windowed);
    // Whether the hardware device takes this depth format with this adapter format.
    bool CheckDepthFormat(D3DFORMAT depthFormat, D3DFORMAT adapterFormat);
    // Releases the device, then the Direct3D object; either may be missing.
    void ReleaseDevice();
    // ReleaseDevice, then frees the block.
    void Release();

    D3DBlock* m_lpD3D;
    // Full screen: the configured size and X1R5G5B5; windowed: the desktop's size and format.
    DWORD m_dwModeWidth;
    DWORD m_dwModeHeight;
    D3DFORMAT m_ModeFormat;
    D3DDISPLAYMODE m_DisplayMode;
    D3DPRESENT_PARAMETERS m_PresentParams;
    D3DCAPS8 m_Caps;
};

extern CD3DWrapper* g_pD3DWrapper;
// The device every drawing call uses, taken from the wrapper by InitGame.
extern LPDIRECT3DDEVICE8 g_pd3dDevice;
extern int g_iD3DError;
extern int g_iDisplayWidth;
extern int g_iDisplayHeight;
// 1 R5G6B5, 2 X1R5G5B5 or A1R5G5B5, 3 X8R8G8B8 or A8R8G8B8, 4 any other back buffer.
extern int g_iPixelMode;
extern DWORD g_dwRedMask;
extern DWORD g_dwGreenMask;
extern DWORD g_dwBlueMask;
extern int g_iRedShift;
extern int g_iGreenShift;
extern int g_iBlueShift;

// What the device can do, read once at start-up (ReadDeviceCapabilityFlags).
extern BOOL g_bAlphaTestAvailable;  // alpha test with greater-or-equal
extern int g_iMipFilterCaps;        // 3 with mip-mapped textures, else 0
extern int g_iZBufferMode;          // 2 with a W buffer and W fog, else 1

// Creates Direct3D, the device and the render set-up; 1 or 0 with g_iD3DError set.
int InitGraphics();
// The first clear, the pixel mode and the true back-buffer width; 1 or 0.
int RenderInit();
// Releases the device and Direct3D and deletes the wrapper, when it exists.
void ReleaseGraphics();
// Sets g_bAlphaTestAvailable, g_iMipFilterCaps and g_iZBufferMode from the device's caps; a
// low-performance setting or a device without hardware rasterisation keeps 0, 0 and 1.
void ReadDeviceCapabilityFlags();
