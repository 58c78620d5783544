// The double-byte code page: lead bytes, stepping over characters, conversion to and from UTF-8,
// and typed text reaching a window as code page bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/CodePage.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowInternal.h"

namespace {

// Runs at static initialisation, before any test creates a window; the comma expression runs
// setenv while giving the constant a value, and the overwrite flag of 0 lets a video driver
// already chosen in the environment win.
const bool kHeadless = (setenv("SDL_VIDEODRIVER", "dummy", 0), true);

// The multibyte functions take unsigned char pointers; this casts string literals for them.
const unsigned char* U(const char* text) { return reinterpret_cast<const unsigned char*>(text); }

// The game's default code page; these tests are about its tables.
bool DefaultCodePage() {
    // Unset or set to nothing means the default code page, the one whose tables these tests know.
    const char* wanted = std::getenv("BRIGHTMEADOW_CODEPAGE");
    return !wanted || !*wanted;
}

TEST(CodePage, LeadBytesAreThoseOfTheKoreanCodePage) {
    if (!DefaultCodePage()) GTEST_SKIP() << "another code page was asked for";
    EXPECT_STREQ(CodePageName(), "CP949");
    struct Case {
        int byte;
        bool lead;
    };
    // In this code page 0x81 through 0xFE start a double-byte character; ASCII bytes, 0x80 and
    // 0xFF do not.
    const Case cases[] = {{0x00, false}, {0x41, false}, {0x7F, false}, {0x80, false}, {0x81, true},
                          {0xA1, true},  {0xB0, true},  {0xC9, true},  {0xFE, true},  {0xFF, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        // IsDBCSLeadByte returns a BOOL that may be any nonzero value, so it is compared with
        // FALSE before it is matched against the bool.
        EXPECT_EQ(IsDBCSLeadByte(static_cast<BYTE>(c.byte)) != FALSE, c.lead);
    }
}

TEST(CodePage, StepsOverWholeCharacters) {
    if (!DefaultCodePage()) GTEST_SKIP() << "another code page was asked for";
    // A, a Hangul syllable, B, two stray high bytes, a lead byte with an ASCII byte after it
    // (still one character), a lead byte before the terminator (one byte).
    const char* text = "A\xB0\xA1" "B\xFF\x80\xB1\x41\xB0";
    std::vector<int> starts;
    // Records where each character starts as _mbsinc steps: A at 0, the pair at 1, B at 3, the two
    // stray bytes at 4 and 5 as one byte each, the lead with 0x41 after it at 6 as one pair, and
    // the last lead at 8 as one byte because the terminator follows it.
    for (const unsigned char* p = U(text); *p; p = _mbsinc(p)) starts.push_back(static_cast<int>(p - U(text)));
    EXPECT_EQ(starts, (std::vector<int>{0, 1, 3, 4, 5, 6, 8}));

    struct Case {
        size_t count;
        size_t bytes;
    };
    // "ab", a double-byte character, "c" and a lead byte at the end.
    const char* counted = "ab\xB0\xA1" "c\xB0";
    // _mbsnbcnt gives the byte length of the first count characters: 3 characters are a, b and the
    // pair, 4 bytes; the final lone lead counts as one byte, so a count of 5 or more stops at the
    // 6 bytes the string holds.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 5}, {5, 6}, {6, 6}, {1000, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(_mbsnbcnt(U(counted), c.count), c.bytes);
    }
    // A null string counts as zero bytes.
    EXPECT_EQ(_mbsnbcnt(nullptr, 3), 0u);
}

TEST(CodePage, MixedTextRoundTripsThroughUtf8) {
    if (!DefaultCodePage()) GTEST_SKIP() << "another code page was asked for";
    const std::string utf8 = "Hello \xEA\xB0\x80\xEB\x82\x98\xEB\x8B\xA4 world \xED\x95\x9C\xEA\xB8\x80!";
    const std::string bytes = "Hello \xB0\xA1\xB3\xAA\xB4\xD9 world \xC7\xD1\xB1\xDB!";
    EXPECT_EQ(Utf8ToCodePage(utf8.data(), utf8.size()), bytes);
    // Converting back gives the UTF-8 text exactly; a length of 8 covers "Hello " and one pair,
    // which become six ASCII bytes and one three-byte sequence.
    EXPECT_EQ(CodePageToUtf8(bytes.data(), bytes.size()), utf8);
    // Only the given length is converted.
    EXPECT_EQ(CodePageToUtf8(bytes.data(), 8), "Hello \xEA\xB0\x80");
    // A null source gives an empty result whatever length is passed.
    EXPECT_EQ(CodePageToUtf8(nullptr, 4), "");
    // Longer than one pass of the converter's buffer.
    std::string longBytes, longUtf8;
    // bytes is 24 bytes long, so 2000 copies give 48,000 bytes of code page text and more again in
    // UTF-8.
    for (int i = 0; i < 2000; ++i) {
        longBytes += bytes;
        longUtf8 += utf8;
    }
    EXPECT_EQ(CodePageToUtf8(longBytes.data(), longBytes.size()), longUtf8);
    EXPECT_EQ(Utf8ToCodePage(longUtf8.data(), longUtf8.size()), longBytes);
}

TEST(CodePage, WhatDoesNotConvertBecomesOneQuestionMarkPerCharacter) {
    if (!DefaultCodePage()) GTEST_SKIP() << "another code page was asked for";
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const Case toUtf8[] = {
        {"a byte that is no character", "A\x80" "B\xFF", "A?B?"},
        {"a lead byte at the end is one byte", "x\xB0", "x?"},
        {"a pair without a character goes as a whole", "\xC9\xA1x", "?x"},
        {"a lead byte with a trail no pair has", "\xB0\x20y", "?y"},
        {"a lead byte before a NUL leaves the NUL", std::string("\xB0\0z", 3), std::string("?\0z", 3)},
        {"good text around a bad byte", "\xB0\xA1\xFF\xB0\xA1", "\xEA\xB0\x80?\xEA\xB0\x80"},
    };
    // Each character that does not convert becomes one question mark: a lead byte and its trail
    // count as one character, but a lead byte before a NUL is taken alone and the NUL is kept.
    for (const Case& c : toUtf8) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CodePageToUtf8(c.in.data(), c.in.size()), c.out);
    }
    const Case fromUtf8[] = {
        {"a stray byte", "a\xFF" "b", "a?b"},
        {"a sequence cut off at the end", "a\xE2\x82", "a?"},
        {"a lead without its continuation", "\xC3(", "?("},
        {"a character the code page lacks", "\xF0\x9F\x98\x80!", "?!"},
        {"an accented letter it lacks", "caf\xC3\xA9", "caf?"},
    };
    // From UTF-8, each malformed or cut-off sequence, and each character the code page lacks,
    // becomes one question mark whatever its byte length.
    for (const Case& c : fromUtf8) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToCodePage(c.in.data(), c.in.size()), c.out);
    }
}

