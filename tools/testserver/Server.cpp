// The loopback test server's loop: listening, the connections' byte streams, the server side of
// each message of the login and game links, the world each game link plays after character
// select, and the record of what happened.
#include "tools/testserver/Server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <random>

#include "tools/testserver/World.h"

namespace testserver {

namespace {

using Clock = std::chrono::steady_clock;

// Top-level codes of the two links.
constexpr uint32_t kPing = 0;
constexpr uint32_t kPong = 1;
constexpr uint32_t kGreeting = 5;
constexpr uint32_t kChallenge = 6;
constexpr uint32_t kCredentials = 7;
constexpr uint32_t kAccepted = 16;
constexpr uint32_t kCharacterList = 30;
constexpr uint32_t kSelect = 31;
constexpr uint32_t kCreate = 32;
constexpr uint32_t kListRequest = 33;
constexpr uint32_t kDelete = 34;
constexpr uint32_t kCreateResult = 35;
constexpr uint32_t kWorldData = 42;
constexpr uint32_t kReenter = 43;
constexpr uint32_t kWorldDone = 44;
constexpr uint32_t kInGameRequest = 50;

// Each server-list row as ServerList fills it: the name in bytes 0..31, the address text in
// 32..63, the port little-endian in 64..65, the rest zero.
constexpr size_t kServerRowBytes = 72;

// One queued write of a connection; due is the earliest time it may be sent, so split writes leave
// spaced by split-delay-ms, and Write only ever sends the front chunk, which keeps the byte order
// even when a later Emit queues chunks with earlier due times.
struct Chunk {
    Bytes bytes;
    Clock::time_point due;
};

// The order a connection goes through: a greeting is taken only in kAwaitGreeting and credentials
// only in kAwaitCredentials; kLoggedIn is set on any matching account, even when a scripted
// refusal code is sent back.
enum Phase { kAwaitGreeting, kAwaitCredentials, kLoggedIn };

// The state of one accepted socket, owned by m_connections; a server close goes closing, then
// halfClosed once the queue is empty, then dead, and dead connections are erased at the next pass
// of Run.
struct Connection {
    int fd = -1;
    int link = kLoginLink;
    Deframer deframer;
    int step = 0;          // the client's messages so far, pings and pongs not counted
    Phase phase = kAwaitGreeting;
    // Index into both m_config.accounts and m_slots; stays -1 until the credentials match.
    int account = -1;
    // Once set it stays set, and Emit then drops everything for this connection, pings and world
    // events included.
    bool silent = false;
    bool closing = false;  // close once the queued chunks have gone
    bool halfClosed = false;  // our side is shut; waiting for the peer to close its side
    Clock::time_point closeBy;
    // The socket is closed and fd is -1; Read, Write and the close pass skip it until Run erases
    // it.
    bool dead = false;
    std::deque<Chunk> out;
    // Only used on logged-in game links while ping-interval-ms is above 0.
    Clock::time_point nextPing;
    int selected = -1;             // the character slot chosen with code 31
    std::unique_ptr<World> world;  // the world the chosen character plays in
    bool worldSet = false;         // its clock runs (from the first entry's end)
    Clock::time_point worldStart;  // the world clock's zero
    explicit Connection(const std::string& key) : deframer(key) {}
};

// Written only by the handler; Run reads it at the top of each pass, and poll returns EINTR when a
// signal arrives, so the stop is seen without waiting for the timeout.
volatile sig_atomic_t g_stopSignal = 0;
void OnStopSignal(int) { g_stopSignal = 1; }

// The record note for scripted messages: a 6-byte message whose first four bytes give 38 is noted
// "code 38 +2"; anything shorter than four bytes is noted "bytes N".
std::string CodeNote(const Bytes& bytes) {
    if (bytes.size() < 4) return "bytes " + std::to_string(bytes.size());
    std::string note = "code " + std::to_string(GetU32(bytes.data()));
    if (bytes.size() > 4) note += " +" + std::to_string(bytes.size() - 4);
    return note;
}

OutList Scripted(const MessageList& messages) {
    OutList list;
    for (const Bytes& m : messages) list.push_back({m, CodeNote(m)});
    return list;
}

// The text goes in as raw bytes, with no terminating zero.
Bytes CodeWithText(uint32_t code, const std::string& text) {
    Bytes m = CodeMessage(code);
    m.insert(m.end(), text.begin(), text.end());
    return m;
}

// Zero-fills the whole field and copies at most width - 1 bytes, so the field always ends in a
// zero; a 20-character name in a 16-byte field keeps its first 15.
void PutText(uint8_t* field, size_t width, const std::string& text) {
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), std::min(text.size(), width - 1));
}

