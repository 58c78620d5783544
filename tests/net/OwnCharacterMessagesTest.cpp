// The own character's messages as the server sends them: attributes (241), free points (242),
// combat values and attack speed (243), experience and the amount needed (249, 250), money
// (251) and an actor's guild (257): their state gates and lengths, the values they take or drop,
// and the skill rows and chosen levels that must never index past the skill tables.
#include <cstring>
#include <string>
#include <vector>

#include "common/Settings.h"
#include "net/OwnCharacter.h"
#include "tests/net/GameMessageFixture.h"
#include "world/Actors.h"
#include "world/DataTables.h"

namespace {

using gamemsgtest::Block;

const WORD kOwnSlot = 40;
const WORD kOwnId = 400;
const WORD kOtherSlot = 50;
const WORD kOtherId = 500;

struct SkillRow {
    BYTE skill, base, level, max;
    WORD flags;
};

Block Attributes(const std::vector<BYTE>& base, const std::vector<BYTE>& shown) {
    Block b;
    b.Code(241);
    for (BYTE v : base) b.U8(v);
    for (BYTE v : shown) b.U8(v);
    return b;
}

Block Points(WORD stat, WORD skill) { return Block().Code(242).U16(stat).U16(skill); }

// Every value distinct, so one read at a wrong offset shows.
Block CombatStats(WORD speed) {
    Block b;
    b.Code(243).U16(speed).U16(1001).U16(1002);
    for (BYTE i = 0; i < 6; ++i) b.U8((BYTE)(11 + i));
    b.U16(1003).U16(1004);
    return b;
}

Block Value(DWORD code, DWORD value) { return Block().Code(code).U32(value); }

Block Guild(WORD id, DWORD guild, const std::string& name) {
    Block b;
    b.Code(257).U16(id).U16(0xEEEE).U32(guild).Field(name, 24);
    return b;
}

Block Skills(const std::vector<SkillRow>& rows) {
    Block b;
    b.Code(244).U32((DWORD)rows.size());
    for (const SkillRow& r : rows) b.U8(r.skill).U8(r.base).U8(r.level).U8(r.max).U16(r.flags).U16(0);
    return b;
}

// Two blocks one after the other, as one block.
Block Then(const Block& first, const Block& second) {
    Block b;
    b.Bytes(first.data(), first.size()).Bytes(second.data(), second.size());
    return b;
}

class OwnCharacterMessagesTest : public gamemsgtest::GameMessageTest {
protected:
    void SetUp() override {
        GameMessageTest::SetUp();
        memset(g_aiStatBase, 0, sizeof g_aiStatBase);
        memset(g_aiStat, 0, sizeof g_aiStat);
        memset(g_aiCombatValue, 0, sizeof g_aiCombatValue);
        memset(g_aiCombatPercent, 0, sizeof g_aiCombatPercent);
        memset(g_aSkillList, 0, sizeof g_aSkillList);
        g_nSkillList = 0;
        for (int& level : g_aiSkillLevel) level = 1;
        g_iStatPoints = 0;
        g_iSkillPoints = 0;
        g_iMoney = 0;
        g_fExpPercent = 0.0f;
        g_bStatUpHint = 0;
        memset(g_awStatUpCost, 0, sizeof g_awStatUpCost);
        g_bSkillUpHint = 0;
        memset(g_awSkillUpCost, 0, sizeof g_awSkillUpCost);
    }
    Actor& Own() { return PlaceOwn(kOwnSlot, kOwnId, 10.0f, 10.0f); }
    Actor& Other() { return Place(kOtherSlot, kOtherId, 20.0f, 20.0f, ACTOR_KIND_PLAYER); }
};

// ---- what every message refuses: the wrong state, a payload cut short ----

TEST_F(OwnCharacterMessagesTest, EachMessageIsRefusedWholeWhenCutShortOrOutsidePlay) {
    const struct {
        const char* what;
        Block block;
        bool anyState;  // accepted outside play as well
    } cases[] = {
        {"241", Attributes({1, 2, 3, 4}, {5, 6, 7, 8}), false},
        {"242", Points(7, 8), false},
        {"243", CombatStats(150), true},
        {"249", Value(249, 77), false},
        {"250", Value(250, 88), false},
        {"251", Value(251, 99), false},
        {"257", Guild(kOtherId, 5, "Wardens"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int state : {STATE_PLAY, STATE_WORLD_ENTRY, STATE_MAP_CHANGE_LOAD, STATE_MAP_CHANGE, STATE_LEAVE_WORLD}) {
            for (size_t cut : {0u, 1u, 4u}) {
                SCOPED_TRACE("state " + std::to_string(state) + ", cut " + std::to_string(cut));
                TearDown();
                SetUp();
                Actor& own = Own();
                own.m_dwExp = 5;
                own.m_dwExpNext = 10;
                Actor& other = Other();
                g_iGameState = state;
                Block b = c.block;
                b.Cut(cut);
                const bool applies = cut == 0 && (state == STATE_PLAY || c.anyState);
                EXPECT_EQ(b.Apply(), applies ? b.size() : 0u);
                if (applies) continue;
                // Nothing of a refused message has been applied.
                for (int i = 0; i < OWN_STATS; ++i) EXPECT_EQ(g_aiStatBase[i] + g_aiStat[i], 0);
                EXPECT_EQ(g_iStatPoints + g_iSkillPoints, 0);
                for (int v : g_aiCombatValue) EXPECT_EQ(v, 0);
                for (int v : g_aiCombatPercent) EXPECT_EQ(v, 0);
                EXPECT_EQ(own.m_iAttackSpeed, 0);
                EXPECT_EQ(own.m_dwExp, 5u);
                EXPECT_EQ(own.m_dwExpNext, 10u);
                EXPECT_EQ(g_fExpPercent, 0.0f);
                EXPECT_EQ(g_iMoney, 0);
                EXPECT_EQ(other.m_dwGuildId, 0u);
                EXPECT_EQ(other.m_szGuildName[0], '\0');
            }
        }
    }
}

// ---- 241 and 242: attributes, free points and the raise hints ----

TEST_F(OwnCharacterMessagesTest, AttributesWaitForThePointsBeforeTheRaiseHintsFollow) {
    g_iStatPoints = 5;
    g_bStatUpHint = 1;
    g_awStatUpCost[3] = 77;  // from before: 241 alone leaves the hints as they were
    Block attrs = Attributes({120, 150, 29, 0}, {121, 150, 198, 199});
    ASSERT_EQ(attrs.Apply(), attrs.size());
    const int base[4] = {120, 150, 29, 0}, shown[4] = {121, 150, 198, 199};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g_aiStatBase[i], base[i]) << i;
        EXPECT_EQ(g_aiStat[i], shown[i]) << i;
    }
    EXPECT_EQ(g_awStatUpCost[3], 77);

