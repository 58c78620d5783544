// The test server's world with the option together, driven with request bytes under a fake clock:
// the trading partner and the added NPCs, the party, friend and guild answers, the trade with each
// of the partner's cancels and the own, the merchant, the pedlar, the bank, the partner's personal
// shop, the Elder's dialogs and quest, the online shop, and the bad traffic of bad=together. The
// answers are read back from the messages' bytes (WorldTraffic.h) and the record's words.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

#include "tests/testserver/WorldTraffic.h"
#include "tools/sampledata/SampleMaps.h"
#include "tools/sampledata/SampleTables.h"
#include "tools/sampledata/SampleTogether.h"
#include "tools/testserver/World.h"
#include "ui/OnlineShopCatalogue.h"

namespace {

using testserver::ItemNumbers;
using testserver::ItemSlot;
using testserver::OutList;
using testserver::World;
using testserver::WorldOptions;
using T = testserver::TogetherNumbers;
using worldtest::Bytes;
using worldtest::InGame;
using worldtest::U16;
using worldtest::U32;

// The player's own id: the world is built with it, the helpers write it after the code, and the
// party, guild and quest lists read it back in the own row.
constexpr uint16_t kOwnId = 77;
// Place codes for the 112 move, whose words are {from place, from slot, to place, to slot, count};
// the bank tests move goods between these two.
constexpr uint16_t kInv = 8, kBank = 33;

// Builds the own character's record: the name Bramble, which the party and guild lists show, and
// byte 62 set to the map the world starts on; the other set bytes are fixed values.
testserver::SlotBytes Character(int map) {
    testserver::SlotBytes s{};
    std::memcpy(s.data(), "Bramble", 7);
    for (size_t i = 0; i < 4; ++i) s[56 + i] = 5;
    s[60] = 1;
    s[61] = 1;
    s[62] = static_cast<uint8_t>(map);
    s[63] = 1;
    return s;
}

// Options for a together world in which nothing moves on its own (no walker, dayLength 0), so
// answers depend only on requests and Advance. The trade string picks how the partner acts: with
// money it pays 100 for the player's goods, item gives its first item, and the cancel- scenarios
// cancel at one step.
WorldOptions Together(const std::string& trade = "money") {
    WorldOptions o;
    o.walker = false;
    o.dayLength = 0;
    o.together = true;
    o.trade = trade;
    return o;
}

// A request: the header, then the bytes after the code as given.
Bytes Request(uint32_t code, const Bytes& rest) {
    // Four header bytes, then the code as a little-endian u32; Request(141, {}) gives 50 0 0 0 141
    // 0 0 0, the 8-byte form of a request with no fields.
    Bytes r = {50, 0, 0, 0};
    for (int i = 0; i < 4; ++i) r.push_back(static_cast<uint8_t>(code >> (8 * i)));
    r.insert(r.end(), rest.begin(), rest.end());
    return r;
}
// Little-endian: Add16(b, 4002) appends 0xA2 then 0x0F, the byte order every field of these
// requests uses.
void Add16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// Little-endian like Add16: the lowest byte first, four bytes in all.
void Add32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A world in play from time 0 with the helpers that ask it and read its answers.
struct Play {
    // Enters the world at time 0: entry keeps EntryPart's blocks, start keeps EntryDone's. With
    // bad=together the world first sends bad values and the true ones only after
    // World::kTruthDelayMs, so that later part is appended to start, where the bad-traffic test
    // finds both in order.
    explicit Play(WorldOptions o = Together(), int map = sampledata::kFirstSampleMap.number)
        : world(o, kOwnId, Character(map)) {
        entry = world.EntryPart(1, true);
        start = world.EntryDone(0);
        // After bad traffic the truth follows a moment later.
        if (o.bad.count("together") != 0) {
            const OutList truth = world.Advance(World::kTruthDelayMs);
            start.insert(start.end(), truth.begin(), truth.end());
        }
    }
    // Each request must first measure as complete by the server's own length check, the failure
    // naming the code at offset 4. The answer replaces last, which Messages, Codes, Find and Note
    // all read, so each sees only the latest answer.
    OutList Send(const Bytes& r) {
        EXPECT_EQ(testserver::InGameRequestLength(r.data(), r.size()), r.size()) << U32(r, 4);
        last = world.Request(r.data(), r.size(), 0);
        return last;
    }
    // A request of u16 words after the own id (none for the requests of 8 bytes).
    OutList Ask(uint32_t code, std::vector<uint16_t> words) {
        Bytes rest;
        if (!words.empty()) Add16(rest, kOwnId);
        for (uint16_t w : words) Add16(rest, w);
        return Send(Request(code, rest));
    }
    // Chat, code 100: own id, the text's length as u16, then the text with no terminator. The
    // world answers words such as party, friend, guild, trade, compose and summon.
    OutList Say(const std::string& text) {
        Bytes rest;
        Add16(rest, kOwnId);
        Add16(rest, static_cast<uint16_t>(text.size()));
        rest.insert(rest.end(), text.begin(), text.end());
        return Send(Request(100, rest));
    }
    // Code 106 answers an NPC dialog: own id, the NPC's id, then the chosen answer's index as u32,
    // so indices past u16, such as 0xFFFFFFFF, reach the world.
    OutList Answer(uint16_t npc, uint32_t answer) {
        Bytes rest;
        Add16(rest, kOwnId);
        Add16(rest, npc);
        Add32(rest, answer);
        return Send(Request(106, rest));
    }
    // Code 177: own id, a zero word, then the catalogue row as u32; T::kListOnlineShop asks for
    // the balance instead of buying.
    OutList OnlineShop(uint32_t entry) {
        Bytes rest;
        Add16(rest, kOwnId);
        Add16(rest, 0);
        Add32(rest, entry);
        return Send(Request(177, rest));
    }
    // 107, 108, 173: the sender field, then the rows {u16, u16}.
    OutList List(uint32_t code, uint16_t sender, const std::vector<std::pair<uint16_t, uint16_t>>& rows) {
        Bytes rest;
        Add16(rest, sender);
        Add16(rest, static_cast<uint16_t>(rows.size()));
        for (const auto& [a, b] : rows) {
            Add16(rest, a);
            Add16(rest, b);
        }
        return Send(Request(code, rest));
    }
    // 141: money, then up to 15 rows of {inventory slot, amount}.
    OutList Offer(uint32_t money, const std::vector<std::pair<uint16_t, uint16_t>>& rows) {
        Bytes rest;
        Add32(rest, money);
        for (size_t i = 0; i < 15; ++i) Add16(rest, i < rows.size() ? rows[i].first : 0);
        Add16(rest, 0);
        for (size_t i = 0; i < 15; ++i) Add16(rest, i < rows.size() ? rows[i].second : 0);
        Add16(rest, 0);
        return Send(Request(141, rest));
    }
    // Splits each block of an answer into its messages and joins them block by block, so a message
    // of a later block still comes after those of earlier ones.
    static std::vector<InGame> Of(const OutList& out) {
        std::vector<InGame> all;
        for (const auto& o : out) {
            for (const InGame& m : worldtest::Split(o.bytes)) all.push_back(m);
        }
        return all;
    }
    std::vector<InGame> Messages() const { return Of(last); }
    std::vector<uint32_t> Codes() const {
        std::vector<uint32_t> c;
        for (const InGame& m : Messages()) c.push_back(m.code);
        return c;
    }
    // The first message of the latest answer with that code, or nullptr. It is copied into one
    // static, so the pointer outlives the temporary list from Messages, but the next Find
    // overwrites it; the tests read each result before the next Find.
    const InGame* Find(uint32_t code) const {
        static InGame found;
        for (const InGame& m : Messages()) {
            if (m.code == code) {
                found = m;
                return &found;
            }
        }
        return nullptr;
    }
    // The blocks' notes joined by " | "; an answer of one block gives its note unchanged, which is
    // what the tests compare whole.
    std::string Note() const {
        std::string all;
        for (const auto& o : last) all += (all.empty() ? "" : " | ") + o.note;
        return all;
    }

    // entry and start hold what the entry sent, last the answer to the latest Send.
    World world;
    OutList entry, start, last;
};

// A refusal: the answer's last block is one grey line, and the record names the reason.
void ExpectRefused(const Play& p, const std::string& reason) {
    ASSERT_FALSE(p.last.empty());
    const std::string note = p.last.back().note;
    EXPECT_NE(note.find(" refused " + reason + " 220"), std::string::npos) << p.Note();
    const std::vector<InGame> m = worldtest::Split(p.last.back().bytes);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].code, 220u);
    EXPECT_EQ(m[0].payload[0], 9) << "a plain grey line";
}

