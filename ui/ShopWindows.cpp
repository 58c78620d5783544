#include "ui/ShopWindows.h"

#include <cstdio>
#include <cstring>

#include "common/Catalogue.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "engine/sound/Sound.h"
#include "net/ItemMessages.h"
#include "net/OwnCharacter.h"
#include "net/Requests.h"
#include "net/ShopMessages.h"
#include "ui/GameMouse.h"
#include "ui/Input.h"
#include "ui/ItemWindows.h"
#include "ui/UISprites.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/DataTables.h"

int g_iShopPlusRow;
int g_iShopMinusRow;
int g_iSellPlusRow;
int g_iSellMinusRow;
int g_iPersonalShopState;

// COLORREF values (blue, green, red from the high byte down): white up to three digits, then
// ever brighter tints for the larger sums.
const COLORREF g_acrPriceDigits[PRICE_DIGIT_COLOURS] = {
    0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x60FFFF, 0x60A4FF, 0x60FF60, 0xFFA4A4, 0x6060FF, 0xFF60FF, 0xFF80FF,
};

namespace {

// The shop lists show five rows of 28 pixels, the banks six.
const int kShopRowsShown = 5;
const int kBankRowsShown = 6;
const int kRowPitch = 28;
// No more than this many of one item are bought from an NPC at once.
const int kBuyLimit = 999;
// The own actor's look entry that is not 0 while it rides.
const int kMountLook = 7;
// Catalogue lines: a shop price, the amount held, a personal-shop price.
const int kLinePrice = 315;
const int kLineHave = 316;
const int kLineShopPrice = 318;

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

WindowState& Wnd(int id) { return g_aWindowState[id]; }

void Bind(int slot) {
    if (g_pUITextures != nullptr && slot >= 0) g_pUITextures->SetTexture(0, slot);
}

void DrawAt(CImage* image, int x, int y) {
    if (image != nullptr) image->DrawAt((float)x, (float)y);
}

void Click() { PlaySoundEffect(0, 0); }

// While the amount dialog is open the shop buttons wait for it.
bool DialogOpen() { return Wnd(CnltAskDragAmount).m_bOpen != 0; }

void CloseIfOpen(int id) {
    if (Wnd(id).m_bOpen) CloseWindow(id);
}

// Outside text (names, catalogue lines) is drawn as it stands, never as a format.
void DrawPlain(int x, int y, COLORREF text, COLORREF second, const char* s) {
    if (g_pTextRenderer == nullptr || s == nullptr || s[0] == '\0') return;
    g_pTextRenderer->DrawTextPlain(1, x, y, 255, text, second, s);
}

// A catalogue line that takes one number (the built-in format when the line does not).
void DrawLineWithNumber(int line, const char* builtIn, int x, int y, COLORREF text, COLORREF second, unsigned n) {
    if (g_pTextRenderer == nullptr) return;
    g_pTextRenderer->DrawText(1, x, y, 255, text, second, CatalogueFormat(line, "i", builtIn), n);
}

void DrawNumber(const char* format, int x, int y, COLORREF text, COLORREF second, int n) {
    if (g_pTextRenderer == nullptr) return;
    g_pTextRenderer->DrawText(1, x, y, 255, text, second, format, n);
}

// An item's name as the shops show it, in its class colour; without the upgrade when asked.
void DrawItemName(WORD itemId, BYTE upgrade, int x, int y) {
    const InvSlot slot = {itemId, 0, 0, upgrade, 1};
    char name[ITEM_NAME_BYTES + 16];
    if (FormatItemName(slot, name, sizeof name)) DrawPlain(x, y, LookUpItem(itemId).m_crName, g_crTextDarkGrey, name);
}

// A summon's name, read no further than its field, with its level when it has one.
void DrawSummonName(const char* field, size_t fieldBytes, BYTE level, BYTE colour, int x, int y) {
    const int n = (int)strnlen(field, fieldBytes);
    char name[64];
    if (level != 0) {
        snprintf(name, sizeof name, "%.*s+%d", n, field, (int)level);
    } else {
        snprintf(name, sizeof name, "%.*s", n, field);
    }
    DrawPlain(x, y, SummonNameColour(colour), g_crTextDarkGrey, name);
}

// The list's count as the windows may use it: never past the table, never negative.
int ShopCount() {
    if (g_iShopListCount < 0) return 0;
    return g_iShopListCount > SHOP_LIST_ROWS ? SHOP_LIST_ROWS : g_iShopListCount;
}

int SummonShopCount() {
    if (g_iSummonShopCount < 0) return 0;
    return g_iSummonShopCount > SUMMON_SHOP_ROWS ? SUMMON_SHOP_ROWS : g_iSummonShopCount;
}

// The first list entry a scrolled window shows; a negative first row shows from the top.
int FirstRow(const WindowState& w) { return w.m_iFirstRow > 0 ? w.m_iFirstRow : 0; }

bool IsShopList(int id) {
    return id == CnltBuyMenu || id == CnltSellMenu || id == CnltBuyPersonalItemSell || id == CnltBuyPersonalSummonSell;
}

// The entry shown in visible row k of a shop list window, or -1 when the row is blank: the buy
// and sell menus scroll through the whole list; another player's item shop hides what he no
// longer has, his summon shop what he does not offer.
int ShopEntry(int id, int k) {
    if (k < 0 || k >= kShopRowsShown) return -1;
    switch (id) {
    case CnltBuyMenu:
    case CnltSellMenu: {
        const int first = FirstRow(Wnd(id));
        return first < ShopCount() && k < ShopCount() - first ? first + k : -1;
    }
    case CnltBuyPersonalItemSell: return k < ShopCount() && g_aShopList[k].m_wHave != 0 ? k : -1;
    case CnltBuyPersonalSummonSell: return k < SummonShopCount() && g_aSummonShopList[k].m_bOffered ? k : -1;
    default: return -1;
    }
}

// The most of an entry the window lets the player take: the buy limit of an NPC shop, else what
// is owned (sell menu) or offered (another player's shop).
int AmountBound(int id, const ShopListEntry& row) { return id == CnltBuyMenu ? kBuyLimit : row.m_wHave; }

void HoldAmountsToBounds(int id);

// The window's total after a change. An amount the list came with past its bound (a row the
// seller no longer has, say) is held to it first, so the total is what would be bought or sold.
void Retotal(int id) {
    if (id != CnltBuyPersonalSummonSell) HoldAmountsToBounds(id);
    if (id == CnltSellMenu) {
        SumShopListCountTimesPrice2();
    } else if (id == CnltBuyPersonalSummonSell) {
        SumSummonShopChosenPrices();
    } else {
        SumShopListCountTimesPrice();
    }
}

// An amount grows by `by`, up to its bound; one already at (or past) it stays. The summon shop
// chooses the row instead.
void Raise(int id, int e, int by) {
    if (id == CnltBuyPersonalSummonSell) {
        SummonShopEntry& s = g_aSummonShopList[e];
        if (s.m_bOffered && !s.m_bChosen) s.m_bChosen = 1;
        return;
    }
    ShopListEntry& row = g_aShopList[e];
    const int bound = AmountBound(id, row);
    if (row.m_wCount >= bound) return;
    const int count = row.m_wCount + by;
    row.m_wCount = (WORD)(count > bound ? bound : count);
}

// An amount shrinks by `by`, down to 0. The summon shop unchooses the row instead.
void Lower(int id, int e, int by) {
    if (id == CnltBuyPersonalSummonSell) {
        SummonShopEntry& s = g_aSummonShopList[e];
        if (s.m_bOffered && s.m_bChosen) s.m_bChosen = 0;
        return;
    }
    ShopListEntry& row = g_aShopList[e];
    if (row.m_wCount == 0) return;
    row.m_wCount = (WORD)(by >= row.m_wCount ? 0 : row.m_wCount - by);
}

// Every amount within its bound, whatever the list came with; done before a list goes to the
// server too.
void HoldAmountsToBounds(int id) {
    for (int e = 0; e < ShopCount(); ++e) {
        ShopListEntry& row = g_aShopList[e];
        const int bound = AmountBound(id, row);
        if (row.m_wCount > bound) row.m_wCount = (WORD)bound;
    }
}


// One step of a list's arrows, with its click (also at the end of the list).
void ScrollList(WindowState& w, int step) {
    StepListFirstRow(w, step);
    Click();
}

// The thumb and the two arrows of a list: 1 when the press was on one of them.
bool ClickScrollBar(WindowState& w, int downY) {
    const int x = g_iMouseX, y = g_iMouseY, X = w.m_iX, Y = w.m_iY;
    if (In(x, X + 172, X + 179) && In(y, Y + 38 + w.m_iThumbPos, Y + 63 + w.m_iThumbPos)) {
        StartListThumbDrag(w);
        return true;
    }
    if (In(x, X + 170, X + 181) && In(y, Y + 26, Y + 37)) {
        ScrollList(w, -1);
        return true;
    }
    if (In(x, X + 170, X + 181) && In(y, Y + downY, Y + downY + 11)) {
        ScrollList(w, 1);
        return true;
    }
    return false;
}

void DrawScrollBar(const WindowState& w, int downY) {
    DrawAt(g_pImageWndPartScrollThumb, w.m_iX + 172, w.m_iY + 38 + w.m_iThumbPos);
    DrawAt(g_pImageWndPartScrollUp, w.m_iX + 170, w.m_iY + 26);
    DrawAt(g_pImageWndPartScrollDown, w.m_iX + 170, w.m_iY + downY);
}

// ---------------------------------------------------------------------------------------------
// Shop lists (17, 18, 40, 41)

// What a row of a shop list shows: picture, name, price and amount. 1 when a picture was drawn.
bool DrawShopRow(int id, int e, int X, int rowY) {
    if (id == CnltBuyPersonalSummonSell) {
        const SummonShopEntry& s = g_aSummonShopList[e];
        const bool picture = DrawSummonIcon(s.m_byIcon, (float)(X + 8), (float)(rowY + 25), 255) != 0;
        DrawSummonName(s.m_szName, sizeof s.m_szName, s.m_byLevel, s.m_byColour, X + 45, rowY + 25);
        DrawLineWithNumber(kLineShopPrice, "%u", X + 45, rowY + 38, PriceDigitColour(s.m_dwPrice), g_crTextOlive,
                           s.m_dwPrice);
        DrawNumber("%3d", X + 137, rowY + 38, g_crTextLightGrey, g_crTextDarkGrey, s.m_bChosen);
        return picture;
    }
    const ShopListEntry& row = g_aShopList[e];
    const bool picture = DrawItemIcon(row.m_wIcon, (float)(X + 8), (float)(rowY + 25), 255) != 0;
    switch (id) {
    case CnltBuyMenu:
        DrawItemName(row.m_wItemId, 0, X + 48, rowY + 25);
        DrawLineWithNumber(kLinePrice, "%u", X + 48, rowY + 38, g_crTextWhite, g_crTextOlive, row.m_dwPrice);
        DrawNumber("%3d", X + 137, rowY + 37, g_crTextWhite, g_crTextOlive, row.m_wCount);
        break;
    case CnltSellMenu:
        DrawItemName(row.m_wItemId, row.m_byUpgrade, X + 48, rowY + 25);
        DrawLineWithNumber(kLinePrice, "%u", X + 48, rowY + 38, g_crTextWhite, g_crTextOlive, row.m_dwSellPrice);
        DrawLineWithNumber(kLineHave, "%u", X + 118, rowY + 25, g_crTextWhite, g_crTextOlive, row.m_wHave);
        DrawNumber("%3d", X + 137, rowY + 38, g_crTextWhite, g_crTextOlive, row.m_wCount);
        break;
    default:
        DrawItemName(row.m_wItemId, row.m_byUpgrade, X + 45, rowY + 25);
        DrawLineWithNumber(kLineHave, "%u", X + 112, rowY + 25, g_crTextWhite, g_crTextOlive, row.m_wHave);
        DrawLineWithNumber(kLineShopPrice, "%u", X + 45, rowY + 38, PriceDigitColour(row.m_dwPrice), g_crTextOlive,
                           row.m_dwPrice);
        DrawNumber("%3d", X + 137, rowY + 38, g_crTextLightGrey, g_crTextDarkGrey, row.m_wCount);
        break;
    }
    return picture;
}

void DrawShopList(int id, CImage* frame, CImage* button, int totalY, int total) {
    const WindowState& w = Wnd(id);
    const int X = w.m_iX, Y = w.m_iY;
    DrawAt(frame, X, Y);
    DrawAt(button, X + 138, Y + 174);
    DrawAt(g_pImageWndPartCloseButton, X + 138, Y + 194);
    DrawAt(g_pImageWndPartTitleStrip, X + 7, Y + 6);
    DrawAt(g_pImageWndPartMoneyLabel, X + 12, Y + 178);
    DrawAt(g_pImageWndPartTotalLabel, X + 12, Y + 193);
    DrawNumber("%8d", X + 48, Y + 178, g_crTextLightGrey, g_crTextDarkGrey, g_iMoney);
    DrawNumber("%8d", X + 48, Y + totalY, g_crTextLightGrey, g_crTextDarkGrey, total);
    if ((id == CnltBuyMenu || id == CnltSellMenu) && ShopCount() > kShopRowsShown) DrawScrollBar(w, 148);
    // The buttons are on the atlas, the pictures on the icon sheets: the buttons of every row
    // come first, then the contents, and the atlas is bound again after the last picture.
    for (int k = 0; k < kShopRowsShown; ++k) {
        if (ShopEntry(id, k) < 0) continue;
        DrawAt(g_pImageWndPartMinus, X + 125, Y + 38 + kRowPitch * k);
        DrawAt(g_pImageWndPartPlus, X + 158, Y + 38 + kRowPitch * k);
    }
    bool pictures = false;
    for (int k = 0; k < kShopRowsShown; ++k) {
        const int e = ShopEntry(id, k);
        if (e < 0) continue;
        pictures |= DrawShopRow(id, e, X, Y + kRowPitch * k);
    }
    if (pictures) Bind(g_iInterfaceTex);
}

int& PlusRow(int id) { return id == CnltSellMenu ? g_iSellPlusRow : g_iShopPlusRow; }
int& MinusRow(int id) { return id == CnltSellMenu ? g_iSellMinusRow : g_iShopMinusRow; }

// The buy (or sell) button sends the list with the amounts chosen and closes the window.
void ClickShopButton(int id) {
    if (id != CnltBuyPersonalSummonSell && DialogOpen()) return;
    CloseWindow(id);
    switch (id) {
    case CnltBuyMenu:
        HoldAmountsToBounds(id);
        RequestBuyItems();
        Wnd(id).m_iFirstRow = 0;
        g_iShopListCount = 0;
        break;
    case CnltSellMenu:
        HoldAmountsToBounds(id);
        RequestSellItems();
        Wnd(id).m_iFirstRow = 0;
        g_iShopListCount = 0;
        break;
    case CnltBuyPersonalItemSell:
        HoldAmountsToBounds(id);
        RequestBuyFromPersonalItemShop();
        g_iShopListCount = 0;
        break;
    default:
        RequestBuyFromPersonalSummonShop();
        return;
    }
    CloseIfOpen(CnltItemComposite);
    CloseIfOpen(CnltSummonComposite);
}

// A press on a row: its picture, its minus and plus buttons, or elsewhere on its text.
void ClickShopRows(int id) {
    const int x = g_iMouseX, y = g_iMouseY;
    const WindowState& w = Wnd(id);
    const int X = w.m_iX, Y = w.m_iY;
    PlusRow(id) = 0;
    MinusRow(id) = 0;
    for (int k = 0; k < kShopRowsShown; ++k) {
        const int e = ShopEntry(id, k);
        if (e < 0) continue;
        const int y0 = Y + 25 + kRowPitch * k;
        if (In(x, X + 11, X + 34) && In(y, y0, y0 + 23)) {
            if (id == CnltSellMenu) {
                ShopListEntry& row = g_aShopList[e];
                row.m_wCount = row.m_wHave;
            } else {
                Raise(id, e, id == CnltBuyPersonalSummonSell ? 1 : g_aShopList[e].m_wStep);
            }
        } else if (In(x, X + 35, X + 169) && In(y, y0, y0 + 24)) {
            if (In(x, X + 158, X + 169) && In(y, y0 + 13, y0 + 24)) {
                Raise(id, e, 1);
                PlusRow(id) = k + 1;
            } else if (In(x, X + 125, X + 136) && In(y, y0 + 13, y0 + 24)) {
                Lower(id, e, 1);
                MinusRow(id) = k + 1;
            } else {
                Raise(id, e, 1);
            }
        } else {
            continue;
        }
        Retotal(id);
        Click();
        return;
    }
}

void ClickShopList(int id) {
    const int x = g_iMouseX, y = g_iMouseY;
    WindowState& w = Wnd(id);
    const int X = w.m_iX, Y = w.m_iY;
    if (In(x, X + 138, X + 178) && In(y, Y + 174, Y + 191)) {
        ClickShopButton(id);
        return;
    }
    if ((In(x, X + 138, X + 178) && In(y, Y + 194, Y + 211)) || (In(x, X + 176, X + 186) && In(y, Y + 5, Y + 15))) {
        if (id != CnltBuyPersonalSummonSell && DialogOpen()) return;
        CloseWindow(id);
        Click();
        return;
    }
    if ((id == CnltBuyMenu || id == CnltSellMenu) && ShopCount() > kShopRowsShown && ClickScrollBar(w, 148)) return;
    ClickShopRows(id);
}

// ---------------------------------------------------------------------------------------------
// The own personal shop (38 items, 39 summons)

void DrawOwnShop(int id) {
    const WindowState& w = Wnd(id);
    const int X = w.m_iX, Y = w.m_iY;
    DrawAt(id == CnltPersonalItemSell ? g_pImageWndPersonalItemSell : g_pImageWndPersonalSummonSell, X, Y);
    if (g_iPersonalShopState == 1) DrawAt(g_pImageWndPartOpenButton, X + 138, Y + 174);
    DrawAt(g_pImageWndPartCloseButton, X + 138, Y + 194);
    bool pictures = false;
    for (int k = 0; k < PERSONAL_SHOP_ROWS; ++k) {
        const int slot = g_aiPersonalShopSlot[k];
        const DWORD price = g_adwPersonalShopPrice[k];
        if (slot < 0 || price == 0) continue;
        const int rowY = Y + kRowPitch * k;
        if (id == CnltPersonalItemSell) {
            if (slot >= INVENTORY_SLOTS || g_aInventory[slot].m_wCount == 0) continue;
            const InvSlot& item = g_aInventory[slot];
            pictures |= DrawItemIcon(item.m_wIcon, (float)(X + 7), (float)(rowY + 24), 255) != 0;
            DrawItemName(item.m_wItemId, item.m_byUpgrade, X + 45, rowY + 25);
            DrawNumber("%5d", X + 131, rowY + 38, g_crTextWhite, g_crTextOlive, item.m_wCount);
            DrawLineWithNumber(kLineShopPrice, "%u", X + 45, rowY + 38, g_crTextWhite, g_crTextOlive, price);
        } else {
            if (slot >= CARRIED_SUMMON_ROWS || !g_aSummonSlots[slot].m_bPresent) continue;
            const SummonRow& summon = g_aSummonSlots[slot];
            pictures |= DrawSummonIcon(summon.m_byIcon, (float)(X + 7), (float)(rowY + 24), 255) != 0;
            DrawSummonName(summon.m_szName, sizeof summon.m_szName, summon.m_byLevel, summon.m_byColour, X + 45,
                           rowY + 25);
            DrawLineWithNumber(kLineShopPrice, "%u", X + 45, rowY + 38, g_crTextLightGrey, g_crTextDarkGrey, price);
        }
    }
    if (pictures) Bind(g_iInterfaceTex);
}

void ClickOwnShop(int id) {
    const int x = g_iMouseX, y = g_iMouseY;
    const int X = Wnd(id).m_iX, Y = Wnd(id).m_iY;
    // The item shop's rows take their prices from the amount dialog: while it asks, a shop being
    // set up neither opens nor closes. A shop open for sale still closes.
    const bool asking = id == CnltPersonalItemSell && DialogOpen();
    if (In(x, X + 138, X + 178) && In(y, Y + 174, Y + 191)) {
        if (asking) return;
        // The open request is not sent while riding: the shop then stays in its set-up rather
        // than showing as open when the server never heard of it.
        const Actor* own = OwnActor();
        if (g_iPersonalShopState != 1 || !CanSendGameRequest() || own == nullptr || own->m_abyLook[kMountLook] != 0)
            return;
        g_iPersonalShopState = 2;
        if (id == CnltPersonalItemSell) {
            RequestOpenPersonalItemShop();
        } else {
            RequestOpenPersonalSummonShop();
        }
        Click();
        return;
    }
    if ((In(x, X + 138, X + 178) && In(y, Y + 194, Y + 211)) || (In(x, X + 176, X + 186) && In(y, Y + 5, Y + 15))) {
        // An open shop is closed on the server too; one being set up (or left over from before
        // a map change) is simply dropped.
        if (g_iPersonalShopState != 2 && asking) return;
        if (g_iPersonalShopState == 2) RequestClosePersonalShop();
        g_iPersonalShopState = 0;
        CloseWindow(id);
        Click();
    }
}

// ---------------------------------------------------------------------------------------------
// Bank and guild bank (33, 34)

struct BankTables {
    InvSlot* rows;
    const int* used;
    WORD usedCount;
};

BankTables Bank(int id) {
    if (id == CnltGuildBank) return {g_aGuildBankSlots, g_aiGuildBankUsedSlots, g_wGuildBankUsedCount};
    return {g_aBankSlots, g_aiBankUsedSlots, g_wBankUsedCount};
}

int BankUsedCount(const BankTables& b) { return b.usedCount > BANK_SLOTS ? BANK_SLOTS : b.usedCount; }

// The bank slot listed in visible row k, or -1 (past the used list, a used entry naming no slot
// of the table, or an empty slot).
int BankRowSlot(int id, int k) {
    const BankTables b = Bank(id);
    const int first = FirstRow(Wnd(id)), used = BankUsedCount(b);
    if (k < 0 || k >= kBankRowsShown || first >= used || k >= used - first) return -1;
    const int slot = b.used[first + k];
    if (slot < 0 || slot >= BANK_SLOTS || b.rows[slot].m_wCount == 0) return -1;
    return slot;
}

void DrawBank(int id) {
    const WindowState& w = Wnd(id);
    const int X = w.m_iX, Y = w.m_iY;
    DrawAt(id == CnltGuildBank ? g_pImageWndGuildBank : g_pImageWndBank, X, Y);
    DrawAt(g_pImageWndPartCornerClose, X + 166, Y);
    DrawAt(g_pImageWndPartTitleStrip, X + 8, Y + 8);
    DrawScrollBar(w, 177);
    const BankTables b = Bank(id);
    bool pictures = false;
    for (int k = 0; k < kBankRowsShown; ++k) {
        const int slot = BankRowSlot(id, k);
        if (slot < 0) continue;
        const InvSlot& item = b.rows[slot];
        const int rowY = Y + kRowPitch * k;
        pictures |= DrawItemIcon(item.m_wIcon, (float)(X + 7), (float)(rowY + 24), 255) != 0;
        DrawLineWithNumber(kLineHave, "%u", X + 46, rowY + 38, g_crTextLightGrey, g_crTextDarkGrey, item.m_wCount);
        DrawItemName(item.m_wItemId, item.m_byUpgrade, X + 46, rowY + 25);
    }
    if (pictures) Bind(g_iInterfaceTex);
    if (g_pTextRenderer == nullptr) return;
    const int used = BankUsedCount(b);
    if (id == CnltGuildBank) {
        DrawNumber("%2d/ 50", X + 132, Y + 197, g_crTextLightGrey, g_crTextDarkGrey, used);
    } else if (g_wBankCapacity != 0) {
        g_pTextRenderer->DrawText(1, X + 132, Y + 197, 255, g_crTextLightGrey, g_crTextDarkGrey, "%2d / %2d", used,
                                  (int)g_wBankCapacity);
    } else if (used != 0) {
        DrawNumber("%2d", X + 132, Y + 197, g_crTextLightGrey, g_crTextDarkGrey, used);
    }
}

void ClickBank(int id) {
    const int x = g_iMouseX, y = g_iMouseY;
    WindowState& w = Wnd(id);
    const int X = w.m_iX, Y = w.m_iY;
    if (In(x, X + 171, X + 182) && In(y, Y + 5, Y + 16)) {
        // Only asks: the server's closed message closes the window.
        if (id == CnltGuildBank) {
            RequestCloseGuildBank();
        } else {
            RequestCloseBank();
        }
        Click();
        return;
    }
    if (ClickScrollBar(w, 177)) return;
    if (g_bDragIcon) return;
    for (int k = 0; k < kBankRowsShown; ++k) {
        const int cornerY = Y + 24 + kRowPitch * k;
        if (!In(x, X + 7, X + 36) || !In(y, cornerY, cornerY + 25)) continue;
        const int slot = BankRowSlot(id, k);
        if (slot < 0) return;
        g_bDragIcon = 1;
        g_iDragSrcWindow = id;
        g_iDragSrcSlot = slot;
        g_iDragAnchorX = X + 7 - x;
        g_iDragAnchorY = cornerY - y;
        return;
    }
}

}  // namespace