// Stops at the first zero; a field without one yields all width bytes.
std::string FieldText(const uint8_t* field, size_t width) {
    size_t n = 0;
    while (n < width && field[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(field), n);
}

// Runs on one thread: every socket, world and record step happens inside Run's poll loop, so no
// member needs locking.
class Server {
public:
    // The script is copied so that unset values can be filled in here; a negative badLogin means
    // unset and becomes 10 on the login link and 15 on the game link. The seeding reads
    // m_config.accounts, so the config must hold the account list before construction.
    explicit Server(const ServerConfig& config) : m_config(config), m_script(config.script) {
        std::random_device seed;
        m_random.seed(seed());
        for (int i = 0; i < 2; ++i) {
            if (m_script.link[i].badLogin < 0) m_script.link[i].badLogin = i == kLoginLink ? 10 : 15;
        }
        SeedCharacters();
    }
    // Dead connections already have fd -1, so only live sockets are closed here.
    ~Server() {
        for (auto& c : m_connections) {
            if (c->fd >= 0) close(c->fd);
        }
        for (int fd : m_listen) {
            if (fd >= 0) close(fd);
        }
        if (m_record) std::fclose(m_record);
    }

    int Run();

private:
    // Flushed after each line so the record can be read while the server runs and stays whole if
    // the process is stopped.
    void Record(const std::string& line) {
        if (!m_record) return;
        std::fprintf(m_record, "%s\n", line.c_str());
        std::fflush(m_record);
    }
    void Record(const Connection& c, const std::string& line) { Record(std::string(LinkName(c.link)) + " " + line); }

    bool Listen(int link, int port);
    void SeedCharacters();
    void Accept(int link);
    void Read(Connection& c);
    void Write(Connection& c, Clock::time_point now);
    void Frame(Connection& c, const Bytes& payload);
    // Handles one message at p (available bytes left); returns the bytes used, 0 to drop the rest.
    size_t Message(Connection& c, const uint8_t* p, size_t left);
    void Answer(Connection& c, OutList normal);
    void Emit(Connection& c, const OutList& messages);
    void ServerClose(Connection& c);
    void Drop(Connection& c, const char* why);
    OutList ServerList() const;
    OutList CharacterList(const Connection& c) const;
    OutList Create(Connection& c, const uint8_t* p);
    OutList Delete(Connection& c, uint8_t slot);
    OutList WorldData(Connection& c, uint8_t part);
    WorldOptions Options() const;
    // The world clock of a connection: milliseconds of world time since its start.
    int64_t WorldNow(const Connection& c, Clock::time_point now) const {
        auto real = std::chrono::duration_cast<std::chrono::milliseconds>(now - c.worldStart).count();
        return static_cast<int64_t>(real) * 100 / m_script.worldTickMs;
    }
    // The inverse of WorldNow, rounded up so a wake at this time never falls before the due world
    // time: world 150 ms at tick 1 gives (150 + 99) / 100 = 2 real ms, and WorldNow then reads
    // 200, not less than 150.
    Clock::time_point WorldTime(const Connection& c, int64_t worldMs) const {
        return c.worldStart + std::chrono::milliseconds((worldMs * m_script.worldTickMs + 99) / 100);
    }
    void AdvanceWorld(Connection& c, Clock::time_point now);
    std::string LinkKey(int link) const { return link == kLoginLink ? m_config.texts.loginKey : m_config.texts.gameKey; }
    // A fixed script salt when it is 0 or more, else a new random byte on each call, so each frame
    // gets its own.
    uint8_t Salt() {
        if (m_script.salt >= 0) return static_cast<uint8_t>(m_script.salt);
        return static_cast<uint8_t>(m_random() & 0xFF);
    }

    const ServerConfig& m_config;
    Script m_script;
    std::mt19937 m_random;
    FILE* m_record = nullptr;
    // Both arrays are indexed by link; m_port holds the port actually bound, which differs from
    // the asked one when 0 was given.
    int m_listen[2] = {-1, -1};
    int m_port[2] = {0, 0};
    std::vector<std::unique_ptr<Connection>> m_connections;
    // Three slots per account, in the order of m_config.accounts, kept for the server's lifetime,
    // so characters created or deleted on one connection are seen by later ones.
    std::vector<std::array<SlotBytes, 3>> m_slots;  // per account
    int m_accepted = 0;
    // Counts each drop once (Drop returns early on dead ones); Run ends the script when it reaches
    // connections=.
    int m_closed = 0;
};

// Port 0 lets the system choose; getsockname reads back the real port. On a failure the fd is
// already in m_listen, so the destructor closes it.
bool Server::Listen(int link, int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    m_listen[link] = fd;
    int one = 1;
    // Lets a restarted server bind the same port while old connections linger.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // loopback only, never any other interface
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
    if (listen(fd, 16) != 0) return false;
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
    m_port[link] = ntohs(address.sin_port);
    // Non-blocking, so Accept's loop ends when accept fails with nothing pending.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return true;
}

// Account 0 slot 0 gets the seed name bare and every other seeded slot gets a suffix a * 3 + s +
// 1, so account 1 slot 2 with the default name is "Ashwood6"; slots past seed=N stay zero, and a
// zero byte 60 is what marks an empty slot throughout this file.
void Server::SeedCharacters() {
    m_slots.assign(m_config.accounts.size(), {});
    for (size_t a = 0; a < m_slots.size(); ++a) {
        for (int s = 0; s < 3; ++s) {
            SlotBytes& slot = m_slots[a][static_cast<size_t>(s)];
            slot.fill(0);
            if (s >= m_script.seedCharacters) continue;
            std::string name = m_script.seedName;
            if (a > 0 || s > 0) name += std::to_string(a * 3 + static_cast<size_t>(s) + 1);
            PutText(slot.data(), 16, name);
            for (int i = 0; i < 4; ++i) slot[56 + i] = 5;
            slot[60] = static_cast<uint8_t>(1 + s);  // class
            slot[61] = static_cast<uint8_t>(1 + s);  // level
            slot[kSlotMapByte] = static_cast<uint8_t>(FirstMapNumber());
            slot[63] = 1;                            // head
            slot[65] = 1;                            // body
            slot[80] = 100;                          // money
        }
    }
}

// Takes every pending connection in one wake. The greeting is sent through Answer at step 0, so
// close-at=0, silent-from=0, answer-at=0 and send-at=0 all apply to it.
void Server::Accept(int link) {
    for (;;) {
        int fd = accept(m_listen[link], nullptr, nullptr);
        if (fd < 0) return;
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto c = std::make_unique<Connection>(LinkKey(link));
        c->fd = fd;
        c->link = link;
        c->nextPing = Clock::now() + std::chrono::milliseconds(m_script.pingIntervalMs);
        ++m_accepted;
        // The reference is taken before the move; the Connection itself stays in place when the
        // vector grows, because the vector holds pointers.
        Connection& conn = *c;
        m_connections.push_back(std::move(c));
        Record(conn, "connect");
        const LinkScript& ls = m_script.link[link];
        OutList hello;
        const std::string& own = link == kLoginLink ? m_config.texts.loginGreeting : m_config.texts.gameGreeting;
        std::string greeting = own;
        if (ls.greetingSet) {
            if (ls.greeting == "@login") {
                greeting = m_config.texts.loginGreeting;
            } else if (ls.greeting == "@game") {
                greeting = m_config.texts.gameGreeting;
            } else {
                greeting = ls.greeting;
            }
        }
        // Noted "greeting wrong" whenever the text sent differs from this link's own, including
        // "@login" sent on the game link.
        hello.push_back({CodeWithText(kGreeting, greeting), greeting == own ? "greeting" : "greeting wrong"});
        // With eager=1 the tag goes out in the same answer, and the greeting handler then sends
        // none.
        if (ls.eager) hello.push_back({CodeWithText(kChallenge, ls.tagSet ? ls.tag : m_config.texts.serverTag), "tag"});
        Answer(conn, hello);
    }
}

// Keyed by c.step, which Message raises before handling, so step K is the answer to the client's
// K-th counted message. The order matters: silence first, then close-at (nothing is sent), then
// answer-at replaces the normal answer, send-at appends to it, and close-after marks the close
// only after the answer is queued, so it still goes out.
void Server::Answer(Connection& c, OutList normal) {
    const LinkScript& ls = m_script.link[c.link];
    int k = c.step;
    // Silence begins at the first answer whose step has reached silent-from and lasts for the rest
    // of the connection.
    if (ls.silentFrom >= 0 && k >= ls.silentFrom && !c.silent) {
        c.silent = true;
        Record(c, "silent");
    }
    if (ls.closeAt == k) {
        ServerClose(c);
        return;
    }
    auto answer = ls.answerAt.find(k);
    if (answer != ls.answerAt.end()) normal = Scripted(answer->second);
    auto extra = ls.sendAt.find(k);
    if (extra != ls.sendAt.end()) {
        OutList more = Scripted(extra->second);
        normal.insert(normal.end(), more.begin(), more.end());
    }
    Emit(c, normal);
    if (ls.closeAfter == k) ServerClose(c);
}

// The link byte given to ScrambleFrame is 0xFF on the login link and 0x00 on the game link. Each
// message is recorded as sent once its frame is built, whatever the later split.
void Server::Emit(Connection& c, const OutList& messages) {
    if (c.silent || c.closing || c.dead || messages.empty()) return;
    uint8_t linkByte = c.link == kLoginLink ? 0xFF : 0x00;
    std::string key = LinkKey(c.link);
    // Frames: one per message, or all messages in one.
    std::vector<Bytes> frames;
    if (m_script.framePerMessage) {
        for (const Outgoing& m : messages) frames.push_back(ScrambleFrame(m.bytes, key, Salt(), linkByte));
    } else {
        Bytes all;
        for (const Outgoing& m : messages) all.insert(all.end(), m.bytes.begin(), m.bytes.end());
        // With all messages in one frame, the joined payload is cut to kMaxPayload bytes.
        if (all.size() > kMaxPayload) all.resize(kMaxPayload);
        frames.push_back(ScrambleFrame(all, key, Salt(), linkByte));
    }
    for (const Outgoing& m : messages) Record(c, "sent " + m.note);
    // Writes: one for all frames, one per frame, or chunks of the split sizes.
    std::vector<Bytes> writes;
    const std::vector<int>& split = m_script.link[c.link].split;
    if (!split.empty()) {
        Bytes all;
        for (const Bytes& f : frames) all.insert(all.end(), f.begin(), f.end());
        size_t pos = 0, i = 0;
        while (pos < all.size()) {
            // The size index sticks at the last entry: sizes 3,5 over 20 bytes give writes of 3,
            // 5, 5, 5 and 2.
            size_t n = std::min(static_cast<size_t>(split[std::min(i, split.size() - 1)]), all.size() - pos);
            writes.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(pos),
                                all.begin() + static_cast<std::ptrdiff_t>(pos + n));
            pos += n;
            ++i;
        }
    } else if (m_script.writePerFrame) {
        writes = frames;
    } else {
        Bytes all;
        for (const Bytes& f : frames) all.insert(all.end(), f.begin(), f.end());
        writes.push_back(all);
    }
    // The first write is due at once and each further one splitDelayMs later; split=1 with the
    // default 10 ms delay spreads 20 bytes over 190 ms.
    Clock::time_point due = Clock::now();
    for (size_t i = 0; i < writes.size(); ++i) {
        if (i > 0) due += std::chrono::milliseconds(m_script.splitDelayMs);
        c.out.push_back({writes[i], due});
    }
}

