// The terrain's settings from the lighting code and the frame, the per-frame culling and sorting
// of the floors and objects into three draw lists, and the floor, object and alpha passes.
#include <cstdlib>
#include <cstring>

#include "engine/graphics/Terrain.h"

// Vertex format of the passes: position, normal and two texture coordinate sets. The floor's light
// map reads the second set.
#define TERRAIN_DRAW_FVF (D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2)
// Format with one texture coordinate set, which DrawFloor and DrawObjects set back when they end.
#define TERRAIN_REST_FVF (D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1)

// The drawing modes a pass remembers.
enum { TERRAIN_MODE_NONE = 0, TERRAIN_MODE_PLAIN = 1, TERRAIN_MODE_BUMP = 2 };

// A NULL pointer keeps the planes already stored. Otherwise pPlanes must hold at least as many
// planes as m_aFrustum, because the whole array is copied.
void CTerrain::SetFrustum(const D3DXPLANE* pPlanes) {
    if (pPlanes == NULL) return;
    memcpy(m_aFrustum, pPlanes, sizeof m_aFrustum);
}

// The detail distance is stored squared because IsBumpMapped compares it with squared eye
// distances, so 40 is stored as 1600. The view distance stays plain because MeshInView adds a
// mesh's radius to it before squaring.
void CTerrain::SetViewDistance(float fDetailDistance, float fViewDistance) {
    m_fDetailDistSq = fDetailDistance * fDetailDistance;
    m_fViewDistance = fViewDistance;
}

// A NULL pointer keeps the previous floor material.
void CTerrain::SetMaterial(const D3DMATERIAL8* pMaterial) {
    if (pMaterial == NULL) return;
    m_mtrlFloor = *pMaterial;
}

void CTerrain::SetObjectMaterial(const D3DMATERIAL8* pMaterial) {
    if (pMaterial == NULL) return;
    m_mtrlObject = *pMaterial;
    // Bump-mapped objects lose light to the dot product: a dark material gets up to 2.3 times
    // the light, a white one 0.8 times.
    const D3DCOLORVALUE& d = pMaterial->Diffuse;
    // The bracket is a weighted brightness of the diffuse colour. For a mid grey of 0.5 in each
    // channel it is about 0.5, so k = 2.3 - 0.75 = 1.55.
    const float k = 2.3f - 1.5f * (0.309f * d.r + 0.523f * d.g + 0.167f * d.b);
    m_mtrlObjectBump = *pMaterial;
    m_mtrlObjectBump.Diffuse.r *= k;
    m_mtrlObjectBump.Diffuse.g *= k;
    m_mtrlObjectBump.Diffuse.b *= k;
    // Ambient is scaled by the same k. Specular, emissive and the alpha channels keep the values
    // of the given material.
    m_mtrlObjectBump.Ambient.r *= k;
    m_mtrlObjectBump.Ambient.g *= k;
    m_mtrlObjectBump.Ambient.b *= k;
}

// Sorts by texture number, highest first, so 3,1,3 becomes 3,3,1. Meshes with the same texture end
// up side by side, and DrawFloor changes texture only between groups. qsort is not stable, so ties
// come in no fixed order.
int CompareTerrainByTexture(const void* a, const void* b) {
    const DWORD ta = static_cast<const TerrainDrawEntry*>(a)->m_dwTexture;
    const DWORD tb = static_cast<const TerrainDrawEntry*>(b)->m_dwTexture;
    if (ta > tb) return -1;
    if (ta < tb) return 1;
    return 0;
}

// Sorts nearest first, for the opaque objects.
int CompareTerrainByDistance(const void* a, const void* b) {
    const float da = static_cast<const TerrainDrawEntry*>(a)->m_fDistSq;
    const float db = static_cast<const TerrainDrawEntry*>(b)->m_fDistSq;
    if (da < db) return -1;
    if (da > db) return 1;
    return 0;
}