// Compares id, count and kind slot by slot over a's length, so the same goods in other slots count
// as different.
bool SameSlots(const testserver::InventorySlots& a, const testserver::InventorySlots& b) {
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || a[i].count != b[i].count || a[i].kind != b[i].kind) return false;
    }
    return true;
}

// The own money as the last 251 of an answer says it.
uint32_t MoneyOf(const Play& p) {
    const InGame* m = p.Find(251);
    return m ? U32(m->payload, 0) : 0xFFFFFFFFu;
}

// The count of an item over an inventory.
long long Held(const testserver::InventorySlots& inv, uint16_t id) {
    long long n = 0;
    for (const ItemSlot& s : inv) {
        if (s.count != 0 && s.id == id) n += s.count;
    }
    return n;
}

// The whole of both sides, to see that a trade makes and loses nothing.
struct Sides {
    // Copies taken when the Sides is built, so later changes to the world leave them as they were.
    testserver::InventorySlots own, partner;
    uint32_t money, partnerMoney;
    explicit Sides(const World& w) : own(w.Inventory()), partner(w.PartnerInventory()), money(w.Money()), partnerMoney(w.PartnerMoney()) {}
    // Strict: every slot and both moneys unchanged, which is what a cancelled trade must leave.
    bool SameAs(const Sides& o) const {
        return SameSlots(own, o.own) && SameSlots(partner, o.partner) && money == o.money && partnerMoney == o.partnerMoney;
    }
    // Counts per item id over both inventories, ignoring slot and owner: a finished trade fails
    // SameAs but keeps these totals. Two Honey-Draughts moved from the own slot 0 to the partner
    // leave item 10's total as it was.
    std::map<uint16_t, long long> Totals() const {
        std::map<uint16_t, long long> t;
        for (const auto* inv : {&own, &partner}) {
            for (const ItemSlot& s : *inv) {
                if (s.count != 0) t[s.id] += s.count;
            }
        }
        return t;
    }
};

// ---------------------------------------------------------------------------------------------
// Who stands where, and what the option adds to the start.

TEST(TestServerTogether, ThePartnerAndTheAddedNpcsStandOnOpenGroundOfBothMaps) {
    // On every sample map: each actor on walkable ground and more than 3 units from every other
    // one, each pair measured both ways; then the five named ids among them.
    for (const sampledata::SampleMapInfo& map : sampledata::kSampleMaps) {
        SCOPED_TRACE(map.number);
        Play p(Together(), map.number);
        std::map<uint16_t, std::string> names;
        for (const testserver::WorldActor& a : p.world.Actors()) {
            names[a.id] = a.name;
            EXPECT_TRUE(testserver::IsWalkable(map.number, a.x, a.y)) << a.name;
            // Clear of one another: no two within 3 units.
            for (const testserver::WorldActor& b : p.world.Actors()) {
                if (&a != &b) {
                    EXPECT_GT(std::hypot(a.x - b.x, a.y - b.y), 3.0f) << a.name << " " << b.name;
                }
            }
        }
        EXPECT_EQ(names[T::kPartnerId], World::PartnerName());
        EXPECT_EQ(names[T::kBankerId], "Banker");
        EXPECT_EQ(names[T::kPedlarId], "Pedlar");
        EXPECT_EQ(names[T::kElderId], "Elder");
        EXPECT_EQ(names[T::kSmithId], "Smith");
        // The partner appears with its shop open; the money comes with the own values.
        bool partner = false, money = false;
        // In the start blocks the partner's 212 carries its name from offset 4 and the 0x80 bit in
        // the u16 at 74; the 251 carries the own money.
        for (const InGame& m : Play::Of(p.start)) {
            if (m.code == 212 && U16(m.payload, 0) == T::kPartnerId) {
                partner = true;
                EXPECT_EQ(worldtest::Field(m.payload, 4, 16), "Hazel");
                EXPECT_EQ(U16(m.payload, 74) & 0x80, 0x80) << "the personal shop's status bit";
            }
            if (m.code == 251) {
                money = true;
                EXPECT_EQ(U32(m.payload, 0), sampledata::kSampleOwnMoney);
            }
        }
        EXPECT_TRUE(partner);
        EXPECT_TRUE(money);
    }
}

TEST(TestServerTogether, WithoutTheOptionNothingOfItIsSentOrAnswered) {
    // The same world with together off: no money message, no player appears, no note names
    // together, and the added requests get no answer or a refusal.
    WorldOptions o = Together();
    o.together = false;
    Play p(o);
    for (const InGame& m : Play::Of(p.start)) {
        EXPECT_NE(m.code, 251u);
        if (m.code == 212) ADD_FAILURE() << "a player appeared";
    }
    for (const auto& o2 : p.start) EXPECT_EQ(o2.note.find("together"), std::string::npos) << o2.note;
    // 105 on the Smith and 178 send nothing at all, while chat is only echoed.
    EXPECT_TRUE(p.Ask(105, {T::kSmithId}).empty());
    p.Say("party");
    EXPECT_EQ(p.Codes(), (std::vector<uint32_t>{220})) << "only the chat echo";
    EXPECT_EQ(p.Note(), "world chat 0");
    EXPECT_TRUE(p.Ask(178, {kOwnId}).empty());
    // A bank move is not this world's without the option.
    p.Ask(112, {kInv, 0, kBank, 0, 1});
    // Of these requests, the bank move is the one refused rather than left unanswered.
    ExpectRefused(p, "not-here");
}

// ---------------------------------------------------------------------------------------------
// Party, friend, guild.

TEST(TestServerTogether, AChatWordBringsTheInvitationAndAcceptingItSendsTheList) {
    // Each word, the invitation it brings, the accepting code, the list sent on joining and the
    // expected note. " guild " and "Battle" show that spaces around the word and capitals still
    // bring the invitation.
    struct Case {
        const char* word;
        uint32_t invite, answer, list;
        const char* joined;
    } cases[] = {{"party", 311, 121, 310, "world party join 4002 by answer 310 313"},
                 {"Battle", 315, 129, 310, "world battle join 4002 by answer 310 313"},
                 {"friend", 331, 127, 332, "world friend add 4002 online by answer 332"},
                 {" guild ", 336, 123, 335, "world guild join 4002 members 2 by answer 335"}};
    // A fresh Play for each word, so no invitation or membership carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        Play p;
        // An answer before any invitation is refused.
        p.Ask(c.answer, {1});
        ExpectRefused(p, "no-invite");
        p.Say(c.word);
        const InGame* invite = p.Find(c.invite);
        ASSERT_NE(invite, nullptr) << p.Note();
        EXPECT_EQ(worldtest::Field(invite->payload, 0, 16), "Hazel");
        // Word 1 accepts; the note names the partner's id 4002 and the list code.
        p.Ask(c.answer, {1});
        EXPECT_EQ(p.Note(), c.joined);
        const InGame* list = p.Find(c.list);
        ASSERT_NE(list, nullptr);
        const Bytes& b = list->payload;
        // 310: the count at byte 0, the battle flag at 3, then rows of 36 bytes from offset 4 with
        // the id at +2, the name at +4 and the map at +22; byte 76 begins the third row, which
        // stays empty.
        if (c.list == 310) {
            EXPECT_EQ(b[0], 2);
            EXPECT_EQ(b[3], c.invite == 315 ? 1 : 0) << "the party-battle flag";
            EXPECT_EQ(U16(b, 4 + 2), kOwnId);
            EXPECT_EQ(worldtest::Field(b, 4 + 4, 16), "Bramble");
            EXPECT_EQ(U16(b, 40 + 2), T::kPartnerId);
            EXPECT_EQ(worldtest::Field(b, 40 + 4, 16), "Hazel");
            EXPECT_EQ(U16(b, 40 + 22), sampledata::kFirstSampleMap.number);
            EXPECT_EQ(b[76], 0) << "row 2 is empty";
            EXPECT_NE(p.Find(313), nullptr) << "the party window opens";
        } else if (c.list == 332) {
            EXPECT_EQ(U16(b, 0), 1);
            EXPECT_EQ(b[4], 0) << "row 0";
            EXPECT_EQ(b[5], 1) << "online";
            EXPECT_EQ(U32(b, 8), T::kPartnerId);
            EXPECT_EQ(worldtest::Field(b, 16, 16), "Hazel");
        } else {
            EXPECT_EQ(U16(b, 0), 2);
            EXPECT_EQ(worldtest::Field(b, 8 + 4, 16), "Bramble");
            EXPECT_EQ(worldtest::Field(b, 28 + 4, 16), "Hazel");
            EXPECT_EQ(b[28 + 1], 1) << "online";
        }
        // The invitation is used up.
        p.Ask(c.answer, {1});
        ExpectRefused(p, "no-invite");
    }
}

