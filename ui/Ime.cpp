// The input method in full screen: the composition string with its attributes, the result string
// taken into the active edit box, the candidate lists and the page of candidates the chat line shows.
#include "ui/Ime.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "common/AppWindow.h"
#include "common/Settings.h"
#include "engine/graphics/D3DWrapper.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Files.h"
#include "platform/win32/Imm.h"
#include "platform/win32/Registry.h"
#include "platform/win32/Window.h"
#include "ui/EditBox.h"

char g_szCompStr[IME_TEXT_SIZE];
BYTE g_abCompAttr[IME_TEXT_SIZE];
int g_iCompLen;
char g_szResultStr[IME_TEXT_SIZE];
char g_szCandPage[IME_CAND_PAGE_SIZE];
HGLOBAL g_ahCandList[IME_CAND_LISTS];
DWORD g_dwImeFlags;
DWORD g_dwImeProperty;
HKL g_hKeyboardLayout;
DWORD g_bImeResultTaken;

// The layout text of the window procedure's calls.
static char s_szLayoutText[32];

// Reads one string of the input context into out (size bytes): at most size - 1 bytes, cut back to
// whole characters so no lone lead byte is left at the end, terminated. Returns its length.
static int ReadImeString(HIMC himc, DWORD index, char* out, int size) {
    memset(out, 0, (size_t)size);
    LONG n = ImmGetCompositionStringA(himc, index, out, (DWORD)(size - 1));
    if (n <= 0) {
        memset(out, 0, (size_t)size);
        return 0;
    }
    if (n > size - 1) n = size - 1;
    out[n] = '\0';
    // A cut string must not end inside a double-byte character.
    if (IsInsideDbcsPair(out, out + n) == 1) {
        --n;
        out[n] = '\0';
    }
    return (int)n;
}

void InitIme(HWND hwnd) {
    g_dwImeFlags = 0;
    for (int i = 0; i < IME_CAND_LISTS; ++i) {
        if (g_ahCandList[i] != NULL) GlobalFree(g_ahCandList[i]);
        g_ahCandList[i] = NULL;
    }
    g_hKeyboardLayout = GetKeyboardLayout(0);
    g_dwImeProperty = ImmGetProperty(g_hKeyboardLayout, IGP_PROPERTY);
    SetCompositionWindowPos(hwnd);
}

void SetCompositionWindowPos(HWND hwnd) {
    HIMC himc = ImmGetContext(hwnd);
    if (himc == NULL) return;
    // Off the screen: the client draws the composition itself.
    COMPOSITIONFORM form;
    memset(&form, 0, sizeof form);
    form.dwStyle = CFS_POINT | CFS_FORCE_POSITION;
    form.ptCurrentPos.x = g_rcClient.right + 50;
    form.ptCurrentPos.y = g_iScreenHeight + 50;
    ImmSetCompositionWindow(himc, &form);
    ImmReleaseContext(hwnd, himc);
}

void UpdateCompositionWindow(HWND hwnd) {
    if ((g_dwImeProperty & IME_PROP_SPECIAL_UI) != 0) return;
    SetCompositionWindowPos(hwnd);
}

void ResetCompositionPos(HWND hwnd) {
    UpdateCompositionWindow(hwnd);
    g_iCompLen = 0;
}

int IsCompositionEmpty(HWND hwnd) {
    HIMC himc = ImmGetContext(hwnd);
    if (himc == NULL) return 1;
    LONG cursor = ImmGetCompositionStringA(himc, GCS_CURSORPOS, NULL, 0);
    ImmReleaseContext(hwnd, himc);
    return cursor <= 0 ? 1 : 0;
}

int IsImeComposing(HWND hwnd) {
    if ((g_dwImeFlags & IME_FLAG_CANDIDATES) != 0) return 1;
    if ((g_dwImeFlags & IME_FLAG_COMPOSING) != 0 && IsCompositionEmpty(hwnd) == 0) return 1;
    return 0;
}

int IsImeComposing() { return IsImeComposing(g_hMainWnd); }

int IsInsideDbcsPair(const char* start, const char* position) {
    // Lead bytes can also be trail bytes, so only the run of them just before position tells:
    // an odd run means position completes the pair its last byte opened.
    int count = 0;
    for (const char* p = position; p > start; --p) {
        if (!IsDBCSLeadByte((BYTE)p[-1])) break;
        ++count;
    }
    return count % 2;
}

