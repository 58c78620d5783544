// Draws the sample effect sets. Every plain set is one flat shape in one bright colour, ringed
// with a dark line so that it shows on any ground, swelling over eight frames that layer 0 plays
// once: a skill, an arrival or a level-up shows as a shape no other effect has. The moon gate is
// drawn with more care, since it stands in the world for as long as the map is shown: layer 0 is
// the ring's bright band with a white glint at its top, layer 1 a violet veil filling the ring,
// layer 2 the soft glow round the band. The veil and the glow are drawn additively, so that their
// soft edges only ever add light to the ground (blended, the faint edge of the glow showed as a
// dark rim).
#include "tools/sampledata/SampleEffects.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace sampledata {

namespace {

// Eight layers of 20 frames: the ".cd6" block.
constexpr int kLayerFrames = 20;
constexpr int kSetEntries = 8 * kLayerFrames;
constexpr uint16_t kRecordAdditive = 0x80;
constexpr Argb kShapeOutline = 0xFF101010;

// The plain sets by set slot; kind 101, 106, 107 and 118 share sets of other kinds and so have
// none of their own.
const char* const kPlainSetNames[] = {
    "EffLogin", "EffLogOut", "EffLevelup", "EffGroundThunder", "EffKikusyo", "EffLeftOverShadow",
    "EffDoubleAttack", "EffImpactFist", "EffSoundSpeedFist", "EffWild", "EffMoralerise", "EffAbsolutehit",
    "EffRageCut", "EffSwordmanPromise", "EffSelfRuel", "EffSnipe", "EffFightBurst", "EffSwordPower",
    "EffMustKill", "EffPatience", "EffWildWarrior", "EffElfSong", "EffMagicPowerDef", "EffHeal",
    "EffHolyLightBath", "EffAnthem", "EffLightOfRecover", "EffNatureDefense", "EffRebirth", "EffIceNeedleMagic",
    "EffIceRainMagic", "EffFreezeMagic", "EffColdAttackMagic", "EffWindSnowMagic", "EffFireWindMagic",
    "EffMeteoriteMagic", "EffThunderMagic", "EffThunderFieldMagic", "EffThunderAttackMagic",
    "EffWildThunderMagic", "EffContinuousMagic", "EffFlyStoneMagic", "EffEarthquakeMagic", "EffStoneArmorMagic",
    "EffStoneWeaponMagic", "EffDropStoneMagic", "EffWildWindMagic", "EffWindWalkMagic", "EffSickleMagic",
    "EffAwakeWindMagic", "EffWindStormMagic", "EffUsePosionMagic", "EffPoisonFogMagic", "EffCurseMagic",
    "EffSoulMagic", "EffDevilDogAngry", "EffDriveAwayEvilLight", "EffRageCut2", "EffStoneWeaponMagic2",
    "EffFireWindMagic2", "EffIceNeedleMagi2c", "EffWindWalkMagic2", "EffKikusyo2", "EffHeal2",
    "EffIceRainMagic2", "EffFlyStoneMagic2", "EffStoneArmorMagic2", "EffEarthquakeMagic2", "EffAbsolutehit2",
    "EffDestroyWeapon", "EffDestroyArms", "EffPatience2", "EffRebirth2", "EffDriveAwayEvilLight2",
    "EffAwakeWindMagic2", "EffGodGuard",
};

// Eleven colours far apart round the hue circle, all at full strength; with the eight shapes they
// give 88 looks, one for each set.
const Argb kShapeColours[] = {0xFFFF2020, 0xFFFF9010, 0xFFFFF020, 0xFF90FF20, 0xFF20C040, 0xFF20FFB0,
                              0xFF20E0FF, 0xFF2080FF, 0xFF3030FF, 0xFFA040FF, 0xFFFF30D0};
constexpr int kColourCount = static_cast<int>(sizeof kShapeColours / sizeof kShapeColours[0]);
static_assert(sizeof kPlainSetNames / sizeof kPlainSetNames[0] <= kColourCount * kEffectShapeCount,
              "every set has a look of its own");

// Whether the pixel (dx, dy) from the cell's centre (pixel centres, y down) lies in the shape.
bool InShape(EffectShape shape, float dx, float dy, float r) {
    const float ax = std::fabs(dx), ay = std::fabs(dy), d = std::hypot(dx, dy);
    switch (shape) {
    case kShapeDisc: return d <= r;
    case kShapeRing: return d <= r && d >= 0.6f * r;
    case kShapeSquare: return ax <= 0.8f * r && ay <= 0.8f * r;
    case kShapeDiamond: return ax + ay <= r;
    case kShapeCross: return (ax <= 0.3f * r && ay <= r) || (ay <= 0.3f * r && ax <= r);
    case kShapeTriangle: return dy >= -r && dy <= 0.7f * r && ax <= (dy + r) * 0.6f;
    case kShapeFrame: return std::max(ax, ay) <= 0.85f * r && std::max(ax, ay) >= 0.5f * r;
    default: return ax <= r && ay <= r && static_cast<int>(std::floor((dy + r) / (0.4f * r))) % 2 == 0;
    }
}

Canvas PlainSkin(const SampleEffectSet& set) {
    Canvas c(kEffectSkinW, kEffectSkinH);
    for (int f = 0; f < kEffectFrames; ++f) {
        const Rect cell = EffectFrameCell(f);
        const float cx = cell.x + cell.w / 2.0f, cy = cell.y + cell.h / 2.0f;
        const float r = static_cast<float>(EffectShapeRadius(f));
        for (int y = cell.y; y < cell.y + cell.h; ++y) {
            for (int x = cell.x; x < cell.x + cell.w; ++x) {
                if (InShape(set.shape, x + 0.5f - cx, y + 0.5f - cy, r)) c.Set(x, y, set.colour);
            }
        }
        OutlineFigure(c, cell, kShapeOutline);
    }
    return c;
}

std::string PlainSet(const std::string& name) {
    SpriteSetWriter set(kSetEntries);
    std::vector<SpriteRecord> frames;
    for (int f = 0; f < kEffectFrames; ++f) {
        SpriteRecord r = CutRecord(EffectFrameCell(f), kEffectCell / 2, kEffectCell / 2, 0.0f,
                                   -static_cast<float>(kEffectRise), false);
        r.duration = kEffectFrameSteps;
        frames.push_back(r);
    }
    set.PutSequence(0, kLayerFrames, frames);
    return set.Bytes("sample " + name);
}

// ---------------------------------------------------------------------------------------------
// The moon gate.

constexpr Argb kRingColour = 0xFFA080FF;  // pale violet
constexpr Argb kGlowColour = 0xFF6040D0;
constexpr Argb kGlintColour = 0xFFFFFFFF;
constexpr Argb kVeilColour = 0xFF7060F0;

constexpr Rect kRingCell = {0, 0, kMoonGateCell, kMoonGateCell};
constexpr Rect kVeilCell = {kMoonGateCell, 0, kMoonGateCell, kMoonGateCell};
constexpr Rect kGlowCell = {0, kMoonGateCell, kMoonGateCell, kMoonGateCell};

// How far a pixel's centre lies from the middle of the ring's band, in pixels.
float BandOffset(const Rect& cell, int x, int y) {
    const float dx = x + 0.5f - (cell.x + cell.w / 2.0f), dy = y + 0.5f - (cell.y + cell.h / 2.0f);
    return std::fabs(std::hypot(dx, dy) - kMoonGateRadius);
}

Argb WithAlpha(Argb colour, float a) { return (colour & 0x00FFFFFF) | (static_cast<Argb>(a * 255.0f + 0.5f) << 24); }

// The ring's band, three pixels of full light and a pixel's edge, with a white glint at its top.
void DrawRing(Canvas& c, const Rect& cell) {
    const float cx = cell.x + cell.w / 2.0f, cy = cell.y + cell.h / 2.0f;
    for (int y = cell.y; y < cell.y + cell.h; ++y) {
        for (int x = cell.x; x < cell.x + cell.w; ++x) {
            const float off = BandOffset(cell, x, y);
            if (off >= 2.5f) continue;
            const float a = off < 1.5f ? 1.0f : 2.5f - off;
            const float turn = std::atan2(x + 0.5f - cx, cy - y - 0.5f);
            const Argb colour = Mix(kRingColour, kGlintColour, std::pow(std::max(0.0f, std::cos(turn)), 6.0f));
            c.Set(x, y, WithAlpha(colour, a));
        }
    }
}

// The glow on either side of the band, from its edge, fading out over kMoonGateGlow pixels; none
// over the band itself, which would only wash its colour out to white.
void DrawGlow(Canvas& c, const Rect& cell) {
    for (int y = cell.y; y < cell.y + cell.h; ++y) {
        for (int x = cell.x; x < cell.x + cell.w; ++x) {
            const float off = BandOffset(cell, x, y);
            if (off < 1.5f || off >= kMoonGateGlow) continue;
            c.Set(x, y, WithAlpha(kGlowColour, std::pow(1.0f - off / kMoonGateGlow, 1.4f)));
        }
    }
}

// The veil: faint in the middle, a little stronger toward the band, and stopping at the band's
// inner edge, so that its light does not wash the band out.
void DrawVeil(Canvas& c, const Rect& cell) {
    const float cx = cell.x + cell.w / 2.0f, cy = cell.y + cell.h / 2.0f;
    for (int y = cell.y; y < cell.y + cell.h; ++y) {
        for (int x = cell.x; x < cell.x + cell.w; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / (kMoonGateRadius - 1.5f);
            if (d >= 1.0f) continue;
            c.Set(x, y, WithAlpha(kVeilColour, 0.3f + 0.4f * d * d));
        }
    }
}

Canvas MoonGateSkin() {
    // The clear pixels take the colour of what they border, so that neither the filtering nor the
    // compressed blocks darken the soft edges toward black.
    Canvas c(kMoonGateSkinW, kMoonGateSkinH, kRingColour & 0x00FFFFFF);
    c.Fill(kVeilCell, kVeilColour & 0x00FFFFFF);
    c.Fill(kGlowCell, kGlowColour & 0x00FFFFFF);
    DrawRing(c, kRingCell);
    DrawVeil(c, kVeilCell);
    DrawGlow(c, kGlowCell);
    return c;
}

SpriteRecord GateRecord(const Rect& cell, uint16_t flags, float alpha) {
    const int centre = kMoonGateCell / 2;
    SpriteRecord r = CutRecord(cell, centre, centre, 0.0f, -static_cast<float>(kMoonGateRise), false);
    r.flags = flags;
    r.alpha = alpha;
    r.duration = kMoonGateSteps;
    return r;
}

// Layer 0 is a single frame of one step, so the gate's update finds it run out and restarts it in
// every frame: the gate stands still, and a gate restarted in its frame sends up no sparkle. Left
// to rise, a near gate's sparkles climb past the top of the view, over the map caption and the
// position it shows.
std::string MoonGateSet() {
    SpriteSetWriter set(kSetEntries);
    set.PutSequence(0 * kLayerFrames, kLayerFrames, {GateRecord(kRingCell, 0, 255.0f)});
    set.PutSequence(1 * kLayerFrames, kLayerFrames, {GateRecord(kVeilCell, kRecordAlpha | kRecordAdditive, static_cast<float>(kMoonGateVeilAlpha))});
    set.PutSequence(2 * kLayerFrames, kLayerFrames, {GateRecord(kGlowCell, kRecordAdditive, 255.0f)});
    return set.Bytes("sample moon gate");
}

}  // namespace

std::vector<SampleEffectSet> SampleEffectSets() {
    std::vector<SampleEffectSet> sets;
    int i = 0;
    for (const char* name : kPlainSetNames) {
        sets.push_back({name, kShapeColours[i % kColourCount], static_cast<EffectShape>(i / kColourCount)});
        ++i;
    }
    return sets;
}

std::vector<SampleSpriteFile> SampleEffectSpriteFiles() {
    std::vector<SampleSpriteFile> files;
    for (const SampleEffectSet& set : SampleEffectSets()) {
        const std::string name = set.name;
        files.push_back({"Effect/" + name + ".txb", [set] { return PlainSkin(set).Txb(); }});
        files.push_back({"Data/" + name + ".cd6", [name] { return PlainSet(name); }});
    }
    files.push_back({std::string("Effect/") + kMoonGateName + ".txb", [] { return MoonGateSkin().Txb(); }});
    files.push_back({std::string("Data/") + kMoonGateName + ".cd6", MoonGateSet});
    return files;
}

}  // namespace sampledata
