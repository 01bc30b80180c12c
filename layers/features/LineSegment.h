#pragma once
// One mesh of a constant-thickness line: at most kMaxPoints points, four vertices each. Every vertex
// carries, in the mesh tangent, the neighbouring point (xyz) and the side sign (w), from which the
// line shader widens the line in screen space; a zero tangent has no neighbour yet.
//
// The lists of the segment live in its mesh (vertices, tangents = nextPoint, triangles = tri) so that
// a point costs no copy of the whole segment. Owned by its ConstantThicknessLineRenderer, which
// creates and deletes segments; main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/MathTypes.h"

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace plat {
class Material;
class Mesh;
class MeshRenderer;
} // namespace plat
class ConstantThicknessLineRenderer;

class LineSegment : public plat::Component {
public:
    // 65532 vertices: the largest multiple of four below the 16-bit index limit.
    static constexpr std::size_t kMaxPoints = 16383;

    std::vector<plat::Vector3> points; // this segment's points, in order
    std::shared_ptr<plat::Mesh> mesh;
    plat::MeshRenderer* meshRenderer = nullptr;
    plat::Handle<ConstantThicknessLineRenderer> parentLine;

    std::size_t getRemainingPointCount() const { return kMaxPoints - points.size(); }
    std::size_t getPointCount() const { return points.size(); }

    // A new empty mesh drawn with `material`; the object goes to layer 8.
    void initSegment(std::shared_ptr<plat::Material> material);
    void setMaterial(std::shared_ptr<plat::Material> material);
    void setParentLine(ConstantThicknessLineRenderer* line);

    // Appends and uploads; a full segment refuses more points (logged).
    void appendPoint(const plat::Vector3& p);
    void appendPoints(std::span<const plat::Vector3> ps);
    // Adds the point's vertices, tangents and triangles without uploading.
    void addPointData(const plat::Vector3& p);
    // Removes the first point; a segment of at most one point deletes itself.
    void deleteFirstPoint();
    // Tells the renderer, drops the mesh and destroys the object (it stops drawing at once).
    void deleteSegment();
    // Marks the mesh changed and refreshes its bounds (grown by the new points only with `grew`).
    void updateMeshData(bool grew = false);

    // The mesh lists, for readers (tests, benchmarks).
    const std::vector<plat::Vector3>& vertices() const;
    const std::vector<plat::Vector4>& nextPoint() const;
    const std::vector<std::uint32_t>& tri() const;

protected:
    void onDestroy() override;

private:
    std::size_t boundsCount_ = 0; // points already inside the mesh bounds
};
