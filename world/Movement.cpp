// Movement over the ground: the push and walk steps, the walk-grid line test, the own character's
// local move and the approach geometry of the request senders. Arithmetic is in 32-bit floats.
#include "world/Movement.h"

#include <cmath>

#include "engine/graphics/Colour.h"
#include "platform/win32/Timer.h"
#include "world/Actors.h"
#include "world/MapLoad.h"
#include "world/MapState.h"
#include "world/Motion.h"

int g_iWalkTargetKind;
int g_iWalkTargetSlot = -1;

namespace {

const float kFullTurn = 6.28318977355957f;
const float kHalfTurn = 3.141590118408203f;
// A step of a few microseconds or less is taken as a stalled clock: a whole step is moved.
const float kStepMin = 0.001f;

bool Finite(float f) { return std::isfinite(f); }

// The move shared by pushes and walks; pTime is m_fMoveTime or m_fMoveTime2.
void Step(Actor& a, float* pTime, bool bTurn) {
    if (a.m_fX == a.m_fTargetX && a.m_fY == a.m_fTargetY) {
        a.m_fTargetX = a.m_fX;
        a.m_fTargetY = a.m_fY;
        *pTime = 0.0f;
        return;
    }
    // A target that is no point would carry the actor nowhere: the move ends where it stands.
    if (!Finite(a.m_fTargetX) || !Finite(a.m_fTargetY)) {
        a.m_fTargetX = a.m_fX;
        a.m_fTargetY = a.m_fY;
        a.m_fVelX = a.m_fVelY = 0.0f;
        *pTime = 0.0f;
        return;
    }
    // Dead or sitting actors are not walked: they are put down at the target at once.
    if (a.m_byMotion == MOTION_DEATH || a.m_byMotion == MOTION_SIT) {
        a.m_fX = a.m_fTargetX;
        a.m_fY = a.m_fTargetY;
        a.m_fVelX = a.m_fVelY = 0.0f;
        *pTime = 0.0f;
        a.m_bGroundDirty = 1;
        return;
    }
    const float now = MoveClockNow();
    a.m_fMoveNow = now;
    // A velocity that is no number (a zero duration upstream) cannot be stepped: snap instead,
    // keeping the facing.
    const bool bVelocity = Finite(a.m_fVelX) && Finite(a.m_fVelY);
    if (bTurn && bVelocity) a.m_fFacing = Angle2D(a.m_fVelX, a.m_fVelY);
    if (bVelocity && (now - a.m_fMoveStart) * 0.01f < *pTime) {
        float dt = (now - a.m_fMoveLast) * 0.01f;
        if (dt < kStepMin || dt > MOVE_STEP_MAX) dt = MOVE_STEP_MAX;
        a.m_fMoveLast = now;
        a.m_fX += a.m_fVelX * dt;
        a.m_fY += a.m_fVelY * dt;
    } else {
        a.m_fX = a.m_fTargetX;
        a.m_fY = a.m_fTargetY;
        *pTime = 0.0f;
    }
}

// The walk-grid cell of a point: 1 walkable; 0 blocked, outside the grid or no number.
int CellOpen(float x, float y) {
    const DWORD w = g_iWalkGridWidth;
    const DWORD h = g_iWalkGridHeight;
    if (!(x >= 0.0f && y >= 0.0f && x < (float)w && y < (float)h)) return 0;
    const DWORD cx = (DWORD)x;
    const DWORD cy = (DWORD)y;
    if (cx >= w || cy >= h) return 0;
    const uint64_t cell = (uint64_t)cy * w + cx;
    return cell < (uint64_t)w * h - g_dwWalkGridCellsLacking && g_pWalkGrid[cell] == 1;
}

// Signed distance from c to the next grid line toward the end e, no further than e.
float ToNextLine(float c, float e) {
    if (c == e) return 0.0f;
    const float cell = std::floor(c);
    if (e > c) {
        const float next = cell + 1.0f;
        return (next < e ? next : e) - c;
    }
    const float next = c == cell ? cell - 1.0f : cell;
    return (next > e ? next : e) - c;
}

// The walk of the own character toward the free displacement (ox, oy) of length fLength.
int StartWalk(Actor& a, float ox, float oy, float fLength, float fAngle) {
    a.m_fTargetX = a.m_fX + ox;
    a.m_fTargetY = a.m_fY + oy;
    const float q = fLength / a.m_fSpeed;
    if (q < a.m_fSpeed) {
        // A short hop: all of it in one unit, without turning or a walk motion.
        a.m_fVelX = ox;
        a.m_fVelY = oy;
        a.m_fMoveTime2 = 1.0f;
        return 1;
    }
    const float n = std::trunc(q) + 1.0f;
    a.m_fVelX = ox / n + 0.0001f;
    a.m_fVelY = oy / n + 0.0001f;
    a.m_fMoveTime2 = n;
    a.m_fFacing = fAngle;
    ChangeActorMotion(g_wMyActor, a.m_abyLook[7] != 0 ? MOTION_MOUNT_WALK : MOTION_WALK);
    return 1;
}

}  // namespace

float MoveClockNow() {
    // timeGetTime as unsigned milliseconds, however the count is read.
    return (float)(DWORD)timeGetTime();
}

void MoveStep(WORD slot) {
    Actor* a = ActorInSlot(slot);
    if (a != NULL) Step(*a, &a->m_fMoveTime, false);
}

