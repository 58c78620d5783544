#include "ui/EventWindows.h"

#include <cstdio>
#include <cstring>

#include "common/AppWindow.h"
#include "common/Catalogue.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "engine/sound/Sound.h"
#include "net/EventMessages.h"
#include "net/OwnCharacter.h"
#include "net/Requests.h"
#include "ui/Chat.h"
#include "ui/Hud.h"
#include "ui/Input.h"
#include "ui/ItemWindows.h"
#include "ui/OnlineShopCatalogue.h"
#include "ui/SystemWindows.h"
#include "ui/UISprites.h"
#include "ui/WindowManager.h"
#include "world/DataTables.h"
#include "world/SpriteSets.h"

int g_iQuestSel = -1;
int g_iQuestPage;
int g_iOnlineShopCategory;
int g_iOnlineShopSubCategory;
int g_iOnlineShopSay;
int g_iOnlineShopAnim;
int g_iOnlineShopChoice;

// Only groups 0, 1, 2 and 9 list NPCs.
const NpcPictureGroup g_aNpcPictureGroups[NPC_PICTURE_GROUPS] = {
    {0, 0, {243, 244, 245, 246, 266, 267, 268, 270}},
    {0, 0, {247, 248, 249, 250, 251, 252, 271, 272, 273, 274, 275}},
    {0, 0, {253, 254, 255, 256, 257, 258, 259, 260, 261, 262, 276, 277, 278, 279, 280}},
    {},
    {},
    {},
    {},
    {},
    {},
    {0, 0, {263, 264, 265}},
};

