/*
 * Draws the inventory, equipment, item description and drag-amount windows and turns clicks in
 * them into drags, scrolling, page changes and item requests. SortInventorySlots builds per-page
 * lists of inventory slots from g_aInventory; drawing, hover names and clicks read those lists
 * only through ListedSlot, from the window's first shown row. Each window's position, first row,
 * thumb and hover slot live in its WindowState. A single click on an icon starts a drag by
 * recording its source and grip offset; a double click sends a move or use request instead.
 */
#include "ui/ItemWindows.h"

#include <cstdio>
#include <cstring>

#include "common/Catalogue.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "engine/sound/Sound.h"
#include "net/OwnCharacter.h"
#include "net/Requests.h"
#include "ui/Chat.h"
#include "ui/EditBox.h"
#include "ui/GameMouse.h"
#include "ui/Hud.h"
#include "ui/Input.h"
#include "ui/ShopWindows.h"
#include "ui/UISprites.h"
#include "ui/WindowManager.h"
#include "ui/WindowPictures.h"
#include "world/Actors.h"
#include "world/DataTables.h"
#include "world/SpriteSets.h"

// For each page, the non-empty inventory slots in slot order followed by -1; only pages 0 to 2 are
// ever filled.
int g_aiInvListByKind[INVENTORY_PAGES][INVENTORY_SLOTS];
// The shown page: 0 to 2 are item pages, kSummonPage the carried summons.
int g_iInvTab;
// ShowSkillDescription sets it to CnltSkill, and the description's OK button sets it back to 0.
int g_iItemDescSource;

