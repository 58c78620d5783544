// The view test: the view distance from the eye first, then the four planes, with their bounds.
#include <gtest/gtest.h>

#include <cstring>

#include "effects/DayNight.h"
#include "effects/ViewCulling.h"
#include "engine/graphics/Camera.h"

namespace {

class ViewCullingTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_vCameraEye = D3DXVECTOR3(10.0f, 20.0f, 5.0f);
        g_fViewDistance = 100.0f;
        // Four planes that everything passes by far.
        for (D3DXPLANE& p : g_Frustum) p = D3DXPLANE(0.0f, 0.0f, 0.0f, 1.0e6f);
    }
    void TearDown() override {
        memset(g_Frustum, 0, sizeof g_Frustum);
        g_vCameraEye = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        g_fViewDistance = 0.0f;
    }
};

TEST_F(ViewCullingTest, TheViewDistanceAndTheRadiusBoundWhatCanBeSeen) {
    struct Case {
        float dx, dy, dz, radius;
        int seen;
    };
    const Case cases[] = {
        {110, 0, 0, 10, 0},     // exactly view distance + radius: outside
        {109.5f, 0, 0, 10, 1},  // just nearer
        {0, -60, 80, 0, 0},     // 100 away with no radius
        {0, -60, 79.5f, 0, 1},
        {0, 0, 0, 0, 1},        // at the eye
        {0, 300, 0, 150, 0},
        {0, 300, 0, 201, 1},    // a large sphere reaches into view
    };
    for (const Case& c : cases) {
        const float centre[3] = {g_vCameraEye.x + c.dx, g_vCameraEye.y + c.dy, g_vCameraEye.z + c.dz};
        EXPECT_EQ(IsSphereInView(centre, c.radius), c.seen) << c.dx << ", " << c.dy << ", " << c.dz << " r " << c.radius;
    }
}

TEST_F(ViewCullingTest, EachPlaneCutsOffWhatLiesWhollyBehindIt) {
    // Plane i: x >= 0, -x + 40 >= 0, y >= 0, -y + 40 >= 0 (inward normals), each in turn.
    const D3DXPLANE planes[4] = {D3DXPLANE(1, 0, 0, 0), D3DXPLANE(-1, 0, 0, 40), D3DXPLANE(0, 1, 0, 0),
                                 D3DXPLANE(0, -1, 0, 40)};
    struct Case {
        int plane;
        float x, y;
        float radius;
        int seen;
    };
    const Case cases[] = {
        {0, -4, 20, 4, 1},     // signed distance exactly -radius: inside
        {0, -4.5f, 20, 4, 0},  // beyond it: outside
        {1, 44, 20, 4, 1},   {1, 44.5f, 20, 4, 0},  {2, 20, -4, 4, 1},
        {2, 20, -4.5f, 4, 0}, {3, 20, 44, 4, 1},   {3, 20, 44.5f, 4, 0},
    };
    for (const Case& c : cases) {
        for (D3DXPLANE& p : g_Frustum) p = D3DXPLANE(0.0f, 0.0f, 0.0f, 1.0e6f);
        g_Frustum[c.plane] = planes[c.plane];
        const float centre[3] = {c.x, c.y, 5.0f};
        EXPECT_EQ(IsSphereInView(centre, c.radius), c.seen) << "plane " << c.plane << " at " << c.x << ", " << c.y;
    }
}

TEST_F(ViewCullingTest, APlaneCannotBringBackASphereBeyondTheViewDistance) {
    g_fViewDistance = 10.0f;
    const float far[3] = {g_vCameraEye.x + 50.0f, g_vCameraEye.y, g_vCameraEye.z};
    EXPECT_EQ(IsSphereInView(far, 1.0f), 0);
    g_fViewDistance = 60.0f;
    EXPECT_EQ(IsSphereInView(far, 1.0f), 1);
}

}  // namespace
