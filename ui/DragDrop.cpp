// The drop of a dragged icon and the amount dialog's confirmation.
#include "ui/GameMouse.h"

int g_iDropWindow;
WORD g_wDropSlot = 0xFFFF;

void DoGameLButtonUp() {}
void ConfirmDragAmount() {}
