// The input method in full screen: the composition string with its attributes, the result string,
// the open candidate lists and the page of candidates the chat line shows.
#pragma once
#include "platform/win32/Types.h"

// Sizes of the composition, attribute and result buffers; the texts hold at most one byte less.
#define IME_TEXT_SIZE 64
// Room of the candidate page text, terminator included.
#define IME_CAND_PAGE_SIZE 1032
// One candidate-list handle per list index.
#define IME_CAND_LISTS 32

// Bits of g_dwImeFlags.
#define IME_FLAG_COMPOSING 0x1u
#define IME_FLAG_CANDIDATES 0x2u

extern char g_szCompStr[IME_TEXT_SIZE];
// One attribute per composition byte (0 input, 1 target converted, 2 converted, 3 target not
// converted), zero-terminated like the string.
extern BYTE g_abCompAttr[IME_TEXT_SIZE];
extern int g_iCompLen;
extern char g_szResultStr[IME_TEXT_SIZE];
extern char g_szCandPage[IME_CAND_PAGE_SIZE];
extern HGLOBAL g_ahCandList[IME_CAND_LISTS];
// Bit 0 composing, bit 1 a candidate list is open.
extern DWORD g_dwImeFlags;
// The input method's property bits (IME_PROP_AT_CARET, IME_PROP_SPECIAL_UI).
extern DWORD g_dwImeProperty;
extern HKL g_hKeyboardLayout;
// 1 after a result string was taken, 0 after a new composition string.
extern DWORD g_bImeResultTaken;

// Called on WM_CREATE in full screen: clears the flags and the candidate lists, reads the layout
// and its property and pushes the system's composition window off the screen.
void InitIme(HWND hwnd);
void SetCompositionWindowPos(HWND hwnd);
void UpdateCompositionWindow(HWND hwnd);
void ResetCompositionPos(HWND hwnd);
// 1 when the window has no input context or its composition cursor is at 0.
int IsCompositionEmpty(HWND hwnd);
// 1 while a candidate list is open, or while composing with the composition cursor away from 0;
// the window procedure then keeps key messages from the key handlers.
int IsImeComposing(HWND hwnd);
int IsImeComposing();
// WM_CHAR: a character typed into the active edit box; the two bytes of a double-byte character
// arrive as two WM_CHAR messages and are joined here.
void OnChar(HWND hwnd, WPARAM character);
// 1 when position is the trail byte of a double-byte character that starts at or after start.
int IsInsideDbcsPair(const char* start, const char* position);

// Copies the current keyboard layout's text into buffer (32 bytes, always terminated); returns 0.
int GetKeyboardLayoutText(char* buffer);
void GetKeyboardLayoutText();
// WM_INPUTLANGCHANGE: frees the candidate lists of an input method that drew at the caret, reads
// the new layout, places or restores the candidate windows and drops phrase prediction.
void OnInputLangChange(HWND hwnd);
void OnInputLangChange();

void OnImeStartComposition(HWND hwnd);
void OnImeEndComposition(HWND hwnd);
void OnImeComposition(HWND hwnd, WPARAM wParam, LPARAM lParam);
// Returns 1 when it handled the command (change, close, open candidate, set open status), else 0.
int OnImeNotify(HWND hwnd, WPARAM command, LPARAM lParam);
// The window procedure's calls; the window is the main window.
void OnImeStartComposition(WPARAM wParam, LPARAM lParam);
void OnImeEndComposition(WPARAM wParam, LPARAM lParam);
void OnImeComposition(WPARAM wParam, LPARAM lParam);
int OnImeNotify(WPARAM wParam, LPARAM lParam);

void ReadResultString(HWND hwnd);
void ReadCompositionString(HWND hwnd, LPARAM lParam);
void OnImeOpenCandidate(HWND hwnd, LPARAM bits);
void OnImeChangeCandidate(HWND hwnd, LPARAM bits);
void OnImeCloseCandidate(HWND hwnd, LPARAM bits);
void OnImeSetOpenStatus(HWND hwnd);
// Frees all 32 candidate lists; the composition length and the flags become 0.
void FreeCandidateLists();
// Formats the visible page of a candidate list (a copy of the system's CANDIDATELIST of size
// bytes) into g_szCandPage; entries that do not lie whole inside the block, or that would not fit
// the page text, are left out.
void FormatCandidatePage(const void* list, DWORD size);

