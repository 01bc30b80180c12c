// The "Map" scene as the program loads it: the globe grows from its starter tile under the globe
// camera, and the desktop keys fly the camera.
#include "app/scenes/MapScene.h"

#include "engine/camera/KaltoEarthCamera.h"
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/geo/VL_Location.h"
#include "engine/jobs/SorvinBackgroundJobsCallbackCaller.h"
#include "engine/jobs/SorvinBackgroundJobsProcessor.h"
#include "engine/tiles/TileSubDiv.h"
#include "platform/core/Scene.h"
#include "platform/core/ThreadPool.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/Preferences.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct MapScene : ::testing::Test {
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    KaltoEarthCamera* camera = nullptr;

    MapScene() {
        plat::Preferences::resetForTests();
        vallora::registerMapScene();
        h.world().screen().width = 640;
        h.world().screen().height = 480;
        h.world().loadScene(vallora::kMapScene);
        // Terrain grids are built on worker threads: each frame waits for them, as a real frame
        // (far longer than a test's) would.
        for (int i = 0; i < 30; ++i) {
            h.step();
            plat::ThreadPool::shared().waitIdle();
        }
        camera = h.world().findObjectOfType<KaltoEarthCamera>();
    }
    ~MapScene() override { plat::Preferences::resetForTests(); }

    int drawnTiles() {
        int n = 0;
        for (TileSubDiv* t : h.world().findObjectsOfType<TileSubDiv>())
            if (t->tileRenderer->enabled()) ++n;
        return n;
    }
    void holdKey(plat::Key k, int frames) {
        h.world().input().setKey(k, true);
        h.step(frames);
        h.world().input().setKey(k, false);
        h.step();
    }
};

TEST_F(MapScene, TheGlobeGrowsUnderTheCameraBehindItsSky) {
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(plat::Camera::main(h.world()), camera->GetCamera());
    EXPECT_NEAR(camera->getLat(), 46.19, 0.01);
    EXPECT_FLOAT_EQ(camera->getZoom(), 5500000.f);
    // The floating origin brought the camera home; the quadtree split from the starter tile.
    EXPECT_LT(glm::length(camera->GetCamera()->transform().position()), 1000.f);
    EXPECT_GT(drawnTiles(), 4);
    EXPECT_TRUE(KaltoGeneralConfiguration::Instance()->checkTileSettings().empty());
    // The sky camera draws first; the globe camera keeps its picture and clears only depth. (The
    // see-through effect's two cameras draw into pictures of their own before these.)
    std::vector<plat::Camera*> cameras;
    for (plat::Camera* c : plat::Camera::allCameras(h.world()))
        if (!c->targetTexture()) cameras.push_back(c);
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(plat::Camera::allCameras(h.world()).size(), 4u);
    EXPECT_EQ(cameras[0]->clearFlags(), plat::CameraClearFlags::Skybox);
    EXPECT_EQ(cameras[1], camera->GetCamera());
    EXPECT_EQ(cameras[1]->clearFlags(), plat::CameraClearFlags::DepthOnly);
    // The image cache's reads and writes have their background-job components.
    EXPECT_NE(SorvinBackgroundJobsProcessor::backgroundProcessorInstance(), nullptr);
    EXPECT_NE(SorvinBackgroundJobsCallbackCaller::Instance(), nullptr);
}

TEST_F(MapScene, KeysMoveZoomAndTurnTheView) {
    camera->setCoords(VL_Location(45.9f, 6.9f, 0.f));
    camera->setZoom(10000);
    h.step();
    // One second of the up arrow moves the view centre north by 0.6 of the height.
    const float lat = camera->getLat();
    holdKey(plat::Key::UpArrow, 60);
    EXPECT_NEAR((camera->getLat() - lat) * 111320.f, 6000.f, 150.f);
    EXPECT_NEAR(camera->getLng(), 6.9f, 1e-4f);
    // Turned east, the same key moves it east.
    camera->setBearing(90);
    const float lng = camera->getLng();
    holdKey(plat::Key::UpArrow, 60);
    EXPECT_NEAR((camera->getLng() - lng) * 111320.f * std::cos(45.95f * 0.0174533f), 6000.f, 200.f);
    // Plus brings the camera down by 2.5 times per second; N heads north.
    holdKey(plat::Key::Plus, 60);
    EXPECT_NEAR(camera->getZoom(), 4000.f, 40.f);
    holdKey(plat::Key::Minus, 600);
    EXPECT_FLOAT_EQ(camera->getZoom(), 8000000.f); // the camera's limit holds
    holdKey(plat::Key::N, 1);
    EXPECT_FLOAT_EQ(camera->getBearing(), 0.f);
}

} // namespace
