// The in-game requests 101 to 178 (100, the chat line, lives with the chat): the common guard,
// CanPlayerAct, and one sender per request, each building its record in g_pRequestBuf.
#include "net/Requests.h"

#include <cstring>

#include "common/Settings.h"
#include "engine/graphics/Colour.h"
#include "engine/sound/Sound.h"
#include "net/CompositionMessages.h"
#include "net/EventMessages.h"
#include "net/ItemMessages.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/ShopMessages.h"
#include "net/SocialMessages.h"
#include "world/Actors.h"
#include "world/GroundItems.h"
#include "world/MapLoad.h"
#include "world/Picking.h"

int g_bServerOption1;
int g_bServerOption2;
int g_bServerOption3;
int g_bServerOption4;
int g_bServerOption5;
int g_bBankListWanted;
int g_bGuildBankListWanted;

namespace {

// Windows of the window table that the senders look at or close.
const int kWndTradeLeft = 15;
const int kWndTradeRight = 16;
const int kWndBuyMenu = 17;
const int kWndSellMenu = 18;
const int kWndEventMessage = 19;
const int kWndEventSelect = 20;
const int kWndItemComposite = 28;
const int kWndSummonComposite = 29;
const int kWndAskDragAmount = 32;
const int kWndBank = 33;
const int kWndGuildBank = 34;
const int kWndErrorMessage = 35;
const int kWndBuyPersonalItemSell = 40;
const int kWndBuyPersonalSummonSell = 41;

// While one of these is open the own character does not start actions.
const int kActionBlockingWindows[] = {kWndTradeLeft,    kWndTradeRight,          kWndBuyMenu,
                                      kWndSellMenu,     kWndEventMessage,        kWndEventSelect,
                                      kWndBank,         kWndGuildBank,           kWndErrorMessage,
                                      kWndBuyPersonalItemSell, kWndBuyPersonalSummonSell};

// Own status bits.
const WORD kStatusStunned = 0x4;
const WORD kStatusFrozen = 0x8;
const WORD kStatusBound = 0x10;
const WORD kStatusNoPickUp = 0x200;
const WORD kStatusNoAction = kStatusStunned | kStatusFrozen | kStatusBound | kStatusNoPickUp;

// The motions in which the own character may start an action: standing, walking, mounted,
// idle by weapon type.
const BYTE kActingMotions[] = {0, 1, 8, 9, 10, 12, 13, 15, 16};

// Weapon types (look byte 5) that fight at close range and walk up to their target.
const BYTE kMeleeWeapons[] = {0, 1, 2, 5, 6};

// How far short of its target the own character stops.
const float kActReach = 4.5f;
const float kPickUpReach = 9.0f;

// Item numbers whose use plays no click.
const WORD kSilentItemFirst = 158;
const WORD kSilentItemLast = 170;

// Bounds of the senders' arguments, by the tables they index.
const int kStatFirst = 1;
const int kStatLast = 4;
const int kQuickCommands = 25;
const int kOnlineShopListEntry = 512;

const int kHeaderOnly = 8;  // requests that stop after the code
const int kPersonalShopBytes = 52;
const int kTradeOfferBytes = 76;
const int kCompositeBytes = 32;

RequestListener* s_pListener = nullptr;

void PutU16(BYTE* at, WORD value) {
    at[0] = (BYTE)value;
    at[1] = (BYTE)(value >> 8);
}

void PutU32(BYTE* at, DWORD value) {
    for (int i = 0; i < 4; ++i) at[i] = (BYTE)(value >> (8 * i));
}

// Starts a request of `length` bytes in the request buffer: every byte of it cleared (nothing
// of an earlier request reaches the server), then the top-level code and the request code.
// Null when the buffer is missing.
BYTE* BeginRequest(DWORD code, int length) {
    if (g_pRequestBuf == nullptr || length < kHeaderOnly || length > REQUEST_BUF_BYTES) return nullptr;
    memset(g_pRequestBuf, 0, (size_t)length);
    PutU32(g_pRequestBuf, NET_REQUEST_IN_GAME);
    PutU32(g_pRequestBuf + 4, code);
    return g_pRequestBuf;
}

// A request of 8 bytes: only the codes.
// 1 when it was queued.
int SendCodeOnly(DWORD code) {
    return BeginRequest(code, kHeaderOnly) != nullptr ? SendQueueAppend(g_pRequestBuf, kHeaderOnly) : 0;
}

// A request of 12 bytes: the own server id, then one u16.
void SendOwnIdAndWord(DWORD code, WORD value) {
    BYTE* r = BeginRequest(code, 12);
    if (r == nullptr) return;
    PutU16(r + 8, g_wMyServerId);
    PutU16(r + 10, value);
    SendQueueAppend(r, 12);
}

// The own character is known and rides nothing (look byte 7 is the mount).
bool NotMounted() {
    const Actor* me = OwnActor();
    return me != nullptr && me->m_abyLook[7] == 0;
}

bool OwnStatusClear(WORD bits) {
    const Actor* me = OwnActor();
    return me != nullptr && (me->m_wStatus & bits) == 0;
}

bool IsWindowOpen(int id) { return s_pListener != nullptr && s_pListener->IsWindowOpen(id) != 0; }

void CloseWindowIfListened(int id) {
    if (s_pListener != nullptr) s_pListener->CloseWindow(id);
}

void GiveTextInputToChat() {
    if (s_pListener != nullptr) s_pListener->GiveTextInputToChat();
}

void PlayClick() { PlaySoundEffect(0, 0); }

// Walks the own character to the point `reach` short of (tx, ty) when it is farther away.
void WalkToward(float tx, float ty, float reach) {
    const Actor* me = OwnActor();
    if (me == nullptr) return;
    float x = me->m_fX;
    float y = me->m_fY;
    float angle = 0.0f;
    if (CalcApproachPoint(&x, &y, tx, ty, reach, &angle)) StartLocalMove(x, y);
}

// The checks 102 to 104 share: nothing blocks picking up or acting, the cursor names a thing of
// the kind asked for, and the own character is on foot.
bool CursorTargetUsable(int kind) {
    return OwnStatusClear(kStatusNoPickUp) && g_wCursorTargetSlot < 0xFFFF && g_wCursorTargetId < 0xFFFF &&
           NotMounted() && g_iCursorTargetKind == kind;
}

void ActOnCursorActor(int kind) {
    if (!CanSendGameRequest() || !CursorTargetUsable(kind)) return;
    SendOwnIdAndWord(102, g_wCursorTargetId);
    g_iWalkTargetKind = kind;
    g_iWalkTargetSlot = g_wCursorTargetSlot;
    if (!CanPlayerAct()) return;
    WORD slot = FindActorByServerId(g_wCursorTargetId);
    if (slot == NO_ACTOR) return;
    const BYTE weapon = OwnActor()->m_abyLook[5];
    for (BYTE melee : kMeleeWeapons) {
        if (weapon == melee) {
            WalkToward(g_pActors[slot].m_fX, g_pActors[slot].m_fY, kActReach);
            return;
        }
    }
}

void PickUpCursorItem(int kind, DWORD code, WORD (*find)(WORD), const GroundItem* list) {
    if (!CanSendGameRequest() || !CursorTargetUsable(kind)) return;
    SendOwnIdAndWord(code, g_wCursorTargetId);
    g_iWalkTargetSlot = g_wCursorTargetSlot;
    g_iWalkTargetKind = kind;
    if (!CanPlayerAct() || list == nullptr) return;
    WORD slot = find(g_wCursorTargetId);
    if (slot == NO_GROUND_ITEM) return;
    WalkToward(list[slot].m_fX, list[slot].m_fY, kPickUpReach);
}

// The talk id names a server id (0 to 0xFFFE).
bool TalkIdValid() { return g_iTalkActorId >= 0 && g_iTalkActorId < 0xFFFF; }

// The rows of a list request: every row goes out (chosen amounts of 0 included) once one amount
// is not 0. `sender` fills the field at offset 8; `row(i, &first, &second)` gives row i.
template <typename Row>
void SendList(DWORD code, WORD sender, int count, int capacity, Row row) {
    if (count <= 0 || count > capacity) return;
    bool anyChosen = false;
    for (int i = 0; i < count; ++i) {
        WORD first = 0;
        WORD second = 0;
        row(i, &first, &second);
        if (second != 0) anyChosen = true;
    }
    if (!anyChosen) return;
    const int length = 12 + 4 * count;
    BYTE* r = BeginRequest(code, length);
    if (r == nullptr) return;
    PutU16(r + 8, sender);
    PutU16(r + 10, (WORD)count);
    for (int i = 0; i < count; ++i) {
        WORD first = 0;
        WORD second = 0;
        row(i, &first, &second);
        PutU16(r + 12 + 4 * i, first);
        PutU16(r + 14 + 4 * i, second);
    }
    SendQueueAppend(r, length);
    PlayClick();
}

// 133 and 134: each used row (a slot inside the table it names) fills its slot byte and amount.
void SendComposite(DWORD code, int rowTableSize, bool amountOne, int window) {
    if (!CanSendGameRequest() || g_wCompTarget == 0xFFFF) return;
    BYTE* r = BeginRequest(code, kCompositeBytes);
    if (r == nullptr) return;
    PutU16(r + 8, g_wMyServerId);
    PutU16(r + 10, g_wCompTarget);
    WORD used = 0;
    for (int k = 0; k < COMP_ROWS; ++k) {
        const int slot = g_aiCompRowSlot[k];
        if (slot < 0 || slot >= rowTableSize) continue;
        r[14 + k] = (BYTE)slot;
        PutU16(r + 20 + 2 * k, amountOne ? 1 : (WORD)g_aiCompRowCount[k]);
        ++used;
    }
    PutU16(r + 12, used);
    SendQueueAppend(r, kCompositeBytes);
    CloseWindowIfListened(window);
}

// 169 and 170: the five rows of the own shop; a row that is empty, outside its table or priced 0
// goes out as slot 0xFF and price 0.
void SendOpenPersonalShop(DWORD code, int rowTableSize) {
    if (!CanSendGameRequest() || !NotMounted()) return;
    BYTE* r = BeginRequest(code, kPersonalShopBytes);
    if (r == nullptr) return;
    PutU32(r + 8, g_wMyServerId);
    for (int k = 0; k < PERSONAL_SHOP_ROWS; ++k) {
        const int slot = g_aiPersonalShopSlot[k];
        const DWORD price = g_adwPersonalShopPrice[k];
        const bool offered = slot >= 0 && slot < rowTableSize && price != 0;
        r[12 + k] = offered ? (BYTE)slot : 0xFF;
        PutU32(r + 20 + 4 * k, offered ? price : 0);
    }
    SendQueueAppend(r, kPersonalShopBytes);
    if (IsWindowOpen(kWndItemComposite)) CloseWindowIfListened(kWndItemComposite);
    if (IsWindowOpen(kWndSummonComposite)) CloseWindowIfListened(kWndSummonComposite);
}

}  // namespace

