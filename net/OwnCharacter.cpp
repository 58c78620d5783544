// The own character's values that its messages bring, and the raise hints computed from them.
#include "net/OwnCharacter.h"

DWORD g_dwServerTimeStamp;
SkillEntry g_aSkillList[SKILL_LIST_ENTRIES];
int g_nSkillList;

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

int g_bStatUpHint;
WORD g_awStatUpCost[OWN_STATS];
int g_bSkillUpHint;
WORD g_awSkillUpCost[SKILL_LIST_ENTRIES];

namespace {

// An attribute shown at this value is not raised any further.
const int kStatRaiseLimit = 199;
// Skill points to raise a skill from its learned level; from level 20 on there is no cost.
const WORD kSkillUpCost[] = {2,    2,    2,    2,    2,    3,    3,    3,    3,    3,
                             9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999};
const int kSkillUpCostLevels = (int)(sizeof kSkillUpCost / sizeof kSkillUpCost[0]);

OwnListListener* s_pOwnListListener;

}  // namespace

void UpdateLevelUpHints() {
    g_bStatUpHint = 0;
    for (WORD& cost : g_awStatUpCost) cost = 0;
    for (int i = 0; i < OWN_STATS; ++i) {
        if (g_aiStat[i] >= kStatRaiseLimit) continue;
        const int cost = (g_aiStatBase[i] + 30) / 30;
        if (cost <= g_iStatPoints) {
            g_awStatUpCost[i] = (WORD)cost;
            g_bStatUpHint = 1;
        }
    }

    g_bSkillUpHint = 0;
    for (int i = 0; i < SKILL_LIST_ENTRIES; ++i) {
        g_awSkillUpCost[i] = 0;
        const SkillEntry& row = g_aSkillList[i];
        if (row.m_bySkill == 0 || row.m_bySkill >= SKILL_NUMBER_LIMIT) continue;
        if (row.m_byBaseLevel == 0 || row.m_byBaseLevel >= row.m_byMaxLevel) continue;
        if (row.m_byBaseLevel >= kSkillUpCostLevels) continue;
        const WORD cost = kSkillUpCost[row.m_byBaseLevel];
        if (cost <= g_iSkillPoints) {
            g_awSkillUpCost[i] = cost;
            g_bSkillUpHint = 1;
        }
    }
}

void SetOwnListListener(OwnListListener* listener) { s_pOwnListListener = listener; }
OwnListListener* GetOwnListListener() { return s_pOwnListListener; }
