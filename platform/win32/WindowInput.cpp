// SDL events into window messages: keys with virtual-key codes and key-message parameters, typed
// text, the mouse in client pixels with synthesised double clicks, the wheel, focus, moves,
// exposure and the close box, the input method's editing and committed text. Also the key state,
// the cursor position and the input seams.
#include "platform/win32/Window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win32/ImmInternal.h"
#include "platform/win32/Threads.h"
#include "platform/win32/Timer.h"
#include "platform/win32/WindowInternal.h"

using namespace window_internal;

namespace window_internal {
// Live key state indexed by virtual key, 0x80 while held and 0 otherwise. HandleKey and
// HandleButton update it as SDL events are handled, and GetAsyncKeyState and MouseKeyFlags read
// it. Every access in this file holds StateLock.
BYTE asyncKeys[256];
// Key state as GetKeyState reports it, with the same one-byte-per-virtual-key layout as asyncKeys.
BYTE syncKeys[256];
// Last known cursor in screen coordinates. SetLastMove sets it to the window's client origin plus
// a client point, and SetCursorPos sets it directly. It is stamped into each queued message's pt
// and supplies the wheel message's lParam and GetCursorPos.
POINT cursorScreen;
}  // namespace window_internal

namespace {

// Two presses of the same button make a double click when they are at most 500 ms apart by SDL
// timestamp and at most 4 client pixels apart on each axis. Example: a press at (10,10) at t=1000,
// then one at (13,8) at t=1400, gives dx=3, dy=-2 and 400 ms, so the second press is a DBLCLK.
constexpr uint32_t kDoubleClickMs = 500;
constexpr int kDoubleClickDistance = 4;

// One row maps an SDL scancode, which names a physical key position, to the virtual key, scan code
// and extended bit that key messages carry.
struct KeyRow {
    SDL_Scancode scancode;
    BYTE vk;
    BYTE scan;      // the keyboard's own scan code, as key messages carry it
    bool extended;  // the extended-key bit of key messages
};

// LookUpKey searches this table linearly, and a scancode missing from it produces no message at
// all. Some virtual keys appear in several rows: both Shifts give VK_SHIFT, both Ctrls VK_CONTROL,
// and both Enters VK_RETURN. Such rows differ by scan code or extended bit, which is what SideKey
// uses to tell left from right.
const KeyRow kKeyTable[] = {
    {SDL_SCANCODE_A, 'A', 0x1E, false}, {SDL_SCANCODE_B, 'B', 0x30, false},
    {SDL_SCANCODE_C, 'C', 0x2E, false}, {SDL_SCANCODE_D, 'D', 0x20, false},
    {SDL_SCANCODE_E, 'E', 0x12, false}, {SDL_SCANCODE_F, 'F', 0x21, false},
    {SDL_SCANCODE_G, 'G', 0x22, false}, {SDL_SCANCODE_H, 'H', 0x23, false},
    {SDL_SCANCODE_I, 'I', 0x17, false}, {SDL_SCANCODE_J, 'J', 0x24, false},
    {SDL_SCANCODE_K, 'K', 0x25, false}, {SDL_SCANCODE_L, 'L', 0x26, false},
    {SDL_SCANCODE_M, 'M', 0x32, false}, {SDL_SCANCODE_N, 'N', 0x31, false},
    {SDL_SCANCODE_O, 'O', 0x18, false}, {SDL_SCANCODE_P, 'P', 0x19, false},
    {SDL_SCANCODE_Q, 'Q', 0x10, false}, {SDL_SCANCODE_R, 'R', 0x13, false},
    {SDL_SCANCODE_S, 'S', 0x1F, false}, {SDL_SCANCODE_T, 'T', 0x14, false},
    {SDL_SCANCODE_U, 'U', 0x16, false}, {SDL_SCANCODE_V, 'V', 0x2F, false},
    {SDL_SCANCODE_W, 'W', 0x11, false}, {SDL_SCANCODE_X, 'X', 0x2D, false},
    {SDL_SCANCODE_Y, 'Y', 0x15, false}, {SDL_SCANCODE_Z, 'Z', 0x2C, false},
    {SDL_SCANCODE_1, '1', 0x02, false}, {SDL_SCANCODE_2, '2', 0x03, false},
    {SDL_SCANCODE_3, '3', 0x04, false}, {SDL_SCANCODE_4, '4', 0x05, false},
    {SDL_SCANCODE_5, '5', 0x06, false}, {SDL_SCANCODE_6, '6', 0x07, false},
    {SDL_SCANCODE_7, '7', 0x08, false}, {SDL_SCANCODE_8, '8', 0x09, false},
    {SDL_SCANCODE_9, '9', 0x0A, false}, {SDL_SCANCODE_0, '0', 0x0B, false},
    {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false}, {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false}, {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C, false}, {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D, false},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A, false}, {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B, false},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B, false}, {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28, false}, {SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29, false},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33, false}, {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35, false}, {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0x56, false},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false},
    {SDL_SCANCODE_F1, VK_F1, 0x3B, false}, {SDL_SCANCODE_F2, VK_F2, 0x3C, false},
    {SDL_SCANCODE_F3, VK_F3, 0x3D, false}, {SDL_SCANCODE_F4, VK_F4, 0x3E, false},
    {SDL_SCANCODE_F5, VK_F5, 0x3F, false}, {SDL_SCANCODE_F6, VK_F6, 0x40, false},
    {SDL_SCANCODE_F7, VK_F7, 0x41, false}, {SDL_SCANCODE_F8, VK_F8, 0x42, false},
    {SDL_SCANCODE_F9, VK_F9, 0x43, false}, {SDL_SCANCODE_F10, VK_F10, 0x44, false},
    {SDL_SCANCODE_F11, VK_F11, 0x57, false}, {SDL_SCANCODE_F12, VK_F12, 0x58, false},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, true}, {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46, false},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false}, {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, true},
    {SDL_SCANCODE_HOME, VK_HOME, 0x47, true}, {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, true},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true}, {SDL_SCANCODE_END, VK_END, 0x4F, true},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, true}, {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true}, {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true},
    {SDL_SCANCODE_UP, VK_UP, 0x48, true}, {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true}, {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false}, {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true}, {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0x53, false},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, 0x52, false}, {SDL_SCANCODE_KP_1, VK_NUMPAD1, 0x4F, false},
    {SDL_SCANCODE_KP_2, VK_NUMPAD2, 0x50, false}, {SDL_SCANCODE_KP_3, VK_NUMPAD3, 0x51, false},
    {SDL_SCANCODE_KP_4, VK_NUMPAD4, 0x4B, false}, {SDL_SCANCODE_KP_5, VK_NUMPAD5, 0x4C, false},
    {SDL_SCANCODE_KP_6, VK_NUMPAD6, 0x4D, false}, {SDL_SCANCODE_KP_7, VK_NUMPAD7, 0x47, false},
    {SDL_SCANCODE_KP_8, VK_NUMPAD8, 0x48, false}, {SDL_SCANCODE_KP_9, VK_NUMPAD9, 0x49, false},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false}, {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false}, {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true},
    {SDL_SCANCODE_LALT, VK_MENU, 0x38, false}, {SDL_SCANCODE_RALT, VK_MENU, 0x38, true},
    {SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, true}, {SDL_SCANCODE_RGUI, VK_RWIN, 0x5C, true},
    {SDL_SCANCODE_APPLICATION, VK_APPS, 0x5D, true},
    {SDL_SCANCODE_LANG1, VK_HANGUL, 0x72, false}, {SDL_SCANCODE_LANG2, VK_HANJA, 0x71, false},
};

