/*
 * Compares the coordinate conversions with GeographicLib over a large set of points, then pins
 * down the conventions that callers depend on. Values pass from latitude and longitude in degrees
 * to Earth-centred metres, then to a globe frame with the first two axes swapped, and back again.
 * The two camera latitude functions are approximate and are held to their exact rounded constants
 * instead of to the reference. Manual clocks and threads cover the time stamp and concurrent use.
 */
#include "engine/geo/KaltoCoordinatesConverter.h"
#include "engine/geo/KaltoWGS84Ellipsoid.h"
#include "engine/geo/VL_Location.h"

#include "platform/core/Clock.h"

#include <GeographicLib/Geocentric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace {

using C = KaltoCoordinatesConverter;

constexpr double kMillimetre = 1e-3;
// Written out here rather than read from the ellipsoid class, so that the class can be checked
// against them.
constexpr double kA = 6378137.0;
constexpr double kC = 6356752.314245179;

const GeographicLib::Geocentric& reference() {
    return GeographicLib::Geocentric::WGS84();
}

// Takes degrees and metres and returns metres in the usual Earth-centred axes, without the swap of
// the globe frame.
std::array<double, 3> referenceEcef(double lat, double lon, double h) {
    std::array<double, 3> p{};
    reference().Forward(lat, lon, h, p[0], p[1], p[2]);
    return p;
}

double distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// Positions over the whole globe: a grid that includes the poles and the antimeridian, plus random
// points; altitudes from the Dead Sea shore to above the highest summits.
struct Sample {
    // Angles are in degrees and h is in metres above the ellipsoid.
    double lat, lon, h;
};
std::vector<Sample> globeSamples() {
    std::vector<Sample> out;
    const double heights[] = {-500, 0, 0.001, 1000, 4807.8, 9000};
    // The steps 7.5 and 15 are exact in binary, so the loops land precisely on the poles and on
    // both -180 and 180. That makes 25 * 25 * 6 = 3750 samples.
    for (double lat = -90; lat <= 90; lat += 7.5)
        for (double lon = -180; lon <= 180; lon += 15)
            for (double h : heights)
                out.push_back({lat, lon, h});
    // Points a hair away from the poles and the equator catch formulas that divide by a vanishing
    // sine or cosine.
    for (double lat : {-89.9999999, 89.9999999, 1e-9, -1e-9})
        for (double h : heights)
            out.push_back({lat, 33.3, h});
    // The fixed seed makes a failing point come back on the next run.
    std::mt19937_64 rng(1234);
    std::uniform_real_distribution<double> u(-1, 1), hd(-500, 9000);
    // The arcsine spreads points evenly over the sphere's area: 0.5 becomes 30 degrees, and half
    // of the northern points lie below that. Uniform latitudes would crowd the poles.
    for (int i = 0; i < 20000; ++i)
        out.push_back({std::asin(u(rng)) * 180 / M_PI, 180 * u(rng), hd(rng)});
    return out;
}

TEST(Geodesy, ForwardAgreesWithTheReferenceToAMillimetre) {
    double worst = 0;
    for (const Sample& s : globeSamples()) {
        const double d = distance(C::geodeticToEcef(s.lat, s.lon, s.h), referenceEcef(s.lat, s.lon, s.h));
        worst = std::max(worst, d);
        // Stops at the first bad sample and prints it. The tighter limit on the worst case is left
        // until the loop has finished.
        ASSERT_LT(d, kMillimetre) << s.lat << " " << s.lon << " " << s.h;
    }
    EXPECT_LT(worst, 1e-6); // in practice rounding only
}

