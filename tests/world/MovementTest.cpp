// Movement: the push and walk steps against a fake clock (bounded steps, the snap at the end,
// sitting and dead actors, moves that would carry no number), the walk-grid line test cell by
// cell, the approach point, and the own character's local move with the walk that follows it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/win32/TestHooks.h"
#include "world/Actors.h"
#include "world/MapLoad.h"
#include "world/MapState.h"
#include "world/Motion.h"
#include "world/Movement.h"

namespace {

DWORD s_now;
DWORD FakeNow() { return s_now; }

const WORD kSelf = 12;
const float kTurn = 6.28318977355957f;

class MovementTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedActors = g_pActors;
        m_savedMyActor = g_wMyActor;
        m_savedGrid = g_pWalkGrid;
        m_savedWidth = g_iWalkGridWidth;
        m_savedHeight = g_iWalkGridHeight;
        g_pActors = static_cast<Actor*>(calloc(MAX_ACTORS, sizeof(Actor)));
        g_wMyActor = kSelf;
        Actor& self = g_pActors[kSelf];
        self.m_bUsed = 1;
        self.m_bActive = 1;
        self.m_byKind = ACTOR_KIND_PLAYER;
        OpenGrid(20, 20);
        s_now = 100000;
        platform_test::SetTimeSource(FakeNow);
    }
    void TearDown() override {
        platform_test::SetTimeSource(nullptr);
        free(g_pActors);
        g_pActors = m_savedActors;
        g_wMyActor = m_savedMyActor;
        g_pWalkGrid = m_savedGrid;
        g_iWalkGridWidth = m_savedWidth;
        g_iWalkGridHeight = m_savedHeight;
    }

    // An all-walkable grid of w x h cells.
    void OpenGrid(DWORD w, DWORD h) {
        m_grid.assign((size_t)w * h, 1);
        g_pWalkGrid = m_grid.data();
        g_iWalkGridWidth = w;
        g_iWalkGridHeight = h;
    }
    void Block(DWORD x, DWORD y) { m_grid[(size_t)y * g_iWalkGridWidth + x] = 0; }

    Actor& Self() { return g_pActors[kSelf]; }

    // The own character at (x, y) heading for (tx, ty) at velocity (vx, vy) for `units` of walk,
    // started now.
    Actor& Walking(float x, float y, float tx, float ty, float vx, float vy, float units) {
        Actor& a = Self();
        a.m_fX = x;
        a.m_fY = y;
        a.m_fTargetX = tx;
        a.m_fTargetY = ty;
        a.m_fVelX = vx;
        a.m_fVelY = vy;
        a.m_fMoveTime2 = units;
        a.m_fMoveStart = a.m_fMoveLast = (float)s_now;
        return a;
    }

    std::vector<BYTE> m_grid;
    Actor* m_savedActors = nullptr;
    WORD m_savedMyActor = 0;
    BYTE* m_savedGrid = nullptr;
    DWORD m_savedWidth = 0;
    DWORD m_savedHeight = 0;
};

TEST_F(MovementTest, WalkStepsByTheElapsedClockBoundedPerFrameAndSnapsWhenTheDurationEnds) {
    // 1 unit per 100 ms along +x for 10 units (1,000 ms).
    Actor& a = Walking(10.0f, 5.0f, 20.0f, 5.0f, 1.0f, 0.0f, 10.0f);
    struct Frame {
        DWORD ms;  // clock since the start
        float x;   // where the actor stands after the step
    };
    const Frame frames[] = {
        {10, 10.1f},     // 10 ms: 0.1 unit
        {26, 10.26f},    // 16 ms more
        {26, 10.422f},   // the clock has not moved: a stalled reading counts as a whole step
        {500, 10.584f},  // a 474 ms stall moves only 16.2 ms worth
        {999, 10.746f},  // the last frame inside the duration
        {1000, 20.0f},   // the duration is over: the actor stands on its target
    };
    for (const Frame& f : frames) {
        s_now = 100000 + f.ms;
        MoveStepTurn(kSelf);
        EXPECT_NEAR(a.m_fX, f.x, 1e-4f) << "at " << f.ms << " ms";
        EXPECT_EQ(a.m_fY, 5.0f);
        EXPECT_EQ(a.m_fMoveNow, (float)s_now);
    }
    EXPECT_EQ(a.m_fMoveTime2, 0.0f);
    EXPECT_EQ(a.m_fMoveLast, 100999.0f) << "the snap does not restamp the last step";
}

