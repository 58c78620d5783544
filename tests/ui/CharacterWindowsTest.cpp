// The character windows' clicks and the skill use against a fixture world: the own character in
// play with a link, a skill list, and the request each click leaves in the send queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "net/ItemMessages.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/Requests.h"
#include "platform/d3d8/Recorder.h"
#include "platform/win32/Win32.h"
#include "tests/support/ActorFixtures.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/SampleCatalogue.h"
#include "tests/support/ScreenQuads.h"
#include "tests/ui/ShortcutFixture.h"
#include "tools/datawriters/DataWriters.h"
#include "ui/CharacterWindows.h"
#include "ui/Chat.h"
#include "ui/GameMouse.h"
#include "ui/Input.h"
#include "ui/Listeners.h"
#include "ui/UISprites.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/DataTables.h"
#include "world/MapLoad.h"
#include "world/Motion.h"
#include "world/PlayerLayers.h"
#include "world/SpriteSets.h"
#include "world/WorldUpdate.h"

namespace {

using shortcuttest::kMyId;
using shortcuttest::kMySlot;
using shortcuttest::Sent;

const int kGrid = 64;
const int kRow = 2;
const BYTE kSkillNumber = 17;

WPARAM Wheel(int delta) { return MAKEWPARAM(0, (WORD)(short)delta); }

// The own character in play (the shortcut tests' fixture) with a walk grid, empty raise costs and
// the four character windows at (100, 200).
class CharacterWindowsTest : public shortcuttest::PlayFixture {
public:
    void SetUp() override {
        shortcuttest::PlayFixture::SetUp();
        m_grid.assign(kGrid * kGrid, 1);
        g_pWalkGrid = m_grid.data();
        g_iWalkGridWidth = kGrid;
        g_iWalkGridHeight = kGrid;
        g_iGamePhase = PHASE_PLAY;
        g_pActors[kMySlot].m_byMotion = MOTION_STAND;
        memset(g_awSkillUpCost, 0, sizeof g_awSkillUpCost);
        memset(g_awStatUpCost, 0, sizeof g_awStatUpCost);
        g_nSkillList = 0;
        g_iSkillPoints = 0;
        g_bTargetingArmed = 0;
        g_wTargetingSkillSlot = 0;
        g_wTargetingSkillId = 0;
        g_byTargetSkillLevel = 0;
        g_wFollowActorSlot = 0;
        g_wSelectedActorSlot = 0;
        for (int id : {CnltState, CnltSkill, CnltSummon, CnltPlayerInfo}) {
            WindowState& w = g_aWindowState[id];
            w.m_iX = 100;
            w.m_iY = 200;
            w.m_iFirstRow = w.m_iThumbPos = w.m_iMaxFirstRow = 0;
            w.m_fRowsPerPixel = 0.0f;
            w.m_bThumbDrag = 0;
        }
    }

    void TearDown() override {
        g_pWalkGrid = nullptr;
        g_iWalkGridWidth = g_iWalkGridHeight = 0;
        g_iGamePhase = 0;
        g_bTargetingArmed = 0;
        g_wFollowActorSlot = 0;
        g_wSelectedActorSlot = 0;
        g_bGroundCursor = 0;
        g_nSkillList = 0;
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        }
        shortcuttest::PlayFixture::TearDown();
    }

    // A fresh world for the next case of a table.
    void Fresh() {
        TearDown();
        SetUp();
    }

    static void Skill(int row, BYTE number, BYTE level, WORD flags, BYTE base = 1) {
        PlayFixture::Skill(row, number, level, flags).m_byBaseLevel = base;
        if (row >= g_nSkillList) g_nSkillList = row + 1;
    }

    // The cursor at a point relative to a window's corner.
    static void At(int id, int x, int y) {
        g_iMouseX = g_aWindowState[id].m_iX + x;
        g_iMouseY = g_aWindowState[id].m_iY + y;
    }

    // The one request queued since the queue was emptied (code 0 when none); a second one fails.
    Sent Queued() const {
        const std::vector<Sent> sent = Requests();
        EXPECT_LE(sent.size(), 1u);
        return sent.empty() ? Sent{} : sent.back();
    }

    static std::string LastChatLine() {
        if (g_iChatLineCount == 0) return "";
        return g_aChatLine[(g_iChatWrite + CHAT_LINES - 1) % CHAT_LINES].m_szText;
    }

    std::vector<BYTE> m_grid;
};

// ---------------------------------------------------------------------------------------------
// UseSkill

TEST_F(CharacterWindowsTest, UseSkillRefusesWhileTheOwnCharacterCannotCast) {
    struct Case {
        BYTE motion;
        bool chatLine;
    };
    for (const Case& c : {Case{MOTION_DEATH, false}, Case{MOTION_CAST, false}, Case{MOTION_SKILL, false},
                          Case{MOTION_SIT, true}}) {
        SCOPED_TRACE(c.motion);
        Fresh();
        Skill(kRow, kSkillNumber, 3, SKILL_TARGET_NONE_NEEDED);
        g_pActors[kMySlot].m_byMotion = c.motion;
        EXPECT_EQ(UseSkill(kRow, 0), 0);
        EXPECT_EQ(Queued().code, 0u);
        EXPECT_EQ(LastChatLine(), c.chatLine ? "Line 301" : "");
        if (c.chatLine) {
            EXPECT_EQ(g_aChatLine[(g_iChatWrite + CHAT_LINES - 1) % CHAT_LINES].m_dwColour, g_adwChatColour[5]);
        }
    }
    // Without an own character nothing is used either.
    Fresh();
    Skill(kRow, kSkillNumber, 3, SKILL_TARGET_NONE_NEEDED);
    g_wMyActor = NO_ACTOR;
    EXPECT_EQ(UseSkill(kRow, 0), 0);
    EXPECT_EQ(Queued().code, 0u);
}

