// Window classes and windows over SDL2: creation and destruction with their synchronous messages,
// placement and client geometry, painting, showing and activation, and SDL's start-up.
#include "platform/win32/Window.h"

#include <SDL.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/win32/Threads.h"
#include "platform/win32/Timer.h"
#include "platform/win32/WindowInternal.h"

using namespace window_internal;

namespace {

// One registered class. Its procedure and style are copied into each window at creation, so later
// changes to the record do not reach existing windows.
struct ClassRecord {
    std::string name;
    ATOM atom = 0;
    WNDPROC proc = nullptr;
    UINT style = 0;
    ULONG_PTR icon = 0;
};

// All guarded by StateLock().
auto& classes = *new std::vector<ClassRecord>();
// Atoms are handed out from 0xC000 upward, one per registration, and are not reused after
// UnregisterClassA.
ATOM nextAtom = 0xC000;
// An HWND is the address of its WindowObject; being in this list is what makes it valid, and every
// window function checks membership before touching the object.
auto& windows = *new std::vector<WindowObject*>();
// Set when a close is asked for while no window exists; the next CreateWindowExA consumes it and
// posts WM_CLOSE to the new window.
bool closeRequested = false;
// Signalled when a window's last pin is let go.
auto& unpinned = *new std::condition_variable();
// Counts the destroys that had to wait for pins; GetDestroyPinWaitCountForTesting reads it.
std::atomic<DWORD> destroyPinWaits{0};

// SDL start-up and the cursor's show count, guarded by videoMutex.
std::mutex videoMutex;
int videoState = 0;  // 0 not tried, 1 running, -1 failed or ended
int cursorShowCount = 0;
// True until EnsureVideo starts a driver other than dummy or offscreen.
std::atomic<bool> videoHeadless{true};
// Only stored and handed back by SetCursor; nothing in this file passes it to SDL.
HCURSOR currentCursor = nullptr;

// Their addresses serve as distinct non-null handles for icons, cursors, the paint DC and the
// stock objects.
char dummyIcon, dummyCursor, dummyPaintDc;
char dummyStockObjects[32];

// An unset variable never matches; the comparison is exact and case-sensitive.
bool EnvIs(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, value) == 0;
}

// A variable set to the empty string counts as unset.
bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// A "name" pointer below 0x10000 is treated as an atom number and never read as a string.
bool IsAtom(LPCSTR name) { return reinterpret_cast<uintptr_t>(name) < 0x10000; }

// A linear search, by atom number or by case-insensitive name, that the callers run under
// StateLock; the pointer returned points into classes, so it holds only until the next push_back
// or erase.
ClassRecord* FindClass(LPCSTR name) {
    if (!name) return nullptr;
    for (ClassRecord& c : classes) {
        if (IsAtom(name) ? c.atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(name))
                         : strcasecmp(c.name.c_str(), name) == 0) {
            return &c;
        }
    }
    return nullptr;
}

// The frame a style gives: overlapped windows always have a caption; a pop-up has a frame only
// with a border or sizing frame.
void FrameOf(DWORD style, int* frame, int* caption) {
    // With no style bits a window is overlapped and gets both caption and frame; WS_POPUP alone
    // gives neither, which CreateWindowExA takes to mean full screen.
    bool popup = (style & WS_POPUP) != 0;
    bool hasCaption = (style & WS_CAPTION) == WS_CAPTION || !popup;
    *caption = hasCaption ? kCaptionHeight : 0;
    *frame = (hasCaption || (style & (WS_THICKFRAME | WS_BORDER))) ? kFrameWidth : 0;
}

std::string ToUtf8(const char* text) {
    if (!text) return std::string();
    size_t len = std::strlen(text);
    // Room for three output bytes per input byte plus a terminator: "abc" gets a 10-byte buffer,
    // and the converter's return is taken as the result's length.
    std::vector<char> out(len * 3 + 1);
    int n = ConvertCodePageToUtf8(text, out.data(), static_cast<int>(out.size()));
    return std::string(out.data(), static_cast<size_t>(n));
}

// The procedure is read under the lock but called after releasing it, so it can itself call the
// window functions that take StateLock; an unknown window returns 0 without any call.
LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = nullptr;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        WindowObject* w = LookUpWindow(hwnd);
        if (!w) return 0;
        proc = w->proc;
    }
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

