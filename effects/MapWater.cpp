// The water of the maps: each map's water kind, tile size, colour and waves, the centres of its
// tiles, and the drifting glow colours of the two maps that have them instead.
#include "effects/MapWater.h"

#include <stdio.h>
#include <string.h>

#include "common/Random.h"
#include "common/Settings.h"
#include "effects/AmbientParticles.h"
#include "effects/ViewCulling.h"
#include "engine/graphics/Colour.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/RenderStates.h"
#include "engine/graphics/Water.h"
#include "world/Actors.h"
#include "world/MapState.h"

// Zero as a global at start, so the first LoadWaterTextures call with any kind from 1 to 3 loads
// textures. After that it reloads only when the kind changes.
int g_iWaterKind;
// Cleared whenever LoadWaterTextures empties the water object. SetupMapWater then sets it from the
// result of g_pWater->Create.
int g_bWaterCreated;
// Written only by SetupMapWater for a map that has a water row. A map without one keeps the
// previous map's sizes, and DrawMapWater still uses them for its cull radius.
float g_fWaterSizeX;
float g_fWaterSizeY;
// Filled only when map 6 or 65 is set up. Every other map leaves the last values in place.
MapGlowColor g_MapGlowColors[MAP_GLOW_COLORS];

// One map's water: the texture kind, then what CWater::Create takes.
struct MapWaterRow {
    // One of the WATER_KIND values. The rows below use 1 (water), except kSeal26, which uses 2
    // (blood).
    int m_iKind;
    float m_fSizeX, m_fSizeY;
    // These fields and the ones after them are passed to Create unchanged, in this order. Every
    // row whose amplitude is 0 also has a wave count of 0.
    float m_fDrift;
    float m_fAmplitude;
    int m_iWaveCount;
    float m_fRed, m_fGreen, m_fBlue, m_fAlpha;
};

// Maps 2 and 3 share this row but have different tile lists. For kTiles2 the centres 60 and 179
// differ by 119, which is the y size here, so the two tiles meet edge to edge.
static const MapWaterRow kLake2 = {1, 129, 119, 0, 0.2f, 100, 0.9f, 0.96f, 1, 0.95f};
static const MapWaterRow kRavine4 = {1, 106, 64, 0, 0.2f, 100, 113 / 255.0f, 112 / 255.0f, 220 / 255.0f, 0.95f};
static const MapWaterRow kVillage8 = {1, 159, 212, 0, 0.2f, 100, 113 / 255.0f, 112 / 255.0f, 220 / 255.0f, 0.95f};
static const MapWaterRow kForest12 = {1, 105, 105, 0, 0.2f, 100, 133 / 255.0f, 152 / 255.0f, 196 / 255.0f, 0.95f};
static const MapWaterRow kVillage13 = {1, 136, 141, 0, 0.4f, 80, 0.26f, 0.33f, 0.56f, 0.85f};
static const MapWaterRow kForest17 = {1, 25, 25, 0, 0.2f, 120, 0.56f, 0.63f, 0.96f, 0.9f};
static const MapWaterRow kShip20 = {1, 106, 134, 0, 0.4f, 80, 0.46f, 0.53f, 0.86f, 0.9f};
static const MapWaterRow kForest21 = {1, 106, 87, 0, 0.2f, 120, 0.56f, 0.63f, 0.96f, 0.9f};
static const MapWaterRow kVillage22 = {1, 124, 115, 0, 0.2f, 120, 0.56f, 0.63f, 0.96f, 0.9f};
static const MapWaterRow kRavine24 = {1, 106, 105, 0, 0.2f, 100, 0.56f, 0.63f, 0.96f, 0.9f};
static const MapWaterRow kSpirit25 = {1, 101, 101, 0, 0, 0, 0.1f, 0.2f, 0.15f, 1};
// kTourney76 has the same numbers but kind 1. So moving between maps 26 and 76 reloads textures
// even though the sizes match.
static const MapWaterRow kSeal26 = {2, 79, 69, 1, 0, 0, 1, 0.5f, 0.5f, 0.9f};
static const MapWaterRow kTourney76 = {1, 79, 69, 1, 0, 0, 1, 0.5f, 0.5f, 0.9f};
static const MapWaterRow kVillage27 = {1, 187, 146, 0, 0, 0, 0.56f, 0.63f, 0.96f, 0.9f};
static const MapWaterRow kTemple28 = {1, 125, 102, 0, 0.2f, 100, 0.56f, 0.63f, 0.96f, 0.9f};
static const MapWaterRow kForest31 = {1, 107, 107, 0, 0.2f, 120, 0.56f, 0.63f, 0.96f, 0.9f};
static const MapWaterRow kForest32 = {1, 67, 67, 0, 0.2f, 120, 0.56f, 0.63f, 0.96f, 0.9f};
static const MapWaterRow kLake33 = {1, 139, 155, 0, 1, 100, 0.56f, 0.63f, 0.96f, 0.9f};
static const MapWaterRow kBeach34 = {1, 129, 128, 0, 0.4f, 200, 0.76f, 0.83f, 1, 0.65f};
static const MapWaterRow kLake57 = {1, 121, 121, 0, 0.4f, 150, 0.15f, 0.2f, 0.3f, 1};
// Map 80 takes its water from this row but its tiles from kTiles29_80. The two lookups are kept
// separately, so a map's row and tile list must agree in tile size.
static const MapWaterRow kSea71 = {1, 136, 141, 0, 0.4f, 200, 0.76f, 0.83f, 1, 0.65f};

