// Where the ground is: the distance down to the nearest floor, the floor face under a point,
// a ray cast against the floors, and the light map's shade under a point of a floor face.
#include "engine/graphics/Terrain.h"

namespace {

struct Vec {
    float x, y, z;
};

Vec Sub(const Vec& a, const Vec& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
float Dot(const Vec& a, const Vec& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec Cross(const Vec& a, const Vec& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec VertexPosition(const Me2Vertex& v) {
    return {v.x, v.y, v.z};
}

// The three vertices of a face, or 0 when an index names no vertex of the list.
int FacePositions(const TerrainMesh& mesh, const TerrainVertexList& list, DWORD iFace, Vec* p1, Vec* p2, Vec* p3) {
    // Face f's three WORD indices start at entry 3f, with the product taken in size_t. An index at
    // or past m_iVertexNum makes the caller skip the face rather than read past the vertex list.
    const WORD* pIndex = mesh.m_pFaceIndex + 3 * (size_t)iFace;
    if (pIndex[0] >= list.m_iVertexNum || pIndex[1] >= list.m_iVertexNum || pIndex[2] >= list.m_iVertexNum) return 0;
    *p1 = VertexPosition(list.m_pVertex[pIndex[0]]);
    *p2 = VertexPosition(list.m_pVertex[pIndex[1]]);
    *p3 = VertexPosition(list.m_pVertex[pIndex[2]]);
    return 1;
}

// Whether a floor's arrays can be read for the ray queries.
int FloorReadable(const TerrainMesh& mesh, const TerrainVertexList& list) {
    // A floor with no faces, or with any of these arrays missing, is skipped by CastDown and Pick
    // rather than treated as an error.
    return mesh.m_wFaceNum > 0 && mesh.m_pFaceIndex != NULL && mesh.m_pFaceCenter != NULL &&
           mesh.m_pFaceRadius != NULL && mesh.m_pFaceRadiusSq != NULL && list.m_pVertex != NULL;
}

// Whether the line through origin along direction meets a sphere; k = 4 |direction|^2.
int LineMeetsSphere(const Vec& origin, const Vec& direction, float k, const D3DXVECTOR3& centre, float fRadiusSq) {
    // Tests the discriminant b^2 - 4ac of |o + t d|^2 = r^2 with a = |d|^2, which is why callers
    // pass k = 4a once per ray. Example: origin (0, 0, 10), direction (0, 0, -1), centre at the
    // origin, radius squared 4 give b = -20, c = 96, k = 4 and 400 - 384 = 16, so they meet. Any t
    // counts, so a sphere behind the origin passes too.
    const Vec o = {origin.x - centre.x, origin.y - centre.y, origin.z - centre.z};
    const float b = 2.0f * Dot(o, direction);
    const float c = Dot(o, o) - fRadiusSq;
    return b * b - c * k >= 0.0f;
}

// The two downward queries differ only in how they accept a face.
enum { DOWN_HEIGHT = 0, DOWN_FLOOR = 1 };

// fBest is the distance below the point, and TERRAIN_NO_HIT on a miss. fU and fV are the hit's
// weights along P2 - P1 and P3 - P1, the pair GetLightAt takes.
struct DownHit {
    float fBest;
    DWORD iFloor;
    DWORD iFace;
    float fU;
    float fV;
};

void CastDown(const CTerrain& terrain, const float* pPoint, int iMode, DownHit* pHit) {
    pHit->fBest = TERRAIN_NO_HIT;
    pHit->iFloor = 0;
    pHit->iFace = 0;
    pHit->fU = 0.0f;
    pHit->fV = 0.0f;
    if (pPoint == NULL || terrain.m_pMeshFloor == NULL || terrain.m_pVertexFloor == NULL) return;
    const Vec point = {pPoint[0], pPoint[1], pPoint[2]};
    const Vec down = {0.0f, 0.0f, -1.0f};
    for (DWORD i = 0; i < terrain.m_iFloorNum; ++i) {
        const TerrainMesh& mesh = terrain.m_pMeshFloor[i];
        const TerrainVertexList& list = terrain.m_pVertexFloor[i];
        const D3DXVECTOR3& c = mesh.m_vCenter;
        const float r = mesh.m_fRadius;
        // A floor is tried only when the point lies in the plan square of half-side r around the
        // floor's centre, and height plays no part. The face loop repeats this test with each
        // face's own centre and radius.
        if (!(point.x >= c.x - r && point.x <= c.x + r && point.y >= c.y - r && point.y <= c.y + r)) continue;
        if (!FloorReadable(mesh, list)) continue;
        for (DWORD f = 0; f < mesh.m_wFaceNum; ++f) {
            const D3DXVECTOR3& fc = mesh.m_pFaceCenter[f];
            const float fr = mesh.m_pFaceRadius[f];
            if (!(point.x >= fc.x - fr && point.x <= fc.x + fr && point.y >= fc.y - fr && point.y <= fc.y + fr))
                continue;
            Vec p1, p2, p3;
            if (!FacePositions(mesh, list, f, &p1, &p2, &p3)) continue;
            // This is a ray-triangle test with the ray fixed at (0, 0, -1). Example: face (0,0,0),
            // (1,0,0), (0,1,0) and point (0.25, 0.25, 5) give p = (1, 0, 0), det = 1, u = 0.25, q
            // = (0, 5, -0.25), v = 0.25 and t = 5.
            const Vec e1 = Sub(p2, p1);
            const Vec e2 = Sub(p3, p1);
            const Vec p = Cross(down, e2);
            const float det = Dot(e1, p);
            const Vec s = Sub(point, p1);
            const float u = Dot(s, p);
            const Vec q = Cross(s, e1);
            const float v = Dot(down, q);
            int bInside;
            // det equals the z of (P2 - P1) x (P3 - P1), so it is positive for faces wound
            // counter-clockwise seen from above and negative for the other winding, whose sign
            // tests flip. This mode uses strict edges and refuses any face with |det| up to
            // 0.0001.
            if (iMode == DOWN_HEIGHT) {
                if (det > 0.0001f)
                    bInside = u >= 0.0f && u < det && v >= 0.0f && u + v < det;
                else if (det < -0.0001f)
                    bInside = det < u && u <= 0.0f && v <= 0.0f && det < u + v;
                else
                    bInside = 0;
            } else {
                // GetFloorUnder's mode keeps points lying on edges and sends any det below 0.001
                // to the flipped-sign test.
                if (det >= 0.001f)
                    bInside = u >= 0.0f && u <= det && v >= 0.0f && u + v <= det;
                else
                    bInside = det <= u && u <= 0.0f && v <= 0.0f && det <= u + v;
            }
            // A zero det would only give an infinite or undefined distance, never a hit.
            if (!bInside || det == 0.0f) continue;
            const float t = Dot(e2, q) / det;
            // Only hits at or below the point count. A face replaces the best only when strictly
            // nearer, so on a tie the earlier floor and face win.
            if (!(t >= 0.0f && t < pHit->fBest)) continue;
            pHit->fBest = t;
            pHit->iFloor = i;
            pHit->iFace = f;
            pHit->fU = u / det;
            pHit->fV = v / det;
        }
    }
}

}  // namespace

// Returns the distance straight down to the nearest floor, not a z value, or TERRAIN_NO_HIT when
// nothing lies below.
float CTerrain::GetHeight(const float* pPoint) {
    DownHit hit;
    CastDown(*this, pPoint, DOWN_HEIGHT, &hit);
    return hit.fBest;
}

// Uses the same search as GetHeight but with edge-inclusive faces. Any output pointer may be NULL
// to skip it, and on a miss the floor, face and weights come back as zero.
void CTerrain::GetFloorUnder(const float* pPoint, float* pDistance, DWORD* pFloor, DWORD* pFace, float* pU,
                             float* pV) {
    DownHit hit;
    CastDown(*this, pPoint, DOWN_FLOOR, &hit);
    if (pDistance != NULL) *pDistance = hit.fBest;
    if (pFloor != NULL) *pFloor = hit.iFloor;
    if (pFace != NULL) *pFace = hit.iFace;
    if (pU != NULL) *pU = hit.fU;
    if (pV != NULL) *pV = hit.fV;
}

// Returns the smallest t for which origin + t * direction lies on a floor face, so t is a distance
// only when the direction has length 1.
float CTerrain::Pick(const float* pOrigin, const float* pDirection) {
    float fBest = TERRAIN_NO_HIT;
    if (pOrigin == NULL || pDirection == NULL || m_pMeshFloor == NULL || m_pVertexFloor == NULL) return fBest;
    const Vec origin = {pOrigin[0], pOrigin[1], pOrigin[2]};
    const Vec dir = {pDirection[0], pDirection[1], pDirection[2]};
    const float k = 4.0f * Dot(dir, dir);
    for (DWORD i = 0; i < m_iFloorNum; ++i) {
        const TerrainMesh& mesh = m_pMeshFloor[i];
        const TerrainVertexList& list = m_pVertexFloor[i];
        if (!FloorReadable(mesh, list)) continue;
        if (!LineMeetsSphere(origin, dir, k, mesh.m_vCenter, mesh.m_fRadiusSq)) continue;
        for (DWORD f = 0; f < mesh.m_wFaceNum; ++f) {
            // A floor of one face has already passed its floor sphere, so the face sphere is not
            // tested again.
            if (mesh.m_wFaceNum > 1 && !LineMeetsSphere(origin, dir, k, mesh.m_pFaceCenter[f], mesh.m_pFaceRadiusSq[f]))
                continue;
            Vec p1, p2, p3;
            if (!FacePositions(mesh, list, f, &p1, &p2, &p3)) continue;
            // Only faces winding counter-clockwise seen from above (or flat in plan) are ground.
            if ((p3.y - p2.y) * (p2.x - p1.x) - (p2.y - p1.y) * (p3.x - p2.x) < 0.0f) continue;
            const Vec e1 = Sub(p2, p1);
            const Vec e2 = Sub(p3, p1);
            const Vec p = Cross(dir, e2);
            const float det = Dot(e1, p);
            // Unlike CastDown, only det above 0.001 is accepted, so faces the ray sees from behind
            // or edge-on are passed over.
            if (!(det > 0.001f)) continue;
            const Vec s = Sub(origin, p1);
            const float u = Dot(s, p);
            if (!(u >= 0.0f && u <= det)) continue;
            const Vec q = Cross(s, e1);
            const float v = Dot(dir, q);
            if (!(v >= 0.0f && u + v <= det)) continue;
            const float t = Dot(e2, q) * (1.0f / det);
            if (t >= 0.0f && t < fBest) fBest = t;
        }
    }
    return fBest;
}

DWORD CTerrain::GetLightAt(DWORD iFloor, DWORD iFace, float fU, float fV) {
    const int iSlot = m_iLightMapSlot;
    if (iSlot < 0 || iSlot >= TERRAIN_MAX_TEXTURES) return 0;
    if (m_aiTexState[iSlot] != 1 || m_aiTexFormat[iSlot] != D3DFMT_A8R8G8B8 || m_pdwLightMap == NULL) return 0;
    const int iWidth = m_aiTexWidth[iSlot];
    const int iHeight = m_aiTexHeight[iSlot];
    if (iWidth <= 0 || iHeight <= 0) return 0;
    if (m_pMeshFloor == NULL || m_pVertexFloor == NULL || iFloor >= m_iFloorNum) return 0;
    const TerrainMesh& mesh = m_pMeshFloor[iFloor];
    const TerrainVertexList& list = m_pVertexFloor[iFloor];
    if (iFace >= mesh.m_wFaceNum || mesh.m_pFaceIndex == NULL || list.m_pVertex == NULL) return 0;
    const WORD* pIndex = mesh.m_pFaceIndex + 3 * (size_t)iFace;
    if (pIndex[0] >= list.m_iVertexNum || pIndex[1] >= list.m_iVertexNum || pIndex[2] >= list.m_iVertexNum) return 0;
    const Me2Vertex& v1 = list.m_pVertex[pIndex[0]];
    const Me2Vertex& v2 = list.m_pVertex[pIndex[1]];
    const Me2Vertex& v3 = list.m_pVertex[pIndex[2]];

    // The weights place the point at P1 + u (P2 - P1) + v (P3 - P1); the light-map pair follows.
    const float fLu = v1.lu + fU * (v2.lu - v1.lu) + fV * (v3.lu - v1.lu);
    const float fLv = v1.lv + fU * (v2.lv - v1.lv) + fV * (v3.lv - v1.lv);
    // Scaling by size minus one maps 0 to the first texel and 1 to the last. With width 256, lu =
    // 0.5 gives fx = 127.5 and texel 127.
    const float fx = (float)(iWidth - 1) * fLu;
    const float fy = (float)(iHeight - 1) * fLv;
    // Truncation toward zero keeps (-1, 0) at texel 0; anything else outside (or not a number)
    // is refused before the conversion.
    if (!(fx > -1.0f && fx < (float)iWidth && fy > -1.0f && fy < (float)iHeight)) return 0;
    const int x = (int)fx;
    const int y = (int)fy;
    if (x < 0 || x >= iWidth || y < 0 || y >= iHeight) return 0;
    const DWORD texel = m_pdwLightMap[(size_t)y * (size_t)iWidth + (size_t)x];
    // The lowest byte of an A8R8G8B8 texel is blue. The result runs from 0 for blue 255 up to 765
    // for blue 0, so a refused query returns the same value as a texel with blue 255.
    const DWORD blue = texel & 0xFF;
    return 3 * (255 - blue);
}
