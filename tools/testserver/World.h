// The small world the test server plays after character select: the answers of the world entry
// and of the re-entry after a map change, the two sample maps with their NPCs, monsters and gate,
// a second player character that walks a loop, talks and leaves, the answers to the client's
// moves and chat, the own character's items, skills and growth (what it starts with, the items on
// the ground, the answers to pick-up, use, item moves, attribute and skill raises, the experience
// of its kills), and the bad traffic a script asks for. With the option together it also has a
// trading partner, merchants, a bank, a quest and an online shop (Together.cpp).
//
// The world keeps its own clock in milliseconds, handed in by the caller, so that it runs the
// same under a test's fake clock as under the server's.
#pragma once
#include <array>
#include <cstdint>
#include <map>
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
//   counts       in play: list counts past the data (some that wrap a 32-bit size), a chat length
//                and a speech line past their tables
//   unknown      in play: in-game codes without a handler (216, 347, 4294967295) and a top-level
//                code the game link does not know (52)
//   early        during the loading, right after the enter message: moves and a placement, which
//                need play
//   map          in play: map changes to numbers outside the map table (81, 4294967295)
//   enter-id     the enter message carries the own id 5,600
//   enter-gates  the enter message counts 11 gates
//   reenter-gates  the re-enter message after a map change counts 11 gates
//   skills       in play: each skill-effect message (230), and a heal (231), a melee attack (232)
//                and a ranged attack (284), with values past their tables: skill levels past 15,
//                figures of 500 and more, effect kinds outside the drawn ones, chain kinds with no
//                target, hit counts of 65,535, ids of 5,600 and above
//   items        in play: item, summon, skill, guild and ground-item messages with values past
//                their tables: item ids of 10,000 and 65,535, icon cells past the sheets, inventory
//                and equipment slots past 29 and 7, skill numbers 128 and 255, levels 0, 16 and
//                255, names that fill their field without a terminator, texts longer than the
//                description buffer, lists that claim more entries than they carry; then the
//                true inventory and equipment again
//   together     in play: the messages of playing with others and of the merchants with values past
//                their tables: party lists of 11 and 255 members, guild records of 31 and 65,535,
//                friend entries sent again, at row 60 and 60 in one list, names that fill their
//                fields without a terminator, bank slots and shop lists past their tables, dialog
//                answers past the text table, a trade offer of 4,294,967,295, point balances past
//                99,999,999, empty lists (whose last first row goes below 0), a quest list of
//                another id, a party update of ids past the id map, guild notes longer than they
//                carry and than the note buffer, guild values in no guild, sounds past the 92,
//                composition reports past the report buffer; then the true lists again (and the
//                refusals that close the invitations)
//   past-tables  the world entry's inventory holds a draught whose icon cell lies past the sheets;
//                once playing, one message carries a player with a head look past the sprite
//                tables, a chat of kind 12 and a map change to the gate's map
//   taken-values once playing, one message carries an emotion of 25 on the Elder, a party list
//                counting 11 members, a guild record counting 31, an item composition opened on
//                inventory slot 30, and then a map change to the gate's map
// A world entry that is never answered is the option world-answer=0.
const std::vector<std::string>& BadTrafficNames();

