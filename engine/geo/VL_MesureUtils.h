#pragma once
// Great-circle distance and bearings between locations, on a sphere of radius 6,371,000 m, in
// single precision (callers compare results with stored values computed the same way). Pure; safe
// from any thread.
#include "engine/geo/VL_Location.h"

#include <memory>
#include <vector>

class VL_MesureUtils {
public:
    // Haversine distance in metres; altitudes are ignored.
    static float distanceBetweenLocations(const VL_Location& location1, const VL_Location& location2);
    // Initial bearing from start towards end, degrees in (-180, 180]: north 0, east 90, west -90.
    static float bearingBetweenTwoLocation(const VL_Location& start, const VL_Location& end);
    // Circular mean of the locations' bearing fields, degrees in (-180, 180]: 350 and 10 give 0.
    // An empty list has no mean: the result is NaN.
    static float getAverageBearingFromLocations(const std::vector<std::shared_ptr<VL_Location>>& locations);

    static constexpr float kDeg2Rad = 0.017453292f;
    static constexpr float kRad2Deg = 57.29578f;
    static constexpr float kEarthRadius = 6371000.f;
};
