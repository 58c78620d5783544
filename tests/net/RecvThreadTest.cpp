// The receive thread against a loopback listener: it sleeps until a connect wakes it, parses
// whole frames as they come (split or merged), answers pings, closes the link when the peer
// goes, drains stale sockets, and ends when asked whatever it waits in.
#include <gtest/gtest.h>

#include <thread>

#include "platform/win32/Window.h"
#include "tests/net/NetFixture.h"

namespace {

using nettest::ReadPeerFrame;
using nettest::ServerFrame;
using nettest::U32;

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class RecvThreadTest : public nettest::RecvThreadFixture {
protected:
    // Spins until the condition holds, looking inside the frame lock as the frame code does.
    template <typename F>
    bool WaitFor(F condition) {
        for (long i = 0; i < 200000000; ++i) {
            LockFrame();
            bool done = condition();
            UnlockFrame();
            if (done) return true;
            std::this_thread::yield();
        }
        return false;
    }
    // The pongs the thread queued, sent now and read by the far end.
    int FlushPongs(int peer, int link) {
        int queued;
        LockSendQueue();
        queued = g_iSendQueueLen;
        UnlockSendQueue();
        if (queued == 0) return 0;
        SendQueueFlush();
        nettest::PeerFrame f = ReadPeerFrame(peer, link);
        EXPECT_TRUE(f.ok);
        for (size_t i = 0; i + 4 <= f.payload.size(); i += 4) {
            EXPECT_EQ(std::vector<uint8_t>(f.payload.begin() + i, f.payload.begin() + i + 4), U32(1));
        }
        return (int)f.payload.size() / 4;
    }
};

TEST_F(RecvThreadTest, FramesSplitAndMergedAreParsedWhole) {
    int peer = Connect(0);
    // Two whole frames and the first 3 bytes of a third in one write; code 9 is skipped bare.
    std::vector<uint8_t> third = ServerFrame(Join({U32(0)}), 0, 0x77);
    std::vector<uint8_t> first = Join({ServerFrame(Join({U32(0), U32(9)}), 0, 0x10), ServerFrame(Join({U32(0)}), 0, 0xEE)});
    first.insert(first.end(), third.begin(), third.begin() + 3);
    g_iNetIdleFrames = 500;
    g_bPingPending = 1;
    ASSERT_TRUE(loopback::WriteAll(peer, first));
    ASSERT_TRUE(WaitFor([] { return g_iSendQueueLen == 8; }));
    LockFrame();
    EXPECT_EQ(g_iRecvLen, 3);
    EXPECT_EQ(memcmp(g_pRecvBuf, third.data(), 3), 0);
    EXPECT_EQ(g_iMessageLen, 0);
    EXPECT_EQ(g_iNetIdleFrames, 0);
    EXPECT_EQ(g_bPingPending, 0);
    UnlockFrame();
    EXPECT_EQ(FlushPongs(peer, 0), 2);
    // The rest of the third frame, a byte at a time.
    for (size_t i = 3; i < third.size(); ++i) ASSERT_TRUE(loopback::WriteAll(peer, {third[i]}));
    ASSERT_TRUE(WaitFor([] { return g_iSendQueueLen == 4; }));
    EXPECT_EQ(FlushPongs(peer, 0), 1);
    LockFrame();
    EXPECT_EQ(g_iRecvLen, 0);
    UnlockFrame();
}

TEST_F(RecvThreadTest, GameLinkPassesAndPeerClose) {
    int peer = Connect(1);
    // An in-game block consumes the rest of its pass; an unknown code drops the rest of its
    // pass; the next pass is parsed normally either way. Each frame is let in only once the
    // one before has been parsed (frames read together make one pass).
    auto parsed = [&](const std::vector<uint8_t>& payload, uint8_t salt) {
        LockFrame();
        g_iNetIdleFrames = 500;
        UnlockFrame();
        ASSERT_TRUE(loopback::WriteAll(peer, ServerFrame(payload, 1, salt)));
        ASSERT_TRUE(WaitFor([] { return g_iNetIdleFrames == 0; }));
    };
    parsed(Join({U32(51), {1, 2, 3, 4, 5}, U32(0)}), 0x01);  // the ping is inside the block
    parsed(Join({U32(1), U32(777), U32(0)}), 0x02);          // the ping follows an unknown code
    EXPECT_EQ(g_iSendQueueLen, 0);
    parsed(Join({U32(0), U32(0)}), 0x03);
    ASSERT_TRUE(WaitFor([] { return g_iSendQueueLen == 8; }));
    EXPECT_EQ(FlushPongs(peer, 1), 2);
    EXPECT_EQ(g_iSocketState, 1);

    // The peer goes: the thread closes the link and shows the link-lost text once.
    loopback::CloseFd(peer);
    peers.clear();
    ASSERT_TRUE(WaitFor([] { return g_iSocketState == 3; }));
    LockFrame();
    EXPECT_EQ(g_hSocket, NO_SOCKET);
    EXPECT_EQ(g_SocketSet.m_nCount, 0u);
    EXPECT_EQ(g_bLinkLostShown, 1);
    EXPECT_EQ(g_aWindowState[CnltErrorMessage].m_bOpen, 1);
    EXPECT_STREQ(g_szErrorWindowText, CatalogueLine(78));
    UnlockFrame();
}

TEST_F(RecvThreadTest, StaleSocketIsDrainedWithoutTouchingThePartialFrame) {
    int stalePeer = Connect(0);
    SOCKET stale = g_hSocket;
    // A new link while the old socket is still in the set, as after a switch of servers.
    LockFrame();
    g_hSocket = NO_SOCKET;
    UnlockFrame();
    int peer = Connect(1);
    ASSERT_EQ(g_SocketSet.m_nCount, 2u);
    std::vector<uint8_t> ping = ServerFrame(U32(0), 1, 0x42);
    ASSERT_TRUE(loopback::WriteAll(peer, std::vector<uint8_t>(ping.begin(), ping.begin() + 5)));
    ASSERT_TRUE(WaitFor([] { return g_iRecvLen == 5; }));
    ASSERT_TRUE(loopback::WriteAll(stalePeer, {9, 9, 9}));
    ASSERT_TRUE(WaitFor([] { return g_SocketSet.m_nCount == 1; }));
    EXPECT_TRUE(loopback::ReadToEnd(stalePeer).empty());  // shut and closed
    LockFrame();
    EXPECT_EQ(g_SocketSet.m_aSockets[0], g_hSocket);
    EXPECT_NE(g_hSocket, stale);
    EXPECT_EQ(g_iRecvLen, 5);
    UnlockFrame();
    ASSERT_TRUE(loopback::WriteAll(peer, std::vector<uint8_t>(ping.begin() + 5, ping.end())));
    ASSERT_TRUE(WaitFor([] { return g_iSendQueueLen == 4; }));
    EXPECT_EQ(FlushPongs(peer, 1), 1);
}

// The thread ends when asked, whether it sleeps without a socket or waits in select on a quiet
// link; the test waits without a time-out.
TEST_F(RecvThreadTest, EndsWhenAskedWhateverItWaitsIn) {
    for (bool withSocket : {false, true}) {
        SCOPED_TRACE(withSocket);
        if (withSocket) {
            ASSERT_EQ(g_hNetThread, nullptr);
            g_hNetStopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
            DWORD id = 0;
            g_hNetThread = CreateThread(nullptr, 0, WinSockRecvBlockThreadProc, nullptr, 0, &id);
            g_dwNetThreadId = threadId = id;
            Connect(1);
            // The thread is known to wait on the link once it has read a frame from it. The flag
            // is up before the frame leaves, so the thread cannot answer it first.
            LockFrame();
            g_bPingPending = 1;
            UnlockFrame();
            ASSERT_TRUE(loopback::WriteAll(peers.back(), ServerFrame(U32(1), 1, 0)));
            ASSERT_TRUE(WaitFor([] { return g_bPingPending == 0; }));
        }
        StopThread();
        EXPECT_EQ(g_hNetThread, nullptr);
    }
}

}  // namespace
