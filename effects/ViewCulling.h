// The view test of the map environment: whether a sphere can be seen from the eye, within the
// view distance and inside the four side planes of the view.
#pragma once
#include "platform/d3d8/D3DX8.h"

// The camera's four side planes, normalised and facing inward, copied once a play frame by the
// map ambient update.
extern D3DXPLANE g_Frustum[4];

// 1 when the sphere may be seen, else 0. A sphere exactly at the view distance is outside; one
// whose signed distance to a plane is exactly -radius is inside it.
int IsSphereInView(const float* pfCentre, float fRadius);
