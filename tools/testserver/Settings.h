// What the test server is told: the protocol texts of "IPData.ini", the account list, and the
// script of options that makes it refuse, fall silent, close, split or merge on purpose.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/testserver/Wire.h"

namespace testserver {

// The [Protocol] values, each exactly as long as the wire wants it.
struct ProtocolTexts {
    std::string loginKey;        // 5 bytes
    std::string gameKey;         // 16
    std::string loginGreeting;   // 25
    std::string gameGreeting;    // 24
    std::string clientGreeting;  // 19
    std::string serverTag;       // 4
};

// Reads an ini file: section and key names match without regard to case; values are trimmed of
// surrounding blanks. Returns false when the file cannot be read.
bool ReadIniFile(const std::string& path, std::map<std::string, std::map<std::string, std::string>>& sections);
// Reads and checks [Protocol]; on failure error names the first missing or malformed value.
bool ReadProtocolTexts(const std::string& iniPath, ProtocolTexts& texts, std::string& error);

struct Account {
    std::string id;
    std::string password;
};
// Lines "id password"; blank lines and lines starting with '#' are skipped. A malformed line is
// reported in error (with its number) and skipped. False when the file cannot be read.
bool ReadAccounts(const std::string& path, std::vector<Account>& accounts, std::string& error);

// The two links the server listens for.
enum Link { kLoginLink = 0, kGameLink = 1 };
const char* LinkName(int link);

// A scripted list of messages: each a bare code or raw bytes.
using MessageList = std::vector<Bytes>;

// What one link does, scripted per link with the prefix "login-" or "game-".
struct LinkScript {
    long long refuse = -1;                // code sent in place of the acceptance to good credentials
    long long badLogin = -1;             // code sent to wrong credentials (set per link by default)
    bool greetingSet = false;
    std::string greeting;            // replaces the link's greeting
    bool tagSet = false;
    std::string tag;                 // replaces the tag
    bool eager = false;              // send the tag with the greeting, unasked
    int silentFrom = -1;             // from this step on nothing is sent (0: never greet)
    int closeAt = -1;                // close in place of answering this step (0: at once)
    int closeAfter = -1;             // close after answering this step
    std::map<int, MessageList> answerAt;  // replaces the answer of a step (empty: send nothing)
    std::map<int, MessageList> sendAt;    // sent after the answer of a step
    std::vector<int> split;          // chunk sizes for writes, the last repeating; empty: no split
};

struct Script {
    LinkScript link[2];
    int servers = 2;                      // count byte of the server list, -128..127
    int serverRows = -1;                  // rows the list carries; -1: as many as its count says
    std::vector<std::string> serverNames; // names of the rows; "Test Server N" past the end
    std::string serverIp = "127.0.0.1";
    int serverPort = -1;                  // port in the rows; -1: the game port
    int seedCharacters = 1;               // characters each account starts with, 0..3
    std::string seedName = "Ashwood";
    int createResult = -1000;             // fixed answer to every create; -1000: judged
    int deleteAnswer = -1;                // 38, 39, 0 for none; -1: judged
    long long listAnswer = -1;                // code sent in place of the character list; 0 none; -1 list
    bool worldPush = true;                // after a part, send the later parts unasked
    bool worldAnswer = true;              // answer the world-entry requests at all
    bool worldPlay = true;                // world=0: after the entry nothing more is played
    bool walker = true;                   // walker=0: no second player walking its loop
    bool walkerSkills = false;            // walker-skills=1: the walker shows skills and missiles
    bool fullInventory = false;           // inventory=full: the inventory starts full (else inventory=start)
    bool together = false;                // together=1: the trading partner, the merchants, the bank, the quest
    std::string trade = "money";          // trade=money|item|cancel-invite|cancel-offer|cancel-confirm
    int worldTickMs = 100;                // world-tick-ms=N: the world's 100 ms last N ms
    int dayLength = 1800;                 // day-length=N: 100 ms units each time of day holds; 0 never
    int mobReturnMs = 20000;              // mob-return-ms=N: a removed monster comes back after N ms; 0 never
    std::set<std::string> bad;            // bad=a,b: the scripted bad traffic (World.h lists the names)
    bool pong = true;                     // answer the client's pings
    bool pingAfterLogin = false;          // game link: ping right after the acceptance
    int pingIntervalMs = 0;               // game link: ping every so often once logged in
    int splitDelayMs = 10;                // pause between split chunks and separate writes
    bool framePerMessage = true;          // frames=each (true) or one (false)
    bool writePerFrame = false;           // writes=each (true) or one (false)
    int salt = -1;                        // fixed salt 0..255; -1 random per frame
    int connections = 0;                  // end once this many connections have come and gone
    bool reset = false;                   // the server's closes reset the connection
};

// Applies one "key=value" option; false with a reason in error for an unknown key or a bad value.
bool ApplyOption(Script& script, const std::string& option, std::string& error);
// Applies a whole script: the text of a file, or inline options separated by newlines or ';'.
// Lines starting with '#' are comments. In values, "\;" "\\" "\n" "\t" and "\xHH" are escapes.
bool ApplyScriptText(Script& script, const std::string& text, std::string& error);

}  // namespace testserver
