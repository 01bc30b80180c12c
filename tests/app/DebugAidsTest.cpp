// The layer panel's open and close, and the developer aids that test scenes carry: screen size of an
// object, ray against a sphere, memory release, the map-loading benchmark, the restart button,
// dragging, collider stress and the mask picture.
#include "app/KaltoLayerPanelService.h"
#include "app/debug/RestartUI.h"
#include "app/debug/TestSampleTexture.h"
#include "app/debug/TestScreenSize.h"
#include "app/debug/VL_MapLoadingTimeBenchmark.h"
#include "app/debug/WireFrame.h"
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/jobs/SorvinBackgroundJobsCallbackCaller.h"
#include "engine/jobs/SorvinBackgroundJobsProcessor.h"
#include "engine/requests/KaltoDataRequest.h"
#include "engine/requests/RequestProcessor.h"
#include "engine/requests/RequestStack.h"
#include "engine/terrain/KaltoSampleTerrainSplatMap.h"
#include "platform/core/Scene.h"
#include "platform/core/ThreadPool.h"
#include "platform/input/Input.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Shader.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/engine/CameraScene.h"
#include "tests/support/render/RenderScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// A new panel counts as closed, so the first close has nothing to do; after that, each change of
// `open` enters one animator state, and the listener notes the names in order.
TEST(LayerPanel, TogglesAndClosesThroughTheAnimatorTriggers) {
    vtest::SceneHarness h;
    plat::SceneObject* panel = plat::SceneObject::create("LayerPanel");
    auto* animator = panel->addComponent<plat::Animator>();
    animator->addState("LayerPanelOpen");
    animator->addState("LayerPanelClosed");
    std::vector<std::string> fired;
    animator->stateEntered().addListener([&](const std::string& s) { fired.push_back(s); });
    auto* service = panel->addComponent<KaltoLayerPanelService>();
    service->panelAnimator = animator;
    // The button gets no reference to the service, so the check that `open` follows its press also
    // shows that it finds the service by itself.
    auto* button = plat::SceneObject::create("LayerButton")->addComponent<KaltoToggleLayerPanel>();
    int sideMenuClosed = 0;
    button->closeSideMenu = [&] { ++sideMenuClosed; };
    h.step();

    service->closeLayerPanel();
    EXPECT_TRUE(fired.empty()) << "a closed panel fires nothing";
    service->togglePanel();
    service->togglePanel();
    EXPECT_EQ(fired, (std::vector<std::string>{"LayerPanelOpen", "LayerPanelClosed"}));
    EXPECT_FALSE(service->open);
    button->toggle();
    EXPECT_TRUE(service->open);
    EXPECT_EQ(sideMenuClosed, 1);
    service->closeLayerPanel();
    EXPECT_FALSE(service->open);
    EXPECT_EQ(fired.back(), "LayerPanelClosed");
    // Two entries come from the pair of toggles, one from the button and one from the last close.
    // The close on the already closed panel added none.
    EXPECT_EQ(fired.size(), 4u);
}

// Instance() returns null when the scene holds no panel service, and asking for it does not create
// one. Callers such as the button must therefore cope with null.
TEST(LayerPanel, IsNeverMadeOnDemand) {
    vtest::SceneHarness h;
    EXPECT_EQ(KaltoLayerPanelService::Instance(), nullptr);
    plat::SceneObject::create("LayerButton")->addComponent<KaltoToggleLayerPanel>()->toggle();
    EXPECT_EQ(KaltoLayerPanelService::Instance(), nullptr);
}

