// Windows, message queues and input translation of the platform layer, without a display: input
// is fed through the layer's seams as if SDL had reported it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/TestHooks.h"
#include "platform/win32/Threads.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowInternal.h"
#include "tests/support/TestEnv.h"

namespace {

// Run directly (not by ctest) the tests still stay off any display.
const bool kHeadless = (setenv("SDL_VIDEODRIVER", "dummy", 0), true);

// One entry for each call of RecordingProc. The WM_CREATE name is copied out during the call,
// because lParam is kept only as a number.
struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD threadId;
    std::string createdName;  // WM_CREATE's window name, read while the message is handled
};

// Guards received, which tests read and clear on the main thread while threads they start may be
// running.
std::mutex receivedMutex;
std::vector<Received> received;

// Records the message and then hands it to DefWindowProcA, so default handling still happens.
// Tests rely on that handling to validate paints and to destroy a window on WM_CLOSE.
LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    {
        std::lock_guard<std::mutex> lock(receivedMutex);
        std::string name;
        if (message == WM_CREATE && lParam) name = reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpszName;
        received.push_back({hwnd, message, wParam, lParam, GetCurrentThreadId(), name});
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

std::vector<UINT> ReceivedMessages() {
    std::lock_guard<std::mutex> lock(receivedMutex);
    std::vector<UINT> out;
    for (const Received& r : received) out.push_back(r.message);
    return out;
}

void ClearReceived() {
    std::lock_guard<std::mutex> lock(receivedMutex);
    received.clear();
}

// Registration happens again in every test and the result is ignored, so the same name can be used
// throughout. The name is returned for CreateWindowExA.
const char* RegisterTestClass(UINT style, const char* name) {
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = RecordingProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = name;
    RegisterClassA(&wc);  // a second registration of the same name is refused, which is fine
    return name;
}

const DWORD kWindowedStyle = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
const int kClientWidth = 640;
const int kClientHeight = 480;

// The outer size is the client size plus one frame on each side and, vertically, the caption. With
// a frame of 4 and a caption of 20, a 640 × 480 client gives 648 × 508.
HWND MakeWindow(const char* className, const char* title, bool visible) {
    int frame = GetSystemMetrics(SM_CXSIZEFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
    HWND hwnd = CreateWindowExA(0, className, title, kWindowedStyle, 100, 100, kClientWidth + 2 * frame,
                                kClientHeight + 2 * GetSystemMetrics(SM_CYSIZEFRAME) + caption, nullptr,
                                nullptr, nullptr, nullptr);
    if (hwnd && visible) ShowWindow(hwnd, SW_SHOWNORMAL);
    return hwnd;
}

// Takes every waiting message of the window (paints are validated so they stop coming).
std::vector<MSG> Drain(HWND hwnd, bool translate = false) {
    std::vector<MSG> out;
    MSG msg;
    // A null window takes messages for every window of this thread and for the thread itself.
    while (PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE)) {
        // TranslateMessage posts WM_CHAR to the same queue, so this loop picks the characters up
        // after their key messages.
        if (translate) TranslateMessage(&msg);
        if (msg.message == WM_PAINT) ValidateRect(msg.hwnd, nullptr);
        out.push_back(msg);
    }
    return out;
}

// Keeps the order the messages arrived in, across all the kinds asked for.
std::vector<MSG> OnlyOf(const std::vector<MSG>& messages, std::initializer_list<UINT> kinds) {
    std::vector<MSG> out;
    for (const MSG& m : messages) {
        for (UINT k : kinds) {
            if (m.message == k) out.push_back(m);
        }
    }
    return out;
}

// Each test gets a fresh visible window. SetUp drains and clears its start-up messages, so a test
// sees only what it causes. TearDown destroys the window only if the test has not already done so.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        className = RegisterTestClass(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, "WindowTestClass");
        hwnd = MakeWindow(className, "Window Test", true);
        ASSERT_NE(hwnd, nullptr);
        Drain(nullptr);
        ClearReceived();
    }
    void TearDown() override {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
        Drain(nullptr);
        ClearReceived();
    }
    // The client area's top-left corner in screen coordinates, for comparing with messages that
    // carry screen positions.
    POINT ClientOrigin() const {
        POINT p{0, 0};
        ClientToScreen(hwnd, &p);
        return p;
    }
    const char* className = nullptr;
    HWND hwnd = nullptr;
};

// ---- windows ----

