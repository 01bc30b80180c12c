// The globe streams its terrain from the loopback tile server through the real web client, while a
// camera comes down over the Alps: downloads are decoded and meshed on worker threads, faulty tiles
// lie on the ellipsoid, and the tree shows no hole.
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/jobs/SorvinBackgroundJobsCallbackCaller.h"
#include "engine/jobs/SorvinBackgroundJobsProcessor.h"
#include "engine/net/VL_HTTPRequestProcessor.h"
#include "engine/net/VL_WebRequestBackend.h"
#include "engine/providers/GeoTiffElevationProvider.h"
#include "engine/providers/MultiDataProvider.h"
#include "engine/requests/RequestProcessor.h"
#include "engine/requests/RequestStack.h"
#include "engine/terrain/KaltoElevationDisplay.h"
#include "engine/terrain/KaltoElevationProcessor.h"
#include "engine/terrain/KaltoEllipsoid.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/KaltoTilePosition.h"
#include "engine/tiles/TileSubDiv.h"
#include "engine/tiles/TileUtils.h"
#include "platform/core/ThreadPool.h"
#include "platform/net/WebClient.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/engine/GlobeScene.h"
#include "tests/support/tiles/LoopbackTileServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>

namespace {

using namespace std::chrono_literals;
using vtest::GlobeScene;
using vtest::TileClass;
using vtest::TileFault;

constexpr double kLat = 45.9237, kLng = 6.8694;
constexpr int kZ0 = 10;

GoogleTile tileAt(double lat, double lng, int z) {
    const double n = std::ldexp(1.0, z), r = lat * 3.14159265358979323846 / 180.0;
    return GoogleTile(
        static_cast<int>(std::floor((lng + 180.0) / 360.0 * n)),
        static_cast<int>(std::floor((1.0 - std::asinh(std::tan(r)) / 3.14159265358979323846) / 2.0 * n)), z);
}

struct Streaming {
    vtest::LoopbackTileServer server;
    vtest::TempDataFolder folder;
    plat::WebClient client; // outlives the scene, whose transport holds it
    vtest::SceneHarness h;
    std::optional<GlobeScene> g;

    Streaming() {
        RequestStack::clear();
        // The transport polls the client once per frame.
        VL_HTTPRequestUtils::VL_HTTPRequestProcessor::Instance()->setBackend(
            std::make_shared<VL_HTTPRequestUtils::VL_WebRequestBackend>(client));
        g.emplace(h, vtest::GlobeSettings{.maxTerrainZoom = kZ0,
                                          .maxImageZoom = kZ0 + 1,
                                          .terrainRes = 64,
                                          .terrainInBackground = true});
        // The globe takes its tiles from the terrain server.
        plat::destroy(&g->provider->sceneObject());
        plat::SceneObject* source = plat::SceneObject::create("Terrain source");
        auto* terrain = source->addComponent<GeoTiffElevationProvider>();
        terrain->serverUrl = server.terrainBase();
        auto* multi = source->addComponent<MultiDataProvider>();
        multi->elevationProvider = terrain;
        multi->ElevationResolution = 65;
        // As in the map scene: the image cache's reads and writes are background jobs.
        source->addComponent<SorvinBackgroundJobsProcessor>();
        source->addComponent<SorvinBackgroundJobsCallbackCaller>();
    }
    ~Streaming() {
        plat::ThreadPool::shared().waitIdle(); // cache writes, before the data folder goes
        RequestStack::clear();
    }

