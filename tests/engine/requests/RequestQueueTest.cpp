/*
 * Drives tile requests from creation to their stored result, with a fake HTTP client under the
 * real transport. Creating a request puts it in a static queue in `RequestStack`, one for terrain
 * and one shared by imagery and vector tiles. On each step the processor starts waiting requests
 * while slots are free, and the transport delivers answers, timeouts and aborts that are due.
 * Finished requests end up in the `imageryDone`, `elevationDone` and `vectorDone` lists. A test
 * therefore has to step the world between an action and its effect, and the slot counters must
 * return to zero once everything has been answered.
 */
#include "engine/net/VL_HTTPResponse.h"
#include "engine/providers/ImageryProvider.h"
#include "engine/requests/KaltoLocalMapDataService.h"
#include "platform/storage/Files.h"
#include "tests/engine/requests/RequestFixture.h"
#include "tests/support/ResultMatchers.h"

#include <random>

namespace {

using vtest::FakeTileBackend;

struct RequestQueue : vtest::RequestFixture {};

std::string imgUrl(int i) {
    // Zoom 12, x = i, y = 0, in the URL order zoom/x/y.
    return "http://img.test/12/" + std::to_string(i) + "/0.png";
}

TEST_F(RequestQueue, ImageryStartsNewestFirstWithinTheLimit) {
    for (int i = 0; i < 3; ++i)
        KaltoImageryRequest::create(tile(i, 0, 12), tileObject(), imgUrl(i));
    h.step();
    // Compared as a set, because the transport starts the requests sent within one frame in
    // reverse, so the order in the log is not the order in which the processor picked them.
    EXPECT_EQ(sentSet(), (std::set<std::string>{imgUrl(2), imgUrl(1), imgUrl(0)}));
    EXPECT_EQ(processor->runningParallelRequestsForImagery, 3);

    // 15 more while 3 run: 7 start in the next frame, the newest first; 8 wait.
    for (int i = 3; i < 18; ++i)
        KaltoImageryRequest::create(tile(i, 0, 12), tileObject(), imgUrl(i));
    h.step();
    ASSERT_EQ(sentUrls().size(), 10u);
    std::set<std::string> newest;
    // The newest seven are 17 down to 11, which leaves 3 to 10 waiting.
    for (int k = 0; k < 7; ++k)
        newest.insert(imgUrl(17 - k));
    // Skips the first three entries, which were sent in the frame before.
    EXPECT_EQ(sentSet(3), newest);
    EXPECT_EQ(processor->runningParallelRequestsForImagery, 10);
    EXPECT_EQ(processor->runningImageRequest, 10);
    EXPECT_EQ(RequestStack::getStackedImageryRequestNb(), 8u);
    EXPECT_EQ(processor->imageryRequestNbInQueue, 8);

    // One answer frees one slot, taken by the newest waiting request.
    FakeTileBackend::succeed(*transport->byUrl(imgUrl(2)));
    h.step(); // the transport delivers the answer
    // The freed slot is not refilled in the frame that delivers the answer, so the count reads 9
    // here and the next step starts a request.
    EXPECT_EQ(processor->runningParallelRequestsForImagery, 9);
    ASSERT_EQ(imageryDone.size(), 1u);
    EXPECT_EQ(imageryDone[0]->url, imgUrl(2));
    h.step();
    EXPECT_EQ(transport->sent.size(), 11u);
    // Of the waiting 3 to 10, the newest is 10.
    EXPECT_EQ(transport->sent.back()->sent.url, imgUrl(10));
}

// Terrain goes the other way round from imagery: of 14 requests the first ten, 0 to 9, are sent
// and the last four wait. The 12 imagery requests fill their own ten slots in the same frame, so
// neither kind takes slots from the other.
TEST_F(RequestQueue, TerrainStartsOldestFirstWithinItsOwnLimit) {
    for (int i = 0; i < 14; ++i)
        KaltoTerrainElevationRequest::create(tile(i, 0, 10), tileObject(),
                                             "http://terrain.test/10/" + std::to_string(i));
    for (int i = 0; i < 12; ++i)
        KaltoImageryRequest::create(tile(i, 1, 12), tileObject(), imgUrl(i));
    h.step();
    EXPECT_EQ(processor->runningParallelRequestsForTerrain, 10);
    EXPECT_EQ(processor->runningTerrainRequest, 10);
    EXPECT_EQ(processor->runningParallelRequestsForImagery, 10);
    EXPECT_EQ(RequestStack::getStackedTerrainRequestNb(), 4u);
    std::set<std::string> terrainSent, oldest;
    for (const auto& e : transport->sent)
        if (e->sent.url.starts_with("http://terrain.test")) terrainSent.insert(e->sent.url);
    for (int i = 0; i < 10; ++i)
        oldest.insert("http://terrain.test/10/" + std::to_string(i));
    EXPECT_EQ(terrainSent, oldest);

    // The limits are scene settings.
    processor->allowedParallelRequestsForTerrain = 12;
    h.step();
    EXPECT_EQ(processor->runningParallelRequestsForTerrain, 12);
}

// Terrain at zoom 7 is completed without a download: it is reported done with empty data, is not
// marked as sent and holds no slot. Its resolution is kept. Zoom 8 is the first level that goes to
// the network.
TEST_F(RequestQueue, CoarseTerrainIsNeverDownloaded) {
    auto r7 = KaltoTerrainElevationRequest::create(tile(66, 45, 7), tileObject(),
                                                   "http://terrain.test/7/66/45.tif", 65);
    auto r8 = KaltoTerrainElevationRequest::create(tile(132, 90, 8), tileObject(),
                                                   "http://terrain.test/8/132/90.tif");
    h.step();
    ASSERT_EQ(elevationDone.size(), 1u); // in the frame it starts
    EXPECT_EQ(elevationDone[0], r7);
    EXPECT_FALSE(r7->requestSent);
    EXPECT_TRUE(r7->data.empty());
    EXPECT_EQ(r7->ElevationResolution, 65);
    ASSERT_EQ(transport->sent.size(), 1u);
    EXPECT_EQ(transport->sent[0]->sent.url, "http://terrain.test/8/132/90.tif");
    EXPECT_EQ(processor->runningParallelRequestsForTerrain, 1); // only the zoom-8 tile holds a slot
    EXPECT_EQ(processor->runningTerrainRequest, 1);
}

TEST_F(RequestQueue, TimeoutsGrowWithZoom) {
    // The steps lie between 7 and 8 and between 9 and 10: 5 seconds up to zoom 7, 10 seconds for 8
    // and 9, 25 seconds from 10 on.
    const std::pair<int, float> table[] = {{0, 5}, {7, 5}, {8, 10}, {9, 10}, {10, 25}, {19, 25}};
    for (auto [z, s] : table)
        EXPECT_EQ(KaltoDataRequest::timeoutForZoom(z), s) << "zoom " << z;

    KaltoImageryRequest::create(tile(1, 1, 7), tileObject(), "http://img.test/7.png");
    KaltoImageryRequest::create(tile(1, 1, 9), tileObject(), "http://img.test/9.png");
    KaltoImageryRequest::create(tile(1, 1, 14), tileObject(), "http://img.test/14.png");
    h.step();
    EXPECT_EQ(transport->byUrl("http://img.test/7.png")->sent.timeoutSeconds, 5.f);
    EXPECT_EQ(transport->byUrl("http://img.test/9.png")->sent.timeoutSeconds, 10.f);
    EXPECT_EQ(transport->byUrl("http://img.test/14.png")->sent.timeoutSeconds, 25.f);

    // On the transport's clock the zoom-7 request times out first and gives its slot back.
    now = 5.f;
    h.step();
    EXPECT_TRUE(imageryDone.empty()); // exactly the limit is no timeout
    now = 5.5f;
    h.step();
    EXPECT_EQ(imageryDone.size(), 1u);
    EXPECT_TRUE(imageryDone[0]->timedOut);
    EXPECT_TRUE(imageryDone[0]->requestFailed);
    // Three were running and one timed out; the limits of 10 and 25 seconds are still far off.
    EXPECT_EQ(processor->runningParallelRequestsForImagery, 2);
}

TEST_F(RequestQueue, AnswerIsStoredWithTimesFromTheClock) {
    auto r = KaltoImageryRequest::create(tile(1, 2, 12), tileObject(), "http://img.test/a.png");
    h.step();
    // Copied now, so the duration below is measured from the time noted at sending.
    const plat::DateTime sent = r->sentTime;
    EXPECT_TRUE(r->requestSent);
    // Times are kept as local time, so the clock's UTC ticks are converted before comparing.
    EXPECT_EQ(sent, plat::DateTime(h.clock().utcNowTicks(), plat::DateTimeKind::Utc).toLocalTime());
    h.clock().advance(2.0);
    FakeTileBackend::succeed(*transport->sent[0], "PNGDATA");
    h.step();
    EXPECT_TRUE(r->requestDone);
    EXPECT_FALSE(r->requestFailed);
    EXPECT_EQ(std::string(r->data.begin(), r->data.end()), "PNGDATA");
    // The clock is moved by 2 seconds and the delivering step adds one frame of 1/60, about 2.0167
    // in all.
    EXPECT_NEAR((r->endTime - sent).totalSeconds(), 2.0 + 1.0 / 60, 1e-4); // and the frame it took
    EXPECT_EQ(r->dataSource, KaltoDataSource::web);

    auto f = KaltoImageryRequest::create(tile(1, 3, 12), tileObject(), "http://img.test/b.png");
    h.step();
    FakeTileBackend::fail(*transport->byUrl("http://img.test/b.png"));
    h.step();
    EXPECT_TRUE(f->requestFailed);
    // An error status is still an answer: the request counts as done and as failed. Without any
    // response, as below, it is failed but not done.
    EXPECT_TRUE(f->requestDone);
    EXPECT_EQ(f->error, "HTTP/1.1 404 Not Found");

    auto n = KaltoImageryRequest::create(tile(1, 4, 12), tileObject(), "u");
    n->storeRequestResult(nullptr);
    EXPECT_TRUE(n->requestFailed);
    EXPECT_FALSE(n->requestDone);
}

// The marker asks for the answer to be decoded as a texture. It is set for .jpg, .png and image
// URLs without an extension, and left off for WebP, .tif and .pbf. For WebP a `format=webp` in the
// query counts as much as the extension.
TEST_F(RequestQueue, DecodeMarkerAndUserAgent) {
    struct Case {
        DataRequestType kind;
        std::string url;
        bool marker;
    };
    const Case cases[] = {
        {DataRequestType::image, "http://img.test/1.jpg", true},
        {DataRequestType::image, "http://img.test/1", true},
        {DataRequestType::image, "http://img.test/1.webp", false},
        {DataRequestType::image, "http://img.test/1?format=webp", false},
        {DataRequestType::terrain, "http://terrain.test/10/1/1.png", true},
        {DataRequestType::terrain, "http://terrain.test/10/1/1.tif", false},
        {DataRequestType::vector, "http://vec.test/12/1/1.png", true},
        {DataRequestType::vector, "http://vec.test/12/1/1.pbf", false},
    };
    // The agent is set on the imagery layer but is expected on terrain and vector requests as
    // well.
    layer->requiredUserAgent = "Vallora-Test/1.0";
    for (const Case& c : cases) {
        if (c.kind == DataRequestType::image)
            KaltoImageryRequest::create(tile(1, 1, 12), tileObject(), c.url);
        if (c.kind == DataRequestType::terrain)
            KaltoTerrainElevationRequest::create(tile(1, 1, 12), tileObject(), c.url);
        if (c.kind == DataRequestType::vector) VectorTileRequest::create(tile(1, 1, 12), tileObject(), c.url);
    }
    // Four imagery, two terrain and two vector requests fit within the limits, so one step sends
    // all eight.
    h.step();
    for (const Case& c : cases) {
        auto e = transport->byUrl(c.url);
        ASSERT_TRUE(e) << c.url;
        EXPECT_EQ(e->sent.decodeAsTexture, c.marker) << c.url;
        // The marker must travel as a field of the exchange description and not reach the server
        // as a header.
        EXPECT_FALSE(FakeTileBackend::hasHeader(e->sent, "decode-as-texture")) << "on the wire: " << c.url;
        EXPECT_EQ(FakeTileBackend::header(e->sent, "User-Agent"), "Vallora-Test/1.0") << c.url;
    }

    // An empty agent must leave the header out altogether rather than send it empty.
    layer->requiredUserAgent.clear();
    KaltoImageryRequest::create(tile(1, 1, 12), tileObject(), "http://img.test/plain.jpg");
    h.step();
    EXPECT_FALSE(
        FakeTileBackend::hasHeader(transport->byUrl("http://img.test/plain.jpg")->sent, "User-Agent"));
}

TEST_F(RequestQueue, CancellingAWaitingRequestLeavesTheTilesOtherRequestsWaiting) {
    processor->setEnabled(false); // nothing starts while the queues are arranged
    auto a = tile(533, 366, 10);
    auto other = tile(534, 366, 10);
    auto objA = tileObject("A");
    auto img0 = KaltoImageryRequest::create(other, tileObject(), "http://img.test/other0.png");
    auto terrA = KaltoTerrainElevationRequest::create(a, objA, "http://terrain.test/A.tif");
    // terrA, imgA and vecA share the same id object, so a cancel that went by tile instead of by
    // request would remove all three.
    auto imgA = KaltoImageryRequest::create(a, objA, "http://img.test/A.png");
    auto vecA = VectorTileRequest::create(a, objA, "http://vec.test/A.pbf");
    auto img1 = KaltoImageryRequest::create(other, tileObject(), "http://img.test/other1.png");

    imgA->cancel();
    // Vector requests wait in the imagery queue, and the removal keeps the order of the others.
    EXPECT_EQ(RequestStack::imageryRequestQueue,
              (std::vector<std::shared_ptr<KaltoDataRequest>>{img0, vecA, img1}));
    ASSERT_EQ(RequestStack::terrainRequestQueue.size(), 1u);
    EXPECT_EQ(RequestStack::terrainRequestQueue[0], terrA);
    // Disposal marks a request that was cancelled after sending. This one was still waiting and is
    // simply taken out of the queue.
    EXPECT_FALSE(imgA->isDisposed);

    processor->setEnabled(true);
    h.step();
    EXPECT_EQ(sentSet(), (std::set<std::string>{"http://img.test/other1.png", "http://vec.test/A.pbf",
                                                "http://img.test/other0.png", "http://terrain.test/A.tif"}));
}

// Both tiles have the numbers 10, 10, 12, so a comparison by value would remove all four requests.
// Cancelling goes by the address of the id object and must leave t1 and t2 waiting.
TEST_F(RequestQueue, RequestsKnowTheirTileByTheIdObject) {
    processor->setEnabled(false);
    auto first = tile(10, 10, 12);
    auto twin = tile(10, 10, 12); // equal numbers, another id object
    auto f1 = KaltoImageryRequest::create(first, tileObject(), "1");
    auto t1 = KaltoImageryRequest::create(twin, tileObject(), "2");
    auto f2 = KaltoTerrainElevationRequest::create(first, tileObject(), "3");
    auto t2 = KaltoTerrainElevationRequest::create(twin, tileObject(), "4");
    RequestStack::cancelRequest4Tile(first.get());
    EXPECT_EQ(RequestStack::imageryRequestQueue, (std::vector<std::shared_ptr<KaltoDataRequest>>{t1}));
    ASSERT_EQ(RequestStack::terrainRequestQueue.size(), 1u);
    EXPECT_EQ(RequestStack::terrainRequestQueue[0], t2);
    // A request that is not waiting any more is not found.
    EXPECT_FALSE(RequestStack::cancelRequest(*f1));
}

TEST_F(RequestQueue, CancellingASentRequestAbortsItAndFreesItsSlot) {
    auto r = KaltoImageryRequest::create(tile(1, 1, 12), tileObject(), "http://img.test/x.png");
    h.step();
    ASSERT_EQ(transport->running().size(), 1u);
    r->cancel();
    // Set at once by the cancel, but the slot comes back only when the transport reports the end
    // in the next frame.
    EXPECT_TRUE(r->isDisposed);
    h.step(); // the transport ends it as aborted
    EXPECT_EQ(transport->sent[0]->releases, 1);
    // An aborted request still goes through the normal completion. That is what returns its slot,
    // so it shows up in the done list as disposed and failed.
    ASSERT_EQ(imageryDone.size(), 1u);
    EXPECT_TRUE(imageryDone[0]->isDisposed);
    EXPECT_TRUE(imageryDone[0]->requestFailed);
    EXPECT_EQ(processor->runningParallelRequestsForImagery, 0);
    EXPECT_EQ(processor->runningImageRequest, 0);
}

TEST_F(RequestQueue, ACancelledRequestStaysDisposedWhateverAnswerComesBack) {
    auto r = KaltoImageryRequest::create(tile(1, 1, 12), tileObject(), "http://img.test/cached.png");
    h.step();
    r->cancel();
    // An answer that does not report the abort (as a cached one may) leaves the request disposed.
    const VL_HTTPRequestUtils::VL_HTTPResponse cached(200, 0.f, VL_HTTPRequestUtils::Bytes{1, 2, 3},
                                                      std::nullopt, false, false, nullptr, true, nullptr);
    r->storeRequestResult(&cached);
    EXPECT_TRUE(r->isDisposed);
    // The failed flag follows the answer, here a 200 without an error. Whoever uses the result
    // must therefore check `isDisposed` too.
    EXPECT_FALSE(r->requestFailed);
}

TEST_F(RequestQueue, VectorTilesTakeAnImagerySlotOnlyWhileStarting) {
    for (int i = 0; i < 9; ++i)
        KaltoImageryRequest::create(tile(i, 0, 12), tileObject(), imgUrl(i));
    // Nine imagery requests leave one of the ten slots free.
    h.step();
    ASSERT_EQ(processor->runningParallelRequestsForImagery, 9);
    KaltoImageryRequest::create(tile(50, 0, 12), tileObject(), imgUrl(50));
    // These are queued after imagery request 50 and the queue starts the newest first, so they go
    // ahead of it. If a vector tile kept its slot, the first would use up the free one and request
    // 50 would stay waiting. In total 9 + 5 + 1 = 15 are sent.
    for (int i = 0; i < 5; ++i)
        VectorTileRequest::create(tile(i, 0, 12), tileObject(),
                                  "http://vec.test/" + std::to_string(i) + ".pbf");
    h.step();
    // The five vector tiles and then the imagery request fit in the one free slot.
    EXPECT_EQ(transport->sent.size(), 15u);
    EXPECT_TRUE(transport->byUrl(imgUrl(50)));
    EXPECT_EQ(processor->runningParallelRequestsForImagery, 10);
    FakeTileBackend::succeed(*transport->byUrl("http://vec.test/0.pbf"));
    h.step();
    ASSERT_EQ(vectorDone.size(), 1u);
    // Since a vector tile holds no slot while it downloads, its answer must not lower the count;
    // otherwise an eleventh imagery download could start.
    EXPECT_EQ(processor->runningParallelRequestsForImagery, 10); // vector answers give nothing back
}

TEST_F(RequestQueue, TileLoadedActionRunsAfterEachImageryAnswer) {
    int loaded = 0;
    processor->tileLoadedAction = [&] {
        ++loaded;
        // The action sees the state after completion, so it can rely on the counter no longer
        // including the tile just loaded.
        EXPECT_EQ(processor->runningImageRequest, 0); // after the slot was given back
    };
    KaltoImageryRequest::create(tile(1, 1, 12), tileObject(), "http://img.test/1.png");
    KaltoTerrainElevationRequest::create(tile(1, 1, 12), tileObject(), "http://terrain.test/1.tif");
    h.step();
    for (auto& e : transport->running())
        FakeTileBackend::succeed(*e);
    h.step();
    // The terrain request is answered in the same frame but does not trigger the action.
    EXPECT_EQ(loaded, 1);
}

TEST_F(RequestQueue, ProvidersQueueTheirTilesRequests) {
    auto t = tile(3, 5, 4);
    auto obj = tileObject();
    // Set on the provider before queueing; the elevation request takes the value over, as checked
    // below.
    multi->ElevationResolution = 33;
    // The first flag marks a layer switch and the second an overlay. An overlay asks for the snow
    // mask URL instead of the layer's own.
    auto img = multi->queueImageRequest(t, obj, true, false);
    auto mask = multi->queueImageRequest(t, obj, false, true);
    auto elev = multi->queueElevationRequest(t, obj);
    ASSERT_TRUE(img && mask && elev);
    // Tile x 3, y 5, zoom 4 becomes 4/3/5.
    EXPECT_EQ(img->url, "http://img.test/4/3/5.png");
    EXPECT_TRUE(img->layerSwitch);
    EXPECT_FALSE(img->isOverlayRequest);
    EXPECT_EQ(mask->url, TileProvider::snowMaskUrl(*t));
    EXPECT_TRUE(mask->isOverlayRequest);
    EXPECT_EQ(elev->url, "http://terrain.test/4/3/5.tif");
    EXPECT_EQ(elev->ElevationResolution, 33);
    // The shared pointer itself is compared: the request must keep the caller's id object, since
    // cancelling by tile depends on its address.
    EXPECT_EQ(img->TileCoord, t);
    EXPECT_EQ(img->RequestCreator.get(), obj);
    EXPECT_EQ(RequestStack::getStackedImageryRequestNb(), 2u);
    EXPECT_EQ(RequestStack::getStackedTerrainRequestNb(), 1u);

    multi->LoadImagery = false;
    multi->LoadElevation = false;
    // With loading switched off the provider returns null and queues nothing, so callers have to
    // expect a null request. The queue sizes below stay at 2 and 1.
    EXPECT_EQ(multi->queueImageRequest(t, obj, false, false), nullptr);
    EXPECT_EQ(multi->queueElevationRequest(t, obj), nullptr);
    EXPECT_EQ(RequestStack::getStackedImageryRequestNb(), 2u);
    EXPECT_EQ(RequestStack::getStackedTerrainRequestNb(), 1u);
}

// Two layer switches in quick succession while the terrain queue is long: each switch cancels the
// tiles' waiting imagery requests and queues new ones. No tile may lose its terrain request.
TEST_F(RequestQueue, LayerSwitchStormLeavesEveryTileItsTerrain) {
    struct Tile {
        std::shared_ptr<GoogleTile> id;
        plat::SceneObject* obj;
        std::shared_ptr<KaltoTerrainElevationRequest> terrain;
        std::shared_ptr<KaltoImageryRequest> image;
    };
    std::vector<Tile> tiles;
    for (int i = 0; i < 40; ++i) {
        // Terrain and image of a tile get the same id object, as the fault this test guards
        // against would be a cancel reaching across from one to the other.
        Tile t{tile(4000 + i, 2900, 13), tileObject(), nullptr, nullptr};
        t.terrain = multi->queueElevationRequest(t.id, t.obj);
        t.image = multi->queueImageRequest(t.id, t.obj, false, false);
        tiles.push_back(t);
    }
    h.step(); // 10 terrain and 10 imagery downloads run, the rest wait

    for (int round = 0; round < 2; ++round) {
        // The server differs in each round, so the URL of a finished image tells which switch it
        // came from.
        layer->serverUrl = round == 0 ? "http://img2.test/" : "http://img3.test/";
        for (Tile& t : tiles) {
            // Ten images are running at the first switch and are aborted; the waiting ones are
            // just removed from the queue. Both paths must leave the terrain requests alone.
            t.image->cancel();
            t.image = multi->queueImageRequest(t.id, t.obj, true, false);
        }
        h.step();
    }

    // Answer everything that runs, frame by frame, until the queues are empty.
    for (int frame = 0;
         frame < 100 && (!transport->running().empty() || RequestStack::getStackedTerrainRequestNb() > 0 ||
                         RequestStack::getStackedImageryRequestNb() > 0);
         ++frame) {
        // `running()` returns a new list, so changing the states while looping over it does not
        // disturb the loop.
        for (auto& e : transport->running())
            FakeTileBackend::succeed(*e);
        h.step();
    }
    for (const Tile& t : tiles) {
        EXPECT_TRUE(t.terrain->requestDone) << t.id->ToString();
        // Counted rather than just found, so a request reported twice fails as well as a lost one.
        EXPECT_EQ(std::count(elevationDone.begin(), elevationDone.end(), t.terrain), 1) << t.id->ToString();
        EXPECT_TRUE(t.image->requestDone);
        EXPECT_TRUE(t.image->url.starts_with("http://img3.test/")) << t.image->url;
    }
    EXPECT_EQ(processor->runningParallelRequestsForImagery, 0);
    EXPECT_EQ(processor->runningParallelRequestsForTerrain, 0);
    EXPECT_EQ(processor->runningImageRequest, 0);
    EXPECT_EQ(processor->runningTerrainRequest, 0);
}

// A bounded random schedule of creations, cancellations, answers and timeouts: every slot taken is
// given back, at most 10 + 10 downloads ever run, and every sent request is answered once.
TEST_F(RequestQueue, SlotsAlwaysComeBack) {
    // A fixed seed gives the same schedule on each run, so a failure can be repeated.
    std::mt19937 rng(20241110);
    std::vector<std::shared_ptr<KaltoDataRequest>> live;
    std::size_t peakImagery = 0, peakTerrain = 0;
    for (int frame = 0; frame < 300; ++frame) {
        const int creations = static_cast<int>(rng() % 6);
        for (int i = 0; i < creations; ++i) {
            // Zooms run from 8 to 15, so the terrain requests here go to the network instead of
            // being completed without a download.
            auto t = tile(static_cast<int>(rng() % 1000), 7, 8 + static_cast<int>(rng() % 8));
            switch (rng() % 3) {
            case 0:
                live.push_back(KaltoImageryRequest::create(t, tileObject(), "http://img.test/i.png"));
                break;
            case 1:
                live.push_back(
                    KaltoTerrainElevationRequest::create(t, tileObject(), "http://terrain.test/t.tif"));
                break;
            default:
                live.push_back(VectorTileRequest::create(t, tileObject(), "http://vec.test/v.pbf"));
                break;
            }
        }
        // Finished requests stay in `live`, so a cancel may hit one that is waiting, running or
        // long since answered. None of these may upset the counters.
        if (!live.empty() && rng() % 4 == 0) live[rng() % live.size()]->cancel();
        for (auto& e : transport->running()) {
            // On average one exchange in five succeeds, one fails and three are left open in a
            // frame.
            switch (rng() % 5) {
            case 0:
                FakeTileBackend::succeed(*e);
                break;
            case 1:
                FakeTileBackend::fail(*e);
                break;
            default:
                break; // still running, may time out
            }
        }
        // Up to 1.999 seconds a frame, about one on average. At these zooms the timeouts are 10 or
        // 25 seconds, so exchanges left open for many frames can expire.
        now += static_cast<float>(rng() % 2000) / 1000.f;
        h.step();
        std::size_t img = 0, ter = 0;
        for (auto& e : transport->running())
            (e->sent.url.starts_with("http://terrain.test") ? ter : img) += 1;
        peakImagery = std::max(peakImagery, img);
        peakTerrain = std::max(peakTerrain, ter);
        // Below zero would mean that a slot was given back twice, for example by a cancel and an
        // answer for the same request.
        ASSERT_GE(processor->runningParallelRequestsForImagery, 0);
        ASSERT_LE(processor->runningParallelRequestsForImagery, 10);
        ASSERT_LE(processor->runningParallelRequestsForTerrain, 10);
    }
    // Drain: answer all, start the rest, until nothing is left.
    for (int frame = 0; frame < 2000; ++frame) {
        for (auto& e : transport->running())
            FakeTileBackend::succeed(*e);
        h.step();
        if (transport->running().empty() && RequestStack::getStackedImageryRequestNb() == 0 &&
            RequestStack::getStackedTerrainRequestNb() == 0)
            break;
    }
    EXPECT_EQ(processor->runningParallelRequestsForImagery, 0);
    EXPECT_EQ(processor->runningImageRequest, 0);
    EXPECT_EQ(processor->runningParallelRequestsForTerrain, 0);
    EXPECT_EQ(processor->runningTerrainRequest, 0);
    EXPECT_LE(peakTerrain, 10u);
    // Vector downloads are not capped, so only the imagery requests are counted against the limit.
    h.step(2);
    for (const auto& e : transport->sent)
        EXPECT_EQ(e->releases, 1) << e->sent.url;
}

TEST_F(RequestQueue, OfflineFilesAreTriedBeforeTheNetwork) {
    const auto areas = folder.path() / "downloaded";
    const auto put = [&](const std::filesystem::path& rel) {
        ASSERT_THAT(plat::writeFileAtomic(areas / rel, std::string_view("tile")), vtest::IsOk());
    };
    put("Saint-Gervais Les Bains 74/topo/12/2135/1467.png");
    put("Saint-Gervais Les Bains 74/terrain/12/2135/1467.tif");
    put("Saint-Gervais Les Bains 74/openmaptiles/12/2135/1467.pbf");
    auto t = tile(2135, 1467, 12);
    auto img = KaltoImageryRequest::create(t, tileObject(), "http://img.test/12/2135/1467.png");
    // The last argument marks this as an overlay. The tile does have an offline topo picture, so a
    // lookup that ignored the mark would wrongly serve it as the mask.
    auto mask = KaltoImageryRequest::create(t, tileObject(), TileProvider::snowMaskUrl(*t), false, true);
    auto elev = KaltoTerrainElevationRequest::create(t, tileObject(), "http://terrain.test/12/2135/1467.tif");
    auto vec = VectorTileRequest::create(t, tileObject(), "http://vec.test/12/2135/1467.pbf");
    // One column further east, where no file was stored, so the request keeps its network URL.
    auto miss =
        KaltoImageryRequest::create(tile(2136, 1467, 12), tileObject(), "http://img.test/12/2136/1467.png");
    h.step();
    // The path is appended as it is, with the spaces in the area name unescaped.
    const std::string base = "file://" + (areas / "Saint-Gervais Les Bains 74").string();
    // The URL is replaced when the request starts, not when it is created, so it can only be
    // checked after the step.
    EXPECT_EQ(img->url, base + "/topo/12/2135/1467.png");
    EXPECT_EQ(img->dataSource, KaltoDataSource::local);
    EXPECT_EQ(elev->url, base + "/terrain/12/2135/1467.tif");
    EXPECT_EQ(elev->dataSource, KaltoDataSource::local);
    EXPECT_EQ(vec->url, base + "/openmaptiles/12/2135/1467.pbf");
    EXPECT_EQ(mask->url, TileProvider::snowMaskUrl(*t)); // snow masks are never offline
    EXPECT_EQ(mask->dataSource, KaltoDataSource::web);
    EXPECT_EQ(miss->dataSource, KaltoDataSource::web);
    EXPECT_EQ(miss->url, "http://img.test/12/2136/1467.png");
    EXPECT_TRUE(transport->byUrl(img->url));
}

} // namespace

