/*
 * Casts rays through a whole world of colliders and checks which are found and in what order, by
 * layer, active state, pooling and distance. Most tests line boxes up on the z axis, cast the same
 * ray along it and compare the names of what it hits. Calls that name no world use the current
 * one, which is that of the harness built last and still alive. Several tests also compare the
 * number of colliders registered in the world, so that one left behind shows up even where no ray
 * would meet it.
 */
#include "tests/platform/physics/PhysicsFixtures.h"
#include "tests/support/SceneHarness.h"

#include <functional>

using namespace plat;
using vtest::physics::object;
using vtest::physics::squareTriangles;
using vtest::physics::squareVertices;

namespace {

// Boxes of size 1 on the z axis, hit by a ray from the origin along +z at distance z - 0.5.
BoxCollider* boxAt(float z, const std::string& name, int layer = layers::Default) {
    SceneObject* o = object(name, {0, 0, z});
    o->setLayer(layer);
    return o->addComponent<BoxCollider>();
}

const Ray kAlongZ({0, 0, 0}, {0, 0, 1});

// Keeps the order of the hits. A hit whose collider has since been destroyed still takes its place
// in the list, as "<gone>".
std::vector<std::string> hitNames(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> names;
    for (const auto& h : hits)
        names.push_back(h.collider ? h.collider->name() : "<gone>");
    return names;
}

// An empty name stands for a miss, so tests can compare hits and misses alike.
std::string nearestName(LayerMask mask = kDefaultRaycastLayers, float maxDistance = kInfiniteDistance) {
    auto hit = Physics::raycast(kAlongZ, maxDistance, mask);
    return hit ? hit->collider->name() : "";
}

// Runs a test's code inside a frame, where destroying an object takes effect differently from
// outside one.
class OnUpdate : public Component {
public:
    std::function<void()> fn;

protected:
    void update() override {
        // The component exists before a test gives it a function, and calling an empty
        // std::function throws.
        if (fn) fn();
    }
};

struct PhysicsTest : ::testing::Test {
    vtest::SceneHarness h;
};

} // namespace

TEST_F(PhysicsTest, NearestHitAndAllHitsSortedByDistance) {
    // The far box is created first, so a list in order of creation would fail the sorted check.
    boxAt(15, "far");
    boxAt(5, "near");
    auto* ball = object("ball", {0, 0, 10})->addComponent<SphereCollider>(Vector3(0, 0, 0), 1.f);
    auto* mesh = object("ground", {-0.5f, -3, 0})->addComponent<MeshCollider>(); // not on the ray
    ASSERT_TRUE(mesh->setMesh(squareVertices(), squareTriangles()));

    auto hit = Physics::raycast(kAlongZ);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->name(), "near");
    EXPECT_FLOAT_EQ(hit->distance, 4.5f);

    auto all = Physics::raycastAll(kAlongZ);
    EXPECT_EQ(hitNames(all), (std::vector<std::string>{"near", "ball", "far"}));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_FLOAT_EQ(all[1].distance, 9.f);
    EXPECT_EQ(all[1].collider, ball);

    // The ball of radius 1 at z 10 is met at distance 9, and a limit of 9 still includes it while
    // 8.99 does not.
    EXPECT_EQ(hitNames(Physics::raycastAll(kAlongZ, 9.f)), (std::vector<std::string>{"near", "ball"}));
    EXPECT_EQ(hitNames(Physics::raycastAll(kAlongZ, 8.99f)), (std::vector<std::string>{"near"}));
    EXPECT_EQ(nearestName(kDefaultRaycastLayers, 4.49f), "");
    EXPECT_TRUE(Physics::raycastAll(Ray({0, 0, 0}, {0, 0, -1})).empty());
}

TEST_F(PhysicsTest, LayerMaskFilters) {
    boxAt(5, "ignored", layers::IgnoreRaycast);
    boxAt(10, "water", layers::Water);
    boxAt(15, "default");
    EXPECT_EQ(nearestName(), "water") << "IgnoreRaycast is left out by default";
    EXPECT_EQ(nearestName(kAllLayers), "ignored");
    EXPECT_EQ(nearestName(layerBit(layers::Default)), "default");
    EXPECT_EQ(nearestName(layerBit(layers::Default) | layerBit(layers::IgnoreRaycast)), "ignored");
    // An empty mask admits no layer, so nothing is hit.
    EXPECT_EQ(nearestName(0), "");
    EXPECT_EQ(hitNames(Physics::raycastAll(kAlongZ, kInfiniteDistance,
                                           kDefaultRaycastLayers & ~layerBit(layers::Water))),
              (std::vector<std::string>{"default"}));
}

