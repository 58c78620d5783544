// The view camera on a recording device: its start-up state, the elevation turn and its range,
// the four side planes of known views, the screen-to-world and world-to-screen round trip, and
// axes that cannot be normalised.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "engine/graphics/Camera.h"
#include "engine/graphics/D3DWrapper.h"
#include "platform/d3d8/Recorder.h"
#include "tests/support/DeviceFixture.h"

namespace {

const float kEps = 1e-4f;

void ExpectVec(const D3DXVECTOR3& v, float x, float y, float z, float eps = kEps) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

bool AllFinite(const D3DXMATRIX& m) {
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite((&m._11)[i]))
            return false;
    return true;
}

float PlaneDistance(const D3DXPLANE& p, const D3DXVECTOR3& v) { return p.a * v.x + p.b * v.y + p.c * v.z + p.d; }

// A camera on a 1024 x 768 recording device, the display size set to match.
class CameraTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        devicefixture::RecordDeviceTest::SetUp();
        m_oldWidth = g_iDisplayWidth;
        m_oldHeight = g_iDisplayHeight;
        g_iDisplayWidth = 1024;
        g_iDisplayHeight = 768;
    }
    void TearDown() override {
        g_iDisplayWidth = m_oldWidth;
        g_iDisplayHeight = m_oldHeight;
        devicefixture::RecordDeviceTest::TearDown();
    }

    // Eye, direction and side given, the view built and the planes derived, as each frame does.
    static void Look(CCamera* camera, const D3DXVECTOR3& eye, const D3DXVECTOR3& direction, const D3DXVECTOR3& side) {
        camera->SetVectors(eye, direction, side);
        D3DXMATRIX view, inverse;
        camera->UpdateView(&view, &inverse);
        camera->UpdateFrustum();
    }

    int m_oldWidth = 0;
    int m_oldHeight = 0;
};

TEST_F(CameraTest, StartsAsTheEngineMakesIt) {
    CCamera camera(device());
    EXPECT_EQ(camera.m_fPitch, 0.0f);
    EXPECT_EQ(camera.m_fYaw, 0.0f);
    ExpectVec(camera.m_vEye, 0, 0, 0, 0);
    ExpectVec(camera.m_vUp, 0, 0, 1, 0);
    ExpectVec(camera.m_vSide, 1, 0, 0, 0);
    ExpectVec(camera.m_vDirection, 0, 1, 0, 0);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&camera.m_matView));
    EXPECT_TRUE(D3DXMatrixIsIdentity(&camera.m_matInverseView));
    EXPECT_TRUE(D3DXMatrixIsIdentity(&camera.m_matProjection));
    EXPECT_TRUE(D3DXMatrixIsIdentity(&camera.m_matWorld));

    std::vector<d3d8::Command> viewports = devicefixture::Recorded(d3d8::CommandType::Viewport);
    ASSERT_EQ(viewports.size(), 1u);
    EXPECT_EQ(viewports[0].viewport.X, 0u);
    EXPECT_EQ(viewports[0].viewport.Y, 0u);
    EXPECT_EQ(viewports[0].viewport.Width, 1024u);
    EXPECT_EQ(viewports[0].viewport.Height, 768u);
    EXPECT_EQ(viewports[0].viewport.MinZ, 0.0f);
    EXPECT_EQ(viewports[0].viewport.MaxZ, 1.0f);

    // The start-up moves: the turn of -30 is refused by the range test.
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovRH(&projection, 0.785398f, 1024.0f / 768.0f, 1.0f, 2000.0f);
    camera.MoveForward(-50.0f);
    camera.AddHeight(30.0f);
    camera.Orbit(-30.0f);
    camera.SetProjection(&projection);
    ExpectVec(camera.m_vEye, 0, -50, 30);
    ExpectVec(camera.m_vSide, 1, 0, 0);
    ExpectVec(camera.m_vDirection, 0, 1, 0);
    ExpectVec(camera.m_vUp, 0, 0, 1);
    EXPECT_EQ(camera.m_fPitch, 0.0f);
    EXPECT_TRUE(camera.m_matProjection == projection);
    // Projection and world are kept, not handed to the device.
    EXPECT_TRUE(devicefixture::Recorded(d3d8::CommandType::Transform).empty());
}