// Only marks the close; Run shuts the socket once the queued chunks are gone, and Emit queues
// nothing more from here on.
void Server::ServerClose(Connection& c) {
    if (c.closing || c.dead) return;
    c.closing = true;
    Record(c, "close server");
}

// A close the server began was already recorded as "close server", so the reason is recorded only
// for the other closes. With reset=1, a zero linger makes close reset the connection instead of
// ending it in order.
void Server::Drop(Connection& c, const char* why) {
    if (c.dead) return;
    if (!c.closing) Record(c, std::string("close ") + why);
    if (m_script.reset && c.closing) {
        linger hard{1, 0};
        setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    close(c.fd);
    c.fd = -1;
    c.dead = true;
    ++m_closed;
}

// Reads until the socket would block; recv returning 0 is the peer's end of stream.
void Server::Read(Connection& c) {
    uint8_t buffer[65536];
    for (;;) {
        ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
        if (n == 0) {
            Drop(c, "peer");
            return;
        }
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;
            if (errno == EINTR) continue;
            // A reset comes from the peer closing its side with our bytes unread (or before its
            // end of stream was read here): its close, not a fault of the link.
            Drop(c, errno == ECONNRESET ? "peer" : "error");
            return;
        }
        // Bytes are still read after our shutdown so that the peer's end of stream is noticed, but
        // they are never parsed.
        if (c.halfClosed) continue;  // what comes after our close is not answered
        c.deframer.Append(buffer, static_cast<size_t>(n));
        Bytes payload;
        while (!c.dead && c.deframer.Next(payload)) Frame(c, payload);
        if (c.dead) return;
    }
}

