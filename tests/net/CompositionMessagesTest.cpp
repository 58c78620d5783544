// The composition messages: the two opens (the target slot, the rows let go, the windows told)
// and the two reports (the server's text joined with the table description, cut to its buffer,
// the length that was kept), each fed inside a block with the bounds that refuse it; the
// interface's windows they set up; and the request that follows an open.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/Settings.h"
#include "net/CompositionMessages.h"
#include "net/GameMessages.h"
#include "net/ItemMessages.h"
#include "net/Net.h"
#include "net/Requests.h"
#include "tests/net/GameMessageFixture.h"
#include "ui/Listeners.h"
#include "ui/WindowManager.h"
#include "world/DataTables.h"

namespace {

using gamemsgtest::Block;

// Records every listener call in arrival order, so a test can compare the whole sequence of calls
// and can also see that no call was made at all.
class RecordingComposition : public CompositionListener {
public:
    void CompositionOpened(int windowId) override { opened.push_back(windowId); }
    void CompositionReportArrived(int windowId, int lineCount) override { reports.push_back({windowId, lineCount}); }
    std::vector<int> opened;
    std::vector<std::pair<int, int>> reports;
};

// 340 or 341 with its target.
Block& Open(Block& b, DWORD code, WORD target) { return b.Code(code).U16(target).U16(0xEEEE); }

// 342 or 343: result, number, the text (its length as given when not -1).
Block& Report(Block& b, DWORD code, WORD result, WORD number, const std::string& text, int length = -1) {
    // The header is four words: result, number, text length, then a word filled with 0xEEEE. The
    // length defaults to the text's size; an explicit length lets a case claim more bytes than the
    // block really carries.
    b.Code(code).U16(result).U16(number).U16((WORD)(length < 0 ? text.size() : length)).U16(0xEEEE);
    return b.Text(text);
}

class CompositionMessagesTest : public gamemsgtest::GameMessageTest {
protected:
    // Every row starts as slot k+10 and amount k+1, and every report global starts with a known
    // string and -1. Any field a message rewrites then shows up as a changed value.
    void SetUp() override {
        GameMessageTest::SetUp();
        g_wCompTarget = 0xFFFF;
        for (int k = 0; k < COMP_ROWS; ++k) {
            g_aiCompRowSlot[k] = k + 10;
            g_aiCompRowCount[k] = k + 1;
        }
        strcpy(g_szCompItemReport, "item before");
        strcpy(g_szCompSummonReport, "summon before");
        g_iCompItemReportLines = g_iCompSummonReportLines = -1;
        g_iCompItemReportLength = g_iCompSummonReportLength = -1;
        // Points the messages at this fixture's recorder. Each test in this class starts from
        // there unless it installs another listener.
        SetCompositionListener(&windows);
    }
    // The listener is unset before the member it points at goes away. Each description row a test
    // wrote is zeroed, so later tests see the tables empty again.
    void TearDown() override {
        SetCompositionListener(nullptr);
        for (char* desc : touchedDesc) memset(desc, 0, ITEM_DESC_BYTES);
        GameMessageTest::TearDown();
    }
    // A table description, cleared again after the test.
    void Describe(char* desc, const std::string& text) {
        // TearDown clears every remembered row with ITEM_DESC_BYTES, which is only right if both
        // tables use the same row size.
        static_assert(ITEM_DESC_BYTES == SUMMON_DESC_BYTES, "one clearing size serves both tables");
        memset(desc, 0, ITEM_DESC_BYTES);
        // At most one row is copied. A text as long as the row leaves no terminator, which the cut
        // test depends on.
        memcpy(desc, text.data(), text.size() < ITEM_DESC_BYTES ? text.size() : ITEM_DESC_BYTES);
        // A row described twice is recorded twice; clearing it twice is harmless.
        touchedDesc.push_back(desc);
    }
    // Compares both row arrays with the pattern SetUp wrote. OpenRefused rewrites only the slots,
    // because nothing should ever change the amounts.
    bool RowsUntouched() const {
        for (int k = 0; k < COMP_ROWS; ++k)
            if (g_aiCompRowSlot[k] != k + 10 || g_aiCompRowCount[k] != k + 1) return false;
        return true;
    }

