#pragma once
// A globe whose tiles download GeoTIFF terrain through the HTTP transport on a client under the
// test's control. The configuration, pools and starter tile come from the globe test scene (no
// camera, so nothing splits by itself); tiles are made with the tile factory, as the quadtree
// makes them. The transport updates first in every frame: an answer given between frames reaches
// the elevation processor, and is turned into a mesh, in the next frame.
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/net/VL_HTTPRequestProcessor.h"
#include "engine/providers/GeoTiffElevationProvider.h"
#include "engine/providers/MultiDataProvider.h"
#include "engine/requests/KaltoDataRequest.h"
#include "engine/requests/RequestStack.h"
#include "engine/terrain/KaltoElevationDisplay.h"
#include "engine/terrain/KaltoElevationProcessor.h"
#include "engine/terrain/KaltoEllipsoid.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/KaltoFastPools.h"
#include "engine/tiles/KaltoTileFactory.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/KaltoTilePosition.h"
#include "engine/tiles/TileSubDiv.h"
#include "platform/core/ObjectPool.h"
#include "platform/render/Mesh.h"
#include "tests/engine/requests/FakeTileBackend.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/engine/GlobeScene.h"
#include "tests/support/tiles/TileImages.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vtest {

struct TerrainFixture : ::testing::Test {
    static constexpr int kZ0 = 12; // last terrain zoom
    static constexpr int kRes = 64;
    static constexpr int kN = kRes + 1;

    TempDataFolder folder;
    SceneHarness h;
    std::shared_ptr<FakeTileBackend> transport = std::make_shared<FakeTileBackend>();
    GlobeScene g{h,
                 {.maxTerrainZoom = kZ0, .maxImageZoom = kZ0 + 2, .terrainRes = kRes, .withCamera = false}};
    GeoTiffElevationProvider* terrain = nullptr;
    MultiDataProvider* multi = nullptr;

    TerrainFixture() {
        VL_HTTPRequestUtils::VL_HTTPRequestProcessor::Instance()->setBackend(transport);
        plat::SceneObject* providers = plat::SceneObject::create("Terrain source");
        terrain = providers->addComponent<GeoTiffElevationProvider>();
        terrain->serverUrl = "http://terrain.test";
        multi = providers->addComponent<MultiDataProvider>();
        multi->elevationProvider = terrain;
        multi->ElevationResolution = kN;
        // The transport sees terrain requests only.
        multi->LoadImagery = false;
        h.step(3); // the starter tile builds the pools
    }
    ~TerrainFixture() override { RequestStack::clear(); }

    KaltoElevationProcessor* processor() const { return KaltoElevationProcessor::registered(); }

    // A tile as a split makes it (a parent gives the quarter relativePosX / relativePosY).
    KaltoTileInfo* makeTile(int x, int y, int z, plat::SceneObject* parent = nullptr) {
        KaltoTileFactory::TileArgs a;
        a.tile = std::make_shared<GoogleTile>(x, y, z);
        a.relativePosX = y % 2;
        a.relativePosY = x % 2;
        a.tileProvider = multi;
        a.lodAdjustement = 2;
        a.parentTile = parent;
        a.sceneParent = g.root;
        a.name = "Tile";
        return KaltoTileFactory::instantiateTile(a);
    }
    void release(KaltoTileInfo* t) {
        KaltoFastPools::getTilePool(t->tileCoord->z, false)->release(&t->sceneObject());
    }

    static std::string urlOf(const GoogleTile& t) {
        return "http://terrain.test/" + std::to_string(t.z) + "/" + std::to_string(t.x) + "/" +
               std::to_string(t.y) + ".tif";
    }
    std::shared_ptr<FakeTileBackend::Entry> sentFor(const GoogleTile& t) const {
        return transport->byUrl(urlOf(t));
    }
    // The tile queue sends the waiting requests, then the transport starts them.
    void startDownloads() { h.step(2); }
    // Answers the tile's download with a body (status 200) or a failure status; the answer arrives
    // in the next frame.
    void answer(const GoogleTile& t, const std::vector<std::uint8_t>& body) {
        auto e = sentFor(t);
        ASSERT_TRUE(e) << "no download of " << t.ToString();
        FakeTileBackend::succeed(*e, std::string(body.begin(), body.end()));
    }
    void answerStatus(const GoogleTile& t, long status) {
        auto e = sentFor(t);
        ASSERT_TRUE(e) << "no download of " << t.ToString();
        FakeTileBackend::fail(*e, status);
    }

    // The tile's grid (the skirt after it is not compared).
    static std::vector<plat::Vector3> vertices(const KaltoTileInfo* t) {
        const std::span<const plat::Vector3> g = t->kaltoElevationDisplay->gridVertices();
        return {g.begin(), g.end()};
    }
    static Vector3d corner(const KaltoTileInfo* t) {
        return t->getComponent<KaltoTilePosition>()->getPosition();
    }
    // Vertex a of the tile, relative to the globe centre.
    static Vector3d globePoint(const KaltoTileInfo* t, std::size_t a) {
        return corner(t) + Vector3d(t->kaltoElevationDisplay->gridVertices()[a]);
    }
    static bool isBareGrid(const KaltoTileInfo* t) {
        const KaltoEllipsoid::Grid bare = KaltoEllipsoid::computeEllispoidVertices(*t->tileCoord, kN, 1.f);
        return t->kaltoElevationDisplay->isElevationLoaded() && corner(t) == bare.southWestCorner &&
               vertices(t) == bare.vertices;
    }
};

} // namespace vtest
