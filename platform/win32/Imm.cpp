// The input method over SDL's text editing and text input. SDL's editing updates become the
// composition of one input context and WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION and
// WM_IME_ENDCOMPOSITION; committed text becomes the result string, and WM_CHAR bytes where the
// window leaves the input method to the system (in a window, or with a special interface).
#include "platform/win32/Imm.h"

#include <SDL.h>

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/CodePage.h"
#include "platform/win32/ImmInternal.h"
#include "platform/win32/Threads.h"
#include "platform/win32/WindowInternal.h"

using namespace window_internal;

namespace {

// The longest composition and result the context keeps, in code-page bytes (whole characters).
constexpr size_t kMaxText = 255;
// The most candidates a list may hold, and the longest candidate kept.
constexpr size_t kMaxCandidates = 256;
constexpr size_t kMaxCandidateBytes = 63;

// What the window procedure reads through ImmGetCompositionStringA while it handles one message.
struct CompositionView {
    std::string comp;
    std::string attr;
    int cursor = 0;
    std::string result;
};

// A view that becomes current once the message posted with it has been taken from the queue.
struct PendingView {
    uint64_t serial = 0;
    CompositionView view;
};

struct InputContext {
    // The state as SDL has reported it so far.
    CompositionView latest;
    bool composing = false;
    // A composition has just ended: text that follows at once is its commit.
    bool justEnded = false;
    // What the window sees, and what it will see as it takes the messages posted.
    CompositionView view;
    std::deque<PendingView> pending;
    bool open = true;
    DWORD conversion = IME_CMODE_NATIVE;
    DWORD sentence = IME_SMODE_PHRASEPREDICT;
    COMPOSITIONFORM compositionForm{};
    CANDIDATEFORM candidateForms[4]{};
    // Candidates: SDL reports none; tests may open one list.
    std::vector<std::string> candidates;
    DWORD candidatePageStart = 0;
    DWORD candidatePageSize = 0;
    DWORD candidateSelection = 0;
    // Keys pressed while the input method had them, by scan code, and the last such key.
    std::bitset<SDL_NUM_SCANCODES> processedKeys;
    UINT lastProcessedVk = VK_PROCESSKEY;
};

std::mutex& ContextLock() {
    static std::mutex lock;
    return lock;
}

InputContext& Context() {
    static InputContext context;
    return context;
}

HIMC ContextHandle() { return reinterpret_cast<HIMC>(&Context()); }

bool IsOurContext(HIMC context) { return context != nullptr && context == ContextHandle(); }

// The serial of the message this thread took last; the window procedure handles it now.
uint64_t LastTakenSerial() {
    std::lock_guard<std::mutex> lock(StateLock());
    std::shared_ptr<ThreadQueue> queue = QueueForThread(GetCurrentThreadId());
    return queue ? queue->lastTaken.serial : 0;
}

// ContextLock held: brings the view up to the last message taken.
void SyncView(InputContext& c, uint64_t takenSerial) {
    while (!c.pending.empty() && (c.pending.front().serial == 0 || c.pending.front().serial <= takenSerial)) {
        c.view = std::move(c.pending.front().view);
        c.pending.pop_front();
    }
}

// The bytes of the first count characters of a UTF-8 text.
size_t Utf8PrefixBytes(const char* utf8, int count) {
    size_t i = 0;
    int chars = 0;
    while (utf8[i] && chars < count) {
        ++i;
        while ((static_cast<BYTE>(utf8[i]) & 0xC0) == 0x80) ++i;
        ++chars;
    }
    return i;
}

// Whole code-page characters of text, at most limit bytes.
std::string CutWhole(const std::string& text, size_t limit) {
    size_t n = 0;
    while (n < text.size() && text[n] != '\0') {
        size_t size = (IsDBCSLeadByte(static_cast<BYTE>(text[n])) && n + 1 < text.size() && text[n + 1] != '\0') ? 2 : 1;
        if (n + size > limit) break;
        n += size;
    }
    return text.substr(0, n);
}

std::string ToCodePage(const char* utf8, size_t bytes) { return CutWhole(Utf8ToCodePage(utf8, bytes), kMaxText); }

// The character code WM_IME_COMPOSITION carries: the first character, a double-byte one as
// lead byte in the high half.
WPARAM FirstCharacter(const std::string& text) {
    if (text.empty()) return 0;
    BYTE lead = static_cast<BYTE>(text[0]);
    if (IsDBCSLeadByte(lead) && text.size() > 1) return (static_cast<WPARAM>(lead) << 8) | static_cast<BYTE>(text[1]);
    return lead;
}

// Whether the window takes the input method's messages itself (full screen) or leaves the
// composition to the system, which then types the result as characters.
bool WindowTypesResult(HWND hwnd) {
    bool fullScreen = false;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        WindowObject* w = LookUpWindow(hwnd);
        if (!w) return false;
        fullScreen = w->fullScreen;
    }
    return !fullScreen || (ImmGetProperty(GetKeyboardLayout(0), IGP_PROPERTY) & IME_PROP_SPECIAL_UI) != 0;
}

