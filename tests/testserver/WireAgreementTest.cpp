// The two ends of the wire were written apart; here the client's frames are read by the test
// server's deframer and the server's frames by the client's, with the sample keys.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "net/Net.h"
#include "tools/sampledata/SampleFolder.h"
#include "tools/testserver/Wire.h"

namespace {

// Each test gets fresh zeroed buffers that the client's buffer pointers aim into, and the sample
// keys copied into the client's key arrays; TearDown clears the pointers so none outlives the
// fixture's vectors.
class WireAgreement : public ::testing::Test {
protected:
    void SetUp() override {
        frame.assign(FRAME_BUF_BYTES, 0);
        recv.assign(RECV_BUF_BYTES, 0);
        shift.assign(RECV_SHIFT_BUF_BYTES, 0);
        message.assign(MESSAGE_BUF_BYTES, 0);
        g_pFrameBuf = frame.data();
        g_pRecvBuf = recv.data();
        g_pRecvShiftBuf = shift.data();
        g_pMessageBuf = message.data();
        memcpy(g_abyLoginKey, sampledata::kLoginKey, LOGIN_KEY_BYTES);
        memcpy(g_abyGameKey, sampledata::kGameKey, GAME_KEY_BYTES);
        g_iRecvLen = 0;
        g_iMessageLen = 0;
    }
    void TearDown() override {
        g_pFrameBuf = g_pRecvBuf = g_pRecvShiftBuf = g_pMessageBuf = nullptr;
        g_iRecvLen = g_iMessageLen = 0;
        g_iNetPeer = 0;
    }
    std::vector<BYTE> frame, recv, shift, message;
};

TEST_F(WireAgreement, EachSideReadsTheOthersFramesOnBothLinks) {
    testserver::Bytes payload;
    // 300 bytes of i*89+3 kept to the low byte, so the values vary and the length is more than one
    // byte can count.
    for (int i = 0; i < 300; ++i) payload.push_back(static_cast<uint8_t>(i * 89 + 3));
    for (int peer : {0, 1}) {
        SCOPED_TRACE(peer);
        const char* key = peer == 0 ? sampledata::kLoginKey : sampledata::kGameKey;
        // Peer 0 pairs with the login key and peer 1 with the game key; g_iNetPeer is set to match
        // before the client's calls and put back to 0 in TearDown.
        g_iNetPeer = peer;
        // Client to server.
        BYTE* out = nullptr;
        DWORD n = peer == 0 ? ScrambleLoginFrame(payload.data(), &out, (DWORD)payload.size())
                            : ScrambleGameFrame(payload.data(), &out, (DWORD)payload.size());
        // The client's frame is the payload plus a 4-byte header, written to a buffer the client
        // hands back through out.
        ASSERT_EQ(n, payload.size() + 4);
        testserver::Deframer deframer(key);
        deframer.Append(out, n);
        testserver::Bytes got;
        ASSERT_TRUE(deframer.Next(got));
        EXPECT_EQ(got, payload);
        // Server to client, for every salt.
        for (int salt = 0; salt < 256; ++salt) {
            // The server side scrambles with each of the 256 salts, so every salt the client must
            // undo is covered.
            testserver::Bytes f = testserver::ScrambleFrame(payload, key, static_cast<uint8_t>(salt), 0xFF);
            // Both lengths are cleared so that the check reads only what this salt's frame
            // produced.
            g_iRecvLen = 0;
            g_iMessageLen = 0;
            memcpy(g_pRecvBuf, f.data(), f.size());
            g_iRecvLen = (int)f.size();
            DeframeRecvBuf();
            ASSERT_EQ(g_iMessageLen, (int)payload.size()) << salt;
            ASSERT_EQ(memcmp(g_pMessageBuf, payload.data(), payload.size()), 0) << salt;
        }
    }
}

}  // namespace
