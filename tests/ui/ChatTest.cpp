// The chat: line splitting around double-byte characters, the ring and its view, kinds and
// colours, the recency lists, the notice banner, the chat log file and the chat request.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "engine/graphics/TextRenderer.h"
#include "net/Net.h"
#include "platform/win32/CodePage.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/SampleCatalogue.h"
#include "tests/support/TestEnv.h"
#include "tools/datawriters/DataWriters.h"
#include "ui/Chat.h"

namespace {

// One Hangul syllable in the double-byte code page: a lead byte and its trail byte.
const std::string kHangul = "\xB0\xA1";
const char kLead = '\xB0';

// Puts every chat global these tests touch back to one start: an empty ring, five visible lines
// (the count the scroll and thumb numbers below assume), and empty whisper, sent-line and notice
// state. It runs in both SetUp and TearDown, so no test sees another's leftovers and none are left
// for other suites.
void ResetChat() {
    ClearChatRing();
    g_iChatVisibleLines = 5;
    memset(g_aWhisperName, 0, sizeof g_aWhisperName);
    memset(g_aSentChatLine, 0, sizeof g_aSentChatLine);
    memset(g_szNotice, 0, sizeof g_szNotice);
    g_iNoticeTimer = 0;
    g_iNoticeLength = 0;
}

// The ring's entries from the oldest to the newest.
std::vector<std::string> RingTexts() {
    // The write index is one past the newest entry, so the walk starts at the oldest and steps
    // forward modulo CHAT_LINES until it meets the write index. This handles a ring that has
    // wrapped, and equal indices give an empty list.
    std::vector<std::string> texts;
    for (int i = g_iChatOldest; i != g_iChatWrite; i = (i + 1) % CHAT_LINES) texts.push_back(g_aChatLine[i].m_szText);
    return texts;
}

std::vector<DWORD> RingColours() {
    // Walks in the same order as RingTexts, so index k of both lists describes the same entry.
    std::vector<DWORD> colours;
    for (int i = g_iChatOldest; i != g_iChatWrite; i = (i + 1) % CHAT_LINES) colours.push_back(g_aChatLine[i].m_dwColour);
    return colours;
}

// The lines the view shows, bottom first (as the chat log window walks them).
std::vector<std::string> Visible() {
    // g_iChatScroll is one past the bottom line of the view, so each step moves back before
    // reading.
    std::vector<std::string> shown;
    int i = g_iChatScroll;
    // The walk stops after the visible count or once the oldest entry has been read. A ring
    // shorter than the view therefore yields fewer lines, never stale slots.
    for (int n = 0; n < g_iChatVisibleLines && i != g_iChatOldest; ++n) {
        // Adding CHAT_LINES - 1 rather than subtracting 1 keeps the index non-negative when it
        // wraps from slot 0 to the last slot.
        i = (i + CHAT_LINES - 1) % CHAT_LINES;
        shown.push_back(g_aChatLine[i].m_szText);
    }
    return shown;
}

std::vector<std::string> WhisperNames() {
    std::vector<std::string> names;
    // strnlen is bounded by WHISPER_NAME_BYTES, so an entry with no terminator still yields at
    // most that many bytes, and an unused entry yields "".
    for (auto& name : g_aWhisperName) names.push_back(std::string(name, strnlen(name, WHISPER_NAME_BYTES)));
    return names;
}

class ChatTest : public ::testing::Test {
protected:
    // Resetting on both sides makes every ChatTest-derived suite start and end with the same chat
    // state.
    void SetUp() override { ResetChat(); }
    void TearDown() override { ResetChat(); }
};

// ---- line splitting ----

struct SplitCase {
    const char* name;
    std::string text;
    // Compared with the sizes of the ring entries one call produces, oldest first.
    std::vector<size_t> lengths;  // the entries' byte lengths
};

class ChatSplitTest : public ChatTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(ChatSplitTest, EntriesKeepDoubleByteCharactersWhole) {
    const SplitCase& c = GetParam();
    // Kind 3 is passed so the colour check at the end shows that every piece of a split line keeps
    // the kind's colour.
    AddChatLine(c.text.c_str(), 3);
    std::vector<std::string> texts = RingTexts();
    std::vector<size_t> lengths;
    std::string joined;
    for (const std::string& t : texts) {
        lengths.push_back(t.size());
        joined += t;
    }
    EXPECT_EQ(lengths, c.lengths);
    EXPECT_EQ(joined, c.text) << "nothing lost or added between the entries";
    // Every cut falls on a character boundary of the whole text.
    std::vector<size_t> boundaries;
    // The reference boundaries come from walking the whole text. A lead byte followed by another
    // byte spans two, and a lead byte that is the last byte counts as one character.
    for (size_t i = 0; i < c.text.size();) {
        boundaries.push_back(i);
        i += (IsDBCSLeadByte((BYTE)c.text[i]) && i + 1 < c.text.size()) ? 2 : 1;
    }
    size_t cut = 0;
    // The end of each entry but the last, as a running sum of lengths, must land on one of those
    // boundaries. For 81 'a' plus a two-byte character, the first cut at 83 is a boundary, but a
    // cut at 82 would not be.
    for (size_t i = 0; i + 1 < lengths.size(); ++i) {
        cut += lengths[i];
        EXPECT_NE(std::find(boundaries.begin(), boundaries.end(), cut), boundaries.end())
            << "entry " << i << " split a double-byte character";
    }
    // 0x2BA8FF is the colour of kind 3 in the colour table checked further down.
    for (DWORD colour : RingColours()) EXPECT_EQ(colour, 0x2BA8FFu);
}

// Entries hold up to 82 bytes, except that a character whose trail byte would be byte 83 is kept
// whole, so that entry grows to 83 rather than shrinking to 81. For example, 200 single bytes give
// 82, 82 and 36, and fifty two-byte characters give 82 (41 characters) and 18. A lone lead byte at
// the end is kept as one byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChatSplitTest,
    ::testing::Values(SplitCase{"short", "hello", {5}},
                      SplitCase{"exactly 82", std::string(82, 'a'), {82}},
                      SplitCase{"83 bytes", std::string(83, 'a'), {82, 1}},
                      SplitCase{"200 single-byte", std::string(200, 'x'), {82, 82, 36}},
                      SplitCase{"character on bytes 82 and 83", std::string(81, 'a') + kHangul + "b", {83, 1}},
                      SplitCase{"character on bytes 81 and 82", std::string(80, 'a') + kHangul + "bcd", {82, 3}},
                      SplitCase{"all double-byte", [] {
                                    std::string s;
                                    for (int i = 0; i < 50; ++i) s += kHangul;
                                    return s;
                                }(),
                                {82, 18}},
                      SplitCase{"lone lead byte at the end", std::string(10, 'a') + kLead, {11}},
                      SplitCase{"lone lead byte on the cut", std::string(81, 'a') + kLead, {82}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum((unsigned char)ch)) ch = '_';
        return n;
    });

