// Ground items: placing, finding and removing by id on both lists, full lists and ids beyond the
// maps, and the per-frame drop, blink and draw list.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effects/ParticlePresets.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Particles.h"
#include "ui/Input.h"
#include "ui/UISprites.h"
#include "world/GroundItems.h"
#include "world/SpriteSets.h"

namespace {

// Backs the global item lists and id-to-slot maps with zeroed vectors sized by the constants; a
// map entry of 0 means no slot. TearDown clears the globals because the vectors are freed with the
// fixture.
class GroundItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_items.assign(MAX_GROUND_ITEMS, GroundItem{});
        m_map.assign(GROUND_ITEM_IDS, 0);
        m_items2.assign(MAX_GROUND_ITEMS2, GroundItem{});
        m_map2.assign(GROUND_ITEM2_IDS, 0);
        g_pGroundItems = m_items.data();
        g_pGroundItemSlotById = m_map.data();
        g_pGroundItems2 = m_items2.data();
        g_pGroundItem2SlotById = m_map2.data();
        // The base colour that the blink switches away from and back to.
        g_dwGroundItemColor = 0xFFF24C4C;
        D3DXMatrixIdentity(&g_matBillboard);
        g_vViewDir = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
        // With the identity billboard matrix, each corner is added to the item's position: an item
        // at (5, 6, 2) gets Quad[0].x 6 and Quad[3].z 1.3.
        const float corner[4][3] = {{1.0f, 1.066f, 1.16f}, {1.0f, -1.066f, 1.16f}, {1.0f, 1.066f, -0.7f},
                                    {1.0f, -1.066f, -0.7f}};
        memcpy(g_avGroundItemCorner, corner, sizeof corner);
        memcpy(g_avGroundItem2Corner, corner, sizeof corner);
    }
    void TearDown() override {
        g_pGroundItems = nullptr;
        g_pGroundItemSlotById = nullptr;
        g_pGroundItems2 = nullptr;
        g_pGroundItem2SlotById = nullptr;
    }
    std::vector<GroundItem> m_items, m_items2;
    std::vector<WORD> m_map, m_map2;
};

TEST_F(GroundItemTest, PlacedItemsAreFoundByIdAndRemoved) {
    const BYTE block[GROUND_ITEM_DATA_BYTES] = {1, 2, 3, 4};
    // Slots are handed out from 1 upward. A fifth argument of 0 leaves the item at rest at z; with
    // 1 it falls, starting 3.5 higher at speed 0.5.
    EXPECT_EQ(PlaceGroundItem(500, 0, 10.5f, 20.0f, 7.0f, block), 1);
    EXPECT_EQ(PlaceGroundItem(9999, 1, 1.0f, 2.0f, 3.0f, block), 2);
    EXPECT_EQ(FindGroundItemById(500), 1);
    EXPECT_EQ(FindGroundItemById(9999), 2);
    const GroundItem& a = g_pGroundItems[1];
    EXPECT_EQ(a.m_vPos[2], 7.0f);
    EXPECT_EQ(a.m_bFalling, 0);
    EXPECT_EQ(a.m_abyItemData[3], 4);
    EXPECT_EQ(a.m_Quad[2].nx, 1.0f);
    EXPECT_EQ(a.m_Quad[2].color, 0xFFFFFFFFu);
    const GroundItem& b = g_pGroundItems[2];
    EXPECT_EQ(b.m_bFalling, 1);
    EXPECT_EQ(b.m_fFallSpeed, 0.5f);
    EXPECT_EQ(b.m_vPos[2], 3.0f + 3.5f);

    // The same id placed again keeps its slot and starts afresh.
    EXPECT_EQ(PlaceGroundItem(500, 0, 1.0f, 1.0f, 1.0f, block), 1);
    EXPECT_EQ(g_pGroundItems[1].m_fX, 1.0f);

    // Returns 1 when an item was removed and clears both the map entry and the slot's m_bUsed.
    EXPECT_EQ(RemoveGroundItem(500), 1);
    EXPECT_EQ(FindGroundItemById(500), NO_GROUND_ITEM);
    EXPECT_EQ(g_pGroundItemSlotById[500], 0);
    EXPECT_EQ(g_pGroundItems[1].m_bUsed, 0);
    // The freed slot is the lowest free one again.
    EXPECT_EQ(PlaceGroundItem(7, 0, 0, 0, 0, block), 1);
}