// Sorts farthest first, so each blended mesh is drawn over what lies behind it.
int CompareTerrainAlphaByDistance(const void* a, const void* b) {
    const float da = static_cast<const TerrainAlphaEntry*>(a)->m_fDistSq;
    const float db = static_cast<const TerrainAlphaEntry*>(b)->m_fDistSq;
    if (da > db) return -1;
    if (da < db) return 1;
    return 0;
}

// Whether a sphere passes the view-distance test and the four planes; its squared distance
// from the eye in *pDistSq.
static int MeshInView(const TerrainMesh& mesh, const float* pEye, float fViewDistance, const D3DXPLANE* pFrustum,
                      float* pDistSq) {
    const D3DXVECTOR3& c = mesh.m_vCenter;
    const float r = mesh.m_fRadius;
    const float dx = c.x - pEye[0];
    const float dy = c.y - pEye[1];
    const float dz = c.z - pEye[2];
    // The squared distance is kept so that no square root is needed. It is written out even when
    // the mesh is rejected.
    const float d2 = dx * dx + dy * dy + dz * dz;
    *pDistSq = d2;
    const float reach = r + fViewDistance;
    // A sphere is kept while its centre is nearer than its radius plus the view distance. With r =
    // 10 and a view distance of 100, d2 must be below 12100. The negated test also rejects a NaN
    // distance.
    if (!(d2 < reach * reach)) return 0;
    for (int i = 0; i < 4; ++i) {
        const D3DXPLANE& p = pFrustum[i];
        // A sphere is dropped only when it lies wholly on the negative side of a plane, by more
        // than its radius measured in the plane's units. Planes beyond the fourth in m_aFrustum
        // are not tested.
        if (!(p.a * c.x + p.b * c.y + p.c * c.z + p.d > -r)) return 0;
    }
    return 1;
}

// Appends the meshes in view to the opaque list or, when they blend, to the alpha list.
static void ListMeshesInView(const TerrainMesh* meshes, DWORD count, const float* pEye, float fViewDistance,
                             const D3DXPLANE* frustum, TerrainDrawEntry* opaque, DWORD* opaqueCount,
                             TerrainAlphaEntry* alpha, DWORD* alphaCount) {
    // The counts are not bounded here: each output array must have room for every mesh passed in.
    // The index is stored in 16 bits.
    for (DWORD i = 0; i < count; ++i) {
        const TerrainMesh& mesh = meshes[i];
        float d2;
        if (!MeshInView(mesh, pEye, fViewDistance, frustum, &d2)) continue;
        if (mesh.m_wMeshFlags & TERRAIN_MESH_ALPHA) {
            // An alpha entry keeps the mesh flags so that DrawAlphaObjects can tell which mesh
            // array its index belongs to.
            TerrainAlphaEntry& e = alpha[(*alphaCount)++];
            e.m_wMesh = (WORD)i;
            e.m_wMeshFlags = mesh.m_wMeshFlags;
            e.m_fDistSq = d2;
        } else {
            TerrainDrawEntry& e = opaque[(*opaqueCount)++];
            e.m_wMesh = (WORD)i;
            // The texture number becomes the key that DrawFloor's sort groups by.
            e.m_dwTexture = mesh.m_wTexture;
            e.m_fDistSq = d2;
        }
    }
}

