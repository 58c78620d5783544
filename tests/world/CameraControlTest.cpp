// The follow camera against hand-made floors (the asked tilt, the raising on steep ground, the
// limit and the eye pulled in front of a wall, the look-at height easing) and the transition
// glide, with the billboard turn both leave.
#include <gtest/gtest.h>

#include <cmath>

#include "common/AppWindow.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Terrain.h"
#include "tests/world/FloorFixture.h"
#include "world/CameraControl.h"
#include "world/SpritePass.h"

namespace {

using floorfixture::BuildFloors;
using floorfixture::Floor;

const float kYaw = 0.26175f;
const float kLimit = 0.91275f;
const float kMargin = 0.08725f;

void ExpectVec(const D3DXVECTOR3& v, float x, float y, float z, float tolerance = 1e-4f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

// A plane rising away from the target toward -x (the side the eye stands on at heading 0): it
// starts at x = -start on the ground and climbs `slope` units per unit.
Floor RisingBehind(float start, float slope) {
    const float far = 300.0f;
    return {{{-start, -100.0f, 0.0f}, {-start, 100.0f, 0.0f}, {-far, 0.0f, slope * (far - start)}}};
}

// The camera values the tests change, put back after each test.
struct CameraValues {
    float distance, roll, yaw, tilt, limit, pitch, billboardYaw;
    D3DXVECTOR3 target, lookAt, glide, eye, viewDir, side;
    int transition, steps;
    D3DXMATRIX view, viewInverse, billboard;

    void Save() {
        distance = g_fCameraDistance, roll = g_fCameraRoll, yaw = g_fCameraYaw, tilt = g_fCameraTilt;
        limit = g_fCameraTiltLimit, pitch = g_fCameraPitch, billboardYaw = g_fBillboardYaw;
        target = g_vCameraTarget, lookAt = g_vCameraLookAt, glide = g_vCameraGlide;
        eye = g_vCameraEye, viewDir = g_vViewDir, side = g_vCameraSide;
        transition = g_bCameraTransition, steps = g_iFrameSteps;
        view = g_matView, viewInverse = g_matViewInverse, billboard = g_matBillboard;
    }
    void Restore() const {
        g_fCameraDistance = distance, g_fCameraRoll = roll, g_fCameraYaw = yaw, g_fCameraTilt = tilt;
        g_fCameraTiltLimit = limit, g_fCameraPitch = pitch, g_fBillboardYaw = billboardYaw;
        g_vCameraTarget = target, g_vCameraLookAt = lookAt, g_vCameraGlide = glide;
        g_vCameraEye = eye, g_vViewDir = viewDir, g_vCameraSide = side;
        g_bCameraTransition = transition, g_iFrameSteps = steps;
        g_matView = view, g_matViewInverse = viewInverse, g_matBillboard = billboard;
    }
};

class CameraControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved.Save();
        m_savedCamera = g_pCamera;
        m_savedTerrain = g_pTerrain;
        g_pCamera = &m_camera;
        g_pTerrain = &m_terrain;
        g_fCameraDistance = 50.0f;
        g_fCameraRoll = 0.0f;
        g_fCameraYaw = kYaw;
        g_fCameraTilt = kYaw;
        g_fCameraTiltLimit = kLimit;
        g_fCameraPitch = 0.0f;
        g_vCameraTarget = D3DXVECTOR3(0.0f, 0.0f, 2.0f);
        g_vCameraLookAt = D3DXVECTOR3(0.0f, 0.0f, 2.0f);
        g_vCameraGlide = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        g_bCameraTransition = 0;
        g_iFrameSteps = 1;
    }
    void TearDown() override {
        g_pCamera = m_savedCamera;
        g_pTerrain = m_savedTerrain;
        m_saved.Restore();
    }

    CCamera m_camera{nullptr};
    CTerrain m_terrain{nullptr};
    CameraValues m_saved;
    CCamera* m_savedCamera = nullptr;
    CTerrain* m_savedTerrain = nullptr;
};