TEST_F(ChatTest, EmptyOrMissingTextAddsNothing) {
    // Both an empty string and a null pointer must leave the write index and the line count at
    // zero.
    AddChatLine("", 0);
    AddChatLine(nullptr, 0);
    EXPECT_EQ(g_iChatWrite, 0);
    EXPECT_EQ(g_iChatLineCount, 0);
}

// ---- the ring and its view ----

TEST_F(ChatTest, FullRingDropsTheOldestAndTheViewKeepsTheNewestFive) {
    for (int n = 1; n <= 300; ++n) AddChatLine(("line " + std::to_string(n)).c_str(), 0);
    // Write meeting oldest means empty, so the ring keeps 255 lines.
    EXPECT_EQ(g_iChatLineCount, 255);
    std::vector<std::string> texts = RingTexts();
    ASSERT_EQ(texts.size(), 255u);
    EXPECT_EQ(texts.front(), "line 46");
    EXPECT_EQ(texts.back(), "line 300");
    // With no scrolling the view stays pinned to the write index, so the newest five lines show.
    EXPECT_EQ(g_iChatScroll, g_iChatWrite);
    EXPECT_EQ(Visible(), (std::vector<std::string>{"line 300", "line 299", "line 298", "line 297", "line 296"}));
}

TEST_F(ChatTest, ScrolledViewNeverShowsEntriesOlderThanTheOldest) {
    // This fills the ring exactly, so the next line added starts dropping the oldest.
    for (int n = 1; n <= 255; ++n) AddChatLine(("line " + std::to_string(n)).c_str(), 0);
    // Scroll all the way up: the top five lines.
    for (int i = 0; i < 400; ++i) ScrollChatUp();
    // At the top, the lines from the oldest up to the view's bottom are exactly the visible count,
    // so the view's top line is the oldest entry.
    EXPECT_EQ(GetChatLinesAbove(), g_iChatVisibleLines);
    EXPECT_EQ(Visible().back(), "line 1");
    // Each new line drops the oldest entry. The view must move with it so its top never goes past
    // the oldest, yet it must not jump back to the bottom.
    for (int n = 256; n <= 600; ++n) {
        AddChatLine(("line " + std::to_string(n)).c_str(), 0);
        ASSERT_GE(GetChatLinesAbove(), g_iChatVisibleLines) << "after line " << n;
        ASSERT_NE(g_iChatScroll, g_iChatWrite) << "the scrolled view jumped to the newest line";
    }
}

TEST_F(ChatTest, ScrollingStopsAtBothEnds) {
    for (int n = 1; n <= 20; ++n) AddChatLine(("line " + std::to_string(n)).c_str(), 0);
    // At the bottom already, scrolling down must change nothing.
    ScrollChatDown();
    EXPECT_EQ(g_iChatScroll, g_iChatWrite) << "already at the newest line";
    ScrollChatUp();
    ScrollChatUp();
    EXPECT_EQ(GetChatLinesBelow(), 2);
    EXPECT_EQ(Visible().front(), "line 18");
    for (int i = 0; i < 30; ++i) ScrollChatUp();
    EXPECT_EQ(GetChatLinesAbove(), 5);
    EXPECT_EQ(Visible(), (std::vector<std::string>{"line 5", "line 4", "line 3", "line 2", "line 1"}));
    for (int i = 0; i < 30; ++i) ScrollChatDown();
    EXPECT_EQ(g_iChatScroll, g_iChatWrite);
    // Back at the bottom the thumb must return to zero, since it reflects how far the view sits
    // above the newest line.
    EXPECT_EQ(g_iChatThumb, 0);
}

TEST_F(ChatTest, ThumbFollowsTheViewAndPutsItBack) {
    for (int n = 1; n <= 48; ++n) AddChatLine(("line " + std::to_string(n)).c_str(), 0);
    // 43 lines beyond the visible five over a track of 43 pixels: one line per pixel.
    EXPECT_FLOAT_EQ(g_fChatLinesPerPixel, 1.0f);
    for (int i = 0; i < 10; ++i) ScrollChatUp();
    // With one line per pixel, ten steps up put the thumb ten pixels up.
    EXPECT_EQ(g_iChatThumb, 10);
    g_iChatThumb = 3;
    // Going the other way, a thumb of 3 times 1.0 line per pixel puts the view three lines above
    // the newest.
    ScrollChatToThumb();
    EXPECT_EQ(GetChatLinesBelow(), 3);
}

