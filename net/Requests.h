// The in-game requests (top-level message 50, request codes 100 to 178): what the interface asks
// of the game server during play. Each sender builds its record in g_pRequestBuf and appends it
// to the send queue; the next flush sends it. Every sender sends nothing (and changes nothing)
// unless the game is in play (state 60) and the own server id is known; many also need the own
// character not mounted. A refused request is dropped silently: there is no reply to wait for.
//
// Layout of every request, little-endian: u32 50, u32 request code, u16 the own server id (a few
// carry another value there), then the payload. Bytes a request does not fill are sent as 0.
//
// Senders run on the user interface thread inside g_csFrame; the record is built and appended
// before the next one starts.
#pragma once
#include "platform/win32/Types.h"
// g_iWalkTargetKind and g_iWalkTargetSlot, which the senders set, live with the movement.
#include "world/Movement.h"

// The first bytes of every request: the top-level code, the request code and the sender field
// (the own server id in most requests).
#define NET_REQUEST_IN_GAME 50
#pragma pack(push, 1)
struct GameRequestHeader {
    DWORD m_dwNetCode;  // NET_REQUEST_IN_GAME
    DWORD m_dwCode;     // 100 to 178
    WORD m_wSender;
};
#pragma pack(pop)
static_assert(sizeof(GameRequestHeader) == 10, "the request header is 10 bytes on the wire");

// What the senders ask of the interface and tell it: whether a window is open, the windows they
// close, the text input they hand back to the chat line, the trade money typed in, the item
// description they make stale. The interface implements it and installs it at start-up; without
// it no window counts as open, nothing is closed and the trade money is g_iTradeOwnMoney as it
// stands.
class RequestListener {
public:
    virtual ~RequestListener() = default;
    // 1 when the window with this id (0 to 47) is open.
    virtual int IsWindowOpen(int id) = 0;
    virtual void CloseWindow(int id) = 0;
    virtual void OpenWindow(int) {}  // opens the window with this id (0 to 47)
    // The chat line becomes the active edit box again.
    virtual void GiveTextInputToChat() = 0;
    // The number typed into the trade's money box; no digits give 0.
    virtual int ReadTradeMoney() = 0;
    // The item description window forgets the text it shows (a new one has been asked for).
    virtual void ForgetItemDescription() = 0;
};
// The listener, or null; set by the start-up (and by tests), read inside the frame lock.
void SetRequestListener(RequestListener* listener);
RequestListener* GetRequestListener();

// The common guard of every sender: 1 in play (state 60) with the own server id known.
int CanSendGameRequest();
// Whether the own character may start an action now: none of the trade, shop, dialog, bank,
// error and other players' shop windows is open; it is not being pushed (m_fMoveTime, the
// sliding placement); none of its status bits 0x4, 0x8, 0x10, 0x200 is set; and it stands,
// walks, rides or idles (motions 0, 1, 8, 9, 10, 12, 13, 15, 16). 0 without an own character.
int CanPlayerAct();

// The five play options the server keeps (0/1), set by the option window and sent together by
// RequestSetOption as bits 0x1 to 0x10.
extern int g_bServerOption1;
extern int g_bServerOption2;
extern int g_bServerOption3;
extern int g_bServerOption4;
extern int g_bServerOption5;

// The bank and guild-bank lists, asked for by the play frame after the server opened them:
// messages 270 and 273 set the flags, the end of the next play frame sends each request once.
extern int g_bBankListWanted;
extern int g_bGuildBankListWanted;

// 100, the chat line (RequestChat), is sent by the chat code (ui/Chat.h).

