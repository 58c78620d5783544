// The window manager: opening, closing and raising windows against a model of the z-order, the
// list's self-repair, Esc's close-all with its kept windows, the paint walk, the slot-grid hover
// and the layout saved in and read back from the registry store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/Registry.h"
#include "common/Settings.h"
#include "net/EventMessages.h"
#include "net/ItemMessages.h"
#include "net/SocialMessages.h"
#include "platform/win32/Registry.h"
#include "platform/win32/RegistryInternal.h"
#include "platform/win32/Window.h"
#include "shell/MainWindow.h"
#include "tests/support/TestEnv.h"
#include "ui/EditBox.h"
#include "ui/EventWindows.h"
#include "ui/Input.h"
#include "ui/ItemWindows.h"
#include "ui/PreGame.h"
#include "ui/SocialWindows.h"
#include "ui/SystemWindows.h"
#include "ui/WindowManager.h"
#include "world/DataTables.h"

namespace {

// Drives the window manager's shared globals (the order list, the per-window state array and the
// open count) through its public calls, and checks the results against expected id lists and
// against ListIsSound, the invariant every operation must leave behind. The plain fixture resets
// that state and gives each edit-box pointer a live box. PaintWalkTest swaps recording painters
// into the painter table and restores the table afterwards. WindowLayoutTest runs in its own work
// directory and drops the registry cache on both ends, so each test reads back only what it wrote
// itself. kKeptByEsc lists the ids that CloseAllWindows keeps when its argument is not 1; the
// random model uses it.
const int kKeptByEsc[] = {1, 2, 3, 4, 15, 16, 19, 20, 33, 34, 35, 37, 38, 39, 40, 41};

// Sets the screen globals and derives the scale from the 1024 by 768 base, so 800 by 600 gives
// 0.78125 on both axes.
void SetScreen(int width, int height) {
    g_iScreenWidth = width;
    g_iScreenHeight = height;
    g_fScaleX = static_cast<float>(width / 1024.0);
    g_fScaleY = static_cast<float>(height / 768.0);
}

// The ids of the list from bottom to top, as far as the count reaches.
std::vector<int> ListedIds() {
    std::vector<int> ids;
    // Bounded by WINDOW_COUNT as well as the count, so a corrupt count can never read past the
    // array.
    for (int i = 0; i < g_iOpenWindowCount && i < WINDOW_COUNT; ++i) ids.push_back(g_aWindowOrder[i].m_iWindowId);
    return ids;
}

// What every operation must leave: used entries 0 .. count - 1 with orders 0 .. count - 1 in
// sequence, free entries behind them, each id at most once and open exactly when listed.
testing::AssertionResult ListIsSound() {
    int n = g_iOpenWindowCount;
    if (n < 0 || n > WINDOW_COUNT) return testing::AssertionFailure() << "count " << n;
    bool seen[WINDOW_COUNT] = {};
    for (int i = 0; i < WINDOW_COUNT; ++i) {
        const WindowOrderEntry& e = g_aWindowOrder[i];
        if (i < n) {
            // Id 0 marks a free entry, so a used entry must hold an id from 1 to WINDOW_COUNT - 1.
            if (e.m_iWindowId < 1 || e.m_iWindowId >= WINDOW_COUNT)
                return testing::AssertionFailure() << "entry " << i << " holds id " << e.m_iWindowId;
            if (e.m_iOrder != i) return testing::AssertionFailure() << "entry " << i << " has order " << e.m_iOrder;
            if (seen[e.m_iWindowId]) return testing::AssertionFailure() << "id " << e.m_iWindowId << " twice";
            seen[e.m_iWindowId] = true;
        } else if (e.m_iWindowId != 0 || e.m_iOrder != -1) {
            return testing::AssertionFailure() << "free entry " << i << " is {" << e.m_iWindowId << ", " << e.m_iOrder << "}";
        }
    }
    // A second pass ties the open flag to the listing in both directions: open but unlisted fails,
    // and so does listed but closed.
    for (int id = 1; id < WINDOW_COUNT; ++id) {
        if ((g_aWindowState[id].m_bOpen == 1) != seen[id])
            return testing::AssertionFailure() << "window " << id << " open flag " << int(g_aWindowState[id].m_bOpen)
                                               << " listed " << seen[id];
    }
    return testing::AssertionSuccess();
}

class WindowManagerTest : public ::testing::Test {
protected:
    // Clears the mouse-hold and repeat counters and the party, friend, quest and description
    // globals that the window preparations and clean-ups read, so no test inherits another's
    // values.
    void SetUp() override {
        SetScreen(1024, 768);
        ResetWindowStates();
        g_iLButtonHeldFrames = 0;
        g_iMoveRepeatFrames = g_iRepeatPhase = g_iRepeatCount = 0;
        g_bInParty = 0;
        g_iPartyCount = 0;
        g_wPartyListedCount = 0;
        g_nFriends = 0;
        g_iQuestCount = 0;
        g_iItemDescSource = 0;
        // Each pointer gets a box owned by the fixture, so any code reached from the window calls
        // finds a live box.
        for (int i = 0; i < EDITBOX_COUNT; ++i) g_apEditBox[i] = &m_boxes[i];
        g_iActiveEditBox = EDITBOX_CHAT;
    }
    void TearDown() override {
        // The pointers are nulled before m_boxes is destroyed with the fixture, so none are left
        // pointing at freed boxes.
        for (int i = 0; i < EDITBOX_COUNT; ++i) g_apEditBox[i] = nullptr;
        ResetWindowStates();
    }
    CEditBox m_boxes[EDITBOX_COUNT];
};

TEST_F(WindowManagerTest, OpenAddsOnTopAndOpeningAgainRaisesWithoutASecondEntry) {
    OpenWindow(CnltState);
    OpenWindow(CnltItem);
    OpenWindow(CnltSkill);
    // Ids 5, 8 and 10 are State, Item and Skill, listed bottom to top in the order they were
    // opened.
    EXPECT_EQ((std::vector<int>{5, 8, 10}), ListedIds());
    OpenWindow(CnltState);
    // Reopening State moves it from the bottom to the top and keeps the count at 3.
    EXPECT_EQ((std::vector<int>{8, 10, 5}), ListedIds());
    EXPECT_EQ(3, g_iOpenWindowCount);
    EXPECT_TRUE(ListIsSound());

    BringWindowToFront(CnltItem);
    EXPECT_EQ((std::vector<int>{10, 5, 8}), ListedIds());
    BringWindowToFront(CnltGuild);  // not open: nothing
    EXPECT_EQ((std::vector<int>{10, 5, 8}), ListedIds());
    EXPECT_TRUE(ListIsSound());
}

TEST_F(WindowManagerTest, OpeningAgainStillRunsThePreparation) {
    // With a party of 4, opening the party window sets the listed count to 4.
    g_bInParty = 1;
    g_iPartyCount = 4;
    OpenWindow(CnltParty);
    EXPECT_EQ(4, g_wPartyListedCount);
    g_iPartySel = 7;  // beyond the members
    g_aWindowState[CnltParty].m_iFirstRow = 3;
    // The second open only raises the window, yet the preparation still runs: the selection at 7
    // lies past the 4 members and is dropped.
    OpenWindow(CnltParty);
    EXPECT_EQ(-1, g_iPartySel) << "an unchanged count still drops a selection past it";
    EXPECT_EQ(3, g_aWindowState[CnltParty].m_iFirstRow) << "an unchanged count keeps the list";

    g_nFriends = 25;
    g_iFriendSel = 2;
    OpenWindow(CnltFriend);
    // With 25 friends the last first row is 15, and the 113-pixel thumb track maps to 15 / 113
    // rows per pixel.
    EXPECT_EQ(15, g_aWindowState[CnltFriend].m_iMaxFirstRow);
    EXPECT_FLOAT_EQ(15.0f / 113.0f, g_aWindowState[CnltFriend].m_fRowsPerPixel);
    g_nFriends = 0;
    // With no friends left, the selection at 2 cannot stand and goes to -1.
    OpenWindow(CnltFriend);
    EXPECT_EQ(-1, g_iFriendSel);

    g_iHelpPage = 6;
    OpenWindow(CnltOnlineHelp);
    EXPECT_EQ(0, g_iHelpPage);
    g_iHelpPage = 4;
    OpenWindow(CnltOnlineHelp);
    EXPECT_EQ(0, g_iHelpPage) << "raising the help window goes back to page 0 too";

    g_iQuestCount = 3;
    g_iQuestSel = 1;
    // Three quests: the selection is cleared, the page is set to 1, and the list cannot scroll
    // (its last first row is 0).
    OpenWindow(CnltQuest);
    EXPECT_EQ(-1, g_iQuestSel);
    EXPECT_EQ(1, g_iQuestPage);
    EXPECT_EQ(0, g_aWindowState[CnltQuest].m_iMaxFirstRow);
    EXPECT_TRUE(ListIsSound());
}

TEST_F(WindowManagerTest, CloseRemovesTheEntryAndEndsTheMouseStateOnIt) {
    OpenWindow(CnltState);
    OpenWindow(CnltItem);
    OpenWindow(CnltSkill);
    g_iMouseOverWindow = CnltItem;
    g_iClickedWindow = CnltItem;
    g_iLButtonHeldFrames = 9;
    g_iRepeatPhase = 2;
    // Closing the hovered and clicked window also ends the hold count and the repeat phase, since
    // they belonged to that window.
    CloseWindow(CnltItem);
    EXPECT_EQ((std::vector<int>{5, 10}), ListedIds());
    EXPECT_EQ(0, g_aWindowState[CnltItem].m_bOpen);
    EXPECT_EQ(0, g_iMouseOverWindow);
    EXPECT_EQ(0, g_iClickedWindow);
    EXPECT_EQ(0, g_iLButtonHeldFrames);
    EXPECT_EQ(0, g_iRepeatPhase);
    EXPECT_TRUE(ListIsSound());

    // A window that is not listed: nothing but its flag and clean-up; hover and hold are kept.
    g_iMouseOverWindow = CnltState;
    g_iLButtonHeldFrames = 4;
    CloseWindow(CnltGuild);
    EXPECT_EQ(CnltState, g_iMouseOverWindow);
    EXPECT_EQ(4, g_iLButtonHeldFrames);
    EXPECT_EQ((std::vector<int>{5, 10}), ListedIds());
}

TEST_F(WindowManagerTest, CloseRunsEachWindowsCleanUp) {
    // The amount dialog's edit box is active; closing the dialog hands the focus back to the chat
    // box.
    g_iActiveEditBox = EDITBOX_AMOUNT;
    OpenWindow(CnltAskDragAmount);
    CloseWindow(CnltAskDragAmount);
    EXPECT_EQ(EDITBOX_CHAT, g_iActiveEditBox);

    g_iActiveEditBox = EDITBOX_TRADE_MONEY;
    OpenWindow(CnltTradeLeft);
    CloseWindow(CnltTradeLeft);
    EXPECT_EQ(EDITBOX_CHAT, g_iActiveEditBox);

    OpenWindow(CnltItemDesc);
    // The description's source and id are set after opening; closing must clear both.
    g_iItemDescSource = CnltItem;
    g_iItemDescId = 55;
    CloseWindow(CnltItemDesc);
    EXPECT_EQ(0, g_iItemDescSource);
    EXPECT_EQ(0, g_iItemDescId);

    OpenWindow(CnltGuildNote);
    // The note, its length and its line count are all cleared on close.
    std::snprintf(g_szGuildNote, sizeof g_szGuildNote, "%s", "meet at the gate");
    g_iGuildNoteLength = 16;
    g_iGuildNoteLines = 1;
    CloseWindow(CnltGuildNote);
    EXPECT_EQ('\0', g_szGuildNote[0]);
    EXPECT_EQ(0, g_iGuildNoteLength + g_iGuildNoteLines);
}

TEST_F(WindowManagerTest, AStaleEntryOfAClosedWindowIsRemovedOrRaisedNotDoubled) {
    OpenWindow(CnltState);
    OpenWindow(CnltItem);
    // Flag cleared while the entry stays listed.
    g_aWindowState[CnltState].m_bOpen = 0;
    // The entry is still listed while the flag says closed; the open finds it and raises it,
    // leaving one entry.
    OpenWindow(CnltState);
    EXPECT_EQ((std::vector<int>{8, 5}), ListedIds()) << "reopening raises it instead of closing everything";
    EXPECT_TRUE(ListIsSound());

    g_aWindowState[CnltItem].m_bOpen = 0;
    // Closing with the flag already cleared still removes the stale entry.
    CloseWindow(CnltItem);
    EXPECT_EQ((std::vector<int>{5}), ListedIds());
    EXPECT_TRUE(ListIsSound());

    // Open flag set without an entry: closing it keeps the list and its count whole.
    g_aWindowState[CnltGuild].m_bOpen = 1;
    CloseWindow(CnltGuild);
    EXPECT_EQ((std::vector<int>{5}), ListedIds());
    EXPECT_TRUE(ListIsSound());
}

TEST_F(WindowManagerTest, AllWindowsFitAndAStrayRepeatClosesThemAll) {
    // Ids run from 1 to WINDOW_COUNT - 1, so with all 47 open there is one free entry left, index
    // 47.
    for (int id = 1; id < WINDOW_COUNT; ++id) OpenWindow(id);
    EXPECT_EQ(47, g_iOpenWindowCount);
    // A stray entry fills the last free one.
    g_aWindowOrder[47] = {CnltState, 47};
    g_aWindowState[CnltState].m_bOpen = 1;
    // The sort finds State listed twice and gives up on the whole list, closing every window
    // rather than picking one entry.
    SortWindowOrder();
    EXPECT_EQ(0, g_iOpenWindowCount) << "a repeated id closes every window";
    EXPECT_TRUE(ListIsSound());
}

// Opens, closes, raises and Esc against a plain model of the stack, over seeded random runs.
TEST_F(WindowManagerTest, RandomSequencesKeepTheListSoundAndMatchTheModel) {
    // Fixed seeds make every failing run repeatable; the state is reset before each seed.
    for (unsigned seed : {1u, 7u, 42u, 2024u, 99991u}) {
        ResetWindowStates();
        std::mt19937 random(seed);
        std::vector<int> model;
        for (int step = 0; step < 3000; ++step) {
            // Ops 0 to 3 open, 4 to 6 close, 7 and 8 raise, and 9 splits into a close-all one time
            // in eight, otherwise a sort.
            int op = static_cast<int>(random() % 10);
            // Ids 1 to 47 cover every window, so runs include opening an id that is already open
            // and closing one that is not listed.
            int id = 1 + static_cast<int>(random() % 47);
            auto at = std::find(model.begin(), model.end(), id);
            if (op < 4) {
                OpenWindow(id);
                if (at != model.end()) model.erase(at);
                model.push_back(id);
            } else if (op < 7) {
                CloseWindow(id);
                if (at != model.end()) model.erase(at);
            } else if (op < 9) {
                // Raising an unlisted window does nothing, so the model changes only when the id
                // is present.
                BringWindowToFront(id);
                if (at != model.end()) {
                    model.erase(at);
                    model.push_back(id);
                }
            } else if (random() % 8 == 0) {
                // With all at 1 the model empties; with 0 it keeps only the listed ids found in
                // kKeptByEsc, in their stacking order.
                int all = static_cast<int>(random() % 2);
                CloseAllWindows(all);
                std::vector<int> kept;
                for (int w : model) {
                    if (all != 1 && std::find(std::begin(kKeptByEsc), std::end(kKeptByEsc), w) != std::end(kKeptByEsc))
                        kept.push_back(w);
                }
                model = kept;
            } else {
                // A sort on a sound list must change nothing, so the model is left as it is.
                SortWindowOrder();
            }
            // ASSERT stops the run at the first divergence; the message carries the seed, step, op
            // and id needed to replay it.
            ASSERT_TRUE(ListIsSound()) << "seed " << seed << " step " << step << " op " << op << " id " << id;
            ASSERT_EQ(model, ListedIds()) << "seed " << seed << " step " << step << " op " << op << " id " << id;
        }
    }
}

TEST_F(WindowManagerTest, SortRepairsAndCompactsACorruptList) {
    struct Case {
        const char* what;
        std::vector<WindowOrderEntry> entries;  // placed from entry 0, with gaps as {0, -1}
        int count;
        std::vector<int> expect;
    };
    const Case cases[] = {
        {"gaps are closed, order kept", {{0, -1}, {8, 1}, {0, -1}, {5, 0}}, 2, {5, 8}},
        {"repeated order renumbered in list order", {{8, 0}, {5, 0}, {10, 1}}, 3, {8, 5, 10}},
        {"count off renumbers", {{8, 2}, {5, 0}}, 5, {8, 5}},
        {"order past the top renumbers", {{8, 0}, {5, 9}}, 2, {8, 5}},
        {"unknown id dropped", {{8, 0}, {99, 1}, {5, 2}}, 3, {8, 5}},
        {"repeated id closes all", {{8, 0}, {5, 1}, {8, 2}}, 3, {}},
    };
    for (const Case& c : cases) {
        ResetWindowStates();
        // Entries are placed from index 0 and flagged open only when their id is in range, so the
        // unknown id 99 has no state to flag.
        for (size_t i = 0; i < c.entries.size(); ++i) {
            g_aWindowOrder[i] = c.entries[i];
            int id = c.entries[i].m_iWindowId;
            if (id > 0 && id < WINDOW_COUNT) g_aWindowState[id].m_bOpen = 1;
        }
        // The count is set directly and may disagree with the entries, as in the case with count 5
        // and two entries.
        g_iOpenWindowCount = c.count;
        // Examples: {5, 0} sorts ahead of {8, 1} once the gaps are closed; two entries with order
        // 0 keep their list order (8 before 5) and are renumbered 0 and 1.
        SortWindowOrder();
        EXPECT_EQ(c.expect, ListedIds()) << c.what;
        if (c.expect.empty()) {
            // When everything is closed, the flags of both 5 and 8 must be cleared, not just the
            // list.
            EXPECT_EQ(0, g_aWindowState[5].m_bOpen + g_aWindowState[8].m_bOpen) << c.what;
        }
        EXPECT_TRUE(ListIsSound()) << c.what;
    }
}

// Reduces a comparison to -1, 0 or 1, since the comparator may return any magnitude and only its
// sign is compared.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST_F(WindowManagerTest, CompareWindowOrderIsAStrictWeakOrdering) {
    // The mix includes free entries, out-of-range ids (99, -1), a valid id with a high order (47,
    // 7) and half-free shapes like {1, -1} and {0, 4}.
    const WindowOrderEntry entries[] = {{0, -1}, {0, -1}, {5, 0}, {8, 1}, {10, 2}, {12, 2},
                                        {99, 0}, {-1, 3}, {47, 7}, {1, -1}, {0, 4}};
    for (const WindowOrderEntry& a : entries) {
        // Irreflexivity, antisymmetry by sign, and transitivity of both "less" and "equal" are the
        // properties a sort needs from a comparator.
        EXPECT_EQ(0, CompareWindowOrder(&a, &a)) << "an entry is not before itself";
        for (const WindowOrderEntry& b : entries) {
            EXPECT_EQ(Sign(CompareWindowOrder(&a, &b)), -Sign(CompareWindowOrder(&b, &a)));
            for (const WindowOrderEntry& c : entries) {
                // Checked over every triple of the 11 entries, which is 1331 combinations.
                if (CompareWindowOrder(&a, &b) < 0 && CompareWindowOrder(&b, &c) < 0) {
                    EXPECT_LT(CompareWindowOrder(&a, &c), 0) << "transitive";
                }
                if (CompareWindowOrder(&a, &b) == 0 && CompareWindowOrder(&b, &c) == 0) {
                    EXPECT_EQ(0, CompareWindowOrder(&a, &c)) << "equivalence is transitive";
                }
            }
        }
    }
    // Windows by order; entries without a window after every window.
    WindowOrderEntry low = {8, 0}, high = {5, 3}, none = {0, -1}, bad = {60, 0};
    EXPECT_LT(CompareWindowOrder(&low, &high), 0);
    EXPECT_LT(CompareWindowOrder(&high, &none), 0);
    EXPECT_LT(CompareWindowOrder(&high, &bad), 0);
}

