/*
 * Defines the camera globals: distance and yaw start at their lower limits, while spin, tilt and
 * tilt limit start at zero.
 */
#include "ui/CameraControl.h"

float g_fCameraDistance = 50.0f;
float g_fCameraDistanceMin = 50.0f;
float g_fCameraDistanceMax = 70.0f;
float g_fCameraYaw = 0.26175f;
float g_fCameraYawMin = 0.26175f;
float g_fCameraYawMax = 0.91275f;
float g_fCameraSpin;
float g_fCameraTilt;
float g_fCameraTiltLimit;
