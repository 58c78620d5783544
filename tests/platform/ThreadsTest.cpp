// Threads, critical sections, events and waits of the platform layer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/win32/TestHooks.h"
#include "platform/win32/Threads.h"

namespace {

// Polls until cond holds; the bound is generous and only there so a fault cannot hang the run.
template <typename Cond>
bool Eventually(Cond cond) {
    // 10000 polls of 1 ms give about ten seconds. The check after the loop catches a condition
    // that became true during the last sleep.
    for (int i = 0; i < 10000; ++i) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return cond();
}

TEST(CriticalSectionTest, OwnerReentersAndOthersAreKeptOutUntilTheLastLeave) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    // Ownership is counted. Each enter by the owner, including a successful TryEnter, adds a level
    // that needs its own leave, so after three enters and one leave the count is two.
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);  // the owner again: must not deadlock
    ASSERT_TRUE(TryEnterCriticalSection(&cs));
    LeaveCriticalSection(&cs);

    // The try runs on a fresh thread because the owner would simply re-enter. If it gets in, it
    // leaves at once, so the owner's count is unchanged.
    auto otherTry = [&] {
        BOOL got = FALSE;
        std::thread t([&] {
            got = TryEnterCriticalSection(&cs);
            if (got) LeaveCriticalSection(&cs);
        });
        t.join();
        return got;
    };
    EXPECT_FALSE(otherTry());  // held twice
    LeaveCriticalSection(&cs);
    EXPECT_FALSE(otherTry());  // still held once
    LeaveCriticalSection(&cs);
    EXPECT_TRUE(otherTry());
    DeleteCriticalSection(&cs);
}

TEST(CriticalSectionTest, ExcludesConcurrentWriters) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    // Any gap in the exclusion would lose updates and leave the total below 4 × 20000 = 80000.
    long counter = 0;  // deliberately not atomic
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                EnterCriticalSection(&cs);
                ++counter;
                LeaveCriticalSection(&cs);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(counter, 80000);
    DeleteCriticalSection(&cs);
}

TEST(EventTest, ManualResetWakesEveryWaiterAndStaysSet) {
    // The second argument TRUE makes the event manual reset, and the third argument FALSE makes it
    // start unsignalled, so the zero-time wait below times out at once.
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            if (WaitForSingleObject(event, INFINITE) == WAIT_OBJECT_0) ++woken;
        });
    }
    EXPECT_TRUE(SetEvent(event));
    for (std::thread& t : waiters) t.join();
    EXPECT_EQ(woken.load(), 3);
    // With manual reset, successful waits do not consume the signal; only ResetEvent clears it.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(event));
}

TEST(EventTest, AutoResetLetsOneWaiterThroughPerSet) {
    // The second argument FALSE makes the event auto reset, so each set releases one waiter and
    // then clears itself.
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i) {
        waiters.emplace_back([&] {
            if (WaitForSingleObject(event, INFINITE) == WAIT_OBJECT_0) ++woken;
        });
    }
    SetEvent(event);
    // First the test waits until one waiter is through. The 50 ms pause then gives the other
    // waiter time to show that one set does not release it as well.
    ASSERT_TRUE(Eventually([&] { return woken.load() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(woken.load(), 1);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);  // the one set was used up
    // The second set releases the remaining waiter, so the join cannot block.
    SetEvent(event);
    for (std::thread& t : waiters) t.join();
    EXPECT_EQ(woken.load(), 2);

    // Set with nobody waiting: the next wait takes it, the one after does not.
    SetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(EventTest, WaitTimesOutAndBadHandlesFail) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 20), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(event));
    // Once closed, the handle fails everywhere: waits return WAIT_FAILED, and a second close or a
    // set returns FALSE.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);  // closed
    EXPECT_FALSE(CloseHandle(event));
    EXPECT_FALSE(SetEvent(event));
    int notAHandle = 0;
    // An address that was never returned as a handle is rejected with WAIT_FAILED.
    EXPECT_EQ(WaitForSingleObject(&notAHandle, 0), WAIT_FAILED);
}