void MoveStepTurn(WORD slot) {
    Actor* a = ActorInSlot(slot);
    if (a != NULL) Step(*a, &a->m_fMoveTime2, true);
}

DWORD CheckWalkLine(float x0, float y0, float x1, float y1, float* pLength) {
    if (g_iWalkGridHeight == 0 || g_iWalkGridWidth == 0 || g_pWalkGrid == NULL) return 0;
    if (!Finite(x0) || !Finite(y0) || !Finite(x1) || !Finite(y1)) {
        if (pLength != NULL) *pLength = 0.0f;
        return 0;
    }
    const float k = (y1 - y0) / (x1 - x0);  // only used when the segment runs along both axes
    float cx = x0;
    float cy = y0;
    // Every step reaches a grid line or the end, and the walk stops where it leaves the grid, so
    // it ends within one step per line of the grid; the bound only guards against rounding.
    const DWORD nMaxSteps = 2 * (g_iWalkGridWidth + g_iWalkGridHeight) + 16;
    for (DWORD n = 0; n < nMaxSteps; ++n) {
        const float dx = ToNextLine(cx, x1);
        const float dy = ToNextLine(cy, y1);
        if ((dx == 0.0f && dy == 0.0f) || (std::fabs(x1 - cx) < 0.01f && std::fabs(y1 - cy) < 0.01f)) {
            if (pLength != NULL) *pLength = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
            return 1;
        }
        const float px = cx;
        const float py = cy;
        if (dx == 0.0f) {
            cy += dy;
        } else if (dy == 0.0f) {
            cx += dx;
        } else if (std::fabs(dy) <= std::fabs(dx * k)) {
            cy += dy;
            cx += dy / k;
        } else {
            cx += dx;
            cy += dx * k;
        }
        if (!CellOpen(cx, cy)) {
            if (pLength != NULL) *pLength = std::sqrt((px - x0) * (px - x0) + (py - y0) * (py - y0));
            return 0;
        }
    }
    if (pLength != NULL) *pLength = std::sqrt((cx - x0) * (cx - x0) + (cy - y0) * (cy - y0));
    return 0;
}

void PolarToXY(float r, float angle, float* pX, float* pY) {
    if (pX != NULL) *pX = std::cos(angle) * r;
    if (pY != NULL) *pY = std::sin(angle) * r;
}

DWORD CalcApproachPoint(float* pX, float* pY, float tx, float ty, float range, float* pAngle) {
    if (pX == NULL || pY == NULL) return 0;
    const float ex = tx - *pX;
    const float ey = ty - *pY;
    const float d = std::sqrt(ex * ex + ey * ey);
    if (!Finite(d) || !Finite(range) || d < 0.001f || range > d) {
        if (pAngle != NULL) *pAngle = 0.0f;
        return 0;
    }
    float c = ex / d;
    if (c > 1.0f) c = 1.0f;
    if (c < -1.0f) c = -1.0f;
    float angle = std::acos(c);
    if (ey < 0.0f) angle = kFullTurn - angle;
    float ox = 0.0f;
    float oy = 0.0f;
    PolarToXY(range, angle - kHalfTurn, &ox, &oy);
    *pX = tx + ox;
    *pY = ty + oy;
    if (pAngle != NULL) *pAngle = angle;
    return 1;
}

int StartLocalMove(float x, float y) {
    Actor* pOwn = ActorInSlot(g_wMyActor);
    if (pOwn == NULL || !pOwn->m_bUsed) return -1;
    Actor& a = *pOwn;
    if (!(a.m_fSpeed >= 0.1f)) return -1;
    const float now = MoveClockNow();
    a.m_fMoveNow = a.m_fMoveLast = a.m_fMoveStart = now;
    const float dx = x - a.m_fX;
    const float dy = y - a.m_fY;
    // A point that is no number is no place to go.
    if (!Finite(dx) || !Finite(dy)) return 0;
    if ((dx == 0.0f && dy == 0.0f) || dx * dx + dy * dy < 1.0f) return 0;
    const float d = std::sqrt(dx * dx + dy * dy);
    float c = dx / d;
    if (c > 1.0f) c = 1.0f;
    if (c < -1.0f) c = -1.0f;
    float angle = std::acos(c);
    if (dy < 0.0f) angle = kFullTurn - angle;

    // Without a walk grid the line is never clear and nothing is free: the character stays.
    float len = 0.0f;
    if (CheckWalkLine(a.m_fX, a.m_fY, x, y, &len)) return StartWalk(a, dx, dy, len, angle);
    if (!(len > 1.0f)) {
        a.m_fTargetX = a.m_fX;
        a.m_fTargetY = a.m_fY;
        a.m_fVelX = a.m_fVelY = 0.0f;
        a.m_fMoveTime2 = 0.0f;
        ChangeActorMotion(g_wMyActor, a.m_abyLook[7] != 0 ? MOTION_MOUNT_STAND : MOTION_STAND);
        return -1;
    }
    const float ox = std::cos(angle) * len;
    const float oy = std::sin(angle) * len;
    const float ax = std::fabs(ox);
    const float ay = std::fabs(oy);
    if ((ax < 1.0f && ay < 2.0f) || (ax < 2.0f && ay < 1.0f)) return 0;
    return StartWalk(a, ox, oy, len, angle);
}
