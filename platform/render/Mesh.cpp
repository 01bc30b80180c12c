/*
 * Holds a mesh's CPU lists behind a readable flag and bumps a version when they change. The
 * setters check writable() first and end in changed(). Giving up the CPU data takes two stages:
 * uploadMeshData(true) bars reads and writes at once but leaves the lists for the backend, and
 * uploaded() frees them after the upload. The vertex and index counts are stored apart from the
 * lists, so they outlast that freeing.
 */
#include "platform/render/Mesh.h"

#include "platform/core/Log.h"

#include <atomic>

namespace plat {
namespace {
std::atomic<std::int64_t> gLiveMeshes{0};
// The read accessors return references, so the empty lists they fall back on must outlive the
// call.
const std::vector<Vector3> kNoVec3;
const std::vector<Vector2> kNoVec2;
const std::vector<Color> kNoColors;
const std::vector<Vector4> kNoVec4;
const std::vector<std::uint32_t> kNoIndices;
} // namespace

Mesh::Mesh() {
    ++gLiveMeshes;
}
Mesh::~Mesh() {
    --gLiveMeshes;
}

std::int64_t Mesh::liveCount() {
    return gLiveMeshes.load();
}

std::shared_ptr<Mesh> Mesh::clone() const {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    // The counts go with the lists, so copying an unreadable mesh does not give a vertex count
    // with no vertices behind it. The bounds are copied either way.
    if (readable_) {
        m->vertices_ = vertices_;
        m->uv_ = uv_;
        m->normals_ = normals_;
        m->colors_ = colors_;
        m->tangents_ = tangents_;
        m->triangles_ = triangles_;
        m->vertexCount_ = vertexCount_;
        m->indexCount_ = indexCount_;
    }
    m->bounds_ = bounds_;
    return m;
}

const std::vector<Vector3>& Mesh::vertices() const {
    return readable_ ? vertices_ : kNoVec3;
}
const std::vector<Vector2>& Mesh::uv() const {
    return readable_ ? uv_ : kNoVec2;
}
const std::vector<Vector3>& Mesh::normals() const {
    return readable_ ? normals_ : kNoVec3;
}
const std::vector<Color>& Mesh::colors() const {
    return readable_ ? colors_ : kNoColors;
}
const std::vector<Vector4>& Mesh::tangents() const {
    return readable_ ? tangents_ : kNoVec4;
}
const std::vector<std::uint32_t>& Mesh::triangles() const {
    return readable_ ? triangles_ : kNoIndices;
}

bool Mesh::writable(const char* what) const {
    if (readable_) return true;
    logErrorF("Mesh \"{}\": {} refused, the mesh is no longer readable", name, what);
    return false;
}

void Mesh::setVertices(std::vector<Vector3> v) {
    if (!writable("setVertices")) return;
    vertices_ = std::move(v);
    vertexCount_ = vertices_.size();
    changed();
}
void Mesh::setUV(std::vector<Vector2> uv) {
    if (!writable("setUV")) return;
    uv_ = std::move(uv);
    changed();
}
void Mesh::setNormals(std::vector<Vector3> n) {
    if (!writable("setNormals")) return;
    normals_ = std::move(n);
    changed();
}
void Mesh::setColors(std::vector<Color> c) {
    if (!writable("setColors")) return;
    colors_ = std::move(c);
    changed();
}
void Mesh::setTangents(std::vector<Vector4> t) {
    if (!writable("setTangents")) return;
    tangents_ = std::move(t);
    changed();
}
// Neither the counts nor the version move until touch(), so a backend comparing versions sees no
// change before that. An unreadable mesh hands out a scratch list, which keeps the caller's
// reference valid.
std::vector<Vector3>& Mesh::editVertices() {
    if (!writable("editVertices")) return scratchVertices_;
    return vertices_;
}
std::vector<Vector4>& Mesh::editTangents() {
    if (!writable("editTangents")) return scratchTangents_;
    return tangents_;
}
std::vector<std::uint32_t>& Mesh::editTriangles() {
    if (!writable("editTriangles")) return scratchTriangles_;
    return triangles_;
}
// The scratch lists are emptied before the readable check because they fill up only when the mesh
// is unreadable.
void Mesh::touch() {
    scratchVertices_.clear();
    scratchTangents_.clear();
    scratchTriangles_.clear();
    if (!readable_) return;
    vertexCount_ = vertices_.size();
    indexCount_ = triangles_.size();
    changed();
}
void Mesh::setTriangles(std::vector<std::uint32_t> indices) {
    if (!writable("setTriangles")) return;
    triangles_ = std::move(indices);
    indexCount_ = triangles_.size();
    changed();
}
void Mesh::clear() {
    if (!writable("clear")) return;
    vertices_.clear();
    uv_.clear();
    normals_.clear();
    colors_.clear();
    tangents_.clear();
    triangles_.clear();
    vertexCount_ = indexCount_ = 0;
    changed();
}

void Mesh::recalculateBounds() {
    if (!writable("recalculateBounds")) return;
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starts from a vertex and not from zero, or the box would take in the origin: x values 5 and
    // 7 must give 5 to 7, not 0 to 7.
    Vector3 mn = vertices_[0], mx = vertices_[0];
    for (const Vector3& v : vertices_) {
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    bounds_.setMinMax(mn, mx);
}

void Mesh::recalculateNormals() {
    if (!writable("recalculateNormals")) return;
    std::vector<Vector3> n(vertices_.size(), Vector3(0.f));
    // Leaves out an incomplete last triangle: 8 indices give a count of 6.
    const std::size_t count = triangles_.size() - triangles_.size() % 3;
    for (std::size_t i = 0; i < count; i += 3) {
        const std::uint32_t a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        // Triangles with an index out of range are skipped, since the lists may be set in any
        // order and need not match yet.
        if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
        // Not normalised: the cross product weights each face by its area.
        const Vector3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        // A right triangle with legs of 1 adds a vector of length 1, one with legs of 2 adds
        // length 4, so the larger face pulls a shared vertex four times as hard.
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    for (Vector3& v : n) {
        const float len = glm::length(v);
        // A vertex in no triangle, or only in ones without area, has length 0 and keeps a zero
        // normal; dividing would give NaN.
        v = len > 0.f ? v / len : Vector3(0.f);
    }
    normals_ = std::move(n);
    changed();
}

void Mesh::uploadMeshData(bool markNoLongerReadable) {
    if (!readable_) return;
    changed(); // the next draw uploads whatever the backend had
    if (markNoLongerReadable) {
        readable_ = false;
        // The lists cannot go yet, as the backend still has to read them; uploaded() drops them.
        dropAfterUpload_ = true;
    }
}

// Const because a backend may hold the mesh as const. The flag is cleared first, so later calls
// return at once.
void Mesh::uploaded() const {
    if (!dropAfterUpload_) return;
    dropAfterUpload_ = false;
    auto* self = const_cast<Mesh*>(this);
    // Swapping with an empty temporary releases the memory, where clear() would keep the capacity.
    std::vector<Vector3>().swap(self->vertices_);
    std::vector<Vector2>().swap(self->uv_);
    std::vector<Vector3>().swap(self->normals_);
    std::vector<Color>().swap(self->colors_);
    std::vector<Vector4>().swap(self->tangents_);
    std::vector<std::uint32_t>().swap(self->triangles_);
}

std::string Mesh::validate() const {
    // The lists are present while the mesh is readable, and after that until uploaded() has run.
    // Later there is nothing to check or upload again.
    if (dropAfterUpload_ || readable_) {
        const std::size_t n = vertices_.size();
        if (!uv_.empty() && uv_.size() != n) return fmt::format("{} UVs for {} vertices", uv_.size(), n);
        if (!normals_.empty() && normals_.size() != n)
            return fmt::format("{} normals for {} vertices", normals_.size(), n);
        if (!colors_.empty() && colors_.size() != n)
            return fmt::format("{} colours for {} vertices", colors_.size(), n);
        if (!tangents_.empty() && tangents_.size() != n)
            return fmt::format("{} tangents for {} vertices", tangents_.size(), n);
        if (triangles_.size() % 3 != 0)
            return fmt::format("{} indices is not a whole number of triangles", triangles_.size());
        // With 4 vertices the highest valid index is 3, so an index of 4 is reported. An empty
        // mesh passes.
        for (std::uint32_t i : triangles_)
            if (i >= n) return fmt::format("index {} out of range for {} vertices", i, n);
        return {};
    }
    return "no CPU data left to upload";
}

} // namespace plat