namespace {

// Pixels per byte of the interface font.
const int kCell = 6;
// Grid of an inventory page: 5 columns by 4 rows shown of the page's 6 rows.
const int kColumns = 5;
const int kShownRows = 4;
// A page list has INVENTORY_SLOTS entries, so it spans INVENTORY_SLOTS / 5 rows, of which the
// window shows 4 from its first row.
const int kPageRows = INVENTORY_SLOTS / kColumns;
// Lines of the description window shown at a time.
const int kDescRows = 6;
// Where the summon page sits among the pages.
const int kSummonPage = 3;
// The bag items that raise the inventory's capacity to 20, 25 and 30.
const WORD kFirstBag = 1022;
// Indexed by item id minus kFirstBag: 1022 gives 20, 1023 gives 25, 1024 gives 30.
const int kBagCapacity[3] = {20, 25, 30};
// The own actor's look entry that is not 0 while it rides.
const int kMountLook = 7;
// Catalogue lines: the price question, the amount question, the full summon list, the full
// inventory.
const int kLinePrice = 144;
const int kLineAmount = 317;
const int kLineSummonsFull = 373;
const int kLineInventoryFull = 802;

// The EQ window's slots: icon corner and name position, slot 7 the own summon.
struct EquipPlace {
    int iconX, iconY, nameX, nameY;
};
// Two columns at x 4 and 197 and four rows 28 pixels apart: even slots are on the left, odd slots
// on the right.
const EquipPlace kEquipPlace[EQUIP_SLOTS] = {
    {4, 23, 44, 35},    {197, 23, 236, 35}, {4, 51, 44, 63},    {197, 51, 236, 63},
    {4, 79, 44, 91},    {197, 79, 236, 91}, {4, 107, 44, 119},  {197, 107, 236, 119},
};
// Slots 0 to 6 come from g_aEquipSlots; slot 7 is drawn from g_OwnSummon instead.
const int kEquipItemSlots = 7;
const int kOwnSummonSlot = 7;
// Icons are 30 x 26; the boxes around them are inclusive.
const int kIconWidth = 30;
const int kIconHeight = 26;

// Both ends count: In(5, 5, 9) and In(9, 5, 9) are true.
bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

void Bind(int slot) {
    // A negative slot binds nothing and leaves the current texture in place.
    if (g_pUITextures != nullptr && slot >= 0) g_pUITextures->SetTexture(0, slot);
}

void DrawAt(CImage* image, int x, int y) {
    if (image != nullptr) image->DrawAt((float)x, (float)y);
}

// Outside text (names, box contents, catalogue lines) is drawn as it stands, never as a format.
void DrawPlain(int style, int x, int y, COLORREF text, COLORREF second, const char* s) {
    // Empty or null text returns before it reaches the renderer.
    if (g_pTextRenderer == nullptr || s == nullptr || s[0] == '\0') return;
    g_pTextRenderer->DrawTextPlain(style, x, y, 255, text, second, s);
}

// There is no range check, so id must be a valid window index.
WindowState& Wnd(int id) { return g_aWindowState[id]; }

// The inventory slot listed in the page's row and column, or -1 (no such row, no slot, an empty
// slot or a list entry outside the inventory).
int ListedSlot(int page, int row, int column) {
    // The summon page and any page past it are refused, because their entries are not inventory
    // slots.
    if (page < 0 || page >= kSummonPage || row < 0 || row >= kPageRows || column < 0 || column >= kColumns) return -1;
    const int slot = g_aiInvListByKind[page][row * kColumns + column];
    // An entry whose slot has emptied since the last sort also gives -1, so a stale list shows no
    // empty cell.
    if (slot < 0 || slot >= INVENTORY_SLOTS || g_aInventory[slot].m_wCount == 0) return -1;
    return slot;
}

// Scans every one of the INVENTORY_SLOTS slots; returns -1 when none has a count of 0.
int LowestEmptyInventorySlot() {
    for (int s = 0; s < INVENTORY_SLOTS; ++s)
        if (g_aInventory[s].m_wCount == 0) return s;
    return -1;
}

// Returns -1 when all CARRIED_SUMMON_ROWS rows are present.
int FirstFreeSummonRow() {
    for (int r = 0; r < CARRIED_SUMMON_ROWS; ++r)
        if (!g_aSummonSlots[r].m_bPresent) return r;
    return -1;
}

// A summon's name, read no further than its field.
void SummonName(const SummonRow& row, char* out, size_t size) {
    // strnlen stops at the field's end, so an unterminated name is still read no further than its
    // field; snprintf then cuts it to size.
    const size_t n = strnlen(row.m_szName, sizeof row.m_szName);
    snprintf(out, size, "%.*s", (int)n, row.m_szName);
}

void StartDrag(int window, int slot, int cornerX, int cornerY) {
    // The anchor is the icon corner's offset from the cursor: a corner at (126, 84) with the mouse
    // at (130, 90) gives (-4, -6), so adding it to a later cursor position keeps the same grip
    // point.
    g_bDragIcon = 1;
    g_iDragSrcWindow = window;
    g_iDragSrcSlot = slot;
    g_iDragAnchorX = cornerX - g_iMouseX;
    g_iDragAnchorY = cornerY - g_iMouseY;
}

void StartThumbDrag(WindowState& w) {
    w.m_bThumbDrag = 1;
    g_iDragAnchorX = g_iMouseX;
    // Storing the cursor y less the thumb's offset means that a later cursor y minus this anchor
    // yields the thumb offset that keeps the grip point.
    g_iDragAnchorY = g_iMouseY - w.m_iThumbPos;
}

// One step of a list's arrows; the thumb follows the first row. The last row puts the thumb at
// the end of its track (the rows per pixel are a rounded fraction, so the division alone would
// stop it a pixel short).
void ScrollList(WindowState& w, int step) {
    int row = w.m_iFirstRow + step;
    // The upper clamp runs first, so a negative maximum still ends at row 0. For example, first
    // row 3 and maximum 2 with a step of +1 gives 2.
    if (row > w.m_iMaxFirstRow) row = w.m_iMaxFirstRow;
    if (row < 0) row = 0;
    w.m_iFirstRow = row;
    // With 10 extra rows on a 64-pixel track, rows per pixel is 0.15625: row 5 puts the thumb at
    // 32, and row 10 takes the end case below and gives 64.
    if (w.m_fRowsPerPixel <= 0.0f) {
        w.m_iThumbPos = 0;
    } else if (row == w.m_iMaxFirstRow && w.m_iThumbRange > 0) {
        w.m_iThumbPos = w.m_iThumbRange;
    } else {
        w.m_iThumbPos = (int)((float)row / w.m_fRowsPerPixel);
    }
    // The click sound plays even when the clamp left the row unchanged.
    PlaySoundEffect(0, 0);
}

void DrawScrollBar(const WindowState& w, int thumbX, int thumbTop, int arrowX, int upY, int downY) {
    DrawAt(g_pImageWndPartScrollThumb, w.m_iX + thumbX, w.m_iY + thumbTop + w.m_iThumbPos);
    DrawAt(g_pImageWndPartScrollUp, w.m_iX + arrowX, w.m_iY + upY);
    DrawAt(g_pImageWndPartScrollDown, w.m_iX + arrowX, w.m_iY + downY);
}

// An item slot's icon with its name, or its count, as a window shows it.
void DrawSlotName(const InvSlot& slot, int x, int y) {
    // The extra 16 bytes leave room for "+N" after the longest name.
    char name[ITEM_NAME_BYTES + 16];
    // Nothing is drawn when both the name and the upgrade are empty.
    if (FormatItemName(slot, name, sizeof name))
        DrawPlain(1, x, y, LookUpItem(slot.m_wItemId).m_crName, g_crTextDarkGrey, name);
}

void DrawCount(const InvSlot& slot, int x, int y) {
    // A count of 0 or 1 draws nothing; "%2d" pads a single digit to two cells.
    if (slot.m_wCount <= 1 || g_pTextRenderer == nullptr) return;
    g_pTextRenderer->DrawText(1, x, y, 255, g_crTextLightGrey, g_crTextDarkGrey, "%2d", (int)slot.m_wCount);
}

// A name written to the left of the window, ending 2 pixels before its edge.
void DrawNameLeftOf(int windowX, int y, COLORREF colour, const char* name) {
    const int length = (int)strlen(name);
    // The start is windowX - 6 * length - 2; for example, a 10-byte name beside a window at x 300
    // starts at x 238.
    DrawPlain(1, windowX - kCell * length - 2, y, colour, g_crTextDarkGrey, name);
}

void DrawHoveredName(const WindowState& w) {
    // On the summon page the hover slot is a summon row; elsewhere it is a cell 0 to 19, counted
    // row by row over the 4 shown rows. Any other value draws nothing.
    const int hover = w.m_byHoverSlot;
    char name[ITEM_NAME_BYTES + 16];
    if (g_iInvTab == kSummonPage) {
        if (hover >= CARRIED_SUMMON_ROWS || !g_aSummonSlots[hover].m_bPresent) return;
        SummonName(g_aSummonSlots[hover], name, sizeof name);
        DrawNameLeftOf(w.m_iX, w.m_iY + 24, SummonNameColour(g_aSummonSlots[hover].m_byColour), name);
        return;
    }
    if (hover >= kColumns * kShownRows) return;
    // For example, hover 7 with first row 2 reads list row 3, column 2, and writes the name 28
    // pixels below the top row.
    const int slot = ListedSlot(g_iInvTab, w.m_iFirstRow + hover / kColumns, hover % kColumns);
    if (slot < 0 || !FormatItemName(g_aInventory[slot], name, sizeof name)) return;
    DrawNameLeftOf(w.m_iX, w.m_iY + 24 + 28 * (hover / kColumns), LookUpItem(g_aInventory[slot].m_wItemId).m_crName, name);
}

// The personal-shop button: a set-up of the own shop starts with five empty rows.
void StartPersonalShop() {
    const Actor* own = OwnActor();
    // Refused while the own actor rides (its mount look entry is not 0), while either sell set-up
    // window is open, or while a shop state is already set.
    if (own == nullptr || own->m_abyLook[kMountLook] != 0) return;
    if (Wnd(CnltPersonalItemSell).m_bOpen || Wnd(CnltPersonalSummonSell).m_bOpen || g_iPersonalShopState != 0) return;
    // Every row of the personal shop starts empty: slot -1 and price 0.
    for (int r = 0; r < PERSONAL_SHOP_ROWS; ++r) {
        g_aiPersonalShopSlot[r] = -1;
        g_adwPersonalShopPrice[r] = 0;
    }
    g_iPersonalShopState = 1;
    BringWindowToFront(CnltItem);
    // On the summon page the summon sell set-up opens; on any other page the item sell set-up
    // opens.
    OpenWindow(g_iInvTab == kSummonPage ? CnltPersonalSummonSell : CnltPersonalItemSell);
}

void ClickItemPageTab(int y) {
    // Each tab is hit within 16 pixels from its window-relative top.
    const int tops[INVENTORY_PAGES] = {28, 56, 84, 112};
    for (int page = 0; page < INVENTORY_PAGES; ++page) {
        if (!In(y, tops[page], tops[page] + 15)) continue;
        // Item pages are refused while the summon sell set-up is open, and the summon page while
        // the item sell set-up is open. The hover mark and the sound still happen when the summon
        // page is refused.
        if (page < kSummonPage) {
            // The own summon shop's set-up shows the summon page only.
            if (Wnd(CnltPersonalSummonSell).m_bOpen) return;
            g_iInvTab = page;
        } else if (!Wnd(CnltPersonalItemSell).m_bOpen) {
            g_iInvTab = page;
        }
        // The tab is recorded in the hover slot as 70 plus its page.
        Wnd(CnltItem).m_byHoverSlot = (BYTE)(70 + page);
        PlaySoundEffect(0, 0);
        return;
    }
}

void ClickItemCell(int doubleClick, int x, int y) {
    const WindowState& w = Wnd(CnltItem);
    // The summon page has one row in which the column is the summon row itself; item pages map
    // their 4 shown rows through the page list.
    const int rows = g_iInvTab == kSummonPage ? 1 : kShownRows;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const int cornerX = w.m_iX + 26 + 32 * c, cornerY = w.m_iY + 24 + 28 * r;
            // Each cell is 30 by 26 with both ends inclusive; cells are 32 and 28 pixels apart, so
            // a click in the 2-pixel gaps hits nothing.
            if (!In(x, cornerX, cornerX + 29) || !In(y, cornerY, cornerY + 25)) continue;
            if (g_iInvTab == kSummonPage) {
                if (!g_aSummonSlots[c].m_bPresent) return;
                // A double click records the move and requests carried summon c into the own
                // summon slot (7) of CnltEQSummon, amount 1; a single click starts a drag.
                if (doubleClick) {
                    g_iMoveSrcWindow = CnltCarrySummon;
                    g_iMoveSrcSlot = c;
                    g_iMoveDstWindow = CnltEQSummon;
                    g_iMoveDstSlot = kOwnSummonSlot;
                    g_iMoveCount = 1;
                    RequestMoveItem(CnltCarrySummon, (WORD)c, CnltEQSummon, kOwnSummonSlot, 1);
                    PlaySoundEffect(0, 0);
                } else {
                    StartDrag(CnltCarrySummon, c, cornerX, cornerY);
                }
                return;
            }
            const int slot = ListedSlot(g_iInvTab, w.m_iFirstRow + r, c);
            if (slot < 0) return;
            // A double click uses the item; a single click drags it, with the inventory slot
            // number (not the cell) as its source.
            if (doubleClick) {
                RequestUseItem(slot);
            } else {
                StartDrag(CnltItem, slot, cornerX, cornerY);
            }
            return;
        }
    }
}

}  // namespace

