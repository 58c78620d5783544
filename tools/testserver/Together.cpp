// The test server's world when the player plays with others and with merchants (the option
// together): the trading partner who stands near the start point with its goods, money and
// personal shop, its party, friend, guild and party-battle invitations and answers, the trade
// between the two, the Smith's buy list, the Pedlar's sell list, the bank keeper, the Elder's
// dialogs and quest, and the online shop's points; and the bad traffic of bad=together.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "tools/sampledata/SampleMaps.h"
#include "tools/sampledata/SampleTogether.h"
#include "tools/sampledata/SampleWorldSprites.h"
#include "tools/testserver/World.h"
#include "tools/testserver/WorldWire.h"
#include "ui/OnlineShopCatalogue.h"

namespace testserver {

using namespace worldwire;
using T = TogetherNumbers;

namespace {

// In-game message codes.
[[maybe_unused]] constexpr uint32_t kInventoryList = 266;
// Sent through U32Message as one 32-bit value: after the world starts, after every purchase, sale
// or finished trade, and in BadTogether's closing block only when the together option is on.
constexpr uint32_t kOwnMoney = 251;
// 270 and 271 go out as bare messages, 272 carries BankListMessage's rows, and 275 is sent only by
// BadTogether, with the same bytes as a bad bank list.
constexpr uint32_t kBankOpened = 270, kBankClosed = 271, kBankList = 272, kGuildBankList = 275;
// 290 and 291 are built by ShopListMessage for the Smith and the Pedlar, 292 for the partner's
// shop; 293 appears only in BadTogether.
constexpr uint32_t kBuyList = 290, kSellList = 291, kPersonalShop = 292, kPersonalSummonShop = 293;
// 302 carries an NPC and one text number, 303 an NPC, a question and three answers; 304 is sent
// only by BadTogether.
constexpr uint32_t kEventText = 302, kEventChoice = 303, kAskGuildName = 304;
constexpr uint32_t kPartyList = 310, kPartyInvite = 311, kPartyRefused = 312, kPartyOpen = 313;
constexpr uint32_t kBattleInvite = 315, kBattleRefused = 316;
constexpr uint32_t kTradeClosed = 320, kTradeInvite = 321, kTradeRefused = 322, kTradeStart = 323, kTradeEnd = 324,
                   kTradeOffer = 325;
constexpr uint32_t kFriendRefused = 330, kFriendInvite = 331, kFriendList = 332;
constexpr uint32_t kGuildInfo = 335, kGuildInvite = 336, kGuildRefused = 337;
constexpr uint32_t kOnlinePoints = 345, kQuestList = 346;
constexpr uint32_t kPartyUpdate = 314, kGuildNote = 338, kGuildValues = 339, kSound = 305;
constexpr uint32_t kItemCompositeOpen = 340, kSummonCompositeOpen = 341, kItemCompositeReport = 342,
                   kSummonCompositeReport = 343;
// The most rows a composition request may name; Composition refuses a larger row count before
// reading any row.
constexpr size_t kCompositionRows = 5;
// Size of a composition report's text; BadTogether sends one text one byte longer than this and
// one exactly this long.
constexpr size_t kReportBytes = 2048;

// Chat kind given to ChatMessage for every plain grey line this file sends.
constexpr int kPlainLine = 9;
// Width of every name field here; PutName writes into it, and BadTogether fills it with 'N' and no
// terminator.
constexpr size_t kNameBytes = 16;
// Friend entry: row, online flag, two 32-bit keys at 4 and 8, and the 16-byte name at 12, so 12 +
// 16 = 28 bytes.
constexpr size_t kFriendEntryBytes = 28;
// Equals the bytes PutShopEntry writes per row; BadTogether cuts its lists into whole rows by this
// size.
constexpr size_t kShopEntryBytes = 20;
// Row limit of a buy, sell or personal-shop request, and the most rows SellListMessage lists.
constexpr size_t kShopRows = 32;
// An offer request carries 15 slot words from byte 12 and 15 amount words from byte 44; the
// partner's offer message is padded out to 15 rows.
constexpr size_t kTradeRows = 15;
// Number of step bytes in the quest lists BadTogether builds.
constexpr size_t kQuests = 32;

// The partner: its name, where it stands (offsets from the start point, on open ground of both
// sample maps, clear of the walker's loop, the NPCs and the road to the gate), its look and the
// status bit of its open personal shop.
constexpr const char* kPartnerName = "Hazel";
constexpr uint8_t kPartnerHead = 1;
// ORed nowhere: written as the whole 16-bit word at kStatusAt of the partner's appear message,
// which shows its shop as open.
constexpr uint16_t kShopStatus = 0x80;
constexpr size_t kStatusAt = 74;
constexpr uint8_t kPartnerLevel = 7;
// Shown as both the current and the largest value in the partner's party row, so the partner
// always looks unhurt.
constexpr uint16_t kPartnerHp = 120, kPartnerMp = 40;
struct Place {
    int dx, dy;
};
// Added to the map's start point: a start at (50, 40) puts the partner at (46, 38).
constexpr Place kPartnerSpot = {-4, -2};
// The two NPCs the option adds beside the Elder and the Smith.
struct NpcPlan {
    uint16_t id;
    const char* name;
    Place at;
    uint16_t facing;
};
// Each entry gives the NPC id, its name (TogetherTalk chooses what it does by this name), its
// offset from the start point and the facing passed to NpcAppearMessage.
constexpr NpcPlan kTogetherNpcs[] = {{T::kBankerId, "Banker", {-11, -6}, 314}, {T::kPedlarId, "Pedlar", {11, -6}, 0}};
// The partner's keys in the friend list (given back by the removal request) and the guild's values.
constexpr uint32_t kFriendKeys[2] = {T::kPartnerId, 1};
constexpr uint8_t kGuildLevel = 1;
constexpr uint32_t kGuildPoints = 120;

std::string Lower(std::string s) {
    // Goes through unsigned char because std::tolower on a negative char value is undefined.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s) {
    // Strips only spaces, not tabs or line ends; an all-space text gives an empty string.
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

const sampledata::SampleMapInfo& MapOf(int number) {
    // A map number not in the sample table falls back to the first sample map, so callers always
    // get a start point.
    for (const sampledata::SampleMapInfo& m : sampledata::kSampleMaps) {
        if (m.number == number) return m;
    }
    return sampledata::kFirstSampleMap;
}

Bytes NameMessage(uint32_t code, const std::string& name) {
    // The name field starts zeroed, so PutName's text is followed by zeros up to 16 bytes.
    Bytes p(kNameBytes, 0);
    PutName(p.data(), name);
    return InGame(code, p);
}

Outgoing GreyLine(const std::string& line, const std::string& note) {
    // Appends " 220" to the note, the number PartyCommand and GuildCommand also add when they send
    // a chat line.
    return Block({ChatMessage(kPlainLine, 0, "", line)}, note + " 220");
}

// 20 bytes of a shop list: item, the amount had (sell list, personal shop), the amount chosen (0),
// icon, the plus button's step, upgrade, a byte, price (the sell list: the key given back), the
// money paid for one (the sell list).
void PutShopEntry(Bytes& p, const ItemSlot& item, uint16_t have, uint16_t step, uint32_t price, uint32_t sellPrice) {
    // 2 + 2 + 2 + 2 + 2 + 1 + 1 + 4 + 4 bytes, which is kShopEntryBytes (20).
    PutU16(p, item.id);
    PutU16(p, have);
    PutU16(p, 0);
    PutU16(p, item.icon);
    PutU16(p, step);
    p.push_back(item.upgrade);
    p.push_back(0);
    PutU32(p, price);
    PutU32(p, sellPrice);
}

// The count is written as given and not derived from the entries, which is how BadTogether makes
// lists that claim more rows than they carry.
Bytes ShopListMessage(uint32_t code, uint16_t n, uint16_t second, const Bytes& entries) {
    Bytes p;
    PutU16(p, n);
    PutU16(p, second);
    p.insert(p.end(), entries.begin(), entries.end());
    return InGame(code, p);
}

// Linear search of the merchant table; nullptr means the item is neither sold by the Smith nor
// bought by the Pedlar.
const sampledata::SampleShopRow* MerchantRow(uint16_t item) {
    for (const sampledata::SampleShopRow& row : sampledata::kSampleMerchantRows) {
        if (row.item == item) return &row;
    }
    return nullptr;
}

size_t Filled(const InventorySlots& inv) {
    // Counts slots holding anything; Fits compares this with InventoryCapacity.
    return static_cast<size_t>(std::count_if(inv.begin(), inv.end(), [](const ItemSlot& s) { return s.count != 0; }));
}

// Count and icon play no part: two slots of the same id, kind and upgrade stack together.
bool SameItem(const ItemSlot& a, const ItemSlot& b) { return a.id == b.id && a.kind == b.kind && a.upgrade == b.upgrade; }

// Puts an amount of an item into an inventory: onto stacks of the same item first, then into the
// lowest empty slots (stackable items up to a full stack each, others one to a slot). False, with
// the inventory partly changed, when it does not all fit; the caller works on a copy.
bool Place(InventorySlots& inv, ItemSlot item, uint32_t amount, std::set<size_t>& changed) {
    // Nothing to place: succeeds without touching the inventory.
    if (item.count == 0 && amount == 0) return true;
    // First pass, stackable items only: tops up stacks of the same item that are not full, lowest
    // slot first; a stack two short of kMaxStack takes 2 of an amount of 5, leaving 3.
    if (Stacks(item)) {
        for (size_t i = 0; i < inv.size() && amount > 0; ++i) {
            if (inv[i].count == 0 || !SameItem(inv[i], item) || inv[i].count >= ItemNumbers::kMaxStack) continue;
            const uint32_t take = std::min<uint32_t>(amount, ItemNumbers::kMaxStack - inv[i].count);
            inv[i].count = static_cast<uint16_t>(inv[i].count + take);
            amount -= take;
            changed.insert(i);
        }
    }
    // Second pass puts what is left into the lowest empty slots; 3 of a non-stacking ring take
    // three slots, 3 of a stacking item one slot.
    for (size_t i = 0; i < inv.size() && amount > 0; ++i) {
        if (inv[i].count != 0) continue;
        const uint32_t take = Stacks(item) ? std::min<uint32_t>(amount, ItemNumbers::kMaxStack) : 1;
        inv[i] = item;
        inv[i].count = static_cast<uint16_t>(take);
        amount -= take;
        changed.insert(i);
    }
    // changed holds every slot touched even when this fails, so a caller keeps neither the copy
    // nor the set on failure.
    return amount == 0;
}

// The own inventory after a change still holds no more than its bags give room for.
bool Fits(const InventorySlots& inv) { return Filled(inv) <= InventoryCapacity(inv); }

// Amounts asked per slot (or per item number) summed over the rows of a request, so that a
// repeated row cannot ask for more than there is.
using Asked = std::map<uint16_t, uint32_t>;

// The rows of a purchase or sale request (u16 key, u16 amount from byte 12), as many as it
// claims and carries; rows of amount 0 are skipped. Returns them as record words.
std::string AskedRows(const uint8_t* p, size_t length, size_t n, Asked& asked) {
    std::string rows;
    // Stops at the first row the bytes do not hold: with length 20 and a claimed 5 rows only rows
    // 0 and 1 are read, since row 2 would end at byte 24.
    for (size_t i = 0; i < n && 12 + 4 * (i + 1) <= length; ++i) {
        const uint16_t key = GetU16(p + 12 + 4 * i), amount = GetU16(p + 14 + 4 * i);
        // Skipped rows leave no trace in the record words either.
        if (amount == 0) continue;
        // Repeated keys add up: rows (12, 2) and (12, 3) ask for 5 of key 12.
        asked[key] += amount;
        rows += ' ';
        rows += Words({key, amount});
    }
    return rows;
}

}  // namespace

const std::vector<std::string>& TradeScenarioNames() {
    // Built once on first call; the names match the values of the trade option.
    static const std::vector<std::string> names = {"money", "item", "cancel-invite", "cancel-offer", "cancel-confirm"};
    return names;
}

const char* World::PartnerName() { return kPartnerName; }

void World::StartTogether() {
    // Sets the starting money, the partner's goods and money, the bank's goods and the shop points
    // from the sample data.
    m_money = sampledata::kSampleOwnMoney;
    m_partnerMoney = sampledata::kSamplePartnerMoney;
    size_t slot = 0;
    // Goods fill the partner's slots from 0 upward; goods the catalogue does not know (count 0)
    // are skipped without leaving a gap.
    for (const sampledata::SampleGoods& g : sampledata::kSamplePartnerGoods) {
        const ItemSlot item = CatalogueItem(g.item, g.count);
        if (item.count != 0 && slot < m_partnerInventory.size()) m_partnerInventory[slot++] = item;
    }
    slot = 0;
    // Bank goods stop at the sample capacity or the array's size, whichever is smaller.
    for (const sampledata::SampleGoods& g : sampledata::kSampleBankGoods) {
        const ItemSlot item = CatalogueItem(g.item, g.count);
        if (item.count != 0 && slot < sampledata::kSampleBankCapacity && slot < m_bank.size()) m_bank[slot++] = item;
    }
    m_points = sampledata::kSampleOnlineShopPoints;
}

OutList World::TogetherPresence() {
    // Called on entering a map: every open window's state is dropped before the partner and the
    // NPCs appear again.
    const sampledata::SampleMapInfo& info = MapOf(m_map);
    std::string note = "world together";
    // What was open ends with the map: the client closes its windows on the way.
    if (m_trade != TradeStep::None) note += " trade ended by the map change";
    m_trade = TradeStep::None;
    m_ownOffer = TradeOffer();
    m_invites.clear();
    m_shop = ShopOpen::None;
    m_bankOpen = false;
    m_elderStage = 0;

    const float px = static_cast<float>(info.start.x + kPartnerSpot.dx);
    const float py = static_cast<float>(info.start.y + kPartnerSpot.dy);
    // m_partner is the partner's index in m_actors; the party list reads its position through it.
    m_actors.push_back({T::kPartnerId, ActorKind::Player, kPartnerName, px, py, true});
    m_partner = m_actors.size() - 1;
    Bytes partner = PlayerAppearMessage(T::kPartnerId, kPartnerName, px, py, kPartnerHead);
    // The status word lies kStatusAt bytes past the message's first four bytes, which the in-game
    // wrapping takes.
    Put16(&partner[4 + kStatusAt], kShopStatus);
    std::vector<Bytes> messages = {partner};
    note += " partner " + Words({T::kPartnerId}) + " " + kPartnerName + " shop 212";
    // The Banker and the Pedlar stand at their offsets from the start point, like the partner.
    for (const NpcPlan& plan : kTogetherNpcs) {
        const float x = static_cast<float>(info.start.x + plan.at.dx), y = static_cast<float>(info.start.y + plan.at.dy);
        m_actors.push_back({plan.id, ActorKind::Npc, plan.name, x, y, true});
        messages.push_back(NpcAppearMessage(plan.id, plan.name, x, y, plan.facing,
                                            static_cast<uint16_t>(sampledata::kSampleNpcModel)));
        note += ' ';
        note += Words({plan.id}) + " " + plan.name + " 213";
    }
    return {Block(messages, note)};
}

Outgoing World::TogetherOwnStart() const {
    // The note carries the amount sent.
    return Block({U32Message(kOwnMoney, m_money)}, "world money " + Words({m_money}) + " 251");
}

// ---- The requests.

OutList World::TogetherRequest(uint32_t code, const uint8_t* p, size_t length, bool& handled) {
    // Set first so every early return below means the code was taken here, unless a path clears
    // it.
    handled = true;
    // Each request's fields lie inside its bytes; the counted lists check their rows themselves.
    size_t needed = 8;
    // Least length per request, up to the last field it reads: 106 and 177 read 32 bits at byte 12
    // (16); 112 reads up to byte 19 and 161 keys at 12 and 16 (20); 141 reads amounts to byte 73
    // (76); 133 and 134 read amounts to byte 29 (32); the empty case reads no fixed field past
    // byte 8; all others need the word at byte 10 (12).
    switch (code) {
        case 106: case 177: needed = 16; break;
        case 112: case 161: needed = 20; break;
        case 141: needed = 76; break;
        case 133: case 134: needed = 32; break;
        case 130: case 131: case 140: case 142: case 151: case 153: case 160: break;
        default: needed = 12; break;
    }
    // With handled false the caller treats the code as not taken here.
    if (length < needed) {
        handled = false;  // the rest of the world answers no short request either
        return {};
    }
    // While goods are on the table nothing else moves them: the trade's totals stay what they were
    // when it started.
    const bool trading = m_trade == TradeStep::Open || m_trade == TradeStep::Offered;
    switch (code) {
        case 103: case 104: case 107: case 108: case 109: case 112: case 133: case 134: case 173: case 177:
            // These codes are refused during a trade, 112 even when it is not a bank move; 177
            // still passes when it only asks for the point balance.
            if (trading && !(code == 177 && GetU32(p + 12) == T::kListOnlineShop))
                return {Refusal("world trading " + Words({code}), "trading", "Finish the trade first.")};
            break;
        default:
            break;
    }
    // The word at byte 10 serves as NPC id, partner id, yes/no flag or row number depending on the
    // code; 0 when the request is shorter than 12 bytes.
    const uint16_t word = length >= 12 ? GetU16(p + 10) : uint16_t(0);
    switch (code) {
        // For anyone but the partner this breaks out of the switch, so handled ends false and the
        // rest of the world answers.
        case 102:  // acting on the partner: its personal shop
            if (word == T::kPartnerId) return PersonalShopList();
            break;
        // Always taken here: for anyone but the partner nothing at all is sent.
        case 172:  // the context request the client sends on a right double click at a shop
            if (word == T::kPartnerId) return PersonalShopList();
            return {};
        case 105:
            return TogetherTalk(word);
        case 106:
            return EventAnswer(word, GetU32(p + 12));
        case 107:
            return MerchantBuy(p, length);
        case 108:
            return MerchantSell(p, length);
        case 112: {
            const uint16_t sw = GetU16(p + 10), dw = GetU16(p + 14);
            // Only moves into or out of the bank are taken; other moves fall to handled false.
            // Fields: source window 10, slot 12, target window 14, slot 16, amount 18.
            if (sw != T::kBank && dw != T::kBank) break;
            return BankMove(sw, GetU16(p + 12), dw, GetU16(p + 16), GetU16(p + 18));
        }
        case 151: {
            // Lists every filled bank slot, only while the bank is open; the note gives the filled
            // count against the sample capacity.
            if (!m_bankOpen) return {Refusal("world bank list", "closed", "The bank is closed.")};
            std::vector<size_t> used;
            for (size_t i = 0; i < m_bank.size(); ++i) {
                if (m_bank[i].count != 0) used.push_back(i);
            }
            return {Block({BankListMessage(used)}, "world bank list " + Words({static_cast<long long>(used.size())}) + " of " +
                                                       Words({sampledata::kSampleBankCapacity}) + " 272")};
        }
        case 153:
            // Closing needs no open bank: the close message goes out either way.
            m_bankOpen = false;
            return {Block({InGame(kBankClosed)}, "world bank close 271")};
        case 120: case 122: case 126: case 128: {
            // Inviting by request needs the partner present, and the partner joins at once, with
            // no answer step.
            if (word != T::kPartnerId || m_partner == SIZE_MAX)
                return {Refusal("world invite " + Words({word}), "who", "There is no one like that here.")};
            // 120 party, 122 guild, 126 friend, anything else here (128) battle.
            const int what = code == 120 ? kPartyInvite : code == 122 ? kGuildInvite : code == 126 ? kFriendInvite : kBattleInvite;
            return PartnerJoins(what, "by invite");
        }
        // A non-zero word means yes; each answer needs the matching invitation TogetherChat
        // recorded.
        case 121: return PartyAnswer(kPartyInvite, word != 0);
        case 123: return PartyAnswer(kGuildInvite, word != 0);
        case 127: return PartyAnswer(kFriendInvite, word != 0);
        case 129: return PartyAnswer(kBattleInvite, word != 0);
        // 130 and 131 toggle the party options, 132 takes out the member whose row the word gives.
        case 130: case 131: case 132:
            return PartyCommand(code, word);
        case 160: case 161:
            return FriendCommand(code, p);
        case 167:
            return GuildCommand(word);
        case 124:
            return TradeInvite(false, word);
        case 125:
            return TradeAnswer(word != 0);
        case 140:
            // Cancelling only does something while a trade is open or offered; otherwise the
            // request is taken and nothing is sent.
            if (m_trade == TradeStep::Open || m_trade == TradeStep::Offered) return TradeCancel("own", "");
            return {};
        case 141:
            return TradeOfferRequest(p);
        case 142:
            return TradeConfirm();
        case 173:
            return PersonalShopBuy(p, length);
        case 133: case 134:
            return Composition(code, p);
        case 177:
            return OnlineShop(GetU32(p + 12));
        // The note counts the quests whose step is not 0.
        case 178:
            return {Block({QuestListMessage()}, "world quest list quests " +
                                                    Words({std::count_if(m_questSteps.begin(), m_questSteps.end(),
                                                                         [](uint8_t s) { return s != 0; })}) +
                                                    " 346")};
        default:
            break;
    }
    // A code none of the cases returned for is left to the rest of the world.
    handled = false;
    return {};
}

// ---- Party, friend, guild.

OutList World::TogetherChat(const std::string& text) {
    // Compared after trimming spaces and lowercasing, so " Party " and "PARTY" both ask for a
    // party.
    const std::string word = Lower(Trim(text));
    // Without the partner no chat word does anything here.
    if (m_partner == SIZE_MAX) return {};
    struct Ask {
        const char* word;
        int code;
        const char* what;
    };
    static const Ask kAsks[] = {{"party", kPartyInvite, "party"},
                                {"battle", kBattleInvite, "battle"},
                                {"friend", kFriendInvite, "friend"},
                                {"guild", kGuildInvite, "guild"}};
    // The partner invites the player; TradeInvite with fromChat true sets the Invited step.
    if (word == "trade") return TradeInvite(true, T::kPartnerId);
    if (word == "compose" || word == "summon") {
        // The composition windows, for the first thing that can be worn.
        for (size_t i = 0; i < m_inventory.size(); ++i) {
            // Opens the window for the lowest slot holding something wearable (EquipSlotForKind
            // not negative); the open message carries that slot and a zero word.
            if (m_inventory[i].count == 0 || EquipSlotForKind(m_inventory[i].kind) < 0) continue;
            Bytes o;
            PutU16(o, static_cast<uint16_t>(i));
            PutU16(o, 0);
            const uint32_t code = word == "compose" ? kItemCompositeOpen : kSummonCompositeOpen;
            return {Block({InGame(code, o)}, "world " + word + " open " + Words({static_cast<long long>(i), code}))};
        }
        return {Refusal("world " + word + " open", "nothing", "There is nothing to put together.")};
    }
    for (const Ask& a : kAsks) {
        if (word != a.word) continue;
        // A party invite counts as done only in a plain party, a battle invite only in a battle
        // party, so either turns one party kind into the other; guild counts as done only with two
        // members.
        const bool already = (a.code == kPartyInvite && m_inParty && !m_partyBattle) ||
                             (a.code == kBattleInvite && m_inParty && m_partyBattle) ||
                             (a.code == kFriendInvite && m_friends) || (a.code == kGuildInvite && m_guildMembers == 2);
        if (already)
            return {Refusal(std::string("world ") + a.what + " invite", "already", std::string(kPartnerName) + " is with you already.")};
        // Remembered so that PartyAnswer accepts one answer to it; TogetherPresence clears all
        // invitations on a map change.
        m_invites.insert(a.code);
        return {Block({NameMessage(static_cast<uint32_t>(a.code), kPartnerName)},
                      std::string("world ") + a.what + " invite " + kPartnerName + " " + Words({a.code}))};
    }
    return {};
}

namespace {

const char* WhatOf(int invite) {
    // Names used in the notes; every code not listed, the trade invitation among them, gives
    // "trade".
    switch (invite) {
        case kPartyInvite: return "party";
        case kBattleInvite: return "battle";
        case kFriendInvite: return "friend";
        case kGuildInvite: return "guild";
        default: return "trade";
    }
}

}  // namespace

OutList World::PartyAnswer(int what, bool accept) {
    const std::string name = WhatOf(what);
    // The invitation is erased on any answer, so a second answer to the same invitation is
    // refused.
    if (m_invites.count(what) == 0) return {Refusal("world " + name + " answer", "no-invite", "No one has asked you.")};
    m_invites.erase(what);
    if (!accept) return {GreyLine("You said no to " + std::string(kPartnerName) + ".", "world " + name + " decline")};
    // A yes joins the partner exactly as a direct invitation would, differing only in the note.
    return PartnerJoins(what, "by answer");
}

OutList World::PartnerJoins(int what, const std::string& how) {
    // how only ends up in the note.
    const std::string id = Words({T::kPartnerId});
    switch (what) {
        case kPartyInvite:
        case kBattleInvite:
            // Party and battle share one party state; m_partyBattle tells them apart and is
            // rewritten on every join.
            m_inParty = true;
            m_partyBattle = what == kBattleInvite;
            return {Block({PartyListMessage(), InGame(kPartyOpen)},
                          std::string("world ") + WhatOf(what) + " join " + id + " " + how + " 310 313")};
        case kFriendInvite:
            m_friends = true;
            return {Block({FriendListMessage()}, "world friend add " + id + " online " + how + " 332")};
        // The guild invitation, and any other code, puts the partner in the guild: two members.
        default:
            m_guildMembers = 2;
            return {Block({GuildInfoMessage()}, "world guild join " + id + " members 2 " + how + " 335")};
    }
}

OutList World::PartyCommand(uint32_t code, uint16_t value) {
    // Toggling options and removing members both need a party.
    if (!m_inParty) return {Refusal("world party " + Words({code}), "no-party", "You are in no party.")};
    if (code == 130 || code == 131) {
        bool& option = code == 130 ? m_partyOption1 : m_partyOption2;
        // Each request flips one option: the first 130 turns option 1 on, the next turns it off.
        option = !option;
        return {Block({PartyListMessage()}, "world party option " + Words({code == 130 ? 1 : 2}) +
                                                (option ? " on" : " off") + " 310")};
    }
    // The own row (0) leaves the party; the partner's (1) is taken out, and a party of one ends.
    if (value >= 2) return {Refusal("world party remove " + Words({value}), "index", "There is no such member.")};
    m_inParty = m_partyBattle = m_partyOption1 = m_partyOption2 = false;
    const std::string line = value == 0 ? "You left the party." : std::string(kPartnerName) + " left the party.";
    return {Block({PartyListMessage(), ChatMessage(kPlainLine, 0, "", line)},
                  std::string("world party ") + (value == 0 ? "leave 0" : "remove 1") + " 310 220")};
}

OutList World::FriendCommand(uint32_t code, const uint8_t* p) {
    // The list request needs no friendship: with none, the list goes out empty.
    if (code == 160) return {Block({FriendListMessage()}, "world friend list " + Words({m_friends ? 1 : 0}) + " 332")};
    // The keys sit at bytes 12 and 16, inside the 20 bytes TogetherRequest checked for 161.
    const uint32_t k0 = GetU32(p + 12), k1 = GetU32(p + 16);
    // Removal needs the friendship and both keys exactly as FriendListMessage gave them.
    if (!m_friends || k0 != kFriendKeys[0] || k1 != kFriendKeys[1])
        return {Refusal("world friend remove " + Words({k0, k1}), "key", "There is no such friend.")};
    m_friends = false;
    return {Block({FriendListMessage()}, "world friend remove " + Words({k0, k1}) + " 332")};
}

OutList World::GuildCommand(uint16_t row) {
    // Rows run from 0 to the member count less one.
    if (m_guildMembers == 0) return {Refusal("world guild " + Words({row}), "no-guild", "You are in no guild.")};
    // Once the partner is taken out only row 0 is left, so a second removal of row 1 is refused
    // here.
    if (row >= m_guildMembers) return {Refusal("world guild " + Words({row}), "row", "There is no such member.")};
    // The own row leaves the guild; the partner's row is taken out of it.
    m_guildMembers = row == 0 ? 0 : 1;
    const std::string line = row == 0 ? "You left the guild." : std::string(kPartnerName) + " left the guild.";
    return {Block({GuildInfoMessage(), ChatMessage(kPlainLine, 0, "", line)},
                  std::string("world guild ") + (row == 0 ? "leave 0" : "remove 1") + " members " + Words({m_guildMembers}) +
                      " 335 220")};
}

Bytes World::PartyListMessage() const {
    // Four header bytes and the fixed rows; outside a party everything stays zero, a member count
    // of 0.
    Bytes p(4 + kPartyRows * kPartyRowBytes, 0);
    if (!m_inParty) return InGame(kPartyList, p);
    // Header: member count 2, the two option flags, the battle flag.
    p[0] = 2;
    p[1] = m_partyOption1 ? 1 : 0;
    p[2] = m_partyOption2 ? 1 : 0;
    p[3] = m_partyBattle ? 1 : 0;
    // Reads the partner's position through m_partner, so the partner must be present whenever
    // m_inParty is set.
    const WorldActor& partner = m_actors[m_partner];
    struct Member {
        uint16_t id;
        std::string name;
        float x, y;
        uint16_t hp, hpMax, mp, mpMax;
    } members[2] = {{m_ownId, OwnName(), m_own.toX, m_own.toY, m_values.hp, m_values.hpMax, m_values.mp, m_values.mpMax},
                    {T::kPartnerId, kPartnerName, partner.x, partner.y, kPartnerHp, kPartnerHp, kPartnerMp, kPartnerMp}};
    // Row layout: two flag bytes, id at 2, name at 4, map at 22, cell x and y at 24 and 26, then
    // hp, largest hp, mp, largest mp at 28 to 34.
    for (size_t i = 0; i < 2; ++i) {
        uint8_t* r = &p[4 + i * kPartyRowBytes];
        r[0] = 1;
        r[1] = 1;
        Put16(r + 2, members[i].id);
        PutName(r + 4, members[i].name);
        // Both members are shown on the own map.
        Put16(r + 22, static_cast<uint16_t>(m_map));
        Put16(r + 24, Coord(members[i].x));  // ground units are walk-grid cells
        Put16(r + 26, Coord(members[i].y));
        Put16(r + 28, members[i].hp);
        Put16(r + 30, members[i].hpMax);
        Put16(r + 32, members[i].mp);
        Put16(r + 34, members[i].mpMax);
    }
    return InGame(kPartyList, p);
}

Bytes World::FriendListMessage() const {
    Bytes p;
    // Count 0 or 1, then the top word; with no friendship the message is these four bytes alone.
    PutU16(p, m_friends ? 1 : 0);
    PutU16(p, 0);  // the list goes back to its top
    if (m_friends) {
        // Bytes 2 and 3 stay zero; keys at 4 and 8, name at 12.
        Bytes e(kFriendEntryBytes, 0);
        e[0] = 0;  // row 0
        e[1] = 1;  // online
        Put32(&e[4], kFriendKeys[0]);
        Put32(&e[8], kFriendKeys[1]);
        PutName(&e[12], kPartnerName);
        p.insert(p.end(), e.begin(), e.end());
    }
    return InGame(kFriendList, p);
}

Bytes World::GuildInfoMessage() const {
    // Eight header bytes and the fixed rows; with no guild all stays zero.
    Bytes p(8 + kGuildRows * kGuildRowBytes, 0);
    if (m_guildMembers == 0) return InGame(kGuildInfo, p);
    // Header: member count in the first word, level at byte 3, points at bytes 4 to 7; byte 2
    // stays zero.
    Put16(&p[0], static_cast<uint16_t>(m_guildMembers));
    p[3] = kGuildLevel;
    Put32(&p[4], kGuildPoints);
    for (int i = 0; i < m_guildMembers; ++i) {
        uint8_t* r = &p[8 + static_cast<size_t>(i) * kGuildRowBytes];
        r[1] = 1;  // online
        // The own level is clamped to a byte: level 0 shows as 1, level 300 as 255.
        r[2] = i == 0 ? static_cast<uint8_t>(std::clamp(m_values.level, 1, 255)) : kPartnerLevel;
        r[3] = static_cast<uint8_t>(i);  // rank: the own character leads
        PutName(r + 4, i == 0 ? OwnName() : std::string(kPartnerName));
    }
    return InGame(kGuildInfo, p);
}

// ---- The trade.

World::Totals World::CountTotals() const {
    Totals t;
    // Counts pieces per item id over both inventories together, so items moving between the two or
    // between slots leave the totals alone.
    for (const InventorySlots* inv : {&m_inventory, &m_partnerInventory}) {
        for (const ItemSlot& s : *inv) {
            if (s.count != 0) t.items[s.id] += s.count;
        }
    }
    // Summed in 64 bits so two large purses cannot wrap.
    t.money = static_cast<unsigned long long>(m_money) + m_partnerMoney;
    return t;
}

std::string World::TotalsWords(const Totals& before) const {
    const Totals after = CountTotals();
    long long pieces = 0;
    // pieces counts every piece of every item after the change.
    for (const auto& [id, n] : after.items) pieces += n;
    std::string words = " totals items " + Words({pieces}) + " money " + Words({static_cast<long long>(after.money)});
    // Both maps and the money equal the snapshot: nothing was made or lost.
    if (after.items == before.items && after.money == before.money) return words + " same";
    // Loud: the trade made or lost something.
    std::string failed = " totals FAILED";
    // Takes the ids of both sides, so an item that vanished or appeared is listed with 0 on the
    // side lacking it.
    std::map<uint16_t, long long> all = before.items;
    for (const auto& [id, n] : after.items) all.emplace(id, 0);
    for (const auto& [id, n] : all) {
        const auto b = before.items.find(id), a = after.items.find(id);
        const long long nb = b == before.items.end() ? 0 : b->second, na = a == after.items.end() ? 0 : a->second;
        if (nb != na) failed += " item " + Words({id, nb}) + " to " + Words({na});
    }
    if (after.money != before.money)
        failed += " money " + Words({static_cast<long long>(before.money)}) + " to " + Words({static_cast<long long>(after.money)});
    return failed;
}

OutList World::TradeInvite(bool fromChat, uint16_t id) {
    // fromChat means the partner asks the player; otherwise the player asked the partner by
    // request 124.
    const std::string what = fromChat ? "world trade invite" : "world trade ask " + Words({id});
    if (id != T::kPartnerId || m_partner == SIZE_MAX) return {Refusal(what, "who", "There is no one like that here.")};
    // A trade already Open or Offered refuses; Invited does not, so "trade" again while invited
    // sends the invitation once more.
    if (m_trade != TradeStep::None && m_trade != TradeStep::Invited)
        return {Refusal(what, "busy", "A trade is under way already.")};
    if (fromChat) {
        // The partner asks the player.
        m_trade = TradeStep::Invited;
        m_invites.insert(kTradeInvite);
        return {Block({NameMessage(kTradeInvite, kPartnerName)}, "world trade invite " + std::string(kPartnerName) + " 321")};
    }
    // In this scenario the partner turns down the player's ask, and the trade never starts.
    if (m_options.trade == "cancel-invite") {
        m_trade = TradeStep::None;
        return {Block({InGame(kTradeRefused)}, "world trade refused " + std::string(kPartnerName) + " 322")};
    }
    return TradeStart("by invite");
}

OutList World::TradeAnswer(bool accept) {
    // Needs both the Invited step and the recorded invitation.
    if (m_trade != TradeStep::Invited || m_invites.count(kTradeInvite) == 0)
        return {Refusal("world trade answer", "no-invite", "No one has asked you.")};
    m_invites.erase(kTradeInvite);
    // Cleared before looking at the answer, so a no or the partner's withdrawal leaves no trade
    // behind.
    m_trade = TradeStep::None;
    if (!accept) return {GreyLine("You said no to " + std::string(kPartnerName) + ".", "world trade decline")};
    // In this scenario the partner withdraws after the yes: the player's acceptance starts
    // nothing.
    if (m_options.trade == "cancel-invite")
        return {GreyLine(std::string(kPartnerName) + " does not want to trade any more.", "world trade withdrawn " +
                                                                                            std::string(kPartnerName))};
    return TradeStart("by answer");
}

OutList World::TradeStart(const std::string& how) {
    // Clears both sides' offers, so nothing from an earlier trade carries over.
    m_trade = TradeStep::Open;
    m_invites.erase(kTradeInvite);
    m_ownOffer = TradeOffer();
    m_partnerOfferItem = ItemSlot();
    m_partnerOfferSlot = SIZE_MAX;
    m_partnerOfferMoney = 0;
    // The snapshot every later cancel or end compares with through TotalsWords.
    m_tradeTotals = CountTotals();
    return {Block({NameMessage(kTradeStart, kPartnerName)}, "world trade start " + std::string(kPartnerName) + " " + how + " 323")};
}

OutList World::TradeCancel(const std::string& who, const std::string& line) {
    // Only the step and the own offer are reset; the partner's offer fields wait for the next
    // TradeStart.
    m_trade = TradeStep::None;
    m_ownOffer = TradeOffer();
    std::vector<Bytes> messages = {InGame(kTradeEnd)};
    std::string note = "world trade cancel " + who + " 324";
    if (!line.empty()) {
        messages.push_back(ChatMessage(kPlainLine, 0, "", line));
        note += " 220";
    }
    // A cancel moves nothing, so the totals read "same" unless something else changed the goods
    // during the trade.
    return {Block(messages, note + TotalsWords(m_tradeTotals))};
}

namespace {

// The rows of an offer checked against the inventory: each slot holds the item, and the rows of
// one slot together ask no more than it holds. Empty on success, else the reason.
std::string CheckOffer(const std::vector<std::pair<uint16_t, uint16_t>>& rows, const InventorySlots& inv) {
    Asked asked;
    // Rows of one slot add up: slot 3 holding 5 with rows (3, 3) and (3, 3) asks for 6 and fails
    // with "count".
    for (const auto& [slot, amount] : rows) {
        if (slot >= inv.size()) return "slot";
        if (inv[slot].count == 0) return "empty";
        asked[slot] += amount;
        if (asked[slot] > inv[slot].count) return "count";
    }
    // The first failing row decides; an empty string means every row passed.
    return {};
}

}  // namespace

OutList World::TradeOfferRequest(const uint8_t* p) {
    // An offer can be made once per trade, only in the Open step.
    if (m_trade != TradeStep::Open) {
        return {Refusal("world trade offer", m_trade == TradeStep::Offered ? "offered" : "no-trade",
                        m_trade == TradeStep::Offered ? "The offer is made already." : "There is no trade.")};
    }
    TradeOffer offer;
    // Money at byte 8, 15 slot words from byte 12, 15 amount words from byte 44; rows of amount 0
    // are dropped.
    offer.money = GetU32(p + 8);
    std::string items;
    for (size_t i = 0; i < kTradeRows; ++i) {
        const uint16_t slot = GetU16(p + 12 + 2 * i), amount = GetU16(p + 44 + 2 * i);
        if (amount == 0) continue;
        offer.rows.push_back({slot, amount});
        items += " " + Words({slot, amount});
    }
    const std::string what = "world trade offer own" + (items.empty() ? std::string(" -") : items) + " money " +
                             Words({offer.money});
    // A row fault decides first; an offer of more money than held fails with "money".
    std::string bad = CheckOffer(offer.rows, m_inventory);
    if (bad.empty() && offer.money > m_money) bad = "money";
    // A bad offer ends the trade: the client's side waits for the partner now.
    if (!bad.empty()) return TradeCancel("bad-offer " + bad, "That offer cannot be made.");
    // In this scenario the partner cancels as soon as the player's offer arrives.
    if (m_options.trade == "cancel-offer") return TradeCancel("partner offer", std::string(kPartnerName) + " cancelled the trade.");
    m_ownOffer = offer;
    m_trade = TradeStep::Offered;
    // The partner's answer: its first item, or money.
    m_partnerOfferItem = ItemSlot();
    m_partnerOfferSlot = SIZE_MAX;
    m_partnerOfferMoney = 0;
    // In the item scenario the partner offers its whole lowest filled slot.
    if (m_options.trade == "item") {
        for (size_t i = 0; i < m_partnerInventory.size(); ++i) {
            if (m_partnerInventory[i].count == 0) continue;
            m_partnerOfferItem = m_partnerInventory[i];
            m_partnerOfferSlot = i;
            break;
        }
    }
    // Money is offered when no item was picked, also in the item scenario with empty goods, capped
    // by what the partner holds.
    if (m_partnerOfferSlot == SIZE_MAX) m_partnerOfferMoney = std::min(T::kPartnerTradeMoney, m_partnerMoney);
    Bytes o;
    PutU32(o, m_partnerOfferMoney);
    PutItem(o, m_partnerOfferItem);
    // Padded with zeros to 4 + 8 * 15 = 124 bytes.
    o.resize(4 + 8 * kTradeRows, 0);
    return {Block({InGame(kTradeOffer, o)},
                  what + " partner" +
                      (m_partnerOfferSlot != SIZE_MAX ? " " + Words({m_partnerOfferItem.id, m_partnerOfferItem.count}) : std::string(" -")) +
                      " money " + Words({m_partnerOfferMoney}) + " 325")};
}

OutList World::TradeConfirm() {
    // Confirming needs both offers made.
    if (m_trade != TradeStep::Offered) return {Refusal("world trade confirm", "no-offer", "The offers are not made yet.")};
    // In this scenario the partner cancels at the last step.
    if (m_options.trade == "cancel-confirm")
        return TradeCancel("partner confirm", std::string(kPartnerName) + " cancelled the trade.");
    // Both sides worked on copies; nothing changes unless all of it fits.
    InventorySlots own = m_inventory, partner = m_partnerInventory;
    // Rechecks the own offer against the inventory as it is now; a change since the offer ends the
    // trade.
    if (!CheckOffer(m_ownOffer.rows, own).empty() || m_ownOffer.money > m_money)
        return TradeCancel("changed", "The goods of the trade have changed.");
    std::vector<std::pair<ItemSlot, uint16_t>> given;
    std::set<size_t> ownChanged, partnerChanged;
    for (const auto& [slot, amount] : m_ownOffer.rows) {
        // The item is copied before its count goes down, so the partner later receives the item as
        // it was.
        given.push_back({own[slot], amount});
        own[slot].count = static_cast<uint16_t>(own[slot].count - amount);
        // A slot emptied by the offer becomes an empty slot, free for what the partner gives.
        if (own[slot].count == 0) own[slot] = ItemSlot();
        ownChanged.insert(slot);
    }
    // The partner's item leaves its copy before the player's goods are placed, so its slot can
    // take them.
    if (m_partnerOfferSlot != SIZE_MAX) {
        ItemSlot& s = partner[m_partnerOfferSlot];
        if (s.count < m_partnerOfferItem.count || !SameItem(s, m_partnerOfferItem))
            return TradeCancel("changed", "The goods of the trade have changed.");
        s.count = static_cast<uint16_t>(s.count - m_partnerOfferItem.count);
        if (s.count == 0) s = ItemSlot();
    }
    // Placed on the partner's copy; a failure returns with both real inventories untouched.
    for (const auto& [item, amount] : given) {
        if (!Place(partner, item, amount, partnerChanged))
            return TradeCancel("partner-full", std::string(kPartnerName) + " has no room for it.");
    }
    // The partner's item is placed into the own copy, and the own inventory must still fit its
    // bags.
    if ((m_partnerOfferSlot != SIZE_MAX && !Place(own, m_partnerOfferItem, m_partnerOfferItem.count, ownChanged)) ||
        !Fits(own)) return TradeCancel("full", "The inventory is full.");
    // Own 1000, offering 300 and given 200 ends with 900; the partner's side mirrors it.
    const unsigned long long ownMoney = static_cast<unsigned long long>(m_money) - m_ownOffer.money + m_partnerOfferMoney;
    const unsigned long long partnerMoney =
        static_cast<unsigned long long>(m_partnerMoney) - m_partnerOfferMoney + m_ownOffer.money;
    // Both purses are checked against kMaxMoney before anything is kept.
    if (m_partnerOfferMoney > m_partnerMoney || ownMoney > T::kMaxMoney || partnerMoney > T::kMaxMoney)
        return TradeCancel("money", "That much money cannot be carried.");

    // Only now do the copies replace the real inventories and purses.
    m_inventory = own;
    m_partnerInventory = partner;
    m_money = static_cast<uint32_t>(ownMoney);
    m_partnerMoney = static_cast<uint32_t>(partnerMoney);
    m_trade = TradeStep::None;
    std::string gave;
    for (const auto& [item, amount] : given) gave += " " + Words({item.id, amount});
    const std::string note =
        "world trade end own" + (gave.empty() ? std::string(" -") : gave) + " money " + Words({m_ownOffer.money}) + " partner" +
        (m_partnerOfferSlot != SIZE_MAX ? " " + Words({m_partnerOfferItem.id, m_partnerOfferItem.count}) : std::string(" -")) +
        " money " + Words({m_partnerOfferMoney}) + " 324 266 251";
    // Reset after the note, which needed the own offer's money.
    m_ownOffer = TradeOffer();
    // The inventory message lists every own slot that changed, ascending, since they come from a
    // std::set.
    return {Block({InGame(kTradeEnd), InventoryMessage(std::vector<size_t>(ownChanged.begin(), ownChanged.end())),
                   U32Message(kOwnMoney, m_money)},
                  note + TotalsWords(m_tradeTotals))};
}

// ---- Composition: the rows are checked and reported on; this world changes nothing by them.

OutList World::Composition(uint32_t code, const uint8_t* p) {
    const bool items = code == 133;
    // Target slot at byte 10, row count at 12, row slots as single bytes from 14, amounts as words
    // from 20.
    const uint16_t target = GetU16(p + 10), rows = GetU16(p + 12);
    std::string what = std::string("world ") + (items ? "compose" : "summon") + " " + Words({target}) + " rows " + Words({rows});
    if (target >= m_inventory.size() || m_inventory[target].count == 0)
        return {Refusal(what, "target", "There is nothing in that slot.")};
    // More than 5 rows is refused before any row is read.
    if (rows > kCompositionRows) return {Refusal(what, "rows", "Too many things were put in.")};
    // The used rows write their slot and amount; the rest are not written, so only the first
    // rows counted are read.
    for (size_t r = 0; r < rows; ++r) {
        const uint8_t slot = p[14 + r];
        const uint16_t amount = GetU16(p + 20 + 2 * r);
        what += ' ';
        what += Words({slot, amount});
        // Only the item composition checks its rows: each must name a filled slot other than the
        // target; summon rows are read into the note only.
        if (items && (slot >= m_inventory.size() || m_inventory[slot].count == 0 || slot == target))
            return {Refusal(what, "slot", "There is nothing in that slot.")};
        // Each row alone must ask for at least 1 and no more than the slot holds; repeated slots
        // are not summed.
        if (items && (amount == 0 || amount > m_inventory[slot].count))
            return {Refusal(what, "count", "There are not that many.")};
    }
    // The report only tells that nothing happened; no inventory is changed.
    const std::string text = items ? std::string(ItemName(m_inventory[target].id)) + " stays as it is: no one here can join things."
                                   : std::string("No summon answers here.");
    Bytes r;
    // Report layout: the kind word, the item number (0 for a summon), the text length, a zero
    // word, then the text.
    PutU16(r, items ? 0 : 65535);  // 65535: no summon description follows
    PutU16(r, items ? m_inventory[target].id : uint16_t(0));
    PutU16(r, static_cast<uint16_t>(text.size()));
    PutU16(r, 0);
    r.insert(r.end(), text.begin(), text.end());
    const uint32_t report = items ? kItemCompositeReport : kSummonCompositeReport;
    return {Block({InGame(report, r)}, what + " report " + Words({report}))};
}

// ---- The merchants.

OutList World::TogetherTalk(uint16_t npc) {
    // Only a present NPC answers; any other id gets nothing.
    const auto it = std::find_if(m_actors.begin(), m_actors.end(),
                                 [&](const WorldActor& a) { return a.id == npc && a.kind == ActorKind::Npc && a.present; });
    if (it == m_actors.end()) return {};
    const std::string id = Words({npc});
    // Stage 1 means the greeting is shown; EventAnswer moves on from it.
    if (it->name == "Elder") {
        m_elderStage = 1;
        Bytes t;
        PutU16(t, T::kElderNpc);
        PutU16(t, sampledata::kTextElderGreeting);
        return {Block({InGame(kEventText, t)}, "world event " + id + " text " + Words({sampledata::kTextElderGreeting}) + " 302")};
    }
    if (it->name == "Smith") {
        // The buy list holds every merchant row, with the amount had at 0 and the row's step and
        // prices.
        m_shop = ShopOpen::Buy;
        Bytes entries;
        for (const sampledata::SampleShopRow& row : sampledata::kSampleMerchantRows)
            PutShopEntry(entries, CatalogueItem(row.item, 1), 0, row.step, row.price, row.sellPrice);
        // The row count is the table's size, so it must stay within the 32 rows a request may
        // name.
        const uint16_t n = static_cast<uint16_t>(std::size(sampledata::kSampleMerchantRows));
        return {Block({ShopListMessage(kBuyList, n, 0, entries)}, "world shop " + id + " buy-list " + Words({n}) + " 290")};
    }
    if (it->name == "Pedlar") {
        // m_shop records which merchant window is open; MerchantBuy and MerchantSell each accept
        // only their own.
        m_shop = ShopOpen::Sell;
        const Bytes list = SellListMessage();
        // The row count is read back from the built list, right after the message's first four
        // bytes.
        return {Block({list}, "world shop " + id + " sell-list " + Words({GetU16(list.data() + 4)}) + " 291")};
    }
    if (it->name == "Banker") {
        // Opening the bank only sets the flag; the list comes with request 151.
        m_bankOpen = true;
        return {Block({InGame(kBankOpened)}, "world bank open " + id + " 270")};
    }
    // An NPC named otherwise gets nothing.
    return {};
}

Bytes World::SellListMessage() const {
    // What the Pedlar buys of what the inventory holds: one row per slot, keyed by the slot.
    Bytes entries;
    uint16_t n = 0;
    // Stops at 32 rows even when more slots hold goods the Pedlar buys.
    for (size_t i = 0; i < m_inventory.size() && n < kShopRows; ++i) {
        const ItemSlot& s = m_inventory[i];
        const sampledata::SampleShopRow* row = s.count != 0 ? MerchantRow(s.id) : nullptr;
        if (!row) continue;
        // The price field carries the slot number, the key the sale request gives back; the last
        // field is the money paid per piece.
        PutShopEntry(entries, s, s.count, 1, static_cast<uint32_t>(i), row->sellPrice);
        ++n;
    }
    return ShopListMessage(kSellList, n, 0, entries);
}

OutList World::MerchantBuy(const uint8_t* p, size_t length) {
    // NPC at byte 8, row count at 10, rows from 12 keyed by item number.
    const uint16_t npc = GetU16(p + 8), n = GetU16(p + 10);
    Asked asked;
    const std::string rows = AskedRows(p, length, n, asked);
    const std::string what = "world shop buy" + (rows.empty() ? std::string(" -") : rows);
    // The Smith's window must be open and the request aimed at the Smith.
    if (m_shop != ShopOpen::Buy || npc != T::kSmithId) return {Refusal(what, "no-shop", "No one sells to you here.")};
    // Checked against the claimed count, not the rows read.
    if (n > kShopRows) return {Refusal(what, "rows", "That list is too long.")};
    if (asked.empty()) return {Refusal(what, "nothing", "Nothing was chosen.")};
    unsigned long long cost = 0;
    // Each item asked is priced once for its summed amount: 3 of an item at 15 cost 45.
    for (const auto& [item, amount] : asked) {
        const sampledata::SampleShopRow* row = MerchantRow(item);
        if (!row) return {Refusal(what, "item " + Words({item}), "That is not sold here.")};
        cost += static_cast<unsigned long long>(row->price) * amount;
    }
    // The money check comes before any placing, so a purchase too dear changes nothing.
    if (cost > m_money) return {Refusal(what, "money", "You do not have enough money.")};
    InventorySlots inv = m_inventory;
    std::set<size_t> changed;
    // Each item goes into the same copy; the first that does not fit refuses the whole purchase.
    for (const auto& [item, amount] : asked) {
        if (!Place(inv, CatalogueItem(item, 1), amount, changed) || !Fits(inv))
            return {Refusal(what, "full", "The inventory is full.")};
    }
    m_inventory = inv;
    // cost is at most m_money here, so the subtraction stays in range.
    m_money = static_cast<uint32_t>(m_money - cost);
    return {Block({InventoryMessage(std::vector<size_t>(changed.begin(), changed.end())), U32Message(kOwnMoney, m_money)},
                  what + " cost " + Words({static_cast<long long>(cost)}) + " money " + Words({m_money}) + " 266 251")};
}

OutList World::MerchantSell(const uint8_t* p, size_t length) {
    // Same layout as a purchase, aimed at the Pedlar.
    const uint16_t npc = GetU16(p + 8), n = GetU16(p + 10);
    Asked asked;  // by inventory slot, the key the sell list gave
    const std::string rows = AskedRows(p, length, n, asked);
    const std::string what = "world shop sell" + (rows.empty() ? std::string(" -") : rows);
    if (m_shop != ShopOpen::Sell || npc != T::kPedlarId) return {Refusal(what, "no-shop", "No one buys from you here.")};
    if (n > kShopRows) return {Refusal(what, "rows", "That list is too long.")};
    if (asked.empty()) return {Refusal(what, "nothing", "Nothing was chosen.")};
    InventorySlots inv = m_inventory;
    unsigned long long gain = 0;
    std::vector<size_t> changed;
    // Any bad row refuses the whole sale; the copy is dropped.
    for (const auto& [slot, amount] : asked) {
        if (slot >= inv.size() || inv[slot].count == 0) return {Refusal(what, "slot", "There is nothing in that slot.")};
        const sampledata::SampleShopRow* row = MerchantRow(inv[slot].id);
        if (!row) return {Refusal(what, "item " + Words({inv[slot].id}), "That is not bought here.")};
        // Compared with the summed amount for the slot, so two rows of 3 from a slot of 5 fail.
        if (amount > inv[slot].count) return {Refusal(what, "count", "There are not that many.")};
        gain += static_cast<unsigned long long>(row->sellPrice) * amount;
        // A slot sold out becomes empty.
        inv[slot].count = static_cast<uint16_t>(inv[slot].count - amount);
        if (inv[slot].count == 0) inv[slot] = ItemSlot();
        changed.push_back(slot);
    }
    // A bag sold must not leave more filled slots than the others give room for.
    if (!Fits(inv)) return {Refusal(what, "bag", "The other things would not fit without that bag.")};
    // The sum is in 64 bits, so it cannot wrap before the comparison.
    if (m_money + gain > T::kMaxMoney) return {Refusal(what, "money", "You cannot carry that much money.")};
    m_inventory = inv;
    m_money = static_cast<uint32_t>(m_money + gain);
    // A fresh sell list follows, since counts and slots have changed.
    return {Block({InventoryMessage(changed), U32Message(kOwnMoney, m_money), SellListMessage()},
                  what + " gain " + Words({static_cast<long long>(gain)}) + " money " + Words({m_money}) + " 266 251 291")};
}

// ---- The bank.

Bytes World::BankListMessage(const std::vector<size_t>& slots) const {
    Bytes p;
    // Count of listed slots, then the sample capacity, then per slot its number, a zero word and
    // the item.
    PutU16(p, static_cast<uint16_t>(slots.size()));
    PutU16(p, sampledata::kSampleBankCapacity);
    // Lists only the slots given, so a move updates just the slots it touched.
    for (size_t s : slots) {
        PutU16(p, static_cast<uint16_t>(s));
        PutU16(p, 0);
        PutItem(p, m_bank[s]);
    }
    return InGame(kBankList, p);
}

OutList World::BankMove(uint16_t sw, uint16_t ss, uint16_t dw, uint16_t ds, uint16_t n) {
    // Window and slot of source and target, then the amount; the target slot is not used, the
    // server picks it.
    const std::string what = "world bank " + Words({sw, ss, dw, ds, n});
    if (!m_bankOpen) return {Refusal(what, "closed", "The bank is closed.")};
    // Slots at or past the sample capacity are never used, even if the array is larger.
    const size_t capacity = std::min<size_t>(sampledata::kSampleBankCapacity, m_bank.size());
    // Storing: inventory to bank.
    if (sw == ItemNumbers::kInventory && dw == T::kBank) {
        if (ss >= m_inventory.size()) return {Refusal(what, "slot", "There is no such slot.")};
        ItemSlot& src = m_inventory[ss];
        if (src.count == 0) return {Refusal(what, "empty", "There is nothing in that slot.")};
        if (n == 0 || n > src.count) return {Refusal(what, "count", "There are not that many.")};
        // Onto a stack of the same item in the bank, else into its lowest free slot.
        size_t to = SIZE_MAX;
        // Merges only into a stack of the same item that stays within kMaxStack with the new
        // amount; otherwise the lowest empty bank slot.
        for (size_t i = 0; i < capacity && to == SIZE_MAX; ++i) {
            if (m_bank[i].count != 0 && SameItem(m_bank[i], src) && Stacks(src) && m_bank[i].count + n <= ItemNumbers::kMaxStack)
                to = i;
        }
        for (size_t i = 0; i < capacity && to == SIZE_MAX; ++i) {
            if (m_bank[i].count == 0) to = i;
        }
        // No merge and no empty slot within the capacity refuses the move.
        if (to == SIZE_MAX) return {Refusal(what, "bank-full", "The bank is full.")};
        // Removing a bag may leave more filled slots than the remaining bags give room for, so the
        // result is checked on a copy.
        InventorySlots after = m_inventory;
        after[ss].count = static_cast<uint16_t>(after[ss].count - n);
        if (after[ss].count == 0) after[ss] = ItemSlot();
        if (!Fits(after)) return {Refusal(what, "bag", "The other things would not fit without that bag.")};
        // Taken before m_inventory is overwritten, since src refers into it.
        const uint16_t id = src.id;
        if (m_bank[to].count == 0) {
            m_bank[to] = src;
            m_bank[to].count = n;
        } else {
            m_bank[to].count = static_cast<uint16_t>(m_bank[to].count + n);
        }
        m_inventory = after;
        return {Block({InventoryMessage({ss}), BankListMessage({to})},
                      "world bank store " + Words({id, n}) + " from " + Words({ss}) + " to " +
                          Words({static_cast<long long>(to)}) + " 266 272")};
    }
    // Taking: bank to inventory.
    if (sw == T::kBank && dw == ItemNumbers::kInventory) {
        if (ss >= capacity) return {Refusal(what, "slot", "There is no such slot.")};
        ItemSlot& src = m_bank[ss];
        if (src.count == 0) return {Refusal(what, "empty", "There is nothing in that slot.")};
        if (n == 0 || n > src.count) return {Refusal(what, "count", "There are not that many.")};
        InventorySlots inv = m_inventory;
        std::set<size_t> changed;
        // Placed like a purchase: onto matching stacks first, then the lowest empty slots, all on
        // a copy.
        if (!Place(inv, src, n, changed) || !Fits(inv)) return {Refusal(what, "full", "The inventory is full.")};
        // Taken before the count goes down, since src may be reset to an empty slot.
        const uint16_t id = src.id;
        src.count = static_cast<uint16_t>(src.count - n);
        if (src.count == 0) src = ItemSlot();
        m_inventory = inv;
        std::string to;
        for (size_t s : changed) to += " " + Words({static_cast<long long>(s)});
        return {Block({InventoryMessage(std::vector<size_t>(changed.begin(), changed.end())), BankListMessage({ss})},
                      "world bank take " + Words({id, n}) + " from " + Words({ss}) + " to" + to + " 266 272")};
    }
    // Any other pair of windows, bank to bank among them, is refused here.
    return {Refusal(what, "not-here", "That cannot be moved there.")};
}

// ---- The partner's personal shop.

Bytes World::PersonalShopMessage() const {
    Bytes entries;
    uint16_t n = 0;
    // One row per personal-shop table row, in table order.
    for (const sampledata::SamplePersonalShopRow& row : sampledata::kSamplePersonalShopRows) {
        uint32_t held = 0;
        ItemSlot item;
        for (const ItemSlot& s : m_partnerInventory) {
            if (s.count == 0 || s.id != row.item) continue;
            held += s.count;
            // Sums the partner's pieces of the item over every slot; the last matching slot
            // supplies the item's look.
            item = s;
        }
        // Offers the lesser of what the partner holds and the row's count: holding 7 of a row of 5
        // shows 5.
        const uint16_t stock = static_cast<uint16_t>(std::min<uint32_t>(held, row.count));
        // A row the partner has run out of is left out.
        if (stock == 0) continue;
        PutShopEntry(entries, item, stock, 1, row.price, 0);
        ++n;
    }
    // The second word carries the partner's id, where the merchant lists carry 0.
    return ShopListMessage(kPersonalShop, n, T::kPartnerId, entries);
}

OutList World::PersonalShopList() {
    // With no partner nothing is sent.
    if (m_partner == SIZE_MAX) return {};
    const Bytes list = PersonalShopMessage();
    // The row count is read back from the list, as for the Pedlar.
    return {Block({list}, "world personal-shop " + Words({T::kPartnerId}) + " rows " + Words({GetU16(list.data() + 4)}) + " 292")};
}

OutList World::PersonalShopBuy(const uint8_t* p, size_t length) {
    // Seller at byte 8, row count at 10, rows keyed by item number.
    const uint16_t seller = GetU16(p + 8), n = GetU16(p + 10);
    Asked asked;
    const std::string rows = AskedRows(p, length, n, asked);
    const std::string what = "world personal-shop buy" + (rows.empty() ? std::string(" -") : rows);
    if (seller != T::kPartnerId || m_partner == SIZE_MAX) return {Refusal(what, "seller", "That shop is not open.")};
    if (n > kShopRows) return {Refusal(what, "rows", "That list is too long.")};
    if (asked.empty()) return {Refusal(what, "nothing", "Nothing was chosen.")};
    unsigned long long cost = 0;
    InventorySlots own = m_inventory, partner = m_partnerInventory;
    std::set<size_t> changed;
    // Each item's summed amount is checked against its row's count and then taken from the
    // partner's copy.
    for (const auto& [item, amount] : asked) {
        const auto row = std::find_if(std::begin(sampledata::kSamplePersonalShopRows), std::end(sampledata::kSamplePersonalShopRows),
                                      [wanted = item](const sampledata::SamplePersonalShopRow& r) { return r.item == wanted; });
        if (row == std::end(sampledata::kSamplePersonalShopRows))
            return {Refusal(what, "item " + Words({item}), "That is not sold here.")};
        if (amount > row->count) return {Refusal(what, "stock", "There are not that many for sale.")};
        cost += static_cast<unsigned long long>(row->price) * amount;
        // Out of the partner's goods, the lowest slots first.
        uint32_t left = amount;
        ItemSlot piece;
        // Takes from the lowest partner slots first, emptying each slot it uses up.
        for (ItemSlot& s : partner) {
            if (left == 0) break;
            if (s.count == 0 || s.id != item) continue;
            // piece keeps the look of the last slot taken from; it is what the buyer receives.
            piece = s;
            const uint32_t take = std::min<uint32_t>(left, s.count);
            s.count = static_cast<uint16_t>(s.count - take);
            if (s.count == 0) s = ItemSlot();
            left -= take;
        }
        // Fewer pieces than asked across the partner's goods refuses the whole purchase.
        if (left != 0) return {Refusal(what, "stock", "There are not that many for sale.")};
        if (!Place(own, piece, amount, changed) || !Fits(own)) return {Refusal(what, "full", "The inventory is full.")};
    }
    // Money is checked only after every row was placed; a refusal still drops both copies.
    if (cost > m_money) return {Refusal(what, "money", "You do not have enough money.")};
    // The partner's purse may not pass kMaxMoney either.
    if (m_partnerMoney + cost > T::kMaxMoney) return {Refusal(what, "money-cap", "The seller cannot carry that much money.")};
    m_inventory = own;
    m_partnerInventory = partner;
    m_money = static_cast<uint32_t>(m_money - cost);
    m_partnerMoney = static_cast<uint32_t>(m_partnerMoney + cost);
    return {Block({InventoryMessage(std::vector<size_t>(changed.begin(), changed.end())), U32Message(kOwnMoney, m_money),
                   PersonalShopMessage()},
                  what + " cost " + Words({static_cast<long long>(cost)}) + " money " + Words({m_money}) + " 266 251 292")};
}

// ---- The Elder's dialogs and quest, the online shop.

Bytes World::QuestListMessage() const {
    Bytes p;
    // The own id, then one step byte per quest.
    PutU16(p, m_ownId);
    p.insert(p.end(), m_questSteps.begin(), m_questSteps.end());
    return InGame(kQuestList, p);
}

OutList World::EventAnswer(uint16_t npc, uint32_t answer) {
    const std::string what = "world event " + Words({npc}) + " answer " + Words({answer});
    // Answers only the Elder and only while a dialog is shown (stage 1 or 2).
    if (npc != T::kElderId || m_elderStage == 0) return {Refusal(what, "no-dialog", "No one is talking to you.")};
    // The greeting's OK, and asking again, lead to the question with its three answers.
    auto question = [&]() -> OutList {
        m_elderStage = 2;
        Bytes q(16, 0);
        Put16(&q[0], T::kElderNpc);
        Put16(&q[4], sampledata::kTextElderQuestion);
        Put16(&q[6], sampledata::kTextAnswerHelp);
        Put16(&q[8], sampledata::kTextAnswerRefuse);
        Put16(&q[10], sampledata::kTextAnswerAsk);
        return {Block({InGame(kEventChoice, q)},
                      what + " question " + Words({sampledata::kTextElderQuestion}) + " answers " +
                          Words({sampledata::kTextAnswerHelp, sampledata::kTextAnswerRefuse, sampledata::kTextAnswerAsk}) + " 303")};
    };
    // At the greeting only answer 0, its OK, leads on.
    if (m_elderStage == 1) {
        if (answer != 0) return {Refusal(what, "answer", "There is no such answer.")};
        return question();
    }
    // Stage 2, the question: 0 help, 1 refuse, 2 ask again.
    switch (answer) {
        case 0: {
            // Help: the Elder thanks, and the quest is taken (its first step).
            m_elderStage = 0;
            // Taking the quest again keeps any step already reached; only an untaken quest goes to
            // step 1.
            if (m_questSteps[T::kElderQuest] == 0) m_questSteps[T::kElderQuest] = 1;
            Bytes t;
            PutU16(t, T::kElderNpc);
            PutU16(t, sampledata::kTextElderThanks);
            return {Block({InGame(kEventText, t), QuestListMessage()},
                          what + " quest " + Words({T::kElderQuest, m_questSteps[T::kElderQuest]}) + " text " +
                              Words({sampledata::kTextElderThanks}) + " 302 346")};
        }
        case 1:
            m_elderStage = 0;
            return {GreyLine("The Elder lets you go.", what + " refuse")};
        case 2:
            // Asking again shows the same question, staying in stage 2.
            return question();
        default:
            return {Refusal(what, "answer", "There is no such answer.")};
    }
}

OutList World::OnlineShop(uint32_t entry) {
    // The list entry only reports the point balance; nothing is bought.
    if (entry == T::kListOnlineShop)
        return {Block({U32Message(kOnlinePoints, static_cast<uint32_t>(m_points))},
                      "world online-shop points " + Words({m_points}) + " 345")};
    const std::string what = "world online-shop buy " + Words({entry});
    // The row must lie in the catalogue and carry a positive item number and amount.
    if (entry >= ONLINE_SHOP_ROWS || g_aOnlineShopItems[entry].m_iItemId <= 0 || g_aOnlineShopItems[entry].m_iAmount <= 0)
        return {Refusal(what, "row", "That is not in the shop.")};
    const OnlineShopItem& row = g_aOnlineShopItems[entry];
    // Numbers past 65535 cannot be held in a 16-bit item id and count as unknown.
    const ItemSlot item = row.m_iItemId < 65536 ? CatalogueItem(row.m_iItemId, 1) : ItemSlot();
    // A row whose item the world's catalogue lacks cannot be handed out.
    if (item.count == 0) return {Refusal(what, "item " + Words({row.m_iItemId}), "That item cannot be had here.")};
    // A negative price is refused together with a price above the balance.
    if (row.m_iPrice < 0 || row.m_iPrice > m_points) return {Refusal(what, "points", "You do not have enough points.")};
    InventorySlots inv = m_inventory;
    std::set<size_t> changed;
    // The whole amount of the row must be placed and fit.
    if (!Place(inv, item, static_cast<uint32_t>(row.m_iAmount), changed) || !Fits(inv))
        return {Refusal(what, "full", "The inventory is full.")};
    m_inventory = inv;
    // The price is at most m_points here, so the balance stays non-negative.
    m_points -= row.m_iPrice;
    return {Block({InventoryMessage(std::vector<size_t>(changed.begin(), changed.end())),
                   U32Message(kOnlinePoints, static_cast<uint32_t>(m_points))},
                  what + " item " + Words({row.m_iItemId, row.m_iAmount}) + " price " + Words({row.m_iPrice}) + " points " +
                      Words({m_points}) + " 266 345")};
}

// ---- The bad traffic of bad=together.

OutList World::BadTogether() {
    // Each Block is one malformed message or group, in a fixed order, each with its note; the last
    // block sends the true state.
    OutList out;
    // A name that fills its field, with no terminator.
    auto unended = [&](uint8_t* at) { std::memset(at, 'N', kNameBytes); };
    // Party lists past the 10 rows the tables hold.
    for (uint8_t count : {uint8_t(11), uint8_t(255)}) {
        // Every row is filled although the count claims 11 or 255.
        Bytes p(4 + kPartyRows * kPartyRowBytes, 0);
        p[0] = count;
        for (size_t i = 0; i < kPartyRows; ++i) {
            uint8_t* r = &p[4 + i * kPartyRowBytes];
            r[0] = r[1] = 1;
            // Row 0 carries the own id, the rest ids counting up from 5601.
            Put16(r + 2, static_cast<uint16_t>(i == 0 ? m_ownId : 5600 + i));
            unended(r + 4);
            Put16(r + 22, static_cast<uint16_t>(m_map));
            // Cell x, cell y and hp at their largest, largest hp at 0.
            Put16(r + 24, 65535);
            Put16(r + 26, 65535);
            Put16(r + 28, 65535);
            Put16(r + 30, 0);
        }
        out.push_back(Block({InGame(kPartyList, p)}, "bad together 310 count " + Words({count}) + " names 16 unended"));
    }
    // Guild records past the 30 rows.
    for (uint16_t count : {uint16_t(31), uint16_t(65535)}) {
        // The full guild table is sent with counts of 31 and 65535.
        Bytes p(8 + kGuildRows * kGuildRowBytes, 0);
        Put16(&p[0], count);
        // Level and points at their largest values.
        p[3] = 255;
        Put32(&p[4], 0xFFFFFFFFu);
        for (size_t i = 0; i < kGuildRows; ++i) {
            uint8_t* r = &p[8 + i * kGuildRowBytes];
            r[1] = 1;
            r[2] = 255;
            r[3] = 255;  // a rank past the rank names
            unended(r + 4);
        }
        out.push_back(Block({InGame(kGuildInfo, p)}, "bad together 335 count " + Words({count}) + " level 255 rank 255 names 16 unended"));
    }
    // Friend entries: the same entry again and again, a row past the 50, a list claiming 60.
    auto friendEntry = [&](uint8_t index, bool end) {
        // Every entry uses key 7 at byte 4 and its index as the second key.
        Bytes e(kFriendEntryBytes, 0);
        e[0] = index;
        e[1] = 1;
        Put32(&e[4], 7);
        Put32(&e[8], index);
        if (end) PutName(&e[12], "Friend"); else unended(&e[12]);
        return e;
    };
    auto friendList = [&](const std::vector<Bytes>& entries, uint16_t n) {
        Bytes p;
        PutU16(p, n);
        // The top word is 1 here, where the real list sends 0.
        PutU16(p, 1);
        for (const Bytes& e : entries) p.insert(p.end(), e.begin(), e.end());
        return InGame(kFriendList, p);
    };
    // Two rows, the second with an unended name.
    out.push_back(Block({friendList({friendEntry(0, true), friendEntry(1, false)}, 2)}, "bad together 332 rows 0 1 name 16 unended"));
    // The same row 1 sent twice in a row.
    for (int again = 0; again < 2; ++again)
        out.push_back(Block({friendList({friendEntry(1, true)}, 1)}, "bad together 332 row 1 again"));
    // A row numbered 60 next to a normal row 2.
    out.push_back(Block({friendList({friendEntry(60, true), friendEntry(2, true)}, 2)}, "bad together 332 row 60"));
    {
        std::vector<Bytes> sixty;
        // Sixty entries, rows 0 to 59.
        for (uint8_t i = 0; i < 60; ++i) sixty.push_back(friendEntry(i, true));
        out.push_back(Block({friendList(sixty, 60)}, "bad together 332 count 60"));
    }
    // The count claims 5 while one entry is carried.
    out.push_back(Block({friendList({friendEntry(3, true)}, 5)}, "bad together 332 count 5 of 1"));
    // Invitations and trade names that fill their fields.
    for (uint32_t code : {kPartyInvite, kBattleInvite, kFriendInvite, kGuildInvite, kTradeInvite}) {
        // Bare name fields of 16 'N' bytes for each invitation and the trade start.
        Bytes p(kNameBytes, 'N');
        out.push_back(Block({InGame(code, p)}, "bad together " + Words({code}) + " name 16 unended"));
    }
    {
        Bytes p(kNameBytes, 'N');
        Bytes offer;
        // Money at its largest, then 15 rows of items with every field at its largest; the trade
        // starts, is offered and ends in one block.
        PutU32(offer, 0xFFFFFFFFu);
        for (size_t i = 0; i < kTradeRows; ++i) {
            ItemSlot s;
            s.id = 65535;
            s.icon = 65535;
            s.kind = 255;
            s.upgrade = 255;
            s.count = 65535;
            PutItem(offer, s);
        }
        out.push_back(Block({InGame(kTradeStart, p), InGame(kTradeOffer, offer), InGame(kTradeEnd)},
                            "bad together 323 name 16 unended 325 money 4294967295 items 65535 324"));
    }
    // Bank slots past the table, and a list claiming more than it carries.
    {
        // The same catalogue item fills every bad bank row.
        ItemSlot ring = CatalogueItem(2500, 1);
        Bytes p;
        PutU16(p, 3);
        PutU16(p, 65535);
        // Slots 50 and 65535, and 49, under a count of 3 and a capacity of 65535.
        for (uint16_t slot : {uint16_t(50), uint16_t(65535), uint16_t(49)}) {
            PutU16(p, slot);
            PutU16(p, 0);
            PutItem(p, ring);
        }
        out.push_back(Block({InGame(kBankList, p)}, "bad together 272 slots 50 65535 49 capacity 65535"));
        // Claims 4 rows with a capacity of 20 while one row, slot 48, is carried.
        Bytes claim;
        PutU16(claim, 4);
        PutU16(claim, 20);
        PutU16(claim, 48);
        PutU16(claim, 0);
        PutItem(claim, ring);
        out.push_back(Block({InGame(kBankList, claim)}, "bad together 272 count 4 of 1"));
        // The same bytes sent as a guild bank list.
        out.push_back(Block({InGame(kGuildBankList, p)}, "bad together 275 slots 50 65535 49"));
    }
    // Shop lists past their 32 (and 8) rows, claims past what is carried, empty lists (whose
    // last first row is below 0).
    {
        Bytes rows;
        const ItemSlot cake = CatalogueItem(12, 1);
        // 33 rows with every field at its largest.
        for (size_t i = 0; i < 33; ++i) PutShopEntry(rows, cake, 65535, 65535, 0xFFFFFFFFu, 0xFFFFFFFFu);
        for (uint32_t code : {kBuyList, kSellList, kPersonalShop})
            out.push_back(Block({ShopListMessage(code, 33, T::kPartnerId, rows)}, "bad together " + Words({code}) + " count 33"));
        // The first two whole rows, 40 bytes, under a count of 5.
        Bytes two(rows.begin(), rows.begin() + 2 * kShopEntryBytes);
        out.push_back(Block({ShopListMessage(kBuyList, 5, 0, two)}, "bad together 290 count 5 of 2"));
        Bytes summons;
        // Nine 28-byte summon entries under the partner's id, each with a 16-byte 'S' name at byte
        // 12.
        PutU16(summons, 9);
        PutU16(summons, T::kPartnerId);
        for (size_t i = 0; i < 9; ++i) {
            Bytes e(28, 0);
            Put16(&e[0], 65535);
            e[2] = 1;
            e[5] = 255;  // icon past the 5
            e[7] = 255;  // colour past the 10
            std::memset(&e[12], 'S', kNameBytes);
            summons.insert(summons.end(), e.begin(), e.end());
        }
        out.push_back(Block({InGame(kPersonalSummonShop, summons)}, "bad together 293 count 9"));
        // Lists of no rows at all.
        for (uint32_t code : {kBuyList, kSellList})
            out.push_back(Block({ShopListMessage(code, 0, 0, {})}, "bad together " + Words({code}) + " count 0"));
        // The longest list there may be, every value at its largest.
        Bytes full(rows.begin(), rows.begin() + 32 * kShopEntryBytes);
        // The first 32 rows, the row limit, all at their largest values.
        out.push_back(Block({ShopListMessage(kBuyList, 32, 0, full)}, "bad together 290 count 32 prices 4294967295"));
    }
    // Dialogs whose texts and answers lie past the text table, and a question with empty answers.
    {
        // NPC 65535 and text 65534.
        Bytes t;
        PutU16(t, 65535);
        PutU16(t, 65534);
        out.push_back(Block({InGame(kEventText, t)}, "bad together 302 npc 65535 text 65534"));
        Bytes q(16, 0);
        Put16(&q[0], 65535);
        Put16(&q[4], sampledata::kTextElderQuestion);
        // The first answer is one past the highest text the sample table knows; five words are
        // written where the Elder's question fills three.
        const uint16_t answers[5] = {static_cast<uint16_t>(sampledata::kHighestTogetherText + 1), 65534, 65535, 0, 40000};
        for (size_t i = 0; i < 5; ++i) Put16(&q[6 + 2 * i], answers[i]);
        out.push_back(Block({InGame(kEventChoice, q)}, "bad together 303 answers " + Words({answers[0]}) + " 65534 65535 0 40000"));
        // Words 0, 65535, 65534, then a text length of 3 and the three letters.
        Bytes g;
        PutU16(g, 0);
        PutU16(g, 65535);
        PutU16(g, 65534);
        PutU16(g, 3);
        g.insert(g.end(), {'a', 'b', 'c'});
        out.push_back(Block({InGame(kAskGuildName, g)}, "bad together 304 answers 65535 65534"));
    }
    // Point balances past 99,999,999, quest lists of another id and with steps the table lacks.
    out.push_back(Block({U32Message(kOnlinePoints, 100000000u)}, "bad together 345 100000000"));
    // The largest 32-bit balance.
    out.push_back(Block({U32Message(kOnlinePoints, 0xFFFFFFFFu)}, "bad together 345 4294967295"));
    {
        Bytes other;
        // A quest list for an id one above the own one.
        PutU16(other, static_cast<uint16_t>(m_ownId + 1));
        other.insert(other.end(), kQuests, 1);
        out.push_back(Block({InGame(kQuestList, other)}, "bad together 346 id " + Words({m_ownId + 1})));
        Bytes steps;
        PutU16(steps, m_ownId);
        // Every step byte at 255.
        steps.insert(steps.end(), kQuests, 255);
        out.push_back(Block({InGame(kQuestList, steps)}, "bad together 346 steps 255"));
        Bytes none;
        PutU16(none, m_ownId);
        // Every step at 0: no quest taken.
        none.insert(none.end(), kQuests, 0);
        out.push_back(Block({InGame(kQuestList, none)}, "bad together 346 none"));
    }
    // A party update of ids past the id map, a guild note longer than it carries and one longer than
    // the note buffer, guild values while in no guild, sounds past the 92, composition reports
    // past the report buffer and of numbers past the tables.
    {
        // Ten 20-byte entries: row 0 with id 65535, the rest counting up from 5601, every value
        // from byte 8 at 65535.
        Bytes u(200, 0);
        for (size_t i = 0; i < kPartyRows; ++i) {
            uint8_t* e = &u[i * 20];
            e[0] = e[1] = 1;
            Put16(e + 2, static_cast<uint16_t>(i == 0 ? 65535 : 5600 + i));
            Put16(e + 4, static_cast<uint16_t>(m_map));
            for (size_t k = 8; k < 20; k += 2) Put16(e + k, 65535);
        }
        out.push_back(Block({InGame(kPartyUpdate, u)}, "bad together 314 ids 65535 5601 values 65535"));
        // The length word claims 65535 while 10 bytes follow.
        Bytes note;
        PutU16(note, 65535);
        PutU16(note, 0);
        note.insert(note.end(), 10, 'n');
        out.push_back(Block({InGame(kGuildNote, note)}, "bad together 338 length 65535 of 10"));
        Bytes longNote;
        // 16384 + 16 = 16400 bytes, really carried.
        PutU16(longNote, 16384 + 16);
        PutU16(longNote, 0);
        // A line end as every 64th byte, so the note has many lines.
        for (size_t i = 0; i < 16384 + 16; ++i) longNote.push_back(i % 64 == 63 ? '\n' : 'n');
        out.push_back(Block({InGame(kGuildNote, longNote)}, "bad together 338 length 16400"));
        // Level 255 at byte 0 and points at their largest, sent whether or not a guild exists.
        Bytes values(8, 0);
        values[0] = 255;
        Put32(&values[4], 0xFFFFFFFFu);
        out.push_back(Block({InGame(kGuildValues, values)}, "bad together 339 level 255 points 4294967295"));
        // Sounds 0, 93 and the largest value.
        for (uint32_t sound : {0u, 93u, 0xFFFFFFFFu})
            out.push_back(Block({U32Message(kSound, sound)}, "bad together 305 " + Words({sound})));
        Bytes open;
        // Opens the item composition for slot 65535.
        PutU16(open, 65535);
        PutU16(open, 0);
        out.push_back(Block({InGame(kItemCompositeOpen, open)}, "bad together 340 slot 65535"));
        for (uint32_t code : {kItemCompositeReport, kSummonCompositeReport}) {
            // A text of 2049 bytes, one past the report size, with the item number 65535.
            Bytes r;
            PutU16(r, 0);
            PutU16(r, 65535);
            PutU16(r, static_cast<uint16_t>(kReportBytes + 1));
            PutU16(r, 0);
            r.insert(r.end(), kReportBytes + 1, 'r');
            out.push_back(Block({InGame(code, r)}, "bad together " + Words({code}) + " length 2049"));
            // A text of exactly 2048 bytes, with item number 9999 or summon number 499.
            Bytes full;
            PutU16(full, 0);
            PutU16(full, code == kItemCompositeReport ? 9999 : 499);
            PutU16(full, static_cast<uint16_t>(kReportBytes));
            PutU16(full, 0);
            full.insert(full.end(), kReportBytes, 'r');
            out.push_back(Block({InGame(code, full)}, "bad together " + Words({code}) + " length 2048 number " +
                                                          Words({code == kItemCompositeReport ? 9999 : 499})));
        }
    }
    // Then the truth again: the refusals close the invitation windows, the lists are the world's.
    std::vector<size_t> all(m_bank.size());
    // Every bank slot, empty ones included, so the client's whole bank table is rewritten.
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    // Refusals of every invitation and of the trade, a trade close, then the party, friend, guild,
    // bank, points and quest state as they stand.
    std::vector<Bytes> truth = {InGame(kPartyRefused), InGame(kBattleRefused), InGame(kFriendRefused), InGame(kGuildRefused),
                                InGame(kTradeRefused), InGame(kTradeClosed), PartyListMessage(), FriendListMessage(),
                                GuildInfoMessage(), BankListMessage(all), U32Message(kOnlinePoints, static_cast<uint32_t>(m_points)),
                                QuestListMessage()};
    std::string note = "world together again 312 316 330 337 322 320 310 332 335 272 345 346";
    // The money is the world's only with the option; else the client keeps the slot's.
    if (m_options.together) {
        truth.push_back(U32Message(kOwnMoney, m_money));
        note += " 251";
    }
    // The truth block goes last, after all the bad ones.
    out.push_back(Block(truth, note));
    return out;
}

}  // namespace testserver