// A message that cannot be parsed returns 0, and the rest of that frame is dropped; the next frame
// starts fresh.
void Server::Frame(Connection& c, const Bytes& payload) {
    // The client puts whole messages into each frame, so each frame is parsed on its own.
    size_t pos = 0;
    while (pos < payload.size() && !c.dead) {
        size_t used = Message(c, payload.data() + pos, payload.size() - pos);
        if (used == 0) return;
        pos += used;
    }
}

// Every message has a fixed length from its code, and only in-game requests take theirs from their
// own fields. Pings and pongs are handled before the step count rises, so they never shift the
// script's steps.
size_t Server::Message(Connection& c, const uint8_t* p, size_t left) {
    if (left < 4) {
        Record(c, "short " + std::to_string(left) + " bytes");
        return 0;
    }
    uint32_t code = GetU32(p);
    size_t length = 0;
    switch (code) {
        case kPing: case kPong: case kListRequest: case kReenter: case kWorldDone: length = 4; break;
        case kSelect: case kDelete: case kWorldData: length = 5; break;
        // A 19-byte greeting text, compared below, followed by three version bytes that are only
        // recorded.
        case kGreeting: length = 4 + 19 + 3; break;
        case kCredentials: length = 4 + 36 + 36; break;
        // The slot number byte, then a full slot record.
        case kCreate: length = 5 + kSlotBytes; break;
        case kInGameRequest:
            // Its length depends on the request; a code the client never sends has none, and
            // the rest of the frame goes unread.
            if (left >= 8 && !IsKnownRequestCode(GetU32(p + 4))) {
                Record(c, "in-game unknown " + std::to_string(GetU32(p + 4)));
                return 0;
            }
            length = InGameRequestLength(p, left);
            // left + 1 forces the short branch below.
            if (length == 0) length = left + 1;  // reported as short below
            break;
        default:
            Record(c, "unknown " + std::to_string(code));
            return 0;
    }
    if (left < length) {
        Record(c, "short " + std::to_string(code));
        return 0;
    }
    if (code == kPing) {
        Record(c, "ping");
        if (m_script.pong) Emit(c, {{CodeMessage(kPong), "pong"}});
        return length;
    }
    if (code == kPong) {
        Record(c, "pong");
        return length;
    }
    ++c.step;
    // Any message other than greeting or credentials is served only on a logged-in game link. A
    // logged-in login link that sends one has the rest of its frame dropped but stays open; before
    // login the connection is closed.
    bool inGame = c.link == kGameLink && c.phase == kLoggedIn;
    if (code == kGreeting) {
        if (c.phase != kAwaitGreeting) {
            Record(c, "unexpected 5");
            ServerClose(c);
            return 0;
        }
        bool good = std::memcmp(p + 4, m_config.texts.clientGreeting.data(), 19) == 0;
        if (!good) {
            Record(c, "client-greeting bad");
            ServerClose(c);
            return 0;
        }
        Record(c, "client-greeting ok " + std::to_string(p[23]) + "." + std::to_string(p[24]) + "." +
                      std::to_string(p[25]));
        c.phase = kAwaitCredentials;
        const LinkScript& ls = m_script.link[c.link];
        OutList tag;
        if (!ls.eager) tag.push_back({CodeWithText(kChallenge, ls.tagSet ? ls.tag : m_config.texts.serverTag), "tag"});
        Answer(c, tag);
        return length;
    }
    if (code == kCredentials) {
        if (c.phase != kAwaitCredentials) {
            Record(c, "unexpected 7");
            ServerClose(c);
            return 0;
        }
        // Both fields must end inside their 36 bytes; the password itself never reaches the record.
        const uint8_t* id = p + 4;
        const uint8_t* password = p + 40;
        // A field with no zero in its 36 bytes never matches, even if its first bytes equal an
        // account. The loop has no break, so with duplicate lines the last matching account wins.
        bool terminated = std::memchr(id, 0, 36) != nullptr && std::memchr(password, 0, 36) != nullptr;
        std::string idText = FieldText(id, 36);
        std::string passwordText = FieldText(password, 36);
        int account = -1;
        if (terminated) {
            for (size_t i = 0; i < m_config.accounts.size(); ++i) {
                if (m_config.accounts[i].id == idText && m_config.accounts[i].password == passwordText) {
                    account = static_cast<int>(i);
                }
            }
        }
        const LinkScript& ls = m_script.link[c.link];
        std::string who = RecordText(id, 36);
        if (who.empty()) who = "-";
        OutList reply;
        if (account < 0) {
            Record(c, "login " + who + " refused");
            reply.push_back({CodeMessage(static_cast<uint32_t>(ls.badLogin)), "code " + std::to_string(ls.badLogin)});
        } else {
            Record(c, "login " + who + " ok");
            c.account = account;
            c.phase = kLoggedIn;
            // The connection is already logged in, so a scripted refusal still leaves later
            // requests served.
            if (ls.refuse >= 0) {
                reply.push_back({CodeMessage(static_cast<uint32_t>(ls.refuse)), "code " + std::to_string(ls.refuse)});
            } else if (c.link == kLoginLink) {
                reply = ServerList();
            } else {
                reply.push_back({CodeMessage(kAccepted), "accepted"});
                if (m_script.pingAfterLogin) reply.push_back({CodeMessage(kPing), "ping"});
            }
        }
        Answer(c, reply);
        return length;
    }
    if (!inGame) {
        Record(c, "unexpected " + std::to_string(code));
        if (c.phase != kLoggedIn) ServerClose(c);
        return 0;
    }
    switch (code) {
        case kListRequest:
            Record(c, "character-list-request");
            Answer(c, CharacterList(c));
            break;
        case kSelect: {
            Record(c, "select " + std::to_string(p[4]));
            // The world of the chosen character; an empty slot has none.
            c.world.reset();
            c.worldSet = false;
            c.selected = -1;
            auto& slots = m_slots[static_cast<size_t>(c.account)];
            // Slot 0 to 2 and held; the own id is 101 + account * 3 + slot, so account 1 slot 2
            // gets 106. An empty or out-of-range slot leaves no world, and the later world
            // requests get no answer.
            if (p[4] <= 2 && slots[p[4]][60] != 0) {
                c.selected = p[4];
                const uint16_t ownId = static_cast<uint16_t>(101 + c.account * 3 + c.selected);
                c.world = std::make_unique<World>(Options(), ownId, slots[p[4]]);
            }
            // Select has no answer of its own, but step scripts at this step still apply.
            Answer(c, {});
            break;
        }
        case kCreate:
            Answer(c, Create(c, p));
            break;
        case kDelete:
            Record(c, "delete " + std::to_string(p[4]));
            Answer(c, Delete(c, p[4]));
            break;
        case kWorldData:
            Record(c, "world-data " + std::to_string(p[4]) + (c.world ? "" : " no character"));
            Answer(c, WorldData(c, p[4]));
            break;
        case kReenter: {
            Record(c, std::string("reenter") + (c.world ? "" : " no character"));
            OutList reply;
            if (m_script.worldAnswer && c.world) {
                reply = c.world->Reenter();
                // The character stays where the map change took it, for the next login too.
                m_slots[static_cast<size_t>(c.account)][static_cast<size_t>(c.selected)][kSlotMapByte] =
                    static_cast<uint8_t>(c.world->MapNumber());
            }
            Answer(c, reply);
            break;
        }
        case kWorldDone: {
            Record(c, "world-entry-done");
            OutList reply;
            // A server that never answers the entry never plays either.
            if (c.world && m_script.worldAnswer) {
                // The clock starts only at the first entry's end; a later entry after a map change
                // keeps the same zero.
                if (!c.worldSet) {
                    c.worldStart = Clock::now();
                    c.worldSet = true;
                }
                reply = c.world->EntryDone(WorldNow(c, Clock::now()));
            }
            Answer(c, reply);
            break;
        }
        case kInGameRequest: {
            Record(c, DescribeInGameRequest(p, length));
            OutList reply;
            // Requests made before the world clock runs get no answer.
            if (c.world && c.worldSet) reply = c.world->Request(p, length, WorldNow(c, Clock::now()));
            Answer(c, reply);
            break;
        }
        default:
            break;
    }
    return length;
}

