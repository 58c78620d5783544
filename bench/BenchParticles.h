// Particles for the benchmarks: long-lived particles of mixed kinds (drifting facing squares,
// bouncing and spinning sparks, orbiting glows, explicit-corner quads under a matrix) in the
// three depth modes, half of them additive, spread over a 64 x 32 field, and the view planes
// that keep every one of them in view.
#pragma once
#include <cstring>

#include "engine/graphics/Particles.h"

namespace benchparticles {

// Planes that every point is inside of: the whole pool is listed and sorted, the dearest case.
inline void OpenView(CEffectManager* fx) {
    const D3DXPLANE planes[4] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    fx->SetViewPlanes(planes);
}

// Spawns count particles that outlive any run (one descriptor each, so that the kinds interleave
// slot by slot as a busy scene leaves them).
inline void Fill(CEffectManager* fx, int count) {
    for (int i = 0; i < count; ++i) {
        EmitterDesc d;
        memset(&d, 0, sizeof d);
        d.m_wCount = 1;
        d.m_iLifeMin = d.m_iLifeMax = 100000000;
        d.m_fSizeMin = 0.5f;
        d.m_fSizeMax = 2.0f;
        d.m_iFadeIn = 10;
        d.m_iFadeOut = 20;
        for (int c = 0; c < 4; ++c) {
            d.m_afColorStart[c] = 1.0f;
            d.m_afColorEnd[c] = 0.5f;
        }
        d.m_vPos = D3DXVECTOR3(static_cast<float>(i % 64), static_cast<float>(i / 64 % 32), 0.0f);
        d.m_fSpreadMin = 0.5f;
        d.m_fSpreadMax = 1.5f;
        d.m_byDepthMode = static_cast<BYTE>(i % 3);
        d.m_bAdditive = static_cast<BYTE>(i & 1);
        d.m_bFaceCamera = 1;
        d.m_bRandomAngle = 1;
        D3DXMatrixIdentity(&d.m_matTransform);
        switch (i % 4) {
        case 0:  // a drifting square
            d.m_vVelocity = D3DXVECTOR3(0.001f, 0.0f, 0.002f);
            break;
        case 1:  // a bouncing, spinning spark
            d.m_bBounce = 1;
            d.m_fSpin = 0.1745f;
            d.m_fFloorZ = -1.0f;
            d.m_fBounce = 0.0f;
            d.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, 0.2f);
            d.m_vAccel = D3DXVECTOR3(0.0f, 0.0f, -0.02f);
            d.m_fSpeedMin = 0.15f;
            d.m_fSpeedMax = 0.3f;
            break;
        case 2:  // an orbiting glow
            d.m_bOrbit = 1;
            d.m_vOrbitOffset = D3DXVECTOR3(0.0f, 2.0f, 0.0f);
            d.m_vOrbitSpin = D3DXVECTOR3(0.0f, 0.0f, 0.05f);
            break;
        default:  // an explicit-corner quad under a matrix
            d.m_bFaceCamera = 0;
            d.m_bCorners = 1;
            d.m_bApplyMatrix = 1;
            d.m_avCorner[0] = D3DXVECTOR3(0.0f, 1.0f, 1.0f);
            d.m_avCorner[1] = D3DXVECTOR3(0.0f, -1.0f, 1.0f);
            d.m_avCorner[2] = D3DXVECTOR3(0.0f, 1.0f, -1.0f);
            d.m_avCorner[3] = D3DXVECTOR3(0.0f, -1.0f, -1.0f);
            d.m_fSpin = 0.05f;
            break;
        }
        fx->AddEffect(&d);
    }
}

inline int Live(const CEffectManager& fx) {
    int n = 0;
    for (const ParticleSlot& s : fx.m_aSlot) n += s.m_bUsed ? 1 : 0;
    return n;
}

}  // namespace benchparticles