void SetRequestListener(RequestListener* listener) { s_pListener = listener; }
RequestListener* GetRequestListener() { return s_pListener; }

int CanSendGameRequest() { return g_iGameState == STATE_PLAY && g_wMyServerId != 0xFFFF; }

int CanPlayerAct() {
    for (int id : kActionBlockingWindows) {
        if (IsWindowOpen(id)) return 0;
    }
    const Actor* me = OwnActor();
    if (me == nullptr) return 0;
    if (me->m_fMoveTime > 0.0f) return 0;
    if (me->m_wStatus & kStatusNoAction) return 0;
    for (BYTE motion : kActingMotions) {
        if (me->m_byMotion == motion) return 1;
    }
    return 0;
}

void RequestMoveTo() {
    if (!CanSendGameRequest()) return;
    // The point's truncated coordinates, taken unsigned, must not be above the grid's width and
    // height: 0 <= trunc(x) <= width, likewise y. Tested on the float so that a point far outside
    // (or not a number) is never converted; the walk itself reads only cells inside the grid.
    const float x = g_vPickPoint.x;
    const float y = g_vPickPoint.y;
    const float xEnd = (float)g_iWalkGridWidth + 1.0f;
    const float yEnd = (float)g_iWalkGridHeight + 1.0f;
    if (!(x > -1.0f && x < xEnd && y > -1.0f && y < yEnd)) return;
    if (g_bGroundCursor != 1) return;
    BYTE* r = BeginRequest(101, 16);
    if (r == nullptr) return;
    PutU16(r + 8, g_wMyServerId);
    PutU16(r + 10, (WORD)(int)x);
    PutU16(r + 12, (WORD)(int)y);
    SendQueueAppend(r, 16);
    if (CanPlayerAct()) StartLocalMove(x, y);
}

