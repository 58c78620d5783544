// Picking under the cursor against a fixture map: flat and stepped floors with a walk grid, a
// straight-down view, actors and ground items with flat quads at chosen heights (a higher quad
// is nearer the eye), and the ray and triangle test itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/Settings.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderStates.h"
#include "engine/graphics/Terrain.h"
#include "tests/world/FloorFixture.h"
#include "world/Actors.h"
#include "world/DrawLists.h"
#include "world/GroundItems.h"
#include "world/MapLoad.h"
#include "world/Picking.h"

namespace {

using floorfixture::BuildFloors;
using floorfixture::FlatRect;

// The eye sits this high over the floors and is LookDownFrom's default height. Draw-list depths
// are kEyeHeight minus a quad's height, so a quad at 10 has depth 90 and counts as nearer than one
// at 5, which has depth 95.
const float kEyeHeight = 100.0f;
// Slot of the own character. SetUp gives it id 1 and points g_wMyActor at it.
const WORD kSelf = 1;
// Side of the square walk grid in cells. Cell (x, y) is byte y * kGrid + x, so only 0..63 lies
// inside the grid and the floors' negative coordinates fall outside it.
const int kGrid = 64;
// Quads are placed this far off the eye's point, so that the ray meets them inside a triangle and
// not on their diagonal.
const float kQuadDX = 0.25f, kQuadDY = 0.5f;

// Supplies the interface answers that PickUnderCursor asks for through SetPickingQuery. Each
// answer comes from a public field that a test sets.
class FakeQuery : public PickingQuery {
public:
    // Defaults to pixel (50, 50), the centre of the 101-pixel screen that SetUp sets.
    void GetCursor(int* x, int* y) override {
        *x = m_x;
        *y = m_y;
    }
    int IsIconDragged() override { return m_dragged; }
    int GetMouseOverWindow() override { return m_overWindow; }
    // Flags come back only for the slot in m_skillSlot, which matches the g_wTargetingSkillSlot of
    // 3 from SetUp. Any other slot reads as no flags at all.
    WORD GetSkillTargetFlags(WORD wSlot) override { return wSlot == m_skillSlot ? m_flags : 0; }
    int IsPartyPicking() override { return m_party; }

    int m_x = 50, m_y = 50;
    int m_dragged = 0, m_overWindow = 0, m_party = 0;
    WORD m_skillSlot = 3, m_flags = 0;
};

// Four corners of a flat square quad of half-size h at height z around (x, y), in the quad
// order top-right, top-left, bottom-right, bottom-left.
void SetQuad(float corner[4][3], float x, float y, float z, float h = 1.0f) {
    const float c[4][3] = {{x + h, y + h, z}, {x - h, y + h, z}, {x + h, y - h, z}, {x - h, y - h, z}};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) corner[k][i] = c[k][i];
}

