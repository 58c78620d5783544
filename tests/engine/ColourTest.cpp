// The colour conversion over every sector, hues outside one turn and clamped inputs, and the
// facing angle on the axes, in each quadrant and next to the +x axis from below.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/graphics/Colour.h"

namespace {

struct HsvCase {
    float hue, saturation, value;
    float red, green, blue;
};

TEST(HsvToRgbTest, SectorsWrappingAndClamping) {
    const HsvCase cases[] = {
        // One colour per sector, and the middle of two sectors.
        {0, 1, 1, 1, 0, 0},
        {60, 1, 1, 1, 1, 0},
        {120, 1, 1, 0, 1, 0},
        {180, 1, 1, 0, 1, 1},
        {240, 1, 1, 0, 0, 1},
        {300, 1, 1, 1, 0, 1},
        {30, 1, 1, 1, 0.5f, 0},
        {330, 1, 0.5f, 0.5f, 0, 0.25f},
        // Partial saturation: p, q and t.
        {90, 0.5f, 0.8f, 0.6f, 0.8f, 0.4f},
        // Hues outside one turn come back into it.
        {-120, 1, 1, 0, 0, 1},
        {360, 1, 1, 1, 0, 0},
        {720, 0.5f, 2, 1, 0.5f, 0.5f},
        {-720, 1, 1, 1, 0, 0},
        {-0.001f, 1, 1, 1, 0, 0.0000167f},
        // Saturation 0 gives grey; out-of-range inputs are clamped.
        {200, 0, 0.3f, 0.3f, 0.3f, 0.3f},
        {200, -1, 0.3f, 0.3f, 0.3f, 0.3f},
        {120, 5, 1, 0, 1, 0},
        {120, 1, -3, 0, 0, 0},
    };
    for (const HsvCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hue << " " << c.saturation << " " << c.value);
        float r = -1, g = -1, b = -1;
        HsvToRgb(c.hue, c.saturation, c.value, &r, &g, &b);
        EXPECT_NEAR(c.red, r, 1e-5f);
        EXPECT_NEAR(c.green, g, 1e-5f);
        EXPECT_NEAR(c.blue, b, 1e-5f);
    }
}

TEST(HsvToRgbTest, HuesNoTurnCanHoldStillGiveAColour) {
    // So large that a step of one turn no longer changes the float, or not a number at all:
    // the conversion still ends with components in [0, 1].
    const float hues[] = {1e30f, -1e30f, std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
    for (float hue : hues) {
        SCOPED_TRACE(hue);
        float r = -1, g = -1, b = -1;
        HsvToRgb(hue, 1, 1, &r, &g, &b);
        for (float component : {r, g, b}) {
            EXPECT_GE(component, 0.0f);
            EXPECT_LE(component, 1.0f);
        }
    }
}

struct AngleCase {
    float x, y;
    float angle;
};

TEST(Angle2DTest, AxesQuadrantsAndZero) {
    const AngleCase cases[] = {
        {0, 0, 0},
        {1, 0, 0},
        {0, 1, 1.5707963f},
        {-1, 0, 3.1415927f},
        {0, -1, 6.28319f - 1.5707963f},
        {3, 3, 0.7853982f},
        {-2, 2, 2.3561945f},
        {-5, -5, 6.28319f - 2.3561945f},
        {4, -4, 6.28319f - 0.7853982f},
        {-0.0f, 0, 0},
    };
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
        EXPECT_NEAR(c.angle, Angle2D(c.x, c.y), 1e-5f);
    }
}

TEST(Angle2DTest, JustBelowTheAxisStaysInOneTurn) {
    const AngleCase cases[] = {
        {1, -0.0000001f, 6.28319f},
        {1, -0.001f, 6.28219f},
        // Squares below the smallest floats: the length is 0, and so is the angle.
        {1e-30f, -1e-30f, 0},
        {1e-45f, -1e-45f, 0},
        // Squares among the denormals: the length comes out shorter than x itself, and the
        // angle must still be the axis's, not a NaN.
        {3.74754179e-23f, 0, 0},
        {-3.74754179e-23f, 0, 3.1415927f},
        {3.74754179e-23f, -1e-30f, 6.28319f},
    };
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
        float a = Angle2D(c.x, c.y);
        EXPECT_FALSE(std::isnan(a));
        EXPECT_GE(a, 0.0f);
        EXPECT_LE(a, 6.28319f);
        EXPECT_NEAR(c.angle, a, 1e-4f);
    }
}

}  // namespace
