// The POSIX side of our WinSock: host name, host look-up through getaddrinfo, descriptors.
#include "platform/winsock/PosixNet.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdio>

// A null name or zero length fails with EFAULT before gethostname runs; on its failure
// gethostname's own errno is left.
int posix_gethostname(char* name, size_t length) {
    if (!name || length == 0) {
        errno = EFAULT;
        return -1;
    }
    if (gethostname(name, length) != 0) return -1;
    name[length - 1] = '\0';  // a truncated name need not be terminated
    return 0;
}

// count and the canonical name are cleared first, so every failure leaves them empty.
PosixLookupResult posix_lookup_ipv4(const char* host, uint32_t* addresses, int maxAddresses, int* count,
                                    char* canonicalName, size_t canonicalSize) {
    *count = 0;
    if (canonicalName && canonicalSize) canonicalName[0] = '\0';
    struct addrinfo hints;
    memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    // AI_CANONNAME asks for the canonical name; SOCK_STREAM keeps one entry per address instead of
    // one per socket type.
    hints.ai_flags = AI_CANONNAME;
    struct addrinfo* list = nullptr;
    int rc = getaddrinfo(host, nullptr, &hints, &list);
    if (rc != 0) {
        // EAI_NODATA and EAI_ADDRFAMILY exist only on some systems; both mean the name has no IPv4
        // address.
        switch (rc) {
            case EAI_NONAME: return POSIX_LOOKUP_NOT_FOUND;
            case EAI_AGAIN: return POSIX_LOOKUP_TRY_AGAIN;
#ifdef EAI_NODATA
            case EAI_NODATA: return POSIX_LOOKUP_NO_DATA;
#endif
#ifdef EAI_ADDRFAMILY
            case EAI_ADDRFAMILY: return POSIX_LOOKUP_NO_DATA;
#endif
            default: return POSIX_LOOKUP_NO_RECOVERY;
        }
    }
    for (struct addrinfo* ai = list; ai; ai = ai->ai_next) {
        // Entries that are not IPv4 or too short for sockaddr_in are skipped.
        if (ai->ai_family != AF_INET || !ai->ai_addr || ai->ai_addrlen < sizeof(struct sockaddr_in)) continue;
        // The canonical name comes from the first usable entry that has one.
        if (canonicalName && canonicalSize && !canonicalName[0] && ai->ai_canonname) {
            snprintf(canonicalName, canonicalSize, "%s", ai->ai_canonname);
        }
        uint32_t address = reinterpret_cast<const struct sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr;
        bool seen = false;
        for (int i = 0; i < *count; ++i) seen = seen || addresses[i] == address;
        if (!seen && *count < maxAddresses) addresses[(*count)++] = address;
    }
    freeaddrinfo(list);
    // Success needs at least one stored address, so maxAddresses 0 always gives NO_DATA.
    return *count > 0 ? POSIX_LOOKUP_OK : POSIX_LOOKUP_NO_DATA;
}

int posix_is_socket(int fd) {
    struct stat st;
    // A negative descriptor gives 0 without calling fstat.
    return fd >= 0 && fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode) ? 1 : 0;
}

int posix_close(int fd) { return close(fd); }

int posix_errno() { return errno; }

// ---- sockets ----
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <arpa/inet.h>
#include <netinet/tcp.h>

// SOCK_CLOEXEC keeps the socket from being inherited across exec.
int posix_tcp_socket() { return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP); }

int posix_set_nonblocking(int fd) {
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) return -1;
    // Other status flags are kept; only O_NONBLOCK is added.
    return fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0 ? -1 : 0;
}

int posix_connect_ipv4(int fd, uint32_t address, uint16_t port) {
    struct sockaddr_in sa;
    memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    // Stored as given, so callers pass network byte order.
    sa.sin_port = port;
    sa.sin_addr.s_addr = address;
    return connect(fd, reinterpret_cast<const struct sockaddr*>(&sa), sizeof sa);
}

long posix_recv(int fd, void* buffer, size_t length, int peek) {
    return recv(fd, buffer, length, peek ? MSG_PEEK : 0);
}

// MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE.
long posix_send(int fd, const void* buffer, size_t length) { return send(fd, buffer, length, MSG_NOSIGNAL); }

int posix_shutdown(int fd, int how) {
    // Any how other than 0 or 1 shuts down both directions.
    return shutdown(fd, how == 0 ? SHUT_RD : how == 1 ? SHUT_WR : SHUT_RDWR);
}