// The count byte is the signed count, so -1 goes out as 0xFF; rows default to the count, and a
// negative count then sends none. The game port 47611 goes in as 0xFB then 0xB9.
OutList Server::ServerList() const {
    int n = m_script.servers;
    Bytes m = CodeMessage(kAccepted);
    m.push_back(static_cast<uint8_t>(static_cast<int8_t>(n)));
    const int rows = m_script.serverRows >= 0 ? m_script.serverRows : n;
    for (int i = 0; i < rows; ++i) {
        uint8_t row[kServerRowBytes] = {};
        std::string name = static_cast<size_t>(i) < m_script.serverNames.size() ? m_script.serverNames[static_cast<size_t>(i)]
                                                                                 : "Test Server " + std::to_string(i + 1);
        PutText(row, 32, name);
        PutText(row + 32, 32, m_script.serverIp);
        uint16_t port = static_cast<uint16_t>(m_script.serverPort >= 0 ? m_script.serverPort : m_port[kGameLink]);
        row[64] = static_cast<uint8_t>(port);
        row[65] = static_cast<uint8_t>(port >> 8);
        m.insert(m.end(), row, row + kServerRowBytes);
    }
    std::string note = "server-list " + std::to_string(n);
    // "rows" is noted only when it differs from the count, except for a negative count with 0
    // rows, which is the default for that case.
    if (rows != n && !(rows == 0 && n < 0)) note += " rows " + std::to_string(rows);
    return {{m, note}};
}