struct ThumbCase {
    const char* name;
    // Set as g_iChatVisibleLines before any line is added.
    int visible;
    // How many one-byte lines are added.
    int lines;
    int thumb;  // set before ScrollChatToThumb
};

class ChatThumbTest : public ChatTest, public ::testing::WithParamInterface<ThumbCase> {};

// The thumb never divides by zero (every line fits, so there are no lines per pixel), and a
// thumb beyond its track or a track made negative by a small visible count keeps the view inside.
TEST_P(ChatThumbTest, ViewStaysInsideTheRing) {
    const ThumbCase& c = GetParam();
    // The visible count is set before lines are added, so the lines-per-pixel value is worked out
    // with the case's count.
    g_iChatVisibleLines = c.visible;
    for (int n = 0; n < c.lines; ++n) AddChatLine("x", 0);
    EXPECT_TRUE(std::isfinite(g_fChatLinesPerPixel));
    EXPECT_GE(g_fChatLinesPerPixel, 0.0f);
    // One step up then two down checks both clamps before the thumb is set by hand.
    ScrollChatUp();
    ScrollChatDown();
    ScrollChatDown();
    EXPECT_GE(g_iChatThumb, 0);
    // The hand-set thumb may lie past either end of its track, and ScrollChatToThumb must still
    // land the scroll index inside the ring.
    g_iChatThumb = c.thumb;
    ScrollChatToThumb();
    EXPECT_GE(g_iChatScroll, 0);
    EXPECT_LT(g_iChatScroll, CHAT_LINES);
    EXPECT_LE(GetChatLinesBelow(), g_iChatLineCount);
    // The view-top rule is checked only when there are more lines than fit; otherwise nothing lies
    // above the view.
    if (g_iChatLineCount > c.visible) {
        EXPECT_GE(GetChatLinesAbove(), c.visible);
    }
}

// The cases cover an empty ring, fewer lines than the view, exactly a view's worth, thumbs far
// past both ends, and visible counts of one and zero.
INSTANTIATE_TEST_SUITE_P(Cases, ChatThumbTest,
                         ::testing::Values(ThumbCase{"empty", 5, 0, 0}, ThumbCase{"fits", 5, 3, 7},
                                           ThumbCase{"just fits", 5, 5, -4}, ThumbCase{"thumb past top", 5, 40, 500},
                                           ThumbCase{"thumb below bottom", 5, 40, -20},
                                           ThumbCase{"one visible line", 1, 30, 9},
                                           ThumbCase{"no visible line", 0, 30, 9}),
                         [](const ::testing::TestParamInfo<ThumbCase>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum((unsigned char)ch)) ch = '_';
                             return n;
                         });

TEST_F(ChatTest, ClearChatRingEmptiesEverything) {
    // Forty lines and a step up leave every index, the thumb and the ratio non-zero, so the reset
    // is seen on each.
    for (int n = 0; n < 40; ++n) AddChatLine("x", 1);
    ScrollChatUp();
    ClearChatRing();
    EXPECT_EQ(g_iChatWrite, 0);
    EXPECT_EQ(g_iChatOldest, 0);
    EXPECT_EQ(g_iChatScroll, 0);
    EXPECT_EQ(g_iChatThumb, 0);
    EXPECT_EQ(g_fChatLinesPerPixel, 0.0f);
    // Every slot's text and colour must be cleared, not only the indexes, so no stale entry is
    // left to reappear.
    for (const ChatLine& line : g_aChatLine) {
        EXPECT_EQ(line.m_szText[0], '\0');
        EXPECT_EQ(line.m_dwColour, 0u);
    }
}

// ---- kinds and colours ----

struct KindCase {
    int kind;
    // Whether the message is expected to add one ring entry.
    bool added;
    // The expected colour of that entry; zero where nothing is added.
    DWORD colour;
};

class ChatKindTest : public ChatTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ChatKindTest, IncomingChatByKind) {
    const KindCase& c = GetParam();
    // Server id 77 belongs to no actor present, so the speech kinds find no speaker.
    OnChatMessage(c.kind, 77, "Sender", "hello there");
    std::vector<std::string> texts = RingTexts();
    if (!c.added) {
        EXPECT_TRUE(texts.empty()) << "kind " << c.kind;
        return;
    }
    ASSERT_EQ(texts.size(), 1u) << "kind " << c.kind;
    EXPECT_EQ(texts[0], "hello there");
    EXPECT_EQ(RingColours()[0], c.colour) << "kind " << c.kind;
}

// Kinds 0 and 7 add nothing here, even though AddChatLine has colours for them. Kind 0x104 takes
// the same colour as kind 4, and 0x10B adds nothing, as kind 11 does.
INSTANTIATE_TEST_SUITE_P(Cases, ChatKindTest,
                         ::testing::Values(KindCase{0, false, 0}, KindCase{1, true, 0x00FFFC},
                                           KindCase{2, true, 0xB4FFFC}, KindCase{3, true, 0x2BA8FF},
                                           KindCase{4, true, 0xFF99D7}, KindCase{5, true, 0xFFF600},
                                           KindCase{6, true, 0x12FF00}, KindCase{7, false, 0},
                                           KindCase{8, true, 0x50FFC8}, KindCase{9, true, 0xB4B4B4},
                                           KindCase{10, false, 0}, KindCase{11, false, 0},
                                           KindCase{255, false, 0}, KindCase{0x104, true, 0xFF99D7},
                                           KindCase{0x10B, false, 0}));

