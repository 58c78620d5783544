// The sample effect sets of the Effect folder: one skin and ".cd6" set for every effect kind that
// names a set, each a simple shape of its own colour that swells over its short life, so that on
// the screen every effect can be told from the others; and the moon gate, a pale violet ring of
// light standing still on the ground at every gate of a map, a faint veil inside.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/sampledata/SampleSprites.h"

namespace sampledata {

// One plain effect set: its name (the skin "Effect/<name>.txb", the set "Data/<name>.cd6"), the
// colour of its shape and the shape.
enum EffectShape {
    kShapeDisc,
    kShapeRing,
    kShapeSquare,
    kShapeDiamond,
    kShapeCross,
    kShapeTriangle,
    kShapeFrame,
    kShapeBars,
    kEffectShapeCount
};
struct SampleEffectSet {
    const char* name;
    Argb colour;
    EffectShape shape;
};
// Every plain set, in the order of their set slots; no two share both colour and shape.
std::vector<SampleEffectSet> SampleEffectSets();

// The plain sets' skins: kEffectFrames cells of kEffectCell pixels, four to a row, the shape
// growing from cell to cell; layer 0 plays them once, kEffectFrameSteps steps each (the chain of
// kind 67 also cuts its bolts from these eight frames). The cell's centre stands kEffectRise
// pixels over the effect's point (2 units at 15 pixels a unit).
constexpr int kEffectCell = 64;
constexpr int kEffectFrames = 8;
constexpr int kEffectSkinW = 4 * kEffectCell, kEffectSkinH = 2 * kEffectCell;
constexpr uint16_t kEffectFrameSteps = 8;
constexpr int kEffectRise = 30;
// The radius of the shape in frame f.
constexpr int EffectShapeRadius(int f) { return 12 + 2 * f; }
// Where frame f lies on the skin.
constexpr Rect EffectFrameCell(int f) { return {(f % 4) * kEffectCell, (f / 4) * kEffectCell, kEffectCell, kEffectCell}; }

// The moon gate's set and skin name ("Effect/EffMoonGate.txb", "Data/EffMoonGate.cd6").
constexpr const char* kMoonGateName = "EffMoonGate";
// Its skin: the ring's cell and the veil's in the top row, the glow's below; one frame of
// kMoonGateSteps step on each of layers 0 (the ring, blended), 1 (the veil, additive, at alpha
// kMoonGateVeilAlpha) and 2 (the glow, additive).
constexpr int kMoonGateCell = 128;
constexpr int kMoonGateSkinW = 2 * kMoonGateCell, kMoonGateSkinH = 2 * kMoonGateCell;
constexpr uint16_t kMoonGateSteps = 1;
constexpr int kMoonGateVeilAlpha = 160;
// The ring's radius to the middle of its band and the band's glow on either side, in skin pixels.
constexpr int kMoonGateRadius = 46;
constexpr int kMoonGateGlow = 8;
// The effect stands 2 units over the ground; the ring's lowest glow touches the ground, its centre
// this many pixels over the effect's point (at 15 pixels a unit).
constexpr int kMoonGateRise = kMoonGateRadius + kMoonGateGlow - 30;

// Every effect file, below the client folder, with its writer.
std::vector<SampleSpriteFile> SampleEffectSpriteFiles();

}  // namespace sampledata
