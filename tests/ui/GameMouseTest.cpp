// The in-game left button against a fixture world: a flat floor under a straight-down view, the
// interface's own answers to picking, actors and ground items placed under the cursor, and the
// request each press leaves in the send queue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/Settings.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderStates.h"
#include "engine/graphics/Terrain.h"
#include "net/EventMessages.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/Requests.h"
#include "net/SocialMessages.h"
#include "tests/support/ActorFixtures.h"
#include "tests/world/FloorFixture.h"
#include "ui/GameMouse.h"
#include "ui/Hud.h"
#include "ui/Input.h"
#include "ui/Listeners.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/DrawLists.h"
#include "world/GroundItems.h"
#include "world/MapLoad.h"
#include "world/Motion.h"
#include "world/WorldUpdate.h"

namespace {

// The own character's slot in g_pActors and its server id; the walk request must carry kMyId as
// the word at offset 8, and the "self" skill case expects it as the target.
const WORD kMySlot = 1;
const WORD kMyId = 0x0101;
// Side of both the flat floor and the walk grid, so the floor covers 0..64 on x and y and every
// cell of the 64×64 grid is marked 1.
const int kGrid = 64;
// Height of the eye above the floor at 0; the draw-list depths derive from it, 98 for an actor
// quad at height 2 and 99 for an item quad at height 1.
const float kEyeHeight = 100.0f;
// The eye looks straight down at (20.2, 20.7); the ground point under the centre pixel is
// (20, 21). Targets' quads lie a little off the eye's point so the ray meets them inside a
// triangle.
const float kEyeX = 20.2f, kEyeY = 20.7f;
// Row of g_aSkillList that WaitForTarget fills; a skill request must carry kSkillNumber in byte
// 13.
const WORD kSkillRow = 3;
const BYTE kSkillNumber = 17;

// The request in the send queue: its code and its bytes; code 0 when nothing was sent.
struct Sent {
    // Stays 0 when fewer than 8 bytes were queued, which is how a case checks that nothing was
    // sent.
    DWORD code = 0;
    std::vector<BYTE> bytes;
    // Reads a little-endian word, low byte first: bytes 0x65, 0x00 at the offset give 101.
    WORD U16(int offset) const { return (WORD)(bytes[offset] | bytes[offset + 1] << 8); }
};

class GameMouseTest : public ::testing::Test {
public:
    // Saves every global that is about to be pointed at this fixture's storage, so TearDown can
    // put the originals back.
    void SetUp() override {
        m_saved.actors = g_pActors;
        m_saved.map = g_pActorSlotById;
        m_saved.items = g_pGroundItems;
        m_saved.itemMap = g_pGroundItemSlotById;
        m_saved.items2 = g_pGroundItems2;
        m_saved.itemMap2 = g_pGroundItem2SlotById;
        m_saved.queue = g_pSendQueue;
        m_saved.request = g_pRequestBuf;
        m_saved.terrain = g_pTerrain;
        m_saved.width = g_fScreenWidth;
        m_saved.height = g_fScreenHeight;
        m_saved.projection = g_matProjection;
        m_saved.viewInverse = g_matViewInverse;

        // The vectors own the arrays for the whole test and are sized by the engine's constants;
        // ItemUnderCursor writes m_itemMap[500] and m_itemMap2[60], so those id counts must exceed
        // these ids.
        m_actors.assign(MAX_ACTORS, Actor{});
        m_actorMap.assign(MAX_ACTORS, 0);
        m_items.assign(MAX_GROUND_ITEMS, GroundItem{});
        m_itemMap.assign(GROUND_ITEM_IDS, 0);
        m_items2.assign(MAX_GROUND_ITEMS2, GroundItem{});
        m_itemMap2.assign(GROUND_ITEM2_IDS, 0);
        g_pActors = m_actors.data();
        g_pActorSlotById = m_actorMap.data();
        g_pGroundItems = m_items.data();
        g_pGroundItemSlotById = m_itemMap.data();
        g_pGroundItems2 = m_items2.data();
        g_pGroundItem2SlotById = m_itemMap2.data();
        // The queue and request pointers aim at the fixture's buffers before InitSendQueue runs.
        m_queue.assign(SEND_QUEUE_BYTES, 0);
        m_request.assign(REQUEST_BUF_BYTES, 0);
        g_pSendQueue = m_queue.data();
        g_pRequestBuf = m_request.data();
        InitSendQueue();

        // One flat rectangle at height 0 over the whole grid, so a ray from the eye that meets no
        // actor or item quad lands on the floor at z 0.
        floorfixture::BuildFloors(m_terrain, {floorfixture::FlatRect(0, 0, kGrid, kGrid, 0.0f)});
        g_pTerrain = &m_terrain;
        m_grid.assign(kGrid * kGrid, 1);
        g_pWalkGrid = m_grid.data();
        g_iWalkGridWidth = kGrid;
        g_iWalkGridHeight = kGrid;
        // A 101×101 screen makes pixel (50, 50) the exact centre; with identity projection and the
        // view inverse moved only by its translation row, the eye sits at (kEyeX, kEyeY,
        // kEyeHeight) and looks straight down.
        g_fScreenWidth = 101.0f;
        g_fScreenHeight = 101.0f;
        D3DXMatrixIdentity(&g_matProjection);
        D3DXMatrixIdentity(&g_matViewInverse);
        g_matViewInverse._41 = kEyeX;
        g_matViewInverse._42 = kEyeY;
        g_matViewInverse._43 = kEyeHeight;

        // The interface answers what picking and the senders ask, as in the client.
        InstallInterfaceListeners();
        // Windows are reset before the default set is opened, so every case starts with the same
        // window order.
        ResetWindowStates();
        OpenDefaultWindows();
        ClearInputState();
        // The cursor sits on the centre pixel, and 0 means it is over no window, so a press goes
        // to the world.
        g_iMouseX = 50;
        g_iMouseY = 50;
        g_iMouseOverWindow = 0;
        g_iGameState = STATE_PLAY;
        g_iGamePhase = PHASE_PLAY;

        // The own character stands at (10, 10), away from the point under the cursor, so a walk
        // visibly changes its target; motion 0 lets it walk.
        Actor& me = Place(kMySlot, kMyId, 10.0f, 10.0f, ACTOR_KIND_PLAYER);
        me.m_byMotion = 0;
        g_wMyActor = kMySlot;
        g_wMyServerId = kMyId;
        // Empty draw lists: only what a case places with ActorUnderCursor or ItemUnderCursor can
        // be picked.
        g_nActorDrawList = 0;
        g_nVisibleGroundItems = 0;
        g_nVisibleGroundItems2 = 0;
        g_iTargetingMode = 0;
        g_bTargetingArmed = 0;
        g_wTargetingSkillSlot = 0;
        g_byTargetSkillLevel = 0;
        memset(g_aSkillList, 0, sizeof g_aSkillList);
        g_bInParty = 0;
        g_byPartyMode = 0;
        g_bShiftDown = 0;
        g_bCtrlDown = 0;
        // 0xFFFF means no talk partner; the NPC case and the top-bar event button both expect this
        // to change after the press.
        g_iTalkActorId = 0xFFFF;
        g_iMoveMarkerTime = 0;
        g_wFollowActorSlot = 0;
        g_bDragIcon = 0;
        g_bStatusPanelShown = 1;
        g_bMenuShown = 1;
    }

