#pragma once
// A box in the object's local space (centre and size); in the world it is turned and scaled with
// the object, so a non-uniform scale under a rotated parent can make it a parallelepiped.
#include "platform/physics/Collider.h"

namespace plat {

class BoxCollider final : public Collider {
public:
    BoxCollider() = default;
    BoxCollider(const Vector3& center, const Vector3& size) : center_(center), size_(size) {}

    const Vector3& center() const { return center_; }
    void setCenter(const Vector3& c) { center_ = c; }
    const Vector3& size() const { return size_; }
    // Negative components count as their magnitude.
    void setSize(const Vector3& s) { size_ = s; }

    Bounds bounds() const override;

protected:
    std::optional<RaycastHit> raycastShape(const Ray& ray, float maxDistance) const override;

private:
    Vector3 center_{0, 0, 0};
    Vector3 size_{1, 1, 1};
};

} // namespace plat