TEST_F(MovementTest, WalkFacesItsVelocityWhilePushKeepsTheFacingAndItsOwnDuration) {
    Actor& a = Walking(5.0f, 5.0f, 5.0f, 2.0f, 0.0f, -1.0f, 3.0f);
    a.m_fFacing = 1.0f;
    s_now += 16;
    MoveStepTurn(kSelf);
    EXPECT_NEAR(a.m_fFacing, kTurn * 0.75f, 1e-4f) << "facing -y";
    EXPECT_NEAR(a.m_fY, 5.0f - 0.16f, 1e-5f);

    // A push: the same step on m_fMoveTime, the walk duration and the facing untouched.
    a.m_fFacing = 1.0f;
    a.m_fMoveTime = 3.0f;
    a.m_fMoveTime2 = 2.0f;
    s_now += 16;
    MoveStep(kSelf);
    EXPECT_EQ(a.m_fFacing, 1.0f);
    EXPECT_NEAR(a.m_fY, 5.0f - 0.32f, 1e-5f);
    s_now += 300;  // 332 ms since the start: past the push's 3 units
    MoveStep(kSelf);
    EXPECT_EQ(a.m_fY, 2.0f);
    EXPECT_EQ(a.m_fMoveTime, 0.0f);
    EXPECT_EQ(a.m_fMoveTime2, 2.0f);
}

TEST_F(MovementTest, SittingAndDeadActorsArePutOnTheirTargetAndTheirGroundRetaken) {
    struct Case {
        BYTE motion;
        bool snapped;
    };
    const Case cases[] = {{MOTION_SIT, true}, {MOTION_DEATH, true}, {MOTION_STAND, false}, {MOTION_CAST, false}};
    for (const Case& c : cases) {
        Actor& a = Walking(1.0f, 1.0f, 4.0f, 5.0f, 0.3f, 0.4f, 10.0f);
        a.m_fMoveTime = 10.0f;
        a.m_byMotion = c.motion;
        a.m_bGroundDirty = 0;
        s_now += 16;
        MoveStep(kSelf);
        if (c.snapped) {
            EXPECT_EQ(a.m_fX, 4.0f) << (int)c.motion;
            EXPECT_EQ(a.m_fY, 5.0f) << (int)c.motion;
            EXPECT_EQ(a.m_fVelX, 0.0f);
            EXPECT_EQ(a.m_fVelY, 0.0f);
            EXPECT_EQ(a.m_fMoveTime, 0.0f);
            EXPECT_EQ(a.m_bGroundDirty, 1);
        } else {
            EXPECT_NEAR(a.m_fX, 1.048f, 1e-5f) << (int)c.motion;
            EXPECT_EQ(a.m_fMoveTime, 10.0f);
            EXPECT_EQ(a.m_bGroundDirty, 0);
        }
    }
}

TEST_F(MovementTest, MovesWithoutDistanceDurationOrANumberEndWithoutNaN) {
    const float nan = std::nanf("");
    const float inf = INFINITY;
    struct Case {
        const char* name;
        float x, tx, vx, units;
        float endX;    // where the actor must stand
        float facing;  // kept (2.0) unless a velocity that is a number gives one
    };
    const Case cases[] = {
        {"already there, velocity from a zero duration", 7.0f, 7.0f, nan, 5.0f, 7.0f, 2.0f},
        {"already there, infinite velocity", 7.0f, 7.0f, inf, 5.0f, 7.0f, 2.0f},
        {"zero duration", 7.0f, 9.0f, 0.5f, 0.0f, 9.0f, 0.0f},
        {"velocity that is no number", 7.0f, 9.0f, nan, 5.0f, 9.0f, 2.0f},
        {"target that is no number", 7.0f, nan, 0.5f, 5.0f, 7.0f, 2.0f},
    };
    for (const Case& c : cases) {
        Actor& a = Walking(c.x, 3.0f, c.tx, 3.0f, c.vx, 0.0f, c.units);
        a.m_fFacing = 2.0f;
        s_now += 16;
        MoveStepTurn(kSelf);
        EXPECT_EQ(a.m_fX, c.endX) << c.name;
        EXPECT_EQ(a.m_fY, 3.0f) << c.name;
        EXPECT_EQ(a.m_fMoveTime2, 0.0f) << c.name;
        EXPECT_EQ(a.m_fFacing, c.facing) << c.name;
        EXPECT_TRUE(std::isfinite(a.m_fFacing)) << c.name;
        EXPECT_TRUE(std::isfinite(a.m_fTargetX)) << c.name;
    }
}