// Swaps each global that picking reads for one the fixture owns: actor table, terrain, both
// ground-item tables, walk grid, screen size, matrices and cursor quad. TearDown puts them back.
// Tests shape a scene with LookDownFrom, ListActor, ListItem and Target, then call
// PickUnderCursor.
class PickingTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedActors = g_pActors;
        m_savedMyActor = g_wMyActor;
        m_savedTerrain = g_pTerrain;
        m_savedItems = g_pGroundItems;
        m_savedItems2 = g_pGroundItems2;
        m_savedGrid = g_pWalkGrid;
        m_savedWidth = g_fScreenWidth;
        m_savedHeight = g_fScreenHeight;
        m_savedProjection = g_matProjection;
        m_savedViewInverse = g_matViewInverse;
        m_savedView = g_matView;
        memcpy(m_savedCursorQuad, g_GroundCursorQuad, sizeof m_savedCursorQuad);

        // calloc zeroes every actor, so slots that are never added stay unused, alive and
        // unlisted.
        g_pActors = static_cast<Actor*>(calloc(MAX_ACTORS, sizeof(Actor)));
        g_wMyActor = kSelf;
        // The own character's quad is placed before LookDownFrom below sets the view, and at -1000
        // it lies under every floor. ListActor moves it when a test lists the own character.
        AddActor(kSelf, ACTOR_KIND_PLAYER, 1);
        // Value-initialised items, so no slot is in use until ListItem marks one.
        m_items.assign(MAX_GROUND_ITEMS, GroundItem{});
        m_items2.assign(MAX_GROUND_ITEMS2, GroundItem{});
        g_pGroundItems = m_items.data();
        g_pGroundItems2 = m_items2.data();
        g_nActorDrawList = 0;
        g_nVisibleGroundItems = 0;
        g_nVisibleGroundItems2 = 0;

        // Ground at 0 from -20 to 10 and a step up to 3 from 10 to 40, in x; y from -20 to 40.
        BuildFloors(m_terrain, {FlatRect(-20, -20, 10, 40, 0.0f), FlatRect(10, -20, 40, 40, 3.0f)});
        g_pTerrain = &m_terrain;
        m_grid.assign(kGrid * kGrid, 1);
        // Cell (5, 5) is blocked. Rounding tests and ground targeting look down on it.
        m_grid[5 * kGrid + 5] = 0;
        m_grid[5 * kGrid + 6] = 2;  // only 1 is walkable
        g_pWalkGrid = m_grid.data();
        g_iWalkGridWidth = kGrid;
        g_iWalkGridHeight = kGrid;

        // A view straight down; the screen's centre pixel (50, 50) casts the ray (0, 0, -1).
        g_fScreenWidth = 101.0f;
        g_fScreenHeight = 101.0f;
        // With an identity projection, the centre pixel's ray follows the view straight down.
        D3DXMatrixIdentity(&g_matProjection);
        // The eye is over the step at height 3. The ray meets it at (20.2, 20.7, 3), which rounds
        // to the pick point (20, 21) that most tests expect.
        LookDownFrom(20.2f, 20.7f);

        SetPickingQuery(&m_query);
        g_iTargetingMode = 0;
        g_bTargetingArmed = 0;
        g_wTargetingSkillSlot = 3;
        g_wTargetingSkillId = 7;
        // These sentinels (-1, 1234, 4321, -77) are values picking is not expected to write, so
        // each test can tell which fields a call wrote. For example, a ground pick sets the slot
        // to 0xFFFF but leaves the id at 4321.
        g_iCursorTargetKind = -1;
        g_wCursorTargetSlot = 1234;
        g_wCursorTargetId = 4321;
        g_bGroundCursor = 0;
        g_vPickPoint = D3DXVECTOR2(-77.0f, -77.0f);
        for (SpriteVertex& v : g_GroundCursorQuad) v.x = v.y = v.z = -77.0f;
    }
    void TearDown() override {
        free(g_pActors);
        g_pActors = m_savedActors;
        g_wMyActor = m_savedMyActor;
        g_pTerrain = m_savedTerrain;
        g_pGroundItems = m_savedItems;
        g_pGroundItems2 = m_savedItems2;
        g_pWalkGrid = m_savedGrid;
        g_iWalkGridWidth = g_iWalkGridHeight = 0;
        g_fScreenWidth = m_savedWidth;
        g_fScreenHeight = m_savedHeight;
        g_matProjection = m_savedProjection;
        g_matViewInverse = m_savedViewInverse;
        g_matView = m_savedView;
        memcpy(g_GroundCursorQuad, m_savedCursorQuad, sizeof m_savedCursorQuad);
        g_iCursorTargetKind = CURSOR_TARGET_NONE;
        g_wCursorTargetSlot = g_wCursorTargetId = 0xFFFF;
        g_bGroundCursor = 0;
        g_vPickPoint = D3DXVECTOR2(0.0f, 0.0f);
        g_wTargetingSkillSlot = g_wTargetingSkillId = 0;
        g_nActorDrawList = g_nVisibleGroundItems = g_nVisibleGroundItems2 = 0;
        SetPickingQuery(nullptr);
        g_iTargetingMode = 0;
        g_bTargetingArmed = 0;
    }

    // The rotation is identity, so the centre ray stays straight down. AddActor and ListItem place
    // quads from this translation, so call this first for anything meant to sit under the eye.
    void LookDownFrom(float x, float y, float z = kEyeHeight) {
        D3DXMatrixIdentity(&g_matViewInverse);
        g_matViewInverse._41 = x;
        g_matViewInverse._42 = y;
        g_matViewInverse._43 = z;
    }

    // An actor in the table with its pick quad at height z under the eye, listed for drawing.
    Actor& AddActor(WORD slot, BYTE kind, WORD id, float z = -1000.0f) {
        Actor& a = g_pActors[slot];
        a.m_bUsed = 1;
        a.m_bActive = 1;
        a.m_byKind = kind;
        a.m_wServerId = id;
        // The quad centre is offset from the eye by (0.25, 0.5), e.g. (20.45, 21.2) under the
        // SetUp eye. The straight-down ray then falls inside its first triangle.
        SetQuad(a.m_avPickCorner, g_matViewInverse._41 + kQuadDX, g_matViewInverse._42 + kQuadDY, z);
        return a;
    }
    // Lists a slot for drawing with its quad at height z. For kSelf the slot already holds the own
    // character, so only its quad moves; its kind and id stay those from SetUp.
    Actor& ListActor(WORD slot, BYTE kind, WORD id, float z) {
        Actor& a = slot == kSelf ? g_pActors[kSelf] : AddActor(slot, kind, id, z);
        if (slot == kSelf)
            SetQuad(a.m_avPickCorner, g_matViewInverse._41 + kQuadDX, g_matViewInverse._42 + kQuadDY, z);
        // Entries go in call order. Tests that rely on order list them as the sort would, farthest
        // first.
        g_ActorDrawList[g_nActorDrawList].m_dwSlot = slot;
        g_ActorDrawList[g_nActorDrawList].m_fDepth = kEyeHeight - z;
        ++g_nActorDrawList;
        return a;
    }
    // Marks a slot as used in the first or second item table, with its quad at height z, and
    // appends it to the matching visible list.
    void ListItem(bool second, WORD slot, WORD id, float z) {
        GroundItem& item = second ? m_items2[slot] : m_items[slot];
        item.m_bUsed = 1;
        item.m_wServerId = id;
        float c[4][3];
        SetQuad(c, g_matViewInverse._41 + kQuadDX, g_matViewInverse._42 + kQuadDY, z);
        for (int k = 0; k < 4; ++k) {
            item.m_Quad[k].x = c[k][0];
            item.m_Quad[k].y = c[k][1];
            item.m_Quad[k].z = c[k][2];
        }
        DrawListEntry* list = second ? g_VisibleGroundItems2 : g_VisibleGroundItems;
        // A reference, so the increment below raises the chosen global count.
        int& n = second ? g_nVisibleGroundItems2 : g_nVisibleGroundItems;
        list[n].m_dwSlot = slot;
        list[n].m_fDepth = kEyeHeight - z;
        ++n;
    }
    void ExpectTarget(int kind, WORD slot, WORD id) {
        EXPECT_EQ(g_iCursorTargetKind, kind);
        EXPECT_EQ(g_wCursorTargetSlot, slot);
        EXPECT_EQ(g_wCursorTargetId, id);
    }
    // Arms target picking. The flags reach picking only through slot 3, the targeting slot from
    // SetUp.
    void Target(WORD flags) {
        g_iTargetingMode = 1;
        g_bTargetingArmed = 1;
        m_query.m_flags = flags;
    }

    FakeQuery m_query;
    CTerrain m_terrain{nullptr};
    std::vector<GroundItem> m_items, m_items2;
    std::vector<BYTE> m_grid;
    Actor* m_savedActors = nullptr;
    WORD m_savedMyActor = NO_ACTOR;
    CTerrain* m_savedTerrain = nullptr;
    GroundItem* m_savedItems = nullptr;
    GroundItem* m_savedItems2 = nullptr;
    BYTE* m_savedGrid = nullptr;
    float m_savedWidth = 0, m_savedHeight = 0;
    D3DXMATRIX m_savedProjection, m_savedViewInverse, m_savedView;
    SpriteVertex m_savedCursorQuad[4];
};

