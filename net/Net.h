// The network link: WinSock start-up, the one TCP link at a time, the send queue, the receive
// thread and the values the frame function polls.
#pragma once
#include "platform/win32/Types.h"
#include "platform/win32/Threads.h"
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
void SendQueueAppend(const void* message, int length);
void SendQueueFlush();

DWORD WinSockRecvBlockThreadProc(LPVOID parameter);
void OnLoginSocketEvent(WPARAM socket, LPARAM event);
void OnGameSocketEvent(WPARAM socket, LPARAM event);

// Requests the window procedure sends when the client quits in play.
void RequestTradeCancel();
void RequestPartyInviteReply(int answer);
void RequestGuildInviteReply(int answer);
void RequestTradeInviteReply(int answer);