// Marks the window for painting and wakes the thread that owns it: the queue is found and noted
// under the lock, and WakeQueue runs after the lock is released with what NoteQueueChanged
// returned.
void Invalidate(HWND hwnd) {
    std::shared_ptr<ThreadQueue> queue;
    bool push = false;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        WindowObject* w = LookUpWindow(hwnd);
        if (!w) return;
        w->invalid = true;
        queue = QueueForThread(w->ownerThread);
        push = NoteQueueChanged(*queue);
    }
    WakeQueue(queue, push);
}

}  // namespace

// ---- shared state ----

namespace window_internal {

// The handle is compared, never dereferenced, so a stale HWND simply yields null.
WindowObject* LookUpWindow(HWND hwnd) {
    if (!hwnd) return nullptr;
    for (WindowObject* w : windows) {
        if (reinterpret_cast<HWND>(w) == hwnd) return w;
    }
    return nullptr;
}

WindowObject* LookUpSdlWindow(uint32_t sdlId) {
    for (WindowObject* w : windows) {
        // SDL numbers windows from 1; an id of 0 never matches any window.
        if (w->sdlId == sdlId && sdlId != 0) return w;
    }
    return nullptr;
}

const std::vector<WindowObject*>& AllWindows() { return windows; }

// Takes no lock itself, unlike UnpinWindow; DestroyWindow reads the count under StateLock and
// waits for it to reach 0.
void PinWindow(WindowObject& window) { ++window.pins; }

void UnpinWindow(WindowObject* window) {
    if (!window) return;
    std::lock_guard<std::mutex> lock(StateLock());
    // Every waiter is woken because each DestroyWindow waits on its own window's count and
    // rechecks it through its predicate.
    if (--window->pins == 0) unpinned.notify_all();
}

bool EnsureVideo() {
    std::lock_guard<std::mutex> lock(videoMutex);
    // The outcome is kept: a failed start is not retried, and after ShutdownWindowSystem the state
    // is -1, so this returns false.
    if (videoState != 0) return videoState > 0;
    // Without any display the program still starts, on SDL's display-less driver.
    if (!EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY") && !EnvSet("SDL_VIDEODRIVER")) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    // SIGINT and SIGTERM are the program's own (they close the main window).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A click that activates the window is a click as well, as on the original platform.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        videoState = -1;
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // A driver whose name cannot be read is treated as display-less too.
    videoHeadless.store(!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
    videoState = 1;
    // Calls to ShowCursor made before start-up only changed the count; a count below 0 is applied
    // now.
    if (cursorShowCount < 0) SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    return true;
}

bool VideoIsHeadless() {
    if (!EnsureVideo()) return true;
    return videoHeadless.load();
}

// Maps a point in the SDL window back into the scaled client area, using the same fit as
// FitClientToSurface.
void WindowPointToClient(const WindowObject& window, int x, int y, int* clientX, int* clientY) {
    int sw = 0, sh = 0;
    if (window.sdl) SDL_GetWindowSize(window.sdl, &sw, &sh);
    float scale, offX, offY;
    FitClientToSurface(window.clientWidth, window.clientHeight, sw, sh, &scale, &offX, &offY);
    // For a 640x480 client in a 1280x1024 window the scale is 2 with bars of 32 at top and bottom,
    // so (100, 40) maps to (50, 4) and (100, 10) to (50, -11), clamped to 0; floor keeps points
    // just above or left of the picture negative.
    int cx = static_cast<int>(std::floor((static_cast<float>(x) - offX) / scale));
    int cy = static_cast<int>(std::floor((static_cast<float>(y) - offY) / scale));
    // The bars around a scaled picture and a drag beyond the edge report the nearest client pixel.
    if (cx < 0) cx = 0;
    if (cy < 0) cy = 0;
    if (cx >= window.clientWidth) cx = window.clientWidth - 1;
    if (cy >= window.clientHeight) cy = window.clientHeight - 1;
    *clientX = cx;
    *clientY = cy;
}

void Activate(HWND hwnd, bool active, bool send) {
    {
        std::lock_guard<std::mutex> lock(StateLock());
        WindowObject* w = LookUpWindow(hwnd);
        // Nothing is sent when the window is already in the requested state, or is being
        // destroyed.
        if (!w || w->destroying || w->active == active) return;
        w->active = active;
    }
    struct Step {
        UINT message;
        WPARAM wParam;
    };
    // A gain goes application, window, then focus; a loss goes window, application, then focus,
    // each message with its wParam.
    static const Step kGained[] = {{WM_ACTIVATEAPP, TRUE}, {WM_ACTIVATE, WA_ACTIVE}, {WM_SETFOCUS, 0}};
    static const Step kLost[] = {{WM_ACTIVATE, WA_INACTIVE}, {WM_ACTIVATEAPP, FALSE}, {WM_KILLFOCUS, 0}};
    const Step* steps = active ? kGained : kLost;
    for (int i = 0; i < 3; ++i) {
        // Sent messages run the procedure on this thread at once; posted ones wait for the owning
        // thread's queue.
        if (send) {
            CallProc(hwnd, steps[i].message, steps[i].wParam, 0);
        } else {
            PostMessageA(hwnd, steps[i].message, steps[i].wParam, 0);
        }
    }
}

// A null name matches any window; the first match in creation order is returned, and windows being
// destroyed are passed over.
HWND FindOwnWindow(LPCSTR className, LPCSTR windowName) {
    std::lock_guard<std::mutex> lock(StateLock());
    for (WindowObject* w : windows) {
        if (w->destroying) continue;
        if (className && strcasecmp(w->className.c_str(), className) != 0) continue;
        if (windowName && strcasecmp(w->title.c_str(), windowName) != 0) continue;
        return reinterpret_cast<HWND>(w);
    }
    return nullptr;
}

}  // namespace window_internal

// ---- for the device layer and main ----

SDL_Window* GetSdlWindow(HWND hwnd) {
    std::lock_guard<std::mutex> lock(StateLock());
    WindowObject* w = LookUpWindow(hwnd);
    return w ? w->sdl : nullptr;
}

// Fits the client into the surface keeping its aspect and centring it: 640x480 in 1920x1080 gives
// scale min(3, 2.25) = 2.25, width 1440, offsets 240 and 0. A zero or negative size on either side
// gives scale 1 with no offset.
void FitClientToSurface(int clientWidth, int clientHeight, int surfaceWidth, int surfaceHeight,
                        float* scale, float* offsetX, float* offsetY) {
    if (clientWidth <= 0 || clientHeight <= 0 || surfaceWidth <= 0 || surfaceHeight <= 0) {
        *scale = 1.0f;
        *offsetX = 0.0f;
        *offsetY = 0.0f;
        return;
    }
    float sx = static_cast<float>(surfaceWidth) / static_cast<float>(clientWidth);
    float sy = static_cast<float>(surfaceHeight) / static_cast<float>(clientHeight);
    float s = sx < sy ? sx : sy;
    *scale = s;
    *offsetX = (static_cast<float>(surfaceWidth) - static_cast<float>(clientWidth) * s) * 0.5f;
    *offsetY = (static_cast<float>(surfaceHeight) - static_cast<float>(clientHeight) * s) * 0.5f;
}

BOOL GetClientScale(HWND hwnd, float* scale, float* offsetX, float* offsetY) {
    std::lock_guard<std::mutex> lock(StateLock());
    WindowObject* w = LookUpWindow(hwnd);
    if (!w || !scale || !offsetX || !offsetY) return FALSE;
    int sw = 0, sh = 0;
    if (w->sdl) SDL_GetWindowSize(w->sdl, &sw, &sh);
    FitClientToSurface(w->clientWidth, w->clientHeight, sw, sh, scale, offsetX, offsetY);
    return TRUE;
}

// The first window in the list that is not being destroyed counts as the main one; WM_CLOSE is
// posted, so its procedure runs on the owner thread. With no such window the request waits in
// closeRequested.
void RequestCloseOfMainWindow() {
    HWND target = nullptr;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        for (WindowObject* w : windows) {
            if (!w->destroying) {
                target = reinterpret_cast<HWND>(w);
                break;
            }
        }
        if (!target) closeRequested = true;
    }
    if (target) PostMessageA(target, WM_CLOSE, 0, 0);
}

// Windows are withdrawn before SDL stops, and the state is set to -1 so that EnsureVideo never
// starts SDL again.
void ShutdownWindowSystem() {
    WithdrawAllWindows();
    std::lock_guard<std::mutex> lock(videoMutex);
    if (videoState > 0) SDL_Quit();
    videoState = -1;
}

// ---- classes ----

ATOM RegisterClassA(const WNDCLASSA* wc) {
    // SDL starts here so that the start-up's first window call finds it running; a failure shows
    // when the window cannot be made.
    EnsureVideo();
    // A class needs a procedure and a real name: atom names and names already registered (compared
    // case-insensitively) return 0.
    if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || IsAtom(wc->lpszClassName)) return 0;
    std::lock_guard<std::mutex> lock(StateLock());
    if (FindClass(wc->lpszClassName)) return 0;
    ClassRecord c;
    c.name = wc->lpszClassName;
    c.atom = nextAtom++;
    c.proc = wc->lpfnWndProc;
    c.style = wc->style;
    c.icon = reinterpret_cast<ULONG_PTR>(wc->hIcon);
    classes.push_back(c);
    return c.atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    std::lock_guard<std::mutex> lock(StateLock());
    ClassRecord* c = FindClass(className);
    if (!c) return FALSE;
    // The record's pointer is turned back into its index for erase.
    classes.erase(classes.begin() + (c - classes.data()));
    return TRUE;
}

ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    std::lock_guard<std::mutex> lock(StateLock());
    WindowObject* w = LookUpWindow(hwnd);
    if (!w) return 0;
    ClassRecord* c = FindClass(w->className.c_str());
    // Only the icon can be set; any other index, or a window whose class is no longer registered,
    // returns 0 and changes nothing.
    if (!c || index != GCLP_HICON) return 0;
    ULONG_PTR old = c->icon;
    c->icon = static_cast<ULONG_PTR>(value);
    return old;
}

