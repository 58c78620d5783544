// The socket calls of our WinSock against a loopback listener: connecting without blocking,
// peeking and reading, sending without signals, shutdown, the WinSock error numbers, and the
// select that thread messages, a cancel and a close wake.
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include "tests/support/LoopbackPeer.h"
#include "platform/win32/Threads.h"
#include "platform/win32/Window.h"
#include "platform/winsock/WinSock.h"

namespace {

class WinSockSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    }
    void TearDown() override {
        for (SOCKET s : opened) closesocket(s);
        for (int fd : peers) loopback::CloseFd(fd);
        WSACleanup();
    }
    // A non-blocking socket connected to the listener, and the listener's end of it.
    SOCKET Connect(loopback::Listener& listener, int* peer) {
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        EXPECT_NE(s, INVALID_SOCKET);
        opened.push_back(s);
        EXPECT_EQ(WSAAsyncSelect(s, nullptr, WM_USER + 2, FD_CONNECT), 0);
        sockaddr_in address;
        memset(&address, 0, sizeof address);
        address.sin_family = AF_INET;
        address.sin_port = htons(listener.port());
        address.sin_addr.s_addr = inet_addr("127.0.0.1");
        int rc = connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        if (rc == SOCKET_ERROR) {
            EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
        }
        *peer = listener.Accept();
        EXPECT_GE(*peer, 0);
        peers.push_back(*peer);
        return s;
    }
    int WaitReadable(SOCKET s) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(s, &set);
        int n = select(0, &set, nullptr, nullptr, nullptr);
        return n == 1 && FD_ISSET(s, &set) ? 1 : n;
    }
    std::vector<SOCKET> opened;
    std::vector<int> peers;
};

TEST_F(WinSockSocketTest, PeekReadSendAndPeerClose) {
    loopback::Listener listener;
    int peer;
    SOCKET s = Connect(listener, &peer);
    char buf[64];
    EXPECT_EQ(recv(s, buf, sizeof buf, MSG_PEEK), SOCKET_ERROR);  // nothing yet, and no wait
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

    ASSERT_TRUE(loopback::WriteAll(peer, {'h', 'e', 'l', 'l', 'o'}));
    EXPECT_EQ(WaitReadable(s), 1);
    EXPECT_EQ(recv(s, buf, sizeof buf, MSG_PEEK), 5);  // a peek leaves the bytes
    EXPECT_EQ(recv(s, buf, 3, 0), 3);
    EXPECT_EQ(memcmp(buf, "hel", 3), 0);
    EXPECT_EQ(recv(s, buf, sizeof buf, 0), 2);
    EXPECT_EQ(memcmp(buf, "lo", 2), 0);
    EXPECT_EQ(recv(s, buf, 0, 0), 0);  // asked for nothing, the answer reads as a close

    EXPECT_EQ(send(s, "abc", 3, 0), 3);
    EXPECT_EQ(loopback::ReadExactly(peer, 3), (std::vector<uint8_t>{'a', 'b', 'c'}));
    EXPECT_EQ(shutdown(s, SD_SEND), 0);
    EXPECT_TRUE(loopback::ReadToEnd(peer).empty());  // the peer sees the end of the stream

    loopback::ResetFd(peer);
    peers.clear();
    EXPECT_EQ(WaitReadable(s), 1);  // a failed link is readable
    int rc = recv(s, buf, sizeof buf, 0);
    EXPECT_TRUE(rc == 0 || (rc == SOCKET_ERROR && WSAGetLastError() == WSAECONNRESET)) << rc;
    // Sending on the dead link fails with a number, never with a signal.
    int sent = 0;
    for (int i = 0; i < 4 && sent != SOCKET_ERROR; ++i) sent = send(s, "x", 1, 0);
    EXPECT_EQ(sent, SOCKET_ERROR);
    int error = WSAGetLastError();
    EXPECT_TRUE(error == WSAECONNRESET || error == WSAESHUTDOWN || error == WSAENOTCONN) << error;
}

