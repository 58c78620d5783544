// Text between SDL's UTF-8 and the game's double-byte code page, for typed text, window titles
// and message boxes.
#include <cstring>
#include <string>

#include "platform/win32/CodePage.h"
#include "platform/win32/WindowInternal.h"

int ConvertUtf8ToCodePage(const char* utf8, char* out, int outSize) {
    if (!out || outSize <= 0) return 0;
    int n = 0;
    if (utf8) {
        std::string bytes = Utf8ToCodePage(utf8, std::strlen(utf8));
        // Whole characters only: a double-byte character that does not fit is left out.
        size_t i = 0;
        while (i < bytes.size() && bytes[i] != '\0') {
            size_t size = (IsDBCSLeadByte(static_cast<BYTE>(bytes[i])) && i + 1 < bytes.size()) ? 2 : 1;
            if (n + static_cast<int>(size) > outSize - 1) break;
            std::memcpy(out + n, bytes.data() + i, size);
            n += static_cast<int>(size);
            i += size;
        }
    }
    out[n] = '\0';
    return n;
}

int ConvertCodePageToUtf8(const char* text, char* out, int outSize) {
    if (!out || outSize <= 0) return 0;
    int n = 0;
    if (text) {
        std::string utf8 = CodePageToUtf8(text, std::strlen(text));
        // Whole characters only: a UTF-8 sequence that does not fit is left out.
        size_t i = 0;
        while (i < utf8.size() && utf8[i] != '\0') {
            size_t size = 1;
            while (i + size < utf8.size() && (static_cast<BYTE>(utf8[i + size]) & 0xC0) == 0x80) ++size;
            if (n + static_cast<int>(size) > outSize - 1) break;
            std::memcpy(out + n, utf8.data() + i, size);
            n += static_cast<int>(size);
            i += size;
        }
    }
    out[n] = '\0';
    return n;
}