DWORD SetClassLongA(HWND hwnd, int index, LONG value) {
    // The 32-bit form truncates the previous value to its low 32 bits.
    return static_cast<DWORD>(SetClassLongPtrA(hwnd, index, value));
}

HICON LoadIconA(HINSTANCE, LPCSTR) { return reinterpret_cast<HICON>(&dummyIcon); }
HCURSOR LoadCursorA(HINSTANCE, LPCSTR) { return reinterpret_cast<HCURSOR>(&dummyCursor); }

HGDIOBJ GetStockObject(int index) {
    // Indexes 0 to 31 each get a distinct address; any other index gives null.
    if (index < 0 || index >= static_cast<int>(sizeof dummyStockObjects)) return nullptr;
    return &dummyStockObjects[index];
}

// ---- windows ----

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    // The class's data is copied under the lock, so creation goes on without holding it.
    if (!EnsureVideo()) return nullptr;
    WNDPROC proc;
    UINT classStyle;
    std::string classNameText;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        ClassRecord* c = FindClass(className);
        if (!c) return nullptr;
        proc = c->proc;
        classStyle = c->style;
        classNameText = c->name;
    }

    int frame, caption;
    FrameOf(style, &frame, &caption);
    // Full screen means no frame and no caption, which FrameOf gives only for a pop-up without
    // caption, border or sizing frame.
    bool fullScreen = frame == 0 && caption == 0;
    // The size given is the outer one: client width is width minus 2 * frame, and height loses 2 *
    // frame plus the caption. CW_USEDEFAULT as width gives 640x480, whatever the height.
    int clientWidth = width == CW_USEDEFAULT ? 640 : width - 2 * frame;
    int clientHeight = width == CW_USEDEFAULT ? 480 : height - 2 * frame - caption;
    if (clientWidth < 1) clientWidth = 1;
    if (clientHeight < 1) clientHeight = 1;

    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The display-less driver cannot make GL windows, and the recording device draws nothing.
    bool wantGl = !EnvIs("BRIGHTMEADOW_DEVICE", "record") && !VideoIsHeadless();
    int sdlX = SDL_WINDOWPOS_UNDEFINED, sdlY = SDL_WINDOWPOS_UNDEFINED;
    if (fullScreen) {
        sdlX = 0;
        sdlY = 0;
    } else if (x != CW_USEDEFAULT) {
        // x and y place the outer frame, but SDL places the client area, so frame and caption are
        // added.
        sdlX = x + frame;
        sdlY = y + frame + caption;
    }
    std::string title = windowName ? windowName : "";
    std::string utf8Title = ToUtf8(title.c_str());
    // A full-screen window is made as large as the display: without a window manager nobody
    // resizes it to the desktop, and the frame is scaled into whatever size it really has.
    int sdlWidth = clientWidth, sdlHeight = clientHeight;
    SDL_Rect bounds;
    // Display 0 is used; if its bounds cannot be read the client size stays the window size.
    if (fullScreen && SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
        sdlWidth = bounds.w;
        sdlHeight = bounds.h;
    }
    SDL_Window* sdl = SDL_CreateWindow(utf8Title.c_str(), sdlX, sdlY, sdlWidth, sdlHeight,
                                       flags | (wantGl ? SDL_WINDOW_OPENGL : 0));
    // Without GL the window still exists; the device reports its own failure later.
    if (!sdl && wantGl) sdl = SDL_CreateWindow(utf8Title.c_str(), sdlX, sdlY, sdlWidth, sdlHeight, flags);
    if (!sdl) return nullptr;

    auto* w = new WindowObject();
    w->className = classNameText;
    w->proc = proc;
    w->classStyle = classStyle;
    w->style = style;
    w->exStyle = exStyle;
    w->title = title;
    w->sdl = sdl;
    w->sdlId = SDL_GetWindowID(sdl);
    // The creating thread owns the window: its procedure's posted messages and SDL's events go to
    // that thread's queue.
    w->ownerThread = GetCurrentThreadId();
    w->fullScreen = fullScreen;
    w->clientWidth = clientWidth;
    w->clientHeight = clientHeight;
    // Reads back where SDL put the window, so a window made with SDL_WINDOWPOS_UNDEFINED still has
    // a real stored client origin.
    if (!fullScreen) SDL_GetWindowPosition(sdl, &w->clientX, &w->clientY);
    HWND hwnd = reinterpret_cast<HWND>(w);
    {
        std::lock_guard<std::mutex> lock(StateLock());
        // The window joins the list before WM_CREATE, so the procedure can already use functions
        // that look its handle up.
        windows.push_back(w);
        QueueForThread(w->ownerThread)->pumpsSdl = true;
    }
    NoteVideoWindow(sdl);

    CREATESTRUCTA create{};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cx = width;
    create.cy = height;
    create.x = x;
    create.y = y;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    // WM_CREATE is sent directly, without the lock; -1 from the procedure destroys the window,
    // which also sends WM_DESTROY, and creation fails.
    if (proc(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }

    // Announced outside the lock; because the procedure may have destroyed the window by now, it
    // is looked up again and the announcement withdrawn if it is gone.
    int announceId = AnnounceWindow(-1, classNameText.c_str(), title.c_str());
    bool postClose = false;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        WindowObject* still = LookUpWindow(hwnd);
        if (!still) {
            WithdrawWindow(announceId);
            return nullptr;
        }
        still->announceId = announceId;
        postClose = closeRequested;
        closeRequested = false;
    }
    // A close asked for before any window existed is delivered to this first window created after
    // it.
    if (postClose) PostMessageA(hwnd, WM_CLOSE, 0, 0);
    // Shown only after creation is complete, so the show's activation messages find a finished
    // window.
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
    WNDPROC proc;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        WindowObject* w = LookUpWindow(hwnd);
        if (!w) return FALSE;
        // A destroy started from within the first (from WM_DESTROY, say) returns TRUE without
        // sending WM_DESTROY again.
        if (w->destroying) return TRUE;
        w->destroying = true;
        proc = w->proc;
    }
    // WM_DESTROY is sent without the lock while the window is still in the list, so the procedure
    // can still query it.
    proc(hwnd, WM_DESTROY, 0, 0);

    WindowObject* w;
    {
        std::unique_lock<std::mutex> lock(StateLock());
        w = LookUpWindow(hwnd);
        if (!w) return TRUE;
        // Leaving the list first makes every later lookup fail, so no new pin or message can reach
        // the window while it is freed.
        windows.erase(std::find(windows.begin(), windows.end(), w));
        // A present that found the window before it left the list finishes on it first.
        if (w->pins > 0) {
            ++destroyPinWaits;
            // The wait releases StateLock, which lets the pinning thread reach UnpinWindow.
            unpinned.wait(lock, [w] { return w->pins == 0; });
        }
        // What was still waiting for the window goes with it.
        std::shared_ptr<ThreadQueue> queue = QueueForThread(w->ownerThread);
        // Posted messages for the window are dropped, and senders still waiting on it are marked
        // done and woken so none waits for a reply that cannot come.
        for (auto it = queue->posted.begin(); it != queue->posted.end();) {
            it = it->msg.hwnd == hwnd ? queue->posted.erase(it) : it + 1;
        }
        for (auto it = queue->sent.begin(); it != queue->sent.end();) {
            if ((*it)->msg.hwnd == hwnd) {
                (*it)->done = true;
                (*it)->finished.notify_all();
                it = queue->sent.erase(it);
            } else {
                ++it;
            }
        }
        // The remembered last message is forgotten if it was for this window.
        if (queue->lastTakenValid && queue->lastTaken.msg.hwnd == hwnd) queue->lastTakenValid = false;
    }
    // Announcement, SDL window and object go last, once the window is out of the list and no pins
    // remain.
    WithdrawWindow(w->announceId);
    SDL_DestroyWindow(w->sdl);
    delete w;
    return TRUE;
}

