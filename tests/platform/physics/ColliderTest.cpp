/*
 * Casts rays at single box, sphere and mesh colliders and compares hit distance, point and normal
 * with values worked out by hand. Boxes and spheres mostly go through tables of rays run by
 * checkCases, while mesh tests look at the hit directly because they also need the triangle index
 * and the barycentric weights. Across the shapes, distances are in world units, a maximum distance
 * is inclusive, and a ray that starts inside a box or sphere does not hit it. Objects are created
 * in the world of the fixture's harness, and their transforms are set before the cast.
 */
#include "tests/platform/physics/PhysicsFixtures.h"
#include "tests/support/SceneHarness.h"

#include <cmath>
#include <optional>

using namespace plat;
using vtest::physics::near3;
using vtest::physics::object;
using vtest::physics::squareTriangles;
using vtest::physics::squareVertices;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// normal comes last and has a default, so a row that expects a miss can end at its distance.
struct RayCase {
    const char* what;
    Vector3 origin;
    Vector3 direction;
    float maxDistance;
    std::optional<float> distance; // nothing: a miss
    Vector3 normal{0, 0, 0};
};

// A failed ASSERT leaves only this function: the remaining rows are skipped, but the calling test
// goes on. The trace names the row that failed.
void checkCases(const Collider& c, const std::vector<RayCase>& cases) {
    for (const RayCase& rc : cases) {
        SCOPED_TRACE(rc.what);
        auto hit = c.raycast(Ray(rc.origin, rc.direction), rc.maxDistance);
        // Once both sides agree on whether there is a hit, a hit implies an expected distance, so
        // *rc.distance below always has a value.
        ASSERT_EQ(hit.has_value(), rc.distance.has_value());
        if (!hit) continue;
        EXPECT_NEAR(hit->distance, *rc.distance, 1e-4f);
        // The direction is normalised because distances are world lengths. The slanted box row
        // starts at (13, 2, 0) and goes sqrt(8) along (-1, -1, 0), which ends at (11, 0, 0).
        EXPECT_TRUE(near3(hit->point, rc.origin + glm::normalize(rc.direction) * *rc.distance));
        EXPECT_TRUE(near3(hit->normal, rc.normal));
        EXPECT_EQ(hit->collider, &c);
        // Boxes and spheres have no triangles and report -1.
        EXPECT_EQ(hit->triangleIndex, -1);
    }
}

struct ColliderTest : ::testing::Test {
    // object() names no world, so a harness has to be alive before it is called. As a member it is
    // built before each test body.
    vtest::SceneHarness h;
};

} // namespace

TEST_F(ColliderTest, BoxHitsMissesAndDistanceLimits) {
    // The second vector is the full size, not half of it: the box spans x 9..11 and y and z -1..1.
    // From y 5 down to the top at y 1 is 4, and from x 0 to the near side is 9.
    auto* box = object("Box", {10, 0, 0})->addComponent<BoxCollider>(Vector3(0, 0, 0), Vector3(2, 2, 2));
    checkCases(*box,
               {
                   {"from above", {10, 5, 0}, {0, -1, 0}, kInf, 4.f, {0, 1, 0}},
                   {"from the side", {0, 0, 0}, {1, 0, 0}, kInf, 9.f, {-1, 0, 0}},
                   {"slanted onto the far face", {13, 2, 0}, {-1, -1, 0}, kInf, std::sqrt(8.f), {1, 0, 0}},
                   {"exactly at the maximum", {10, 5, 0}, {0, -1, 0}, 4.f, 4.f, {0, 1, 0}},
                   {"just short of it", {10, 5, 0}, {0, -1, 0}, 3.999f, std::nullopt},
                   {"zero distance", {10, 5, 0}, {0, -1, 0}, 0.f, std::nullopt},
                   {"passes beside", {10, 5, 1.5f}, {0, -1, 0}, kInf, std::nullopt},
                   {"points away", {10, 5, 0}, {0, 1, 0}, kInf, std::nullopt},
                   {"starts inside", {10, 0.5f, 0}, {0, -1, 0}, kInf, std::nullopt},
                   {"parallel to a face, outside", {0, 1.5f, 0}, {1, 0, 0}, kInf, std::nullopt},
               });
    EXPECT_TRUE(near3(box->bounds().center, {10, 0, 0}));
    // Extents are half sizes, so 1 for a box of size 2.
    EXPECT_TRUE(near3(box->bounds().extents, {1, 1, 1}));
}

