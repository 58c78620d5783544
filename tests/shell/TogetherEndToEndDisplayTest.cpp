// Trading with another player and buying from a merchant, end to end: the real client on an X
// display against the loopback test server's other player (Hazel) and its Smith, played by mouse
// and keys as a player plays it. The server's record shows the requests in their order and checks
// after every trade that the items and money of both sides add up as before; the client's own
// view of its items and money (written out for tests, BRIGHTMEADOW_ITEM_TABLE) ends as the
// server's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestEnv.h"
#include "tests/support/WorldPlay.h"
#include "tools/sampledata/SampleTogether.h"

namespace {

using namespace worldplay;

// No walker, always day, the other player and the merchants near the start.
constexpr const char* kScript = "walker=0;day-length=0;together=1";

// The sample items of the starting inventory that change hands.
[[maybe_unused]] constexpr int kShortsword = 0;
constexpr int kStrawHat = 4;
constexpr int kHoneyDraught = 10;
// The starting slots: the sword in 3, the hat in 4; draughts in 0 and 1.
constexpr int kSwordSlot = 3;
constexpr int kHatSlot = 4;
// What the other player gives for an offer, and the Smith's price of a draught.
constexpr int kPartnerMoney = 100;
constexpr int kDraughtPrice = static_cast<int>(sampledata::kSampleMerchantRows[0].price);
// The Smith stands 6 units west and 6 south of the start point.
constexpr double kSmithDx = -6.0, kSmithDy = -6.0;

// The windows at their table places in the 1024 x 768 layout.
constexpr int kInviteX = 318, kInviteY = 292;
constexpr int kTradeX = 120, kTradeY = 162, kTradeW = 413, kTradeH = 138;
constexpr int kTradeInvX = 540, kTradeInvY = 162;
constexpr int kBuyX = 255, kBuyY = 144, kBuyW = 193, kBuyH = 217;
constexpr Region kTradeWindow = {kTradeX, kTradeY, kTradeX + kTradeW, kTradeY + kTradeH};
constexpr Region kInviteWindow = {kInviteX, kInviteY, kInviteX + 209, kInviteY + 138};
constexpr Region kBuyWindow = {kBuyX, kBuyY, kBuyX + kBuyW, kBuyY + kBuyH};
constexpr int kPartyX = 598, kPartyY = 175;
constexpr Region kPartyRow0 = {kPartyX + 21, kPartyY + 35, kPartyX + 160, kPartyY + 47};
constexpr Region kPartyRow1 = {kPartyX + 21, kPartyY + 50, kPartyX + 160, kPartyY + 62};
constexpr Region kFriendWindow = {598, 232, 598 + 193, 232 + 217};
// The buttons' middles.
constexpr int kAcceptX = kInviteX + 111, kRefuseX = kInviteX + 158, kAnswerY = kInviteY + 117;
constexpr int kTradeButtonX = kTradeX + 205;
constexpr int kOfferY = kTradeY + 68, kCancelY = kTradeY + 93, kConfirmY = kTradeY + 118;
constexpr int kBuyButtonX = kBuyX + 158, kBuyButtonY = kBuyY + 182;
// The middle of an own-offer cell and of an inventory cell of the trade windows; the trade
// inventory's page buttons.
int OfferCellX(int c) { return kTradeX + 24 + 32 * c; }
int OfferCellY(int r) { return kTradeY + 40 + 28 * r; }
int TradeInvCellX(int c) { return kTradeInvX + 40 + 32 * c; }
int TradeInvCellY(int r) { return kTradeInvY + 36 + 28 * r; }
constexpr int kTradeInvPageX = kTradeInvX + 13;
int TradeInvPageY(int page) { return kTradeInvY + 35 + 28 * page; }

// The client's view of its items and money, as its test window writes it.
struct Slot {
    int id = 0, count = 0;
    bool operator==(const Slot& o) const { return id == o.id && count == o.count; }
};
struct Items {
    std::map<int, Slot> inv;
    int money = -1;
};
Items ReadItems(const std::string& path) {
    Items items;
    for (const std::string& line : Lines(testenv::ReadFile(path))) {
        std::istringstream in(line);
        std::string what;
        in >> what;
        if (what == "inv") {
            int slot = 0, icon = 0, kind = 0;
            Slot s;
            if (in >> slot >> s.id >> icon >> kind >> s.count) items.inv[slot] = s;
        } else if (what == "own") {
            int hp = 0, maxHp = 0;
            in >> hp >> maxHp >> items.money;
        }
    }
    return items;
}

std::string Describe(const Items& items) {
    std::string s = "money " + std::to_string(items.money) + ":";
    for (const auto& [slot, item] : items.inv) {
        s += " " + std::to_string(slot) + ":" + std::to_string(item.id) + "x" + std::to_string(item.count);
    }
    return s;
}

class TogetherEndToEndDisplayTest : public WorldPlayTest {
protected:
    std::string ItemsPath() const { return m_io / "items"; }

