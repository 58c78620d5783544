// The interface's state for the benchmarks that draw it with its windows open: the skill,
// inventory and equipment lists, the own summon, the shortcut bar and the chat log filled as their
// messages would fill them, another player beside the own character; and every window of the run
// opened over the head-up ones (bench/InterfaceBench.cpp tells which).
#pragma once
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/BenchWorld.h"
#include "net/GameMessages.h"
#include "net/ItemMessages.h"
#include "net/OwnCharacter.h"
#include "platform/d3d8/Recorder.h"
#include "shell/PlayFrame.h"
#include "shell/RunFrame.h"
#include "tools/sampledata/SampleWorldSprites.h"
#include "ui/CharacterWindows.h"
#include "ui/Chat.h"
#include "ui/EditBox.h"
#include "ui/GameMouse.h"
#include "ui/Hud.h"
#include "ui/ItemWindows.h"
#include "ui/Shortcut.h"
#include "ui/SystemWindows.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"

namespace benchinterface {

using benchworld::Deliver;
using benchworld::Put16;
using benchworld::Put32;

inline const char kProgram[] = "InterfaceBench";
// The other player the player-information window shows.
constexpr WORD kOtherId = 5000;

// Shortcut classes of the bar.
constexpr int kShortcutItem = 8;
constexpr int kShortcutSkill = 10;

// The inventory: consumables on the first page (the one shown), equipment on the second, the
// three bags (which take the capacity to 30) and a crown on the third. Upgrades on the equipment.
struct BenchItem {
    WORD id, icon;
    BYTE kind, upgrade;
};
inline const BenchItem kConsumables[] = {{10, 33, 2, 0}, {11, 34, 2, 0}, {12, 35, 1, 0}};
inline const BenchItem kEquipment[] = {{0, 0, 5, 3},  {1, 1, 6, 0},  {2, 2, 7, 5},    {3, 3, 9, 1},
                                {4, 4, 13, 0}, {5, 5, 10, 2}, {6, 6, 14, 0},   {2500, 99, 11, 4}};
inline const BenchItem kOthers[] = {{1022, 66, 20, 0}, {1023, 67, 20, 0}, {1024, 68, 20, 0}, {7500, 2001, 15, 7}};
constexpr int kConsumableSlots = INVENTORY_SLOTS - 8 - 4;

// The equipment slots, 0 to 7.
inline const BenchItem kWorn[EQUIP_SLOTS] = {{0, 0, 5, 6},    {3, 3, 9, 2},     {5, 5, 10, 4}, {4, 4, 13, 0},
                                      {2500, 99, 11, 1}, {5000, 100, 12, 3}, {6, 6, 14, 0}, {7500, 2001, 15, 9}};

// The sample skills first (they have names and descriptions), then numbers without table rows;
// the flags cycle through passive, at once, aimed and chosen-level kinds.
inline const BYTE kSampleSkills[] = {2, 5, 6, 7, 8, 10};
inline const WORD kSampleSkillFlags[] = {0x04, 0x44, 0x200, 0x10, 0x42, 0x01};

// A list message (inventory or equipment): count, more-to-follow, then slot, a word not read and
// the 8-byte slot per entry.
inline std::vector<BYTE> ItemList(const std::vector<std::pair<int, InvSlot>>& entries, bool more) {
    std::vector<BYTE> p(4 + entries.size() * 12, 0);
    Put16(&p[0], static_cast<unsigned>(entries.size()));
    Put16(&p[2], more ? 1 : 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        BYTE* e = &p[4 + i * 12];
        const InvSlot& s = entries[i].second;
        Put16(e, static_cast<unsigned>(entries[i].first));
        Put16(e + 4, s.m_wItemId);
        Put16(e + 6, s.m_wIcon);
        e[8] = s.m_byKind;
        e[9] = s.m_byUpgrade;
        Put16(e + 10, s.m_wCount);
    }
    return p;
}

inline InvSlot Slot(const BenchItem& item, WORD count) { return {item.id, item.icon, item.kind, item.upgrade, count}; }

inline std::vector<BYTE> InventoryList() {
    std::vector<std::pair<int, InvSlot>> entries;
    int slot = 0;
    for (int i = 0; i < kConsumableSlots; ++i, ++slot)
        entries.push_back({slot, Slot(kConsumables[i % 3], static_cast<WORD>(2 + (i * 7) % 48))});
    for (const BenchItem& item : kEquipment) entries.push_back({slot++, Slot(item, 2)});
    for (const BenchItem& item : kOthers) entries.push_back({slot++, Slot(item, 3)});
    return ItemList(entries, false);
}

// An equipment list carries at most seven entries: the eighth slot comes in a second piece.
inline std::vector<BYTE> EquipmentList(int first, int count, bool more) {
    std::vector<std::pair<int, InvSlot>> entries;
    for (int e = first; e < first + count; ++e) entries.push_back({e, Slot(kWorn[e], 1)});
    return ItemList(entries, more);
}

inline std::vector<BYTE> SkillList() {
    std::vector<BYTE> p(4 + SKILL_LIST_ENTRIES * 8, 0);
    Put32(&p[0], SKILL_LIST_ENTRIES);
    int next = 11;
    for (int i = 0; i < SKILL_LIST_ENTRIES; ++i) {
        BYTE* e = &p[4 + i * 8];
        const int n = sizeof kSampleSkills;
        const BYTE level = static_cast<BYTE>(1 + (i * 4) % SKILL_LEVEL_LIMIT);
        e[0] = i < n ? kSampleSkills[i] : static_cast<BYTE>(next++);
        e[1] = level;
        e[2] = level;
        e[3] = SKILL_LEVEL_LIMIT;
        Put16(e + 4, kSampleSkillFlags[i % n]);
    }
    return p;
}

inline std::vector<BYTE> OwnSummon() {
    std::vector<BYTE> p(sizeof(SummonRow), 0);
    SummonRow row = {};
    snprintf(row.m_szName, sizeof row.m_szName, "%s", "Pip");
    row.m_wMonsterKind = sampledata::kSampleMonsterKind;
    row.m_wGauge = 60;
    row.m_wGaugeMax = 100;
    row.m_bPresent = 1;
    row.m_byIcon = 1;
    row.m_byLevel = 12;
    row.m_byColour = 3;
    row.m_abySkill[0] = 2;
    row.m_abySkill[1] = 5;
    memcpy(p.data(), &row, sizeof row);
    return p;
}

// The server's text for item 10 (the table description and a separator line follow it).
inline std::vector<BYTE> ItemText() {
    static const char text[] =
        "Honey-Draught\r\nRestores 120 health over five seconds.\r\nUsable from level 1.\r\nWeight 1.\r\n"
        "Sells for 12 gold.\r\nStacks up to 50.\r\nBrewed in the meadow by the bee-keepers.";
    std::vector<BYTE> p(4 + sizeof text - 1, 0);
    Put16(&p[0], 10);
    Put16(&p[2], sizeof text - 1);
    memcpy(&p[4], text, sizeof text - 1);
    return p;
}

// Ten shortcuts, items and skills: all eight of page 0 and two of page 1.
inline void FillShortcuts() {
    memset(g_aShortcut, 0, sizeof g_aShortcut);
    auto item = [](int slot, int inv) {
        g_aShortcut[slot] = {kShortcutItem, inv, g_aInventory[inv].m_wItemId, 0, g_aInventory[inv].m_wCount};
    };
    auto skill = [](int slot, int row) {
        const bool chosen = (g_aSkillList[row].m_wFlags & SKILL_FLAG_CHOSEN_LEVEL) != 0;
        g_aShortcut[slot] = {kShortcutSkill, row, 0, chosen ? g_aiSkillLevel[row] : 0, 0};
    };
    item(0, 0);
    item(1, 1);
    skill(2, 0);
    skill(3, 1);
    item(4, 2);
    skill(5, 4);
    item(6, kConsumableSlots);
    skill(7, 2);
    item(8, 3);
    skill(9, 3);
    g_iShortcutPage = 0;
    RefreshShortcutBar(kShortcutItem);
    RefreshShortcutBar(kShortcutSkill);
}

inline void FillChatLog() {
    static const char* const lines[] = {
        "Welcome to the meadow, traveller. Mind the bees.",
        "[Player003] Anyone up for the hive run tonight?",
        "You picked up Honey-Draught x5.",
        "[Guild] Meeting at the old mill after sunset, bring tonics.",
        "Your summon Pip reached level 12.",
        "[Player007] Selling two Copper-Rings, whisper me for a price that suits you.",
        "You learned Firebolt level 5.",
        "The gate to the northern fields opens at dawn.",
    };
    for (int i = 0; i < 24; ++i) AddChatLine(lines[i % 8], i % CHAT_COLOUR_KINDS);
}

// The tables filled as their messages would fill them, and the other player placed beside the
// own character; then a few frames so that it has faded in and found its floor.
inline bool FillTables() {
    if (!Deliver(GameMsgSkillList, SkillList())) return benchclient::Fail(kProgram, "the skill list was refused");
    if (!Deliver(GameMsgInventoryList, InventoryList()))
        return benchclient::Fail(kProgram, "the inventory list was refused");
    if (!Deliver(GameMsgEquipmentList, EquipmentList(0, 7, true)) ||
        !Deliver(GameMsgEquipmentList, EquipmentList(7, 1, false)))
        return benchclient::Fail(kProgram, "an equipment list was refused");
    if (!Deliver(GameMsgOwnSummon, OwnSummon())) return benchclient::Fail(kProgram, "the own summon was refused");
    g_iSummonValue = 1234;
    FillShortcuts();
    FillChatLog();

    const Actor& own = g_pActors[g_wMyActor];
    const benchworld::Spot beside = benchworld::CrowdSpot(3, own.m_fX, own.m_fY);
    if (!Deliver(GameMsgPlayerAppear, benchworld::PlayerAppear(kOtherId, 3, beside, false)))
        return benchclient::Fail(kProgram, "the player appear was refused");
    for (int i = 0; i < 100; ++i) {
        RunPlayPhase();
        d3d8::ClearRecording();
    }
    if (g_iGameState != STATE_PLAY) return benchclient::Fail(kProgram, "play ended while settling");
    if (FindActorByServerId(kOtherId) == 0) return benchclient::Fail(kProgram, "the other player is not listed");
    return true;
}


// Only the head-up windows, as the world entry leaves them.
inline void OpenHeadUpWindows() {
    CloseAllWindows(1);
    OpenDefaultWindows();
}

// Every window of the run over the head-up ones, the largest lowest and the amount dialog on top,
// each with the state it shows.
inline void OpenAllWindows() {
    OpenHeadUpWindows();
    OpenWindow(CnltOnlineHelp);
    // The graphics and sound page, the one with the most switches and both sliders.
    g_iOptionPage = 2;
    OpenWindow(CnltGameOption);
    OpenWindow(CnltState);
    OpenWindow(CnltEQ);
    g_iInvTab = 0;
    OpenWindow(CnltItem);
    OpenWindow(CnltSkill);
    OpenWindow(CnltSummon);
    OpenWindow(CnltPlayerInfo);
    g_wSelectedActorSlot = FindActorByServerId(kOtherId);
    ResetPlayerInfoCommand();
    // A right click on an inventory slot asked for the text; its arrival opens the window.
    g_iItemDescSource = CnltItem;
    if (!Deliver(GameMsgItemText, ItemText())) fprintf(stderr, "%s: the item text was refused\n", kProgram);
    OpenWindow(CnltItemDesc);
    snprintf(g_szErrorWindowText, sizeof g_szErrorWindowText, "%s",
             "The link to the game server was lost.\r\nPress OK to return to the login screen.");
    OpenWindow(CnltErrorMessage);
    // An inventory stack dragged onto the ground, waiting for its amount.
    g_iMoveSrcWindow = CnltItem;
    g_iMoveSrcSlot = 4;
    g_iMoveDstWindow = 0;
    g_iMoveDstSlot = 0;
    g_iMoveCount = 1;
    g_iMoveAmountMax = g_aInventory[4].m_wCount;
    g_iMoveAmountMode = 0;
    OpenWindow(CnltAskDragAmount);
    SetActiveEditBox(EDITBOX_AMOUNT, 1);
    if (g_apEditBox[EDITBOX_AMOUNT] != nullptr) g_apEditBox[EDITBOX_AMOUNT]->InsertText("12");
}


}  // namespace benchinterface