// The water of a map, or null for a map without.
static const MapWaterRow* FindMapWater(int iMap) {
    // Every map listed here also has a case in FindMapWaterTiles, and the reverse holds too. A map
    // added to only one switch would either draw nothing or draw with a stale size.
    switch (iMap) {
    case 2: case 3: return &kLake2;
    case 4: case 11: return &kRavine4;
    case 8: case 67: return &kVillage8;
    case 12: case 77: return &kForest12;
    case 13: case 29: case 58: return &kVillage13;
    case 17: case 41: return &kForest17;
    case 20: case 63: return &kShip20;
    case 21: return &kForest21;
    case 22: case 66: return &kVillage22;
    case 24: case 75: return &kRavine24;
    case 25: case 70: return &kSpirit25;
    case 26: return &kSeal26;
    case 76: return &kTourney76;
    case 27: return &kVillage27;
    case 28: return &kTemple28;
    case 31: case 42: return &kForest31;
    case 32: return &kForest32;
    case 33: case 62: return &kLake33;
    case 34: return &kBeach34;
    case 57: return &kLake57;
    case 71: case 80: return &kSea71;
    default: return NULL;
    }
}

// The tile centres of each map with water, drawn in this order. Neighbouring centres lie one
// tile size apart, so the tiles meet edge to edge.
static const float kTiles2[][3] = {
    {168, 60, -8.75f}, {168, 179, -8.75f},
};
// Map 3's single tile uses kLake2's 129 by 119 size, at a different height from map 2's tiles.
static const float kTiles3[][3] = {
    {234, 270, -3},
};
// The top six tiles sit at height -8.12, and the rest at -33.71. Across x the step is 106 and
// across y it is 64, which matches kRavine4's 106 by 64.
static const float kTiles4_11[][3] = {
    {55, 32, -8.12f}, {161, 32, -8.12f}, {267, 32, -8.12f}, {373, 32, -8.12f}, {161, 96, -8.12f},
    {267, 96, -8.12f}, {160, 197, -33.71f}, {266, 197, -33.71f}, {372, 197, -33.71f}, {54, 261, -33.71f},
    {160, 261, -33.71f}, {266, 261, -33.71f}, {372, 261, -33.71f},
};
static const float kTiles8_67[][3] = {
    {79, 105, -3}, {238, 105, -3}, {397, 105, -3}, {79, 317, -3}, {238, 317, -3}, {397, 317, -3},
};
static const float kTiles12_77[][3] = {
    {158, 119, -5}, {158, 224, -5}, {263, 119, -5}, {263, 224, -5},
};
static const float kTiles13[][3] = {
    {67, 70, 0}, {203, 70, 0}, {339, 70, 0}, {475, 70, 0}, {611, 70, 0}, {67, 211, 0}, {203, 211, 0},
    {339, 211, 0}, {475, 211, 0}, {611, 211, 0}, {67, 352, 0}, {203, 352, 0}, {339, 352, 0}, {475, 352, 0},
    {611, 352, 0}, {67, 488, 0}, {203, 488, 0}, {339, 488, 0}, {475, 488, 0}, {611, 488, 0},
};
// Map 29 uses kVillage13's 136 by 141 and map 80 uses kSea71's 136 by 141. Either way, the steps
// of 136 in x and 141 in y fit both maps.
static const float kTiles29_80[][3] = {
    {67, 70, -18}, {203, 70, -18}, {339, 70, -18}, {475, 70, -18}, {611, 70, -18}, {67, 211, -18},
    {203, 211, -18}, {339, 211, -18}, {475, 211, -18}, {611, 211, -18}, {67, 352, -18}, {203, 352, -18},
    {339, 352, -18}, {475, 352, -18}, {611, 352, -18}, {67, 488, -18}, {203, 488, -18}, {339, 488, -18},
    {475, 488, -18}, {611, 488, -18},
};
static const float kTiles58[][3] = {
    {67, 70, 0}, {203, 70, 0}, {339, 70, 0}, {475, 70, 0}, {67, 211, 0}, {203, 211, 0}, {339, 211, 0},
    {475, 211, 0}, {67, 352, 0}, {203, 352, 0}, {339, 352, 0}, {475, 352, 0},
};
// Here the rows run 70, 211, 352, 493, each 141 apart, with the same x columns as kTiles13 but at
// height 3.5.
static const float kTiles71[][3] = {
    {67, 70, 3.5f}, {203, 70, 3.5f}, {339, 70, 3.5f}, {475, 70, 3.5f}, {611, 70, 3.5f}, {67, 211, 3.5f},
    {203, 211, 3.5f}, {339, 211, 3.5f}, {475, 211, 3.5f}, {611, 211, 3.5f}, {67, 352, 3.5f}, {203, 352, 3.5f},
    {339, 352, 3.5f}, {475, 352, 3.5f}, {611, 352, 3.5f}, {67, 493, 3.5f}, {203, 493, 3.5f}, {339, 493, 3.5f},
    {475, 493, 3.5f}, {611, 493, 3.5f},
};
// This is the single 25 by 25 tile of kForest17.
static const float kTiles17_41[][3] = {
    {169.5f, 361, 6.5f},
};
static const float kTiles20_63[][3] = {
    {53.5f, 158.5f, -9}, {53.5f, 292.5f, -9}, {53.5f, 426.5f, -9}, {159.5f, 292.5f, -9}, {159.5f, 426.5f, -9},
    {265.5f, 292.5f, -9}, {265.5f, 426.5f, -9}, {371.5f, 292.5f, -9}, {371.5f, 426.5f, -9},
};
static const float kTiles21[][3] = {
    {156, 92, -0.9f}, {54, 189, -6.5f}, {160, 189, -6.5f}, {266, 189, -6.5f}, {372, 189, -6.5f},
    {54, 276, -6.5f}, {160, 276, -6.5f}, {266, 276, -6.5f}, {372, 276, -6.5f},
};
static const float kTiles22_66[][3] = {
    {62.5f, 144, -5.5f}, {186.5f, 144, -5.5f}, {186.5f, 259, -5.5f}, {310.5f, 144, -5.5f},
    {310.5f, 259, -5.5f}, {434.5f, 259, -5.5f},
};
static const float kTiles24_75[][3] = {
    {53.5f, 54, -5.5f}, {159.5f, 54, -5.5f}, {159.5f, 159, -5.5f}, {159.5f, 264, -5.5f}, {265.5f, 159, -5.5f},
    {265.5f, 264, -5.5f}, {265.5f, 369, -5.5f}, {371.5f, 264, -5.5f}, {371.5f, 369, -5.5f},
    {371.5f, 474, -5.5f}, {477.5f, 369, -5.5f}, {477.5f, 474, -5.5f},
};
static const float kTiles25_70[][3] = {
    {78, 54, -8}, {78, 155, -8}, {121, 422, -6.5f}, {121, 523, -6.5f}, {222, 523, -6.5f},
};
static const float kTiles26_76[][3] = {
    {156.5f, 147, -23.3f}, {156.5f, 216, -23.3f}, {156.5f, 285, -23.3f}, {156.5f, 354, -23.3f},
    {235.5f, 147, -23.3f}, {235.5f, 354, -23.3f}, {314.5f, 147, -23.3f}, {314.5f, 216, -23.3f},
    {314.5f, 285, -23.3f}, {314.5f, 354, -23.3f},
};
static const float kTiles27[][3] = {
    {129, 72, -6.5f}, {93.5f, 218, -6.5f},
};
// The first tile stands alone at height 4.3. The other eight form a 125 by 102 grid at -28.
static const float kTiles28[][3] = {
    {74.5f, 288, 4.3f}, {343.5f, 50, -28}, {343.5f, 152, -28}, {343.5f, 254, -28}, {343.5f, 356, -28},
    {468.5f, 50, -28}, {468.5f, 152, -28}, {468.5f, 254, -28}, {468.5f, 356, -28},
};
static const float kTiles31_42[][3] = {
    {151, 249, -2.5f},
};
static const float kTiles32[][3] = {
    {207.5f, 219, -3},
};
static const float kTiles33_62[][3] = {
    {174, 77, -5.5f}, {174, 232, -5.5f}, {313, 77, -5.5f}, {313, 232, -5.5f},
};
static const float kTiles34[][3] = {
    {63, 64, -7.5f}, {192, 64, -7.5f}, {63, 192, -7.5f}, {63, 320, -7.5f}, {192, 320, -7.5f},
    {321, 320, -7.5f}, {63, 448, -7.5f}, {192, 448, -7.5f}, {321, 448, -7.5f}, {450, 448, -7.5f},
};
static const float kTiles57[][3] = {
    {221, 273, -30.4f}, {342, 273, -30.4f}, {221, 394, -30.4f}, {342, 394, -30.4f},
};

