// Draws the world's sample sprites and sheets: the four weapons held and swung, a robed NPC who
// waves, a green slime of monster kind 0 that bounces, lunges and melts away (and, summoned, rises
// over its caster), the 24 emotion bubbles, and the shared sheets of shadows, cursor, decals and
// boxes, item and skill icons and NPC portraits.
#include "tools/sampledata/SampleShopPictures.h"
#include "tools/sampledata/SampleWorldSprites.h"

#include <cmath>
#include <string>

#include "tools/sampledata/SampleIcons.h"
#include "tools/sampledata/SampleTables.h"

namespace sampledata {

namespace {

constexpr int kFrames = 20;
constexpr int kMotions = 30;
constexpr Argb kOutline = 0xFF181010;
constexpr Argb kSkin = 0xFFE8C090;
constexpr Argb kWhite = 0xFFFFFFFF;

// ---------------------------------------------------------------------------------------------
// Weapons: every weapon skin has the same layout, since a class's weapon set cuts its rectangles
// from whichever weapon the character holds. Held upright, its grip at the design point (16, 44)
// of the top cell; swung, pointing forward, its grip at (10, 16) of the bottom cell.

constexpr int kWeaponSkinW = 64, kWeaponSkinH = 96;
constexpr Rect kHeldCell = {0, 0, 32, 64};
const int kHeldGripX = FigurePixels(16), kHeldGripY = FigurePixels(44);
constexpr Rect kSwingCell = {0, 64, 64, 32};
const int kSwingGripX = FigurePixels(10), kSwingGripY = FigurePixels(16);

// The weapon skins by weapon texture (weapon type less one), with their names.
struct WeaponSkinName {
    int texture;
    const char* name;
};
const WeaponSkinName kWeaponSkins[] = {{1, "WeaponSword"}, {2, "WeaponFist"}, {4, "WeaponBook"}, {5, "WeaponStaff"}};

Canvas WeaponSkin(int texture) {
    Canvas c(kWeaponSkinW, kWeaponSkinH);
    const Argb steel = 0xFFD0D8E0, edge = 0xFF8890A0, gold = 0xFFE0B030, wood = 0xFF8A5A2A;
    // Design units from each cell's corner.
    FigurePen h(c, kHeldCell.x, kHeldCell.y), s(c, kSwingCell.x, kSwingCell.y);
    switch (texture) {
    case 1:  // sword
        h.Fill(15, 6, 3, 34, steel);
        h.Fill(17, 6, 1, 34, edge);
        h.Fill(16, 4, 1, 2, steel);
        h.Fill(10, 40, 13, 3, gold);
        h.Fill(15, 43, 3, 7, wood);
        h.Disc(16, 51, 2, gold);
        s.Fill(18, 15, 40, 3, steel);
        s.Fill(18, 17, 40, 1, edge);
        s.Fill(58, 16, 2, 1, steel);
        s.Fill(15, 10, 3, 13, gold);
        s.Fill(7, 15, 8, 3, wood);
        s.Disc(5, 16, 2, gold);
        break;
    case 2:  // fist
        h.Fill(11, 38, 11, 12, edge);
        h.Fill(12, 39, 9, 4, steel);
        for (int k = 0; k < 3; ++k) h.Fill(12 + 4 * k, 34, 2, 4, steel);
        s.Fill(4, 10, 12, 12, edge);
        s.Fill(12, 11, 4, 10, steel);
        for (int k = 0; k < 3; ++k) s.Fill(16, 11 + 4 * k, 4, 2, steel);
        s.Streak(22, 9, 36, 14, 0xFFFFFFFF);
        break;
    case 4:  // book
        h.Fill(8, 34, 16, 18, 0xFFB03030);
        h.Frame(8, 34, 16, 18, gold);
        h.Fill(22, 35, 2, 16, 0xFFF0E8D0);
        h.Disc(16, 43, 2, gold);
        s.Fill(4, 6, 15, 20, 0xFFF0E8D0);
        s.Fill(20, 6, 15, 20, 0xFFF0E8D0);
        s.Fill(19, 5, 1, 22, 0xFFB03030);
        for (int k = 0; k < 4; ++k) {
            s.Fill(6, 9 + 4 * k, 11, 1, 0xFF605040);
            s.Fill(22, 9 + 4 * k, 11, 1, 0xFF605040);
        }
        s.Glow(46, 16, 10, 0xFFFFF080, 4);
        break;
    default:  // staff
        h.Fill(15, 6, 3, 56, wood);
        h.Fill(14, 12, 5, 2, gold);
        h.Disc(16, 6, 4, 0xFF40A0FF);
        h.Set(15, 4, kWhite);
        s.Fill(0, 15, 56, 3, wood);
        s.Fill(50, 14, 2, 5, gold);
        s.Disc(58, 16, 4, 0xFF40A0FF);
        s.Set(57, 14, kWhite);
        break;
    }
    OutlineFigure(c, kHeldCell, kOutline);
    OutlineFigure(c, kSwingCell, kOutline);
    return c;
}

// The part of a weapon cell that any of the weapons paints.
Rect WeaponBounds(const Rect& cell) {
    Canvas all(kWeaponSkinW, kWeaponSkinH);
    for (const WeaponSkinName& w : kWeaponSkins) {
        const Canvas skin = WeaponSkin(w.texture);
        for (int y = cell.y; y < cell.y + cell.h; ++y)
            for (int x = cell.x; x < cell.x + cell.w; ++x)
                if ((skin.At(x, y) >> 24) != 0) all.Set(x, y, kWhite);
    }
    return ContentBounds(all, cell);
}

// Where the near hand is, unmirrored, in each view and pose of the character figures, in design
// units from the ground point.
void HandOf(int view, CharacterPose pose, int* x, int* y) {
    switch (pose) {
    case kPoseStrike:
        *x = view == 0 || view == 4 ? 13 : 20;
        *y = view == 0 || view == 4 ? -66 : -45;
        return;
    case kPoseSit:
        *x = 11;
        *y = -16;
        return;
    case kPoseLying:
        *x = 4;
        *y = -4;
        return;
    default:
        *x = view == 2 ? 0 : view == 0 || view == 4 ? 12 : 11;
        *y = pose == kPoseStand ? -32 : -31;
        return;
    }
}

std::string WeaponSet() {
    const Rect held = WeaponBounds(kHeldCell), swing = WeaponBounds(kSwingCell);
    SpriteSetWriter set(kMotions * 8 * kFrames);
    for (int m = 0; m < kMotions; ++m) {
        const std::vector<CharacterStep> steps = CharacterMotion(m);
        for (int d = 0; d < 8; ++d) {
            const Facing facing = CharacterFacing(m, d);
            const float sign = facing.mirror ? -1.0f : 1.0f;
            std::vector<SpriteRecord> frames;
            for (const CharacterStep& step : steps) {
                int hx, hy;
                HandOf(facing.view, step.pose, &hx, &hy);
                // The body's records move by the step's shift rounded on its own.
                const float x = sign * static_cast<float>(FigurePixels(hx) + FigurePixels(step.dx));
                const float y = static_cast<float>(FigurePixels(hy));
                // Struck, the weapon points forward from the raised hand; else it is held upright.
                SpriteRecord r = step.pose == kPoseStrike
                                     ? CutRecord(swing, kSwingGripX - (swing.x - kSwingCell.x),
                                                 kSwingGripY - (swing.y - kSwingCell.y), x, y, facing.mirror)
                                     : CutRecord(held, kHeldGripX - (held.x - kHeldCell.x),
                                                 kHeldGripY - (held.y - kHeldCell.y), x, y, facing.mirror);
                r.duration = step.duration;
                r.flags = step.flags;
                frames.push_back(r);
            }
            set.PutSequence((m * 8 + d) * kFrames, kFrames, frames);
        }
    }
    return set.Bytes("sample weapon");
}

// The weapon sets by name: weapon set 0 of the world entry and the class sets.
const char* const kWeaponSets[] = {"WeaponMale1",  "WeaponClass0", "WeaponClass2", "WeaponClass3",
                                   "WeaponClass6", "WeaponClass7", "WeaponClass8", "WeaponClass9"};

// ---------------------------------------------------------------------------------------------
// The NPC: a robed figure with a wide hat, in 64 x 80 cells, a column per frame (still, waving)
// and a row per view (front-right, back-right), standing on the middle of the bottom edge.

constexpr int kNpcCellW = 64, kNpcCellH = 80;
constexpr int kNpcAnchorX = 32, kNpcAnchorY = 80;
constexpr int kNpcModels = 128;

void DrawNpc(Canvas& c, int ox, int oy, int view, bool wave) {
    const Argb robe = 0xFF2E7D4F, robeDark = 0xFF1F5A38, rope = 0xFFD0B060;
    const Argb hat = 0xFF6A4A2A, band = 0xFFC04040;
    // Design units from the ground point.
    FigurePen pen(c, ox, oy);
    auto part = [&](int x, int y, int w, int h, Argb colour) { pen.Fill(x, y, w, h, colour); };
    // The robe widens from the shoulders to the hem.
    for (int y = -50; y < 0; ++y) {
        const int half = 10 + (y + 50) / 10;
        part(-half, y, 2 * half + 1, 1, y > -5 ? robeDark : robe);
    }
    part(-11, -31, 23, 2, rope);
    if (view == 0) {
        part(2, -31, 3, 8, rope);  // the knot hangs in front
        part(-9, -48, 4, 18, robeDark);  // far sleeve
    }
    // The near arm, down or raised in greeting.
    if (wave) {
        part(10, -64, 5, 16, robeDark);
        part(10, -69, 5, 5, kSkin);
    } else {
        part(8, -48, 6, 18, robeDark);
        part(8, -30, 6, 4, kSkin);
    }
    // Head, beard and hat.
    pen.Disc(1, -58, 8, view == 0 ? kSkin : 0xFF807060);
    if (view == 0) {
        part(-3, -55, 10, 7, 0xFFF0F0F0);
        part(3, -61, 2, 2, 0xFF202020);
        part(7, -61, 2, 2, 0xFF202020);
    }
    part(-13, -66, 28, 3, hat);
    part(-7, -77, 16, 11, hat);
    part(-7, -69, 16, 2, band);
}

Canvas NpcSkin() {
    Canvas c(2 * kNpcCellW, 2 * kNpcCellH);
    for (int view = 0; view < 2; ++view) {
        for (int f = 0; f < 2; ++f) {
            const Rect cell = {f * kNpcCellW, view * kNpcCellH, kNpcCellW, kNpcCellH};
            DrawNpc(c, cell.x + kNpcAnchorX, cell.y + kNpcAnchorY, view, f == 1);
            OutlineFigure(c, cell, kOutline);
        }
    }
    return c;
}

std::string NpcSet() {
    const Canvas skin = NpcSkin();
    SkinCuts cuts(skin);
    // Still for a while, then a short wave.
    const struct {
        int pose;
        uint16_t duration;
    } kSteps[] = {{0, 90}, {1, 15}, {0, 15}, {1, 15}};
    SpriteSetWriter set(kNpcModels * 4 * kFrames);
    for (int d = 0; d < 4; ++d) {
        const Facing facing = FourWayFacing(d);
        std::vector<SpriteRecord> frames;
        for (const auto& step : kSteps) {
            const Rect cell = {step.pose * kNpcCellW, facing.view * kNpcCellH, kNpcCellW, kNpcCellH};
            SpriteRecord r = cuts.Cut(cell, kNpcAnchorX, kNpcAnchorY, 0.0f, 0.0f, facing.mirror);
            r.duration = step.duration;
            frames.push_back(r);
        }
        for (int model = 0; model < kNpcModels; ++model) set.PutSequence((model * 4 + d) * kFrames, kFrames, frames);
    }
    return set.Bytes("sample npc");
}

// ---------------------------------------------------------------------------------------------
// The monster: a slime, 80 x 80 cells, a column per shape (resting, squashed, stretched, melted)
// and a row per view (front-right, back-right), sitting on the middle of the bottom edge. Its
// tallest shape, stretched to cast or lunge, ends a little below the name anchor (60 pixels up).

constexpr int kMonsterCell = 80;
constexpr int kMonsterAnchorX = 40, kMonsterAnchorY = 80;
constexpr int kMonsterShapes = 4;
constexpr int kMonsterEntries = kMotions * 640;

struct SlimeShape {
    int rx, ry;
};
const SlimeShape kSlimeShapes[kMonsterShapes] = {{24, 22}, {29, 16}, {18, 29}, {34, 7}};

void DrawSlime(Canvas& c, int ox, int oy, int view, int shape) {
    const Argb body = 0xFF48B848, dark = 0xFF2E7A2E, light = 0xFFB0F0B0;
    const int rx = kSlimeShapes[shape].rx, ry = kSlimeShapes[shape].ry;
    // A dome: an ellipse with its lowest fifth cut off flat on the ground.
    const int cy = oy - 1 - (ry * 4) / 5;
    for (int y = cy - ry; y <= oy - 1; ++y) {
        for (int x = ox - rx; x <= ox + rx; ++x) {
            const float fx = static_cast<float>(x - ox) / rx, fy = static_cast<float>(y - cy) / ry;
            if (fx * fx + fy * fy > 1.0f) continue;
            c.Set(x, y, y > oy - 1 - ry / 3 ? dark : body);
        }
    }
    const int top = cy - ry;
    if (view == 1) {
        c.Disc(ox - rx / 3, top + ry / 2 + 1, ry > 8 ? 3 : 1, light);
        return;
    }
    c.Disc(ox - rx / 2, top + ry / 3 + 2, ry > 8 ? 3 : 1, light);
    const int eyeY = shape == 3 ? oy - 6 : top + (ry * 3) / 4;
    const int eyes[2] = {ox + rx / 5, ox + rx / 5 + 10};
    for (int e : eyes) {
        if (shape == 3) {
            c.Line(e - 2, eyeY - 2, e + 2, eyeY + 2, 0xFF103010);
            c.Line(e - 2, eyeY + 2, e + 2, eyeY - 2, 0xFF103010);
        } else {
            c.Disc(e, eyeY, 4, kWhite);
            c.Disc(e + 1, eyeY, 2, 0xFF101010);
        }
    }
    if (shape != 3) c.Fill({ox + rx / 5 + 2, eyeY + 6, 6, 2}, 0xFF103010);
}

Canvas MonsterSkin() {
    Canvas c(kMonsterShapes * kMonsterCell, 2 * kMonsterCell);
    for (int view = 0; view < 2; ++view) {
        for (int s = 0; s < kMonsterShapes; ++s) {
            const Rect cell = {s * kMonsterCell, view * kMonsterCell, kMonsterCell, kMonsterCell};
            DrawSlime(c, cell.x + kMonsterAnchorX, cell.y + kMonsterAnchorY, view, s);
            OutlineFigure(c, cell, kOutline);
        }
    }
    return c;
}

struct MonsterStep {
    int shape;
    uint16_t duration;
    int dx = 0;
    uint16_t flags = 0;
    float alphaRate = 0.0f;
};

// The monster motions: resting with a wobble, a bouncing walk, recoiling, melting away in
// death, swelling to cast, and a lunge in the attack with its hit moment.
std::vector<MonsterStep> MonsterMotion(int motion) {
    switch (motion) {
    case 1: return {{1, 8}, {0, 8}, {2, 8}, {0, 8}};
    case 3: return {{1, 14, -4}};
    case 4: return {{1, 10}, {3, 50, 0, kRecordAlpha, -4.0f}};
    case 5: return {{2, 30}};
    case 6: return {{2, 20}};
    case 7: return {{0, 30}};
    case 10: return {{0, 20}};
    case 20: return {{2, 12, 6, kRecordHit}, {0, 10}};
    default: return {{0, 40}, {1, 16}};
    }
}

std::string MonsterSet() {
    const Canvas skin = MonsterSkin();
    SkinCuts cuts(skin);
    SpriteSetWriter set(kMonsterEntries);
    for (int m = 0; m < kMotions; ++m) {
        const std::vector<MonsterStep> steps = MonsterMotion(m);
        for (int d = 0; d < 4; ++d) {
            const Facing facing = FourWayFacing(d);
            const float sign = facing.mirror ? -1.0f : 1.0f;
            std::vector<SpriteRecord> frames;
            for (const MonsterStep& step : steps) {
                const Rect cell = {step.shape * kMonsterCell, facing.view * kMonsterCell, kMonsterCell, kMonsterCell};
                SpriteRecord r = cuts.Cut(cell, kMonsterAnchorX, kMonsterAnchorY,
                                            sign * static_cast<float>(step.dx), 0.0f, facing.mirror);
                r.duration = step.duration;
                r.flags = step.flags;
                r.alphaRate = step.alphaRate;
                frames.push_back(r);
            }
            // One layer: the slime is drawn whole on layer 0; the other layers show nothing.
            set.PutSequence(m * 640 + 0 * 80 + d * kFrames, kFrames, frames);
        }
    }
    return set.Bytes("sample monster");
}

// The slime summoned: drawn from the monster's own skin, its layer 0 played once over the caster
// while the skill is cast, squashing and stretching as it gathers itself.
std::string SummonSet() {
    const Canvas skin = MonsterSkin();
    SkinCuts cuts(skin);
    SpriteSetWriter set(8 * kFrames);
    std::vector<SpriteRecord> frames;
    const int kShapes[kSummonFrames] = {0, 1, 0, 2, 0, 1};
    for (const int shape : kShapes) {
        const Rect cell = {shape * kMonsterCell, 0, kMonsterCell, kMonsterCell};
        SpriteRecord r = cuts.Cut(cell, kMonsterAnchorX, kMonsterAnchorY, 0.0f, 0.0f, false);
        r.duration = kSummonFrameSteps;
        frames.push_back(r);
    }
    set.PutSequence(0, kFrames, frames);
    return set.Bytes("sample summon");
}

// ---------------------------------------------------------------------------------------------
// Emotions: 24 speech bubbles of 32 x 32, eight to a row, each bobbing for a second and a half
// over the actor's head.

constexpr int kEmotions = 24;
constexpr int kEmotionCell = 32;

// A five-pointed star about (cx, cy), point up: the pixels inside the ten-cornered outline whose
// corners lie at the outer and inner radius by turns.
void Star(Canvas& c, int cx, int cy, int outer, int inner, Argb colour) {
    double px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        const double a = -1.5707963 + 3.14159265 * i / 5;
        const double r = i % 2 == 0 ? outer : inner;
        px[i] = cx + r * std::cos(a);
        py[i] = cy + r * std::sin(a);
    }
    for (int y = cy - outer; y <= cy + outer; ++y) {
        for (int x = cx - outer; x <= cx + outer; ++x) {
            const double tx = x + 0.5, ty = y + 0.5;
            bool inside = false;
            for (int i = 0, j = 9; i < 10; j = i++) {
                if ((py[i] > ty) != (py[j] > ty) && tx < (px[j] - px[i]) * (ty - py[i]) / (py[j] - py[i]) + px[i])
                    inside = !inside;
            }
            if (inside) c.Set(x, y, colour);
        }
    }
}

void Face(Canvas& c, int x, int y, Argb colour) {
    c.Disc(x + 16, y + 14, 9, colour);
    c.Fill({x + 12, y + 10, 2, 3}, 0xFF302010);
    c.Fill({x + 18, y + 10, 2, 3}, 0xFF302010);
}

void DrawEmotion(Canvas& c, int e, int x, int y) {
    const Argb ink = 0xFF302010, yellow = 0xFFF8D040;
    // The bubble and its tail toward the speaker.
    c.Disc(x + 16, y + 14, 13, kWhite);
    for (int i = 0; i < 4; ++i) c.Fill({x + 14 + i / 2, y + 27 + i, 4 - i, 1}, kWhite);
    auto text = [&](const std::string& s, Argb colour, int scale) {
        c.ShadowText(x + 16 - TextWidth(s, scale) / 2, y + 14 - (7 * scale) / 2, s, colour, 0xFFB0B0B0, scale);
    };
    switch (e) {
    case 1:  // smile
        Face(c, x, y, yellow);
        c.Line(x + 12, y + 17, x + 14, y + 19, ink);
        c.Line(x + 15, y + 19, x + 17, y + 19, ink);
        c.Line(x + 18, y + 19, x + 20, y + 17, ink);
        break;
    case 2:  // laugh
        Face(c, x, y, yellow);
        c.Fill({x + 12, y + 16, 9, 4}, 0xFFA03030);
        break;
    case 3:  // sad
        Face(c, x, y, 0xFFB0C8F0);
        c.Line(x + 12, y + 19, x + 14, y + 17, ink);
        c.Line(x + 15, y + 17, x + 17, y + 17, ink);
        c.Line(x + 18, y + 17, x + 20, y + 19, ink);
        break;
    case 4:  // angry
        Face(c, x, y, 0xFFF06040);
        c.Line(x + 11, y + 8, x + 14, y + 10, ink);
        c.Line(x + 21, y + 8, x + 18, y + 10, ink);
        c.Fill({x + 12, y + 18, 8, 2}, ink);
        break;
    case 5: text("!", 0xFFE03030, 2); break;
    case 6: text("?", 0xFF3060E0, 2); break;
    case 7:  // heart
        c.Disc(x + 12, y + 11, 4, 0xFFE03050);
        c.Disc(x + 20, y + 11, 4, 0xFFE03050);
        for (int i = 0; i < 8; ++i) c.Fill({x + 8 + i, y + 12 + i, 17 - 2 * i, 1}, 0xFFE03050);
        break;
    case 8: text("ZZ", 0xFF6060C0, 1); break;
    case 9:  // sweat
        Face(c, x, y, yellow);
        c.Disc(x + 23, y + 9, 2, 0xFF60A0F0);
        c.Fill({x + 12, y + 18, 8, 1}, ink);
        break;
    case 10: text("...", ink, 1); break;
    case 11:  // star
        Star(c, x + 16, y + 15, 10, 4, 0xFFF0C020);
        break;
    case 12:  // note
        c.Disc(x + 13, y + 19, 3, ink);
        c.Fill({x + 15, y + 7, 2, 12}, ink);
        c.Fill({x + 15, y + 7, 6, 2}, ink);
        break;
    case 13: text("OK", 0xFF30A030, 1); break;
    case 14: text("NO", 0xFFE03030, 1); break;
    case 15:  // tears
        Face(c, x, y, yellow);
        c.Fill({x + 12, y + 13, 2, 6}, 0xFF60A0F0);
        c.Fill({x + 18, y + 13, 2, 6}, 0xFF60A0F0);
        break;
    case 16:  // wink
        Face(c, x, y, yellow);
        c.Fill({x + 17, y + 11, 4, 1}, yellow);
        c.Fill({x + 17, y + 12, 4, 1}, ink);
        c.Line(x + 12, y + 17, x + 20, y + 18, ink);
        break;
    case 17: text("!?", 0xFFE06020, 1); break;
    case 18: text("HI", 0xFF3060E0, 1); break;
    case 19: text("GG", 0xFF8040C0, 1); break;
    case 20: text("+", 0xFF30A030, 2); break;
    case 21:  // sun
        c.Disc(x + 16, y + 14, 5, 0xFFF0A020);
        for (int i = 0; i < 8; ++i) {
            const float a = 0.785398f * static_cast<float>(i);
            c.Line(x + 16 + static_cast<int>(std::lround(7 * std::cos(a))),
                   y + 14 + static_cast<int>(std::lround(7 * std::sin(a))),
                   x + 16 + static_cast<int>(std::lround(10 * std::cos(a))),
                   y + 14 + static_cast<int>(std::lround(10 * std::sin(a))), 0xFFF0A020);
        }
        break;
    case 22:  // rain
        c.Disc(x + 12, y + 12, 5, 0xFF909090);
        c.Disc(x + 19, y + 11, 6, 0xFF909090);
        for (int i = 0; i < 3; ++i) c.Fill({x + 11 + 4 * i, y + 19, 1, 4}, 0xFF4080E0);
        break;
    case 23:  // lightning
        c.Line(x + 18, y + 4, x + 12, y + 15, 0xFFE0C020);
        c.Line(x + 12, y + 15, x + 19, y + 14, 0xFFE0C020);
        c.Line(x + 19, y + 14, x + 13, y + 25, 0xFFE0C020);
        break;
    default: text("BYE", 0xFF3060E0, 1); break;
    }
    OutlineFigure(c, {x, y, kEmotionCell, kEmotionCell}, kOutline);
}

Canvas EmotionSkin() {
    Canvas c(8 * kEmotionCell, 4 * kEmotionCell);
    for (int e = 1; e <= kEmotions; ++e) DrawEmotion(c, e, ((e - 1) % 8) * kEmotionCell, ((e - 1) / 8) * kEmotionCell);
    return c;
}

std::string EmotionSet() {
    const Canvas skin = EmotionSkin();
    SkinCuts cuts(skin);
    SpriteSetWriter set(kEmotions * 80);
    for (int e = 1; e <= kEmotions; ++e) {
        const Rect cell = {((e - 1) % 8) * kEmotionCell, ((e - 1) / 8) * kEmotionCell, kEmotionCell, kEmotionCell};
        // The lead track bobs the bubble three times; the other three tracks show nothing.
        std::vector<SpriteRecord> frames;
        for (int k = 0; k < 6; ++k) {
            SpriteRecord r = cuts.Cut(cell, 16, 32, 0.0f, k % 2 == 0 ? 0.0f : -3.0f, false);
            r.duration = 15;
            frames.push_back(r);
        }
        set.PutSequence((e - 1) * 80, kFrames, frames);
    }
    return set.Bytes("sample emotion");
}

// ---------------------------------------------------------------------------------------------
// The shared sheets.

// Lines from radius r0 to r1 at n even angles about (cx, cy).
void Spokes(Canvas& c, int cx, int cy, int r0, int r1, int n, Argb colour) {
    for (int i = 0; i < n; ++i) {
        const double a = 6.283185307 * i / n;
        c.Line(cx + static_cast<int>(std::lround(r0 * std::cos(a))), cy + static_cast<int>(std::lround(r0 * std::sin(a))),
               cx + static_cast<int>(std::lround(r1 * std::cos(a))), cy + static_cast<int>(std::lround(r1 * std::sin(a))),
               colour);
    }
}

Canvas ExtEffect() {
    Canvas c(kExtEffectSize, kExtEffectSize);
    // The shadow: a dark disc filling its square, its rim fading out.
    {
        const Rect& r = kExtShadow;
        const float cx = r.x + r.w / 2.0f, cy = r.y + r.h / 2.0f, radius = r.w / 2.0f;
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
                if (d >= 1.0f) continue;
                const float a = d < 0.6f ? 1.0f : (1.0f - d) / 0.4f;
                c.Set(x, y, static_cast<Argb>(a * 0xA0 + 0.5f) << 24);
            }
        }
    }
    // The ground cursor: a bright ring with a cross.
    {
        const Rect& r = kExtGroundCursor;
        const int cx = r.x + r.w / 2, cy = r.y + r.h / 2;
        c.Ring(cx, cy, 14, 3, 0xE0FFE060);
        c.Fill({cx - 6, cy, 13, 1}, 0xE0FFE060);
        c.Fill({cx, cy - 6, 1, 13}, 0xE0FFE060);
    }
    // The turning decals, white so that their colours show: a ring with ticks, and a circle of
    // two rings, spokes and beads.
    {
        const Rect& r = kExtDecalRing;
        const int cx = r.x + r.w / 2, cy = r.y + r.h / 2;
        c.Ring(cx, cy, 30, 3, 0xFFFFFFFF);
        c.Ring(cx, cy, 21, 1, 0xA0FFFFFF);
        Spokes(c, cx, cy, 22, 27, 8, 0xFFFFFFFF);
    }
    {
        const Rect& r = kExtDecalCircle;
        const int cx = r.x + r.w / 2, cy = r.y + r.h / 2;
        c.Ring(cx, cy, 62, 3, 0xFFFFFFFF);
        c.Ring(cx, cy, 50, 2, 0xC0FFFFFF);
        Spokes(c, cx, cy, 50, 60, 12, 0xFFFFFFFF);
        for (int i = 0; i < 6; ++i) {
            const double a = 6.283185307 * (i + 0.5) / 6;
            c.Disc(cx + static_cast<int>(std::lround(40 * std::cos(a))), cy + static_cast<int>(std::lround(40 * std::sin(a))),
                   4, 0xC0FFFFFF);
        }
    }
    // The status box: a pale block of ice round the actor.
    {
        const Rect& r = kExtStatusBox;
        c.Fill(r, 0x70A0D0FF);
        c.Frame(r, 0xE0FFFFFF, 2);
        for (int i = 0; i < 3; ++i) c.Line(r.x + 8 + 10 * i, r.y + 30, r.x + 24 + 10 * i, r.y + 8, 0xB0FFFFFF);
    }
    // The box behind balloons and notices, stretched over the text.
    {
        const Rect& r = kExtNoticeBox;
        c.Fill({r.x + 2, r.y, r.w - 4, r.h}, 0xC0101828);
        c.Fill({r.x, r.y + 2, r.w, r.h - 4}, 0xC0101828);
        c.Fill({r.x + 2, r.y, r.w - 4, 1}, 0xFFC0B080);
        c.Fill({r.x + 2, r.y + r.h - 1, r.w - 4, 1}, 0xFFC0B080);
        c.Fill({r.x, r.y + 2, 1, r.h - 4}, 0xFFC0B080);
        c.Fill({r.x + r.w - 1, r.y + 2, 1, r.h - 4}, 0xFFC0B080);
        c.Frame({r.x + 2, r.y + 2, r.w - 4, r.h - 4}, 0x60FFFFFF);
    }
    return c;
}

