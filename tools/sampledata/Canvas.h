// A picture being drawn for the sample data: 32-bit A8R8G8B8 pixels, top row first, with the few
// shapes the sample pictures are made of, and its TXB encoding.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sampledata {

// 0xAARRGGBB.
using Argb = uint32_t;

constexpr Argb kTransparent = 0x00000000;

struct Rect {
    int x, y, w, h;
};

class Canvas {
public:
    Canvas(int width, int height, Argb fill = kTransparent);

    int width() const { return m_width; }
    int height() const { return m_height; }
    Argb At(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }
    void Set(int x, int y, Argb colour);  // ignored outside the picture
    // Lays a colour over the pixel by its alpha (what shows through stays).
    void Blend(int x, int y, Argb colour);

    void Fill(const Rect& r, Argb colour);
    // A one-pixel outline of the rectangle, `thickness` pixels thick inwards.
    void Frame(const Rect& r, Argb colour, int thickness = 1);
    // A flat panel: fill, a light top-left and a dark bottom-right edge, a dark outer border.
    void Panel(const Rect& r, Argb fill, Argb light, Argb dark, Argb border);
    // Vertical gradient from `top` to `bottom` in `bands` flat steps.
    void VerticalBands(const Rect& r, Argb top, Argb bottom, int bands);
    void Disc(int cx, int cy, int radius, Argb colour);
    // A filled ellipse of half-axes rx and ry about (cx, cy).
    void Ellipse(int cx, int cy, int rx, int ry, Argb colour);
    // A ring of the given radius and width (inwards) about (cx, cy).
    void Ring(int cx, int cy, int radius, int width, Argb colour);
    // A soft round glow: colour at the centre fading to transparent at the radius, in `steps` rings.
    void Glow(int cx, int cy, int radius, Argb colour, int steps);
    // A tapered streak along the rectangle, bright at its left end and fading to the right.
    void Streak(const Rect& r, Argb colour);
    void Line(int x0, int y0, int x1, int y1, Argb colour);
    // Text in the built-in pixel font, each font pixel `scale` x `scale` picture pixels.
    void Text(int x, int y, const std::string& text, Argb colour, int scale = 1);
    // The same with a one-pixel (scaled) shadow down and to the right.
    void ShadowText(int x, int y, const std::string& text, Argb colour, Argb shadow, int scale = 1);
    // Text centred in the rectangle.
    void CentredText(const Rect& r, const std::string& text, Argb colour, Argb shadow, int scale = 1);

    // Copies another picture in with its top-left at (x, y), cut at this picture's edges.
    void Blit(const Canvas& piece, int x, int y);

    // The picture as a whole TXB file: a palette picture (type 1) when it has at most 256
    // colours, else 32-bit pixels (type 3); rows stored bottom row first.
    std::string Txb() const;

private:
    int m_width, m_height;
    std::vector<Argb> m_pixels;
};

// Width in picture pixels of a text in the pixel font.
int TextWidth(const std::string& text, int scale = 1);
// Mixes two colours channel by channel: t = 0 gives a, t = 1 gives b.
Argb Mix(Argb a, Argb b, float t);

}  // namespace sampledata