TEST_F(CameraTest, OrbitStaysWithinHalfATurnAndRebuildsTheAxes) {
    struct Case {
        float start, turn, expected;
    } cases[] = {
        {3.0f, 0.5f, 3.0f},          // above half a turn: refused, the axes still rebuilt
        {0.0f, -3.2f, 0.0f},         // below minus half a turn: refused
        {0.0f, -30.0f, 0.0f},        // the start-up's turn
        {0.0f, 3.14159f, 3.14159f},  // exactly half a turn is allowed
        {0.5f, 0.25f, 0.75f},
        {-1.0f, -0.5f, -1.5f},
        {0.5f, std::numeric_limits<float>::quiet_NaN(), 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " turn " << c.turn);
        CCamera camera(device());
        camera.m_fPitch = c.start;
        camera.Orbit(c.turn);
        EXPECT_EQ(camera.m_fPitch, c.expected);
        // Yaw 0: the direction lies in the y-z plane at the stored pitch.
        ExpectVec(camera.m_vDirection, 0.0f, std::cos(c.expected), std::sin(c.expected));
        // Side stays (1, 0, 0); up = side x direction = (0, -sin, cos).
        ExpectVec(camera.m_vSide, 1, 0, 0, 0);
        ExpectVec(camera.m_vUp, 0.0f, -std::sin(c.expected), std::cos(c.expected));
    }
}

TEST_F(CameraTest, SetVectorsStoresUnitAxes) {
    CCamera camera(device());
    camera.SetVectors(D3DXVECTOR3(7, 8, 9), D3DXVECTOR3(0, 3, 4), D3DXVECTOR3(2, 0, 0));
    ExpectVec(camera.m_vEye, 7, 8, 9, 0);
    ExpectVec(camera.m_vDirection, 0, 0.6f, 0.8f);
    ExpectVec(camera.m_vSide, 1, 0, 0);
    // up = normalise(side x direction) = (0, -0.8, 0.6).
    ExpectVec(camera.m_vUp, 0, -0.8f, 0.6f);

    D3DXMATRIX view, inverse;
    camera.UpdateView(&view, &inverse);
    ExpectVec(camera.m_vLookAt, 7, 8.6f, 9.8f);
    // The inverse view's fourth row is the eye, and the view went to the device.
    EXPECT_NEAR(inverse._41, 7, kEps);
    EXPECT_NEAR(inverse._42, 8, kEps);
    EXPECT_NEAR(inverse._43, 9, kEps);
    std::vector<d3d8::Command> transforms = devicefixture::Recorded(d3d8::CommandType::Transform);
    ASSERT_EQ(transforms.size(), 1u);
    EXPECT_EQ(transforms[0].state, (DWORD)D3DTS_VIEW);
    EXPECT_TRUE(D3DXMATRIX(transforms[0].matrix) == view);
}

