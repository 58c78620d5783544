// The sample icons: each cell a dark tile with a bright shape that reads at 30 x 26 pixels; the
// shape tells the kind (blade, bow, shield, hat, tunic, boots, bottle, cake, bag, ring, crown),
// the colours tell the items of one kind apart.
#include "tools/sampledata/SampleIcons.h"

#include <string>

namespace sampledata {

namespace {

constexpr Argb kOutline = 0xFF080808;
constexpr Argb kSteel = 0xFFD8DCE4;
constexpr Argb kSteelDark = 0xFF8890A0;
constexpr Argb kGolden = 0xFFE8B830;
constexpr Argb kWood = 0xFF8A5A2C;
constexpr Argb kLeather = 0xFF6A4224;
constexpr Argb kWhiteInk = 0xFFFFFFFF;

void Tile(Canvas& c, int x, int y, Argb tint) {
    c.Panel({x, y, kIconWidth, kIconHeight}, Mix(tint, 0xFF000000, 0.7f), Mix(tint, 0xFFFFFFFF, 0.2f),
            Mix(tint, 0xFF000000, 0.85f), kOutline);
}

// A thick line: the line and its neighbour one pixel right.
void Thick(Canvas& c, int x0, int y0, int x1, int y1, Argb colour) {
    c.Line(x0, y0, x1, y1, colour);
    c.Line(x0 + 1, y0, x1 + 1, y1, colour);
}

void Blade(Canvas& c, int x, int y, int length, Argb blade, Argb grip) {
    // Point at the top right, the hilt at the bottom left.
    const int hx = x + 7, hy = y + 19;
    Thick(c, hx, hy, hx + length, hy - length, blade);
    c.Line(hx + 2, hy, hx + length, hy - length + 2, kSteelDark);
    c.Line(hx - 3, hy - 3, hx + 3, hy + 3, kGolden);  // the guard
    c.Line(hx - 2, hy - 3, hx + 4, hy + 3, kGolden);
    Thick(c, hx - 4, hy + 4, hx - 1, hy + 1, grip);
}

void Bow(Canvas& c, int x, int y) {
    // The limb: the left half of a ring; the string; an arrow across.
    for (int dy = -10; dy <= 10; ++dy) {
        for (int dx = -10; dx <= 0; ++dx) {
            const int d2 = dx * dx + dy * dy;
            if (d2 <= 100 && d2 > 64) c.Set(x + 18 + dx, y + 13 + dy, kWood);
        }
    }
    c.Line(x + 18, y + 3, x + 18, y + 23, kSteel);
    c.Line(x + 5, y + 13, x + 26, y + 13, kSteel);
    c.Fill({x + 24, y + 11, 2, 5}, 0xFFE04040);
}

void Shield(Canvas& c, int x, int y) {
    c.Disc(x + 15, y + 13, 10, kSteelDark);
    c.Disc(x + 15, y + 13, 8, 0xFF9A6A34);
    c.Line(x + 15, y + 5, x + 15, y + 21, 0xFF6A4420);
    c.Line(x + 7, y + 13, x + 23, y + 13, 0xFF6A4420);
    c.Disc(x + 15, y + 13, 2, kSteel);
}

void Hat(Canvas& c, int x, int y) {
    c.Ellipse(x + 15, y + 17, 13, 4, 0xFFE8D070);
    c.Ellipse(x + 15, y + 11, 7, 6, 0xFFD8C060);
    c.Fill({x + 8, y + 13, 15, 2}, 0xFFC04040);  // the band
}

void Tunic(Canvas& c, int x, int y) {
    const Argb cloth = 0xFFE8E0D0;
    c.Fill({x + 10, y + 5, 11, 18}, cloth);
    c.Fill({x + 4, y + 5, 7, 6}, cloth);   // sleeves
    c.Fill({x + 20, y + 5, 7, 6}, cloth);
    c.Fill({x + 13, y + 4, 5, 3}, Mix(cloth, 0xFF000000, 0.6f));  // the neck
    c.Line(x + 15, y + 8, x + 15, y + 21, 0xFF9A8A70);
}

void Boots(Canvas& c, int x, int y) {
    for (int b = 0; b < 2; ++b) {
        const int bx = x + 4 + 12 * b;
        c.Fill({bx, y + 4, 6, 15}, kLeather);
        c.Fill({bx, y + 16, 10, 5}, kLeather);
        c.Fill({bx, y + 20, 10, 2}, 0xFF2A1A10);  // the sole
        c.Fill({bx, y + 4, 6, 2}, 0xFFA07040);    // the cuff
    }
}

void Bottle(Canvas& c, int x, int y, Argb liquid) {
    c.Disc(x + 15, y + 16, 8, 0xFFC8D8E0);  // the glass
    c.Disc(x + 15, y + 16, 7, liquid);
    c.Fill({x + 12, y + 3, 7, 7}, 0xFFC8D8E0);
    c.Fill({x + 13, y + 4, 5, 6}, liquid);
    c.Fill({x + 12, y + 1, 7, 3}, kWood);  // the cork
    c.Fill({x + 11, y + 13, 2, 4}, 0xFFFFFFFF);  // a glint
}

void Cake(Canvas& c, int x, int y) {
    c.Ellipse(x + 15, y + 17, 12, 6, 0xFF8A5A24);
    c.Ellipse(x + 15, y + 13, 12, 6, 0xFFD8A050);
    for (int i = 0; i < 5; ++i) c.Set(x + 8 + 3 * i, y + 12 + (i % 2) * 2, 0xFF7A4A1A);  // oats
}

void Bag(Canvas& c, int x, int y, int size) {
    const Argb cloth = size == 0 ? 0xFFB08050 : (size == 1 ? 0xFFC8B080 : 0xFF5A7A3A);
    if (size == 2) {
        // A pack: a box with two straps and a flap.
        c.Fill({x + 6, y + 5, 19, 18}, cloth);
        c.Fill({x + 6, y + 5, 19, 6}, Mix(cloth, 0xFF000000, 0.3f));
        c.Fill({x + 10, y + 5, 2, 18}, kLeather);
        c.Fill({x + 19, y + 5, 2, 18}, kLeather);
        c.Fill({x + 14, y + 9, 3, 3}, kGolden);
        return;
    }
    const int r = size == 0 ? 7 : 9;
    c.Disc(x + 15, y + 24 - r, r, cloth);
    c.Fill({x + 12, y + 24 - 2 * r - 3, 7, 4}, cloth);  // the neck
    c.Fill({x + 11, y + 24 - 2 * r, 9, 2}, kLeather);   // the cord
}

void FingerRing(Canvas& c, int x, int y, Argb band, Argb gem) {
    c.Ring(x + 15, y + 15, 8, 3, band);
    c.Disc(x + 15, y + 6, 4, gem);
    c.Set(x + 14, y + 5, kWhiteInk);
}

void Crown(Canvas& c, int x, int y) {
    c.Fill({x + 5, y + 15, 21, 7}, kGolden);
    for (int p = 0; p < 3; ++p) {
        const int px = x + 6 + 9 * p;
        for (int i = 0; i < 8; ++i) c.Fill({px + i / 2, y + 14 - i, 9 - i, 1}, kGolden);
    }
    c.Disc(x + 15, y + 18, 2, 0xFFE04060);
    c.Disc(x + 8, y + 18, 1, 0xFF40A0E0);
    c.Disc(x + 22, y + 18, 1, 0xFF40A0E0);
}

void Acorn(Canvas& c, int x, int y) {
    c.Ellipse(x + 15, y + 16, 7, 8, 0xFFB07838);   // the nut
    c.Ellipse(x + 13, y + 15, 2, 4, 0xFFD8A060);   // its shine
    c.Ellipse(x + 15, y + 9, 9, 4, 0xFF6A4A24);    // the cup
    for (int i = 0; i < 4; ++i) c.Set(x + 10 + 3 * i, y + 9, 0xFF4A3014);
    c.Fill({x + 15, y + 2, 2, 4}, 0xFF4A3014);      // the stalk
}

bool CodeIs(const SampleItemRow& item, const char* prefix) { return item.code.rfind(prefix, 0) == 0; }

}  // namespace

void DrawItemIcon(Canvas& c, int x, int y, const SampleItemRow& item) {
    if (CodeIs(item, "WS")) {
        Tile(c, x, y, 0xFF5070C0);
        if (item.code == "WS0002") {
            Blade(c, x, y, 9, 0xFFE8E8F0, 0xFF3A8040);  // the short knife
        } else {
            Blade(c, x, y, 15, kSteel, kLeather);
        }
    } else if (CodeIs(item, "WB")) {
        Tile(c, x, y, 0xFF50A060);
        Bow(c, x, y);
    } else if (CodeIs(item, "AS")) {
        Tile(c, x, y, 0xFF707070);
        Shield(c, x, y);
    } else if (CodeIs(item, "AH")) {
        Tile(c, x, y, 0xFF4080C0);
        Hat(c, x, y);
    } else if (CodeIs(item, "AB")) {
        Tile(c, x, y, 0xFF8060A0);
        Tunic(c, x, y);
    } else if (CodeIs(item, "AF")) {
        Tile(c, x, y, 0xFF60A0A0);
        Boots(c, x, y);
    } else if (CodeIs(item, "PT")) {
        // The bottle's liquid in the draught's colour: honey, dew or clover.
        if (item.code == "PT0003") {
            Tile(c, x, y, 0xFF3C8C3C);
            Bottle(c, x, y, 0xFF70E070);
        } else {
            const bool honey = item.code == "PT0001";
            Tile(c, x, y, honey ? 0xFFC05050 : 0xFF4060C0);
            Bottle(c, x, y, honey ? 0xFFF0A020 : 0xFF40B0F0);
        }
    } else if (CodeIs(item, "FD")) {
        // Oat-cake on green, bee-bread on gold with honey on top.
        const bool bread = item.code == "FD0002";
        Tile(c, x, y, bread ? 0xFFB08830 : 0xFF60A050);
        Cake(c, x, y);
        if (bread) c.Ellipse(x + 15, y + 12, 7, 3, 0xFFF0B020);
    } else if (CodeIs(item, "TR")) {
        Tile(c, x, y, 0xFF407050);
        Acorn(c, x, y);
    } else if (CodeIs(item, "BG")) {
        const int size = item.code == "BG0001" ? 0 : (item.code == "BG0002" ? 1 : 2);
        Tile(c, x, y, 0xFF907040);
        Bag(c, x, y, size);
    } else if (CodeIs(item, "RG")) {
        const bool moon = item.code == "RG0101";
        Tile(c, x, y, moon ? 0xFF404890 : 0xFF905030);
        FingerRing(c, x, y, moon ? 0xFFD0D8E8 : 0xFFD08040, moon ? 0xFFE8F0FF : 0xFFE04030);
    } else if (CodeIs(item, "RL")) {
        Tile(c, x, y, 0xFFA04080);
        Crown(c, x, y);
    } else {
        // An item of no kind drawn here: its code's first letters.
        Tile(c, x, y, 0xFF808080);
        c.Text(x + 3, y + 9, item.code.substr(0, 4), kWhiteInk);
    }
}

void DrawSummonIcon(Canvas& c, int x, int y, int icon) {
    switch (icon) {
    case 0:  // a field mouse: round grey body, big ears, a tail
        Tile(c, x, y, 0xFF60A040);
        c.Line(x + 22, y + 18, x + 27, y + 12, 0xFFE0A0A0);
        c.Ellipse(x + 14, y + 16, 9, 6, 0xFFA0A0A8);
        c.Disc(x + 7, y + 8, 4, 0xFFB8B8C0);
        c.Disc(x + 7, y + 8, 2, 0xFFE0A0A0);
        c.Set(x + 8, y + 14, kOutline);
        break;
    case 1:  // a barn owl: a pale face with two big eyes
        Tile(c, x, y, 0xFF604030);
        c.Ellipse(x + 15, y + 14, 10, 11, 0xFFC89050);
        c.Ellipse(x + 15, y + 13, 8, 8, 0xFFF0E8D8);
        c.Disc(x + 11, y + 12, 3, kOutline);
        c.Disc(x + 19, y + 12, 3, kOutline);
        c.Fill({x + 14, y + 15, 3, 4}, kGolden);
        break;
    case 2:  // a stone tortoise: a domed shell, head and feet
        Tile(c, x, y, 0xFF4060A0);
        c.Disc(x + 25, y + 16, 3, 0xFF80A060);
        c.Fill({x + 6, y + 19, 4, 4}, 0xFF80A060);
        c.Fill({x + 18, y + 19, 4, 4}, 0xFF80A060);
        c.Ellipse(x + 14, y + 15, 10, 7, 0xFF408040);
        c.Line(x + 8, y + 14, x + 20, y + 14, 0xFF205020);
        c.Line(x + 14, y + 9, x + 14, y + 20, 0xFF205020);
        break;
    case 3:  // a bee: a striped yellow body with wings
        Tile(c, x, y, 0xFF3070A0);
        c.Ellipse(x + 11, y + 8, 5, 4, 0xFFE0F0FF);
        c.Ellipse(x + 19, y + 8, 5, 4, 0xFFE0F0FF);
        c.Ellipse(x + 15, y + 16, 9, 6, 0xFFF0D020);
        c.Fill({x + 11, y + 10, 2, 12}, kOutline);
        c.Fill({x + 17, y + 10, 2, 12}, kOutline);
        break;
    default:  // a fox: an orange head with pointed ears
        Tile(c, x, y, 0xFF305030);
        for (int i = 0; i < 7; ++i) {
            c.Fill({x + 6 + i / 2, y + 3 + i, 7 - i, 1}, 0xFFE07020);
            c.Fill({x + 18 + i / 2, y + 3 + i, 7 - i, 1}, 0xFFE07020);
        }
        c.Ellipse(x + 15, y + 15, 10, 7, 0xFFE07020);
        c.Ellipse(x + 15, y + 19, 5, 4, 0xFFF8F0E8);
        c.Set(x + 11, y + 13, kOutline);
        c.Set(x + 19, y + 13, kOutline);
        c.Fill({x + 14, y + 18, 3, 2}, kOutline);
        break;
    }
}

void DrawSkillIcon(Canvas& c, int x, int y, const SampleSkillRow& skill) {
    switch (skill.number) {
    case 2:  // strike: two crossed slashes
        Tile(c, x, y, 0xFFC03030);
        Thick(c, x + 5, y + 21, x + 24, y + 4, kWhiteInk);
        Thick(c, x + 5, y + 4, x + 24, y + 21, kSteel);
        break;
    case 5:  // firebolt: a flame
        Tile(c, x, y, 0xFFA04010);
        c.Disc(x + 15, y + 16, 7, 0xFFF06010);
        for (int i = 0; i < 10; ++i) c.Fill({x + 15 - i * 7 / 10, y + 2 + i, 2 * (i * 7 / 10) + 1, 1}, 0xFFF06010);
        c.Disc(x + 15, y + 17, 4, 0xFFFFE040);
        break;
    case 6:  // frostbite: a snowflake
        Tile(c, x, y, 0xFF2050A0);
        c.Line(x + 15, y + 3, x + 15, y + 23, 0xFFC0F0FF);
        c.Line(x + 6, y + 8, x + 24, y + 18, 0xFFC0F0FF);
        c.Line(x + 6, y + 18, x + 24, y + 8, 0xFFC0F0FF);
        c.Disc(x + 15, y + 13, 2, kWhiteInk);
        break;
    case 7:  // mend: a green cross on a white disc
        Tile(c, x, y, 0xFF308040);
        c.Disc(x + 15, y + 13, 10, 0xFFF0F0F0);
        c.Fill({x + 13, y + 6, 5, 15}, 0xFF30C050);
        c.Fill({x + 8, y + 11, 15, 5}, 0xFF30C050);
        break;
    case 8:  // whirlwind: rings turning about the middle
        Tile(c, x, y, 0xFF506080);
        c.Ring(x + 15, y + 13, 11, 2, 0xFFB0C8E0);
        c.Ring(x + 13, y + 13, 6, 2, 0xFFE0F0FF);
        c.Fill({x + 22, y + 3, 5, 3}, 0xFFB0C8E0);
        break;
    case 10:  // stoneskin: a grey stone with cracks
        Tile(c, x, y, 0xFF807060);
        c.Ellipse(x + 15, y + 14, 11, 9, 0xFFA0A098);
        c.Line(x + 9, y + 9, x + 15, y + 15, 0xFF505048);
        c.Line(x + 15, y + 15, x + 21, y + 12, 0xFF505048);
        c.Line(x + 15, y + 15, x + 14, y + 21, 0xFF505048);
        break;
    default: {
        // A skill of no shape drawn here: its number on a plain badge.
        Tile(c, x, y, 0xFF606060);
        const std::string number = std::to_string(skill.number);
        c.Text(x + 15 - TextWidth(number) / 2, y + 9, number, kWhiteInk);
        break;
    }
    }
}

}  // namespace sampledata
