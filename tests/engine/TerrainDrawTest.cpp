// The terrain's culling and sorting into its draw lists, and the floor, object and alpha passes
// as the recording device sees them: the draws, the textures bound and the states in force.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "engine/graphics/Terrain.h"
#include "platform/d3d8/Recorder.h"
#include "platform/win32/Files.h"
#include "tests/support/DeviceFixture.h"

using d3d8::Command;
using d3d8::CommandType;
using devicefixture::Recorded;
using devicefixture::RecordDeviceTest;
using devicefixture::TextureId;

namespace {

// One floor or object mesh: a triangle (three vertices) drawn faces times.
struct MeshDesc {
    // Copied into m_wMeshFlags; the TERRAIN_MESH_* bits the tests combine decide which draw list
    // CullAndSort puts a mesh in and how the passes set the device up for it.
    WORD flags = 0;
    // Index into the terrain's m_apTexture slots, also copied into the draw entry;
    // TERRAIN_NO_TEXTURE marks a mesh the floor pass draws nothing for.
    WORD texture = 0;
    D3DXVECTOR3 centre = D3DXVECTOR3(0, 0, 0);
    // Radius of the culling sphere around centre; FillMeshes stores its square beside it.
    float radius = 1.0f;
    // Every face repeats the same three indices, so faces is both the primitive count of one draw
    // and what a pass adds to its returned total.
    WORD faces = 1;
};

// GPTR memory is fixed and zero-filled, so every field FillMeshes leaves unset, and each spare
// trailing element, starts at zero.
void* Alloc(size_t count, size_t bytes) {
    return GlobalAlloc(GPTR, count * bytes);
}

// Allocates one element more than descs holds and gives each mesh a one-triangle vertex list; for
// centre (5,0,0) the vertices are (5,0,0), (6,0,0) and (5,1,0), all with normal (0,0,1).
void FillMeshes(const std::vector<MeshDesc>& descs, TerrainVertexList** ppLists, TerrainMesh** ppMeshes) {
    *ppLists = static_cast<TerrainVertexList*>(Alloc(descs.size() + 1, sizeof(TerrainVertexList)));
    *ppMeshes = static_cast<TerrainMesh*>(Alloc(descs.size() + 1, sizeof(TerrainMesh)));
    // The vertex list and the mesh share index i, which is the number draw entries name in
    // m_wMesh.
    for (size_t i = 0; i < descs.size(); ++i) {
        const MeshDesc& d = descs[i];
        TerrainVertexList& list = (*ppLists)[i];
        TerrainMesh& mesh = (*ppMeshes)[i];
        // Three vertices per list, which is the vertexCount the draw tests expect.
        list.m_iVertexNum = 3;
        list.m_pVertex = static_cast<Me2Vertex*>(Alloc(3, sizeof(Me2Vertex)));
        for (int k = 0; k < 3; ++k) {
            // k == 1 moves one unit along x and k == 2 one unit along y, so the triangle never
            // degenerates.
            list.m_pVertex[k].x = d.centre.x + (float)(k == 1);
            list.m_pVertex[k].y = d.centre.y + (float)(k == 2);
            list.m_pVertex[k].z = d.centre.z;
            // Only nz is written; nx and ny stay zero from the zero-filled allocation.
            list.m_pVertex[k].nz = 1.0f;
        }
        mesh.m_wMeshFlags = d.flags;
        mesh.m_wFaceNum = d.faces;
        mesh.m_wTexture = d.texture;
        mesh.m_vCenter = d.centre;
        mesh.m_fRadius = d.radius;
        // The square is stored too, so culling can compare squared distances against it.
        mesh.m_fRadiusSq = d.radius * d.radius;
        // Three indices per face; the faces each get their own centre and radius entries below.
        mesh.m_pFaceIndex = static_cast<WORD*>(Alloc((size_t)d.faces * 3, sizeof(WORD)));
        mesh.m_pFaceCenter = static_cast<D3DXVECTOR3*>(Alloc(d.faces, sizeof(D3DXVECTOR3)));
        mesh.m_pFaceRadius = static_cast<float*>(Alloc(d.faces, sizeof(float)));
        mesh.m_pFaceRadiusSq = static_cast<float*>(Alloc(d.faces, sizeof(float)));
        // Each face indexes vertices 0, 1, 2 and shares the mesh centre with radius 1, so faces =
        // 2 yields the index stream 0,1,2,0,1,2.
        for (WORD f = 0; f < d.faces; ++f) {
            for (int c = 0; c < 3; ++c) mesh.m_pFaceIndex[3 * f + c] = (WORD)c;
            mesh.m_pFaceCenter[f] = d.centre;
            mesh.m_pFaceRadius[f] = 1.0f;
            mesh.m_pFaceRadiusSq[f] = 1.0f;
        }
    }
}

// Gives the terrain the meshes as a map load leaves them (memory the terrain's Release frees).
void BuildMap(CTerrain& t, const std::vector<MeshDesc>& floors, const std::vector<MeshDesc>& objects) {
    // Floors and objects get separate vertex and mesh arrays; draw entries index each by its own
    // numbering.
    FillMeshes(floors, &t.m_pVertexFloor, &t.m_pMeshFloor);
    FillMeshes(objects, &t.m_pVertexObject, &t.m_pMeshObject);
    // The counts bound the indices CullAndSort walks; entries naming an index at or past them are
    // expected to be skipped.
    t.m_iFloorNum = (DWORD)floors.size();
    t.m_iObjectNum = (DWORD)objects.size();
    // Each draw list has room for every mesh of its kind plus one; the alpha list can take every
    // floor and object together, since either kind may carry the alpha flag.
    t.m_pDrawFloor = static_cast<TerrainDrawEntry*>(Alloc(floors.size() + 1, sizeof(TerrainDrawEntry)));
    t.m_pDrawObject = static_cast<TerrainDrawEntry*>(Alloc(objects.size() + 1, sizeof(TerrainDrawEntry)));
    t.m_pDrawAlpha =
        static_cast<TerrainAlphaEntry*>(Alloc(floors.size() + objects.size() + 1, sizeof(TerrainAlphaEntry)));
}

// Planes every sphere passes.
void OpenView(CTerrain& t) {
    // A plane (0,0,0,1) gives 0·x + 0·y + 0·z + 1 = 1 for any point, a positive distance no sphere
    // can fall below.
    D3DXPLANE planes[4];
    for (D3DXPLANE& p : planes) p = D3DXPLANE(0, 0, 0, 1);
    t.SetFrustum(planes);
    // Detail distance 100 gives a squared detail distance of 10000; view distance 1000 is what
    // culls the object at x = 30000 in the sort test.
    t.SetViewDistance(100.0f, 1000.0f);
}

// The eye sits at the origin, so a mesh's squared distance is its centre's squared length: (3,4,0)
// gives 25.
const float kEye[3] = {0.0f, 0.0f, 0.0f};

// The states in force at one draw, replayed from the whole recorded stream.
struct DrawState {
    // Copy of the draw command itself, with its primitive, counts, stride and index data.
    Command draw;
    // Keyed by render state; a later value for the same state replaces the earlier, as on the
    // device.
    std::map<DWORD, DWORD> render;
    // Keyed by (stage, state) pair, so stage 0 and stage 1 settings of one state stay apart.
    std::map<std::pair<DWORD, DWORD>, DWORD> stage;
    // Recording ids bound on stages 0 and 1; 0 stands for no texture bound.
    UINT texture[2] = {0, 0};
    // Last material set before the draw; zeroed when none was recorded.
    D3DMATERIAL8 material = {};
    // D3D8 SetVertexShader takes the FVF code for fixed-function drawing, which is what the
    // VertexShader command value holds.
    DWORD fvf = 0;