TEST_F(WindowTest, CreationShowingAndDestructionSendTheirMessagesAtOnce) {
    // Only WM_CREATE reaches the procedure while the hidden window is created. It is sent before
    // CreateWindowExA returns and carries the title.
    HWND second = MakeWindow(className, "Second", false);
    ASSERT_NE(second, nullptr);
    {
        std::lock_guard<std::mutex> lock(receivedMutex);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].message, static_cast<UINT>(WM_CREATE));
        EXPECT_EQ(received[0].hwnd, second);
        EXPECT_EQ(received[0].createdName, "Second");
    }

    // The client area is exactly the size asked for inside the frame, and the outer rectangle
    // is the size given to CreateWindowExA.
    RECT client, outer;
    ASSERT_TRUE(GetClientRect(second, &client));
    ASSERT_TRUE(GetWindowRect(second, &outer));
    EXPECT_EQ(client.right, kClientWidth);
    EXPECT_EQ(client.bottom, kClientHeight);
    EXPECT_EQ(outer.right - outer.left, kClientWidth + 2 * GetSystemMetrics(SM_CXSIZEFRAME));
    EXPECT_EQ(outer.bottom - outer.top,
              kClientHeight + 2 * GetSystemMetrics(SM_CYSIZEFRAME) + GetSystemMetrics(SM_CYCAPTION));
    // AdjustWindowRect must arrive at the same outer size that MakeWindow works out by hand from
    // the system metrics.
    RECT adjusted{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRect(&adjusted, kWindowedStyle, FALSE);
    EXPECT_EQ(adjusted.right - adjusted.left, outer.right - outer.left);
    EXPECT_EQ(adjusted.bottom - adjusted.top, outer.bottom - outer.top);

    // Not visible yet: no paint. Showing activates at once and then paints once.
    EXPECT_TRUE(OnlyOf(Drain(second), {WM_PAINT}).empty());
    ClearReceived();
    // Activation arrives as sent messages, in this order, before ShowWindow returns. The paint is
    // only posted.
    ShowWindow(second, SW_SHOWNORMAL);
    EXPECT_EQ(ReceivedMessages(),
              (std::vector<UINT>{WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS}));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, second, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    DispatchMessageA(&msg);  // the default procedure validates
    EXPECT_FALSE(PeekMessageA(&msg, second, 0, 0, PM_REMOVE));

    // The close box's default handling destroys the window, WM_DESTROY arriving before the
    // dispatch returns; the window is gone afterwards.
    ClearReceived();
    // The close is posted, so it runs only when dispatched.
    PostMessageA(second, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PeekMessageA(&msg, second, 0, 0, PM_REMOVE));
    DispatchMessageA(&msg);
    EXPECT_EQ(ReceivedMessages(), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(second));
    // Posting to a destroyed window fails.
    EXPECT_FALSE(PostMessageA(second, WM_USER, 0, 0));
}

// What main does on SIGINT or SIGTERM: the main window is asked to close, also when the signal
// came before the window existed.
TEST(WindowClose, CloseRequestReachesTheFirstWindowEvenIfItComesLater) {
    // Each request is used up by one window. In the early case it waits for the first window
    // created after it.
    const char* name = RegisterTestClass(0, "WindowTestCloseRequest");
    for (bool early : {true, false}) {
        SCOPED_TRACE(early ? "requested before the window" : "requested with the window there");
        if (early) RequestCloseOfMainWindow();
        HWND hwnd = MakeWindow(name, "Closing", true);
        ASSERT_NE(hwnd, nullptr);
        if (!early) RequestCloseOfMainWindow();
        ClearReceived();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        std::vector<UINT> got = ReceivedMessages();
        // WM_CLOSE appears among the dispatched messages, and its default handling has destroyed
        // the window.
        EXPECT_NE(std::find(got.begin(), got.end(), static_cast<UINT>(WM_CLOSE)), got.end());
        EXPECT_FALSE(IsWindow(hwnd));
    }
    // Used up: the next window stays.
    HWND hwnd = MakeWindow(name, "Staying", true);
    Drain(nullptr);
    EXPECT_TRUE(IsWindow(hwnd));
    DestroyWindow(hwnd);
}