TEST_F(WinSockSocketTest, SendWouldBlockWhenThePeerDoesNotRead) {
    loopback::Listener listener;
    int peer;
    SOCKET s = Connect(listener, &peer);
    loopback::SetBufferSizes(static_cast<int>(s), 4096, 0);
    loopback::SetBufferSizes(peer, 0, 4096);
    std::vector<char> chunk(8192, 'z');
    long total = 0;
    int rc = 0;
    for (int i = 0; i < 10000 && rc != SOCKET_ERROR; ++i) {
        rc = send(s, chunk.data(), static_cast<int>(chunk.size()), 0);
        if (rc > 0) total += rc;
    }
    ASSERT_EQ(rc, SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    EXPECT_GT(total, 0);
}

TEST_F(WinSockSocketTest, RefusedConnectAndBadArguments) {
    loopback::Listener listener;
    const WORD port = listener.port();
    listener.Close();
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    opened.push_back(s);
    ASSERT_EQ(WSAAsyncSelect(s, nullptr, WM_USER + 2, FD_CONNECT), 0);
    sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = inet_addr("127.0.0.1");
    int rc = connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (rc == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
        EXPECT_EQ(WaitReadable(s), 1);
        char c;
        EXPECT_EQ(recv(s, &c, 1, 0), SOCKET_ERROR);
    } else {
        EXPECT_EQ(rc, SOCKET_ERROR);
    }
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);

    // Each refusal leaves its WinSock number.
    EXPECT_EQ(socket(23, SOCK_STREAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSAEAFNOSUPPORT);
    char buf[4];
    EXPECT_EQ(recv(0xFFFF, buf, 4, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    EXPECT_EQ(send(s, "x", 1, MSG_PEEK), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEOPNOTSUPP);
    EXPECT_EQ(shutdown(s, 7), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
    EXPECT_EQ(connect(s, reinterpret_cast<const sockaddr*>(&address), 4), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
    fd_set empty;
    FD_ZERO(&empty);
    EXPECT_EQ(select(0, &empty, nullptr, nullptr, nullptr), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);

    in_addr a;
    a.s_addr = inet_addr("127.0.0.1");
    EXPECT_STREQ(inet_ntoa(a), "127.0.0.1");
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&a.s_addr);
    EXPECT_EQ(bytes[0], 127);
    EXPECT_EQ(bytes[3], 1);
    WORD port16 = htons(0x1234);
    EXPECT_EQ(reinterpret_cast<const BYTE*>(&port16)[0], 0x12);
}

// A thread blocked in select on a quiet socket is woken by a thread message posted to it, by
// WSACancelBlockingCall and by closing a socket; select then reports nothing ready.
TEST_F(WinSockSocketTest, SelectIsWokenWithoutData) {
    enum Waker { kPost, kCancel, kClose };
    for (Waker waker : {kPost, kCancel, kClose}) {
        SCOPED_TRACE(waker);
        loopback::Listener listener;
        int peer;
        SOCKET s = Connect(listener, &peer);
        SOCKET other = socket(AF_INET, SOCK_STREAM, 0);
        std::promise<DWORD> ready;
        std::promise<int> result;
        std::thread waiter([&] {
            fd_set set;
            FD_ZERO(&set);
            FD_SET(s, &set);
            timeval zero = {0, 0};
            select(0, &set, nullptr, nullptr, &zero);  // nothing waiting: returns at once
            ready.set_value(GetCurrentThreadId());
            FD_ZERO(&set);
            FD_SET(s, &set);
            int n = select(0, &set, nullptr, nullptr, nullptr);
            result.set_value(n == 0 && set.fd_count == 0 ? 0 : -1);
        });
        DWORD id = ready.get_future().get();
        // Whether the waker comes before or during the wait, the wait ends.
        if (waker == kPost) {
            EXPECT_TRUE(PostThreadMessageA(id, WM_USER + 7, 0, 0));
        } else if (waker == kCancel) {
            EXPECT_EQ(WSACancelBlockingCall(), 0);
        } else {
            EXPECT_EQ(closesocket(other), 0);
        }
        EXPECT_EQ(result.get_future().get(), 0);
        waiter.join();
        if (waker != kClose) closesocket(other);
    }
}

// A message posted to a thread that has never waited in select is still seen by its first
// select: the receive thread copies its socket set, a connect adds a socket and posts, and only
// then does the thread wait for the first time.
TEST_F(WinSockSocketTest, APostBeforeTheFirstSelectIsNotLost) {
    loopback::Listener listener;
    int peer;
    SOCKET s = Connect(listener, &peer);
    std::promise<DWORD> started;
    std::promise<void> posted;
    std::promise<int> result;
    std::thread waiter([&] {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue
        started.set_value(GetCurrentThreadId());
        posted.get_future().wait();
        fd_set set;
        FD_ZERO(&set);
        FD_SET(s, &set);
        int n = select(0, &set, nullptr, nullptr, nullptr);
        result.set_value(n == 0 && set.fd_count == 0 ? 0 : -1);
    });
    DWORD id = started.get_future().get();
    EXPECT_TRUE(PostThreadMessageA(id, WM_USER + 7, 0, 0));
    posted.set_value();
    EXPECT_EQ(result.get_future().get(), 0);
    waiter.join();
}

}  // namespace
