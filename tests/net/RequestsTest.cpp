// The in-game requests: the guard every sender applies, CanPlayerAct, the exact bytes of every
// request, the bounds that refuse a request, the bytes a request leaves unfilled, and the local
// walks the approach senders start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "net/CompositionMessages.h"
#include "net/EventMessages.h"
#include "net/ItemMessages.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/Requests.h"
#include "net/ShopMessages.h"
#include "net/SocialMessages.h"
#include "tests/support/ActorFixtures.h"
#include "tests/support/SampleCatalogue.h"
#include "tests/support/TestEnv.h"
#include "ui/Chat.h"
#include "world/Actors.h"
#include "world/GroundItems.h"
#include "world/MapLoad.h"
#include "world/MapState.h"
#include "world/Movement.h"
#include "world/Picking.h"

namespace {

// The own character's server id that Reset sets; every ReqOwn expectation carries it in two bytes
// right after the code, so 0x1234 goes out as 34 12.
const WORD kMyId = 0x1234;
// Fixed actor slot of the own character, used by Reset and by Own().
const WORD kMySlot = 1;
// Side of the square walk grid in cells; Reset marks all 64 × 64 = 4096 cells with 1. The move
// cases probe its edges: x 63.5 gives cell 63, exactly 64 and y 64.5 are still sent as 64, while
// 65 and -1 are refused.
const int kGrid = 64;

// Expected request bytes, little-endian.
class Bytes {
public:
    // Each builder appends and returns *this, so a whole expected request can be written as one
    // chained expression.
    Bytes& U8(BYTE v) {
        m_v.push_back(v);
        return *this;
    }
    // Low byte first: 0x0500 becomes 00 05.
    Bytes& U16(WORD v) { return U8((BYTE)v).U8((BYTE)(v >> 8)); }
    // Two 16-bit halves, low half first: 1500 = 0x5DC becomes DC 05 00 00.
    Bytes& U32(DWORD v) { return U16((WORD)v).U16((WORD)(v >> 16)); }
    // Padding the sender must write as zeros; because the request buffer holds 0xAA before each
    // send, a skipped byte would show as 0xAA, not 0.
    Bytes& Zero(int n) {
        for (int i = 0; i < n; ++i) U8(0);
        return *this;
    }
    const std::vector<BYTE>& v() const { return m_v; }

private:
    std::vector<BYTE> m_v;
};

// Every expected request opens with two 32-bit words, 50 and then the code, which is 8 bytes.
// ReqOwn adds the own id, so ReqOwn plus one U16 makes the 12 bytes the pick-up test checks, and a
// move request makes 16.
Bytes Req(DWORD code) { return Bytes().U32(50).U32(code); }
Bytes ReqOwn(DWORD code) { return Req(code).U16(kMyId); }

// Records what senders ask of the window side. The open set answers IsWindowOpen, CloseWindow logs
// each id in call order, the counters count chat-input hand-overs and forgotten descriptions, and
// money is what ReadTradeMoney returns.
class RecordingWindows : public RequestListener {
public:
    // A window counts as open only if the test put its id into open.
    int IsWindowOpen(int id) override { return open.count(id) ? 1 : 0; }
    // Every call is logged, even for an id that was never open, so a test can see a close the
    // sender asked for while that window was shut.
    void CloseWindow(int id) override {
        closed.push_back(id);
        open.erase(id);
    }
    void GiveTextInputToChat() override { ++chatInput; }
    int ReadTradeMoney() override { return money; }
    void ForgetItemDescription() override { ++forgotten; }
    std::set<int> open;
    std::vector<int> closed;
    int chatInput = 0;
    int money = 0;
    int forgotten = 0;
};

// Lets the captureless lambdas in the case tables reach the fixture's listener. SetUp sets it and
// TearDown clears it, so case setups may only run inside a test.
RecordingWindows* s_windows = nullptr;

// A present actor in a slot with a server id, standing at (x, y).
Actor& Place(WORD slot, WORD id, float x, float y, BYTE kind) {
    // Speed 1.0 is set on top of what actorfixture::Place sets.
    Actor& a = actorfixture::Place(slot, id, x, y, kind);
    a.m_fSpeed = 1.0f;
    return a;
}

// Goes by the fixed slot, not g_wMyActor, so it still reaches the actor in the "no own character"
// rule, where g_wMyActor is NO_ACTOR.
Actor& Own() { return g_pActors[kMySlot]; }

// The thing under the cursor.
void Cursor(int kind, WORD slot, WORD id) {
    // A slot or id of 0xFFFF is what Reset uses for "nothing under the cursor"; refusal cases
    // blank one of the two fields this way.
    g_iCursorTargetKind = kind;
    g_wCursorTargetSlot = slot;
    g_wCursorTargetId = id;
}

// Clears the slot and then fills it, and maps the server id to the slot in the given map, so a
// lookup by id finds it. The list and the map must belong together: either the first list with its
// map, or the second list with its map.
void PlaceItem(GroundItem* list, WORD* map, WORD slot, WORD id, float x, float y) {
    GroundItem& g = list[slot];
    memset(&g, 0, sizeof g);
    g.m_bUsed = 1;
    g.m_wServerId = id;
    g.m_fX = x;
    g.m_fY = y;
    map[id] = slot;
}

// The count only grows to cover the row and never shrinks, so ShopRow(2, ...) alone gives a count
// of 3, with rows 0 and 1 left as Reset cleared them.
void ShopRow(int row, WORD item, WORD count, DWORD price = 0) {
    g_aShopList[row].m_wItemId = item;
    g_aShopList[row].m_wCount = count;
    g_aShopList[row].m_dwPrice = price;
    if (g_iShopListCount < row + 1) g_iShopListCount = row + 1;
}

// The same growth rule applies to g_nFriends. The index byte equals the row, and snprintf cuts a
// long name to the buffer.
void Friend(int row, DWORD key0, DWORD key1, const char* name) {
    g_aFriends[row].m_byIndex = (BYTE)row;
    g_aFriends[row].m_adwKey[0] = key0;
    g_aFriends[row].m_adwKey[1] = key1;
    snprintf(g_aFriends[row].m_szName, sizeof g_aFriends[row].m_szName, "%s", name);
    if (g_nFriends < row + 1) g_nFriends = row + 1;
}

class RequestsTest : public testenv::WorkDirTest {
protected:
    // Swaps every table the senders touch for fresh zeroed memory owned by this fixture, keeping
    // the originals so TearDown can put them back for other tests.
    void SetUp() override {
        testenv::WorkDirTest::SetUp();
        saved.actors = g_pActors;
        saved.map = g_pActorSlotById;
        saved.items = g_pGroundItems;
        saved.itemMap = g_pGroundItemSlotById;
        saved.items2 = g_pGroundItems2;
        saved.itemMap2 = g_pGroundItem2SlotById;
        saved.queue = g_pSendQueue;
        saved.request = g_pRequestBuf;
        saved.grid = g_pWalkGrid;
        saved.width = g_iWalkGridWidth;
        saved.height = g_iWalkGridHeight;
        g_pActors = (Actor*)calloc(MAX_ACTORS, sizeof(Actor));
        g_pActorSlotById = (WORD*)calloc(MAX_ACTORS, sizeof(WORD));
        g_pGroundItems = (GroundItem*)calloc(MAX_GROUND_ITEMS, sizeof(GroundItem));
        g_pGroundItemSlotById = (WORD*)calloc(GROUND_ITEM_IDS, sizeof(WORD));
        g_pGroundItems2 = (GroundItem*)calloc(MAX_GROUND_ITEMS2, sizeof(GroundItem));
        g_pGroundItem2SlotById = (WORD*)calloc(GROUND_ITEM2_IDS, sizeof(WORD));
        // The queue starts at zero and the request buffer at 0xAA, so any byte a sender leaves
        // unwritten stays visible.
        queue.assign(SEND_QUEUE_BYTES, 0);
        request.assign(REQUEST_BUF_BYTES, 0xAA);
        grid.assign(kGrid * kGrid, 1);
        g_pSendQueue = queue.data();
        g_pRequestBuf = request.data();
        g_pWalkGrid = grid.data();
        g_iWalkGridWidth = kGrid;
        g_iWalkGridHeight = kGrid;
        // Called only after g_pSendQueue points at the fixture's vector.
        InitSendQueue();
        s_windows = &windows;
        SetRequestListener(&windows);
        Reset();
    }
    void TearDown() override {
        // The listener is cleared before anything else, because windows dies with the fixture and
        // a later sender must not reach it.
        SetRequestListener(nullptr);
        s_windows = nullptr;
        free(g_pActors);
        free(g_pActorSlotById);
        free(g_pGroundItems);
        free(g_pGroundItemSlotById);
        free(g_pGroundItems2);
        free(g_pGroundItem2SlotById);
        g_pActors = saved.actors;
        g_pActorSlotById = saved.map;
        g_pGroundItems = saved.items;
        g_pGroundItemSlotById = saved.itemMap;
        g_pGroundItems2 = saved.items2;
        g_pGroundItem2SlotById = saved.itemMap2;
        g_pSendQueue = saved.queue;
        g_pRequestBuf = saved.request;
        g_pWalkGrid = saved.grid;
        g_iWalkGridWidth = saved.width;
        g_iWalkGridHeight = saved.height;
        // These globals are not saved; they are put back to fixed values that the tests changed,
        // namely no queued bytes, no own actor or id, and state 0.
        g_iSendQueueLen = 0;
        g_wMyActor = NO_ACTOR;
        g_wMyServerId = 0xFFFF;
        g_iGameState = 0;
        // Frees the catalogues the chat test loads from the work directory.
        FreeCatalogues();
        testenv::WorkDirTest::TearDown();
    }