TEST_F(ChatTest, ColourKindsOfAddChatLine) {
    // Index k is the colour of kind k. CHAT_COLOUR_KINDS must match the eleven values here.
    const DWORD expected[CHAT_COLOUR_KINDS] = {0xFFFFFF, 0x00FFFC, 0xB4FFFC, 0x2BA8FF, 0xFF99D7, 0xFFF600,
                                               0x12FF00, 0x00FFA2, 0x50FFC8, 0xB4B4B4, 0xB4B4FF};
    // One line per kind, in order, so colours[k] belongs to kind k.
    for (int kind = 0; kind < CHAT_COLOUR_KINDS; ++kind) AddChatLine("x", kind);
    // A kind outside the table takes the colour of speech.
    AddChatLine("x", 11);
    // A negative kind falls back to the same white as kind 11, so both ends of the range are
    // covered.
    AddChatLine("x", -1);
    std::vector<DWORD> colours = RingColours();
    // Thirteen is the eleven table kinds plus the two out-of-range lines.
    ASSERT_EQ(colours.size(), 13u);
    for (int kind = 0; kind < CHAT_COLOUR_KINDS; ++kind) EXPECT_EQ(colours[kind], expected[kind]) << "kind " << kind;
    EXPECT_EQ(colours[11], 0xFFFFFFu);
    EXPECT_EQ(colours[12], 0xFFFFFFu);
}

TEST_F(ChatTest, WhisperRemembersItsSender) {
    // Kinds 1 and 2 both push the sender to the front of the whisper list. The later one, Bob,
    // ends up first.
    OnChatMessage(1, 5, "Alice", "psst");
    OnChatMessage(2, 6, "Bob", "hey");
    // A null sender remembers no name, so the third entry stays empty, yet the message still
    // becomes a ring line.
    OnChatMessage(1, 7, nullptr, "from nobody");
    EXPECT_EQ(WhisperNames()[0], "Bob");
    EXPECT_EQ(WhisperNames()[1], "Alice");
    EXPECT_EQ(WhisperNames()[2], "");
    EXPECT_EQ(RingTexts().size(), 3u);
}

// ---- recency lists ----

TEST_F(ChatTest, WhisperPartnerAlreadyListedMovesToTheFront) {
    // Pushing name20 down to name1 leaves name1 at the front and nameN at index N-1, filling all
    // twenty entries.
    for (int n = 20; n >= 1; --n) PushWhisperName(("name" + std::to_string(n)).c_str());
    ASSERT_EQ(WhisperNames()[0], "name1");
    ASSERT_EQ(WhisperNames()[6], "name7");
    // name7 is already listed at index 6. It moves to the front: names 1 to 6 shift down one
    // place, and index n from 7 on holds name n+1 as before.
    PushWhisperName("name7");
    std::vector<std::string> names = WhisperNames();
    EXPECT_EQ(names[0], "name7");
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(names[n], "name" + std::to_string(n)) << "position " << n + 1;
    for (int n = 7; n < 20; ++n) EXPECT_EQ(names[n], "name" + std::to_string(n + 1)) << "position " << n + 1;
    // A new name pushes the twentieth out.
    PushWhisperName("newcomer");
    names = WhisperNames();
    EXPECT_EQ(names[0], "newcomer");
    EXPECT_EQ(names[1], "name7");
    EXPECT_EQ(names[19], "name19");
    // The first one again changes nothing.
    PushWhisperName("newcomer");
    EXPECT_EQ(WhisperNames(), names);
}

struct NameCase {
    const char* name;
    std::string pushed;
    std::string kept;  // "" when nothing is remembered
};

class WhisperNameTest : public ChatTest, public ::testing::WithParamInterface<NameCase> {};

// Entries are 15 bytes: names are cut to 14 bytes, never inside a double-byte character.
TEST_P(WhisperNameTest, NameFitsItsEntry) {
    const NameCase& c = GetParam();
    // Every entry is filled with 'J' and terminated at its last byte, so an unchanged entry reads
    // as fourteen 'J's and any shift is visible.
    memset(g_aWhisperName, 'J', sizeof g_aWhisperName);
    for (auto& name : g_aWhisperName) name[WHISPER_NAME_BYTES - 1] = '\0';
    PushWhisperName(c.pushed.c_str());
    // An empty name must be refused outright: the front entry is not overwritten and nothing
    // shifts.
    if (c.kept.empty()) {
        EXPECT_EQ(WhisperNames()[0], std::string(14, 'J'));
        return;
    }
    EXPECT_EQ(WhisperNames()[0], c.kept);
    // The kept name is terminated within its entry, and the old front entry moves down to index 1.
    EXPECT_EQ(g_aWhisperName[0][WHISPER_NAME_BYTES - 1], '\0');
    EXPECT_EQ(WhisperNames()[1], std::string(14, 'J'));
}

// Fifteen bytes are cut to fourteen. Thirteen bytes plus a two-byte character would need bytes 14
// and 15, so the whole character goes and thirteen remain. Eight two-byte characters, sixteen
// bytes, keep seven.
INSTANTIATE_TEST_SUITE_P(
    Cases, WhisperNameTest,
    ::testing::Values(NameCase{"short", "Kim", "Kim"}, NameCase{"fourteen", "abcdefghijklmn", "abcdefghijklmn"},
                      NameCase{"fifteen", "abcdefghijklmno", "abcdefghijklmn"},
                      NameCase{"long", std::string(40, 'z'), std::string(14, 'z')},
                      NameCase{"double-byte on the cut", std::string(13, 'a') + kHangul, std::string(13, 'a')},
                      NameCase{"seven double-byte", [] {
                                   std::string s;
                                   for (int i = 0; i < 8; ++i) s += kHangul;
                                   return s;
                               }(),
                               [] {
                                   std::string s;
                                   for (int i = 0; i < 7; ++i) s += kHangul;
                                   return s;
                               }()},
                      NameCase{"empty", "", ""}),
    [](const ::testing::TestParamInfo<NameCase>& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum((unsigned char)ch)) ch = '_';
        return n;
    });

