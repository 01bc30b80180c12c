#pragma once
// The route planner of the map. For now only the switch that other screens turn off while they cover
// the globe: while enableDoubleTapDetection is false a double tap on the globe starts no route. The
// planning itself (waypoints, routes, the double-tap detection) comes with the route planner.
// Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <string>
#include <string_view>
#include <vector>

class VL_RouteComputationCtrl : public KaltoSingleton<VL_RouteComputationCtrl> {
public:
    static constexpr std::string_view kTypeName = "VL_RouteComputationCtrl";

    bool enableDoubleTapDetection = true;
    // Every call, as "name(arguments)".
    std::vector<std::string> calls;

    // A shared route: the camera view "lat;lng;zoom;bearing;tilt" and the waypoints
    // "lng,lat,alt,useTrails;...". For now recorded; the planning comes with the route planner.
    void openRouteFromLink(const std::string& cameraView, const std::string& waypoints) {
        calls.push_back("openRouteFromLink(" + cameraView + ", " + waypoints + ")");
    }
};
