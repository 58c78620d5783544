#include "ui/ItemWindows.h"

int g_aiInvListByKind[4][30];
int g_iInvTab;
int g_iItemDescSource;
int g_iItemDescId;
int g_iItemDescKind;
int g_iItemDescLength;
int g_iItemDescLines;
char g_szItemDescText[ITEM_DESC_TEXT_BYTES];

void SortInventorySlots() {}

void DrawWndEQ(int) {}
void DrawWndItem(int) {}
void DrawWndItemDesc(int) {}
void DrawWndAskDragAmount(int) {}

void ClickWndEQ(int) {}
void ClickWndItem(int) {}
void ClickWndItemDesc() {}
void ClickWndAskDragAmount(int) {}
