/*
 * Converts between degrees, earth-centred metres and the axis-swapped globe frame. geodeticToEcef
 * and ecefToGeodetic do the ellipsoid work, and the cartesian methods are built on them. Both
 * fetch their derived constants through wgs84(), which prepares them on first use, so no caller
 * has to run initTransformations beforehand. The two camera latitude conversions stand apart and
 * work from the radii directly.
 */
#include "engine/geo/KaltoCoordinatesConverter.h"

#include "engine/geo/KaltoWGS84Ellipsoid.h"
#include "engine/geo/VL_Location.h"

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <mutex>

namespace {

constexpr double kPi = glm::pi<double>();
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

// The factors the globe camera's latitude conversions have always used; kept as they are so that
// stored camera latitudes keep meaning the same place.
constexpr double kTruncatedDegToRad = 0.01745329;
constexpr double kTruncatedRadToDeg = 57.29578;

struct Wgs84 {
    double a = 0, f = 0, e2 = 0, e4 = 0, oneMinusE2 = 0;
};

Wgs84 gWgs84;
std::once_flag gInitOnce;

const Wgs84& wgs84() {
    KaltoCoordinatesConverter::initTransformations();
    return gWgs84;
}

} // namespace

void KaltoCoordinatesConverter::initTransformations() {
    std::call_once(gInitOnce, [] {
        // Built in a local and copied over inside call_once, so a thread returning from it sees
        // the full set.
        Wgs84 w;
        w.a = KaltoWGS84Ellipsoid::kEquatorialRadius;
        w.f = 1.0 / KaltoWGS84Ellipsoid::kInverseFlattening;
        w.e2 = w.f * (2.0 - w.f);
        w.e4 = w.e2 * w.e2;
        w.oneMinusE2 = 1.0 - w.e2;
        gWgs84 = w;
    });
}

std::array<double, 3> KaltoCoordinatesConverter::geodeticToEcef(double lat, double lon, double height) {
    const Wgs84& w = wgs84();
    const double phi = lat * kDegToRad, lambda = lon * kDegToRad;
    const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
    // Distance along the surface normal to the polar axis: 6378137 m at the equator, about 6399594
    // m at the poles. There n * (1 - e2) comes to the polar radius.
    const double n = w.a / std::sqrt(1.0 - w.e2 * sinPhi * sinPhi);
    return {(n + height) * cosPhi * std::cos(lambda), (n + height) * cosPhi * std::sin(lambda),
            (n * w.oneMinusE2 + height) * sinPhi};
}

// Closed-form inverse (Vermeille's method): exact to rounding for every point outside the small
// region around the centre of the earth.
KaltoCoordinatesConverter::Geodetic
KaltoCoordinatesConverter::ecefToGeodetic(const std::array<double, 3>& ecef) {
    const Wgs84& w = wgs84();
    const double x = ecef[0], y = ecef[1], z = ecef[2];
    const double rho2 = x * x + y * y;
    const double rho = std::sqrt(rho2);
    const double p = rho2 / (w.a * w.a);
    const double q = w.oneMinusE2 * z * z / (w.a * w.a);
    // Positive only while p + q exceeds e4, and s divides by its cube. Check with a surface point
    // on the equator: p = 1, q = 0, s = 0, t = 1, k = 1 - e2, so the height is 0.
    const double r = (p + q - w.e4) / 6.0;
    const double s = w.e4 * p * q / (4.0 * r * r * r);
    const double t = std::cbrt(1.0 + s + std::sqrt(s * (2.0 + s)));
    const double u = r * (1.0 + t + 1.0 / t);
    const double v = std::sqrt(u * u + w.e4 * q);
    const double ww = w.e2 * (u + v - q) / (2.0 * v);
    const double k = std::sqrt(u + v + ww * ww) - ww;
    const double d = k * rho / (k + w.e2);
    const double dz = std::sqrt(d * d + z * z);
    Geodetic g;
    // The half-angle form stays well defined on the polar axis: d = 0 with z above 0 gives 2 * 45
    // = 90 degrees.
    g.lat = 2.0 * std::atan2(z, d + dz) * kRadToDeg;
    g.lon = std::atan2(y, x) * kRadToDeg;
    g.height = (k + w.e2 - 1.0) / k * dz;
    return g;
}

std::array<double, 2> KaltoCoordinatesConverter::latlngTo3857(double lat, double lon) {
    const double a = wgs84().a;
    // Geodetic latitude goes straight into the formulas of a sphere with the equatorial radius.
    // Longitude 180 gives x of about 20037508 m; y grows without bound towards the poles.
    return {a * lon * kDegToRad, a * std::log(std::tan(kPi / 4.0 + lat * kDegToRad / 2.0))};
}

std::array<double, 3> KaltoCoordinatesConverter::latlng2Cartesian(double lat, double lon) {
    return geodeticToEcef(lat, lon, 0.0);
}

plat::Vector2 KaltoCoordinatesConverter::cartesian2GeodeticLatLng(const Vector3d& v) {
    // Exchanging x and y again undoes the globe frame's swap. No scale is undone, so v must be in
    // metres from the globe centre.
    const Geodetic g = ecefToGeodetic({v.y, v.x, v.z});
    return plat::Vector2(static_cast<float>(g.lat), static_cast<float>(g.lon));
}

std::shared_ptr<VL_Location> KaltoCoordinatesConverter::cartesian2KaltoLocation(const Vector3d& v) {
    const Geodetic g = ecefToGeodetic({v.y, v.x, v.z});
    return std::make_shared<VL_Location>(static_cast<float>(g.lat), static_cast<float>(g.lon),
                                         static_cast<float>(g.height), plat::DateTime::utcNow());
}

Vector3d KaltoCoordinatesConverter::geodeticLatLng2Cartesian(double lat, double lng) {
    return cartesian2Vector3d(latlng2Cartesian(lat, lng), 1.f);
}

double KaltoCoordinatesConverter::geodeticToGeocentricLat(double geodeticLat) {
    const double ratio = KaltoWGS84Ellipsoid::kPolarRadius / KaltoWGS84Ellipsoid::kEquatorialRadius;
    // Geodetic 45 degrees becomes about 44.81. The result lies within -90 to 90.
    return std::atan(ratio * ratio * std::tan(geodeticLat * kTruncatedDegToRad)) * kTruncatedRadToDeg;
}

double KaltoCoordinatesConverter::geocentricToGeodeticLat(double geocentricLatDeg) {
    const double a = KaltoWGS84Ellipsoid::kEquatorialRadius, c = KaltoWGS84Ellipsoid::kPolarRadius;
    return std::atan(a * a * std::tan(geocentricLatDeg * kTruncatedDegToRad) / (c * c)) * kTruncatedRadToDeg;
}

Vector3d KaltoCoordinatesConverter::cartesian2Vector3d(const std::array<double, 3>& ecef, float scale) {
    const double s = scale;
    return Vector3d(ecef[1] / s, ecef[0] / s, ecef[2] / s);
}

Vector3d KaltoCoordinatesConverter::KaltoLocation2CartesianCoords(const VL_Location& location) {
    const Vector3d p = geodeticLatLng2Cartesian(location.lat, location.lng);
    // p is at least a polar radius long, so it can be normalized. At latitude 45 and 1000 m
    // altitude the point lies about 3.4 m from the one on the ellipsoid normal, so
    // cartesian2KaltoLocation returns a slightly different latitude.
    return p + glm::normalize(p) * static_cast<double>(location.altitude);
}