// This sets the count from the array's element count, so it only works on a true array and not on
// a pointer. For example, kTiles13 gives 20. Each use returns, so no case falls through.
#define TILES(a) \
    *piCount = static_cast<int>(sizeof(a) / sizeof(a[0])); \
    return a

// The tile centres of a map and their count, or null (count 0) for a map without.
static const float (*FindMapWaterTiles(int iMap, int* piCount))[3] {
    // The function returns a pointer to rows of three floats (x, y, z centre). It stays valid for
    // the program's life because every list is static.
    switch (iMap) {
    case 2: TILES(kTiles2);
    case 3: TILES(kTiles3);
    case 4: case 11: TILES(kTiles4_11);
    case 8: case 67: TILES(kTiles8_67);
    case 12: case 77: TILES(kTiles12_77);
    case 13: TILES(kTiles13);
    case 29: case 80: TILES(kTiles29_80);
    case 58: TILES(kTiles58);
    case 71: TILES(kTiles71);
    case 17: case 41: TILES(kTiles17_41);
    case 20: case 63: TILES(kTiles20_63);
    case 21: TILES(kTiles21);
    case 22: case 66: TILES(kTiles22_66);
    case 24: case 75: TILES(kTiles24_75);
    case 25: case 70: TILES(kTiles25_70);
    case 26: case 76: TILES(kTiles26_76);
    case 27: TILES(kTiles27);
    case 28: TILES(kTiles28);
    case 31: case 42: TILES(kTiles31_42);
    case 32: TILES(kTiles32);
    case 33: case 62: TILES(kTiles33_62);
    case 34: TILES(kTiles34);
    case 57: TILES(kTiles57);
    default: *piCount = 0; return NULL;
    }
}
#undef TILES

