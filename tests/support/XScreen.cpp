// Reading windows from the X server the way a screenshot tool does.
#include "tests/support/XScreen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace xscreen {

namespace {

Display* Dpy(void* display) { return static_cast<Display*>(display); }

// A window gone between listing and reading makes the server answer with an error; the default
// handler would end the program.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

int WindowPid(Display* display, Window window, Atom pidAtom) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        if (type == XA_CARDINAL && format == 32 && count == 1) pid = static_cast<int>(*reinterpret_cast<long*>(data));
    }
    if (data) XFree(data);
    return pid;
}

Window Search(Display* display, Window parent, Atom pidAtom, int pid, int width, int height, int depth) {
    Window root = 0, parentOut = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &parentOut, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
        if (attributes.map_state == IsViewable && attributes.width == width && attributes.height == height &&
            WindowPid(display, children[i], pidAtom) == pid) {
            found = children[i];
        } else if (depth < 3) {
            found = Search(display, children[i], pidAtom, pid, width, height, depth + 1);
        }
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

Screen::Screen() {
    XSetErrorHandler(IgnoreErrors);
    Display* display = XOpenDisplay(nullptr);
    // An X server whose last client has just gone resets itself and refuses the connections
    // that come meanwhile (Xvfb without -noreset, between two tests): a named display is asked
    // again until it answers, for up to five seconds.
    const char* name = std::getenv("DISPLAY");
    for (int tries = 0; display == nullptr && name != nullptr && name[0] != '\0' && tries < 200; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        display = XOpenDisplay(nullptr);
    }
    m_display = display;
    if (display) m_pidAtom = XInternAtom(display, "_NET_WM_PID", False);
}

Screen::~Screen() {
    if (m_display) XCloseDisplay(Dpy(m_display));
}

unsigned long Screen::FindWindow(int pid, int width, int height) {
    if (!m_display) return 0;
    Display* display = Dpy(m_display);
    return Search(display, DefaultRootWindow(display), m_pidAtom, pid, width, height, 0);
}

bool Screen::Grab(unsigned long window, Picture* out) {
    if (!m_display || !window) return false;
    Display* display = Dpy(m_display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return false;
    out->width = attributes.width;
    out->height = attributes.height;
    out->pixels.resize(static_cast<size_t>(out->width) * out->height);
    const bool fast = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                      image->blue_mask == 0xFF;
    for (int y = 0; y < out->height; ++y) {
        for (int x = 0; x < out->width; ++x) {
            unsigned long p = fast ? reinterpret_cast<const uint32_t*>(image->data + static_cast<size_t>(y) *
                                                                                         image->bytes_per_line)[x]
                                   : XGetPixel(image, x, y);
            out->pixels[static_cast<size_t>(y) * out->width + x] = static_cast<uint32_t>(p & 0xFFFFFF);
        }
    }
    XDestroyImage(image);
    return true;
}

bool Screen::Close(unsigned long window) {
    if (!m_display || !window) return false;
    Display* display = Dpy(m_display);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
    XFlush(display);
    return sent;
}

}  // namespace xscreen
