// The graphics start-up and the device wrapper.
#pragma once
#include "platform/win32/Types.h"

class CD3DWrapper;

extern CD3DWrapper* g_pD3DWrapper;
extern int g_iD3DError;
extern int g_iDisplayWidth;
extern int g_iDisplayHeight;
extern int g_iPixelMode;
extern DWORD g_dwRedMask;
extern DWORD g_dwGreenMask;
extern DWORD g_dwBlueMask;
extern int g_iRedShift;
extern int g_iGreenShift;
extern int g_iBlueShift;

// Creates Direct3D, the device and the render set-up; 1 or 0 with g_iD3DError set.
int InitGraphics();
// Releases the device and Direct3D and deletes the wrapper, when it exists.
void ReleaseGraphics();