void RequestActOnActor() { ActOnCursorActor(CURSOR_TARGET_PLAYER); }
void RequestActOnActorAlt() { ActOnCursorActor(CURSOR_TARGET_MONSTER); }

void RequestPickUpGroundItem() {
    PickUpCursorItem(CURSOR_TARGET_GROUND_ITEM, 103, FindGroundItemById, g_pGroundItems);
}

void RequestPickUpGroundItem2() {
    PickUpCursorItem(CURSOR_TARGET_GROUND_ITEM2, 104, FindGroundItem2ById, g_pGroundItems2);
}

void RequestTalkToActor(int flag) {
    if (!CanSendGameRequest() || !NotMounted() || !TalkIdValid()) return;
    if (flag == 0 && FindActorByServerId((WORD)g_iTalkActorId) == NO_ACTOR) return;
    SendOwnIdAndWord(105, (WORD)g_iTalkActorId);
    PlayClick();
}

void RequestEventAnswer(WORD answer) {
    if (!CanSendGameRequest() || !NotMounted() || !TalkIdValid()) return;
    BYTE* r = BeginRequest(106, 16);
    if (r == nullptr) return;
    PutU16(r + 8, g_wMyServerId);
    PutU16(r + 10, (WORD)g_iTalkActorId);
    PutU32(r + 12, answer);
    SendQueueAppend(r, 16);
    PlayClick();
}