// Exposes ListedSlot with the same rules, including the -1 results.
int InventoryPageSlot(int page, int row, int column) { return ListedSlot(page, row, column); }

void ShowSkillDescription(int skill) {
    // Skill 0 and any number from SKILL_COUNT up are ignored.
    if (skill <= 0 || skill >= SKILL_COUNT) return;
    size_t at = 0;
    g_szItemDescText[0] = '\0';
    // The text is rebuilt from empty at offset 0; the stored length is whatever AppendBounded
    // returns.
    g_iItemDescLength =
        (int)AppendBounded(g_szItemDescText, ITEM_DESC_TEXT_BYTES, &at, g_aszSkillDesc[skill], SKILL_DESC_BYTES);
    // Lines are counted by the renderer's Format; with no renderer there are 0 lines and nothing
    // scrolls.
    g_iItemDescLines = g_pTextRenderer != nullptr ? g_pTextRenderer->Format(g_szItemDescText) : 0;
    g_iItemDescId = skill;
    g_iItemDescKind = 0;
    g_iItemDescSource = CnltSkill;
    WindowState& w = Wnd(CnltItemDesc);
    w.m_bThumbDrag = 0;
    w.m_iFirstRow = 0;
    w.m_iThumbPos = 0;
    // With 10 lines, 4 are hidden, so the first row may go up to 4; on a 64-pixel track that is
    // 0.0625 rows per pixel. With 6 or fewer lines there is no scrolling and the ratio is 0.
    const int more = g_iItemDescLines - kDescRows;
    w.m_iMaxFirstRow = more > 0 ? more : 0;
    w.m_fRowsPerPixel = more > 0 && w.m_iThumbRange > 0 ? (float)more / (float)w.m_iThumbRange : 0.0f;
    OpenWindow(CnltItemDesc);
}

