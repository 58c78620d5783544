// The test server's world over the wire: a stand-in for the client, on the loopback helpers and
// with its own scramble, logs in, selects, asks for the world entry, plays (a move and a chat line
// in one frame, the walker's visit, the gate and the re-entry) and checks the answers and the
// record; and the script options that choose bad traffic reach the wire.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "tests/support/LoopbackPeer.h"
#include "tests/support/TestEnv.h"
#include "tests/testserver/WorldTraffic.h"
#include "tools/sampledata/SampleFolder.h"
#include "tools/sampledata/SampleMaps.h"

namespace {

using worldtest::Bytes;
using worldtest::InGame;

// The four little-endian bytes of a 32-bit code, as every top-level and in-game code goes on the
// wire.
Bytes Code(uint32_t code) { return Bytes{uint8_t(code), uint8_t(code >> 8), uint8_t(code >> 16), uint8_t(code >> 24)}; }
// Takes a by value and returns it, so concatenations can be chained without changing either
// operand.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes Word(uint16_t v) { return Bytes{uint8_t(v), uint8_t(v >> 8)}; }
// A zero-padded field of fixed width. A string as long as the width or longer is cut to it and
// gets no terminating zero.
Bytes Field(const std::string& s, size_t width) {
    Bytes f(width, 0);
    std::memcpy(f.data(), s.data(), std::min(s.size(), width));
    return f;
}

const sampledata::SampleMapInfo& First = sampledata::kFirstSampleMap;
const sampledata::SampleMapInfo& Second = sampledata::kSecondSampleMap;
constexpr uint16_t kOwnId = 101;  // the first account's first character

// Top code 50, in-game code 101, the own id, the target x and y, and a zero word. The record shows
// it as "game in-game 101 101 move x y".
Bytes Move(uint16_t x, uint16_t y) { return Code(50) + Code(101) + Word(kOwnId) + Word(x) + Word(y) + Word(0); }
// The text's length goes in a 16-bit word, followed by the text with no terminator.
Bytes Chat(const std::string& text) {
    return Code(50) + Code(100) + Word(kOwnId) + Word(static_cast<uint16_t>(text.size())) + Bytes(text.begin(), text.end());
}

// The client's end of the game link.
class StandIn {
public:
    // The 20-second receive limit makes a read against a silent server fail instead of blocking.
    // The constructor does not fail on a refused connection; connected() reports it.
    explicit StandIn(int port) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        timeval limit{20, 0};  // a server that never answers fails the test instead of hanging it
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~StandIn() { loopback::CloseFd(m_fd); }
    bool connected() const { return m_connected; }