TEST_F(WindowManagerTest, CloseAllWithZeroKeepsTheTradeBankDialogAndShopWindows) {
    // Ten windows are opened; only Main, ChatLog, SmallMap, ShortCut, the two trade halves and id
    // 38 are in kKeptByEsc.
    for (int id : {CnltMain, CnltChatLog, CnltSmallMap, CnltShortCut, CnltGameOption, CnltTradeLeft, CnltItem,
                   CnltTradeRight, CnltPersonalItemSell, CnltSkill}) {
        OpenWindow(id);
    }
    // Scroll and thumb-drag state is set on a window that will close, to show that close-all
    // resets it.
    g_aWindowState[CnltItem].m_iFirstRow = 2;
    g_aWindowState[CnltItem].m_bThumbDrag = 1;
    g_iMouseOverWindow = CnltTradeLeft;
    g_iClickedWindow = CnltItem;
    CloseAllWindows(0);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 15, 16, 38}), ListedIds()) << "the kept windows keep their stacking";
    EXPECT_EQ(0, g_aWindowState[CnltItem].m_iFirstRow);
    EXPECT_EQ(0, g_aWindowState[CnltItem].m_bThumbDrag);
    // A closed window's hover goes back to WINDOW_NO_HOVER along with its scroll and drag.
    EXPECT_EQ(WINDOW_NO_HOVER, g_aWindowState[CnltItem].m_byHoverSlot);
    EXPECT_EQ(0, g_iMouseOverWindow);
    EXPECT_EQ(0, g_iClickedWindow);
    EXPECT_TRUE(ListIsSound());

    // Argument 1 also closes the kept windows, leaving nothing listed.
    CloseAllWindows(1);
    EXPECT_EQ(0, g_iOpenWindowCount);
    EXPECT_TRUE(ListIsSound());

    // Nothing open: still repairs and clears the mouse windows.
    g_iMouseOverWindow = 5;
    CloseAllWindows(0);
    EXPECT_EQ(0, g_iMouseOverWindow);
}

