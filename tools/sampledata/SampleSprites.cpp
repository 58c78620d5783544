// Draws the sample character figures and writes them as sprite sets: each figure in five views
// (front, front-side, side, back-side, back; the left-facing directions show them mirrored) and six
// poses (standing, two walking strides, sitting, striking, lying), with the neck and crown points
// the head and headgear layers hang from.
#include "tools/sampledata/SampleSprites.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "tools/datawriters/DataWriters.h"
#include "tools/sampledata/SampleEffects.h"
#include "tools/sampledata/SampleWorldSprites.h"

namespace sampledata {

// ---------------------------------------------------------------------------------------------
// Records and set files.

namespace {

void PutFloat(std::string& bytes, size_t offset, float value) { std::memcpy(&bytes[offset], &value, 4); }

std::string RecordBytes(const SpriteRecord& f) {
    std::string bytes(140, '\0');
    PutFloat(bytes, 0, f.x);
    PutFloat(bytes, 4, f.y);
    PutFloat(bytes, 16, f.ax);
    PutFloat(bytes, 20, f.ay);
    PutFloat(bytes, 32, f.left);
    PutFloat(bytes, 36, f.top);
    PutFloat(bytes, 40, f.right);
    PutFloat(bytes, 44, f.bottom);
    for (int i = 0; i < 8; ++i) PutFloat(bytes, 48 + 4 * i, f.corner[i]);
    PutFloat(bytes, 112, f.scale);
    PutFloat(bytes, 120, f.alpha);
    PutFloat(bytes, 124, f.alphaRate);
    PutFloat(bytes, 128, f.angle);
    std::memcpy(&bytes[136], &f.flags, 2);
    std::memcpy(&bytes[138], &f.duration, 2);
    return bytes;
}

}  // namespace

int FigurePixels(int design) { return static_cast<int>(std::floor(design * kFigureScale + 0.5)); }

Rect FigurePen::Area(int x, int y, int w, int h) const {
    const int x0 = X(x), y0 = Y(y);
    int x1 = X(x + w), y1 = Y(y + h);
    if (w > 0 && x1 == x0) x1 = x0 + 1;
    if (h > 0 && y1 == y0) y1 = y0 + 1;
    return {x0, y0, x1 - x0, y1 - y0};
}

SpriteRecord CutRecord(const Rect& cell, int anchorX, int anchorY, float atX, float atY, bool mirror) {
    SpriteRecord f;
    f.top = static_cast<float>(cell.y);
    f.bottom = static_cast<float>(cell.y + cell.h);
    // A mirrored frame runs its rectangle right to left.
    f.left = static_cast<float>(mirror ? cell.x + cell.w : cell.x);
    f.right = static_cast<float>(mirror ? cell.x : cell.x + cell.w);
    const float left = atX - static_cast<float>(mirror ? cell.w - anchorX : anchorX);
    const float top = atY - static_cast<float>(anchorY);
    // The quad builder widens the right and bottom corners by one pixel, so these name the last
    // column and row: the quad is exactly as large as the rectangle.
    const float right = left + static_cast<float>(cell.w - 1), bottom = top + static_cast<float>(cell.h - 1);
    const float corner[8] = {right, top, left, top, right, bottom, left, bottom};
    std::memcpy(f.corner, corner, sizeof corner);
    return f;
}

SpriteSetWriter::SpriteSetWriter(int entries) : m_entries(static_cast<size_t>(entries), -1) {
    SpriteRecord end;  // record 0 ends every sequence
    m_records.push_back(RecordBytes(end));
}

int SpriteSetWriter::Record(const SpriteRecord& record) {
    const std::string bytes = RecordBytes(record);
    for (size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i] == bytes) return static_cast<int>(i);
    m_records.push_back(bytes);
    return static_cast<int>(m_records.size() - 1);
}

void SpriteSetWriter::Put(int entry, int record) {
    if (entry >= 0 && static_cast<size_t>(entry) < m_entries.size()) m_entries[static_cast<size_t>(entry)] = record;
}

void SpriteSetWriter::PutSequence(int first, int run, const std::vector<SpriteRecord>& frames) {
    const int n = static_cast<int>(frames.size()) < run ? static_cast<int>(frames.size()) : run;
    for (int k = 0; k < n; ++k) Put(first + k, Record(frames[static_cast<size_t>(k)]));
    if (n < run) Put(first + n, 0);
}

