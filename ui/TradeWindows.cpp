/*
 * Paints and handles clicks for three trade windows: the left one with both offers, the money box
 * and the offer, confirm and cancel buttons; the right one with the inventory page that items are
 * dragged from; and the invitation with its accept and refuse buttons. They share the trade step
 * globals, the two offer tables, the trade money edit box and the drag globals. Item drags start
 * here when a cell is pressed, and the mouse's drop handling finishes them. The offer button works
 * only at own step 1; it first rewrites the money box so it shows what will be sent. Confirm works
 * only at own step 2, once the partner has also reached step 2.
 */
#include "ui/TradeWindows.h"

#include <cstdio>
#include <cstring>

#include "common/Catalogue.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "engine/sound/Sound.h"
#include "net/OwnCharacter.h"
#include "net/Requests.h"
#include "net/ShopMessages.h"
#include "ui/CharacterWindows.h"
#include "ui/EditBox.h"
#include "ui/GameMouse.h"
#include "ui/Hud.h"
#include "ui/Input.h"
#include "ui/ItemWindows.h"
#include "ui/SocialWindows.h"
#include "ui/UISprites.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/DataTables.h"

namespace {

// Pixels per byte of the interface font.
const int kCell = 6;
// The offers: 5 columns by 3 rows. The inventory: 5 columns by 4 rows shown of a page's 6.
const int kColumns = 5;
const int kOfferRows = 3;
const int kShownRows = 4;
// Rows each page's list holds; ListedSlot rejects any row at or past it, so the first scrolled row
// plus a shown row can never index past the page's list.
const int kPageRows = INVENTORY_SLOTS / kColumns;
// Window 16 shows the three item pages, not the summons.
const int kItemPages = 3;
// The invitation's text: the inviter's name in a catalogue line.
const int kLineTradeInvite = 327;

// The own side's steps and the partner's step at which its offer has arrived.
const int kStepOffering = 1;
// Own step 2 means the offer has been sent; a partner step of 2 or more shows the partner's money
// and, together with own step 2, enables the confirm button.
const int kStepOffered = 2;
const int kPartnerOffered = 2;

// Both ends are inclusive, so neighbouring 32-pixel cells share a border pixel; the loops stop at
// the first match, so x = cornerX + 32 selects column c rather than c + 1.
bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

WindowState& Wnd(int id) { return g_aWindowState[id]; }

// While this dialog is open, new drags, the money field and the offer, confirm and cancel requests
// are refused.
bool AmountDialogOpen() { return Wnd(CnltAskDragAmount).m_bOpen != 0; }

// A negative texture id binds nothing, so a texture that was never loaded leaves the current
// binding in place.
void Bind(int slot) {
    if (g_pUITextures != nullptr && slot >= 0) g_pUITextures->SetTexture(0, slot);
}

void DrawAt(CImage* image, int x, int y) {
    if (image != nullptr) image->DrawAt((float)x, (float)y);
}

// Outside text (names, box contents, catalogue lines) is drawn as it stands, never as a format.
void DrawPlain(int x, int y, COLORREF text, COLORREF second, const char* s) {
    if (g_pTextRenderer == nullptr || s == nullptr || s[0] == '\0') return;
    g_pTextRenderer->DrawTextPlain(1, x, y, 255, text, second, s);
}

void DrawNumber(int x, int y, const char* format, int value) {
    if (g_pTextRenderer != nullptr)
        g_pTextRenderer->DrawText(1, x, y, 255, g_crTextLightGrey, g_crTextDarkGrey, format, value);
}

// A name written to the left of a window, ending 2 pixels before its edge.
void DrawNameLeftOf(int windowX, int y, COLORREF colour, const char* name) {
    // Example: "Bob" is 3 bytes, so it starts at windowX - 18 - 2 = windowX - 20.
    DrawPlain(windowX - kCell * (int)strlen(name) - 2, y, colour, g_crTextOlive, name);
}

void SoundClick() { PlaySoundEffect(0, 0); }

// The inventory slot listed in a cell of a page of window 16, or -1 (no such page, row or
// column, a list entry outside the inventory, or an empty slot).
int ListedSlot(int page, int row, int column) {
    // The list holds kColumns entries per row; page 1, row 2, column 3 reads entry 2 * 5 + 3 = 13
    // of that page.
    if (page < 0 || page >= kItemPages || row < 0 || row >= kPageRows || column < 0 || column >= kColumns) return -1;
    const int slot = g_aiInvListByKind[page][row * kColumns + column];
    if (slot < 0 || slot >= INVENTORY_SLOTS || g_aInventory[slot].m_wCount == 0) return -1;
    return slot;
}

// The anchor is the offset from the mouse to the cell corner, so the icon keeps its grab point
// while it follows the mouse (corner 100, mouse 110 gives -10).
void StartDrag(int window, int slot, int cornerX, int cornerY) {
    g_bDragIcon = 1;
    g_iDragSrcWindow = window;
    g_iDragSrcSlot = slot;
    g_iDragAnchorX = cornerX - g_iMouseX;
    g_iDragAnchorY = cornerY - g_iMouseY;
}

// One offer: 15 cells, each with its picture, its count and, under the mouse, the item's name
// written left of the window.
void DrawOffer(const InvSlot* rows, int windowX, int Y, int cellX, int pictureX, int countX) {
    for (int r = 0; r < kOfferRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const InvSlot& slot = rows[c + kColumns * r];
            if (slot.m_wCount == 0) continue;
            const int y = Y + 26 + 28 * r;
            DrawItemIcon(slot.m_wIcon, (float)(pictureX + 32 * c), (float)y, 255);
            DrawNumber(countX + 32 * c, Y + 40 + 28 * r, "%3d", (int)slot.m_wCount);
            if (!In(g_iMouseX, cellX + 32 * c, cellX + 32 + 32 * c) || !In(g_iMouseY, y, y + 28)) continue;
            const ItemTableRow item = LookUpItem(slot.m_wItemId);
            char name[ITEM_NAME_BYTES + 1];
            // The item name may fill its field with no terminator, so at most ITEM_NAME_BYTES are
            // copied and then terminated.
            const size_t n = strnlen(item.m_pName, ITEM_NAME_BYTES);
            memcpy(name, item.m_pName, n);
            name[n] = '\0';
            DrawNameLeftOf(windowX, y, item.m_crName, name);
        }
    }
}

