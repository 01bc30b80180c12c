// Vector tiles through the real request queue, transport and web client against the loopback tile
// server's "/data/OpenMapTiles/" route, on to the tile's vector layer display; and the same hand-over
// in the "Map" scene as the program builds it.
#include "engine/jobs/SorvinBackgroundJobsCallbackCaller.h"
#include "engine/jobs/SorvinBackgroundJobsProcessor.h"
#include "engine/net/VL_HTTPRequestProcessor.h"
#include "engine/net/VL_WebRequestBackend.h"
#include "engine/requests/KaltoDataRequest.h"
#include "engine/requests/RequestProcessor.h"
#include "engine/requests/RequestStack.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/TileSubDiv.h"
#include "engine/tiles/TileUtils.h"
#include "engine/vectortiles/VL_VectorTileRequestProcessor.h"
#include "layers/VL_VectorLayerDisplay.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ThreadPool.h"
#include "platform/net/WebClient.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/app/MapSceneRun.h"
#include "tests/support/net/Pump.h"
#include "tests/support/tiles/LoopbackTileServer.h"
#include "tests/support/vectortiles/MvtBuilder.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using vtest::TileClass;
using vtest::TileFault;

// Sends real vector tile requests to a loopback server and checks what arrives in each tile's
// display. The fixture puts the request and vector tile processors and the background job
// components on one object and routes HTTP through its own WebClient; tileWithRequest then starts
// a download and pumpUntilIdle runs frames until it has been dealt with. Results may be checked
// only after that wait. The last test uses the program's own Map scene instead of the fixture and
// waits by counting frames.
std::string tilePath(const GoogleTile& t) {
    return std::to_string(t.z) + "/" + std::to_string(t.x) + "/" + std::to_string(t.y) + ".pbf";
}

struct VectorTileServerFixture : ::testing::Test {
    // Declared first and so destroyed last: the server is still there while the client and the
    // scene are taken down.
    vtest::LoopbackTileServer server;
    vtest::TempDataFolder folder;
    plat::WebClient client; // outlives the scene, whose transport holds it
    vtest::SceneHarness h;
    RequestProcessor* requests = nullptr;
    VL_VectorTileRequestProcessor* processor = nullptr;

    VectorTileServerFixture() {
        RequestStack::clear();
        plat::SceneObject* globe = plat::SceneObject::create("Globe");
        requests = globe->addComponent<RequestProcessor>();
        processor = globe->addComponent<VL_VectorTileRequestProcessor>();
        globe->addComponent<SorvinBackgroundJobsProcessor>();
        globe->addComponent<SorvinBackgroundJobsCallbackCaller>();
        // Set after the components exist and before a test makes its first request, so the
        // downloads go through this client, which pumpUntilIdle also watches.
        VL_HTTPRequestUtils::VL_HTTPRequestProcessor::Instance()->setBackend(
            std::make_shared<VL_HTTPRequestUtils::VL_WebRequestBackend>(client));
    }
    ~VectorTileServerFixture() override {
        // Runs before the members are destroyed, so pool jobs finish while the scene and the
        // client are still alive. The stack is cleared afterwards, so nothing is carried into the
        // next test.
        plat::ThreadPool::shared().waitIdle();
        RequestStack::clear();
    }

    VL_VectorLayerDisplay* tileWithRequest(int x, int y) {
        plat::SceneObject* obj = plat::SceneObject::create("Tile");
        auto* info = obj->addComponent<KaltoTileInfo>();
        info->tileCoord = std::make_shared<GoogleTile>(x, y, 12);
        auto* display = obj->addComponent<VL_VectorLayerDisplay>();
        info->vectorLayerDisplay = display;
        display->init();
        // The request is left on the stack for the queue to send. It shares the tile's own
        // coordinate object and names the tile object as its creator, which is how the answer
        // finds its way back.
        VectorTileRequest::create(info->tileCoord, obj,
                                  server.openMapTilesBase() + tilePath(*info->tileCoord));
        return display;
    }

    // Until every request has been answered and handed on, then a few frames more.
    bool pumpUntilIdle() {
        // An answer passes through three places: the request stack, the client and the processor's
        // queue. One being empty says nothing about the others, so all three must be empty at
        // once. After 20 seconds the wait gives up and the result is false.
        const bool idle = vtest::pumpUntil(
            h, client,
            [&] {
                return RequestStack::getStackedImageryRequestNb() == 0 && client.inFlight() == 0 &&
                       processor->tileQueue.empty();
            },
            20s);
        h.step(3);
        // Checked again because the extra frames may have brought a late answer into the queue.
        return idle && processor->tileQueue.empty();
    }
};

