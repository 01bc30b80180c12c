// The paced imagery step and the texture registry: order and budget, dropped answers, error-image
// copies, WebP decoded off the main thread and checked against its tile again.
#include "tests/engine/imagery/ImageryFixture.h"

#include "platform/core/ThreadPool.h"
#include "platform/image/ImageCodec.h"
#include "tests/support/HostileImages.h"

#include <gtest/gtest.h>

namespace {

using vtest::TileStubs;

TEST(TextureRegistry, FindsTheNearestRegisteredAncestorOfTheSameLayerOnly) {
    vtest::SceneHarness h;
    auto* reg = plat::SceneObject::create("Registry")->addComponent<VL_ImageryReferenceService>();
    auto root = std::make_shared<plat::Texture>(1, 1);
    auto z3 = std::make_shared<plat::Texture>(1, 1);
    auto own = std::make_shared<plat::Texture>(1, 1);

    EXPECT_FALSE(reg->GetParentTile(GoogleTile(0, 0, 0), 0)) << "a zoom-0 tile has no ancestor";
    reg->RegisterTile(GoogleTile(0, 0, 0), root, 0);
    // Each step up halves column and row: (17, 11, 5), (8, 5, 4), (4, 2, 3), (2, 1, 2), (1, 0, 1),
    // (0, 0, 0). Only the last is registered so far, so the walk goes all the way.
    auto found = reg->GetParentTile(GoogleTile(17, 11, 5), 0);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->tilecoords.Equals(GoogleTile(0, 0, 0)));
    EXPECT_EQ(found->tile_img, root);

    reg->RegisterTile(GoogleTile(4, 2, 3), z3, 0);
    reg->RegisterTile(GoogleTile(17, 11, 5), own, 0);
    found = reg->GetParentTile(GoogleTile(17, 11, 5), 0);
    ASSERT_TRUE(found) << "the nearest ancestor wins, the tile's own entry is not one";
    EXPECT_TRUE(found->tilecoords.Equals(GoogleTile(4, 2, 3)));
    // Unlike GetParentTile, this lookup starts at the tile itself, so its own entry wins over the
    // ancestor at zoom 3.
    EXPECT_EQ(reg->GetTileOrParent(GoogleTile(17, 11, 5), 0)->tile_img, own);
    EXPECT_FALSE(reg->GetParentTile(GoogleTile(17, 11, 5), 1)) << "another layer has nothing";
    EXPECT_FALSE(reg->GetParentTile(GoogleTile(17, 11, 5), VL_ImageryReferenceService::kSnowMaskLayer));

    // An entry whose texture was released answers with a dead texture; the walk stops there.
    z3->destroy();
    found = reg->GetParentTile(GoogleTile(17, 11, 5), 0);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->tilecoords.Equals(GoogleTile(4, 2, 3)));
    // A found entry does not promise a usable picture. Callers have to ask hasLiveTexture before
    // they show it.
    EXPECT_FALSE(found->hasLiveTexture());

    reg->UnRegisterTile(GoogleTile(4, 2, 3), 0);
    reg->UnRegisterTile(GoogleTile(4, 2, 3), 0); // absent: nothing happens
    // With the dead entry removed, the walk reaches the zoom-0 tile again.
    EXPECT_TRUE(reg->GetParentTile(GoogleTile(17, 11, 5), 0)->tilecoords.Equals(GoogleTile(0, 0, 0)));
    reg->clear();
    EXPECT_EQ(reg->size(), 0u);
}

// The answers are queued in the order 0, 1, 2 and shown as 2, 1, 0. Each step shows one, which
// spreads the work over frames and serves the latest request first.
TEST(ImageryProcessor, ShowsOneAnswerPerFrameNewestFirst) {
    TileStubs s;
    ImageryDisplay* tiles[3] = {s.tile(0, 0, 1), s.tile(1, 0, 1), s.tile(0, 1, 1)};
    for (ImageryDisplay* d : tiles) {
        auto r = s.finished(*d);
        r->texture = TileStubs::imageOf(*d->getTileCoords());
        s.processor->queueDataForFinalProcessing(r);
    }
    // Gives one flag per tile in creation order, so the comparisons below show which tile was
    // served in which frame.
    auto shown = [&] {
        std::vector<bool> v;
        for (ImageryDisplay* d : tiles)
            v.push_back(d->mainTexture() != nullptr);
        return v;
    };
    s.h.step();
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    s.h.step();
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, true}));
    s.h.step();
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
    for (ImageryDisplay* d : tiles) {
        EXPECT_TRUE(d->isImageryLoaded());
        EXPECT_TRUE(d->ownsMainTexture());
        // Clamping keeps filtering at a tile's border from mixing in colours from the opposite
        // edge, which would show as seams.
        EXPECT_EQ(d->mainTexture()->wrapMode(), plat::WrapMode::Clamp);
        EXPECT_TRUE(s.registry->GetTile(*d->getTileCoords(), 0)) << "a shown image is registered";
    }
}