    // Play with the own character standing at (20, 20), on foot, and every table empty.
    void Reset() {
        // Case loops run many cases inside one test, so every table is cleared again here and not
        // only in SetUp.
        memset(g_pActors, 0, MAX_ACTORS * sizeof(Actor));
        memset(g_pActorSlotById, 0, MAX_ACTORS * sizeof(WORD));
        memset(g_pGroundItems, 0, MAX_GROUND_ITEMS * sizeof(GroundItem));
        memset(g_pGroundItemSlotById, 0, GROUND_ITEM_IDS * sizeof(WORD));
        memset(g_pGroundItems2, 0, MAX_GROUND_ITEMS2 * sizeof(GroundItem));
        memset(g_pGroundItem2SlotById, 0, GROUND_ITEM2_IDS * sizeof(WORD));
        g_iSendQueueLen = 0;
        g_iGameState = STATE_PLAY;
        // Restored because one refusal case sets the grid width and height to 0.
        g_pWalkGrid = grid.data();
        g_iWalkGridWidth = kGrid;
        g_iWalkGridHeight = kGrid;
        // With the own character at (20, 20), the default pick point (30, 25) lies 10 units along
        // x and 5 along y.
        Place(kMySlot, kMyId, 20.0f, 20.0f, ACTOR_KIND_PLAYER);
        g_wMyActor = kMySlot;
        g_wMyServerId = kMyId;
        g_vPickPoint = D3DXVECTOR2(30.0f, 25.0f);
        // The pick point counts as walkable ground; move and face refusals clear this flag.
        g_bGroundCursor = 1;
        Cursor(CURSOR_TARGET_NONE, 0xFFFF, 0xFFFF);
        g_iWalkTargetKind = 0;
        // A slot of -1 means no walk target. Skill use must restore it, and the approach senders
        // set it.
        g_iWalkTargetSlot = -1;
        g_iTargetingMode = 0;
        g_bTargetingArmed = 0;
        g_wTargetingSkillId = 0;
        memset(g_aShopList, 0, sizeof g_aShopList);
        g_iShopListCount = 0;
        memset(g_aSummonShopList, 0, sizeof g_aSummonShopList);
        g_iSummonShopCount = 0;
        g_iPersonalShopSeller = 0;
        // 0xFFFF means no talk id; the "no talk id" refusals depend on it.
        g_iTalkActorId = 0xFFFF;
        memset(g_aInventory, 0, sizeof g_aInventory);
        memset(&g_OwnSummon, 0, sizeof g_OwnSummon);
        memset(g_aFriends, 0, sizeof g_aFriends);
        g_nFriends = 0;
        // -1 means no friend is selected. Removal and the 160 command both end on it.
        g_iFriendSel = -1;
        memset(&g_GuildInfo, 0, sizeof g_GuildInfo);
        // 0xFFFF means no composition target; the 133 and 134 refusals keep it.
        g_wCompTarget = 0xFFFF;
        for (int k = 0; k < COMP_ROWS; ++k) {
            // -1 marks an unused composition row.
            g_aiCompRowSlot[k] = -1;
            g_aiCompRowCount[k] = 0;
        }
        memset(g_aTradeOwnOffer, 0, sizeof g_aTradeOwnOffer);
        memset(g_awTradeOfferSlot, 0, sizeof g_awTradeOfferSlot);
        g_iTradeOwnMoney = 0;
        g_iTradeStep = 0;
        for (int k = 0; k < PERSONAL_SHOP_ROWS; ++k) {
            // -1 marks an unused personal shop row.
            g_aiPersonalShopSlot[k] = -1;
            g_adwPersonalShopPrice[k] = 0;
        }
        g_bServerOption1 = g_bServerOption2 = g_bServerOption3 = g_bServerOption4 = g_bServerOption5 = 0;
        windows.open.clear();
        windows.closed.clear();
        windows.chatInput = 0;
        windows.money = 0;
        windows.forgotten = 0;
    }