// The triangle a(0,0,0), b(4,0,0), c(0,4,0) lies in the plane z = 0. The distance is passed in and
// out: a hit nearer than the value given replaces it, and anything else leaves it. A hit exactly
// on an edge or corner does not count.
TEST(IntersectRayTriangleTest, OneSidedFromAboveEitherWindingEdgesDoNotCount) {
    const float a[3] = {0, 0, 0}, b[3] = {4, 0, 0}, c[3] = {0, 4, 0};
    struct Case {
        const char* what;
        float origin[3], direction[3];
        bool clockwise;
        float before, after;
    } cases[] = {
        {"inside, from above", {1, 1, 10}, {0, 0, -1}, false, 9999.0f, 10.0f},
        {"the other winding", {1, 1, 10}, {0, 0, -1}, true, 9999.0f, 10.0f},
        {"longer direction: ray units", {1, 1, 10}, {0, 0, -2}, false, 9999.0f, 5.0f},
        {"slanted", {0, 0, 10}, {0.1f, 0.1f, -1}, false, 9999.0f, 10.0f},
        {"from below", {1, 1, -10}, {0, 0, 1}, false, 9999.0f, 9999.0f},
        {"on an edge", {2, 0, 10}, {0, 0, -1}, false, 9999.0f, 9999.0f},
        {"on the long edge", {2, 2, 10}, {0, 0, -1}, false, 9999.0f, 9999.0f},
        {"on a corner", {0, 0, 10}, {0, 0, -1}, false, 9999.0f, 9999.0f},
        {"outside", {3, 3, 10}, {0, 0, -1}, false, 9999.0f, 9999.0f},
        {"at the origin", {1, 1, 0}, {0, 0, -1}, false, 9999.0f, 9999.0f},
        {"behind the origin", {1, 1, -10}, {0, 0, -1}, false, 9999.0f, 9999.0f},
        {"edge-on", {-1, 1, 0}, {1, 0, 0}, false, 9999.0f, 9999.0f},
        {"farther than the distance", {1, 1, 10}, {0, 0, -1}, false, 6.0f, 6.0f},
        {"as far as the distance", {1, 1, 10}, {0, 0, -1}, false, 10.0f, 10.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        float distance = k.before;
        // Swapping b and c flips the winding. Both windings are hit from above and neither is hit
        // from below.
        IntersectRayTriangle(k.origin, k.direction, a, k.clockwise ? c : b, k.clockwise ? b : c, &distance);
        EXPECT_FLOAT_EQ(distance, k.after);
    }
}

// The SetUp eye hits the step at (20.2, 20.7), which rounds to (20, 21). Cell (20, 21) is open, so
// the cursor shows. The target slot becomes 0xFFFF while the id keeps its sentinel.
TEST_F(PickingTest, GroundPointIsRoundedAndTheCursorShownOnAWalkableCell) {
    PickUnderCursor();
    ExpectTarget(CURSOR_TARGET_NONE, 0xFFFF, 4321);
    EXPECT_EQ(g_bGroundCursor, 1);
    EXPECT_EQ(g_vPickPoint.x, 20.0f);
    EXPECT_EQ(g_vPickPoint.y, 21.0f);
    // The corners in their order, 0.1 above the ground (the step's top at 3 here).
    const float corner[4][2] = {{20.5f, 21.5f}, {19.5f, 21.5f}, {20.5f, 20.5f}, {19.5f, 20.5f}};
    // Corners follow SetQuad's order with half-size 0.5: (x+0.5, y+0.5), (x-0.5, y+0.5), (x+0.5,
    // y-0.5), (x-0.5, y-0.5).
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(g_GroundCursorQuad[k].x, corner[k][0]);
        EXPECT_EQ(g_GroundCursorQuad[k].y, corner[k][1]);
        EXPECT_NEAR(g_GroundCursorQuad[k].z, 3.1f, 1e-4f);
    }
}