// Item icons: 30 x 26 cells of 1024 x 1024 sheets, 33 to a row at (31c + 1, 27r + 1), 37 rows;
// each a framed tile with a shape by kind and its number.
constexpr int kItemSheet = 1024;
constexpr int kItemRows = kItemSheetCells / kItemSheetColumns;

void DrawItemShape(Canvas& c, int x, int y, int kind, Argb colour) {
    switch (kind) {
    case 0:  // blade
        c.Line(x + 7, y + 16, x + 21, y + 2, colour);
        c.Line(x + 8, y + 16, x + 22, y + 2, colour);
        c.Fill({x + 5, y + 13, 6, 2}, 0xFFE0B030);
        break;
    case 1:  // potion
        c.Disc(x + 15, y + 11, 6, colour);
        c.Fill({x + 13, y + 2, 5, 4}, 0xFFE0E0E0);
        break;
    case 2:  // shield
        c.Fill({x + 9, y + 2, 13, 9}, colour);
        for (int i = 0; i < 7; ++i) c.Fill({x + 9 + i, y + 11 + i, 13 - 2 * i, 1}, colour);
        break;
    case 3:  // ring
        c.Ring(x + 15, y + 10, 7, 2, 0xFFE0B030);
        c.Disc(x + 15, y + 3, 2, colour);
        break;
    default:  // scroll
        c.Fill({x + 7, y + 4, 17, 12}, 0xFFF0E0B0);
        c.Fill({x + 6, y + 3, 2, 14}, colour);
        c.Fill({x + 23, y + 3, 2, 14}, colour);
        break;
    }
}