TEST(Geodesy, InverseAgreesWithTheReferenceToAMillimetre) {
    double worst = 0;
    for (const Sample& s : globeSamples()) {
        // The input comes from the reference, so an error made in both directions of the converter
        // cannot cancel itself out.
        const auto ecef = referenceEcef(s.lat, s.lon, s.h);
        const auto g = C::ecefToGeodetic(ecef);
        double lat = 0, lon = 0, h = 0;
        reference().Reverse(ecef[0], ecef[1], ecef[2], lat, lon, h);
        ASSERT_NEAR(g.height, h, kMillimetre) << s.lat << " " << s.lon << " " << s.h;
        // Compare positions, not angles: longitude means nothing at the poles.
        const double d = distance(C::geodeticToEcef(g.lat, g.lon, g.height), ecef);
        worst = std::max(worst, d);
        ASSERT_LT(d, kMillimetre) << s.lat << " " << s.lon << " " << s.h;
        ASSERT_NEAR(g.lat, lat, 1e-9);
        if (std::abs(s.lat) < 89.9) {
            // The remainder wraps the difference, so 180 against -180 counts as 0 and not 360.
            // Samples near the poles are skipped because longitude is undefined there.
            ASSERT_NEAR(std::remainder(g.lon - lon, 360.0), 0.0, 1e-9);
        }
    }
    EXPECT_LT(worst, 1e-6);
}

TEST(Geodesy, GlobeFrameSwapsTheFirstTwoAxes) {
    for (const Sample& s : {Sample{45.9, 6.87, 0}, Sample{-33.9, 151.2, 0}, Sample{64.1, -21.9, 0}}) {
        const auto ref = referenceEcef(s.lat, s.lon, 0);
        const Vector3d g = C::geodeticLatLng2Cartesian(s.lat, s.lon);
        EXPECT_NEAR(g.x, ref[1], kMillimetre);
        EXPECT_NEAR(g.y, ref[0], kMillimetre);
        EXPECT_NEAR(g.z, ref[2], kMillimetre);
    }
    // The fixed points of the frame.
    const Vector3d origin = C::geodeticLatLng2Cartesian(0, 0);
    EXPECT_NEAR(origin.x, 0, 1e-9);
    EXPECT_EQ(origin.y, kA);
    EXPECT_NEAR(origin.z, 0, 1e-9);
    const Vector3d east = C::geodeticLatLng2Cartesian(0, 90);
    EXPECT_NEAR(east.x, kA, 1e-9);
    // The cosine of 90 degrees is about 6e-17 in doubles, and multiplied by the radius it leaves a
    // tiny non-zero value.
    EXPECT_NEAR(east.y, 0, 1e-6);
    const Vector3d north = C::geodeticLatLng2Cartesian(90, 0);
    EXPECT_NEAR(north.x, 0, 1e-6);
    EXPECT_NEAR(north.y, 0, 1e-6);
    EXPECT_NEAR(north.z, kC, 1e-6);

    EXPECT_EQ(C::cartesian2Vector3d({1, 2, 3}, 1.f), Vector3d(2, 1, 3));
    // The second argument divides: (2, 4, 6) is swapped to (4, 2, 6) and halved to (2, 1, 3).
    EXPECT_EQ(C::cartesian2Vector3d({2, 4, 6}, 2.f), Vector3d(2, 1, 3));
    const auto ecef = C::latlng2Cartesian(45, 7);
    const auto ref = referenceEcef(45, 7, 0);
    // This function keeps the reference's axis order, so its result must not be mixed with
    // globe-frame vectors.
    EXPECT_LT(distance(ecef, ref), kMillimetre);
}

