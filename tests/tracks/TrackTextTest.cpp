/*
 * Checks three text conversions by exact output: dates to UTC text, coordinates to degrees,
 * minutes and seconds, and waypoints to comma-separated numbers. The first two run a table of
 * inputs with expected strings, while the waypoint test also turns a list of locations into
 * waypoints. The tests share no state; the time zone and locale guards live inside the date test.
 */
#include "tracks/VLK_ExtensionMethods.h"
#include "tracks/VL_LocationInfoCtrl.h"
#include "tracks/VL_RouteWayPoint.h"

#include "engine/geo/VL_Location.h"
#include "tests/support/LocaleGuards.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using plat::DateTime;
using plat::DateTimeKind;

TEST(VLK_ExtensionMethods, UtcTextWithMilliseconds) {
    // Local values need a fixed zone to give fixed text. This rule is UTC+1, or UTC+2 in summer,
    // so 11:05 local in July becomes 09:05Z and 00:30 on 1 January lands in the previous year.
    vtest::ScopedTimeZone tz("CET-1CEST,M3.5.0,M10.5.0/3");
    vtest::DecimalCommaLocale fr;
    struct Case {
        DateTime value;
        const char* text;
    };
    // The 9999 ticks added to .123 are 0.9999 ms; they are cut off, not rounded up to .124.
    const Case table[] = {
        {DateTime(2021, 7, 3, 9, 5, 7, 250, DateTimeKind::Utc), "2021-07-03T09:05:07.250Z"},
        {DateTime(2021, 7, 3, 11, 5, 7, 250, DateTimeKind::Local), "2021-07-03T09:05:07.250Z"},
        {DateTime(2021, 7, 3, 11, 5, 7, 250), "2021-07-03T09:05:07.250Z"}, // unspecified counts as local
        {DateTime(2023, 1, 1, 0, 30, 0, 0, DateTimeKind::Local), "2022-12-31T23:30:00.000Z"},
        {DateTime(2023, 5, 1, 8, 20, 30, 123, DateTimeKind::Utc).addTicks(9999), "2023-05-01T08:20:30.123Z"},
        {DateTime(), "0001-01-01T00:00:00.000Z"}, // clamped, never fails
        {DateTime::maxValue().specifyKind(DateTimeKind::Utc), "9999-12-31T23:59:59.999Z"},
    };
    for (const auto& c : table)
        EXPECT_EQ(VLK_ExtensionMethods::toUTCString(c.value), c.text);
}

TEST(VL_LocationInfoCtrl, DegreesMinutesSeconds) {
    struct Case {
        float value;
        bool isLat;
        const char* text;
    };
    // Minutes are cut and seconds rounded: 45.9237 leaves 55.42 minutes, so 55, and 0.42 of a
    // minute is about 25 seconds. The sign picks the letter and is not written.
    const Case table[] = {
        {45.5f, true, "45\u00B030'0'' N"},
        {-45.5f, true, "45\u00B030'0'' S"},
        {6.25f, false, "6\u00B015'0'' E"},
        {-6.25f, false, "6\u00B015'0'' W"},
        {0.f, true, "0\u00B00'0'' N"},
        {0.f, false, "0\u00B00'0'' E"},
        {45.9237f, true, "45\u00B055'25'' N"},
        {-179.9999f, false, "179\u00B059'60'' W"}, // seconds are not carried into minutes
        {10.99999f, true, "10\u00B059'60'' N"},
        // No degrees to show: one dash, whatever the sign or axis.
        {std::numeric_limits<float>::quiet_NaN(), true, "-"},
        {-std::numeric_limits<float>::quiet_NaN(), false, "-"},
        {std::numeric_limits<float>::infinity(), true, "-"},
        {-std::numeric_limits<float>::infinity(), false, "-"},
        // Past every integer type the whole degrees are still written exactly.
        {1e20f, true, "100000002004087734272\u00B00'0'' N"},
        {-std::numeric_limits<float>::max(), false, "340282346638528859811704183484516925440\u00B00'0'' W"},
        {9.3e18f, true, "9300000300729368576\u00B00'0'' N"}, // just beyond int64
        {16777217.f, false, "16777216\u00B00'0'' E"},        // 2^24 + 1 rounds to 2^24 in a float
    };
    for (const auto& c : table)
        EXPECT_EQ(VL_LocationInfoCtrl::Location2DMSString(c.value, c.isLat), c.text) << c.value;
}

TEST(VL_RouteWayPoint, RecordsAndText) {
    auto loc = std::make_shared<VL_Location>(45.5f, 6.25f, 1000.f, DateTime());
    VL_RouteWayPoint w(loc);
    EXPECT_TRUE(w.useTrails);
    EXPECT_FALSE(w.invisibleWaypoint);
    EXPECT_EQ(w.Location, loc);
    EXPECT_EQ(w.ToString(), "45.5,6.25,1000");

    // Small and large magnitudes switch to an exponent of at least two digits.
    auto other = std::make_shared<VL_Location>(-1.5f, 2e-5f, 1e7f, DateTime());
    auto list = VL_RouteWayPoint::locationList2WaypointList({loc, other});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->Location, loc);
    EXPECT_EQ(list[1]->Location, other);
    EXPECT_TRUE(list[1]->useTrails);
    EXPECT_EQ(list[1]->ToString(), "-1.5,2E-05,1E+07");
}

} // namespace
