// The input method's handlers, fed the WM_IME_ messages the platform makes from SDL's editing
// and text events: the composition with its attributes, the result taken into the active edit
// box, the bounds on both, candidate lists and the formatting of their page, layout changes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/Settings.h"
#include "engine/graphics/D3DWrapper.h"
#include "platform/win32/Files.h"
#include "platform/win32/Imm.h"
#include "platform/win32/Window.h"
#include "shell/MainWindow.h"
#include "ui/EditBox.h"
#include "ui/Ime.h"

namespace {

const bool kHeadless = (setenv("SDL_VIDEODRIVER", "dummy", 0), true);

const char kGaUtf8[] = "\xEA\xB0\x80";  // "가", B0 A1 in the code page
const char kNaUtf8[] = "\xEB\x82\x98";  // "나", B3 AA

// The window procedure's input-method routing in full screen, without the rest of the shell.
LRESULT ImeTestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_IME_STARTCOMPOSITION:
        OnImeStartComposition(hwnd);
        return 0;
    case WM_IME_ENDCOMPOSITION:
        OnImeEndComposition(hwnd);
        return 0;
    case WM_IME_COMPOSITION:
        OnImeComposition(hwnd, wParam, lParam);
        return 0;
    case WM_IME_NOTIFY:
        if (OnImeNotify(hwnd, wParam, lParam)) return 0;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// A candidate list block as the input method hands it over.
std::vector<DWORD> MakeList(const std::vector<std::string>& entries, DWORD pageStart, DWORD pageSize) {
    size_t header = offsetof(CANDIDATELIST, dwOffset) + entries.size() * sizeof(DWORD);
    size_t size = header;
    for (const std::string& e : entries) size += e.size() + 1;
    std::vector<DWORD> block((size + 3) / 4 + 1, 0);
    BYTE* bytes = reinterpret_cast<BYTE*>(block.data());
    auto* list = reinterpret_cast<CANDIDATELIST*>(bytes);
    list->dwSize = static_cast<DWORD>(size);
    list->dwCount = static_cast<DWORD>(entries.size());
    list->dwPageStart = pageStart;
    list->dwPageSize = pageSize;
    size_t at = header;
    for (size_t i = 0; i < entries.size(); ++i) {
        DWORD offset = static_cast<DWORD>(at);
        std::memcpy(bytes + offsetof(CANDIDATELIST, dwOffset) + i * sizeof(DWORD), &offset, sizeof offset);
        std::memcpy(bytes + at, entries[i].c_str(), entries[i].size() + 1);
        at += entries[i].size() + 1;
    }
    return block;
}

DWORD ListSize(const std::vector<DWORD>& block) { return reinterpret_cast<const CANDIDATELIST*>(block.data())->dwSize; }

class ImeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetImeForTesting();
        WNDCLASSA wc{};
        wc.lpfnWndProc = ImeTestProc;
        wc.lpszClassName = "ImeTestClass";
        RegisterClassA(&wc);  // a second registration of the same name is refused, which is fine
        hwnd = CreateWindowExA(0, "ImeTestClass", "Ime Test", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                               nullptr);
        ASSERT_NE(hwnd, nullptr);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        Pump();
        g_iScreenHeight = 600;
        g_rcClient = RECT{0, 0, 800, 600};
        for (int i = 0; i < EDITBOX_COUNT; ++i) g_apEditBox[i] = new CEditBox();
        g_apEditBox[EDITBOX_CHAT]->SetMaxLength(76);
        g_iActiveEditBox = EDITBOX_CHAT;
        g_bTextInputOn = 1;
        InitIme(hwnd);
        g_iCompLen = 0;
        g_bImeResultTaken = 0;
        std::memset(g_szCompStr, 0, sizeof g_szCompStr);
        std::memset(g_abCompAttr, 0, sizeof g_abCompAttr);
        std::memset(g_szResultStr, 0, sizeof g_szResultStr);
        std::memset(g_szCandPage, 0, sizeof g_szCandPage);
    }
    void TearDown() override {
        FreeCandidateLists();
        for (int i = 0; i < EDITBOX_COUNT; ++i) {
            delete g_apEditBox[i];
            g_apEditBox[i] = nullptr;
        }
        g_bTextInputOn = 0;
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
        Pump();
        ResetImeForTesting();
    }
    // Dispatches waiting messages; with stopAt, stops right after the first message of that kind
    // whose lParam has all the bits of stopBits.
    static void Pump(UINT stopAt = 0, LPARAM stopBits = 0) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_PAINT) ValidateRect(msg.hwnd, nullptr);
            DispatchMessageA(&msg);
            if (stopAt != 0 && msg.message == stopAt && (msg.lParam & stopBits) == stopBits) return;
        }
    }
    std::string ChatText() const {
        char out[EDITBOX_BUFFER_SIZE];
        int n = g_apEditBox[EDITBOX_CHAT]->GetText(out);
        return std::string(out, static_cast<size_t>(n));
    }
    HWND hwnd = nullptr;
};