TEST(Geodesy, BackToLatitudeLongitudeAndLocation) {
    plat::ManualClock clock(plat::DateTime(2024, 5, 1, 10, 20, 30, 0, plat::DateTimeKind::Utc).ticks());
    plat::setClock(&clock);
    const auto loc = C::cartesian2KaltoLocation(C::geodeticLatLng2Cartesian(45, 7));
    // The clock is a local variable, so it is uninstalled as soon as the location has been stamped
    // and before it goes out of scope.
    plat::setClock(nullptr);
    EXPECT_EQ(loc->lat, 45.f);
    EXPECT_EQ(loc->lng, 7.f);
    EXPECT_NEAR(loc->altitude, 0.f, kMillimetre);
    EXPECT_EQ(loc->dateTime.kind(), plat::DateTimeKind::Utc);
    EXPECT_EQ(loc->dateTime.toIsoString(), "2024-05-01T10:20:30.0000000Z");
    EXPECT_EQ(loc->bearing, 0.f);
    EXPECT_EQ(loc->verticalAccuracy, 0.f);
    EXPECT_EQ(loc->horizontalAccuracy, 0.f);

    // Heights measured along the normal, in single precision.
    for (const Sample& s :
         {Sample{45.5, 6.25, 4807.8}, Sample{-12.25, -77.5, -500}, Sample{89.5, 179.5, 9000}}) {
        const auto ecef = referenceEcef(s.lat, s.lon, s.h);
        const Vector3d globe = C::cartesian2Vector3d(ecef, 1.f);
        const auto l = C::cartesian2KaltoLocation(globe);
        EXPECT_FLOAT_EQ(l->lat, static_cast<float>(s.lat));
        EXPECT_FLOAT_EQ(l->lng, static_cast<float>(s.lon));
        // Near 9000 a float is at most about 0.0005 from the true value, so a millimetre still
        // leaves room for the rounding.
        EXPECT_NEAR(l->altitude, s.h, kMillimetre);
        const plat::Vector2 ll = C::cartesian2GeodeticLatLng(globe);
        EXPECT_FLOAT_EQ(ll.x, static_cast<float>(s.lat));
        EXPECT_FLOAT_EQ(ll.y, static_cast<float>(s.lon));
    }
}

TEST(Geodesy, LocationAltitudeGoesAlongTheRadius) {
    VL_Location equator(0, 0, 1000, plat::DateTime());
    const Vector3d p = C::KaltoLocation2CartesianCoords(equator);
    EXPECT_NEAR(p.x, 0, 1e-9);
    // Latitude 0, longitude 0 lies on the globe frame's y axis. Radius and normal coincide there,
    // so the altitude is simply added.
    EXPECT_EQ(p.y, kA + 1000);
    EXPECT_NEAR(p.z, 0, 1e-9);

    // At 45 degrees the radial point is a few metres away from the point 1,000 m up the normal.
    VL_Location alps(45, 7, 1000, plat::DateTime());
    const Vector3d radial = C::KaltoLocation2CartesianCoords(alps);
    const Vector3d surface = C::geodeticLatLng2Cartesian(45, 7);
    EXPECT_NEAR(glm::length(radial - surface), 1000, 1e-6);
    EXPECT_NEAR(glm::dot(glm::normalize(radial), glm::normalize(surface)), 1.0, 1e-15);
    const Vector3d normal = C::cartesian2Vector3d(referenceEcef(45, 7, 1000), 1.f);
    const double off = glm::length(radial - normal);
    // At 45 degrees the radius and the normal differ by about 0.19 degrees, which over 1,000 m
    // makes roughly 3.4 m. The lower bound fails if altitude is ever applied along the normal.
    EXPECT_GT(off, 2.5);
    EXPECT_LT(off, 3.5);
}

