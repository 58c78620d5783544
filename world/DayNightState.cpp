// The light of the day and night as it stands, and the world update's step of a transition.
#include "world/DayNightState.h"

#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Terrain.h"

int g_iDayPhase;
int g_iPhaseSteps;

float g_vFogColor[3];
float g_vFogColorTarget[3];
float g_vFogColorStep[3];
float g_vAmbientColor[3];
float g_vAmbientColorTarget[3];
float g_vAmbientColorStep[3];

D3DMATERIAL8 g_CurrentMaterial;
D3DMATERIAL8 g_Material;
float g_MaterialAmbientStep[4];
float g_MaterialDiffuseStep[4];

D3DLIGHT8 g_SunLight;
D3DLIGHT8 g_SunLightTarget;
float g_SunAmbientStep[4];
float g_SunDiffuseStep[4];
D3DLIGHT8 g_FillLightTarget;
float g_FillAmbientStep[4];
float g_FillDiffuseStep[4];

DWORD g_dwFogColor;
DWORD g_dwAmbientColor;

CImage* g_pBackgroundImage;

// One channel to its byte: truncated toward zero, then held to 0..255.
static DWORD ChannelByte(float fValue) {
    if (!(fValue > 0.0f)) return 0;  // negative, zero or not a number
    if (fValue >= 255.0f) return 255;
    return static_cast<DWORD>(fValue);
}

DWORD PackLightColor(const float* pfRgb) {
    return 0xFF000000u | ChannelByte(pfRgb[0]) << 16 | ChannelByte(pfRgb[1]) << 8 | ChannelByte(pfRgb[2]);
}

void ColourBackdrop(DWORD dwColor) {
    if (g_pBackgroundImage == NULL) return;
    for (int i = 0; i < 4; ++i)
        g_pBackgroundImage->m_aVertex[i].color = dwColor;
}

static void AddColour(D3DCOLORVALUE* pColour, const float* pfStep) {
    pColour->r += pfStep[0];
    pColour->g += pfStep[1];
    pColour->b += pfStep[2];
    pColour->a += pfStep[3];
}

void TakeDayNightTargets() {
    // The fill light's ambient colour has no target of its own: it keeps what it has.
    g_CurrentMaterial = g_Material;
    g_SunLight.Ambient = g_SunLightTarget.Ambient;
    g_SunLight.Diffuse = g_SunLightTarget.Diffuse;
    g_FillLight.Diffuse = g_FillLightTarget.Diffuse;
    for (int i = 0; i < 3; ++i) {
        g_vFogColor[i] = g_vFogColorTarget[i];
        g_vAmbientColor[i] = g_vAmbientColorTarget[i];
    }
}

void StepDayNightTransition() {
    if (g_iPhaseSteps <= 0) return;
    --g_iPhaseSteps;
    if (g_iPhaseSteps == 0) {
        // The end of the blend lands exactly on the preset.
        TakeDayNightTargets();
        return;
    }
    AddColour(&g_CurrentMaterial.Ambient, g_MaterialAmbientStep);
    AddColour(&g_CurrentMaterial.Diffuse, g_MaterialDiffuseStep);
    AddColour(&g_SunLight.Ambient, g_SunAmbientStep);
    AddColour(&g_SunLight.Diffuse, g_SunDiffuseStep);
    AddColour(&g_FillLight.Ambient, g_FillAmbientStep);
    AddColour(&g_FillLight.Diffuse, g_FillDiffuseStep);
    for (int i = 0; i < 3; ++i) {
        g_vFogColor[i] += g_vFogColorStep[i];
        g_vAmbientColor[i] += g_vAmbientColorStep[i];
    }
    if (g_pTerrain != NULL) {
        g_pTerrain->SetMaterial(&g_CurrentMaterial);
        g_pTerrain->SetObjectMaterial(&g_CurrentMaterial);
    }
    g_dwFogColor = PackLightColor(g_vFogColor);
    if (g_pd3dDevice != NULL) g_pd3dDevice->SetRenderState(D3DRS_FOGCOLOR, g_dwFogColor);
    ColourBackdrop(g_dwFogColor);
    g_dwAmbientColor = PackLightColor(g_vAmbientColor);
}