    RecordingComposition windows;
    std::vector<char*> touchedDesc;
};

// ---------------------------------------------------------------------------------------------
// Opening a composition.

TEST_F(CompositionMessagesTest, OpenSetsTheTargetAndFreesTheRowsKeepingTheAmounts) {
    const struct {
        DWORD code;
        WORD target;
        int window;
    } cases[] = {
        {340, 0, COMP_ITEM_WINDOW},
        {341, INVENTORY_SLOTS - 1, COMP_SUMMON_WINDOW},
        // A target that is no inventory slot is taken too: the windows show nothing in its place.
        {340, INVENTORY_SLOTS, COMP_ITEM_WINDOW},
        {341, INVENTORY_SLOTS, COMP_SUMMON_WINDOW},
        {340, 0xFFFF, COMP_ITEM_WINDOW},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " target " << c.target);
        // Slots are set to k rather than -1, so every open must visibly reset them. The amounts
        // keep SetUp's k+1, which shows that an open leaves amounts alone.
        for (int k = 0; k < COMP_ROWS; ++k) g_aiCompRowSlot[k] = k;
        windows.opened.clear();
        chat.calls.clear();
        // The walk goes on past the open to the next message of the block.
        Block b;
        // Putting a chat message after the open lets the test see the walk continue. Apply must
        // consume the whole block, and the chat recorder must get exactly one call.
        Open(b, c.code, c.target).Chat(0, "after");
        ASSERT_EQ(b.Apply(), b.size());
        EXPECT_EQ(g_wCompTarget, c.target);
        for (int k = 0; k < COMP_ROWS; ++k) {
            EXPECT_EQ(g_aiCompRowSlot[k], -1) << k;
            EXPECT_EQ(g_aiCompRowCount[k], k + 1) << k;
        }
        // Each code opens exactly one window: 340 opens the item window and 341 opens the summon
        // window, whatever the target.
        EXPECT_EQ(windows.opened, std::vector<int>{c.window});
        ASSERT_EQ(chat.calls.size(), 1u);
    }
}

