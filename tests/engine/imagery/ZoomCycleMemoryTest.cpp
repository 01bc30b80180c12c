// Flying from space down to 2,000 m and back again and again leaves nothing behind: after each
// return the same textures and meshes are alive and the tile pools have made no new objects.
#include "engine/tiles/KaltoFastPools.h"
#include "engine/tiles/TileSubDiv.h"
#include "platform/core/ObjectPool.h"
#include "platform/net/WebClient.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/imagery/ImageryGlobe.h"
#include "tests/support/tiles/LoopbackTileServer.h"

#include <gtest/gtest.h>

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

TEST(ZoomCycles, TexturesMeshesAndPooledTilesReturnToTheirSteadyCounts) {
    vtest::LoopbackTileServer server;
    vtest::TempDataFolder folder;
    plat::WebClient client;
    vtest::SceneHarness h;
    vtest::ImageryGlobe g(h, server, client);
    auto counts = [&] {
        Counts c{plat::Texture::liveCount(), plat::Mesh::liveCount(), 0, 0, g.globe.liveTiles().size()};
        for (const std::string& name : KaltoFastPools::fastPools)
            if (!name.empty()) {
                plat::ObjectPool& pool = h.world().poolFor(name);
                c.created += pool.createdCount();
                c.parked += pool.parkedCount();
            }
        return c;
    };
    auto cycle = [&] {
        g.globe.placeCamera(46, 7, 2000);
        ASSERT_TRUE(g.pumpUntilLoaded(60s));
        g.globe.placeCamera(46, 7, 9000000);
        ASSERT_TRUE(g.pumpUntilLoaded(60s));
    };
    g.globe.placeCamera(46, 7, 9000000);
    ASSERT_TRUE(g.pumpUntilLoaded());
    // The first descents fill the pools up to what a descent needs at most.
    int deepest = 0;
    g.globe.placeCamera(46, 7, 2000);
    ASSERT_TRUE(g.pumpUntilLoaded(60s));
    for (TileSubDiv* t : g.globe.liveTiles())
        deepest = std::max(deepest, t->currentTileZoom);
    EXPECT_EQ(deepest, 13) << "the cycles reach the deepest zoom";
    g.globe.placeCamera(46, 7, 9000000);
    ASSERT_TRUE(g.pumpUntilLoaded(60s));
    cycle();
    const Counts steady = counts();
    EXPECT_EQ(steady.created, steady.parked + steady.live) << "every tile object is in use or parked";
    for (int i = 2; i < 20; ++i)
        cycle();
    EXPECT_EQ(counts(), steady);
}

} // namespace
