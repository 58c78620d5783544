// The test server as a process: a raw client of the test's own (its own socket calls and its own
// scramble) talks to it through the greeting, the login, the server list and the character
// screens, and checks the bytes, the scripted modes and the record.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestEnv.h"
#include "tools/sampledata/SampleFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Code(uint32_t code) { return Bytes{uint8_t(code), uint8_t(code >> 8), uint8_t(code >> 16), uint8_t(code >> 24)}; }
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Field(const std::string& s, size_t width) {
    Bytes f(width, 0);
    std::memcpy(f.data(), s.data(), std::min(s.size(), width));
    return f;
}
uint32_t U32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The far end, written here on its own so that it shares nothing with the server's code.
class RawLink {
public:
    RawLink(int port, std::string key, uint8_t linkByte) : m_key(std::move(key)), m_linkByte(linkByte) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        timeval limit{20, 0};  // a server that never answers fails the test instead of hanging it
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~RawLink() { Close(); }
    bool connected() const { return m_connected; }
    void Close() {
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }
    // Closes with a reset in place of an end of stream, as a socket closed with data unread does.
    void Reset() {
        linger abort{1, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        Close();
    }
    void Send(const Bytes& payload, uint8_t salt = 0x5A) {
        Bytes f{uint8_t(~payload.size()), uint8_t(~payload.size() >> 8), uint8_t(~salt), m_linkByte};
        for (size_t i = 0; i < payload.size(); ++i) f.push_back(uint8_t(uint8_t(~payload[i]) + m_key[i % m_key.size()] + salt));
        ASSERT_EQ(send(m_fd, f.data(), f.size(), MSG_NOSIGNAL), static_cast<ssize_t>(f.size()));
    }
    // The next frame's payload; false when the server closed (or fell silent) first.
    bool Frame(Bytes& payload) {
        for (;;) {
            if (m_in.size() >= 4) {
                size_t length = uint16_t(~(m_in[0] | m_in[1] << 8));
                if (m_in.size() >= length + 4) {
                    uint8_t salt = uint8_t(~m_in[2]);
                    payload.clear();
                    for (size_t i = 0; i < length; ++i) {
                        payload.push_back(uint8_t(~uint8_t(m_in[4 + i] - m_key[i % m_key.size()] - salt)));
                    }
                    m_in.erase(m_in.begin(), m_in.begin() + static_cast<std::ptrdiff_t>(length + 4));
                    return true;
                }
            }
            if (!ReadSome()) return false;
        }
    }
    Bytes Frame() {
        Bytes p;
        EXPECT_TRUE(Frame(p)) << "no frame came";
        return p;
    }
    // True when the server closes with nothing more to read.
    bool ClosesEmpty() {
        while (ReadSome()) {
        }
        return m_eof && m_in.empty();
    }
    // Handshake as the client plays it; returns the answer to the credentials.
    Bytes Login(const std::string& greeting, const std::string& id, const std::string& password) {
        Bytes g = Frame();
        EXPECT_EQ(g, Code(5) + Text(greeting));
        Send(Code(5) + Text(sampledata::kClientGreeting) + Bytes{1, 2, 3});
        EXPECT_EQ(Frame(), Code(6) + Text(sampledata::kServerTag));
        Send(Code(7) + Field(id, 36) + Field(password, 36));
        return Frame();
    }

private:
    bool ReadSome() {
        uint8_t buffer[4096];
        ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            m_eof = n == 0;
            return false;
        }
        m_in.insert(m_in.end(), buffer, buffer + n);
        return true;
    }
    int m_fd = -1;
    bool m_connected = false;
    bool m_eof = false;
    std::string m_key;
    uint8_t m_linkByte;
    Bytes m_in;
};