// One message to post with the view it shows.
struct Outgoing {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    CompositionView view;
    std::string chars;  // WM_CHAR bytes to post after the message
};

// Posts the messages in order; each composition message's view becomes the window's view when
// the window takes that message.
void PostAll(HWND hwnd, std::vector<Outgoing>& out) {
    for (Outgoing& each : out) {
        uint64_t serial = PostInput(hwnd, each.message, each.wParam, each.lParam);
        {
            std::lock_guard<std::mutex> lock(ContextLock());
            Context().pending.push_back(PendingView{serial, std::move(each.view)});
        }
        if (!each.chars.empty()) DeliverText(hwnd, each.chars.c_str(), false);
    }
}

constexpr LPARAM kCompositionChange = GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS;

// The language behind the code page, for the keyboard layout's identity.
WORD LayoutLanguage() {
    const char* name = CodePageName();
    struct Row {
        const char* codePage;
        WORD language;
    };
    static const Row kRows[] = {{"CP949", 0x0412}, {"EUC-KR", 0x0412}, {"UHC", 0x0412},
                                {"CP932", 0x0411}, {"SHIFT_JIS", 0x0411}, {"SJIS", 0x0411},
                                {"CP936", 0x0804}, {"GBK", 0x0804}, {"GB2312", 0x0804},
                                {"CP950", 0x0404}, {"BIG5", 0x0404}};
    for (const Row& row : kRows) {
        if (name && SDL_strcasecmp(name, row.codePage) == 0) return row.language;
    }
    return 0x0412;
}

bool IsModifierKey(BYTE vk) { return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU; }

}  // namespace

// ---- the calls ----

HKL GetKeyboardLayout(DWORD) {
    WORD language = LayoutLanguage();
    return reinterpret_cast<HKL>(static_cast<ULONG_PTR>((static_cast<DWORD>(language) << 16) | language));
}

BOOL GetKeyboardLayoutNameA(LPSTR name) {
    if (!name) return FALSE;
    std::snprintf(name, KL_NAMELENGTH, "%08X", static_cast<unsigned>(LayoutLanguage()));
    return TRUE;
}

HIMC ImmGetContext(HWND hwnd) {
    if (!hwnd || !IsWindow(hwnd)) return nullptr;
    uint64_t serial = LastTakenSerial();
    std::lock_guard<std::mutex> lock(ContextLock());
    SyncView(Context(), serial);
    return ContextHandle();
}

BOOL ImmReleaseContext(HWND, HIMC context) { return IsOurContext(context) ? TRUE : FALSE; }

DWORD ImmGetProperty(HKL layout, DWORD index) {
    if (!layout || index != IGP_PROPERTY) return 0;
    // The composition is drawn where the caret is; SDL shows no interface of its own in the
    // client's place.
    return IME_PROP_AT_CARET;
}

BOOL ImmIsIME(HKL layout) { return layout ? TRUE : FALSE; }

UINT ImmGetVirtualKey(HWND hwnd) {
    if (!hwnd) return VK_PROCESSKEY;
    std::lock_guard<std::mutex> lock(ContextLock());
    return Context().lastProcessedVk;
}