// A name field that always ends inside its bytes, copied as text.
void CopyName(char* out, size_t size, const char* field, size_t fieldBytes) {
    // strnlen stops at the field's size, and snprintf also truncates to the output's size, so
    // neither buffer is overrun.
    const size_t n = strnlen(field, fieldBytes);
    snprintf(out, size, "%.*s", (int)n, field);
}

// The money that goes with the offer: the box shows exactly what is sent, its leading digits
// held to the own money.
void HoldMoneyBoxToOffer() {
    CEditBox* box = g_apEditBox[EDITBOX_TRADE_MONEY];
    if (box == nullptr) return;
    char digits[16];
    snprintf(digits, sizeof digits, "%d", ReadTradeMoneyBox());
    char text[EDITBOX_BUFFER_SIZE];
    box->GetText(text);
    if (strcmp(text, digits) == 0) return;
    box->Clear();
    box->InsertText(digits);
}

// The caret column is (x - X - 65) / 6; a click at X + 83 puts it at 3. The box is made active
// before the x range check, so a click in the field's margin only focuses it.
void ClickMoneyField(int doubleClick, int x, int X) {
    if (g_iTradeStep != kStepOffering || AmountDialogOpen()) return;
    SetActiveEditBox(EDITBOX_TRADE_MONEY, 0);
    CEditBox* box = g_apEditBox[EDITBOX_TRADE_MONEY];
    if (box == nullptr || !In(x, X + 68, X + 122)) return;
    // A double click selects the whole text; a single press sets the caret, marks this box as the
    // drag target and starts a selection there.
    if (doubleClick) {
        box->SelectAll();
        return;
    }
    g_iDragTarget = g_iActiveEditBox;
    box->SetCaret((x - X - 65) / kCell);
    box->StartSelection(box->m_iCaret);
}