void SortInventorySlots() {
    // All four pages are cleared to -1, including the summon page, which is never refilled here.
    for (auto& list : g_aiInvListByKind)
        for (int& entry : list) entry = -1;
    // Capacity starts at 15 and rises to the largest bag found among the carried items.
    g_iInvCapacity = 15;
    int used[kSummonPage] = {0, 0, 0};
    int count = 0;
    for (int s = 0; s < INVENTORY_SLOTS; ++s) {
        const InvSlot& slot = g_aInventory[s];
        if (slot.m_wCount == 0) continue;
        // Kinds 1 to 4 go to page 0, kinds 5 to 14 to page 1, and any other kind (0 included) to
        // page 2. Each slot is counted once, so no list overflows.
        const int page = slot.m_byKind >= 1 && slot.m_byKind <= 4 ? 0 : slot.m_byKind >= 5 && slot.m_byKind <= 14 ? 1 : 2;
        g_aiInvListByKind[page][used[page]++] = s;
        ++count;
        // For example, item 1023 is bag index 1, giving 25; the comparison keeps the largest bag,
        // so 1024 followed by 1022 still leaves 30.
        const int bag = (int)slot.m_wItemId - kFirstBag;
        if (bag >= 0 && bag < 3 && g_iInvCapacity < kBagCapacity[bag]) g_iInvCapacity = kBagCapacity[bag];
    }
    // Non-empty slots across all pages, shown against the capacity in the window's title.
    g_iInvCount = count;
}