    // Puts back every saved pointer and clears the other globals, so no global still points into
    // this fixture's vectors once the test ends.
    void TearDown() override {
        ResetWindowStates();
        ClearInputState();
        g_pActors = m_saved.actors;
        g_pActorSlotById = m_saved.map;
        g_pGroundItems = m_saved.items;
        g_pGroundItemSlotById = m_saved.itemMap;
        g_pGroundItems2 = m_saved.items2;
        g_pGroundItem2SlotById = m_saved.itemMap2;
        g_pSendQueue = m_saved.queue;
        g_pRequestBuf = m_saved.request;
        g_pTerrain = m_saved.terrain;
        g_fScreenWidth = m_saved.width;
        g_fScreenHeight = m_saved.height;
        g_matProjection = m_saved.projection;
        g_matViewInverse = m_saved.viewInverse;
        g_pWalkGrid = nullptr;
        g_iWalkGridWidth = g_iWalkGridHeight = 0;
        g_iSendQueueLen = 0;
        g_wMyActor = NO_ACTOR;
        g_wMyServerId = 0xFFFF;
        g_iGameState = 0;
        g_iGamePhase = 0;
        g_nActorDrawList = g_nVisibleGroundItems = g_nVisibleGroundItems2 = 0;
        g_iTargetingMode = 0;
        g_bTargetingArmed = 0;
        g_iCursorTargetKind = CURSOR_TARGET_NONE;
        g_bGroundCursor = 0;
        g_bShiftDown = g_bCtrlDown = 0;
        g_bInParty = g_byPartyMode = 0;
        g_iMoveMarkerTime = 0;
        g_iTalkActorId = 0xFFFF;
    }

