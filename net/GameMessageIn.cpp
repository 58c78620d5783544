// The in-game messages inside top-level message 51: the walk over the block, the table from a
// code to its handler, and the control codes that touch only the link.
#include <array>
#include <cstring>

#include "common/Settings.h"
#include "net/CompositionMessages.h"
#include "net/EventMessages.h"
#include "net/GameMessages.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/SocialMessages.h"
#include "net/ShopMessages.h"
#include "platform/win32/Timer.h"

int GameMsgKeepAliveDue(const BYTE*, DWORD, DWORD*) {
    if (g_iGameState == STATE_WORLD_ENTRY_LOAD || g_iGameState == STATE_MAP_CHANGE_LOAD) {
        // The frame is loading and sends nothing; the server's nudge only restarts the count.
        g_iNetIdleFrames = 0;
        g_bPingPending = 0;
    } else if (g_iNetIdleFrames < 301) {
        // Past 300 idle frames the next frame sends its keep-alive at once.
        g_iNetIdleFrames = 301;
    }
    return 1;
}

int GameMsgPong(const BYTE*, DWORD, DWORD*) {
    g_iNetIdleFrames = 0;
    g_bPingPending = 0;
    return 1;
}

int GameMsgEmpty(const BYTE*, DWORD, DWORD*) { return 1; }

int GameMsgPing(const BYTE*, DWORD, DWORD*) {
    // The answer is the 4-byte message 1, built where the requests are built; the frame lock
    // keeps this thread and the interface thread apart in that buffer.
    static const BYTE kAnswer[4] = {1, 0, 0, 0};
    if (g_pRequestBuf) {
        memcpy(g_pRequestBuf, kAnswer, sizeof kAnswer);
        SendQueueAppend(g_pRequestBuf, (int)sizeof kAnswer);
    } else {
        SendQueueAppend(kAnswer, (int)sizeof kAnswer);
    }
    g_iNetIdleFrames = 0;
    g_bPingPending = 0;
    return 1;
}

int GameMsgTimeStamp(const BYTE*, DWORD, DWORD*) {
    g_dwServerTimeStamp = timeGetTime();
    return 1;
}