TEST_F(MovementTest, ClockReadsTheMillisecondCountUnsigned) {
    s_now = 0xFFFFFF00u;
    EXPECT_EQ(MoveClockNow(), 4294967040.0f);
    EXPECT_GT(MoveClockNow(), 0.0f);
}

TEST_F(MovementTest, WalkLineWithoutAGridAnswersBlockedAndLeavesTheLength) {
    g_pWalkGrid = nullptr;
    float len = -5.0f;
    EXPECT_EQ(CheckWalkLine(1.5f, 1.5f, 4.5f, 1.5f, &len), 0u);
    EXPECT_EQ(len, -5.0f);
    OpenGrid(20, 20);
    g_iWalkGridHeight = 0;
    EXPECT_EQ(CheckWalkLine(1.5f, 1.5f, 4.5f, 1.5f, &len), 0u);
    EXPECT_EQ(len, -5.0f);
}

TEST_F(MovementTest, WalkLineClearGivesTheWholeLength) {
    float len = 0.0f;
    EXPECT_EQ(CheckWalkLine(0.5f, 0.5f, 12.5f, 5.5f, &len), 1u);
    EXPECT_NEAR(len, 13.0f, 1e-5f);
    // The start cell is not tested: a walk out of a blocked cell is clear.
    Block(3, 3);
    EXPECT_EQ(CheckWalkLine(3.5f, 3.5f, 7.5f, 3.5f, &len), 1u);
    EXPECT_NEAR(len, 4.0f, 1e-5f);
}

TEST_F(MovementTest, WalkLineAlongOneAxisStepsFromGridLineToGridLine) {
    // Column 3 is open; its neighbours are blocked on the way, which a walk that stays in the
    // column never touches.
    Block(2, 5);
    Block(4, 5);
    float len = 0.0f;
    EXPECT_EQ(CheckWalkLine(3.5f, 2.5f, 3.5f, 8.5f, &len), 1u);
    EXPECT_NEAR(len, 6.0f, 1e-5f);

    struct Case {
        const char* name;
        float x0, y0, x1, y1;
        DWORD bx, by;  // the blocked cell
        float len;     // distance to the grid line reached before the blocked cell
    };
    const Case cases[] = {
        {"up in y", 3.5f, 2.5f, 3.5f, 8.5f, 3, 6, 2.5f},   // 3, 4, 5 open; the step to 6.0 enters cell 6
        {"down in y", 3.5f, 8.5f, 3.5f, 2.5f, 3, 4, 3.5f},  // cell 4 is entered at 5.0, tested at 4.0
        {"up in x", 1.25f, 7.5f, 9.0f, 7.5f, 6, 7, 3.75f},
        {"down in x", 9.75f, 7.5f, 1.0f, 7.5f, 6, 7, 2.75f},
    };
    for (const Case& c : cases) {
        OpenGrid(20, 20);
        Block(c.bx, c.by);
        len = -1.0f;
        EXPECT_EQ(CheckWalkLine(c.x0, c.y0, c.x1, c.y1, &len), 0u) << c.name;
        EXPECT_NEAR(len, c.len, 1e-5f) << c.name;
    }
}