struct WorldOptions {
    bool play = true;        // after the entry: the actors, the walker, the answers to moves and chat
    bool walker = true;      // the second player character that walks its loop
    int dayLength = 1800;    // how long each time of day holds, in 100 ms units; 0: it never turns
    bool walkerSkills = false;  // the walker shows the skills of every effect kind, and missiles
    int mobReturnMs = 20000;    // a removed monster comes back at home after this long; 0: never
    bool fullInventory = false; // the inventory starts full: Oat-Cakes fill it up to its capacity
    // Playing with others and with merchants: the trading partner (standing, with its goods, money
    // and personal shop), the bank keeper and the pedlar beside the Elder and the Smith, the own
    // money, the Elder's quest and the online shop's points.
    bool together = false;
    // How the partner trades: "money" (it offers money for what it is offered), "item" (its first
    // item), or it cancels at a step: "cancel-invite", "cancel-offer", "cancel-confirm".
    std::string trade = "money";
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

// One item in a slot, as the wire carries it in the inventory and equipment lists and at the
// start of a ground item's block; a count of 0 is an empty slot.
struct ItemSlot {
    uint16_t id = 0;
    uint16_t icon = 0;
    uint8_t kind = 0;
    uint8_t upgrade = 0;
    uint16_t count = 0;
};

// An item lying on a map, at a point in tenths of a ground unit (as the wire has it).
struct GroundItem {
    uint16_t id;  // its ground id, 1 to 9,999
    int map;
    uint16_t x10, y10;
    ItemSlot item;
};

// One row of the own skill list.
struct SkillRow {
    uint8_t skill = 0, baseLevel = 0, level = 0, maxLevel = 0;
    uint16_t flags = 0;
};

// The own character's values the server keeps: level, experience, points, attributes (the base
// set and the shown one), hit and mana points.
struct OwnValues {
    int level = 1;
    uint32_t exp = 0, expNext = 0;
    int statPoints = 0, skillPoints = 0;
    std::array<uint8_t, 4> statBase{}, stat{};
    uint16_t hp = 0, hpMax = 0, mp = 0, mpMax = 0;
};

// The items', skills' and growth's fixed numbers, for the tests. The containers are named as the
// client names them in its move requests: 0 the ground, 6 the equipment, 8 the inventory.
struct ItemNumbers {
    static constexpr size_t kInventorySlots = 30;
    static constexpr size_t kEquipSlots = 8;
    static constexpr uint16_t kMaxStack = 50;
    static constexpr uint16_t kGround = 0, kEquipment = 6, kInventory = 8;
    static constexpr uint16_t kStartHp = 84, kStartMp = 22;
    static constexpr uint16_t kHpDraught = 30;  // what a Honey-Draught restores
    static constexpr uint16_t kMpDraught = 15;  // and a Dew-Tonic
    static constexpr int kStartStatPoints = 5, kStartSkillPoints = 6;
    static constexpr uint32_t kKillExp = 40;
    static constexpr int kLevelStatPoints = 5, kLevelSkillPoints = 3;
    static constexpr int kMaxLevel = 250;
    static constexpr size_t kMaxGroundItems = 100;  // on one map
};
// The fixed numbers of playing with others and with merchants, for the tests.
struct TogetherNumbers {
    static constexpr uint16_t kPartnerId = 4002;
    static constexpr uint16_t kElderId = 2001, kSmithId = 2002, kBankerId = 2003, kPedlarId = 2004;
    static constexpr size_t kBankSlots = 50;
    static constexpr uint16_t kBank = 33;              // the bank's container number in item moves
    static constexpr uint32_t kPartnerTradeMoney = 100;  // what the partner offers in the money trade
    static constexpr uint32_t kMaxMoney = 99999999;
    static constexpr int kElderQuest = 3;               // the quest the Elder gives (the client's table)
    static constexpr uint16_t kElderNpc = 1;            // the NPC number its dialogs carry (no picture)
    static constexpr uint32_t kListOnlineShop = 512;    // the online-shop request's "send the list"
};
const std::vector<std::string>& TradeScenarioNames();

// The slots of an inventory.
using InventorySlots = std::array<ItemSlot, ItemNumbers::kInventorySlots>;

// The equipment slot an item kind goes to, or -1 for a kind that is not worn.
int EquipSlotForKind(int kind);
// The capacity the inventory's bags give it (15, 20, 25 or 30).
size_t InventoryCapacity(const std::array<ItemSlot, ItemNumbers::kInventorySlots>& inventory);
// The cost of raising an attribute from its base value, and of a skill from its learned level (0:
// it cannot be raised).
int StatUpCost(int base);
int SkillUpCost(int baseLevel);

class World {
public:
    // With bad traffic of items or of playing together, the truth after it (the true lists, the own values)
    // goes out this long after the bad messages, so that it never shares the client's read with
    // a message the client refuses (which takes the rest of that read with it).
    static constexpr int64_t kTruthDelayMs = 1500;
    // ownId: the own character's server id; character: its slot record (name, class, head, map).
    World(const WorldOptions& options, uint16_t ownId, const SlotBytes& character);

