// The multimedia timer: each timer event runs on a thread of its own, on a steady schedule, and
// timeGetTime counts milliseconds from process start.
#include "platform/win32/Timer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/win32/TimeHooks.h"

namespace {

typedef std::chrono::steady_clock Clock;

// Taken during static initialisation, which is as close to process start as the layer gets.
const Clock::time_point g_processStart = Clock::now();

const UINT kPeriodMin = 1;
const UINT kPeriodMax = 1000000;

struct TimerEvent {
    UINT id = 0;
    UINT delay = 0;
    bool periodic = false;
    LPTIMECALLBACK callback = nullptr;
    DWORD_PTR user = 0;
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;  // guarded by mutex
    std::thread thread;
};

std::mutex g_timerMutex;
// Never destroyed: a periodic timer nobody killed still owns a thread at exit.
auto& g_timers = *new std::map<UINT, std::shared_ptr<TimerEvent>>();
UINT g_nextTimerId = 1;  // guarded by g_timerMutex
std::atomic<int> g_periodCount{0};

void RunTimer(std::shared_ptr<TimerEvent> timer) {
    const Clock::time_point start = Clock::now();
    const Clock::duration period = std::chrono::milliseconds(timer->delay);
    long long k = 1;
    for (;;) {
        const Clock::time_point due = start + period * k;
        {
            std::unique_lock<std::mutex> lock(timer->mutex);
            if (timer->wake.wait_until(lock, due, [&] { return timer->stop; })) break;
        }
        timer->callback(timer->id, 0, timer->user, 0, 0);
        if (!timer->periodic) break;
        // Events missed while a callback ran long are skipped, not delivered in a burst.
        const Clock::duration elapsed = Clock::now() - start;
        long long next = elapsed / period + 1;
        k = next > k + 1 ? next : k + 1;
    }
    if (!timer->periodic) {
        // A one-shot timer that fired retires by itself unless timeKillEvent already took it.
        std::lock_guard<std::mutex> lock(g_timerMutex);
        auto it = g_timers.find(timer->id);
        if (it != g_timers.end() && it->second == timer) {
            g_timers.erase(it);
            timer->thread.detach();
        }
    }
}

}  // namespace

MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size) {
    if (!caps || size < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
    caps->wPeriodMin = kPeriodMin;
    caps->wPeriodMax = kPeriodMax;
    return TIMERR_NOERROR;
}

// The resolution is only counted: the timer threads already wake as precisely as the system can.
MMRESULT timeBeginPeriod(UINT period) {
    if (period < kPeriodMin || period > kPeriodMax) return TIMERR_NOCANDO;
    g_periodCount.fetch_add(1);
    return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT period) {
    if (period < kPeriodMin || period > kPeriodMax) return TIMERR_NOCANDO;
    int count = g_periodCount.load();
    do {
        if (count <= 0) return TIMERR_NOCANDO;
    } while (!g_periodCount.compare_exchange_weak(count, count - 1));
    return TIMERR_NOERROR;
}

UINT timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
    if (!callback || delay < kPeriodMin || delay > kPeriodMax) return 0;
    auto timer = std::make_shared<TimerEvent>();
    timer->delay = delay;
    timer->periodic = (flags & TIME_PERIODIC) != 0;
    timer->callback = callback;
    timer->user = user;
    std::lock_guard<std::mutex> lock(g_timerMutex);
    UINT id = g_nextTimerId;
    while (id == 0 || g_timers.count(id)) ++id;
    g_nextTimerId = id + 1;
    timer->id = id;
    try {
        timer->thread = std::thread(RunTimer, timer);
    } catch (...) {
        return 0;
    }
    g_timers[id] = timer;  // the thread looks itself up only under g_timerMutex, held here
    return id;
}

MMRESULT timeKillEvent(UINT timerId) {
    std::shared_ptr<TimerEvent> timer;
    {
        std::lock_guard<std::mutex> lock(g_timerMutex);
        auto it = g_timers.find(timerId);
        if (it == g_timers.end()) return MMSYSERR_INVALPARAM;
        timer = it->second;
        g_timers.erase(it);
    }
    {
        std::lock_guard<std::mutex> lock(timer->mutex);
        timer->stop = true;
    }
    timer->wake.notify_all();
    if (timer->thread.get_id() == std::this_thread::get_id()) {
        // Killed from its own callback: the thread ends when the callback returns.
        timer->thread.detach();
    } else if (timer->thread.joinable()) {
        timer->thread.join();
    }
    return TIMERR_NOERROR;
}

DWORD timeGetTime() {
    if (DWORD (*now)() = platform_hooks::TimeSource()) return now();
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - g_processStart);
    return static_cast<DWORD>(elapsed.count());  // wraps after 49.7 days, as the game expects
}
