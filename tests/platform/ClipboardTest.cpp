// The clipboard: opening rules, text blocks handed over and read back through the code page,
// and who owns which block, over the clipboard held in memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/Clipboard.h"
#include "platform/win32/Files.h"
#include "platform/win32/TestHooks.h"

namespace {

// True when the code page variable is unset or set to nothing, so the default code page is in use;
// the code page bytes of the round-trip cases are written for that code page, and any other
// setting skips them.
bool DefaultCodePage() {
    const char* wanted = std::getenv("BRIGHTMEADOW_CODEPAGE");
    return !wanted || !*wanted;
}

// A movable block holding bytes as given (no terminator is added).
HGLOBAL Block(const std::string& bytes) {
    // The block is exactly as long as the bytes, so a caller that wants the text terminated must
    // pass the terminator itself, as std::string("x", 2) does with its trailing NUL; being
    // movable, the block is reached only through GlobalLock.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size());
    char* data = static_cast<char*>(GlobalLock(block));
    std::memcpy(data, bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// Reads a block's text up to its first NUL but never past GlobalSize, so a block without a
// terminator yields all of its bytes; a block that cannot be locked reads as a marker string that
// no expected text equals.
std::string Read(HANDLE block) {
    const char* data = static_cast<const char*>(GlobalLock(block));
    if (!data) return "<unlockable>";
    const SIZE_T size = GlobalSize(block);
    SIZE_T length = 0;
    while (length < size && data[length] != '\0') ++length;
    std::string text(data, length);
    GlobalUnlock(block);
    return text;
}

class ClipboardTest : public ::testing::Test {
protected:
    // Every test runs against the clipboard held in memory, and TearDown switches it off again, so
    // each test starts from the same setting.
    void SetUp() override { platform_test::UseMemoryClipboard(true); }
    void TearDown() override { platform_test::UseMemoryClipboard(false); }
};

TEST_F(ClipboardTest, OnlyOneOpenerAtATimeAndNothingWhileClosed) {
    HGLOBAL block = Block(std::string("x", 2));
    // While the clipboard is closed every call is refused: EmptyClipboard and CloseClipboard
    // return false, and SetClipboardData and GetClipboardData return null.
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_OEMTEXT, block), nullptr);
    EXPECT_EQ(GetClipboardData(CF_OEMTEXT), nullptr);
    EXPECT_FALSE(CloseClipboard());
    ASSERT_TRUE(OpenClipboard(nullptr));
    // A second open fails even from the same caller with the same null owner, and succeeds again
    // only after the first is closed.
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(CloseClipboard());
    // GlobalFree returns null when it frees the block, which shows the refused SetClipboardData
    // left the block with the caller.
    EXPECT_EQ(GlobalFree(block), nullptr);  // refused, so still the caller's
}

TEST_F(ClipboardTest, DoubleByteTextRoundTripsThroughUtf8) {
    if (!DefaultCodePage()) GTEST_SKIP() << "the cases are written in the Korean code page";
    struct Case {
        std::string codePage;
        const char* utf8;
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {"\xB0\xA1\xB3\xAA", "\xEA\xB0\x80\xEB\x82\x98"},             // U+AC00 U+B098
        {"a\x81\x41z", "a\xEA\xB0\x82z"},                             // a trail byte that is a letter
        {"\xC7\xD1 1 \xB0\xA1!", "\xED\x95\x9C 1 \xEA\xB0\x80!"},     // U+D55C, U+AC00
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        ASSERT_TRUE(OpenClipboard(nullptr));
        // Emptying first clears the previous case's text, so the availability check that follows
        // starts false in every case.
        ASSERT_TRUE(EmptyClipboard());
        EXPECT_FALSE(IsClipboardFormatAvailable(CF_OEMTEXT));
        // Block adds no terminator, so one is appended here; the stored text is the bytes before
        // it.
        HGLOBAL block = Block(c.codePage + std::string(1, '\0'));
        EXPECT_EQ(SetClipboardData(CF_OEMTEXT, block), block);
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_OEMTEXT));
        // Setting CF_OEMTEXT also makes CF_TEXT available, since both formats read the one stored
        // text.
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
        EXPECT_STREQ(platform_test::MemoryClipboardText(), c.utf8);
        HANDLE back = GetClipboardData(CF_OEMTEXT);
        ASSERT_NE(back, nullptr);
        // The block handed back holds the code page bytes and one terminator: for "plain text"
        // Read gives its 10 bytes and GlobalSize is 11, and for the empty case the block is the
        // terminator alone, size 1.
        EXPECT_EQ(Read(back), c.codePage);
        EXPECT_EQ(GlobalSize(back), c.codePage.size() + 1);
        EXPECT_TRUE(CloseClipboard());
    }
    // Text from elsewhere comes in converted to the code page.
    platform_test::SetMemoryClipboardText("\xED\x95\x9C\xEA\xB8\x80");  // U+D55C U+AE00
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Text set from outside in UTF-8 is converted when it is read, one code page pair for each of
    // the two characters.
    EXPECT_EQ(Read(GetClipboardData(CF_OEMTEXT)), "\xC7\xD1\xB1\xDB");
    CloseClipboard();
}

