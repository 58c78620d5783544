// The input method of the platform layer without a display: SDL's editing and text events, fed
// through the layer's seams, become WM_IME_ messages whose composition, attributes, cursor and
// result the window reads while it handles them; keys taken by the input method, committed text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/Imm.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowInternal.h"

namespace {

// Runs during static initialization, before any test, and points SDL at its dummy video driver so
// no display is needed; the final argument 0 leaves a driver the environment already names in
// place. The comma expression only gives the call a constant to initialize.
const bool kHeadless = (setenv("SDL_VIDEODRIVER", "dummy", 0), true);

// "가" and "각" in the code page.
const char kGa[] = "\xB0\xA1";
const char kGak[] = "\xB0\xA2";
// The UTF-8 forms are what the injection seams are fed, as SDL delivers them; after injecting
// kGaUtf8 and kGakUtf8 the tests expect kGa and kGak back from the input context.
const char kGaUtf8[] = "\xEA\xB0\x80";
const char kGakUtf8[] = "\xEA\xB0\x81";
const char kNaUtf8[] = "\xEB\x82\x98";

// A message as the window procedure saw it, with what the input context told it then.
struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::string comp;
    std::string attr;
    // Byte offset from GCS_CURSORPOS, left at 0 when the window had no input context.
    LONG cursor;
    std::string result;
};
// Global because the window procedure is a plain function with nowhere else to record to; SetUp,
// MakeWindow, TearDown and several tests clear it so each check sees only its own messages.
std::vector<Seen> seen;

// Two calls: the first, with no buffer, returns the item's byte length, and the second copies it.
// A zero or negative length (empty item or error) gives an empty string, and the result is cut to
// what the second call reports copying, so a shorter copy leaves no trailing NULs.
std::string ReadItem(HIMC himc, DWORD index) {
    LONG n = ImmGetCompositionStringA(himc, index, nullptr, 0);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    LONG got = ImmGetCompositionStringA(himc, index, out.data(), static_cast<DWORD>(out.size()));
    out.resize(static_cast<size_t>(got > 0 ? got : 0));
    return out;
}

// The context is read inside the handler because the tests check what each message shows while it
// is handled, not after the queue is drained. Recorded messages return 0 and never reach
// DefWindowProcA; every other message goes to it.
LRESULT ImeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_NOTIFY:
    case WM_CHAR:
    case WM_KEYDOWN:
    case WM_KEYUP: {
        // The cursor starts at 0 and the strings empty, which is what a message recorded without a
        // context keeps.
        Seen s{message, wParam, lParam, {}, {}, 0, {}};
        HIMC himc = ImmGetContext(hwnd);
        if (himc) {
            s.comp = ReadItem(himc, GCS_COMPSTR);
            s.attr = ReadItem(himc, GCS_COMPATTR);
            s.cursor = ImmGetCompositionStringA(himc, GCS_CURSORPOS, nullptr, 0);
            s.result = ReadItem(himc, GCS_RESULTSTR);
            ImmReleaseContext(hwnd, himc);
        }
        seen.push_back(s);
        return 0;
    }
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// ResetImeForTesting runs before the class is registered and again after the window is gone, so no
// composition, key state or candidate list carries from one test to the next.
class ImmTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetImeForTesting();
        WNDCLASSA wc{};
        wc.lpfnWndProc = ImeProc;
        wc.lpszClassName = "ImmTestClass";
        RegisterClassA(&wc);  // a second registration of the same name is refused, which is fine
        // Drains anything still queued before the test's window exists.
        Pump();
        seen.clear();
    }
    void TearDown() override {
        // IsWindow skips a window that is already gone; the pump afterwards delivers what the
        // destroy queued, before the reset.
        if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
        Pump();
        ResetImeForTesting();
        seen.clear();
    }
    // fullScreen gives an 800x600 WS_POPUP at the origin. Otherwise the window is captioned, and
    // its outer size is 800x600 plus two frame widths each way and one caption height. The tests
    // show the two differ: the popup gets committed text only through the composition messages,
    // while the captioned window also gets WM_CHARs.
    void MakeWindow(bool fullScreen) {
        if (fullScreen) {
            hwnd = CreateWindowExA(0, "ImmTestClass", "Imm Test", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                                   nullptr);
        } else {
            int frame = GetSystemMetrics(SM_CXSIZEFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
            hwnd = CreateWindowExA(0, "ImmTestClass", "Imm Test", WS_CAPTION | WS_SYSMENU, 10, 10, 800 + 2 * frame,
                                   600 + 2 * frame + caption, nullptr, nullptr, nullptr, nullptr);
        }
        ASSERT_NE(hwnd, nullptr);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        Pump();
        // Messages from creating and showing the window are dropped so the tests count only what
        // they inject.
        seen.clear();
    }
    // Takes and dispatches every waiting message, as the program's loop does.
    static void Pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // The window procedure never paints, so the update region is validated here; otherwise
            // WM_PAINT could keep coming and the loop would not run dry.
            if (msg.message == WM_PAINT) ValidateRect(msg.hwnd, nullptr);
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // Keeps the order of seen. The order of kinds does not matter, and a message matching none of
    // them is skipped.
    static std::vector<Seen> Of(std::initializer_list<UINT> kinds) {
        std::vector<Seen> out;
        for (const Seen& s : seen) {
            for (UINT k : kinds) {
                if (s.message == k) out.push_back(s);
            }
        }
        return out;
    }
    // Each WM_CHAR adds the low byte of its wParam, so a double-byte character typed as two
    // WM_CHARs reads back as its two code-page bytes in order.
    static std::string Chars() {
        std::string out;
        for (const Seen& s : Of({WM_CHAR})) out += static_cast<char>(s.wParam);
        return out;
    }
    HWND hwnd = nullptr;
};

