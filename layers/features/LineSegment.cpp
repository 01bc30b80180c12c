/*
 * Builds a line's mesh incrementally, four vertices per point, and keeps vertices, tangents,
 * triangles and the points list in step. Appending writes the geometry first, then the points,
 * then refreshes the bounds, which are computed from those points. Removing the first point shifts
 * the indices, so the triangles are rebuilt. Deletion and destruction both notify the parent line,
 * and clearing the handle keeps that to one notice.
 */
#include "layers/features/LineSegment.h"

#include "layers/features/ConstantThicknessLineRenderer.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace {
// Empty lists that the accessors can return by reference once the mesh is gone.
const std::vector<plat::Vector3> kNoVertices;
const std::vector<plat::Vector4> kNoTangents;
const std::vector<std::uint32_t> kNoTriangles;
} // namespace

void LineSegment::initSegment(std::shared_ptr<plat::Material> material) {
    mesh = std::make_shared<plat::Mesh>();
    mesh->name = "LineSegment";
    meshRenderer = getComponent<plat::MeshRenderer>();
    if (!meshRenderer) meshRenderer = addComponent<plat::MeshRenderer>();
    meshRenderer->setMesh(mesh);
    setMaterial(std::move(material));
    sceneObject().setLayer(plat::layers::NonBlockingUI); // layer 8 until the line gives its own
}

void LineSegment::setMaterial(std::shared_ptr<plat::Material> material) {
    if (meshRenderer) meshRenderer->setSharedMaterial(std::move(material));
}

void LineSegment::setParentLine(ConstantThicknessLineRenderer* line) {
    parentLine = line;
}

const std::vector<plat::Vector3>& LineSegment::vertices() const {
    return mesh ? mesh->vertices() : kNoVertices;
}
const std::vector<plat::Vector4>& LineSegment::nextPoint() const {
    return mesh ? mesh->tangents() : kNoTangents;
}
const std::vector<std::uint32_t>& LineSegment::tri() const {
    return mesh ? mesh->triangles() : kNoTriangles;
}

// Point k owns vertices 4k to 4k+3: the first two look back to its predecessor, the last two ahead
// to its successor. The mesh must exist, and the points list is left to the caller.
void LineSegment::addPointData(const plat::Vector3& p) {
    auto& v = mesh->editVertices();
    auto& next = mesh->editTangents();
    auto& tri = mesh->editTriangles();
    const auto i = static_cast<std::uint32_t>(v.size());
    v.insert(v.end(), 4, p);
    // The first point has no neighbour yet, so its tangents are zero and it gets only its own
    // joint.
    if (i == 0) {
        next.insert(next.end(), 4, plat::Vector4(0.f));
        tri.insert(tri.end(), {0u, 2u, 1u, 2u, 3u, 1u});
        return;
    }
    const plat::Vector3 q = v[i - 1];
    // The previous point's forward pair now points at p.
    next[i - 2] = plat::Vector4(p, -1.f);
    next[i - 1] = plat::Vector4(p, 1.f);
    // The signs are swapped against the forward pair because this pair looks back along the line,
    // which reverses left and right.
    next.push_back(plat::Vector4(q, 1.f));
    next.push_back(plat::Vector4(q, -1.f));
    next.insert(next.end(), 2, plat::Vector4(0.f));
    // The body of the stretch q-p, then the joint at p.
    tri.insert(tri.end(), {i - 2, i, i - 1, i, i + 1, i - 1, i, i + 2, i + 1, i + 2, i + 3, i + 1});
}

void LineSegment::appendPoint(const plat::Vector3& p) {
    appendPoints(std::span<const plat::Vector3>(&p, 1));
}

void LineSegment::appendPoints(std::span<const plat::Vector3> ps) {
    if (!mesh) return;
    if (ps.size() > getRemainingPointCount()) {
        plat::logErrorF("LineSegment: {} points do not fit the {} left", ps.size(), getRemainingPointCount());
        // The points that fit are still added; the rest are dropped.
        ps = ps.first(getRemainingPointCount());
    }
    if (ps.empty()) return;
    for (const plat::Vector3& p : ps)
        addPointData(p);
    // Must precede updateMeshData, which reads the new points to grow the bounds.
    points.insert(points.end(), ps.begin(), ps.end());
    updateMeshData(true);
}

void LineSegment::deleteFirstPoint() {
    const std::size_t n = points.size();
    if (n <= 1 || !mesh) {
        deleteSegment();
        return;
    }
    auto& v = mesh->editVertices();
    auto& next = mesh->editTangents();
    auto& tri = mesh->editTriangles();
    v.erase(v.begin(), v.begin() + 4);
    next.erase(next.begin(), next.begin() + 4);
    points.erase(points.begin());
    // The new first point has no predecessor.
    next[0] = plat::Vector4(0.f);
    next[1] = plat::Vector4(0.f);
    tri.clear();
    const std::size_t m = n - 1;
    tri.reserve(m * 12);
    tri.insert(tri.end(), {0u, 2u, 1u, 2u, 3u, 1u});
    for (std::size_t k = 1; k < m; ++k) {
        // This is the pattern of addPointData with a = i - 2: for k = 1, a is 2 and the indices
        // are 2,4,3, 4,5,3, then 4,6,5, 6,7,5.
        const auto a = static_cast<std::uint32_t>(4 * k - 2);
        tri.insert(tri.end(),
                   {a, a + 2, a + 1, a + 2, a + 3, a + 1, a + 2, a + 4, a + 3, a + 4, a + 5, a + 3});
    }
    // Removing a point can shrink the bounds, so they are recomputed in full.
    updateMeshData(false);
}

void LineSegment::updateMeshData(bool grew) {
    if (!mesh) return;
    mesh->touch();
    const std::size_t n = points.size();
    // Growing is possible only from bounds that already cover some of the current points. With 10
    // covered and 3 appended, only points 10 to 12 are visited.
    if (!grew || boundsCount_ == 0 || boundsCount_ > n) {
        mesh->recalculateBounds();
    } else {
        plat::Bounds b = mesh->bounds();
        for (std::size_t k = boundsCount_; k < n; ++k)
            b.encapsulate(points[k]);
        mesh->setBounds(b);
    }
    boundsCount_ = n;
}

void LineSegment::deleteSegment() {
    if (ConstantThicknessLineRenderer* line = parentLine.get()) line->segmentDeleted(this);
    // Cleared so that onDestroy does not notify the line a second time.
    parentLine.reset();
    if (meshRenderer) meshRenderer->setMesh(nullptr);
    mesh.reset();
    points.clear();
    boundsCount_ = 0;
    sceneObject().setActive(false); // gone from this frame's drawing already
    world().destroy(&sceneObject());
}

// Covers a segment destroyed without deleteSegment, so the line still learns that it is gone.
void LineSegment::onDestroy() {
    if (ConstantThicknessLineRenderer* line = parentLine.get()) line->segmentDeleted(this);
    parentLine.reset();
}
