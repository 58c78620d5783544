// The composition windows: the target item with the five rows the player fills by dragging
// items (item composition) or carried summons (summon composition) onto them, confirmed or
// cancelled with their buttons; and the report windows with the server's text about the result.
#include "ui/CompositionWindows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/graphics/Image.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "engine/sound/Sound.h"
#include "net/CompositionMessages.h"
#include "net/ItemMessages.h"
#include "net/Requests.h"
#include "ui/Input.h"
#include "ui/ItemWindows.h"
#include "ui/UISprites.h"
#include "ui/WindowManager.h"
#include "world/DataTables.h"

namespace {

// The rows' pitch and the report's line pitch.
const int kRowPitch = 28;
const int kReportLinePitch = 12;
// The hover slots that remember which button closed a composition window.
const BYTE kHoverOk = 71;
const BYTE kHoverCancel = 72;

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

WindowState& Wnd(int id) { return g_aWindowState[id]; }

void DrawAt(CImage* image, int x, int y) {
    if (image != nullptr) image->DrawAt((float)x, (float)y);
}

void Bind(int slot) {
    if (g_pUITextures != nullptr && slot >= 0) g_pUITextures->SetTexture(0, slot);
}

// Names are the tables' and the server's: drawn as they stand, never as a format.
void DrawPlain(int x, int y, COLORREF text, const char* s) {
    if (g_pTextRenderer == nullptr || s == nullptr || s[0] == '\0') return;
    g_pTextRenderer->DrawTextPlain(1, x, y, 255, text, g_crTextDarkGrey, s);
}

// The filled inventory slot a target or row names; null for a slot outside the inventory or an
// empty one (whose other fields may be stale).
const InvSlot* FilledSlot(int slot) {
    if (slot < 0 || slot >= INVENTORY_SLOTS) return nullptr;
    const InvSlot& s = g_aInventory[slot];
    return s.m_wCount != 0 ? &s : nullptr;
}

void DrawItemWithName(const InvSlot& slot, int iconX, int iconY, int nameX, int nameY) {
    DrawItemIcon(slot.m_wIcon, (float)iconX, (float)iconY, 255);
    char name[ITEM_NAME_BYTES + 16];
    if (FormatItemName(slot, name, sizeof name)) DrawPlain(nameX, nameY, LookUpItem(slot.m_wItemId).m_crName, name);
}

// The frame, the two buttons, the title and the target item, shared by both compositions.
void DrawCompositionFrame(const WindowState& w, CImage* frame) {
    const int X = w.m_iX, Y = w.m_iY;
    DrawAt(frame, X, Y);
    DrawAt(g_pImageOkButton, X + 138, Y + 174);
    DrawAt(g_pImageWndPartCloseButton, X + 138, Y + 194);
    DrawAt(g_pImageWndPartTitleStrip, X + 7, Y + 8);
    const InvSlot* target = FilledSlot(g_wCompTarget);
    if (target != nullptr) DrawItemWithName(*target, X + 11, Y + 180, X + 45, Y + 186);
}

// OK (the rows are sent) or cancel (they are not) of a composition window; neither while
// `blocked`.
void ClickComposition(int id, bool blocked, void (*send)()) {
    const int x = g_iMouseX, y = g_iMouseY;
    WindowState& w = Wnd(id);
    const int X = w.m_iX, Y = w.m_iY;
    const bool ok = In(x, X + 138, X + 178) && In(y, Y + 174, Y + 191);
    const bool cancel = (In(x, X + 138, X + 178) && In(y, Y + 194, Y + 211)) ||
                        (In(x, X + 176, X + 186) && In(y, Y + 5, Y + 15));
    if ((!ok && !cancel) || blocked) return;
    w.m_byHoverSlot = ok ? kHoverOk : kHoverCancel;
    CloseWindow(id);
    if (ok) send();
    PlaySoundEffect(0, 0);
}

// A report's scroll bar at window offsets.
const int kThumbX = 189, kThumbTop = 37, kThumbHeight = 25;
const int kArrowX = 187, kUpY = 25, kDownY = 120, kArrowSize = 11;

void DrawReport(int id, CImage* frame, const char* text, int lines) {
    const WindowState& w = Wnd(id);
    const int X = w.m_iX, Y = w.m_iY;
    DrawAt(frame, X, Y);
    if (lines > COMP_REPORT_ROWS) {
        DrawAt(g_pImageWndPartScrollThumb, X + kThumbX, Y + kThumbTop + w.m_iThumbPos);
        DrawAt(g_pImageWndPartScrollUp, X + kArrowX, Y + kUpY);
        DrawAt(g_pImageWndPartScrollDown, X + kArrowX, Y + kDownY);
    }
    DrawAt(g_pImageOkButton, X + 138, Y + 109);
    // The report is kept terminated inside its buffer; one that is not is not drawn.
    if (g_pTextRenderer == nullptr || memchr(text, '\0', COMP_REPORT_BYTES) == nullptr || text[0] == '\0') return;
    for (int i = 0; i < COMP_REPORT_ROWS; ++i) {
        const int line = w.m_iFirstRow + i;
        if (line < 0 || line >= lines) continue;
        g_pTextRenderer->DrawTextMultiLine(1, X + 11, Y + 31 + kReportLinePitch * i, 255, 0, g_crTextWhite,
                                           g_crTextOlive, line, text);
    }
}

void ClickReport(int id, int* length, int* lines) {
    const int x = g_iMouseX, y = g_iMouseY;
    WindowState& w = Wnd(id);
    const int X = w.m_iX, Y = w.m_iY;
    if ((In(x, X + 192, X + 202) && In(y, Y + 5, Y + 15)) || (In(x, X + 138, X + 178) && In(y, Y + 109, Y + 126))) {
        w.m_byHoverSlot = 0;
        *length = 0;
        *lines = 0;
        CloseWindow(id);
        PlaySoundEffect(0, 0);
        return;
    }
    if (*lines <= COMP_REPORT_ROWS) return;
    if (In(x, X + kThumbX, X + kThumbX + 7) &&
        In(y, Y + kThumbTop + w.m_iThumbPos, Y + kThumbTop + kThumbHeight + w.m_iThumbPos)) {
        StartListThumbDrag(w);
        return;
    }
    if (!In(x, X + kArrowX, X + kArrowX + kArrowSize)) return;
    int step = 0;
    if (In(y, Y + kUpY, Y + kUpY + kArrowSize)) step = -1;
    if (In(y, Y + kDownY, Y + kDownY + kArrowSize)) step = 1;
    if (step == 0) return;
    StepListFirstRow(w, step);
    PlaySoundEffect(0, 0);
}

}  // namespace

