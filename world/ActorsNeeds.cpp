// Least forms of the missile and skill-effect checks of the actor table: no missile or effect
// slot is live before their tables exist.
#include "world/ActorsNeeds.h"

int IsMissileAimedAt(WORD slot) {
    (void)slot;
    return 0;
}

int IsEffectAimedAt(WORD slot) {
    (void)slot;
    return 0;
}
