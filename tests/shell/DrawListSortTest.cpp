// The draw lists sorted farthest first, each within its count and capacity, whatever the depths.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "effects/EffectLists.h"
#include "engine/graphics/Terrain.h"
#include "shell/DrawListSort.h"
#include "world/DrawLists.h"
#include "world/GroundItems.h"

namespace {

// A quiet NaN depth, used to check where depths that compare false with everything end up.
const float kNan = std::numeric_limits<float>::quiet_NaN();

// Copies the depths of the first n entries so whole lists can be compared as vectors.
std::vector<float> Depths(const DrawListEntry* list, int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(list[i].m_fDepth);
    return out;
}

// Each entry's slot is its index before sorting, so a slot read afterwards shows where that entry
// came from.
void Fill(DrawListEntry* list, const std::vector<float>& depths) {
    for (size_t i = 0; i < depths.size(); ++i) list[i] = {static_cast<DWORD>(i), depths[i]};
}

// The comparison returns 1 when a belongs after b. For example, 1 against 2 gives 1 because the
// deeper 2 goes first, and NaN against -1e30 gives 1 because NaN sorts last.
TEST(DrawListSortTest, ComparisonPutsTheDeeperFirstAndEveryNanAfterEveryNumber) {
    struct Case {
        float a, b;
        int order;
    } cases[] = {
        {1.0f, 2.0f, 1}, {2.0f, 1.0f, -1}, {3.0f, 3.0f, 0}, {-5.0f, 5.0f, 1},
        {kNan, 1.0f, 1}, {1.0f, kNan, -1}, {kNan, kNan, 0}, {kNan, -1e30f, 1},
    };
    for (const Case& c : cases) {
        DrawListEntry a = {0, c.a}, b = {1, c.b};
        EXPECT_EQ(CompareDrawDepth(&a, &b), c.order) << c.a << " against " << c.b;
        // Swapping the arguments must flip the sign, or the sort could see both entries as going
        // first.
        EXPECT_EQ(CompareDrawDepth(&b, &a), -c.order) << "the order is antisymmetric";
    }
}

TEST(DrawListSortTest, ListWithNanDepthsEndsDeepestFirstWithTheNansLast) {
    std::vector<float> depths;
    // Every seventh index is NaN. That is 0, 7, … 294, so 43 NaNs, and the rest are (i*37)%101.
    for (int i = 0; i < 300; ++i) depths.push_back(i % 7 == 0 ? kNan : static_cast<float>((i * 37) % 101));
    DrawListEntry list[300];
    Fill(list, depths);
    SortDrawList(list, 300, 300);
    std::vector<float> sorted = Depths(list, 300);
    size_t firstNan = 0;
    while (firstNan < sorted.size() && !std::isnan(sorted[firstNan])) ++firstNan;
    for (size_t i = 1; i < firstNan; ++i) EXPECT_GE(sorted[i - 1], sorted[i]) << "at " << i;
    for (size_t i = firstNan; i < sorted.size(); ++i) EXPECT_TRUE(std::isnan(sorted[i])) << "at " << i;
    EXPECT_EQ(sorted.size() - firstNan, 43u) << "every entry is kept";
}

TEST(DrawListSortTest, EachListIsSortedWithinItsCountAndHeldToItsCapacity) {
    // The terrain pointer is saved and cleared here, then put back at the end.
    CTerrain* savedTerrain = g_pTerrain;
    g_pTerrain = nullptr;
    Fill(g_VisibleGroundItems2, {1, 3, 2});
    g_nVisibleGroundItems2 = 3;
    Fill(g_VisibleGroundItems, {5, 9, 7, 100});
    g_nVisibleGroundItems = 3;  // the fourth entry is not this frame's
    Fill(g_ActorDrawList, {2, 2, 8});
    g_nActorDrawList = 3;
    Fill(g_EffectDrawList, {0.5f, -1, 4});
    g_nEffectDrawList = 3;
    Fill(g_AttachedDrawList, {1, 2});
    g_iAttachedDrawCount = 2;
    SortDrawLists();
    EXPECT_EQ(Depths(g_VisibleGroundItems2, 3), (std::vector<float>{3, 2, 1}));
    // Only three entries are sorted, so 100 stays fourth although it is the deepest.
    EXPECT_EQ(Depths(g_VisibleGroundItems, 4), (std::vector<float>{9, 7, 5, 100}));
    EXPECT_EQ(Depths(g_ActorDrawList, 3), (std::vector<float>{8, 2, 2}));
    EXPECT_EQ(Depths(g_EffectDrawList, 3), (std::vector<float>{4, 0.5f, -1}));
    EXPECT_EQ(Depths(g_AttachedDrawList, 2), (std::vector<float>{2, 1}));
    // Depth 8 started at index 2, so its slot 2 now leads the list.
    EXPECT_EQ(g_ActorDrawList[0].m_dwSlot, 2u) << "slots travel with their depths";

    // A count past the capacity sorts the capacity and no further; an empty or negative count
    // changes nothing.
    Fill(g_VisibleGroundItems2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    g_nVisibleGroundItems2 = 5000;
    g_nEffectDrawList = 0;
    g_iAttachedDrawCount = -3;
    SortDrawLists();
    // The ten filled entries lie inside the sorted range and come out as 10 down to 1.
    EXPECT_EQ(Depths(g_VisibleGroundItems2, 10), (std::vector<float>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(Depths(g_EffectDrawList, 3), (std::vector<float>{4, 0.5f, -1}));
    EXPECT_EQ(Depths(g_AttachedDrawList, 2), (std::vector<float>{2, 1}));
    // The counts are zeroed so a later SortDrawLists call starts from empty lists.
    g_nVisibleGroundItems2 = g_nVisibleGroundItems = g_nActorDrawList = g_nEffectDrawList = g_iAttachedDrawCount = 0;
    g_pTerrain = savedTerrain;
}

}  // namespace
