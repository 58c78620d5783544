// Skill effects: what an actor's skill use looks like (the caster's turn and motion, the figure
// over it, the effect slots with their targets, particles and sound).
#pragma once
#include "platform/win32/Types.h"

// One target of a skill effect as the skill-effect message carries it (8 bytes on the wire).
#pragma pack(push, 1)
struct SkillEffectTarget {
    WORD m_wServerId;
    WORD m_wValue;     // the number shown on each hit
    WORD m_wDelay;     // frame steps before a queued hit shows; 0 the kind's spacing
    WORD m_wHitCount;
};
#pragma pack(pop)
static_assert(sizeof(SkillEffectTarget) == 8, "a skill-effect target is 8 bytes on the wire");

// No caster, and no figure over it.
#define SKILL_EFFECT_NO_CASTER 0
#define SKILL_EFFECT_NO_FIGURE 500
// The sparkle where the player clicked the ground to walk.
#define SKILL_EFFECT_GROUND_CLICK 117

// Starts the effect of a skill kind used by a caster (server id) at a level, with a figure, a
// ground point ((0, 0) none) and count targets: turns the caster and starts its motion, raises the
// figure, takes the kind's effect slots (the first one carries the targets that name an actor),
// fires its particles and plays its sound. A caster that names no actor, a kind outside 2 to 123
// or a kind that shows nothing does nothing. Levels above 15 count as 15, at most 24 targets are
// read, and a full slot table drops only the slots.
void CreateSkillEffect(WORD wCaster, WORD wKind, BYTE byLevel, WORD wFigure, WORD wX, WORD wY, BYTE byCount,
                       const SkillEffectTarget* pTargets);
