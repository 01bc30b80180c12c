// Frames of the tile quadtree: a settled tree low over the Alps (every live tile's split and merge
// tests, culling), and a descent from space that splits, meshes and pools all the way down.
#include "engine/tiles/TileSubDiv.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/engine/GlobeScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLat = 45.9237, kLng = 6.8694;

vtest::GlobeSettings mapSettings() {
    return {.maxTerrainZoom = 13, .maxImageZoom = 19, .terrainRes = 64};
}

void BM_SettledTreeFrame(benchmark::State& state) {
    vtest::SceneHarness h;
    vtest::GlobeScene g(h, mapSettings());
    for (int i = 0; i < 200; ++i) {
        g.placeCamera(kLat, kLng, 8000000 * std::pow(2000.0 / 8000000, std::min(i / 150.0, 1.0)));
        h.step();
    }
    for (auto _ : state)
        h.step();
    state.counters["tiles"] = static_cast<double>(g.liveTiles().size());
}
BENCHMARK(BM_SettledTreeFrame)->Unit(benchmark::kMicrosecond);

void BM_DescentFromSpace(benchmark::State& state) {
    for (auto _ : state) {
        vtest::SceneHarness h;
        vtest::GlobeScene g(h, mapSettings());
        for (int i = 0; i < 120; ++i) {
            g.placeCamera(kLat, kLng, 8000000 * std::pow(2000.0 / 8000000, i / 119.0));
            h.step();
        }
        benchmark::DoNotOptimize(g.liveTiles().size());
    }
}
BENCHMARK(BM_DescentFromSpace)->Unit(benchmark::kMillisecond);

} // namespace
