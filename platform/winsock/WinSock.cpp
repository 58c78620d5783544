// WinSock 1.1 over POSIX: start-up and clean-up, the error number of the thread, host name and
// host look-up, address text, sockets (a socket is its descriptor) and a select that thread
// messages can wake.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <mutex>
#include <unordered_map>

#include "platform/win32/Threads.h"
#include "platform/win32/WindowInternal.h"
#include "platform/winsock/PosixNet.h"
#include "platform/winsock/WinSock.h"

namespace {

std::atomic<int> g_startups{0};
thread_local int t_lastError = 0;

const int kMaxHostAddresses = 16;

// The host entry a look-up returns lives in the calling thread, as the old interface promises.
struct HostEntryStore {
    char name[256];
    char* aliases[1];
    DWORD addresses[kMaxHostAddresses];
    char* addressList[kMaxHostAddresses + 1];
    HOSTENT entry;
};
thread_local HostEntryStore t_host;
thread_local char t_dotted[16];

// BRIGHTMEADOW_WINSOCK_FAIL holds one or more of the words, separated by commas or blanks.
bool FailureWanted(const char* what) {
    const char* setting = getenv("BRIGHTMEADOW_WINSOCK_FAIL");
    if (!setting) return false;
    const size_t length = strlen(what);
    for (const char* p = setting; *p;) {
        while (*p == ',' || *p == ' ') ++p;
        const char* end = p;
        while (*end && *end != ',' && *end != ' ') ++end;
        if (static_cast<size_t>(end - p) == length && strncmp(p, what, length) == 0) return true;
        p = end;
    }
    return false;
}

int Fail(int error) {
    t_lastError = error;
    return SOCKET_ERROR;
}

void WakeAllSelects();
void OnThreadMessagePosted(DWORD threadId);

int WsaErrorFromErrno(int error) {
    switch (error) {
        case EINTR: return WSAEINTR;
        case EBADF: return WSAENOTSOCK;
        case EACCES: return WSAEACCES;
        case EFAULT: return WSAEFAULT;
        case EINVAL: return WSAEINVAL;
        case EMFILE: return WSAEMFILE;
        case ENAMETOOLONG: return WSAEFAULT;
        default: return WSAEINVAL;
    }
}

}  // namespace

int WSAStartup(WORD versionRequested, LPWSADATA data) {
    if (FailureWanted("startup")) return WSASYSNOTREADY;
    if (!data) return WSAEFAULT;
    memset(data, 0, sizeof *data);
    // This layer offers exactly 1.1; asked for "version", it claims 2.2 so the check of the
    // granted version can be seen to work.
    const WORD granted = FailureWanted("version") ? MAKEWORD(2, 2) : MAKEWORD(1, 1);
    data->wVersion = granted;
    data->wHighVersion = granted;
    snprintf(data->szDescription, sizeof data->szDescription, "%s", "Brightmeadow WinSock over POSIX");
    snprintf(data->szSystemStatus, sizeof data->szSystemStatus, "%s", "Running");
    data->iMaxSockets = 1024;
    data->iMaxUdpDg = 65467;
    data->lpVendorInfo = nullptr;
    const BYTE major = LOBYTE(versionRequested);
    const BYTE minor = HIBYTE(versionRequested);
    if (major < 1 || (major == 1 && minor < 1)) return WSAVERNOTSUPPORTED;
    // From now on a message posted to any thread leaves a wake-up for that thread's next select,
    // even for a thread that has not waited in select yet.
    SetThreadPostHook(OnThreadMessagePosted);
    g_startups.fetch_add(1);
    return 0;
}

int WSACleanup() {
    int count = g_startups.load();
    do {
        if (count <= 0) return Fail(WSANOTINITIALISED);
    } while (!g_startups.compare_exchange_weak(count, count - 1));
    if (FailureWanted("cleanup")) return Fail(WSAENETDOWN);
    return 0;
}

int WSAGetLastError() { return t_lastError; }

void WSASetLastError(int error) { t_lastError = error; }

int WSACancelBlockingCall() {
    WakeAllSelects();
    return 0;
}

int WSAGethostname(char* name, int length) {
    if (g_startups.load() <= 0) return Fail(WSANOTINITIALISED);
    if (!name || length <= 0) return Fail(WSAEFAULT);
    if (FailureWanted("hostname")) return Fail(WSAENETDOWN);
    char buf[256];
    if (posix_gethostname(buf, sizeof buf) != 0) return Fail(WsaErrorFromErrno(posix_errno()));
    size_t needed = strlen(buf) + 1;
    if (needed > static_cast<size_t>(length)) return Fail(WSAEFAULT);
    memcpy(name, buf, needed);
    return 0;
}

