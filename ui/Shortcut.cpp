// The shortcut bar: two pages of eight slots and the page shown; filling, using and recounting
// the slots of the current page.
#include "ui/Shortcut.h"

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "net/ItemMessages.h"
#include "net/OwnCharacter.h"
#include "net/Requests.h"
#include "ui/CharacterWindows.h"
#include "ui/Chat.h"
#include "ui/WindowManager.h"
#include "world/DataTables.h"

// Both pages in one array: slot s of page p sits at index p * 8 + s, so page 1 slot 2 is entry 10.
ShortcutSlot g_aShortcut[SHORTCUT_SLOTS];
// Only the value 1 selects the second page; any other value shows page 0.
int g_iShortcutPage;

namespace {

// Inventory kind of the stackable consumables: their slots show the total carried.
const int kStackedKind = 2;
// The catalogue line and chat kind of the message shown when a passive skill is used from the bar.
const int kPassiveLine = 306;
const int kPassiveChatKind = 5;
const WORD kSkillPassive = 0x01;

// Written over a slot to clear it, with every field zero.
const ShortcutSlot kEmptySlot = {SHORTCUT_EMPTY, 0, 0, 0, 0};
// Item numbers are 16 bits wide; those past the item tables are items all the same.
const int kLargestItemNumber = 0xFFFF;

// The slot boxes relative to the bar, 35 pixels apart.
const int kBoxLeft = 6;
const int kBoxTop = 7;
// Slot 3's box starts 6 + 3 * 35 = 111 pixels right of the bar.
const int kBoxPitch = 35;
// Slot 0 covers bar x + 6 to x + 36, so the pixels from x + 37 to x + 40 between two boxes belong
// to no slot.
const int kBoxRight = 30;   // the far edges, inclusive
const int kBoxBottom = 26;

bool IsInventorySlot(int n) { return n >= 0 && n < INVENTORY_SLOTS; }
bool IsSkillRow(int n) { return n >= 0 && n < SKILL_LIST_ENTRIES; }
// Skill number 0 and any number at or past the limit both count as no skill.
bool HasSkill(const SkillEntry& row) { return row.m_bySkill != 0 && row.m_bySkill < SKILL_NUMBER_LIMIT; }

// The total carried of an item over every slot that holds it with a count.
int CarriedCount(int itemId) {
    int total = 0;
    // Stacks of the item in several inventory slots add up: stacks of 5 and 3 give 8.
    for (const InvSlot& slot : g_aInventory) {
        if (slot.m_wCount != 0 && slot.m_wItemId == itemId) total += slot.m_wCount;
    }
    return total;
}

}  // namespace

int ShortcutBoxX(int slot) { return g_aWindowState[CnltShortCut].m_iX + kBoxLeft + kBoxPitch * slot; }
int ShortcutBoxY() { return g_aWindowState[CnltShortCut].m_iY + kBoxTop; }

int FindShortcutBox(int x, int y) {
    // Both edges of a box belong to it.
    if (y < ShortcutBoxY() || y > ShortcutBoxY() + kBoxBottom) return -1;
    for (int k = 0; k < SHORTCUT_SLOTS_PER_PAGE; ++k) {
        if (x >= ShortcutBoxX(k) && x <= ShortcutBoxX(k) + kBoxRight) return k;
    }
    return -1;
}

ShortcutSlot* CurrentPageShortcut(int slot) {
    if (slot < 0 || slot >= SHORTCUT_SLOTS_PER_PAGE) return nullptr;
    // Always using 0 or 1 keeps the index within the 16 entries even when the page value is out of
    // range.
    const int page = g_iShortcutPage == 1 ? 1 : 0;
    return &g_aShortcut[page * SHORTCUT_SLOTS_PER_PAGE + slot];
}

const InvSlot* ShortcutItem(const ShortcutSlot& shortcut) {
    if (shortcut.m_iClass != SHORTCUT_ITEM || !IsInventorySlot(shortcut.m_iNumber)) return nullptr;
    const InvSlot& slot = g_aInventory[shortcut.m_iNumber];
    // A slot that has been emptied or refilled with another item no longer stands for the
    // shortcut.
    if (slot.m_wCount == 0 || slot.m_wItemId != shortcut.m_iItemNum) return nullptr;
    return &slot;
}

const SkillEntry* ShortcutSkill(const ShortcutSlot& shortcut, bool usable) {
    if (shortcut.m_iClass != SHORTCUT_SKILL || !IsSkillRow(shortcut.m_iNumber)) return nullptr;
    const SkillEntry& row = g_aSkillList[shortcut.m_iNumber];
    // A shortcut stored at level 5 is refused while the row has only reached level 3.
    if (!HasSkill(row) || shortcut.m_iLevel > row.m_byLevel) return nullptr;
    if (usable && row.m_byLevel == 0) return nullptr;
    return &row;
}

bool IsShortcutEntryValid(const ShortcutSlot& shortcut) {
    switch (shortcut.m_iClass) {
    case SHORTCUT_EMPTY: return true;
    case SHORTCUT_ITEM:
        // Only the ranges are checked here; whether the inventory slot still holds the item is
        // left to ShortcutItem.
        return IsInventorySlot(shortcut.m_iNumber) && shortcut.m_iItemNum >= 0 &&
               shortcut.m_iItemNum <= kLargestItemNumber;
    case SHORTCUT_SKILL:
        return IsSkillRow(shortcut.m_iNumber) && shortcut.m_iLevel >= 0 && shortcut.m_iLevel <= SKILL_LEVEL_LIMIT;
    default: return false;
    }
}

