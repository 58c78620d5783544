// The sample maps: each is a plan (ground areas, a pond, scenery) from which the terrain mesh,
// the walk grid, the light map and the minimap pictures are all made, so that they agree.
#include "tools/sampledata/SampleMaps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

#include "tools/datawriters/DataWriters.h"
#include "tools/sampledata/Canvas.h"

namespace sampledata {

namespace {

using datawriters::Me2MapData;
using datawriters::Me2MeshData;
using datawriters::Me2VertexData;

constexpr float kPi = 3.14159265f;
// A floor piece covers a square of this many world units, with vertices every kStep units.
constexpr int kChunk = 16;
constexpr int kStep = 2;
// The ground's texture covers one tile of this many world units, from 0 to 1 across it: the
// client clamps texture addresses, so a coordinate past 1 would smear the texture's edge.
constexpr int kTile = 8;
static_assert(kChunk % kTile == 0 && kTile % kStep == 0, "a floor piece holds whole tiles of whole steps");
// On objects one repeat of the texture spans this many units, stretched over a larger face.
constexpr float kObjectRepeat = 4.0f;
// Cells this close to the edge of the map are blocked.
constexpr int kBorderCells = 3;
// The ground lower than this is too deep to walk.
constexpr float kWadeDepth = -1.0f;
constexpr int kLightMapSize = 256;
constexpr int kTextureSize = 64;

enum class Ground { Base, Path, Plaza, Shore };
enum class Kind { Tree, Rock, Pillar, Hut };

// A chunk-aligned rectangle [x0, x1) x [y0, y1) of one ground.
struct Area {
    int x0, y0, x1, y1;
    Ground ground;
};

struct Thing {
    Kind kind;
    float x, y;
    float size;
};

// How a terrain texture is drawn: its name (the file "Map/Textures/<name>.txb"), base colour,
// pattern and the minimap colour of what wears it.
enum class Pattern { Speckle, Stripes, Blotches, Flagstones, Tiles };
struct Look {
    const char* name;
    Argb base;
    Pattern pattern;
};

const Look kLooks[] = {
    {"Grass", 0xFF4E9A3A, Pattern::Speckle},      {"Dirt", 0xFF8A6A44, Pattern::Speckle},
    {"Sand", 0xFFD8C890, Pattern::Speckle},       {"Meadow", 0xFFC8B040, Pattern::Speckle},
    {"RedRoad", 0xFFA0503A, Pattern::Speckle},    {"Flagstone", 0xFFA8A8A0, Pattern::Flagstones},
    {"Bark", 0xFF6A4A2A, Pattern::Stripes},       {"Leaves", 0xFF2E6E2A, Pattern::Blotches},
    {"AutumnLeaves", 0xFFD0702A, Pattern::Blotches}, {"Rock", 0xFF8C8C88, Pattern::Speckle},
    {"Stone", 0xFFC8C4B8, Pattern::Flagstones},   {"Plaster", 0xFFE8DCC0, Pattern::Speckle},
    {"RoofTiles", 0xFFA83A2A, Pattern::Tiles},
};

const Look& LookOf(const std::string& name) {
    for (const Look& look : kLooks)
        if (name == look.name) return look;
    return kLooks[0];
}

struct MapPlan {
    SampleMapInfo info;
    // The pond: centre, radius of its basin, depth at the centre and the water's height (where
    // the map's water tile lies).
    float pondX, pondY, pondR, pondDepth, waterZ;
    const char* ground[4];  // by Ground
    const char* leaves;
    std::vector<Area> areas;  // later areas lie over earlier ones
    std::vector<Thing> things;
    // The minimap pictures: texture and picture sizes, as the map table gives them.
    int texW, texH, picW, picH, bigTexW, bigTexH, bigPicW, bigPicH;
};

const std::vector<MapPlan>& Plans() {
    static const std::vector<MapPlan> plans = {
        {kFirstSampleMap,
         207.5f, 219.0f, 30.0f, 8.0f, -3.0f,
         {"Grass", "Dirt", "Flagstone", "Sand"},
         "Leaves",
         {{16, 128, 240, 144, Ground::Path}, {128, 16, 144, 240, Ground::Path}},
         {{Kind::Tree, 40, 40, 1.0f},   {Kind::Tree, 64, 92, 1.2f},   {Kind::Tree, 92, 52, 0.9f},
          {Kind::Tree, 52, 200, 1.1f},  {Kind::Tree, 84, 222, 1.0f},  {Kind::Tree, 104, 180, 1.2f},
          {Kind::Tree, 180, 64, 1.0f},  {Kind::Tree, 222, 86, 1.1f},  {Kind::Tree, 204, 40, 0.9f},
          {Kind::Tree, 160, 196, 1.0f}, {Kind::Tree, 240, 170, 1.2f}, {Kind::Tree, 30, 160, 1.0f},
          {Kind::Tree, 100, 104, 0.8f}, {Kind::Rock, 70, 152, 3.0f},  {Kind::Rock, 152, 92, 2.5f},
          {Kind::Rock, 174, 242, 2.8f}, {Kind::Rock, 112, 238, 3.4f}, {Kind::Pillar, 184, 129.5f, 1.0f},
          {Kind::Pillar, 184, 142.5f, 1.0f}},
         256, 256, 213, 213, 512, 512, 426, 425},
        {kSecondSampleMap,
         151.0f, 249.0f, 48.0f, 8.0f, -2.5f,
         {"Meadow", "RedRoad", "Flagstone", "Sand"},
         "AutumnLeaves",
         {{32, 112, 144, 128, Ground::Path},
          {160, 16, 176, 96, Ground::Path},
          {160, 144, 176, 192, Ground::Path},
          {144, 96, 192, 144, Ground::Plaza}},
         {{Kind::Tree, 40, 40, 1.0f},    {Kind::Tree, 84, 70, 1.2f},    {Kind::Tree, 250, 60, 1.0f},
          {Kind::Tree, 284, 100, 1.1f},  {Kind::Tree, 262, 250, 1.2f},  {Kind::Tree, 290, 292, 1.0f},
          {Kind::Tree, 40, 200, 1.0f},   {Kind::Tree, 66, 262, 1.1f},   {Kind::Tree, 222, 300, 1.0f},
          {Kind::Tree, 30, 300, 0.9f},   {Kind::Tree, 112, 176, 1.0f},  {Kind::Tree, 300, 180, 1.2f},
          {Kind::Tree, 120, 60, 0.9f},   {Kind::Tree, 216, 210, 1.0f},  {Kind::Rock, 200, 196, 3.0f},
          {Kind::Rock, 100, 40, 2.6f},   {Kind::Rock, 256, 200, 3.4f},  {Kind::Rock, 96, 152, 2.5f},
          {Kind::Pillar, 72, 113.5f, 1.0f}, {Kind::Pillar, 72, 126.5f, 1.0f}, {Kind::Hut, 232, 140, 1.0f}},
         256, 256, 213, 213, 512, 512, 426, 425},
    };
    return plans;
}

const MapPlan* PlanOf(int number) {
    for (const MapPlan& plan : Plans())
        if (plan.info.number == number) return &plan;
    return nullptr;
}

// The hut's half extents along x and y, and the heights of its eaves and ridge.
constexpr float kHutHalfX = 5.0f, kHutHalfY = 4.0f, kHutEaves = 4.5f, kHutRidge = 7.5f;

float Height(const MapPlan& p, float x, float y) {
    const float d = std::hypot(x - p.pondX, y - p.pondY);
    if (d >= p.pondR) return 0.0f;
    return -p.pondDepth * 0.5f * (1.0f + std::cos(kPi * d / p.pondR));
}

// The ground of the floor piece whose lower corner is (cx, cy): the shore round the pond, else
// the last area holding the piece's centre, else the map's base ground.
Ground GroundOfChunk(const MapPlan& p, int cx, int cy) {
    const float nx = std::clamp(p.pondX, (float)cx, (float)(cx + kChunk));
    const float ny = std::clamp(p.pondY, (float)cy, (float)(cy + kChunk));
    if (std::hypot(nx - p.pondX, ny - p.pondY) < p.pondR + 4.0f) return Ground::Shore;
    Ground g = Ground::Base;
    const int mx = cx + kChunk / 2, my = cy + kChunk / 2;
    for (const Area& a : p.areas)
        if (mx >= a.x0 && mx < a.x1 && my >= a.y0 && my < a.y1) g = a.ground;
    return g;
}

Ground GroundAt(const MapPlan& p, float x, float y) {
    const int cx = std::clamp((int)std::floor(x / kChunk), 0, p.info.size / kChunk - 1) * kChunk;
    const int cy = std::clamp((int)std::floor(y / kChunk), 0, p.info.size / kChunk - 1) * kChunk;
    return GroundOfChunk(p, cx, cy);
}

// Whether a thing stands on the ground point (its footprint, for the walk grid).
bool Blocks(const Thing& t, float x, float y) {
    const float dx = x - t.x, dy = y - t.y;
    switch (t.kind) {
    case Kind::Tree: return std::hypot(dx, dy) < 1.6f * t.size;
    case Kind::Rock: return std::hypot(dx, dy) < 0.9f * t.size + 0.5f;
    case Kind::Pillar: return std::fabs(dx) < 1.5f && std::fabs(dy) < 1.5f;
    case Kind::Hut: return std::fabs(dx) < kHutHalfX + 0.5f && std::fabs(dy) < kHutHalfY + 0.5f;
    }
    return false;
}

std::vector<uint8_t> WalkGrid(const MapPlan& p) {
    const int n = p.info.size;
    std::vector<uint8_t> cells((size_t)n * n, 1);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float fx = x + 0.5f, fy = y + 0.5f;
            bool blocked = x < kBorderCells || y < kBorderCells || x >= n - kBorderCells || y >= n - kBorderCells ||
                           Height(p, fx, fy) < kWadeDepth;
            for (const Thing& t : p.things) blocked = blocked || Blocks(t, fx, fy);
            if (blocked) cells[(size_t)y * n + x] = 0;
        }
    return cells;
}

// ---- The terrain mesh.

struct Vec {
    float x, y, z;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Unit(Vec v) {
    const float l = std::sqrt(Dot(v, v));
    return l > 0 ? Vec{v.x / l, v.y / l, v.z / l} : Vec{0, 0, 1};
}

// Texture indices of one map, in the order the meshes first name them, so no listed texture
// goes unused.
struct TextureList {
    std::vector<std::string> names;
    uint32_t Index(const std::string& name) {
        auto it = std::find(names.begin(), names.end(), name);
        if (it != names.end()) return (uint32_t)(it - names.begin());
        names.push_back(name);
        return (uint32_t)(names.size() - 1);
    }
};

// A floor piece: its tiles side by side, each with vertices of its own, so that each tile's
// texture coordinates run from 0 to 1. Where tiles meet, their vertices share position, height
// and normal, so the ground has no cracks; the light map spans the whole map.
Me2MeshData FloorChunk(const MapPlan& p, int cx, int cy, uint32_t texture) {
    Me2MeshData m;
    m.flags = 1;
    m.texture = texture;
    const int n = kTile / kStep + 1;
    const float side = (float)p.info.size;
    for (int ty = cy; ty < cy + kChunk; ty += kTile)
        for (int tx = cx; tx < cx + kChunk; tx += kTile) {
            const uint32_t first = (uint32_t)m.vertices.size();
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    const float x = (float)(tx + i * kStep), y = (float)(ty + j * kStep);
                    const float e = 0.25f;
                    const float dzx = Height(p, x + e, y) - Height(p, x - e, y);
                    const float dzy = Height(p, x, y + e) - Height(p, x, y - e);
                    const Vec normal = Unit({-dzx, -dzy, 2 * e});
                    Me2VertexData v;
                    v.x = x;
                    v.y = y;
                    v.z = Height(p, x, y);
                    v.nx = normal.x;
                    v.ny = normal.y;
                    v.nz = normal.z;
                    v.tu = (float)i / (float)(n - 1);
                    v.tv = (float)j / (float)(n - 1);
                    v.lu = x / side;
                    v.lv = y / side;
                    m.vertices.push_back(v);
                }
            // Counter-clockwise seen from above, the side the floor pass draws.
            for (int j = 0; j + 1 < n; ++j)
                for (int i = 0; i + 1 < n; ++i) {
                    const uint32_t a = first + (uint32_t)(j * n + i), b = a + 1, c = a + (uint32_t)n, d = c + 1;
                    m.faces.push_back({a, b, c});
                    m.faces.push_back({b, d, c});
                }
        }
    return m;
}

// An object mesh made of flat-shaded triangles, each facing away from a point inside it.
class Solid {
public:
    Solid(uint32_t texture, Vec inside, float mapSide) : m_inside(inside), m_side(mapSide) {
        m_mesh.flags = 0;
        m_mesh.texture = texture;
    }
    void Triangle(Vec a, Vec b, Vec c) { Face({a, b, c}); }
    void Quad(Vec a, Vec b, Vec c, Vec d) { Face({a, b, c, d}); }
    // A ring of points round (x, y) at height z.
    static std::vector<Vec> Ring(float x, float y, float z, float radius, int sides, float turn = 0.0f,
                                 const float* radii = nullptr) {
        std::vector<Vec> ring;
        for (int k = 0; k < sides; ++k) {
            const float a = turn + 2 * kPi * (float)k / (float)sides;
            const float r = radius * (radii ? radii[k] : 1.0f);
            ring.push_back({x + r * std::cos(a), y + r * std::sin(a), z});
        }
        return ring;
    }
    // Side walls between two rings of the same count.
    void Band(const std::vector<Vec>& low, const std::vector<Vec>& high) {
        for (size_t k = 0; k < low.size(); ++k) {
            const size_t l = (k + 1) % low.size();
            Quad(low[k], low[l], high[l], high[k]);
        }
    }
    // A fan from the ring to an apex.
    void Cone(const std::vector<Vec>& ring, Vec apex) {
        for (size_t k = 0; k < ring.size(); ++k) Triangle(ring[k], ring[(k + 1) % ring.size()], apex);
    }
    Me2MeshData Mesh() const { return m_mesh; }

private:
    // A flat convex face, drawn as a fan of triangles from its first corner, facing away from
    // the inside point. Its texture is mapped across the face's main direction, one repeat per
    // kObjectRepeat units, or stretched so that the whole face takes one repeat where it is
    // larger: every coordinate lies in [0, 1], as the clamped texture addressing needs.
    void Face(std::vector<Vec> corners) {
        Vec n = Unit(Cross(corners[1] - corners[0], corners[2] - corners[0]));
        Vec mid = {0, 0, 0};
        for (const Vec& c : corners) mid = {mid.x + c.x, mid.y + c.y, mid.z + c.z};
        const float count = (float)corners.size();
        mid = {mid.x / count, mid.y / count, mid.z / count};
        if (Dot(n, mid - m_inside) < 0) {
            std::reverse(corners.begin() + 1, corners.end());
            n = {-n.x, -n.y, -n.z};
        }
        // The face's points in the plane across its main direction (v downwards on walls).
        auto planar = [&](const Vec& c) -> std::pair<float, float> {
            if (std::fabs(n.z) >= std::fabs(n.x) && std::fabs(n.z) >= std::fabs(n.y)) return {c.x, c.y};
            if (std::fabs(n.x) >= std::fabs(n.y)) return {c.y, -c.z};
            return {c.x, -c.z};
        };
        float u0 = INFINITY, v0 = INFINITY, u1 = -INFINITY, v1 = -INFINITY;
        for (const Vec& c : corners) {
            const auto [u, v] = planar(c);
            u0 = std::min(u0, u);
            u1 = std::max(u1, u);
            v0 = std::min(v0, v);
            v1 = std::max(v1, v);
        }
        const float extent = std::max({u1 - u0, v1 - v0, kObjectRepeat});
        const uint32_t first = (uint32_t)m_mesh.vertices.size();
        for (const Vec& c : corners) {
            const auto [u, v] = planar(c);
            Me2VertexData vertex;
            vertex.x = c.x;
            vertex.y = c.y;
            vertex.z = c.z;
            vertex.nx = n.x;
            vertex.ny = n.y;
            vertex.nz = n.z;
            vertex.tu = (u - u0) / extent;
            vertex.tv = (v - v0) / extent;
            vertex.lu = c.x / m_side;
            vertex.lv = c.y / m_side;
            m_mesh.vertices.push_back(vertex);
        }
        for (uint32_t k = 1; k + 1 < (uint32_t)corners.size(); ++k)
            m_mesh.faces.push_back({first, first + k, first + k + 1});
    }

