// The skill-effect slots are not built yet: none is live, so none aims at anyone.
#include "effects/EffectSlots.h"

#include "effects/Missiles.h"
#include "world/Actors.h"

int IsEffectAimedAt(WORD slot) {
    (void)slot;
    return 0;
}

namespace {

class EffectAimQuery : public ActorAimQuery {
public:
    int IsMissileAimedAt(WORD slot) override { return ::IsMissileAimedAt(slot); }
    int IsEffectAimedAt(WORD slot) override { return ::IsEffectAimedAt(slot); }
};

EffectAimQuery s_aimQuery;

}  // namespace

void InstallEffectQueries() { SetActorAimQuery(&s_aimQuery); }

#include "effects/EffectLists.h"

void CreateSimpleEffect(const float* pfPos, int iKind, WORD wDelay) {
    (void)pfPos;
    (void)iKind;
    (void)wDelay;
}

void UpdateEffects() { g_nEffectDrawList = 0; }
