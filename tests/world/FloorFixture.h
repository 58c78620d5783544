// Floors for the camera and picking tests: a terrain object whose floor meshes are given
// triangle by triangle, with the bounding spheres the map loader would work out.
#pragma once
#include <cmath>
#include <vector>

#include "engine/graphics/Terrain.h"
#include "platform/win32/Files.h"

namespace floorfixture {

struct Point {
    float x, y, z;
};
using Triangle = std::vector<Point>;  // three corners, counter-clockwise seen from above
using Floor = std::vector<Triangle>;

inline void* Alloc(size_t count, size_t bytes) { return GlobalAlloc(GPTR, (count ? count : 1) * bytes); }

inline float Distance(const D3DXVECTOR3& a, const Point& p) {
    return std::sqrt((a.x - p.x) * (a.x - p.x) + (a.y - p.y) * (a.y - p.y) + (a.z - p.z) * (a.z - p.z));
}

// Gives the terrain these floors (it frees them on release).
inline void BuildFloors(CTerrain& t, const std::vector<Floor>& floors) {
    t.Release();
    t.m_iFloorNum = (DWORD)floors.size();
    t.m_pVertexFloor = static_cast<TerrainVertexList*>(Alloc(floors.size(), sizeof(TerrainVertexList)));
    t.m_pMeshFloor = static_cast<TerrainMesh*>(Alloc(floors.size(), sizeof(TerrainMesh)));
    for (size_t i = 0; i < floors.size(); ++i) {
        const Floor& faces = floors[i];
        const size_t n = faces.size();
        TerrainVertexList& list = t.m_pVertexFloor[i];
        TerrainMesh& mesh = t.m_pMeshFloor[i];
        list.m_iVertexNum = (WORD)(n * 3);
        list.m_pVertex = static_cast<Me2Vertex*>(Alloc(n * 3, sizeof(Me2Vertex)));
        mesh.m_wMeshFlags = TERRAIN_MESH_FLOOR;
        mesh.m_wFaceNum = (WORD)n;
        mesh.m_pFaceIndex = static_cast<WORD*>(Alloc(n * 3, sizeof(WORD)));
        mesh.m_pFaceCenter = static_cast<D3DXVECTOR3*>(Alloc(n, sizeof(D3DXVECTOR3)));
        mesh.m_pFaceRadius = static_cast<float*>(Alloc(n, sizeof(float)));
        mesh.m_pFaceRadiusSq = static_cast<float*>(Alloc(n, sizeof(float)));
        D3DXVECTOR3 all(0, 0, 0);
        for (size_t f = 0; f < n; ++f) {
            D3DXVECTOR3 c(0, 0, 0);
            for (int k = 0; k < 3; ++k) {
                const Point& p = faces[f][k];
                Me2Vertex& v = list.m_pVertex[3 * f + k];
                v.x = p.x;
                v.y = p.y;
                v.z = p.z;
                v.nz = 1.0f;
                mesh.m_pFaceIndex[3 * f + k] = (WORD)(3 * f + k);
                c += D3DXVECTOR3(p.x, p.y, p.z) / 3.0f;
            }
            float r = 0;
            for (const Point& p : faces[f]) r = std::fmax(r, Distance(c, p));
            mesh.m_pFaceCenter[f] = c;
            mesh.m_pFaceRadius[f] = r;
            mesh.m_pFaceRadiusSq[f] = r * r;
            all += c / (float)n;
        }
        float r = 0;
        for (const Triangle& face : faces)
            for (const Point& p : face) r = std::fmax(r, Distance(all, p));
        mesh.m_vCenter = all;
        mesh.m_fRadius = r + 1.0f;
        mesh.m_fRadiusSq = mesh.m_fRadius * mesh.m_fRadius;
    }
}

// A flat rectangle at height z from (x0, y0) to (x1, y1), two triangles.
inline Floor FlatRect(float x0, float y0, float x1, float y1, float z) {
    return {{{x0, y0, z}, {x1, y0, z}, {x1, y1, z}}, {{x0, y0, z}, {x1, y1, z}, {x0, y1, z}}};
}

}  // namespace floorfixture
