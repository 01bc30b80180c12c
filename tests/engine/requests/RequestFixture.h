#pragma once
// A globe's request side: a world with the request processor, the transport on a fake client, a
// temporary data
// folder, the scene's multi-provider (a cycle-map layer and GeoTIFF terrain), and the results the
// processor hands on.
#include "engine/net/VL_HTTPRequestProcessor.h"
#include "engine/providers/GeoTiffElevationProvider.h"
#include "engine/providers/MultiDataProvider.h"
#include "engine/providers/OSMImageryProvider.h"
#include "engine/requests/KaltoDataRequest.h"
#include "engine/requests/RequestProcessor.h"
#include "engine/requests/RequestStack.h"
#include "engine/tiles/GoogleTile.h"
#include "tests/engine/requests/FakeTileBackend.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace vtest {

struct RequestFixture : ::testing::Test {
    TempDataFolder folder;
    SceneHarness h;
    std::shared_ptr<FakeTileBackend> transport = std::make_shared<FakeTileBackend>();
    float t = 0; // the transport clock
    RequestProcessor* processor = nullptr;
    VL_HTTPRequestUtils::VL_HTTPRequestProcessor* http = nullptr;
    MultiDataProvider* multi = nullptr;
    OSMImageryProvider* layer = nullptr;
    GeoTiffElevationProvider* terrain = nullptr;
    std::vector<std::shared_ptr<KaltoImageryRequest>> imageryDone;
    std::vector<std::shared_ptr<KaltoTerrainElevationRequest>> elevationDone;
    std::vector<std::shared_ptr<VectorTileRequest>> vectorDone;

    RequestFixture() {
        RequestStack::clear();
        plat::SceneObject* globe = plat::SceneObject::create("Globe");
        // The tile queue updates before the transport, so requests it sends start in the same frame.
        processor = globe->addComponent<RequestProcessor>();
        http = VL_HTTPRequestUtils::VL_HTTPRequestProcessor::Instance();
        http->setBackend(transport);
        http->setClock([this] { return t; });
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

    // In the order the transport started them (within a frame it starts the last sent first).
    std::vector<std::string> sentUrls() const {
        std::vector<std::string> out;
        for (const auto& e : transport->sent)
            out.push_back(e->sent.url);
        return out;
    }
    std::set<std::string> sentSet(std::size_t from = 0) const {
        auto urls = sentUrls();
        return std::set<std::string>(urls.begin() + static_cast<long>(std::min(from, urls.size())),
                                     urls.end());
    }
};

} // namespace vtest
