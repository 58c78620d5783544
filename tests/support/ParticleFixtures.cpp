/*
 * Builds an effect manager with no device, reads back which particle and emitter slots are in use,
 * and swaps the particle globals for a test: PresetScope saves the effect manager, the particle
 * switch and the camera eye when it starts and puts all three back when it ends.
 */
#include "tests/support/ParticleFixtures.h"

#include "common/Random.h"
#include "common/Settings.h"
#include "engine/graphics/Camera.h"

namespace particlefixture {

std::unique_ptr<CEffectManager> MakeManager() {
    auto fx = std::make_unique<CEffectManager>(nullptr);
    // Marking texture 0 as loaded lets spawning go ahead without any picture being read.
    fx->m_abTexLoaded[0] = 1;
    return fx;
}

std::vector<const ParticleSlot*> Used(const CEffectManager& m) {
    std::vector<const ParticleSlot*> out;
    for (const ParticleSlot& s : m.m_aSlot)
        if (s.m_bUsed) out.push_back(&s);
    return out;
}

int CountUsed(const CEffectManager& m) {
    int n = 0;
    for (const ParticleSlot& s : m.m_aSlot) n += s.m_bUsed ? 1 : 0;
    return n;
}

int CountEmitters(const CEffectManager& m) {
    int n = 0;
    for (const EmitterSlot& e : m.m_aEmitter) n += e.m_bUsed ? 1 : 0;
    return n;
}

PresetScope::PresetScope(CEffectManager& fx, DWORD seed)
    : m_savedEffects(g_pEffectManager), m_savedParticles(g_bEnableParticle), m_savedEye(g_vCameraEye) {
    g_pEffectManager = &fx;
    g_bEnableParticle = 1;
    InitRandom(seed);
}

PresetScope::~PresetScope() {
    // The eye is not set here but is still put back, which undoes any change a preset or test made
    // to it during the scope.
    g_vCameraEye = m_savedEye;
    g_bEnableParticle = m_savedParticles;
    g_pEffectManager = m_savedEffects;
}

}  // namespace particlefixture
