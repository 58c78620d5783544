// The in-game messages inside top-level message 51, and their handlers. GameMessageIn walks the
// block message by message; each handler reads its payload where the walk stands, applies it and
// moves the walk on, or ends the whole call.
#pragma once
#include "platform/win32/Types.h"

// One handler: the payload starts at data[*pPos] (after the u32 code) and the block ends at len.
// Returns 1 with *pPos moved past the payload, or 0 to end the call: wrong game state, a payload
// that does not lie inside the block, or a count or index past its table. A handler that returns
// 0 has applied nothing of its message.
typedef int (*GameMsgHandler)(const BYTE* data, DWORD len, DWORD* pPos);

// The highest code of the handler table; codes above it, and codes without a handler, end the
// walk with the rest of the block consumed unread.
#define GAME_MSG_LAST_CODE 346

// The link's control codes.
int GameMsgKeepAliveDue(const BYTE* data, DWORD len, DWORD* pPos);  // 0
int GameMsgPong(const BYTE* data, DWORD len, DWORD* pPos);          // 1, 201
int GameMsgEmpty(const BYTE* data, DWORD len, DWORD* pPos);         // 51, 300, 301
int GameMsgPing(const BYTE* data, DWORD len, DWORD* pPos);          // 200
int GameMsgTimeStamp(const BYTE* data, DWORD len, DWORD* pPos);     // 202

// Actor presence and actor values.
int GameMsgEnterWorld(const BYTE* data, DWORD len, DWORD* pPos);       // 210
int GameMsgReenterWorld(const BYTE* data, DWORD len, DWORD* pPos);     // 211
int GameMsgPlayerAppear(const BYTE* data, DWORD len, DWORD* pPos);     // 212
int GameMsgNpcAppear(const BYTE* data, DWORD len, DWORD* pPos);        // 213
int GameMsgMonsterAppear(const BYTE* data, DWORD len, DWORD* pPos);    // 214
int GameMsgActorsLeave(const BYTE* data, DWORD len, DWORD* pPos);      // 215
int GameMsgActorLevel(const BYTE* data, DWORD len, DWORD* pPos);       // 248
int GameMsgActorStatusList(const BYTE* data, DWORD len, DWORD* pPos);  // 253
int GameMsgActorHpList(const BYTE* data, DWORD len, DWORD* pPos);      // 254
int GameMsgActorMpList(const BYTE* data, DWORD len, DWORD* pPos);      // 255
int GameMsgActorTitle(const BYTE* data, DWORD len, DWORD* pPos);       // 256
int GameMsgActorSizeClass(const BYTE* data, DWORD len, DWORD* pPos);   // 258
int GameMsgActorSpeed(const BYTE* data, DWORD len, DWORD* pPos);       // 259
int GameMsgActorTeam(const BYTE* data, DWORD len, DWORD* pPos);        // 317

// Movement, chat and map.
int GameMsgChat(const BYTE* data, DWORD len, DWORD* pPos);             // 220
int GameMsgActorMoveList(const BYTE* data, DWORD len, DWORD* pPos);    // 221
int GameMsgActorMoveList2(const BYTE* data, DWORD len, DWORD* pPos);   // 222
int GameMsgActorPosition(const BYTE* data, DWORD len, DWORD* pPos);    // 223
int GameMsgMapChange(const BYTE* data, DWORD len, DWORD* pPos);        // 224
int GameMsgDayNight(const BYTE* data, DWORD len, DWORD* pPos);         // 225
int GameMsgMonsterChat(const BYTE* data, DWORD len, DWORD* pPos);      // 260

// Combat and skill effects.
int GameMsgSkillEffect(const BYTE* data, DWORD len, DWORD* pPos);      // 230
int GameMsgEffectBurst(const BYTE* data, DWORD len, DWORD* pPos);      // 231
int GameMsgActorAttack(const BYTE* data, DWORD len, DWORD* pPos);      // 232
int GameMsgActorMotionList(const BYTE* data, DWORD len, DWORD* pPos);  // 233
int GameMsgClearTarget(const BYTE* data, DWORD len, DWORD* pPos);      // 234
int GameMsgActorCastStart(const BYTE* data, DWORD len, DWORD* pPos);   // 235
int GameMsgActorCircleEnd(const BYTE* data, DWORD len, DWORD* pPos);   // 237
int GameMsgActorEmotion(const BYTE* data, DWORD len, DWORD* pPos);     // 238
int GameMsgActorEquipment(const BYTE* data, DWORD len, DWORD* pPos);   // 239
int GameMsgActorDeath(const BYTE* data, DWORD len, DWORD* pPos);       // 240
int GameMsgRangedAttack(const BYTE* data, DWORD len, DWORD* pPos);     // 284

