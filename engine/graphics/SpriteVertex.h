// The vertex of every quad drawn in the world.
#pragma once
#include "platform/d3d8/D3D8.h"

// One corner of a world quad (sprites, effects, particles, popups, water): position, normal,
// diffuse colour and one texture coordinate pair; 36 bytes, drawn with D3DFVF_SPRITEVERTEX.
struct SpriteVertex {
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR color;
    float u, v;
};
static_assert(sizeof(SpriteVertex) == 36, "a sprite vertex is 36 bytes");
#define D3DFVF_SPRITEVERTEX (D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1)
