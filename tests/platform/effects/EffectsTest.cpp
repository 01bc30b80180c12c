// Colour gradients and CPU particle systems.
#include "platform/core/SceneObject.h"
#include "platform/effects/ColorGradient.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/render/Mesh.h"
#include "tests/support/SceneHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using plat::Color;
using plat::ColorGradient;

// The colour keys are passed out of order, so the gradient has to sort them. Colour and alpha have
// separate key lists: at 0.25 the colour is halfway from red to green, while alpha, falling from 1
// to 0 over the whole range, is 0.75. Times outside the range take the nearest end key, and NaN
// takes the first.
TEST(ColorGradientTest, BlendsBetweenKeysAndHoldsBeyondThem) {
    const ColorGradient g({{1.f, {0, 0, 1, 1}}, {0.f, {1, 0, 0, 1}}, {0.5f, {0, 1, 0, 1}}},
                          {{0.f, 1.f}, {1.f, 0.f}});
    struct Case {
        float t;
        Color c;
    };
    const Case cases[] = {{0.f, {1, 0, 0, 1}},          {0.25f, {0.5f, 0.5f, 0, 0.75f}},
                          {0.5f, {0, 1, 0, 0.5f}},      {1.f, {0, 0, 1, 0}},
                          {-3.f, {1, 0, 0, 1}},         {7.f, {0, 0, 1, 0}},
                          {std::nanf(""), {1, 0, 0, 1}}};
    for (const Case& c : cases) {
        const Color got = g.evaluate(c.t);
        EXPECT_NEAR(got.r, c.c.r, 1e-6f) << c.t;
        EXPECT_NEAR(got.g, c.c.g, 1e-6f) << c.t;
        EXPECT_NEAR(got.b, c.c.b, 1e-6f) << c.t;
        EXPECT_NEAR(got.a, c.c.a, 1e-6f) << c.t;
    }
    // A gradient without keys is opaque white, so it leaves whatever it tints unchanged.
    EXPECT_EQ(ColorGradient().evaluate(0.3f), (Color{1, 1, 1, 1}));
}

TEST(ParticleSystemTest, BurstsFireOncePerCycleAndParticlesDieAfterTheirLifetime) {
    vtest::SceneHarness h;
    auto* ps = plat::SceneObject::create("P")->addComponent<plat::ParticleSystem>();
    ps->settings.duration = 1;
    ps->settings.startLifetime = 0.5f;
    ps->settings.bursts = {{0.f, 3}, {0.75f, 2}};
    ps->simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 3u) << "the burst at 0 fires on the first step";
    ps->simulate(0.5f); // 0.6: the first three die
    EXPECT_EQ(ps->particleCount(), 0u);
    // The clock goes from 0.6 to 0.8 and crosses the burst at 0.75, adding two particles.
    ps->simulate(0.2f); // 0.8
    EXPECT_EQ(ps->particleCount(), 2u);
    // The pair from 0.75 is about 0.35 s old and still within its 0.5 s lifetime, so the three new
    // particles bring the count to five.
    ps->simulate(0.3f); // 1.1: next cycle's burst at 0
    EXPECT_EQ(ps->particleCount(), 5u);
    ps->settings.maxParticles = 4;
    ps->restart();
    // Settings are read while simulating, so a burst set after the restart still counts in the
    // next step.
    ps->settings.bursts = {{0.f, 10}};
    ps->simulate(0.01f);
    EXPECT_EQ(ps->particleCount(), 4u) << "capped";
}

TEST(ParticleSystemTest, ParticlesStartInTheBoxMoveWithTheVelocityAndBecomeQuads) {
    vtest::SceneHarness h;
    auto* ps = plat::SceneObject::create("P")->addComponent<plat::ParticleSystem>();
    ps->settings.bursts = {{0.f, 20}};
    ps->settings.shapeCenter = {0, 0, 0.5f};
    ps->settings.startColor = {0.2f, 0.4f, 0.6f, 1.f};
    ps->settings.startSize = 3;
    ps->settings.velocityOverLifetimeEnabled = true;
    ps->settings.velocityOverLifetime = {10, -5, 0};
    // A step of zero length fires the burst at time 0 but moves nothing, so the positions read
    // next are the starting ones. The box is 1 wide and centred on z = 0.5, hence x within 0.5 of
    // zero and z from 0 to 1.
    ps->simulate(0);
    std::vector<plat::Vector3> start;
    for (const auto& p : ps->particles()) {
        EXPECT_LE(std::abs(p.position.x), 0.5f);
        EXPECT_GE(p.position.z, 0.f);
        EXPECT_LE(p.position.z, 1.f);
        EXPECT_EQ(p.color, ps->settings.startColor);
        start.push_back(p.position);
    }
    ps->simulate(0.5f);
    ASSERT_EQ(ps->particleCount(), 20u);
    // In 0.5 s a velocity of (10, -5) moves a particle by (5, -2.5). Comparing by index also
    // relies on the particles keeping their order.
    for (std::size_t i = 0; i < start.size(); ++i) {
        EXPECT_NEAR(ps->particles()[i].position.x, start[i].x + 5.f, 1e-4f);
        EXPECT_NEAR(ps->particles()[i].position.y, start[i].y - 2.5f, 1e-4f);
    }
    const plat::Mesh* mesh = ps->renderer()->drawnMesh();
    ASSERT_NE(mesh, nullptr);
    // 20 particles of four corners and two triangles give 80 vertices and 120 indices.
    EXPECT_EQ(mesh->vertexCount(), 80u);
    EXPECT_EQ(mesh->indexCount(), 120u);
    EXPECT_EQ(mesh->normalData()[0].z, 3.f) << "the world size rides with each corner";

    // The same seed gives the same particles.
    auto* again = plat::SceneObject::create("Q")->addComponent<plat::ParticleSystem>();
    // A second system with equal settings must repeat the random starts, so its eighth particle
    // has to match the first system's exactly.
    again->settings = ps->settings;
    again->restart();
    again->simulate(0);
    EXPECT_EQ(again->particles()[7].position, start[7]);
}
