#pragma once
// The route planner of the map. For now only the switch that other screens turn off while they cover
// the globe: while enableDoubleTapDetection is false a double tap on the globe starts no route. The
// planning itself (waypoints, routes, the double-tap detection) comes with the route planner.
// Main thread only.
#include "engine/core/KaltoSingleton.h"

#include <string_view>

class VL_RouteComputationCtrl : public KaltoSingleton<VL_RouteComputationCtrl> {
public:
    static constexpr std::string_view kTypeName = "VL_RouteComputationCtrl";

    bool enableDoubleTapDetection = true;
};
