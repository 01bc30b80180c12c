/*
 * Holds shared, read-only vertex and index arrays and finds the nearest triangle a ray hits.
 * setMesh checks the indices once, so the cast can look up vertices without range checks; that
 * holds only while the shared arrays stay unchanged. The cast works in local space, trying the
 * bounding box first and then the triangles in turn under a shrinking distance limit.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Transform.h"
#include "platform/physics/RayMath.h"

namespace plat {

bool MeshCollider::setMesh(Vertices vertices, Triangles triangles) {
    return setMesh(std::make_shared<const Vertices>(std::move(vertices)),
                   std::make_shared<const Triangles>(std::move(triangles)));
}

bool MeshCollider::setMesh(std::shared_ptr<const Vertices> vertices,
                           std::shared_ptr<const Triangles> triangles) {
    // Clearing first makes each early return below leave no shape, rather than the previous one.
    clearMesh();
    if (!vertices || !triangles) return false;
    if (triangles->size() % 3 != 0) {
        logErrorF("Mesh collider on \"{}\": {} indices is not a whole number of triangles", name(),
                  triangles->size());
        return false;
    }
    // With 4 vertices the valid indices are 0 to 3; with none, only an empty index list passes.
    for (std::uint32_t i : *triangles)
        if (i >= vertices->size()) {
            logErrorF("Mesh collider on \"{}\": index {} past the {} vertices", name(), i, vertices->size());
            return false;
        }
    Bounds b;
    if (!vertices->empty()) {
        Vector3 mn = vertices->front(), mx = mn;
        for (const Vector3& v : *vertices) {
            mn = glm::min(mn, v);
            mx = glm::max(mx, v);
        }
        b.setMinMax(mn, mx);
    }
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    localBounds_ = b;
    return true;
}

void MeshCollider::clearMesh() {
    vertices_.reset();
    triangles_.reset();
    localBounds_ = Bounds();
}

const MeshCollider::Vertices& MeshCollider::vertices() const {
    // Gives the returned reference something to refer to when there is no mesh.
    static const Vertices kNone;
    return vertices_ ? *vertices_ : kNone;
}

const MeshCollider::Triangles& MeshCollider::triangles() const {
    static const Triangles kNone;
    return triangles_ ? *triangles_ : kNone;
}

Bounds MeshCollider::bounds() const {
    return localBounds_.transformed(transform().localToWorldMatrix());
}

std::optional<RaycastHit> MeshCollider::raycastShape(const Ray& ray, float maxDistance) const {
    // setMesh accepts an empty index list, so having a mesh does not yet mean having triangles.
    if (!hasMesh() || triangles_->empty()) return std::nullopt;
    auto lr = localRay(ray);
    if (!lr) return std::nullopt;
    // The box may be entered behind the origin (the origin is inside it); only its far side matters.
    auto box = raymath::raySlab(lr->origin, lr->direction, localBounds_.min(), localBounds_.max());
    if (!box || !(box->exit >= 0.f) || !(box->enter <= maxDistance)) return std::nullopt;

    const Vertices& v = *vertices_;
    const Triangles& tri = *triangles_;
    std::optional<raymath::TriangleHit> best;
    std::size_t bestIndex = 0;
    float limit = maxDistance;
    for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
        auto h =
            raymath::rayTriangle(lr->origin, lr->direction, v[tri[i]], v[tri[i + 1]], v[tri[i + 2]], limit);
        if (h && (!best || h->t < best->t)) { // on a tie the earlier triangle stays
            best = h;
            bestIndex = i;
            // After a hit at 5, the remaining triangles are tested with 5 as their limit instead
            // of maxDistance.
            limit = h->t;
        }
    }
    if (!best) return std::nullopt;
    const Vector3& a = v[tri[bestIndex]];
    // The sign of this cross product depends on the triangle's winding and its length on the
    // triangle's area; worldNormal settles both.
    const Vector3 localNormal = glm::cross(v[tri[bestIndex + 1]] - a, v[tri[bestIndex + 2]] - a);
    RaycastHit hit;
    hit.distance = best->t;
    hit.point = ray.getPoint(best->t);
    hit.normal = worldNormal(*lr, localNormal, ray.direction);
    // bestIndex is a position in the index list, so 12 means triangle 4.
    hit.triangleIndex = static_cast<int>(bestIndex / 3);
    // u and v weigh the second and third corners: u = 0.2 and v = 0.3 give (0.5, 0.2, 0.3).
    hit.barycentricCoordinate = Vector3(1.f - best->u - best->v, best->u, best->v);
    return hit;
}

} // namespace plat
