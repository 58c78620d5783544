// The composition windows and their reports on the recording device: the target and the rows
// each composition shows (slots outside their tables and empty slots show nothing), the rows the
// OK buttons send, the buttons refused while the amount dialog is open, and the report's scroll
// bar and OK.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/CompositionMessages.h"
#include "net/ItemMessages.h"
#include "net/Requests.h"
#include "tests/ui/TogetherWindowsFixture.h"
#include "ui/CompositionWindows.h"
#include "ui/ItemWindows.h"
#include "world/DataTables.h"

namespace {

using shortcuttest::kMyId;
using togethertest::Drawn;
using togethertest::Find;
using togethertest::Named;
using togethertest::Sent;
using togethertest::Texts;

// Every drawn position is checked as kX or kY plus an offset, and Press takes the same offsets, so
// the OK button is drawn at kX+138, kY+174 and pressed at 138,174.
const int kX = 200, kY = 100;
// These are the only item names SetUp writes, so TearDown clears exactly these rows and no name
// carries into another test.
const int kNamedItems[] = {300, 5100};

class CompositionWindowsTest : public togethertest::Fixture {
protected:
    // The composition target, rows and report buffers are globals shared by every test, so each
    // one is reset here after the base fixture is set up.
    void SetUp() override {
        SetUpWith({});
        snprintf(g_aszItemName[300], ITEM_NAME_BYTES, "Sword");
        snprintf(g_aszItemName[5100], ITEM_NAME_BYTES, "Ring");
        // 0xFFFF is the no-target value; a later test expects OK with this target to send nothing.
        g_wCompTarget = 0xFFFF;
        for (int k = 0; k < COMP_ROWS; ++k) {
            g_aiCompRowSlot[k] = -1;
            g_aiCompRowCount[k] = 0;
        }
        // Resets the scroll and hover state of all four composition and report windows. A thumb
        // range of 57 matches the 57 pixels Report divides by, which is why a scroll to the last
        // row puts the thumb at 57.
        for (int id : {CnltItemComposite, CnltSummonComposite, CnltCompItemReport, CnltCompSummonReport}) {
            WindowState& w = g_aWindowState[id];
            w.m_bThumbDrag = 0;
            w.m_iFirstRow = w.m_iThumbPos = w.m_iMaxFirstRow = 0;
            w.m_fRowsPerPixel = 0.0f;
            w.m_iThumbRange = 57;
            w.m_byHoverSlot = WINDOW_NO_HOVER;
        }
        memset(g_szCompItemReport, 0, sizeof g_szCompItemReport);
        memset(g_szCompSummonReport, 0, sizeof g_szCompSummonReport);
        g_iCompItemReportLines = g_iCompSummonReportLines = 0;
        g_iCompItemReportLength = g_iCompSummonReportLength = 0;
        // The result is discarded, so the first Sounded() check in a test sees only the clicks
        // made in that test.
        Sounded();
    }

    // Clears the same globals SetUp sets before the base fixture's TearDown runs.
    void TearDown() override {
        for (int id : kNamedItems) memset(g_aszItemName[id], 0, ITEM_NAME_BYTES);
        g_wCompTarget = 0xFFFF;
        for (int k = 0; k < COMP_ROWS; ++k) {
            g_aiCompRowSlot[k] = -1;
            g_aiCompRowCount[k] = 0;
        }
        memset(g_szCompItemReport, 0, sizeof g_szCompItemReport);
        memset(g_szCompSummonReport, 0, sizeof g_szCompSummonReport);
        g_iCompItemReportLines = g_iCompSummonReportLines = 0;
        g_iCompItemReportLength = g_iCompSummonReportLength = 0;
        togethertest::Fixture::TearDown();
    }

    // Slot -1 with count 0 marks a row as unused, as in SetUp. For a summon composition the slot
    // is a carried-summon row, not an inventory slot.
    static void Row(int k, int slot, int count) {
        g_aiCompRowSlot[k] = slot;
        g_aiCompRowCount[k] = count;
    }