BOOL ImmSetCompositionWindow(HIMC context, COMPOSITIONFORM* form) {
    if (!IsOurContext(context) || !form) return FALSE;
    {
        std::lock_guard<std::mutex> lock(ContextLock());
        Context().compositionForm = *form;
    }
    // The client draws the composition but cannot draw candidates SDL does not report, so the
    // system's candidate window is kept inside the window: the place is clamped to the screen.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_Rect bounds{0, 0, 0, 0};
        SDL_Rect rect{static_cast<int>(form->ptCurrentPos.x), static_cast<int>(form->ptCurrentPos.y), 1, 1};
        if (SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
            rect.x = std::clamp(rect.x, 0, bounds.w - 1);
            rect.y = std::clamp(rect.y, 0, bounds.h - 1);
        }
        SDL_SetTextInputRect(&rect);
    }
    return TRUE;
}

BOOL ImmGetCompositionWindow(HIMC context, COMPOSITIONFORM* form) {
    if (!IsOurContext(context) || !form) return FALSE;
    std::lock_guard<std::mutex> lock(ContextLock());
    *form = Context().compositionForm;
    return TRUE;
}

LONG ImmGetCompositionStringA(HIMC context, DWORD index, LPVOID buffer, DWORD bufferSize) {
    if (!IsOurContext(context)) return IMM_ERROR_GENERAL;
    std::lock_guard<std::mutex> lock(ContextLock());
    const CompositionView& v = Context().view;
    const std::string* item = nullptr;
    switch (index) {
    case GCS_CURSORPOS:
        return v.cursor;
    case GCS_COMPSTR:
        item = &v.comp;
        break;
    case GCS_COMPATTR:
        item = &v.attr;
        break;
    case GCS_RESULTSTR:
        item = &v.result;
        break;
    default:
        return IMM_ERROR_GENERAL;
    }
    if (!buffer || bufferSize == 0) return static_cast<LONG>(item->size());
    size_t n = std::min<size_t>(item->size(), bufferSize);
    std::memcpy(buffer, item->data(), n);
    return static_cast<LONG>(n);
}

DWORD ImmGetCandidateListA(HIMC context, DWORD index, CANDIDATELIST* list, DWORD bufferSize) {
    if (!IsOurContext(context) || index != 0) return 0;
    std::lock_guard<std::mutex> lock(ContextLock());
    const InputContext& c = Context();
    if (c.candidates.empty()) return 0;
    size_t header = offsetof(CANDIDATELIST, dwOffset) + c.candidates.size() * sizeof(DWORD);
    size_t size = header;
    for (const std::string& each : c.candidates) size += each.size() + 1;
    if (!list || bufferSize == 0) return static_cast<DWORD>(size);
    if (bufferSize < size) return 0;
    BYTE* block = reinterpret_cast<BYTE*>(list);
    std::memset(block, 0, size);
    list->dwSize = static_cast<DWORD>(size);
    list->dwStyle = IME_CAND_READ;
    list->dwCount = static_cast<DWORD>(c.candidates.size());
    list->dwSelection = c.candidateSelection;
    list->dwPageStart = c.candidatePageStart;
    list->dwPageSize = c.candidatePageSize;
    size_t at = header;
    for (size_t i = 0; i < c.candidates.size(); ++i) {
        DWORD offset = static_cast<DWORD>(at);
        std::memcpy(block + offsetof(CANDIDATELIST, dwOffset) + i * sizeof(DWORD), &offset, sizeof offset);
        std::memcpy(block + at, c.candidates[i].c_str(), c.candidates[i].size() + 1);
        at += c.candidates[i].size() + 1;
    }
    return static_cast<DWORD>(size);
}

BOOL ImmGetCandidateWindow(HIMC context, DWORD index, CANDIDATEFORM* form) {
    if (!IsOurContext(context) || !form || index > 3) return FALSE;
    std::lock_guard<std::mutex> lock(ContextLock());
    *form = Context().candidateForms[index];
    form->dwIndex = index;
    return TRUE;
}

BOOL ImmSetCandidateWindow(HIMC context, CANDIDATEFORM* form) {
    if (!IsOurContext(context) || !form || form->dwIndex > 3) return FALSE;
    std::lock_guard<std::mutex> lock(ContextLock());
    Context().candidateForms[form->dwIndex] = *form;
    return TRUE;
}

BOOL ImmGetOpenStatus(HIMC context) {
    if (!IsOurContext(context)) return FALSE;
    std::lock_guard<std::mutex> lock(ContextLock());
    return Context().open ? TRUE : FALSE;
}

