// Between the SDL event pump and the input context: the editing, text and key events that the
// input method turns into WM_IME_ messages, VK_PROCESSKEY keys and committed text.
#pragma once
#include "platform/win32/Types.h"

namespace imm_internal {

// An editing update from SDL for the window (UTF-8; start and length in characters). An empty
// text ends the composition.
void OnTextEditing(HWND hwnd, const char* utf8, int start, int length);
// Text from SDL. Returns 1 when it was the input method's committed text (and has been
// delivered), 0 when it is plain typing for the key that produced it.
int OnTextInput(HWND hwnd, const char* utf8);
// A key event (the virtual key already looked up). While a composition or a candidate list is
// open the key belongs to the input method: its press, and the release of a key pressed so, go
// as VK_PROCESSKEY (modifier keys stay themselves). Returns the virtual key to report.
BYTE TranslateKey(int scancode, BYTE vk, bool down);

}  // namespace imm_internal
