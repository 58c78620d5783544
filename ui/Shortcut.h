// The shortcut bar: two pages of eight slots.
#pragma once

struct ShortcutSlot {
    int m_iClass;
    int m_iNumber;
    int m_iItemNum;
    int m_iLevel;
    int m_iCount;
};

#define SHORTCUT_SLOTS 16

extern ShortcutSlot g_aShortcut[SHORTCUT_SLOTS];
extern int g_iShortcutPage;

// Recounts the shortcuts of one class (8 items, 10 skills) against the lists they point into.
void RefreshShortcutBar(int shortcutClass);
// Fills slot 0 to 7 of the current page with inventory slot or skill row `index`.
void SetShortcutSlot(int slot, int shortcutClass, int index);
// Uses slot 0 to 7 of the current page (F1 to F8, a double click).
void UseShortcutSlot(int slot);
// Recounts item slot 0 to 7 of the current page: the total of item `itemId` carried.
void CountShortcutItem(int slot, int itemId);