    Me2MeshData m_mesh;
    Vec m_inside;
    float m_side;
};

void AddThing(const MapPlan& p, const Thing& t, TextureList& textures, Me2MapData& map) {
    const float side = (float)p.info.size, s = t.size, x = t.x, y = t.y;
    switch (t.kind) {
    case Kind::Tree: {
        Solid trunk(textures.Index("Bark"), {x, y, 2.5f * s}, side);
        trunk.Band(Solid::Ring(x, y, -0.3f, 0.7f * s, 4, kPi / 4), Solid::Ring(x, y, 5.0f * s, 0.5f * s, 4, kPi / 4));
        map.objects.push_back(trunk.Mesh());
        Solid crown(textures.Index(p.leaves), {x, y, 5.5f * s}, side);
        const std::vector<Vec> ring = Solid::Ring(x, y, 5.5f * s, 3.6f * s, 8);
        crown.Cone(ring, {x, y, 3.2f * s});
        crown.Cone(ring, {x, y, 11.0f * s});
        map.objects.push_back(crown.Mesh());
        break;
    }
    case Kind::Rock: {
        // Six lumps of uneven reach, so the rocks do not look turned on a lathe.
        const float radii[6] = {1.0f, 0.8f, 1.1f, 0.85f, 1.05f, 0.9f};
        Solid rock(textures.Index("Rock"), {x, y, 0.4f * s}, side);
        const std::vector<Vec> ring = Solid::Ring(x, y, 0.5f * s, s, 6, x * 0.1f, radii);
        rock.Cone(ring, {x, y, -0.5f});
        rock.Cone(ring, {x + 0.2f * s, y - 0.1f * s, 1.3f * s});
        map.objects.push_back(rock.Mesh());
        break;
    }
    case Kind::Pillar: {
        Solid pillar(textures.Index("Stone"), {x, y, 3.0f}, side);
        const std::vector<Vec> top = Solid::Ring(x, y, 6.0f, 1.1f, 4, kPi / 4);
        pillar.Band(Solid::Ring(x, y, -0.3f, 1.1f, 4, kPi / 4), top);
        pillar.Cone(top, {x, y, 7.4f});
        map.objects.push_back(pillar.Mesh());
        break;
    }
    case Kind::Hut: {
        const float x0 = x - kHutHalfX, x1 = x + kHutHalfX, y0 = y - kHutHalfY, y1 = y + kHutHalfY;
        Solid walls(textures.Index("Plaster"), {x, y, 3.0f}, side);
        walls.Band({{x0, y0, -0.3f}, {x1, y0, -0.3f}, {x1, y1, -0.3f}, {x0, y1, -0.3f}},
                   {{x0, y0, kHutEaves}, {x1, y0, kHutEaves}, {x1, y1, kHutEaves}, {x0, y1, kHutEaves}});
        // The gable ends under the ridge, which runs along x.
        walls.Triangle({x0, y0, kHutEaves}, {x0, y1, kHutEaves}, {x0, y, kHutRidge});
        walls.Triangle({x1, y0, kHutEaves}, {x1, y1, kHutEaves}, {x1, y, kHutRidge});
        map.objects.push_back(walls.Mesh());
        Solid roof(textures.Index("RoofTiles"), {x, y, 3.0f}, side);
        const float e = 0.6f, low = kHutEaves - 0.3f;
        const float ridge = kHutRidge + 0.2f;
        roof.Quad({x0 - e, y0 - e, low}, {x1 + e, y0 - e, low}, {x1 + e, y, ridge}, {x0 - e, y, ridge});
        roof.Quad({x0 - e, y1 + e, low}, {x1 + e, y1 + e, low}, {x1 + e, y, ridge}, {x0 - e, y, ridge});
        map.objects.push_back(roof.Mesh());
        break;
    }
    }
}

Me2MapData Terrain(const MapPlan& p) {
    Me2MapData map;
    TextureList textures;
    for (int cy = 0; cy < p.info.size; cy += kChunk)
        for (int cx = 0; cx < p.info.size; cx += kChunk) {
            const uint32_t texture = textures.Index(p.ground[(int)GroundOfChunk(p, cx, cy)]);
            map.floors.push_back(FloorChunk(p, cx, cy, texture));
        }
    for (const Thing& t : p.things) AddThing(p, t, textures, map);
    for (const std::string& name : textures.names) map.textures.push_back("Textures\\" + name + ".tga");
    return map;
}

// The file name of a texture list entry "Textures\<name>.tga".
std::string TextureName(const std::string& path) { return path.substr(9, path.size() - 13); }

std::vector<std::string> TextureNames(const MapPlan& p) {
    std::vector<std::string> names;
    for (const std::string& path : Terrain(p).textures) names.push_back(TextureName(path));
    return names;
}

// ---- Pictures.

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 73856093u ^ y * 19349663u ^ seed * 83492791u;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}

