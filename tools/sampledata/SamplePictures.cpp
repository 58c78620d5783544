// Draws the sample pictures: flat panels with borders, buttons where the screens click, labels in
// the built-in pixel font, soft glows for the particles; each written as a TXB file.
#include "tools/sampledata/SamplePictures.h"

#include <cstdio>
#include <functional>
#include <iterator>

#include "tools/datawriters/DataWriters.h"
#include "tools/sampledata/PictureKit.h"
#include "tools/sampledata/PictureLayout.h"
#include "tools/sampledata/SampleInterface.h"
#include "tools/sampledata/SampleShopPictures.h"

namespace sampledata {

// Screen widths for which the full-screen pictures are drawn. Jobs and SamplePictureList each make
// one QRL logo, one Tidewater logo, one login background and every loading picture per width, so
// each width adds eleven files.
const int kSampleScreenWidths[] = {800, 960, 1024};
// Taken from the array itself, so a width added above is counted with no other change.
const int kSampleScreenWidthCount = static_cast<int>(std::size(kSampleScreenWidths));
// Loading picture stems. Each is joined with "_" and a screen width, for example
// "Texture/BrightmeadowDesktop03_960.txb".
const char* const kLoadingPictureNames[] = {
    "BrightmeadowDesktop01", "BrightmeadowDesktop02", "BrightmeadowDesktop03", "BrightmeadowDesktop04",
    "BrightmeadowDesktop05", "BrightmeadowDesktop06", "BrightmeadowDesktop07", "BrightmeadowDesktop08",
};
// Eight names, matching the eight top colours that LoadingPicture picks by index % 8.
const int kLoadingPictureCount = static_cast<int>(std::size(kLoadingPictureNames));

// Cells of the effect sheet as {x, y, w, h}. Effect draws one particle in each, choosing the shape
// by the cell's index and by whether it is square. For example, cell 18 {316, 1, 188, 188} is a
// magic circle and cell 25 {1, 442, 125, 62}, being wider than tall, is a streak.
const Rect kEffectFrames[kEffectFrameCount] = {
    {1, 1, 62, 62},      {64, 1, 62, 62},     {127, 1, 62, 62},    {190, 1, 62, 62},    {1, 64, 62, 62},
    {64, 64, 62, 62},    {127, 64, 62, 62},   {191, 65, 60, 60},   {1, 127, 62, 62},    {64, 127, 62, 62},
    {127, 127, 62, 62},  {190, 127, 62, 62},  {1, 190, 62, 62},    {64, 190, 62, 62},   {127, 190, 62, 62},
    {253, 1, 62, 62},    {253, 64, 62, 62},   {253, 127, 62, 62},  {316, 1, 188, 188},  {316, 190, 188, 188},
    {190, 190, 62, 62},  {253, 190, 62, 62},  {1, 253, 62, 62},    {1, 316, 125, 125},  {64, 253, 62, 62},
    {1, 442, 125, 62},   {127, 420, 125, 84}, {127, 253, 62, 62},  {379, 445, 22, 22},  {190, 253, 62, 62},
    {253, 253, 62, 62},  {127, 316, 62, 62},  {190, 316, 62, 62},  {253, 442, 32, 42},  {253, 316, 62, 62},
    {379, 376, 22, 22},  {423, 376, 22, 22},  {379, 398, 22, 22},  {423, 398, 22, 22},  {401, 376, 22, 22},
    {445, 376, 22, 22},  {401, 398, 22, 22},  {445, 398, 22, 22},  {379, 420, 22, 22},  {401, 420, 22, 22},
    {423, 420, 22, 22},  {401, 442, 22, 22},  {423, 442, 22, 22},  {445, 442, 22, 22},
};

namespace {

// Every full-screen picture uses a 1024-square texture whatever its width. The content covers only
// width x 3/4 width, for example 800 x 600, and the rest keeps the background colour.
constexpr int kLoginTexSize = 1024;  // the logos', background's and loading pictures' textures
// The one screen width at which the login screen draws its sparks.
constexpr int kSparkScreenWidth = 800;

// ---- Full-screen pictures: content laid out on width x 3/4 width from the source origin.

Canvas Logo(int width, int origin, const std::string& name, const std::string& line, Argb back, Argb ink) {
    // The whole texture takes the back colour, including the part outside the screen area.
    Canvas c(kLoginTexSize, kLoginTexSize, back);
    // 800 gives 600, 960 gives 720, 1024 gives 768.
    const int height = width * 3 / 4;
    const Rect screen{origin, origin, width, height};
    // Text scale grows with the width: 800 gives 12, 960 gives 15, 1024 gives 16.
    const int scale = width / 64;
    c.Frame({origin + 20, origin + 20, width - 40, height - 40}, ink, 2);
    // The name sits 6 * scale above the middle in a box 9 * scale tall.
    c.CentredText({screen.x, screen.y + height / 2 - 6 * scale, width, 9 * scale}, name, ink, kShadow, scale);
    // The second line uses a third of the scale, with integer division: 12 gives 4, and 15 or 16
    // both give 5.
    c.CentredText({screen.x, screen.y + height / 2 + 5 * scale, width, 7 * (scale / 3)}, line, kGrey, kShadow,
                  scale / 3);
    return c;
}

Canvas LoginBackground(int width) {
    // The base green covers the whole texture; the sky and ground bands are drawn over it.
    Canvas c(kLoginTexSize, kLoginTexSize, 0xFF3C7A30);
    const int height = width * 3 / 4;
    // The horizon lies just past 11/20 of the screen height: 800 gives 1 + 600 * 11 / 20 = 331.
    const int horizon = 1 + height * 11 / 20;
    // The sky shades from dark blue at the top to pale blue at the horizon.
    c.VerticalBands({0, 0, kLoginTexSize, horizon}, 0xFF20407A, 0xFF9CC8F0, 24);
    // The sun sits at 4/5 of the width and 1/5 of the height, at (641, 121) for 800. Its glow is
    // drawn first so that the disc lies over it.
    c.Glow(1 + width * 4 / 5, 1 + height / 5, width / 12, 0xFFFFF0A0, 6);
    c.Disc(1 + width * 4 / 5, 1 + height / 5, width / 30, 0xFFFFF4C0);
    c.VerticalBands({0, horizon, kLoginTexSize, kLoginTexSize - horizon}, 0xFF5A9A40, 0xFF2C5C20, 12);
    // Two hills below the horizon, the right one larger and darker.
    c.Disc(1 + width / 5, horizon + height / 3, height / 3, 0xFF4C8C38);
    c.Disc(1 + width * 3 / 4, horizon + height / 2, height / 2, 0xFF447E32);
    // Flowers of the meadow.
    for (int i = 0; i < 40; ++i) {
        // Positions are spread by multiplying the index rather than by random numbers, so each run
        // draws the same picture. For 800, y wraps within 600 - 331 - 30 = 239 rows below horizon
        // + 20; i = 1 gives (98, 404).
        const int x = 1 + (i * 97) % width, y = horizon + 20 + (i * 53) % (height - horizon - 30);
        // The colours cycle yellow, white, pink by i % 3.
        c.Disc(x, y, 2, i % 3 == 0 ? 0xFFF0E060 : (i % 3 == 1 ? 0xFFF0F0F0 : 0xFFE08090));
    }
    // A dark glade around the points where the login screen lets its sparks rise and fall. Only
    // the 800-pixel screen draws the sparks: there its texels are see-through, so that the
    // background's second pass leaves the sparks showing; the other widths draw no sparks and
    // would show the cleared screen through it, so there the glade is a shaded clearing.
    const int gladeX = 1 + width * 27 / 100, gladeY = 1 + height * 55 / 100, gladeR = width * 18 / 100;
    // A disc 4 pixels wider than the glade leaves a dark rim around it. For 800 the glade is
    // centred at (217, 331) with radius 144.
    c.Disc(gladeX, gladeY, gladeR + 4, 0xFF1C3414);
    // Only the width the login screen draws sparks at gets the see-through hole.
    if (width == kSparkScreenWidth) {
        c.Disc(gladeX, gladeY, gladeR, kTransparent);
    } else {
        // Three nested discs, each lighter, shade the clearing toward its middle.
        c.Disc(gladeX, gladeY, gladeR, 0xFF2A5020);
        c.Disc(gladeX, gladeY, gladeR * 3 / 4, 0xFF34602A);
        c.Disc(gladeX, gladeY, gladeR / 2, 0xFF3E6E32);
        for (int i = 0; i < 12; ++i) {
            // Twelve flowers are spread over the middle of the clearing by the same multiplying of
            // the index as the meadow's.
            const int x = gladeX - gladeR / 2 + (i * 37) % gladeR, y = gladeY - gladeR / 3 + (i * 23) % (gladeR * 2 / 3);
            c.Disc(x, y, 2, i % 2 == 0 ? 0xFFF0E060 : 0xFFF0F0F0);
        }
    }
    return c;
}

Canvas LoadingPicture(int index, int width) {
    // One top colour per loading picture, in the order of kLoadingPictureNames.
    static const Argb kTops[] = {0xFF2A3A6A, 0xFF5A2A4A, 0xFF2A5A4A, 0xFF5A4A2A,
                                 0xFF3A2A6A, 0xFF2A4A6A, 0xFF4A5A2A, 0xFF6A3A2A};
    const Argb top = kTops[index % 8];
    // Each picture shades from its top colour down to the shadow colour over the whole texture.
    Canvas c(kLoginTexSize, kLoginTexSize, kShadow);
    const int height = width * 3 / 4;
    c.VerticalBands({0, 0, kLoginTexSize, kLoginTexSize}, top, kShadow, 32);
    // 800 gives 8, 960 gives 9, 1024 gives 10.
    const int scale = width / 100;
    c.CentredText({1, 1 + height / 4, width, 9 * scale}, "BRIGHTMEADOW", kLabel, kShadow, scale);
    char line[32];
    // Numbers count from 1: index 0 reads "LOADING PICTURE 1".
    std::snprintf(line, sizeof(line), "LOADING PICTURE %d", index + 1);
    // Half the title's scale, with integer division, so 8 and 9 both give 4.
    c.CentredText({1, 1 + height / 4 + 12 * scale, width, 7 * (scale / 2)}, line, kGrey, kShadow, scale / 2);
    return c;
}

// ---- The login screen's title and dialog sheet.

Canvas LoginTitle() {
    Canvas c(kLoginTitleWidth, kLoginTitleHeight);
    const Rect& t = kLoginTitle;
    // A half-transparent warm glow centred on the title area, reaching 20 pixels past half its
    // height.
    c.Glow(t.x + t.w / 2, t.y + t.h / 2, t.h / 2 + 20, 0xA0FFE8A0, 8);
    // Box heights are 7 per unit of scale: 42 at scale 6 here, 21 at scale 3 below.
    c.CentredText({t.x, t.y + 50, t.w, 42}, "BRIGHTMEADOW", kGold, kShadow, 6);
    c.CentredText({t.x, t.y + 120, t.w, 21}, "A SAMPLE WORLD", kWhite, kShadow, 3);
    return c;
}

void DialogFrame(Canvas& c) {
    // The dialog frame is a bordered panel with a dark inset box and a dark strip beside it.
    c.Panel(Whole(c), kPanelFill, kPanelLight, kPanelDark, kBorder);
    c.Fill({12, 21, 188, 107}, kInset);
    c.Frame({12, 21, 188, 107}, kPanelDark);
    c.Fill({205, 23, 7, 103}, kPanelDark);
}

// The login page: the fields with their labels and the three buttons where the page clicks.
void LoginFace(Canvas& c) {
    c.Panel(Whole(c), kPanelFill, kPanelLight, kPanelDark, kBorder);
    c.ShadowText(12, 12, "LOGIN", kGold, kShadow);
    c.ShadowText(15, 53, "ID", kGrey, kShadow);
    // The ID and password fields lie at the same x and 35 pixels apart, level with their labels.
    Field(c, {71, 50, 127, 15});
    c.ShadowText(15, 88, "PASSWORD", kGrey, kShadow);
    Field(c, {71, 85, 127, 15});
    c.ShadowText(71, 113, "RETURN LOGS IN", kGrey, kShadow);
    // Three buttons are stacked at x 230, where the login page takes its clicks.
    Button(c, {230, 29, 48, 22}, "LOGIN");
    Button(c, {230, 64, 48, 22}, "EXIT", true);
    Button(c, {230, 101, 48, 22}, "WEB");
}

void CharPanel(Canvas& c) {
    c.Panel(Whole(c), kPanelFill, kPanelLight, kPanelDark, kBorder);
    c.ShadowText(17, 12, "CHARACTERS", kGold, kShadow);
    // Three character slots 129 pixels apart: slot 3's box starts at y 287 and ends at 409.
    for (int slot = 0; slot < 3; ++slot) {
        const Rect box{17, 29 + 129 * slot, 121, 122};
        c.Fill(box, kInset);
        c.Frame(box, kPanelDark);
        char label[16];
        // Slots are labelled from 1: "SLOT 1" to "SLOT 3".
        std::snprintf(label, sizeof(label), "SLOT %d", slot + 1);
        c.ShadowText(box.x + 4, box.y + 4, label, kGrey, kShadow);
    }
    // Fixed label positions in the panel's own pixels, beside the slot boxes.
    const struct {
        const char* text;
        int x, y;
    } labels[] = {
        {"CLASS", 202, 42}, {"NAME", 202, 112}, {"LEVEL", 202, 150}, {"VALUE 1", 202, 186},
        {"VALUE 2", 202, 222}, {"STR", 158, 269}, {"DEX", 239, 269}, {"INT", 158, 305}, {"CON", 239, 305},
    };
    for (const auto& l : labels) c.ShadowText(l.x, l.y, l.text, kGrey, kShadow);
    // The START and BACK buttons sit below the attribute labels.
    Button(c, {150, 345, 66, 33}, "START");
    Button(c, {237, 345, 65, 33}, "BACK");
}

void CreatePanel(Canvas& c) {
    // Drawn in screen pixels, so the controls land where the creation screen clicks.
    const int dx = -kCreatePanelScreenX, dy = -kCreatePanelScreenY;
    c.Panel(Whole(c), kPanelFill, kPanelLight, kPanelDark, kBorder);
    c.ShadowText(339 + dx, 113 + dy, "CLASS", kGold, kShadow);
    c.ShadowText(606 + dx, 113 + dy, "NEW CHARACTER", kGold, kShadow);
    c.Fill({336 + dx, 120 + dy, 123, 266}, kInset);
    c.ShadowText(490 + dx, 129 + dy, "FACE", kGrey, kShadow);
    c.ShadowText(511 + dx, 156 + dy, "HEAD", kGrey, kShadow);
    static const char* const kAttributes[] = {"STR", "DEX", "INT", "CON"};
    // Attribute rows are 40 pixels apart. Each has a value field, a "+" button at the row's top
    // and a "-" button 16 pixels below it; row 4 starts at y 249.
    for (int i = 0; i < 4; ++i) {
        const int y = 129 + 40 * i;
        c.ShadowText(620 + dx, y + 9 + dy, kAttributes[i], kLabel, kShadow);
        Field(c, {662 + dx, y + 5 + dy, 40, 20});
        Button(c, {710 + dx, y + dy, 14, 14}, "+");
        Button(c, {710 + dx, y + 16 + dy, 14, 14}, "-");
    }
    c.ShadowText(620 + dx, 298 + dy, "POINTS", kLabel, kShadow);
    Field(c, {702 + dx, 294 + dy, 24, 16});
    c.ShadowText(609 + dx, 362 + dy, "NAME", kLabel, kShadow);
    Field(c, {604 + dx, 373 + dy, 86, 18});
    Button(c, {598 + dx, 447 + dy, 65, 35}, "CREATE");
    Button(c, {683 + dx, 449 + dy, 62, 34}, "CANCEL");
}

Canvas LoginDialog() {
    // The dialog sheet gathers every login and character-screen piece. Each Piece call draws into
    // the place its layout rectangle gives, on a canvas the size of that rectangle.
    Canvas c(kLoginDialogSize, kLoginDialogSize);
    Piece(c, kDialogFrame, DialogFrame);
    Piece(c, kLoginFace, LoginFace);
    // The OK picture's first four columns lie over the dialog's panel, left of the clicked area.
    Piece(c, kButtonOk, [](Canvas& p) {
        p.Fill(Whole(p), kPanelFill);
        // The button starts 4 pixels in and keeps the rest of the piece's width.
        Button(p, {4, 0, p.width() - 4, p.height()}, "OK");
    });
    Piece(c, kButtonCancel, [](Canvas& p) { Button(p, Whole(p), "CANCEL"); });
    Piece(c, kListBar, [](Canvas& p) { p.Panel(Whole(p), 0xFF8C6A28, 0xFFC8A050, 0xFF4C3814, kBorder); });
    Piece(c, kListThumb, [](Canvas& p) { p.Panel(Whole(p), kButtonFill, kButtonLight, kButtonDark, kBorder); });
    Piece(c, kArrowUp, [](Canvas& p) { ArrowButton(p, true); });
    Piece(c, kArrowDown, [](Canvas& p) { ArrowButton(p, false); });
    Piece(c, kDeleteButton, [](Canvas& p) { Button(p, Whole(p), "DELETE", true); });
    Piece(c, kSlotFrame, [](Canvas& p) { p.Frame(Whole(p), kGold, 3); });
    Piece(c, kFaceButton, [](Canvas& p) { Button(p, Whole(p), "*"); });
    Piece(c, kHeadBack, [](Canvas& p) { Button(p, Whole(p), "<"); });
    Piece(c, kHeadForward, [](Canvas& p) { Button(p, Whole(p), ">"); });
    Piece(c, kPreviewFrame, [](Canvas& p) { p.Frame(Whole(p), kGrey, 2); });
    Piece(c, kCharPanel, CharPanel);
    Piece(c, kCreatePanel, CreatePanel);
    // Class names in the order of kClassButton; ClassPicture numbers the same classes from 1.
    static const char* const kClasses[] = {"FIGHTER", "SCOUT", "MAGE", "CLERIC", "TAMER"};
    for (int i = 0; i < 5; ++i) {
        // i is captured by value, so each button draws its own class name.
        Piece(c, kClassButton[i], [i](Canvas& p) { Button(p, Whole(p), kClasses[i]); });
    }
    return c;
}

Canvas ClassPicture(int index) {
    // Index 0 is the plain "CLASS" picture; indices 1 to 5 follow the class button order. The
    // index must lie in 0 to 5.
    static const char* const kNames[] = {"CLASS", "FIGHTER", "SCOUT", "MAGE", "CLERIC", "TAMER"};
    static const Argb kColours[] = {0xFF808080, 0xFFC04030, 0xFF40A040, 0xFF4060D0, 0xFFE0D060, 0xFFA050C0};
    Canvas c(512, 512);
    // The glow keeps the class colour's RGB with alpha 0xC0: 0xFFC04030 becomes 0xC0C04030.
    c.Glow(256, 256, 250, (kColours[index] & 0x00FFFFFF) | 0xC0000000, 8);
    c.Disc(256, 220, 120, kColours[index]);
    // A smaller disc, mixed with white by 0.35, lightens the middle of the class disc.
    c.Disc(256, 220, 100, Mix(kColours[index], kWhite, 0.35f));
    // At scale 8 the label box is 56 = 7 * 8 pixels tall.
    c.CentredText({0, 380, 512, 56}, kNames[index], kLabel, kShadow, 8);
    return c;
}

// ---- The start-up sheets: interface atlas, caret, cursor, particles.

// Digits of the minimap, 3 x 5 in a 5 x 5 cell.
void SmallDigit(Canvas& c, int x, int y, int digit, Argb colour) {
    // Each digit is five rows of three characters, where '#' sets a pixel. The digit must lie in 0
    // to 9.
    static const char* const kDigits[10][5] = {
        {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"}, {"###", "..#", "###", "#..", "###"},
        {"###", "..#", ".##", "..#", "###"}, {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
        {"###", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."}, {"###", "#.#", "###", "#.#", "###"},
        {"###", "#.#", "###", "..#", "###"},
    };
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 3; ++col) {
            // The + 1 centres the 3-wide glyph in its 5-wide cell.
            if (kDigits[digit][row][col] == '#') c.Set(x + 1 + col, y + row, colour);
        }
    }
}

Canvas Interface() {
    Canvas c(kInterfaceSize, kInterfaceSize);
    // The loading screen's frame, bar background and bar come first, then the play gauges.
    Piece(c, kLoadingFrame, [](Canvas& p) { p.Panel(Whole(p), kPanelFill, kPanelLight, kPanelDark, kBorder); });
    Piece(c, kLoadingBarBack, [](Canvas& p) {
        p.Fill(Whole(p), 0xFF101420);
        p.Frame(Whole(p), kPanelDark);
    });
    Piece(c, kLoadingBar, [](Canvas& p) { p.VerticalBands(Whole(p), 0xFFF0D070, 0xFFA07020, 4); });
    // The gauge frame is filled black before its grey edge, so the HP and MP bars lie over a dark
    // back.
    c.Fill(kGaugeFrame, 0xFF000000);
    c.Frame(kGaugeFrame, kGrey);
    c.Fill(kHpBar, 0xFFE03030);
    c.Fill(kMpBar, 0xFF3060E0);
    c.Fill(kCastFrame, 0xFF000000);
    c.Fill(kCastBar, 0xFFE0C040);
    c.Panel(kSitSign, kPanelFill, kPanelLight, kPanelDark, kBorder);
    c.CentredText(kSitSign, "SIT", kLabel, kShadow);
    // Digits 0 to 9 are 8 pixels apart: digit 3 starts at kMinimapDigitX + 24.
    for (int i = 0; i < 10; ++i) SmallDigit(c, kMinimapDigitX + 8 * i, kMinimapDigitY, i, kWhite);
    // The play screen's remaining pieces are painted on the same sheet.
    PaintPlayPieces(c);
    return c;
}

Canvas SystemIme() {
    Canvas c(kSystemImeWidth, kSystemImeHeight);
    // The caret is a solid white rectangle on an otherwise blank sheet.
    c.Fill(kCaret, kWhite);
    return c;
}

// A pointing arrow with its tip at (x, y).
void Arrow(Canvas& c, int x, int y, Argb fill) {
    // The head has 17 rows. Widths grow 1 to 12 for rows 0 to 11, then shrink by 2 (10, 8, 6, 4,
    // 2), giving the notch. Each row is a border run with the fill inset one pixel on each side,
    // and row 0 is border only.
    for (int r = 0; r < 17; ++r) {
        const int w = r < 12 ? r + 1 : 12 - (r - 11) * 2;
        if (w > 0) c.Fill({x, y + r, w, 1}, kBorder);
        if (r > 0 && w > 2) c.Fill({x + 1, y + r, w - 2, 1}, fill);
    }
    // The tail is a 3-pixel border strip from rows 10 to 19, stepping right one pixel every two
    // rows: x + 5 at row 10, x + 9 at row 19.
    for (int r = 10; r < 20; ++r) c.Fill({x + 5 + (r - 10) / 2, y + r, 3, 1}, kBorder);
    // The fill runs down the middle pixel of the tail's strip, one row in from each end.
    for (int r = 11; r < 19; ++r) c.Set(x + 6 + (r - 10) / 2, y + r, fill);
}

Canvas Mouse() {
    Canvas c(kMouseWidth, kMouseHeight);
    // Cells are laid 8 per row: cell 13 sits in column 5, row 1.
    for (int cell = 0; cell < 32; ++cell) {
        const int x = (cell % 8) * kMouseCell, y = (cell / 8) * kMouseCell;
        const int cx = x + kMouseCell / 2, cy = y + kMouseCell / 2;
        // Cells 4 to 7 are arrows: 6 is gold, 5 and 6 carry a gold square, and 7 carries a
        // question mark.
        if (cell >= 4 && cell <= 7) {
            Arrow(c, x, y, cell == 6 ? kGold : kWhite);
            if (cell == 5 || cell == 6) c.Frame({x + 16, y + 16, 12, 12}, kGold, 2);
            if (cell == 7) c.CentredText({x + 14, y + 16, 16, 12}, "?", kLabel, kShadow);
        } else if (cell == 0) {
            // Cell 0 is a white cross with a small red square at its centre.
            c.Line(x + 4, y + 4, x + 27, y + 27, kWhite);
            c.Line(x + 27, y + 4, x + 4, y + 27, kWhite);
            c.Frame({cx - 3, cy - 3, 7, 7}, 0xFFE04040);
        } else if (cell == 24) {
            Triangle(c, {x + 6, y + 6, 20, 20}, false, kGold);
        } else if (cell == 26) {
            // Cell 26 is a diamond: rows widen 1 to 15 above the centre and narrow 15 to 1 from it
            // down.
            for (int i = 0; i < 8; ++i) c.Fill({cx - i, cy - 8 + i, 2 * i + 1, 1}, kGold);
            for (int i = 0; i < 8; ++i) c.Fill({cx - 7 + i, cy + i, 15 - 2 * i, 1}, kGold);
        } else {
            // Targeting (3 and its variants 8 to 23) and the actor target (25): a ring with a mark.
            c.Disc(cx, cy, 12, cell == 25 ? 0xFFE04040 : 0xFF40C0E0);
            // Clearing the inside leaves a 2-pixel ring with a 3 x 3 mark at its centre.
            c.Disc(cx, cy, 10, kTransparent);
            c.Fill({cx - 1, cy - 1, 3, 3}, kWhite);
            if (cell >= 8 && cell <= 23) {
                char label[4];
                // Variants are numbered from 1: cell 8 reads "1" and cell 23 reads "16", which
                // fits in the 4-byte buffer.
                std::snprintf(label, sizeof(label), "%d", cell - 7);
                c.Text(x + 1, y + 24, label, kWhite);
            }
        }
    }
    return c;
}

Canvas Effect() {
    Canvas c(kEffectSize, kEffectSize);
    static const Argb kTints[] = {0xFFFFFFFF, 0xFFB0D8FF, 0xFFFFE0A0, 0xFFFFB0B0, 0xFFB0FFB0, 0xFFE0B0FF};
    for (int f = 0; f < kEffectFrameCount; ++f) {
        const Rect& r = kEffectFrames[f];
        // The radius is half the shorter side less one: 62 gives 30 and 188 gives 93.
        const int cx = r.x + r.w / 2, cy = r.y + r.h / 2;
        const int radius = (r.w < r.h ? r.w : r.h) / 2 - 1;
        // Branches are tried in order, so cells 7 and 1 take their glows before the shape rules.
        // Cell 10 (square, 10 % 4 = 2) becomes a star, and cell 11 a ring.
        const Argb tint = kTints[f % 6];
        if (f == 7) {
            c.Glow(cx, cy, radius, 0xFFFFF0B0, 10);  // the login sparks' warm glow
        } else if (f == 1) {
            c.Glow(cx, cy, radius, 0xFFC8E4FF, 10);  // the login sparks' pale glints
        } else if (f == 18 || f == 19 || f == 23) {
            // Magic circles: rings with spokes.
            c.Disc(cx, cy, radius, (tint & 0x00FFFFFF) | 0xC0000000);
            c.Disc(cx, cy, radius - 4, kTransparent);
            c.Disc(cx, cy, radius * 2 / 3, (tint & 0x00FFFFFF) | 0x90000000);
            c.Disc(cx, cy, radius * 2 / 3 - 3, kTransparent);
            for (int i = 0; i < 6; ++i) {
                static const int kSpokes[6][2] = {{10, 0}, {5, 9}, {-5, 9}, {-10, 0}, {-5, -9}, {5, -9}};
                // Six spokes about 60 degrees apart, scaled by radius / 10. With radius 93 the
                // spoke (5, 9) ends at (cx + 46, cy + 83).
                c.Line(cx, cy, cx + kSpokes[i][0] * radius / 10, cy + kSpokes[i][1] * radius / 10, tint);
            }
        } else if (r.w != r.h) {
            // Streaks and flames: tapered along the longer side.
            c.Streak({r.x + 1, r.y + 1, r.w - 2, r.h - 2}, tint);
        } else if (f % 4 == 2) {
            // A star: two crossed lines over a small glow.
            c.Glow(cx, cy, radius / 2, tint, 6);
            c.Line(r.x + 1, cy, r.x + r.w - 2, cy, tint);
            c.Line(cx, r.y + 1, cx, r.y + r.h - 2, tint);
        } else if (f % 4 == 3) {
            c.Disc(cx, cy, radius, (tint & 0x00FFFFFF) | 0xA0000000);
            c.Disc(cx, cy, radius - 3, kTransparent);
        } else {
            c.Glow(cx, cy, radius, tint, 10);
        }
    }
    // The popups' glyphs below the cells: white, so that each popup's colour tints them, with a
    // dark edge to read over a bright scene. The ten digits are 11 x 15 cells 14 apart.
    const auto outlined = [&c](int x, int y, const std::string& text, int advance) {
        // Every character is drawn first in the border colour one pixel down and right, then in
        // white on top, at scale 2. Character i sits at x + advance * i.
        for (size_t i = 0; i < text.size(); ++i) c.Text(x + advance * (int)i + 1, y + 1, text.substr(i, 1), kBorder, 2);
        for (size_t i = 0; i < text.size(); ++i) c.Text(x + advance * (int)i, y, text.substr(i, 1), kWhite, 2);
    };
    // Each digit is a single character placed by its own x, so the advance is 0.
    for (int i = 0; i < 10; ++i) outlined(kPopupDigitX + kPopupDigitAdvance * i, kPopupDigitY, std::to_string(i), 0);
    // The one picture, 40 x 24: the word of a miss, its four letters side by side.
    outlined(kPopupPictureX, kPopupPictureY + 5, "MISS", 10);
    // One white texel in the bottom-right corner.
    c.Set(kEffectSize - 1, kEffectSize - 1, kWhite);  // the single texel
    return c;
}

// "Texture/say%02d.txb" and "Texture/Shop%d.txb", as the shop window names them.
std::string SayName(int index) {
    char name[32];
    // Index 3 gives "Texture/say03.txb".
    std::snprintf(name, sizeof(name), "Texture/say%02d.txb", index);
    return name;
}
// No zero padding: sheet 0 gives "Texture/Shop0.txb".
std::string ShopName(int sheet) { return "Texture/Shop" + std::to_string(sheet) + ".txb"; }

// "Texture/OnlineHelp%02d.txb", as the help window names its pages.
std::string HelpPageName(int page) {
    char name[40];
    // Page 5 gives "Texture/OnlineHelp05.txb".
    std::snprintf(name, sizeof(name), "Texture/OnlineHelp%02d.txb", page);
    return name;
}

// A file path below the client folder, with its drawing held until it is written.
struct Job {
    std::string name;
    std::function<Canvas()> draw;
};

// SamplePictureList repeats these names in the same order, with sizes instead of drawings. A
// picture added in only one of the two does not appear in the other.
std::vector<Job> Jobs() {
    std::vector<Job> jobs;
    for (int width : kSampleScreenWidths) {
        const std::string w = std::to_string(width);
        // The QRL logo lays out from origin 1 and the Tidewater logo from origin 0.
        jobs.push_back({"Texture/QRL_" + w + ".txb",
                        [width] { return Logo(width, 1, "QRL", "INTERACTIVE", 0xFF101828, 0xFFE0B040); }});
        jobs.push_back({"Texture/Tidewater_" + w + ".txb",
                        [width] { return Logo(width, 0, "TIDEWATER", "GAMES", 0xFF0C2A30, 0xFF70D0D0); }});
        jobs.push_back({"Texture/LoginBG_" + w + ".txb", [width] { return LoginBackground(width); }});
        for (int i = 0; i < kLoadingPictureCount; ++i) {
            jobs.push_back({std::string("Texture/") + kLoadingPictureNames[i] + "_" + w + ".txb",
                            [i, width] { return LoadingPicture(i, width); }});
        }
    }
    jobs.push_back({"Texture/LoginTitle.txb", LoginTitle});
    jobs.push_back({"Texture/LoginDialog.txb", LoginDialog});
    jobs.push_back({"Texture/InterFace.txb", Interface});
    jobs.push_back({"Texture/Mouse.txb", Mouse});
    jobs.push_back({"Texture/SystemIme.txb", SystemIme});
    jobs.push_back({"Texture/Effect.txb", Effect});
    // Six class pictures, "class00" to "class05".
    for (int i = 0; i < 6; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "Texture/class%02d.txb", i);
        jobs.push_back({name, [i] { return ClassPicture(i); }});
    }
    // Help pages and shop sheets count from 0, and say pictures from 1 to kSayPictures inclusive.
    for (int i = 0; i < kHelpPages; ++i) jobs.push_back({HelpPageName(i), [i] { return HelpPage(i); }});
    for (int i = 1; i <= kSayPictures; ++i) jobs.push_back({SayName(i), [i] { return SayPicture(i); }});
    for (int i = 0; i < kShopSheets; ++i) jobs.push_back({ShopName(i), [i] { return ShopSheet(i); }});
    return jobs;
}

}  // namespace

std::vector<SamplePicture> SamplePictureList() {
    std::vector<SamplePicture> list;
    // Every full-screen picture is listed at 1024 x 1024, the texture size rather than the screen
    // size.
    for (int width : kSampleScreenWidths) {
        const std::string w = std::to_string(width);
        list.push_back({"Texture/QRL_" + w + ".txb", kLoginTexSize, kLoginTexSize});
        list.push_back({"Texture/Tidewater_" + w + ".txb", kLoginTexSize, kLoginTexSize});
        list.push_back({"Texture/LoginBG_" + w + ".txb", kLoginTexSize, kLoginTexSize});
        for (int i = 0; i < kLoadingPictureCount; ++i) {
            list.push_back({std::string("Texture/") + kLoadingPictureNames[i] + "_" + w + ".txb", kLoginTexSize,
                            kLoginTexSize});
        }
    }
    list.push_back({"Texture/LoginTitle.txb", kLoginTitleWidth, kLoginTitleHeight});
    list.push_back({"Texture/LoginDialog.txb", kLoginDialogSize, kLoginDialogSize});
    list.push_back({"Texture/InterFace.txb", kInterfaceSize, kInterfaceSize});
    list.push_back({"Texture/Mouse.txb", kMouseWidth, kMouseHeight});
    list.push_back({"Texture/SystemIme.txb", kSystemImeWidth, kSystemImeHeight});
    list.push_back({"Texture/Effect.txb", kEffectSize, kEffectSize});
    for (int i = 0; i < 6; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "Texture/class%02d.txb", i);
        list.push_back({name, 512, 512});
    }
    for (int i = 0; i < kHelpPages; ++i) list.push_back({HelpPageName(i), kHelpPageSize, kHelpPageSize});
    // Say pictures take the shop back's size. Each shop sheet takes its own size from
    // ShopSheetWidth and ShopSheetHeight.
    for (int i = 1; i <= kSayPictures; ++i) list.push_back({SayName(i), kShopBackWidth, kShopBackHeight});
    for (int i = 0; i < kShopSheets; ++i) list.push_back({ShopName(i), ShopSheetWidth(i), ShopSheetHeight(i)});
    return list;
}

bool WriteSamplePictures(const std::string& root) {
    for (const Job& job : Jobs()) {
        // Each picture is drawn only when its turn comes, and its canvas ends with this statement,
        // so one picture is held at a time.
        const std::string bytes = job.draw().Txb();
        // An empty TXB also counts as a failure. The first failure stops the run, and files
        // written before it stay.
        if (bytes.empty() || !datawriters::WriteFile(root + "/" + job.name, bytes)) {
            // The message gives the full path that failed.
            std::fprintf(stderr, "bm_sampledata: cannot write %s/%s\n", root.c_str(), job.name.c_str());
            return false;
        }
    }
    // Reached only when every job was written.
    return true;
}

}  // namespace sampledata