// The cases expect scale = the smaller of surfaceW / clientW and surfaceH / clientH, with the
// leftover space split evenly. For 1920 × 1080 over 800 × 600, the ratios 2.4 and 1.8 give 1.8, so
// 1440 px wide and (1920 − 1440) / 2 = 240 on each side. An empty surface gives scale 1 and no
// offset.
TEST(WindowGeometry, FullScreenPictureIsScaledWithItsAspectKept) {
    struct Case {
        int clientW, clientH, surfaceW, surfaceH;
        float scale, offsetX, offsetY;
    };
    const Case cases[] = {
        {800, 600, 800, 600, 1.0f, 0.0f, 0.0f},      // the display switched to the resolution
        {800, 600, 1920, 1080, 1.8f, 240.0f, 0.0f},  // wider display: bars left and right
        {1024, 768, 1280, 1024, 1.25f, 0.0f, 32.0f}, // taller display: bars above and below
        {800, 600, 0, 0, 1.0f, 0.0f, 0.0f},          // no surface yet
    };
    for (const Case& c : cases) {
        float scale, x, y;
        FitClientToSurface(c.clientW, c.clientH, c.surfaceW, c.surfaceH, &scale, &x, &y);
        EXPECT_FLOAT_EQ(scale, c.scale) << c.surfaceW << "x" << c.surfaceH;
        EXPECT_FLOAT_EQ(x, c.offsetX) << c.surfaceW << "x" << c.surfaceH;
        EXPECT_FLOAT_EQ(y, c.offsetY) << c.surfaceW << "x" << c.surfaceH;
    }
}

// ---- queues ----

TEST(MessageQueue, QuitComesAfterEarlierPostsAndCarriesTheExitCode) {
    // Quit is posted between two messages, yet it comes after both. GetMessageA returns 0 for it
    // with the exit code in wParam, and nothing remains after it.
    DWORD me = GetCurrentThreadId();
    PostThreadMessageA(me, WM_USER + 1, 11, 0);
    PostQuitMessage(7);
    PostThreadMessageA(me, WM_USER + 2, 22, 0);
    MSG msg;
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
    EXPECT_EQ(msg.wParam, 22u);
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// The range WM_USER+6..+8 skips the earlier WM_USER+1. Looking twice without removing finds the
// same message, and an unfiltered remove then takes both in posting order.
TEST(MessageQueue, PeekWithoutRemovingLeavesTheMessageAndFiltersKeepOrder) {
    DWORD me = GetCurrentThreadId();
    PostThreadMessageA(me, WM_USER + 1, 1, 0);
    PostThreadMessageA(me, WM_USER + 7, 7, 0);
    MSG msg;
    for (int look = 0; look < 2; ++look) {
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 6, WM_USER + 8, PM_NOREMOVE));
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 7));
    }
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_USER + 8, WM_USER + 8, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 7));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// Posts once the receiver has gone to sleep (or has given up), so the wake-up itself is tested.
void PostWhenWaiting(DWORD before, const std::atomic<bool>& receiverDone, HWND hwnd, DWORD threadId, UINT message) {
    while (GetMessageWaitCountForTesting() == before && !receiverDone.load()) std::this_thread::yield();
    // With a window the message goes to that window, otherwise to the thread's queue.
    if (hwnd) {
        PostMessageA(hwnd, message, 0, 0);
    } else {
        PostThreadMessageA(threadId, message, 0, 0);
    }
}

// The count is read before the poster starts. The poster waits for it to change, so its post
// arrives while GetMessageA is blocked, and the final check proves a wait took place. Messages
// other than WM_USER+5 are skipped.
TEST_F(WindowTest, PostFromAnotherThreadWakesTheWindowThreadsGetMessage) {
    DWORD before = GetMessageWaitCountForTesting();
    std::atomic<bool> done{false};
    std::thread poster(PostWhenWaiting, before, std::cref(done), hwnd, 0, WM_USER + 5);
    MSG msg;
    do {
        ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    } while (msg.message != WM_USER + 5);
    done = true;
    poster.join();
    EXPECT_EQ(msg.hwnd, hwnd);
    EXPECT_GT(GetMessageWaitCountForTesting(), before);
}

TEST_F(WindowTest, SendFromAnotherThreadRunsOnTheWindowsThread) {
    // SendMessageA blocks until the window's thread runs the procedure inside its GetMessageA.
    // WM_USER+10 is posted after it, so it ends the loop only once the send is done.
    std::thread sender([this] {
        EXPECT_EQ(SendMessageA(hwnd, WM_USER + 9, 0, 0), 0);
        PostMessageA(hwnd, WM_USER + 10, 0, 0);
    });
    MSG msg;
    do {
        ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    } while (msg.message != WM_USER + 10);
    sender.join();
    std::lock_guard<std::mutex> lock(receivedMutex);
    // The posted WM_USER+10 is taken but never dispatched, so the sent WM_USER+9 is the only call
    // recorded. It ran on this thread.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, static_cast<UINT>(WM_USER + 9));
    EXPECT_EQ(received[0].threadId, GetCurrentThreadId());
}

