#pragma once
// Conversions between geographic coordinates (degrees, metres above the WGS84 ellipsoid), earth-
// centred cartesian coordinates (ECEF, right-handed, metres) and the globe frame, which is ECEF with
// X and Y exchanged (engine axes: at latitude 0 / longitude 0 outward is +y, east +x, north +z),
// divided by a scale. Pure functions, safe from any thread.
#include "engine/core/Vector3d.h"

#include <array>
#include <memory>

class VL_Location;

class KaltoCoordinatesConverter {
public:
    // Prepares the conversions; later calls return at once. Safe from several threads at once.
    static void initTransformations();

    // EPSG:3857 (spherical web Mercator) x, y in metres.
    static std::array<double, 2> latlngTo3857(double lat, double lon);
    // ECEF X, Y, Z of the ellipsoid point at (lat, lon), height 0.
    static std::array<double, 3> latlng2Cartesian(double lat, double lon);
    // Geodetic latitude and longitude of a globe-frame point.
    static plat::Vector2 cartesian2GeodeticLatLng(const Vector3d& v);
    // A new location at a globe-frame point: latitude, longitude, height above the ellipsoid and
    // the current UTC time; the other fields 0.
    static std::shared_ptr<VL_Location> cartesian2KaltoLocation(const Vector3d& v);
    // Globe-frame point of the ellipsoid surface at (lat, lng).
    static Vector3d geodeticLatLng2Cartesian(double lat, double lng);
    // Latitude conversions of the globe camera, with the truncated degree factors 0.01745329 and
    // 57.29578 (a round trip is within 2.5e-5 degrees, not exact).
    static double geodeticToGeocentricLat(double geodeticLat);
    static double geocentricToGeodeticLat(double geocentricLatDeg);
    // (ECEF Y, ECEF X, ECEF Z) / scale.
    static Vector3d cartesian2Vector3d(const std::array<double, 3>& ecef, float scale);
    // Globe-frame point of a location: the ellipsoid surface point raised by the altitude along its
    // radius (not the ellipsoid normal), as the tile meshes place terrain.
    static Vector3d KaltoLocation2CartesianCoords(const VL_Location& location);

    // The underlying WGS84 geographic <-> geocentric conversions, in metres and degrees.
    static std::array<double, 3> geodeticToEcef(double lat, double lon, double height);
    struct Geodetic {
        double lat, lon, height;
    };
    static Geodetic ecefToGeodetic(const std::array<double, 3>& ecef);
};
