/*
 * Keeps a collider's listing in Physics in step with its enabled state and holds the steps that
 * shapes share in a ray cast. A cast on one collider normalises the ray, runs the shape's own test
 * and then fills in the collider. Shapes call localRay before their test and worldNormal after it.
 */
#include "platform/physics/Collider.h"

#include "platform/core/SceneObject.h"
#include "platform/math/Transform.h"
#include "platform/physics/Physics.h"

#include <cmath>

namespace plat {

// onDisable normally unlists it first; this keeps the list sound whatever the path to destruction.
Collider::~Collider() {
    Physics::remove(*this);
}

void Collider::onEnable() {
    Physics::add(*this);
}
void Collider::onDisable() {
    Physics::remove(*this);
}

std::optional<Ray> Collider::usableRay(const Ray& ray, float maxDistance) {
    // The negated comparison refuses NaN as well as negative distances, while infinity passes.
    if (!(maxDistance >= 0)) return std::nullopt;
    const float len = glm::length(ray.direction);
    if (!(len > 0) || !std::isfinite(len)) return std::nullopt;
    if (!std::isfinite(ray.origin.x) || !std::isfinite(ray.origin.y) || !std::isfinite(ray.origin.z))
        return std::nullopt;
    Ray r;
    r.origin = ray.origin;
    r.direction = ray.direction / len;
    return r;
}

std::optional<RaycastHit> Collider::raycast(const Ray& ray, float maxDistance) const {
    if (!isActiveAndEnabled()) return std::nullopt;
    auto r = usableRay(ray, maxDistance);
    if (!r) return std::nullopt;
    auto hit = raycastShape(*r, maxDistance);
    if (hit) hit->collider = const_cast<Collider*>(this);
    return hit;
}

std::optional<Collider::LocalRay> Collider::localRay(const Ray& worldRay) const {
    const Matrix4x4& m = transform().localToWorldMatrix();
    const glm::mat3 linear(m);
    const float det = glm::determinant(linear);
    // A uniform scale of 0.001 gives about 1e-9 and passes; a zero on one axis gives 0 and stops
    // here, before the inverse would divide by it.
    if (!(std::abs(det) > 1e-30f) || !std::isfinite(det)) return std::nullopt;
    const Matrix4x4 inv = glm::inverse(m);
    LocalRay lr;
    lr.origin = plat::transformPoint(inv, worldRay.origin);
    lr.direction = plat::transformVector(inv, worldRay.direction);
    lr.normalToWorld = glm::transpose(glm::mat3(inv));
    return lr;
}

Vector3 Collider::worldNormal(const LocalRay& lr, const Vector3& localNormal, const Vector3& worldDirection) {
    Vector3 n = lr.normalToWorld * localNormal;
    const float len = glm::length(n);
    // A zero-length normal stays zero instead of turning into NaN.
    if (len > 0) n /= len;
    return glm::dot(n, worldDirection) > 0 ? -n : n;
}

} // namespace plat
