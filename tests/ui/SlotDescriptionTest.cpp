// The right click on a window's slot: which slot of which window asks the server for its item's
// or summon's text (request 111 with the window's operation and the slot), which clicks ask
// nothing, the skill window's own description, and the description window that then stays open
// and shows its text frame after frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "engine/graphics/TextRenderer.h"
#include "net/GameMessages.h"
#include "net/ItemMessages.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/ShopMessages.h"
#include "platform/d3d8/Recorder.h"
#include "platform/win32/Win32.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/SampleCatalogue.h"
#include "tests/support/ScreenQuads.h"
#include "tools/datawriters/DataWriters.h"
#include "ui/CharacterWindows.h"
#include "ui/GameMouse.h"
#include "ui/Input.h"
#include "ui/ItemWindows.h"
#include "ui/Listeners.h"
#include "ui/ShopWindows.h"
#include "ui/UISprites.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/DataTables.h"

namespace {

const WORD kMySlot = 7;
const WORD kMyId = 321;
// Every window of these tests stands at the same corner, clear of the head-up windows.
const int X = 300, Y = 200;
// Where the description window stands.
const int kDescX = 517, kDescY = 325;
const WORD kSkill = 12;

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// What one right click left in the send queue: nothing, or request 111's operation and argument.
struct Asked {
    bool sent = false;
    WORD operation = 0;
    DWORD argument = 0;
};

class SlotDescriptionTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        devicefixture::RecordDeviceTest::SetUp();
        std::vector<std::string> lines = samplecatalogue::Lines(900);
        lines[583 - 1] = "\n";
        ASSERT_TRUE(datawriters::WriteCatalogue(workDir() + "/Data/Message.cat", lines));
        ASSERT_TRUE(datawriters::WriteCatalogue(workDir() + "/Data/Message2.cat", lines));
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
        ASSERT_EQ(LoadCatalogues(), 1);
        m_tools = std::make_unique<screenquads::PaintTools>(device(), std::vector<int*>{&g_iInterfaceTex});
        ASSERT_TRUE(m_tools->Ready());

        g_pActors = static_cast<Actor*>(calloc(MAX_ACTORS, sizeof(Actor)));
        g_wMyActor = kMySlot;
        Actor& own = g_pActors[kMySlot];
        own.m_bUsed = own.m_bActive = 1;
        own.m_byKind = ACTOR_KIND_PLAYER;
        own.m_wServerId = kMyId;
        g_wMyServerId = kMyId;
        g_iGameState = STATE_PLAY;
        g_iGamePhase = PHASE_PLAY;

