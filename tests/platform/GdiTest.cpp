// GDI text and bitmaps: glyphs in fixed cells, monochrome in the text colour, clipped to the DIB;
// FillRect; what SelectObject and DeleteObject do with objects in use.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/CodePage.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Window.h"

namespace {

// Builds a fixed-pitch font with the given cell height and width. Every caller passes a width of
// half the height (12/6, 10/5, 20/10), so the tests count a single-byte character as one cell of
// that width and a double-byte one as two.
HFONT MakeFont(int height, int width) {
    return CreateFontA(height, width, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_DONTCARE, nullptr);
}

// Creates a 32-bit uncompressed DIB section and returns its pixel pointer through bits. By the
// BITMAPINFOHEADER rule, a negative height means top-down rows, so Canvas passes -h for top-down.
HBITMAP MakeDib(int width, int height, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// A memory DC drawing into a DIB section of its own (top-down unless asked otherwise).
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    uint32_t* bits = nullptr;
    int width, height;
    bool topDown;

    // The DIB is selected into the new DC, and the bitmap it replaces is kept in oldBitmap.
    // TRANSPARENT is the default here so that only glyph pixels change, and tests that want a
    // background switch to OPAQUE themselves.
    Canvas(int w, int h, bool topDownRows = true) : width(w), height(h), topDown(topDownRows) {
        dc = CreateCompatibleDC(nullptr);
        void* p = nullptr;
        bitmap = MakeDib(w, topDown ? -h : h, &p);
        bits = static_cast<uint32_t*>(p);
        oldBitmap = SelectObject(dc, bitmap);
        SetBkMode(dc, TRANSPARENT);
    }
    // The original bitmap is put back before the DIB is deleted, so the DIB is no longer selected
    // anywhere when DeleteObject runs; the DC goes last.
    ~Canvas() {
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // True only if every step of construction produced a value.
    bool ok() const { return dc && bitmap && bits && oldBitmap; }
    // y always counts from the top. A bottom-up DIB stores the top row last, so with height 20 and
    // bottom-up rows, At(x, 0) reads memory row 19.
    uint32_t At(int x, int y) const { return bits[static_cast<size_t>(topDown ? y : height - 1 - y) * width + x]; }
    // Passes the byte count, so a double-byte character counts as two.
    void Draw(int x, int y, const std::string& text) { TextOutA(dc, x, y, text.data(), static_cast<int>(text.size())); }
};

// Where the non-zero pixels are, and whether all of them are one colour.
struct Ink {
    int count = 0;
    // The bounds start inverted so that the first inked pixel sets all four. With count 0 they
    // stay at INT_MAX/INT_MIN.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // right, bottom exclusive
    bool oneColour = true;
};

// Scans every pixel through At, so rows come out top-first whatever the DIB orientation. A zero
// pixel counts as untouched; any other value adds to the count, widens the box and is compared
// with colour.
Ink InkOf(const Canvas& canvas, uint32_t colour) {
    Ink ink;
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            uint32_t p = canvas.At(x, y);
            if (!p) continue;
            ++ink.count;
            if (p != colour) ink.oneColour = false;
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            ink.right = std::max(ink.right, x + 1);
            ink.bottom = std::max(ink.bottom, y + 1);
        }
    }
    return ink;
}

// Double-byte characters (Hangul syllables) in the code page.
const char kGa[] = "\xB0\xA1";
const char kHan[] = "\xC7\xD1";
const char kGeul[] = "\xB1\xDB";

// The three fonts are created once per suite and shared by every test; SetUp stops a test early if
// any of them failed.
class Gdi : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        font12 = MakeFont(12, 6);
        font10 = MakeFont(10, 5);
        font20 = MakeFont(20, 10);
    }
    static void TearDownTestSuite() {
        DeleteObject(font12);
        DeleteObject(font10);
        DeleteObject(font20);
    }
    void SetUp() override {
        ASSERT_NE(font12, nullptr);
        ASSERT_NE(font10, nullptr);
        ASSERT_NE(font20, nullptr);
    }
    // Any height other than 10 or 20 gets the 12-high font.
    static HFONT FontOf(int height) { return height == 10 ? font10 : height == 20 ? font20 : font12; }
    static HFONT font12, font10, font20;
};
HFONT Gdi::font12 = nullptr;
HFONT Gdi::font10 = nullptr;
HFONT Gdi::font20 = nullptr;