void CTerrain::CullAndSort(const float* pEye) {
    // The counts are reset first, so a NULL eye or missing arrays leave empty lists and each draw
    // pass returns 0.
    m_iDrawFloorNum = 0;
    m_iDrawObjectNum = 0;
    m_iDrawAlphaNum = 0;
    if (pEye == NULL) return;

    // The alpha list has room for every floor and every object, the opaque lists for their own.
    if (m_pMeshFloor != NULL && m_pDrawFloor != NULL && m_pDrawAlpha != NULL) {
        // Floors go into the alpha list first. Objects are appended after them in the same list,
        // before the sort mixes the two by distance.
        ListMeshesInView(m_pMeshFloor, m_iFloorNum, pEye, m_fViewDistance, m_aFrustum, m_pDrawFloor,
                         &m_iDrawFloorNum, m_pDrawAlpha, &m_iDrawAlphaNum);
    }
    if (m_pMeshObject != NULL && m_pDrawObject != NULL && m_pDrawAlpha != NULL) {
        ListMeshesInView(m_pMeshObject, m_iObjectNum, pEye, m_fViewDistance, m_aFrustum, m_pDrawObject,
                         &m_iDrawObjectNum, m_pDrawAlpha, &m_iDrawAlphaNum);
    }

    // Floors are grouped by texture, not by distance.
    if (m_iDrawFloorNum > 1) qsort(m_pDrawFloor, m_iDrawFloorNum, sizeof(TerrainDrawEntry), CompareTerrainByTexture);
    if (m_iDrawObjectNum > 1)
        qsort(m_pDrawObject, m_iDrawObjectNum, sizeof(TerrainDrawEntry), CompareTerrainByDistance);
    if (m_iDrawAlphaNum > 1)
        qsort(m_pDrawAlpha, m_iDrawAlphaNum, sizeof(TerrainAlphaEntry), CompareTerrainAlphaByDistance);
}

// The mesh a list entry names, with its vertex list, or 0 when the index or its arrays cannot
// be drawn from.
static int DrawableMesh(TerrainMesh* pMeshes, TerrainVertexList* pLists, DWORD iNum, DWORD iMesh,
                        TerrainMesh** ppMesh, TerrainVertexList** ppList) {
    // An entry whose index is past the mesh count, or whose mesh has no faces, indices or
    // vertices, is skipped rather than drawn.
    if (pMeshes == NULL || pLists == NULL || iMesh >= iNum) return 0;
    TerrainMesh* pMesh = &pMeshes[iMesh];
    TerrainVertexList* pList = &pLists[iMesh];
    if (pMesh->m_pFaceIndex == NULL || pList->m_pVertex == NULL || pMesh->m_wFaceNum == 0 || pList->m_iVertexNum == 0)
        return 0;
    *ppMesh = pMesh;
    *ppList = pList;
    return 1;
}

static void DrawTerrainMesh(IDirect3DDevice8* pDevice, const TerrainMesh* pMesh, const TerrainVertexList* pList) {
    // Draws m_wFaceNum triangles from 16-bit indices into the mesh's own vertex array, using
    // Me2Vertex as the stride.
    pDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, pList->m_iVertexNum, pMesh->m_wFaceNum, pMesh->m_pFaceIndex,
                                    D3DFMT_INDEX16, pList->m_pVertex, sizeof(Me2Vertex));
}

// Sets the operation, then its two arguments. Any op other than D3DTSS_COLOROP gets the alpha
// argument pair.
static void SetStageOp(IDirect3DDevice8* pDevice, DWORD stage, D3DTEXTURESTAGESTATETYPE op, DWORD value,
                       DWORD arg1, DWORD arg2) {
    pDevice->SetTextureStageState(stage, op, value);
    if (op == D3DTSS_COLOROP) {
        pDevice->SetTextureStageState(stage, D3DTSS_COLORARG1, arg1);
        pDevice->SetTextureStageState(stage, D3DTSS_COLORARG2, arg2);
    } else {
        pDevice->SetTextureStageState(stage, D3DTSS_ALPHAARG1, arg1);
        pDevice->SetTextureStageState(stage, D3DTSS_ALPHAARG2, arg2);
    }
}