    void Send(const Bytes& payload) {
        const uint8_t salt = 0x21;
        // The header is the payload length complemented (low byte first), the salt complemented,
        // and a zero link byte. For a 12-byte payload that is F3 FF DE 00. Each payload byte is
        // complemented, then the key byte at i modulo the key's length and the salt are added,
        // wrapping at 256.
        Bytes f{uint8_t(~payload.size()), uint8_t(~payload.size() >> 8), uint8_t(~salt), 0};
        for (size_t i = 0; i < payload.size(); ++i) f.push_back(uint8_t(uint8_t(~payload[i]) + m_key[i % m_key.size()] + salt));
        ASSERT_TRUE(loopback::WriteAll(m_fd, f));
    }
    // The next frame's payload; false when the server closed or fell silent first.
    bool Frame(Bytes& payload) {
        // A short header or a short payload means the server closed or the receive limit ran out.
        // Either way it gives false and no payload.
        Bytes header = loopback::ReadExactly(m_fd, 4);
        if (header.size() != 4) return false;
        const size_t length = uint16_t(~(header[0] | header[1] << 8));
        const uint8_t salt = uint8_t(~header[2]);
        payload = loopback::ReadExactly(m_fd, length);
        if (payload.size() != length) return false;
        // Undoes Send's scramble in reverse order: subtract the key byte and the salt, then
        // complement.
        for (size_t i = 0; i < length; ++i) payload[i] = uint8_t(~uint8_t(payload[i] - m_key[i % m_key.size()] - salt));
        return true;
    }
    Bytes Frame() {
        Bytes p;
        EXPECT_TRUE(Frame(p)) << "no frame came";
        return p;
    }
    // The in-game messages of the next frame (none when it is not a block).
    std::vector<InGame> Block() { return worldtest::Split(Frame()); }
    // Reads frames until an in-game message matches; the ones before it are handed to seen.
    bool Await(const std::function<bool(const InGame&)>& match, InGame* found = nullptr,
               std::vector<InGame>* seen = nullptr) {
        // Stops after 5000 frames so a match that never comes cannot loop forever. A closed link
        // also gives false. Messages that follow the match in the same frame are not kept, and the
        // next Await starts from the next frame.
        for (int frames = 0; frames < 5000; ++frames) {
            Bytes p;
            if (!Frame(p)) return false;
            for (const InGame& m : worldtest::Split(p)) {
                if (match(m)) {
                    if (found) *found = m;
                    return true;
                }
                if (seen) seen->push_back(m);
            }
        }
        return false;
    }
    // The handshake and the credentials; true when the game server accepts.
    bool Login() {
        // The greeting must be exactly the 24-byte game greeting. The answer is the 19-byte client
        // greeting plus the three bytes 1 0 0. Any mismatch returns false before the credentials
        // are sent.
        if (Frame() != Code(5) + Bytes(sampledata::kGameGreeting, sampledata::kGameGreeting + 24)) return false;
        Send(Code(5) + Bytes(sampledata::kClientGreeting, sampledata::kClientGreeting + 19) + Bytes{1, 0, 0});
        if (Frame() != Code(6) + Bytes(sampledata::kServerTag, sampledata::kServerTag + 4)) return false;
        Send(Code(7) + Field("tester", 36) + Field("secret", 36));
        // Accepted only if the answer is exactly code 16.
        return Frame() == Code(16);
    }
    // Select the first character and take the four parts of the entry (pushed after the first).
    void Enter() {
        // The selection of slot 0 and the request 42 with 1 go in one frame. The record shows them
        // as "game select 0" and "game world-data 1".
        Send(Code(31) + Bytes{0} + Code(42) + Bytes{1});
        // The four parts come as four frames, each checked by its first message's code, in the
        // order 210, 244, 265, 266.
        for (uint32_t part : {210u, 244u, 265u, 266u}) {
            std::vector<InGame> m = Block();
            ASSERT_FALSE(m.empty());
            EXPECT_EQ(m[0].code, part);
        }
    }

private:
    int m_fd = -1;
    bool m_connected = false;
    std::string m_key = sampledata::kGameKey;
};

class TestServerWorldProcess : public ::testing::Test {
protected:
    // Port 0 for both links lets the system choose. The ports are known only from the ports file,
    // which the loop waits for for up to 2000 times 10 ms. Of the two ports, only the game port is
    // kept.
    void Start(const std::string& script) {
        {
            std::ofstream ini(m_dir / "IPData.ini");
            ini << sampledata::SampleIpDataText();
            std::ofstream accounts(m_dir / "accounts.txt");
            accounts << "tester secret\n";
        }
        m_server = std::make_unique<testenv::ChildProcess>(
            BM_TESTSERVER_PATH,
            std::vector<std::string>{"--ini", m_dir / "IPData.ini", "--accounts", m_dir / "accounts.txt",
                                     "--login-port", "0", "--game-port", "0", "--record", m_dir / "record.txt",
                                     "--ports-file", m_dir / "ports.txt", "--max-seconds", "60", "--script", script},
            m_dir.path(), std::map<std::string, std::string>{});
        ASSERT_TRUE(m_server->started());
        for (int i = 0; i < 2000 && !testenv::FileExists(m_dir / "ports.txt"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::istringstream ports(testenv::ReadFile(m_dir / "ports.txt"));
        std::string word;
        int loginPort = 0;
        ports >> word >> loginPort >> m_gamePort;
        ASSERT_EQ(word, "ports");
        ASSERT_GT(m_gamePort, 0);
    }
    // The record so far; the server writes each line before it answers.
    std::string Record() const { return testenv::ReadFile(m_dir / "record.txt"); }
    // The line must be followed by a line end, so a longer line that merely starts with it does
    // not count.
    bool Has(const std::string& line) const { return Record().find(line + "\n") != std::string::npos; }
    // The script's connection count is what ends the server. The wait is capped at 20 seconds, and
    // an overrun fails the test.
    std::string Finish() {
        testenv::ProcessResult r = m_server->Wait(20000);
        EXPECT_FALSE(r.timedOut);
        return Record();
    }

    testenv::TempDir m_dir;
    std::unique_ptr<testenv::ChildProcess> m_server;
    int m_gamePort = 0;
};

bool IsCode(const InGame& m, uint32_t code) { return m.code == code; }

TEST_F(TestServerWorldProcess, PlaysTheWorldThroughAMoveAChatTheWalkersVisitAndTheGate) {
    // The world's clock a hundred times faster, so that the walker's visit takes a moment.
    Start("connections=2;world-tick-ms=1;day-length=0");
    {
        StandIn game(m_gamePort);
        ASSERT_TRUE(game.connected());
        ASSERT_TRUE(game.Login());
        game.Send(Code(33));
        Bytes list = game.Frame();
        ASSERT_EQ(list.size(), 256u);
        // The character list is 256 bytes; the seeded character's map number sits at byte 62 of
        // its slot, four bytes after the code.
        EXPECT_EQ(list[4 + 62], First.number);  // the seeded character is on the first map
        game.Enter();

        game.Send(Code(44));
        std::vector<InGame> world = game.Block();
        ASSERT_FALSE(world.empty());
        // The world's answer to 44 starts with a 225. Among its messages the test counts two 213s
        // and three 214s.
        EXPECT_EQ(world[0].code, 225u);
        int npcs = 0, monsters = 0;
        for (const InGame& m : world) {
            npcs += m.code == 213;
            monsters += m.code == 214;
        }
        EXPECT_EQ(npcs, 2);
        EXPECT_EQ(monsters, 3);

        // A move and a chat line in one frame: both are read and answered.
        const uint16_t tx = static_cast<uint16_t>(First.start.x + 4), ty = static_cast<uint16_t>(First.start.y);
        game.Send(Move(tx, ty) + Chat("hello world"));
        InGame answer;
        ASSERT_TRUE(game.Await([&](const InGame& m) { return m.code == 221 && worldtest::MovesOf(m)[0].id == kOwnId; },
                               &answer));
        worldtest::MoveEntry own = worldtest::MovesOf(answer)[0];
        EXPECT_EQ(own.x, tx);
        EXPECT_EQ(own.y, ty);
        // The own move is answered with its target and a duration of 5.
        EXPECT_EQ(own.duration, 5);
        ASSERT_TRUE(game.Await([](const InGame& m) { return m.code == 220 && worldtest::ChatOf(m).id == kOwnId; }, &answer));
        EXPECT_EQ(worldtest::ChatOf(answer).text, "hello world");
        EXPECT_EQ(worldtest::ChatOf(answer).kind, 0);

        // The walker comes, walks, talks and goes.
        const uint16_t walker = 4001;
        // Each code keeps the actor id in a different place, so the matcher picks the reader by
        // code; for 215 the id is the word at payload offset 4.
        auto walkers = [&](uint32_t code) {
            return [code](const InGame& m) {
                if (m.code != code) return false;
                if (code == 212) return worldtest::AppearOf(m).id == walker;
                if (code == 221) return worldtest::MovesOf(m)[0].id == walker;
                if (code == 220) return worldtest::ChatOf(m).id == walker;
                return worldtest::U16(m.payload, 4) == walker;
            };
        };
        // Await skips what comes before a match, so the walker's appearance, move, chat and
        // leaving must arrive in that order.
        for (uint32_t code : {212u, 221u, 220u, 215u}) EXPECT_TRUE(game.Await(walkers(code))) << code;

        // The gate: the walk's end is on it, and on arrival the map changes.
        game.Send(Move(static_cast<uint16_t>(First.gate.x), static_cast<uint16_t>(First.gate.y)));
        // A 224 whose first four bytes carry the second map's number answers the move onto the
        // gate.
        ASSERT_TRUE(game.Await([](const InGame& m) { return IsCode(m, 224); }, &answer));
        EXPECT_EQ(worldtest::U32(answer.payload, 0), static_cast<uint32_t>(Second.number));
        // The re-entry request 43 gets a single 211. It carries the own id at offset 0, the second
        // map's start x at 4 and the map number at byte 10.
        game.Send(Code(43));
        std::vector<InGame> re = game.Block();
        ASSERT_EQ(re.size(), 1u);
        ASSERT_EQ(re[0].code, 211u);
        EXPECT_EQ(worldtest::U16(re[0].payload, 0), kOwnId);
        EXPECT_EQ(worldtest::U16(re[0].payload, 4), Second.start.x);
        EXPECT_EQ(re[0].payload[10], Second.number);
        game.Send(Code(44));
        ASSERT_TRUE(game.Await([](const InGame& m) { return IsCode(m, 213); }, &answer));
        // Some 213 on the new map appears within 30 tiles of its start.
        EXPECT_LT(std::abs(worldtest::AppearOf(answer).x - Second.start.x), 30);
    }
    {
        // The character stays on the map the gate took it to.
        StandIn game(m_gamePort);
        ASSERT_TRUE(game.Login());
        game.Send(Code(33));
        Bytes list = game.Frame();
        ASSERT_EQ(list.size(), 256u);
        // On a new link the list shows the second map, so the gate's change outlasts the link that
        // made it.
        EXPECT_EQ(list[4 + 62], Second.number);
    }
    std::string record = Finish();
    const std::string move = "game in-game 101 101 move " + std::to_string(First.start.x + 4) + " " +
                             std::to_string(First.start.y);
    for (const std::string& line :
         {std::string("game select 0"), std::string("game world-data 1"), std::string("game world-entry-done"), move,
          "game sent world move 101 5 " + std::to_string(First.start.x + 4) + " " + std::to_string(First.start.y),
          std::string("game in-game 100 101 chat hello\\x20world"), std::string("game sent world chat 0"),
          std::string("game sent world walker appear 4001 212 220"), std::string("game sent world walker leave 4001 215"),
          "game sent world map-change 224 " + std::to_string(Second.number), std::string("game reenter"),
          "game sent world reenter 211 map " + std::to_string(Second.number)}) {
        EXPECT_NE(record.find(line + "\n"), std::string::npos) << line << "\n" << record;
    }
}

// Sends a character-list request and returns what comes first: with nothing else on the way,
// the list itself, which shows that an earlier request went unanswered.
bool NothingBefore(StandIn& game) {
    // The server answers in order. So if the first frame after this request is the 256-byte list
    // with code 30, nothing was sent before it.
    game.Send(Code(33));
    Bytes p = game.Frame();
    return p.size() == 256 && worldtest::U32(p, 0) == 30;
}

TEST_F(TestServerWorldProcess, ScriptsThatSilenceTheEntryOrThePlay) {
    struct Case {
        const char* script;
        bool entryAnswered;
    } cases[] = {{"connections=1;world-answer=0", false}, {"connections=1;world=0", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Start(c.script);
        {
            StandIn game(m_gamePort);
            ASSERT_TRUE(game.Login());
            if (c.entryAnswered) {
                game.Enter();
            } else {
                game.Send(Code(31) + Bytes{0} + Code(42) + Bytes{1});
                EXPECT_TRUE(NothingBefore(game)) << "the entry was answered";
                game.Send(Code(43));
                EXPECT_TRUE(NothingBefore(game)) << "the re-entry was answered";
            }
            // The world request, a move and a chat line go in one frame. None of them may be
            // answered.
            game.Send(Code(44) + Move(static_cast<uint16_t>(First.start.x + 4), static_cast<uint16_t>(First.start.y)) +
                      Chat("anyone?"));
            EXPECT_TRUE(NothingBefore(game)) << "the play was answered";
        }
        Finish();
        // The files are removed so the next Start waits for the new server's ports file rather
        // than reading the old one.
        std::remove((m_dir / "ports.txt").c_str());
        std::remove((m_dir / "record.txt").c_str());
    }
}

TEST_F(TestServerWorldProcess, BadTrafficChosenByTheScriptReachesTheWire) {
    // The bad traffic chosen here is early messages, unknown codes, and too many gates in the
    // enter message.
    Start("connections=1;bad=early,unknown,enter-gates");
    StandIn game(m_gamePort);
    ASSERT_TRUE(game.Login());
    game.Send(Code(31) + Bytes{0} + Code(42) + Bytes{1});
    std::vector<InGame> enter = game.Block();
    ASSERT_EQ(enter.size(), 1u);
    EXPECT_EQ(enter[0].code, 210u);
    // Byte 75 of the enter payload counts the gates; 11 is one past the table of 10.
    EXPECT_EQ(enter[0].payload[75], 11);  // gates past the table of 10
    // Messages that need play, while the client loads, before the other parts.
    for (uint32_t code : {221u, 223u, 244u}) {
        std::vector<InGame> m = game.Block();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].code, code);
    }
    // The two frames after the early ones are read without checks, so the world request comes
    // after them.
    game.Frame();
    game.Frame();
    game.Send(Code(44));
    game.Block();  // the world
    // Codes the client has no meaning for, flagged not known by Split.
    for (uint32_t code : {216u, 347u, 0xFFFFFFFFu}) {
        std::vector<InGame> m = game.Block();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].code, code);
        EXPECT_FALSE(m[0].known);
    }
    // A whole frame holding only the top-level code 52, with nothing after it.
    EXPECT_EQ(game.Frame(), Code(52));  // a top-level code the game link does not have
    EXPECT_TRUE(Has("game sent bad unknown top 52"));
}

