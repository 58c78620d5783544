// The view camera: eye and axes, view, projection and world matrices, the viewport, the four
// side planes of the view and the conversions between screen and world positions.
#include "engine/graphics/Camera.h"

#include <cmath>

#include "engine/graphics/D3DWrapper.h"

CCamera* g_pCamera;
D3DXVECTOR3 g_vCameraEye;
D3DXVECTOR3 g_vViewDir;
D3DXVECTOR3 g_vCameraSide;
float g_fCameraRoll;
D3DXMATRIX g_matView;
D3DXMATRIX g_matViewInverse;

namespace {

// Normalises v into *out. A vector without a usable direction (zero, too small to normalise,
// not finite) leaves *out as it was, so the camera keeps its previous unit vector rather than
// building a view from a zero axis.
void NormalizeOrKeep(D3DXVECTOR3* out, const D3DXVECTOR3& v) {
    D3DXVECTOR3 unit;
    D3DXVec3Normalize(&unit, &v);
    float lengthSq = D3DXVec3LengthSq(&unit);
    if (std::isfinite(lengthSq) && lengthSq > 0.5f && lengthSq < 1.5f)
        *out = unit;
}

}  // namespace

CCamera::CCamera(IDirect3DDevice8* device) {
    m_pd3dDevice = device;
    m_fPitch = 0.0f;
    m_fYaw = 0.0f;
    m_vEye = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    m_vUp = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
    m_vLookAt = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    m_vSide = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    m_vDirection = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    D3DXMatrixIdentity(&m_matView);
    D3DXMatrixIdentity(&m_matInverseView);
    D3DXMatrixIdentity(&m_matProjection);
    D3DXMatrixIdentity(&m_matWorld);
    m_Viewport.X = 0;
    m_Viewport.Y = 0;
    m_Viewport.Width = (DWORD)g_iDisplayWidth;
    m_Viewport.Height = (DWORD)g_iDisplayHeight;
    m_Viewport.MinZ = 0.0f;
    m_Viewport.MaxZ = 1.0f;
    for (int i = 0; i < 4; ++i)
        m_Frustum[i] = D3DXPLANE(0.0f, 0.0f, 0.0f, 0.0f);
    if (m_pd3dDevice)
        m_pd3dDevice->SetViewport(&m_Viewport);
}

// The camera owns nothing.
CCamera::~CCamera() {}

void CCamera::SetVectors(const float* eye, const float* direction, const float* side) {
    m_vEye = D3DXVECTOR3(eye);
    NormalizeOrKeep(&m_vDirection, D3DXVECTOR3(direction));
    NormalizeOrKeep(&m_vSide, D3DXVECTOR3(side));
    // A side along the direction gives no up vector: the previous one stays.
    D3DXVECTOR3 up;
    D3DXVec3Cross(&up, &m_vSide, &m_vDirection);
    NormalizeOrKeep(&m_vUp, up);
}

void CCamera::UpdateView(D3DXMATRIX* viewOut, D3DXMATRIX* inverseOut) {
    D3DXVec3Add(&m_vLookAt, &m_vEye, &m_vDirection);
    D3DXMatrixLookAtRH(&m_matView, &m_vEye, &m_vLookAt, &m_vUp);
    if (m_pd3dDevice)
        m_pd3dDevice->SetTransform(D3DTS_VIEW, &m_matView);
    // A view that cannot be inverted leaves the previous inverse.
    D3DXMatrixInverse(&m_matInverseView, NULL, &m_matView);
    if (viewOut)
        *viewOut = m_matView;
    if (inverseOut)
        *inverseOut = m_matInverseView;
}

void CCamera::SetProjection(const D3DXMATRIX* projection) {
    if (projection)
        m_matProjection = *projection;
}

void CCamera::SetWorld(const D3DXMATRIX* world) {
    if (world)
        m_matWorld = *world;
}

void CCamera::GetWorldViewProj(D3DXMATRIX* out) {
    D3DXMATRIX worldView;
    D3DXMatrixMultiply(&worldView, &m_matWorld, &m_matView);
    D3DXMatrixMultiply(out, &worldView, &m_matProjection);
}

