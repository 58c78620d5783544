// The missiles: arrows, bolts and thrown things that fly from an actor to its target.
#pragma once
#include "platform/win32/Types.h"

// The four corner vectors of the missile quads, set by the start-up.
extern float g_avMissileCorner[4][3];

// The start-up's load of the missile table.
void InitMissiles();
// 1 while a live missile's first target is the actor in the slot with a first value above 0.
int IsMissileAimedAt(WORD slot);

// 1 while a missile flies (set by the update); the scene draws the missiles only then.
extern int g_bMissilesLive;
// Once per play frame: moves the missiles and hits their targets. No missile flies yet.
void UpdateMissiles();