// The numeric pad without Num Lock: the navigation keys.
struct NumpadRow {
    BYTE digitVk;
    BYTE navigationVk;
};
// Used only when the event's modifiers lack Num Lock. LookUpKey then swaps a keypad digit's
// virtual key for the navigation key in the same row; for example keypad 8 gives VK_UP and the
// keypad period gives VK_DELETE.
const NumpadRow kNumpadNavigation[] = {
    {VK_NUMPAD0, VK_INSERT}, {VK_NUMPAD1, VK_END},  {VK_NUMPAD2, VK_DOWN},  {VK_NUMPAD3, VK_NEXT},
    {VK_NUMPAD4, VK_LEFT},   {VK_NUMPAD5, VK_CLEAR}, {VK_NUMPAD6, VK_RIGHT}, {VK_NUMPAD7, VK_HOME},
    {VK_NUMPAD8, VK_UP},     {VK_NUMPAD9, VK_PRIOR}, {VK_DECIMAL, VK_DELETE},
};

// The key-down whose text SDL may still report (SDL sends the text right after the key).
uint64_t pendingTextSerial = 0;

// Returns false and leaves the outputs untouched for an unlisted scancode. Otherwise it fills all
// three outputs from the row, then adjusts only the virtual key; the scan code and extended bit
// always stay those of the physical key.
bool LookUpKey(const SDL_Keysym& keysym, BYTE* vk, BYTE* scan, bool* extended) {
    for (const KeyRow& row : kKeyTable) {
        if (row.scancode != keysym.scancode) continue;
        *vk = row.vk;
        *scan = row.scan;
        *extended = row.extended;
        // Letters follow the keyboard layout, as virtual keys do.
        bool layoutKey = (row.vk >= 'A' && row.vk <= 'Z') || (row.vk >= VK_OEM_1 && row.vk <= VK_OEM_7);
        // A letter or OEM-range key whose layout symbol is a lower-case letter takes that letter
        // as its virtual key. Example: the physical Q position on a layout that types 'a' gets vk
        // = 'a' - 'a' + 'A' = 'A'. A symbol that is not a letter keeps the table's virtual key.
        if (layoutKey && keysym.sym >= 'a' && keysym.sym <= 'z') *vk = static_cast<BYTE>(keysym.sym - 'a' + 'A');
        // The loop runs for every key, but only VK_NUMPAD0 to VK_NUMPAD9 and VK_DECIMAL can match.
        // The top-row digits are '0' to '9', so they never change.
        if (!(keysym.mod & KMOD_NUM)) {
            for (const NumpadRow& pad : kNumpadNavigation) {
                if (pad.digitVk == *vk) {
                    *vk = pad.navigationVk;
                    break;
                }
            }
        }
        return true;
    }
    return false;
}