TEST_F(MovementTest, WalkLineAcrossBothAxesTestsEachCellItEnters) {
    // Slope 0.5 from (0.5, 0.5): it reaches (1.0, 0.75) in cell (1, 0), then (1.5, 1.0) in cell
    // (1, 1), then (2.0, 1.25) in cell (2, 1).
    float len = 0.0f;
    Block(2, 1);
    EXPECT_EQ(CheckWalkLine(0.5f, 0.5f, 4.5f, 2.5f, &len), 0u);
    EXPECT_NEAR(len, std::sqrt(1.25f), 1e-5f) << "up to (1.5, 1.0)";
    OpenGrid(20, 20);
    Block(1, 1);
    EXPECT_EQ(CheckWalkLine(0.5f, 0.5f, 4.5f, 2.5f, &len), 0u);
    EXPECT_NEAR(len, std::sqrt(0.3125f), 1e-5f) << "up to (1.0, 0.75)";
    // A cell the line passes beside is not in its way.
    OpenGrid(20, 20);
    Block(1, 2);
    Block(3, 0);
    EXPECT_EQ(CheckWalkLine(0.5f, 0.5f, 4.5f, 2.5f, &len), 1u);
}

TEST_F(MovementTest, WalkLineThatLeavesTheGridIsBlockedWithoutReadingOutside) {
    OpenGrid(6, 4);  // exactly as many bytes as cells: a read outside is caught
    struct Case {
        float x0, y0, x1, y1;
        float len;
    };
    const Case cases[] = {
        {1.5f, 1.5f, -5.0f, 1.5f, 1.5f},  // out at x 0
        {4.5f, 1.5f, 9.0f, 1.5f, 0.5f},   // out at x 6
        {2.5f, 2.5f, 2.5f, 30.0f, 0.5f},  // out at y 4
        {2.5f, 0.5f, 2.5f, -1.0f, 0.5f},  // out at y 0
    };
    for (const Case& c : cases) {
        float len = -1.0f;
        EXPECT_EQ(CheckWalkLine(c.x0, c.y0, c.x1, c.y1, &len), 0u) << c.x1 << ", " << c.y1;
        EXPECT_NEAR(len, c.len, 1e-5f) << c.x1 << ", " << c.y1;
    }
    float len = -1.0f;
    EXPECT_EQ(CheckWalkLine(1.5f, 1.5f, std::nanf(""), 1.5f, &len), 0u);
    EXPECT_EQ(CheckWalkLine(1.5f, 1.5f, INFINITY, 1.5f, &len), 0u);
}

TEST_F(MovementTest, PolarToXYAndTheApproachPoint) {
    float x = 0.0f, y = 0.0f;
    PolarToXY(2.0f, kTurn / 4.0f, &x, &y);
    EXPECT_NEAR(x, 0.0f, 1e-5f);
    EXPECT_NEAR(y, 2.0f, 1e-5f);

    struct Case {
        const char* name;
        float x, y, tx, ty, range;
        DWORD result;
        float ex, ey, angle;
    };
    const Case cases[] = {
        {"10 away along +x", 0.0f, 0.0f, 10.0f, 0.0f, 4.5f, 1, 5.5f, 0.0f, 0.0f},
        {"10 away along -y", 3.0f, 20.0f, 3.0f, 10.0f, 4.5f, 1, 3.0f, 14.5f, kTurn * 0.75f},
        {"diagonal 6-8-10", 1.0f, 1.0f, 7.0f, 9.0f, 5.0f, 1, 4.0f, 5.0f, std::acos(0.6f)},
        {"3 away, within range", 0.0f, 0.0f, 3.0f, 0.0f, 4.5f, 0, 0.0f, 0.0f, 0.0f},
        {"on the target", 2.0f, 2.0f, 2.0f, 2.0f, 0.0f, 0, 2.0f, 2.0f, 0.0f},
    };
    for (const Case& c : cases) {
        float px = c.x, py = c.y, angle = -1.0f;
        EXPECT_EQ(CalcApproachPoint(&px, &py, c.tx, c.ty, c.range, &angle), c.result) << c.name;
        EXPECT_NEAR(px, c.ex, 1e-4f) << c.name;
        EXPECT_NEAR(py, c.ey, 1e-4f) << c.name;
        EXPECT_NEAR(angle, c.angle, 1e-4f) << c.name;
    }
}

