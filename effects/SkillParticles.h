// The particles that dress the skill effects: trails of a thrown blade, fountains of sparks,
// glow puffs, the meteorite's shockwave, sparkles of support spells and lightning sparks.
#pragma once
#include "platform/win32/Types.h"

// The presets are not built yet: each emits nothing.
void SpawnBuffAuraParticles(const float* pos, WORD count);
void SpawnContinuousMagicSparks(const float* pos, int count);
void SpawnKikusyoTrail(WORD slot, int count, int size);
void SpawnFountainTrails(WORD slot, int count, int level);
void SpawnGlowPuff(const float* pos, int count);
void SpawnGlowPuffSmall(const float* pos, int count);
void SpawnSkillHitSparks(const float* pos, int count, float scale);
void SpawnMeteoriteShockwave(const float* pos);
void SpawnSwirlingPuff(const float* from, const float* to);
void SpawnAnthemCastParticles(const float* pos, int count);
void SpawnBuffCastParticles(const float* pos, int count);
void SpawnMagicDescendingLights(const float* pos, int count);
void SpawnSpiralTrails(const float* from, const float* to, int level);
// n needles, 1 to 15 (the needle table's entries); other counts are held to that range.
void SpawnIceNeedleEffect(const float* from, const float* to, int n);
void SpawnStarBurst(const float* pos, int level);
void SpawnBuffOrbitTrail(const float* pos, int count);
void SpawnMagicCastFlash(const float* pos, int delay);
void SpawnMagicCircle(const float* pos);
void SpawnMagicGroundRing(const float* pos);