TEST(TestServerTogether, RefusingAnInvitationIsAGreyLineAndInvitingThePartnerIsAccepted) {
    Play p;
    p.Say("party");
    // Word 0 declines: a grey line alone, with no list.
    p.Ask(121, {0});
    EXPECT_EQ(p.Note(), "world party decline 220");
    EXPECT_EQ(p.Messages()[0].payload[0], 9);
    // The player invites: the partner accepts at once.
    for (uint32_t code : {120u, 126u, 122u}) {
        p.Ask(code, {T::kPartnerId});
        EXPECT_NE(p.Note().find(" by invite "), std::string::npos) << code << ": " << p.Note();
    }
    // Inviting someone who is not there.
    p.Ask(120, {kOwnId});
    ExpectRefused(p, "who");
    // Asked again while the partner is in the party.
    p.Say("party");
    ExpectRefused(p, "already");
}

TEST(TestServerTogether, PartyFriendAndGuildCommandsChangeTheLists) {
    // 130 and 131 need a party; each sets its flag in the resent 310, at payload bytes 1 and 2.
    Play p;
    p.Ask(130, {});
    ExpectRefused(p, "no-party");
    p.Ask(120, {T::kPartnerId});
    p.Ask(130, {});
    EXPECT_EQ(p.Note(), "world party option 1 on 310");
    EXPECT_EQ(p.Find(310)->payload[1], 1);
    p.Ask(131, {});
    EXPECT_EQ(p.Find(310)->payload[2], 1);
    // 132 takes a party row: 2 is past the two rows; 1 removes the partner, which ends the party
    // since one member is left; 0 after a fresh invite is the own row, so the player leaves.
    p.Ask(132, {2});
    ExpectRefused(p, "index");
    p.Ask(132, {1});
    EXPECT_EQ(p.Note(), "world party remove 1 310 220");
    EXPECT_EQ(p.Find(310)->payload[0], 0) << "a party of one ends";
    p.Ask(120, {T::kPartnerId});
    p.Ask(132, {0});
    EXPECT_EQ(p.Note(), "world party leave 0 310 220");

    // Friends: the list again, a removal with the wrong keys and with the right ones.
    p.Ask(126, {T::kPartnerId});
    p.Ask(160, {});
    EXPECT_EQ(p.Note(), "world friend list 1 332");
    EXPECT_EQ(U16(p.Find(332)->payload, 0), 1);
    // 161: own id, a zero word, the friend's id as u32 and a key as u32; key 2 is refused.
    // resize(8) keeps the first three fields, so the resend carries key 1 instead and removes the
    // friend.
    Bytes remove;
    Add16(remove, kOwnId);
    Add16(remove, 0);
    Add32(remove, T::kPartnerId);
    Add32(remove, 2);
    p.Send(Request(161, remove));
    ExpectRefused(p, "key");
    remove.resize(8);
    Add32(remove, 1);
    p.Send(Request(161, remove));
    EXPECT_EQ(p.Note(), "world friend remove 4002 1 332");
    EXPECT_EQ(U16(p.Find(332)->payload, 0), 0);

    // The guild: a row past the members, the partner's row, the own row.
    p.Ask(167, {0});
    ExpectRefused(p, "no-guild");
    p.Ask(122, {T::kPartnerId});
    // After joining, rows 0 and 1 exist and 2 is past them; once the partner's row 1 is gone a
    // second 1 is past them too, and row 0, the own one, leaves the guild.
    p.Ask(167, {2});
    ExpectRefused(p, "row");
    p.Ask(167, {1});
    EXPECT_EQ(p.Note(), "world guild remove 1 members 1 335 220");
    EXPECT_EQ(U16(p.Find(335)->payload, 0), 1);
    p.Ask(167, {1});
    ExpectRefused(p, "row");
    p.Ask(167, {0});
    EXPECT_EQ(p.Note(), "world guild leave 0 members 0 335 220");
    EXPECT_EQ(U16(p.Find(335)->payload, 0), 0);
}

// ---------------------------------------------------------------------------------------------
// The trade.

TEST(TestServerTogether, TradingAnItemForMoneyMovesBothWaysAndKeepsTheTotals) {
    Play p;
    // Taken before the trade so the totals can be compared after it.
    const Sides before(p.world);
    // The chat word brings the partner's invitation, 321; 125 with 1 accepts, and the trade window
    // 323 names the partner.
    p.Say("trade");
    ASSERT_NE(p.Find(321), nullptr);
    p.Ask(125, {1});
    EXPECT_EQ(p.Note(), "world trade start Hazel by answer 323");
    EXPECT_EQ(worldtest::Field(p.Find(323)->payload, 0, 16), "Hazel");
    // The Shortsword (slot 3) and 2 of the 5 Honey-Draughts of slot 0.
    p.Offer(0, {{3, 1}, {0, 2}});
    // The offer note lists the own rows as slot and count pairs as sent; the partner answers at
    // once with money 100 and no item.
    EXPECT_EQ(p.Note(), "world trade offer own 3 1 0 2 money 0 partner - money 100 325");
    const InGame* offer = p.Find(325);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(U32(offer->payload, 0), T::kPartnerTradeMoney);
    EXPECT_EQ(U16(offer->payload, 4 + 6), 0) << "no item offered";
    // A second offer is not taken.
    p.Offer(0, {{3, 1}});
    ExpectRefused(p, "offered");
    // 142 confirms: the end note names items by id now (Shortsword 0, Honey-Draught 10), and the
    // world checks its own totals, 27 items and 6000 money, as unchanged.
    p.Ask(142, {});
    EXPECT_EQ(p.Note(), "world trade end own 0 1 10 2 money 0 partner - money 100 324 266 251 totals items 27 money 6000 same");
    EXPECT_EQ(p.Codes(), (std::vector<uint32_t>{324, 266, 251}));
    // The own money rises by 100 and the partner's falls by as much, so their sum stays.
    EXPECT_EQ(MoneyOf(p), sampledata::kSampleOwnMoney + 100);
    // 266 lists only the changed slots: slot 0 drops from 5 to 3 and slot 3 empties.
    const std::vector<worldtest::SlotEntry> slots = worldtest::SlotsOf(*p.Find(266));
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0].slot, 0);
    EXPECT_EQ(slots[0].count, 3);
    EXPECT_EQ(slots[1].slot, 3);
    EXPECT_EQ(slots[1].count, 0);
    EXPECT_EQ(p.world.PartnerMoney(), sampledata::kSamplePartnerMoney - 100);
    EXPECT_EQ(Held(p.world.PartnerInventory(), 0), 1);
    EXPECT_EQ(Held(p.world.PartnerInventory(), 10), 2);
    const Sides after(p.world);
    EXPECT_EQ(after.Totals(), before.Totals());
    EXPECT_EQ(after.money + after.partnerMoney, before.money + before.partnerMoney);
    // The trade is over: a confirmation now is refused.
    p.Ask(142, {});
    ExpectRefused(p, "no-offer");
}

TEST(TestServerTogether, InTheItemTradeThePartnerGivesItsFirstItemForMoney) {
    // The item scenario: the player pays 250 and the partner puts in one Field-Boots, item 6, at
    // offsets 4 and 10 of 325.
    Play p(Together("item"));
    p.Ask(124, {T::kPartnerId});
    EXPECT_EQ(p.Note(), "world trade start Hazel by invite 323");
    p.Offer(250, {});
    EXPECT_EQ(p.Note(), "world trade offer own - money 250 partner 6 1 money 0 325");
    EXPECT_EQ(U16(p.Find(325)->payload, 4), 6) << "the Field-Boots";
    EXPECT_EQ(U16(p.Find(325)->payload, 4 + 6), 1);
    p.Ask(142, {});
    EXPECT_NE(p.Note().find(" totals items 27 money 6000 same"), std::string::npos) << p.Note();
    EXPECT_EQ(MoneyOf(p), sampledata::kSampleOwnMoney - 250);
    EXPECT_EQ(Held(p.world.Inventory(), 6), 1);
    EXPECT_EQ(Held(p.world.PartnerInventory(), 6), 0);
    EXPECT_EQ(p.world.PartnerMoney(), sampledata::kSamplePartnerMoney + 250);
}

