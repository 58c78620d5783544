/*
 * Defines the projection, world matrix, fill light and materials that the header declares.
 */
#include "engine/graphics/RenderStates.h"

float g_fAspect;
D3DXMATRIX g_matProjection;
D3DXMATRIX g_matWorld;
D3DLIGHT8 g_FillLight;
D3DMATERIAL8 g_UIMaterial;
D3DMATERIAL8 g_WhiteMaterial;