    // A fresh world for the next case of a table.
    void Fresh() {
        // TearDown runs first, so the second SetUp saves the original globals again rather than
        // this fixture's pointers, and the final TearDown still restores the right ones.
        TearDown();
        SetUp();
    }

    // Each placed actor gets speed 1 on top of what the shared fixture sets.
    Actor& Place(WORD slot, WORD id, float x, float y, BYTE kind) {
        Actor& a = actorfixture::Place(slot, id, x, y, kind);
        a.m_fSpeed = 1.0f;
        return a;
    }

    // An actor standing under the cursor, listed for drawing with its pick quad at height 2.
    void ActorUnderCursor(WORD slot, WORD id, BYTE kind) {
        // The own slot keeps its actor at (10, 10) and only gains a pick quad under the cursor, so
        // the self case is picked by its quad, not by its position.
        Actor& a = slot == kMySlot ? g_pActors[kMySlot] : Place(slot, id, kEyeX, kEyeY, kind);
        // Height 2 puts an actor's quad above an item's quad at height 1, and its depth is the eye
        // height minus that.
        SetQuad(a.m_avPickCorner, 2.0f);
        g_ActorDrawList[g_nActorDrawList].m_dwSlot = slot;
        g_ActorDrawList[g_nActorDrawList].m_fDepth = kEyeHeight - 2.0f;
        ++g_nActorDrawList;
    }

    // second chooses the second ground-item table, its id map and its visible list; the item is
    // marked used, takes the id and stands on the eye's point.
    void ItemUnderCursor(bool second, WORD slot, WORD id) {
        GroundItem& item = second ? m_items2[slot] : m_items[slot];
        item.m_bUsed = 1;
        item.m_wServerId = id;
        item.m_fX = kEyeX;
        item.m_fY = kEyeY;
        (second ? m_itemMap2 : m_itemMap)[id] = slot;
        // SetQuad fills a float array, so its corners are copied one by one into the item's x, y,
        // z quad.
        float c[4][3];
        SetQuad(c, 1.0f);
        for (int k = 0; k < 4; ++k) {
            item.m_Quad[k].x = c[k][0];
            item.m_Quad[k].y = c[k][1];
            item.m_Quad[k].z = c[k][2];
        }
        // n is a reference, so the append below grows the chosen global count.
        DrawListEntry* list = second ? g_VisibleGroundItems2 : g_VisibleGroundItems;
        int& n = second ? g_nVisibleGroundItems2 : g_nVisibleGroundItems;
        list[n].m_dwSlot = slot;
        list[n].m_fDepth = kEyeHeight - 1.0f;
        ++n;
    }