Argb Shade(Argb c, int delta) {
    Argb out = c & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int v = std::clamp((int)((c >> shift) & 0xFF) + delta, 0, 255);
        out |= (Argb)v << shift;
    }
    return out;
}

Argb Scale(Argb c, float f) {
    Argb out = c & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int v = std::clamp((int)((float)((c >> shift) & 0xFF) * f + 0.5f), 0, 255);
        out |= (Argb)v << shift;
    }
    return out;
}

// A 64 x 64 texture: the base colour with coarse and fine grain and the pattern of its kind.
// Each ground tile shows the whole texture with its addresses clamped, so one tile's last
// column lies against the next tile's first: the last row and column take the grain of the
// first, and the patterns' periods divide the side, so the tiles meet without a seam.
Canvas TexturePicture(const Look& look) {
    Canvas c(kTextureSize, kTextureSize);
    const uint32_t seed = look.base;
    auto grain = [](int i) { return i == kTextureSize - 1 ? 0u : (uint32_t)i; };
    for (int y = 0; y < kTextureSize; ++y)
        for (int x = 0; x < kTextureSize; ++x) {
            const uint32_t ux = grain(x), uy = grain(y);
            int delta = (int)(Hash(ux / 4, uy / 4, seed) % 25) - 12 + (int)(Hash(ux, uy, seed) % 13) - 6;
            switch (look.pattern) {
            case Pattern::Speckle: break;
            case Pattern::Stripes: delta += (x % 8 < 2) ? -28 : 0; break;
            case Pattern::Blotches: delta += Hash(ux / 8, uy / 8, seed + 1) % 3 == 0 ? -30 : 8; break;
            case Pattern::Flagstones: {
                const int row = y / 16, xo = x + (row % 2) * 8;
                delta += (y % 16 == 0 || xo % 16 == 0) ? -60 : 0;
                break;
            }
            case Pattern::Tiles: delta += (y % 8 == 0) ? -50 : (y % 8 < 3 ? 12 : 0); break;
            }
            c.Set(x, y, Shade(look.base, delta));
        }
    return c;
}

