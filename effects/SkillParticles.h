// The particles that dress the skill effects: trails of a thrown blade, fountains of sparks,
// glow puffs, the meteorite's shockwave, sparkles of support spells, lightning and ice needles.
// Every preset emits nothing while particles are disabled; a count of 0 or less emits nothing.
// Positions are read once during the call; the caller keeps them.
#pragma once
#include "platform/win32/Types.h"

// The most needles one ice-needle spell sends.
#define MAX_ICE_NEEDLES 15

// The texture coordinates, in vertex order, of frame `frame` of layer 0 of an effect sprite set:
// (left, top), (left, bottom), (right, top), (right, bottom) of its rectangle on the sheet.
// False when the set is outside the table, not loaded, has no such frame or no sheet size.
bool EffectSetFrameCoords(int set, int frame, float* uv);

// Green sparkles that sink round a point, moved toward the camera.
void SpawnBuffAuraParticles(const float* pos, WORD count);
// Blue sparks thrown up that bounce half a unit above the point; count sparks.
void SpawnContinuousMagicSparks(const float* pos, int count);
// Green sparks with trails that leave an actor's ground point upward or level and come to rest
// at the end of their life; size widens the sparks.
void SpawnKikusyoTrail(WORD slot, int count, int size);
// Sparks of random colours that rise from an actor's ground point and bounce there.
void SpawnFountainTrails(WORD slot, int count, int level);
// Orange glow puffs round a point, large and small.
void SpawnGlowPuff(const float* pos, int count);
void SpawnGlowPuffSmall(const float* pos, int count);
// Sparks that circle a point while they rise; scale widens the circles.
void SpawnSkillHitSparks(const float* pos, int count, float scale);
// A flat square that widens on the ground.
void SpawnMeteoriteShockwave(const float* pos);
// A curtain of glow swept along an arc round from through to.
void SpawnSwirlingPuff(const float* from, const float* to);
// White sparkles that sink round a point.
void SpawnAnthemCastParticles(const float* pos, int count);
// Green sparkles in a column over a point.
void SpawnBuffCastParticles(const float* pos, WORD count);
// Lights that sink one after another over a point.
void SpawnMagicDescendingLights(const float* pos, int count);
// Five glowing heads from from toward to that shed puffs to both sides; level widens them.
void SpawnSpiralTrails(const float* from, const float* to, int level);
// n needles, 1 to MAX_ICE_NEEDLES, that fly from from and steer into to, shed puffs and burst
// there; a larger n sends MAX_ICE_NEEDLES. Nothing when the two points are the same.
void SpawnIceNeedleEffect(const float* from, const float* to, int n);
// Sparks that gather on a point, then circling glows and a shockwave; the level changes nothing.
void SpawnStarBurst(const float* pos, int level);
// Eight pairs of trails that spiral in toward a point; the count is not read.
void SpawnBuffOrbitTrail(const float* pos, int count);
// Twenty lightning bolts that grow out from a point, drawn with frames of the chain lightning's
// sprite set; nothing while that set or its texture is not loaded.
void SpawnMagicCastFlash(const float* pos, int delay);
// A circle that opens on the ground, with rising sparks and circling motes.
void SpawnMagicCircle(const float* pos);
// Fifteen lightning strikes round a point, each where there is ground.
void SpawnMagicGroundRing(const float* pos);