// ---- composition and result ----

TEST_F(ImeTest, CompositionIsKeptAndItsResultGoesIntoTheActiveBox) {
    std::string gaNa = std::string(kGaUtf8) + kNaUtf8;
    InjectImeEditingForTesting(hwnd, gaNa.c_str(), 1, 1);
    Pump();
    EXPECT_EQ(g_dwImeFlags & IME_FLAG_COMPOSING, IME_FLAG_COMPOSING);
    EXPECT_STREQ(g_szCompStr, "\xB0\xA1\xB3\xAA");
    EXPECT_EQ(g_iCompLen, 4);
    // The first character is plain input, the second the part being converted.
    const BYTE attr[] = {ATTR_INPUT, ATTR_INPUT, ATTR_TARGET_CONVERTED, ATTR_TARGET_CONVERTED};
    EXPECT_EQ(std::memcmp(g_abCompAttr, attr, sizeof attr), 0);
    EXPECT_EQ(g_bImeResultTaken, 0u);
    // The cursor is away from the start: keys belong to the input method.
    EXPECT_EQ(IsImeComposing(hwnd), 1);

    InjectImeCommitForTesting(hwnd, gaNa.c_str());
    Pump(WM_IME_COMPOSITION, GCS_RESULTSTR);
    EXPECT_STREQ(g_szResultStr, "\xB0\xA1\xB3\xAA");
    EXPECT_EQ(g_bImeResultTaken, 1u);
    EXPECT_EQ(g_iCompLen, 0);
    EXPECT_EQ(ChatText(), "\xB0\xA1\xB3\xAA");
    Pump();
    EXPECT_EQ(g_dwImeFlags, 0u);
    EXPECT_STREQ(g_szCompStr, "");
    EXPECT_STREQ(g_szResultStr, "");
    EXPECT_EQ(IsImeComposing(hwnd), 0);
    // Taken once.
    EXPECT_EQ(ChatText(), "\xB0\xA1\xB3\xAA");
}

TEST_F(ImeTest, CompositionWithItsCursorAtTheStartDoesNotHoldTheKeys) {
    InjectImeEditingForTesting(hwnd, "ab", 0, 0);
    Pump();
    EXPECT_EQ(g_dwImeFlags & IME_FLAG_COMPOSING, IME_FLAG_COMPOSING);
    EXPECT_EQ(IsCompositionEmpty(hwnd), 1);
    EXPECT_EQ(IsImeComposing(hwnd), 0);
    EXPECT_EQ(IsCompositionEmpty(nullptr), 1);
}

TEST_F(ImeTest, ResultWhileTextInputIsOffIsKeptAndInsertedNowhere) {
    g_bTextInputOn = 0;
    InjectImeEditingForTesting(hwnd, kGaUtf8, 1, 0);
    InjectImeCommitForTesting(hwnd, kGaUtf8);
    Pump(WM_IME_COMPOSITION, GCS_RESULTSTR);
    EXPECT_STREQ(g_szResultStr, "\xB0\xA1");
    EXPECT_EQ(ChatText(), "");
    Pump();
}