// The three composition messages are contiguous in the Win32 numbering (start, end, composition),
// so the range picks exactly them and leaves out WM_IME_NOTIFY, WM_CHAR and the key messages.
std::vector<UINT> ImeMessages(const std::vector<Seen>& all) {
    std::vector<UINT> out;
    for (const Seen& s : all) {
        if (s.message >= WM_IME_STARTCOMPOSITION && s.message <= WM_IME_COMPOSITION) out.push_back(s.message);
    }
    return out;
}

// ---- composition and result ----

TEST_F(ImmTest, EditingAndCommitShowEachStepWhileItsMessageIsHandled) {
    MakeWindow(true);
    // All of it arrives before the window takes a message: each message still shows its own step.
    InjectImeEditingForTesting(hwnd, kGaUtf8, 1, 0);
    // A second editing event replaces the text shown rather than adding to it; kGakUtf8 becomes
    // the whole new composition.
    InjectImeEditingForTesting(hwnd, kGakUtf8, 1, 0);
    InjectImeCommitForTesting(hwnd, kGakUtf8);
    Pump();
    // A single pump gives one start, one composition message per editing event, one for the commit
    // and then the end, in that order.
    EXPECT_EQ(ImeMessages(seen), (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION,
                                                    WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION}));
    std::vector<Seen> comps = Of({WM_IME_COMPOSITION});
    ASSERT_EQ(comps.size(), 3u);
    // Editing messages flag the string, the attributes and the cursor in lParam; the commit's
    // message flags only the result.
    EXPECT_EQ(comps[0].lParam, GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS);
    EXPECT_EQ(comps[0].comp, kGa);
    EXPECT_EQ(comps[0].cursor, 2);  // one character is two bytes
    // wParam carries the newest character with its lead byte high: bytes B0 A1 give 0xB0A1.
    EXPECT_EQ(comps[0].wParam, 0xB0A1u);
    EXPECT_EQ(comps[1].comp, kGak);
    EXPECT_EQ(comps[2].lParam, GCS_RESULTSTR);
    EXPECT_EQ(comps[2].result, kGak);
    // By the time the result message is handled, the composition string is already empty and the
    // cursor is back at 0.
    EXPECT_EQ(comps[2].comp, "");
    EXPECT_EQ(comps[2].cursor, 0);
    // In full screen the window takes the result itself: no characters besides.
    EXPECT_EQ(Chars(), "");
}