TEST_F(CharacterWindowsTest, UseSkillSendsASkillUsedAtOnceWithItsLevel) {
    struct Case {
        WORD flags;
        BYTE levelInEffect;
        int argument;
        BYTE sentLevel;
    };
    const Case cases[] = {
        {0x02, 5, 3, 0},          // the level is the skill's own: 0 on the wire
        {0x42, 5, 2, 2},          // a chosen level below the level in effect goes as it is
        {0x42, 5, 5, 5},
        {0x42, 5, 0, 1},          // a chosen level is at least 1
        {0x42, 5, 99, 5},         // and never above the level in effect
        {0x42, 5, -7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.flags << " " << c.argument);
        Fresh();
        Skill(kRow, kSkillNumber, c.levelInEffect, c.flags);
        // Using a skill at once also ends a skill waiting for its target.
        g_iTargetingMode = 1;
        g_bTargetingArmed = 1;
        EXPECT_EQ(UseSkill(kRow, c.argument), 1);
        const Sent s = Queued();
        ASSERT_EQ(s.code, 113u);
        ASSERT_EQ(s.bytes.size(), 20u);
        EXPECT_EQ(s.U16(8), kMyId);
        EXPECT_EQ(s.U16(10), 0);       // target kind: at once
        EXPECT_EQ(s.bytes[12], c.sentLevel);
        EXPECT_EQ(s.bytes[13], kSkillNumber);
        EXPECT_EQ(s.U16(14), 0xFFFF);  // no target
        EXPECT_EQ(s.U16(16), 0);
        EXPECT_EQ(s.U16(18), 0);
        EXPECT_EQ(g_iTargetingMode, 0);
    }
    // Outside play nothing can be sent, and the use did nothing.
    Fresh();
    Skill(kRow, kSkillNumber, 5, 0x02);
    g_iGameState = 0;
    EXPECT_EQ(UseSkill(kRow, 0), 0);
    EXPECT_EQ(Queued().code, 0u);
}

TEST_F(CharacterWindowsTest, UseSkillStartsTargetingForEveryTargetFlag) {
    for (WORD flag : {0x04, 0x08, 0x10, 0x20, 0x200}) {
        SCOPED_TRACE(flag);
        Fresh();
        Skill(kRow, kSkillNumber, 4, flag);
        EXPECT_EQ(UseSkill(kRow, 3), 1);
        EXPECT_EQ(Queued().code, 0u);
        EXPECT_EQ(g_iTargetingMode, 1);
        EXPECT_EQ(g_bTargetingArmed, 1);
        EXPECT_EQ(g_wTargetingSkillSlot, kRow);
        EXPECT_EQ(g_wTargetingSkillId, kSkillNumber);
        // Not level-selectable: the level is the skill's own, and the wheel leaves it alone.
        EXPECT_EQ(g_byTargetSkillLevel, 0);
    }
}

TEST_F(CharacterWindowsTest, UseSkillKeepsAChosenLevelForTheWheel) {
    Skill(kRow, kSkillNumber, 4, 0x44);
    EXPECT_EQ(UseSkill(kRow, 9), 1);
    EXPECT_EQ(g_byTargetSkillLevel, 4);
    // Over the world the wheel steps the level through 1 .. the level in effect, wrapping.
    g_iMouseOverWindow = 0;
    OnMouseWheel(Wheel(-120), 0);
    EXPECT_EQ(g_byTargetSkillLevel, 1);
    OnMouseWheel(Wheel(120), 0);
    EXPECT_EQ(g_byTargetSkillLevel, 4);
    OnMouseWheel(Wheel(120), 0);
    EXPECT_EQ(g_byTargetSkillLevel, 3);
}

