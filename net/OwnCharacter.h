// The own character's state that its messages bring: the values of the enter message (points,
// attributes, combat values, the main panel's percentages), the gates of the current map, the
// skill list and the server's time stamp.
#pragma once
#include "platform/win32/Types.h"

// The server's time stamp.
extern DWORD g_dwServerTimeStamp;
// The own character's skills (skill id, target flags).
#define SKILL_LIST_ENTRIES 50
struct SkillListEntry {
    BYTE m_bySkill;
    WORD m_wTargetFlags;
};
extern SkillListEntry g_aSkillList[SKILL_LIST_ENTRIES];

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

// Recomputes the attribute and skill raise hints from the values above.
void UpdateLevelUpHints();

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