// A drag starts only at own step 1, with no drag already under way, and only from a non-empty
// cell; a click on an empty cell ends the search without effect.
void ClickOwnOffer(int x, int y, int X, int Y) {
    if (g_iTradeStep != kStepOffering || g_bDragIcon || AmountDialogOpen()) return;
    for (int r = 0; r < kOfferRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const int cornerX = X + 8 + 32 * c, cornerY = Y + 26 + 28 * r;
            if (!In(x, cornerX, cornerX + 32) || !In(y, cornerY, cornerY + 28)) continue;
            const int row = c + kColumns * r;
            if (g_aTradeOwnOffer[row].m_wCount != 0) StartDrag(CnltTradeLeft, row, cornerX + 4, cornerY);
            return;
        }
    }
}

void ScrollInventory(WindowState& w, int step) {
    StepListFirstRow(w, step);
    SoundClick();
}

}  // namespace

// Example: "123x" with g_iMoney 100 yields 1, then 12, then 123 > 100, so 100 is returned. A
// negative g_iMoney counts as 0, and a null text yields 0. The sum never exceeds held * 10 + 9
// before returning, so the long long cannot overflow.
int TradeMoneyFromText(const char* text) {
    const long long held = g_iMoney > 0 ? g_iMoney : 0;
    long long money = 0;
    for (const char* p = text; p != nullptr && *p >= '0' && *p <= '9'; ++p) {
        money = money * 10 + (*p - '0');
        // Past the own money the rest of the digits can only make it larger.
        if (money > held) return (int)held;
    }
    return (int)money;
}

int ReadTradeMoneyBox() {
    CEditBox* box = g_apEditBox[EDITBOX_TRADE_MONEY];
    if (box == nullptr) return 0;
    char text[EDITBOX_BUFFER_SIZE];
    box->GetText(text);
    return TradeMoneyFromText(text);
}

// A request is sent only for a used actor in the selected slot; 1 is returned either way.
int InviteSelectedActorToTrade() {
    const Actor* a = ActorInSlot(g_wSelectedActorSlot);
    if (a != nullptr && a->m_bUsed) RequestTradeInvite(a->m_wServerId);
    return 1;
}

void DrawWndTradeLeft(int) {
    const WindowState& w = Wnd(CnltTradeLeft);
    const int X = w.m_iX, Y = w.m_iY;
    DrawAt(g_pImageWndTradeLeft, X, Y);
    if (g_iTradeStep == kStepOffering) DrawAt(g_pImageWndPartOfferButton, X + 185, Y + 60);
    if (g_iTradeStep == kStepOffered && g_iTradePartnerStep >= kPartnerOffered) {
        DrawAt(g_pImageWndPartTradeSign, X + 188, Y + 29);
        DrawAt(g_pImageWndPartConfirmButton, X + 185, Y + 110);
    }
    char name[TRADE_NAME_BYTES + ACTOR_NAME_BYTES];
    CopyName(name, sizeof name, g_szTradePartner, sizeof g_szTradePartner);
    DrawPlain(X + 285, Y + 3, g_crTextLightGrey, g_crTextDarkGrey, name);
    if (const Actor* own = OwnActor()) {
        CopyName(name, sizeof name, own->m_szName, sizeof own->m_szName);
        DrawPlain(X + 53, Y + 3, g_crTextLightGrey, g_crTextDarkGrey, name);
    }
    if (g_iTradePartnerStep >= kPartnerOffered) DrawNumber(X + 307, Y + 119, "%6d", g_iTradePartnerMoney);
    // After offering, the amount that was sent is shown; before that, the live box text is shown
    // with a caret from the IME texture, and the interface texture is bound again afterwards.
    if (g_iTradeStep >= kStepOffered) {
        DrawNumber(X + 68, Y + 119, "%6d", g_iTradeOwnMoney);
    } else if (CEditBox* box = g_apEditBox[EDITBOX_TRADE_MONEY]) {
        const bool active = g_iActiveEditBox == EDITBOX_TRADE_MONEY;
        const int caret = DrawEditBoxText(*box, active, X + 68, Y + 119, g_crTextWhite, g_crTextOlive);
        if (active && g_pImageCaret != nullptr && g_iSystemImeTex >= 0) {
            Bind(g_iSystemImeTex);
            g_pImageCaret->DrawAt((float)(X + 68 + kCell * caret - 1), (float)(Y + 119 - 1));
            Bind(g_iInterfaceTex);
        }
    }
    DrawOffer(g_aTradeOwnOffer, X, Y, X + 8, X + 12, X + 8);
    DrawOffer(g_aTradePartnerOffer, X, Y, X + 243, X + 243, X + 243);
    // The interface texture is left bound for whatever is drawn next.
    Bind(g_iInterfaceTex);
}

