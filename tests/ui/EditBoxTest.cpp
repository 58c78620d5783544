// The edit boxes: insertion within the limit, deletion and caret movement over double-byte
// characters, selection by keys, the active box, and copy, cut and paste through a clipboard
// held in memory, with the password box keeping its text off the clipboard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "platform/win32/Clipboard.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/TestHooks.h"
#include "ui/EditBox.h"
#include "ui/Ime.h"

namespace {

// Characters of the Korean code page: two with lead-range trail bytes, one with a letter as its
// trail byte (the case a naive scan gets wrong).
const char kGa[] = "\xB0\xA1";   // U+AC00
const char kNa[] = "\xB3\xAA";   // U+B098
const char kGag[] = "\x81\x41";  // U+AC02

// Win32 virtual-key values for the keys the tests press. The letters C, X and V need no constant,
// because a letter's virtual-key code is its upper-case ASCII value, which is why Ctrl takes a
// char.
const WPARAM VK_BACK_ = 0x08;
const WPARAM VK_SHIFT_ = 0x10;
const WPARAM VK_CONTROL_ = 0x11;
const WPARAM VK_END_ = 0x23;
const WPARAM VK_HOME_ = 0x24;
const WPARAM VK_LEFT_ = 0x25;
const WPARAM VK_RIGHT_ = 0x27;
const WPARAM VK_DELETE_ = 0x2E;

// True when BRIGHTMEADOW_CODEPAGE is unset or set to an empty string. Any other value makes SetUp
// skip every test, since the byte pairs above are only double-byte characters in the default code
// page.
bool DefaultCodePage() {
    const char* wanted = std::getenv("BRIGHTMEADOW_CODEPAGE");
    return !wanted || !*wanted;
}

// GetText copies the text and returns its byte count. The check that the count equals strlen makes
// every test that reads the text also prove that the buffer ends with a terminator exactly at the
// reported length.
std::string Text(CEditBox& box) {
    char out[EDITBOX_BUFFER_SIZE];
    const int n = box.GetText(out);
    EXPECT_EQ(n, static_cast<int>(std::strlen(out)));
    return std::string(out, static_cast<size_t>(n));
}

// Only the returned count is used here, so an empty selection gives an empty string whatever
// GetSelectedText leaves in the buffer.
std::string Selected(CEditBox& box) {
    char out[EDITBOX_BUFFER_SIZE];
    const int n = box.GetSelectedText(out);
    return std::string(out, static_cast<size_t>(n));
}

// A box with text and the caret at the given byte.
void Fill(CEditBox& box, const std::string& text, int caret) {
    // Clear resets the text, caret, selection and Shift flag but keeps the maximum length, so a
    // limit set before Fill still applies to the insertion.
    box.Clear();
    // InsertText returns the new length on success and -1 on refusal. The length equals the text's
    // size only because the box was just cleared. A failing ASSERT leaves only this helper, not
    // the calling test.
    ASSERT_EQ(box.InsertText(text.c_str()), static_cast<int>(text.size()));
    // SetCaret clamps the position and moves it off a trail byte, so the caret may end up before
    // the byte that was asked for.
    box.SetCaret(caret);
}

// Control goes down before the letter and is released after it, so the box sees the letter with
// its Ctrl flag set. The letter itself never gets a key-up.
void Ctrl(CEditBox& box, char key) {
    box.OnKeyDown(VK_CONTROL_);
    box.OnKeyDown(static_cast<WPARAM>(key));
    box.OnKeyUp(VK_CONTROL_);
}

// Shift stays held only for the one key. ShiftKey releases it afterwards, so the next plain key
// ends the selection.
void ShiftKey(CEditBox& box, WPARAM vk) {
    box.OnKeyDown(VK_SHIFT_);
    box.OnKeyDown(vk);
    box.OnKeyUp(VK_SHIFT_);
}

// The six boxes as the start-up makes them, and a clipboard in memory.
class EditBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here still runs TearDown. Deleting the null pointers that an earlier TearDown
        // left is harmless.
        if (!DefaultCodePage()) GTEST_SKIP() << "the cases are written in the Korean code page";
        // The loop takes each slot by reference, so each pointer in the global array is replaced
        // by a fresh box.
        for (CEditBox*& box : g_apEditBox) box = new CEditBox();
        g_iActiveEditBox = EDITBOX_CHAT;
        // Copy, cut and paste then go to an in-memory clipboard that the tests can set and read
        // through platform_test.
        platform_test::UseMemoryClipboard(true);
    }
    void TearDown() override {
        // Each box is deleted and its slot nulled, so no global pointer outlives the test.
        for (CEditBox*& box : g_apEditBox) {
            delete box;
            box = nullptr;
        }
        g_iActiveEditBox = 0;
        platform_test::UseMemoryClipboard(false);
    }
    CEditBox& Box(int index) { return *g_apEditBox[index]; }
};

