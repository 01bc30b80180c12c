#pragma once
// A polyline on the globe: tracks, routes, trails, marker stalks and map extents. Made by
// KaltoMapFeaturesService::addLine on an object "KaltoLine" that carries the renderer and a tile
// position whose offset from the globe centre stays zero: the line's object sits at the globe centre
// and its points are single-precision positions relative to it, so the floating origin moves it
// with the globe. Main thread only.
#include "engine/geo/VL_Location.h"
#include "layers/features/KaltoFeature.h"
#include "platform/math/MathTypes.h"

#include <memory>

class ConstantThicknessLineRenderer;
class KaltoTilePosition;

class KaltoLine : public KaltoFeature {
public:
    plat::Color color{1, 1, 1, 1};
    ConstantThicknessLineRenderer* lineRenderer = nullptr;
    KaltoTilePosition* position = nullptr;
    // The list last given to setPoints, kept (shared) as the caller's, not copied.
    std::shared_ptr<VL_LocationList> trackPoints = std::make_shared<VL_LocationList>();

    // Null does nothing. Else keeps the list and replaces the drawn points with it.
    void setPoints(std::shared_ptr<VL_LocationList> points);
    // Draws one more point; trackPoints is not extended.
    void appendPoint(const VL_Location& location);
    void deleteFirstPoint();
    // Draws nothing; trackPoints stays.
    void clearPoints();
    void setColor(float r, float g, float b, float a);
    plat::Color getColor() const { return color; }
    void setWidth(float width);
    void setLayer(int layer);
    const std::shared_ptr<VL_LocationList>& getTrackPoints() const { return trackPoints; }

    void Delete() override;
    // Over trackPoints only; none for an empty list.
    std::optional<KaltoGeoBounds> getBounds() const override;

    // The single-precision position of a location relative to the globe centre.
    static plat::Vector3 toLinePoint(const VL_Location& location);

protected:
    void awake() override;

private:
    void placeObject();
};
