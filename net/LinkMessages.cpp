// The top-level messages of the login link and of the game link: the handshake both servers open
// with, the game-server list, the login acceptance, the character slots and the answers to
// creating and deleting a character, refusals, server errors and the link-level ping.
#include <cstdio>
#include <cstring>

#include "common/Catalogue.h"
#include "common/Patcher.h"
#include "common/Settings.h"
#include "net/LinkListener.h"
#include "net/Net.h"

char g_szServerErrorText[1024];

#define CODE_PING 0u
#define CODE_PONG 1u
#define CODE_CLOSE 2u
#define CODE_GREETING 5u
#define CODE_CHALLENGE 6u
#define CODE_CREDENTIALS 7u
#define CODE_ACCEPTED 16u
#define CODE_CHARACTER_LIST 30u
#define CODE_CREATE_RESULT 35u
#define CODE_DELETE_DONE 38u
#define CODE_RESULT39 39u
#define CODE_SERVER_ERROR_FIRST 1001u
#define CODE_SERVER_ERROR_LAST 1999u

// Ends the parse pass: nothing after this message in the same decoded bytes is looked at.
#define END_PASS (-1)
// A message whose fixed length runs past the decoded bytes of the pass is not applied and ends
// the pass; the link stays up, so the wait that expects the message asks again or runs out.
#define CUT_MESSAGE END_PASS

static void AnswerPing() {
    if (g_pLoginRequestBuf == NULL) return;
    const DWORD pong = CODE_PONG;
    memcpy(g_pLoginRequestBuf, &pong, sizeof pong);
    SendQueueAppend(g_pLoginRequestBuf, sizeof pong);
}

// The server has been heard from: the idle count starts again and no keep-alive is awaited.
static void ServerHeard() {
    g_iNetIdleFrames = 0;
    g_bPingPending = 0;
}

// The ping and its answer, the same on both links; 1 when the code was one of them.
static int KeepAliveMessage(DWORD code) {
    if (code != CODE_PING && code != CODE_PONG) return 0;
    if (code == CODE_PING) AnswerPing();
    ServerHeard();
    return 1;
}

// The server's greeting: on a match the client answers with its own and the three version bytes
// of "Patch.ver"; the bytes used, or END_PASS after closing the link on a mismatch. A greeting
// shorter than the link's (the other server's, say) is a mismatch: the comparison never reads past
// the decoded bytes.
static int OnGreeting(const BYTE* data, int available, const char* expected, int length, void (*closeLink)()) {
    if (available < length || memcmp(data, expected, (size_t)length) != 0) {
        closeLink();
        return END_PASS;
    }
    if (g_pLoginRequestBuf == NULL) return length;
    BYTE* out = g_pLoginRequestBuf;
    const DWORD code = CODE_GREETING;
    memcpy(out, &code, sizeof code);
    memcpy(out + 4, g_szClientGreeting, CLIENT_GREETING_BYTES);
    out[4 + CLIENT_GREETING_BYTES] = g_byPatchVer0;
    out[5 + CLIENT_GREETING_BYTES] = g_byPatchVer1;
    out[6 + CLIENT_GREETING_BYTES] = g_byPatchVer2;
    SendQueueAppend(out, 7 + CLIENT_GREETING_BYTES);
    return length;
}

// The server's tag: on a match the client sends the account id and the password.
static int OnChallenge(const BYTE* data, int available, void (*closeLink)()) {
    if (available < SERVER_TAG_BYTES || memcmp(data, g_szServerTag, SERVER_TAG_BYTES) != 0) {
        closeLink();
        return END_PASS;
    }
    if (g_pLoginRequestBuf == NULL) return SERVER_TAG_BYTES;
    BYTE* out = g_pLoginRequestBuf;
    const DWORD code = CODE_CREDENTIALS;
    memcpy(out, &code, sizeof code);
    memcpy(out + 4, g_szUserId, sizeof g_szUserId);
    memcpy(out + 4 + sizeof g_szUserId, g_szPassword, sizeof g_szPassword);
    const int length = 4 + (int)sizeof g_szUserId + (int)sizeof g_szPassword;
    SendQueueAppend(out, length);
    // The queue holds the only copy the network code keeps until the next flush scrambles it.
    memset(out, 0, (size_t)length);
    return SERVER_TAG_BYTES;
}

// The game-server list; it ends the login link.
static int OnServerList(const BYTE* data, int available) {
    if (available < 1) return CUT_MESSAGE;
    const int n = (signed char)data[0];
    const int rows = n <= 0 ? 0 : (n > MAX_GAME_SERVERS ? MAX_GAME_SERVERS : n);
    // Rows the frame did not bring are never copied from beyond it.
    if (available - 1 < rows * (int)sizeof(ServerInfo)) return CUT_MESSAGE;
    g_nGameServers = n;
    for (int i = 0; i < rows; ++i) {
        ServerInfo& row = g_aGameServers[i];
        memcpy(&row, data + 1 + i * (int)sizeof(ServerInfo), sizeof row);
        // Names and addresses are read as texts later: each ends inside its field.
        row.m_szName[sizeof row.m_szName - 1] = '\0';
        row.m_szIp[sizeof row.m_szIp - 1] = '\0';
    }
    CloseLoginSocket();
    g_hSocket = NO_SOCKET;
    g_iSocketState = 3;
    if (LinkListener* listener = GetLinkListener()) listener->ServerListArrived(n);
    g_iNetResult = 99;
    return END_PASS;
}

