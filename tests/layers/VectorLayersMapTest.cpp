// The peak and route overlays in the "Map" scene as the program builds it, against the loopback tile
// server: what the quadtree's tiles request, and labels and lines across split and merge cycles.
#include "engine/requests/RequestStack.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/TileSubDiv.h"
#include "engine/vectortiles/VL_VectorTileRequestProcessor.h"
#include "layers/VL_VectorDataService.h"
#include "layers/VL_VectorLayerDisplay.h"
#include "layers/VL_VectorTileTest.h"
#include "layers/features/FastTextMarker.h"
#include "layers/features/KaltoLine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/MapSceneRun.h"
#include "tests/support/tiles/LoopbackTileServer.h"
#include "tests/support/vectortiles/MvtBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

using vtest::TileClass;

struct VectorLayersMapFixture : ::testing::Test {
    vtest::LoopbackTileServer server;
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    std::unique_ptr<vtest::MapSceneRun> run;
    std::atomic<int> lowestRequestedZoom{99};

    VectorLayersMapFixture() {
        // Notes the zoom of every vector tile asked for; no answer is changed.
        server.setFault(TileClass::Vector, vtest::TileFault::None, [this](const GoogleTile& t) {
            int seen = lowestRequestedZoom.load();
            while (t.z < seen && !lowestRequestedZoom.compare_exchange_weak(seen, t.z)) {
            }
            return false;
        });
        run = std::make_unique<vtest::MapSceneRun>(h, server.baseUrl());
        VL_VectorDataService* switches = VL_VectorDataService::Instance();
        switches->enablePeakNames(true);
        switches->enableSkiroutes(true);
    }

    // Until the map has loaded, every vector answer is drawn and the terrain waits are over.
    void settle() {
        ASSERT_TRUE(run->pumpUntilLoaded());
        VL_VectorTileRequestProcessor* processor = VL_VectorTileRequestProcessor::Instance();
        for (int i = 0; i < 600; ++i) {
            run->frame();
            if (RequestStack::getStackedImageryRequestNb() == 0 && processor->tileQueue.empty() && i > 30)
                break;
        }
    }

    int deepestLiveZoom() const {
        int z = 0;
        for (TileSubDiv* t : run->liveTiles())
            z = std::max(z, t->currentTileZoom);
        return z;
    }
    std::size_t liveLabels() { return h.world().findObjectsOfType<FastTextMarker>().size(); }
    std::size_t liveLines() { return h.world().findObjectsOfType<KaltoLine>().size(); }
};

TEST_F(VectorLayersMapFixture, TilesOfZoomElevenAndBelowRequestNothing) {
    run->lookAt(45.92, 6.87, 400000.f);
    settle();
    ASSERT_LE(deepestLiveZoom(), 11);
    EXPECT_EQ(server.requestCount(TileClass::Vector), 0u);
    EXPECT_EQ(liveLabels(), 0u);

    run->lookAt(45.92, 6.87, 2500.f);
    settle();
    ASSERT_GE(deepestLiveZoom(), 12);
    EXPECT_GT(server.requestCount(TileClass::Vector), 0u);
    EXPECT_GE(lowestRequestedZoom.load(), 12);
    // Each served tile holds one first-rank peak and one route.
    EXPECT_GT(liveLabels(), 0u);
    EXPECT_GT(liveLines(), 0u);
}

TEST_F(VectorLayersMapFixture, SplitAndMergeCyclesLeaveTheDrawingAsItWas) {
    auto cycle = [&] {
        run->lookAt(45.92, 6.87, 9000.f); // merges the deepest tiles
        settle();
        run->lookAt(45.92, 6.87, 2500.f);
        settle();
    };
    // Every label and line drawn belongs to a tile that has it in its lists, and no tile draws a
    // kept peak or route twice.
    auto heldByTiles = [&](std::size_t& labels, std::size_t& routes) {
        labels = routes = 0;
        for (VL_VectorLayerDisplay* d : h.world().findObjectsOfType<VL_VectorLayerDisplay>(true)) {
            EXPECT_LE(d->markers.size(), d->filteredPoints.size());
            EXPECT_LE(d->lines.size(), d->filteredLines.size());
            labels += d->markers.size();
            routes += d->lines.size();
        }
    };
    run->lookAt(45.92, 6.87, 2500.f);
    settle();
    // The quadtree reached from the scene's first view differs from the one reached by zooming
    // back in, so the counts are taken after one cycle.
    cycle();
    const std::size_t labels = liveLabels(), routes = liveLines();
    ASSERT_GT(labels, 0u);
    ASSERT_GT(routes, 0u);
    for (int i = 0; i < 20; ++i) {
        cycle();
        ASSERT_EQ(liveLabels(), labels) << "cycle " << i;
        ASSERT_EQ(liveLines(), routes) << "cycle " << i;
        std::size_t heldLabels = 0, heldRoutes = 0;
        heldByTiles(heldLabels, heldRoutes);
        ASSERT_EQ(heldLabels, labels) << "cycle " << i;
        ASSERT_EQ(heldRoutes, routes) << "cycle " << i;
    }
}

TEST_F(VectorLayersMapFixture, TheDiagnosticLogsThePointsOfItsTile) {
    vtest::LogCapture log;
    auto* probe = plat::SceneObject::create("VectorTileTest")->addComponent<VL_VectorTileTest>();
    EXPECT_TRUE(probe->tile_url.ends_with("/data/OpenMapTiles/"));
    probe->tile_url = server.openMapTilesBase();
    const GoogleTile id(2118, 1459, 12);
    for (int i = 0; i < 200 && !log.contains("Points : "); ++i)
        run->frame();
    EXPECT_TRUE(log.contains("Points : 2"));
    EXPECT_FALSE(log.contains("Points : 20"));
    EXPECT_TRUE(log.contains(vtest::mvt::servedPeakName(id)));
}

} // namespace
