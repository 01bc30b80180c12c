// Wind particle sizes follow the distance to the globe camera.
#include "engine/camera/KaltoEarthCamera.h"
#include "layers/panels/VL_windTemplateSizeCtrl.h"
#include "layers/weather/VL_Meteo3D.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/engine/CameraScene.h"

#include <gtest/gtest.h>

namespace {

// The wanted sizes fit the upper bound times distance / 100000, held between the two bounds. With
// 10 and 350, 50000 gives 175, and 200000 would give 700 but stops at 350. 2857 gives 9.9995,
// which is raised to 10, so it sits at the very end of the flat part.
TEST(WindSize, GrowsWithTheDistanceBetweenTheBounds) {
    struct Case {
        float distance, want;
    };
    for (const Case& c : {Case{0, 10}, Case{1000, 10}, Case{2857, 10}, Case{50000, 175}, Case{100000, 350},
                          Case{200000, 350}}) {
        EXPECT_FLOAT_EQ(VL_windTemplateSizeCtrl::sizeForDistance(c.distance, 10, 350), c.want) << c.distance;
    }
    // Other bounds change the slope as well as the limits: 100 * 50000 / 100000 = 50.
    EXPECT_FLOAT_EQ(VL_windTemplateSizeCtrl::sizeForDistance(50000, 20, 100), 50);
}

// The weather layer's own wind box carries the control: its particles' start size follows the
// camera every frame.
TEST(WindSize, TheWindBoxParticlesFollowTheGlobeCamera) {
    vtest::SceneHarness h;
    vtest::CameraScene cs(h);
    VL_Meteo3D::registerTemplates();
    h.step(2);
    const plat::Vector3 cam = cs.camera->sceneObject().transform().position();
    plat::SceneObject* box = h.world().instantiate("MeteoWindBox");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->getComponent<VL_windTemplateSizeCtrl>(), nullptr);
    auto* particles = box->getComponentInChildren<plat::ParticleSystem>(true);
    ASSERT_NE(particles, nullptr);
    for (float d : {1000.f, 50000.f, 200000.f}) {
        // Shifting the box along one axis from the camera position read above makes their distance
        // equal to d.
        box->transform().setPosition(cam + plat::Vector3(0, 0, d));
        // The size is refreshed by a frame, so this step has to come between the move and the
        // check.
        h.step();
        const float want = d == 1000.f ? 10.f : d == 50000.f ? 175.f : 350.f;
        EXPECT_NEAR(particles->settings.startSize, want, 0.01f) << d;
    }
}

} // namespace