class TestServerProcess : public ::testing::Test {
protected:
    void Start(const std::string& script, int maxSeconds = 30) {
        {
            std::ofstream ini(m_dir / "IPData.ini");
            ini << sampledata::SampleIpDataText();
            std::ofstream accounts(m_dir / "accounts.txt");
            accounts << "# test accounts\ntester secret\nguest meadow\n";
        }
        m_server = std::make_unique<testenv::ChildProcess>(
            BM_TESTSERVER_PATH,
            std::vector<std::string>{"--ini", m_dir / "IPData.ini", "--accounts", m_dir / "accounts.txt",
                                     "--login-port", "0", "--game-port", "0", "--record", m_dir / "record.txt",
                                     "--ports-file", m_dir / "ports.txt", "--max-seconds", std::to_string(maxSeconds),
                                     "--script", script},
            m_dir.path(), std::map<std::string, std::string>{});
        ASSERT_TRUE(m_server->started());
        // Waits for the server to be listening (it writes the ports file whole, by rename).
        for (int i = 0; i < 2000 && !testenv::FileExists(m_dir / "ports.txt"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::istringstream ports(testenv::ReadFile(m_dir / "ports.txt"));
        std::string word;
        ports >> word >> m_loginPort >> m_gamePort;
        ASSERT_EQ(word, "ports");
        ASSERT_GT(m_loginPort, 0);
        ASSERT_GT(m_gamePort, 0);
    }
    // Ends the server (the script's own end, else SIGTERM) and returns its record.
    std::string Finish() {
        testenv::ProcessResult r = m_server->Wait(20000);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.output, "ports " + std::to_string(m_loginPort) + " " + std::to_string(m_gamePort) + "\n");
        std::string record = testenv::ReadFile(m_dir / "record.txt");
        EXPECT_EQ(record.find("secret"), std::string::npos) << "a password reached the record";
        EXPECT_EQ(r.output.find("secret"), std::string::npos);
        EXPECT_EQ(r.errors.find("secret"), std::string::npos);
        return record;
    }
    RawLink Login() { return RawLink(m_loginPort, sampledata::kLoginKey, 0xFF); }
    RawLink Game() { return RawLink(m_gamePort, sampledata::kGameKey, 0x00); }

    testenv::TempDir m_dir;
    std::unique_ptr<testenv::ChildProcess> m_server;
    int m_loginPort = 0;
    int m_gamePort = 0;
};

bool Has(const std::string& record, const std::string& line) {
    return record.find(line + "\n") != std::string::npos;
}

TEST_F(TestServerProcess, LoginRoadToTheCharacterScreens) {
    Start("connections=2");
    {
        RawLink login = Login();
        ASSERT_TRUE(login.connected());
        Bytes list = login.Login(sampledata::kLoginGreeting, "tester", "secret");
        ASSERT_EQ(list.size(), 5u + 2 * 72);
        EXPECT_EQ(U32(list, 0), 16u);
        EXPECT_EQ(list[4], 2);
        for (int row = 0; row < 2; ++row) {
            size_t at = 5 + 72 * static_cast<size_t>(row);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(&list[at])), "Test Server " + std::to_string(row + 1));
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(&list[at + 32])), "127.0.0.1");
            EXPECT_EQ(list[at + 64] | list[at + 65] << 8, m_gamePort);
            EXPECT_EQ(U32(list, at + 64) >> 16, 0u);  // read as an i32 with the next two bytes
        }
    }
    {
        RawLink game = Game();
        EXPECT_EQ(game.Login(sampledata::kGameGreeting, "tester", "secret"), Code(16));
        game.Send(Code(33));
        Bytes slots = game.Frame();
        ASSERT_EQ(slots.size(), 256u);
        EXPECT_EQ(U32(slots, 0), 30u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&slots[4])), "Ashwood");
        EXPECT_NE(slots[4 + 60], 0);   // the seeded character's class
        EXPECT_EQ(slots[4 + 84 + 60], 0);  // slots 1 and 2 free
        EXPECT_EQ(slots[4 + 168 + 60], 0);

        // Create: a held slot is refused, a free one taken, a name in use refused.
        Bytes alice = Field("Alice", 16) + Bytes(40, 0) + Bytes{4, 3, 2, 1, 2, 1, 0, 7, 1, 5, 0} + Bytes(17, 0);
        ASSERT_EQ(alice.size(), 84u);
        game.Send(Code(32) + Bytes{0} + alice);
        EXPECT_EQ(game.Frame(), Code(35) + Bytes{1});
        game.Send(Code(32) + Bytes{1} + alice);
        EXPECT_EQ(game.Frame(), Code(35) + Bytes{0});
        game.Send(Code(32) + Bytes{2} + alice);
        EXPECT_EQ(game.Frame(), Code(35) + Bytes{2});
        game.Send(Code(33));
        slots = game.Frame();
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&slots[4 + 84])), "Alice");
        // Delete: a held slot answers 38, the emptied one 39.
        game.Send(Code(34) + Bytes{1});
        EXPECT_EQ(game.Frame(), Code(38));
        game.Send(Code(34) + Bytes{1});
        EXPECT_EQ(game.Frame(), Code(39));
        // A ping is answered; two requests in one frame are both taken.
        game.Send(Code(0));
        EXPECT_EQ(game.Frame(), Code(1));
        game.Send(Code(31) + Bytes{0} + Code(42) + Bytes{1});
        // The four parts, each in-game message with its payload: the enter message's 196 bytes,
        // the skill list (six rows of 8 bytes), the worn Linen-Tunic and the seven carried
        // stacks (entries of 12 bytes).
        const std::pair<uint32_t, size_t> parts[] = {{210u, 196}, {244u, 4 + 6 * 8}, {265u, 4 + 12}, {266u, 4 + 7 * 12}};
        for (const auto& [part, bytes] : parts) {
            Bytes m = game.Frame();
            ASSERT_EQ(m.size(), 8 + bytes) << part;
            EXPECT_EQ(Bytes(m.begin(), m.begin() + 8), Code(51) + Code(part));
        }
    }
    std::string record = Finish();
    const char* lines[] = {
        "login connect", "login sent greeting", "login client-greeting ok 1.2.3", "login sent tag",
        "login login tester ok", "login sent server-list 2", "game connect", "game login tester ok",
        "game sent accepted", "game character-list-request", "game sent character-list Ashwood - -",
        "game create 1 Alice 2 4 3 2 1 7 1 5 0", "game sent create-result 0", "game sent create-result 2",
        "game delete 1", "game sent delete-result 38", "game sent delete-result 39", "game ping", "game sent pong",
        "game select 0", "game world-data 1", "game sent world 4 266", "end script"};
    for (const char* line : lines) EXPECT_TRUE(Has(record, line)) << line << "\n" << record;
}