BOOL ImmSetOpenStatus(HIMC context, BOOL open) {
    if (!IsOurContext(context)) return FALSE;
    std::lock_guard<std::mutex> lock(ContextLock());
    Context().open = open != 0;
    return TRUE;
}

BOOL ImmGetConversionStatus(HIMC context, LPDWORD conversion, LPDWORD sentence) {
    if (!IsOurContext(context)) return FALSE;
    std::lock_guard<std::mutex> lock(ContextLock());
    if (conversion) *conversion = Context().conversion;
    if (sentence) *sentence = Context().sentence;
    return TRUE;
}

BOOL ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence) {
    if (!IsOurContext(context)) return FALSE;
    std::lock_guard<std::mutex> lock(ContextLock());
    Context().conversion = conversion;
    Context().sentence = sentence;
    return TRUE;
}

// ---- from the SDL pump ----

namespace imm_internal {

void OnTextEditing(HWND hwnd, const char* utf8, int start, int length) {
    if (!hwnd || !utf8) return;
    std::vector<Outgoing> out;
    {
        std::lock_guard<std::mutex> lock(ContextLock());
        InputContext& c = Context();
        if (!c.open) return;
        if (*utf8 == '\0') {
            // The composition was cancelled or has been committed: it ends empty.
            if (!c.composing) return;
            c.latest.comp.clear();
            c.latest.attr.clear();
            c.latest.cursor = 0;
            c.composing = false;
            c.justEnded = true;
            out.push_back(Outgoing{WM_IME_COMPOSITION, 0, kCompositionChange, c.latest, {}});
            out.push_back(Outgoing{WM_IME_ENDCOMPOSITION, 0, 0, c.latest, {}});
        } else {
            if (!c.composing) {
                c.composing = true;
                c.justEnded = false;
                out.push_back(Outgoing{WM_IME_STARTCOMPOSITION, 0, 0, c.latest, {}});
            }
            size_t total = std::strlen(utf8);
            c.latest.comp = ToCodePage(utf8, total);
            // SDL counts in characters; the context in code-page bytes.
            start = std::max(start, 0);
            length = std::max(length, 0);
            size_t startBytes = Utf8PrefixBytes(utf8, start);
            size_t endBytes = startBytes + Utf8PrefixBytes(utf8 + startBytes, length);
            size_t cursor = std::min(Utf8ToCodePage(utf8, startBytes).size(), c.latest.comp.size());
            size_t selectionEnd = std::min(Utf8ToCodePage(utf8, endBytes).size(), c.latest.comp.size());
            c.latest.cursor = static_cast<int>(cursor);
            // The selected run is the part being converted; the rest is still input.
            c.latest.attr.assign(c.latest.comp.size(), static_cast<char>(ATTR_INPUT));
            for (size_t i = cursor; i < selectionEnd; ++i) c.latest.attr[i] = static_cast<char>(ATTR_TARGET_CONVERTED);
            out.push_back(Outgoing{WM_IME_COMPOSITION, FirstCharacter(c.latest.comp), kCompositionChange, c.latest, {}});
        }
    }
    PostAll(hwnd, out);
}

int OnTextInput(HWND hwnd, const char* utf8) {
    if (!hwnd || !utf8 || !*utf8) return 0;
    bool typesResult = WindowTypesResult(hwnd);
    std::vector<Outgoing> out;
    {
        std::lock_guard<std::mutex> lock(ContextLock());
        InputContext& c = Context();
        if (!c.open || (!c.composing && !c.justEnded)) return 0;
        std::string result = ToCodePage(utf8, std::strlen(utf8));
        if (result.empty()) return 1;
        if (!c.composing) {
            // A commit right after its composition ended (or a long commit SDL split): it comes
            // as a composition of its own.
            c.latest.comp.clear();
            c.latest.attr.clear();
            c.latest.cursor = 0;
            out.push_back(Outgoing{WM_IME_STARTCOMPOSITION, 0, 0, c.latest, {}});
        }
        // A commit ends the composition: what the input method shows next begins a new one.
        c.latest.comp.clear();
        c.latest.attr.clear();
        c.latest.cursor = 0;
        c.latest.result = result;
        c.composing = false;
        c.justEnded = true;
        out.push_back(Outgoing{WM_IME_COMPOSITION, FirstCharacter(result), GCS_RESULTSTR, c.latest,
                               typesResult ? result : std::string()});
        out.push_back(Outgoing{WM_IME_ENDCOMPOSITION, 0, 0, c.latest, {}});
    }
    PostAll(hwnd, out);
    return 1;
}

BYTE TranslateKey(int scancode, BYTE vk, bool down) {
    std::lock_guard<std::mutex> lock(ContextLock());
    InputContext& c = Context();
    // A key of the user's own means the commit is over.
    c.justEnded = false;
    if (IsModifierKey(vk) || scancode < 0 || scancode >= SDL_NUM_SCANCODES) return vk;
    if (down) {
        if (!c.composing && c.candidates.empty()) return vk;
        c.processedKeys.set(static_cast<size_t>(scancode));
        c.lastProcessedVk = vk;
        return VK_PROCESSKEY;
    }
    if (c.processedKeys.test(static_cast<size_t>(scancode))) {
        c.processedKeys.reset(static_cast<size_t>(scancode));
        return VK_PROCESSKEY;
    }
    return vk;
}

}  // namespace imm_internal