void DrawWndItemComposite(int) {
    const WindowState& w = Wnd(CnltItemComposite);
    DrawCompositionFrame(w, g_pImageWndItemComposite);
    for (int k = 0; k < COMP_ROWS; ++k) {
        // A row put in with no amount is not shown (the OK button still sends it).
        const InvSlot* slot = FilledSlot(g_aiCompRowSlot[k]);
        if (slot == nullptr || g_aiCompRowCount[k] == 0) continue;
        const int y = w.m_iY + 25 + kRowPitch * k;
        DrawItemWithName(*slot, w.m_iX + 8, y, w.m_iX + 46, y);
        if (g_pTextRenderer != nullptr)
            g_pTextRenderer->DrawText(1, w.m_iX + 46, y + 13, 255, g_crTextLightGrey, g_crTextDarkGrey, "%4d",
                                      g_aiCompRowCount[k]);
    }
    Bind(g_iInterfaceTex);
}

void DrawWndSummonComposite(int) {
    const WindowState& w = Wnd(CnltSummonComposite);
    DrawCompositionFrame(w, g_pImageWndSummonComposite);
    for (int k = 0; k < COMP_ROWS; ++k) {
        const int row = g_aiCompRowSlot[k];
        if (row < 0 || row >= CARRIED_SUMMON_ROWS || !g_aSummonSlots[row].m_bPresent) continue;
        const SummonRow& s = g_aSummonSlots[row];
        const int y = w.m_iY + 25 + kRowPitch * k;
        DrawSummonIcon(s.m_byIcon, (float)(w.m_iX + 8), (float)y, 255);
        char name[sizeof s.m_szName + 8];
        const int n = (int)strnlen(s.m_szName, sizeof s.m_szName);
        if (s.m_byLevel != 0) {
            snprintf(name, sizeof name, "%.*s+%d", n, s.m_szName, (int)s.m_byLevel);
        } else {
            snprintf(name, sizeof name, "%.*s", n, s.m_szName);
        }
        DrawPlain(w.m_iX + 46, y, SummonNameColour(s.m_byColour), name);
    }
    Bind(g_iInterfaceTex);
}

void DrawWndCompItemReport(int) {
    DrawReport(CnltCompItemReport, g_pImageWndCompItemReport, g_szCompItemReport, g_iCompItemReportLines);
}

void DrawWndCompSummonReport(int) {
    DrawReport(CnltCompSummonReport, g_pImageWndCompSummonReport, g_szCompSummonReport, g_iCompSummonReportLines);
}

void ClickWndItemComposite() {
    ClickComposition(CnltItemComposite, g_aWindowState[CnltAskDragAmount].m_bOpen != 0, RequestItemComposite);
}

void ClickWndSummonComposite() { ClickComposition(CnltSummonComposite, false, RequestSummonComposite); }

void ClickWndCompItemReport() { ClickReport(CnltCompItemReport, &g_iCompItemReportLength, &g_iCompItemReportLines); }

void ClickWndCompSummonReport() {
    ClickReport(CnltCompSummonReport, &g_iCompSummonReportLength, &g_iCompSummonReportLines);
}
