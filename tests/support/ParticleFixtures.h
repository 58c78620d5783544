// A particle system of the test's own for the effect tests: a manager that spawns without a
// device, the globals every particle preset reads held and put back around a test, and the
// particles and emitters a preset left, read back.
#pragma once
#include <memory>
#include <vector>

#include "engine/graphics/Particles.h"

namespace particlefixture {

// A manager with no device whose texture 0 stands loaded without a picture: spawning asks only
// for the flag, so the presets add their particles and nothing needs drawing.
std::unique_ptr<CEffectManager> MakeManager();

// The particles in use, in slot order (the order they were added).
std::vector<const ParticleSlot*> Used(const CEffectManager& m);
// How many particles are in use.
int CountUsed(const CEffectManager& m);
// How many emitters are in use.
int CountEmitters(const CEffectManager& m);

// For as long as it lives the presets spawn into the given manager with particles on, from a
// generator seeded with `seed`; the effect manager, the particle option and the camera eye it
// found are put back when it ends. A fixture holds one as a member after its manager, so that the
// globals are back before the manager goes.
class PresetScope {
public:
    PresetScope(CEffectManager& fx, DWORD seed);
    ~PresetScope();
    PresetScope(const PresetScope&) = delete;
    PresetScope& operator=(const PresetScope&) = delete;

private:
    CEffectManager* m_savedEffects;
    BOOL m_savedParticles;
    D3DXVECTOR3 m_savedEye;
};

}  // namespace particlefixture
