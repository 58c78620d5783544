// Seams for tests: a fake clock, a fake sleep and a fake window look-up. Null restores the real one.
#pragma once
#include "platform/win32/Types.h"

namespace platform_test {
void SetTimeSource(DWORD (*now)());
void SetSleepHook(void (*sleep)(DWORD milliseconds));
void SetFindWindowHook(HWND (*find)(LPCSTR className, LPCSTR windowName));
}  // namespace platform_test

namespace platform_test {
// A clipboard held in memory instead of the desktop's (also switched on by the environment
// variable BRIGHTMEADOW_CLIPBOARD=memory). Switching it on or off empties it and closes it.
void UseMemoryClipboard(bool on);
// The memory clipboard's UTF-8 text; null sets it empty (no text available).
void SetMemoryClipboardText(const char* utf8);
// Its text, and whether it holds any.
const char* MemoryClipboardText();
bool MemoryClipboardHasText();
}  // namespace platform_test