TEST_F(ImmTest, CommittedTextIsTypedOnceAsCharacterPairsInAWindow) {
    MakeWindow(false);
    InjectImeEditingForTesting(hwnd, kGaUtf8, 1, 0);
    InjectImeCommitForTesting(hwnd, kGaUtf8);
    Pump();
    // Two WM_CHARs, lead byte first, and only once: the composition messages do not type the
    // result a second time.
    EXPECT_EQ(Chars(), kGa);
    // The composition messages still come (the window leaves them to the system).
    EXPECT_EQ(ImeMessages(seen).back(), static_cast<UINT>(WM_IME_ENDCOMPOSITION));
}

TEST_F(ImmTest, CancelledCompositionEndsEmptyAndACommitRightAfterComesWhole) {
    MakeWindow(true);
    InjectImeEditingForTesting(hwnd, kGaUtf8, 1, 0);
    // An empty editing text cancels the composition: one more composition message shows an empty
    // string, then the end comes, with no result.
    InjectImeEditingForTesting(hwnd, "", 0, 0);
    Pump();
    EXPECT_EQ(ImeMessages(seen), (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION,
                                                    WM_IME_ENDCOMPOSITION}));
    EXPECT_EQ(Of({WM_IME_COMPOSITION}).back().comp, "");
    seen.clear();
    // Some input methods clear the composition before they commit: the commit is a composition
    // of its own, and a long commit SDL splits gives each piece once, in order.
    InjectImeCommitForTesting(hwnd, kGaUtf8);
    // Each commit that arrives with no composition open gets its own start, result and end, so the
    // two pieces come as separate compositions in the order they were injected.
    InjectImeCommitForTesting(hwnd, kNaUtf8);
    Pump();
    EXPECT_EQ(ImeMessages(seen), (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION,
                                                    WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION,
                                                    WM_IME_ENDCOMPOSITION}));
    std::vector<Seen> comps = Of({WM_IME_COMPOSITION});
    ASSERT_EQ(comps.size(), 2u);
    EXPECT_EQ(comps[0].result, kGa);
    // The code-page bytes the test expects for kNaUtf8.
    EXPECT_EQ(comps[1].result, "\xB3\xAA");
    // A key of the user's own ends that: the next text is plain typing again.
    seen.clear();
    InjectKeyForTesting(hwnd, "A", true, false);
    InjectTextForTesting(hwnd, "a");
    InjectKeyForTesting(hwnd, "A", false, false);
    Pump();
    EXPECT_TRUE(ImeMessages(seen).empty());
    EXPECT_EQ(Chars(), "a");
}

TEST_F(ImmTest, ACommitEndsTheCompositionWhateverItShowed) {
    MakeWindow(true);
    InjectImeEditingForTesting(hwnd, kGaUtf8, 1, 0);
    // The commit's text differs from what was shown. The result is the commit's text, and the
    // composition ends all the same.
    InjectImeCommitForTesting(hwnd, kNaUtf8);
    // What the input method shows next is a new composition.
    InjectImeEditingForTesting(hwnd, kGaUtf8, 1, 0);
    Pump();
    // No end follows the last start, because the new composition is still open when the pump
    // finishes.
    EXPECT_EQ(ImeMessages(seen), (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION,
                                                    WM_IME_ENDCOMPOSITION, WM_IME_STARTCOMPOSITION,
                                                    WM_IME_COMPOSITION}));
    std::vector<Seen> comps = Of({WM_IME_COMPOSITION});
    ASSERT_EQ(comps.size(), 3u);
    EXPECT_EQ(comps[1].result, "\xB3\xAA");
    EXPECT_EQ(comps[1].comp, "");
    EXPECT_EQ(comps[2].comp, kGa);
}