// listAnswer 0 sends nothing, a positive value sends that bare code, and a negative one sends the
// three slots back to back; the note shows "-" for each empty slot.
OutList Server::CharacterList(const Connection& c) const {
    if (m_script.listAnswer == 0) return {};
    if (m_script.listAnswer > 0) {
        return {{CodeMessage(static_cast<uint32_t>(m_script.listAnswer)), "code " + std::to_string(m_script.listAnswer)}};
    }
    Bytes m = CodeMessage(kCharacterList);
    for (const SlotBytes& slot : m_slots[static_cast<size_t>(c.account)]) m.insert(m.end(), slot.begin(), slot.end());
    std::string note = "character-list";
    for (const SlotBytes& slot : m_slots[static_cast<size_t>(c.account)]) {
        std::string name = RecordText(slot.data(), 16);
        note += " " + (slot[60] == 0 ? std::string("-") : name);
    }
    return {{m, note}};
}

// -1000 means no create-result was scripted. When judged: slot above 2 or already held gives 1; an
// empty name, or any byte at or below space, gives 3 (bytes from 0x80 pass); a name held in any
// slot of any account gives 2.
OutList Server::Create(Connection& c, const uint8_t* p) {
    uint8_t slot = p[4];
    const uint8_t* record = p + 5;
    std::string name = FieldText(record, 16);
    std::string shown = RecordText(record, 16);
    Record(c, "create " + std::to_string(slot) + " " + (shown.empty() ? "-" : shown) + " " +
                  std::to_string(record[60]) + " " + std::to_string(record[56]) + " " + std::to_string(record[57]) +
                  " " + std::to_string(record[58]) + " " + std::to_string(record[59]) + " " +
                  std::to_string(record[63]) + " " + std::to_string(record[64]) + " " + std::to_string(record[65]) +
                  " " + std::to_string(record[66]));
    auto& slots = m_slots[static_cast<size_t>(c.account)];
    int result = 0;
    if (m_script.createResult != -1000) {
        result = m_script.createResult;
    } else if (slot > 2 || slots[slot][60] != 0) {
        result = 1;
    } else {
        bool fit = !name.empty();
        for (char ch : name) {
            if (static_cast<unsigned char>(ch) < 0x21) fit = false;
        }
        if (!fit) result = 3;
        for (const auto& account : m_slots) {
            for (const SlotBytes& other : account) {
                if (result == 0 && other[60] != 0 && FieldText(other.data(), 16) == name) result = 2;
            }
        }
    }
    // A scripted 0 stores the record too, even into a held slot; a slot above 2 is never stored.
    if (result == 0 && slot <= 2) {
        std::memcpy(slots[slot].data(), record, kSlotBytes);
        if (slots[slot][61] == 0) slots[slot][61] = 1;
        // Class and level are forced to at least 1, so a stored character always reads as held.
        if (slots[slot][60] == 0) slots[slot][60] = 1;  // a stored character is never an empty slot
        // A new character starts on the world's first map (the creation screen sends no map).
        if (!IsWorldMap(slots[slot][kSlotMapByte])) slots[slot][kSlotMapByte] = static_cast<uint8_t>(FirstMapNumber());
    }
    Bytes m = CodeMessage(kCreateResult);
    m.push_back(static_cast<uint8_t>(static_cast<int8_t>(result)));
    return {{m, "create-result " + std::to_string(result)}};
}