namespace {

// Runs without the request fixture, whose rig already brings a processor along.
TEST(RequestProcessorPlacement, TheFirstRequestBringsAProcessorIntoAScene) {
    // The queues are static, so requests left by an earlier test would be sent here too and spoil
    // the counts.
    RequestStack::clear();
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    auto backend = std::make_shared<vtest::FakeTileBackend>();
    VL_HTTPRequestUtils::VL_HTTPRequestProcessor::Instance()->setBackend(backend);
    auto r = KaltoImageryRequest::create(std::make_shared<GoogleTile>(1, 1, 12),
                                         plat::SceneObject::create("Tile"), "http://img.test/1.png");
    // The processor exists as soon as the request is created, before any frame has run.
    EXPECT_EQ(h.world().findObjectsOfType<RequestProcessor>().size(), 1u);
    h.step(2);
    EXPECT_TRUE(r->requestSent);
    EXPECT_EQ(backend->sent.size(), 1u);
    // A request without a creator object is accepted, and it finds the existing processor instead
    // of adding a second one.
    KaltoTerrainElevationRequest::create(std::make_shared<GoogleTile>(1, 1, 12), nullptr,
                                         "http://t.test/1.tif");
    EXPECT_EQ(h.world().findObjectsOfType<RequestProcessor>().size(), 1u);
    // The queues outlive this world, and the terrain request is still waiting in them.
    RequestStack::clear();
}

} // namespace

