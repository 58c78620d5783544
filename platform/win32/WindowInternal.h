// Inside the windows and message queues: what the device layer and the program's main need of a
// window, the seams tests feed input through, and the state the window sources share.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/Window.h"

struct SDL_Window;
union SDL_Event;

// ---- for the device layer and main ----

// The SDL window behind a window of ours, or null.
SDL_Window* GetSdlWindow(HWND hwnd);

// Where the client area (the game's resolution) sits in the SDL window, in window points:
// point = offset + client * scale. A full-screen window is scaled to the display with its aspect
// kept (bars left and right or above and below); a window at its own size has scale 1, offset 0.
BOOL GetClientScale(HWND hwnd, float* scale, float* offsetX, float* offsetY);

// The same fit for any surface (the device passes its drawable size in pixels).
void FitClientToSurface(int clientWidth, int clientHeight, int surfaceWidth, int surfaceHeight,
                        float* scale, float* offsetX, float* offsetY);

// Text between SDL (UTF-8) and the game's double-byte code page. Both write at most outSize - 1
// bytes plus a terminating zero and return the bytes written. For now only ASCII passes; other
// characters are dropped (to the code page) or become '?' (to UTF-8).
int ConvertUtf8ToCodePage(const char* utf8, char* out, int outSize);
int ConvertCodePageToUtf8(const char* text, char* out, int outSize);

// Asks the program's first top-level window to close (WM_CLOSE). When no window exists yet, the
// request is kept and the first window created gets it.
void RequestCloseOfMainWindow();

// Ends SDL and withdraws this process's window announcements; the last call of the program.
void ShutdownWindowSystem();

// ---- seams for tests: input as if it came from SDL, through the same translation ----

// keyName is an SDL key name ("A", "Backspace", "Left Shift", "Right Alt", "F10" ...).
void InjectKeyForTesting(HWND hwnd, const char* keyName, bool down, bool repeat);
// Text typed, in UTF-8, as SDL reports it after the key that made it.
void InjectTextForTesting(HWND hwnd, const char* utf8);
// Text committed by the input method, already in the code page.
void InjectCommittedTextForTesting(HWND hwnd, const char* codePageBytes);
// button: VK_LBUTTON, VK_RBUTTON or VK_MBUTTON; x, y in window points; timeMs the event's time.
void InjectMouseButtonForTesting(HWND hwnd, int button, bool down, int x, int y, DWORD timeMs);
void InjectMouseMoveForTesting(HWND hwnd, int x, int y);
// notches > 0: away from the user.
void InjectWheelForTesting(HWND hwnd, int notches);
// How many times a GetMessageA or WaitMessage has gone to sleep, so a test can post only once
// the receiver is really waiting.
DWORD GetMessageWaitCountForTesting();
// How many times a DestroyWindow has waited for a present that had its window pinned.
DWORD GetDestroyPinWaitCountForTesting();

// What the calling thread's message calls (getting, peeking, waiting, posting, translating,
// dispatching and sending messages) have waited for the windows' lock, for the benchmarks: the
// times they took it, the times another thread held it then, and the nanoseconds they waited.
struct MessageLockFigures {
    uint64_t takes = 0;
    uint64_t waits = 0;
    uint64_t waitNs = 0;
};
MessageLockFigures MessageLockWaits();

// Called after every thread message is posted, with the receiving thread's id; the socket layer
// uses it to wake a thread that waits in select. One hook; null removes it.
void SetThreadPostHook(void (*hook)(DWORD threadId));

// ---- shared by the window sources ----