TEST(ScreenSize, PixelSizeOfAVisibleObject) {
    vtest::SceneHarness h;
    h.world().screen().width = 1000;
    h.world().screen().height = 1000;
    plat::Camera* cam = vtest::addCamera("Main Camera", {0, 0, 0});
    cam->sceneObject().setTag("MainCamera");
    cam->setFieldOfView(60.f);
    cam->setFarClipPlane(1000.f);
    auto material = std::make_shared<plat::Material>("Unlit/Color");
    auto* front = vtest::addMeshObject("Front", vtest::makeQuad(), material, {0, 0, 100});
    auto* behind = vtest::addMeshObject("Behind", vtest::makeQuad(), material, {0, 0, -100});
    h.step();
    // An object that is not visible yields 0, so the test stops here if the front quad was not
    // drawn; the size check below would otherwise fail for the wrong reason.
    ASSERT_TRUE(front->isVisible());
    EXPECT_NEAR(TestScreenSize::DistanceAndDiameterToPixelSize(100, 1, front, 60, 1000), 9.5493f, 1e-3f);
    EXPECT_EQ(TestScreenSize::DistanceAndDiameterToPixelSize(100, 1, behind, 60, 1000), 0.f);
    // Distance 0 would be a division by zero and a null object has no visibility to ask for; both
    // give 0 instead.
    EXPECT_EQ(TestScreenSize::DistanceAndDiameterToPixelSize(0, 1, front, 60, 1000), 0.f);
    EXPECT_EQ(TestScreenSize::DistanceAndDiameterToPixelSize(100, 1, nullptr, 60, 1000), 0.f);

    auto* probe = cam->sceneObject().addComponent<TestScreenSize>();
    probe->go = &front->sceneObject();
    vtest::LogCapture log;
    h.step();
    const auto lines = log.lines();
    // One frame writes exactly three lines: a separator, the distance and the pixel size. The size
    // is compared by its first four characters, so the number of printed decimals does not matter.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "----------");
    EXPECT_EQ(lines[1], "100");
    EXPECT_EQ(lines[2].substr(0, 4), "9.54");
}

// The ray starts at the tester, at the origin, and runs along +x. A scale of 4 gives the sphere a
// radius of 2, so a centre 1.5 off the ray is a hit and one 2.5 off is a miss. A sphere behind the
// start is a miss, and a start inside the sphere is a hit.
TEST(SphereRay, LogsWhetherTheRayAlongRightMeetsTheSphere) {
    vtest::SceneHarness h;
    plat::SceneObject* sphere = plat::SceneObject::create("Sphere");
    sphere->transform().setLocalScale(plat::Vector3(4, 4, 4));
    auto* test = plat::SceneObject::create("Tester")->addComponent<SphereRayCastTest>();
    test->testSphere = sphere;
    struct Case {
        plat::Vector3 at;
        const char* line;
    };
    for (const Case& c : {Case{{10, 1.5f, 0}, "HIT : True"}, Case{{10, 2.5f, 0}, "HIT : False"},
                          Case{{-10, 0, 0}, "HIT : False"}, Case{{0, 0, 1}, "HIT : True"}}) {
        sphere->transform().setPosition(c.at);
        vtest::LogCapture log;
        h.step();
        // The whole list is compared, so the component must log one line per frame and no more.
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
    }
}

TEST(MemoryRelease, ReleasesOnceOnTheKeyOrAPause) {
    vtest::SceneHarness h;
    auto* m = plat::SceneObject::create("Memory")->addComponent<VL_TestMemoryRelease>();
    // The count has to be set before the first step, because that frame allocates the array with
    // this many entries.
    m->count = 1000;
    h.step();
    ASSERT_TRUE(m->doubles);
    EXPECT_EQ(m->doubles->size(), 1000u);
    vtest::LogCapture log;
    h.world().input().setKey(plat::Key::F, true);
    h.step();
    EXPECT_FALSE(m->doubles);
    EXPECT_FALSE(m->_textures);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"VL RELEASE MEMORY : destroyTextures ",
                                                     "VL RELEASE MEMORY : destroyTextures, done. "}));
    // The key is let go and a frame passes before the log is cleared, so the lines counted next
    // can come only from the pause. No step follows setPaused(), which means the pause is handled
    // inside that call.
    h.world().input().setKey(plat::Key::F, false);
    h.step();
    log.clear();
    h.world().setPaused(true);
    EXPECT_EQ(log.lines().size(), 2u) << "later triggers only log";
    h.world().setPaused(false);
    VL_ProfilerSetting::InitProfiler();
    EXPECT_EQ(VL_ProfilerSetting::maxUsedMemory, 30'000'000u);
}