TEST_F(ImmTest, CursorAndSelectedRunBecomeBytePositionsAndAttributes) {
    MakeWindow(true);
    // start and length are the character offsets given to the editing seam. cursor and attr are
    // what the context reports in bytes, with one attribute byte per code-page byte: 1 marks the
    // selected run and 0 the rest.
    struct Case {
        const char* name;
        const char* utf8;
        int start, length;
        LONG cursor;
        std::string attr;
    };
    // In the double-byte case each of the two characters takes two bytes, so start 1 puts the
    // cursor at byte 2 and length 1 marks bytes 2 and 3. A start past the text is clamped to its
    // end and marks nothing, and a negative start becomes 0.
    const Case cases[] = {
        {"cursor after the first of three", "abc", 1, 0, 1, std::string("\0\0\0", 3)},
        {"the middle one being converted", "abc", 1, 1, 1, std::string("\0\1\0", 3)},
        {"double-byte characters count two bytes", "\xEA\xB0\x80\xEB\x82\x98", 1, 1, 2,
         std::string("\0\0\1\1", 4)},
        {"a cursor past the end stays at the end", "ab", 9, 9, 2, std::string("\0\0", 2)},
        {"a negative cursor is the start", "ab", -4, 0, 0, std::string("\0\0", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        // The composition stays open from case to case, so only the first case sees a start; every
        // case gives exactly one composition message.
        InjectImeEditingForTesting(hwnd, c.utf8, c.start, c.length);
        Pump();
        std::vector<Seen> comps = Of({WM_IME_COMPOSITION});
        ASSERT_EQ(comps.size(), 1u);
        EXPECT_EQ(comps[0].cursor, c.cursor);
        EXPECT_EQ(comps[0].attr, c.attr);
    }
}

TEST_F(ImmTest, StringsAreBoundedAndCopiesNeverPassTheBuffer) {
    MakeWindow(true);
    // A long editing text (SDL's long form) is kept to whole characters within the context's bound.
    std::string longText;
    for (int i = 0; i < 200; ++i) longText += kGaUtf8;
    // 200 two-byte characters make 400 code-page bytes with the cursor at the end. The context
    // keeps at most 255 of them, an even count so no character is split, and the cursor is cut
    // back to the kept length.
    InjectImeEditingForTesting(hwnd, longText.c_str(), 200, 0);
    Pump();
    std::vector<Seen> comps = Of({WM_IME_COMPOSITION});
    ASSERT_EQ(comps.size(), 1u);
    EXPECT_LE(comps[0].comp.size(), 255u);
    EXPECT_EQ(comps[0].comp.size() % 2, 0u);
    EXPECT_EQ(static_cast<size_t>(comps[0].cursor), comps[0].comp.size());
    HIMC himc = ImmGetContext(hwnd);
    ASSERT_NE(himc, nullptr);
    char small[8];
    std::memset(small, 'x', sizeof small);
    // A five-byte buffer gets five bytes and the call returns 5, not the full length; the byte
    // after it keeps its 'x', so the copy stops at the size given.
    EXPECT_EQ(ImmGetCompositionStringA(himc, GCS_COMPSTR, small, 5), 5);
    EXPECT_EQ(small[5], 'x');
    // An index that names no item fails with IMM_ERROR_GENERAL, and so does a null context. A null
    // window has no context.
    EXPECT_EQ(ImmGetCompositionStringA(himc, 0x12345, small, 5), IMM_ERROR_GENERAL);
    ImmReleaseContext(hwnd, himc);
    EXPECT_EQ(ImmGetContext(nullptr), nullptr);
    EXPECT_EQ(ImmGetCompositionStringA(nullptr, GCS_COMPSTR, small, 5), IMM_ERROR_GENERAL);
}

// ---- keys while composing ----

TEST_F(ImmTest, KeysTakenWhileComposingArePairedProcessKeys) {
    MakeWindow(true);
    InjectImeEditingForTesting(hwnd, kGaUtf8, 1, 0);
    // Shift goes down first and stays VK_SHIFT. K is pressed while composing, so the input method
    // takes it.
    InjectKeyForTesting(hwnd, "Left Shift", true, false);
    InjectKeyForTesting(hwnd, "K", true, false);
    InjectTextForTesting(hwnd, "\xEA\xB0\x81");  // arrives while composing: the commit
    Pump();
    HIMC himc = ImmGetContext(hwnd);
    // After the pump, ImmGetVirtualKey still reports 'K', the real key behind the process key.
    EXPECT_EQ(ImmGetVirtualKey(hwnd), static_cast<UINT>('K'));
    ImmReleaseContext(hwnd, himc);
    // Released after the composition ended: still the process key, so nothing stays held.
    InjectKeyForTesting(hwnd, "K", false, false);
    InjectKeyForTesting(hwnd, "Left Shift", false, false);
    // A third K down, now with no composition open, arrives as 'K' itself.
    InjectKeyForTesting(hwnd, "K", true, false);
    Pump();
    std::vector<Seen> keys = Of({WM_KEYDOWN, WM_KEYUP});
    // Five key messages: Shift down, K down and up as process keys, Shift up, and the plain K
    // down.
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>(VK_SHIFT));  // modifiers stay themselves
    EXPECT_EQ(keys[1].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(keys[1].wParam, static_cast<WPARAM>(VK_PROCESSKEY));
    EXPECT_EQ(keys[2].message, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(keys[2].wParam, static_cast<WPARAM>(VK_PROCESSKEY));
    EXPECT_EQ(keys[3].wParam, static_cast<WPARAM>(VK_SHIFT));
    EXPECT_EQ(keys[4].wParam, static_cast<WPARAM>('K'));  // no composition: a key again
    // The process key is not left marked as held in the key state.
    EXPECT_EQ(GetKeyState(VK_PROCESSKEY) & 0x8000, 0);
    // The process key typed nothing of its own; only the result came (in full screen, no chars).
    EXPECT_EQ(Chars(), "");
    // Releases the last K so no key is still down at teardown.
    InjectKeyForTesting(hwnd, "K", false, false);
    Pump();
}

TEST_F(ImmTest, PlainTypingStaysCharacters) {
    MakeWindow(true);
    InjectKeyForTesting(hwnd, "A", true, false);
    InjectTextForTesting(hwnd, "a");
    InjectKeyForTesting(hwnd, "A", false, false);
    // With no composition the key keeps its own code, the text event becomes one WM_CHAR, and no
    // composition message appears.
    Pump();
    EXPECT_TRUE(ImeMessages(seen).empty());
    EXPECT_EQ(Chars(), "a");
    std::vector<Seen> keys = Of({WM_KEYDOWN});
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>('A'));
}

// ---- candidates, status, windows ----

TEST_F(ImmTest, CandidateListsAreReportedWhenThereAreAny) {
    MakeWindow(true);
    HIMC himc = ImmGetContext(hwnd);
    ASSERT_NE(himc, nullptr);
    // SDL reports none.
    EXPECT_EQ(ImmGetCandidateListA(himc, 0, nullptr, 0), 0u);
    const char* entries[] = {"\xB0\xA1", "x", "yz"};
    // Three entries with page size 9 and selection 1, as read back below.
    SetImeCandidatesForTesting(hwnd, entries, 3, 0, 9, 1);
    Pump();
    std::vector<Seen> notes = Of({WM_IME_NOTIFY});
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].wParam, static_cast<WPARAM>(IMN_OPENCANDIDATE));
    // lParam is the bitmask of the candidate lists concerned, bit 0 for list 0, so 1.
    EXPECT_EQ(notes[0].lParam, 1);
    DWORD size = ImmGetCandidateListA(himc, 0, nullptr, 0);
    ASSERT_GT(size, sizeof(CANDIDATELIST));
    // The list is copied into DWORD storage rounded up to whole DWORDs, so the CANDIDATELIST
    // header is aligned; a size of 30 bytes, for example, gives 8 DWORDs.
    std::vector<DWORD> block((size + 3) / 4);
    auto* list = reinterpret_cast<CANDIDATELIST*>(block.data());
    EXPECT_EQ(ImmGetCandidateListA(himc, 0, list, size - 1), 0u);  // too small: nothing copied
    ASSERT_EQ(ImmGetCandidateListA(himc, 0, list, size), size);
    EXPECT_EQ(list->dwCount, 3u);
    EXPECT_EQ(list->dwPageSize, 9u);
    EXPECT_EQ(list->dwSelection, 1u);
    const char* base = reinterpret_cast<const char*>(list);
    // dwOffset entries are byte offsets from the start of the list, each to a NUL-terminated
    // entry.
    EXPECT_STREQ(base + list->dwOffset[0], "\xB0\xA1");
    EXPECT_STREQ(base + list->dwOffset[2], "yz");
    // Only list 0 exists, so any other index reports size 0.
    EXPECT_EQ(ImmGetCandidateListA(himc, 1, nullptr, 0), 0u);
    seen.clear();
    SetImeCandidatesForTesting(hwnd, entries, 2, 0, 9, 0);
    // Setting entries while the list is open reports a change, and setting none closes the list.
    // Both notices come, in order, from one pump.
    SetImeCandidatesForTesting(hwnd, nullptr, 0, 0, 0, 0);
    Pump();
    notes = Of({WM_IME_NOTIFY});
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].wParam, static_cast<WPARAM>(IMN_CHANGECANDIDATE));
    EXPECT_EQ(notes[1].wParam, static_cast<WPARAM>(IMN_CLOSECANDIDATE));
    ImmReleaseContext(hwnd, himc);
}

