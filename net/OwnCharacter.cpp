// The own character's values that its messages bring.
#include "net/OwnCharacter.h"

DWORD g_dwServerTimeStamp;
SkillListEntry g_aSkillList[SKILL_LIST_ENTRIES];

float g_fHpPercent;
float g_fMpPercent;
float g_fExpPercent;
int g_iMoney;
int g_iStatPoints;
int g_iSkillPoints;
int g_aiStatBase[OWN_STATS];
int g_aiStat[OWN_STATS];
int g_aiCombatValue[OWN_COMBAT_VALUES];
int g_aiCombatPercent[OWN_COMBAT_PERCENTS];
int g_iOnlineShopValue;

MoonGate g_aMoonGates[MAX_MOON_GATES];
int g_nMoonGates;

// The hints and their costs come with the own-character messages of a later piece.
void UpdateLevelUpHints() {}