TEST_F(CameraControlTest, FollowWithoutFloorOrbitsTheTargetAndHandsTheViewToTheCamera) {
    g_fCameraYaw = 0.3f;
    g_fCameraTilt = 0.4f;
    // The orbit origin takes the target's x and y with the look-at point's height.
    g_vCameraTarget = D3DXVECTOR3(10.0f, 20.0f, 7.0f);
    g_vCameraLookAt = D3DXVECTOR3(0.0f, 0.0f, 5.0f);
    UpdateFollowCamera();

    EXPECT_NEAR(g_fCameraPitch, 0.3f + kMargin, 1e-6f);
    const float back = 50.0f * std::cos(0.4f), up = 50.0f * std::sin(0.4f);
    ExpectVec(g_vCameraEye, 10.0f - back, 20.0f, 5.0f + up);
    // It looks at the target itself, height included, and its side is the right hand of that.
    ExpectVec(g_vViewDir, back, 0.0f, 7.0f - 5.0f - up);
    ExpectVec(g_vCameraSide, 0.0f, -back, 0.0f, 1e-3f);
    ExpectVec(m_camera.m_vEye, g_vCameraEye.x, g_vCameraEye.y, g_vCameraEye.z);
    EXPECT_NEAR(g_matViewInverse._41, g_vCameraEye.x, 1e-3f);
    EXPECT_NEAR(g_matViewInverse._42, g_vCameraEye.y, 1e-3f);
    EXPECT_NEAR(g_matViewInverse._43, g_vCameraEye.z, 1e-3f);
    // The look-at point follows the target's x and y at once.
    EXPECT_EQ(g_vCameraLookAt.x, 10.0f);
    EXPECT_EQ(g_vCameraLookAt.y, 20.0f);
}

TEST_F(CameraControlTest, HeadingTurnsTheEyeAroundTheTarget) {
    g_fCameraRoll = 1.5705f;
    UpdateFollowCamera();
    // About a quarter turn puts the eye on the -y side.
    const float back = 50.0f * std::cos(kYaw);
    ExpectVec(g_vCameraEye, -back * std::cos(1.5705f), -back * std::sin(1.5705f), 2.0f + 50.0f * std::sin(kYaw));
    EXPECT_NEAR(g_vCameraEye.y, -back, 1e-3f);
}

TEST_F(CameraControlTest, SteepGroundRaisesTheTiltDegreeByDegreeUntilTheRayClears) {
    // The ray from the target through the eye meets this slope while the tilt is below 0.45:
    // eleven one-degree steps from 0.26175 clear it, and the margin comes on top.
    BuildFloors(m_terrain, {RisingBehind(0.0f, std::tan(0.45f))});
    UpdateFollowCamera();
    EXPECT_NEAR(g_fCameraPitch, kYaw + 11 * 0.01745f + kMargin, 1e-5f);
    // The eye itself stands at the tilt in use, which the frame eases toward the pitch.
    ExpectVec(g_vCameraEye, -50.0f * std::cos(kYaw), 0.0f, 2.0f + 50.0f * std::sin(kYaw));
}

TEST_F(CameraControlTest, AtTheLimitTheEyeIsPulledInOnlyForAFloorBetweenFiveUnitsAndTheEye) {
    // A wall too steep for the tilt limit, starting at some distance behind the target. With
    // the tilt in use a, the view ray meets it at L = (2 + 5 start) / (5 cos a - sin a).
    struct Case {
        float start;
        bool pulled;
    } cases[] = {
        {20.0f, true},   // L about 22.8: the eye stands 1 unit short of the wall
        {60.0f, false},  // L about 67: beyond the eye
        {0.5f, false},   // L about 1.0: nearer than 5 units
    };
    const float a = 0.3f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        BuildFloors(m_terrain, {RisingBehind(c.start, 5.0f)});
        g_fCameraTilt = a;
        g_vCameraLookAt = D3DXVECTOR3(0.0f, 0.0f, 2.0f);
        UpdateFollowCamera();
        const float wall = (2.0f + 5.0f * c.start) / (5.0f * std::cos(a) - std::sin(a));
        const float eye = c.pulled ? wall - 1.0f : 50.0f;
        // The tilt in use stays, pulled in or not.
        EXPECT_NEAR(g_fCameraPitch, a, 1e-6f);
        ExpectVec(g_vCameraEye, -eye * std::cos(a), 0.0f, 2.0f + eye * std::sin(a), 1e-3f);
    }
}

