// The effects' side of the world update's spawner: hits go to the hit effects and the hit
// particle presets; the presets of glow puffs and of walking and mounted actors come with the
// rest of the preset table and show nothing yet.
#include "effects/HitEffects.h"

#include "effects/HitParticles.h"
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
    void HitSparks(WORD slot, int iGrade) override {
        switch (iGrade) {
        case 1: SpawnHitSparksGrade1(slot); break;
        case 2: SpawnHitSparksGrade2(slot); break;
        case 3: SpawnHitSparksGrade3(slot); break;
        case 4: SpawnHitSparksGrade4(slot); break;
        default: break;
        }
    }
    void HitShockwave(WORD slot) override { SpawnHitShockwave(slot); }
    void GlowPuff(const float*, WORD) override {}
    void StatusSmoke(const float*, int, int) override {}
    void StatusSparkle(const float*, int, int) override {}
    void StatusMist(const float*, int, int) override {}
    void StatusStars(const float*, int, int) override {}
    void StatusDust(const float*, int, int) override {}
    void StatusAuraAimed(const float*, float, const float*) override {}
    void StatusGlitterSmall(const float*, WORD, const float*) override {}
    void StatusGlitter(const float*, WORD, const float*) override {}
};

EffectsWorldSpawner s_spawner;

}  // namespace

void InstallWorldEffectSpawner() { SetWorldEffectSpawner(&s_spawner); }
