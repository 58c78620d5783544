// The clipboard over SDL's: text goes out as UTF-8 converted from the code page and comes back
// converted to it; a clipboard held in memory stands in for it where tests have no desktop.
#include "platform/win32/Clipboard.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/win32/CodePage.h"
#include "platform/win32/Files.h"
#include "platform/win32/TestHooks.h"

namespace {

// Process-wide clipboard state, touched only under g_clipboardMutex. open and owner pair
// OpenClipboard with CloseClipboard; memoryChecked makes the choice of the in-memory clipboard a
// one-time decision.
struct ClipboardState {
    bool open = false;
    HWND owner = nullptr;
    // The last block handed to the clipboard and the last block read from it; both are ours.
    HGLOBAL given = nullptr;
    HGLOBAL read = nullptr;
    bool memoryChecked = false;
    bool memory = false;
    bool memoryHasText = false;
    std::string memoryText;
};

std::recursive_mutex g_clipboardMutex;
// Allocated once and never deleted here, so the state outlives static destruction.
ClipboardState& TheClipboard() {
    static ClipboardState* state = new ClipboardState();
    return *state;
}

bool IsTextFormat(UINT format) { return format == CF_TEXT || format == CF_OEMTEXT; }

// The environment variable is read only on the first call; later changes to it are ignored.
// UseMemoryClipboard sets memoryChecked itself, so its choice overrides the variable.
bool UsesMemory(ClipboardState& state) {
    if (!state.memoryChecked) {
        state.memoryChecked = true;
        const char* setting = std::getenv("BRIGHTMEADOW_CLIPBOARD");
        if (setting && std::strcmp(setting, "memory") == 0) state.memory = true;
    }
    return state.memory;
}

void FreeBlocks(ClipboardState& state) {
    if (state.given) GlobalFree(state.given);
    if (state.read) GlobalFree(state.read);
    state.given = nullptr;
    state.read = nullptr;
}

// EmptyClipboard passes hasText false, which makes the memory clipboard report no text rather than
// an empty string. On the SDL path, a nonzero result from SDL counts as failure.
bool WriteText(ClipboardState& state, const std::string& utf8, bool hasText) {
    if (UsesMemory(state)) {
        state.memoryText = utf8;
        state.memoryHasText = hasText;
        return true;
    }
    return SDL_SetClipboardText(utf8.c_str()) == 0;
}

// The SDL path treats an empty string as no text. The memory path returns true with an empty
// string when the text was set to "".
bool ReadText(ClipboardState& state, std::string& utf8) {
    if (UsesMemory(state)) {
        if (!state.memoryHasText) return false;
        utf8 = state.memoryText;
        return true;
    }
    if (!SDL_HasClipboardText()) return false;
    char* text = SDL_GetClipboardText();
    if (!text) return false;
    utf8 = text;
    SDL_free(text);
    return !utf8.empty();
}

}  // namespace

// A second open fails until CloseClipboard, even for the same owner.
BOOL OpenClipboard(HWND owner) {
    std::lock_guard<std::recursive_mutex> lock(g_clipboardMutex);
    ClipboardState& state = TheClipboard();
    if (state.open) return FALSE;
    state.open = true;
    state.owner = owner;
    return TRUE;
}

// Frees the blocks from earlier SetClipboardData and GetClipboardData calls, so their handles must
// not be used afterwards.
BOOL EmptyClipboard() {
    std::lock_guard<std::recursive_mutex> lock(g_clipboardMutex);
    ClipboardState& state = TheClipboard();
    if (!state.open) return FALSE;
    FreeBlocks(state);
    WriteText(state, std::string(), false);
    return TRUE;
}