TEST_F(WindowManagerTest, CloseAllRunsTheDescriptionAmountAndNoteCleanUps) {
    // All three opened windows are outside kKeptByEsc, so close-all with 0 closes them and runs
    // each one's clean-up.
    OpenWindow(CnltItemDesc);
    OpenWindow(CnltAskDragAmount);
    OpenWindow(CnltGuildNote);
    g_iItemDescSource = CnltItem;
    g_iActiveEditBox = EDITBOX_AMOUNT;
    g_iGuildNoteLength = 20;
    CloseAllWindows(0);
    EXPECT_EQ(0, g_iItemDescSource);
    EXPECT_EQ(EDITBOX_CHAT, g_iActiveEditBox);
    EXPECT_EQ(0, g_iGuildNoteLength);
    EXPECT_EQ(0, g_iOpenWindowCount);
}

TEST_F(WindowManagerTest, DefaultWindowsAfterReset) {
    OpenWindow(CnltGameOption);
    OpenWindow(CnltItem);
    // The reset closes what was open, so only the default windows follow.
    ResetWindowStates();
    OpenDefaultWindows();
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), ListedIds());
    EXPECT_TRUE(ListIsSound());
}

// Records which painters ran with which argument; some painters close windows as they paint.
struct PaintLog {
    // One pair per painter call: the window id and the argument it was painted with.
    std::vector<std::pair<int, int>> calls;
    // For each id, the windows its painter closes right after recording, which simulates painters
    // that close windows during the walk.
    std::vector<int> closeWhenPainted[WINDOW_COUNT];
};
// A global, because a painter is a plain function pointer taking only an int and cannot carry a
// capture.
PaintLog* g_pPaintLog = nullptr;

