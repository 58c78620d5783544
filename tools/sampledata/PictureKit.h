// The common look of the sample interface pictures: the colours and the few controls (buttons,
// fields, arrows, pieces cut to their rectangles) that every sheet is drawn with.
#pragma once
#include <functional>
#include <string>

#include "tools/sampledata/Canvas.h"

namespace sampledata {

// The interface colours.
constexpr Argb kPanelFill = 0xFF2A3550;
constexpr Argb kPanelLight = 0xFF5A6A90;
constexpr Argb kPanelDark = 0xFF141A28;
constexpr Argb kBorder = 0xFF080A10;
constexpr Argb kInset = 0xFF182034;
constexpr Argb kButtonFill = 0xFF3C5A8C;
constexpr Argb kButtonLight = 0xFF7896CC;
constexpr Argb kButtonDark = 0xFF1C2A44;
constexpr Argb kRedFill = 0xFF8C3434;
constexpr Argb kRedLight = 0xFFCC7070;
constexpr Argb kRedDark = 0xFF441818;
constexpr Argb kLabel = 0xFFF0E8C0;
constexpr Argb kShadow = 0xFF101010;
constexpr Argb kGrey = 0xFFB4B8C4;
constexpr Argb kGold = 0xFFE0B040;
constexpr Argb kWhite = 0xFFFFFFFF;

// A raised button with its label centred; red for the buttons that delete or refuse.
void Button(Canvas& c, const Rect& r, const std::string& label, bool red = false);
// A dark text field with a light edge.
void Field(Canvas& c, const Rect& r);
// A sunken box: where an icon, a gauge or a list sits.
void Inset(Canvas& c, const Rect& r);
// A triangle pointing up (or down) inside the rectangle.
void Triangle(Canvas& c, const Rect& r, bool up, Argb colour);
// The same pointing left (or right).
void SideTriangle(Canvas& c, const Rect& r, bool left, Argb colour);
// A whole picture as a raised button with an arrow up (or down): the scroll arrows.
void ArrowButton(Canvas& p, bool up);

// The whole of a picture as a rectangle.
Rect Whole(const Canvas& c);
// Each piece of a sheet is drawn on its own picture of the piece's size, so that nothing drawn
// for it can reach a neighbouring piece; Piece() copies it into the sheet.
void Piece(Canvas& sheet, const Rect& r, const std::function<void(Canvas&)>& draw);

}  // namespace sampledata