DWORD GetDestroyPinWaitCountForTesting() { return destroyPinWaits.load(); }

BOOL IsWindow(HWND hwnd) {
    std::lock_guard<std::mutex> lock(StateLock());
    return LookUpWindow(hwnd) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hwnd, int command) {
    SDL_Window* sdl;
    bool wasVisible;
    DWORD owner;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        WindowObject* w = LookUpWindow(hwnd);
        if (!w) return FALSE;
        sdl = w->sdl;
        wasVisible = w->visible;
        owner = w->ownerThread;
        if (command == SW_HIDE) {
            // Hiding happens in the teardown: no deactivation messages reach a window whose
            // program is already released.
            w->visible = false;
            w->active = false;
        } else {
            w->visible = true;
        }
    }
    if (command == SW_HIDE) {
        // Hiding a hidden window does nothing; the return value tells whether it was visible
        // before.
        if (wasVisible) SDL_HideWindow(sdl);
        return wasVisible ? TRUE : FALSE;
    }
    if (!wasVisible) {
        SDL_ShowWindow(sdl);
        Invalidate(hwnd);  // the first paint after showing
    }
    // Showing activates the window, as the original platform does; the focus SDL reports later
    // for it changes nothing then.
    Activate(hwnd, true, owner == GetCurrentThreadId());
    // Like hiding, showing returns whether the window was already visible.
    return wasVisible ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
    bool due;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        WindowObject* w = LookUpWindow(hwnd);
        if (!w) return FALSE;
        // Painting is due only when the window is both invalid and visible; WM_PAINT is then sent
        // directly, and BeginPaint or DefWindowProcA clears the mark.
        due = w->invalid && w->visible;
    }
    if (due) CallProc(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) {
    // A null handle invalidates every window: handles are gathered under the lock and invalidated
    // after it is released, since Invalidate takes the lock itself.
    if (!hwnd) {
        std::vector<HWND> all;
        {
            std::lock_guard<std::mutex> lock(StateLock());
            for (WindowObject* w : windows) all.push_back(reinterpret_cast<HWND>(w));
        }
        for (HWND h : all) Invalidate(h);
        return TRUE;
    }
    // A window that vanishes between the check and Invalidate is skipped silently there.
    if (!IsWindow(hwnd)) return FALSE;
    Invalidate(hwnd);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT*) {
    std::lock_guard<std::mutex> lock(StateLock());
    WindowObject* w = LookUpWindow(hwnd);
    if (!w) return FALSE;
    w->invalid = false;
    return TRUE;
}