// A link the client resets is its close as much as one it ends: the record says the peer went,
// whether its end of stream or its reset came first.
TEST_F(TestServerProcess, ALinkThePeerResetsIsRecordedAsItsClose) {
    Start("connections=2");
    {
        RawLink login = Login();
        EXPECT_FALSE(login.Login(sampledata::kLoginGreeting, "tester", "secret").empty());
        login.Reset();
    }
    {
        RawLink login = Login();
        EXPECT_FALSE(login.Login(sampledata::kLoginGreeting, "tester", "secret").empty());
    }
    const std::string record = Finish();
    size_t closes = 0;
    for (size_t at = record.find("login close peer\n"); at != std::string::npos; at = record.find("login close peer\n", at + 1))
        ++closes;
    EXPECT_EQ(closes, 2u) << record;
    EXPECT_EQ(record.find("close error"), std::string::npos) << record;
}

TEST_F(TestServerProcess, WrongCredentialsAreRefusedOnBothLinks) {
    Start("connections=3");
    {
        RawLink login = Login();
        EXPECT_EQ(login.Login(sampledata::kLoginGreeting, "tester", "wrong"), Code(10));
    }
    {
        RawLink game = Game();
        EXPECT_EQ(game.Login(sampledata::kGameGreeting, "nobody", "secret"), Code(15));
    }
    {
        // An id that fills all 36 bytes without an end is never taken for an account.
        RawLink login = Login();
        EXPECT_EQ(login.Login(sampledata::kLoginGreeting, std::string(36, 'x'), "secret"), Code(10));
    }
    std::string record = Finish();
    EXPECT_TRUE(Has(record, "login login tester refused")) << record;
    EXPECT_TRUE(Has(record, "game login nobody refused")) << record;
}

