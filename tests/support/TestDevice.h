// Windows and windowed Direct3D devices for tests that make their own: a window of a given
// client size, and a device on it with one X8R8G8B8 back buffer and a 16-bit depth buffer.
#pragma once
#include <vector>

#include "platform/d3d8/D3D8.h"
#include "platform/win32/Win32.h"

namespace testdevice {

// An overlapped window whose client area is width x height, of the named window class (registered
// here; a second registration of the name is refused, which is fine). nullptr when none is made.
HWND CreateClientWindow(const char* szClass, const char* szTitle, UINT width, UINT height);

// A windowed HAL device with software vertex processing on the window: one X8R8G8B8 back buffer
// of width x height, copied on present, with an automatic D16 depth buffer; dwFlags are the
// presentation flags (D3DPRESENTFLAG_LOCKABLE_BACKBUFFER to read the back buffer). The result of
// CreateDevice.
HRESULT CreateWindowedDevice(IDirect3D8* pD3D, HWND window, UINT width, UINT height, DWORD dwFlags,
                             IDirect3DDevice8** ppDevice);

// What a test that draws on a real OpenGL device sets up first: the game's device asked for as the
// OpenGL one (and not told to fail), a window of width x height of the named class, and a device
// on it as CreateWindowedDevice makes it whose back buffer ReadBackBuffer can read. A step that
// fails is a fatal test failure (call it through ASSERT_NO_FATAL_FAILURE); what was made is left
// in the out-parameters either way, for the caller's TearDown to release.
void OpenGlDevice(const char* szClass, const char* szTitle, UINT width, UINT height, HWND* pWindow,
                  IDirect3D8** ppD3D, IDirect3DDevice8** ppDevice);

// The back buffer of a device made with D3DPRESENTFLAG_LOCKABLE_BACKBUFFER as 0x00RRGGBB, top
// row first, width x height pixels; empty when it cannot be read.
std::vector<DWORD> ReadBackBuffer(IDirect3DDevice8* pDevice, UINT width, UINT height);

}  // namespace testdevice
