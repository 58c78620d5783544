// Frames and the scramble: header bytes, key cycling, round trips, and cutting a received stream
// into payloads; the protocol texts read from "IPData.ini".
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/Random.h"
#include "net/Net.h"
#include "tests/support/TestEnv.h"

namespace {

const char kLoginKey[] = "Ab3#x";
const char kGameKey[] = "0123456789abcdef";

class FrameTest : public ::testing::Test {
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
        memcpy(g_abyLoginKey, kLoginKey, LOGIN_KEY_BYTES);
        memcpy(g_abyGameKey, kGameKey, GAME_KEY_BYTES);
        g_iRecvLen = 0;
        g_iMessageLen = 0;
        g_iNetPeer = 0;
        // An unseeded generator gives salt 0 on every frame, under which adding the salt and
        // taking it away look the same.
        InitRandom(20261216u);
    }
    void TearDown() override {
        g_pFrameBuf = g_pRecvBuf = g_pRecvShiftBuf = g_pMessageBuf = nullptr;
        g_iRecvLen = g_iMessageLen = 0;
    }
    // Scrambles payload for the current peer and returns the frame bytes.
    std::vector<BYTE> Scramble(const std::vector<BYTE>& payload) {
        BYTE* out = nullptr;
        DWORD n = g_iNetPeer == 0 ? ScrambleLoginFrame(payload.data(), &out, (DWORD)payload.size())
                                  : ScrambleGameFrame(payload.data(), &out, (DWORD)payload.size());
        EXPECT_EQ(out, g_pFrameBuf);
        return std::vector<BYTE>(out, out + n);
    }
    void Receive(const std::vector<BYTE>& bytes) {
        memcpy(g_pRecvBuf + g_iRecvLen, bytes.data(), bytes.size());
        g_iRecvLen += (int)bytes.size();
    }
    std::vector<BYTE> frame, recv, shift, message;
};

TEST_F(FrameTest, HeaderAndKeyBytesOnBothLinks) {
    struct Case {
        int peer;
        size_t length;
        const char* key;
        int keyLength;
        BYTE link;
    } cases[] = {
        {0, 5, kLoginKey, 5, 0xFF},
        {0, 7, kLoginKey, 5, 0xFF},   // key bytes 0 1 2 3 4 0 1
        {1, 5, kGameKey, 16, 0x00},
        {1, 40, kGameKey, 16, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "peer " << c.peer << " length " << c.length);
        g_iNetPeer = c.peer;
        std::vector<BYTE> payload(c.length);
        for (size_t i = 0; i < c.length; ++i) payload[i] = (BYTE)(i * 37 + 11);
        for (int round = 0; round < 2; ++round) {  // every frame starts again at key byte 0
            std::vector<BYTE> f = Scramble(payload);
            ASSERT_EQ(f.size(), c.length + 4);
            WORD notLength = (WORD)~(WORD)c.length;
            EXPECT_EQ(f[0], notLength & 0xFF);
            EXPECT_EQ(f[1], notLength >> 8);
            EXPECT_EQ(f[3], c.link);
            BYTE salt = (BYTE)~f[2];
            for (size_t i = 0; i < c.length; ++i) {
                BYTE expected = (BYTE)((BYTE)~payload[i] + (BYTE)c.key[i % c.keyLength] + salt);
                EXPECT_EQ(f[4 + i], expected) << "byte " << i;
            }
        }
    }
    // The five-byte example: header 0xFA 0xFF, then the salt's complement, then the link byte.
    g_iNetPeer = 0;
    std::vector<BYTE> f = Scramble({1, 2, 3, 4, 5});
    EXPECT_EQ(f[0], 0xFA);
    EXPECT_EQ(f[1], 0xFF);
    EXPECT_EQ(f[3], 0xFF);
}

TEST_F(FrameTest, LengthZeroAndOversizedBuildNothing) {
    BYTE payload[1] = {7};
    BYTE* const marker = reinterpret_cast<BYTE*>(&payload);
    BYTE* out = marker;
    EXPECT_EQ(ScrambleLoginFrame(payload, &out, 0), 0u);
    EXPECT_EQ(out, marker);  // the login scrambler leaves the pointer alone
    EXPECT_EQ(ScrambleGameFrame(payload, &out, 0), 0u);
    EXPECT_EQ(out, g_pFrameBuf);  // the game scrambler sets it first
    std::vector<BYTE> big(FRAME_BUF_BYTES);
    EXPECT_EQ(ScrambleGameFrame(big.data(), &out, FRAME_BUF_BYTES - 3), 0u);
    EXPECT_EQ(ScrambleGameFrame(big.data(), &out, FRAME_BUF_BYTES - 4), (DWORD)FRAME_BUF_BYTES);
}

