// The test server's items, skills and growth as the client takes them: the server's answers given
// to the client's own message walk, so that a layout the two sides read differently shows in the
// client's tables; and the bad item traffic taken without harm, the true lists mending it after.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/Terrain.h"
#include "net/ItemMessages.h"
#include "net/OwnCharacter.h"
#include "tests/net/GameMessageFixture.h"
#include "tests/testserver/WorldTraffic.h"
#include "tools/sampledata/SampleMaps.h"
#include "tools/testserver/World.h"
#include "world/GroundItems.h"

namespace {

using testserver::OutList;
using testserver::World;
using testserver::WorldOptions;

// The sample map that byte 62 of Slot names. Its start point is what the ground items' and the
// thrown item's positions are measured from.
const sampledata::SampleMapInfo& First = sampledata::kFirstSampleMap;
// The id the World is built for. Ask puts it in front of every request's words, so each request
// speaks for the own character.
constexpr uint16_t kOwnId = 101;

// The one character slot both sides begin from: the server's World is built from these bytes and
// SetUp copies them into the client's slot 0. The name fills the leading bytes, bytes 56 to 59 are
// set to 5, and byte 62 carries the first map's number.
testserver::SlotBytes Slot() {
    testserver::SlotBytes s{};
    std::memcpy(s.data(), "Ashwood", 7);
    for (size_t i = 0; i < 4; ++i) s[56 + i] = 5;
    s[60] = 1;
    s[61] = 4;
    s[62] = static_cast<uint8_t>(First.number);
    s[63] = 1;
    return s;
}

// Each test starts the client's globals from zero and gives it fresh ground-item tables of its
// own. The tables it replaced are kept in the members below and put back by TearDown.
class ItemsAgreement : public gamemsgtest::GameMessageTest {
protected:
    void SetUp() override {
        GameMessageTest::SetUp();
        std::memset(g_aCharSlots, 0, sizeof g_aCharSlots);
        // The copy takes sizeof(CharSlot) bytes from the slot bytes, so SlotBytes must be at least
        // that long for the client to see the same character the World holds.
        std::memcpy(&g_aCharSlots[0], Slot().data(), sizeof(CharSlot));
        g_iSelectedCharSlot = 0;
        std::memset(g_aiWorldEntryPart, 0, sizeof g_aiWorldEntryPart);
        g_wSavedMyServerId = 0xFFFF;
        std::memset(&g_SavedOwnActor, 0, sizeof g_SavedOwnActor);
        std::memset(g_aInventory, 0, sizeof g_aInventory);
        std::memset(g_aEquipSlots, 0, sizeof g_aEquipSlots);
        m_saved[0] = g_pGroundItems;
        m_saved[1] = g_pGroundItems2;
        m_savedMap[0] = g_pGroundItemSlotById;
        m_savedMap[1] = g_pGroundItem2SlotById;
        // calloc hands back zeroed tables, so no ground item from an earlier test can answer a
        // lookup in this one.
        g_pGroundItems = static_cast<GroundItem*>(calloc(MAX_GROUND_ITEMS, sizeof(GroundItem)));
        g_pGroundItems2 = static_cast<GroundItem*>(calloc(MAX_GROUND_ITEMS2, sizeof(GroundItem)));
        g_pGroundItemSlotById = static_cast<WORD*>(calloc(GROUND_ITEM_IDS, sizeof(WORD)));
        g_pGroundItem2SlotById = static_cast<WORD*>(calloc(GROUND_ITEM2_IDS, sizeof(WORD)));
        m_savedTerrain = g_pTerrain;
        g_pTerrain = nullptr;
    }
    // The client's own tables go back before the base TearDown runs, so it sees exactly what it
    // had before SetUp.
    void TearDown() override {
        g_pTerrain = m_savedTerrain;
        free(g_pGroundItems);
        free(g_pGroundItems2);
        free(g_pGroundItemSlotById);
        free(g_pGroundItem2SlotById);
        g_pGroundItems = m_saved[0];
        g_pGroundItems2 = m_saved[1];
        g_pGroundItemSlotById = m_savedMap[0];
        g_pGroundItem2SlotById = m_savedMap[1];
        GameMessageTest::TearDown();
    }
    // Each block given to the client's walk; every one must be taken whole.
    void ApplyAll(const OutList& out) {
        // Only blocks whose first four bytes read 51 are given to the client; shorter ones are
        // skipped before U32 could read past their end. GameMessageIn returns how many bytes it
        // took, and anything but the whole length after the code means the two sides read the
        // layout differently.
        for (const auto& o : out) {
            SCOPED_TRACE(o.note);
            if (o.bytes.size() < 4 || worldtest::U32(o.bytes, 0) != 51) continue;
            EXPECT_EQ(GameMessageIn(o.bytes.data() + 4, static_cast<DWORD>(o.bytes.size() - 4)), o.bytes.size() - 4);
        }
    }
    // The game state is set as the client would have it: the world entry while the first part is
    // taken, play before the entry's end.
    void Enter(World& w) {
        g_iGameState = STATE_WORLD_ENTRY;
        ApplyAll(w.EntryPart(1, true));
        g_iGameState = STATE_PLAY;
        ApplyAll(w.EntryDone(0));
    }
    // Builds the request the client would send: top code 50, the in-game code as four
    // little-endian bytes, then the own id and each word as two little-endian bytes. For example
    // Ask(w, 109, {0}) sends 50 0 0 0, 109 0 0 0, 101 0, 0 0. The words are taken by value because
    // the id is put at their front.
    void Ask(World& w, uint32_t code, std::vector<uint16_t> words, int64_t now = 0) {
        std::vector<uint8_t> r = {50, 0, 0, 0};
        for (int i = 0; i < 4; ++i) r.push_back(static_cast<uint8_t>(code >> (8 * i)));
        words.insert(words.begin(), kOwnId);
        for (uint16_t v : words) {
            r.push_back(static_cast<uint8_t>(v));
            r.push_back(static_cast<uint8_t>(v >> 8));
        }
        ApplyAll(w.Request(r.data(), r.size(), now));
    }
    // The client's inventory and equipment hold what the server keeps (empty slots by count).
    void ExpectSameItems(const World& w) {
        // Counts are compared for every slot, empty ones included. The other fields are compared
        // only when the server's count is not zero, since an empty slot's leftover fields say
        // nothing.
        for (size_t i = 0; i < testserver::ItemNumbers::kInventorySlots; ++i) {
            SCOPED_TRACE("inventory " + std::to_string(i));
            const testserver::ItemSlot& s = w.Inventory()[i];
            EXPECT_EQ(g_aInventory[i].m_wCount, s.count);
            if (s.count == 0) continue;
            EXPECT_EQ(g_aInventory[i].m_wItemId, s.id);
            EXPECT_EQ(g_aInventory[i].m_wIcon, s.icon);
            EXPECT_EQ(g_aInventory[i].m_byKind, s.kind);
        }
        for (size_t i = 0; i < testserver::ItemNumbers::kEquipSlots; ++i) {
            SCOPED_TRACE("equipment " + std::to_string(i));
            EXPECT_EQ(g_aEquipSlots[i].m_wCount, w.Equipment()[i].count);
            if (w.Equipment()[i].count != 0) {
                EXPECT_EQ(g_aEquipSlots[i].m_wItemId, w.Equipment()[i].id);
            }
        }
    }
    void ExpectSameSkills(const World& w) {
        // The lengths must match before any row is compared, so the loop below stays inside the
        // client's list.
        ASSERT_EQ(g_nSkillList, static_cast<int>(w.Skills().size()));
        for (size_t i = 0; i < w.Skills().size(); ++i) {
            SCOPED_TRACE("skill row " + std::to_string(i));
            EXPECT_EQ(g_aSkillList[i].m_bySkill, w.Skills()[i].skill);
            EXPECT_EQ(g_aSkillList[i].m_byBaseLevel, w.Skills()[i].baseLevel);
            EXPECT_EQ(g_aSkillList[i].m_byLevel, w.Skills()[i].level);
            EXPECT_EQ(g_aSkillList[i].m_byMaxLevel, w.Skills()[i].maxLevel);
            EXPECT_EQ(g_aSkillList[i].m_wFlags, w.Skills()[i].flags);
        }
    }
    // Looks only in the first ground table (g_pGroundItems); the second is never searched. An id
    // the client does not hold gives null.
    const GroundItem* Ground(WORD id) const {
        const WORD slot = FindGroundItemById(id);
        return slot == NO_GROUND_ITEM ? nullptr : &g_pGroundItems[slot];
    }

