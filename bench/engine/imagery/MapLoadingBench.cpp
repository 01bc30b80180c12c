// The map-loading benchmark component (the space key's jump to 45.848934 N, 6.214209 E at 550 m,
// zoom 2000) in the real "Map" scene, headless, against the loopback tile server with 20 ms of
// latency, frames at a fixed 60 a second. It reports the component's own "Map Loaded in" seconds and
// tile count beside the floor that the imagery processor's budget sets: one imagery result applied
// per frame, so n tiles need at least n frames, of which the component's first settling second is
// not measured; ratio_to_floor = (reported + 1 s) / (n frames at 60 a second).
#include "app/debug/VL_MapLoadingTimeBenchmark.h"
#include "engine/jobs/SorvinBackgroundJobsProcessor.h"
#include "platform/core/SceneObject.h"
#include "platform/net/WebClient.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/MapSceneRun.h"
#include "tests/support/tiles/LoopbackTileServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using namespace std::chrono_literals;

void BM_MapLoadingBenchmarkView(benchmark::State& state) {
    for (auto _ : state) {
        vtest::LoopbackTileServer server;
        server.setLatency(20ms);
        vtest::TempDataFolder folder;
        vtest::SceneHarness h;
        vtest::MapSceneRun run(h, server.baseUrl(), 1280, 720);
        auto* bench =
            plat::SceneObject::create("MapLoadingBenchmark")->addComponent<VL_MapLoadingTimeBenchmark>();
        run.frame();
        bench->startMeasure();
        int frames = 0;
        const auto start = std::chrono::steady_clock::now();
        while (bench->measuring && frames < 20000) {
            run.frame();
            ++frames;
        }
        if (bench->measuring) {
            state.SkipWithError("the view did not load");
            break;
        }
        const double floorSeconds = std::max(bench->loadedTiles, 1) / 60.0;
        state.counters["reported_seconds"] = bench->lastSeconds;
        state.counters["tiles"] = bench->loadedTiles;
        state.counters["frames"] = frames;
        state.counters["floor_seconds"] = floorSeconds;
        state.counters["ratio_to_floor"] = (bench->lastSeconds + 1.0) / floorSeconds;
        state.counters["wall_seconds"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
}
BENCHMARK(BM_MapLoadingBenchmarkView)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