// The map whose water pass spawns the tower's fog instead of drawing water.
#define FOG_TOWER_MAP 60

void LoadWaterTextures(int iKind) {
    // The kind is recorded only at the end. If g_pWater is still null, nothing is marked as
    // loaded, and a later call with the same kind tries again.
    if (iKind < WATER_KIND_WATER || iKind > WATER_KIND_LAVA || iKind == g_iWaterKind) return;
    if (g_pWater == NULL) return;
    g_pWater->Clear();
    g_bWaterCreated = 0;
    // The first three characters of the extension decide the loader. Anything other than "tga"
    // goes to the TXB loader.
    int bTga = strncmp(g_szTexExt, "tga", 3) == 0;
    // Ordinary water loads 16 frames, Water00 to Water15, into slots 0 to 15. Blood and lava each
    // load one texture into slot 0.
    int nFiles = iKind == WATER_KIND_WATER ? 16 : 1;
    for (int i = 0; i < nFiles; ++i) {
        char szPath[512];
        if (iKind == WATER_KIND_WATER)
            snprintf(szPath, sizeof szPath, "%s\\Texture\\Water%02d.%s", g_szCurrentDir, i, g_szTexExt);
        else
            snprintf(szPath, sizeof szPath, "%s\\Texture\\%s.%s", g_szCurrentDir,
                     iKind == WATER_KIND_BLOOD ? "BloodRiver" : "Lava", g_szTexExt);
        if (bTga)
            g_pWater->LoadTextureTGA(szPath, D3DFMT_A8R8G8B8, static_cast<DWORD>(i));
        else
            g_pWater->LoadTextureTXB(szPath, D3DFMT_A8R8G8B8, static_cast<DWORD>(i));
    }
    // This is set even if a texture file failed to load. The shown code does not check the
    // loaders' results.
    g_iWaterKind = iKind;
}

