// The movement, chat and map messages: moves and their velocities, stops, placements and the
// camera glide, the map change handing the own actor over, the day phase, chat and monster
// speech, and every bound they check on the wire's numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/Colour.h"
#include "platform/win32/Timer.h"
#include "tests/net/GameMessageFixture.h"
#include "tests/world/FloorFixture.h"
#include "world/DataTables.h"

namespace {

using gamemsgtest::Block;
using gamemsgtest::GameMessageTest;

using MoveMessagesTest = GameMessageTest;

// One entry of 221: id, duration, target.
Block& Move(Block& b, WORD id, WORD duration, WORD x, WORD y) { return b.U16(id).U16(duration).U16(x).U16(y); }
// One entry of 222: id, target, facing x 100, mode.
Block& Move2(Block& b, WORD id, WORD x, WORD y, WORD facing, DWORD mode) {
    return b.U16(id).U16(x).U16(y).U16(facing).U32(mode);
}

TEST_F(MoveMessagesTest, MoveListSetsTargetClockAndVelocity) {
    Actor& a = Place(5, 40, 100.0f, 50.0f);
    Actor& still = Place(6, 41, 100.0f, 50.0f);
    const float before = (float)timeGetTime();
    Block b;
    b.Code(221).U32(2);
    Move(b, 40, 10, 120, 50);  // 20 units east in one second
    Move(b, 41, 0, 130, 70);   // no duration: stays
    ASSERT_EQ(b.Apply(), b.size());

    EXPECT_FLOAT_EQ(a.m_fVelX, 2.0f);
    EXPECT_FLOAT_EQ(a.m_fVelY, 0.0f);
    EXPECT_EQ(a.m_fMoveTime2, 10.0f);
    EXPECT_EQ(a.m_fTargetX, 120.0f);
    EXPECT_EQ(a.m_fTargetY, 50.0f);
    EXPECT_EQ(a.m_bGroundDirty, 1);
    EXPECT_GE(a.m_fMoveStart, before);
    EXPECT_LE(a.m_fMoveStart, (float)timeGetTime());
    EXPECT_EQ(a.m_fMoveLast, a.m_fMoveStart);
    EXPECT_EQ(a.m_fX, 100.0f);  // the world update moves it, not the message

    EXPECT_EQ(still.m_fVelX, 0.0f);
    EXPECT_EQ(still.m_fVelY, 0.0f);
    EXPECT_EQ(still.m_fMoveTime2, 0.0f);
    EXPECT_EQ(still.m_fTargetX, 130.0f);
    EXPECT_GE(still.m_fMoveStart, before);
}

TEST_F(MoveMessagesTest, UnknownIdsSkipOnlyTheirEntry) {
    Actor& a = Place(5, 40, 0.0f, 0.0f);
    Actor& leaving = Place(7, 42, 0.0f, 0.0f);
    leaving.m_bActive = 0;
    Block b;
    b.Code(221).U32(5);
    Move(b, 5600, 10, 50, 50);   // past the id map
    Move(b, 0xFFFF, 10, 50, 50);
    Move(b, 999, 10, 50, 50);    // no actor carries it
    Move(b, 42, 10, 50, 50);     // leaving
    Move(b, 40, 10, 30, 0);
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_FLOAT_EQ(a.m_fVelX, 3.0f);
    EXPECT_EQ(leaving.m_fMoveTime2, 0.0f);
    EXPECT_EQ(leaving.m_fTargetX, 0.0f);
}

TEST_F(MoveMessagesTest, MoveList2DurationFollowsTheDistance) {
    struct Case {
        float dx;
        float duration;
    };
    // One ground unit per 100 ms, but at least one and at most five units of time.
    for (const Case& c : {Case{0.5f, 1.0f}, Case{3.0f, 3.0f}, Case{12.0f, 5.0f}}) {
        SCOPED_TRACE(c.dx);
        Actor& a = Place(5, 40, 100.0f - c.dx, 200.0f);
        a.m_fFacing = 9.0f;
        Block b;
        b.Code(222).U32(1);
        Move2(b, 40, 100, 200, 157, 1);
        ASSERT_EQ(b.Apply(), b.size());
        EXPECT_FLOAT_EQ(a.m_fMoveTime2, c.duration);
        EXPECT_FLOAT_EQ(a.m_fVelX, c.dx / c.duration);
        EXPECT_FLOAT_EQ(a.m_fVelY, 0.0f);
        EXPECT_EQ(a.m_fTargetX, 100.0f);
        EXPECT_FLOAT_EQ(a.m_fFacing, 1.57f);
        EXPECT_EQ(a.m_bGroundDirty, 1);
        EXPECT_GT(a.m_fMoveStart, 0.0f);
    }
}

TEST_F(MoveMessagesTest, MoveList2StopsAnActorNearlyThereOrToldToStop) {
    // Mode 1 with the target 0.05 away: it stops where it stands, facing unchanged.
    Actor& near = Place(5, 40, 99.95f, 200.0f);
    near.m_fFacing = 2.0f;
    near.m_fMoveTime2 = 4.0f;
    near.m_fVelX = 1.0f;
    // Any other mode: it stops and turns to the facing given.
    Actor& told = Place(6, 41, 10.0f, 20.0f);
    told.m_fMoveTime2 = 3.0f;
    told.m_fVelX = told.m_fVelY = 1.0f;
    told.m_fTargetX = told.m_fTargetY = 40.0f;
    Block b;
    b.Code(222).U32(2);
    Move2(b, 40, 100, 200, 300, 1);
    Move2(b, 41, 90, 90, 314, 0);
    ASSERT_EQ(b.Apply(), b.size());

    EXPECT_EQ(near.m_fMoveTime2, 0.0f);
    EXPECT_EQ(near.m_fTargetX, near.m_fX);
    EXPECT_EQ(near.m_fVelX, 0.0f);
    EXPECT_EQ(near.m_fFacing, 2.0f);

    EXPECT_EQ(told.m_fMoveTime2, 0.0f);
    EXPECT_EQ(told.m_fTargetX, 10.0f);
    EXPECT_EQ(told.m_fTargetY, 20.0f);
    EXPECT_EQ(told.m_fVelX, 0.0f);
    EXPECT_EQ(told.m_fVelY, 0.0f);
    EXPECT_FLOAT_EQ(told.m_fFacing, 3.14f);
}

TEST_F(MoveMessagesTest, PlacementOfTheOwnActorStartsTheCameraGlide) {
    Actor& own = PlaceOwn(3, 30, 10.0f, 10.0f);
    own.m_fMoveTime2 = 5.0f;
    own.m_fVelX = 1.0f;
    Block b;
    b.Code(223).U16(30).U16(250).U16(260).U8(157).U8(1);
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(own.m_fX, 250.0f);
    EXPECT_EQ(own.m_fY, 260.0f);
    EXPECT_EQ(own.m_fTargetX, 250.0f);
    EXPECT_EQ(own.m_fTargetY, 260.0f);
    EXPECT_FLOAT_EQ(own.m_fFacing, 1.57f);
    EXPECT_EQ(own.m_fVelX, 0.0f);
    EXPECT_EQ(own.m_fMoveTime2, 0.0f);
    EXPECT_EQ(own.m_bGroundDirty, 1);
    EXPECT_EQ(g_vCameraTarget.x, 250.0f);
    EXPECT_EQ(g_vCameraTarget.y, 260.0f);
    EXPECT_EQ(g_vCameraTarget.z, own.m_fZ);
    EXPECT_EQ(g_vCameraGlide.z, 3.0f);
    EXPECT_EQ(g_bCameraTransition, 1);

    // A glide already under way keeps its height speed.
    g_vCameraGlide.z = 0.5f;
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(g_vCameraGlide.z, 0.5f);
}

TEST_F(MoveMessagesTest, PlacementPutsTheOwnActorOnTheFloor) {
    CTerrain terrain(nullptr);
    floorfixture::BuildFloors(terrain, {floorfixture::FlatRect(200, 200, 300, 300, 12.0f)});
    CTerrain* saved = g_pTerrain;
    g_pTerrain = &terrain;
    Actor& own = PlaceOwn(3, 30, 10.0f, 10.0f);
    own.m_dwShade = 0x1234;
    Actor& other = Place(4, 31, 0.0f, 0.0f);
    Block b;
    b.Code(223).U16(30).U16(250).U16(260).U8(0).U8(1).Code(223).U16(31).U16(240).U16(240).U8(0).U8(1);
    EXPECT_EQ(b.Apply(), b.size());
    g_pTerrain = saved;
    EXPECT_NEAR(own.m_fZ, 12.05f, 1e-3f);
    EXPECT_EQ(own.m_dwShade, 0u);  // no light map: unlit
    EXPECT_EQ(g_vCameraTarget.z, own.m_fZ);
    EXPECT_EQ(other.m_fZ, 5.0f);  // another actor's ground is taken by the world update
}

TEST_F(MoveMessagesTest, PlacementOfAnotherActorLeavesTheCamera) {
    PlaceOwn(3, 30, 10.0f, 10.0f);
    Actor& other = Place(4, 31, 0.0f, 0.0f);
    Block b;
    b.Code(223).U16(31).U16(250).U16(260).U8(0).U8(1);
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(other.m_fX, 250.0f);
    EXPECT_EQ(g_bCameraTransition, 0);
    EXPECT_EQ(g_vCameraTarget.x, 0.0f);

    // With no own actor (its slot the none mark) nothing is taken for it either.
    g_wMyActor = NO_ACTOR;
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(g_bCameraTransition, 0);
}

TEST_F(MoveMessagesTest, PositionWalkGoesTenUnitsPer100msFacingAway) {
    // Toward -y: the angle of the way is 3 pi / 2; plus pi it folds back to pi / 2.
    Actor& a = Place(5, 40, 100.0f, 100.0f);
    a.m_fMoveTime2 = 0.0f;
    Block b;
    b.Code(223).U16(40).U16(100).U16(60).U8(99).U8(2);
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_FLOAT_EQ(a.m_fMoveTime, 4.0f);
    EXPECT_FLOAT_EQ(a.m_fVelX, 0.0f);
    EXPECT_FLOAT_EQ(a.m_fVelY, -10.0f);
    EXPECT_EQ(a.m_fTargetY, 60.0f);
    EXPECT_EQ(a.m_fY, 100.0f);
    EXPECT_NEAR(a.m_fFacing, Angle2D(0.0f, -40.0f) + 3.14159f - 6.28319f, 1e-5f);
    EXPECT_NEAR(a.m_fFacing, 1.5708f, 1e-3f);
    EXPECT_EQ(a.m_bGroundDirty, 1);

    // Toward +x: 0 plus pi stays pi; a diagonal keeps ten units per 100 ms.
    Actor& c = Place(6, 41, 0.0f, 0.0f);
    Block d;
    d.Code(223).U16(41).U16(30).U16(40).U8(0).U8(2);
    ASSERT_EQ(d.Apply(), d.size());
    EXPECT_FLOAT_EQ(c.m_fMoveTime, 5.0f);
    EXPECT_FLOAT_EQ(c.m_fVelX, 6.0f);
    EXPECT_FLOAT_EQ(c.m_fVelY, 8.0f);
    EXPECT_NEAR(c.m_fFacing, Angle2D(30.0f, 40.0f) + 3.14159f, 1e-5f);
}

TEST_F(MoveMessagesTest, PositionWalkOfNoLengthAndOtherModesChangeNothing) {
    Actor& a = Place(5, 40, 100.0f, 60.0f);
    a.m_fFacing = 1.0f;
    const Actor before = a;
    for (BYTE mode : {2, 0, 3, 255}) {
        SCOPED_TRACE(mode);
        Block b;
        b.Code(223).U16(40).U16(100).U16(60).U8(50).U8(mode);
        ASSERT_EQ(b.Apply(), b.size());
        EXPECT_EQ(memcmp(&a, &before, sizeof a), 0);
        EXPECT_FALSE(std::isnan(a.m_fVelX));
    }
    // An unknown actor: the message is passed over and the walk goes on.
    Block b;
    b.Code(223).U16(41).U16(1).U16(1).U8(0).U8(1).Chat(3, "next");
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(chat.calls.size(), 1u);
}

TEST_F(MoveMessagesTest, PlayMessagesAreRefusedOutsidePlay) {
    Actor& a = Place(5, 40, 0.0f, 0.0f);
    const Actor before = a;
    g_aszMonsterChat[3][0] = 'x';
    std::vector<Block> blocks(4);
    blocks[0].Code(221).U32(1).U16(40).U16(10).U16(30).U16(10);
    blocks[1].Code(222).U32(1).U16(40).U16(30).U16(10).U16(0).U32(1);
    blocks[2].Code(223).U16(40).U16(30).U16(10).U8(0).U8(1);
    blocks[3].Code(260).U16(40).U16(3);
    for (int state : {STATE_WORLD_ENTRY, STATE_MAP_CHANGE_LOAD, STATE_MAP_CHANGE, STATE_CHAR_SELECT}) {
        g_iGameState = state;
        for (const Block& b : blocks) EXPECT_EQ(b.Apply(), 0u) << state;
    }
    EXPECT_EQ(memcmp(&a, &before, sizeof a), 0);
    EXPECT_TRUE(chat.calls.empty());
    g_aszMonsterChat[3][0] = '\0';
}

// What the map change's last-frame drawer saw when it was called.
int s_iDrawCalls;
int s_iMapWhenDrawn;
int s_iBgmWhenDrawn;
void RecordLastFrame() {
    ++s_iDrawCalls;
    s_iMapWhenDrawn = g_iMapNo;
    s_iBgmWhenDrawn = g_iCurrentBgm;
}

class MapChangeTest : public GameMessageTest {
protected:
    void SetUp() override {
        GameMessageTest::SetUp();
        s_iDrawCalls = 0;
        s_iMapWhenDrawn = -1;
        s_iBgmWhenDrawn = 99;
        SetLastFrameDrawer(RecordLastFrame);
        memset(&g_SavedOwnActor, 0, sizeof g_SavedOwnActor);
        g_wSavedMyServerId = 0xFFFF;
        g_fLoadProgress = 100.0f;
        g_fLoadProgressTarget = 100.0f;
        for (int& part : g_aiWorldEntryPart) part = 3;
        g_dwTickTime = 777777;
        g_dwLastSendFlush = 1;
        g_iMapNo = 1;
    }
    static Block MapChange(DWORD map) {
        Block b;
        b.Code(224).U32(map);
        return b;
    }
};

TEST_F(MapChangeTest, HandsTheOwnActorOverAndStartsTheLoading) {
    Actor& own = PlaceOwn(3, 30, 12.0f, 34.0f);
    own.m_bDead = 1;
    own.m_wHp = 77;
    const DWORD before = timeGetTime();
    Block b = MapChange(80);
    ASSERT_EQ(b.Apply(), b.size());

    EXPECT_EQ(s_iDrawCalls, 1);
    EXPECT_EQ(s_iMapWhenDrawn, 1);   // the last frame shows the old map
    EXPECT_EQ(s_iBgmWhenDrawn, -1);  // after the music stopped
    EXPECT_EQ(g_iCurrentBgm, -1);
    EXPECT_EQ(g_iMapNo, 80);

    EXPECT_EQ(own.m_bDead, 0);
    EXPECT_EQ(memcmp(&g_SavedOwnActor, &own, sizeof own), 0);
    EXPECT_EQ(g_SavedOwnActor.m_wHp, 77);
    EXPECT_EQ(g_wSavedMyServerId, 30);
    EXPECT_EQ(g_wMyServerId, 0xFFFF);
    EXPECT_EQ(g_wMyActor, NO_ACTOR);
    EXPECT_GE(g_dwServerTimeStamp, before);
    EXPECT_LE(g_dwServerTimeStamp, timeGetTime());

    EXPECT_EQ(g_fLoadProgress, 0.0f);
    EXPECT_EQ(g_fLoadProgressTarget, 0.0f);
    for (int part : g_aiWorldEntryPart) EXPECT_EQ(part, 0);
    EXPECT_EQ(g_iGamePhase, PHASE_LOADING);
    EXPECT_EQ(g_iGameState, STATE_MAP_CHANGE_LOAD);
    EXPECT_EQ(g_dwLastSendFlush, 777777u);
}

TEST_F(MapChangeTest, WithoutAnOwnActorTheSavedRecordStaysCleared) {
    g_SavedOwnActor.m_wHp = 5;  // left from an earlier change
    g_wMyActor = NO_ACTOR;
    g_wMyServerId = 0xFFFF;
    Block b = MapChange(2);
    ASSERT_EQ(b.Apply(), b.size());
    const Actor cleared{};
    EXPECT_EQ(memcmp(&g_SavedOwnActor, &cleared, sizeof cleared), 0);
    EXPECT_EQ(g_wSavedMyServerId, 0xFFFF);
    EXPECT_EQ(g_iMapNo, 2);
    EXPECT_EQ(g_iGameState, STATE_MAP_CHANGE_LOAD);
}

TEST_F(MapChangeTest, MapOutsideTheTableOrShortPayloadChangesNothing) {
    Actor& own = PlaceOwn(3, 30, 12.0f, 34.0f);
    Block outside = MapChange(81);
    Block far = MapChange(0xFFFFFFFFu);
    Block cut = MapChange(5);
    cut.Cut(1);
    for (const Block* b : {&outside, &far, &cut}) {
        EXPECT_EQ(b->Apply(), 0u);
        EXPECT_EQ(g_iMapNo, 1);
        EXPECT_EQ(g_iGameState, STATE_PLAY);
        EXPECT_EQ(g_wMyActor, 3);
        EXPECT_EQ(g_wMyServerId, 30);
        EXPECT_EQ(g_iCurrentBgm, 2);
        EXPECT_EQ(s_iDrawCalls, 0);
        EXPECT_EQ(g_wSavedMyServerId, 0xFFFF);
        EXPECT_EQ(g_aiWorldEntryPart[0], 3);
    }
    EXPECT_EQ(own.m_wServerId, 30);
    Block first = MapChange(0);
    EXPECT_EQ(first.Apply(), first.size());
    EXPECT_EQ(g_iMapNo, 0);
}

TEST_F(MapChangeTest, IsTakenInEveryStateAndASecondOneKeepsNoOwnActor) {
    // Twice in a row: the second change finds no own actor, keeps a cleared record and no id,
    // so the re-entry that follows fails its id check.
    Actor& own = PlaceOwn(3, 30, 12.0f, 34.0f);
    own.m_wHp = 77;
    Block b = MapChange(4);
    ASSERT_EQ(b.Apply(), b.size());
    ASSERT_EQ(g_iGameState, STATE_MAP_CHANGE_LOAD);
    ASSERT_EQ(g_SavedOwnActor.m_wHp, 77);
    Block second = MapChange(5);
    EXPECT_EQ(second.Apply(), second.size());
    EXPECT_EQ(s_iDrawCalls, 2);
    EXPECT_EQ(g_iMapNo, 5);
    const Actor cleared{};
    EXPECT_EQ(memcmp(&g_SavedOwnActor, &cleared, sizeof cleared), 0);
    EXPECT_EQ(g_wSavedMyServerId, 0xFFFF);
    EXPECT_EQ(g_iGameState, STATE_MAP_CHANGE_LOAD);

    // Every other state the game link is read in: the change runs all its steps.
    for (int state : {STATE_WORLD_ENTRY_LOAD, STATE_WORLD_ENTRY, STATE_MAP_CHANGE, STATE_CHAR_SELECT}) {
        SCOPED_TRACE(state);
        g_iGamePhase = PHASE_CHARACTERS;
        g_iGameState = state;
        g_iMapNo = 1;
        for (int& part : g_aiWorldEntryPart) part = 2;
        g_fLoadProgress = 50.0f;
        EXPECT_EQ(MapChange(6).Apply(), 4u + 4u);
        EXPECT_EQ(g_iMapNo, 6);
        EXPECT_EQ(g_iGamePhase, PHASE_LOADING);
        EXPECT_EQ(g_iGameState, STATE_MAP_CHANGE_LOAD);
        EXPECT_EQ(g_fLoadProgress, 0.0f);
        for (int part : g_aiWorldEntryPart) EXPECT_EQ(part, 0);
        EXPECT_EQ(g_wMyActor, NO_ACTOR);
        EXPECT_EQ(g_wMyServerId, 0xFFFF);
    }
    EXPECT_EQ(s_iDrawCalls, 6);
}

TEST_F(MapChangeTest, AnOwnSlotWithoutAnActorHandsNothingOver) {
    // The own slot names a record that is no longer in use (freed, or filled with something
    // else): nothing of it is kept for the re-entry.
    Actor& gone = g_pActors[4];
    memset(&gone, 0, sizeof gone);
    gone.m_wServerId = 30;
    gone.m_wHp = 55;
    gone.m_bDead = 1;
    g_wMyActor = 4;
    g_wMyServerId = 30;
    g_SavedOwnActor.m_wHp = 9;  // left from an earlier change
    Block b = MapChange(3);
    ASSERT_EQ(b.Apply(), b.size());
    const Actor cleared{};
    EXPECT_EQ(memcmp(&g_SavedOwnActor, &cleared, sizeof cleared), 0);
    EXPECT_EQ(gone.m_bDead, 1);  // not the own actor: left as it is
    EXPECT_EQ(g_wMyActor, NO_ACTOR);
    // A slot number past the table is no actor either.
    g_iGameState = STATE_PLAY;
    g_wMyActor = MAX_ACTORS;
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(memcmp(&g_SavedOwnActor, &cleared, sizeof cleared), 0);
}

TEST_F(MoveMessagesTest, DayPhaseRunsTheTransitionTowardTheNamedPhase) {
    struct Case {
        int current;
        DWORD message;
        int after;
    };
    const Case cases[] = {
        {1, 3, 2}, {3, 3, 3}, {1, 7, 1}, {5, 0, 1}, {3, 1, 6}, {1, 5, 4},
        {1, 1, 1}, {1, 2, 1}, {3, 6, 3}, {4, 4, 4}, {2, 0xFFFFFFFFu, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " <- " << c.message);
        g_iDayPhase = c.current;
        g_bLightingReady = 0;
        Block b;
        b.Code(225).U32(c.message);
        EXPECT_EQ(b.Apply(), b.size());
        EXPECT_EQ(g_iDayPhase, c.after);
        EXPECT_EQ(g_bLightingReady, 1);  // the lighting of the phase was set up, changed or not
    }
    // Any state, but the whole phase must be there.
    g_iGameState = STATE_MAP_CHANGE;
    g_iDayPhase = 1;
    Block b;
    g_bLightingReady = 0;
    b.Code(225).U32(3).Cut(1);
    EXPECT_EQ(b.Apply(), 0u);
    EXPECT_EQ(g_iDayPhase, 1);
    EXPECT_EQ(g_bLightingReady, 0);
}

TEST_F(MoveMessagesTest, ChatPassesKindSenderAndText) {
    g_iGameState = STATE_WORLD_ENTRY;  // chat is taken in any state
    Block b;
    b.Chat(2, "hello there", "Fernleaf", 1234).Chat(0, "");
    ASSERT_EQ(b.Apply(), b.size());
    ASSERT_EQ(chat.calls.size(), 2u);
    EXPECT_EQ(chat.calls[0].kind, 2);
    EXPECT_EQ(chat.calls[0].serverId, 1234);
    EXPECT_EQ(chat.calls[0].name, "Fernleaf");
    EXPECT_EQ(chat.calls[0].text, "hello there");
    EXPECT_EQ(chat.calls[1].text, "");  // n = 0 passes an empty text
    EXPECT_TRUE(chat.calls[1].hasName);
}

TEST_F(MoveMessagesTest, ChatNameAndTextAreReadBounded) {
    // A name filling all 16 bytes, and the longest text that fits the 512-byte buffer.
    const std::string name = "ABCDEFGHIJKLMNOP";
    const std::string text(511, 'w');
    Block b;
    b.Chat(1, text, name);
    ASSERT_EQ(b.Apply(), b.size());
    ASSERT_EQ(chat.calls.size(), 1u);
    EXPECT_EQ(chat.calls[0].name, name);
    EXPECT_EQ(chat.calls[0].text, text);
}

TEST_F(MoveMessagesTest, ChatTextPastItsBufferIsRefused) {
    Block b;
    b.Chat(1, std::string(512, 'q')).Chat(3, "after");
    EXPECT_EQ(b.Apply(), 0u);
    EXPECT_TRUE(chat.calls.empty());
    Block last;
    last.Chat(10, "kind ten");
    EXPECT_EQ(last.Apply(), last.size());
    EXPECT_EQ(chat.calls.size(), 1u);
}

TEST_F(MoveMessagesTest, ChatOfAnyKindIsPassedOnAndTheWalkGoesOn) {
    // The chat code routes kinds 0 to 10 and ignores the others; the message itself is taken
    // whatever its kind, and the message after it in the same block is applied.
    for (BYTE kind : {11, 12, 128, 255}) {
        SCOPED_TRACE(testing::Message() << "kind " << (int)kind);
        chat.calls.clear();
        Block b;
        b.Chat(kind, "odd kind", "Sender", 44).Chat(3, "after");
        ASSERT_EQ(b.Apply(), b.size());
        ASSERT_EQ(chat.calls.size(), 2u);
        EXPECT_EQ(chat.calls[0].kind, kind);
        EXPECT_EQ(chat.calls[0].text, "odd kind");
        EXPECT_EQ(chat.calls[1].kind, 3);
        EXPECT_EQ(chat.calls[1].text, "after");
    }
}

TEST_F(MoveMessagesTest, MonsterSpeechReadsItsLineBounded) {
    char saved[MONSTER_CHAT_BYTES];
    memcpy(saved, g_aszMonsterChat[MONSTER_CHAT_ROWS - 1], MONSTER_CHAT_BYTES);
    // The last line, filling its 256 bytes without a terminator.
    memset(g_aszMonsterChat[MONSTER_CHAT_ROWS - 1], 'g', MONSTER_CHAT_BYTES);
    Block b;
    b.Code(260).U16(88).U16(2499);
    EXPECT_EQ(b.Apply(), b.size());
    ASSERT_EQ(chat.calls.size(), 1u);
    EXPECT_EQ(chat.calls[0].kind, 10);
    EXPECT_EQ(chat.calls[0].serverId, 88);
    EXPECT_FALSE(chat.calls[0].hasName);
    EXPECT_EQ(chat.calls[0].text, std::string(MONSTER_CHAT_BYTES, 'g'));
    memcpy(g_aszMonsterChat[MONSTER_CHAT_ROWS - 1], saved, MONSTER_CHAT_BYTES);

    for (WORD line : {2500, 0xFFFF}) {
        Block past;
        past.Code(260).U16(88).U16(line);
        EXPECT_EQ(past.Apply(), 0u) << line;
    }
    Block cut;
    cut.Code(260).U16(88).U16(1).Cut(1);
    EXPECT_EQ(cut.Apply(), 0u);
    EXPECT_EQ(chat.calls.size(), 1u);
}

}  // namespace
