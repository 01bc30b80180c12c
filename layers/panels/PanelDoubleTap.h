#pragma once
// The panels that cover the globe switch the route planner's double tap off while they show.
#include "platform/core/World.h"
#include "tracks/VL_RouteComputationCtrl.h"

namespace vl_panels {

// Switching it off may bring the planner into being; switching it back on (also while the scene is
// torn down) only looks for it.
inline void setDoubleTap(plat::World& world, bool on) {
    VL_RouteComputationCtrl* planner =
        on ? world.findObjectOfType<VL_RouteComputationCtrl>() : VL_RouteComputationCtrl::Instance();
    if (planner) planner->enableDoubleTapDetection = on;
}

} // namespace vl_panels