// Puts text into the active edit box, if there is one.
static void InsertIntoActiveBox(const char* text) {
    if (g_iActiveEditBox < 0 || g_iActiveEditBox >= EDITBOX_COUNT || g_apEditBox[g_iActiveEditBox] == NULL) return;
    g_apEditBox[g_iActiveEditBox]->InsertText(text);
}

// Trail bytes of the double-byte code pages are never below this.
#define DBCS_TRAIL_MIN 0x40

void OnChar(HWND hwnd, WPARAM character) {
    BYTE byte = (BYTE)character;
    if (!IsDBCSLeadByte(byte)) {
        // Backspace, Tab, Return and Esc are keys, not text; no other control byte is text
        // either (a line with one would go to the server as it stands).
        if (byte < 0x20 || byte == 0x7F) return;
        char text[2] = {(char)byte, '\0'};
        InsertIntoActiveBox(text);
        return;
    }
    // The trail byte is the next character of this window, if it has come.
    MSG msg;
    int found = 0;
    for (int i = 0; i < 10; ++i) {
        if (PeekMessageA(&msg, hwnd, WM_CHAR, WM_CHAR, PM_REMOVE)) {
            found = 1;
            break;
        }
    }
    if (!found) return;
    BYTE trail = (BYTE)msg.wParam;
    if (trail < DBCS_TRAIL_MIN) {
        // No character has such a trail byte: the lead byte is dropped and the byte stands alone.
        OnChar(hwnd, trail);
        return;
    }
    char text[3] = {(char)byte, (char)trail, '\0'};
    InsertIntoActiveBox(text);
}

int GetKeyboardLayoutText(char* buffer) {
    if (buffer == NULL) return 0;
    memset(buffer, 0, 32);
    char name[KL_NAMELENGTH];
    memset(name, 0, sizeof name);
    if (!GetKeyboardLayoutNameA(name)) return 0;
    char key[128];
    snprintf(key, sizeof key, "System\\CurrentControlSet\\Control\\Keyboard Layouts\\%s", name);
    HKEY hkey = NULL;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &hkey) != ERROR_SUCCESS) return 0;
    DWORD type = 0;
    DWORD size = 31;
    if (RegQueryValueExA(hkey, "Layout Text", NULL, &type, (LPBYTE)buffer, &size) != ERROR_SUCCESS || type != REG_SZ) {
        memset(buffer, 0, 32);
    }
    buffer[31] = '\0';
    RegCloseKey(hkey);
    return 0;
}

void GetKeyboardLayoutText() { GetKeyboardLayoutText(s_szLayoutText); }

void FreeCandidateLists() {
    for (int i = 0; i < IME_CAND_LISTS; ++i) {
        if (g_ahCandList[i] != NULL) GlobalFree(g_ahCandList[i]);
        g_ahCandList[i] = NULL;
    }
    g_iCompLen = 0;
    g_dwImeFlags = 0;
}

void OnInputLangChange(HWND hwnd) {
    if (ImmIsIME(g_hKeyboardLayout) && (g_dwImeProperty & IME_PROP_SPECIAL_UI) == 0 &&
        (g_dwImeProperty & IME_PROP_AT_CARET) != 0) {
        FreeCandidateLists();
    }
    g_hKeyboardLayout = GetKeyboardLayout(0);
    g_dwImeProperty = ImmGetProperty(g_hKeyboardLayout, IGP_PROPERTY);
    HIMC himc = ImmGetContext(hwnd);
    if (himc == NULL) return;
    for (DWORD i = 0; i < 4; ++i) {
        CANDIDATEFORM form;
        memset(&form, 0, sizeof form);
        if ((g_dwImeProperty & IME_PROP_AT_CARET) != 0) {
            form.dwIndex = i;
            form.dwStyle = CFS_CANDIDATEPOS;
            form.ptCurrentPos.x = g_iDisplayWidth + 50;
            form.ptCurrentPos.y = g_iDisplayHeight + 50;
            ImmSetCandidateWindow(himc, &form);
        } else if (ImmGetCandidateWindow(himc, i, &form) && form.dwStyle != CFS_DEFAULT) {
            form.dwIndex = i;
            form.dwStyle = CFS_DEFAULT;
            ImmSetCandidateWindow(himc, &form);
        }
    }
    DWORD conversion = 0;
    DWORD sentence = 0;
    if (ImmGetConversionStatus(himc, &conversion, &sentence)) {
        ImmSetConversionStatus(himc, conversion, sentence & ~(DWORD)IME_SMODE_PHRASEPREDICT);
    }
    ImmReleaseContext(hwnd, himc);
}

void OnInputLangChange() { OnInputLangChange(g_hMainWnd); }