TEST_F(EditBoxTest, NewAndClearedBoxesAreEmptyWithNoSelection) {
    CEditBox& box = Box(EDITBOX_TRADE_MONEY);
    // A new box allows the whole buffer except the terminator.
    EXPECT_EQ(box.m_iMaxLength, EDITBOX_BUFFER_SIZE - 1);
    box.SetMaxLength(20);
    Fill(box, "hello", 2);
    box.SelectAll();
    // Shift is held down so that the test shows Clear also resets m_bShift.
    box.OnKeyDown(VK_SHIFT_);
    box.Clear();
    EXPECT_EQ(Text(box), "");
    EXPECT_EQ(box.m_iCaret, 0);
    EXPECT_EQ(box.m_iLength, 0);
    EXPECT_EQ(box.m_iByteCount, 0);
    EXPECT_EQ(box.m_bSelection, 0);
    // Each of the four selection fields uses -1 to mean no selection.
    EXPECT_EQ(box.m_iSelStart, -1);
    EXPECT_EQ(box.m_iSelAnchor, -1);
    EXPECT_EQ(box.m_iSelEnd, -1);
    EXPECT_EQ(box.m_iSelCursor, -1);
    EXPECT_EQ(box.m_bShift, 0);
    EXPECT_EQ(box.m_iMaxLength, 20);  // Clear keeps the limit
}

TEST_F(EditBoxTest, MaximumLengthKeepsRoomForTheTerminator) {
    struct Case {
        int asked;
        int kept;
    };
    // Requests from 0 to 511 are kept as they are. Anything larger, and any negative value,
    // becomes 511, one less than the buffer. A request of 0 stays 0.
    const Case cases[] = {{32, 32}, {13, 13}, {1, 1}, {0, 0}, {511, 511}, {512, 511}, {513, 511},
                          {-1, 511}, {1 << 30, 511}};
    CEditBox box;
    // One box is reused, so each case also shows that a new limit replaces the previous one in
    // either direction.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        box.SetMaxLength(c.asked);
        EXPECT_EQ(box.m_iMaxLength, c.kept);
    }

    // The largest box filled to its limit is still a terminated string.
    CEditBox full;
    // A request of 512 is clamped to 511, which leaves byte 511 free for the terminator.
    full.SetMaxLength(512);
    std::string text(511, 'm');
    ASSERT_EQ(full.InsertText(text.c_str()), 511);
    // At the limit even a single byte is refused, with -1.
    EXPECT_EQ(full.InsertText("x"), -1);
    EXPECT_EQ(full.m_szText[511], '\0');
    EXPECT_EQ(Text(full), text);
    // A string longer than any buffer is refused without being read to its end.
    std::string huge(4000, 'h');
    CEditBox empty;
    // A string longer than the whole buffer is refused like any other that does not fit, and the
    // box stays empty.
    EXPECT_EQ(empty.InsertText(huge.c_str()), -1);
    EXPECT_EQ(Text(empty), "");
}

