// The login and game links' top-level messages, fed straight to the two switches with a link
// open to a loopback listener: the handshake replies, refusals, the server list, the character
// slots, creation and deletion answers and server errors.
#include <gtest/gtest.h>

#include "common/Patcher.h"
#include "tests/net/NetFixture.h"
#include "ui/PreGame.h"

namespace {

using nettest::U32;

const char kLoginGreeting[] = "Login greeting, 25 bytes.";
const char kGameGreeting[] = "Game greeting, 24 bytes.";
const char kClientGreeting[] = "Client greeting 19.";
const char kTag[] = "TAG4";

class LinkMessagesTest : public nettest::LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        static_assert(sizeof kLoginGreeting == LOGIN_GREETING_BYTES + 1);
        static_assert(sizeof kGameGreeting == GAME_GREETING_BYTES + 1);
        static_assert(sizeof kClientGreeting == CLIENT_GREETING_BYTES + 1);
        memcpy(g_szLoginGreeting, kLoginGreeting, sizeof kLoginGreeting);
        memcpy(g_szGameGreeting, kGameGreeting, sizeof kGameGreeting);
        memcpy(g_szClientGreeting, kClientGreeting, sizeof kClientGreeting);
        memcpy(g_szServerTag, kTag, sizeof kTag);
        g_byPatchVer0 = 1;
        g_byPatchVer1 = 2;
        g_byPatchVer2 = 3;
        memset(g_szUserId, 0, sizeof g_szUserId);
        memset(g_szPassword, 0, sizeof g_szPassword);
        snprintf(g_szUserId, sizeof g_szUserId, "tester");
        snprintf(g_szPassword, sizeof g_szPassword, "secret");
    }
    // One message through the link's switch: the payload bytes it used or -1.
    int Feed(int peer, DWORD code, const std::vector<uint8_t>& payload) {
        LockFrame();
        int used = peer == 0 ? LoginLinkMessage(code, payload.data(), (int)payload.size())
                             : GameLinkMessage(code, payload.data(), (int)payload.size());
        UnlockFrame();
        return used;
    }
    std::vector<uint8_t> Queued() { return std::vector<uint8_t>(g_pSendQueue, g_pSendQueue + g_iSendQueueLen); }
    bool LinkOpen() const { return g_hSocket < NO_SOCKET && g_iSocketState == 1; }
};

std::vector<uint8_t> Bytes(const char* text, size_t length) {
    return std::vector<uint8_t>(text, text + length);
}

TEST_F(LinkMessagesTest, HandshakeOnBothLinks) {
    struct Case {
        int peer;
        const char* greeting;
        int length;
    } cases[] = {{0, kLoginGreeting, LOGIN_GREETING_BYTES}, {1, kGameGreeting, GAME_GREETING_BYTES}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peer);
        Connect(c.peer);
        g_iSendQueueLen = 0;
        // A trailing byte after the greeting is the next message's: it is not taken.
        std::vector<uint8_t> greeting = Bytes(c.greeting, (size_t)c.length);
        greeting.push_back(0x77);
        EXPECT_EQ(Feed(c.peer, 5, greeting), c.length);
        std::vector<uint8_t> answer = U32(5);
        answer.insert(answer.end(), kClientGreeting, kClientGreeting + CLIENT_GREETING_BYTES);
        answer.insert(answer.end(), {1, 2, 3});
        EXPECT_EQ(Queued(), answer);
        EXPECT_EQ(answer.size(), 26u);
        // A greeting that ends exactly with its frame is as good.
        g_iSendQueueLen = 0;
        EXPECT_EQ(Feed(c.peer, 5, Bytes(c.greeting, (size_t)c.length)), c.length);
        EXPECT_EQ(Queued(), answer);

        g_iSendQueueLen = 0;
        EXPECT_EQ(Feed(c.peer, 6, Bytes(kTag, 4)), 4);
        std::vector<uint8_t> credentials = U32(7);
        credentials.insert(credentials.end(), g_szUserId, g_szUserId + 36);
        credentials.insert(credentials.end(), g_szPassword, g_szPassword + 36);
        EXPECT_EQ(Queued(), credentials);
        EXPECT_EQ(credentials.size(), 76u);
        // The reply buffer keeps no copy of the password once it is queued.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(g_pLoginRequestBuf) + 40), "");
        EXPECT_TRUE(LinkOpen());
        CloseLoginSocket();
        g_iSocketState = 0;
    }
}