// The colour a map point shows from above: water, the ground's colour, or the scenery on it.
Argb TopColour(const MapPlan& p, float x, float y) {
    for (const Thing& t : p.things) {
        const float dx = x - t.x, dy = y - t.y;
        switch (t.kind) {
        case Kind::Tree:
            if (std::hypot(dx, dy) < 3.6f * t.size) return Shade(LookOf(p.leaves).base, -20);
            break;
        case Kind::Rock:
            if (std::hypot(dx, dy) < t.size) return LookOf("Rock").base;
            break;
        case Kind::Pillar:
            if (std::fabs(dx) < 1.6f && std::fabs(dy) < 1.6f) return 0xFFF0F0F0;
            break;
        case Kind::Hut:
            if (std::fabs(dx) < kHutHalfX + 0.6f && std::fabs(dy) < kHutHalfY + 0.6f) return LookOf("RoofTiles").base;
            break;
        }
    }
    const float h = Height(p, x, y);
    if (h < p.waterZ) return Mix(0xFF4A88D8, 0xFF1E4890, (p.waterZ - h) / (p.pondDepth + p.waterZ));
    return LookOf(p.ground[(int)GroundAt(p, x, y)]).base;
}

// A minimap picture: the map seen from above with north (high y) at the top, in the picture's
// top-left picW x picH pixels of a texW x texH texture; the rest is transparent.
Canvas MiniMapPicture(const MapPlan& p, int texW, int texH, int picW, int picH) {
    Canvas c(texW, texH);
    const float side = (float)p.info.size;
    for (int py = 0; py < picH; ++py)
        for (int px = 0; px < picW; ++px) {
            const float x = side * ((float)px + 0.5f) / (float)picW;
            const float y = side * (1.0f - ((float)py + 0.5f) / (float)picH);
            c.Set(px, py, TopColour(p, x, y));
        }
    c.Frame({0, 0, picW, picH}, 0xFF202020);
    return c;
}

