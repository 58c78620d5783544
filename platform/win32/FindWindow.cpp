// FindWindowA across the processes of this program: each titled top-level window is announced
// in a small file "<pid>-<n>" holding its class name and title, in a private folder under
// $XDG_RUNTIME_DIR (else /tmp); the file goes with the window and at exit.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/win32/WindowInternal.h"

using namespace window_internal;

namespace {

constexpr size_t kMaxFileBytes = 4096;

std::mutex fileMutex;
auto& announced = *new std::map<int, std::string>();  // id -> file path
int nextId = 1;
bool exitHandlerSet = false;
char foreignWindow;  // what FindWindowA returns for another process's window

std::string AnnounceFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string base = (runtime && *runtime) ? runtime : "/tmp";
    return base + "/brightmeadow-windows";
}

// The folder is used only when it is a real folder of this user, so nobody else can plant or
// read announcements in it.
bool FolderUsable(const std::string& folder, bool create) {
    if (create) mkdir(folder.c_str(), 0700);
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

std::string OneLine(const char* text) {
    std::string line = text ? text : "";
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return line;
}

void RemoveAllAtExit() { WithdrawAllWindows(); }

bool ReadAnnouncement(const std::string& path, std::string* className, std::string* title) {
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[kMaxFileBytes];
    ssize_t n = read(fd, buf, sizeof buf);
    close(fd);
    if (n <= 0) return false;
    std::string text(buf, static_cast<size_t>(n));
    size_t first = text.find('\n');
    if (first == std::string::npos) return false;
    size_t second = text.find('\n', first + 1);
    if (second == std::string::npos) return false;
    *className = text.substr(0, first);
    *title = text.substr(first + 1, second - first - 1);
    return true;
}

// "<pid>-<n>" with both parts decimal; anything else in the folder is not ours.
bool ParseName(const char* name, pid_t* pid) {
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(name, &end, 10);
    if (errno != 0 || end == name || *end != '-' || value <= 0) return false;
    const char* rest = end + 1;
    if (!*rest) return false;
    for (const char* p = rest; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
    }
    *pid = static_cast<pid_t>(value);
    return true;
}

}  // namespace

namespace window_internal {

int AnnounceWindow(int id, const char* className, const char* title) {
    if (!title || !*title) {
        WithdrawWindow(id);
        return -1;
    }
    std::lock_guard<std::mutex> lock(fileMutex);
    std::string folder = AnnounceFolder();
    if (!FolderUsable(folder, true)) return id;
    if (id < 0) id = nextId++;
    auto known = announced.find(id);
    if (known != announced.end() && known->second.rfind(folder + "/", 0) != 0) {
        unlink(known->second.c_str());  // the folder moved since: the old file goes
    }
    char name[64];
    std::snprintf(name, sizeof name, "%ld-%d", static_cast<long>(getpid()), id);
    std::string path = folder + "/" + name;
    std::string temp = folder + "/." + name + ".tmp";
    std::string content = OneLine(className) + "\n" + OneLine(title) + "\n";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return id;
    bool written = write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    close(fd);
    if (!written || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return id;
    }
    announced[id] = path;
    if (!exitHandlerSet) {
        exitHandlerSet = true;
        std::atexit(RemoveAllAtExit);
    }
    return id;
}

void WithdrawWindow(int id) {
    if (id < 0) return;
    std::lock_guard<std::mutex> lock(fileMutex);
    auto it = announced.find(id);
    if (it == announced.end()) return;
    unlink(it->second.c_str());
    announced.erase(it);
}

void WithdrawAllWindows() {
    std::lock_guard<std::mutex> lock(fileMutex);
    for (const auto& entry : announced) unlink(entry.second.c_str());
    announced.clear();
}

}  // namespace window_internal

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
    if (HWND (*hook)(LPCSTR, LPCSTR) = FindWindowHook()) return hook(className, windowName);
    if (HWND own = FindOwnWindow(className, windowName)) return own;

    std::lock_guard<std::mutex> lock(fileMutex);
    std::string folder = AnnounceFolder();
    if (!FolderUsable(folder, false)) return nullptr;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return nullptr;
    HWND found = nullptr;
    pid_t self = getpid();
    while (struct dirent* entry = readdir(dir)) {
        pid_t pid;
        if (!ParseName(entry->d_name, &pid) || pid == self) continue;
        std::string path = folder + "/" + entry->d_name;
        if (kill(pid, 0) != 0 && errno == ESRCH) {
            unlink(path.c_str());  // left behind by a process that ended without clearing up
            continue;
        }
        std::string fileClass, fileTitle;
        if (!ReadAnnouncement(path, &fileClass, &fileTitle)) continue;
        if (className && strcasecmp(fileClass.c_str(), className) != 0) continue;
        if (windowName && strcasecmp(fileTitle.c_str(), windowName) != 0) continue;
        found = reinterpret_cast<HWND>(&foreignWindow);
        break;
    }
    closedir(dir);
    return found;
}
