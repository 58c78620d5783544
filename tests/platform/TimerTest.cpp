// The multimedia timer and the millisecond clock of the platform layer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/win32/TestHooks.h"
#include "platform/win32/Timer.h"

namespace {

template <typename Cond>
bool Eventually(Cond cond) {
    for (int i = 0; i < 10000; ++i) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return cond();
}

struct TimerProbe {
    std::atomic<int> calls{0};
    std::atomic<UINT> seenId{0};
    std::atomic<bool> wrongArguments{false};
    std::atomic<bool> insideCallback{false};
    std::atomic<bool> overlapped{false};
    // Written once before timeSetEvent starts the timer and only read by the callback after that,
    // unlike the fields it shares with the test while the timer runs.
    int killAtCall = 0;  // when set, the callback kills its own timer at this call
    // ~0u means the callback has not called timeKillEvent yet. CallbackCanKillItsOwnTimer waits
    // for this value to change.
    std::atomic<MMRESULT> killResult{~0u};
};

// The exchange on insideCallback sees true only if another call is still between its start and its
// reset of the flag, so overlapping callbacks are flagged. A non-zero message or reserved argument
// is flagged as wrong.
void ProbeCallback(UINT id, UINT message, DWORD_PTR user, DWORD_PTR reserved1, DWORD_PTR reserved2) {
    auto* probe = reinterpret_cast<TimerProbe*>(user);
    if (probe->insideCallback.exchange(true)) probe->overlapped = true;
    probe->seenId = id;
    if (message != 0 || reserved1 != 0 || reserved2 != 0) probe->wrongArguments = true;
    // The pre-increment gives this call its own number, e.g. 3 on the third call, which is then
    // compared with killAtCall.
    int call = ++probe->calls;
    probe->insideCallback = false;
    // Last: once the test sees the result it may let the probe go.
    if (call == probe->killAtCall) probe->killResult = timeKillEvent(id);
}

TEST(TimerTest, PeriodicTimerRunsUntilKilledAndNeverAfter) {
    TimerProbe probe;
    // 2 ms period at 1 ms resolution. The probe's address goes in as the user value that
    // ProbeCallback casts back.
    UINT id = timeSetEvent(2, 1, ProbeCallback, reinterpret_cast<DWORD_PTR>(&probe), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    // At least five calls show that the timer repeats and does not just fire once.
    ASSERT_TRUE(Eventually([&] { return probe.calls.load() >= 5; }));
    EXPECT_EQ(timeKillEvent(id), static_cast<MMRESULT>(TIMERR_NOERROR));
    EXPECT_FALSE(probe.insideCallback.load());  // a callback under way finished before the kill returned
    // Any call after this count would have to start after timeKillEvent returned, so the 50 ms
    // wait below gives late calls time to appear.
    const int afterKill = probe.calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(probe.calls.load(), afterKill);
    EXPECT_EQ(probe.seenId.load(), id);
    EXPECT_FALSE(probe.wrongArguments.load());
    EXPECT_FALSE(probe.overlapped.load());
    // A killed id is no longer known, so it is refused like any other unknown id.
    EXPECT_EQ(timeKillEvent(id), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));  // already gone
}

TEST(TimerTest, CallbackCanKillItsOwnTimer) {
    TimerProbe probe;
    probe.killAtCall = 3;
    // The callback kills the timer itself on its third call. Its kill must report TIMERR_NOERROR,
    // and the count must then stay at exactly 3.
    UINT id = timeSetEvent(1, 1, ProbeCallback, reinterpret_cast<DWORD_PTR>(&probe), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    // Waits for killResult rather than for the call count, because storing it is the callback's
    // last step and the probe must outlive it.
    ASSERT_TRUE(Eventually([&] { return probe.killResult.load() != ~0u; }));
    EXPECT_EQ(probe.killResult.load(), static_cast<MMRESULT>(TIMERR_NOERROR));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(probe.calls.load(), 3);
    EXPECT_EQ(timeKillEvent(id), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
}

TEST(TimerTest, OneShotFiresOnce) {
    TimerProbe probe;
    UINT id = timeSetEvent(2, 1, ProbeCallback, reinterpret_cast<DWORD_PTR>(&probe), TIME_ONESHOT);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(Eventually([&] { return probe.calls.load() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(probe.calls.load(), 1);
    timeKillEvent(id);  // harmless whether or not the fired timer has retired yet
}

TEST(TimerTest, RefusesBadRequestsAndGivesDistinctIds) {
    TimerProbe probe;
    const DWORD_PTR user = reinterpret_cast<DWORD_PTR>(&probe);
    // Both a zero delay and a null callback are refused with id 0.
    EXPECT_EQ(timeSetEvent(0, 1, ProbeCallback, user, TIME_PERIODIC), 0u);
    EXPECT_EQ(timeSetEvent(16, 1, nullptr, user, TIME_PERIODIC), 0u);
    // The 1000 ms delay keeps both timers from firing before they are killed. Two live timers must
    // still get different ids.
    UINT a = timeSetEvent(1000, 1, ProbeCallback, user, TIME_PERIODIC);
    UINT b = timeSetEvent(1000, 1, ProbeCallback, user, TIME_PERIODIC);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(timeKillEvent(a), static_cast<MMRESULT>(TIMERR_NOERROR));
    EXPECT_EQ(timeKillEvent(b), static_cast<MMRESULT>(TIMERR_NOERROR));
    // Id 0 is the failure value of timeSetEvent, so it is never a timer that can be killed.
    EXPECT_EQ(timeKillEvent(0), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
}

TEST(TimerTest, CapabilitiesAndPeriods) {
    TIMECAPS caps{};
    ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), static_cast<MMRESULT>(TIMERR_NOERROR));
    EXPECT_EQ(caps.wPeriodMin, 1u);
    EXPECT_EQ(caps.wPeriodMax, 1000000u);
    EXPECT_NE(timeGetDevCaps(nullptr, sizeof caps), static_cast<MMRESULT>(TIMERR_NOERROR));
    // timeBeginPeriod and timeEndPeriod are paired with the same value. A period of 0, below
    // wPeriodMin, is refused with TIMERR_NOCANDO.
    EXPECT_EQ(timeBeginPeriod(caps.wPeriodMin), static_cast<MMRESULT>(TIMERR_NOERROR));
    EXPECT_EQ(timeEndPeriod(caps.wPeriodMin), static_cast<MMRESULT>(TIMERR_NOERROR));
    EXPECT_EQ(timeBeginPeriod(0), static_cast<MMRESULT>(TIMERR_NOCANDO));
}

// Atomic because timeGetTime may read the source from any thread.
std::atomic<DWORD> g_fakeNow{0};
DWORD FakeNow() { return g_fakeNow.load(); }

TEST(TimeGetTimeTest, FollowsTheFakeSourceAndReturnsToTheRealClock) {
    platform_test::SetTimeSource(FakeNow);
    // 0xFFFFFFF0 lies just below the 32-bit wrap and checks that the fake value passes through
    // with no offset added.
    for (DWORD t : {0u, 16u, 1001u, 0xFFFFFFF0u}) {
        g_fakeNow = t;
        EXPECT_EQ(timeGetTime(), t);
    }
    // nullptr puts the real clock back. The bound is 24 × 3600 × 1000 = 86,400,000 ms, one day,
    // which a clock counted from process start stays under while a test runs.
    platform_test::SetTimeSource(nullptr);
    DWORD first = timeGetTime();
    DWORD second = timeGetTime();
    EXPECT_LE(first, second);
    EXPECT_LT(second, 24u * 3600u * 1000u);  // counted from process start, not from boot
}

}  // namespace
