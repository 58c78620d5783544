// The missile table is not loaded yet: no missile flies, so none aims at anyone.
#include "effects/Missiles.h"

float g_avMissileCorner[4][3];

void InitMissiles() {}

int IsMissileAimedAt(WORD slot) {
    (void)slot;
    return 0;
}

int g_bMissilesLive;

void UpdateMissiles() { g_bMissilesLive = 0; }