TEST(TestServerTogether, EveryCancelOfATradeMovesNothing) {
    struct Case {
        const char* scenario;
        int stopAt;  // 0 the invitation, 1 the offer, 2 the confirmation
        bool own;    // the player's 140 at that step
        const char* note;
    } cases[] = {
        {"cancel-invite", 0, false, "world trade refused Hazel 322"},
        {"cancel-offer", 1, false, "world trade cancel partner offer 324 220 totals items 27 money 6000 same"},
        {"cancel-confirm", 2, false, "world trade cancel partner confirm 324 220 totals items 27 money 6000 same"},
        {"money", 1, true, "world trade cancel own 324 totals items 27 money 6000 same"},
        {"money", 2, true, "world trade cancel own 324 totals items 27 money 6000 same"},
        {"item", 2, true, "world trade cancel own 324 totals items 27 money 6000 same"},
    };
    // A fresh world for each case. The player invites with 124; at stopAt 1 it cancels with 140
    // (own) or offers 100 money and the two Oat-Cakes of slot 6; at stopAt 2 it cancels with 140
    // or confirms with 142, which the scenario's partner cancels.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " at " + std::to_string(c.stopAt) + (c.own ? " own" : ""));
        Play p(Together(c.scenario));
        const Sides before(p.world);
        p.Ask(124, {T::kPartnerId});
        if (c.stopAt >= 1) {
            ASSERT_NE(p.Find(323), nullptr) << p.Note();
            if (c.own && c.stopAt == 1) {
                p.Ask(140, {});
            } else {
                p.Offer(100, {{6, 2}});
            }
        }
        if (c.stopAt >= 2) {
            ASSERT_NE(p.Find(325), nullptr) << p.Note();
            if (c.own) {
                p.Ask(140, {});
            } else {
                p.Ask(142, {});
            }
        }
        EXPECT_EQ(p.Note(), c.note);
        // Strict: a cancel at any step leaves each slot and both moneys as they were, not just the
        // totals.
        EXPECT_TRUE(Sides(p.world).SameAs(before));
        // After it, the trade is over: an offer finds none.
        p.Offer(0, {{6, 1}});
        ExpectRefused(p, "no-trade");
    }
    // The partner withdraws the invitation it made, when the player accepts it.
    Play p(Together("cancel-invite"));
    p.Say("trade");
    p.Ask(125, {1});
    EXPECT_EQ(p.Note(), "world trade withdrawn Hazel 220");
}