    uint16_t OwnId() const { return m_ownId; }
    int MapNumber() const { return m_map; }
    // Where the own character stands at a moment (the end of its walk once that is over).
    void OwnPosition(int64_t now, float& x, float& y) const;
    const std::vector<WorldActor>& Actors() const { return m_actors; }
    const std::array<ItemSlot, ItemNumbers::kInventorySlots>& Inventory() const { return m_inventory; }
    const std::array<ItemSlot, ItemNumbers::kEquipSlots>& Equipment() const { return m_equipment; }
    const std::vector<GroundItem>& GroundItems() const { return m_ground; }
    const std::vector<SkillRow>& Skills() const { return m_skills; }
    const OwnValues& Own() const { return m_values; }
    // The walker's id and name.
    static uint16_t WalkerId();
    static const char* WalkerName();
    // Playing with others (the option together): the own money, the trading partner's name, goods
    // and money, the bank, the online shop's points and the quest steps.
    static const char* PartnerName();
    uint32_t Money() const { return m_money; }
    uint32_t PartnerMoney() const { return m_partnerMoney; }
    const InventorySlots& PartnerInventory() const { return m_partnerInventory; }
    const std::array<ItemSlot, TogetherNumbers::kBankSlots>& Bank() const { return m_bank; }
    int32_t OnlinePoints() const { return m_points; }
    const std::array<uint8_t, 32>& QuestSteps() const { return m_questSteps; }

    // {42, part}: part 1 is the own character entering (210), 2 the skill list (244), 3 the
    // equipment (265), 4 the inventory (266), each list of the filled rows in one piece; with push
    // the later parts come unasked. Part 0
    // (asked in play while the client has no own id) gets an empty block.
    OutList EntryPart(int part, bool push);
    // {43}: after a map change the own character on the new map (211).
    OutList Reenter();
    // {44}: the client plays; the world of the map appears and its clock starts at now. After the
    // actors (and any bad traffic) come the own points, hit and mana points (242, 254, 255), then
    // each item lying on the map (280), each in its own block.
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
    OutList PastTables();
    OutList TakenValues();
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
    OutList BadItems();
    // The items, the skills and the own character's growth: the values and ground items given
    // when play starts, the answers to pick-up (103, 104), use (109), the description of an
    // inventory or equipment slot or of an online-shop item (111), move (112), stat-up (114) and
    // skill-up (115), and the experience of a kill.
    void StartBelongings();
    OutList OwnStart();
    OutList PickUp(uint32_t code, uint16_t groundId);
    OutList UseItem(uint16_t slot);
    OutList DescribeItem(uint16_t operation, uint32_t argument);
    OutList MoveItem(const uint8_t* p, int64_t now);
    OutList StatUp(uint16_t stat);
    OutList SkillUp(uint16_t row);
    OutList KillReward();
    Bytes InventoryMessage(const std::vector<size_t>& slots) const;
    Bytes PastSheetsInventoryMessage(const std::vector<size_t>& slots) const;
    Bytes EquipmentMessage(const std::vector<size_t>& slots) const;
    Bytes SkillListMessage() const;
    Bytes PointsMessage() const;
    Bytes PointValueMessage(bool mana) const;
    Outgoing GroundItemBlock(const GroundItem& g, bool tossed, const std::string& note) const;
    // The lowest empty inventory slot, or SIZE_MAX; whether one more filled slot fits the capacity.
    size_t LowestEmptySlot() const;
    bool RoomForOne() const;
    // Takes damage off a monster; the messages of its death when it dies of it (true then).
    bool Damage(Mob& mob, uint32_t damage, int64_t now, std::vector<Bytes>& messages, std::string& note);
    Mob* FindMob(uint16_t id);
    void EndFight(int64_t now);
    // Walks the own character to the reach of a monster; the walk's end time.
    int64_t Approach(const WorldActor& target, int64_t now);
    Bytes EnterWorldMessage(uint16_t id, int gates) const;
    Bytes ReenterWorldMessage(int gates) const;
    Bytes PlayerAppearMessage(uint16_t id, const std::string& name, float x, float y, uint8_t head) const;

