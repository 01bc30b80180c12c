#pragma once
// A globe's request side (TileQueueRig) in a world with a temporary data folder, the transport on a
// fake client and its clock in the test's hands.
#include "engine/net/VL_HTTPRequestProcessor.h"
#include "engine/providers/GeoTiffElevationProvider.h"
#include "engine/providers/MultiDataProvider.h"
#include "engine/providers/OSMImageryProvider.h"
#include "engine/requests/KaltoDataRequest.h"
#include "engine/requests/RequestProcessor.h"
#include "engine/requests/RequestStack.h"
#include "engine/tiles/GoogleTile.h"
#include "platform/core/ThreadPool.h"
#include "tests/engine/requests/FakeTileBackend.h"
#include "tests/engine/requests/TileQueueRig.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace vtest {

struct RequestFixture : ::testing::Test, TileQueueRig {
    TempDataFolder folder;
    SceneHarness h;
    std::shared_ptr<FakeTileBackend> transport = std::make_shared<FakeTileBackend>();
    float now = 0; // the transport clock
    VL_HTTPRequestUtils::VL_HTTPRequestProcessor* http = nullptr;

    RequestFixture() {
        buildTileQueue("http://img.test/", "http://terrain.test");
        http = VL_HTTPRequestUtils::VL_HTTPRequestProcessor::Instance();
        http->setBackend(transport);
        http->setClock([this] { return now; });
    }
    ~RequestFixture() override {
        plat::ThreadPool::shared().waitIdle(); // cache writes, before the data folder goes
        RequestStack::clear();
    }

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
