// The globe-view buttons against the real globe camera rig, and the small visual effects.
#include "app/GlobeViewEffects.h"
#include "app/KaltoCameraFollowSwitcher.h"
#include "app/KaltoHeadingButton.h"
#include "app/VL_2DBtnHandler.h"
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/geo/VL_Location.h"
#include "layers/features/KaltoMapFeaturesService.h"
#include "layers/features/KaltoMarker.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/engine/CameraScene.h"
#include "tracks/KaltoUserMarkerDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace plat;

namespace {

// Each call makes a new sprite, and the tests compare the pointers; the shade only makes the
// pictures differ.
std::shared_ptr<Sprite> icon(std::uint8_t shade) {
    return Sprite::create(SpriteTexture::solid(2, 2, shade, shade, shade));
}

struct GlobeButtons : ::testing::Test {
    // Declared before the harness, so the folder is there before the world is built and goes only
    // after the world is gone. Preferences are reset at both ends, so no stored value comes in
    // from another test or stays behind.
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    GlobeButtons() { Preferences::resetForTests(); }
    ~GlobeButtons() override { Preferences::resetForTests(); }

    // Gives each globe-button test the same view, with no finger left on the screen that could
    // move the camera.
    static void place(vtest::CameraScene& s) {
        s.fingers.lift();
        s.earth->setCoords(VL_Location(45.9f, 6.9f, 0.f));
        s.earth->setZoom(50000.f);
        s.fingers.lift(2);
    }
};

TEST_F(GlobeButtons, FollowSwitcherCyclesFreeFollowHeadingFreeWithItsIcons) {
    vtest::CameraScene s(h);
    place(s);
    auto* img = createUiObject("FollowBtn")->sceneObject().addComponent<ui::Image>();
    auto* sw = img->sceneObject().addComponent<KaltoCameraFollowSwitcher>();
    sw->followIcon = icon(1);
    sw->followHeadingIcon = icon(2);
    sw->FreeIcon = icon(3);
    h.step();
    EXPECT_EQ(img->sprite(), sw->FreeIcon);

    // No device position yet: the camera stays free.
    sw->switchCameraModes();
    h.step();
    EXPECT_EQ(s.earth->getCurrentCameraMode(), KaltoCameraMode::Free);

    // Following needs a marker for the device position. The test sets it directly, and from then
    // on the presses go through all three modes and end on Free.
    KaltoUserMarkerDisplay::Instance()->marker = KaltoMapFeaturesService::Instance()->addMarker(
        nullptr, 46.2f, 7.1f, 800.f, 1.f, 1.f, KaltoMarkerDisplayMode::FaceCamera, false);
    const KaltoCameraMode modes[] = {KaltoCameraMode::Follow, KaltoCameraMode::FollowHeading,
                                     KaltoCameraMode::Free};
    const std::shared_ptr<Sprite> icons[] = {sw->followIcon, sw->followHeadingIcon, sw->FreeIcon};
    for (int i = 0; i < 3; ++i) {
        sw->switchCameraModes();
        h.step();
        EXPECT_EQ(s.earth->getCurrentCameraMode(), modes[i]) << "press " << i + 1;
        EXPECT_EQ(img->sprite(), icons[i]) << "press " << i + 1;
    }
    // Damped follow (the first-person view) is left alone.
    s.earth->switch2DampedFollow(KaltoUserMarkerDisplay::Instance()->getMarker(), 10, 10, true);
    sw->switchCameraModes();
    // Read with no step in between: the press itself must not change the mode.
    EXPECT_EQ(s.earth->getCurrentCameraMode(), KaltoCameraMode::DampedFollow);
}

// The icon names the view that a press leads to, not the current one: a tilted camera shows 2D and
// a flat one shows 3D.
TEST_F(GlobeButtons, TwoDButtonShowsThreeDWhenNearlyFlatAndTogglesLockAndTilt) {
    vtest::CameraScene s(h);
    place(s);
    auto* img = createUiObject("2DBtn")->sceneObject().addComponent<ui::Image>();
    auto* btn = img->sceneObject().addComponent<VL_2DBtnHandler>();
    btn->btnImage = img;
    btn->Icon2D = icon(1);
    btn->Icon3D = icon(2);

    struct Case {
        float tilt;
        bool shows2D;
    };
    // The limit lies at half a degree and belongs to the flat side: -0.5 still shows 3D, while
    // -0.6 shows 2D.
    for (Case c : {Case{-0.4f, false}, Case{-0.5f, false}, Case{-0.6f, true}, Case{-40.f, true}}) {
        s.earth->setCameraXRotation(c.tilt);
        h.step();
        EXPECT_EQ(img->sprite(), c.shows2D ? btn->Icon2D : btn->Icon3D)
            << "tilt " << c.tilt << " camera " << s.earth->getTilt();
    }

    // Tilted: the press locks the view flat at the same place.
    s.earth->setCameraXRotation(-40.f);
    h.step();
    // Kept from before the lock, because flattening the view must not move the place being looked
    // at.
    const float lat = s.earth->getLat(), lng = s.earth->getLng();
    btn->ToggleViewMode();
    EXPECT_TRUE(s.earth->Locked2D);
    h.step(2);
    EXPECT_NEAR(s.earth->getTilt(), 0.f, 1e-3f);
    EXPECT_NEAR(s.earth->getLat(), lat, 1e-3f);
    EXPECT_NEAR(s.earth->getLng(), lng, 1e-3f);
    EXPECT_EQ(img->sprite(), btn->Icon3D);

    // Flat: the press unlocks and tilts to -55 degrees on the next frame.
    btn->ToggleViewMode();
    EXPECT_FALSE(s.earth->Locked2D);
    h.step();
    EXPECT_NEAR(s.earth->getTilt(), -55.f, 1e-3f);
    // One more frame lets the icon catch up with the new tilt, whichever of camera and button was
    // updated first in the frame before.
    h.step();
    EXPECT_EQ(img->sprite(), btn->Icon2D);
}

TEST_F(GlobeButtons, CompassTurnsWithTheHeadingAndHeadsNorth) {
    vtest::CameraScene s(h);
    place(s);
    auto* compass = createUiObject("Compass")->sceneObject().addComponent<KaltoHeadingButton>();
    s.earth->setBearing(-60.f);
    h.step();
    const float heading = KaltoHeadingButton::cameraHeading();
    EXPECT_GE(heading, 0.f);
    EXPECT_LT(heading, 360.f);
    // A bearing of -60 may be read as 60 or as 300, depending on the direction of turning. The
    // test accepts both and requires only that the value is brought into the range from 0 up to
    // 360.
    EXPECT_TRUE(std::fabs(heading - 60.f) < 0.1f || std::fabs(heading - 300.f) < 0.1f) << heading;
    EXPECT_NEAR(compass->transform().localEulerAngles().z, heading, 0.1f);

    compass->headNorth();
    h.step();
    EXPECT_NEAR(s.earth->getBearing(), 0.f, 1e-3f);
    const float north = KaltoHeadingButton::cameraHeading();
    // Rounding can leave the heading just below 0, which wraps to almost 360, so both ends of the
    // range count as north.
    EXPECT_TRUE(north < 0.1f || north > 359.9f) << north;
}

// ---------------------------------------------------------------- effects

struct Effects : ::testing::Test {
    vtest::SceneHarness h;
    // Created after the harness because objects need a world; the order of these members matters.
    SceneObject* camObj = SceneObject::create("Main Camera");
    Effects() {
        camObj->setTag("MainCamera");
        camObj->addComponent<Camera>();
    }
};

TEST_F(Effects, ParticleSizeIsProportionalToItsDistanceFromTheCamera) {
    SceneObject* parent = SceneObject::create("Weather");
    parent->transform().setLocalScale({2, 3, 4});
    SceneObject* obj = SceneObject::create("Snow", parent);
    obj->transform().setLocalPosition({0, 0, 5});
    auto* ps = obj->addComponent<ParticleSystem>();
    ps->settings.maxParticles = 3;
    // One burst of three with a long life and no loop keeps the same three particles through the
    // whole test.
    ps->settings.bursts = {{0, 3}};
    ps->settings.looping = false;
    ps->settings.startLifetime = 100;
    ps->settings.shapeSize = {0, 0, 0};
    auto* sizes = obj->addComponent<VL_ConstantParticleSize>();
    obj->addComponent<VL_SyncParticleSystemScale>();
    h.step();
    ASSERT_EQ(ps->particleCount(), 3u);

    // Place them 10, 20 and 40 units in front of the camera (world), through the parent's scale.
    std::vector<Particle> placed;
    ps->getParticles(placed);
    const float worldZ[] = {10, 20, 40};
    // Particle positions are local. The object sits at z 5 under a parent scaled by 4, so world z
    // is (5 + z) * 4; for 10 that gives z = 10 / 4 - 5 = -2.5.
    for (int i = 0; i < 3; ++i)
        placed[static_cast<std::size_t>(i)].position = {0, 0, (worldZ[i] / 4.f) - 5.f};
    // getParticles() filled a separate list, so the new positions take effect only once they are
    // written back.
    ps->setParticles(placed, 3);
    h.step();
    const auto& p = ps->particles();
    // The size comes out as a tenth of the distance: 10, 20 and 40 units give 1, 2 and 4.
    EXPECT_NEAR(p[0].size, 1.f, 1e-4f);
    EXPECT_NEAR(p[1].size, 2.f, 1e-4f);
    EXPECT_NEAR(p[2].size, 4.f, 1e-4f);
    EXPECT_GE(sizes->particles.size(), 3u);
    EXPECT_EQ(ps->settings.shapeScale, (Vector3{2, 3, 4}));
}

TEST_F(Effects, RotateAxisTurnsByItsSpeedOncePerFrameWhateverTheFrameTakes) {
    SceneObject* obj = SceneObject::create("Spinner");
    auto* spin = obj->addComponent<KaltoRotateAxis>();
    spin->speed = 10;
    spin->axis = {0, 1, 0};
    h.step(1, 0.01f);
    h.step(1, 0.2f);
    h.step(1, 0.05f);
    // Three frames at 10 degrees each make 30. Scaled by the 0.26 s that pass, the turn would be
    // only 2.6.
    EXPECT_NEAR(obj->transform().localEulerAngles().y, 30.f, 1e-3f);
}

} // namespace