    // Only the bytes queued since the last reset of g_iSendQueueLen, so several requests sent in a
    // row appear back to back.
    std::vector<BYTE> Queued() const { return std::vector<BYTE>(queue.begin(), queue.begin() + g_iSendQueueLen); }
    // Refills the request buffer with 0xAA.
    void Dirty() { std::fill(request.begin(), request.end(), 0xAA); }

    RecordingWindows windows;
    std::vector<BYTE> queue, request, grid;
    // The originals that SetUp replaced and TearDown restores.
    struct {
        Actor* actors;
        WORD* map;
        GroundItem* items;
        WORD* itemMap;
        GroundItem* items2;
        WORD* itemMap2;
        BYTE* queue;
        BYTE* request;
        BYTE* grid;
        DWORD width;
        DWORD height;
    } saved{};
};

// One sender with what it needs to send, and the bytes it must send.
struct SenderCase {
    const char* name;
    std::function<void()> setup;
    std::function<void()> send;
    // The whole queue must equal these bytes, so an extra or missing byte fails just as a wrong
    // one does.
    Bytes expected;
};

// Every sender from 101 to 178, set up so that it sends. The request buffer is full of 0xAA
// before each, so every byte the table expects as 0 is one the sender must clear.
std::vector<SenderCase> SenderCases() {
    // For senders that need nothing prepared.
    auto none = [] {};
    // 141 header, then 1500 as the money from the listener, then one slot word per offer row with
    // only rows 0 and 1 set, a trailing 0 word, then one count word per row and another trailing
    // 0. With 15 rows that is 8 + 4 + 32 + 32 = 76 bytes.
    Bytes offer = Req(141).U32(1500);
    for (int i = 0; i < TRADE_OFFER_ROWS; ++i) offer.U16(i == 0 ? 3 : i == 1 ? 8 : 0);
    offer.U16(0);
    for (int i = 0; i < TRADE_OFFER_ROWS; ++i) offer.U16(i == 0 ? 2 : i == 1 ? 1 : 0);
    offer.U16(0);
    // Some rows carry no own id (Req rather than ReqOwn). Argument order is not byte order: 113
    // takes (8, 9999, 21, 3, 40, 41) and sends 8, the byte 3, the byte 21, 9999, 40, 41. 111 keeps
    // only the low 16 bits, 0x12345 giving 0x2345, then writes them as 32 bits. 101 truncates
    // toward zero, so 30.7 gives 30 and -0.5 gives 0.
    return {
        {"101 move to the picked point, truncated", [] { g_vPickPoint = D3DXVECTOR2(30.7f, 25.2f); },
         RequestMoveTo, ReqOwn(101).U16(30).U16(25).U16(0)},
        {"101 at x -0.5 goes to cell 0", [] { g_vPickPoint = D3DXVECTOR2(-0.5f, 3.0f); }, RequestMoveTo,
         ReqOwn(101).U16(0).U16(3).U16(0)},
        {"101 in the last cell of the grid", [] { g_vPickPoint = D3DXVECTOR2(kGrid - 0.5f, kGrid - 0.5f); },
         RequestMoveTo, ReqOwn(101).U16(kGrid - 1).U16(kGrid - 1).U16(0)},
        {"101 at the grid's width and height", [] { g_vPickPoint = D3DXVECTOR2((float)kGrid, kGrid + 0.5f); },
         RequestMoveTo, ReqOwn(101).U16(kGrid).U16(kGrid).U16(0)},
        {"102 act on a player character",
         [] {
             // The target stands 2 units from the own character, and its kind matches the cursor
             // kind; only its server id is sent.
             Place(5, 0x0500, 22.0f, 20.0f, ACTOR_KIND_PLAYER);
             Cursor(CURSOR_TARGET_PLAYER, 5, 0x0500);
         },
         RequestActOnActor, ReqOwn(102).U16(0x0500)},
        {"102 act on a monster",
         [] {
             // The monster goes through the Alt sender, but the expected code is still 102.
             Place(6, 0x0501, 22.0f, 20.0f, ACTOR_KIND_MONSTER);
             Cursor(CURSOR_TARGET_MONSTER, 6, 0x0501);
         },
         RequestActOnActorAlt, ReqOwn(102).U16(0x0501)},
        {"103 pick up",
         [] {
             // The server id 77 goes out, not the slot 3.
             PlaceItem(g_pGroundItems, g_pGroundItemSlotById, 3, 77, 21.0f, 20.0f);
             Cursor(CURSOR_TARGET_GROUND_ITEM, 3, 77);
         },
         RequestPickUpGroundItem, ReqOwn(103).U16(77)},
        {"104 pick up from the second list",
         [] {
             // The second list has its own id map and its own code, 104.
             PlaceItem(g_pGroundItems2, g_pGroundItem2SlotById, 2, 9, 21.0f, 20.0f);
             Cursor(CURSOR_TARGET_GROUND_ITEM2, 2, 9);
         },
         RequestPickUpGroundItem2, ReqOwn(104).U16(9)},
        {"105 talk to a present NPC",
         [] {
             // With flag 0, the talk id must belong to a present actor; the refusal "flag 0 and
             // nobody present" uses the same id without the NPC.
             Place(7, 0x0600, 25.0f, 20.0f, ACTOR_KIND_NPC);
             g_iTalkActorId = 0x0600;
         },
         [] { RequestTalkToActor(0); }, ReqOwn(105).U16(0x0600)},
        {"105 with flag 1 needs no actor", [] { g_iTalkActorId = 9998; }, [] { RequestTalkToActor(1); },
         ReqOwn(105).U16(9998)},
        {"106 dialog answer", [] { g_iTalkActorId = 0x0600; }, [] { RequestEventAnswer(3); },
         ReqOwn(106).U16(0x0600).U32(3)},
        {"107 buy: every row, chosen or not",
         [] {
             // Buying sends the talk id, the row count 3, and then each row's item and amount,
             // zero amounts included.
             g_iTalkActorId = 0x0600;
             ShopRow(0, 11, 0);
             ShopRow(1, 12, 2);
             ShopRow(2, 13, 0);
         },
         RequestBuyItems, Req(107).U16(0x0600).U16(3).U16(11).U16(0).U16(12).U16(2).U16(13).U16(0)},
        {"108 sell: the price's low half as the key",
         [] {
             // Each row is keyed by the low 16 bits of its price: 0x00051234 gives 0x1234 and
             // 0x00060042 gives 0x0042.
             g_iTalkActorId = 0x0600;
             ShopRow(0, 11, 4, 0x00051234);
             ShopRow(1, 12, 0, 0x00060042);
         },
         RequestSellItems, Req(108).U16(0x0600).U16(2).U16(0x1234).U16(4).U16(0x0042).U16(0)},
        {"109 use the last inventory slot", none, [] { RequestUseItem(INVENTORY_SLOTS - 1); },
         ReqOwn(109).U16(29)},
        {"111 item action, argument widened from 16 bits", none, [] { RequestItemAction(8, 0x12345); },
         ReqOwn(111).U16(8).U32(0x2345)},
        {"112 move item", none, [] { RequestMoveItem(8, 3, 33, 7, 5); },
         ReqOwn(112).U16(8).U16(3).U16(33).U16(7).U16(5)},
        {"113 skill on the ground", none, [] { RequestUseSkill(8, 9999, 21, 3, 40, 41); },
         ReqOwn(113).U16(8).U8(3).U8(21).U16(9999).U16(40).U16(41)},
        {"114 stat up", none, [] { RequestStatUp(4); }, ReqOwn(114).U16(4)},
        {"115 skill up, the second argument", none, [] { RequestSkillUp(7, SKILL_LIST_ENTRIES - 1); },
         ReqOwn(115).U16(49)},
        {"116 quick command", none, [] { RequestQuickCommand(24); }, ReqOwn(116).U16(24)},
        {"120 party invite", none, [] { RequestPartyInvite(0x0700); }, ReqOwn(120).U16(0x0700)},
        {"121 party reply", none, [] { RequestPartyInviteReply(1); }, ReqOwn(121).U16(1)},
        {"122 guild invite", none, [] { RequestGuildInvite(0x0701); }, ReqOwn(122).U16(0x0701)},
        {"123 guild reply", none, [] { RequestGuildInviteReply(0); }, ReqOwn(123).U16(0)},
        {"124 trade invite", none, [] { RequestTradeInvite(0x0702); }, ReqOwn(124).U16(0x0702)},
        {"125 trade reply", none, [] { RequestTradeInviteReply(1); }, ReqOwn(125).U16(1)},
        {"126 friend invite", none, [] { RequestFriendInvite(0x0703); }, ReqOwn(126).U16(0x0703)},
        {"127 friend reply", none, [] { RequestFriendInviteReply(1); }, ReqOwn(127).U16(1)},
        {"128 party battle invite", none, [] { RequestPtBattleInvite(0x0704); }, ReqOwn(128).U16(0x0704)},
        {"129 party battle reply", none, [] { RequestPtBattleInviteReply(2); }, ReqOwn(129).U16(2)},
        {"130 party command", none, RequestPartyCommand130, Req(130)},
        {"131 party command", none, RequestPartyCommand131, Req(131)},
        {"132 remove party member", none, [] { RequestPartyRemoveMember(2); }, ReqOwn(132).U16(2)},
        {"133 item composition: used rows in their places",
         [] {
             // Slots -1 and 30 count as unused: the count is 3, their slot bytes are 0, and their
             // counts 6 and 8 become 0. Five slot bytes and five count words each get one trailing
             // zero, so the body after the target is 2 + 6 + 12 bytes.
             g_wCompTarget = 4;
             const int slots[COMP_ROWS] = {5, -1, 7, 30, 9};
             const int counts[COMP_ROWS] = {2, 6, 1, 8, 3};
             for (int k = 0; k < COMP_ROWS; ++k) {
                 g_aiCompRowSlot[k] = slots[k];
                 g_aiCompRowCount[k] = counts[k];
             }
         },
         RequestItemComposite,
         ReqOwn(133).U16(4).U16(3).U8(5).U8(0).U8(7).U8(0).U8(9).U8(0).U16(2).U16(0).U16(1).U16(0).U16(3).U16(0)},
        {"134 summon composition: amount 1 per used row",
         [] {
             // Used rows are 1 and 4; slots -1 and 5 are dropped. Each used row sends amount 1
             // whatever its count of 7, so the count is 2.
             g_wCompTarget = 6;
             const int slots[COMP_ROWS] = {1, -1, 5, 4, -1};
             for (int k = 0; k < COMP_ROWS; ++k) {
                 g_aiCompRowSlot[k] = slots[k];
                 g_aiCompRowCount[k] = 7;
             }
         },
         RequestSummonComposite,
         ReqOwn(134).U16(6).U16(2).U8(1).U8(0).U8(0).U8(4).U8(0).U8(0).U16(1).U16(0).U16(0).U16(1).U16(0).U16(0)},
        {"140 trade cancel", none, RequestTradeCancel, Req(140)},
        {"141 trade offer: money and 15 rows",
         [] {
             // The money comes from the listener, not from g_iTradeOwnMoney; the sender then
             // stores it there.
             s_windows->money = 1500;
             g_awTradeOfferSlot[0] = 3;
             g_awTradeOfferSlot[1] = 8;
             g_aTradeOwnOffer[0].m_wCount = 2;
             g_aTradeOwnOffer[1].m_wCount = 1;
         },
         RequestTradeOffer, offer},
        {"142 trade confirm", none, RequestTradeConfirm, Req(142)},
        {"143 face the picked point", [] { g_vPickPoint = D3DXVECTOR2(20.0f, 30.0f); }, RequestFaceDirection,
         ReqOwn(143).U16(1570)},
        {"144 revive", none, RequestRevive, Req(144)},
        {"150 key command", none, RequestKeyCommand150, Req(150)},
        {"151 bank list", none, RequestBankList, Req(151)},
        {"152 guild bank list", none, RequestGuildBankList, Req(152)},
        {"153 close bank", none, RequestCloseBank, Req(153)},
        {"154 close guild bank", none, RequestCloseGuildBank, Req(154)},
        {"160 friend command", none, RequestFriendCommand160, Req(160)},
        {"161 remove the selected friend",
         [] {
             // The row index and both key words go out; the name does not.
             Friend(0, 0x11111111, 0x22222222, "First");
             Friend(1, 0x33333333, 0x44444444, "Second");
             g_iFriendSel = 0;
         },
         RequestRemoveFriend, ReqOwn(161).U16(0).U32(0x11111111).U32(0x22222222)},
        {"167 guild command", [] { g_GuildInfo.m_wMemberCount = 3; }, [] { RequestGuildCommand(5); },
         ReqOwn(167).U16(5)},
        {"169 open item shop: bad rows as 0xFF, price 0",
         [] {
             // A slot of -1, a slot of 30, and slot 4 with price 0 each go out as 0xFF with price
             // 0. Slot 29 keeps its full price 0x01020304. The own id is written here as 32 bits,
             // not 16.
             const int slots[PERSONAL_SHOP_ROWS] = {2, -1, 30, 4, 29};
             const DWORD prices[PERSONAL_SHOP_ROWS] = {100, 50, 70, 0, 0x01020304};
             for (int k = 0; k < PERSONAL_SHOP_ROWS; ++k) {
                 g_aiPersonalShopSlot[k] = slots[k];
                 g_adwPersonalShopPrice[k] = prices[k];
             }
         },
         RequestOpenPersonalItemShop,
         Req(169).U32(kMyId).U8(2).U8(0xFF).U8(0xFF).U8(0xFF).U8(29).Zero(3).U32(100).U32(0).U32(0).U32(0).U32(
             0x01020304).Zero(12)},
        {"170 open summon shop: rows of the carried summons",
         [] {
             // Slot 5 is dropped with price 70, and slot 4 is dropped with price 0, while slots 2
             // and 1 go out with their prices.
             const int slots[PERSONAL_SHOP_ROWS] = {2, -1, 5, 4, 1};
             const DWORD prices[PERSONAL_SHOP_ROWS] = {100, 50, 70, 0, 9};
             for (int k = 0; k < PERSONAL_SHOP_ROWS; ++k) {
                 g_aiPersonalShopSlot[k] = slots[k];
                 g_adwPersonalShopPrice[k] = prices[k];
             }
         },
         RequestOpenPersonalSummonShop,
         Req(170).U32(kMyId).U8(2).U8(0xFF).U8(0xFF).U8(0xFF).U8(1).Zero(3).U32(100).U32(0).U32(0).U32(0).U32(9).Zero(
             12)},
        {"171 close personal shop", none, RequestClosePersonalShop, Req(171)},
        {"172 actor context", none, [] { RequestActorContext(0x0800); }, ReqOwn(172).U16(0x0800)},
        {"173 buy from a personal item shop",
         [] {
             // The seller id replaces the own id, and a row with amount 0 is still sent.
             g_iPersonalShopSeller = 0x0900;
             ShopRow(0, 21, 1);
             ShopRow(1, 22, 0);
         },
         RequestBuyFromPersonalItemShop, Req(173).U16(0x0900).U16(2).U16(21).U16(1).U16(22).U16(0)},
        {"174 buy from a personal summon shop",
         [] {
             // Every listed summon goes out, with its chosen flag as the amount, so only row 1
             // carries a 1.
             g_iPersonalShopSeller = 0x0900;
             g_iSummonShopCount = 3;
             const WORD ids[3] = {0x31, 0x32, 0x33};
             for (int i = 0; i < 3; ++i) g_aSummonShopList[i].m_wSummonId = ids[i];
             g_aSummonShopList[1].m_bChosen = 1;
         },
         RequestBuyFromPersonalSummonShop,
         Req(174).U16(0x0900).U16(3).U16(0x31).U16(0).U16(0x32).U16(1).U16(0x33).U16(0)},
        {"175 options as bits",
         [] {
             // Any nonzero option sets one bit: option 1 gives bit 0, option 3 (value 7) gives
             // only bit 2, and option 5 gives bit 4, so 1 + 4 + 16 = 0x15.
             g_bServerOption1 = 1;
             g_bServerOption3 = 7;
             g_bServerOption5 = 1;
         },
         RequestSetOption, Req(175).U32(0x15)},
        {"176 summon command", [] { g_OwnSummon.m_bPresent = 1; }, RequestSummonCommand, Req(176)},
        {"177 online shop list", none, [] { RequestOnlineShop(512); }, ReqOwn(177).U16(0).U32(512)},
        {"178 quest list", none, [] { RequestQuestList(kMyId); }, ReqOwn(178).U16(kMyId)},
    };
}

// Each case starts from Reset, then its setup, then Dirty. Between the 0xAA fill and the check,
// only the sender writes.
TEST_F(RequestsTest, EverySenderWritesItsExactBytes) {
    for (const SenderCase& c : SenderCases()) {
        SCOPED_TRACE(c.name);
        Reset();
        c.setup();
        Dirty();
        // Any byte the expectation holds as 0 but the sender skipped would still read 0xAA here.
        c.send();
        EXPECT_EQ(Queued(), c.expected.v());
    }
}

// What a sender may change besides the queue; a refused request changes none of it.
struct SideState {
    // Everything a sender may change outside the queue, compared as a whole through the defaulted
    // ==.
    int tradeStep, tradeMoney, friendSel, friends, walkKind, walkSlot, targeting, chatInput, forgotten;
    size_t closed;
    float ownTargetX, ownTargetY, ownMoveTime2;
    bool operator==(const SideState&) const = default;
};

// Read through s_windows and Own(), so it is valid only inside a running fixture.
SideState Side() {
    return {g_iTradeStep,
            g_iTradeOwnMoney,
            g_iFriendSel,
            g_nFriends,
            g_iWalkTargetKind,
            g_iWalkTargetSlot,
            g_iTargetingMode,
            s_windows->chatInput,
            s_windows->forgotten,
            s_windows->closed.size(),
            Own().m_fTargetX,
            Own().m_fTargetY,
            Own().m_fMoveTime2};
}

// Each sender, already set up so that it would send, is run in two other states with the own id,
// and once with the id 0xFFFF.
TEST_F(RequestsTest, NoSenderActsOutsidePlayOrWithoutTheOwnId) {
    struct Guard {
        const char* name;
        int state;
        WORD id;
    } const guards[] = {{"loading the world", 50, kMyId}, {"leaving the world", 61, kMyId}, {"id unknown", 60, 0xFFFF}};
    for (const SenderCase& c : SenderCases()) {
        for (const Guard& g : guards) {
            SCOPED_TRACE(std::string(c.name) + ", " + g.name);
            Reset();
            c.setup();
            // Targeting mode is raised so that a sender clearing it, as skill use does, would show
            // up in Side if it got past the guard.
            g_iTargetingMode = 1;
            g_iGameState = g.state;
            g_wMyServerId = g.id;
            const SideState before = Side();
            c.send();
            EXPECT_EQ(g_iSendQueueLen, 0);
            EXPECT_TRUE(Side() == before);
        }
    }
}

TEST_F(RequestsTest, RequestsOutsideTheirBoundsAreRefused) {
    struct Refusal {
        const char* name;
        std::function<void()> setup;
        std::function<void()> send;
    };
    auto none = [] {};
    // The refusal names call look byte 7 at 20 mounted.
    auto mounted = [] { Own().m_abyLook[7] = 20; };
    auto playerUnderCursor = [] {
        Place(5, 0x0500, 22.0f, 20.0f, ACTOR_KIND_PLAYER);
        Cursor(CURSOR_TARGET_PLAYER, 5, 0x0500);
    };
    auto itemUnderCursor = [] {
        PlaceItem(g_pGroundItems, g_pGroundItemSlotById, 3, 77, 21.0f, 20.0f);
        Cursor(CURSOR_TARGET_GROUND_ITEM, 3, 77);
    };
    // NaN must be refused; every comparison with NaN is false.
    const float nan = std::nanf("");
    const Refusal refusals[] = {
        {"101 x above the grid width", [] { g_vPickPoint = D3DXVECTOR2(kGrid + 1.0f, 3.0f); }, RequestMoveTo},
        {"101 y above the grid height", [] { g_vPickPoint = D3DXVECTOR2(3.0f, kGrid + 1.0f); }, RequestMoveTo},
        {"101 x at -1", [] { g_vPickPoint = D3DXVECTOR2(-1.0f, 3.0f); }, RequestMoveTo},
        {"101 x not a number", [nan] { g_vPickPoint = D3DXVECTOR2(nan, 3.0f); }, RequestMoveTo},
        {"101 far outside", [] { g_vPickPoint = D3DXVECTOR2(1e9f, -1e9f); }, RequestMoveTo},
        {"101 no walk grid", [] { g_iWalkGridWidth = g_iWalkGridHeight = 0; }, RequestMoveTo},
        {"101 pick not on walkable ground", [] { g_bGroundCursor = 0; }, RequestMoveTo},
        {"102 another kind under the cursor",
         [] {
             // The cursor kind disagrees with the actor's kind.
             Place(5, 0x0500, 22.0f, 20.0f, ACTOR_KIND_PLAYER);
             Cursor(CURSOR_TARGET_MONSTER, 5, 0x0500);
         },
         RequestActOnActor},
        {"102 no cursor slot", [playerUnderCursor] {
             playerUnderCursor();
             // The cursor id is kept and only the slot is blanked; the next case does the reverse.
             g_wCursorTargetSlot = 0xFFFF;
         },
         RequestActOnActor},
        {"102 no cursor id", [playerUnderCursor] {
             playerUnderCursor();
             g_wCursorTargetId = 0xFFFF;
         },
         RequestActOnActor},
        {"102 status 0x200", [playerUnderCursor] {
             playerUnderCursor();
             // The same status bit that makes CanPlayerAct answer 0.
             Own().m_wStatus = 0x200;
         }, RequestActOnActor},
        {"102 mounted", [playerUnderCursor, mounted] {
             playerUnderCursor();
             mounted();
         }, RequestActOnActor},
        {"103 an item of the second list under the cursor",
         [itemUnderCursor] {
             itemUnderCursor();
             g_iCursorTargetKind = CURSOR_TARGET_GROUND_ITEM2;
         },
         RequestPickUpGroundItem},
        {"103 status 0x200", [itemUnderCursor] {
             itemUnderCursor();
             Own().m_wStatus = 0x200;
         }, RequestPickUpGroundItem},
        {"104 mounted",
         [mounted] {
             Cursor(CURSOR_TARGET_GROUND_ITEM2, 2, 9);
             mounted();
         },
         RequestPickUpGroundItem2},
        {"105 no talk id", none, [] { RequestTalkToActor(1); }},
        {"105 flag 0 and nobody present", [] { g_iTalkActorId = 0x0600; }, [] { RequestTalkToActor(0); }},
        {"105 mounted", [mounted] {
             g_iTalkActorId = 9998;
             mounted();
         }, [] { RequestTalkToActor(1); }},
        {"106 no talk id", none, [] { RequestEventAnswer(1); }},
        {"106 negative talk id", [] { g_iTalkActorId = -1; }, [] { RequestEventAnswer(1); }},
        {"107 every amount 0", [] {
             ShopRow(0, 11, 0);
             ShopRow(1, 12, 0);
         }, RequestBuyItems},
        {"107 empty list", none, RequestBuyItems},
        {"107 a count past the list", [] {
             ShopRow(0, 11, 1);
             // Refused even with a chosen row, because the count runs past SHOP_LIST_ROWS.
             g_iShopListCount = SHOP_LIST_ROWS + 1;
         },
         RequestBuyItems},
        {"107 mounted", [mounted] {
             ShopRow(0, 11, 1);
             mounted();
         }, RequestBuyItems},
        {"108 no talk id", [] { ShopRow(0, 11, 1); }, RequestSellItems},
        {"109 slot 30, past the inventory", none, [] { RequestUseItem(INVENTORY_SLOTS); }},
        {"109 slot -1", none, [] { RequestUseItem(-1); }},
        {"109 mounted", mounted, [] { RequestUseItem(0); }},
        {"114 stat 0", none, [] { RequestStatUp(0); }},
        {"114 stat 5", none, [] { RequestStatUp(5); }},
        {"115 row 50, past the skill list", none, [] { RequestSkillUp(0, SKILL_LIST_ENTRIES); }},
        {"115 row -1", none, [] { RequestSkillUp(0, -1); }},
        {"116 command 25", none, [] { RequestQuickCommand(25); }},
        {"116 command -1", none, [] { RequestQuickCommand(-1); }},
        {"120 no one", none, [] { RequestPartyInvite(0xFFFF); }},
        {"122 no one", none, [] { RequestGuildInvite(0xFFFF); }},
        {"124 no one", none, [] { RequestTradeInvite(0xFFFF); }},
        {"126 no one", none, [] { RequestFriendInvite(0xFFFF); }},
        {"128 no one", none, [] { RequestPtBattleInvite(0xFFFF); }},
        {"132 no member", none, [] { RequestPartyRemoveMember(0xFFFF); }},
        {"133 no composition target", [] { g_aiCompRowSlot[0] = 1; }, RequestItemComposite},
        {"134 no composition target", [] { g_aiCompRowSlot[0] = 1; }, RequestSummonComposite},
        {"143 pick not on walkable ground", [] { g_bGroundCursor = 0; }, RequestFaceDirection},
        {"150 mounted", mounted, RequestKeyCommand150},
        {"161 no friends", [] { g_iFriendSel = 0; }, RequestRemoveFriend},
        {"161 no selection", [] { Friend(0, 1, 2, "A"); }, RequestRemoveFriend},
        {"161 a selection past the list", [] {
             Friend(0, 1, 2, "A");
             g_iFriendSel = 1;
         }, RequestRemoveFriend},
        {"167 no guild", none, [] { RequestGuildCommand(5); }},
        {"167 no argument", [] { g_GuildInfo.m_wMemberCount = 3; }, [] { RequestGuildCommand(0xFFFF); }},
        {"169 mounted", mounted, RequestOpenPersonalItemShop},
        {"170 mounted", mounted, RequestOpenPersonalSummonShop},
        {"172 mounted", mounted, [] { RequestActorContext(0x0800); }},
        {"173 nothing chosen", [] { ShopRow(0, 21, 0); }, RequestBuyFromPersonalItemShop},
        {"174 nothing chosen", [] { g_iSummonShopCount = 2; }, RequestBuyFromPersonalSummonShop},
        {"174 a count past the list",
         [] {
             // Past SUMMON_SHOP_ROWS, and refused even though row 0 is chosen.
             g_iSummonShopCount = SUMMON_SHOP_ROWS + 1;
             g_aSummonShopList[0].m_bChosen = 1;
         },
         RequestBuyFromPersonalSummonShop},
        {"176 no own summon", none, RequestSummonCommand},
        {"177 entry 513", none, [] { RequestOnlineShop(513); }},
        {"177 entry -1", none, [] { RequestOnlineShop(-1); }},
        {"178 no argument", none, [] { RequestQuestList(0xFFFF); }},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        Reset();
        r.setup();
        // Captured after setup, so only changes made by the sender are caught.
        const SideState before = Side();
        r.send();
        EXPECT_EQ(g_iSendQueueLen, 0);
        EXPECT_TRUE(Side() == before);
    }
}

TEST_F(RequestsTest, ALongRequestLeavesNothingInTheNextOne) {
    // A trade offer fills 76 bytes with values; the move request after it must not carry any of
    // them in the two bytes it leaves unfilled, nor the item composition in its unused rows.
    for (int i = 0; i < TRADE_OFFER_ROWS; ++i) {
        // Every offer field holds a nonzero pattern, and money -1 fills its four bytes with 0xFF.
        g_awTradeOfferSlot[i] = 0x5A5A;
        g_aTradeOwnOffer[i].m_wCount = 0xA5A5;
    }
    windows.money = -1;
    RequestTradeOffer();
    // Drops the trade request from the queue, so only the two requests after it are compared.
    g_iSendQueueLen = 0;

    RequestMoveTo();
    g_wCompTarget = 1;
    g_aiCompRowSlot[2] = 4;
    g_aiCompRowCount[2] = 1;
    RequestItemComposite();
    std::vector<BYTE> sent = Queued();
    // 16 bytes of move request, then 32 of item composition.
    ASSERT_EQ(sent.size(), 16u + 32u);
    // The move request's last word, which it never takes from the pick point.
    EXPECT_EQ(sent[14], 0);
    EXPECT_EQ(sent[15], 0);
    const BYTE* composite = sent.data() + 16;
    // Offsets 14 to 19 are the six slot bytes and 20 to 31 the six count words. Only row 2's slot
    // byte at 16 and count at 24 (20 + 2 × 2) hold values.
    for (int at : {14, 15, 17, 18, 19, 20, 21, 22, 23, 26, 27, 28, 29, 30, 31}) EXPECT_EQ(composite[at], 0) << at;
    EXPECT_EQ(composite[16], 4);
    EXPECT_EQ(composite[24], 1);
}

TEST_F(RequestsTest, CanPlayerActFollowsWindowsMovementStatusAndMotion) {
    struct Rule {
        std::string name;
        std::function<void()> setup;
        bool expected;
    };
    // An inventory window, a server move in progress and muting all leave the player free to act,
    // while a local step in progress or a missing own actor stop it.
    std::vector<Rule> rules = {
        {"standing", [] {}, true},
        {"inventory open", [] { s_windows->open.insert(8); }, true},
        {"being moved by the local step", [] { Own().m_fMoveTime = 0.5f; }, false},
        {"walking a server move", [] {
             Own().m_fMoveTime2 = 3.0f;
             Own().m_byMotion = 1;
         }, true},
        {"muted only", [] { Own().m_wStatus = 0x20; }, true},
        {"no own character", [] { g_wMyActor = NO_ACTOR; }, false},
    };
    // Each of these window ids blocks on its own.
    for (int id : {15, 16, 17, 18, 19, 20, 33, 34, 35, 40, 41})
        rules.push_back({"window " + std::to_string(id), [id] { s_windows->open.insert(id); }, false});
    // Each status bit blocks on its own, while 0x20 alone does not.
    for (WORD bit : {0x4, 0x8, 0x10, 0x200})
        rules.push_back({"status " + std::to_string(bit), [bit] { Own().m_wStatus = bit; }, false});
    for (BYTE motion : {0, 1, 8, 9, 10, 12, 13, 15, 16})
        rules.push_back({"motion " + std::to_string(motion), [motion] { Own().m_byMotion = motion; }, true});
    for (BYTE motion : {2, 3, 4, 5, 6, 11, 20, 22})
        rules.push_back({"motion " + std::to_string(motion), [motion] { Own().m_byMotion = motion; }, false});
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.name);
        Reset();
        r.setup();
        EXPECT_EQ(CanPlayerAct(), r.expected ? 1 : 0);
    }
}

