// The skill-effect slots and what the actor table asks of them.
#pragma once
#include "platform/win32/Types.h"

// 1 while a live skill-effect slot lists the actor in the slot among its targets.
int IsEffectAimedAt(WORD slot);
// Installs the effects' answers to the actor table's questions.
void InstallEffectQueries();

// A plain effect of a kind of the effect-kind table at a point, without caster or targets, after
// delay frames. The effect slots are not built yet: it creates nothing.
void CreateSimpleEffect(const float* pfPos, int iKind, WORD wDelay);
// Once per play frame: animates the live effect slots and lists the visible ones in
// g_EffectDrawList. None is live yet, so the list stays empty.
void UpdateEffects();
