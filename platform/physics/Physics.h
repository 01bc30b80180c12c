#pragma once
// Ray casts against the colliders of the current world. Only enabled colliders on objects that are
// active in the hierarchy, not being destroyed and on a layer of the mask take part. Main thread.
#include "platform/core/Layers.h"
#include "platform/physics/Collider.h"

#include <optional>
#include <vector>

namespace plat {

class World;

class Physics {
public:
    // The nearest hit within maxDistance (inclusive); on equal distances the collider enabled first wins.
    // A ray with a zero or non-finite direction, or a negative or NaN distance, hits nothing.
    static std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = kInfiniteDistance,
                                             LayerMask layerMask = kDefaultRaycastLayers);
    // Every collider the ray meets within maxDistance, one hit each (where the ray first meets it),
    // nearest first.
    static std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = kInfiniteDistance,
                                              LayerMask layerMask = kDefaultRaycastLayers);

    // The same in a given world.
    static std::optional<RaycastHit> raycast(const World& world, const Ray& ray,
                                             float maxDistance = kInfiniteDistance,
                                             LayerMask layerMask = kDefaultRaycastLayers);
    static std::vector<RaycastHit> raycastAll(const World& world, const Ray& ray,
                                              float maxDistance = kInfiniteDistance,
                                              LayerMask layerMask = kDefaultRaycastLayers);

    // Colliders of the world that are enabled on active objects (for tests and diagnostics).
    static std::size_t colliderCount(const World& world);

private:
    friend class Collider;
    static void add(Collider& c);
    static void remove(Collider& c);
    static bool nearer(const RaycastHit& a, const Collider& ca, const RaycastHit& b, const Collider& cb);
};

} // namespace plat