namespace {

const OnlineShopItem* s_pCatalogue = g_aOnlineShopItems;

const int kChatKindSystem = 5;
// Catalogue lines: an NPC text that does not exist, the amount label of the shop's cells.
const int kLineNoText = 105;
const int kLineAmount = 321;
// The longest NPC text the dialog and description windows show, and the answer window.
const DWORD kLongText = 1023;
const DWORD kShortText = 511;
// The quest description's heading: name, map name and place, a map name cut where it must be.
const size_t kHeadingBytes = 256;

// The NPC pictures beside the grouped ones.
const int kPictureGroups = 3;
const struct {
    int npc, picture;
} kSingleNpcPictures[] = {{281, 1}, {282, 0}, {283, 0}};

// Quest list: rows shown at a time, more than that brings the scroll bar.
const int kQuestRows = 10;

// Online shop.
const int kShopCategories = 10;
const int kShopSubCategories = 5;
const int kShopPlaces = 8;
const int kShopNoCategory = 0;
const int kShopTabStep = 69, kShopSubTabStep = 90;
const int kSayCategory = 1, kSayBought = 2, kSayGoodbye = 3, kSayNoPoints = 4, kSayFull = 5;
// The purchase animation: the items that start it, its sound, its stages.
const int kAnimFirstItem = 1300, kAnimLastItem = 1306;
const int kAnimSound = 74;
const int kAnimBoxStage = 1, kAnimLastPrizeStage = 7, kAnimCloseStage = 8, kAnimEndStage = 9;
const int kAnimLongWait = 120, kAnimShortWait = 15;

void Bind(int slot) {
    if (g_pUITextures != nullptr && slot > 0) g_pUITextures->SetTexture(0, slot);
}

void DrawAt(CImage* image, int x, int y) {
    if (image != nullptr) image->DrawAt((float)x, (float)y);
}

// A piece of a sheet loaded on demand, at (x, y): nothing while the sheet is not loaded, so no
// other picture's texture shows in its place.
void DrawPiece(int sheet, const SheetPiece& piece, float srcX, float srcY, int x, int y) {
    if (sheet <= 0 || g_pUITextures == nullptr || g_pd3dDevice == nullptr) return;
    Bind(sheet);
    CImage quad(g_pd3dDevice);
    quad.Init(piece.m_fTexWidth, piece.m_fTexHeight, piece.m_fWidth, piece.m_fHeight, srcX, srcY);
    quad.DrawAt((float)x, (float)y);
}

void DrawPiece(int sheet, const SheetPiece& piece, int x, int y) {
    DrawPiece(sheet, piece, piece.m_fSrcX, piece.m_fSrcY, x, y);
}

// Outside text (NPC texts, names) is drawn as it stands, never as a format.
void DrawPlain(int x, int y, COLORREF text, COLORREF second, const char* s) {
    if (g_pTextRenderer == nullptr || s == nullptr || s[0] == '\0') return;
    g_pTextRenderer->DrawTextPlain(1, x, y, 255, text, second, s);
}

void Click() { PlaySoundEffect(0, 0); }

WindowState& Wnd(int id) { return g_aWindowState[id]; }

// ---------------------------------------------------------------------------------------------
// NPC texts.

enum TextCheck { TEXT_SHOWN, TEXT_NONE, TEXT_MISSING };

// Text n copied into out, cut at `limit` bytes: TEXT_SHOWN; text 0, which is no text at all:
// TEXT_NONE; a number past the text table or a text the table lacks: TEXT_MISSING.
TextCheck NpcText(int n, DWORD limit, char* out) {
    out[0] = '\0';
    if (n == 0) return TEXT_NONE;
    const char* text = nullptr;
    DWORD length = 0;
    if (!GetNpcText(n, &text, &length)) return TEXT_MISSING;
    if (length > limit) length = limit;
    memcpy(out, text, length);
    out[length] = '\0';
    return TEXT_SHOWN;
}

// The window's first step: a text that does not exist is told in the chat and closes it.
bool TextMissing(TextCheck check, int window) {
    if (check != TEXT_MISSING) return false;
    AddChatLine(CatalogueLine(kLineNoText), kChatKindSystem);
    CloseWindow(window);
    return true;
}

// An answer the window offers: a text that exists.
bool AnswerValid(int i) {
    return i >= 0 && i < EVENT_CHOICES && g_awEventChoice[i] != 0 && GetNpcText(g_awEventChoice[i], nullptr, nullptr);
}

void DrawNpcPicture(int windowX, int windowY) {
    const int picture = NpcPictureOf(g_wEventNpc);
    if (picture < 0) return;
    DrawPiece(g_iNpcPicTex, kNpcPictureSheet, kNpcPictureCorner[picture][0], kNpcPictureCorner[picture][1],
              windowX + 100, windowY - 200);
    Bind(g_iInterfaceTex);
}

// ---------------------------------------------------------------------------------------------
// Quest windows.

// One step of the list's arrows; the thumb follows the first row, to the end of its track on the
// last row (the rows per pixel are a rounded fraction, so the division alone can stop short).
void ScrollQuestList(WindowState& w, int step) {
    StepListFirstRow(w, step);
    Click();
}

// The text number of a description page, taken as 16 bits; -1 for a page past the three.
int QuestPageText(const QuestListEntry& row, int page) {
    switch (page) {
    case 1: return (WORD)row.m_iText1;
    case 2: return (WORD)row.m_iText2;
    case 3: return (WORD)row.m_iText3;
    default: return -1;
    }
}

bool HasNextPage(const QuestListEntry& row, int page) {
    return (page == 1 && row.m_iText2 != 0) || (page == 2 && row.m_iText3 != 0);
}

// ---------------------------------------------------------------------------------------------
// Online shop.

// Catalogue row r, or null for an index outside the catalogue or an unused row.
const OnlineShopItem* ShopRow(int r) {
    if (r < 0 || r >= ONLINE_SHOP_ROWS || s_pCatalogue == nullptr) return nullptr;
    const OnlineShopItem* row = &s_pCatalogue[r];
    return row->m_iItemId != 0 ? row : nullptr;
}

// Whether catalogue row r shows on the page open now, with its cell's corner.
bool RowOnPage(int r, int X, int Y, int* x0, int* y0) {
    const OnlineShopItem* row = ShopRow(r);
    if (row == nullptr || g_iOnlineShopCategory < 1 || g_iOnlineShopCategory > kShopCategories) return false;
    if (row->m_iCategory != g_iOnlineShopCategory || row->m_iSubCategory != g_iOnlineShopSubCategory) return false;
    // A row without a picture is hidden; one without a place on the page has no cell.
    if (row->m_iPicture < 1 || row->m_iPicture > SHOP_ITEM_PICTURES) return false;
    if (row->m_iPosition < 1 || row->m_iPosition > kShopPlaces) return false;
    const int place = row->m_iPosition - 1;
    *x0 = X + 236 + 253 * (place % 2);
    *y0 = Y + 61 + 96 * (place / 2);
    return true;
}

// An item's name read no further than its field; empty for a number past the item table.
void ShopItemName(int item, char* out, size_t size) {
    out[0] = '\0';
    const char* name = LookUpItem(item).m_pName;
    snprintf(out, size, "%.*s", (int)strnlen(name, ITEM_NAME_BYTES), name);
}

void SetSay(int say) {
    g_iOnlineShopSay = say;
    if (say != 0) LoadSayTexture(say);
}

int ShopSheet(int k) { return k >= 0 && k < SHOP_PICTURES ? g_aiShopTex[k] : -1; }

void DrawShopCell(const OnlineShopItem& row, int x0, int y0) {
    DrawPiece(ShopSheet(2), kShopCellFrame, x0, y0);
    const int cell = row.m_iPicture - 1;
    DrawPiece(ShopSheet(3), kShopItemPicture, kShopItemPicture.m_fSrcX + 64.0f * (float)(cell % 16),
              kShopItemPicture.m_fSrcY + 64.0f * (float)(cell / 16), x0 + 6, y0 + 12);
    char name[ITEM_NAME_BYTES + 1];
    ShopItemName(row.m_iItemId, name, sizeof name);
    DrawPlain(x0 + 82, y0 + 3, LookUpItem(row.m_iItemId).m_crName, g_crTextDarkGrey, name);
    if (g_pTextRenderer == nullptr) return;
    g_pTextRenderer->DrawText(1, x0 + 160, y0 + 3, 255, g_crTextLightGrey, g_crTextDarkGrey, "[%s] %2d",
                              CatalogueLine(kLineAmount), row.m_iAmount);
    g_pTextRenderer->DrawText(1, x0 + 140, y0 + 27, 255, g_crTextLightGrey, g_crTextDarkGrey, "POINT %3d",
                              row.m_iPrice);
}

// The purchase animation: the box until the next multiple of 120 frames, then the prize beside
// it for six steps of 15 frames, the box alone until the next multiple of 120, then the end. The
// frame counter starts again at each change, so each step has its full length.
void DrawPurchaseAnimation(int X, int Y) {
    const int sheet = ShopSheet(4);
    if (g_iOnlineShopAnim < kAnimBoxStage || g_iOnlineShopAnim >= kAnimEndStage) {
        g_iOnlineShopAnim = 0;
        return;
    }
    DrawPiece(sheet, kShopAnimBox, X + 320, Y + 130);
    if (g_iOnlineShopAnim == kAnimBoxStage) {
        if (g_iFrameCounter720 % kAnimLongWait == 0) {
            g_iOnlineShopAnim = kAnimBoxStage + 1;
            g_iFrameCounter720 = 1;
        }
    } else if (g_iOnlineShopAnim <= kAnimLastPrizeStage) {
        DrawPiece(sheet, kShopAnimPrize, X + 426, Y + 258);
        if (g_iFrameCounter720 % kAnimShortWait == 0) {
            ++g_iOnlineShopAnim;
            g_iFrameCounter720 = 1;
        }
    } else if (g_iOnlineShopAnim == kAnimCloseStage && g_iFrameCounter720 % kAnimLongWait == 0) {
        g_iOnlineShopAnim = kAnimEndStage;
    }
}

// A press on a cell of the page: the item's description, or its buy button.
void ClickShopCells(int X, int Y) {
    for (int r = 0; r < ONLINE_SHOP_ROWS; ++r) {
        int x0 = 0, y0 = 0;
        if (!RowOnPage(r, X, Y, &x0, &y0)) continue;
        const OnlineShopItem& row = s_pCatalogue[r];
        if (MouseIn(x0, x0 + 75, y0, y0 + 89)) {
            // The shop is the description's source: the answer's window shows while it is.
            g_iItemDescId = row.m_iItemId;
            g_iItemDescSource = CnltOnlineShop;
            RequestItemAction(CnltOnlineShop, row.m_iItemId);
            SetSay(0);
            g_iOnlineShopAnim = 0;
            return;
        }
        if (!MouseIn(x0 + 182, x0 + 226, y0 + 62, y0 + 82)) continue;
        Click();
        if (g_iInvCount >= g_iInvCapacity) {
            SetSay(kSayFull);
        } else if ((unsigned)g_iOnlineShopValue < (unsigned)row.m_iPrice) {
            SetSay(kSayNoPoints);
        } else {
            g_iOnlineShopChoice = r;
            if (!Wnd(CnltAskBuyShop).m_bOpen) OpenWindow(CnltAskBuyShop);
        }
        return;
    }
}

}  // namespace

