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

int posix_gethostname(char* name, size_t length) {
    if (!name || length == 0) {
        errno = EFAULT;
        return -1;
    }
    if (gethostname(name, length) != 0) return -1;
    name[length - 1] = '\0';  // a truncated name need not be terminated
    return 0;
}

PosixLookupResult posix_lookup_ipv4(const char* host, uint32_t* addresses, int maxAddresses, int* count,
                                    char* canonicalName, size_t canonicalSize) {
    *count = 0;
    if (canonicalName && canonicalSize) canonicalName[0] = '\0';
    struct addrinfo hints;
    memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    struct addrinfo* list = nullptr;
    int rc = getaddrinfo(host, nullptr, &hints, &list);
    if (rc != 0) {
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
        if (ai->ai_family != AF_INET || !ai->ai_addr || ai->ai_addrlen < sizeof(struct sockaddr_in)) continue;
        if (canonicalName && canonicalSize && !canonicalName[0] && ai->ai_canonname) {
            snprintf(canonicalName, canonicalSize, "%s", ai->ai_canonname);
        }
        uint32_t address = reinterpret_cast<const struct sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr;
        bool seen = false;
        for (int i = 0; i < *count; ++i) seen = seen || addresses[i] == address;
        if (!seen && *count < maxAddresses) addresses[(*count)++] = address;
    }
    freeaddrinfo(list);
    return *count > 0 ? POSIX_LOOKUP_OK : POSIX_LOOKUP_NO_DATA;
}

int posix_is_socket(int fd) {
    struct stat st;
    return fd >= 0 && fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode) ? 1 : 0;
}

int posix_close(int fd) { return close(fd); }

int posix_errno() { return errno; }
