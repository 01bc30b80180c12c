/*
 * Checks a double-precision transform, its mirroring into the engine's single-precision one, and
 * the vector and quaternion helpers beside it. Most transform tests set a pose, turn it with
 * RotateAround and compare position and axes with values worked out by hand. The engine object is
 * read back with looser tolerances, since it holds floats. Large coordinates are used on purpose,
 * as that is where the two precisions part.
 */
#include "engine/core/KaltoQuaterniondHelper.h"
#include "engine/core/KaltoTransformd.h"
#include "engine/core/KaltoVector3dHelper.h"

#include "tests/support/SceneHarness.h"

#include <gtest/gtest.h>

namespace {

void expectNear(const Vector3d& a, const Vector3d& b, double tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Member order matters: the harness must exist before the object is created, and the object before
// its component is added.
struct TransformdTest : ::testing::Test {
    vtest::SceneHarness h;
    plat::SceneObject* obj = plat::SceneObject::create("Target");
    KaltoTransformd* t = obj->addComponent<KaltoTransformd>();
};

TEST_F(TransformdTest, NewTransformHasTheEngineAxes) {
    // A tolerance of 0 asks for exact axes, which holds because no rotation has been computed yet.
    expectNear(t->forward(), {0, 0, 1}, 0);
    expectNear(t->right(), {1, 0, 0}, 0);
    expectNear(t->up(), {0, 1, 0}, 0);
    EXPECT_EQ(t->position(), Vector3d(0, 0, 0));
}

TEST_F(TransformdTest, RotateAroundTurnsPositionAndAxes) {
    t->setPosition({0, 10, 0});
    // A quarter turn about +z takes (0, 10, 0) to (-10, 0, 0) and up from +y to -x. The small
    // tolerance is needed because the cosine of 90 degrees does not come out as exactly 0.
    t->RotateAround({0, 0, 0}, {0, 0, 1}, 90);
    expectNear(t->position(), {-10, 0, 0}, 1e-12);
    expectNear(t->up(), {-1, 0, 0}, 1e-12);
    // The engine transform follows, in single precision.
    const plat::Vector3 p = obj->transform().position();
    EXPECT_NEAR(p.x, -10.f, 1e-5f);
    EXPECT_NEAR(p.y, 0.f, 1e-5f);
    const plat::Vector3 up = obj->transform().up();
    EXPECT_NEAR(up.x, -1.f, 1e-6f);
    EXPECT_NEAR(up.y, 0.f, 1e-6f);
}

TEST_F(TransformdTest, RotationsFollowTheRightHandRuleOnRawCoordinates) {
    // 90 degrees about +y takes +x to -z and +z to +x, in double and in the engine's float rotation.
    t->RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    expectNear(t->right(), {0, 0, -1}, 1e-12);
    expectNear(t->forward(), {1, 0, 0}, 1e-12);
    plat::Transform engine;
    engine.rotate(plat::vec::up, 90.f, plat::Space::World);
    EXPECT_NEAR(engine.right().z, -1.f, 1e-6f);
    EXPECT_NEAR(engine.forward().x, 1.f, 1e-6f);
}

TEST_F(TransformdTest, FourQuarterTurnsComeBack) {
    struct Case {
        Vector3d start, pivot;
        double tolerance;
    };
    // Within 1e-9 for small coordinates; within a micrometre at the scale of the globe.
    const Case cases[] = {{{1, 10, -3}, {0, 0, 0}, 1e-9},
                          {{6378137.0, 1234.5, -42.25}, {100, -200, 300}, 1e-6}};
    for (const auto& c : cases) {
        t->setPosition(c.start);
        // These four components have a length of about 0.975, so they must be normalized before
        // they serve as a rotation.
        t->setRotation(glm::normalize(makeQuaterniond(0.1, 0.2, 0.3, 0.9)));
        const Quaterniond q0 = t->rotation();
        const Vector3d axis = glm::normalize(Vector3d(1, 2, 3));
        for (int i = 0; i < 4; ++i)
            t->RotateAround(c.pivot, axis, 90);
        expectNear(t->position(), c.start, c.tolerance);
        // The same rotation (q and -q are the same turn).
        EXPECT_NEAR(std::abs(glm::dot(t->rotation(), q0)), 1.0, 1e-9);
        expectNear(t->forward(), q0 * Vector3d(0, 0, 1), 1e-9);
        expectNear(t->up(), q0 * Vector3d(0, 1, 0), 1e-9);
    }
}

TEST_F(TransformdTest, DoubleKeepsWhatTheEngineTransformCannot) {
    // Floats of this size are 0.5 apart, so .25 falls between two of them and the engine's copy
    // becomes 6378137.
    t->setPosition({6378137.25, 0, 0});
    EXPECT_EQ(t->position().x, 6378137.25);
    EXPECT_EQ(obj->transform().position().x, static_cast<float>(6378137.25));
    EXPECT_NE(static_cast<double>(obj->transform().position().x), 6378137.25);
}

TEST(KaltoVector3dHelper, ProjectionsAndConversions) {
    EXPECT_EQ(KaltoVector3dHelper::Project({1, 2, 3}, {0, 0, 0}), Vector3d(0, 0, 0));
    // The mathematical answer would be (1, 0, 0), since only the direction of the second vector
    // counts. The zero result is the chosen behaviour for directions too short to use.
    EXPECT_EQ(KaltoVector3dHelper::Project({1, 2, 3}, {1e-30, 0, 0}), Vector3d(0, 0, 0)); // below the guard
    // The dot product is 8 and the squared length 4, so the projection is twice (0, 2, 0). The
    // plane version below keeps the remainder, (3, 0, 5).
    expectNear(KaltoVector3dHelper::Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0}, 1e-15);
    expectNear(KaltoVector3dHelper::ProjectOnPlane({3, 4, 5}, {0, 2, 0}), {3, 0, 5}, 1e-15);
    // Globe-sized vectors keep their metres.
    const Vector3d big{6378137.125, 3.5, 0};
    expectNear(KaltoVector3dHelper::ProjectOnPlane(big, {0, 1, 0}), {6378137.125, 0, 0}, 1e-9);

    EXPECT_EQ(KaltoVector3dHelper::toFloatVector({1.5, -2.25, 3}), plat::Vector3(1.5f, -2.25f, 3.f));
    EXPECT_EQ(KaltoVector3dHelper::toDoubleVector({1.5f, -2.25f, 3.f}), Vector3d(1.5, -2.25, 3));
    // Four different components, with w last, make any swap in the conversion visible.
    const plat::Quaternion q = KaltoQuaterniondHelper::toFloatQuaternion(makeQuaterniond(0.1, 0.2, 0.3, 0.9));
    EXPECT_FLOAT_EQ(q.x, 0.1f);
    EXPECT_FLOAT_EQ(q.y, 0.2f);
    EXPECT_FLOAT_EQ(q.z, 0.3f);
    EXPECT_FLOAT_EQ(q.w, 0.9f);
}

} // namespace
