// What the sample world offers a player among others and at the merchants: the NPC text numbers
// of the dialogs and the quest, the merchant's list, the bank's and the other player's starting
// goods. The sample data writes the texts; the test server sends the numbers and keeps the goods,
// so both read this one list.
#pragma once
#include <cstdint>

namespace sampledata {

// NPC texts (rows of "NPCClientData.cat"). Text 0 is never shown by a dialog.
constexpr int kTextElderGreeting = 10;    // the OK-only dialog
constexpr int kTextElderQuestion = 11;    // the dialog with answers
constexpr int kTextAnswerHelp = 12;       // its answers, in order
constexpr int kTextAnswerRefuse = 13;
constexpr int kTextAnswerAsk = 14;
constexpr int kTextElderThanks = 15;      // what answering "help" leads to
// The quest's description, three pages: the client finds them in its own quest table, by the
// quest (3) and step (1) the server names, as these three texts.
constexpr int kSampleQuest = 3;
constexpr int kSampleQuestStep = 1;
constexpr int kTextQuestPage1 = 6281;
constexpr int kTextQuestPage2 = 6282;
constexpr int kTextQuestPage3 = 6283;
constexpr int kTextGuildQuestion = 30;    // the two-answer question
constexpr int kTextGuildAnswer1 = 31;
constexpr int kTextGuildAnswer2 = 32;
constexpr int kHighestTogetherText = kTextQuestPage3;

// The merchant's goods: item number, buying price, selling price, step of the buy menu's plus.
struct SampleShopRow {
    uint16_t item;
    uint32_t price;
    uint32_t sellPrice;
    uint16_t step;
};
constexpr SampleShopRow kSampleMerchantRows[] = {
    {10, 20, 8, 1},     // Honey-Draught
    {11, 25, 10, 1},    // Dew-Tonic
    {12, 5, 2, 5},      // Oat-Cake
    {6, 120, 50, 1},    // Field-Boots
    {3, 150, 60, 1},    // Buckler
    {2, 300, 120, 1},   // Willow-Bow
    {1023, 200, 80, 1}, // Grain-Sack
};

// Money the player and the other player start with.
constexpr uint32_t kSampleOwnMoney = 1000;
constexpr uint32_t kSamplePartnerMoney = 5000;

// The bank's starting goods (item, count) and its capacity.
struct SampleGoods {
    uint16_t item;
    uint16_t count;
};
constexpr SampleGoods kSampleBankGoods[] = {{11, 4}, {2500, 1}};
constexpr uint16_t kSampleBankCapacity = 20;

// The other player's goods: what it carries (it offers the first in a trade) and what its
// personal shop sells (item, count, price).
constexpr SampleGoods kSamplePartnerGoods[] = {{6, 1}, {12, 10}, {5000, 1}};
struct SamplePersonalShopRow {
    uint16_t item;
    uint16_t count;
    uint32_t price;
};
constexpr SamplePersonalShopRow kSamplePersonalShopRows[] = {{12, 10, 3}, {5000, 1, 1000}};

// The online shop's point balance at the start.
constexpr int32_t kSampleOnlineShopPoints = 60;

}  // namespace sampledata