// Points given in the view's own axes (forward, right, up from the eye) with a 90-degree square
// projection: each side plane leans 45 degrees, so the signed distances are known.
TEST_F(CameraTest, FrustumPlanesOfKnownViews) {
    struct View {
        const char* name;
        D3DXVECTOR3 eye, forward, right;
    };
    const float tilt = 0.6f;
    const float r2 = std::sqrt(0.5f);
    View views[] = {
        {"along +y from an offset eye", D3DXVECTOR3(100, 200, 50), D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(1, 0, 0)},
        {"turned 45 degrees", D3DXVECTOR3(-30, 12, 5), D3DXVECTOR3(r2, r2, 0), D3DXVECTOR3(r2, -r2, 0)},
        {"tilted down", D3DXVECTOR3(4, -60, 90), D3DXVECTOR3(0, std::cos(tilt), -std::sin(tilt)),
         D3DXVECTOR3(1, 0, 0)},
    };
    struct Point {
        float forward, right, up;
    } points[] = {
        {10, 0, 0},   {10, 20, 0},  {10, -20, 0}, {10, 0, 20},  {10, 0, -20},  {-10, 0, 0},
        {10, 10, 0},  {10, 0, -10}, {5000, 3, 2}, {30, 29, -29}, {30, 31, 0},
    };
    D3DXMATRIX projection, world;
    D3DXMatrixPerspectiveFovRH(&projection, 3.14159265f / 2.0f, 1.0f, 1.0f, 1000.0f);
    D3DXMatrixIdentity(&world);

    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        CCamera camera(device());
        camera.SetProjection(&projection);
        camera.SetWorld(&world);
        d3d8::ClearRecording();
        Look(&camera, view.eye, view.forward, view.right);

        for (int i = 0; i < 4; ++i) {
            const D3DXPLANE& p = camera.m_Frustum[i];
            EXPECT_NEAR(p.a * p.a + p.b * p.b + p.c * p.c, 1.0f, kEps) << "plane " << i;
        }
        D3DXVECTOR3 up;
        D3DXVec3Cross(&up, &view.right, &view.forward);
        for (const Point& pt : points) {
            SCOPED_TRACE(testing::Message() << "point " << pt.forward << ", " << pt.right << ", " << pt.up);
            D3DXVECTOR3 at = view.eye + view.forward * pt.forward + view.right * pt.right + up * pt.up;
            // Left, right, top, bottom.
            const float expected[4] = {(pt.forward + pt.right) * r2, (pt.forward - pt.right) * r2,
                                       (pt.forward - pt.up) * r2, (pt.forward + pt.up) * r2};
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(PlaneDistance(camera.m_Frustum[i], at), expected[i], 2e-3f + 2e-5f * std::fabs(expected[i]))
                    << "plane " << i;
        }

        // The planes go to the device as clip planes 0 to 3, and clipping by them stays off.
        std::vector<d3d8::Command> clip = devicefixture::Recorded(d3d8::CommandType::ClipPlane);
        ASSERT_EQ(clip.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(clip[i].state, (DWORD)i);
            EXPECT_EQ(clip[i].plane[0], camera.m_Frustum[i].a);
            EXPECT_EQ(clip[i].plane[3], camera.m_Frustum[i].d);
        }
        for (const d3d8::Command& c : devicefixture::Recorded(d3d8::CommandType::RenderState))
            EXPECT_FALSE(c.state == (DWORD)D3DRS_CLIPPLANEENABLE && c.value != 0);
    }
}

TEST_F(CameraTest, ScreenPointsGoOutAlongTheRayAndProjectBack) {
    CCamera camera(device());
    D3DXMATRIX projection;
    const float fovY = 0.785398f, aspect = 1024.0f / 768.0f;
    D3DXMatrixPerspectiveFovRH(&projection, fovY, aspect, 1.0f, 5000.0f);
    camera.SetProjection(&projection);
    D3DXVECTOR3 eye(120, -340, 75);
    D3DXVECTOR3 forward(0, std::cos(-0.4f), std::sin(-0.4f));
    Look(&camera, eye, forward, D3DXVECTOR3(1, 0, 0));

    struct Case {
        float x, y, depth;
    } cases[] = {
        {512, 384, 10}, {512, 384, 250}, {0, 0, 100},      {1024, 768, 100}, {1023, 0, 40},
        {0, 767, 40},   {100.5f, 700.25f, 333}, {800, 123, 1}, {256, 600, 1500},
    };
    const float tanY = std::tan(fovY / 2.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.x << ", " << c.y << " depth " << c.depth);
        float point[3];
        camera.ScreenToRay(c.x, c.y, c.depth, point);
        D3DXVECTOR3 rel = D3DXVECTOR3(point) - eye;
        // The depth runs along the view axis, not along the ray.
        const float tolerance = 1e-4f * (1.0f + c.depth);
        EXPECT_NEAR(D3DXVec3Dot(&rel, &forward), c.depth, tolerance);
        // Right and up offsets from the screen position, through the field of view.
        EXPECT_NEAR(D3DXVec3Dot(&rel, &camera.m_vSide), (2.0f * c.x / 1024.0f - 1.0f) * tanY * aspect * c.depth,
                    tolerance);
        EXPECT_NEAR(D3DXVec3Dot(&rel, &camera.m_vUp), (1.0f - 2.0f * c.y / 768.0f) * tanY * c.depth, tolerance);

        float sx = -1, sy = -1;
        camera.WorldToScreen(point, &sx, &sy);
        // Single precision at a depth of 1 from an eye 340 units out: a few hundredths of a pixel.
        EXPECT_NEAR(sx, c.x, 0.05f);
        EXPECT_NEAR(sy, c.y, 0.05f);
    }
}