int posix_poll(const int* fds, const int* events, int* revents, int count, int wakeFd, long timeoutMs, int* woken) {
    *woken = 0;
    // Up to 64 caller descriptors plus one slot for the wake-up descriptor.
    struct pollfd list[65];
    if (count < 0 || count > 64) {
        errno = EINVAL;
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        list[i].fd = fds[i];
        list[i].events = (short)(((events[i] & 1) ? POLLIN : 0) | ((events[i] & 2) ? POLLOUT : 0));
        list[i].revents = 0;
    }
    int n = count;
    if (wakeFd >= 0) {
        list[n].fd = wakeFd;
        list[n].events = POLLIN;
        list[n].revents = 0;
        ++n;
    }
    // Clamped to int: 5000000000 ms becomes 0x7FFFFFFF; any negative value waits without limit.
    int timeout = timeoutMs < 0 ? -1 : timeoutMs > 0x7FFFFFFF ? 0x7FFFFFFF : (int)timeoutMs;
    int rc;
    do {
        // Retried on EINTR with the full timeout again.
        rc = poll(list, (nfds_t)n, timeout);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) return -1;
    int ready = 0;
    for (int i = 0; i < count; ++i) {
        short r = list[i].revents;
        int out = 0;
        // End of stream and failures make a socket readable, as the old select reports them.
        if ((events[i] & 1) && (r & (POLLIN | POLLHUP | POLLERR))) out |= 1;
        // Hang-up and error also report writable, so a waiting writer learns of the failure from
        // send.
        if ((events[i] & 2) && (r & (POLLOUT | POLLERR | POLLHUP))) out |= 2;
        if ((events[i] & 4) && (r & POLLERR)) out |= 4;
        // POLLNVAL is reported whatever events were asked for.
        if (r & POLLNVAL) out |= 8;
        revents[i] = out;
        // ready counts descriptors with any reported event, not events; the wake-up descriptor is
        // not counted.
        if (out) ++ready;
    }
    if (wakeFd >= 0 && (list[count].revents & POLLIN)) {
        uint64_t value;
        // Reads until the non-blocking eventfd is empty, so a signal is taken once.
        while (read(wakeFd, &value, sizeof value) > 0) {
        }
        *woken = 1;
    }
    return ready;
}

// Non-blocking, so draining and signalling never block.
int posix_wake_create() { return eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

void posix_wake_signal(int fd) {
    uint64_t one = 1;
    ssize_t written = write(fd, &one, sizeof one);
    (void)written;  // a full counter is already signalled
}

uint16_t posix_htons(uint16_t value) { return htons(value); }

// Unlisted errno values give the same number as EINVAL; several errno pairs share one number.
int posix_wsa_error(int error) {
    switch (error) {
        case EINTR: return 10004;
        case EBADF: return 10038;   // WSAENOTSOCK
        case ENOTSOCK: return 10038;
        case EACCES: return 10013;
        case EFAULT: return 10014;
        case EINVAL: return 10022;
        case EMFILE: case ENFILE: return 10024;
        case EAGAIN: return 10035;  // EWOULDBLOCK is the same number here
        case EINPROGRESS: return 10035;  // a non-blocking connect on the old interface
        case EALREADY: return 10037;
        case EDESTADDRREQ: return 10039;
        case EMSGSIZE: return 10040;
        case EPROTOTYPE: return 10041;
        case ENOPROTOOPT: return 10042;
        case EPROTONOSUPPORT: return 10043;
        case ESOCKTNOSUPPORT: return 10044;
        case EOPNOTSUPP: return 10045;
        case EPFNOSUPPORT: return 10046;
        case EAFNOSUPPORT: return 10047;
        case EADDRINUSE: return 10048;
        case EADDRNOTAVAIL: return 10049;
        case ENETDOWN: return 10050;
        case ENETUNREACH: return 10051;
        case ENETRESET: return 10052;
        case ECONNABORTED: return 10053;
        case ECONNRESET: return 10054;
        case ENOBUFS: case ENOMEM: return 10055;
        case EISCONN: return 10056;
        case ENOTCONN: return 10057;
        case EPIPE: case ESHUTDOWN: return 10058;
        case ETIMEDOUT: return 10060;
        case ECONNREFUSED: return 10061;
        case ELOOP: return 10062;
        case ENAMETOOLONG: return 10063;
        case EHOSTDOWN: return 10064;
        case EHOSTUNREACH: return 10065;
        default: return 10022;
    }
}
