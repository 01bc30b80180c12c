// The "Map" scene carries what the map features and the rendering effects need: the features
// service with its world-space canvas and the label declutter, the see-through effect on the main
// camera, the fog end on the camera's tilt and the world vectors for the shaders.
#include "app/scenes/MapScene.h"

#include "engine/camera/KaltoEarthCamera.h"
#include "engine/render/FogRender.h"
#include "engine/render/PostProcessDepthSeeTrough.h"
#include "engine/render/VL_UpdateWorldUpVector.h"
#include "layers/features/FastTextMarker.h"
#include "layers/features/KaltoLine.h"
#include "layers/features/KaltoMapFeaturesService.h"
#include "layers/features/KaltoMarker.h"
#include "layers/features/VL_FastTextMarkerNoOverlapService.h"
#include "platform/core/Layers.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ThreadPool.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Canvas.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

namespace {

// The fixture loads the whole Map scene against a recording render backend and runs it until it
// settles, so the tests can inspect finished objects. Preferences, render settings and shader
// globals are process-wide, so they are reset around each test rather than with the world. Members
// are destroyed in reverse order, backend before harness, which is why the destructor body
// detaches the backend while both still exist.
struct MapFeaturesScene : ::testing::Test {
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    plat::NullRenderBackend backend;
    KaltoEarthCamera* camera = nullptr;

    MapFeaturesScene() {
        plat::Preferences::resetForTests();
        plat::RenderSettings::reset();
        vallora::registerMapScene();
        // The size is set before the scene loads, because the see-through effect makes its
        // pictures as large as the screen: the depth picture is expected to be 640 wide.
        h.world().screen().width = 640;
        h.world().screen().height = 480;
        plat::RenderSystem::attachBackend(h.world(), backend);
        h.world().loadScene(vallora::kMapScene);
        // Waiting for the pool after every frame means that work queued in one frame has finished
        // before the next frame looks for its result.
        for (int i = 0; i < 5; ++i) {
            h.step();
            plat::ThreadPool::shared().waitIdle();
        }
        camera = h.world().findObjectOfType<KaltoEarthCamera>();
    }
    ~MapFeaturesScene() override {
        plat::RenderSystem::detachBackend(h.world());
        plat::Preferences::resetForTests();
        plat::RenderSettings::reset();
        // Without this, a vector such as _VL_WorldCenter left by one test could satisfy the
        // non-zero check of another.
        plat::Shader::clearGlobals();
    }
};

TEST_F(MapFeaturesScene, FeaturesGoThroughTheScenesServiceOntoItsCanvas) {
    auto services = h.world().findObjectsOfType<KaltoMapFeaturesService>(true);
    ASSERT_EQ(services.size(), 1u);
    KaltoMapFeaturesService* service = KaltoMapFeaturesService::Instance();
    EXPECT_EQ(service, services.front());
    EXPECT_EQ(service->sceneObject().name(), "MapFeatures");
    ASSERT_TRUE(service->canvas);
    EXPECT_EQ(service->canvas->renderMode(), plat::RenderMode::WorldSpace);
    EXPECT_TRUE(service->defaultMarkerSprite);
    EXPECT_EQ(h.world().findObjectsOfType<VL_FastTextMarkerNoOverlapService>(true).size(), 1u);

    KaltoMarker* m = service->addMarker(service->defaultMarkerSprite, 45.9f, 6.87f, 2000.f, 1.f, 1.f,
                                        KaltoMarkerDisplayMode::FaceCamera, true);
    // Being a child of the canvas object is what puts the marker on the world-space canvas checked
    // above.
    EXPECT_EQ(m->sceneObject().parent(), &service->canvas->sceneObject());
    KaltoLine* line = service->addLine(1, 0, 0, 1, 0.38f, true);
    auto pts = std::make_shared<VL_LocationList>();
    pts->push_back(std::make_shared<VL_Location>(45.9f, 6.8f, 2000.f));
    pts->push_back(std::make_shared<VL_Location>(45.95f, 6.9f, 2500.f));
    line->setPoints(pts);
    FastTextMarker* label = service->addMarker(45.9f, 6.87f, 4800.f, 40.f, "Mont Blanc");
    // Markers, line and label complete themselves over later frames, so the checks wait for three
    // of them.
    h.step(3);
    EXPECT_TRUE(m->isShowing());
    EXPECT_TRUE(m->lineRenderer);
    // One text label was added, so the declutter holds one rectangle.
    EXPECT_EQ(VL_FastTextMarkerNoOverlapService::Instance()->rects.size(), 1u);
    EXPECT_TRUE(label->textGoTransform);
    // The see-through line is drawn by the effect's cameras, not by the main camera.
    EXPECT_EQ(camera->GetCamera()->cullingMask() & plat::layerBit(plat::layers::DepthSeeTroughTerrain), 0u);
}

TEST_F(MapFeaturesScene, TheMainCameraCarriesTheRenderingEffects) {
    plat::Camera* main = camera->GetCamera();
    auto* effect = main->sceneObject().getComponent<PostProcessDepthSeeTrough>();
    ASSERT_TRUE(effect);
    EXPECT_EQ(PostProcessDepthSeeTrough::Instance(), effect);
    ASSERT_TRUE(effect->depthPicture && effect->colorPicture);
    EXPECT_EQ(effect->depthPicture->width(), 640);
    ASSERT_TRUE(effect->depthCamera);
    // As a child of the main camera, the depth camera follows its position and rotation without
    // being moved itself.
    EXPECT_EQ(effect->depthCamera->sceneObject().parent(), &main->sceneObject());
    EXPECT_FALSE(backend.lastBlits().empty()); // the composite reaches the screen every frame
    EXPECT_TRUE(main->sceneObject().getComponent<VL_UpdateWorldUpVector>());
    EXPECT_NE(plat::Shader::getGlobalVector("_VL_WorldCenter"), plat::Vector4(0.f));

    auto* fog = h.world().findObjectOfType<FogRender>();
    ASSERT_TRUE(fog);
    EXPECT_EQ(fog->sceneObject().name(), "RotationTarget");
    camera->setZoom(5000.f); // low enough for the camera to allow a tilt
    // The zoom gets two frames to apply before the tilt is set, since the tilt allowed depends on
    // the height.
    h.step(2);
    camera->setCameraXRotation(-60.f);
    h.step(2);
    // A tilt of 60 degrees toward the horizon is a pitch of 300 degrees.
    EXPECT_NEAR(plat::RenderSettings::fogEndDistance, 15333.3f, 0.5f);
    // The check above pins the number. This one feeds the pitch the object really has through the
    // formula, so a rotation that never reached the object would show here.
    EXPECT_NEAR(plat::RenderSettings::fogEndDistance,
                FogRender::fogEndFor(fog->transform().localEulerAngles().x), 0.5f);
    // A fog end that merely stayed at its maximum would fail here.
    EXPECT_LT(plat::RenderSettings::fogEndDistance, FogRender::fogEndMax);
}

} // namespace