// The 64 glow colours of maps 6 and 65: each from one random hue toward another over 100 to 299
// changes.
static void SetupGlowColors() {
    // Each step is the difference to the target hue's colour divided by the life. So after m_iLife
    // changes the colour reaches that target. For example, red going from 1 to 0 over a life of
    // 200 steps by -0.005.
    for (int i = 0; i < MAP_GLOW_COLORS; ++i) {
        MapGlowColor& glow = g_MapGlowColors[i];
        float fHue = GetRandomFloat() * 360.0f;
        HsvToRgb(fHue, 1.0f, 1.0f, &glow.m_fRed, &glow.m_fGreen, &glow.m_fBlue);
        float fTargetHue = GetRandomFloat() * 360.0f;
        float fRed, fGreen, fBlue;
        HsvToRgb(fTargetHue, 1.0f, 1.0f, &fRed, &fGreen, &fBlue);
        glow.m_iLife = GetRandomBelow(200) + 100;
        glow.m_fStepRed = (fRed - glow.m_fRed) / glow.m_iLife;
        glow.m_fStepGreen = (fGreen - glow.m_fGreen) / glow.m_iLife;
        glow.m_fStepBlue = (fBlue - glow.m_fBlue) / glow.m_iLife;
    }
}

void SetupMapWater() {
    // Maps 6 and 65 have no water row. They return before any water setup, so the water object,
    // the sizes and g_bWaterCreated stay as the previous map left them.
    if (g_iMapNo == 6 || g_iMapNo == 65) {
        SetupGlowColors();
        return;
    }
    const MapWaterRow* pRow = FindMapWater(g_iMapNo);
    // A map without water changes nothing here. Whatever was last created stays, but DrawMapWater
    // draws no tiles for that map.
    if (pRow == NULL) return;
    // This may clear the water object and zero g_bWaterCreated before Create runs. When the kind
    // is unchanged, the textures are kept and only Create runs again.
    LoadWaterTextures(pRow->m_iKind);
    g_fWaterSizeX = pRow->m_fSizeX;
    g_fWaterSizeY = pRow->m_fSizeY;
    if (g_pWater != NULL)
        g_bWaterCreated = g_pWater->Create(pRow->m_fSizeX, pRow->m_fSizeY, pRow->m_fDrift, pRow->m_fAmplitude,
                                           pRow->m_iWaveCount, pRow->m_fRed, pRow->m_fGreen, pRow->m_fBlue,
                                           pRow->m_fAlpha);
}

void DrawMapWater() {
    // Both the effects setting and a live device are required. Without them, even map 60's fog is
    // not spawned.
    if (!g_bEnableWave || g_pd3dDevice == NULL) return;
    // A tile is culled by a sphere of half its longer side plus a margin of 20. For kLake2 (129 by
    // 119) that gives 64.5 + 20 = 84.5.
    float fRadius = (g_fWaterSizeX > g_fWaterSizeY ? g_fWaterSizeX : g_fWaterSizeY) * 0.5f + 20.0f;
    g_pd3dDevice->SetVertexShader(D3DFVF_SPRITEVERTEX);
    // Map 60 has no tile list. Each draw call instead spawns a fog bank at the own actor's base
    // point, then returns before the transform and material below are reset.
    if (g_iMapNo == FOG_TOWER_MAP) {
        // The own actor's point; there is none to spawn at before the own actor is known.
        if (g_pActors != NULL && g_wMyActor >= 1 && g_wMyActor < MAX_ACTORS)
            SpawnFogBank(g_pActors[g_wMyActor].m_vBasePos, 1);
        return;
    }
    int nTiles;
    const float (*pTiles)[3] = FindMapWaterTiles(g_iMapNo, &nTiles);
    // This is reached only on maps with water tiles, so those reset calls are skipped for every
    // other map.
    if (pTiles == NULL) return;
    for (int i = 0; i < nTiles; ++i) {
        // The test uses the tile centre from the list. Tiles are drawn in list order, each one
        // only if its sphere passes the view test.
        if (IsSphereInView(pTiles[i], fRadius) && g_pWater != NULL) g_pWater->DrawTile(&pTiles[i]);
    }
    // This runs whenever the map has a tile list, even if no tile was in view. It puts the world
    // transform and material back for whatever draws next.
    g_pd3dDevice->SetTransform(D3DTS_WORLD, &g_matWorld);
    g_pd3dDevice->SetMaterial(&g_UIMaterial);
}
