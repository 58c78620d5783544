// WinSock 1.1 over POSIX sockets. The names are the game's; the POSIX calls live only in the
// layer's implementation files.
#pragma once
#include "platform/win32/Types.h"

typedef UINT SOCKET;
#define INVALID_SOCKET ((SOCKET)(~0u))
#define SOCKET_ERROR (-1)

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128
struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
};
typedef WSADATA* LPWSADATA;

// Error numbers.
#define WSABASEERR 10000
#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEDESTADDRREQ 10039
#define WSAEMSGSIZE 10040
#define WSAEPROTOTYPE 10041
#define WSAENOPROTOOPT 10042
#define WSAEPROTONOSUPPORT 10043
#define WSAESOCKTNOSUPPORT 10044
#define WSAEOPNOTSUPP 10045
#define WSAEPFNOSUPPORT 10046
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAENETRESET 10052
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAESHUTDOWN 10058
#define WSAETOOMANYREFS 10059
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAELOOP 10062
#define WSAENAMETOOLONG 10063
#define WSAEHOSTDOWN 10064
#define WSAEHOSTUNREACH 10065
#define WSAENOTEMPTY 10066
#define WSAEPROCLIM 10067
#define WSAEUSERS 10068
#define WSAEDQUOT 10069
#define WSAESTALE 10070
#define WSAEREMOTE 10071
#define WSASYSNOTREADY 10091
#define WSAVERNOTSUPPORTED 10092
#define WSANOTINITIALISED 10093
#define WSAEDISCON 10101
#define WSAHOST_NOT_FOUND 11001
#define WSATRY_AGAIN 11002
#define WSANO_RECOVERY 11003
#define WSANO_DATA 11004

// A host entry as gethostbyname returns it; h_addr_list ends with a null entry and each entry
// points at 4 bytes of an IPv4 address in network byte order.
struct HOSTENT {
    char* h_name;
    char** h_aliases;
    short h_addrtype;
    short h_length;
    char** h_addr_list;
};

// WSAStartup, WSACleanup and the host look-up can be made to fail for tests through the
// environment: BRIGHTMEADOW_WINSOCK_FAIL = "startup" (WSAStartup returns WSASYSNOTREADY),
// "version" (it grants version 2.2), "hostname" (gethostname fails), "hostlookup"
// (gethostbyname finds nothing), "cleanup" (WSACleanup returns SOCKET_ERROR) or "shortsend"
// (every send takes only half of its bytes); several words
// may be given, separated by commas.
int WSAStartup(WORD versionRequested, LPWSADATA data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);
int WSACancelBlockingCall();
int WSAGethostname(char* name, int length);
HOSTENT* WSAGethostbyname(const char* name);
// Dotted text of an IPv4 address in network byte order (a buffer of the calling thread).
char* WSAInetNtoa(DWORD address);
DWORD WSAInetAddr(const char* dotted);
int closesocket(SOCKET socket);

// The WinSock names the game's code uses.
#define gethostname WSAGethostname
#define gethostbyname WSAGethostbyname
#define hostent HOSTENT

// ---- sockets ----
// The C library's headers declare their own select, fd_set and FD_ macros (stdlib pulls them
// in); they are read first here so that the names below can take their place in the game's code.
#include <cstdlib>

#ifndef AF_INET
#define AF_INET 2
#endif
#ifndef SOCK_STREAM
#define SOCK_STREAM 1
#endif
#ifndef IPPROTO_TCP
#define IPPROTO_TCP 6
#endif
#ifndef MSG_PEEK
#define MSG_PEEK 0x2
#endif
#define INADDR_NONE 0xFFFFFFFFu
#define SD_RECEIVE 0
#define SD_SEND 1
#define SD_BOTH 2
// Socket notice events for WSAAsyncSelect.
#define FD_READ 0x01
#define FD_WRITE 0x02
#define FD_OOB 0x04
#define FD_ACCEPT 0x08
#define FD_CONNECT 0x10
#define FD_CLOSE 0x20

// An IPv4 address in network byte order and a socket address, laid out as on the wire.
struct WSAInAddr {
    DWORD s_addr;
};
struct WSASockaddrIn {
    short sin_family;
    WORD sin_port;
    WSAInAddr sin_addr;
    char sin_zero[8];
};
struct WSASockaddr {
    WORD sa_family;
    char sa_data[14];
};

// A socket set as select takes it: a count and the sockets.
#undef FD_SETSIZE
#define FD_SETSIZE 64
struct WSAFdSet {
    UINT fd_count;
    SOCKET fd_array[FD_SETSIZE];
};
struct WSATimeval {
    long tv_sec;
    long tv_usec;
};
int WSAFdIsSet(SOCKET socket, WSAFdSet* set);
#undef FD_ZERO
#undef FD_SET
#undef FD_CLR
#undef FD_ISSET
#define FD_ZERO(set) ((set)->fd_count = 0)
#define FD_ISSET(s, set) WSAFdIsSet((SOCKET)(s), (set))
#define FD_SET(s, set)                                                                 \
    do {                                                                               \
        if (!WSAFdIsSet((SOCKET)(s), (set)) && (set)->fd_count < FD_SETSIZE)           \
            (set)->fd_array[(set)->fd_count++] = (SOCKET)(s);                          \
    } while (0)

// A TCP socket over IPv4 (other families and types are refused with WSAEAFNOSUPPORT /
// WSAESOCKTNOSUPPORT).
SOCKET WinSockSocket(int family, int type, int protocol);
// Only makes the socket non-blocking, whatever the events: the game's window takes no action
// on the notices, so none are posted.
int WSAAsyncSelect(SOCKET socket, HWND hwnd, UINT message, long events);
// A connection still being made fails with WSAEWOULDBLOCK, as on a non-blocking socket.
int WinSockConnect(SOCKET socket, const WSASockaddr* address, int length);
// Waits until a socket of the read set is readable (data, end of stream or error), a socket of
// the write set writable or one of the error set failed; the sets keep only those sockets.
// Without a time-out it waits for ever, but it also returns 0 with empty sets when the calling
// thread is woken: a thread message posted to it, WSACancelBlockingCall or closesocket.
int WinSockSelect(int ignored, WSAFdSet* readSet, WSAFdSet* writeSet, WSAFdSet* errorSet, const WSATimeval* timeout);
// recv with 0 or MSG_PEEK; send never raises SIGPIPE (a closed peer gives WSAECONNRESET or
// WSAESHUTDOWN).
int WinSockRecv(SOCKET socket, char* buffer, int length, int flags);
int WinSockSend(SOCKET socket, const char* buffer, int length, int flags);
int WinSockShutdown(SOCKET socket, int how);
WORD WinSockHtons(WORD value);
WORD WinSockNtohs(WORD value);

#define sockaddr_in WSASockaddrIn
#define sockaddr WSASockaddr
#define in_addr WSAInAddr
#define fd_set WSAFdSet
#define timeval WSATimeval
#define socket WinSockSocket
#define connect WinSockConnect
#define select WinSockSelect
#define recv WinSockRecv
#define send WinSockSend
#define shutdown WinSockShutdown
#define htons WinSockHtons
#define ntohs WinSockNtohs
#define inet_addr WSAInetAddr
#define inet_ntoa(address) WSAInetNtoa((address).s_addr)
