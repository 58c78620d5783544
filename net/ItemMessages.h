// The carried items and summons as their messages bring them: the inventory, the equipment, the
// carried summons and the own summon; the description text of the item description window; and
// what the interface is told when they change.
#pragma once
#include <cstddef>

#include "engine/graphics/SpriteVertex.h"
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
static_assert(sizeof(SummonRow) == 32, "a summon row is 32 bytes on the wire");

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

// The icon tables the wire's icon numbers index: the item icon cells (an item's icon number
// modulo ITEM_ICON_SHEET_SPAN) and the summon icons.
#define ITEM_ICON_CELLS 1221
#define ITEM_ICON_SHEET_SPAN 2000
#define SUMMON_ICON_CELLS 5
// Whether an icon number has a picture: an item icon's cell inside the item icon table, a summon
// icon inside the summon icons. The tables keep every number as it came; one without a picture
// is simply not drawn, wherever the number is shown.
inline bool ItemIconHasPicture(WORD icon) { return icon % ITEM_ICON_SHEET_SPAN < ITEM_ICON_CELLS; }
inline bool SummonIconHasPicture(int icon) { return icon >= 0 && icon < SUMMON_ICON_CELLS; }
// The summon name colours a row's m_byColour picks.
#define SUMMON_NAME_COLOURS 10
extern const COLORREF g_acrSummonName[SUMMON_NAME_COLOURS];

// The value the Summon window shows.
extern DWORD g_iSummonValue;

// The text of the item description window and what it describes: the server's text, a
// catalogue line and the table description, always terminated inside the buffer.
#define ITEM_DESC_TEXT_BYTES 2048
extern char g_szItemDescText[ITEM_DESC_TEXT_BYTES];
extern int g_iItemDescLines;   // lines the text renderer counted (0 without a renderer)
extern int g_iItemDescId;      // the item or summon number described
// 0 nothing, 1 an inventory item of kinds 1 to 4, 2 of kinds 5 to 14, 3 of another kind, 4 a summon.
extern int g_iItemDescKind;
extern int g_iItemDescLength;  // bytes of the server's text plus the table description kept
// Appends up to `n` bytes of `text` (stopping at a zero) at `*at` in a buffer of `capacity`
// bytes, always leaving room for the terminator; returns the bytes appended.
size_t AppendBounded(char* buffer, size_t capacity, size_t* at, const char* text, size_t n);

// What the item messages ask of the interface, which implements it and installs it at start-up.
// Without a listener the tables are still filled; second-list ground items keep their texture
// coordinates unset and no window opens. (The first list's item icons come from the
// ItemIconSource the missiles use.)
class ItemListener {
public:
    virtual ~ItemListener() = default;
    // Writes the four vertices' texture coordinates of summon icon `icon` (below
    // SUMMON_ICON_CELLS) into a second-list ground item's quad.
    virtual void SetSummonIconTexCoords(int /*icon*/, SpriteVertex* /*quad*/) {}
    // A new description text of lineCount lines: the description window shows it from its first
    // row (its scroll set for the count) and opens.
    virtual void ItemDescriptionArrived(int /*lineCount*/) {}
};
// The listener, or null; set by the start-up (and by tests), read inside the frame lock.
void SetItemListener(ItemListener* listener);
ItemListener* GetItemListener();
