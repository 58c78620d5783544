// A fixture for the bank, shop and trade message tests: the in-game fixture with a shop listener
// that records every call in order, and the tables emptied before and after each test.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "net/ItemMessages.h"
#include "net/Requests.h"
#include "net/ShopMessages.h"
#include "tests/net/GameMessageFixture.h"

namespace shopmsgtest {

// One call to the listener as text ("open 17", "close 8", "chat 0 <text>", "money box",
// "scroll 17 6 5", "top 40"), so a test compares the calls and their order with one list.
class RecordingShopListener : public ShopListener {
public:
    void OpenWindow(int id) override { calls.push_back("open " + std::to_string(id)); }
    void CloseWindow(int id) override { calls.push_back("close " + std::to_string(id)); }
    void AddChatLine(const char* text, int kind) override {
        calls.push_back("chat " + std::to_string(kind) + " " + (text ? text : "(null)"));
    }
    void ActivateTradeMoneyBox() override { calls.push_back("money box"); }
    void ResetListScroll(int windowId, int n, int shownRows) override {
        calls.push_back("scroll " + std::to_string(windowId) + " " + std::to_string(n) + " " +
                        std::to_string(shownRows));
    }
    void ShowListFromTop(int windowId) override { calls.push_back("top " + std::to_string(windowId)); }
    std::vector<std::string> calls;
};

inline void ClearShopTables() {
    ResetBankTables();
    memset(g_aShopList, 0, sizeof g_aShopList);
    g_iShopListCount = 0;
    g_iShopListTotal = 0;
    memset(g_aSummonShopList, 0, sizeof g_aSummonShopList);
    memset(g_abSummonShopOffered, 0, sizeof g_abSummonShopOffered);
    g_iSummonShopCount = 0;
    g_iSummonShopTotal = 0;
    g_iPersonalShopSeller = 0;
    memset(g_szTradeInviter, 0, sizeof g_szTradeInviter);
    memset(g_szTradePartner, 0, sizeof g_szTradePartner);
    memset(g_aTradeInvCopy, 0, sizeof g_aTradeInvCopy);
    memset(g_awTradeCopySlot, 0, sizeof g_awTradeCopySlot);
    memset(g_aTradeOwnOffer, 0, sizeof g_aTradeOwnOffer);
    memset(g_awTradeOfferSlot, 0, sizeof g_awTradeOfferSlot);
    memset(g_aTradePartnerOffer, 0, sizeof g_aTradePartnerOffer);
    memset(g_aInventory, 0, sizeof g_aInventory);
    g_iTradeOwnMoney = 0;
    g_iTradePartnerMoney = 0;
    g_iTradeStep = 0;
    g_iTradePartnerStep = 0;
}

class ShopMessageTest : public gamemsgtest::GameMessageTest {
protected:
    void SetUp() override {
        GameMessageTest::SetUp();
        ClearShopTables();
        SetShopListener(&shop);
    }
    void TearDown() override {
        SetShopListener(nullptr);
        ClearShopTables();
        GameMessageTest::TearDown();
    }
    RecordingShopListener shop;
};

inline InvSlot Item(WORD id, WORD icon, WORD count, BYTE kind = 1, BYTE upgrade = 0) {
    InvSlot s;
    s.m_wItemId = id;
    s.m_wIcon = icon;
    s.m_byKind = kind;
    s.m_byUpgrade = upgrade;
    s.m_wCount = count;
    return s;
}

inline bool SameSlot(const InvSlot& a, const InvSlot& b) { return memcmp(&a, &b, sizeof a) == 0; }

}  // namespace shopmsgtest
