/*
 * Checks how the configuration component starts up a scene, from its default values to the first
 * map tile. Creating the component changes shared state at once, namely a shader flag and the
 * number format. The first tile is asked for in the frame where start runs and is built one frame
 * later. That gap lets a test set fields after adding the component, or destroy it while the
 * request is still pending. The configured values are then followed into the tile's info,
 * elevation display and subdivision node.
 */
#include "engine/core/KaltoGeneralConfiguration.h"

#include "app/VL_ExecuteNextFrameService.h"
#include "app/scenes/TileTemplates.h"
#include "engine/render/KaltoShaderGlobals.h"
#include "engine/terrain/KaltoElevationDisplay.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/KaltoFastPools.h"
#include "engine/tiles/KaltoTileFactory.h"
#include "engine/tiles/KaltoTileInfo.h"
#include "engine/tiles/KaltoTilePositionUpdater.h"
#include "engine/tiles/TileProvider.h"
#include "engine/tiles/TileSubDiv.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/LocaleGuards.h"
#include "tests/support/SceneHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// No test hands this provider to the configuration, so a tile that points to it shows that it was
// looked up in the scene.
struct SampleProvider : TileProvider {
    std::string getTileImageUrl(const GoogleTile&) override { return {}; }
    std::string getTileElevationUrl(const GoogleTile&) override { return {}; }
};

// Records, in each update, the frame and how many tiles exist, so a test can tell whether the
// starter tile came after the frame's updates.
struct UpdateRecorder : plat::Component {
    // Entries are appended in update order, so back() is the latest frame's pair of frame count
    // and tile count.
    std::vector<std::pair<std::int64_t, std::size_t>> frames;
    void update() override {
        frames.emplace_back(world().time().frameCount, world().findObjectsOfType<KaltoTileInfo>(true).size());
    }
};

struct ConfigurationStart : ::testing::Test {
    ConfigurationStart() {
        vallora::registerTileTemplates();
        // Positioned tiles need the scene's updater before they are created.
        plat::SceneObject::create("Updater")->addComponent<KaltoTilePositionUpdater>();
    }
    std::vector<KaltoTileInfo*> tiles() { return h.world().findObjectsOfType<KaltoTileInfo>(true); }
    // Declared last, yet built before the constructor body runs, as members are. The body relies
    // on this, because it already creates a scene object.
    vtest::SceneHarness h;
};

TEST(KaltoGeneralConfiguration, DefaultsOfABareConfiguration) {
    vtest::SceneHarness h;
    auto* c = plat::SceneObject::create("Config")->addComponent<KaltoGeneralConfiguration>();
    EXPECT_TRUE(c->enableTrackFiltering);
    EXPECT_EQ(c->lodLevel, 1.f);
    EXPECT_TRUE(c->lodLevelPerZoom.empty());
    EXPECT_EQ(c->scale, 1.f);
    EXPECT_EQ(c->maxTerrainZoom, 1);
    EXPECT_EQ(c->maxImageZoom, 1);
    EXPECT_EQ(c->initialTileCoord, nullptr);
    EXPECT_FALSE(c->terrainMode);
    EXPECT_EQ(c->terrainRes, 64);
    EXPECT_EQ(c->globePosition, Vector3d(0, -3189068.5, 0));
    // Half of 6378137 is 3189068.5, which a double holds exactly, so no tolerance is needed.
    EXPECT_EQ(c->globePosition.y, -6378137.0 / 2);
    EXPECT_TRUE(c->enableImageryLoading);
    EXPECT_TRUE(c->enableTerrainLoading);
    EXPECT_TRUE(c->limitTileSubdivComputation);
    EXPECT_TRUE(c->processTerrainTilesInBackground);
    EXPECT_FALSE(c->refreshNormal);
    EXPECT_FALSE(c->AddTrees);
    EXPECT_FALSE(c->addMeshCollider);
    EXPECT_TRUE(c->addBoxCollider);
    EXPECT_EQ(c->snowTextureScale, 1.f);
    EXPECT_EQ(c->snowNoiseScale, 1.f);
    EXPECT_FALSE(c->dontdeletetiles);
    EXPECT_EQ(c->markerAltitudeMarginForMinimalAltitudeCorrection, 0.f);

    c->globePosition = Vector3d(1.25, -6378137.3, 1e-3);
    EXPECT_EQ(c->getGlobePositionAsVector3d(), c->globePosition);
    // Narrowing to float loses digits at this size: floats near 6.4 million are 0.5 apart, so
    // -6378137.3 becomes -6378137.5. The expected value is written with float literals to round
    // the same way.
    EXPECT_EQ(c->getGlobePositionAsVector3(), plat::Vector3(1.25f, -6378137.3f, 1e-3f));
}

