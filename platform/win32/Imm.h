// The input method (IMM) over SDL's text editing and text input: one input context for the
// program's windows with its composition, result, attributes, cursor, open and conversion status,
// candidate lists and the composition and candidate window positions. Strings are in the code page.
#pragma once
#include "platform/win32/Types.h"

// ImmGetCompositionStringA indexes.
#define GCS_COMPSTR 0x0008
#define GCS_COMPATTR 0x0010
#define GCS_CURSORPOS 0x0080
#define GCS_RESULTSTR 0x0800
// Composition attributes, one byte per composition byte.
#define ATTR_INPUT 0x00
#define ATTR_TARGET_CONVERTED 0x01
#define ATTR_CONVERTED 0x02
#define ATTR_TARGET_NOTCONVERTED 0x03
// Failure results of ImmGetCompositionStringA.
#define IMM_ERROR_NODATA (-1)
#define IMM_ERROR_GENERAL (-2)

// ImmGetProperty.
#define IGP_PROPERTY 0x00000004
#define IME_PROP_AT_CARET 0x00010000
#define IME_PROP_SPECIAL_UI 0x00020000
#define IME_PROP_UNICODE 0x00080000

// Composition and candidate window styles.
#define CFS_DEFAULT 0x0000
#define CFS_RECT 0x0001
#define CFS_POINT 0x0002
#define CFS_FORCE_POSITION 0x0020
#define CFS_CANDIDATEPOS 0x0040
#define CFS_EXCLUDE 0x0080

// WM_IME_NOTIFY commands.
#define IMN_CLOSESTATUSWINDOW 0x0001
#define IMN_OPENSTATUSWINDOW 0x0002
#define IMN_CHANGECANDIDATE 0x0003
#define IMN_CLOSECANDIDATE 0x0004
#define IMN_OPENCANDIDATE 0x0005
#define IMN_SETCONVERSIONMODE 0x0006
#define IMN_SETSENTENCEMODE 0x0007
#define IMN_SETOPENSTATUS 0x0008

// WM_IME_SETCONTEXT display bits.
#define ISC_SHOWUICANDIDATEWINDOW 0x00000001
#define ISC_SHOWUICOMPOSITIONWINDOW 0x80000000

// Conversion and sentence modes.
#define IME_CMODE_ALPHANUMERIC 0x0000
#define IME_CMODE_NATIVE 0x0001
#define IME_CMODE_FULLSHAPE 0x0008
#define IME_SMODE_NONE 0x0000
#define IME_SMODE_PHRASEPREDICT 0x0008

// Length of a keyboard layout name with its terminator.
#define KL_NAMELENGTH 9

struct COMPOSITIONFORM {
    DWORD dwStyle;
    POINT ptCurrentPos;
    RECT rcArea;
};

struct CANDIDATEFORM {
    DWORD dwIndex;
    DWORD dwStyle;
    POINT ptCurrentPos;
    RECT rcArea;
};

// A candidate list as the input method hands it over: the header, dwCount offsets from the start
// of the block, then the zero-terminated strings; dwSize is the whole block.
struct CANDIDATELIST {
    DWORD dwSize;
    DWORD dwStyle;
    DWORD dwCount;
    DWORD dwSelection;
    DWORD dwPageStart;
    DWORD dwPageSize;
    DWORD dwOffset[1];
};
#define IME_CAND_READ 0x0001

// The keyboard layout of the thread (there is one), and its name as 8 hexadecimal digits.
HKL GetKeyboardLayout(DWORD threadId);
BOOL GetKeyboardLayoutNameA(LPSTR name);

// The window's input context, 0 for a window we do not know.
HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC context);
DWORD ImmGetProperty(HKL layout, DWORD index);
// 1 when the layout is an input method (text editing is available).
BOOL ImmIsIME(HKL layout);
// The real key behind the last VK_PROCESSKEY key-down; VK_PROCESSKEY when there is none.
UINT ImmGetVirtualKey(HWND hwnd);
BOOL ImmSetCompositionWindow(HIMC context, COMPOSITIONFORM* form);
BOOL ImmGetCompositionWindow(HIMC context, COMPOSITIONFORM* form);
// With a null buffer or a size of 0: the bytes the item needs (GCS_CURSORPOS: the cursor's byte
// position). Otherwise copies at most bufferSize bytes, without a terminator, and returns how many.
LONG ImmGetCompositionStringA(HIMC context, DWORD index, LPVOID buffer, DWORD bufferSize);
// With a null buffer or a size of 0: the bytes list index needs, 0 when there is no such list.
// Otherwise copies the list when it fits and returns its size, else 0.
DWORD ImmGetCandidateListA(HIMC context, DWORD index, CANDIDATELIST* list, DWORD bufferSize);
BOOL ImmGetCandidateWindow(HIMC context, DWORD index, CANDIDATEFORM* form);
BOOL ImmSetCandidateWindow(HIMC context, CANDIDATEFORM* form);
BOOL ImmGetOpenStatus(HIMC context);
BOOL ImmSetOpenStatus(HIMC context, BOOL open);
BOOL ImmGetConversionStatus(HIMC context, LPDWORD conversion, LPDWORD sentence);
BOOL ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence);

// ---- seams for tests: the input method's events as SDL reports them, through the same
// translation into WM_IME_ messages, key messages and WM_CHAR ----

// An editing update: the composition (UTF-8), its cursor and selected run in characters.
void InjectImeEditingForTesting(HWND hwnd, const char* utf8, int start, int length);
// Committed text (UTF-8) as SDL's text input reports it.
void InjectImeCommitForTesting(HWND hwnd, const char* utf8);
// Opens candidate list 0 with count entries (code page) and notifies the window; count 0 closes it.
void SetImeCandidatesForTesting(HWND hwnd, const char* const* entries, int count, int pageStart, int pageSize,
                                int selection);
// The same events through SDL's own queue, so the running pump turns them into messages.
void PushImeEditingEventForTesting(HWND hwnd, const char* utf8, int start, int length);
void PushTextInputEventForTesting(HWND hwnd, const char* utf8);
// A key press and release through SDL's queue (keyName an SDL key name), with the text the key
// types (UTF-8, may be null) between them, as SDL reports typing.
void PushKeyTypingForTesting(HWND hwnd, const char* keyName, const char* utf8);
// Back to a fresh context: nothing composed, no lists, open, positions at 0.
void ResetImeForTesting();