TEST(CodePage, WindowTextConversionsKeepWholeCharactersWithinTheBuffer) {
    if (!DefaultCodePage()) GTEST_SKIP() << "another code page was asked for";
    struct Case {
        int outSize;
        const char* expected;
    };
    // To the code page: "A" then two syllables of two bytes each.
    const Case toCodePage[] = {{1, ""}, {2, "A"}, {3, "A"}, {4, "A\xB0\xA1"}, {5, "A\xB0\xA1"}, {6, "A\xB0\xA1\xB3\xAA"}};
    for (const Case& c : toCodePage) {
        SCOPED_TRACE(c.outSize);
        char out[16];
        // Filling with 0x55 lets the check after the call see any byte written at out[outSize].
        std::memset(out, 0x55, sizeof out);
        // ConvertUtf8ToCodePage writes only whole characters that fit, with the terminator, into
        // outSize bytes, and returns the bytes written before the terminator: with 3 bytes, "A"
        // and a two-byte pair would need 4, so only "A" is written; with 4 the pair fits.
        int n = ConvertUtf8ToCodePage("A\xEA\xB0\x80\xEB\x82\x98", out, c.outSize);
        EXPECT_STREQ(out, c.expected);
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)));
        EXPECT_EQ(static_cast<unsigned char>(out[c.outSize]), 0x55u) << "wrote past the buffer";
    }
    // To UTF-8: "A" then two syllables of three bytes each.
    const Case toUtf8[] = {{1, ""}, {4, "A"}, {5, "A\xEA\xB0\x80"}, {7, "A\xEA\xB0\x80"}, {8, "A\xEA\xB0\x80\xEB\x82\x98"}};
    for (const Case& c : toUtf8) {
        SCOPED_TRACE(c.outSize);
        char out[16];
        std::memset(out, 0x55, sizeof out);
        // The same rule the other way: each syllable is three UTF-8 bytes, so "A", one syllable
        // and the terminator need 5 bytes, and the second syllable needs 8.
        int n = ConvertCodePageToUtf8("A\xB0\xA1\xB3\xAA", out, c.outSize);
        EXPECT_STREQ(out, c.expected);
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)));
        EXPECT_EQ(static_cast<unsigned char>(out[c.outSize]), 0x55u) << "wrote past the buffer";
    }
    char out[8];
    // The trailing 0xFF becomes one question mark, so the three bytes of the syllable and the one
    // '?' give 4.
    EXPECT_EQ(ConvertCodePageToUtf8("\xB0\xA1\xFF", out, sizeof out), 4);
    EXPECT_STREQ(out, "\xEA\xB0\x80?");
}

// Leaves every message to the default handling, so WM_CHAR messages come only from the injected
// text.
LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST(CodePage, TypedHangulArrivesAsLeadThenTrailByte) {
    if (!DefaultCodePage()) GTEST_SKIP() << "another code page was asked for";
    WNDCLASSA wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "CodePageTestClass";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, "CodePageTestClass", "Code page", WS_CAPTION, 0, 0, 200, 100, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    MSG msg;
    // Drains what window creation queued, so the loop below sees only the messages the injected
    // text causes.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    // What SDL reports in UTF-8: "a", a syllable, and a character the code page lacks.
    InjectTextForTesting(hwnd, "a\xEA\xB0\x80\xF0\x9F\x98\x80");
    std::vector<WPARAM> chars;
    while (PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        // A window whose area stays invalid keeps producing WM_PAINT, so validating it lets this
        // loop end once the queue is empty.
        if (msg.message == WM_PAINT) ValidateRect(msg.hwnd, nullptr);
        if (msg.message == WM_CHAR) chars.push_back(msg.wParam);
    }
    // The syllable arrives as two WM_CHAR messages, lead byte then trail byte, and the four-byte
    // character the code page lacks as a single '?'.
    EXPECT_EQ(chars, (std::vector<WPARAM>{'a', 0xB0, 0xA1, '?'}));
    DestroyWindow(hwnd);
    // Drains what destroying the window queued, so the next test starts with an empty queue.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

}  // namespace