int BankListedSlot(int id, int k) { return id == CnltBank || id == CnltGuildBank ? BankRowSlot(id, k) : -1; }

int IsActorShopOpen(WORD slot) {
    if (g_pActors == nullptr || slot >= MAX_ACTORS) return 0;
    const Actor& a = g_pActors[slot];
    return a.m_bUsed && a.m_byKind == ACTOR_KIND_PLAYER && a.m_bPersonalShop ? 1 : 0;
}

COLORREF PriceDigitColour(DWORD price) {
    int digits = 1;
    for (DWORD p = price; p >= 10; p /= 10) ++digits;
    return g_acrPriceDigits[digits < PRICE_DIGIT_COLOURS ? digits : PRICE_DIGIT_COLOURS - 1];
}

// The listed rows' counts times their buying or selling prices, into the list's total (a 32-bit
// sum that wraps).
static void SumShopList(bool bSelling) {
    DWORD total = 0;
    for (int i = 0; i < ShopCount(); ++i) {
        const ShopListEntry& row = g_aShopList[i];
        total += (DWORD)row.m_wCount * (bSelling ? row.m_dwSellPrice : row.m_dwPrice);
    }
    g_iShopListTotal = (int)total;
}

void SumShopListCountTimesPrice() { SumShopList(false); }

