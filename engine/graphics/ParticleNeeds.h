// What the particle system, the billboards and the login sparks take from parts of the client
// that are not there yet: the sprite vertex of the sprite quad builder and the ambient timers of
// the map effects. Each has the least form until its own code replaces it.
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

// The 64 frame counters of the map ambient effects; the login sparks pace their six points with
// entries 0 to 5.
#define AMBIENT_TIMER_COUNT 64
extern int g_aAmbientTimers[AMBIENT_TIMER_COUNT];
