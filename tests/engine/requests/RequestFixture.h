#pragma once
// A globe's request side: a world with the request processor, a fake transport, a temporary data
// folder, the scene's multi-provider (a cycle-map layer and GeoTIFF terrain), and the results the
// processor hands on.
#include "engine/providers/GeoTiffElevationProvider.h"
#include "engine/providers/MultiDataProvider.h"
#include "engine/providers/OSMImageryProvider.h"
#include "engine/requests/KaltoDataRequest.h"
#include "engine/requests/RequestProcessor.h"
#include "engine/requests/RequestStack.h"
#include "engine/tiles/GoogleTile.h"
#include "tests/engine/requests/FakeTileTransport.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vtest {

struct RequestFixture : ::testing::Test {
    TempDataFolder folder;
    SceneHarness h;
    FakeTileTransport transport{h.world(), h.clock()};
    RequestProcessor* processor = nullptr;
    MultiDataProvider* multi = nullptr;
    OSMImageryProvider* layer = nullptr;
    GeoTiffElevationProvider* terrain = nullptr;
    std::vector<std::shared_ptr<KaltoImageryRequest>> imageryDone;
    std::vector<std::shared_ptr<KaltoTerrainElevationRequest>> elevationDone;
    std::vector<std::shared_ptr<VectorTileRequest>> vectorDone;

    RequestFixture() {
        RequestStack::clear();
        plat::SceneObject* globe = plat::SceneObject::create("Globe");
        processor = globe->addComponent<RequestProcessor>();
        processor->imageryResults = [this](auto r) { imageryDone.push_back(r); };
        processor->elevationResults = [this](auto r) { elevationDone.push_back(r); };
        processor->vectorTileResults = [this](auto r) { vectorDone.push_back(r); };
        layer = globe->addComponent<OSMImageryProvider>();
        layer->serverUrl = "http://img.test/";
        layer->providerID = "topo";
        layer->fileExtension = "png";
        terrain = globe->addComponent<GeoTiffElevationProvider>();
        terrain->serverUrl = "http://terrain.test";
        multi = globe->addComponent<MultiDataProvider>();
        multi->imageryProvider = layer;
        multi->elevationProvider = terrain;
    }
    ~RequestFixture() override { RequestStack::clear(); }

    static std::shared_ptr<GoogleTile> tile(int x, int y, int z) {
        return std::make_shared<GoogleTile>(x, y, z);
    }
    plat::SceneObject* tileObject(const char* name = "Tile") { return plat::SceneObject::create(name); }

    std::vector<std::string> sentUrls() const {
        std::vector<std::string> out;
        for (const auto& e : transport.sent)
            out.push_back(e->request.url);
        return out;
    }
};

} // namespace vtest
