// The item road end to end: the real client on an X display against the loopback test server,
// played by mouse and keys as a player plays it. An item is picked up from the ground, the
// inventory opened, a stack's description asked with the right button and read, the item dragged
// onto the equipment, a potion dragged onto the shortcut bar
// and used with its key; the server's record shows each request with its slots, and the client's
// own view of its items (written out for tests, BRIGHTMEADOW_ITEM_TABLE) ends as the server's.
// Then the client is quit and started again: the moved inventory window and the shortcut come
// back where the player left them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestEnv.h"
#include "tests/support/WorldPlay.h"
#include "tools/sampledata/SampleMaps.h"
#include "tools/testserver/World.h"

namespace {

using namespace worldplay;

// No walker, so that nothing but the player's own doings happens near the start; always day.
constexpr const char* kScript = "walker=0;day-length=0";

// The sample items of the road.
constexpr int kHedgeKnife = 1;
constexpr int kHoneyDraught = 10;
// The Hedge-Knife the server lays on the ground 3 units south-west of the start point.
constexpr double kKnifeDx = -3.0, kKnifeDy = -3.0;

// The windows at their table places in the 1024 x 768 layout.
constexpr int kItemX = 174, kItemY = 192, kItemW = 209, kItemH = 166;
constexpr int kEqX = 42, kEqY = 360, kEqW = 409, kEqH = 138;
constexpr int kShortcutX = 532, kShortcutY = 768 - 40;
constexpr int kStateX = 460, kStateY = 216, kStateW = 176, kStateH = 244;
constexpr int kSkillX = 530, kSkillY = 324, kSkillW = 253, kSkillH = 217;
constexpr Region kStateWindow = {kStateX, kStateY, kStateX + kStateW, kStateY + kStateH};
constexpr Region kSkillWindow = {kSkillX, kSkillY, kSkillX + kSkillW, kSkillY + kSkillH};
// Where the player moves the inventory window to: 300 pixels right and 200 down.
constexpr int kMovedItemX = kItemX + 300, kMovedItemY = kItemY + 200;
constexpr Region kMovedItemWindow = {kMovedItemX, kMovedItemY, kMovedItemX + kItemW, kMovedItemY + kItemH};
constexpr Region kItemWindow = {kItemX, kItemY, kItemX + kItemW, kItemY + kItemH};
constexpr Region kEqWindow = {kEqX, kEqY, kEqX + kEqW, kEqY + kEqH};
// The item description window at its table place, and the rows of its text lines.
constexpr int kDescX = 517, kDescY = 325, kDescW = 303, kDescH = 138;
constexpr Region kDescWindow = {kDescX, kDescY, kDescX + kDescW, kDescY + kDescH};
Region DescLine(int line, int fromByte, int toByte) {
    return {kDescX + 11 + 6 * fromByte, kDescY + 31 + 12 * line, kDescX + 11 + 6 * toByte, kDescY + 43 + 12 * line};
}
// The status panel's HP gauge.
constexpr Region kHpGauge = {68, 39, 178, 51};

// The middle of an Item window cell (column c, row r) and of a tab, of the window at (x, y).
int CellX(int x, int c) { return x + 26 + 32 * c + 15; }
int CellY(int y, int r) { return y + 24 + 28 * r + 13; }
int TabY(int y, int page) { return y + 35 + 28 * page; }
int ShortcutSlotX(int k) { return kShortcutX + 6 + 35 * k + 15; }
constexpr int kShortcutSlotY = kShortcutY + 7 + 13;

// The client's view of its items, as its test window writes it.
struct Slot {
    int id = 0, icon = 0, kind = 0, count = 0;
    bool operator==(const Slot& o) const { return id == o.id && icon == o.icon && kind == o.kind && count == o.count; }
};
struct Shortcut {
    int cls = 0, number = 0, item = 0, level = 0, count = 0;
};
struct Items {
    std::map<int, Slot> inv, eq;
    std::map<int, Shortcut> shortcuts;
    int hp = -1, maxHp = -1;
};
Items ReadItems(const std::string& path) {
    Items items;
    for (const std::string& line : Lines(testenv::ReadFile(path))) {
        std::istringstream in(line);
        std::string what;
        in >> what;
        if (what == "inv" || what == "eq") {
            int slot = 0;
            Slot s;
            if (in >> slot >> s.id >> s.icon >> s.kind >> s.count) (what == "inv" ? items.inv : items.eq)[slot] = s;
        } else if (what == "shortcut") {
            int slot = 0;
            Shortcut s;
            if (in >> slot >> s.cls >> s.number >> s.item >> s.level >> s.count) items.shortcuts[slot] = s;
        } else if (what == "own") {
            in >> items.hp >> items.maxHp;
        }
    }
    return items;
}

std::string Describe(const std::map<int, Slot>& slots) {
    std::string s;
    for (const auto& [slot, item] : slots) {
        s += " " + std::to_string(slot) + ":" + std::to_string(item.id) + "x" + std::to_string(item.count);
    }
    return s;
}

// The light grey of the interface's texts.
bool IsTextGrey(uint32_t c) { return Red(c) >= 200 && Green(c) >= 200 && Blue(c) >= 200; }

// The gauge's fill: the reddish pixels of the HP bar.
bool IsGaugeRed(uint32_t c) { return Red(c) >= 150 && Red(c) >= Green(c) + 60 && Red(c) >= Blue(c) + 60; }

class ItemRoadEndToEndDisplayTest : public WorldPlayTest {
protected:
    std::string ItemsPath() const { return m_io / "items"; }
    std::map<std::string, std::string> ClientEnv() const { return {{"BRIGHTMEADOW_ITEM_TABLE", ItemsPath()}}; }

