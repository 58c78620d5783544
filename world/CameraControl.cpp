// The follow camera and the transition glide, and the camera-control values they read.
#include "world/CameraControl.h"

#include "common/AppWindow.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Terrain.h"
#include "world/SpritePass.h"

float g_fCameraDistance = 50.0f;
float g_fCameraDistanceMin = 50.0f;
float g_fCameraDistanceMax = 70.0f;
float g_fCameraYaw = 0.26175f;
float g_fCameraYawMin = 0.26175f;
float g_fCameraYawMax = 0.91275f;
float g_fCameraSpin;
float g_fCameraTilt;
float g_fCameraTiltLimit;
float g_fCameraPitch;
D3DXVECTOR3 g_vCameraTarget;
D3DXVECTOR3 g_vCameraLookAt;
D3DXVECTOR3 g_vCameraGlide;
int g_bCameraTransition;
float g_fBillboardYaw;

namespace {

const float kFullTurn = 6.28319f;
const float kHalfTurn = 3.14159f;
// One degree: the step by which the follow camera raises its tilt until the view clears the
// floors, and the margin it keeps above the clearing tilt.
const float kTiltStep = 0.01745f;
const float kTiltMargin = 0.08725f;
// The nearest a floor on the view ray may lie for the eye to be pulled in front of it, and how
// far in front of it the eye then stands.
const float kNearestPull = 5.0f;
const float kPullMargin = 1.0f;
// The raising stops at the tilt limit; a full turn of steps more than any limit allows stops it
// too, so that a limit that is not a number cannot hold the loop.
const int kMaxTiltSteps = 360;

float PickFloor(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) {
    if (g_pTerrain == nullptr) return TERRAIN_NO_HIT;
    return g_pTerrain->Pick(&origin.x, &direction.x);
}

// The eye's place relative to the orbited point at a tilt: the distance back along -x, raised
// by the tilt and turned by the heading.
D3DXVECTOR3 EyeOffset(float fTilt) {
    D3DXMATRIX matTilt, matHeading, matTurn;
    D3DXMatrixRotationY(&matTilt, fTilt);
    D3DXMatrixRotationZ(&matHeading, g_fCameraRoll);
    D3DXMatrixMultiply(&matTurn, &matTilt, &matHeading);
    const D3DXVECTOR3 back(-g_fCameraDistance, 0.0f, 0.0f);
    D3DXVECTOR3 offset;
    D3DXVec3TransformCoord(&offset, &back, &matTurn);
    return offset;
}

// The side vector from the view direction, and the camera's view, inverse and side planes.
void SetCameraView() {
    D3DXMATRIX matQuarter;
    D3DXMatrixRotationZ(&matQuarter, -1.5708f);
    D3DXVec3TransformCoord(&g_vCameraSide, &g_vViewDir, &matQuarter);
    g_vCameraSide.z = 0.0f;
    if (g_pCamera == nullptr) return;
    g_pCamera->SetVectors(&g_vCameraEye.x, &g_vViewDir.x, &g_vCameraSide.x);
    g_pCamera->UpdateView(&g_matView, &g_matViewInverse);
    g_pCamera->UpdateFrustum();
}

// The turn that makes sprites face the camera.
void SetBillboardTurn() {
    g_fBillboardYaw = g_fCameraRoll - kHalfTurn;
    if (g_fBillboardYaw > kFullTurn)
        g_fBillboardYaw -= kFullTurn;
    else if (g_fBillboardYaw < 0.0f)
        g_fBillboardYaw += kFullTurn;
    D3DXMATRIX matTilt, matHeading;
    D3DXMatrixRotationY(&matTilt, -g_fCameraTilt);
    D3DXMatrixRotationZ(&matHeading, g_fBillboardYaw);
    D3DXMatrixMultiply(&g_matBillboard, &matTilt, &matHeading);
}

// The look-at height eases toward the target's: the speed grows by 0.01 a frame step while it
// is below 1.0 in size, a speed left from the other way is worn down first, and the height
// stops at the target.
void EaseLookAtHeight() {
    float& h = g_vCameraLookAt.z;
    float& s = g_vCameraGlide.z;
    const float g = g_vCameraTarget.z;
    const float n = (float)g_iFrameSteps;
    if (h == g) {
        s = 0.0f;
    } else if (g < h) {
        if (s > -1.0f) s -= 0.01f * n;
        h += s;
        if (h <= g) {
            h = g;
            s = 0.0f;
        }
    } else {
        if (s < 1.0f) s += 0.01f * n;
        h += s;
        if (h >= g) {
            h = g;
            s = 0.0f;
        }
    }
}

}  // namespace

