// The camera control: where the camera stands around the own character each play frame, the
// follow camera that keeps its line of sight out of the ground and the glide after a jump, and
// the values the mouse, the frame and the messages set for it.
#pragma once
#include "platform/d3d8/D3DX8.h"

// Distance from the look-at point to the eye, with the limits the wheel and the keys hold it to.
extern float g_fCameraDistance;
extern float g_fCameraDistanceMin;
extern float g_fCameraDistanceMax;
// The tilt the player asks for (the vertical drag), with its limits.
extern float g_fCameraYaw;
extern float g_fCameraYawMin;
extern float g_fCameraYawMax;
// The per-frame turn of the heading that the horizontal drag leaves; the frame turns it into
// g_fCameraRoll with a coast.
extern float g_fCameraSpin;
// The tilt in use (eased by the frame toward g_fCameraPitch), and the highest tilt of the
// vertical drag and of the follow camera's raising.
extern float g_fCameraTilt;
extern float g_fCameraTiltLimit;
// The tilt the follow camera wants; 0 when even the limit did not clear the ground.
extern float g_fCameraPitch;

// The point the camera follows (the own character, raised a little), the point it looks at and
// orbits, and that point's velocity: all three components in the glide, only z in the follow
// camera's height easing.
extern D3DXVECTOR3 g_vCameraTarget;
extern D3DXVECTOR3 g_vCameraLookAt;
extern D3DXVECTOR3 g_vCameraGlide;
// 1 while the look-at point glides to the target after a jump (entering the world, a map change,
// a teleport); the glide clears it when it arrives.
extern int g_bCameraTransition;

// The heading of the billboard turn (g_matBillboard, world/SpritePass.h), 0 to 6.28319.
extern float g_fBillboardYaw;

// Once per play frame, exactly one of the two: the third-person camera that orbits the target,
// or the glide of the look-at point toward it. Both set the eye, the view direction and side,
// the view matrices, the view's side planes and the billboard turn.
void UpdateFollowCamera();
void UpdateTransitionCamera();
