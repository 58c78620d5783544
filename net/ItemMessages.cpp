// The own item tables and the messages that fill them: the equipment list and the inventory list
// (also the last two parts of the world entry), the carried and the own summons, the two ground
// lists' items appearing and leaving, the item and summon description texts and the summon value.
#include "net/ItemMessages.h"

#include <cstring>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "effects/Missiles.h"
#include "engine/graphics/Terrain.h"
#include "engine/graphics/TextRenderer.h"
#include "net/GameMessages.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/WireRead.h"
#include "world/DataTables.h"
#include "world/GroundItems.h"
#include "world/MapState.h"
#include "world/SpriteSets.h"

InvSlot g_aInventory[INVENTORY_SLOTS];
InvSlot g_aEquipSlots[EQUIP_SLOTS];
SummonRow g_aSummonSlots[CARRIED_SUMMON_ROWS];
SummonRow g_OwnSummon;
const COLORREF g_acrSummonName[SUMMON_NAME_COLOURS] = {0xFAFAFA, 0xFA9696, 0x6464FA, 0x64FA64, 0x64FAFA,
                                                       0xC832C8, 0xFAFAFA, 0xFAFAFA, 0xFAFAFA, 0xFAFAFA};
DWORD g_iSummonValue;
char g_szItemDescText[ITEM_DESC_TEXT_BYTES];
int g_iItemDescLines;
int g_iItemDescId;
int g_iItemDescKind;
int g_iItemDescLength;

static ItemListener* s_pItemListener;
void SetItemListener(ItemListener* listener) { s_pItemListener = listener; }
ItemListener* GetItemListener() { return s_pItemListener; }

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

using wire::Fits;
using wire::U16;
using wire::U32;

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
// entries' slots checked against a table of `slots` records before anything is applied. The items
// themselves are kept as they came: a number past the item tables shows no name, an icon past
// the icon table no picture.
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

size_t AppendBounded(char* buffer, size_t capacity, size_t* at, const char* text, size_t n) {
    const size_t room = capacity - 1 - *at;
    const size_t kept = strnlen(text, n < room ? n : room);
    memcpy(buffer + *at, text, kept);
    *at += kept;
    buffer[*at] = '\0';
    return kept;
}

