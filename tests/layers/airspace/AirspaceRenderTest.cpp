// An airspace volume drawn into a headless GL target: its class colour shows through where the
// volume is, seen from above, from inside and from below (both faces drawn), with the background
// around it.
#include "engine/tiles/KaltoTilePosition.h"
#include "layers/airspace/VL_AirSpaceMeshGenerator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"
#include "tests/layers/airspace/AirspaceWorld.h"
#include "tests/support/render/HeadlessGl.h"
#include "tests/support/render/RenderScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

const plat::Color kBackground{0.1f, 0.1f, 0.1f, 1};
const plat::Color kClass{1.f, 0.1f, 0.1f, 0.4f};

struct AirspaceRender : ::testing::Test {
    vtest::AirspaceWorld w{{}};
    std::unique_ptr<plat::HeadlessTarget> target;

    void TearDown() override {
        if (target) target->detach();
        plat::Shader::clearGlobals();
        plat::RenderSettings::reset();
    }
    // A 2 km square from 0 to 4000 m at 46 N 7 E; returns where its pieces stand and their up.
    std::pair<Vector3d, Vector3d> buildSquare() {
        nlohmann::json ring = {{7.0, 46.0}, {7.03, 46.0}, {7.03, 46.02}, {7.0, 46.02}, {7.0, 46.0}};
        auto material = std::make_shared<plat::Material>("Airspace/Volume");
        material->setColor(kClass);
        std::vector<plat::Handle<plat::SceneObject>> list;
        plat::SceneObject* obj = w.h.world().instantiate(VL_AirSpaceMeshGenerator::kTemplateName);
        obj->getComponent<VL_AirSpaceMeshGenerator>()->loadAirspace(
            nlohmann::json{{"type", "Polygon"}, {"coordinates", {ring}}}.dump(), 4000.f, 0.f, material, "sq",
            list);
        EXPECT_EQ(list.size(), 3u);
        plat::SceneObject* floor = list.at(0).get();
        return {Vector3d(floor->transform().position()),
                glm::normalize(floor->getComponent<KaltoTilePosition>()->getPosition())};
    }
    plat::Image shot() {
        w.h.step();
        plat::Image img;
        EXPECT_TRUE(target->readPixels(img));
        return img;
    }
};

TEST_F(AirspaceRender, TheVolumeShowsItsClassColourFromAboveInsideAndBelow) {
    VTEST_HEADLESS_GL(t, 160, 120);
    target = std::move(t);
    target->attach(w.h.world());
    const auto [anchor, up] = buildSquare();
    auto place = [&](double height) {
        plat::Camera* cam = vtest::addCamera("Main", plat::Vector3(anchor + up * height), plat::Vector3(-up));
        cam->setClearFlags(plat::CameraClearFlags::SolidColor);
        cam->setBackgroundColor(kBackground);
        cam->setNearClipPlane(1.f);
        cam->setFarClipPlane(100000.f);
        return cam;
    };
    plat::Camera* cam = place(30000.0);
    plat::Image img = shot();
    ASSERT_EQ(img.width, 160);
    const plat::Vector3 mid = cam->worldToScreenPoint(plat::Vector3(anchor + up * 2000.0));
    const plat::Color inside = vtest::pixelAt(img, static_cast<int>(mid.x), static_cast<int>(mid.y));
    // Not the error shader's magenta, and reddened over the background.
    EXPECT_FALSE(vtest::near(inside, {1, 0, 1, 1}, 0.1f)) << vtest::describe(inside);
    EXPECT_GT(inside.r, kBackground.r + 0.2f) << vtest::describe(inside);
    EXPECT_LT(inside.g, 0.2f);
    EXPECT_TRUE(vtest::near(vtest::pixelAt(img, 2, 2), kBackground))
        << vtest::describe(vtest::pixelAt(img, 2, 2));

    // From inside the volume looking down, the floor is seen from its back: still drawn.
    cam->sceneObject().transform().setPosition(plat::Vector3(anchor + up * 2000.0));
    img = shot();
    const plat::Color below = vtest::pixelAt(img, 80, 60);
    EXPECT_GT(below.r, kBackground.r + 0.1f) << vtest::describe(below);

    // From under the floor looking up, only the backs of the floor and the ceiling face the camera.
    cam->sceneObject().transform().setPosition(plat::Vector3(anchor - up * 1000.0));
    cam->sceneObject().transform().setRotation(plat::lookRotation(plat::Vector3(up), plat::vec::forward));
    img = shot();
    const plat::Color under = vtest::pixelAt(img, 80, 60);
    EXPECT_GT(under.r, kBackground.r + 0.1f) << vtest::describe(under);
}

} // namespace