        m_queue.assign(SEND_QUEUE_BYTES, 0);
        m_request.assign(REQUEST_BUF_BYTES, 0);
        m_savedQueue = g_pSendQueue;
        m_savedRequest = g_pRequestBuf;
        g_pSendQueue = m_queue.data();
        g_pRequestBuf = m_request.data();
        InitSendQueue();
        InstallInterfaceListeners();
        ClearTables();
        ClearInputState();
        ResetWindows();
        d3d8::ClearRecording();
    }

    // Every window closed; the description window where the layout puts it, with its track.
    static void ResetWindows() {
        ResetWindowStates();
        WindowState& desc = g_aWindowState[CnltItemDesc];
        desc.m_iX = kDescX;
        desc.m_iY = kDescY;
        desc.m_iThumbRange = 57;
    }

    void TearDown() override {
        ResetWindowStates();
        ClearInputState();
        ClearTables();
        g_pSendQueue = m_savedQueue;
        g_pRequestBuf = m_savedRequest;
        g_iSendQueueLen = 0;
        g_wMyServerId = 0xFFFF;
        g_iGameState = 0;
        g_iGamePhase = 0;
        free(g_pActors);
        g_pActors = nullptr;
        g_wMyActor = NO_ACTOR;
        m_tools.reset();
        FreeCatalogues();
        devicefixture::RecordDeviceTest::TearDown();
    }

    static void ClearTables() {
        memset(g_aInventory, 0, sizeof g_aInventory);
        memset(g_aEquipSlots, 0, sizeof g_aEquipSlots);
        memset(g_aSummonSlots, 0, sizeof g_aSummonSlots);
        memset(&g_OwnSummon, 0, sizeof g_OwnSummon);
        memset(g_aTradeOwnOffer, 0, sizeof g_aTradeOwnOffer);
        memset(g_awTradeOfferSlot, 0, sizeof g_awTradeOfferSlot);
        memset(g_aTradePartnerOffer, 0, sizeof g_aTradePartnerOffer);
        memset(g_aTradeInvCopy, 0, sizeof g_aTradeInvCopy);
        g_iTradeStep = g_iTradePartnerStep = 0;
        memset(g_aShopList, 0, sizeof g_aShopList);
        g_iShopListCount = 0;
        ResetBankTables();
        memset(g_aSkillList, 0, sizeof g_aSkillList);
        g_nSkillList = 0;
        memset(g_aszSkillDesc[kSkill], 0, SKILL_DESC_BYTES);
        memset(g_szItemDescText, 0, sizeof g_szItemDescText);
        g_iItemDescLines = g_iItemDescKind = g_iItemDescLength = g_iItemDescId = 0;
        g_iItemDescSource = 0;
        g_iTargetingMode = 0;
        g_iInvTab = 0;
        SortInventorySlots();
    }

    // The window opened alone at (X, Y) with its list from `firstRow`.
    static void Show(int id, int firstRow = 0) {
        OpenWindow(id);
        g_aWindowState[id].m_iX = X;
        g_aWindowState[id].m_iY = Y;
        g_aWindowState[id].m_iFirstRow = firstRow;
    }

    // The pointer comes to (X + dx, Y + dy), so that the window under it is found as in play,
    // and the right button goes down there.
    Asked RightClick(int dx, int dy) {
        g_iSendQueueLen = 0;
        OnMouseMove(At(X + dx, Y + dy));
        OnRButtonDown(At(X + dx, Y + dy));
        OnRButtonUp(At(X + dx, Y + dy));
        Asked a;
        if (g_iSendQueueLen == 0) return a;
        EXPECT_EQ(g_iSendQueueLen, 16);
        auto u16 = [&](int at) { return (WORD)(m_queue[at] | m_queue[at + 1] << 8); };
        EXPECT_EQ(u16(0), 50);
        EXPECT_EQ(u16(4), 111);
        EXPECT_EQ(u16(8), kMyId);
        a.sent = true;
        a.operation = u16(10);
        a.argument = (DWORD)u16(12) | (DWORD)u16(14) << 16;
        return a;
    }

    // The description window's frames: each paints the open windows as the scene does.
    static void PaintFrames(int frames) {
        for (int i = 0; i < frames; ++i) DrawOpenWindows();
    }
    // How often the last frame drew the description text as it stands, one strip per line.
    static int DescriptionLinesDrawn() {
        d3d8::ClearRecording();
        DrawOpenWindows();
        const std::string text = std::string("text:") + g_szItemDescText;
        int n = 0;
        for (const screenquads::Drawn& d : screenquads::Texts(screenquads::Recorded(
                 [](float, float, UINT) { return std::string("quad"); })))
            if (d.what == text && d.x == kDescX + 11.0f) ++n;
        return n;
    }

    std::unique_ptr<screenquads::PaintTools> m_tools;
    std::vector<BYTE> m_queue, m_request;
    BYTE* m_savedQueue = nullptr;
    BYTE* m_savedRequest = nullptr;
};

InvSlot Item(WORD id, BYTE kind, WORD count) { return InvSlot{id, (WORD)(id + 5), kind, 0, count}; }

