// Flying from space down to 2,000 m and back again and again leaves nothing behind: after each
// return the same textures and meshes are alive, the tile pools have made no new objects, and the
// heap in use levels off. Run on the "Map" scene as the program builds it, against the loopback
// tile server: imagery is downloaded once and then read from the image cache, terrain (served as
// plain bytes, which are not cached) is downloaded on every descent.
#include "engine/tiles/KaltoFastPools.h"
#include "engine/tiles/TileSubDiv.h"
#include "platform/core/ObjectPool.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/MapSceneRun.h"
#include "tests/support/tiles/LoopbackTileServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <malloc.h>

// Under AddressSanitizer the allocator is ASan's, and glibc's heap figures mean nothing.
#if defined(__SANITIZE_ADDRESS__)
#define VALLORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VALLORA_ASAN 1
#endif
#endif

namespace {

using namespace std::chrono_literals;

struct Counts {
    std::int64_t textures, meshes;
    std::size_t created, parked, live;
    friend bool operator==(const Counts&, const Counts&) = default;
};

std::ostream& operator<<(std::ostream& o, const Counts& c) {
    return o << "textures " << c.textures << ", meshes " << c.meshes << ", pooled objects " << c.created
             << " (parked " << c.parked << "), live tiles " << c.live;
}

constexpr double kLat = 46, kLng = 7;
constexpr float kLow = 2000, kHigh = 8000000; // the camera's highest
constexpr int kCycles = 40;
constexpr int kLevelCycles = 20; // the last ones, over which the heap must not grow

TEST(ZoomCycles, TexturesMeshesPooledTilesAndHeapReturnToTheirSteadyState) {
    vtest::TempDataFolder folder;
    vtest::LoopbackTileServer::Options options;
    options.terrainContentType = "application/octet-stream";
    options.keepRecords = false; // the server's own log would grow the heap
    vtest::LoopbackTileServer server(options);
    vtest::SceneHarness h;
    vtest::MapSceneRun run(h, server.baseUrl());
    auto counts = [&] {
        Counts c{plat::Texture::liveCount(), plat::Mesh::liveCount(), 0, 0, run.liveTiles().size()};
        for (const std::string& name : KaltoFastPools::fastPools)
            if (!name.empty()) {
                plat::ObjectPool& pool = h.world().poolFor(name);
                c.created += pool.createdCount();
                c.parked += pool.parkedCount();
            }
        return c;
    };
    auto visit = [&](float altitude) {
        run.lookAt(kLat, kLng, altitude);
        return run.pumpUntilLoaded(60s);
    };
    ASSERT_TRUE(visit(kHigh));
    // The first descents fill the pools up to what a descent needs at most.
    ASSERT_TRUE(visit(kLow));
    int deepest = 0;
    for (TileSubDiv* t : run.liveTiles())
        deepest = std::max(deepest, t->currentTileZoom);
    EXPECT_GE(deepest, 13) << "the cycles reach the deepest terrain zoom";
    ASSERT_TRUE(visit(kHigh));
    ASSERT_TRUE(visit(kLow));
    ASSERT_TRUE(visit(kHigh));
    const Counts steady = counts();
    EXPECT_EQ(steady.created, steady.parked + steady.live) << "every tile object is in use or parked";
    const std::size_t imageryServed = server.requestCount(vtest::TileClass::Imagery);

    std::vector<std::size_t> heap; // bytes in use after each cycle
    for (int i = 0; i < kCycles; ++i) {
        const std::size_t terrainBefore = server.requestCount(vtest::TileClass::Terrain);
        ASSERT_TRUE(visit(kLow)) << "cycle " << i;
        // Both roads on every descent: the network for terrain, the cache for imagery.
        ASSERT_GT(server.requestCount(vtest::TileClass::Terrain), terrainBefore) << "cycle " << i;
        ASSERT_TRUE(visit(kHigh)) << "cycle " << i;
        heap.push_back(mallinfo2().uordblks);
        ASSERT_EQ(counts(), steady) << "cycle " << i;
    }
    EXPECT_EQ(server.requestCount(vtest::TileClass::Imagery), imageryServed);

#ifndef VALLORA_ASAN
    const std::size_t before = heap[kCycles - kLevelCycles - 1];
    const std::size_t most = *std::max_element(heap.end() - kLevelCycles, heap.end());
    const double growth =
        (static_cast<double>(most) - static_cast<double>(before)) / static_cast<double>(before);
    EXPECT_LT(growth, 0.02) << "heap in use " << before << " bytes after cycle " << kCycles - kLevelCycles
                            << ", up to " << most << " bytes over the last " << kLevelCycles << " cycles";
#endif
}

} // namespace
