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

// ---- sockets (descriptors; errors as errno, mapped by posix_wsa_error) ----
int posix_tcp_socket();
int posix_set_nonblocking(int fd);
// address and port in network byte order.
int posix_connect_ipv4(int fd, uint32_t address, uint16_t port);
long posix_recv(int fd, void* buffer, size_t length, int peek);
long posix_send(int fd, const void* buffer, size_t length);
// how: 0 reading, 1 sending, 2 both.
int posix_shutdown(int fd, int how);
// Polls the descriptors (events: 1 read, 2 write, 4 error wanted) and the wake-up descriptor
// (-1 for none), without time-out when timeoutMs < 0. revents gets 1 read, 2 write, 4 error,
// 8 not a descriptor. Returns the number of descriptors with events, -1 on failure; *woken is
// set when the wake-up descriptor fired (it is then drained).
int posix_poll(const int* fds, const int* events, int* revents, int count, int wakeFd, long timeoutMs, int* woken);
// A wake-up descriptor (eventfd), its signal.
int posix_wake_create();
void posix_wake_signal(int fd);
uint16_t posix_htons(uint16_t value);
// The WinSock number for an errno value.
int posix_wsa_error(int error);