TEST_F(FrameTest, RoundTripEveryByteValueOnBothLinks) {
    std::vector<BYTE> payload(256 * 3);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = (BYTE)i;
    for (int peer = 0; peer < 2; ++peer) {
        SCOPED_TRACE(peer);
        g_iNetPeer = peer;
        g_iMessageLen = 0;
        std::set<BYTE> salts;
        for (int n = 0; n < 20; ++n) {  // several salts
            std::vector<BYTE> f = Scramble(payload);
            salts.insert((BYTE)~f[2]);
            Receive(f);
            DeframeRecvBuf();
            EXPECT_EQ(g_iRecvLen, 0);
            ASSERT_EQ(g_iMessageLen, (int)payload.size());
            EXPECT_EQ(memcmp(g_pMessageBuf, payload.data(), payload.size()), 0);
            g_iMessageLen = 0;
        }
        EXPECT_GT(salts.size(), 1u);
    }
}

TEST_F(FrameTest, DeframingKeepsPartialFramesAndOrder) {
    g_iNetPeer = 1;
    std::vector<BYTE> a = Scramble({1, 2, 3});
    std::vector<BYTE> empty = {0xFF, 0xFF, 0x12, 0x00};  // payload length 0
    std::vector<BYTE> b = Scramble({4, 5, 6, 7, 8});
    std::vector<BYTE> c = Scramble({9, 10, 11, 12});
    std::vector<BYTE> stream;
    for (const auto* part : {&a, &empty, &b}) stream.insert(stream.end(), part->begin(), part->end());
    stream.insert(stream.end(), c.begin(), c.begin() + 3);
    Receive(stream);
    DeframeRecvBuf();
    ASSERT_EQ(g_iMessageLen, 8);
    EXPECT_EQ(std::vector<BYTE>(g_pMessageBuf, g_pMessageBuf + 8), (std::vector<BYTE>{1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_EQ(g_iRecvLen, 3);
    EXPECT_EQ(memcmp(g_pRecvBuf, c.data(), 3), 0);
    // The rest arrives a byte at a time: nothing is taken until the frame is whole, then it
    // ends exactly at the frame's end.
    for (size_t i = 3; i < c.size(); ++i) {
        Receive({c[i]});
        DeframeRecvBuf();
        EXPECT_EQ(g_iMessageLen, i + 1 == c.size() ? 12 : 8);
    }
    EXPECT_EQ(g_iRecvLen, 0);
    EXPECT_EQ(g_pMessageBuf[11], 12);
}

TEST_F(FrameTest, WholeFrameFollowedByThePartOfAnother) {
    g_iNetPeer = 1;
    const std::vector<BYTE> first = Scramble({1, 2, 3});
    const std::vector<BYTE> second = Scramble({4, 5, 6, 7, 8});
    // How much of the second frame came with the first: a byte, most of its header, the header
    // alone, the header and part of the payload.
    for (size_t part : {1u, 3u, 4u, 6u}) {
        SCOPED_TRACE(part);
        g_iRecvLen = 0;
        g_iMessageLen = 0;
        std::vector<BYTE> stream = first;
        stream.insert(stream.end(), second.begin(), second.begin() + (long)part);
        Receive(stream);
        DeframeRecvBuf();
        ASSERT_EQ(g_iMessageLen, 3);
        ASSERT_EQ(g_iRecvLen, (int)part);
        EXPECT_EQ(memcmp(g_pRecvBuf, second.data(), part), 0);
        Receive(std::vector<BYTE>(second.begin() + (long)part, second.end()));
        DeframeRecvBuf();
        EXPECT_EQ(g_iRecvLen, 0);
        EXPECT_EQ(std::vector<BYTE>(g_pMessageBuf, g_pMessageBuf + g_iMessageLen),
                  (std::vector<BYTE>{1, 2, 3, 4, 5, 6, 7, 8}));
    }
}

TEST_F(FrameTest, BuffersFilledToTheirLastByte) {
    // The fixture's buffers are exactly their nominal size, so a step past the end shows.
    g_iNetPeer = 1;
    // A message buffer with room for five more bytes takes a five-byte payload...
    g_iMessageLen = MESSAGE_BUF_BYTES - 5;
    Receive(Scramble({1, 2, 3, 4, 5}));
    DeframeRecvBuf();
    EXPECT_EQ(g_iRecvLen, 0);
    ASSERT_EQ(g_iMessageLen, MESSAGE_BUF_BYTES);
    EXPECT_EQ(memcmp(g_pMessageBuf + MESSAGE_BUF_BYTES - 5, "\1\2\3\4\5", 5), 0);
    // ...and once it is full, the next frame waits whole, the messages kept.
    Receive(Scramble({9}));
    DeframeRecvBuf();
    EXPECT_EQ(g_iRecvLen, 5);
    EXPECT_EQ(g_iMessageLen, MESSAGE_BUF_BYTES);
    // A frame one byte larger than the room left waits too, until the buffer is emptied.
    g_iRecvLen = 0;
    g_iMessageLen = MESSAGE_BUF_BYTES - 5;
    Receive(Scramble({1, 2, 3, 4, 5, 6}));
    DeframeRecvBuf();
    EXPECT_EQ(g_iRecvLen, 10);
    EXPECT_EQ(g_iMessageLen, MESSAGE_BUF_BYTES - 5);
    g_iMessageLen = 0;
    DeframeRecvBuf();
    EXPECT_EQ(g_iRecvLen, 0);
    EXPECT_EQ(g_iMessageLen, 6);

    // A receive buffer filled to its end by one largest frame is taken whole.
    std::vector<BYTE> payload(RECV_BUF_BYTES - 4);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = (BYTE)(i * 7 + i / 256);
    g_iRecvLen = 0;
    g_iMessageLen = 0;
    Receive(Scramble(payload));
    ASSERT_EQ(g_iRecvLen, RECV_BUF_BYTES);
    DeframeRecvBuf();
    EXPECT_EQ(g_iRecvLen, 0);
    ASSERT_EQ(g_iMessageLen, (int)payload.size());
    EXPECT_EQ(memcmp(g_pMessageBuf, payload.data(), payload.size()), 0);
}

TEST_F(FrameTest, ImpossibleLengthNeverCompletesAndBadCountsAreHarmless) {
    // A header announcing 65,535 payload bytes can never fit the receive buffer: it waits.
    Receive({0x00, 0x00, 0x00, 0xFF, 1, 2, 3});
    DeframeRecvBuf();
    EXPECT_EQ(g_iRecvLen, 7);
    EXPECT_EQ(g_iMessageLen, 0);
    // Counts outside their buffers are reset rather than used.
    g_iRecvLen = RECV_BUF_BYTES + 10;
    g_iMessageLen = -5;
    DeframeRecvBuf();
    EXPECT_EQ(g_iRecvLen, 0);
    EXPECT_EQ(g_iMessageLen, 0);
}

class ProtocolSettingsTest : public testenv::WorkDirTest {
protected:
    std::string WriteIni(const std::string& body) {
        std::string path = dataPath("IPData.ini");
        FILE* f = fopen(path.c_str(), "wb");
        fputs(body.c_str(), f);
        fclose(f);
        return path;
    }
};

const char kGoodProtocol[] =
    "[Protocol]\n"
    "LoginKey=Ab3#x\n"
    "GameKey=0123456789abcdef\n"
    "LoginGreeting=Welcome to the login hall\n"
    "GameGreeting=Welcome to the game hall\n"
    "ClientGreeting=Hello from a client\n"
    "ServerTag=TAG1\n";

TEST_F(ProtocolSettingsTest, ReadsExactValuesAndRejectsEveryFault) {
    std::string good = WriteIni(kGoodProtocol);
    ASSERT_EQ(ReadProtocolSettingsFrom(good.c_str()), 1);
    EXPECT_EQ(g_bProtocolReady, 1);
    EXPECT_EQ(memcmp(g_abyLoginKey, "Ab3#x", 5), 0);
    EXPECT_EQ(memcmp(g_abyGameKey, "0123456789abcdef", 16), 0);
    EXPECT_STREQ(g_szLoginGreeting, "Welcome to the login hall");
    EXPECT_STREQ(g_szGameGreeting, "Welcome to the game hall");
    EXPECT_STREQ(g_szClientGreeting, "Hello from a client");
    EXPECT_STREQ(g_szServerTag, "TAG1");

    struct Case {
        const char* from;
        const char* to;
        const char* fault;
    } cases[] = {
        {"LoginKey=Ab3#x\n", "", "LoginKey"},                              // missing
        {"LoginKey=Ab3#x\n", "LoginKey=Ab3#\n", "LoginKey"},               // short
        {"GameKey=0123456789abcdef\n", "GameKey=0123456789abcdefg\n", "GameKey"},  // long
        {"ServerTag=TAG1\n", "ServerTag=T\x01G1\n", "ServerTag"},          // not printable
        {"ClientGreeting=Hello from a client\n", "ClientGreeting=\n", "ClientGreeting"},
        {"[Protocol]\n", "[Other]\n", "LoginKey"},                         // no section
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string body = kGoodProtocol;
        body.replace(body.find(c.from), strlen(c.from), c.to);
        std::string path = WriteIni(body);
        EXPECT_EQ(ReadProtocolSettingsFrom(path.c_str()), 0);
        EXPECT_EQ(g_bProtocolReady, 0);
        EXPECT_STREQ(g_szProtocolFault, c.fault);
    }
    EXPECT_EQ(ReadProtocolSettingsFrom(dataPath("missing.ini").c_str()), 0);
}

}  // namespace