TEST(TestServerTogether, AnOfferOfWhatThePlayerDoesNotHaveEndsTheTradeWithNothingMoved) {
    // A bad offer ends the whole trade, naming the reason, rather than leaving it open: slot 20
    // holds nothing, 30 is past the inventory, slot 1 holds 2, slot 0's five cannot cover 3 twice,
    // and the money is one above the own.
    struct Case {
        const char* name;
        uint32_t money;
        std::vector<std::pair<uint16_t, uint16_t>> rows;
        const char* reason;
    } cases[] = {
        {"an empty slot", 0, {{20, 1}}, "empty"},
        {"a slot past the inventory", 0, {{30, 1}}, "slot"},
        {"more than the slot holds", 0, {{1, 3}}, "count"},
        {"one slot twice, past its count together", 0, {{0, 3}, {0, 3}}, "count"},
        {"more money than there is", sampledata::kSampleOwnMoney + 1, {}, "money"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play p;
        const Sides before(p.world);
        p.Ask(124, {T::kPartnerId});
        p.Offer(c.money, c.rows);
        EXPECT_EQ(p.Note(), std::string("world trade cancel bad-offer ") + c.reason +
                                " 324 220 totals items 27 money 6000 same");
        EXPECT_TRUE(Sides(p.world).SameAs(before));
    }
}

TEST(TestServerTogether, ATradeThatWouldOverfillTheInventoryIsCancelled) {
    // Full inventory in the item scenario: the offer is taken, and only the confirmation, when the
    // partner's Field-Boots would need a slot, cancels the trade.
    WorldOptions o = Together("item");
    o.fullInventory = true;
    Play p(o);
    const Sides before(p.world);
    p.Ask(124, {T::kPartnerId});
    p.Offer(10, {});
    p.Ask(142, {});
    // The item total is summed from before.Totals(), since filling the inventory changes it from
    // 27.
    EXPECT_EQ(p.Note(), "world trade cancel full 324 220 totals items " + std::to_string([&] {
                            long long n = 0;
                            for (const auto& [id, c] : before.Totals()) n += c;
                            return n;
                        }()) + " money 6000 same");
    EXPECT_TRUE(Sides(p.world).SameAs(before));
}

TEST(TestServerTogether, NothingElseMovesTheGoodsWhileATradeIsOpen) {
    Play p;
    p.Ask(124, {T::kPartnerId});
    p.Offer(0, {{1, 2}});  // both Honey-Draughts of slot 1
    // Taken after the offer: offering moves nothing until the confirmation.
    const Sides before(p.world);
    // 109 uses an item (after the trade, 109 on slot 0 lowers it from 5 to 4), 112 moves one from
    // slot 1 to slot 20 or to another place, and 103 names slot 1; each is refused while the trade
    // is open.
    const std::vector<std::pair<uint32_t, std::vector<uint16_t>>> asks = {
        {109, {1}}, {112, {kInv, 1, kInv, 20, 1}}, {112, {kInv, 1, 0, 0, 1}}, {103, {1}}};
    for (const auto& [code, words] : asks) {
        p.Ask(code, words);
        ExpectRefused(p, "trading");
    }
    // The Smith's list still opens, but buying from it, from the partner's shop, or catalogue row
    // 2 is refused.
    p.Ask(105, {T::kSmithId});
    p.List(107, T::kSmithId, {{10, 1}});
    ExpectRefused(p, "trading");
    p.List(173, T::kPartnerId, {{12, 1}});
    ExpectRefused(p, "trading");
    p.OnlineShop(2);
    ExpectRefused(p, "trading");
    // The balance may be asked for.
    p.OnlineShop(T::kListOnlineShop);
    EXPECT_NE(p.Find(345), nullptr);
    EXPECT_TRUE(Sides(p.world).SameAs(before));
    // Confirming still moves the two Honey-Draughts, item 10, for the partner's 100.
    p.Ask(142, {});
    EXPECT_EQ(p.Note(), "world trade end own 10 2 money 0 partner - money 100 324 266 251 totals items 27 money 6000 same");
    // Once it is over, they move again.
    p.Ask(109, {0});
    EXPECT_EQ(p.world.Inventory()[0].count, 4) << p.Note();
}

TEST(TestServerTogether, AMapChangeEndsTheTradeAndThePartnerStandsOnTheNewMap) {
    Play p;
    // A party and an open trade with the partner, then 101 walks the player to the first map's
    // gate.
    p.Ask(120, {T::kPartnerId});
    p.Ask(124, {T::kPartnerId});
    const sampledata::SampleMapInfo& first = sampledata::kFirstSampleMap;
    const sampledata::SampleMapInfo& second = sampledata::kSecondSampleMap;
    p.Ask(101, {static_cast<uint16_t>(first.gate.x), static_cast<uint16_t>(first.gate.y), 0});
    // Advance and Reenter bring the player onto the second map; the blocks noted world together in
    // EntryDone report the trade's end and the partner's 212 at the new start's x minus 4.
    p.world.Advance(100000);
    p.world.Reenter();
    const OutList again = p.world.EntryDone(100000);
    bool partner = false;
    for (const auto& o : again) {
        if (o.note.rfind("world together", 0) == 0) {
            EXPECT_NE(o.note.find(" trade ended by the map change"), std::string::npos) << o.note;
            for (const InGame& m : worldtest::Split(o.bytes)) {
                if (m.code != 212) continue;
                partner = true;
                EXPECT_EQ(worldtest::AppearOf(m).x, second.start.x - 4);
            }
        }
    }
    EXPECT_TRUE(partner);
    ASSERT_EQ(p.world.MapNumber(), second.number);
    p.Offer(0, {{0, 1}});
    ExpectRefused(p, "no-trade");
    // The party goes on, its rows on the new map.
    p.Ask(130, {});
    EXPECT_EQ(U16(p.Find(310)->payload, 40 + 22), second.number);
}

TEST(TestServerTogether, FightsAndShortRequestsAreAnsweredAsWithoutTheOption) {
    Play p;
    // Acting on a monster still starts a fight: its first round comes when it is due.
    p.Ask(102, {3002});
    EXPECT_TRUE(p.last.empty());
    const OutList rounds = p.world.Advance(60000);
    bool attacked = false;
    for (const auto& o : rounds) attacked = attacked || o.note.rfind("world attack 77 3002", 0) == 0;
    EXPECT_TRUE(attacked);
    // A request cut short of its fields is not answered.
    for (uint32_t code : {106u, 112u, 141u, 161u, 177u}) {
        Bytes r = Request(code, {77, 0, 0xD1, 0x07});
        EXPECT_TRUE(p.world.Request(r.data(), r.size(), 0).empty()) << code;
    }
}

// ---------------------------------------------------------------------------------------------
// The merchants.

TEST(TestServerTogether, TheSmithsListCarriesTheMerchantRowsAndBuyingTakesTheMoney) {
    Play p;
    // Buying before the list is open.
    p.List(107, T::kSmithId, {{10, 1}});
    ExpectRefused(p, "no-shop");
    // 105 on the Smith sends 290 with its 7 rows, each 20 bytes from offset 4: item at +0, step at
    // +8, price at +12, sell price at +16.
    p.Ask(105, {T::kSmithId});
    EXPECT_EQ(p.Note(), "world shop 2002 buy-list 7 290");
    const Bytes& list = p.Find(290)->payload;
    ASSERT_EQ(U16(list, 0), std::size(sampledata::kSampleMerchantRows));
    for (size_t i = 0; i < std::size(sampledata::kSampleMerchantRows); ++i) {
        const auto& row = sampledata::kSampleMerchantRows[i];
        const size_t e = 4 + 20 * i;
        EXPECT_EQ(U16(list, e), row.item);
        EXPECT_EQ(U16(list, e + 8), row.step);
        EXPECT_EQ(U32(list, e + 12), row.price);
        EXPECT_EQ(U32(list, e + 16), row.sellPrice);
    }
    // Every row of the list, the zero amounts too: two Honey-Draughts (onto the stack of slot 0)
    // and a Buckler (into the lowest empty slot).
    p.List(107, T::kSmithId, {{10, 2}, {11, 0}, {12, 0}, {6, 0}, {3, 1}, {2, 0}, {1023, 0}});
    EXPECT_EQ(p.Note(), "world shop buy 10 2 3 1 cost 190 money 810 266 251");
    EXPECT_EQ(MoneyOf(p), 810u);
    EXPECT_EQ(p.world.Inventory()[0].count, 7);
    EXPECT_EQ(p.world.Inventory()[7].id, 3);
    // Too little money: nothing changes.
    const auto inventory = p.world.Inventory();
    // Three of item 2 cost more than 810: refused, with money and inventory unchanged.
    p.List(107, T::kSmithId, {{2, 3}});
    ExpectRefused(p, "money");
    EXPECT_EQ(p.world.Money(), 810u);
    EXPECT_TRUE(SameSlots(p.world.Inventory(), inventory));
    // Exactly enough is enough.
    p.List(107, T::kSmithId, {{2, 2}, {3, 1}, {10, 3}});
    EXPECT_EQ(p.world.Money(), 0u) << p.Note();
    // An item the Smith does not sell, and a list longer than the client's table.
    p.List(107, T::kSmithId, {{5000, 1}});
    ExpectRefused(p, "item 5000");
    // 33 zero rows are refused for their number alone, one zero row for buying nothing.
    p.List(107, T::kSmithId, std::vector<std::pair<uint16_t, uint16_t>>(33, {12, 0}));
    ExpectRefused(p, "rows");
    p.List(107, T::kSmithId, {{12, 0}});
    ExpectRefused(p, "nothing");
}

TEST(TestServerTogether, ThePedlarBuysWhatTheInventoryHoldsKeyedBySlot) {
    Play p;
    // The Pedlar's 291 lists only slots holding something it buys: rows 20 bytes apart from offset
    // 4, count at +2, slot as u32 at +12, sell price at +16.
    p.Ask(105, {T::kPedlarId});
    EXPECT_EQ(p.Note(), "world shop 2004 sell-list 4 291");
    const Bytes& list = p.Find(291)->payload;
    // Honey-Draught 5 and 2, Dew-Tonic 3, Oat-Cake 2; no Shortsword, Straw-Hat or Small-Pouch.
    ASSERT_EQ(U16(list, 0), 4);
    const uint16_t keys[] = {0, 1, 2, 6}, have[] = {5, 2, 3, 2};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(U16(list, 4 + 20 * i + 2), have[i]);
        EXPECT_EQ(U32(list, 4 + 20 * i + 12), keys[i]);
    }
    EXPECT_EQ(U32(list, 4 + 16), 8u) << "the Honey-Draught's sell price";
    // Zero amounts are skipped: one Dew-Tonic of slot 2 and both Oat-Cakes of slot 6 bring 14,
    // 1000 to 1014, and the list comes again with three rows.
    p.List(108, T::kPedlarId, {{0, 0}, {1, 0}, {2, 1}, {6, 2}});
    EXPECT_EQ(p.Note(), "world shop sell 2 1 6 2 gain 14 money 1014 266 251 291");
    EXPECT_EQ(p.world.Inventory()[6].count, 0);
    EXPECT_EQ(U16(p.Find(291)->payload, 0), 3) << "the list again, without the Oat-Cakes";
    // More than the slot holds, a slot the list never named, the wrong NPC.
    p.List(108, T::kPedlarId, {{0, 3}, {0, 3}});
    ExpectRefused(p, "count");
    // Slot 3 holds the Shortsword, item 0, which the list never named, so the reason names the
    // item; slot 29 is refused for its slot.
    p.List(108, T::kPedlarId, {{3, 1}});
    ExpectRefused(p, "item 0");
    p.List(108, T::kPedlarId, {{29, 1}});
    ExpectRefused(p, "slot");
    // Naming the Smith while the Pedlar's list is open is refused as no-shop.
    p.List(108, T::kSmithId, {{0, 1}});
    ExpectRefused(p, "no-shop");
    EXPECT_EQ(p.world.Money(), 1014u);
}

TEST(TestServerTogether, ABagThatGivesRoomCannotBeSoldOrBankedWhileTheRoomIsUsed) {
    WorldOptions o = Together();
    o.fullInventory = true;  // 20 slots filled, as the Small-Pouch allows
    Play p(o);
    p.Ask(105, {T::kSmithId});
    // A Grain-Sack fits even now: it brings its own room; four Field-Boots fill that room.
    p.List(107, T::kSmithId, {{1023, 1}});
    // The sack costs 200 (1000 to 800), the four boots 480 (to 320); a fifth boot finds no slot.
    ASSERT_EQ(p.Note(), "world shop buy 1023 1 cost 200 money 800 266 251");
    p.List(107, T::kSmithId, {{6, 4}});
    ASSERT_EQ(p.world.Money(), 320u) << p.Note();
    p.List(107, T::kSmithId, {{6, 1}});
    ExpectRefused(p, "full");
    // 30 marks not found; the scan finds where the sack landed.
    size_t sack = 30;
    for (size_t i = 0; i < 30; ++i) {
        if (p.world.Inventory()[i].id == 1023 && p.world.Inventory()[i].count != 0) sack = i;
    }
    ASSERT_LT(sack, 30u);
    p.Ask(105, {T::kPedlarId});
    p.List(108, T::kPedlarId, {{static_cast<uint16_t>(sack), 1}});
    // Selling or banking the sack would take the room the boots now use, so both are refused and
    // the sack stays.
    ExpectRefused(p, "bag");
    p.Ask(105, {T::kBankerId});
    p.Ask(112, {kInv, static_cast<uint16_t>(sack), kBank, 0, 1});
    ExpectRefused(p, "bag");
    EXPECT_EQ(p.world.Inventory()[sack].id, 1023);
}