// ---- seams ----

void InjectImeEditingForTesting(HWND hwnd, const char* utf8, int start, int length) {
    imm_internal::OnTextEditing(hwnd, utf8 ? utf8 : "", start, length);
}

void InjectImeCommitForTesting(HWND hwnd, const char* utf8) {
    if (imm_internal::OnTextInput(hwnd, utf8)) return;
    // Not a commit: plain typed text, as the pump would deliver it.
    InjectTextForTesting(hwnd, utf8);
}

void SetImeCandidatesForTesting(HWND hwnd, const char* const* entries, int count, int pageStart, int pageSize,
                                int selection) {
    WPARAM command;
    {
        std::lock_guard<std::mutex> lock(ContextLock());
        InputContext& c = Context();
        bool wasOpen = !c.candidates.empty();
        c.candidates.clear();
        for (int i = 0; entries && i < count && c.candidates.size() < kMaxCandidates; ++i) {
            c.candidates.push_back(CutWhole(entries[i] ? entries[i] : "", kMaxCandidateBytes));
        }
        c.candidatePageStart = static_cast<DWORD>(std::max(pageStart, 0));
        c.candidatePageSize = static_cast<DWORD>(std::max(pageSize, 0));
        c.candidateSelection = static_cast<DWORD>(std::max(selection, 0));
        if (c.candidates.empty()) {
            if (!wasOpen) return;
            command = IMN_CLOSECANDIDATE;
        } else {
            command = wasOpen ? IMN_CHANGECANDIDATE : IMN_OPENCANDIDATE;
        }
    }
    PostInput(hwnd, WM_IME_NOTIFY, command, 1);
}

namespace {
uint32_t SdlWindowId(HWND hwnd) {
    std::lock_guard<std::mutex> lock(StateLock());
    WindowObject* w = LookUpWindow(hwnd);
    return w ? w->sdlId : 0;
}
}  // namespace

// Events made up by a test go where SDL's own do; the window thread is woken to pump them.
static void PushTestEvent(SDL_Event& event) {
    SDL_PushEvent(&event);
    window_internal::SignalVideoWake();
}

void PushImeEditingEventForTesting(HWND hwnd, const char* utf8, int start, int length) {
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    event.edit.windowID = SdlWindowId(hwnd);
    std::snprintf(event.edit.text, sizeof event.edit.text, "%s", utf8 ? utf8 : "");
    event.edit.start = start;
    event.edit.length = length;
    PushTestEvent(event);
}

void PushTextInputEventForTesting(HWND hwnd, const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = SdlWindowId(hwnd);
    std::snprintf(event.text.text, sizeof event.text.text, "%s", utf8 ? utf8 : "");
    PushTestEvent(event);
}

void PushKeyTypingForTesting(HWND hwnd, const char* keyName, const char* utf8) {
    uint32_t id = SdlWindowId(hwnd);
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = id;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = SDL_GetScancodeFromName(keyName);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    event.key.keysym.mod = KMOD_NUM;
    PushTestEvent(event);
    if (utf8 && *utf8) PushTextInputEventForTesting(hwnd, utf8);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    PushTestEvent(event);
}

void ResetImeForTesting() {
    std::lock_guard<std::mutex> lock(ContextLock());
    Context() = InputContext{};
}