// The measurement has three stages: the jump to a fixed view, one second of settling that is not
// counted, then a clock that stops once no imagery has waited for half a second. The reported time
// includes that last half second.
TEST(MapLoadingBenchmark, ReportsAfterASecondAndHalfASecondWithoutImagery) {
    vtest::SceneHarness h;
    vtest::CameraScene cs(h);
    auto* processor = RequestProcessor::Instance();
    processor->setEnabled(false); // the queue below is the test's: nothing is sent
    auto* bench = plat::SceneObject::create("Benchmark")->addComponent<VL_MapLoadingTimeBenchmark>();
    // After these frames the benchmark has put its own callback in the processor's
    // tileLoadedAction, which the test then calls by hand to play the part of a finished tile.
    h.step(2);
    EXPECT_TRUE(processor->tileLoadedAction);
    processor->tileLoadedAction(); // an imagery tile finished before the jump: not counted
    vtest::LogCapture log;
    h.world().input().setKey(plat::Key::Space, true);
    h.step();
    h.world().input().setKey(plat::Key::Space, false);
    EXPECT_TRUE(bench->measuring);
    EXPECT_NEAR(cs.earth->getZoom(), 2000.f, 1.f);
    EXPECT_NEAR(cs.earth->getLat(), 45.848934f, 1e-3f);
    EXPECT_NEAR(cs.earth->getLng(), 6.214209f, 1e-3f);
    EXPECT_EQ(bench->loadedTiles, 0);
    // Imagery waits from 1.2 s to 2 s after the jump.
    std::shared_ptr<KaltoDataRequest> waiting = KaltoImageryRequest::create(
        std::make_shared<GoogleTile>(1, 1, 1), nullptr, "http://127.0.0.1:9/t.png");
    // The limit of 300 frames, five seconds at 60 per second, keeps a benchmark that never
    // finishes from hanging the test; the ASSERT after the loop then reports it.
    for (int frame = 0; frame < 300 && bench->measuring; ++frame) {
        const double t = frame / 60.0;
        // The queue is empty from 1.0 s to 1.2 s, too short a gap to end the run. The quiet time
        // must start again once imagery waits: if those 0.2 s were carried over, the result would
        // be about 1.3 s instead of 1.5 s.
        if (t >= 1.2 && t < 2.0 && RequestStack::imageryRequestQueue.empty())
            RequestStack::imageryRequestQueue.push_back(waiting);
        if (t >= 2.0) RequestStack::imageryRequestQueue.clear();
        // Frame 90 is 1.5 s after the jump, inside the measured time, so this tile is the single
        // one in the report.
        if (frame == 90) processor->tileLoadedAction();
        h.step();
    }
    // The queue is static and outlives this test. It is emptied before the ASSERT, which leaves
    // the function when it fails and would let the request reach later tests.
    RequestStack::imageryRequestQueue.clear();
    ASSERT_FALSE(bench->measuring);
    // Measured from the end of the settling second: more than 1 s of waiting imagery, then 0.5 s.
    EXPECT_GT(bench->lastSeconds, 1.5);
    EXPECT_LT(bench->lastSeconds, 1.6);
    bool reported = false;
    for (const std::string& l : log.lines())
        if (l.rfind("Map Loaded in : ", 0) == 0) {
            reported = true;
            EXPECT_NE(l.find("s with : 1 tiles"), std::string::npos) << l;
        }
    EXPECT_TRUE(reported);
}

// One second of settling and half a second without imagery make 1.5 s, or 90 frames at 60 per
// second. The upper bound of 94 leaves a few frames for the start and for rounding.
TEST(MapLoadingBenchmark, WithNothingToLoadReportsAfterOneAndAHalfSeconds) {
    vtest::SceneHarness h;
    vtest::CameraScene cs(h);
    RequestProcessor::Instance();
    auto* bench = plat::SceneObject::create("Benchmark")->addComponent<VL_MapLoadingTimeBenchmark>();
    h.step(2);
    bench->startMeasure();
    int frames = 0;
    while (bench->measuring && frames < 300) {
        h.step();
        ++frames;
    }
    EXPECT_GE(frames, 90) << "never before 1.5 s";
    EXPECT_LE(frames, 94);
}

// The count lives outside the test body because the scene builder that raises it is stored under
// the scene's name and captures nothing.
int restartBuilds = 0;