TEST_F(CharacterWindowsTest, UseSkillDoesNothingForPassiveEmptyAndFlaglessRows) {
    // A passive skill ends a skill waiting for its target.
    Skill(kRow, kSkillNumber, 3, 0x01 | 0x04);
    g_iTargetingMode = 1;
    g_bTargetingArmed = 1;
    EXPECT_EQ(UseSkill(kRow, 0), 0);
    EXPECT_EQ(g_iTargetingMode, 0);
    EXPECT_EQ(g_bTargetingArmed, 0);
    EXPECT_EQ(Queued().code, 0u);

    struct Case {
        const char* what;
        int row;
        BYTE number, level;
        WORD flags;
    };
    const Case cases[] = {
        {"no use flag", kRow, kSkillNumber, 3, 0x40},
        {"empty row", kRow, 0, 3, 0x02},
        {"skill 128", kRow, 128, 3, 0x02},
        {"level 0", kRow, kSkillNumber, 0, 0x02},
        {"level 16", kRow, kSkillNumber, 16, 0x02},
        {"row -1", -1, kSkillNumber, 3, 0x02},
        {"row 50", SKILL_LIST_ENTRIES, kSkillNumber, 3, 0x02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Skill(kRow, c.number, c.level, c.flags);
        EXPECT_EQ(UseSkill(c.row, 1), 0);
        EXPECT_EQ(Queued().code, 0u);
        EXPECT_EQ(g_iTargetingMode, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// State window

TEST_F(CharacterWindowsTest, StateRaiseButtonsRaiseTheAttributeTheirRowShows) {
    // The rows show attributes 0, 1, 3 and 2; the wire names attribute a as a + 1.
    struct Case {
        int y;
        int attribute;
    };
    const Case cases[] = {{109, 0}, {119, 0}, {123, 1}, {137, 3}, {147, 3}, {151, 2}, {161, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        Fresh();
        for (int a = 0; a < OWN_STATS; ++a) g_awStatUpCost[a] = (WORD)(a + 2);
        At(CnltState, 96, c.y);
        ClickWndState();
        const Sent s = Queued();
        ASSERT_EQ(s.code, 114u);
        EXPECT_EQ(s.U16(8), kMyId);
        EXPECT_EQ(s.U16(10), c.attribute + 1);

        // The row's own attribute at cost 0 refuses, whatever the others cost.
        Fresh();
        for (int a = 0; a < OWN_STATS; ++a) g_awStatUpCost[a] = a == c.attribute ? 0 : 3;
        At(CnltState, 96, c.y);
        ClickWndState();
        EXPECT_EQ(Queued().code, 0u);
    }
    // Between and beside the buttons nothing is raised.
    for (int a = 0; a < OWN_STATS; ++a) g_awStatUpCost[a] = 2;
    const int misses[3][2] = {{96, 120}, {89, 109}, {103, 151}};
    for (const auto& xy : misses) {
        At(CnltState, xy[0], xy[1]);
        ClickWndState();
        EXPECT_EQ(Queued().code, 0u) << xy[0] << "," << xy[1];
    }
}

TEST_F(CharacterWindowsTest, StateCloseBoxClosesTheWindow) {
    OpenWindow(CnltState);
    At(CnltState, 157, 18);
    ClickWndState();
    EXPECT_EQ(g_aWindowState[CnltState].m_bOpen, 0);
}

// ---------------------------------------------------------------------------------------------
// Skill window

TEST_F(CharacterWindowsTest, SkillIconPressStartsADragOfTheListRow) {
    for (int row = 0; row < 8; ++row) Skill(row, (BYTE)(10 + row), 3, 0x02);
    g_aWindowState[CnltSkill].m_iFirstRow = 1;
    g_aWindowState[CnltSkill].m_iMaxFirstRow = 2;
    // The fourth row shown is list row 4.
    At(CnltSkill, 23, 31 + 28 * 3);
    ClickWndSkill(0);
    EXPECT_EQ(g_bDragIcon, 1);
    EXPECT_EQ(g_iDragSrcWindow, CnltSkill);
    EXPECT_EQ(g_iDragSrcSlot, 4);
    EXPECT_EQ(Queued().code, 0u);

    // While an icon is dragged, neither a press nor a double click on an icon does anything.
    g_iDragSrcSlot = 0;
    At(CnltSkill, 46, 51);
    ClickWndSkill(0);
    ClickWndSkill(1);
    EXPECT_EQ(g_iDragSrcSlot, 0);
    EXPECT_EQ(Queued().code, 0u);

    // An empty row has no icon to drag.
    g_bDragIcon = 0;
    memset(&g_aSkillList[1], 0, sizeof g_aSkillList[1]);
    At(CnltSkill, 30, 40);
    ClickWndSkill(0);
    EXPECT_EQ(g_bDragIcon, 0);
}

TEST_F(CharacterWindowsTest, SkillIconDoubleClickUsesTheChosenLevel) {
    struct Case {
        WORD flags;
        int chosen;
        BYTE sent;
    };
    // Level 5 in effect: a chosen 2 goes as 2; a chosen level outside 1 .. 5 (from the
    // registry) is held to it; a skill whose level is not chosen goes with 0.
    const Case cases[] = {{0x42, 2, 2}, {0x42, 0, 1}, {0x42, 40, 5}, {0x42, -3, 1}, {0x02, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.flags << " " << c.chosen);
        Fresh();
        Skill(0, 9, 1, 0x02);
        Skill(1, kSkillNumber, 5, c.flags);
        g_aiSkillLevel[1] = c.chosen;
        At(CnltSkill, 30, 31 + 28 + 10);
        ClickWndSkill(1);
        const Sent s = Queued();
        ASSERT_EQ(s.code, 113u);
        EXPECT_EQ(s.bytes[12], c.sent);
        EXPECT_EQ(s.bytes[13], kSkillNumber);
        EXPECT_EQ(g_bDragIcon, 0);
    }
    // A passive skill double-clicked does nothing and ends a skill waiting for its target.
    Fresh();
    Skill(0, kSkillNumber, 5, 0x01);
    g_iTargetingMode = 1;
    At(CnltSkill, 30, 40);
    ClickWndSkill(1);
    EXPECT_EQ(Queued().code, 0u);
    EXPECT_EQ(g_iTargetingMode, 0);
}

TEST_F(CharacterWindowsTest, SkillUpOnlyWithFreePointsAndACost) {
    struct Case {
        int points;
        WORD cost;
        bool sent;
    };
    for (const Case& c : {Case{1, 2, true}, Case{0, 2, false}, Case{-4, 2, false}, Case{5, 0, false}}) {
        SCOPED_TRACE(::testing::Message() << c.points << " " << c.cost);
        Fresh();
        for (int row = 0; row < 4; ++row) Skill(row, (BYTE)(20 + row), 3, 0x02);
        g_iSkillPoints = c.points;
        g_awSkillUpCost[3] = c.cost;
        // Other rows' costs do not count for row 3.
        g_awSkillUpCost[2] = 2;
        At(CnltSkill, 213, 41 + 28 * 3 + 5);
        ClickWndSkill(0);
        const Sent s = Queued();
        if (!c.sent) {
            EXPECT_EQ(s.code, 0u);
            continue;
        }
        ASSERT_EQ(s.code, 115u);
        EXPECT_EQ(s.U16(8), kMyId);
        EXPECT_EQ(s.U16(10), 3);
    }
}

TEST_F(CharacterWindowsTest, SkillLevelArrowsStayWithinOneAndTheLevelInEffect) {
    struct Case {
        int before;
        bool raise;
        int after;
    };
    // Level 4 in effect. A chosen level outside the range is first held to it.
    const Case cases[] = {{2, false, 1}, {1, false, 1}, {2, true, 3}, {4, true, 4},
                          {0, true, 2},  {0, false, 1}, {9, false, 3}, {9, true, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.before << (c.raise ? " up" : " down"));
        Fresh();
        Skill(0, 9, 1, 0x42);
        Skill(1, kSkillNumber, 4, 0x42);
        g_aiSkillLevel[1] = c.before;
        At(CnltSkill, c.raise ? 58 : 15, 36 + 28 + 6);
        ClickWndSkill(0);
        // The level the row is used with; a level that moved is stored in range.
        EXPECT_EQ(ChosenSkillLevel(1), c.after);
        if (c.after != std::clamp(c.before, 1, 4)) {
            EXPECT_EQ(g_aiSkillLevel[1], c.after);
        }
        EXPECT_EQ(Queued().code, 0u);
    }
    // A skill whose level is not chosen, or whose level is 1, has no arrows.
    for (const WORD flags : {(WORD)0x02, (WORD)0x42}) {
        Fresh();
        Skill(0, kSkillNumber, flags == 0x02 ? 4 : 1, flags);
        g_aiSkillLevel[0] = 1;
        At(CnltSkill, 58, 40);
        ClickWndSkill(0);
        EXPECT_EQ(g_aiSkillLevel[0], 1) << flags;
    }
}

TEST_F(CharacterWindowsTest, SkillListScrollsOnlyWhenLongerThanTheWindow) {
    WindowState& w = g_aWindowState[CnltSkill];
    for (int row = 0; row < 6; ++row) Skill(row, (BYTE)(10 + row), 3, 0x02);
    At(CnltSkill, 240, 185);
    ClickWndSkill(0);
    EXPECT_EQ(w.m_iFirstRow, 0);

    // Nine rows: three more than shown.
    for (int row = 6; row < 9; ++row) Skill(row, (BYTE)(10 + row), 3, 0x02);
    w.m_iMaxFirstRow = 3;
    w.m_iThumbRange = 113;
    w.m_fRowsPerPixel = 3.0f / 113.0f;
    for (int i = 0; i < 5; ++i) ClickWndSkill(0);
    EXPECT_EQ(w.m_iFirstRow, 3);
    EXPECT_EQ(w.m_iThumbPos, 113);
    At(CnltSkill, 240, 30);
    ClickWndSkill(0);
    EXPECT_EQ(w.m_iFirstRow, 2);
    EXPECT_EQ(w.m_iThumbPos, (int)(2.0f / w.m_fRowsPerPixel));
    for (int i = 0; i < 5; ++i) ClickWndSkill(0);
    EXPECT_EQ(w.m_iFirstRow, 0);
    EXPECT_EQ(w.m_iThumbPos, 0);

    // The thumb is grabbed where it stands.
    w.m_iThumbPos = 50;
    At(CnltSkill, 240, 40 + 50 + 25);
    ClickWndSkill(0);
    EXPECT_EQ(w.m_bThumbDrag, 1);
    EXPECT_EQ(g_iDragAnchorY, g_iMouseY - 50);
}

// ---------------------------------------------------------------------------------------------
// Summon window

TEST_F(CharacterWindowsTest, SummonGaugeShare) {
    struct Case {
        WORD gauge, max;
        int percent;
    };
    const Case cases[] = {{50, 200, 25}, {200, 200, 100}, {201, 200, 100}, {65535, 1, 100},
                          {7, 0, 0},     {0, 0, 0},       {0, 9, 0},       {65535, 65535, 100}};
    for (const Case& c : cases) EXPECT_EQ(SummonGaugePercent(c.gauge, c.max), c.percent) << c.gauge << "/" << c.max;
}

TEST_F(CharacterWindowsTest, SummonSkillsShowByLevelAndInOrder) {
    struct Case {
        BYTE level;
        BYTE skills[3];
        int shown[3];
    };
    const Case cases[] = {
        {12, {4, 5, 6}, {5, 5, 2}},     // level 12: the first two at 5, the third at 2
        {5, {4, 5, 6}, {5, 0, 0}},
        {6, {4, 5, 6}, {5, 1, 0}},
        {15, {4, 5, 6}, {5, 5, 5}},
        {255, {4, 5, 6}, {5, 5, 5}},
        {0, {4, 5, 6}, {0, 0, 0}},
        {12, {0, 5, 6}, {0, 0, 0}},     // without the first skill none shows
        {12, {4, 0, 6}, {5, 0, 0}},     // the third shows only after the second
        {12, {4, 5, 0}, {5, 5, 0}},
        {12, {128, 5, 6}, {0, 0, 0}},   // a number past the skill tables is no skill
        {12, {4, 200, 6}, {5, 0, 0}},
    };
    for (const Case& c : cases) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(SummonSkillShownLevel(c.level, c.skills, k), c.shown[k])
                << "level " << (int)c.level << " skills " << (int)c.skills[0] << "," << (int)c.skills[1] << ","
                << (int)c.skills[2] << " k " << k;
        }
    }
}

TEST_F(CharacterWindowsTest, SummonCommandButtonAsksTheOwnSummon) {
    At(CnltSummon, 140, 190);
    ClickWndSummon(0);
    EXPECT_EQ(Queued().code, 0u);  // no summon present
    g_OwnSummon.m_bPresent = 1;
    ClickWndSummon(0);
    const Sent s = Queued();
    EXPECT_EQ(s.code, 176u);
    EXPECT_EQ(s.bytes.size(), 8u);
    OpenWindow(CnltSummon);
    At(CnltSummon, 189, 2);
    ClickWndSummon(0);
    EXPECT_EQ(g_aWindowState[CnltSummon].m_bOpen, 0);
}

// ---------------------------------------------------------------------------------------------
// Player-information window

// The six buttons, top row then bottom row.
const int kButtonX[3] = {16, 64, 112};
const int kButtonY[2] = {221, 243};

TEST_F(CharacterWindowsTest, PlayerInfoOnAnNpcOnlyWalks) {
    const WORD slot = 40, id = 0x0222;
    actorfixture::Place(slot, id, 30.0f, 31.0f, ACTOR_KIND_NPC);
    g_wSelectedActorSlot = slot;
    OpenWindow(CnltItemComposite);
    OpenWindow(CnltSummonComposite);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 2) continue;
            ForgetRequests();
            At(CnltPlayerInfo, kButtonX[column] + 20, kButtonY[row] + 8);
            ClickWndPlayerInfo();
            EXPECT_EQ(Queued().code, 0u) << row << "," << column;
        }
    }
    // The trade button did not act: the composition windows stay.
    EXPECT_EQ(g_aWindowState[CnltItemComposite].m_bOpen, 1);
    EXPECT_EQ(g_aWindowState[CnltSummonComposite].m_bOpen, 1);
    EXPECT_EQ(g_wFollowActorSlot, 0);

    At(CnltPlayerInfo, 152, 260);
    ClickWndPlayerInfo();
    const Sent s = Queued();
    ASSERT_EQ(s.code, 101u);
    EXPECT_EQ(s.U16(8), kMyId);
    // Up to two units beside the actor.
    EXPECT_GE(s.U16(10), 30);
    EXPECT_LE(s.U16(10), 32);
    EXPECT_GE(s.U16(12), 31);
    EXPECT_LE(s.U16(12), 33);
    EXPECT_EQ(g_wFollowActorSlot, slot);
}

