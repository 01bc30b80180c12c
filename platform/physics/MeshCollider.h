#pragma once
// A triangle mesh in the object's local space, tested through the object's transform. Both faces of
// every triangle are hit (a terrain seen from below is hit too); the hit normal faces the ray either
// way. A ray first meets the mesh's local bounding box, so a miss of the box costs no triangle test.
#include "platform/physics/Collider.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

class MeshCollider final : public Collider {
public:
    using Vertices = std::vector<Vector3>;
    using Triangles = std::vector<std::uint32_t>; // three vertex indices per triangle

    // Takes the arrays (move them in to avoid a copy). Returns false, and leaves the collider
    // without a shape, when the index count is not a multiple of three or an index is out of range.
    bool setMesh(Vertices vertices, Triangles triangles);
    // Shares arrays that their owner no longer changes (a tile mesh, a chunk template).
    bool setMesh(std::shared_ptr<const Vertices> vertices, std::shared_ptr<const Triangles> triangles);
    void clearMesh();

    bool hasMesh() const { return vertices_ && triangles_; }
    const Vertices& vertices() const;
    const Triangles& triangles() const;
    std::size_t triangleCount() const { return triangles_ ? triangles_->size() / 3 : 0; }
    // The box around the vertices in local space.
    const Bounds& localBounds() const { return localBounds_; }

    // The world box (the object's position with nothing in it when there is no mesh).
    Bounds bounds() const override;

protected:
    std::optional<RaycastHit> raycastShape(const Ray& ray, float maxDistance) const override;

private:
    std::shared_ptr<const Vertices> vertices_;
    std::shared_ptr<const Triangles> triangles_;
    Bounds localBounds_;
};

} // namespace plat
