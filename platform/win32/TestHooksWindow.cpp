// The test seam for the window look-up: a test's own FindWindowA.
#include <atomic>

#include "platform/win32/TestHooks.h"
#include "platform/win32/WindowInternal.h"

namespace {
std::atomic<HWND (*)(LPCSTR, LPCSTR)> findWindowHook{nullptr};
}  // namespace

namespace platform_test {
void SetFindWindowHook(HWND (*find)(LPCSTR className, LPCSTR windowName)) { findWindowHook.store(find); }
}  // namespace platform_test

namespace window_internal {
HWND (*FindWindowHook())(LPCSTR className, LPCSTR windowName) { return findWindowHook.load(); }
}  // namespace window_internal
