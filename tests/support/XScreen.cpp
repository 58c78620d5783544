// Reading windows from the X server the way a screenshot tool does.
#include "tests/support/XScreen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace xscreen {

namespace {

// The header keeps the connection as an opaque pointer; this turns it back into the Xlib Display.
Display* Dpy(void* display) { return static_cast<Display*>(display); }

// A window gone between listing and reading makes the server answer with an error; the default
// handler would end the program.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// Gives the pid from a single 32-bit CARDINAL value of the property, or -1 when it is missing, of
// another type or format, or longer; Xlib returns format-32 data as longs, hence the long read.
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
    // The reply buffer is allocated by Xlib and freed here whether or not it matched.
    if (data) XFree(data);
    return pid;
}

// Depth-first over parent's children, stopping at the first viewable window of exactly width x
// height that announces pid; a child that does not match is searched in turn while depth < 3, so
// windows from one to four levels below the root are examined.
Window Search(Display* display, Window parent, Atom pidAtom, int pid, int width, int height, int depth) {
    Window root = 0, parentOut = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // A failed query, such as for a window gone meanwhile, makes this branch find nothing (0).
    if (!XQueryTree(display, parent, &root, &parentOut, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        // A child whose attributes cannot be read is neither matched nor searched below.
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
    // The handler is set for the whole process before any request, so the error replies later
    // reads may draw do not end the test.
    XSetErrorHandler(IgnoreErrors);
    Display* display = XOpenDisplay(nullptr);
    // An X server whose last client has just gone resets itself and refuses the connections
    // that come meanwhile (Xvfb without -noreset, between two tests): a named display is asked
    // again until it answers, for up to five seconds.
    const char* name = std::getenv("DISPLAY");
    // 200 tries of 25 ms make the five seconds; with DISPLAY unset or empty only the first attempt
    // is made.
    for (int tries = 0; display == nullptr && name != nullptr && name[0] != '\0' && tries < 200; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        display = XOpenDisplay(nullptr);
    }
    m_display = display;
    // Looked up once here and reused by every FindWindow.
    if (display) m_pidAtom = XInternAtom(display, "_NET_WM_PID", False);
}

Screen::~Screen() {
    // Released before the display closes, because releasing still sends requests on that
    // connection.
    ReleaseShared();
    if (m_display) XCloseDisplay(Dpy(m_display));
}

void Screen::ReleaseShared() {
    if (!m_shared) return;
    XShmSegmentInfo* info = static_cast<XShmSegmentInfo*>(m_sharedInfo);
    // The server detaches first, and XSync waits for it, before this side destroys the image and
    // unmaps the segment.
    XShmDetach(Dpy(m_display), info);
    XSync(Dpy(m_display), False);
    XDestroyImage(static_cast<XImage*>(m_shared));
    shmdt(info->shmaddr);
    delete info;
    m_shared = nullptr;
    m_sharedInfo = nullptr;
}

// A window read through a memory segment shared with the server, as screenshot tools do where
// the server offers it: the server writes the pixels straight into the segment instead of
// sending megabytes a picture down the connection. Kept between reads of the same size.
void* Screen::SharedImage(int width, int height) {
    Display* display = Dpy(m_display);
    XImage* image = static_cast<XImage*>(m_shared);
    // A kept image of the same size is reused; a different size discards it and builds a new one.
    if (image && image->width == width && image->height == height) return image;
    ReleaseShared();
    // Once shared memory has failed, m_noShared stays set for this Screen and every later read
    // goes over the connection.
    if (m_noShared || !XShmQueryExtension(display)) {
        m_noShared = true;
        return nullptr;
    }
    const int screen = DefaultScreen(display);
    auto* info = new XShmSegmentInfo{};
    image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap, nullptr,
                            info, width, height);
    if (!image) {
        delete info;
        m_noShared = true;
        return nullptr;
    }
    // One row's bytes times the rows: a 1024 x 768 window at 4 bytes a pixel takes 4096 * 768 =
    // 3145728 bytes.
    info->shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
    if (info->shmid >= 0) {
        // shmat reports failure as (char*)-1, which the check below looks for.
        info->shmaddr = image->data = static_cast<char*>(shmat(info->shmid, nullptr, 0));
        // Marked for removal at once: it goes when the last user detaches, even if the test
        // ends abruptly.
        shmctl(info->shmid, IPC_RMID, nullptr);
    }
    // The server must be able to write into the segment, since XShmGetImage fills it.
    info->readOnly = False;
    // On any failure the data pointer is cleared before XDestroyImage, so destroying the image
    // does not try to free the segment's memory through it.
    if (info->shmid < 0 || image->data == reinterpret_cast<char*>(-1) || !XShmAttach(display, info)) {
        if (info->shmid >= 0 && image->data != reinterpret_cast<char*>(-1)) shmdt(image->data);
        image->data = nullptr;
        XDestroyImage(image);
        delete info;
        m_noShared = true;
        return nullptr;
    }
    // Waits until the server has done the attach, so the first XShmGetImage finds the segment
    // ready.
    XSync(display, False);
    m_shared = image;
    m_sharedInfo = info;
    return image;
}

// 0 without a display; otherwise the search starts at the root window.
unsigned long Screen::FindWindow(int pid, int width, int height) {
    if (!m_display) return 0;
    Display* display = Dpy(m_display);
    return Search(display, DefaultRootWindow(display), m_pidAtom, pid, width, height, 0);
}

bool Screen::Grab(unsigned long window, Picture* out) {
    if (!m_display || !window) return false;
    Display* display = Dpy(m_display);
    XWindowAttributes attributes;
    // An unmapped window, or one whose attributes cannot be read, gives false before any pixels
    // are taken.
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
    XImage* image = static_cast<XImage*>(SharedImage(attributes.width, attributes.height));
    bool own = false;
    // XGetImage is the fallback when there is no shared image or the shared read fails; its image
    // is allocated for this call only, so it is freed at the end.
    if (!image || !XShmGetImage(display, window, image, 0, 0, AllPlanes)) {
        image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (!image) return false;
        own = true;
    }
    out->width = attributes.width;
    out->height = attributes.height;
    out->pixels.resize(static_cast<size_t>(out->width) * out->height);
    // With 32-bit pixels in the usual red, green and blue positions, each row is read as words
    // from its bytes_per_line offset; any other layout goes pixel by pixel through XGetPixel.
    const bool fast = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                      image->blue_mask == 0xFF;
    uint32_t* to = out->pixels.data();
    for (int y = 0; y < out->height; ++y, to += out->width) {
        if (fast) {
            const uint32_t* from =
                reinterpret_cast<const uint32_t*>(image->data + static_cast<size_t>(y) * image->bytes_per_line);
            // The top byte is masked off so pictures hold 0x00RRGGBB whatever the server leaves
            // there.
            for (int x = 0; x < out->width; ++x) to[x] = from[x] & 0xFFFFFF;
        } else {
            for (int x = 0; x < out->width; ++x) to[x] = static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
        }
    }
    if (own) XDestroyImage(image);
    return true;
}

namespace {

// Inside pictures are read row by row directly; otherwise the At() path gives 0xFF000000 outside,
// which two pictures share and which no 24-bit pixel from Grab equals.
bool Inside(const Picture& p, int left, int top, int right, int bottom) {
    return left >= 0 && top >= 0 && right <= p.width && bottom <= p.height;
}

}  // namespace

// A rectangle with right <= left or bottom <= top counts 0, because the loops never run.
long CountDifferent(const Picture& a, const Picture& b, int left, int top, int right, int bottom) {
    long n = 0;
    if (!Inside(a, left, top, right, bottom) || !Inside(b, left, top, right, bottom)) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) n += a.At(x, y) != b.At(x, y);
        }
        return n;
    }
    for (int y = top; y < bottom; ++y) {
        // Each picture's rows use its own width, so pictures of different widths are compared
        // point by point.
        const uint32_t* pa = a.pixels.data() + static_cast<size_t>(y) * a.width;
        const uint32_t* pb = b.pixels.data() + static_cast<size_t>(y) * b.width;
        for (int x = left; x < right; ++x) n += pa[x] != pb[x];
    }
    return n;
}

// The same two paths as CountDifferent; outside the picture test receives 0xFF000000.
long CountWhere(const Picture& p, int left, int top, int right, int bottom, bool (*test)(uint32_t)) {
    long n = 0;
    if (!Inside(p, left, top, right, bottom)) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) n += test(p.At(x, y)) ? 1 : 0;
        }
        return n;
    }
    for (int y = top; y < bottom; ++y) {
        const uint32_t* row = p.pixels.data() + static_cast<size_t>(y) * p.width;
        for (int x = left; x < right; ++x) n += test(row[x]) ? 1 : 0;
    }
    return n;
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
    // With no event mask, XSendEvent delivers the message to the client that created the window,
    // which is where a WM_DELETE_WINDOW request is answered.
    const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
    // Pushes the request out now rather than leaving it buffered while the test waits for the
    // client to end.
    XFlush(display);
    return sent;
}

}  // namespace xscreen
