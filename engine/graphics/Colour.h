// The shared colour conversion and the facing angle of a ground vector.
#pragma once

// Hue in degrees (any value: it is brought into one turn), saturation and value clamped to
// [0, 1]; red, green and blue in [0, 1].
void HsvToRgb(float hue, float saturation, float value, float* red, float* green, float* blue);
// The direction of (x, y) in the ground plane: 0 along +x, growing towards +y, 0 to 6.28319.
// A zero vector gives 0.
float Angle2D(float x, float y);
