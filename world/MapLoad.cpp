// Loading the current map (walk grid, minimap pictures, terrain) and the minimap layout.
#include "world/MapLoad.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "common/Catalogue.h"
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Terrain.h"
#include "engine/graphics/UITextures.h"
#include "platform/win32/Files.h"

DWORD g_iWalkGridWidth;
DWORD g_iWalkGridHeight;
int g_iMiniMapTex = -1;
int g_iBigMapTex = -1;
int g_iMiniMapMode;
float g_fMiniMapLeft;
float g_fMiniMapTop;
float g_fMiniMapCellPixels;
CImage* g_pSmallMapImage;
CImage* g_pBigMapImage;

namespace {

MapLoadScreen* s_pLoadScreen;

// The interface texture group of the map's pictures, released with the map.
constexpr int kMapPictureGroup = 2;
constexpr size_t kPathBytes = 512;
// The minimap's box: its size, the distance of its centre from the screen's right and top
// edges, and where the big map stands further left and lower.
constexpr float kMiniMapBox = 149.0f;
constexpr float kMiniMapCentre = 94.0f;
constexpr float kBigMapShiftLeft = 447.0f;
constexpr float kBigMapShiftDown = 25.0f;

// The progress value and, when entering the world, its caption; then the matching screen.
void ShowProgress(float fProgress, int iCaptionLine) {
    g_fLoadProgress = g_fLoadProgressTarget = fProgress;
    if (g_iGameState == STATE_WORLD_ENTRY_LOAD) {
        snprintf(g_szLoadingText, sizeof g_szLoadingText, "%s", CatalogueLine(iCaptionLine));
        if (s_pLoadScreen != NULL) s_pLoadScreen->DrawLoadingScreen(fProgress);
    } else if (s_pLoadScreen != NULL) {
        s_pLoadScreen->DrawMapChangeScreen(fProgress);
    }
}

DWORD ReadLittleDword(const BYTE* p) {
    return (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24;
}

}  // namespace

// The largest grid a file of the format can describe: its cells and the 8-byte header within a
// 32-bit file length. A larger size (or one whose product wraps in 32 bits, as the format's
// readers count it) is no grid.
constexpr uint64_t kWalkGridMaxCells = 0xFFFFFFFFull - 8;

// Only the cells the file holds are stored: a file that ends early is read up to its end and
// the rest of the grid is blocked without being allocated, so a damaged size never costs more
// memory than the file itself.
int LoadWalkGrid(const char* szStem) {
    char szPath[kPathBytes];
    snprintf(szPath, sizeof szPath, "Map\\%s.blk", szStem);
    FILE* f = FileOpen(szPath, "rb");
    if (f == NULL) {
        WriteErrorLogLine(32);
        return 0;
    }
    BYTE abyHeader[8];
    long lLength = -1;
    if (fread(abyHeader, 1, sizeof abyHeader, f) == sizeof abyHeader && fseek(f, 0, SEEK_END) == 0)
        lLength = ftell(f);
    if (lLength < (long)sizeof abyHeader || fseek(f, (long)sizeof abyHeader, SEEK_SET) != 0) {
        fclose(f);
        WriteErrorLogLine(32);
        return 0;
    }
    const DWORD dwWidth = ReadLittleDword(abyHeader);
    const DWORD dwHeight = ReadLittleDword(abyHeader + 4);
    const uint64_t qwCells = (uint64_t)dwWidth * (uint64_t)dwHeight;
    if (qwCells > kWalkGridMaxCells) {
        fclose(f);
        char szLine[160];
        snprintf(szLine, sizeof szLine, "LoadMap: %s.blk grid %u x %u is larger than a walk grid file holds !",
                 szStem, (unsigned)dwWidth, (unsigned)dwHeight);
        WriteErrorLog(szLine);
        return 0;
    }
    const uint64_t qwInFile = (uint64_t)(lLength - (long)sizeof abyHeader);
    const size_t nCells = (size_t)(qwCells < qwInFile ? qwCells : qwInFile);
    BYTE* pGrid = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, (SIZE_T)nCells));
    if (pGrid == NULL) {
        fclose(f);
        WriteErrorLogLine(33);
        return 0;
    }
    // A file that shrank since it was measured is read up to its new end as well.
    const size_t nRead = nCells == 0 ? 0 : fread(pGrid, 1, nCells, f);
    fclose(f);
    g_pWalkGrid = pGrid;
    g_dwWalkGridCellsLacking = (DWORD)(qwCells - nRead);
    g_iWalkGridWidth = dwWidth;
    g_iWalkGridHeight = dwHeight;
    return 1;
}

namespace {

// One minimap picture "<dir>\Map\<stem><suffix>.<ext>" into the map's group, converted to DXT4;
// the slot or -1. A missing picture is no failure of the map.
int LoadMapPicture(const char* szStem, const char* szSuffix) {
    if (g_pUITextures == NULL) return -1;
    char szPath[kPathBytes];
    const int n = snprintf(szPath, sizeof szPath, "%s\\Map\\%s%s.%s", g_szCurrentDir, szStem, szSuffix, g_szTexExt);
    if (n < 0 || (size_t)n >= sizeof szPath) return -1;
    const int iSlot = g_pUITextures->Load(szPath, D3DFMT_A8R8G8B8, kMapPictureGroup);
    if (iSlot >= 0) g_pUITextures->ConvertFormat(iSlot, D3DFMT_DXT4);
    return iSlot;
}

// The alpha of both map pictures for the minimap display setting: 1 and 2 are translucent.
DWORD MiniMapAlpha() {
    if (g_iRaidaMapMode == 1) return 127;
    if (g_iRaidaMapMode == 2) return 191;
    return 255;
}

}  // namespace