    // Nothing waits or runs: no request, no grid on a worker, no result queued.
    bool idle() const {
        const RequestProcessor* rp = RequestProcessor::Instance();
        const KaltoElevationProcessor* ep = KaltoElevationProcessor::registered();
        return RequestStack::getStackedTerrainRequestNb() == 0 && rp &&
               rp->runningParallelRequestsForTerrain == 0 && client.inFlight() == 0 && ep &&
               ep->elevationQueue.empty() && ep->inFlightCount() == 0;
    }
    // One frame with the camera at `alt`, waiting briefly for the network and the workers.
    void frame(double alt) {
        g->placeCamera(kLat, kLng, alt);
        h.step();
        client.waitForCompletion(2ms);
    }
    // Comes down from space to `alt` and stays until nothing is left to load (bounded in time).
    bool descend(double alt) {
        for (int i = 0; i < 120; ++i)
            frame(8000000 * std::pow(alt / 8000000, i / 119.0));
        const auto end = std::chrono::steady_clock::now() + 30s;
        int quiet = 0;
        while (std::chrono::steady_clock::now() < end) {
            frame(alt);
            quiet = idle() ? quiet + 1 : 0;
            if (quiet > 5) return true; // a few frames in a row: the last splits' requests went out too
        }
        return false;
    }
    TileSubDiv* live(const GoogleTile& id) const {
        for (TileSubDiv* t : g->liveTiles())
            if (t->tileCoord->Equals(id)) return t;
        return nullptr;
    }
};

// The tile's grid (the skirt after it is not compared).
std::vector<plat::Vector3> vertices(const TileSubDiv* t) {
    const std::span<const plat::Vector3> g = t->elevDisplay->gridVertices();
    return {g.begin(), g.end()};
}
Vector3d globePoint(const TileSubDiv* t, std::size_t a) {
    return t->tileInfo->getComponent<KaltoTilePosition>()->getPosition() +
           Vector3d(t->elevDisplay->gridVertices()[a]);
}
bool isBareGrid(const TileSubDiv* t) {
    const KaltoEllipsoid::Grid bare = KaltoEllipsoid::computeEllispoidVertices(*t->tileCoord, 65, 1.f);
    return vertices(t) == bare.vertices;
}
// A tile is covered when it is drawn or when all four of its children are covered.
bool covered(const TileSubDiv& t) {
    if (GlobeScene::drawn(t)) return true;
    if (!t.childTiles) return false;
    for (const auto& c : *t.childTiles)
        if (!c || !covered(*c->tileSubDiv)) return false;
    return true;
}

// Downloaded tiles carry the server's relief; coarse tiles (never downloaded) lie on the ellipsoid;
// neighbours meet; deeper tiles are cut from their parent.
TEST(TerrainStreaming, TheGlobeComesDownWithItsRelief) {
    Streaming s;
    ASSERT_TRUE(s.descend(20000));
    EXPECT_GT(s.server.requestCount(TileClass::Terrain), 8u);
    EXPECT_TRUE(covered(*s.g->starter())) << "a hole in the globe";
    int downloaded = 0, cut = 0;
    for (TileSubDiv* t : s.g->liveTiles()) {
        SCOPED_TRACE(t->tileCoord->ToString());
        ASSERT_TRUE(t->elevDisplay->isElevationLoaded());
        const int z = t->tileCoord->z;
        if (z <= 7) {
            EXPECT_TRUE(isBareGrid(t));
        } else if (z <= kZ0) {
            ++downloaded;
            const TileBounds b = TileUtils::getGoogleTileBounds(*t->tileCoord);
            // The middle vertex stands at the relief's height there.
            const std::size_t mid = 32 + 32 * 65;
            const double lat = (b.southLat + b.northLat) / 2, lon = (b.westLong + b.eastLong) / 2;
            const double height = glm::length(globePoint(t, mid)) -
                                  glm::length(KaltoCoordinatesConverter::geodeticLatLng2Cartesian(lat, lon));
            EXPECT_NEAR(height, vtest::terrainHeight(lat, lon), 0.5);
            // The east neighbour, when it is live too, meets this tile along the whole edge.
            if (TileSubDiv* e = s.live(GoogleTile(t->tileCoord->x + 1, t->tileCoord->y, z))) {
                for (std::size_t k = 0; k < 65; ++k)
                    ASSERT_NEAR(glm::distance(globePoint(t, k + 64 * 65), globePoint(e, k)), 0, 0.05) << k;
            }
        } else {
            ++cut;
            const TileSubDiv* parent = t->parentTileSubDiv.get();
            ASSERT_NE(parent, nullptr);
            const auto& pv = vertices(parent);
            const std::size_t row0 = t->tileCoord->y % 2 ? 0 : 32, col0 = t->tileCoord->x % 2 ? 32 : 0;
            EXPECT_EQ(vertices(t)[0], pv[row0 + 65 * col0]);
            EXPECT_EQ(vertices(t)[33 * 33 - 1], pv[(row0 + 32) + 65 * (col0 + 32)]);
        }
    }
    EXPECT_GT(downloaded, 4);
    EXPECT_GT(cut, 0);
}

// One tile under the camera is broken on the server: it is shown on the ellipsoid, its three
// siblings show with it, and the rest of the globe is as usual.
TEST(TerrainStreaming, ABrokenTileLiesOnTheEllipsoidAndItsSiblingsShow) {
    const GoogleTile broken = tileAt(kLat, kLng, kZ0);
    for (TileFault fault : {TileFault::NotFound, TileFault::NaN, TileFault::WrongSize, TileFault::Garbage}) {
        SCOPED_TRACE(static_cast<int>(fault));
        Streaming s;
        s.server.setFault(TileClass::Terrain, fault, [&](const GoogleTile& t) { return t.Equals(broken); });
        ASSERT_TRUE(s.descend(20000));
        TileSubDiv* t = s.live(broken);
        ASSERT_NE(t, nullptr) << "the camera came down over " << broken.ToString();
        EXPECT_TRUE(t->elevDisplay->isElevationLoaded());
        EXPECT_TRUE(isBareGrid(t));
        const TileSubDiv* parent = t->parentTileSubDiv.get();
        ASSERT_TRUE(parent && parent->childTiles);
        for (const auto& sibling : *parent->childTiles) {
            ASSERT_TRUE(sibling);
            EXPECT_TRUE(sibling->kaltoElevationDisplay->isElevationLoaded());
            EXPECT_TRUE(covered(*sibling->tileSubDiv)) << sibling->tileCoord->ToString() << " not shown";
            if (sibling->tileSubDiv != t) {
                EXPECT_FALSE(isBareGrid(sibling->tileSubDiv));
            }
        }
        EXPECT_FALSE(GlobeScene::drawn(*parent)) << "the parent gave way to its children";
        EXPECT_TRUE(covered(*s.g->starter()));
    }
}

// Every terrain body cut short: every downloaded tile lies on the ellipsoid, and the globe still
// comes down to its deepest zoom with no hole.
TEST(TerrainStreaming, TruncatedBodiesStillGiveAWholeGlobe) {
    Streaming s;
    s.server.setTruncated(TileClass::Terrain, true);
    ASSERT_TRUE(s.descend(20000));
    int deepest = 0;
    for (TileSubDiv* t : s.g->liveTiles()) {
        EXPECT_TRUE(t->elevDisplay->isElevationLoaded()) << t->tileCoord->ToString();
        if (t->tileCoord->z <= kZ0) {
            EXPECT_TRUE(isBareGrid(t)) << t->tileCoord->ToString();
        }
        deepest = std::max(deepest, t->tileCoord->z);
    }
    EXPECT_EQ(deepest, kZ0 + 1);
    EXPECT_TRUE(covered(*s.g->starter()));
}

} // namespace