TEST(TestServerTogether, TheBankStoresAndGivesBackWithTheListOfTheSlotsChanged) {
    Play p;
    // Moves need the bank open; 105 on the Banker opens it with 270 alone.
    p.Ask(112, {kInv, 2, kBank, 0, 1});
    ExpectRefused(p, "closed");
    p.Ask(105, {T::kBankerId});
    EXPECT_EQ(p.Note(), "world bank open 2003 270");
    EXPECT_EQ(p.Codes(), (std::vector<uint32_t>{270}));
    // 151 lists the bank: count 2 and capacity, then rows of 12 bytes from offset 4 with slot,
    // item at +4 and count at +10: 4 Dew-Tonics in slot 0, item 2500 in slot 1.
    p.Ask(151, {});
    EXPECT_EQ(p.Note(), "world bank list 2 of 20 272");
    const Bytes& list = p.Find(272)->payload;
    EXPECT_EQ(U16(list, 0), 2);
    EXPECT_EQ(U16(list, 2), sampledata::kSampleBankCapacity);
    EXPECT_EQ(U16(list, 4), 0);
    EXPECT_EQ(U16(list, 8), 11);
    EXPECT_EQ(U16(list, 14), 4);
    EXPECT_EQ(U16(list, 16), 1);
    EXPECT_EQ(U16(list, 20), 2500);

    // The three Dew-Tonics onto the bank's four.
    p.Ask(112, {kInv, 2, kBank, 0, 3});
    EXPECT_EQ(p.Note(), "world bank store 11 3 from 2 to 0 266 272");
    EXPECT_EQ(p.world.Bank()[0].count, 7);
    EXPECT_EQ(p.world.Inventory()[2].count, 0);
    EXPECT_EQ(U16(p.Find(272)->payload, 4 + 10), 7);
    // The Straw-Hat into the lowest free bank slot.
    p.Ask(112, {kInv, 4, kBank, 0, 1});
    EXPECT_EQ(p.Note(), "world bank store 4 1 from 4 to 2 266 272");
    // The ring back into the lowest empty inventory slot (2, which the tonics left).
    p.Ask(112, {kBank, 1, kInv, 0, 1});
    EXPECT_EQ(p.Note(), "world bank take 2500 1 from 1 to 2 266 272");
    EXPECT_EQ(p.world.Inventory()[2].id, 2500);
    EXPECT_EQ(p.world.Bank()[1].count, 0);
    EXPECT_EQ(U16(p.Find(272)->payload, 4 + 10), 0) << "the emptied bank slot";
    // Part of a stack back, into a slot of its own: the inventory holds no tonics now.
    p.Ask(112, {kBank, 0, kInv, 0, 2});
    EXPECT_EQ(p.world.Bank()[0].count, 5);
    EXPECT_EQ(Held(p.world.Inventory(), 11), 2);
    // Slots past the bank's capacity and its table, an empty slot, too many.
    for (uint16_t slot : {uint16_t(20), uint16_t(50), uint16_t(65535)}) {
        p.Ask(112, {kBank, slot, kInv, 0, 1});
        ExpectRefused(p, "slot");
    }
    // Bank slot 1 was emptied above; 6 is more than the 5 left in slot 0.
    p.Ask(112, {kBank, 1, kInv, 0, 1});
    ExpectRefused(p, "empty");
    p.Ask(112, {kBank, 0, kInv, 0, 6});
    ExpectRefused(p, "count");
    p.Ask(112, {kInv, 30, kBank, 0, 1});
    ExpectRefused(p, "slot");
    // 153 closes with 271 alone; moves are refused again afterwards.
    p.Ask(153, {});
    EXPECT_EQ(p.Note(), "world bank close 271");
    EXPECT_EQ(p.Codes(), (std::vector<uint32_t>{271}));
    p.Ask(112, {kBank, 0, kInv, 0, 1});
    ExpectRefused(p, "closed");
}

TEST(TestServerTogether, ThePartnersShopSellsFromItsGoods) {
    Play p;
    // 172 opens the partner's shop, 292: row count, the seller's id, then rows 20 bytes apart from
    // offset 4 with item, stock at +2 and price as u32 at +12: 10 Oat-Cakes at 3 and item 5000 at
    // 1000.
    p.Ask(172, {T::kPartnerId});
    EXPECT_EQ(p.Note(), "world personal-shop 4002 rows 2 292");
    const Bytes& list = p.Find(292)->payload;
    EXPECT_EQ(U16(list, 0), 2);
    EXPECT_EQ(U16(list, 2), T::kPartnerId) << "the seller";
    EXPECT_EQ(U16(list, 4), 12);
    EXPECT_EQ(U16(list, 6), 10) << "the stock";
    EXPECT_EQ(U32(list, 4 + 12), 3u);
    EXPECT_EQ(U16(list, 24), 5000);
    EXPECT_EQ(U32(list, 24 + 12), 1000u);
    // Acting on the partner (102) shows the same.
    p.Ask(102, {T::kPartnerId});
    EXPECT_NE(p.Find(292), nullptr);

    // Three at 3 cost 9 (1000 to 991), go onto the own Oat-Cakes of slot 6 and into the partner's
    // money; the resent list shows a stock of 7; the zero row for 5000 is skipped.
    p.List(173, T::kPartnerId, {{12, 3}, {5000, 0}});
    EXPECT_EQ(p.Note(), "world personal-shop buy 12 3 cost 9 money 991 266 251 292");
    EXPECT_EQ(p.world.Inventory()[6].count, 5) << "onto the own Oat-Cakes";
    EXPECT_EQ(Held(p.world.PartnerInventory(), 12), 7);
    EXPECT_EQ(p.world.PartnerMoney(), sampledata::kSamplePartnerMoney + 9);
    EXPECT_EQ(U16(p.Find(292)->payload, 6), 7) << "the stock that is left";
    // Item 5000 costs more than 991, 8 exceeds the stock of 7, item 6 is not in the shop, and the
    // own id is no seller; the money stays at 991.
    p.List(173, T::kPartnerId, {{5000, 1}});
    ExpectRefused(p, "money");
    p.List(173, T::kPartnerId, {{12, 8}});
    ExpectRefused(p, "stock");
    p.List(173, T::kPartnerId, {{6, 1}});
    ExpectRefused(p, "item 6");
    p.List(173, kOwnId, {{12, 1}});
    ExpectRefused(p, "seller");
    EXPECT_EQ(p.world.Money(), 991u);
}

// ---------------------------------------------------------------------------------------------
// The Elder, the quest, the online shop.

TEST(TestServerTogether, TheEldersDialogsLeadToTheQuest) {
    Play p;
    // An answer before the Elder speaks is refused; 105 opens the dialog with the greeting text in
    // 302.
    p.Answer(T::kElderId, 0);
    ExpectRefused(p, "no-dialog");
    p.Ask(105, {T::kElderId});
    EXPECT_EQ(p.Note(), "world event 2001 text 10 302");
    EXPECT_EQ(U16(p.Find(302)->payload, 2), sampledata::kTextElderGreeting);
    // Answer 0 to the greeting brings the question in 303: its text at 4, three answers at 6, 8
    // and 10, and zero words where a fourth and fifth would be.
    p.Answer(T::kElderId, 0);
    EXPECT_EQ(p.Note(), "world event 2001 answer 0 question 11 answers 12 13 14 303");
    const Bytes& q = p.Find(303)->payload;
    EXPECT_EQ(U16(q, 4), sampledata::kTextElderQuestion);
    EXPECT_EQ(U16(q, 6), sampledata::kTextAnswerHelp);
    EXPECT_EQ(U16(q, 8), sampledata::kTextAnswerRefuse);
    EXPECT_EQ(U16(q, 10), sampledata::kTextAnswerAsk);
    EXPECT_EQ(U16(q, 12), 0);
    EXPECT_EQ(U16(q, 14), 0);
    // Answers past the three, and asking again.
    for (uint32_t answer : {3u, 4u, 65535u, 0xFFFFFFFFu}) {
        p.Answer(T::kElderId, answer);
        ExpectRefused(p, "answer");
    }
    // Answer 2 repeats the question; 0 then takes the quest, sending text 15 and the quest flags
    // 346.
    p.Answer(T::kElderId, 2);
    EXPECT_EQ(p.Note(), "world event 2001 answer 2 question 11 answers 12 13 14 303");
    p.Answer(T::kElderId, 0);
    EXPECT_EQ(p.Note(), "world event 2001 answer 0 quest 3 1 text 15 302 346");
    // 346: own id, then 32 flag bytes, only the Elder's quest set.
    const Bytes& quests = p.Find(346)->payload;
    EXPECT_EQ(U16(quests, 0), kOwnId);
    for (size_t q2 = 0; q2 < 32; ++q2) EXPECT_EQ(quests[2 + q2], q2 == size_t(T::kElderQuest) ? 1 : 0) << q2;
    p.Ask(178, {kOwnId});
    EXPECT_EQ(p.Note(), "world quest list quests 1 346");
    // Refusing ends the dialog.
    p.Ask(105, {T::kElderId});
    p.Answer(T::kElderId, 0);
    p.Answer(T::kElderId, 1);
    EXPECT_EQ(p.Note(), "world event 2001 answer 1 refuse 220");
    p.Answer(T::kElderId, 0);
    ExpectRefused(p, "no-dialog");
    // Another NPC's id.
    p.Ask(105, {T::kElderId});
    p.Answer(T::kSmithId, 0);
    ExpectRefused(p, "no-dialog");
}

