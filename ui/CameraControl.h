// The camera control: how far the camera stands, how high it looks down and how it turns.
#pragma once

// Distance with its limits, yaw with its limits, the spin the frame turns into heading, and the
// tilt in use with the highest tilt of the vertical drag and the follow camera.
extern float g_fCameraDistance;
extern float g_fCameraDistanceMin;
extern float g_fCameraDistanceMax;
extern float g_fCameraYaw;
extern float g_fCameraYawMin;
extern float g_fCameraYawMax;
extern float g_fCameraSpin;
extern float g_fCameraTilt;
extern float g_fCameraTiltLimit;
