// The shortcut bar: two pages of eight slots, each naming an inventory item or a skill of the
// own character.
#pragma once

struct InvSlot;
struct SkillEntry;

struct ShortcutSlot {
    int m_iClass;    // SHORTCUT_EMPTY, SHORTCUT_ITEM or SHORTCUT_SKILL
    int m_iNumber;   // the inventory slot of an item, the skill-list row of a skill
    int m_iItemNum;  // the item id of an item slot (0 for skills)
    int m_iLevel;    // the level a skill is cast with (0: the skill's own); 0 for items
    int m_iCount;    // the count shown for an item (not saved)
};

#define SHORTCUT_SLOTS 16
#define SHORTCUT_SLOTS_PER_PAGE 8
#define SHORTCUT_EMPTY 0
#define SHORTCUT_ITEM 8
#define SHORTCUT_SKILL 10

extern ShortcutSlot g_aShortcut[SHORTCUT_SLOTS];
extern int g_iShortcutPage;

// Recounts the shortcuts of one class (8 items, 10 skills) on the current page against the lists
// they point into.
void RefreshShortcutBar(int shortcutClass);
// Fills slot 0 to 7 of the current page with inventory slot or skill row `index`.
void SetShortcutSlot(int slot, int shortcutClass, int index);
// Uses slot 0 to 7 of the current page (F1 to F8, a double click).
void UseShortcutSlot(int slot);
// Recounts item slot 0 to 7 of the current page: the total of item `itemId` carried.
void CountShortcutItem(int slot, int itemId);

// Slot 0 to 7 of the current page; null for any other number.
ShortcutSlot* CurrentPageShortcut(int slot);
// The inventory slot an item shortcut stands for, while that slot still holds the shortcut's item
// with a count; null otherwise (and for every other class).
const InvSlot* ShortcutItem(const ShortcutSlot& shortcut);
// The skill-list row a skill shortcut stands for, while the row holds a skill and the shortcut's
// level is not above the row's level; usable also wants a level above 0. Null otherwise.
const SkillEntry* ShortcutSkill(const ShortcutSlot& shortcut, bool usable);
// Whether a slot's stored values can name anything: class 0, an item in inventory slot 0 to 29
// with an item number an item can have (0 to 65535, past the item tables too), or a skill row of
// the skill list with a level 0 to 15.
bool IsShortcutEntryValid(const ShortcutSlot& shortcut);

// The slot boxes on the screen, where the bar stands now: slot k's box is 30 x 26 pixels from
// (ShortcutBoxX(k), ShortcutBoxY()); the slot whose box holds a point, or -1.
int ShortcutBoxX(int slot);
int ShortcutBoxY();
int FindShortcutBox(int x, int y);
