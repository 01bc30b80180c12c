// Imagery on tiles: the ancestor's image as a placeholder, texture ownership, the loaded flags with
// snow cover, and the whole path from the loopback tile server to the tiles while zooming in.
#include "tests/engine/imagery/ImageryFixture.h"

#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/tiles/TileUtils.h"
#include "layers/VL_SlopeVisualisationService.h"
#include "platform/net/HostSettings.h"
#include "platform/net/WebClient.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/imagery/ImageryGlobe.h"
#include "tests/support/tiles/LoopbackTileServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>

namespace {

using namespace std::chrono_literals;
using vtest::TileStubs;

// Two levels down, the ancestor covers 4 x 4 tiles. Column 2135 - 4 x 533 = 3 gives u = 3/4. Row
// 1467 - 4 x 366 = 3 is the southernmost, and since v runs upwards from the bottom it starts at 0.
TEST(ImageryDisplay, ShowsTheRightPartOfItsAncestorsImage) {
    TileStubs s;
    auto ancestor = TileStubs::imageOf(GoogleTile(533, 366, 10));
    s.registry->RegisterTile(GoogleTile(533, 366, 10), ancestor, 0);
    ImageryDisplay* d = s.tile(2135, 1467, 12);
    d->loadParentTileImage();
    EXPECT_EQ(d->mainTexture(), ancestor);
    // A placeholder is borrowed. This flag decides whether the texture is destroyed when the tile
    // goes back to the pool.
    EXPECT_FALSE(d->ownsMainTexture());
    const plat::Material& m = *d->tileRenderer->material();
    EXPECT_EQ(m.mainTextureScale(), plat::Vector2(0.25f, 0.25f));
    EXPECT_EQ(m.mainTextureOffset(), plat::Vector2(0.75f, 0.0f));

    // North-west corner of the ancestor one level down: u from 0, v from the top half.
    ImageryDisplay* nw = s.tile(1066, 732, 11);
    nw->loadParentTileImage();
    EXPECT_EQ(nw->tileRenderer->material()->mainTextureScale(), plat::Vector2(0.5f, 0.5f));
    EXPECT_EQ(nw->tileRenderer->material()->mainTextureOffset(), plat::Vector2(0.0f, 0.5f));
}

TEST(ImageryDisplay, ReturningABorrowerToThePoolLeavesTheAncestorsImageIntact) {
    TileStubs s;
    ImageryDisplay* parent = s.tile(1, 1, 2);
    auto own = TileStubs::imageOf(GoogleTile(1, 1, 2));
    // displayImage looks at the display's current request and ignores the picture if that request
    // is disposed, so a finished one is put in place first.
    s.finished(*parent);
    parent->displayImage(own, false, false);
    ASSERT_TRUE(parent->ownsMainTexture());

    // Tile (2, 3, 3) lies inside (1, 1, 2), since halving its column and row gives 1 and 1. It
    // finds the picture because displayImage registered it for the parent.
    ImageryDisplay* child = s.tile(2, 3, 3);
    child->loadParentTileImage();
    ASSERT_EQ(child->mainTexture(), own);
    child->onReturnToPool();
    EXPECT_TRUE(own->alive());
    EXPECT_EQ(parent->mainTexture(), own);
    EXPECT_EQ(child->mainTexture(), nullptr) << "the borrowed picture is let go with the tile";
    EXPECT_TRUE(s.registry->GetTile(GoogleTile(1, 1, 2), 0));

    // The owner releases its own picture and its registry entry.
    parent->onReturnToPool();
    // The test still holds a pointer to the texture, so alive() reports an explicit release and
    // does not depend on the reference count.
    EXPECT_FALSE(own->alive());
    EXPECT_FALSE(s.registry->GetTile(GoogleTile(1, 1, 2), 0));
}

TEST(ImageryDisplay, AnAncestorWhoseImageWasReleasedGivesNoPlaceholder) {
    TileStubs s;
    auto gone = TileStubs::imageOf(GoogleTile(0, 0, 1));
    // The zoom-0 picture is live but is not used instead: the search ends at the nearest
    // registered ancestor, (0, 0, 1), even when its texture is dead.
    s.registry->RegisterTile(GoogleTile(0, 0, 0), TileStubs::imageOf(GoogleTile(0, 0, 0)), 0);
    s.registry->RegisterTile(GoogleTile(0, 0, 1), gone, 0);
    gone->destroy();
    ImageryDisplay* d = s.tile(1, 1, 2);
    d->loadParentTileImage();
    EXPECT_EQ(d->mainTexture(), nullptr);
}

TEST(ImageryDisplay, WithSnowCoverATileIsLoadedOnlyOnceImageAndMaskHaveArrived) {
    TileStubs s;
    // Snow cover is switched on both in the service and on the layer, so the tile expects a mask
    // besides its image.
    VL_SlopeVisualisationService::Instance()->enableSnowCover();
    s.layer->addSnowCoverAI = true;
    ImageryDisplay* d = s.tile(4, 5, 4);
    d->provider = s.layer;
    s.finished(*d);
    // The overlay flag files this request as the display's overlayRequest, next to the image
    // request. The last argument of displayImage makes the same distinction when the pictures
    // arrive.
    s.finished(*d, "http://t/mask.png", true);
    d->displayImage(TileStubs::imageOf(GoogleTile(4, 5, 4)), false, false);
    // The two flags differ while the mask is outstanding: the image itself has arrived, but the
    // tile as a whole is not loaded.
    EXPECT_TRUE(d->mainImageryLoaded);
    EXPECT_FALSE(d->isImageryLoaded());
    auto mask = std::make_shared<plat::Texture>(2, 2);
    d->displayImage(mask, false, true);
    EXPECT_TRUE(d->isImageryLoaded());
    EXPECT_EQ(d->snowMaskTexture(), mask);
    // The mask is registered under a layer number of its own, so a lookup for layer 0 does not
    // return it as an image.
    EXPECT_TRUE(s.registry->GetTile(GoogleTile(4, 5, 4), VL_ImageryReferenceService::kSnowMaskLayer));
    d->onReturnToPool();
    EXPECT_FALSE(mask->alive());
    EXPECT_FALSE(s.registry->GetTile(GoogleTile(4, 5, 4), VL_ImageryReferenceService::kSnowMaskLayer));
}

TEST(ImageryDisplay, AnswersForAPooledTileOrADisposedRequestChangeNothing) {
    TileStubs s;
    ImageryDisplay* d = s.tile(1, 0, 1);
    auto r = s.finished(*d);
    // The display keeps this same request object, so disposing it here is what the display sees.
    r->isDisposed = true;
    d->displayImage(TileStubs::imageOf(GoogleTile(1, 0, 1)), false, false);
    EXPECT_EQ(d->mainTexture(), nullptr);
    // A fresh, undisposed request leaves the pooled flag as the reason for refusing the second
    // picture.
    s.finished(*d);
    d->tileSubdiv->isPooled = true;
    d->displayImage(TileStubs::imageOf(GoogleTile(1, 0, 1)), false, false);
    EXPECT_EQ(d->mainTexture(), nullptr);
    EXPECT_FALSE(d->isImageryLoaded());
    // A refused picture must not reach the registry either, or other tiles could borrow it as a
    // placeholder.
    EXPECT_EQ(s.registry->size(), 0u);
}

// ---- through the loopback tile server

struct StreamingImagery : ::testing::Test {
    vtest::LoopbackTileServer server;
    vtest::TempDataFolder folder;
    plat::WebClient client; // outlives the scene, whose transport holds it
    vtest::SceneHarness h;
    std::unique_ptr<vtest::ImageryGlobe> g;

