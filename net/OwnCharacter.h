// The own character's state that its messages bring: the values of the enter message and of its
// own messages (points, attributes, combat values, experience, money, the main panel's
// percentages), the gates of the current map, the skill list and the server's time stamp.
#pragma once
#include "platform/win32/Types.h"

// The server's time stamp.
extern DWORD g_dwServerTimeStamp;
// One row of the own skill list, 8 bytes as the skill list message carries it.
struct SkillEntry {
    BYTE m_bySkill;      // skill number 1 to 127 (0: an empty row), the row of the skill tables
    BYTE m_byBaseLevel;  // the learned level; the raise cost goes by it
    BYTE m_byLevel;      // the level in effect, 1 to 15
    BYTE m_byMaxLevel;   // the highest learnable level
    // 0x01 passive; 0x02 used at once on oneself; 0x04, 0x08, 0x10, 0x20 and 0x200 want a
    // target chosen with the mouse; 0x40 (SKILL_FLAG_CHOSEN_LEVEL) the player chooses the level
    // of use.
    WORD m_wFlags;
    WORD m_wUnused;
};
static_assert(sizeof(SkillEntry) == 8, "a skill row is 8 bytes on the wire");
#define SKILL_FLAG_CHOSEN_LEVEL 0x40
// The own character's skills in the server's order; g_nSkillList is the count of the last list
// (rows it sent that were not believed included).
#define SKILL_LIST_ENTRIES 50
extern SkillEntry g_aSkillList[SKILL_LIST_ENTRIES];
extern int g_nSkillList;
// A row's skill number is below SKILL_NUMBER_LIMIT, the rows of the skill name, description and
// data tables (the icon sheet's cell is the number less one); its level is 1 to SKILL_LEVEL_LIMIT.
#define SKILL_NUMBER_LIMIT 128
#define SKILL_LEVEL_LIMIT 15

// The main panel's gauges, 0 to 100: HP, MP and experience against their maxima.
extern float g_fHpPercent;
extern float g_fMpPercent;
extern float g_fExpPercent;
// Money (0 to 99,999,999), the free attribute and skill points.
extern int g_iMoney;
extern int g_iStatPoints;
extern int g_iSkillPoints;
// The four attributes: the base values (raise costs) and the values shown.
#define OWN_STATS 4
extern int g_aiStatBase[OWN_STATS];
extern int g_aiStat[OWN_STATS];
// The combat values of the State window.
#define OWN_COMBAT_VALUES 4
#define OWN_COMBAT_PERCENTS 6
extern int g_aiCombatValue[OWN_COMBAT_VALUES];
extern int g_aiCombatPercent[OWN_COMBAT_PERCENTS];
// The point balance of the online shop.
extern int g_iOnlineShopValue;

// The raise hints: whether any attribute (skill) can be raised with the free points now, and
// the cost of raising each one (0: it cannot be raised now).
extern int g_bStatUpHint;
extern WORD g_awStatUpCost[OWN_STATS];
extern int g_bSkillUpHint;
extern WORD g_awSkillUpCost[SKILL_LIST_ENTRIES];
// Recomputes the attribute and skill raise hints from the values above.
void UpdateLevelUpHints();

// What the own character's list messages tell the interface, which implements this and installs
// it at start-up. Without a listener the lists are still stored; nothing else is refreshed.
class OwnListListener {
public:
    virtual ~OwnListListener() = default;
    // The list of a window (10 the skills) holds n rows of which shownRows are seen at a time:
    // it shows them again from its first row, its thumb at the top.
    virtual void ResetListScroll(int windowId, int n, int shownRows) = 0;
    // The shortcut bar recounts its shortcuts of one class (8 items, 10 skills).
    virtual void RefreshShortcutBar(int shortcutClass) = 0;
    // The inventory's pages and capacity are rebuilt from g_aInventory.
    virtual void SortInventorySlots() = 0;
};
// The listener, or null; set by the start-up (and by tests), read inside the frame lock.
void SetOwnListListener(OwnListListener* listener);
OwnListListener* GetOwnListListener();

// The gates of the current map, as the enter messages carry them (12 bytes each).
#define MAX_MOON_GATES 10
#pragma pack(push, 1)
struct MoonGate {
    WORD m_wX;  // ground (walk-grid) coordinates
    WORD m_wY;
    DWORD m_dwLabel;
    WORD m_wValue1;
    WORD m_wValue2;
};
#pragma pack(pop)
static_assert(sizeof(MoonGate) == 12, "a gate is 12 bytes on the wire");
extern MoonGate g_aMoonGates[MAX_MOON_GATES];
extern int g_nMoonGates;