// Always paints the whole client area and clears the mark at once; the DC is only a placeholder
// address.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    std::lock_guard<std::mutex> lock(StateLock());
    WindowObject* w = LookUpWindow(hwnd);
    if (!w) return nullptr;
    w->invalid = false;
    if (paint) {
        paint->hdc = reinterpret_cast<HDC>(&dummyPaintDc);
        paint->fErase = FALSE;
        paint->rcPaint = RECT{0, 0, w->clientWidth, w->clientHeight};
    }
    return reinterpret_cast<HDC>(&dummyPaintDc);
}

BOOL EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    SDL_Window* sdl;
    int announceId;
    std::string className, title = text ? text : "";
    {
        std::lock_guard<std::mutex> lock(StateLock());
        WindowObject* w = LookUpWindow(hwnd);
        if (!w) return FALSE;
        w->title = title;
        sdl = w->sdl;
        announceId = w->announceId;
        className = w->className;
    }
    // SDL gets the title in UTF-8, while the window keeps it in the code page for GetWindowTextA.
    SDL_SetWindowTitle(sdl, ToUtf8(title.c_str()).c_str());
    // Announced outside the lock, then the window is looked up again; if it was destroyed
    // meanwhile the new announcement is withdrawn.
    announceId = AnnounceWindow(announceId, className.c_str(), title.c_str());
    std::lock_guard<std::mutex> lock(StateLock());
    WindowObject* w = LookUpWindow(hwnd);
    if (w) {
        w->announceId = announceId;
    } else {
        WithdrawWindow(announceId);
    }
    return TRUE;
}