void DrawWndTradeRight(int) {
    const WindowState& w = Wnd(CnltTradeRight);
    const int X = w.m_iX, Y = w.m_iY;
    DrawAt(g_pImageWndTradeRight, X, Y);
    const int highlightY[kItemPages] = {27, 56, 83};
    // Each of the three pages has its own highlight height; a tab outside 0 to 2 shows no
    // highlight.
    if (g_iInvTab >= 0 && g_iInvTab < kItemPages) DrawAt(g_pImageWndPartSlotHighlight, X + 5, Y + highlightY[g_iInvTab]);
    DrawAt(g_pImageWndPartScrollThumb, X + 190, Y + 34 + w.m_iThumbPos);
    DrawAt(g_pImageWndPartScrollUp, X + 188, Y + 22);
    DrawAt(g_pImageWndPartScrollDown, X + 188, Y + 123);
    if (g_pTextRenderer != nullptr) {
        g_pTextRenderer->DrawText(1, X + 63, Y + 7, 255, g_crTextLightGrey, g_crTextDarkGrey, "%d/%d", g_iInvCount,
                                  g_iInvCapacity);
        DrawNumber(X + 32, Y + 146, "%d", g_iMoney);
    }
    // Only four rows are shown, starting at the scrolled first row; cells whose list entry is
    // empty or invalid are skipped.
    for (int r = 0; r < kShownRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const int slot = ListedSlot(g_iInvTab, w.m_iFirstRow + r, c);
            if (slot < 0) continue;
            DrawItemIcon(g_aInventory[slot].m_wIcon, (float)(X + 26 + 32 * c), (float)(Y + 24 + 28 * r), 255);
            DrawNumber(X + 26 + 32 * c, Y + 38 + 28 * r, "%3d", (int)g_aInventory[slot].m_wCount);
        }
    }
    Bind(g_iInterfaceTex);
    const int hover = w.m_byHoverSlot;
    // The hover index runs row by row over the 20 shown cells, so 7 means row 1, column 2; the
    // no-hover value, or any index of 20 or more, draws no name.
    if (hover >= kColumns * kShownRows) return;
    const int slot = ListedSlot(g_iInvTab, w.m_iFirstRow + hover / kColumns, hover % kColumns);
    char name[ITEM_NAME_BYTES + 16];
    if (slot >= 0 && FormatItemName(g_aInventory[slot], name, sizeof name))
        DrawNameLeftOf(X, Y + 24 + 28 * (hover / kColumns), LookUpItem(g_aInventory[slot].m_wItemId).m_crName, name);
}

void DrawWndInviteTrade(int) {
    const WindowState& w = Wnd(CnltInviteTrade);
    const int X = w.m_iX, Y = w.m_iY;
    DrawAt(g_pImageWndInviteTrade, X, Y);
    if (g_pTextRenderer != nullptr) {
        char inviter[TRADE_NAME_BYTES];
        CopyName(inviter, sizeof inviter, g_szTradeInviter, sizeof g_szTradeInviter);
        // The inviter's name is an argument to the catalogue line's single %s, never part of the
        // format.
        g_pTextRenderer->DrawText(1, X + 11, Y + 31, 255, g_crTextLightGrey, g_crTextDarkGrey,
                                  CatalogueFormat(kLineTradeInvite, "s", "%s asks for a trade."), inviter);
    }
    DrawAt(g_pImageWndPartAccept, X + 91, Y + 109);
    DrawAt(g_pImageWndPartRefuse, X + 138, Y + 109);
}

