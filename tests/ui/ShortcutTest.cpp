// The shortcut bar: filling a slot from the inventory and the skill list, using it (F keys and a
// double click), the recounts after the lists change, the bar's painting and dragging, and the
// per-character registry values the slots are kept in, checked when they are read back.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/Registry.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/TextRenderer.h"
#include "platform/d3d8/Recorder.h"
#include "platform/win32/Registry.h"
#include "platform/win32/RegistryInternal.h"
#include "tests/support/ScreenQuads.h"
#include "tests/ui/ShortcutFixture.h"
#include "ui/CharacterSettings.h"
#include "ui/Hud.h"
#include "ui/PreGame.h"
#include "ui/UISprites.h"
#include "world/DataTables.h"
#include "world/SpriteSets.h"

namespace {

using shortcuttest::Sent;

// Item id the tests give kind 2 and spread over several inventory slots; the bar treats it as one
// stack and totals every slot holding it.
const WORD kPotion = 50;
// Item id the tests give kind 10, one per slot; 2600 / 2500 is 1, so its name takes item class
// colour 1.
const WORD kSword = 2600;

// Adds two readers on top of the fixture: the single request a use queued, and the last line the
// chat ring received.
class ShortcutTest : public shortcuttest::PlayFixture {
protected:
    // The one request queued, code 0 when none (and a failure when more than one).
    Sent Only() {
        // Requests() splits the queue by the lengths its codes give, so two uses in one step show
        // up as two entries here.
        const std::vector<Sent> all = Requests();
        EXPECT_LE(all.size(), 1u);
        // EXPECT_LE only records the failure, so the test goes on with the first request; a
        // default Sent has code 0 and its U16 gives 0xBEEF.
        return all.empty() ? Sent{} : all[0];
    }
    static std::string NewestChatLine() {
        // Equal write and oldest indices mean the ring holds nothing yet, so no line is read.
        if (g_iChatWrite == g_iChatOldest) return "";
        // The newest line sits just before the write index; adding CHAT_LINES - 1 before the
        // modulo keeps the index non-negative, so write index 0 reads entry CHAT_LINES - 1.
        return g_aChatLine[(g_iChatWrite + CHAT_LINES - 1) % CHAT_LINES].m_szText;
    }
};

// ---------------------------------------------------------------------------------------------
// Filling a slot

TEST_F(ShortcutTest, APotionDroppedOnSlot3TakesItFromSlot6OfThePage) {
    Item(4, kPotion, 2, 7);
    // The fields run class, inventory slot, item id, level, count, as the checks below read them
    // back; this slot already stands for inventory slot 4 on page 0.
    Shortcut(0, 6) = {SHORTCUT_ITEM, 4, kPotion, 0, 7};
    // The other page and other items keep theirs.
    Shortcut(1, 6) = {SHORTCUT_ITEM, 4, kPotion, 0, 7};
    Item(9, kSword, 10, 1);
    Shortcut(0, 0) = {SHORTCUT_ITEM, 9, kSword, 0, 1};
    // Puts inventory slot 4 in slot 3 of the current page, page 0; the test expects the older
    // page-0 slot for the same inventory slot to be emptied.
    SetShortcutSlot(3, SHORTCUT_ITEM, 4);
    EXPECT_EQ(Shortcut(0, 6).m_iClass, SHORTCUT_EMPTY);
    EXPECT_EQ(Shortcut(0, 6).m_iItemNum, 0);
    const ShortcutSlot& s = Shortcut(0, 3);
    EXPECT_EQ(s.m_iClass, SHORTCUT_ITEM);
    EXPECT_EQ(s.m_iNumber, 4);
    EXPECT_EQ(s.m_iItemNum, kPotion);
    EXPECT_EQ(s.m_iLevel, 0);
    // The count comes from the inventory slot, 7, not from any slot it replaced.
    EXPECT_EQ(s.m_iCount, 7);
    // Only page 0 is searched for a duplicate, so page 1's copy of the same item stays.
    EXPECT_EQ(Shortcut(1, 6).m_iClass, SHORTCUT_ITEM);
    EXPECT_EQ(Shortcut(0, 0).m_iItemNum, kSword);
}

// The slots are never reset between cases, so each case must leave all slots of both pages empty
// for the checks to pass.
TEST_F(ShortcutTest, OnlyAnItemSlotWithACountOrARowWithASkillFillsASlot) {
    // Count 0 is read as an empty inventory slot even though its item id is still set.
    Item(2, kSword, 10, 0);  // emptied: the id stays, the count is gone
    Skill(5, 0, 3, 0x02);    // no skill in the row
    Skill(6, 128, 3, 0x02);  // a number past the skill tables
    struct Case {
        const char* name;
        int slot, shortcutClass, index;
    };
    // Inventory slots 0 to 29, skill rows 0 to 49 and bar slots 0 to 7 are the ranges the tests
    // treat as valid; each case steps past one of them.
    const Case cases[] = {
        {"empty inventory slot", 1, SHORTCUT_ITEM, 2},  {"inventory slot 30", 1, SHORTCUT_ITEM, 30},
        {"inventory slot -1", 1, SHORTCUT_ITEM, -1},    {"row without a skill", 1, SHORTCUT_SKILL, 5},
        {"skill number 128", 1, SHORTCUT_SKILL, 6},     {"skill row 50", 1, SHORTCUT_SKILL, 50},
        {"class 7", 1, 7, 2},                           {"slot 8", 8, SHORTCUT_ITEM, 2},
        {"slot -1", -1, SHORTCUT_ITEM, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetShortcutSlot(c.slot, c.shortcutClass, c.index);
        for (const ShortcutSlot& s : g_aShortcut) EXPECT_EQ(s.m_iClass, SHORTCUT_EMPTY);
    }
}

TEST_F(ShortcutTest, ASkillSlotTakesTheChosenLevelOnlyForSkillsWithSelectableLevels) {
    // Row 3 carries SKILL_FLAG_CHOSEN_LEVEL; row 4 has the same other bits without it.
    Skill(3, 17, 9, SKILL_FLAG_CHOSEN_LEVEL | 0x04);
    Skill(4, 18, 9, 0x04);
    // These entries share the row's index; only the flagged row takes its value into the slot.
    g_aiSkillLevel[3] = 6;
    g_aiSkillLevel[4] = 6;
    SetShortcutSlot(0, SHORTCUT_SKILL, 3);
    SetShortcutSlot(1, SHORTCUT_SKILL, 4);
    // Unlike an item, a skill already in slot 0 is not removed when it is placed again.
    SetShortcutSlot(2, SHORTCUT_SKILL, 3);
    const ShortcutSlot& chosen = Shortcut(0, 0);
    EXPECT_EQ(chosen.m_iClass, SHORTCUT_SKILL);
    EXPECT_EQ(chosen.m_iNumber, 3);
    EXPECT_EQ(chosen.m_iItemNum, 0);
    EXPECT_EQ(chosen.m_iLevel, 6);
    EXPECT_EQ(Shortcut(0, 1).m_iLevel, 0);
    // One skill may sit in several slots.
    EXPECT_EQ(Shortcut(0, 2).m_iNumber, 3);
    EXPECT_EQ(Shortcut(0, 0).m_iClass, SHORTCUT_SKILL);
    // On page 1 the slots are page 1's.
    g_iShortcutPage = 1;
    // Index 7 is taken on the current page, so it lands at g_aShortcut[SHORTCUT_SLOTS_PER_PAGE +
    // 7].
    SetShortcutSlot(7, SHORTCUT_SKILL, 4);
    EXPECT_EQ(Shortcut(1, 7).m_iNumber, 4);
}

// ---------------------------------------------------------------------------------------------
// Counting

TEST_F(ShortcutTest, PotionStacksShowTheirTotalAndTheSlotFollowsAnotherStack) {
    Item(2, kPotion, 2, 5);
    Item(7, kPotion, 2, 3);
    Item(11, kPotion, 2, 4);
    Item(12, kPotion + 1, 2, 40);  // another item
    Item(13, kPotion, 2, 0);       // an emptied stack of the same item
    // The count is the total over stacks of the same id with a count: 5 + 3 + 4 = 12; slot 12
    // holds another id and slot 13 is empty.
    SetShortcutSlot(0, SHORTCUT_ITEM, 2);
    EXPECT_EQ(Shortcut(0, 0).m_iCount, 12);
    EXPECT_EQ(Shortcut(0, 0).m_iNumber, 2);

    // The stack it points to is used up: the next refresh follows the first other stack.
    g_aInventory[2].m_wCount = 0;
    // Stack 2 is now empty, so the slot moves to the first other stack in inventory order, slot 7,
    // and counts 3 + 4 = 7; the number and the count are both 7 here by chance.
    RefreshShortcutBar(SHORTCUT_ITEM);
    EXPECT_EQ(Shortcut(0, 0).m_iCount, 7);
    EXPECT_EQ(Shortcut(0, 0).m_iNumber, 7);
    ForgetRequests();
    UseShortcutSlot(0);
    // Code 109 is read as 12 bytes: the two u32 of the header, then the own server id at offset 8
    // and the inventory slot at offset 10.
    const Sent s = Only();
    ASSERT_EQ(s.code, 109u);
    EXPECT_EQ(s.U16(8), shortcuttest::kMyId);
    EXPECT_EQ(s.U16(10), 7);

    // The stack it points to now holds something else: it follows its own item too.
    Item(7, kSword, 2, 9);
    RefreshShortcutBar(SHORTCUT_ITEM);
    EXPECT_EQ(Shortcut(0, 0).m_iNumber, 11);
    EXPECT_EQ(Shortcut(0, 0).m_iCount, 4);
    EXPECT_EQ(Shortcut(0, 0).m_iItemNum, kPotion);
}

TEST_F(ShortcutTest, TheLastPotionIsUsedAndTheSlotStaysButIsNoLongerUsable) {
    Item(4, kPotion, 2, 1);
    SetShortcutSlot(2, SHORTCUT_ITEM, 4);
    ForgetRequests();
    UseShortcutSlot(2);
    // The use sends inventory slot 4 at offset 10 and leaves the bar's count alone until the
    // inventory changes.
    Sent s = Only();
    ASSERT_EQ(s.code, 109u);
    EXPECT_EQ(s.U16(10), 4);
    EXPECT_EQ(Shortcut(0, 2).m_iCount, 1) << "the count waits for the inventory message";
    // The inventory message empties the slot and recounts the bar.
    g_aInventory[4].m_wCount = 0;
    // With no stack left the slot keeps its class and item id with count 0, and ShortcutItem
    // returns null, so the next use queues nothing.
    RefreshShortcutBar(SHORTCUT_ITEM);
    const ShortcutSlot& slot = Shortcut(0, 2);
    EXPECT_EQ(slot.m_iClass, SHORTCUT_ITEM);
    EXPECT_EQ(slot.m_iItemNum, kPotion);
    EXPECT_EQ(slot.m_iCount, 0);
    EXPECT_EQ(ShortcutItem(slot), nullptr);
    ForgetRequests();
    UseShortcutSlot(2);
    EXPECT_TRUE(Requests().empty());
    // A new potion in any slot brings it back.
    Item(20, kPotion, 2, 6);
    RefreshShortcutBar(SHORTCUT_ITEM);
    EXPECT_EQ(slot.m_iNumber, 20);
    EXPECT_EQ(slot.m_iCount, 6);
}

TEST_F(ShortcutTest, OtherItemsTakeTheCountOfTheirOwnSlot) {
    // Kind 10 items are not totalled: two swords give count 1, the count of slot 3 alone.
    Item(3, kSword, 10, 1);
    Item(8, kSword, 10, 1);
    SetShortcutSlot(0, SHORTCUT_ITEM, 3);
    EXPECT_EQ(Shortcut(0, 0).m_iCount, 1);
    // When slot 3 empties, the bar slot stays on slot 3 with count 0 although slot 8 holds the
    // same id.
    g_aInventory[3].m_wCount = 0;
    RefreshShortcutBar(SHORTCUT_ITEM);
    EXPECT_EQ(Shortcut(0, 0).m_iCount, 0);
    EXPECT_EQ(Shortcut(0, 0).m_iNumber, 3) << "only stacked items follow another slot";
}

TEST_F(ShortcutTest, OnlyTheCurrentPageIsRefreshed) {
    Item(4, kPotion, 2, 5);
    // Both pages start with count 0; the skill slot on page 1 is saved at level 8 against a row at
    // level 3.
    Shortcut(0, 1) = {SHORTCUT_ITEM, 4, kPotion, 0, 0};
    Shortcut(1, 1) = {SHORTCUT_ITEM, 4, kPotion, 0, 0};
    Skill(2, 9, 3, 0x02);
    Shortcut(1, 5) = {SHORTCUT_SKILL, 2, 0, 8, 0};
    // Each refresh reads only the slots of the current page, page 0, so page 1's count and level
    // stay as stored.
    RefreshShortcutBar(SHORTCUT_ITEM);
    RefreshShortcutBar(SHORTCUT_SKILL);
    EXPECT_EQ(Shortcut(0, 1).m_iCount, 5);
    EXPECT_EQ(Shortcut(1, 1).m_iCount, 0);
    EXPECT_EQ(Shortcut(1, 5).m_iLevel, 8);
    // Switching shows the last counts of that page until the next refresh.
    g_iShortcutPage = 1;
    g_aInventory[4].m_wCount = 2;
    EXPECT_EQ(Shortcut(1, 1).m_iCount, 0);
    // After this refresh page 1 takes count 2, page 0 keeps 5 from its own last refresh, and level
    // 8 is held to the row's 3 since row 2 has no chosen-level flag.
    RefreshShortcutBar(SHORTCUT_ITEM);
    RefreshShortcutBar(SHORTCUT_SKILL);
    EXPECT_EQ(Shortcut(1, 1).m_iCount, 2);
    EXPECT_EQ(Shortcut(0, 1).m_iCount, 5);
    EXPECT_EQ(Shortcut(1, 5).m_iLevel, 3);
}

TEST_F(ShortcutTest, ASkillRefreshHoldsTheLevelToTheRowAndEmptiesLostSkills) {
    struct Case {
        const char* name;
        BYTE skill, rowLevel;
        WORD flags;
        int row, level;  // the slot as stored
        int cls, expected;  // the slot afterwards
    };
    // With the flag the stored level is the chosen one; without it, the tests expect a level below
    // the row's to fall back to 0.
    const WORD kChosen = SKILL_FLAG_CHOSEN_LEVEL;
    const Case cases[] = {
        {"level went down below the saved one", 17, 5, kChosen, 3, 9, SHORTCUT_SKILL, 5},
        {"level at the row's", 17, 5, kChosen, 3, 5, SHORTCUT_SKILL, 5},
        {"chosen level 0 takes the row's", 17, 5, kChosen, 3, 0, SHORTCUT_SKILL, 5},
        {"chosen level below the row's stays", 17, 5, kChosen, 3, 2, SHORTCUT_SKILL, 2},
        {"own level: a positive level goes", 17, 5, 0x04, 3, 2, SHORTCUT_SKILL, 0},
        {"own level above the row's is first held to it", 17, 5, 0x04, 3, 9, SHORTCUT_SKILL, 5},
        {"row level 0 changes nothing", 17, 0, kChosen, 3, 4, SHORTCUT_SKILL, 4},
        {"row without a skill", 0, 5, kChosen, 3, 4, SHORTCUT_EMPTY, 0},
        {"skill number 128", 128, 5, kChosen, 3, 4, SHORTCUT_EMPTY, 0},
        {"row 50", 17, 5, kChosen, 50, 4, SHORTCUT_EMPTY, 0},
        {"row -1", 17, 5, kChosen, -1, 4, SHORTCUT_EMPTY, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Skill() writes only row 3, so the whole list is cleared first to keep the previous
        // case's row from staying behind.
        memset(g_aSkillList, 0, sizeof g_aSkillList);
        Skill(3, c.skill, c.rowLevel, c.flags);
        // Slot 4 of page 0 is overwritten for each case, so no case depends on the one before.
        Shortcut(0, 4) = {SHORTCUT_SKILL, c.row, 0, c.level, 0};
        // Examples from the table: a chosen level of 9 on a row at 5 becomes 5, 2 stays 2 and 0
        // takes 5; an own level of 9 is held to 5 while 2 becomes 0; a row level of 0 leaves the
        // stored 4.
        RefreshShortcutBar(SHORTCUT_SKILL);
        EXPECT_EQ(Shortcut(0, 4).m_iClass, c.cls);
        EXPECT_EQ(Shortcut(0, 4).m_iLevel, c.expected);
    }
}

TEST_F(ShortcutTest, EachRefreshTouchesOnlyItsOwnClass) {
    Item(4, kPotion, 2, 5);
    Shortcut(0, 0) = {SHORTCUT_ITEM, 4, kPotion, 0, 1};
    // Item id 0 and count 0 in a skill slot; row 7 is empty in this test.
    Shortcut(0, 1) = {SHORTCUT_SKILL, 7, 0, 3, 0};  // row 7 holds no skill
    // The item refresh raises slot 0's count from 1 to 5 and leaves the skill slot alone even
    // though its row is empty.
    RefreshShortcutBar(SHORTCUT_ITEM);
    EXPECT_EQ(Shortcut(0, 1).m_iClass, SHORTCUT_SKILL);
    RefreshShortcutBar(SHORTCUT_SKILL);
    EXPECT_EQ(Shortcut(0, 1).m_iClass, SHORTCUT_EMPTY);
    // A skill refresh does not recount items, so slot 0 keeps 5 after the stack grows to 9.
    g_aInventory[4].m_wCount = 9;
    RefreshShortcutBar(SHORTCUT_SKILL);
    EXPECT_EQ(Shortcut(0, 0).m_iCount, 5);
}

// ---------------------------------------------------------------------------------------------
// Using a slot

TEST_F(ShortcutTest, TheFKeysUseTheSlotsOfTheCurrentPageAndF3OnAnEmptySlotDoesNothing) {
    Item(6, kSword, 10, 1);
    Shortcut(1, 2) = {SHORTCUT_ITEM, 6, kSword, 0, 1};
    // F3 reaches index 2 of the current page; on page 0 that slot is empty, so neither a request
    // nor a chat line follows.
    OnKeyDown(VK_F3);
    OnKeyUp(VK_F3);
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(NewestChatLine(), "");
    g_iShortcutPage = 1;
    // On page 1 the same key reaches the sword slot and sends its inventory slot 6.
    OnKeyDown(VK_F3);
    const Sent s = Only();
    ASSERT_EQ(s.code, 109u);
    EXPECT_EQ(s.U16(10), 6);
}

TEST_F(ShortcutTest, AnItemSlotIsUsedOnlyWhileItsInventorySlotHoldsItsItem) {
    struct Case {
        const char* name;
        ShortcutSlot slot;
        bool used;
    };
    Item(6, kSword, 10, 1);
    // Slot 29 is the last inventory slot, which the second case expects to be usable.
    Item(29, kSword, 10, 1);
    // A slot is used only when its class is item, its slot lies in 0 to 29 and that slot still
    // holds the id it saved.
    const Case cases[] = {
        {"its item", {SHORTCUT_ITEM, 6, kSword, 0, 1}, true},
        {"the last inventory slot", {SHORTCUT_ITEM, 29, kSword, 0, 1}, true},
        {"another item now", {SHORTCUT_ITEM, 6, kPotion, 0, 1}, false},
        {"a skill slot naming the same numbers", {SHORTCUT_SKILL, 6, kSword, 0, 1}, false},
        {"class 7 with the item's id", {7, 6, kSword, 0, 1}, false},
        {"inventory slot 30", {SHORTCUT_ITEM, 30, kSword, 0, 1}, false},
        {"inventory slot 4000", {SHORTCUT_ITEM, 4000, kSword, 0, 1}, false},
        {"inventory slot -1", {SHORTCUT_ITEM, -1, kSword, 0, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shortcut(0, 5) = c.slot;
        ForgetRequests();
        // Each case sends at most one request; a refused case leaves the queue empty, which Only()
        // reads as code 0.
        UseShortcutSlot(5);
        EXPECT_EQ(Only().code, c.used ? 109u : 0u);
    }
    ForgetRequests();
    // Bar indices 8 and -1 lie outside a page, and neither queues anything.
    UseShortcutSlot(8);
    UseShortcutSlot(-1);
    EXPECT_TRUE(Requests().empty());
}

TEST_F(ShortcutTest, ASkillSlotCastsAtItsLevelAndAPassiveSkillOnlySaysSo) {
    // Rows 3 and 4 differ only in their flags, 0x02 and 0x01; row 5 has the 0x02 flag but level 0.
    Skill(3, 17, 5, 0x02);
    Skill(4, 18, 5, 0x01);
    Skill(5, 19, 0, 0x02);
    struct Case {
        const char* name;
        ShortcutSlot slot;
        DWORD code;
        bool passiveLine;
    };
    // A slot level above the row's, a row at level 0, an empty row, a row past 49 and an item slot
    // all queue nothing and print nothing.
    const Case cases[] = {
        {"a skill used on oneself", {SHORTCUT_SKILL, 3, 0, 0, 0}, 113, false},
        {"a passive skill", {SHORTCUT_SKILL, 4, 0, 0, 0}, 0, true},
        {"a level above the row's", {SHORTCUT_SKILL, 3, 0, 6, 0}, 0, false},
        {"a row at level 0", {SHORTCUT_SKILL, 5, 0, 0, 0}, 0, false},
        {"a row without a skill", {SHORTCUT_SKILL, 9, 0, 0, 0}, 0, false},
        {"row 50", {SHORTCUT_SKILL, 50, 0, 0, 0}, 0, false},
        {"an item slot naming the row", {SHORTCUT_ITEM, 3, 0, 0, 1}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ring is cleared per case so that only the passive case's line can be the newest one.
        ClearChatRing();
        Shortcut(0, 0) = c.slot;
        ForgetRequests();
        UseShortcutSlot(0);
        const Sent s = Only();
        EXPECT_EQ(s.code, c.code);
        // Code 113 is read as 20 bytes; byte 13, the sixth of the payload after the 8-byte header,
        // holds the skill number 17 of row 3.
        if (c.code == 113) {
            EXPECT_EQ(s.bytes.size() > 13 ? s.bytes[13] : 0, 17) << "the row's skill number";
        }
        EXPECT_EQ(NewestChatLine(), c.passiveLine ? std::string(CatalogueLine(306)) : std::string());
    }
}

// ---------------------------------------------------------------------------------------------
// The bar on the screen

using screenquads::Drawn;
using screenquads::Named;

// Records the bar's drawing and names every quad by the picture it came from, so the checks can
// find each piece by name and position.
class ShortcutBarTest : public ShortcutTest {
protected:
    void SetUp() override {
        ShortcutTest::SetUp();
        // The four texture globals are filled from slot 20 on, in the order atlas, first item
        // sheet, second item sheet, skill sheet.
        m_tools = std::make_unique<screenquads::PaintTools>(
            device(), std::vector<int*>{&g_iInterfaceTex, &g_iItemTex, &g_iItem2Tex, &g_iSkillTex}, 20);
        ASSERT_TRUE(m_tools->Ready());
        // Maps the texture id recorded for each draw back to that order, which Sheet() then
        // reports.
        for (int i = 0; i < 4; ++i) m_sheetById[m_tools->TextureIdOfSlot(20 + i)] = i;
        // Pictures the bar draws, each with a test name; the icon entries cover cells 5, 1 and
        // ITEM_ICON_CELLS - 1 of the icon table.
        const struct {
            const char* name;
            CImage** slot;
        } images[] = {{"bar", &g_pImageShortcutBar}, {"bar2", &g_pImageShortcutBar2}, {"lamp1", &g_pImagePageLamp1},
                      {"lamp2", &g_pImagePageLamp2}, {"up", &g_pImagePageUp},          {"down", &g_pImagePageDown},
                      {"skill", &g_pSkillIconImage}, {"icon5", &g_apItemIconImage[5]}, {"icon1", &g_apItemIconImage[1]},
                      {"icon1220", &g_apItemIconImage[ITEM_ICON_CELLS - 1]}};
        // k gives each picture its own height, 40 + k, since the recording keeps heights but not
        // picture names.
        int k = 0;
        for (const auto& image : images) {
            *image.slot = new CImage(device());
            // Each picture has a height of its own, which names it in the recording.
            (*image.slot)->Init(256.0f, 512.0f, 30.0f, 40.0f + (float)k, 0.0f, 0.0f);
            m_imageByHeight[40 + k] = image.name;
            m_images.push_back(image.slot);
            ++k;
        }
        // The skill icon is cut again before it is drawn: its height is the cell's.
        m_imageByHeight[26] = "skill";
        // The window sits at 500, 700; hover is off until a test sets it.
        g_aWindowState[CnltShortCut].m_iX = 500;
        g_aWindowState[CnltShortCut].m_iY = 700;
        g_aWindowState[CnltShortCut].m_byHoverSlot = WINDOW_NO_HOVER;
        device()->SetVertexShader(D3DFVF_IMAGEVERTEX);
        // Clearing here leaves only the draws the test itself makes in the recording.
        d3d8::ClearRecording();
    }
    void TearDown() override {
        // Each global picture pointer is deleted and set to null so later tests do not find a
        // freed picture in it.
        for (CImage** image : m_images) {
            delete *image;
            *image = nullptr;
        }
        m_tools.reset();
        ShortcutTest::TearDown();
    }

    std::vector<Drawn> Draws() {
        // A draw whose rounded height matches no picture is named "quad"; text draws come back
        // named "text:" plus their string.
        return screenquads::Recorded([this](float, float height, UINT) {
            const auto name = m_imageByHeight.find((int)std::lround(height));
            return name != m_imageByHeight.end() ? name->second : std::string("quad");
        });
    }
    // The sheet a draw was made from: 0 the atlas, 1 and 2 the item sheets, 3 the skill sheet.
    int Sheet(const Drawn& d) const {
        const auto it = m_sheetById.find(d.texture);
        return it != m_sheetById.end() ? it->second : -1;
    }
    // The colour is ARGB, so the top byte is the alpha.
    static DWORD Alpha(const Drawn& d) { return d.colour >> 24; }

    std::unique_ptr<screenquads::PaintTools> m_tools;
    std::map<int, std::string> m_imageByHeight;
    std::map<UINT, int> m_sheetById;
    std::vector<CImage**> m_images;
};

TEST_F(ShortcutBarTest, ThePageButtonsLightTheCurrentPage) {
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        g_iShortcutPage = page;
        d3d8::ClearRecording();
        // Each page is drawn from a cleared recording so the counts below hold for one frame.
        DrawShortCutBar();
        const std::vector<Drawn> all = Draws();
        const std::vector<Drawn> bars = Named(all, "bar"), bar2 = Named(all, "bar2");
        // The bar is drawn twice, at window x and x + 140, then bar2 at x + 282.
        ASSERT_EQ(bars.size(), 2u);
        ASSERT_EQ(bar2.size(), 1u);
        EXPECT_FLOAT_EQ(bars[0].x, 500.0f);
        EXPECT_FLOAT_EQ(bars[1].x, 640.0f);
        EXPECT_FLOAT_EQ(bar2[0].x, 782.0f);
        const std::vector<Drawn> lamp1 = Named(all, "lamp1"), lamp2 = Named(all, "lamp2");
        ASSERT_EQ(lamp1.size(), 1u);
        ASSERT_EQ(lamp2.size(), 1u);
        EXPECT_FLOAT_EQ(lamp1[0].x, 784.0f);
        // Both lamps are drawn at y + 5 on page 0 and y + 19 on page 1; the lamp of the current
        // page gets alpha 250 and the other 50.
        EXPECT_FLOAT_EQ(lamp1[0].y, page == 0 ? 705.0f : 719.0f);
        EXPECT_FLOAT_EQ(lamp2[0].y, lamp1[0].y);
        EXPECT_EQ(Alpha(lamp1[0]), page == 0 ? 250u : 50u);
        EXPECT_EQ(Alpha(lamp2[0]), page == 0 ? 50u : 250u);
        const std::vector<Drawn> up = Named(all, "up"), down = Named(all, "down");
        ASSERT_EQ(up.size(), 1u);
        ASSERT_EQ(down.size(), 1u);
        // The buttons stay at y + 5 and y + 19; the current page's button has alpha 250 and the
        // other 200.
        EXPECT_FLOAT_EQ(up[0].y, 705.0f);
        EXPECT_FLOAT_EQ(down[0].y, 719.0f);
        EXPECT_EQ(Alpha(up[0]), page == 0 ? 250u : 200u);
        EXPECT_EQ(Alpha(down[0]), page == 0 ? 200u : 250u);
    }
}

TEST_F(ShortcutBarTest, ItemAndSkillSlotsShowTheirIconsCountsAndLevelsWhileUsable) {
    Item(4, kPotion, 2, 7, 5);
    // Icon 2001 lies on the second item sheet as cell 1, so it is drawn with the "icon1" picture
    // on sheet 2.
    Item(8, kSword, 10, 1, 2001);  // cell 1 of the second item sheet
    Item(9, kSword + 1, 10, 0, 5);  // used up
    Shortcut(0, 0) = {SHORTCUT_ITEM, 4, kPotion, 0, 7};
    Shortcut(0, 2) = {SHORTCUT_ITEM, 8, kSword, 0, 1};
    Shortcut(0, 3) = {SHORTCUT_ITEM, 9, kSword + 1, 0, 0};
    // Inventory slot 4 holds a potion, not kSword, so this slot draws nothing.
    Shortcut(0, 4) = {SHORTCUT_ITEM, 4, kSword, 0, 7};  // the slot holds another item now
    Skill(6, 10, 5, SKILL_FLAG_CHOSEN_LEVEL);
    Skill(7, 1, 2, 0x02);
    Shortcut(0, 5) = {SHORTCUT_SKILL, 6, 0, 4, 0};
    // Slot 6 asks for level 3 on a row at level 2 and draws nothing; slot 7, at level 0, draws.
    Shortcut(0, 6) = {SHORTCUT_SKILL, 7, 0, 3, 0};  // above the row's level
    Shortcut(0, 7) = {SHORTCUT_SKILL, 7, 0, 0, 0};
    DrawShortCutBar();
    const std::vector<Drawn> all = Draws();

    const std::vector<Drawn> potion = Named(all, "icon5");
    ASSERT_EQ(potion.size(), 1u) << "the used-up item and the changed slot are not drawn";
    // Slot k's icon lies at x 506 + 35 * k, y 707: window x + 6 and y + 7, so the potion in slot 0
    // lies at 506 and the sword in slot 2 at 576.
    EXPECT_FLOAT_EQ(potion[0].x, 506.0f);
    EXPECT_FLOAT_EQ(potion[0].y, 707.0f);
    EXPECT_EQ(Sheet(potion[0]), 1);
    const std::vector<Drawn> sword = Named(all, "icon1");
    ASSERT_EQ(sword.size(), 1u);
    EXPECT_FLOAT_EQ(sword[0].x, 506.0f + 70.0f);
    EXPECT_EQ(Sheet(sword[0]), 2);

    // Counts are printed four wide ("%4d") at the icon's x + 3 and y + 13; count 0 prints nothing.
    const std::vector<Drawn> counts = Named(all, "text:   7");
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_FLOAT_EQ(counts[0].x, 506.0f + 3.0f);
    EXPECT_FLOAT_EQ(counts[0].y, 707.0f + 13.0f);
    EXPECT_EQ(Named(all, "text:   1").size(), 1u);
    EXPECT_EQ(Named(all, "text:   0").size(), 0u);

    const std::vector<Drawn> skills = Named(all, "skill");
    ASSERT_EQ(skills.size(), 2u);
    EXPECT_FLOAT_EQ(skills[0].x, 506.0f + 35.0f * 5);
    EXPECT_FLOAT_EQ(skills[1].x, 506.0f + 35.0f * 7);
    EXPECT_EQ(Sheet(skills[0]), 3);
    // Skill 10 is cell 9: column 1, row 1 of the 256 x 512 sheet.
    EXPECT_NEAR(skills[0].u * 256.0f, 32.0f, 0.01f);
    EXPECT_NEAR(skills[0].v * 512.0f, 28.0f, 0.01f);
    EXPECT_NEAR(skills[1].u * 256.0f, 1.0f, 0.01f);
    EXPECT_NEAR(skills[1].v * 512.0f, 1.0f, 0.01f);
    // A chosen level is printed two wide at the icon's x + 16; a slot at level 0 prints none.
    const std::vector<Drawn> level = Named(all, "text: 4");
    ASSERT_EQ(level.size(), 1u);
    EXPECT_FLOAT_EQ(level[0].x, 506.0f + 35.0f * 5 + 16.0f);
    EXPECT_FLOAT_EQ(level[0].y, 707.0f + 13.0f);
    EXPECT_EQ(Named(all, "text: 0").size(), 0u) << "no level for a skill at its own level";
    // The atlas is bound again at the end.
    EXPECT_EQ(m_sheetById[devicefixture::BoundTextures(0).back()], 0);
}

TEST_F(ShortcutBarTest, AnItemWhoseIconHasNoPictureShowsItsCountAndNameButNoIcon) {
    // Cells 1221 on either sheet and 65535 % 2000 lie past the icon table; 1220 is its last cell.
    snprintf(g_aszItemCode[kSword], ITEM_CODE_BYTES, "%s", "SWD-1");
    // Icons from 2000 on are read from the second sheet at icon - 2000, so 3221 and 3220 mirror
    // 1221 and 1220 there, and 65535 gives cell 1535.
    const WORD icons[] = {1221, 3221, 65535, 1220, 3220};
    for (int k = 0; k < 5; ++k) {
        Item(k, (WORD)(kSword + k), 10, (WORD)(k + 2), icons[k]);
        Shortcut(0, k) = {SHORTCUT_ITEM, k, kSword + k, 0, k + 2};
    }
    // Hover on slot 0, whose icon has no picture, checks that the name is still drawn.
    g_aWindowState[CnltShortCut].m_byHoverSlot = 0;
    DrawShortCutBar();
    const std::vector<Drawn> all = Draws();
    const std::vector<Drawn> last = Named(all, "icon1220");
    ASSERT_EQ(last.size(), 2u) << "only the slots with a picture show one";
    EXPECT_FLOAT_EQ(last[0].x, 506.0f + 35.0f * 3);
    EXPECT_EQ(Sheet(last[0]), 1);
    EXPECT_FLOAT_EQ(last[1].x, 506.0f + 35.0f * 4);
    EXPECT_EQ(Sheet(last[1]), 2);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        char count[16];
        // Each slot still prints its count, k + 2, four wide at the icon's x + 3.
        snprintf(count, sizeof count, "text:%4d", k + 2);
        const std::vector<Drawn> shown = Named(all, count);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_FLOAT_EQ(shown[0].x, 506.0f + 35.0f * k + 3.0f);
    }
    // The hovered slot without a picture is named all the same.
    const std::vector<Drawn> name = Named(all, "text:SWD-1");
    ASSERT_EQ(name.size(), 1u);
    EXPECT_FLOAT_EQ(name[0].x, 506.0f + 2.0f);
    // The item code table is shared by all tests, so the code written here is cleared again.
    g_aszItemCode[kSword][0] = '\0';
}

TEST_F(ShortcutBarTest, TheHoveredSlotNamesItsItemOrSkill) {
    snprintf(g_aszItemCode[kSword], ITEM_CODE_BYTES, "%s", "SWD-1");
    snprintf(g_aszSkillName[10], SKILL_NAME_BYTES, "%s", "Fireball");
    Item(8, kSword, 10, 1, 5).m_byUpgrade = 3;
    Shortcut(0, 2) = {SHORTCUT_ITEM, 8, kSword, 0, 1};
    Skill(6, 10, 5, 0x02);
    Shortcut(0, 5) = {SHORTCUT_SKILL, 6, 0, 0, 0};
    // Slot 6 names inventory slot 8 but expects a potion there, so hovering it names nothing.
    Shortcut(0, 6) = {SHORTCUT_ITEM, 8, kPotion, 0, 1};
    // An item whose number lies past the item tables has no code: its upgrade shows alone, in
    // the first class colour; without an upgrade it shows nothing.
    Item(9, ITEM_ROWS, 10, 1, 2).m_byUpgrade = 4;
    Item(10, 65535, 10, 1, 2);
    // Id 65535 without an upgrade is one of the cases that shows no name.
    Shortcut(0, 4) = {SHORTCUT_ITEM, 10, 65535, 0, 1};
    // A row of the tables without a code shows its upgrade alone too, in its own class colour.
    Item(11, kSword + 1, 10, 1, 5).m_byUpgrade = 7;
    Shortcut(0, 3) = {SHORTCUT_ITEM, 11, kSword + 1, 0, 1};
    Shortcut(0, 7) = {SHORTCUT_ITEM, 9, ITEM_ROWS, 0, 1};
    struct Case {
        BYTE hover;
        const char* text;  // null: no name
        COLORREF colour;
    };
    // Each case lists a hovered slot, the expected name and its colour; kSword / 2500 picks class
    // colour 1, and id ITEM_ROWS takes colour 0.
    const Case cases[] = {
        {2, "SWD-1+3", g_acrItemClassText[kSword / 2500]},
        {5, "Fireball", g_crTextWhite},
        {6, nullptr, 0},
        {7, "+4", g_acrItemClassText[0]},
        {3, "+7", g_acrItemClassText[(kSword + 1) / 2500]},
        {4, nullptr, 0},
        {1, nullptr, 0},
        {WINDOW_NO_HOVER, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hover);
        g_aWindowState[CnltShortCut].m_byHoverSlot = c.hover;
        d3d8::ClearRecording();
        DrawShortCutBar();
        std::vector<Drawn> names;
        for (const Drawn& d : Draws()) {
            // Names are drawn at y + 2 of the icon, so only text above the count row, 720, is
            // kept.
            if (d.what.rfind("text:", 0) == 0 && d.y < 707.0f + 13.0f) names.push_back(d);
        }
        if (c.text == nullptr) {
            EXPECT_TRUE(names.empty());
            continue;
        }
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].what, std::string("text:") + c.text);
        EXPECT_EQ(names[0].textColour, c.colour);
        // The name starts at the hovered slot's icon x + 2.
        EXPECT_FLOAT_EQ(names[0].x, 506.0f + 35.0f * c.hover + 2.0f);
        EXPECT_FLOAT_EQ(names[0].y, 707.0f + 2.0f);
    }
    // Clearing the two shared name tables keeps the names out of later tests.
    g_aszItemCode[kSword][0] = '\0';
    g_aszSkillName[10][0] = '\0';
}

// ---------------------------------------------------------------------------------------------
// Clicks on the bar

TEST_F(ShortcutTest, APressOnAUsableSlotStartsItsDragAndADoubleClickUsesIt) {
    g_aWindowState[CnltShortCut].m_iX = 500;
    g_aWindowState[CnltShortCut].m_iY = 700;
    Item(4, kSword, 10, 1);
    Item(5, kPotion, 2, 0);
    Skill(3, 17, 5, 0x02);
    Skill(2, 18, 0, 0x02);
    Shortcut(0, 1) = {SHORTCUT_ITEM, 4, kSword, 0, 1};
    Shortcut(0, 2) = {SHORTCUT_ITEM, 5, kPotion, 0, 0};  // used up: stays, not dragged
    Shortcut(0, 3) = {SHORTCUT_SKILL, 3, 0, 0, 0};
    Shortcut(0, 4) = {SHORTCUT_SKILL, 2, 0, 0, 0};  // the row is at level 0
    struct Case {
        int x, y;
        int drag;  // the slot dragged, -1 none
    };
    // Slot 1's icon takes x 541 to 571 and y 707 to 733, so one pixel past each edge misses; 576,
    // 611, 646 and 506 fall on slots 2, 3, 4 and 0.
    const Case cases[] = {
        {541, 707, 1},  {571, 733, 1},  {540, 707, -1}, {572, 707, -1}, {541, 706, -1}, {541, 734, -1},
        {576, 720, -1}, {611, 720, 3}, {646, 720, -1}, {506, 720, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        g_bDragIcon = 0;
        g_iDragSrcWindow = 0;
        g_iMouseX = c.x;
        g_iMouseY = c.y;
        ClickWndShortCut(0);
        // Only a usable slot starts a drag: the used-up potion, the row at level 0 and the empty
        // slot do not.
        EXPECT_EQ(g_bDragIcon, c.drag >= 0 ? 1 : 0);
        if (c.drag < 0) continue;
        EXPECT_EQ(g_iDragSrcWindow, CnltShortCut);
        EXPECT_EQ(g_iDragSrcSlot, c.drag);
        // The anchor is the cursor's offset from a point 15, 13 inside the icon: a press at 541,
        // 707 on slot 1 gives 15 and 13.
        EXPECT_EQ(g_iDragAnchorX, 506 + 35 * c.drag - c.x + 15);
        EXPECT_EQ(g_iDragAnchorY, 707 - c.y + 13);
        EXPECT_EQ(g_bSkipMouseMove, 0);
    }
    // A press on the used-up slot leaves it in place.
    EXPECT_EQ(Shortcut(0, 2).m_iClass, SHORTCUT_ITEM);

    // A double click uses the slot; while a drag runs the slots do not answer.
    g_bDragIcon = 0;
    g_iMouseX = 550;
    g_iMouseY = 720;
    ForgetRequests();
    // Argument 1 makes the call a double click: it uses slot 1 at once and starts no drag.
    ClickWndShortCut(1);
    EXPECT_EQ(Only().code, 109u);
    EXPECT_EQ(g_bDragIcon, 0);
    g_bDragIcon = 1;
    ForgetRequests();
    // While a drag runs, a double click on a slot queues nothing.
    ClickWndShortCut(1);
    EXPECT_TRUE(Requests().empty());
    // The page buttons still answer.
    g_iMouseX = 790;
    g_iMouseY = 722;
    ClickWndShortCut(0);
    EXPECT_EQ(g_iShortcutPage, 1);
    g_iMouseY = 708;
    ClickWndShortCut(0);
    EXPECT_EQ(g_iShortcutPage, 0);
}

// ---------------------------------------------------------------------------------------------
// The registry

class ShortcutSettingsTest : public ShortcutTest {
protected:
    void SetUp() override {
        ShortcutTest::SetUp();
        // Dropping the cache makes each read fetch the values just stored instead of earlier ones.
        platform_test::DropRegistryCache();
        g_iSelectedServer = 0;
        g_iSelectedCharSlot = 1;
        // The names are zeroed first so the copies, which carry no terminator, stay terminated.
        memset(g_aGameServers[0].m_szName, 0, sizeof g_aGameServers[0].m_szName);
        memset(g_aCharSlots[1].m_szName, 0, sizeof g_aCharSlots[1].m_szName);
        memcpy(g_aGameServers[0].m_szName, "Server", 6);
        memcpy(g_aCharSlots[1].m_szName, "Hero", 4);
    }
    void TearDown() override {
        platform_test::DropRegistryCache();
        ShortcutTest::TearDown();
    }
    static void Store(const char* name, DWORD value) {
        char subKey[512];
        BuildCharacterKeyPath(subKey, sizeof subKey, false);
        // Values go under the subkey BuildCharacterKeyPath builds for the selected server and
        // character.
        ASSERT_EQ(1, WriteRegDword(HKEY_CURRENT_USER, REG_SETTINGS_KEY, subKey, name, value, sizeof value));
    }
    static void StoreSlot(int page, int k, DWORD cls, DWORD number, DWORD item, DWORD level) {
        const char* fields[4] = {"Class", "Number", "ItemNum", "Level"};
        const DWORD values[4] = {cls, number, item, level};
        for (int f = 0; f < 4; ++f) {
            char name[64];
            // Names take the page and a one-based slot: page 0 slot 0 gives "ShortCut01Class".
            snprintf(name, sizeof name, "ShortCut%d%d%s", page, k + 1, fields[f]);
            Store(name, values[f]);
        }
    }
};

TEST_F(ShortcutSettingsTest, SlotsAndLevelsComeBackAsSaved) {
    // Slot values near the edges: inventory slot 29, skill row 49 at level 15, and an empty row at
    // level 0.
    Shortcut(0, 0) = {SHORTCUT_ITEM, 29, 9999, 0, 5};
    Shortcut(0, 7) = {SHORTCUT_SKILL, 49, 0, 15, 0};
    Shortcut(1, 3) = {SHORTCUT_SKILL, 0, 0, 0, 0};
    Shortcut(1, 4) = {SHORTCUT_ITEM, 0, 0, 0, 2};
    // Items numbered past the item tables are kept like any other.
    Shortcut(0, 1) = {SHORTCUT_ITEM, 2, 65535, 0, 1};
    Shortcut(1, 6) = {SHORTCUT_ITEM, 12, ITEM_ROWS, 0, 3};
    // Levels n % 15 + 1 run through 1 to 15, the range the load keeps.
    for (int n = 0; n < SKILL_LEVELS; ++n) g_aiSkillLevel[n] = n % 15 + 1;
    SaveCharacterSettings();
    const std::vector<ShortcutSlot> saved(g_aShortcut, g_aShortcut + SHORTCUT_SLOTS);
    // Every field is set to 7 before loading, so each check proves the load wrote it; counts are
    // not stored and come back 0.
    for (ShortcutSlot& s : g_aShortcut) s = {7, 7, 7, 7, 7};
    for (int& level : g_aiSkillLevel) level = 0;
    platform_test::DropRegistryCache();
    LoadCharacterSettings();
    for (int i = 0; i < SHORTCUT_SLOTS; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_aShortcut[i].m_iClass, saved[i].m_iClass);
        EXPECT_EQ(g_aShortcut[i].m_iNumber, saved[i].m_iNumber);
        EXPECT_EQ(g_aShortcut[i].m_iItemNum, saved[i].m_iItemNum);
        EXPECT_EQ(g_aShortcut[i].m_iLevel, saved[i].m_iLevel);
        EXPECT_EQ(g_aShortcut[i].m_iCount, 0);
    }
    for (int n = 0; n < SKILL_LEVELS; ++n) EXPECT_EQ(g_aiSkillLevel[n], n % 15 + 1);
    // Once the inventory comes, the slot of such an item counts and stands for its stack again.
    Item(12, ITEM_ROWS, 10, 4);
    g_iShortcutPage = 1;
    // The id ITEM_ROWS in inventory slot 12 relinks the loaded slot on page 1 and counts its 4.
    RefreshShortcutBar(SHORTCUT_ITEM);
    EXPECT_EQ(Shortcut(1, 6).m_iCount, 4);
    EXPECT_EQ(ShortcutItem(Shortcut(1, 6)), &g_aInventory[12]);
}

TEST_F(ShortcutSettingsTest, StoredValuesThatNameNothingBecomeEmptySlotsAndLevelOne) {
    const DWORD kMinus1 = 0xFFFFFFFFu, kMinus5 = 0xFFFFFFFBu;
    struct Case {
        const char* name;
        DWORD cls, number, item, level;
        ShortcutSlot expected;
    };
    // Stored class 8 loads as an item slot and 10 as a skill slot; a slot with any field out of
    // range loads empty.
    const Case cases[] = {
        {"an item", 8, 12, 700, 0, {8, 12, 700, 0, 0}},
        {"a skill", 10, 49, 0, 15, {10, 49, 0, 15, 0}},
        {"class 7", 7, 3, 700, 0, {}},
        {"class -1", kMinus1, 3, 700, 0, {}},
        {"item slot 30", 8, 30, 700, 0, {}},
        {"item slot 31", 8, 31, 700, 0, {}},
        {"item slot -1", 8, kMinus1, 700, 0, {}},
        {"item id 9999", 8, 3, 9999, 0, {8, 3, 9999, 0, 0}},
        {"item id 10000, past the item tables", 8, 3, 10000, 0, {8, 3, 10000, 0, 0}},
        {"item id 65535, the largest", 8, 3, 65535, 0, {8, 3, 65535, 0, 0}},
        {"item id 65536, which no item has", 8, 3, 65536, 0, {}},
        {"item id -5", 8, 3, kMinus5, 0, {}},
        {"an item's level is not kept", 8, 3, 700, 4, {8, 3, 700, 0, 0}},
        {"skill row 50", 10, 50, 0, 1, {}},
        {"skill row -1", 10, kMinus1, 0, 1, {}},
        {"skill level 16", 10, 4, 0, 16, {}},
        {"skill level 99", 10, 4, 0, 99, {}},
        {"skill level -1", 10, 4, 0, kMinus1, {}},
        {"a skill's item id is not kept", 10, 4, 77, 2, {10, 4, 0, 2, 0}},
        {"an empty slot's numbers are not kept", 0, 4, 77, 2, {}},
    };
    const struct {
        int n;
        DWORD stored;
        int expected;
    } levels[] = {{1, 1, 1}, {2, 15, 15}, {3, 0, 1}, {4, 16, 1}, {5, 99, 1}, {6, kMinus1, 1}, {50, 7, 7}};
    for (const auto& l : levels) {
        char name[32];
        snprintf(name, sizeof name, "SkillLevel%d", l.n);
        Store(name, l.stored);
    }
    // Sixteen slots at a time; the slots a batch leaves over hold an item that loads.
    const size_t n = sizeof cases / sizeof cases[0];
    // Twenty cases take two batches; the second fills its twelve spare slots with a valid item, so
    // each batch rewrites every slot's keys.
    for (size_t first = 0; first < n; first += SHORTCUT_SLOTS) {
        for (size_t i = 0; i < SHORTCUT_SLOTS; ++i) {
            const Case* c = first + i < n ? &cases[first + i] : nullptr;
            if (c != nullptr) {
                StoreSlot((int)i / 8, (int)i % 8, c->cls, c->number, c->item, c->level);
            } else {
                StoreSlot((int)i / 8, (int)i % 8, 8, 1, 2, 0);
            }
        }
        platform_test::DropRegistryCache();
        // The levels were stored once before the batches and are read again by each load; they are
        // checked after both.
        LoadCharacterSettings();
        for (size_t i = 0; i < SHORTCUT_SLOTS && first + i < n; ++i) {
            const Case& c = cases[first + i];
            SCOPED_TRACE(c.name);
            const ShortcutSlot& s = g_aShortcut[i];
            EXPECT_EQ(s.m_iClass, c.expected.m_iClass);
            EXPECT_EQ(s.m_iNumber, c.expected.m_iNumber);
            EXPECT_EQ(s.m_iItemNum, c.expected.m_iItemNum);
            EXPECT_EQ(s.m_iLevel, c.expected.m_iLevel);
            EXPECT_EQ(s.m_iCount, 0);
        }
    }
    for (const auto& l : levels) {
        SCOPED_TRACE(l.n);
        EXPECT_EQ(g_aiSkillLevel[l.n - 1], l.expected);
    }
}

}  // namespace
