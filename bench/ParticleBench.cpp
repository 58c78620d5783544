// The particle system's cost per frame: one update of 2,048 live particles of mixed kinds
// (facing squares, bouncing and spinning sparks, orbiting glows, explicit-corner quads), which
// ages, colours, moves and orients them, rebuilds their corners, culls them and builds and sorts
// the draw list; without a device.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "common/Random.h"
#include "engine/graphics/Particles.h"

namespace {

// Fills every slot with a particle that outlives the run.
void FillPool(CEffectManager* fx) {
    for (int i = 0; i < MAX_PARTICLES; ++i) {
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
        d.m_vPos = D3DXVECTOR3(static_cast<float>(i % 64), static_cast<float>(i / 64), 0.0f);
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

void BM_ParticleUpdate2048(benchmark::State& state) {
    InitRandom(4711);
    auto fx = std::make_unique<CEffectManager>(nullptr);
    fx->m_abTexLoaded[0] = 1;
    // Every particle inside the view: the whole pool is listed and sorted, the dearest case.
    const D3DXPLANE planes[4] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    fx->SetViewPlanes(planes);
    FillPool(fx.get());
    const D3DXVECTOR3 viewDir(0.3f, 0.9f, -0.3f);
    float roll = 0.0f;
    for (auto _ : state) {
        fx->Update(roll, -0.4f, &viewDir);
        roll += 0.001f;
        if (roll > 6.28319f) roll -= 6.28319f;
        benchmark::DoNotOptimize(fx->m_iDrawCount);
    }
    state.counters["listed"] = fx->m_iDrawCount;
}

}  // namespace

BENCHMARK(BM_ParticleUpdate2048)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