    GroundItem* m_saved[2] = {};
    WORD* m_savedMap[2] = {};
    CTerrain* m_savedTerrain = nullptr;
};

TEST_F(ItemsAgreement, TheClientsTablesFollowEachAnswer) {
    WorldOptions o;
    o.walker = false;
    o.dayLength = 0;
    World w(o, kOwnId, Slot());
    Enter(w);
    ASSERT_NE(g_wMyActor, NO_ACTOR);
    const Actor& me = g_pActors[g_wMyActor];
    ExpectSameItems(w);
    ExpectSameSkills(w);
    EXPECT_EQ(g_iStatPoints, 5);
    EXPECT_EQ(g_iSkillPoints, 6);
    EXPECT_EQ(me.m_wHp, 84);
    EXPECT_EQ(me.m_wMaxHp, 120);
    EXPECT_EQ(me.m_wMp, 22);
    // Item 1 lies three tiles up and left of the start, at rest. Item 2 is also on the first map,
    // while item 3 is on the second map and must not reach the client here.
    const GroundItem* knife = Ground(1);
    ASSERT_NE(knife, nullptr);
    EXPECT_EQ(knife->m_fX, static_cast<float>(First.start.x - 3));
    EXPECT_EQ(knife->m_fY, static_cast<float>(First.start.y - 3));
    EXPECT_EQ(knife->m_bFalling, 0);
    ASSERT_NE(Ground(2), nullptr);
    EXPECT_EQ(Ground(3), nullptr) << "the second map's";

    // Picking up item 1 takes it off the ground and puts it in inventory slot 7. The draughts that
    // follow raise HP from 84 to 114 and MP from 22 to 37.
    Ask(w, 103, {1});
    EXPECT_EQ(Ground(1), nullptr);
    EXPECT_EQ(g_aInventory[7].m_wItemId, 1);
    Ask(w, 109, {0});
    EXPECT_EQ(me.m_wHp, 114);
    Ask(w, 109, {2});
    EXPECT_EQ(me.m_wMp, 37);
    // Four item moves, one of them with the word 0xFFFF. Whatever the server makes of each, the
    // client must end up with the server's lists.
    Ask(w, 112, {8, 3, 6, 2, 1});
    Ask(w, 112, {6, 0, 8, 0xFFFF, 1});
    Ask(w, 112, {8, 0, 8, 1, 2});
    Ask(w, 112, {8, 4, 8, 2, 1});
    ExpectSameItems(w);
    // Item 5 is made on the ground at the start's x, with its falling flag set.
    Ask(w, 112, {8, 1, 0, 0, 3});
    const GroundItem* thrown = Ground(5);
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown->m_bFalling, 1) << "tossed as it leaves the hand";
    EXPECT_EQ(thrown->m_fX, static_cast<float>(First.start.x));
    ExpectSameItems(w);