void RequestBuyItems() {
    if (!CanSendGameRequest() || !NotMounted()) return;
    SendList(107, (WORD)g_iTalkActorId, g_iShopListCount, SHOP_LIST_ROWS, [](int i, WORD* item, WORD* amount) {
        *item = g_aShopList[i].m_wItemId;
        *amount = g_aShopList[i].m_wCount;
    });
}

void RequestSellItems() {
    if (!CanSendGameRequest() || !NotMounted() || !TalkIdValid()) return;
    SendList(108, (WORD)g_iTalkActorId, g_iShopListCount, SHOP_LIST_ROWS, [](int i, WORD* key, WORD* amount) {
        *key = (WORD)g_aShopList[i].m_dwPrice;
        *amount = g_aShopList[i].m_wCount;
    });
}

void RequestUseItem(int slot) {
    if (!CanSendGameRequest() || !NotMounted() || slot < 0 || slot >= INVENTORY_SLOTS) return;
    SendOwnIdAndWord(109, (WORD)slot);
    if (!g_bSoundDevice || !g_bEnableSound) return;
    // Items 158 to 170 have no use sound of their own; every other item clicks.
    const WORD item = g_aInventory[slot].m_wItemId;
    if (item < kSilentItemFirst || item > kSilentItemLast) PlayClick();
}

void RequestItemAction(int operation, int argument) {
    if (!CanSendGameRequest()) return;
    BYTE* r = BeginRequest(111, 16);
    if (r == nullptr) return;
    PutU16(r + 8, g_wMyServerId);
    PutU16(r + 10, (WORD)operation);
    PutU32(r + 12, (WORD)argument);
    SendQueueAppend(r, 16);
    if (s_pListener != nullptr) s_pListener->ForgetItemDescription();
}

void RequestMoveItem(WORD sourceWindow, WORD sourceSlot, WORD targetWindow, WORD targetSlot, WORD amount) {
    if (!CanSendGameRequest()) return;
    BYTE* r = BeginRequest(112, 20);
    if (r == nullptr) return;
    PutU16(r + 8, g_wMyServerId);
    PutU16(r + 10, sourceWindow);
    PutU16(r + 12, sourceSlot);
    PutU16(r + 14, targetWindow);
    PutU16(r + 16, targetSlot);
    PutU16(r + 18, amount);
    SendQueueAppend(r, 20);
    CloseWindowIfListened(kWndAskDragAmount);
}

void RequestUseSkill(WORD targetKind, WORD targetId, BYTE skill, BYTE level, WORD x, WORD y) {
    if (!CanSendGameRequest()) return;
    BYTE* r = BeginRequest(113, 20);
    if (r == nullptr) return;
    PutU16(r + 8, g_wMyServerId);
    PutU16(r + 10, targetKind);
    r[12] = level;
    r[13] = skill;
    PutU16(r + 14, targetId);
    PutU16(r + 16, x);
    PutU16(r + 18, y);
    SendQueueAppend(r, 20);
    g_iTargetingMode = 0;
    g_bTargetingArmed = 0;
    g_wTargetingSkillId = 0;
    g_iWalkTargetSlot = -1;
    g_iWalkTargetKind = 0;
}

void RequestStatUp(int stat) {
    if (!CanSendGameRequest() || stat < kStatFirst || stat > kStatLast) return;
    SendOwnIdAndWord(114, (WORD)stat);
    PlayClick();
}

