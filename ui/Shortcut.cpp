// The shortcut bar: two pages of eight slots and the page shown.
#include "ui/Shortcut.h"

ShortcutSlot g_aShortcut[SHORTCUT_SLOTS];
int g_iShortcutPage;

void RefreshShortcutBar(int) {}
void SetShortcutSlot(int, int, int) {}
void UseShortcutSlot(int) {}
void CountShortcutItem(int, int) {}