// One instantiation per id gives each window its own plain function, so the log can tell which
// slot was called.
template <int id>
void RecordPainter(int notTop) {
    g_pPaintLog->calls.push_back({id, notTop});
    for (int closing : g_pPaintLog->closeWhenPainted[id]) CloseWindow(closing);
}

class PaintWalkTest : public WindowManagerTest {
protected:
    void SetUp() override {
        WindowManagerTest::SetUp();
        // The whole table is saved before nine slots are replaced; the other slots keep whatever
        // painters they had.
        std::memcpy(m_saved, g_apfnWindowPainter, sizeof m_saved);
        g_pPaintLog = &m_log;
        Install<5>();
        Install<6>();
        Install<8>();
        Install<10>();
        Install<15>();
        Install<16>();
        Install<19>();
        Install<27>();
        Install<44>();
    }
    void TearDown() override {
        // The table is restored before the base TearDown resets states, so later tests see the
        // original painters.
        std::memcpy(g_apfnWindowPainter, m_saved, sizeof m_saved);
        g_pPaintLog = nullptr;
        WindowManagerTest::TearDown();
    }
    template <int id>
    void Install() {
        g_apfnWindowPainter[id] = RecordPainter<id>;
    }
    WindowPainter m_saved[WINDOW_COUNT];
    PaintLog m_log;
};

