// The network link: WinSock start-up, the one TCP link at a time, the send queue, the receive
// thread and the values the frame function polls.
#pragma once
#include "platform/win32/Threads.h"
#include "platform/win32/Types.h"
#include "platform/win32/Window.h"
#include "platform/winsock/WinSock.h"

#pragma pack(push, 1)
// One game server of the login server's list (72 bytes).
struct ServerInfo {
    char m_szName[32];
    char m_szIp[32];
    WORD m_wPort;
    BYTE m_abyUnused[6];
};
// One of the account's three characters (84 bytes).
struct CharSlot {
    char m_szName[16];
    char m_szTitle[16];
    BYTE m_abyUnknown[24];
    BYTE m_abyAttr[4];
    BYTE m_byClass;
    BYTE m_byLevel;
    BYTE m_byMap;
    BYTE m_byHead;
    BYTE m_byFace;
    BYTE m_byBody;
    BYTE m_byColour;
    BYTE m_byLayerOrder;
    WORD m_wAttrPoints;
    WORD m_wSkillPoints;
    WORD m_wValue1;
    WORD m_wValue2;
    DWORD m_dwExp;
    DWORD m_dwMoney;
};
#pragma pack(pop)
static_assert(sizeof(ServerInfo) == 72, "ServerInfo is 72 bytes on the wire");
static_assert(sizeof(CharSlot) == 84, "CharSlot is 84 bytes on the wire");

#define MAX_GAME_SERVERS 20
#define CHAR_SLOTS 3
#define NO_SOCKET 0xFFFFu
#define SEND_QUEUE_BYTES 16384
#define REQUEST_BUF_BYTES 16384
#define DRAIN_BUF_BYTES 65535
#define FRAME_BUF_BYTES 65535
#define LOGIN_REQUEST_BUF_BYTES 16384
#define MESSAGE_BUF_BYTES 65535
#define RECV_BUF_BYTES 65535
#define RECV_SHIFT_BUF_BYTES 65535

// The link's private messages. Socket events of the login and the game link go to the main
// window; the receive thread takes the rest: a new socket to wait on, and its end.
constexpr UINT WM_LOGIN_SOCKET_EVENT = WM_USER + 2;
constexpr UINT WM_GAME_SOCKET_EVENT = WM_USER + 3;
constexpr UINT WM_NET_THREAD_FIRST = WM_USER + 6;
constexpr UINT WM_NET_SOCKETS_CHANGED = WM_USER + 7;
constexpr UINT WM_NET_THREAD_STOP = WM_USER + 8;

// WinSock and local addresses.
extern BOOL g_bWinSockReady;
extern char g_aszLocalIp[10][256];
extern int g_nLocalIp;

// The link.
extern SOCKET g_hSocket;
extern int g_iSocketState;
extern int g_iNetPeer;
extern int g_iNetResult;
extern int g_nGameServers;
extern ServerInfo g_aGameServers[MAX_GAME_SERVERS];
extern int g_iSelectedServer;
extern CharSlot g_aCharSlots[CHAR_SLOTS];
extern int g_iSelectedCharSlot;
extern WORD g_wMyServerId;

// The send queue.
extern BYTE* g_pSendQueue;
extern int g_iSendQueueLen;
extern DWORD g_dwLastSendFlush;
extern DWORD g_dwSinceSendFlush;
extern CRITICAL_SECTION g_csSendQueue;

// The fixed work buffers of the link, allocated once at start-up (zero-filled).
extern BYTE* g_pRequestBuf;       // requests of the user interface thread
extern BYTE* g_pDrainBuf;         // bytes drained from a socket being closed
extern BYTE* g_pFrameBuf;         // one scrambled outgoing frame
extern BYTE* g_pLoginRequestBuf;  // the receive thread's replies
extern BYTE* g_pMessageBuf;       // unscrambled incoming messages
extern BYTE* g_pRecvBuf;          // raw received bytes
extern BYTE* g_pRecvShiftBuf;     // scratch for moving leftover received bytes

// The receive thread.
extern HANDLE g_hNetStopEvent;
extern HANDLE g_hNetThread;
extern DWORD g_dwNetThreadId;

int WinSockStartup();
int WinSockCleanup();
int GetLocalIpList();
const char* WSAErrorText(DWORD code);

