// The test server's world: the entry answers, the actors of the two sample maps, the walker, the
// answers to moves and chat, the gate and the scripted bad traffic, all as in-game messages
// inside top-level message 51.
#include "tools/testserver/World.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>

#include "tools/sampledata/SampleMaps.h"
#include "tools/sampledata/SampleTables.h"
#include "tools/sampledata/SampleWorldSprites.h"
#include "tools/testserver/WorldWire.h"

namespace testserver {

using namespace worldwire;

namespace {

constexpr uint32_t kGameMessages = 51;

// In-game message codes.
constexpr uint32_t kEmpty = 51;
constexpr uint32_t kEnterWorld = 210;
constexpr uint32_t kReenterWorld = 211;
constexpr uint32_t kPlayerAppear = 212;
constexpr uint32_t kNpcAppear = 213;
constexpr uint32_t kMonsterAppear = 214;
constexpr uint32_t kActorsLeave = 215;
constexpr uint32_t kChat = 220;
constexpr uint32_t kMoveList = 221;
constexpr uint32_t kMoveList2 = 222;
constexpr uint32_t kPosition = 223;
constexpr uint32_t kMapChange = 224;
constexpr uint32_t kDayNight = 225;
constexpr uint32_t kSkillEffect = 230;
constexpr uint32_t kEffectBurst = 231;
constexpr uint32_t kActorAttack = 232;
constexpr uint32_t kClearTarget = 234;
constexpr uint32_t kActorEmotion = 238;
constexpr uint32_t kActorDeath = 240;
constexpr uint32_t kRangedAttack = 284;
constexpr uint32_t kSkillList = 244;
constexpr uint32_t kStatusList = 253;
constexpr uint32_t kMonsterChat = 260;
constexpr uint32_t kEquipmentList = 265;
constexpr uint32_t kInventoryList = 266;
constexpr uint32_t kPartyList = 310;
constexpr uint32_t kGuildInfo = 335;
constexpr uint32_t kItemCompositeOpen = 340;
constexpr uint32_t kPartCode[5] = {kEmpty, kEnterWorld, kSkillList, kEquipmentList, kInventoryList};

// Payload sizes after the in-game code.
constexpr size_t kEnterWorldBytes = 196;
constexpr size_t kReenterWorldBytes = 132;
constexpr size_t kPlayerAppearBytes = 76;
constexpr size_t kNpcAppearBytes = 28;
constexpr size_t kMonsterAppearBytes = 48;
constexpr size_t kGateBytes = 12;
constexpr int kMaxGates = 10;

// In-game request codes the world answers.
constexpr uint32_t kRequestChat = 100;
constexpr uint32_t kRequestMove = 101;
constexpr uint32_t kRequestAct = 102;
constexpr uint32_t kRequestSkill = 113;
constexpr uint32_t kRequestPickUp = 103;
constexpr uint32_t kRequestPickUp2 = 104;
constexpr uint32_t kRequestUseItem = 109;
constexpr uint32_t kRequestItemAction = 111;
constexpr uint32_t kRequestMoveItem = 112;
constexpr uint32_t kRequestStatUp = 114;
constexpr uint32_t kRequestSkillUp = 115;

// Chat kinds: speech near by, a whisper received and one sent, a plain grey line.
constexpr int kSpeech = 0;
constexpr int kWhisperIn = 1;
constexpr int kWhisperOut = 2;
constexpr int kPlainLine = 9;
constexpr size_t kNameBytes = 16;

// The world clock's unit on the wire: durations are counted in 100 ms.
constexpr int64_t kUnitMs = 100;

// Walking speeds x 100 (ground units per 100 ms x 100).
constexpr uint16_t kOwnSpeed = 100;
constexpr uint16_t kWalkerSpeed = 50;
constexpr uint16_t kMonsterSpeed = 40;

// The own character's values in the enter message.
constexpr uint16_t kOwnHp = 120;
constexpr uint16_t kOwnMp = 40;
constexpr uint32_t kOwnExpNext = 100;
constexpr uint16_t kAttackSpeed = 100;

// The sprite numbers the world's NPCs and monsters are drawn with: those of the sample sets.
constexpr uint16_t kNpcModel = static_cast<uint16_t>(sampledata::kSampleNpcModel);
constexpr uint16_t kMonsterKind = static_cast<uint16_t>(sampledata::kSampleMonsterKind);
constexpr uint16_t kMonsterHp = FightNumbers::kMonsterHp;
// The walker's class, head and weapon (sample bodies, heads and weapon skins).
constexpr uint8_t kWalkerClass = 2;
constexpr uint8_t kWalkerHead = 2;
// The values of bad=past-tables: a head look one past the head sprites, a chat kind past the
// kinds, an icon cell one past a sheet's cells, and the free inventory slot the item lies in.
constexpr uint8_t kPastTablesHead = 30;
constexpr int kPastTablesChat = 12;
constexpr uint16_t kPastSheetsIcon = 1221;
constexpr uint16_t kPastTablesSlot = 20;
// The values of bad=taken-values: each one past its table, where the client takes the message
// and bounds the value where it is used.
constexpr uint8_t kTakenEmotion = 25;
constexpr uint8_t kTakenPartyCount = 11;
constexpr uint16_t kTakenGuildCount = 31;
constexpr uint16_t kTakenCompositionSlot = 30;
constexpr uint8_t kWalkerWeapon = static_cast<uint8_t>(sampledata::kSampleWeaponTypes[0]);
constexpr uint8_t kWalkerLevel = 7;

// Server ids: the NPCs, the monsters and the walker each from their own block, all inside the
// client's id map (below 5,600).
constexpr uint16_t kFirstNpcId = 2001;
constexpr uint16_t kFirstMonsterId = 3001;
constexpr uint16_t kWalkerId = 4001;
constexpr const char* kWalkerName = "Rowan";

// How near the own character must come to a gate for it to take it.
constexpr float kGateReach = 3.0f;

// The actors of a map, placed around its start point (offsets in ground units); the same
// layout fits both sample maps (the tests check every point against their walk grids).
struct Spot {
    int dx, dy;
};
struct MobPlan {
    const char* name;
    ActorKind kind;
    Spot home;
    Spot away;  // the other end of its walk; the same as home for one that stands
    uint16_t facing;  // radians x 100
};
constexpr MobPlan kMobPlans[] = {
    {"Elder", ActorKind::Npc, {6, -6}, {6, -6}, 157},
    {"Smith", ActorKind::Npc, {-6, -6}, {-6, -6}, 471},
    {"Slime", ActorKind::Monster, {-20, 14}, {-28, 14}, 0},
    {"Slime", ActorKind::Monster, {14, 16}, {14, 16}, 314},
    {"Slime", ActorKind::Monster, {10, -20}, {10, -28}, 157},
};
// The walker's loop, from its first corner round and back to it.
constexpr Spot kWalkerLoop[] = {{-7, -7}, {-7, 7}, {7, 7}, {7, -7}};
constexpr int kWalkerLegs = 4;

// The walker's timing, in world milliseconds.
constexpr int64_t kWalkerFirstAppear = 3000;
constexpr int64_t kWalkerLinger = 1500;   // standing after it appears
constexpr int64_t kWalkerPause = 800;     // between two legs
constexpr int64_t kWalkerFarewell = 2000; // between its last words and leaving
constexpr int64_t kWalkerAbsence = 5000;  // gone before it comes again
// A walking monster rests this long at each end of its walk; the first walk starts later the
// further down the list it is.
constexpr int64_t kMonsterRest = 3000;
constexpr int64_t kMonsterFirstWalk = 2000;
constexpr int64_t kMonsterStagger = 700;

const char* const kWalkerGreeting = "Hello there! I walk round the crossroads.";
const char* const kWalkerMidway = "What a fine day for a walk.";
const char* const kWalkerGoodbye = "Farewell, I must be going.";

// The bad traffic names, in the order the help lists them.
const std::vector<std::string> kBadNames = {"short", "ids",        "counts",      "unknown",      "early",
                                            "map",   "enter-id",   "enter-gates", "reenter-gates", "skills",
                                            "items", "together", "past-tables", "taken-values"};

const sampledata::SampleMapInfo* MapInfo(int number) {
    for (const sampledata::SampleMapInfo& m : sampledata::kSampleMaps) {
        if (m.number == number) return &m;
    }
    return nullptr;
}

// The map a gate of a map leads to: the other sample map.
int GateTarget(int number) {
    return number == sampledata::kFirstSampleMap.number ? sampledata::kSecondSampleMap.number
                                                        : sampledata::kFirstSampleMap.number;
}

const std::vector<uint8_t>& WalkGrid(int number) {
    static std::map<int, std::vector<uint8_t>> grids;
    auto it = grids.find(number);
    if (it == grids.end()) it = grids.emplace(number, sampledata::SampleWalkGrid(number)).first;
    return it->second;
}

}  // namespace

// The pieces the world's parts share (WorldWire.h).
namespace worldwire {

// An in-game message: its code and payload.
Bytes InGame(uint32_t code, const Bytes& payload) {
    Bytes m = CodeMessage(code);
    m.insert(m.end(), payload.begin(), payload.end());
    return m;
}

// A top-level message 51 carrying in-game messages back to back.
Outgoing Block(const std::vector<Bytes>& messages, const std::string& note) {
    Bytes b = CodeMessage(kGameMessages);
    for (const Bytes& m : messages) b.insert(b.end(), m.begin(), m.end());
    return {b, note};
}

void Put16(uint8_t* at, uint16_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A name in a 16-byte field: at most 15 bytes and a terminator.
void PutName(uint8_t* at, const std::string& name) {
    std::memset(at, 0, kNameBytes);
    std::memcpy(at, name.data(), std::min(name.size(), kNameBytes - 1));
}

uint16_t Coord(float v) { return static_cast<uint16_t>(std::clamp(v, 0.0f, 65535.0f)); }

// Ground units a walk of this length takes at this speed (x 100), at least one.
uint16_t WalkUnits(float length, uint16_t speed) {
    const float units = std::ceil(length * 100.0f / static_cast<float>(speed));
    return static_cast<uint16_t>(std::clamp(units, 1.0f, 65535.0f));
}

Bytes ChatMessage(int kind, uint16_t id, const std::string& name, const std::string& text) {
    Bytes p(24, 0);
    p[0] = static_cast<uint8_t>(kind);
    PutName(&p[4], name);
    Put16(&p[20], id);
    Put16(&p[22], static_cast<uint16_t>(text.size()));
    p.insert(p.end(), text.begin(), text.end());
    return InGame(kChat, p);
}

Bytes MoveListMessage(const std::vector<std::array<uint16_t, 4>>& entries, uint32_t count) {
    Bytes p;
    PutU32(p, count);
    for (const auto& e : entries) {
        for (uint16_t v : e) PutU16(p, v);
    }
    return InGame(kMoveList, p);
}

Bytes MoveListMessage(const std::vector<std::array<uint16_t, 4>>& entries) {
    return MoveListMessage(entries, static_cast<uint32_t>(entries.size()));
}

Bytes LeaveMessage(const std::vector<uint16_t>& ids, uint32_t count) {
    Bytes p;
    PutU32(p, count);
    for (uint16_t id : ids) PutU16(p, id);
    return InGame(kActorsLeave, p);
}

Bytes U32Message(uint32_t code, uint32_t value) {
    Bytes p;
    PutU32(p, value);
    return InGame(code, p);
}

Bytes NpcAppearMessage(uint16_t id, const std::string& name, float x, float y, uint16_t facing, uint16_t model) {
    Bytes p(kNpcAppearBytes, 0);
    Put16(&p[0], id);
    PutName(&p[4], name);
    Put16(&p[20], Coord(x));
    Put16(&p[22], Coord(y));
    Put16(&p[24], facing);
    Put16(&p[26], model);
    return InGame(kNpcAppear, p);
}

}  // namespace worldwire

namespace {

Bytes MonsterAppearMessage(uint16_t id, const std::string& name, float x, float y, uint16_t facing, uint16_t kind) {
    Bytes p(kMonsterAppearBytes, 0);
    Put16(&p[0], id);
    p[4] = 3;  // level
    Put16(&p[6], kMonsterSpeed);
    PutName(&p[8], name);
    Put16(&p[24], Coord(x));
    Put16(&p[26], Coord(y));
    Put16(&p[28], facing);
    // Standing: no walk under way.
    Put16(&p[36], kind);
    Put16(&p[38], kAttackSpeed);
    Put16(&p[40], kMonsterHp);
    Put16(&p[42], kMonsterHp);
    return InGame(kMonsterAppear, p);
}

// ---- The fights' messages.

// The effect kinds the client draws, in the order the walker shows them.
constexpr uint16_t kDrawnKinds[] = {
    2,   89,  5,   6,   7,   14,  21,  84,  8,   10,  11,  15,  17,  19,  22,  23,  31,  33,  37,  40,  43,
    45,  70,  71,  74,  76,  85,  88,  90,  93,  96,  98,  99,  100, 102, 104, 106, 107, 20,  42,  109, 53,
    87,  54,  62,  72,  91,  55,  57,  63,  64,  65,  66,  68,  69,  77,  78,  79,  80,  81,  82,  83,  92,
    94,  103, 56,  58,  59,  86,  60,  61,  67,  73,  75,  101, 118, 115, 116, 117, 119, 120, 122, 123,
};
constexpr size_t kDrawnKindCount = sizeof kDrawnKinds / sizeof kDrawnKinds[0];
// A skill number that is not a drawn kind shows the plain strike on the target.
constexpr uint16_t kStrikeKind = 5;
// The chain lightning, which needs targets to hop between.
constexpr uint16_t kChainKind = 67;
// The figure value that raises none over the caster.
constexpr uint16_t kNoFigure = 500;
// Attack kind 0: the attacker stops and plays its attack motion. Grades: 0 a miss or a plain
// hit, 1 the first grade of sparks.
constexpr uint16_t kMeleeKind = 0;
constexpr uint8_t kMissGrade = 0;
constexpr uint8_t kHitGrade = 1;
// A monster's answer to each blow it lives through, and the walker's show.
constexpr uint16_t kCounterDamage = 2;
constexpr uint16_t kShowDamage = 3;
constexpr uint16_t kShowHeal = 20;
constexpr int64_t kShowStepMs = 2500;
constexpr uint8_t kMissileTypes[] = {1, 2, 3, 4, 5, 9};
constexpr uint16_t kMissileIcon = 3;
// The most targets a skill effect or a ranged attack carries.
constexpr size_t kMaxEffectTargets = 24;

bool IsDrawnKind(uint16_t kind) {
    return std::find(std::begin(kDrawnKinds), std::end(kDrawnKinds), kind) != std::end(kDrawnKinds);
}

struct EffectTarget {
    uint16_t id, value, delay, hits;
};

// 230: a caster's skill effect of a kind at a level, with its figure, a ground point and its
// targets; the count byte is written as given, so that a scenario may claim more than it carries.
Bytes SkillEffectMessage(uint16_t kind, uint16_t caster, uint16_t x, uint16_t y, uint16_t figure, uint8_t level,
                         const std::vector<EffectTarget>& targets, size_t count) {
    Bytes p(12, 0);
    Put16(&p[0], kind);
    Put16(&p[2], caster);
    Put16(&p[4], x);
    Put16(&p[6], y);
    Put16(&p[8], figure);
    p[10] = level;
    p[11] = static_cast<uint8_t>(count);
    for (const EffectTarget& t : targets) {
        for (uint16_t v : {t.id, t.value, t.delay, t.hits}) PutU16(p, v);
    }
    return InGame(kSkillEffect, p);
}

Bytes SkillEffectMessage(uint16_t kind, uint16_t caster, uint16_t x, uint16_t y, uint16_t figure, uint8_t level,
                         const std::vector<EffectTarget>& targets) {
    return SkillEffectMessage(kind, caster, x, y, figure, level, targets, targets.size());
}

// 232: an attacker's blow at a target.
Bytes AttackMessage(uint16_t attacker, uint16_t target, uint16_t kind, uint8_t grade, uint16_t flags, uint16_t damage) {
    Bytes p(12, 0);
    Put16(&p[0], attacker);
    Put16(&p[2], target);
    Put16(&p[4], kind);
    p[6] = grade;
    Put16(&p[8], flags);
    Put16(&p[10], damage);
    return InGame(kActorAttack, p);
}

// 231: a heal of an actor from a source, with its hit kind and burst flags.
Bytes BurstMessage(uint16_t hitKind, uint16_t flags, uint16_t healed, uint16_t source, uint16_t amount) {
    Bytes p(12, 0);
    Put16(&p[0], hitKind);
    Put16(&p[2], flags);
    Put16(&p[4], healed);
    Put16(&p[6], source);
    Put16(&p[10], amount);
    return InGame(kEffectBurst, p);
}

// 284: a missile from an attacker at its targets (the first is the one aimed at), each with the
// number its hit shows.
Bytes RangedMessage(uint16_t attacker, uint8_t type, uint16_t impactFlags,
                    const std::vector<std::array<uint16_t, 2>>& targets, size_t count) {
    Bytes p(16, 0);
    Put16(&p[0], attacker);
    Put16(&p[2], static_cast<uint16_t>(count));
    p[5] = type;
    p[6] = 1;  // it hits
    Put16(&p[8], impactFlags);
    Put16(&p[12], kMissileIcon);
    Put16(&p[14], 10);  // impact size
    for (const auto& t : targets) {
        PutU16(p, t[0]);
        PutU16(p, t[1]);
        PutU32(p, 0);
    }
    return InGame(kRangedAttack, p);
}

Bytes DeathMessage(uint16_t id, uint16_t value) {
    Bytes p(4, 0);
    Put16(&p[0], id);
    Put16(&p[2], value);
    return InGame(kActorDeath, p);
}

// The gates of a map as the enter messages carry them: the gate's ground point, then the map
// it leads to in the value the client keeps without reading.
void PutGates(uint8_t* at, int map) {
    std::memset(at, 0, kGateBytes * kMaxGates);
    const sampledata::SampleMapInfo* info = MapInfo(map);
    if (!info) return;
    Put16(at, static_cast<uint16_t>(info->gate.x));
    Put16(at + 2, static_cast<uint16_t>(info->gate.y));
    Put32(at + 4, static_cast<uint32_t>(GateTarget(map)));
}

int GateCount(int map) { return MapInfo(map) ? 1 : 0; }

// The furthest point toward (tx, ty) that a straight walk from (x, y) reaches on the walk grid.
void WalkEnd(int map, float x, float y, float tx, float ty, float& ex, float& ey) {
    ex = x;
    ey = y;
    const float dx = tx - x, dy = ty - y;
    const float length = std::hypot(dx, dy);
    if (length < 0.001f) return;
    const int steps = static_cast<int>(std::ceil(length / 0.1f));
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float px = x + dx * t, py = y + dy * t;
        if (!IsWalkable(map, px, py)) return;
        ex = px;
        ey = py;
    }
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

const std::vector<std::string>& BadTrafficNames() { return kBadNames; }

int FirstMapNumber() { return sampledata::kFirstSampleMap.number; }

bool IsWorldMap(int number) { return MapInfo(number) != nullptr; }

bool IsWalkable(int map, float x, float y) {
    const sampledata::SampleMapInfo* info = MapInfo(map);
    if (!info || !(x >= 0.0f && y >= 0.0f && x < static_cast<float>(info->size) && y < static_cast<float>(info->size)))
        return false;
    const std::vector<uint8_t>& grid = WalkGrid(map);
    const size_t cell = static_cast<size_t>(static_cast<int>(y)) * static_cast<size_t>(info->size) +
                        static_cast<size_t>(static_cast<int>(x));
    return cell < grid.size() && grid[cell] == 1;
}

// ---- The in-game requests.

namespace {

// The length of a request that always has the same size; 0 for the counted ones and for codes
// the client never sends.
size_t FixedRequestLength(uint32_t code) {
    switch (code) {
        case 130: case 131: case 140: case 142: case 144: case 150: case 151: case 152: case 153: case 154:
        case 160: case 171: case 176:
            return 8;
        case 102: case 103: case 104: case 105: case 109: case 114: case 115: case 116: case 120: case 121:
        case 122: case 123: case 124: case 125: case 126: case 127: case 128: case 129: case 132: case 143:
        case 167: case 172: case 175: case 178:
            return 12;
        case 101: case 106: case 111: case 177:
            return 16;
        case 112: case 113: case 161:
            return 20;
        case 133: case 134:
            return 32;
        case 169: case 170:
            return 52;
        case 141:
            return 76;
        default:
            return 0;
    }
}

// The counted requests: the chat line (12 + n text bytes) and the lists (12 + 4 n).
size_t CountedEntryBytes(uint32_t code) {
    switch (code) {
        case 100: return 1;
        case 107: case 108: case 173: case 174: return 4;
        default: return 0;
    }
}

// The requests whose field at 8 is a u32 (the trade money, the own id widened, the options).
bool SenderIsU32(uint32_t code) { return code == 141 || code == 169 || code == 170 || code == 175; }

}  // namespace

bool IsKnownRequestCode(uint32_t code) { return FixedRequestLength(code) != 0 || CountedEntryBytes(code) != 0; }

size_t InGameRequestLength(const uint8_t* p, size_t left) {
    if (left < 8) return 0;
    const uint32_t code = GetU32(p + 4);
    size_t length = FixedRequestLength(code);
    if (length == 0) {
        const size_t entry = CountedEntryBytes(code);
        if (entry == 0 || left < 12) return 0;
        length = 12 + entry * GetU16(p + 10);
    }
    return length <= left ? length : 0;
}

std::string DescribeInGameRequest(const uint8_t* p, size_t length) {
    const uint32_t code = GetU32(p + 4);
    std::string line = "in-game " + std::to_string(code);
    if (length < 10) return line + " -";
    size_t at = 10;
    if (SenderIsU32(code) && length >= 12) {
        line += " " + std::to_string(GetU32(p + 8));
        at = 12;
    } else {
        line += " " + std::to_string(GetU16(p + 8));
    }
    // Built by appending: GCC's -O2 warns (wrongly, -Wrestrict) on " " + std::to_string here.
    auto word = [&](size_t offset) {
        std::string w(1, ' ');
        w += std::to_string(GetU16(p + offset));
        return w;
    };
    switch (code) {
        case kRequestChat: {
            const size_t n = GetU16(p + 10);
            const std::string text = RecordText(p + 12, n);
            return line + " chat " + (text.empty() ? std::string("-") : text);
        }
        case kRequestMove:
            return line + " move" + word(10) + word(12);
        case 102: return line + " act" + word(10);
        case 103: return line + " pick-up" + word(10);
        case 104: return line + " pick-up2" + word(10);
        case 105: return line + " talk" + word(10);
        case 143: return line + " face" + word(10);
        case kRequestSkill:
            // Target kind, level and skill number, target id, ground point.
            if (length < 20) break;
            return line + " skill" + word(10) + " " + std::to_string(p[12]) + " " + std::to_string(p[13]) + word(14) +
                   word(16) + word(18);
        default:
            break;
    }
    // Every other request: its u16 fields in order.
    for (; at + 2 <= length; at += 2) line += word(at);
    return line;
}

// ---- The world.

World::World(const WorldOptions& options, uint16_t ownId, const SlotBytes& character)
    : m_options(options), m_ownId(ownId), m_character(character) {
    m_map = m_character[kSlotMapByte];
    if (!IsWorldMap(m_map)) m_map = FirstMapNumber();
    const sampledata::SampleMapInfo* info = MapInfo(m_map);
    m_own.fromX = m_own.toX = static_cast<float>(info->start.x);
    m_own.fromY = m_own.toY = static_cast<float>(info->start.y);
    StartBelongings();
    if (m_options.together) StartTogether();
}

uint16_t World::WalkerId() { return kWalkerId; }
const char* World::WalkerName() { return kWalkerName; }

std::string World::OwnName() const {
    size_t n = 0;
    while (n < kNameBytes && m_character[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(m_character.data()), n);
}

void World::OwnPosition(int64_t now, float& x, float& y) const {
    if (m_own.duration <= 0 || now >= m_own.start + m_own.duration) {
        x = m_own.toX;
        y = m_own.toY;
        return;
    }
    const float t = now <= m_own.start ? 0.0f
                                       : static_cast<float>(now - m_own.start) / static_cast<float>(m_own.duration);
    x = m_own.fromX + (m_own.toX - m_own.fromX) * t;
    y = m_own.fromY + (m_own.toY - m_own.fromY) * t;
}

Bytes World::EnterWorldMessage(uint16_t id, int gates) const {
    Bytes p(kEnterWorldBytes, 0);
    Put16(&p[0], id);
    p[3] = static_cast<uint8_t>(m_dayPhase);
    Put16(&p[6], kOwnSpeed);
    std::memcpy(&p[8], m_character.data(), kNameBytes);  // compared with the slot's name as it stands
    Put32(&p[24], kOwnExpNext);
    Put16(&p[28], kOwnHp);
    Put16(&p[30], kOwnHp);
    Put16(&p[32], kOwnMp);
    Put16(&p[34], kOwnMp);
    for (int i = 0; i < 4; ++i) {
        p[36 + static_cast<size_t>(i)] = m_character[56 + static_cast<size_t>(i)];  // the slot's attributes
        p[40 + static_cast<size_t>(i)] = m_character[56 + static_cast<size_t>(i)];
    }
    Put16(&p[44], kAttackSpeed);
    Put16(&p[46], 12);
    Put16(&p[48], 8);
    for (int i = 0; i < 6; ++i) p[50 + static_cast<size_t>(i)] = 5;
    Put16(&p[56], 4);
    Put16(&p[58], 3);
    Put16(&p[60], Coord(m_own.toX));
    Put16(&p[62], Coord(m_own.toY));
    p[64] = m_character[63];  // head
    p[65] = m_character[64];  // face
    p[66] = m_character[60];  // class
    p[74] = static_cast<uint8_t>(m_map);
    p[75] = static_cast<uint8_t>(gates);
    PutGates(&p[76], m_map);
    return InGame(kEnterWorld, p);
}

Bytes World::ReenterWorldMessage(int gates) const {
    Bytes p(kReenterWorldBytes, 0);
    Put16(&p[0], m_ownId);
    Put16(&p[2], kOwnHp);
    Put16(&p[4], Coord(m_own.toX));
    Put16(&p[6], Coord(m_own.toY));
    p[9] = static_cast<uint8_t>(m_dayPhase);
    p[10] = static_cast<uint8_t>(m_map);
    p[11] = static_cast<uint8_t>(gates);
    PutGates(&p[12], m_map);
    return InGame(kReenterWorld, p);
}

Bytes World::PlayerAppearMessage(uint16_t id, const std::string& name, float x, float y, uint8_t head) const {
    Bytes p(kPlayerAppearBytes, 0);
    Put16(&p[0], id);
    PutName(&p[4], name);
    Put16(&p[36], Coord(x));
    Put16(&p[38], Coord(y));
    Put16(&p[50], kAttackSpeed);
    p[52] = kWalkerClass;
    p[53] = kWalkerLevel;
    Put16(&p[54], kWalkerSpeed);
    p[58] = head;
    p[60] = kWalkerClass;
    p[63] = kWalkerWeapon;
    Put16(&p[68], kOwnHp);
    Put16(&p[70], kOwnHp);
    return InGame(kPlayerAppear, p);
}

OutList World::WorldPart(int part) {
    const std::string note = "world " + std::to_string(part) + " " + std::to_string(kPartCode[part]);
    Bytes empty4;
    PutU32(empty4, 0);
    switch (part) {
        case 1: {
            OutList out;
            if (Has("enter-id")) {
                out.push_back(Block({EnterWorldMessage(5600, GateCount(m_map))}, note + " bad enter-id 5600"));
            } else if (Has("enter-gates")) {
                out.push_back(Block({EnterWorldMessage(m_ownId, kMaxGates + 1)}, note + " bad enter-gates 11"));
            } else {
                out.push_back(Block({EnterWorldMessage(m_ownId, GateCount(m_map))}, note));
            }
            if (Has("early")) {
                // Each needs play, and the client is still loading (a map change is taken in
                // any state, so it is not among them).
                const sampledata::SampleMapInfo* info = MapInfo(m_map);
                const uint16_t x = static_cast<uint16_t>(info->start.x + 2), y = static_cast<uint16_t>(info->start.y);
                out.push_back(Block({MoveListMessage({{m_ownId, 5, x, y}})}, "bad early 221"));
                Bytes place(8, 0);
                Put16(&place[0], m_ownId);
                Put16(&place[2], x);
                Put16(&place[4], y);
                place[7] = 1;
                out.push_back(Block({InGame(kPosition, place)}, "bad early 223"));
            }
            return out;
        }
        case 2:
            return {Block({SkillListMessage()}, note)};
        case 3:
        case 4: {
            // The filled slots, in one piece, the last.
            std::vector<size_t> slots;
            const size_t count = part == 3 ? m_equipment.size() : m_inventory.size();
            for (size_t i = 0; i < count; ++i) {
                if ((part == 3 ? m_equipment[i] : m_inventory[i]).count != 0) slots.push_back(i);
            }
            if (part == 4 && Has("past-tables")) {
                return {Block({PastSheetsInventoryMessage(slots)},
                              note + " bad past-tables slot " + std::to_string(kPastTablesSlot) + " icon " +
                                  std::to_string(kPastSheetsIcon))};
            }
            return {Block({part == 3 ? EquipmentMessage(slots) : InventoryMessage(slots)}, note)};
        }
        default:
            return {Block({InGame(kEmpty)}, note)};
    }
}

OutList World::EntryPart(int part, bool push) {
    if (part < 0 || part > 4) return {};
    if (part == 0) return WorldPart(0);
    OutList out;
    const int last = push ? 4 : part;
    for (int k = part; k <= last; ++k) {
        OutList more = WorldPart(k);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

OutList World::Reenter() {
    if (m_stage == Stage::ChangingMap && m_pendingMap >= 0) {
        m_map = m_pendingMap;
        m_pendingMap = -1;
        const sampledata::SampleMapInfo* info = MapInfo(m_map);
        m_own = Walk();
        m_own.fromX = m_own.toX = static_cast<float>(info->start.x);
        m_own.fromY = m_own.toY = static_cast<float>(info->start.y);
        m_stage = Stage::Reentering;
    }
    if (Has("reenter-gates")) return {Block({ReenterWorldMessage(kMaxGates + 1)}, "world reenter 211 bad reenter-gates 11")};
    return {Block({ReenterWorldMessage(GateCount(m_map))}, "world reenter 211 map " + std::to_string(m_map))};
}

OutList World::Presence(int64_t now) {
    const sampledata::SampleMapInfo* info = MapInfo(m_map);
    m_actors.clear();
    m_mobs.clear();
    m_walker = SIZE_MAX;
    std::vector<Bytes> messages;
    messages.push_back(U32Message(kDayNight, static_cast<uint32_t>(m_dayPhase)));
    std::string note = "world play map " + std::to_string(m_map) + " 225";
    uint16_t npcId = kFirstNpcId, monsterId = kFirstMonsterId;
    int64_t firstWalk = now + kMonsterFirstWalk;
    for (const MobPlan& plan : kMobPlans) {
        const float hx = static_cast<float>(info->start.x + plan.home.dx);
        const float hy = static_cast<float>(info->start.y + plan.home.dy);
        const uint16_t id = plan.kind == ActorKind::Npc ? npcId++ : monsterId++;
        m_actors.push_back({id, plan.kind, plan.name, hx, hy, true, plan.kind == ActorKind::Monster ? kMonsterHp : uint16_t(0)});
        if (plan.kind == ActorKind::Npc) {
            messages.push_back(NpcAppearMessage(id, plan.name, hx, hy, plan.facing, kNpcModel));
            note += " 213";
        } else {
            messages.push_back(MonsterAppearMessage(id, plan.name, hx, hy, plan.facing, kMonsterKind));
            note += " 214";
        }
        Mob mob;
        mob.actor = m_actors.size() - 1;
        mob.homeX = hx;
        mob.homeY = hy;
        mob.awayX = static_cast<float>(info->start.x + plan.away.dx);
        mob.awayY = static_cast<float>(info->start.y + plan.away.dy);
        mob.walks = plan.away.dx != plan.home.dx || plan.away.dy != plan.home.dy;
        mob.kind = plan.kind == ActorKind::Npc ? kNpcModel : kMonsterKind;
        mob.facing = plan.facing;
        if (mob.walks) {
            mob.next = firstWalk;
            firstWalk += kMonsterStagger;
        }
        m_mobs.push_back(mob);
    }
    if (m_options.walker) {
        const float wx = static_cast<float>(info->start.x + kWalkerLoop[0].dx);
        const float wy = static_cast<float>(info->start.y + kWalkerLoop[0].dy);
        m_actors.push_back({kWalkerId, ActorKind::Player, kWalkerName, wx, wy, false});
        m_walker = m_actors.size() - 1;
        m_walkerStep = 0;
        m_walkerAt = now + kWalkerFirstAppear;
    } else {
        m_walkerAt = INT64_MAX;
    }
    m_dayAt = m_options.dayLength > 0 ? now + m_options.dayLength * kUnitMs : INT64_MAX;
    m_attackTarget = 0;
    m_attackAt = INT64_MAX;
    m_showStep = 0;
    m_showAt = m_options.walkerSkills && m_options.walker ? now + kWalkerFirstAppear + kWalkerLinger : INT64_MAX;
    return {Block(messages, note)};
}

OutList World::BadInPlay() {
    OutList out;
    const sampledata::SampleMapInfo* info = MapInfo(m_map);
    const float sx = static_cast<float>(info->start.x), sy = static_cast<float>(info->start.y);
    const uint16_t x = static_cast<uint16_t>(info->start.x + 3), y = static_cast<uint16_t>(info->start.y + 3);
    if (Has("short")) {
        Bytes cut = PlayerAppearMessage(4500, "Halfling", sx + 3, sy + 3, kWalkerHead);
        cut.resize(4 + 40);
        out.push_back(Block({ChatMessage(kPlainLine, 0, "", "A message cut short follows."), cut},
                            "bad short 212 cut to 40 of 76"));
    }
    if (Has("ids")) {
        out.push_back(Block({PlayerAppearMessage(5600, "Farplayer", sx + 3, sy + 3, kWalkerHead)}, "bad id 212 5600"));
        out.push_back(Block({MonsterAppearMessage(0xFFFF, "Farslime", sx + 4, sy, 0, kMonsterKind)}, "bad id 214 65535"));
        out.push_back(Block({NpcAppearMessage(9999, "Farnpc", sx, sy + 4, 0, kNpcModel)}, "bad id 213 9999"));
        // An entry whose id no actor can have is skipped; the entry after it still walks.
        uint16_t monster = kFirstMonsterId;
        out.push_back(Block({MoveListMessage({{5600, 10, x, y}, {monster, 10, x, y}})}, "bad id 221 5600"));
        Bytes place(8, 0);
        Put16(&place[0], 6000);
        Put16(&place[2], x);
        Put16(&place[4], y);
        place[7] = 1;
        out.push_back(Block({InGame(kPosition, place)}, "bad id 223 6000"));
        out.push_back(Block({LeaveMessage({5600, 65535}, 2)}, "bad id 215 5600 65535"));
    }
    if (Has("counts")) {
        // Counts whose entries run past the data; those near 2^32 wrap a 32-bit size round to a
        // few bytes, which are there.
        out.push_back(Block({LeaveMessage({kFirstNpcId}, 0x80000001u)}, "bad count 215 2147483649"));
        out.push_back(Block({MoveListMessage({{kFirstMonsterId, 10, x, y}}, 0x20000001u)}, "bad count 221 536870913"));
        Bytes list2;
        PutU32(list2, 0x15555556u);
        for (uint16_t v : {kFirstMonsterId, x, y, static_cast<uint16_t>(0)}) PutU16(list2, v);
        out.push_back(Block({InGame(kMoveList2, list2)}, "bad count 222 357913942"));
        Bytes status;
        PutU32(status, 1000);
        for (uint16_t v : {kFirstMonsterId, static_cast<uint16_t>(0), static_cast<uint16_t>(0), static_cast<uint16_t>(0)})
            PutU16(status, v);
        out.push_back(Block({InGame(kStatusList, status)}, "bad count 253 1000"));
        // Values that index a table past its end.
        out.push_back(Block({ChatMessage(kSpeech, m_ownId, OwnName(), std::string(600, 'x'))}, "bad bound chat length 600"));
        Bytes speech(4, 0);
        Put16(&speech[0], kFirstMonsterId);
        Put16(&speech[2], 2500);
        out.push_back(Block({InGame(kMonsterChat, speech)}, "bad bound 260 line 2500"));
    }
    if (Has("unknown")) {
        out.push_back(Block({InGame(216, Bytes(8, 0x5A))}, "bad unknown 216"));
        out.push_back(Block({InGame(347, Bytes(8, 0x5A))}, "bad unknown 347"));
        out.push_back(Block({InGame(0xFFFFFFFFu, Bytes(8, 0x5A))}, "bad unknown 4294967295"));
        out.push_back({CodeMessage(52), "bad unknown top 52"});
    }
    if (Has("skills")) {
        OutList skills = BadSkills();
        out.insert(out.end(), skills.begin(), skills.end());
    }
    if (Has("items")) {
        OutList items = BadItems();
        out.insert(out.end(), items.begin(), items.end());
    }
    if (Has("together")) {
        OutList together = BadTogether();
        out.insert(out.end(), together.begin(), together.end());
    }
    if (Has("map")) {
        out.push_back(Block({U32Message(kMapChange, 81)}, "bad map 224 81"));
        out.push_back(Block({U32Message(kMapChange, 0xFFFFFFFFu)}, "bad map 224 4294967295"));
    }
    return out;
}

OutList World::EntryDone(int64_t now) {
    if (m_stage == Stage::Playing) return {};
    m_stage = Stage::Playing;
    if (!m_options.play) return {};
    OutList out = Presence(now);
    if (m_options.together) {
        OutList together = TogetherPresence();
        out.insert(out.end(), together.begin(), together.end());
    }
    OutList bad = BadInPlay();
    // The own values and the ground items come after everything the client already expects.
    OutList own = OwnStart();
    if (Has("together") || Has("items")) {
        // The true lists after the bad ones and the own values go out later, in a read of their
        // own.
        m_truth.clear();
        for (auto it = bad.begin(); it != bad.end();) {
            if (it->note.rfind("world together again", 0) == 0 || it->note.rfind("world items again", 0) == 0) {
                m_truth.push_back(*it);
                it = bad.erase(it);
            } else {
                ++it;
            }
        }
        m_truth.insert(m_truth.end(), own.begin(), own.end());
        m_truthAt = now + kTruthDelayMs;
        out.insert(out.end(), bad.begin(), bad.end());
        return out;
    }
    out.insert(out.end(), bad.begin(), bad.end());
    out.insert(out.end(), own.begin(), own.end());
    if (Has("past-tables") && !m_pastTablesSent) {
        // Once: the entry after the map change it asks for plays on.
        m_pastTablesSent = true;
        OutList past = PastTables();
        out.insert(out.end(), past.begin(), past.end());
    } else if (Has("taken-values") && !m_takenValuesSent) {
        m_takenValuesSent = true;
        OutList taken = TakenValues();
        out.insert(out.end(), taken.begin(), taken.end());
    }
    return out;
}

OutList World::TakenValues() {
    // In one message, values past the client's tables in messages it takes: an emotion, a party
    // list's count, a guild record's member count and a composition's target slot; then a map
    // change the client must answer.
    const sampledata::SampleMapInfo* info = MapInfo(m_map);
    Bytes emotion(4, 0);
    Put16(&emotion[0], kFirstNpcId);
    emotion[2] = kTakenEmotion;
    // The own character leads the party; the other rows name members on no map.
    Bytes party(4 + kPartyRows * kPartyRowBytes, 0);
    party[0] = kTakenPartyCount;
    for (size_t i = 0; i < kPartyRows; ++i) {
        uint8_t* r = &party[4 + i * kPartyRowBytes];
        r[0] = r[1] = 1;
        Put16(r + 2, static_cast<uint16_t>(i == 0 ? m_ownId : kWalkerId + 100 + i));
        PutName(r + 4, i == 0 ? OwnName() : "Member" + std::to_string(i));
        Put16(r + 22, static_cast<uint16_t>(i == 0 ? m_map : 0));
        Put16(r + 24, static_cast<uint16_t>(info->start.x));
        Put16(r + 26, static_cast<uint16_t>(info->start.y));
        for (size_t v = 0; v < 4; ++v) Put16(r + 28 + 2 * v, 10);
    }
    Bytes guild(8 + kGuildRows * kGuildRowBytes, 0);
    Put16(&guild[0], kTakenGuildCount);
    guild[3] = 1;
    for (size_t i = 0; i < kGuildRows; ++i) {
        uint8_t* r = &guild[8 + i * kGuildRowBytes];
        r[1] = i % 2;
        r[2] = static_cast<uint8_t>(1 + i);
        PutName(r + 4, i == 0 ? OwnName() : "Fellow" + std::to_string(i));
    }
    Bytes compose(4, 0);
    Put16(&compose[0], kTakenCompositionSlot);
    m_pendingMap = GateTarget(m_map);
    m_stage = Stage::ChangingMap;
    return {Block({InGame(kActorEmotion, emotion), InGame(kPartyList, party), InGame(kGuildInfo, guild),
                   InGame(kItemCompositeOpen, compose), U32Message(kMapChange, static_cast<uint32_t>(m_pendingMap))},
                  "bad taken-values 238 emotion " + Words({kTakenEmotion}) + " 310 count " + Words({kTakenPartyCount}) +
                      " 335 count " + Words({kTakenGuildCount}) + " 340 slot " + Words({kTakenCompositionSlot}) +
                      " map-change 224 " + Words({m_pendingMap}))};
}

OutList World::PastTables() {
    // In one message: a player whose head look lies past the sprite tables, a chat of a kind no
    // chat has, and then a map change the client must answer.
    const sampledata::SampleMapInfo* info = MapInfo(m_map);
    const float sx = static_cast<float>(info->start.x), sy = static_cast<float>(info->start.y);
    m_pendingMap = GateTarget(m_map);
    m_stage = Stage::ChangingMap;
    return {Block({PlayerAppearMessage(kWalkerId + 60, "Tallhat", sx + 5, sy - 5, kPastTablesHead),
                   ChatMessage(kPastTablesChat, m_ownId, OwnName(), "a chat of no kind"),
                   U32Message(kMapChange, static_cast<uint32_t>(m_pendingMap))},
                  "bad past-tables 212 head " + std::to_string(kPastTablesHead) + " chat kind " +
                      std::to_string(kPastTablesChat) + " map-change 224 " + std::to_string(m_pendingMap))};
}

OutList World::Chat(const std::string& text) {
    const std::string own = OwnName();
    if (!text.empty() && text[0] == '/') {
        // A whisper: "/name words".
        const size_t blank = text.find(' ');
        const std::string name = text.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
        size_t from = blank == std::string::npos ? text.size() : blank;
        while (from < text.size() && text[from] == ' ') ++from;
        const std::string words = text.substr(from);
        std::vector<Bytes> messages = {ChatMessage(kWhisperOut, m_ownId, name, words)};
        std::string note = "world chat 2 " + RecordText(reinterpret_cast<const uint8_t*>(name.c_str()), name.size());
        const bool walkerHere = m_walker != SIZE_MAX && m_actors[m_walker].present;
        if (walkerHere && Lower(name) == Lower(kWalkerName)) {
            messages.push_back(ChatMessage(kWhisperIn, kWalkerId, kWalkerName, "I hear you, " + own + "."));
            note += " 1 " + std::string(kWalkerName);
        } else {
            messages.push_back(ChatMessage(kPlainLine, 0, "", name + " is not in this world."));
            note += " 9";
        }
        return {Block(messages, note)};
    }
    if (text.size() >= 2 && text[0] == '~' && std::isdigit(static_cast<unsigned char>(text[1]))) {
        // "~N words": the words in chat kind N, as the server would send them.
        size_t at = 1;
        int kind = 0;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && kind < 1000) {
            kind = kind * 10 + (text[at] - '0');
            ++at;
        }
        while (at < text.size() && text[at] == ' ') ++at;
        if (kind > 255) kind = 255;
        return {Block({ChatMessage(kind, m_ownId, own, text.substr(at))}, "world chat " + std::to_string(kind))};
    }
    return {Block({ChatMessage(kSpeech, m_ownId, own, text)}, "world chat 0")};
}

OutList World::Move(uint16_t x, uint16_t y, int64_t now) {
    float px = 0, py = 0;
    OwnPosition(now, px, py);
    float ex = px, ey = py;
    WalkEnd(m_map, px, py, static_cast<float>(x), static_cast<float>(y), ex, ey);
    m_gateAt = INT64_MAX;
    const float length = std::hypot(ex - px, ey - py);
    if (length < 1.0f) {
        // Nothing to walk (or the way is blocked at once): the own character stops where it is.
        m_own = Walk();
        m_own.fromX = m_own.toX = px;
        m_own.fromY = m_own.toY = py;
        return {Block({MoveListMessage({{m_ownId, 0, Coord(px), Coord(py)}})},
                      "world move " + std::to_string(m_ownId) + " 0 " + std::to_string(Coord(px)) + " " +
                          std::to_string(Coord(py)) + " stop")};
    }
    // The point reached, on a whole cell: the cell under a walkable point is walkable.
    const uint16_t tx = Coord(ex), ty = Coord(ey);
    const float speed = static_cast<float>(kOwnSpeed) / 100.0f;
    const uint16_t units = static_cast<uint16_t>(std::min(65535.0f, std::floor(length / speed) + 1.0f));
    m_own.fromX = px;
    m_own.fromY = py;
    m_own.toX = tx;
    m_own.toY = ty;
    m_own.start = now;
    m_own.duration = units * kUnitMs;
    const sampledata::SampleMapInfo* info = MapInfo(m_map);
    if (std::hypot(static_cast<float>(tx - info->gate.x), static_cast<float>(ty - info->gate.y)) <= kGateReach)
        m_gateAt = now + m_own.duration;
    std::string note = "world move " + std::to_string(m_ownId) + " " + std::to_string(units) + " " + std::to_string(tx) +
                       " " + std::to_string(ty);
    if (tx != x || ty != y) note += " short of " + std::to_string(x) + " " + std::to_string(y);
    if (m_gateAt != INT64_MAX) note += " to the gate";
    return {Block({MoveListMessage({{m_ownId, units, tx, ty}})}, note)};
}

OutList World::Request(const uint8_t* p, size_t length, int64_t now) {
    if (!m_options.play || m_stage != Stage::Playing || length < 8) return {};
    const uint32_t code = GetU32(p + 4);
    if (code == kRequestChat && length >= 12) {
        const size_t n = GetU16(p + 10);
        // The text ends at its first zero byte, if any.
        const uint8_t* text = p + 12;
        size_t used = 0;
        while (used < n && text[used] != 0) ++used;
        const std::string said(reinterpret_cast<const char*>(text), used);
        OutList out = Chat(said);
        if (m_options.together) {
            OutList more = TogetherChat(said);
            out.insert(out.end(), more.begin(), more.end());
        }
        return out;
    }
    if (m_options.together) {
        bool handled = false;
        OutList out = TogetherRequest(code, p, length, handled);
        if (handled) return out;
    }
    if (code == kRequestMove && length >= 16) {
        // Walking away ends a fight.
        EndFight(now);
        return Move(GetU16(p + 10), GetU16(p + 12), now);
    }
    if (code == kRequestAct && length >= 12) return Attack(GetU16(p + 10), now);
    if (code == kRequestSkill && length >= 20) return UseSkill(p, now);
    if ((code == kRequestPickUp || code == kRequestPickUp2) && length >= 12) return PickUp(code, GetU16(p + 10));
    if (code == kRequestUseItem && length >= 12) return UseItem(GetU16(p + 10));
    if (code == kRequestItemAction && length >= 16) return DescribeItem(GetU16(p + 10), GetU32(p + 12));
    if (code == kRequestMoveItem && length >= 20) return MoveItem(p, now);
    if (code == kRequestStatUp && length >= 12) return StatUp(GetU16(p + 10));
    if (code == kRequestSkillUp && length >= 12) return SkillUp(GetU16(p + 10));
    return {};
}

// ---- The fights.

World::Mob* World::FindMob(uint16_t id) {
    for (Mob& mob : m_mobs) {
        if (m_actors[mob.actor].id == id) return &mob;
    }
    return nullptr;
}

int64_t World::Approach(const WorldActor& target, int64_t now) {
    float px = 0, py = 0;
    OwnPosition(now, px, py);
    const float dx = target.x - px, dy = target.y - py;
    const float distance = std::hypot(dx, dy);
    m_own = Walk();
    m_own.fromX = m_own.toX = px;
    m_own.fromY = m_own.toY = py;
    if (distance <= FightNumbers::kReach) return now;
    // As the client walks it: straight toward the target, to the reach short of it.
    const float walk = distance - FightNumbers::kReach;
    m_own.toX = px + dx / distance * walk;
    m_own.toY = py + dy / distance * walk;
    m_own.start = now;
    m_own.duration = static_cast<int64_t>(std::ceil(walk * 100.0f / static_cast<float>(kOwnSpeed))) * kUnitMs;
    return now + m_own.duration;
}

OutList World::Attack(uint16_t target, int64_t now) {
    // Only a living monster is fought; acting on anyone else answers nothing.
    Mob* mob = FindMob(target);
    if (mob == nullptr || m_actors[mob->actor].kind != ActorKind::Monster) return {};
    WorldActor& a = m_actors[mob->actor];
    if (!a.present || a.hp == 0) return {};
    if (m_attackTarget == target) return {};  // the fight goes on as it is
    EndFight(now);
    m_attackTarget = target;
    m_blows = 0;
    m_gateAt = INT64_MAX;
    // A monster in a fight stands where its walk ends.
    mob->next = INT64_MAX;
    const int64_t arrive = Approach(a, now);
    m_attackAt = arrive + FightNumbers::kRoundMs / 4;
    return {};
}

void World::EndFight(int64_t now) {
    Mob* mob = m_attackTarget != 0 ? FindMob(m_attackTarget) : nullptr;
    m_attackTarget = 0;
    m_attackAt = INT64_MAX;
    // A monster that lives walks on after a rest.
    if (mob != nullptr && mob->walks && m_actors[mob->actor].hp > 0 && mob->next == INT64_MAX) mob->next = now + kMonsterRest;
}

bool World::Damage(Mob& mob, uint32_t damage, int64_t now, std::vector<Bytes>& messages, std::string& note) {
    WorldActor& a = m_actors[mob.actor];
    if (a.hp == 0 || damage == 0) return false;
    a.hp = damage >= a.hp ? uint16_t(0) : static_cast<uint16_t>(a.hp - damage);
    note += " hp " + std::to_string(a.hp);
    if (a.hp > 0) return false;
    // It falls; once its death has played it is taken off the client.
    messages.push_back(DeathMessage(a.id, 1));
    note += " death " + std::to_string(a.id) + " 240";
    mob.next = INT64_MAX;
    mob.removeAt = now + FightNumbers::kFallMs;
    if (m_attackTarget == a.id) {
        m_attackTarget = 0;
        m_attackAt = INT64_MAX;
        messages.push_back(InGame(kClearTarget));
        note += " 234";
    }
    return true;
}

OutList World::AttackRound(int64_t now) {
    Mob* mob = FindMob(m_attackTarget);
    m_attackAt = INT64_MAX;
    if (mob == nullptr) {
        m_attackTarget = 0;
        return {};
    }
    WorldActor& a = m_actors[mob->actor];
    const int blow = m_blows++;
    const bool miss = blow % 4 == 1;
    const uint16_t damage = miss ? uint16_t(0) : FightNumbers::kBlowDamage;
    std::vector<Bytes> messages = {AttackMessage(m_ownId, a.id, kMeleeKind, miss ? kMissGrade : kHitGrade, 0, damage)};
    std::string note = "world attack " + std::to_string(m_ownId) + " " + std::to_string(a.id) +
                       (miss ? std::string(" miss") : " hit " + std::to_string(damage));
    const bool killed = Damage(*mob, damage, now, messages, note);
    if (a.hp > 0) {
        // It lives, and strikes back.
        messages.push_back(AttackMessage(a.id, m_ownId, kMeleeKind, kHitGrade, 0, kCounterDamage));
        note += " back " + std::to_string(kCounterDamage);
        m_attackAt = now + FightNumbers::kRoundMs;
        m_values.hp = m_values.hp > kCounterDamage ? static_cast<uint16_t>(m_values.hp - kCounterDamage) : uint16_t(1);
    }
    OutList out = {Block(messages, note)};
    if (killed) {
        OutList reward = KillReward();
        out.insert(out.end(), reward.begin(), reward.end());
    }
    return out;
}

OutList World::UseSkill(const uint8_t* p, int64_t now) {
    const uint16_t targetKind = GetU16(p + 10);
    const uint8_t level = p[12], skill = p[13];
    const uint16_t targetId = GetU16(p + 14);
    const uint16_t kind = IsDrawnKind(skill) ? skill : kStrikeKind;
    float ox = 0, oy = 0;
    OwnPosition(now, ox, oy);
    uint16_t x = GetU16(p + 16), y = GetU16(p + 18);
    std::vector<EffectTarget> targets;
    std::vector<Mob*> hit;
    std::string note = "world skill " + std::to_string(m_ownId) + " " + std::to_string(kind);
    if (targetKind == 3) {
        Mob* mob = FindMob(targetId);
        if (mob == nullptr || m_actors[mob->actor].kind != ActorKind::Monster || !m_actors[mob->actor].present ||
            m_actors[mob->actor].hp == 0) {
            return {};
        }
        const WorldActor& a = m_actors[mob->actor];
        x = Coord(a.x);
        y = Coord(a.y);
        hit.push_back(mob);
    } else if (targetKind == 8) {
        // On the ground: every living monster near the point.
        for (Mob& mob : m_mobs) {
            const WorldActor& a = m_actors[mob.actor];
            if (a.kind == ActorKind::Monster && a.present && a.hp > 0 && hit.size() < kMaxEffectTargets &&
                std::hypot(a.x - x, a.y - y) <= 8.0f)
                hit.push_back(&mob);
        }
    } else {
        // On the own character (or another player): shown on it, with nothing taken off.
        x = Coord(ox);
        y = Coord(oy);
        targets.push_back({targetKind == 4 ? targetId : m_ownId, 0, 0, 1});
    }
    for (Mob* mob : hit) targets.push_back({m_actors[mob->actor].id, FightNumbers::kSkillDamage, 0, FightNumbers::kSkillHits});
    std::vector<Bytes> messages = {SkillEffectMessage(kind, m_ownId, x, y, kNoFigure, level, targets)};
    note += " 230 " + std::to_string(targets.size());
    int kills = 0;
    for (Mob* mob : hit) {
        note += ' ';
        note += std::to_string(m_actors[mob->actor].id);
        if (Damage(*mob, static_cast<uint32_t>(FightNumbers::kSkillDamage) * FightNumbers::kSkillHits, now, messages, note))
            ++kills;
    }
    OutList out = {Block(messages, note)};
    for (int k = 0; k < kills; ++k) {
        OutList reward = KillReward();
        out.insert(out.end(), reward.begin(), reward.end());
    }
    return out;
}

OutList World::WalkerSkill(int64_t now) {
    m_showAt = now + kShowStepMs;
    if (m_walker == SIZE_MAX || !m_actors[m_walker].present) return {};
    const WorldActor& w = m_actors[m_walker];
    // The show's target: by turns the living monster nearest the walker and the own character.
    Mob* nearest = nullptr;
    float best = 0;
    for (Mob& mob : m_mobs) {
        const WorldActor& a = m_actors[mob.actor];
        if (a.kind != ActorKind::Monster || !a.present || a.hp == 0) continue;
        const float d = std::hypot(a.x - w.x, a.y - w.y);
        if (nearest == nullptr || d < best) {
            nearest = &mob;
            best = d;
        }
    }
    float ox = 0, oy = 0;
    OwnPosition(now, ox, oy);
    const size_t step = m_showStep++;
    const bool atMonster = nearest != nullptr && step % 2 == 0;
    const uint16_t targetId = atMonster ? m_actors[nearest->actor].id : m_ownId;
    const uint16_t tx = atMonster ? Coord(m_actors[nearest->actor].x) : Coord(ox);
    const uint16_t ty = atMonster ? Coord(m_actors[nearest->actor].y) : Coord(oy);
    std::vector<Bytes> messages;
    std::string note = "world walker ";
    const uint16_t value = atMonster ? kShowDamage : uint16_t(1);
    if (step % 3 == 2) {
        // A missile; the one at a monster also takes the monster in front of it.
        const uint8_t type = kMissileTypes[(step / 3) % (sizeof kMissileTypes)];
        const uint16_t impact = static_cast<uint16_t>(1u << ((step / 3) % 3));
        messages.push_back(RangedMessage(kWalkerId, type, impact, {{targetId, value}}, 1));
        note += "missile " + std::to_string(kWalkerId) + " " + std::to_string(targetId) + " 284 type " +
                std::to_string(type);
    } else {
        const uint16_t kind = kDrawnKinds[(step - step / 3) % kDrawnKindCount];
        const uint8_t level = static_cast<uint8_t>(1 + step % 15);
        std::vector<EffectTarget> targets = {{targetId, value, 0, 1}};
        // The chain hops: it takes every living monster.
        if (kind == kChainKind) {
            for (Mob& mob : m_mobs) {
                const WorldActor& a = m_actors[mob.actor];
                if (a.kind == ActorKind::Monster && a.present && a.hp > 0 && a.id != targetId)
                    targets.push_back({a.id, kShowDamage, 0, 1});
            }
        }
        messages.push_back(SkillEffectMessage(kind, kWalkerId, tx, ty, kNoFigure, level, targets));
        note += "skill " + std::to_string(kWalkerId) + " " + std::to_string(kind) + " " + std::to_string(targetId) + " 230";
        if (!atMonster && step % 4 == 1) {
            // And a heal of the own character, with a burst by turns of each kind.
            const uint16_t flags = static_cast<uint16_t>(1u << ((step / 4) % 4));
            messages.push_back(BurstMessage(0, flags, m_ownId, kWalkerId, kShowHeal));
            note += " heal 231";
        }
        for (size_t i = 0; i < targets.size(); ++i) {
            if (Mob* mob = FindMob(targets[i].id)) Damage(*mob, targets[i].value * targets[i].hits, now, messages, note);
        }
        return {Block(messages, note)};
    }
    if (atMonster) Damage(*nearest, value, now, messages, note);
    return {Block(messages, note)};
}

OutList World::MobDue(Mob& mob, int64_t due) {
    WorldActor& a = m_actors[mob.actor];
    const std::string id = std::to_string(a.id);
    if (mob.removeAt == due) {
        mob.removeAt = INT64_MAX;
        a.present = false;
        mob.returnAt = m_options.mobReturnMs > 0 ? due + m_options.mobReturnMs : INT64_MAX;
        return {Block({LeaveMessage({a.id}, 1)}, "world mob remove " + id + " 215")};
    }
    if (mob.returnAt == due) {
        mob.returnAt = INT64_MAX;
        a.present = true;
        a.hp = kMonsterHp;
        a.x = mob.homeX;
        a.y = mob.homeY;
        mob.away = false;
        if (mob.walks) mob.next = due + kMonsterRest;
        return {Block({MonsterAppearMessage(a.id, a.name, a.x, a.y, mob.facing, mob.kind)}, "world mob return " + id + " 214")};
    }
    const float tx = mob.away ? mob.homeX : mob.awayX;
    const float ty = mob.away ? mob.homeY : mob.awayY;
    const uint16_t units = WalkUnits(std::hypot(tx - a.x, ty - a.y), kMonsterSpeed);
    OutList out = {Block({MoveListMessage({{a.id, units, Coord(tx), Coord(ty)}})},
                         "world mob move " + id + " " + std::to_string(units) + " " + std::to_string(Coord(tx)) + " " +
                             std::to_string(Coord(ty)))};
    a.x = tx;
    a.y = ty;
    mob.away = !mob.away;
    mob.next = due + units * kUnitMs + kMonsterRest;
    return out;
}

OutList World::BadSkills() {
    OutList out;
    const uint16_t monster = kFirstMonsterId;  // the one that walks: the one that stands is left for fights
    const sampledata::SampleMapInfo* info = MapInfo(m_map);
    const uint16_t x = static_cast<uint16_t>(info->start.x + 3), y = static_cast<uint16_t>(info->start.y + 3);
    const EffectTarget atMonster = {monster, 1, 0, 1};
    const EffectTarget atOwn = {m_ownId, 1, 0, 1};
    // Every drawn kind with a level past the record's 15 and a figure past the summon table.
    for (size_t i = 0; i < kDrawnKindCount; ++i) {
        const uint16_t kind = kDrawnKinds[i];
        const uint8_t level = i % 2 == 0 ? uint8_t(16) : uint8_t(255);
        const uint16_t figure = i % 3 == 0 ? uint16_t(500) : i % 3 == 1 ? uint16_t(501) : uint16_t(65535);
        out.push_back(Block({SkillEffectMessage(kind, m_ownId, x, y, figure, level, {i % 2 ? atOwn : atMonster})},
                            "bad skill 230 kind " + std::to_string(kind) + " level " + std::to_string(level) + " figure " +
                                std::to_string(figure)));
    }
    // Every drawn kind with hit counts and values of 65,535 and ids past the id map.
    for (size_t i = 0; i < kDrawnKindCount; ++i) {
        const uint16_t kind = kDrawnKinds[i];
        out.push_back(Block({SkillEffectMessage(kind, m_ownId, x, y, kNoFigure, 3,
                                                {{monster, 65535, 65535, 65535}, {5600, 1, 0, 1}, {65535, 7, 0, 65535},
                                                 {m_ownId, 65535, 0, 65535}})},
                            "bad skill 230 kind " + std::to_string(kind) + " hits 65535 ids 5600 65535"));
    }
    // Chains and strikes with no target; a count past 24; casters past the map, kinds past the drawn.
    for (uint16_t kind : {kChainKind, kStrikeKind, uint16_t(2), uint16_t(56), uint16_t(61)}) {
        out.push_back(Block({SkillEffectMessage(kind, m_ownId, x, y, kNoFigure, 3, {})},
                            "bad skill 230 kind " + std::to_string(kind) + " count 0"));
    }
    out.push_back(Block({SkillEffectMessage(kChainKind, m_ownId, x, y, kNoFigure, 3, {atMonster}, 25)},
                        "bad skill 230 count 25 of 1"));
    out.push_back(Block({SkillEffectMessage(kChainKind, 5600, x, y, kNoFigure, 3, {atMonster})}, "bad skill 230 caster 5600"));
    out.push_back(Block({SkillEffectMessage(kStrikeKind, 65535, x, y, kNoFigure, 3, {atMonster})},
                        "bad skill 230 caster 65535"));
    for (uint16_t kind : {uint16_t(0), uint16_t(1), uint16_t(124), uint16_t(127), uint16_t(128), uint16_t(5600), uint16_t(65535)}) {
        out.push_back(Block({SkillEffectMessage(kind, m_ownId, x, y, 65535, 255, {atMonster})},
                            "bad skill 230 kind " + std::to_string(kind)));
    }
    // A heal, a blow and a missile with values past their tables.
    out.push_back(Block({BurstMessage(65535, 65535, m_ownId, 5600, 65535), BurstMessage(7, 15, 5600, m_ownId, 10)},
                        "bad skill 231 kind 65535 flags 65535 amount 65535"));
    out.push_back(Block({AttackMessage(m_ownId, monster, 65535, 255, 65535, 0), AttackMessage(5600, monster, 0, 1, 0, 1),
                         AttackMessage(m_ownId, 65535, 1, 1, 0, 1)},
                        "bad skill 232 kind 65535 grade 255 ids 5600 65535"));
    out.push_back(Block({RangedMessage(m_ownId, 255, 65535, {{monster, 65535}, {5600, 1}}, 2),
                         RangedMessage(m_ownId, 9, 7, {{5600, 1}}, 1)},
                        "bad skill 284 type 255 impact 65535 ids 5600"));
    return out;
}

OutList World::WalkerStep(int64_t now) {
    WorldActor& w = m_actors[m_walker];
    const sampledata::SampleMapInfo* info = MapInfo(m_map);
    auto corner = [&](int i, float& x, float& y) {
        x = static_cast<float>(info->start.x + kWalkerLoop[i % kWalkerLegs].dx);
        y = static_cast<float>(info->start.y + kWalkerLoop[i % kWalkerLegs].dy);
    };
    const int step = m_walkerStep;
    if (step == 0) {
        corner(0, w.x, w.y);
        w.present = true;
        m_walkerStep = 1;
        m_walkerAt = now + kWalkerLinger;
        return {Block({PlayerAppearMessage(kWalkerId, kWalkerName, w.x, w.y, kWalkerHead),
                       ChatMessage(kSpeech, kWalkerId, kWalkerName, kWalkerGreeting)},
                      "world walker appear " + std::to_string(kWalkerId) + " 212 220")};
    }
    if (step <= kWalkerLegs) {
        float tx = 0, ty = 0;
        corner(step, tx, ty);
        const uint16_t units = WalkUnits(std::hypot(tx - w.x, ty - w.y), kWalkerSpeed);
        std::vector<Bytes> messages = {MoveListMessage({{kWalkerId, units, Coord(tx), Coord(ty)}})};
        std::string note = "world walker move " + std::to_string(kWalkerId) + " " + std::to_string(units) + " " +
                           std::to_string(Coord(tx)) + " " + std::to_string(Coord(ty));
        if (step == 3) {
            messages.push_back(ChatMessage(kSpeech, kWalkerId, kWalkerName, kWalkerMidway));
            note += " 220";
        }
        w.x = tx;
        w.y = ty;
        m_walkerStep = step + 1;
        m_walkerAt = now + units * kUnitMs + kWalkerPause;
        return {Block(messages, note)};
    }
    if (step == kWalkerLegs + 1) {
        m_walkerStep = step + 1;
        m_walkerAt = now + kWalkerFarewell;
        return {Block({ChatMessage(kSpeech, kWalkerId, kWalkerName, kWalkerGoodbye)},
                      "world walker chat " + std::to_string(kWalkerId) + " 220")};
    }
    w.present = false;
    m_walkerStep = 0;
    m_walkerAt = now + kWalkerAbsence;
    return {Block({LeaveMessage({kWalkerId}, 1)}, "world walker leave " + std::to_string(kWalkerId) + " 215")};
}

int64_t World::NextDue() const {
    if (m_stage != Stage::Playing || !m_options.play) return INT64_MAX;
    int64_t due = std::min({m_gateAt, m_walkerAt, m_dayAt, m_attackAt, m_showAt, m_truthAt});
    for (const Mob& mob : m_mobs) due = std::min({due, mob.next, mob.removeAt, mob.returnAt});
    return due;
}

OutList World::Advance(int64_t now) {
    OutList out;
    // Each thing due is handled at its own moment, earliest first, so that a late call gives
    // what an early one would have given.
    for (int guard = 0; guard < 100000; ++guard) {
        const int64_t due = NextDue();
        if (due == INT64_MAX || due > now) break;
        OutList more;
        if (due == m_gateAt) {
            m_gateAt = INT64_MAX;
            m_pendingMap = GateTarget(m_map);
            m_stage = Stage::ChangingMap;
            more.push_back(Block({U32Message(kMapChange, static_cast<uint32_t>(m_pendingMap))},
                                 "world map-change 224 " + std::to_string(m_pendingMap)));
        } else if (due == m_walkerAt) {
            more = WalkerStep(due);
        } else if (due == m_dayAt) {
            m_dayPhase = m_dayPhase == 1 ? 3 : m_dayPhase == 3 ? 5 : 1;
            m_dayAt = due + m_options.dayLength * kUnitMs;
            more.push_back(Block({U32Message(kDayNight, static_cast<uint32_t>(m_dayPhase))},
                                 "world day 225 " + std::to_string(m_dayPhase)));
        } else if (due == m_attackAt) {
            more = AttackRound(due);
        } else if (due == m_showAt) {
            more = WalkerSkill(due);
        } else if (due == m_truthAt) {
            m_truthAt = INT64_MAX;
            more.swap(m_truth);
        } else {
            for (Mob& mob : m_mobs) {
                if (mob.next != due && mob.removeAt != due && mob.returnAt != due) continue;
                more = MobDue(mob, due);
                break;
            }
        }
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

// ---- The items, the skills and the own character's growth.

namespace {

constexpr uint32_t kAttributes = 241;
constexpr uint32_t kPoints = 242;
constexpr uint32_t kActorLevel = 248;
constexpr uint32_t kOwnExp = 249;
constexpr uint32_t kExpNextMessage = 250;
constexpr uint32_t kHpList = 254;
constexpr uint32_t kMpList = 255;
constexpr uint32_t kActorGuild = 257;
constexpr uint32_t kOwnSummon = 267;
constexpr uint32_t kSummonList = 268;
constexpr uint32_t kGroundItemAppear = 280;
constexpr uint32_t kGroundItemsLeave = 281;
constexpr uint32_t kItemText = 282;
constexpr uint32_t kGroundItem2Appear = 285;
constexpr uint32_t kGroundItems2Leave = 286;
constexpr uint32_t kSummonText = 287;

constexpr size_t kSummonRowBytes = 32;
constexpr size_t kGroundBlockBytes = 20;
constexpr size_t kMaxListPiece = 7;       // the most entries one equipment message may carry
constexpr size_t kSkillRows = 50;
constexpr uint16_t kNoSlot = 0xFFFF;

// The sample items the world hands out.
constexpr int kHoneyDraught = 10;
constexpr int kDewTonic = 11;
constexpr int kOatCake = 12;
constexpr int kShortsword = 0;
constexpr int kHedgeKnife = 1;
constexpr int kStrawHat = 4;
constexpr int kLinenTunic = 5;
constexpr int kSmallPouch = 1022;
constexpr int kPotionKind = 2;

// What the own character starts with, slot by slot, and what lies on the ground near the start
// point of each map (offsets in ground units): south of it, nearer the camera than the own
// character, so that nothing of them stands behind its speech balloon; clear of the walker's
// loop, the NPCs, the monsters and the road east to the gate.
struct StartItem {
    int id;
    uint16_t count;
};
constexpr StartItem kStartInventory[] = {{kHoneyDraught, 5}, {kHoneyDraught, 2}, {kDewTonic, 3}, {kShortsword, 1},
                                         {kStrawHat, 1},     {kSmallPouch, 1},   {kOatCake, 2}};
constexpr StartItem kStartEquipment[] = {{kLinenTunic, 1}};
struct GroundPlan {
    int id;
    Spot at;
};
constexpr GroundPlan kGroundPlans[] = {{kHedgeKnife, {-3, -3}}, {kHoneyDraught, {3, -3}}};

// The skill-up cost by learned level.
constexpr int kSkillUpCosts[20] = {2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999};
constexpr int kStatCap = 199;

}  // namespace

namespace worldwire {

ItemSlot CatalogueItem(int id, uint16_t count) {
    for (const sampledata::SampleItemRow& row : sampledata::SampleItemRows()) {
        if (row.index != id) continue;
        ItemSlot s;
        s.id = static_cast<uint16_t>(row.index);
        s.icon = static_cast<uint16_t>(row.icon);
        s.kind = static_cast<uint8_t>(row.kind);
        s.count = count;
        return s;
    }
    return {};
}

const char* ItemName(uint16_t id) {
    for (const sampledata::SampleItemRow& row : sampledata::SampleItemRows()) {
        if (row.index == id) return row.name.c_str();
    }
    return "item";
}

// Kinds 1 to 4 are used up and lie in stacks; everything else is one to a slot.
bool Stacks(const ItemSlot& s) { return s.kind >= 1 && s.kind <= 4; }

void PutItem(Bytes& out, const ItemSlot& s) {
    PutU16(out, s.id);
    PutU16(out, s.icon);
    out.push_back(s.kind);
    out.push_back(s.upgrade);
    PutU16(out, s.count);
}

// 265 and 266: n entries of {slot, two bytes, the item}, with the more-to-follow flag; n is
// written as given, so that a scenario may claim more than it carries.
Bytes SlotListMessage(uint32_t code, const std::vector<std::pair<uint16_t, ItemSlot>>& entries, uint16_t n, uint16_t more) {
    Bytes p;
    PutU16(p, n);
    PutU16(p, more);
    for (const auto& e : entries) {
        PutU16(p, e.first);
        PutU16(p, 0);
        PutItem(p, e.second);
    }
    return InGame(code, p);
}

Bytes SlotListMessage(uint32_t code, const std::vector<std::pair<uint16_t, ItemSlot>>& entries) {
    return SlotListMessage(code, entries, static_cast<uint16_t>(entries.size()), 0);
}

}  // namespace worldwire

namespace {

// 280 (285 for the second list): a ground item at a point in tenths, tossed or at rest.
Bytes GroundAppearMessage(uint32_t code, uint16_t id, bool tossed, uint16_t x10, uint16_t y10, const ItemSlot& item) {
    Bytes p;
    PutU16(p, id);
    PutU16(p, tossed ? 1 : 0);
    PutU16(p, x10);
    PutU16(p, y10);
    PutItem(p, item);
    p.resize(8 + kGroundBlockBytes, 0);
    return InGame(code, p);
}

Bytes GroundLeaveMessage(uint32_t code, const std::vector<uint16_t>& ids, uint32_t count) {
    Bytes p;
    PutU32(p, count);
    for (uint16_t id : ids) PutU16(p, id);
    return InGame(code, p);
}

Bytes SkillEntries(const std::vector<std::array<uint8_t, 4>>& rows, const std::vector<uint16_t>& flags, uint32_t count) {
    Bytes p;
    PutU32(p, count);
    for (size_t i = 0; i < rows.size(); ++i) {
        p.insert(p.end(), rows[i].begin(), rows[i].end());
        PutU16(p, i < flags.size() ? flags[i] : uint16_t(0));
        PutU16(p, 0);
    }
    return InGame(kSkillList, p);
}

// A summon row: the name is copied into its 16 bytes as given, terminator or not.
Bytes SummonRowBytes(const std::string& name, uint16_t monsterKind, bool present, uint8_t icon, uint8_t level,
                     uint8_t colour, std::array<uint8_t, 3> skills) {
    Bytes r(kSummonRowBytes, 0);
    std::memcpy(r.data(), name.data(), std::min(name.size(), kNameBytes));
    Put16(&r[16], monsterKind);
    Put16(&r[18], 10);
    Put16(&r[20], 20);
    r[24] = present ? 1 : 0;
    r[25] = icon;
    r[26] = level;
    r[27] = colour;
    std::copy(skills.begin(), skills.end(), r.begin() + 28);
    return r;
}

Bytes TextMessage(uint32_t code, uint16_t number, uint16_t claimed, size_t carried) {
    Bytes p;
    PutU16(p, number);
    PutU16(p, claimed);
    for (size_t i = 0; i < carried; ++i) p.push_back(static_cast<uint8_t>('a' + i % 26));
    return InGame(code, p);
}

}  // namespace

namespace worldwire {

std::string Words(std::initializer_list<long long> values) {
    std::string s;
    for (long long v : values) {
        if (!s.empty()) s += ' ';
        s += std::to_string(v);
    }
    return s;
}

}  // namespace worldwire

int EquipSlotForKind(int kind) {
    switch (kind) {
        case 10: return 0;
        case 13: return 1;
        case 5: case 6: case 7: case 8: return 2;
        case 9: return 3;
        case 11: return 4;
        case 12: return 5;
        case 14: return 6;
        default: return -1;
    }
}

size_t InventoryCapacity(const std::array<ItemSlot, ItemNumbers::kInventorySlots>& inventory) {
    size_t capacity = 15;
    for (const ItemSlot& s : inventory) {
        if (s.count == 0) continue;
        if (s.id == 1022) capacity = std::max<size_t>(capacity, 20);
        if (s.id == 1023) capacity = std::max<size_t>(capacity, 25);
        if (s.id == 1024) capacity = std::max<size_t>(capacity, 30);
    }
    return capacity;
}

int StatUpCost(int base) { return (base + 30) / 30; }

int SkillUpCost(int baseLevel) {
    return baseLevel >= 0 && baseLevel < static_cast<int>(std::size(kSkillUpCosts)) ? kSkillUpCosts[baseLevel] : 0;
}

void World::StartBelongings() {
    for (size_t i = 0; i < std::size(kStartInventory); ++i)
        m_inventory[i] = CatalogueItem(kStartInventory[i].id, kStartInventory[i].count);
    for (size_t i = 0; i < std::size(kStartEquipment); ++i) {
        const ItemSlot item = CatalogueItem(kStartEquipment[i].id, kStartEquipment[i].count);
        m_equipment[static_cast<size_t>(EquipSlotForKind(item.kind))] = item;
    }
    if (m_options.fullInventory) {
        for (size_t slot = LowestEmptySlot(); slot != SIZE_MAX && RoomForOne(); slot = LowestEmptySlot())
            m_inventory[slot] = CatalogueItem(kOatCake, 1);
    }
    // The same few things on each map.
    for (const sampledata::SampleMapInfo& map : sampledata::kSampleMaps) {
        for (const GroundPlan& plan : kGroundPlans) {
            m_ground.push_back({m_nextGroundId++, map.number, static_cast<uint16_t>((map.start.x + plan.at.dx) * 10),
                                static_cast<uint16_t>((map.start.y + plan.at.dy) * 10), CatalogueItem(plan.id, 1)});
        }
    }
    for (const sampledata::SampleSkillRow& row : sampledata::SampleSkillRows()) {
        if (m_skills.size() >= kSkillRows) break;
        SkillRow r;
        r.skill = static_cast<uint8_t>(row.number);
        r.baseLevel = 1;
        r.level = 1;
        r.maxLevel = static_cast<uint8_t>(std::clamp(row.maxLevel, 1, 15));
        r.flags = static_cast<uint16_t>(row.flags);
        m_skills.push_back(r);
    }
    m_values.level = std::clamp<int>(m_character[61], 1, ItemNumbers::kMaxLevel);
    m_values.exp = GetU32(&m_character[76]);
    m_values.expNext = kOwnExpNext;
    m_values.statPoints = ItemNumbers::kStartStatPoints;
    m_values.skillPoints = ItemNumbers::kStartSkillPoints;
    for (size_t i = 0; i < 4; ++i) m_values.statBase[i] = m_values.stat[i] = m_character[56 + i];
    m_values.hp = ItemNumbers::kStartHp;
    m_values.hpMax = kOwnHp;
    m_values.mp = ItemNumbers::kStartMp;
    m_values.mpMax = kOwnMp;
}

size_t World::LowestEmptySlot() const {
    for (size_t i = 0; i < m_inventory.size(); ++i) {
        if (m_inventory[i].count == 0) return i;
    }
    return SIZE_MAX;
}

bool World::RoomForOne() const {
    const size_t filled = static_cast<size_t>(
        std::count_if(m_inventory.begin(), m_inventory.end(), [](const ItemSlot& s) { return s.count != 0; }));
    return filled < InventoryCapacity(m_inventory) && LowestEmptySlot() != SIZE_MAX;
}

Bytes World::InventoryMessage(const std::vector<size_t>& slots) const {
    std::vector<std::pair<uint16_t, ItemSlot>> entries;
    for (size_t s : slots) entries.push_back({static_cast<uint16_t>(s), m_inventory[s]});
    return SlotListMessage(kInventoryList, entries);
}

Bytes World::PastSheetsInventoryMessage(const std::vector<size_t>& slots) const {
    // The true inventory and one more draught, in a slot of its own, whose icon cell lies past
    // the icon sheets.
    std::vector<std::pair<uint16_t, ItemSlot>> entries;
    for (size_t s : slots) entries.push_back({static_cast<uint16_t>(s), m_inventory[s]});
    ItemSlot odd = CatalogueItem(kHoneyDraught, 1);
    odd.icon = kPastSheetsIcon;
    entries.push_back({kPastTablesSlot, odd});
    return SlotListMessage(kInventoryList, entries);
}

Bytes World::EquipmentMessage(const std::vector<size_t>& slots) const {
    std::vector<std::pair<uint16_t, ItemSlot>> entries;
    for (size_t s : slots) entries.push_back({static_cast<uint16_t>(s), m_equipment[s]});
    return SlotListMessage(kEquipmentList, entries);
}

Bytes World::SkillListMessage() const {
    std::vector<std::array<uint8_t, 4>> rows;
    std::vector<uint16_t> flags;
    for (const SkillRow& r : m_skills) {
        rows.push_back({r.skill, r.baseLevel, r.level, r.maxLevel});
        flags.push_back(r.flags);
    }
    return SkillEntries(rows, flags, static_cast<uint32_t>(rows.size()));
}

Bytes World::PointsMessage() const {
    Bytes p;
    PutU16(p, static_cast<uint16_t>(std::clamp(m_values.statPoints, 0, 65535)));
    PutU16(p, static_cast<uint16_t>(std::clamp(m_values.skillPoints, 0, 65535)));
    return InGame(kPoints, p);
}

Bytes World::PointValueMessage(bool mana) const {
    Bytes p;
    PutU32(p, 1);
    PutU16(p, m_ownId);
    PutU16(p, mana ? m_values.mp : m_values.hp);
    PutU16(p, mana ? m_values.mpMax : m_values.hpMax);
    PutU16(p, 0);
    return InGame(mana ? kMpList : kHpList, p);
}

Outgoing World::GroundItemBlock(const GroundItem& g, bool tossed, const std::string& note) const {
    return Block({GroundAppearMessage(kGroundItemAppear, g.id, tossed, g.x10, g.y10, g.item)}, note);
}

OutList World::OwnStart() {
    const OwnValues& v = m_values;
    OutList out = {Block({PointsMessage(), PointValueMessage(false), PointValueMessage(true)},
                         "world own level " + Words({v.level}) + " exp " + Words({v.exp}) + " of " + Words({v.expNext}) +
                             " points " + Words({v.statPoints, v.skillPoints}) + " hp " + Words({v.hp, v.hpMax}) +
                             " mp " + Words({v.mp, v.mpMax}) + " 242 254 255")};
    for (const GroundItem& g : m_ground) {
        if (g.map != m_map) continue;
        out.push_back(GroundItemBlock(g, false,
                                      "world ground-item " + Words({g.id}) + " item " + Words({g.item.id}) + " count " +
                                          Words({g.item.count}) + " at " + Words({g.x10, g.y10}) + " 280"));
    }
    if (m_options.together) out.insert(out.begin() + 1, TogetherOwnStart());
    return out;
}

namespace worldwire {

// A refused request: a grey line tells the player why; nothing else changes.
Outgoing Refusal(const std::string& what, const std::string& reason, const std::string& line) {
    return Block({ChatMessage(kPlainLine, 0, "", line)}, what + " refused " + reason + " 220");
}

}  // namespace worldwire

OutList World::PickUp(uint32_t code, uint16_t groundId) {
    const std::string what = std::string(code == kRequestPickUp ? "world pick-up " : "world pick-up2 ") + Words({groundId});
    // The second ground list holds summons, and this world lays none on the ground.
    auto it = code == kRequestPickUp ? std::find_if(m_ground.begin(), m_ground.end(),
                                                    [&](const GroundItem& g) { return g.id == groundId && g.map == m_map; })
                                     : m_ground.end();
    if (it == m_ground.end()) return {Refusal(what, "gone", "There is nothing there to pick up.")};
    if (!RoomForOne()) return {Refusal(what, "full", "The inventory is full.")};
    const size_t slot = LowestEmptySlot();
    m_inventory[slot] = it->item;
    const ItemSlot item = it->item;
    m_ground.erase(it);
    return {Block({GroundLeaveMessage(kGroundItemsLeave, {groundId}, 1), InventoryMessage({slot})},
                  what + " item " + Words({item.id}) + " count " + Words({item.count}) + " slot " + Words({static_cast<long long>(slot)}) +
                      " 281 266")};
}

OutList World::UseItem(uint16_t slot) {
    const std::string what = "world use " + Words({slot});
    if (slot >= m_inventory.size()) return {Refusal(what, "slot", "There is no such slot.")};
    ItemSlot& s = m_inventory[slot];
    if (s.count == 0) return {Refusal(what, "empty", "There is nothing in that slot.")};
    if (s.kind != kPotionKind) return {Refusal(what, "kind " + Words({s.kind}), std::string(ItemName(s.id)) + " cannot be used.")};
    // A Dew-Tonic restores mana; every other draught health.
    const bool mana = s.id == kDewTonic;
    uint16_t& value = mana ? m_values.mp : m_values.hp;
    const uint16_t maximum = mana ? m_values.mpMax : m_values.hpMax;
    value = static_cast<uint16_t>(std::min<int>(maximum, value + (mana ? ItemNumbers::kMpDraught : ItemNumbers::kHpDraught)));
    const uint16_t used = s.id;
    --s.count;
    return {Block({PointValueMessage(mana), InventoryMessage({slot})},
                  what + " item " + Words({used}) + " count " + Words({s.count}) + (mana ? " mp " : " hp ") + Words({value}) +
                      (mana ? " 255 266" : " 254 266"))};
}

OutList World::DescribeItem(uint16_t operation, uint32_t argument) {
    const std::string what = "world describe " + Words({operation, argument});
    // The containers the client names: its inventory, its worn slots, the online shop's items.
    constexpr uint16_t kOnlineShop = 44;
    ItemSlot item;
    if (operation == ItemNumbers::kInventory && argument < m_inventory.size()) {
        item = m_inventory[argument];
    } else if (operation == ItemNumbers::kEquipment && argument < m_equipment.size() - 1) {
        item = m_equipment[argument];
    } else if (operation == kOnlineShop && argument <= 0xFFFF) {
        item = CatalogueItem(static_cast<int>(argument), 1);
    } else {
        return {Refusal(what, "container", "There is nothing to describe there.")};
    }
    if (item.count == 0) return {Refusal(what, "empty", "There is nothing in that slot.")};
    const std::string text = std::string(ItemName(item.id)) + ", " + std::to_string(item.count) + " held.";
    Bytes p;
    PutU16(p, item.id);
    PutU16(p, static_cast<uint16_t>(text.size()));
    p.insert(p.end(), text.begin(), text.end());
    return {Block({InGame(kItemText, p)}, what + " item " + Words({item.id}) + " 282")};
}

OutList World::MoveItem(const uint8_t* p, int64_t now) {
    const uint16_t sw = GetU16(p + 10), ss = GetU16(p + 12), dw = GetU16(p + 14), ds = GetU16(p + 16), n = GetU16(p + 18);
    const std::string what = "world item " + Words({sw, ss, dw, ds, n});
    using N = ItemNumbers;
    // The containers this world keeps: the inventory and the worn slots 0 to 6 (7 is the summon's).
    const bool fromInventory = sw == N::kInventory, fromEquipment = sw == N::kEquipment;
    if (!(fromInventory || fromEquipment) || !(dw == N::kInventory || dw == N::kEquipment || dw == N::kGround) ||
        (fromEquipment && dw == N::kEquipment)) {
        return {Refusal(what, "not-here", "That cannot be moved there.")};
    }
    if ((fromInventory && ss >= m_inventory.size()) || (fromEquipment && ss >= m_equipment.size() - 1))
        return {Refusal(what, "slot", "There is no such slot.")};
    ItemSlot& src = fromInventory ? m_inventory[ss] : m_equipment[ss];
    if (src.count == 0) return {Refusal(what, "empty", "There is nothing in that slot.")};
    if (n == 0 || n > src.count) return {Refusal(what, "count", "There are not that many.")};
    const std::string name = ItemName(src.id);
    auto sourceMessage = [&]() { return fromInventory ? InventoryMessage({ss}) : EquipmentMessage({ss}); };
    const char* sourceCode = fromInventory ? " 266" : " 265";

    if (dw == N::kGround) {
        if (static_cast<size_t>(std::count_if(m_ground.begin(), m_ground.end(), [&](const GroundItem& g) { return g.map == m_map; })) >=
                N::kMaxGroundItems ||
            m_nextGroundId >= 10000) {
            return {Refusal(what, "ground-full", "There is no room on the ground.")};
        }
        float x = 0, y = 0;
        OwnPosition(now, x, y);
        GroundItem g{m_nextGroundId++, m_map, Coord(x * 10.0f), Coord(y * 10.0f), src};
        g.item.count = n;
        src.count = static_cast<uint16_t>(src.count - n);
        if (fromEquipment && src.count == 0) src = ItemSlot();
        m_ground.push_back(g);
        return {Block({GroundAppearMessage(kGroundItemAppear, g.id, true, g.x10, g.y10, g.item), sourceMessage()},
                      what + " drop " + Words({g.item.id}) + " ground " + Words({g.id}) + " at " + Words({g.x10, g.y10}) +
                          " 280" + sourceCode)};
    }

    if (fromInventory && dw == N::kEquipment) {
        const int slot = EquipSlotForKind(src.kind);
        if (slot < 0) return {Refusal(what, "kind " + Words({src.kind}), name + " cannot be worn.")};
        if (ds != slot) return {Refusal(what, "wrong-slot", name + " is not worn there.")};
        if (n != src.count) return {Refusal(what, "count", "Only a whole item can be worn.")};
        const ItemSlot old = m_equipment[static_cast<size_t>(slot)];
        m_equipment[static_cast<size_t>(slot)] = src;
        const uint16_t worn = src.id;
        src = old;  // what was worn goes back into the slot the new item left (or it empties)
        return {Block({EquipmentMessage({static_cast<size_t>(slot)}), InventoryMessage({ss})},
                      what + " equip " + Words({worn}) + (old.count != 0 ? " swap " + Words({old.id}) : std::string()) +
                          " 265 266")};
    }

    // Into the inventory: the slot named, or the lowest empty one.
    size_t to = ds;
    if (ds == kNoSlot) {
        to = LowestEmptySlot();
        if (to == SIZE_MAX) return {Refusal(what, "full", "The inventory is full.")};
    }
    if (to >= m_inventory.size()) return {Refusal(what, "slot", "There is no such slot.")};
    ItemSlot& dst = m_inventory[to];
    const std::string toWords = " to " + Words({static_cast<long long>(to)});

    if (fromEquipment) {
        const ItemSlot worn = src;
        if (dst.count != 0) {
            // Onto an item that is worn in the same place: the two change places.
            if (EquipSlotForKind(dst.kind) != static_cast<int>(ss)) return {Refusal(what, "occupied", "That slot is taken.")};
            const ItemSlot other = dst;
            dst = worn;
            src = other;
            return {Block({EquipmentMessage({ss}), InventoryMessage({to})},
                          what + " unequip " + Words({worn.id}) + toWords + " swap " + Words({other.id}) + " 265 266")};
        }
        if (!RoomForOne()) return {Refusal(what, "full", "The inventory is full.")};
        dst = worn;
        src = ItemSlot();
        return {Block({EquipmentMessage({ss}), InventoryMessage({to})}, what + " unequip " + Words({worn.id}) + toWords + " 265 266")};
    }

    if (to == ss) return {Refusal(what, "same", "It is already there.")};
    const uint16_t moved = src.id;
    if (dst.count == 0) {
        if (n < src.count && !RoomForOne()) return {Refusal(what, "full", "The inventory is full.")};
        dst = src;
        dst.count = n;
        src.count = static_cast<uint16_t>(src.count - n);
        return {Block({InventoryMessage({ss, to})}, what + " move " + Words({moved}) + toWords + " 266")};
    }
    if (dst.id == src.id && dst.kind == src.kind && dst.upgrade == src.upgrade && Stacks(src)) {
        if (dst.count + n > N::kMaxStack) return {Refusal(what, "stack", "That stack is full.")};
        dst.count = static_cast<uint16_t>(dst.count + n);
        src.count = static_cast<uint16_t>(src.count - n);
        return {Block({InventoryMessage({ss, to})}, what + " stack " + Words({moved}) + toWords + " 266")};
    }
    // A whole slot onto another item: the two change places.
    if (n != src.count) return {Refusal(what, "occupied", "That slot is taken.")};
    const uint16_t other = dst.id;
    std::swap(src, dst);
    return {Block({InventoryMessage({ss, to})}, what + " swap " + Words({moved, other}) + toWords + " 266")};
}

OutList World::StatUp(uint16_t stat) {
    const std::string what = "world stat-up " + Words({stat});
    if (stat < 1 || stat > 4) return {Refusal(what, "stat", "There is no such attribute.")};
    const size_t i = stat - 1u;
    if (m_values.stat[i] >= kStatCap) return {Refusal(what, "max", "That attribute cannot rise any further.")};
    const int cost = StatUpCost(m_values.statBase[i]);
    if (cost > m_values.statPoints) return {Refusal(what, "points", "There are not enough attribute points.")};
    m_values.statPoints -= cost;
    ++m_values.statBase[i];
    ++m_values.stat[i];
    Bytes a;
    for (uint8_t b : m_values.statBase) a.push_back(b);
    for (uint8_t b : m_values.stat) a.push_back(b);
    return {Block({InGame(kAttributes, a), PointsMessage()},
                  what + " value " + Words({m_values.stat[i]}) + " cost " + Words({cost}) + " points " +
                      Words({m_values.statPoints}) + " 241 242")};
}

OutList World::SkillUp(uint16_t row) {
    const std::string what = "world skill-up " + Words({row});
    if (row >= m_skills.size()) return {Refusal(what, "row", "There is no such skill.")};
    SkillRow& r = m_skills[row];
    const int cost = SkillUpCost(r.baseLevel);
    if (r.baseLevel >= r.maxLevel || cost == 0) return {Refusal(what, "max", "That skill is fully learned.")};
    if (cost > m_values.skillPoints) return {Refusal(what, "points", "There are not enough skill points.")};
    m_values.skillPoints -= cost;
    ++r.baseLevel;
    r.level = r.baseLevel;
    return {Block({SkillListMessage(), PointsMessage()},
                  what + " skill " + Words({r.skill}) + " level " + Words({r.level}) + " cost " + Words({cost}) + " points " +
                      Words({m_values.skillPoints}) + " 244 242")};
}

OutList World::KillReward() {
    OwnValues& v = m_values;
    v.exp += ItemNumbers::kKillExp;
    bool rose = false;
    while (v.expNext != 0 && v.exp >= v.expNext && v.level < ItemNumbers::kMaxLevel) {
        v.exp -= v.expNext;
        v.expNext = v.expNext * 3 / 2;
        ++v.level;
        v.statPoints += ItemNumbers::kLevelStatPoints;
        v.skillPoints += ItemNumbers::kLevelSkillPoints;
        rose = true;
    }
    std::vector<Bytes> messages = {U32Message(kOwnExp, v.exp)};
    std::string note = "world exp " + Words({v.exp}) + " of " + Words({v.expNext}) + " 249";
    if (rose) {
        // A new level: its points, and the character whole again.
        v.hp = v.hpMax;
        v.mp = v.mpMax;
        Bytes level;
        PutU16(level, m_ownId);
        PutU16(level, static_cast<uint16_t>(v.level));
        messages.push_back(InGame(kActorLevel, level));
        messages.push_back(U32Message(kExpNextMessage, v.expNext));
        messages.push_back(PointsMessage());
        messages.push_back(PointValueMessage(false));
        messages.push_back(PointValueMessage(true));
        note += " level " + Words({v.level}) + " 248 250 points " + Words({v.statPoints, v.skillPoints}) + " 242 254 255";
    }
    return {Block(messages, note)};
}

OutList World::BadItems() {
    OutList out;
    using Entry = std::pair<uint16_t, ItemSlot>;
    const ItemSlot draught = CatalogueItem(kHoneyDraught, 1);
    auto with = [](ItemSlot s, uint16_t id, uint16_t icon) {
        s.id = id;
        s.icon = icon;
        return s;
    };
    // Item ids past the name tables and icon cells past the sheets (1,221 cells on each).
    out.push_back(Block({SlotListMessage(kInventoryList, {{20, with(draught, 10000, 33)}, {21, with(draught, 65535, 33)},
                                                          {22, with(draught, 10, 1221)}, {23, with(draught, 10, 3221)},
                                                          {24, with(draught, 10, 65535)}})},
                        "bad item 266 ids 10000 65535 icons 1221 3221 65535"));
    ItemSlot boots = CatalogueItem(6, 1);
    out.push_back(Block({SlotListMessage(kEquipmentList, {{6, with(boots, 10000, 3221)}, {5, with(boots, 65535, 65535)}})},
                        "bad item 265 ids 10000 65535 icons 3221 65535"));
    // Slots past the tables: the entries before them stay applied.
    out.push_back(Block({SlotListMessage(kInventoryList, {{25, draught}, {30, draught}})}, "bad item 266 slot 30"));
    out.push_back(Block({SlotListMessage(kInventoryList, {{65535, draught}})}, "bad item 266 slot 65535"));
    out.push_back(Block({SlotListMessage(kEquipmentList, {{8, boots}})}, "bad item 265 slot 8"));
    // Counts past the bounds, and counts that claim more entries than are carried.
    std::vector<Entry> eight;
    for (uint16_t i = 0; i < 8; ++i) eight.push_back({i, boots});
    out.push_back(Block({SlotListMessage(kEquipmentList, eight)}, "bad item 265 count 8"));
    std::vector<Entry> many;
    for (uint16_t i = 0; i < 31; ++i) many.push_back({static_cast<uint16_t>(i % 30), draught});
    out.push_back(Block({SlotListMessage(kInventoryList, many)}, "bad item 266 count 31"));
    out.push_back(Block({SlotListMessage(kInventoryList, {{26, draught}, {27, draught}}, 30, 0)}, "bad item 266 count 30 of 2"));
    out.push_back(Block({SlotListMessage(kEquipmentList, {{4, boots}}, 7, 0)}, "bad item 265 count 7 of 1"));
    // Skill numbers past the 128-row tables, levels outside 1 to 15.
    out.push_back(Block({SkillEntries({{128, 1, 1, 5}, {255, 1, 1, 5}, {2, 1, 16, 5}, {5, 1, 255, 10}, {6, 1, 0, 5}, {7, 255, 3, 2}},
                                      {0x04, 0x04, 0x04, 0x44, 0x200, 0x10}, 6)},
                        "bad skill 244 skills 128 255 levels 16 255 0"));
    out.push_back(Block({SkillEntries({{2, 1, 1, 5}, {5, 1, 1, 10}, {6, 1, 1, 5}}, {0x04, 0x44, 0x200}, 50)},
                        "bad skill 244 count 50 of 3"));
    std::vector<std::array<uint8_t, 4>> rows51(51, {2, 1, 1, 5});
    out.push_back(Block({SkillEntries(rows51, {}, 51)}, "bad skill 244 count 51"));
    // 4 + 8 n wraps a 32-bit size round to 12, which is there.
    out.push_back(Block({SkillEntries({{2, 1, 1, 5}}, {0x04}, 0x20000001u)}, "bad skill 244 count 536870913"));
    // Names that fill their fields without a terminator.
    for (uint16_t id : {m_ownId, kFirstMonsterId}) {
        Bytes g;
        PutU16(g, id);
        PutU16(g, 0);
        PutU32(g, 7);
        g.insert(g.end(), 24, static_cast<uint8_t>('G'));
        out.push_back(Block({InGame(kActorGuild, g)}, "bad guild 257 " + Words({id}) + " name 24 unended"));
    }
    out.push_back(Block({InGame(kOwnSummon, SummonRowBytes(std::string(16, 'S'), 500, true, 200, 255, 200, {255, 128, 0}))},
                        "bad summon 267 name 16 unended kind 500 icon 200 colour 200 skills 255 128"));
    {
        Bytes list;
        PutU16(list, 2);
        PutU16(list, 0);
        PutU16(list, 0);
        PutU16(list, 0);
        Bytes row = SummonRowBytes(std::string(16, 'T'), 0, true, 5, 15, 10, {128, 255, 1});
        list.insert(list.end(), row.begin(), row.end());
        PutU16(list, 5);  // row 5 of 5: refused, the first stays
        PutU16(list, 0);
        row = SummonRowBytes("Mouse", 0, true, 0, 1, 1, {0, 0, 0});
        list.insert(list.end(), row.begin(), row.end());
        out.push_back(Block({InGame(kSummonList, list)}, "bad summon 268 name 16 unended icon 5 colour 10 row 5"));
        Bytes claim;
        PutU16(claim, 5);
        PutU16(claim, 0);
        PutU16(claim, 1);
        PutU16(claim, 0);
        row = SummonRowBytes("Owl", 1, true, 1, 1, 2, {0, 0, 0});
        claim.insert(claim.end(), row.begin(), row.end());
        out.push_back(Block({InGame(kSummonList, claim)}, "bad summon 268 count 5 of 1"));
    }
    // Description texts: longer than the buffer, the longest it takes for numbers past the
    // tables, and a length claiming more than is carried.
    out.push_back(Block({TextMessage(kItemText, kHoneyDraught, 2049, 2049)}, "bad text 282 length 2049"));
    out.push_back(Block({TextMessage(kItemText, 10000, 2048, 2048)}, "bad text 282 item 10000 length 2048"));
    out.push_back(Block({TextMessage(kItemText, kHoneyDraught, 65535, 10)}, "bad text 282 length 65535 of 10"));
    out.push_back(Block({TextMessage(kSummonText, 500, 2048, 2048)}, "bad text 287 summon 500 length 2048"));
    out.push_back(Block({TextMessage(kSummonText, 65535, 2049, 2049)}, "bad text 287 summon 65535 length 2049"));
    // Ground items: ids past the id maps, icons past the sheets, a leave count that wraps.
    const sampledata::SampleMapInfo* info = MapInfo(m_map);
    const uint16_t gx = static_cast<uint16_t>((info->start.x + 2) * 10), gy = static_cast<uint16_t>((info->start.y - 3) * 10);
    out.push_back(Block({GroundAppearMessage(kGroundItemAppear, 10000, false, gx, gy, draught)}, "bad ground 280 id 10000"));
    out.push_back(Block({GroundAppearMessage(kGroundItemAppear, 9999, true, gx, gy, with(draught, 10000, 1221)),
                         GroundAppearMessage(kGroundItemAppear, 9998, false, gx, gy, with(draught, 65535, 65535))},
                        "bad ground 280 icons 1221 65535 ids 9999 9998"));
    out.push_back(Block({GroundAppearMessage(kGroundItem2Appear, 100, false, gx, gy, draught)}, "bad ground 285 id 100"));
    ItemSlot summonIcon;
    summonIcon.icon = 200;
    out.push_back(Block({GroundAppearMessage(kGroundItem2Appear, 99, false, gx, gy, summonIcon)}, "bad ground 285 icon 200 id 99"));
    out.push_back(Block({GroundLeaveMessage(kGroundItemsLeave, {9999}, 0x80000001u)}, "bad ground 281 count 2147483649"));
    out.push_back(Block({GroundLeaveMessage(kGroundItems2Leave, {99, 100, 65535}, 3)}, "bad ground 286 ids 99 100 65535"));

    // Then the truth again, so that play goes on with what the character really has.
    std::vector<size_t> all(m_inventory.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    std::vector<Entry> worn;
    for (size_t i = 0; i < kMaxListPiece; ++i) worn.push_back({static_cast<uint16_t>(i), m_equipment[i]});
    Bytes noSummons;
    PutU16(noSummons, 5);
    PutU16(noSummons, 0);
    for (uint16_t r = 0; r < 5; ++r) {
        PutU16(noSummons, r);
        PutU16(noSummons, 0);
        noSummons.insert(noSummons.end(), kSummonRowBytes, 0);
    }
    out.push_back(Block({InventoryMessage(all), SlotListMessage(kEquipmentList, worn, static_cast<uint16_t>(worn.size()), 1),
                         EquipmentMessage({kMaxListPiece}), SkillListMessage(), InGame(kOwnSummon, Bytes(kSummonRowBytes, 0)),
                         InGame(kSummonList, noSummons), GroundLeaveMessage(kGroundItemsLeave, {9998, 9999}, 2)},
                        "world items again 266 265 265 244 267 268 281"));
    return out;
}

}  // namespace testserver