using Calls = std::vector<std::pair<int, int>>;

TEST_F(PaintWalkTest, PaintsBottomToTopWithTheTopmostArgument) {
    for (int id : {CnltMain, CnltState, CnltEQSummon, CnltItem, CnltEQ}) OpenWindow(id);
    // Returns 0: with no shop on top, no second paint is requested.
    EXPECT_EQ(0, DrawOpenWindows());
    // Every painted window gets 1 except the topmost, EQ (6), which gets 0.
    EXPECT_EQ((Calls{{5, 1}, {8, 1}, {6, 0}}), m_log.calls) << "head-up and zero-size windows are skipped";
}

TEST_F(PaintWalkTest, TradeHalvesArePaintedTogetherOnce) {
    for (int id : {CnltTradeLeft, CnltState, CnltTradeRight}) OpenWindow(id);
    DrawOpenWindows();
    // The halves 15 and 16 are painted together at the first one's place, and both get the topmost
    // argument of the right half.
    EXPECT_EQ((Calls{{15, 0}, {16, 0}, {5, 1}}), m_log.calls) << "topmost right half: both get 0";
    m_log.calls.clear();
    OpenWindow(CnltItem);
    DrawOpenWindows();
    // With Item now on top, both halves and State get 1, and Item gets 0.
    EXPECT_EQ((Calls{{15, 1}, {16, 1}, {5, 1}, {8, 0}}), m_log.calls);
}

TEST_F(PaintWalkTest, ClosingDuringTheWalkSkipsNothingStillOpen) {
    // The description has gone: 27 is closed instead of painted, and the windows above it that
    // moved down the list are still painted.
    for (int id : {CnltState, CnltItemDesc, CnltEQ, CnltItem}) OpenWindow(id);
    // A source of 0 means the description has nothing to describe, so the walk closes it.
    g_iItemDescSource = 0;
    DrawOpenWindows();
    EXPECT_EQ((Calls{{5, 1}, {6, 1}, {8, 0}}), m_log.calls);
    EXPECT_EQ(0, g_aWindowState[CnltItemDesc].m_bOpen);
    EXPECT_TRUE(ListIsSound());

    // A painter that closes itself and one that closes a window not yet painted.
    m_log.calls.clear();
    ResetWindowStates();
    for (int id : {CnltEventMessage, CnltState, CnltEQ, CnltItem, CnltSkill}) OpenWindow(id);
    // 19 closes itself, and State's painter closes Item before Item's turn, so Item is never
    // painted and Skill becomes topmost with 0.
    m_log.closeWhenPainted[CnltEventMessage] = {CnltEventMessage};
    m_log.closeWhenPainted[CnltState] = {CnltItem};
    DrawOpenWindows();
    EXPECT_EQ((Calls{{19, 1}, {5, 1}, {6, 1}, {10, 0}}), m_log.calls);
    EXPECT_TRUE(ListIsSound());

    // Everything closed by the first painter: the walk ends cleanly.
    m_log.calls.clear();
    m_log.closeWhenPainted[CnltEventMessage].clear();
    m_log.closeWhenPainted[CnltState].clear();
    ResetWindowStates();
    for (int id : {CnltEventMessage, CnltState, CnltEQ}) OpenWindow(id);
    m_log.closeWhenPainted[CnltEventMessage] = {CnltEventMessage, CnltState, CnltEQ};
    // The first painter closes all three, including itself; the walk must stop without painting or
    // reading freed entries.
    DrawOpenWindows();
    EXPECT_EQ((Calls{{19, 1}}), m_log.calls);
    EXPECT_EQ(0, g_iOpenWindowCount);
}