// The network thread's shape: started and posted to before it first looks at its queue, then
// waiting for a new message while an older one of another kind stays in the queue.
TEST(MessageQueue, ThreadQueueExistsBeforeItsThreadLooksAndWaitOnlyEndsForNewMessages) {
    std::promise<DWORD> idPromise;
    std::promise<void> posted;
    std::shared_future<void> postedFuture = posted.get_future().share();
    std::atomic<bool> done{false};
    std::vector<UINT> got;
    bool sawWakeMessage = false;
    // The worker publishes its id and then waits until WM_USER+7 is posted, so the message reaches
    // its queue before the worker first looks at it.
    std::thread worker([&] {
        idPromise.set_value(GetCurrentThreadId());
        postedFuture.wait();
        MSG msg;
        if (GetMessageA(&msg, nullptr, 0, 0) == 1) got.push_back(msg.message);
        // Something of no interest waits; only WM_USER+6..+8 is looked for.
        PostThreadMessageA(GetCurrentThreadId(), WM_USER + 1, 0, 0);
        // WM_USER+1 sits in the queue but is outside the range looked for. If WaitMessage returned
        // for it, the peek below would find nothing and sawWakeMessage would stay false.
        if (!PeekMessageA(&msg, nullptr, WM_USER + 6, WM_USER + 8, PM_NOREMOVE)) WaitMessage();
        sawWakeMessage = PeekMessageA(&msg, nullptr, WM_USER + 6, WM_USER + 8, PM_REMOVE) && msg.message == WM_USER + 8;
        done = true;
    });
    DWORD id = idPromise.get_future().get();
    // Read before the worker is released, so the wait it starts afterwards moves the count and
    // lets PostWhenWaiting send WM_USER+8.
    DWORD before = GetMessageWaitCountForTesting();
    ASSERT_TRUE(PostThreadMessageA(id, WM_USER + 7, 0, 0));
    posted.set_value();
    PostWhenWaiting(before, done, nullptr, id, WM_USER + 8);
    worker.join();
    EXPECT_EQ(got, (std::vector<UINT>{WM_USER + 7}));
    EXPECT_TRUE(sawWakeMessage) << "WaitMessage returned for the message that was already there";
}

// ---- keyboard ----

struct KeyStep {
    // The key name passed to InjectKeyForTesting. Message and vk are the message and wParam that
    // must result.
    const char* key;
    bool down;
    bool repeat;
    UINT message;
    WPARAM vk;
    bool previous;  // bit 30
    bool context;   // bit 29: Alt held
};

