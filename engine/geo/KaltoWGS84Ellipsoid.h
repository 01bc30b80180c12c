#pragma once
// The WGS84 ellipsoid: semi-axes along ECEF X, Y (equatorial) and Z (polar), in metres.
#include "engine/core/Vector3d.h"

class KaltoWGS84Ellipsoid {
public:
    static constexpr double kEquatorialRadius = 6378137.0;    // a
    static constexpr double kPolarRadius = 6356752.314245179; // c
    static constexpr double kInverseFlattening = 298.257223563;

    static inline const Vector3d radii{kEquatorialRadius, kEquatorialRadius, kPolarRadius};
    static inline const Vector3d oneOverRadii{1.0 / kEquatorialRadius, 1.0 / kEquatorialRadius,
                                              1.0 / kPolarRadius};

    // Distance from the centre to the surface point at geodetic latitude `lat` (radians).
    static double getEarthRadiusAtLat(double lat);
};
