#pragma once
// A sphere around a local centre. It stays a sphere under any scale: its world radius is the radius
// times the largest axis of the object's lossy scale.
#include "platform/physics/Collider.h"

namespace plat {

class SphereCollider final : public Collider {
public:
    SphereCollider() = default;
    SphereCollider(const Vector3& center, float radius) : center_(center), radius_(radius) {}

    const Vector3& center() const { return center_; }
    void setCenter(const Vector3& c) { center_ = c; }
    float radius() const { return radius_; }
    void setRadius(float r) { radius_ = r; }

    Vector3 worldCenter() const;
    float worldRadius() const;
    Bounds bounds() const override;

protected:
    std::optional<RaycastHit> raycastShape(const Ray& ray, float maxDistance) const override;

private:
    Vector3 center_{0, 0, 0};
    float radius_ = 0.5f;
};

} // namespace plat
