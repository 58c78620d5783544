// The clipboard as the game uses it: text blocks in the code page, handed over as global memory
// and kept on the desktop's clipboard as UTF-8.
#pragma once
#include "platform/win32/Types.h"

#define CF_TEXT 1
#define CF_OEMTEXT 7

// Opens the clipboard for a window (null is allowed); fails while it is already open.
BOOL OpenClipboard(HWND owner);
// Empties the clipboard; the blocks it held are freed. Only while open.
BOOL EmptyClipboard();
// Hands a global block of text (CF_TEXT or CF_OEMTEXT, zero-terminated within the block) to the
// clipboard, which owns and frees it from then on. Returns the block, or null on failure (the
// caller then still owns it). Only while open.
HANDLE SetClipboardData(UINT format, HANDLE memory);
// The clipboard's text as a global block in the code page, owned by the clipboard (lock and
// unlock it, never free it); valid until the clipboard is emptied or read again. Only while open.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
BOOL CloseClipboard();