    // Builds the globe, so it has to run before a test touches g. The zoom limits go into the
    // settings first because the globe is constructed from them.
    void make(int maxImageZoom = 7) {
        vtest::ImageryGlobeSettings s;
        s.globe.maxTerrainZoom = 7; // coarse tiles download no terrain: only imagery goes out
        s.globe.maxImageZoom = maxImageZoom;
        g = std::make_unique<vtest::ImageryGlobe>(h, server, client, s);
    }
    ~StreamingImagery() override {
        // A failed ASSERT can leave a test while answers are still held back. The hold is lifted
        // here before the globe is torn down.
        server.setHold(false);
        g.reset();
    }
    static std::map<std::string, int> byZoom(const std::vector<ImageryDisplay*>& ds) {
        std::map<std::string, int> m;
        for (auto* d : ds)
            ++m[std::to_string(d->getTileCoords()->z)];
        return m;
    }
};

TEST_F(StreamingImagery, ZoomingInEveryNewTileShowsItsAncestorsImageThenItsOwn) {
    make();
    g->globe.placeCamera(46, 7, 9000000);
    ASSERT_TRUE(g->pumpUntilLoaded());
    // Remembers the deepest zoom loaded from far away, so that tiles created by the next camera
    // move can be told from those that already have their own image.
    int deepest = 0;
    for (ImageryDisplay* d : g->liveDisplays()) {
        ASSERT_TRUE(d->ownsMainTexture()) << d->getTileCoords()->ToString();
        deepest = std::max(deepest, d->getTileCoords()->z);
    }

    // With the answers held back, new tiles cannot receive their own images, and the placeholders
    // stay in place long enough to be checked.
    server.setHold(true);
    g->globe.placeCamera(46, 7, 600000);
    // Waits for a tile at least two levels below the former deepest one, so the globe has split
    // more than once without any new image.
    ASSERT_TRUE(g->pumpUntil([&] {
        auto ds = g->liveDisplays();
        return std::any_of(ds.begin(), ds.end(),
                           [&](auto* d) { return d->getTileCoords()->z > deepest + 1; });
    }));
    int newTiles = 0;
    for (ImageryDisplay* d : g->liveDisplays()) {
        const GoogleTile& id = *d->getTileCoords();
        if (id.z <= deepest) continue;
        ++newTiles;
        auto ancestor = g->registry->GetParentTile(id, 0);
        ASSERT_TRUE(ancestor && ancestor->hasLiveTexture()) << id.ToString();
        EXPECT_EQ(d->mainTexture(), ancestor->tile_img) << id.ToString();
        EXPECT_FALSE(d->ownsMainTexture());
        // Each level halves the visible part: an ancestor two levels up gives 1 / (1 << 2) = 0.25.
        const float f = 1.f / static_cast<float>(1 << (id.z - ancestor->tilecoords.z));
        EXPECT_FLOAT_EQ(d->tileRenderer->material()->mainTextureScale().x, f) << id.ToString();
    }
    // Guards against a loop that found no new tiles and so checked nothing.
    EXPECT_GT(newTiles, 4);

    server.setHold(false);
    ASSERT_TRUE(g->pumpUntilLoaded());
    for (ImageryDisplay* d : g->liveDisplays()) {
        EXPECT_TRUE(d->ownsMainTexture()) << d->getTileCoords()->ToString();
        // Once a tile shows its own image it must use all of it. A scale left over from the
        // placeholder would show an enlarged corner.
        EXPECT_EQ(d->tileRenderer->material()->mainTextureScale(), plat::Vector2(1, 1));
    }
}

TEST_F(StreamingImagery, FailedTilesShowTheErrorImageAndTheirSiblingsTheirOwn) {
    make();
    const GoogleTile broken(16, 11, 5);
    // The predicate limits the fault to a single tile; other imagery is still served normally.
    server.setFault(vtest::TileClass::Imagery, vtest::TileFault::NotFound,
                    [&](const GoogleTile& t) { return t.Equals(broken); });
    g->globe.placeCamera(46, 7, 2500000);
    // Waits until the tile exists before waiting for the load, since the globe may have to split
    // several times to reach zoom 5.
    ASSERT_TRUE(g->pumpUntil([&] { return g->displayOf(broken) != nullptr; }));
    ASSERT_TRUE(g->pumpUntilLoaded());
    ImageryDisplay* d = g->displayOf(broken);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->mainTexture(), nullptr);
    // Pixels are compared instead of pointers, because a failed tile shows its own copy of the
    // error image.
    EXPECT_EQ(d->mainTexture()->getPixel(0, 0), g->errorImage->getPixel(0, 0));
    EXPECT_TRUE(d->isImageryLoaded());
    // These three share the parent (8, 5, 4) with the broken tile. One that is not on display at
    // the moment is passed over.
    for (const GoogleTile& sibling : {GoogleTile(17, 11, 5), GoogleTile(16, 10, 5), GoogleTile(17, 10, 5)})
        if (ImageryDisplay* s = g->displayOf(sibling)) {
            EXPECT_TRUE(s->ownsMainTexture());
            EXPECT_NE(s->mainTexture()->getPixel(0, 0), g->errorImage->getPixel(0, 0));
        }
}

} // namespace
