// What the particle system, the billboards and the login sparks take from parts of the client
// that are not there yet: the ambient timers of the map effects (the sprite vertex comes with the
// sprite quad builder). Each has the least form until its own code replaces it.
#pragma once
#include "platform/d3d8/D3D8.h"
#include "world/SpriteQuad.h"

// The 64 frame counters of the map ambient effects; the login sparks pace their six points with
// entries 0 to 5.
#define AMBIENT_TIMER_COUNT 64
extern int g_aAmbientTimers[AMBIENT_TIMER_COUNT];
