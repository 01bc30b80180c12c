/*
 * Exercises the camera's maths, its place in the drawing order and its pre-render callbacks, with
 * no backend attached. The fixture gives each test a fresh world with a 200 x 100 screen; tests
 * add cameras to it, change settings and compare the answers with hand-worked values or with the
 * reverse conversion. Screen size is shared state that cameras read when asked, so a test may
 * change it halfway and see the effect without stepping a frame. Only the pre-render test steps
 * the world.
 */
#include "platform/render/RenderTexture.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/render/RenderScene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using plat::Vector2;
using plat::Vector3;

// Measures the length of the whole difference, so errors on the three axes add up against one
// tolerance. A NaN component fails too, since the comparison is then false.
MATCHER_P2(Near3, expected, tol, "") {
    return glm::length(arg - expected) <= tol;
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.world().screen().width = 200;
        h.world().screen().height = 100;
    }
    vtest::SceneHarness h;
};

TEST_F(CameraTest, ProjectsLeftHandedWithBottomLeftScreenOrigin) {
    plat::Camera* cam = vtest::addCamera("Cam", {0, 0, 0});
    cam->setFieldOfView(90.f);
    cam->setAspect(1.f);
    // Makes the screen square to match the aspect of 1. At 90 degrees the view reaches tan 45 = 1
    // unit from the axis at distance 1, so x = 1 maps to (1 + 1) / 2 * 100 = 100.
    h.world().screen().width = 100;
    // A point one unit right of the view axis at distance 1 sits on the right edge, half way up.
    EXPECT_THAT(cam->worldToScreenPoint({1, 0, 1}), Near3(Vector3(100, 50, 1), 1e-3f));
    EXPECT_THAT(cam->worldToScreenPoint({0, 1, 1}), Near3(Vector3(50, 100, 1), 1e-3f));
    // The returned z is the distance along the view axis in world units, not a normalised depth: 7
    // in, 7 out.
    EXPECT_THAT(cam->worldToScreenPoint({0, 0, 7}), Near3(Vector3(50, 50, 7), 1e-3f));
    // Behind the camera the distance is negative.
    EXPECT_LT(cam->worldToScreenPoint({0, 0, -3}).z, 0.f);
    // The bottom-left pixel looks down and left.
    plat::Ray r = cam->screenPointToRay(Vector2(0, 0));
    EXPECT_LT(r.direction.x, 0.f);
    EXPECT_LT(r.direction.y, 0.f);
    EXPECT_GT(r.direction.z, 0.f);
    EXPECT_NEAR(r.origin.z, cam->nearClipPlane(), 1e-4f); // rays start on the near plane
}

// Goes from pixel to ray to world point and back, so the two directions are checked against each
// other rather than against fixed numbers.
TEST_F(CameraTest, ScreenRaysAndWorldToScreenRoundTrip) {
    struct Pose {
        Vector3 pos, forward;
        plat::Rect rect;
        float fov;
    };
    // The third pose looks straight down, parallel to the world's up axis. The last two use
    // partial rects, so a conversion that left out the rect's offset would fail.
    const Pose poses[] = {
        {{0, 0, 0}, {0, 0, 1}, {}, 60.f},
        {{10, -5, 3}, {1, -0.5f, 0.2f}, {}, 45.f},
        {{0, 500, 0}, {0, -1, 0}, {0.25f, 0.5f, 0.5f, 0.5f}, 30.f},
        {{-3, 2, 9}, {-0.3f, 0.1f, -1}, {0.1f, 0.0f, 0.9f, 1.0f}, 75.f},
    };
    for (const Pose& p : poses) {
        plat::Camera* cam = vtest::addCamera("Cam", p.pos, p.forward);
        cam->setRect(p.rect);
        cam->setFieldOfView(p.fov);
        // Keeps the samples 900 units out well in front of the far plane.
        cam->setFarClipPlane(5000.f);
        const plat::Rect pr = cam->pixelRect();
        // Samples are taken relative to the pixel rect, so they stay inside the camera's own part
        // of the screen.
        for (Vector2 s :
             {Vector2(pr.x + 1, pr.y + 1), Vector2(pr.x + pr.width * 0.5f, pr.y + pr.height * 0.5f),
              Vector2(pr.x + pr.width - 3, pr.y + pr.height * 0.2f)}) {
            plat::Ray ray = cam->screenPointToRay(s);
            for (float d : {1.f, 40.f, 900.f}) {
                Vector3 world = ray.getPoint(d);
                Vector3 back = cam->worldToScreenPoint(world);
                EXPECT_NEAR(back.x, s.x, 0.02f) << d;
                EXPECT_NEAR(back.y, s.y, 0.02f) << d;
                // screenToWorldPoint at that distance lands on the same ray.
                Vector3 again = cam->screenToWorldPoint(Vector3(s, back.z));
                // Depth back.z is passed rather than d, because off the axis a point's distance
                // along the ray differs from its depth. The tolerance grows with distance, from
                // 0.002 at 1 to 1.8 at 900.
                EXPECT_THAT(again, Near3(world, 2e-3f * std::max(1.f, d)));
            }
        }
        // The viewport centre looks along the camera's forward axis.
        EXPECT_THAT(cam->viewportPointToRay({0.5f, 0.5f}).direction, Near3(glm::normalize(p.forward), 1e-4f));
        plat::destroy(&cam->sceneObject());
    }
}

