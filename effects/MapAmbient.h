// The map ambient effects: the sparks, leaves and lights a map spawns around the player by their
// own timers.
#pragma once

#define AMBIENT_TIMER_COUNT 64

// Frames counted by each ambient effect since it last spawned.
extern int g_aAmbientTimers[AMBIENT_TIMER_COUNT];

// The drift colour of the ambient glows, R, G, B (0 to 1), and the colour it moves toward; the
// day and night lighting resets both in every steady phase.
extern float g_fDriftR, g_fDriftG, g_fDriftB;
extern float g_fDriftTargetR, g_fDriftTargetG, g_fDriftTargetB;

// Once per play frame: the camera's side planes into g_Frustum, the water's wave step on a map
// with water, and the map's ambient effects (these come with the map ambient effects; until then
// none is fired).
void UpdateMapAmbientEffects();