// Soft darkness under a shape: 1 at its middle falling to 0 at its reach.
float Fade(float distance, float reach) { return distance >= reach ? 0.0f : 1.0f - distance / reach; }

// The light map: white where the sun falls, shadows under the scenery, the pond darker where it
// is deep. Row r holds y = r / 256 of the map, as the light-map coordinates give it.
Canvas LightMapPicture(const MapPlan& p) {
    Canvas c(kLightMapSize, kLightMapSize);
    const float side = (float)p.info.size;
    for (int py = 0; py < kLightMapSize; ++py)
        for (int px = 0; px < kLightMapSize; ++px) {
            const float x = side * ((float)px + 0.5f) / kLightMapSize, y = side * ((float)py + 0.5f) / kLightMapSize;
            float light = 1.0f - 0.4f * std::min(1.0f, -Height(p, x, y) / p.pondDepth);
            for (const Thing& t : p.things) {
                const float d = std::hypot(x - t.x, y - t.y);
                float dark = 0.0f;
                switch (t.kind) {
                case Kind::Tree: dark = 0.45f * Fade(d, 4.5f * t.size); break;
                case Kind::Rock: dark = 0.35f * Fade(d, 1.6f * t.size); break;
                case Kind::Pillar: dark = 0.35f * Fade(d, 2.5f); break;
                case Kind::Hut: {
                    // Distance outside the walls' rectangle (0 inside it).
                    const float ox = std::max(0.0f, std::fabs(x - t.x) - kHutHalfX);
                    const float oy = std::max(0.0f, std::fabs(y - t.y) - kHutHalfY);
                    dark = 0.4f * Fade(std::hypot(ox, oy), 2.0f);
                    break;
                }
                }
                light *= 1.0f - dark;
            }
            c.Set(px, py, Scale(0xFFFFFFFFu, light) | 0xFF000000u);
        }
    return c;
}