// Every injected key gives exactly one message. Its lParam has a repeat count of 1 in the low 16
// bits, bit 30 set when the key was already down (on repeats and on releases), bit 31 set on
// release, and bit 29 while Alt is held. Once Alt is released, X is an ordinary key again. F10 is
// a system key without the Alt bit.
TEST_F(WindowTest, KeysBecomeVirtualKeyMessages) {
    struct Case {
        const char* name;
        std::vector<KeyStep> steps;
    };
    const Case cases[] = {
        {"both shift keys are VK_SHIFT",
         {{"Left Shift", true, false, WM_KEYDOWN, VK_SHIFT, false, false},
          {"Right Shift", true, false, WM_KEYDOWN, VK_SHIFT, false, false},
          {"Left Shift", false, false, WM_KEYUP, VK_SHIFT, true, false},
          {"Right Shift", false, false, WM_KEYUP, VK_SHIFT, true, false}}},
        {"auto-repeat is repeated key-downs",
         {{"A", true, false, WM_KEYDOWN, 'A', false, false},
          {"A", true, true, WM_KEYDOWN, 'A', true, false},
          {"A", false, false, WM_KEYUP, 'A', true, false}}},
        {"keys while Alt is held are system keys",
         {{"Left Alt", true, false, WM_SYSKEYDOWN, VK_MENU, false, true},
          {"X", true, false, WM_SYSKEYDOWN, 'X', false, true},
          {"X", false, false, WM_SYSKEYUP, 'X', true, true},
          {"Left Alt", false, false, WM_SYSKEYUP, VK_MENU, true, true},
          {"X", true, false, WM_KEYDOWN, 'X', false, false},
          {"X", false, false, WM_KEYUP, 'X', true, false}}},
        {"F10 alone is a system key",
         {{"F10", true, false, WM_SYSKEYDOWN, VK_F10, false, false},
          {"F10", false, false, WM_SYSKEYUP, VK_F10, true, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const KeyStep& step : c.steps) {
            SCOPED_TRACE(step.key);
            InjectKeyForTesting(hwnd, step.key, step.down, step.repeat);
            std::vector<MSG> got = Drain(hwnd);
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].message, step.message);
            EXPECT_EQ(got[0].wParam, step.vk);
            DWORD lParam = static_cast<DWORD>(got[0].lParam);
            EXPECT_EQ(lParam & 0xFFFF, 1u) << "repeat count";
            EXPECT_EQ((lParam >> 30) & 1, step.previous ? 1u : 0u);
            EXPECT_EQ((lParam >> 31) & 1, step.down ? 0u : 1u);
            EXPECT_EQ((lParam >> 29) & 1, step.context ? 1u : 0u);
        }
    }
    // Released at the end: nothing stays held.
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_EQ(GetKeyState(VK_MENU) & 0x8000, 0);

    struct Code {
        const char* key;
        WPARAM vk;
    };
    // Both Ctrl keys give VK_CONTROL, and ';' gives VK_OEM_1. Each key is pressed and released
    // before the drain, so two messages are expected in order.
    const Code codes[] = {
        {"Return", VK_RETURN}, {"Escape", VK_ESCAPE},     {"Backspace", VK_BACK}, {"Tab", VK_TAB},
        {"Space", VK_SPACE},   {"Delete", VK_DELETE},     {"Insert", VK_INSERT},  {"Home", VK_HOME},
        {"End", VK_END},       {"PageUp", VK_PRIOR},      {"PageDown", VK_NEXT},  {"Left", VK_LEFT},
        {"Up", VK_UP},         {"Keypad 4", VK_NUMPAD4},  {"F1", VK_F1},          {"F12", VK_F12},
        {"7", '7'},            {"Q", 'Q'},                {";", VK_OEM_1},        {"Right Ctrl", VK_CONTROL},
        {"Left Ctrl", VK_CONTROL},
    };
    for (const Code& code : codes) {
        SCOPED_TRACE(code.key);
        InjectKeyForTesting(hwnd, code.key, true, false);
        InjectKeyForTesting(hwnd, code.key, false, false);
        std::vector<MSG> got = Drain(hwnd);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0].message, static_cast<UINT>(WM_KEYDOWN));
        EXPECT_EQ(got[0].wParam, code.vk);
        EXPECT_EQ(got[1].message, static_cast<UINT>(WM_KEYUP));
        EXPECT_EQ(got[1].wParam, code.vk);
    }
}

// Left Shift is released while Right Shift is still down. The asynchronous state already shows
// Shift held, while GetKeyState changes only once the messages are drained, and it clears only
// when the last Shift key goes up.
TEST_F(WindowTest, ShiftStaysHeldWhileEitherShiftKeyIs) {
    InjectKeyForTesting(hwnd, "Left Shift", true, false);
    InjectKeyForTesting(hwnd, "Right Shift", true, false);
    InjectKeyForTesting(hwnd, "Left Shift", false, false);
    // GetKeyState follows the messages taken, GetAsyncKeyState the input as it arrives.
    EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    Drain(hwnd);
    EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
    InjectKeyForTesting(hwnd, "Right Shift", false, false);
    Drain(hwnd);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
}

// A key press as SDL reports it: down, the text it typed (if any), up; a modifier held or let
// go; or text the input method committed.
struct TypeAction {
    char mode;  // 'p' press, 'h' hold down, 'r' release, 'c' committed text
    // Unused for 'c', whose text alone is injected.
    const char* key;
    const char* text;
};

// 'p' injects down, text and up. 'h' skips the up, so the key stays held. 'r' skips the down, and
// the text is injected only when it is non-null.
void Type(HWND hwnd, const TypeAction& a) {
    if (a.mode == 'c') {
        InjectCommittedTextForTesting(hwnd, a.text);
        return;
    }
    if (a.mode != 'r') InjectKeyForTesting(hwnd, a.key, true, false);
    if (a.text) InjectTextForTesting(hwnd, a.text);
    if (a.mode != 'h') InjectKeyForTesting(hwnd, a.key, false, false);
}

