// Message queues, one per thread, made on first use (also by a post to a thread that has not
// looked at its queue yet). Posting, peeking, waiting, translating keys into characters,
// dispatching and sending, with posts from any thread waking the queue's owner at once.
#include "platform/win32/Window.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <unordered_map>

#include "platform/win32/Threads.h"
#include "platform/win32/Timer.h"
#include "platform/win32/WindowInternal.h"

using namespace window_internal;

namespace {

// One queue per thread id, made by QueueForThread under StateLock and never removed here; the map
// is allocated with new and never deleted, so no destructor runs on it at exit.
auto& queues = *new std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>>();
// Read and advanced only under StateLock, by AppendMessage and TranslateMessage; starting at 1
// means a serial is never 0, which lets PostInput return 0 for "no such window".
uint64_t nextSerial = 1;
// Counts each time GetMessageA or WaitMessage actually blocks, not each call.
std::atomic<DWORD> waitCount{0};
// Called by PostToThread, after the lock is released, with the target thread id; null means no
// hook.
std::atomic<void (*)(DWORD)> threadPostHook{nullptr};

// What this thread's message calls have waited for the windows' lock (see MessageLockWaits).
thread_local MessageLockFigures lockFigures;

// The windows' lock for a message call, with the time it was held by another thread counted:
// an uncontended lock costs no clock read.
std::unique_lock<std::mutex> LockForMessageCall() {
    // try_to_lock first, so an uncontended take costs no clock read: takes counts every call,
    // while waits and waitNs grow only when another thread held the lock.
    std::unique_lock<std::mutex> lock(StateLock(), std::try_to_lock);
    ++lockFigures.takes;
    if (!lock.owns_lock()) {
        const auto start = std::chrono::steady_clock::now();
        lock.lock();
        ++lockFigures.waits;
        lockFigures.waitNs += static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
    }
    return lock;
}

// Makes the caller's queue if absent and copies pumpsSdl under the lock, so the caller can pump
// SDL after the lock is dropped on return.
std::shared_ptr<ThreadQueue> OwnQueue(bool* pumpsSdl) {
    std::unique_lock<std::mutex> lock = LockForMessageCall();
    std::shared_ptr<ThreadQueue> queue = QueueForThread(GetCurrentThreadId());
    *pumpsSdl = queue->pumpsSdl;
    return queue;
}

// Time and cursor position are stamped when the message is made (posted), not when it is taken.
MSG MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = timeGetTime();
    msg.pt = cursorScreen;
    return msg;
}

// Both bounds zero means no filter; otherwise the range is inclusive at both ends, and a minimum
// above the maximum matches nothing.
bool InRange(UINT message, UINT filterMin, UINT filterMax) {
    if (filterMin == 0 && filterMax == 0) return true;
    return message >= filterMin && message <= filterMax;
}

// A null hwnd matches every message of the queue, thread messages included.
bool Matches(const MSG& msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    // (HWND)-1 asks for thread messages only.
    if (hwnd == reinterpret_cast<HWND>(-1)) {
        if (msg.hwnd) return false;
    } else if (hwnd && msg.hwnd != hwnd) {
        return false;
    }
    return InRange(msg.message, filterMin, filterMax);
}

// StateLock held. Posted messages first, then WM_QUIT, then a due WM_PAINT (never removed: it
// stays until the window is validated).
bool TakeMessage(ThreadQueue& queue, MSG* out, HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
    // Posted messages are scanned oldest first and only the first match is taken; messages that do
    // not match keep their place.
    for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
        if (!Matches(it->msg, hwnd, filterMin, filterMax)) continue;
        *out = it->msg;
        if (remove) {
            // Key state follows what the thread removes, not what is queued: a peek without
            // PM_REMOVE leaves syncKeys as it was.
            if (it->input) ApplyInputToKeys(syncKeys, it->msg.message, it->msg.wParam, it->msg.lParam);
            // Kept so TranslateMessage can recognise this key message and use its chars.
            queue.lastTaken = std::move(*it);
            queue.lastTakenValid = true;
            queue.posted.erase(it);
        }
        return true;
    }
    // WM_QUIT is made from the flag only when no posted message matched; the hwnd filter is not
    // checked, so even a window-filtered or thread-only take receives it.
    if (queue.quitPending && InRange(WM_QUIT, filterMin, filterMax)) {
        *out = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0);
        if (remove) {
            queue.quitPending = false;
            // No key is pending translation after WM_QUIT, so TranslateMessage cannot match a
            // stale lastTaken.
            queue.lastTakenValid = false;
        }
        return true;
    }
    // The first window in AllWindows order owned by this thread that is invalid, visible and not
    // being destroyed gets the WM_PAINT; thread-only filters (-1) never see it.
    if (InRange(WM_PAINT, filterMin, filterMax) && hwnd != reinterpret_cast<HWND>(-1)) {
        for (WindowObject* w : AllWindows()) {
            HWND h = reinterpret_cast<HWND>(w);
            if (w->ownerThread != queue.threadId || !w->invalid || !w->visible || w->destroying) continue;
            if (hwnd && hwnd != h) continue;
            *out = MakeMessage(h, WM_PAINT, 0, 0);
            if (remove) queue.lastTakenValid = false;
            return true;
        }
    }
    return false;
}