    // Returns 0xDEADBEEF for a state never recorded, so an expectation of 0 fails when the pass
    // left the state unset rather than passing by default.
    DWORD Render(D3DRENDERSTATETYPE s) const {
        auto it = render.find((DWORD)s);
        return it == render.end() ? 0xDEADBEEF : it->second;
    }
    DWORD Stage(DWORD st, D3DTEXTURESTAGESTATETYPE type) const {
        auto it = stage.find({st, (DWORD)type});
        return it == stage.end() ? 0xDEADBEEF : it->second;
    }
};

// Replays commands in order, snapshotting all accumulated state at each draw; only commands since
// the last ClearRecording are seen, so anything set earlier reads as unset.
std::vector<DrawState> Draws() {
    std::vector<DrawState> out;
    DrawState now;
    for (const Command& c : d3d8::RecordedCommands()) {
        switch (c.type) {
        case CommandType::RenderState: now.render[c.state] = c.value; break;
        case CommandType::TextureStageState: now.stage[{c.stage, c.state}] = c.value; break;
        case CommandType::Texture:
            // Stages 2 and above are dropped; the passes are only checked on two stages.
            if (c.stage < 2) now.texture[c.stage] = c.texture;
            break;
        case CommandType::Material: now.material = c.material; break;
        case CommandType::VertexShader: now.fvf = c.value; break;
        case CommandType::DrawIndexedPrimitive:
        case CommandType::DrawPrimitive:
            now.draw = c;
            out.push_back(now);
            break;
        default: break;
        }
    }
    return out;
}

// Counts how often a state was set to a value, not whether it is in force at any draw; a repeated
// redundant set shows up as a higher count.
size_t CountRender(D3DRENDERSTATETYPE s, DWORD value) {
    size_t n = 0;
    for (const Command& c : Recorded(CommandType::RenderState))
        if (c.state == (DWORD)s && c.value == value) ++n;
    return n;
}

// Each test gets a fresh CTerrain on the recording device, so recorded commands come only from
// that terrain and the fixture.
class TerrainDrawTest : public RecordDeviceTest {
protected:
    void SetUp() override {
        RecordDeviceTest::SetUp();
        // The terrain is given the fixture's device; the passes issue their commands to it.
        terrain = new CTerrain(device());
        // Two blend stages let the light map and bump passes use stage 1; the mip mode reappears
        // unchanged as the stage-0 mip filter in the draw tests, which is why they expect 2.
        terrain->m_iMaxBlendStages = 2;
        terrain->m_iMipMode = 2;
        // With the alpha test allowed, the alpha pass is expected to turn it on for alpha floors.
        terrain->m_bAlphaTest = 1;
    }
    void TearDown() override {
        // A bound texture holds on to the device: the stages let go before the terrain does.
        device()->SetTexture(0, nullptr);
        device()->SetTexture(1, nullptr);
        // The terrain is deleted before the fixture tears the device down.
        delete terrain;
        RecordDeviceTest::TearDown();
    }
    // A texture in a slot (and its normal map when asked); the id the recording names it by.
    UINT Texture(int slot, bool normalMap = false) {
        // A 4x4 managed texture placed straight into the slot; m_aiTexState set to 1 alongside it.
        EXPECT_EQ(D3DXCreateTexture(device(), 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &terrain->m_apTexture[slot]),
                  D3D_OK);
        // Set for every slot this helper fills.
        terrain->m_aiTexState[slot] = 1;
        // The normal map goes in the same slot index as the texture; the bump tests rely on the
        // slot lacking one to fall back to a single draw.
        if (normalMap) {
            EXPECT_EQ(D3DXCreateTexture(device(), 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                        &terrain->m_apNormalMap[slot]),
                      D3D_OK);
        }
        // The recording names textures by id rather than pointer, so expectations compare these
        // ids.
        return TextureId(terrain->m_apTexture[slot]);
    }
    UINT NormalMap(int slot) { return TextureId(terrain->m_apNormalMap[slot]); }

