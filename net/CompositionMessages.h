// The composition state that the composition messages open and the composition requests send:
// the inventory slot the composition is for and the five rows put in; and the two report texts
// the server sends back.
#pragma once
#include "platform/win32/Types.h"

#define COMP_ROWS 5
// The inventory slot of the item the composition is for; 0xFFFF none (also after leaving the
// world).
extern WORD g_wCompTarget;
// Per row the inventory slot (item composition) or carried summon row (summon composition) put
// in, -1 free; and the amount put in.
extern int g_aiCompRowSlot[COMP_ROWS];
extern int g_aiCompRowCount[COMP_ROWS];

// The report texts: the server's text followed by the table description of the item or summon,
// always terminated inside the buffer; the lines the text renderer counted (0 without a
// renderer) and the bytes kept.
#define COMP_REPORT_BYTES 2048
extern char g_szCompItemReport[COMP_REPORT_BYTES];
extern char g_szCompSummonReport[COMP_REPORT_BYTES];
extern int g_iCompItemReportLines;
extern int g_iCompSummonReportLines;
extern int g_iCompItemReportLength;
extern int g_iCompSummonReportLength;

// The window ids the composition messages open.
#define COMP_ITEM_WINDOW 28
#define COMP_SUMMON_WINDOW 29
#define COMP_ITEM_REPORT_WINDOW 30
#define COMP_SUMMON_REPORT_WINDOW 31
#define COMP_REPORT_ROWS 6

// What the composition messages ask of the interface, which implements it and installs it at
// start-up. Without a listener the state is still written; no window opens.
class CompositionListener {
public:
    virtual ~CompositionListener() = default;
    // A composition window (COMP_ITEM_WINDOW or COMP_SUMMON_WINDOW) shows its rows from the top
    // and opens, with the Item window beside it.
    virtual void CompositionOpened(int /*windowId*/) {}
    // A report window (COMP_ITEM_REPORT_WINDOW or COMP_SUMMON_REPORT_WINDOW) shows a new text of
    // lineCount lines from its first line, COMP_REPORT_ROWS at a time, and opens.
    virtual void CompositionReportArrived(int /*windowId*/, int /*lineCount*/) {}
};
// The listener, or null; set by the start-up (and by tests), read inside the frame lock.
void SetCompositionListener(CompositionListener* listener);
CompositionListener* GetCompositionListener();

int GameMsgItemCompositeOpen(const BYTE* data, DWORD len, DWORD* pPos);      // 340
int GameMsgSummonCompositeOpen(const BYTE* data, DWORD len, DWORD* pPos);    // 341
int GameMsgItemCompositeReport(const BYTE* data, DWORD len, DWORD* pPos);    // 342
int GameMsgSummonCompositeReport(const BYTE* data, DWORD len, DWORD* pPos);  // 343