TEST_F(CharacterWindowsTest, PlayerInfoInvitesAPlayerCharacter) {
    const WORD slot = 41, id = 0x0333;
    actorfixture::Place(slot, id, 30.0f, 31.0f, ACTOR_KIND_PLAYER);
    g_wSelectedActorSlot = slot;
    struct Case {
        int row, column;
        DWORD code;
    };
    for (const Case& c : {Case{0, 0, 126}, Case{1, 0, 128}}) {
        ForgetRequests();
        At(CnltPlayerInfo, kButtonX[c.column], kButtonY[c.row]);
        ClickWndPlayerInfo();
        const Sent s = Queued();
        ASSERT_EQ(s.code, c.code);
        EXPECT_EQ(s.U16(8), kMyId);
        EXPECT_EQ(s.U16(10), id);
    }
    // The trade invitation closes the composition windows.
    OpenWindow(CnltItemComposite);
    OpenWindow(CnltSummonComposite);
    At(CnltPlayerInfo, 104, 260);
    ClickWndPlayerInfo();
    EXPECT_EQ(g_aWindowState[CnltItemComposite].m_bOpen, 0);
    EXPECT_EQ(g_aWindowState[CnltSummonComposite].m_bOpen, 0);
    // Between the buttons, and with no actor in the slot, nothing is sent.
    ForgetRequests();
    At(CnltPlayerInfo, 60, 230);
    ClickWndPlayerInfo();
    At(CnltPlayerInfo, 30, 240);
    ClickWndPlayerInfo();
    g_wSelectedActorSlot = 42;
    At(CnltPlayerInfo, 30, 230);
    ClickWndPlayerInfo();
    EXPECT_EQ(Queued().code, 0u);
}


