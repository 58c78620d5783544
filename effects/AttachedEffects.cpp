// The attached effects are not built yet: none is live.
#include "effects/AttachedEffects.h"

#include "effects/EffectLists.h"

void UpdateAttachedEffects() { g_iAttachedDrawCount = 0; }