// The catalogue rows whose item the world hands out in stacks, by row.
std::vector<uint32_t> StackedRows() {
    std::vector<uint32_t> rows;
    for (uint32_t r = 0; r < ONLINE_SHOP_ROWS; ++r) {
        const OnlineShopItem& row = g_aOnlineShopItems[r];
        if (row.m_iItemId == 10 || row.m_iItemId == 11 || row.m_iItemId == 12) {
            if (row.m_iAmount > 0 && row.m_iAmount <= 20 && row.m_iPrice > 0) rows.push_back(r);
        }
    }
    return rows;
}

TEST(TestServerTogether, TheOnlineShopSellsForPointsWithExactlyEnough) {
    const int32_t points = sampledata::kSampleOnlineShopPoints;
    // A row whose price divides the points: the last purchase has exactly enough.
    uint32_t exact = ONLINE_SHOP_ROWS;
    for (uint32_t r : StackedRows()) {
        if (points % g_aOnlineShopItems[r].m_iPrice == 0 && points / g_aOnlineShopItems[r].m_iPrice <= 20) exact = r;
    }
    ASSERT_NE(exact, uint32_t(ONLINE_SHOP_ROWS)) << "no row fits the test";
    const OnlineShopItem& row = g_aOnlineShopItems[exact];
    Play p;
    // The balance request returns the points in 345 and changes nothing.
    p.OnlineShop(T::kListOnlineShop);
    EXPECT_EQ(p.Note(), "world online-shop points " + std::to_string(points) + " 345");
    EXPECT_EQ(U32(p.Find(345)->payload, 0), static_cast<uint32_t>(points));
    const long long had = Held(p.world.Inventory(), static_cast<uint16_t>(row.m_iItemId));
    const int buys = points / row.m_iPrice;
    // After buys purchases the points reach exactly 0; the inventory then holds buys times the
    // row's amount more of its item.
    for (int i = 0; i < buys; ++i) p.OnlineShop(exact);
    EXPECT_EQ(p.Note(), "world online-shop buy " + std::to_string(exact) + " item " + std::to_string(row.m_iItemId) + " " +
                            std::to_string(row.m_iAmount) + " price " + std::to_string(row.m_iPrice) + " points 0 266 345");
    EXPECT_EQ(U32(p.Find(345)->payload, 0), 0u);
    EXPECT_EQ(Held(p.world.Inventory(), static_cast<uint16_t>(row.m_iItemId)), had + static_cast<long long>(buys) * row.m_iAmount);
    // With 0 points left, one more purchase is refused.
    p.OnlineShop(exact);
    ExpectRefused(p, "points");
}

TEST(TestServerTogether, TheOnlineShopRefusesOnePointShortAndRowsWithoutAnItem) {
    const int32_t points = sampledata::kSampleOnlineShopPoints;
    // Rows a and b: k purchases of a leave one point less than b costs.
    uint32_t a = ONLINE_SHOP_ROWS, b = ONLINE_SHOP_ROWS;
    int k = 0;
    for (uint32_t ra : StackedRows()) {
        for (uint32_t rb : StackedRows()) {
            const int pa = g_aOnlineShopItems[ra].m_iPrice, pb = g_aOnlineShopItems[rb].m_iPrice;
            for (int n = 1; n * pa <= points && n <= 20 && a == ONLINE_SHOP_ROWS; ++n) {
                if (points - n * pa == pb - 1) {
                    a = ra;
                    b = rb;
                    k = n;
                }
            }
        }
    }
    ASSERT_NE(a, uint32_t(ONLINE_SHOP_ROWS)) << "no rows fit the test";
    // After k purchases the points fall one short of b: b is refused, and neither points nor
    // inventory move.
    Play q;
    for (int i = 0; i < k; ++i) q.OnlineShop(a);
    EXPECT_EQ(q.world.OnlinePoints(), g_aOnlineShopItems[b].m_iPrice - 1);
    const auto inventory = q.world.Inventory();
    q.OnlineShop(b);
    ExpectRefused(q, "points");
    EXPECT_EQ(q.world.OnlinePoints(), g_aOnlineShopItems[b].m_iPrice - 1);
    EXPECT_TRUE(SameSlots(q.world.Inventory(), inventory));
    // Rows that sell nothing, rows past the catalogue, a row whose item the world lacks.
    uint32_t empty = ONLINE_SHOP_ROWS, foreign = ONLINE_SHOP_ROWS;
    for (uint32_t r = 0; r < ONLINE_SHOP_ROWS; ++r) {
        const int id = g_aOnlineShopItems[r].m_iItemId;
        if (id == 0 && empty == ONLINE_SHOP_ROWS) empty = r;
        const bool known = std::any_of(sampledata::SampleItemRows().begin(), sampledata::SampleItemRows().end(),
                                       [&](const sampledata::SampleItemRow& row) { return row.index == id; });
        if (id > 0 && !known && foreign == ONLINE_SHOP_ROWS) foreign = r;
    }
    // An item-less row, 513 and the largest u32 are refused as rows; a foreign row is refused
    // naming its item.
    for (uint32_t row : {empty, 513u, 0xFFFFFFFFu}) {
        if (row == uint32_t(ONLINE_SHOP_ROWS)) continue;
        q.OnlineShop(row);
        ExpectRefused(q, "row");
    }
    if (foreign != uint32_t(ONLINE_SHOP_ROWS)) {
        q.OnlineShop(foreign);
        ExpectRefused(q, "item " + std::to_string(g_aOnlineShopItems[foreign].m_iItemId));
    }
}

TEST(TestServerTogether, CompositionOpensForAWearableThingAndReportsWithoutChangingAnything) {
    Play p;
    // The chat words open composition (340) and summoning (341) on slot 3, the Shortsword.
    p.Say("compose");
    EXPECT_EQ(p.last.back().note, "world compose open 3 340") << "the Shortsword of slot 3";
    p.Say("summon");
    EXPECT_EQ(p.last.back().note, "world summon open 3 341");
    const auto inventory = p.world.Inventory();
    // 133: the target, 2 rows: slots 0 and 6 with 1 and 2.
    auto compose = [&](uint32_t code, uint16_t target, uint16_t rows, std::array<uint8_t, 5> slots,
                       std::array<uint16_t, 5> amounts) {
        Bytes rest;
        Add16(rest, kOwnId);
        Add16(rest, target);
        Add16(rest, rows);
        rest.insert(rest.end(), slots.begin(), slots.end());
        rest.push_back(0);
        for (uint16_t a : amounts) Add16(rest, a);
        Add16(rest, 0);
        return p.Send(Request(code, rest));
    };
    compose(133, 3, 2, {0, 6, 0, 0, 0}, {1, 2, 0, 0, 0});
    // Slots 0 and 6 with 1 and 2: report 342 carries the item number at 2 and a length at 4, the
    // message being 8 bytes longer than that, and the inventory is left unchanged.
    EXPECT_EQ(p.Note(), "world compose 3 rows 2 0 1 6 2 report 342");
    const Bytes& report = p.Find(342)->payload;
    EXPECT_EQ(U16(report, 2), 0) << "the Shortsword's number";
    EXPECT_EQ(report.size(), 8u + U16(report, 4));
    EXPECT_TRUE(SameSlots(p.world.Inventory(), inventory));
    compose(134, 3, 1, {0, 0, 0, 0, 0}, {1, 0, 0, 0, 0});
    EXPECT_EQ(U16(p.Find(343)->payload, 0), 65535) << "no summon description";
    // An empty target, rows past five, a row on an empty slot, on the target, too many.
    compose(133, 20, 1, {0, 0, 0, 0, 0}, {1, 0, 0, 0, 0});
    ExpectRefused(p, "target");
    compose(133, 3, 6, {0, 0, 0, 0, 0}, {1, 0, 0, 0, 0});
    ExpectRefused(p, "rows");
    // Slot 25 holds nothing and slot 3 is the target itself, both refused for the slot; slot 1
    // holds 2, fewer than 3.
    compose(133, 3, 1, {25, 0, 0, 0, 0}, {1, 0, 0, 0, 0});
    ExpectRefused(p, "slot");
    compose(133, 3, 1, {3, 0, 0, 0, 0}, {1, 0, 0, 0, 0});
    ExpectRefused(p, "slot");
    compose(133, 3, 1, {1, 0, 0, 0, 0}, {3, 0, 0, 0, 0});
    ExpectRefused(p, "count");
}

