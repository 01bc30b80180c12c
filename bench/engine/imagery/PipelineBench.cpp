// The whole tile pipeline of the "Map" scene as the program builds it, headless, against the
// loopback tile server (a fresh data folder, so an empty image cache, per run):
// - BM_MountainViewToLoaded: from an empty globe to "loaded" for a fixed view low over the Alps,
//   with 20 ms of latency per tile and frames paced at 60 a second. It reports the frames and
//   seconds to loaded beside the floor that the per-frame budgets set (one imagery and one terrain
//   result applied per frame, so at least as many frames as the larger of the two counts), the
//   ratio of the two, and the main thread's time per frame (median, p95, max).
// - BM_ZoomCyclesResidentMemory: 20 descents from space to 2,000 m and back (imagery from the image
//   cache after the first, terrain served uncached so that every descent downloads it); heap in use
//   and resident memory before and after, and the textures and meshes alive.
#include "app/VLK_MapLoadingMonitor.h"
#include "engine/requests/RequestProcessor.h"
#include "platform/net/WebClient.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/MapSceneRun.h"
#include "tests/support/tiles/LoopbackTileServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <malloc.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr double kLat = 45.9237, kLng = 6.8694; // above the Mont Blanc massif
constexpr float kViewAltitude = 3000;

double heapMegabytes() {
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

void BM_MountainViewToLoaded(benchmark::State& state) {
    for (auto _ : state) {
        vtest::LoopbackTileServer server;
        server.setLatency(20ms);
        vtest::TempDataFolder folder;
        plat::WebClient& client = plat::WebClient::shared();
        vtest::SceneHarness h;
        vtest::MapSceneRun run(h, server.baseUrl(), 1280, 720);
        int imageryResults = 0;
        RequestProcessor::Instance()->tileLoadedAction = [&] { ++imageryResults; };
        run.lookAt(kLat, kLng, kViewAltitude);

        std::vector<double> mainMs;
        int frames = 0, idle = 0;
        const auto start = Clock::now();
        // "Loaded": nothing in flight for 31 frames in a row, as the map-loading monitor counts.
        while (idle <= 30 && frames < 20000) {
            const auto frameStart = Clock::now();
            h.step();
            const auto stepped = Clock::now();
            mainMs.push_back(std::chrono::duration<double, std::milli>(stepped - frameStart).count());
            ++frames;
            idle = VLK_MapLoadingMonitor::tileWorkInFlight() == 0 && client.inFlight() == 0 ? idle + 1 : 0;
            // The rest of a 60 Hz frame goes to the network and the workers.
            const auto next = frameStart + std::chrono::microseconds(16667);
            if (client.inFlight() > 0 && Clock::now() < next)
                client.waitForCompletion(
                    std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()));
            std::this_thread::sleep_until(next);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const auto terrainResults = static_cast<int>(server.requestCount(vtest::TileClass::Terrain));
        // One result of each kind per frame, then the 31 idle frames that make it "loaded".
        const int floorFrames = std::max(imageryResults, terrainResults) + 31;
        state.counters["frames_to_loaded"] = frames;
        state.counters["seconds_to_loaded"] = seconds;
        state.counters["floor_frames"] = floorFrames;
        state.counters["ratio_to_floor"] = static_cast<double>(frames) / floorFrames;
        state.counters["imagery_results"] = imageryResults;
        state.counters["terrain_results"] = terrainResults;
        state.counters["tiles_live"] = static_cast<double>(run.liveTiles().size());
        state.counters["main_ms_median"] = percentile(mainMs, 0.5);
        state.counters["main_ms_p95"] = percentile(mainMs, 0.95);
        state.counters["main_ms_max"] = percentile(mainMs, 1.0);
        state.counters["peak_imagery_connections"] = server.peakConcurrent(vtest::TileClass::Imagery);
        state.counters["peak_terrain_connections"] = server.peakConcurrent(vtest::TileClass::Terrain);
    }
}
BENCHMARK(BM_MountainViewToLoaded)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ZoomCyclesResidentMemory(benchmark::State& state) {
    for (auto _ : state) {
        vtest::LoopbackTileServer::Options options;
        options.terrainContentType = "application/octet-stream";
        options.keepRecords = false; // the server's own log would grow the heap
        vtest::LoopbackTileServer server(options);
        vtest::TempDataFolder folder;
        vtest::SceneHarness h;
        vtest::MapSceneRun run(h, server.baseUrl());
        bool ok = true;
        auto visit = [&](float altitude) {
            run.lookAt(kLat, kLng, altitude);
            if (ok && !run.pumpUntilLoaded(120s)) {
                ok = false;
                state.SkipWithError("the view did not load");
            }
        };
        visit(8000000);
        visit(2000);
        visit(8000000);
        const double rssBefore = residentMegabytes(), heapBefore = heapMegabytes();
        const std::int64_t texturesBefore = plat::Texture::liveCount(),
                           meshesBefore = plat::Mesh::liveCount();
        for (int i = 0; i < 20 && ok; ++i) {
            visit(2000);
            visit(8000000);
        }
        state.counters["heap_before_MB"] = heapBefore;
        state.counters["heap_after_MB"] = heapMegabytes();
        state.counters["rss_before_MB"] = rssBefore;
        state.counters["rss_after_MB"] = residentMegabytes();
        state.counters["textures_before"] = static_cast<double>(texturesBefore);
        state.counters["textures_after"] = static_cast<double>(plat::Texture::liveCount());
        state.counters["meshes_before"] = static_cast<double>(meshesBefore);
        state.counters["meshes_after"] = static_cast<double>(plat::Mesh::liveCount());
    }
}
BENCHMARK(BM_ZoomCyclesResidentMemory)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
