// The link: connecting, the send queue and its flush (one frame per flush, would-block, the
// rest of a frame sent in part, failures), the close routines and the keep-alive counts.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/Registry.h"
#include "platform/win32/Registry.h"
#include "platform/win32/Window.h"
#include "tests/net/NetFixture.h"

namespace {

using nettest::LinkFixture;
using nettest::ReadPeerFrame;

class LinkTest : public LinkFixture {};

TEST_F(LinkTest, ConnectSetsTheLinkUpAndWakesTheReceiveThread) {
    for (int peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE(peer);
        g_dwNetThreadId = GetCurrentThreadId();
        g_iSendQueueLen = 7;
        g_iRecvLen = 9;
        g_iMessageLen = 11;
        g_iSendBacklogLen = 3;
        // The thread's queue is the process's: what a test before this one left in it goes first.
        MSG stale;
        while (PeekMessageA(&stale, nullptr, 0, 0, PM_REMOVE)) {
        }
        UINT before = g_SocketSet.m_nCount;
        Connect(peer);
        EXPECT_EQ(g_iSocketState, 1);
        EXPECT_EQ(g_iNetPeer, peer);
        EXPECT_LT(g_hSocket, NO_SOCKET);
        ASSERT_EQ(g_SocketSet.m_nCount, before + 1);
        EXPECT_EQ(g_SocketSet.m_aSockets[before], g_hSocket);
        EXPECT_EQ(g_iSendQueueLen + g_iRecvLen + g_iMessageLen + g_iSendBacklogLen, 0);
        MSG msg;
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, (UINT)WM_USER + 7);
        g_dwNetThreadId = 0;
    }
}