namespace window_internal {

// The frame our windowed windows are measured with (GetSystemMetrics gives the same values).
constexpr int kFrameWidth = 4;
constexpr int kCaptionHeight = 19;

struct WindowObject {
    std::string className;
    WNDPROC proc = nullptr;
    UINT classStyle = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string title;
    SDL_Window* sdl = nullptr;
    uint32_t sdlId = 0;
    DWORD ownerThread = 0;
    bool fullScreen = false;
    bool visible = false;
    bool active = false;
    bool destroying = false;
    bool invalid = false;  // a WM_PAINT is due
    int clientX = 0;       // client origin on the screen
    int clientY = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    int announceId = -1;   // the FindWindowA announcement, -1 = none
    // Mouse: the last position reported, a warp whose echo is still to come, the last press.
    bool moveKnown = false;
    int lastMoveX = 0;
    int lastMoveY = 0;
    bool warpPending = false;
    int warpX = 0;
    int warpY = 0;
    bool lastDownValid = false;
    int lastDownButton = 0;
    uint32_t lastDownTime = 0;
    int lastDownX = 0;
    int lastDownY = 0;
    // Presents using the window now (PinWindow); DestroyWindow ends it once there are none.
    int pins = 0;
};

// A message waiting in a queue. Key-downs carry the text SDL reported for them, which
// TranslateMessage turns into WM_CHAR.
struct QueuedMessage {
    MSG msg{};
    uint64_t serial = 0;
    bool input = false;  // made from an input event (it updates GetKeyState when taken)
    std::string chars;
};

// A message sent from another thread, handled by the owner inside its message calls.
struct SentMessage {
    MSG msg{};
    LRESULT result = 0;
    bool done = false;
    std::condition_variable finished;
};

struct ThreadQueue {
    DWORD threadId = 0;
    std::deque<QueuedMessage> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    bool quitPending = false;
    int quitCode = 0;
    uint64_t changes = 0;      // counts posts, so a wait sees "something new"
    uint64_t seenChanges = 0;  // what the last look at the queue saw
    bool pumpsSdl = false;     // the thread owns SDL windows and pumps SDL's events
    bool sdlWakePending = false;
    std::condition_variable wake;
    // The message last taken, with its text, until TranslateMessage has seen it.
    bool lastTakenValid = false;
    QueuedMessage lastTaken;
};

// The one lock over windows, queues and input state. Never held while a window procedure runs.
std::mutex& StateLock();

// All below: StateLock held.
WindowObject* LookUpWindow(HWND hwnd);
WindowObject* LookUpSdlWindow(uint32_t sdlId);
// Windows in creation order.
const std::vector<WindowObject*>& AllWindows();
// Holds a window for a present that uses it without the lock: DestroyWindow takes a pinned
// window off the list at once (no new present finds it) but waits to end it until it is let go.
void PinWindow(WindowObject& window);
std::shared_ptr<ThreadQueue> QueueForThread(DWORD threadId);
// Appends a message; returns its serial. The caller wakes the queue after unlocking.
uint64_t AppendMessage(ThreadQueue& queue, const MSG& msg, bool input);
// Marks the queue changed; returns whether the window thread's wake-up must be signalled (after
// unlocking).
bool NoteQueueChanged(ThreadQueue& queue);
// The key and button state (bit 0x80 held): async as input arrives, sync as input messages are
// taken from the queue, as GetKeyState reports it.
extern BYTE asyncKeys[256];
extern BYTE syncKeys[256];
extern POINT cursorScreen;
// Applies a key or button message to a state table (both Shift, Ctrl and Alt keys kept apart
// and joined into VK_SHIFT, VK_CONTROL and VK_MENU).
void ApplyInputToKeys(BYTE* keys, UINT message, WPARAM wParam, LPARAM lParam);
// Handles messages sent from other threads to this thread's windows.
void DeliverSentMessages(const std::shared_ptr<ThreadQueue>& queue);

// Unlocked helpers.
// Lets a pinned window go (takes the lock); null is ignored.
void UnpinWindow(WindowObject* window);
void WakeQueue(const std::shared_ptr<ThreadQueue>& queue, bool pushSdl);
// Posts from the pump (input): appends to the window's owner queue and wakes it.
uint64_t PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// SDL.
bool EnsureVideo();
bool VideoIsHeadless();
void PumpSdlEvents();
// The window thread's sleep (VideoWait.cpp): until a post signals it, or briefly, for input. A
// window's display connection is noted when the window is made, so that a present can wait
// until the server has what it sent.
void NoteVideoWindow(SDL_Window* window);
void SignalVideoWake();
void WaitForVideoInput();
void FlushVideoOutput();
void HandleSdlEvent(const SDL_Event& event);
void SetLastMove(WindowObject& window, int x, int y);
// Maps window points to client pixels (clamped into the client area).
void WindowPointToClient(const WindowObject& window, int x, int y, int* clientX, int* clientY);

// Windows: synchronous activation (ShowWindow) and the focus changes SDL reports.
void Activate(HWND hwnd, bool active, bool send);
// Text arriving from SDL or the input method: given to the key-down that produced it, else
// posted as WM_CHAR bytes.
void DeliverText(HWND hwnd, const char* codePageBytes, bool fromKey);

// Announcements for FindWindowA (FindWindow.cpp). Returns the id to keep, -1 for none.
int AnnounceWindow(int id, const char* className, const char* title);
void WithdrawWindow(int id);
void WithdrawAllWindows();
HWND FindOwnWindow(LPCSTR className, LPCSTR windowName);
// The look-up a test put in place of FindWindowA, or null.
HWND (*FindWindowHook())(LPCSTR className, LPCSTR windowName);

}  // namespace window_internal
