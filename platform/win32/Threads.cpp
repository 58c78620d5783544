// Threads, critical sections, events and waits over the C++ thread library. Handles are objects
// of the layer kept in a table, so a stale or foreign handle is refused instead of followed.
#include "platform/win32/Threads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/win32/TimeHooks.h"

namespace {

// ---- critical sections ----

std::recursive_mutex* SectionMutex(LPCRITICAL_SECTION cs) {
    // Made on first use as well, so that a section entered before its initialisation (a global
    // that start-up has not reached yet) still excludes instead of crashing.
    void* impl = __atomic_load_n(&cs->impl, __ATOMIC_ACQUIRE);
    // The fast path: once any thread has installed the mutex, every later call only loads it with
    // acquire order, which also makes the mutex's construction visible to this thread.
    if (impl) return static_cast<std::recursive_mutex*>(impl);
    // A mutex is built before knowing whether this thread wins the race to install it; the
    // compare-exchange decides which one survives.
    auto* made = new std::recursive_mutex();
    void* expected = nullptr;
    if (__atomic_compare_exchange_n(&cs->impl, &expected, static_cast<void*>(made), false,
                                    __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
        return made;
    }
    // Another thread installed its mutex first: the failed compare-exchange has stored the winner
    // in expected, so this copy is freed and all callers share the winner's mutex.
    delete made;
    return static_cast<std::recursive_mutex*>(expected);
}

// ---- waitable objects ----

enum class WaitKind { Event, Thread };

// The common part of events and threads: signalled turns true under mutex, and changed is notified
// after it does, so a waiter that tests signalled under the same mutex cannot miss it.
struct WaitObject {
    explicit WaitObject(WaitKind k) : kind(k) {}
    virtual ~WaitObject() = default;
    // Checked before each static_cast to the derived type, so a thread handle given to SetEvent,
    // or an event given to GetExitCodeThread, is refused with FALSE.
    WaitKind kind;
    std::mutex mutex;
    std::condition_variable changed;
    bool signalled = false;
};

struct EventObject : WaitObject {
    EventObject() : WaitObject(WaitKind::Event) {}
    bool manualReset = false;
};

struct ThreadObject : WaitObject {
    ThreadObject() : WaitObject(WaitKind::Thread) {}
    std::thread thread;
    DWORD exitCode = STILL_ACTIVE;  // guarded by mutex; final once signalled
    // The layer's own thread number from NewThreadId, not the system's, and the value
    // GetCurrentThreadId returns inside the new thread.
    DWORD threadId = 0;
};

std::mutex g_handleMutex;
// Never destroyed: threads still running at exit may close their handles late.
auto& g_handles = *new std::unordered_map<HANDLE, std::shared_ptr<WaitObject>>();

// Returns a shared_ptr copy, so the object stays alive for the rest of the caller's work even if
// CloseHandle erases it from the table meanwhile.
std::shared_ptr<WaitObject> FindHandle(HANDLE handle) {
    std::lock_guard<std::mutex> lock(g_handleMutex);
    auto it = g_handles.find(handle);
    if (it == g_handles.end()) return nullptr;
    return it->second;
}

HANDLE AddHandle(const std::shared_ptr<WaitObject>& object) {
    // The handle is the object's own address, which is unique among the objects in the table while
    // they live.
    HANDLE handle = object.get();
    std::lock_guard<std::mutex> lock(g_handleMutex);
    g_handles[handle] = object;
    return handle;
}

std::atomic<DWORD> g_nextThreadId{1};
// Zero until the thread is numbered, either by the CreateThread lambda or by its first
// GetCurrentThreadId call.
thread_local DWORD t_threadId = 0;

DWORD NewThreadId() {
    DWORD id = g_nextThreadId.fetch_add(1);
    // After 0xFFFFFFFF the counter wraps to 0; that value is skipped and the next one taken.
    if (id == 0) id = g_nextThreadId.fetch_add(1);  // 0 means "no thread" to callers
    return id;
}

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION cs) {
    if (!cs) return;
    // Gives the section its mutex up front; SectionMutex would otherwise make one on first entry.
    cs->impl = new std::recursive_mutex();
}

void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
    if (!cs) return;
    // Swapping in null under the exchange means a second delete, or a delete racing another, finds
    // null and frees nothing, since deleting a null pointer does nothing.
    void* impl = __atomic_exchange_n(&cs->impl, nullptr, __ATOMIC_ACQ_REL);
    delete static_cast<std::recursive_mutex*>(impl);
}

void EnterCriticalSection(LPCRITICAL_SECTION cs) {
    if (!cs) return;
    SectionMutex(cs)->lock();
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
    if (!cs) return FALSE;
    return SectionMutex(cs)->try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs) {
    // With no mutex installed nothing can be held, so this returns without making one.
    if (!cs || !cs->impl) return;
    SectionMutex(cs)->unlock();
}

HANDLE CreateEventA(LPVOID, BOOL manualReset, BOOL initialState, LPCSTR) {
    auto event = std::make_shared<EventObject>();
    event->manualReset = manualReset != 0;
    event->signalled = initialState != 0;
    return AddHandle(event);
}

