#include "engine/core/KaltoGeneralConfiguration.h"

#include "app/VL_ExecuteNextFrameService.h"
#include "engine/render/KaltoShaderGlobals.h"
#include "engine/tiles/GoogleTile.h"
#include "engine/tiles/KaltoTileFactory.h"
#include "engine/tiles/TileProvider.h"
#include "tests/support/LocaleGuards.h"
#include "tests/support/SceneHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SampleProvider : TileProvider {};

// Records the frame of each update, so a test can tell whether the factory ran after them.
struct UpdateRecorder : plat::Component {
    std::vector<std::int64_t> frames;
    void update() override { frames.push_back(world().time().frameCount); }
};

// Stands in for the tile factory: records each call.
struct FactoryDouble {
    struct Call {
        KaltoTileFactory::TileArgs args;
        std::int64_t frame;
        bool updatesOfFrameDone;
    };
    std::vector<Call> calls;
    UpdateRecorder* recorder = nullptr;

    FactoryDouble() {
        KaltoTileFactory::setImplementation([this](const KaltoTileFactory::TileArgs& a) -> TileSubDiv* {
            const std::int64_t frame = plat::world().time().frameCount;
            const bool done = recorder && !recorder->frames.empty() && recorder->frames.back() == frame;
            calls.push_back({a, frame, done});
            return nullptr;
        });
    }
    ~FactoryDouble() { KaltoTileFactory::setImplementation({}); }
};

struct ConfigurationStart : ::testing::Test {
    vtest::SceneHarness h;
    FactoryDouble factory;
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
    EXPECT_EQ(c->getGlobePositionAsVector3(), plat::Vector3(1.25f, -6378137.3f, 1e-3f));
}

TEST(KaltoGeneralConfiguration, CreationFixesConventionsAndClearsTheArFlag) {
    vtest::SceneHarness h;
    vtest::DecimalCommaLocale fr;
    KaltoShaderGlobals::setGlobalInt("_VL_EnableARMode", 1);
    plat::SceneObject::create("Config")->addComponent<KaltoGeneralConfiguration>();
    EXPECT_EQ(KaltoShaderGlobals::getGlobalInt("_VL_EnableARMode"), 0);
    if (!fr.available())
        GTEST_SKIP() << "fr_FR.UTF-8 is not installed (scripts/install-deps.sh generates it)";
    // Even the C library's own formatting writes decimal points from now on.
    EXPECT_EQ(vtest::DecimalCommaLocale::cLibraryText(), "1.5");
}

TEST_F(ConfigurationStart, StarterTileComesOneFrameAfterStartAfterTheUpdates) {
    factory.recorder = plat::SceneObject::create("Recorder")->addComponent<UpdateRecorder>();
    auto* provider = plat::SceneObject::create("Provider")->addComponent<SampleProvider>();
    auto* c = plat::SceneObject::create("Globe")->addComponent<KaltoGeneralConfiguration>();
    auto tile = std::make_shared<GoogleTile>(16, 11, 5);
    c->initialTileCoord = tile;
    c->lodLevel = 1.5f;
    c->scale = 2.f;
    c->maxTerrainZoom = 13;
    c->maxImageZoom = 17;
    c->AddTrees = true;
    c->addBoxCollider = false;

    h.step(); // frame 1: start runs and asks for the tile
    EXPECT_TRUE(factory.calls.empty());
    h.step(); // frame 2: the tile is created, after the frame's updates
    ASSERT_EQ(factory.calls.size(), 1u);
    const auto& call = factory.calls.front();
    EXPECT_EQ(call.frame, 2);
    EXPECT_TRUE(call.updatesOfFrameDone);
    const auto& a = call.args;
    EXPECT_EQ(a.tile, tile); // the same id object
    EXPECT_EQ(a.relativePosX, 0);
    EXPECT_EQ(a.relativePosY, 0);
    EXPECT_EQ(a.tileProvider, provider);
    EXPECT_FALSE(a.refreshNormal);
    EXPECT_TRUE(a.addTrees);
    EXPECT_FALSE(a.addMeshCollider);
    EXPECT_FALSE(a.addBoxCollider);
    EXPECT_EQ(a.scale, 2.f);
    EXPECT_EQ(a.lodAdjustement, 1.5f);
    EXPECT_EQ(a.parentTile, nullptr);
    EXPECT_EQ(a.sceneParent, &c->sceneObject());
    EXPECT_EQ(a.maxAllowedZoom, 13);
    EXPECT_EQ(a.maxImageZoom, 17);
    EXPECT_EQ(a.name, "Starter Tile");
    EXPECT_TRUE(a.isStarterTile);

    h.step(5);
    EXPECT_EQ(factory.calls.size(), 1u);
}

TEST_F(ConfigurationStart, SceneBuiltConfigurationUsesItsSceneValues) {
    plat::registerScene("ConfigScene", [](plat::Scene&) {
        auto* root = plat::SceneObject::create("Globe");
        auto* c = placeService<KaltoGeneralConfiguration>(*root);
        c->initialTileCoord = std::make_shared<GoogleTile>(0, 0, 0);
        c->maxTerrainZoom = 19;
        placeService<VL_ExecuteNextFrameService>(*root);
    });
    h.world().loadScene("ConfigScene");
    h.step(2);
    ASSERT_EQ(factory.calls.size(), 1u);
    EXPECT_EQ(factory.calls[0].args.maxAllowedZoom, 19);
    EXPECT_EQ(factory.calls[0].args.tileProvider, nullptr); // no provider in this scene
    EXPECT_EQ(factory.calls[0].args.sceneParent, h.world().findObject("Globe"));
}

TEST_F(ConfigurationStart, NoTileWhenTheConfigurationGoesFirst) {
    auto* c = plat::SceneObject::create("Globe")->addComponent<KaltoGeneralConfiguration>();
    h.step();
    h.world().destroy(&c->sceneObject());
    h.step(3);
    EXPECT_TRUE(factory.calls.empty());
}

TEST(KaltoTileFactory, WithoutACreationLogsAndCreatesNothing) {
    vtest::SceneHarness h;
    vtest::LogCapture log;
    KaltoTileFactory::TileArgs args;
    args.name = "Starter Tile";
    EXPECT_EQ(KaltoTileFactory::instantiateTile(args), nullptr);
    EXPECT_TRUE(log.contains("Starter Tile"));
}

} // namespace
