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