TEST_F(MovementTest, LocalMoveTooNearTooSlowOrWithoutOwnActorStartsNothing) {
    Actor& a = Self();
    a.m_fX = a.m_fTargetX = 5.0f;
    a.m_fY = a.m_fTargetY = 5.0f;
    a.m_fSpeed = 1.0f;
    // 0.9 away: squared 0.81.
    EXPECT_EQ(StartLocalMove(5.9f, 5.0f), 0);
    EXPECT_EQ(StartLocalMove(5.0f, 5.0f), 0);
    EXPECT_EQ(StartLocalMove(std::nanf(""), 5.0f), 0);
    EXPECT_EQ(a.m_fTargetX, 5.0f);
    EXPECT_EQ(a.m_fMoveTime2, 0.0f);
    EXPECT_EQ(a.m_fMoveStart, (float)s_now) << "the clock fields are restamped once the speed allows a move";

    a.m_fSpeed = 0.09f;
    a.m_fMoveStart = 0.0f;
    EXPECT_EQ(StartLocalMove(9.0f, 5.0f), -1);
    EXPECT_EQ(a.m_fMoveStart, 0.0f);
    a.m_fSpeed = 1.0f;
    g_wMyActor = NO_ACTOR;
    EXPECT_EQ(StartLocalMove(9.0f, 5.0f), -1);
    g_wMyActor = kSelf;
    EXPECT_EQ(a.m_fMoveTime2, 0.0f);
}

TEST_F(MovementTest, LocalMoveClearShortHopOrWalkWithItsSteps) {
    struct Case {
        const char* name;
        float speed;
        float tx, ty;
        BYTE mount;
        float units;
        float vx, vy;
        BYTE motion;  // after the move; the short hop keeps the stand (0)
    };
    const Case cases[] = {
        {"speed 2, length 3: a short hop", 2.0f, 8.0f, 5.0f, 0, 1.0f, 3.0f, 0.0f, MOTION_STAND},
        {"speed 0.5, length 10: 21 units", 0.5f, 11.0f, 13.0f, 0, 21.0f, 6.0f / 21.0f + 0.0001f,
         8.0f / 21.0f + 0.0001f, MOTION_WALK},
        {"the same mounted", 0.5f, 11.0f, 13.0f, 7, 21.0f, 6.0f / 21.0f + 0.0001f, 8.0f / 21.0f + 0.0001f,
         MOTION_MOUNT_WALK},
    };
    for (const Case& c : cases) {
        Actor& a = Self();
        a.m_fX = a.m_fTargetX = 5.0f;
        a.m_fY = a.m_fTargetY = 5.0f;
        a.m_fSpeed = c.speed;
        a.m_fFacing = 0.25f;
        a.m_byMotion = MOTION_STAND;
        a.m_abyLook[7] = c.mount;
        EXPECT_EQ(StartLocalMove(c.tx, c.ty), 1) << c.name;
        EXPECT_EQ(a.m_fTargetX, c.tx) << c.name;
        EXPECT_EQ(a.m_fTargetY, c.ty) << c.name;
        EXPECT_EQ(a.m_fMoveTime2, c.units) << c.name;
        EXPECT_NEAR(a.m_fVelX, c.vx, 1e-6f) << c.name;
        EXPECT_NEAR(a.m_fVelY, c.vy, 1e-6f) << c.name;
        EXPECT_EQ(a.m_byMotion, c.motion) << c.name;
        if (c.motion == MOTION_STAND) {
            EXPECT_EQ(a.m_fFacing, 0.25f) << c.name;
        } else {
            EXPECT_NEAR(a.m_fFacing, std::atan2(8.0f, 6.0f), 1e-5f) << c.name;
        }
        EXPECT_EQ(a.m_fMoveStart, (float)s_now);
        EXPECT_EQ(a.m_fMoveLast, (float)s_now);
    }
}

TEST_F(MovementTest, LocalMoveBlockedAtOnceStopsTheOwnCharacter) {
    struct Case {
        BYTE mount;
        DWORD blocked;  // cell x on the way: 4 is entered after 0.6 units, 5 leaves those 0.6 free
    };
    for (const Case& c : {Case{0, 4}, Case{3, 4}, Case{0, 5}, Case{3, 5}}) {
        const BYTE mount = c.mount;
        OpenGrid(20, 20);
        Block(c.blocked, 5);
        Actor& a = Self();
        a.m_fX = 3.4f;
        a.m_fY = 5.5f;
        a.m_fSpeed = 1.0f;
        a.m_fVelX = 0.3f;
        a.m_fMoveTime2 = 4.0f;
        a.m_byMotion = mount ? MOTION_MOUNT_WALK : MOTION_WALK;
        a.m_abyLook[7] = mount;
        EXPECT_EQ(StartLocalMove(10.4f, 5.5f), -1) << c.blocked;
        EXPECT_EQ(a.m_fTargetX, 3.4f);
        EXPECT_EQ(a.m_fTargetY, 5.5f);
        EXPECT_EQ(a.m_fVelX, 0.0f);
        EXPECT_EQ(a.m_fMoveTime2, 0.0f);
        EXPECT_EQ(a.m_byMotion, mount ? MOTION_MOUNT_STAND : MOTION_STAND);
    }
    // Without a walk grid the line is never clear: the character stays where it is.
    g_pWalkGrid = nullptr;
    Self().m_fMoveTime2 = 2.0f;
    EXPECT_EQ(StartLocalMove(10.4f, 5.5f), -1);
    EXPECT_EQ(Self().m_fMoveTime2, 0.0f);
}

