// Drawing the sample pictures and writing them as TXB files: the header, the palette of a picture
// of few colours, and the rows as one zlib stream, bottom row first.
#include "tools/sampledata/Canvas.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "tools/sampledata/PixelFont.h"

namespace sampledata {

namespace {

// Shift 24 picks alpha, 16 red, 8 green and 0 blue; 0x80FF2010 at shift 16 gives 0xFF.
uint8_t Channel(Argb c, int shift) { return static_cast<uint8_t>((c >> shift) & 0xFF); }

void PutLe16(std::string& out, unsigned value) {
    // Low byte first: 640 becomes 0x80 0x02.
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// One zlib stream; the pictures are large and flat, so the fast level keeps the builder quick
// and still packs them well.
std::string Compress(const std::string& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), 1) != Z_OK) {
        return std::string();
    }
    out.resize(size);
    return out;
}

}  // namespace

Canvas::Canvas(int width, int height, Argb fill)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height, fill) {}

void Canvas::Set(int x, int y, Argb colour) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    m_pixels[static_cast<size_t>(y) * m_width + x] = colour;
}

void Canvas::Blend(int x, int y, Argb colour) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    Argb& d = m_pixels[static_cast<size_t>(y) * m_width + x];
    // Unpremultiplied "over": the output alpha is sa + da(1 - sa), and each channel is the
    // alpha-weighted sum divided by that. Example: 0x80FFFFFF over opaque black gives oa = 1 and
    // channels 128, so 0xFF808080.
    const float sa = Channel(colour, 24) / 255.0f, da = Channel(d, 24) / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    // Two fully transparent colours give transparent black, which also avoids dividing by zero.
    if (oa <= 0.0f) {
        d = 0;
        return;
    }
    // Adding 0.5 before truncating rounds to the nearest value.
    Argb out = static_cast<Argb>(oa * 255.0f + 0.5f) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const float c = (Channel(colour, shift) * sa + Channel(d, shift) * da * (1.0f - sa)) / oa;
        out |= (static_cast<Argb>(c + 0.5f) & 0xFF) << shift;
    }
    d = out;
}

void Canvas::Streak(const Rect& r, Argb colour) {
    // Brightest along the middle row and at the head (the left end), fading to the tail.
    const int half = r.h / 2;
    for (int x = 0; x < r.w; ++x) {
        // along runs from 1 at the left end down to 1/w at the last column. With h = 10 and w =
        // 10, reach is 5 at x = 0, 3 at x = 5 and 1 at x = 9.
        const float along = 1.0f - static_cast<float>(x) / r.w;
        const int reach = static_cast<int>(half * along + 0.5f);
        for (int dy = -reach; dy <= reach; ++dy) {
            // Dividing by reach + 1 keeps the outermost row faint rather than zero: reach 3, dy 3
            // gives 0.25.
            const float across = reach == 0 ? 1.0f : 1.0f - static_cast<float>(dy < 0 ? -dy : dy) / (reach + 1);
            const int steps = 6;
            // Rounded down to sixths to keep the colour count small: 0.4 becomes 2/6.
            const float a = std::floor(across * along * steps) / steps;
            // The RGB is kept and only the alpha is scaled; Blend lets the picture underneath show
            // through.
            Blend(r.x + x, r.y + half + dy, (colour & 0x00FFFFFF) | (static_cast<Argb>(Channel(colour, 24) * a) << 24));
        }
    }
}

void Canvas::Fill(const Rect& r, Argb colour) {
    // Clipped to the picture; a rectangle of no size, or one wholly outside, draws nothing.
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.w, m_width), y1 = std::min(r.y + r.h, m_height);
    if (x0 >= x1 || y0 >= y1) return;
    for (int y = y0; y < y1; ++y) {
        std::fill(m_pixels.begin() + static_cast<ptrdiff_t>(y) * m_width + x0,
                  m_pixels.begin() + static_cast<ptrdiff_t>(y) * m_width + x1, colour);
    }
}

void Canvas::Frame(const Rect& r, Argb colour, int thickness) {
    for (int i = 0; i < thickness; ++i) {
        // Each pass is one pixel further in, and the loop stops once the rectangle collapses; a
        // thickness of 0 draws nothing.
        const Rect f{r.x + i, r.y + i, r.w - 2 * i, r.h - 2 * i};
        if (f.w <= 0 || f.h <= 0) return;
        Fill({f.x, f.y, f.w, 1}, colour);
        Fill({f.x, f.y + f.h - 1, f.w, 1}, colour);
        Fill({f.x, f.y, 1, f.h}, colour);
        Fill({f.x + f.w - 1, f.y, 1, f.h}, colour);
    }
}