    // The whole slot is zeroed first, so any field not passed here stays zero.
    static void Summon(int row, const char* name, BYTE icon, BYTE level, BYTE colour) {
        SummonRow& s = g_aSummonSlots[row];
        memset(&s, 0, sizeof s);
        snprintf(s.m_szName, sizeof s.m_szName, "%s", name);
        s.m_bPresent = 1;
        s.m_byIcon = icon;
        s.m_byLevel = level;
        s.m_byColour = colour;
    }

    // The default branch takes CnltCompSummonReport, so any id not listed goes to that report's
    // click handler.
    static void Press(int id, int x, int y) {
        At(id, x, y);
        switch (id) {
        case CnltItemComposite: ClickWndItemComposite(); break;
        case CnltSummonComposite: ClickWndSummonComposite(); break;
        case CnltCompItemReport: ClickWndCompItemReport(); break;
        default: ClickWndCompSummonReport(); break;
        }
    }

    // The item icon cell a recorded icon shows; -1 for none.
    static int CellOf(const Drawn& d) {
        for (int i = 0; i < ITEM_ICON_IMAGES; ++i) {
            const ImageVertex& corner = g_apItemIconImage[i]->m_aVertex[1];
            if (corner.u == d.u && corner.v == d.v) return i;
        }
        return -1;
    }

