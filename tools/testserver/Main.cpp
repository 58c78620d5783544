// bm_testserver: the loopback login and game server the tests and the demo talk to.
//
// Command line:
//   --data <folder>        a client folder: reads <folder>/IPData.ini and <folder>/TestAccounts.txt
//   --ini <path>           the ini file with the [Protocol] texts (default IPData.ini, or the --data one)
//   --accounts <path>      the account list: lines "id password", '#' comments
//   --login-port <n>       default 47610; 0 = any free port
//   --game-port <n>        default 47611; 0 = any free port
//   --script <file|text>   script options: a file of lines, or inline "key=value;key=value"; repeatable,
//                          later options win (see Settings.h and the options list below)
//   --record <path>        appends one line per event (connections, logins, requests, answers, closes)
//   --ports-file <path>    writes "ports <login> <game>" there once listening (written whole, by rename)
//   --max-seconds <n>      ends after n seconds whatever happens (default 60; 0 = never)
// Once listening it prints "ports <login> <game>" on standard output. It listens on 127.0.0.1 only.
// Exit: 0 script done or stopped by SIGTERM/SIGINT, 1 set-up failed, 2 bad command line or
// settings, 3 ended by --max-seconds.
//
// Script options (key=value; <link> is "login" or "game"; a step is the client's n-th message
// on that connection, pings and pongs not counted: 0 the connection itself, 1 the client
// greeting, 2 the credentials, 3 and on the later requests):
//   <link>-refuse=C        answer good credentials with the bare code C (10, 11, 15, 17..26, 2, 39, 1001..1999 ...)
//   <link>-bad-login=C     answer wrong credentials with C (default login 10, game 15)
//   <link>-greeting=T      send T as the greeting ("@login" / "@game": that link's greeting)
//   <link>-tag=T           send T as the tag
//   <link>-eager=1         send the tag together with the greeting, without waiting
//   <link>-silent-from=K   send nothing from step K on (0: never greet)
//   <link>-close-at=K      close in place of answering step K (0: right after accepting)
//   <link>-close-after=K   close after answering step K
//   <link>-answer-at=K:M   replace the answer of step K by the messages M (empty: no answer)
//   <link>-send-at=K:M     send the messages M after the answer of step K
//   <link>-split=S         as split=, for one link only
//   M is a comma list of messages: a decimal code (a bare 4-byte message) or hex:<bytes>.
//   servers=N              count of the game-server list, -128..127 (default 2); rows past 20 are sent too
//   server-names=A,B       row names (default "Test Server 1", ...); server-ip=, server-port= (default
//                          127.0.0.1 and the game port)
//   seed=N, seed-name=T    characters each account starts with (default 1, "Ashwood")
//   create-result=R        answer every create with R (-128..127); default judged: 0, 1 bad or taken slot,
//                          2 name in use, 3 empty name or one with blanks or control bytes
//   delete-answer=38|39|none  default 38 for a held slot (and it is cleared), else 39
//   list-answer=none|list|C   answer to the character-list request (default the list, code 30)
//   world-answer=0         do not answer world-entry requests (the entry never completes); world-push=0:
//                          answer only the part asked (default: a part brings the later parts unasked)
//   world=0                after the entry play nothing (no actors, no answers to moves and chat)
//   walker=0               no second player character walking its loop
//   walker-skills=1        the walker, while it is there, uses a skill every 2.5 s: each effect kind the
//                          client draws in turn, at the monster nearest to it and at the own character by
//                          turns, with missiles and heals between them
//   world-tick-ms=N        the world clock's 100 ms last N ms of real time (default 100; 1 runs it 100
//                          times faster); day-length=N: 100 ms units each time of day holds (default 1800;
//                          0: always day)
//   inventory=full         the inventory starts full (Oat-Cakes up to its capacity); inventory=start the
//                          usual start
//   bad=a,b                scripted bad traffic: short, ids, counts, unknown, early, map, enter-id,
//                          enter-gates, reenter-gates, skills, items (World.h says what each sends);
//                          bad=none clears
//   pong=0                 do not answer the client's pings
//   ping-after-login=1     game link: a ping right after the acceptance; ping-interval-ms=N: every N ms
//   split=1 | split=a,b,c  cut each answer's bytes into writes of these sizes (1: byte by byte; the
//                          last size repeats); split-delay-ms=N pause between writes (default 10)
//   frames=each|one        each message in its own frame (default) or all of an answer in one frame
//   writes=one|each        all frames of an answer in one write (default) or one write per frame
//   salt=N                 fixed salt 0..255 (default random per frame)
//   connections=N          end once N connections have come and gone
//   reset=1                the server's closes reset the connection
// In values "\;" "\," "\\" "\n" "\t" and "\xHH" are escapes; lines starting with '#' are comments.
//
// The world (once the client has sent {44}): the character is on the map of its slot (new and seeded
// characters on the first sample map) at the map's start point; NPCs stand and monsters walk round
// it; a second player character appears, walks a loop, talks and leaves, again and again. A move
// request is answered with the own character's walk (221) to the point the walk grid lets it reach;
// a walk that ends within 3 units of the map's gate takes the character, on arrival, to the other
// sample map (224, then 211 to the client's {43}). Chat is echoed: "text" as speech (kind 0),
// "/name text" as a sent whisper (kind 2) with the partner's answer (kind 1) when the name is the
// walker's, else a grey line (kind 9); "~N text" in chat kind N (0 to 255).
// Fights: an act request (102) on a living monster walks the own character to 4.5 units of it and
// starts a fight: a blow (232) every 1.2 s, 20 damage each, every fourth blow a miss, each answered
// by the monster's blow of 2. A monster has 50 hit points; at 0 it dies (240, and 234 ends the
// own target lock), 2.5 s later it is removed (215), 20 s later it comes back (214). A skill request
// (113) shows its skill number's effect kind (a kind the client does not draw: the strike, 5) from
// the own character: at a monster (target kind 3, 2 hits of 15), at the monsters within 8 units of a
// ground point (8), or on a player (4, 6, 0) for nothing. A move request ends a fight.
// Record lines for play: "in-game <code> <sender> ..." ("move x y", "chat text", "act id", "skill
// kind level skill target x y", ...; other requests list their u16 fields) and "sent world ..." for
// each answer and world event ("world attack <own> <monster> hit 20 hp 30 back 2", "... miss",
// "... hp 0 death <monster> 240 234", "world mob remove <id> 215", "world mob return <id> 214",
// "world skill <own> <kind> 230 <targets> <ids> hp ...").
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "tools/sampledata/SampleFolder.h"
#include "tools/testserver/Server.h"