TEST_F(PaintWalkTest, TheTopmostShopAsksForASecondPaint) {
    OpenWindow(CnltState);
    OpenWindow(CnltOnlineShop);
    // The online shop on top makes the walk return 1, a request for a second paint.
    EXPECT_EQ(1, DrawOpenWindows());
    // Reopening State raises it above the shop, so the request goes away.
    OpenWindow(CnltState);
    EXPECT_EQ(0, DrawOpenWindows());
}

TEST_F(WindowManagerTest, TheOnlineShopOpensOnItsFrontPageAndForgetsItsPageWhenClosed) {
    g_iOnlineShopCategory = 3;
    g_iOnlineShopSubCategory = 2;
    g_iOnlineShopSay = 4;
    g_iOnlineShopAnim = 5;
    // Opening resets category, sub-category, speech and animation to 0.
    OpenWindow(CnltOnlineShop);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), (std::vector<int>{g_iOnlineShopCategory, g_iOnlineShopSubCategory,
                                                               g_iOnlineShopSay, g_iOnlineShopAnim}));
    g_iOnlineShopCategory = 7;
    g_iOnlineShopSubCategory = 4;
    // The exit button's farewell is set just before the close and stays with it.
    g_iOnlineShopSay = 3;
    // Closing resets both categories but leaves the speech value, so the farewell set before the
    // close is kept.
    CloseWindow(CnltOnlineShop);
    EXPECT_EQ(0, g_iOnlineShopCategory);
    EXPECT_EQ(0, g_iOnlineShopSubCategory);
    EXPECT_EQ(3, g_iOnlineShopSay);
}

TEST_F(WindowManagerTest, HoverFindsTheGridSlotUnderTheCursor) {
    OpenWindow(CnltShortCut);
    g_aWindowState[CnltShortCut].m_iX = 100;
    g_aWindowState[CnltShortCut].m_iY = 700;
    struct Case {
        int x, y, slot;
    };
    // With the window at (100, 700), slot k spans x from 106 + 35k to 136 + 35k inclusive and y
    // from 707 to 733; 255 means no slot, as in the 137 gap, the ninth position and rows 706 and
    // 734.
    for (Case c : {Case{106, 707, 0}, Case{136, 733, 0}, Case{137, 720, 255}, Case{141, 720, 1},
                   Case{106 + 35 * 7 + 30, 720, 7}, Case{106 + 35 * 8, 720, 255}, Case{120, 706, 255},
                   Case{120, 734, 255}}) {
        g_iMouseX = c.x;
        g_iMouseY = c.y;
        UpdateWindowHover(CnltShortCut);
        EXPECT_EQ(c.slot, g_aWindowState[CnltShortCut].m_byHoverSlot) << c.x << "," << c.y;
    }

    // Inventory: only a cell whose listed slot holds items; a first row past the list finds none.
    OpenWindow(CnltItem);
    WindowState& item = g_aWindowState[CnltItem];
    item.m_iX = 200;
    item.m_iY = 100;
    item.m_iFirstRow = 1;
    g_iInvTab = 1;
    // Four kinds of 30 entries each are set to -1, so only the entries written below name
    // inventory slots.
    std::fill(&g_aiInvListByKind[0][0], &g_aiInvListByKind[0][0] + 4 * 30, -1);
    std::memset(g_aInventory, 0, sizeof g_aInventory);
    // List index (first row 1 + row 2) * 5 + column 3 = 18 holds slot 12, which has 4 items.
    g_aiInvListByKind[1][(1 + 2) * 5 + 3] = 12;  // row 2, column 3 as shown
    g_aInventory[12].m_wCount = 4;
    g_aiInvListByKind[1][(1 + 0) * 5 + 0] = 13;  // a slot without items
    // Cells are 32 wide from offset 26 and 28 high from offset 24. The stored hover is the
    // on-screen cell, row 2 * 5 + column 3 = 13, not the inventory slot 12.
    g_iMouseX = 200 + 26 + 32 * 3 + 5;
    g_iMouseY = 100 + 24 + 28 * 2 + 5;
    UpdateWindowHover(CnltItem);
    EXPECT_EQ(13, item.m_byHoverSlot);
    // Cell (0, 0) with first row 1 reads list index 5, slot 13, which has no items, so nothing is
    // hovered.
    g_iMouseX = 200 + 30;
    g_iMouseY = 100 + 30;
    UpdateWindowHover(CnltItem);
    EXPECT_EQ(255, item.m_byHoverSlot);
    item.m_iFirstRow = 40;
    UpdateWindowHover(CnltItem);
    EXPECT_EQ(255, item.m_byHoverSlot);
    // With first row 0, cell (0, 0) reads index 0, which now names slot 31, and that slot is
    // rejected.
    g_aiInvListByKind[1][0] = 31;  // a slot number past the inventory
    item.m_iFirstRow = 0;
    UpdateWindowHover(CnltItem);
    EXPECT_EQ(255, item.m_byHoverSlot);

    // The summon page: a present summon only.
    g_iInvTab = 3;
    std::memset(g_aSummonSlots, 0, sizeof g_aSummonSlots);
    g_aSummonSlots[2].m_bPresent = 1;
    // Offset 64 is column 2 of the summon page; y offset 50 is already outside the cell, while 49
    // is inside it.
    g_iMouseX = 200 + 26 + 64 + 1;
    g_iMouseY = 100 + 50;
    UpdateWindowHover(CnltItem);
    EXPECT_EQ(255, item.m_byHoverSlot);
    g_iMouseY = 100 + 49;
    UpdateWindowHover(CnltItem);
    EXPECT_EQ(2, item.m_byHoverSlot);

    // Answers: a row is hovered when its text is valid.
    OpenWindow(CnltEventSelect);
    g_aWindowState[CnltEventSelect].m_iX = 0;
    g_aWindowState[CnltEventSelect].m_iY = 0;
    // A choice counts only when it is at most g_nNpcTextMax: 100 is accepted, and 101 and 65535
    // are not.
    g_nNpcTextMax = 100;
    const WORD choices[5] = {5, 65535, 7, 100, 101};
    std::memcpy(g_awEventChoice, choices, sizeof choices);
    const int expect[5] = {1, 255, 3, 4, 255};
    for (int k = 0; k < 5; ++k) {
        g_iMouseX = 340;
        // Answer row k starts at y 168 + 21k; a valid row is reported as k + 1, so row 0 gives 1.
        g_iMouseY = 168 + 21 * k + 13;
        UpdateWindowHover(CnltEventSelect);
        EXPECT_EQ(expect[k], g_aWindowState[CnltEventSelect].m_byHoverSlot) << k;
    }
    // Hovering one window clears the others; a closed window hovers nothing.
    EXPECT_EQ(255, item.m_byHoverSlot);
    CloseWindow(CnltEventSelect);
    // The window is closed, so the hover is 255 whatever lies under the cursor.
    UpdateWindowHover(CnltEventSelect);
    EXPECT_EQ(255, g_aWindowState[CnltEventSelect].m_byHoverSlot);
}

