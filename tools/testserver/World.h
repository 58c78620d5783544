// The small world the test server plays after character select: the answers of the world entry
// and of the re-entry after a map change, the two sample maps with their NPCs, monsters and gate,
// a second player character that walks a loop, talks and leaves, the answers to the client's
// moves and chat, and the bad traffic a script asks for.
//
// The world keeps its own clock in milliseconds, handed in by the caller, so that it runs the
// same under a test's fake clock as under the server's.
#pragma once
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tools/testserver/Wire.h"

namespace testserver {

// One top-level message to send, with the words the record gives it.
struct Outgoing {
    Bytes bytes;
    std::string note;
};
using OutList = std::vector<Outgoing>;

// One character slot as the server keeps it (the 84 bytes of the character list).
constexpr size_t kSlotBytes = 84;
using SlotBytes = std::array<uint8_t, kSlotBytes>;
constexpr size_t kSlotMapByte = 62;

// The bad traffic a script can ask for (option bad=, a comma list of these names):
//   short        in play: a block whose last message (a player appearing) is cut short
//   ids          in play: actor ids of 5,600 and above in appear, move, place and leave messages
//   counts       in play: list counts past the data (some that wrap a 32-bit size), a chat kind,
//                a chat length, NPC and monster models, a look byte and a speech line past
//                their tables
//   unknown      in play: in-game codes without a handler (216, 347, 4294967295) and a top-level
//                code the game link does not know (52)
//   early        during the loading, right after the enter message: moves, a placement and a map
//                change, which all need play
//   map          in play: map changes to numbers outside the map table (81, 4294967295)
//   enter-id     the enter message carries the own id 5,600
//   enter-gates  the enter message counts 11 gates
//   reenter-gates  the re-enter message after a map change counts 11 gates
//   skills       in play: each skill-effect message (230), and a heal (231), a melee attack (232)
//                and a ranged attack (284), with values past their tables: skill levels past 15,
//                figures of 500 and more, effect kinds outside the drawn ones, chain kinds with no
//                target, hit counts of 65,535, ids of 5,600 and above
// A world entry that is never answered is the option world-answer=0.
const std::vector<std::string>& BadTrafficNames();

struct WorldOptions {
    bool play = true;        // after the entry: the actors, the walker, the answers to moves and chat
    bool walker = true;      // the second player character that walks its loop
    int dayLength = 1800;    // how long each time of day holds, in 100 ms units; 0: it never turns
    bool walkerSkills = false;  // the walker shows the skills of every effect kind, and missiles
    std::set<std::string> bad;
};

// The map a new character starts on, and whether a number is one of the world's maps.
int FirstMapNumber();
bool IsWorldMap(int number);
// The walk grid cell under a ground point of a world map is walkable (false off the grid).
bool IsWalkable(int map, float x, float y);

// The in-game requests (top-level code 50): the length of the request at p, or 0 when fewer than
// its bytes are left or its request code is not one the client sends; and the record's words
// for a whole request ("in-game 101 101 move 140 136").
size_t InGameRequestLength(const uint8_t* p, size_t left);
bool IsKnownRequestCode(uint32_t code);
std::string DescribeInGameRequest(const uint8_t* p, size_t length);

// The kinds of actor the world places.
enum class ActorKind { Player, Npc, Monster };

// What the world has in it, for the tests: one entry per actor it has placed on the client.
struct WorldActor {
    uint16_t id;
    ActorKind kind;
    std::string name;
    float x, y;      // where it stands, or where its walk ends
    bool present;
    uint16_t hp = 0;  // a monster's hit points (0 once it has died)
};

// The fight's fixed numbers, for the tests: a monster's hit points, what the own character's
// blows and skills take off, and the world milliseconds between the rounds of a fight, from
// the death to the removal and from the removal to the monster's return. Each fourth blow of
// a fight (the second, the sixth ...) misses.
struct FightNumbers {
    static constexpr uint16_t kMonsterHp = 50;
    static constexpr uint16_t kBlowDamage = 20;
    static constexpr uint16_t kSkillDamage = 15;
    static constexpr uint16_t kSkillHits = 2;
    static constexpr int64_t kRoundMs = 1200;
    static constexpr int64_t kFallMs = 2500;
    static constexpr int64_t kReturnMs = 20000;
    static constexpr float kReach = 4.5f;
};

class World {
public:
    // ownId: the own character's server id; character: its slot record (name, class, head, map).
    World(const WorldOptions& options, uint16_t ownId, const SlotBytes& character);

