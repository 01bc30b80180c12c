/*
 * Tests a ray against a box in the object's local space, where the box is axis-aligned, then
 * carries the normal back to world space.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/math/Transform.h"
#include "platform/physics/RayMath.h"

namespace plat {

Bounds BoxCollider::bounds() const {
    return Bounds(center_, glm::abs(size_)).transformed(transform().localToWorldMatrix());
}

std::optional<RaycastHit> BoxCollider::raycastShape(const Ray& ray, float maxDistance) const {
    auto lr = localRay(ray);
    if (!lr) return std::nullopt;
    // Size (-2, 4, 6) gives half extents (1, 2, 3), so the first corner passed to the slab test is
    // never above the second.
    const Vector3 half = glm::abs(size_) * 0.5f;
    auto slab = raymath::raySlab(lr->origin, lr->direction, center_ - half, center_ + half);
    // Entered behind the origin means the origin is inside (or the box is behind): no hit.
    if (!slab || slab->axis < 0 || !(slab->enter >= 0.f && slab->enter <= maxDistance)) return std::nullopt;
    Vector3 localNormal{0, 0, 0};
    localNormal[slab->axis] = slab->side;
    RaycastHit hit;
    hit.distance = slab->enter;
    hit.point = ray.getPoint(slab->enter);
    hit.normal = worldNormal(*lr, localNormal, ray.direction);
    return hit;
}

} // namespace plat
