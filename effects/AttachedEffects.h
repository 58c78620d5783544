// The effects attached to an actor (auras, shields, marks that follow it).
#pragma once

// Once per play frame: follows and animates the attached effects and lists the visible ones in
// g_AttachedDrawList. The attached effects are not built yet, so the list stays empty.
void UpdateAttachedEffects();