    bool WaitForItems(const std::string& what, const std::function<bool(const Items&)>& ready, int timeoutMs = 60000) {
        if (WaitUntil(timeoutMs, [&] { return ready(ReadItems(ItemsPath())); })) return true;
        ADD_FAILURE() << "the client's items never showed: " << what << "\n" << testenv::ReadFile(ItemsPath());
        return false;
    }

    // Into the world, the view at rest, the starting inventory and money on the client.
    void EnterTheWorld() {
        Picture chars;
        ASSERT_TRUE(ReachCharacterSelect(chars, {{"BRIGHTMEADOW_ITEM_TABLE", ItemsPath()}}));
        ASSERT_TRUE(ClickAt(kStartX, kStartY));
        ASSERT_TRUE(WaitForRecord("game world-entry-done"));
        Picture play;
        ASSERT_TRUE(WaitForStanding("play on the first map", [](const Picture& p) {
            return Share(p, kWholeScreen, IsGrass) > 0.3;
        }, play));
        ASSERT_TRUE(WaitForItems("the starting inventory and money", [](const Items& items) {
            return items.inv.size() == 7 && items.money == static_cast<int>(sampledata::kSampleOwnMoney);
        }));
    }

    // A chat line typed and sent, as the player asks the other player for something.
    void Say(const std::string& text) {
        Key("Return");
        Type(text);
        Key("Return");
    }

    // Press on one point, move with the button held, release on another.
    bool Drag(int x0, int y0, int x1, int y1) {
        if (!PointAt(x0, y0)) return false;
        Xdo({"mousedown", "1"});
        Xdo({"mousemove", "--window", WindowId(), std::to_string(x0 + 6), std::to_string(y0 + 6)});
        const bool moved = PointAt(x1, y1);
        Xdo({"mouseup", "1"});
        Park();
        return moved;
    }

    // A window drawn over the view where there was none.
    bool WaitForWindow(const std::string& what, const Picture& without, const Region& window) {
        Picture shown;
        const int area = (window.right - window.left) * (window.bottom - window.top);
        return WaitForPicture(what, [&](const Picture& p) { return CountDifferent(without, p, window) > area / 2; }, shown);
    }
    // And gone again.
    bool WaitForNoWindow(const std::string& what, const Picture& without, const Region& window) {
        Picture gone;
        const int area = (window.right - window.left) * (window.bottom - window.top);
        return WaitForPicture(what, [&](const Picture& p) { return CountDifferent(without, p, window) < area / 20; }, gone);
    }

    // "trade" said in chat: Hazel asks, the invitation shows; accepting it opens the trade.
    void AskForATrade(const Picture& view, bool accept) {
        const size_t asked = RecordStarting("game sent world trade invite Hazel 321").size();
        Say("trade");
        std::string line;
        ASSERT_TRUE(WaitForRecordStarting("game sent world trade invite Hazel 321", asked + 1, line));
        ASSERT_TRUE(WaitForWindow("the trade invitation", view, kInviteWindow));
        const size_t started = RecordStarting("game sent world trade start Hazel by answer 323").size();
        const size_t declined = RecordStarting("game sent world trade decline").size();
        ASSERT_TRUE(ClickAt(accept ? kAcceptX : kRefuseX, kAnswerY));
        if (accept) {
            ASSERT_TRUE(WaitForRecordStarting("game sent world trade start Hazel by answer 323", started + 1, line));
            ASSERT_TRUE(WaitForWindow("the trade windows", view, kTradeWindow));
        } else {
            ASSERT_TRUE(WaitForRecordStarting("game sent world trade decline", declined + 1, line));
            ASSERT_TRUE(WaitForNoWindow("the invitation closed", view, kInviteWindow));
        }
    }

    // The trade inventory's equipment page; an item of it dragged into the offer.
    void OfferFromEquipmentPage(int cell) {
        ASSERT_TRUE(ClickAt(kTradeInvPageX, TradeInvPageY(1)));
        ASSERT_TRUE(Drag(TradeInvCellX(cell), TradeInvCellY(0), OfferCellX(2), OfferCellY(1)));
    }