static void ModulateColour(IDirect3DDevice8* pDevice, DWORD stage) {
    SetStageOp(pDevice, stage, D3DTSS_COLOROP, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
}
static void ModulateAlpha(IDirect3DDevice8* pDevice, DWORD stage) {
    SetStageOp(pDevice, stage, D3DTSS_ALPHAOP, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
}
static void DisableStage(IDirect3DDevice8* pDevice, DWORD stage) {
    pDevice->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
    pDevice->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

// The plain stage and blend states the object and alpha passes leave behind: the texture
// modulated by the light in colour and alpha, the second stage off, ordinary alpha blending.
static void RestorePlainStates(IDirect3DDevice8* pDevice) {
    // Stage 0 multiplies the texture by the lit vertex colour in both colour and alpha.
    ModulateColour(pDevice, 0);
    ModulateAlpha(pDevice, 0);
    DisableStage(pDevice, 1);
    pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

// What a pass last set, so that it calls the device only for a change.
struct TerrainPassState {
    // Slot bound to stage 0. The value -1 makes the next mesh bind its texture again.
    int iTexture;                    // -1: not known
    // Each pass turns specular off before its loop, so 0 matches the device.
    DWORD bSpecular;                 // the pass sets 0 first
    const D3DMATERIAL8* pMaterial;   // NULL: not known
    // Which stage setup the device holds. TERRAIN_MODE_NONE makes the first plain mesh set its
    // states.
    int iMode;
};

static void UseSpecular(IDirect3DDevice8* pDevice, TerrainPassState* pState, const TerrainMesh* pMesh) {
    const DWORD bWant = (pMesh->m_wMeshFlags & TERRAIN_MESH_SPECULAR) ? 1 : 0;
    // The device is called only when the mesh's specular flag differs from the last one set.
    if (bWant == pState->bSpecular) return;
    pDevice->SetRenderState(D3DRS_SPECULARENABLE, bWant);
    pState->bSpecular = bWant;
}

static void UseMaterial(IDirect3DDevice8* pDevice, TerrainPassState* pState, const D3DMATERIAL8* pMaterial) {
    // Materials are compared by pointer, so a material changed in place is picked up only by a new
    // pass, which starts from NULL.
    if (pMaterial == pState->pMaterial) return;
    pDevice->SetMaterial(pMaterial);
    pState->pMaterial = pMaterial;
}

// The slot of a mesh's texture, or -1 for a mesh that is not drawn.
static int MeshSlot(const TerrainMesh* pMesh) {
    // The loader stores TERRAIN_NO_TEXTURE for any texture number past the table. Both that value
    // and any number at or past TERRAIN_MAX_TEXTURES give -1 here.
    if (pMesh->m_wTexture == TERRAIN_NO_TEXTURE || pMesh->m_wTexture >= TERRAIN_MAX_TEXTURES) return -1;
    return pMesh->m_wTexture;
}

DWORD CTerrain::DrawFloor() {
    if (m_iDrawFloorNum == 0 || m_pDrawFloor == NULL || m_pMeshFloor == NULL || m_pVertexFloor == NULL ||
        m_pDevice == NULL)
        return 0;
    IDirect3DDevice8* d = m_pDevice;
    d->SetVertexShader(TERRAIN_DRAW_FVF);
    d->SetRenderState(D3DRS_SPECULARENABLE, 0);
    // m_iMipMode is the mip filter chosen at load from the device caps: 0, 1 or 2.
    d->SetTextureStageState(0, D3DTSS_MIPFILTER, m_iMipMode);

    const int bLightMapSlot = m_iLightMapSlot >= 0 && m_iLightMapSlot < TERRAIN_MAX_TEXTURES;
    // The light map is used only with two blend stages, the map loaded, the option exactly 1 and a
    // slot inside the table. Stage 1 then multiplies stage 0's lit texture by the light map, read
    // through texture coordinate set 1.
    if (m_iMaxBlendStages >= 2 && m_bLightMap == 1 && m_bUseLightMap == 1 && bLightMapSlot) {
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        d->SetTexture(1, m_apTexture[m_iLightMapSlot]);
        ModulateColour(d, 0);
        SetStageOp(d, 1, D3DTSS_COLOROP, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT);
        d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    } else {
        ModulateColour(d, 0);
        DisableStage(d, 1);
    }

    // Floors never change mode, so the state starts as plain.
    TerrainPassState state = {-1, 0, NULL, TERRAIN_MODE_PLAIN};
    DWORD dwTriangles = 0;
    // The list is never read past the number of floor meshes.
    const DWORD iNum = m_iDrawFloorNum <= m_iFloorNum ? m_iDrawFloorNum : m_iFloorNum;
    for (DWORD i = 0; i < iNum; ++i) {
        TerrainMesh* pMesh;
        TerrainVertexList* pList;
        if (!DrawableMesh(m_pMeshFloor, m_pVertexFloor, m_iFloorNum, m_pDrawFloor[i].m_wMesh, &pMesh, &pList)) continue;
        const int iSlot = MeshSlot(pMesh);
        if (iSlot < 0) {
            // After a skipped mesh, the next drawable one binds its texture again.
            state.iTexture = -1;
            continue;
        }
        if (iSlot != state.iTexture) {
            d->SetTexture(0, m_apTexture[iSlot]);
            state.iTexture = iSlot;
        }
        UseSpecular(d, &state, pMesh);
        // Full-bright meshes take m_mtrlFullBright in place of the floor material.
        UseMaterial(d, &state, (pMesh->m_wMeshFlags & TERRAIN_MESH_FULLBRIGHT) ? &m_mtrlFullBright : &m_mtrlFloor);
        DrawTerrainMesh(d, pMesh, pList);
        // The pass returns the sum of the face counts of the meshes it drew.
        dwTriangles += pMesh->m_wFaceNum;
    }

    // Stage 1 is turned off and unbound so the light map does not carry into the later passes.
    DisableStage(d, 1);
    d->SetTexture(1, NULL);
    d->SetRenderState(D3DRS_SPECULARENABLE, 0);
    d->SetVertexShader(TERRAIN_REST_FVF);
    return dwTriangles;
}

// Whether an object is drawn with its normal map: the option on, near the eye, never full
// bright, and only when its slot has a normal map to draw.
static int IsBumpMapped(const CTerrain* pTerrain, const TerrainMesh* pMesh, int iSlot, float fDistSq) {
    // The option must be exactly 1.
    if (pTerrain->m_bUseBumpMap != 1) return 0;
    if (!(pMesh->m_wMeshFlags & TERRAIN_MESH_BUMP) || (pMesh->m_wMeshFlags & TERRAIN_MESH_FULLBRIGHT)) return 0;
    // Both sides are squared. With a detail distance of 40 (1600), a mesh 30 away (900) is bump
    // mapped and one 50 away (2500) is not.
    if (!(fDistSq < pTerrain->m_fDetailDistSq)) return 0;
    // The loader leaves this NULL when building the normal map failed.
    return pTerrain->m_apNormalMap[iSlot] != NULL;
}

// The two draws of a bump-mapped object: its texture lit as usual, then the dot product of its
// normal map with the light added on top. bBlend is the alpha blending of the first draw.
static void DrawBumpMapped(CTerrain* pTerrain, TerrainPassState* pState, const TerrainMesh* pMesh,
                           const TerrainVertexList* pList, int iSlot, DWORD bBlend) {
    IDirect3DDevice8* d = pTerrain->m_pDevice;
    if (pState->iMode != TERRAIN_MODE_BUMP) {
        // The mip filter is turned off once on entering bump mode. A plain mesh turns it back on
        // when it enters plain mode.
        d->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
        pState->iMode = TERRAIN_MODE_BUMP;
    }
    UseMaterial(d, pState, &pTerrain->m_mtrlObjectBump);

    d->SetTexture(0, pTerrain->m_apTexture[iSlot]);
    d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, bBlend);
    ModulateColour(d, 0);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    DisableStage(d, 1);
    // With ONE and ZERO the first draw writes its lit colour as it is, even when bBlend turns
    // blending on.
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    DrawTerrainMesh(d, pMesh, pList);

    // Second draw: stage 0 takes the dot product of the normal map texel with the vertex colour,
    // and stage 1 multiplies that by the texture. Both stages read coordinate set 0.
    SetStageOp(d, 0, D3DTSS_COLOROP, D3DTOP_DOTPRODUCT3, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    SetStageOp(d, 1, D3DTSS_COLOROP, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT);
    d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    // SRCBLEND is still ONE, so the second draw is added to the first.
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    d->SetTexture(0, pTerrain->m_apNormalMap[iSlot]);
    d->SetTexture(1, pTerrain->m_apTexture[iSlot]);
    DrawTerrainMesh(d, pMesh, pList);
    // Stage 0 now holds the normal map. The next plain mesh finds the mode changed and binds its
    // texture anyway.
    pState->iTexture = iSlot;
}

DWORD CTerrain::DrawObjects() {
    if (m_iDrawObjectNum == 0 || m_pDrawObject == NULL || m_pMeshObject == NULL || m_pVertexObject == NULL ||
        m_pDevice == NULL)
        return 0;
    IDirect3DDevice8* d = m_pDevice;
    d->SetVertexShader(TERRAIN_DRAW_FVF);
    d->SetRenderState(D3DRS_SPECULARENABLE, 0);
    d->SetTextureStageState(0, D3DTSS_MIPFILTER, m_iMipMode);
    ModulateColour(d, 0);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    DisableStage(d, 1);

    // The mode starts as none, so the first plain mesh replaces the stage setup made before the
    // loop.
    TerrainPassState state = {-1, 0, NULL, TERRAIN_MODE_NONE};
    DWORD dwTriangles = 0;
    const DWORD iNum = m_iDrawObjectNum <= m_iObjectNum ? m_iDrawObjectNum : m_iObjectNum;
    for (DWORD i = 0; i < iNum; ++i) {
        const TerrainDrawEntry& e = m_pDrawObject[i];
        TerrainMesh* pMesh;
        TerrainVertexList* pList;
        if (!DrawableMesh(m_pMeshObject, m_pVertexObject, m_iObjectNum, e.m_wMesh, &pMesh, &pList)) continue;
        const int iSlot = MeshSlot(pMesh);
        if (iSlot < 0) {
            state.iTexture = -1;
            continue;
        }
        UseSpecular(d, &state, pMesh);
        if (IsBumpMapped(this, pMesh, iSlot, e.m_fDistSq)) {
            // Opaque objects pass 0, so the first of the two draws does not blend.
            DrawBumpMapped(this, &state, pMesh, pList, iSlot, 0);
        } else {
            UseMaterial(d, &state, (pMesh->m_wMeshFlags & TERRAIN_MESH_FULLBRIGHT) ? &m_mtrlFullBright : &m_mtrlObject);
            const int bEntering = state.iMode != TERRAIN_MODE_PLAIN;
            if (bEntering) {
                d->SetTextureStageState(0, D3DTSS_MIPFILTER, m_iMipMode);
                ModulateColour(d, 0);
                ModulateAlpha(d, 0);
                // Only the colour operation of stage 1 is turned off here.
                d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
                d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
                d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
                state.iMode = TERRAIN_MODE_PLAIN;
            }
            // After bump mode, stage 0 holds a normal map and stage 1 holds a texture, so entering
            // plain mode always rebinds both.
            if (bEntering || iSlot != state.iTexture) {
                d->SetTexture(0, m_apTexture[iSlot]);
                d->SetTexture(1, NULL);
                state.iTexture = iSlot;
            }
            DrawTerrainMesh(d, pMesh, pList);
        }
        // A bump-mapped mesh is drawn twice but its faces are counted once.
        dwTriangles += pMesh->m_wFaceNum;
    }

    // The stages and blend factors are put back to their plain values for whatever draws next.
    RestorePlainStates(d);
    d->SetRenderState(D3DRS_SPECULARENABLE, 0);
    d->SetTexture(1, NULL);
    d->SetVertexShader(TERRAIN_REST_FVF);
    return dwTriangles;
}

DWORD CTerrain::DrawAlphaObjects() {
    if (m_iDrawAlphaNum == 0 || m_pDrawAlpha == NULL || m_pDevice == NULL) return 0;
    // The pass gives up only when neither the floor arrays nor the object arrays are usable.
    // Entries of the unusable kind are skipped in DrawableMesh.
    if ((m_pMeshFloor == NULL || m_pVertexFloor == NULL) && (m_pMeshObject == NULL || m_pVertexObject == NULL))
        return 0;
    IDirect3DDevice8* d = m_pDevice;
    d->SetVertexShader(TERRAIN_DRAW_FVF);
    d->SetRenderState(D3DRS_SPECULARENABLE, 0);
    d->SetTextureStageState(0, D3DTSS_MIPFILTER, m_iMipMode);
    ModulateColour(d, 0);
    ModulateAlpha(d, 0);
    DisableStage(d, 1);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    // With the test on, texels whose alpha is below m_dwAlphaRef are not drawn.
    if (m_bAlphaTest == 1) {
        d->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
        d->SetRenderState(D3DRS_ALPHAREF, m_dwAlphaRef);
        d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    }

    TerrainPassState state = {-1, 0, NULL, TERRAIN_MODE_NONE};
    DWORD dwTriangles = 0;
    const DWORD iMax = m_iFloorNum + m_iObjectNum;
    // The list is never read past the total number of floor and object meshes.
    const DWORD iNum = m_iDrawAlphaNum <= iMax ? m_iDrawAlphaNum : iMax;
    for (DWORD i = 0; i < iNum; ++i) {
        const TerrainAlphaEntry& e = m_pDrawAlpha[i];
        // The copied flag chooses which mesh array the entry's index refers to.
        const int bFloor = (e.m_wMeshFlags & TERRAIN_MESH_FLOOR) != 0;
        TerrainMesh* pMesh;
        TerrainVertexList* pList;
        const int bDrawable = bFloor
                                  ? DrawableMesh(m_pMeshFloor, m_pVertexFloor, m_iFloorNum, e.m_wMesh, &pMesh, &pList)
                                  : DrawableMesh(m_pMeshObject, m_pVertexObject, m_iObjectNum, e.m_wMesh, &pMesh, &pList);
        if (!bDrawable) continue;
        const int iSlot = MeshSlot(pMesh);
        if (iSlot < 0) {
            state.iTexture = -1;
            continue;
        }
        UseSpecular(d, &state, pMesh);
        // Floors are never bump mapped in this pass. Objects are, and their first draw blends
        // because 1 is passed as bBlend.
        if (!bFloor && IsBumpMapped(this, pMesh, iSlot, e.m_fDistSq)) {
            DrawBumpMapped(this, &state, pMesh, pList, iSlot, 1);
        } else {
            const D3DMATERIAL8* pMaterial = (pMesh->m_wMeshFlags & TERRAIN_MESH_FULLBRIGHT) ? &m_mtrlFullBright
                                            : bFloor                                       ? &m_mtrlFloor
                                                                                           : &m_mtrlObject;
            UseMaterial(d, &state, pMaterial);
            // Whatever a bump-mapped object before it left, a plain mesh gets its own states back.
            const int bEntering = state.iMode != TERRAIN_MODE_PLAIN;
            if (bEntering) {
                d->SetTextureStageState(0, D3DTSS_MIPFILTER, m_iMipMode);
                ModulateColour(d, 0);
                ModulateAlpha(d, 0);
                DisableStage(d, 1);
                d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
                d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
                d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
                // A bump draw turns the alpha test off, so a plain mesh after it turns the test
                // back on.
                if (m_bAlphaTest == 1) d->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
                state.iMode = TERRAIN_MODE_PLAIN;
            }
            if (bEntering || iSlot != state.iTexture) {
                d->SetTexture(0, m_apTexture[iSlot]);
                d->SetTexture(1, NULL);
                state.iTexture = iSlot;
            }
            DrawTerrainMesh(d, pMesh, pList);
        }
        dwTriangles += pMesh->m_wFaceNum;
    }

    // The mip filter, alpha test and specular are left off for the draws that follow.
    d->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    RestorePlainStates(d);
    d->SetTexture(1, NULL);
    d->SetRenderState(D3DRS_SPECULARENABLE, 0);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    return dwTriangles;
}
