/*
 * Checks rotation, hierarchy and bounds maths against values that can be worked out by hand.
 * Vectors go through expectNear, component by component, because rotations leave rounding errors.
 * Rotations are judged by where they send basis vectors wherever several Euler triples could
 * describe the same one. Tests with scene objects create a SceneHarness first, then change
 * transforms and read the world values straight back, with no frame stepped in between.
 */
#include "platform/core/Core.h"
#include "tests/support/SceneHarness.h"

#include <gtest/gtest.h>

using namespace plat;

namespace {
// The tolerance is absolute, and a failure is reported at the line in here, not at the caller's.
void expectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
} // namespace

TEST(TransformTest, EulerAppliesZThenXThenY) {
    // 90 about z takes right to up; then 90 about x takes up to forward; then 90 about y takes
    // forward to right.
    Quaternion q = euler({90, 90, 90});
    expectNear(q * vec::right, vec::right);
    Quaternion zOnly = euler({0, 0, 90});
    expectNear(zOnly * vec::right, vec::up);
    Quaternion yOnly = euler({0, 90, 0});
    expectNear(yOnly * vec::forward, vec::right); // left-handed: +y turns forward to the right
}

TEST(TransformTest, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 in, out;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{10, 20, 30}, {10, 20, 30}}, {{-10, 0, 0}, {350, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},   {{45, 370, 0}, {45, 10, 0}},  {{30, 200, 300}, {30, 200, 300}},
        {{80, 10, 20}, {80, 10, 20}},
    };
    for (const Case& c : cases) {
        Vector3 e = eulerAngles(euler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.f);
            EXPECT_LT(e[i], 360.f);
        }
        // The round trip through a quaternion costs precision, hence a tolerance wider than the
        // default. Inputs are wrapped, so -10 reads back as 350 and 370 as 10.
        expectNear(e, c.out, 2e-3f);
    }
    // Beyond +-90 about x the same rotation has another, equivalent triple.
    Quaternion q = euler({100, 0, 0});
    // Two directions that are not parallel fix a rotation, so matching forward and up proves both
    // triples equal without naming the second one.
    Quaternion back = euler(eulerAngles(q));
    expectNear(back * vec::forward, q * vec::forward);
    expectNear(back * vec::up, q * vec::up);
}

TEST(TransformTest, HierarchyComposesAndWorldValuesCanBeSet) {
    vtest::SceneHarness h;
    SceneObject* parent = SceneObject::create("P");
    SceneObject* child = SceneObject::create("C", parent);
    parent->transform().setLocalPosition({10, 0, 0});
    parent->transform().setLocalRotation(euler({0, 90, 0}));
    parent->transform().setLocalScale({2, 2, 2});
    child->transform().setLocalPosition({0, 0, 1});
    // The local (0, 0, 1) is scaled to (0, 0, 2), turned by 90 about y to (2, 0, 0), then moved by
    // 10.
    expectNear(child->transform().position(), {12, 0, 0});
    expectNear(child->transform().forward(), {1, 0, 0});

    child->transform().setPosition({10, 5, 0});
    // The world offset from the parent is (0, 5, 0), and the parent's scale of 2 halves it.
    expectNear(child->transform().localPosition(), {0, 2.5f, 0});
    parent->transform().setLocalPosition({0, 0, 0}); // children follow at once
    expectNear(child->transform().position(), {0, 5, 0});

    // Re-parenting keeps the world pose by default, the local values when asked.
    SceneObject* other = SceneObject::create("O");
    other->transform().setLocalPosition({0, 100, 0});
    child->setParent(other);
    expectNear(child->transform().position(), {0, 5, 0});
    child->setParent(parent, false);
    // Under the other parent the kept world height of 5 became 5 - 100 = -95 locally, and that
    // local value is what survives here.
    expectNear(child->transform().localPosition(), {0, -95, 0});
}

TEST(TransformTest, RotateInWorldAndSelfSpaceAndLookAt) {
    vtest::SceneHarness h;
    Transform& t = SceneObject::create("T")->transform();
    t.setRotation(euler({0, 90, 0}));      // forward = +x
    t.rotate(vec::right, 90, Space::Self); // pitch about its own right axis (world -z)
    expectNear(t.forward(), {0, -1, 0});
    t.setRotation(identityQuat());
    t.rotate(vec::up, 90, Space::World);
    expectNear(t.forward(), {1, 0, 0});
    t.setPosition({0, 0, 0});
    // The target lies straight up, so the usual up vector would be parallel to the view direction;
    // forward serves as the up hint instead.
    t.lookAt({0, 10, 0}, vec::forward);
    expectNear(t.forward(), {0, 1, 0});
    expectNear(t.transformPoint({0, 0, 2}), {0, 2, 0});
    expectNear(t.inverseTransformPoint({0, 2, 0}), {0, 0, 2});
}

TEST(TransformTest, BoundsTransformAndRay) {
    Bounds b({0, 0, 0}, {2, 2, 2});
    Bounds t = b.transformed(trs({5, 0, 0}, euler({0, 45, 0}), {1, 1, 1}));
    EXPECT_NEAR(t.center.x, 5.f, 1e-5f);
    // The box has half-size 1, and turned by 45 degrees it reaches cos 45 + sin 45 = 1.414 along
    // x.
    EXPECT_NEAR(t.extents.x, std::sqrt(2.f), 1e-4f);
    auto hit = b.intersectRay(Ray({-5, 0, 0}, {1, 0, 0}));
    ASSERT_TRUE(hit);
    // The near face is at x = -1, which is 4 from the origin of the ray at -5.
    EXPECT_NEAR(*hit, 4.f, 1e-5f);
    EXPECT_FALSE(b.intersectRay(Ray({-5, 3, 0}, {1, 0, 0})));
    EXPECT_FALSE(b.intersectRay(Ray({-5, 0, 0}, {-1, 0, 0})));
}
