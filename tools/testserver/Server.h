// The loopback test server: a login port and a game port on 127.0.0.1, the server side of the
// handshake, the game-server list, the character slots, the world entry and a small world to play
// in (World.h), as its script says.
#pragma once
#include <string>
#include <vector>

#include "tools/testserver/Settings.h"

namespace testserver {

struct ServerConfig {
    ProtocolTexts texts;
    std::vector<Account> accounts;
    Script script;
    int loginPort = 0;         // 0: any free port
    int gamePort = 0;
    std::string recordPath;    // event lines appended here; empty: none
    std::string portsFile;     // "ports <login> <game>" written here once listening; empty: none
    int maxSeconds = 60;       // the server ends after this long whatever happens; 0: never
};

// Runs until the script is done, the time is up or a signal asks it to stop.
// Returns 0 (script done or stopped), 1 (could not listen) or 3 (ended by the time limit).
int RunServer(const ServerConfig& config);

}  // namespace testserver
