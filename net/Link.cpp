// The one TCP link at a time: its socket and state, the server list and the character slots that
// the frame function polls.
#include "net/Net.h"

SOCKET g_hSocket = NO_SOCKET;
int g_iSocketState;
int g_iNetPeer;
int g_iNetResult;
int g_nGameServers;
ServerInfo g_aGameServers[MAX_GAME_SERVERS];
int g_iSelectedServer;
CharSlot g_aCharSlots[CHAR_SLOTS];
int g_iSelectedCharSlot;
WORD g_wMyServerId = 0xFFFF;
BYTE* g_pDrainBuf;
SocketSet g_SocketSet;
char g_aszLoginServerIp[3][64];
DWORD g_aiLoginServerPort[3];
int g_iLoginServer;
char g_szErrorWindowText[1024];
BOOL g_bLinkLostShown;
BOOL g_bWorldEntered;
int g_aiWorldEntryPart[4];
int g_iWorldEntryFrames;
int g_iNetIdleFrames;
BOOL g_bPingPending;
