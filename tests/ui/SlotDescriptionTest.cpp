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
const WORD kOtherSkill = 1;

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
        // The chat log where play lays it, along the bottom of the 768-pixel screen.
        g_aWindowState[CnltChatLog].m_iX = 2;
        g_aWindowState[CnltChatLog].m_iY = 768 - 97;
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
        memset(g_aszSkillDesc[kOtherSkill], 0, SKILL_DESC_BYTES);
        memset(g_aSummonShopList, 0, sizeof g_aSummonShopList);
        g_iSummonShopCount = 0;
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
    Asked RightClick(int dx, int dy) { return RightClickAfterMove(dx, dy, dx, dy); }
    // The pointer's last move was to (X + mx, Y + my); the right button goes down at (X + dx, Y + dy).
    Asked RightClickAfterMove(int mx, int my, int dx, int dy) {
        g_iSendQueueLen = 0;
        OnMouseMove(At(X + mx, Y + my));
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

// What one right click does to the description: asks the server for an item's text, shows a
// skill's own text, closes the help window, or nothing at all.
enum class Does { Nothing, Asks, ShowsSkill, ClosesHelp };

struct Outcome {
    Does does = Does::Nothing;
    WORD operation = 0;
    DWORD argument = 0;
    int described = -1;  // the item asked about or the skill shown; -1: not looked at (summons)
};

Outcome Asks(WORD operation, DWORD argument, int itemId = -1) { return {Does::Asks, operation, argument, itemId}; }
Outcome ShowsSkill(WORD skill) { return {Does::ShowsSkill, 0, 0, skill}; }
const Outcome kNothing{};
const Outcome kClosesHelp{Does::ClosesHelp};

// Every one of the inventory's 30 slots holds an item of `kind`, so that every cell of its page
// has one; the trade's copy holds them too.
void FillInventory(BYTE kind) {
    for (int s = 0; s < INVENTORY_SLOTS; ++s) g_aInventory[s] = Item((WORD)(100 + s), kind, 1);
    memcpy(g_aTradeInvCopy, g_aInventory, sizeof g_aInventory);
    SortInventorySlots();
}

void FillShopList(int count) {
    for (int i = 0; i < count; ++i) g_aShopList[i].m_wItemId = (WORD)(300 + i);
    g_iShopListCount = count;
}

// `count` used bank rows listed backwards, so that the last names slot 0; slot s holds item 200 + s.
void FillBank(InvSlot* rows, int* used, WORD* usedCount, int count) {
    for (int i = 0; i < count; ++i) {
        const int slot = count - 1 - i;
        rows[slot] = Item((WORD)(200 + slot), 1, 1);
        used[i] = slot;
    }
    *usedCount = (WORD)count;
}

// The personal shop's seller also listed summons earlier; that list has nothing to do with it.
void FillPersonalShop(int count) {
    FillShopList(count);
    g_iSummonShopCount = SUMMON_SHOP_ROWS;
}

// The help window stands open beside the summon shop, clear of it: a right click on the shop
// leaves it open.
void FillSummonShop(int count) {
    g_iSummonShopCount = count;
    OpenWindow(CnltOnlineHelp);
    g_aWindowState[CnltOnlineHelp].m_iX = 600;
    g_aWindowState[CnltOnlineHelp].m_iY = 100;
}

TEST_F(SlotDescriptionTest, EachBoxOfEachWindowAnswersOnItsEdgesAndNotOnePixelOutside) {
    // One box of a window, relative to its corner, edges included; `arrange` fills the tables and
    // the window is shown with its list from `firstRow`. Only the box's own slot is filled where
    // neighbours share a border, so that a pixel outside is always a miss.
    struct Box {
        const char* name;
        int window, firstRow;
        std::function<void()> arrange;
        int x0, x1, y0, y1;
        Outcome inside;
        int raised = 0;  // the window stands this much higher than the others
    };
    // The shop lists' rows run to x 223 but the windows are 193 wide: past their right edge the
    // pointer is over whatever lies beneath, so the rows end at the window's edge.
    const int kShopRight = 193;
    const auto equipment = [](int e) { return [e] { g_aEquipSlots[e] = Item((WORD)(40 + e), 11, 1); }; };
    const auto skillRow = [](int row, WORD skill, BYTE level) {
        return [=] {
            g_aSkillList[row] = SkillEntry{(BYTE)skill, level, level, 15, 0, 0};
            g_nSkillList = row + 1;
        };
    };
    // The inventory's second page full, shown by the inventory and the trade's inventory alike.
    const auto secondPage = [] {
        FillInventory(7);
        g_iInvTab = 1;
    };
    const std::vector<Box> boxes = {
        {"inventory: the first cell of the first page", CnltItem, 0, [] { FillInventory(1); }, 26, 55, 24, 49,
         Asks(8, 0, 100)},
        {"inventory: the last cell of the second page from its third row", CnltItem, 2,
         secondPage,
         26 + 32 * 4, 55 + 32 * 4, 24 + 28 * 3, 49 + 28 * 3, Asks(8, 29, 129)},
        {"inventory: a cell without an item", CnltItem, 0,
         [] {
             g_aInventory[0] = Item(100, 1, 1);
             SortInventorySlots();
         },
         26 + 32, 55 + 32, 24, 49, kNothing},
        {"inventory: the first carried summon", CnltItem, 0,
         [] {
             g_aSummonSlots[0].m_bPresent = 1;
             g_iInvTab = 3;
         },
         26, 55, 24, 49, Asks(9, 0)},
        {"inventory: the last carried summon", CnltItem, 0,
         [] {
             g_aSummonSlots[4].m_bPresent = 1;
             g_iInvTab = 3;
         },
         26 + 32 * 4, 55 + 32 * 4, 24, 49, Asks(9, 4)},
        {"inventory: a summon row not in use", CnltItem, 0,
         [] {
             g_aSummonSlots[1].m_bPresent = 1;
             g_iInvTab = 3;
         },
         26, 55, 24, 49, kNothing},
        {"equipment slot 0", CnltEQ, 0, equipment(0), 4, 36, 23, 51, Asks(6, 0, 40)},
        {"equipment slot 1", CnltEQ, 0, equipment(1), 197, 229, 23, 51, Asks(6, 1, 41)},
        {"equipment slot 2", CnltEQ, 0, equipment(2), 4, 36, 51, 79, Asks(6, 2, 42)},
        {"equipment slot 3", CnltEQ, 0, equipment(3), 197, 229, 51, 79, Asks(6, 3, 43)},
        {"equipment slot 4", CnltEQ, 0, equipment(4), 4, 36, 79, 107, Asks(6, 4, 44)},
        {"equipment slot 5", CnltEQ, 0, equipment(5), 197, 229, 79, 107, Asks(6, 5, 45)},
        {"equipment slot 6", CnltEQ, 0, equipment(6), 4, 36, 107, 135, Asks(6, 6, 46)},
        {"equipment: an empty slot", CnltEQ, 0, equipment(1), 4, 36, 23, 51, kNothing},
        {"equipment: the own summon", CnltEQ, 0, [] { g_OwnSummon.m_bPresent = 1; }, 197, 229, 107, 135,
         Asks(7, 0)},
        {"equipment: the summon's cell without a summon", CnltEQ, 0, equipment(6), 197, 229, 107, 135, kNothing},
        {"trade: the first own offer cell", CnltTradeLeft, 0,
         [] {
             g_iTradeStep = 1;
             g_aTradeOwnOffer[0] = Item(60, 1, 3);
             g_awTradeOfferSlot[0] = 21;
         },
         8, 40, 26, 54, Asks(8, 21, 60)},
        {"trade: the last own offer cell", CnltTradeLeft, 0,
         [] {
             g_iTradeStep = 1;
             g_aTradeOwnOffer[14] = Item(74, 1, 1);
             g_awTradeOfferSlot[14] = 29;
         },
         8 + 32 * 4, 40 + 32 * 4, 26 + 28 * 2, 54 + 28 * 2, Asks(8, 29, 74)},
        {"trade: the partner's first cell", CnltTradeLeft, 0,
         [] {
             g_iTradeStep = g_iTradePartnerStep = 2;
             g_aTradePartnerOffer[0] = Item(61, 1, 1);
         },
         243, 275, 26, 54, Asks(15, 0, 61)},
        {"trade: the partner's last cell", CnltTradeLeft, 0,
         [] {
             g_iTradeStep = g_iTradePartnerStep = 2;
             g_aTradePartnerOffer[14] = Item(62, 1, 1);
         },
         243 + 32 * 4, 275 + 32 * 4, 26 + 28 * 2, 54 + 28 * 2, Asks(15, 14, 62)},
        {"trade: the partner's cell before its offer", CnltTradeLeft, 0,
         [] {
             g_iTradeStep = g_iTradePartnerStep = 1;
             g_aTradePartnerOffer[0] = Item(61, 1, 1);
         },
         243, 275, 26, 54, kNothing},
        {"trade inventory: the first cell", CnltTradeRight, 0, [] { FillInventory(1); }, 26, 55, 24, 49,
         Asks(8, 0, 100)},
        {"trade inventory: the last cell of the second page from its third row", CnltTradeRight, 2,
         secondPage,
         26 + 32 * 4, 55 + 32 * 4, 24 + 28 * 3, 49 + 28 * 3, Asks(8, 29, 129)},
        {"trade inventory: a slot all offered", CnltTradeRight, 0,
         [] {
             FillInventory(1);
             g_aTradeInvCopy[0].m_wCount = 0;
         },
         26, 55, 24, 49, kNothing},
        {"buy list: the first row from list row 2", CnltBuyMenu, 2, [] { FillShopList(7); }, 20, kShopRight, 23, 47,
         Asks(17, 2, 302)},
        {"buy list: the last row", CnltBuyMenu, 2, [] { FillShopList(7); }, 20, kShopRight, 23 + 29 * 4,
         47 + 29 * 4, Asks(17, 6, 306)},
        {"buy list: a row past the list", CnltBuyMenu, 2, [] { FillShopList(6); }, 20, kShopRight, 23 + 29 * 4,
         47 + 29 * 4, kNothing},
        {"buy list: an empty list", CnltBuyMenu, 0, [] { FillShopList(0); }, 20, kShopRight, 23, 47, kNothing},
        {"sell list: the first row of the list", CnltSellMenu, 0, [] { FillShopList(7); }, 20, kShopRight, 23, 47,
         Asks(18, 0, 300)},
        {"sell list: the last row", CnltSellMenu, 2, [] { FillShopList(7); }, 20, kShopRight, 23 + 29 * 4,
         47 + 29 * 4, Asks(18, 6, 306)},
        {"sell list: a row past the list", CnltSellMenu, 0, [] { FillShopList(4); }, 20, kShopRight, 23 + 29 * 4,
         47 + 29 * 4, kNothing},
        // The seller's rows are shown from the first whatever the window's first row.
        {"personal shop: the first row", CnltBuyPersonalItemSell, 2, [] { FillPersonalShop(5); }, 20, kShopRight, 23,
         47, Asks(40, 0, 300)},
        {"personal shop: the last row", CnltBuyPersonalItemSell, 2, [] { FillPersonalShop(5); }, 20, kShopRight,
         23 + 29 * 4, 47 + 29 * 4, Asks(40, 4, 304)},
        {"personal shop: a row past the list", CnltBuyPersonalItemSell, 0, [] { FillPersonalShop(4); }, 20,
         kShopRight, 23 + 29 * 4, 47 + 29 * 4, kNothing},
        {"personal shop: an empty list", CnltBuyPersonalItemSell, 0, [] { FillPersonalShop(0); }, 20, kShopRight, 23,
         47, kNothing},
        {"personal summon shop: the first row", CnltBuyPersonalSummonSell, 2, [] { FillSummonShop(5); }, 20,
         kShopRight, 23, 47, Asks(41, 0)},
        {"personal summon shop: the last row", CnltBuyPersonalSummonSell, 2, [] { FillSummonShop(5); }, 20,
         kShopRight, 23 + 29 * 4, 47 + 29 * 4, Asks(41, 4)},
        {"personal summon shop: a row past the list", CnltBuyPersonalSummonSell, 0,
         [] { FillSummonShop(4); }, 20, kShopRight, 23 + 29 * 4, 47 + 29 * 4, kNothing},
        {"bank: the first row from used row 2", CnltBank, 2,
         [] { FillBank(g_aBankSlots, g_aiBankUsedSlots, &g_wBankUsedCount, 8); }, 7, 36, 24, 49,
         Asks(33, 5, 205)},
        {"bank: the last row", CnltBank, 2, [] { FillBank(g_aBankSlots, g_aiBankUsedSlots, &g_wBankUsedCount, 8); },
         7, 36, 24 + 28 * 5, 49 + 28 * 5, Asks(33, 0, 200)},
        {"bank: a row past the used rows", CnltBank, 2,
         [] { FillBank(g_aBankSlots, g_aiBankUsedSlots, &g_wBankUsedCount, 7); }, 7, 36, 24 + 28 * 5,
         49 + 28 * 5, kNothing},
        {"bank: a used row whose slot is empty", CnltBank, 0,
         [] {
             FillBank(g_aBankSlots, g_aiBankUsedSlots, &g_wBankUsedCount, 8);
             g_aBankSlots[7].m_wCount = 0;
         },
         7, 36, 24, 49, kNothing},
        {"guild bank: the first row from used row 2", CnltGuildBank, 2,
         [] { FillBank(g_aGuildBankSlots, g_aiGuildBankUsedSlots, &g_wGuildBankUsedCount, 8); }, 7, 36, 24, 49,
         Asks(34, 5, 205)},
        {"guild bank: the last row", CnltGuildBank, 2,
         [] { FillBank(g_aGuildBankSlots, g_aiGuildBankUsedSlots, &g_wGuildBankUsedCount, 8); }, 7, 36,
         24 + 28 * 5, 49 + 28 * 5, Asks(34, 0, 200)},
        {"guild bank: a row past the used rows", CnltGuildBank, 0,
         [] { FillBank(g_aGuildBankSlots, g_aiGuildBankUsedSlots, &g_wGuildBankUsedCount, 5); }, 7, 36,
         24 + 28 * 5, 49 + 28 * 5, kNothing},
        {"skills: the first row, level 1", CnltSkill, 0, skillRow(0, kSkill, 1), 20, 223, 26, 51,
         ShowsSkill(kSkill)},
        {"skills: row 5 from list row 2, level 15", CnltSkill, 2, skillRow(7, kOtherSkill, 15), 20, 223,
         26 + 28 * 5, 51 + 28 * 5, ShowsSkill(kOtherSkill)},
        // The window is 217 high, both edges its own (0 to 217): row 6 (194 to 219) answers down
        // to the window's lower edge, below it the pointer is over whatever lies beneath; row 7
        // lies wholly below.
        {"skills: row 6 from list row 2, down to the window's edge", CnltSkill, 2, skillRow(8, kSkill, 2), 20,
         223, 26 + 28 * 6, 217, ShowsSkill(kSkill)},
        {"skills: a level not learned", CnltSkill, 0, skillRow(0, kSkill, 0), 20, 223, 26, 51, kNothing},
        {"skills: a level past the levels", CnltSkill, 0, skillRow(0, kSkill, 16), 20, 223, 26, 51, kNothing},
        {"skills: an empty row", CnltSkill, 0, skillRow(0, 0, 5), 20, 223, 26, 51, kNothing},
        {"skills: a row past the list", CnltSkill, 0,
         [] {
             g_aSkillList[1] = SkillEntry{(BYTE)kSkill, 3, 3, 15, 0, 0};
             g_nSkillList = 1;
         },
         20, 223, 26 + 28, 51 + 28, kNothing},
        // The help is 512 high: raised, so that its lower corners are clear of the chat log.
        {"help: the whole window", CnltOnlineHelp, 0, [] {}, 0, 512, 0, 512, kClosesHelp, 150},
    };
    for (const Box& box : boxes) {
        const int xm = (box.x0 + box.x1) / 2, ym = (box.y0 + box.y1) / 2;
        struct Point {
            const char* where;
            int dx, dy;
            bool in;
        };
        const Point points[] = {
            {"top left corner", box.x0, box.y0, true},     {"bottom right corner", box.x1, box.y1, true},
            {"top right corner", box.x1, box.y0, true},    {"bottom left corner", box.x0, box.y1, true},
            {"left of the box", box.x0 - 1, ym, false},    {"right of the box", box.x1 + 1, ym, false},
            {"above the box", xm, box.y0 - 1, false},      {"below the box", xm, box.y1 + 1, false},
        };
        for (const Point& p : points) {
            SCOPED_TRACE(std::string(box.name) + ", " + p.where);
            ClearTables();
            ResetWindows();
            snprintf(g_aszSkillDesc[kSkill], SKILL_DESC_BYTES, "Skill twelve.");
            snprintf(g_aszSkillDesc[kOtherSkill], SKILL_DESC_BYTES, "The first skill,\nin two lines.");
            // The description of an earlier click is still shown (an online-shop item's).
            WindowState& desc = g_aWindowState[CnltItemDesc];
            OpenWindow(CnltItemDesc);
            snprintf(g_szItemDescText, sizeof g_szItemDescText, "An earlier text.");
            g_iItemDescLines = g_iItemDescKind = 1;
            g_iItemDescLength = 16;
            g_iItemDescId = 999;
            g_iItemDescSource = CnltOnlineShop;
            desc.m_iFirstRow = 3;
            box.arrange();
            Show(box.window, box.firstRow);
            g_aWindowState[box.window].m_iY -= box.raised;
            const bool helpOpen = g_aWindowState[CnltOnlineHelp].m_bOpen;

            const Outcome& o = p.in ? box.inside : kNothing;
            const Asked a = RightClick(p.dx, p.dy - box.raised);
            EXPECT_EQ(a.sent, o.does == Does::Asks);
            EXPECT_EQ(a.operation, o.operation);
            EXPECT_EQ(a.argument, o.argument);
            switch (o.does) {
            case Does::Asks:
                // The answer fills the window afresh; until then it shows nothing.
                EXPECT_EQ(g_iItemDescSource, o.operation);
                if (o.described >= 0) EXPECT_EQ(g_iItemDescId, o.described);
                EXPECT_EQ(g_szItemDescText[0], '\0');
                EXPECT_EQ(g_iItemDescLines, 0);
                EXPECT_EQ(g_iItemDescKind, 0);
                break;
            case Does::ShowsSkill:
                EXPECT_EQ(g_iItemDescSource, CnltSkill);
                EXPECT_EQ(g_iItemDescId, o.described);
                EXPECT_EQ(std::string(g_szItemDescText), g_aszSkillDesc[o.described]);
                EXPECT_EQ(desc.m_iFirstRow, 0);
                break;
            case Does::Nothing:
            case Does::ClosesHelp:
                // Nothing is described any more; the text stays until the window closes.
                EXPECT_EQ(g_iItemDescSource, 0);
                EXPECT_EQ(std::string(g_szItemDescText), "An earlier text.");
                break;
            }
            // The next frame keeps the description while it has a source and closes it otherwise;
            // the clicked window stays, unless it is the help.
            PaintFrames(1);
            EXPECT_EQ(desc.m_bOpen, o.does == Does::Asks || o.does == Does::ShowsSkill);
            EXPECT_EQ(g_aWindowState[box.window].m_bOpen, o.does != Does::ClosesHelp);
            EXPECT_EQ(g_aWindowState[CnltOnlineHelp].m_bOpen, helpOpen && o.does != Does::ClosesHelp);
        }
    }
    memset(g_aszSkillDesc[kSkill], 0, SKILL_DESC_BYTES);
    memset(g_aszSkillDesc[kOtherSkill], 0, SKILL_DESC_BYTES);
}

TEST_F(SlotDescriptionTest, APressTakesItsOwnPositionWhereverThePointerLastMoved) {
    g_aInventory[0] = Item(100, 1, 1);
    g_aInventory[1] = Item(101, 1, 1);
    SortInventorySlots();
    Show(CnltItem);
    // The pointer last moved over the second cell; the press comes over the first.
    EXPECT_EQ(RightClickAfterMove(26 + 32 + 5, 30, 30, 30).argument, 0u);
    EXPECT_EQ(g_iMouseX, X + 30);
}

TEST_F(SlotDescriptionTest, AWaitingSkillIsCancelledAndNothingIsAsked) {
    g_aInventory[0] = Item(100, 1, 1);
    SortInventorySlots();
    Show(CnltItem);
    // The description of an earlier click is no longer described either.
    OpenWindow(CnltItemDesc);
    g_iItemDescSource = CnltOnlineShop;
    g_iTargetingMode = 1;
    EXPECT_FALSE(RightClick(30, 30).sent);
    EXPECT_EQ(g_iTargetingMode, 0);
    EXPECT_EQ(g_iItemDescSource, 0);
    PaintFrames(1);
    EXPECT_FALSE(g_aWindowState[CnltItemDesc].m_bOpen);
    EXPECT_TRUE(RightClick(30, 30).sent);
    EXPECT_EQ(g_iItemDescSource, CnltItem);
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
