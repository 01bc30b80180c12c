// Particles drawn by the GL backend: camera-facing quads in their colour, and the cloud material
// shading them between its base and top colours.
#include "platform/core/SceneObject.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/image/ImageCodec.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"
#include "tests/support/SceneHarness.h"
#include "tests/support/render/HeadlessGl.h"
#include "tests/support/render/RenderScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

// Gives each test a fresh world and a headless target. The target is detached while the world
// still exists, because the harness is destroyed only after TearDown has run. Shader globals and
// render settings belong to the whole process and would otherwise leak into later tests.
struct ParticleRenderTest : ::testing::Test {
    vtest::SceneHarness h;
    std::unique_ptr<plat::HeadlessTarget> target;
    void TearDown() override {
        // Still null when a test ends before it has taken over a target.
        if (target) target->detach();
        plat::Shader::clearGlobals();
        plat::RenderSettings::reset();
    }
    // A dense cluster of particles 20 units ahead of a camera at the origin.
    plat::ParticleSystem* cluster(const char* shader) {
        auto* cam = vtest::addCamera("Main", {0, 0, 0});
        cam->setClearFlags(plat::CameraClearFlags::SolidColor);
        // A black background makes light in the picture the particles' own, and gives the corner
        // check a known colour.
        cam->setBackgroundColor({0, 0, 0, 1});
        auto* obj = plat::SceneObject::create("Particles");
        obj->transform().setPosition({0, 0, 20});
        auto* ps = obj->addComponent<plat::ParticleSystem>();
        // 40 quads of size 6 spread over a box only 1 wide overlap heavily, so the middle of the
        // picture is well covered whatever the random positions are.
        ps->settings.bursts = {{0.f, 40}};
        ps->settings.shapeSize = {1, 1, 1};
        ps->settings.shapeCenter = {0, 0, 0};
        ps->settings.startSize = 6;
        ps->settings.startColor = {1, 0.2f, 0.2f, 1};
        ps->renderer()->setSharedMaterial(std::make_shared<plat::Material>(shader));
        return ps;
    }
    // Reads back the drawn picture. With VALLORA_TEST_PICTURES set to an existing folder it also
    // saves a PNG named after the running test, to look at by eye; a failed encode or write does
    // not fail the test.
    plat::Image frame() {
        plat::Image img;
        EXPECT_TRUE(target->readPixels(img));
        if (const char* dir = std::getenv("VALLORA_TEST_PICTURES"))
            if (auto png = plat::encodePng(img)) {
                std::ofstream out(std::string(dir) + "/" +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                      ".png",
                                  std::ios::binary);
                out.write(reinterpret_cast<const char*>(png->data()),
                          static_cast<std::streamsize>(png->size()));
            }
        return img;
    }
};

} // namespace

TEST_F(ParticleRenderTest, ParticlesShowAsSoftQuadsOfTheirColour) {
    VTEST_HEADLESS_GL(t, 160, 120);
    // The fixture takes ownership so that TearDown can detach the target even when an assertion
    // ends the test early.
    target = std::move(t);
    target->attach(h.world());
    cluster("Particles/Billboard");
    // One step both simulates, which fires the burst at time 0, and draws the frame that is read
    // next.
    h.step();
    const plat::Image img = frame();
    // The cluster sits straight ahead of the camera, so it projects to the middle of the 160 x 120
    // picture.
    const plat::Color centre = vtest::pixelAt(img, 80, 60);
    EXPECT_GT(centre.r, 0.5f) << vtest::describe(centre);
    // The start colour is red 1 and green 0.2, so a picture that ignored it and came out white
    // would fail here.
    EXPECT_LT(centre.g, centre.r);
    EXPECT_TRUE(vtest::near(vtest::pixelAt(img, 2, 2), {0, 0, 0, 1})) << "nothing far from the cluster";
}

TEST_F(ParticleRenderTest, TheCloudMaterialShadesItsParticles) {
    VTEST_HEADLESS_GL(t, 160, 120);
    target = std::move(t);
    target->attach(h.world());
    auto* ps = cluster("Particles/Cloud");
    // White particles leave the darkening checked below to the material's own colours.
    ps->settings.startColor = {1, 1, 1, 1};
    ASSERT_FALSE(ps->renderer()->sharedMaterial()->shader()->isErrorShader());
    plat::Material* m = ps->renderer()->material();
    // With the same grey at base and top, a blend between them is 0.3 at any height, so the check
    // does not depend on where in the altitude band a particle is shaded. The lower bound of 0.1
    // shows that something was drawn, and the upper bound of 0.35 leaves a small margin.
    m->setColor("_CloudBaseColor", {0.3f, 0.3f, 0.3f, 1});
    m->setColor("_CloudTopColor", {0.3f, 0.3f, 0.3f, 1});
    m->setFloat("_CloudBaseAltitude", 1000);
    m->setFloat("_CloudTopAltitude", 1500);
    h.step();
    const plat::Color centre = vtest::pixelAt(frame(), 80, 60);
    EXPECT_GT(centre.r, 0.1f) << vtest::describe(centre);
    EXPECT_LT(centre.r, 0.35f) << "darkened by the base colour";
    EXPECT_NEAR(centre.r, centre.b, 0.02f) << "grey, not the error shader's magenta";
}
