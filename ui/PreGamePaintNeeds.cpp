// Least stand-ins for what the pre-game painter uses in parts of the client that are not there
// yet; each goes when its own code arrives.
#include "ui/PreGamePaintNeeds.h"

#include <cstdio>
#include <cstring>

#include "engine/graphics/UITextures.h"
#include "shell/Settings.h"
#include "ui/PreGame.h"

void DrawChatInput() {}

void LoadClassTexture(int iIndex) {
    if (iIndex < 0 || iIndex >= CREATE_CLASS_BUTTONS || g_aiClassTex[iIndex] != -1) return;
    if (g_pUITextures == NULL) return;
    char szPath[512];
    snprintf(szPath, sizeof szPath, "%s\\Texture\\class%02d.%s", g_szCurrentDir, iIndex, g_szTexExt);
    g_aiClassTex[iIndex] = g_pUITextures->Load(szPath, D3DFMT_A8R8G8B8, 2);
}

BYTE g_abyLayerOrder[LAYER_ORDER_ROWS][LAYER_ORDER_FACINGS][LAYER_ORDER_PARTS];
BYTE g_abTailShown[TAIL_SHOWN_ROWS];
float g_aHeadVariant[HEAD_SETS * HEAD_VARIANTS][2];
BYTE g_aDyeColor[DYE_COLOURS][3];

// The appearance tables' contents, filled once before the program runs so that the character
// screens show their figures until the player-character layer code brings its own tables.
// Part codes: 1 body, 2 head, 3 tail, 4 weapon, 5 headgear; listed from the lowest layer up.
static const char* const s_aszPlainOrder[LAYER_ORDER_FACINGS] = {"312", "3124", "123", "1243",
                                                                 "123", "1243", "123", "3124"};
static const char* const s_aszCommonOrder[LAYER_ORDER_FACINGS] = {"3125", "31254", "1253", "12543",
                                                                  "1253", "12543", "1253", "31254"};

static void SetOrder(int iRow, int iFacing, const char* szParts) {
    memset(g_abyLayerOrder[iRow][iFacing], 0, LAYER_ORDER_PARTS);
    for (int i = 0; i < LAYER_ORDER_PARTS && szParts[i] != '\0'; ++i)
        g_abyLayerOrder[iRow][iFacing][i] = (BYTE)(szParts[i] - '0');
}

static int In(int iValue, int iFirst, int iLast) { return iValue >= iFirst && iValue <= iLast; }

static int FillAppearanceTables() {
    for (int row = 0; row < LAYER_ORDER_ROWS; ++row) {
        if (row >= 180) continue;  // headgear that hides the figure
        for (int d = 0; d < LAYER_ORDER_FACINGS; ++d) {
            const char* szParts = row == 0 ? s_aszPlainOrder[d] : s_aszCommonOrder[d];
            const int bFront = row == 3 || In(row, 42, 45) || In(row, 118, 121);
            const int bSide = row == 13 || row == 18 || row == 113 || In(row, 122, 124);
            const int bUnder = row == 154 || In(row, 161, 163) || row == 170;
            if (bFront) szParts = d == 0 ? "3152" : d == 1 ? "31524" : d == 7 ? "31524" : szParts;
            if (bSide) szParts = d == 3 ? "15243" : d == 4 ? "1523" : d == 5 ? "15243" : szParts;
            if (In(row, 102, 104) && d == 4) szParts = "5123";
            if (In(row, 125, 139)) szParts = d == 3 ? "51243" : d == 4 ? "5123" : d == 5 ? "51243" : szParts;
            if (bUnder) szParts = d == 0 ? "3512" : d == 1 ? "35124" : d == 7 ? "35124" : szParts;
            if ((row == 155 || row == 156) && d == 4) szParts = "1235";
            SetOrder(row, d, szParts);
        }
    }
    static const int s_aiNoTail[] = {8,   9,   23,  29,  30,  41,  50,  51,  54,  57,  58,  59,  61,  63,
                                     64,  65,  72,  73,  74,  81,  84,  85,  86,  89,  90,  91,  112, 115,
                                     116, 117, 118, 119, 120, 121, 140, 142, 165, 166, 169, 171, 172, 173,
                                     174, 201};
    for (int i = 0; i < TAIL_SHOWN_ROWS; ++i) g_abTailShown[i] = 1;
    for (int i : s_aiNoTail) g_abTailShown[i] = 0;
    static const int s_aiHeadStrip[HEAD_SETS] = {73, 69, 70, 68, 69, 69, 0, 0, 0, 0, 72, 65, 71, 66, 72,
                                                 71, 0,  0,  0,  0,  71, 0,  0, 0, 0, 0,  0,  0,  0,  0};
    for (int h = 0; h < HEAD_SETS; ++h) {
        for (int v = 0; v < HEAD_VARIANTS; ++v) {
            g_aHeadVariant[h * HEAD_VARIANTS + v][0] = 0.0f;
            g_aHeadVariant[h * HEAD_VARIANTS + v][1] = (float)(v * s_aiHeadStrip[h]);
        }
    }
    static const BYTE s_aDye[DYE_COLOURS][3] = {
        {0, 0, 0},       {254, 11, 11},   {255, 96, 41},   {255, 238, 96},  {39, 214, 121},  {77, 65, 246},
        {46, 46, 12},    {254, 54, 251},  {90, 90, 255},   {249, 220, 203}, {249, 220, 203}, {249, 220, 203},
        {249, 220, 203}, {249, 220, 203}, {249, 220, 203}, {249, 220, 203},
    };
    memcpy(g_aDyeColor, s_aDye, sizeof g_aDyeColor);
    return 1;
}
static const int s_bAppearanceTablesFilled = FillAppearanceTables();

char g_szLoadingText[LOADING_TEXT_BYTES];
