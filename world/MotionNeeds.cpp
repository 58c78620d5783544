// Least forms of the play frame's step count and the scene's move-marker timer, as the world
// entry starts them: one step per frame, no marker.
#include "world/MotionNeeds.h"

int g_iFrameSteps = 1;
float g_fFrameSteps = 1.0f;
int g_iMoveMarkerTime = 0;