TEST(Geodesy, CameraLatitudeConversionsKeepTheirTruncatedFactors) {
    const double ratio2 = (kC / kA) * (kC / kA);
    for (double lat : {-85.0, -45.0, -10.0, 0.0, 0.5, 30.0, 45.0, 60.0, 86.0}) {
        // Exactly the formulas with 0.01745329 and 57.29578.
        EXPECT_EQ(C::geodeticToGeocentricLat(lat), std::atan(ratio2 * std::tan(lat * 0.01745329)) * 57.29578);
        EXPECT_EQ(C::geocentricToGeodeticLat(lat),
                  std::atan(kA * kA * std::tan(lat * 0.01745329) / (kC * kC)) * 57.29578);
        const double back = C::geocentricToGeodeticLat(C::geodeticToGeocentricLat(lat));
        // Each conversion loses about 1.4e-7 of the angle to the short constants, so 86 degrees
        // comes back roughly 2.3e-5 low after two.
        EXPECT_LT(std::abs(back - lat), 2.5e-5) << lat;
    }
    EXPECT_NEAR(C::geodeticToGeocentricLat(45), 44.8076, 1e-4);
    // Not the exact conversion: the truncation shows.
    const double exact = std::atan(ratio2 * std::tan(45 * M_PI / 180)) * 180 / M_PI;
    // Guards against replacing the constants with precise ones, which would change the results
    // that this pair gives.
    EXPECT_GT(std::abs(C::geodeticToGeocentricLat(45) - exact), 1e-6);
    EXPECT_NE(C::geocentricToGeodeticLat(C::geodeticToGeocentricLat(45)), 45.0);
    // At the pole the tangent is huge, and the result is 90 to within the truncation.
    EXPECT_NEAR(C::geodeticToGeocentricLat(90), 90, 1e-4);
    EXPECT_NEAR(C::geodeticToGeocentricLat(-90), -90, 1e-4);
}

TEST(Geodesy, EarthRadiusAndWebMercator) {
    EXPECT_NEAR(KaltoWGS84Ellipsoid::getEarthRadiusAtLat(0), kA, 1e-8);
    // The argument is in radians here, unlike the converter's functions, which take degrees.
    EXPECT_NEAR(KaltoWGS84Ellipsoid::getEarthRadiusAtLat(M_PI / 2), kC, 1e-8);
    for (double lat = -90; lat <= 90; lat += 5) {
        const auto p = referenceEcef(lat, 0, 0);
        // The expected radius is the distance from the Earth's centre to the surface point, not a
        // radius of curvature.
        EXPECT_NEAR(KaltoWGS84Ellipsoid::getEarthRadiusAtLat(lat * M_PI / 180), std::hypot(p[0], p[1], p[2]),
                    kMillimetre)
            << lat;
    }
    EXPECT_EQ(KaltoWGS84Ellipsoid::radii, Vector3d(kA, kA, kC));
    EXPECT_NEAR(KaltoWGS84Ellipsoid::oneOverRadii.x, 1.567855942887398e-7, 1e-22);
    EXPECT_NEAR(KaltoWGS84Ellipsoid::oneOverRadii.z, 1.573130351105623e-7, 1e-22);

    // Latitude comes first in the call, but element 0 of the result is the easting, taken from
    // longitude, and element 1 the northing. The limit is pi times the equatorial radius.
    EXPECT_NEAR(C::latlngTo3857(0, 180)[0], 20037508.34, 0.01);
    EXPECT_NEAR(C::latlngTo3857(0, 180)[1], 0, 1e-6);
    EXPECT_NEAR(C::latlngTo3857(85.0511287798066, 0)[1], 20037508.34, 0.01); // the square's top edge
    EXPECT_NEAR(C::latlngTo3857(45, -90)[0], -10018754.17, 0.01);
    EXPECT_NEAR(C::latlngTo3857(45, 0)[1], 5621521.49, 0.01);
}

TEST(Geodesy, SafeFromSeveralThreadsAtOnce) {
    std::vector<std::thread> threads;
    // Sized before the threads start, so each one writes its own element and the storage does not
    // move.
    std::vector<double> results(8);
    for (std::size_t i = 0; i < 8; ++i)
        threads.emplace_back([&results, i] {
            double sum = 0;
            // All threads convert the same points in the same order, so the sums must match to the
            // last bit. A difference would point to state shared between calls.
            for (int k = 0; k < 2000; ++k)
                sum += C::ecefToGeodetic(C::geodeticToEcef(k % 90, k % 180, k)).height;
            results[i] = sum;
        });
    // The results may be read only after the joins, which also make the threads' writes visible
    // here.
    for (auto& t : threads)
        t.join();
    for (double r : results)
        EXPECT_EQ(r, results[0]);
}

} // namespace
