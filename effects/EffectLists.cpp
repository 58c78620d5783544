/*
 * Storage for the skill-effect and attached-effect draw lists and their entry counts.
 */
#include "effects/EffectLists.h"

DrawListEntry g_EffectDrawList[EFFECT_DRAW_LIST_ENTRIES];
// UpdateEffects resets this to 0; DrawSlot appends slot and view depth, up to 128 entries.
int g_nEffectDrawList;
DrawListEntry g_AttachedDrawList[ATTACHED_DRAW_LIST_ENTRIES];
int g_iAttachedDrawCount;