TEST(RestartButton, ReloadsTheCurrentScene) {
    plat::registerScene("DebugAidsRestart", [](plat::Scene&) {
        ++restartBuilds;
        plat::SceneObject::create("Restart")->addComponent<RestartUI>();
    });
    vtest::SceneHarness h;
    h.world().loadScene("DebugAidsRestart");
    h.step(2);
    EXPECT_EQ(restartBuilds, 1);
    RestartUI* r = h.world().findObjectOfType<RestartUI>();
    ASSERT_NE(r, nullptr);
    // The scene adds only the RestartUI component, so the button pressed below is one that the
    // component made for itself.
    ASSERT_TRUE(r->button);
    // The press reloads the scene that owns `r` and its button, so neither may be used afterwards;
    // only the build count is read.
    r->button->press();
    h.step(2);
    EXPECT_EQ(restartBuilds, 2);
}

TEST(DragObject, FollowsTheGroundUnderThePointerKeepingItsHeight) {
    vtest::SceneHarness h;
    h.world().screen().width = 200;
    h.world().screen().height = 200;
    // The view goes almost straight down. The tiny z part keeps the direction from being parallel
    // to the up axis, where the camera's roll would be undefined, and moves the point hit on the
    // ground by only 0.01 over the 100 units of height.
    plat::Camera* cam = vtest::addCamera("Main Camera", {0, 100, 0}, plat::Vector3(0, -1, 0.0001f));
    cam->sceneObject().setTag("MainCamera");
    plat::SceneObject* ground = plat::SceneObject::create("Ground");
    ASSERT_TRUE(ground->addComponent<plat::MeshCollider>()->setMesh(
        {{-500, 0, -500}, {-500, 0, 500}, {500, 0, 500}, {500, 0, -500}}, {0, 1, 2, 0, 2, 3}));
    plat::SceneObject* target = plat::SceneObject::create("Target");
    target->transform().setPosition({40, 7, 40});
    plat::SceneObject::create("Drag")->addComponent<simpleDragObject>()->target = target;
    h.step();
    // This is the centre of the 200 by 200 screen, so the ray meets the ground close to the
    // origin.
    h.world().input().setMousePosition({100, 100});
    h.step();
    EXPECT_EQ(target->transform().position(), plat::Vector3(40, 7, 40)) << "no button held";
    h.world().input().setMouseButton(0, true);
    h.step();
    // The target jumps from 40 to the point under the pointer; the distance between the two at the
    // time of the press is not kept.
    EXPECT_NEAR(target->transform().position().x, 0, 0.1f);
    EXPECT_NEAR(target->transform().position().z, 0, 0.1f);
    EXPECT_EQ(target->transform().position().y, 7.f);
}

TEST(AngleComputation, PublishesTheCameraSideAngle) {
    vtest::SceneHarness h;
    plat::Camera* cam = vtest::addCamera("Main Camera", {10, 5, 0});
    cam->sceneObject().setTag("MainCamera");
    auto* a = plat::SceneObject::create("Probe")->addComponent<testanglecomputation>();
    h.step();
    // d = +x, p = (0, 0, -1): atan2(-1, 0) + pi = pi / 2.
    EXPECT_NEAR(a->lastRotation, std::numbers::pi_v<float> / 2, 1e-5f);
    // The same angle is set as a global shader value, so shaders can read it without a setting on
    // each material.
    EXPECT_NEAR(plat::Shader::getGlobalFloat("_yCameraRot"), std::numbers::pi_v<float> / 2, 1e-5f);
}

TEST(ColliderStress, ShakesTheMeshAndHandsItToTheCollider) {
    vtest::SceneHarness h;
    auto mesh = vtest::makeQuad(4, 4);
    auto* r =
        vtest::addMeshObject("Stress", mesh, std::make_shared<plat::Material>("Unlit/Color"), {0, 0, 0});
    auto* stress = r->sceneObject().addComponent<DebugAddColliderFromGame>();
    h.step();
    EXPECT_EQ(stress->vertexCount, mesh->vertexCount());
    auto* collider = r->sceneObject().getComponent<plat::MeshCollider>();
    ASSERT_NE(collider, nullptr);
    // The component adds the collider in its first frame but leaves it without a mesh until the
    // key is pressed.
    EXPECT_FALSE(collider->hasMesh());
    h.world().input().setKey(plat::Key::Space, true);
    h.step();
    ASSERT_TRUE(collider->hasMesh());
    // The mesh has to be handed over after its vertices are moved, or the collider could hold the
    // shape from before the shake.
    EXPECT_EQ(collider->vertices(), mesh->vertices());
    for (const plat::Vector3& v : mesh->vertices()) {
        EXPECT_GE(v.y, 0.f);
        EXPECT_LT(v.y, 2.f);
    }
}

