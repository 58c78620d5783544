#include "effects/DayNight.h"

int g_iDayPhase;
int g_iPhaseSteps;
