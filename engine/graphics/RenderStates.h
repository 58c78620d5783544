// The device states the start-up sets once and the scene drawing reads.
#pragma once
#include "platform/d3d8/D3DX8.h"

// Set once by SetupRenderStates: the projection the camera and the picking share, the world
// matrix, the one directional light and the two materials.
extern float g_fAspect;
extern D3DXMATRIX g_matProjection;
extern D3DXMATRIX g_matWorld;
extern D3DLIGHT8 g_FillLight;
extern D3DMATERIAL8 g_UIMaterial;
extern D3DMATERIAL8 g_WhiteMaterial;