    // With 5 points: base 120 costs 5 and is offered, base 150 costs 6 and is not, base 29
    // costs 1, and an attribute shown at 199 is never offered (its cost would be 1).
    const struct {
        WORD statPoints;
        WORD costs[4];
        int hint;
    } cases[] = {
        {5, {5, 0, 1, 0}, 1},
        {6, {5, 6, 1, 0}, 1},
        {0, {0, 0, 0, 0}, 0},
        {65535, {5, 6, 1, 0}, 1},  // the points are unsigned on the wire
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statPoints);
        Block b = Points(c.statPoints, 4);
        ASSERT_EQ(b.Apply(), b.size());
        EXPECT_EQ(g_iStatPoints, c.statPoints);
        EXPECT_EQ(g_iSkillPoints, 4);
        EXPECT_EQ(g_bStatUpHint, c.hint);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(g_awStatUpCost[i], c.costs[i]) << "attribute " << i;
    }
}

TEST_F(OwnCharacterMessagesTest, FreeSkillPointsRecomputeTheSkillHintsOfTheListAsItStands) {
    g_aSkillList[0] = SkillEntry{3, 4, 4, 9, 0, 0};    // base 4 costs 2
    g_aSkillList[1] = SkillEntry{3, 9, 9, 15, 0, 0};   // base 9 costs 3
    g_aSkillList[2] = SkillEntry{3, 10, 10, 15, 0, 0}; // base 10 and on cost 9999
    g_aSkillList[49] = SkillEntry{127, 1, 1, 2, 0, 0}; // the last row and the last skill number
    const struct {
        WORD skillPoints;
        WORD costs[4];  // rows 0, 1, 2 and 49
        int hint;
    } cases[] = {
        {1, {0, 0, 0, 0}, 0},
        {2, {2, 0, 0, 2}, 1},
        {3, {2, 3, 0, 2}, 1},
        {9998, {2, 3, 0, 2}, 1},
        {9999, {2, 3, 9999, 2}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skillPoints);
        Block b = Points(0, c.skillPoints);
        ASSERT_EQ(b.Apply(), b.size());
        EXPECT_EQ(g_bSkillUpHint, c.hint);
        EXPECT_EQ(g_awSkillUpCost[0], c.costs[0]);
        EXPECT_EQ(g_awSkillUpCost[1], c.costs[1]);
        EXPECT_EQ(g_awSkillUpCost[2], c.costs[2]);
        EXPECT_EQ(g_awSkillUpCost[49], c.costs[3]);
    }
}

