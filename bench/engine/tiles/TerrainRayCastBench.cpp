// Terrain ray casts over a 3 x 3 block of band-0 tiles (64 x 64 cells, 65 x 65 vertices, 8,192
// triangles each), as the camera's pivot, the view box and picking cast them.
#include "engine/tiles/KaltoTerrainRayCast.h"
#include "platform/core/Core.h"
#include "tests/support/engine/TileFixtures.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr float kTileSize = 2000.f;

float hills(float x, float z) {
    return 150.f * std::sin(x * 0.004f) * std::cos(z * 0.003f) + 150.f;
}

void makeTiles() {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            vtest::engine::addTile("Tile", vtest::engine::gridMesh(64, kTileSize, hills),
                                   plat::Vector3((static_cast<float>(c) - 1.5f) * kTileSize, 0,
                                                 (static_cast<float>(r) - 1.5f) * kTileSize));
}

// Straight down onto the middle tile: one tile's triangles, one of them hit.
void BM_RayCastDown(benchmark::State& state) {
    plat::World world;
    makeTiles();
    plat::Vector3 hit;
    const plat::Ray ray({120, 2000, -80}, {0, -1, 0});
    for (auto _ : state)
        benchmark::DoNotOptimize(KaltoTerrainRayCast::RayCast(ray, 20000, hit));
}
BENCHMARK(BM_RayCastDown);

// An oblique ray across the block, as from a tilted camera: several tiles' spheres are met.
void BM_RayCastOblique(benchmark::State& state) {
    plat::World world;
    makeTiles();
    plat::Vector3 hit;
    const plat::Ray ray({-2900, 900, -2900}, glm::normalize(plat::Vector3(1, -0.15f, 1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(KaltoTerrainRayCast::RayCast(ray, 20000, hit));
}
BENCHMARK(BM_RayCastOblique);

// A ray over the block that meets spheres but no triangle: the worst case, every candidate tested.
void BM_RayCastMiss(benchmark::State& state) {
    plat::World world;
    makeTiles();
    plat::Vector3 hit;
    const plat::Ray ray({-3000, 320, 0}, {1, 0, 0});
    for (auto _ : state)
        benchmark::DoNotOptimize(KaltoTerrainRayCast::RayCast(ray, 20000, hit));
}
BENCHMARK(BM_RayCastMiss);

} // namespace

BENCHMARK_MAIN();