TEST(KaltoGeneralConfiguration, CreationFixesConventionsAndClearsTheArFlag) {
    vtest::SceneHarness h;
    vtest::DecimalCommaLocale fr;
    // Set to 1 first, so that the 0 read below has to come from creating the component. No frame
    // is stepped in between, so the clearing can't wait for start.
    KaltoShaderGlobals::setGlobalInt("_VL_EnableARMode", 1);
    plat::SceneObject::create("Config")->addComponent<KaltoGeneralConfiguration>();
    EXPECT_EQ(KaltoShaderGlobals::getGlobalInt("_VL_EnableARMode"), 0);
    // The skip stands below the flag check, so that check still runs on a machine without the
    // locale.
    if (!fr.available())
        GTEST_SKIP() << "fr_FR.UTF-8 is not installed (scripts/install-deps.sh generates it)";
    // Even the C library's own formatting writes decimal points from now on.
    EXPECT_EQ(vtest::DecimalCommaLocale::cLibraryText(), "1.5");
}

TEST_F(ConfigurationStart, StarterTileComesOneFrameAfterStartAfterTheUpdates) {
    auto* recorder = plat::SceneObject::create("Recorder")->addComponent<UpdateRecorder>();
    auto* provider = plat::SceneObject::create("Provider")->addComponent<SampleProvider>();
    auto* c = plat::SceneObject::create("Globe")->addComponent<KaltoGeneralConfiguration>();
    auto tile = std::make_shared<GoogleTile>(16, 11, 5);
    // Setting fields after addComponent works because the starter tile is not requested before the
    // first step. Each value differs from its default, so a tile that shows it must have got it
    // from here.
    c->initialTileCoord = tile;
    c->lodLevel = 1.5f;
    c->scale = 2.f;
    c->maxTerrainZoom = 13;
    c->maxImageZoom = 17;
    c->lodLevelPerZoom.assign(18, 2.f);
    c->AddTrees = true;
    c->addBoxCollider = false;

    h.step(); // frame 1: start runs and asks for the tile
    EXPECT_TRUE(tiles().empty());
    h.step(); // frame 2: the tile is created, after the frame's updates
    ASSERT_EQ(tiles().size(), 1u);
    ASSERT_FALSE(recorder->frames.empty());
    // The recorder saw 0 tiles during frame 2, while the same frame ends with 1, so the tile was
    // made after that update.
    EXPECT_EQ(recorder->frames.back(), std::make_pair(std::int64_t{2}, std::size_t{0}));

    const KaltoTileInfo* info = tiles().front();
    EXPECT_EQ(info->sceneObject().name(), "MapsEngineTile64x64");
    EXPECT_EQ(info->sceneObject().parent(), &c->sceneObject());
    EXPECT_EQ(info->tileCoord, tile); // the same id object
    EXPECT_EQ(info->relativePosX, 0);
    EXPECT_EQ(info->relativePosY, 0);
    EXPECT_EQ(info->tileProvider, provider);
    EXPECT_EQ(info->scale, 2.f);
    const KaltoElevationDisplay* e = info->kaltoElevationDisplay;
    EXPECT_EQ(e->tileProvider, provider);
    EXPECT_FALSE(e->refreshNormal);
    EXPECT_TRUE(e->AddTrees);
    EXPECT_FALSE(e->addMeshCollider);
    EXPECT_FALSE(e->addBoxCollider);
    const TileSubDiv* node = info->tileSubDiv;
    EXPECT_EQ(node->scale, 2.f);
    // The tile takes lodLevel, 1.5, and not the 2 that fills lodLevelPerZoom.
    EXPECT_EQ(node->lodAdjustement, 1.5f);
    EXPECT_FALSE(node->parentTile);
    EXPECT_EQ(node->maxAllowedZoom, 13);
    EXPECT_EQ(node->maxImageZoom, 17);
    EXPECT_EQ(node->tileName, "Starter Tile");
    EXPECT_TRUE(node->isFirstStarterTile);
    EXPECT_EQ(node->currentTileZoom, 5);
    EXPECT_TRUE(node->tileRenderer->enabled()); // the starter tile is drawn from the start
    EXPECT_EQ(KaltoFastPools::poolNb, 5);

    h.step(5);
    EXPECT_EQ(tiles().size(), 1u); // no camera: nothing is seen, nothing splits
}

