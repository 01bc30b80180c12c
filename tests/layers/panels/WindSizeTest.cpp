// Wind particle sizes follow the distance to the globe camera.
#include "engine/camera/KaltoEarthCamera.h"
#include "layers/panels/VL_windTemplateSizeCtrl.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/engine/CameraScene.h"

#include <gtest/gtest.h>

namespace {

TEST(WindSize, GrowsWithTheDistanceBetweenTheBounds) {
    struct Case {
        float distance, want;
    };
    for (const Case& c : {Case{0, 10}, Case{1000, 10}, Case{2857, 10}, Case{50000, 175}, Case{100000, 350},
                          Case{200000, 350}}) {
        EXPECT_FLOAT_EQ(VL_windTemplateSizeCtrl::sizeForDistance(c.distance, 10, 350), c.want) << c.distance;
    }
    EXPECT_FLOAT_EQ(VL_windTemplateSizeCtrl::sizeForDistance(50000, 20, 100), 50);
}

TEST(WindSize, EachFrameSetsTheParticlesStartSizeFromTheGlobeCamera) {
    vtest::SceneHarness h;
    vtest::CameraScene cs(h);
    h.step(2);
    const plat::Vector3 cam = cs.camera->sceneObject().transform().position();
    plat::SceneObject* box = plat::SceneObject::create("WindBox");
    auto* ctrl = box->addComponent<VL_windTemplateSizeCtrl>();
    std::vector<float> applied;
    ctrl->applyStartSize = [&](float s) { applied.push_back(s); };
    for (float d : {1000.f, 50000.f, 200000.f}) {
        box->transform().setPosition(cam + plat::Vector3(0, 0, d));
        h.step();
        ASSERT_FALSE(applied.empty());
        const float want = d == 1000.f ? 10.f : d == 50000.f ? 175.f : 350.f;
        EXPECT_NEAR(applied.back(), want, 0.01f) << d;
    }
}

} // namespace