TEST_F(Gdi, GlyphsAreMonochromeInTheTextColourAndStayInTheirCells) {
    struct Case {
        int height, width;
        std::string text;
        int cells;
        int x, y;
    };
    // Each case gives the font height and cell width, the text, how many cells it takes, and where
    // it is drawn.
    const Case cases[] = {
        {12, 6, "A", 1, 0, 0},   {12, 6, "g", 1, 5, 3},    {12, 6, kGa, 2, 0, 0},  {12, 6, kHan, 2, 3, 2},
        {10, 5, "W", 1, 0, 0},   {10, 5, kGeul, 2, 1, 1},  {20, 10, "A", 1, 0, 0}, {20, 10, kGa, 2, 4, 4},
    };
    for (const Case& c : cases) {
        // The bytes are converted to UTF-8 so that a failure message shows the character rather
        // than raw bytes.
        SCOPED_TRACE(std::to_string(c.height) + " high, text " + CodePageToUtf8(c.text.data(), c.text.size()));
        Canvas canvas(64, 48);
        ASSERT_TRUE(canvas.ok());
        SelectObject(canvas.dc, FontOf(c.height));
        SetTextColor(canvas.dc, RGB(0x12, 0x34, 0x56));
        canvas.Draw(c.x, c.y, c.text);
        // RGB() puts red in the low byte, but a 32-bit DIB pixel holds red in bits 16 to 23.
        // RGB(0x12, 0x34, 0x56) therefore reads back as 0x123456.
        Ink ink = InkOf(canvas, 0x123456);
        EXPECT_TRUE(ink.oneColour) << "every drawn pixel is the text colour, nothing in between";
        EXPECT_GE(ink.count, c.height / 2);
        EXPECT_GE(ink.left, c.x);
        EXPECT_GE(ink.top, c.y);
        // The ink must stay inside the cells. For example, kHan at x = 3 with width 6 must end by
        // x = 3 + 2 * 6 = 15.
        EXPECT_LE(ink.right, c.x + c.cells * c.width);
        EXPECT_LE(ink.bottom, c.y + c.height);
        if (c.cells == 2) {
            // A syllable fills both its cells and most of their height.
            EXPECT_LT(ink.left, c.x + c.width);
            EXPECT_GT(ink.right, c.x + c.width);
            EXPECT_GE(ink.bottom - ink.top, c.height / 2);
        }
    }
}

TEST_F(Gdi, LettersShareABaselineAndDescendersGoBelowIt) {
    for (int height : {10, 12, 20}) {
        SCOPED_TRACE(height);
        // Each letter is drawn on its own fresh canvas at (0, 0), so the bottoms of the ink boxes
        // can be compared directly as baselines.
        auto inkOf = [&](const char* text) {
            Canvas canvas(32, 32);
            SelectObject(canvas.dc, FontOf(height));
            SetTextColor(canvas.dc, RGB(255, 255, 255));
            canvas.Draw(0, 0, text);
            return InkOf(canvas, 0xFFFFFF);
        };
        Ink a = inkOf("A"), h = inkOf("H"), e = inkOf("E"), x = inkOf("x"), g = inkOf("g"), p = inkOf("p");
        EXPECT_EQ(a.bottom, h.bottom);
        EXPECT_EQ(a.bottom, e.bottom);
        EXPECT_EQ(a.bottom, x.bottom);
        EXPECT_GT(g.bottom, a.bottom);
        EXPECT_GT(p.bottom, a.bottom);
        EXPECT_GT(x.top, a.top) << "a small letter is lower than a capital";
        // A capital must cover at least half the cell height, so that a blank or tiny result
        // cannot pass the equalities above.
        EXPECT_GE(a.bottom - a.top, height / 2);
    }
}