TEST_F(CompositionMessagesTest, OpenRefused) {
    struct Case {
        const char* what;
        DWORD code;
        int state;
        WORD target;
        size_t cut;
    };
    // State 50 stands for any state before play. Cutting 1 byte spoils only the trailing 0xEEEE
    // word, so the open needs all four bytes even though that word is never stored. Cutting 3
    // bytes reaches into the target itself.
    const Case cases[] = {
        {"item composition in the world entry", 340, STATE_WORLD_ENTRY, 3, 0},
        {"summon composition before play", 341, 50, 3, 0},
        {"the unread half cut", 340, STATE_PLAY, 3, 1},
        {"the target cut", 341, STATE_PLAY, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The target and slots are reset for every case, so each refusal is checked against values
        // it must not overwrite.
        g_iGameState = c.state;
        g_wCompTarget = 7;
        for (int k = 0; k < COMP_ROWS; ++k) g_aiCompRowSlot[k] = k + 10;
        Block b;
        Open(b, c.code, c.target).Cut(c.cut);
        // A refused message stops the walk, so Apply reports fewer bytes than the block holds.
        EXPECT_LT(b.Apply(), b.size());
        EXPECT_EQ(g_wCompTarget, 7);
        EXPECT_TRUE(RowsUntouched());
        EXPECT_TRUE(windows.opened.empty());
    }
}

// A new composition clears the rows chosen for the previous one, so the request carries none.
TEST_F(CompositionMessagesTest, RequestAfterAnOpenCarriesOnlyTheRowsPutInSince) {
    // The id's two bytes are distinct, so the check at offset 8 also confirms the low byte comes
    // first.
    g_wMyServerId = 0x0102;
    Block first;
    Open(first, 340, 4);
    ASSERT_EQ(first.Apply(), first.size());
    // Row 2 is filled between the two opens. The second open must clear its slot; its amount stays
    // 5, but that amount must not be sent.
    g_aiCompRowSlot[2] = 9;
    g_aiCompRowCount[2] = 5;
    Block second;
    Open(second, 340, 6);
    ASSERT_EQ(second.Apply(), second.size());
    g_aiCompRowSlot[1] = 12;
    g_aiCompRowCount[1] = 3;
    // What an earlier, longer request left in the buffer must not reach the server.
    memset(g_pRequestBuf, 0xCC, REQUEST_BUF_BYTES);
    RequestItemComposite();
    // The request is 32 bytes. The words sit at offsets 4, 8, 10 and 12, the slot bytes start at
    // 14 and the little-endian amounts start at 20.
    ASSERT_EQ(g_iSendQueueLen, 32);
    const BYTE* r = g_pSendQueue;
    auto u16 = [r](int at) { return (WORD)(r[at] | (r[at + 1] << 8)); };
    EXPECT_EQ(u16(4), 133);
    EXPECT_EQ(u16(8), 0x0102);
    EXPECT_EQ(u16(10), 6);  // the target
    EXPECT_EQ(u16(12), 1);  // one row used
    // Row 0 has slot -1 after the open, so its slot byte is sent as 0, not 0xFF. Only row 1
    // carries 12.
    const BYTE slots[COMP_ROWS + 1] = {0, 12, 0, 0, 0, 0};  // with byte 19, never written
    EXPECT_EQ(memcmp(r + 14, slots, sizeof slots), 0);
    // Rows 0, 2, 3 and 4 still hold amounts 1, 5, 4 and 5 in the globals. Their slots are -1, so
    // each is sent as 0; only row 1 sends its 3.
    const WORD amounts[] = {0, 3, 0, 0, 0, 0};  // with bytes 30 and 31, never written
    for (int k = 0; k < 6; ++k) EXPECT_EQ(u16(20 + 2 * k), amounts[k]) << k;
}

// ---------------------------------------------------------------------------------------------
// Reports.

TEST_F(CompositionMessagesTest, ReportJoinsTheServerTextAndTheDescription) {
    // Describing the last row and one inner row of each table covers both ends of the number
    // check.
    Describe(g_aszItemDesc[ITEM_ROWS - 1], "A blade.");
    Describe(g_aszItemDesc[0], "Nothing.");
    Describe(g_aszSummonDesc[SUMMON_ROWS - 1], "A wolf.");
    Describe(g_aszSummonDesc[3], "A bat.");
    struct Case {
        const char* what;
        DWORD code;
        WORD result;
        WORD number;
        std::string text;
        std::string shown;
    };
    // Number ITEM_ROWS or SUMMON_ROWS gets only the server's text. For 343, result 0xFFFF also
    // drops the description while 0xFFFE keeps it; 342 ignores its result.
    const Case cases[] = {
        {"item, last row", 342, 0, ITEM_ROWS - 1, "Done. ", "Done. A blade."},
        {"item number 0", 342, 1, 0, "x", "xNothing."},
        // 342 does not look at its result.
        {"item whatever the result", 342, 0xFFFF, 0, "", "Nothing."},
        {"item past the table", 342, 0, ITEM_ROWS, "Done.", "Done."},
        {"summon, last row", 343, 0, SUMMON_ROWS - 1, "Joined: ", "Joined: A wolf."},
        {"summon result 65534", 343, 0xFFFE, 3, "", "A bat."},
        {"summon past the table", 343, 0, SUMMON_ROWS, "Joined.", "Joined."},
        {"summon without description", 343, 0xFFFF, 3, "Failed.", "Failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        windows.reports.clear();
        // Both buffers are reset for each case, so the last check can tell that a report touched
        // only its own buffer.
        strcpy(g_szCompItemReport, "item before");
        strcpy(g_szCompSummonReport, "summon before");
        Block b;
        Report(b, c.code, c.result, c.number, c.text);
        ASSERT_EQ(b.Apply(), b.size());
        const bool summon = c.code == 343;
        const char* text = summon ? g_szCompSummonReport : g_szCompItemReport;
        EXPECT_EQ(std::string(text), c.shown);
        // The length is what the buffer holds, also when the summon description was left out.
        EXPECT_EQ(summon ? g_iCompSummonReportLength : g_iCompItemReportLength, (int)c.shown.size());
        // The line count stays 0 here. The listener is still told of the report, with the report
        // window of its kind and that count.
        EXPECT_EQ(summon ? g_iCompSummonReportLines : g_iCompItemReportLines, 0);  // no text renderer here
        const std::pair<int, int> told{summon ? COMP_SUMMON_REPORT_WINDOW : COMP_ITEM_REPORT_WINDOW, 0};
        const std::vector<std::pair<int, int>> expected{told};
        EXPECT_EQ(windows.reports, expected);
        // A report replaces only the report of its kind.
        EXPECT_EQ(std::string(summon ? g_szCompItemReport : g_szCompSummonReport),
                  summon ? "item before" : "summon before");
    }
}

TEST_F(CompositionMessagesTest, ReportIsCutToItsBufferAndTheKeptLengthStored) {
    // A description filling its whole row without a terminator.
    std::string fullRow(ITEM_DESC_BYTES, 'd');
    // Both tables' row 7 hold ITEM_DESC_BYTES 'd' characters with no terminator, so the joined
    // text can only end where the buffer limit cuts it.
    Describe(g_aszItemDesc[7], fullRow);
    Describe(g_aszSummonDesc[7], fullRow);
    for (DWORD code : {342u, 343u}) {
        SCOPED_TRACE(code);
        const bool summon = code == 343;
        const char* text = summon ? g_szCompSummonReport : g_szCompItemReport;
        // A reference, so each check reads the value left by the latest Apply.
        const int& length = summon ? g_iCompSummonReportLength : g_iCompItemReportLength;

        Block some;
        // 100 's' characters plus a full description row overflow the buffer. The kept text is
        // COMP_REPORT_BYTES-1 characters plus a terminator: 's' at index 99, description from
        // index 100. The stored length is the kept length, not the sum.
        Report(some, code, 0, 7, std::string(100, 's'));
        ASSERT_EQ(some.Apply(), some.size());
        EXPECT_EQ(strlen(text), (size_t)COMP_REPORT_BYTES - 1);
        EXPECT_EQ(text[99], 's');
        EXPECT_EQ(text[100], 'd');
        EXPECT_EQ(length, COMP_REPORT_BYTES - 1);

        // The longest text fills the buffer alone.
        Block full;
        // A text of exactly COMP_REPORT_BYTES characters is still accepted; one more is refused,
        // as ReportRefused shows. It is cut to COMP_REPORT_BYTES-1 characters, leaving no room for
        // the description.
        Report(full, code, 0, 7, std::string(COMP_REPORT_BYTES, 's'));
        ASSERT_EQ(full.Apply(), full.size());
        EXPECT_EQ(std::string(text), std::string(COMP_REPORT_BYTES - 1, 's'));
        EXPECT_EQ(length, COMP_REPORT_BYTES - 1);

        // A zero inside the server's text ends it there; the description follows what was kept.
        Block zero;
        // The server's text stops at the zero, so "cd" never appears and the length is 2. Number
        // ITEM_ROWS leaves no description text after "ab" in either kind.
        Report(zero, code, 0, ITEM_ROWS, std::string("ab\0cd", 5));
        ASSERT_EQ(zero.Apply(), zero.size());
        EXPECT_EQ(std::string(text), "ab");
        EXPECT_EQ(length, 2);
    }
}

TEST_F(CompositionMessagesTest, ReportRefused) {
    struct Case {
        const char* what;
        DWORD code;
        int state;
        std::string text;
        int length;
        size_t cut;
    };
    // COMP_REPORT_BYTES+1 characters is the first refused size. A length of 200 with only 3 bytes
    // sent runs past the block. Cutting 4 bytes off an empty text leaves only the result and
    // number words.
    const Case cases[] = {
        {"item report in the world entry", 342, STATE_WORLD_ENTRY, "x", -1, 0},
        {"summon report before play", 343, 50, "x", -1, 0},
        {"text longer than the buffer", 342, STATE_PLAY, std::string(COMP_REPORT_BYTES + 1, 'x'), -1, 0},
        {"summon text longer than the buffer", 343, STATE_PLAY, std::string(COMP_REPORT_BYTES + 1, 'x'), -1, 0},
        {"text cut short", 343, STATE_PLAY, "abc", -1, 1},
        {"length beyond the block", 342, STATE_PLAY, "abc", 200, 0},
        {"header cut short", 342, STATE_PLAY, "", -1, 1},
        {"header cut to its first half", 343, STATE_PLAY, "", -1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_iGameState = c.state;
        Block b;
        Report(b, c.code, 0, 1, c.text, c.length).Cut(c.cut);
        EXPECT_LT(b.Apply(), b.size());
        // Nothing a refused report reads may reach either buffer, either length or the listener.
        EXPECT_EQ(std::string(g_szCompItemReport), "item before");
        EXPECT_EQ(std::string(g_szCompSummonReport), "summon before");
        EXPECT_EQ(g_iCompItemReportLength, -1);
        EXPECT_EQ(g_iCompSummonReportLength, -1);
        EXPECT_TRUE(windows.reports.empty());
    }
}

// ---------------------------------------------------------------------------------------------
// The interface's own listener, on the window state it keeps.

class CompositionWindowsTest : public CompositionMessagesTest {
protected:
    // The real interface listeners replace the recorder. The fetched composition listener is what
    // the window tests drive directly.
    void SetUp() override {
        CompositionMessagesTest::SetUp();
        InstallInterfaceListeners();
        listener = GetCompositionListener();
    }
    // Each window these tests can open is closed again. The item listener is cleared here; the
    // base TearDown clears the composition listener.
    void TearDown() override {
        for (int id : {CnltItem, CnltItemComposite, CnltSummonComposite, CnltCompItemReport, CnltCompSummonReport})
            CloseWindow(id);
        SetItemListener(nullptr);
        CompositionMessagesTest::TearDown();
    }
    CompositionListener* listener = nullptr;
};

TEST_F(CompositionWindowsTest, OpenShowsTheRowsFromTheTopBesideTheItemWindow) {
    ASSERT_NE(listener, nullptr);
    // This proves the listener reacting below is the interface's own, not the fixture's recorder.
    ASSERT_NE(listener, &windows);
    const struct {
        int window;
        int thumbRange;
        float rowsPerPixel;
    } cases[] = {{CnltItemComposite, 60, 6.0f / 60.0f}, {CnltSummonComposite, 0, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        // The item window is closed first, so its open flag afterwards shows that an open brings
        // it up beside the composition window.
        CloseWindow(CnltItem);
        WindowState& w = g_aWindowState[c.window];
        w.m_iThumbRange = c.thumbRange;
        // Scroll state is dirtied before the open, so the reset to the top is observable.
        w.m_bThumbDrag = 1;
        w.m_iFirstRow = 3;
        w.m_iThumbPos = 40;
        Block b;
        Open(b, c.window == CnltItemComposite ? 340 : 341, 2);
        ASSERT_EQ(b.Apply(), b.size());
        EXPECT_EQ(w.m_bThumbDrag, 0);
        EXPECT_EQ(w.m_iFirstRow, 0);
        EXPECT_EQ(w.m_iThumbPos, 0);
        EXPECT_FLOAT_EQ(w.m_fRowsPerPixel, c.rowsPerPixel);
        EXPECT_EQ(w.m_bOpen, 1);
        EXPECT_EQ(g_aWindowState[CnltItem].m_bOpen, 1);
    }
}

TEST_F(CompositionWindowsTest, AReportScrollsOnlyPastSixLines) {
    ASSERT_NE(listener, nullptr);
    const struct {
        int lines;
        int maxFirstRow;
        float rowsPerPixel;
    } cases[] = {{0, 0, 0.0f}, {6, 0, 0.0f}, {7, 1, 1.0f / 80.0f}, {30, 24, 24.0f / 80.0f}};
    for (int window : {CnltCompItemReport, CnltCompSummonReport}) {
        WindowState& w = g_aWindowState[window];
        w.m_iThumbRange = 80;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(window) + " " + std::to_string(c.lines));
            w.m_bThumbDrag = 1;
            w.m_iFirstRow = 3;
            w.m_iThumbPos = 40;
            // The listener is called directly because the message path here always reports 0
            // lines.
            listener->CompositionReportArrived(window, c.lines);
            EXPECT_EQ(w.m_bThumbDrag, 0);
            EXPECT_EQ(w.m_iFirstRow, 0);
            EXPECT_EQ(w.m_iThumbPos, 0);
            EXPECT_EQ(w.m_iMaxFirstRow, c.maxFirstRow);
            EXPECT_FLOAT_EQ(w.m_fRowsPerPixel, c.rowsPerPixel);
            EXPECT_EQ(w.m_bOpen, 1);
        }
    }
    // The message reaches the window it names.
    CloseWindow(CnltCompSummonReport);
    // Code 343 with result 0xFFFF still notifies the listener, which reopens the summon report
    // window that was just closed.
    Block b;
    Report(b, 343, 0xFFFF, 0, "Failed.");
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(g_aWindowState[CnltCompSummonReport].m_bOpen, 1);
}

}  // namespace
