/*
 * Works on a sphere with angles in degrees, converting to radians only for the trigonometry. Both
 * bearing functions send their atan2 result through inHalfOpenRange, so due south is 180 and not
 * -180.
 */
#include "engine/geo/VL_MesureUtils.h"

#include <cmath>

namespace {
// atan2 gives -180 for a negative zero; the range promised is (-180, 180].
float inHalfOpenRange(float degrees) {
    return degrees <= -180.f ? degrees + 360.f : degrees;
}
} // namespace

float VL_MesureUtils::distanceBetweenLocations(const VL_Location& p1, const VL_Location& p2) {
    const float phi1 = p1.lat * kDeg2Rad;
    const float phi2 = p2.lat * kDeg2Rad;
    const float sLat = std::sin((p2.lat - p1.lat) * kDeg2Rad / 2.f);
    const float sLng = std::sin((p2.lng - p1.lng) * kDeg2Rad / 2.f);
    const float h = sLat * sLat + std::cos(phi1) * std::cos(phi2) * sLng * sLng;
    // One degree of longitude on the equator gives h of about 0.0000762, an angle of 0.01745 rad
    // and about 111,195 m.
    return 2.f * std::atan2(std::sqrt(h), std::sqrt(1.f - h)) * kEarthRadius;
}

float VL_MesureUtils::bearingBetweenTwoLocation(const VL_Location& start, const VL_Location& end) {
    const float dLng = (end.lng - start.lng) * kDeg2Rad;
    const float phi1 = start.lat * kDeg2Rad;
    const float phi2 = end.lat * kDeg2Rad;
    const float y = std::sin(dLng) * std::cos(phi2);
    const float x = std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLng);
    return inHalfOpenRange(std::atan2(y, x) * kRad2Deg);
}

float VL_MesureUtils::getAverageBearingFromLocations(
    const std::vector<std::shared_ptr<VL_Location>>& locations) {
    float sumX = 0.f, sumY = 0.f;
    int count = 0;
    for (const auto& l : locations) {
        if (!l) continue;
        ++count;
        // Sines (east) go to X and cosines (north) to Y, so atan2(meanX, meanY) counts clockwise
        // from north.
        sumX += std::sin(l->bearing * kDeg2Rad) * kRad2Deg;
        sumY += std::cos(l->bearing * kDeg2Rad) * kRad2Deg;
    }
    // Null entries are not counted; with none left, 0/0 makes NaN, which inHalfOpenRange passes
    // on.
    const float n = static_cast<float>(count);
    const float meanX = sumX / n * kDeg2Rad;
    const float meanY = sumY / n * kDeg2Rad;
    return inHalfOpenRange(std::atan2(meanX, meanY) * kRad2Deg);
}