int NpcPictureOf(int npc) {
    if (npc <= 0) return -1;
    for (const auto& single : kSingleNpcPictures)
        if (single.npc == npc) return single.picture;
    for (const NpcPictureGroup& group : g_aNpcPictureGroups) {
        for (uint32_t listed : group.m_adwNpc)
            if (listed != 0 && listed == (uint32_t)npc) return kPictureGroups;
    }
    return -1;
}

void SetOnlineShopCatalogue(const OnlineShopItem* rows) { s_pCatalogue = rows != nullptr ? rows : g_aOnlineShopItems; }

const OnlineShopItem* OnlineShopCatalogue() { return s_pCatalogue; }

// ---------------------------------------------------------------------------------------------
// Dialog with its OK button.

void DrawWndEventMessage(int) {
    char text[kLongText + 1];
    const TextCheck check = NpcText(g_wEventText, kLongText, text);
    if (TextMissing(check, CnltEventMessage)) {
        g_wEventText = EVENT_TEXT_NONE;
        return;
    }
    const int X = Wnd(CnltEventMessage).m_iX, Y = Wnd(CnltEventMessage).m_iY;
    DrawAt(g_pImageWndEventMessage, X, Y);
    DrawPlain(X + 11, Y + 31, g_crTextLightGrey, g_crTextDarkGrey, text);
    DrawAt(g_pImageOkButton, X + 175, Y + 109);
    DrawNpcPicture(X, Y);
}