TEST_F(SlotDescriptionTest, EachWindowsSlotAsksForItsTextWithTheWindowsOperation) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int dx, dy;
        bool asks;
        WORD operation;
        DWORD argument;
        WORD itemId;
    };
    const std::vector<Case> cases = {
        {"inventory: the page's cell from its first row",
         [] {
             for (int s = 0; s < 14; ++s) g_aInventory[s] = Item((WORD)(100 + s), 1, 1);
             SortInventorySlots();
             Show(CnltItem, 1);
         },
         26 + 32 * 2 + 29, 24 + 28 * 1, true, 8, 12, 112},
        {"inventory: an empty cell asks nothing",
         [] {
             g_aInventory[0] = Item(100, 1, 1);
             SortInventorySlots();
             Show(CnltItem);
         },
         26 + 32 * 1, 24, false, 0, 0, 0},
        {"inventory: the second page lists its own kinds",
         [] {
             g_aInventory[0] = Item(100, 1, 1);
             g_aInventory[5] = Item(105, 7, 1);
             SortInventorySlots();
             g_iInvTab = 1;
             Show(CnltItem);
         },
         26, 49, true, 8, 5, 105},
        {"inventory: a carried summon on the summon page",
         [] {
             g_aSummonSlots[3].m_bPresent = 1;
             g_iInvTab = 3;
             Show(CnltItem);
         },
         26 + 32 * 3 + 15, 30, true, 9, 3, 0},
        {"inventory: an empty summon row asks nothing",
         [] {
             g_aSummonSlots[3].m_bPresent = 1;
             g_iInvTab = 3;
             Show(CnltItem);
         },
         26 + 32 * 2 + 15, 30, false, 0, 0, 0},
        {"inventory: the summon page has one row",
         [] {
             g_aSummonSlots[0].m_bPresent = 1;
             g_iInvTab = 3;
             Show(CnltItem);
         },
         30, 24 + 28 + 5, false, 0, 0, 0},
        {"equipment: a worn slot",
         [] {
             g_aEquipSlots[3] = Item(40, 11, 1);
             Show(CnltEQ);
         },
         197 + 32, 51 + 28, true, 6, 3, 40},
        {"equipment: the shared border goes to the first filled slot",
         [] {
             g_aEquipSlots[2] = Item(41, 12, 1);
             Show(CnltEQ);
         },
         10, 51, true, 6, 2, 41},
        {"equipment: the own summon's cell is tested first",
         [] {
             g_aEquipSlots[5] = Item(42, 13, 1);
             g_OwnSummon.m_bPresent = 1;
             Show(CnltEQ);
         },
         200, 107, true, 7, 0, 0},
        {"equipment: without a summon the border is slot 5's",
         [] {
             g_aEquipSlots[5] = Item(42, 13, 1);
             Show(CnltEQ);
         },
         200, 107, true, 6, 5, 42},
        {"equipment: an empty slot asks nothing",
         [] { Show(CnltEQ); },
         10, 30, false, 0, 0, 0},
        {"trade: an own offer row is the inventory slot it came from",
         [] {
             g_iTradeStep = 1;
             g_aTradeOwnOffer[7] = Item(60, 1, 3);
             g_awTradeOfferSlot[7] = 21;
             Show(CnltTradeLeft);
         },
         8 + 32 * 2 + 5, 26 + 28 + 5, true, 8, 21, 60},
        {"trade: the partner's offer before it has arrived asks nothing",
         [] {
             g_iTradeStep = 1;
             g_iTradePartnerStep = 1;
             g_aTradePartnerOffer[4] = Item(61, 1, 1);
             Show(CnltTradeLeft);
         },
         243 + 32 * 4 + 5, 30, false, 0, 0, 0},
        {"trade: the partner's offer once it has arrived",
         [] {
             g_iTradeStep = 1;
             g_iTradePartnerStep = 2;
             g_aTradePartnerOffer[4] = Item(61, 1, 1);
             Show(CnltTradeLeft);
         },
         243 + 32 * 4 + 32, 30, true, 15, 4, 61},
        {"trade inventory: counted in the trade's copy",
         [] {
             g_aInventory[2] = Item(70, 1, 4);
             SortInventorySlots();
             g_aTradeInvCopy[2] = Item(70, 1, 1);
             Show(CnltTradeRight);
         },
         30, 30, true, 8, 2, 70},
        {"trade inventory: the page from its first row",
         [] {
             for (int s = 0; s < 10; ++s) {
                 g_aInventory[s] = Item((WORD)(80 + s), 1, 2);
                 g_aTradeInvCopy[s] = g_aInventory[s];
             }
             SortInventorySlots();
             Show(CnltTradeRight, 1);
         },
         26 + 32 + 5, 24 + 5, true, 8, 6, 86},
        {"trade inventory: a slot all offered asks nothing",
         [] {
             g_aInventory[2] = Item(70, 1, 4);
             SortInventorySlots();
             Show(CnltTradeRight);
         },
         30, 30, false, 0, 0, 0},
        {"bank: the used list's row from the first row",
         [] {
             for (int k = 0; k < 8; ++k) {
                 g_aBankSlots[10 + k] = Item((WORD)(200 + k), 1, 1);
                 g_aiBankUsedSlots[k] = 10 + k;
             }
             g_wBankUsedCount = 8;
             Show(CnltBank, 3);
         },
         20, 24 + 28 * 2, true, 33, 15, 205},
        {"bank: past the used list asks nothing",
         [] {
             g_aBankSlots[10] = Item(200, 1, 1);
             g_aiBankUsedSlots[0] = 10;
             g_wBankUsedCount = 1;
             Show(CnltBank);
         },
         20, 24 + 28, false, 0, 0, 0},
        {"guild bank",
         [] {
             g_aGuildBankSlots[4] = Item(210, 1, 2);
             g_aiGuildBankUsedSlots[0] = 4;
             g_wGuildBankUsedCount = 1;
             Show(CnltGuildBank);
         },
         36, 49, true, 34, 4, 210},
        {"buy list row from its first row",
         [] {
             for (int i = 0; i < 7; ++i) g_aShopList[i].m_wItemId = (WORD)(300 + i);
             g_iShopListCount = 7;
             Show(CnltBuyMenu, 2);
         },
         100, 23 + 29 * 4, true, 17, 6, 306},
        {"a window without slots asks nothing",
         [] { Show(CnltState); },
         50, 50, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTables();
        ResetWindows();
        c.arrange();
        const Asked a = RightClick(c.dx, c.dy);
        EXPECT_EQ(a.sent, c.asks);
        EXPECT_EQ(a.operation, c.operation);
        EXPECT_EQ(a.argument, c.argument);
        // The description window shows the answer while its source is the asking window.
        EXPECT_EQ(g_iItemDescSource, c.asks ? c.operation : 0);
        if (c.asks) {
            EXPECT_EQ(g_iItemDescId, c.itemId);
        }
    }
}

