// WinSock start-up, failure injection, host name and look-up, address text and closing sockets.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/winsock/WinSock.h"

namespace {

// Clears the failure-injection variable before and after each test, so a failure set in one test
// cannot leak into the next.
class WinSockTest : public ::testing::Test {
protected:
    void SetUp() override { unsetenv("BRIGHTMEADOW_WINSOCK_FAIL"); }
    void TearDown() override { unsetenv("BRIGHTMEADOW_WINSOCK_FAIL"); }
};

TEST_F(WinSockTest, StartupGrantsOneOneAndCleanupBalancesIt) {
    char name[256];
    EXPECT_EQ(gethostname(name, sizeof name), SOCKET_ERROR);  // nothing works before start-up
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);

    WSADATA data;
    // Fills the structure with a non-zero pattern, so the checks below see only what WSAStartup
    // wrote.
    memset(&data, 0xCC, sizeof data);
    // MAKEWORD(1, 1) puts the major version in the low byte and the minor in the high byte, giving
    // 0x0101. Both the granted and the highest version must equal it.
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    EXPECT_EQ(data.wVersion, 0x0101);
    EXPECT_EQ(data.wHighVersion, 0x0101);
    // The description must be non-empty and terminated inside its own buffer.
    EXPECT_GT(strnlen(data.szDescription, sizeof data.szDescription), 0u);
    EXPECT_LT(strnlen(data.szDescription, sizeof data.szDescription), sizeof data.szDescription);
    EXPECT_EQ(gethostname(name, sizeof name), 0);
    EXPECT_GT(strlen(name), 0u);
    // One byte cannot hold a non-empty name plus its terminator, so the call fails with WSAEFAULT
    // instead of truncating.
    char tiny[1];
    EXPECT_EQ(gethostname(tiny, sizeof tiny), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
    // One cleanup balances the one start-up. A second cleanup has nothing left to balance and
    // reports WSANOTINITIALISED.
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);

    // Version 1.0 is below the 1.1 that is granted, so it is refused with WSAVERNOTSUPPORTED.
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 0), &data), WSAVERNOTSUPPORTED);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);  // a refused start-up is not counted
}

// Each setting names the step that must fail. Words combine with commas, an unknown word changes
// nothing, and "version" makes start-up grant 0x0202. When start-up fails nothing counts as
// started, so every later call fails, cleanup included.
TEST_F(WinSockTest, FailureInjection) {
    struct Case {
        const char* setting;
        int startup;        // WSAStartup's result
        WORD version;       // version granted when it succeeded
        bool hostname;      // gethostname succeeds
        bool lookup;        // gethostbyname("localhost") succeeds
        int cleanup;        // WSACleanup's result
    } cases[] = {
        {"", 0, 0x0101, true, true, 0},
        {"startup", WSASYSNOTREADY, 0, false, false, SOCKET_ERROR},
        {"version", 0, 0x0202, true, true, 0},
        {"hostname", 0, 0x0101, false, true, 0},
        {"hostlookup", 0, 0x0101, true, false, 0},
        {"cleanup", 0, 0x0101, true, true, SOCKET_ERROR},
        {"hostname,hostlookup", 0, 0x0101, false, false, 0},
        {"unknownword", 0, 0x0101, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        setenv("BRIGHTMEADOW_WINSOCK_FAIL", c.setting, 1);
        WSADATA data;
        EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), &data), c.startup);
        if (c.startup == 0) {
            EXPECT_EQ(data.wVersion, c.version);
        }
        char name[256];
        EXPECT_EQ(gethostname(name, sizeof name) == 0, c.hostname);
        HOSTENT* host = gethostbyname("localhost");
        EXPECT_EQ(host != nullptr, c.lookup);
        // WSAHOST_NOT_FOUND is only expected when start-up worked. After a refused start-up the
        // error comes from the missing start-up instead.
        if (!c.lookup && c.startup == 0) {
            EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
        }
        EXPECT_EQ(WSACleanup(), c.cleanup);
    }
}