    static void ExpectIcon(const Drawn& d, int cell, float x, float y) {
        EXPECT_EQ(CellOf(d), cell);
        EXPECT_FLOAT_EQ(d.x, x);
        EXPECT_FLOAT_EQ(d.y, y);
    }
};

// ---------------------------------------------------------------------------------------------
// Item composition

TEST_F(CompositionWindowsTest, TheItemCompositionShowsItsTargetAndTheRowsWithAnAmount) {
    Item(3, 300, 1, 1, 7);
    Item(5, 5100, 12, 9, 2100).m_byUpgrade = 2;
    Item(7, 300, 1, 6, 8);
    g_wCompTarget = 3;
    // Rows keep their own index on screen: row k is drawn at kY+25+28*k, and an empty row leaves a
    // gap rather than moving later rows up.
    Row(0, 5, 4);
    Row(1, 7, 0);   // no amount: not shown
    Row(2, 40, 2);  // past the inventory
    Row(3, 9, 1);   // an empty slot
    Row(4, 7, 1234);
    Place(CnltItemComposite, kX, kY);
    const std::vector<Drawn> all = Paint(DrawWndItemComposite);
    ASSERT_NE(Find(all, "itemComp"), nullptr);
    EXPECT_FLOAT_EQ(Find(all, "ok")->x, kX + 138.0f);
    EXPECT_FLOAT_EQ(Find(all, "ok")->y, kY + 174.0f);
    EXPECT_FLOAT_EQ(Find(all, "cancel")->y, kY + 194.0f);
    EXPECT_FLOAT_EQ(Find(all, "title")->x, kX + 7.0f);
    EXPECT_FLOAT_EQ(Find(all, "title")->y, kY + 8.0f);
    const std::vector<Drawn> icons = Named(all, "icon");
    // Three icons are expected: the target, row 0 and row 4. The three rows that show nothing add
    // no icon.
    ASSERT_EQ(icons.size(), 3u);
    // The target icon sits at the window's bottom left, apart from the rows.
    ExpectIcon(icons[0], 7, kX + 11, kY + 180);
    ExpectIcon(icons[1], 100, kX + 8, kY + 25);
    EXPECT_EQ(icons[1].texture, m_textureId[togethertest::kItem2Slot]);
    ExpectIcon(icons[2], 8, kX + 8, kY + 25 + 28 * 4);
    std::vector<std::string> texts;
    for (const Drawn& d : Texts(all)) texts.push_back(d.what);
    // The target's name comes first, then each shown row's name and amount. Amounts are padded to
    // four characters, so 4 becomes "   4" and 1234 fills all four.
    EXPECT_EQ(texts, (std::vector<std::string>{"text:Sword", "text:Ring+2", "text:   4", "text:Sword", "text:1234"}));
    const Drawn* target = Find(all, "text:Sword");
    EXPECT_FLOAT_EQ(target->x, kX + 45.0f);
    EXPECT_FLOAT_EQ(target->y, kY + 186.0f);
    const Drawn* ring = Find(all, "text:Ring+2");
    EXPECT_FLOAT_EQ(ring->x, kX + 46.0f);
    EXPECT_FLOAT_EQ(ring->y, kY + 25.0f);
    EXPECT_EQ(ring->textColour, g_acrItemClassText[2]);
    // Each amount is drawn 13 pixels below its row's name: 25 + 13 = 38.
    EXPECT_FLOAT_EQ(Find(all, "text:   4")->y, kY + 38.0f);
    EXPECT_FLOAT_EQ(Find(all, "text:1234")->y, kY + 38.0f + 28 * 4);
}

// An item with no icon cell still shows its name and amount, and an item with no name still shows
// its upgrade.
TEST_F(CompositionWindowsTest, ItemsWithoutAPictureOrANameShowAllTheyHave) {
    // Cells 1221 on either sheet lie past the icon table, 1220 is its last; item ITEM_ROWS lies
    // past the item tables and is named by its upgrade alone.
    Item(3, 300, 1, 1, 1221);
    Item(5, 5100, 12, 9, 3221);
    Item(6, ITEM_ROWS, 12, 2, 3220).m_byUpgrade = 3;
    Item(7, ITEM_ROWS, 12, 1, 1220);
    g_wCompTarget = 3;
    Row(0, 5, 4);
    Row(1, 6, 2);
    Row(2, 7, 1);
    Place(CnltItemComposite, kX, kY);
    const std::vector<Drawn> all = Paint(DrawWndItemComposite);
    const std::vector<Drawn> icons = Named(all, "icon");
    ASSERT_EQ(icons.size(), 2u);
    ExpectIcon(icons[0], 1220, kX + 8, kY + 25 + 28);
    EXPECT_EQ(icons[0].texture, m_textureId[togethertest::kItem2Slot]);
    ExpectIcon(icons[1], 1220, kX + 8, kY + 25 + 56);
    EXPECT_EQ(icons[1].texture, m_textureId[togethertest::kItemSlot]);
    std::vector<std::string> texts;
    for (const Drawn& d : Texts(all)) texts.push_back(d.what);
    // Row 2's item has no name and no upgrade, so only its amount "   1" is drawn.
    EXPECT_EQ(texts, (std::vector<std::string>{"text:Sword", "text:Ring", "text:   4", "text:+3", "text:   2",
                                               "text:   1"}));
    const Drawn* upgrade = Find(all, "text:+3");
    EXPECT_FLOAT_EQ(upgrade->x, kX + 46.0f);
    EXPECT_FLOAT_EQ(upgrade->y, kY + 25.0f + 28);
    // An item past the tables gets the first class colour.
    EXPECT_EQ(upgrade->textColour, g_acrItemClassText[0]);
}

TEST_F(CompositionWindowsTest, OkSendsEveryRowPutInEvenWithoutAnAmountAndClosesTheWindow) {
    Item(3, 300, 1, 1);
    Item(5, 300, 1, 1);
    Item(7, 300, 1, 1);
    g_wCompTarget = 3;
    Row(0, 5, 4);
    Row(1, 7, 0);
    Row(3, 29, 2);
    Place(CnltItemComposite, kX, kY);
    Press(CnltItemComposite, 178, 191);
    const Sent s = Queued();
    // Request 133 is 32 bytes long. It holds the sender at offset 8, the target at 10 and the
    // count of rows sent at 12. Row k's slot is the byte at 14+k and its amount the word at 20+2k,
    // so row 3 is at bytes 17 and 26.
    ASSERT_EQ(s.code, 133u);
    ASSERT_EQ(s.bytes.size(), 32u);
    EXPECT_EQ(s.U16(8), kMyId);
    EXPECT_EQ(s.U16(10), 3);
    // The count is 3, not the four rows: the unused row 2 (slot -1) is left out, but row 1 is kept
    // even though its amount is 0.
    EXPECT_EQ(s.U16(12), 3);
    EXPECT_EQ(s.bytes[14], 5);
    EXPECT_EQ(s.bytes[15], 7);
    EXPECT_EQ(s.bytes[17], 29);
    EXPECT_EQ(s.U16(20), 4);
    EXPECT_EQ(s.U16(22), 0);
    EXPECT_EQ(s.U16(26), 2);
    EXPECT_FALSE(g_aWindowState[CnltItemComposite].m_bOpen);
    // OK leaves hover slot 71; cancel and the close box leave 72, as the next test shows.
    EXPECT_EQ(g_aWindowState[CnltItemComposite].m_byHoverSlot, 71);
    EXPECT_TRUE(Sounded());
}

TEST_F(CompositionWindowsTest, ATargetOutsideTheInventoryShowsNothingAndNoTargetSendsNothing) {
    Item(3, 300, 1, 1);
    Row(0, 3, 1);
    // A target slot past the inventory and the no-target value must both draw only row 0.
    for (WORD target : {(WORD)30, (WORD)0xFFFF}) {
        SCOPED_TRACE(target);
        g_wCompTarget = target;
        Place(CnltItemComposite, kX, kY);
        const std::vector<Drawn> all = Paint(DrawWndItemComposite);
        const std::vector<Drawn> icons = Named(all, "icon");
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_FLOAT_EQ(icons[0].y, kY + 25.0f);
        EXPECT_EQ(Texts(all).size(), 2u);  // the row's name and amount only
        EXPECT_EQ(Find(all, "text:Sword")->y, kY + 25.0f);
    }
    // An empty target slot shows nothing either.
    g_wCompTarget = 4;
    // No Place is needed here, as the window is still placed from the loop.
    EXPECT_EQ(Named(Paint(DrawWndItemComposite), "icon").size(), 1u);
    // OK without a target closes the window and sends nothing.
    g_wCompTarget = 0xFFFF;
    // OK is pressed at the top left corner of the button.
    Press(CnltItemComposite, 138, 174);
    EXPECT_EQ(Queued().code, 0u);
    EXPECT_FALSE(g_aWindowState[CnltItemComposite].m_bOpen);
}

TEST_F(CompositionWindowsTest, CancelAndTheCloseBoxCloseWithoutSending) {
    Item(3, 300, 1, 1);
    g_wCompTarget = 3;
    Row(0, 3, 1);
    for (int id : {CnltItemComposite, CnltSummonComposite}) {
        struct Point {
            int x, y;
        };
        // The cancel button's two corners, 138,194 and 178,211, then the close box's two corners,
        // 176,5 and 186,15.
        for (const Point& p : {Point{138, 194}, Point{178, 211}, Point{176, 5}, Point{186, 15}}) {
            SCOPED_TRACE(id * 1000 + p.x + p.y);
            Place(id, kX, kY);
            Press(id, p.x, p.y);
            EXPECT_FALSE(g_aWindowState[id].m_bOpen);
            EXPECT_EQ(g_aWindowState[id].m_byHoverSlot, 72);
            EXPECT_TRUE(Sounded());
            EXPECT_EQ(Queued().code, 0u);
        }
        // Between the buttons and beside them nothing happens.
        for (const Point& p : {Point{138, 192}, Point{137, 180}, Point{179, 200}, Point{187, 10}}) {
            Place(id, kX, kY);
            Press(id, p.x, p.y);
            EXPECT_TRUE(g_aWindowState[id].m_bOpen) << p.x << "," << p.y;
            EXPECT_FALSE(Sounded());
        }
    }
    EXPECT_EQ(Queued().code, 0u);
}

// While the amount dialog is open, the item composition ignores OK, cancel and the close box; the
// summon composition does not.
TEST_F(CompositionWindowsTest, TheItemCompositionWaitsForTheAmountDialogAndTheSummonCompositionDoesNot) {
    Item(3, 300, 1, 1);
    g_wCompTarget = 3;
    Row(0, 3, 1);
    Summon(2, "Wolf", 1, 0, 0);
    Place(CnltItemComposite, kX, kY);
    OpenWindow(CnltAskDragAmount);
    struct Point {
        int x, y;
    };
    // OK, cancel and the close box in turn.
    for (const Point& p : {Point{150, 180}, Point{150, 200}, Point{180, 10}}) {
        Press(CnltItemComposite, p.x, p.y);
        EXPECT_TRUE(g_aWindowState[CnltItemComposite].m_bOpen) << p.y;
        EXPECT_NE(g_aWindowState[CnltItemComposite].m_byHoverSlot, 71);
        EXPECT_FALSE(Sounded());
    }
    EXPECT_EQ(Queued().code, 0u);
    // The summon composition's OK goes through with the dialog open.
    Row(0, 2, 1);
    Place(CnltSummonComposite, kX, kY);
    // The dialog is brought back in front after Place, so the summon window's OK is pressed with
    // the dialog on top.
    BringWindowToFront(CnltAskDragAmount);
    Press(CnltSummonComposite, 150, 180);
    const Sent s = Queued();
    // Request 134 uses the same layout as 133: count at 12, slots from byte 14, amounts from word
    // 20.
    ASSERT_EQ(s.code, 134u);
    EXPECT_EQ(s.U16(12), 1);
    EXPECT_EQ(s.bytes[14], 2);
    EXPECT_EQ(s.U16(20), 1);
    EXPECT_FALSE(g_aWindowState[CnltSummonComposite].m_bOpen);
    // With the dialog closed the item composition is confirmed again.
    ForgetRequests();
    Row(0, 3, 1);
    CloseWindow(CnltAskDragAmount);
    Press(CnltItemComposite, 150, 180);
    EXPECT_EQ(Queued().code, 133u);
}

// ---------------------------------------------------------------------------------------------
// Summon composition

TEST_F(CompositionWindowsTest, TheSummonCompositionShowsPresentSummonsWithTheirLevels) {
    Item(3, 300, 1, 1, 7);
    g_wCompTarget = 3;
    Summon(0, "Wolf", 2, 3, 4);
    // This summon's icon and colour lie past their tables, so it shows no icon and takes the first
    // name colour.
    Summon(1, "Imp", SUMMON_ICON_CELLS, 0, 200);  // an icon and a colour past their tables
    Summon(4, "Bat", 1, 1, 1);
    g_aSummonSlots[4].m_bPresent = 0;
    // Slot 2's name is filled to the end with no terminator; the test expects only its first 16
    // characters to be drawn.
    memset(g_aSummonSlots[2].m_szName, 'S', sizeof g_aSummonSlots[2].m_szName);
    g_aSummonSlots[2].m_bPresent = 1;
    Row(0, 0, 9);
    Row(1, 4, 1);  // not present
    Row(2, 1, 0);  // summons need no amount
    Row(3, 5, 1);  // past the carried rows
    Row(4, 2, 1);
    Place(CnltSummonComposite, kX, kY);
    const std::vector<Drawn> all = Paint(DrawWndSummonComposite);
    ASSERT_NE(Find(all, "summonComp"), nullptr);
    const std::vector<Drawn> icons = Named(all, "icon");
    ASSERT_EQ(icons.size(), 3u);
    ExpectIcon(icons[0], 7, kX + 11, kY + 180);
    // Summon icons start at SUMMON_ICON_FIRST_CELL, so icon 2 is drawn in cell
    // SUMMON_ICON_FIRST_CELL + 2.
    ExpectIcon(icons[1], SUMMON_ICON_FIRST_CELL + 2, kX + 8, kY + 25);
    ExpectIcon(icons[2], SUMMON_ICON_FIRST_CELL + 0, kX + 8, kY + 25 + 112);
    EXPECT_EQ(icons[2].texture, m_textureId[togethertest::kItemSlot]);
    // A summon's level is added after a plus sign. Imp has level 0 and is drawn with no suffix.
    const Drawn* wolf = Find(all, "text:Wolf+3");
    ASSERT_NE(wolf, nullptr);
    EXPECT_FLOAT_EQ(wolf->x, kX + 46.0f);
    EXPECT_FLOAT_EQ(wolf->y, kY + 25.0f);
    EXPECT_EQ(wolf->textColour, g_acrSummonName[4]);
    ASSERT_NE(Find(all, "text:Imp"), nullptr);
    EXPECT_EQ(Find(all, "text:Imp")->textColour, g_acrSummonName[0]);  // a colour past the ten
    EXPECT_FLOAT_EQ(Find(all, "text:Imp")->y, kY + 25.0f + 56.0f);
    EXPECT_NE(Find(all, "text:" + std::string(16, 'S')), nullptr);
    EXPECT_EQ(Texts(all).size(), 4u);  // the target and three summons, no amounts
    // OK sends each row put in (a summon row past the table is left out) with amount 1.
    Press(CnltSummonComposite, 138, 174);
    const Sent s = Queued();
    ASSERT_EQ(s.code, 134u);
    // Rows 0, 1, 2 and 4 are sent, which gives a count of 4. Row 1's absent summon is still sent,
    // while row 3's slot 5, past the carried rows, is not. The slot bytes keep the row index, so
    // row 4 is at byte 18.
    EXPECT_EQ(s.U16(12), 4);
    EXPECT_EQ(s.bytes[14], 0);
    EXPECT_EQ(s.bytes[15], 4);
    EXPECT_EQ(s.bytes[16], 1);
    EXPECT_EQ(s.bytes[18], 2);
    for (int k : {0, 1, 2, 4}) EXPECT_EQ(s.U16(20 + 2 * k), 1) << k;
    EXPECT_EQ(s.U16(26), 0);
}

// ---------------------------------------------------------------------------------------------
// Reports

struct ReportCase {
    // Each case ties one report window to its paint function, its frame element and the globals
    // that hold its text, line count and length.
    int id;
    void (*paint)(int);
    const char* frame;
    char* text;
    int* lines;
    int* length;
};

// Runs every report check on both the item report and the summon report.
class CompositionReportTest : public CompositionWindowsTest {
protected:
    std::vector<ReportCase> Reports() {
        return {{CnltCompItemReport, DrawWndCompItemReport, "itemReport", g_szCompItemReport, &g_iCompItemReportLines,
                 &g_iCompItemReportLength},
                {CnltCompSummonReport, DrawWndCompSummonReport, "summonReport", g_szCompSummonReport,
                 &g_iCompSummonReportLines, &g_iCompSummonReportLength}};
    }
    // Writes "row0\nrow1..." with no trailing newline and sets the scroll limits as the report
    // window expects. With 7 lines the maximum first row is 1, and rows per pixel is 1/57, so the
    // thumb ends at 57.
    static void Report(const ReportCase& r, int lines) {
        std::string text;
        for (int i = 0; i < lines; ++i) text += "row" + std::to_string(i) + (i + 1 < lines ? "\n" : "");
        // snprintf cuts the text to COMP_REPORT_BYTES.
        snprintf(r.text, COMP_REPORT_BYTES, "%s", text.c_str());
        *r.lines = lines;
        *r.length = (int)text.size();
        WindowState& w = g_aWindowState[r.id];
        w.m_iFirstRow = 0;
        w.m_iThumbPos = 0;
        w.m_iMaxFirstRow = lines > COMP_REPORT_ROWS ? lines - COMP_REPORT_ROWS : 0;
        w.m_fRowsPerPixel = lines > COMP_REPORT_ROWS ? (float)(lines - COMP_REPORT_ROWS) / 57.0f : 0.0f;
        Place(r.id, kX, kY);
    }
    // The y of each report line drawn.
    static std::vector<float> LineYs(const std::vector<Drawn>& all) {
        std::vector<float> ys;
        for (const Drawn& d : Texts(all)) {
            EXPECT_EQ(d.textColour, g_crTextWhite);
            if (d.x == kX + 11.0f) ys.push_back(d.y);
        }
        return ys;
    }
};

TEST_F(CompositionReportTest, AReportOfSixLinesHasNoScrollBarAndOneOfSevenScrollsByOne) {
    for (const ReportCase& r : Reports()) {
        SCOPED_TRACE(r.frame);
        Report(r, 6);
        std::vector<Drawn> all = Paint(r.paint);
        ASSERT_NE(Find(all, r.frame), nullptr);
        // Six lines fit the window, so no thumb or arrows are drawn.
        EXPECT_EQ(Find(all, "thumb"), nullptr);
        EXPECT_EQ(Find(all, "up"), nullptr);
        EXPECT_FLOAT_EQ(Find(all, "ok")->x, kX + 138.0f);
        EXPECT_FLOAT_EQ(Find(all, "ok")->y, kY + 109.0f);
        EXPECT_EQ(LineYs(all).size(), 6u);
        // The scroll bar's places do nothing.
        WindowState& w = g_aWindowState[r.id];
        // The up arrow, the thumb track and the down arrow's places, which do nothing without a
        // scroll bar.
        for (int y : {25, 40, 125}) {
            Press(r.id, 190, y);
            EXPECT_EQ(w.m_iFirstRow, 0);
            EXPECT_EQ(w.m_bThumbDrag, 0);
            EXPECT_FALSE(Sounded());
        }

        Report(r, 7);
        all = Paint(r.paint);
        ASSERT_NE(Find(all, "thumb"), nullptr);
        EXPECT_FLOAT_EQ(Find(all, "thumb")->x, kX + 189.0f);
        EXPECT_FLOAT_EQ(Find(all, "thumb")->y, kY + 37.0f);
        EXPECT_FLOAT_EQ(Find(all, "up")->x, kX + 187.0f);
        EXPECT_FLOAT_EQ(Find(all, "up")->y, kY + 25.0f);
        EXPECT_FLOAT_EQ(Find(all, "down")->y, kY + 120.0f);
        // The second press on the down arrow is held at the maximum first row of 1.
        for (int k = 0; k < 2; ++k) Press(r.id, 198, 131);
        EXPECT_EQ(w.m_iFirstRow, 1);
        EXPECT_EQ(w.m_iThumbPos, 57);
        EXPECT_TRUE(Sounded());
        all = Paint(r.paint);
        const std::vector<float> ys = LineYs(all);
        ASSERT_EQ(ys.size(), 6u);
        EXPECT_FLOAT_EQ(ys.front(), kY + 31.0f);
        EXPECT_FLOAT_EQ(ys.back(), kY + 31.0f + 60.0f);
        // The up arrow scrolls back to row 0 and moves the thumb to 0.
        Press(r.id, 187, 25);
        EXPECT_EQ(w.m_iFirstRow, 0);
        EXPECT_EQ(w.m_iThumbPos, 0);
        EXPECT_TRUE(Sounded());
        // The thumb starts a drag.
        Press(r.id, 196, 62);
        EXPECT_EQ(w.m_bThumbDrag, 1);
        EXPECT_EQ(g_iDragAnchorY, kY + 62);
        // The drag flag is cleared by hand so the next report case starts without a drag.
        w.m_bThumbDrag = 0;
    }
}

TEST_F(CompositionReportTest, OkAndTheCloseBoxForgetTheReport) {
    struct Point {
        int x, y;
    };
    for (const ReportCase& r : Reports()) {
        // OK's corners, 138,109 and 178,126, then the close box's corners, 192,5 and 202,15. The
        // close box sits further right than on the composition windows.
        for (const Point& p : {Point{138, 109}, Point{178, 126}, Point{192, 5}, Point{202, 15}}) {
            SCOPED_TRACE(std::string(r.frame) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
            Report(r, 9);
            // A non-zero hover slot shows that closing sets it to 0.
            g_aWindowState[r.id].m_byHoverSlot = 3;
            Press(r.id, p.x, p.y);
            EXPECT_FALSE(g_aWindowState[r.id].m_bOpen);
            EXPECT_EQ(g_aWindowState[r.id].m_byHoverSlot, 0);
            EXPECT_EQ(*r.lines, 0);
            EXPECT_EQ(*r.length, 0);
            EXPECT_TRUE(Sounded());
        }
        Report(r, 9);
        // One pixel left of OK: the report stays open and keeps its lines.
        Press(r.id, 137, 109);
        EXPECT_TRUE(g_aWindowState[r.id].m_bOpen);
        EXPECT_EQ(*r.lines, 9);
    }
}

TEST_F(CompositionReportTest, AReportWithoutATerminatorIsNotDrawn) {
    for (const ReportCase& r : Reports()) {
        SCOPED_TRACE(r.frame);
        Report(r, 3);
        // Fills the whole buffer so no terminator is left anywhere in it.
        memset(r.text, 'R', COMP_REPORT_BYTES);
        const std::vector<Drawn> all = Paint(r.paint);
        EXPECT_NE(Find(all, r.frame), nullptr);
        EXPECT_TRUE(Texts(all).empty());
        // Puts a terminator back so the buffer is never left unterminated.
        r.text[0] = '\0';
    }
}

}  // namespace