CImage* ItemIconImage(WORD icon) {
    // The cell is the icon modulo the sheet span; the result is null when the icon has no picture
    // or its cell lies past the image array.
    const int cell = icon % ITEM_ICON_SHEET_SPAN;
    return ItemIconHasPicture(icon) && cell < ITEM_ICON_IMAGES ? g_apItemIconImage[cell] : nullptr;
}

int ItemIconTexture(WORD icon) { return icon > ITEM_ICON_SHEET_SPAN ? g_iItem2Tex : g_iItemTex; }

CImage* SummonIconImage(int icon) {
    // Summon pictures follow SUMMON_ICON_FIRST_CELL in the same image array and draw with the
    // first item texture.
    if (!SummonIconHasPicture(icon)) return nullptr;
    return g_apItemIconImage[SUMMON_ICON_FIRST_CELL + icon];
}

static int DrawIconImage(CImage* image, int texture, float x, float y, DWORD alpha) {
    // Without an image it returns 0 and binds nothing.
    if (image == nullptr) return 0;
    Bind(texture);
    image->SetAlpha(alpha);
    image->DrawAt(x, y);
    // The image is shared by every icon on its cell, so a translucent draw restores full alpha for
    // the next user.
    if (alpha != 255) image->SetAlpha(255);
    return 1;
}

int DrawItemIcon(WORD icon, float x, float y, DWORD alpha) {
    return DrawIconImage(ItemIconImage(icon), ItemIconTexture(icon), x, y, alpha);
}

int DrawSummonIcon(int icon, float x, float y, DWORD alpha) {
    return DrawIconImage(SummonIconImage(icon), g_iItemTex, x, y, alpha);
}

int FormatItemName(const InvSlot& slot, char* out, size_t size) {
    // With a size of 0 nothing is written, and the result is 0.
    if (size == 0) return 0;
    out[0] = '\0';
    const char* name = LookUpItem(slot.m_wItemId).m_pName;
    // An item without a name (its row empty, or its number past the item tables) still shows
    // its upgrade, as "+N".
    const int n = (int)strnlen(name, ITEM_NAME_BYTES);
    // For example, "Sword" with upgrade 3 gives "Sword+3", and an empty name with upgrade 2 gives
    // "+2".
    if (slot.m_byUpgrade != 0) {
        snprintf(out, size, "%.*s+%d", n, name, (int)slot.m_byUpgrade);
    } else {
        snprintf(out, size, "%.*s", n, name);
    }
    // Returns 1 only when something was written, so an empty name with no upgrade gives 0.
    return out[0] != '\0';
}

COLORREF SummonNameColour(BYTE colour) {
    // A colour past the table falls back to entry 0.
    return colour < SUMMON_NAME_COLOURS ? g_acrSummonName[colour] : g_acrSummonName[0];
}