TEST_F(ColliderTest, BoxFollowsRotationScaleAndParents) {
    // A beam 10 long in x, turned a quarter about y: it now lies along z.
    SceneObject* o = object("Beam", {0, 0, 0});
    o->transform().setLocalScale({10, 1, 1});
    o->transform().setRotation(angleAxis(90, vec::up));
    auto* beam = o->addComponent<BoxCollider>(Vector3(0, 0, 0), Vector3(1, 1, 1));
    // The turned beam spans z -5..5 and only 0.5 either way in x and y. A ray down at z 4 now hits
    // after 4.5, one at x 4 misses, and one from z -20 reaches the end at z -5 after 15.
    checkCases(*beam, {
                          {"along the turned beam", {0, 5, 4}, {0, -1, 0}, kInf, 4.5f, {0, 1, 0}},
                          {"where it lay before turning", {4, 5, 0}, {0, -1, 0}, kInf, std::nullopt},
                          {"into its end", {0, 0, -20}, {0, 0, 1}, kInf, 15.f, {0, 0, -1}},
                      });
    // The bounds enclose the box as it lies in the world, so the long half size has moved from x
    // to z.
    EXPECT_TRUE(near3(beam->bounds().extents, {0.5f, 0.5f, 5.f}));

    // A child box moved and scaled by its parent, with an offset centre.
    SceneObject* parent = object("Parent", {0, 0, 10});
    parent->transform().setLocalScale({2, 2, 2});
    SceneObject* child = object("Child", {0, 0, 0}, parent);
    // Replaces the position given to object(). Under the parent's scale of 2, local x 1 becomes
    // world x 2, and the collider's centre offset of 1 in y becomes 2.
    child->transform().setLocalPosition({1, 0, 0});
    auto* box = child->addComponent<BoxCollider>(Vector3(0, 1, 0), Vector3(1, 1, 1)); // world y 1..3 at x 2
    checkCases(*box, {
                         {"top of the child box", {2, 10, 10}, {0, -1, 0}, kInf, 7.f, {0, 1, 0}},
                         {"side of the child box", {-10, 2, 10}, {1, 0, 0}, kInf, 11.f, {-1, 0, 0}},
                     });
    EXPECT_TRUE(near3(box->bounds().center, {2, 2, 10}));
}

TEST_F(ColliderTest, SphereUsesTheLargestScaleAxis) {
    SceneObject* o = object("Ball", {0, 0, 5});
    // The sizes of the factors count, not their signs: of 1, 3 and -2 the largest is 3, so radius
    // 1 becomes 3. The centre offset is scaled axis by axis, so y 1 becomes 3.
    o->transform().setLocalScale({1, 3, -2});
    auto* ball = o->addComponent<SphereCollider>(Vector3(0, 1, 0), 1.f); // world centre (0, 3, 5), radius 3
    EXPECT_TRUE(near3(ball->worldCenter(), {0, 3, 5}));
    EXPECT_FLOAT_EQ(ball->worldRadius(), 3.f);
    // The ball spans z 2..8 and its top is at y 6. From z -10 to z 2 is 12, from y 20 to the top
    // is 14, and a ray at y 6.01 just clears it.
    checkCases(*ball, {
                          {"head on", {0, 3, -10}, {0, 0, 1}, kInf, 12.f, {0, 0, -1}},
                          {"exactly at the maximum", {0, 3, -10}, {0, 0, 1}, 12.f, 12.f, {0, 0, -1}},
                          {"just short of it", {0, 3, -10}, {0, 0, 1}, 11.99f, std::nullopt},
                          {"from above", {0, 20, 5}, {0, -1, 0}, kInf, 14.f, {0, 1, 0}},
                          {"just over the top", {0, 6.01f, -10}, {0, 0, 1}, kInf, std::nullopt},
                          {"points away", {0, 3, -10}, {0, 0, -1}, kInf, std::nullopt},
                          {"starts inside", {0, 3, 5}, {1, 0, 0}, kInf, std::nullopt},
                      });
    EXPECT_TRUE(near3(ball->bounds().extents, {3, 3, 3}));
}

