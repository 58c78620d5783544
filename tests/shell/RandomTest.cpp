// The R250 generator against a reference written straight from its description, its seeding
// generator, the bounded and float draws, the unseeded state and draws from two threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "common/Random.h"

namespace {

// A plain reference: a vector ring, modulo arithmetic for the tap, no shortcuts.
struct ReferenceR250 {
    // The ring starts as 250 zero words, index names the word the next draw updates, and lcg is
    // the seeding generator's state, 1 until Seed replaces it.
    std::vector<uint32_t> ring = std::vector<uint32_t>(250, 0);
    size_t index = 0;
    uint32_t lcg = 1;

    uint32_t Lcg() {
        // The reduction modulo 2^32 is written out in 64 bits instead of being left to unsigned
        // wrap-around, so the reference takes no shortcut the checked code might share.
        lcg = static_cast<uint32_t>((static_cast<uint64_t>(lcg) * 22695477u + 1u) % 4294967296ull);
        // The result is bits 16 to 30 of the new state, from 0 to 32767. From state 1 the state
        // becomes 22695478, and 22695478 / 65536 = 346, the first value the seed-one test expects.
        return (lcg / 65536u) % 32768u;
    }
    // The first 250 LCG values fill the low 15 bits. 250 more set bit 15 wherever the value
    // exceeds 16384. Words 3, 14, ..., 168 are then rewritten so that word k has bit 15 - k set
    // and every higher bit clear, so those 16 words form a triangle and are linearly independent.
    void Seed(uint32_t seed) {
        lcg = seed;
        index = 0;
        for (uint32_t& word : ring) word = Lcg();
        for (uint32_t& word : ring) {
            if (Lcg() > 16384u) word = word | 32768u;
        }
        for (unsigned k = 0; k < 16; ++k) {
            size_t at = 3 + 11 * k;
            ring[at] = (ring[at] & (65535u >> k)) | (32768u >> k);
        }
    }
    // Each draw XORs the current word with the one 103 places ahead, wrapping at 250, and returns
    // the new word; an XOR of 16-bit words never exceeds 65535.
    uint32_t Next() {
        size_t other = (index + 103) % 250;
        ring[index] ^= ring[other];
        uint32_t value = ring[index];
        index = (index + 1) % 250;
        return value;
    }
    // An n outside 1 to 65535 returns 0 without drawing. limit is the largest multiple of n not
    // above 65535, and draws at or above it are thrown away so that every remainder is equally
    // likely. For n = 7 the limit is 9362 * 7 = 65534, so 65534 and 65535 are rejected.
    int Below(int n) {
        if (n < 1 || n > 65535) return 0;
        uint32_t limit = 65535u / static_cast<uint32_t>(n) * static_cast<uint32_t>(n);
        uint32_t value;
        do {
            value = Next();
        } while (value >= limit);
        return static_cast<int>(value % static_cast<uint32_t>(n));
    }
};

// The index and all 250 words must match the generator's globals.
void ExpectSameState(const ReferenceR250& ref) {
    ASSERT_EQ(static_cast<int>(ref.index), g_iR250Index);
    for (int i = 0; i < 250; ++i) ASSERT_EQ(ref.ring[i], g_adwR250[i]) << "word " << i;
}

TEST(RandomTest, LcgWithSeedOneGivesTheKnownValues) {
    SeedLcgRandom(1);
    EXPECT_EQ(346u, GetLcgRandom());
    EXPECT_EQ(130u, GetLcgRandom());
    EXPECT_EQ(10982u, GetLcgRandom());
    EXPECT_EQ(1090u, GetLcgRandom());
}

TEST(RandomTest, SeededSequenceMatchesTheReference) {
    // Seeds 0 and 0xFFFFFFFF are included alongside ordinary ones.
    for (uint32_t seed : {1u, 0u, 12345u, 1700000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(seed);
        InitRandom(seed);
        ReferenceR250 ref;
        ref.Seed(seed);
        ExpectSameState(ref);
        // The seeding generator's state after seeding must match as well.
        EXPECT_EQ(ref.lcg, g_dwLcgSeed);
        for (int i = 0; i < 20000; ++i) {
            uint32_t expected = ref.Next();
            ASSERT_EQ(expected, GetRandom()) << "draw " << i;
            ASSERT_LE(expected, 65535u);
        }
        ExpectSameState(ref);
    }
}

// For each n the bounded draws, rejections included, must equal the reference's and end in the
// same ring state.
TEST(RandomTest, BelowRejectsAboveTheLimitAndStaysInRange) {
    for (int n : {1, 2, 7, 256, 40000, 65535}) {
        SCOPED_TRACE(n);
        InitRandom(4242);
        ReferenceR250 ref;
        ref.Seed(4242);
        for (int i = 0; i < 5000; ++i) {
            int value = GetRandomBelow(n);
            ASSERT_EQ(ref.Below(n), value);
            ASSERT_GE(value, 0);
            ASSERT_LT(value, n);
        }
        ExpectSameState(ref);
    }
}

TEST(RandomTest, BelowFortyThousandDrawsAgainForValuesFromFortyThousandUp) {
    InitRandom(7);
    // Next values: 40000 and 65535 are rejected, 39999 is taken.
    g_iR250Index = 0;
    // With words 103 to 105 at zero, each XOR leaves words 0 to 2 as set, so the draws are 40000,
    // 65535 and 39999. The limit for n = 40000 is 40000 itself, so the first two are rejected and
    // the index ends at 3.
    g_adwR250[103] = 0;
    g_adwR250[104] = 0;
    g_adwR250[105] = 0;
    g_adwR250[0] = 40000;
    g_adwR250[1] = 65535;
    g_adwR250[2] = 39999;
    EXPECT_EQ(39999, GetRandomBelow(40000));
    EXPECT_EQ(3, g_iR250Index);
}

// For these n neither the index nor any ring word may change.
TEST(RandomTest, BelowOutOfRangeReturnsZeroWithoutDrawing) {
    InitRandom(99);
    for (int n : {0, -5, 65536, 70000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(n);
        std::vector<DWORD> before(g_adwR250, g_adwR250 + 250);
        int index = g_iR250Index;
        EXPECT_EQ(0, GetRandomBelow(n));
        EXPECT_EQ(index, g_iR250Index);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), g_adwR250));
    }
}

