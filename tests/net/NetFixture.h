// A link fixture for the network tests: the link's buffers and locks, WinSock started, test
// scramble keys, catalogues loaded, a loopback listener; and the far end's own frame reader,
// written apart from the client's so that a fault is not mirrored on both sides.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "net/Net.h"
#include "platform/win32/Window.h"
#include "shell/MainWindow.h"
#include "shell/RunFrame.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/Resets.h"
#include "tests/support/SampleCatalogue.h"
#include "tests/support/TestEnv.h"
#include "ui/Listeners.h"
#include "ui/WindowManager.h"

namespace nettest {

// Sized one past the key length to hold the string literal's terminator. SetUp copies only the key
// bytes into the link, and the far end's reader and writer below use these same arrays, so both
// sides scramble alike.
inline const BYTE kLoginKey[LOGIN_KEY_BYTES + 1] = "Ab3#x";
inline const BYTE kGameKey[GAME_KEY_BYTES + 1] = "0123456789abcdef";

// One frame as the far end reads it: payload unscrambled with the key of the link.
struct PeerFrame {
    // Stays false when the header or body comes up short, so a test can tell a closed or cut link
    // from an empty payload.
    bool ok = false;
    BYTE link = 0;
    std::vector<uint8_t> payload;
};

// Reads the 4-byte header, then exactly the body length it names. Peer 0 picks the login key and
// any other value picks the game key.
inline PeerFrame ReadPeerFrame(int fd, int peer) {
    PeerFrame f;
    std::vector<uint8_t> header = loopback::ReadExactly(fd, 4);
    if (header.size() != 4) return f;
    // Bytes 0 and 1 hold the complemented length, low byte first: 0xFA, 0xFF gives ~0xFFFA cut to
    // 16 bits, which is 5.
    size_t length = (uint16_t)~(header[0] | header[1] << 8);
    uint8_t salt = (uint8_t)~header[2];
    f.link = header[3];
    std::vector<uint8_t> body = loopback::ReadExactly(fd, length);
    if (body.size() != length) return f;
    const BYTE* key = peer == 0 ? kLoginKey : kGameKey;
    size_t k = peer == 0 ? LOGIN_KEY_BYTES : GAME_KEY_BYTES;
    // Undoes ServerFrame's step: the sender writes ~p + key + salt, so subtracting key and salt in
    // 8-bit wrapping arithmetic and then complementing gives p back. With p = 0x10, key byte 0x30
    // and salt 2, the sender writes 0xEF + 0x32 = 0x21; here 0x21 - 0x30 - 2 wraps to 0xEF, and
    // ~0xEF = 0x10.
    for (size_t i = 0; i < length; ++i) body[i] = (uint8_t)~(uint8_t)(body[i] - key[i % k] - salt);
    f.payload = body;
    f.ok = true;
    return f;
}

// A frame as the server sends it (salt given).
inline std::vector<uint8_t> ServerFrame(const std::vector<uint8_t>& payload, int peer, uint8_t salt) {
    std::vector<uint8_t> out(4 + payload.size());
    // The length and the salt are both complemented, which is why the reader applies ~ to both
    // fields.
    uint16_t notLength = (uint16_t)~payload.size();
    out[0] = (uint8_t)notLength;
    out[1] = (uint8_t)(notLength >> 8);
    out[2] = (uint8_t)~salt;
    // The link byte is always written as 0 here.
    out[3] = 0;
    const BYTE* key = peer == 0 ? kLoginKey : kGameKey;
    size_t k = peer == 0 ? LOGIN_KEY_BYTES : GAME_KEY_BYTES;
    for (size_t i = 0; i < payload.size(); ++i) out[4 + i] = (uint8_t)((uint8_t)~payload[i] + key[i % k] + salt);
    return out;
}

// Low byte first, matching the header's length order: 0x01020304 becomes 04 03 02 01.
inline std::vector<uint8_t> U32(uint32_t v) {
    return {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
}

class LinkFixture : public testenv::WorkDirTest {
protected:
    // Each buffer vector is sized first, and then its data pointer is handed to the link's
    // globals. InitSendQueue runs only after that. The vectors own the memory, which is why
    // TearDown clears the pointers.
    void SetUp() override {
        testenv::WorkDirTest::SetUp();
        // The link tells the interface what it shows, as in the client.
        InstallInterfaceListeners();
        unsetenv("BRIGHTMEADOW_WINSOCK_FAIL");
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
        queue.assign(SEND_QUEUE_BYTES, 0);
        request.assign(REQUEST_BUF_BYTES, 0);
        loginRequest.assign(LOGIN_REQUEST_BUF_BYTES, 0);
        drain.assign(DRAIN_BUF_BYTES, 0);
        frame.assign(FRAME_BUF_BYTES, 0);
        recvBuf.assign(RECV_BUF_BYTES, 0);
        shift.assign(RECV_SHIFT_BUF_BYTES, 0);
        message.assign(MESSAGE_BUF_BYTES, 0);
        g_pSendQueue = queue.data();
        g_pRequestBuf = request.data();
        g_pLoginRequestBuf = loginRequest.data();
        g_pDrainBuf = drain.data();
        g_pFrameBuf = frame.data();
        g_pRecvBuf = recvBuf.data();
        g_pRecvShiftBuf = shift.data();
        g_pMessageBuf = message.data();
        InitSendQueue();
        // The lock is initialized once per process and never deleted in TearDown, so the flag
        // keeps later tests from initializing it again.
        if (!g_bFrameLockCreated) {
            InitializeCriticalSection(&g_csFrame);
            g_bFrameLockCreated = 1;
        }
        memcpy(g_abyLoginKey, kLoginKey, LOGIN_KEY_BYTES);
        memcpy(g_abyGameKey, kGameKey, GAME_KEY_BYTES);
        resets::Link();
        g_bProtocolReady = 1;
        g_iGameState = STATE_CHAR_SELECT;
        g_iSendQueueLen = 0;
        g_iSendBacklogLen = 0;
        g_iNetIdleFrames = 0;
        g_bPingPending = 0;
        g_iRecvLen = 0;
        g_iMessageLen = 0;
        g_dwNetThreadId = 0;
        g_dwTickTime = 12345;
        memset(g_aWindowState, 0, sizeof g_aWindowState);
        ASSERT_TRUE(samplecatalogue::WriteCatalogues(workDir()));
        // The catalogues are written into the work directory, and g_szCurrentDir is pointed there
        // before LoadCatalogues, which must return 1.
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
        ASSERT_EQ(LoadCatalogues(), 1);
    }
    void TearDown() override {
        // Sockets are closed before WSACleanup. g_hSocket is closed only when it is below the
        // NO_SOCKET mark, and is then reset to that mark.
        for (UINT i = 0; i < g_SocketSet.m_nCount; ++i) closesocket(g_SocketSet.m_aSockets[i]);
        if (g_hSocket < NO_SOCKET) closesocket(g_hSocket);
        g_hSocket = NO_SOCKET;
        g_SocketSet.m_nCount = 0;
        for (int fd : peers) loopback::CloseFd(fd);
        WSACleanup();
        FreeCatalogues();
        g_pSendQueue = g_pRequestBuf = g_pLoginRequestBuf = g_pDrainBuf = nullptr;
        g_pFrameBuf = g_pRecvBuf = g_pRecvShiftBuf = g_pMessageBuf = nullptr;
        g_iSendQueueLen = 0;
        g_iSendBacklogLen = 0;
        unsetenv("BRIGHTMEADOW_WINSOCK_FAIL");
        testenv::WorkDirTest::TearDown();
    }
    // Connects the login (peer 0) or game (peer 1) link to the listener; the far end's descriptor.
    int Connect(int peer) {
        if (peer == 0) {
            snprintf(g_aszLoginServerIp[0], sizeof g_aszLoginServerIp[0], "127.0.0.1");
            g_aiLoginServerPort[0] = 0xABCD0000u | listener.port();  // only the low 16 bits count
            g_iLoginServer = 0;
            EXPECT_EQ(ConnectLoginServer(), 0);
        } else {
            memset(&g_aGameServers[0], 0, sizeof g_aGameServers[0]);
            snprintf(g_aGameServers[0].m_szIp, sizeof g_aGameServers[0].m_szIp, "127.0.0.1");
            g_aGameServers[0].m_wPort = listener.port();
            g_iSelectedServer = 0;
            EXPECT_EQ(ConnectGameServer(), 0);
        }
        // Both paths expect the connect call to return 0 before the listener accepts. The accepted
        // descriptor is kept in peers so that TearDown closes it even when the test fails.
        int fd = listener.Accept();
        EXPECT_GE(fd, 0);
        peers.push_back(fd);
        return fd;
    }
    loopback::Listener listener;
    std::vector<int> peers;
    std::vector<BYTE> queue, request, loginRequest, drain, frame, recvBuf, shift, message;
};

// The link fixture with the receive thread running, stopped as the quit sequence stops it.
class RecvThreadFixture : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        // A manual-reset event, created unsignalled, so it stays set once StopThread signals it.
        g_hNetStopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        DWORD id = 0;
        g_hNetThread = CreateThread(nullptr, 0, WinSockRecvBlockThreadProc, nullptr, 0, &id);
        ASSERT_NE(g_hNetThread, nullptr);
        g_dwNetThreadId = id;
        threadId = id;
    }
    void TearDown() override {
        StopThread();
        LinkFixture::TearDown();
    }
    // Returns at once when no thread is running, so a test can stop it early and TearDown's second
    // call does nothing. Otherwise it sets the event, posts WM_USER + 8 to the thread's id, and
    // waits with no timeout before closing and nulling both handles.
    void StopThread() {
        if (g_hNetThread == nullptr) return;
        SetEvent(g_hNetStopEvent);
        PostThreadMessageA(threadId, WM_USER + 8, 0, 0);
        EXPECT_EQ(WaitForSingleObject(g_hNetThread, INFINITE), WAIT_OBJECT_0);
        CloseHandle(g_hNetThread);
        CloseHandle(g_hNetStopEvent);
        g_hNetThread = nullptr;
        g_hNetStopEvent = nullptr;
    }
    DWORD threadId = 0;
};

}  // namespace nettest