TEST_F(WindowManagerTest, ThumbDragMovesWithinTheTrackAndWarpsTheCursorBack) {
    OpenWindow(CnltBank);
    WindowState& bank = g_aWindowState[CnltBank];
    bank.m_iThumbRange = 113;
    bank.m_iMaxFirstRow = 44;
    bank.m_fRowsPerPixel = 44.0f / 113.0f;
    bank.m_iThumbPos = 100;
    bank.m_bThumbDrag = 1;
    g_iLButtonHeldFrames = 3;
    g_iDragAnchorX = 50;
    g_iDragAnchorY = 20;
    // Starts at 0 so that the warp's setting of the flag can be seen.
    g_bSkipMouseMove = 0;
    g_iMousePrevY = 200;
    // A move of +60 puts the thumb at 160, clamped to the 113 track; then 113 * 44 / 113 gives
    // first row 44.
    g_iMouseY = 260;
    UpdateWindowHover(CnltBank);
    EXPECT_EQ(113, bank.m_iThumbPos) << "clamped to the track";
    EXPECT_EQ(44, bank.m_iFirstRow);
    EXPECT_EQ(1, g_bSkipMouseMove);
    POINT cursor = {};
    GetCursorPos(&cursor);
    // The cursor is sent back to the client origin plus the drag anchor, with the thumb position
    // added to y, and the skip flag set by the warp keeps that jump from being read as a move.
    EXPECT_EQ(g_rcClient.left + 50, cursor.x);
    EXPECT_EQ(g_rcClient.top + 20 + 113, cursor.y);

    g_iMousePrevY = 200;
    // A move of -200 from 200 clamps the thumb to 0 and the first row to 0.
    g_iMouseY = 0;
    UpdateWindowHover(CnltBank);
    EXPECT_EQ(0, bank.m_iThumbPos);
    EXPECT_EQ(0, bank.m_iFirstRow);

    // Inconsistent list values from a refill never push the first row past the list.
    bank.m_fRowsPerPixel = 5.0f;
    g_iMousePrevY = 0;
    g_iMouseY = 50;
    UpdateWindowHover(CnltBank);
    EXPECT_EQ(50, bank.m_iThumbPos);
    EXPECT_EQ(44, bank.m_iFirstRow);
}

class WindowLayoutTest : public testenv::WorkDirTest {
protected:
    void SetUp() override {
        testenv::WorkDirTest::SetUp();
        platform_test::DropRegistryCache();
        SetScreen(800, 600);
    }
    void TearDown() override {
        platform_test::DropRegistryCache();
        SetScreen(1024, 768);
        ResetWindowStates();
        testenv::WorkDirTest::TearDown();
    }
    // Stores a 4-byte DWORD under the settings key; the ASSERT ends the test if the write does not
    // return 1.
    static void Put(const char* name, DWORD value) {
        ASSERT_EQ(1, WriteRegDword(HKEY_CURRENT_USER, REG_SETTINGS_KEY, REG_SETTINGS_SUBKEY, name, value, 4));
    }
    static void PutText(const char* name, const char* text) {
        // The stored length counts the terminator, hence strlen + 1.
        ASSERT_EQ(1, WriteRegString(HKEY_CURRENT_USER, REG_SETTINGS_KEY, REG_SETTINGS_SUBKEY, name, text,
                                    static_cast<DWORD>(std::strlen(text) + 1)));
    }
    // Passes on ReadRegDword's result, which is 1 when a DWORD value was read.
    static int Get(const char* name, DWORD* value) {
        return ReadRegDword(value, HKEY_CURRENT_USER, REG_SETTINGS_PATH, name);
    }
    static std::pair<int, int> At(int id) { return {g_aWindowState[id].m_iX, g_aWindowState[id].m_iY}; }
};

using Pos = std::pair<int, int>;