TEST_F(ChatTest, LongNamesCutAlikeCountAsTheSamePartner) {
    // This name and the third one agree in their first fourteen bytes.
    PushWhisperName("abcdefghijklmnop");
    PushWhisperName("other");
    // After cutting, this name equals the entry at index 1. It moves that entry to the front
    // instead of adding a third name.
    PushWhisperName("abcdefghijklmnXY");
    EXPECT_EQ(WhisperNames()[0], "abcdefghijklmn");
    EXPECT_EQ(WhisperNames()[1], "other");
    EXPECT_EQ(WhisperNames()[2], "");
}

TEST_F(ChatTest, SentLinesKeepTheTenMostRecent) {
    // The list holds ten, so after twelve pushes said 1 and said 2 are gone and said 3 is last.
    for (int n = 1; n <= 12; ++n) PushSentChatLine(("said " + std::to_string(n)).c_str());
    EXPECT_STREQ(g_aSentChatLine[0], "said 12");
    EXPECT_STREQ(g_aSentChatLine[9], "said 3");
    // said 8 sits at index 4. It moves to the front, said 12 to 9 shift down one, and said 7 and
    // everything after it stay put, since nothing was dropped.
    PushSentChatLine("said 8");
    EXPECT_STREQ(g_aSentChatLine[0], "said 8");
    EXPECT_STREQ(g_aSentChatLine[1], "said 12");
    EXPECT_STREQ(g_aSentChatLine[4], "said 9");
    EXPECT_STREQ(g_aSentChatLine[5], "said 7");
    EXPECT_STREQ(g_aSentChatLine[9], "said 3");
    // A line longer than an entry keeps 255 bytes and its terminator.
    PushSentChatLine(std::string(400, 'q').c_str());
    EXPECT_EQ(strnlen(g_aSentChatLine[0], SENT_CHAT_LINE_BYTES), 255u);
}

// ---- the notice banner ----

class NoticeBannerTest : public devicefixture::RecordDeviceTest {
protected:
    // The banner is centred on g_fScreenWidth, so the width is fixed at 800 for the expected
    // numbers and restored afterwards.
    void SetUp() override {
        devicefixture::RecordDeviceTest::SetUp();
        ResetChat();
        m_savedWidth = g_fScreenWidth;
        g_fScreenWidth = 800.0f;
        // The renderer is made on the fixture's recording device and installed as the global
        // renderer the notice code uses. Init must report 1.
        m_pText = new CTextRenderer(device());
        ASSERT_EQ(m_pText->Init(), 1);
        g_pTextRenderer = m_pText;
    }
    void TearDown() override {
        // The global is cleared before the renderer is deleted, so no other code finds a pointer
        // to a freed renderer.
        g_pTextRenderer = nullptr;
        delete m_pText;
        g_fScreenWidth = m_savedWidth;
        ResetChat();
        devicefixture::RecordDeviceTest::TearDown();
    }
    CTextRenderer* m_pText = nullptr;
    float m_savedWidth = 0.0f;
};

struct BannerCase {
    size_t bytes;
    float left, top, right, bottom;
};

TEST_F(NoticeBannerTest, BannerIsCentredAndSizedByItsLines) {
    // One line is 6 pixels a byte centred on 800: 30 bytes are 180 wide, spanning 310 to 490. Past
    // 60 bytes the width stays 360, and the height is 12 pixels a line around a centre of 75. So
    // two lines span 63 to 87, and 250 bytes make five lines, spanning 45 to 105.
    const BannerCase cases[] = {
        {30, 310.0f, 69.0f, 490.0f, 81.0f},   // one line: 6 pixels a byte
        {60, 220.0f, 69.0f, 580.0f, 81.0f},   // one full line
        {61, 220.0f, 63.0f, 580.0f, 87.0f},   // two lines: always 60 bytes wide
        {250, 220.0f, 45.0f, 580.0f, 105.0f}, // five lines at most
    };
    for (const BannerCase& c : cases) {
        std::string text(c.bytes, 'n');
        // Kind 5 is the notice. It sets the banner and the 600 timer, and also adds the text to
        // the ring in the colour checked below.
        OnChatMessage(5, 0, nullptr, text.c_str());
        EXPECT_EQ(g_iNoticeTimer, 600) << c.bytes;
        EXPECT_EQ(g_iNoticeLength, (int)c.bytes);
        EXPECT_EQ(std::string(g_szNotice), text);
        EXPECT_FLOAT_EQ(g_fNoticeLeft, c.left) << c.bytes;
        EXPECT_FLOAT_EQ(g_fNoticeTop, c.top) << c.bytes;
        EXPECT_FLOAT_EQ(g_fNoticeRight, c.right) << c.bytes;
        EXPECT_FLOAT_EQ(g_fNoticeBottom, c.bottom) << c.bytes;
        std::string joined;
        // Long notices are split into several ring entries, so the entries are joined and their
        // tail compared.
        for (const std::string& t : RingTexts()) joined += t;
        EXPECT_EQ(joined.substr(joined.size() - text.size()), text) << "the notice is also a chat line";
        EXPECT_EQ(RingColours().back(), 0xFFF600u);
    }
}

