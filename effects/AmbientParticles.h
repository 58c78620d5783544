// The particle presets of the maps' living details: lamp, torch and colour-cycling glows, rising
// sparks and embers, smoke, water jets, drips and spray, fog banks, fireflies, snow and blowing
// flakes, light beams and orbiting motes. The map ambient effects call them at fixed places of a
// map, or around the own actor for weather. Each clears the shared descriptor, fills its row and
// hands it to the effect manager; every one but SpawnFlickerGlow does nothing while particles
// are disabled (g_bEnableParticle 0). A count of 0 emits nothing.
#pragma once
#include "platform/win32/Types.h"

// Glowing sparks that rise from a point and shrink: small, large, middle, and one huge spark
// from a random foot around the point.
void SpawnRisingGlowSmall(const float* pos, WORD count);
void SpawnRisingGlowLarge(const float* pos, WORD count);
void SpawnRisingGlow(const float* pos, WORD count);
void SpawnRisingGlowHuge(const float* pos);
// Blue embers with short trails.
void SpawnRisingEmbers(const float* pos, WORD count);

// Smoke puffs rising in a column: dark, light, small and widening.
void SpawnSmokeColumnDark(const float* pos, WORD count);
void SpawnSmokeColumnLight(const float* pos, WORD count);
void SpawnSmokeColumnSmall(const float* pos, WORD count);
void SpawnSmokeColumnWide(const float* pos, WORD count);
// Light smoke that drifts with a base velocity per frame as it rises.
void SpawnDriftingSmoke(const float* pos, const float* vel, WORD count);
void SpawnDriftingSmokeLarge(const float* pos, const float* vel, WORD count);

// A jet of water thrown up in one random direction per call and falling back.
void SpawnWaterJet(const float* pos, WORD count);
void SpawnWaterJetSmall(const float* pos, WORD count, const float* colour);
// Droplets and spray that leave with the given velocity; the spray bounces at the fixed height
// of the falls' basin, whatever the ground.
void SpawnDripDroplets(const float* pos, const float* vel, WORD count);
void SpawnWaterfallSpray(const float* pos, const float* vel, WORD count);

// Banks of fog rolling past a point: the fast one on every call, the slow one on about one call
// in five.
void SpawnFogBankFast(const float* pos, WORD count);
void SpawnFogBank(const float* pos, WORD count);
// Fireflies wandering along one shared curve about 40 units from the point.
void SpawnFireflies(const float* pos, WORD count, const float* colour);
// Snowflakes falling and swaying round a point, and flakes blown past it: count flakes each.
void SpawnSnowflakes(const float* pos, int count);
void SpawnBlowingFlakes(const float* pos, int count);

// Short-lived glows moved toward the camera by dist (plus a little) so that they lie in front of
// their lamp: a lamp, a small lamp, and a torch (a glow and a flame above it).
void SpawnLampGlow(const float* pos, float dist, const float* colour);
void SpawnLampGlowSmall(const float* pos, float dist, const float* colour);
void SpawnTorchFlame(const float* pos, float dist, const float* colour);
// A lamp glow whose colour drifts through hues: each call advances entry index (0 to 63) of
// g_MapGlowColors and shows its colour with the alpha. No particle-option gate; an index
// outside the table does nothing.
void SpawnFlickerGlow(const float* pos, float dist, float alpha, int index);
// count wide glows 10 units toward the camera.
void SpawnLargeGlow(const float* pos, WORD count, const float* colour);

// A slanted beam of light 50 units high standing near the point: brief, or slow and wide.
void SpawnLightBeam(const float* pos, const float* colour);
void SpawnLightBeamSlow(const float* pos, const float* colour);
// One mote that circles above the point while it sinks toward it (the count is not used).
void SpawnOrbitingMotes(const float* pos, WORD count);
// Sparks with trails that rise and settle a little below the point.
void SpawnRisingSparkTrails(const float* pos, WORD count);
// One spark thrown high from a random foot round the point, with a trail.
void SpawnFountainSparks(const float* pos);