void ClickWndEventMessage() {
    const int X = Wnd(CnltEventMessage).m_iX, Y = Wnd(CnltEventMessage).m_iY;
    if (!MouseIn(X + 175, X + 215, Y + 109, Y + 126) && !MouseIn(X + 374, X + 398, Y, Y + 15)) return;
    CloseWindow(CnltEventMessage);
    RequestEventAnswer(0);
}

// ---------------------------------------------------------------------------------------------
// Dialog with answers.

void DrawWndEventSelect(int) {
    char text[kShortText + 1];
    const TextCheck check = NpcText(g_wEventText, kShortText, text);
    if (TextMissing(check, CnltEventSelect)) {
        g_wEventText = EVENT_TEXT_NONE;
        return;
    }
    const WindowState& w = Wnd(CnltEventSelect);
    const int X = w.m_iX, Y = w.m_iY;
    DrawAt(g_pImageWndEventSelect, X, Y);
    DrawAt(g_pImageWndPartEventLowerHalf, X, Y + 138);
    DrawPlain(X + 11, Y + 31, g_crTextLightGrey, g_crTextDarkGrey, text);
    const int hover = w.m_byHoverSlot;
    if (hover >= 1 && hover <= EVENT_CHOICES && AnswerValid(hover - 1))
        DrawAt(g_pImageWndPartAnswerHighlight, X + 10, Y + 168 + 21 * (hover - 1));
    for (int i = 0; i < EVENT_CHOICES; ++i) {
        if (!AnswerValid(i)) continue;
        char answer[kShortText + 1];
        NpcText(g_awEventChoice[i], kShortText, answer);
        DrawPlain(X + 11, Y + 168 + 21 * i, g_crTextLightGrey, g_crTextDarkGrey, answer);
    }
    DrawNpcPicture(X, Y);
}