// ---------------------------------------------------------------------------------------------
// The painters on the recording device

using screenquads::Drawn;
using screenquads::Named;

const int kInterfaceSlot = 10, kSkillSheetSlot = 11;

struct NamedImage {
    const char* name;
    CImage** slot;
};
// Each picture gets a height of its own, so the height names it.
const NamedImage kImages[] = {
    {"state", &g_pImageWndState},       {"skill", &g_pImageWndSkill},       {"summon", &g_pImageWndSummon},
    {"info", &g_pImageWndPlayerInfo},   {"raise", &g_pImageWndPartPointPlus}, {"skillup", &g_pImageWndPartLevelUp},
    {"lower", &g_pImageWndPartMinus},   {"higher", &g_pImageWndPartPlus},    {"rowbar", &g_pImageWndPartListBar},
    {"thumb", &g_pImageWndPartScrollThumb}, {"up", &g_pImageWndPartScrollUp}, {"down", &g_pImageWndPartScrollDown},
    {"gauge", &g_pImageWndPartGaugeFill},
};
const float kGaugeWidth = 100.0f;

class CharacterPaintTest : public CharacterWindowsTest {
protected:
    void SetUp() override {
        CharacterWindowsTest::SetUp();
        m_tools = std::make_unique<screenquads::PaintTools>(device(), std::vector<int*>{&g_iInterfaceTex, &g_iSkillTex},
                                                           kInterfaceSlot);
        ASSERT_TRUE(m_tools->Ready());
        int k = 0;
        for (const NamedImage& image : kImages) {
            *image.slot = new CImage(device());
            const float h = 5.0f + (float)k;
            (*image.slot)->Init(1024.0f, 1024.0f, image.slot == &g_pImageWndPartGaugeFill ? kGaugeWidth : 20.0f, h,
                                0.0f, 0.0f);
            m_names[(int)h] = image.name;
            ++k;
        }
        m_savedIcon = g_pSkillIconImage;
        g_pSkillIconImage = new CImage(device());
        m_savedSkillData = g_pSkillData;
        m_skillData.assign(SKILL_COUNT, SkillData{});
        g_pSkillData = m_skillData.data();
        memset(g_aszSkillName, 0, sizeof g_aszSkillName);
        g_iSkillPoints = 0;
        device()->SetVertexShader(D3DFVF_IMAGEVERTEX);
        d3d8::ClearRecording();
    }

    void TearDown() override {
        for (const NamedImage& image : kImages) {
            delete *image.slot;
            *image.slot = nullptr;
        }
        delete g_pSkillIconImage;
        g_pSkillIconImage = m_savedIcon;
        g_pSkillData = m_savedSkillData;
        memset(g_aszSkillName, 0, sizeof g_aszSkillName);
        m_tools.reset();
        CharacterWindowsTest::TearDown();
    }

    std::vector<Drawn> Painted() const {
        const UINT sheet = m_tools->TextureIdOfSlot(kSkillSheetSlot);
        return screenquads::Recorded([&](float, float h, UINT texture) -> std::string {
            if (texture == sheet) return "icon";
            const auto name = m_names.find((int)(h + 0.5f));
            return name != m_names.end() ? name->second : "quad";
        });
    }
    // The text drawn with its top-left at (x, y) of window id; null when none is.
    static const Drawn* TextAt(const std::vector<Drawn>& all, int id, int x, int y) {
        for (const Drawn& d : all) {
            if (d.what.rfind("text:", 0) == 0 && d.x == (float)(g_aWindowState[id].m_iX + x) &&
                d.y == (float)(g_aWindowState[id].m_iY + y)) {
                return &d;
            }
        }
        return nullptr;
    }
    static std::string TextOf(const Drawn* d) { return d != nullptr ? d->what.substr(5) : "(none)"; }
    static void SetCost(int skill, int offset, int levelIndex, WORD value) {
        g_pSkillData[skill].m_awWord[(offset + 2 * levelIndex) / 2] = value;
    }