HOSTENT* WSAGethostbyname(const char* name) {
    if (g_startups.load() <= 0) {
        t_lastError = WSANOTINITIALISED;
        return nullptr;
    }
    if (!name) {
        t_lastError = WSAEFAULT;
        return nullptr;
    }
    if (strnlen(name, 256) > 255) {
        t_lastError = WSAEFAULT;
        return nullptr;
    }
    if (FailureWanted("hostlookup")) {
        t_lastError = WSAHOST_NOT_FOUND;
        return nullptr;
    }
    HostEntryStore& store = t_host;
    uint32_t found[kMaxHostAddresses];
    int count = 0;
    switch (posix_lookup_ipv4(name, found, kMaxHostAddresses, &count, store.name, sizeof store.name)) {
        case POSIX_LOOKUP_OK: break;
        case POSIX_LOOKUP_NOT_FOUND: t_lastError = WSAHOST_NOT_FOUND; return nullptr;
        case POSIX_LOOKUP_TRY_AGAIN: t_lastError = WSATRY_AGAIN; return nullptr;
        case POSIX_LOOKUP_NO_DATA: t_lastError = WSANO_DATA; return nullptr;
        default: t_lastError = WSANO_RECOVERY; return nullptr;
    }
    if (!store.name[0]) snprintf(store.name, sizeof store.name, "%s", name);
    store.aliases[0] = nullptr;
    for (int i = 0; i < count; ++i) {
        store.addresses[i] = found[i];
        store.addressList[i] = reinterpret_cast<char*>(&store.addresses[i]);
    }
    store.addressList[count] = nullptr;
    store.entry.h_name = store.name;
    store.entry.h_aliases = store.aliases;
    store.entry.h_addrtype = 2;  // AF_INET, as the wire and every system number it
    store.entry.h_length = 4;
    store.entry.h_addr_list = store.addressList;
    return &store.entry;
}

char* WSAInetNtoa(DWORD address) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&address);
    snprintf(t_dotted, sizeof t_dotted, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return t_dotted;
}

// The classic dotted forms: a.b.c.d, a.b.c (c fills 16 bits), a.b (b fills 24 bits) and a, each
// part decimal, octal with a leading 0, or hexadecimal with 0x.
DWORD WSAInetAddr(const char* dotted) {
    const DWORD kNone = 0xFFFFFFFFu;
    if (!dotted || !*dotted) return kNone;
    unsigned long long parts[4];
    int count = 0;
    const char* p = dotted;
    for (;;) {
        int base = 10;
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
            base = 16;
            p += 2;
        } else if (p[0] == '0' && p[1] >= '0' && p[1] <= '9') {
            base = 8;
            ++p;
        }
        unsigned long long value = 0;
        int digits = 0;
        for (;; ++p) {
            int digit;
            if (*p >= '0' && *p <= '9') {
                digit = *p - '0';
            } else if (base == 16 && *p >= 'a' && *p <= 'f') {
                digit = *p - 'a' + 10;
            } else if (base == 16 && *p >= 'A' && *p <= 'F') {
                digit = *p - 'A' + 10;
            } else {
                break;
            }
            if (digit >= base) return kNone;
            value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
            if (value > 0xFFFFFFFFull) return kNone;
            ++digits;
        }
        if (digits == 0) return kNone;
        parts[count++] = value;
        if (*p == '.') {
            if (count == 4) return kNone;
            ++p;
            continue;
        }
        if (*p != '\0') return kNone;
        break;
    }
    unsigned long long host;
    switch (count) {
        case 1: host = parts[0]; break;
        case 2:
            if (parts[0] > 0xFF || parts[1] > 0xFFFFFF) return kNone;
            host = parts[0] << 24 | parts[1];
            break;
        case 3:
            if (parts[0] > 0xFF || parts[1] > 0xFF || parts[2] > 0xFFFF) return kNone;
            host = parts[0] << 24 | parts[1] << 16 | parts[2];
            break;
        default:
            if (parts[0] > 0xFF || parts[1] > 0xFF || parts[2] > 0xFF || parts[3] > 0xFF) return kNone;
            host = parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3];
            break;
    }
    unsigned char bytes[4] = {static_cast<unsigned char>(host >> 24), static_cast<unsigned char>(host >> 16),
                              static_cast<unsigned char>(host >> 8), static_cast<unsigned char>(host)};
    DWORD address;
    memcpy(&address, bytes, 4);
    return address;
}