// Halves round away from zero: 10.5 becomes 11 and -10.5 becomes -11. Cells (5, 5) and (6, 5) come
// from SetUp's grid, and (3, -1) lies outside it. Cell 10 straddles the step yet keeps the cursor,
// since its height gap is 3.
TEST_F(PickingTest, GroundPointRoundsHalvesAwayFromZeroAndNeedsAWalkableCell) {
    struct Case {
        float x, y;
        float pickX, pickY;
        int cursor;
    } cases[] = {
        {10.5f, 2.0f, 11.0f, 2.0f, 1},
        {10.49f, 2.0f, 10.0f, 2.0f, 1},
        {-10.5f, 2.0f, -11.0f, 2.0f, 0},  // outside the grid: kept, but not walkable
        {4.8f, 5.2f, 5.0f, 5.0f, 0},      // a blocked cell
        {6.1f, 4.9f, 6.0f, 5.0f, 0},      // a cell holding 2
        {2.5f, -0.5f, 3.0f, -1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        LookDownFrom(c.x, c.y);
        PickUnderCursor();
        EXPECT_EQ(g_vPickPoint.x, c.pickX);
        EXPECT_EQ(g_vPickPoint.y, c.pickY);
        EXPECT_EQ(g_bGroundCursor, c.cursor);
        EXPECT_EQ(g_iCursorTargetKind, CURSOR_TARGET_NONE);
    }
}

// Floors span -20..40, so (60, 60) is over nothing. From z 600 the floor at 0 is exactly 600 away
// and is already out of reach. The -77 sentinel shows the pick point was not written.
TEST_F(PickingTest, NoGroundWithinReachLeavesThePickPoint) {
    struct Case {
        const char* what;
        float x, y, z;
    } cases[] = {
        {"no floor under the cursor", 60.0f, 60.0f, kEyeHeight},
        {"the floor 600 or more away", 2.0f, 2.0f, 600.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_bGroundCursor = 1;
        LookDownFrom(c.x, c.y, c.z);
        PickUnderCursor();
        EXPECT_EQ(g_bGroundCursor, 0);
        EXPECT_EQ(g_vPickPoint.x, -77.0f);
    }
}

// Looking down at x 10.2 picks cell 10, whose corners at 9.5 and 10.5 sit on different floors.
// Corner 0 is on the step and corner 1 on the ground, each 0.1 above. A height gap of 3.0 in
// either direction keeps the cursor; 3.01 drops it.
TEST_F(PickingTest, CursorNeedsACellFlatEnoughWithFloorUnderEveryCorner) {
    // The cell at x 10 has two corners on the ground and two on the step.
    struct Case {
        float step;
        int cursor;
    } cases[] = {{3.0f, 1}, {3.01f, 0}, {-3.0f, 1}, {-3.01f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        BuildFloors(m_terrain, {FlatRect(-20, -20, 10, 40, 0.0f), FlatRect(10, -20, 40, 40, c.step)});
        // Resets the z sentinel each round, since corner 3 is written only when the cursor shows.
        for (SpriteVertex& v : g_GroundCursorQuad) v.z = -77.0f;
        LookDownFrom(10.2f, 2.0f);
        PickUnderCursor();
        EXPECT_EQ(g_vPickPoint.x, 10.0f);
        EXPECT_EQ(g_bGroundCursor, c.cursor);
        EXPECT_NEAR(g_GroundCursorQuad[0].z, 0.1f + c.step, 1e-4f);
        EXPECT_NEAR(g_GroundCursorQuad[1].z, 0.1f, 1e-4f);
        // The last corner is placed only with the cursor.
        EXPECT_NEAR(g_GroundCursorQuad[3].z, c.cursor ? 0.1f : -77.0f, 1e-4f);
    }

    // A cell at the floor's edge has a corner over nothing.
    LookDownFrom(39.8f, 2.0f);
    // 39.8 rounds to 40, whose corners at x 40.5 lie past the floors' edge at 40.
    PickUnderCursor();
    EXPECT_EQ(g_vPickPoint.x, 40.0f);
    EXPECT_EQ(g_bGroundCursor, 0);

    // A floor above the measuring height is not seen by the corners (nor by the eye below it).
    BuildFloors(m_terrain, {FlatRect(-20, -20, 40, 40, 0.0f), FlatRect(0, 0, 2.2f, 40, 650.0f)});
    // The high floor covers x 0..2.2, so corner 1 at x 1.5 lies under it. The eye at 100 looks
    // down onto the floor at 0, and every corner is measured at 0.1.
    LookDownFrom(2.0f, 2.0f);
    PickUnderCursor();
    EXPECT_EQ(g_bGroundCursor, 1);
    EXPECT_NEAR(g_GroundCursorQuad[0].z, 0.1f, 1e-4f);
}

TEST_F(PickingTest, RayRunsThroughTheCursorByProjectionAndView) {
    // Off the centre, scaled by the projection's x and y elements.
    g_matProjection._11 = 2.0f;
    g_matProjection._22 = 4.0f;
    LookDownFrom(0.0f, 0.0f, 103.0f);  // 100 above the step
    m_query.m_x = 75;  // vx = (1.5 - 1) / 2
    m_query.m_y = 25;  // vy = -(0.5 - 1) / 4
    // Per the inline arithmetic, the ray leans 0.25 along x and 0.125 along y per unit of drop.
    // Falling 100 from z 103 to the step at 3 (x 25 is on the step) moves it 25 and 12.5.
    PickUnderCursor();
    EXPECT_EQ(g_vPickPoint.x, 25.0f);
    EXPECT_EQ(g_vPickPoint.y, 13.0f);  // 12.5 rounds up

    // A real camera: the centre of the screen picks the point it looks at.
    g_fScreenWidth = 1025.0f;
    g_fScreenHeight = 769.0f;
    D3DXMatrixPerspectiveFovRH(&g_matProjection, 0.5f, 1024.0f / 768.0f, 5.0f, 500.0f);
    CCamera camera(nullptr);
    // One step along dir takes the eye (3, -40, 50) to z 0 at (3, 8). That point is on the ground
    // floor, since x 3 is below 10. The 1025 x 769 screen makes (512, 384) its centre pixel.
    const float eye[3] = {3.0f, -40.0f, 50.0f}, dir[3] = {0.0f, 48.0f, -50.0f}, side[3] = {1.0f, 0.0f, 0.0f};
    camera.SetVectors(eye, dir, side);
    camera.UpdateView(&g_matView, &g_matViewInverse);
    m_query.m_x = 512;
    m_query.m_y = 384;
    PickUnderCursor();
    EXPECT_EQ(g_vPickPoint.x, 3.0f);
    EXPECT_EQ(g_vPickPoint.y, 8.0f);
    EXPECT_EQ(g_bGroundCursor, 1);
}

// The item quads at 5, 5, 4 and 1 are all farther than the actor at 10, yet the second item list
// wins first, then the first list, then actors. Emptying each list in turn exposes the next. Item
// 6 at 4 loses to the nearer items at 5.
TEST_F(PickingTest, ItemsComeBeforeActorsAndTheSecondListFirst) {
    ListActor(7, ACTOR_KIND_MONSTER, 70, 10.0f);  // nearest to the eye
    ListItem(false, 4, 40, 5.0f);
    ListItem(false, 5, 50, 5.0f);  // as near as the one before it: that one stays
    ListItem(false, 6, 60, 4.0f);
    ListItem(true, 2, 20, 1.0f);
    PickUnderCursor();
    ExpectTarget(CURSOR_TARGET_GROUND_ITEM2, 2, 20);
    EXPECT_EQ(g_bGroundCursor, 0);

    g_nVisibleGroundItems2 = 0;
    PickUnderCursor();
    ExpectTarget(CURSOR_TARGET_GROUND_ITEM, 4, 40);

    g_nVisibleGroundItems = 0;
    PickUnderCursor();
    ExpectTarget(CURSOR_TARGET_MONSTER, 7, 70);
    EXPECT_EQ(g_bGroundCursor, 0);
}

// Dead actors, inactive actors and those with flag 0x200 are passed over. The ground under them is
// picked instead, shown by the ground cursor. A picked actor hides the cursor.
TEST_F(PickingTest, ActorKindsAndWhoCannotBePicked) {
    struct Case {
        const char* what;
        BYTE kind;
        int dead, inactive, unpickable;
        int expect;
    } cases[] = {
        {"monster", ACTOR_KIND_MONSTER, 0, 0, 0, CURSOR_TARGET_MONSTER},
        {"NPC", ACTOR_KIND_NPC, 0, 0, 0, CURSOR_TARGET_NPC},
        {"player", ACTOR_KIND_PLAYER, 0, 0, 0, CURSOR_TARGET_PLAYER},
        {"dead", ACTOR_KIND_MONSTER, 1, 0, 0, CURSOR_TARGET_NONE},
        {"leaving", ACTOR_KIND_MONSTER, 0, 1, 0, CURSOR_TARGET_NONE},
        {"flag 0x200", ACTOR_KIND_NPC, 0, 0, 1, CURSOR_TARGET_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_nActorDrawList = 0;
        Actor& a = ListActor(9, c.kind, 90, 5.0f);
        a.m_bDead = (BYTE)c.dead;
        a.m_bActive = (BYTE)!c.inactive;
        a.m_wFlags = c.unpickable ? 0x200 : 0;
        PickUnderCursor();
        EXPECT_EQ(g_iCursorTargetKind, c.expect);
        // What is not picked leaves the ground under it.
        EXPECT_EQ(g_bGroundCursor, c.expect == CURSOR_TARGET_NONE ? 1 : 0);
    }

    // The own character is never picked in normal picking.
    g_nActorDrawList = 0;
    // Restores the id sentinel so the check below can see that nothing wrote it.
    g_wCursorTargetId = 4321;
    // The own character's quad at 20 would be nearer than anything else.
    ListActor(kSelf, ACTOR_KIND_PLAYER, 1, 20.0f);
    PickUnderCursor();
    ExpectTarget(CURSOR_TARGET_NONE, 0xFFFF, 4321);
    EXPECT_EQ(g_bGroundCursor, 1);
}

// Depths are 95, 94 and 94. Slot 8 is nearer than 7, and 9 ties with it but is listed later, so 9
// does not replace it.
TEST_F(PickingTest, NearerActorWinsAndATieKeepsTheEarlier) {
    ListActor(7, ACTOR_KIND_MONSTER, 70, 5.0f);
    ListActor(8, ACTOR_KIND_NPC, 80, 6.0f);
    ListActor(9, ACTOR_KIND_PLAYER, 90, 6.0f);
    PickUnderCursor();
    ExpectTarget(CURSOR_TARGET_NPC, 8, 80);
}

// The quad spans ±1 around (20.25, 20.5). Its diagonal runs from the top-left corner to the
// bottom-right, the points where dx = -dy, so (0, 0) and (0.5, -0.5) lie on it.
TEST_F(PickingTest, QuadsAreNotHitOnTheirDiagonalOrBorder) {
    struct Case {
        const char* what;
        float dx, dy;
        int hit;
    } cases[] = {
        {"inside the first triangle", 0.25f, 0.5f, 1},
        {"inside the second triangle", -0.25f, -0.5f, 1},
        {"the centre, on the diagonal", 0.0f, 0.0f, 0},
        {"on the diagonal", 0.5f, -0.5f, 0},
        {"on the border", 1.0f, 0.25f, 0},
        {"on a corner", -1.0f, -1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_nActorDrawList = 0;
        // The quad is placed from the eye, so the eye goes back to (20, 20) first. This keeps the
        // quad in the same place every round before the eye moves to the probed point.
        LookDownFrom(20.0f, 20.0f);
        ListActor(7, ACTOR_KIND_MONSTER, 70, 5.0f);  // centred on (20.25, 20.5)
        LookDownFrom(20.0f + kQuadDX + c.dx, 20.0f + kQuadDY + c.dy);
        PickUnderCursor();
        EXPECT_EQ(g_iCursorTargetKind, c.hit ? CURSOR_TARGET_MONSTER : CURSOR_TARGET_NONE);
    }
}

TEST_F(PickingTest, RidingPicksOnlyTheGround) {
    // With this byte of the own character's m_abyLook nonzero, the nearer monster and item are
    // passed over. The ground point (20, 21) is taken instead.
    g_pActors[kSelf].m_abyLook[7] = 3;
    ListItem(false, 4, 40, 5.0f);
    ListActor(7, ACTOR_KIND_MONSTER, 70, 10.0f);
    PickUnderCursor();
    ExpectTarget(CURSOR_TARGET_NONE, 0xFFFF, 4321);
    EXPECT_EQ(g_bGroundCursor, 1);
    EXPECT_EQ(g_vPickPoint.x, 20.0f);
}

// Every case starts with the target and ground cursor set, and every case clears both. Being over
// a window keeps targeting mode and arming as they were, while dragging an icon or own motion 4 or
// 5 ends them.
TEST_F(PickingTest, NothingIsPickedOverAWindowWhileDraggingOrDying) {
    ListActor(7, ACTOR_KIND_MONSTER, 70, 10.0f);
    struct Case {
        const char* what;
        int over, dragged;
        BYTE motion;
        int targeting;
        int targetingAfter;
    } cases[] = {
        {"over a window", 5, 0, 0, 0, 0},
        {"over a window, targeting", 5, 0, 0, 1, 1},
        {"dragging an icon", 0, 1, 0, 1, 0},
        {"dying", 0, 0, 4, 1, 0},
        {"motion 5", 0, 0, 5, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_query.m_overWindow = c.over;
        m_query.m_dragged = c.dragged;
        g_pActors[kSelf].m_byMotion = c.motion;
        if (c.targeting) Target(SKILL_TARGET_MONSTER);
        g_bGroundCursor = 1;
        g_iCursorTargetKind = 3;
        PickUnderCursor();
        EXPECT_EQ(g_iCursorTargetKind, CURSOR_TARGET_NONE);
        EXPECT_EQ(g_bGroundCursor, 0);
        EXPECT_EQ(g_iTargetingMode, c.targetingAfter);
        EXPECT_EQ(g_bTargetingArmed, c.targetingAfter);
        g_iTargetingMode = 0;
        g_bTargetingArmed = 0;
    }

    // Without the interface's answers, or without an own character, nothing is picked either.
    m_query = FakeQuery();
    g_pActors[kSelf].m_byMotion = 0;
    SetPickingQuery(nullptr);
    PickUnderCursor();
    EXPECT_EQ(g_iCursorTargetKind, CURSOR_TARGET_NONE);
    EXPECT_EQ(g_bGroundCursor, 0);
    SetPickingQuery(&m_query);
    g_wMyActor = NO_ACTOR;
    PickUnderCursor();
    EXPECT_EQ(g_iCursorTargetKind, CURSOR_TARGET_NONE);
    EXPECT_EQ(g_bGroundCursor, 0);
}

// Each slot equals its table's size, so it is passed over rather than read. The ground under the
// eye is still picked.
TEST_F(PickingTest, ListEntriesOutsideTheirTablesArePassedOver) {
    g_ActorDrawList[0].m_dwSlot = MAX_ACTORS;
    g_nActorDrawList = 1;
    g_VisibleGroundItems[0].m_dwSlot = MAX_GROUND_ITEMS;
    g_nVisibleGroundItems = 1;
    g_VisibleGroundItems2[0].m_dwSlot = MAX_GROUND_ITEMS2;
    g_nVisibleGroundItems2 = MAX_GROUND_ITEMS2 + 5;  // held to the list
    PickUnderCursor();
    EXPECT_EQ(g_iCursorTargetKind, CURSOR_TARGET_NONE);
    EXPECT_EQ(g_bGroundCursor, 1);
}

// PASSIVE alone, or NONE_NEEDED together with MONSTER, ends targeting at once and picks nothing. A
// monster skill that is not armed keeps the mode but picks nothing, sets the slot to 0xFFFF and
// shows no ground cursor.
TEST_F(PickingTest, TargetPickingEndsForSkillsWithoutTargetAndWaitsWhenNotArmed) {
    ListActor(7, ACTOR_KIND_MONSTER, 70, 10.0f);
    for (WORD flags : {(WORD)SKILL_TARGET_PASSIVE, (WORD)(SKILL_TARGET_NONE_NEEDED | SKILL_TARGET_MONSTER)}) {
        SCOPED_TRACE(flags);
        Target(flags);
        PickUnderCursor();
        EXPECT_EQ(g_iTargetingMode, 0);
        EXPECT_EQ(g_bTargetingArmed, 0);
        EXPECT_EQ(g_iCursorTargetKind, CURSOR_TARGET_NONE);
    }
    Target(SKILL_TARGET_MONSTER);
    g_bTargetingArmed = 0;
    PickUnderCursor();
    EXPECT_EQ(g_iTargetingMode, 1);
    ExpectTarget(CURSOR_TARGET_NONE, 0xFFFF, 4321);
    EXPECT_EQ(g_bGroundCursor, 0);
}

// With GROUND among the flags, the ground point beats the nearer monster, and slot and id read
// 9999. Over the blocked cell (5, 5) the kind drops to none and the cursor hides; slot and id
// still read 9999.
TEST_F(PickingTest, GroundTargetPicksAWalkablePoint) {
    ListActor(7, ACTOR_KIND_MONSTER, 70, 10.0f);
    Target(SKILL_TARGET_GROUND | SKILL_TARGET_MONSTER);
    PickUnderCursor();
    ExpectTarget(CURSOR_TARGET_GROUND_POINT, 9999, 9999);
    EXPECT_EQ(g_bGroundCursor, 1);
    EXPECT_EQ(g_vPickPoint.x, 20.0f);

    LookDownFrom(5.0f, 5.0f);  // blocked
    PickUnderCursor();
    ExpectTarget(CURSOR_TARGET_NONE, 9999, 9999);
    EXPECT_EQ(g_bGroundCursor, 0);
}

// NPCs are refused outside party picking, even when the skill accepts every actor. SELF matches
// only the own character, and PLAYER never does. Skill 45 lets dead monsters and players through
// but not the dead own character. In party picking the kind decides: NPC as player, own character
// as self, monster as monster.
TEST_F(PickingTest, TargetPickingTakesWhatTheSkillAccepts) {
    const WORD kAnyActor = SKILL_TARGET_MONSTER | SKILL_TARGET_PLAYER | SKILL_TARGET_SELF;
    struct Case {
        const char* what;
        WORD flags;
        WORD skill;
        int party;
        BYTE kind;
        int self, dead;
        int expect;
    } cases[] = {
        {"monster skill on a monster", SKILL_TARGET_MONSTER, 7, 0, ACTOR_KIND_MONSTER, 0, 0, CURSOR_TARGET_MONSTER},
        {"player skill on a monster", SKILL_TARGET_PLAYER, 7, 0, ACTOR_KIND_MONSTER, 0, 0, CURSOR_TARGET_NONE},
        {"player skill on a player", SKILL_TARGET_PLAYER, 7, 0, ACTOR_KIND_PLAYER, 0, 0, CURSOR_TARGET_PLAYER},
        {"any actor skill on an NPC", kAnyActor, 7, 0, ACTOR_KIND_NPC, 0, 0, CURSOR_TARGET_NONE},
        {"self skill on the own character", SKILL_TARGET_SELF, 7, 0, ACTOR_KIND_PLAYER, 1, 0, CURSOR_TARGET_SELF},
        {"player skill on the own character", SKILL_TARGET_PLAYER, 7, 0, ACTOR_KIND_PLAYER, 1, 0, CURSOR_TARGET_NONE},
        {"dead monster", SKILL_TARGET_MONSTER, 7, 0, ACTOR_KIND_MONSTER, 0, 1, CURSOR_TARGET_NONE},
        {"dead monster, skill 45", SKILL_TARGET_MONSTER, 45, 0, ACTOR_KIND_MONSTER, 0, 1, CURSOR_TARGET_MONSTER},
        {"dead player, skill 45", SKILL_TARGET_PLAYER, 45, 0, ACTOR_KIND_PLAYER, 0, 1, CURSOR_TARGET_PLAYER},
        {"dead own character, skill 45", SKILL_TARGET_SELF, 45, 0, ACTOR_KIND_PLAYER, 1, 1, CURSOR_TARGET_NONE},
        {"party: an NPC counts as a player", SKILL_TARGET_MONSTER, 7, 1, ACTOR_KIND_NPC, 0, 0, CURSOR_TARGET_PLAYER},
        {"party: the own character", SKILL_TARGET_MONSTER, 7, 1, ACTOR_KIND_PLAYER, 1, 0, CURSOR_TARGET_SELF},
        {"party: a monster", SKILL_TARGET_PLAYER, 7, 1, ACTOR_KIND_MONSTER, 0, 0, CURSOR_TARGET_MONSTER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_nActorDrawList = 0;
        // Clears the own character's death from the previous case, since ListActor on kSelf only
        // moves its quad.
        g_pActors[kSelf].m_bDead = 0;
        const WORD slot = c.self ? kSelf : 9;
        // The own character keeps id 1 from SetUp, and other actors take id 90 in slot 9.
        Actor& a = ListActor(slot, c.kind, c.self ? 1 : 90, 5.0f);
        a.m_bDead = (BYTE)c.dead;
        Target(c.flags);
        g_wTargetingSkillId = c.skill;
        m_query.m_party = c.party;
        g_iCursorTargetKind = -1;
        g_wCursorTargetId = 4321;
        PickUnderCursor();
        if (c.expect == CURSOR_TARGET_NONE)
            ExpectTarget(CURSOR_TARGET_NONE, 0xFFFF, 4321);
        else
            ExpectTarget(c.expect, slot, c.self ? 1 : 90);
        // Aiming at actors shows no ground cursor.
        EXPECT_EQ(g_bGroundCursor, 0);
        // A target pick leaves targeting mode on, whether or not it found anything.
        EXPECT_EQ(g_iTargetingMode, 1);
    }
}

// Entries are read in list order. A refused player listed after the monster leaves the monster
// chosen. The same player listed first keeps the farther monster behind it from being taken, even
// though the skill refuses the player.
TEST_F(PickingTest, ANearerActorTheSkillRefusesStillBlocksOnesBehindIt) {
    Target(SKILL_TARGET_MONSTER);
    // Farthest first, as the sort orders the list: the monster behind the player is chosen.
    ListActor(7, ACTOR_KIND_MONSTER, 70, 5.0f);
    ListActor(8, ACTOR_KIND_PLAYER, 80, 8.0f);
    PickUnderCursor();
    ExpectTarget(CURSOR_TARGET_MONSTER, 7, 70);

    // A nearer player listed first keeps a monster after it from being chosen.
    g_nActorDrawList = 0;
    g_wCursorTargetId = 4321;
    ListActor(8, ACTOR_KIND_PLAYER, 80, 8.0f);
    ListActor(7, ACTOR_KIND_MONSTER, 70, 5.0f);
    PickUnderCursor();
    ExpectTarget(CURSOR_TARGET_NONE, 0xFFFF, 4321);
}

}  // namespace