TEST_F(Gdi, CharactersTakeOneCellOrTwoAndOpaqueFillsThem) {
    struct Case {
        const char* name;
        std::string text;
        int cells;
    };
    // A lone lead byte at the end, and a pair the code page has no character for, are each still
    // expected to take two cells, so drawing never loses its place.
    const Case cases[] = {
        {"one letter", "A", 1},
        {"two letters", "AB", 2},
        {"a syllable", kGa, 2},
        {"a syllable and a letter", std::string(kGa) + "A", 3},
        {"two syllables", std::string(kGa) + kHan, 4},
        {"a lead byte at the end", "A\xB0", 2},
        {"a pair the code page has no character for", "\xC9\xA1", 2},
        {"nothing", "", 0},
    };
    const int x = 2, y = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(60, 20);
        SelectObject(canvas.dc, font12);
        SetTextColor(canvas.dc, RGB(255, 255, 255));
        SetBkColor(canvas.dc, RGB(0, 0, 0xFF));
        SetBkMode(canvas.dc, OPAQUE);
        canvas.Draw(x, y, c.text);
        int wrong = 0;
        for (int py = 0; py < canvas.height; ++py) {
            for (int px = 0; px < canvas.width; ++px) {
                // The opaque area is cells * 6 wide and 12 high from (x, y). Inside it each pixel
                // must be the blue background or the white text; outside it each must stay zero.
                // With no text, no pixel may change.
                bool inside = px >= x && px < x + c.cells * 6 && py >= y && py < y + 12;
                uint32_t p = canvas.At(px, py);
                if (inside ? (p != 0x0000FF && p != 0xFFFFFF) : p != 0) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    // A letter after a syllable is the letter drawn two cells on.
    Canvas after(40, 14), alone(40, 14);
    for (Canvas* canvas : {&after, &alone}) {
        SelectObject(canvas->dc, font12);
        SetTextColor(canvas->dc, RGB(255, 255, 255));
    }
    after.Draw(0, 0, std::string(kGa) + "A");
    // Two cells of 6 pixels put the lone letter at x = 12, where it should land after the
    // syllable. Only columns 12 to 39 are compared.
    alone.Draw(12, 0, "A");
    int differ = 0;
    for (int py = 0; py < 14; ++py) {
        for (int px = 12; px < 40; ++px) differ += after.At(px, py) != alone.At(px, py);
    }
    EXPECT_EQ(differ, 0);
    // Checks that the canvases compared are not both blank.
    EXPECT_GT(InkOf(alone, 0xFFFFFF).count, 0);
}

TEST_F(Gdi, TextIsClippedToTheBitmapAndNothingElseChanges) {
    // Each draw into a small section is compared with the same draw into a larger one around it:
    // what lies inside the small one must be the same, whatever crosses its edges.
    const int w = 30, h = 20, guard = 40;
    // 1 + 2 + 1 + 2 + 1 + 1 = 8 cells, i.e. 48 pixels across a section only 30 wide.
    const std::string text = std::string("A") + kGa + "B" + kHan + "gW";  // 8 cells, wider than the section
    struct Position {
        int x, y;
    };
    // The positions cross every edge. For example, (0, -11) leaves only row 0 of the 12-high text
    // inside, and (29, 0) only column 29.
    const Position positions[] = {{-7, -5}, {25, 3}, {3, 15}, {-40, 2}, {29, 0}, {0, -11}, {-3, 14}, {-13, 4}};
    for (bool topDown : {true, false}) {
        for (const Position& at : positions) {
            SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y) + (topDown ? " top-down" : " bottom-up"));
            // The large canvas is always top-down, while the small one tries both orientations.
            // Its (0, 0) corresponds to (guard, guard) in the large one.
            Canvas small(w, h, topDown), large(w + 2 * guard, h + 2 * guard);
            for (Canvas* canvas : {&small, &large}) {
                SelectObject(canvas->dc, font12);
                SetTextColor(canvas->dc, RGB(255, 255, 0));
                SetBkColor(canvas->dc, RGB(0, 0, 0x80));
                SetBkMode(canvas->dc, OPAQUE);
            }
            // TextOutA is called directly here because it must still report success when part or
            // all of the text falls outside.
            EXPECT_TRUE(TextOutA(small.dc, at.x, at.y, text.data(), static_cast<int>(text.size())));
            large.Draw(at.x + guard, at.y + guard, text);
            int differ = 0;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) differ += small.At(x, y) != large.At(x + guard, y + guard);
            }
            EXPECT_EQ(differ, 0);
        }
    }
    // Far off the section in any direction: nothing drawn, nothing overflows.
    const Position far[] = {{INT_MAX, 0}, {INT_MIN, 0}, {0, INT_MAX}, {0, INT_MIN}, {INT_MAX - 5, INT_MAX - 5}};
    // Each of these is far off the section. The red opaque background would show if any cell were
    // filled, and the extreme coordinates exercise the position arithmetic at the limits of int.
    for (const Position& at : far) {
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
        Canvas canvas(w, h);
        SelectObject(canvas.dc, font12);
        SetTextColor(canvas.dc, RGB(255, 255, 255));
        SetBkMode(canvas.dc, OPAQUE);
        SetBkColor(canvas.dc, RGB(255, 0, 0));
        EXPECT_TRUE(TextOutA(canvas.dc, at.x, at.y, text.data(), static_cast<int>(text.size())));
        EXPECT_EQ(InkOf(canvas, 0).count, 0);
    }
}