// deleteAnswer below 0 means judged: 38 for a held slot, 39 otherwise; 0 means no answer. A 38
// clears slots 0 to 2 whether or not they were held.
OutList Server::Delete(Connection& c, uint8_t slot) {
    auto& slots = m_slots[static_cast<size_t>(c.account)];
    bool held = slot <= 2 && slots[slot][60] != 0;
    int answer = m_script.deleteAnswer;
    if (answer < 0) answer = held ? 38 : 39;
    if (answer == 0) return {};
    if (answer == 38 && slot <= 2) slots[slot].fill(0);
    return {{CodeMessage(static_cast<uint32_t>(answer)), "delete-result " + std::to_string(answer)}};
}

OutList Server::WorldData(Connection& c, uint8_t part) {
    if (!m_script.worldAnswer || !c.world) return {};
    return c.world->EntryPart(part, m_script.worldPush);
}

WorldOptions Server::Options() const {
    WorldOptions o;
    o.play = m_script.worldPlay;
    o.walker = m_script.walker;
    o.walkerSkills = m_script.walkerSkills;
    o.fullInventory = m_script.fullInventory;
    o.together = m_script.together;
    o.trade = m_script.trade;
    o.dayLength = m_script.dayLength;
    o.mobReturnMs = m_script.mobReturnMs;
    o.bad = m_script.bad;
    return o;
}

// Worlds of closing connections stop advancing, since Emit would drop their events anyway.
void Server::AdvanceWorld(Connection& c, Clock::time_point now) {
    if (!c.world || !c.worldSet || c.dead || c.closing) return;
    OutList due = c.world->Advance(WorldNow(c, now));
    if (!due.empty()) Emit(c, due);
}

// Sends due chunks in order until one is not yet due or the socket is full.
void Server::Write(Connection& c, Clock::time_point now) {
    while (!c.out.empty() && c.out.front().due <= now) {
        Chunk& chunk = c.out.front();
        ssize_t n = send(c.fd, chunk.bytes.data(), chunk.bytes.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
            // Clearing closing lets Drop record this close's own reason instead of taking it for a
            // server close.
            c.closing = false;
            // A client that shuts its side and closes while our moves are still on their way
            // resets the link: its end of stream is queued before the reset, so what it sent
            // is read first and a close it began is recorded as its own.
            if (errno == EPIPE || errno == ECONNRESET) {
                c.out.clear();
                // Reading first lets a peer's end of stream be recorded as "close peer"; only when
                // nothing closed the connection is it dropped as an error.
                Read(c);
                if (c.dead) return;
            }
            Drop(c, "error");
            return;
        }
        // What did not go keeps its place at the front, so the stream never loses a byte.
        chunk.bytes.erase(chunk.bytes.begin(), chunk.bytes.begin() + n);
        if (!chunk.bytes.empty()) return;
        c.out.pop_front();
    }
}