int closesocket(SOCKET s) {
    if (g_startups.load() <= 0) return Fail(WSANOTINITIALISED);
    // Only sockets are closed here: a stale number must not close a file the game has open.
    const int fd = s > 0x7FFFFFFFu ? -1 : static_cast<int>(s);
    if (!posix_is_socket(fd)) return Fail(WSAENOTSOCK);
    if (posix_close(fd) != 0) return Fail(WsaErrorFromErrno(posix_errno()));
    // A thread waiting in select on it would not notice on its own.
    WakeAllSelects();
    return 0;
}

// ---- sockets ----

namespace {

// The wake-up descriptor of every thread that has waited in select, by thread id. A thread
// message posted to such a thread, WSACancelBlockingCall and closesocket signal it; the signal
// stays until the thread's next select takes it, so a post that comes just before the wait is
// not lost.
std::mutex& WakeLock() {
    static auto* lock = new std::mutex();
    return *lock;
}
std::unordered_map<DWORD, int>& WakeDescriptors() {
    static auto* map = new std::unordered_map<DWORD, int>();
    return *map;
}

void OnThreadMessagePosted(DWORD threadId) {
    std::lock_guard<std::mutex> lock(WakeLock());
    auto it = WakeDescriptors().find(threadId);
    int fd;
    if (it != WakeDescriptors().end()) {
        fd = it->second;
    } else {
        // The thread has not waited in select yet: its descriptor is made now, signalled, so
        // the post is not lost between building its socket set and its first wait.
        fd = posix_wake_create();
        if (fd < 0) return;
        WakeDescriptors()[threadId] = fd;
    }
    posix_wake_signal(fd);
}

void WakeAllSelects() {
    std::lock_guard<std::mutex> lock(WakeLock());
    for (auto& entry : WakeDescriptors()) posix_wake_signal(entry.second);
}

int OwnWakeDescriptor() {
    std::lock_guard<std::mutex> lock(WakeLock());
    DWORD self = GetCurrentThreadId();
    auto it = WakeDescriptors().find(self);
    if (it != WakeDescriptors().end()) return it->second;
    int fd = posix_wake_create();
    if (fd < 0) return -1;
    WakeDescriptors()[self] = fd;
    SetThreadPostHook(OnThreadMessagePosted);
    return fd;
}

int FailErrno() { return Fail(posix_wsa_error(posix_errno())); }

// The descriptor of a socket number, or -1 for a number no socket can have.
int Descriptor(SOCKET s) { return s > 0x7FFFFFFFu ? -1 : static_cast<int>(s); }

bool Started() { return g_startups.load() > 0; }

}  // namespace

int WSAFdIsSet(SOCKET s, WSAFdSet* set) {
    if (!set) return 0;
    UINT count = set->fd_count < FD_SETSIZE ? set->fd_count : FD_SETSIZE;
    for (UINT i = 0; i < count; ++i) {
        if (set->fd_array[i] == s) return 1;
    }
    return 0;
}

SOCKET WinSockSocket(int family, int type, int protocol) {
    if (!Started()) {
        Fail(WSANOTINITIALISED);
        return INVALID_SOCKET;
    }
    if (family != AF_INET) {
        Fail(WSAEAFNOSUPPORT);
        return INVALID_SOCKET;
    }
    if (type != SOCK_STREAM || (protocol != 0 && protocol != IPPROTO_TCP)) {
        Fail(WSAESOCKTNOSUPPORT);
        return INVALID_SOCKET;
    }
    int fd = posix_tcp_socket();
    if (fd < 0) {
        FailErrno();
        return INVALID_SOCKET;
    }
    return static_cast<SOCKET>(fd);
}

int WSAAsyncSelect(SOCKET s, HWND hwnd, UINT message, long events) {
    (void)hwnd;
    (void)message;
    (void)events;
    if (!Started()) return Fail(WSANOTINITIALISED);
    int fd = Descriptor(s);
    if (!posix_is_socket(fd)) return Fail(WSAENOTSOCK);
    if (posix_set_nonblocking(fd) != 0) return FailErrno();
    return 0;
}

int WinSockConnect(SOCKET s, const WSASockaddr* address, int length) {
    if (!Started()) return Fail(WSANOTINITIALISED);
    if (!address || length < static_cast<int>(sizeof(WSASockaddrIn))) return Fail(WSAEFAULT);
    WSASockaddrIn in;
    memcpy(&in, address, sizeof in);
    if (in.sin_family != AF_INET) return Fail(WSAEAFNOSUPPORT);
    int fd = Descriptor(s);
    if (!posix_is_socket(fd)) return Fail(WSAENOTSOCK);
    if (posix_connect_ipv4(fd, in.sin_addr.s_addr, in.sin_port) != 0) return FailErrno();
    return 0;
}