// Axes that cannot be normalised keep the camera's previous unit vector, so the view stays a
// real view instead of one built from a zero axis.
TEST_F(CameraTest, AxesThatCannotBeNormalisedKeepThePreviousOnes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(CCamera*)> act;
        D3DXVECTOR3 eye, direction, side, up;
    } cases[] = {
        {"zero direction", [](CCamera* c) { c->SetVectors(D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(3, 0, 0)); },
         D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 0, 1)},
        {"zero side", [](CCamera* c) { c->SetVectors(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, -2), D3DXVECTOR3(0, 0, 0)); },
         D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, -1), D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 1, 0)},
        {"side along the direction",
         [](CCamera* c) { c->SetVectors(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 4, 0), D3DXVECTOR3(0, -1, 0)); },
         D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, -1, 0), D3DXVECTOR3(0, 0, 1)},
        {"direction not a number",
         [nan](CCamera* c) { c->SetVectors(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(nan, 1, 0), D3DXVECTOR3(1, 0, 0)); },
         D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 0, 1)},
        {"direction too small to normalise",
         [](CCamera* c) { c->SetVectors(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1e-30f, 0), D3DXVECTOR3(1, 0, 0)); },
         D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 0, 1)},
        {"height added with the eye on the up axis", [](CCamera* c) { c->AddHeight(10); }, D3DXVECTOR3(0, 0, 10),
         D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 0, 1)},
        {"forward while looking straight down",
         [](CCamera* c) {
             c->SetVectors(D3DXVECTOR3(5, 6, 7), D3DXVECTOR3(0, 0, -1), D3DXVECTOR3(1, 0, 0));
             c->MoveForward(25);
         },
         D3DXVECTOR3(5, 6, 7), D3DXVECTOR3(0, 0, -1), D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 1, 0)},
        {"orbit with the side along the new direction",
         [](CCamera* c) {
             c->SetVectors(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 1, 0));
             c->Orbit(0);  // yaw 0, pitch 0: direction (0, 1, 0), along the side
         },
         D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCamera camera(device());
        c.act(&camera);
        ExpectVec(camera.m_vEye, c.eye.x, c.eye.y, c.eye.z);
        ExpectVec(camera.m_vDirection, c.direction.x, c.direction.y, c.direction.z);
        ExpectVec(camera.m_vSide, c.side.x, c.side.y, c.side.z);
        ExpectVec(camera.m_vUp, c.up.x, c.up.y, c.up.z);

        D3DXMATRIX view, inverse;
        camera.UpdateView(&view, &inverse);
        camera.UpdateFrustum();
        EXPECT_TRUE(AllFinite(view));
        EXPECT_TRUE(AllFinite(inverse));
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(std::isfinite(camera.m_Frustum[i].a) && std::isfinite(camera.m_Frustum[i].d)) << i;
    }
}

}  // namespace
