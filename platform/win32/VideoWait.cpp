// How the thread that owns the SDL windows sleeps: on a wake-up descriptor of its own, which
// every post to its queue signals, and for input on a short clock.
//
// The display connection is shared with the device's render thread, whose GL driver swaps, asks
// the window's size and waits for replies on it. Whatever that thread reads off the socket while
// it waits (input, SDL's own wake-up message) is queued inside Xlib, and a thread asleep in
// poll() on the socket never learns of it; the socket is also readable, again and again, with
// replies only the render thread takes. So the window thread never sleeps on the connection:
// posts (the frame tick among them) wake it through its own descriptor, and input, wherever it
// was read, is pumped within a few milliseconds.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

#include "platform/win32/WindowInternal.h"

namespace window_internal {

namespace {

std::once_flag wakeOnce;
int wakeFd = -1;
std::atomic<Display*> videoDisplay{nullptr};

// How long input may wait for the pump where a display gives any.
const int kInputPollMs = 5;

int WakeFd() {
    std::call_once(wakeOnce, [] { wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); });
    return wakeFd;
}

}  // namespace

void NoteVideoWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info)) return;
    if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.display) videoDisplay.store(info.info.x11.display);
}

void SignalVideoWake() {
    const int fd = WakeFd();
    if (fd < 0) return;
    const uint64_t one = 1;
    // A full counter (never in practice) still leaves the descriptor readable.
    while (write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void WaitForVideoInput() {
    const int fd = WakeFd();
    // SDL's display-less drivers have no input but what is posted.
    const int timeout = VideoIsHeadless() ? -1 : kInputPollMs;
    if (fd < 0) {
        SDL_Delay(kInputPollMs);
        return;
    }
    pollfd wake = {fd, POLLIN, 0};
    int ready;
    do {
        ready = poll(&wake, 1, timeout);
    } while (ready < 0 && errno == EINTR);
    uint64_t count;
    while (read(fd, &count, sizeof count) == static_cast<ssize_t>(sizeof count)) {
    }
}

void FlushVideoOutput() {
    Display* display = videoDisplay.load();
    // The driver may leave a swap's picture in the connection's output buffer; once this
    // returns the server has drawn it.
    if (display) XSync(display, False);
}

}  // namespace window_internal