// ---- 243: combat values and the own attack speed ----

TEST_F(OwnCharacterMessagesTest, CombatValuesGoToTheirPlacesAndTheSpeedOnlyToAnOwnActor) {
    const struct {
        const char* what;
        WORD ownSlot;  // g_wMyActor
        bool hasOwn;
    } cases[] = {
        {"own actor", kOwnSlot, true},
        {"no own actor", NO_ACTOR, false},
        {"a slot past the table", MAX_ACTORS, false},
        {"slot 0", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Actor& own = Own();
        own.m_fAttackSpeedFactor = 9.0f;
        g_wMyActor = c.ownSlot;
        g_iGameState = STATE_WORLD_ENTRY;  // also taken while entering the world
        Block b = CombatStats(150);
        ASSERT_EQ(b.Apply(), b.size());
        const int values[4] = {1001, 1002, 1003, 1004};
        for (int i = 0; i < OWN_COMBAT_VALUES; ++i) EXPECT_EQ(g_aiCombatValue[i], values[i]) << i;
        for (int i = 0; i < OWN_COMBAT_PERCENTS; ++i) EXPECT_EQ(g_aiCombatPercent[i], 11 + i) << i;
        EXPECT_EQ(own.m_iAttackSpeed, c.hasOwn ? 150 : 0);
        // The factor is recomputed from the new speed (no motion frames loaded here: 0).
        EXPECT_EQ(own.m_fAttackSpeedFactor, c.hasOwn ? 0.0f : 9.0f);
        EXPECT_EQ(g_pActors[0].m_iAttackSpeed, 0);
    }
    Actor& own = Own();
    Block fastest = CombatStats(65535);
    ASSERT_EQ(fastest.Apply(), fastest.size());
    EXPECT_EQ(own.m_iAttackSpeed, 65535);
}

// ---- 249 and 250: experience and the main panel's percentage ----

TEST_F(OwnCharacterMessagesTest, ExperienceAndTheAmountNeededMakeThePercentAndUnbelievedValuesAreDropped) {
    Actor& own = Own();
    const struct {
        const char* what;
        DWORD code, value;
        DWORD exp, next;
        float percent;
    } steps[] = {
        {"experience before any amount needed", 249, 250, 250, 0, 0.0f},
        {"the amount needed", 250, 1000, 250, 1000, 25.0f},
        {"experience of 50,000,000 is dropped", 249, 50000000, 250, 1000, 25.0f},
        {"an amount needed of 50,000,000 is dropped", 250, 50000000, 250, 1000, 25.0f},
        {"the largest value is dropped", 249, 0xFFFFFFFFu, 250, 1000, 25.0f},
        {"one third", 250, 750, 250, 750, 100.0f * 250.0f / 750.0f},
        {"the highest amount taken", 250, 49999999, 250, 49999999, 100.0f * 250.0f / 49999999.0f},
        {"the highest experience taken", 249, 49999999, 49999999, 49999999, 100.0f},
        {"experience past the amount is kept as it is", 250, 25000000, 49999999, 25000000,
         100.0f * 49999999.0f / 25000000.0f},
        {"an amount needed of 0 shows 0", 250, 0, 49999999, 0, 0.0f},
        {"back again", 250, 100000, 49999999, 100000, 100.0f * 49999999.0f / 100000.0f},
        {"experience 0 shows 0", 249, 0, 0, 100000, 0.0f},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        Block b = Value(s.code, s.value);
        ASSERT_EQ(b.Apply(), b.size());
        EXPECT_EQ(own.m_dwExp, s.exp);
        EXPECT_EQ(own.m_dwExpNext, s.next);
        EXPECT_FLOAT_EQ(g_fExpPercent, s.percent);
    }
}

TEST_F(OwnCharacterMessagesTest, DroppedValuesAreStillConsumedSoTheWalkGoesOn) {
    Actor& own = Own();
    own.m_dwExp = 10;
    own.m_dwExpNext = 40;
    Other();
    g_iMoney = 12;
    const struct {
        const char* what;
        Block dropped;
    } cases[] = {
        {"experience", Value(249, 50000000)},
        {"amount needed", Value(250, 50000001)},
        {"money", Value(251, 100000000)},
        {"guild of an unknown id", Guild(kOtherId + 1, 9, "Nobody")},
        {"guild of an id past the table", Guild(MAX_ACTORS, 9, "Nobody")},
        {"guild of no id", Guild(0xFFFF, 9, "Nobody")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Block b = Then(c.dropped, Value(251, 345));
        g_iMoney = 12;
        ASSERT_EQ(b.Apply(), b.size());
        EXPECT_EQ(g_iMoney, 345);  // the message after the dropped one is applied
        EXPECT_EQ(own.m_dwExp, 10u);
        EXPECT_EQ(own.m_dwExpNext, 40u);
        EXPECT_EQ(g_pActors[kOtherSlot].m_dwGuildId, 0u);
    }

    // Without an own actor the experience goes nowhere; nothing is written through slot 9999.
    g_wMyActor = NO_ACTOR;
    g_fExpPercent = 33.0f;
    Block b = Then(Value(249, 5), Value(250, 10));
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(own.m_dwExp, 10u);
    EXPECT_EQ(g_fExpPercent, 33.0f);
}

// ---- 251: money ----

TEST_F(OwnCharacterMessagesTest, MoneyIsTakenUpTo99999999) {
    const struct {
        DWORD value;
        int money;
    } cases[] = {{0, 0}, {1234, 1234}, {99999999, 99999999}, {100000000, 99999999}, {0x80000000u, 99999999},
                 {0xFFFFFFFFu, 99999999}, {7, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Block b = Value(251, c.value);
        ASSERT_EQ(b.Apply(), b.size());
        EXPECT_EQ(g_iMoney, c.money);
    }
}

// ---- 257: an actor's guild ----

TEST_F(OwnCharacterMessagesTest, AGuildNameIsReadNoFurtherThanItsField) {
    Actor& other = Other();
    Actor& own = Own();
    const std::string full = "TheKeepersOfTheLongRoadX";  // 24 bytes: no terminator on the wire
    ASSERT_EQ(full.size(), (size_t)ACTOR_GUILD_NAME_BYTES);
    other.m_iSizeClass = 0x5A5A5A5A;  // the field after the name

    // The full name, with more bytes right behind it in the block that must not become part of it.
    Block b = Then(Guild(kOtherId, 0x01020304, full), Value(251, 0x41414141));
    EXPECT_EQ(b.Apply(), b.size());
    EXPECT_EQ(other.m_dwGuildId, 0x01020304u);
    EXPECT_EQ(std::string(other.m_szGuildName, strnlen(other.m_szGuildName, ACTOR_GUILD_NAME_BYTES)), full);
    EXPECT_EQ(other.m_iSizeClass, 0x5A5A5A5A);

    // A shorter name replaces it whole: nothing of the longer one shows behind it.
    Block shorter = Guild(kOtherId, 0, "Wardens");
    ASSERT_EQ(shorter.Apply(), shorter.size());
    EXPECT_EQ(other.m_dwGuildId, 0u);
    char expected[ACTOR_GUILD_NAME_BYTES] = "Wardens";
    EXPECT_EQ(memcmp(other.m_szGuildName, expected, sizeof expected), 0);

    // Bytes after a terminator inside the field are not taken either.
    Block b2;
    b2.Code(257).U16(kOwnId).U16(0).U32(77).Text(std::string("Abc\0Leftover", 12)).Field("", 12);
    ASSERT_EQ(b2.Apply(), b2.size());
    char ownExpected[ACTOR_GUILD_NAME_BYTES] = "Abc";
    EXPECT_EQ(own.m_dwGuildId, 77u);
    EXPECT_EQ(memcmp(own.m_szGuildName, ownExpected, sizeof ownExpected), 0);

    // An actor that is leaving is not found.
    other.m_bActive = 0;
    Block leaving = Guild(kOtherId, 99, "Late");
    ASSERT_EQ(leaving.Apply(), leaving.size());
    EXPECT_EQ(other.m_dwGuildId, 0u);
    EXPECT_EQ(memcmp(other.m_szGuildName, expected, sizeof expected), 0);
}

// ---- the skill rows: never past the skill tables, never before a first level ----

TEST_F(OwnCharacterMessagesTest, NoSkillRowIndexesPastTheSkillTablesOrBeforeItsFirstLevel) {
    g_aiSkillLevel[0] = -1;   // bad saved choices
    g_aiSkillLevel[1] = 0;
    g_aiSkillLevel[2] = 3;
    g_aiSkillLevel[3] = 16;
    g_aiSkillLevel[4] = -100;
    g_iSkillPoints = 2;
    Block b = Skills({{127, 1, 3, 5, SKILL_FLAG_CHOSEN_LEVEL},
                      {1, 1, 15, 15, 0},
                      {128, 1, 1, 5, SKILL_FLAG_CHOSEN_LEVEL},  // one row past the tables
                      {126, 2, 4, 9, SKILL_FLAG_CHOSEN_LEVEL},
                      {255, 1, 1, 5, 0},
                      {2, 1, 1, 5, 0}});
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(g_nSkillList, 6);  // the refused rows still count
    const BYTE skills[6] = {127, 1, 0, 126, 0, 2};
    const int chosen[6] = {3, 15, 3, 4, -100, 1};  // an empty row's choice is left as it was
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(g_aSkillList[i].m_bySkill, skills[i]) << "row " << i;
        EXPECT_EQ(g_aiSkillLevel[i], chosen[i]) << "row " << i;
    }
    for (int i = 0; i < SKILL_LIST_ENTRIES; ++i) {
        const SkillEntry& row = g_aSkillList[i];
        if (row.m_bySkill == 0) continue;
        SCOPED_TRACE(i);
        EXPECT_LT(row.m_bySkill, SKILL_COUNT);
        // The skill window reads the costs at level index chosen - 1, 0 to 14.
        EXPECT_GE(g_aiSkillLevel[i] - 1, 0);
        EXPECT_LT(g_aiSkillLevel[i] - 1, (int)SKILL_LEVEL_LIMIT);
    }
    // The last skill number has its raise offered like any other.
    EXPECT_EQ(g_awSkillUpCost[0], 2);
    EXPECT_EQ(g_awSkillUpCost[2], 0);
    EXPECT_EQ(g_bSkillUpHint, 1);
}

// ---- a block of them ----

TEST_F(OwnCharacterMessagesTest, ABlockOfOwnMessagesIsAppliedInOrderAndACutLastOneStopsIt) {
    Actor& own = Own();
    Actor& other = Other();
    Block b = Then(Then(Then(Attributes({30, 60, 90, 120}, {31, 61, 91, 121}), Points(3, 2)), CombatStats(120)),
                   Then(Then(Skills({{5, 1, 1, 5, 0}}), Value(249, 300)),
                        Then(Then(Value(250, 1200), Value(251, 5000)), Guild(kOtherId, 3, "Wardens"))));
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(g_aiStat[3], 121);
    EXPECT_EQ(g_awStatUpCost[0], 2);  // (30 + 30) / 30 with 3 points: 241's values, 242's points
    EXPECT_EQ(g_awStatUpCost[2], 0);  // 4 > 3
    EXPECT_EQ(g_awSkillUpCost[0], 2);
    EXPECT_EQ(own.m_iAttackSpeed, 120);
    EXPECT_FLOAT_EQ(g_fExpPercent, 25.0f);
    EXPECT_EQ(g_iMoney, 5000);
    EXPECT_EQ(other.m_dwGuildId, 3u);

    // The same block with its last message cut: all before it applied, the call stops.
    g_iMoney = 0;
    other.m_dwGuildId = 0;
    b.Cut(1);
    EXPECT_EQ(b.Apply(), 0u);
    EXPECT_EQ(g_iMoney, 5000);
    EXPECT_EQ(other.m_dwGuildId, 0u);
}

}  // namespace
