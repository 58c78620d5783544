// The protocol texts the client shares with the servers: the login and game scramble keys, the
// server greetings, the client greeting and the server tag, all read from "IPData.ini".
#include <cstdio>
#include <cstring>

#include "common/Settings.h"
#include "net/Net.h"
#include "platform/win32/Files.h"

BYTE g_abyLoginKey[LOGIN_KEY_BYTES];
BYTE g_abyGameKey[GAME_KEY_BYTES];
char g_szLoginGreeting[LOGIN_GREETING_BYTES + 1];
char g_szGameGreeting[GAME_GREETING_BYTES + 1];
char g_szClientGreeting[CLIENT_GREETING_BYTES + 1];
char g_szServerTag[SERVER_TAG_BYTES + 1];
BOOL g_bProtocolReady;
char g_szProtocolFault[64];

// Reads one value that must be exactly `length` printable ASCII bytes into out (length bytes,
// plus a terminator when terminate is set). 1 when it was.
static int ReadProtocolValue(const char* iniPath, const char* key, int length, void* out, bool terminate) {
    char value[128];
    memset(value, 0, sizeof value);
    GetPrivateProfileStringA("Protocol", key, "", value, sizeof value, iniPath);
    value[sizeof value - 1] = '\0';
    if ((int)strlen(value) != length) return 0;
    for (int i = 0; i < length; ++i) {
        unsigned char c = (unsigned char)value[i];
        if (c < 0x20 || c > 0x7E) return 0;
    }
    memcpy(out, value, (size_t)length);
    if (terminate) ((char*)out)[length] = '\0';
    return 1;
}

int ReadProtocolSettingsFrom(const char* iniPath) {
    struct Value {
        const char* key;
        int length;
        void* out;
        size_t size;
        bool terminate;
    };
    const Value values[] = {
        {"LoginKey", LOGIN_KEY_BYTES, g_abyLoginKey, sizeof g_abyLoginKey, false},
        {"GameKey", GAME_KEY_BYTES, g_abyGameKey, sizeof g_abyGameKey, false},
        {"LoginGreeting", LOGIN_GREETING_BYTES, g_szLoginGreeting, sizeof g_szLoginGreeting, true},
        {"GameGreeting", GAME_GREETING_BYTES, g_szGameGreeting, sizeof g_szGameGreeting, true},
        {"ClientGreeting", CLIENT_GREETING_BYTES, g_szClientGreeting, sizeof g_szClientGreeting, true},
        {"ServerTag", SERVER_TAG_BYTES, g_szServerTag, sizeof g_szServerTag, true},
    };
    g_bProtocolReady = 0;
    g_szProtocolFault[0] = '\0';
    // Nothing of an earlier reading survives a failed one.
    for (const Value& v : values) memset(v.out, 0, v.size);
    if (iniPath == NULL) {
        snprintf(g_szProtocolFault, sizeof g_szProtocolFault, "%s", "Protocol");
        return 0;
    }
    int ok = 1;
    for (const Value& v : values) {
        if (!ReadProtocolValue(iniPath, v.key, v.length, v.out, v.terminate)) {
            memset(v.out, 0, v.size);
            if (ok) snprintf(g_szProtocolFault, sizeof g_szProtocolFault, "%s", v.key);
            ok = 0;
        }
    }
    g_bProtocolReady = ok;
    return ok;
}

int ReadProtocolSettings() {
    char path[512];
    snprintf(path, sizeof path, "%s\\%s", g_szCurrentDir, g_szIniName);
    return ReadProtocolSettingsFrom(path);
}
