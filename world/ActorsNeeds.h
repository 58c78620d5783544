// What the actor table asks of the missiles and the skill-effect slots until their tables exist:
// whether any of them still aims at an actor.
#pragma once
#include "platform/win32/Types.h"

// 1 when a live missile has the actor as its first target with a first hit value above 0 (only
// the first target of each missile counts).
int IsMissileAimedAt(WORD slot);
// 1 when a live skill-effect slot lists the actor among its targets.
int IsEffectAimedAt(WORD slot);