// This state is shared by a test and its thread. The gate holds the thread until it is set. seenId
// and finished are atomic because both threads use them.
struct GatedThread {
    HANDLE gate;
    std::atomic<DWORD> seenId{0};
    std::atomic<bool> finished{false};
};

// The thread publishes its own id, blocks on the gate, marks itself finished and returns 42 as its
// exit code.
DWORD GatedMain(LPVOID parameter) {
    auto* state = static_cast<GatedThread*>(parameter);
    state->seenId = GetCurrentThreadId();
    WaitForSingleObject(state->gate, INFINITE);
    state->finished = true;
    return 42;
}

TEST(ThreadTest, HandleIsSignalledWithTheExitCodeOnceTheThreadReturns) {
    GatedThread state;
    state.gate = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, GatedMain, &state, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());  // stable for the thread's life
    // The test waits until the thread has published its id, which must equal the id returned
    // through CreateThread.
    ASSERT_TRUE(Eventually([&] { return state.seenId.load() != 0; }));
    EXPECT_EQ(state.seenId.load(), id);

    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    // While the thread is blocked on the gate, its exit code reads STILL_ACTIVE and its handle
    // stays unsignalled.
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);

    // Opening the gate lets GatedMain return, which signals the handle and makes 42 the exit code.
    SetEvent(state.gate);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);  // stays signalled
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_TRUE(CloseHandle(thread));
    CloseHandle(state.gate);
}

TEST(ThreadTest, ClosingARunningThreadsHandleLetsItRunOn) {
    GatedThread state;
    state.gate = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, GatedMain, &state, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // Closing the handle while the thread is blocked must not stop it. finished stays false until
    // the gate opens.
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_FALSE(state.finished.load());
    SetEvent(state.gate);
    EXPECT_TRUE(Eventually([&] { return state.finished.load(); }));
    CloseHandle(state.gate);
}

std::vector<DWORD> g_sleeps;
// Records each requested duration instead of sleeping.
void RecordSleep(DWORD ms) { g_sleeps.push_back(ms); }

TEST(SleepTest, HookReplacesTheRealSleep) {
    g_sleeps.clear();
    platform_test::SetSleepHook(RecordSleep);
    auto start = std::chrono::steady_clock::now();
    // Through the hook, these 61 seconds of requests must return well inside the 30-second bound.
    Sleep(60000);
    Sleep(1000);
    auto took = std::chrono::steady_clock::now() - start;
    platform_test::SetSleepHook(nullptr);
    EXPECT_EQ(g_sleeps, (std::vector<DWORD>{60000, 1000}));
    EXPECT_LT(took, std::chrono::seconds(30));
    // With the hook cleared, Sleep waits for real and leaves g_sleeps untouched.
    Sleep(1);  // real again, and not recorded
    EXPECT_EQ(g_sleeps.size(), 2u);
}

TEST(InterlockedTest, ReturnsWhatWindowsCodeExpects) {
    volatile LONG value = 5;
    // Exchange and compare-exchange return the value held before the call. Compare-exchange stores
    // the new value only when the current value equals the last argument.
    EXPECT_EQ(InterlockedExchange(&value, 9), 5);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 7), 9);  // no match: unchanged
    EXPECT_EQ(value, 9);
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 9), 9);  // match: replaced
    EXPECT_EQ(value, 1);
    // Increment and decrement return the new value, which may go below zero.
    EXPECT_EQ(InterlockedIncrement(&value), 2);
    EXPECT_EQ(InterlockedDecrement(&value), 1);
    EXPECT_EQ(InterlockedDecrement(&value), 0);
    EXPECT_EQ(InterlockedDecrement(&value), -1);

    volatile LONG counter = 0;
    std::vector<std::thread> threads;
    // Four threads each add 20000, so any lost update shows as a total below 80000.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) InterlockedIncrement(&counter);
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(counter, 80000);
}

}  // namespace
