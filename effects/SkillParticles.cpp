// The skill-effect particle presets are not built yet: each emits nothing.
#include "effects/SkillParticles.h"

void SpawnBuffAuraParticles(const float* pos, WORD count) {
    (void)pos;
    (void)count;
}

void SpawnContinuousMagicSparks(const float* pos, int count) {
    (void)pos;
    (void)count;
}

void SpawnKikusyoTrail(WORD slot, int count, int size) {
    (void)slot;
    (void)count;
    (void)size;
}

void SpawnFountainTrails(WORD slot, int count, int level) {
    (void)slot;
    (void)count;
    (void)level;
}

void SpawnGlowPuff(const float* pos, int count) {
    (void)pos;
    (void)count;
}

void SpawnGlowPuffSmall(const float* pos, int count) {
    (void)pos;
    (void)count;
}

void SpawnSkillHitSparks(const float* pos, int count, float scale) {
    (void)pos;
    (void)count;
    (void)scale;
}

void SpawnMeteoriteShockwave(const float* pos) { (void)pos; }

void SpawnSwirlingPuff(const float* from, const float* to) {
    (void)from;
    (void)to;
}

void SpawnAnthemCastParticles(const float* pos, int count) {
    (void)pos;
    (void)count;
}

void SpawnBuffCastParticles(const float* pos, int count) {
    (void)pos;
    (void)count;
}

void SpawnMagicDescendingLights(const float* pos, int count) {
    (void)pos;
    (void)count;
}

void SpawnSpiralTrails(const float* from, const float* to, int level) {
    (void)from;
    (void)to;
    (void)level;
}

void SpawnIceNeedleEffect(const float* from, const float* to, int n) {
    (void)from;
    (void)to;
    (void)n;
}

void SpawnStarBurst(const float* pos, int level) {
    (void)pos;
    (void)level;
}

void SpawnBuffOrbitTrail(const float* pos, int count) {
    (void)pos;
    (void)count;
}

void SpawnMagicCastFlash(const float* pos, int delay) {
    (void)pos;
    (void)delay;
}

void SpawnMagicCircle(const float* pos) { (void)pos; }

void SpawnMagicGroundRing(const float* pos) { (void)pos; }