TEST_F(SlotDescriptionTest, AWaitingSkillIsCancelledAndNothingIsAsked) {
    g_aInventory[0] = Item(100, 1, 1);
    SortInventorySlots();
    Show(CnltItem);
    g_iTargetingMode = 1;
    EXPECT_FALSE(RightClick(30, 30).sent);
    EXPECT_EQ(g_iTargetingMode, 0);
    EXPECT_TRUE(RightClick(30, 30).sent);
}

TEST_F(SlotDescriptionTest, TheAnswerOpensTheDescriptionWhichStaysThroughTheFrames) {
    g_aInventory[3] = Item(10, 2, 5);
    SortInventorySlots();
    Show(CnltItem);
    snprintf(g_aszItemDesc[10], ITEM_DESC_BYTES, "Sweet and golden.");
    ASSERT_EQ(RightClick(30, 30).argument, 3u);
    // The answer, as the receive thread hands it on.
    const std::string said = "Honey-Draught, 5 held.";
    std::vector<BYTE> m = {10, 0, (BYTE)said.size(), 0};
    m.insert(m.end(), said.begin(), said.end());
    DWORD pos = 0;
    ASSERT_EQ(GameMsgItemText(m.data(), (DWORD)m.size(), &pos), 1);
    const std::string text = g_szItemDescText;
    EXPECT_EQ(text.rfind(said, 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 17), "Sweet and golden.");
    EXPECT_EQ(g_iItemDescLines, 2);
    ASSERT_TRUE(g_aWindowState[CnltItemDesc].m_bOpen);
    PaintFrames(60);
    EXPECT_TRUE(g_aWindowState[CnltItemDesc].m_bOpen);
    EXPECT_EQ(DescriptionLinesDrawn(), 2);
    // A right click on nothing lets it go: the next frame closes it.
    RightClick(30 + 32, 30);
    PaintFrames(1);
    EXPECT_FALSE(g_aWindowState[CnltItemDesc].m_bOpen);
    memset(g_aszItemDesc[10], 0, ITEM_DESC_BYTES);
}

