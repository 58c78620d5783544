// The sample pictures' lettering: a tiny built-in pixel font of 5 x 7 cells, capitals, digits and
// the common punctuation; small letters are drawn as capitals.
#pragma once

namespace sampledata {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
// Advance from one character to the next, in font pixels (one blank column between cells).
constexpr int kGlyphAdvance = 6;

// The seven rows of a character's cell, bit 4 the leftmost column; a character the font does not
// have gives a hollow box, so a missing glyph shows instead of vanishing.
const unsigned char* GlyphRows(char c);

}  // namespace sampledata