TEST_F(EditBoxTest, InsertionThatDoesNotFitIsRefusedWhole) {
    struct Case {
        const char* name;
        int max;
        std::string before;
        std::string insert;
        int result;
        std::string after;
    };
    // The result is the length after insertion, or -1. For example, 75 bytes plus a two-byte
    // character would make 77, more than 76, so it is refused. With 74 bytes the result is 76
    // exactly. An empty string succeeds and returns the unchanged length.
    const Case cases[] = {
        {"chat at 75 refuses a double-byte 77th", 76, std::string(75, 'c'), kGa, -1, std::string(75, 'c')},
        {"chat at 74 takes it to 76", 76, std::string(74, 'c'), kGa, 76, std::string(74, 'c') + kGa},
        {"amount takes 9 digits", 9, "12345678", "9", 9, "123456789"},
        {"amount refuses a tenth", 9, "123456789", "0", -1, "123456789"},
        {"name refuses a run that would end at 14", 13, "abcdefghij", "klmn", -1, "abcdefghij"},
        {"name takes a run to exactly 13", 13, "abcdefghij", "klm", 13, "abcdefghijklm"},
        {"empty string inserts nothing", 5, "ab", "", 2, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEditBox box;
        box.SetMaxLength(c.max);
        // The caret is put at the end, so every accepted insertion here appends, and the caret
        // check below expects the full new length.
        Fill(box, c.before, static_cast<int>(c.before.size()));
        EXPECT_EQ(box.InsertText(c.insert.c_str()), c.result);
        EXPECT_EQ(Text(box), c.after);
        EXPECT_EQ(box.m_iLength, static_cast<int>(c.after.size()));
        // In every case the byte count matches the length, for single-byte and double-byte text
        // alike.
        EXPECT_EQ(box.m_iByteCount, box.m_iLength);
        EXPECT_EQ(box.m_iCaret, static_cast<int>(c.after.size()));
    }
}

TEST_F(EditBoxTest, InsertionGoesAtTheCaretAndMovesIt) {
    CEditBox box;
    // "ab" + kGa + "cd" is six bytes, and caret 4 sits just after the double-byte character.
    // Inserting kNa makes eight bytes and moves the caret to 6. The later insertion at 0 makes
    // nine bytes and leaves the caret at 1.
    Fill(box, std::string("ab") + kGa + "cd", 4);
    EXPECT_EQ(box.InsertText(kNa), 8);
    EXPECT_EQ(Text(box), std::string("ab") + kGa + kNa + "cd");
    EXPECT_EQ(box.m_iCaret, 6);
    box.SetCaret(0);
    EXPECT_EQ(box.InsertText("x"), 9);
    EXPECT_EQ(Text(box), std::string("xab") + kGa + kNa + "cd");
    EXPECT_EQ(box.m_iCaret, 1);
}

TEST_F(EditBoxTest, BackspaceAndDeleteRemoveWholeCharacters) {
    struct Case {
        const char* name;
        std::string text;
        int caret;
        WPARAM key;
        std::string after;
        int caretAfter;
    };
    const std::string ga = kGa;
    const std::string gag = kGag;
    // Each case gives the text, the caret, the key, and the expected text and caret. A character
    // to be removed is always taken whole. For "a" + kGag with the caret at 3, Backspace removes
    // bytes 1 and 2 and leaves the caret at 1, even though the byte before the caret is a letter.
    const Case cases[] = {
        {"backspace clears a lone double-byte character", ga, 2, VK_BACK_, "", 0},
        {"backspace clears a lone byte", "a", 1, VK_BACK_, "", 0},
        {"backspace over a double-byte character", "a" + ga + "b", 3, VK_BACK_, "ab", 1},
        {"backspace over a letter trail byte", "a" + gag, 3, VK_BACK_, "a", 1},
        {"backspace after two lead-range characters", ga + ga, 4, VK_BACK_, ga, 2},
        {"backspace over a single byte after a pair", ga + "b", 3, VK_BACK_, ga, 2},
        {"backspace at the start does nothing", "ab", 0, VK_BACK_, "ab", 0},
        {"delete clears a lone byte", "a", 0, VK_DELETE_, "", 0},
        {"delete a double-byte character", "a" + ga + "b", 1, VK_DELETE_, "ab", 1},
        {"delete a letter-trail character", gag + "z", 0, VK_DELETE_, "z", 0},
        {"delete a single byte before a pair", "a" + ga, 0, VK_DELETE_, ga, 0},
        {"delete at the end does nothing", "ab", 2, VK_DELETE_, "ab", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEditBox box;
        Fill(box, c.text, c.caret);
        // The key is sent without Shift or Ctrl, so it edits rather than selects.
        box.OnKeyDown(c.key);
        EXPECT_EQ(Text(box), c.after);
        EXPECT_EQ(box.m_iCaret, c.caretAfter);
        EXPECT_EQ(box.m_iLength, static_cast<int>(c.after.size()));
        EXPECT_EQ(box.m_iByteCount, box.m_iLength);
        // Bytes past the text are zero, so a later insertion never resurrects old bytes.
        for (int i = box.m_iLength; i < EDITBOX_BUFFER_SIZE; ++i) ASSERT_EQ(box.m_szText[i], 0) << i;
    }
}

TEST_F(EditBoxTest, CaretPositionsAreMovedOffTrailBytes) {
    // a | ga ga | gag | b : character starts at 0, 1, 3, 5, 7; length 8.
    const std::string text = std::string("a") + kGa + kGa + kGag + "b";
    CEditBox box;
    Fill(box, text, 0);
    struct Case {
        int asked;
        int kept;
    };
    // Each case pairs a requested position with the position kept. Negative values become 0 and
    // values past the end become 8. A position on a trail byte (2, 4, 6) moves back to its
    // character's start (1, 3, 5).
    const Case cases[] = {{-5, 0}, {0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 5}, {6, 5},
                          {7, 7}, {8, 8}, {9, 8}, {1000, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        box.SetCaret(c.asked);
        EXPECT_EQ(box.m_iCaret, c.kept);
        // The anchor and the moving end follow the same rule as the caret.
        box.StartSelection(c.asked);
        EXPECT_EQ(box.m_iSelAnchor, c.kept);
        box.ExtendSelection(c.asked);
        EXPECT_EQ(box.m_iSelCursor, c.kept);
        // The anchor and the moving end both fall on the same adjusted position, so the selection
        // is empty and the flag stays 0.
        EXPECT_EQ(box.m_bSelection, 0);
    }
}

TEST_F(EditBoxTest, ArrowKeysStepOverWholeCharacters) {
    const std::string text = std::string("a") + kGa + kGag + "b" + kNa;
    // These are the character starts of "a", kGa, kGag, "b" and kNa, with 8 as the end.
    const int starts[] = {0, 1, 3, 5, 6, 8};
    CEditBox box;
    Fill(box, text, 0);
    for (int i = 1; i < 6; ++i) {
        box.OnKeyDown(VK_RIGHT_);
        EXPECT_EQ(box.m_iCaret, starts[i]);
        // m_iPrevCaret keeps the caret's position from before the last move.
        EXPECT_EQ(box.m_iPrevCaret, starts[i - 1]);
    }
    // Right at the end and Left at the start leave the caret where it is.
    box.OnKeyDown(VK_RIGHT_);
    EXPECT_EQ(box.m_iCaret, 8);
    for (int i = 4; i >= 0; --i) {
        box.OnKeyDown(VK_LEFT_);
        EXPECT_EQ(box.m_iCaret, starts[i]);
    }
    box.OnKeyDown(VK_LEFT_);
    EXPECT_EQ(box.m_iCaret, 0);
    box.OnKeyDown(VK_END_);
    EXPECT_EQ(box.m_iCaret, 8);
    box.OnKeyDown(VK_HOME_);
    EXPECT_EQ(box.m_iCaret, 0);
    EXPECT_EQ(box.m_bSelection, 0);
}

TEST_F(EditBoxTest, CaretNeverRestsInsideACharacterOverRandomEditing) {
    const char* pieces[] = {"a", "Z", "7", kGa, kNa, kGag};
    const WPARAM keys[] = {VK_LEFT_, VK_RIGHT_, VK_HOME_, VK_END_, VK_BACK_, VK_DELETE_, VK_SHIFT_};
    // A fixed seed makes every run replay the same 4000 steps, so a failure can be reproduced by
    // its step number.
    std::mt19937 random(6108);
    CEditBox box;
    box.SetMaxLength(40);
    for (int step = 0; step < 4000; ++step) {
        // The values 0 to 2 insert a piece, 3 and 4 place the caret, 5 extends a selection, 6
        // releases Shift, and 7 to 9 press a key.
        const int action = static_cast<int>(random() % 10);
        if (action < 3) {
            // The result is ignored. Once the text nears the limit of 40, insertions are refused,
            // and the checks below must still hold.
            box.InsertText(pieces[random() % 6]);
        } else if (action < 5) {
            // The range -2 to 42 includes positions before the start and past the longest possible
            // text.
            box.SetCaret(static_cast<int>(random() % 45) - 2);
        } else if (action == 5) {
            box.ExtendSelection(static_cast<int>(random() % 45) - 2);
        } else if (action == 6) {
            box.OnKeyUp(VK_SHIFT_);
        } else {
            // VK_SHIFT_ is among the keys, so later arrow, Home and End presses build selections
            // while Shift is held.
            box.OnKeyDown(keys[random() % 7]);
        }
        ASSERT_GE(box.m_iCaret, 0);
        ASSERT_LE(box.m_iCaret, box.m_iLength);
        ASSERT_LE(box.m_iLength, 40);
        ASSERT_EQ(box.m_iLength, static_cast<int>(std::strlen(box.m_szText)));
        // IsInsideDbcsPair is expected to return 0 when the pointer is at the start of a
        // character.
        ASSERT_EQ(IsInsideDbcsPair(box.m_szText, box.m_szText + box.m_iCaret), 0) << step;
        if (box.m_bSelection) {
            ASSERT_LE(0, box.m_iSelStart);
            ASSERT_LT(box.m_iSelStart, box.m_iSelEnd);
            ASSERT_LE(box.m_iSelEnd, box.m_iLength);
            ASSERT_EQ(IsInsideDbcsPair(box.m_szText, box.m_szText + box.m_iSelStart), 0);
            ASSERT_EQ(IsInsideDbcsPair(box.m_szText, box.m_szText + box.m_iSelEnd), 0);
        }
        // The text is whole characters at every step.
        for (int i = 0; i < box.m_iLength; ++i) {
            if (IsDBCSLeadByte(static_cast<BYTE>(box.m_szText[i]))) {
                ASSERT_LT(i + 1, box.m_iLength) << step;
                ++i;
            }
        }
    }
}

TEST_F(EditBoxTest, ShiftWithHomeEndAndArrowsSelects) {
    CEditBox box;
    Fill(box, "abcdef", 3);
    // From caret 3, Shift+Home leaves the anchor at 3 and moves the other end to 0, giving 0..3.
    ShiftKey(box, VK_HOME_);
    EXPECT_EQ(box.m_bSelection, 1);
    EXPECT_EQ(box.m_iSelStart, 0);
    EXPECT_EQ(box.m_iSelEnd, 3);
    EXPECT_EQ(box.m_iSelAnchor, 3);
    EXPECT_EQ(Selected(box), "abc");
    ShiftKey(box, VK_RIGHT_);  // the moving end comes back: the selection shrinks
    EXPECT_EQ(box.m_iSelStart, 1);
    EXPECT_EQ(box.m_iSelEnd, 3);
    EXPECT_EQ(Selected(box), "bc");
    // The moving end goes from 1 to 6 and passes the anchor at 3, so the range becomes 3..6 with
    // its start and end swapped over.
    ShiftKey(box, VK_END_);  // and crosses the anchor
    EXPECT_EQ(box.m_iSelStart, 3);
    EXPECT_EQ(box.m_iSelEnd, 6);
    box.OnKeyDown(VK_LEFT_);  // without Shift the selection goes
    EXPECT_EQ(box.m_bSelection, 0);
    EXPECT_EQ(box.m_iSelStart, -1);

    // Shift held across several keys, released by its key-up.
    Fill(box, std::string("x") + kGa + "y", 0);
    box.OnKeyDown(VK_SHIFT_);
    box.OnKeyDown(VK_RIGHT_);
    box.OnKeyDown(VK_RIGHT_);
    EXPECT_EQ(Selected(box), std::string("x") + kGa);
    box.OnKeyUp(VK_SHIFT_);
    box.OnKeyDown(VK_RIGHT_);
    EXPECT_EQ(box.m_bSelection, 0);
}

TEST_F(EditBoxTest, TheThreeRunsAroundTheSelection) {
    CEditBox box;
    Fill(box, std::string("ab") + kGa + "cd", 0);
    // This selects bytes 2 and 3, the double-byte character, so each of the three runs is two
    // bytes long.
    box.StartSelection(2);
    box.ExtendSelection(4);
    // The buffers start as "untouched" so the test can show that an empty run writes nothing, not
    // even a terminator. A caller must use the returned count.
    char before[EDITBOX_BUFFER_SIZE] = "untouched";
    char chosen[EDITBOX_BUFFER_SIZE];
    char after[EDITBOX_BUFFER_SIZE] = "untouched";
    EXPECT_EQ(box.GetTextBeforeSelection(before), 2);
    EXPECT_STREQ(before, "ab");
    EXPECT_EQ(box.GetSelectedText(chosen), 2);
    EXPECT_STREQ(chosen, kGa);
    EXPECT_EQ(box.GetTextAfterSelection(after), 2);
    EXPECT_STREQ(after, "cd");

    box.SelectAll();
    std::strcpy(before, "untouched");
    std::strcpy(after, "untouched");
    EXPECT_EQ(box.GetTextBeforeSelection(before), 0);
    EXPECT_STREQ(before, "untouched");
    EXPECT_EQ(box.GetTextAfterSelection(after), 0);
    EXPECT_STREQ(after, "untouched");
    // SelectAll leaves the caret at the end of the six bytes.
    EXPECT_EQ(box.m_iCaret, 6);
}

TEST_F(EditBoxTest, EditingKeysAndInsertionReplaceTheSelection) {
    struct Case {
        const char* name;
        WPARAM key;  // 0: insert "Q"
        std::string after;
    };
    const Case cases[] = {
        {"backspace removes it", VK_BACK_, "af"},
        {"delete removes it", VK_DELETE_, "af"},
        {"typing replaces it", 0, "aQf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEditBox box;
        Fill(box, "abcdef", 0);
        box.StartSelection(1);
        // This selects bytes 1 to 4 of "abcdef". Removing "bcde" leaves "af", and "Q" then goes
        // into the gap.
        box.ExtendSelection(5);
        if (c.key) {
            box.OnKeyDown(c.key);
        } else {
            box.InsertText("Q");
        }
        EXPECT_EQ(Text(box), c.after);
        EXPECT_EQ(box.m_bSelection, 0);
        EXPECT_EQ(box.m_iSelStart, -1);
    }
    // An insertion that does not fit after the selection went keeps the selection removed.
    CEditBox box;
    // The limit is 6. Removing "bc" leaves four bytes, and adding "WXYZ" would make eight.
    box.SetMaxLength(6);
    Fill(box, "abcdef", 0);
    box.StartSelection(1);
    box.ExtendSelection(3);
    // The insertion is refused after the selection has already been removed, so that removal
    // stands and the caret stays at the gap, 1.
    EXPECT_EQ(box.InsertText("WXYZ"), -1);
    EXPECT_EQ(Text(box), "adef");
    EXPECT_EQ(box.m_iCaret, 1);
}

TEST_F(EditBoxTest, CopyCutAndPasteGoThroughTheClipboard) {
    CEditBox& chat = Box(EDITBOX_CHAT);
    chat.SetMaxLength(76);
    // "say " is bytes 0 to 3, kGa is bytes 4 and 5, kNa is bytes 6 and 7, and "!" is byte 8. The
    // selection from 4 to 8 covers the two double-byte characters.
    Fill(chat, std::string("say ") + kGa + kNa + "!", 0);
    chat.StartSelection(4);
    chat.ExtendSelection(8);
    Ctrl(chat, 'C');
    ASSERT_TRUE(platform_test::MemoryClipboardHasText());
    // The clipboard holds the selection converted out of the code page, so its bytes differ from
    // the box's bytes.
    EXPECT_STREQ(platform_test::MemoryClipboardText(), "\xEA\xB0\x80\xEB\x82\x98");  // U+AC00 U+B098
    EXPECT_EQ(Text(chat), std::string("say ") + kGa + kNa + "!");

    // Cut removes the four selected bytes and leaves the caret where the selection started.
    Ctrl(chat, 'X');
    EXPECT_EQ(Text(chat), "say !");
    EXPECT_EQ(chat.m_iCaret, 4);

    chat.SetCaret(5);
    // Pasting at the end adds four bytes, which moves the caret from 5 to 9.
    Ctrl(chat, 'V');
    EXPECT_EQ(Text(chat), std::string("say !") + kGa + kNa);
    EXPECT_EQ(chat.m_iCaret, 9);
    Ctrl(chat, 'V');  // the clipboard keeps its text
    EXPECT_EQ(Text(chat), std::string("say !") + kGa + kNa + kGa + kNa);

    // Text put there by another program arrives in the code page.
    platform_test::SetMemoryClipboardText("\xEA\xB0\x82x");  // U+AC02 x
    Fill(chat, "", 0);
    Ctrl(chat, 'V');
    // Pasting converts the other way, into the code page, so one foreign character becomes kGag's
    // two bytes.
    EXPECT_EQ(Text(chat), std::string(kGag) + "x");
}

TEST_F(EditBoxTest, ClipboardEdgeCases) {
    CEditBox& chat = Box(EDITBOX_CHAT);
    // Ctrl+C without a selection leaves the clipboard as it was.
    platform_test::SetMemoryClipboardText("kept");
    Fill(chat, "hello", 2);
    // With no selection, neither copy nor cut writes to the clipboard or changes the text.
    Ctrl(chat, 'C');
    Ctrl(chat, 'X');
    EXPECT_STREQ(platform_test::MemoryClipboardText(), "kept");
    EXPECT_EQ(Text(chat), "hello");

    // C, X and V without Ctrl are plain keys here: nothing happens.
    chat.SelectAll();
    // Without Ctrl these letter keys change neither the text nor the selection. Typed characters
    // reach the box only through InsertText.
    chat.OnKeyDown('X');
    chat.OnKeyDown('V');
    EXPECT_EQ(Text(chat), "hello");
    EXPECT_STREQ(platform_test::MemoryClipboardText(), "kept");

    // Pasting 10 bytes into the 9-byte amount box inserts nothing, but a selection it was
    // pasted over is gone.
    CEditBox& amount = Box(EDITBOX_AMOUNT);
    amount.SetMaxLength(9);
    platform_test::SetMemoryClipboardText("1234567890");
    Fill(amount, "", 0);
    // Ten bytes into a nine-byte box are refused whole.
    Ctrl(amount, 'V');
    EXPECT_EQ(Text(amount), "");
    Fill(amount, "55", 0);
    amount.SelectAll();
    // The selected "55" is removed before the ten bytes are refused, so the box ends up empty.
    // Compare the control-byte refusal below, which leaves the selection in place.
    Ctrl(amount, 'V');
    EXPECT_EQ(Text(amount), "");
    platform_test::SetMemoryClipboardText("123456789");
    Ctrl(amount, 'V');
    EXPECT_EQ(Text(amount), "123456789");

    // An empty clipboard pastes nothing and keeps the selection.
    platform_test::SetMemoryClipboardText(nullptr);
    chat.SelectAll();
    Ctrl(chat, 'V');
    EXPECT_EQ(Text(chat), "hello");
    EXPECT_EQ(chat.m_bSelection, 1);
}

TEST_F(EditBoxTest, AClipboardThatWillNotOpenMakesCopyCutAndPasteDoNothing) {
    CEditBox& chat = Box(EDITBOX_CHAT);
    platform_test::SetMemoryClipboardText("outside");
    Fill(chat, "hello", 0);
    chat.StartSelection(1);
    chat.ExtendSelection(3);
    // The test holds the clipboard open itself, so the box's own attempts to open it fail.
    ASSERT_TRUE(OpenClipboard(nullptr));  // held elsewhere
    Ctrl(chat, 'C');
    Ctrl(chat, 'X');
    Ctrl(chat, 'V');
    // The clipboard is closed before the checks, so a failing check does not leave it held for
    // later tests.
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(Text(chat), "hello");
    EXPECT_EQ(Selected(chat), "el");
    EXPECT_STREQ(platform_test::MemoryClipboardText(), "outside");
}

TEST_F(EditBoxTest, PasteRefusesControlBytes) {
    const char* refused[] = {"two\nlines", "tab\there", "line\r", "\x1b[2J", "del\x7f"};
    CEditBox& chat = Box(EDITBOX_CHAT);
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        platform_test::SetMemoryClipboardText(text);
        Fill(chat, "abc", 0);
        chat.StartSelection(0);
        chat.ExtendSelection(1);
        Ctrl(chat, 'V');
        // A text with a control byte anywhere, including DEL, is refused before anything changes.
        EXPECT_EQ(Text(chat), "abc");  // refused whole: the selection is not even removed
        EXPECT_EQ(chat.m_bSelection, 1);
    }
}

TEST_F(EditBoxTest, PastableTextIsWholePrintableCharacters) {
    struct Case {
        std::string text;
        int pastable;
    };
    const Case cases[] = {
        {"plain words 123", 1},
        {std::string(kGa) + kNa + kGag, 1},
        {"", 1},
        {std::string("ab") + "\xB0", 0},        // a lead byte at the end
        {std::string("\xB0") + "1", 0},         // a lead byte before a byte no trail can be
        {std::string("\xB0") + " ", 0},
        {std::string(kGa) + "\x01", 0},
        {"bell\a", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // IsPastableEditText takes a pointer and a byte count and returns 1 or 0. An empty text
        // counts as pastable.
        EXPECT_EQ(IsPastableEditText(c.text.data(), static_cast<int>(c.text.size())), c.pastable);
    }
}

TEST_F(EditBoxTest, PasswordBoxKeepsItsTextOffTheClipboard) {
    CEditBox& password = Box(EDITBOX_PASSWORD);
    password.SetMaxLength(32);
    platform_test::SetMemoryClipboardText("before");
    Fill(password, "secret", 0);
    password.SelectAll();  // still works for the field's double click
    EXPECT_EQ(password.m_bSelection, 1);
    EXPECT_EQ(Selected(password), "secret");
    // In the password box copy and cut both do nothing, so the clipboard keeps "before" and the
    // selection stays.
    Ctrl(password, 'C');
    Ctrl(password, 'X');
    EXPECT_STREQ(platform_test::MemoryClipboardText(), "before");
    EXPECT_EQ(Text(password), "secret");
    EXPECT_EQ(password.m_bSelection, 1);
    // Typing over the selection and pasting into it work as in any box.
    password.OnKeyDown(VK_DELETE_);
    Ctrl(password, 'V');
    EXPECT_EQ(Text(password), "before");

    // The same keys in the id box do copy.
    CEditBox& id = Box(EDITBOX_LOGIN_ID);
    Fill(id, "player", 0);
    id.SelectAll();
    // The login-id box cuts normally: its text goes to the clipboard and the box becomes empty.
    Ctrl(id, 'X');
    EXPECT_STREQ(platform_test::MemoryClipboardText(), "player");
    EXPECT_EQ(Text(id), "");
}

TEST_F(EditBoxTest, PasswordIsShownAsOneAsteriskPerByte) {
    CEditBox& password = Box(EDITBOX_PASSWORD);
    Fill(password, "abc", 0);
    password.StartSelection(1);
    password.ExtendSelection(3);
    char run[EDITBOX_BUFFER_SIZE];
    char mask[EDITBOX_BUFFER_SIZE];
    // MaskEditText writes one asterisk per counted byte and returns the count. With 1..3 selected
    // in "abc", the runs have 1, 2 and 0 bytes.
    EXPECT_EQ(MaskEditText(mask, password.GetTextBeforeSelection(run)), 1);
    EXPECT_STREQ(mask, "*");
    EXPECT_EQ(MaskEditText(mask, password.GetSelectedText(run)), 2);
    EXPECT_STREQ(mask, "**");
    EXPECT_EQ(MaskEditText(mask, password.GetTextAfterSelection(run)), 0);
    EXPECT_STREQ(mask, "");
    // A double-byte character shows as two, and the mask never overruns its buffer.
    Fill(password, kGa, 0);
    char whole[EDITBOX_BUFFER_SIZE];
    EXPECT_EQ(MaskEditText(mask, password.GetText(whole)), 2);
    EXPECT_STREQ(mask, "**");
    // A count larger than the buffer is cut to EDITBOX_BUFFER_SIZE - 1 asterisks with a
    // terminator. A negative count writes an empty string.
    EXPECT_EQ(MaskEditText(mask, 100000), EDITBOX_BUFFER_SIZE - 1);
    EXPECT_EQ(mask[EDITBOX_BUFFER_SIZE - 1], '\0');
    EXPECT_EQ(MaskEditText(mask, -3), 0);
}

TEST_F(EditBoxTest, SetActiveEditBoxMovesTheInput) {
    CEditBox& chat = Box(EDITBOX_CHAT);
    CEditBox& money = Box(EDITBOX_TRADE_MONEY);
    Fill(chat, "hello", 0);
    chat.SelectAll();
    // Shift and Ctrl are held on the chat box so the switch can be seen to release them.
    chat.OnKeyDown(VK_SHIFT_);
    chat.OnKeyDown(VK_CONTROL_);
    Fill(money, "100", 1);
    money.SelectAll();

    // A second argument of 1 empties the box being activated. The box being left loses its
    // selection and modifier flags but keeps its text.
    SetActiveEditBox(EDITBOX_TRADE_MONEY, 1);  // the trade start: emptied
    EXPECT_EQ(g_iActiveEditBox, EDITBOX_TRADE_MONEY);
    EXPECT_EQ(chat.m_bSelection, 0);
    EXPECT_EQ(chat.m_bShift, 0);
    EXPECT_EQ(chat.m_bCtrl, 0);
    EXPECT_EQ(Text(chat), "hello");
    EXPECT_EQ(Text(money), "");

    money.InsertText("25");
    money.SelectAll();
    // A second argument of 0 keeps the activated box's text. The trade box being left drops its
    // selection and keeps "25".
    SetActiveEditBox(EDITBOX_CHAT, 0);  // closing the trade: the chat text is kept
    EXPECT_EQ(g_iActiveEditBox, EDITBOX_CHAT);
    EXPECT_EQ(Text(chat), "hello");
    EXPECT_EQ(money.m_bSelection, 0);
    EXPECT_EQ(Text(money), "25");

    // Each index is outside the six boxes, so the call changes nothing and the chat box stays
    // active with its text.
    const int outside[] = {-1, 6, 1000};
    for (int index : outside) {
        SetActiveEditBox(index, 1);
        EXPECT_EQ(g_iActiveEditBox, EDITBOX_CHAT);
        EXPECT_EQ(Text(chat), "hello");
    }
}

TEST_F(EditBoxTest, ModifierFlagsFollowTheirKeys) {
    CEditBox box;
    box.OnKeyDown(VK_SHIFT_);
    box.OnKeyDown(VK_CONTROL_);
    EXPECT_EQ(box.m_bShift, 1);
    EXPECT_EQ(box.m_bCtrl, 1);
    // The two flags are separate, so releasing one leaves the other set.
    box.OnKeyUp(VK_SHIFT_);  // releasing Shift leaves Ctrl held
    EXPECT_EQ(box.m_bShift, 0);
    EXPECT_EQ(box.m_bCtrl, 1);
    box.OnKeyUp(VK_CONTROL_);
    EXPECT_EQ(box.m_bCtrl, 0);
    box.OnKeyDown(VK_SHIFT_);
    // ResetModifiers clears a flag that is still set without needing a key-up.
    box.ResetModifiers();
    EXPECT_EQ(box.m_bShift, 0);
}

}  // namespace