TEST_F(VectorTileServerFixture, ServedTilesReachTheirTilesDecoded) {
    std::vector<VL_VectorLayerDisplay*> displays;
    for (int i = 0; i < 3; ++i)
        displays.push_back(tileWithRequest(2118 + i, 1459));
    ASSERT_TRUE(pumpUntilIdle());
    // Three tiles, three downloads: no tile was asked for twice.
    EXPECT_EQ(server.requestCount(TileClass::Vector), 3u);
    for (VL_VectorLayerDisplay* d : displays) {
        const GoogleTile& id = *d->tileInfo->tileCoord;
        const VectorTileContent& c = d->decodedTile;
        ASSERT_EQ(c.points.size(), 2u) << id.ToString();
        EXPECT_EQ(c.points[0].properties.at("name"), vtest::mvt::servedPeakName(id));
        // The served altitude depends on x, so neighbours differ: 2118 gives 1000 + 118 = 1118,
        // and 2119 gives 1119.
        EXPECT_EQ(c.points[0].altitude, 1000 + id.x % 1000);
        ASSERT_EQ(c.polylines.size(), 1u);
        // The route starts west of the tile: its first point is where it crosses the west edge.
        const TileBounds b = TileUtils::getGoogleTileBounds(id);
        EXPECT_EQ(c.polylines[0].points.front()->lng, static_cast<float>(b.westLong));
        EXPECT_EQ(c.polylines[0].points.back()->lng, static_cast<float>(b.eastLong));
    }
}

// Two groups of bad answers: those that arrive with success but hold no tile reach the reader and
// are logged with the tile's id, while failed or cut downloads are dropped before reading and
// leave no such line. In both groups the display stays empty.
TEST_F(VectorTileServerFixture, AnswersThatAreNoTileAreDroppedAndFailuresLeaveNoTrace) {
    struct Case {
        const char* name;
        TileFault fault;
        bool truncated;
        const char* logged; // in the line naming the tile, or none for a failed download
    } cases[] = {
        {"html page with status 200", TileFault::HtmlPage, false, "Cannot read vector tile 12/2118/1459"},
        {"empty body", TileFault::EmptyBody, false, "12/2118/1459: empty body"},
        {"not found", TileFault::NotFound, false, nullptr},
        {"server error", TileFault::ServerError, false, nullptr},
        {"cut short", TileFault::None, true, nullptr},
    };
    for (const Case& c : cases) {
        // Both settings are written in each round, so a fault from the previous case does not
        // carry over.
        server.setFault(TileClass::Vector, c.fault);
        server.setTruncated(TileClass::Vector, c.truncated);
        // A fresh capture per case; a line logged for an earlier case would otherwise satisfy or
        // spoil the check.
        vtest::LogCapture log;
        VL_VectorLayerDisplay* d = tileWithRequest(2118, 1459);
        ASSERT_TRUE(pumpUntilIdle()) << c.name;
        EXPECT_TRUE(d->decodedTile.points.empty()) << c.name;
        EXPECT_TRUE(d->decodedTile.polylines.empty()) << c.name;
        if (c.logged)
            EXPECT_TRUE(log.contains(c.logged)) << c.name;
        else
            EXPECT_FALSE(log.contains("Cannot read vector tile")) << c.name;
        // Nothing asks again.
        h.step(5);
        EXPECT_EQ(RequestStack::getStackedImageryRequestNb(), 0u) << c.name;
    }
    // Five cases, five downloads, although all of them ask for the same tile: no failure led to a
    // second attempt.
    EXPECT_EQ(server.requestCount(TileClass::Vector), 5u);
}

TEST(VectorTilesInTheMapScene, TheSceneHandsAnsweredVectorTilesToTheirTiles) {
    vtest::LoopbackTileServer server;
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    vtest::MapSceneRun run(h, server.baseUrl());
    // Two processors in the scene would leave it open which of them receives the answers.
    ASSERT_EQ(h.world().findObjectsOfType<VL_VectorTileRequestProcessor>(true).size(), 1u);
    // Tiles appear only after some frames; ten is the limit, and the assertion below turns a
    // timeout into a failure instead of a call to front() on an empty list.
    for (int i = 0; i < 10 && run.liveTiles().empty(); ++i)
        run.frame();
    ASSERT_FALSE(run.liveTiles().empty());
    TileSubDiv* tile = run.liveTiles().front();
    ASSERT_TRUE(tile->tileInfo && tile->tileInfo->vectorLayerDisplay);
    // The shared pointer itself is copied, not the numbers, so the request carries the same
    // coordinate object as the live tile.
    const std::shared_ptr<GoogleTile> id = tile->tileInfo->tileCoord;
    VectorTileRequest::create(id, &tile->sceneObject(), server.openMapTilesBase() + tilePath(*id));
    VL_VectorLayerDisplay* display = tile->tileInfo->vectorLayerDisplay;
    // Stops as soon as points arrive, and after 200 frames at the latest; the size check then
    // reports a tile that was not served.
    for (int i = 0; i < 200 && display->decodedTile.points.empty(); ++i)
        run.frame();
    ASSERT_EQ(display->decodedTile.points.size(), 2u);
    EXPECT_EQ(display->decodedTile.points[0].properties.at("name"), vtest::mvt::servedPeakName(*id));
}

} // namespace