// The side key (left or right) behind a joined modifier, from the message's scan code.
BYTE SideKey(WPARAM vk, LPARAM lParam) {
    // Reads the key-message layout that HandleKey builds: scan code in bits 16–23 and the extended
    // flag in bit 24. Shift sides differ by scan code, with 0x36 being the right Shift row in the
    // table. Ctrl and Alt sides differ by the extended bit. Any other key returns 0, which callers
    // take to mean the key is not a joined modifier.
    BYTE scan = static_cast<BYTE>((lParam >> 16) & 0xFF);
    bool extended = ((lParam >> 24) & 1) != 0;
    if (vk == VK_SHIFT) return scan == 0x36 ? VK_RSHIFT : VK_LSHIFT;
    if (vk == VK_CONTROL) return extended ? VK_RCONTROL : VK_LCONTROL;
    if (vk == VK_MENU) return extended ? VK_RMENU : VK_LMENU;
    return 0;
}

// Reads asyncKeys at the moment of queuing, so it reflects any ApplyInputToKeys already run for
// the current event. A left-button down therefore carries MK_LBUTTON and the matching up does not.
WPARAM MouseKeyFlags() {
    WPARAM flags = 0;
    if (asyncKeys[VK_LBUTTON] & 0x80) flags |= MK_LBUTTON;
    if (asyncKeys[VK_RBUTTON] & 0x80) flags |= MK_RBUTTON;
    if (asyncKeys[VK_MBUTTON] & 0x80) flags |= MK_MBUTTON;
    if (asyncKeys[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
    if (asyncKeys[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
    return flags;
}

// StateLock held. The window an event belongs to; events without one go to this thread's first
// window.
WindowObject* EventWindow(uint32_t sdlId) {
    // Falls back when SDL's window id is 0 or unknown, or when its window is being destroyed. The
    // fallback is the first live window, in AllWindows order, owned by the calling thread. It
    // returns null when that thread owns none, and every caller then drops the event.
    WindowObject* w = LookUpSdlWindow(sdlId);
    if (w && !w->destroying) return w;
    DWORD me = GetCurrentThreadId();
    for (WindowObject* each : AllWindows()) {
        if (each->ownerThread == me && !each->destroying) return each;
    }
    return nullptr;
}

// StateLock held: appends an input message to the window's owner queue; the queue to wake is
// returned through wake.
uint64_t AppendInput(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam, bool input,
                     std::shared_ptr<ThreadQueue>* wake, bool* push) {
    // The message's hwnd is the WindowObject address, its time comes from timeGetTime and its pt
    // is the current cursorScreen. The returned serial lets DeliverText find this message again.
    // push is ORed, so a queue change noted by any of several appends (as in the wheel loop) is
    // kept; wake holds the last queue touched.
    std::shared_ptr<ThreadQueue> queue = QueueForThread(w.ownerThread);
    MSG msg{};
    msg.hwnd = reinterpret_cast<HWND>(&w);
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = timeGetTime();
    msg.pt = cursorScreen;
    uint64_t serial = AppendMessage(*queue, msg, input);
    *push = NoteQueueChanged(*queue) || *push;
    *wake = queue;
    return serial;
}

// Steps: map the key, let the input method translate it, build the message under StateLock, update
// asyncKeys, queue the message, remember its serial for text, and wake the queue only after the
// lock is released.
void HandleKey(const SDL_KeyboardEvent& key) {
    BYTE vk, scan;
    bool extended;
    if (!LookUpKey(key.keysym, &vk, &scan, &extended)) return;
    // While the input method composes, the keys it takes come as VK_PROCESSKEY.
    vk = imm_internal::TranslateKey(static_cast<int>(key.keysym.scancode), vk, key.type == SDL_KEYDOWN);
    std::shared_ptr<ThreadQueue> wake;
    bool push = false;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        WindowObject* w = EventWindow(key.windowID);
        if (!w) return;
        bool down = key.type == SDL_KEYDOWN;
        LPARAM sideParam = static_cast<LPARAM>((static_cast<DWORD>(scan) << 16) | (extended ? 1u << 24 : 0));
        BYTE side = SideKey(vk, sideParam);
        // For Shift, Ctrl and Alt the side entry is checked, not the joined one. Holding left
        // Shift and then pressing right Shift is therefore a fresh press, not a repeat (bit 30
        // clear).
        bool wasDown = (asyncKeys[side ? side : vk] & 0x80) != 0;
        // altHeld counts the Alt press itself, so pressing Alt is WM_SYSKEYDOWN. ctrlHeld ignores
        // the Ctrl press itself, so Ctrl pressed while Alt is held is still a system key. Example:
        // with Alt and Ctrl both held, pressing 'A' gives ctrlHeld true, so WM_KEYDOWN is sent.
        bool altHeld = (asyncKeys[VK_MENU] & 0x80) != 0 || vk == VK_MENU;
        bool ctrlHeld = (asyncKeys[VK_CONTROL] & 0x80) != 0 && vk != VK_CONTROL;
        // With Alt held (and for F10) keys are system keys, which the game leaves alone, unless
        // Ctrl is held too.
        bool system = !ctrlHeld && (altHeld || vk == VK_F10);
        // Repeat count 1 in the low word, scan code in bits 16–23, extended flag in bit 24 and Alt
        // context in bit 29. Example: Escape pressed from up without Alt gives 1 | 0x01<<16 =
        // 0x00010001; its release also sets bits 30 and 31, giving 0xC0010001.
        DWORD lParam = 1u | (static_cast<DWORD>(scan) << 16) | (extended ? 1u << 24 : 0) |
                       (altHeld ? 1u << 29 : 0);
        if (down) {
            if (wasDown || key.repeat) lParam |= 1u << 30;
        } else {
            lParam |= (1u << 30) | (1u << 31);
        }
        UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
        // Updated before queuing, so the next event's wasDown and MouseKeyFlags, and any
        // GetAsyncKeyState call, already see this key.
        ApplyInputToKeys(asyncKeys, message, vk, static_cast<LPARAM>(lParam));
        uint64_t serial = AppendInput(*w, message, vk, static_cast<LPARAM>(lParam), true, &wake, &push);
        // A key the input method took types nothing itself.
        pendingTextSerial = (down && vk != VK_PROCESSKEY) ? serial : 0;
    }
    // Called outside the StateLock scope. wake stays empty if the event was dropped before
    // AppendInput.
    WakeQueue(wake, push);
}

void HandleMotion(const SDL_MouseMotionEvent& motion) {
    std::shared_ptr<ThreadQueue> wake;
    bool push = false;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        WindowObject* w = EventWindow(motion.windowID);
        if (!w) return;
        // SetCursorPos set warpPending and already queued the move, so SDL's echo of that warp
        // must not be reported a second time.
        if (w->warpPending) {
            // The echo of our own warp: its move was reported when the cursor was put there.
            if (motion.x == w->warpX && motion.y == w->warpY) {
                w->warpPending = false;
                return;
            }
            // A display may still deliver motion from before the warp; while the pointer really
            // is where it was put, such an event is stale.
            if (!VideoIsHeadless()) {
                int gx = 0, gy = 0, wx = 0, wy = 0;
                SDL_GetGlobalMouseState(&gx, &gy);
                SDL_GetWindowPosition(w->sdl, &wx, &wy);
                // The global pointer equals the window position plus the warp point, so the
                // pointer still sits where it was warped to. The event is dropped and warpPending
                // stays set for the real echo. On a headless display this test is skipped.
                if (gx == wx + w->warpX && gy == wy + w->warpY) return;
            }
            // Any other motion ends the wait for the echo and is reported normally.
            w->warpPending = false;
        }
        int cx, cy;
        WindowPointToClient(*w, motion.x, motion.y, &cx, &cy);
        // Motion that lands on the same client pixel as the last reported move is dropped, so a
        // scaled window with several window pixels per client pixel does not repeat WM_MOUSEMOVE.
        if (w->moveKnown && cx == w->lastMoveX && cy == w->lastMoveY) return;
        SetLastMove(*w, cx, cy);
        AppendInput(*w, WM_MOUSEMOVE, MouseKeyFlags(), MAKELPARAM(cx, cy), true, &wake, &push);
    }
    WakeQueue(wake, push);
}

// Buttons other than left, right and middle are ignored. The up message is the down message plus 1
// and the double click is the down plus 2, following the WM_ numbering (0x201, 0x202, 0x203 for
// the left button).
void HandleButton(const SDL_MouseButtonEvent& button) {
    BYTE vk;
    UINT downMessage;
    if (button.button == SDL_BUTTON_LEFT) {
        vk = VK_LBUTTON;
        downMessage = WM_LBUTTONDOWN;
    } else if (button.button == SDL_BUTTON_RIGHT) {
        vk = VK_RBUTTON;
        downMessage = WM_RBUTTONDOWN;
    } else if (button.button == SDL_BUTTON_MIDDLE) {
        vk = VK_MBUTTON;
        downMessage = WM_MBUTTONDOWN;
    } else {
        return;
    }
    std::shared_ptr<ThreadQueue> wake;
    bool push = false;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        WindowObject* w = EventWindow(button.windowID);
        if (!w) return;
        int cx, cy;
        WindowPointToClient(*w, button.x, button.y, &cx, &cy);
        // The press point becomes the last move, so a motion event to that same point afterwards
        // is filtered out, and cursorScreen follows the press.
        SetLastMove(*w, cx, cy);
        UINT message;
        if (button.type == SDL_MOUSEBUTTONDOWN) {
            message = downMessage;
            int dx = cx - w->lastDownX, dy = cy - w->lastDownY;
            // Needs CS_DBLCLKS in the window's class style. The timestamp difference is taken as
            // unsigned 32-bit, so a press with an earlier timestamp than the stored one gives a
            // huge value and is never a double click.
            if ((w->classStyle & CS_DBLCLKS) && w->lastDownValid && w->lastDownButton == vk &&
                static_cast<uint32_t>(button.timestamp - w->lastDownTime) <= kDoubleClickMs &&
                std::abs(dx) <= kDoubleClickDistance && std::abs(dy) <= kDoubleClickDistance) {
                message = downMessage + 2;  // the button's DBLCLK
                w->lastDownValid = false;   // a third press is a press again
            } else {
                w->lastDownValid = true;
                w->lastDownButton = vk;
                w->lastDownTime = button.timestamp;
                w->lastDownX = cx;
                w->lastDownY = cy;
            }
        } else {
            message = downMessage + 1;
        }
        // Buttons need only the message; the virtual-key and lParam arguments are unused for them.
        ApplyInputToKeys(asyncKeys, message, 0, 0);
        AppendInput(*w, message, MouseKeyFlags(), MAKELPARAM(cx, cy), true, &wake, &push);
    }
    WakeQueue(wake, push);
}

void HandleWheel(const SDL_MouseWheelEvent& wheel) {
    // When SDL marks the wheel as flipped its y is negated, so a positive count gives positive
    // WHEEL_DELTA messages either way.
    int notches = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
    if (notches == 0) return;
    // One message per notch; a burst beyond this many is a device gone wild.
    if (notches > 16) notches = 16;
    if (notches < -16) notches = -16;
    std::shared_ptr<ThreadQueue> wake;
    bool push = false;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        WindowObject* w = EventWindow(wheel.windowID);
        if (!w) return;
        // Each message carries a single WHEEL_DELTA (±120) in the signed high word of wParam, with
        // the key flags in the low word. Example: y=3 gives three messages of +120; y=-40 is
        // clamped to sixteen messages of -120. lParam holds screen coordinates, unlike the client
        // coordinates of button messages.
        short delta = notches > 0 ? WHEEL_DELTA : -WHEEL_DELTA;
        WPARAM wParam = MAKEWPARAM(MouseKeyFlags(), static_cast<WORD>(delta));
        LPARAM lParam = MAKELPARAM(cursorScreen.x, cursorScreen.y);
        for (int i = 0; i < std::abs(notches); ++i) AppendInput(*w, WM_MOUSEWHEEL, wParam, lParam, true, &wake, &push);
    }
    WakeQueue(wake, push);
}