BOOL SetEvent(HANDLE handle) {
    std::shared_ptr<WaitObject> object = FindHandle(handle);
    if (!object || object->kind != WaitKind::Event) return FALSE;
    auto* event = static_cast<EventObject*>(object.get());
    {
        std::lock_guard<std::mutex> lock(event->mutex);
        // The flag is set under the mutex but the notification comes after unlocking, so a woken
        // waiter does not block straight away on the mutex.
        event->signalled = true;
    }
    // A manual-reset event stays signalled, so every waiter may pass; an automatic one is cleared
    // by the first waiter, so waking more would only make them sleep again.
    if (event->manualReset) {
        event->changed.notify_all();
    } else {
        event->changed.notify_one();
    }
    return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
    std::shared_ptr<WaitObject> object = FindHandle(handle);
    if (!object || object->kind != WaitKind::Event) return FALSE;
    std::lock_guard<std::mutex> lock(object->mutex);
    object->signalled = false;
    return TRUE;
}

HANDLE CreateThread(LPVOID, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD,
                    LPDWORD threadId) {
    if (!start) return nullptr;
    auto object = std::make_shared<ThreadObject>();
    object->threadId = NewThreadId();
    // The thread keeps its own reference, so closing the handle early cannot free what it signals.
    std::shared_ptr<ThreadObject> self = object;
    // The std::thread constructor throws when no thread can be started; the object, never entered
    // in the table, is freed with the last shared_ptr and null is returned.
    try {
        object->thread = std::thread([self, start, parameter]() {
            t_threadId = self->threadId;
            DWORD code = start(parameter);
            {
                std::lock_guard<std::mutex> lock(self->mutex);
                self->exitCode = code;
                self->signalled = true;
            }
            self->changed.notify_all();
        });
    } catch (...) {
        return nullptr;
    }
    // The thread number is reported and the handle entered only after the thread has started, so a
    // failed start leaves no stale table entry.
    if (threadId) *threadId = object->threadId;
    return AddHandle(object);
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
    std::shared_ptr<WaitObject> object = FindHandle(handle);
    if (!object || object->kind != WaitKind::Thread || !exitCode) return FALSE;
    auto* thread = static_cast<ThreadObject*>(object.get());
    std::lock_guard<std::mutex> lock(thread->mutex);
    *exitCode = thread->exitCode;
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    std::shared_ptr<WaitObject> object = FindHandle(handle);
    if (!object) return WAIT_FAILED;
    std::unique_lock<std::mutex> lock(object->mutex);
    // The predicate guards against spurious wake-ups; with a time-out, wait_for returns false only
    // if the object is still unsignalled at the deadline, and 0 milliseconds just tests the flag.
    auto ready = [&] { return object->signalled; };
    if (milliseconds == INFINITE) {
        object->changed.wait(lock, ready);
    } else if (!object->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ready)) {
        return WAIT_TIMEOUT;
    }
    // An automatic-reset event lets exactly one waiter through per SetEvent.
    if (object->kind == WaitKind::Event && !static_cast<EventObject*>(object.get())->manualReset) {
        // Cleared while still holding the mutex the wait returned with, so two waiters cannot both
        // pass on a single SetEvent.
        object->signalled = false;
    }
    return WAIT_OBJECT_0;
}

BOOL CloseHandle(HANDLE handle) {
    std::shared_ptr<WaitObject> object;
    {
        std::lock_guard<std::mutex> lock(g_handleMutex);
        auto it = g_handles.find(handle);
        if (it == g_handles.end()) return FALSE;
        object = it->second;
        // The entry leaves the table before any join, so later lookups of the handle fail at once
        // even while the join runs.
        g_handles.erase(it);
    }
    if (object->kind == WaitKind::Thread) {
        auto* thread = static_cast<ThreadObject*>(object.get());
        bool ended;
        {
            std::lock_guard<std::mutex> lock(thread->mutex);
            ended = thread->signalled;
        }
        if (thread->thread.joinable()) {
            // An ended thread is only unwinding: collect it. A running one goes on by itself.
            if (ended && thread->thread.get_id() != std::this_thread::get_id()) {
                thread->thread.join();
            } else {
                thread->thread.detach();
            }
        }
    }
    return TRUE;
}

DWORD GetCurrentThreadId() {
    // A thread not started by CreateThread, such as the main thread, gets its number on first ask
    // and keeps it.
    if (t_threadId == 0) t_threadId = NewThreadId();
    return t_threadId;
}

void Sleep(DWORD milliseconds) {
    // A set hook replaces the sleep entirely, a zero-length one included.
    if (void (*hook)(DWORD) = platform_hooks::SleepHook()) {
        hook(milliseconds);
        return;
    }
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

LONG InterlockedExchange(volatile LONG* target, LONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand) {
    LONG expected = comparand;
    // The strong form (false) never fails spuriously, so a returned value equal to comparand
    // always means the exchange happened.
    __atomic_compare_exchange_n(target, &expected, exchange, false, __ATOMIC_SEQ_CST,
                                __ATOMIC_SEQ_CST);
    return expected;  // the value found, whether or not it was replaced
}

LONG InterlockedIncrement(volatile LONG* target) {
    // Returns the new value: a counter at 0 becomes and returns 1; InterlockedDecrement from 1
    // returns 0.
    return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedDecrement(volatile LONG* target) {
    return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST);
}
