// The program's entry: SIGINT and SIGTERM close the main window, the arguments become the
// command line, and the game's WinMain runs on this, the user interface thread.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/Win32.h"
#include "platform/win32/WindowInternal.h"

namespace {

char instanceToken;

void WaitForSignals(sigset_t signals) {
    int requests = 0;
    for (;;) {
        int sig = 0;
        if (sigwait(&signals, &sig) != 0) continue;
        // The first asks the game to end its own way; a second one ends the process at once.
        if (++requests > 1) _exit(128 + sig);
        RequestCloseOfMainWindow();
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Blocked before any thread starts, so every thread inherits the mask and only the waiting
    // thread below receives them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A peer closing a socket must not end the program; the write reports the error instead.
    signal(SIGPIPE, SIG_IGN);
    std::thread(WaitForSignals, signals).detach();

    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');

    int result = WinMain(reinterpret_cast<HINSTANCE>(&instanceToken), nullptr, buffer.data(), SW_SHOWDEFAULT);
    ShutdownWindowSystem();
    return result;
}
