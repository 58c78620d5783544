// The carried items and summons as their messages bring them: the inventory, the equipment, the
// carried summons and the own summon.
#pragma once
#include "platform/win32/Types.h"

// One item in a slot of the inventory, the equipment, the trade or a bank, 8 bytes as the
// messages carry it.
struct InvSlot {
    WORD m_wItemId;   // item number 0 to 9999 (ITEM_ROWS): its row of the item tables
    WORD m_wIcon;     // icon number: cell m_wIcon % 2000, on the second item sheet above 2000
    BYTE m_byKind;    // the inventory page: kinds 1 to 4, 5 to 14, any other
    BYTE m_byUpgrade; // shown after the name when not 0
    WORD m_wCount;    // 0: the slot is empty (the other fields may be stale)
};
static_assert(sizeof(InvSlot) == 8, "an item slot is 8 bytes on the wire");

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
#define EQUIP_SLOTS 8
#define CARRIED_SUMMON_ROWS 5
// The own inventory, slots 0 to 29.
extern InvSlot g_aInventory[INVENTORY_SLOTS];
// The equipped items, slots 0 to 7 (the EQ window shows 0 to 6).
extern InvSlot g_aEquipSlots[EQUIP_SLOTS];
extern SummonRow g_aSummonSlots[CARRIED_SUMMON_ROWS];
// The summon in the own character's summon slot (m_bPresent 0: none).
extern SummonRow g_OwnSummon;
