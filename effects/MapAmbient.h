// The map ambient effects: the sparks, leaves and lights a map spawns around the player by their
// own timers.
#pragma once

#define AMBIENT_TIMER_COUNT 64

// Frames counted by each ambient effect since it last spawned.
extern int g_aAmbientTimers[AMBIENT_TIMER_COUNT];
