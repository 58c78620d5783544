// The particle system's cost per frame: one update of 2,048 live particles of mixed kinds
// (facing squares, bouncing and spinning sparks, orbiting glows, explicit-corner quads), which
// ages, colours, moves and orients them, rebuilds their corners, culls them and builds and sorts
// the draw list; without a device.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchParticles.h"
#include "common/Random.h"
#include "engine/graphics/Particles.h"

namespace {

void BM_ParticleUpdate2048(benchmark::State& state) {
    InitRandom(4711);
    auto fx = std::make_unique<CEffectManager>(nullptr);
    fx->m_abTexLoaded[0] = 1;
    benchparticles::OpenView(fx.get());
    benchparticles::Fill(fx.get(), MAX_PARTICLES);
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
