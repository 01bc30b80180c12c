// Frames of the terrain collider builder: a frame that builds its budget of 8 chunks (a 65 x 65 tile
// cut into 64 chunks of 8 x 8 cells) beside a frame with nothing to build, in a world with the same
// objects otherwise. The difference is what a new collider tile costs a frame.
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/terrain/KaltoTerrainColliderProcessor.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "platform/core/Core.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

std::vector<plat::Vector3> grid() {
    constexpr int w = 65;
    std::vector<plat::Vector3> v(w * w);
    for (int j = 0; j < w; ++j)
        for (int i = 0; i < w; ++i) {
            const float x = static_cast<float>(j) / 64.f - 0.5f, z = static_cast<float>(i) / 64.f - 0.5f;
            v[static_cast<std::size_t>(i + j * w)] =
                plat::Vector3(x, 40.f * std::sin(6.f * x) * std::cos(5.f * z), z);
        }
    return v;
}

void BM_ColliderFrame(benchmark::State& state) {
    const bool building = state.range(0) != 0;
    plat::ManualClock clock;
    plat::setClock(&clock);
    {
        plat::World world;
        plat::SceneObject* c = plat::SceneObject::create("Config");
        c->setActive(false);
        c->addComponent<KaltoGeneralConfiguration>()->terrainMode = true;
        auto* processor =
            plat::SceneObject::create("Colliders")->addComponent<KaltoTerrainColliderProcessor>();
        const std::vector<plat::Vector3> vertices = grid();
        plat::SceneObject* tile = nullptr;
        KaltoTileInfo* info = nullptr;
        auto newTile = [&] {
            if (tile) world.destroyImmediate(tile);
            tile = plat::SceneObject::create("Tile");
            tile->transform().setLocalScale(plat::Vector3(600, 1, 600));
            info = tile->addComponent<KaltoTileInfo>();
            info->tileCoord = std::make_shared<GoogleTile>(1, 1, 15);
            if (building)
                (void)processor->addColliderJob(KaltoColliderJob{tile, info, vertices, info->tileCoord});
        };
        newTile();
        world.step(1.f / 60.f); // the job is taken
        std::int64_t chunks = 0;
        for (auto _ : state) {
            const int before = processor->processedColliderChunksInCurrentJob;
            world.step(1.f / 60.f);
            if (building && processor->currentProcessingJob)
                chunks += processor->processedColliderChunksInCurrentJob - before;
            if (building && !processor->currentProcessingJob) {
                state.PauseTiming();
                chunks += 8;
                newTile();
                world.step(1.f / 60.f);
                state.ResumeTiming();
            }
        }
        state.counters["chunks_per_frame"] =
            benchmark::Counter(static_cast<double>(chunks) / static_cast<double>(state.iterations()));
    }
    plat::setClock(nullptr);
}
BENCHMARK(BM_ColliderFrame)->Arg(1)->Arg(0)->ArgName("building")->Unit(benchmark::kMicrosecond);

} // namespace
