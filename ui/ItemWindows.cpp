#include "ui/ItemWindows.h"

int g_aiInvListByKind[4][30];
int g_iInvTab;
int g_iItemDescSource;

void SortInventorySlots() {}

void DrawWndEQ(int) {}
void DrawWndItem(int) {}
void DrawWndItemDesc(int) {}
void DrawWndAskDragAmount(int) {}

void ClickWndEQ(int) {}
void ClickWndItem(int) {}
void ClickWndItemDesc() {}
void ClickWndAskDragAmount(int) {}
