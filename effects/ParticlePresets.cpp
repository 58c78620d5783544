// The particle presets of the login screen. Each preset clears the whole shared descriptor,
// fills the fields of its row and hands it to the effect manager, which copies it at once.
#include "effects/ParticlePresets.h"

#include <cstring>

#include "engine/graphics/Camera.h"
#include "engine/graphics/Particles.h"

namespace {

// One spark point of the login screen: the screen point, the distance along its picking ray and
// the drift of its sparks.
struct LoginSparkPoint {
    float fScreenX;
    float fScreenY;
    float fDistance;
    float vVelocity[3];
};

static const LoginSparkPoint s_aLoginSparkPoint[6] = {
    {196.5f, 291.5f, 150.0f, {-0.002f, -0.005f, 0.0f}},
    {335.0f, 263.0f, 170.0f, {0.005f, 0.0f, 0.0f}},
    {94.0f, 270.0f, 170.0f, {-0.005f, 0.0f, 0.0f}},
    {194.5f, 397.5f, 145.0f, {0.0f, 0.0f, 0.0f}},
    {89.0f, 352.0f, 165.0f, {0.0f, 0.0f, 0.0f}},
    {340.0f, 340.0f, 165.0f, {0.0f, 0.0f, 0.0f}},
};

}  // namespace

void SpawnLoginSparks() {
    // No particle-option gate: the login screen always has its sparks.
    for (int k = 0; k < 6; ++k) {
        ++g_aAmbientTimers[k];
        if (g_aAmbientTimers[k] % 3 != 0) continue;
        g_aAmbientTimers[k] = 0;
        if (g_pEffectManager == NULL) continue;

        const LoginSparkPoint& point = s_aLoginSparkPoint[k];
        float afPos[3] = {0.0f, 0.0f, 0.0f};
        if (g_pCamera != NULL) g_pCamera->ScreenToRay(point.fScreenX, point.fScreenY, point.fDistance, afPos);

        memset(&g_EmitterDesc, 0, sizeof g_EmitterDesc);
        g_EmitterDesc.m_byDepthMode = 1;
        g_EmitterDesc.m_bFaceCamera = 1;
        g_EmitterDesc.m_byTexture = 0;
        g_EmitterDesc.m_wCount = 1;
        g_EmitterDesc.m_vPos = D3DXVECTOR3(afPos[0], afPos[1], afPos[2]);
        g_EmitterDesc.m_iFadeIn = 10;
        g_EmitterDesc.m_iFadeOut = 20;
        if (k < 3) {
            // Slowly falling sparks that fade out.
            g_EmitterDesc.m_byFrame = 7;
            g_EmitterDesc.m_iLifeMin = 200;
            g_EmitterDesc.m_iLifeMax = 200;
            g_EmitterDesc.m_fSizeMin = 0.7f;
            g_EmitterDesc.m_fSizeMax = 0.7f;
            g_EmitterDesc.m_afColorStart[0] = 1.0f;
            g_EmitterDesc.m_afColorStart[1] = 1.0f;
            g_EmitterDesc.m_afColorStart[2] = 1.0f;
            g_EmitterDesc.m_afColorStart[3] = 1.0f;
            g_EmitterDesc.m_afColorEnd[0] = 1.0f;
            g_EmitterDesc.m_afColorEnd[1] = 1.0f;
            g_EmitterDesc.m_afColorEnd[2] = 1.0f;
            g_EmitterDesc.m_afColorEnd[3] = 0.0f;
            g_EmitterDesc.m_vVelocity = D3DXVECTOR3(point.vVelocity[0], point.vVelocity[1], point.vVelocity[2]);
            g_EmitterDesc.m_vAccel = D3DXVECTOR3(0.0f, 0.0f, -0.001f);
            g_EmitterDesc.m_fSpreadMin = 0.0f;
            g_EmitterDesc.m_fSpreadMax = 0.2f;
        } else {
            // Twinkles in place.
            g_EmitterDesc.m_byFrame = 1;
            g_EmitterDesc.m_iLifeMin = 40;
            g_EmitterDesc.m_iLifeMax = 50;
            g_EmitterDesc.m_fSizeMin = 0.4f;
            g_EmitterDesc.m_fSizeMax = 0.8f;
            for (int c = 0; c < 3; ++c) {
                g_EmitterDesc.m_afColorStart[c] = 1.0f;
                g_EmitterDesc.m_afColorEnd[c] = 1.0f;
            }
            g_EmitterDesc.m_afColorStart[3] = 0.7f;
            g_EmitterDesc.m_afColorEnd[3] = 0.7f;
            g_EmitterDesc.m_fSpreadMin = 0.5f;
            g_EmitterDesc.m_fSpreadMax = 1.5f;
        }
        g_pEffectManager->AddEffect(&g_EmitterDesc);
    }
}

// The actor presets come with the rest of the preset table.
void SpawnRisingFountain(const float*, int) {}
void SpawnSwirlSparks(const float*, int) {}

// The map ambient presets come with the rest of the preset table.
void SpawnFogBank(const float*, int) {}

void ShowEffectHitNumber(const float* pos, int value) {
    (void)pos;
    (void)value;
}