// Control keys give BS, CR, ESC and TAB. Ctrl with a letter gives its place in the alphabet, so A
// is 0x01 and Z is 0x1a. A character made from a key keeps its place before text that arrives
// later. Alt with a letter makes no WM_CHAR at all.
TEST_F(WindowTest, TranslateMessageMakesCharactersInTypingOrder) {
    struct Case {
        const char* name;
        std::vector<TypeAction> actions;
        std::string chars;
    };
    const Case cases[] = {
        {"a letter with its text", {{'p', "A", "a"}}, "a"},
        {"control keys without text",
         {{'p', "Backspace", nullptr}, {'p', "Return", nullptr}, {'p', "Escape", nullptr}, {'p', "Tab", nullptr}},
         "\x08\r\x1b\t"},
        {"Ctrl with a letter",
         {{'h', "Left Ctrl", nullptr}, {'p', "A", nullptr}, {'p', "Z", nullptr}, {'r', "Left Ctrl", nullptr}},
         "\x01\x1a"},
        {"a backspace between letters stays between them",
         {{'p', "A", "a"}, {'p', "Backspace", nullptr}, {'h', "Left Shift", nullptr}, {'p', "B", "B"},
          {'r', "Left Shift", nullptr}},
         "a\x08" "B"},
        {"a control character comes before text that arrived after its key",
         {{'p', "Backspace", nullptr}, {'c', nullptr, "x"}}, "\x08x"},
        {"Alt with a letter types nothing",
         {{'h', "Left Alt", nullptr}, {'p', "Q", "q"}, {'r', "Left Alt", nullptr}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const TypeAction& a : c.actions) Type(hwnd, a);
        std::string chars;
        // Each WM_CHAR's wParam is one character, in queue order.
        for (const MSG& m : OnlyOf(Drain(hwnd, true), {WM_CHAR})) chars += static_cast<char>(m.wParam);
        EXPECT_EQ(chars, c.chars);
    }
    // Without TranslateMessage a key's text makes no character.
    Type(hwnd, {'p', "C", "c"});
    EXPECT_TRUE(OnlyOf(Drain(hwnd, false), {WM_CHAR}).empty());
}

TEST_F(WindowTest, DoubleByteCharacterArrivesAsLeadThenTrailByte) {
    // The lead and trail bytes must come as two separate WM_CHARs, in the order given, after the
    // single-byte 'x'.
    InjectCommittedTextForTesting(hwnd, "x\xB0\xA1");
    std::vector<MSG> chars = OnlyOf(Drain(hwnd, true), {WM_CHAR});
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>('x'));
    EXPECT_EQ(chars[1].wParam, 0xB0u);
    EXPECT_EQ(chars[2].wParam, 0xA1u);
}

// ---- mouse ----