TEST_F(NoticeBannerTest, LongNoticeKeepsWholeCharactersOf255Bytes) {
    // The character sits on bytes 255 and 256, so keeping it would pass the 255-byte limit. It is
    // dropped whole, and so is the tail after it.
    std::string text = std::string(254, 'a') + kHangul + "tail";
    OnChatMessage(5, 0, nullptr, text.c_str());
    EXPECT_EQ(g_iNoticeLength, 254);
    EXPECT_EQ(std::string(g_szNotice), std::string(254, 'a'));
    // The chat ring still gets the whole text.
    std::string joined;
    for (const std::string& t : RingTexts()) joined += t;
    EXPECT_EQ(joined, text);
}

// ---- the chat log file ----

class ChatLogTest : public testenv::WorkDirTest {
protected:
    void SetUp() override {
        testenv::WorkDirTest::SetUp();
        ResetChat();
        // Log paths are built under g_szCurrentDir, so it is pointed at the test's own work
        // directory.
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
        WriteCatalogue("The chat was saved to %s");
        memset(&m_day, 0, sizeof m_day);
        // m_day is a fixed time, so file names and the header are known in advance. tm_year counts
        // from 1900 and tm_mon from zero, as localtime gives them.
        m_day.tm_year = 2024 - 1900;
        m_day.tm_mon = 2;
        m_day.tm_mday = 7;
        m_day.tm_hour = 9;
        m_day.tm_min = 5;
        m_day.tm_sec = 3;
    }
    void TearDown() override {
        // The catalogues and the directory name are released before the work directory goes away.
        FreeCatalogues();
        memset(g_szCurrentDir, 0, sizeof g_szCurrentDir);
        ResetChat();
        testenv::WorkDirTest::TearDown();
    }
    void WriteCatalogue(const std::string& savedLine) {
        // Freeing first lets a test call this again to replace the catalogue it loaded in SetUp.
        FreeCatalogues();
        std::vector<std::string> lines = samplecatalogue::Lines();
        // Entries 28 to 30 become the header format, the save report and the failure report, which
        // the tests below find in the log and in the ring.
        lines[28] = "Chat log of %04d-%02d-%02d %02d:%02d:%02d";
        lines[29] = savedLine;
        lines[30] = "The chat log %s could not be written.";
        // The same lines go to both catalogue files before loading. LoadCatalogues reports success
        // as 1.
        ASSERT_TRUE(datawriters::WriteCatalogue(workDir() + "/Data/Message.cat", lines));
        ASSERT_TRUE(datawriters::WriteCatalogue(workDir() + "/Data/Message2.cat", lines));
        ASSERT_EQ(LoadCatalogues(), 1);
    }
    // The game path of a log and the file it is on disk.
    std::string GamePath(int n) const {
        // The path as the log code writes it into its report, with backslashes after the work
        // directory. The tail is the same one BuildChatLogPath gives for m_day.
        return workDir() + "\\ChatLog\\Chat20240307_" + std::to_string(n) + ".txt";
    }
    // The same file with forward slashes, for the test helpers that open it on disk.
    std::string DiskPath(int n) const { return workDir() + "/ChatLog/Chat20240307_" + std::to_string(n) + ".txt"; }
    struct tm m_day;
};

TEST_F(ChatLogTest, FileNameIsBuiltWithinItsBound) {
    char path[260];
    struct Case {
        int year, month, day, number;
        const char* tail;
    } const cases[] = {
        {2024, 3, 7, 1, "\\ChatLog\\Chat20240307_1.txt"},
        {1999, 12, 31, 42, "\\ChatLog\\Chat19991231_42.txt"},
        {2031, 1, 1, 9999, "\\ChatLog\\Chat20310101_9999.txt"},
    };
    for (const Case& c : cases) {
        // The date is written as four-digit year and zero-padded month and day, followed by an
        // underscore and the number with no padding, so 42 and 9999 appear as they are.
        ASSERT_EQ(BuildChatLogPath(path, sizeof path, c.year, c.month, c.day, c.number), 1);
        EXPECT_EQ(std::string(path), workDir() + c.tail);
    }
    // A working directory too long for the name gives no name at all, not a cut one.
    std::vector<char> small(workDir().size() + 20, 'x');
    EXPECT_EQ(BuildChatLogPath(small.data(), small.size(), 2024, 3, 7, 1), 0);
    EXPECT_EQ(small[0], '\0');
}

TEST_F(ChatLogTest, LogHoldsTheHeaderAndEveryLineEndingInALineBreak) {
    AddChatLine("first line", 0);
    // Ninety bytes split into 82 and 8, and each entry becomes its own line in the file.
    AddChatLine(std::string(90, 'w').c_str(), 1);  // two entries
    AddChatLine(("speech " + kHangul).c_str(), 5);
    ASSERT_EQ(SaveChatLogAt(m_day), 1);
    // The header is followed by a blank line. Every entry then ends in CRLF, and the two-byte
    // character is written as its raw bytes.
    std::string expected = "Chat log of 2024-03-07 09:05:03\r\n\r\nfirst line\r\n" + std::string(82, 'w') + "\r\n" +
                           std::string(8, 'w') + "\r\nspeech " + kHangul + "\r\n";
    EXPECT_EQ(testenv::ReadFile(DiskPath(1)), expected);
    // The report is the last line, in the notice colour.
    EXPECT_EQ(RingTexts().back(), "The chat was saved to " + GamePath(1));
    EXPECT_EQ(RingColours().back(), 0xFFF600u);
}

