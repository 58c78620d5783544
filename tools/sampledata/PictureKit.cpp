// The controls the sample interface pictures are drawn with.
#include "tools/sampledata/PictureKit.h"

namespace sampledata {

void Button(Canvas& c, const Rect& r, const std::string& label, bool red) {
    c.Panel(r, red ? kRedFill : kButtonFill, red ? kRedLight : kButtonLight, red ? kRedDark : kButtonDark, kBorder);
    c.CentredText(r, label, kLabel, kShadow);
}

void Field(Canvas& c, const Rect& r) {
    c.Fill(r, 0xFF0C1020);
    c.Frame(r, kPanelLight);
}

// Dark top and left edges with light bottom and right reverse a raised panel's shading, so the box
// reads as sunken.
void Inset(Canvas& c, const Rect& r) {
    c.Fill(r, kInset);
    c.Fill({r.x, r.y, r.w, 1}, kPanelDark);
    c.Fill({r.x, r.y, 1, r.h}, kPanelDark);
    c.Fill({r.x, r.y + r.h - 1, r.w, 1}, kPanelLight);
    c.Fill({r.x + r.w - 1, r.y, 1, r.h}, kPanelLight);
}

void Triangle(Canvas& c, const Rect& r, bool up, Argb colour) {
    // One row for each two pixels of height, row i spanning 2i + 1 pixels centred on r.x + w/2;
    // pointing up, rows run down from h/4, so the tip is on top. For h 10: five rows, widths 1 to
    // 9, at r.y + 2 to r.y + 6.
    const int rows = r.h / 2;
    for (int i = 0; i < rows; ++i) {
        const int y = up ? r.y + r.h / 4 + i : r.y + r.h * 3 / 4 - i;
        c.Fill({r.x + r.w / 2 - i, y, 2 * i + 1, 1}, colour);
    }
}

void SideTriangle(Canvas& c, const Rect& r, bool left, Argb colour) {
    // Mirrors Triangle by columns: column i is 2i + 1 tall, centred on r.y + h/2, with the tip at
    // w/4 when pointing left.
    const int columns = r.w / 2;
    for (int i = 0; i < columns; ++i) {
        const int x = left ? r.x + r.w / 4 + i : r.x + r.w * 3 / 4 - i;
        c.Fill({x, r.y + r.h / 2 - i, 1, 2 * i + 1}, colour);
    }
}

void ArrowButton(Canvas& p, bool up) {
    p.Panel(Whole(p), kButtonFill, kButtonLight, kButtonDark, kBorder);
    Triangle(p, Whole(p), up, kLabel);
}

Rect Whole(const Canvas& c) { return {0, 0, c.width(), c.height()}; }

void Piece(Canvas& sheet, const Rect& r, const std::function<void(Canvas&)>& draw) {
    // The callback draws in the piece's own coordinates from (0, 0); Blit then places the result
    // at (r.x, r.y).
    Canvas piece(r.w, r.h);
    draw(piece);
    sheet.Blit(piece, r.x, r.y);
}

}  // namespace sampledata
