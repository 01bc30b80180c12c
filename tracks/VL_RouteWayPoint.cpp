#include "tracks/VL_RouteWayPoint.h"

#include "engine/geo/VL_Location.h"
#include "platform/text/NumberText.h"

#include <utility>

VL_RouteWayPoint::VL_RouteWayPoint(std::shared_ptr<VL_Location> location) : Location(std::move(location)) {}

std::vector<std::shared_ptr<VL_RouteWayPoint>>
VL_RouteWayPoint::locationList2WaypointList(const std::vector<std::shared_ptr<VL_Location>>& locations) {
    std::vector<std::shared_ptr<VL_RouteWayPoint>> out;
    out.reserve(locations.size());
    for (const auto& l : locations)
        out.push_back(std::make_shared<VL_RouteWayPoint>(l));
    return out;
}

std::string VL_RouteWayPoint::ToString() const {
    if (!Location) return {};
    return plat::floatText(Location->lat) + "," + plat::floatText(Location->lng) + "," +
           plat::floatText(Location->altitude);
}
