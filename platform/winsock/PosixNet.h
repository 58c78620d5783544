// The bridge from our WinSock calls to the POSIX network calls. The two sets of names clash, so
// only PosixNet.cpp sees the POSIX headers and only WinSock.cpp sees ours; this header sees none.
#pragma once
#include <cstddef>
#include <cstdint>

// Outcomes of a host look-up.
enum PosixLookupResult {
    POSIX_LOOKUP_OK = 0,
    POSIX_LOOKUP_NOT_FOUND = 1,    // no such host
    POSIX_LOOKUP_TRY_AGAIN = 2,    // temporary failure of the name service
    POSIX_LOOKUP_NO_RECOVERY = 3,  // the name service failed
    POSIX_LOOKUP_NO_DATA = 4,      // the name exists but has no IPv4 address
};

// The host's name, NUL-terminated within length bytes; 0 or -1 with errno set.
int posix_gethostname(char* name, size_t length);
// The IPv4 addresses of a host (network byte order, duplicates dropped, at most maxAddresses)
// and its canonical name (bounded, NUL-terminated). *count receives the number found.
PosixLookupResult posix_lookup_ipv4(const char* host, uint32_t* addresses, int maxAddresses, int* count,
                                    char* canonicalName, size_t canonicalSize);
// 1 when the descriptor is an open socket.
int posix_is_socket(int fd);
// close(2); 0 or -1 with errno set.
int posix_close(int fd);
// The calling thread's errno.
int posix_errno();