TEST_F(TestServerProcess, ScriptedRefusalsErrorsAndClosesOnEachLink) {
    Start("connections=2;login-refuse=17;game-refuse=1500;game-close-at=3;login-close-after=2");
    {
        RawLink login = Login();
        EXPECT_EQ(login.Login(sampledata::kLoginGreeting, "guest", "meadow"), Code(17));
        EXPECT_TRUE(login.ClosesEmpty());  // closed right after the refusal
    }
    {
        RawLink game = Game();
        EXPECT_EQ(game.Login(sampledata::kGameGreeting, "guest", "meadow"), Code(1500));
        game.Send(Code(33));  // step 3: closed in place of the list
        EXPECT_TRUE(game.ClosesEmpty());
    }
    std::string record = Finish();
    EXPECT_TRUE(Has(record, "login sent code 17")) << record;
    EXPECT_TRUE(Has(record, "game sent code 1500")) << record;
    EXPECT_EQ(record.find("game sent character-list"), std::string::npos) << record;
}

TEST_F(TestServerProcess, WrongGreetingTagAndEagerMergedFrame) {
    Start("connections=2;login-greeting=@game;game-eager=1;game-tag=BMxx;frames=one;split=1;split-delay-ms=0");
    {
        RawLink login = Login();
        EXPECT_EQ(login.Frame(), Code(5) + Text(sampledata::kGameGreeting));  // the 24-byte one on the login link
    }
    {
        // Greeting and tag unasked, in one frame, sent byte by byte.
        RawLink game = Game();
        EXPECT_EQ(game.Frame(), Code(5) + Text(sampledata::kGameGreeting) + Code(6) + Text("BMxx"));
    }
    std::string record = Finish();
    EXPECT_TRUE(Has(record, "login sent greeting wrong")) << record;
}

TEST_F(TestServerProcess, PingAfterLoginExtraMessagesAndSplitWrites) {
    // The acceptance, the server's ping and a close message, cut into writes of 3, 1, 7, 7 ... bytes.
    Start("connections=1;ping-after-login=1;game-send-at=2:2,hex:33000000d2;game-split=3,1,7;split-delay-ms=1");
    {
        RawLink game = Game();
        EXPECT_EQ(game.Login(sampledata::kGameGreeting, "tester", "secret"), Code(16));
        EXPECT_EQ(game.Frame(), Code(0));
        EXPECT_EQ(game.Frame(), Code(2));
        EXPECT_EQ(game.Frame(), (Bytes{0x33, 0, 0, 0, 0xD2}));
        game.Send(Code(1));
        game.Send(Code(50) + Code(143) + Bytes{0xFF, 0xFF, 1, 2});
    }
    std::string record = Finish();
    for (const char* line : {"game sent accepted", "game sent ping", "game sent code 2", "game sent code 51 +1",
                             "game pong", "game in-game 143 65535 face 513"}) {
        EXPECT_TRUE(Has(record, line)) << line << "\n" << record;
    }
}

TEST_F(TestServerProcess, ServerListCounts) {
    struct Case {
        int n;
        size_t rows;
        const char* extra;
    } cases[] = {{0, 0, ""}, {21, 21, ""}, {-1, 0, ""}, {127, 127, ""}, {21, 2, ";server-rows=2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Start("connections=1;servers=" + std::to_string(c.n) + c.extra);
        {
            RawLink login = Login();
            Bytes list = login.Login(sampledata::kLoginGreeting, "tester", "secret");
            ASSERT_EQ(list.size(), 5 + 72 * c.rows);
            EXPECT_EQ(static_cast<int8_t>(list[4]), c.n);
        }
        Finish();
        std::remove((m_dir / "ports.txt").c_str());
        std::remove((m_dir / "record.txt").c_str());
    }
}

TEST_F(TestServerProcess, SilentServerNeverGreetsAndTheTimeLimitEndsIt) {
    Start("game-silent-from=0", 1);
    RawLink game = Game();
    EXPECT_TRUE(game.ClosesEmpty());  // nothing came before the time limit closed it
    testenv::ProcessResult r = m_server->Wait(20000);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(Has(testenv::ReadFile(m_dir / "record.txt"), "game silent"));
}

}  // namespace