void UpdateFollowCamera() {
    g_fCameraPitch = g_fCameraYaw;

    // Raise the tilt a degree at a time while the ray from the orbited point through the eye,
    // and on without end, still meets a floor; 0 says the limit did not clear it.
    const D3DXVECTOR3 origin(g_vCameraTarget.x, g_vCameraTarget.y, g_vCameraLookAt.z);
    float t = PickFloor(origin, EyeOffset(g_fCameraPitch));
    for (int i = 0; t < TERRAIN_NO_HIT; ++i) {
        if (g_fCameraPitch >= g_fCameraTiltLimit || i >= kMaxTiltSteps) {
            g_fCameraPitch = 0.0f;
            break;
        }
        g_fCameraPitch += kTiltStep;
        t = PickFloor(origin, EyeOffset(g_fCameraPitch));
    }

    D3DXVECTOR3 offset = EyeOffset(g_fCameraTilt);
    if (g_fCameraPitch == 0.0f) {
        // The tilt stays; a floor on the view ray between the orbited point and the eye pulls
        // the eye in along the same ray, to just short of that floor.
        g_fCameraPitch = g_fCameraTilt;
        const float fFloor = PickFloor(origin, offset) * g_fCameraDistance;
        if (fFloor > kNearestPull && fFloor < g_fCameraDistance) {
            D3DXVECTOR3 unit;
            D3DXVec3Normalize(&unit, &offset);
            offset = unit * (fFloor - kPullMargin);
        }
    } else {
        g_fCameraPitch += kTiltMargin;
    }

    g_vCameraEye = origin + offset;
    g_vViewDir = g_vCameraTarget - g_vCameraEye;
    SetCameraView();
    EaseLookAtHeight();
    g_vCameraLookAt.x = g_vCameraTarget.x;
    g_vCameraLookAt.y = g_vCameraTarget.y;
    SetBillboardTurn();
}

void UpdateTransitionCamera() {
    g_vCameraEye = g_vCameraLookAt + EyeOffset(g_fCameraTilt);
    g_vViewDir = g_vCameraLookAt - g_vCameraEye;
    SetCameraView();

    // The glide gathers speed toward a far target, up to 10 a frame, and brakes hard within 15
    // of it; it ends once the point is within 1 of the target and slower than 0.3 a frame. A
    // point that already stands on the target ends it as well: otherwise the flag would stay set
    // and the follow camera never come back while the character stands still.
    const D3DXVECTOR3 toTarget = g_vCameraTarget - g_vCameraLookAt;
    const float fDistance = D3DXVec3Length(&toTarget);
    const float fSpeed = D3DXVec3Length(&g_vCameraGlide);
    if (g_vCameraLookAt == g_vCameraTarget || (fDistance < 1.0f && fSpeed < 0.3f)) {
        g_vCameraLookAt = g_vCameraTarget;
        g_vCameraGlide = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        g_bCameraTransition = 0;
    } else {
        D3DXVECTOR3 unit;
        D3DXVec3Normalize(&unit, &toTarget);
        if (fDistance >= 15.0f) {
            g_vCameraGlide = g_vCameraGlide * 0.95f + unit * 0.3f;
            if (D3DXVec3Length(&g_vCameraGlide) > 10.0f) {
                D3DXVECTOR3 glideUnit;
                D3DXVec3Normalize(&glideUnit, &g_vCameraGlide);
                g_vCameraGlide = glideUnit * 10.0f;
            }
        } else {
            g_vCameraGlide = g_vCameraGlide * (fDistance / 45.0f + 0.2f) + unit * 0.3f * 0.8f;
        }
        g_vCameraLookAt += g_vCameraGlide;
    }

    SetBillboardTurn();
}