void ClickWndTradeLeft(int doubleClick) {
    const int x = g_iMouseX, y = g_iMouseY;
    const int X = Wnd(CnltTradeLeft).m_iX, Y = Wnd(CnltTradeLeft).m_iY;
    // The three buttons share one column and differ by y: offer 60–77, cancel 85–102, confirm
    // 110–127.
    const bool buttonColumn = In(x, X + 185, X + 225);
    if (buttonColumn && In(y, Y + 60, Y + 77) && g_iTradeStep == kStepOffering) {
        if (AmountDialogOpen()) return;
        HoldMoneyBoxToOffer();
        RequestTradeOffer();
        return;
    }
    if (buttonColumn && In(y, Y + 110, Y + 127) && g_iTradeStep == kStepOffered &&
        g_iTradePartnerStep >= kPartnerOffered) {
        if (AmountDialogOpen()) return;
        // The composite windows close only when the confirm request actually goes out.
        if (RequestTradeConfirm()) {
            if (Wnd(CnltItemComposite).m_bOpen) CloseWindow(CnltItemComposite);
            if (Wnd(CnltSummonComposite).m_bOpen) CloseWindow(CnltSummonComposite);
        }
        return;
    }
    // Cancel is not tied to a step; the click sound plays even when the cancel is refused.
    if (buttonColumn && In(y, Y + 85, Y + 102)) {
        // A cancel the server never hears of would leave its trade running behind closed
        // windows: they close once the request is on its way.
        if (!AmountDialogOpen() && RequestTradeCancel()) {
            CloseWindow(CnltTradeLeft);
            CloseWindow(CnltTradeRight);
        }
        SoundClick();
        return;
    }
    if (In(x, X + 65, X + 153) && In(y, Y + 119, Y + 131)) {
        ClickMoneyField(doubleClick, x, X);
        return;
    }
    // Any other point falls through to the own offer's cells.
    ClickOwnOffer(x, y, X, Y);
}

void ClickWndTradeRight() {
    const int x = g_iMouseX, y = g_iMouseY;
    WindowState& w = Wnd(CnltTradeRight);
    const int X = w.m_iX, Y = w.m_iY;
    if (In(x, X + 5, X + 22)) {
        // Two buttons lead to the last page.
        const int tops[] = {28, 56, 84, 112};
        const int pages[] = {0, 1, 2, 2};
        for (int k = 0; k < 4; ++k) {
            if (!In(y, Y + tops[k], Y + tops[k] + 15)) continue;
            g_iInvTab = pages[k];
            w.m_byHoverSlot = WINDOW_NO_HOVER;
            SoundClick();
            return;
        }
    }
    // The thumb's hit area is 25 pixels tall, starting at its drawn top.
    if (In(x, X + 190, X + 197) && In(y, Y + 34 + w.m_iThumbPos, Y + 59 + w.m_iThumbPos)) {
        StartListThumbDrag(w);
        return;
    }
    if (In(x, X + 188, X + 199) && In(y, Y + 22, Y + 32)) {
        ScrollInventory(w, -1);
        return;
    }
    if (In(x, X + 188, X + 199) && In(y, Y + 123, Y + 134)) {
        ScrollInventory(w, 1);
        return;
    }
    if (g_bDragIcon || AmountDialogOpen()) return;
    for (int r = 0; r < kShownRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const int cornerX = X + 26 + 32 * c, cornerY = Y + 24 + 28 * r;
            // The 29 x 25 hit area is smaller than the 32 x 28 pitch, so a press in the gap
            // between cells starts no drag.
            if (!In(x, cornerX, cornerX + 29) || !In(y, cornerY, cornerY + 25)) continue;
            const int slot = ListedSlot(g_iInvTab, w.m_iFirstRow + r, c);
            if (slot >= 0) StartDrag(CnltTradeRight, slot, cornerX, cornerY);
            return;
        }
    }
}

void ClickWndInviteTrade() {
    const int x = g_iMouseX, y = g_iMouseY;
    const int X = Wnd(CnltInviteTrade).m_iX, Y = Wnd(CnltInviteTrade).m_iY;
    // Both buttons lie in the band Y + 109 to Y + 126. Accept closes the window, replies 1 and
    // closes the composite windows; refuse closes it and replies 0. Clicks anywhere else do
    // nothing.
    if (!In(y, Y + 109, Y + 126)) return;
    if (In(x, X + 91, X + 131)) {
        CloseWindow(CnltInviteTrade);
        RequestTradeInviteReply(1);
        if (Wnd(CnltItemComposite).m_bOpen) CloseWindow(CnltItemComposite);
        if (Wnd(CnltSummonComposite).m_bOpen) CloseWindow(CnltSummonComposite);
    } else if (In(x, X + 138, X + 178)) {
        CloseWindow(CnltInviteTrade);
        RequestTradeInviteReply(0);
    }
}