// ---------------------------------------------------------------------------------------------
// The bad traffic.

TEST(TestServerTogether, TheBadScenarioCarriesItsBadValuesThenTheTruth) {
    WorldOptions o = Together();
    // With bad=together the start carries the bad blocks and, after World::kTruthDelayMs, one
    // block noted world together again with the true values.
    o.bad = {"together"};
    Play p(o);
    std::map<std::string, std::vector<InGame>> byNote;
    std::vector<std::string> order;
    // Blocks are kept by note in sending order; a note sent twice appears twice in order, while
    // byNote keeps its last messages.
    for (const auto& out : p.start) {
        if (out.note.rfind("bad together", 0) == 0 || out.note.rfind("world together again", 0) == 0) {
            order.push_back(out.note);
            byNote[out.note] = worldtest::Split(out.bytes);
        }
    }
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.back(), "world together again 312 316 330 337 322 320 310 332 335 272 345 346 251");
    // The payload of a named block's first message; a block that is missing is reported as a
    // failure.
    auto one = [&](const std::string& note) -> const Bytes& {
        static const Bytes none;
        auto it = byNote.find(note);
        if (it == byNote.end() || it->second.empty()) {
            ADD_FAILURE() << "no block " << note;
            return none;
        }
        return it->second[0].payload;
    };
    // True when all 16 bytes from at are non-zero: a name with no terminator inside its field.
    auto unended = [](const Bytes& b, size_t at) {
        return std::all_of(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + 16),
                           [](uint8_t c) { return c != 0; });
    };
    // 310 with counts 11 and 255 and unended names; 335 with counts 31 and 65535, levels and ranks
    // of 255.
    EXPECT_EQ(one("bad together 310 count 11 names 16 unended")[0], 11);
    EXPECT_EQ(one("bad together 310 count 255 names 16 unended")[0], 255);
    EXPECT_TRUE(unended(one("bad together 310 count 11 names 16 unended"), 4 + 4));
    EXPECT_EQ(U16(one("bad together 335 count 31 level 255 rank 255 names 16 unended"), 0), 31);
    EXPECT_EQ(U16(one("bad together 335 count 65535 level 255 rank 255 names 16 unended"), 0), 65535);
    EXPECT_TRUE(unended(one("bad together 335 count 31 level 255 rank 255 names 16 unended"), 8 + 4));
    // The same friend entry twice in a row.
    size_t again = std::count(order.begin(), order.end(), "bad together 332 row 1 again");
    EXPECT_EQ(again, 2u);
    // 332 rows are 28 bytes: count 60 sends all 60 rows, while count 5 of 1 claims five but
    // carries one.
    EXPECT_EQ(one("bad together 332 row 60")[4], 60);
    EXPECT_EQ(U16(one("bad together 332 count 60"), 0), 60);
    EXPECT_EQ(one("bad together 332 count 60").size(), 4u + 60 * 28);
    EXPECT_EQ(U16(one("bad together 332 count 5 of 1"), 0), 5);
    EXPECT_EQ(one("bad together 332 count 5 of 1").size(), 4u + 28) << "cut: the entries do not fit";
    // The invitations and the trade invitation, each with a 16-byte name that never ends.
    for (const char* code : {"311", "315", "331", "336", "321"})
        EXPECT_TRUE(unended(one(std::string("bad together ") + code + " name 16 unended"), 0)) << code;
    {
        // The trade block holds 323, a 325 offer with the largest money and 65535 items, then 324.
        const std::vector<InGame>& trade = byNote["bad together 323 name 16 unended 325 money 4294967295 items 65535 324"];
        ASSERT_EQ(trade.size(), 3u);
        EXPECT_EQ(U32(trade[1].payload, 0), 0xFFFFFFFFu);
        EXPECT_EQ(U16(trade[1].payload, 4), 65535);
        EXPECT_EQ(trade[2].code, 324u);
    }
    // Bank 272: slot 50 in the first row, 65535 as the second row's slot, and capacity 65535.
    const Bytes& bank = one("bad together 272 slots 50 65535 49 capacity 65535");
    EXPECT_EQ(U16(bank, 4), 50);
    EXPECT_EQ(U16(bank, 16), 65535);
    EXPECT_EQ(U16(bank, 2), 65535);
    // Lists of 33 rows for the Smith, the Pedlar and the partner's shop, 9 for 293, and empty
    // lists.
    for (const char* code : {"290", "291", "292"})
        EXPECT_EQ(U16(one(std::string("bad together ") + code + " count 33"), 0), 33) << code;
    EXPECT_EQ(U16(one("bad together 293 count 9"), 0), 9);
    EXPECT_EQ(U16(one("bad together 290 count 0"), 0), 0);
    EXPECT_EQ(U16(one("bad together 291 count 0"), 0), 0);
    // 303 whose answers name texts past the highest together text and beyond.
    const Bytes& answers = one("bad together 303 answers " + std::to_string(sampledata::kHighestTogetherText + 1) + " 65534 65535 0 40000");
    EXPECT_EQ(U16(answers, 6), sampledata::kHighestTogetherText + 1);
    EXPECT_EQ(U16(answers, 8), 65534);
    // The points, a quest list for the id one above the own, and long or large fields of 314, 338,
    // 305, 342 and 343, each checked at the field its note names.
    EXPECT_EQ(U32(one("bad together 345 100000000"), 0), 100000000u);
    EXPECT_EQ(U16(one("bad together 346 id 78"), 0), kOwnId + 1);
    EXPECT_EQ(U16(one("bad together 314 ids 65535 5601 values 65535"), 2), 65535);
    EXPECT_EQ(U16(one("bad together 338 length 65535 of 10"), 0), 65535);
    EXPECT_EQ(one("bad together 338 length 16400").size(), 4u + 16400);
    EXPECT_EQ(U32(one("bad together 305 93"), 0), 93u);
    EXPECT_EQ(U16(one("bad together 342 length 2049"), 4), 2049);
    EXPECT_EQ(U16(one("bad together 343 length 2048 number 499"), 2), 499);

    // The truth: no party, no friends, no guild, the bank's two rows among its 50, the points.
    const std::vector<InGame>& truth = byNote[order.back()];
    std::vector<uint32_t> codes;
    for (const InGame& m : truth) codes.push_back(m.code);
    EXPECT_EQ(codes, (std::vector<uint32_t>{312, 316, 330, 337, 322, 320, 310, 332, 335, 272, 345, 346, 251}));
    EXPECT_EQ(truth[6].payload[0], 0);
    EXPECT_EQ(U16(truth[7].payload, 0), 0);
    EXPECT_EQ(U16(truth[8].payload, 0), 0);
    EXPECT_EQ(U16(truth[9].payload, 0), 50);
    EXPECT_EQ(U16(truth[9].payload, 4 + 10), 4) << "the bank's Dew-Tonics";
    EXPECT_EQ(U32(truth[10].payload, 0), static_cast<uint32_t>(sampledata::kSampleOnlineShopPoints));
    EXPECT_EQ(U32(truth[12].payload, 0), sampledata::kSampleOwnMoney);
}

}  // namespace