TEST_F(CameraControlTest, LookAtHeightEasesTowardTheTarget) {
    struct Case {
        float h, g, s;
        int steps;
        float hAfter, sAfter;
    } cases[] = {
        {10.0f, 10.0f, 0.7f, 1, 10.0f, 0.0f},       // level: the speed is dropped
        {10.0f, 12.0f, 0.0f, 1, 10.01f, 0.01f},     // rising from rest
        {10.0f, 12.0f, 0.0f, 3, 10.03f, 0.03f},     // by the frame steps
        {10.0f, 12.0f, 1.2f, 1, 11.2f, 1.2f},       // above 1.0 the speed grows no more
        {10.0f, 10.005f, 0.0f, 1, 10.005f, 0.0f},   // arrives and stops
        {12.0f, 10.0f, 0.5f, 1, 12.49f, 0.49f},     // a speed from rising is worn down first
        {12.0f, 10.0f, 0.0f, 3, 11.97f, -0.03f},    // falling, by the frame steps
        {12.0f, 10.0f, -1.5f, 1, 10.5f, -1.5f},     // falling fast
        {12.0f, 11.99f, -0.5f, 1, 11.99f, 0.0f},    // falls onto the target and stops
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << " to " << c.g << " at " << c.s);
        g_vCameraLookAt = D3DXVECTOR3(3.0f, 4.0f, c.h);
        g_vCameraTarget = D3DXVECTOR3(0.0f, 0.0f, c.g);
        g_vCameraGlide = D3DXVECTOR3(0.0f, 0.0f, c.s);
        g_iFrameSteps = c.steps;
        UpdateFollowCamera();
        EXPECT_NEAR(g_vCameraLookAt.z, c.hAfter, 1e-5f);
        EXPECT_NEAR(g_vCameraGlide.z, c.sAfter, 1e-6f);
    }
}

TEST_F(CameraControlTest, BillboardTurnFacesSpritesTowardTheEye) {
    struct Case {
        float roll, yaw;
    } cases[] = {{1.5705f, 4.7121f}, {3.14159f, 0.0f}, {0.0f, 3.14159f}, {6.28f, 3.13841f}};
    g_vCameraLookAt = D3DXVECTOR3(5.0f, 5.0f, 1.0f);
    g_vCameraTarget = g_vCameraLookAt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roll);
        g_fCameraRoll = c.roll;
        g_fCameraTilt = 0.5f;
        for (int transition = 0; transition < 2; ++transition) {
            const D3DXVECTOR3 lookAt = g_vCameraLookAt;
            if (transition)
                UpdateTransitionCamera();
            else
                UpdateFollowCamera();
            EXPECT_NEAR(g_fBillboardYaw, c.yaw, 1e-5f);
            // A sprite's facing axis (+x) turns toward the eye from the point looked at.
            const D3DXVECTOR3 facing(1.0f, 0.0f, 0.0f);
            D3DXVECTOR3 turned, toEye = g_vCameraEye - lookAt;
            D3DXVec3TransformNormal(&turned, &facing, &g_matBillboard);
            D3DXVec3Normalize(&toEye, &toEye);
            ExpectVec(turned, toEye.x, toEye.y, toEye.z, 1e-4f);
            g_vCameraLookAt = lookAt;
            g_vCameraGlide = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        }
    }
}