Canvas ItemSheet(int numberBase, Argb frame) {
    static const Argb kKinds[] = {0xFF5070C0, 0xFFC05050, 0xFF50A060, 0xFFB09040, 0xFF9060B0, 0xFF40A0A0};
    Canvas c(kItemSheet, kItemSheet);
    for (int r = 0; r < kItemRows; ++r) {
        for (int col = 0; col < kItemSheetColumns; ++col) {
            const int n = r * kItemSheetColumns + col;
            const int x = 31 * col + 1, y = 27 * r + 1;
            const Argb tile = kKinds[(n / 100) % 6];
            c.Panel({x, y, kIconWidth, kIconHeight}, Mix(tile, 0xFF000000, 0.55f), Mix(tile, 0xFFFFFFFF, 0.3f),
                    Mix(tile, 0xFF000000, 0.75f), frame);
            DrawItemShape(c, x, y, n % 5, tile);
            const std::string number = std::to_string(numberBase + n);
            c.Text(x + (kIconWidth - TextWidth(number)) / 2, y + 18, number, kWhite);
        }
    }
    // The sample items' own icons over their cells, and on the first sheet the summon icons.
    for (const SampleItemRow& item : SampleItemRows()) {
        const bool second = item.icon > kSecondItemSheetBase;
        if (second != (numberBase == kSecondItemSheetBase)) continue;
        const int cell = second ? item.icon - kSecondItemSheetBase : item.icon;
        if (cell < 0 || cell >= kItemSheetCells) continue;
        const Rect r = ItemIconCell(cell);
        DrawItemIcon(c, r.x, r.y, item);
    }
    if (numberBase == 0) {
        for (int icon = 0; icon < kSummonIcons; ++icon) {
            const Rect r = SummonIconCell(icon);
            DrawSummonIcon(c, r.x, r.y, icon);
        }
    }
    return c;
}