TEST(WindowMouse, SecondPressNearAndSoonIsADoubleClick) {
    // The same presses go to a class with CS_DBLCLKS and to one without. The cases accept the
    // second press at (14,6) against (10,10), 4 pixels away on each axis, and 500 ms later. They
    // refuse it at 5 pixels, at 501 ms, with the other button, or without the class style.
    const char* withDouble = RegisterTestClass(CS_DBLCLKS, "WindowTestDoubleClicks");
    const char* withoutDouble = RegisterTestClass(0, "WindowTestNoDoubleClicks");
    struct Press {
        int button, x, y;
        DWORD time;
    };
    struct Case {
        const char* name;
        const char* className;
        Press first, second;
        UINT secondMessage;
    };
    const Case cases[] = {
        {"near and soon", withDouble, {VK_LBUTTON, 10, 10, 1000}, {VK_LBUTTON, 14, 6, 1500}, WM_LBUTTONDBLCLK},
        {"right button", withDouble, {VK_RBUTTON, 50, 60, 1000}, {VK_RBUTTON, 50, 60, 1100}, WM_RBUTTONDBLCLK},
        {"too far", withDouble, {VK_LBUTTON, 10, 10, 1000}, {VK_LBUTTON, 15, 10, 1100}, WM_LBUTTONDOWN},
        {"too late", withDouble, {VK_LBUTTON, 10, 10, 1000}, {VK_LBUTTON, 10, 10, 1501}, WM_LBUTTONDOWN},
        {"other button", withDouble, {VK_LBUTTON, 10, 10, 1000}, {VK_RBUTTON, 10, 10, 1100}, WM_RBUTTONDOWN},
        {"class without double clicks", withoutDouble, {VK_LBUTTON, 10, 10, 1000}, {VK_LBUTTON, 10, 10, 1100},
         WM_LBUTTONDOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND hwnd = MakeWindow(c.className, "Clicks", true);
        ASSERT_NE(hwnd, nullptr);
        Drain(hwnd);
        InjectMouseButtonForTesting(hwnd, c.first.button, true, c.first.x, c.first.y, c.first.time);
        // The first press is released 50 ms later at the same spot. This up is the second of the
        // three button messages expected.
        InjectMouseButtonForTesting(hwnd, c.first.button, false, c.first.x, c.first.y, c.first.time + 50);
        InjectMouseButtonForTesting(hwnd, c.second.button, true, c.second.x, c.second.y, c.second.time);
        std::vector<MSG> got = OnlyOf(Drain(hwnd), {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                                                    WM_RBUTTONUP, WM_RBUTTONDBLCLK});
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[2].message, c.secondMessage);
        EXPECT_EQ(GET_X_LPARAM(got[2].lParam), c.second.x);
        EXPECT_EQ(GET_Y_LPARAM(got[2].lParam), c.second.y);
        // The flag for the pressed button is set in wParam. The button also reads as held in
        // GetKeyState until its release has been drained.
        EXPECT_NE(got[2].wParam & (c.second.button == VK_LBUTTON ? MK_LBUTTON : MK_RBUTTON), 0u);
        EXPECT_NE(GetKeyState(c.second.button) & 0x8000, 0);
        InjectMouseButtonForTesting(hwnd, c.second.button, false, c.second.x, c.second.y, c.second.time + 50);
        Drain(hwnd);
        EXPECT_EQ(GetKeyState(c.second.button) & 0x8000, 0);
        DestroyWindow(hwnd);
    }
}

// Moving the mouse first sets the position the wheel messages carry. The +1 gives one +120 message
// and the −2 gives two −120 messages. Each message carries the pointer's screen position, client
// origin plus (20, 30).
TEST_F(WindowTest, WheelNotchesAreOneMessageEachOf120) {
    POINT origin = ClientOrigin();
    InjectMouseMoveForTesting(hwnd, 20, 30);
    InjectWheelForTesting(hwnd, 1);
    InjectWheelForTesting(hwnd, -2);
    std::vector<MSG> wheel = OnlyOf(Drain(hwnd), {WM_MOUSEWHEEL});
    ASSERT_EQ(wheel.size(), 3u);
    const int expected[] = {120, -120, -120};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[i].wParam), expected[i]);
        EXPECT_EQ(GET_X_LPARAM(wheel[i].lParam), origin.x + 20) << "screen position";
        EXPECT_EQ(GET_Y_LPARAM(wheel[i].lParam), origin.y + 30);
    }
}

TEST_F(WindowTest, CursorWarpGivesExactlyOneMove) {
    POINT origin = ClientOrigin();
    // The warp is given in screen coordinates but reported as one WM_MOUSEMOVE in client
    // coordinates (30, 40).
    ASSERT_TRUE(SetCursorPos(origin.x + 30, origin.y + 40));
    std::vector<MSG> moves = OnlyOf(Drain(hwnd), {WM_MOUSEMOVE});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 30);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 40);
    POINT at;
    ASSERT_TRUE(GetCursorPos(&at));
    EXPECT_EQ(at.x, origin.x + 30);
    EXPECT_EQ(at.y, origin.y + 40);

    // However SDL reports the warp's own motion, it makes no second move; real motion does.
    InjectMouseMoveForTesting(hwnd, 30, 40);
    EXPECT_TRUE(OnlyOf(Drain(hwnd), {WM_MOUSEMOVE}).empty());
    InjectMouseMoveForTesting(hwnd, 31, 40);
    moves = OnlyOf(Drain(hwnd), {WM_MOUSEMOVE});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 31);
}

// ---- message boxes ----

TEST(MessageBox, WithoutADisplayOneLineGoesToStandardError) {
    struct Case {
        UINT type;
        int result;
    };
    // Without a display, OK and OK/Cancel boxes return IDOK and Yes/No returns IDYES. Every box
    // writes "Caption: text" with the newline turned into a space.
    const Case cases[] = {{MB_OK | MB_ICONERROR, IDOK}, {MB_OKCANCEL, IDOK}, {MB_YESNO | MB_ICONQUESTION, IDYES}};
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        int result = MessageBoxA(nullptr, "First line\nsecond line", "Caption", c.type);
        std::string line = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(line, "Caption: First line second line\n");
    }
}