    std::unique_ptr<screenquads::PaintTools> m_tools;
    std::map<int, std::string> m_names;
    CImage* m_savedIcon = nullptr;
    SkillData* m_savedSkillData = nullptr;
    std::vector<SkillData> m_skillData;
};

TEST_F(CharacterPaintTest, StateRowsShowTheAttributeTheirButtonRaises) {
    const int shown[OWN_STATS] = {11, 22, 33, 44};
    const int base[OWN_STATS] = {11, 30, 20, 44};
    for (int a = 0; a < OWN_STATS; ++a) {
        g_aiStat[a] = shown[a];
        g_aiStatBase[a] = base[a];
        g_awStatUpCost[a] = (WORD)(a + 2);
    }
    DrawWndState(0);
    const std::vector<Drawn> all = Painted();
    EXPECT_EQ(Named(all, "raise").size(), 4u);
    const int rowY[OWN_STATS] = {109, 123, 137, 151};
    for (int k = 0; k < OWN_STATS; ++k) {
        SCOPED_TRACE(k);
        // The row's value names the attribute it shows; its cost and its button are that one's.
        const Drawn* value = TextAt(all, CnltState, 53, rowY[k]);
        ASSERT_NE(value, nullptr);
        const int v = std::stoi(TextOf(value));
        const int attribute = (int)(std::find(shown, shown + OWN_STATS, v) - shown);
        ASSERT_LT(attribute, OWN_STATS);
        const COLORREF colour = base[attribute] < v ? 0x3232FA : base[attribute] > v ? 0x32FA32 : g_crTextLightGrey;
        EXPECT_EQ(value->textColour, colour);
        EXPECT_EQ(std::stoi(TextOf(TextAt(all, CnltState, 112, rowY[k]))), attribute + 2);
        ForgetRequests();
        At(CnltState, 95, rowY[k] + 5);
        ClickWndState();
        const Sent s = Queued();
        ASSERT_EQ(s.code, 114u);
        EXPECT_EQ(s.U16(10), attribute + 1);
    }
    // A cost of 0 hides the row's button and cost.
    g_awStatUpCost[2] = 0;
    d3d8::ClearRecording();
    DrawWndState(0);
    const std::vector<Drawn> fewer = Painted();
    EXPECT_EQ(Named(fewer, "raise").size(), 3u);
    for (const Drawn& d : Named(fewer, "raise")) EXPECT_NE(d.y, (float)(200 + 151));
}

TEST_F(CharacterPaintTest, SkillRowsShowLevelsIconsAndTheCostsOfTheLevelUsed) {
    for (int i = 0; i < 16; ++i) {
        SetCost(17, SKILL_LEVEL_VALUES_A_OFFSET, i, (WORD)(100 + i));
        SetCost(17, SKILL_LEVEL_VALUES_B_OFFSET, i, (WORD)(200 + i));
        SetCost(18, SKILL_LEVEL_VALUES_B_OFFSET, i, (WORD)(7 + i));
    }
    // The word before the first level's cost: read only at a level index of -1.
    SetCost(17, SKILL_LEVEL_VALUES_A_OFFSET, -1, 999);
    snprintf(g_aszSkillName[17], SKILL_NAME_BYTES, "Fire");
    snprintf(g_aszSkillName[18], SKILL_NAME_BYTES, "Guard");
    Skill(0, 17, 5, 0x42, 3);  // chosen level 2 of 5, boosted above its learned 3
    g_aiSkillLevel[0] = 2;
    Skill(1, 18, 3, 0x02, 3);
    Skill(2, 0, 0, 0);         // an empty row
    Skill(3, 17, 15, 0x42, 15);
    g_aiSkillLevel[3] = 40;    // from the registry: held to 15
    Skill(4, 17, 6, 0x42, 6);
    g_aiSkillLevel[4] = 0;     // held to 1
    g_iSkillPoints = 3;
    g_awSkillUpCost[1] = 2;
    g_awSkillUpCost[2] = 2;    // an empty row shows no button whatever its cost
    DrawWndSkill(0);
    const std::vector<Drawn> all = Painted();
    struct Row {
        const char* level;
        COLORREF colour;
        const char* costs;
    };
    const Row rows[5] = {{"Lv 2/ 5", 0x6464FA, "HP101 TP201 "},
                         {"Lv 3", 0xFAFAFA, "TP9 "},
                         {"(none)", 0, "(none)"},
                         {"Lv15/15", 0xFAFAFA, "HP114 TP214 "},
                         {"Lv 1/ 6", 0xFAFAFA, "HP100 TP200 "}};
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        const Drawn* level = TextAt(all, CnltSkill, 145, 40 + 28 * r);
        EXPECT_EQ(TextOf(level), rows[r].level);
        if (level != nullptr) {
            EXPECT_EQ(level->textColour, rows[r].colour);
        }
        EXPECT_EQ(TextOf(TextAt(all, CnltSkill, 104, 40 + 28 * r)), rows[r].costs);
    }
    EXPECT_EQ(TextOf(TextAt(all, CnltSkill, 71, 26)), "Fire");
    // Icons for the four skills; skill 17 is cell 16 of the sheet: column 0, row 2.
    const std::vector<Drawn> icons = Named(all, "icon");
    ASSERT_EQ(icons.size(), 4u);
    EXPECT_FLOAT_EQ(icons[0].x, 100.0f + 22.0f);
    EXPECT_FLOAT_EQ(icons[0].y, 200.0f + 26.0f);
    EXPECT_FLOAT_EQ(icons[0].u, 1.0f / 256.0f);
    EXPECT_FLOAT_EQ(icons[0].v, 55.0f / 512.0f);
    // Level arrows for the chosen-level skills above level 1; the skill-up button for row 1 only.
    EXPECT_EQ(Named(all, "lower").size(), 3u);
    EXPECT_EQ(Named(all, "higher").size(), 3u);
    const std::vector<Drawn> up = Named(all, "skillup");
    ASSERT_EQ(up.size(), 1u);
    EXPECT_FLOAT_EQ(up[0].y, 200.0f + 41.0f + 28.0f);
    // Five rows: no scrolling.
    EXPECT_TRUE(Named(all, "thumb").empty());
    EXPECT_EQ(TextOf(TextAt(all, CnltSkill, 192, 196)), "   3");

    // Without free points no skill-up button shows.
    g_iSkillPoints = 0;
    d3d8::ClearRecording();
    DrawWndSkill(0);
    EXPECT_TRUE(Named(Painted(), "skillup").empty());
}

