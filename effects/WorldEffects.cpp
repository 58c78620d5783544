// The effects' side of the world's spawners: the world update's hits go to the hit effects and
// the hit particle presets, its glow puffs and the particles of walking and mounted actors to
// their presets; the sprite pass's auras, smoke, mist and smoke column to theirs.
#include "effects/HitEffects.h"

#include "effects/AmbientParticles.h"
#include "effects/HitParticles.h"
#include "effects/ParticlePresets.h"
#include "effects/SkillParticles.h"
#include "world/SpritePass.h"
#include "world/WorldUpdate.h"

namespace {

class EffectsWorldSpawner : public WorldEffectSpawner {
public:
    void HitEffect(WORD slot, const float* pDirection, int iKind, int iValue) override {
        // The hit effect writes its push back into the direction: it gets a copy.
        float dir[3] = {0.0f, 0.0f, 0.0f};
        if (pDirection != nullptr)
            for (int k = 0; k < 3; ++k) dir[k] = pDirection[k];
        SpawnHitEffect(slot, dir, iKind, iValue);
    }
    void HitSparks(WORD slot, int iGrade) override { SpawnHitSparksOfGrade(slot, iGrade); }
    void HitShockwave(WORD slot) override { SpawnHitShockwave(slot); }
    void GlowPuff(const float* pPoint, WORD wCount) override { SpawnGlowPuff(pPoint, wCount); }
    void StatusSmoke(const float* pPoint, int iSize, int iCount) override { SpawnStatusSmoke(pPoint, iSize, iCount); }
    void StatusSparkle(const float* pPoint, int iSize, int iCount) override {
        SpawnStatusSparkle(pPoint, iSize, iCount);
    }
    void StatusMist(const float* pPoint, int iSize, int iCount) override { SpawnStatusMist(pPoint, iSize, iCount); }
    void StatusStars(const float* pPoint, int iSize, int iCount) override { SpawnStatusStars(pPoint, iSize, iCount); }
    void StatusDust(const float* pPoint, int iSize, int iCount) override { SpawnStatusDust(pPoint, iSize, iCount); }
    void StatusAuraAimed(const float* pPoint, float fDistance, const float* pRgba) override {
        SpawnStatusAuraAimed(pPoint, fDistance, pRgba);
    }
    void StatusGlitterSmall(const float* pPoint, WORD wCount, const float* pRgba) override {
        SpawnStatusGlitterSmall(pPoint, wCount, pRgba);
    }
    void StatusGlitter(const float* pPoint, WORD wCount, const float* pRgba) override {
        SpawnStatusGlitter(pPoint, wCount, pRgba);
    }
};

class EffectsActorSpawner : public ActorParticleSpawner {
public:
    // The wide smoke column is one of the map ambient presets.
    void SmokeColumnWide(const float* pPoint, WORD wCount) override { SpawnSmokeColumnWide(pPoint, wCount); }
    void StatusAura(const float* pPoint, float fSize, const float* pRgba) override {
        SpawnStatusAura(pPoint, fSize, pRgba);
    }
    void StatusAuraAimed(const float* pPoint, float fDistance, const float* pRgba) override {
        SpawnStatusAuraAimed(pPoint, fDistance, pRgba);
    }
    void StatusSmoke(const float* pPoint, int iSize, int iCount) override { SpawnStatusSmoke(pPoint, iSize, iCount); }
    void StatusMist(const float* pPoint, int iSize, int iCount) override { SpawnStatusMist(pPoint, iSize, iCount); }
};

EffectsWorldSpawner s_spawner;
EffectsActorSpawner s_actorSpawner;

}  // namespace

void InstallWorldEffectSpawner() {
    SetWorldEffectSpawner(&s_spawner);
    SetActorParticleSpawner(&s_actorSpawner);
}