    // One point leaves the pool (5 to 4), and stat 1's base and value both go to 6.
    Ask(w, 114, {2});
    EXPECT_EQ(g_aiStatBase[1], 6);
    EXPECT_EQ(g_aiStat[1], 6);
    EXPECT_EQ(g_iStatPoints, 4);
    // Raising skill 0 costs two points, 6 to 4.
    Ask(w, 115, {0});
    ExpectSameSkills(w);
    EXPECT_EQ(g_iSkillPoints, 4);

    // Three kills raise the level.
    for (uint16_t monster : {uint16_t(3001), uint16_t(3002), uint16_t(3003)}) {
        Ask(w, 113, {3, 0x0201, monster, 0, 0});
        Ask(w, 113, {3, 0x0201, monster, 0, 0});
    }
    EXPECT_EQ(me.m_byLevel, 5);
    EXPECT_EQ(me.m_dwExp, 20u);
    EXPECT_EQ(me.m_dwExpNext, 150u);
    EXPECT_EQ(g_iStatPoints, 9);
    EXPECT_EQ(g_iSkillPoints, 7);
    EXPECT_EQ(me.m_wHp, 120);
}

TEST_F(ItemsAgreement, ADescribedSlotsTextIsTheItemTheClientHoldsThere) {
    WorldOptions o;
    o.walker = false;
    o.dayLength = 0;
    World w(o, kOwnId, Slot());
    Enter(w);
    struct Case {
        const char* name;
        std::vector<uint16_t> asked;  // operation, then the argument's two halves
        const char* text;             // the start of the description, or null: none comes
        int item;
    };
    const Case cases[] = {
        {"the first draught stack", {8, 0, 0}, "Honey-Draught, 5 held.", 10},
        {"the tonic", {8, 2, 0}, "Dew-Tonic, 3 held.", 11},
        {"a worn tunic", {6, 0, 0}, "Linen-Tunic, 1 held.", 5},
        {"an online-shop item", {44, 12, 0}, "Oat-Cake, 1 held.", 12},
        {"an empty slot", {8, 20, 0}, nullptr, 0},
        {"past the inventory", {8, 30, 0}, nullptr, 0},
        {"an argument past 16 bits", {8, 0, 1}, nullptr, 0},
        {"the summon's slot is not kept", {6, 7, 0}, nullptr, 0},
        {"a bank this world has none of", {33, 0, 0}, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text and id are cleared before each case, so a case that gets no answer cannot pass
        // on the text the case before it left.
        std::memset(g_szItemDescText, 0, sizeof g_szItemDescText);
        g_iItemDescId = 0;
        Ask(w, 111, c.asked);
        if (c.text == nullptr) {
            EXPECT_EQ(g_szItemDescText[0], '\0');
            continue;
        }
        // rfind at position 0 is a prefix test: the description only has to start with the case's
        // text.
        EXPECT_EQ(std::string(g_szItemDescText).rfind(c.text, 0), 0u) << g_szItemDescText;
        EXPECT_EQ(g_iItemDescId, c.item);
    }
}

TEST_F(ItemsAgreement, TheBadItemTrafficIsTakenOrRefusedWithoutHarmAndTheTrueListsMendIt) {
    WorldOptions o;
    o.walker = false;
    o.dayLength = 0;
    o.bad = {"items"};
    World w(o, kOwnId, Slot());
    // The entry is done by hand rather than through Enter, so that the end's blocks can be
    // collected and run together with the true lists.
    g_iGameState = STATE_WORLD_ENTRY;
    ApplyAll(w.EntryPart(1, true));
    g_iGameState = STATE_PLAY;
    bool mended = false;
    // The bad traffic comes with the entry's end; the true lists a while after it.
    OutList traffic = w.EntryDone(0);
    // Moving the world on by kTruthDelayMs gives the true lists. They are appended so the client
    // takes them after all the bad traffic.
    const OutList truth = w.Advance(World::kTruthDelayMs);
    traffic.insert(traffic.end(), truth.begin(), truth.end());
    for (const auto& b : traffic) {
        SCOPED_TRACE(b.note);
        if (b.bytes.size() < 4 || worldtest::U32(b.bytes, 0) != 51) continue;
        // No block may be read past its end. A block whose note says "bad" may be refused part of
        // the way; every other block must be taken whole.
        const DWORD taken = GameMessageIn(b.bytes.data() + 4, static_cast<DWORD>(b.bytes.size() - 4));
        EXPECT_LE(taken, b.bytes.size() - 4);
        if (b.note.find("bad") == std::string::npos) {
            EXPECT_EQ(taken, b.bytes.size() - 4);
        }
        // Counts the run as mended only if some block's note starts with "world items again".
        mended = mended || b.note.rfind("world items again", 0) == 0;
    }
    // After the true lists, the client holds the server's items and skills, no summon, and neither
    // ground id 9999 nor 9998. The real item 1 is still on the ground.
    ASSERT_TRUE(mended);
    ExpectSameItems(w);
    ExpectSameSkills(w);
    EXPECT_EQ(g_OwnSummon.m_bPresent, 0);
    EXPECT_EQ(Ground(9999), nullptr);
    EXPECT_EQ(Ground(9998), nullptr);
    ASSERT_NE(Ground(1), nullptr);
}

}  // namespace