TEST(ImageryProcessor, DropsAnswersForRecycledTilesAndDisposedRequests) {
    TileStubs s;
    ImageryDisplay* recycled = s.tile(3, 3, 3);
    ImageryDisplay* aborted = s.tile(4, 4, 3);
    // The request keeps the id object the tile has now. That pointer is later compared with the
    // tile's current one, so equal numbers alone are not enough for the answer to be accepted.
    auto r1 = s.finished(*recycled);
    r1->texture = TileStubs::imageOf(GoogleTile(3, 3, 3));
    auto r2 = s.finished(*aborted);
    r2->texture = TileStubs::imageOf(GoogleTile(4, 4, 3));
    r2->isDisposed = true;
    // Same numbers, another id object: the pooled object now serves a new use of the tile.
    TileStubs::reuse(*recycled, 3, 3, 3);
    s.processor->queueDataForFinalProcessing(r1);
    s.processor->queueDataForFinalProcessing(r2);
    // Three frames for two answers: each would have had its turn if it were merely waiting.
    s.h.step(3);
    EXPECT_EQ(recycled->mainTexture(), nullptr);
    EXPECT_EQ(aborted->mainTexture(), nullptr);
    EXPECT_EQ(s.registry->size(), 0u);
    // Dropped answers leave the queue; they are not kept for another try.
    EXPECT_TRUE(s.processor->imageQueue.empty());
}

TEST(ImageryProcessor, AFailedDownloadShowsACopyOfTheErrorImageThatTheTileMayRelease) {
    TileStubs s;
    ImageryDisplay* d = s.tile(5, 6, 4);
    auto r = s.finished(*d);
    // A failed answer brings no texture, so the processor has to supply the picture.
    r->requestFailed = true;
    s.processor->queueDataForFinalProcessing(r);
    s.h.step();
    auto shown = d->mainTexture();
    ASSERT_NE(shown, nullptr);
    // The tile owns what it shows and destroys it on return to the pool. If the configured image
    // were handed out directly, the first recycled tile would destroy it for all the others.
    EXPECT_NE(shown, s.errorImage) << "each tile gets its own copy";
    EXPECT_EQ(shown->getPixel(0, 0), s.errorImage->getPixel(0, 0));
    EXPECT_TRUE(d->isImageryLoaded());

    d->onReturnToPool();
    EXPECT_FALSE(shown->alive()) << "the tile's copy is released with the tile";
    EXPECT_TRUE(s.errorImage->alive()) << "the configured error image stays";
    EXPECT_EQ(s.errorImage->getPixel(0, 0), (plat::Color{1, 0, 1, 1}));
}

TEST(ImageryProcessor, ASuccessWhosePictureCouldNotBeDecodedShowsTheErrorImage) {
    TileStubs s;
    ImageryDisplay* d = s.tile(1, 1, 2);
    // The request counts as successful, so the missing texture alone must lead to the error image.
    s.processor->queueDataForFinalProcessing(s.finished(*d)); // no texture came with the answer
    s.h.step();
    auto shown = d->mainTexture();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, s.errorImage);
    EXPECT_EQ(shown->getPixel(0, 0), s.errorImage->getPixel(0, 0));
    // The tile counts as loaded although its picture is a substitute.
    EXPECT_TRUE(d->isImageryLoaded());
}

// One way of recognising WebP from the address. The name becomes the suffix of the generated test,
// so it has to be a plain word.
struct WebpCase {
    const char* name;
    const char* url;
};

class ImageryProcessorWebp : public ::testing::TestWithParam<WebpCase> {};