namespace {

bool IsFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ParsePort(const char* text, int& port) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 0 || v > 65535) return false;
    port = static_cast<int>(v);
    return true;
}

int Usage(const char* why) {
    std::fprintf(stderr, "bm_testserver: %s\n", why);
    std::fprintf(stderr,
                 "usage: bm_testserver [--data folder] [--ini path] [--accounts path] [--login-port n]\n"
                 "       [--game-port n] [--script file|options] [--record path] [--ports-file path]\n"
                 "       [--max-seconds n]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    testserver::ServerConfig config;
    config.loginPort = sampledata::kLoopbackPort;
    config.gamePort = sampledata::kLoopbackGamePort;
    std::string data, ini, accounts;
    std::vector<std::string> scripts;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return Usage("the loopback test server");
        if (i + 1 >= argc) return Usage(("missing value after " + arg).c_str());
        const char* value = argv[++i];
        if (arg == "--data") {
            data = value;
        } else if (arg == "--ini") {
            ini = value;
        } else if (arg == "--accounts") {
            accounts = value;
        } else if (arg == "--login-port") {
            if (!ParsePort(value, config.loginPort)) return Usage("bad --login-port");
        } else if (arg == "--game-port") {
            if (!ParsePort(value, config.gamePort)) return Usage("bad --game-port");
        } else if (arg == "--script") {
            scripts.push_back(value);
        } else if (arg == "--record") {
            config.recordPath = value;
        } else if (arg == "--ports-file") {
            config.portsFile = value;
        } else if (arg == "--max-seconds") {
            char* end = nullptr;
            long v = std::strtol(value, &end, 10);
            if (end == value || *end != '\0' || v < 0 || v > 86400) return Usage("bad --max-seconds");
            config.maxSeconds = static_cast<int>(v);
        } else {
            return Usage(("unknown argument " + arg).c_str());
        }
    }
    if (ini.empty()) ini = data.empty() ? "IPData.ini" : data + "/IPData.ini";
    if (accounts.empty() && !data.empty()) accounts = data + "/" + sampledata::kTestAccountsFile;

    std::string error;
    if (!testserver::ReadProtocolTexts(ini, config.texts, error)) {
        std::fprintf(stderr, "bm_testserver: %s\n", error.c_str());
        return 2;
    }
    if (accounts.empty()) {
        std::fprintf(stderr, "bm_testserver: no account list; every login is refused\n");
    } else if (!testserver::ReadAccounts(accounts, config.accounts, error)) {
        std::fprintf(stderr, "bm_testserver: %s\n", error.c_str());
        return 2;
    } else if (!error.empty()) {
        std::fprintf(stderr, "bm_testserver: %s (line skipped)\n", error.c_str());
        error.clear();
    }
    for (const std::string& s : scripts) {
        std::string text = s;
        if (IsFile(s)) {
            FILE* f = std::fopen(s.c_str(), "rb");
            if (!f) return Usage(("cannot read script " + s).c_str());
            text.clear();
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
            std::fclose(f);
        }
        if (!testserver::ApplyScriptText(config.script, text, error)) {
            std::fprintf(stderr, "bm_testserver: script: %s\n", error.c_str());
            return 2;
        }
    }
    return testserver::RunServer(config);
}