// 101: to the picked ground point (g_vPickPoint, each coordinate truncated), when the pick is on
// walkable ground (g_bGroundCursor) inside the walk grid; then the own character walks there at
// once when it may act.
void RequestMoveTo();
// 102: act on the thing under the cursor, another player character (RequestActOnActor) or a
// monster (RequestActOnActorAlt); a melee weapon walks to 4.5 units short of it.
void RequestActOnActor();
void RequestActOnActorAlt();
// 103 and 104: pick up the ground item under the cursor from the first or the second list,
// walking to 9 units short of it.
void RequestPickUpGroundItem();
void RequestPickUpGroundItem2();
// 105: talk to g_iTalkActorId; with flag 0 it must be an actor present in the world.
void RequestTalkToActor(int flag);
// 106: the answer to the dialog of g_iTalkActorId.
void RequestEventAnswer(WORD answer);
// 107 and 108: the NPC shop's list (g_aShopList) with the amounts chosen; nothing when every
// amount is 0.
void RequestBuyItems();
void RequestSellItems();
// 109: use the item in an inventory slot (0 to 29).
void RequestUseItem(int slot);
// 111: an operation on a slot (the item description is asked for again).
void RequestItemAction(int operation, int argument);
// 112: move an amount from a slot of one container (a window id) to a slot of another.
void RequestMoveItem(WORD sourceWindow, WORD sourceSlot, WORD targetWindow, WORD targetSlot, WORD amount);
// 113: use a skill: target kind (0 at once, 3 monster, 4 player character, 6 own character,
// 8 ground), target server id (0xFFFF none, 9999 ground), skill number, level, ground point.
// Ends the skill's target picking and the walk target.
void RequestUseSkill(WORD targetKind, WORD targetId, BYTE skill, BYTE level, WORD x, WORD y);
#define SKILL_TARGET_GROUND_ID 9999
// 114: raise attribute 1 to 4. 115: raise the skill in a row of the skill list (0 to 49).
void RequestStatUp(int stat);
void RequestSkillUp(int ignored, int row);
// 116: a quick command 0 to 24 (Ctrl+1 to Ctrl+0 send 1 to 10).
void RequestQuickCommand(int n);
// 120 to 129: invitations to a party, guild, trade, friendship and party battle (a server id,
// not 0xFFFF), and the answers to them (0 refuses).
void RequestPartyInvite(WORD id);
void RequestPartyInviteReply(int answer);
void RequestGuildInvite(WORD id);
void RequestGuildInviteReply(int answer);
void RequestTradeInvite(WORD id);
void RequestTradeInviteReply(int answer);
void RequestFriendInvite(WORD id);
void RequestFriendInviteReply(int answer);
void RequestPtBattleInvite(WORD id);
void RequestPtBattleInviteReply(int answer);
// 130, 131: the party window's two commands. 132: remove a member (the own index leaves).
void RequestPartyCommand130();
void RequestPartyCommand131();
void RequestPartyRemoveMember(WORD index);
// 133, 134: the composition rows (g_aiCompRowSlot, g_aiCompRowCount) for g_wCompTarget.
void RequestItemComposite();
void RequestSummonComposite();
// 140 to 142: end the trade, send the own offer (the money typed in, never below 0, and the 15
// offer rows; step 2), confirm it (step 3). Each returns 1 when the request was queued; only then
// do the step, the offered money, the text input and the amount dialog change.
int RequestTradeCancel();
int RequestTradeOffer();
int RequestTradeConfirm();
// 143: face the picked ground point. 144: revive.
void RequestFaceDirection();
void RequestRevive();
// 150: the Insert key's command.
void RequestKeyCommand150();
// 151 to 154: the bank and guild-bank lists, and closing them.
void RequestBankList();
void RequestGuildBankList();
void RequestCloseBank();
void RequestCloseGuildBank();
// 160: the friend window's command. 161: remove the selected friend (g_iFriendSel) from the
// list here and on the server.
void RequestFriendCommand160();
void RequestRemoveFriend();
// 167: a guild command (only with an own guild).
void RequestGuildCommand(WORD argument);
// 169, 170: open the own personal item or summon shop with its five rows
// (g_aiPersonalShopSlot, g_adwPersonalShopPrice). 171: close it.
void RequestOpenPersonalItemShop();
void RequestOpenPersonalSummonShop();
void RequestClosePersonalShop();
// 172: the context request for a non-player actor.
void RequestActorContext(WORD id);
// 173, 174: buy from another player's personal item shop (g_aShopList) or summon shop
// (g_aSummonShopList); nothing when nothing is chosen.
void RequestBuyFromPersonalItemShop();
void RequestBuyFromPersonalSummonShop();
// 175: the five server options. 176: command the own summon. 177: the online shop (entry 0 to
// 511, 512 asks for the list). 178: the quest list.
void RequestSetOption();
void RequestSummonCommand();
void RequestOnlineShop(int entry);
void RequestQuestList(WORD argument);
