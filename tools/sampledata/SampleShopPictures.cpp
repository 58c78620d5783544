// Draws the NPC portraits and the online shop's pictures: flat shapes and labels in the pixel
// font, laid out where the dialog and the shop window draw and click them.
#include "tools/sampledata/SampleShopPictures.h"

#include <string>

#include "tools/sampledata/PictureKit.h"
#include "tools/sampledata/SampleIcons.h"
#include "tools/sampledata/SampleTables.h"
#include "ui/OnlineShopCatalogue.h"
#include "ui/EventWindows.h"

namespace sampledata {

namespace {

Rect R(const SheetPiece& a) { return {(int)a.m_fSrcX, (int)a.m_fSrcY, (int)a.m_fWidth, (int)a.m_fHeight}; }

constexpr Argb kSkin = 0xFFE8C0A0;
constexpr Argb kSkinDark = 0xFFB88868;
constexpr Argb kBand = 0xFF1E2840;

// A bust: shoulders in the coat's colour, the head, hair, eyes, mouth.
void Portrait(Canvas& p, Argb coat, Argb hair, bool beard, bool helmet, const std::string& name) {
    p.Ellipse(128, 236, 92, 52, coat);
    p.Ellipse(128, 232, 84, 46, Mix(coat, kWhite, 0.15f));
    p.Fill({112, 150, 32, 40}, kSkinDark);  // the neck
    p.Disc(128, 120, 54, kSkinDark);
    p.Disc(128, 118, 52, kSkin);
    if (helmet) {
        p.Ellipse(128, 86, 58, 34, 0xFF9098A8);
        p.Fill({70, 84, 116, 10}, 0xFF707888);
    } else {
        p.Ellipse(128, 78, 54, 24, hair);
    }
    p.Disc(108, 114, 6, kWhite);
    p.Disc(148, 114, 6, kWhite);
    p.Disc(109, 115, 3, kShadow);
    p.Disc(149, 115, 3, kShadow);
    p.Fill({120, 126, 16, 8}, kSkinDark);  // the nose
    if (beard) {
        p.Ellipse(128, 160, 42, 30, hair);
        p.Fill({114, 146, 28, 4}, 0xFF803030);
    } else {
        p.Fill({112, 146, 32, 4}, 0xFF803030);
    }
    p.CentredText({0, 238, 256, 14}, name, kLabel, kShadow, 2);
}

// The shop window's common ground: the category bar, the clerk's corner, the points and exit.
void ShopGround(Canvas& c, bool categoryPage) {
    // Window place (x, y) is texel (x + 1, y + 1).
    const auto at = [](int x, int y, int w, int h) { return Rect{x + 1, y + 1, w, h}; };
    c.Fill({0, 0, 769, 512}, 0xFF22304A);  // also from (0, 0), for a cut that starts there
    c.Frame(at(0, 0, 768, 512), kBorder, 2);
    c.Fill(at(0, 0, 768, 34), kBand);
    for (int k = 0; k < 10; ++k) {
        const Rect tab = at(38 + 69 * k, 2, 67, 30);
        c.Panel(tab, kButtonFill, kButtonLight, kButtonDark, kBorder);
        c.CentredText(tab, "SHOP " + std::to_string(k + 1), kLabel, kShadow);
    }
    // The clerk on the left, under the place of the speech bubble.
    c.Fill(at(8, 40, 214, 420), 0xFF2C3C5C);
    c.Disc(116, 300, 44, 0xFFE8C0A0);
    c.Ellipse(116, 262, 46, 18, 0xFFC06040);
    c.Disc(100, 296, 5, kShadow);
    c.Disc(132, 296, 5, kShadow);
    c.Fill({104, 318, 24, 4}, 0xFF803030);
    c.Ellipse(116, 420, 80, 50, 0xFF3C8C5A);
    c.CentredText(at(8, 440, 214, 14), "CLERK", kGrey, kShadow);
    // The points, written by the window at (320, 461), and the exit button.
    c.ShadowText(260 + 1, 462 + 1, "POINTS", kGold, kShadow);
    Field(c, at(316, 457, 40, 16));
    Button(c, at(630, 460, 61, 21), "EXIT", true);
    if (categoryPage) {
        for (int k = 0; k < 5; ++k) {
            const Rect sub = at(259 + 90 * k, 40, 88, 20);
            c.Panel(sub, 0xFF34507C, 0xFF6A86B8, 0xFF1A2840, kBorder);
            c.CentredText(sub, "PAGE " + std::to_string(k + 1), kLabel, kShadow);
        }
        // The eight cell places, two columns of four, where the cell frames are drawn.
        for (int pos = 0; pos < 8; ++pos) Inset(c, at(236 + 253 * (pos % 2), 61 + 96 * (pos / 2), 248, 90));
    } else {
        c.CentredText(at(236, 120, 500, 28), "WELCOME TO THE SHOP", kGold, kShadow, 3);
        c.CentredText(at(236, 180, 500, 14), "CHOOSE A SHOP ABOVE", kLabel, kShadow, 2);
        c.CentredText(at(236, 210, 500, 14), "AND BUY WITH YOUR POINTS", kLabel, kShadow, 2);
    }
}

// A 30 x 26 item icon drawn twice its size, centred in a 64 x 64 picture cell at (x, y).
void BigIcon(Canvas& sheet, int x, int y, const SampleItemRow& item) {
    Canvas icon(kIconWidth, kIconHeight);
    DrawItemIcon(icon, 0, 0, item);
    for (int iy = 0; iy < kIconHeight; ++iy)
        for (int ix = 0; ix < kIconWidth; ++ix)
            sheet.Fill({x + 2 + 2 * ix, y + 6 + 2 * iy, 2, 2}, icon.At(ix, iy));
}

Canvas ShopPictureSheet() {
    Canvas c(kShopPictureSheetSize, kShopPictureSheetSize);
    // Every picture place a faint numbered tile; the catalogue's pictures their item, drawn big.
    for (int p = 1; p <= 256; ++p) {
        const int x = 64 * ((p - 1) % 16) + 1, y = 64 * ((p - 1) / 16) + 1;
        c.Fill({x, y, 64, 64}, 0xFF1C2638);
        c.Frame({x, y, 64, 64}, 0xFF2C3850);
        c.Text(x + 3, y + 3, std::to_string(p), 0xFF4C5878);
    }
    for (const OnlineShopItem& row : g_aOnlineShopItems) {
        if (row.m_iItemId == 0 || row.m_iPicture < 1 || row.m_iPicture > 256) continue;
        for (const SampleItemRow& item : SampleItemRows()) {
            if (item.index != row.m_iItemId) continue;
            const int p = row.m_iPicture;
            const int x = 64 * ((p - 1) % 16) + 1, y = 64 * ((p - 1) / 16) + 1;
            c.Fill({x, y, 64, 64}, 0xFFF0E8D0);
            c.Frame({x, y, 64, 64}, kGold, 2);
            BigIcon(c, x, y, item);
        }
    }
    return c;
}

Canvas ShopFrameSheet() {
    Canvas c(kShopFrameSheetSize, kShopFrameSheetSize);
    Piece(c, R(kShopCategoryLight), [](Canvas& p) {
        p.Frame(Whole(p), kGold, 3);
        p.Fill({3, p.height() - 6, p.width() - 6, 3}, 0xFFF8E0A0);
    });
    Piece(c, R(kShopSubCategoryLight), [](Canvas& p) { p.Frame(Whole(p), kGold, 2); });
    Piece(c, R(kShopCellFrame), [](Canvas& p) {
        p.Panel(Whole(p), 0xFF2A3A5C, kPanelLight, kPanelDark, kBorder);
        Inset(p, {5, 11, 66, 66});  // the item picture at (6, 12)
        p.Fill({78, 16, p.width() - 82, 1}, kPanelDark);
        Button(p, {182, 62, 45, 21}, "BUY");  // where the shop takes the buy click
    });
    return c;
}

Canvas ShopAnimationSheet() {
    Canvas c(kShopAnimationSheetSize, kShopAnimationSheetSize);
    // The first picture: a gift box under a ribbon.
    Piece(c, {0, 0, 256, 256}, [](Canvas& p) {
        p.Glow(128, 128, 120, 0x80FFE8A0, 8);
        p.Panel({48, 96, 160, 120}, 0xFFC03848, 0xFFE07080, 0xFF701820, kBorder);
        p.Panel({40, 76, 176, 30}, 0xFFD04858, 0xFFF08090, 0xFF802028, kBorder);
        p.Fill({120, 76, 16, 140}, kGold);
        p.Ellipse(108, 66, 20, 12, kGold);
        p.Ellipse(148, 66, 20, 12, kGold);
        p.CentredText({0, 226, 256, 14}, "A PRESENT!", kLabel, kShadow, 2);
    });
    // The small ones: a star growing and turning, one per stage.
    for (int k = 0; k < 8; ++k) {
        Piece(c, {256 + 128 * (k % 2), 128 * (k / 2), 127, 128}, [k](Canvas& p) {
            const int r = 12 + 6 * k;
            p.Glow(63, 64, r + 10, 0xC0FFF0B0, 6);
            for (int i = -r; i <= r; ++i) {
                p.Set(63 + i, 64, kWhite);
                p.Set(63, 64 + i, kWhite);
                if (k % 2 == 1) {
                    p.Set(63 + i * 2 / 3, 64 + i * 2 / 3, kGold);
                    p.Set(63 + i * 2 / 3, 64 - i * 2 / 3, kGold);
                }
            }
            p.Disc(63, 64, 4 + k / 2, kWhite);
        });
    }
    return c;
}

}  // namespace

Canvas NpcPortraits() {
    Canvas c(kNpcPortraitSheetSize, kNpcPortraitSheetSize);
    const struct {
        int x, y;
        Argb coat, hair;
        bool beard, helmet;
        const char* name;
    } portraits[4] = {
        {1, 1, 0xFF3C8C5A, 0xFF8A5A2C, false, false, "MERCHANT"},
        {1, 256, 0xFF6A4A8C, 0xFFE0E0E0, true, false, "ELDER"},
        {256, 1, 0xFF5A6A8C, 0xFF404040, false, true, "GUARD"},
        {256, 256, 0xFF8C6A3C, 0xFFB0B0B0, true, false, "VILLAGER"},
    };
    for (const auto& f : portraits) {
        // Framed, on a ground of the coat's colour, so that it reads over any scene.
        Piece(c, {f.x, f.y, 255, 255}, [&f](Canvas& p) {
            p.VerticalBands(Whole(p), Mix(f.coat, kWhite, 0.35f), Mix(f.coat, kShadow, 0.55f), 8);
            p.Frame(Whole(p), 0xFFE0D0A0, 2);
            Portrait(p, f.coat, f.hair, f.beard, f.helmet, f.name);
        });
    }
    return c;
}

Canvas SayPicture(int index) {
    static const char* const kLines[kSayPictures][2] = {
        {"HAVE A LOOK", "AROUND!"},   {"THANK YOU FOR", "YOUR PURCHASE!"}, {"COME AGAIN", "SOON!"},
        {"YOU NEED MORE", "POINTS."}, {"YOUR BAG IS", "FULL."},
    };
    Canvas c(kShopBackWidth, kShopBackHeight);
    if (index < 1 || index > kSayPictures) return c;
    // The bubble above the clerk, its tail pointing down at the clerk's head.
    const Rect bubble{17, 61, 200, 120};
    c.Panel(bubble, 0xFFF8F4E8, kWhite, 0xFFC0B8A0, kBorder);
    for (int i = 0; i < 16; ++i) c.Fill({96 + i / 2, 181 + i, 16 - i, 1}, 0xFFF8F4E8);
    c.CentredText({bubble.x, bubble.y + 34, bubble.w, 14}, kLines[index - 1][0], kShadow, 0xFFC0B8A0, 2);
    c.CentredText({bubble.x, bubble.y + 64, bubble.w, 14}, kLines[index - 1][1], kShadow, 0xFFC0B8A0, 2);
    return c;
}

int ShopSheetWidth(int sheet) {
    if (sheet == 0 || sheet == 1) return kShopBackWidth;
    return sheet == 3 ? kShopPictureSheetSize : sheet == 2 ? kShopFrameSheetSize : kShopAnimationSheetSize;
}

int ShopSheetHeight(int sheet) {
    if (sheet == 0 || sheet == 1) return kShopBackHeight;
    return ShopSheetWidth(sheet);
}

Canvas ShopSheet(int sheet) {
    switch (sheet) {
    case 0:
    case 1: {
        Canvas c(kShopBackWidth, kShopBackHeight);
        ShopGround(c, sheet == 1);
        return c;
    }
    case 2:
        return ShopFrameSheet();
    case 3:
        return ShopPictureSheet();
    default:
        return ShopAnimationSheet();
    }
}

}  // namespace sampledata
