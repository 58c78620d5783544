// The view test of the map environment: the distance from the eye first, then the four planes.
#include "effects/ViewCulling.h"

#include "effects/DayNight.h"
#include "engine/graphics/Camera.h"

D3DXPLANE g_Frustum[4];

int IsSphereInView(const float* pfCentre, float fRadius) {
    float fDx = pfCentre[0] - g_vCameraEye.x;
    float fDy = pfCentre[1] - g_vCameraEye.y;
    float fDz = pfCentre[2] - g_vCameraEye.z;
    float fDistSq = fDx * fDx + fDy * fDy + fDz * fDz;
    float fReach = g_fViewDistance + fRadius;
    // Strictly nearer than the reach: a sphere at exactly that distance is outside.
    if (!(fReach * fReach > fDistSq)) return 0;
    for (int i = 0; i < 4; ++i) {
        const D3DXPLANE& plane = g_Frustum[i];
        float fSide = plane.a * pfCentre[0] + plane.b * pfCentre[1] + plane.c * pfCentre[2] + plane.d;
        if (fSide < -fRadius) return 0;
    }
    return 1;
}
