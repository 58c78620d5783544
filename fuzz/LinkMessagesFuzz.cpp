// The top-level messages of the login and the game link as the receive thread parses them: the
// input's first byte picks the link (bit 0: 0 login, 1 game), the rest is the decoded bytes of a
// read, put at the start of a message buffer exactly as long as they are (so a read past them is
// caught) and walked by the client's own parse pass. The link is open on a socket of its own, with
// the send queue and the reply buffers of the client's sizes and the interface's listeners, so that
// the answers are queued and the closes run; all of it is put back after each input.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ClientState.h"
#include "common/FrameLock.h"
#include "common/Patcher.h"
#include "common/Settings.h"
#include "net/Net.h"
#include "ui/Listeners.h"
#include "ui/PreGame.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/GroundItems.h"

namespace {

// The protocol texts the seeds are written with.
const char kLoginGreeting[] = "Fuzz login greeting 25 b.";
const char kGameGreeting[] = "Fuzz game greeting 24 b.";
const char kClientGreeting[] = "Fuzz client greet19";
const char kServerTag[] = "FZTG";
static_assert(sizeof kLoginGreeting == LOGIN_GREETING_BYTES + 1);
static_assert(sizeof kGameGreeting == GAME_GREETING_BYTES + 1);
static_assert(sizeof kClientGreeting == CLIENT_GREETING_BYTES + 1);
static_assert(sizeof kServerTag == SERVER_TAG_BYTES + 1);

using fuzzstate::Snapshot;

// The link's buffers, and the world's tables that the in-game messages of the game link look
// at (at character select none of them places anything).
struct Buffers {
    std::unique_ptr<Actor[]> actors{new Actor[MAX_ACTORS]()};
    fuzzstate::NetTables tables;
    std::unique_ptr<BYTE[]> loginRequest{new BYTE[LOGIN_REQUEST_BUF_BYTES]()};
    std::unique_ptr<BYTE[]> drain{new BYTE[DRAIN_BUF_BYTES]()};
};

const Snapshot& Start() {
    static Snapshot snapshot = [] {
        WSADATA data;
        if (WSAStartup(MAKEWORD(1, 1), &data) != 0) __builtin_trap();
        fuzzstate::StartNet();
        memcpy(g_abyLoginKey, "k3y!~", LOGIN_KEY_BYTES);
        memcpy(g_abyGameKey, " game key 0123~ ", GAME_KEY_BYTES);
        memcpy(g_szLoginGreeting, kLoginGreeting, sizeof kLoginGreeting);
        memcpy(g_szGameGreeting, kGameGreeting, sizeof kGameGreeting);
        memcpy(g_szClientGreeting, kClientGreeting, sizeof kClientGreeting);
        memcpy(g_szServerTag, kServerTag, sizeof kServerTag);
        g_bProtocolReady = 1;
        g_byPatchVer0 = 1;
        g_byPatchVer1 = 2;
        g_byPatchVer2 = 3;
        snprintf(g_szUserId, sizeof g_szUserId, "fuzzer");
        snprintf(g_szPassword, sizeof g_szPassword, "secret");
        g_iGamePhase = PHASE_CHARACTERS;
        g_iGameState = STATE_CHAR_SELECT;
        ResetWindowStates();
        Snapshot s;
        s.Keep(g_iGamePhase);
        s.Keep(g_iGameState);
        s.Keep(g_iNetResult);
        s.Keep(g_nGameServers);
        s.Keep(g_aGameServers);
        s.Keep(g_aCharSlots);
        s.Keep(g_szErrorWindowText);
        s.Keep(g_szServerErrorText);
        s.Keep(g_bLinkLostShown);
        s.Keep(g_bWorldEntered);
        s.Keep(g_iNetIdleFrames);
        s.Keep(g_bPingPending);
        s.Keep(g_aWindowState);
        s.Keep(g_aWindowOrder);
        s.Keep(g_iOpenWindowCount);
        s.Keep(g_iServerListScrollMax);
        s.Keep(g_iServerListScroll);
        s.Keep(g_iServerListThumbPos);
        s.Keep(g_bServerListThumbDrag);
        s.Keep(g_iServerListThumbRange);
        s.Keep(g_fServerListScrollStep);
        return s;
    }();
    return snapshot;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Buffers buffers;
    const Snapshot& snapshot = Start();
    if (size < 1) return 0;
    snapshot.Restore();
    const size_t length = size - 1 > MESSAGE_BUF_BYTES ? MESSAGE_BUF_BYTES : size - 1;
    std::unique_ptr<BYTE[]> message(new BYTE[length == 0 ? 1 : length]);
    if (length) memcpy(message.get(), data + 1, length);

    buffers.tables.Install(buffers.actors.get());
    g_pLoginRequestBuf = buffers.loginRequest.get();
    g_pDrainBuf = buffers.drain.get();
    g_pMessageBuf = message.get();
    g_iSendQueueLen = 0;
    g_iSendBacklogLen = 0;

    // The link as a connect leaves it: its socket open and in the set the thread waits on.
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET || s >= NO_SOCKET) __builtin_trap();
    g_iNetPeer = data[0] & 1;
    g_hSocket = s;
    g_iSocketState = 1;
    g_SocketSet.m_nCount = 1;
    g_SocketSet.m_aSockets[0] = s;

    g_iMessageLen = (int)length;
    ParseMessageBuf();
    if (g_iMessageLen != 0) __builtin_trap();
    if (g_iSendQueueLen < 0 || g_iSendQueueLen > SEND_QUEUE_BYTES) __builtin_trap();
    // The texts of the list and the slots are read as texts later: each ends inside its field.
    for (const ServerInfo& row : g_aGameServers) {
        if (row.m_szName[sizeof row.m_szName - 1] != '\0' || row.m_szIp[sizeof row.m_szIp - 1] != '\0') __builtin_trap();
    }
    // A slot's title may fill its 16 bytes; its readers take at most 16.
    for (const CharSlot& slot : g_aCharSlots) {
        if (slot.m_szName[sizeof slot.m_szName - 1] != '\0') __builtin_trap();
    }

    // A message that closed the link took the socket out of the set and closed it.
    if (g_hSocket == s) {
        if (g_SocketSet.m_nCount != 1) __builtin_trap();
        closesocket(s);
    } else if (g_SocketSet.m_nCount != 0) {
        __builtin_trap();
    }
    g_hSocket = NO_SOCKET;
    g_iSocketState = 0;
    g_SocketSet.m_nCount = 0;
    g_pMessageBuf = nullptr;
    // An actor or ground item listed by an input is cleared with its table.
    for (int i = 0; i < MAX_ACTORS; ++i) {
        if (g_pActorSlotById[i] == 0) continue;
        memset(g_pActors, 0, MAX_ACTORS * sizeof(Actor));
        memset(g_pActorSlotById, 0, MAX_ACTORS * sizeof(WORD));
        break;
    }
    memset(g_pGroundItems, 0, MAX_GROUND_ITEMS * sizeof(GroundItem));
    memset(g_pGroundItemSlotById, 0, GROUND_ITEM_IDS * sizeof(WORD));
    memset(g_pGroundItems2, 0, MAX_GROUND_ITEMS2 * sizeof(GroundItem));
    memset(g_pGroundItem2SlotById, 0, GROUND_ITEM2_IDS * sizeof(WORD));
    return 0;
}