TEST_F(LinkMessagesTest, WrongGreetingOrTagClosesWithoutAReply) {
    std::string lastByte(kLoginGreeting);
    lastByte.back() = '!';
    struct Case {
        const char* what;
        int peer;
        DWORD code;
        std::vector<uint8_t> payload;
    } cases[] = {
        {"login greeting differing in its last byte", 0, 5, Bytes(lastByte.c_str(), 25)},
        {"game greeting on the login link", 0, 5, Bytes(kGameGreeting, 24)},
        {"login greeting on the game link", 1, 5, Bytes(kLoginGreeting, 24)},
        {"greeting cut short by the end of the frame", 0, 5, Bytes(kLoginGreeting, 24)},
        {"tag cut short", 1, 6, Bytes(kTag, 3)},
        {"wrong tag on the login link", 0, 6, Bytes("TAG5", 4)},
        {"wrong tag on the game link", 1, 6, Bytes("tag4", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Connect(c.peer);
        g_iSendQueueLen = 0;
        g_iNetResult = 0;
        EXPECT_EQ(Feed(c.peer, c.code, c.payload), -1);
        EXPECT_EQ(g_hSocket, NO_SOCKET);
        EXPECT_EQ(g_iSocketState, 3);
        EXPECT_EQ(g_iSendQueueLen, 0);
        EXPECT_EQ(g_iNetResult, 0);  // closed without a result: the frame code shows its own text
        g_bLinkLostShown = 0;
    }
}

TEST_F(LinkMessagesTest, RefusalsOnBothLinks) {
    // code, login result (0: not recognised), game result (0: not recognised), game line
    struct Case {
        DWORD code;
        int login;
        int game;
        int line;
    } cases[] = {
        {10, 1, 0, 0},   {11, 2, 0, 0},   {15, 3, 3, 69},  {17, 4, 4, 70},   {18, 5, 5, 71},
        {19, 6, 6, 72},  {20, 0, 7, 94},  {21, 7, 7, 73},  {22, 8, 8, 74},   {23, 9, 9, 75},
        {24, 0, 7, 95},  {25, 0, 7, 96},  {26, 10, 10, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Login link: the result and a quiet close; an unknown code skips only itself.
        Connect(0);
        g_iNetResult = 0;
        int used = Feed(0, c.code, {0xAA, 0xBB});
        if (c.login != 0) {
            EXPECT_EQ(used, -1);
            EXPECT_EQ(g_iNetResult, c.login);
            EXPECT_EQ(g_hSocket, NO_SOCKET);
            EXPECT_EQ(g_bLinkLostShown, 0);
        } else {
            EXPECT_EQ(used, 0);
            EXPECT_EQ(g_iNetResult, 0);
            EXPECT_TRUE(LinkOpen());
            CloseLoginSocket();
        }
        // Game link: the error window with the line, the result, the close; unknown ends the pass.
        Connect(1);
        g_iNetResult = 0;
        g_bLinkLostShown = 0;
        g_szErrorWindowText[0] = '\0';
        g_aWindowState[CnltErrorMessage].m_bOpen = 0;
        used = Feed(1, c.code, {});
        EXPECT_EQ(used, -1);
        if (c.game != 0) {
            EXPECT_EQ(g_iNetResult, c.game);
            EXPECT_EQ(g_iSocketState, 3);
            EXPECT_EQ(g_bLinkLostShown, 1);
            EXPECT_STREQ(g_szErrorWindowText, CatalogueLine(c.line));
            EXPECT_EQ(g_aWindowState[CnltErrorMessage].m_bOpen, 1);
        } else {
            EXPECT_EQ(g_iNetResult, 0);
            EXPECT_TRUE(LinkOpen());
            CloseGameSocket();
        }
        g_bLinkLostShown = 0;
    }
}

std::vector<uint8_t> ServerList(int n, int rows, bool terminated = true) {
    std::vector<uint8_t> out{(uint8_t)(int8_t)n};
    for (int i = 0; i < rows; ++i) {
        ServerInfo row;
        memset(&row, terminated ? 0 : 'x', sizeof row);
        if (terminated) {
            snprintf(row.m_szName, sizeof row.m_szName, "World %d", i);
            snprintf(row.m_szIp, sizeof row.m_szIp, "127.0.0.%d", i + 1);
        }
        row.m_wPort = (WORD)(40000 + i);
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&row);
        out.insert(out.end(), p, p + sizeof row);
    }
    return out;
}

TEST_F(LinkMessagesTest, ServerListCountsAndScroll) {
    struct Case {
        int n;
        int rowsSent;
        int rowsStored;
        float step;
    } cases[] = {
        {1, 1, 1, 0.0f}, {5, 5, 5, 0.0f}, {6, 6, 6, 1.0f / 53.0f}, {20, 20, 20, 15.0f / 53.0f},
        {21, 21, 20, 16.0f / 53.0f}, {21, 20, 20, 16.0f / 53.0f}, {127, 20, 20, 122.0f / 53.0f},
        {0, 0, 0, 0.0f}, {-3, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        memset(g_aGameServers, 0, sizeof g_aGameServers);
        Connect(0);
        g_iNetResult = 0;
        g_iServerListScroll = 7;
        g_bServerListThumbDrag = 1;
        EXPECT_EQ(Feed(0, 16, ServerList(c.n, c.rowsSent)), -1);
        EXPECT_EQ(g_iNetResult, 99);
        EXPECT_EQ(g_nGameServers, c.n);
        EXPECT_EQ(g_hSocket, NO_SOCKET);
        EXPECT_EQ(g_iSocketState, 3);
        EXPECT_EQ(g_SocketSet.m_nCount, 0u);  // the login socket is closed, not only forgotten
        EXPECT_EQ(g_iServerListScrollMax, c.n - 5);
        EXPECT_EQ(g_iServerListScroll, 0);
        EXPECT_EQ(g_bServerListThumbDrag, 0);
        EXPECT_FLOAT_EQ(g_fServerListScrollStep, c.step);
        for (int i = 0; i < MAX_GAME_SERVERS; ++i) {
            EXPECT_EQ(g_aGameServers[i].m_wPort, i < c.rowsStored ? 40000 + i : 0) << i;
        }
    }
    // A list shorter than the rows it must carry (its count, at most 20), or without a count,
    // runs past the decoded bytes: nothing of it is copied, the pass ends and the login link
    // stays up, so the wait runs out as the frame code says.
    struct Broken {
        int n;
        int rowsSent;
        bool noCount;
        size_t cut;  // bytes missing from the end of the last row
    } broken[] = {{3, 2, false, 0},  {21, 2, false, 0},  {21, 19, false, 0}, {21, 20, false, 1},
                  {1, 0, false, 0},  {0, 0, true, 0},    {2, 2, false, 1}};
    for (const Broken& b : broken) {
        SCOPED_TRACE(b.n);
        memset(g_aGameServers, 0, sizeof g_aGameServers);
        g_nGameServers = 7;
        Connect(0);
        g_iNetResult = 0;
        std::vector<uint8_t> list = b.noCount ? std::vector<uint8_t>{} : ServerList(b.n, b.rowsSent);
        list.resize(list.size() - b.cut);
        EXPECT_EQ(Feed(0, 16, list), -1);
        EXPECT_EQ(g_iNetResult, 0);
        EXPECT_EQ(g_nGameServers, 7);
        EXPECT_EQ(g_aGameServers[0].m_wPort, 0);
        EXPECT_TRUE(LinkOpen());
        CloseLoginSocket();
    }
    // Names and addresses without a terminator end inside their fields.
    Connect(0);
    EXPECT_EQ(Feed(0, 16, ServerList(1, 1, false)), -1);
    EXPECT_EQ(strlen(g_aGameServers[0].m_szName), 31u);
    EXPECT_EQ(strlen(g_aGameServers[0].m_szIp), 31u);
}

TEST_F(LinkMessagesTest, GameLinkCharacterMessages) {
    Connect(1);
    g_iNetIdleFrames = 200;
    EXPECT_EQ(Feed(1, 16, {}), 0);
    EXPECT_EQ(g_iNetResult, 99);
    EXPECT_EQ(g_iNetIdleFrames, 0);

    // The three slots; names without a terminator end inside their fields, titles keep all 16
    // bytes as they are.
    std::vector<uint8_t> slots(3 * sizeof(CharSlot), 0);
    CharSlot first;
    memset(&first, 'n', sizeof first);
    first.m_byClass = 2;
    first.m_byLevel = 41;
    first.m_dwMoney = 1234;
    memcpy(slots.data(), &first, sizeof first);
    slots.push_back(0x55);  // the next message's
    g_iNetIdleFrames = 200;
    EXPECT_EQ(Feed(1, 30, slots), 252);
    EXPECT_EQ(g_iNetResult, 2);
    EXPECT_EQ(g_iNetIdleFrames, 0);
    EXPECT_EQ(g_aCharSlots[0].m_byLevel, 41);
    EXPECT_EQ(g_aCharSlots[0].m_dwMoney, 1234u);
    EXPECT_EQ(strlen(g_aCharSlots[0].m_szName), 15u);
    EXPECT_EQ(memcmp(g_aCharSlots[0].m_szTitle, "nnnnnnnnnnnnnnnn", 16), 0);
    EXPECT_EQ(g_aCharSlots[1].m_byClass, 0);
    // A list that ends exactly with its frame is as good.
    slots.pop_back();
    g_iNetResult = 0;
    EXPECT_EQ(Feed(1, 30, slots), 252);
    EXPECT_EQ(g_iNetResult, 2);

    struct Case {
        DWORD code;
        std::vector<uint8_t> payload;
        int used;
        int result;
        int socketState;
    } cases[] = {
        {35, {0x00}, 1, 0, 1}, {35, {0x03}, 1, 3, 1}, {35, {0xFF}, 1, -1, 1},
        {38, {}, 0, 1, 1},     {39, {}, 0, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        g_iNetResult = 77;
        g_iSocketState = 1;
        EXPECT_EQ(Feed(1, c.code, c.payload), c.used);
        EXPECT_EQ(g_iNetResult, c.result);
        EXPECT_EQ(g_iSocketState, c.socketState);
    }
    g_iSocketState = 1;
    EXPECT_TRUE(LinkOpen());

    // Code 2: the server asks the client to close.
    EXPECT_EQ(Feed(1, 2, {}), -1);
    EXPECT_EQ(g_hSocket, NO_SOCKET);
}

// A message whose length runs past the decoded bytes of the pass is not applied and ends the
// pass; the link is not closed for it, so the wait that expects it asks again or runs out. (A
// greeting or a tag cut short is a mismatch, above.)
TEST_F(LinkMessagesTest, AMessageRunningPastTheDecodedBytesIsNotAppliedAndKeepsTheLink) {
    CharSlot kept;
    memset(&kept, 0, sizeof kept);
    kept.m_byLevel = 41;
    struct Case {
        const char* what;
        int peer;
        DWORD code;
        std::vector<uint8_t> payload;
    } cases[] = {
        {"server list without its count", 0, 16, {}},
        {"server list shorter than its count", 0, 16, ServerList(3, 2)},
        {"slot list one byte short", 1, 30, std::vector<uint8_t>(3 * sizeof(CharSlot) - 1, 0x11)},
        {"slot list empty", 1, 30, {}},
        {"creation answer without its byte", 1, 35, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Connect(c.peer);
        // (The game link's connect takes its address from the server list: cleared after it.)
        memset(g_aGameServers, 0, sizeof g_aGameServers);
        g_nGameServers = 7;
        memset(g_aCharSlots, 0, sizeof g_aCharSlots);
        g_aCharSlots[0] = kept;
        g_iNetPeer = c.peer;
        g_iSendQueueLen = 0;
        g_iNetResult = 77;
        g_iNetIdleFrames = 120;
        g_bLinkLostShown = 0;
        g_szErrorWindowText[0] = '\0';
        EXPECT_EQ(Feed(c.peer, c.code, c.payload), -1);
        EXPECT_TRUE(LinkOpen());
        EXPECT_EQ(g_iSendQueueLen, 0);
        EXPECT_EQ(g_iNetResult, 77);
        EXPECT_EQ(g_iNetIdleFrames, 120);
        EXPECT_EQ(g_nGameServers, 7);
        EXPECT_EQ(g_aGameServers[0].m_wPort, 0);
        EXPECT_EQ(g_aCharSlots[0].m_byLevel, 41);
        EXPECT_EQ(g_aCharSlots[0].m_szName[0], '\0');
        EXPECT_EQ(g_bLinkLostShown, 0);
        EXPECT_STREQ(g_szErrorWindowText, "");
        if (c.peer == 0) {
            CloseLoginSocket();
        } else {
            CloseGameSocket();
        }
        g_bLinkLostShown = 0;
    }
}

TEST_F(LinkMessagesTest, ServerErrorsAndUnknownCodes) {
    struct Case {
        DWORD code;
        bool error;
        int line;
    } cases[] = {{1001, true, 1}, {1005, true, 5}, {1500, true, 500}, {1999, true, 999},
                 {1000, false, 0}, {2000, false, 0}, {27, false, 0}, {52, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Connect(1);
        g_iNetResult = 0;
        g_bLinkLostShown = 0;
        snprintf(g_szServerErrorText, sizeof g_szServerErrorText, "old text");
        g_szErrorWindowText[0] = '\0';
        g_aWindowState[CnltErrorMessage].m_bOpen = 0;
        EXPECT_EQ(Feed(1, c.code, {}), -1);
        if (c.error) {
            EXPECT_EQ(g_iNetResult, 999);
            EXPECT_EQ(g_bLinkLostShown, 1);
            EXPECT_EQ(g_iSocketState, 3);
            // The server's own text is what the player reads: closing the link does not open
            // the lost-link window over it.
            EXPECT_STREQ(g_szErrorWindowText, "");
            EXPECT_EQ(g_aWindowState[CnltErrorMessage].m_bOpen, 0);
            // A line the catalogue lacks reads as the empty text.
            EXPECT_STREQ(g_szServerErrorText, Catalogue2Line(c.line));
        } else {
            EXPECT_EQ(g_iNetResult, 0);
            EXPECT_TRUE(LinkOpen());
            EXPECT_STREQ(g_szServerErrorText, "old text");
            CloseGameSocket();
        }
    }
    EXPECT_STRNE(Catalogue2Line(5), "");
    EXPECT_STREQ(Catalogue2Line(999), "");

    // The login link: a ping is answered, marks the login peer and skips nothing but itself.
    Connect(0);
    g_iNetPeer = 5;
    g_iSendQueueLen = 0;
    g_bPingPending = 1;
    EXPECT_EQ(Feed(0, 0, {9, 0, 0, 0}), 0);
    EXPECT_EQ(g_iNetPeer, 0);
    EXPECT_EQ(g_bPingPending, 0);
    EXPECT_EQ(Queued(), U32(1));
    EXPECT_EQ(Feed(0, 9, {1, 2, 3, 4}), 0);  // its payload is read as further codes
    EXPECT_TRUE(LinkOpen());
    // The login server asks the client to close, as the game server can.
    EXPECT_EQ(Feed(0, 2, {}), -1);
    EXPECT_EQ(g_hSocket, NO_SOCKET);
}

TEST_F(LinkMessagesTest, PingAndPongKeepEitherLinkAlive) {
    struct Case {
        int peer;
        DWORD code;
        bool answered;
    } cases[] = {{0, 0, true}, {0, 1, false}, {1, 0, true}, {1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "peer " << c.peer << " code " << c.code);
        Connect(c.peer);
        g_iNetPeer = c.peer;
        g_iSendQueueLen = 0;
        g_iNetIdleFrames = 300;
        g_bPingPending = 1;
        g_iNetResult = 0;
        EXPECT_EQ(Feed(c.peer, c.code, {}), 0);
        EXPECT_EQ(g_iNetIdleFrames, 0);
        EXPECT_EQ(g_bPingPending, 0);
        EXPECT_EQ(Queued(), c.answered ? U32(1) : std::vector<uint8_t>{});
        EXPECT_EQ(g_iNetPeer, c.peer);
        EXPECT_EQ(g_iNetResult, 0);
        EXPECT_TRUE(LinkOpen());
        if (c.peer == 0) {
            CloseLoginSocket();
        } else {
            CloseGameSocket();
        }
    }
}

// Every message of the handshake and of the character screens shows the server is there: the
// idle count starts again and a keep-alive still awaited is no longer, so no further ping leaves
// and the link is not dropped as silent.
TEST_F(LinkMessagesTest, TheHandshakeAndCharacterMessagesKeepTheLinkAlive) {
    std::vector<uint8_t> slots(3 * sizeof(CharSlot), 0);
    struct Case {
        int peer;
        DWORD code;
        std::vector<uint8_t> payload;
    } cases[] = {
        {0, 5, Bytes(kLoginGreeting, LOGIN_GREETING_BYTES)},
        {0, 6, Bytes(kTag, 4)},
        {1, 5, Bytes(kGameGreeting, GAME_GREETING_BYTES)},
        {1, 6, Bytes(kTag, 4)},
        {1, 16, {}},
        {1, 30, slots},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "peer " << c.peer << " code " << c.code);
        Connect(c.peer);
        g_iNetPeer = c.peer;
        g_iNetIdleFrames = 420;
        g_bPingPending = 1;
        EXPECT_GE(Feed(c.peer, c.code, c.payload), 0);
        EXPECT_EQ(g_iNetIdleFrames, 0);
        EXPECT_EQ(g_bPingPending, 0);
        EXPECT_TRUE(LinkOpen());

        // The keep-alive counts from there: the first ping of a silent link after 300 frames.
        g_iSendQueueLen = 0;
        for (int i = 0; i < 300; ++i) UpdateKeepAlive();
        EXPECT_EQ(g_iSendQueueLen, 0);
        UpdateKeepAlive();
        EXPECT_EQ(Queued(), U32(0));
        if (c.peer == 0) {
            CloseLoginSocket();
        } else {
            CloseGameSocket();
        }
    }
}

}  // namespace
