// The particle presets of a hit: sparks by grade that burst from the actor and bounce at the
// height of its centre, and the ring of shock blades of the strongest hit.
#pragma once
#include "platform/win32/Types.h"

// Eight sparks at the actor's attach point; the grades grow in size and speed (grade 1 yellow,
// grade 2 green, grades 3 and 4 violet with trails). Nothing while particles are disabled or for
// a slot outside the actor table.
void SpawnHitSparksGrade1(WORD wSlot);
void SpawnHitSparksGrade2(WORD wSlot);
void SpawnHitSparksGrade3(WORD wSlot);
void SpawnHitSparksGrade4(WORD wSlot);
// The sparks of a grade from 1 to 4; any other grade shows none.
void SpawnHitSparksOfGrade(WORD wSlot, int iGrade);
// Twenty blades round the actor's attach point that shoot outward and narrow; only when the
// particle option is exactly 1.
void SpawnHitShockwave(WORD wSlot);