void Canvas::Panel(const Rect& r, Argb fill, Argb light, Argb dark, Argb border) {
    Fill(r, fill);
    Fill({r.x + 1, r.y + 1, r.w - 2, 1}, light);
    Fill({r.x + 1, r.y + 1, 1, r.h - 2}, light);
    // The dark edges are drawn after the light ones, so the two inner corners where they meet come
    // out dark; the border is drawn last, over the outer ring.
    Fill({r.x + 1, r.y + r.h - 2, r.w - 2, 1}, dark);
    Fill({r.x + r.w - 2, r.y + 1, 1, r.h - 2}, dark);
    Frame(r, border);
}

void Canvas::VerticalBands(const Rect& r, Argb top, Argb bottom, int bands) {
    if (bands < 1 || r.h <= 0) return;
    for (int b = 0; b < bands; ++b) {
        // Integer division spreads the rows: h = 10 with 3 bands gives heights 3, 3 and 4, with t
        // = 0, 0.5 and 1.
        const int y0 = r.y + r.h * b / bands, y1 = r.y + r.h * (b + 1) / bands;
        Fill({r.x, y0, r.w, y1 - y0}, Mix(top, bottom, bands == 1 ? 0.0f : static_cast<float>(b) / (bands - 1)));
    }
}

void Canvas::Disc(int cx, int cy, int radius, Argb colour) {
    for (int y = -radius; y <= radius; ++y) {
        for (int x = -radius; x <= radius; ++x) {
            // Radius 0 sets only the centre; a negative radius runs no loop.
            if (x * x + y * y <= radius * radius) Set(cx + x, cy + y, colour);
        }
    }
}

void Canvas::Ellipse(int cx, int cy, int rx, int ry, Argb colour) {
    if (rx <= 0 || ry <= 0) return;
    for (int y = -ry; y <= ry; ++y) {
        for (int x = -rx; x <= rx; ++x) {
            // x²/rx² + y²/ry² <= 1 is multiplied out so that no division is needed.
            if (x * x * ry * ry + y * y * rx * rx <= rx * rx * ry * ry) Set(cx + x, cy + y, colour);
        }
    }
}

void Canvas::Ring(int cx, int cy, int radius, int width, Argb colour) {
    for (int y = -radius; y <= radius; ++y) {
        for (int x = -radius; x <= radius; ++x) {
            const int d2 = x * x + y * y;
            // Keeps pixels with (radius - width)² < d² <= radius²; a width of 1 gives a one-pixel
            // ring.
            if (d2 <= radius * radius && d2 > (radius - width) * (radius - width)) Set(cx + x, cy + y, colour);
        }
    }
}

void Canvas::Glow(int cx, int cy, int radius, Argb colour, int steps) {
    if (radius <= 0 || steps < 1) return;
    const float alpha = static_cast<float>(Channel(colour, 24));
    for (int y = -radius; y <= radius; ++y) {
        for (int x = -radius; x <= radius; ++x) {
            const float d = std::sqrt(static_cast<float>(x * x + y * y)) / static_cast<float>(radius);
            if (d >= 1.0f) continue;
            // Flat rings keep the colour count small.
            const float ring = std::floor((1.0f - d) * steps) / steps;
            const Argb a = static_cast<Argb>(alpha * ring + 0.5f);
            Blend(cx + x, cy + y, (colour & 0x00FFFFFF) | (a << 24));
        }
    }
}

