/*
 * Computes the ellipsoid's radius at a latitude in radians: 6378137 m at 0, the polar radius at pi
 * / 2.
 */
#include "engine/geo/KaltoWGS84Ellipsoid.h"

#include <cmath>

double KaltoWGS84Ellipsoid::getEarthRadiusAtLat(double lat) {
    const double a = kEquatorialRadius, c = kPolarRadius;
    const double cosL = std::cos(lat), sinL = std::sin(lat);
    const double a2c = a * a * cosL, c2s = c * c * sinL;
    const double ac = a * cosL, cs = c * sinL;
    return std::sqrt((a2c * a2c + c2s * c2s) / (ac * ac + cs * cs));
}