// The record is appended to, never truncated. The ports line goes to standard output only after
// both sockets listen.
int Server::Run() {
    if (!m_config.recordPath.empty()) {
        m_record = std::fopen(m_config.recordPath.c_str(), "a");
        if (!m_record) {
            std::fprintf(stderr, "bm_testserver: cannot open the record %s\n", m_config.recordPath.c_str());
            return 1;
        }
    }
    if (!Listen(kLoginLink, m_config.loginPort) || !Listen(kGameLink, m_config.gamePort)) {
        std::fprintf(stderr, "bm_testserver: cannot listen on 127.0.0.1 ports %d and %d: %s\n", m_config.loginPort,
                     m_config.gamePort, std::strerror(errno));
        return 1;
    }
    std::printf("ports %d %d\n", m_port[kLoginLink], m_port[kGameLink]);
    std::fflush(stdout);
    if (!m_config.portsFile.empty()) {
        // Written to a ".tmp" file and renamed, so a reader of the ports file never sees a
        // half-written line; a failed open skips the file silently.
        std::string temp = m_config.portsFile + ".tmp";
        FILE* f = std::fopen(temp.c_str(), "w");
        if (f) {
            std::fprintf(f, "ports %d %d\n", m_port[kLoginLink], m_port[kGameLink]);
            std::fclose(f);
            std::rename(temp.c_str(), m_config.portsFile.c_str());
        }
    }
    Record("listen " + std::to_string(m_port[kLoginLink]) + " " + std::to_string(m_port[kGameLink]));

    // Computed even when --max-seconds is 0, but only used when it is above 0.
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(m_config.maxSeconds);
    for (;;) {
        Clock::time_point now = Clock::now();
        if (g_stopSignal) {
            Record("end signal");
            return 0;
        }
        if (m_config.maxSeconds > 0 && now >= deadline) {
            Record("end time");
            return 3;
        }
        // Server pings on logged-in game links.
        if (m_script.pingIntervalMs > 0) {
            for (auto& c : m_connections) {
                if (!c->dead && c->link == kGameLink && c->phase == kLoggedIn && now >= c->nextPing) {
                    Emit(*c, {{CodeMessage(kPing), "ping"}});
                    c->nextPing = now + std::chrono::milliseconds(m_script.pingIntervalMs);
                }
            }
        }
        // What the worlds have due by now.
        for (auto& c : m_connections) AdvanceWorld(*c, now);
        // Closes that have nothing left to send: shut our side and let the peer close its own,
        // so that nothing it still sends turns the close into a reset.
        for (auto& c : m_connections) {
            // A close waits for the queue to empty. With reset=1 it is dropped at once; otherwise
            // the write side is shut, and the peer has 2 s to close its own side (Read then drops
            // it as "peer") before it is dropped as "server".
            if (c->dead || !c->closing || !c->out.empty()) continue;
            if (m_script.reset || (c->halfClosed && now >= c->closeBy)) {
                Drop(*c, "server");
            } else if (!c->halfClosed) {
                shutdown(c->fd, SHUT_WR);
                c->halfClosed = true;
                c->closeBy = now + std::chrono::seconds(2);
            }
        }
        // After this erase, connection i sits at fds[i + 2], behind the two listeners.
        m_connections.erase(std::remove_if(m_connections.begin(), m_connections.end(),
                                           [](const std::unique_ptr<Connection>& c) { return c->dead; }),
                            m_connections.end());
        // Ends once N drops have happened and no connection is left open.
        if (m_script.connections > 0 && m_closed >= m_script.connections && m_connections.empty()) {
            Record("end script");
            return 0;
        }

        std::vector<pollfd> fds;
        fds.push_back({m_listen[kLoginLink], POLLIN, 0});
        fds.push_back({m_listen[kGameLink], POLLIN, 0});
        // poll never sleeps longer than 500 ms, nor past the deadline, a due chunk, a half-close
        // limit, a world event or a ping.
        Clock::time_point wake = now + std::chrono::milliseconds(500);
        if (m_config.maxSeconds > 0) wake = std::min(wake, deadline);
        for (auto& c : m_connections) {
            short events = POLLIN;
            if (!c->out.empty()) {
                // POLLOUT is asked only when the front chunk is due; a later chunk sets the wake
                // time instead.
                if (c->out.front().due <= now) {
                    events |= POLLOUT;
                } else {
                    wake = std::min(wake, c->out.front().due);
                }
            }
            if (c->halfClosed) wake = std::min(wake, c->closeBy);
            if (c->world && c->worldSet) {
                int64_t due = c->world->NextDue();
                if (due != INT64_MAX) wake = std::min(wake, WorldTime(*c, due));
            }
            if (m_script.pingIntervalMs > 0 && c->link == kGameLink && c->phase == kLoggedIn) {
                wake = std::min(wake, c->nextPing);
            }
            fds.push_back({c->fd, events, 0});
        }
        int timeout = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count());
        if (timeout < 0) timeout = 0;
        int ready = poll(fds.data(), fds.size(), timeout);
        if (ready < 0) {
            if (errno == EINTR) continue;
            std::fprintf(stderr, "bm_testserver: poll failed: %s\n", std::strerror(errno));
            return 1;
        }
        now = Clock::now();
        // Accepts run after this loop and append to the vector, so only connections that have an
        // fds entry are visited here.
        size_t count = m_connections.size();  // accepts below add to the end
        for (size_t i = 0; i < count; ++i) {
            Connection& c = *m_connections[i];
            short revents = fds[i + 2].revents;
            if (c.dead) continue;
            if (revents & POLLOUT) Write(c, now);
            // POLLHUP and POLLERR go to Read too, where recv reports the end or the error and the
            // connection is dropped.
            if (!c.dead && (revents & (POLLIN | POLLHUP | POLLERR))) Read(c);
        }
        if (fds[0].revents & POLLIN) Accept(kLoginLink);
        if (fds[1].revents & POLLIN) Accept(kGameLink);
    }
}

}  // namespace

// The handlers are set without SA_RESTART, so a signal makes poll return EINTR and Run sees the
// stop flag on its next pass. SIGPIPE is ignored, so a send to a closed peer returns EPIPE instead
// of ending the process.
int RunServer(const ServerConfig& config) {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
    Server server(config);
    return server.Run();
}

}  // namespace testserver
