// What the globe camera takes from the AR view: the device attitude, the device camera's optics and
// pictures, and the first-person switch.
#include "ar/VL_ARCtrl.h"

#include "ar/ARCamInterface.h"
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/core/KaltoGeneralConfiguration.h"
#include "engine/core/KaltoTransformd.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/storage/Preferences.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/engine/CameraScene.h"

#include <gtest/gtest.h>

namespace {

// A device camera that gives fixed optics and one picture.
struct StillCamera : ARCamInterface {
    // One texture lives as long as the component, so the test can compare pointers: the AR view
    // must hand on this very object, not a copy of it.
    std::shared_ptr<plat::Texture> picture = std::make_shared<plat::Texture>(4, 4);
    // glm takes the angle in radians: 0.9 is about 51.6 degrees, close to the 51.5 below, with the
    // same 0.75 aspect ratio. The tests compare the whole matrix, so the small difference does not
    // matter.
    plat::Matrix4x4 projection = glm::perspective(0.9f, 0.75f, 0.5f, 5000.f);
    std::shared_ptr<plat::Texture> getCameraTexture() override { return picture; }
    float getCameraVerticalFov() override { return 51.5f; }
    plat::Matrix4x4 getProjectionMatrix() override { return projection; }
    float getAspectRatio() override { return 0.75f; }
};

// The preferences are shared by the whole process. The first reset runs once the folder and the
// scene exist, the last one before they are torn down.
struct ARView : ::testing::Test {
    vtest::TempDataFolder folder;
    vtest::SceneHarness h;
    ARView() { plat::Preferences::resetForTests(); }
    ~ARView() override { plat::Preferences::resetForTests(); }
};

// With retainedArcam left unset, the getters fall back to identity and null, and even an explicit
// sync keeps the field of view at 50, the matrix at zero and the globe camera without an aspect
// override.
TEST_F(ARView, WithoutACameraSourceNothingChanges) {
    vtest::CameraScene s(h);
    VL_ARCtrl* ar = plat::SceneObject::create("AR")->addComponent<VL_ARCtrl>();
    h.step();
    EXPECT_EQ(ar->getDeviceRotation(), plat::identityQuat());
    EXPECT_EQ(ar->getCameraTexture(), nullptr);
    ar->syncFovAndAspectRatio();
    EXPECT_FLOAT_EQ(ar->computedCameraFov, 50.f);
    EXPECT_EQ(ar->physicalCameraProjectionMatrix, plat::Matrix4x4(0.f));
    EXPECT_FALSE(s.camera->hasAspectOverride());
}

TEST_F(ARView, TheCameraSourceGivesAttitudeOpticsAndPictures) {
    vtest::CameraScene s(h);
    VL_ARCtrl* ar = plat::SceneObject::create("AR")->addComponent<VL_ARCtrl>();
    auto* source = plat::SceneObject::create("DeviceCamera")->addComponent<StillCamera>();
    ar->retainedArcam = source;
    const plat::Quaternion attitude = plat::euler({10, 20, 5});
    source->transform().setLocalRotation(attitude);
    h.step();
    EXPECT_EQ(ar->getDeviceRotation(), attitude);
    EXPECT_EQ(ar->getCameraTexture(), source->picture);
    // The sync fills the three optics fields and also passes the aspect ratio on to the globe
    // camera.
    ar->syncFovAndAspectRatio();
    EXPECT_FLOAT_EQ(ar->computedCameraFov, 51.5f);
    EXPECT_EQ(ar->physicalCameraProjectionMatrix, source->projection);
    EXPECT_FLOAT_EQ(ar->physicalCameraAspectRatio, 0.75f);
    EXPECT_FLOAT_EQ(s.camera->aspect(), 0.75f);
}

TEST_F(ARView, InFirstPersonTheGlobeCameraRendersWithTheDeviceOpticsAndSkipsClipping) {
    vtest::CameraScene s(h);
    VL_ARCtrl* ar = plat::SceneObject::create("AR")->addComponent<VL_ARCtrl>();
    auto* source = plat::SceneObject::create("DeviceCamera")->addComponent<StillCamera>();
    ar->retainedArcam = source;
    // The source is already connected in these frames, so they show that a source alone does not
    // replace the projection; enableFirstPerson has to be set as well.
    s.fingers.lift(2);
    EXPECT_FALSE(s.camera->hasProjectionOverride()); // the map view computes its own projection

    ar->enableFirstPerson = true;
    KaltoTransformd* target = s.earth->ellipsoidTargetTransformd.get();
    const Vector3d raised = target->position() + target->up() * 1.5;
    // Moved before the frame runs, so a camera that placed its own target during that frame would
    // undo the 1.5 and fail the distance check below.
    target->setPosition(raised);
    s.fingers.lift();
    EXPECT_TRUE(s.camera->hasProjectionOverride());
    EXPECT_EQ(s.camera->projectionMatrix(), source->projection);
    EXPECT_FLOAT_EQ(s.camera->aspect(), 0.75f);
    // The target stays where the AR view put it (relative to the globe, which may have moved).
    EXPECT_NEAR(glm::length(target->position() - s.config->globePosition),
                glm::length(raised - s.config->globePosition), 1e-6);

    ar->enableFirstPerson = false;
    // The override goes during a frame, not when the flag is cleared, hence this step before the
    // check.
    s.fingers.lift();
    EXPECT_FALSE(s.camera->hasProjectionOverride());
}

} // namespace
