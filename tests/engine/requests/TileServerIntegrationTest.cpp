// Tile requests through the real web client (libcurl) against the loopback tile server.
#include "engine/net/VL_HTTPRequestProcessor.h"
#include "engine/net/VL_WebRequestBackend.h"
#include "engine/providers/GeoTiffElevationProvider.h"
#include "engine/providers/MultiDataProvider.h"
#include "engine/providers/OSMImageryProvider.h"
#include "engine/requests/KaltoDataRequest.h"
#include "engine/requests/RequestProcessor.h"
#include "engine/requests/RequestStack.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/TileUtils.h"
#include "platform/core/ThreadPool.h"
#include "platform/image/ImageCodec.h"
#include "platform/net/WebClient.h"
#include "platform/render/Texture.h"
#include "platform/storage/Files.h"
#include "tests/engine/requests/TileQueueRig.h"
#include "tests/support/HostileImages.h"
#include "tests/support/ResultMatchers.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/net/Pump.h"
#include "tests/support/tiles/LoopbackTileServer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace std::chrono_literals;
using vtest::TileClass;

// Runs the tile queue, the web client and a loopback server together, and checks what reaches the
// server and what comes back in each request. Each test queues requests through the multi-provider
// or creates them directly, then steps the scene until nothing is queued, running or in flight.
// Only then are the results, the rig's done lists and the server's records examined. The server
// can hold, delay, spoil or truncate its answers, which is how limits, failures and cancelling are
// provoked. Offline tiles are written below the temporary data folder before their requests are
// queued.
struct TileServerFixture : ::testing::Test, vtest::TileQueueRig {
    vtest::LoopbackTileServer server;
    vtest::TempDataFolder folder;
    plat::WebClient client; // outlives the scene, whose transport holds it
    // Declared last, so it is built before the constructor body needs a world and destroyed before
    // the client, folder and server.
    vtest::SceneHarness h;

    TileServerFixture() {
        buildTileQueue(server.imageryBase("topo"), server.terrainBase());
        // The transport polls the client once per frame.
        VL_HTTPRequestUtils::VL_HTTPRequestProcessor::Instance()->setBackend(
            std::make_shared<VL_HTTPRequestUtils::VL_WebRequestBackend>(client));
    }
    ~TileServerFixture() override {
        plat::ThreadPool::shared().waitIdle(); // cache writes, before the data folder goes
        // The stack is static and outlives the fixture; a test that stops early would otherwise
        // leave its requests to the next one.
        RequestStack::clear();
    }

    // Gives the result of pumpUntil, so callers assert it before reading any result.
    bool pumpUntilIdle(std::chrono::milliseconds timeout = 20s) {
        return vtest::pumpUntil(
            h, client,
            [&] {
                // A request leaves the stack when it starts and is then counted as running, so an
                // empty stack alone does not mean that the work is finished. All the conditions
                // must hold at once.
                return RequestStack::getStackedImageryRequestNb() == 0 &&
                       RequestStack::getStackedTerrainRequestNb() == 0 &&
                       processor->runningParallelRequestsForImagery == 0 &&
                       processor->runningParallelRequestsForTerrain == 0 && client.inFlight() == 0;
            },
            timeout);
    }

    plat::SceneObject* tileObject() { return plat::SceneObject::create("Tile"); }
};

