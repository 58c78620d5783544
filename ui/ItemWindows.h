// The inventory, equipment, item description and drag-amount windows, the sort of the inventory
// into its pages, and the item and summon icons every item window draws.
#pragma once
#include <cstddef>

#include "net/ItemMessages.h"

class CImage;

// The inventory's lists by kind (lists 0 to 2 are the pages of the Item window, -1 no slot; list
// 3 is reset with them and stays empty) and the page shown (0 to 2 items, 3 the carried summons).
#define INVENTORY_PAGES 4
extern int g_aiInvListByKind[INVENTORY_PAGES][INVENTORY_SLOTS];
extern int g_iInvTab;

// Item description window: the window whose slot is described (0 nothing); the text and what it
// describes come with the item messages (net/ItemMessages.h).
extern int g_iItemDescSource;

// Rebuilds the inventory's page lists, g_iInvCount and g_iInvCapacity from the inventory; called
// when an inventory list has come whole.
void SortInventorySlots();
// The inventory slot that an item page lists in a row and column, or -1 (no such page, row or
// column, a list entry outside the inventory, or an empty slot).
int InventoryPageSlot(int page, int row, int column);
// A skill's description as the description window's text (the window is told by its source,
// the skill window): the text from the skill table, its lines counted, the window's list from
// its first line, and the window opened. A number past the table shows nothing.
void ShowSkillDescription(int skill);

// The summon icons are the bottom row of the item sheet: summon icon k is item icon cell
// SUMMON_ICON_FIRST_CELL + k of "Texture\Item".
#define SUMMON_ICON_FIRST_CELL 1188

// The picture of an item icon number (cell number % 2000 of its sheet) and the texture slot of
// its sheet ("Texture\Item" up to 2000, "Texture\Item2" above); null for a cell past the table.
CImage* ItemIconImage(WORD icon);
int ItemIconTexture(WORD icon);
// The picture of summon icon `icon` on "Texture\Item"; null from SUMMON_ICON_CELLS on.
CImage* SummonIconImage(int icon);
// Binds the icon's sheet and draws it at (x, y) with the given alpha (set back to 255 after);
// 1 when something was drawn.
int DrawItemIcon(WORD icon, float x, float y, DWORD alpha);
int DrawSummonIcon(int icon, float x, float y, DWORD alpha);
// An item's name as the windows show it ("%s", or "%s+%d" with an upgrade) into out, an item
// without a name (a number past the item tables has none) as its upgrade alone ("+N"); 0 and an
// empty text when that leaves nothing to show. Its colour is LookUpItem's.
int FormatItemName(const InvSlot& slot, char* out, size_t size);
// The summon name colour of a row; a colour past the ten is shown in the first.
COLORREF SummonNameColour(BYTE colour);

// The painters; the argument is 1 when the window is not the topmost one.
void DrawWndEQ(int notTop);
void DrawWndItem(int notTop);
void DrawWndItemDesc(int notTop);
void DrawWndAskDragAmount(int notTop);

// The click handlers at g_iMouseX, g_iMouseY. Those with an argument get 1 for a double click,
// 0 for a press.
void ClickWndEQ(int doubleClick);
void ClickWndItem(int doubleClick);
void ClickWndItemDesc();
void ClickWndAskDragAmount(int doubleClick);