TEST_F(ImeTest, ResultThatDoesNotFitTheBoxIsRefusedWhole) {
    g_apEditBox[EDITBOX_CHAT]->SetMaxLength(3);
    g_apEditBox[EDITBOX_CHAT]->InsertText("a");
    std::string gaNa = std::string(kGaUtf8) + kNaUtf8;
    InjectImeCommitForTesting(hwnd, kGaUtf8);  // no composition before it: plain text
    InjectImeEditingForTesting(hwnd, gaNa.c_str(), 2, 0);
    InjectImeCommitForTesting(hwnd, gaNa.c_str());
    Pump();
    EXPECT_EQ(ChatText(), "a");
}

TEST_F(ImeTest, LongCompositionAndResultAreCutToWholeCharactersWithin63Bytes) {
    struct Case {
        const char* name;
        std::string utf8;
        size_t kept;
    };
    std::string korean40, aPlusKorean, abPlusKorean;
    for (int i = 0; i < 40; ++i) korean40 += kGaUtf8;
    aPlusKorean = "a" + korean40;
    abPlusKorean = "ab" + korean40;
    const Case cases[] = {
        {"double-byte characters only: 31 of them", korean40, 62},
        {"one single byte first: exactly 63", aPlusKorean, 63},
        {"two single bytes first: the character across the cut is left out", abPlusKorean, 62},
        {"single bytes only", std::string(100, 'x'), 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_apEditBox[EDITBOX_CHAT]->Clear();
        g_apEditBox[EDITBOX_CHAT]->SetMaxLength(EDITBOX_BUFFER_SIZE);
        std::memset(g_abCompAttr, 0x7F, sizeof g_abCompAttr);
        InjectImeEditingForTesting(hwnd, c.utf8.c_str(), 1000, 0);
        Pump();
        EXPECT_EQ(std::strlen(g_szCompStr), c.kept);
        EXPECT_EQ(static_cast<size_t>(g_iCompLen), c.kept);
        EXPECT_EQ(IsInsideDbcsPair(g_szCompStr, g_szCompStr + c.kept), 0);
        // No attribute beyond the kept bytes, and the attributes stay terminated.
        for (size_t i = c.kept; i < sizeof g_abCompAttr; ++i) EXPECT_EQ(g_abCompAttr[i], 0) << i;
        InjectImeCommitForTesting(hwnd, c.utf8.c_str());
        Pump(WM_IME_COMPOSITION, GCS_RESULTSTR);
        EXPECT_EQ(std::strlen(g_szResultStr), c.kept);
        EXPECT_EQ(ChatText().size(), c.kept);
        Pump();
    }
}

TEST_F(ImeTest, CancelledCompositionLeavesNothing) {
    InjectImeEditingForTesting(hwnd, kGaUtf8, 1, 0);
    InjectImeEditingForTesting(hwnd, "", 0, 0);
    Pump();
    EXPECT_EQ(g_dwImeFlags, 0u);
    EXPECT_STREQ(g_szCompStr, "");
    EXPECT_EQ(ChatText(), "");
}

// ---- typed characters ----

TEST_F(ImeTest, TypedCharactersJoinTheirTwoBytesAndLeaveControlBytesOut) {
    struct Case {
        const char* name;
        std::vector<BYTE> chars;
        std::string text;
    };
    const Case cases[] = {
        {"single bytes", {'a', 'B', ' '}, "aB "},
        {"a double-byte character from two messages", {0xB0, 0xA1, 'x'}, "\xB0\xA1x"},
        {"a trail byte in the letter range", {0x81, 0x41}, "\x81\x41"},
        {"a lead byte whose trail never comes is dropped", {'a', 0xB0}, "a"},
        {"Backspace, Tab, Return, Esc and other control bytes are keys", {8, 9, 13, 27, 1, 0x7F, 'z'}, "z"},
        {"a lead byte followed by a byte no trail can be is dropped", {0xB0, '\r', 'q'}, "q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_apEditBox[EDITBOX_CHAT]->Clear();
        for (BYTE b : c.chars) PostMessageA(hwnd, WM_CHAR, b, 1);
        // As the window procedure does: each WM_CHAR taken goes to the handler, which may take
        // the next one itself.
        MSG msg;
        while (PeekMessageA(&msg, hwnd, WM_CHAR, WM_CHAR, PM_REMOVE)) OnChar(hwnd, msg.wParam);
        EXPECT_EQ(ChatText(), c.text);
    }
    // A result that would not fit the box is refused whole, as typed text is.
    g_apEditBox[EDITBOX_CHAT]->Clear();
    g_apEditBox[EDITBOX_CHAT]->SetMaxLength(2);
    PostMessageA(hwnd, WM_CHAR, 0xA1, 1);
    OnChar(hwnd, 'a');
    OnChar(hwnd, 0xB0);
    EXPECT_EQ(ChatText(), "a");
}

// ---- candidate page ----

TEST(CandidatePage, TwelveEntriesAreNumberedOneToNineThenZeroOneTwo) {
    std::vector<std::string> entries;
    for (int i = 0; i < 12; ++i) entries.push_back(std::string(1, static_cast<char>('a' + i)));
    std::vector<DWORD> list = MakeList(entries, 0, 12);
    FormatCandidatePage(list.data(), ListSize(list));
    EXPECT_STREQ(g_szCandPage, "1 a  2 b  3 c  4 d  5 e  6 f  7 g  8 h  9 i  0 j1 k  2 l");
}

TEST(CandidatePage, PageRunsFromItsStartForItsSizeAndNotPastTheCount) {
    struct Case {
        const char* name;
        int count;
        DWORD pageStart, pageSize;
        const char* page;
    };
    const Case cases[] = {
        {"a page size of 0 means 5", 8, 0, 0, "1 a  2 b  3 c  4 d  5 e"},
        {"a later page is numbered from 1 again", 8, 5, 5, "1 f  2 g  3 h"},
        {"a page start at the count shows nothing", 8, 8, 5, ""},
        {"a page start far beyond shows nothing", 8, 0xFFFFFFF0u, 0xFFFFFFFFu, ""},
        {"a huge page size stops at the count", 3, 1, 0xFFFFFFFFu, "1 b  2 c"},
        {"an empty list shows nothing", 0, 0, 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> entries;
        for (int i = 0; i < c.count; ++i) entries.push_back(std::string(1, static_cast<char>('a' + i)));
        std::vector<DWORD> list = MakeList(entries, c.pageStart, c.pageSize);
        FormatCandidatePage(list.data(), ListSize(list));
        EXPECT_STREQ(g_szCandPage, c.page);
    }
}

TEST(CandidatePage, EntriesOutsideTheBlockAreLeftOut) {
    std::vector<std::string> entries = {"a", "b", "c"};
    std::vector<DWORD> list = MakeList(entries, 0, 5);
    auto* cand = reinterpret_cast<CANDIDATELIST*>(list.data());
    DWORD size = cand->dwSize;
    // An offset past the block, and one into the offsets themselves.
    cand->dwOffset[1] = size + 100;
    cand->dwOffset[2] = 4;
    FormatCandidatePage(list.data(), size);
    EXPECT_STREQ(g_szCandPage, "1 a");

    // A string without its terminator inside the block.
    list = MakeList({"a", "bcd"}, 0, 5);
    size = ListSize(list) - 1;
    FormatCandidatePage(list.data(), size);
    EXPECT_STREQ(g_szCandPage, "1 a");

    // A count beyond what the block can hold is cut to it.
    list = MakeList({"a", "b"}, 0, 0xFFFF);
    cand = reinterpret_cast<CANDIDATELIST*>(list.data());
    cand->dwCount = 0x40000000u;
    FormatCandidatePage(list.data(), ListSize(list));
    EXPECT_LT(std::strlen(g_szCandPage), sizeof g_szCandPage);

    // Too small for a header, or none at all.
    FormatCandidatePage(list.data(), 8);
    EXPECT_STREQ(g_szCandPage, "");
    FormatCandidatePage(nullptr, 100);
    EXPECT_STREQ(g_szCandPage, "");
}

TEST(CandidatePage, PageTextNeverPassesItsRoomAndKeepsEntriesWhole) {
    std::vector<std::string> entries;
    for (int i = 0; i < 40; ++i) entries.push_back(std::string(60, static_cast<char>('A' + i % 26)));
    std::vector<DWORD> list = MakeList(entries, 0, 40);
    FormatCandidatePage(list.data(), ListSize(list));
    size_t n = std::strlen(g_szCandPage);
    EXPECT_LT(n, sizeof g_szCandPage);
    // 62 bytes for each entry numbered 1 (the first and the eleventh), 64 for the others: 16 fit.
    EXPECT_EQ(n, 2u * 62u + 14u * 64u);
    EXPECT_EQ(g_szCandPage[n - 1], 'P');
    // The candidates are text, never formats.
    list = MakeList({"%s%n%d"}, 0, 5);
    FormatCandidatePage(list.data(), ListSize(list));
    EXPECT_STREQ(g_szCandPage, "1 %s%n%d");
}

// ---- candidate lists through the notifications ----

TEST_F(ImeTest, CandidateListsOpenChangeAndClose) {
    const char* entries[] = {"\xB0\xA1", "\xB3\xAA", "x"};
    SetImeCandidatesForTesting(hwnd, entries, 3, 0, 9, 0);
    Pump();
    EXPECT_EQ(g_dwImeFlags & IME_FLAG_CANDIDATES, IME_FLAG_CANDIDATES);
    ASSERT_NE(g_ahCandList[0], nullptr);
    EXPECT_STREQ(g_szCandPage, "1 \xB0\xA1  2 \xB3\xAA  3 x");
    EXPECT_EQ(IsImeComposing(hwnd), 1);

    SetImeCandidatesForTesting(hwnd, entries, 2, 1, 9, 0);
    Pump();
    EXPECT_STREQ(g_szCandPage, "1 \xB3\xAA");
    ASSERT_NE(g_ahCandList[0], nullptr);
    // The copy is the list's whole block.
    auto* copy = static_cast<CANDIDATELIST*>(GlobalLock(g_ahCandList[0]));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->dwCount, 2u);
    GlobalUnlock(g_ahCandList[0]);

    SetImeCandidatesForTesting(hwnd, nullptr, 0, 0, 0, 0);
    Pump();
    EXPECT_EQ(g_ahCandList[0], nullptr);
    EXPECT_EQ(g_dwImeFlags & IME_FLAG_CANDIDATES, 0u);
    EXPECT_EQ(IsImeComposing(hwnd), 0);
}

TEST_F(ImeTest, NotificationsWithoutAListOrAfterAResult) {
    // An open notice for a list the input method does not have changes nothing.
    EXPECT_EQ(OnImeNotify(hwnd, IMN_OPENCANDIDATE, 1), 1);
    EXPECT_EQ(g_ahCandList[0], nullptr);
    EXPECT_EQ(g_dwImeFlags & IME_FLAG_CANDIDATES, 0u);
    // Other commands go to the default procedure.
    EXPECT_EQ(OnImeNotify(hwnd, IMN_SETCONVERSIONMODE, 0), 0);

    const char* entries[] = {"a", "b"};
    SetImeCandidatesForTesting(hwnd, entries, 2, 0, 5, 0);
    Pump();
    ASSERT_EQ(g_dwImeFlags & IME_FLAG_CANDIDATES, IME_FLAG_CANDIDATES);
    // Reopening a list replaces its copy.
    EXPECT_EQ(OnImeNotify(hwnd, IMN_OPENCANDIDATE, 1), 1);
    ASSERT_NE(g_ahCandList[0], nullptr);
    // A change right after a result closes the candidates.
    g_bImeResultTaken = 1;
    std::strcpy(g_szCompStr, "ab");
    EXPECT_EQ(OnImeNotify(hwnd, IMN_CHANGECANDIDATE, 1), 1);
    EXPECT_EQ(g_dwImeFlags & IME_FLAG_CANDIDATES, 0u);
    EXPECT_STREQ(g_szCompStr, "");
    // Closing the input method frees every list.
    HIMC himc = ImmGetContext(hwnd);
    ImmSetOpenStatus(himc, FALSE);
    ImmReleaseContext(hwnd, himc);
    g_dwImeFlags = IME_FLAG_COMPOSING;
    EXPECT_EQ(OnImeNotify(hwnd, IMN_SETOPENSTATUS, 0), 1);
    EXPECT_EQ(g_ahCandList[0], nullptr);
    EXPECT_EQ(g_dwImeFlags, 0u);
}

// ---- windows and layout ----

TEST_F(ImeTest, CompositionAndCandidateWindowsArePutOffTheScreen) {
    HIMC himc = ImmGetContext(hwnd);
    ASSERT_NE(himc, nullptr);
    COMPOSITIONFORM form{};
    ASSERT_TRUE(ImmGetCompositionWindow(himc, &form));
    EXPECT_EQ(form.dwStyle, 0x22u);
    EXPECT_EQ(form.ptCurrentPos.x, 850);
    EXPECT_EQ(form.ptCurrentPos.y, 650);

    const char* entries[] = {"a"};
    SetImeCandidatesForTesting(hwnd, entries, 1, 0, 5, 0);
    Pump();
    ASSERT_NE(g_ahCandList[0], nullptr);
    g_iDisplayWidth = 1024;
    g_iDisplayHeight = 768;
    OnInputLangChange(hwnd);
    // The input method drew at the caret: its lists are gone.
    EXPECT_EQ(g_ahCandList[0], nullptr);
    EXPECT_EQ(g_dwImeFlags, 0u);
    EXPECT_EQ(g_dwImeProperty, ImmGetProperty(GetKeyboardLayout(0), IGP_PROPERTY));
    for (DWORD i = 0; i < 4; ++i) {
        CANDIDATEFORM cand{};
        ASSERT_TRUE(ImmGetCandidateWindow(himc, i, &cand));
        EXPECT_EQ(cand.dwStyle, static_cast<DWORD>(CFS_CANDIDATEPOS));
        EXPECT_EQ(cand.ptCurrentPos.x, 1074);
        EXPECT_EQ(cand.ptCurrentPos.y, 818);
    }
    DWORD conversion = 0, sentence = 0;
    ASSERT_TRUE(ImmGetConversionStatus(himc, &conversion, &sentence));
    EXPECT_EQ(sentence & IME_SMODE_PHRASEPREDICT, 0u);
    EXPECT_EQ(conversion, static_cast<DWORD>(IME_CMODE_NATIVE));  // the conversion mode is kept
    ImmReleaseContext(hwnd, himc);

    char text[32];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(GetKeyboardLayoutText(text), 0);
    EXPECT_LT(std::strlen(text), sizeof text);
}

TEST(DbcsPair, PositionAfterAnOddRunOfLeadBytesIsATrailByte) {
    struct Case {
        const char* text;
        int position;
        int inside;
    };
    const Case cases[] = {
        {"ab", 1, 0},
        {"\xB0\xA1", 1, 1},
        {"\xB0\xA1", 2, 0},
        {"a\xB0\xA1\xB3\xAA", 4, 1},
        {"\x81\x41z", 1, 1},  // a letter as trail byte
        {"\x81\x41z", 2, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsInsideDbcsPair(c.text, c.text + c.position), c.inside);
    }
}

}  // namespace
