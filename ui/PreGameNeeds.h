// What the frame function and the pre-game screens call in parts of the client that are not
// there yet (the character sprite sets come from world/SpriteSets.h): the camera
// control's globals, the cursor target and the pre-game background image. Each has the least
// behaviour until its own code replaces it.
#pragma once
#include "effects/ParticlePresets.h"
#include "engine/graphics/Particles.h"
#include "platform/d3d8/D3DX8.h"
#include "world/SpriteSets.h"

class CImage;


// Camera control: the eye, the view direction, the side vector, the heading and the view
// matrices.
extern D3DXVECTOR3 g_vCameraEye;
extern D3DXVECTOR3 g_vViewDir;
extern D3DXVECTOR3 g_vCameraSide;
extern float g_fCameraRoll;
extern D3DXMATRIX g_matView;
extern D3DXMATRIX g_matViewInverse;

// The kind of thing under the cursor, 0 nothing.
extern int g_iCursorTargetKind;

// The pre-game background image of the interface image table (the logos draw on it).
extern CImage* g_pImagePreGameBack;