std::string SpriteSetWriter::Bytes(const std::string& name) const {
    std::string bytes = name;
    bytes.resize(32, '\0');
    std::string index(4 + 4 * m_entries.size(), '\0');
    const uint32_t count = static_cast<uint32_t>(m_records.size());
    std::memcpy(&index[0], &count, 4);
    std::memcpy(&index[4], m_entries.data(), 4 * m_entries.size());
    bytes += index;
    for (const std::string& record : m_records) bytes += record;
    return bytes;
}

Rect ContentBounds(const Canvas& c, const Rect& cell) {
    int x0 = cell.x + cell.w, y0 = cell.y + cell.h, x1 = cell.x - 1, y1 = cell.y - 1;
    for (int y = cell.y; y < cell.y + cell.h; ++y) {
        for (int x = cell.x; x < cell.x + cell.w; ++x) {
            if ((c.At(x, y) >> 24) == 0) continue;
            if (x < x0) x0 = x;
            if (x > x1) x1 = x;
            if (y < y0) y0 = y;
            if (y > y1) y1 = y;
        }
    }
    if (x1 < x0) return {cell.x, cell.y, 1, 1};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

void OutlineFigure(Canvas& c, const Rect& cell, Argb colour) {
    std::vector<std::pair<int, int>> edge;
    for (int y = cell.y; y < cell.y + cell.h; ++y) {
        for (int x = cell.x; x < cell.x + cell.w; ++x) {
            if ((c.At(x, y) >> 24) != 0) continue;
            const int nx[4] = {x - 1, x + 1, x, x};
            const int ny[4] = {y, y, y - 1, y + 1};
            for (int i = 0; i < 4; ++i) {
                if (nx[i] < cell.x || ny[i] < cell.y || nx[i] >= cell.x + cell.w || ny[i] >= cell.y + cell.h) continue;
                const Argb n = c.At(nx[i], ny[i]);
                if ((n >> 24) != 0 && n != colour) {
                    edge.emplace_back(x, y);
                    break;
                }
            }
        }
    }
    for (const auto& [x, y] : edge) c.Set(x, y, colour);
}

SpriteRecord SkinCuts::Cut(const Rect& cell, int anchorX, int anchorY, float atX, float atY, bool mirror) {
    const std::array<int, 4> key = {cell.x, cell.y, cell.w, cell.h};
    auto found = m_bounds.find(key);
    if (found == m_bounds.end()) found = m_bounds.emplace(key, ContentBounds(m_skin, cell)).first;
    const Rect& r = found->second;
    return CutRecord(r, anchorX - (r.x - cell.x), anchorY - (r.y - cell.y), atX, atY, mirror);
}

Facing CharacterFacing(int motion, int dir) {
    static const Facing kEight[8] = {{0, false}, {1, false}, {2, false}, {3, false},
                                     {4, false}, {3, true},  {2, true},  {1, true}};
    static const Facing kFour[4] = {{1, false}, {3, false}, {3, true}, {1, true}};
    const bool eight = motion == 0 || motion == 1 || motion == 2 || motion == 8 || motion == 9;
    return eight ? kEight[dir & 7] : kFour[dir & 3];
}

Facing FourWayFacing(int dir) {
    static const Facing kFour[4] = {{0, false}, {1, false}, {1, true}, {0, true}};
    return kFour[dir & 3];
}

std::vector<CharacterStep> CharacterMotion(int motion) {
    switch (motion) {
    case 0: return {{kPoseStand, 30}};
    case 1: return {{kPoseStrideA, 8}, {kPoseStand, 8}, {kPoseStrideB, 8}, {kPoseStand, 8}};
    case 2:
    case 8:
    case 9: return {{kPoseSit, 30}};
    case 3: return {{kPoseStand, 12, -3}};
    // Death lies from its first frame: the headgear keeps one picture, turned on its side, all
    // through the motion, which a standing frame would show as a cap on end above the head.
    case 4: return {{kPoseLying, 8}, {kPoseLying, 40}};
    case 5: return {{kPoseStrike, 30}};
    case 6: return {{kPoseStrike, 20}};
    default: break;
    }
    if (motion >= 20) return {{kPoseStrike, 20, 0, kRecordHit}};
    return {{kPoseStand, 30}};  // the server's motion and the stances
}

// ---------------------------------------------------------------------------------------------
// The character figures.

namespace {

// Character sets: 30 motions x 8 directions x 20 frames; the helmet set: 200 numbers x 16.
constexpr int kCharacterEntries = 4800;
constexpr int kHelmetEntries = 3200;
constexpr int kMotions = 30;
constexpr int kDirections = 8;
constexpr int kFrames = 20;

constexpr int kViews = 5;
constexpr int kPoses = 6;
constexpr Argb kOutline = 0xFF181010;
constexpr Argb kSkin = 0xFFE8C090;
constexpr Argb kSkinShade = 0xFFC89870;

// The body skin: 64 x 64 cells, a column per view and a row per pose; each figure stands on the
// middle of its cell's bottom edge.
constexpr int kBodyCell = 64;
constexpr int kBodyAnchorX = 32, kBodyAnchorY = 64;

const Argb kClothes[] = {0xFF3A6EC8, 0xFFC84A3A, 0xFF3AA860, 0xFFB08A2A, 0xFF8A4AB8, 0xFF2AA8A8};

// The neck (head point) of a pose, unmirrored, from the figure's ground point, in design units.
void NeckOf(CharacterPose pose, int* x, int* y) {
    *x = 0;
    switch (pose) {
    case kPoseStrideA:
    case kPoseStrideB: *y = -55; break;
    case kPoseSit: *y = -40; break;
    case kPoseLying:
        *x = -22;
        *y = -9;
        break;
    default: *y = -56; break;
    }
}

// How far the crown lies from the neck, in design units: above it, the helmet coming down over
// the hair to the brow, or (the head turned down on its side) to its left.
constexpr int kCrownAbove = 22;
constexpr int kCrownAside = 22;

// The figure of one view and pose, drawn in its cell with the ground point at (ox, oy); the colour
// mask (the dye overlay) is the tunic alone, in white.
void DrawBody(Canvas& c, int ox, int oy, int view, CharacterPose pose, int body, bool mask) {
    FigurePen pen(c, ox, oy);
    const Argb clothes = mask ? 0xFFFFFFFF : kClothes[body % 6];
    const Argb sleeve = Mix(kClothes[body % 6], 0xFF000000, 0.3f);
    const Argb trousers = 0xFF504030, trousersBack = 0xFF3C3024, boots = 0xFF402818;
    const Argb belt = 0xFF201810, buckle = 0xFFE0C040;
    // Design coordinates: x from the middle, y upward from the ground is negative.
    auto part = [&](int x, int y, int w, int h, Argb colour) { pen.Fill(x, y, w, h, colour); };
    auto other = [&](int x, int y, int w, int h, Argb colour) {
        if (!mask) part(x, y, w, h, colour);
    };
    auto tunic = [&](int x, int y, int w, int h) { part(x, y, w, h, clothes); };
    const std::string number = std::to_string(body % 100);

    if (pose == kPoseLying) {
        other(6, -12, 16, 8, trousers);
        other(22, -13, 6, 10, boots);
        tunic(-20, -14, 26, 12);
        other(0, -14, 3, 12, belt);
        other(-18, -5, 20, 3, sleeve);
        other(2, -5, 4, 3, kSkin);
        other(-24, -11, 4, 5, kSkin);
        return;
    }
    const int b = pose == kPoseStrideA || pose == kPoseStrideB ? 1 : pose == kPoseSit ? 16 : 0;
    const int tunicH = pose == kPoseSit ? 32 : 38;
    const bool strike = pose == kPoseStrike;
    const int swing = pose == kPoseStrideA ? 1 : pose == kPoseStrideB ? -1 : 0;

    // Legs and boots.
    if (pose == kPoseSit) {
        if (view == 2) {
            other(0, -10, 14, 6, trousers);
            other(12, -12, 5, 12, boots);
        } else if (view == 1 || view == 3) {
            other(-9, -10, 20, 5, trousers);
            other(-11, -8, 7, 8, boots);
            other(8, -9, 8, 9, boots);
        } else {
            other(-11, -10, 22, 5, trousers);
            other(-12, -8, 8, 8, boots);
            other(4, -8, 8, 8, boots);
        }
    } else if (view == 0 || view == 4) {
        const int liftL = swing > 0 ? 3 : 0, liftR = swing < 0 ? 3 : 0;
        other(-9, -20, 6, 14 - liftL, trousers);
        other(-10, -6 - liftL, 7, 6, boots);
        other(3, -20, 6, 14 - liftR, trousers);
        other(3, -6 - liftR, 7, 6, boots);
    } else if (view == 2) {
        if (swing == 0) {
            other(-3, -20, 7, 14, trousers);
            other(-3, -6, 10, 6, boots);
        } else {
            const int front = 4 * swing;  // the near leg steps forward, then back
            other(-3 - front, -20, 6, 14, trousersBack);
            other(-3 - front, -6, 9, 6, boots);
            other(-3 + front, -20, 6, 14, trousers);
            other(-3 + front, -6, 10, 6, boots);
        }
    } else {
        const int near = 3 * swing;
        other(-9 - near, -20, 6, 14, view == 1 ? trousersBack : trousers);
        other(-10 - near, -6, 7, 6, boots);
        other(3 + near, -20, 6, 14, trousers);
        other(3 + near, -6, 8, 6, boots);
    }

    const int top = -56 + b;
    // The far arm behind the body in the side views.
    if (view == 1 || view == 3) {
        if (strike) {
            other(-13, top + 2, 4, 14, Mix(sleeve, 0xFF000000, 0.3f));
        } else {
            other(-13, top + 3 + swing * 2, 4, 19, Mix(sleeve, 0xFF000000, 0.3f));
            other(-13, top + 22 + swing * 2, 4, 3, kSkinShade);
        }
    }

    // The tunic, its belt and the marks that tell front from back.
    const int tx = view == 0 || view == 4 ? -10 : view == 2 ? -6 : -9;
    const int tw = view == 0 || view == 4 ? 20 : view == 2 ? 13 : 18;
    tunic(tx, top, tw, tunicH);
    other(tx, top + 26, tw, 3, belt);
    if (view == 0) other(-2, top + 26, 4, 3, buckle);
    if (view == 1) other(3, top + 26, 4, 3, buckle);
    if (view == 2) other(5, top + 26, 2, 3, buckle);
    if (view == 3) other(-2, top + 2, 2, 22, sleeve);  // the back seam
    if (view == 4) other(-7, top + 2, 14, 22, sleeve);  // the cape
    if ((view == 0 || view == 1) && !mask) {
        const Rect t = pen.Area(tx, top, tw, tunicH);
        c.Text(t.x + (t.w - TextWidth(number)) / 2, pen.Y(top + 5), number, 0xFFFFFFFF);
    }
    other(view == 2 ? -2 : -3, top - 4, view == 2 ? 5 : 6, 4, kSkin);  // neck

    // The near arms.
    if (strike) {
        if (view == 0 || view == 4) {
            other(-16, top - 8, 5, 14, sleeve);
            other(-16, top - 12, 5, 4, kSkin);
            other(11, top - 8, 5, 14, sleeve);
            other(11, top - 12, 5, 4, kSkin);
        } else {
            const int from = view == 2 ? 2 : 9;
            other(from, top + 9, 18 - from, 5, sleeve);
            other(18, top + 9, 4, 5, kSkin);
        }
        return;
    }
    const int armY = top + 2;
    if (view == 0 || view == 4) {
        other(-15, armY + 2 * swing, 5, 20, sleeve);
        other(-15, armY + 20 + 2 * swing, 5, 4, kSkin);
        other(10, armY - 2 * swing, 5, 20, sleeve);
        other(10, armY + 20 - 2 * swing, 5, 4, kSkin);
    } else {
        const int x = view == 2 ? -2 + 3 * swing : 9 - swing;
        other(x, armY, 5, 20, sleeve);
        other(x, armY + 20, 5, 4, kSkin);
    }
}

Canvas BodySkin(int body, bool colourMask) {
    Canvas c(kViews * kBodyCell, kPoses * kBodyCell);
    for (int p = 0; p < kPoses; ++p) {
        for (int v = 0; v < kViews; ++v) {
            const Rect cell = {v * kBodyCell, p * kBodyCell, kBodyCell, kBodyCell};
            DrawBody(c, cell.x + kBodyAnchorX, cell.y + kBodyAnchorY, v, static_cast<CharacterPose>(p), body, colourMask);
            if (!colourMask) OutlineFigure(c, cell, kOutline);
        }
    }
    return c;
}

// Head strip heights per head: the face variants lie below each other in the skin.
int HeadStrip(int head) {
    switch (head) {
    case 0: return 73;
    case 1: return 69;
    case 2: return 70;
    case 3: return 68;
    case 4: return 69;
    case 5: return 69;
    case 10: return 72;
    case 11: return 65;
    case 12: return 71;
    case 13: return 66;
    case 14: return 72;
    case 15: return 71;
    case 20: return 71;
    default: return 32;
    }
}
int TailStrip(int head) {
    switch (head) {
    case 4: return 42;
    case 13: return 95;
    case 14: return 98;
    default: return 24;
    }
}
// Look byte 1 names ten variants.
constexpr int kVariants = 10;

const Argb kHair[kVariants] = {0xFF302010, 0xFFD8B040, 0xFF903010, 0xFF606060, 0xFF202040,
                               0xFFE0E0E0, 0xFF205020, 0xFFB05080, 0xFF4060B0, 0xFFC06020};

// The head skin: one 32 x 28 cell per view along the top of each strip; the head hangs from the
// neck at the design point (16, 24) of the cell.
constexpr int kHeadCellW = 32, kHeadCellH = 28;
const int kHeadAnchorX = FigurePixels(16), kHeadAnchorY = FigurePixels(24);

// A head in design units from its cell's corner.
void DrawHead(Canvas& canvas, int cellX, int cellY, int view, Argb hair) {
    const Argb eye = 0xFF202020, mouth = 0xFFA04040;
    FigurePen pen(canvas, cellX, cellY);
    switch (view) {
    case 0:
        pen.Disc(16, 13, 10, kSkin);
        pen.Fill(6, 2, 20, 6, hair);
        pen.Fill(6, 2, 3, 10, hair);
        pen.Fill(23, 2, 3, 10, hair);
        pen.Fill(11, 12, 3, 3, eye);
        pen.Fill(18, 12, 3, 3, eye);
        pen.Fill(13, 18, 6, 2, mouth);
        break;
    case 1:
        pen.Disc(16, 13, 10, kSkin);
        pen.Fill(6, 2, 20, 6, hair);
        pen.Fill(6, 2, 6, 13, hair);
        pen.Fill(9, 11, 2, 4, kSkinShade);  // ear
        pen.Fill(16, 12, 3, 3, eye);
        pen.Fill(22, 12, 3, 3, eye);
        pen.Fill(18, 18, 5, 2, mouth);
        break;
    case 2:
        pen.Disc(15, 13, 10, kSkin);
        pen.Fill(25, 12, 2, 3, kSkin);  // nose
        pen.Fill(5, 2, 20, 6, hair);
        pen.Fill(5, 2, 10, 14, hair);
        pen.Fill(13, 11, 3, 4, kSkinShade);
        pen.Fill(21, 11, 3, 3, eye);
        pen.Fill(21, 18, 4, 2, mouth);
        break;
    case 3:
        pen.Disc(16, 13, 10, hair);
        pen.Fill(22, 9, 4, 11, kSkin);
        pen.Fill(21, 12, 2, 4, kSkinShade);
        break;
    default:
        pen.Disc(16, 13, 10, hair);
        pen.Fill(13, 21, 6, 3, kSkinShade);
        break;
    }
}

Canvas HeadSkin(int head) {
    const int strip = HeadStrip(head);
    Canvas c(kViews * kHeadCellW, strip * kVariants);
    for (int v = 0; v < kVariants; ++v) {
        for (int view = 0; view < kViews; ++view) {
            const Rect cell = {view * kHeadCellW, v * strip, kHeadCellW, kHeadCellH};
            DrawHead(c, cell.x, cell.y, view, kHair[(head + v) % kVariants]);
            OutlineFigure(c, cell, kOutline);
        }
    }
    return c;
}

// The tail: a tied tail of hair at the top of each strip's 16 x 24 cell, hanging from its knot at
// the design point (8, 2).
constexpr int kTailCellW = 16, kTailCellH = 24;
const int kTailAnchorX = FigurePixels(8), kTailAnchorY = FigurePixels(2);

Canvas TailSkin(int head) {
    const int strip = TailStrip(head);
    Canvas c(kTailCellW, strip * kVariants);
    for (int v = 0; v < kVariants; ++v) {
        const int y = v * strip;
        const Argb hair = kHair[(head + v + 3) % kVariants];
        FigurePen pen(c, 0, y);
        pen.Disc(8, 6, 5, hair);
        pen.Fill(5, 8, 6, 8, hair);
        pen.Fill(6, 16, 4, 5, hair);
        pen.Fill(7, 21, 2, 2, hair);
        pen.Fill(5, 4, 6, 2, 0xFFD04040);  // the band
        OutlineFigure(c, {0, y, kTailCellW, kTailCellH}, kOutline);
    }
    return c;
}

// Where the tail's knot sits from the neck in each view (unmirrored), in design units.
const int kTailAt[kViews][2] = {{-14, -16}, {-14, -18}, {-11, -20}, {-6, -20}, {0, -20}};

// The helmet: a cap with a plume, designed 32 x 12 and worn from its middle, (16, 6).
constexpr int kCapW = 32, kCapH = 12;

Canvas HelmetSkin() {
    Canvas c(32, 16);
    FigurePen pen(c, 0, 0);
    pen.Fill(2, 2, 28, 10, 0xFFB0B0C0);
    pen.Fill(2, 10, 28, 2, 0xFF606070);
    pen.Fill(14, 0, 4, 4, 0xFFD04040);
    return c;
}

// A set of the character families: each motion and direction takes the frames of one step
// list, drawn by `frame` (step, facing).
template <class MakeFrame>
std::string CharacterSet(const std::string& name, MakeFrame frame) {
    SpriteSetWriter set(kCharacterEntries);
    for (int m = 0; m < kMotions; ++m) {
        const std::vector<CharacterStep> steps = CharacterMotion(m);
        for (int d = 0; d < kDirections; ++d) {
            const Facing facing = CharacterFacing(m, d);
            std::vector<SpriteRecord> frames;
            for (const CharacterStep& step : steps) {
                SpriteRecord r = frame(step, facing);
                r.duration = step.duration;
                r.flags |= step.flags;
                frames.push_back(r);
            }
            set.PutSequence((m * kDirections + d) * kFrames, kFrames, frames);
        }
    }
    return set.Bytes(name);
}

std::string BodySet(int body) {
    const Canvas skin = BodySkin(body, false);
    SkinCuts cuts(skin);
    return CharacterSet("sample body", [&cuts](const CharacterStep& step, const Facing& facing) {
        const int view = step.pose == kPoseLying ? 0 : facing.view;
        const Rect cell = {view * kBodyCell, step.pose * kBodyCell, kBodyCell, kBodyCell};
        const float sign = facing.mirror ? -1.0f : 1.0f;
        const float dx = sign * static_cast<float>(FigurePixels(step.dx));
        SpriteRecord r = cuts.Cut(cell, kBodyAnchorX, kBodyAnchorY, dx, 0.0f, facing.mirror);
        int nx, ny;
        NeckOf(step.pose, &nx, &ny);
        r.x = sign * static_cast<float>(FigurePixels(nx)) + dx;
        r.y = static_cast<float>(FigurePixels(ny));
        if (step.pose == kPoseLying) {
            r.ax = sign * static_cast<float>(FigurePixels(nx - kCrownAside)) + dx;
            r.ay = r.y;
        } else {
            r.ax = r.x;
            r.ay = static_cast<float>(FigurePixels(ny - kCrownAbove));
        }
        return r;
    });
}

// Lying, the head and the tail turn down on their side about the neck, crown away from the body.
void TurnDown(SpriteRecord& r, const CharacterStep& step, const Facing& facing) {
    if (step.pose != kPoseLying) return;
    r.x = r.y = 0.0f;
    r.flags |= kRecordRotate;
    r.angle = facing.mirror ? 90.0f : -90.0f;
}

std::string HeadSet(int head) {
    const Canvas skin = HeadSkin(head);
    SkinCuts cuts(skin);
    return CharacterSet("sample head", [&cuts](const CharacterStep& step, const Facing& facing) {
        const int view = step.pose == kPoseLying ? 0 : facing.view;
        SpriteRecord r = cuts.Cut({view * kHeadCellW, 0, kHeadCellW, kHeadCellH}, kHeadAnchorX, kHeadAnchorY,
                                    0.0f, 0.0f, facing.mirror);
        TurnDown(r, step, facing);
        return r;
    });
}

std::string TailSet(int head) {
    const Canvas skin = TailSkin(head);
    SkinCuts cuts(skin);
    return CharacterSet("sample tail", [&cuts](const CharacterStep& step, const Facing& facing) {
        const int view = step.pose == kPoseLying ? 0 : facing.view;
        const float sign = facing.mirror ? -1.0f : 1.0f;
        SpriteRecord r = cuts.Cut({0, 0, kTailCellW, kTailCellH}, kTailAnchorX, kTailAnchorY,
                                    sign * static_cast<float>(FigurePixels(kTailAt[view][0])),
                                    static_cast<float>(FigurePixels(kTailAt[view][1])), facing.mirror);
        TurnDown(r, step, facing);
        return r;
    });
}

// The helmet set: every number shows the one cap on the crown, turned on its side in the death
// motion's entries (the second frame of each of its four directions).
std::string HelmetSet() {
    SpriteSetWriter set(kHelmetEntries);
    const SpriteRecord cap = [] {
        SpriteRecord r = CutRecord({0, 0, FigurePixels(kCapW), FigurePixels(kCapH)}, FigurePixels(kCapW / 2),
                                   FigurePixels(kCapH / 2), 0.0f, 0.0f, false);
        r.duration = 30;
        return r;
    }();
    const int upright = set.Record(cap);
    int turned[2];
    for (int side = 0; side < 2; ++side) {
        SpriteRecord r = cap;
        r.flags = kRecordRotate;
        r.angle = side == 0 ? -90.0f : 90.0f;
        turned[side] = set.Record(r);
    }
    for (int n = 0; n < 200; ++n) {
        for (int s = 0; s < 16; ++s) {
            // In the four-direction motions s = 4 x direction + 2 + f, f being 1 in death.
            const bool death = s % 4 == 3;
            set.Put(n * 16 + s, death ? turned[s / 8] : upright);
        }
    }
    return set.Bytes("sample helmet set");
}

// The named heads and tails of the character screens.
const int kHeads[] = {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15, 20, 21};
const int kTails[] = {4, 13, 14, 15};
constexpr int kBodies = 37;  // classes 1 to 37, named by the class less one

std::string HeadName(int head) {
    const int group = head / 10 + 1;
    return "HeadClass" + std::to_string(group) + std::to_string(head % 10 + 1);
}
std::string TailName(int head) { return "TailClass" + std::to_string(head / 10 + 1) + std::to_string(head % 10 + 1); }

std::vector<SampleSpriteFile> Files() {
    std::vector<SampleSpriteFile> files;
    for (int b = 0; b < kBodies; ++b) {
        const std::string name = "BodyClass" + std::to_string(b);
        files.push_back({"Char/" + name + ".txb", [b] { return BodySkin(b, false).Txb(); }});
        files.push_back({"Char/BodyClassColor" + std::to_string(b) + ".txb", [b] { return BodySkin(b, true).Txb(); }});
        files.push_back({"Data/" + name + ".cd1", [b] { return BodySet(b); }});
    }
    for (int h : kHeads) {
        files.push_back({"Char/" + HeadName(h) + ".txb", [h] { return HeadSkin(h).Txb(); }});
        files.push_back({"Data/" + HeadName(h) + ".cd2", [h] { return HeadSet(h); }});
    }
    for (int h : kTails) {
        files.push_back({"Char/" + TailName(h) + ".txb", [h] { return TailSkin(h).Txb(); }});
        files.push_back({"Data/" + TailName(h) + ".cd8", [h] { return TailSet(h); }});
    }
    files.push_back({"Char/Helmet.txb", [] { return HelmetSkin().Txb(); }});
    files.push_back({"Data/Helmet.cd4", [] { return HelmetSet(); }});
    for (SampleSpriteFile& file : SampleWorldSpriteFiles()) files.push_back(std::move(file));
    for (SampleSpriteFile& file : SampleEffectSpriteFiles()) files.push_back(std::move(file));
    return files;
}

}  // namespace

std::vector<std::string> SampleSpriteFileList() {
    std::vector<std::string> names;
    for (const SampleSpriteFile& file : Files()) names.push_back(file.name);
    return names;
}

bool WriteSampleSprites(const std::string& root) {
    for (const SampleSpriteFile& file : Files()) {
        const std::string bytes = file.bytes();
        if (bytes.empty() || !datawriters::WriteFile(root + "/" + file.name, bytes)) {
            std::fprintf(stderr, "bm_sampledata: cannot write %s/%s\n", root.c_str(), file.name.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace sampledata