TEST_F(ColliderTest, MeshHitsEitherFaceWithTriangleAndWeights) {
    auto* mesh = object("Square", {0, 0, 0})->addComponent<MeshCollider>();
    ASSERT_TRUE(mesh->setMesh(squareVertices(), squareTriangles()));

    auto top = mesh->raycast(Ray({0.75f, 1, 0.25f}, {0, -1, 0}));
    ASSERT_TRUE(top);
    EXPECT_FLOAT_EQ(top->distance, 1.f);
    EXPECT_EQ(top->triangleIndex, 0);
    // One weight for each corner, in the triangle's order. For (0,0,0), (1,0,0) and (1,0,1) the
    // point x 0.75, z 0.25 needs 0.25 of the third for z, 0.5 of the second to make up x, and the
    // remaining 0.25 of the first.
    EXPECT_TRUE(near3(top->barycentricCoordinate, {0.25f, 0.5f, 0.25f}));
    EXPECT_TRUE(near3(top->normal, {0, 1, 0}));

    auto below = mesh->raycast(Ray({0.25f, -2, 0.75f}, {0, 1, 0}));
    ASSERT_TRUE(below) << "the back face is hit too";
    EXPECT_FLOAT_EQ(below->distance, 2.f);
    EXPECT_EQ(below->triangleIndex, 1);
    // The normal faces the side the ray came from, so the same flat square gives +y from above and
    // -y from below.
    EXPECT_TRUE(near3(below->normal, {0, -1, 0}));
    EXPECT_TRUE(near3(below->point, {0.25f, 0, 0.75f}));

    EXPECT_TRUE(mesh->raycast(Ray({0.75f, 1, 0.25f}, {0, -1, 0}), 1.f)) << "exactly at the maximum";
    EXPECT_FALSE(mesh->raycast(Ray({0.75f, 1, 0.25f}, {0, -1, 0}), 0.999f));
    EXPECT_FALSE(mesh->raycast(Ray({1.5f, 1, 0.5f}, {0, -1, 0})));
    EXPECT_FALSE(mesh->raycast(Ray({0.5f, 1, 0.5f}, {1, 0, 0}))) << "parallel to the plane";
}

TEST_F(ColliderTest, MeshRayThroughTheBoundsCanStillMiss) {
    // One triangle: the ray enters its bounding box over the missing half and must not hit.
    auto* mesh = object("Half", {0, 0, 0})->addComponent<MeshCollider>();
    ASSERT_TRUE(mesh->setMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2}));
    // The bounds cover x and z 0..1 but the triangle only x + z up to 1: 0.9 + 0.9 lies outside,
    // 0.1 + 0.1 inside.
    EXPECT_FALSE(mesh->raycast(Ray({0.9f, 1, 0.9f}, {0, -1, 0})));
    EXPECT_TRUE(mesh->raycast(Ray({0.1f, 1, 0.1f}, {0, -1, 0})));

    // A ray that starts inside the bounds (between two layers) hits the layer it points at.
    auto v = squareVertices(0.f);
    auto upper = squareVertices(1.f);
    v.insert(v.end(), upper.begin(), upper.end());
    auto t = squareTriangles(0);
    // The upper vertices were appended after the four lower ones, so their indices start at 4. In
    // the joined list triangles 0 and 1 are the lower layer, 2 and 3 the upper.
    auto t2 = squareTriangles(4);
    t.insert(t.end(), t2.begin(), t2.end());
    auto* layers = object("Layers", {5, 0, 0})->addComponent<MeshCollider>();
    ASSERT_TRUE(layers->setMesh(v, t));
    auto up = layers->raycast(Ray({5.5f, 0.25f, 0.5f}, {0, 1, 0}));
    ASSERT_TRUE(up);
    EXPECT_FLOAT_EQ(up->distance, 0.75f);
    // x and z are both 0.5 inside the square, right on the diagonal, so either upper triangle is a
    // correct answer.
    EXPECT_GE(up->triangleIndex, 2);
    // From above, the nearer upper layer wins although the lower one comes first in the list.
    auto down = layers->raycast(Ray({5.5f, 3, 0.2f}, {0, -1, 0}));
    ASSERT_TRUE(down);
    EXPECT_FLOAT_EQ(down->distance, 2.f);
    // Local x 0.5, z 0.2 lies below the diagonal, which makes it the first triangle of the upper
    // layer.
    EXPECT_EQ(down->triangleIndex, 2);
}