    uint16_t OwnId() const { return m_ownId; }
    int MapNumber() const { return m_map; }
    // Where the own character stands at a moment (the end of its walk once that is over).
    void OwnPosition(int64_t now, float& x, float& y) const;
    const std::vector<WorldActor>& Actors() const { return m_actors; }
    // The walker's id and name.
    static uint16_t WalkerId();
    static const char* WalkerName();

    // {42, part}: part 1 is the own character entering (210), 2 the skill list (244), 3 the
    // equipment (265), 4 the inventory (266); with push the later parts come unasked. Part 0
    // (asked in play while the client has no own id) gets an empty block.
    OutList EntryPart(int part, bool push);
    // {43}: after a map change the own character on the new map (211).
    OutList Reenter();
    // {44}: the client plays; the world of the map appears and its clock starts at now.
    OutList EntryDone(int64_t now);
    // One in-game request of the given length (checked by InGameRequestLength), at now.
    OutList Request(const uint8_t* p, size_t length, int64_t now);
    // What is due by now: walks, speech, the walker's comings and goings, the gate, the time of day.
    OutList Advance(int64_t now);
    // When the next thing is due; INT64_MAX when nothing is.
    int64_t NextDue() const;

private:
    enum class Stage { Entering, Playing, ChangingMap, Reentering };
    struct Walk {
        float fromX = 0, fromY = 0, toX = 0, toY = 0;
        int64_t start = 0, duration = 0;
    };
    struct Mob {
        size_t actor;     // index in m_actors
        float homeX, homeY, awayX, awayY;
        bool walks;
        bool away = false;
        int64_t next = INT64_MAX;
        int64_t removeAt = INT64_MAX;  // dead: when it is taken off the client
        int64_t returnAt = INT64_MAX;  // removed: when it appears again at home
        uint16_t kind = 0;             // its sprite kind
        uint16_t facing = 0;
    };

    OutList WorldPart(int part);
    OutList Presence(int64_t now);
    OutList BadInPlay();
    OutList Chat(const std::string& text);
    OutList Move(uint16_t x, uint16_t y, int64_t now);
    OutList WalkerStep(int64_t now);
    // The fights: the own character's attack (102) and skill (113) requests, the rounds of an
    // attack, a monster's death, removal and return, the walker's show of skills.
    OutList Attack(uint16_t target, int64_t now);
    OutList UseSkill(const uint8_t* p, int64_t now);
    OutList AttackRound(int64_t now);
    OutList MobDue(Mob& mob, int64_t due);
    OutList WalkerSkill(int64_t now);
    OutList BadSkills();
    // Takes damage off a monster; the messages of its death when it dies of it.
    void Damage(Mob& mob, uint32_t damage, int64_t now, std::vector<Bytes>& messages, std::string& note);
    Mob* FindMob(uint16_t id);
    void EndFight(int64_t now);
    // Walks the own character to the reach of a monster; the walk's end time.
    int64_t Approach(const WorldActor& target, int64_t now);
    Bytes EnterWorldMessage(uint16_t id, int gates) const;
    Bytes ReenterWorldMessage(int gates) const;
    Bytes PlayerAppearMessage(uint16_t id, const std::string& name, float x, float y, uint8_t head) const;
    std::string OwnName() const;
    bool Has(const char* bad) const { return m_options.bad.count(bad) != 0; }

    WorldOptions m_options;
    uint16_t m_ownId;
    SlotBytes m_character;
    int m_map;
    int m_pendingMap = -1;
    Stage m_stage = Stage::Entering;
    Walk m_own;
    int64_t m_gateAt = INT64_MAX;
    int m_dayPhase = 1;
    int64_t m_dayAt = INT64_MAX;
    std::vector<WorldActor> m_actors;
    std::vector<Mob> m_mobs;
    size_t m_walker = SIZE_MAX;  // index in m_actors
    int m_walkerStep = 0;
    int64_t m_walkerAt = INT64_MAX;
    uint16_t m_attackTarget = 0;  // the monster the own character fights, 0 none
    int64_t m_attackAt = INT64_MAX;
    int m_blows = 0;              // blows of the current fight
    size_t m_showStep = 0;        // the walker's next skill of its show
    int64_t m_showAt = INT64_MAX;
};

}  // namespace testserver
