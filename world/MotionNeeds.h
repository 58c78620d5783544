// What the actor motions read from the play frame and the scene until those exist: the frame's
// step count and the move-target marker's timer.
#pragma once

// Whole 1/60-second steps the current play frame stands for (at least 1), and the same count as a
// float; the play frame's time step sets them.
extern int g_iFrameSteps;
extern float g_fFrameSteps;
// The move-target marker's timer; 0 hides the marker.
extern int g_iMoveMarkerTime;