TEST_F(PhysicsTest, InactiveDisabledAndDestroyedCollidersAreIgnored) {
    auto* a = boxAt(5, "a");
    boxAt(10, "b");
    EXPECT_EQ(Physics::colliderCount(h.world()), 2u);

    a->setEnabled(false);
    EXPECT_EQ(nearestName(), "b");
    a->setEnabled(true);
    EXPECT_EQ(nearestName(), "a");

    a->sceneObject().setActive(false);
    EXPECT_EQ(nearestName(), "b");
    // Asking the collider directly misses as well; being inactive is not only a matter of the
    // world's list.
    EXPECT_FALSE(a->raycast(kAlongZ));
    a->sceneObject().setActive(true);
    EXPECT_EQ(nearestName(), "a");

    // An inactive parent hides its children's colliders.
    SceneObject* parent = object("parent", {0, 0, 0});
    SceneObject* child = object("child", {0, 0, 2}, parent);
    child->addComponent<SphereCollider>();
    EXPECT_EQ(nearestName(), "child");
    parent->setActive(false);
    EXPECT_EQ(nearestName(), "a");

    // Colliders on an object added while it is inactive take part once it is active.
    auto* late = child->addComponent<BoxCollider>();
    // Only a and b: neither the sphere nor the new box counts while the parent is inactive. Once
    // it is active both join, which makes 4.
    EXPECT_EQ(Physics::colliderCount(h.world()), 2u);
    parent->setActive(true);
    EXPECT_EQ(Physics::colliderCount(h.world()), 4u);
    // The child sits at z 2, in front of a, so both its colliders must be off before a can be
    // nearest again.
    child->getComponent<SphereCollider>()->setEnabled(false);
    late->setEnabled(false);
    EXPECT_EQ(nearestName(), "a");

    // Destroyed during a frame: ignored at once, gone from the list at its end.
    auto* driver = SceneObject::create("driver")->addComponent<OnUpdate>();
    std::string seenAfterDestroy;
    int frames = 0;
    driver->fn = [&] {
        // Only the first update destroys; a must not be touched again once that frame has ended.
        if (frames++ > 0) return;
        h.world().destroy(&a->sceneObject());
        seenAfterDestroy = nearestName();
    };
    h.step();
    EXPECT_EQ(seenAfterDestroy, "b");
    EXPECT_EQ(nearestName(), "b");
    // b is the one left: a is destroyed, the child's two colliders are disabled, and the driver
    // has none.
    EXPECT_EQ(Physics::colliderCount(h.world()), 1u);
}

TEST_F(PhysicsTest, PooledObjectsLeaveAndRejoin) {
    registerTemplate("PhysicsTestTarget", [](SceneObject& root) { root.addComponent<BoxCollider>(); });
    ObjectPool& pool = h.world().poolFor("PhysicsTestTarget");
    SceneObject* o = pool.take();
    ASSERT_TRUE(o);
    o->transform().setPosition({0, 0, 3});
    auto hit = Physics::raycast(kAlongZ);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->sceneObject(), o);

    pool.release(o);
    EXPECT_FALSE(Physics::raycast(kAlongZ));
    SceneObject* again = pool.take();
    // The pool hands the released object out again instead of building another. Its position is
    // not set a second time, yet the ray hits it, so it is not back at the origin, where the ray
    // would start inside the box and miss.
    EXPECT_EQ(again, o);
    EXPECT_TRUE(Physics::raycast(kAlongZ));
}

TEST_F(PhysicsTest, EqualDistancesGoToTheColliderEnabledFirst) {
    auto* first = boxAt(5, "first");
    auto* second = boxAt(5, "second");
    EXPECT_EQ(nearestName(), "first");
    // The full list breaks ties the same way as the single cast, so its first entry is the nearest
    // hit.
    EXPECT_EQ(hitNames(Physics::raycastAll(kAlongZ)), (std::vector<std::string>{"first", "second"}));
    // Switching off and on moves a collider to the back of the order, so ties follow the latest
    // enabling and not creation.
    first->setEnabled(false);
    first->setEnabled(true); // now enabled after the second
    EXPECT_EQ(nearestName(), "second");
    EXPECT_EQ(hitNames(Physics::raycastAll(kAlongZ)), (std::vector<std::string>{"second", "first"}));
    (void)second;
}

TEST_F(PhysicsTest, HitsKeepAWeakReference) {
    boxAt(5, "doomed");
    auto hit = Physics::raycast(kAlongZ);
    ASSERT_TRUE(hit);
    h.world().destroy(&hit->collider->sceneObject()); // outside a frame: at once
    // The hit outlives its collider, so code that keeps one past a destroy has to test the
    // reference before using it.
    EXPECT_FALSE(hit->collider) << "a destroyed collider reads as absent";
    EXPECT_FALSE(Physics::raycast(kAlongZ));
    EXPECT_EQ(Physics::colliderCount(h.world()), 0u);
}

TEST_F(PhysicsTest, EachWorldCastsAgainstItsOwnColliders) {
    boxAt(5, "first world");
    {
        vtest::SceneHarness other; // current while alive
        // The first world's box lies on this ray, but the cast looks only at the current world,
        // which is still empty.
        EXPECT_FALSE(Physics::raycast(kAlongZ));
        boxAt(7, "second world");
        EXPECT_EQ(nearestName(), "second world");
        EXPECT_EQ(nearestName(), Physics::raycast(other.world(), kAlongZ)->collider->name());
        // Naming the world reaches its colliders even while another one is current.
        EXPECT_EQ(Physics::raycast(h.world(), kAlongZ)->collider->name(), "first world");
    }
    // With the inner harness gone, the first world is current again.
    EXPECT_EQ(nearestName(), "first world");
}