// Looks windows up by SDL id only, without EventWindow's fallback, so events for unknown or dying
// windows are dropped. State is read under StateLock, and the message posting happens after the
// lock is released.
void HandleWindowEvent(const SDL_WindowEvent& event) {
    HWND hwnd;
    bool moved = false;
    int clientX = 0, clientY = 0;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        WindowObject* w = LookUpSdlWindow(event.windowID);
        if (!w || w->destroying) return;
        hwnd = reinterpret_cast<HWND>(w);
        // SDL's reported window position is stored as the client origin that SetLastMove and
        // SetCursorPos add to client points. The position is not tracked in full screen, and
        // WM_MOVE is sent only when it actually changed.
        if (event.event == SDL_WINDOWEVENT_MOVED && !w->fullScreen &&
            (w->clientX != event.data1 || w->clientY != event.data2)) {
            w->clientX = event.data1;
            w->clientY = event.data2;
            clientX = w->clientX;
            clientY = w->clientY;
            moved = true;
        }
    }
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        PostMessageA(hwnd, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_MOVED:
        if (moved) PostMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(clientX, clientY));
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
        // Invalidates the whole client area without asking for an erase.
        InvalidateRect(hwnd, nullptr, FALSE);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Activate(hwnd, true, false);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Activate(hwnd, false, false);
        break;
    default:
        break;
    }
}

