// The text renderer on the recording device: line cutting around double-byte characters, literal
// outside text, the cache, texture sizes, placement, failed uploads and the four styles' pixels.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "platform/d3d8/Recorder.h"
#include "platform/win32/Win32.h"
#include "shell/GameInit.h"
#include "shell/MainWindow.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/TextureFixtures.h"
#include "tools/datawriters/DataWriters.h"

namespace {

using d3d8::Command;
using d3d8::CommandType;
using devicefixture::BoundTextures;
using devicefixture::LiveResources;
using devicefixture::Recorded;
using devicefixture::ScreenVertices;
using devicefixture::TextureId;

// One Hangul syllable in the double-byte code page: a lead byte and its trail byte.
const std::string kHangul = "\xB0\xA1";

// Text and second colours for the tests that do not care about colour. Neither is black, so the
// texels they become are never zero and count in NonZero.
const COLORREF kLightGrey = RGB(230, 230, 230);
const COLORREF kDarkGrey = RGB(50, 50, 50);

// The texel a COLORREF becomes: opaque, red in bits 16 to 23.
DWORD Texel(COLORREF colour) {
    // COLORREF keeps red in its low byte (0x00BBGGRR), so red and blue change places and full
    // alpha is added. For RGB(200, 100, 50), that is 0x003264C8, which becomes 0xFFC86432.
    return 0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

// A fixed-pitch font with a 6 x 12 cell. Every size check below multiplies by this cell: columns *
// 6 + 2 by lines * 12 + 2.
HFONT MakeFont12() {
    return CreateFontA(12, 6, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, FIXED_PITCH | FF_DONTCARE, "");
}

// Runs each test on the recording device with a 1024 x 768 screen, this font in g_hFont12 and an
// error log in the work directory. TearDown restores the globals and expects every texture to have
// been given back.
class TextRendererTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        devicefixture::RecordDeviceTest::SetUp();
        // The screen size and font globals are saved before they are overwritten, so the next test
        // finds them as they were.
        m_savedWidth = g_iScreenWidth;
        m_savedHeight = g_iScreenHeight;
        m_savedFont = g_hFont12;
        g_iScreenWidth = 1024;
        g_iScreenHeight = 768;
        // Failure messages are appended to this log, and Log() reads them back.
        CreateErrorLog((workDir() + "/Error.Log").c_str());
        m_font = MakeFont12();
        ASSERT_NE(m_font, nullptr);
        // The font is in the global before any renderer is made; the engine start-up test expects
        // the renderer it makes to hold this very font.
        g_hFont12 = m_font;
        MakeRenderer(1024, 768);
    }

    void TearDown() override {
        // The renderer goes first, so its textures are released before the live count is taken.
        delete m_pText;
        m_pText = nullptr;
        // A texture still bound on a stage is held by the device. Unbinding all eight stages
        // leaves LiveResources counting only what was not released.
        for (DWORD stage = 0; stage < 8; ++stage)
            device()->SetTexture(stage, nullptr);
        EXPECT_EQ(LiveResources(device()), 0u) << "textures left behind";
        DeleteObject(m_font);
        g_hFont12 = m_savedFont;
        g_iScreenWidth = m_savedWidth;
        g_iScreenHeight = m_savedHeight;
        // Empties the log path that SetUp set through CreateErrorLog.
        memset(g_szErrorLogPath, 0, sizeof g_szErrorLogPath);
        devicefixture::RecordDeviceTest::TearDown();
    }

    // A fresh renderer for a screen of that size; the recording starts after its start-up.
    void MakeRenderer(int width, int height) {
        // The screen globals are set before the renderer is made because Init depends on them; the
        // broken-renderer case shows that a width of 0 makes Init fail.
        delete m_pText;
        g_iScreenWidth = width;
        g_iScreenHeight = height;
        m_pText = new CTextRenderer(device());
        ASSERT_EQ(m_pText->Init(), 1);
        // Commands recorded by Init are dropped, so the counts in each test start at the test's
        // own calls.
        d3d8::ClearRecording();
    }

    TextCacheEntry& Entry(int i) { return m_pText->m_pCache[i]; }

    // An entry's lines as strings of their recorded lengths; each must end at its length.
    static std::vector<std::string> Lines(const TextCacheEntry& e) {
        std::vector<std::string> lines;
        for (DWORD i = 0; i < e.m_dwLineCount; ++i) {
            EXPECT_EQ(strlen(e.m_aszLine[i]), e.m_adwLineLength[i]) << "line " << i;
            lines.push_back(std::string(e.m_aszLine[i], e.m_adwLineLength[i]));
        }
        return lines;
    }

    static size_t Count(CommandType type) { return Recorded(type).size(); }

    std::string Log() const { return testenv::ReadFile(workDir() + "/Error.Log"); }