// The own character's values: attributes, free points, combat values, experience and money;
// and any actor's guild.
int GameMsgOwnAttributes(const BYTE* data, DWORD len, DWORD* pPos);    // 241
int GameMsgOwnPoints(const BYTE* data, DWORD len, DWORD* pPos);        // 242
int GameMsgOwnCombatStats(const BYTE* data, DWORD len, DWORD* pPos);   // 243
int GameMsgOwnExp(const BYTE* data, DWORD len, DWORD* pPos);           // 249
int GameMsgOwnExpNext(const BYTE* data, DWORD len, DWORD* pPos);       // 250
int GameMsgOwnMoney(const BYTE* data, DWORD len, DWORD* pPos);         // 251
int GameMsgActorGuild(const BYTE* data, DWORD len, DWORD* pPos);       // 257

// The own character's lists: skills, equipment and inventory (also the world entry's parts 2 to 4).
int GameMsgSkillList(const BYTE* data, DWORD len, DWORD* pPos);        // 244
int GameMsgEquipmentList(const BYTE* data, DWORD len, DWORD* pPos);    // 265
int GameMsgInventoryList(const BYTE* data, DWORD len, DWORD* pPos);    // 266

// The summons, the ground items, the description texts.
int GameMsgOwnSummon(const BYTE* data, DWORD len, DWORD* pPos);          // 267
int GameMsgSummonList(const BYTE* data, DWORD len, DWORD* pPos);         // 268
int GameMsgGroundItemAppear(const BYTE* data, DWORD len, DWORD* pPos);   // 280
int GameMsgGroundItemsLeave(const BYTE* data, DWORD len, DWORD* pPos);   // 281
int GameMsgItemText(const BYTE* data, DWORD len, DWORD* pPos);           // 282
int GameMsgGroundItem2Appear(const BYTE* data, DWORD len, DWORD* pPos);  // 285
int GameMsgGroundItems2Leave(const BYTE* data, DWORD len, DWORD* pPos);  // 286
int GameMsgSummonText(const BYTE* data, DWORD len, DWORD* pPos);         // 287
int GameMsgSummonValue(const BYTE* data, DWORD len, DWORD* pPos);        // 288

// The map change draws one last frame of the old map before it grabs it; the frame code, which
// owns the scene, installs its drawer at start-up. Without one nothing is drawn before the grab.
void SetLastFrameDrawer(void (*draw)());

// The handler of a code, null for a code above GAME_MSG_LAST_CODE or one without a handler.
GameMsgHandler FindGameMsgHandler(DWORD code);

// The leave and death messages may name an actor that is no longer listed under its id (one
// leaving already): every used slot that carries the id is then theirs. ForEachSlotCarrying calls
// apply(slot, id) for each, in slot order. The slots are found by one pass over the table; inside
// a block (a CarriedIdsBlock alive) the pass is kept while only leave and death messages follow,
// which take actors away but bring none, so that a block of them costs one pass, not one each.
// The dispatcher forgets it before any other message.
void ForEachSlotCarrying(WORD id, void (*apply)(WORD slot, WORD id));
void ForgetCarriedIds();
// Whether a message of the code keeps the gathered slots (it can place no actor).
bool KeepsCarriedIds(DWORD code);
struct CarriedIdsBlock {
    CarriedIdsBlock();
    ~CarriedIdsBlock();
    CarriedIdsBlock(const CarriedIdsBlock&) = delete;
    CarriedIdsBlock& operator=(const CarriedIdsBlock&) = delete;
};

// Where chat lines and speech go. The link knows only this interface; the chat code (the
// interface) implements it and installs it at start-up. Without a listener a chat message is
// read and checked but shown nowhere.
class ChatListener {
public:
    virtual ~ChatListener() = default;
    // One chat message: its kind 0 to 10, the speaker's server id, the sender's name (null for
    // none) and the text; both texts end inside their buffers.
    virtual void ChatMessage(int kind, WORD serverId, const char* name, const char* text) = 0;
};
// The listener, or null; set by the start-up (and by tests), read inside the frame lock.
void SetChatListener(ChatListener* listener);
ChatListener* GetChatListener();