// The request goes out as long as the guard passes. The local walk to (30, 25) starts only while
// CanPlayerAct allows it.
TEST_F(RequestsTest, MoveToWalksAtOnceOnlyWhenThePlayerMayAct) {
    RequestMoveTo();
    EXPECT_EQ(g_iSendQueueLen, 16);
    EXPECT_GT(Own().m_fMoveTime2, 0.0f);
    EXPECT_FLOAT_EQ(Own().m_fTargetX, 30.0f);
    EXPECT_FLOAT_EQ(Own().m_fTargetY, 25.0f);

    Reset();
    // Window 17 is one of the ids that blocks CanPlayerAct, so the target stays at the own
    // position.
    windows.open.insert(17);  // the buy menu
    RequestMoveTo();
    EXPECT_EQ(g_iSendQueueLen, 16) << "the request goes either way";
    EXPECT_EQ(Own().m_fMoveTime2, 0.0f);
    EXPECT_FLOAT_EQ(Own().m_fTargetX, 20.0f);
}

// The walk target is set in both cases. An item 5 units away starts no walk. One at 40 starts a
// walk to 40 - 9 = 31 on the line from the own character.
TEST_F(RequestsTest, PickUpWalksToNineUnitsShortOnlyWhenFarther) {
    struct Case {
        float itemX;
        bool walks;
        float targetX;
    } const cases[] = {{25.0f, false, 20.0f}, {40.0f, true, 31.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemX);
        Reset();
        PlaceItem(g_pGroundItems, g_pGroundItemSlotById, 3, 77, c.itemX, 20.0f);
        Cursor(CURSOR_TARGET_GROUND_ITEM, 3, 77);
        RequestPickUpGroundItem();
        EXPECT_EQ(g_iSendQueueLen, 12);
        EXPECT_EQ(g_iWalkTargetKind, 1);
        EXPECT_EQ(g_iWalkTargetSlot, 3);
        EXPECT_EQ(Own().m_fMoveTime2 > 0.0f, c.walks);
        EXPECT_NEAR(Own().m_fTargetX, c.targetX, 1e-4f);
        EXPECT_NEAR(Own().m_fTargetY, 20.0f, 1e-4f);
    }
}