TEST_F(MovementTest, LocalMoveBlockedFurtherOnWalksTheFreePartUnlessItIsTooShort) {
    // Along (3, 1) from (0.5, 0.5): cell (3, 1) is met after (2.0, 1.0), a free part of about
    // 1.5 along x and 0.5 along y: too little to walk.
    Block(3, 1);
    Actor& a = Self();
    a.m_fX = a.m_fTargetX = 0.5f;
    a.m_fY = a.m_fTargetY = 0.5f;
    a.m_fSpeed = 0.5f;
    EXPECT_EQ(StartLocalMove(9.5f, 3.5f), 0);
    EXPECT_EQ(a.m_fTargetX, 0.5f);
    EXPECT_EQ(a.m_fMoveTime2, 0.0f);

    // Along +x with cell (6, 0) blocked: 4.5 units are free; the walk stops at (5.0, 0.5).
    OpenGrid(20, 20);
    Block(6, 0);
    EXPECT_EQ(StartLocalMove(9.5f, 0.5f), 1);
    EXPECT_NEAR(a.m_fTargetX, 5.0f, 1e-5f);
    EXPECT_NEAR(a.m_fTargetY, 0.5f, 1e-5f);
    EXPECT_EQ(a.m_fMoveTime2, 10.0f);  // trunc(4.5 / 0.5) + 1
    EXPECT_NEAR(a.m_fVelX, 0.45f + 0.0001f, 1e-6f);
    EXPECT_NEAR(a.m_fVelY, 0.0001f, 1e-6f);
    EXPECT_EQ(a.m_byMotion, MOTION_WALK);
    EXPECT_NEAR(a.m_fFacing, 0.0f, 1e-6f);
}

TEST_F(MovementTest, LocalMoveThenFramesWalkTheWayAndEndOnTheTarget) {
    Actor& a = Self();
    a.m_fX = a.m_fTargetX = 5.0f;
    a.m_fY = a.m_fTargetY = 5.0f;
    a.m_fSpeed = 0.5f;
    ASSERT_EQ(StartLocalMove(11.0f, 13.0f), 1);  // 21 units: 2,100 ms
    const DWORD start = s_now;
    float lastX = a.m_fX, lastY = a.m_fY;
    int frames = 0;
    while (a.m_fMoveTime2 > 0.0f && frames < 1000) {
        s_now += 16;
        MoveStepTurn(kSelf);
        ++frames;
        if (a.m_fMoveTime2 > 0.0f) {
            EXPECT_GT(a.m_fX, lastX);
            EXPECT_GT(a.m_fY, lastY);
            EXPECT_LT(a.m_fX, 11.0f);
            EXPECT_LT(a.m_fY, 13.0f);
            // On the line of the move (the 0.0001 bias aside).
            EXPECT_NEAR((a.m_fY - 5.0f) * 6.0f, (a.m_fX - 5.0f) * 8.0f, 0.02f);
        }
        lastX = a.m_fX;
        lastY = a.m_fY;
    }
    EXPECT_EQ(a.m_fX, 11.0f);
    EXPECT_EQ(a.m_fY, 13.0f);
    EXPECT_EQ(s_now - start, 2112u) << "the first reading at or past 2,100 ms ends the walk";
    EXPECT_EQ(frames, 132);
    EXPECT_NEAR(a.m_fFacing, std::atan2(8.0f, 6.0f), 1e-4f);
}

}  // namespace
