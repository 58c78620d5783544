// The view camera of the three-dimensional scene: eye and axes, view and projection, the four
// side planes of the view for culling, and screen-to-world and world-to-screen conversion.
#pragma once
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3DX8.h"

class CCamera {
public:
    explicit CCamera(IDirect3DDevice8* device);
    ~CCamera();

    // Eye, view direction and side (right); direction and side are stored normalised and the
    // up vector becomes normalise(side x direction).
    void SetVectors(const float* eye, const float* direction, const float* side);
    // Builds the view from eye, look-at = eye + direction and up, hands it to the device and
    // copies the view and its inverse out.
    void UpdateView(D3DXMATRIX* viewOut, D3DXMATRIX* inverseOut);
    void SetProjection(const D3DXMATRIX* projection);
    void SetWorld(const D3DXMATRIX* world);
    void GetWorldViewProj(D3DXMATRIX* out);
    // The four side planes (left, right, top, bottom) of world x view x projection; a point is
    // inside a plane when a x + b y + c z + d > 0. They also go to the device as clip planes
    // 0 to 3, which stay switched off.
    void UpdateFrustum();
    // The world point at view-space depth on the picking ray through a screen point.
    void ScreenToRay(float screenX, float screenY, float depth, float* out);
    void WorldToScreen(const float* point, float* screenX, float* screenY);
    // Moves the eye along the view direction flattened onto the ground.
    void MoveForward(float distance);
    void AddHeight(float dz);
    // Turns the view direction in elevation by d radians, kept within half a turn either way.
    void Orbit(float d);

    float m_fPitch;
    float m_fYaw;
    D3DXVECTOR3 m_vEye;
    D3DXVECTOR3 m_vUp;
    D3DXVECTOR3 m_vLookAt;
    D3DXVECTOR3 m_vSide;
    D3DXVECTOR3 m_vDirection;
    D3DXMATRIX m_matView;
    D3DXMATRIX m_matInverseView;
    D3DXMATRIX m_matProjection;
    D3DXMATRIX m_matWorld;
    D3DVIEWPORT8 m_Viewport;
    IDirect3DDevice8* m_pd3dDevice;
    D3DXPLANE m_Frustum[4];
};

extern CCamera* g_pCamera;

// Camera control: the eye, the view direction, the side vector, the heading and the view
// matrices the scene is drawn with.
extern D3DXVECTOR3 g_vCameraEye;
extern D3DXVECTOR3 g_vViewDir;
extern D3DXVECTOR3 g_vCameraSide;
extern float g_fCameraRoll;
extern D3DXMATRIX g_matView;
extern D3DXMATRIX g_matViewInverse;