    // A 2×2 square centred 0.25 and 0.5 past the eye's point, covering x 19.45..21.45 and y
    // 20.2..22.2; corners go (+,+), (-,+), (+,-), (-,-).
    static void SetQuad(float corner[4][3], float z) {
        const float x = kEyeX + 0.25f, y = kEyeY + 0.5f, h = 1.0f;
        const float c[4][3] = {{x + h, y + h, z}, {x - h, y + h, z}, {x + h, y - h, z}, {x - h, y - h, z}};
        memcpy(corner, c, sizeof c);
    }

    // A skill in the own list waiting for its target, with these target flags.
    void WaitForTarget(WORD flags) {
        // Fills the row that g_wTargetingSkillSlot names; level 4 is the value a request must
        // carry in byte 12, and targeting mode 1 with armed 1 is the waiting state the press sees.
        g_aSkillList[kSkillRow].m_bySkill = kSkillNumber;
        g_aSkillList[kSkillRow].m_wFlags = flags;
        g_wTargetingSkillSlot = kSkillRow;
        g_byTargetSkillLevel = 4;
        g_iTargetingMode = 1;
        g_bTargetingArmed = 1;
    }

    // The play frame picks before the player's press is handled.
    void PickAndPress() {
        // The queue length is cleared between the pick and the press, so Queued shows only what
        // the press added.
        PickUnderCursor();
        g_iSendQueueLen = 0;
        GameLButtonDown();
    }

    // Copies exactly g_iSendQueueLen bytes; the code joins the words at 4 and 6, low word first,
    // so bytes 65 00 00 00 there give 101.
    Sent Queued() const {
        Sent s;
        s.bytes.assign(m_queue.begin(), m_queue.begin() + g_iSendQueueLen);
        if (s.bytes.size() >= 8) s.code = (DWORD)(s.U16(4) | s.U16(6) << 16);
        return s;
    }

