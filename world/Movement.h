// Movement over the ground: the two per-frame steps that carry an actor toward its move target,
// the own character's local move with its walk-grid line test, and the geometry the request
// senders use to walk toward something until it is within reach.
//
// Times come from timeGetTime as unsigned milliseconds kept in floats; durations and velocities
// count units of 100 ms (a clock difference in milliseconds x 0.01), velocities are world units
// per unit. A walk runs on m_fMoveTime2 (server moves and the local move), a push on m_fMoveTime
// (the sliding placement).
#pragma once
#include "platform/win32/Types.h"

// The thing the own character last walked toward, set by the request senders: kind 1 ground
// item, 2 item of the second list, 3 monster, 4 player character, 0 none; its slot, -1 none.
// A walk that ends with kind 3 leaves the own character in its stance.
extern int g_iWalkTargetKind;
extern int g_iWalkTargetSlot;

// The longest step between two frames, in 100 ms units: a frame that took longer moves only this
// far, and the snap at the end of the move makes up the rest.
#define MOVE_STEP_MAX 0.162f

// The move clock: timeGetTime as an unsigned millisecond count in a float.
float MoveClockNow();

// One frame of a push (m_fMoveTime > 0) of the actor in the slot.
void MoveStep(WORD slot);
// One frame of a walk (m_fMoveTime2): as MoveStep, and the actor faces its velocity.
void MoveStepTurn(WORD slot);

// Walks the segment cell by cell through the walk grid (the start cell is not tested). 1 when
// every cell it enters is walkable, with *pLength the segment's length; 0 when it meets a blocked
// cell or leaves the grid, with *pLength the distance covered before that cell. With no grid
// loaded: 0 and *pLength untouched.
DWORD CheckWalkLine(float x0, float y0, float x1, float y1, float* pLength);

// x = cos(angle) x r, y = sin(angle) x r.
void PolarToXY(float r, float angle, float* pX, float* pY);

// Moves (x, y) onto the line toward (tx, ty), range short of it, and gives the direction from
// the point to the target (0 to 6.28319): 1. When the point lies within range (or on the
// target): 0, the point unchanged and the angle 0.
DWORD CalcApproachPoint(float* pX, float* pY, float tx, float ty, float range, float* pAngle);

// Starts the own character walking to (x, y) at once, before the server answers: 1 moving, 0
// nothing to do (too near, or too little free way), -1 it cannot move (too slow, no own actor)
// or the way is blocked at once (it stops).
int StartLocalMove(float x, float y);
