/*
 * Holds a waypoint's position and manages its marker on the globe. Showing creates the marker and
 * attaches a tap action that hands the waypoint to the route planner; hiding removes the marker
 * and clears the handle, so it can be shown again.
 */
#include "tracks/VL_RouteWayPoint.h"

#include "engine/geo/VL_Location.h"
#include "layers/features/KaltoMapFeaturesService.h"
#include "layers/features/KaltoMarker.h"
#include "platform/text/NumberText.h"
#include "tracks/VL_RouteComputationCtrl.h"

#include <utility>

VL_RouteWayPoint::VL_RouteWayPoint(std::shared_ptr<VL_Location> location) : Location(std::move(location)) {}

std::vector<std::shared_ptr<VL_RouteWayPoint>>
VL_RouteWayPoint::locationList2WaypointList(const std::vector<std::shared_ptr<VL_Location>>& locations) {
    std::vector<std::shared_ptr<VL_RouteWayPoint>> out;
    out.reserve(locations.size());
    // The waypoints share the location objects with the input list, so a change to a location is
    // seen through both.
    for (const auto& l : locations)
        out.push_back(std::make_shared<VL_RouteWayPoint>(l));
    return out;
}

KaltoMarker* VL_RouteWayPoint::getMarker() const {
    return Marker.get();
}

void VL_RouteWayPoint::showMarker() {
    // Keeps a second call from adding a second marker. A marker removed elsewhere reads as null
    // here and is made anew.
    if (Marker.get() || !Location) return;
    KaltoMapFeaturesService* features = KaltoMapFeaturesService::Instance();
    if (!features) return;
    const VL_RouteComputationCtrl* planner = VL_RouteComputationCtrl::Instance();
    Marker = features->addMarker(planner ? planner->markerSprite : nullptr, Location->lat, Location->lng,
                                 Location->altitude, 0.5f, 0.5f, KaltoMarkerDisplayMode::FaceCamera, false);
    if (KaltoMarker* m = Marker.get()) {
        m->setColor(0.f, 0.f, 1.f, 1.f);
        SetOnClickEvent();
    }
}

void VL_RouteWayPoint::SetOnClickEvent() {
    // Weak: a waypoint dropped from the route must not be kept alive (or edited) by its marker.
    clickAction = [weak = weak_from_this()](plat::PointerEventData&) {
        auto self = weak.lock();
        if (!self) return;
        if (VL_RouteComputationCtrl* planner = VL_RouteComputationCtrl::Instance())
            planner->editWayPoint(self);
    };
    if (KaltoMarker* m = Marker.get()) m->setOnClickEvent(clickAction);
}

void VL_RouteWayPoint::hideMarker() {
    if (KaltoMarker* m = Marker.get())
        if (KaltoMapFeaturesService* features = KaltoMapFeaturesService::Instance())
            features->removeFeature(m);
    Marker = nullptr;
}

std::string VL_RouteWayPoint::ToString() const {
    // Latitude comes first here, unlike in the waypoint text that openRouteFromLink takes.
    if (!Location) return {};
    return plat::floatText(Location->lat) + "," + plat::floatText(Location->lng) + "," +
           plat::floatText(Location->altitude);
}