// On success, the clipboard owns memory and frees it later. When the write fails, null is returned
// and the caller still owns the block.
HANDLE SetClipboardData(UINT format, HANDLE memory) {
    std::lock_guard<std::recursive_mutex> lock(g_clipboardMutex);
    ClipboardState& state = TheClipboard();
    if (!state.open || !IsTextFormat(format) || !memory) return nullptr;
    const SIZE_T size = GlobalSize(memory);
    const char* text = static_cast<const char*>(GlobalLock(memory));
    if (!text) return nullptr;
    // The text ends at its terminator, and never past the block whatever the block holds.
    const void* end = size ? std::memchr(text, 0, size) : nullptr;
    // For example, a 10-byte block holding "hi", a NUL and 7 more bytes gives length 2. A block
    // with no NUL is taken whole.
    const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - text) : size;
    std::string utf8 = CodePageToUtf8(text, length);
    GlobalUnlock(memory);
    if (!WriteText(state, utf8, true)) return nullptr;
    // Handing in the block already held must not free it.
    if (state.given && state.given != memory) GlobalFree(state.given);
    // If the caller passes back the block GetClipboardData returned, it is now held as given only,
    // so FreeBlocks will not free it twice.
    if (state.read == memory) state.read = nullptr;
    state.given = memory;
    return memory;
}

HANDLE GetClipboardData(UINT format) {
    std::lock_guard<std::recursive_mutex> lock(g_clipboardMutex);
    ClipboardState& state = TheClipboard();
    if (!state.open || !IsTextFormat(format)) return nullptr;
    std::string utf8;
    if (!ReadText(state, utf8)) return nullptr;
    std::string bytes = Utf8ToCodePage(utf8.data(), utf8.size());
    // A NUL inside the text ends it, as it would for any reader of the block.
    const size_t length = std::strlen(bytes.c_str());
    // The extra byte is for the terminator, which is written after the copy.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, length + 1);
    if (!block) return nullptr;
    char* data = static_cast<char*>(GlobalLock(block));
    if (!data) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(data, bytes.data(), length);
    data[length] = '\0';
    GlobalUnlock(block);
    // Each call returns a fresh block and frees the previous one, so only the latest handle from
    // this call stays valid.
    if (state.read) GlobalFree(state.read);
    state.read = block;
    return block;
}

// Unlike the other calls, this one does not need the clipboard to be open.
BOOL IsClipboardFormatAvailable(UINT format) {
    std::lock_guard<std::recursive_mutex> lock(g_clipboardMutex);
    ClipboardState& state = TheClipboard();
    if (!IsTextFormat(format)) return FALSE;
    if (UsesMemory(state)) return state.memoryHasText ? TRUE : FALSE;
    return SDL_HasClipboardText() ? TRUE : FALSE;
}

// The blocks are kept: the given block stays owned until it is replaced or the clipboard is
// emptied.
BOOL CloseClipboard() {
    std::lock_guard<std::recursive_mutex> lock(g_clipboardMutex);
    ClipboardState& state = TheClipboard();
    if (!state.open) return FALSE;
    state.open = false;
    state.owner = nullptr;
    return TRUE;
}

namespace platform_test {

// Drops all state, including an open clipboard and both blocks, so each test starts from a closed,
// empty clipboard whatever the environment says.
void UseMemoryClipboard(bool on) {
    std::lock_guard<std::recursive_mutex> lock(g_clipboardMutex);
    ClipboardState& state = TheClipboard();
    FreeBlocks(state);
    state.open = false;
    state.owner = nullptr;
    state.memoryChecked = true;
    state.memory = on;
    state.memoryHasText = false;
    state.memoryText.clear();
}

// A null pointer means no text, which is different from an empty string.
void SetMemoryClipboardText(const char* utf8) {
    std::lock_guard<std::recursive_mutex> lock(g_clipboardMutex);
    ClipboardState& state = TheClipboard();
    state.memoryHasText = utf8 != nullptr;
    state.memoryText = utf8 ? utf8 : "";
}

// The pointer stays valid only until the memory text is next changed.
const char* MemoryClipboardText() {
    std::lock_guard<std::recursive_mutex> lock(g_clipboardMutex);
    return TheClipboard().memoryText.c_str();
}

bool MemoryClipboardHasText() {
    std::lock_guard<std::recursive_mutex> lock(g_clipboardMutex);
    return TheClipboard().memoryHasText;
}

}  // namespace platform_test