TEST_F(ConfigurationStart, SceneBuiltConfigurationUsesItsSceneValues) {
    plat::registerScene("ConfigScene", [](plat::Scene&) {
        auto* root = plat::SceneObject::create("Globe");
        root->addComponent<KaltoTilePositionUpdater>();
        auto* c = placeService<KaltoGeneralConfiguration>(*root);
        c->initialTileCoord = std::make_shared<GoogleTile>(0, 0, 0);
        // Both limits default to 1, so finding 19 on the tile shows that it was built from the
        // values set in this scene function.
        c->maxTerrainZoom = 19;
        c->maxImageZoom = 19;
        placeService<VL_ExecuteNextFrameService>(*root);
    });
    h.world().loadScene("ConfigScene");
    // Two frames are needed: the first runs start, the second builds the tile.
    h.step(2);
    ASSERT_EQ(tiles().size(), 1u);
    EXPECT_EQ(tiles()[0]->tileSubDiv->maxAllowedZoom, 19);
    EXPECT_EQ(tiles()[0]->tileProvider, nullptr); // no provider in this scene
    EXPECT_EQ(tiles()[0]->sceneObject().parent(), h.world().findObject("Globe"));
}

TEST_F(ConfigurationStart, NoTileWhenTheConfigurationGoesFirst) {
    auto* c = plat::SceneObject::create("Globe")->addComponent<KaltoGeneralConfiguration>();
    c->initialTileCoord = std::make_shared<GoogleTile>(0, 0, 0);
    h.step();
    // The order matters: the step above has already run start, so the tile request is pending when
    // its owner goes. Destroying the object before that step would only show that start never ran.
    h.world().destroy(&c->sceneObject());
    h.step(3);
    EXPECT_TRUE(tiles().empty());
}

TEST(KaltoTileFactory, WithoutAPoolLogsAndCreatesNothing) {
    vtest::SceneHarness h;
    vtest::LogCapture log;
    // Fresh arguments carry no tile id, which gives the first refusal. The same object is then
    // reused with an id, so the second call gets past that check and fails on the zoom, the third
    // GoogleTile argument.
    KaltoTileFactory::TileArgs args;
    args.name = "Starter Tile";
    EXPECT_EQ(KaltoTileFactory::instantiateTile(args), nullptr); // no tile id
    EXPECT_TRUE(log.contains("no tile id for \"Starter Tile\""));
    args.tile = std::make_shared<GoogleTile>(0, 0, 25);
    EXPECT_EQ(KaltoTileFactory::instantiateTile(args), nullptr); // no pool serves zoom 25
    EXPECT_TRUE(log.contains("no tile pool serves zoom 25"));
    // Neither refusal may leave a half-built object in the world.
    EXPECT_EQ(h.world().objectCount(), 0u);
}

} // namespace
