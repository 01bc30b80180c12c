/*
 * Feeds points into the last entry of `segments` and opens another segment when that one is full.
 * appendPoints and appendPoint are the ways in; setPoints is a clear followed by an append.
 * Removal runs through the segment itself: it is told to delete itself and is taken off the list
 * by segmentDeleted. Colour and width go to the material, while the layer is pushed to each
 * segment and remembered for those added later.
 */
#include "layers/features/ConstantThicknessLineRenderer.h"

#include "layers/features/LineSegment.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>

void ConstantThicknessLineRenderer::awake() {
    // The material must exist before the initial points are appended, because addSegment hands it
    // to each new segment.
    if (!material) material = std::make_shared<plat::Material>(kShaderName);
    if (!initPoints.empty()) appendPoints(initPoints);
}

LineSegment* ConstantThicknessLineRenderer::addSegment() {
    plat::SceneObject* obj = plat::SceneObject::create("LineSegment", &sceneObject());
    obj->transform().setLocalPosition({0, 0, 0});
    obj->addComponent<plat::MeshRenderer>();
    auto* seg = obj->addComponent<LineSegment>();
    seg->setParentLine(this);
    seg->initSegment(material);
    // Continue from the previous segment's last point, so that no stretch is missing between them.
    if (!segments.empty() && !segments.back()->points.empty())
        seg->appendPoint(segments.back()->points.back());
    segments.push_back(seg);
    obj->setLayer(meshLayer);
    return seg;
}

void ConstantThicknessLineRenderer::setPoints(std::span<const plat::Vector3> points) {
    deleteAllSegments();
    appendPoints(points);
}

void ConstantThicknessLineRenderer::appendPoints(std::span<const plat::Vector3> points) {
    // If a segment held 4 points, 6 points would go in as 1 to 4, then a second segment with the
    // copy of 4 followed by 5 and 6. The loop moves on only if a fresh segment has room left after
    // that copy, so a segment must hold at least two points.
    while (!points.empty()) {
        LineSegment* seg = segments.empty() ? addSegment() : segments.back();
        if (seg->getRemainingPointCount() == 0) seg = addSegment();
        const std::size_t take = std::min(seg->getRemainingPointCount(), points.size());
        seg->appendPoints(points.first(take));
        points = points.subspan(take);
    }
}

void ConstantThicknessLineRenderer::appendPoint(const plat::Vector3& p) {
    LineSegment* seg = segments.empty() ? addSegment() : segments.back();
    if (seg->getRemainingPointCount() == 0) seg = addSegment();
    seg->appendPoint(p);
}

void ConstantThicknessLineRenderer::deleteFirstPoint() {
    if (segments.empty()) return;
    segments.front()->deleteFirstPoint();
    // A first segment left with one point holds only the copy that starts the next one.
    if (segments.size() >= 2 && segments.front()->getPointCount() == 1) segments.front()->deleteSegment();
}

void ConstantThicknessLineRenderer::deleteAllSegments() {
    while (!segments.empty()) {
        LineSegment* seg = segments.back();
        // This normally shrinks `segments` through segmentDeleted, so the loop reads the back
        // afresh each time instead of iterating. The check below compares only the pointer and
        // does not touch the segment again.
        seg->deleteSegment();
        if (!segments.empty() && segments.back() == seg) segments.pop_back(); // never loop for ever
    }
}

void ConstantThicknessLineRenderer::deleteLine() {
    deleteAllSegments();
    // Destruction waits for the end of the frame; switching the object off stops the drawing now.
    sceneObject().setActive(false);
    world().destroy(&sceneObject());
}

void ConstantThicknessLineRenderer::setColor(float r, float g, float b, float a) {
    if (material) material->setColor(plat::Color{r, g, b, a});
}

void ConstantThicknessLineRenderer::setWidth(float width) {
    if (material) material->setFloat("_LineWidth", width);
}

void ConstantThicknessLineRenderer::setLayer(int layer) {
    meshLayer = layer;
    for (LineSegment* seg : segments)
        seg->sceneObject().setLayer(layer);
}

void ConstantThicknessLineRenderer::segmentDeleted(LineSegment* segment) {
    std::erase(segments, segment);
}

std::size_t ConstantThicknessLineRenderer::pointCount() const {
    std::size_t n = 0;
    // Segments of 4 and 3 points give 4 + 3 - 1 = 6.
    for (std::size_t i = 0; i < segments.size(); ++i) {
        n += segments[i]->getPointCount();
        if (i > 0 && segments[i]->getPointCount() > 0) --n; // the copy that joins it to the one before
    }
    return n;
}