void DrawWndItem(int) {
    const WindowState& w = Wnd(CnltItem);
    const int X = w.m_iX, Y = w.m_iY;
    DrawAt(g_pImageWndItem, X, Y);
    const int highlightY[INVENTORY_PAGES] = {25, 54, 81, 110};
    // The tab highlight's y is chosen by the shown page.
    if (g_iInvTab >= 0 && g_iInvTab < INVENTORY_PAGES) DrawAt(g_pImageWndPartSlotHighlight, X + 4, Y + highlightY[g_iInvTab]);
    if (g_pTextRenderer != nullptr) {
        // Shows the inventory count over its capacity at the top and the money at the bottom.
        g_pTextRenderer->DrawText(1, X + 63, Y + 4, 255, g_crTextWhite, g_crTextOlive, "%d/%d", g_iInvCount, g_iInvCapacity);
        g_pTextRenderer->DrawText(1, X + 60, Y + 146, 255, g_crTextLightGrey, g_crTextDarkGrey, "%d", (int)g_iMoney);
    }
    if (g_iInvTab >= 0 && g_iInvTab < kSummonPage) {
        // Item pages get the scroll bar and a 4 by 5 grid from the first row; each count sits 15
        // pixels right of and 1 pixel above its icon.
        DrawScrollBar(w, 190, 34, 188, 22, 123);
        for (int r = 0; r < kShownRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                const int slot = ListedSlot(g_iInvTab, w.m_iFirstRow + r, c);
                if (slot < 0) continue;
                DrawItemIcon(g_aInventory[slot].m_wIcon, (float)(X + 26 + 32 * c), (float)(Y + 24 + 28 * r), 255);
                DrawCount(g_aInventory[slot], X + 41 + 32 * c, Y + 23 + 28 * r);
            }
        }
        // Icons bound item textures, so the interface texture is bound again for the windows drawn
        // after this one.
        Bind(g_iInterfaceTex);
    } else if (g_iInvTab == kSummonPage) {
        for (int c = 0; c < CARRIED_SUMMON_ROWS; ++c) {
            if (g_aSummonSlots[c].m_bPresent)
                DrawSummonIcon(g_aSummonSlots[c].m_byIcon, (float)(X + 26 + 32 * c), (float)(Y + 24), 255);
        }
        Bind(g_iInterfaceTex);
    }
    // The hovered name is drawn last, over the icons.
    DrawHoveredName(w);
}

void DrawWndEQ(int) {
    const WindowState& w = Wnd(CnltEQ);
    const int X = w.m_iX, Y = w.m_iY;
    DrawAt(g_pImageWndEQ, X, Y);
    for (int e = 0; e < kEquipItemSlots; ++e) {
        const InvSlot& slot = g_aEquipSlots[e];
        if (slot.m_wCount == 0) continue;
        const EquipPlace& p = kEquipPlace[e];
        DrawItemIcon(slot.m_wIcon, (float)(X + p.iconX), (float)(Y + p.iconY), 255);
        DrawSlotName(slot, X + p.nameX, Y + p.nameY);
    }
    if (g_OwnSummon.m_bPresent) {
        const EquipPlace& p = kEquipPlace[kOwnSummonSlot];
        DrawSummonIcon(g_OwnSummon.m_byIcon, (float)(X + p.iconX), (float)(Y + p.iconY), 255);
        // One byte more than the field, so an unterminated name still fits with its terminator.
        char name[sizeof g_OwnSummon.m_szName + 1];
        SummonName(g_OwnSummon, name, sizeof name);
        DrawPlain(1, X + p.nameX, Y + p.nameY, SummonNameColour(g_OwnSummon.m_byColour), g_crTextDarkGrey, name);
    }
    Bind(g_iInterfaceTex);
}

void DrawWndItemDesc(int) {
    const WindowState& w = Wnd(CnltItemDesc);
    const int X = w.m_iX, Y = w.m_iY;
    DrawAt(g_pImageWndItemDesc, X, Y);
    // The scroll bar appears only when there are more lines than the 6 shown.
    if (g_iItemDescLines > kDescRows) DrawScrollBar(w, 282, 37, 280, 25, 120);
    DrawAt(g_pImageOkButton, X + 128, Y + 109);
    if (g_pTextRenderer != nullptr) {
        // The text is the server's: drawn no further than its buffer, and never as a format.
        char text[ITEM_DESC_TEXT_BYTES];
        // The copy is bounded by the local buffer less one byte, so the text is always terminated.
        const size_t n = strnlen(g_szItemDescText, sizeof text - 1);
        memcpy(text, g_szItemDescText, n);
        text[n] = '\0';
        for (int i = 0; i < kDescRows; ++i) {
            const int line = w.m_iFirstRow + i;
            if (line < 0 || line >= g_iItemDescLines || text[0] == '\0') continue;
            // Shown row i draws formatted line first row + i; lines past the count are skipped.
            g_pTextRenderer->DrawTextMultiLine(1, X + 11, Y + 31 + 12 * i, 255, 0, g_crTextLightGrey, g_crTextDarkGrey,
                                               line, text);
        }
    }
    // Kinds 1 to 4 pick a header rectangle from a 1024 by 1024 atlas; kind 0, which
    // ShowSkillDescription sets, draws no header.
    if (g_iItemDescKind >= 1 && g_iItemDescKind <= 4 && g_pImageWndPartTitleBar != nullptr) {
        const AtlasRect& r = kAtlasDescHeader[g_iItemDescKind - 1];
        g_pImageWndPartTitleBar->Init(1024.0f, 1024.0f, (float)r.w, (float)r.h, (float)r.x, (float)r.y);
        DrawAt(g_pImageWndPartTitleBar, X + 12, Y + 7);
    }
}

