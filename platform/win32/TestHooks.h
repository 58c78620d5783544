// Seams for tests: a fake clock, a fake sleep and a fake window look-up. Null restores the real one.
#pragma once
#include "platform/win32/Types.h"

namespace platform_test {
void SetTimeSource(DWORD (*now)());
void SetSleepHook(void (*sleep)(DWORD milliseconds));
void SetFindWindowHook(HWND (*find)(LPCSTR className, LPCSTR windowName));
}  // namespace platform_test
