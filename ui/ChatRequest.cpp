// Request 100, the chat line: sent, or the chat log saved; whispers and sent lines remembered.
#include "ui/Chat.h"

#include <cstring>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "net/Net.h"
#include "net/Requests.h"
#include "world/Actors.h"


namespace {

const int kRequestHeaderBytes = 12;
const DWORD kNetRequestInGame = 50;
const DWORD kRequestChat = 100;
// A whisper partner's name is remembered only when it is shorter than this.
const size_t kWhisperWordLimit = 16;
// The own status bit of a muted character, and the refusal shown then.
const WORD kStatusMuted = 0x20;
const int kMutedLine = 309;
const int kMutedColourKind = 5;

void PutU16(BYTE* at, WORD value) {
    at[0] = (BYTE)(value & 0xFF);
    at[1] = (BYTE)(value >> 8);
}

void PutU32(BYTE* at, DWORD value) {
    for (int i = 0; i < 4; ++i) at[i] = (BYTE)(value >> (8 * i));
}

// Compared without regard to ASCII letter case (lead and trail bytes are never letters).
bool IsSaveChatCommand(const char* line) {
    static const char kCommand[] = "/savechat";
    size_t i = 0;
    for (; kCommand[i]; ++i) {
        char c = line[i];
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
        if (c != kCommand[i]) return false;
    }
    return line[i] == '\0';
}

bool IsOwnCharacterMuted() {
    const Actor* me = OwnActor();
    return me != nullptr && (me->m_wStatus & kStatusMuted) != 0;
}

}  // namespace

void RequestChat(const char* text, int n) {
    if (!CanSendGameRequest()) return;
    if (!text || n <= 0 || n > CHAT_REQUEST_MAX_BYTES) return;
    char line[CHAT_REQUEST_MAX_BYTES + 1];
    size_t length = strnlen(text, (size_t)n);
    memcpy(line, text, length);
    line[length] = '\0';

    if (IsSaveChatCommand(line)) {
        SaveChatLog();
        return;
    }
    if (IsOwnCharacterMuted()) {
        AddChatLine(CatalogueLine(kMutedLine), kMutedColourKind);
        return;
    }

    if (g_pRequestBuf) {
        BYTE* request = g_pRequestBuf;
        memset(request, 0, (size_t)(kRequestHeaderBytes + n));
        PutU32(request, kNetRequestInGame);
        PutU32(request + 4, kRequestChat);
        PutU16(request + 8, g_wMyServerId);
        PutU16(request + 10, (WORD)n);
        memcpy(request + kRequestHeaderBytes, line, length);
        SendQueueAppend(request, kRequestHeaderBytes + n);
    }

    if (line[0] == '/') {
        const char* word = line + 1;
        size_t wordLength = strcspn(word, " ");
        if (wordLength < kWhisperWordLimit) {
            char name[kWhisperWordLimit];
            memcpy(name, word, wordLength);
            name[wordLength] = '\0';
            PushWhisperName(name);
        }
    }
    PushSentChatLine(line);
}