TEST_F(Gdi, FillRectFillsTheClippedRectangleWithTheBrushColour) {
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_NE(brush, nullptr);
    // Right and bottom are exclusive. The list has clipped rectangles, a zero-width one (5, 5, 5,
    // 9), an inverted one (8, 2, 4, 6), the exact bitmap, and one enclosing it. FillRect must
    // return 1 for each, even when nothing is filled.
    const RECT rects[] = {{2, 3, 7, 8},    {-5, -5, 3, 2},  {15, 6, 40, 40},       {5, 5, 5, 9},
                          {8, 2, 4, 6},    {0, 0, 20, 10},  {-100, -100, 100, 100}};
    for (const RECT& r : rects) {
        SCOPED_TRACE(std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                     std::to_string(r.bottom));
        Canvas canvas(20, 10);
        EXPECT_EQ(FillRect(canvas.dc, &r, brush), 1);
        int wrong = 0;
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 20; ++x) {
                bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                // The inside test puts no pixel inside an empty or inverted rectangle, so those
                // must leave the canvas all zero. RGB(1, 2, 3) reads back as 0x010203.
                wrong += canvas.At(x, y) != (inside ? 0x010203u : 0u);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    // The window layer's stock brushes fill too; a null brush or context does not.
    Canvas canvas(4, 4);
    RECT all = {0, 0, 4, 4}, part = {1, 1, 3, 3};
    EXPECT_EQ(FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 1);
    EXPECT_EQ(FillRect(canvas.dc, &part, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
    EXPECT_EQ(canvas.At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(1, 1), 0u);
    // Neither refused call may touch the white fill.
    EXPECT_EQ(FillRect(canvas.dc, &all, nullptr), 0);
    EXPECT_EQ(FillRect(nullptr, &all, brush), 0);
    EXPECT_EQ(canvas.At(0, 0), 0xFFFFFFu);
    DeleteObject(brush);
}

TEST_F(Gdi, SelectObjectAndTheSettersReturnWhatTheyReplace) {
    HDC dc = CreateCompatibleDC(nullptr), other = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    void* bits = nullptr;
    HBITMAP bitmap1 = MakeDib(8, -8, &bits), bitmap2 = MakeDib(8, 8, &bits);
    HBRUSH brush1 = CreateSolidBrush(RGB(1, 1, 1)), brush2 = CreateSolidBrush(RGB(2, 2, 2));

    struct Pair {
        const char* kind;
        HGDIOBJ first, second;
    };
    const Pair pairs[] = {{"font", font12, font20}, {"bitmap", bitmap1, bitmap2}, {"brush", brush1, brush2}};
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.kind);
        // The sequence is first, second, original, first, and each call must return the object it
        // replaced. After the loop, dc still holds font12, bitmap1 and brush1.
        HGDIOBJ original = SelectObject(dc, p.first);
        EXPECT_NE(original, nullptr) << "a new context has an object of each kind already";
        EXPECT_EQ(SelectObject(dc, p.second), p.first);
        EXPECT_EQ(SelectObject(dc, original), p.second);
        EXPECT_EQ(SelectObject(dc, p.first), original);
    }
    // A bitmap is in one context at a time.
    EXPECT_EQ(SelectObject(other, bitmap1), nullptr);
    EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
    EXPECT_EQ(SelectObject(nullptr, font12), nullptr);

    // These assert the defaults of a new context: black text, a white background and OPAQUE mode.
    EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(dc, RGB(4, 5, 6)), RGB(1, 2, 3));
    EXPECT_EQ(SetBkColor(dc, RGB(7, 8, 9)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkColor(dc, RGB(0, 0, 0)), RGB(7, 8, 9));
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    // An unknown mode returns 0 and leaves TRANSPARENT in place, as the next call's return shows.
    EXPECT_EQ(SetBkMode(dc, 99), 0);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
    EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_TEXT);
    EXPECT_EQ(SetTextAlign(dc, TA_LEFT | TA_TOP), static_cast<UINT>(TA_LEFT | TA_TOP));
    EXPECT_EQ(SetTextColor(nullptr, 0), CLR_INVALID);

    // The contexts are deleted first so that none of the four objects is selected when it is
    // deleted. The shared fonts belong to the fixture and are left alone.
    DeleteDC(dc);
    DeleteDC(other);
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(bitmap1), static_cast<HGDIOBJ>(bitmap2),
                           static_cast<HGDIOBJ>(brush1), static_cast<HGDIOBJ>(brush2)}) {
        EXPECT_TRUE(DeleteObject(object));
    }
}