void DrawWndAskDragAmount(int) {
    const WindowState& w = Wnd(CnltAskDragAmount);
    const int X = w.m_iX, Y = w.m_iY;
    DrawAt(g_pImageWndAskDragAmount, X, Y);
    if (g_pTextRenderer == nullptr) return;
    // A move into either personal sell set-up asks for a price; any other destination asks for an
    // amount up to g_iMoveAmountMax.
    if (g_iMoveDstWindow == CnltPersonalItemSell || g_iMoveDstWindow == CnltPersonalSummonSell) {
        DrawPlain(1, X + 18, Y + 15, g_crTextWhite, g_crTextOlive, CatalogueLine(kLinePrice));
    } else {
        g_pTextRenderer->DrawText(1, X + 24, Y + 15, 255, g_crTextWhite, g_crTextOlive,
                                  CatalogueFormat(kLineAmount, "i", "How many? (1 - %d)"), g_iMoveAmountMax);
    }
    CEditBox* box = g_apEditBox[EDITBOX_AMOUNT];
    if (box == nullptr) return;
    const int caret = DrawEditBoxText(*box, g_iActiveEditBox == EDITBOX_AMOUNT, X + 48, Y + 46, g_crTextLightGrey,
                                      g_crTextDarkGrey);
    if (g_pImageCaret != nullptr && g_iSystemImeTex >= 0) {
        Bind(g_iSystemImeTex);
        // The caret is returned in characters and placed 6 pixels per character, 1 pixel left of
        // the boundary.
        g_pImageCaret->DrawAt((float)(X + 48 + kCell * caret - 1), (float)(Y + 45));
        Bind(g_iInterfaceTex);
    }
}

void ClickWndItem(int doubleClick) {
    const int x = g_iMouseX, y = g_iMouseY;
    WindowState& w = Wnd(CnltItem);
    const int X = w.m_iX, Y = w.m_iY;
    if (In(x, X + 190, X + 205) && In(y, Y + 3, Y + 18)) {
        // The close box does nothing while the amount question is open.
        if (Wnd(CnltAskDragAmount).m_bOpen) return;
        CloseWindow(CnltItem);
        PlaySoundEffect(0, 0);
        return;
    }
    // The tab column spans x 5 to 22, and the click's y is passed relative to the window.
    if (In(x, X + 5, X + 22)) ClickItemPageTab(y - Y);
    if (In(x, X + 138, X + 198) && In(y, Y + 143, Y + 160)) StartPersonalShop();
    if (g_iInvTab >= 0 && g_iInvTab < kSummonPage) {
        // Only item pages scroll. The thumb's 8 by 26 box moves with the thumb position, and only
        // one of thumb, up or down acts per click.
        if (In(x, X + 190, X + 197) && In(y, Y + 34 + w.m_iThumbPos, Y + 59 + w.m_iThumbPos)) {
            StartThumbDrag(w);
        } else if (In(x, X + 188, X + 199) && In(y, Y + 22, Y + 32)) {
            ScrollList(w, -1);
        } else if (In(x, X + 188, X + 199) && In(y, Y + 123, Y + 134)) {
            ScrollList(w, 1);
        }
    }
    // The cells are checked only when no icon is being dragged; the tab column and shop button lie
    // outside the cell area.
    if (!g_bDragIcon && g_iInvTab >= 0 && g_iInvTab < INVENTORY_PAGES) ClickItemCell(doubleClick, x, y);
}

