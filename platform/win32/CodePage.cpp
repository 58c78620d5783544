// The game's one double-byte code page: its lead bytes, stepping over characters, and conversion
// to and from UTF-8 through iconv.
#include "platform/win32/CodePage.h"

#include <errno.h>
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

const char kDefaultCodePage[] = "CP949";

// Code pages whose lead bytes are known; any other is probed through iconv.
struct KnownLeadBytes {
    const char* name;
    BYTE first1, last1;
    BYTE first2, last2;  // a second range, or 0, 0
};
const KnownLeadBytes kKnownLeadBytes[] = {
    {"CP949", 0x81, 0xFE, 0, 0},       {"UHC", 0x81, 0xFE, 0, 0},         {"CP936", 0x81, 0xFE, 0, 0},
    {"GBK", 0x81, 0xFE, 0, 0},         {"CP950", 0x81, 0xFE, 0, 0},       {"BIG5", 0x81, 0xFE, 0, 0},
    {"BIG5-HKSCS", 0x81, 0xFE, 0, 0},  {"CP932", 0x81, 0x9F, 0xE0, 0xFC}, {"SHIFT_JIS", 0x81, 0x9F, 0xE0, 0xFC},
    {"SJIS", 0x81, 0x9F, 0xE0, 0xFC},  {"WINDOWS-31J", 0x81, 0x9F, 0xE0, 0xFC},
};

struct CodePage {
    char name[64] = {};
    bool lead[256] = {};
    iconv_t toUtf8 = reinterpret_cast<iconv_t>(-1);
    iconv_t fromUtf8 = reinterpret_cast<iconv_t>(-1);
    std::mutex toLock;  // an iconv descriptor keeps state: one user at a time
    std::mutex fromLock;
};

bool SameName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = (*a >= 'a' && *a <= 'z') ? static_cast<char>(*a - 'a' + 'A') : *a;
        char y = (*b >= 'a' && *b <= 'z') ? static_cast<char>(*b - 'a' + 'A') : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

// A byte is a lead byte when iconv, given it alone, waits for more.
void ProbeLeadBytes(CodePage& page) {
    for (int b = 0x81; b <= 0xFF; ++b) {
        char in[1] = {static_cast<char>(b)};
        char out[16];
        char* ip = in;
        char* op = out;
        size_t inLeft = 1, outLeft = sizeof out;
        iconv(page.toUtf8, nullptr, nullptr, nullptr, nullptr);
        if (iconv(page.toUtf8, &ip, &inLeft, &op, &outLeft) == static_cast<size_t>(-1) && errno == EINVAL) {
            page.lead[b] = true;
        }
    }
    iconv(page.toUtf8, nullptr, nullptr, nullptr, nullptr);
}

