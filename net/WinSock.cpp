// WinSock start-up and clean-up, the local host's addresses and the texts of the WinSock error
// numbers.
#include <cstdio>
#include <cstring>

#include "common/Catalogue.h"
#include "common/ErrorLog.h"
#include "net/Net.h"

// Starts WinSock 1.1 and stops it again, lists the local host's IPv4 addresses as dotted text, and
// turns WinSock error numbers into texts. WinSockStartup sets g_bWinSockReady only when the DLL
// grants exactly version 1.1, and WinSockCleanup acts only while that flag is 1. Start-up failures
// go to the error log, with the text for the error number taken from WSAErrorText. GetLocalIpList
// refills g_aszLocalIp and g_nLocalIp from scratch on every call.
BOOL g_bWinSockReady;
// Up to 10 addresses of 256 bytes each; g_nLocalIp counts the filled rows from row 0.
char g_aszLocalIp[10][256];
int g_nLocalIp;

struct WSAErrorEntry {
    DWORD m_dwCode;
    const char* m_pszText;
};

// WSAErrorText searches this table row by row; a code that is not in it gives "Unknown error".
static const WSAErrorEntry g_WSAErrorTable[] = {
    {10004, "WSAEINTR: Interrupted function call"},
    {10009, "WSAEBADF: Bad file number"},
    {10013, "WSAEACCES: Permission denied"},
    {10014, "WSAEFAULT: Address fault"},
    {10022, "WSAEINVAL: Invalid argument"},
    {10024, "WSAEMFILE: Too many open files"},
    {10035, "WSAEWOULDBLOCK: Resource temporarily unavailable (Would block)"},
    {10036, "WSAEINPROGRESS: Operation now in progress"},
    {10037, "WSAEALREADY: Operation already in progress"},
    {10038, "WSAENOTSOCK: Socket operation on non-socket"},
    {10039, "WSAEDESTADDRREQ: Destination address required"},
    {10040, "WSAEMSGSIZE: Message too long"},
    {10041, "WSAEPROTOTYPE: Protocol wrong type for socket"},
    {10042, "WSAENOPROTOOPT: Bad protocol option"},
    {10043, "WSAEPROTONOSUPPORT: Protocol not supported"},
    {10044, "WSAESOCKTNOSUPPORT: Socket type not supported"},
    {10045, "WSAEOPNOTSUPP: Operation not supported"},
    {10046, "WSAEPFNOSUPPORT: Protocol family not supported"},
    {10047, "WSAEAFNOSUPPORT: Address family not supported by protocol family"},
    {10048, "WSAEADDRINUSE: Address already in use"},
    {10049, "WSAEADDRNOTAVAIL: Cannot assign requested address"},
    {10050, "WSAENETDOWN: Network is down"},
    {10051, "WSAENETUNREACH: Network is unreachable"},
    {10052, "WSAENETRESET: Network dropped connection on reset"},
    {10053, "WSAECONNABORTED: Software caused connection abort"},
    {10054, "WSAECONNRESET: Connection reset by peer"},
    {10055, "WSAENOBUFS: No buffer space available"},
    {10056, "WSAEISCONN: Socket is already connected"},
    {10057, "WSAENOTCONN: Socket is not connected"},
    {10058, "WSAESHUTDOWN: Cannot send after socket shutdown"},
    {10059, "WSAETOOMANYREFS: Too many references"},
    {10060, "WSAETIMEDOUT: Connection timed out"},
    {10061, "WSAECONNREFUSED: Connection refused"},
    {10062, "WSAELOOP: Loop"},
    {10063, "WSAENAMETOOLONG: Name too long"},
    {10064, "WSAEHOSTDOWN: Host is down"},
    {10065, "WSAEHOSTUNREACH: No route to host"},
    {10066, "WSAENOTEMPTY: Directory not empty"},
    {10067, "WSAEPROCLIM: Too many processes"},
    {10068, "WSAEUSERS: Too many users"},
    {10069, "WSAEDQUOT: Disk quota"},
    {10070, "WSAESTALE: Stale"},
    {10071, "WSAEREMOTE: Remote"},
    {10091, "WSASYSNOTREADY: Network subsystem is unavailable"},
    {10092, "WSAVERNOTSUPPORTED: WINSOCK.DLL version out of range"},
    {10093, "WSANOTINITIALISED: Successful WSAStartup() not yet performed"},
    {10101, "WSAEDISCON: Graceful shutdown in progress"},
    {11001, "WSAHOST_NOT_FOUND: Host not found"},
    {11002, "WSATRY_AGAIN: Non-authoritative host not found"},
    {11003, "WSANO_RECOVERY: Non-recoverable error"},
    {11004, "WSANO_DATA: Valid name, no data record of requested type"},
};

// Adding or removing a row stops the build until this count is changed to match.
static_assert(sizeof g_WSAErrorTable / sizeof g_WSAErrorTable[0] == 51, "the WinSock error table has 51 rows");

