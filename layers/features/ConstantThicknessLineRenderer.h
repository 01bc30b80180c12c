#pragma once
// Draws a polyline of any length as LineSegment meshes of at most LineSegment::kMaxPoints points,
// children of its object, all sharing one material (shader "CTLS/ConstantThicknessLineShader": the
// colour, and "_LineWidth" in fiftieths of the viewport height, so 0.38 is 8 pixels on a 1080-pixel
// screen at any distance), so colour and width apply at once to the whole line.
//
// A new segment starts with a copy of the previous segment's last point, so a long line has no gap
// where one mesh ends and the next begins; deleteFirstPoint always removes the line's first point.
// Main thread only. Segments are owned here; a segment destroyed with the scene removes itself.
#include "platform/core/Component.h"
#include "platform/math/MathTypes.h"

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace plat {
class Material;
}
class LineSegment;

class ConstantThicknessLineRenderer : public plat::Component {
public:
    static constexpr const char* kShaderName = "CTLS/ConstantThicknessLineShader";

    std::vector<plat::Vector3> initPoints;    // appended at creation when set (scene objects)
    std::shared_ptr<plat::Material> material; // made from kShaderName when none is given
    std::vector<LineSegment*> segments;       // in line order
    int meshLayer = 0;

    void setPoints(std::span<const plat::Vector3> points);
    void appendPoints(std::span<const plat::Vector3> points);
    void appendPoint(const plat::Vector3& p);
    void deleteFirstPoint();
    void clearPoints() { deleteAllSegments(); }
    // Deletes all segments and destroys the line's object.
    void deleteLine();
    void setColor(float r, float g, float b, float a);
    void setWidth(float width);
    void setLayer(int layer);
    // Called by a segment that goes.
    void segmentDeleted(LineSegment* segment);

    // Points of the whole line (the copies that join segments counted once).
    std::size_t pointCount() const;

protected:
    void awake() override;

private:
    LineSegment* addSegment();
    void deleteAllSegments();
};
