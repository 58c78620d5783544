// Wire frames: the 4-byte header, the additive scramble with a salt per frame, and cutting the
// received stream back into unscrambled payloads.
#include <cstring>

#include "common/Random.h"
#include "net/Net.h"

int g_iRecvLen;
int g_iMessageLen;

static DWORD ScrambleFrame(const BYTE* payload, DWORD length, const BYTE* key, int keyLength, BYTE link) {
    // The frame buffer holds the header and at most 65,531 payload bytes; the length field
    // could not describe more either.
    if (g_pFrameBuf == NULL || payload == NULL || length > FRAME_BUF_BYTES - 4) return 0;
    BYTE salt = (BYTE)GetRandomBelow(256);
    WORD notLength = (WORD)~(WORD)length;
    g_pFrameBuf[0] = (BYTE)(notLength & 0xFF);
    g_pFrameBuf[1] = (BYTE)(notLength >> 8);
    g_pFrameBuf[2] = (BYTE)~salt;
    g_pFrameBuf[3] = link;
    BYTE* out = g_pFrameBuf + 4;
    int k = 0;
    for (DWORD i = 0; i < length; ++i) {
        out[i] = (BYTE)((BYTE)~payload[i] + key[k] + salt);
        if (++k == keyLength) k = 0;
    }
    return (length + 4) & 0xFFFF;
}

DWORD ScrambleLoginFrame(const BYTE* payload, BYTE** frame, DWORD length) {
    if (length == 0) return 0;
    if (frame != NULL) *frame = g_pFrameBuf;
    return ScrambleFrame(payload, length, g_abyLoginKey, LOGIN_KEY_BYTES, 0xFF);
}

DWORD ScrambleGameFrame(const BYTE* payload, BYTE** frame, DWORD length) {
    if (frame != NULL) *frame = g_pFrameBuf;
    if (length == 0) return 0;
    return ScrambleFrame(payload, length, g_abyGameKey, GAME_KEY_BYTES, 0x00);
}

// Unscrambles one payload: each byte less its key byte and the frame's salt, inverted. The key
// and salt are added once per key byte so that the inner loop runs over whole key lengths.
static void Unscramble(const BYTE* in, BYTE* out, int length, const BYTE* key, int keyLength, BYTE salt) {
    BYTE keySalt[GAME_KEY_BYTES];
    for (int k = 0; k < keyLength; ++k) keySalt[k] = (BYTE)(key[k] + salt);
    int i = 0;
    for (; i + keyLength <= length; i += keyLength) {
        for (int k = 0; k < keyLength; ++k) out[i + k] = (BYTE)~(BYTE)(in[i + k] - keySalt[k]);
    }
    for (int k = 0; i < length; ++i, ++k) out[i] = (BYTE)~(BYTE)(in[i] - keySalt[k]);
}

void DeframeRecvBuf() {
    if (g_pRecvBuf == NULL || g_pMessageBuf == NULL || g_pRecvShiftBuf == NULL) return;
    // The fill counts are ours, but a count outside its buffer would make every step below
    // read or write past it.
    if (g_iRecvLen < 0 || g_iRecvLen > RECV_BUF_BYTES) g_iRecvLen = 0;
    if (g_iMessageLen < 0 || g_iMessageLen > MESSAGE_BUF_BYTES) g_iMessageLen = 0;
    const BYTE* key = g_iNetPeer == 0 ? g_abyLoginKey : g_abyGameKey;
    const int keyLength = g_iNetPeer == 0 ? LOGIN_KEY_BYTES : GAME_KEY_BYTES;
    // Every complete frame is taken from the front; what is left moves down once at the end.
    int pos = 0;
    while (g_iRecvLen - pos >= 4) {
        const BYTE* header = g_pRecvBuf + pos;
        int length = (WORD)~(WORD)(header[0] | header[1] << 8);
        BYTE salt = (BYTE)~header[2];
        if (length > g_iRecvLen - pos - 4) break;  // incomplete: waits for the next read
        // The payloads of one pass must fit the message buffer; a frame that does not waits
        // until the pass has emptied it.
        if (length > MESSAGE_BUF_BYTES - g_iMessageLen) break;
        Unscramble(header + 4, g_pMessageBuf + g_iMessageLen, length, key, keyLength, salt);
        g_iMessageLen += length;
        pos += length + 4;
    }
    if (pos == 0) return;
    g_iRecvLen -= pos;
    if (g_iRecvLen > 0) {
        memcpy(g_pRecvShiftBuf, g_pRecvBuf + pos, (size_t)g_iRecvLen);
        memcpy(g_pRecvBuf, g_pRecvShiftBuf, (size_t)g_iRecvLen);
    }
}