int WinSockSelect(int ignored, WSAFdSet* readSet, WSAFdSet* writeSet, WSAFdSet* errorSet, const WSATimeval* timeout) {
    (void)ignored;
    if (!Started()) return Fail(WSANOTINITIALISED);
    int fds[64];
    int events[64];
    int revents[64];
    WSAFdSet* sets[3] = {readSet, writeSet, errorSet};
    int count = 0;
    for (int k = 0; k < 3; ++k) {
        if (!sets[k]) continue;
        if (sets[k]->fd_count > FD_SETSIZE) return Fail(WSAEINVAL);
        for (UINT i = 0; i < sets[k]->fd_count; ++i) {
            int fd = Descriptor(sets[k]->fd_array[i]);
            if (fd < 0) return Fail(WSAENOTSOCK);
            int slot = 0;
            while (slot < count && fds[slot] != fd) ++slot;
            if (slot == count) {
                if (count == 64) return Fail(WSAEINVAL);
                fds[count] = fd;
                events[count] = 0;
                ++count;
            }
            events[slot] |= 1 << k;
        }
    }
    if (count == 0) return Fail(WSAEINVAL);
    long timeoutMs = -1;
    if (timeout) {
        if (timeout->tv_sec < 0 || timeout->tv_usec < 0) return Fail(WSAEINVAL);
        timeoutMs = timeout->tv_sec * 1000 + timeout->tv_usec / 1000;
    }
    int woken = 0;
    int rc = posix_poll(fds, events, revents, count, OwnWakeDescriptor(), timeoutMs, &woken);
    if (rc < 0) return FailErrno();
    for (int i = 0; i < count; ++i) {
        if (revents[i] & 8) return Fail(WSAENOTSOCK);
    }
    int total = 0;
    for (int k = 0; k < 3; ++k) {
        if (!sets[k]) continue;
        UINT kept = 0;
        for (UINT i = 0; i < sets[k]->fd_count; ++i) {
            int fd = Descriptor(sets[k]->fd_array[i]);
            int slot = 0;
            while (fds[slot] != fd) ++slot;
            if (revents[slot] & (1 << k)) sets[k]->fd_array[kept++] = sets[k]->fd_array[i];
        }
        sets[k]->fd_count = kept;
        total += static_cast<int>(kept);
    }
    return total;
}

int WinSockRecv(SOCKET s, char* buffer, int length, int flags) {
    if (!Started()) return Fail(WSANOTINITIALISED);
    if (length < 0 || (!buffer && length > 0)) return Fail(WSAEFAULT);
    if (flags & ~MSG_PEEK) return Fail(WSAEOPNOTSUPP);
    int fd = Descriptor(s);
    if (!posix_is_socket(fd)) return Fail(WSAENOTSOCK);
    // Asked for 0 bytes, the old interface answers 0, which its callers take for a closed link.
    if (length == 0) return 0;
    long n = posix_recv(fd, buffer, static_cast<size_t>(length), (flags & MSG_PEEK) != 0);
    if (n < 0) return FailErrno();
    return static_cast<int>(n);
}

int WinSockSend(SOCKET s, const char* buffer, int length, int flags) {
    if (!Started()) return Fail(WSANOTINITIALISED);
    if (length < 0 || (!buffer && length > 0)) return Fail(WSAEFAULT);
    if (flags != 0) return Fail(WSAEOPNOTSUPP);
    int fd = Descriptor(s);
    if (!posix_is_socket(fd)) return Fail(WSAENOTSOCK);
    // Asked for "shortsend", each send takes only half of what it is given (at least one
    // byte), as a loaded link may, so the callers' handling of the rest can be tested.
    if (length > 1 && FailureWanted("shortsend")) length /= 2;
    long n = posix_send(fd, buffer, static_cast<size_t>(length));
    if (n < 0) return FailErrno();
    return static_cast<int>(n);
}

int WinSockShutdown(SOCKET s, int how) {
    if (!Started()) return Fail(WSANOTINITIALISED);
    if (how < SD_RECEIVE || how > SD_BOTH) return Fail(WSAEINVAL);
    int fd = Descriptor(s);
    if (!posix_is_socket(fd)) return Fail(WSAENOTSOCK);
    if (posix_shutdown(fd, how) != 0) return FailErrno();
    return 0;
}

WORD WinSockHtons(WORD value) { return posix_htons(value); }

WORD WinSockNtohs(WORD value) { return posix_htons(value); }