bool OpenCodePage(CodePage& page, const char* name) {
    iconv_t to = iconv_open("UTF-8", name);
    if (to == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_t from = iconv_open(name, "UTF-8");
    if (from == reinterpret_cast<iconv_t>(-1)) {
        iconv_close(to);
        return false;
    }
    std::snprintf(page.name, sizeof page.name, "%s", name);
    page.toUtf8 = to;
    page.fromUtf8 = from;
    std::memset(page.lead, 0, sizeof page.lead);
    for (const KnownLeadBytes& known : kKnownLeadBytes) {
        if (!SameName(known.name, name)) continue;
        for (int b = known.first1; b <= known.last1; ++b) page.lead[b] = true;
        if (known.first2) {
            for (int b = known.first2; b <= known.last2; ++b) page.lead[b] = true;
        }
        return true;
    }
    ProbeLeadBytes(page);
    return true;
}

CodePage& TheCodePage() {
    // Kept for the life of the process: text may still be converted while statics are destroyed.
    static CodePage& page = *[] {
        auto* p = new CodePage();
        const char* wanted = std::getenv("BRIGHTMEADOW_CODEPAGE");
        // A name that is too long or that iconv does not know leaves the default in place.
        if (!wanted || !*wanted || std::strlen(wanted) >= sizeof p->name || !OpenCodePage(*p, wanted)) {
            if (!OpenCodePage(*p, kDefaultCodePage)) {
                // No converter at all: text still passes as bytes, the lead bytes as the default's.
                std::snprintf(p->name, sizeof p->name, "%s", kDefaultCodePage);
                for (int b = 0x81; b <= 0xFE; ++b) p->lead[b] = true;
            }
        }
        return p;
    }();
    return page;
}

// Bytes of the UTF-8 sequence at p that iconv refused: its lead and the continuation bytes that
// follow it, never past the end; at least one.
size_t Utf8SequenceLength(const unsigned char* p, size_t left) {
    size_t want = 1;
    if (p[0] >= 0xC2 && p[0] <= 0xDF) want = 2;
    else if (p[0] >= 0xE0 && p[0] <= 0xEF) want = 3;
    else if (p[0] >= 0xF0 && p[0] <= 0xF4) want = 4;
    size_t n = 1;
    while (n < want && n < left && (p[n] & 0xC0) == 0x80) ++n;
    return n;
}

// Converts with one descriptor; skip(p, left) says how many bytes to pass over where a character
// does not convert, each such character becoming one '?'.
template <typename Skip>
std::string Convert(iconv_t cd, std::mutex& lock, const char* text, size_t length, Skip skip) {
    std::string out;
    if (!text || length == 0) return out;
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text, length);
    out.reserve(length * 2);
    std::lock_guard<std::mutex> guard(lock);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text);
    size_t inLeft = length;
    while (inLeft > 0) {
        char buffer[512];
        char* op = buffer;
        size_t outLeft = sizeof buffer;
        size_t result = iconv(cd, &in, &inLeft, &op, &outLeft);
        int error = errno;
        out.append(buffer, static_cast<size_t>(op - buffer));
        if (result != static_cast<size_t>(-1)) continue;
        if (error == E2BIG) continue;
        // EILSEQ (no such character) or EINVAL (cut off at the end): one '?' and on.
        size_t n = skip(reinterpret_cast<const unsigned char*>(in), inLeft);
        if (n == 0 || n > inLeft) n = inLeft;
        out += '?';
        in += n;
        inLeft -= n;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any shift state the converter holds.
    char buffer[64];
    char* op = buffer;
    size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &op, &outLeft);
    out.append(buffer, static_cast<size_t>(op - buffer));
    return out;
}

}  // namespace

const char* CodePageName() { return TheCodePage().name; }

BOOL IsDBCSLeadByte(BYTE byte) { return TheCodePage().lead[byte] ? TRUE : FALSE; }

unsigned char* _mbsinc(const unsigned char* p) {
    if (IsDBCSLeadByte(p[0]) && p[1] != 0) return const_cast<unsigned char*>(p + 2);
    return const_cast<unsigned char*>(p + 1);
}

size_t _mbsnbcnt(const unsigned char* text, size_t count) {
    if (!text) return 0;
    const unsigned char* p = text;
    for (size_t i = 0; i < count && *p; ++i) p = _mbsinc(p);
    return static_cast<size_t>(p - text);
}

std::string CodePageToUtf8(const char* text, size_t length) {
    CodePage& page = TheCodePage();
    // A character that does not convert is passed over as the rest of the game sees it: a lead
    // byte with the byte after it, unless that is the end or a NUL.
    return Convert(page.toUtf8, page.toLock, text, length, [](const unsigned char* p, size_t left) -> size_t {
        return (left >= 2 && IsDBCSLeadByte(p[0]) && p[1] != 0) ? 2 : 1;
    });
}

std::string Utf8ToCodePage(const char* text, size_t length) {
    CodePage& page = TheCodePage();
    return Convert(page.fromUtf8, page.fromLock, text, length, Utf8SequenceLength);
}