    // The record's trade lines since the start, each once and in this order.
    void ExpectTotalsSame() {
        for (const std::string& line : RecordStarting("game sent world trade ")) {
            if (line.find(" totals ") == std::string::npos) continue;
            EXPECT_NE(line.find(" same"), std::string::npos) << line;
            EXPECT_EQ(line.find("FAILED"), std::string::npos) << line;
        }
    }
};

// A full trade: the sword offered, changed for the hat, the offer sent, Hazel's money offered in
// return, both confirmed. Then a draught bought from the Smith.
TEST_F(TogetherEndToEndDisplayTest, ATradeOfAnItemForMoneyAndAPurchaseFromTheSmith) {
    ASSERT_NO_FATAL_FAILURE(StartServer(kScript));
    ASSERT_NO_FATAL_FAILURE(EnterTheWorld());
    const Items start = ReadItems(ItemsPath());
    Picture view;
    ASSERT_TRUE(Grab(view));

    ASSERT_NO_FATAL_FAILURE(AskForATrade(view, true));
    // The sword into the offer, and back out; the hat in its place. Nothing is asked of the
    // server while the offer is put together.
    ASSERT_NO_FATAL_FAILURE(OfferFromEquipmentPage(0));
    ASSERT_TRUE(Drag(OfferCellX(0), OfferCellY(0), TradeInvCellX(3), TradeInvCellY(2)));
    ASSERT_NO_FATAL_FAILURE(OfferFromEquipmentPage(1));
    EXPECT_TRUE(RecordStarting("game in-game 141 ").empty());

    ASSERT_TRUE(ClickAt(kTradeButtonX, kOfferY));
    std::string line;
    ASSERT_TRUE(WaitForRecordStarting("game sent world trade offer own ", 1, line));
    EXPECT_NE(line.find("own " + std::to_string(kHatSlot) + " 1 money 0 partner - money " + std::to_string(kPartnerMoney) +
                        " 325"), std::string::npos) << line;
    // Hazel's offer arrived: the confirm button shows; it ends the trade.
    Picture offered;
    ASSERT_TRUE(Grab(offered));
    ASSERT_TRUE(ClickAt(kTradeButtonX, kConfirmY));
    ASSERT_TRUE(WaitForRecordStarting("game sent world trade end own ", 1, line));
    EXPECT_NE(line.find("own " + std::to_string(kStrawHat) + " 1 money 0 partner - money " + std::to_string(kPartnerMoney) +
                        " 324 266 251 totals "), std::string::npos) << line;
    EXPECT_NE(line.find(" same"), std::string::npos) << line;
    ASSERT_TRUE(WaitForNoWindow("the trade windows closed", view, kTradeWindow));
    ASSERT_TRUE(WaitForItems("the hat gone, the money come", [&](const Items& items) {
        return items.inv.count(kHatSlot) == 0 && items.money == start.money + kPartnerMoney;
    }));

    // The Smith: a click on him asks for his wares; two clicks on the draught's picture choose
    // two; the buy button buys them.
    const ScreenPoint smith = Project(kSmithDx, kSmithDy, 2.5);
    ASSERT_TRUE(ClickAt(static_cast<int>(std::lround(smith.x)), static_cast<int>(std::lround(smith.y))));
    ASSERT_TRUE(WaitForRecordStarting("game sent world shop 2002 buy-list ", 1, line, 30000));
    Picture beforeShop;
    ASSERT_TRUE(Grab(beforeShop));
    ASSERT_TRUE(WaitForWindow("the Smith's wares", view, kBuyWindow));
    ASSERT_TRUE(ClickAt(kBuyX + 22, kBuyY + 36));
    ASSERT_TRUE(ClickAt(kBuyX + 22, kBuyY + 36));
    ASSERT_TRUE(ClickAt(kBuyButtonX, kBuyButtonY));
    const int cost = 2 * kDraughtPrice;
    const int money = start.money + kPartnerMoney - cost;
    ASSERT_TRUE(WaitForRecordStarting("game sent world shop buy ", 1, line));
    EXPECT_NE(line.find("buy " + std::to_string(kHoneyDraught) + " 2 cost " + std::to_string(cost) + " money " +
                        std::to_string(money) + " 266 251"), std::string::npos) << line;
    ASSERT_TRUE(WaitForItems("the draughts bought", [&](const Items& items) {
        int draughts = 0;
        for (const auto& [slot, item] : items.inv) draughts += item.id == kHoneyDraught ? item.count : 0;
        int before = 0;
        for (const auto& [slot, item] : start.inv) before += item.id == kHoneyDraught ? item.count : 0;
        return items.money == money && draughts == before + 2;
    }));

    // The requests in their order, each once.
    const std::vector<std::string> order = {"game in-game 100 ", "game in-game 125 ", "game in-game 141 ",
                                            "game in-game 142 ", "game in-game 107 "};
    for (const std::string& prefix : order) EXPECT_EQ(RecordStarting(prefix).size(), 1u) << prefix;
    const std::vector<std::string> record = Lines(testenv::ReadFile(RecordPath()));
    size_t at = 0;
    for (const std::string& prefix : order) {
        while (at < record.size() && record[at].rfind(prefix, 0) != 0) ++at;
        EXPECT_LT(at, record.size()) << prefix << " not after the one before it";
    }
    ExpectTotalsSame();
    ASSERT_NO_FATAL_FAILURE(QuitByCloseBox());
}

// A trade cancelled at each step by the player: the invitation refused, the trade cancelled
// before the offer and after it. Then Hazel cancels at the confirmation. Nothing moves.
TEST_F(TogetherEndToEndDisplayTest, ATradeCancelledAtEachStepMovesNothing) {
    ASSERT_NO_FATAL_FAILURE(StartServer(std::string(kScript) + ";trade=cancel-confirm"));
    ASSERT_NO_FATAL_FAILURE(EnterTheWorld());
    const Items start = ReadItems(ItemsPath());
    Picture view;
    ASSERT_TRUE(Grab(view));
    std::string line;

    // Refused.
    ASSERT_NO_FATAL_FAILURE(AskForATrade(view, false));
    // Cancelled with the sword in the offer, before it is sent.
    ASSERT_NO_FATAL_FAILURE(AskForATrade(view, true));
    ASSERT_NO_FATAL_FAILURE(OfferFromEquipmentPage(0));
    ASSERT_TRUE(ClickAt(kTradeButtonX, kCancelY));
    ASSERT_TRUE(WaitForRecordStarting("game sent world trade cancel own 324", 1, line));
    ASSERT_TRUE(WaitForNoWindow("the trade windows closed", view, kTradeWindow));
    // Cancelled after the offer went out.
    ASSERT_NO_FATAL_FAILURE(AskForATrade(view, true));
    ASSERT_NO_FATAL_FAILURE(OfferFromEquipmentPage(0));
    ASSERT_TRUE(ClickAt(kTradeButtonX, kOfferY));
    ASSERT_TRUE(WaitForRecordStarting("game sent world trade offer own " + std::to_string(kSwordSlot) + " 1 ", 1, line));
    ASSERT_TRUE(ClickAt(kTradeButtonX, kCancelY));
    ASSERT_TRUE(WaitForRecordStarting("game sent world trade cancel own 324", 2, line));
    ASSERT_TRUE(WaitForNoWindow("the trade windows closed", view, kTradeWindow));
    // Hazel cancels when the player confirms.
    ASSERT_NO_FATAL_FAILURE(AskForATrade(view, true));
    ASSERT_NO_FATAL_FAILURE(OfferFromEquipmentPage(0));
    ASSERT_TRUE(ClickAt(kTradeButtonX, kOfferY));
    ASSERT_TRUE(WaitForRecordStarting("game sent world trade offer own ", 2, line));
    ASSERT_TRUE(ClickAt(kTradeButtonX, kConfirmY));
    ASSERT_TRUE(WaitForRecordStarting("game sent world trade cancel partner confirm 324", 1, line));
    ASSERT_TRUE(WaitForNoWindow("the trade windows closed", view, kTradeWindow));

    EXPECT_TRUE(RecordStarting("game sent world trade end ").empty());
    ExpectTotalsSame();
    // The client holds what it held at the start: the same items in the same slots, the same money.
    const Items end = ReadItems(ItemsPath());
    EXPECT_EQ(end.inv, start.inv) << "client: " << Describe(end) << "\nstart: " << Describe(start);
    EXPECT_EQ(end.money, start.money);
    ASSERT_NO_FATAL_FAILURE(QuitByCloseBox());
}

// Hazel asked in chat for a party, a friendship and a guild: each invitation accepted shows her
// in its list: the party window opens by itself with the two members in their row colours, the
// friend and guild windows open with their keys.
TEST_F(TogetherEndToEndDisplayTest, AcceptedInvitationsShowTheOtherPlayerInThePartyFriendAndGuildLists) {
    ASSERT_NO_FATAL_FAILURE(StartServer(kScript));
    ASSERT_NO_FATAL_FAILURE(EnterTheWorld());
    Picture view;
    ASSERT_TRUE(Grab(view));
    std::string line;

    Say("party");
    ASSERT_TRUE(WaitForRecordStarting("game sent world party invite Hazel 311", 1, line));
    ASSERT_TRUE(WaitForWindow("the party invitation", view, kInviteWindow));
    ASSERT_TRUE(ClickAt(kAcceptX, kAnswerY));
    ASSERT_TRUE(WaitForRecordStarting("game sent world party join 4002 by answer 310 313", 1, line));
    // Rows 0 and 1 of the party list: the first member's name in yellow (00FFFF as the window
    // keeps it), the second's in light green (00FF87).
    Picture party;
    ASSERT_TRUE(WaitForPicture("both members in the party window", [&](const Picture& p) {
        auto first = [](uint32_t c) { return Red(c) >= 220 && Green(c) >= 220 && Blue(c) <= 60; };
        auto second = [](uint32_t c) { return Red(c) >= 100 && Red(c) <= 170 && Green(c) >= 220 && Blue(c) <= 60; };
        return Count(p, kPartyRow0, first) > 20 && Count(p, kPartyRow1, second) > 20;
    }, party));
    ASSERT_TRUE(WaitForNoWindow("the invitation closed", view, kInviteWindow));

    Say("friend");
    ASSERT_TRUE(WaitForRecordStarting("game sent world friend invite Hazel 331", 1, line));
    ASSERT_TRUE(WaitForWindow("the friend invitation", view, kInviteWindow));
    ASSERT_TRUE(ClickAt(kAcceptX, kAnswerY));
    ASSERT_TRUE(WaitForRecordStarting("game sent world friend add 4002 online by answer 332", 1, line));
    Key("ctrl+f");
    ASSERT_TRUE(WaitForWindow("the friend window", view, kFriendWindow));

    Say("guild");
    ASSERT_TRUE(WaitForRecordStarting("game sent world guild invite Hazel 336", 1, line));
    ASSERT_TRUE(WaitForWindow("the guild invitation", view, kInviteWindow));
    ASSERT_TRUE(ClickAt(kAcceptX, kAnswerY));
    ASSERT_TRUE(WaitForRecordStarting("game sent world guild join 4002 members 2 by answer 335", 1, line));
    EXPECT_EQ(RecordStarting("game in-game 121 ").size(), 1u);
    EXPECT_EQ(RecordStarting("game in-game 127 ").size(), 1u);
    EXPECT_EQ(RecordStarting("game in-game 123 ").size(), 1u);
    ASSERT_NO_FATAL_FAILURE(QuitByCloseBox());
}

// Every party, friend, guild, trade, shop, bank, dialog, point and quest message with values past
// its tables (member counts past 10 and 30, names without an end, a friend resent, bank slots and
// shop rows past their tables, answers past the texts, a trade of the most money there is) comes
// right after the world appears, then the true lists. The client refuses those the messages'
// own rules refuse and takes the others with each value bounded where it is used (a party or
// guild count past its rows lists no row past them), plays on, trades with what it truly holds
// and ends without a sanitizer finding.
TEST_F(TogetherEndToEndDisplayTest, MessagesWithBadValuesLeaveTheClientPlayingAndTrading) {
    ASSERT_NO_FATAL_FAILURE(StartServer(std::string(kScript) + ";bad=together"));
    ASSERT_NO_FATAL_FAILURE(EnterTheWorld());
    std::string line;
    ASSERT_TRUE(WaitForRecordStarting("game sent world together again ", 1, line));
    ASSERT_TRUE(WaitForItems("the true money again", [](const Items& items) {
        return items.money == static_cast<int>(sampledata::kSampleOwnMoney);
    }));
    const Items start = ReadItems(ItemsPath());
    ASSERT_EQ(start.inv.size(), 7u) << Describe(start);

    Picture view;
    ASSERT_TRUE(Grab(view));
    ASSERT_NO_FATAL_FAILURE(AskForATrade(view, true));
    ASSERT_NO_FATAL_FAILURE(OfferFromEquipmentPage(0));
    ASSERT_TRUE(ClickAt(kTradeButtonX, kOfferY));
    ASSERT_TRUE(WaitForRecordStarting("game sent world trade offer own " + std::to_string(kSwordSlot) + " 1 money 0 ", 1, line));
    ASSERT_TRUE(ClickAt(kTradeButtonX, kCancelY));
    ASSERT_TRUE(WaitForRecordStarting("game sent world trade cancel own 324", 1, line));
    ExpectTotalsSame();
    const Items end = ReadItems(ItemsPath());
    EXPECT_EQ(end.inv, start.inv) << "client: " << Describe(end) << "\nstart: " << Describe(start);
    EXPECT_EQ(end.money, start.money);
    ASSERT_NO_FATAL_FAILURE(QuitByCloseBox());
}

}  // namespace