int GetWindowTextA(HWND hwnd, LPSTR text, int maxCount) {
    if (!text || maxCount <= 0) return 0;
    std::lock_guard<std::mutex> lock(StateLock());
    WindowObject* w = LookUpWindow(hwnd);
    // Even an unknown window gets an empty, terminated text.
    if (!w) {
        text[0] = '\0';
        return 0;
    }
    size_t n = w->title.size();
    // The text is cut to leave room for the terminator: "Hello" with maxCount 4 copies "Hel" and
    // returns 3.
    if (n > static_cast<size_t>(maxCount - 1)) n = static_cast<size_t>(maxCount - 1);
    std::memcpy(text, w->title.data(), n);
    text[n] = '\0';
    return static_cast<int>(n);
}

// ---- geometry ----

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    std::lock_guard<std::mutex> lock(StateLock());
    WindowObject* w = LookUpWindow(hwnd);
    if (!w || !rect) return FALSE;
    *rect = RECT{0, 0, w->clientWidth, w->clientHeight};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    std::lock_guard<std::mutex> lock(StateLock());
    WindowObject* w = LookUpWindow(hwnd);
    if (!w || !rect) return FALSE;
    int frame, caption;
    FrameOf(w->style, &frame, &caption);
    // The outer rectangle is derived from the stored client origin: left is clientX - frame and
    // top is clientY - frame - caption.
    rect->left = w->clientX - frame;
    rect->top = w->clientY - frame - caption;
    rect->right = w->clientX + w->clientWidth + frame;
    rect->bottom = w->clientY + w->clientHeight + frame;
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    std::lock_guard<std::mutex> lock(StateLock());
    WindowObject* w = LookUpWindow(hwnd);
    if (!w || !point) return FALSE;
    // Only the stored client origin is added; the picture's scaling inside the SDL window is not
    // taken into account.
    point->x += w->clientX;
    point->y += w->clientY;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    std::lock_guard<std::mutex> lock(StateLock());
    WindowObject* w = LookUpWindow(hwnd);
    if (!w || !point) return FALSE;
    point->x -= w->clientX;
    point->y -= w->clientY;
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    SDL_Window* sdl;
    bool moved = false, resized = false;
    int clientX, clientY, clientWidth, clientHeight;
    {
        std::lock_guard<std::mutex> lock(StateLock());
        WindowObject* w = LookUpWindow(hwnd);
        if (!w) return FALSE;
        int frame, caption;
        FrameOf(w->style, &frame, &caption);
        // A full-screen window stays at the display's origin.
        if (!(flags & SWP_NOMOVE) && !w->fullScreen) {
            // Like CreateWindowExA, x and y place the outer frame and cx and cy give the outer
            // size, clamped to at least 1x1 of client.
            int nx = x + frame, ny = y + frame + caption;
            moved = nx != w->clientX || ny != w->clientY;
            w->clientX = nx;
            w->clientY = ny;
        }
        if (!(flags & SWP_NOSIZE)) {
            int nw = cx - 2 * frame, nh = cy - 2 * frame - caption;
            if (nw < 1) nw = 1;
            if (nh < 1) nh = 1;
            resized = nw != w->clientWidth || nh != w->clientHeight;
            w->clientWidth = nw;
            w->clientHeight = nh;
        }
        sdl = w->sdl;
        clientX = w->clientX;
        clientY = w->clientY;
        clientWidth = w->clientWidth;
        clientHeight = w->clientHeight;
    }
    if (moved) SDL_SetWindowPosition(sdl, clientX, clientY);
    // A full-screen SDL window keeps the display's size; only the client size changes, and the
    // picture is fitted into it.
    if (resized && !(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
        SDL_SetWindowSize(sdl, clientWidth, clientHeight);
    }
    // WM_MOVE carries the new client origin, x in the low word and y in the high word, and is sent
    // after SDL has moved the window.
    if (moved) CallProc(hwnd, WM_MOVE, 0, MAKELPARAM(clientX, clientY));
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOW);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    // MoveWindow is SetWindowPos with both move and size; repainting only marks the window
    // invalid.
    if (!SetWindowPos(hwnd, HWND_TOP, x, y, width, height, SWP_NOZORDER)) return FALSE;
    if (repaint) InvalidateRect(hwnd, nullptr, FALSE);
    return TRUE;
}

