// The draw lists of the skill effects and the attached effects, written by their updates.
#pragma once
#include "world/DrawLists.h"

#define EFFECT_DRAW_LIST_ENTRIES 128
#define ATTACHED_DRAW_LIST_ENTRIES 128

extern DrawListEntry g_EffectDrawList[EFFECT_DRAW_LIST_ENTRIES];
extern int g_nEffectDrawList;
extern DrawListEntry g_AttachedDrawList[ATTACHED_DRAW_LIST_ENTRIES];
extern int g_iAttachedDrawCount;