void ClickWndEventSelect() {
    const int X = Wnd(CnltEventSelect).m_iX, Y = Wnd(CnltEventSelect).m_iY;
    if (g_iMouseX < X + 11 || g_iMouseX > X + 343) return;
    for (int i = 0; i < EVENT_CHOICES; ++i) {
        if (g_iMouseY < Y + 168 + 21 * i || g_iMouseY > Y + 180 + 21 * i) continue;
        if (!AnswerValid(i)) return;
        CloseWindow(CnltEventSelect);
        RequestEventAnswer((WORD)i);
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Quest list.

void DrawWndQuest(int) {
    const WindowState& w = Wnd(CnltQuest);
    const int X = w.m_iX, Y = w.m_iY;
    DrawAt(g_pImageWndQuest, X, Y);
    DrawAt(g_pImageWndPartListStrip, X, Y + 20);
    DrawAt(g_pImageWndPartBottomStrip, X - 1, Y + 191);
    DrawAt(g_pImageWndPartTitleStrip, X + 5, Y + 5);
    if (g_iQuestSel >= w.m_iFirstRow && g_iQuestSel <= w.m_iFirstRow + kQuestRows - 1)
        DrawAt(g_pImageWndPartSelectionBar, X + 12, Y + 35 + 15 * (g_iQuestSel - w.m_iFirstRow));
    for (int k = 0; k < kQuestRows; ++k) {
        const QuestListEntry* row = GetQuestListRow(w.m_iFirstRow + k);
        if (row == nullptr) continue;
        char name[NPC_NAME_BYTES + 1];
        GetQuestGiverName(*row, name, sizeof name);
        DrawPlain(X + 28, Y + 35 + 15 * k, g_crTextLightGrey, g_crTextDarkGrey, name);
    }
    if (g_iQuestCount > kQuestRows) {
        DrawAt(g_pImageWndPartScrollThumb, X + 172, Y + 40 + w.m_iThumbPos);
        DrawAt(g_pImageWndPartScrollUp, X + 170, Y + 28);
        DrawAt(g_pImageWndPartScrollDown, X + 170, Y + 179);
    }
}

void ClickWndQuest(int) {
    WindowState& w = Wnd(CnltQuest);
    const int X = w.m_iX, Y = w.m_iY;
    if (MouseIn(X + 174, X + 189, Y + 3, Y + 18)) {
        CloseWindow(CnltQuest);
        Click();
        return;
    }
    for (int k = 0; k < kQuestRows; ++k) {
        if (!MouseIn(X + 27, X + 158, Y + 35 + 15 * k, Y + 47 + 15 * k)) continue;
        const int entry = w.m_iFirstRow + k;
        if (GetQuestListRow(entry) != nullptr) {
            g_iQuestPage = 1;
            g_iQuestSel = entry;
        }
        if (g_iQuestSel != -1) OpenWindow(CnltQuestDesc);
        return;
    }
    if (g_iQuestCount <= kQuestRows) return;
    if (MouseIn(X + 172, X + 179, Y + 40 + w.m_iThumbPos, Y + 65 + w.m_iThumbPos)) {
        StartListThumbDrag(w);
    } else if (MouseIn(X + 170, X + 181, Y + 28, Y + 39)) {
        ScrollQuestList(w, -1);
    } else if (MouseIn(X + 170, X + 181, Y + 179, Y + 190)) {
        ScrollQuestList(w, 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Quest description.

void DrawWndQuestDesc(int) {
    // A selection that names no row of the list (none, past the 32 rows, or past a list that has
    // since shrunk) closes the window: left open it would draw nothing yet catch the clicks.
    const QuestListEntry* row = GetQuestListRow(g_iQuestSel);
    if (row == nullptr) {
        CloseWindow(CnltQuestDesc);
        return;
    }
    if (g_iQuestPage < 1 || g_iQuestPage > 3) g_iQuestPage = 1;
    char text[kLongText + 1];
    const TextCheck check = NpcText(QuestPageText(*row, g_iQuestPage), kLongText, text);
    if (TextMissing(check, CnltQuestDesc)) return;
    const int X = Wnd(CnltQuestDesc).m_iX, Y = Wnd(CnltQuestDesc).m_iY;
    DrawAt(g_pImageWndQuestDesc, X, Y);
    DrawAt(g_pImageOkButton, X + 175, Y + 109);
    if (HasNextPage(*row, g_iQuestPage)) DrawAt(g_pImageWndPartNextPageButton, X + 257, Y + 109);
    if (g_iQuestPage >= 2) DrawAt(g_pImageWndPartPrevPageButton, X + 93, Y + 109);
    char heading[kHeadingBytes];
    FormatQuestHeading(*row, heading, sizeof heading);
    DrawPlain(X + 5, Y + 7, g_crTextLightGrey, g_crTextDarkGrey, heading);
    DrawPlain(X + 11, Y + 31, g_crTextLightGrey, g_crTextDarkGrey, text);
}

void ClickWndQuestDesc() {
    const int X = Wnd(CnltQuestDesc).m_iX, Y = Wnd(CnltQuestDesc).m_iY;
    if (MouseIn(X + 175, X + 215, Y + 109, Y + 126) || MouseIn(X + 374, X + 398, Y, Y + 15)) {
        CloseWindow(CnltQuestDesc);
        Click();
        return;
    }
    const QuestListEntry* row = GetQuestListRow(g_iQuestSel);
    if (row == nullptr) return;
    if (MouseIn(X + 257, X + 298, Y + 109, Y + 126)) {
        if (!HasNextPage(*row, g_iQuestPage)) return;
        ++g_iQuestPage;
        Click();
    } else if (MouseIn(X + 93, X + 134, Y + 109, Y + 126)) {
        if (g_iQuestPage != 2 && g_iQuestPage != 3) return;
        --g_iQuestPage;
        Click();
    }
}

// ---------------------------------------------------------------------------------------------
// Online shop.

void DrawWndOnlineShop(int) {
    const int X = Wnd(CnltOnlineShop).m_iX, Y = Wnd(CnltOnlineShop).m_iY;
    DrawPiece(ShopSheet(g_iOnlineShopCategory != kShopNoCategory ? 1 : 0), kShopBackground, X, Y);
    if (g_iOnlineShopSay > 0 && g_iOnlineShopSay < SAY_PICTURES)
        DrawPiece(g_aiSayTex[g_iOnlineShopSay], kShopSayPicture, X, Y);
    if (g_iOnlineShopCategory == kShopNoCategory) {
        Bind(g_iInterfaceTex);
        return;
    }
    // Category 11 (the bar's last pixels) and any other past the ten is an empty page with no
    // tab lit; so is a sub-category past the five for its light.
    if (g_iOnlineShopCategory >= 1 && g_iOnlineShopCategory <= kShopCategories) {
        DrawPiece(ShopSheet(2), kShopCategoryLight, X + 38 + kShopTabStep * (g_iOnlineShopCategory - 1), Y + 3);
        if (g_iOnlineShopSubCategory >= 1 && g_iOnlineShopSubCategory <= kShopSubCategories)
            DrawPiece(ShopSheet(2), kShopSubCategoryLight, X + 259 + kShopSubTabStep * (g_iOnlineShopSubCategory - 1),
                      Y + 40);
    }
    for (int r = 0; r < ONLINE_SHOP_ROWS; ++r) {
        int x0 = 0, y0 = 0;
        if (RowOnPage(r, X, Y, &x0, &y0)) DrawShopCell(s_pCatalogue[r], x0, y0);
    }
    DrawPurchaseAnimation(X, Y);
    if (g_pTextRenderer != nullptr)
        g_pTextRenderer->DrawText(1, X + 320, Y + 461, 255, g_crTextLightGrey, g_crTextDarkGrey, "%5d",
                                  g_iOnlineShopValue);
    Bind(g_iInterfaceTex);
}

void ClickWndOnlineShop() {
    const int X = Wnd(CnltOnlineShop).m_iX, Y = Wnd(CnltOnlineShop).m_iY;
    if (MouseIn(X + 38, X + 728, Y, Y + 33)) {
        g_iOnlineShopCategory = (g_iMouseX - X - 38) / kShopTabStep + 1;
        g_iOnlineShopSubCategory = 1;
        Click();
        SetSay(kSayCategory);
        if (Wnd(CnltItemComposite).m_bOpen) CloseWindow(CnltItemComposite);
        if (Wnd(CnltSummonComposite).m_bOpen) CloseWindow(CnltSummonComposite);
        return;
    }
    if (MouseIn(X + 630, X + 690, Y + 460, Y + 480)) {
        SetSay(kSayGoodbye);
        // The purchase question belongs to the shop: left open it would buy the row the closing
        // shop leaves behind.
        if (Wnd(CnltAskBuyShop).m_bOpen) CloseWindow(CnltAskBuyShop);
        CloseWindow(CnltOnlineShop);
        Click();
        return;
    }
    if (g_iOnlineShopCategory == kShopNoCategory) return;
    if (MouseIn(X + 259, X + 709, Y + 40, Y + 60)) {
        g_iOnlineShopSubCategory = (g_iMouseX - X - 259) / kShopSubTabStep + 1;
        Click();
        SetSay(0);
        g_iOnlineShopAnim = 0;
        return;
    }
    ClickShopCells(X, Y);
}

// ---------------------------------------------------------------------------------------------
// Purchase question.

void DrawWndAskBuyShop(int) {
    const OnlineShopItem* row = ShopRow(g_iOnlineShopChoice);
    if (row == nullptr) {
        CloseWindow(CnltAskBuyShop);
        return;
    }
    const int X = Wnd(CnltAskBuyShop).m_iX, Y = Wnd(CnltAskBuyShop).m_iY;
    DrawAt(g_pImageWndAskBuyShop, X, Y);
    char name[ITEM_NAME_BYTES + 1];
    ShopItemName(row->m_iItemId, name, sizeof name);
    if (g_pTextRenderer != nullptr)
        g_pTextRenderer->DrawText(1, X + 11, Y + 31, 255, LookUpItem(row->m_iItemId).m_crName, g_crTextOlive,
                                  "%s   %d Point", name, row->m_iPrice);
    DrawAt(g_pImageWndPartAccept, X + 91, Y + 109);
    DrawAt(g_pImageWndPartRefuse, X + 138, Y + 109);
}

void ClickWndAskBuyShop() {
    const int X = Wnd(CnltAskBuyShop).m_iX, Y = Wnd(CnltAskBuyShop).m_iY;
    if (MouseIn(X + 91, X + 131, Y + 109, Y + 126)) {
        CloseWindow(CnltAskBuyShop);
        // Nothing is bought for a row that is not in the catalogue, nor once the shop is gone.
        const OnlineShopItem* row = ShopRow(g_iOnlineShopChoice);
        if (row == nullptr || !Wnd(CnltOnlineShop).m_bOpen) return;
        RequestOnlineShop(g_iOnlineShopChoice);
        SetSay(kSayBought);
        if (row->m_iItemId >= kAnimFirstItem && row->m_iItemId <= kAnimLastItem) {
            g_iOnlineShopAnim = kAnimBoxStage;
            PlaySoundEffect(kAnimSound, 0);
        }
    } else if (MouseIn(X + 138, X + 178, Y + 109, Y + 126)) {
        CloseWindow(CnltAskBuyShop);
    }
}