TEST_F(Gdi, ObjectsDeletedWhileSelectedStayInUseUntilTheContextLetsGo) {
    HDC dc = CreateCompatibleDC(nullptr), other = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = MakeDib(16, -16, &bits);
    HFONT font = MakeFont(12, 6);
    ASSERT_NE(font, nullptr);
    SelectObject(dc, bitmap);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    // Deleting an object that is still selected succeeds.
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(font));
    // The handles are dead for everyone else ...
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(SelectObject(other, bitmap), nullptr);
    EXPECT_EQ(SelectObject(other, font), nullptr);
    // ... but the context still draws with them (the sanitizer sees any use after free).
    EXPECT_TRUE(TextOutA(dc, 0, 0, "W", 1));
    int ink = 0;
    // The DIB is 16 x 16 pixels.
    for (int i = 0; i < 16 * 16; ++i) ink += static_cast<uint32_t*>(bits)[i] != 0;
    EXPECT_GT(ink, 0);
    // Letting go frees them (the leak check sees any that stay).
    EXPECT_TRUE(DeleteDC(dc));
    // The second DeleteDC on the same handle must fail.
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_TRUE(DeleteDC(other));
}

TEST_F(Gdi, RefusedRequests) {
    // The start-up's missing-font path.
    setenv("BRIGHTMEADOW_FONT_FAIL", "1", 1);
    EXPECT_EQ(MakeFont(12, 6), nullptr);
    unsetenv("BRIGHTMEADOW_FONT_FAIL");
    HFONT font = MakeFont(12, 6);
    EXPECT_NE(font, nullptr);
    EXPECT_TRUE(DeleteObject(font));

    struct Case {
        const char* name;
        int width, height;
        WORD bitCount;
        DWORD compression;
    };
    // Each header must be refused. The last case, 2^20 pixels square at 4 bytes per pixel, would
    // need 2^42 bytes.
    const Case cases[] = {
        {"16 bits per pixel", 8, 8, 16, BI_RGB}, {"24 bits per pixel", 8, 8, 24, BI_RGB},
        {"compressed", 8, 8, 32, 3},             {"no width", 0, 8, 32, BI_RGB},
        {"no height", 8, 0, 32, BI_RGB},         {"negative width", -8, 8, 32, BI_RGB},
        {"too large", 1 << 20, -(1 << 20), 32, BI_RGB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = c.width;
        info.bmiHeader.biHeight = c.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = c.bitCount;
        info.bmiHeader.biCompression = c.compression;
        // bits starts as a non-null value so that the test can see the failed call set it to null.
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
        EXPECT_EQ(bits, nullptr);
    }
    EXPECT_FALSE(TextOutA(nullptr, 0, 0, "A", 1));
    Canvas canvas(8, 8);
    EXPECT_FALSE(TextOutA(canvas.dc, 0, 0, nullptr, 1));
    EXPECT_FALSE(TextOutA(canvas.dc, 0, 0, "A", -1));
}

TEST_F(Gdi, DrawingFromSeveralThreadsGivesTheSameGlyphs) {
    // Syllables not drawn by the other tests, so the threads fill the glyph cache together.
    std::string text;
    // This builds 94 two-byte characters sharing one lead byte, 188 bytes in all, so the canvas is
    // 188 * 6 = 1128 pixels wide.
    for (int trail = 0xA1; trail <= 0xFE; ++trail) text += std::string{'\xB5', static_cast<char>(trail)};
    const int width = static_cast<int>(text.size()) * 6, height = 12;
    auto draw = [&](std::vector<uint32_t>* out) {
        Canvas canvas(width, height);
        SelectObject(canvas.dc, font12);
        SetTextColor(canvas.dc, RGB(255, 255, 255));
        canvas.Draw(0, 0, text);
        // The pixels are copied out before the canvas, and its DIB, are destroyed at the end of
        // the lambda.
        out->assign(canvas.bits, canvas.bits + width * height);
    };
    std::vector<std::vector<uint32_t>> results(4);
    std::vector<std::thread> threads;
    // Four threads draw at once. The fifth draw, on the main thread after they join, gives the
    // reference.
    for (auto& result : results) threads.emplace_back(draw, &result);
    for (auto& t : threads) t.join();
    std::vector<uint32_t> again;
    draw(&again);
    int ink = 0;
    for (uint32_t p : again) ink += p != 0;
    // More inked pixels than text bytes shows that the reference is not blank. The equality below
    // then compares each thread's pixels with it one for one.
    EXPECT_GT(ink, static_cast<int>(text.size()));
    for (const auto& result : results) EXPECT_TRUE(result == again);
}

}  // namespace