// The result code a refusal sets on the login link, or 0 when the code is not one.
static int LoginRefusalResult(DWORD code) {
    switch (code) {
    case 10: return 1;
    case 11: return 2;
    case 15: return 3;
    case 17: return 4;
    case 18: return 5;
    case 19: return 6;
    case 21: return 7;
    case 22: return 8;
    case 23: return 9;
    case 26: return 10;
    default: return 0;
    }
}

struct GameRefusal {
    DWORD m_dwCode;
    int m_iResult;
    int m_iLine;  // catalogue line for the error window
};

static const GameRefusal s_aGameRefusals[] = {
    {15, 3, 69}, {17, 4, 70}, {18, 5, 71}, {19, 6, 72}, {20, 7, 94}, {21, 7, 73},
    {22, 8, 74}, {23, 9, 75}, {24, 7, 95}, {25, 7, 96}, {26, 10, 150},
};

static const GameRefusal* FindGameRefusal(DWORD code) {
    for (const GameRefusal& refusal : s_aGameRefusals) {
        if (refusal.m_dwCode == code) return &refusal;
    }
    return NULL;
}

int LoginLinkMessage(DWORD code, const BYTE* data, int available) {
    if (KeepAliveMessage(code)) {
        if (code == CODE_PING) g_iNetPeer = 0;
        return 0;
    }
    switch (code) {
    case CODE_CLOSE:
        CloseLoginSocket();
        return END_PASS;
    case CODE_GREETING:
        ServerHeard();
        return OnGreeting(data, available, g_szLoginGreeting, LOGIN_GREETING_BYTES, CloseLoginSocket);
    case CODE_CHALLENGE:
        ServerHeard();
        return OnChallenge(data, available, CloseLoginSocket);
    case CODE_ACCEPTED:
        return OnServerList(data, available);
    default:
        break;
    }
    const int result = LoginRefusalResult(code);
    if (result != 0) {
        g_iNetResult = result;
        CloseLoginSocket();
        return END_PASS;
    }
    // Only the code of a message the login link does not know is passed over.
    return 0;
}

int GameLinkMessage(DWORD code, const BYTE* data, int available) {
    if (KeepAliveMessage(code)) return 0;
    switch (code) {
    case CODE_CLOSE:
        CloseGameSocket();
        return END_PASS;
    case CODE_GREETING:
        ServerHeard();
        return OnGreeting(data, available, g_szGameGreeting, GAME_GREETING_BYTES, CloseGameSocket);
    case CODE_CHALLENGE:
        ServerHeard();
        return OnChallenge(data, available, CloseGameSocket);
    case CODE_ACCEPTED:
        ServerHeard();
        g_iNetResult = 99;
        return 0;
    case CODE_CHARACTER_LIST: {
        if (available < (int)sizeof g_aCharSlots) return CUT_MESSAGE;
        ServerHeard();
        memcpy(g_aCharSlots, data, sizeof g_aCharSlots);
        // The title's 16 bytes are kept as they are (it may fill them); its readers take at
        // most 16 characters. The name is read as a text and ends inside its field.
        for (CharSlot& slot : g_aCharSlots) slot.m_szName[sizeof slot.m_szName - 1] = '\0';
        g_iNetResult = 2;
        return (int)sizeof g_aCharSlots;
    }
    case CODE_CREATE_RESULT:
        if (available < 1) return CUT_MESSAGE;
        g_iNetResult = (signed char)data[0];
        return 1;
    case CODE_DELETE_DONE:
        g_iNetResult = 1;
        return 0;
    case CODE_RESULT39:
        g_iNetResult = 2;
        g_iSocketState = 3;
        return 0;
    default:
        break;
    }
    if (const GameRefusal* refusal = FindGameRefusal(code)) {
        g_bLinkLostShown = 1;
        snprintf(g_szErrorWindowText, sizeof g_szErrorWindowText, "%s", CatalogueLine(refusal->m_iLine));
        if (LinkListener* listener = GetLinkListener()) listener->ShowLinkError();
        g_iNetResult = refusal->m_iResult;
        CloseGameSocket();
        return END_PASS;
    }
    if (code >= CODE_SERVER_ERROR_FIRST && code <= CODE_SERVER_ERROR_LAST) {
        g_bLinkLostShown = 1;
        memset(g_szServerErrorText, 0, sizeof g_szServerErrorText);
        snprintf(g_szServerErrorText, sizeof g_szServerErrorText, "%s", Catalogue2Line((int)(code - 1000)));
        g_iNetResult = 999;
        CloseGameSocket();
        return END_PASS;
    }
    // After a code it does not know the game link cannot find the next message.
    return END_PASS;
}