// ---- finding windows ----

class FindWindowTest : public WindowTest {
protected:
    // The runtime variable points at a fresh temporary folder before the base SetUp creates the
    // window, so this process's announcement goes there. TearDown restores the old value, or
    // unsets the variable if it had none.
    void SetUp() override {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        hadRuntime = old != nullptr;
        if (old) oldRuntime = old;
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        WindowTest::SetUp();
    }
    void TearDown() override {
        WindowTest::TearDown();
        platform_test::SetFindWindowHook(nullptr);
        if (hadRuntime) {
            setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }
    std::string Folder() const { return runtime / "brightmeadow-windows"; }
    // The prefix includes '-', so process 12 does not pick up files of process 123.
    std::vector<std::string> FilesOfPid(pid_t pid) const {
        std::vector<std::string> out;
        std::string prefix = std::to_string(pid) + "-";
        for (const auto& e : std::filesystem::directory_iterator(Folder())) {
            std::string name = e.path().filename().string();
            if (name.rfind(prefix, 0) == 0) out.push_back(name);
        }
        return out;
    }
    // Writes a file named "<pid>-1" with a class line and a title line, the way another process's
    // announcement looks.
    void Announce(pid_t pid, const std::string& content) const {
        std::ofstream(Folder() + "/" + std::to_string(pid) + "-1") << content;
    }
    testenv::TempDir runtime;
    bool hadRuntime = false;
    std::string oldRuntime;
};

// The look-up ignores case in class and title, and a null class matches any class. Renaming
// changes what is found. The window's single announcement file is removed when the window is
// destroyed.
TEST_F(FindWindowTest, FindsOwnWindowsByTitleUntilTheyAreDestroyed) {
    EXPECT_EQ(FindWindowA(nullptr, "Window Test"), hwnd);
    EXPECT_EQ(FindWindowA("windowtestclass", "window test"), hwnd);
    EXPECT_EQ(FindWindowA("OtherClass", "Window Test"), nullptr);
    SetWindowTextA(hwnd, "Renamed");
    EXPECT_EQ(FindWindowA(nullptr, "Window Test"), nullptr);
    EXPECT_EQ(FindWindowA(nullptr, "Renamed"), hwnd);
    ASSERT_EQ(FilesOfPid(getpid()).size(), 1u);
    DestroyWindow(hwnd);
    EXPECT_EQ(FindWindowA(nullptr, "Renamed"), nullptr);
    EXPECT_TRUE(FilesOfPid(getpid()).empty());
}

TEST_F(FindWindowTest, FindsWindowsOfLiveProcessesOnly) {
    // The parent process is alive while this test runs. The forked child exits at once and is
    // reaped, so its pid names no live process.
    pid_t live = getppid();
    Announce(live, "OtherClass\nOther Title\n");
    pid_t dead = fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    Announce(dead, "DeadClass\nDead Title\n");

    HWND other = FindWindowA("OtherClass", "Other Title");
    // A window of another process gets a non-null handle that is not this window and is not a
    // window of this process.
    EXPECT_NE(other, nullptr);
    EXPECT_NE(other, hwnd);
    EXPECT_FALSE(IsWindow(other));
    EXPECT_EQ(FindWindowA("OtherClass", "Another Title"), nullptr);
    EXPECT_EQ(FindWindowA(nullptr, "Dead Title"), nullptr);
    EXPECT_TRUE(FilesOfPid(dead).empty()) << "the dead process's announcement is cleared away";
}

// The static token gives a stable non-null address. It is returned only for a null class with the
// title "Asked".
HWND FakeFind(LPCSTR className, LPCSTR windowName) {
    static char token;
    return (className == nullptr && std::string(windowName) == "Asked") ? reinterpret_cast<HWND>(&token) : nullptr;
}

// While the hook is set, it answers every look-up, so this process's own window is not found.
// Setting it back to null restores the normal search.
TEST_F(FindWindowTest, TestHookReplacesTheLookUp) {
    platform_test::SetFindWindowHook(FakeFind);
    EXPECT_NE(FindWindowA(nullptr, "Asked"), nullptr);
    EXPECT_EQ(FindWindowA(nullptr, "Window Test"), nullptr);
    platform_test::SetFindWindowHook(nullptr);
    EXPECT_EQ(FindWindowA(nullptr, "Window Test"), hwnd);
}

}  // namespace
