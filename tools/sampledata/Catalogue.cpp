// The English texts of the sample message catalogues: every line the client names, with where it
// is used. Lines used as printf formats carry exactly the conversions their callers pass.
#include "tools/sampledata/Catalogue.h"

namespace sampledata {

namespace {

// "Data\Message.cat". Texts shown in the pre-game message box are kept under 30 bytes where they
// can be, so that they stay one centred line; texts of the in-game error window (209 pixels wide)
// under 33 bytes. No text but the formats below contains a '%'.
const CatalogueTable kMessageLines = {
    {2, "Brightmeadow"},  // window class name and window title; caption of every message box
    {4, "The main window class could not be registered."},  // start-up: box and log, window class refused
    {5, "The main window could not be created."},  // start-up: box and log, window creation failed
    {6, "The text fonts could not be created."},  // start-up: box and log, font creation failed
    {7, "The command line was not accepted. Start the client with an account id and a password, "
        "or with /patchover."},  // start-up: box, the command line was refused
    {8, "The file Patch.ver is missing. Please install the client again."},  // start-up: box, no Patch.ver
    {9, "The main window could not be set up."},  // start-up: log after the window set-up failed
    {10, "The network library could not be started."},  // start-up: box and log, network start-up failed
    {11, "The name or address of this computer could not be found."},  // start-up: box and log, local host lookup failed
    {14, "The graphics could not be started."},  // start-up: log, graphics start-up failed
    {15, "There is not enough memory to start the graphics."},  // start-up: box and log, graphics memory block
    {16, "The 3D graphics interface is not available. Please update the graphics driver."},  // start-up: box and log, no 3D interface
    {17, "The display mode could not be read."},  // start-up: box and log, display mode unreadable
    {18, "No 3D graphics device could be created. Try another screen size or colour depth."},  // start-up: box and log, no device
    {21, "The colour format of the display is not supported. Please use 16-bit or 32-bit colour."},  // start-up: box and log, back-buffer format
    {24, "The client has shut down."},  // error log: the shutdown line
    {25, "The desktop is smaller than the game window. Choose a smaller screen size or play in full screen."},  // graphics start-up: box, desktop too small for the window
    {29, "Chat log of %04d-%02d-%02d %02d:%02d:%02d"},  // chat log file header: year, month, day, hour, minute, second
    {30, "The chat was saved to %s"},  // chat line after /savechat: the file's path
    {31, "The chat log %s could not be written."},  // chat line after /savechat failed: the file's path
    {32, "The walk grid of the map could not be opened."},  // error log: map loading, ".blk" file missing
    {33, "There is not enough memory for the walk grid of the map."},  // error log: map loading, grid memory
    {34, "Loading the map pictures..."},  // loading caption at 20 percent (map loading)
    {35, "Loading the terrain..."},  // loading caption at 25 percent (map loading)
    {36, "The terrain of the map could not be loaded."},  // error log: map loading, ".me2" file not loaded
    {37, "Preparing the terrain..."},  // loading caption at 35 percent (map loading)
    {38, "Finishing the map..."},  // loading caption at 45 percent (map loading)
    {39, "The sprite set file %s could not be opened."},  // error log: sprite set file missing: its full path
    {40, "Brightmeadow Patcher"},  // title of the patcher's window, which start-up waits for
    {41, "The patcher was replaced with its new version."},  // error log: Patch\Patch.new moved into place
    {43, "Delete this character?"},  // character select: the delete question
    {44, "%02d:%02d:%02d Error log started"},  // error log: first line: hour, minute, second
    {45, "%02d:%02d:%02d %s"},  // error log: every further line: hour, minute, second, the text
    {55, "Please enter your account id."},  // login dialog: account box empty
    {56, "Please enter your password."},  // login dialog: password box empty
    {57, "Please wait, then try again."},  // login dialog: login clicked too soon after the dialog appeared
    {58, "Connecting to login server..."},  // login: waiting for the login server
    {59, "Connecting to %s..."},  // server list: waiting for the game server: the server's name
    {60, "Could not connect to server."},  // login and server list: connect failed or the link closed unanswered
    {61, "Loading character list..."},  // character screens: waiting for the character list
    {62, "Deleting character..."},  // character select: waiting for the delete answer
    {63, "Creating character..."},  // character creation: waiting for the creation answer
    {64, "That name cannot be used."},  // character creation: name too short or with forbidden characters
    {65, "Version %d.%d.%d"},  // login screen: version line: the three version bytes of Patch.ver
    {66, "No game server is available."},  // login: the server list is empty or too long
    {67, "Wrong account id or password."},  // login refused, result 1 (the password is cleared)
    {68, "This account is in use."},  // login refused, result 2
    {69, "Wrong password."},  // login refused, result 3 (the password is cleared); also the error window
    {70, "This account is suspended."},  // login refused, result 4; also the error window
    {71, "The server is full."},  // login refused, result 5; also the error window
    {72, "Server under maintenance."},  // login refused, result 6; also the error window
    {73, "The request was refused."},  // login refused, result 7; character creation results 4 and 5
    {74, "Please update your client."},  // login refused, result 8 (client version); also the error window
    {75, "No play time left on account."},  // login refused, result 9; also the error window
    {76, "Login server closed the link."},  // login: the login link closed without an answer
    {77, "The server did not answer."},  // any pre-game wait timed out
    {78, "Connection to server lost."},  // the game link was lost: message box, error window, chat line
    {79, "Could not delete character."},  // character select: the deletion was refused
    {80, "Could not create character."},  // character creation refused, result 1
    {81, "That name is already taken."},  // character creation refused, result 2
    {82, "That name is not allowed."},  // character creation refused, result 3
    {83, "Preparing the world..."},  // world entry loading caption at 0 percent
    {84, "Loading characters..."},  // world entry loading caption at 10 percent
    {85, "Loading the map..."},  // world entry loading caption at 40 percent
    {86, "Setting up water and light..."},  // world entry loading caption at 50 percent
    {87, "Entering the world..."},  // world entry loading caption at 60 percent
    {88, "Please wait a few seconds before quitting."},  // chat line: quit asked too soon after a map change
    {94, "Refused by server (code 20)."},  // error window: game link refusal code 20
    {95, "Refused by server (code 24)."},  // error window: game link refusal code 24
    {96, "Refused by server (code 25)."},  // error window: game link refusal code 25
    {103, "The network library does not offer version 1.1."},  // error log: network start-up, wrong version
    {104, "Network start-up failed: error %d (%s)"},  // error log: network start-up failed: error number, its name
    {105, "This conversation is not available."},  // chat line: an NPC text number out of range
    {144, "Enter a price:"},  // amount dialog: the question when a price is asked
    {150, "This account is not active."},  // login refused, result 10; also the error window
    {301, "You cannot use skills while sitting."},  // chat line: skill used while sitting
    {304, "You are not in a guild."},  // chat line: guild invitation without an own guild
    {306, "A passive skill works by itself."},  // chat line: a passive skill used from the shortcut bar
    {307, "Your invitation was declined."},  // chat line: party, party battle, friend or guild invitation refused
    {308, "Your trade request was declined."},  // chat line: trade invitation refused
    {309, "You are muted and cannot chat."},  // chat line: chat sent while muted
    {315, "Price %u"},  // shop buy and sell lists: the price
    {316, "x%d"},  // shop lists and bank: the count held
    {317, "How many? (1-%d)"},  // amount dialog: the question: the largest amount (fits the dialog at 5 digits)
    {318, "Price %u"},  // personal shop lists: the price
    {320, "Guild level %d  %.1f%%"},  // guild window: level line: guild level, percentage to the next level (a double)
    {321, "Set"},  // online shop: the amount label, drawn as "[%s] %2d"
    {325, "Party invite from %s"},  // party invitation window: the inviter's name
    {326, "Guild invite from %s"},  // guild invitation window: the inviter's name
    {327, "Trade request from %s"},  // trade invitation window: the inviter's name
    {328, "Party battle from %s"},  // party battle invitation window: the inviter's name
    {329, "Friend request from %s"},  // friend invitation window: the inviter's name
    {340, "Character limit reached."},  // character creation refused, result 6
    {361, "The guild bank is open."},  // chat line: guild bank opened
    {370, "You have been playing for an hour. Time for a short break."},  // chat line: one hour of play
    {371, "You have been playing for three hours. Please take a rest."},  // chat line: three hours of play
    {372, "You have been playing for five hours. Please stop for today."},  // chat line: five hours of play
    {373, "All summon places are taken."},  // chat line: own summon cannot be put back, all five present
    // Map names, line 401 + map number: the main panel caption (drawn as "%s X:%d Y:%d"), the gate
    // labels and the quest giver's place.
    {401, "GM Room"},  // map 0
    {402, "Beetle Forest"},  // map 1
    {403, "Wild Lake"},  // map 2
    {404, "Beetle Kingdom"},  // map 3
    {405, "Illusion of Ravine"},  // map 4
    {406, "Machine Paradise"},  // map 5
    {407, "Never Night Technology Castle"},  // map 6
    {408, "Gold Desert"},  // map 7
    {409, "East Illusion of Village"},  // map 8
    {410, "Elf Kingdom"},  // map 9
    {411, "Atone of Town"},  // map 10
    {412, "Huge Stone"},  // map 11
    {413, "Demon Forest"},  // map 12
    {414, "West Illusion of Village"},  // map 13
    {415, "Holy Angel Village"},  // map 14
    {416, "Mystery Spirit Mountain"},  // map 15
    {417, "Black Temple"},  // map 16
    {418, "Worm of Forest"},  // map 17
    {419, "Beetle Alpine"},  // map 18
    {420, "Christmas Village"},  // map 19
    {421, "Sunken Pirate Ship"},  // map 20
    {422, "Daybreak of Forest"},  // map 21
    {423, "Dawn of Village"},  // map 22
    {424, "Haby Toy Ravine"},  // map 23
    {425, "Wildstorm of Ravine"},  // map 24
    {426, "Spirit Homeland"},  // map 25
    {427, "Place of Devil Seal"},  // map 26
    {428, "Abandon Village"},  // map 27
    {429, "Sky Temple"},  // map 28
    {430, "Magic Crystal"},  // map 29
    {431, "Wind Grassland"},  // map 30
    {432, "Sunshine Forest"},  // map 31
    {433, "Thin Fog Forest"},  // map 32
    {434, "Life of Lake"},  // map 33
    {435, "White Sand Beach"},  // map 34
    {436, "Sky Arena 1"},  // map 35
    {437, "Sky Arena 2"},  // map 36
    {438, "Sky Arena 3"},  // map 37
    {439, "Sky Arena 4"},  // map 38
    {440, "Magic Sea 1"},  // map 39
    {441, "Magic Sea 2"},  // map 40
    {442, "Night Worm of Forest"},  // map 41
    {443, "Night Sunshine Forest"},  // map 42
    {444, "Feu Forest"},  // map 43
    {445, "Hein Forest"},  // map 44
    {446, "Kaugaragu Forest"},  // map 45
    {447, "Isyume Grassland"},  // map 46
    {448, "Homerzu Coast"},  // map 47
    {449, "Wikiri Forest"},  // map 48
    {450, "Seperegi Forest"},  // map 49
    {451, "Gastaru Forest"},  // map 50
    {452, "Magic Sea 3"},  // map 51
    {453, "Magic Sea 4"},  // map 52
    {454, "Magic Sea 5"},  // map 53
    {455, "Magic Sea 6"},  // map 54
    {456, "Sky Arena 5"},  // map 55
    {457, "Sky Arena 6"},  // map 56
    {458, "Demon Lake"},  // map 57
    {459, "Forgo City"},  // map 58
    {460, "Dark Lake"},  // map 59
    {461, "Wind Tower"},  // map 60
    {462, "Dawn Sanctuary"},  // map 61
    {463, "Dark Life of Lake"},  // map 62
    {464, "Dark Sunken Pirate Ship"},  // map 63
    {465, "Dream Garden"},  // map 64
    {466, "Night Demon City S"},  // map 65
    {467, "Night Demon City B"},  // map 66
    {468, "Night Demon City E"},  // map 67
    {469, "Night Demon City H"},  // map 68
    {470, "Elf Forest"},  // map 69
    {471, "Spirit Homeland"},  // map 70 (the same name as map 25)
    {472, "Blue Sea"},  // map 71
    {473, "Rampage"},  // map 72
    {474, "Wild Land"},  // map 73
    {475, "Star Lake"},  // map 74
    {476, "Storm Lake"},  // map 75
    {477, "Royal Tourney"},  // map 76
    {478, "Blue Mist"},  // map 77
    {479, "Emerald Light"},  // map 78
    {480, "Blood Red Fog"},  // map 79
    {481, "Rainbow Sanctuary"},  // map 80
    // Class names, line 535 + class: the character select panel and the player information window.
    {535, "-"},  // class 0: no class (empty slot, NPC, monster)
    {536, "Fighter"},  // class 1 (new characters)
    {537, "Scout"},  // class 2 (new characters)
    {538, "Mage"},  // class 3 (new characters)
    {539, "Cleric"},  // class 4 (new characters)
    {540, "Knight"},  // class 5
    {541, "Berserker"},  // class 6
    {542, "Ranger"},  // class 7
    {543, "Sorcerer"},  // class 8
    {544, "Tamer"},  // class 9 (new characters)
    {545, "Paladin"},  // class 10
    {546, "Duelist"},  // class 11
    {547, "Archer"},  // class 12
    {548, "Warlock"},  // class 13
    {549, "Guardian"},  // class 14
    {550, "Warlord"},  // class 15
    {551, "Sniper"},  // class 16
    {552, "Archmage"},  // class 17
    {553, "Bishop"},  // class 18
    {554, "Beastmaster"},  // class 19
    {555, "Templar"},  // class 20
    {556, "Blademaster"},  // class 21
    {557, "Marksman"},  // class 22
    {558, "Elementalist"},  // class 23
    {559, "Sentinel"},  // class 24
    {560, "Champion"},  // class 25
    {561, "Slayer"},  // class 26
    {562, "Pathfinder"},  // class 27
    {563, "Sage"},  // class 28
    {564, "Oracle"},  // class 29
    {565, "Summoner"},  // class 30
    {566, "Crusader"},  // class 31
    {567, "Swordmaster"},  // class 32
    {568, "Stormcaller"},  // class 33
    {569, "Hero"},  // class 34
    {570, "Legend"},  // class 35
    {571, "Mythic"},  // class 36
    {572, "Ascendant"},  // class 37
    {583, "\n"},  // item and summon description: put between the server's text and the table's description
    // Guild rank names, line 783 + rank: the member rows of the guild window ("%s Lv:%d %s").
    {783, "Member"},  // rank 0
    {784, "Veteran"},  // rank 1
    {785, "Officer"},  // rank 2
    {786, "Deputy"},  // rank 3
    {787, "Master"},  // rank 4
    {802, "Your inventory is full."},  // chat line: equipment taken off with no free inventory slot
    // Compared, not shown as such: a monster whose name begins with the first 6 bytes of one of
    // these lines gets the size class 3, 6 or 10 (sprite scale and height).
    {1082, "Greater"},  // monster name prefix of size class 3
    {1083, "Colossal"},  // monster name prefix of size class 6
    {1084, "Titanic"},  // monster name prefix of size class 10
    // Compared in their first 16 bytes with an actor's 16-byte title; 15 characters each, so that
    // the terminator is part of the comparison and a terminated title can match.
    {1112, "Guardian of Day"},  // title that selects badge sprite 178
    {1113, "Keeper of Night"},  // title that selects badge sprite 175
};

// "Data\Message2.cat": server error code 1000 + n shows line n in the pre-game message box.
const CatalogueTable kServerErrorLines = {
    {1, "Server error 1: the request could not be carried out."},
    {2, "Server error 2: the character could not be loaded."},
    {3, "Server error 3: the map could not be entered."},
    {4, "Server error 4: this character is already in the world."},
    {5, "Server error 5: the server is shutting down."},
    {6, "Server error 6: the server is busy. Please try again later."},
    {7, "Server error 7: the character data is damaged."},
    {8, "Server error 8: the session has expired. Please log in again."},
    {9, "Server error 9: the account was logged in elsewhere."},
    {10, "Server error 10: the game server is not ready."},
    {11, "Server error 11: the character was not found."},
    {12, "Server error 12: the request was sent too often."},
    {13, "Server error 13: the message from the client was not understood."},
    {14, "Server error 14: the world is full."},
    {15, "Server error 15: the account has been suspended."},
    {16, "Server error 16: the client version is too old."},
    {17, "Server error 17: the database is not available."},
    {18, "Server error 18: the item data could not be saved."},
    {19, "Server error 19: the connection was closed by an administrator."},
    {20, "Server error 20: an unknown error occurred on the server."},
};

}  // namespace

const CatalogueTable& SampleCatalogueLines() { return kMessageLines; }

const CatalogueTable& SampleServerErrorLines() { return kServerErrorLines; }

std::vector<std::string> CatalogueFileLines(const CatalogueTable& table) {
    int highest = 0;
    for (const auto& entry : table) {
        if (entry.first > highest) highest = entry.first;
    }
    std::vector<std::string> lines(static_cast<size_t>(highest), "-");
    for (const auto& entry : table) {
        if (entry.first >= 1) lines[static_cast<size_t>(entry.first - 1)] = entry.second;
    }
    return lines;
}

}  // namespace sampledata