TEST_F(SlotDescriptionTest, ASkillsRowShowsItsOwnDescriptionWithoutAskingTheServer) {
    std::string text;
    for (int i = 0; i < 9; ++i) text += "Skill line " + std::to_string(i) + (i < 8 ? "\n" : "");
    snprintf(g_aszSkillDesc[kSkill], SKILL_DESC_BYTES, "%s", text.c_str());
    g_aSkillList[0] = SkillEntry{3, 1, 1, 5, 0, 0};
    g_aSkillList[3] = SkillEntry{(BYTE)kSkill, 2, 2, 5, 0, 0};
    g_aSkillList[4] = SkillEntry{(BYTE)kSkill, 0, 0, 5, 0, 0};   // not learned: no level in effect
    g_aSkillList[5] = SkillEntry{(BYTE)kSkill, 16, 16, 16, 0, 0};  // past the levels
    g_nSkillList = 6;
    Show(CnltSkill, 2);
    WindowState& desc = g_aWindowState[CnltItemDesc];
    desc.m_iFirstRow = 4;
    // Row 1 of the window is list row 3.
    EXPECT_FALSE(RightClick(100, 26 + 28 + 25).sent);
    EXPECT_EQ(std::string(g_szItemDescText), text);
    EXPECT_EQ(g_iItemDescLines, 9);
    EXPECT_EQ(g_iItemDescSource, CnltSkill);
    EXPECT_EQ(g_iItemDescKind, 0);
    ASSERT_TRUE(desc.m_bOpen);
    EXPECT_EQ(desc.m_iFirstRow, 0);
    EXPECT_EQ(desc.m_iMaxFirstRow, 3);
    EXPECT_FLOAT_EQ(desc.m_fRowsPerPixel, 3.0f / 57.0f);
    PaintFrames(60);
    EXPECT_TRUE(desc.m_bOpen);
    EXPECT_EQ(DescriptionLinesDrawn(), 6);

    // Rows without a learned level, past the levels, or past the list show nothing.
    struct Case {
        const char* name;
        int row;
    };
    for (const Case& c : {Case{"level 0", 2}, Case{"level 16", 3}, Case{"past the list", 4}}) {
        SCOPED_TRACE(c.name);
        CloseWindow(CnltItemDesc);
        g_szItemDescText[0] = '\0';
        RightClick(100, 26 + 28 * c.row + 10);
        EXPECT_EQ(g_szItemDescText[0], '\0');
        EXPECT_FALSE(desc.m_bOpen);
        EXPECT_EQ(g_iItemDescSource, 0);
    }
    // A short text has no scrolling.
    snprintf(g_aszSkillDesc[kSkill], SKILL_DESC_BYTES, "One line");
    RightClick(20, 26 + 28);
    EXPECT_EQ(g_iItemDescLines, 1);
    EXPECT_EQ(desc.m_iMaxFirstRow, 0);
    EXPECT_FLOAT_EQ(desc.m_fRowsPerPixel, 0.0f);
}

TEST_F(SlotDescriptionTest, TheHelpWindowClosesOnARightClickAnywhere) {
    Show(CnltOnlineHelp);
    RightClick(200, 300);
    EXPECT_FALSE(g_aWindowState[CnltOnlineHelp].m_bOpen);
}

}  // namespace