void OnImeStartComposition(HWND hwnd) {
    (void)hwnd;
    g_dwImeFlags |= IME_FLAG_COMPOSING;
    g_iCompLen = 0;
}

void OnImeEndComposition(HWND hwnd) {
    (void)hwnd;
    memset(g_szCompStr, 0, sizeof g_szCompStr);
    memset(g_abCompAttr, 0, sizeof g_abCompAttr);
    memset(g_szResultStr, 0, sizeof g_szResultStr);
    g_dwImeFlags &= ~IME_FLAG_COMPOSING;
    g_iCompLen = 0;
}

void ReadResultString(HWND hwnd) {
    HIMC himc = ImmGetContext(hwnd);
    if (himc == NULL) return;
    ReadImeString(himc, GCS_RESULTSTR, g_szResultStr, IME_TEXT_SIZE);
    ResetCompositionPos(hwnd);
    if (g_bTextInputOn > 0 && g_szResultStr[0] != '\0') InsertIntoActiveBox(g_szResultStr);
    ImmReleaseContext(hwnd, himc);
}

void ReadCompositionString(HWND hwnd, LPARAM lParam) {
    HIMC himc = ImmGetContext(hwnd);
    if (himc == NULL) return;
    int length = ReadImeString(himc, GCS_COMPSTR, g_szCompStr, IME_TEXT_SIZE);
    memset(g_abCompAttr, 0, sizeof g_abCompAttr);
    if ((lParam & GCS_COMPATTR) != 0) {
        LONG n = ImmGetCompositionStringA(himc, GCS_COMPATTR, g_abCompAttr, IME_TEXT_SIZE - 1);
        if (n < 0) n = 0;
        // One attribute per composition byte: none beyond the string that was kept.
        if (n > length) n = length;
        memset(g_abCompAttr + n, 0, sizeof g_abCompAttr - (size_t)n);
    }
    g_iCompLen = length;
    ImmReleaseContext(hwnd, himc);
}

void OnImeComposition(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    (void)wParam;
    if ((lParam & GCS_RESULTSTR) != 0) {
        ReadResultString(hwnd);
        g_bImeResultTaken = 1;
        return;
    }
    if ((lParam & GCS_COMPSTR) != 0) {
        ReadCompositionString(hwnd, lParam);
        g_bImeResultTaken = 0;
    }
}

// Reads candidate list index into its block (already sized) and formats its page.
static int ReadCandidateList(HIMC himc, int index, DWORD size) {
    void* block = GlobalLock(g_ahCandList[index]);
    if (block == NULL) {
        GlobalFree(g_ahCandList[index]);
        g_ahCandList[index] = NULL;
        return 0;
    }
    memset(block, 0, size);
    ImmGetCandidateListA(himc, (DWORD)index, (CANDIDATELIST*)block, size);
    FormatCandidatePage(block, size);
    GlobalUnlock(g_ahCandList[index]);
    return 1;
}

void OnImeOpenCandidate(HWND hwnd, LPARAM bits) {
    HIMC himc = ImmGetContext(hwnd);
    if (himc == NULL) return;
    for (int i = 0; i < IME_CAND_LISTS; ++i) {
        if (((DWORD)bits & (1u << i)) == 0) continue;
        DWORD size = ImmGetCandidateListA(himc, (DWORD)i, NULL, 0);
        if (size == 0) {
            ImmReleaseContext(hwnd, himc);
            return;
        }
        // A list opened again replaces its old copy instead of losing it.
        if (g_ahCandList[i] != NULL) GlobalFree(g_ahCandList[i]);
        g_ahCandList[i] = GlobalAlloc(GHND, size);
        if (g_ahCandList[i] == NULL) {
            ImmReleaseContext(hwnd, himc);
            return;
        }
        if (!ReadCandidateList(himc, i, size)) {
            ImmReleaseContext(hwnd, himc);
            return;
        }
    }
    g_dwImeFlags |= IME_FLAG_CANDIDATES;
    ImmReleaseContext(hwnd, himc);
}