// Creates and frees the send queue's lock; called once at start-up and teardown.
void InitSendQueue();
void DeleteSendQueue();
// Appends one whole message; 1 when it was queued, 0 when it was dropped (no queue, or it would
// fill the queue).
int SendQueueAppend(const void* message, int length);
void SendQueueFlush();

DWORD WinSockRecvBlockThreadProc(LPVOID parameter);
void OnLoginSocketEvent(WPARAM socket, LPARAM event);
void OnGameSocketEvent(WPARAM socket, LPARAM event);


// The protocol texts of "IPData.ini" [Protocol]: the two scramble keys, the greetings and the
// server tag. They are the servers' and come only from the settings; a missing or malformed
// one leaves g_bProtocolReady at 0 and every connect fails.
#define LOGIN_KEY_BYTES 5
#define GAME_KEY_BYTES 16
#define LOGIN_GREETING_BYTES 25
#define GAME_GREETING_BYTES 24
#define CLIENT_GREETING_BYTES 19
#define SERVER_TAG_BYTES 4
extern BYTE g_abyLoginKey[LOGIN_KEY_BYTES];
extern BYTE g_abyGameKey[GAME_KEY_BYTES];
extern char g_szLoginGreeting[LOGIN_GREETING_BYTES + 1];
extern char g_szGameGreeting[GAME_GREETING_BYTES + 1];
extern char g_szClientGreeting[CLIENT_GREETING_BYTES + 1];
extern char g_szServerTag[SERVER_TAG_BYTES + 1];
extern BOOL g_bProtocolReady;
extern char g_szProtocolFault[64];  // the first value found missing or malformed
// Reads [Protocol] from the ini file at the path given; 1 when every value is present and right.
int ReadProtocolSettingsFrom(const char* iniPath);
// The same for "IPData.ini" in the working directory (called by LoadConfig).
int ReadProtocolSettings();

// Frames: a 4-byte NetFrameHeader and the scrambled payload.
#pragma pack(push, 1)
struct NetFrameHeader {
    WORD m_wNotLength;
    BYTE m_byNotSalt;
    BYTE m_byLink;
};
#pragma pack(pop)
static_assert(sizeof(NetFrameHeader) == 4, "NetFrameHeader is 4 bytes on the wire");

extern int g_iRecvLen;
extern int g_iMessageLen;

DWORD ScrambleLoginFrame(const BYTE* payload, BYTE** frame, DWORD length);
DWORD ScrambleGameFrame(const BYTE* payload, BYTE** frame, DWORD length);
// Cuts every complete frame off the front of g_pRecvBuf, unscrambles it with the key of
// g_iNetPeer and appends its payload to g_pMessageBuf.
void DeframeRecvBuf();
// The receive thread's parse pass: every message of g_pMessageBuf[0, g_iMessageLen) in turn,
// through the switch of the link g_iNetPeer (message 51 of the game link through
// GameMessageIn), inside the frame lock, until the bytes end, the link closes or a message ends
// the pass. Leaves g_iMessageLen 0; 1 when a message ended the processing of the socket for this
// read.
int ParseMessageBuf();

// The sockets the receive thread waits on; a connect appends its socket, a close removes it.
#define MAX_LINK_SOCKETS 32
struct SocketSet {
    UINT m_nCount;
    SOCKET m_aSockets[MAX_LINK_SOCKETS];
};
extern SocketSet g_SocketSet;

// Login servers of the chosen world group, filled from "IPData.ini" by the world-group screen.
extern char g_aszLoginServerIp[3][64];
extern DWORD g_aiLoginServerPort[3];
extern int g_iLoginServer;

extern char g_szErrorWindowText[1024];
// A server error's text (a line of "Data\Message2.cat"), shown by the frame code.
extern char g_szServerErrorText[1024];
extern BOOL g_bLinkLostShown;
extern BOOL g_bWorldEntered;
// The four parts of the own character's data on entering the world: 0 not wanted, 1 to ask,
// 2 asked, 3 received; and the frames spent waiting for them.
extern int g_aiWorldEntryPart[4];
extern int g_iWorldEntryFrames;

// Keep-alive: frames since the server last spoke, and an unanswered ping.
extern int g_iNetIdleFrames;
extern BOOL g_bPingPending;

