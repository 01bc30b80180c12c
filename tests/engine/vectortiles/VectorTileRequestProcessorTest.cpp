// The paced hand-over of answered vector tiles to their tiles, on tile objects of a test world.
#include "engine/requests/KaltoDataRequest.h"
#include "engine/requests/RequestProcessor.h"
#include "engine/requests/RequestStack.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/vectortiles/VL_VectorTileRequestProcessor.h"
#include "layers/VL_VectorLayerDisplay.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/vectortiles/MvtBuilder.h"

#include <gtest/gtest.h>

namespace {

using vtest::mvt::servedPeakName;
using vtest::mvt::servedTile;

// Drives the vector tile processor frame by frame on hand-made tiles and answers, with no network.
// A test builds a Tile, makes an answered request for it, passes that to
// queueDataForFinalProcessing and steps the harness; shownPeak then tells from the display's
// decoded data whether the tile was served. The processor is reached through Instance() and the
// RequestStack is static, so the fixture clears the stack around each test. Answers must be queued
// before the step that is expected to show them.
struct Tile {
    plat::SceneObject* object = nullptr;
    KaltoTileInfo* info = nullptr;
    VL_VectorLayerDisplay* display = nullptr;
};

struct VectorTileProcessorFixture : ::testing::Test {
    vtest::SceneHarness h;
    // Initialised after h, in declaration order, so the harness already exists when Instance() is
    // called.
    VL_VectorTileRequestProcessor* processor = VL_VectorTileRequestProcessor::Instance();

    VectorTileProcessorFixture() { RequestStack::clear(); }
    ~VectorTileProcessorFixture() override { RequestStack::clear(); }

    static Tile tile(int x, int y, int z = 12) {
        Tile t;
        t.object = plat::SceneObject::create("Tile");
        t.info = t.object->addComponent<KaltoTileInfo>();
        t.info->tileCoord = std::make_shared<GoogleTile>(x, y, z);
        t.display = t.object->addComponent<VL_VectorLayerDisplay>();
        t.info->vectorLayerDisplay = t.display;
        // Called last, once the info has its coordinate and its link to the display.
        t.display->init();
        return t;
    }

    // An answered request of the tile: out of the request queue, with the tile's served bytes.
    static std::shared_ptr<VectorTileRequest> answered(const Tile& t) {
        // Creating a request also puts it on the stack, so the stack is cleared straight away; the
        // flags and bytes are then filled in as a finished download would leave them. The clear
        // drops whatever else is stacked too.
        auto r = VectorTileRequest::create(t.info->tileCoord, t.object, "http://vector.test/x.pbf");
        RequestStack::clear();
        r->requestSent = r->requestDone = true;
        const auto bytes = servedTile(*t.info->tileCoord);
        r->data.assign(bytes.begin(), bytes.end());
        return r;
    }