TEST_F(CharacterPaintTest, SkillIconsOfNumbersWithoutACellDrawNothing) {
    for (int skill : {0, 128, 200, 255}) {
        d3d8::ClearRecording();
        DrawSkillNumberIcon(skill, 10.0f, 10.0f);
        EXPECT_TRUE(Named(Painted(), "icon").empty()) << skill;
    }
    d3d8::ClearRecording();
    DrawSkillNumberIcon(127, 10.0f, 10.0f);
    const std::vector<Drawn> icons = Named(Painted(), "icon");
    ASSERT_EQ(icons.size(), 1u);
    // Cell 126: column 6, row 15.
    EXPECT_FLOAT_EQ(icons[0].u, (31.0f * 6 + 1) / 256.0f);
    EXPECT_FLOAT_EQ(icons[0].v, (27.0f * 15 + 1) / 512.0f);
}

TEST_F(CharacterPaintTest, SummonOfLevelTwelveShowsItsThreeSkills) {
    SummonRow& s = g_OwnSummon;
    s.m_bPresent = 1;
    memcpy(s.m_szName, "SixteenCharsLong", 16);  // fills the field, no terminator
    s.m_byLevel = 12;
    s.m_abySkill[0] = 4;
    s.m_abySkill[1] = 5;
    s.m_abySkill[2] = 6;
    s.m_wGauge = 300;
    s.m_wGaugeMax = 200;
    s.m_wMonsterKind = 60000;  // no monster kind: no portrait
    snprintf(g_aszSkillName[6], SKILL_NAME_BYTES, "Bite");
    DrawWndSummon(0);
    const std::vector<Drawn> all = Painted();
    EXPECT_EQ(TextOf(TextAt(all, CnltSummon, 49, 151)), "SixteenCharsLong");
    EXPECT_EQ(TextOf(TextAt(all, CnltSummon, 49, 166)), "12");
    const char* levels[3] = {"Lv 5", "Lv 5", "Lv 2"};
    for (int k = 0; k < 3; ++k) {
        const Drawn* level = TextAt(all, CnltSummon, 105, 228 + 28 * k);
        EXPECT_EQ(TextOf(level), levels[k]) << k;
        if (level != nullptr) {
            EXPECT_EQ(level->textColour, g_crTextWhite);
        }
    }
    EXPECT_EQ(TextOf(TextAt(all, CnltSummon, 67, 271)), "Bite");
    EXPECT_EQ(Named(all, "icon").size(), 3u);
    // A value above its maximum fills the gauge.
    const std::vector<Drawn> gauge = Named(all, "gauge");
    ASSERT_EQ(gauge.size(), 1u);
    EXPECT_FLOAT_EQ(gauge[0].width, kGaugeWidth);

    // An empty maximum empties it; without a summon only the frame is drawn.
    s.m_wGaugeMax = 0;
    d3d8::ClearRecording();
    DrawWndSummon(0);
    const std::vector<Drawn> empty = Named(Painted(), "gauge");
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_FLOAT_EQ(empty[0].width, 0.0f);
    s.m_bPresent = 0;
    d3d8::ClearRecording();
    DrawWndSummon(0);
    const std::vector<Drawn> frame = Painted();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].what, "summon");
}

TEST_F(CharacterPaintTest, PlayerInfoShowsNameClassAndGuild) {
    // The class names stand from catalogue line 535 on.
    FreeCatalogues();
    ASSERT_TRUE(datawriters::WriteCatalogue(workDir() + "/Data/Message.cat", samplecatalogue::Lines(700)));
    ASSERT_EQ(LoadCatalogues(), 1);
    const WORD slot = 41;
    Actor& a = actorfixture::Place(slot, 0x0333, 30.0f, 31.0f, ACTOR_KIND_PLAYER);
    snprintf(a.m_szName, sizeof a.m_szName, "Rowan");
    memcpy(a.m_szGuildName, "GuildNameOfTwentyFourChr", 24);  // fills the field, no terminator
    a.m_byClass = 2;
    // Look bytes past every table: no figure, and nothing read outside them.
    memset(a.m_abyLook, 250, sizeof a.m_abyLook);
    g_wSelectedActorSlot = slot;
    DrawWndPlayerInfo(0);
    std::vector<Drawn> all = Painted();
    EXPECT_EQ(TextOf(TextAt(all, CnltPlayerInfo, 56, 152)), "Rowan");
    EXPECT_EQ(TextOf(TextAt(all, CnltPlayerInfo, 56, 171)), "Line 537");
    EXPECT_EQ(TextOf(TextAt(all, CnltPlayerInfo, 56, 190)), "GuildNameOfTwentyFourChr");

    // An NPC has no class line but "-"; an actor gone from the slot leaves the frame alone.
    a.m_byKind = ACTOR_KIND_NPC;
    d3d8::ClearRecording();
    DrawWndPlayerInfo(0);
    EXPECT_EQ(TextOf(TextAt(Painted(), CnltPlayerInfo, 56, 171)), "-");
    a.m_bUsed = 0;
    d3d8::ClearRecording();
    DrawWndPlayerInfo(0);
    all = Painted();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].what, "info");
}