TEST_F(CameraTest, AspectAndProjectionOverridesAndResets) {
    plat::Camera* cam = vtest::addCamera("Cam", {0, 0, 0});
    EXPECT_FLOAT_EQ(cam->aspect(), 2.f); // 200 x 100
    h.world().screen().width = 300;
    EXPECT_FLOAT_EQ(cam->aspect(), 3.f); // follows the screen until set
    cam->setAspect(0.5f);
    h.world().screen().width = 100;
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5f);
    cam->resetAspect();
    // After the reset the aspect comes from the current screen, 100 / 100, not from the width at
    // the time it was set.
    EXPECT_FLOAT_EQ(cam->aspect(), 1.f);

    // Taken with the default field of view; the exact comparison at the end therefore also pins
    // that default at 60 degrees.
    const plat::Matrix4x4 normal = cam->projectionMatrix();
    const plat::Matrix4x4 wide = glm::perspective(glm::radians(120.f), 1.f, 2.f, 50.f);
    cam->setProjectionMatrix(wide);
    EXPECT_TRUE(cam->hasProjectionOverride());
    cam->setFieldOfView(10.f); // ignored while overridden
    EXPECT_EQ(cam->projectionMatrix(), wide);
    // Rays follow the override: a point on the 120 degree frustum edge maps to the screen edge.
    const float edge = std::tan(glm::radians(60.f));
    // The half height at depth 10 is 10 * tan 60, about 17.32, which is the top edge of the 100
    // pixel screen.
    EXPECT_NEAR(cam->worldToScreenPoint({0, edge * 10, 10}).y, 100.f, 1e-3f);
    cam->resetProjectionMatrix();
    EXPECT_FALSE(cam->hasProjectionOverride());
    // Replaces the 10 degrees set during the override, so the comparison does not depend on
    // whether that value was kept.
    cam->setFieldOfView(60.f);
    EXPECT_EQ(cam->projectionMatrix(), normal);
}

TEST_F(CameraTest, MainCameraAndDrawOrder) {
    EXPECT_EQ(plat::Camera::main(), nullptr);
    plat::Camera* a = vtest::addCamera("A", {0, 0, 0});
    plat::Camera* b = vtest::addCamera("B", {0, 0, 0});
    plat::Camera* sky = vtest::addCamera("Sky", {0, 0, 0});
    sky->setDepth(-1);
    EXPECT_EQ(plat::Camera::main(), sky); // no tag: the first in drawing order
    b->sceneObject().setTag("MainCamera");
    EXPECT_EQ(plat::Camera::main(), b);
    // A disabled camera is passed over even with the tag. The tag stays, so enabling the camera
    // makes it main again.
    b->setEnabled(false);
    EXPECT_EQ(plat::Camera::main(), sky);
    b->setEnabled(true);
    // Sky leads by its depth although it was added last; a and b tie on depth, and a was added
    // first.
    EXPECT_EQ(plat::Camera::allCameras(), (std::vector<plat::Camera*>{sky, a, b}));
    a->sceneObject().setActive(false);
    EXPECT_EQ(plat::Camera::allCameras(), (std::vector<plat::Camera*>{sky, b}));
    plat::destroy(&b->sceneObject());
    EXPECT_EQ(plat::Camera::main(), sky);
}