namespace {

TEST(RequestAnswers, ACutOffSuccessCountsAsFailed) {
    vtest::SceneHarness h;
    RequestStack::clear();
    auto r =
        KaltoImageryRequest::create(std::make_shared<GoogleTile>(1, 1, 12), nullptr, "http://img.test/1.png");
    const VL_HTTPRequestUtils::VL_HTTPResponse cut(200, 0.1f, VL_HTTPRequestUtils::Bytes{1, 2},
                                                   "transfer closed", false, false, nullptr, false, nullptr);
    // The result is stored directly, without a transport. The status is 200 and there are bytes,
    // but the error text alone makes the request count as failed.
    r->storeRequestResult(&cut);
    EXPECT_TRUE(r->requestFailed);
    EXPECT_EQ(r->error, "transfer closed");
    const VL_HTTPRequestUtils::VL_HTTPResponse whole(200, 0.1f, VL_HTTPRequestUtils::Bytes{1, 2},
                                                     std::nullopt, false, false, nullptr, false, nullptr);
    r->storeRequestResult(&whole);
    // Storing a second result works the flag out anew, so an earlier failure does not stick. This
    // differs from `isDisposed`, which stays set after a cancel.
    EXPECT_FALSE(r->requestFailed);
    // Creating the request also queued it, and it was never sent, so it has to be removed from the
    // static queue.
    RequestStack::clear();
}

} // namespace