TEST_P(ImageryProcessorWebp, DecodesOffTheMainThreadAndShowsTheTilesColours) {
    TileStubs s;
    plat::ThreadPool pool(1);
    s.processor->setThreadPool(&pool);
    const GoogleTile id(9, 5, 4);
    ImageryDisplay* d = s.tile(id.x, id.y, id.z);
    auto r = s.finished(*d, GetParam().url);
    // Only the encoded bytes are supplied and the texture stays empty, so the processor has to do
    // the decoding.
    r->data = vtest::encodeTileImage(id, vtest::ImageFormat::WebP, 16);
    s.processor->queueDataForFinalProcessing(r);
    s.h.step();
    // The first step hands the bytes to the worker. A finished decode is taken over in a later
    // step, so the tile is still bare here however fast the worker is.
    EXPECT_EQ(d->mainTexture(), nullptr) << "the decode is under way";
    EXPECT_EQ(s.processor->decodesInFlight(), 1u);
    // Waiting for the worker and then stepping once makes the result independent of thread timing.
    pool.waitIdle();
    s.h.step();
    auto t = d->mainTexture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->wrapMode(), plat::WrapMode::Clamp);
    // Texture rows run from the bottom: (0, 0) is the south-west quarter.
    const vtest::TileColour sw = vtest::tileColour(id, 2);
    // The reference colour has channels from 0 to 255, while a pixel holds 0 to 1, hence the
    // division by 255. The match is exact, so the test picture must come through encoding and
    // decoding unchanged.
    EXPECT_EQ(t->getPixel(0, 0), (plat::Color{sw.r / 255.f, sw.g / 255.f, sw.b / 255.f, 1.f}));
    EXPECT_EQ(s.processor->pendingCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Urls, ImageryProcessorWebp,
                         ::testing::Values(WebpCase{"Extension", "http://t/4/9/5.webp"},
                                           // Not decoded by the transport either: webp only in the query.
                                           WebpCase{"FormatParameter", "http://t/4/9/5?format=webp"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ImageryProcessor, AWebpDecodedAfterItsTileWasRecycledIsDropped) {
    TileStubs s;
    plat::ThreadPool pool(1);
    s.processor->setThreadPool(&pool);
    ImageryDisplay* d = s.tile(2, 2, 3);
    auto r = s.finished(*d, "http://t/3/2/2.webp");
    r->data = vtest::encodeTileImage(GoogleTile(2, 2, 3), vtest::ImageFormat::WebP, 16);
    s.processor->queueDataForFinalProcessing(r);
    // This step starts the decode while the tile still matches, so the check made on queueing
    // passes and a second one is needed when the result comes back.
    s.h.step();
    // While the worker decodes, the pooled object goes on to serve another tile.
    TileStubs::reuse(*d, 7, 1, 3);
    // The new tile gets a finished request of its own, so the old picture must be refused because
    // it belongs to another request, not because the display has none.
    d->request = s.finished(*d);
    pool.waitIdle();
    s.h.step(2);
    EXPECT_EQ(d->mainTexture(), nullptr);
    // A wrong entry would spread, since tiles below (7, 1, 3) would borrow the picture as their
    // placeholder.
    EXPECT_FALSE(s.registry->GetTile(GoogleTile(7, 1, 3), 0)) << "the old picture is not registered for it";
    EXPECT_EQ(s.processor->pendingCount(), 0u);
}

TEST(ImageryProcessor, UndecodableOrOversizedWebpShowsTheErrorImageWithOneLogLine) {
    const std::vector<std::uint8_t> tile =
        vtest::encodeTileImage(GoogleTile(2, 3, 3), vtest::ImageFormat::WebP, 16);
    // The first input starts like a WebP file but ends after seven bytes. The second is a real
    // tile whose stated size is changed to 4096 x 4096, so it has to be refused for its size.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"garbage", {'R', 'I', 'F', 'F', 1, 2, 3}},
        // Within the decoder's general limit, far beyond what a map tile may be.
        {"claims 4096 x 4096", vtest::withWebpSize(tile, 4096, 4096)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new scene, so no picture, request or queue entry carries over from the
        // one before.
        TileStubs s;
        plat::ThreadPool pool(1);
        s.processor->setThreadPool(&pool);
        ImageryDisplay* d = s.tile(2, 3, 3);
        auto r = s.finished(*d, "http://t/3/2/3.webp");
        r->data = c.bytes;
        // Capturing starts after the set-up, so the count below covers just the processing of this
        // answer.
        vtest::LogCapture log;
        s.processor->queueDataForFinalProcessing(r);
        s.h.step();
        pool.waitIdle();
        s.h.step();
        auto shown = d->mainTexture();
        ASSERT_NE(shown, nullptr);
        EXPECT_NE(shown, s.errorImage);
        EXPECT_EQ(shown->getPixel(0, 0), s.errorImage->getPixel(0, 0));
        EXPECT_TRUE(d->isImageryLoaded());
        // An ASSERT, because the next line reads the first entry. One line per broken picture
        // keeps the log readable, and the address in it tells which tile was affected.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("http://t/3/2/3.webp"), std::string::npos) << log.lines()[0];
    }
}

} // namespace
