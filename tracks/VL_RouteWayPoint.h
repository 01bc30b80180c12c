#pragma once
// One waypoint of a planned route, and its marker on the globe while the route planner shows it.
// Main thread only for the marker operations.
#include "platform/core/Handle.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class KaltoMarker;
class VL_Location;
namespace plat {
struct PointerEventData;
}

class VL_RouteWayPoint : public std::enable_shared_from_this<VL_RouteWayPoint> {
public:
    // Whether the routing service follows trails on the leg that arrives at this waypoint.
    bool useTrails = true;
    // Added by the route planner without a marker; never gets one.
    bool invisibleWaypoint = false;
    std::shared_ptr<VL_Location> Location;
    // The marker while shown (not stored); a marker removed elsewhere reads as absent.
    plat::Handle<KaltoMarker> Marker;
    // The marker's tap action (not stored).
    std::function<void(plat::PointerEventData&)> clickAction;

    VL_RouteWayPoint() = default;
    explicit VL_RouteWayPoint(std::shared_ptr<VL_Location> location);

    // One waypoint per location, in order, each following trails (the same location records).
    static std::vector<std::shared_ptr<VL_RouteWayPoint>>
    locationList2WaypointList(const std::vector<std::shared_ptr<VL_Location>>& locations);

    // Without a live marker: a blue 0.5 x 0.5 camera-facing marker with the route planner's picture at
    // the location, tapping it opens the waypoint in the route planner. Nothing without a location.
    void showMarker();
    // The tap action (it holds the waypoint weakly) is kept in clickAction and added to the marker.
    void SetOnClickEvent();
    // Removes the marker from the globe; a later showMarker makes a new one.
    void hideMarker();
    void Destroy() { hideMarker(); }
    KaltoMarker* getMarker() const;

    // Latitude, longitude and altitude in float text, joined by ",".
    std::string ToString() const;
};