TEST_F(GroundItemTest, FullListsAndIdsBeyondTheMapAreRefused) {
    // Slots 1 to MAX_GROUND_ITEMS - 1 fill the list, so a new id then gets -1 and no map entry,
    // while an id already placed still gets its slot.
    for (int i = 1; i < MAX_GROUND_ITEMS; ++i) ASSERT_EQ(PlaceGroundItem((WORD)(100 + i), 0, 0, 0, 0, nullptr), i);
    EXPECT_EQ(PlaceGroundItem(50, 0, 0, 0, 0, nullptr), -1);
    EXPECT_EQ(g_pGroundItemSlotById[50], 0);
    EXPECT_EQ(PlaceGroundItem(101, 0, 5, 0, 0, nullptr), 1);  // a known id still fits

    for (int i = 1; i < MAX_GROUND_ITEMS2; ++i) ASSERT_EQ(PlaceGroundItem2((WORD)i, 0, 0, 0, 0, nullptr), i);
    EXPECT_EQ(PlaceGroundItem2(50, 0, 0, 0, 0, nullptr), -1);

    // An id equal to the map size lies outside the map and is refused.
    EXPECT_EQ(PlaceGroundItem(GROUND_ITEM_IDS, 0, 0, 0, 0, nullptr), -1);
    EXPECT_EQ(PlaceGroundItem2(GROUND_ITEM2_IDS, 0, 0, 0, 0, nullptr), -1);
    EXPECT_EQ(FindGroundItemById(GROUND_ITEM_IDS), NO_GROUND_ITEM);
    EXPECT_EQ(FindGroundItem2ById(0xFFFF), NO_GROUND_ITEM);
    EXPECT_EQ(RemoveGroundItem(0), 0);
    EXPECT_EQ(RemoveGroundItem(0xFFFF), 0);
    // Slots outside the lists are only passed in; the test needs just that these calls return.
    ResetGroundItem(-1);
    ResetGroundItem2(MAX_GROUND_ITEMS2);
}

// Finding checks the mapped slot against the list size, its m_bUsed and the id it carries, so any
// mismatch finds nothing.
TEST_F(GroundItemTest, StaleOrBadMapEntriesFindNothing) {
    PlaceGroundItem2(5, 0, 0, 0, 0, nullptr);
    EXPECT_EQ(FindGroundItem2ById(5), 1);
    g_pGroundItem2SlotById[6] = 1;  // names a slot that carries id 5
    g_pGroundItem2SlotById[7] = MAX_GROUND_ITEMS2;
    g_pGroundItem2SlotById[8] = 3;  // a free slot
    EXPECT_EQ(FindGroundItem2ById(6), NO_GROUND_ITEM);
    EXPECT_EQ(FindGroundItem2ById(7), NO_GROUND_ITEM);
    EXPECT_EQ(FindGroundItem2ById(8), NO_GROUND_ITEM);
    // A record the map lost is still removed by the scan, and its map entry cleared.
    g_pGroundItem2SlotById[5] = 0;
    // Removal scans the list when the map has lost the entry.
    EXPECT_EQ(RemoveGroundItem2(5), 1);
    EXPECT_EQ(g_pGroundItems2[1].m_bUsed, 0);
}