TEST_F(ColliderTest, MeshOnTurnedAndScaledObjects) {
    // Scaled by 2 and turned a quarter about z: the square stands at x = 0, spanning y and z 0..2.
    SceneObject* o = object("Wall", {0, 0, 0});
    o->transform().setLocalScale({2, 2, 2});
    o->transform().setRotation(angleAxis(90, vec::forward));
    auto* wall = o->addComponent<MeshCollider>();
    ASSERT_TRUE(wall->setMesh(squareVertices(), squareTriangles()));
    auto hit = wall->raycast(Ray({-5, 1.5f, 0.5f}, {1, 0, 0}));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 5.f, 1e-4f);
    EXPECT_TRUE(near3(hit->point, {0, 1.5f, 0.5f}));
    EXPECT_EQ(hit->triangleIndex, 0);
    // The turn puts local x along world y and the scale doubles it, so world y 1.5, z 0.5 is local
    // x 0.75, z 0.25. Triangle and weights are therefore those of the unscaled square.
    EXPECT_TRUE(near3(hit->barycentricCoordinate, {0.25f, 0.5f, 0.25f}));
    EXPECT_TRUE(near3(hit->normal, {-1, 0, 0}));
    EXPECT_TRUE(near3(wall->bounds().center, {0, 1, 1}));
    // A flat mesh has bounds of no thickness, and the ray still has to hit it.
    EXPECT_TRUE(near3(wall->bounds().extents, {0, 1, 1}));

    // A slope x + y = 1 stretched by 2 in x: its normal tilts towards y (inverse transpose), not x.
    SceneObject* s = object("Slope", {0, 10, 0});
    s->transform().setLocalScale({2, 1, 1});
    auto* slope = s->addComponent<MeshCollider>();
    ASSERT_TRUE(slope->setMesh({{1, 0, 0}, {0, 1, 0}, {0, 1, 1}, {1, 0, 1}}, squareTriangles()));
    auto onSlope = slope->raycast(Ray({1, 15, 0.5f}, {0, -1, 0}));
    ASSERT_TRUE(onSlope);
    // In the world the surface is x / 2 + (y - 10) = 1. At x 1 that gives y 10.5, which is 4.5
    // below the start at 15.
    EXPECT_NEAR(onSlope->distance, 4.5f, 1e-4f);
    // The local normal (1, 1, 0) is divided by the scale, giving (0.5, 1, 0); multiplying by it
    // would give (2, 1, 0), which is not at right angles to the stretched surface.
    EXPECT_TRUE(near3(onSlope->normal, glm::normalize(Vector3(0.5f, 1, 0))));
}