    // An entry's picture read back from level 0 of its texture, bitmap width x height texels.
    std::vector<DWORD> Picture(int entry) {
        // Only the picture's bitmap area is read, row by row through the lock's pitch, not the
        // whole power-of-two texture. An entry without a texture gives an empty vector.
        const TextCacheEntry& e = Entry(entry);
        std::vector<DWORD> pixels;
        if (e.m_pTexture == nullptr) return pixels;
        D3DLOCKED_RECT locked;
        EXPECT_EQ(e.m_pTexture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        for (DWORD y = 0; y < e.m_dwBitmapHeight; ++y)
            for (DWORD x = 0; x < e.m_dwBitmapWidth; ++x) {
                DWORD v;
                memcpy(&v, (const BYTE*)locked.pBits + y * locked.Pitch + x * 4, 4);
                pixels.push_back(v);
            }
        e.m_pTexture->UnlockRect(0);
        return pixels;
    }

    // Style 1 with "%s" passes the text as an argument, so it is never read as a format.
    int DrawWhite(const char* text, int x = 10, int y = 10) {
        return m_pText->DrawText(1, x, y, 255, kLightGrey, kDarkGrey, "%s", text);
    }

    CTextRenderer* m_pText = nullptr;
    HFONT m_font = nullptr;

private:
    int m_savedWidth = 0;
    int m_savedHeight = 0;
    HFONT m_savedFont = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Lines.

enum SplitCall { kDbcs, kCut, kWrapped, kFormat, kPlain };

// bytesPerLine and maxLines matter only to the balloon cut, the counting cut and wrapped counting;
// the line-feed calls ignore them.
struct SplitCase {
    const char* name;
    SplitCall call;
    int bytesPerLine;
    int maxLines;
    std::string text;
    std::vector<std::string> lines;
};

TEST_F(TextRendererTest, SplitsLinesWithoutEverSplittingADoubleByteCharacter) {
    const std::string a28(28, 'a'), a29(29, 'a');
    const std::string& H = kHangul;
    // Worked case: with 30 bytes a line, a29 + H puts the lead byte at byte 29, the last one
    // allowed. The balloon cut keeps the whole character (a 31-byte line); the counting cut stops
    // at 29 bytes. With 5 bytes a line and Hangul only, the balloon cut keeps the character that
    // starts at byte 4 (6 bytes); the counting cut takes 4.
    const SplitCase cases[] = {
        // The examples of the two cuts: byte 30 is a lead byte.
        {"balloon cut keeps a character that begins on the last byte", kDbcs, 30, 10, a29 + H + "bc", {a29 + H, "bc"}},
        {"counting cut leaves it for the next line", kCut, 30, 10, a29 + H + "bc", {a29, H + "bc"}},
        {"wrapped counting is the same cut", kWrapped, 30, 10, a29 + H + "bc", {a29, H + "bc"}},
        {"balloon cut: a character ending on the last byte", kDbcs, 30, 10, a28 + H + "bc", {a28 + H, "bc"}},
        {"counting cut: a character ending on the last byte", kCut, 30, 10, a28 + H + "bc", {a28 + H, "bc"}},
        {"balloon cut: Hangul only on an odd width", kDbcs, 5, 10, H + H + H + H, {H + H + H, H}},
        {"counting cut: Hangul only on an odd width", kCut, 5, 10, H + H + H + H, {H + H, H + H}},
        {"balloon cut: line feeds are ordinary bytes", kDbcs, 3, 10, "ab\ncd", {"ab\n", "cd"}},
        {"balloon cut: lines past the maximum are dropped", kDbcs, 2, 2, "aabbcc", {"aa", "bb"}},
        {"counting cut: lines past the maximum are dropped", kCut, 2, 2, "aabbcc", {"aa", "bb"}},
        {"balloon cut: a lead byte just before the end stands alone", kDbcs, 30, 10, "ab\xB0", {"ab\xB0"}},
        {"counting cut: a lead byte just before the end stands alone", kCut, 2, 10, "ab\xB0", {"ab", "\xB0"}},
        {"counting cut: fewer than 2 bytes a line count as 2", kCut, 0, 10, "abcde", {"ab", "cd", "e"}},
        {"counting cut: 2 bytes a line with a character after one byte", kCut, 2, 10, "a" + H + "b", {"a", H, "b"}},
        {"counting cut: an empty text has no line", kCut, 30, 10, "", {}},
        {"line feeds: leading, repeated and trailing ones give no empty line", kFormat, 0, 0, "\none\n\n\ntwo\n",
         {"one", "two"}},
        {"line feeds: a text of line feeds only has no line", kFormat, 0, 0, "\n\n\n", {}},
        {"line feeds: a drawn text is split the same way", kPlain, 0, 0, "\none\n\n\ntwo\n", {"one", "two"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty cache, so a drawing call always lands in entry 0.
        m_pText->FlushCache();
        const char* text = c.text.c_str();
        // -2 is never a result of any of these calls, so a case that reaches no branch of the
        // switch shows up as a mismatch.
        int result = -2;
        // The counting calls leave their lines in the line buffer; the drawing calls replace this
        // with their entry below.
        const TextCacheEntry* lines = m_pText->m_pLineBuffer;
        switch (c.call) {
        case kDbcs:
            result = m_pText->DrawTextDBCS(1, 10, 10, 255, kLightGrey, kDarkGrey, c.bytesPerLine, c.maxLines, text);
            break;
        case kCut:
            result = m_pText->CutLines(c.bytesPerLine, c.maxLines, text);
            break;
        case kWrapped:
            result = m_pText->FormatWrapped(c.bytesPerLine, c.maxLines, text);
            break;
        case kFormat:
            result = m_pText->Format(text);
            break;
        case kPlain:
            result = m_pText->DrawTextPlain(1, 10, 10, 255, kLightGrey, kDarkGrey, text);
            break;
        }
        if (c.call == kDbcs || c.call == kPlain) {
            ASSERT_EQ(result, 0) << "drawn from the first entry";
            lines = &Entry(0);
            // The cache key length counts the terminator, hence the text size plus one.
            EXPECT_EQ(Entry(0).m_dwKeyLength, c.text.size() + 1);
            EXPECT_STREQ(Entry(0).m_szText, text);
        } else {
            // The counting calls return the number of lines they cut.
            EXPECT_EQ(result, (int)c.lines.size());
        }
        EXPECT_EQ(Lines(*lines), c.lines);
    }
}

// A line of the line buffer holds 511 bytes and its terminator: asking for 512 bytes a line cuts
// at 511 instead of running each line into the next.
TEST_F(TextRendererTest, CountingCutNeverOverrunsALineOfTheLineBuffer) {
    // 511, 512 and 4096 bytes a line all cut at 511, so 1,200 bytes give 511 + 511 + 178.
    for (int bytes : {511, 512, 4096}) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(m_pText->CutLines(bytes, 512, std::string(1200, 'a').c_str()), 3);
        EXPECT_EQ(Lines(*m_pText->m_pLineBuffer), (std::vector<std::string>{std::string(511, 'a'),
                                                                            std::string(511, 'a'),
                                                                            std::string(178, 'a')}));
    }
    // At most 512 lines.
    EXPECT_EQ(m_pText->CutLines(2, 9999, std::string(2000, 'x').c_str()), 512);
    // 2,000 bytes at 2 a line would make 1,000 lines. Cutting stops at 512 lines, and the last
    // kept line is still a full 2 bytes.
    EXPECT_EQ(m_pText->m_pLineBuffer->m_adwLineLength[511], 2u);
}

// What the line buffer cannot hold: the drawing calls give the text up, and counting it at line
// feeds gives 0, the lines the drawing would show.
TEST_F(TextRendererTest, TextsBeyondTheLineLimitsAreGivenUp) {
    std::string lines511, lines512;
    for (int i = 0; i < 511; ++i) lines511 += "x\n";
    lines512 = lines511 + "x";
    // 511 lines of "x\n" fit. One more line makes Format give 0 and leave no line at all, rather
    // than a cut list.
    EXPECT_EQ(m_pText->Format(lines511.c_str()), 511);
    EXPECT_EQ(m_pText->Format(lines512.c_str()), 0);
    EXPECT_EQ(m_pText->m_pLineBuffer->m_dwLineCount, 0u);
    // One line of 511 bytes fits; 512 bytes is past a line of the buffer and gives 0.
    EXPECT_EQ(m_pText->Format(std::string(511, 'y').c_str()), 1);
    EXPECT_EQ(m_pText->Format(std::string(512, 'y').c_str()), 0);

    const std::string longLine(600, 'z');
    // A balloon width of 600 and a plain 600-byte line are both beyond a line of the buffer, so
    // both draws give up with -1.
    EXPECT_EQ(m_pText->DrawTextDBCS(0, 0, 0, 255, kLightGrey, 0, 600, 2, longLine.c_str()), -1);
    EXPECT_EQ(m_pText->DrawTextPlain(0, 0, 0, 255, kLightGrey, 0, longLine.c_str()), -1);
    // A refusal must leave no trace: the entry keeps a zero key, the busy flag is cleared again,
    // and no texture is made.
    EXPECT_EQ(Entry(0).m_dwKeyLength, 0u) << "the entry stays free";
    EXPECT_EQ(m_pText->m_bBusy, 0);
    EXPECT_EQ(Count(CommandType::CreateTexture), 0u);
}

// ---------------------------------------------------------------------------------------------
// Outside text and the text buffer.

TEST_F(TextRendererTest, OutsideTextIsTakenLiterallyNeverAsAFormat) {
    // The string holds conversion specifiers, %n among them, and a lone trailing %. Every call
    // must keep it as one literal line.
    const char kOutside[] = "%s%n%x 100%";
    struct Case {
        const char* name;
        std::function<int(CTextRenderer*)> call;
        bool drawn;
    };
    const Case cases[] = {
        {"an argument of the program's own format", [&](CTextRenderer* t) { return t->DrawText(0, 5, 5, 255, kLightGrey, 0, "%s", kOutside); }, true},
        {"plain drawing", [&](CTextRenderer* t) { return t->DrawTextPlain(0, 5, 5, 255, kLightGrey, 0, kOutside); }, true},
        {"balloon drawing", [&](CTextRenderer* t) { return t->DrawTextDBCS(0, 5, 5, 255, kLightGrey, 0, 30, 10, kOutside); }, true},
        {"multi-line drawing", [&](CTextRenderer* t) { return t->DrawTextMultiLine(0, 5, 5, 255, 0, kLightGrey, 0, 0, kOutside); }, true},
        {"counting at line feeds", [&](CTextRenderer* t) { return t->Format(kOutside); }, false},
        {"counting cut", [&](CTextRenderer* t) { return t->CutLines(30, 10, kOutside); }, false},
        {"wrapped counting", [&](CTextRenderer* t) { return t->FormatWrapped(30, 10, kOutside); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_pText->FlushCache();
        int result = c.call(m_pText);
        // Drawing calls keep their lines in entry 0; counting calls keep them in the line buffer.
        const TextCacheEntry& lines = c.drawn ? Entry(0) : *m_pText->m_pLineBuffer;
        if (c.drawn) {
            EXPECT_EQ(result, 0);
            EXPECT_STREQ(Entry(0).m_szText, kOutside);
        } else {
            EXPECT_EQ(result, 1);
        }
        EXPECT_EQ(Lines(lines), std::vector<std::string>{kOutside});
    }
}

// Formatting is bounded by the text buffer; a text that does not fit it is not drawn (rather than
// drawn cut), and nothing past the buffer is written.
TEST_F(TextRendererTest, TextsLongerThanTheTextBufferAreRefusedWithoutOverrun) {
    // m_szSplit is filled with 'Z'; the checks below read its first byte as the sign of a write
    // past the text buffer.
    memset(m_pText->m_szSplit, 'Z', sizeof m_pText->m_szSplit);
    const std::string half(9000, 'b');
    // Two 9,000-byte halves format to 18,000 bytes. The call is refused with -1, and the text
    // buffer still ends in its terminator.
    EXPECT_EQ(m_pText->DrawText(0, 0, 0, 255, kLightGrey, 0, "%s%s", half.c_str(), half.c_str()), -1);
    EXPECT_EQ(m_pText->m_szText[TEXT_BUFFER_BYTES - 1], '\0');
    EXPECT_EQ(m_pText->m_szSplit[0], 'Z') << "written past the text buffer";

    // A text exactly as long as the buffer leaves no room for the terminator, so every call
    // refuses it.
    const std::string full(TEXT_BUFFER_BYTES, 'c');
    EXPECT_EQ(m_pText->DrawTextPlain(0, 0, 0, 255, kLightGrey, 0, full.c_str()), -1);
    EXPECT_EQ(m_pText->DrawTextDBCS(0, 0, 0, 255, kLightGrey, 0, 30, 10, full.c_str()), -1);
    EXPECT_EQ(m_pText->CutLines(30, 10, full.c_str()), 0);
    EXPECT_EQ(m_pText->Format(full.c_str()), 0);
    EXPECT_EQ(m_pText->m_szSplit[0], 'Z');
    EXPECT_EQ(Entry(0).m_dwKeyLength, 0u);
    EXPECT_EQ(Count(CommandType::DrawPrimitive), 0u);
}

TEST_F(TextRendererTest, RefusalsDrawNothing) {
    // Empty text, line feeds only and a null pointer each give -1 before any entry is taken.
    EXPECT_EQ(m_pText->DrawText(0, 0, 0, 255, kLightGrey, 0, "%s", ""), -1) << "empty text";
    EXPECT_EQ(m_pText->DrawTextPlain(0, 0, 0, 255, kLightGrey, 0, "\n\n\n"), -1) << "line feeds only";
    EXPECT_EQ(m_pText->DrawTextPlain(0, 0, 0, 255, kLightGrey, 0, nullptr), -1);
    EXPECT_EQ(Entry(0).m_dwKeyLength, 0u);
    // Setting the busy flag by hand stands for a draw made from inside another draw; the flag is
    // cleared again so the checks below run normally.
    m_pText->m_bBusy = 1;
    EXPECT_EQ(DrawWhite("nested"), -1) << "a nested call";
    m_pText->m_bBusy = 0;
    EXPECT_EQ(Count(CommandType::DrawPrimitive), 0u);
    EXPECT_EQ(Count(CommandType::CreateTexture), 0u);

    // A renderer whose start-up failed has neither DIB nor cache, and draws and counts nothing.
    g_iScreenWidth = 0;
    // With a screen width of 0, Init fails and leaves both the cache and the DIB null. Each call
    // below must then refuse, and aging or flushing must not touch the missing cache.
    CTextRenderer broken(device());
    EXPECT_EQ(broken.Init(), 0);
    EXPECT_EQ(broken.m_pCache, nullptr);
    EXPECT_EQ(broken.m_pDIBBits, nullptr);
    EXPECT_EQ(broken.DrawText(0, 0, 0, 255, kLightGrey, 0, "%s", "x"), -1);
    EXPECT_EQ(broken.DrawTextDBCS(0, 0, 0, 255, kLightGrey, 0, 30, 10, "x"), -1);
    EXPECT_EQ(broken.CutLines(30, 10, "x"), 0);
    EXPECT_EQ(broken.Format("x"), 0);
    broken.AgeCache();
    broken.FlushCache();
    g_iScreenWidth = 1024;
}

// ---------------------------------------------------------------------------------------------
// The cache.

TEST_F(TextRendererTest, CacheKeyIsTextStyleCellSizeAndColoursButNotTheFont) {
    // Entry 0 now holds "Key", style 1, the two greys and a 6 x 12 cell. Each case below either
    // hits it or takes the next free entry.
    ASSERT_EQ(DrawWhite("Key"), 0);
    // A second font with the same cell size. The key leaves the font out, so drawing with it still
    // hits entry 0.
    HFONT sameCell = MakeFont12();
    struct Case {
        const char* name;
        std::function<int()> draw;
        int entry;
    };
    // Each miss takes the lowest free entry, 1 to 5 in order. The last case formats "K%s" with
    // "ey" to the same text and hits entry 0, since the key is the formatted text.
    const Case cases[] = {
        {"the same call", [&] { return DrawWhite("Key"); }, 0},
        {"another text colour", [&] { return m_pText->DrawText(1, 10, 10, 255, kDarkGrey, kDarkGrey, "Key"); }, 1},
        {"another second colour", [&] { return m_pText->DrawText(1, 10, 10, 255, kLightGrey, kLightGrey, "Key"); }, 2},
        {"another style", [&] { return m_pText->DrawText(2, 10, 10, 255, kLightGrey, kDarkGrey, "Key"); }, 3},
        {"a longer text that begins the same", [&] { return DrawWhite("Key2"); }, 4},
        {"another cell size",
         [&] {
             // Only the cell width changes, to 7, and it is set back to 6 at once so later cases
             // see the old cell.
             m_pText->SetFont(m_font, 7, 12);
             int r = DrawWhite("Key");
             m_pText->SetFont(m_font, 6, 12);
             return r;
         },
         5},
        {"another font of the same cell size",
         [&] {
             m_pText->SetFont(sameCell, 6, 12);
             int r = DrawWhite("Key");
             m_pText->SetFont(m_font, 6, 12);
             return r;
         },
         0},
        {"formatted the same from other arguments", [&] { return m_pText->DrawText(1, 10, 10, 255, kLightGrey, kDarkGrey, "K%s", "ey"); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Recording is cleared per case, so each count below belongs to one draw.
        d3d8::ClearRecording();
        EXPECT_EQ(c.draw(), c.entry);
        // A hit still draws its quad; only a miss makes a texture.
        EXPECT_EQ(Count(CommandType::DrawPrimitive), 1u);
        EXPECT_EQ(Count(CommandType::CreateTexture), c.entry == 0 ? 0u : 1u) << "a hit makes no texture";
    }
    DeleteObject(sameCell);
}

TEST_F(TextRendererTest, UseCounterAgesAndAnUnusedEntryIsReusedWithItsTexture) {
    ASSERT_EQ(DrawWhite("Old1"), 0);
    // A new picture starts its counter at 100. AgeCache takes one off, and a hit adds one back, up
    // to 100.
    EXPECT_EQ(Entry(0).m_dwUseCount, 100u) << "a new picture";
    m_pText->AgeCache();
    EXPECT_EQ(Entry(0).m_dwUseCount, 99u);
    DrawWhite("Old1");
    EXPECT_EQ(Entry(0).m_dwUseCount, 100u);
    DrawWhite("Old1");
    EXPECT_EQ(Entry(0).m_dwUseCount, 100u) << "at most 100";
    for (int frame = 0; frame < 100; ++frame) m_pText->AgeCache();
    EXPECT_EQ(Entry(0).m_dwUseCount, 0u);
    m_pText->AgeCache();
    EXPECT_EQ(Entry(0).m_dwUseCount, 0u) << "never below 0";
    // After 100 agings the counter is 0 and stays there, so entry 0 is the first one FindFreeEntry
    // gives.
    EXPECT_EQ(m_pText->FindFreeEntry(), 0) << "an entry unused for 100 frames is free to take";

    // A picture of the same size takes the texture over.
    UINT oldTexture = TextureId(Entry(0).m_pTexture);
    d3d8::ClearRecording();
    ASSERT_EQ(DrawWhite("New1"), 0);
    // "New1" has as many characters as "Old1", so its picture has the same size and reuses the
    // texture without creating one.
    EXPECT_EQ(TextureId(Entry(0).m_pTexture), oldTexture);
    EXPECT_EQ(Count(CommandType::CreateTexture), 0u);
    EXPECT_STREQ(Entry(0).m_szText, "New1");
    // Entry 0 now holds "New1", so "Old1" misses and takes entry 1.
    EXPECT_EQ(DrawWhite("Old1"), 1) << "the old text is gone from the cache";

    // Another size: the old texture goes and one of the new size is made.
    for (int frame = 0; frame < 100; ++frame) m_pText->AgeCache();
    d3d8::ClearRecording();
    // 30 characters make a picture 182 pixels wide, which needs a 256-wide texture. The old
    // texture is released and a new one is made.
    ASSERT_EQ(DrawWhite("A much longer text than before"), 0);
    ASSERT_EQ(Count(CommandType::ReleaseTexture), 1u);
    EXPECT_EQ(Recorded(CommandType::ReleaseTexture)[0].texture, oldTexture);
    ASSERT_EQ(Count(CommandType::CreateTexture), 1u);
    EXPECT_EQ(Entry(0).m_dwTexWidth, 256u);
}

// Entries drawn in this or the last frame are never taken: the 129th distinct text waits until
// some entry ages below 99, then takes the least used one (the first of equal ones).
TEST_F(TextRendererTest, The129thTextWaitsUntilAnEntryFallsOutOfUse) {
    char text[16];
    // Fills every entry with a distinct four-character text, so all pictures share one size and
    // all counters are 100.
    for (int i = 0; i < TEXT_CACHE_ENTRIES; ++i) {
        snprintf(text, sizeof text, "T%03d", i);
        ASSERT_EQ(DrawWhite(text), i);
    }
    d3d8::ClearRecording();
    EXPECT_EQ(DrawWhite("T128"), -1);
    m_pText->AgeCache();
    // One aging leaves every counter at 99, still too recent to take, so the new text is refused
    // and nothing is drawn.
    EXPECT_EQ(DrawWhite("T128"), -1) << "every entry was drawn in the last frame";
    EXPECT_EQ(Count(CommandType::DrawPrimitive), 0u);

    m_pText->AgeCache();
    // After a second aging every counter is 98. These hits raise entries 0 to 9 to 99, and entry
    // 10 is left at 98.
    for (int i = 0; i < 10; ++i) {
        snprintf(text, sizeof text, "T%03d", i);
        ASSERT_EQ(DrawWhite(text), i) << "still cached";
    }
    EXPECT_EQ(Entry(9).m_dwUseCount, 99u);
    EXPECT_EQ(Entry(10).m_dwUseCount, 98u);
    // Entry 10 is the first of the least-used entries, so it is taken; the next new text takes
    // entry 11, the next of equal count.
    EXPECT_EQ(DrawWhite("T128"), 10);
    EXPECT_EQ(DrawWhite("T129"), 11);
    // Every text here is four characters long, so taking an entry reuses its texture and none is
    // created.
    EXPECT_EQ(Count(CommandType::CreateTexture), 0u) << "pictures of one size share the textures";
}

TEST_F(TextRendererTest, FlushReleasesEveryTextureAndForgetsEveryText) {
    DrawWhite("one");
    DrawWhite("two");
    DrawWhite("three");
    // Three draws, three textures; the live count taken before the flush must drop by exactly
    // those three.
    ULONG before = LiveResources(device());
    d3d8::ClearRecording();
    m_pText->FlushCache();
    EXPECT_EQ(Count(CommandType::ReleaseTexture), 3u);
    EXPECT_EQ(LiveResources(device()), before - 3);
    for (int i = 0; i < TEXT_CACHE_ENTRIES; ++i) {
        EXPECT_EQ(Entry(i).m_pTexture, nullptr);
        EXPECT_EQ(Entry(i).m_dwKeyLength, 0u);
    }
    // The flush forgot every text, so "two" is a miss again: it takes entry 0 and one texture is
    // made.
    EXPECT_EQ(DrawWhite("two"), 0) << "drawn anew";
    EXPECT_EQ(Count(CommandType::CreateTexture), 1u);
}

// ---------------------------------------------------------------------------------------------
// Texture sizes, placement and the quad.

TEST_F(TextRendererTest, TextureSizeRuleAndTextsThatDoNotFit) {
    struct Case {
        const char* name;
        int screenWidth, screenHeight;
        int columns, lines;
        bool drawn;
        DWORD texWidth, texHeight;
    };
    // The picture is columns * 6 + 2 by lines * 12 + 2, and each texture side is the smallest
    // power of two not below it. For example, 10 columns give 62 pixels and a 64-wide texture; 42
    // lines give 506 and 512. A draw is refused where the picture is not narrower than the screen,
    // or where a texture side would pass the screen's size (1,024 texture lines at 768).
    const Case cases[] = {
        {"one character", 1024, 768, 1, 1, true, 8, 16},
        {"62 pixels fit 64", 1024, 768, 10, 1, true, 64, 16},
        {"68 pixels need 128", 1024, 768, 11, 1, true, 128, 16},
        {"1,022 pixels wide, just narrower than the screen", 1024, 768, 170, 1, true, 1024, 16},
        {"1,028 pixels wide is not smaller than the screen", 1024, 768, 171, 1, false, 0, 0},
        {"42 lines fit a 512-line texture", 1024, 768, 1, 42, true, 8, 512},
        {"43 lines would need 1,024 texture lines at 768", 1024, 768, 1, 43, false, 0, 0},
        {"512 pixels wide at 800", 800, 600, 85, 1, true, 512, 16},
        {"518 pixels wide would need 1,024 at 800", 800, 600, 86, 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeRenderer(c.screenWidth, c.screenHeight);
        std::string text;
        // Each line ends in a line feed; the trailing one adds no empty line, so the line count
        // stays c.lines.
        for (int line = 0; line < c.lines; ++line) text += std::string((size_t)c.columns, 'w') + "\n";
        int entry = m_pText->DrawTextPlain(0, 0, 0, 255, kLightGrey, 0, text.c_str());
        EXPECT_EQ(Count(CommandType::DrawPrimitive), c.drawn ? 1u : 0u);
        if (!c.drawn) {
            EXPECT_EQ(entry, -1);
            EXPECT_EQ(Entry(0).m_dwKeyLength, 0u);
            continue;
        }
        ASSERT_EQ(entry, 0);
        const TextCacheEntry& e = Entry(0);
        EXPECT_EQ(e.m_dwBitmapWidth, (DWORD)(c.columns * 6 + 2));
        EXPECT_EQ(e.m_dwBitmapHeight, (DWORD)(c.lines * 12 + 2));
        EXPECT_EQ(e.m_dwTexWidth, c.texWidth);
        EXPECT_EQ(e.m_dwTexHeight, c.texHeight);
        D3DSURFACE_DESC desc;
        ASSERT_EQ(e.m_pTexture->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, c.texWidth);
        EXPECT_EQ(desc.Height, c.texHeight);
        EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
        // Texture coordinates reach the picture's far edge divided by the texture side - 1.
        std::vector<devicefixture::RecordedScreenVertex> v = ScreenVertices(Recorded(CommandType::DrawPrimitive)[0]);
        ASSERT_EQ(v.size(), 4u);
        // For 10 columns, u at the far edge is 62 / 63. The top-left vertex starts at (0, 0).
        EXPECT_FLOAT_EQ(v[0].u, (float)e.m_dwBitmapWidth / (float)(c.texWidth - 1));
        EXPECT_FLOAT_EQ(v[3].v, (float)e.m_dwBitmapHeight / (float)(c.texHeight - 1));
        EXPECT_EQ(v[1].u, 0.0f);
        EXPECT_EQ(v[1].v, 0.0f);
    }
    // No log entry may mention Text: a refused size is silent, unlike a failed upload.
    EXPECT_EQ(Log().find("Text"), std::string::npos) << "a refused size is not logged";
}

// A picture is drawn only when it lies wholly on the screen; the quad runs from (x, y) to
// (x + width, y + height) without a half-pixel offset, in the order top-right, top-left,
// bottom-right, bottom-left, with the low byte of alpha.
TEST_F(TextRendererTest, PlacementVisibilityAndAlpha) {
    // "Edge" is 4 cells wide: 4 * 6 + 2 = 26 by 12 + 2 = 14.
    const int w = 4 * 6 + 2, h = 14;  // "Edge"
    struct Case {
        int x, y;
        DWORD alpha;
        bool drawn;
        DWORD colour;
    };
    // The right and bottom edges must stay strictly inside the screen: x = 1024 - 26 - 1 is drawn,
    // and x = 1024 - 26 is not. Alpha 256 keeps only its low byte, 0, and 0x1FF keeps 0xFF.
    // INT_MAX - 5 checks that x + width does not wrap around into a visible place.
    const Case cases[] = {
        {0, 0, 255, true, 0xFFFFFFFFu},
        {1024 - w - 1, 768 - h - 1, 128, true, 0x80FFFFFFu},
        {300, 200, 256, true, 0x00FFFFFFu},
        {300, 200, 0x1FF, true, 0xFFFFFFFFu},
        {-1, 0, 255, false, 0},
        {0, -1, 255, false, 0},
        {1024 - w, 0, 255, false, 0},
        {0, 768 - h, 255, false, 0},
        {INT_MAX - 5, 0, 255, false, 0},
    };
    // The first draw caches the picture, so every case is a hit and returns entry 0, even where
    // nothing is drawn.
    ASSERT_EQ(m_pText->DrawText(0, 0, 0, 255, kLightGrey, 0, "Edge"), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " alpha " << c.alpha);
        d3d8::ClearRecording();
        EXPECT_EQ(m_pText->DrawText(0, c.x, c.y, c.alpha, kLightGrey, 0, "Edge"), 0);
        std::vector<Command> draws = Recorded(CommandType::DrawPrimitive);
        ASSERT_EQ(draws.size(), c.drawn ? 1u : 0u);
        if (!c.drawn) continue;
        EXPECT_EQ(draws[0].primitive, D3DPT_TRIANGLESTRIP);
        EXPECT_EQ(draws[0].primitiveCount, 2u);
        // 28 bytes hold the seven 4-byte fields read back below: x, y, z, rhw, colour, u and v.
        EXPECT_EQ(draws[0].stride, 28u);
        std::vector<devicefixture::RecordedScreenVertex> v = ScreenVertices(draws[0]);
        ASSERT_EQ(v.size(), 4u);
        const float xs[4] = {(float)(c.x + w), (float)c.x, (float)(c.x + w), (float)c.x};
        const float ys[4] = {(float)c.y, (float)c.y, (float)(c.y + h), (float)(c.y + h)};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(v[i].x, xs[i]) << i;
            EXPECT_EQ(v[i].y, ys[i]) << i;
            EXPECT_EQ(v[i].z, 0.0f);
            EXPECT_EQ(v[i].rhw, 1.0f);
            // The vertex colour is white with the alpha in its top byte; the text colour is
            // already in the texels.
            EXPECT_EQ(v[i].color, c.colour);
        }
    }
}

// The renderer binds its texture on stage 0 and puts back what was bound there, so the interface
// textures' last-bound slot stays true and their next bind of that slot is rightly skipped.
TEST_F(TextRendererTest, PutsTheStageZeroTextureBackAndSetsItsStates) {
    // A 1 x 1 TGA loaded through the interface textures, which keep their own record of the slot
    // last bound on stage 0.
    texturefixtures::TgaPicture p;
    p.width = 1;
    p.height = 1;
    p.pixels = texturefixtures::Bytes({1, 2, 3, 255});
    ASSERT_TRUE(datawriters::WriteFile(dataPath("Texture/Ui.tga"), texturefixtures::TgaFile(p)));
    CUITextures textures(device());
    int slot = textures.Load("Texture\\Ui.tga", D3DFMT_A8R8G8B8, 0);
    ASSERT_GT(slot, 0);
    // Binding the slot makes it the interface textures' last-bound slot on stage 0.
    ASSERT_EQ(textures.SetTexture(0, slot), 1);
    UINT ui = TextureId(textures.m_apTexture[slot]);
    d3d8::ClearRecording();

    ASSERT_EQ(DrawWhite("states"), 0);
    UINT text = TextureId(Entry(0).m_pTexture);
    // Stage 0 gets the text texture for the draw, then the interface texture again. Because the
    // bind is restored, the interface textures' record stays true.
    EXPECT_EQ(BoundTextures(0), (std::vector<UINT>{text, ui}));
    EXPECT_EQ(textures.m_iLastBound, slot);
    IDirect3DBaseTexture8* bound = nullptr;
    device()->GetTexture(0, &bound);
    EXPECT_EQ(TextureId(bound), ui);
    if (bound) bound->Release();
    d3d8::ClearRecording();
    // Since the record matched the device, binding the same slot again is skipped and records no
    // bind.
    EXPECT_EQ(textures.SetTexture(0, slot), 1);
    EXPECT_TRUE(BoundTextures(0).empty()) << "the slot is still the one on stage 0";

    // The states of a whole picture, and the fewer ones of a line strip.
    auto renderStates = [] {
        std::vector<std::pair<DWORD, DWORD>> states;
        for (const Command& c : Recorded(CommandType::RenderState)) states.push_back({c.state, c.value});
        return states;
    };
    auto stageStates = [] {
        std::vector<std::pair<DWORD, DWORD>> states;
        for (const Command& c : Recorded(CommandType::TextureStageState))
            if (c.stage == 0) states.push_back({c.state, c.value});
        return states;
    };
    d3d8::ClearRecording();
    DrawWhite("states");
    // A full picture draw sets its blending, turns off depth and turns on vertex colour, in this
    // order.
    EXPECT_EQ(renderStates(), (std::vector<std::pair<DWORD, DWORD>>{{D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                                                                  {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
                                                                  {D3DRS_ZENABLE, D3DZB_FALSE},
                                                                  {D3DRS_ALPHABLENDENABLE, TRUE},
                                                                  {D3DRS_COLORVERTEX, TRUE}}));
    // Texture and vertex colour and alpha are multiplied, with point filtering so texels map one
    // to one onto pixels.
    EXPECT_EQ(stageStates(), (std::vector<std::pair<DWORD, DWORD>>{{D3DTSS_COLOROP, D3DTOP_MODULATE},
                                                                 {D3DTSS_COLORARG1, D3DTA_TEXTURE},
                                                                 {D3DTSS_COLORARG2, D3DTA_DIFFUSE},
                                                                 {D3DTSS_ALPHAOP, D3DTOP_MODULATE},
                                                                 {D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
                                                                 {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
                                                                 {D3DTSS_MINFILTER, D3DTEXF_POINT},
                                                                 {D3DTSS_MAGFILTER, D3DTEXF_POINT}}));
    // One vertex shader set per draw, the flexible vertex format of the screen vertices.
    ASSERT_EQ(Count(CommandType::VertexShader), 1u);
    EXPECT_EQ(Recorded(CommandType::VertexShader)[0].value, (DWORD)D3DFVF_IMAGEVERTEX);

    d3d8::ClearRecording();
    // A multi-line draw sets only the blending, depth and filter states, and still puts the stage
    // 0 texture back.
    ASSERT_EQ(m_pText->DrawTextMultiLine(1, 10, 10, 255, 0, kLightGrey, kDarkGrey, 0, "states"), 0);
    EXPECT_EQ(renderStates(), (std::vector<std::pair<DWORD, DWORD>>{{D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                                                                  {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
                                                                  {D3DRS_ZENABLE, D3DZB_FALSE}}));
    EXPECT_EQ(stageStates(), (std::vector<std::pair<DWORD, DWORD>>{{D3DTSS_MINFILTER, D3DTEXF_POINT},
                                                                 {D3DTSS_MAGFILTER, D3DTEXF_POINT}}));
    EXPECT_EQ(BoundTextures(0), (std::vector<UINT>{text, ui}));
    // Gives back the interface texture before TearDown counts live resources.
    textures.ReleaseGroup(0);
}

TEST_F(TextRendererTest, MultiLineDrawsOneLineStripAndRebuildsOnlyWhatIsCached) {
    // The empty line between "second" and "third" is dropped, leaving 3 lines: 3 * 12 + 2 = 38
    // pixels high, in a 64-line texture.
    const char kText[] = "first\nsecond\n\nthird";
    // The fifth argument 0 builds the picture; the eighth, 1, picks the line to draw, here
    // "second".
    ASSERT_EQ(m_pText->DrawTextMultiLine(1, 10, 20, 255, 0, kLightGrey, kDarkGrey, 1, kText), 0);
    const TextCacheEntry& e = Entry(0);
    EXPECT_EQ(Lines(e), (std::vector<std::string>{"first", "second", "third"}));
    ASSERT_EQ(e.m_dwTexHeight, 64u);
    std::vector<Command> draws = Recorded(CommandType::DrawPrimitive);
    ASSERT_EQ(draws.size(), 1u);
    std::vector<devicefixture::RecordedScreenVertex> v = ScreenVertices(draws[0]);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[1].x, 10.0f);
    EXPECT_EQ(v[1].y, 20.0f);
    // The widest line, "second", sets the picture width: 6 * 6 + 2 = 38.
    EXPECT_EQ(v[2].x, 10.0f + 6 * 6 + 2);
    EXPECT_EQ(v[2].y, 20.0f + 13) << "one cell and one pixel high";
    EXPECT_FLOAT_EQ(v[0].v, 12.0f / 63.0f);
    EXPECT_FLOAT_EQ(v[3].v, 25.0f / 63.0f);
    // The drawn quad's v values are temporary; the entry keeps its whole-picture coordinates, 0 to
    // 38 / 63.
    EXPECT_EQ(e.m_aQuad[0].v, 0.0f) << "the entry's own coordinates are put back";
    EXPECT_FLOAT_EQ(e.m_aQuad[3].v, 38.0f / 63.0f);

    d3d8::ClearRecording();
    EXPECT_EQ(m_pText->DrawTextMultiLine(1, 10, 20, 255, 0, kLightGrey, kDarkGrey, 3, kText), -1) << "no line 3";
    EXPECT_EQ(m_pText->DrawTextMultiLine(1, 10, 20, 255, 0, kLightGrey, kDarkGrey, -1, kText), -1);
    EXPECT_EQ(m_pText->DrawTextMultiLine(1, 10, 20, 255, 1, kLightGrey, kDarkGrey, 0, "not cached"), -1);
    EXPECT_EQ(Entry(1).m_dwKeyLength, 0u) << "a rebuild of a text not cached builds nothing";
    EXPECT_EQ(Count(CommandType::DrawPrimitive), 0u);

    UINT texture = TextureId(e.m_pTexture);
    // The extra reference lets the check below prove that the rebuild neither released nor
    // replaced the texture: Release must leave exactly the entry's own reference.
    e.m_pTexture->AddRef();  // the rebuild must keep this very texture
    EXPECT_EQ(m_pText->DrawTextMultiLine(1, 10, 44, 255, 1, kLightGrey, kDarkGrey, 2, kText), 0);
    EXPECT_EQ(TextureId(e.m_pTexture), texture);
    EXPECT_EQ(e.m_pTexture->Release(), 1u);
    EXPECT_EQ(Count(CommandType::CreateTexture), 0u);
    EXPECT_EQ(Count(CommandType::DrawPrimitive), 1u);

    // At most (screen height - 2) / cell height lines; the rest is dropped.
    MakeRenderer(1024, 512);
    std::string many;
    for (int i = 0; i < 50; ++i) many += "line\n";
    ASSERT_EQ(m_pText->DrawTextMultiLine(1, 10, 20, 255, 0, kLightGrey, kDarkGrey, 0, many.c_str()), 0);
    EXPECT_EQ(Entry(0).m_dwLineCount, 42u);
    EXPECT_EQ(m_pText->DrawTextMultiLine(1, 10, 20, 255, 0, kLightGrey, kDarkGrey, 42, many.c_str()), -1);
}

// ---------------------------------------------------------------------------------------------
// Failed uploads.

// A failed copy into the texture fails the upload: the entry is freed and nothing is drawn, in
// particular not a reused texture that still shows the previous text.
TEST_F(TextRendererTest, FailedUploadsDrawNothingRatherThanAStaleTexture) {
    struct Case {
        const char* name;
        int directUpload;
        bool lockStaging;  // else the reused texture is locked
        const char* log;
    };
    // Holding a lock on the texture a step needs makes that step fail. This is the reused texture
    // for a direct load or a copy, and the staging texture for its lock. Each failure writes its
    // own log line.
    const Case cases[] = {
        {"loading the reused texture fails", 1, false, "Text D3DXLoadSurfaceFromMemory Failed !"},
        {"the staging texture cannot be locked", 0, true, "Text LockRect Failed !"},
        {"the copy into the reused texture fails", 0, false, "Text CopyRects Failed !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeRenderer(1024, 768);
        // Every case gets a fresh renderer, so the upload path chosen here applies to a clean
        // cache.
        m_pText->m_bDirectUpload = c.directUpload;
        ASSERT_EQ(DrawWhite("Old1"), 0);
        // 100 agings free entry 0, so "New1", of the same size, would reuse its texture.
        for (int frame = 0; frame < 100; ++frame) m_pText->AgeCache();
        IDirect3DTexture8* locked = c.lockStaging ? m_pText->m_pStagingTexture : Entry(0).m_pTexture;
        ASSERT_NE(locked, nullptr);
        D3DLOCKED_RECT rect;
        ASSERT_EQ(locked->LockRect(0, &rect, nullptr, 0), D3D_OK);
        d3d8::ClearRecording();

        // The failed upload draws nothing and frees the entry, so the stale "Old1" picture can
        // never be shown as "New1".
        EXPECT_EQ(DrawWhite("New1"), -1);
        EXPECT_EQ(Count(CommandType::DrawPrimitive), 0u);
        EXPECT_EQ(Entry(0).m_dwKeyLength, 0u) << "the entry is free again";
        EXPECT_EQ(m_pText->m_bBusy, 0);
        EXPECT_NE(Log().find(c.log), std::string::npos) << Log();

        // Once the lock is gone, the same draw succeeds in the same entry.
        locked->UnlockRect(0);
        EXPECT_EQ(DrawWhite("New1"), 0);
        EXPECT_STREQ(Entry(0).m_szText, "New1");
    }
}

// ---------------------------------------------------------------------------------------------
// Pixels. Glyph shapes come from the font; the styles are checked against the plain picture of
// the same text, whatever the glyphs look like.

int NonZero(const std::vector<DWORD>& pixels) {
    int n = 0;
    for (DWORD p : pixels) n += p != 0;
    return n;
}

TEST_F(TextRendererTest, EveryDrawnPixelIsOpaqueAndBlackStaysTransparent) {
    // Colours with a single channel of 1 show whether red, green and blue land in the right texel
    // bytes. Every texel must be either 0 or exactly the colour, with full alpha.
    const COLORREF colours[] = {RGB(1, 0, 0), RGB(0, 0, 1), RGB(0, 1, 0), kLightGrey};
    for (COLORREF colour : colours) {
        SCOPED_TRACE(testing::Message() << std::hex << colour);
        m_pText->FlushCache();
        ASSERT_EQ(m_pText->DrawText(0, 10, 10, 255, colour, 0, "Hg%s", kHangul.c_str()), 0);
        std::vector<DWORD> pixels = Picture(0);
        ASSERT_GT(NonZero(pixels), 0) << "the font drew nothing";
        for (DWORD p : pixels)
            ASSERT_TRUE(p == 0 || p == Texel(colour)) << std::hex << p;
    }
    m_pText->FlushCache();
    // Style 3 in black on black: a black texel is 0, transparent like the background, so nothing
    // shows.
    ASSERT_EQ(m_pText->DrawText(3, 10, 10, 255, RGB(0, 0, 0), RGB(0, 0, 0), "Hg"), 0);
    EXPECT_EQ(NonZero(Picture(0)), 0) << "black text on a black box does not show";
}

TEST_F(TextRendererTest, StylesAddShadowOutlineOrBoxInTheSecondColourAroundThePlainText) {
    const COLORREF a = RGB(200, 100, 50), b = RGB(10, 20, 30);
    const char kText[] = "Wq";
    ASSERT_EQ(m_pText->DrawText(0, 10, 10, 255, a, b, kText), 0);
    const std::vector<DWORD> plain = Picture(0);
    // Two characters: 2 * 6 + 2 = 14 wide, 12 + 2 = 14 high.
    const int w = 2 * 6 + 2, h = 12 + 2;
    ASSERT_EQ(plain.size(), (size_t)(w * h));
    ASSERT_GT(NonZero(plain), 0) << "the font drew nothing";
    // Outside the picture counts as no glyph, so the neighbour tests of the styles need no bounds
    // checks of their own.
    auto glyph = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && plain[y * w + x] != 0; };
    // The plain picture has only the text colour or 0; the styles are then checked against exactly
    // these glyph pixels.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_TRUE(!glyph(x, y) || plain[y * w + x] == Texel(a));

    struct Case {
        int style;
        const char* name;
        std::function<bool(int, int)> second;  // where the second colour shows under the text
    };
    // Shadow: the second colour goes where a glyph lies one up and one left. Outline: where any of
    // the four direct neighbours is a glyph. Box: over the two cells, x 1 to 12 and y 1 to 12,
    // inside the one-pixel margin.
    const Case cases[] = {
        {1, "shadow one pixel right and down", [&](int x, int y) { return glyph(x - 1, y - 1); }},
        {2, "outline in the four directions",
         [&](int x, int y) { return glyph(x, y - 1) || glyph(x, y + 1) || glyph(x - 1, y) || glyph(x + 1, y); }},
        {3, "box over the cells", [&](int x, int y) { return x >= 1 && x < 1 + 2 * 6 && y >= 1 && y < 1 + 12; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int entry = m_pText->DrawText(c.style, 10, 10, 255, a, b, kText);
        // The style is part of the key, so each styled text is a new entry after the plain one in
        // entry 0.
        ASSERT_GT(entry, 0);
        std::vector<DWORD> styled = Picture(entry);
        ASSERT_EQ(styled.size(), plain.size());
        int mismatches = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // A glyph pixel keeps the text colour; the second colour shows only where there is
                // no glyph.
                DWORD expected = glyph(x, y) ? Texel(a) : c.second(x, y) ? Texel(b) : 0;
                if (styled[y * w + x] != expected && ++mismatches <= 5)
                    ADD_FAILURE() << "at " << x << ", " << y << ": " << std::hex << styled[y * w + x] << " not "
                                  << expected;
            }
        EXPECT_EQ(mismatches, 0);
    }
}

// Both ways into the texture, straight or through the staging texture, give the same picture.
TEST_F(TextRendererTest, StagingUploadGivesTheSamePicture) {
    ASSERT_EQ(m_pText->DrawText(2, 10, 10, 255, kLightGrey, kDarkGrey, "Same%d", 1), 0);
    const std::vector<DWORD> direct = Picture(0);
    // A fresh renderer makes the second draw a miss, so the picture is uploaded again, this time
    // through the staging texture.
    MakeRenderer(1024, 768);
    m_pText->m_bDirectUpload = 0;
    ASSERT_EQ(m_pText->DrawText(2, 10, 10, 255, kLightGrey, kDarkGrey, "Same%d", 1), 0);
    EXPECT_EQ(Picture(0), direct);
    EXPECT_EQ(Count(CommandType::DrawPrimitive), 1u);
}

// The start-up makes the renderer with the other engine objects, ready to draw with the 12-pixel
// font, and the teardown deletes it first.
TEST_F(TextRendererTest, EngineStartUpMakesTheRendererAndTeardownDeletesIt) {
    // The fixture's renderer is deleted, so the engine's own renderer is the only one, and the
    // live count starts without it.
    delete m_pText;
    m_pText = nullptr;
    ULONG before = LiveResources(device());
    // The engine objects are made on the global device, pointed here at the recording device.
    g_pd3dDevice = device();
    ASSERT_EQ(CreateEngineObjects(), 1);
    ASSERT_NE(g_pTextRenderer, nullptr);
    EXPECT_NE(g_pTextRenderer->m_pCache, nullptr) << "initialised";
    EXPECT_EQ(g_pTextRenderer->m_hFont, m_font);
    EXPECT_EQ(g_pTextRenderer->m_dwCellWidth, 6u);
    EXPECT_EQ(g_pTextRenderer->m_dwCellHeight, 12u);
    EXPECT_EQ(g_pTextRenderer->DrawText(1, 10, 10, 255, kLightGrey, kDarkGrey, "%s", "ready"), 0);
    // DeleteEngineObjects must delete the renderer and null the global.
    DeleteEngineObjects();
    EXPECT_EQ(g_pTextRenderer, nullptr);
    // Stages are unbound so the count can go back to exactly what it was before the start-up.
    for (DWORD stage = 0; stage < 8; ++stage) device()->SetTexture(stage, nullptr);
    EXPECT_EQ(LiveResources(device()), before);
    g_pd3dDevice = nullptr;
}

}  // namespace