TEST(SampleTexture, ShowsTheMaskBlockOfATileWithOpaqueAlpha) {
    vtest::SceneHarness h;
    {
        // There is no mask in the scene yet, so this component can only log its message. The block
        // ends the capture before the real mask is built.
        vtest::LogCapture log;
        plat::SceneObject::create("NoMask")->addComponent<TestSampleTexture>();
        h.step();
        EXPECT_TRUE(log.contains("Assign a Texture in the inspector."));
    }
    auto img = std::make_shared<plat::Image>(8, 8, plat::PixelFormat::RGBA8);
    // Each pixel takes four bytes. Red is full and alpha is 0, so the opaque result at the end
    // cannot be a plain copy of the mask.
    for (std::size_t i = 0; i < img->pixels.size(); i += 4) {
        img->pixels[i] = 255;
        img->pixels[i + 3] = 0;
    }
    auto* splat = plat::SceneObject::create("Splat")->addComponent<KaltoSampleTerrainSplatMap>();
    splat->splatmap = img;
    splat->splatMapRes = 8;
    splat->starterTileInfo = std::make_shared<GoogleTile>(0, 0, 0);
    auto* t = plat::SceneObject::create("Sample")->addComponent<TestSampleTexture>();
    // This tile lies one zoom level below the mask's starter tile and covers half its side, so its
    // block is 8 / 2 = 4 pixels wide.
    t->testTileCoord = GoogleTile(1, 0, 1);
    h.step();
    ASSERT_TRUE(t->texture);
    EXPECT_EQ(t->texture->width(), 4);
    EXPECT_EQ(t->texture->getPixel(0, 0), (plat::Color{1, 0, 0, 1}));
}

} // namespace

namespace {

// The component answers only for the camera on its own object; the draw of the other camera must
// leave that one unchanged. Changing `enable` has no effect by itself: the wireframe flag and the
// clear flags are brought up to date at the next pre-render call, in both directions.
TEST(WireFrameView, SwitchesItsCameraBeforeEachDraw) {
    vtest::SceneHarness h;
    plat::Camera* cam = vtest::addCamera("Main Camera", {0, 0, 0});
    plat::Camera* other = vtest::addCamera("Other", {0, 0, 0});
    auto* wire = cam->sceneObject().addComponent<WireFrame>();
    wire->enable = true;
    h.step();
    h.world().dispatchPreRender(*cam);
    h.world().dispatchPreRender(*other);
    EXPECT_TRUE(cam->wireframe());
    EXPECT_EQ(cam->clearFlags(), plat::CameraClearFlags::SolidColor);
    EXPECT_FALSE(other->wireframe());
    wire->enable = false;
    h.world().dispatchPreRender(*cam);
    EXPECT_FALSE(cam->wireframe());
    EXPECT_EQ(cam->clearFlags(), plat::CameraClearFlags::Skybox);
}

} // namespace

namespace {

TEST(TextureReadSpeed, ReadsThePixelsAndHandsThemToAWorker) {
    vtest::SceneHarness h;
    plat::ThreadPool pool{1};
    auto* jobs = plat::SceneObject::create("Jobs");
    jobs->addComponent<SorvinBackgroundJobsProcessor>()->setThreadPool(&pool);
    jobs->addComponent<SorvinBackgroundJobsCallbackCaller>();
    vtest::LogCapture log;
    // A component without a texture logs its message and must not keep the other reader from
    // working in the same frame.
    plat::SceneObject::create("NoTexture")->addComponent<TestTextureReadSpeed>();
    auto* reader = plat::SceneObject::create("Reader")->addComponent<TestTextureReadSpeed>();
    reader->texture = std::make_shared<plat::Texture>(64, 32);
    h.step();
    // The first step hands the pixels to the worker, waitIdle() lets it finish, and the second
    // step gives the completion a frame to be delivered. Without the wait, the check for the last
    // message would race with the worker thread.
    pool.waitIdle();
    h.step();
    EXPECT_TRUE(log.contains("Assign a Texture in the inspector."));
    EXPECT_TRUE(log.contains("Fini !"));
    // The time depends on the machine, so only its sign can be checked.
    EXPECT_GE(reader->elapsedMs, 0.0);
}

} // namespace
