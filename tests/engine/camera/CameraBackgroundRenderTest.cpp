// The globe camera's backgrounds drawn into a headless GL target: in sky-box mode the sky camera
// draws first and the globe camera keeps its picture, clearing only depth; in solid-colour mode the
// sky camera is off and the globe camera clears to its own background colour.
#include "engine/camera/KaltoEarthCamera.h"
#include "engine/geo/VL_Location.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/storage/Preferences.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/engine/CameraScene.h"
#include "tests/support/render/HeadlessGl.h"
#include "tests/support/render/RenderScene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using plat::Color;

constexpr int kW = 160, kH = 120;
const Color kSky{0.f, 0.f, 1.f, 1.f};
const Color kBackground{0.f, 1.f, 0.f, 1.f};
const Color kGround{1.f, 0.f, 0.f, 1.f};

struct RestoreSky {
    std::shared_ptr<plat::Material> saved = plat::RenderSettings::skybox();
    RestoreSky() { plat::RenderSettings::setSkybox(nullptr); } // the sky camera clears to its colour
    ~RestoreSky() { plat::RenderSettings::setSkybox(saved); }
};

TEST(CameraBackground, SkyBoxModeShowsTheSkyCameraAndSolidModeTheBackgroundColour) {
    vtest::TempDataFolder folder;
    plat::Preferences::resetForTests();
    RestoreSky restore;
    vtest::SceneHarness h;
    VTEST_HEADLESS_GL(target, kW, kH);
    vtest::CameraScene s(h, {.floatingOrigin = false, .touchScreen = true, .width = kW, .height = kH});
    target->attach(h.world());

    plat::SceneObject* skyObj = plat::SceneObject::create("SkyboxCamera");
    auto* sky = skyObj->addComponent<plat::Camera>();
    sky->setDepth(-1.f);
    sky->setClearFlags(plat::CameraClearFlags::Skybox);
    sky->setBackgroundColor(kSky);
    sky->setCullingMask(0);
    s.earth->SkyboxCamera = skyObj;
    s.camera->setBackgroundColor(kBackground);
    s.fingers.lift(); // the camera's start restores the stored view first
    s.earth->setCoords(VL_Location(45.9f, 6.9f, 0.f));
    s.earth->setZoom(50000.f);
    s.fingers.lift(2);

    // A red square 2 km ahead of the globe camera, filling the middle of the picture only.
    const plat::Transform& camT = s.camera->transform();
    auto mesh = vtest::makeQuad(600.f, 600.f);
    mesh->setColors(std::vector<Color>(4, Color{1, 1, 1, 1}));
    auto mat = std::make_shared<plat::Material>("Unlit/Color");
    mat->setColor(kGround);
    plat::MeshRenderer* quad =
        vtest::addMeshObject("Ground", mesh, mat, camT.position() + camT.forward() * 2000.f);
    quad->transform().setRotation(camT.rotation());

    const auto corners = [](const plat::Image& img) {
        return std::vector<Color>{vtest::pixelAt(img, 1, 1), vtest::pixelAt(img, kW - 2, 1),
                                  vtest::pixelAt(img, 1, kH - 2), vtest::pixelAt(img, kW - 2, kH - 2)};
    };

    s.earth->switch2SkyBoxMode();
    EXPECT_EQ(s.camera->clearFlags(), plat::CameraClearFlags::DepthOnly);
    EXPECT_TRUE(skyObj->activeSelf());
    s.fingers.lift();
    plat::Image img;
    ASSERT_TRUE(target->readPixels(img));
    for (const Color& c : corners(img))
        EXPECT_TRUE(vtest::near(c, kSky)) << vtest::describe(c);
    EXPECT_TRUE(vtest::near(vtest::pixelAt(img, kW / 2, kH / 2), kGround))
        << vtest::describe(vtest::pixelAt(img, kW / 2, kH / 2));

    s.earth->switch2SolidColorMode();
    EXPECT_EQ(s.camera->clearFlags(), plat::CameraClearFlags::SolidColor);
    EXPECT_FALSE(skyObj->activeSelf());
    s.fingers.lift();
    ASSERT_TRUE(target->readPixels(img));
    for (const Color& c : corners(img))
        EXPECT_TRUE(vtest::near(c, kBackground)) << vtest::describe(c);
    EXPECT_TRUE(vtest::near(vtest::pixelAt(img, kW / 2, kH / 2), kGround));

    // And back: the sky returns behind the globe.
    s.earth->switch2SkyBoxMode();
    s.fingers.lift();
    ASSERT_TRUE(target->readPixels(img));
    for (const Color& c : corners(img))
        EXPECT_TRUE(vtest::near(c, kSky)) << vtest::describe(c);
    plat::Preferences::resetForTests();
}

} // namespace