void OnImeChangeCandidate(HWND hwnd, LPARAM bits) {
    if (g_bImeResultTaken == 1) {
        memset(g_szCompStr, 0, sizeof g_szCompStr);
        memset(g_abCompAttr, 0, sizeof g_abCompAttr);
        g_dwImeFlags &= ~IME_FLAG_CANDIDATES;
        return;
    }
    int index = -1;
    for (int i = 0; i < IME_CAND_LISTS; ++i) {
        if (((DWORD)bits & (1u << i)) != 0) {
            index = i;
            break;
        }
    }
    if (index < 0) return;
    HIMC himc = ImmGetContext(hwnd);
    if (himc == NULL) return;
    DWORD size = ImmGetCandidateListA(himc, (DWORD)index, NULL, 0);
    if (size != 0) {
        HGLOBAL block = g_ahCandList[index] != NULL ? GlobalReAlloc(g_ahCandList[index], size, GMEM_MOVEABLE | GMEM_ZEROINIT)
                                                    : GlobalAlloc(GHND, size);
        if (block != NULL) {
            g_ahCandList[index] = block;
            ReadCandidateList(himc, index, size);
        }
    }
    ImmReleaseContext(hwnd, himc);
}

void OnImeCloseCandidate(HWND hwnd, LPARAM bits) {
    (void)hwnd;
    for (int i = 0; i < IME_CAND_LISTS; ++i) {
        if (((DWORD)bits & (1u << i)) == 0) continue;
        if (g_ahCandList[i] != NULL) GlobalFree(g_ahCandList[i]);
        g_ahCandList[i] = NULL;
    }
    g_dwImeFlags &= ~IME_FLAG_CANDIDATES;
}

void OnImeSetOpenStatus(HWND hwnd) {
    HIMC himc = ImmGetContext(hwnd);
    if (himc == NULL) return;
    if (ImmGetOpenStatus(himc) == 0) {
        FreeCandidateLists();
        UpdateCompositionWindow(hwnd);
    }
    ImmReleaseContext(hwnd, himc);
}

int OnImeNotify(HWND hwnd, WPARAM command, LPARAM lParam) {
    switch (command) {
    case IMN_CHANGECANDIDATE:
        OnImeChangeCandidate(hwnd, lParam);
        return 1;
    case IMN_CLOSECANDIDATE:
        OnImeCloseCandidate(hwnd, lParam);
        return 1;
    case IMN_OPENCANDIDATE:
        OnImeOpenCandidate(hwnd, lParam);
        return 1;
    case IMN_SETOPENSTATUS:
        OnImeSetOpenStatus(hwnd);
        return 1;
    default:
        return 0;
    }
}

void OnImeStartComposition(WPARAM wParam, LPARAM lParam) {
    (void)wParam;
    (void)lParam;
    OnImeStartComposition(g_hMainWnd);
}

void OnImeEndComposition(WPARAM wParam, LPARAM lParam) {
    (void)wParam;
    (void)lParam;
    OnImeEndComposition(g_hMainWnd);
}

void OnImeComposition(WPARAM wParam, LPARAM lParam) { OnImeComposition(g_hMainWnd, wParam, lParam); }

int OnImeNotify(WPARAM wParam, LPARAM lParam) { return OnImeNotify(g_hMainWnd, wParam, lParam); }

void FormatCandidatePage(const void* list, DWORD size) {
    memset(g_szCandPage, 0, sizeof g_szCandPage);
    const size_t header = offsetof(CANDIDATELIST, dwOffset);
    if (list == NULL || size < header) return;
    const BYTE* block = (const BYTE*)list;
    const CANDIDATELIST* cand = (const CANDIDATELIST*)list;
    // Every offset and string must lie inside the block the list was copied into.
    size_t limit = size;
    if (cand->dwSize >= header && cand->dwSize < limit) limit = cand->dwSize;
    size_t count = cand->dwCount;
    if (count > (limit - header) / sizeof(DWORD)) count = (limit - header) / sizeof(DWORD);
    const size_t stringsStart = header + count * sizeof(DWORD);
    size_t pageSize = cand->dwPageSize != 0 ? cand->dwPageSize : 5;
    size_t start = cand->dwPageStart;
    if (start >= count) return;
    size_t end = count - start < pageSize ? count : start + pageSize;
    size_t used = 0;
    for (size_t i = start; i < end; ++i) {
        // Digit keys 1 .. 9, then 0: the numbers go round.
        int number = (int)((i - start + 1) % 10);
        DWORD offset = 0;
        memcpy(&offset, block + header + i * sizeof(DWORD), sizeof offset);
        if (offset < stringsStart || offset >= limit) continue;
        const char* text = (const char*)block + offset;
        if (memchr(text, '\0', limit - offset) == NULL) continue;
        size_t room = sizeof g_szCandPage - used;
        int n = snprintf(g_szCandPage + used, room, number == 1 ? "%d %s" : "  %d %s", number, text);
        if (n < 0 || (size_t)n >= room) {
            // An entry that does not fit whole is left out, and the page ends there.
            g_szCandPage[used] = '\0';
            break;
        }
        used += (size_t)n;
    }
}