void SetShortcutSlot(int slot, int shortcutClass, int index) {
    ShortcutSlot* target = CurrentPageShortcut(slot);
    if (target == nullptr) return;
    if (shortcutClass == SHORTCUT_ITEM) {
        // An empty inventory slot cannot be put on the bar.
        if (!IsInventorySlot(index) || g_aInventory[index].m_wCount == 0) return;
        const InvSlot& item = g_aInventory[index];
        // One shortcut per item on a page: the one already there gives way.
        for (int k = 0; k < SHORTCUT_SLOTS_PER_PAGE; ++k) {
            // With k from 0 to 7 this pointer is never null, and only the first match is cleared.
            ShortcutSlot* other = CurrentPageShortcut(k);
            if (other->m_iClass == SHORTCUT_ITEM && other->m_iItemNum == item.m_wItemId) {
                *other = kEmptySlot;
                break;
            }
        }
        *target = {SHORTCUT_ITEM, index, item.m_wItemId, 0, item.m_wCount};
        // For a stackable item the single stack's count is replaced by the total carried.
        if (item.m_byKind == kStackedKind) CountShortcutItem(slot, item.m_wItemId);
    } else if (shortcutClass == SHORTCUT_SKILL) {
        if (!IsSkillRow(index) || !HasSkill(g_aSkillList[index])) return;
        // Without the chosen-level flag the level stays 0.
        const int level = (g_aSkillList[index].m_wFlags & SKILL_FLAG_CHOSEN_LEVEL) ? g_aiSkillLevel[index] : 0;
        *target = {SHORTCUT_SKILL, index, 0, level, 0};
    }
}

void CountShortcutItem(int slot, int itemId) {
    ShortcutSlot* shortcut = CurrentPageShortcut(slot);
    if (shortcut == nullptr) return;
    shortcut->m_iCount = CarriedCount(itemId);
    // With none carried the slot keeps its old inventory number; ShortcutItem then returns null
    // for it.
    if (shortcut->m_iCount == 0) return;
    // The stack the slot pointed to is gone (or holds another item now): it follows another one.
    const int n = shortcut->m_iNumber;
    if (IsInventorySlot(n) && g_aInventory[n].m_wCount != 0 && g_aInventory[n].m_wItemId == itemId) return;
    // The lowest-numbered inventory slot holding the item becomes the one the shortcut points to.
    for (int i = 0; i < INVENTORY_SLOTS; ++i) {
        if (g_aInventory[i].m_wCount != 0 && g_aInventory[i].m_wItemId == itemId) {
            shortcut->m_iNumber = i;
            return;
        }
    }
}

void UseShortcutSlot(int slot) {
    ShortcutSlot* shortcut = CurrentPageShortcut(slot);
    if (shortcut == nullptr) return;
    if (const InvSlot* item = ShortcutItem(*shortcut)) {
        // The item id and kind are read before the request, and the recount that follows uses that
        // id.
        const int itemId = item->m_wItemId;
        const bool stacked = item->m_byKind == kStackedKind;
        RequestUseItem(shortcut->m_iNumber);
        if (stacked) CountShortcutItem(slot, itemId);
    } else if (const SkillEntry* skill = ShortcutSkill(*shortcut, true)) {
        // A passive skill is never cast; the player gets the chat message instead.
        if (skill->m_wFlags & kSkillPassive) {
            AddChatLine(CatalogueLine(kPassiveLine), kPassiveChatKind);
        } else {
            UseSkill(shortcut->m_iNumber, shortcut->m_iLevel);
        }
    }
}

void RefreshShortcutBar(int shortcutClass) {
    for (int k = 0; k < SHORTCUT_SLOTS_PER_PAGE; ++k) {
        ShortcutSlot& shortcut = *CurrentPageShortcut(k);
        if (shortcutClass == SHORTCUT_ITEM && shortcut.m_iClass == SHORTCUT_ITEM) {
            const int n = shortcut.m_iNumber;
            // Stackable items show the total over all stacks; any other item shows only its own
            // slot's count.
            if (IsInventorySlot(n) && g_aInventory[n].m_byKind == kStackedKind) {
                CountShortcutItem(k, shortcut.m_iItemNum);
            } else {
                // A slot that names no inventory slot shows nothing.
                shortcut.m_iCount = IsInventorySlot(n) ? g_aInventory[n].m_wCount : 0;
            }
        } else if (shortcutClass == SHORTCUT_SKILL && shortcut.m_iClass == SHORTCUT_SKILL) {
            // A shortcut whose row is out of range or holds no skill is cleared.
            if (!IsSkillRow(shortcut.m_iNumber) || !HasSkill(g_aSkillList[shortcut.m_iNumber])) {
                shortcut = kEmptySlot;
                continue;
            }
            const SkillEntry& row = g_aSkillList[shortcut.m_iNumber];
            const int level = row.m_byLevel;
            // A row at level 0 leaves the shortcut exactly as it is.
            if (level == 0) continue;
            // Say the row stands at level 3. A shortcut at 5 drops to 3. Without the chosen-level
            // flag, any level is reset to 0. With the flag, a shortcut at 0 takes the row's 3.
            if (shortcut.m_iLevel > level) {
                shortcut.m_iLevel = level;
            } else if (!(row.m_wFlags & SKILL_FLAG_CHOSEN_LEVEL)) {
                if (shortcut.m_iLevel > 0) shortcut.m_iLevel = 0;
            } else if (shortcut.m_iLevel == 0) {
                shortcut.m_iLevel = level;
            }
        }
    }
}