// Skill icons: 30 x 26 cells of a 256 x 512 sheet, eight to a row at (31c + 1, 27r + 1), 18 rows;
// each a round badge in one of six colours with the skill's number.
Canvas SkillSheet() {
    static const Argb kElements[] = {0xFFE05030, 0xFF3070E0, 0xFF30B050, 0xFFD0B030, 0xFFA050D0, 0xFF40C0C0};
    Canvas c(256, 512);
    for (int n = 0; n < 8 * 18; ++n) {
        const int x = (n % 8) * 31 + 1, y = (n / 8) * 27 + 1;
        const Argb e = kElements[n % 6];
        c.Panel({x, y, kIconWidth, kIconHeight}, 0xFF202830, 0xFF506070, 0xFF101418, 0xFF000000);
        c.Disc(x + 15, y + 12, 10, Mix(e, 0xFF000000, 0.3f));
        c.Disc(x + 15, y + 12, 8, e);
        const std::string number = std::to_string(n + 1);
        c.ShadowText(x + 15 - TextWidth(number) / 2, y + 9, number, kWhite, 0xFF000000);
    }
    for (const SampleSkillRow& skill : SampleSkillRows()) {
        if (skill.number < 1 || skill.number > 8 * 18) continue;
        const Rect r = SkillIconCell(skill.number);
        DrawSkillIcon(c, r.x, r.y, skill);
    }
    return c;
}

}  // namespace