TEST_F(WinSockTest, LocalhostResolvesToTheLoopbackAddress) {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    HOSTENT* host = gethostbyname("localhost");
    ASSERT_NE(host, nullptr);
    // Each address entry is four bytes. It is copied byte for byte into a DWORD because the list
    // holds plain char pointers.
    EXPECT_EQ(host->h_length, 4);
    ASSERT_NE(host->h_name, nullptr);
    bool loopback = false;
    int count = 0;
    for (char** a = host->h_addr_list; *a; ++a, ++count) {
        DWORD address;
        memcpy(&address, *a, 4);
        loopback = loopback || std::string(WSAInetNtoa(address)) == "127.0.0.1";
    }
    EXPECT_TRUE(loopback);
    EXPECT_LE(count, 16);

    // A 300-character name is longer than the look-up accepts.
    EXPECT_EQ(gethostbyname(std::string(300, 'a').c_str()), nullptr);  // refused before any look-up
    EXPECT_EQ(WSACleanup(), 0);
}

// With fewer than four parts, the last part fills all the remaining bytes. For example "10.1.258"
// has 258 = 1 × 256 + 2, giving bytes 1 and 2, and "2130706433" = 127 × 2^24 + 1 gives 127.0.0.1.
// A 0x prefix means hex and a leading 0 means octal, so 010 is 8. Bytes are compared in memory
// order.
TEST(WinSockAddressTest, DottedTextRoundTrips) {
    struct Case {
        const char* text;
        unsigned char bytes[4];
        const char* back;  // the dotted text of the result
    } cases[] = {
        {"127.0.0.1", {127, 0, 0, 1}, "127.0.0.1"},
        {"192.168.10.200", {192, 168, 10, 200}, "192.168.10.200"},
        {"0.0.0.0", {0, 0, 0, 0}, "0.0.0.0"},
        {"10.1", {10, 0, 0, 1}, "10.0.0.1"},
        {"10.1.258", {10, 1, 1, 2}, "10.1.1.2"},
        {"0x7f.1", {127, 0, 0, 1}, "127.0.0.1"},
        {"010.0.0.1", {8, 0, 0, 1}, "8.0.0.1"},
        {"2130706433", {127, 0, 0, 1}, "127.0.0.1"},
    };
    for (const Case& c : cases) {
        DWORD address = WSAInetAddr(c.text);
        EXPECT_EQ(memcmp(&address, c.bytes, 4), 0) << c.text;
        EXPECT_STREQ(WSAInetNtoa(address), c.back) << c.text;
    }
    // Each case breaks one rule. 256 does not fit in a byte, 9 is not an octal digit, 4294967296
    // is 2^32, and 16777216 is 2^24, too large for the three bytes the second part fills. Empty
    // parts and trailing text are also refused. Every failure returns 0xFFFFFFFF.
    for (const char* bad : {"", "1.2.3.256", "1.2.3.4.5", "a.b.c.d", "1..2.3", "1.2.3.4 ", "1.2.3.", "09.1.1.1",
                            "0x", "4294967296", "1.16777216"}) {
        EXPECT_EQ(WSAInetAddr(bad), 0xFFFFFFFFu) << bad;
    }
    EXPECT_EQ(WSAInetAddr(nullptr), 0xFFFFFFFFu);
}

TEST_F(WinSockTest, ClosesocketClosesSocketsOnly) {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // Both ends of a socket pair are real sockets. Closing one through closesocket must really
    // release its descriptor.
    EXPECT_EQ(closesocket(static_cast<SOCKET>(pair[0])), 0);
    EXPECT_EQ(fcntl(pair[0], F_GETFD), -1);  // really closed

    int file = open("/dev/null", O_RDONLY);
    ASSERT_GE(file, 0);
    // A regular file is refused with WSAENOTSOCK and left open. A number that is no open
    // descriptor and INVALID_SOCKET fail as well.
    EXPECT_EQ(closesocket(static_cast<SOCKET>(file)), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    EXPECT_NE(fcntl(file, F_GETFD), -1);  // a file is left open
    EXPECT_EQ(closesocket(0xFFFF), SOCKET_ERROR);
    EXPECT_EQ(closesocket(INVALID_SOCKET), SOCKET_ERROR);
    close(file);
    close(pair[1]);
    EXPECT_EQ(WSACleanup(), 0);
}

}  // namespace