// The target stands 10 units away at x 30. A walk stops 4.5 short, at 25.5. Weapon look bytes 0
// and 6 walk, while 3 and 4 keep the own character at 20.
TEST_F(RequestsTest, ActOnActorWalksUpWithAMeleeWeaponOnly) {
    struct Case {
        const char* name;
        int cursorKind;
        void (*send)();
        BYTE weapon;
        bool walks;
    } const cases[] = {
        {"player, bare hands", CURSOR_TARGET_PLAYER, RequestActOnActor, 0, true},
        {"monster, weapon 6", CURSOR_TARGET_MONSTER, RequestActOnActorAlt, 6, true},
        {"monster, weapon 3 (ranged)", CURSOR_TARGET_MONSTER, RequestActOnActorAlt, 3, false},
        {"player, weapon 4 (ranged)", CURSOR_TARGET_PLAYER, RequestActOnActor, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Own().m_abyLook[5] = c.weapon;
        Place(9, 0x0909, 30.0f, 20.0f, c.cursorKind == CURSOR_TARGET_PLAYER ? ACTOR_KIND_PLAYER : ACTOR_KIND_MONSTER);
        Cursor(c.cursorKind, 9, 0x0909);
        c.send();
        EXPECT_EQ(Queued(), ReqOwn(102).U16(0x0909).v());
        EXPECT_EQ(g_iWalkTargetKind, c.cursorKind);
        EXPECT_EQ(g_iWalkTargetSlot, 9);
        EXPECT_EQ(Own().m_fMoveTime2 > 0.0f, c.walks);
        EXPECT_NEAR(Own().m_fTargetX, c.walks ? 25.5f : 20.0f, 1e-4f);
    }
}

TEST_F(RequestsTest, SendersChangeWhatTheyOwn) {
    // Skill use ends the target picking and the walk target.
    g_iTargetingMode = 1;
    g_bTargetingArmed = 1;
    g_wTargetingSkillId = 21;
    g_iWalkTargetKind = 3;
    g_iWalkTargetSlot = 9;
    // Arguments as in case 113: 3 goes to the byte after the id, and 21 matches the armed skill.
    RequestUseSkill(3, 0x0909, 21, 1, 0, 0);
    EXPECT_EQ(g_iTargetingMode, 0);
    EXPECT_EQ(g_bTargetingArmed, 0);
    EXPECT_EQ(g_wTargetingSkillId, 0);
    EXPECT_EQ(g_iWalkTargetKind, 0);
    EXPECT_EQ(g_iWalkTargetSlot, -1);

    // The trade steps, the chat line's input and the amount box.
    Reset();
    // The offer reads 250 from the listener into g_iTradeOwnMoney and moves the step to 2.
    windows.money = 250;
    RequestTradeOffer();
    EXPECT_EQ(g_iTradeStep, 2);
    EXPECT_EQ(g_iTradeOwnMoney, 250);
    RequestTradeConfirm();
    EXPECT_EQ(g_iTradeStep, 3);
    RequestTradeCancel();
    EXPECT_EQ(g_iTradeStep, 3) << "the cancel changes no step";
    // Offer, confirm and cancel each hand input to chat and close window 32, in that order.
    EXPECT_EQ(windows.chatInput, 3);
    EXPECT_EQ(windows.closed, (std::vector<int>{32, 32, 32}));

    // Windows closed by the others; the personal shop closes the composition windows only when
    // they are open.
    Reset();
    // Closed ids in call order: moving an item closes 32, item composition 28, summon composition
    // 29. The personal shop, with only 29 open, closes 29 and not 28.
    RequestMoveItem(8, 1, 8, 2, 1);
    g_wCompTarget = 1;
    RequestItemComposite();
    RequestSummonComposite();
    windows.open = {29};
    RequestOpenPersonalItemShop();
    EXPECT_EQ(windows.closed, (std::vector<int>{32, 28, 29, 29}));
    RequestItemAction(8, 1);
    EXPECT_EQ(windows.forgotten, 1);

    // The friend list loses the selected row; the rows after it move up.
    Reset();
    Friend(0, 1, 2, "A");
    Friend(1, 3, 4, "B");
    Friend(2, 5, 6, "C");
    // Row 1 is removed, row 2 moves up into it, and the freed last row is cleared.
    g_iFriendSel = 1;
    RequestRemoveFriend();
    EXPECT_EQ(g_nFriends, 2);
    EXPECT_EQ(g_iFriendSel, -1);
    EXPECT_STREQ(g_aFriends[0].m_szName, "A");
    EXPECT_STREQ(g_aFriends[1].m_szName, "C");
    EXPECT_EQ(g_aFriends[2].m_adwKey[0], 0u);
    EXPECT_STREQ(g_aFriends[2].m_szName, "");
    g_iFriendSel = 0;
    // The 160 command also clears the selection.
    RequestFriendCommand160();
    EXPECT_EQ(g_iFriendSel, -1);
}

TEST_F(RequestsTest, RemovingTheLastRowOfAFullFriendListStaysInside) {
    // Every row is filled, so removing the last one has no row after it to move up.
    for (int i = 0; i < MAX_FRIENDS; ++i) Friend(i, (DWORD)i, (DWORD)i, "F");
    g_iFriendSel = MAX_FRIENDS - 1;
    RequestRemoveFriend();
    EXPECT_EQ(g_nFriends, MAX_FRIENDS - 1);
    EXPECT_EQ(g_aFriends[MAX_FRIENDS - 2].m_adwKey[0], (DWORD)(MAX_FRIENDS - 2));
    EXPECT_STREQ(g_aFriends[MAX_FRIENDS - 1].m_szName, "");
}

TEST_F(RequestsTest, AMutedCharacterIsToldAndSendsNoChat) {
    // Sample catalogues are written into the work directory, and g_szCurrentDir points there so
    // LoadCatalogues finds them.
    ASSERT_TRUE(samplecatalogue::WriteCatalogues(workDir()));
    snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
    ASSERT_EQ(LoadCatalogues(), 1);
    ClearChatRing();
    memset(g_aSentChatLine, 0, sizeof g_aSentChatLine);
    // Status 0x20 alone still lets CanPlayerAct answer 1, so the chat sender checks muting by
    // itself.
    Own().m_wStatus = 0x20;
    RequestChat("hello", 5);
    EXPECT_EQ(g_iSendQueueLen, 0);
    // The sent-line history stays empty, so a refused line is not kept.
    EXPECT_STREQ(g_aSentChatLine[0], "");
    // The newest line sits one before the write index. Adding CHAT_LINES - 1 before the modulo
    // keeps the index non-negative when g_iChatWrite is 0.
    const ChatLine& last = g_aChatLine[(g_iChatWrite + CHAT_LINES - 1) % CHAT_LINES];
    EXPECT_STREQ(last.m_szText, CatalogueLine(309));
    EXPECT_STRNE(last.m_szText, "");
    EXPECT_EQ(last.m_dwColour, g_adwChatColour[5]);

    Own().m_wStatus = 0;
    RequestChat("hello", 5);
    // Once unmuted, the same line queues 17 bytes.
    EXPECT_EQ(g_iSendQueueLen, 17);
}

}  // namespace