TEST_F(ImmTest, ContextKeepsStatusAndWindowPlaces) {
    MakeWindow(true);
    HIMC himc = ImmGetContext(hwnd);
    ASSERT_NE(himc, nullptr);
    HKL layout = GetKeyboardLayout(0);
    // The current layout counts as an input method without special UI, and its name has the usual
    // eight characters.
    EXPECT_TRUE(ImmIsIME(layout));
    EXPECT_EQ(ImmGetProperty(layout, IGP_PROPERTY) & IME_PROP_SPECIAL_UI, 0u);
    char name[KL_NAMELENGTH];
    ASSERT_TRUE(GetKeyboardLayoutNameA(name));
    EXPECT_EQ(std::strlen(name), 8u);
    // A fresh context starts open.
    EXPECT_TRUE(ImmGetOpenStatus(himc));
    ImmSetOpenStatus(himc, FALSE);
    EXPECT_FALSE(ImmGetOpenStatus(himc));
    // A closed input method composes nothing.
    InjectImeEditingForTesting(hwnd, kGaUtf8, 1, 0);
    Pump();
    EXPECT_TRUE(ImeMessages(seen).empty());
    ImmSetOpenStatus(himc, TRUE);
    DWORD conversion = 0, sentence = 0;
    ASSERT_TRUE(ImmGetConversionStatus(himc, &conversion, &sentence));
    // Clears phrase prediction in the sentence mode and checks that the change is kept.
    ImmSetConversionStatus(himc, conversion, sentence & ~static_cast<DWORD>(IME_SMODE_PHRASEPREDICT));
    ASSERT_TRUE(ImmGetConversionStatus(himc, &conversion, &sentence));
    EXPECT_EQ(sentence & IME_SMODE_PHRASEPREDICT, 0u);
    // The point lies outside the 800x600 window and is stored as given, not clamped.
    COMPOSITIONFORM form{CFS_POINT | CFS_FORCE_POSITION, {850, 650}, {0, 0, 0, 0}};
    ASSERT_TRUE(ImmSetCompositionWindow(himc, &form));
    COMPOSITIONFORM back{};
    ASSERT_TRUE(ImmGetCompositionWindow(himc, &back));
    EXPECT_EQ(back.ptCurrentPos.x, 850);
    EXPECT_EQ(back.dwStyle, static_cast<DWORD>(CFS_POINT | CFS_FORCE_POSITION));
    CANDIDATEFORM cand{2, CFS_CANDIDATEPOS, {900, 700}, {0, 0, 0, 0}};
    ASSERT_TRUE(ImmSetCandidateWindow(himc, &cand));
    CANDIDATEFORM candBack{};
    ASSERT_TRUE(ImmGetCandidateWindow(himc, 2, &candBack));
    EXPECT_EQ(candBack.dwStyle, static_cast<DWORD>(CFS_CANDIDATEPOS));
    cand.dwIndex = 4;
    // Candidate forms take indexes 0 to 3, so 2 is accepted and 4 refused.
    EXPECT_FALSE(ImmSetCandidateWindow(himc, &cand));
    ImmReleaseContext(hwnd, himc);
}

}  // namespace
