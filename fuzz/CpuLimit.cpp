// The CPU time one input may use. libFuzzer's own -timeout measures the wall clock, so on a
// machine shared with other work an input as cheap as ever can pass it and fail the run. Every
// target's entry point is wrapped here (the link gives -Wl,--wrap=LLVMFuzzerTestOneInput): for
// each input a timer runs on the process's CPU time (user and system, ITIMER_PROF), armed before
// the input and stopped after it. An input that uses up its time is a fault of the reader: the
// process aborts, and libFuzzer's handler of the abort prints where the input was and writes
// it out as a crash.
//
// BM_FUZZ_CPU_SECONDS sets the limit (whole seconds, at least 1); without it, one second.
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int __real_LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

long LimitSeconds() {
    const char* text = getenv("BM_FUZZ_CPU_SECONDS");
    if (!text || !*text) return 1;
    char* end = nullptr;
    const long seconds = strtol(text, &end, 10);
    if (*end != '\0' || seconds < 1) abort();
    return seconds;
}

void OnCpuLimit(int) {
    static const char kMessage[] =
        "==bm_fuzz== ERROR: the input used more CPU time than it may (BM_FUZZ_CPU_SECONDS, default 1 s)\n";
    (void)!write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    abort();
}

void SetTimer(long seconds) {
    itimerval timer = {};
    timer.it_value.tv_sec = seconds;
    if (setitimer(ITIMER_PROF, &timer, nullptr) != 0) abort();
}

}  // namespace

extern "C" int __wrap_LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const long limit = [] {
        struct sigaction action = {};
        action.sa_handler = OnCpuLimit;
        sigemptyset(&action.sa_mask);
        if (sigaction(SIGPROF, &action, nullptr) != 0) abort();
        return LimitSeconds();
    }();
    SetTimer(limit);
    const int result = __real_LLVMFuzzerTestOneInput(data, size);
    SetTimer(0);
    return result;
}
