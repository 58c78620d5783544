// The desktop opener behind ShellExecuteA: xdg-open started with posix_spawnp and an argument
// list, so that no text of the address is ever read by a command interpreter.
#include "platform/win32/Shell.h"

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

std::atomic<int (*)(const char* const*)> g_shellOpenHook{nullptr};

// Longest address handed on; the game's own field is far shorter.
const size_t kMaxAddress = 2048;

bool IsOpenableAddress(const char* address) {
    if (address == nullptr) return false;
    size_t length = strnlen(address, kMaxAddress + 1);
    if (length > kMaxAddress) return false;
    size_t scheme = 0;
    if (strncasecmp(address, "http://", 7) == 0) {
        scheme = 7;
    } else if (strncasecmp(address, "https://", 8) == 0) {
        scheme = 8;
    } else {
        return false;
    }
    // A host must follow the scheme.
    if (length == scheme) return false;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = (unsigned char)address[i];
        if (c <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool IsEmpty(const char* text) { return text == nullptr || text[0] == '\0'; }

int StartOpener(const char* const* argv) {
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return 0;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The opener keeps none of the client's sockets or files.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    int result = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) return 0;
    // The opener ends quickly once it has handed the address on; reap it so that it leaves no
    // zombie behind.
    std::thread([pid]() {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return 1;
}

}  // namespace

HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT showCommand) {
    (void)hwnd;
    (void)showCommand;
    if (!IsEmpty(operation) && strcmp(operation, "open") != 0) return (HINSTANCE)(INT_PTR)SE_ERR_NOASSOC;
    if (!IsEmpty(parameters) || !IsEmpty(directory)) return (HINSTANCE)(INT_PTR)SE_ERR_ACCESSDENIED;
    if (!IsOpenableAddress(file)) return (HINSTANCE)(INT_PTR)SE_ERR_ACCESSDENIED;

    const char* argv[3] = {"xdg-open", file, nullptr};
    int started = 0;
    if (int (*hook)(const char* const*) = g_shellOpenHook.load()) {
        started = hook(argv);
    } else {
        const char* mode = getenv("BRIGHTMEADOW_SHELL_OPEN");
        started = (mode != nullptr && strcmp(mode, "none") == 0) ? 1 : StartOpener(argv);
    }
    return (HINSTANCE)(INT_PTR)(started ? 42 : SE_ERR_FNF);
}

namespace platform_test {
void SetShellOpenHook(int (*hook)(const char* const* argv)) { g_shellOpenHook.store(hook); }
}  // namespace platform_test
