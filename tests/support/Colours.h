// Colour comparisons for tests: a picture that passes through blending, filtering or a lossy
// coding comes back a few steps off in each channel.
#pragma once
#include <cstdint>
#include <cstdlib>

namespace colours {

// Whether the red, green and blue of two 0xAARRGGBB colours, and their alpha too when asked,
// differ by at most tolerance steps each.
inline bool Near(uint32_t a, uint32_t b, int tolerance, bool withAlpha = false) {
    for (int shift = 0; shift <= (withAlpha ? 24 : 16); shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(d) > tolerance) return false;
    }
    return true;
}

}  // namespace colours