    bool WaitForItems(const std::string& what, const std::function<bool(const Items&)>& ready, int timeoutMs = 60000) {
        if (WaitUntil(timeoutMs, [&] { return ready(ReadItems(ItemsPath())); })) return true;
        ADD_FAILURE() << "the client's items never showed: " << what << "\n" << testenv::ReadFile(ItemsPath());
        return false;
    }

    // Into the world, the view at rest, the starting inventory on the client.
    void EnterTheWorld() {
        Picture chars;
        ASSERT_TRUE(ReachCharacterSelect(chars, ClientEnv()));
        ASSERT_TRUE(ClickAt(kStartX, kStartY));
        ASSERT_TRUE(WaitForRecord("game world-entry-done"));
        Picture play;
        ASSERT_TRUE(WaitForStanding("play on the first map", [](const Picture& p) {
            return Share(p, kWholeScreen, IsGrass) > 0.3;
        }, play));
        ASSERT_TRUE(WaitForItems("the starting inventory", [](const Items& items) {
            return items.inv.size() == 7 && items.eq.size() == 1 && items.hp > 0;
        }));
    }

    // After the server's map change to the second map: the client asks to enter again, is
    // answered and stands on the second map.
    void AnswerTheMapChangeAndPlayOn() {
        ASSERT_TRUE(WaitForRecord("game reenter"));
        ASSERT_TRUE(WaitForRecord("game sent world reenter 211 map " +
                                  std::to_string(sampledata::kSecondSampleMap.number)));
        ASSERT_TRUE(WaitForRecord("game world-entry-done", 2));
        Picture play;
        ASSERT_TRUE(WaitForStanding("play on the second map", [](const Picture& p) {
            return Share(p, kMiniMap, IsMiniMapMeadow) > 0.5;
        }, play));
    }

    // A key with Ctrl (the window keys of play), and the window it opens drawn.
    void OpenWindowByKey(const std::string& key, const Region& window) {
        Picture before, after;
        ASSERT_TRUE(Grab(before));
        Key("ctrl+" + key);
        ASSERT_TRUE(WaitForPicture("the window of ctrl+" + key, [&](const Picture& p) {
            return CountDifferent(before, p, window) > (window.right - window.left) * (window.bottom - window.top) / 2;
        }, after));
    }

    // A click of the right button at a point; then the pointer goes back to its resting place.
    bool RightClickAt(int x, int y) {
        if (!PointAt(x, y)) return false;
        Xdo({"click", "3"});
        Park();
        return true;
    }

    // Press on one point, move with the button held, release on another: the icon follows the
    // cursor (drawn there before the release).
    bool Drag(int x0, int y0, int x1, int y1) {
        if (!PointAt(x0, y0)) return false;
        Xdo({"mousedown", "1"});
        Xdo({"mousemove", "--window", WindowId(), std::to_string(x0 + 6), std::to_string(y0 + 6)});
        const bool moved = PointAt(x1, y1);
        Xdo({"mouseup", "1"});
        Park();
        return moved;
    }