TEST_F(ClipboardTest, TheClipboardOwnsWhatItIsGivenAndWhatItHandsOut) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL first = Block(std::string("one", 4));
    ASSERT_EQ(SetClipboardData(CF_OEMTEXT, first), first);
    HGLOBAL second = Block(std::string("two", 4));
    ASSERT_EQ(SetClipboardData(CF_OEMTEXT, second), second);
    // A GlobalSize of 0 is how these tests see that a block was freed: setting a second block for
    // a format frees the first.
    EXPECT_EQ(GlobalSize(first), 0u);  // replaced, so freed
    EXPECT_STREQ(platform_test::MemoryClipboardText(), "two");

    HANDLE read = GetClipboardData(CF_OEMTEXT);
    EXPECT_EQ(Read(read), "two");
    // Each read hands out a new block and frees the one handed out before, so a caller must copy
    // the text before reading again; here the CF_TEXT read frees the CF_OEMTEXT block.
    HANDLE again = GetClipboardData(CF_TEXT);
    EXPECT_EQ(Read(again), "two");
    EXPECT_NE(read, again);
    EXPECT_EQ(GlobalSize(read), 0u);  // a new read frees the last one

    // Emptying frees both the block the clipboard was given and the last block it handed out.
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(GlobalSize(second), 0u);
    EXPECT_EQ(GlobalSize(again), 0u);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_OEMTEXT));
    EXPECT_EQ(GetClipboardData(CF_OEMTEXT), nullptr);
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, BlocksAreReadOnlyWithinTheirSize) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    // No terminator inside the block: the text is the block, no byte past it.
    HGLOBAL open = Block("abc");
    ASSERT_EQ(SetClipboardData(CF_OEMTEXT, open), open);
    // With no terminator the stored text stops at the block's size, 3 bytes here.
    EXPECT_STREQ(platform_test::MemoryClipboardText(), "abc");
    // A terminator early in the block ends the text there.
    HGLOBAL early = Block(std::string("ab\0junk", 7));
    ASSERT_EQ(SetClipboardData(CF_OEMTEXT, early), early);
    EXPECT_STREQ(platform_test::MemoryClipboardText(), "ab");
    CloseClipboard();
}

TEST_F(ClipboardTest, OnlyTextFormatsAreKept) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL block = Block(std::string("x", 2));
    const UINT others[] = {0, 2, 8, 13, 0xC000};
    for (UINT format : others) {
        SCOPED_TRACE(format);
        // Formats other than the text formats are refused and leave nothing to read back; the same
        // block can be offered each time because a refused block stays with the caller.
        EXPECT_EQ(SetClipboardData(format, block), nullptr);
        EXPECT_FALSE(IsClipboardFormatAvailable(format));
        EXPECT_EQ(GetClipboardData(format), nullptr);
    }
    // A null handle is refused even for a text format.
    EXPECT_EQ(SetClipboardData(CF_OEMTEXT, nullptr), nullptr);
    CloseClipboard();
    // The block was never accepted, so it is still the caller's to free.
    GlobalFree(block);
}

}  // namespace
