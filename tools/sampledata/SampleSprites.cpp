// Draws the sample character figures and writes them as sprite sets: one standing frame per set,
// shown in every motion and direction, with the attachment points the figures are built from.
#include "tools/sampledata/SampleSprites.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>

#include "tools/datawriters/DataWriters.h"
#include "tools/sampledata/Canvas.h"

namespace sampledata {

namespace {

// Entries of the index block: body, head and tail sets (30 motions x 8 directions x 20 frames),
// and the helmet set (200 numbers x 16).
constexpr int kCharacterEntries = 4800;
constexpr int kHelmetEntries = 3200;
constexpr int kMotions = 30;
constexpr int kDirections = 8;
constexpr int kFrames = 20;

// One frame record, by the offsets of the file.
struct Frame {
    float x = 0, y = 0;    // pivot; on a body the head point
    float ax = 0, ay = 0;  // attachment point; on a body the helmet point
    float left = 0, top = 0, right = 0, bottom = 0;
    float corner[8] = {};  // top-right, top-left, bottom-right, bottom-left (x, y)
    uint16_t duration = 0;
};

void PutFloat(std::string& bytes, size_t offset, float value) { std::memcpy(&bytes[offset], &value, 4); }
void PutU32(std::string& bytes, size_t offset, uint32_t value) { std::memcpy(&bytes[offset], &value, 4); }

std::string FrameBytes(const Frame& f) {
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
    PutFloat(bytes, 112, 1.0f);    // scale
    PutFloat(bytes, 120, 255.0f);  // alpha
    std::memcpy(&bytes[138], &f.duration, 2);
    return bytes;
}

// A box of w x h pixels standing on (0, 0) offset by (dx, dy): its four corners.
void Box(Frame& f, float w, float h, float dx, float dy) {
    const float left = dx - w / 2, right = dx + w / 2, top = dy - h, bottom = dy;
    const float corner[8] = {right, top, left, top, right, bottom, left, bottom};
    std::memcpy(f.corner, corner, sizeof corner);
}

// A set whose every entry names the one drawn frame (record 0) or, for the frames after the
// first, the end of the sequence (record 1, duration 0).
std::string CharacterSet(const Frame& frame) {
    std::string bytes = "sample sprite set";
    bytes.resize(32, '\0');
    std::string index(4 + 4 * kCharacterEntries, '\0');
    PutU32(index, 0, 2);
    for (int m = 0; m < kMotions; ++m)
        for (int d = 0; d < kDirections; ++d)
            for (int k = 0; k < kFrames; ++k)
                PutU32(index, 4 + 4 * ((m * kDirections + d) * kFrames + k), k == 0 ? 0 : 1);
    bytes += index;
    bytes += FrameBytes(frame);
    bytes += FrameBytes(Frame{});
    return bytes;
}

// The helmet set: every number and every direction shows the one cap.
std::string HelmetSet(const Frame& frame) {
    std::string bytes = "sample helmet set";
    bytes.resize(32, '\0');
    std::string index(4 + 4 * kHelmetEntries, '\0');
    PutU32(index, 0, 1);
    bytes += index;  // every entry 0
    bytes += FrameBytes(frame);
    return bytes;
}

// The body: 40 x 60 pixels from the feet up; the head sits on the neck, the helmet on the crown.
constexpr int kBodyW = 40, kBodyH = 60;
constexpr float kHeadH = 24;

const Argb kClothes[] = {0xFF3A6EC8, 0xFFC84A3A, 0xFF3AA860, 0xFFB08A2A, 0xFF8A4AB8, 0xFF2AA8A8};

Canvas BodySkin(int body, bool colourMask) {
    Canvas c(64, 64);
    const Argb clothes = colourMask ? 0xFFFFFFFF : kClothes[body % 6];
    const Argb skin = 0xFFE8C090;
    const Argb boots = 0xFF402818;
    if (!colourMask) {
        c.Fill({4, 8, 6, 22}, skin);    // arms
        c.Fill({30, 8, 6, 22}, skin);
        c.Fill({12, 40, 7, 16}, 0xFF504030);  // legs
        c.Fill({21, 40, 7, 16}, 0xFF504030);
        c.Fill({11, 54, 8, 6}, boots);
        c.Fill({21, 54, 8, 6}, boots);
        c.Fill({17, 0, 6, 4}, skin);  // neck
    }
    c.Fill({10, 4, 20, 38}, clothes);  // tunic
    if (!colourMask) {
        c.Fill({10, 30, 20, 3}, 0xFF201810);  // belt
        c.Text(14, 14, std::to_string(body % 100), 0xFFFFFFFF);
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
constexpr int kVariants = 7;

const Argb kHair[] = {0xFF302010, 0xFFD8B040, 0xFF903010, 0xFF606060, 0xFF202040, 0xFFE0E0E0, 0xFF205020};

Canvas HeadSkin(int head) {
    const int strip = HeadStrip(head);
    Canvas c(32, strip * kVariants);
    for (int v = 0; v < kVariants; ++v) {
        const int y = v * strip;
        c.Disc(12, y + 13, 10, 0xFFE8C090);                 // face
        c.Fill({2, y + 1, 20, 6}, kHair[(head + v) % 7]);    // hair
        c.Fill({7, y + 11, 3, 3}, 0xFF202020);               // eyes
        c.Fill({15, y + 11, 3, 3}, 0xFF202020);
        c.Fill({9, y + 18, 7, 2}, 0xFFA04040);               // mouth
    }
    return c;
}

Canvas TailSkin(int head) {
    const int strip = TailStrip(head);
    Canvas c(32, strip * kVariants);
    for (int v = 0; v < kVariants; ++v) c.Disc(10, v * strip + 10, 9, kHair[(head + v + 3) % 7]);
    return c;
}

Canvas HelmetSkin() {
    Canvas c(32, 16);
    c.Fill({2, 2, 28, 10}, 0xFFB0B0C0);
    c.Fill({2, 10, 28, 2}, 0xFF606070);
    c.Fill({14, 0, 4, 4}, 0xFFD04040);
    return c;
}

Frame BodyFrame() {
    Frame f;
    f.x = 0;
    f.y = -kBodyH + 4;  // the neck
    f.ax = 0;
    f.ay = -kBodyH + 4 - kHeadH - 2;  // the crown
    f.left = 0, f.top = 0, f.right = kBodyW, f.bottom = kBodyH;
    Box(f, kBodyW, kBodyH, 0, 0);
    f.duration = 30;
    return f;
}

Frame HeadFrame() {
    Frame f;
    f.left = 0, f.top = 0, f.right = 24, f.bottom = kHeadH;
    Box(f, 24, kHeadH, 0, 2);
    f.duration = 30;
    return f;
}

Frame TailFrame() {
    Frame f;
    f.left = 0, f.top = 0, f.right = 20, f.bottom = 20;
    Box(f, 20, 20, -10, -4);
    f.duration = 30;
    return f;
}

Frame HelmetFrame() {
    Frame f;
    f.left = 0, f.top = 0, f.right = 32, f.bottom = 12;
    Box(f, 32, 12, 0, 6);
    f.duration = 30;
    return f;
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

struct SpriteFile {
    std::string name;
    std::function<std::string()> bytes;
};

std::vector<SpriteFile> Files() {
    std::vector<SpriteFile> files;
    for (int b = 0; b < kBodies; ++b) {
        const std::string name = "BodyClass" + std::to_string(b);
        files.push_back({"Char/" + name + ".txb", [b] { return BodySkin(b, false).Txb(); }});
        files.push_back({"Char/BodyClassColor" + std::to_string(b) + ".txb", [b] { return BodySkin(b, true).Txb(); }});
        files.push_back({"Data/" + name + ".cd1", [] { return CharacterSet(BodyFrame()); }});
    }
    for (int h : kHeads) {
        files.push_back({"Char/" + HeadName(h) + ".txb", [h] { return HeadSkin(h).Txb(); }});
        files.push_back({"Data/" + HeadName(h) + ".cd2", [] { return CharacterSet(HeadFrame()); }});
    }
    for (int h : kTails) {
        files.push_back({"Char/" + TailName(h) + ".txb", [h] { return TailSkin(h).Txb(); }});
        files.push_back({"Data/" + TailName(h) + ".cd8", [] { return CharacterSet(TailFrame()); }});
    }
    files.push_back({"Char/Helmet.txb", [] { return HelmetSkin().Txb(); }});
    files.push_back({"Data/Helmet.cd4", [] { return HelmetSet(HelmetFrame()); }});
    return files;
}

}  // namespace

std::vector<std::string> SampleSpriteFileList() {
    std::vector<std::string> names;
    for (const SpriteFile& file : Files()) names.push_back(file.name);
    return names;
}

bool WriteSampleSprites(const std::string& root) {
    for (const SpriteFile& file : Files()) {
        const std::string bytes = file.bytes();
        if (bytes.empty() || !datawriters::WriteFile(root + "/" + file.name, bytes)) {
            std::fprintf(stderr, "bm_sampledata: cannot write %s/%s\n", root.c_str(), file.name.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace sampledata