const char* WSAErrorText(DWORD code) {
    for (const WSAErrorEntry& entry : g_WSAErrorTable) {
        if (entry.m_dwCode == code) return entry.m_pszText;
    }
    return "Unknown error";
}

// True when the catalogue line's conversions are exactly one integer followed by one text
// (flags, width and precision allowed, "%%" passed over), so it can safely be the format of
// the start-up failure line.
static bool IsIntThenTextFormat(const char* format) {
    // Conversions must come in this order. For example, "Error %5d: %-20s" passes once the flag
    // '-' and the widths are skipped, while "%s %d" fails at its first conversion because 's' is
    // not 'd'.
    const char expected[] = {'d', 's'};
    size_t found = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') continue;
        ++p;
        // "%%" prints a literal percent sign and counts as no conversion.
        if (*p == '%') continue;
        while (*p != '\0' && strchr("-+ #0", *p) != NULL) ++p;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') ++p;
        }
        // '%i' counts as '%d'. Length modifiers are not skipped, so "%ld" fails because its
        // conversion reads as 'l'. A lone '%' at the end reads '\0' and fails.
        char conversion = *p == 'i' ? 'd' : *p;
        // A third conversion makes found reach 2 here, so it is rejected.
        if (found >= sizeof expected || conversion != expected[found]) return false;
        ++found;
    }
    return found == sizeof expected;
}

int WinSockStartup() {
    WSADATA data;
    memset(&data, 0, sizeof data);
    g_bWinSockReady = 0;
    int error = WSAStartup(MAKEWORD(1, 1), &data);
    if (error != 0) {
        char text[512];
        const char* line = CatalogueLine(104);
        if (IsIntThenTextFormat(line)) {
            // The check has made sure that the int error and the text match the line's two
            // conversions.
            snprintf(text, sizeof text, line, error, WSAErrorText((DWORD)error));
        } else {
            // A catalogue line of another shape is not used as a format.
            snprintf(text, sizeof text, "%s %d %s", line, error, WSAErrorText((DWORD)error));
        }
        WriteErrorLog(text);
        return 0;
    }
    // WSAStartup succeeded, so WSACleanup undoes it before failing; g_bWinSockReady stays 0.
    if (data.wVersion != MAKEWORD(1, 1)) {
        WriteErrorLogLine(103);
        WSACleanup();
        return 0;
    }
    g_bWinSockReady = 1;
    return 1;
}

int WinSockCleanup() {
    // Gives 1 when WinSock was never started and does nothing then; gives 0 after a cleanup.
    if (g_bWinSockReady != 1) return 1;
    // A handle below NO_SOCKET counts as open; after closing, it is set to NO_SOCKET so that no
    // later code uses the closed handle.
    if (g_hSocket < NO_SOCKET) {
        closesocket(g_hSocket);
        g_hSocket = NO_SOCKET;
    }
    // Any blocking call still in progress is cancelled before WSACleanup runs.
    WSACancelBlockingCall();
    WSACleanup();
    g_bWinSockReady = 0;
    return 0;
}

// Gives 0 on success, even with no address found, 1 when gethostname fails and 2 when
// gethostbyname fails. On either failure, row 0 reads "UnKnown IP" and g_nLocalIp stays 0.
int GetLocalIpList() {
    g_nLocalIp = 0;
    memset(g_aszLocalIp, 0, sizeof g_aszLocalIp);

    char name[256];
    memset(name, 0, sizeof name);
    if (gethostname(name, (int)sizeof name) != 0) {
        snprintf(g_aszLocalIp[0], sizeof g_aszLocalIp[0], "UnKnown IP");
        WriteErrorLog("Gethostname Error");
        return 1;
    }
    // gethostname may leave no terminator when the name fills the buffer, so the last byte is
    // forced to one.
    name[sizeof name - 1] = '\0';

    hostent* host = gethostbyname(name);
    if (host == NULL) {
        snprintf(g_aszLocalIp[0], sizeof g_aszLocalIp[0], "UnKnown IP");
        WriteErrorLog("Gethostbyname Error");
        return 2;
    }
    // Entries shorter than 4 bytes cannot fill the DWORD below, so none are read and the count
    // stays 0.
    if (host->h_addr_list == NULL || host->h_length < 4) return 0;
    for (char** entry = host->h_addr_list; *entry != NULL && g_nLocalIp < 10; ++entry) {
        DWORD address;
        // memcpy reads the first 4 bytes of the entry without assuming it is aligned.
        memcpy(&address, *entry, sizeof address);
        const char* dotted = WSAInetNtoa(address);
        // A null text leaves this row empty, but the row is still counted.
        snprintf(g_aszLocalIp[g_nLocalIp], sizeof g_aszLocalIp[0], "%s", dotted != NULL ? dotted : "");
        ++g_nLocalIp;
    }
    return 0;
}