void CCamera::UpdateFrustum() {
    D3DXMATRIX m;
    GetWorldViewProj(&m);

    m_Frustum[0] = D3DXPLANE(m._14 + m._11, m._24 + m._21, m._34 + m._31, m._44 + m._41);
    m_Frustum[1] = D3DXPLANE(m._14 - m._11, m._24 - m._21, m._34 - m._31, m._44 - m._41);
    m_Frustum[2] = D3DXPLANE(m._14 - m._12, m._24 - m._22, m._34 - m._32, m._44 - m._42);
    m_Frustum[3] = D3DXPLANE(m._14 + m._12, m._24 + m._22, m._34 + m._32, m._44 + m._42);

    for (int i = 0; i < 4; ++i) {
        D3DXPlaneNormalize(&m_Frustum[i], &m_Frustum[i]);
        // Handed over for the culling code's use; clip-plane clipping is never switched on.
        if (m_pd3dDevice)
            m_pd3dDevice->SetClipPlane((DWORD)i, m_Frustum[i]);
    }
}

void CCamera::ScreenToRay(float screenX, float screenY, float depth, float* out) {
    UINT width = (UINT)g_iDisplayWidth;
    UINT height = (UINT)g_iDisplayHeight;
    const D3DXMATRIX& p = m_matProjection;
    const D3DXMATRIX& v = m_matInverseView;

    // Without a screen size or a projection there is no picking ray but the view axis.
    float vx = 0.0f, vy = 0.0f;
    if (width != 0 && p._11 != 0.0f)
        vx = (2.0f * screenX / (float)width - 1.0f) / p._11;
    if (height != 0 && p._22 != 0.0f)
        vy = -(2.0f * screenY / (float)height - 1.0f) / p._22;

    float rx = vx * v._11 + vy * v._21 - v._31;
    float ry = vx * v._12 + vy * v._22 - v._32;
    float rz = vx * v._13 + vy * v._23 - v._33;

    out[0] = v._41 + depth * rx;
    out[1] = v._42 + depth * ry;
    out[2] = v._43 + depth * rz;
}

void CCamera::WorldToScreen(const float* point, float* screenX, float* screenY) {
    D3DXVECTOR3 in(point);
    D3DXVECTOR3 projected;
    D3DXVec3Project(&projected, &in, &m_Viewport, &m_matProjection, &m_matView, &m_matWorld);
    *screenX = projected.x;
    *screenY = projected.y;
}

void CCamera::MoveForward(float distance) {
    // Looking straight up or down there is no ground direction, and the eye stays.
    D3DXVECTOR3 flat(m_vDirection.x, m_vDirection.y, 0.0f);
    D3DXVECTOR3 ground(0.0f, 0.0f, 0.0f);
    NormalizeOrKeep(&ground, flat);
    m_vEye.x += ground.x * distance;
    m_vEye.y += ground.y * distance;
    m_vEye.z += ground.z * distance;
}

void CCamera::AddHeight(float dz) {
    m_vEye.z += dz;
    // An eye on the up axis gives no side vector: the previous one stays.
    D3DXVECTOR3 side;
    D3DXVec3Cross(&side, &m_vUp, &m_vEye);
    NormalizeOrKeep(&m_vSide, side);
}

void CCamera::Orbit(float d) {
    // Beyond half a turn either way the turn is refused; there is no wrap-around.
    float pitch = m_fPitch + d;
    if (pitch <= 3.14159f && pitch >= -3.14159f)
        m_fPitch = pitch;

    // Sine and cosine in extended precision, rounded once to single.
    double pitchValue = (double)m_fPitch, yawValue = (double)m_fYaw;
    float cosPitch = (float)std::cos(pitchValue);
    m_vDirection.x = (float)std::sin(yawValue) * cosPitch;
    m_vDirection.y = (float)std::cos(yawValue) * cosPitch;
    m_vDirection.z = (float)std::sin(pitchValue);

    D3DXVECTOR3 up;
    D3DXVec3Cross(&up, &m_vSide, &m_vDirection);
    NormalizeOrKeep(&m_vUp, up);
}
