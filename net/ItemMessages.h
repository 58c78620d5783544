// The carried items and summons as their messages bring them.
#pragma once
#include "platform/win32/Types.h"

// Inventory and carried summons, as far as the slot grids' hover needs them.
struct InvSlot {
    WORD m_wItemId;
    WORD m_wIcon;
    BYTE m_byKind;
    BYTE m_byUpgrade;
    WORD m_wCount;
};

struct SummonRow {
    char m_szName[16];
    WORD m_wMonsterKind;
    WORD m_wGauge;
    WORD m_wGaugeMax;
    BYTE m_abyUnused0[2];
    BYTE m_bPresent;
    BYTE m_byIcon;
    BYTE m_byLevel;
    BYTE m_byColour;
    BYTE m_abySkill[3];
    BYTE m_byUnused1;
};

#define INVENTORY_SLOTS 30
#define CARRIED_SUMMON_ROWS 5
extern InvSlot g_aInventory[INVENTORY_SLOTS];
extern SummonRow g_aSummonSlots[CARRIED_SUMMON_ROWS];
// The summon in the own character's summon slot (m_bPresent 0: none).
extern SummonRow g_OwnSummon;