std::vector<SampleSpriteFile> SampleWorldSpriteFiles() {
    std::vector<SampleSpriteFile> files;
    for (const WeaponSkinName& w : kWeaponSkins) {
        const int texture = w.texture;
        files.push_back({std::string("Char/") + w.name + ".txb", [texture] { return WeaponSkin(texture).Txb(); }});
    }
    for (const char* name : kWeaponSets) files.push_back({std::string("Data/") + name + ".cd3", WeaponSet});
    files.push_back({"Char/NPC.txb", [] { return NpcSkin().Txb(); }});
    files.push_back({"Data/Npc.cd5", NpcSet});
    files.push_back({std::string("Char/") + kSampleMonsterName + ".txb", [] { return MonsterSkin().Txb(); }});
    files.push_back({std::string("Data/") + kSampleMonsterName + ".cd9", MonsterSet});
    files.push_back({std::string("Data/") + kSampleSummonName + ".cd6", SummonSet});
    files.push_back({"Char/Emotion.txb", [] { return EmotionSkin().Txb(); }});
    files.push_back({"Data/Emotion.cd7", EmotionSet});
    files.push_back({"Texture/ExtEffect.txb", [] { return ExtEffect().Txb(); }});
    files.push_back({"Texture/Skill.txb", [] { return SkillSheet().Txb(); }});
    files.push_back({"Texture/Item.txb", [] { return ItemSheet(0, 0xFF000000).Txb(); }});
    files.push_back({"Texture/Item2.txb", [] { return ItemSheet(2000, 0xFFE0C040).Txb(); }});
    files.push_back({"Texture/npcpic01.txb", [] { return NpcPortraits().Txb(); }});
    return files;
}

}  // namespace sampledata