bool Fail(const std::string& what) {
    std::fprintf(stderr, "bm_sampledata: cannot write %s\n", what.c_str());
    return false;
}

bool Put(const std::string& root, const std::string& name, const std::string& bytes) {
    return (!bytes.empty() && datawriters::WriteFile(root + "/" + name, bytes)) || Fail(root + "/" + name);
}

}  // namespace

std::vector<std::string> SampleMapFileList() {
    std::vector<std::string> files;
    std::set<std::string> textures;
    for (const MapPlan& p : Plans()) {
        const std::string stem = std::string("Map/") + p.info.stem;
        for (const char* suffix : {".blk", ".me2", ".txb", "Original.txb", "Shadow.txb"})
            files.push_back(stem + suffix);
        for (const std::string& name : TextureNames(p)) textures.insert(name);
    }
    for (const std::string& name : textures) files.push_back("Map/Textures/" + name + ".txb");
    return files;
}

std::vector<uint8_t> SampleWalkGrid(int mapNumber) {
    const MapPlan* p = PlanOf(mapNumber);
    return p ? WalkGrid(*p) : std::vector<uint8_t>();
}

bool WriteSampleMaps(const std::string& root) {
    std::set<std::string> textures;
    for (const MapPlan& p : Plans()) {
        const std::string stem = std::string("Map/") + p.info.stem;
        const uint32_t n = (uint32_t)p.info.size;
        if (!Put(root, stem + ".blk", datawriters::WalkGridFile(n, n, WalkGrid(p)))) return false;
        const Me2MapData terrain = Terrain(p);
        if (!Put(root, stem + ".me2", datawriters::Me2File(terrain))) return false;
        if (!Put(root, stem + ".txb", MiniMapPicture(p, p.texW, p.texH, p.picW, p.picH).Txb())) return false;
        if (!Put(root, stem + "Original.txb", MiniMapPicture(p, p.bigTexW, p.bigTexH, p.bigPicW, p.bigPicH).Txb()))
            return false;
        if (!Put(root, stem + "Shadow.txb", LightMapPicture(p).Txb())) return false;
        for (const std::string& path : terrain.textures) textures.insert(TextureName(path));
    }
    for (const std::string& name : textures)
        if (!Put(root, "Map/Textures/" + name + ".txb", TexturePicture(LookOf(name)).Txb())) return false;
    return true;
}

}  // namespace sampledata