TEST_F(LinkTest, ConnectFailuresLeaveNoSocket) {
    struct Case {
        const char* what;
        bool protocolReady;
        const char* loginIp;
        int loginServer;
        int result;
    } cases[] = {
        {"protocol texts missing", false, "127.0.0.1", 0, 2},
        {"address that is not one", true, "not.an.address", 0, 2},
        {"login server row out of range", true, "127.0.0.1", 3, 2},
        {"negative row", true, "127.0.0.1", -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_bProtocolReady = c.protocolReady;
        snprintf(g_aszLoginServerIp[0], sizeof g_aszLoginServerIp[0], "%s", c.loginIp);
        g_aiLoginServerPort[0] = listener.port();
        g_iLoginServer = c.loginServer;
        g_hSocket = NO_SOCKET;
        g_iSocketState = 3;
        EXPECT_EQ(ConnectLoginServer(), c.result);
        EXPECT_EQ(g_hSocket, NO_SOCKET);
        EXPECT_EQ(g_iSocketState, 3);
        EXPECT_EQ(g_SocketSet.m_nCount, 0u);
    }
    // A game server row from the wire whose address fills its field without an end.
    g_bProtocolReady = 1;
    memset(g_aGameServers[0].m_szIp, '1', sizeof g_aGameServers[0].m_szIp);
    g_iSelectedServer = 0;
    EXPECT_EQ(ConnectGameServer(), 2);
    g_iSelectedServer = MAX_GAME_SERVERS;
    EXPECT_EQ(ConnectGameServer(), 2);
    EXPECT_EQ(g_hSocket, NO_SOCKET);
}

TEST_F(LinkTest, QueueBoundAndOneFramePerFlush) {
    int peer = Connect(0);
    std::vector<BYTE> big(SEND_QUEUE_BYTES);
    SendQueueAppend(big.data(), SEND_QUEUE_BYTES - 4);
    const BYTE four[4] = {1, 2, 3, 4};
    SendQueueAppend(four, 4);  // would reach 16,384: dropped whole
    EXPECT_EQ(g_iSendQueueLen, SEND_QUEUE_BYTES - 4);
    SendQueueAppend(four, 3);
    EXPECT_EQ(g_iSendQueueLen, SEND_QUEUE_BYTES - 1);
    g_iSendQueueLen = 0;

    // Two messages between flushes leave in one frame, in order, on each link.
    for (int link = 0; link < 2; ++link) {
        SCOPED_TRACE(link);
        if (link == 1) {
            CloseLoginSocket();
            peer = Connect(1);
        }
        const BYTE a[5] = {10, 11, 12, 13, 14};
        const BYTE b[3] = {20, 21, 22};
        SendQueueAppend(a, 5);
        SendQueueAppend(b, 3);
        g_dwTickTime = 5000 + link;
        g_dwSinceSendFlush = 999;
        SendQueueFlush();
        EXPECT_EQ(g_iSendQueueLen, 0);
        EXPECT_EQ(g_dwSinceSendFlush, 0u);
        EXPECT_EQ(g_dwLastSendFlush, 5000u + link);
        nettest::PeerFrame f = ReadPeerFrame(peer, link);
        ASSERT_TRUE(f.ok);
        EXPECT_EQ(f.link, link == 0 ? 0xFF : 0x00);
        EXPECT_EQ(f.payload, (std::vector<uint8_t>{10, 11, 12, 13, 14, 20, 21, 22}));
    }
}

// A frame that send takes only in part leaves its rest, which goes before any later frame; a
// flush that would block keeps the queue whole. Once the far end reads again every frame
// arrives whole and in order.
TEST_F(LinkTest, PartialAndBlockedSendsKeepTheStreamFramed) {
    int peer = Connect(1);
    std::vector<std::vector<uint8_t>> sent;
    auto message = [&](size_t length) {
        std::vector<uint8_t> m(length);
        for (size_t i = 0; i < length; ++i) m[i] = (uint8_t)(sent.size() * 31 + i);
        sent.push_back(m);
        SendQueueAppend(m.data(), (int)m.size());
    };
    setenv("BRIGHTMEADOW_WINSOCK_FAIL", "shortsend", 1);
    message(100);
    SendQueueFlush();
    EXPECT_EQ(g_iSendQueueLen, 0);           // handed over, in part
    EXPECT_EQ(g_iSendBacklogLen, 104 - 52);  // the rest is kept
    EXPECT_EQ(g_dwSinceSendFlush, 0u);
    message(10);
    SendQueueFlush();  // half of the rest goes; the new frame waits behind it
    EXPECT_EQ(g_iSendBacklogLen, 26);
    EXPECT_EQ(g_iSendQueueLen, 10);
    unsetenv("BRIGHTMEADOW_WINSOCK_FAIL");
    SendQueueFlush();  // the rest, then the waiting frame
    EXPECT_EQ(g_iSendBacklogLen, 0);
    EXPECT_EQ(g_iSendQueueLen, 0);

    // The far end stops reading: frames go, perhaps in part, until a flush would block and
    // keeps its queue.
    loopback::SetBufferSizes((int)g_hSocket, 4096, 0);
    loopback::SetBufferSizes(peer, 0, 4096);
    for (int i = 0; i < 200 && g_iSendQueueLen == 0; ++i) {
        message(12000);
        SendQueueFlush();
    }
    ASSERT_GT(g_iSendQueueLen, 0);
    int queued = g_iSendQueueLen;
    int rest = g_iSendBacklogLen;
    SendQueueFlush();  // would block: nothing changes
    EXPECT_EQ(g_iSendQueueLen, queued);
    EXPECT_EQ(g_iSendBacklogLen, rest);
    EXPECT_EQ(g_iSocketState, 1);

    std::vector<std::vector<uint8_t>> received;
    std::thread reader([&] {
        while (received.size() < sent.size()) {
            nettest::PeerFrame f = ReadPeerFrame(peer, 1);
            if (!f.ok) break;
            received.push_back(f.payload);
        }
    });
    for (long i = 0; i < 100000000 && (g_iSendQueueLen > 0 || g_iSendBacklogLen > 0); ++i) {
        SendQueueFlush();
        std::this_thread::yield();
    }
    reader.join();
    EXPECT_EQ(received, sent);
}

TEST_F(LinkTest, SendFailureClosesOnlyAfterAMinuteOfSilence) {
    struct Case {
        int idleFrames;
        bool closed;
    } cases[] = {{100, false}, {3600, false}, {3601, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idleFrames);
        int peer = Connect(1);
        SOCKET s = g_hSocket;
        loopback::ResetFd(peer);
        peers.pop_back();
        fd_set set;  // the reset has arrived once the socket reads as ready
        FD_ZERO(&set);
        FD_SET(s, &set);
        ASSERT_EQ(select(0, &set, nullptr, nullptr, nullptr), 1);
        g_iNetIdleFrames = c.idleFrames;
        const BYTE m[4] = {1, 2, 3, 4};
        SendQueueAppend(m, 4);
        SendQueueFlush();
        EXPECT_EQ(g_iSendQueueLen, 4);  // dropped by the next flush without a link, or sent again
        EXPECT_EQ(g_hSocket, c.closed ? NO_SOCKET : s);
        EXPECT_EQ(g_iSocketState, c.closed ? 3 : 1);
        EXPECT_EQ(g_SocketSet.m_nCount, c.closed ? 0u : 1u);
        EXPECT_EQ(g_bLinkLostShown, 0);  // the flush's close is the plain one
        if (!c.closed) CloseLinkSocket(s);
        g_iSendQueueLen = 0;
    }
}

TEST_F(LinkTest, CloseRoutinesByStateAndLink) {
    // CloseGameSocket by game state: 61 leaves quietly, 60 saves first, others only show.
    struct Case {
        int state;
        bool shown;
        bool saved;
    } cases[] = {{61, false, false}, {60, true, true}, {31, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        int peer = Connect(1);
        snprintf(g_aGameServers[0].m_szName, sizeof g_aGameServers[0].m_szName, "World%d", c.state);
        snprintf(g_aCharSlots[0].m_szName, sizeof g_aCharSlots[0].m_szName, "Hero");
        g_iSelectedCharSlot = 0;
        snprintf(g_aWhisperName[0], sizeof g_aWhisperName[0], "Friend");
        g_bLinkLostShown = 0;
        g_bWorldEntered = 1;
        g_aWindowState[CnltErrorMessage].m_bOpen = 0;
        g_szErrorWindowText[0] = '\0';
        g_iGameState = c.state;
        CloseGameSocket();
        EXPECT_EQ(g_hSocket, NO_SOCKET);
        EXPECT_EQ(g_iSocketState, 3);
        EXPECT_EQ(g_SocketSet.m_nCount, 0u);
        EXPECT_EQ(g_bWorldEntered, 0);
        EXPECT_TRUE(loopback::ReadToEnd(peer).empty());  // the far end sees the end
        EXPECT_EQ(g_bLinkLostShown, c.shown ? 1 : 0);
        EXPECT_EQ(g_aWindowState[CnltErrorMessage].m_bOpen, c.shown ? 1 : 0);
        EXPECT_STREQ(g_szErrorWindowText, c.shown ? CatalogueLine(78) : "");
        const std::string key = std::string(REG_SETTINGS_PATH) + "\\" +
                                EscapeRegKeyName(g_aGameServers[0].m_szName) + "\\" + EscapeRegKeyName("Hero");
        char text[64] = "";
        EXPECT_EQ(ReadRegString(text, HKEY_CURRENT_USER, key.c_str(), "SecretIDList1") == 1, c.saved);
        CloseGameSocket();  // already closed: nothing
        EXPECT_EQ(g_iSocketState, 3);
    }
    EXPECT_STRNE(CatalogueLine(78), "");

    // The link-lost text is shown once, whichever routine closes the game link.
    g_iGameState = 31;
    g_aWindowState[CnltErrorMessage].m_bOpen = 0;
    Connect(1);
    OnGameSocketClose(g_hSocket + 1);  // not the link's socket: nothing
    EXPECT_EQ(g_iSocketState, 1);
    OnGameSocketClose(g_hSocket);
    EXPECT_EQ(g_iSocketState, 3);
    EXPECT_EQ(g_aWindowState[CnltErrorMessage].m_bOpen, 0);  // already shown before

    // The login link closes without a word; a close with no link does nothing.
    g_bLinkLostShown = 0;
    Connect(0);
    OnLoginSocketClose(g_hSocket + 1);
    EXPECT_EQ(g_iSocketState, 1);
    CloseLoginSocket();
    EXPECT_EQ(g_iSocketState, 3);
    EXPECT_EQ(g_hSocket, NO_SOCKET);
    EXPECT_EQ(g_bLinkLostShown, 0);
    g_iSocketState = 0;
    CloseLoginSocket();
    CloseGameSocket();
    OnLoginSocketClose(NO_SOCKET);
    EXPECT_EQ(g_iSocketState, 0);
}

TEST_F(LinkTest, KeepAliveCounts) {
    Connect(1);
    std::vector<int> pings;
    int closedAt = 0;
    for (int frame = 1; frame <= 3700 && closedAt == 0; ++frame) {
        int before = g_iSendQueueLen;
        UpdateKeepAlive();
        if (g_iSendQueueLen == before + 4) pings.push_back(g_iNetIdleFrames);
        if (g_iSocketState == 3) closedAt = g_iNetIdleFrames;
    }
    std::vector<int> expected = {301};
    for (int n = 360; n <= 3600; n += 60) expected.push_back(n);
    EXPECT_EQ(pings, expected);
    EXPECT_EQ(closedAt, 3601);
    EXPECT_EQ(g_bLinkLostShown, 1);
    const BYTE ping[4] = {0, 0, 0, 0};
    EXPECT_EQ(memcmp(g_pSendQueue, ping, 4), 0);

    // Loading the world or a map: no ping, and the pending flag stays as it was.
    for (int state : {50, 52}) {
        for (BOOL pending : {0, 1}) {
            g_iGameState = state;
            g_bPingPending = pending;
            g_iSendQueueLen = 0;
            SendKeepAlive();
            EXPECT_EQ(g_iSendQueueLen, 0);
            EXPECT_EQ(g_bPingPending, pending);
        }
    }
}

}  // namespace