// Closes every live window of the pumping thread with WM_CLOSE, leaving each window procedure to
// decide how to end. Handles are collected under StateLock and posted after it is released.
void HandleQuit() {
    std::vector<HWND> targets;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        DWORD me = GetCurrentThreadId();
        for (WindowObject* w : AllWindows()) {
            if (w->ownerThread == me && !w->destroying) targets.push_back(reinterpret_cast<HWND>(w));
        }
    }
    for (HWND hwnd : targets) PostMessageA(hwnd, WM_CLOSE, 0, 0);
}

// Takes StateLock itself, because the text cases of HandleSdlEvent run without it. Returns null
// when EventWindow finds no window.
HWND TextEventWindow(uint32_t sdlId) {
    std::lock_guard<std::mutex> lock(StateLock());
    return reinterpret_cast<HWND>(EventWindow(sdlId));
}

// Returns 0 for an unknown handle, so an injected event then goes to the calling thread's first
// window through EventWindow's fallback.
uint32_t SdlIdOf(HWND hwnd) {
    std::lock_guard<std::mutex> lock(StateLock());
    WindowObject* w = LookUpWindow(hwnd);
    return w ? w->sdlId : 0;
}

}  // namespace

namespace window_internal {

// Only 0x80 or 0 is ever stored here, so no toggle state is kept. For Shift, Ctrl and Alt the side
// entry is set and the joined entry is the OR of both sides.
void ApplyInputToKeys(BYTE* keys, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        BYTE vk = static_cast<BYTE>(wParam);
        BYTE side = SideKey(vk, lParam);
        if (side) {
            keys[side] = down ? 0x80 : 0;
            // The pairs are VK_LSHIFT/VK_RSHIFT 0xA0/0xA1, VK_LCONTROL/VK_RCONTROL 0xA2/0xA3 and
            // VK_LMENU/VK_RMENU 0xA4/0xA5. Example: left Shift down, right Shift down, then left
            // Shift up leaves keys[VK_SHIFT] at 0x80 until right Shift is released.
            BYTE left = side & ~1, right = side | 1;  // the left and right codes are a pair
            keys[vk] = static_cast<BYTE>((keys[left] | keys[right]) & 0x80);
        } else {
            keys[vk] = down ? 0x80 : 0;
        }
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        keys[VK_LBUTTON] = 0x80;
        break;
    case WM_LBUTTONUP:
        keys[VK_LBUTTON] = 0;
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        keys[VK_RBUTTON] = 0x80;
        break;
    case WM_RBUTTONUP:
        keys[VK_RBUTTON] = 0;
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        keys[VK_MBUTTON] = 0x80;
        break;
    case WM_MBUTTONUP:
        keys[VK_MBUTTON] = 0;
        break;
    default:
        break;
    }
}

