#pragma once
// The route planner of the map. For now the switch that other screens turn off while they cover the
// globe (while enableDoubleTapDetection is false a double tap on the globe starts no route), the
// waypoint marker picture, and the waypoint that a tap on its marker opens. The planning itself
// (waypoints, routes, the double-tap detection, the edit panel) comes with the route planner.
// Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <memory>
#include <string_view>

namespace plat {
struct Sprite;
}
class VL_RouteWayPoint;

class VL_RouteComputationCtrl : public KaltoSingleton<VL_RouteComputationCtrl> {
public:
    static constexpr std::string_view kTypeName = "VL_RouteComputationCtrl";

    bool enableDoubleTapDetection = true;
    // The icon of waypoint markers (scene-set; none: the markers' default picture).
    std::shared_ptr<plat::Sprite> markerSprite;
    // The waypoint open in the edit panel.
    std::weak_ptr<VL_RouteWayPoint> clickedWaypoint;

    // Opens the waypoint for editing: for now it becomes clickedWaypoint.
    void editWayPoint(const std::shared_ptr<VL_RouteWayPoint>& waypoint) { clickedWaypoint = waypoint; }
};
