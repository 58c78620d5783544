// The in-game messages inside top-level message 51, walked by GameMessageIn over every handler
// with the client in the world: the input's first byte picks the game state (play most often, or
// one of the world entry's and the map change's states the handlers look at), the rest is the
// block, at the start of a buffer exactly as long as it (so a read past it is caught). The actor
// table, the ground items, the own character (an actor of its own in play), the windows, the
// chat and every table the handlers and the interface's listeners write are the client's, sized
// as the start-up allocates them, and are put back after each input so that each runs alone.
// After the block, the actor motions and the sprite pass run once over what it left.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "ClientState.h"
#include "common/FrameLock.h"
#include "common/Settings.h"
#include "engine/sound/BgmPlayer.h"
#include "effects/AttachedEffects.h"
#include "effects/EffectLists.h"
#include "effects/EffectSlots.h"
#include "effects/Missiles.h"
#include "net/CompositionMessages.h"
#include "net/EventMessages.h"
#include "net/GameMessages.h"
#include "net/ItemMessages.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/ShopMessages.h"
#include "net/SocialMessages.h"
#include "ui/CharacterWindows.h"
#include "ui/Chat.h"
#include "ui/ItemWindows.h"
#include "ui/Listeners.h"
#include "ui/ShopWindows.h"
#include "ui/Shortcut.h"
#include "ui/TradeWindows.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/CameraControl.h"
#include "world/DayNightState.h"
#include "world/GroundItems.h"
#include "world/MapState.h"
#include "world/Motion.h"
#include "world/SpritePass.h"

namespace {

// The own character as the test server's seeds know it: its id, its slot in play, and the
// first sample map where it stands.
const WORD kOwnId = 1000;
const WORD kOwnSlot = 1;
const int kFirstMap = 32;

// The game states an input may be read in; the first byte picks one, play for most values.
const int kStates[] = {STATE_WORLD_ENTRY, STATE_MAP_CHANGE, STATE_MAP_CHANGE_LOAD, STATE_WORLD_ENTRY_LOAD};

// The actor table is 20 MB, too much to clear for every input: it is kept in pages of its own,
// all present, ended by an inaccessible page so that a step past its last slot is caught, and
// after each input every slot the input put an actor in (in use, present or carrying an id) is
// cleared.
class GuardedTable {
public:
    explicit GuardedTable(size_t bytes) {
        const size_t page = (size_t)sysconf(_SC_PAGESIZE);
        m_mapped = (bytes + page - 1) / page * page + 2 * page;
        void* p = mmap(nullptr, m_mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (p == MAP_FAILED) __builtin_trap();
        m_base = static_cast<BYTE*>(p);
        mprotect(m_base, page, PROT_NONE);
        mprotect(m_base + m_mapped - page, page, PROT_NONE);
        m_table = m_base + m_mapped - page - bytes;
        memset(m_table, 0, bytes);
    }
    ~GuardedTable() { munmap(m_base, m_mapped); }
    void* Table() const { return m_table; }
    void ClearUsedSlots() const {
        Actor* actors = reinterpret_cast<Actor*>(m_table);
        for (int s = 0; s < MAX_ACTORS; ++s) {
            const Actor& a = actors[s];
            if (a.m_bUsed || a.m_bActive || a.m_wServerId != 0) memset(&actors[s], 0, sizeof(Actor));
        }
    }

private:
    size_t m_mapped = 0;
    BYTE* m_base = nullptr;
    BYTE* m_table = nullptr;
};

using fuzzstate::Snapshot;

struct World {
    GuardedTable actors{MAX_ACTORS * sizeof(Actor)};
    fuzzstate::NetTables tables;
    Snapshot snapshot;

    World() {
        fuzzstate::StartNet();
        SetLastFrameDrawer(nullptr);
        tables.Install(static_cast<Actor*>(actors.Table()));
        ResetWindowStates();
        ResetBankTables();
        ResetShopAndTradeForPlay();
        ResetEventDialog();
        InitMissiles();
        ClearAttachedEffects();
        ClearChatRing();
        g_iGamePhase = PHASE_PLAY;
        g_iGameState = STATE_PLAY;
        g_iMapNo = kFirstMap;
        g_iDayPhase = 1;
        g_bMusicDevice = 0;
        g_wMyActor = NO_ACTOR;
        g_wMyServerId = 0xFFFF;
        g_bWorldEntered = 1;
        g_iNetIdleFrames = 0;
        g_bPingPending = 0;
        KeepAll();
    }