TEST_F(TestServerWorldProcess, ItemAndSkillRequestsAreAnsweredAndRecordedWithTheirSlots) {
    Start("connections=1;walker=0;day-length=0");
    {
        StandIn game(m_gamePort);
        ASSERT_TRUE(game.Login());
        game.Enter();
        game.Send(Code(44));
        InGame m;
        // Ground item 2's 280 shows the world has been sent, so the requests come after it.
        ASSERT_TRUE(game.Await([](const InGame& g) { return g.code == 280 && worldtest::GroundOf(g).id == 2; }, &m));
        auto request = [](uint32_t code, std::vector<uint16_t> words) {
            Bytes r = Code(50) + Code(code) + Word(kOwnId);
            for (uint16_t w : words) r = r + Word(w);
            return r;
        };
        // Each answer in turn: a pick-up, a draught, a put-on, a throw, an attribute, a skill, and
        // a refusal.
        const struct {
            Bytes bytes;
            uint32_t answer;
        } steps[] = {
            {request(103, {1}), 281},         {request(109, {0}), 254},          {request(112, {8, 3, 6, 2, 1}), 265},
            {request(112, {8, 1, 0, 0, 2}), 280}, {request(114, {2}), 241},      {request(115, {0}), 244},
            {request(112, {8, 0, 6, 0, 1}), 220},
        };
        // Each step waits for its own answer code before the next is sent, so the steps are taken
        // in order.
        for (const auto& step : steps) {
            game.Send(step.bytes);
            ASSERT_TRUE(game.Await([&](const InGame& g) { return g.code == step.answer; })) << step.answer;
        }
    }
    const std::string record = Finish();
    for (const std::string& line : std::vector<std::string>{
             "game in-game 103 101 pick-up 1", "game sent world pick-up 1 item 1 count 1 slot 7 281 266",
             "game in-game 109 101 0", "game sent world use 0 item 10 count 4 hp 114 254 266",
             "game in-game 112 101 8 3 6 2 1", "game sent world item 8 3 6 2 1 equip 0 265 266",
             "game in-game 112 101 8 1 0 0 2",
             "game sent world item 8 1 0 0 2 drop 10 ground 5 at " + std::to_string(First.start.x * 10) + " " +
                 std::to_string(First.start.y * 10) + " 280 266",
             "game in-game 114 101 2", "game sent world stat-up 2 value 6 cost 1 points 4 241 242",
             "game in-game 115 101 0", "game sent world skill-up 0 skill 2 level 2 cost 2 points 4 244 242",
             "game in-game 112 101 8 0 6 0 1", "game sent world item 8 0 6 0 1 refused kind 2 220"}) {
        EXPECT_NE(record.find(line + "\n"), std::string::npos) << line << "\n" << record;
    }
}