void ClickWndEQ(int doubleClick) {
    const int x = g_iMouseX, y = g_iMouseY;
    const int X = Wnd(CnltEQ).m_iX, Y = Wnd(CnltEQ).m_iY;
    if (In(x, X + 389, X + 409) && In(y, Y + 3, Y + 18)) {
        CloseWindow(CnltEQ);
        PlaySoundEffect(0, 0);
        return;
    }
    // Slots ignore clicks while an icon is dragged, though the close box above still works.
    if (g_bDragIcon) return;
    for (int e = 0; e < EQUIP_SLOTS; ++e) {
        const EquipPlace& p = kEquipPlace[e];
        const int cornerX = X + p.iconX, cornerY = Y + p.iconY;
        // The slot box is 31 by 27, because In counts both ends.
        if (!In(x, cornerX, cornerX + kIconWidth) || !In(y, cornerY, cornerY + kIconHeight)) continue;
        // The own summon slot: a single click drags it from CnltEQSummon; a double click moves it
        // to the first free carried row, or posts the full-list line when no row is free.
        if (e == kOwnSummonSlot) {
            if (!g_OwnSummon.m_bPresent) return;
            if (!doubleClick) {
                StartDrag(CnltEQSummon, kOwnSummonSlot, cornerX, cornerY);
                return;
            }
            const int row = FirstFreeSummonRow();
            if (row < 0) {
                AddChatLine(CatalogueLine(kLineSummonsFull), 0);
                return;
            }
            RequestMoveItem(CnltEQSummon, kOwnSummonSlot, CnltCarrySummon, (WORD)row, 1);
            PlaySoundEffect(0, 0);
            return;
        }
        const InvSlot& slot = g_aEquipSlots[e];
        if (slot.m_wCount == 0) return;
        if (!doubleClick) {
            StartDrag(CnltEQ, e, cornerX, cornerY);
            return;
        }
        // A double click moves the whole stack to the lowest empty inventory slot, or posts the
        // full-inventory line when none is empty.
        const int free = LowestEmptyInventorySlot();
        if (free < 0) {
            AddChatLine(CatalogueLine(kLineInventoryFull), 0);
            return;
        }
        RequestMoveItem(CnltEQ, (WORD)e, CnltItem, (WORD)free, slot.m_wCount);
        PlaySoundEffect(0, 0);
        return;
    }
}

void ClickWndItemDesc() {
    const int x = g_iMouseX, y = g_iMouseY;
    WindowState& w = Wnd(CnltItemDesc);
    const int X = w.m_iX, Y = w.m_iY;
    if (In(x, X + 270, X + 300) && In(y, Y + 0, Y + 15)) {
        // The title's close box sets hover 99 and closes the window but keeps the description's
        // data; the OK button below clears it.
        w.m_byHoverSlot = 99;
        CloseWindow(CnltItemDesc);
        return;
    }
    if (In(x, X + 128, X + 168) && In(y, Y + 109, Y + 126)) {
        g_iItemDescSource = 0;
        g_iItemDescLength = 0;
        g_iItemDescLines = 0;
        g_iItemDescId = 0;
        g_iItemDescKind = 0;
        CloseWindow(CnltItemDesc);
        PlaySoundEffect(0, 0);
        return;
    }
    // Scrolling applies only when there are more than 6 lines.
    if (g_iItemDescLines <= kDescRows) return;
    if (In(x, X + 277, X + 289) && In(y, Y + 37 + w.m_iThumbPos, Y + 62 + w.m_iThumbPos)) {
        StartThumbDrag(w);
    } else if (In(x, X + 275, X + 291) && In(y, Y + 25, Y + 36)) {
        ScrollList(w, -1);
    } else if (In(x, X + 275, X + 291) && In(y, Y + 120, Y + 131)) {
        ScrollList(w, 1);
    }
}

void ClickWndAskDragAmount(int doubleClick) {
    const int x = g_iMouseX, y = g_iMouseY;
    const int X = Wnd(CnltAskDragAmount).m_iX, Y = Wnd(CnltAskDragAmount).m_iY;
    // Every click in the window activates the amount box, even one outside its text.
    SetActiveEditBox(EDITBOX_AMOUNT, 0);
    CEditBox* box = g_apEditBox[EDITBOX_AMOUNT];
    if (box == nullptr || !In(x, X + 48, X + 102) || !In(y, Y + 46, Y + 58)) return;
    if (doubleClick) {
        box->SelectAll();
    } else {
        g_iDragTarget = g_iActiveEditBox;
        // Boundary k is at X + 48 + 6k, and the 3-pixel shift rounds to the nearest one: a click
        // at X + 48 gives 0, at X + 51 gives 1, at X + 60 gives 2.
        box->SetCaret((x - X - 45) / kCell);
        // The selection starts at the caret, and g_iDragTarget lets a held drag extend it.
        box->StartSelection(box->m_iCaret);
    }
}
