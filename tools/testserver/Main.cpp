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
//   server-rows=R          rows the list carries, 0..127, whatever its count says (default: the count)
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
//   mob-return-ms=N        a monster removed after its death comes back after N ms (default 20000; 0 never)
//   inventory=full         the inventory starts full (Oat-Cakes up to its capacity); inventory=start the
//                          usual start
//   together=1             playing with others and with merchants (below); the own character has
//                          money (251 when play starts)
//   trade=S                how the trading partner trades: money (default: it offers 100 for what it is
//                          offered), item (its first item), cancel-invite, cancel-offer, cancel-confirm
//                          (it cancels at that step)
//   bad=a,b                scripted bad traffic: short, ids, counts, unknown, early, map, enter-id,
//                          enter-gates, reenter-gates, skills, items, together, past-tables,
//                          taken-values (World.h says what each sends);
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
// With together=1: the partner Hazel (4002) stands 4 west and 2 south of the start point, its
// personal shop open (status 0x80); the Banker (2003) and the Pedlar (2004) stand beside the
// Elder (2001) and the Smith (2002). How the player gets each thing, and the record's words:
//   saying "party", "battle", "friend", "guild" in chat: the partner's invitation ("world party
//   invite Hazel 311", 315, 331, 336); accepting (121, 129, 127, 123 with 1): "world party join 4002
//   by answer 310 313", "world battle join ...", "world friend add 4002 online by answer 332",
//   "world guild join 4002 members 2 by answer 335"; refusing: "world party decline 220"; inviting
//   the partner (120, 128, 126, 122): the same with "by invite". 130, 131: "world party option 1 on
//   310"; 132 0 or 1: "world party leave 0 310 220", "world party remove 1 310 220"; 160: "world
//   friend list 1 332"; 161 with the keys 4002 1: "world friend remove 4002 1 332"; 167 0 or 1:
//   "world guild leave 0 members 0 335 220", "world guild remove 1 members 1 335 220".
//   A trade: saying "trade" (the partner asks: "world trade invite Hazel 321", answered by 125) or
//   asking the partner (124 4002): "world trade start Hazel by answer|by invite 323"; the offer
//   (141): "world trade offer own <slot amount>... money M partner <item count>|- money P 325";
//   the confirmation (142): "world trade end own <item amount>... money M partner ... money P 324
//   266 251 totals items N money M same"; a cancel (140, or the partner's at a step): "world trade
//   cancel own|partner offer|partner confirm 324 [220] totals ... same"; the partner's refusal of
//   124: "world trade refused Hazel 322". Totals that changed: "... totals FAILED item I a to b".
//   Talking (105) to the Smith: "world shop 2002 buy-list 7 290", buying (107): "world shop buy
//   <item amount>... cost C money M 266 251"; to the Pedlar: "world shop 2004 sell-list N 291",
//   selling (108, keyed by inventory slot): "world shop sell <slot amount>... gain G money M 266 251
//   291"; to the Banker: "world bank open 2003 270", then 151: "world bank list 2 of 20 272", item
//   moves 8 <-> 33 (112): "world bank store <item n> from S to B 266 272", "world bank take <item
//   n> from B to S 266 272", 153: "world bank close 271". Acting on the partner (102) or a right
//   double click on it (172): "world personal-shop 4002 rows 2 292", buying (173): "world
//   personal-shop buy <item amount> cost C money M 266 251 292". Talking to the Elder: "world event
//   2001 text 10 302"; its OK (106 0): "world event 2001 answer 0 question 11 answers 12 13 14
//   303"; answer 0: "world event 2001 answer 0 quest 3 1 text 15 302 346", 1: "... refuse 220",
//   2: the question again. 178: "world quest list quests Q 346". Saying "compose" or "summon": the
//   composition window for the first wearable thing ("world compose open S 340", 341); 133 and
//   134 are checked and reported on, nothing changes: "world compose S rows N <slot amount>...
//   report 342", "world summon ... report 343". 177 512: "world online-shop
//   points 60 345"; 177 R: "world online-shop buy R item I A price P points Q 266 345". Refusals
//   end "refused <reason> 220" as elsewhere.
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
