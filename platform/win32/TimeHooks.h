// The clock and sleep seams that tests set through platform_test: read by the timer and the
// thread calls of the layer.
#pragma once
#include "platform/win32/Types.h"

namespace platform_hooks {
// The fake clock set by a test, or null for the real one.
DWORD (*TimeSource())();
// The fake sleep set by a test, or null for a real sleep.
void (*SleepHook())(DWORD milliseconds);
}  // namespace platform_hooks