namespace {

// The summon list: u16 count, u16 not read, then per entry u16 row, u16 not read and the row.
const DWORD kSummonEntryBytes = 4 + sizeof(SummonRow);
const DWORD kSummonRowOffset = 4;
// The ground item appear messages: u16 id, u16 toss flag, u16 x and y in tenths, the item block.
const DWORD kAppearBytes = 8 + GROUND_ITEM_DATA_BYTES;
const DWORD kAppearBlockOffset = 8;
const DWORD kBlockIconOffset = 2;
const int kTossed = 1;
// The floor is looked for from this height down.
const float kProbeHeight = 500.0f;
// Item and summon texts: u16 number, u16 length, the text (no terminator).
const DWORD kTextHeaderBytes = 4;
const int kDescSeparatorLine = 583;
const int kDescKindSummon = 4;


// A row as it came, its name always ending inside its field. Its monster kind, icon and name
// colour are kept as they came too: a kind past the monster table has no sprite set or portrait,
// an icon past the summon icons no picture, a colour past the ten the first one.
void ReadSummonRow(const BYTE* p, SummonRow* row) {
    memcpy(row, p, sizeof *row);
    row->m_szName[sizeof row->m_szName - 1] = '\0';
}

// The height at which an item at (x, y) rests: 500 less the distance down to the floor; 0 with no
// terrain or no floor under it.
float RestHeight(float x, float y) {
    if (g_pTerrain == nullptr) return 0.0f;
    const float point[3] = {x, y, kProbeHeight};
    const float distance = g_pTerrain->GetHeight(point);
    return distance >= TERRAIN_NO_HIT ? 0.0f : kProbeHeight - distance;
}

// Appear on one list: the id must lie inside its id map; a full list drops the item silently.
int GroundItemAppear(const BYTE* data, DWORD len, DWORD* pPos, bool second) {
    if (!Fits(len, *pPos, kAppearBytes)) return 0;
    const BYTE* p = data + *pPos;
    const WORD id = U16(p);
    if (id >= (second ? GROUND_ITEM2_IDS : GROUND_ITEM_IDS)) return 0;
    const int toss = U16(p + 2) == kTossed ? 1 : 0;
    const float x = U16(p + 4) / 10.0f;
    const float y = U16(p + 6) / 10.0f;
    const BYTE* block = p + kAppearBlockOffset;
    const float restZ = RestHeight(x, y);
    const int slot =
        second ? PlaceGroundItem2(id, toss, x, y, restZ, block) : PlaceGroundItem(id, toss, x, y, restZ, block);
    if (slot > 0) {
        // An icon outside its table leaves the coordinates unset.
        const WORD icon = U16(block + kBlockIconOffset);
        if (second) {
            const int cell = icon & 0xFF;
            ItemListener* listener = GetItemListener();
            if (SummonIconHasPicture(cell) && listener)
                listener->SetSummonIconTexCoords(cell, g_pGroundItems2[slot].m_Quad);
        } else {
            const int cell = icon % ITEM_ICON_SHEET_SPAN;
            ItemIconSource* source = GetItemIconSource();
            float uv[4][2];
            if (ItemIconHasPicture(icon) && source && source->GetItemIconTexCoords((WORD)cell, uv)) {
                for (int v = 0; v < 4; ++v) {
                    g_pGroundItems[slot].m_Quad[v].u = uv[v][0];
                    g_pGroundItems[slot].m_Quad[v].v = uv[v][1];
                }
            }
        }
    }
    *pPos += kAppearBytes;
    return 1;
}

int GroundItemsLeave(const BYTE* data, DWORD len, DWORD* pPos, bool second) {
    if (!Fits(len, *pPos, 4)) return 0;
    const BYTE* p = data + *pPos;
    const DWORD n = U32(p);
    const unsigned long long bytes = 4 + (unsigned long long)n * 2;
    if (!Fits(len, *pPos, bytes)) return 0;
    for (DWORD i = 0; i < n; ++i) {
        const WORD id = U16(p + 4 + 2 * i);
        if (second) {
            RemoveGroundItem2(id);
        } else {
            RemoveGroundItem(id);
        }
    }
    *pPos += (DWORD)bytes;
    return 1;
}

// The header picture of the description window by the described item's inventory page.
int DescKindOf(BYTE kind) {
    if (kind >= 1 && kind <= 4) return 1;
    if (kind >= 5 && kind <= 14) return 2;
    return 3;
}

// An item (or summon) text: the server's text, the separator line and the table description,
// cut to the buffer; then the description window is told.
int DescriptionText(const BYTE* data, DWORD len, DWORD* pPos, bool summon) {
    if (g_iGameState != STATE_PLAY) return 0;
    if (!Fits(len, *pPos, kTextHeaderBytes)) return 0;
    const BYTE* p = data + *pPos;
    const WORD number = U16(p);
    const DWORD textBytes = U16(p + 2);
    if (textBytes > ITEM_DESC_TEXT_BYTES) return 0;
    if (!Fits(len, *pPos, kTextHeaderBytes + (unsigned long long)textBytes)) return 0;

    const char* desc = "";
    size_t descBytes = 0;
    if (summon && number < SUMMON_ROWS) {
        desc = g_aszSummonDesc[number];
        descBytes = SUMMON_DESC_BYTES;
    } else if (!summon) {
        desc = LookUpItem(number).m_pDesc;
        descBytes = ITEM_DESC_BYTES;
    }
    size_t at = 0;
    g_szItemDescText[0] = '\0';
    const size_t kept = AppendBounded(g_szItemDescText, ITEM_DESC_TEXT_BYTES, &at,
                                      reinterpret_cast<const char*>(p + kTextHeaderBytes), textBytes);
    const char* separator = CatalogueLine(kDescSeparatorLine);
    AppendBounded(g_szItemDescText, ITEM_DESC_TEXT_BYTES, &at, separator, strlen(separator));
    const size_t descKept = AppendBounded(g_szItemDescText, ITEM_DESC_TEXT_BYTES, &at, desc, descBytes);

    g_iItemDescLength = (int)(kept + descKept);
    g_iItemDescLines = g_pTextRenderer ? g_pTextRenderer->Format(g_szItemDescText) : 0;
    g_iItemDescId = number;
    if (summon) {
        g_iItemDescKind = kDescKindSummon;
    } else {
        g_iItemDescKind = 0;
        if (number >= 1 && number < ITEM_ROWS) {
            // The last slot holding the number decides, whatever its count.
            for (const InvSlot& slot : g_aInventory) {
                if (slot.m_wItemId == number) g_iItemDescKind = DescKindOf(slot.m_byKind);
            }
        }
    }
    ItemListener* listener = GetItemListener();
    if (listener) listener->ItemDescriptionArrived(g_iItemDescLines);
    *pPos += kTextHeaderBytes + textBytes;
    return 1;
}

}  // namespace

