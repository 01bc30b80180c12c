/*
 * Answers questions about a geographic box from its two corner records. They are read afresh on
 * each call, so a change made through another pointer to a corner shows at once. Nothing reorders
 * the corners: a swapped pair leaves isInBounds false for every point.
 */
#include "engine/geo/KaltoGeoBounds.h"

#include "engine/geo/VL_MesureUtils.h"

#include <algorithm>
#include <cassert>
#include <cmath>

KaltoGeoBounds::KaltoGeoBounds(std::shared_ptr<VL_Location> nw, std::shared_ptr<VL_Location> se,
                               float minAltitude, float maxAltitude)
    : northWest(std::move(nw)), southEast(std::move(se)), minAlt(minAltitude), maxAlt(maxAltitude) {
    // Tests the members, because nw and se have been moved from by now.
    assert(northWest && southEast && "a box needs both corners");
}

std::shared_ptr<VL_Location> KaltoGeoBounds::getCenterLocation() const {
    const float lat = southEast->lat + (northWest->lat - southEast->lat) * 0.5f;
    const float lng = southEast->lng + (northWest->lng - southEast->lng) * 0.5f;
    return std::make_shared<VL_Location>(lat, lng, 0.f);
}

float KaltoGeoBounds::biggestDelta() const {
    return std::max(std::abs(northWest->lat - southEast->lat), std::abs(northWest->lng - southEast->lng));
}

float KaltoGeoBounds::getRadius() const {
    return VL_MesureUtils::distanceBetweenLocations(*northWest, *southEast) * 0.5f;
}

bool KaltoGeoBounds::isInBounds(const VL_Location& l) const {
    // Altitude plays no part, and a NaN coordinate fails the comparisons and counts as outside.
    return southEast->lat <= l.lat && l.lat <= northWest->lat && northWest->lng <= l.lng &&
           l.lng <= southEast->lng;
}

std::string KaltoGeoBounds::ToString() const {
    return "northWest : " + northWest->ToString() + " southEast : " + southEast->ToString();
}
