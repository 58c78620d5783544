// The day and night of the map environment.
#pragma once

// The time-of-day phase and the steps left of a day-and-night transition.
extern int g_iDayPhase;
extern int g_iPhaseSteps;
