#pragma once
// The route planner of the map. For now the switch that other screens turn off while they cover the
// globe (while enableDoubleTapDetection is false a double tap on the globe starts no route), the
// waypoint marker picture, the waypoint that a tap on its marker opens, and the shared routes that
// links open (recorded). The planning itself (waypoints, routes, the double-tap detection, the edit
// panel) comes with the route planner.
// Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

    // Every call, as "name(arguments)".
    std::vector<std::string> calls;

    // A shared route: the camera view "lat;lng;zoom;bearing;tilt" and the waypoints
    // "lng,lat,alt,useTrails;...". For now recorded; the planning comes with the route planner.
    void openRouteFromLink(const std::string& cameraView, const std::string& waypoints) {
        calls.push_back("openRouteFromLink(" + cameraView + ", " + waypoints + ")");
    }
};