// The inverse of CreateWindowExA's client size: {0, 0, 640, 480} with style 0 grows by the frame
// on all sides and the caption on top, and creating with that outer size gives back a 640x480
// client.
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL) {
    if (!rect) return FALSE;
    int frame, caption;
    FrameOf(style, &frame, &caption);
    rect->left -= frame;
    rect->right += frame;
    rect->top -= frame + caption;
    rect->bottom += frame;
    return TRUE;
}

HWND GetActiveWindow() {
    std::lock_guard<std::mutex> lock(StateLock());
    for (WindowObject* w : windows) {
        // The first active window in creation order; windows being destroyed are passed over.
        if (w->active && !w->destroying) return reinterpret_cast<HWND>(w);
    }
    return nullptr;
}

HWND GetFocus() { return GetActiveWindow(); }

HWND SetFocus(HWND hwnd) {
    HWND previous = GetActiveWindow();
    // Activation is sent on this thread; asking for the window that is already active changes
    // nothing, and the previous active window is returned either way.
    if (hwnd && IsWindow(hwnd) && previous != hwnd) Activate(hwnd, true, true);
    return previous;
}

BOOL SetForegroundWindow(HWND hwnd) {
    SDL_Window* sdl = GetSdlWindow(hwnd);
    if (!sdl) return FALSE;
    // Only raises the SDL window; no activation messages are sent from here.
    SDL_RaiseWindow(sdl);
    return TRUE;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_CLOSE:
        // Closing destroys by default, painting clears the invalid mark so UpdateWindow does not
        // repeat it, and WM_ERASEBKGND returns 1 as erased.
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT:
        ValidateRect(hwnd, nullptr);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    default:
        return 0;
    }
}

