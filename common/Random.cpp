// The shared R250 generator: a ring of 250 16-bit words with the taps 250 and 103, filled at
// seeding by a small linear congruential generator. Each step runs under the generator's own lock.
#include "common/Random.h"

#include <mutex>

DWORD g_adwR250[250];
int g_iR250Index = 0;
DWORD g_dwLcgSeed = 1;

namespace {

std::mutex g_randomLock;

DWORD LcgStep() {
    g_dwLcgSeed = g_dwLcgSeed * 22695477u + 1u;
    return (g_dwLcgSeed >> 16) & 0x7FFFu;
}

}  // namespace

DWORD GetLcgRandom() {
    std::lock_guard<std::mutex> lock(g_randomLock);
    return LcgStep();
}

void SeedLcgRandom(DWORD seed) {
    std::lock_guard<std::mutex> lock(g_randomLock);
    g_dwLcgSeed = seed;
}

void InitRandom(DWORD seed) {
    std::lock_guard<std::mutex> lock(g_randomLock);
    g_dwLcgSeed = seed;
    g_iR250Index = 0;
    for (int i = 0; i < 250; ++i) g_adwR250[i] = LcgStep();
    for (int i = 0; i < 250; ++i) {
        if (LcgStep() > 0x4000u) g_adwR250[i] |= 0x8000u;
    }
    // Sixteen words made linearly independent, so that the period is full.
    DWORD mask = 0xFFFFu;
    DWORD bit = 0x8000u;
    for (int k = 0; k < 16; ++k) {
        int at = 3 + 11 * k;
        g_adwR250[at] = (g_adwR250[at] & mask) | bit;
        mask >>= 1;
        bit >>= 1;
    }
}

DWORD GetRandom() {
    std::lock_guard<std::mutex> lock(g_randomLock);
    int i = g_iR250Index;
    if (i < 0 || i > 249) i = 0;
    int j = i >= 147 ? i - 147 : i + 103;
    DWORD value = g_adwR250[i] ^ g_adwR250[j];
    g_adwR250[i] = value;
    g_iR250Index = i == 249 ? 0 : i + 1;
    return value;
}

int GetRandomBelow(int n) {
    if (static_cast<DWORD>(n) - 1u > 65534u) return 0;
    DWORD limit = (65535u / static_cast<DWORD>(n)) * static_cast<DWORD>(n);
    DWORD value = GetRandom();
    while (value >= limit) value = GetRandom();
    return static_cast<int>(value % static_cast<DWORD>(n));
}

float GetRandomFloat() { return static_cast<float>(GetRandom()) * 1.52587890625e-05f; }