void RequestSkillUp(int ignored, int row) {
    (void)ignored;
    if (!CanSendGameRequest() || row < 0 || row >= SKILL_LIST_ENTRIES) return;
    SendOwnIdAndWord(115, (WORD)row);
    PlayClick();
}

void RequestQuickCommand(int n) {
    if (!CanSendGameRequest() || n < 0 || n >= kQuickCommands) return;
    SendOwnIdAndWord(116, (WORD)n);
}

// The invitations name a server id; 0xFFFF names no one.
static void SendInvite(DWORD code, WORD id) {
    if (!CanSendGameRequest() || id == 0xFFFF) return;
    SendOwnIdAndWord(code, id);
}

static void SendReply(DWORD code, int answer) {
    if (!CanSendGameRequest()) return;
    SendOwnIdAndWord(code, (WORD)answer);
}

void RequestPartyInvite(WORD id) { SendInvite(120, id); }
void RequestPartyInviteReply(int answer) { SendReply(121, answer); }
void RequestGuildInvite(WORD id) { SendInvite(122, id); }
void RequestGuildInviteReply(int answer) { SendReply(123, answer); }
void RequestTradeInvite(WORD id) { SendInvite(124, id); }
void RequestTradeInviteReply(int answer) { SendReply(125, answer); }
void RequestFriendInvite(WORD id) { SendInvite(126, id); }
void RequestFriendInviteReply(int answer) { SendReply(127, answer); }
void RequestPtBattleInvite(WORD id) { SendInvite(128, id); }
void RequestPtBattleInviteReply(int answer) { SendReply(129, answer); }

void RequestPartyCommand130() {
    if (CanSendGameRequest()) SendCodeOnly(130);
}

void RequestPartyCommand131() {
    if (CanSendGameRequest()) SendCodeOnly(131);
}

void RequestPartyRemoveMember(WORD index) {
    if (!CanSendGameRequest() || index == 0xFFFF) return;
    SendOwnIdAndWord(132, index);
}

void RequestItemComposite() { SendComposite(133, INVENTORY_SLOTS, false, kWndItemComposite); }
void RequestSummonComposite() { SendComposite(134, CARRIED_SUMMON_ROWS, true, kWndSummonComposite); }

// The trade requests change the trade only once they are queued: a request the queue refuses
// leaves the step, the money and the windows as they were, so the player can ask again.
int RequestTradeCancel() {
    if (!CanSendGameRequest() || !SendCodeOnly(140)) return 0;
    GiveTextInputToChat();
    CloseWindowIfListened(kWndAskDragAmount);
    return 1;
}

int RequestTradeOffer() {
    if (!CanSendGameRequest()) return 0;
    BYTE* r = BeginRequest(141, kTradeOfferBytes);
    if (r == nullptr) return 0;
    int money = s_pListener != nullptr ? s_pListener->ReadTradeMoney() : g_iTradeOwnMoney;
    // Money is never offered below nothing.
    if (money < 0) money = 0;
    PutU32(r + 8, (DWORD)money);
    for (int i = 0; i < TRADE_OFFER_ROWS; ++i) {
        PutU16(r + 12 + 2 * i, g_awTradeOfferSlot[i]);
        PutU16(r + 44 + 2 * i, g_aTradeOwnOffer[i].m_wCount);
    }
    if (!SendQueueAppend(r, kTradeOfferBytes)) return 0;
    g_iTradeOwnMoney = money;
    g_iTradeStep = 2;
    GiveTextInputToChat();
    CloseWindowIfListened(kWndAskDragAmount);
    return 1;
}

int RequestTradeConfirm() {
    if (!CanSendGameRequest() || !SendCodeOnly(142)) return 0;
    g_iTradeStep = 3;
    GiveTextInputToChat();
    CloseWindowIfListened(kWndAskDragAmount);
    return 1;
}

void RequestFaceDirection() {
    if (!CanSendGameRequest() || g_bGroundCursor != 1) return;
    const Actor* me = OwnActor();
    if (me == nullptr) return;
    const float angle = Angle2D(g_vPickPoint.x - me->m_fX, g_vPickPoint.y - me->m_fY);
    // The angle lies in [0, 2 pi) for any pair of numbers; anything else sends nothing.
    if (!(angle >= 0.0f && angle < 7.0f)) return;
    SendOwnIdAndWord(143, (WORD)(int)(angle * 1000.0f));
}

void RequestRevive() {
    if (CanSendGameRequest()) SendCodeOnly(144);
}