    // An empty string means that nothing has been shown. The peak name is made from the tile's id,
    // so a mix-up between tiles shows as a wrong name.
    static std::string shownPeak(const Tile& t) {
        const auto& points = t.display->decodedTile.points;
        return points.empty() ? "" : points.front().properties.at("name");
    }
};

TEST_F(VectorTileProcessorFixture, FiveAnswersOfOneFrameAreShownOverFiveFramesNewestFirst) {
    std::vector<Tile> tiles;
    for (int i = 0; i < 5; ++i) {
        tiles.push_back(tile(2118 + i, 1459));
        processor->queueDataForFinalProcessing(answered(tiles.back()));
    }
    for (int frame = 0; frame < 5; ++frame) {
        h.step();
        for (std::size_t i = 0; i < 5; ++i) {
            // Five tiles have indices 0 to 4, and one more is shown per frame from the back: frame
            // 0 shows tile 4, and by frame 2 tiles 2, 3 and 4 are visible.
            const bool shown = static_cast<int>(i) >= 4 - frame;
            EXPECT_EQ(shownPeak(tiles[i]), shown ? servedPeakName(*tiles[i].info->tileCoord) : "")
                << "frame " << frame << ", tile " << i;
        }
    }
    EXPECT_TRUE(processor->tileQueue.empty());
    ASSERT_EQ(tiles[0].display->decodedTile.polylines.size(), 1u);
    EXPECT_EQ(tiles[0].display->decodedTile.polylines[0].layerName, "skitour_routes");
}

TEST_F(VectorTileProcessorFixture, TheBudgetSetsHowManyTilesAFrameShows) {
    // With two per frame the queue goes 5, 3, 1, 0, so the last frame works on less than its
    // budget.
    processor->allowedTileDisplayPerFrame = 2;
    std::vector<Tile> tiles;
    for (int i = 0; i < 5; ++i) {
        tiles.push_back(tile(100 + i, 200));
        processor->queueDataForFinalProcessing(answered(tiles.back()));
    }
    h.step();
    EXPECT_EQ(processor->tileQueue.size(), 3u);
    EXPECT_NE(shownPeak(tiles[4]), "");
    EXPECT_NE(shownPeak(tiles[3]), "");
    EXPECT_EQ(shownPeak(tiles[2]), "");
    h.step(2);
    EXPECT_TRUE(processor->tileQueue.empty());
    EXPECT_NE(shownPeak(tiles[0]), "");
}

TEST_F(VectorTileProcessorFixture, AnswersNoLongerWantedAreDroppedAndNotQueuedAgain) {
    struct Case {
        const char* name;
        // Plain function pointers, so the lambdas below must not capture; what they change comes
        // in as arguments.
        void (*spoil)(Tile&, VectorTileRequest&);
    } cases[] = {
        {"failed", [](Tile&, VectorTileRequest& r) { r.requestFailed = true; }},
        {"disposed", [](Tile&, VectorTileRequest& r) { r.isDisposed = true; }},
        // The pooled tile object now serves another use of the same tile: a new id object.
        {"recycled",
         [](Tile& t, VectorTileRequest&) {
             // The copy has equal numbers but is another object. The answer must still be dropped,
             // so a request belongs to its tile by the identity of the coordinate object, not by
             // its value.
             t.info->tileCoord = std::make_shared<GoogleTile>(*t.info->tileCoord);
         }},
        {"tile object gone", [](Tile& t, VectorTileRequest&) { plat::destroy(t.object); }},
    };
    for (const Case& c : cases) {
        Tile t = tile(7, 9);
        auto r = answered(t);
        c.spoil(t, *r);
        h.step(); // a destroyed object goes at the end of the frame
        processor->queueDataForFinalProcessing(r);
        h.step();
        EXPECT_TRUE(processor->tileQueue.empty()) << c.name;
        // After the destroy case the creator tests as false, and the display went with it, so t
        // must not be read then.
        if (r->RequestCreator) {
            EXPECT_EQ(shownPeak(t), "") << c.name;
        }
        // Further frames would reveal a dropped answer that was put back into the queue or
        // requested again.
        h.step(3);
        EXPECT_TRUE(processor->tileQueue.empty()) << c.name;
        EXPECT_EQ(RequestStack::getStackedImageryRequestNb(), 0u) << c.name;
    }
}

TEST_F(VectorTileProcessorFixture, ATileThatDoesNotDecodeIsDroppedAndItsIdLogged) {
    Tile bad = tile(2118, 1459);
    Tile good = tile(2119, 1459);
    auto broken = answered(bad);
    broken->data.assign({'<', 'h', 't', 'm', 'l', '>'});
    processor->queueDataForFinalProcessing(answered(good));
    // Queued last, so the newest-first order takes the broken answer in the first frame. The
    // second step then shows that it did not block the good one behind it.
    processor->queueDataForFinalProcessing(broken);
    vtest::LogCapture log;
    h.step();
    EXPECT_TRUE(log.contains("Cannot read vector tile 12/2118/1459"))
        << (log.lines().empty() ? "" : log.lines()[0]);
    EXPECT_TRUE(bad.display->decodedTile.points.empty());
    h.step();
    EXPECT_EQ(shownPeak(good), servedPeakName(*good.info->tileCoord));
}

TEST_F(VectorTileProcessorFixture, TheRequestProcessorHandsItsVectorAnswersHere) {
    RequestProcessor* requests = RequestProcessor::Instance();
    // The hand-over is a callback; it is asserted first because the test goes on to call it.
    ASSERT_TRUE(requests->vectorTileResults);
    Tile t = tile(3, 4);
    requests->vectorTileResults(answered(t));
    EXPECT_EQ(processor->tileQueue.size(), 1u);
    h.step();
    EXPECT_EQ(shownPeak(t), servedPeakName(*t.info->tileCoord));
}

TEST_F(VectorTileProcessorFixture, ATileGoingBackToItsPoolForgetsItsVectorData) {
    Tile t = tile(3, 4);
    processor->queueDataForFinalProcessing(answered(t));
    h.step();
    ASSERT_FALSE(t.display->decodedTile.points.empty());
    // Points and polylines must both go, otherwise the next use of the pooled tile would start
    // with the former tile's data.
    t.display->onReturnToPool();
    EXPECT_TRUE(t.display->decodedTile.points.empty());
    EXPECT_TRUE(t.display->decodedTile.polylines.empty());
}

} // namespace
