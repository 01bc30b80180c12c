#pragma once
// One waypoint of a planned route. Its marker on the globe comes with the route planner.
#include <memory>
#include <string>
#include <vector>

class VL_Location;

class VL_RouteWayPoint {
public:
    // Whether the routing service follows trails on the leg that arrives at this waypoint.
    bool useTrails = true;
    // Added by the route planner without a marker; never gets one.
    bool invisibleWaypoint = false;
    std::shared_ptr<VL_Location> Location;

    VL_RouteWayPoint() = default;
    explicit VL_RouteWayPoint(std::shared_ptr<VL_Location> location);

    // One waypoint per location, in order, each following trails (the same location records).
    static std::vector<std::shared_ptr<VL_RouteWayPoint>>
    locationList2WaypointList(const std::vector<std::shared_ptr<VL_Location>>& locations);

    // Latitude, longitude and altitude in float text, joined by ",".
    std::string ToString() const;
};