// QueueForThread creates the target's queue if needed, so a post to a thread that has not yet
// looked at its queue is kept for it.
void PostToThread(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<ThreadQueue> queue;
    bool push;
    {
        std::unique_lock<std::mutex> lock = LockForMessageCall();
        queue = QueueForThread(threadId);
        AppendMessage(*queue, MakeMessage(nullptr, message, wParam, lParam), false);
        // Whether an SDL wake is needed is decided under the lock; the wake itself happens after
        // release.
        push = NoteQueueChanged(*queue);
    }
    WakeQueue(queue, push);
    // A thread that waits in select rather than on its queue is woken there too.
    if (void (*hook)(DWORD) = threadPostHook.load()) hook(threadId);
}

}  // namespace

namespace window_internal {

// A function-local static, made once on first call and never deleted, so it stays usable during
// exit.
std::mutex& StateLock() {
    static auto* lock = new std::mutex();
    return *lock;
}

// Caller must hold StateLock, since the map has no lock of its own.
std::shared_ptr<ThreadQueue> QueueForThread(DWORD threadId) {
    std::shared_ptr<ThreadQueue>& queue = queues[threadId];
    if (!queue) {
        queue = std::make_shared<ThreadQueue>();
        queue->threadId = threadId;
    }
    return queue;
}

// Caller holds StateLock. Returns the serial of the new entry; the first message ever appended
// gets 1.
uint64_t AppendMessage(ThreadQueue& queue, const MSG& msg, bool input) {
    QueuedMessage entry;
    entry.msg = msg;
    entry.serial = nextSerial++;
    entry.input = input;
    queue.posted.push_back(std::move(entry));
    return queue.posted.back().serial;
}

// Waiters compare changes with seenChanges. True only for the first post from another thread to an
// SDL-pumping queue since its owner cleared sdlWakePending before waiting; posts to one's own
// queue never ask for an SDL wake.
bool NoteQueueChanged(ThreadQueue& queue) {
    ++queue.changes;
    // The owner waiting in SDL is woken by an SDL event; one is enough until it looks again.
    if (queue.pumpsSdl && !queue.sdlWakePending && queue.threadId != GetCurrentThreadId()) {
        queue.sdlWakePending = true;
        return true;
    }
    return false;
}

// notify_all releases condition-variable waiters; an SDL-pumping owner needs SignalVideoWake
// instead.
void WakeQueue(const std::shared_ptr<ThreadQueue>& queue, bool pushSdl) {
    queue->wake.notify_all();
    if (pushSdl) SignalVideoWake();
}

// Marked as input, so taking it with PM_REMOVE updates syncKeys. Returns 0 when hwnd is not a
// window.
uint64_t PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<ThreadQueue> queue;
    bool push;
    uint64_t serial;
    {
        std::unique_lock<std::mutex> lock = LockForMessageCall();
        WindowObject* w = LookUpWindow(hwnd);
        if (!w) return 0;
        queue = QueueForThread(w->ownerThread);
        serial = AppendMessage(*queue, MakeMessage(hwnd, message, wParam, lParam), true);
        push = NoteQueueChanged(*queue);
    }
    WakeQueue(queue, push);
    return serial;
}

// Runs on the queue's owner. One message is popped under the lock, its proc runs without the lock,
// then the result is stored; looping until empty also handles messages sent during a proc.
void DeliverSentMessages(const std::shared_ptr<ThreadQueue>& queue) {
    for (;;) {
        std::shared_ptr<SentMessage> sent;
        WNDPROC proc = nullptr;
        {
            std::unique_lock<std::mutex> lock = LockForMessageCall();
            if (queue->sent.empty()) return;
            sent = queue->sent.front();
            queue->sent.pop_front();
            WindowObject* w = LookUpWindow(sent->msg.hwnd);
            // A window destroyed since the send gets no proc call: the result is 0, but the sender
            // is still released.
            if (w) proc = w->proc;
        }
        LRESULT result = proc ? proc(sent->msg.hwnd, sent->msg.message, sent->msg.wParam, sent->msg.lParam) : 0;
        // result and done are set under the lock the sender waits with, so its wake-up cannot be
        // missed.
        std::unique_lock<std::mutex> lock = LockForMessageCall();
        sent->result = result;
        sent->done = true;
        sent->finished.notify_all();
    }
}

}  // namespace window_internal

