#include "effects/MapAmbient.h"

int g_aAmbientTimers[AMBIENT_TIMER_COUNT];
