// The skill-effect slots and what the actor table asks of them.
#pragma once
#include "platform/win32/Types.h"

// 1 while a live skill-effect slot lists the actor in the slot among its targets.
int IsEffectAimedAt(WORD slot);
// Installs the effects' answers to the actor table's questions.
void InstallEffectQueries();