void SetMapLoadScreen(MapLoadScreen* screen) { s_pLoadScreen = screen; }

void FreeWalkGrid() {
    if (g_pWalkGrid != NULL) GlobalFree(g_pWalkGrid);
    g_pWalkGrid = NULL;
    g_dwWalkGridCellsLacking = 0;
    g_iWalkGridWidth = 0;
    g_iWalkGridHeight = 0;
}

int IsWalkGridOpen(float x, float y) {
    if (g_pWalkGrid == NULL) return 0;
    // Written so that a coordinate that is not a number fails too; -1 < x < 0 truncates to 0.
    if (!(x > -1.0f && y > -1.0f)) return 0;
    if (!(x < (float)g_iWalkGridWidth && y < (float)g_iWalkGridHeight)) return 0;
    const DWORD cx = (DWORD)x, cy = (DWORD)y;
    if (cx >= g_iWalkGridWidth || cy >= g_iWalkGridHeight) return 0;
    const uint64_t cell = (uint64_t)cy * g_iWalkGridWidth + cx;
    const uint64_t held = (uint64_t)g_iWalkGridWidth * g_iWalkGridHeight - g_dwWalkGridCellsLacking;
    return cell < held && g_pWalkGrid[cell] == 1;
}

DWORD LoadMap() {
    FreeWalkGrid();
    g_bMapLoaded = 0;
    if (!IsValidMapNo(g_iMapNo)) {
        char szLine[80];
        snprintf(szLine, sizeof szLine, "LoadMap: map number %d is not in the map table !", g_iMapNo);
        WriteErrorLog(szLine);
        return 0;
    }
    const char* szStem = g_MapInfo[g_iMapNo].m_szFile;

    if (!LoadWalkGrid(szStem)) return 0;
    ShowProgress(20.0f, 34);

    g_iMiniMapTex = LoadMapPicture(szStem, "");
    const DWORD dwAlpha = MiniMapAlpha();
    if (g_pSmallMapImage != NULL) g_pSmallMapImage->SetAlpha(dwAlpha);
    if (g_pBigMapImage != NULL) g_pBigMapImage->SetAlpha(dwAlpha);
    g_iBigMapTex = LoadMapPicture(szStem, "Original");
    ShowProgress(25.0f, 35);

    char szMe2[kPathBytes];
    char szLightMap[kPathBytes];
    snprintf(szMe2, sizeof szMe2, "Map\\%s.me2", szStem);
    snprintf(szLightMap, sizeof szLightMap, "%sShadow.%s", szStem, g_szTexExt);
    if (g_pTerrain == NULL || !g_pTerrain->LoadFromMe2(szMe2, "Map\\Textures", g_szTexExt, szLightMap, "Map", 0, 1)) {
        WriteErrorLogLine(36);
        return 0;
    }
    ShowProgress(35.0f, 37);
    ShowProgress(45.0f, 38);

    g_iMiniMapMode = 1;
    CalcMiniMapLayout();
    g_bMapLoaded = 1;
    return 1;
}

void CalcMiniMapLayout() {
    float cx = g_fScreenWidth - kMiniMapCentre;
    if (g_iMiniMapMode < 1) return;
    if (!IsValidMapNo(g_iMapNo)) return;
    const float* r;
    CImage* pImage;
    float fScale, fTopShift;
    if (g_iMiniMapMode == 1 || g_iMiniMapMode == 2) {
        cx -= (float)(g_iMiniMapMode - 1) * kMiniMapBox;
        r = g_MapInfo[g_iMapNo].m_afRect;
        pImage = g_pSmallMapImage;
        fScale = (float)g_iMiniMapMode;
        fTopShift = 0.0f;
    } else if (g_iMiniMapMode == 3) {
        cx -= kBigMapShiftLeft;
        r = g_MapInfo[g_iMapNo].m_afRect + 4;
        pImage = g_pBigMapImage;
        fScale = 3.0f;
        fTopShift = kBigMapShiftDown;
    } else {
        return;
    }
    const float s = kMiniMapBox / (r[2] > r[3] ? r[2] : r[3]);
    const float w = s * r[2], h = s * r[3];
    g_fMiniMapLeft = cx - w * 0.5f;
    g_fMiniMapTop = kMiniMapCentre - h * 0.5f + fTopShift;
    if (pImage != NULL) {
        pImage->Init(r[0], r[1], r[2], r[3], 0.0f, 0.0f);
        pImage->SetRect(g_fMiniMapLeft, g_fMiniMapTop, fScale * w, fScale * h);
    }
    // No grid (before the first map, after a failed load) leaves nothing to scale.
    const DWORD dwSide = g_iWalkGridWidth > g_iWalkGridHeight ? g_iWalkGridWidth : g_iWalkGridHeight;
    g_fMiniMapCellPixels = dwSide > 0 ? kMiniMapBox / (float)dwSide : 0.0f;
}