TEST_F(GroundItemTest, TossedItemRisesThenSnapsToItsRestHeight) {
    const int slot = PlaceGroundItem(1, 0, 0, 0, 10.0f, nullptr);
    GroundItem& item = g_pGroundItems[slot];
    item.m_bFalling = 1;
    item.m_fFallSpeed = 0.3f;
    item.m_vPos[2] = 12.0f;
    std::vector<float> z;
    // Capped at 40 frames in case the item never lands.
    for (int i = 0; i < 40 && item.m_bFalling; ++i) {
        UpdateGroundItems();
        z.push_back(item.m_vPos[2]);
    }
    ASSERT_GE(z.size(), 6u);
    // The speed drops by 0.1 a frame (0.3, 0.2, 0.1, 0.0, -0.1), so z goes 12.3, 12.5, 12.6, 12.6,
    // 12.5, then lands on the rest height of 10 given at placement, never going below it.
    EXPECT_NEAR(z[0], 12.3f, 1e-5);
    EXPECT_NEAR(z[1], 12.5f, 1e-5);
    EXPECT_NEAR(z[2], 12.6f, 1e-5);
    EXPECT_NEAR(z[3], 12.6f, 1e-5);
    EXPECT_NEAR(z[4], 12.5f, 1e-5);
    EXPECT_EQ(z.back(), 10.0f);
    EXPECT_EQ(item.m_bFalling, 0);
    for (size_t i = 0; i + 1 < z.size(); ++i) EXPECT_GE(z[i], 10.0f);
    // At rest it stays put.
    UpdateGroundItems();
    EXPECT_EQ(item.m_vPos[2], 10.0f);
}

TEST_F(GroundItemTest, BlinkQuadLabelAndDrawList) {
    PlaceGroundItem(3, 0, 5.0f, 6.0f, 2.0f, nullptr);
    UpdateGroundItems();
    const GroundItem& item = g_pGroundItems[1];
    EXPECT_EQ(item.m_wTick, 1);
    EXPECT_EQ(item.m_Quad[0].color, 0xFFF24C4Cu);
    EXPECT_FLOAT_EQ(item.m_Quad[0].x, 6.0f);
    EXPECT_FLOAT_EQ(item.m_Quad[1].y, 6.0f - 1.066f);
    EXPECT_FLOAT_EQ(item.m_Quad[3].z, 2.0f - 0.7f);
    EXPECT_FLOAT_EQ(item.m_vLabel[2], 3.0f);
    ASSERT_EQ(g_nVisibleGroundItems, 1);
    EXPECT_EQ(g_VisibleGroundItems[0].m_dwSlot, 1u);
    // The depth equals the item's y of 6, with the view direction set along y in SetUp.
    EXPECT_EQ(g_VisibleGroundItems[0].m_fDepth, 6.0f);

    struct Case {
        WORD tick;
        DWORD colour;
    } cases[] = {{3, 0xFFF24C4C}, {4, 0xFFFFFFFF}, {238, 0xFFFFFFFF}, {239, 0xFFF24C4C}, {243, 0xFFF24C4C},
                 {244, 0xFFFFFFFF}, {0xFFFF, 0xFFF24C4C}};  // the tick wraps to 0
    for (const Case& c : cases) {
        g_pGroundItems[1].m_wTick = c.tick;  // the update counts it on first
        UpdateGroundItems();
        EXPECT_EQ(g_pGroundItems[1].m_Quad[2].color, c.colour) << c.tick;
    }
}

TEST_F(GroundItemTest, EveryUsableSlotFitsTheDrawList) {
    // Slot 0 is marked used too, yet the draw list holds only MAX - 1 entries starting at slot 1,
    // so slot 0 is never drawn.
    for (int i = 0; i < MAX_GROUND_ITEMS; ++i) m_items[i].m_bUsed = 1;
    UpdateGroundItems();
    EXPECT_EQ(g_nVisibleGroundItems, MAX_GROUND_ITEMS - 1);
    for (int i = 0; i < MAX_GROUND_ITEMS2; ++i) m_items2[i].m_bUsed = 1;
    UpdateGroundItems2();
    EXPECT_EQ(g_nVisibleGroundItems2, MAX_GROUND_ITEMS2 - 1);
    EXPECT_EQ(g_VisibleGroundItems2[0].m_dwSlot, 1u);
}

}  // namespace