DWORD GetMessageWaitCountForTesting() { return waitCount.load(); }

MessageLockFigures MessageLockWaits() { return lockFigures; }

void SetThreadPostHook(void (*hook)(DWORD threadId)) { threadPostHook.store(hook); }

// Order matters: SDL events become posted messages, sent messages are handled, then one message is
// taken. seenChanges is updated even when nothing matched, so a following WaitMessage waits for
// something newer.
BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!msg) return FALSE;
    bool pumpsSdl;
    std::shared_ptr<ThreadQueue> queue = OwnQueue(&pumpsSdl);
    if (pumpsSdl) PumpSdlEvents();
    DeliverSentMessages(queue);
    std::unique_lock<std::mutex> lock = LockForMessageCall();
    bool got = TakeMessage(*queue, msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0);
    queue->seenChanges = queue->changes;
    return got ? TRUE : FALSE;
}

// Returns -1 for a null msg or a bad window (other than -1), 0 for WM_QUIT and 1 otherwise.
BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg) return -1;
    if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !IsWindow(hwnd)) return -1;
    bool pumpsSdl;
    std::shared_ptr<ThreadQueue> queue = OwnQueue(&pumpsSdl);
    for (;;) {
        if (pumpsSdl) PumpSdlEvents();
        DeliverSentMessages(queue);
        std::unique_lock<std::mutex> lock = LockForMessageCall();
        if (TakeMessage(*queue, msg, hwnd, filterMin, filterMax, true)) {
            return msg->message == WM_QUIT ? 0 : 1;
        }
        queue->seenChanges = queue->changes;
        // A sent message arrived: loop back and deliver it rather than wait.
        if (!queue->sent.empty()) continue;
        // Re-read under the lock, since the queue's pumpsSdl may have changed since OwnQueue.
        pumpsSdl = queue->pumpsSdl;
        ++waitCount;
        if (pumpsSdl) {
            // Cleared before unlocking, so the next post from another thread asks for a video wake
            // again.
            queue->sdlWakePending = false;
            lock.unlock();
            WaitForVideoInput();
        } else {
            // The predicate covers both new posts and pending sent messages, and guards against
            // spurious wake-ups.
            queue->wake.wait(lock, [&] { return queue->changes != queue->seenChanges || !queue->sent.empty(); });
        }
    }
}

// Takes nothing; returns TRUE as soon as the queue changed since the last peek, get or wait looked
// at it.
BOOL WaitMessage() {
    bool pumpsSdl;
    std::shared_ptr<ThreadQueue> queue = OwnQueue(&pumpsSdl);
    for (;;) {
        if (pumpsSdl) PumpSdlEvents();
        DeliverSentMessages(queue);
        std::unique_lock<std::mutex> lock = LockForMessageCall();
        // Only what arrived since the queue was last looked at counts as new.
        if (queue->changes != queue->seenChanges) return TRUE;
        if (!queue->sent.empty()) continue;
        pumpsSdl = queue->pumpsSdl;
        ++waitCount;
        if (pumpsSdl) {
            queue->sdlWakePending = false;
            lock.unlock();
            WaitForVideoInput();
        } else {
            queue->wake.wait(lock, [&] { return queue->changes != queue->seenChanges || !queue->sent.empty(); });
        }
    }
}

// A null hwnd becomes a thread message to the calling thread. Returns FALSE when hwnd is not a
// window.
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!hwnd) return PostThreadMessageA(GetCurrentThreadId(), message, wParam, lParam);
    std::shared_ptr<ThreadQueue> queue;
    bool push;
    {
        std::unique_lock<std::mutex> lock = LockForMessageCall();
        WindowObject* w = LookUpWindow(hwnd);
        if (!w) return FALSE;
        queue = QueueForThread(w->ownerThread);
        AppendMessage(*queue, MakeMessage(hwnd, message, wParam, lParam), false);
        push = NoteQueueChanged(*queue);
    }
    WakeQueue(queue, push);
    return TRUE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only 0 is rejected; any other id is accepted and gets a queue even if no thread has it.
    if (threadId == 0) return FALSE;
    PostToThread(threadId, message, wParam, lParam);
    return TRUE;
}

