// The test server's items, skills and growth under a fake clock: what the own character starts
// with and what lies on the ground, the answers to pick-up, use, the moves between the ground,
// the equipment and the inventory, raising attributes and skills, and the experience of kills,
// each with its refusals, read back from the messages and the record's words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tests/testserver/WorldTraffic.h"
#include "tools/sampledata/SampleMaps.h"
#include "tools/sampledata/SampleTables.h"
#include "tools/testserver/World.h"

namespace {

using testserver::ItemNumbers;
using testserver::OutList;
using testserver::World;
using testserver::WorldOptions;
using worldtest::Bytes;
using worldtest::InGame;
using worldtest::SlotEntry;

// The two sample maps; ground-item ids run across both, the first map's 1 and 2, the second's 3
// and 4.
const sampledata::SampleMapInfo& First = sampledata::kFirstSampleMap;
const sampledata::SampleMapInfo& Second = sampledata::kSecondSampleMap;
// The own character's server id; Ask puts it first in every request, and the request descriptions
// show it, as in-game 103 77.
constexpr uint16_t kOwnId = 77;
// As a destination slot, 65535 names none and the item goes to the lowest empty slot, slot 7 right
// after entry.
constexpr uint16_t kNone = 0xFFFF;

// The container numbers of the move request.
constexpr uint16_t kGround = 0, kEquip = 6, kSummon = 7, kInv = 8, kSummons = 9, kBank = 33;

// The name at the start, the four attributes at bytes 56 to 59, the level at 61 and the map number
// at 62; bytes 60 and 63 are set to 1.
testserver::SlotBytes Character(int map, uint8_t attributes = 5, uint8_t level = 1) {
    testserver::SlotBytes s{};
    std::memcpy(s.data(), "Bramble", 7);
    for (size_t i = 0; i < 4; ++i) s[56 + i] = attributes;
    s[60] = 1;
    s[61] = level;
    s[62] = static_cast<uint8_t>(map);
    s[63] = 1;
    return s;
}

struct Sample {
    uint16_t icon;
    uint8_t kind;
};
// A linear search of the sample item rows; a missing id records a non-fatal failure and returns a
// zero Sample, so the test goes on and fails at its comparisons.
Sample Catalogue(int id) {
    for (const auto& row : sampledata::SampleItemRows()) {
        if (row.index == id) return {static_cast<uint16_t>(row.icon), static_cast<uint8_t>(row.kind)};
    }
    ADD_FAILURE() << "no sample item " << id;
    return {};
}
// The expected form of an inventory or equipment entry, icon and kind taken from the catalogue;
// the fifth field is 0 in each one built here.
SlotEntry Entry(uint16_t slot, int id, uint16_t count) {
    const Sample s = Catalogue(id);
    return {slot, static_cast<uint16_t>(id), s.icon, s.kind, 0, count};
}

// A world in play from time 0, with the helpers that ask it and read its answers.
struct Play {
    // Runs the entry and EntryDone at time 0 at once, so every test starts in play; the blocks of
    // both are kept in entry and start for the start-up tests.
    explicit Play(WorldOptions o = Options(), testserver::SlotBytes c = Character(First.number))
        : world(o, kOwnId, c) {
        entry = world.EntryPart(1, true);
        start = world.EntryDone(0);
    }
    // The defaults every Play starts from: walker off and dayLength 0; tests that change an option
    // copy these first.
    static WorldOptions Options() {
        WorldOptions o;
        o.walker = false;
        o.dayLength = 0;
        return o;
    }
    // Builds 50 as four bytes, then the code as 4 little-endian bytes, then the own id and each
    // word as 2 little-endian bytes: Ask(103, {1}) gives 50 0 0 0 103 0 0 0 77 0 1 0.
    OutList Ask(uint32_t code, std::vector<uint16_t> words, int64_t now = 0) {
        Bytes r = {50, 0, 0, 0};
        for (int i = 0; i < 4; ++i) r.push_back(static_cast<uint8_t>(code >> (8 * i)));
        words.insert(words.begin(), kOwnId);
        for (uint16_t w : words) {
            r.push_back(static_cast<uint8_t>(w));
            r.push_back(static_cast<uint8_t>(w >> 8));
        }
        // The server's own length reader must agree with the built size, so a request it would
        // read with another word count fails here, tagged with its code.
        EXPECT_EQ(testserver::InGameRequestLength(r.data(), r.size()), r.size()) << code;
        // Only the latest answer is kept; Messages, Codes, Note and Slots all read from it.
        last = world.Request(r.data(), r.size(), now);
        return last;
    }
    // Source container and slot, destination container and slot, then the count; the note echoes
    // them in this order, as world item 8 3 6 2 1.
    OutList Move(uint16_t sw, uint16_t ss, uint16_t dw, uint16_t ds, uint16_t n, int64_t now = 0) {
        return Ask(112, {sw, ss, dw, ds, n}, now);
    }
    std::vector<InGame> Messages() const { return Of(last); }
    // Each block is split into its in-game messages, kept in block order and then message order.
    static std::vector<InGame> Of(const OutList& out) {
        std::vector<InGame> all;
        for (const auto& o : out) {
            for (const InGame& m : worldtest::Split(o.bytes)) all.push_back(m);
        }
        return all;
    }
    std::vector<uint32_t> Codes() const {
        std::vector<uint32_t> c;
        for (const InGame& m : Messages()) c.push_back(m.code);
        return c;
    }
    // One block gives its note; more give a count in brackets, so an expected note fails visibly
    // when the answer came in several blocks.
    std::string Note() const { return last.size() == 1 ? last[0].note : "(" + std::to_string(last.size()) + " blocks)"; }
    // The entries of the answer's inventory (266) or equipment (265) messages.
    std::vector<SlotEntry> Slots(uint32_t code) const {
        // Entries of every message with this code, joined in message order; a move within the
        // inventory lists the source slot before the destination.
        std::vector<SlotEntry> all;
        for (const InGame& m : Messages()) {
            if (m.code != code) continue;
            for (const SlotEntry& e : worldtest::SlotsOf(m)) all.push_back(e);
        }
        return all;
    }
    // The count of an inventory slot as the answers so far left it on the client.
    uint16_t Count(size_t slot) const { return world.Inventory()[slot].count; }

