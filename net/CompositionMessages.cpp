// The composition messages: the server opens the item or summon composition for an inventory
// slot, and reports the outcome as a text followed by the description of the item or summon.
#include "net/CompositionMessages.h"

#include "common/Settings.h"
#include "engine/graphics/TextRenderer.h"
#include "net/ItemMessages.h"
#include "net/WireRead.h"
#include "world/DataTables.h"

WORD g_wCompTarget = 0xFFFF;
int g_aiCompRowSlot[COMP_ROWS] = {-1, -1, -1, -1, -1};
int g_aiCompRowCount[COMP_ROWS];
char g_szCompItemReport[COMP_REPORT_BYTES];
char g_szCompSummonReport[COMP_REPORT_BYTES];
int g_iCompItemReportLines;
int g_iCompSummonReportLines;
int g_iCompItemReportLength;
int g_iCompSummonReportLength;

static CompositionListener* s_pCompositionListener;
void SetCompositionListener(CompositionListener* listener) { s_pCompositionListener = listener; }
CompositionListener* GetCompositionListener() { return s_pCompositionListener; }

namespace {

// Open: u16 target inventory slot, u16 not read.
const DWORD kOpenBytes = 4;
// Report: u16 result, u16 item or summon number, u16 text length, u16 not read, the text (no
// terminator).
const DWORD kReportHeaderBytes = 8;
const DWORD kReportNumberOffset = 2;
const DWORD kReportLengthOffset = 4;
// A summon report with this result carries no summon description.
const WORD kNoSummonDescription = 0xFFFF;

using wire::Fits;
using wire::U16;

// Both opens: the target is taken as it comes (a window whose target is no inventory slot shows
// nothing in the target's place); the rows of the previous composition are let go, their
// amounts stay.
int CompositeOpen(const BYTE* data, DWORD len, DWORD* pPos, int window) {
    if (g_iGameState != STATE_PLAY) return 0;
    if (!Fits(len, *pPos, kOpenBytes)) return 0;
    g_wCompTarget = U16(data + *pPos);
    for (int& slot : g_aiCompRowSlot) slot = -1;
    CompositionListener* listener = GetCompositionListener();
    if (listener) listener->CompositionOpened(window);
    *pPos += kOpenBytes;
    return 1;
}

struct ReportTarget {
    char* m_pText;
    int* m_pLines;
    int* m_pLength;
    int m_iWindow;
};

// Both reports: the server's text, then the table description of the number when there is one,
// cut to the buffer; the length is what the buffer kept.
int CompositeReport(const BYTE* data, DWORD len, DWORD* pPos, bool summon) {
    if (g_iGameState != STATE_PLAY) return 0;
    if (!Fits(len, *pPos, kReportHeaderBytes)) return 0;
    const BYTE* p = data + *pPos;
    const WORD result = U16(p);
    const WORD number = U16(p + kReportNumberOffset);
    const DWORD textBytes = U16(p + kReportLengthOffset);
    if (textBytes > COMP_REPORT_BYTES) return 0;
    if (!Fits(len, *pPos, kReportHeaderBytes + (unsigned long long)textBytes)) return 0;

    const ReportTarget target =
        summon ? ReportTarget{g_szCompSummonReport, &g_iCompSummonReportLines, &g_iCompSummonReportLength,
                              COMP_SUMMON_REPORT_WINDOW}
               : ReportTarget{g_szCompItemReport, &g_iCompItemReportLines, &g_iCompItemReportLength,
                              COMP_ITEM_REPORT_WINDOW};
    const char* desc = nullptr;
    size_t descBytes = 0;
    if (summon && result != kNoSummonDescription && number < SUMMON_ROWS) {
        desc = g_aszSummonDesc[number];
        descBytes = SUMMON_DESC_BYTES;
    } else if (!summon) {
        desc = LookUpItem(number).m_pDesc;
        descBytes = ITEM_DESC_BYTES;
    }
    size_t at = 0;
    target.m_pText[0] = '\0';
    const char* text = reinterpret_cast<const char*>(p + kReportHeaderBytes);
    size_t kept = AppendBounded(target.m_pText, COMP_REPORT_BYTES, &at, text, textBytes);
    if (desc) kept += AppendBounded(target.m_pText, COMP_REPORT_BYTES, &at, desc, descBytes);
    *target.m_pLength = (int)kept;
    *target.m_pLines = g_pTextRenderer ? g_pTextRenderer->Format(target.m_pText) : 0;

    CompositionListener* listener = GetCompositionListener();
    if (listener) listener->CompositionReportArrived(target.m_iWindow, *target.m_pLines);
    *pPos += kReportHeaderBytes + textBytes;
    return 1;
}

}  // namespace

int GameMsgItemCompositeOpen(const BYTE* data, DWORD len, DWORD* pPos) {
    return CompositeOpen(data, len, pPos, COMP_ITEM_WINDOW);
}
int GameMsgSummonCompositeOpen(const BYTE* data, DWORD len, DWORD* pPos) {
    return CompositeOpen(data, len, pPos, COMP_SUMMON_WINDOW);
}
int GameMsgItemCompositeReport(const BYTE* data, DWORD len, DWORD* pPos) {
    return CompositeReport(data, len, pPos, false);
}
int GameMsgSummonCompositeReport(const BYTE* data, DWORD len, DWORD* pPos) {
    return CompositeReport(data, len, pPos, true);
}