TEST_F(WindowLayoutTest, TablePositionsAt800By600) {
    LoadWindowLayout();
    EXPECT_EQ(Pos(2, 503), At(CnltChatLog));
    // SmallMap sits 20 pixels from the right edge at both sizes: 780 at 800 and 1004 at 1024.
    EXPECT_EQ(Pos(780, 41), At(CnltSmallMap));
    EXPECT_EQ(Pos(415, 560), At(CnltShortCut));
    EXPECT_EQ(Pos(0, 0), At(CnltMain));
    EXPECT_EQ(Pos(359, 168), At(CnltState)) << "460 x 0.78125, 216 x 0.78125, truncated";
    EXPECT_EQ(Pos(5, 20), At(CnltOnlineShop));
    EXPECT_EQ(Pos(120, 162), At(CnltTradeLeft)) << "a fixed window is not scaled";
    EXPECT_EQ(0, g_iOpenWindowCount);
    // Layout also fills in list metrics: Item's thumb track is 63 pixels with a last first row of
    // 2.
    EXPECT_EQ(63, g_aWindowState[CnltItem].m_iThumbRange);
    EXPECT_EQ(2, g_aWindowState[CnltItem].m_iMaxFirstRow);
    EXPECT_FLOAT_EQ(44.0f / 113.0f, g_aWindowState[CnltGuildBank].m_fRowsPerPixel);
    EXPECT_EQ(212, g_aWindowState[CnltChatLog].m_iThumbRange);
    EXPECT_FLOAT_EQ(390.0f * 0.78125f, g_fDialogX);
    EXPECT_FLOAT_EQ(485.0f * 0.78125f, g_fDialogY);
    EXPECT_FLOAT_EQ(362.0f * 0.78125f, g_fCharPanelX);
    EXPECT_FLOAT_EQ(120.0f * 0.78125f, g_fCharPanelY);
    // A second load at the same size must not multiply the anchors by the scale again.
    LoadWindowLayout();
    EXPECT_FLOAT_EQ(390.0f * 0.78125f, g_fDialogX) << "the anchors are scaled once";

    SetScreen(1024, 768);
    LoadWindowLayout();
    EXPECT_EQ(Pos(132, 142), At(CnltOnlineShop));
    EXPECT_EQ(Pos(1004, 41), At(CnltSmallMap));
}

TEST_F(WindowLayoutTest, SaveWritesEveryRowAndLoadRestoresIt) {
    LoadWindowLayout();
    ResetWindowStates();
    OpenDefaultWindows();
    g_aWindowState[CnltState].m_iX = 40;
    g_aWindowState[CnltState].m_iY = 30;
    g_aWindowState[CnltShortCut].m_iX = 300;
    // The saved rows are named "Cnlt", then the window name, then X, Y or Open.
    SaveWindowLayout();

    DWORD value = 0;
    EXPECT_EQ(1, Get("CnltStateX", &value));
    EXPECT_EQ(40u, value);
    EXPECT_EQ(1, Get("CnltShortCutY", &value));
    // ShortCut's Y is saved as its table value, 560, because only X was changed.
    EXPECT_EQ(560u, value);
    EXPECT_EQ(1, Get("CnltMainOpen", &value));
    EXPECT_EQ(1u, value);
    EXPECT_EQ(1, Get("CnltNoneX", &value)) << "every row is written, the empty ones too";
    EXPECT_EQ(1, Get("CnltCarrySummonY", &value));
    EXPECT_EQ(0, Get("CnltStateOpen", &value)) << "only default-open windows save their flag";

    // This restores the table positions only; the stored values are untouched until the next load.
    ResetWindowPositions();
    EXPECT_EQ(Pos(359, 168), At(CnltState));
    LoadWindowLayout();
    EXPECT_EQ(Pos(40, 30), At(CnltState));
    EXPECT_EQ(Pos(300, 560), At(CnltShortCut));
    // Main's saved open flag of 1 is applied when the layout is loaded.
    EXPECT_EQ(1, g_aWindowState[CnltMain].m_bOpen) << "the saved flag is read";
}

TEST_F(WindowLayoutTest, StoredValuesAreCheckedBeforeUse) {
    Put("CnltShortCutX", 300);
    Put("CnltShortCutY", 100);          // edge-anchored: ignored
    Put("CnltStateX", 700);             // saved on a larger screen: kept on this one
    Put("CnltStateY", 500);
    Put("CnltEQX", static_cast<DWORD>(-50));  // pulled over the left edge
    Put("CnltEQY", 20);
    Put("CnltItemX", 0x7FFFFFF0u);      // no drag leaves this
    Put("CnltItemY", 10);
    PutText("CnltSkillX", "12");        // a text, not a number
    Put("CnltSkillY", 10);
    Put("CnltSummonX", 10);             // half a pair
    Put("CnltTradeLeftX", 10);          // not movable: never read
    Put("CnltTradeLeftY", 10);
    Put("CnltGuildX", static_cast<DWORD>(-300));  // further out than its width
    Put("CnltGuildY", 10);
    Put("CnltMainOpen", 7);             // not a flag
    Put("CnltChatLogOpen", 1);
    LoadWindowLayout();
    EXPECT_EQ(Pos(300, 560), At(CnltShortCut));
    // 700, 500 are clamped so the window's right and bottom edges meet the 800 by 600 screen,
    // giving 624, 356.
    EXPECT_EQ(Pos(800 - 176, 600 - 244), At(CnltState));
    // The -50 is pulled back to the left edge, and the y of 20 is kept.
    EXPECT_EQ(Pos(0, 20), At(CnltEQ));
    // One bad value rejects the whole pair, so Item's valid y of 10 is not used either.
    EXPECT_EQ(Pos(135, 150), At(CnltItem)) << "malformed: the table position";
    EXPECT_EQ(Pos(414, 253), At(CnltSkill));
    EXPECT_EQ(Pos(70, 109), At(CnltSummon));
    EXPECT_EQ(Pos(120, 162), At(CnltTradeLeft));
    // Pushed further out than its width, Guild falls back to its table pair, 467, 220.
    EXPECT_EQ(Pos(467, 220), At(CnltGuild));
    // 7 is not 0 or 1, so Main stays closed, while ChatLog's 1 opens it.
    EXPECT_EQ(0, g_aWindowState[CnltMain].m_bOpen);
    EXPECT_EQ(1, g_aWindowState[CnltChatLog].m_bOpen);
}

}  // namespace