    CTerrain* terrain = nullptr;
};

// SetViewDistance stores its first argument squared and its second as given; SetObjectMaterial
// keeps the material and derives a brightened copy for bump drawing.
TEST_F(TerrainDrawTest, SettersKeepTheirValuesAndDeriveTheBumpMaterial) {
    terrain->SetViewDistance(30.0f, 250.0f);
    EXPECT_FLOAT_EQ(terrain->m_fDetailDistSq, 900.0f);
    EXPECT_FLOAT_EQ(terrain->m_fViewDistance, 250.0f);

    D3DXPLANE planes[4] = {D3DXPLANE(1, 2, 3, 4), D3DXPLANE(5, 6, 7, 8), D3DXPLANE(9, 10, 11, 12),
                           D3DXPLANE(13, 14, 15, 16)};
    // The four planes are expected back exactly, in order.
    terrain->SetFrustum(planes);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(terrain->m_aFrustum[i], planes[i]);

    // A dark material gets 2.3 times the light, a white one 0.8 times; alpha, specular,
    // emissive and power stay as given.
    struct Case {
        // k is the factor applied to diffuse and ambient colour; it comes from a weighted sum of
        // the diffuse colour only.
        float r, g, b, k;
    } cases[] = {{0, 0, 0, 2.3f}, {1, 1, 1, 2.3f - 1.5f * (0.309f + 0.523f + 0.167f)}, {0.5f, 0.2f, 0.8f, 0}};
    // For (0.5, 0.2, 0.8) the weighted sum is 0.1545 + 0.1046 + 0.1336 = 0.3927, times 1.5 is
    // 0.58905, so k = 2.3 − 0.58905 = 1.71095.
    cases[2].k = 2.3f - 1.5f * (0.309f * 0.5f + 0.523f * 0.2f + 0.167f * 0.8f);
    for (const Case& c : cases) {
        D3DMATERIAL8 m = {};
        m.Diffuse = {c.r, c.g, c.b, 0.7f};
        m.Ambient = {0.25f, 0.5f, 0.75f, 0.3f};
        m.Specular = {0.1f, 0.2f, 0.3f, 0.4f};
        m.Emissive = {0.5f, 0.6f, 0.7f, 0.8f};
        m.Power = 12.0f;
        terrain->SetObjectMaterial(&m);
        // The given material is kept byte for byte as the plain object material.
        EXPECT_EQ(memcmp(&terrain->m_mtrlObject, &m, sizeof m), 0);
        const D3DMATERIAL8& b = terrain->m_mtrlObjectBump;
        EXPECT_FLOAT_EQ(b.Diffuse.r, c.r * c.k);
        EXPECT_FLOAT_EQ(b.Diffuse.g, c.g * c.k);
        EXPECT_FLOAT_EQ(b.Diffuse.b, c.b * c.k);
        EXPECT_FLOAT_EQ(b.Diffuse.a, 0.7f);
        // Ambient is scaled by the k worked out from the diffuse colour, not from the ambient
        // colour itself.
        EXPECT_FLOAT_EQ(b.Ambient.r, 0.25f * c.k);
        EXPECT_FLOAT_EQ(b.Ambient.g, 0.5f * c.k);
        EXPECT_FLOAT_EQ(b.Ambient.b, 0.75f * c.k);
        EXPECT_FLOAT_EQ(b.Ambient.a, 0.3f);
        EXPECT_EQ(memcmp(&b.Specular, &m.Specular, sizeof m.Specular), 0);
        EXPECT_EQ(memcmp(&b.Emissive, &m.Emissive, sizeof m.Emissive), 0);
        EXPECT_EQ(b.Power, 12.0f);
    }
    // 0.309 + 0.523 + 0.167 = 0.999, times 1.5 is 1.4985, and 2.3 − 1.4985 = 0.8015.
    EXPECT_FLOAT_EQ(cases[1].k, 0.8015f);
}

// The cases show a sphere kept when its centre distance minus radius is strictly below the view
// distance and its signed distance to each plane is strictly above −radius.
TEST_F(TerrainDrawTest, CullingAgainstTheViewDistanceAndThePlanes) {
    struct Case {
        const char* what;
        D3DXVECTOR3 centre;
        float radius;
        // At (3,4,0) with radius 1 the near edge is 5 − 1 = 4: view 4 culls it, view 4.01 keeps
        // it.
        float view;
        // Plane (1,0,0,0) gives signed distance x: centre −2 with radius 2 sits at exactly −r and
        // is culled, −1.5 is kept, and −5 is culled by whichever plane slot holds it.
        int plane;  // which plane is x > 0 (the others pass everything), -1 none
        bool kept;
    } cases[] = {
        {"well inside", D3DXVECTOR3(3, 4, 0), 1, 10, -1, true},
        {"touching the distance limit", D3DXVECTOR3(3, 4, 0), 1, 4, -1, false},
        {"just within the limit", D3DXVECTOR3(3, 4, 0), 1, 4.01f, -1, true},
        {"beyond the limit", D3DXVECTOR3(30, 40, 0), 1, 10, -1, false},
        {"exactly -r from the left plane", D3DXVECTOR3(-2, 0, 0), 2, 100, 0, false},
        {"straddling the left plane", D3DXVECTOR3(-1.5f, 0, 0), 2, 100, 0, true},
        {"outside the right plane", D3DXVECTOR3(-5, 0, 0), 2, 100, 1, false},
        {"outside the top plane", D3DXVECTOR3(-5, 0, 0), 2, 100, 2, false},
        {"outside the bottom plane only", D3DXVECTOR3(-5, 0, 0), 2, 100, 3, false},
        {"behind the eye: no near plane", D3DXVECTOR3(0, 0, -50), 1, 100, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Frees the previous round's map before BuildMap overwrites the pointers.
        terrain->Release();
        MeshDesc floor;
        floor.centre = c.centre;
        floor.radius = c.radius;
        MeshDesc object = floor;
        BuildMap(*terrain, {floor}, {object});
        D3DXPLANE planes[4];
        for (int i = 0; i < 4; ++i) planes[i] = i == c.plane ? D3DXPLANE(1, 0, 0, 0) : D3DXPLANE(0, 0, 0, 1);
        terrain->SetFrustum(planes);
        // Detail distance 1 plays no part in whether a mesh is kept.
        terrain->SetViewDistance(1.0f, c.view);
        terrain->CullAndSort(kEye);
        EXPECT_EQ(terrain->m_iDrawFloorNum, c.kept ? 1u : 0u);
        EXPECT_EQ(terrain->m_iDrawObjectNum, c.kept ? 1u : 0u);
        // None of these meshes carries the alpha flag, so the alpha list stays empty.
        EXPECT_EQ(terrain->m_iDrawAlphaNum, 0u);
    }
}

// Alpha meshes of either kind leave the floor and object lists for the alpha list; the object at x
// = 30000 lies 29999 past the eye, beyond view distance 1000.
TEST_F(TerrainDrawTest, CullAndSortFillsAndOrdersTheThreeLists) {
    auto at = [](float x, WORD texture, WORD flags) {
        MeshDesc d;
        d.centre = D3DXVECTOR3(x, 0, 0);
        d.texture = texture;
        d.flags = flags;
        return d;
    };
    const WORD F = TERRAIN_MESH_FLOOR, A = TERRAIN_MESH_ALPHA;
    // Floors 2 and 4 and object 2 carry the alpha flag; the rest go to the floor and object lists.
    BuildMap(*terrain, {at(5, 3, F), at(6, 9, F), at(2, 1, F | A), at(7, 5, F), at(9, 2, F | A)},
             {at(8, 4, 0), at(3, 4, 0), at(4, 6, A), at(1, 4, 0), at(30000, 4, 0)});
    OpenView(*terrain);
    terrain->CullAndSort(kEye);

    ASSERT_EQ(terrain->m_iDrawFloorNum, 3u);
    // The kept floors are 0, 1 and 3 with textures 3, 9 and 5; they come out by texture slot
    // descending, not by distance.
    const WORD floorOrder[] = {1, 3, 0};  // slots 9, 5, 3
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(terrain->m_pDrawFloor[i].m_wMesh, floorOrder[i]);
        EXPECT_EQ(terrain->m_pDrawFloor[i].m_dwTexture, terrain->m_pMeshFloor[floorOrder[i]].m_wTexture);
    }
    // The first entry is mesh 1 at x = 6, so 6 squared.
    EXPECT_FLOAT_EQ(terrain->m_pDrawFloor[0].m_fDistSq, 36.0f);

    ASSERT_EQ(terrain->m_iDrawObjectNum, 3u);  // the far one is culled
    // All three objects share texture 4 and come out nearest first.
    const WORD objectOrder[] = {3, 1, 0};      // 1, 9 and 64 away squared
    for (int i = 0; i < 3; ++i) EXPECT_EQ(terrain->m_pDrawObject[i].m_wMesh, objectOrder[i]);

    // Floors and objects mixed, farthest first, each with its own flags.
    ASSERT_EQ(terrain->m_iDrawAlphaNum, 3u);
    // Floor 4 at x = 9 leads; object 2 at x = 4 (16) and floor 2 at x = 2 (4) follow. m_wMesh
    // indexes the floor or object array according to the entry's flags.
    EXPECT_EQ(terrain->m_pDrawAlpha[0].m_wMesh, 4);
    EXPECT_EQ(terrain->m_pDrawAlpha[0].m_wMeshFlags, F | A);
    EXPECT_FLOAT_EQ(terrain->m_pDrawAlpha[0].m_fDistSq, 81.0f);
    EXPECT_EQ(terrain->m_pDrawAlpha[1].m_wMesh, 2);
    EXPECT_EQ(terrain->m_pDrawAlpha[1].m_wMeshFlags, A);
    EXPECT_EQ(terrain->m_pDrawAlpha[2].m_wMesh, 2);
    EXPECT_EQ(terrain->m_pDrawAlpha[2].m_wMeshFlags, F | A);

    // Each frame starts the lists again.
    terrain->CullAndSort(kEye);
    // Same counts, not doubled: each call restarts the lists from empty.
    EXPECT_EQ(terrain->m_iDrawFloorNum, 3u);
    EXPECT_EQ(terrain->m_iDrawAlphaNum, 3u);
}

TEST_F(TerrainDrawTest, FloorPassBindsEachTextureOnceAndDrawsTheFileVertices) {
    // Texture in slot 7 only; the untextured mesh names a slot with nothing in it.
    const UINT tex7 = Texture(7);
    MeshDesc a;
    a.flags = TERRAIN_MESH_FLOOR;
    a.texture = 7;
    a.faces = 2;
    MeshDesc none = a;
    none.texture = TERRAIN_NO_TEXTURE;
    BuildMap(*terrain, {a, a, none, a}, {});
    // The list as the sort might leave it: the two equal slots, the untextured one, the slot again.
    terrain->m_iDrawFloorNum = 4;
    // Entries are {mesh, texture, squared distance}; the sort is bypassed so the order is exactly
    // this one.
    for (WORD i = 0; i < 4; ++i) terrain->m_pDrawFloor[i] = {i, terrain->m_pMeshFloor[i].m_wTexture, 1.0f};
    // Drops the texture creation and setup commands so only the pass is replayed.
    d3d8::ClearRecording();

    EXPECT_EQ(terrain->DrawFloor(), 6u);  // three meshes drawn of two faces each
    const std::vector<DrawState> draws = Draws();
    ASSERT_EQ(draws.size(), 3u);
    for (const DrawState& d : draws) {
        EXPECT_EQ(d.draw.type, CommandType::DrawIndexedPrimitive);
        EXPECT_EQ(d.draw.primitive, D3DPT_TRIANGLELIST);
        // Both faces of a mesh go in one draw call.
        EXPECT_EQ(d.draw.primitiveCount, 2u);
        EXPECT_EQ(d.draw.minIndex, 0u);
        EXPECT_EQ(d.draw.vertexCount, 3u);
        // XYZ (12 bytes) + NORMAL (12) + two coordinate pairs (16) = 40 bytes per vertex.
        EXPECT_EQ(d.draw.stride, 40u);
        EXPECT_EQ(d.fvf, (DWORD)(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2));
        EXPECT_EQ(d.draw.indices, (std::vector<UINT>{0, 1, 2, 0, 1, 2}));
        EXPECT_EQ(d.texture[0], tex7);
        // The stage-0 mip filter follows m_iMipMode.
        EXPECT_EQ(d.Stage(0, D3DTSS_MIPFILTER), 2u);
        // Plain floors draw with specular off; the state is set even though no mesh asked for it.
        EXPECT_EQ(d.Render(D3DRS_SPECULARENABLE), 0u);
    }
    // Once for the pair, again after the untextured mesh made the pass forget.
    EXPECT_EQ(devicefixture::BoundTextures(0), (std::vector<UINT>{tex7, tex7}));
    // The pass ends with one stage, no light map and the one-pair vertex format.
    EXPECT_EQ(Recorded(CommandType::VertexShader).back().value, (DWORD)(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
    // Stage 1 is unbound before the pass returns.
    EXPECT_EQ(devicefixture::BoundTextures(1).back(), 0u);
}

// The light map is used only with at least two blend stages and both m_bLightMap and
// m_bUseLightMap non-zero; four stages count like two.
TEST_F(TerrainDrawTest, FloorPassUsesTheLightMapOnlyWhenAllowed) {
    const UINT tex = Texture(0);
    const UINT light = Texture(9);
    MeshDesc a;
    a.flags = TERRAIN_MESH_FLOOR;
    BuildMap(*terrain, {a}, {});
    // The light map is read from texture slot 9, filled above like any other slot.
    terrain->m_iLightMapSlot = 9;
    struct Case {
        DWORD stages, lightMap, useLightMap;
        bool used;
    } cases[] = {{2, 1, 1, true}, {1, 1, 1, false}, {2, 0, 1, false}, {2, 1, 0, false}, {4, 1, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stages << c.lightMap << c.useLightMap);
        terrain->m_iMaxBlendStages = c.stages;
        terrain->m_bLightMap = c.lightMap;
        terrain->m_bUseLightMap = c.useLightMap;
        terrain->m_iDrawFloorNum = 1;
        // Mesh 0 names texture slot 0, matching the MeshDesc default.
        terrain->m_pDrawFloor[0] = {0, 0, 1.0f};
        d3d8::ClearRecording();
        EXPECT_EQ(terrain->DrawFloor(), 1u);
        const std::vector<DrawState> draws = Draws();
        ASSERT_EQ(draws.size(), 1u);
        const DrawState& d = draws[0];
        EXPECT_EQ(d.texture[0], tex);
        EXPECT_EQ(d.Stage(0, D3DTSS_COLOROP), (DWORD)D3DTOP_MODULATE);
        EXPECT_EQ(d.Stage(0, D3DTSS_COLORARG1), (DWORD)D3DTA_TEXTURE);
        EXPECT_EQ(d.Stage(0, D3DTSS_COLORARG2), (DWORD)D3DTA_DIFFUSE);
        if (c.used) {
            EXPECT_EQ(d.texture[1], light);
            EXPECT_EQ(d.Stage(1, D3DTSS_COLOROP), (DWORD)D3DTOP_MODULATE);
            EXPECT_EQ(d.Stage(1, D3DTSS_COLORARG2), (DWORD)D3DTA_CURRENT);
            EXPECT_EQ(d.Stage(1, D3DTSS_ALPHAOP), (DWORD)D3DTOP_DISABLE);
            // The light map takes the second coordinate pair while the base texture keeps the
            // first.
            EXPECT_EQ(d.Stage(1, D3DTSS_TEXCOORDINDEX), 1u);
            EXPECT_EQ(d.Stage(0, D3DTSS_TEXCOORDINDEX), 0u);
            EXPECT_EQ(d.Render(D3DRS_ALPHABLENDENABLE), 1u);
        } else {
            // Stage 1 never gets the light map; its only binding is the closing one to 0.
            EXPECT_TRUE(devicefixture::BoundTextures(1) == std::vector<UINT>{0u});  // only the closing unbinding
            EXPECT_EQ(d.Stage(1, D3DTSS_COLOROP), (DWORD)D3DTOP_DISABLE);
            EXPECT_EQ(d.Stage(1, D3DTSS_ALPHAOP), (DWORD)D3DTOP_DISABLE);
        }
    }
}

// Shiny meshes 0 and 1 come first, plain 2, then full-bright 3 and 4, so each change of need
// happens once.
TEST_F(TerrainDrawTest, SpecularAndMaterialChangeOnlyWhenAMeshNeedsIt) {
    Texture(0);
    D3DMATERIAL8 floor = {};
    floor.Diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
    // The floor material's diffuse 0.5 is what non-bright meshes draw with.
    terrain->SetMaterial(&floor);
    MeshDesc plain, shiny, bright;
    plain.flags = TERRAIN_MESH_FLOOR;
    shiny.flags = TERRAIN_MESH_FLOOR | TERRAIN_MESH_SPECULAR;
    bright.flags = TERRAIN_MESH_FLOOR | TERRAIN_MESH_FULLBRIGHT;
    BuildMap(*terrain, {shiny, shiny, plain, bright, bright}, {});
    terrain->m_iDrawFloorNum = 5;
    for (WORD i = 0; i < 5; ++i) terrain->m_pDrawFloor[i] = {i, 0, 1.0f};
    d3d8::ClearRecording();
    EXPECT_EQ(terrain->DrawFloor(), 5u);

    const std::vector<DrawState> draws = Draws();
    ASSERT_EQ(draws.size(), 5u);
    const DWORD specular[] = {1, 1, 0, 0, 0};
    const float diffuse[] = {0.5f, 0.5f, 0.5f, 1.0f, 1.0f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(draws[i].Render(D3DRS_SPECULARENABLE), specular[i]) << i;
        EXPECT_EQ(draws[i].material.Diffuse.r, diffuse[i]) << i;
    }
    // Specular is switched on once for both shiny meshes, so the pass only changes state on a
    // change of need.
    EXPECT_EQ(CountRender(D3DRS_SPECULARENABLE, 1), 1u);
    // Two materials for five meshes: the full-bright one is set once and shared by meshes 3 and 4.
    EXPECT_EQ(Recorded(CommandType::Material).size(), 2u);  // the floor material, then full bright
    // The full-bright material also carries power 30, alongside the diffuse of 1.0 checked above.
    EXPECT_EQ(draws[3].material.Power, 30.0f);
}

// A black diffuse gives k = 2.3 for the bump material, so its ambient 0.2 becomes 0.46 in the
// first of the two draws.
TEST_F(TerrainDrawTest, BumpMappedObjectsDrawTwiceOnlyNearTheEye) {
    const UINT tex = Texture(3, true);
    const UINT normal = NormalMap(3);
    const UINT texWithoutNormals = Texture(4);
    D3DMATERIAL8 m = {};
    m.Diffuse = {0.0f, 0.0f, 0.0f, 1.0f};
    m.Ambient = {0.2f, 0.2f, 0.2f, 1.0f};
    terrain->SetObjectMaterial(&m);
    MeshDesc bump;
    bump.flags = TERRAIN_MESH_BUMP;
    bump.texture = 3;
    bump.faces = 4;
    MeshDesc brightBump = bump;
    brightBump.flags |= TERRAIN_MESH_FULLBRIGHT;
    MeshDesc bumpWithoutNormals = bump;
    bumpWithoutNormals.texture = 4;
    BuildMap(*terrain, {}, {bump, brightBump, bumpWithoutNormals});
    // Squared detail distance 10 × 10 = 100; the two-draw path needs the entry's squared distance
    // strictly below it.
    terrain->SetViewDistance(10.0f, 1000.0f);  // bump-mapped below 100 squared

    struct Case {
        const char* what;
        WORD mesh;
        DWORD option;
        float distSq;
        size_t draws;
    } cases[] = {
        {"near, option on", 0, 1, 99.0f, 2},
        {"at the fog start", 0, 1, 100.0f, 1},
        {"option off", 0, 0, 1.0f, 1},
        {"full bright", 1, 1, 1.0f, 1},
        // Its normal map could not be made: the dot product would have nothing to read.
        {"no normal map in the slot", 2, 1, 1.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second argument is the one the cases vary; the two-draw path follows it.
        terrain->SetRenderOptions(1, c.option);
        terrain->m_iDrawObjectNum = 1;
        // The squared distance is written straight into the entry, so the 99 versus 100 boundary
        // is tested without CullAndSort.
        terrain->m_pDrawObject[0] = {c.mesh, terrain->m_pMeshObject[c.mesh].m_wTexture, c.distSq};
        d3d8::ClearRecording();
        // Four faces whether one or two draws are issued.
        EXPECT_EQ(terrain->DrawObjects(), 4u);  // the faces count once, drawn once or twice
        const std::vector<DrawState> draws = Draws();
        ASSERT_EQ(draws.size(), c.draws);
        if (c.draws == 2) {
            const DrawState& first = draws[0];
            EXPECT_EQ(first.texture[0], tex);
            EXPECT_EQ(first.Stage(0, D3DTSS_MIPFILTER), (DWORD)D3DTEXF_NONE);
            EXPECT_EQ(first.Stage(0, D3DTSS_COLOROP), (DWORD)D3DTOP_MODULATE);
            EXPECT_EQ(first.Stage(0, D3DTSS_ALPHAOP), (DWORD)D3DTOP_DISABLE);
            EXPECT_EQ(first.Stage(1, D3DTSS_COLOROP), (DWORD)D3DTOP_DISABLE);
            EXPECT_EQ(first.Render(D3DRS_ALPHABLENDENABLE), 0u);
            EXPECT_EQ(first.Render(D3DRS_ALPHATESTENABLE), 0u);
            // The first draw writes the base texture with blend ONE/ZERO, replacing what is
            // beneath it.
            EXPECT_EQ(first.Render(D3DRS_SRCBLEND), (DWORD)D3DBLEND_ONE);
            EXPECT_EQ(first.Render(D3DRS_DESTBLEND), (DWORD)D3DBLEND_ZERO);
            EXPECT_FLOAT_EQ(first.material.Diffuse.r, 0.0f);
            EXPECT_FLOAT_EQ(first.material.Ambient.r, 0.2f * 2.3f);
            const DrawState& second = draws[1];
            EXPECT_EQ(second.texture[0], normal);
            EXPECT_EQ(second.texture[1], tex);
            // The second draw dots the normal map with the diffuse colour, multiplies by the base
            // texture on stage 1 through coordinate pair 0, and adds to the first draw with
            // ONE/ONE.
            EXPECT_EQ(second.Stage(0, D3DTSS_COLOROP), (DWORD)D3DTOP_DOTPRODUCT3);
            EXPECT_EQ(second.Stage(0, D3DTSS_COLORARG1), (DWORD)D3DTA_TEXTURE);
            EXPECT_EQ(second.Stage(0, D3DTSS_COLORARG2), (DWORD)D3DTA_DIFFUSE);
            EXPECT_EQ(second.Stage(1, D3DTSS_COLOROP), (DWORD)D3DTOP_MODULATE);
            EXPECT_EQ(second.Stage(1, D3DTSS_COLORARG2), (DWORD)D3DTA_CURRENT);
            EXPECT_EQ(second.Stage(1, D3DTSS_TEXCOORDINDEX), 0u);
            EXPECT_EQ(second.Render(D3DRS_ALPHABLENDENABLE), 1u);
            EXPECT_EQ(second.Render(D3DRS_SRCBLEND), (DWORD)D3DBLEND_ONE);
            EXPECT_EQ(second.Render(D3DRS_DESTBLEND), (DWORD)D3DBLEND_ONE);
        } else {
            const DrawState& d = draws[0];
            EXPECT_EQ(d.texture[0], c.mesh == 2 ? texWithoutNormals : tex);
            EXPECT_EQ(d.texture[1], 0u);
            // The single-draw path keeps m_iMipMode as the filter, where the first bump draw had
            // none.
            EXPECT_EQ(d.Stage(0, D3DTSS_MIPFILTER), 2u);
            EXPECT_EQ(d.Stage(0, D3DTSS_COLOROP), (DWORD)D3DTOP_MODULATE);
            EXPECT_EQ(d.Stage(0, D3DTSS_ALPHAOP), (DWORD)D3DTOP_MODULATE);
            EXPECT_EQ(d.Render(D3DRS_SRCBLEND), (DWORD)D3DBLEND_SRCALPHA);
            EXPECT_EQ(d.Render(D3DRS_DESTBLEND), (DWORD)D3DBLEND_INVSRCALPHA);
            EXPECT_NE(d.Stage(0, D3DTSS_COLOROP), (DWORD)D3DTOP_DOTPRODUCT3);
        }
        // Each case ends with the one-pair vertex format, whichever path it took.
        EXPECT_EQ(Recorded(CommandType::VertexShader).back().value, (DWORD)(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
    }
}

TEST_F(TerrainDrawTest, ObjectPassAfterABumpedObjectRestoresThePlainStates) {
    const UINT texA = Texture(3, true);
    const UINT texB = Texture(4);
    MeshDesc bump, plain;
    bump.flags = TERRAIN_MESH_BUMP;
    bump.texture = 3;
    plain.texture = 4;
    BuildMap(*terrain, {}, {bump, plain, plain});
    terrain->SetViewDistance(10.0f, 1000.0f);
    terrain->m_iDrawObjectNum = 3;
    // Squared distance 1 is below 100, so mesh 0 takes the two-draw path.
    terrain->m_pDrawObject[0] = {0, 3, 1.0f};
    terrain->m_pDrawObject[1] = {1, 4, 2.0f};
    terrain->m_pDrawObject[2] = {2, 4, 3.0f};
    d3d8::ClearRecording();
    EXPECT_EQ(terrain->DrawObjects(), 3u);
    const std::vector<DrawState> draws = Draws();
    ASSERT_EQ(draws.size(), 4u);
    // Draws 0 and 1 are the bumped object; 2 and 3 are the plain objects with the plain states
    // back in force.
    for (int i = 2; i < 4; ++i) {
        EXPECT_EQ(draws[i].texture[0], texB);
        EXPECT_EQ(draws[i].texture[1], 0u);
        EXPECT_EQ(draws[i].Stage(0, D3DTSS_COLOROP), (DWORD)D3DTOP_MODULATE);
        EXPECT_EQ(draws[i].Stage(0, D3DTSS_MIPFILTER), 2u);
        EXPECT_EQ(draws[i].Stage(1, D3DTSS_COLOROP), (DWORD)D3DTOP_DISABLE);
        EXPECT_EQ(draws[i].Render(D3DRS_DESTBLEND), (DWORD)D3DBLEND_INVSRCALPHA);
    }
    // During the second bump draw the base texture sits on stage 1.
    EXPECT_EQ(draws[1].texture[1], texA);
    // The two plain objects share their texture: bound once.
    EXPECT_EQ(devicefixture::BoundTextures(0), (std::vector<UINT>{texA, NormalMap(3), texB}));
}

// The object, farther at 9, is drawn first in two passes; the floor at 4 follows with alpha-floor
// states.
TEST_F(TerrainDrawTest, AlphaFloorAfterABumpedAlphaObjectGetsItsOwnStates) {
    const UINT texObj = Texture(3, true);
    const UINT texFloor = Texture(5);
    MeshDesc object, floor;
    object.flags = TERRAIN_MESH_BUMP | TERRAIN_MESH_ALPHA;
    object.texture = 3;
    object.faces = 2;
    floor.flags = TERRAIN_MESH_FLOOR | TERRAIN_MESH_ALPHA;
    floor.texture = 5;
    floor.faces = 3;
    D3DMATERIAL8 fm = {};
    fm.Diffuse = {0.25f, 0.25f, 0.25f, 1.0f};
    terrain->SetMaterial(&fm);
    BuildMap(*terrain, {floor}, {object});
    terrain->SetViewDistance(10.0f, 1000.0f);
    // Both entries have mesh 0; the flags say whether it is the floor or the object.
    terrain->m_iDrawAlphaNum = 2;
    terrain->m_pDrawAlpha[0] = {0, object.flags, 9.0f};  // the object, farther
    terrain->m_pDrawAlpha[1] = {0, floor.flags, 4.0f};
    d3d8::ClearRecording();

    // 2 object faces + 3 floor faces, the bump object counted once.
    EXPECT_EQ(terrain->DrawAlphaObjects(), 5u);
    const std::vector<DrawState> draws = Draws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].texture[0], texObj);
    // Alpha blending is on for the first bump draw of an alpha mesh, unlike the opaque bump draw
    // in the object pass.
    EXPECT_EQ(draws[0].Render(D3DRS_ALPHABLENDENABLE), 1u);  // already on for the first draw
    EXPECT_EQ(draws[0].Render(D3DRS_ALPHATESTENABLE), 0u);
    EXPECT_EQ(draws[1].Stage(0, D3DTSS_COLOROP), (DWORD)D3DTOP_DOTPRODUCT3);
    EXPECT_EQ(draws[1].Render(D3DRS_ALPHATESTENABLE), 0u);

    const DrawState& f = draws[2];
    EXPECT_EQ(f.draw.primitiveCount, 3u);
    EXPECT_EQ(f.texture[0], texFloor);
    EXPECT_EQ(f.texture[1], 0u);
    EXPECT_EQ(f.Stage(0, D3DTSS_COLOROP), (DWORD)D3DTOP_MODULATE);
    EXPECT_EQ(f.Stage(0, D3DTSS_ALPHAOP), (DWORD)D3DTOP_MODULATE);
    EXPECT_EQ(f.Stage(0, D3DTSS_MIPFILTER), 2u);
    EXPECT_EQ(f.Stage(1, D3DTSS_COLOROP), (DWORD)D3DTOP_DISABLE);
    EXPECT_EQ(f.Stage(1, D3DTSS_ALPHAOP), (DWORD)D3DTOP_DISABLE);
    EXPECT_EQ(f.Render(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(f.Render(D3DRS_SRCBLEND), (DWORD)D3DBLEND_SRCALPHA);
    EXPECT_EQ(f.Render(D3DRS_DESTBLEND), (DWORD)D3DBLEND_INVSRCALPHA);
    // Alpha floors get the test on with reference 100 and GREATEREQUAL, since m_bAlphaTest is set.
    EXPECT_EQ(f.Render(D3DRS_ALPHATESTENABLE), 1u);
    EXPECT_EQ(f.Render(D3DRS_ALPHAREF), 100u);
    EXPECT_EQ(f.Render(D3DRS_ALPHAFUNC), (DWORD)D3DCMP_GREATEREQUAL);
    EXPECT_FLOAT_EQ(f.material.Diffuse.r, 0.25f);  // the floor material, not the bump one

    // The pass ends with the alpha test off and the two-pair vertex format left set.
    const std::vector<Command> rs = Recorded(CommandType::RenderState);
    // 0xFFFF differs from 0 and 1, so a recording without any ALPHATESTENABLE fails the check.
    DWORD lastTest = 0xFFFF;
    for (const Command& c : rs)
        if (c.state == (DWORD)D3DRS_ALPHATESTENABLE) lastTest = c.value;
    EXPECT_EQ(lastTest, 0u);
    // Unlike the floor pass, the alpha pass leaves the two-pair format set.
    EXPECT_EQ(Recorded(CommandType::VertexShader).back().value, (DWORD)(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2));
}

// With m_bAlphaTest cleared, the alpha test is never switched on, not even for an alpha floor.
TEST_F(TerrainDrawTest, AlphaPassWithoutAlphaTestCapsLeavesTheTestOff) {
    Texture(5);
    MeshDesc floor;
    floor.flags = TERRAIN_MESH_FLOOR | TERRAIN_MESH_ALPHA;
    floor.texture = 5;
    BuildMap(*terrain, {floor}, {});
    terrain->m_bAlphaTest = 0;
    OpenView(*terrain);
    // The list is filled by CullAndSort rather than by hand.
    terrain->CullAndSort(kEye);
    ASSERT_EQ(terrain->m_iDrawAlphaNum, 1u);
    d3d8::ClearRecording();
    EXPECT_EQ(terrain->DrawAlphaObjects(), 1u);
    EXPECT_EQ(CountRender(D3DRS_ALPHATESTENABLE, 1), 0u);
}

TEST_F(TerrainDrawTest, EntriesNamingNoMeshAreSkipped) {
    Texture(0);
    MeshDesc floor;
    floor.flags = TERRAIN_MESH_FLOOR;
    BuildMap(*terrain, {floor}, {floor});
    terrain->m_iDrawFloorNum = 1;
    // Index 7 with only one floor built.
    terrain->m_pDrawFloor[0] = {7, 0, 1.0f};
    terrain->m_iDrawObjectNum = 1;
    terrain->m_pDrawObject[0] = {1, 0, 1.0f};
    terrain->m_iDrawAlphaNum = 2;
    // Floor 1 and object 3 are both past the single mesh of each kind.
    terrain->m_pDrawAlpha[0] = {1, TERRAIN_MESH_FLOOR | TERRAIN_MESH_ALPHA, 1.0f};
    terrain->m_pDrawAlpha[1] = {3, TERRAIN_MESH_ALPHA, 1.0f};
    d3d8::ClearRecording();
    EXPECT_EQ(terrain->DrawFloor(), 0u);
    EXPECT_EQ(terrain->DrawObjects(), 0u);
    EXPECT_EQ(terrain->DrawAlphaObjects(), 0u);
    // No draw is issued, though state changes may still be recorded.
    EXPECT_TRUE(Recorded(CommandType::DrawIndexedPrimitive).empty());
}

TEST_F(TerrainDrawTest, AfterReleaseNothingIsCulledOrDrawn) {
    Texture(0);
    MeshDesc floor, alpha;
    floor.flags = TERRAIN_MESH_FLOOR;
    alpha.flags = TERRAIN_MESH_ALPHA;
    BuildMap(*terrain, {floor}, {floor, alpha});
    OpenView(*terrain);
    terrain->CullAndSort(kEye);
    ASSERT_EQ(terrain->m_iDrawFloorNum, 1u);
    ASSERT_EQ(terrain->m_iDrawAlphaNum, 1u);

    // Release is called twice in a row; the test expects the second call to leave the terrain
    // usable for the calls below.
    terrain->Release();
    terrain->Release();
    d3d8::ClearRecording();
    // The counts of the last frame remain; the arrays are gone.
    EXPECT_EQ(terrain->DrawFloor(), 0u);
    EXPECT_EQ(terrain->DrawObjects(), 0u);
    EXPECT_EQ(terrain->DrawAlphaObjects(), 0u);
    // Not even state changes are recorded: the passes touch the device only when there is
    // something to draw.
    EXPECT_TRUE(d3d8::RecordedCommands().empty());
    // With no meshes left, CullAndSort resets all three counts to zero.
    terrain->CullAndSort(kEye);
    EXPECT_EQ(terrain->m_iDrawFloorNum, 0u);
    EXPECT_EQ(terrain->m_iDrawObjectNum, 0u);
    EXPECT_EQ(terrain->m_iDrawAlphaNum, 0u);
}

}  // namespace