TEST_F(CameraTest, OrthographicViewsKeepSizesWhateverTheDistance) {
    plat::Camera* cam = vtest::addCamera("Ortho", {0, 0, 0});
    cam->setOrthographic(true);
    cam->setOrthographicSize(10.f); // 20 units high, 40 wide on the 2:1 screen
    cam->setNearClipPlane(1.f);
    cam->setFarClipPlane(1000.f);
    for (float z : {5.f, 50.f, 500.f}) {
        // Half the height is 10 and half the width 20, so this point is the view's top-right
        // corner at any depth between the planes.
        EXPECT_THAT(cam->worldToViewportPoint({20, 10, z}), Near3(Vector3(1, 1, z), 1e-4f));
        EXPECT_THAT(cam->worldToScreenPoint({-20, -10, z}), Near3(Vector3(0, 0, z), 1e-3f));
        EXPECT_THAT(cam->worldToScreenPoint({0, 0, z}), Near3(Vector3(100, 50, z), 1e-3f));
    }
    // Rays of an orthographic view are parallel.
    EXPECT_THAT(cam->screenPointToRay(Vector2(10, 10)).direction, Near3(Vector3(0, 0, 1), 1e-5f));
    // Back in perspective, farther points come nearer the centre.
    cam->setOrthographic(false);
    // With the 60 degree default, x = 20 lands about 35 pixels right of centre at depth 50 and
    // about 3.5 at 500, well over the 10 pixel margin.
    EXPECT_GT(cam->worldToScreenPoint({20, 10, 50}).x, cam->worldToScreenPoint({20, 10, 500}).x + 10.f);
}

TEST_F(CameraTest, CamerasWithAPictureDrawFirstAtThePicturesSize) {
    plat::Camera* screen = vtest::addCamera("Screen", {0, 0, 0});
    screen->setDepth(-5);
    plat::Camera* picture = vtest::addCamera("Picture", {0, 0, 0});
    picture->setDepth(3);
    picture->setTargetTexture(
        std::make_shared<plat::RenderTexture>(64, 32, 24, plat::RenderTextureFormat::RGB565));
    // By depth alone the screen camera, at -5, would come before the picture camera at 3; having a
    // target texture outranks depth.
    EXPECT_EQ(plat::Camera::allCameras(), (std::vector<plat::Camera*>{picture, screen}));
    EXPECT_EQ(picture->pixelWidth(), 64);
    EXPECT_EQ(picture->pixelHeight(), 32);
    EXPECT_FLOAT_EQ(picture->aspect(), 2.f);
    EXPECT_EQ(screen->pixelWidth(), 200);
}

// Records the cameras it is told about before they draw.
struct PreRenderProbe : plat::Component {
    // Not owned. It must be set before the first step, as the callback uses it unchecked.
    std::vector<std::string>* log = nullptr;
    void onPreRender(plat::Component& cam) override { log->push_back(cam.name()); }
};

TEST_F(CameraTest, PreRenderRunsForEachCameraInDepthOrderWithoutABackend) {
    std::vector<std::string> log;
    plat::Camera* main = vtest::addCamera("Main", {0, 0, 0});
    plat::Camera* sky = vtest::addCamera("Sky", {0, 0, 0});
    sky->setDepth(-5);
    main->addComponent<PreRenderProbe>()->log = &log;
    sky->addComponent<PreRenderProbe>()->log = &log;
    std::vector<std::string> events;
    h.world().preRender().addListener([&](plat::Component& c) { events.push_back(c.name()); });
    h.step(2);
    // Two steps with two cameras give four entries, not eight: each probe hears only of the camera
    // on its own object.
    EXPECT_EQ(log, (std::vector<std::string>{"Sky", "Main", "Sky", "Main"}));
    EXPECT_EQ(events, log);
}

} // namespace