// A flag, not a queued message: repeated calls keep one pending WM_QUIT with the latest code. The
// queue is the caller's own, so NoteQueueChanged would ask for no SDL wake anyway.
void PostQuitMessage(int exitCode) {
    bool pumpsSdl;
    std::shared_ptr<ThreadQueue> queue = OwnQueue(&pumpsSdl);
    {
        std::unique_lock<std::mutex> lock = LockForMessageCall();
        queue->quitPending = true;
        queue->quitCode = exitCode;
        ++queue->changes;
    }
    queue->wake.notify_all();
}

// Only WM_KEYDOWN is translated. The text comes from lastTaken only when msg equals the last
// removed message in window, message, parameters and time, and then only once.
BOOL TranslateMessage(const MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN) return FALSE;
    std::shared_ptr<ThreadQueue> queue;
    {
        bool pumpsSdl;
        queue = OwnQueue(&pumpsSdl);
    }
    std::unique_lock<std::mutex> lock = LockForMessageCall();
    std::string chars;
    const MSG& taken = queue->lastTaken.msg;
    if (queue->lastTakenValid && taken.hwnd == msg->hwnd && taken.message == msg->message &&
        taken.wParam == msg->wParam && taken.lParam == msg->lParam && taken.time == msg->time) {
        chars = queue->lastTaken.chars;
        queue->lastTakenValid = false;
    }
    // SDL reports no text for these keys; they make their control characters here.
    bool ctrl = (syncKeys[VK_CONTROL] & 0x80) != 0;
    bool alt = (syncKeys[VK_MENU] & 0x80) != 0;
    WPARAM vk = msg->wParam;
    char control = 0;
    if (vk == VK_BACK) {
        control = '\x08';
    } else if (vk == VK_RETURN) {
        control = '\r';
    } else if (vk == VK_ESCAPE) {
        control = '\x1b';
    } else if (vk == VK_TAB) {
        control = '\t';
    } else if (ctrl && !alt && vk >= 'A' && vk <= 'Z') {
        // Ctrl+letter without Alt gives codes 1 to 26; Ctrl+C gives 'C' - 'A' + 1 = 3.
        control = static_cast<char>(vk - 'A' + 1);
    }
    // A control character replaces any text the key carried.
    if (control != 0) chars.assign(1, control);
    if (chars.empty()) return FALSE;
    // The characters come next, before anything that arrived after the key.
    for (size_t i = chars.size(); i-- > 0;) {
        QueuedMessage entry;
        entry.msg = MakeMessage(msg->hwnd, WM_CHAR, static_cast<BYTE>(chars[i]), msg->lParam);
        entry.serial = nextSerial++;
        queue->posted.push_front(std::move(entry));
    }
    // The queue is the caller's own, so no wake is needed.
    ++queue->changes;
    return TRUE;
}

// Thread messages (null hwnd) and destroyed windows return 0 without a call; the proc is looked up
// under the lock and called without it.
LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    WNDPROC proc;
    {
        std::unique_lock<std::mutex> lock = LockForMessageCall();
        WindowObject* w = LookUpWindow(msg->hwnd);
        if (!w) return 0;
        proc = w->proc;
    }
    return proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Same thread: proc is called directly. Another thread's window: the message is queued for its
// owner and this thread blocks until delivered. Returns 0 when hwnd is not a window.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc;
    std::shared_ptr<ThreadQueue> queue;
    auto sent = std::make_shared<SentMessage>();
    bool push;
    {
        std::unique_lock<std::mutex> lock = LockForMessageCall();
        WindowObject* w = LookUpWindow(hwnd);
        if (!w) return 0;
        proc = w->proc;
        if (w->ownerThread != GetCurrentThreadId()) {
            // Another thread's window: its owner handles the message inside its message calls,
            // and this thread waits for the result.
            queue = QueueForThread(w->ownerThread);
            sent->msg = MakeMessage(hwnd, message, wParam, lParam);
            queue->sent.push_back(sent);
            push = NoteQueueChanged(*queue);
        }
    }
    // queue is set only in the cross-thread branch.
    if (!queue) return proc(hwnd, message, wParam, lParam);
    WakeQueue(queue, push);
    std::unique_lock<std::mutex> lock = LockForMessageCall();
    // The shared SentMessage keeps the result alive for both threads until this wait ends.
    sent->finished.wait(lock, [&] { return sent->done; });
    return sent->result;
}
