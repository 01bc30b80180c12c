/*
 * Turns geographic locations into float points and passes them to the line renderer on the same
 * object. The list in trackPoints is kept beside what is drawn: setPoints sets both, the other
 * point methods change only the drawing, and getBounds reads only the list. awake fetches the
 * renderer and the tile position, adding whichever is missing.
 */
#include "layers/features/KaltoLine.h"

#include "engine/core/KaltoVector3dHelper.h"
#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/tiles/KaltoTilePosition.h"
#include "layers/features/ConstantThicknessLineRenderer.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <limits>
#include <vector>

void KaltoLine::awake() {
    lineRenderer = getComponent<ConstantThicknessLineRenderer>();
    if (!lineRenderer) lineRenderer = addComponent<ConstantThicknessLineRenderer>();
    position = getComponent<KaltoTilePosition>();
    if (!position) position = addComponent<KaltoTilePosition>();
    placeObject();
}

plat::Vector3 KaltoLine::toLinePoint(const VL_Location& location) {
    // The conversion is done in double precision and narrowed to float only at the end.
    return KaltoVector3dHelper::toFloatVector(
        KaltoCoordinatesConverter::KaltoLocation2CartesianCoords(location));
}

void KaltoLine::placeObject() {
    if (position) position->setPosition(0, 0, 0);
}

void KaltoLine::setPoints(std::shared_ptr<VL_LocationList> points) {
    if (!points) return;
    // The list stays shared with the caller: a later change to it shows in getBounds at once, but
    // in the drawing only after another setPoints.
    trackPoints = std::move(points);
    std::vector<plat::Vector3> pts;
    pts.reserve(trackPoints->size());
    // Null entries are skipped, so fewer points than list entries may be drawn. An empty list
    // leaves the line without points.
    for (const auto& loc : *trackPoints)
        if (loc) pts.push_back(toLinePoint(*loc));
    if (lineRenderer) lineRenderer->setPoints(pts);
    placeObject();
}

void KaltoLine::appendPoint(const VL_Location& location) {
    if (lineRenderer) lineRenderer->appendPoint(toLinePoint(location));
    placeObject();
}

void KaltoLine::deleteFirstPoint() {
    if (lineRenderer) lineRenderer->deleteFirstPoint();
    placeObject();
}

void KaltoLine::clearPoints() {
    if (lineRenderer) lineRenderer->clearPoints();
}

void KaltoLine::setColor(float r, float g, float b, float a) {
    // Kept here as well, since getColor answers from this field and not from the material.
    color = plat::Color{r, g, b, a};
    if (lineRenderer) lineRenderer->setColor(r, g, b, a);
}

void KaltoLine::setWidth(float width) {
    if (lineRenderer) lineRenderer->setWidth(width);
}

void KaltoLine::setLayer(int layer) {
    if (lineRenderer) lineRenderer->setLayer(layer);
}

void KaltoLine::Delete() {
    // The renderer sits on this same object, so deleting its line destroys this component and the
    // tile position too.
    if (lineRenderer) lineRenderer->deleteLine();
}

std::optional<KaltoGeoBounds> KaltoLine::getBounds() const {
    // Starting from the opposite infinities lets the first location replace every limit, whatever
    // its sign.
    float maxLat = -std::numeric_limits<float>::infinity(), minLat = std::numeric_limits<float>::infinity();
    float maxLng = -std::numeric_limits<float>::infinity(), minLng = std::numeric_limits<float>::infinity();
    float minAlt = std::numeric_limits<float>::infinity(), maxAlt = -std::numeric_limits<float>::infinity();
    bool any = false;
    for (const auto& loc : *trackPoints) {
        if (!loc) continue;
        any = true;
        maxLat = std::max(maxLat, loc->lat);
        minLat = std::min(minLat, loc->lat);
        maxLng = std::max(maxLng, loc->lng);
        minLng = std::min(minLng, loc->lng);
        minAlt = std::min(minAlt, loc->altitude);
        maxAlt = std::max(maxAlt, loc->altitude);
    }
    if (!any) return std::nullopt;
    // The corners are north-west and south-east, with the altitude range passed separately.
    // Locations (45, 6) at 1000 and (46, 7) at 2000 give the corners (46, 6) and (45, 7) and the
    // range 1000 to 2000.
    return KaltoGeoBounds(std::make_shared<VL_Location>(maxLat, minLng, 0.f),
                          std::make_shared<VL_Location>(minLat, maxLng, 0.f), minAlt, maxAlt);
}