TEST_F(ChatLogTest, SecondSaveOfTheDayTakesTheNextNumber) {
    AddChatLine("hello", 0);
    // Each save takes the lowest number whose file does not exist yet.
    ASSERT_EQ(SaveChatLogAt(m_day), 1);
    ASSERT_EQ(SaveChatLogAt(m_day), 1);
    EXPECT_TRUE(testenv::FileExists(DiskPath(1)));
    EXPECT_TRUE(testenv::FileExists(DiskPath(2)));
    // The second file also holds the first save's report line.
    EXPECT_NE(testenv::ReadFile(DiskPath(2)).find("saved to " + GamePath(1) + "\r\n"), std::string::npos);
    // A name already taken is never written over.
    std::string first = testenv::ReadFile(DiskPath(1));
    // Numbers 1 and 2 both exist now, so this save becomes number 3 and file 1 keeps its bytes.
    ASSERT_EQ(SaveChatLogAt(m_day), 1);
    EXPECT_EQ(testenv::ReadFile(DiskPath(1)), first);
    EXPECT_TRUE(testenv::FileExists(DiskPath(3)));
}

TEST_F(ChatLogTest, WrappedRingIsWrittenOldestFirst) {
    for (int n = 1; n <= 260; ++n) AddChatLine(("line " + std::to_string(n)).c_str(), 0);
    ASSERT_EQ(SaveChatLogAt(m_day), 1);
    std::string log = testenv::ReadFile(DiskPath(1));
    EXPECT_EQ(log.find("line 5\r\n"), std::string::npos);
    size_t first = log.find("\r\n\r\nline 6\r\n");
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(log.substr(log.size() - 10), "line 260\r\n");
}

TEST_F(ChatLogTest, EmptyRingWritesNoFileAndReportsNothing) {
    // An empty ring returns 0 and writes no file.
    EXPECT_EQ(SaveChatLogAt(m_day), 0);
    struct stat st;
    EXPECT_EQ(stat((workDir() + "/ChatLog").c_str(), &st), 0) << "the folder is made all the same";
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_FALSE(testenv::FileExists(DiskPath(1)));
    // No report line is added either; the write index is still zero.
    EXPECT_EQ(g_iChatWrite, 0);
}

TEST_F(ChatLogTest, FileThatCannotBeWrittenIsReportedAsAFailure) {
    // A plain file where the folder should be: nothing can be created below it.
    FILE* blocker = fopen((workDir() + "/ChatLog").c_str(), "wb");
    ASSERT_NE(blocker, nullptr);
    fclose(blocker);
    AddChatLine("hello", 0);
    EXPECT_EQ(SaveChatLogAt(m_day), 0);
    // The failure is reported with the path of number 1 and returns 0.
    EXPECT_EQ(RingTexts().back(), "The chat log " + GamePath(1) + " could not be written.");
    EXPECT_EQ(RingColours().back(), 0xFFF600u);
}

TEST_F(ChatLogTest, CatalogueLineThatAsksForOtherArgumentsIsNotUsedAsAFormat) {
    // The replacement line asks for a number and a %n, which the path argument cannot supply.
    WriteCatalogue("saved %d %s %n");
    AddChatLine("hello", 0);
    ASSERT_EQ(SaveChatLogAt(m_day), 1);
    std::string report = RingTexts().back();
    // The report still names the path, but the catalogue text does not appear in it as written.
    EXPECT_NE(report.find(GamePath(1)), std::string::npos);
    EXPECT_EQ(report.find("saved %d"), std::string::npos);
}

TEST_F(ChatLogTest, SaveChatLogUsesTodaysDate) {
    AddChatLine("hello", 0);
    // The local day is read before and after the save, because SaveChatLog takes its date from the
    // clock itself.
    time_t now = time(nullptr);
    struct tm before = *localtime(&now);
    ASSERT_EQ(SaveChatLog(), 1);
    char path[260];
    // The work directory starts empty, so today's first log is number 1.
    ASSERT_EQ(BuildChatLogPath(path, sizeof path, before.tm_year + 1900, before.tm_mon + 1, before.tm_mday, 1), 1);
    // Past midnight between the two reads the file carries the next day's date; look for both.
    now = time(nullptr);
    struct tm after = *localtime(&now);
    char pathAfter[260];
    ASSERT_EQ(BuildChatLogPath(pathAfter, sizeof pathAfter, after.tm_year + 1900, after.tm_mon + 1, after.tm_mday, 1), 1);
    // GetFileAttributesA returns INVALID_FILE_ATTRIBUTES when no file is at the path.
    EXPECT_TRUE(GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES ||
                GetFileAttributesA(pathAfter) != INVALID_FILE_ATTRIBUTES);
}

// ---- the chat request ----

class ChatRequestTest : public ChatLogTest {
protected:
    void SetUp() override {
        ChatLogTest::SetUp();
        // The send queue and the request buffer point into vectors the fixture owns; the globals
        // are cleared in TearDown before these go away.
        m_queue.assign(SEND_QUEUE_BYTES, 0);
        // Filled with 0xEE rather than zero, so any zero in a request built here has to be
        // written.
        m_request.assign(REQUEST_BUF_BYTES, 0xEE);
        g_pSendQueue = m_queue.data();
        g_pRequestBuf = m_request.data();
        g_iSendQueueLen = 0;
        m_savedState = g_iGameState;
        m_savedId = g_wMyServerId;
        // State 60 and an own id other than 0xFFFF are what allow a request. The case table at the
        // end shows state 59 and id 0xFFFF refused.
        g_iGameState = 60;
        g_wMyServerId = 0x1234;
        // Something to save.
        AddChatLine("earlier talk", 0);
    }
    void TearDown() override {
        g_pSendQueue = nullptr;
        g_pRequestBuf = nullptr;
        g_iSendQueueLen = 0;
        g_iGameState = m_savedState;
        g_wMyServerId = m_savedId;
        ChatLogTest::TearDown();
    }
    // The length passed is the text's size, not counting the terminator.
    void Send(const std::string& text) { RequestChat(text.c_str(), (int)text.size()); }
    // Only the bytes appended so far, up to g_iSendQueueLen.
    std::vector<BYTE> Queued() const { return std::vector<BYTE>(m_queue.begin(), m_queue.begin() + g_iSendQueueLen); }
    std::vector<BYTE> m_queue;
    std::vector<BYTE> m_request;
    int m_savedState = 0;
    WORD m_savedId = 0;
};

