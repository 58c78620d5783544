// The test seams for the clock and for sleeping. The window look-up seam lives with the windows.
#include "platform/win32/TestHooks.h"

#include <atomic>

#include "platform/win32/TimeHooks.h"

namespace {
std::atomic<DWORD (*)()> g_timeSource{nullptr};
std::atomic<void (*)(DWORD)> g_sleepHook{nullptr};
}  // namespace

namespace platform_test {
void SetTimeSource(DWORD (*now)()) { g_timeSource.store(now); }
void SetSleepHook(void (*sleep)(DWORD milliseconds)) { g_sleepHook.store(sleep); }
}  // namespace platform_test

namespace platform_hooks {
DWORD (*TimeSource())() { return g_timeSource.load(); }
void (*SleepHook())(DWORD milliseconds) { return g_sleepHook.load(); }
}  // namespace platform_hooks