namespace {

struct HandledCode {
    WORD m_wCode;
    GameMsgHandler m_pfnHandler;
};

// Every handled code with its handler; a code that is not listed takes the unknown-code path.
constexpr HandledCode kHandledCodes[] = {
    {0, GameMsgKeepAliveDue},
    {1, GameMsgPong},
    {51, GameMsgEmpty},
    {200, GameMsgPing},
    {201, GameMsgPong},
    {202, GameMsgTimeStamp},
    {210, GameMsgEnterWorld},
    {211, GameMsgReenterWorld},
    {212, GameMsgPlayerAppear},
    {213, GameMsgNpcAppear},
    {214, GameMsgMonsterAppear},
    {215, GameMsgActorsLeave},
    {220, GameMsgChat},
    {221, GameMsgActorMoveList},
    {222, GameMsgActorMoveList2},
    {223, GameMsgActorPosition},
    {224, GameMsgMapChange},
    {225, GameMsgDayNight},
    {230, GameMsgSkillEffect},
    {231, GameMsgEffectBurst},
    {232, GameMsgActorAttack},
    {233, GameMsgActorMotionList},
    {234, GameMsgClearTarget},
    {235, GameMsgActorCastStart},
    {237, GameMsgActorCircleEnd},
    {238, GameMsgActorEmotion},
    {239, GameMsgActorEquipment},
    {240, GameMsgActorDeath},
    {241, GameMsgOwnAttributes},
    {242, GameMsgOwnPoints},
    {243, GameMsgOwnCombatStats},
    {244, GameMsgSkillList},
    {248, GameMsgActorLevel},
    {249, GameMsgOwnExp},
    {250, GameMsgOwnExpNext},
    {251, GameMsgOwnMoney},
    {253, GameMsgActorStatusList},
    {254, GameMsgActorHpList},
    {255, GameMsgActorMpList},
    {256, GameMsgActorTitle},
    {257, GameMsgActorGuild},
    {258, GameMsgActorSizeClass},
    {259, GameMsgActorSpeed},
    {260, GameMsgMonsterChat},
    {265, GameMsgEquipmentList},
    {266, GameMsgInventoryList},
    {267, GameMsgOwnSummon},
    {268, GameMsgSummonList},
    {270, GameMsgBankOpened},
    {271, GameMsgBankClosed},
    {272, GameMsgBankList},
    {273, GameMsgGuildBankOpened},
    {274, GameMsgGuildBankClosed},
    {275, GameMsgGuildBankList},
    {280, GameMsgGroundItemAppear},
    {281, GameMsgGroundItemsLeave},
    {282, GameMsgItemText},
    {284, GameMsgRangedAttack},
    {285, GameMsgGroundItem2Appear},
    {286, GameMsgGroundItems2Leave},
    {287, GameMsgSummonText},
    {288, GameMsgSummonValue},
    {290, GameMsgShopOpened},
    {291, GameMsgSellMenuOpened},
    {292, GameMsgPersonalItemShop},
    {293, GameMsgPersonalSummonShop},
    {300, GameMsgEmpty},
    {301, GameMsgEmpty},
    {302, GameMsgEventText},
    {303, GameMsgEventChoice},
    {304, GameMsgAskGuildName},
    {305, GameMsgSound},
    {310, GameMsgPartyList},
    {311, GameMsgPartyInvite},
    {312, GameMsgPartyInviteRefused},
    {313, GameMsgPartyOpen},
    {314, GameMsgPartyUpdate},
    {315, GameMsgPtBattleInvite},
    {316, GameMsgPtBattleInviteRefused},
    {317, GameMsgActorTeam},
    {320, GameMsgTradeClosed},
    {321, GameMsgTradeInvite},
    {322, GameMsgTradeInviteRefused},
    {323, GameMsgTradeStart},
    {324, GameMsgTradeEnd},
    {325, GameMsgTradeOffer},
    {330, GameMsgFriendInviteRefused},
    {331, GameMsgFriendInvite},
    {332, GameMsgFriendList},
    {335, GameMsgGuildInfo},
    {336, GameMsgGuildInvite},
    {337, GameMsgGuildInviteRefused},
    {338, GameMsgGuildNote},
    {339, GameMsgGuildValues},
    {340, GameMsgItemCompositeOpen},
    {341, GameMsgSummonCompositeOpen},
    {342, GameMsgItemCompositeReport},
    {343, GameMsgSummonCompositeReport},
    {345, GameMsgCounter345},
    {346, GameMsgQuestList},
};
constexpr size_t kHandledCount = sizeof kHandledCodes / sizeof kHandledCodes[0];
static_assert(kHandledCount == 100, "the server's protocol has 100 handled codes");
static_assert(kHandledCount < 255, "a handler number fits the byte table beside the none mark");

constexpr bool EveryCodeHasItsHandler() {
    for (const HandledCode& handled : kHandledCodes) {
        if (handled.m_pfnHandler == nullptr || handled.m_wCode > GAME_MSG_LAST_CODE) return false;
    }
    return true;
}
static_assert(EveryCodeHasItsHandler(), "a listed code is handled: it never falls to the unknown-code path");

constexpr BYTE kNoHandler = 0xFF;

// The byte table: code -> position in kHandledCodes, kNoHandler for a code without one.
constexpr std::array<BYTE, GAME_MSG_LAST_CODE + 1> MakeCodeIndex() {
    std::array<BYTE, GAME_MSG_LAST_CODE + 1> index{};
    for (BYTE& entry : index) entry = kNoHandler;
    for (size_t i = 0; i < kHandledCount; ++i) index[kHandledCodes[i].m_wCode] = (BYTE)i;
    return index;
}
constexpr std::array<BYTE, GAME_MSG_LAST_CODE + 1> kCodeIndex = MakeCodeIndex();

}  // namespace

GameMsgHandler FindGameMsgHandler(DWORD code) {
    if (code > GAME_MSG_LAST_CODE) return nullptr;
    BYTE i = kCodeIndex[code];
    return i == kNoHandler ? nullptr : kHandledCodes[i].m_pfnHandler;
}

DWORD GameMessageIn(const BYTE* data, DWORD length) {
    if (length == 0 || data == nullptr) return 0;
    const CarriedIdsBlock carried;
    DWORD pos = 0;
    while (pos < length) {
        // A code cut off at the end of the block is a message that does not fit.
        if (length - pos < 4) return 0;
        DWORD code = (DWORD)data[pos] | ((DWORD)data[pos + 1] << 8) | ((DWORD)data[pos + 2] << 16) |
                     ((DWORD)data[pos + 3] << 24);
        pos += 4;
        GameMsgHandler handler = FindGameMsgHandler(code);
        // The size of an unknown message is not known: the rest of the block goes unread.
        if (handler == nullptr) return length;
        if (!KeepsCarriedIds(code)) ForgetCarriedIds();
        DWORD at = pos;
        if (!handler(data, length, &at)) return 0;
        // A handler never moves the walk backwards nor past the block.
        if (at < pos || at > length) return 0;
        pos = at;
    }
    return pos;
}
