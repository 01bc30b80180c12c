/*
 * Places a sphere in world space from the object's transform and intersects rays with it. The
 * bounds and the ray test both build on worldCenter() and worldRadius(). Neither is cached, so
 * moving or scaling the object takes effect on the next call.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/math/Transform.h"

#include <cmath>

namespace plat {

Vector3 SphereCollider::worldCenter() const {
    return transform().transformPoint(center_);
}

float SphereCollider::worldRadius() const {
    // Negative scale or radius counts by magnitude: radius 0.5 under scale (1, -3, 2) gives 1.5.
    const Vector3 s = glm::abs(transform().lossyScale());
    return std::abs(radius_) * std::max({s.x, s.y, s.z});
}

Bounds SphereCollider::bounds() const {
    Bounds b;
    b.center = worldCenter();
    b.extents = Vector3(worldRadius());
    return b;
}

std::optional<RaycastHit> SphereCollider::raycastShape(const Ray& ray, float maxDistance) const {
    const float r = worldRadius();
    if (!(r > 0.f)) return std::nullopt;
    // In double: the camera can be millions of units away from small spheres.
    const glm::dvec3 c(worldCenter()), o(ray.origin), d(ray.direction);
    const glm::dvec3 oc = o - c;
    const double b = glm::dot(oc, d);
    const double outside = glm::dot(oc, oc) - double(r) * double(r); // > 0: the origin is outside
    if (outside < 0 || (outside > 0 && b > 0)) return std::nullopt;  // inside, or moving away
    const double disc = b * b - outside;
    if (disc < 0) return std::nullopt;
    // The nearer root, for a unit direction: an origin 5 before the centre with radius 1 gives b =
    // -5, outside = 24, disc = 1 and t = 4.
    const double t = -b - std::sqrt(disc);
    if (!(t >= 0 && t <= double(maxDistance))) return std::nullopt;
    RaycastHit hit;
    hit.distance = static_cast<float>(t);
    const glm::dvec3 p = o + d * t;
    hit.point = Vector3(p);
    hit.normal = Vector3(glm::normalize(p - c));
    return hit;
}

} // namespace plat