// The screen point is the client origin plus the client point. Example: origin (100,50) and point
// (10,20) give cursorScreen (110,70).
void SetLastMove(WindowObject& window, int x, int y) {
    window.moveKnown = true;
    window.lastMoveX = x;
    window.lastMoveY = y;
    cursorScreen.x = window.clientX + x;
    cursorScreen.y = window.clientY + y;
}

// Null or empty text is ignored. Text from a key is attached to the pending key-down when that
// message can still be found; otherwise, and for committed text (fromKey false), each byte becomes
// its own WM_CHAR.
void DeliverText(HWND hwnd, const char* codePageBytes, bool fromKey) {
    if (!codePageBytes || !*codePageBytes) return;
    std::shared_ptr<ThreadQueue> wake;
    bool push = false;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        WindowObject* w = LookUpWindow(hwnd);
        if (!w || w->destroying) return;
        std::shared_ptr<ThreadQueue> queue = QueueForThread(w->ownerThread);
        if (fromKey && pendingTextSerial != 0) {
            for (QueuedMessage& entry : queue->posted) {
                if (entry.serial == pendingTextSerial) {
                    // Several text events for one key-down accumulate in the same message's chars.
                    entry.chars += codePageBytes;
                    return;
                }
            }
            // The key-down may already have been taken from the queue; if it is still the queue's
            // last taken message, its copy there gets the text.
            if (queue->lastTakenValid && queue->lastTaken.serial == pendingTextSerial) {
                queue->lastTaken.chars += codePageBytes;
                return;
            }
        }
        // Text without a key waiting for it: its characters go straight into the queue, a
        // double-byte character as lead byte then trail byte.
        for (const char* p = codePageBytes; *p; ++p) {
            // wParam is the unsigned byte and lParam a repeat count of 1. These calls pass false
            // as the input flag, unlike the keyboard and mouse handlers.
            AppendInput(*w, WM_CHAR, static_cast<BYTE>(*p), 1, false, &wake, &push);
        }
    }
    WakeQueue(wake, push);
}

