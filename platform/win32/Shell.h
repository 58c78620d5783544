// Opening a web address with the desktop's own opener: the address is handed to the opener as
// one argument of its argument list, never through a command interpreter.
#pragma once
#include "platform/win32/Types.h"

// Results at or below 32 are failures, as the system's callers expect.
#define SE_ERR_FNF 2
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_NOASSOC 31

// Opens file (a web address) with the desktop's opener ("xdg-open address"). Only "open" (or no
// operation) is known, parameters and directory must be empty, and only addresses beginning
// with "http://" or "https://" (case-insensitive) made of printable bytes without blanks are
// opened; anything else is refused with SE_ERR_ACCESSDENIED. The opener runs with standard input
// from /dev/null and none of this process's other descriptors. Returns a value above 32 once the
// opener has started.
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT showCommand);

namespace platform_test {
// Replaces the start of the opener: the hook receives the argument list (ended by a null) that
// would have been run and returns 1 for a start, 0 for a failure. Null restores the real start.
// Setting the environment variable BRIGHTMEADOW_SHELL_OPEN=none also starts nothing (and
// reports a start), for runs of the whole client under test.
void SetShellOpenHook(int (*hook)(const char* const* argv));
}  // namespace platform_test