    // A window key again closes the window: back to the view without it.
    void CloseWindowByKey(const std::string& key, const Region& window, const Picture& without) {
        Key("ctrl+" + key);
        Picture after;
        ASSERT_TRUE(WaitForPicture("ctrl+" + key + " closing its window", [&](const Picture& p) {
            return CountDifferent(without, p, window) < (window.right - window.left) * (window.bottom - window.top) / 20;
        }, after));
    }
};

TEST_F(ItemRoadEndToEndDisplayTest, GroundToInventoryToEquipmentToShortcutToUse) {
    ASSERT_NO_FATAL_FAILURE(StartServer(kScript));
    ASSERT_NO_FATAL_FAILURE(EnterTheWorld());
    const Items start = ReadItems(ItemsPath());

    // The knife on the ground: one click picks it up into the lowest empty slot, 7.
    const ScreenPoint knife = Project(kKnifeDx, kKnifeDy, 0.1);
    ASSERT_TRUE(ClickAt(static_cast<int>(std::lround(knife.x)), static_cast<int>(std::lround(knife.y))));
    std::string line;
    ASSERT_TRUE(WaitForRecordStarting("game sent world pick-up ", 1, line));
    EXPECT_NE(line.find(" item " + std::to_string(kHedgeKnife) + " count 1 slot 7 281 266"), std::string::npos) << line;
    ASSERT_TRUE(WaitForItems("the knife in slot 7", [](const Items& items) {
        auto it = items.inv.find(7);
        return it != items.inv.end() && it->second.id == kHedgeKnife && it->second.count == 1;
    }));

    // The inventory and the equipment open with their keys.
    ASSERT_NO_FATAL_FAILURE(OpenWindowByKey("i", kItemWindow));
    ASSERT_NO_FATAL_FAILURE(OpenWindowByKey("e", kEqWindow));

    // A right click on the first potion stack asks the server about inventory slot 0; its answer
    // opens the description window: the server's words on the first line ("Honey-Draught, 5
    // held.", 22 bytes), the item table's two lines of description below, nothing further.
    Picture beforeDesc, desc;
    ASSERT_TRUE(Grab(beforeDesc));
    ASSERT_TRUE(RightClickAt(CellX(kItemX, 0), CellY(kItemY, 0)));
    ASSERT_TRUE(WaitForRecord("game sent world describe 8 0 item " + std::to_string(kHoneyDraught) + " 282"));
    ASSERT_TRUE(WaitForPicture("the description window with its text", [&](const Picture& p) {
        return CountDifferent(beforeDesc, p, kDescWindow) > kDescW * kDescH / 2 && Count(p, DescLine(0, 0, 22), IsTextGrey) > 40;
    }, desc));
    EXPECT_EQ(Count(desc, DescLine(0, 23, 42), IsTextGrey), 0) << "the server's line is longer than it said";
    EXPECT_GT(Count(desc, DescLine(1, 0, 25), IsTextGrey), 40) << "the table's description";
    EXPECT_GT(Count(desc, DescLine(2, 0, 17), IsTextGrey), 30);
    EXPECT_EQ(Count(desc, DescLine(3, 0, 42), IsTextGrey), 0);
    // Still there a while later: the window keeps its description.
    ASSERT_TRUE(WaitForSettled("the description window at rest", {kDescWindow}, [](const Picture& p) {
        return Count(p, DescLine(0, 0, 22), IsTextGrey) > 40;
    }, desc));
    // Its OK button closes it.
    ASSERT_TRUE(ClickAt(kDescX + 148, kDescY + 117));
    Picture noDesc;
    ASSERT_TRUE(WaitForPicture("the description window closed", [&](const Picture& p) {
        return Count(p, DescLine(0, 0, 22), IsTextGrey) == 0;
    }, noDesc));

    // The equipment page lists the sword (3), the hat (4) and the knife (7): the knife is the
    // third cell. Dropped anywhere on the equipment, it goes to the weapon slot, 2.
    ASSERT_TRUE(ClickAt(kItemX + 13, TabY(kItemY, 1)));
    ASSERT_TRUE(Drag(CellX(kItemX, 2), CellY(kItemY, 0), kEqX + 200, kEqY + 70));
    ASSERT_TRUE(WaitForRecord("game sent world item 8 7 6 2 1 equip " + std::to_string(kHedgeKnife) + " 265 266"));
    ASSERT_TRUE(WaitForItems("the knife worn", [](const Items& items) {
        auto it = items.eq.find(2);
        return it != items.eq.end() && it->second.id == kHedgeKnife && items.inv.count(7) == 0;
    }));

    // The potions page lists the two draught stacks (0, 1), the tonic (2) and the cakes (6). The
    // first stack dragged onto the first shortcut slot fills it, without a request, with the
    // draughts carried in both stacks.
    ASSERT_TRUE(ClickAt(kItemX + 13, TabY(kItemY, 0)));
    ASSERT_TRUE(Drag(CellX(kItemX, 0), CellY(kItemY, 0), ShortcutSlotX(0), kShortcutSlotY));
    ASSERT_TRUE(WaitForItems("the draughts on the shortcut bar", [](const Items& items) {
        auto it = items.shortcuts.find(0);
        return it != items.shortcuts.end() && it->second.cls == 8 && it->second.number == 0 &&
               it->second.item == kHoneyDraught && it->second.count == 7;
    }));

    // F1 drinks one: the server restores 30 hit points, the bar refills and the shortcut counts
    // one fewer.
    Picture before, after;
    ASSERT_TRUE(Grab(before));
    const int redBefore = Count(before, kHpGauge, IsGaugeRed);
    Key("F1");
    ASSERT_TRUE(WaitForRecord("game sent world use 0 item " + std::to_string(kHoneyDraught) + " count 4 hp " +
                              std::to_string(testserver::ItemNumbers::kStartHp + testserver::ItemNumbers::kHpDraught) +
                              " 254 266"));
    ASSERT_TRUE(WaitForItems("the draught drunk", [&](const Items& items) {
        auto it = items.shortcuts.find(0);
        return items.hp == start.hp + testserver::ItemNumbers::kHpDraught && it != items.shortcuts.end() &&
               it->second.count == 6 && items.inv.count(0) == 1 && items.inv.at(0).count == 4;
    }));
    ASSERT_TRUE(WaitForPicture("the HP bar refilled", [&](const Picture& p) {
        return Count(p, kHpGauge, IsGaugeRed) > redBefore;
    }, after));

    // Each request once: nothing was sent twice, and the drop on the shortcut bar sent nothing.
    EXPECT_EQ(RecordStarting("game sent world pick-up ").size(), 1u);
    EXPECT_EQ(RecordStarting("game sent world item ").size(), 1u);
    EXPECT_EQ(RecordStarting("game sent world use ").size(), 1u);

    // Both sides hold the same things in the same slots.
    const Items end = ReadItems(ItemsPath());
    std::map<int, Slot> expectInv = start.inv;
    expectInv[0].count = 4;
    std::map<int, Slot> expectEq = start.eq;
    expectEq[2] = {kHedgeKnife, 1, 6, 1};
    EXPECT_EQ(end.inv, expectInv) << "client:" << Describe(end.inv) << "\nexpected:" << Describe(expectInv);
    EXPECT_EQ(end.eq, expectEq) << "client:" << Describe(end.eq) << "\nexpected:" << Describe(expectEq);
    ASSERT_NO_FATAL_FAILURE(QuitByCloseBox());
}

// The character grows through its windows: an attribute raised with the State window's button, a
// skill learned and used from the Skill window. Then the inventory window is moved and a draught
// put on the fourth shortcut slot; after quitting and starting again, the window opens where it
// was left and the shortcut is still there.
TEST_F(ItemRoadEndToEndDisplayTest, RaisesLearnsAndUsesAndTheLayoutAndShortcutsOutliveARestart) {
    ASSERT_NO_FATAL_FAILURE(StartServer(kScript));
    ASSERT_NO_FATAL_FAILURE(EnterTheWorld());
    Picture view;
    ASSERT_TRUE(Grab(view));

    // The first attribute's raise button.
    ASSERT_NO_FATAL_FAILURE(OpenWindowByKey("s", kStateWindow));
    ASSERT_TRUE(ClickAt(kStateX + 96, kStateY + 114));
    std::string line;
    ASSERT_TRUE(WaitForRecordStarting("game sent world stat-up 1 value ", 1, line));
    ASSERT_NO_FATAL_FAILURE(CloseWindowByKey("s", kStateWindow, view));

    // The first skill's skill-up button; then a double click on the fifth skill's icon (a skill
    // used on oneself at once) uses it.
    ASSERT_NO_FATAL_FAILURE(OpenWindowByKey("k", kSkillWindow));
    ASSERT_TRUE(ClickAt(kSkillX + 213, kSkillY + 46));
    ASSERT_TRUE(WaitForRecordStarting("game sent world skill-up 0 skill 2 level 2 ", 1, line));
    ASSERT_TRUE(PointAt(kSkillX + 34, kSkillY + 41 + 28 * 4));
    Xdo({"click", "--repeat", "2", "--delay", "80", "1"});
    Park();
    ASSERT_TRUE(WaitForRecordStarting("game in-game 113 ", 1, line));
    EXPECT_EQ(RecordStarting("game in-game 113 ").size(), 1u) << "one double click, one use";
    ASSERT_NO_FATAL_FAILURE(CloseWindowByKey("k", kSkillWindow, view));

    // The inventory window dragged by its title bar, then the draughts onto the fourth slot.
    ASSERT_NO_FATAL_FAILURE(OpenWindowByKey("i", kItemWindow));
    ASSERT_TRUE(Drag(kItemX + 100, kItemY + 8, kMovedItemX + 100, kMovedItemY + 8));
    Picture moved;
    ASSERT_TRUE(WaitForPicture("the inventory window moved", [&](const Picture& p) {
        return CountDifferent(view, p, kMovedItemWindow) > kItemW * kItemH / 2 &&
               CountDifferent(view, p, kItemWindow) < kItemW * kItemH / 20;
    }, moved));
    ASSERT_TRUE(Drag(CellX(kMovedItemX, 0), CellY(kMovedItemY, 0), ShortcutSlotX(3), kShortcutSlotY));
    ASSERT_TRUE(WaitForItems("the draughts on the fourth shortcut slot", [](const Items& items) {
        auto it = items.shortcuts.find(3);
        return it != items.shortcuts.end() && it->second.cls == 8 && it->second.item == kHoneyDraught;
    }));
    EXPECT_TRUE(RecordStarting("game in-game 112 ").empty()) << "moving a window or filling a shortcut asks nothing";
    ASSERT_NO_FATAL_FAILURE(QuitByCloseBox());

    // Started again on the same settings: the shortcut comes back with the character, and the
    // inventory window opens where it was left. (The last run's item table goes first.)
    std::remove(ItemsPath().c_str());
    ASSERT_NO_FATAL_FAILURE(EnterTheWorld());
    ASSERT_TRUE(WaitForItems("the shortcut kept", [](const Items& items) {
        auto it = items.shortcuts.find(3);
        return it != items.shortcuts.end() && it->second.cls == 8 && it->second.number == 0 &&
               it->second.item == kHoneyDraught && it->second.count == 7;
    }));
    Picture again, opened;
    ASSERT_TRUE(Grab(again));
    Key("ctrl+i");
    ASSERT_TRUE(WaitForPicture("the inventory window where it was left", [&](const Picture& p) {
        return CountDifferent(again, p, kMovedItemWindow) > kItemW * kItemH / 2 &&
               CountDifferent(again, p, kItemWindow) < kItemW * kItemH / 20;
    }, opened));
    ASSERT_NO_FATAL_FAILURE(QuitByCloseBox());
}

// Every item, summon, skill, guild and ground-item message with values past its tables (ids,
// icon cells, slots, skill numbers and levels, names without an end, over-long texts, lists
// claiming more than they carry) comes right after the world appears. The client refuses each
// (what came in the same read after a refused message goes with it), keeps the true inventory,
// plays on with it and ends without a sanitizer finding.
TEST_F(ItemRoadEndToEndDisplayTest, ItemMessagesWithBadValuesLeaveTheClientPlayingWithTheTrueItems) {
    ASSERT_NO_FATAL_FAILURE(StartServer(std::string(kScript) + ";bad=items"));
    ASSERT_NO_FATAL_FAILURE(EnterTheWorld());
    ASSERT_TRUE(WaitForRecord("game sent world items again 266 265 265 244 267 268 281"));
    const Items start = ReadItems(ItemsPath());
    ASSERT_EQ(start.inv.size(), 7u) << Describe(start.inv);
    ASSERT_EQ(start.inv.count(0), 1u);
    EXPECT_EQ(start.inv.at(0).id, kHoneyDraught);
    EXPECT_EQ(start.inv.at(0).count, 5);
    EXPECT_TRUE(start.shortcuts.empty());
    // F1 on the empty shortcut does nothing; the draughts put there are drunk with it.
    ASSERT_NO_FATAL_FAILURE(OpenWindowByKey("i", kItemWindow));
    Key("F1");
    ASSERT_TRUE(Drag(CellX(kItemX, 0), CellY(kItemY, 0), ShortcutSlotX(0), kShortcutSlotY));
    ASSERT_TRUE(WaitForItems("the draughts on the shortcut bar", [](const Items& items) {
        auto it = items.shortcuts.find(0);
        return it != items.shortcuts.end() && it->second.item == kHoneyDraught && it->second.count == 7;
    }));
    EXPECT_TRUE(RecordStarting("game in-game 109 ").empty());
    Key("F1");
    std::string line;
    ASSERT_TRUE(WaitForRecordStarting("game sent world use 0 item " + std::to_string(kHoneyDraught) + " count 4 ", 1, line));
    ASSERT_TRUE(WaitForItems("the draught drunk", [](const Items& items) {
        return items.inv.count(0) == 1 && items.inv.at(0).count == 4;
    }));
    EXPECT_EQ(RecordStarting("game in-game 109 ").size(), 1u);
    ASSERT_NO_FATAL_FAILURE(QuitByCloseBox());
}

// Values past the client's tables cost nothing but their own use. The world entry's inventory
// holds a draught whose icon cell lies past the icon sheets: the entry completes and the client
// keeps the draught (its icon is simply not drawn). Then, in one message, a player appears whose
// head look lies past the sprite tables, a chat of a kind no chat has comes, and a map change
// follows: the client answers the map change, so nothing behind the odd values was dropped, and
// it plays on, on the second map, with the draught still in its inventory.
TEST_F(ItemRoadEndToEndDisplayTest, ValuesPastTheTablesLeaveTheEntryAndTheRestOfTheMessage) {
    const sampledata::SampleMapInfo& second = sampledata::kSecondSampleMap;
    ASSERT_NO_FATAL_FAILURE(StartServer(std::string(kScript) + ";bad=past-tables"));
    Picture chars;
    ASSERT_TRUE(ReachCharacterSelect(chars, ClientEnv()));
    ASSERT_TRUE(ClickAt(kStartX, kStartY));
    ASSERT_TRUE(WaitForRecord("game sent world 4 266 bad past-tables slot 20 icon 1221"));
    ASSERT_TRUE(WaitForRecord("game world-entry-done"));
    ASSERT_TRUE(WaitForItems("the starting inventory and the draught past the sheets", [](const Items& items) {
        auto it = items.inv.find(20);
        return items.inv.size() == 8 && it != items.inv.end() && it->second.id == kHoneyDraught &&
               it->second.icon == 1221 && it->second.count == 1;
    }));
    ASSERT_TRUE(WaitForRecord("game sent bad past-tables 212 head 30 chat kind 12 map-change 224 " +
                              std::to_string(second.number)));
    ASSERT_NO_FATAL_FAILURE(AnswerTheMapChangeAndPlayOn());
    // The inventory window opens over the draught whose icon is not drawn.
    ASSERT_NO_FATAL_FAILURE(OpenWindowByKey("i", kItemWindow));
    const Items after = ReadItems(ItemsPath());
    EXPECT_EQ(after.inv.count(20), 1u) << Describe(after.inv);
    ASSERT_NO_FATAL_FAILURE(QuitByCloseBox());
}

// Values the client takes and bounds where it uses them cost nothing behind them. Once
// playing, one message carries an emotion of 25 for the Elder (the emotion sprites hold 24), a
// party list counting 11 members (the table holds 10), a guild record counting 31 (it lists 30),
// an item composition opened on inventory slot 30 (one past the inventory), and then a map
// change: the client answers the map change and plays on, on the second map.
TEST_F(ItemRoadEndToEndDisplayTest, ValuesTakenPastTheirTablesLeaveTheRestOfTheMessage) {
    const sampledata::SampleMapInfo& second = sampledata::kSecondSampleMap;
    ASSERT_NO_FATAL_FAILURE(StartServer(std::string(kScript) + ";bad=taken-values"));
    Picture chars;
    ASSERT_TRUE(ReachCharacterSelect(chars, ClientEnv()));
    ASSERT_TRUE(ClickAt(kStartX, kStartY));
    ASSERT_TRUE(WaitForRecord("game world-entry-done"));
    ASSERT_TRUE(WaitForRecord("game sent bad taken-values 238 emotion 25 310 count 11 335 count 31 340 slot 30 "
                              "map-change 224 " +
                              std::to_string(second.number)));
    ASSERT_NO_FATAL_FAILURE(AnswerTheMapChangeAndPlayOn());
    ASSERT_NO_FATAL_FAILURE(QuitByCloseBox());
}

}  // namespace
