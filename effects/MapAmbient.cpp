#include "effects/MapAmbient.h"

int g_aAmbientTimers[AMBIENT_TIMER_COUNT];
float g_fDriftR, g_fDriftG, g_fDriftB;
float g_fDriftTargetR, g_fDriftTargetG, g_fDriftTargetB;

#include "effects/MapWater.h"
#include "effects/ViewCulling.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Water.h"

void UpdateMapAmbientEffects() {
    if (g_pCamera != nullptr) {
        for (int i = 0; i < 4; ++i) g_Frustum[i] = g_pCamera->m_Frustum[i];
    }
    if (g_iWaterKind != WATER_KIND_NONE && g_pWater != nullptr) g_pWater->Update();
}