void SumShopListCountTimesPrice2() { SumShopList(true); }

void SumSummonShopChosenPrices() {
    DWORD total = 0;
    for (int i = 0; i < SummonShopCount(); ++i) {
        const SummonShopEntry& s = g_aSummonShopList[i];
        if (s.m_bOffered && s.m_bChosen) total += s.m_dwPrice;
    }
    g_iSummonShopTotal = (int)total;
}

void RepeatHeldShopButton(int id, int step) {
    if (!IsShopList(id) || step < 1) return;
    const int plus = PlusRow(id), minus = MinusRow(id);
    int e = -1;
    if (plus > 0) {
        e = ShopEntry(id, plus - 1);
        if (e >= 0) Raise(id, e, step);
    } else if (minus > 0) {
        e = ShopEntry(id, minus - 1);
        if (e >= 0) Lower(id, e, step);
    }
    if (e < 0) return;
    Retotal(id);
    Click();
}

void DrawWndBuyMenu(int) {
    DrawShopList(CnltBuyMenu, g_pImageWndBuyMenu, g_pImageWndPartBuyButton, 195, g_iShopListTotal);
}
void DrawWndSellMenu(int) {
    DrawShopList(CnltSellMenu, g_pImageWndSellMenu, g_pImageWndPartSellButton, 196, g_iShopListTotal);
}
void DrawWndBuyPersonalItemSell(int) {
    DrawShopList(CnltBuyPersonalItemSell, g_pImageWndBuyPersonalItemSell, g_pImageWndPartBuyButton, 196,
                 g_iShopListTotal);
}
void DrawWndBuyPersonalSummonSell(int) {
    DrawShopList(CnltBuyPersonalSummonSell, g_pImageWndBuyPersonalSummonSell, g_pImageWndPartBuyButton, 196,
                 g_iSummonShopTotal);
}
void DrawWndBank(int) { DrawBank(CnltBank); }
void DrawWndGuildBank(int) { DrawBank(CnltGuildBank); }
void DrawWndPersonalItemSell(int) { DrawOwnShop(CnltPersonalItemSell); }
void DrawWndPersonalSummonSell(int) { DrawOwnShop(CnltPersonalSummonSell); }

void ClickWndBuyMenu() { ClickShopList(CnltBuyMenu); }
void ClickWndSellMenu() { ClickShopList(CnltSellMenu); }
void ClickWndBuyPersonalItemSell() { ClickShopList(CnltBuyPersonalItemSell); }
void ClickWndBuyPersonalSummonSell() { ClickShopList(CnltBuyPersonalSummonSell); }
void ClickWndBank() { ClickBank(CnltBank); }
void ClickWndGuildBank() { ClickBank(CnltGuildBank); }
void ClickWndPersonalItemSell() { ClickOwnShop(CnltPersonalItemSell); }
void ClickWndPersonalSummonSell() { ClickOwnShop(CnltPersonalSummonSell); }