    // The globals SetUp replaces; TearDown writes each back.
    struct {
        Actor* actors;
        WORD* map;
        GroundItem* items;
        WORD* itemMap;
        GroundItem* items2;
        WORD* itemMap2;
        BYTE* queue;
        BYTE* request;
        CTerrain* terrain;
        float width, height;
        D3DXMATRIX projection, viewInverse;
    } m_saved{};
    // Built by BuildFloors in SetUp and given to g_pTerrain by address, so it must outlive every
    // pick in the test.
    CTerrain m_terrain{nullptr};
    std::vector<Actor> m_actors;
    std::vector<WORD> m_actorMap, m_itemMap, m_itemMap2;
    std::vector<GroundItem> m_items, m_items2;
    std::vector<BYTE> m_queue, m_request, m_grid;
};

TEST_F(GameMouseTest, AGroundClickWalksThereAndPutsTheSignOnTheGround) {
    // No actor or item is placed, so the pick finds the floor; the request is 16 bytes: code, own
    // id at 8, then the ground point 20, 21 rounded from the eye's 20.2, 20.7.
    PickAndPress();
    const Sent s = Queued();
    ASSERT_EQ(s.code, 101u);
    ASSERT_EQ(s.bytes.size(), 16u);
    EXPECT_EQ(s.U16(8), kMyId);
    EXPECT_EQ(s.U16(10), 20);
    EXPECT_EQ(s.U16(12), 21);
    EXPECT_EQ(g_iMoveMarkerTime, 360);
    // The sign stands half a unit off the point, on the floor at height 0.
    EXPECT_FLOAT_EQ(g_vClickMarkerPos[0], 19.5f);
    EXPECT_FLOAT_EQ(g_vClickMarkerPos[1], 20.5f);
    EXPECT_NEAR(g_vClickMarkerPos[2], 0.1f, 1e-3f);
    // The own character starts toward the point at once.
    EXPECT_FLOAT_EQ(g_pActors[kMySlot].m_fTargetX, 20.0f);
    EXPECT_FLOAT_EQ(g_pActors[kMySlot].m_fTargetY, 21.0f);
}

TEST_F(GameMouseTest, WithShiftAGroundClickTurnsInsteadOfWalking) {
    // Shift makes the ground click send code 143 and leaves the marker timer at 0.
    g_bShiftDown = 1;
    PickAndPress();
    EXPECT_EQ(Queued().code, 143u);
    EXPECT_EQ(g_iMoveMarkerTime, 0);
}

TEST_F(GameMouseTest, EachThingUnderTheCursorGetsItsRequest) {
    // One row per kind of target: how to place it, the Ctrl and party-battle switches, the code
    // expected and the id expected at offset 10.
    struct Case {
        const char* name;
        void (*place)(GameMouseTest&);
        int ctrl, partyBattle;
        DWORD code;  // 0: nothing is sent
        WORD target;
    };
    // Another player without Ctrl and outside a party battle sends nothing; Ctrl or a party battle
    // turns the same click into code 102, the monster's code.
    const Case cases[] = {
        {"ground item", [](GameMouseTest& t) { t.ItemUnderCursor(false, 5, 500); }, 0, 0, 103, 500},
        {"second ground item", [](GameMouseTest& t) { t.ItemUnderCursor(true, 6, 60); }, 0, 0, 104, 60},
        {"monster", [](GameMouseTest& t) { t.ActorUnderCursor(7, 700, ACTOR_KIND_MONSTER); }, 0, 0, 102, 700},
        {"NPC", [](GameMouseTest& t) { t.ActorUnderCursor(8, 800, ACTOR_KIND_NPC); }, 0, 0, 105, 800},
        {"another player", [](GameMouseTest& t) { t.ActorUnderCursor(9, 900, ACTOR_KIND_PLAYER); }, 0, 0, 0, 0},
        {"another player with Ctrl", [](GameMouseTest& t) { t.ActorUnderCursor(9, 900, ACTOR_KIND_PLAYER); }, 1,
         0, 102, 900},
        {"another player in a party battle",
         [](GameMouseTest& t) { t.ActorUnderCursor(9, 900, ACTOR_KIND_PLAYER); }, 0, 1, 102, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the world SetUp built; each later case starts from a world rebuilt
        // by Fresh.
        if (&c != cases) Fresh();
        c.place(*this);
        g_bCtrlDown = c.ctrl;
        // A party battle is modelled by setting both g_bInParty and g_byPartyMode to the same
        // value.
        g_bInParty = g_byPartyMode = (BYTE)c.partyBattle;
        PickAndPress();
        const Sent s = Queued();
        EXPECT_EQ(s.code, c.code);
        // The size check keeps U16(10) from reading past a short request.
        if (c.code != 0 && s.bytes.size() >= 12) {
            EXPECT_EQ(s.U16(10), c.target);
        }
        if (c.code == 105) {
            EXPECT_EQ(g_iTalkActorId, 800);
        }
        // Only a walk shows the sign.
        EXPECT_EQ(g_iMoveMarkerTime, 0);
    }
}

TEST_F(GameMouseTest, NoWorldClickWhileAShopOrAnNpcTalkIsOpenOrTheOwnCharacterCannotMove) {
    // Each of these windows alone blocks the world click; it is closed again so the next one is
    // tested on its own.
    for (int id : {CnltBuyMenu, CnltSellMenu, CnltEventMessage, CnltEventSelect, CnltAskGuildName}) {
        SCOPED_TRACE(id);
        OpenWindow(id);
        PickAndPress();
        EXPECT_EQ(g_iSendQueueLen, 0);
        CloseWindow(id);
    }
    // For these motions the ground target is set by hand instead of picked: no cursor target kind
    // and the ground cursor on.
    for (BYTE motion : {4, 5, 6}) {
        SCOPED_TRACE(motion);
        g_pActors[kMySlot].m_byMotion = motion;
        g_iSendQueueLen = 0;
        g_iCursorTargetKind = CURSOR_TARGET_NONE;
        g_bGroundCursor = 1;
        GameLButtonDown();
        EXPECT_EQ(g_iSendQueueLen, 0);
    }
    // A sitting character (motion 7) still walks.
    g_pActors[kMySlot].m_byMotion = 7;
    PickAndPress();
    EXPECT_EQ(Queued().code, 101u);
}

TEST_F(GameMouseTest, APressOverAWindowGoesToThatWindowNotToTheWorld) {
    OpenWindow(CnltState);
    OpenWindow(CnltSkill);
    g_iMoveMarkerTime = 300;
    g_wFollowActorSlot = 12;
    // The pick runs while the cursor is still over the world, so a ground point exists; only the
    // window set afterwards keeps the press from walking.
    PickUnderCursor();
    g_iMouseOverWindow = CnltState;
    g_iSendQueueLen = 0;
    GameLButtonDown();
    EXPECT_EQ(g_iSendQueueLen, 0);
    EXPECT_EQ(g_iClickedWindow, CnltState);
    EXPECT_EQ(g_aWindowOrder[g_iOpenWindowCount - 1].m_iWindowId, CnltState) << "raised to the top";
    EXPECT_EQ(g_iMoveMarkerTime, 0) << "any press puts the sign out";
    EXPECT_EQ(g_wFollowActorSlot, 12) << "only a world click ends following";

    // The same press over the world clears the follow slot that the window press kept.
    g_iMouseOverWindow = 0;
    GameLButtonDown();
    EXPECT_EQ(g_wFollowActorSlot, 0);
}

TEST_F(GameMouseTest, TheTopBarButtonsAnswerOverAnyWindow) {
    // The bar answers at y 10 with the cursor over CnltMain: x 190 toggles the status panel and x
    // 50 the menu.
    g_iMouseOverWindow = CnltMain;
    g_iMouseX = 190;
    g_iMouseY = 10;
    GameLButtonDown();
    EXPECT_EQ(g_bStatusPanelShown, 0);
    g_iMouseX = 50;
    GameLButtonDown();
    EXPECT_EQ(g_bMenuShown, 0);
    // The event button is there only while the menu is shown.
    g_iMouseX = 230;
    GameLButtonDown();
    EXPECT_EQ(g_iSendQueueLen, 0);
    g_bMenuShown = 1;
    GameLButtonDown();
    const Sent s = Queued();
    EXPECT_EQ(s.code, 105u);
    EXPECT_EQ(g_iTalkActorId, TALK_ID_MENU);
    ASSERT_EQ(s.bytes.size(), 12u);
    EXPECT_EQ(s.U16(10), TALK_ID_MENU);
}

TEST_F(GameMouseTest, AWaitingSkillIsUsedOnATargetItMayTakeAndWaitsOtherwise) {
    // kind is the word the skill request carries at offset 10: 3 for a monster, 4 for a player, 6
    // for self, 8 for ground; 0 marks a case where the skill keeps waiting.
    struct Case {
        const char* name;
        WORD flags;
        void (*place)(GameMouseTest&);
        int partyBattle;
        int kind;  // 0: nothing is sent and the skill still waits
        WORD target;
    };
    const Case cases[] = {
        {"monster", SKILL_TARGET_MONSTER, [](GameMouseTest& t) { t.ActorUnderCursor(7, 700, ACTOR_KIND_MONSTER); },
         0, 3, 700},
        {"player", SKILL_TARGET_PLAYER, [](GameMouseTest& t) { t.ActorUnderCursor(9, 900, ACTOR_KIND_PLAYER); },
         0, 4, 900},
        {"player with a monster skill in a party battle", SKILL_TARGET_MONSTER,
         [](GameMouseTest& t) { t.ActorUnderCursor(9, 900, ACTOR_KIND_PLAYER); }, 1, 4, 900},
        {"self", SKILL_TARGET_SELF, [](GameMouseTest& t) { t.ActorUnderCursor(kMySlot, kMyId, ACTOR_KIND_PLAYER); },
         0, 6, kMyId},
        {"ground", SKILL_TARGET_GROUND, [](GameMouseTest&) {}, 0, 8, SKILL_TARGET_GROUND_ID},
        {"empty ground for a monster skill", SKILL_TARGET_MONSTER, [](GameMouseTest&) {}, 0, 0, 0},
        {"player with a monster skill outside a party battle", SKILL_TARGET_MONSTER,
         [](GameMouseTest& t) { t.ActorUnderCursor(9, 900, ACTOR_KIND_PLAYER); }, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each later case is rebuilt; the press then picks again with the skill's flags, so no
        // PickAndPress is used.
        if (&c != cases) Fresh();
        c.place(*this);
        g_bInParty = g_byPartyMode = (BYTE)c.partyBattle;
        // Called after the target is placed and the party switches are set, so the press sees the
        // final world.
        WaitForTarget(c.flags);
        g_iSendQueueLen = 0;
        // The press picks again itself, with the skill's flags.
        GameLButtonDown();
        const Sent s = Queued();
        if (c.kind == 0) {
            EXPECT_EQ(g_iSendQueueLen, 0);
            EXPECT_EQ(g_iTargetingMode, 1);
        } else {
            // A used skill is a 20-byte code 113 request: kind, level, skill number, target id,
            // then the ground point, which is 20, 21 only for the ground kind and 0, 0 otherwise.
            ASSERT_EQ(s.code, 113u);
            ASSERT_EQ(s.bytes.size(), 20u);
            EXPECT_EQ(s.U16(10), c.kind);
            EXPECT_EQ(s.bytes[12], 4) << "the level";
            EXPECT_EQ(s.bytes[13], kSkillNumber);
            EXPECT_EQ(s.U16(14), c.target);
            EXPECT_EQ(s.U16(16), c.kind == 8 ? 20 : 0);
            EXPECT_EQ(s.U16(18), c.kind == 8 ? 21 : 0);
            EXPECT_EQ(g_iTargetingMode, 0);
        }
        EXPECT_EQ(g_iMoveMarkerTime, 0) << "a target click is no walk";
    }
}

TEST_F(GameMouseTest, TheReleaseEndsHoldAndDragButNotWhileASkillWaits) {
    // Hold, repeat and drag state is set up, with a skill waiting, before the first release.
    g_iLButtonHeldFrames = 5;
    g_iRepeatCount = 3;
    g_bDragIcon = 1;
    g_aWindowState[CnltSkill].m_bThumbDrag = 1;
    WaitForTarget(SKILL_TARGET_MONSTER);
    g_iClickedWindow = CnltSkill;
    // While the skill waits the release only clears the clicked window; hold frames and the icon
    // drag survive.
    GameLButtonUp();
    EXPECT_EQ(g_iClickedWindow, -1);
    EXPECT_EQ(g_bDragIcon, 1);
    EXPECT_EQ(g_iLButtonHeldFrames, 5);

    // With targeting mode 0 the same release clears the icon drag, the hold frames, the repeat
    // count and the skill window's thumb drag.
    g_iTargetingMode = 0;
    GameLButtonUp();
    EXPECT_EQ(g_bDragIcon, 0);
    EXPECT_EQ(g_iLButtonHeldFrames, 0);
    EXPECT_EQ(g_iRepeatCount, 0);
    EXPECT_EQ(g_aWindowState[CnltSkill].m_bThumbDrag, 0);
}

TEST_F(GameMouseTest, ADoubleClickReachesOnlyAWindow) {
    // The floor is picked first, so the double click has a ground point it could have walked to,
    // yet it sends nothing.
    PickUnderCursor();
    g_iSendQueueLen = 0;
    GameLButtonDblClk();
    EXPECT_EQ(g_iSendQueueLen, 0);
    EXPECT_EQ(g_iMoveMarkerTime, 0);

    // A waiting skill's double click picks again and forgets the ground point.
    WaitForTarget(SKILL_TARGET_GROUND);
    // The ground skill is waiting; the double click leaves no ground cursor and queues nothing.
    GameLButtonDblClk();
    EXPECT_EQ(g_bGroundCursor, 0);
    EXPECT_EQ(g_iSendQueueLen, 0);
}

}  // namespace