    World world;
    // entry and start hold the blocks from construction, last the answer to the latest Ask or
    // Move.
    OutList entry, start, last;
};

// A refusal: a grey line and no change; the record names the reason.
void ExpectRefused(const Play& p, const std::string& reason) {
    // A refusal is a single block whose note holds the reason followed by 220, the code of its
    // only message.
    ASSERT_EQ(p.last.size(), 1u);
    const std::string note = p.last[0].note;
    EXPECT_NE(note.find(" refused " + reason + " 220"), std::string::npos) << note;
    ASSERT_EQ(p.Codes(), (std::vector<uint32_t>{220}));
    EXPECT_EQ(p.Messages()[0].payload[0], 9) << "a plain grey line";
}

// ---------------------------------------------------------------------------------------------
// What the character starts with.

TEST(TestServerItems, TheEntryCarriesTheStartingItemsAndSkillsFromTheSampleCatalogue) {
    Play p;
    const std::vector<InGame> m = Play::Of(p.entry);
    // The entry splits into four messages; the skills are read from the second, the worn item from
    // the third and the inventory from the fourth.
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(worldtest::SlotsOf(m[2]), (std::vector<SlotEntry>{Entry(0, 5, 1)})) << "the Linen-Tunic, worn on the body";
    // Seven filled slots, 0 to 6, so the first free one is 7; slots 0 and 1 both hold item 10, in
    // stacks of 5 and 2.
    EXPECT_EQ(worldtest::SlotsOf(m[3]), (std::vector<SlotEntry>{Entry(0, 10, 5), Entry(1, 10, 2), Entry(2, 11, 3),
                                                                Entry(3, 0, 1), Entry(4, 4, 1), Entry(5, 1022, 1),
                                                                Entry(6, 12, 2)}));
    const std::vector<worldtest::SkillEntry> skills = worldtest::SkillsOf(m[1]);
    const auto& rows = sampledata::SampleSkillRows();
    // One skill per sample row, in row order, each at base level 1 and level 1.
    ASSERT_EQ(skills.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(skills[i].skill, rows[i].number);
        EXPECT_EQ(skills[i].flags, rows[i].flags);
        EXPECT_EQ(skills[i].maxLevel, rows[i].maxLevel);
        EXPECT_EQ(skills[i].baseLevel, 1);
        EXPECT_EQ(skills[i].level, 1);
    }
    // The pouch makes room for 20.
    EXPECT_EQ(testserver::InventoryCapacity(p.world.Inventory()), 20u);
}

TEST(TestServerItems, PlayStartsWithThePointsTheWoundsAndTheGroundItemsOfTheMap) {
    for (const sampledata::SampleMapInfo* map : {&First, &Second}) {
        SCOPED_TRACE(map->number);
        Play p(Play::Options(), Character(map->number));
        ASSERT_GE(p.start.size(), 4u);
        // After the actors: the own values, then each ground item in its own block.
        const size_t own = p.start.size() - 3;
        EXPECT_EQ(p.start[own].note, "world own level 1 exp 0 of 100 points 5 6 hp 84 120 mp 22 40 242 254 255");
        const std::vector<InGame> v = Play::Of({p.start[own]});
        ASSERT_EQ(v.size(), 3u);
        // The first own message carries the two point counts of the note, 5 and 6.
        EXPECT_EQ(worldtest::U16(v[0].payload, 0), 5);
        EXPECT_EQ(worldtest::U16(v[0].payload, 2), 6);
        // Health and mana messages share one form: 1 and the own id, then the current value at
        // offset 6 and the maximum at 8.
        for (size_t i : {1u, 2u}) {
            EXPECT_EQ(worldtest::U32(v[i].payload, 0), 1u);
            EXPECT_EQ(worldtest::U16(v[i].payload, 4), kOwnId);
        }
        EXPECT_EQ(worldtest::U16(v[1].payload, 6), 84);
        EXPECT_EQ(worldtest::U16(v[1].payload, 8), 120);
        EXPECT_EQ(worldtest::U16(v[2].payload, 6), 22);
        EXPECT_EQ(worldtest::U16(v[2].payload, 8), 40);

        // A Hedge-Knife and a Honey-Draught at rest a few units from the start, on open ground,
        // clear of every actor's place and walk, and south of the start (nearer the camera, so
        // that they stand in front of nothing the own character shows above its head).
        const uint16_t firstId = map == &First ? 1 : 3;
        const struct {
            uint16_t item;
            int dx, dy;
        } expected[] = {{1, -3, -3}, {10, 3, -3}};
        // The walk grid is read row by row, size cells to a row; a 1 is what the test takes as
        // open ground.
        const std::vector<uint8_t> grid = sampledata::SampleWalkGrid(map->number);
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const std::vector<InGame> g = Play::Of({p.start[own + 1 + i]});
            ASSERT_EQ(g.size(), 1u);
            ASSERT_EQ(g[0].code, 280u);
            const worldtest::GroundAppear a = worldtest::GroundOf(g[0]);
            EXPECT_EQ(a.id, firstId + i);
            EXPECT_EQ(a.toss, 0);
            EXPECT_EQ(a.item, expected[i].item);
            EXPECT_EQ(a.icon, Catalogue(expected[i].item).icon);
            EXPECT_EQ(a.count, 1);
            EXPECT_EQ(a.x10, (map->start.x + expected[i].dx) * 10);
            EXPECT_EQ(a.y10, (map->start.y + expected[i].dy) * 10);
            EXPECT_EQ(p.start[own + 1 + i].note, "world ground-item " + std::to_string(a.id) + " item " +
                                                     std::to_string(a.item) + " count 1 at " + std::to_string(a.x10) +
                                                     " " + std::to_string(a.y10) + " 280");
            // Positions come in tenths of a unit: an x10 of 370 is cell 37.
            const int x = a.x10 / 10, y = a.y10 / 10;
            EXPECT_EQ(grid[static_cast<size_t>(y) * static_cast<size_t>(map->size) + static_cast<size_t>(x)], 1);
            // With both offsets 3 the distance is the square root of 18, about 4.24, inside the
            // band of 3 to 8.
            const float d = std::hypot(float(x - map->start.x), float(y - map->start.y));
            EXPECT_GE(d, 3.0f);
            EXPECT_LE(d, 8.0f);
            // Every actor the world holds stands at least 4 units off each item.
            for (const testserver::WorldActor& actor : p.world.Actors())
                EXPECT_GE(std::hypot(actor.x - float(x), actor.y - float(y)), 4.0f) << actor.name;
            // Inside the walker's loop, off its legs.
            EXPECT_LT(std::abs(x - map->start.x), 7);
            EXPECT_LT(std::abs(y - map->start.y), 7);
            EXPECT_LT(y, map->start.y);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Pick-up.

TEST(TestServerItems, APickUpTakesTheItemOffTheGroundIntoTheLowestEmptySlot) {
    Play p;
    // Ground item 1, the Hedge-Knife, goes into slot 7, the lowest empty one after the entry's
    // seven.
    p.Ask(103, {1});
    EXPECT_EQ(p.Note(), "world pick-up 1 item 1 count 1 slot 7 281 266");
    // The answer is the ground item's leave (281) and then the inventory update (266).
    ASSERT_EQ(p.Codes(), (std::vector<uint32_t>{281, 266}));
    const Bytes leave = p.Messages()[0].payload;
    EXPECT_EQ(worldtest::U32(leave, 0), 1u);
    EXPECT_EQ(worldtest::U16(leave, 4), 1);
    EXPECT_EQ(p.Slots(266), (std::vector<SlotEntry>{Entry(7, 1, 1)}));
    EXPECT_EQ(worldtest::U16(p.Messages()[1].payload, 2), 0) << "the last piece";
    // Four lay on the two maps at the start; one has been taken.
    EXPECT_EQ(p.world.GroundItems().size(), 3u);

    // Gone now; the other map's items are not here; the second ground list has nothing.
    for (uint16_t id : {uint16_t(1), uint16_t(3), uint16_t(0), uint16_t(9999)}) {
        SCOPED_TRACE(id);
        p.Ask(103, {id});
        ExpectRefused(p, "gone");
    }
    // Request 104 reads the second ground list, so any id is gone; the note's prefix shows which
    // of the two requests was refused.
    p.Ask(104, {2});
    ExpectRefused(p, "gone");
    // rfind at position 0 is a prefix test.
    EXPECT_EQ(p.last[0].note.rfind("world pick-up2 2 ", 0), 0u);

    // A slot freed below the others is the next one filled, the first one too.
    p.Move(kInv, 2, kGround, 0, 3);
    p.Ask(103, {2});
    EXPECT_EQ(p.Note(), "world pick-up 2 item 10 count 1 slot 2 281 266");
    // Emptying slot 0 as well (the drop becomes ground item 6) lets ground item 5, the stack
    // dropped before, come back into slot 0.
    p.Move(kInv, 0, kGround, 0, 5);
    p.Ask(103, {5});
    EXPECT_EQ(p.Note(), "world pick-up 5 item 11 count 3 slot 0 281 266");
}

TEST(TestServerItems, AFullInventoryRefusesAPickUpAndTheItemStaysOnTheGround) {
    WorldOptions o = Play::Options();
    // fullInventory fills every free slot below the capacity of 20 with Oat-Cakes, item 12.
    o.fullInventory = true;
    Play p(o);
    // Oat-Cakes fill the free slots up to the capacity of 20.
    const auto& inv = p.world.Inventory();
    EXPECT_EQ(std::count_if(inv.begin(), inv.end(), [](const testserver::ItemSlot& s) { return s.count != 0; }), 20);
    EXPECT_EQ(inv[19].id, 12);
    // Slot 20 stays empty yet the pick-up below is refused as full: slots past the capacity do not
    // count as room.
    EXPECT_EQ(inv[20].count, 0);
    p.Ask(103, {1});
    ExpectRefused(p, "full");
    EXPECT_EQ(p.world.GroundItems().size(), 4u);
    // One thrown away makes room.
    p.Move(kInv, 12, kGround, 0, 1);
    p.Ask(103, {1});
    EXPECT_EQ(p.Note(), "world pick-up 1 item 1 count 1 slot 12 281 266");
}

// ---------------------------------------------------------------------------------------------
// Use.

TEST(TestServerItems, ADraughtRestoresHealthOrManaAndItsStackGoesDownByOne) {
    Play p;
    // The draught in slot 0 (item 10) takes the stack from 5 to 4 and health from 84 to 114, 30
    // up.
    p.Ask(109, {0});
    EXPECT_EQ(p.Note(), "world use 0 item 10 count 4 hp 114 254 266");
    // The 254 message carries the own id, then current and maximum health.
    ASSERT_EQ(p.Codes(), (std::vector<uint32_t>{254, 266}));
    const Bytes hp = p.Messages()[0].payload;
    EXPECT_EQ(worldtest::U16(hp, 4), kOwnId);
    EXPECT_EQ(worldtest::U16(hp, 6), 114);
    EXPECT_EQ(worldtest::U16(hp, 8), 120);
    EXPECT_EQ(p.Slots(266), (std::vector<SlotEntry>{Entry(0, 10, 4)}));
    // Health stops at its maximum.
    p.Ask(109, {0});
    EXPECT_EQ(p.Note(), "world use 0 item 10 count 3 hp 120 254 266");

    // Item 11 in slot 2 raises mana from 22 to 37, 15 up, and answers with 255.
    p.Ask(109, {2});
    EXPECT_EQ(p.Note(), "world use 2 item 11 count 2 mp 37 255 266");
    ASSERT_EQ(p.Codes(), (std::vector<uint32_t>{255, 266}));
    EXPECT_EQ(worldtest::U16(p.Messages()[0].payload, 6), 37);
    EXPECT_EQ(worldtest::U16(p.Messages()[0].payload, 8), 40);

    // The last of a stack empties the slot; then there is nothing to use.
    p.Ask(109, {1});
    p.Ask(109, {1});
    EXPECT_EQ(p.Note(), "world use 1 item 10 count 0 hp 120 254 266");
    EXPECT_EQ(p.Slots(266)[0].count, 0);
    p.Ask(109, {1});
    ExpectRefused(p, "empty");
}

TEST(TestServerItems, OnlyADraughtIsUsedAndOnlyFromASlotThatHoldsOne) {
    const struct {
        uint16_t slot;
        std::string reason;
    } cases[] = {{3, "kind 5"}, {4, "kind 13"}, {5, "kind 20"}, {6, "kind 1"}, {7, "empty"}, {29, "empty"},
                 {30, "slot"},  {65535, "slot"}};
    // Slots 3 to 6 hold items of kinds other than the draught's, 7 and 29 are empty slots within
    // range, and 30 and 65535 are outside it, so slot numbers run from 0 to 29.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        Play p;
        // The copy taken before the request is compared byte for byte after it, so a refusal must
        // leave the inventory as it was.
        const auto before = p.world.Inventory();
        p.Ask(109, {c.slot});
        ExpectRefused(p, c.reason);
        EXPECT_EQ(p.last[0].note, "world use " + std::to_string(c.slot) + " refused " + c.reason + " 220");
        EXPECT_EQ(std::memcmp(before.data(), p.world.Inventory().data(), sizeof before), 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Moves.

TEST(TestServerItems, AnItemPutOnGoesToTheSlotOfItsKindAndWhatWasThereComesBack) {
    Play p;
    // The Shortsword (kind 5) into the hand, the Straw-Hat (13) onto the head.
    p.Move(kInv, 3, kEquip, 2, 1);
    EXPECT_EQ(p.Note(), "world item 8 3 6 2 1 equip 0 265 266");
    ASSERT_EQ(p.Codes(), (std::vector<uint32_t>{265, 266}));
    EXPECT_EQ(p.Slots(265), (std::vector<SlotEntry>{Entry(2, 0, 1)}));
    EXPECT_EQ(p.Slots(266)[0].slot, 3);
    EXPECT_EQ(p.Slots(266)[0].count, 0);
    // The Straw-Hat, item 4 from slot 4, goes to equipment slot 1.
    p.Move(kInv, 4, kEquip, 1, 1);
    EXPECT_EQ(p.Slots(265), (std::vector<SlotEntry>{Entry(1, 4, 1)}));

    // The Hedge-Knife (kind 6) takes the hand: the Shortsword comes back where the knife was.
    p.Ask(103, {1});
    ASSERT_EQ(p.Slots(266), (std::vector<SlotEntry>{Entry(3, 1, 1)}));
    p.Move(kInv, 3, kEquip, 2, 1);
    // swap 0: the Shortsword, item 0, leaves the hand for the slot the knife came from.
    EXPECT_EQ(p.Note(), "world item 8 3 6 2 1 equip 1 swap 0 265 266");
    EXPECT_EQ(p.Slots(265), (std::vector<SlotEntry>{Entry(2, 1, 1)}));
    EXPECT_EQ(p.Slots(266), (std::vector<SlotEntry>{Entry(3, 0, 1)}));
}

TEST(TestServerItems, APutOnIsRefusedForTheWrongSlotAKindNotWornAnEmptySlotOrAPart) {
    const struct {
        uint16_t ss, ds, n;
        std::string reason;
    } cases[] = {
        {3, 0, 1, "wrong-slot"}, {3, 6, 1, "wrong-slot"}, {3, 7, 1, "wrong-slot"}, {4, 2, 1, "wrong-slot"},
        {0, 2, 1, "kind 2"},     {5, 0, 1, "kind 20"},    {6, 1, 1, "kind 1"},     {9, 2, 1, "empty"},
        {30, 2, 1, "slot"},      {3, 2, 2, "count"},      {3, 2, 0, "count"},      {0, 0, 5, "kind 2"},
    };
    // The Shortsword to slots 0, 6 and 7 and the hat to 2 are wrong slots; only a count of 1 goes
    // on, and a whole stack of five draughts is refused for its kind, not its count.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ss) + " " + std::to_string(c.ds));
        Play p;
        const auto inv = p.world.Inventory();
        const auto eq = p.world.Equipment();
        p.Move(kInv, c.ss, kEquip, c.ds, c.n);
        ExpectRefused(p, c.reason);
        // Inventory and equipment both stay byte for byte as they were.
        EXPECT_EQ(std::memcmp(inv.data(), p.world.Inventory().data(), sizeof inv), 0);
        EXPECT_EQ(std::memcmp(eq.data(), p.world.Equipment().data(), sizeof eq), 0);
    }
}

TEST(TestServerItems, AnItemTakenOffGoesToTheSlotNamedOrTheLowestEmptyOne) {
    {
        Play p;
        // The worn item 5 goes to slot 7, the lowest empty one, and equipment slot 0 comes back at
        // count 0.
        p.Move(kEquip, 0, kInv, kNone, 1);
        EXPECT_EQ(p.Note(), "world item 6 0 8 65535 1 unequip 5 to 7 265 266");
        ASSERT_EQ(p.Slots(265).size(), 1u);
        EXPECT_EQ(p.Slots(265)[0].slot, 0);
        EXPECT_EQ(p.Slots(265)[0].count, 0);
        EXPECT_EQ(p.Slots(266), (std::vector<SlotEntry>{Entry(7, 5, 1)}));
        // Nothing worn there any more.
        p.Move(kEquip, 0, kInv, kNone, 1);
        ExpectRefused(p, "empty");
    }
    {
        Play p;
        // Slot 12, empty, is taken as named.
        p.Move(kEquip, 0, kInv, 12, 1);
        EXPECT_EQ(p.Note(), "world item 6 0 8 12 1 unequip 5 to 12 265 266");
        // Onto an item worn elsewhere: refused; onto one worn in the same place: they swap.
        p.Move(kInv, 3, kEquip, 2, 1);
        // Inventory slot 4 holds the Straw-Hat, worn on the head, and slot 12 now the tunic, worn
        // on the body, so neither can trade places with the hand's Shortsword.
        p.Move(kEquip, 2, kInv, 4, 1);
        ExpectRefused(p, "occupied");
        p.Move(kEquip, 2, kInv, 12, 1);
        ExpectRefused(p, "occupied");
        p.Ask(103, {1});  // the Hedge-Knife, into slot 3
        // Slot 3 holds the knife, which is worn in the hand, so the two change places.
        p.Move(kEquip, 2, kInv, 3, 1);
        EXPECT_EQ(p.Note(), "world item 6 2 8 3 1 unequip 0 to 3 swap 1 265 266");
        EXPECT_EQ(p.Slots(265), (std::vector<SlotEntry>{Entry(2, 1, 1)}));
        EXPECT_EQ(p.Slots(266), (std::vector<SlotEntry>{Entry(3, 0, 1)}));
    }
    {
        // Past the worn slots (7 is the summon's), and into a full inventory.
        Play p;
        for (uint16_t e : {uint16_t(7), uint16_t(8), uint16_t(65535)}) {
            // Each of these is refused with the reason slot, as is inventory slot 30 below.
            p.Move(kEquip, e, kInv, kNone, 1);
            ExpectRefused(p, "slot");
        }
        p.Move(kEquip, 0, kInv, 30, 1);
        ExpectRefused(p, "slot");
        WorldOptions o = Play::Options();
        o.fullInventory = true;
        Play full(o);
        // Both to the lowest empty slot and to slot 25, within 0 to 29 but past the capacity of
        // 20, the answer is full rather than slot.
        full.Move(kEquip, 0, kInv, kNone, 1);
        ExpectRefused(full, "full");
        full.Move(kEquip, 0, kInv, 25, 1);
        ExpectRefused(full, "full");
    }
}

TEST(TestServerItems, WithinTheInventoryAnItemMovesSplitsStacksOrChangesPlaces) {
    Play p;
    // A whole slot to an empty one.
    p.Move(kInv, 3, kInv, 10, 1);
    EXPECT_EQ(p.Note(), "world item 8 3 8 10 1 move 0 to 10 266");
    ASSERT_EQ(p.Codes(), (std::vector<uint32_t>{266}));
    const std::vector<SlotEntry> moved = p.Slots(266);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0].slot, 3);
    EXPECT_EQ(moved[0].count, 0);
    EXPECT_EQ(moved[1], Entry(10, 0, 1));
    // Part of a stack to the lowest empty slot.
    p.Move(kInv, 0, kInv, kNone, 2);
    EXPECT_EQ(p.Note(), "world item 8 0 8 65535 2 move 10 to 3 266");
    EXPECT_EQ(p.Slots(266), (std::vector<SlotEntry>{Entry(0, 10, 3), Entry(3, 10, 2)}));
    // Onto the same item: one stack.
    p.Move(kInv, 1, kInv, 0, 2);
    EXPECT_EQ(p.Note(), "world item 8 1 8 0 2 stack 10 to 0 266");
    EXPECT_EQ(p.Slots(266)[0].count, 0);
    EXPECT_EQ(p.Slots(266)[1], Entry(0, 10, 5));
    // A whole slot onto another item: they change places.
    p.Move(kInv, 4, kInv, 2, 1);
    EXPECT_EQ(p.Note(), "world item 8 4 8 2 1 swap 4 11 to 2 266");
    EXPECT_EQ(p.Slots(266), (std::vector<SlotEntry>{Entry(4, 11, 3), Entry(2, 4, 1)}));
    // Part of a stack onto another item, onto itself, more than there is, nothing at all.
    const struct {
        uint16_t ss, ds, n;
        std::string reason;
    } refused[] = {{0, 4, 1, "occupied"}, {0, 0, 1, "same"},  {0, 8, 6, "count"}, {0, 8, 0, "count"},
                   {1, 8, 1, "empty"},    {30, 8, 1, "slot"}, {0, 30, 1, "slot"}, {65535, 0, 1, "slot"}};
    // These run one after another on the same world, so they see slot 0 holding 5, slot 4 holding
    // item 11 and slot 1 empty; 6 of 5 and 0 are both refused as counts.
    for (const auto& c : refused) {
        SCOPED_TRACE(std::to_string(c.ss) + " " + std::to_string(c.ds) + " " + std::to_string(c.n));
        p.Move(kInv, c.ss, kInv, c.ds, c.n);
        ExpectRefused(p, c.reason);
    }
}

TEST(TestServerItems, AFullInventoryTakesNoSplitButAWholeMove) {
    WorldOptions o = Play::Options();
    o.fullInventory = true;
    Play p(o);
    // Splitting 2 of 5 would need a new slot beyond the 20 filled; moving all 5 empties slot 0 as
    // it fills 25, so 20 slots stay filled.
    p.Move(kInv, 0, kInv, 25, 2);
    ExpectRefused(p, "full");
    p.Move(kInv, 0, kInv, 25, 5);
    EXPECT_EQ(p.Note(), "world item 8 0 8 25 5 move 10 to 25 266");
}

TEST(TestServerItems, AnItemThrownAwayLandsAtTheOwnCharacterAndCanBePickedUpAgain) {
    Play p;
    // Walk two units east first: the item lands where the walk has got.
    p.Ask(101, {static_cast<uint16_t>(First.start.x + 2), static_cast<uint16_t>(First.start.y), 0}, 0);
    p.Move(kInv, 0, kGround, 0, 2, 60000);
    // Positions in tenths, as the ground message gives them.
    const uint16_t x10 = static_cast<uint16_t>((First.start.x + 2) * 10), y10 = static_cast<uint16_t>(First.start.y * 10);
    EXPECT_EQ(p.Note(), "world item 8 0 0 0 2 drop 10 ground 5 at " + std::to_string(x10) + " " + std::to_string(y10) +
                            " 280 266");
    ASSERT_EQ(p.Codes(), (std::vector<uint32_t>{280, 266}));
    const worldtest::GroundAppear a = worldtest::GroundOf(p.Messages()[0]);
    EXPECT_EQ(a.id, 5) << "after the four lying on the two maps";
    // toss is 1 here, where the map's own items had 0.
    EXPECT_EQ(a.toss, 1);
    EXPECT_EQ(a.item, 10);
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(a.x10, x10);
    EXPECT_EQ(a.y10, y10);
    // Slot 0 goes from 5 to 3.
    EXPECT_EQ(p.Slots(266), (std::vector<SlotEntry>{Entry(0, 10, 3)}));
    p.Ask(103, {5});
    // Back in, to slot 7, the lowest empty one.
    EXPECT_EQ(p.Note(), "world pick-up 5 item 10 count 2 slot 7 281 266");

    // From the equipment: the slot empties.
    p.Move(kEquip, 0, kGround, 0, 1, 60000);
    EXPECT_EQ(p.Note().rfind("world item 6 0 0 0 1 drop 5 ground 6 at ", 0), 0u) << p.Note();
    ASSERT_EQ(p.Codes(), (std::vector<uint32_t>{280, 265}));
    EXPECT_EQ(p.Slots(265)[0].count, 0);
    EXPECT_EQ(p.world.Equipment()[0].count, 0);

    // More than the stack, and an empty slot.
    p.Move(kInv, 2, kGround, 0, 4);
    ExpectRefused(p, "count");
    p.Move(kEquip, 0, kGround, 0, 1);
    ExpectRefused(p, "empty");
}

TEST(TestServerItems, MovesThisWorldDoesNotKeepAreRefused) {
    const struct {
        uint16_t sw, ss, dw, ds;
    } cases[] = {{kSummons, 0, kSummon, 7}, {kSummon, 7, kSummons, 0}, {kSummons, 0, kGround, 0}, {kEquip, 0, kEquip, 1},
                 {kInv, 0, kBank, 0},       {kBank, 0, kInv, 0},       {kInv, 0, kSummons, 0},   {4, 0, kInv, 0}};
    // Summons, the summon slot, the bank, equipment to equipment and container 4 all get the
    // reason not-here.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sw) + " " + std::to_string(c.dw));
        Play p;
        p.Move(c.sw, c.ss, c.dw, c.ds, 1);
        ExpectRefused(p, "not-here");
    }
}

// ---------------------------------------------------------------------------------------------
// Attributes, skills and levels.

TEST(TestServerGrowth, AnAttributeRisesForItsCostWhileThePointsLast) {
    Play p;
    // Attribute 3 goes from 5 to 6 for 1 point, leaving 4 of the 5 attribute points.
    p.Ask(114, {3});
    EXPECT_EQ(p.Note(), "world stat-up 3 value 6 cost 1 points 4 241 242");
    ASSERT_EQ(p.Codes(), (std::vector<uint32_t>{241, 242}));
    // Attributes are numbered 1 to 4, 0 and 5 being refused, so attribute 3 is the third byte of
    // each set of four.
    EXPECT_EQ(p.Messages()[0].payload, (Bytes{5, 5, 6, 5, 5, 5, 6, 5})) << "the third of both sets";
    EXPECT_EQ(worldtest::U16(p.Messages()[1].payload, 0), 4);
    EXPECT_EQ(worldtest::U16(p.Messages()[1].payload, 2), 6) << "the skill points stay";
    // Four more raise attribute 1 from 5 to 9 and spend the last 4 points.
    for (int i = 0; i < 4; ++i) p.Ask(114, {1});
    EXPECT_EQ(p.Note(), "world stat-up 1 value 9 cost 1 points 0 241 242");
    p.Ask(114, {1});
    ExpectRefused(p, "points");
    // With no points left these are refused as stat, not points, so the number is checked first.
    for (uint16_t stat : {uint16_t(0), uint16_t(5), uint16_t(65535)}) {
        p.Ask(114, {stat});
        ExpectRefused(p, "stat");
    }
    // The cost grows with the base value; an attribute at 199 rises no further.
    Play strong(Play::Options(), Character(First.number, 120));
    strong.Ask(114, {2});
    EXPECT_EQ(strong.Note(), "world stat-up 2 value 121 cost 5 points 0 241 242");
    Play top(Play::Options(), Character(First.number, 199));
    top.Ask(114, {4});
    ExpectRefused(top, "max");
}

TEST(TestServerGrowth, ASkillRisesALevelForItsCostUpToItsMaximum) {
    Play p;
    // Row 5 is the Stoneskin, learnable to level 3.
    p.Ask(115, {5});
    // Row 5 holds skill 10: the request names the row and the note the skill. Level 1 to 2 costs
    // 2, skill points 6 to 4.
    EXPECT_EQ(p.Note(), "world skill-up 5 skill 10 level 2 cost 2 points 4 244 242");
    ASSERT_EQ(p.Codes(), (std::vector<uint32_t>{244, 242}));
    const std::vector<worldtest::SkillEntry> rows = worldtest::SkillsOf(p.Messages()[0]);
    // The 244 message carries all six rows; only row 5 changed.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[5].baseLevel, 2);
    EXPECT_EQ(rows[5].level, 2);
    EXPECT_EQ(rows[0].level, 1);
    EXPECT_EQ(worldtest::U16(p.Messages()[1].payload, 2), 4);
    EXPECT_EQ(worldtest::U16(p.Messages()[1].payload, 0), 5) << "the attribute points stay";
    p.Ask(115, {5});
    EXPECT_EQ(p.Note(), "world skill-up 5 skill 10 level 3 cost 2 points 2 244 242");
    // Level 3 is the Stoneskin's maximum.
    p.Ask(115, {5});
    ExpectRefused(p, "max");
    // Row 0 spends the last 2 points.
    p.Ask(115, {0});
    EXPECT_EQ(p.Note(), "world skill-up 0 skill 2 level 2 cost 2 points 0 244 242");
    p.Ask(115, {1});
    ExpectRefused(p, "points");
    // Row 6 and beyond are refused as row even with no points left, so the row is checked before
    // the points.
    for (uint16_t row : {uint16_t(6), uint16_t(49), uint16_t(50), uint16_t(65535)}) {
        p.Ask(115, {row});
        ExpectRefused(p, "row");
    }
    // The costs by learned level: 2 up to level 4, 3 up to 9, none learnable past 9 for less
    // than 9,999 points.
    EXPECT_EQ(testserver::SkillUpCost(0), 2);
    EXPECT_EQ(testserver::SkillUpCost(4), 2);
    EXPECT_EQ(testserver::SkillUpCost(5), 3);
    EXPECT_EQ(testserver::SkillUpCost(9), 3);
    EXPECT_EQ(testserver::SkillUpCost(10), 9999);
    EXPECT_EQ(testserver::SkillUpCost(20), 0);
}

TEST(TestServerGrowth, EachKillGivesExperienceAndTheThirdRaisesTheLevelWithItsPoints) {
    // A level-4 character, so three kills of 40 each cross the 100 needed.
    Play p(Play::Options(), Character(First.number, 5, 4));
    // Two skill uses kill a monster; the experience comes in its own block after the death.
    const uint16_t monsters[] = {3001, 3002, 3003};
    std::vector<std::string> notes;
    for (size_t k = 0; k < 3; ++k) {
        // Request 113 with the words 3, 0x0201, the monster's id, 0 and 0, twice per monster 50
        // apart, the times growing with each monster.
        p.Ask(113, {3, 0x0201, monsters[k], 0, 0}, static_cast<int64_t>(k) * 100);
        EXPECT_EQ(p.last.size(), 1u) << "no experience before the death";
        p.Ask(113, {3, 0x0201, monsters[k], 0, 0}, static_cast<int64_t>(k) * 100 + 50);
        ASSERT_EQ(p.last.size(), 2u);
        EXPECT_NE(p.last[0].note.find(" death "), std::string::npos);
        notes.push_back(p.last[1].note);
    }
    // 40, then 80; the third kill makes 120, which passes 100: level 5 with 20 left over and 150
    // needed next.
    EXPECT_EQ(notes[0], "world exp 40 of 100 249");
    EXPECT_EQ(notes[1], "world exp 80 of 100 249");
    EXPECT_EQ(notes[2], "world exp 20 of 150 249 level 5 248 250 points 10 9 242 254 255");
    const std::vector<InGame> m = Play::Of({p.last[1]});
    // Six messages: the experience, the level, the next need, both point counts, then health and
    // mana.
    ASSERT_EQ(m.size(), 6u);
    EXPECT_EQ(worldtest::U32(m[0].payload, 0), 20u);
    EXPECT_EQ(m[1].code, 248u);
    EXPECT_EQ(worldtest::U16(m[1].payload, 0), kOwnId);
    EXPECT_EQ(worldtest::U16(m[1].payload, 2), 5);
    EXPECT_EQ(m[2].code, 250u);
    EXPECT_EQ(worldtest::U32(m[2].payload, 0), 150u);
    EXPECT_EQ(m[3].code, 242u);
    EXPECT_EQ(worldtest::U16(m[3].payload, 0), 10);
    EXPECT_EQ(worldtest::U16(m[3].payload, 2), 9);
    // Whole again at the new level.
    EXPECT_EQ(m[4].code, 254u);
    EXPECT_EQ(worldtest::U16(m[4].payload, 6), 120);
    EXPECT_EQ(m[5].code, 255u);
    EXPECT_EQ(worldtest::U16(m[5].payload, 6), 40);
    EXPECT_EQ(p.world.Own().level, 5);
    // The new points are there to spend.
    p.Ask(115, {0});
    // The skill points came to 9 with the level; a skill costs 2, leaving 7.
    EXPECT_EQ(p.Note(), "world skill-up 0 skill 2 level 2 cost 2 points 7 244 242");
}

TEST(TestServerGrowth, AFightToTheDeathGivesTheKillsExperienceAndTheBlowsBackCostHealth) {
    Play p;
    // Request 102 on monster 3002; the fight runs on Advance, called every 100 up to 20000.
    p.Ask(102, {3002});
    std::vector<std::string> notes;
    for (int64_t t = 100; t <= 20000; t += 100) {
        for (const auto& o : p.world.Advance(t)) notes.push_back(o.note);
    }
    // Three blows back of 2 each while the monster lived; then the experience after the death.
    const auto death = std::find_if(notes.begin(), notes.end(), [](const std::string& n) { return n.find(" death ") != std::string::npos; });
    ASSERT_NE(death, notes.end());
    // The experience block comes right after the death.
    ASSERT_NE(death + 1, notes.end());
    EXPECT_EQ(*(death + 1), "world exp 40 of 100 249");
    p.Ask(109, {0});
    // Health 84 lost 3 blows of 2, down to 78; the draught's 30 makes 108.
    EXPECT_EQ(p.Note(), "world use 0 item 10 count 4 hp 108 254 266");
}

TEST(TestServerItems, AfterTheGateTheNewMapsGroundItemsComeAndWhatWasDroppedStaysBehind) {
    Play p;
    // Slot 6's 2 Oat-Cakes become ground item 5 on the first map.
    p.Move(kInv, 6, kGround, 0, 2);
    p.Ask(101, {static_cast<uint16_t>(First.gate.x), static_cast<uint16_t>(First.gate.y), 0});
    // Walking onto the gate and a long Advance change the map; Reenter and EntryDone then bring
    // the second map's start.
    p.world.Advance(600000);
    p.world.Reenter();
    const OutList start = p.world.EntryDone(600000);
    std::vector<uint16_t> ids;
    for (const InGame& m : Play::Of(start)) {
        if (m.code == 280) ids.push_back(worldtest::GroundOf(m).id);
    }
    // Only the second map's items, 3 and 4, come; the dropped 5 stayed on the first map and is
    // gone from here.
    EXPECT_EQ(ids, (std::vector<uint16_t>{3, 4}));
    p.Ask(103, {5}, 600000);
    ExpectRefused(p, "gone");
    p.Ask(103, {3}, 600000);
    // Ground item 3 is a Hedge-Knife, item 1, and goes into slot 6, freed by the drop.
    EXPECT_EQ(p.Note(), "world pick-up 3 item 1 count 1 slot 6 281 266");
}

// ---------------------------------------------------------------------------------------------
// The record's words for the requests of this part.

TEST(TestServerItems, TheRecordNamesEachItemAndSkillRequestWithItsSlotsAndCount) {
    // Builds the request as Ask does but adds no own id; the callers pass it as the first word.
    auto line = [](uint32_t code, std::vector<uint16_t> words) {
        Bytes r = {50, 0, 0, 0};
        for (int i = 0; i < 4; ++i) r.push_back(static_cast<uint8_t>(code >> (8 * i)));
        for (uint16_t w : words) {
            r.push_back(static_cast<uint8_t>(w));
            r.push_back(static_cast<uint8_t>(w >> 8));
        }
        return testserver::DescribeInGameRequest(r.data(), r.size());
    };
    // Only 103 and 104 get a name of their own; the others list their words as given.
    EXPECT_EQ(line(103, {kOwnId, 2}), "in-game 103 77 pick-up 2");
    EXPECT_EQ(line(104, {kOwnId, 9}), "in-game 104 77 pick-up2 9");
    EXPECT_EQ(line(109, {kOwnId, 4}), "in-game 109 77 4");
    EXPECT_EQ(line(112, {kOwnId, 8, 3, 6, 2, 1}), "in-game 112 77 8 3 6 2 1");
    EXPECT_EQ(line(114, {kOwnId, 3}), "in-game 114 77 3");
    EXPECT_EQ(line(115, {kOwnId, 5}), "in-game 115 77 5");
}

}  // namespace
