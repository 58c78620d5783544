// The map ambient effects: the lamps, torches, smoke, fountains, water jets and weather that a
// map spawns by itself at fixed places, each on its own frame counter.
#pragma once

#define AMBIENT_TIMER_COUNT 64

// Frame counters of the ambient sites (a map numbers its sites' counters from 0 in their order)
// and of the login screen's sparks (0 to 5). Every map load and the login screen set counter i
// to i, so that sites on the same interval fire on different frames.
extern int g_aAmbientTimers[AMBIENT_TIMER_COUNT];

// The alpha of the night lamps, torches and large glows: rises toward 0.7 at night and falls
// below 0 by day on the maps with night lamps; kept across map changes.
extern float g_fLampAlpha;

// The drift colour of the ambient glows, R, G, B (0 to 1), and the colour it moves toward; the
// day and night lighting resets both in every steady phase.
extern float g_fDriftR, g_fDriftG, g_fDriftB;
extern float g_fDriftTargetR, g_fDriftTargetG, g_fDriftTargetB;

// Once per play frame: the camera's side planes into g_Frustum, the current map's lamp clock,
// drift colour and ambient sites, and the water's wave step on the maps that animate it.
void UpdateMapAmbientEffects();