// The texture's pixel (rows from the bottom) against a tile colour, within `tolerance` per channel.
void expectColour(const plat::Texture& tex, int x, int y, const vtest::TileColour& want, int tolerance = 0) {
    plat::Color c = tex.getPixel(x, y);
    // Channels come back as floats, so they are rounded to the nearest byte value; plain
    // truncation could turn 87 into 86 and fail at tolerance 0.
    auto byte = [](float v) { return static_cast<double>(std::lround(v * 255.f)); };
    EXPECT_NEAR(byte(c.r), want.r, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(byte(c.g), want.g, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(byte(c.b), want.b, tolerance) << "at " << x << "," << y;
}

// Packs a colour in the layout rgbaAt returns, with opaque alpha: (87, 187, 99) becomes
// 0x57BB63FF.
std::uint32_t rgbaOf(const vtest::TileColour& c) {
    return (std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) | (std::uint32_t(c.b) << 8) | 0xff;
}

// Queues 35 terrain and 35 imagery tiles against a limit of 10 per class, with five vector tiles
// beside them. Holding the answers makes the limit visible, since no slot can come free while the
// server counts what has arrived.
TEST_F(TileServerFixture, AtMostTenDownloadsPerClassReachTheServer) {
    server.setHold(true); // the first downloads wait in the server until all have arrived
    std::vector<std::shared_ptr<GoogleTile>> ids;
    for (int i = 0; i < 35; ++i) {
        // A grid of 7 by 5 distinct tiles, from 2130/1460 to 2136/1464, so that no two requests of
        // a class share a tile.
        auto id = std::make_shared<GoogleTile>(2130 + i % 7, 1460 + i / 7, 12);
        ids.push_back(id);
        auto obj = tileObject();
        multi->queueElevationRequest(id, obj);
        multi->queueImageRequest(id, obj, false, false);
    }
    for (std::size_t i = 0; i < 5; ++i)
        VectorTileRequest::create(ids[i], tileObject(),
                                  server.vectorBase() + "12/" + std::to_string(ids[i]->x) + "/" +
                                      std::to_string(ids[i]->y) + ".pbf");
    h.step();
    EXPECT_TRUE(server.waitForInProgress(TileClass::Terrain, 10, 10s));
    EXPECT_TRUE(server.waitForInProgress(TileClass::Imagery, 10, 10s));
    h.step(3); // frames while every slot is taken start nothing more
    // With a small delay on each answer, downloads keep overlapping while the remaining 25 of each
    // class move up, so the peak is also tested as slots are refilled.
    server.setLatency(20ms);
    server.setHold(false);
    ASSERT_TRUE(pumpUntilIdle());

    // Equality checks both sides: a lower peak would mean unused slots, a higher one a broken
    // limit.
    EXPECT_EQ(server.peakConcurrent(TileClass::Terrain), 10);
    EXPECT_EQ(server.peakConcurrent(TileClass::Imagery), 10);
    // Exactly one download per tile: none dropped in the queue, none fetched twice.
    EXPECT_EQ(server.requestCount(TileClass::Terrain), 35u);
    EXPECT_EQ(server.requestCount(TileClass::Imagery), 35u);
    EXPECT_EQ(server.requestCount(TileClass::Vector), 5u);
    // The sizes are asserted first because the loops below would pass without checking anything on
    // empty lists.
    ASSERT_EQ(elevationDone.size(), 35u);
    ASSERT_EQ(imageryDone.size(), 35u);
    ASSERT_EQ(vectorDone.size(), 5u);

    for (const auto& r : elevationDone) {
        ASSERT_FALSE(r->requestFailed) << r->url << " " << r->error;
        auto d = plat::decodeTiffFloat(r->data);
        ASSERT_TRUE(d) << d.error().message;
        const TileBounds b = TileUtils::getGoogleTileBounds(*r->TileCoord);
        // Column 0 of the last row is the south-west corner. Bounds are taken from each request's
        // own tile, so an answer handed to the wrong request would show up here.
        EXPECT_EQ(d->floatAt(0, 64), vtest::terrainHeight(b.southLat, b.westLong)) << r->url;
        EXPECT_EQ(r->texture, nullptr); // terrain stays bytes
    }
    for (const auto& r : imageryDone) {
        ASSERT_FALSE(r->requestFailed) << r->url << " " << r->error;
        ASSERT_TRUE(r->texture) << r->url;
        // Texture rows run from the bottom: (10, 10) lies in the south-west quarter.
        expectColour(*r->texture, 10, 10, vtest::tileColour(*r->TileCoord, 2));
    }
    for (const auto& rec : server.http().requests())
        EXPECT_FALSE(rec.hasHeader("decode-as-texture")) << rec.path;
}

// These requests are created directly with their own URLs instead of through the multi-provider,
// so one tile can be asked for in formats the layer is not set to.
TEST_F(TileServerFixture, ImageFormatsAndTheLayersUserAgent) {
    const GoogleTile t(2135, 1467, 12);
    auto id = std::make_shared<GoogleTile>(t);
    // Set before any request is created; the last loop expects it on every request sent, the
    // terrain one included.
    layer->requiredUserAgent = "Vallora-Test/2";
    auto jpg = KaltoImageryRequest::create(id, tileObject(), server.imageryBase("topo") + "12/2135/1467.jpg");
    auto webp =
        KaltoImageryRequest::create(id, tileObject(), server.imageryBase("sat") + "12/2135/1467.webp");
    // The terrain base has no trailing slash, unlike the imagery base, hence the leading one here.
    auto terr =
        KaltoTerrainElevationRequest::create(id, tileObject(), server.terrainBase() + "/12/2135/1467");
    ASSERT_TRUE(pumpUntilIdle());

    ASSERT_TRUE(jpg->texture);
    // Both coordinates are above 128 and texture rows count upwards, which gives quarter 1; the
    // tolerance is the one JPEG needs.
    expectColour(*jpg->texture, 200, 200, vtest::tileColour(t, 1), 4); // north-east quarter

    EXPECT_EQ(webp->texture, nullptr); // WebP stays bytes for the imagery processor
    auto d = plat::decodeWebp(webp->data);
    ASSERT_TRUE(d) << d.error().message;
    // Decoded images count rows from the top, so (10, 10) is the north-west quarter here, whereas
    // in a texture it is the south-west one.
    EXPECT_EQ(d->rgbaAt(10, 10), rgbaOf(vtest::tileColour(t, 0)));

    EXPECT_FALSE(terr->requestFailed) << terr->error; // a terrain path without extension
    for (const auto& rec : server.http().requests())
        EXPECT_EQ(rec.header("User-Agent"), "Vallora-Test/2") << rec.path;
}

// Separates failures of the transfer from answers that arrive whole but hold odd data: a missing
// or cut tile fails its request, while NaN heights or a wrong size only show once the bytes are
// decoded.
TEST_F(TileServerFixture, FaultsEndAsFailedOrOddAnswers) {
    // The filter spoils only tiles with x equal to 1, so tile 2/1 shows that a failure leaves its
    // neighbour alone.
    server.setFault(TileClass::Imagery, vtest::TileFault::NotFound,
                    [](const GoogleTile& g) { return g.x == 1; });
    server.setFault(TileClass::Terrain, vtest::TileFault::NaN, [](const GoogleTile& g) { return g.x == 1; });
    auto missing = KaltoImageryRequest::create(std::make_shared<GoogleTile>(1, 1, 12), tileObject(),
                                               server.imageryBase("topo") + "12/1/1.png");
    auto present = KaltoImageryRequest::create(std::make_shared<GoogleTile>(2, 1, 12), tileObject(),
                                               server.imageryBase("topo") + "12/2/1.png");
    auto nanTile = KaltoTerrainElevationRequest::create(std::make_shared<GoogleTile>(1, 1, 12), tileObject(),
                                                        server.terrainBase() + "/12/1/1.tif");
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_TRUE(missing->requestFailed);
    EXPECT_EQ(missing->texture, nullptr);
    EXPECT_FALSE(present->requestFailed);
    ASSERT_FALSE(nanTile->requestFailed);
    auto nan = plat::decodeTiffFloat(nanTile->data);
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(nan->floatAt(3, 3)));

    // Changed only after the first batch is idle, so these faults cannot touch the earlier
    // requests. Without a filter they are not tied to particular tiles.
    server.setFault(TileClass::Terrain, vtest::TileFault::WrongSize);
    server.setTruncated(TileClass::Imagery, true);
    auto small = KaltoTerrainElevationRequest::create(std::make_shared<GoogleTile>(5, 5, 12), tileObject(),
                                                      server.terrainBase() + "/12/5/5.tif");
    auto cut = KaltoImageryRequest::create(std::make_shared<GoogleTile>(5, 5, 12), tileObject(),
                                           server.imageryBase("topo") + "12/5/5.png");
    ASSERT_TRUE(pumpUntilIdle());
    auto s = plat::decodeTiffFloat(small->data);
    ASSERT_TRUE(s);
    // 64 samples a side instead of the usual 65; the request hands the bytes on without judging
    // their size.
    EXPECT_EQ(s->width, 64);
    EXPECT_TRUE(cut->requestFailed);
    // A failed download must give its slot back, or repeated failures would use up the limit and
    // stall the queue.
    EXPECT_EQ(processor->runningParallelRequestsForImagery, 0);
}

TEST_F(TileServerFixture, OversizedImageryIsRefusedFromTheNetworkAndTheOfflineArea) {
    server.setFault(TileClass::Imagery, vtest::TileFault::Oversized,
                    [](const GoogleTile& g) { return g.x == 1; });
    const auto area = folder.path() / "downloaded" / "Hostile area";
    // The path below the area follows the layer's settings, provider ID "topo" and extension
    // "png", then zoom, x and y; that is how tile 3/3 is found on disk.
    ASSERT_THAT(plat::writeFileAtomic(area / "topo/12/3/3.png", vtest::oneBitPng(2048, 2048)), vtest::IsOk());
    // Capturing starts before anything is queued, so the count at the end covers all three
    // requests.
    vtest::LogCapture log;
    auto big = multi->queueImageRequest(std::make_shared<GoogleTile>(1, 1, 12), tileObject(), false, false);
    auto fine = multi->queueImageRequest(std::make_shared<GoogleTile>(2, 1, 12), tileObject(), false, false);
    auto local = multi->queueImageRequest(std::make_shared<GoogleTile>(3, 3, 12), tileObject(), false, false);
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(local->dataSource, KaltoDataSource::local);
    EXPECT_EQ(big->dataSource, KaltoDataSource::web);
    for (const auto& r : {big, local}) {
        SCOPED_TRACE(r->url);
        EXPECT_FALSE(r->requestFailed) << r->error; // the answer came; its picture is refused
        EXPECT_EQ(r->texture, nullptr);
        // Cutting the URL at "12/" drops the server address or folder in front, leaving for
        // example "12/1/1.png", so one check serves both sources.
        EXPECT_TRUE(log.contains(r->url.substr(r->url.find("12/")) + ": size 2048x2048 is beyond the limit"));
    }
    ASSERT_TRUE(fine->texture);
    EXPECT_EQ(fine->texture->width(), 256);
    // One line for each refused picture and none for the good tile.
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(TileServerFixture, CancellingARunningDownloadAbortsIt) {
    server.setLatency(5s); // cut short when the server stops
    auto r = multi->queueImageRequest(std::make_shared<GoogleTile>(7, 7, 12), tileObject(), false, false);
    h.step();
    // Waiting until the server has the request makes sure that a running download is cancelled,
    // not one still in the queue.
    ASSERT_TRUE(server.waitForInProgress(TileClass::Imagery, 1, 10s));
    r->cancel();
    ASSERT_TRUE(pumpUntilIdle());
    // A cancelled request is still delivered, exactly once, so whoever waits for it gets an end.
    ASSERT_EQ(imageryDone.size(), 1u);
    EXPECT_TRUE(r->isDisposed);
    EXPECT_TRUE(r->requestFailed);
    // The error text tells a cancelled download from one that failed by itself.
    EXPECT_EQ(r->error, VL_HTTPRequestUtils::VL_HTTPRequestProcessor::kAbortedError);
}

TEST_F(TileServerFixture, OfflineAreaTilesAreReadFromDisk) {
    const GoogleTile t(2135, 1467, 12);
    // The area's name contains spaces, so the lookup has to cope with them in the path.
    const auto area = folder.path() / "downloaded" / "Saint-Gervais Les Bains 74";
    auto png = vtest::encodeTileImage(t, vtest::ImageFormat::Png);
    // Both files must exist before the requests are queued, since the source is expected to be
    // local from the start.
    ASSERT_THAT(plat::writeFileAtomic(area / "topo/12/2135/1467.png", png), vtest::IsOk());
    ASSERT_THAT(plat::writeFileAtomic(area / "terrain/12/2135/1467.tif", vtest::encodeTerrainTiff(t)),
                vtest::IsOk());
    auto id = std::make_shared<GoogleTile>(t);
    auto obj = tileObject();
    auto img = multi->queueImageRequest(id, obj, false, false);
    auto elev = multi->queueElevationRequest(id, obj);
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(img->dataSource, KaltoDataSource::local);
    EXPECT_EQ(elev->dataSource, KaltoDataSource::local);
    ASSERT_FALSE(img->requestFailed) << img->error;
    ASSERT_TRUE(img->texture);
    // Near the top right corner of the texture, which is the north-east quarter; PNG allows an
    // exact match.
    expectColour(*img->texture, 250, 250, vtest::tileColour(t, 1));
    ASSERT_FALSE(elev->requestFailed) << elev->error;
    EXPECT_TRUE(plat::decodeTiffFloat(elev->data));
    EXPECT_EQ(server.http().requestCount(), 0u); // nothing went to the network
}

} // namespace
