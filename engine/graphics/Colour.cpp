// The shared colour conversion (hexcone HSV to RGB) and the facing angle of a ground vector,
// both in single precision and without state.
#include "engine/graphics/Colour.h"

#include <cmath>

void HsvToRgb(float hue, float saturation, float value, float* red, float* green, float* blue) {
    float h = hue / 60.0f;
    // One turn is six sectors. fmodf is exact, so this gives what stepping by 6 would for every
    // hue, and also ends for a hue so large that a step of 6 no longer changes it.
    if (!std::isfinite(h)) h = 0.0f;
    h = std::fmod(h, 6.0f);
    if (h < 0.0f) h += 6.0f;
    if (h >= 6.0f) h -= 6.0f;

    if (saturation < 0.0f) saturation = 0.0f;
    if (saturation > 1.0f) saturation = 1.0f;
    if (value < 0.0f) value = 0.0f;
    if (value > 1.0f) value = 1.0f;

    if (saturation == 0.0f) {
        *red = value;
        *green = value;
        *blue = value;
        return;
    }

    float sector = std::floor(h);
    int i = (int)sector;
    if (i < 0 || i > 5) i = 0;
    float f = h - sector;
    float p = value * (1.0f - saturation);
    float q = value * (1.0f - f * saturation);
    float t = value * (1.0f - (1.0f - f) * saturation);
    switch (i) {
    case 0: *red = value; *green = t; *blue = p; break;
    case 1: *red = q; *green = value; *blue = p; break;
    case 2: *red = p; *green = value; *blue = t; break;
    case 3: *red = p; *green = q; *blue = value; break;
    case 4: *red = t; *green = p; *blue = value; break;
    default: *red = value; *green = p; *blue = q; break;
    }
}

float Angle2D(float x, float y) {
    float length = std::sqrt(x * x + y * y);
    if (length == 0.0f) return 0.0f;
    float cosine = x / length;
    // Rounding (a component near the smallest floats) can put the quotient just outside
    // [-1, 1], where acos has no value.
    if (cosine > 1.0f) cosine = 1.0f;
    if (cosine < -1.0f) cosine = -1.0f;
    float a = std::acos(cosine);
    if (y < 0.0f) return 6.28319f - a;
    return a;
}