void Canvas::Line(int x0, int y0, int x1, int y1, Argb colour) {
    // Integer line drawing with dy negative; each step moves x, y or both, and both ends are
    // drawn. (0,0) to (3,1) sets (0,0), (1,0), (2,1), (3,1).
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (true) {
        Set(x0, y0, colour);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::Text(int x, int y, const std::string& text, Argb colour, int scale) {
    int pen = x;
    for (char c : text) {
        const unsigned char* rows = GlyphRows(c);
        for (int gy = 0; gy < kGlyphHeight; ++gy) {
            for (int gx = 0; gx < kGlyphWidth; ++gx) {
                // The highest of the kGlyphWidth bits is the leftmost column; each set bit fills a
                // scale x scale square.
                if (rows[gy] & (1u << (kGlyphWidth - 1 - gx))) Fill({pen + gx * scale, y + gy * scale, scale, scale}, colour);
            }
        }
        // Every character advances the pen, spaces included.
        pen += kGlyphAdvance * scale;
    }
}

void Canvas::ShadowText(int x, int y, const std::string& text, Argb colour, Argb shadow, int scale) {
    // The shadow is drawn first so that the text lies on top of it.
    Text(x + scale, y + scale, text, shadow, scale);
    Text(x, y, text, colour, scale);
}

void Canvas::CentredText(const Rect& r, const std::string& text, Argb colour, Argb shadow, int scale) {
    // Integer centring; a text wider than the rectangle starts left of r.x.
    const int x = r.x + (r.w - TextWidth(text, scale)) / 2;
    const int y = r.y + (r.h - kGlyphHeight * scale) / 2;
    ShadowText(x, y, text, colour, shadow, scale);
}

void Canvas::Blit(const Canvas& piece, int x, int y) {
    for (int py = 0; py < piece.m_height; ++py) {
        // Uses Set, so alpha is copied rather than blended, and clipped at the edges.
        for (int px = 0; px < piece.m_width; ++px) Set(x + px, y + py, piece.At(px, py));
    }
}

std::string Canvas::Txb() const {
    // Palette first: a picture of at most 256 colours is a quarter of the size to pack.
    std::unordered_map<Argb, uint8_t> index;
    std::vector<Argb> palette;
    bool fits = true;
    // Pictures are runs of one colour: the last colour seen saves most look-ups.
    Argb last = 0;
    bool haveLast = false;
    const Argb* pixels = m_pixels.data();
    for (size_t i = 0, n = m_pixels.size(); i < n; ++i) {
        const Argb c = pixels[i];
        // Repeats of the previous pixel skip the hash look-up.
        if (haveLast && c == last) continue;
        last = c;
        haveLast = true;
        if (index.count(c)) continue;
        // A 257th distinct colour ends the scan and the picture is written as type 3.
        if (palette.size() == 256) {
            fits = false;
            break;
        }
        index.emplace(c, static_cast<uint8_t>(palette.size()));
        palette.push_back(c);
    }

    // A 32-byte header: the tag, the 16-bit width and height, the type byte and 23 zero bytes.
    std::string file("TXB ", 4);
    PutLe16(file, static_cast<unsigned>(m_width));
    PutLe16(file, static_cast<unsigned>(m_height));
    file += static_cast<char>(fits ? 1 : 3);
    file.append(23, '\0');

    std::string rows;
    if (fits) {
        // The palette always has 256 four-byte entries in A, R, G, B order; unused entries are
        // zero.
        for (size_t i = 0; i < 256; ++i) {
            const Argb c = i < palette.size() ? palette[i] : 0;
            file += static_cast<char>(Channel(c, 24));
            file += static_cast<char>(Channel(c, 16));
            file += static_cast<char>(Channel(c, 8));
            file += static_cast<char>(Channel(c, 0));
        }
        // One index byte per pixel. Every colour was put in index during the scan, so index.at
        // finds each one.
        rows.resize(m_pixels.size());
        size_t out = 0;
        // Rows are written from the bottom row up.
        for (int y = m_height - 1; y >= 0; --y) {
            const Argb* row = &m_pixels[static_cast<size_t>(y) * m_width];
            Argb runColour = row[0];
            char runIndex = static_cast<char>(index.at(runColour));
            for (int x = 0; x < m_width; ++x) {
                if (row[x] != runColour) {
                    runColour = row[x];
                    runIndex = static_cast<char>(index.at(runColour));
                }
                rows[out++] = runIndex;
            }
        }
    } else {
        rows.resize(m_pixels.size() * 4);
        size_t out = 0;
        for (int y = m_height - 1; y >= 0; --y) {
            for (int x = 0; x < m_width; ++x) {
                const Argb c = At(x, y);
                // Four bytes per pixel as B, G, R, A: the Argb value low byte first.
                rows[out++] = static_cast<char>(Channel(c, 0));
                rows[out++] = static_cast<char>(Channel(c, 8));
                rows[out++] = static_cast<char>(Channel(c, 16));
                rows[out++] = static_cast<char>(Channel(c, 24));
            }
        }
    }
    const std::string packed = Compress(rows);
    // A compression failure gives an empty file rather than a header with no data.
    if (packed.empty()) return std::string();
    return file + packed;
}

int TextWidth(const std::string& text, int scale) {
    if (text.empty()) return 0;
    // Leaves out the gap after the last glyph: with an advance of A, three characters at scale 2
    // are (3A - 1) x 2 pixels wide.
    return (static_cast<int>(text.size()) * kGlyphAdvance - 1) * scale;
}

Argb Mix(Argb a, Argb b, float t) {
    Argb out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = Channel(a, shift), cb = Channel(b, shift);
        // Alpha is mixed like the other channels. Mix(0xFF000000, 0xFFFFFFFF, 0.5) rounds 127.5 up
        // to give 0xFF808080.
        const Argb c = static_cast<Argb>(ca + (cb - ca) * t + 0.5f);
        out |= (c & 0xFF) << shift;
    }
    return out;
}

}  // namespace sampledata