TEST(RandomTest, FloatIsTheNextValueOverSixtyFiveThousandFiveHundredThirtySix) {
    InitRandom(555);
    ReferenceR250 ref;
    ref.Seed(555);
    for (int i = 0; i < 5000; ++i) {
        float value = GetRandomFloat();
        ASSERT_EQ(static_cast<float>(ref.Next()) / 65536.0f, value);
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
    }
    // The largest value there is.
    g_iR250Index = 0;
    // Index 0 with word 103 at zero makes the next draw 65535, which gives 65535 / 65536, still
    // below 1.
    g_adwR250[0] = 65535;
    g_adwR250[103] = 0;
    float largest = GetRandomFloat();
    EXPECT_EQ(65535.0f / 65536.0f, largest);
    EXPECT_LT(largest, 1.0f);
}

// With every word zero each XOR yields zero, so every draw, whether plain, bounded or float, stays
// 0.
TEST(RandomTest, UnseededGeneratorGivesOnlyZeros) {
    memset(g_adwR250, 0, sizeof g_adwR250);
    g_iR250Index = 0;
    for (int i = 0; i < 600; ++i) {
        ASSERT_EQ(0u, GetRandom());
        ASSERT_EQ(0, GetRandomBelow(1 + i));
        ASSERT_EQ(0.0f, GetRandomFloat());
    }
}

// Two threads together draw exactly the values of one sequence: no step is torn or repeated.
TEST(RandomTest, DrawsFromTwoThreadsShareOneSequence) {
    const int kPerThread = 50000;
    InitRandom(31337);
    ReferenceR250 ref;
    ref.Seed(31337);
    // The reference's first 100000 values are exactly what the two threads must draw between them.
    std::vector<uint32_t> expected(2 * kPerThread);
    for (uint32_t& value : expected) value = ref.Next();

    std::vector<uint32_t> first(kPerThread);
    std::vector<uint32_t> second(kPerThread);
    std::thread a([&] {
        for (uint32_t& value : first) value = GetRandom();
    });
    std::thread b([&] {
        for (uint32_t& value : second) value = GetRandom();
    });
    a.join();
    b.join();
    std::vector<uint32_t> drawn = first;
    drawn.insert(drawn.end(), second.begin(), second.end());
    // Sorting both sides compares the values as multisets, so any interleaving passes but a
    // repeated or lost step does not.
    std::sort(drawn.begin(), drawn.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, drawn);
    // After all 100000 draws the shared state must equal the reference's.
    ExpectSameState(ref);
}

}  // namespace