    // Playing with others and with merchants (Together.cpp): what the option adds when play starts
    // and to the own start values, the answers to the requests it takes (handled false for the
    // rest), the partner's invitations asked for in chat, and the bad traffic of bad=together.
    enum class TradeStep { None, Invited, Open, Offered };
    enum class ShopOpen { None, Buy, Sell };
    struct TradeOffer {
        std::vector<std::pair<uint16_t, uint16_t>> rows;  // inventory slot, amount
        uint32_t money = 0;
    };
    struct Totals {
        std::map<uint16_t, long long> items;
        unsigned long long money = 0;
    };
    void StartTogether();
    OutList TogetherPresence();
    Outgoing TogetherOwnStart() const;
    OutList TogetherRequest(uint32_t code, const uint8_t* p, size_t length, bool& handled);
    OutList TogetherChat(const std::string& text);
    OutList TogetherTalk(uint16_t npc);
    OutList EventAnswer(uint16_t npc, uint32_t answer);
    OutList PartyAnswer(int what, bool accept);
    OutList PartnerJoins(int what, const std::string& how);
    OutList PartyCommand(uint32_t code, uint16_t value);
    OutList FriendCommand(uint32_t code, const uint8_t* p);
    OutList GuildCommand(uint16_t row);
    OutList TradeInvite(bool fromChat, uint16_t id);
    OutList TradeAnswer(bool accept);
    OutList TradeStart(const std::string& how);
    OutList TradeOfferRequest(const uint8_t* p);
    OutList TradeConfirm();
    OutList TradeCancel(const std::string& who, const std::string& line);
    OutList Composition(uint32_t code, const uint8_t* p);
    OutList MerchantBuy(const uint8_t* p, size_t length);
    OutList MerchantSell(const uint8_t* p, size_t length);
    OutList BankMove(uint16_t sw, uint16_t ss, uint16_t dw, uint16_t ds, uint16_t n);
    OutList PersonalShopList();
    OutList PersonalShopBuy(const uint8_t* p, size_t length);
    OutList OnlineShop(uint32_t entry);
    OutList BadTogether();
    Bytes PartyListMessage() const;
    Bytes FriendListMessage() const;
    Bytes GuildInfoMessage() const;
    Bytes BankListMessage(const std::vector<size_t>& slots) const;
    Bytes SellListMessage() const;
    Bytes PersonalShopMessage() const;
    Bytes QuestListMessage() const;
    Totals CountTotals() const;
    std::string TotalsWords(const Totals& before) const;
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
    int64_t m_truthAt = INT64_MAX;
    OutList m_truth;
    bool m_pastTablesSent = false;
    bool m_takenValuesSent = false;
    std::array<ItemSlot, ItemNumbers::kInventorySlots> m_inventory{};
    std::array<ItemSlot, ItemNumbers::kEquipSlots> m_equipment{};
    std::vector<GroundItem> m_ground;  // of every map
    uint16_t m_nextGroundId = 1;
    std::vector<SkillRow> m_skills;
    OwnValues m_values;

    // Playing with others and with merchants.
    uint32_t m_money = 0;
    size_t m_partner = SIZE_MAX;  // index in m_actors
    InventorySlots m_partnerInventory{};
    uint32_t m_partnerMoney = 0;
    std::set<int> m_invites;      // the partner's invitations the player has not answered (311 ... codes)
    bool m_inParty = false, m_partyBattle = false, m_partyOption1 = false, m_partyOption2 = false;
    bool m_friends = false;
    int m_guildMembers = 0;       // 0 in no guild, 1 alone, 2 with the partner
    TradeStep m_trade = TradeStep::None;
    TradeOffer m_ownOffer;
    ItemSlot m_partnerOfferItem;
    size_t m_partnerOfferSlot = SIZE_MAX;
    uint32_t m_partnerOfferMoney = 0;
    Totals m_tradeTotals;         // both sides' goods and money when the trade started
    ShopOpen m_shop = ShopOpen::None;
    bool m_bankOpen = false;
    std::array<ItemSlot, TogetherNumbers::kBankSlots> m_bank{};
    int m_elderStage = 0;         // 1 the greeting is shown, 2 the question
    std::array<uint8_t, 32> m_questSteps{};
    int32_t m_points = 0;
};

}  // namespace testserver
