// Text between SDL's UTF-8 and the game's double-byte code page, for typed text, window titles
// and message boxes. Only ASCII passes for now; everything else is dropped or replaced.
#include "platform/win32/WindowInternal.h"

int ConvertUtf8ToCodePage(const char* utf8, char* out, int outSize) {
    if (!out || outSize <= 0) return 0;
    int n = 0;
    if (utf8) {
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p && n < outSize - 1; ++p) {
            // Bytes of multi-byte sequences are all 0x80 or above: the character is left out.
            if (*p < 0x80) out[n++] = static_cast<char>(*p);
        }
    }
    out[n] = '\0';
    return n;
}

int ConvertCodePageToUtf8(const char* text, char* out, int outSize) {
    if (!out || outSize <= 0) return 0;
    int n = 0;
    if (text) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
        while (*p && n < outSize - 1) {
            if (*p < 0x80) {
                out[n++] = static_cast<char>(*p++);
                continue;
            }
            // A double-byte character (or a stray high byte) shows as one '?'.
            out[n++] = '?';
            p += (p[1] >= 0x40) ? 2 : 1;
        }
    }
    out[n] = '\0';
    return n;
}