// ---- cursor shape and visibility ----

int ShowCursor(BOOL show) {
    std::lock_guard<std::mutex> lock(videoMutex);
    int before = cursorShowCount;
    // From the start count of 0: FALSE gives -1 and hides, a second FALSE gives -2 with no SDL
    // call, TRUE gives -1 still hidden, and TRUE again gives 0 and shows.
    cursorShowCount += show ? 1 : -1;
    // The system cursor shows while the count is 0 or more.
    if (videoState > 0 && (before < 0) != (cursorShowCount < 0)) {
        SDL_ShowCursor(cursorShowCount < 0 ? SDL_DISABLE : SDL_ENABLE);
    }
    return cursorShowCount;
}

HCURSOR SetCursor(HCURSOR cursor) {
    std::lock_guard<std::mutex> lock(videoMutex);
    HCURSOR old = currentCursor;
    currentCursor = cursor;
    return old;
}

// ---- system ----

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        SDL_DisplayMode mode;
        // Without video or a readable desktop mode the screen size reported is 1024x768.
        if (EnsureVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
            return index == SM_CXSCREEN ? mode.w : mode.h;
        }
        return index == SM_CXSCREEN ? 1024 : 768;
    }
    case SM_CXFRAME:
    case SM_CYFRAME:
        return kFrameWidth;
    case SM_CYCAPTION:
        return kCaptionHeight;
    default:
        return 0;
    }
}

// Follows timeGetTime, so a test's fake clock drives this count too.
DWORD GetTickCount() { return timeGetTime(); }
