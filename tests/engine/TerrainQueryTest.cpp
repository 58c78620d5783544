// The ground queries against hand-worked floor triangles: the height below a point, the floor
// face under it with its weights, a ray cast at the floors, and the light map's shade there.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/graphics/Terrain.h"
#include "platform/win32/Files.h"

namespace {

struct Corner {
    float x, y, z;
    float lu = 0, lv = 0;
};
using Face = std::vector<Corner>;  // three corners

// A floor of faces, each with its own three vertices. The bounding spheres are worked out from
// the corners unless given.
struct FloorDesc {
    std::vector<Face> faces;
    bool ownSphere = false;
    D3DXVECTOR3 centre = D3DXVECTOR3(0, 0, 0);
    float radius = 0;
};

void* Alloc(size_t count, size_t bytes) {
    return GlobalAlloc(GPTR, (count ? count : 1) * bytes);
}

float Distance(const D3DXVECTOR3& a, float x, float y, float z) {
    return std::sqrt((a.x - x) * (a.x - x) + (a.y - y) * (a.y - y) + (a.z - z) * (a.z - z));
}

void BuildFloors(CTerrain& t, const std::vector<FloorDesc>& floors) {
    t.m_iFloorNum = (DWORD)floors.size();
    t.m_pVertexFloor = static_cast<TerrainVertexList*>(Alloc(floors.size(), sizeof(TerrainVertexList)));
    t.m_pMeshFloor = static_cast<TerrainMesh*>(Alloc(floors.size(), sizeof(TerrainMesh)));
    for (size_t i = 0; i < floors.size(); ++i) {
        const FloorDesc& d = floors[i];
        const size_t faces = d.faces.size();
        TerrainVertexList& list = t.m_pVertexFloor[i];
        TerrainMesh& mesh = t.m_pMeshFloor[i];
        list.m_iVertexNum = (WORD)(faces * 3);
        list.m_pVertex = static_cast<Me2Vertex*>(Alloc(faces * 3, sizeof(Me2Vertex)));
        mesh.m_wMeshFlags = TERRAIN_MESH_FLOOR;
        mesh.m_wFaceNum = (WORD)faces;
        mesh.m_pFaceIndex = static_cast<WORD*>(Alloc(faces * 3, sizeof(WORD)));
        mesh.m_pFaceCenter = static_cast<D3DXVECTOR3*>(Alloc(faces, sizeof(D3DXVECTOR3)));
        mesh.m_pFaceRadius = static_cast<float*>(Alloc(faces, sizeof(float)));
        mesh.m_pFaceRadiusSq = static_cast<float*>(Alloc(faces, sizeof(float)));
        D3DXVECTOR3 all(0, 0, 0);
        for (size_t f = 0; f < faces; ++f) {
            D3DXVECTOR3 c(0, 0, 0);
            for (int k = 0; k < 3; ++k) {
                const Corner& p = d.faces[f][k];
                Me2Vertex& v = list.m_pVertex[3 * f + k];
                v.x = p.x;
                v.y = p.y;
                v.z = p.z;
                v.nz = 1.0f;
                v.lu = p.lu;
                v.lv = p.lv;
                mesh.m_pFaceIndex[3 * f + k] = (WORD)(3 * f + k);
                c += D3DXVECTOR3(p.x, p.y, p.z) / 3.0f;
            }
            float r = 0;
            for (const Corner& p : d.faces[f]) r = std::fmax(r, Distance(c, p.x, p.y, p.z));
            mesh.m_pFaceCenter[f] = c;
            mesh.m_pFaceRadius[f] = r;
            mesh.m_pFaceRadiusSq[f] = r * r;
            all += c / (float)faces;
        }
        float r = 0;
        for (const Face& face : d.faces)
            for (const Corner& p : face) r = std::fmax(r, Distance(all, p.x, p.y, p.z));
        mesh.m_vCenter = d.ownSphere ? d.centre : all;
        mesh.m_fRadius = d.ownSphere ? d.radius : r;
        mesh.m_fRadiusSq = mesh.m_fRadius * mesh.m_fRadius;
    }
}

// Counter-clockwise seen from above at height z: (0,0) (10,0) (0,10).
Face Up(float z) {
    return {{0, 0, z}, {10, 0, z}, {0, 10, z}};
}
// The same triangle wound the other way: its normal points down.
Face Down(float z) {
    return {{0, 0, z}, {0, 10, z}, {10, 0, z}};
}

struct FloorUnder {
    float distance = -1;
    DWORD floor = 77, face = 77;
    float u = -1, v = -1;
};

FloorUnder Under(CTerrain& t, float x, float y, float z) {
    FloorUnder r;
    const float p[3] = {x, y, z};
    t.GetFloorUnder(p, &r.distance, &r.floor, &r.face, &r.u, &r.v);
    return r;
}

float Height(CTerrain& t, float x, float y, float z) {
    const float p[3] = {x, y, z};
    return t.GetHeight(p);
}

float Pick(CTerrain& t, float ox, float oy, float oz, float dx, float dy, float dz) {
    const float o[3] = {ox, oy, oz}, d[3] = {dx, dy, dz};
    return t.Pick(o, d);
}

TEST(TerrainQueryTest, NoMapAnswersNoFloor) {
    CTerrain t(nullptr);
    EXPECT_EQ(Height(t, 1, 2, 600), 9999.0f);
    EXPECT_EQ(Pick(t, 1, 2, 600, 0, 0, -1), 9999.0f);
    const FloorUnder r = Under(t, 1, 2, 600);
    EXPECT_EQ(r.distance, 9999.0f);
    EXPECT_EQ(r.floor, 0u);
    EXPECT_EQ(r.face, 0u);
    EXPECT_EQ(r.u, 0.0f);
    EXPECT_EQ(r.v, 0.0f);
    EXPECT_EQ(t.GetLightAt(0, 0, 0.0f, 0.0f), 0u);
}

TEST(TerrainQueryTest, DownwardQueriesAgainstHandWorkedTriangles) {
    CTerrain t(nullptr);
    // Floor 0: flat at z 10. Floor 1: a slope z = x over (20,0) (30,0) (20,10), second face.
    FloorDesc flat, slope;
    flat.faces = {Up(10)};
    slope.faces = {{{40, 40, 0}, {41, 40, 0}, {40, 41, 0}}, {{20, 0, 20}, {30, 0, 30}, {20, 10, 20}}};
    BuildFloors(t, {flat, slope});

    // Above (2, 3): s = (2, 3, 590), p = (10, 0, 0), det 100, u 20, v 30, t 590.
    FloorUnder r = Under(t, 2, 3, 600);
    EXPECT_FLOAT_EQ(r.distance, 590.0f);
    EXPECT_EQ(r.floor, 0u);
    EXPECT_EQ(r.face, 0u);
    EXPECT_FLOAT_EQ(r.u, 0.2f);
    EXPECT_FLOAT_EQ(r.v, 0.3f);
    EXPECT_FLOAT_EQ(Height(t, 2, 3, 600), 590.0f);

    // The slope under (24, 2) is at z 24.
    r = Under(t, 24, 2, 500);
    EXPECT_FLOAT_EQ(r.distance, 476.0f);
    EXPECT_EQ(r.floor, 1u);
    EXPECT_EQ(r.face, 1u);
    EXPECT_FLOAT_EQ(r.u, 0.4f);
    EXPECT_FLOAT_EQ(r.v, 0.2f);
    EXPECT_FLOAT_EQ(Height(t, 24, 2, 500), 476.0f);

    // Above nothing: all five outputs written as no hit.
    r = Under(t, 15, 15, 600);
    EXPECT_EQ(r.distance, 9999.0f);
    EXPECT_EQ(r.floor, 0u);
    EXPECT_EQ(r.face, 0u);
    EXPECT_EQ(r.u, 0.0f);
    EXPECT_EQ(r.v, 0.0f);
    EXPECT_EQ(Height(t, 15, 15, 600), 9999.0f);
    // Below the floor: the ray starts at the point.
    EXPECT_EQ(Height(t, 2, 3, 9), 9999.0f);
}

TEST(TerrainQueryTest, OnlyTheNearestFloorBelowThePointCounts) {
    CTerrain t(nullptr);
    FloorDesc low, high;
    low.faces = {Up(10)};
    high.faces = {Up(100)};
    BuildFloors(t, {high, low});
    EXPECT_FLOAT_EQ(Height(t, 2, 2, 50), 40.0f);   // under the high floor, above the low one
    EXPECT_FLOAT_EQ(Height(t, 2, 2, 600), 500.0f);  // the high floor is nearer
    FloorUnder r = Under(t, 2, 2, 50);
    EXPECT_EQ(r.floor, 1u);
    r = Under(t, 2, 2, 600);
    EXPECT_EQ(r.floor, 0u);
    // Standing exactly on a floor: distance 0 is a hit.
    EXPECT_FLOAT_EQ(Height(t, 2, 2, 10), 0.0f);
}

TEST(TerrainQueryTest, FaceKindsAndEdgesForEachDownwardQuery) {
    struct Case {
        const char* what;
        Face face;
        float x, y;
        float height;  // expected GetHeight
        float floor;   // expected GetFloorUnder distance
    } cases[] = {
        {"inside", Up(10), 2, 3, 590, 590},
        {"on the far edge: the floor query takes it, the height query not", Up(10), 5, 5, 9999, 590},
        {"on the first corner: both take it", Up(10), 0, 0, 590, 590},
        {"normal pointing down: both take it", Down(10), 2, 3, 590, 590},
        {"edge-on from above: no hit", {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}}, 2, 0, 9999, 9999},
        // A steep wall 0.00002 deep in plan: det 0.0002, the point 0.4 of the way up it (z 4).
        // The floor query only takes such a thin face when it winds downward.
        {"nearly edge-on, winding up: the height query still finds it",
         {{0, 0, 0}, {10, 0, 0}, {0, 0.00002f, 10}}, 2, 0.000008f, 596, 9999},
        {"nearly edge-on, winding down: both find it", {{0, 0, 0}, {0, 0.00002f, 10}, {10, 0, 0}}, 2, 0.000008f,
         596, 596},
        // Four times thinner (det 0.00005) is taken as edge-on, though the point is over it.
        {"thinner than the height query takes", {{0, 0, 0}, {10, 0, 0}, {0, 0.000005f, 10}}, 2, 0.000002f, 9999,
         9999},
        {"outside the triangle, inside its square", Up(10), 8, 8, 9999, 9999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTerrain t(nullptr);
        FloorDesc d;
        d.faces = {c.face};
        BuildFloors(t, {d});
        EXPECT_FLOAT_EQ(Height(t, c.x, c.y, 600), c.height);
        EXPECT_FLOAT_EQ(Under(t, c.x, c.y, 600).distance, c.floor);
    }

    // The downward-facing face gives weights for its own corner order: (2,3) is 0.3 along
    // P1->P2 = (0,10) and 0.2 along P1->P3 = (10,0).
    CTerrain t(nullptr);
    FloorDesc d;
    d.faces = {Down(10)};
    BuildFloors(t, {d});
    const FloorUnder r = Under(t, 2, 3, 600);
    EXPECT_FLOAT_EQ(r.u, 0.3f);
    EXPECT_FLOAT_EQ(r.v, 0.2f);
}

TEST(TerrainQueryTest, BoundingSquaresIncludeTheirBounds) {
    CTerrain t(nullptr);
    FloorDesc d;
    d.faces = {Up(10)};
    d.ownSphere = true;
    d.centre = D3DXVECTOR3(5, 5, 10);
    d.radius = 5;  // the square is [0, 10] in x and y
    BuildFloors(t, {d});
    t.m_pMeshFloor[0].m_pFaceCenter[0] = D3DXVECTOR3(5, 5, 10);
    t.m_pMeshFloor[0].m_pFaceRadius[0] = 5;
    EXPECT_FLOAT_EQ(Height(t, 0, 5, 600), 590.0f);
    EXPECT_FLOAT_EQ(Under(t, 0, 5, 600).distance, 590.0f);
    // Narrow the mesh's square past the point: the face is never looked at.
    t.m_pMeshFloor[0].m_fRadius = 4.99f;
    EXPECT_EQ(Height(t, 0, 5, 600), 9999.0f);
    EXPECT_EQ(Under(t, 0, 5, 600).distance, 9999.0f);
}

TEST(TerrainQueryTest, PickAlongArbitraryRays) {
    CTerrain t(nullptr);
    FloorDesc up, down;
    up.faces = {Up(10)};
    down.faces = {Down(50)};  // wound clockwise from above: never picked
    BuildFloors(t, {up, down});
    struct Case {
        const char* what;
        float o[3], d[3];
        float t;
    } cases[] = {
        {"straight down, unit direction", {2, 3, 20}, {0, 0, -1}, 10},
        {"the direction's length is the unit", {2, 3, 20}, {0, 0, -2}, 5},
        {"a slanted ray", {0, 3, 20}, {0.2f, 0, -1}, 10},
        {"a hit exactly at the origin", {2, 3, 10}, {0, 0, -1}, 0},
        {"the floor behind the origin", {2, 3, 5}, {0, 0, -1}, 9999},
        {"from below: the face looks away", {2, 3, 0}, {0, 0, 1}, 9999},
        {"the ray's line misses every sphere", {100, 100, 20}, {0, 0, -1}, 9999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(t.Pick(c.o, c.d), c.t);
    }
    // The clockwise floor above is hit by the height query, not by the pick.
    EXPECT_FLOAT_EQ(Height(t, 2, 3, 600), 550.0f);
}

TEST(TerrainQueryTest, PickTakesTheNearestOfSeveralFaces) {
    CTerrain t(nullptr);
    FloorDesc d;
    d.faces = {Up(10), Up(30), Up(20)};
    BuildFloors(t, {d});
    EXPECT_FLOAT_EQ(Pick(t, 2, 3, 100, 0, 0, -1), 70.0f);
    EXPECT_FLOAT_EQ(Pick(t, 2, 3, 25, 0, 0, -1), 5.0f);
}

class TerrainLightTest : public testing::Test {
protected:
    void SetUp() override {
        // One floor, face 0 spanning the whole light map: (0,0) (1,0) (0,1).
        FloorDesc d;
        d.faces = {{{0, 0, 0, 0, 0}, {10, 0, 0, 1, 0}, {0, 10, 0, 0, 1}}};
        BuildFloors(t, {d});
        t.m_iLightMapSlot = 5;
        t.m_aiTexState[5] = 1;
        t.m_aiTexFormat[5] = D3DFMT_A8R8G8B8;
        t.m_aiTexWidth[5] = 4;
        t.m_aiTexHeight[5] = 3;
        t.m_pdwLightMap = static_cast<DWORD*>(Alloc(12, sizeof(DWORD)));
        for (int i = 0; i < 12; ++i) t.m_pdwLightMap[i] = 0xFF000000u | 0x00121200u | (DWORD)(i * 20);
    }
    CTerrain t{nullptr};
};

TEST_F(TerrainLightTest, ShadeOfTheTexelUnderThePoint) {
    struct Case {
        float u, v;
        int texel;
    } cases[] = {
        {0, 0, 0},          // x 0, y 0
        {1, 0, 3},          // x 3
        {0, 1, 8},          // y 2
        {0.5f, 0.5f, 5},    // x 1.5 -> 1, y 1
        {0.9f, 0.1f, 2},    // x 2.7 -> 2, y 0.2 -> 0
        {-0.2f, 0, 0},      // x -0.6 truncates to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.u << "," << c.v);
        EXPECT_EQ(t.GetLightAt(0, 0, c.u, c.v), 3u * (255u - (DWORD)(c.texel * 20)));
    }
    t.m_pdwLightMap[0] = 0xFFFFFFFFu;
    EXPECT_EQ(t.GetLightAt(0, 0, 0, 0), 0u);  // white
    t.m_pdwLightMap[0] = 0xFFFFFF00u;
    EXPECT_EQ(t.GetLightAt(0, 0, 0, 0), 765u);  // blue 0: above 255
    t.m_pdwLightMap[0] = 0x000000AAu;
    EXPECT_EQ(t.GetLightAt(0, 0, 0, 0), 255u);  // 170
}

TEST_F(TerrainLightTest, UnreadableLightAnswersZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(t.GetLightAt(0, 1, 0, 0), 0u);  // face index equal to the face count
    EXPECT_EQ(t.GetLightAt(1, 0, 0, 0), 0u);  // no such floor
    EXPECT_EQ(t.GetLightAt(0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0), 0u);
    EXPECT_EQ(t.GetLightAt(0, 0, 1.5f, 0), 0u);  // past the right edge
    EXPECT_EQ(t.GetLightAt(0, 0, -1.0f, 0), 0u);
    EXPECT_EQ(t.GetLightAt(0, 0, 0, 2.0f), 0u);
    EXPECT_EQ(t.GetLightAt(0, 0, nan, 0), 0u);
    EXPECT_EQ(t.GetLightAt(0, 0, inf, 0), 0u);
    EXPECT_EQ(t.GetLightAt(0, 0, 1e30f, 1e30f), 0u);
    ASSERT_NE(t.GetLightAt(0, 0, 0, 0), 0u);

    t.m_aiTexFormat[5] = D3DFMT_R5G6B5;
    EXPECT_EQ(t.GetLightAt(0, 0, 0, 0), 0u);
    t.m_aiTexFormat[5] = D3DFMT_A8R8G8B8;
    t.m_aiTexState[5] = 0;
    EXPECT_EQ(t.GetLightAt(0, 0, 0, 0), 0u);
    t.m_aiTexState[5] = 1;
    t.m_iLightMapSlot = -1;
    EXPECT_EQ(t.GetLightAt(0, 0, 0, 0), 0u);
    t.m_iLightMapSlot = TERRAIN_MAX_TEXTURES;
    EXPECT_EQ(t.GetLightAt(0, 0, 0, 0), 0u);
    t.m_iLightMapSlot = 5;
    EXPECT_NE(t.GetLightAt(0, 0, 0, 0), 0u);

    // After a release nothing is left to read.
    t.Release();
    EXPECT_EQ(t.GetLightAt(0, 0, 0, 0), 0u);
    EXPECT_EQ(Height(t, 2, 2, 600), 9999.0f);
}

}  // namespace
