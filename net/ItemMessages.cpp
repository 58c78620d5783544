// The own item tables and the messages that fill them: the equipment list and the inventory list,
// which are also the last two parts of the world entry.
#include "net/ItemMessages.h"

#include <cstring>

#include "common/Settings.h"
#include "net/GameMessages.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "world/DataTables.h"
#include "world/MapState.h"

InvSlot g_aInventory[INVENTORY_SLOTS];
InvSlot g_aEquipSlots[EQUIP_SLOTS];
SummonRow g_aSummonSlots[CARRIED_SUMMON_ROWS];
SummonRow g_OwnSummon;

namespace {

// Both lists: u16 count, u16 more-to-follow flag (0 on the last piece), then per entry u16 slot,
// u16 not read and the 8-byte InvSlot.
const DWORD kListHeaderBytes = 4;
const DWORD kListEntryBytes = 12;
const DWORD kEntrySlotOffset = 0;
const DWORD kEntryItemOffset = 4;
// The most entries one equipment list may carry (a list of all eight slots is not believed).
const DWORD kEquipListLimit = 7;
// Shortcut class 8, the item shortcuts.
const int kItemShortcuts = 8;
const int kPartAsked = 2;
const int kPartReceived = 3;

static_assert(kListEntryBytes - kEntryItemOffset == sizeof(InvSlot), "an entry ends with its slot");

WORD U16(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }

bool Fits(DWORD len, DWORD pos, unsigned long long bytes) {
    return pos <= len && (unsigned long long)(len - pos) >= bytes;
}

InvSlot ReadSlot(const BYTE* p) {
    InvSlot s;
    s.m_wItemId = U16(p);
    s.m_wIcon = U16(p + 2);
    s.m_byKind = p[4];
    s.m_byUpgrade = p[5];
    s.m_wCount = U16(p + 6);
    return s;
}

// One list message read where the walk stands: its whole size, its count and flag, and its
// entries checked against a table of `slots` records before anything is applied. An entry that
// holds something (a count) must name a row of the item tables.
struct ItemList {
    const BYTE* m_pEntries;
    DWORD m_nEntries;
    WORD m_wMore;
    DWORD m_dwBytes;
};

bool ReadItemList(const BYTE* data, DWORD len, DWORD pos, DWORD maxEntries, DWORD slots, ItemList* list) {
    if (!Fits(len, pos, kListHeaderBytes)) return false;
    const BYTE* p = data + pos;
    const DWORD n = U16(p);
    const unsigned long long bytes = kListHeaderBytes + (unsigned long long)n * kListEntryBytes;
    if (!Fits(len, pos, bytes)) return false;
    if (n > maxEntries) return false;
    for (DWORD i = 0; i < n; ++i) {
        const BYTE* e = p + kListHeaderBytes + i * kListEntryBytes;
        if (U16(e + kEntrySlotOffset) >= slots) return false;
        const InvSlot item = ReadSlot(e + kEntryItemOffset);
        if (item.m_wCount != 0 && item.m_wItemId >= ITEM_ROWS) return false;
    }
    list->m_pEntries = p + kListHeaderBytes;
    list->m_nEntries = n;
    list->m_wMore = U16(p + 2);
    list->m_dwBytes = (DWORD)bytes;
    return true;
}

}  // namespace

int GameMsgEquipmentList(const BYTE* data, DWORD len, DWORD* pPos) {
    ItemList list;
    if (!ReadItemList(data, len, *pPos, kEquipListLimit, EQUIP_SLOTS, &list)) return 0;
    for (DWORD i = 0; i < list.m_nEntries; ++i) {
        const BYTE* e = list.m_pEntries + i * kListEntryBytes;
        g_aEquipSlots[U16(e + kEntrySlotOffset)] = ReadSlot(e + kEntryItemOffset);
    }
    if (g_iGameState == STATE_WORLD_ENTRY && list.m_wMore == 0) {
        g_aiWorldEntryPart[2] = kPartReceived;
        g_aiWorldEntryPart[3] = kPartAsked;
        g_fLoadProgress = 80.0f;
        g_fLoadProgressTarget = 95.0f;
        g_iWorldEntryFrames = 40;
    }
    *pPos += list.m_dwBytes;
    return 1;
}

int GameMsgInventoryList(const BYTE* data, DWORD len, DWORD* pPos) {
    ItemList list;
    if (!ReadItemList(data, len, *pPos, INVENTORY_SLOTS, INVENTORY_SLOTS, &list)) return 0;
    for (DWORD i = 0; i < list.m_nEntries; ++i) {
        const BYTE* e = list.m_pEntries + i * kListEntryBytes;
        InvSlot& slot = g_aInventory[U16(e + kEntrySlotOffset)];
        const InvSlot item = ReadSlot(e + kEntryItemOffset);
        // An emptied slot keeps its item number and icon; only its count goes.
        if (item.m_wCount == 0) {
            slot.m_wCount = 0;
        } else {
            slot = item;
        }
    }
    // The pages and the shortcut bar wait for the last piece of a list sent in pieces.
    if (list.m_wMore == 0) {
        OwnListListener* listener = GetOwnListListener();
        if (listener) {
            listener->SortInventorySlots();
            listener->RefreshShortcutBar(kItemShortcuts);
        }
        if (g_iGameState == STATE_WORLD_ENTRY) {
            g_aiWorldEntryPart[3] = kPartReceived;
            g_fLoadProgress = 99.0f;
            g_fLoadProgressTarget = 100.0f;
            g_iWorldEntryFrames = 0;
        }
    }
    *pPos += list.m_dwBytes;
    return 1;
}