TEST_F(ChatRequestTest, SaveChatInAnyLetterCaseSavesWithoutSending) {
    int n = 0;
    // The command matches in any letter case. Each run saves, queues nothing and leaves the
    // sent-line list empty.
    for (const char* command : {"/savechat", "/SaveChat", "/SAVECHAT"}) {
        Send(command);
        ++n;
        EXPECT_TRUE(testenv::FileExists(workDir() + "/ChatLog")) << command;
        EXPECT_EQ(g_iSendQueueLen, 0) << command;
        EXPECT_STREQ(g_aSentChatLine[0], "") << command;
    }
    // Three logs today, whatever the date.
    char path[260];
    time_t now = time(nullptr);
    struct tm local = *localtime(&now);
    // n is 3 by now, so the third log of the current local day must exist.
    ASSERT_EQ(BuildChatLogPath(path, sizeof path, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, n), 1);
    EXPECT_NE(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES);
}

struct RequestCase {
    const char* name;
    std::string text;
    // The name the request must leave at the front of the whisper list.
    std::string whisper;  // remembered partner, "" for none
};

class ChatRequestCaseTest : public ChatRequestTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(ChatRequestCaseTest, LineIsSentAndRemembered) {
    const RequestCase& c = GetParam();
    Send(c.text);
    // The fixed leading bytes are followed by the own id, low byte first (0x1234 as 0x34 0x12),
    // then the text length as two bytes, low byte first, then the text without its terminator.
    std::vector<BYTE> expected = {50, 0, 0, 0, 100, 0, 0, 0, 0x34, 0x12, (BYTE)c.text.size(), 0};
    expected.insert(expected.end(), c.text.begin(), c.text.end());
    EXPECT_EQ(Queued(), expected);
    EXPECT_EQ(std::string(g_aSentChatLine[0]), c.text);
    EXPECT_EQ(WhisperNames()[0], c.whisper);
    // Only the bare command saves, so none of these cases may make log file 1.
    EXPECT_FALSE(testenv::FileExists(DiskPath(1))) << "only the command alone saves";
}

// With more text after it, /savechat is taken as a whisper to a partner called savechat. A
// fifteen-byte name is cut to fourteen, a sixteen-byte one is not remembered, and percent signs
// are sent literally.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChatRequestCaseTest,
    ::testing::Values(RequestCase{"plain", "hello all", ""},
                      RequestCase{"savechat with more text", "/savechat please", "savechat"},
                      RequestCase{"whisper", "/Friend see you", "Friend"},
                      RequestCase{"whisper of fifteen", "/abcdefghijklmno hi", "abcdefghijklmn"},
                      RequestCase{"whisper of sixteen", "/abcdefghijklmnop hi", ""},
                      RequestCase{"whisper without text", "/Solo", "Solo"},
                      RequestCase{"party prefix", "#ready", ""},
                      RequestCase{"percent signs", "100% %s %n", ""}),
    [](const ::testing::TestParamInfo<RequestCase>& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum((unsigned char)ch)) ch = '_';
        return n;
    });

TEST_F(ChatRequestTest, BytesAfterAnEarlyTerminatorAreSentAsZero) {
    const char text[] = "hi\0zz";
    // Five bytes are given, and the terminator sits at byte 3.
    RequestChat(text, 5);
    // The length stays 5, but the bytes after the terminator go out as zeros instead of 'z'.
    std::vector<BYTE> expected = {50, 0, 0, 0, 100, 0, 0, 0, 0x34, 0x12, 5, 0, 'h', 'i', 0, 0, 0};
    EXPECT_EQ(Queued(), expected);
    // The remembered line ends at the terminator.
    EXPECT_STREQ(g_aSentChatLine[0], "hi");
}

TEST_F(ChatRequestTest, NothingHappensOutsidePlayOrWithABadLength) {
    struct Case {
        int state;
        WORD id;
        int n;
    } const cases[] = {{59, 0x1234, 5}, {60, 0xFFFF, 5}, {60, 0x1234, 0}, {60, 0x1234, -3}, {60, 0x1234, 77}};
    std::string text(100, 'a');
    for (const Case& c : cases) {
        g_iGameState = c.state;
        g_wMyServerId = c.id;
        RequestChat(text.c_str(), c.n);
        // In the case with length 5, the command is sent with its own nine-byte length, so only
        // the state or the id can block it. In the other cases it carries the same bad length.
        RequestChat("/savechat", c.n == 5 ? 9 : c.n);
        EXPECT_EQ(g_iSendQueueLen, 0) << c.state << " " << c.id << " " << c.n;
        EXPECT_STREQ(g_aSentChatLine[0], "");
        // No ChatLog folder may exist, which shows the command did not save.
        EXPECT_FALSE(testenv::FileExists(workDir() + "/ChatLog"));
    }
}

}  // namespace
