// The walk over a block of in-game messages: order and result, cut and unknown messages, the
// state rule, the rule that a failed check applies nothing of its message, and the control
// codes of the link.
#include <gtest/gtest.h>

#include <set>

#include "platform/win32/Timer.h"
#include "tests/net/GameMessageFixture.h"

namespace {

using gamemsgtest::Block;
using gamemsgtest::GameMessageTest;

using GameMessageInTest = GameMessageTest;

TEST_F(GameMessageInTest, AppliesEveryMessageInOrderAndConsumesTheBlock) {
    g_iNetIdleFrames = 10;
    Block b;
    b.Chat(3, "first").Code(51).Code(0).Chat(4, "second").Code(300).Code(301);
    EXPECT_EQ(b.Apply(), b.size());
    ASSERT_EQ(chat.calls.size(), 2u);
    EXPECT_EQ(chat.calls[0].text, "first");
    EXPECT_EQ(chat.calls[0].kind, 3);
    EXPECT_EQ(chat.calls[1].text, "second");
    EXPECT_EQ(chat.calls[1].kind, 4);
    EXPECT_EQ(g_iNetIdleFrames, 301);  // the keep-alive nudge between them ran too
}

TEST_F(GameMessageInTest, EmptyBlockStops) {
    Block b;
    EXPECT_EQ(GameMessageIn(b.data(), 0), 0u);
}

TEST_F(GameMessageInTest, CutMessageKeepsTheEarlierOnesAndStops) {
    struct Case {
        const char* what;
        size_t cut;
    };
    // The last chat (31 bytes with its code) short by one text byte, part of its header, all of
    // its header, half its code.
    for (const Case& c : {Case{"text", 1}, Case{"header", 10}, Case{"no header", 27}, Case{"code", 29}}) {
        SCOPED_TRACE(c.what);
        chat.calls.clear();
        Block b;
        b.Chat(3, "kept").Chat(3, "cut").Cut(c.cut);
        EXPECT_EQ(b.Apply(), 0u);
        ASSERT_EQ(chat.calls.size(), 1u);
        EXPECT_EQ(chat.calls[0].text, "kept");
    }
}

TEST_F(GameMessageInTest, UnknownCodeConsumesTheRestUnread) {
    // Above the table and without a handler.
    for (DWORD code : {347u, 216u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(code);
        chat.calls.clear();
        Block b;
        b.Code(code).Chat(3, "never");
        EXPECT_EQ(b.Apply(), b.size());
        EXPECT_TRUE(chat.calls.empty());
    }
    // After applied messages the rest still goes unread, and the result is the whole block.
    Block b;
    b.Chat(3, "seen").Code(216).U16(1234).Chat(3, "never");
    EXPECT_EQ(b.Apply(), b.size());
    ASSERT_EQ(chat.calls.size(), 1u);
    EXPECT_EQ(chat.calls[0].text, "seen");
}

TEST_F(GameMessageInTest, PlayMessageDuringLoadingDropsTheRestOfTheBlock) {
    Actor& a = Place(5, 40, 10.0f, 10.0f);
    g_iGamePhase = PHASE_LOADING;
    g_iGameState = STATE_MAP_CHANGE;
    Block b;
    b.Chat(3, "before").Code(221).U32(1).U16(40).U16(10).U16(30).U16(10).Chat(3, "after");
    EXPECT_EQ(b.Apply(), 0u);
    ASSERT_EQ(chat.calls.size(), 1u);
    EXPECT_EQ(chat.calls[0].text, "before");
    EXPECT_EQ(a.m_fTargetX, 10.0f);
    EXPECT_EQ(a.m_fMoveTime2, 0.0f);
}

TEST_F(GameMessageInTest, ListThatDoesNotFitAppliesNoneOfItsEntries) {
    Actor& a = Place(5, 40, 10.0f, 10.0f);
    Actor& c = Place(6, 41, 10.0f, 10.0f);
    // Three entries announced, two present: not even the first two move.
    Block b;
    b.Code(221).U32(3).U16(40).U16(10).U16(30).U16(10).U16(41).U16(10).U16(30).U16(10);
    EXPECT_EQ(b.Apply(), 0u);
    EXPECT_EQ(a.m_fTargetX, 10.0f);
    EXPECT_EQ(c.m_fTargetX, 10.0f);
    // A count so large that its size wraps in 32 bits is refused as well.
    Block huge;
    huge.Code(221).U32(0x20000001u).U16(40).U16(10).U16(30).U16(10);
    EXPECT_EQ(huge.Apply(), 0u);
    EXPECT_EQ(a.m_fTargetX, 10.0f);
}

TEST_F(GameMessageInTest, KeepAliveDueDependsOnStateAndIdleCount) {
    struct Case {
        int state;
        int idle;
        BOOL pending;
        int idleAfter;
        BOOL pendingAfter;
    };
    const Case cases[] = {
        {STATE_PLAY, 500, 1, 500, 1},  // already due: left alone
        {STATE_PLAY, 10, 0, 301, 0},   // made due at once
        {STATE_PLAY, 300, 0, 301, 0},
        {STATE_PLAY, 301, 0, 301, 0},
        {STATE_WORLD_ENTRY, 10, 1, 301, 1},
        {STATE_MAP_CHANGE, 0, 0, 301, 0},
        {STATE_MAP_CHANGE_LOAD, 500, 1, 0, 0},  // loading: the count starts again
        {STATE_WORLD_ENTRY_LOAD, 200, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        g_iGameState = c.state;
        g_iNetIdleFrames = c.idle;
        g_bPingPending = c.pending;
        Block b;
        b.Code(0);
        EXPECT_EQ(b.Apply(), 4u);
        EXPECT_EQ(g_iNetIdleFrames, c.idleAfter);
        EXPECT_EQ(g_bPingPending, c.pendingAfter);
    }
}

TEST_F(GameMessageInTest, PongsClearTheKeepAliveCounters) {
    for (DWORD code : {1u, 201u}) {
        SCOPED_TRACE(code);
        g_iNetIdleFrames = 400;
        g_bPingPending = 1;
        Block b;
        b.Code(code);
        EXPECT_EQ(b.Apply(), 4u);
        EXPECT_EQ(g_iNetIdleFrames, 0);
        EXPECT_EQ(g_bPingPending, 0);
    }
    EXPECT_EQ(g_iSendQueueLen, 0);
}

TEST_F(GameMessageInTest, PingQueuesTheFourByteAnswer) {
    g_iNetIdleFrames = 400;
    g_bPingPending = 1;
    g_iGameState = STATE_WORLD_ENTRY;  // any state
    Block b;
    b.Code(200).Code(200);
    EXPECT_EQ(b.Apply(), 8u);
    ASSERT_EQ(g_iSendQueueLen, 8);  // one answer per ping, exactly 4 bytes each
    const BYTE answer[8] = {1, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(memcmp(queue.data(), answer, 8), 0);
    EXPECT_EQ(g_iNetIdleFrames, 0);
    EXPECT_EQ(g_bPingPending, 0);
}

TEST_F(GameMessageInTest, TimeStampTakesTheClock) {
    g_dwServerTimeStamp = 0;
    g_iGameState = STATE_CHAR_SELECT;  // any state
    const DWORD before = timeGetTime();
    Block b;
    b.Code(202);
    EXPECT_EQ(b.Apply(), 4u);
    EXPECT_GE(g_dwServerTimeStamp, before);
    EXPECT_LE(g_dwServerTimeStamp, timeGetTime());
}

TEST_F(GameMessageInTest, EveryHandledCodeHasItsHandlerAndNoOtherCodeHasOne) {
    // The server's 100 handled codes; every other code up to 346, and everything past it, takes
    // the unknown-code path.
    const std::set<DWORD> handled = {
        0, 1, 51, 200, 201, 202, 210, 211, 212, 213, 214, 215, 220, 221, 222, 223,
        224, 225, 230, 231, 232, 233, 234, 235, 237, 238, 239, 240, 241, 242, 243, 244,
        248, 249, 250, 251, 253, 254, 255, 256, 257, 258, 259, 260, 265, 266, 267, 268,
        270, 271, 272, 273, 274, 275, 280, 281, 282, 284, 285, 286, 287, 288, 290, 291,
        292, 293, 300, 301, 302, 303, 304, 305, 310, 311, 312, 313, 314, 315, 316, 317,
        320, 321, 322, 323, 324, 325, 330, 331, 332, 335, 336, 337, 338, 339, 340, 341,
        342, 343, 345, 346,
    };
    ASSERT_EQ(handled.size(), 100u);
    for (DWORD code = 0; code <= 400; ++code) {
        EXPECT_EQ(FindGameMsgHandler(code) != nullptr, handled.count(code) == 1) << code;
    }
    EXPECT_EQ(FindGameMsgHandler(100000u), nullptr);
    EXPECT_EQ(FindGameMsgHandler(1), FindGameMsgHandler(201));
    EXPECT_EQ(FindGameMsgHandler(51), FindGameMsgHandler(300));
}

}  // namespace