void RequestKeyCommand150() {
    if (CanSendGameRequest() && NotMounted()) SendCodeOnly(150);
}

void RequestBankList() {
    if (CanSendGameRequest()) SendCodeOnly(151);
}

void RequestGuildBankList() {
    if (CanSendGameRequest()) SendCodeOnly(152);
}

void RequestCloseBank() {
    if (CanSendGameRequest()) SendCodeOnly(153);
}

void RequestCloseGuildBank() {
    if (CanSendGameRequest()) SendCodeOnly(154);
}

void RequestFriendCommand160() {
    if (!CanSendGameRequest()) return;
    SendCodeOnly(160);
    g_iFriendSel = -1;
}

void RequestRemoveFriend() {
    if (!CanSendGameRequest()) return;
    const int count = g_nFriends < MAX_FRIENDS ? g_nFriends : MAX_FRIENDS;
    const int sel = g_iFriendSel;
    if (count <= 0 || sel < 0 || sel >= count) return;
    BYTE* r = BeginRequest(161, 20);
    if (r == nullptr) return;
    PutU16(r + 8, g_wMyServerId);
    PutU32(r + 12, g_aFriends[sel].m_adwKey[0]);
    PutU32(r + 16, g_aFriends[sel].m_adwKey[1]);
    SendQueueAppend(r, 20);
    memmove(&g_aFriends[sel], &g_aFriends[sel + 1], sizeof(FriendEntry) * (size_t)(MAX_FRIENDS - 1 - sel));
    memset(&g_aFriends[MAX_FRIENDS - 1], 0, sizeof(FriendEntry));
    g_nFriends = count - 1;
    g_iFriendSel = -1;
}

void RequestGuildCommand(WORD argument) {
    if (!CanSendGameRequest() || argument == 0xFFFF || g_GuildInfo.m_wMemberCount == 0) return;
    SendOwnIdAndWord(167, argument);
}

void RequestOpenPersonalItemShop() { SendOpenPersonalShop(169, INVENTORY_SLOTS); }
void RequestOpenPersonalSummonShop() { SendOpenPersonalShop(170, CARRIED_SUMMON_ROWS); }

void RequestClosePersonalShop() {
    if (CanSendGameRequest()) SendCodeOnly(171);
}

void RequestActorContext(WORD id) {
    if (!CanSendGameRequest() || !NotMounted()) return;
    SendOwnIdAndWord(172, id);
}

void RequestBuyFromPersonalItemShop() {
    if (!CanSendGameRequest() || !NotMounted()) return;
    SendList(173, (WORD)g_iPersonalShopSeller, g_iShopListCount, SHOP_LIST_ROWS, [](int i, WORD* item, WORD* amount) {
        *item = g_aShopList[i].m_wItemId;
        *amount = g_aShopList[i].m_wCount;
    });
}

void RequestBuyFromPersonalSummonShop() {
    if (!CanSendGameRequest() || !NotMounted()) return;
    SendList(174, (WORD)g_iPersonalShopSeller, g_iSummonShopCount, SUMMON_SHOP_ROWS,
             [](int i, WORD* summon, WORD* chosen) {
                 *summon = g_aSummonShopList[i].m_wSummonId;
                 *chosen = g_aSummonShopList[i].m_bChosen;
             });
}

void RequestSetOption() {
    if (!CanSendGameRequest()) return;
    BYTE* r = BeginRequest(175, 12);
    if (r == nullptr) return;
    DWORD options = 0;
    if (g_bServerOption1) options |= 0x1;
    if (g_bServerOption2) options |= 0x2;
    if (g_bServerOption3) options |= 0x4;
    if (g_bServerOption4) options |= 0x8;
    if (g_bServerOption5) options |= 0x10;
    PutU32(r + 8, options);
    SendQueueAppend(r, 12);
}

void RequestSummonCommand() {
    if (CanSendGameRequest() && g_OwnSummon.m_bPresent) SendCodeOnly(176);
}

void RequestOnlineShop(int entry) {
    if (!CanSendGameRequest() || entry < 0 || entry > kOnlineShopListEntry) return;
    BYTE* r = BeginRequest(177, 16);
    if (r == nullptr) return;
    PutU16(r + 8, g_wMyServerId);
    PutU32(r + 12, (DWORD)entry);
    SendQueueAppend(r, 16);
}

void RequestQuestList(WORD argument) {
    if (!CanSendGameRequest() || argument == 0xFFFF) return;
    SendOwnIdAndWord(178, argument);
}