int GameMsgOwnSummon(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!Fits(len, *pPos, sizeof(SummonRow))) return 0;
    ReadSummonRow(data + *pPos, &g_OwnSummon);
    if (g_OwnSummon.m_bPresent) LoadMonsterSpriteSet(g_OwnSummon.m_wMonsterKind);
    *pPos += sizeof(SummonRow);
    return 1;
}

int GameMsgSummonList(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!Fits(len, *pPos, kListHeaderBytes)) return 0;
    const BYTE* p = data + *pPos;
    const DWORD n = U16(p);
    const unsigned long long bytes = kListHeaderBytes + (unsigned long long)n * kSummonEntryBytes;
    if (!Fits(len, *pPos, bytes) || n > CARRIED_SUMMON_ROWS) return 0;
    SummonRow rows[CARRIED_SUMMON_ROWS];
    for (DWORD i = 0; i < n; ++i) {
        const BYTE* e = p + kListHeaderBytes + i * kSummonEntryBytes;
        if (U16(e) >= CARRIED_SUMMON_ROWS) return 0;
        ReadSummonRow(e + kSummonRowOffset, &rows[i]);
    }
    for (DWORD i = 0; i < n; ++i) g_aSummonSlots[U16(p + kListHeaderBytes + i * kSummonEntryBytes)] = rows[i];
    *pPos += (DWORD)bytes;
    return 1;
}

int GameMsgGroundItemAppear(const BYTE* data, DWORD len, DWORD* pPos) {
    return GroundItemAppear(data, len, pPos, false);
}
int GameMsgGroundItem2Appear(const BYTE* data, DWORD len, DWORD* pPos) {
    return GroundItemAppear(data, len, pPos, true);
}
int GameMsgGroundItemsLeave(const BYTE* data, DWORD len, DWORD* pPos) {
    return GroundItemsLeave(data, len, pPos, false);
}
int GameMsgGroundItems2Leave(const BYTE* data, DWORD len, DWORD* pPos) {
    return GroundItemsLeave(data, len, pPos, true);
}
int GameMsgItemText(const BYTE* data, DWORD len, DWORD* pPos) { return DescriptionText(data, len, pPos, false); }
int GameMsgSummonText(const BYTE* data, DWORD len, DWORD* pPos) { return DescriptionText(data, len, pPos, true); }

int GameMsgSummonValue(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!Fits(len, *pPos, 4)) return 0;
    g_iSummonValue = U32(data + *pPos);
    *pPos += 4;
    return 1;
}