void PumpSdlEvents() {
    // Collects pending OS events, then drains SDL's queue one event at a time. Messages land in
    // each window's owner queue through AppendInput, whichever thread pumps.
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) HandleSdlEvent(event);
}

void HandleSdlEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        HandleQuit();
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        HandleKey(event.key);
        break;
    case SDL_TEXTINPUT: {
        HWND hwnd = TextEventWindow(event.text.windowID);
        // Text the input method commits is its result; other text is what the last key typed.
        if (imm_internal::OnTextInput(hwnd, event.text.text)) break;
        // The output buffer is twice SDL's text size, and the converter is told its full size.
        char bytes[sizeof event.text.text * 2];
        ConvertUtf8ToCodePage(event.text.text, bytes, static_cast<int>(sizeof bytes));
        DeliverText(hwnd, bytes, true);
        break;
    }
    case SDL_TEXTEDITING:
        imm_internal::OnTextEditing(TextEventWindow(event.edit.windowID), event.edit.text, event.edit.start,
                                    event.edit.length);
        break;
    case SDL_TEXTEDITING_EXT:
        // The long form of an editing update; its text is ours to free.
        imm_internal::OnTextEditing(TextEventWindow(event.editExt.windowID),
                                    event.editExt.text ? event.editExt.text : "", event.editExt.start,
                                    event.editExt.length);
        // Freed only after OnTextEditing has returned.
        SDL_free(event.editExt.text);
        break;
    case SDL_MOUSEMOTION:
        HandleMotion(event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        HandleButton(event.button);
        break;
    case SDL_MOUSEWHEEL:
        HandleWheel(event.wheel);
        break;
    default:
        break;
    }
}

}  // namespace window_internal

// ---- cursor position and key state ----

BOOL SetCursorPos(int x, int y) {
    // The target is the active window, or else the first live window in AllWindows order. With no
    // live window, cursorScreen is still updated and TRUE is returned.
    SDL_Window* sdl = nullptr;
    bool inside = false;
    int wx = 0, wy = 0;
    std::shared_ptr<ThreadQueue> wake;
    bool push = false;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        cursorScreen.x = x;
        cursorScreen.y = y;
        WindowObject* target = nullptr;
        for (WindowObject* w : AllWindows()) {
            if (w->destroying) continue;
            if (!target || w->active) target = w;
            if (w->active) break;
        }
        if (!target) return TRUE;
        sdl = target->sdl;
        int cx = x - target->clientX, cy = y - target->clientY;
        // The client area is half-open: with a width of 640, cx must be 0 to 639.
        inside = cx >= 0 && cy >= 0 && cx < target->clientWidth && cy < target->clientHeight;
        if (inside) {
            int sw = 0, sh = 0;
            SDL_GetWindowSize(sdl, &sw, &sh);
            float scale, offX, offY;
            // FitClientToSurface gives the scale and offsets from client pixels to SDL window
            // pixels, and the result is rounded by adding 0.5 and truncating. Example: scale 2,
            // offset 0 and cx 10 give wx = 20.
            FitClientToSurface(target->clientWidth, target->clientHeight, sw, sh, &scale, &offX, &offY);
            wx = static_cast<int>(offX + static_cast<float>(cx) * scale + 0.5f);
            wy = static_cast<int>(offY + static_cast<float>(cy) * scale + 0.5f);
            // Reported once, now, whether or not SDL echoes the warp.
            target->warpPending = true;
            target->warpX = wx;
            target->warpY = wy;
            SetLastMove(*target, cx, cy);
            AppendInput(*target, WM_MOUSEMOVE, MouseKeyFlags(), MAKELPARAM(cx, cy), true, &wake, &push);
        }
    }
    // Wakes the queue and warps only after StateLock is released. A point outside the client area
    // queues no message; it is warped globally unless the display is headless.
    if (wake) WakeQueue(wake, push);
    if (inside) {
        SDL_WarpMouseInWindow(sdl, wx, wy);
    } else if (!VideoIsHeadless()) {
        SDL_WarpMouseGlobal(x, y);
    }
    return TRUE;
}