// The unsent rest of a frame that send took only part of; it leaves before any later frame.
#define SEND_BACKLOG_BYTES (SEND_QUEUE_BYTES + 4)
extern BYTE g_abySendBacklog[SEND_BACKLOG_BYTES];
extern int g_iSendBacklogLen;

int ConnectLoginServer();
int ConnectGameServer();
void OnLoginSocketClose(SOCKET s);
void OnGameSocketClose(SOCKET s);
void CloseLoginSocket();
void CloseGameSocket();
void SendKeepAlive();
void UpdateKeepAlive();
// The close steps every close routine shares: out of the socket set, drained, shut down and
// closed; g_hSocket none and g_iSocketState 3. Runs inside g_csFrame.
void CloseLinkSocket(SOCKET s);
// g_csSendQueue, taken only once it exists.
void LockSendQueue();
void UnlockSendQueue();

// The socket set handed to select in each cycle of the receive thread.
extern fd_set g_SelectSet;
// The in-game messages inside top-level message 51: the bytes consumed, 0 to drop the rest of
// the pass.
DWORD GameMessageIn(const BYTE* data, DWORD length);
// One top-level message of the login link / of the game link, its code already read: the
// payload bytes it used (at most available), or -1 to end the parse pass.
int LoginLinkMessage(DWORD code, const BYTE* data, int available);
int GameLinkMessage(DWORD code, const BYTE* data, int available);

// Actor records as the in-game messages read them from the wire (the actor table itself is the
// world's). Wire payload sizes of the appear messages, after their u32 code.
struct Actor;
#define PLAYER_APPEAR_BYTES 76
#define NPC_APPEAR_BYTES 28
#define MONSTER_APPEAR_BYTES 48
// The own actor kept across a map change, and its server id then (0xFFFF none).
extern Actor g_SavedOwnActor;
extern WORD g_wSavedMyServerId;
// Fills the fixed vertex templates (normals, colours, texture coordinates) of an actor record
// that has just been cleared or copied; every other byte stays as it is.
void ResetActor(WORD slot);
// A 16-byte name field of a message into a 16-byte record field: at most 15 characters and the
// terminator, the rest zero.
void CopyWireName(char* field, const BYTE* wire);
// A 16-byte title field copied as it stands (it may fill all 16 bytes).
void CopyWireTitle(char* field, const BYTE* wire);
// The slot an appear or enter message fills for a server id: the present actor's slot that
// already carries it, else the lowest free slot; NO_ACTOR for an id of 5,600 or more or a full
// table.
WORD ChooseActorSlot(WORD id);
// The record parts of the appear messages 212, 213 and 214: each reads its payload into a
// cleared record (now = the millisecond clock as a float, the start of a move) and returns the
// bytes it used, or 0 when the payload is shorter than the message or its id is 5,600 or more,
// in which case the record is left cleared. A player's look, the NPC model and the monster kind
// are kept as sent: the loaders and the sprite pass skip what they name past their tables.
int ReadGameMsgPlayerAppear(const BYTE* data, DWORD length, Actor* record, float now);
int ReadGameMsgNpcAppear(const BYTE* data, DWORD length, Actor* record);
int ReadGameMsgMonsterAppear(const BYTE* data, DWORD length, Actor* record, float now);
// Puts an appearing actor's record into the table: the slot of ChooseActorSlot, the record
// copied in, its map entry, ResetActor, then in use, present, brightness 1.0 and the ground to
// be taken again. Returns the slot, or NO_ACTOR (nothing changed) when there is none.
WORD PlaceAppearingActor(const Actor* record);
// The record steps the enter messages share with the appear messages: every animation channel
// starts again; the badge of a title (178 or 175 for the two catalogue titles, else 0); the two
// badges of the look (headgear 168 or 169, classes 34 to 37).
void ResetActorChannels(Actor* a);
int ActorTitleBadge(const char* title);
void SetActorLookBadges(Actor* a);
// A list message (u32 count, then count entries of entryBytes): the bytes it takes, with the
// count in *count, or 0 when the entries run past the bytes received.
DWORD ReadActorListCount(const BYTE* data, DWORD length, DWORD entryBytes, DWORD* count);