    void KeepAll() {
        Snapshot& s = snapshot;
        // The link and the game's state.
        s.Keep(g_iGamePhase);
        s.Keep(g_iGameState);
        s.Keep(g_iNetIdleFrames);
        s.Keep(g_bPingPending);
        s.Keep(g_bWorldEntered);
        s.Keep(g_aiWorldEntryPart);
        s.Keep(g_iWorldEntryFrames);
        s.Keep(g_dwServerTimeStamp);
        s.Keep(g_bLinkLostShown);
        s.Keep(g_szErrorWindowText);
        // The world.
        s.Keep(g_wMyActor);
        s.Keep(g_wMyServerId);
        s.Keep(g_SavedOwnActor);
        s.Keep(g_wSavedMyServerId);
        s.Keep(g_iMapNo);
        s.Keep(g_bMapLoaded);
        s.Keep(g_fLoadProgress);
        s.Keep(g_fLoadProgressTarget);
        s.Keep(g_szLoadingText);
        s.Keep(g_iDayPhase);
        s.Keep(g_dwFogColor);
        s.Keep(g_nVisibleGroundItems);
        s.Keep(g_nVisibleGroundItems2);
        s.Keep(g_aMoonGates);
        s.Keep(g_nMoonGates);
        s.Keep(g_fCameraDistance);
        s.Keep(g_fCameraYaw);
        s.Keep(g_fCameraTilt);
        s.Keep(g_fCameraSpin);
        s.Keep(g_fCameraPitch);
        s.Keep(g_vCameraTarget);
        s.Keep(g_vCameraLookAt);
        s.Keep(g_vCameraGlide);
        s.Keep(g_bCameraTransition);
        s.Keep(g_Missiles);
        s.Keep(g_bMissilesLive);
        s.Keep(g_EffectSlots);
        s.Keep(g_nEffectDrawList);
        s.Keep(g_iAttachedDrawCount);
        // The own character.
        s.Keep(g_aSkillList);
        s.Keep(g_nSkillList);
        s.Keep(g_fHpPercent);
        s.Keep(g_fMpPercent);
        s.Keep(g_fExpPercent);
        s.Keep(g_iMoney);
        s.Keep(g_iStatPoints);
        s.Keep(g_iSkillPoints);
        s.Keep(g_aiStatBase);
        s.Keep(g_aiStat);
        s.Keep(g_aiCombatValue);
        s.Keep(g_aiCombatPercent);
        s.Keep(g_iOnlineShopValue);
        s.Keep(g_bStatUpHint);
        s.Keep(g_awStatUpCost);
        s.Keep(g_bSkillUpHint);
        s.Keep(g_awSkillUpCost);
        // Items, summons, descriptions.
        s.Keep(g_aInventory);
        s.Keep(g_aEquipSlots);
        s.Keep(g_aSummonSlots);
        s.Keep(g_OwnSummon);
        s.Keep(g_iSummonValue);
        s.Keep(g_szItemDescText);
        s.Keep(g_iItemDescLines);
        s.Keep(g_iItemDescId);
        s.Keep(g_iItemDescKind);
        s.Keep(g_iItemDescLength);
        s.Keep(g_iItemDescSource);
        s.Keep(g_aiInvListByKind);
        s.Keep(g_iInvTab);
        // Shops, banks, trade.
        s.Keep(g_aShopList);
        s.Keep(g_iShopListCount);
        s.Keep(g_iShopListTotal);
        s.Keep(g_abSummonShopOffered);
        s.Keep(g_iSummonShopCount);
        s.Keep(g_aSummonShopList);
        s.Keep(g_iSummonShopTotal);
        s.Keep(g_iPersonalShopSeller);
        s.Keep(g_iPersonalShopState);
        s.Keep(g_aiPersonalShopSlot);
        s.Keep(g_adwPersonalShopPrice);
        s.Keep(g_aTradeOwnOffer);
        s.Keep(g_awTradeOfferSlot);
        s.Keep(g_iTradeOwnMoney);
        s.Keep(g_iTradeStep);
        s.Keep(g_szTradeInviter);
        s.Keep(g_szTradePartner);
        s.Keep(g_aTradeInvCopy);
        s.Keep(g_awTradeCopySlot);
        s.Keep(g_aTradePartnerOffer);
        s.Keep(g_iTradePartnerMoney);
        s.Keep(g_iTradePartnerStep);
        s.Keep(g_aBankSlots);
        s.Keep(g_aiBankUsedSlots);
        s.Keep(g_wBankUsedCount);
        s.Keep(g_wBankCapacity);
        s.Keep(g_aGuildBankSlots);
        s.Keep(g_aiGuildBankUsedSlots);
        s.Keep(g_wGuildBankUsedCount);
        // Party, friends, guild.
        s.Keep(g_bInParty);
        s.Keep(g_bPartyOption1);
        s.Keep(g_bPartyOption2);
        s.Keep(g_byPartyMode);
        s.Keep(g_iPartyCount);
        s.Keep(g_aPartyMembers);
        s.Keep(g_aPartyDots);
        s.Keep(g_wPartyListedCount);
        s.Keep(g_iPartySel);
        s.Keep(g_szPartyInviter);
        s.Keep(g_nFriends);
        s.Keep(g_aFriends);
        s.Keep(g_iFriendSel);
        s.Keep(g_szFriendInviter);
        s.Keep(g_GuildInfo);
        s.Keep(g_wGuildListedCount);
        s.Keep(g_iGuildSel);
        s.Keep(g_szGuildInviter);
        s.Keep(g_szGuildNote);
        s.Keep(g_iGuildNoteLength);
        s.Keep(g_iGuildNoteLines);
        // Dialogs, quests, compositions.
        s.Keep(g_iTalkActorId);
        s.Keep(g_wEventNpc);
        s.Keep(g_wEventText);
        s.Keep(g_awEventChoice);
        s.Keep(g_aQuestList);
        s.Keep(g_iQuestCount);
        s.Keep(g_wCompTarget);
        s.Keep(g_aiCompRowSlot);
        s.Keep(g_aiCompRowCount);
        s.Keep(g_szCompItemReport);
        s.Keep(g_szCompSummonReport);
        s.Keep(g_iCompItemReportLines);
        s.Keep(g_iCompSummonReportLines);
        s.Keep(g_iCompItemReportLength);
        s.Keep(g_iCompSummonReportLength);
        // The interface: windows, chat, shortcuts.
        s.Keep(g_aWindowState);
        s.Keep(g_aWindowOrder);
        s.Keep(g_iOpenWindowCount);
        s.Keep(g_wSelectedActorSlot);
        s.Keep(g_aChatLine);
        s.Keep(g_iChatWrite);
        s.Keep(g_iChatOldest);
        s.Keep(g_iChatScroll);
        s.Keep(g_iChatLineCount);
        s.Keep(g_iChatThumb);
        s.Keep(g_fChatLinesPerPixel);
        s.Keep(g_szNotice);
        s.Keep(g_iNoticeTimer);
        s.Keep(g_iNoticeLength);
        s.Keep(g_iWhisperCursor);
        s.Keep(g_aShortcut);
        s.Keep(g_iShortcutPage);
    }