TEST_F(ColliderTest, MeshInputIsChecked) {
    auto* mesh = object("Mesh", {0, 0, 0})->addComponent<MeshCollider>();
    vtest::LogCapture logs;
    // Four vertices allow indices 0 to 3, so 4 is the first one out of range. The whole mesh is
    // refused and the collider stays without one.
    EXPECT_FALSE(mesh->setMesh(squareVertices(), {0, 1, 4}));
    EXPECT_TRUE(logs.contains("index 4"));
    EXPECT_FALSE(mesh->hasMesh());
    // Two indices do not make a triangle. The cast that follows shows that a collider without a
    // mesh simply misses.
    EXPECT_FALSE(mesh->setMesh(squareVertices(), {0, 1}));
    EXPECT_FALSE(mesh->raycast(Ray({0.5f, 1, 0.5f}, {0, -1, 0})));
    // Empty arrays are valid input, unlike the refused ones above, but there is nothing in them to
    // hit.
    EXPECT_TRUE(mesh->setMesh(MeshCollider::Vertices{}, MeshCollider::Triangles{}));
    EXPECT_FALSE(mesh->raycast(Ray({0, 1, 0}, {0, -1, 0})));

    // Shared arrays are used, not copied, by every collider that holds them.
    auto verts = std::make_shared<const MeshCollider::Vertices>(squareVertices());
    auto tris = std::make_shared<const MeshCollider::Triangles>(squareTriangles());
    auto* other = object("Other", {3, 0, 0})->addComponent<MeshCollider>();
    ASSERT_TRUE(mesh->setMesh(verts, tris));
    ASSERT_TRUE(other->setMesh(verts, tris));
    // Comparing addresses shows that the array itself is shared; equal contents would also pass
    // for a copy.
    EXPECT_EQ(&mesh->vertices(), verts.get());
    EXPECT_EQ(&other->triangles(), tris.get());
    // The arrays are shared but the transforms are not: world x 3.5 is over the object at x 3 and
    // beyond the one at 0, which ends at x 1.
    EXPECT_TRUE(other->raycast(Ray({3.5f, 1, 0.5f}, {0, -1, 0})));
    EXPECT_FALSE(mesh->raycast(Ray({3.5f, 1, 0.5f}, {0, -1, 0})));
}

TEST_F(ColliderTest, DegenerateTransformsAndRaysHitNothing) {
    SceneObject* flat = object("Flat", {0, 0, 0});
    // With no height the transform has no inverse, so a world ray cannot be taken into local
    // space. Box and mesh report a miss, while the sphere needs only its largest factor, 1.
    flat->transform().setLocalScale({1, 0, 1});
    auto* box = flat->addComponent<BoxCollider>();
    auto* ball = flat->addComponent<SphereCollider>();
    auto* mesh = flat->addComponent<MeshCollider>();
    ASSERT_TRUE(mesh->setMesh(squareVertices(), squareTriangles()));
    EXPECT_FALSE(box->raycast(Ray({0, 5, 0}, {0, -1, 0})));
    EXPECT_FALSE(mesh->raycast(Ray({0.5f, 5, 0.5f}, {0, -1, 0})));
    EXPECT_TRUE(ball->raycast(Ray({0, 5, 0}, {0, -1, 0}))) << "a sphere keeps its largest axis";

    auto* unit = object("Unit", {0, 0, 10})->addComponent<BoxCollider>();
    Ray zero;
    zero.direction = {0, 0, 0};
    EXPECT_FALSE(unit->raycast(zero));
    // Every comparison with NaN is false, so a test written as distance > maximum would let the
    // hit through. NaN has to count as no reach at all.
    EXPECT_FALSE(unit->raycast(Ray({0, 0, 0}, {0, 0, 1}), std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(unit->raycast(Ray({0, 0, 0}, {0, 0, 1}), -1.f));
    Ray longDirection;
    longDirection.direction = {0, 0, 10}; // not unit: distances are still in world units
    auto hit = unit->raycast(longDirection);
    ASSERT_TRUE(hit);
    // The near face of the box is at z 9.5. Counting in multiples of the direction would give
    // 0.95.
    EXPECT_FLOAT_EQ(hit->distance, 9.5f);
}