BOOL GetCursorPos(LPPOINT point) {
    // Returns the last known position held in cursorScreen without asking SDL.
    if (!point) return FALSE;
    std::lock_guard<std::mutex> lock(StateLock());
    *point = cursorScreen;
    return TRUE;
}

namespace {
// Keys outside 0–255 read as 0. Only the held bit is reported, as 0x8000, which is negative as a
// SHORT.
SHORT KeyStateOf(const BYTE* keys, int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) return 0;
    SHORT state = (keys[virtualKey] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
    return state;
}
}  // namespace

SHORT GetKeyState(int virtualKey) {
    SHORT state;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        state = KeyStateOf(syncKeys, virtualKey);
    }
    // The low bit is the toggle of the lock keys.
    if ((virtualKey == VK_CAPITAL || virtualKey == VK_NUMLOCK) && EnsureVideo()) {
        SDL_Keymod mod = SDL_GetModState();
        if ((virtualKey == VK_CAPITAL && (mod & KMOD_CAPS)) || (virtualKey == VK_NUMLOCK && (mod & KMOD_NUM))) {
            state = static_cast<SHORT>(state | 1);
        }
    }
    return state;
}

// Reads asyncKeys, which changes as SDL events are pumped, whereas GetKeyState reads syncKeys.
SHORT GetAsyncKeyState(int virtualKey) {
    std::lock_guard<std::mutex> lock(StateLock());
    return KeyStateOf(asyncKeys, virtualKey);
}

// ---- seams ----

void InjectKeyForTesting(HWND hwnd, const char* keyName, bool down, bool repeat) {
    // Builds an SDL key event from an SDL key name and runs it through HandleSdlEvent. The symbol
    // follows the current layout, and Num Lock is set so keypad keys stay digits. An unknown name
    // gives SDL_SCANCODE_UNKNOWN, which LookUpKey rejects.
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = SdlIdOf(hwnd);
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = SDL_GetScancodeFromName(keyName);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    event.key.keysym.mod = KMOD_NUM;
    HandleSdlEvent(event);
}

void InjectTextForTesting(HWND hwnd, const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = SdlIdOf(hwnd);
    // Text is truncated to SDL's buffer and null becomes empty. It then takes the normal text
    // path, so it attaches to a pending key-down.
    std::snprintf(event.text.text, sizeof event.text.text, "%s", utf8 ? utf8 : "");
    HandleSdlEvent(event);
}

// Committed text skips the input method and the pending key-down, and is queued as one WM_CHAR per
// byte.
void InjectCommittedTextForTesting(HWND hwnd, const char* codePageBytes) { DeliverText(hwnd, codePageBytes, false); }

void InjectMouseButtonForTesting(HWND hwnd, int button, bool down, int x, int y, DWORD timeMs) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.timestamp = timeMs;
    event.button.windowID = SdlIdOf(hwnd);
    // VK_RBUTTON and VK_MBUTTON choose right and middle; any other value is the left button.
    // timeMs becomes the SDL timestamp, so double-click timing can be driven directly.
    event.button.button = button == VK_RBUTTON ? SDL_BUTTON_RIGHT : button == VK_MBUTTON ? SDL_BUTTON_MIDDLE : SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    HandleSdlEvent(event);
}

void InjectMouseMoveForTesting(HWND hwnd, int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SdlIdOf(hwnd);
    // Coordinates are SDL window pixels; they pass through the warp-echo and duplicate-pixel
    // filters like real motion.
    event.motion.x = x;
    event.motion.y = y;
    HandleSdlEvent(event);
}

void InjectWheelForTesting(HWND hwnd, int notches) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = SdlIdOf(hwnd);
    event.wheel.y = notches;
    // Normal direction keeps the sign of notches, which HandleWheel clamps to ±16.
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    HandleSdlEvent(event);
}