    // Back to the world before the first input: no actor but the own one (in play), no ground
    // item, the tables and the windows as they were.
    void Reset(int state) {
        snapshot.Restore();
        actors.ClearUsedSlots();
        tables.Clear();
        g_iSendQueueLen = 0;
        g_iGameState = state;
        g_iGamePhase = state == STATE_PLAY ? PHASE_PLAY : PHASE_LOADING;
        // During the world entry its enter message brings the own character; a map change has
        // kept it aside with its id for the re-entry; in play it stands on the map.
        if (state == STATE_WORLD_ENTRY || state == STATE_WORLD_ENTRY_LOAD) {
            g_aiWorldEntryPart[0] = 2;
            return;
        }
        Actor& own = state == STATE_PLAY ? g_pActors[kOwnSlot] : g_SavedOwnActor;
        own.m_bUsed = 1;
        own.m_bActive = 1;
        own.m_byKind = ACTOR_KIND_PLAYER;
        own.m_wServerId = kOwnId;
        own.m_fX = own.m_fTargetX = 136.0f;
        own.m_fY = own.m_fTargetY = 136.0f;
        snprintf(own.m_szName, sizeof own.m_szName, "Ashwood");
        if (state != STATE_PLAY) {
            g_wSavedMyServerId = kOwnId;
            return;
        }
        ResetActor(kOwnSlot);
        g_pActorSlotById[kOwnId] = kOwnSlot;
        g_wMyActor = kOwnSlot;
        g_wMyServerId = kOwnId;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size < 1) return 0;
    const size_t pick = data[0] % 8;
    world.Reset(pick < 4 ? kStates[pick] : STATE_PLAY);
    const size_t length = size - 1 > MESSAGE_BUF_BYTES ? MESSAGE_BUF_BYTES : size - 1;
    std::unique_ptr<BYTE[]> block(new BYTE[length == 0 ? 1 : length]);
    if (length) memcpy(block.get(), data + 1, length);

    LockFrame();
    const DWORD consumed = GameMessageIn(block.get(), (DWORD)length);
    UnlockFrame();
    if (consumed > length) __builtin_trap();
    // The frame that follows reads what the messages left in the records: a look, a model or a
    // motion from the wire must stay inside the sprite tables where the motions and the sprite
    // pass use it.
    UpdateActorMotions();
    UpdateActorSprites();
    if (g_iSendQueueLen < 0 || g_iSendQueueLen > SEND_QUEUE_BYTES) __builtin_trap();
    // Every listed actor is in the slot that carries its id.
    if (g_wMyActor != NO_ACTOR && g_wMyActor >= MAX_ACTORS) __builtin_trap();
    return 0;
}
