// The sample sprite sets: the character sets of the character screens and the world (body, body
// colour, head and tail skins with their ".cd1", ".cd2" and ".cd8" sets, the helmet skin with
// "Helmet.cd4"), drawn here as simple coloured figures in five views, standing, walking,
// sitting, striking and lying; and, through the world sprites, everything the world entry and the
// appear messages load.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/sampledata/Canvas.h"

namespace sampledata {

// One frame record of a sample set, with the fields the sample sets use. Positions are pixels
// with y downward, relative to the actor's ground point (on a head, tail or headgear: to the
// point the body gives it); the rectangle is the skin's.
struct SpriteRecord {
    float x = 0, y = 0;    // pivot; on a body the head point
    float ax = 0, ay = 0;  // attachment point; on a body the headgear point
    float left = 0, top = 0, right = 0, bottom = 0;
    float corner[8] = {};  // top-right, top-left, bottom-right, bottom-left (x, y)
    float scale = 1.0f;
    float alpha = 255.0f, alphaRate = 0.0f;
    float angle = 0.0f;  // degrees, turned with kRecordRotate
    uint16_t flags = 0;
    uint16_t duration = 0;
};

// Record flags the sample sets use.
constexpr uint16_t kRecordRotate = 0x10;
constexpr uint16_t kRecordAlpha = 0x20;
constexpr uint16_t kRecordHit = 0x40;

// The figures (the characters with their heads, tails, helmet and weapons, and the NPC) are
// designed on a grid finer than their skins' pixels and drawn at two thirds of it. At 15 skin
// pixels a world unit, a figure standing bareheaded then ends about half a unit below the name
// anchor the sprite pass puts 4 units over its feet (3.5 up the sprite, half a unit up the
// world), on which the speech balloon stands and from which the cursor's name label hangs.
constexpr double kFigureScale = 2.0 / 3.0;
// A design coordinate or length in skin pixels, rounded to the nearest.
int FigurePixels(int design);
// Draws a figure's design on a skin, design point (0, 0) at the skin's (ox, oy): every edge is
// rounded to pixels, and nothing drawn is thinner than a pixel.
class FigurePen {
public:
    FigurePen(Canvas& canvas, int ox, int oy) : m_canvas(canvas), m_ox(ox), m_oy(oy) {}
    // The skin pixel of a design point.
    int X(int x) const { return m_ox + FigurePixels(x); }
    int Y(int y) const { return m_oy + FigurePixels(y); }
    Rect Area(int x, int y, int w, int h) const;
    void Fill(int x, int y, int w, int h, Argb colour) { m_canvas.Fill(Area(x, y, w, h), colour); }
    void Frame(int x, int y, int w, int h, Argb colour) { m_canvas.Frame(Area(x, y, w, h), colour); }
    void Streak(int x, int y, int w, int h, Argb colour) { m_canvas.Streak(Area(x, y, w, h), colour); }
    void Disc(int cx, int cy, int radius, Argb colour) { m_canvas.Disc(X(cx), Y(cy), FigurePixels(radius), colour); }
    void Glow(int cx, int cy, int radius, Argb colour, int steps) {
        m_canvas.Glow(X(cx), Y(cy), FigurePixels(radius), colour, steps);
    }
    void Set(int x, int y, Argb colour) { m_canvas.Set(X(x), Y(y), colour); }

private:
    Canvas& m_canvas;
    int m_ox, m_oy;
};

// A record that draws the skin rectangle `cell` with the picture point (anchorX, anchorY) of the
// cell at (atX, atY); mirrored, the picture is turned left for right (the anchor stays put).
SpriteRecord CutRecord(const Rect& cell, int anchorX, int anchorY, float atX, float atY, bool mirror);

// A sprite set being put together: entries (all none at first) and records, each record stored
// once however many entries name it.
class SpriteSetWriter {
public:
    explicit SpriteSetWriter(int entries);
    // The record's number, adding it when no equal record is there yet.
    int Record(const SpriteRecord& record);
    void Put(int entry, int record);
    // Entries first .. first + n - 1 take the frames in order, and the entry after them the end
    // record (duration 0), when it lies inside the block's run of n + 1.
    void PutSequence(int first, int run, const std::vector<SpriteRecord>& frames);
    // The whole file: the 32-byte name, the index block and the records.
    std::string Bytes(const std::string& name) const;

private:
    std::vector<int32_t> m_entries;
    std::vector<std::string> m_records;
};

// The smallest rectangle of the cell holding every pixel that is not fully transparent (a 1 x 1
// rectangle at the cell's corner when there is none).
Rect ContentBounds(const Canvas& c, const Rect& cell);
// Rings the figures of the cell with a one-pixel line of the colour, so that they stand out on
// any ground.
void OutlineFigure(Canvas& c, const Rect& cell, Argb colour);
// Records cut from the drawn part of a skin's cells only (the anchor is still a point of the whole
// cell), so that the quads, the shadows and the picking rectangles are as large as the figure;
// each cell is measured once.
class SkinCuts {
public:
    explicit SkinCuts(const Canvas& skin) : m_skin(skin) {}
    SpriteRecord Cut(const Rect& cell, int anchorX, int anchorY, float atX, float atY, bool mirror);

private:
    const Canvas& m_skin;
    std::map<std::array<int, 4>, Rect> m_bounds;
};

// Which picture a direction shows: a view (0 front, 1 front-side, 2 side, 3 back-side, 4 back, all
// facing right) and whether it is mirrored to face left.
struct Facing {
    int view;
    bool mirror;
};
// A player character's direction d in motion m: the motions drawn in 8 directions turn through
// all five views; the others use the four directions between them (front-right, back-right,
// back-left, front-left).
Facing CharacterFacing(int motion, int dir);
// The four directions of monsters and NPCs, in views 0 (front-right) and 1 (back-right).
Facing FourWayFacing(int dir);

// The poses of the character figures, the rows of their skins.
enum CharacterPose { kPoseStand, kPoseStrideA, kPoseStrideB, kPoseSit, kPoseStrike, kPoseLying };
// One frame of a character motion: the pose, its steps, a shift toward the facing (negative:
// back) and record flags.
struct CharacterStep {
    CharacterPose pose;
    uint16_t duration;
    int dx = 0;
    uint16_t flags = 0;
};
// The frames every character family plays in motion 0 to 29: standing, a four-frame walk,
// sitting (also under a mount), a hit recoil, lying in death, casting, striking in
// the attacks (the hit moment halfway), and standing in the stances.
std::vector<CharacterStep> CharacterMotion(int motion);

// A file the sprite writers make, below the client folder, and how to make its bytes.
struct SampleSpriteFile {
    std::string name;
    std::function<std::string()> bytes;
};

// Every file the sprite writer makes, below the client folder ("Data/BodyClass0.cd1",
// "Char/BodyClass0.txb", "Texture/ExtEffect.txb" ...).
std::vector<std::string> SampleSpriteFileList();
// Writes them below root; false, with a line on standard error, on a failed write.
bool WriteSampleSprites(const std::string& root);

}  // namespace sampledata
