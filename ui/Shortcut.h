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
// Not built yet: it does nothing.
void RefreshShortcutBar(int shortcutClass);