TEST_F(TestServerWorldProcess, TogetherTradesTalksToTheSmithAndRecordsEachStep) {
    // together=1 brings the trading partner and the shops into the world.
    Start("connections=1;walker=0;day-length=0;together=1");
    {
        StandIn game(m_gamePort);
        ASSERT_TRUE(game.Login());
        game.Enter();
        game.Send(Code(44));
        InGame m;
        ASSERT_TRUE(game.Await([](const InGame& g) { return g.code == 251; }, &m));
        // The first 251 carries 1000 in its first four bytes; the record shows it as "money 1000
        // 251".
        EXPECT_EQ(worldtest::U32(m.payload, 0), 1000u);
        auto request = [](uint32_t code, std::vector<uint16_t> words) {
            Bytes r = Code(50) + Code(code);
            for (uint16_t w : words) r = r + Word(w);
            return r;
        };
        // The offer: no money, the Shortsword of slot 3.
        Bytes offer = Code(50) + Code(141) + Code(0) + Word(3);
        for (int i = 1; i < 16; ++i) offer = offer + Word(0);
        offer = offer + Word(1);
        for (int i = 1; i < 16; ++i) offer = offer + Word(0);
        const struct {
            Bytes bytes;
            uint32_t answer;
        } steps[] = {
            {Chat("trade"), 321},       {request(125, {kOwnId, 1}), 323}, {offer, 325},
            {request(142, {}), 324},    {request(105, {kOwnId, 2002}), 290},
            {Code(50) + Code(107) + Word(2002) + Word(1) + Word(12) + Word(4), 251},
        };
        for (const auto& step : steps) {
            game.Send(step.bytes);
            ASSERT_TRUE(game.Await([&](const InGame& g) { return g.code == step.answer; }, &m)) << step.answer;
        }
        // 1000 at the start plus the partner's 100 from the trade is 1100. The purchase costs 20,
        // leaving 1080, as the record's "money 1080" shows.
        EXPECT_EQ(worldtest::U32(m.payload, 0), 1100u - 20u);
    }
    const std::string record = Finish();
    for (const std::string& line : std::vector<std::string>{
             "game sent world together partner 4002 Hazel shop 212 2003 Banker 213 2004 Pedlar 213",
             "game sent world money 1000 251", "game in-game 100 101 chat trade", "game sent world chat 0",
             "game sent world trade invite Hazel 321", "game in-game 125 101 1",
             "game sent world trade start Hazel by answer 323", "game sent world trade offer own 3 1 money 0 partner - money 100 325",
             "game in-game 142 -",
             "game sent world trade end own 0 1 money 0 partner - money 100 324 266 251 totals items 27 money 6000 same",
             "game in-game 105 101 talk 2002", "game sent world shop 2002 buy-list 7 290", "game in-game 107 2002 1 12 4",
             "game sent world shop buy 12 4 cost 20 money 1080 266 251"}) {
        EXPECT_NE(record.find(line + "\n"), std::string::npos) << line << "\n" << record;
    }
}

}  // namespace