TEST_F(CameraControlTest, TransitionGlidesToAFarTargetAndEndsOnIt) {
    g_bCameraTransition = 1;
    g_vCameraLookAt = D3DXVECTOR3(0.0f, 0.0f, 2.0f);
    g_vCameraTarget = D3DXVECTOR3(12.0f, 16.0f, 2.0f);  // 20 away
    UpdateTransitionCamera();
    // The eye stood around the gliding point and looked at it, not at the target.
    ExpectVec(g_vViewDir, 50.0f * std::cos(kYaw), 0.0f, -50.0f * std::sin(kYaw));
    // Then the glide starts at 0.3 a frame along the way to the target, and gathers speed.
    ExpectVec(g_vCameraGlide, 0.18f, 0.24f, 0.0f, 1e-6f);
    ExpectVec(g_vCameraLookAt, 0.18f, 0.24f, 2.0f, 1e-6f);
    UpdateTransitionCamera();
    EXPECT_NEAR(D3DXVec3Length(&g_vCameraGlide), 0.3f * 0.95f + 0.3f, 1e-5f);

    int frames = 2;
    while (g_bCameraTransition && frames < 1000) {
        UpdateTransitionCamera();
        ++frames;
    }
    EXPECT_EQ(g_bCameraTransition, 0);
    EXPECT_LT(frames, 100);
    EXPECT_TRUE(g_vCameraLookAt == g_vCameraTarget);
    ExpectVec(g_vCameraGlide, 0.0f, 0.0f, 0.0f, 0.0f);
}

TEST_F(CameraControlTest, TransitionSpeedIsCappedFarAwayAndBrakesNear) {
    g_bCameraTransition = 1;
    g_vCameraLookAt = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    g_vCameraTarget = D3DXVECTOR3(5000.0f, 0.0f, 0.0f);
    // Gathering from rest, the speed settles where the decay takes what the push adds (6 a
    // frame); a glide faster than 10 is cut to 10 along its own direction.
    for (int i = 0; i < 300; ++i) UpdateTransitionCamera();
    EXPECT_NEAR(D3DXVec3Length(&g_vCameraGlide), 6.0f, 1e-3f);
    g_vCameraGlide = D3DXVECTOR3(0.0f, 20.0f, 0.0f);
    UpdateTransitionCamera();
    EXPECT_NEAR(D3DXVec3Length(&g_vCameraGlide), 10.0f, 1e-5f);
    EXPECT_NEAR(g_vCameraGlide.x / g_vCameraGlide.y, 0.3f / 19.0f, 1e-5f);

    // Within 15 of the target the glide is scaled by L / 45 + 0.2 and 0.24 is added toward it.
    g_vCameraLookAt = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    g_vCameraTarget = D3DXVECTOR3(0.0f, 10.0f, 0.0f);
    g_vCameraGlide = D3DXVECTOR3(0.0f, 5.0f, 0.0f);
    UpdateTransitionCamera();
    ExpectVec(g_vCameraGlide, 0.0f, 5.0f * (10.0f / 45.0f + 0.2f) + 0.24f, 0.0f, 1e-5f);
    EXPECT_EQ(g_bCameraTransition, 1);
}

TEST_F(CameraControlTest, TransitionEndsOnlyNearAndSlow) {
    struct Case {
        D3DXVECTOR3 lookAt, glide;
        int ends;
    } cases[] = {
        {D3DXVECTOR3(0.0f, 0.5f, 0.0f), D3DXVECTOR3(0.0f, 0.2f, 0.0f), 1},   // near and slow
        {D3DXVECTOR3(0.0f, 0.5f, 0.0f), D3DXVECTOR3(0.0f, 0.35f, 0.0f), 0},  // near but fast
        {D3DXVECTOR3(0.0f, 1.5f, 0.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f), 0},   // slow but not near
        {D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f), 1},   // already on the target
        {D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(0.0f, 0.5f, 0.0f), 1},   // on it, however fast
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lookAt.y);
        g_bCameraTransition = 1;
        g_vCameraTarget = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        g_vCameraLookAt = c.lookAt;
        g_vCameraGlide = c.glide;
        UpdateTransitionCamera();
        EXPECT_EQ(g_bCameraTransition, c.ends ? 0 : 1);
        if (c.ends) {
            EXPECT_TRUE(g_vCameraLookAt == g_vCameraTarget);
            ExpectVec(g_vCameraGlide, 0.0f, 0.0f, 0.0f, 0.0f);
        }
    }
}

}  // namespace