TEST_F(CharacterPaintTest, PlayerInfoPortraitFacesTheSecondDirection) {
    // A texture slot of its own per part, named by the recorded id.
    std::map<UINT, std::string> part;
    int nextSlot = 40;
    auto texture = [&](const char* name) {
        IDirect3DTexture8* t = nullptr;
        EXPECT_EQ(device()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
        g_pUITextures->m_apTexture[nextSlot] = t;
        g_pUITextures->m_aiUsed[nextSlot] = 1;
        part[devicefixture::TextureId(t)] = name;
        return nextSlot++;
    };
    // Every set has two records: record 0 at the first facing (never the portrait's) and record 1
    // at the entry the portrait takes.
    SpriteFrame wrong = {}, right = {};
    const float corner[8] = {10, -20, -10, -20, 10, 0, -10, 0};
    for (int i = 0; i < 8; ++i) wrong.m_afCorner[i] = right.m_afCorner[i] = corner[i];
    wrong.m_fRight = right.m_fRight = 33;
    wrong.m_fBottom = right.m_fBottom = 20;
    wrong.m_wDuration = right.m_wDuration = 4;
    wrong.m_afCorner[1] = -60;  // a quad of another height: drawn by mistake, it would show
    right.m_fX = 5;             // the head point
    right.m_fY = -40;
    right.m_fAX = -3;           // the headgear point
    right.m_fAY = -50;
    auto load = [&](int** index, SpriteFrame** frames, int entries, int firstEntry, int portraitEntry) {
        *index = (int*)GlobalAlloc(GPTR, SPRITE_SET_INDEX_BYTES(entries));
        for (int e = 0; e < entries; ++e) (*index)[1 + e] = -1;
        (*index)[0] = 2;
        (*index)[1 + firstEntry] = 0;
        (*index)[1 + portraitEntry] = 1;
        *frames = (SpriteFrame*)GlobalAlloc(GPTR, 2 * sizeof(SpriteFrame));
        (*frames)[0] = wrong;
        (*frames)[1] = right;
    };
    FreeSpriteSetBlocks();
    ResetSpriteSetCaches();
    const int headgear = 3;
    load(&g_apBodyIndex[2], &g_apBodyFrames[2], SPRITE_ENTRIES_CHARACTER, 0, 20);
    g_aiBodyTex[2] = texture("body");
    g_afBodyTexW[2] = g_afBodyTexH[2] = 64;
    load(&g_apHeadIndex[4], &g_apHeadFrames[4], SPRITE_ENTRIES_CHARACTER, 0, 20);
    g_aiHeadTex[4] = texture("head");
    g_afHeadTexW[4] = g_afHeadTexH[4] = 64;
    load(&g_pHelmetIndex, &g_pHelmetFrames, SPRITE_ENTRIES_HELMET, 16 * headgear - 16, 16 * headgear - 14);
    g_iHelmetTex = texture("helmet");
    g_fHelmetTexW = g_fHelmetTexH = 64;
    BYTE savedOrder[LAYER_ORDER_PARTS], savedBare[LAYER_ORDER_PARTS];
    memcpy(savedOrder, g_abyLayerOrder[headgear][0], sizeof savedOrder);
    memcpy(savedBare, g_abyLayerOrder[0][0], sizeof savedBare);
    const BYTE order[LAYER_ORDER_PARTS] = {1, 2, 5, 0, 0, 0};
    memcpy(g_abyLayerOrder[headgear][0], order, sizeof order);
    // The row of no headgear: its headgear place draws nothing.
    memcpy(g_abyLayerOrder[0][0], order, sizeof order);

    const WORD slot = 41;
    Actor& a = actorfixture::Place(slot, 0x0333, 30.0f, 31.0f, ACTOR_KIND_PLAYER);
    a.m_abyLook[0] = 4;         // head set
    a.m_abyLook[1] = 0;         // face
    a.m_abyLook[2] = 2;         // body set
    a.m_abyLook[3] = 0;         // no tint
    a.m_abyLook[4] = headgear;  // layer-order row
    g_wSelectedActorSlot = slot;
    // The parts drawn, by name, from the bottom up.
    auto portrait = [&]() {
        d3d8::ClearRecording();
        DrawWndPlayerInfo(0);
        std::vector<Drawn> drawn;
        for (const Drawn& d : Painted()) {
            if (part.count(d.texture)) drawn.push_back(d);
        }
        return drawn;
    };
    // A headgear past the tables counts as none: the figure bare-headed, as headgear 0 draws it.
    std::vector<std::string> bare[3];
    const BYTE beyond[] = {0, 201, 255};
    for (int i = 0; i < 3; ++i) {
        a.m_abyLook[4] = beyond[i];
        for (const Drawn& d : portrait()) bare[i].push_back(part[d.texture]);
    }
    a.m_abyLook[4] = headgear;
    const std::vector<Drawn> all = portrait();
    std::vector<const Drawn*> quads;
    for (const Drawn& d : all) quads.push_back(&d);
    memcpy(g_abyLayerOrder[headgear][0], savedOrder, sizeof savedOrder);
    memcpy(g_abyLayerOrder[0][0], savedBare, sizeof savedBare);
    FreeSpriteSetBlocks();
    ResetSpriteSetCaches();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bare[i], (std::vector<std::string>{"body", "head"})) << "headgear " << (int)beyond[i];
    }
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(part[quads[0]->texture], "body");
    EXPECT_EQ(part[quads[1]->texture], "head");
    EXPECT_EQ(part[quads[2]->texture], "helmet");
    for (const Drawn* d : quads) EXPECT_FLOAT_EQ(d->height, 20.0f) << part[d->texture];
    // The body's top-left corner (-10, -20) from (X + 85, Y + 115); the head exactly at the
    // body's head point, the headgear at its headgear point.
    EXPECT_FLOAT_EQ(quads[0]->x, 100 + 85 - 10 + 0.5f);
    EXPECT_FLOAT_EQ(quads[0]->y, 200 + 115 - 20 + 0.5f);
    EXPECT_FLOAT_EQ(quads[1]->x, quads[0]->x + 5);
    EXPECT_FLOAT_EQ(quads[1]->y, quads[0]->y - 40);
    EXPECT_FLOAT_EQ(quads[2]->x, quads[0]->x - 3);
    EXPECT_FLOAT_EQ(quads[2]->y, quads[0]->y - 50);
    // The interface atlas is bound again for the next window.
    EXPECT_EQ(devicefixture::BoundTextures(0).back(), m_tools->TextureIdOfSlot(kInterfaceSlot));
}

}  // namespace
